// The menu-options editor as a user meets it: a figure command taken out of
// one figure's menu greys its tool while that figure is the active one, and
// only then.
#include <gtest/gtest.h>

#include "barre_outils.h"
#include "dans_modal.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "outils_fixture.h"
#include "win16_testing/user_driver.h"

namespace quelvix::test {
namespace {

using win16::testing::By;
using win16::testing::UserDriver;

class OptionsDuMenu : public Outils {
protected:
    const BoutonOutil* Outil(int commande) {
        for (auto& o : Cadre().Barre->Outils)
            if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()); b && b->ACommande(commande))
                return b;
        return nullptr;
    }
    // Ctrl+F6: the next figure window comes forward.
    void FigureSuivante() {
        UserDriver(*display).Press(host::scan::F6, host::scan::LeftCtrl);
        win16::RunUntilIdle();
    }
};

TEST_F(OptionsDuMenu, AStyleTakenOutOfTheMenuGreysItsToolWhileItsFigureIsActive) {
    constexpr int kStyle = 136;
    FenetreFigure& premiere = Ouvre();
    const HWND cadre = Cadre().hwnd;
    UserDriver u(*display);
    ASSERT_TRUE(premiere.FigureFenetre->OptionsAutorisees.test(kStyle));
    ASSERT_NE(Outil(kStyle), nullptr);
    EXPECT_TRUE(Outil(kStyle)->Actif);

    // "Modifier les menus", the style's line clicked, OK.
    ASSERT_TRUE(u.Choose(cadre, UserDriver::PathOf(cadre, 162), By::Click));
    win16::RunUntilIdle();
    ASSERT_NE(premiere.OptionsMenu, nullptr);
    CliqueLigne(*premiere.OptionsMenu, kStyle);
    EXPECT_TRUE(premiere.OptionsMenu->EtiquettesChoisies.test(kStyle));
    Photographie(*display, "options_menu_style");
    CliqueBouton(premiere.OptionsMenu->hwnd, 1);
    ASSERT_EQ(premiere.OptionsMenu, nullptr);
    EXPECT_FALSE(premiere.FigureFenetre->OptionsAutorisees.test(kStyle));
    EXPECT_TRUE(Cadre().OutilsGrises.test(kStyle));
    EXPECT_FALSE(Outil(kStyle)->Actif);
    Photographie(*display, "options_menu_outil_grise");

    // A new figure, with every option.
    ASSERT_TRUE(u.Choose(cadre, UserDriver::PathOf(cadre, 24339), By::Click));
    win16::RunUntilIdle();
    FenetreFigure* seconde = Active();
    ASSERT_NE(seconde, nullptr);
    ASSERT_NE(seconde, &premiere);
    EXPECT_TRUE(seconde->FigureFenetre->OptionsAutorisees.test(kStyle));
    EXPECT_FALSE(Cadre().OutilsGrises.test(kStyle));
    EXPECT_TRUE(Outil(kStyle)->Actif);

    struct Etape {
        FenetreFigure* active;
        bool grise;
    };
    for (const Etape& e : {Etape{&premiere, true}, Etape{seconde, false}, Etape{&premiere, true}}) {
        FigureSuivante();
        Photographie(*display, e.grise ? "options_menu_premiere" : "options_menu_seconde");
        ASSERT_EQ(Active(), e.active);
        EXPECT_EQ(Cadre().OutilsGrises.test(kStyle), e.grise);
        EXPECT_EQ(Outil(kStyle)->Actif, !e.grise);
    }
}

} // namespace
} // namespace quelvix::test
