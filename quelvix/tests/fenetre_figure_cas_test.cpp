// The figure window case by case, as a user meets it: saving under a name or
// over its own file, the words it says and what a failed save leaves, and the
// trace modes asked without a selection.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "boite_saisie.h"
#include "classlib/printing.h"
#include "controles_saisie.h"
#include "dans_modal.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "win16/module.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

std::string Lit(const std::string& nom) {
    std::ifstream f(nom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string Titre(HWND w) {
    char t[256] = {};
    GetWindowText(w, t, sizeof t);
    return t;
}

class FigureCas : public test::OutilsDansDossier {
protected:
    const win16::MessageBoxRecord& DerniereBoite() { return win16::MessageBoxHistory().back(); }
    // Typed into the next dialog once it is up (empty: the name it offers), then Enter.
    void Choisit(const std::string& nom) {
        display->wait(20);
        if (!nom.empty())
            display->text(nom);
        host::testing::PressKey(*display, scan::Enter);
    }
    void Annule() {
        display->wait(20);
        host::testing::PressKey(*display, scan::Escape);
    }
};

// What the name typed in the save dialog becomes, and where the figure goes.
TEST_F(FigureCas, SaveAsTakesTheTypedNameWithItsExtension) {
    test::SansManques manques;
    std::filesystem::create_directories(dossier / "qvdata");
    struct Cas {
        const char* nom_fichier; // the window's name before (empty: as opened)
        const char* tape;        // typed in the dialog (empty: the name offered)
        const char* enregistre;  // the file written, in the test's folder
    };
    const Cas cas[] = {
        {"", "essai", "essai.qvf"},
        {"", "point.", "point.qvf"},
        {"", "autre.txt", "autre.txt"},
        // An imported figure is offered under its own name as a figure text,
        // whatever a folder is called and whatever the case.
        {"qvdata/old.qvd", "", "qvdata/old.qvf"},
        // (the name keeps its case, only the extension is the figure's)
        {"qvdata/VIEUX.QVD", "", "qvdata/VIEUX.qvf"},
    };
    FenetreFigure& f = Ouvre();
    for (const Cas& c : cas) {
        if (*c.nom_fichier)
            f.NomFichier = (dossier / c.nom_fichier).string();
        f.FigureFenetre->Modifiee = true;
        Choisit(c.tape);
        EXPECT_EQ(CommandeFigure(f, 24334), 1) << c.tape;
        const std::string attendu = (dossier / c.enregistre).string();
        EXPECT_TRUE(std::filesystem::exists(attendu)) << attendu;
        EXPECT_EQ(f.NomFichier, attendu);
        EXPECT_EQ(std::string(f.FigureFenetre->CheminFigure.view()), attendu);
        std::string court = std::filesystem::path(attendu).stem().string();
        EXPECT_EQ(std::string(f.FigureFenetre->NomFigure.view()), court);
        EXPECT_EQ(Titre(f.hwnd), attendu);
        EXPECT_FALSE(f.FigureFenetre->Modifiee);
    }
    // Cancelled: not saved, and nothing changed.
    f.FigureFenetre->Modifiee = true;
    const std::string avant = f.NomFichier;
    Annule();
    EXPECT_EQ(CommandeFigure(f, 24334), 0);
    EXPECT_EQ(f.NomFichier, avant);
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
}

// "Enregistrer" asks a name for a figure that has none or only a stand-in one.
TEST_F(FigureCas, SaveAsksANameOnlyWhenTheFigureHasNone) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const std::string carre = f.NomFichier;
    struct Cas {
        std::string nom_fichier;
        const char* nom_figure; // before
        bool demande;
        const char* nom_figure_apres;
    };
    const Cas cas[] = {
        {carre, "", false, "carre"},
        {"SansNom n\xB0"
         "3",
         "", true, ""},
        {"defaut n\xB0"
         "1",
         "", true, ""},
        {(dossier / "vieux.qvd").string(), "", true, ""},
        // A figure named by its text but with no file yet.
        {"", "TRIANGLE", true, "TRIANGLE"},
    };
    for (const Cas& c : cas) {
        f.NomFichier = c.nom_fichier;
        f.FigureFenetre->NomFigure.assign(c.nom_figure, core::Overflow::Cut);
        f.FigureFenetre->Modifiee = true;
        const std::size_t boites = win16::MessageBoxHistory().size();
        if (c.demande)
            Annule();
        const LRESULT r = CommandeFigure(f, 24333);
        EXPECT_EQ(r, c.demande ? 0 : 1) << c.nom_fichier;
        EXPECT_EQ(f.FigureFenetre->Modifiee, c.demande) << c.nom_fichier;
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites) << c.nom_fichier;
        // Asked and cancelled: the names stay as they were, not made a full path.
        EXPECT_EQ(f.NomFichier, c.nom_fichier);
        EXPECT_EQ(std::string(f.FigureFenetre->NomFigure.view()), c.nom_figure_apres)
            << c.nom_fichier;
    }
    EXPECT_NE(Lit(carre).find("M milieu du segment [AP]"), std::string::npos);
}

// Closing a changed figure from a stand-in's file, answered Yes and then
// cancelled in the save dialog: the figure stays open under its own name.
TEST_F(FigureCas, AClosedSaveThatIsCancelledKeepsTheFiguresName) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    f.NomFichier = (dossier / "defaut.qvf").string();
    f.FigureFenetre->NomFigure.assign("TRIANGLE", core::Overflow::Cut);
    f.FigureFenetre->Modifiee = true;
    win16::AnswerMessageBoxes({IDYES});
    Annule();
    EXPECT_FALSE(f.CanClose());
    EXPECT_EQ(std::string(f.FigureFenetre->NomFigure.view()), "TRIANGLE");
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
    f.FigureFenetre->Modifiee = false;
}

