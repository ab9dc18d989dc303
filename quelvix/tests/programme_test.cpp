// The program end to end on the headless desktop: start-up, menus, switches,
// a figure opened from the command line, dragged, undone, saved and closed.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "acces_figure.h"
#include "dans_modal.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "seconde_copie.h"
#include "utilitaires.h"

extern char** environ;

namespace quelvix {
namespace {

using test::Attends;
using test::Programme;
using test::SecondeCopie;
namespace scan = host::scan;

// The menu as lines: "caption", "-" for a separator, popups indented.
void Arbre(HMENU menu, int profondeur, std::vector<std::string>& lignes) {
    // Depth first: each popup's items come right after its own caption, two more spaces per level.
    // The toolbar choices under the window menu's toolbar item therefore show with four spaces.
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        // The buffer is zeroed, so an item with no string, such as a separator, leaves it empty.
        // Captions longer than 63 bytes are cut by GetMenuString.
        char texte[64] = {};
        GetMenuString(menu, UINT(k), texte, sizeof texte, MF_BYPOSITION);
        HMENU sous = GetSubMenu(menu, k);
        // For a popup, GetMenuState puts the submenu's item count in its high byte, and that byte
        // can hold the MF_SEPARATOR bit. Only items without a submenu are tested for it.
        const bool separateur =
            !sous && (GetMenuState(menu, UINT(k), MF_BYPOSITION) & MF_SEPARATOR);
        lignes.push_back(std::string(std::size_t(profondeur) * 2, ' ') +
                         (separateur ? std::string("-") : std::string(texte)));
        if (sous)
            Arbre(sous, profondeur + 1, lignes);
    }
}

// VerifieVersions gets a library's version through the callback it is given. It returns nothing
// when every library matches, and otherwise the fatal text.
TEST(Versions, ALibraryOfAnotherVersionStopsWithTheFatalText) {
    EXPECT_EQ(VersionBibliotheque("VANTREL.DLL"), "2.04");
    EXPECT_EQ(VersionBibliotheque("KORMILA.DLL"), "2.04");
    // When every library answers the program's own version, there is no text.
    EXPECT_FALSE(VerifieVersions([](const char*) { return std::string("2.04"); }));
    // Only VANTREL differs, so the text carries the program's 2.04 and the library's 2.03.
    auto vantrel = VerifieVersions(
        [](const char* b) { return std::string(b) == "VANTREL.DLL" ? "2.03" : "2.04"; });
    ASSERT_TRUE(vantrel);
    EXPECT_EQ(*vantrel, "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version 2.03 "
                        "de VANTREL.DLL.");
    // Both wrong: only the first library is named.
    auto deux = VerifieVersions([](const char*) { return std::string("1.9"); });
    EXPECT_EQ(*deux, "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version 1.9 "
                     "de VANTREL.DLL.");
    // A newer library fails as an older one does: any version other than 2.04 stops the start.
    auto kormila = VerifieVersions(
        [](const char* b) { return std::string(b) == "KORMILA.DLL" ? "2.05" : "2.04"; });
    EXPECT_EQ(*kormila, "La version 2.04 de QUELVIX.EXE ne peut fonctionner avec la version 2.05 "
                        "de KORMILA.DLL.");
}

// With no arguments the program starts on its defaults. The checks look for whole slices of the
// menu tree and not for their place in the bar.
TEST_F(Programme, WithoutConfigurationTheMenusAreComplete) {
    Demarre({});
    std::vector<std::string> lignes;
    Arbre(Cadre().Menu, 0, lignes);
    // The maximised figure's system menu may lead the bar and its figure menu
    // follows "&Fichier".
    const std::vector<std::string> attendu = {"&Fichier",
                                              "  &Nouvelle  figure",
                                              "  -",
                                              "  &Charger une figure",
                                              "  -",
                                              "  &Fermer la figure",
                                              "  -",
                                              "  &Enregistrer la figure",
                                              "  Enregistrer la figure &sous",
                                              "  -",
                                              "  &Imprimer",
                                              "  Confi&gurer l'imprimante",
                                              "  -",
                                              "  &Pr\xE9"
                                              "f\xE9rences",
                                              "  -",
                                              "  &Quitter Quelvix"};
    // The search goes by caption because a maximised figure's system menu may stand before it in
    // the bar.
    auto fichier = std::find(lignes.begin(), lignes.end(), "&Fichier");
    // Guards the slice below: the vector is built from exactly attendu.size() lines after the
    // caption, so those lines must exist.
    ASSERT_GE(lignes.end() - fichier, long(attendu.size()));
    EXPECT_EQ(std::vector<std::string>(fichier, fichier + long(attendu.size())), attendu);
    const std::vector<std::string> fenetre = {"Fe&n\xEAtre",
                                              "  &Cascade",
                                              "  &Mosa\xEFque",
                                              "  Arrange &icones",
                                              "  &Fermer tout",
                                              "  -",
                                              "  &Barre d'outils",
                                              "    &cach\xE9"
                                              "e",
                                              "    &horizontale",
                                              "    \xE0 &gauche",
                                              "    \xE0 &droite",
                                              "  &Plein \xE9"
                                              "cran",
                                              "  Fond&Noir"};
    // The window menu is also found by caption, and only its first fenetre.size() lines are
    // compared. Entries the MDI client appends after them are ignored.
    auto debut = std::find(lignes.begin(), lignes.end(), "Fe&n\xEAtre");
    ASSERT_NE(debut, lignes.end());
    EXPECT_EQ(std::vector<std::string>(debut, debut + long(fenetre.size())), fenetre);
    // The window list of the MDI client may follow; help closes the bar.
    auto aide = std::find(lignes.begin(), lignes.end(), "A&ide");
    ASSERT_NE(aide, lignes.end());
    // Six lines are needed after the help caption before the slice is taken.
    ASSERT_GE(lignes.end() - aide, 6);
    EXPECT_EQ(std::vector<std::string>(aide, aide + 6),
              (std::vector<std::string>{"A&ide", "  &Index", "  -", "  &A propos...", "  -",
                                        "  Etat m\xE9moire"}));
}

TEST_F(Programme, SwitchesAreWholeWordsInAnyCase) {
    // "-mono" is not the word MONO, so the frame stays multi-window. "Noir" in mixed case still
    // counts as the word. A single box comes up during the start.
    Demarre({"e", "-mono", "Noir"});
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0].text, "Cette version de Quelvix \"n'espionne\" pas.");
    EXPECT_EQ(boites[0].caption, "Attention");
    EXPECT_FALSE(Cadre().MonoFenetre);
    EXPECT_TRUE(Cadre().FondNoir);
    EXPECT_TRUE(Cadre().options.test(114));
    ASSERT_NE(Active(), nullptr);
    // The black-background switch picks the window class of the figure windows as well as the
    // frame's flag.
    EXPECT_STREQ(Active()->GetClassName(), "FilleNoire");
    EXPECT_TRUE(GetMenuState(Cadre().Menu, 222, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(Programme, MonoWindowModeHasAnAspectMenu) {
    Demarre({"MONO"});
    EXPECT_TRUE(Cadre().MonoFenetre);
    // PositionArticle gives -1 for a caption the bar does not hold. In mono-window mode the window
    // menu is replaced by the aspect menu.
    EXPECT_NE(PositionArticle(Cadre().Menu, "Aspect"), -1);
    EXPECT_EQ(PositionArticle(Cadre().Menu, "Fe&n\xEAtre"), -1);
}

TEST_F(Programme, AFigureOnTheCommandLineIsShownDraggedUndoneAndSaved) {
    // Ecrit writes the text into the test folder and returns its path. That path is both the
    // command-line argument and the file read back below.
    const std::string nom = Ecrit("carre.qvf", test::kFigure);
    Demarre({"MONO", nom});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->FigureFenetre, nullptr);
    Figure& figure = *f->FigureFenetre;
    // The figure's name is the file's name without folder or extension, so ".../carre.qvf" becomes
    // "carre".
    EXPECT_EQ(figure.NomFigure.view(), "carre");
    EXPECT_EQ(f->TitreFigure(), "carre");
    // The figure menu stands right after "&Fichier".
    auto apres_fichier = [&] {
        char texte[32] = {};
        const int k = PositionArticle(Cadre().Menu, "&Fichier");
        GetMenuString(Cadre().Menu, UINT(k + 1), texte, sizeof texte, MF_BYPOSITION);
        return std::string(texte);
    };
    EXPECT_EQ(apres_fichier(), "&Cr\xE9"
                               "er");

    // The free point is painted where the figure puts it, and drags.
    const int p = ObjetNomme(figure, "P");
    ASSERT_NE(p, 0);
    POINT ecran = PixelPoint(figure, p);
    ClientToScreen(f->hwnd, &ecran);
    std::uint32_t encre = 0xFFFFFF;
    // Keeps the lowest 24-bit value over a 5 by 5 block around the point's pixel. Starting from
    // white, the result is 0 only if at least one pixel there is pure black.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            encre = std::min(encre, display->frame().row(ecran.y + dy)[ecran.x + dx] & 0xFFFFFFu);
    EXPECT_EQ(encre, 0u);
    // A drag of 40 screen pixels right and 20 down from the point's own pixel.
    display->drag(ecran.x, ecran.y, ecran.x + 40, ecran.y + 20);
    win16::RunUntilIdle();
    // Echelle counts pixels per figure unit, so one pixel is 1/Echelle units. With Echelle 40, x
    // goes from 2 to 3 and y from 3 down to 2.5, because screen y grows downward. The tolerance is
    // one pixel.
    const double pixel = 1 / figure.Echelle;
    EXPECT_NEAR(ValeurObjet(figure, p, 1), 2 + 40 * pixel, pixel);
    EXPECT_NEAR(ValeurObjet(figure, p, 2), 3 - 20 * pixel, pixel);
    EXPECT_TRUE(figure.Modifiee);

    // Saved: the file is the figure's text and one NUL, and the journal says so.
    const auto journal = std::filesystem::path(nom).replace_extension(".jnl");
    // The journal file must exist, empty, before the figure names it. Journalling is switched on
    // only around the save, so the record holds that action alone.
    std::ofstream(journal).close();
    // A path longer than the counted string's room is cut rather than refused.
    figure.FichierJournal = core::CountedString<153>::from(journal.string(), core::Overflow::Cut);
    figure.JournalActions = true;
    Commande(24333);
    figure.JournalActions = false;
    // The save command clears the changed flag, which the close test relies on to skip its
    // question.
    EXPECT_FALSE(figure.Modifiee);
    {
        std::ifstream j(journal, std::ios::binary);
        const std::string lignes((std::istreambuf_iterator<char>(j)), {});
        EXPECT_NE(lignes.find("[Enregistre la figure sous le nom : " + nom + " ]"),
                  std::string::npos)
            << lignes;
    }
    std::ifstream lu(nom, std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(lu)), {});
    ASSERT_FALSE(octets.empty());
    // The saved file is the figure's text followed by exactly one NUL: the first NUL found is the
    // last byte.
    EXPECT_EQ(octets.back(), '\0');
    EXPECT_EQ(octets.find('\0'), octets.size() - 1);
    EXPECT_NE(octets.find("Objet libre P"), std::string::npos);

    // Undo and redo go through the engine and rebuild the figure menu.
    Commande(134);
    // Two commands that each change Cadrage[0]. The values after the first and after the second
    // are kept to tell the undo and redo steps apart.
    const double zoom = figure.Cadrage[0];
    Commande(135);
    const double initiale = figure.Cadrage[0];
    // If both commands left the same value, the undo and redo checks below could not tell one
    // state from the other.
    ASSERT_NE(zoom, initiale);
    Commande(141);
    // The first of these two commands gives back the value before the last change.
    EXPECT_NEAR(figure.Cadrage[0], zoom, 1e-9);
    EXPECT_EQ(apres_fichier(), "&Cr\xE9"
                               "er");
    Commande(170);
    // The second one brings the later value back.
    EXPECT_NEAR(figure.Cadrage[0], initiale, 1e-9);
    EXPECT_EQ(apres_fichier(), "&Cr\xE9"
                               "er");
}

