// The figure printout's job title case by case, as Fichier > Imprimer names it:
// the window's name without folder and extension, cut to thirty characters.
#include <gtest/gtest.h>

#include "boite_saisie.h"
#include "impression.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

class ImpressionCas : public Programme {
protected:
    // Fichier > Imprimer with a width of 100 mm, the print dialog accepted.
    bool Imprime(FenetreFigure* f, const std::string& pdf) {
        Commande(210);
        BoiteDeSaisie* b = f->BoiteSaisie;
        EXPECT_NE(b, nullptr);
        if (!b)
            return false;
        b->ChampsLignes[1]->SetText("100");
        RECT r{};
        GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        display->key(host::scan::Enter);
        display->wait(50);
        display->text(pdf); // beside the figure
        display->key(host::scan::Enter);
        win16::RunUntilIdle();
        return std::filesystem::exists(dossier / pdf);
    }
};

TEST_F(ImpressionCas, TheJobIsTitledWithTheFiguresShortNameCutToThirty) {
    const struct {
        const char* fichier;
        const char* titre;
    } cas[] = {
        {"carre.qvf", "carre"},
        {"une_figure_au_nom_bien_plus_long_que_trente.qvf", "une_figure_au_nom_bien_plus_lo"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        Demarre({"SANSTITRE", Ecrit(c.fichier, kFigure)});
        FenetreFigure* f = Active();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(Imprime(f, "un.pdf"));
        EXPECT_EQ(f->Impression->title, c.titre);
        app.reset();
        win16::RunUntilIdle();
    }
}

} // namespace
} // namespace quelvix::test