// A save that cannot be written leaves the old file as it was, and the
// figure's names and its changed flag as they were.
TEST_F(FigureCas, AFailedSaveLeavesTheFileAndTheNames) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const std::string carre = f.NomFichier;
    const std::string ancien = Lit(carre);
    const std::string autre = Ecrit("autre.qvf", "P point libre\r\n");
    f.FigureFenetre->Modifiee = true;
    // A figure not yet named after its file keeps no name from a save that failed.
    f.FigureFenetre->NomFigure.truncate(0);
    const std::string nom_figure;

    rlimit avant{};
    getrlimit(RLIMIT_FSIZE, &avant);
    // The file may not grow past a few bytes: shorter than the figure's text.
    rlimit petite = avant;
    petite.rlim_cur = 64;
    auto* signal_avant = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &petite), 0);
    // Over its own file, then under another name (Yes to replacing it, then
    // the dialog back, cancelled).
    win16::AnswerMessageBoxes({IDOK, IDYES, IDOK});
    const LRESULT sur_place = CommandeFigure(f, 24333);
    const std::string mot = DerniereBoite().text;
    const std::string titre_mot = DerniereBoite().caption;
    Choisit("autre");
    Annule();
    const LRESULT ailleurs = CommandeFigure(f, 24334);
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signal_avant);

    EXPECT_EQ(sur_place, 0);
    EXPECT_EQ(ailleurs, 0);
    EXPECT_TRUE(mot == "V\xE9rifiez le lecteur." ||
                mot == "Il n'y a pas assez de place sur le disque.")
        << mot;
    EXPECT_EQ(titre_mot, "Erreur d'enregistrement");
    EXPECT_EQ(Lit(carre), ancien);
    EXPECT_EQ(Lit(autre), "P point libre\r\n");
    EXPECT_EQ(f.NomFichier, carre);
    EXPECT_EQ(std::string(f.FigureFenetre->NomFigure.view()), nom_figure);
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
    EXPECT_EQ(Titre(f.hwnd), carre);
    // Nothing is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 2);
}

// Either trace mode without a selection: its own word, and nothing changes.
TEST_F(FigureCas, TraceModesWithoutASelectionSayWhichAndChangeNothing) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    for (UINT id : {129u, 130u}) {
        const auto outils = Cadre().OutilsGrises;
        win16::AnswerMessageBoxes({IDOK});
        CommandeFigure(f, id);
        EXPECT_EQ(DerniereBoite().text,
                  "Aucun objet n'est s\xE9lectionn\xE9.\n\n(Utiliser le Menu S\xE9lection trace.)");
        EXPECT_EQ(DerniereBoite().caption,
                  id == 129 ? "Mode TRACE impossible !" : "Mode TRACE A LA DEMANDE impossible !");
        EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_FALSE(f.FigureFenetre->TraceActive);
        EXPECT_FALSE(f.FigureFenetre->TraceDemandeActive);
        EXPECT_EQ(GetMenuState(f.MenuFigure, id, MF_BYCOMMAND) & MF_CHECKED, 0u);
        EXPECT_EQ(Cadre().OutilsGrises, outils);
    }
}

// A figure opened under a name in capitals is saved over its own file: the
// question to replace it, never the word that another figure holds the name.
TEST_F(FigureCas, SaveAsOverItsOwnFileInCapitalsAsksToReplaceIt) {
    test::SansManques manques;
    Demarre({Ecrit("CARRE.QVF", test::kFigure)});
    FenetreFigure& f = *Active();
    f.FigureFenetre->Modifiee = true;
    const std::size_t boites = win16::MessageBoxHistory().size();
    win16::AnswerMessageBoxes({IDYES});
    Choisit("");
    EXPECT_EQ(CommandeFigure(f, 24334), 1);
    ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_NE(DerniereBoite().text.find("existe d\xE9j\xE0, le remplacer ?"), std::string::npos)
        << DerniereBoite().text;
    EXPECT_FALSE(f.FigureFenetre->Modifiee);
    EXPECT_NE(Lit((dossier / "CARRE.QVF").string()).find("M milieu du segment [AP]"),
              std::string::npos);
}

// With the journal on, the recall window, the comment and help each leave
// their line, each on a line of its own and closed by a NUL as every entry.
TEST_F(FigureCas, TheJournalNotesRecallsCommentAndHelp) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const std::string journal = Ecrit("carre.jnl", "");
    figure.FichierJournal = core::CountedString<153>::from(journal, core::Overflow::Cut);
    figure.JournalActions = true;
    struct Cas {
        UINT commande;
        const char* ligne;
    };
    const Cas cas[] = {
        {124, "\r\nAffiche les rappels"},
        {125, "\r\nAppel du commentaire"},
        {224, "\r\nAppel \xE0 l'aide"},
    };
    std::string attendu;
    for (const Cas& c : cas) {
        CommandeFigure(f, c.commande);
        attendu += c.ligne;
        attendu += '\0';
        EXPECT_EQ(Lit(journal), attendu) << c.commande;
    }
    figure.JournalActions = false;
}

// A key the engine hands back waits in the window's queue, and the window runs
// it when it gets there.
TEST_F(FigureCas, AKeyHandedBackIsRunLater) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    figure.TouchesDiffereesHote = true;
    const double echelle = figure.Cadrage[0];
    SendMessage(f.hwnd, WM_CHAR, '>', 0);
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, f.hwnd, kMsgToucheDifferee, kMsgToucheDifferee, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, WPARAM('>'));
    EXPECT_EQ(figure.Cadrage[0], echelle) << "not yet";
    win16::RunUntilIdle();
    EXPECT_DOUBLE_EQ(figure.Cadrage[0], echelle / 0.98);
    EXPECT_FALSE(PeekMessage(&m, f.hwnd, kMsgToucheDifferee, kMsgToucheDifferee, PM_NOREMOVE));
    figure.TouchesDiffereesHote = false;
}