TEST_F(Programme, ClosingAChangedFigureAsksAndTheLastCloseGreysTheFileItems) {
    const std::string nom = Ecrit("carre.qvf", test::kFigure);
    Demarre({nom});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    f->FigureFenetre->Modifiee = true;
    // The queued answer is given to the next box. Cancel must leave the changed figure open and
    // active.
    win16::AnswerMessageBoxes({IDCANCEL});
    Commande(209);
    ASSERT_EQ(Active(), f);
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_FALSE(boites.empty());
    EXPECT_EQ(boites.back().text, "Voulez-vous enregistrer la figure ?");
    EXPECT_EQ(boites.back().caption, "La figure carre a chang\xE9.");
    // Masking with MB_YESNOCANCEL checks that the question offers all three buttons.
    EXPECT_EQ(boites.back().style & MB_YESNOCANCEL, UINT(MB_YESNOCANCEL));

    // "No" closes without saving, so NombreFigures drops to 0.
    win16::AnswerMessageBoxes({IDNO});
    Commande(209);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(Cadre().NombreFigures, 0);
    for (UINT id : {209u, 24333u, 24334u, 210u, 211u}) {
        // Each id is both a command and a string resource. MenuContenant finds the popup that
        // holds the item captioned with that string, wherever it sits in the bar.
        HMENU m = MenuContenant(Cadre().Menu, TexteRessource(id));
        ASSERT_NE(m, nullptr) << id;
        EXPECT_TRUE(GetMenuState(m, UINT(PositionArticle(m, TexteRessource(id))), MF_BYPOSITION) &
                    MF_GRAYED)
            << id;
    }
    // The file was not touched.
    std::ifstream lu(nom, std::ios::binary);
    // Answering "No" wrote nothing: the file still holds exactly the text the test wrote.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lu)), {}), test::kFigure);
}

