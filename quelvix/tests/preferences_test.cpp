// The configuration file as a class's teacher writes it and the Preferences
// dialog as a user works it: the program started with the file, its menus and
// new figures looked at, and the dialog's boxes, buttons and saves clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "acces_figure.h"
#include "configuration.h"
#include "dans_modal.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "lancement.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/controls.h"
#include "win16/help.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

// One start with a configuration file and what shows.
struct CasLecture {
    // Label used in the generated test name, through the name generator passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* nom;
    std::string contenu;
    // Runs the case's checks against the fixture once the program has started. The class is
    // declared inline because the fixture is defined after this struct.
    std::function<void(class LectureConfiguration&)> verifie;
};

class LectureConfiguration : public Programme, public testing::WithParamInterface<CasLecture> {
public:
    using Programme::Cadre;
    using Programme::Commande;
    // True when MenuContenant, starting from the frame's menu bar, finds a menu holding the
    // resource text of that id.
    bool Present(UINT id) { return MenuContenant(Cadre().Menu, TexteRessource(id)) != nullptr; }
    int Objets() {
        FenetreFigure* f = Active();
        // Returns -1 when there is no active figure window, or one without a figure, so that case
        // is told apart from a figure holding no objects.
        return f && f->FigureFenetre ? f->FigureFenetre->NombreObjets : -1;
    }
    // The program enters the configuration's folder, which goes with the test.
    void TearDown() override {
        std::filesystem::current_path(DossierExecution());
        Programme::TearDown();
    }
    static int ObjetsFigureVide() {
        unsigned char vide[256] = {0};
        // Builds a figure without a window from a zeroed 256-byte buffer and reads its object
        // count. The tests use it as the count a figure holds before any section text. The figure
        // is destroyed before the count is returned.
        KormilaFigure* nue = CREEFIGUREQVSANSFENETRE(vide);
        const int n = nue->NombreObjets;
        DETRUITFIGUREQV(&nue);
        return n;
    }
    // The written configuration path, kept so the faulty-section check can expect it inside the
    // error message.
    std::string chemin;
};

TEST_P(LectureConfiguration, TheProgramStartsAsTheFileSays) {
    SansManques manques;
    // The file is written and three OK answers are queued for any boxes the start raises. The
    // program then starts with the file and SANSTITRE before the case's checks run.
    chemin = Ecrit("classe.cf2", GetParam().contenu);
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    Demarre({chemin, "SANSTITRE"});
    GetParam().verifie(*this);
}