// Printing a figure of which nothing is drawn says so, under the figure's
// short name, and asks nothing more.
TEST_F(FigureCas, PrintingAFigureWithNothingDrawnSaysSo) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre("");
    const std::size_t boites = win16::MessageBoxHistory().size();
    win16::AnswerMessageBoxes({IDOK});
    CommandeFigure(f, 210);
    ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_EQ(DerniereBoite().text, "Aucun objet de la figure\ncarre n'est dessin\xE9.");
    EXPECT_EQ(DerniereBoite().caption, "Impression abandonn\xE9"
                                       "e");
    EXPECT_EQ(f.BoiteSaisie, nullptr);
}

// "Modifier": the name validated, the figure window asks again, so the
// object's own dialog follows (a midpoint's, command 18); cancelled there, the box goes and the
// menus come back.
TEST_F(FigureCas, ModifyAsksTheObjectThenItsDialog) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    CommandeFigure(f, 139);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    const BoiteDeSaisie* premiere = f.BoiteSaisie;
    const std::uint16_t titre = premiere->Description->TitreDialogue;
    Tape("M");
    Touche(scan::Enter);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->CommandeEnCours, 18);
    EXPECT_NE(f.BoiteSaisie->Description->TitreDialogue, titre);
    EXPECT_TRUE(f.FigureFenetre->FenetreModale);
    Touche(scan::Escape);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_FALSE(f.FigureFenetre->FenetreModale);
    EXPECT_EQ(f.FigureFenetre->CommandePrecedente, 0);
}

// A name that another open figure holds, a protected file, or an existing one
// the user will not replace: each is said, the dialog comes back, and the
// name chosen next is saved; the files named first are left as they were.
TEST_F(FigureCas, SaveAsRefusesANameAndTheDialogComesBack) {
    test::SansManques manques;
    FenetreFigure& carre = Ouvre();
    Ecrit("tri.qvf", test::kFigure);
    Choisit("tri.qvf");
    Commande(24332);
    FenetreFigure& tri = *Active();
    ASSERT_NE(&tri, &carre);
    const std::string protege = Ecrit("protege.qvf", "P point libre\r\n");
    ::chmod(protege.c_str(), 0444);
    const std::string existant = Ecrit("existant.qvf", "Q point libre\r\n");
    const std::string ancien_carre = Lit(carre.NomFichier);
    struct Cas {
        const char* tape;
        std::string texte, titre;
        int reponse;
        const char* ensuite;
    };
    const Cas cas[] = {
        {"carre",
         "  Une figure nomm\xE9"
         "e " +
             carre.NomFichier + "\nest d\xE9j\xE0 ouverte.",
         "Erreur d'enregistrement", IDOK, "un"},
        {"protege", "Le fichier " + protege + "\nexiste d\xE9j\xE0 et est prot\xE9g\xE9.",
         "Erreur d'enregistrement", IDOK, "deux"},
        {"existant", "Le fichier " + existant + "\nexiste d\xE9j\xE0, le remplacer ?", existant,
         IDNO, "trois"},
    };
    for (const Cas& c : cas) {
        const std::size_t boites = win16::MessageBoxHistory().size();
        win16::AnswerMessageBoxes({c.reponse});
        Choisit(c.tape);
        Choisit(c.ensuite);
        EXPECT_EQ(CommandeFigure(tri, 24334), 1) << c.tape;
        ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1) << c.tape;
        EXPECT_EQ(DerniereBoite().text, c.texte);
        EXPECT_EQ(DerniereBoite().caption, c.titre);
        EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION)) << c.tape;
        const std::string ensuite = (dossier / (std::string(c.ensuite) + ".qvf")).string();
        EXPECT_EQ(tri.NomFichier, ensuite);
        EXPECT_TRUE(std::filesystem::exists(ensuite));
    }
    ::chmod(protege.c_str(), 0644);
    EXPECT_EQ(Lit(protege), "P point libre\r\n");
    EXPECT_EQ(Lit(existant), "Q point libre\r\n");
    EXPECT_EQ(Lit(carre.NomFichier), ancien_carre);
}