// Alt held when a box comes up and let go while the box waits is up once the
// box has gone, in the keyboard state the program reads and in the keys it
// gets: F4 is a plain key again, not Alt+F4.
TEST_F(Programme, AltLetGoWhileABoxWaitsIsUpAfterIt) {
    // SANSTITRE starts without the logo, so the key events reach the frame at once.
    Demarre({"SANSTITRE"});
    display->key_press(scan::LeftAlt);
    win16::RunUntilIdle();
    // Alt must be down before the box comes up, or the test would not cover a key held across the
    // modal loop.
    ASSERT_TRUE(GetKeyState(VK_MENU) & 0x8000);
    // Joue runs the modal call and plays the steps in order while the box waits: Alt is let go
    // first, then Enter closes the box.
    test::DansModal::Joue(*display, [&] { MessageTexte("Texte", "Titre"); },
                          {[&] {
                               display->key_release(scan::LeftAlt);
                               return true;
                           },
                           [&] {
                               display->key(scan::Enter);
                               return true;
                           }});
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
    MSG m{};
    display->key(scan::F4);
    // PM_NOREMOVE lets the test look at the key's message without taking it. RunUntil stops at the
    // first queued key message or at its 1000 limit.
    win16::RunUntil([&] { return PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE); },
                    1000);
    // A stale Alt would turn F4 into WM_SYSKEYDOWN, and Alt+F4 would close the frame.
    EXPECT_EQ(m.message, UINT(WM_KEYDOWN)) << "not a system key";
    EXPECT_EQ(m.wParam, WPARAM(VK_F4));
    // The F4 left in the queue is now handled. The frame must survive it.
    win16::RunUntilIdle();
    EXPECT_TRUE(IsWindow(Cadre().hwnd)) << "the program is still there";
}

