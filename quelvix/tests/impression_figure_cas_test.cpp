// The figure printout's job title case by case, as Fichier > Imprimer names it:
// the window's name without folder and extension, cut to thirty characters,
// taken again at each print.
#include <gtest/gtest.h>

#include "boite_saisie.h"
#include "dans_modal.h"
#include "host_testing/print_server.h"
#include "impression.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

class ImpressionCas : public Programme {
protected:
    // Fichier > Imprimer with a width of 100 mm, the print dialog accepted (and,
    // printing to a file, the PDF named beside the figure).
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
        if (pdf.empty()) {
            win16::RunUntilIdle();
            return f->Imprimante->error == 0 && f->Imprimante->job > 0;
        }
        display->wait(50);
        display->text(pdf); // beside the figure
        display->key(host::scan::Enter);
        win16::RunUntilIdle();
        return std::filesystem::exists(dossier / pdf);
    }
    // Fichier > Enregistrer sous, the name typed.
    void EnregistreSous(const std::string& nom) {
        DansModal::Joue(*display, [&] { Commande(24334); }, {[&] {
            HWND d = GetActiveWindow();
            char t[64] = {};
            GetWindowText(d, t, sizeof t);
            if (std::string(t) != "Enregistrer sous")
                return false;
            SetDlgItemText(d, 100, nom.c_str());
            display->key(host::scan::Enter);
            return true;
        }});
    }
};

TEST_F(ImpressionCas, TheJobIsTitledWithTheFiguresShortNameCutToThirty) {
    const struct {
        const char* fichier; // as the system spells it
        const char* renomme; // by Enregistrer sous before the print, or null
        const char* titre;   // code page 1252
    } cas[] = {
        {"carre.qvf", nullptr, "carre"},
        {"une_figure_au_nom_bien_plus_long_que_trente.qvf", nullptr,
         "une_figure_au_nom_bien_plus_lo"},
        {"abcdefghijklmnopqrstuvwxyz012.qvf", nullptr, "abcdefghijklmnopqrstuvwxyz012"},
        {"abcdefghijklmnopqrstuvwxyz0123.qvf", nullptr, "abcdefghijklmnopqrstuvwxyz0123"},
        {"abcdefghijklmnopqrstuvwxyz01234.qvf", nullptr, "abcdefghijklmnopqrstuvwxyz0123"},
        // Thirty characters, not thirty bytes of the system's spelling.
        {"D\xC3\xA9monstration_du_th\xC3\xA9or\xC3\xA8me_de_Pythagore.qvf", nullptr,
         "D\xE9monstration_du_th\xE9or\xE8me_de_P"},
        // A window whose name is all extension prints under one blank.
        {".qvf", nullptr, " "},
        // Renamed since it was opened: the new name.
        {"carre.qvf", "triangle.qvf", "triangle"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        Demarre({"SANSTITRE", Ecrit(c.fichier, kFigure)});
        FenetreFigure* f = Active();
        ASSERT_NE(f, nullptr);
        if (c.renomme)
            EnregistreSous(c.renomme);
        ASSERT_TRUE(Imprime(f, "un.pdf"));
        EXPECT_EQ(f->Impression->title, c.titre);
        app.reset();
        win16::RunUntilIdle();
        std::filesystem::remove(dossier / "un.pdf");
    }
}

// On a printer of the system the job bears that title in the system's spelling.
TEST_F(ImpressionCas, TheSystemsQueueShowsTheTitleWithItsAccents) {
    std::string pourquoi;
    const auto serveur = host::testing::TestPrintServer(pourquoi);
    if (!serveur)
        GTEST_SKIP() << pourquoi;
    const host::testing::UsePrintServer sur(*serveur);
    Demarre({Ecrit("D\xC3\xA9monstration_du_th\xC3\xA9or\xC3\xA8me_de_Pythagore.qvf", kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    display->key(host::scan::Enter); // Configurer l'imprimante: the system's default
    Commande(211);
    ASSERT_EQ(f->Imprimante->destination, serveur->printer);
    ASSERT_TRUE(Imprime(f, "")) << f->Imprimante->refusal;
    // The queue's list of jobs, whatever the job's state.
    cupsSetServer(serveur->socket.c_str());
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::string titre = "(no such job)";
    for (int k = 0; k < n; ++k)
        if (jobs[k].id == f->Imprimante->job)
            titre = jobs[k].title ? jobs[k].title : "";
    cupsFreeJobs(n, jobs);
    EXPECT_EQ(titre, "D\xC3\xA9monstration_du_th\xC3\xA9or\xC3\xA8me_de_P");
}

} // namespace
} // namespace quelvix::test