// Either trace mode greys, besides the other mode, what would disturb it, and
// "Créer" and "Divers" on the bar; leaving it gives all of them back.
TEST_F(FigureCas, TraceModesGreyWhatWouldDisturbThemAndGiveItBack) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    f.FigureFenetre->SelectionTrace.set(std::size_t(Objet(*f.FigureFenetre, "M")));
    const UINT communs[] = {131, 133, 134, 135, 141, 154, 166, 168, 170};
    auto grise = [&](UINT id) {
        return (GetMenuState(f.MenuFigure, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    auto titre_grise = [&](const char* titre) {
        HMENU barre = GetMenu(Cadre().hwnd);
        for (int k = 0; k < GetMenuItemCount(barre); ++k) {
            char t[64] = {};
            GetMenuString(barre, UINT(k), t, sizeof t, MF_BYPOSITION);
            if (std::string(t) == titre)
                return (GetMenuState(barre, UINT(k), MF_BYPOSITION) & MF_GRAYED) != 0;
        }
        ADD_FAILURE() << "no " << titre;
        return false;
    };
    for (UINT id : {129u, 130u}) {
        const UINT autre = id == 129 ? 130 : 129;
        for (bool actif : {true, false}) {
            CommandeFigure(f, id);
            EXPECT_EQ((GetMenuState(f.MenuFigure, id, MF_BYCOMMAND) & MF_CHECKED) != 0, actif)
                << id;
            EXPECT_EQ(grise(autre), actif) << id;
            EXPECT_FALSE(grise(id)) << id;
            for (UINT c : communs)
                EXPECT_EQ(grise(c), actif) << id << " " << c;
            EXPECT_EQ(titre_grise("&Cr\xE9"
                                  "er"),
                      actif)
                << id;
            EXPECT_EQ(titre_grise("&Divers"), actif) << id;
            EXPECT_FALSE(titre_grise("&Afficher")) << id;
            EXPECT_EQ(id == 129 ? f.FigureFenetre->TraceActive
                                : f.FigureFenetre->TraceDemandeActive,
                      actif);
        }
    }
}

// With the input box open a click on the figure names the object clicked into
// the current line (a segment by its two points), and the box keeps the focus.
TEST_F(FigureCas, AClickWithTheBoxOpenNamesTheObjectInTheLine) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre(test::kSegment);
    Figure& figure = *f.FigureFenetre;
    CommandeFigure(f, 18); // the midpoint: a segment, then a name
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    // A quarter of the way along [AB], away from its points' labels.
    const POINT a = Ecran(f, Objet(figure, "A")), bb = Ecran(f, Objet(figure, "B"));
    display->wait(600);
    display->click((3 * a.x + bb.x) / 4, (3 * a.y + bb.y) / 4);
    win16::RunUntilIdle();
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    Touche(scan::Down);
    const POINT p = Ecran(f, Objet(figure, "P"));
    display->wait(600);
    display->click(p.x, p.y);
    win16::RunUntilIdle();
    EXPECT_EQ(b->ChampsLignes[2]->GetText(), "P");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
    // Nothing under the pointer: nothing written.
    display->wait(600);
    display->click(p.x + 60, p.y + 60);
    win16::RunUntilIdle();
    EXPECT_EQ(b->ChampsLignes[2]->GetText(), "P");
    EXPECT_EQ(figure.NombreObjets, Objet(figure, "AB"));
}

// A point held while the input box comes up: the release moves nothing, so the
// figure is not marked changed; the piloted object and the pointer come back.
TEST_F(FigureCas, APointLetGoUnderTheInputBoxLeavesTheFigureAsItWas) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");
    const POINT ecran = Ecran(f, p);
    auto souris = [&](host::EventType type, int x, int y) {
        host::Event e;
        e.type = type;
        e.x = x, e.y = y;
        e.button = host::kButtonLeft;
        e.buttons = type == host::EventType::MouseUp ? 0 : host::kButtonLeft;
        display->push(e);
        win16::RunUntilIdle();
    };
    ASSERT_FALSE(figure.Modifiee);
    souris(host::EventType::MouseMove, ecran.x, ecran.y);
    souris(host::EventType::MouseDown, ecran.x, ecran.y);
    ASSERT_TRUE(figure.GlisseObjet);
    CommandeFigure(f, 18);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    ASSERT_TRUE(figure.FenetreModale);
    souris(host::EventType::MouseMove, ecran.x + 60, ecran.y + 40);
    souris(host::EventType::MouseUp, ecran.x + 60, ecran.y + 40);
    EXPECT_FALSE(figure.GlisseObjet);
    EXPECT_FALSE(figure.Modifiee);
    EXPECT_EQ(ValeurObjet(figure, p, 1), 2);
    EXPECT_EQ(ValeurObjet(figure, p, 2), 3);
    EXPECT_EQ(figure.ObjetPilote, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(display->cursor(), host::CursorShape::Arrow);
    Touche(scan::Escape);
}

// "Imprimer" offers nine tenths of the printer's page, in whole millimetres,
// in the print options box.
TEST_F(FigureCas, PrintOffersNineTenthsOfThePage) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    HDC dc = f.Imprimante->GetDC();
    ASSERT_NE(dc, nullptr);
    const int largeur = GetDeviceCaps(dc, HORZSIZE), hauteur = GetDeviceCaps(dc, VERTSIZE);
    DeleteDC(dc);
    CommandeFigure(f, 210);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->CommandeEnCours, 210);
    EXPECT_EQ(f.FigureFenetre->LargeurImpression, std::lround(0.9 * largeur)) << largeur;
    EXPECT_EQ(f.FigureFenetre->HauteurImpression, std::lround(0.9 * hauteur)) << hauteur;
    Touche(scan::Escape);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
}