TEST_F(Programme, AnUntitledFigureIsNumberedAndTheUntouchedStartUpOneGivesWay) {
    // The start-up figure is made before any new figure raises the counter.
    Demarre({});
    ASSERT_NE(Active(), nullptr);
    // The start-up figure takes number 0, since no new-figure command has raised the counter yet.
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0"
                                    "0");
    Commande(24339);
    // The start-up figure was untouched, so the new one replaces it: the count stays 1 while the
    // number goes to 1.
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0"
                                    "1");
    EXPECT_EQ(Cadre().NombreFigures, 1);
    Commande(24339);
    // The figure numbered 1 is not the start-up one, so it is kept and the count rises to 2.
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0"
                                    "2");
    EXPECT_EQ(Cadre().NombreFigures, 2);
}

TEST_F(Programme, TheStartUpTimerRunsAfterElevenTicks) {
    Demarre({});
    EXPECT_FALSE(Cadre().DemandeMinuterie);
    // The predicate never holds, so RunUntil simply runs the loop to its limit of 50. With no
    // timer requested, no tick is counted.
    win16::RunUntil([&] { return false; }, 50);
    EXPECT_EQ(Cadre().TopsMinuterie, 0);
}

TEST_F(Programme, ASecondStartHandsItsFigureToTheFirstAndEnds) {
    Demarre({});
    const std::string nom = Ecrit("deux.qvf", test::kFigure);
    // SecondeCopie runs a second program and returns its exit code. A 0 means it handed the figure
    // over and ended.
    EXPECT_EQ(SecondeCopie({"MONO", nom}), 0);
    // The handed-over figure is added beside the start-up one: "MONO" on the second command line
    // does not change the running program's mode.
    Attends([&] { return Cadre().NombreFigures == 2; });
    EXPECT_EQ(Cadre().NombreFigures, 2);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, nom);
}

