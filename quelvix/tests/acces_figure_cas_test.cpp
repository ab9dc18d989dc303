// What the program reads of a live figure record and what it writes there, as
// a user's actions leave them: value slots, walks bounded by the object count,
// the name set before a save, a kept faulty text handed to the editor, the
// click modes and the commands noted as pending.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "boite_saisie.h"
#include "compagnons.h"
#include "configuration.h"
#include "dans_modal.h"
#include "editeur_texte.h"
#include "fenetre_style.h"
#include "host_testing/typing.h"
#include "outils_fixture.h"
#include "win16/module.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

class AccesFigureCas : public test::OutilsDansDossier {};

// An object's values are consecutive slots of the value pool from its first
// index; a value past its count reads as 0.
TEST_F(AccesFigureCas, ValuesComeFromTheObjectsOwnSlots) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");
    ASSERT_NE(p, 0);
    const ObjetFigure& o = figure.ObjetsFigure[std::size_t(p)];
    ASSERT_GE(o.NombreValeurs, 2);
    EXPECT_EQ(double(figure.PoolValeurs[o.IndiceValeur]), 2.0);
    EXPECT_EQ(double(figure.PoolValeurs[std::size_t(o.IndiceValeur) + 1]), 3.0);
    EXPECT_EQ(ValeurObjet(figure, p, 1), 2.0);
    EXPECT_EQ(ValeurObjet(figure, p, 2), 3.0);
    EXPECT_EQ(ValeurObjet(figure, p, o.NombreValeurs + 1), 0.0);
    EXPECT_EQ(ValeurObjet(figure, figure.NombreObjets + 1, 1), 0.0);
}

// A walk over objects stops at the object count: an entry left behind it by a
// deleted object is never found.
TEST_F(AccesFigureCas, WalksStopAtTheObjectCount) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int n = figure.NombreObjets;
    const int m = Objet(figure, "M");
    ASSERT_EQ(m, n);
    // The last object's entry copied past the end, then the last one renamed
    // away from it.
    figure.ObjetsFigure[std::size_t(n) + 1] = figure.ObjetsFigure[std::size_t(n)];
    EXPECT_EQ(ObjetNomme(figure, "M"), n);
    --figure.NombreObjets;
    EXPECT_EQ(ObjetNomme(figure, "M"), 0);
    EXPECT_EQ(ComposeNomObjet(n, figure), "");
    ++figure.NombreObjets;
}

// Saving a figure whose name is empty names it after its file first; a
// stand-in window name in either case asks a name instead.
TEST_F(AccesFigureCas, SaveNamesTheFigureAfterItsFile) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    f.FigureFenetre->NomFigure.truncate(0);
    f.FigureFenetre->Modifiee = true;
    EXPECT_EQ(CommandeFigure(f, 24333), 1);
    EXPECT_EQ(std::string(f.FigureFenetre->NomFigure.view()), "carre");
    EXPECT_FALSE(f.FigureFenetre->Modifiee);
}

// A faulty file's kept text goes to the editor once: the figure no longer
// holds it and counts as changed.
TEST_F(AccesFigureCas, AKeptFaultyTextIsHandedToTheEditorOnce) {
    const std::string faux = std::string(test::kFigure) + "Phrase inconnue\r\n";
    Demarre({"SANSTITRE", Ecrit("faux.qvf", faux)});
    win16::RunUntilIdle();
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->EditeurTexte, nullptr);
    EXPECT_NE(f->EditeurTexte->editor->GetText().find("Phrase inconnue"), std::string::npos);
    EXPECT_FALSE(f->FigureFenetre->TexteErroneGarde);
    EXPECT_EQ(f->FigureFenetre->TexteErrone, nullptr);
    EXPECT_TRUE(f->FigureFenetre->Modifiee);
}