// Displays the printed band cannot hold: asked before printing, with the
// question that names the fault; No prints nothing and leaves the window as it
// was, Yes prints all the same. Displays that print well ask nothing, and a
// print then cancelled leaves the window as it was too.
TEST_F(FigureCas, CrowdedDisplaysAskBeforePrinting) {
    test::SansManques manques;
    const std::string affichage = " affichage du scalaire a (2 d\xE9"
                                  "cimales)\r\n";
    struct Cas {
        const char* quoi;
        std::string texte;
        const char* question;
    };
    const Cas cas[] = {
        {"overlapping",
         "a = 2\r\nv1" + affichage + "   Position de l'affichage v1: (10,10)\r\nv2" + affichage +
             "   Position de l'affichage v2: (12,10)\r\n",
         "  Les affichages sont trop serr\xE9s.\nVoulez-vous quand m\xEAme imprimer ?"},
        {"below the band",
         "a = 2\r\nv1" + affichage + "   Position de l'affichage v1: (10,1000)\r\nv2" + affichage +
             "   Position de l'affichage v2: (300,0)\r\n",
         "La zone des affichages n'est pas assez haute.\n   Voulez-vous quand m\xEAme imprimer ?"},
        {"side by side",
         "a = 2\r\nv1" + affichage + "   Position de l'affichage v1: (10,10)\r\nv2" + affichage +
             "   Position de l'affichage v2: (300,10)\r\n",
         nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FenetreFigure& f = Ouvre(c.texte);
        const std::string pdf = (dossier / "serre.pdf").string();
        std::filesystem::remove(pdf);
        RECT client{};
        GetClientRect(f.hwnd, &client);
        POINT coin{0, 0};
        ClientToScreen(f.hwnd, &coin);
        const auto image = [&] {
            std::vector<std::uint32_t> pixels;
            for (int y = coin.y; y < coin.y + client.bottom; ++y)
                for (int x = coin.x; x < coin.x + client.right; ++x)
                    pixels.push_back(Pixel(x, y));
            return pixels;
        };
        const auto avant = image();
        const auto imprime = [&](int reponse) {
            CommandeFigure(f, 210);
            BoiteDeSaisie* b = f.BoiteSaisie;
            ASSERT_NE(b, nullptr);
            b->ChampsLignes[1]->SetText("100");
            win16::AnswerMessageBoxes({reponse});
            RECT r{};
            GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
            display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        };
        const std::size_t boites = win16::MessageBoxHistory().size();
        imprime(IDNO);
        if (!c.question)
            display->key(scan::Escape); // no question: the print dialog, cancelled
        win16::RunUntilIdle();
        ASSERT_EQ(win16::MessageBoxHistory().size(), boites + (c.question ? 1 : 0));
        if (c.question) {
            const win16::MessageBoxRecord& question = DerniereBoite();
            EXPECT_EQ(question.text, c.question);
            EXPECT_EQ(question.caption, "Impression de carre");
            EXPECT_EQ(question.style & MB_ICONMASK, UINT(MB_ICONQUESTION));
            EXPECT_EQ(question.style & MB_DEFMASK, UINT(MB_DEFBUTTON2));
        }
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_FALSE(f.FigureFenetre->ImpressionEnCours);
        EXPECT_FALSE(f.FigureFenetre->FenetreModale);
        // The window repaints as it was: no printer's scale left behind.
        InvalidateRect(f.hwnd, nullptr, TRUE);
        win16::RunUntilIdle();
        EXPECT_TRUE(image() == avant);
        // Yes prints all the same.
        imprime(IDYES);
        display->key(scan::Enter); // the print dialog
        display->wait(50);
        display->text("serre.pdf"); // beside the figure
        display->key(scan::Enter);
        win16::RunUntilIdle();
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites + (c.question ? 2 : 0));
        EXPECT_TRUE(std::filesystem::exists(pdf));
        EXPECT_FALSE(f.FigureFenetre->ImpressionEnCours);
        EXPECT_FALSE(f.FigureFenetre->FenetreModale);
        InvalidateRect(f.hwnd, nullptr, TRUE);
        win16::RunUntilIdle();
        EXPECT_TRUE(image() == avant);
        app.reset();
        win16::RunUntilIdle();
    }
}

// Dragging P erases each moved object where it was and paints the figure over
// it: after a walk of the pointer the window shows what a paint of the whole
// window shows. Names overlap marks, segments, a circle and a line that
// crosses the band of displays, whose display takes another clip than the
// figure's objects.
TEST_F(FigureCas, ADraggedFigureShowsWhatAWholePaintShows) {
    std::string texte = "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n";
    for (int k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k);
        char a[160], b[160];
        std::snprintf(a, sizeof a,
                      "A%s point de coordonn\xE9"
                      "es (%d,%d) dans le rep\xE8re Roxy\r\n",
                      n.c_str(), k - 3, 1 + k % 3);
        std::snprintf(b, sizeof b,
                      "B%s point de coordonn\xE9"
                      "es (%d.5,%d.5) dans le rep\xE8re Roxy\r\n",
                      n.c_str(), k - 3, k % 3);
        texte += a;
        texte += b;
        texte += "S" + n + " image de A" + n + " par la sym\xE9trie de centre P\r\n";
        texte += "T" + n + " image de B" + n + " par la sym\xE9trie d'axe (PA" + n + ")\r\n";
        texte += "Segment [PS" + n + "]\r\n";
    }
    texte += "c cercle de centre P passant par A0\r\nDroite (PA1)\r\n"
             "m longueur du segment [PA0] (unit\xE9 de longueur Uoxy)\r\n"
             "af affichage du scalaire m (2 d\xE9"
             "cimales)\r\n"
             "   Position de l'affichage af: (10,10)\r\n";
    FenetreFigure& f = Ouvre(texte);
    Figure& figure = *f.FigureFenetre;
    const int p = Objet(figure, "P");
    ASSERT_NE(p, 0);
    ASSERT_NE(Objet(figure, "af"), 0);
    RECT r{};
    GetClientRect(f.hwnd, &r);
    POINT coin{0, 0};
    ClientToScreen(f.hwnd, &coin);
    auto image = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = coin.y; y < coin.y + r.bottom; ++y)
            for (int x = coin.x; x < coin.x + r.right; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    const auto avant = image();
    const POINT ecran = Ecran(f, p);
    auto souris = [&](host::EventType type, int x, int y) {
        host::Event e;
        e.type = type;
        e.x = x, e.y = y;
        e.button = type == host::EventType::MouseMove ? 0 : host::kButtonLeft;
        e.buttons = type == host::EventType::MouseUp ? 0 : host::kButtonLeft;
        display->push(e);
        win16::RunUntilIdle();
    };
    souris(host::EventType::MouseMove, ecran.x, ecran.y);
    souris(host::EventType::MouseDown, ecran.x, ecran.y);
    ASSERT_TRUE(figure.GlisseObjet);
    // Out and back, across the fixed points and their names.
    for (int k = 1; k <= 24; ++k) {
        const int d = k <= 12 ? k : 25 - k;
        souris(host::EventType::MouseMove, ecran.x - 7 * d, ecran.y + 3 * d - k % 3);
    }
    souris(host::EventType::MouseUp, ecran.x - 7, ecran.y + 2);
    EXPECT_NE(ValeurObjet(figure, p, 1), 2);
    const auto glisse = image();
    EXPECT_NE(glisse, avant);
    InvalidateRect(f.hwnd, nullptr, TRUE);
    UpdateWindow(f.hwnd);
    win16::RunUntilIdle();
    const auto entiere = image();
    ASSERT_EQ(glisse.size(), entiere.size());
    std::size_t differents = 0;
    for (std::size_t k = 0; k < entiere.size(); ++k)
        differents += glisse[k] != entiere[k];
    EXPECT_EQ(differents, 0u);
}