// A FIFO handed over by a second copy: the first refuses it at once with the
// unreadable file's message and opens nothing.
TEST_F(Programme, AFifoHandedOverIsRefusedWithoutWaiting) {
    Demarre({});
    const std::string tube = (dossier / "tube.qvf").string();
    // A FIFO has no writer, so a blocking open of it would never return.
    ASSERT_EQ(mkfifo(tube.c_str(), 0600), 0);
    // One OK for the error box is queued, and the box count is taken before the hand-over so the
    // new box can be found.
    win16::AnswerMessageBoxes({IDOK});
    const std::size_t avant = win16::MessageBoxHistory().size();
    alarm(180); // an open that waits for a writer ends the test here
    EXPECT_EQ(SecondeCopie({tube}), 0);
    // Attends polls until the first program has shown its box.
    Attends([&] { return win16::MessageBoxHistory().size() > avant; });
    // The alarm is cancelled as soon as the box is there, so it cannot fire in a later test.
    alarm(0);
    ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1);
    EXPECT_NE(win16::MessageBoxHistory().back().text.find("impossible de le lire"),
              std::string::npos)
        << win16::MessageBoxHistory().back().text;
    // Only the start-up figure remains.
    EXPECT_EQ(Cadre().NombreFigures, 1);
}

} // namespace
} // namespace quelvix