// What the shell notes in the record before each click and for each command
// that waits on a dialog or a tool window.
TEST_F(AccesFigureCas, ClickModesAndPendingCommands) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");

    // A click for the input box, then a Ctrl+click.
    CommandeFigure(f, 18);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    const POINT e = Ecran(f, p);
    display->wait(600);
    display->click(e.x, e.y);
    win16::RunUntilIdle();
    EXPECT_EQ(figure.ModeSelection, 1);
    f.AbandonneSaisie();
    win16::RunUntilIdle();
    display->wait(600);
    display->key_press(scan::LeftCtrl);
    display->click(e.x, e.y);
    display->key_release(scan::LeftCtrl);
    win16::RunUntilIdle();
    EXPECT_EQ(figure.ModeSelection, 3);
    if (f.FenetreInfo)
        SendMessage(f.hwnd, kMsgFinInfoObjet, 0, 0);
    win16::RunUntilIdle();

    struct Cas {
        const char* quoi;
        UINT commande;
        std::function<void()> avant;
        std::function<bool()> ouvert;
        std::function<void()> ferme;
    };
    const Cas cas[] = {
        {"the copy parameters", 172, [] {}, [&] { return f.BoiteSaisie != nullptr; },
         [&] { f.AbandonneSaisie(); }},
        {"the piloting parameters", 163, [&] { figure.ObjetPilote = std::uint8_t(p); },
         [&] { return f.BoiteSaisie != nullptr; }, [&] { f.AbandonneSaisie(); }},
        {"the style window", 136, [] {}, [&] { return f.FenetreStyles != nullptr; },
         [&] { SendMessage(f.hwnd, WM_COMMAND, 136, MAKELPARAM(0, 100)); }},
    };
    for (const Cas& c : cas) {
        figure.CommandeEnCours = 0;
        c.avant();
        CommandeFigure(f, c.commande);
        ASSERT_TRUE(c.ouvert()) << c.quoi;
        EXPECT_EQ(figure.CommandeEnCours, c.commande) << c.quoi;
        EXPECT_TRUE(figure.FenetreModale) << c.quoi;
        // While it is up no input box opens for another command.
        CommandeFigure(f, 18);
        EXPECT_EQ(figure.CommandeEnCours, c.commande) << c.quoi;
        c.ferme();
        win16::RunUntilIdle();
        EXPECT_FALSE(c.ouvert()) << c.quoi;
        EXPECT_FALSE(figure.FenetreModale) << c.quoi;
    }
}

// Without the invalid-objects option a figure makes no invalid objects, unless
// its own text says whether it does.
TEST_F(AccesFigureCas, AFigureThatFixesInvalidObjectsKeepsItsChoice) {
    JeuOptions o;
    for (int k = 101; k <= 111; ++k)
        o.set(std::size_t(k));
    const std::string c = (dossier / "n.cf2").string();
    ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
    const std::string fixe = std::string(test::kFigure) + "Autoriser la cr\xE9"
                                                          "ation des objets non valides\r\n";
    Demarre({c, Ecrit("fixe.qvf", fixe)});
    ASSERT_NE(Active(), nullptr);
    EXPECT_TRUE(Active()->FigureFenetre->NonValidesFixe);
    EXPECT_TRUE(Active()->FigureFenetre->CreationNonValides);
}

// The shell's lists read the record and leave its objects and pools alone.
TEST_F(AccesFigureCas, ListsLeaveTheObjectsAndPoolsAlone) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(test::kSegment);
    const Figure& figure = *f.FigureFenetre;
    const auto copie = std::make_unique<Figure>(figure);
    const auto egaux = [&](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (UINT commande : {124u, 145u}) {
        CommandeFigure(f, commande);
        EXPECT_EQ(figure.NombreObjets, copie->NombreObjets) << commande;
        EXPECT_TRUE(egaux(figure.ObjetsFigure, copie->ObjetsFigure)) << commande;
        EXPECT_TRUE(egaux(figure.PoolNoms, copie->PoolNoms)) << commande;
        EXPECT_TRUE(egaux(figure.PoolAntecedents, copie->PoolAntecedents)) << commande;
        EXPECT_TRUE(egaux(figure.PoolValeurs, copie->PoolValeurs)) << commande;
        EXPECT_EQ(Objet(figure, "P"), Objet(*copie, "P")) << commande;
    }
}

} // namespace
} // namespace quelvix