// What the window does with each command it is sent, case by case: the toggles
// the engine already made (only the tick follows), the commands that open the
// input box and those that do not, repeat, the piloting parameters without a
// piloted object, trace modes told without a selection, and the colour change.
TEST_F(FigureCas, CommandsCaseByCase) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    KormilaFigure& figure = *f.FigureFenetre;
    auto coche = [&](UINT id) {
        return (GetMenuState(f.MenuFigure, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    struct Bascule {
        UINT id;
        std::function<bool()> etat;
    };
    const Bascule bascules[] = {
        {126, [&] { return bool(figure.NomsPointsAffiches); }},
        {128, [&] { return RoxyAffiche(figure.ObjetsFigure[4].StyleObjet); }},
        {147, [&] { return bool(figure.HorlogeActive); }},
        {160, [&] { return bool(figure.ImportActif); }},
        {165, [&] { return bool(figure.TraitsEpais); }},
        {169, [&] { return bool(figure.ImageLimitee); }},
    };
    for (const Bascule& b : bascules) {
        // Told after the fact: the state stays, the tick shows it.
        const bool avant = b.etat();
        CheckMenuItem(f.MenuFigure, b.id, MF_BYCOMMAND | (avant ? MF_UNCHECKED : MF_CHECKED));
        SendMessage(f.hwnd, WM_COMMAND, b.id, kMarqueSansBascule);
        win16::RunUntilIdle();
        EXPECT_EQ(b.etat(), avant) << b.id;
        EXPECT_EQ(coche(b.id), avant) << b.id;
        // Asked: toggled, and the tick follows.
        CommandeFigure(f, b.id);
        EXPECT_EQ(b.etat(), !avant) << b.id;
        EXPECT_EQ(coche(b.id), !avant) << b.id;
    }
    // The clock runs and the lines are thick from here on.
    ASSERT_TRUE(figure.HorlogeActive);
    ASSERT_TRUE(figure.TraitsEpais);
    CommandeFigure(f, 169);

    // Which commands ask their data in the input box.
    struct Boite {
        UINT id;
        bool ouvre;
    };
    for (Boite b : {Boite{1, true}, Boite{122, true}, Boite{137, true}, Boite{138, true},
                    Boite{143, true}, Boite{148, true}, Boite{153, true}, Boite{173, true},
                    Boite{178, true}, Boite{0, false}, Boite{161, false}, Boite{167, false},
                    Boite{179, false}, Boite{1000, false}, Boite{1051, false}}) {
        CommandeFigure(f, b.id);
        EXPECT_EQ(f.BoiteSaisie != nullptr, b.ouvre) << b.id;
        if (f.BoiteSaisie) {
            EXPECT_EQ(figure.CommandeEnCours, b.id);
            f.AbandonneSaisie();
            win16::RunUntilIdle();
        }
    }
    // Repeat: the last command again; none yet, nothing.
    figure.CommandeEnCours = 0;
    CommandeFigure(f, 127);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    figure.CommandeEnCours = 5;
    CommandeFigure(f, 127);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(figure.CommandeEnCours, 5);
    f.AbandonneSaisie();
    win16::RunUntilIdle();

    // Piloting parameters without a piloted object: said, and no box.
    figure.ObjetPilote = 0;
    win16::AnswerMessageBoxes({IDOK});
    CommandeFigure(f, 163);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(DerniereBoite().text, "Il faut d'abord choisir l'objet\npilotable au clavier.\n\n"
                                    "(Utiliser le menu Piloter au clavier.)");
    EXPECT_EQ(DerniereBoite().caption, "Modification impossible !");

    // The engine telling either trace mode without a selection (a figure text's
    // "Sortir du mode Trace"): nothing to refuse, nothing said.
    ASSERT_TRUE(figure.SelectionTrace.none());
    for (UINT id : {129u, 130u}) {
        const std::size_t boites = win16::MessageBoxHistory().size();
        SendMessage(f.hwnd, WM_COMMAND, id, kMarqueSansBascule);
        win16::RunUntilIdle();
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites) << id;
        EXPECT_FALSE(coche(id)) << id;
    }
    // Trace mode left by Esc after its objects went from the selection: the
    // menus come back and nothing is said.
    figure.SelectionTrace.set(std::size_t(Objet(figure, "M")));
    CommandeFigure(f, 129);
    ASSERT_TRUE(figure.TraceActive);
    ASSERT_TRUE(figure.CommandesGrisees.test(131));
    figure.SelectionTrace.reset();
    {
        const std::size_t boites = win16::MessageBoxHistory().size();
        SetFocus(f.hwnd);
        Touche(scan::Escape);
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
        EXPECT_FALSE(figure.TraceActive);
        EXPECT_FALSE(coche(129));
        EXPECT_FALSE(figure.CommandesGrisees.test(131));
        EXPECT_EQ(GetMenuState(f.MenuFigure, 131, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }

    // The colour change: the same figure, place and name, the clock still
    // running on its timer, thick lines still on and ticked.
    RECT avant{}, apres{};
    GetWindowRect(f.hwnd, &avant);
    KormilaFigure* const avant_figure = f.FigureFenetre;
    const std::string nom = f.NomFichier;
    Commande(222);
    FenetreFigure* g = Active();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->FigureFenetre, avant_figure);
    // The engine's timers and drawing follow the window the figure is in.
    EXPECT_EQ(g->FigureFenetre->FenetreHote, g->hwnd);
    EXPECT_FALSE(g->FigureFenetre->FondBlanc);
    EXPECT_EQ(g->NomFichier, nom);
    GetWindowRect(g->hwnd, &apres);
    EXPECT_TRUE(EqualRect(&avant, &apres));
    EXPECT_TRUE(g->FigureFenetre->TraitsEpais);
    EXPECT_TRUE(GetMenuState(g->MenuFigure, 165, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(g->FigureFenetre->HorlogeActive);
    EXPECT_TRUE(KillTimer(g->hwnd, kMinuterieHorloge)); // it was there
    SetTimer(g->hwnd, kMinuterieHorloge, g->FigureFenetre->PeriodeHorloge, nullptr);
    CommandeFigure(*g, 147);
    EXPECT_FALSE(KillTimer(g->hwnd, kMinuterieHorloge)); // stopped by the menu
}

// The name the save dialog offers: the figure's own file, a figure text in
// place of an imported figure (also one whose file name holds a stand-in's
// word), and a pattern for a figure known by a stand-in title only (the
// dialog shows patterns in lower case).
TEST_F(FigureCas, SaveAsOffersTheFiguresOwnName) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    struct Cas {
        std::string nom_fichier;
        const char* offert;
    };
    const Cas cas[] = {
        {(dossier / "carre.qvf").string(), "carre.qvf"},
        {"SansNom n\xB0"
         "3",
         "*.qvf"},
        {"defaut n\xB0"
         "1",
         "*.qvf"},
        {(dossier / "proto.qvd").string(), "proto.qvf"},
        {(dossier / "sansnom.qvd").string(), "sansnom.qvf"},
    };
    for (const Cas& c : cas) {
        f.NomFichier = c.nom_fichier;
        std::string offert;
        test::DansModal::Joue(*display, [&] { EXPECT_EQ(CommandeFigure(f, 24334), 0); }, {[&] {
            HWND d = GetActiveWindow();
            if (!d || !GetDlgItem(d, 100))
                return false;
            char t[256] = {};
            GetDlgItemText(d, 100, t, sizeof t);
            offert = t;
            SendMessage(d, WM_COMMAND, IDCANCEL, 0);
            return true;
        }});
        EXPECT_EQ(offert, c.offert) << c.nom_fichier;
        // Cancelled: the name is the one it was.
        EXPECT_EQ(f.NomFichier, c.nom_fichier);
    }
}

// The name each figure command shows in the menus, as the window's table has it.
TEST_F(FigureCas, EachFigureCommandShowsItsCaption) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    struct Cas {
        UINT id;
        const char* libelle;
    };
    const Cas cas[] = {
        {162, "M&odifier les menus"},
        {127, "R\xE9p\xE9&ter (Ctrl B)"},
        {128, "Rep\xE8re R&oxy affich\xE9 (F6)"},
        {165, "Traits \xE9&pais"},
        {169, "Limiter l'image"},
        {147, "&Temps actif"},
        {160, "&Importer"},
        {126, "&Noms des points affich\xE9s (F4)"},
        {131, "&S\xE9lection trace"},
        {129, "Mode &trace (bascule)"},
        {130, "Mode trace \xE0 la &demande (bascule)"},
        {171, "Copier &image (automatique)"},
        {172, "Copier i&mage (copie ajust\xE9"
              "e)"},
        {154, "Copier &rappels s\xE9lectionn\xE9s"},
        {125, "&Commentaire (F3)"},
        {124, "&Rappels (F2)"},
        {123, "&Piloter au clavier"},
        {224, "&Index"},
        {140, "S&upprimer"},
        {146, "&Prot\xE9ger"},
        {159, "D\xE9prot\xE9&ger"},
        {155, "&Interdire piloter"},
        {156, "&Autoriser piloter"},
        {144, "&Boucler le pilotage"},
        {145, "&D\xE9"
              "boucler le pilotage"},
        {157, "A&utoriser acc\xE8s"},
        {158, "I&nterdire acc\xE8s"},
        {164, "&D\xE9"
              "cadrer"},
        {142, "&Historique"},
        {163, "&Modifier param\xE8tres de pilotage au clavier"},
        {141, "&Annuler"},
        {170, "A&nnuler annuler"},
        {210, "&Imprimer"},
        {211, "Confi&gurer l'imprimante"},
        {136, "&Style crayon"},
        {166, "&Editer texte figure"},
        {168, "Editer &commentaire"},
        {24334, "Enregistrer la figure &sous"},
        {24333, "&Enregistrer la figure"},
    };
    HMENU barre = GetMenu(Cadre().hwnd);
    ASSERT_NE(barre, nullptr);
    ASSERT_NE(f.MenuFigure, nullptr);
    for (const Cas& c : cas) {
        char t[64] = {};
        GetMenuString(barre, c.id, t, sizeof t, MF_BYCOMMAND);
        EXPECT_EQ(std::string(t), c.libelle) << c.id;
    }
}

// What the figure is called in the captions that name it: its own name, else
// its file's without folder and extension, else the window's text.
TEST_F(FigureCas, TheFiguresTitleInCaptions) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    struct Cas {
        const char* nom_figure;
        std::string nom_fichier;
        std::string texte; // the window's
        std::string titre;
    };
    const std::string tri = (dossier / "TRI.QVF").string();
    const Cas cas[] = {
        {"CARRE", tri, tri, "CARRE"},
        {"", tri, tri, "TRI"},
        {"", "", std::string(130, 'x'), std::string(120, 'x')},
    };
    for (const Cas& c : cas) {
        f.FigureFenetre->NomFigure.assign(c.nom_figure, core::Overflow::Cut);
        f.NomFichier = c.nom_fichier;
        SetWindowText(f.hwnd, c.texte.c_str());
        EXPECT_EQ(f.TitreFigure(), c.titre) << c.nom_figure << c.nom_fichier;
    }
}

// "Modifier les menus": OK takes the lines chosen out of the menu (or back) and
// marks the figure changed, even for a figure too long to keep an undo copy of;
// "Annuler" changes nothing. Either way the editor goes and the menus come back.
TEST_F(FigureCas, TheMenuOptionsEditorAppliesOnlyWhatOkTakes) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    Figure& figure = *f.FigureFenetre;
    struct Cas {
        const char* quoi;
        bool trop_long; // no undo copy can be taken
        int bouton;
        bool retire;
    };
    const Cas cas[] = {
        {"ok", false, 1, true},
        {"ok, no undo copy", true, 1, true},
        {"cancel", false, 2, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        figure.OptionsAutorisees.set(136);
        figure.Modifiee = false;
        if (c.trop_long) {
            char* commentaire = new char[kTexteMaxi + 1];
            std::fill(commentaire, commentaire + kTexteMaxi, 'c');
            commentaire[kTexteMaxi] = '\0';
            delete[] figure.CommentaireFigure;
            figure.CommentaireFigure = commentaire;
            ASSERT_FALSE(METAUFRIGO(&figure, &figure));
        }
        CommandeFigure(f, 162);
        ASSERT_NE(f.OptionsMenu, nullptr);
        CliqueLigne(*f.OptionsMenu, 136);
        CliqueBouton(f.OptionsMenu->hwnd, c.bouton);
        EXPECT_EQ(f.OptionsMenu, nullptr);
        EXPECT_EQ(figure.OptionsAutorisees.test(136), !c.retire);
        EXPECT_EQ(bool(figure.Modifiee), c.retire);
        EXPECT_EQ(GetMenuState(GetMenu(Cadre().hwnd), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
        if (c.trop_long) {
            delete[] figure.CommentaireFigure;
            figure.CommentaireFigure = nullptr;
        }
    }
}

// Names DOS would refuse: said with the name alone, the dialog comes back, and
// nothing is written.
TEST_F(FigureCas, SaveAsRefusesNamesDosWouldNot) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    const std::string avant = f.NomFichier;
    struct Cas {
        const char* tape;
        const char* nom;     // in the message
        const char* fichier; // that must not be written
    };
    const Cas cas[] = {
        {"1tri", "1tri", "1tri.qvf"},
        {"a-b.qvf", "a-b", "a-b.qvf"},
        {"a.b.qvf", "a", "a.b.qvf"},
    };
    for (const Cas& c : cas) {
        win16::AnswerMessageBoxes({IDOK});
        Choisit(c.tape);
        Annule();
        const std::size_t boites = win16::MessageBoxHistory().size();
        EXPECT_EQ(CommandeFigure(f, 24334), 0) << c.tape;
        ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1) << c.tape;
        EXPECT_EQ(DerniereBoite().text, std::string("Le nom  ") + c.nom + "  est incorrect.");
        EXPECT_EQ(DerniereBoite().caption, "Erreur d'enregistrement");
        EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_FALSE(std::filesystem::exists(dossier / c.fichier)) << c.tape;
        EXPECT_EQ(f.NomFichier, avant);
    }
}

// A dot in a folder's name is no extension; a path too long for the engine to
// take whole is not saved, and the dialog comes back.
TEST_F(FigureCas, SaveAsNamesInFoldersAndTooLong) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    std::filesystem::create_directories(dossier / "mes.figures");
    Choisit("mes.figures/cercle");
    EXPECT_EQ(CommandeFigure(f, 24334), 1);
    const std::string cercle = (dossier / "mes.figures" / "cercle.qvf").string();
    EXPECT_EQ(f.NomFichier, cercle);
    EXPECT_TRUE(std::filesystem::exists(cercle));

    // A name typed in a folder whose path is already near the limit.
    std::filesystem::path long_dossier = dossier;
    while (long_dossier.string().size() < 240)
        long_dossier /= std::string(40, 'd');
    std::filesystem::create_directories(long_dossier);
    f.NomFichier = (long_dossier / "x.qvf").string();
    win16::AnswerMessageBoxes({IDOK});
    Choisit("figure");
    Annule();
    const std::size_t boites = win16::MessageBoxHistory().size();
    EXPECT_EQ(CommandeFigure(f, 24334), 0);
    ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_EQ(DerniereBoite().text, "Le nom  figure  est incorrect.");
    EXPECT_EQ(DerniereBoite().caption, "Erreur d'enregistrement");
    EXPECT_EQ(f.NomFichier, (long_dossier / "x.qvf").string());
    EXPECT_FALSE(std::filesystem::exists(long_dossier / "figure.qvf"));
}

} // namespace
} // namespace quelvix