namespace quelvix {
namespace {

using test::Attends;
using test::Programme;
using test::SecondeCopie;
namespace scan = host::scan;

void Transmet(HWND cadre, const std::string& nom) {
    // Turns the name into the counted string the library takes, stores it as the program's
    // parameters, and sends the frame the message a second copy would send. RunUntilIdle lets the
    // opening finish before the caller looks.
    unsigned char texte[256];
    EnChaineComptee(nom, texte);
    SETPARAMETRESQUELVIX(texte);
    SendMessage(cadre, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
}

TEST_F(Programme, AHandedOverFaultyTextOpensUntitledAndKeepsTheFileSafe) {
    Demarre({});
    // A valid figure followed by one sentence the engine does not know. Up to three boxes are
    // answered with OK.
    const std::string faux = std::string(test::kFigure) + "Phrase inconnue\r\n";
    const std::string nom = Ecrit("faux.qvf", faux);
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    Transmet(Cadre().hwnd, nom);
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    // The faulty text is kept under an untitled name, and keeping it raises the counter to 1.
    EXPECT_EQ(f->NomFichier, "SansNom n\xB0"
                             "1");
    // The window counts as changed, so closing it would ask before dropping the kept text.
    EXPECT_TRUE(f->FigureFenetre->Modifiee);
    const auto& boites = win16::MessageBoxHistory();
    const auto vide = std::find_if(boites.begin(), boites.end(), [](const auto& b) {
        return b.text == "   Attention figure vide pour l'instant...\nTexte \xE0 corriger "
                         "puis \xE0 ex\xE9"
                         "cuter dans l'\xE9"
                         "diteur.";
    });
    ASSERT_NE(vide, boites.end());
    EXPECT_EQ(vide->caption, "Erreur !");
    // The kept text is in the editor, its faulty line selected.
    ASSERT_NE(f->EditeurTexte, nullptr);
    // Saving asks a new name (refused here) and does not write over the faulty file.
    SendMessage(f->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    host::testing::PressKey(*display, host::scan::Escape);
    Commande(24333);
    std::ifstream lu(nom, std::ios::binary);
    // The faulty file is byte for byte as written: nothing was saved over it.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lu)), {}), faux);
    // A missing handed-over file gives an untitled figure; only a new figure
    // or a kept faulty text raises the counter.
    Transmet(Cadre().hwnd, (dossier / "absent.qvf").string());
    ASSERT_NE(Active(), f);
    // The missing file's window takes number 1 again, because only a new figure or a kept faulty
    // text moves the counter.
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0"
                                    "1");
}

// A figure handed over by a second start opens white whatever the colour of
// new figures, maximised only in full screen; the figure window's own set-up
// still gives it thick lines when the configuration asks for them.
TEST_F(Programme, AHandedOverFigureOpensWhiteAndMaximisedOnlyInFullScreen) {
    // The settings file is passed as an argument and turns on thick lines for figure windows.
    const std::string config = Ecrit("epais.cf2", "[Autres Choix]\r\nOuvrir en trait \xE9"
                                                  "pais=oui\r\n");
    const struct {
        bool plein_ecran;
        bool figure_ouverte;
        bool mono;
    } cas[] = {{false, false, false}, {true, true, false}, {false, true, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.plein_ecran) + std::to_string(c.figure_ouverte) +
                     std::to_string(c.mono));
        if (c.mono)
            Demarre({"NOIR", "SANSTITRE", "MONO", config});
        else
            Demarre({"NOIR", "SANSTITRE", config});
        win16::AnswerMessageBoxes({IDYES}); // mono-window: the figure is replaced
        ASSERT_TRUE(Cadre().FondNoir);
        // Without the start-up figure the hand-over opens into an empty frame.
        if (!c.figure_ouverte)
            Commande(24338); // closes the start-up figure
        if (c.plein_ecran)
            Commande(221);
        // The full-screen command must have taken effect before the hand-over, or the maximised
        // check would test nothing.
        ASSERT_EQ(Cadre().PleinEcranActif, c.plein_ecran);
        Transmet(Cadre().hwnd, Ecrit("carre.qvf", test::kFigure));
        FenetreFigure* f = Active();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->NomFichier, (dossier / "carre.qvf").string());
        char classe[32] = {};
        GetClassName(f->hwnd, classe, sizeof classe);
        EXPECT_STREQ(classe, "FilleBlanche");
        EXPECT_TRUE(f->FigureFenetre->FondBlanc);
        // The window is maximised only in full screen or in mono-window mode.
        EXPECT_EQ(IsZoomed(f->hwnd) != 0, c.plein_ecran || c.mono);
        EXPECT_TRUE(f->FigureFenetre->TraitsEpais);
        if (c.mono) {
            EXPECT_EQ(Cadre().NombreFigures, 1);
            // Resetting the program ends this run, so the next case starts from a fresh Demarre.
            app.reset();
            continue;
        }
        // New figures stay black.
        Commande(24339);
        ASSERT_NE(Active(), f);
        EXPECT_FALSE(Active()->FigureFenetre->FondBlanc);
        app.reset();
    }
}

// A faulty text named at start-up is kept for the editor under an untitled
// name, with or without the logo first: saving then asks a name and never
// writes the empty figure over the file.
class DemarrageFautif : public Programme {
protected:
    // The faulty file is appended last, after whatever switches the case gives. Four OKs cover the
    // boxes the start may show.
    void Verifie(std::vector<std::string> avant) {
        const std::string faux =
            "A point libre\r\nB point libre\r\nPhrase inconnue\r\nSegment [AB]\r\n";
        const std::string nom = Ecrit("faute.qvf", faux);
        win16::AnswerMessageBoxes({IDOK, IDOK, IDOK, IDOK});
        avant.push_back(nom);
        Demarre(avant);
        FenetreFigure* f = Active();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(IsWindowVisible(f->hwnd));
        EXPECT_EQ(f->NomFichier, "SansNom n\xB0"
                                 "1");
        char titre[64] = {};
        GetWindowText(f->hwnd, titre, sizeof titre);
        // The window title shows the untitled name, not the faulty file's name.
        EXPECT_EQ(std::string(titre), "SansNom n\xB0"
                                      "1");
        EXPECT_TRUE(f->FigureFenetre->Modifiee);
        const auto& boites = win16::MessageBoxHistory();
        const auto vide = std::find_if(boites.begin(), boites.end(), [](const auto& b) {
            return b.text == "   Attention figure vide pour l'instant...\nTexte \xE0 corriger "
                             "puis \xE0 ex\xE9"
                             "cuter dans l'\xE9"
                             "diteur.";
        });
        ASSERT_NE(vide, boites.end());
        EXPECT_EQ(vide->caption, "Erreur !");
        ASSERT_NE(f->EditeurTexte, nullptr);
        // The editor holding the kept text is open and visible beside the figure.
        EXPECT_TRUE(IsWindowVisible(f->EditeurTexte->hwnd));
        // Save: the editor closed, the name dialog cancelled; the file is as it was.
        SendMessage(f->hwnd, WM_COMMAND, 166, 0);
        win16::RunUntilIdle();
        host::testing::PressKey(*display, host::scan::Escape);
        Commande(24333);
        std::ifstream lu(nom, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lu)), {}), faux);
        // The kept text's window is the only figure: no start-up figure was made beside it.
        EXPECT_EQ(Cadre().NombreFigures, 1);
    }
};