// A menu section that turns on the new-figure option, so that the menu command 24339 exists in the
// section cases that send it.
const std::string kProfilCourt = "[Menu Fichier]\r\nNouvelle figure=oui\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureConfiguration,
    testing::Values(
        // Any value that holds "oui" in capitals once upper-cased sets its option.
        CasLecture{"ValueHoldingOui",
                   "[Menu Fichier]\r\nImprimer=nouille\r\nNouvelle figure=Oui\r\n",
                   [](LectureConfiguration& t) {
                       // "nouille" upper-cased is NOUILLE, which holds OUI, so item 210 shows.
                       // "Oui" shows 24339, and the absent Charger key leaves 24332 out.
                       EXPECT_TRUE(t.Present(210));
                       EXPECT_TRUE(t.Present(24339));
                       EXPECT_FALSE(t.Present(24332));
                   }},
        // A missing key or section reads "rien": the option is off, help stays.
        CasLecture{"MissingKeyAndSection", "[Menu Fichier]\r\nCharger une figure=oui\r\n",
                   [](LectureConfiguration& t) {
                       // Here Imprimer has no key, so 210 is off, while Charger's "oui" shows
                       // 24332. The help menu is still there.
                       EXPECT_FALSE(t.Present(210));
                       EXPECT_TRUE(t.Present(24332));
                       EXPECT_NE(PositionArticle(t.Cadre().Menu, "A&ide"), -1);
                   }},
        // Only 78 characters of a value are read: an "oui" beyond them is not seen.
        CasLecture{"OuiBeyondTheValueRead",
                   "[Menu Fichier]\r\nImprimer=" + std::string(78, 'x') + "oui\r\n" +
                       "Fermer la figure=" + std::string(75, 'x') + "oui\r\n",
                   [](LectureConfiguration& t) {
                       // Only 78 characters are read. Imprimer's "oui" starts at the 79th and is
                       // lost, so 210 is off. Fermer's starts at the 76th and ends at the 78th, so
                       // 209 shows.
                       EXPECT_FALSE(t.Present(210));
                       EXPECT_TRUE(t.Present(209));
                   }},
        // The section alone: every menu option off, the file menu only quits,
        // and the untitled figure holds the section's objects.
        CasLecture{"OnlyTheNewFigureSection", "[Nouvelle figure]\r\n" + std::string(kFigure),
                   [](LectureConfiguration& t) {
                       // The section alone sets 121. Counting items whose id is not 0 leaves out
                       // separators: the file menu keeps one item, the one with resource 24340's
                       // text. The untitled figure holds three objects more than an empty one.
                       EXPECT_TRUE(Option(t.Cadre().options, 121));
                       HMENU bar = t.Cadre().Menu;
                       HMENU fichier = GetSubMenu(bar, PositionArticle(bar, "&Fichier"));
                       ASSERT_NE(fichier, nullptr);
                       int articles = 0;
                       for (int k = 0; k < GetMenuItemCount(fichier); ++k)
                           articles += GetMenuItemID(fichier, k) != 0;
                       EXPECT_EQ(articles, 1);
                       EXPECT_NE(PositionArticle(fichier, TexteRessource(24340)), -1);
                       EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide() + 3);
                   }},
        // A faulty section: the engine names the line, the program drops the section
        // for the session with its message, and new figures start empty.
        CasLecture{"FaultySection",
                   kProfilCourt + "\r\n[Nouvelle figure]\r\nA point libre\r\nZ n'importe quoi\r\n",
                   [](LectureConfiguration& t) {
                       // The faulty section still sets 121 but leaves no figure text. The ERREUR
                       // box gives the path and has no type or icon bits. The start-up figure and
                       // one made by 24339 both hold only the empty figure's objects.
                       EXPECT_TRUE(Option(t.Cadre().options, 121));
                       EXPECT_FALSE(TexteNouvelleFigure());
                       bool vu = false;
                       for (const auto& b : win16::MessageBoxHistory())
                           if (b.caption == "ERREUR") {
                               vu = true;
                               EXPECT_EQ(b.text, "La section [Figure nouvelle] du fichier " +
                                                     t.chemin +
                                                     "\r\ncontient une erreur.\r\nCette section "
                                                     "ne sera donc pas utilis\xE9"
                                                     "e pour cette s\xE9"
                                                     "ance.");
                               EXPECT_EQ(b.style & (MB_ICONMASK | MB_TYPEMASK), 0u);
                           }
                       EXPECT_TRUE(vu);
                       EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide());
                       t.Commande(24339);
                       EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide());
                   }},
        // The section is not used up: every new untitled figure runs it.
        CasLecture{"EveryNewFigureRunsTheSection",
                   kProfilCourt + "\r\n[Nouvelle figure]\r\n" + std::string(kFigure),
                   [](LectureConfiguration& t) {
                       for (int n = 0; n < 2; ++n) {
                           // Two new figures in a row each get the section's three objects, so
                           // reading the text does not use it up.
                           t.Commande(24339);
                           EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide() + 3) << n;
                       }
                   }},
        // A marker line ended by a bare LF (a file edited on another system) keeps
        // the first character of the figure text.
        CasLecture{"MarkerEndedByLineFeed",
                   kProfilCourt + "\n[Nouvelle figure]\n" + std::string(kFigure),
                   [](LectureConfiguration& t) {
                       // With LF-only line ends, the stored text equals kFigure byte for byte, so
                       // no character after the marker is lost.
                       ASSERT_TRUE(TexteNouvelleFigure());
                       EXPECT_EQ(*TexteNouvelleFigure(), kFigure);
                       EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide() + 3);
                   }}),
    [](const testing::TestParamInfo<CasLecture>& i) { return std::string(i.param.nom); });