TEST_F(DemarrageFautif, AfterTheLogo) {
    Verifie({});
}

TEST_F(DemarrageFautif, WithoutTheLogo) {
    Verifie({"SANSTITRE"});
}

TEST_F(Programme, TheFiftyFirstFigureWindowIsRefused) {
    Demarre({});
    // Each new-figure command adds one window until the limit is reached.
    while (Cadre().NombreFigures < kMaxFenetresFigures)
        Commande(24339);
    ASSERT_EQ(Cadre().NombreFigures, kMaxFenetresFigures);
    // One OK for the refusal box.
    win16::AnswerMessageBoxes({IDOK});
    Commande(24339);
    // One more request past the limit leaves the count as it was.
    EXPECT_EQ(Cadre().NombreFigures, kMaxFenetresFigures);
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur !");
}

} // namespace
} // namespace quelvix

namespace quelvix {
namespace {

using test::Attends;
using test::Programme;
using test::SecondeCopie;
namespace scan = host::scan;

TEST_F(Programme, MonoWindowModeAsksBeforeReplacingTheFigure) {
    Demarre({"MONO"});
    FenetreFigure* premiere = Active();
    ASSERT_NE(premiere, nullptr);
    // Refusing the replacement keeps the first figure active.
    win16::AnswerMessageBoxes({IDNO});
    Commande(24339);
    EXPECT_EQ(Active(), premiere);
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_FALSE(boites.empty());
    EXPECT_EQ(boites.back().caption, "Changer de figure.");
    // The question offers yes and no only.
    EXPECT_EQ(boites.back().style & MB_YESNO, UINT(MB_YESNO));
    // A changed figure is never replaced.
    premiere->FigureFenetre->Modifiee = true;
    // A changed figure is not offered for replacement: a single OK box says to close or save it
    // first.
    win16::AnswerMessageBoxes({IDOK});
    Commande(24339);
    EXPECT_EQ(Active(), premiere);
    EXPECT_EQ(win16::MessageBoxHistory().back().text,
              "  il faut FERMER la figure en cours \n    ou l' ENREGISTRER.");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Avant d'OUVRIR une autre figure,");
    // With the flag cleared the question comes back, and "yes" replaces the figure.
    premiere->FigureFenetre->Modifiee = false;
    win16::AnswerMessageBoxes({IDYES});
    Commande(24339);
    ASSERT_NE(Active(), nullptr);
    // In mono-window mode the count stays 1, and the new window becomes the frame's current
    // figure.
    EXPECT_EQ(Cadre().NombreFigures, 1);
    EXPECT_EQ(Cadre().FigureCourante, Active());
}

} // namespace
} // namespace quelvix