// The dialog and its saves, played inside its own loop.
class DialoguePreferencesCas : public Programme {
protected:
    // Enters the test folder, so the files written and the relative names typed in the file dialog
    // land there.
    void SetUp() override {
        Programme::SetUp();
        std::filesystem::current_path(dossier);
    }
    void TearDown() override {
        std::filesystem::current_path(DossierExecution());
        Programme::TearDown();
    }
    // The window's caption, cut to 127 characters.
    static std::string Titre(HWND h) {
        char t[128] = {};
        GetWindowText(h, t, sizeof t);
        return t;
    }
    // The visible top-level window captioned so, or null.
    static HWND Fenetre(const std::string& titre) {
        // Walks the desktop's top-level windows in z-order and returns the first visible one whose
        // caption matches exactly.
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h) && Titre(h) == titre)
                return h;
        return nullptr;
    }
    HWND Dialogue() { return Fenetre(kPreferences); }
    // The dialog is looked up again on each call, so these helpers act on whichever Preferences
    // window is up at that moment.
    bool Coche(int id) { return IsDlgButtonChecked(Dialogue(), id) != 0; }
    // A click in the middle of a control of a window (the Preferences by default).
    void Clique(int id, HWND fenetre = nullptr) {
        RECT r{};
        GetWindowRect(GetDlgItem(fenetre ? fenetre : Dialogue(), id), &r);
        // The display waits 600 ms before each click, so two clicks in a row are spaced apart.
        display->wait(600);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Appuie(std::uint16_t touche) { host::testing::PressKey(*display, touche); }
    // A step that plays an action on the window captioned so, once it is up and
    // active.
    DansModal::Etape Quand(std::string titre, std::function<void(HWND)> action) {
        // Returns false and plays nothing while no such window is shown or another window is
        // active. Title and action are captured by value, so the step can run after this call
        // returns.
        return [titre, action] {
            HWND h = Fenetre(titre);
            if (!h || GetActiveWindow() != h)
                return false;
            action(h);
            return true;
        };
    }
    // A step that plays its action at once and always reports it done.
    static DansModal::Etape Fait(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    // The caption in code page 1252. The literal is split after each \xE9 because "\xE9f" would
    // read as a single hex escape.
    const std::string kPreferences = "Pr\xE9"
                                     "f\xE9"
                                     "rences";
};

TEST_F(DialoguePreferencesCas, TheDialogTogglesItsBoxesAndSavesWhereAndWhatItIsTold) {
    SansManques manques;
    // The file holds a key the program does not write (Autre), Imprimer on, two old sections with
    // one key each, and a figure section after an empty line.
    const std::string chemin =
        Ecrit("classe.cf2", "[Menu Fichier]\r\nAutre=1\r\nImprimer=oui\r\n[Fichier]\r\nx=1\r\n"
                            "[Fen\xEAtre]\r\ny=2\r\n\r\n[Nouvelle figure]\r\n" +
                                std::string(kFigure));
    Demarre({chemin, "SANSTITRE"});
    const std::string nom_dialogue_fichier = "Enregistrer sous";

    // The boxes as the file set them; plain check boxes, no Ok button; a click
    // toggles a box and its option; help on the dialog's own topic.
    const int kCases[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                          111, 112, 113, 114, 115, 116, 117, 118, 119, 121};
    // The two queued answers serve the replace question twice: No for the first save attempt, Yes
    // for the second.
    win16::AnswerMessageBoxes({IDNO, IDYES});
    // Commande(212) opens the Preferences in its own loop, and the steps are played in order
    // inside it.
    DansModal::Joue(
        *display, [&] { Commande(212); },
        {Quand(kPreferences,
               [&](HWND) {
                   // 121 is checked from the figure section, 106 from Imprimer=oui, and 101 is
                   // not. The low four style bits show plain check boxes and a default push button
                   // for 122, and there is no Ok control.
                   EXPECT_TRUE(Coche(121));
                   EXPECT_TRUE(Coche(106));
                   EXPECT_FALSE(Coche(101));
                   EXPECT_EQ(GetDlgItem(Dialogue(), IDOK), nullptr);
                   for (int k : kCases)
                       EXPECT_EQ(GetWindowLong(GetDlgItem(Dialogue(), k), GWL_STYLE) & 0x0F,
                                 BS_CHECKBOX)
                           << k;
                   EXPECT_EQ(GetWindowLong(GetDlgItem(Dialogue(), 122), GWL_STYLE) & 0x0F,
                             BS_DEFPUSHBUTTON);
                   // Clicking 106 clears the box and the option together; the next click sets both
                   // again.
                   Clique(106);
               }),
         Fait([&] {
             EXPECT_FALSE(Coche(106));
             EXPECT_FALSE(Option(Cadre().OptionsPreferences, 106));
             Clique(106);
         }),
         Fait([&] {
             EXPECT_TRUE(Coche(106));
             EXPECT_TRUE(Option(Cadre().OptionsPreferences, 106));
             // Help (124) shows topic 212.
             Clique(124);
         }),
         Fait([&] {
             EXPECT_EQ(win16::HelpTopicShown(), 212u);
             // 121 is turned off, so the save writes no figure section.
             Clique(121);
         }),
         // Saved over the file it was started with: the name offered is that file,
         // whose replacement is asked for; No brings the file dialog back.
         Fait([&] {
             EXPECT_FALSE(Option(Cadre().OptionsPreferences, 121));
             // Enregistrer sous (122) opens the file dialog.
             Clique(122);
         }),
         Quand(nom_dialogue_fichier,
               [&](HWND h) {
                   char nom[256] = {};
                   GetDlgItemText(h, 100, nom, sizeof nom);
                   // The name offered is the configuration file itself. Enter raises the replace
                   // question, answered No, which brings the file dialog back for a second Enter,
                   // answered Yes.
                   EXPECT_EQ(std::string(nom), "classe.cf2");
                   Appuie(scan::Enter);
               }),
         Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Enter); })});
    // The question is the second box from the end. Its text is resource 6135 filled with the path
    // and its caption is the path. It is Yes/No with an exclamation icon and No as the default.
    ASSERT_GE(win16::MessageBoxHistory().size(), 2u);
    const auto& question = win16::MessageBoxHistory()[win16::MessageBoxHistory().size() - 2];
    EXPECT_EQ(question.text, TexteRessourceParam(6135, chemin));
    EXPECT_EQ(question.caption, chemin);
    EXPECT_EQ(question.style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              UINT(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    EXPECT_EQ(question.answer, IDNO);
    EXPECT_EQ(win16::MessageBoxHistory().back().answer, IDYES);

    // The profile keys rewritten in their sections with the file's own key texts;
    // a key the program does not write stays; the old sections "Fichier" and
    // "Fenêtre" go; option 121 off cuts the stored figure.
    const std::string ecrit = Lit(chemin);
    // With 121 off there is no figure section. Autre=1 survives while [Fichier] and [Fenêtre] are
    // gone.
    EXPECT_EQ(ecrit.find("[Nouvelle figure]"), std::string::npos) << ecrit;
    EXPECT_NE(ecrit.find("Autre=1\r\n"), std::string::npos);
    EXPECT_EQ(ecrit.find("[Fichier]"), std::string::npos);
    EXPECT_EQ(ecrit.find("[Fen\xEAtre]"), std::string::npos);
    // Lines the save must hold; the accented ones are split the same way as kPreferences.
    for (const char* ligne : {"Pr\xE9"
                              "f\xE9"
                              "rences=non\r\n",
                              "[Menu Fen\xEAtre]\r\n",
                              "Plein \xE9"
                              "cran=non\r\n",
                              "Mono-Fen\xEAtre=non\r\n", "Ouvrir sans Barre d'outils=non\r\n",
                              "Cr\xE9"
                              "er les objets non valides=non\r\n",
                              "Imprimer=oui\r\n", "Nouvelle figure=non\r\n"})
        EXPECT_NE(ecrit.find(ligne), std::string::npos) << ligne;
    // The three sections come in this order: Menu Fichier, Menu Fenêtre, Autres Choix.
    EXPECT_LT(ecrit.find("[Menu Fichier]"), ecrit.find("[Menu Fen\xEAtre]"));
    EXPECT_LT(ecrit.find("[Menu Fen\xEAtre]"), ecrit.find("[Autres Choix]"));
    // Reading the file back gives exactly the option set the dialog holds.
    EXPECT_EQ(LitConfiguration(chemin), Cadre().OptionsPreferences);

    // A read-only file is refused and the file dialog comes back; its Cancel
    // leaves the Preferences up, whose Cancel then ends them.
    ASSERT_EQ(chmod(chemin.c_str(), 0444), 0);
    const std::size_t avant = win16::MessageBoxHistory().size();
    // The steps: save clicked, Enter on the offered name, Enter on the refusal box captioned with
    // resource 6144, Escape on the file dialog that comes back, then Escape on the Preferences.
    DansModal::Joue(*display, [&] { Commande(212); },
                    {Quand(kPreferences, [&](HWND) { Clique(122); }),
                     Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Enter); }),
                     Quand(TexteRessource(6144), [&](HWND) { Appuie(scan::Enter); }),
                     Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Escape); }),
                     Quand(kPreferences, [&](HWND) { Appuie(scan::Escape); })});
    // Only the refusal box is added, with resource 6136 filled with the path. The file keeps the
    // content of the previous save.
    ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1);
    const auto& protege = win16::MessageBoxHistory().back();
    EXPECT_EQ(protege.text, TexteRessourceParam(6136, chemin));
    EXPECT_EQ(protege.caption, TexteRessource(6144));
    EXPECT_EQ(protege.style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Lit(chemin), ecrit);
    // Writable again, so later writes and the clean-up can change the file.
    chmod(chemin.c_str(), 0644);

    // No figure open and option 121 asked for: the keys are saved, the warning
    // shown, and no section written.
    Commande(209);
    ASSERT_EQ(Cadre().NombreFigures, 0);
    const std::string neuf = (dossier / "neuf.cf2").string();
    // Box 121 is turned back on and the settings are saved under neuf.cf2. An ATTENTION box,
    // answered with Enter, warns that exactly one figure must be open to store it.
    DansModal::Joue(*display, [&] { Commande(212); },
                    {Quand(kPreferences, [&](HWND) { Clique(121); }), Fait([&] { Clique(122); }),
                     Quand(nom_dialogue_fichier,
                           [&](HWND h) {
                               SetDlgItemText(h, 100, "neuf.cf2");
                               Appuie(scan::Enter);
                           }),
                     Quand("ATTENTION", [&](HWND) { Appuie(scan::Enter); })});
    EXPECT_EQ(win16::MessageBoxHistory().back().text,
              "Une seule figure doit \xEAtre ouverte pour pouvoir la m\xE9moriser");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "ATTENTION");
    // The keys are written all the same, without a figure section, and the program now points at
    // the new file.
    const std::string sans_figure = Lit(neuf);
    EXPECT_NE(sans_figure.find("[Autres Choix]"), std::string::npos);
    EXPECT_EQ(sans_figure.find("[Nouvelle figure]"), std::string::npos);
    EXPECT_EQ(Cadre().CheminConfiguration, neuf);
}

// The file read, written and edited through the dialog, row by row.
TEST_F(DialoguePreferencesCas, TheFileAndTheDialogDoWhatEachRowSays) {
    // Each row pairs a description, which SCOPED_TRACE shows on failures, with the code that plays
    // it.
    struct Ligne {
        const char* cas;
        std::function<void()> joue;
    };
    // Builds an option set with exactly the listed bits set.
    auto jeu = [](std::initializer_list<int> ks) {
        JeuOptions o;
        for (int k : ks)
            o.set(std::size_t(k));
        return o;
    };
    // Destroys the running program and drains pending work, so the next row's Demarre starts from
    // nothing.
    auto fin = [this] {
        app.reset();
        win16::RunUntilIdle();
    };
    // The marker exactly as the program writes and reads it, CRLF included.
    const std::string kMarque = "[Nouvelle figure]\r\n";
    const std::vector<Ligne> lignes = {
        {"a named file that does not exist leaves the default options",
         [&] {
             // Beyond the defaults only 115 is expected. The rel.cf2 row, also started with
             // SANSTITRE, expects 115 beside the 106 its file sets.
             Demarre({(dossier / "absent.cf2").string(), "SANSTITRE"});
             JeuOptions attendu = OptionsParDefaut();
             attendu.set(115);
             EXPECT_EQ(Cadre().options, attendu);
             fin();
         }},
        {"a value sets its option when it holds OUI once upper-cased, in its own section, "
         "whatever the case of the names; no key sets 121",
         [&] {
             // Worked through: ouistiti, "Non, oui", "  oui  " and "toujours OUI" all hold OUI
             // once upper-cased (101 to 104). rien, "o u i" and yes do not (105 to 107 off).
             // Préférences sets 108, and the lower-case [menu fenêtre] still sets 109 and 110.
             // Imprimer under Autres Choix does not set 106, and the "Nouvelle figure = figure
             // actuelle" key does not set 121.
             const std::string c =
                 Ecrit("valeurs.cf2",
                       "[Menu Fichier]\r\nNouvelle figure=ouistiti\r\nCharger une figure=Non, "
                       "oui\r\nFermer la figure=  oui  \r\nEnregistrer la figure=toujours OUI\r\n"
                       "Enregistrer la figure sous=rien\r\nImprimer=o u i\r\n"
                       "Configurer l'imprimante=yes\r\nPr\xE9"
                       "f\xE9"
                       "rences=oui\r\n[menu fen\xEAtre]\r\nbarre D'OUTILS=OUI\r\nplein \xE9"
                       "cran=oui\r\n[Autres Choix]\r\nImprimer=oui\r\n"
                       "Nouvelle figure = figure actuelle=oui\r\nSupprimer l'aide=non\r\n");
             EXPECT_EQ(LitConfiguration(c), jeu({101, 102, 103, 104, 108, 109, 110}));
         }},
        {"only the first marker, spelt exactly, opens the section",
         [&] {
             // Two markers make the section faulty: 121 is set, no text is kept and a box is
             // shown. A lower-case marker is not a marker at all, and such a file reads as the
             // empty set.
             win16::AnswerMessageBoxes({IDOK, IDOK});
             const std::size_t avant = win16::MessageBoxHistory().size();
             const JeuOptions deux = LitConfiguration(
                 Ecrit("deux.cf2", kMarque + "A point libre\r\n" + kMarque + "B point libre\r\n"));
             EXPECT_TRUE(Option(deux, 121));
             EXPECT_FALSE(TexteNouvelleFigure());
             EXPECT_GT(win16::MessageBoxHistory().size(), avant);
             const JeuOptions minuscule =
                 LitConfiguration(Ecrit("min.cf2", "[nouvelle figure]\r\nA point libre\r\n"));
             EXPECT_EQ(minuscule, JeuOptions());
             EXPECT_FALSE(TexteNouvelleFigure());
         }},
        {"a marker that ends the file, with or without its line break: an empty text, no "
         "message",
         [&] {
             // Whether the marker ends with a CRLF or the file ends right after it, 121 is set,
             // the stored text is empty and no box appears.
             const std::size_t avant = win16::MessageBoxHistory().size();
             for (const std::string& fichier : {"[Menu Fichier]\r\nImprimer=oui\r\n\r\n" + kMarque,
                                                std::string("[Nouvelle figure]")}) {
                 const JeuOptions o = LitConfiguration(Ecrit("fin.cf2", fichier));
                 EXPECT_TRUE(Option(o, 121));
                 ASSERT_TRUE(TexteNouvelleFigure());
                 EXPECT_EQ(*TexteNouvelleFigure(), "");
             }
             EXPECT_EQ(win16::MessageBoxHistory().size(), avant);
         }},
        {"a new file holds the three sections in order, their keys in option order, oui or "
         "non in code page 1252, and nothing else",
         [&] {
             // The defaults written out: every menu key oui, the three window keys oui, the Autres
             // Choix keys non except the last. An empty line separates the sections and none
             // follows the last. "barre d'outils" is written in lower case, although reading
             // ignores case.
             const std::string c = (dossier / "neuf.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, OptionsParDefaut(), 1, std::nullopt));
             const std::string ecrit = Lit(c);
             std::string attendu = "[Menu Fichier]\r\n";
             const char* cles[] = {"Nouvelle figure",
                                   "Charger une figure",
                                   "Fermer la figure",
                                   "Enregistrer la figure",
                                   "Enregistrer la figure sous",
                                   "Imprimer",
                                   "Configurer l'imprimante",
                                   "Pr\xE9"
                                   "f\xE9"
                                   "rences"};
             for (const char* k : cles)
                 attendu += std::string(k) + "=oui\r\n";
             attendu += "\r\n[Menu Fen\xEAtre]\r\nbarre d'outils=oui\r\nPlein \xE9"
                        "cran=oui\r\nFond noir=oui\r\n\r\n[Autres Choix]\r\n";
             for (const char* k :
                  {"Supprimer l'aide",
                   "Ouvrir en trait \xE9"
                   "pais",
                   "Ouvrir sur fond noir", "Ouvrir sans Logo", "Ouvrir sans Barre d'outils",
                   "Mono-Fen\xEAtre", "Sans message de sauvegarde"})
                 attendu += std::string(k) + "=non\r\n";
             attendu += "Cr\xE9"
                        "er les objets non valides=oui\r\n";
             EXPECT_EQ(ecrit, attendu);
         }},
        {"a save drops other keys of Autres Choix but keeps a section of the teacher's own",
         [&] {
             // A section of the teacher's own, [Classe], is kept as is. In Autres Choix the
             // unknown Remarque is dropped and Mono-Fenêtre is rewritten from the options passed,
             // here non.
             const std::string c =
                 Ecrit("autres.cf2", "[Classe]\r\nNiveau=4e\r\n\r\n[Autres Choix]\r\n"
                                     "Remarque=x\r\nMono-Fen\xEAtre=oui\r\n");
             ASSERT_TRUE(EcritConfiguration(c, OptionsParDefaut(), 1, std::nullopt));
             const std::string ecrit = Lit(c);
             EXPECT_NE(ecrit.find("[Classe]\r\nNiveau=4e\r\n"), std::string::npos) << ecrit;
             EXPECT_EQ(ecrit.find("Remarque"), std::string::npos) << ecrit;
             EXPECT_NE(ecrit.find("Mono-Fen\xEAtre=non\r\n"), std::string::npos) << ecrit;
         }},
        {"a hand-made file that starts with the marker: one section after the keys, the old "
         "one replaced, or kept when it cannot be",
         [&] {
             // The file opens with the marker before any key. With 2 as the third argument the old
             // section A is kept after the keys. With 1 it is replaced by B, written without a
             // final line break. Each time only one marker is left, and the file reads back as the
             // set saved. One OK answer is queued for a box the first save may show.
             const std::string c = Ecrit("main.cf2", kMarque + "A point libre\r\n");
             JeuOptions o = OptionsParDefaut();
             o.set(121);
             win16::AnswerMessageBoxes({IDOK});
             ASSERT_TRUE(EcritConfiguration(c, o, 2, std::string("B point libre")));
             std::string ecrit = Lit(c);
             EXPECT_EQ(CompteOccurrences("[Nouvelle figure]", ecrit), 1) << ecrit;
             EXPECT_TRUE(ecrit.ends_with("=oui\r\n" + kMarque + "A point libre\r\n")) << ecrit;
             ASSERT_TRUE(EcritConfiguration(c, o, 1, std::string("B point libre")));
             ecrit = Lit(c);
             EXPECT_EQ(CompteOccurrences("[Nouvelle figure]", ecrit), 1) << ecrit;
             EXPECT_TRUE(ecrit.ends_with("=oui\r\n" + kMarque + "B point libre")) << ecrit;
             EXPECT_EQ(LitConfiguration(c), o);
         }},
        {"switches join the options the dialog shows and saves",
         [&] {
             // The file turns 117 and 114 off, yet after a start with these switches the dialog's
             // set holds 114, 115, 117 and 118. Saving that set reads back the same.
             const std::string c = Ecrit("switch.cf2", "[Autres Choix]\r\nMono-Fen\xEAtre=non\r\n"
                                                       "Ouvrir sur fond noir=non\r\n");
             Demarre({c, "MONO", "NOIR", "NMS", "SANSTITRE", "E"});
             EXPECT_EQ(Cadre().OptionsPreferences, jeu({114, 115, 117, 118}));
             ASSERT_TRUE(EcritConfiguration(c, Cadre().OptionsPreferences, 1, std::nullopt));
             EXPECT_EQ(LitConfiguration(c), jeu({114, 115, 117, 118}));
             fin();
         }},
        {"the dialog checks exactly the options in force, names each box as it should, has "
         "no box 120; Cancel, Escape or Space each do their part",
         [&] {
             // The file sets 101 and 104 in its menu section, 117 in Autres Choix, and 121 through
             // the marker, which gives the set lu.
             const std::string c =
                 Ecrit("quatre.cf2", "[Menu Fichier]\r\nNouvelle figure=oui\r\nEnregistrer la "
                                     "figure=oui\r\n[Autres Choix]\r\nMono-Fen\xEAtre=oui\r\n\r\n" +
                                         kMarque + std::string(kFigure));
             Demarre({c});
             const JeuOptions lu = jeu({101, 104, 117, 121});
             ASSERT_EQ(Cadre().OptionsPreferences, lu);
             const std::vector<std::pair<int, const char*>> textes = {
                 {101, "Nouvelle figure"},
                 {102, "Charger une figure"},
                 {103, "Fermer la figure"},
                 {104, "Enregistrer la figure"},
                 {105, "Enregistrer la figure sous"},
                 {106, "Imprimer"},
                 {107, "Configurer l'imprimante"},
                 {108, "Pr\xE9"
                       "f\xE9"
                       "rences"},
                 {109, "Barre d'outils"},
                 {110, "Plein Ecran"},
                 {111, "Fond Noir"},
                 {112, "Supprimer l'aide"},
                 {113, "Ouvrir en trait \xE9"
                       "pais"},
                 {114, "Ouvrir sur fond noir"},
                 {115, "Ouvrir sans Logo"},
                 {116, "Ouvrir sans barre d'outils"},
                 {117, "Mono-fen\xEAtre"},
                 {118, "Sans message de sauvegarde"},
                 {119, "Cr\xE9"
                       "er les objets non valides"},
                 {121, "Nouvelle figure = figure actuelle"},
                 {122, "Enregistrer sous"},
                 {2, "Annuler"},
                 {124, "Aide"}};
             DansModal::Joue(*display, [&] { Commande(212); },
                             {Quand(kPreferences,
                                    [&](HWND d) {
                                        // Every box but the missing 120 is checked exactly when
                                        // its option is in lu.
                                        for (int k = 101; k <= 121; ++k) {
                                            if (k != 120) {
                                                EXPECT_EQ(Coche(k), Option(lu, k)) << k;
                                            }
                                        }
                                        EXPECT_EQ(GetDlgItem(d, 120), nullptr);
                                        Photographie(*display, "preferences");
                                        for (const auto& [id, texte] : textes) {
                                            char t[64] = {};
                                            GetDlgItemText(d, id, t, sizeof t);
                                            EXPECT_EQ(std::string(t), texte) << id;
                                        }
                                        // Clearing 101 and setting 112 give {104, 112, 117, 121}
                                        // while the dialog is up; Cancel (2) then restores lu.
                                        Clique(101);
                                    }),
                              Fait([&] { Clique(112); }), Fait([&] {
                                  EXPECT_EQ(Cadre().OptionsPreferences, jeu({104, 112, 117, 121}));
                                  Clique(2);
                              })});
             EXPECT_EQ(Cadre().OptionsPreferences, lu);
             // A box toggled from the keyboard turns once per press; Escape cancels too.
             DansModal::Joue(*display, [&] { Commande(212); },
                             {Quand(kPreferences,
                                    [&](HWND d) {
                                        // Space on the focused box 110 toggles it once. A click on
                                        // 106 follows, and Escape then restores lu as Cancel did.
                                        SetFocus(GetDlgItem(d, 110));
                                        Appuie(scan::Space);
                                    }),
                              Fait([&] {
                                  EXPECT_TRUE(Coche(110));
                                  EXPECT_TRUE(Option(Cadre().OptionsPreferences, 110));
                                  Clique(106);
                              }),
                              Fait([&] { Appuie(scan::Escape); })});
             EXPECT_EQ(Cadre().OptionsPreferences, lu);
             fin();
         }},
        {"the one figure open (the start-up one) is saved as the section, after an empty "
         "line, and the next start with that file runs it; a long path is read whole",
         [&] {
             // Directory names of 100 and 60 characters make the path long enough to check that it
             // is read whole.
             const std::filesystem::path long_ =
                 dossier / std::string(100, 'd') / std::string(60, 'e');
             std::filesystem::create_directories(long_);
             const std::string c = (long_ / "section.cf2").string();
             // Written in binary, so the CRLF line ends reach the file unchanged.
             std::ofstream(c, std::ios::binary)
                 << "[Menu Fichier]\r\nImprimer=oui\r\n\r\n" + kMarque + std::string(kFigure);
             Demarre({c});
             EXPECT_EQ(Cadre().CheminConfiguration, c);
             // Imprimer gives 106 and the marker gives 121; the one figure open is the start-up
             // one.
             EXPECT_EQ(Cadre().options, jeu({106, 121}));
             ASSERT_EQ(Cadre().NombreFigures, 1);
             DansModal::Joue(*display, [&] { Commande(212); },
                             // Enter on a box is the default button's.
                             {Quand(kPreferences, [&](HWND) { Clique(106); }), Fait([&] {
                                  SetFocus(GetDlgItem(Dialogue(), 106));
                                  Appuie(scan::Enter);
                              }),
                              Quand("Enregistrer sous", [&](HWND h) {
                                  SetDlgItemText(h, 100, "w17.cf2");
                                  Appuie(scan::Enter);
                              })});
             // The file dialog starts in the configuration's folder.
             const std::string ecrit = Lit(long_ / "w17.cf2");
             // The section follows an empty line and holds the figure's text, including M's
             // construction line; no NUL byte is written.
             const std::size_t marque = ecrit.find("\r\n\r\n" + kMarque);
             ASSERT_NE(marque, std::string::npos) << ecrit;
             EXPECT_NE(ecrit.find("M milieu du segment [AP]", marque), std::string::npos) << ecrit;
             EXPECT_EQ(ecrit.find('\0'), std::string::npos);
             // The running program keeps its menus until the next start.
             EXPECT_TRUE(Option(Cadre().options, 106));
             EXPECT_NE(MenuContenant(Cadre().Menu, TexteRessource(210)), nullptr);
             fin();
             Demarre({(long_ / "w17.cf2").string()});
             // After a restart with the new file only 121 is on, item 210 is gone, and the section
             // is run, giving a figure with M.
             EXPECT_EQ(Cadre().options, jeu({121}));
             EXPECT_EQ(MenuContenant(Cadre().Menu, TexteRessource(210)), nullptr);
             ASSERT_NE(Active(), nullptr);
             EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "M"), 0);
             fin();
         }},
        {"a save that cannot be written says so and leaves the Preferences up, no file made",
         [&] {
             // An earlier start entered its configuration's folder.
             std::filesystem::current_path(dossier);
             // The program starts with no configuration file.
             Demarre({"SANSTITRE"});
             // A folder where the new file's copy would be written.
             std::filesystem::create_directories(dossier /
                                                 ("e12.cf2.cf" + std::to_string(getpid())));
             // The steps: save, the name e12.cf2, Enter on the box captioned with resource 6144,
             // then Escape on the Preferences, still up.
             DansModal::Joue(*display, [&] { Commande(212); },
                             {Quand(kPreferences, [&](HWND) { Clique(122); }),
                              Quand("Enregistrer sous",
                                    [&](HWND h) {
                                        SetDlgItemText(h, 100, "e12.cf2");
                                        Appuie(scan::Enter);
                                    }),
                              Quand(TexteRessource(6144), [&](HWND) { Appuie(scan::Enter); }),
                              Quand(kPreferences, [&](HWND) { Appuie(scan::Escape); })});
             ASSERT_FALSE(win16::MessageBoxHistory().empty());
             // The box text is resource 6137, and e12.cf2 is not created.
             EXPECT_EQ(win16::MessageBoxHistory().back().text, TexteRessource(6137));
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, TexteRessource(6144));
             EXPECT_FALSE(std::filesystem::exists(dossier / "e12.cf2"));
             fin();
         }},
        {"no file is read without one named, even one in the current or settings folder; a "
         "bare name is the file in the current folder",
         [&] {
             // A settings folder under XDG_CONFIG_HOME, holding files that would turn on Fermer
             // (103) if read.
             const std::string reglages = std::string(getenv("XDG_CONFIG_HOME")) + "/quelvix";
             std::filesystem::create_directories(reglages);
             for (const char* nom : {"quelvix.cf2", "rel.cf2"})
                 std::ofstream(reglages + "/" + std::string(nom))
                     << "[Menu Fichier]\r\nFermer la figure=oui\r\n";
             // Files of the same names in the test folder, one with Imprimer off and one with it
             // on.
             Ecrit("quelvix.cf2", "[Menu Fichier]\r\nImprimer=non\r\n");
             Ecrit("rel.cf2", "[Menu Fichier]\r\nImprimer=oui\r\n");
             std::filesystem::current_path(dossier);
             // With no argument no file is read: the options are the defaults and the
             // configuration path is empty.
             Demarre({});
             EXPECT_EQ(Cadre().options, OptionsParDefaut());
             EXPECT_TRUE(Cadre().CheminConfiguration.empty());
             fin();
             std::filesystem::current_path(dossier);
             // A bare rel.cf2 is the test folder's file, made absolute. So Imprimer (106) is on
             // and the settings copy's Fermer is not.
             Demarre({"rel.cf2", "SANSTITRE"});
             EXPECT_EQ(Cadre().CheminConfiguration, (dossier / "rel.cf2").string());
             EXPECT_EQ(Cadre().options, jeu({106, 115}));
             fin();
             // The settings folder is removed, so later rows and tests find none.
             std::filesystem::remove_all(reglages);
         }},
        {"without a configuration the file dialog offers *.cf2 with its own help; its Cancel "
         "keeps the path empty, and the dialog's Cancel then undoes the toggles",
         [&] {
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             const JeuOptions avant = Cadre().OptionsPreferences;
             // The steps clear 101, set 117, then save. With no configuration the name field
             // offers *.cf2, and button 9 of the file dialog shows help topic 213.
             DansModal::Joue(*display, [&] { Commande(212); },
                             {Quand(kPreferences, [&](HWND) { Clique(101); }),
                              Fait([&] { Clique(117); }), Fait([&] { Clique(122); }),
                              Quand("Enregistrer sous",
                                    [&](HWND h) {
                                        char nom[64] = {};
                                        GetDlgItemText(h, 100, nom, sizeof nom);
                                        EXPECT_EQ(std::string(nom), "*.cf2");
                                        Clique(9, h);
                                    }),
                              // The help viewer took the activation: back to the file dialog.
                              Fait([&] {
                                  EXPECT_EQ(win16::HelpTopicShown(), 213u);
                                  SetActiveWindow(Fenetre("Enregistrer sous"));
                              }),
                              Quand("Enregistrer sous", [&](HWND) { Appuie(scan::Escape); }),
                              Quand(kPreferences, [&](HWND) {
                                  // After the file dialog's Escape the Preferences still show both
                                  // toggles. Their Escape then undoes them, and the path stays
                                  // empty.
                                  EXPECT_FALSE(Coche(101));
                                  EXPECT_TRUE(Coche(117));
                                  Appuie(scan::Escape);
                              })});
             EXPECT_TRUE(Cadre().CheminConfiguration.empty());
             EXPECT_EQ(Cadre().OptionsPreferences, avant);
             fin();
         }},
        {"a save keeps the case of the name chosen, and the dialog then shows the set saved",
         [&] {
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             // 103 is cleared, then the settings are saved under Classe.CF2. The path keeps that
             // case, and the file reads back with 103 off.
             DansModal::Joue(*display, [&] { Commande(212); },
                             {Quand(kPreferences, [&](HWND) { Clique(103); }),
                              Fait([&] { Clique(122); }), Quand("Enregistrer sous", [&](HWND h) {
                                  SetDlgItemText(h, 100, "Classe.CF2");
                                  Appuie(scan::Enter);
                              })});
             EXPECT_EQ(Cadre().CheminConfiguration, (dossier / "Classe.CF2").string());
             EXPECT_FALSE(Option(LitConfiguration((dossier / "Classe.CF2").string()), 103));
             // Reopened, the dialog shows the saved set: 103 off and 101 still on.
             DansModal::Joue(*display, [&] { Commande(212); }, {Quand(kPreferences, [&](HWND) {
                 EXPECT_FALSE(Coche(103));
                 EXPECT_TRUE(Coche(101));
                 Appuie(scan::Escape);
             })});
             fin();
         }},
        {"the replace question names the whole file, semicolons included",
         [] {
             // The question text holds the whole path, semicolon included, and breaks its line
             // with a bare LF.
             EXPECT_EQ(TexteRessourceParam(6135, "/tmp/a;b.cf2"),
                       "Le fichier /tmp/a;b.cf2\nexiste d\xE9j\xE0, le remplacer ?");
         }},
    };
    for (const Ligne& l : lignes) {
        // Tags any failure inside the row with its description. Rows run in order, and some rely
        // on the folder an earlier row entered.
        SCOPED_TRACE(l.cas);
        l.joue();
    }
}

} // namespace
} // namespace quelvix::test
