// The configuration file as a class's teacher writes it and the Preferences
// dialog as a user works it: the program started with the file, its menus and
// new figures looked at, and the dialog's boxes, buttons and saves clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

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
    const char* nom;
    std::string contenu;
    std::function<void(class LectureConfiguration&)> verifie;
};

class LectureConfiguration : public Programme, public testing::WithParamInterface<CasLecture> {
public:
    using Programme::Cadre;
    using Programme::Commande;
    bool Present(UINT id) { return MenuContenant(Cadre().Menu, TexteRessource(id)) != nullptr; }
    int Objets() {
        FenetreFigure* f = Active();
        return f && f->FigureFenetre ? f->FigureFenetre->NombreObjets : -1;
    }
    // The program enters the configuration's folder, which goes with the test.
    void TearDown() override {
        std::filesystem::current_path(DossierExecution());
        Programme::TearDown();
    }
    static int ObjetsFigureVide() {
        unsigned char vide[256] = {0};
        KormilaFigure* nue = CREEFIGUREQVSANSFENETRE(vide);
        const int n = nue->NombreObjets;
        DETRUITFIGUREQV(&nue);
        return n;
    }
    std::string chemin;
};

TEST_P(LectureConfiguration, TheProgramStartsAsTheFileSays) {
    SansManques manques;
    chemin = Ecrit("classe.cf2", GetParam().contenu);
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    Demarre({chemin, "SANSTITRE"});
    GetParam().verifie(*this);
}

const std::string kProfilCourt = "[Menu Fichier]\r\nNouvelle figure=oui\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureConfiguration,
    testing::Values(
        // Any value that holds "oui" in capitals once upper-cased sets its option.
        CasLecture{"ValueHoldingOui",
                   "[Menu Fichier]\r\nImprimer=nouille\r\nNouvelle figure=Oui\r\n",
                   [](LectureConfiguration& t) {
                       EXPECT_TRUE(t.Present(210));
                       EXPECT_TRUE(t.Present(24339));
                       EXPECT_FALSE(t.Present(24332));
                   }},
        // A missing key or section reads "rien": the option is off, help stays.
        CasLecture{"MissingKeyAndSection", "[Menu Fichier]\r\nCharger une figure=oui\r\n",
                   [](LectureConfiguration& t) {
                       EXPECT_FALSE(t.Present(210));
                       EXPECT_TRUE(t.Present(24332));
                       EXPECT_NE(PositionArticle(t.Cadre().Menu, "A&ide"), -1);
                   }},
        // Only 78 characters of a value are read: an "oui" beyond them is not seen.
        CasLecture{"OuiBeyondTheValueRead",
                   "[Menu Fichier]\r\nImprimer=" + std::string(78, 'x') + "oui\r\n" +
                       "Fermer la figure=" + std::string(75, 'x') + "oui\r\n",
                   [](LectureConfiguration& t) {
                       EXPECT_FALSE(t.Present(210));
                       EXPECT_TRUE(t.Present(209));
                   }},
        // The section alone: every menu option off, the file menu only quits,
        // and the untitled figure holds the section's objects.
        CasLecture{"OnlyTheNewFigureSection", "[Nouvelle figure]\r\n" + std::string(kFigure),
                   [](LectureConfiguration& t) {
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
        // A marker line ended by a bare LF (a file edited on another system) keeps
        // the first character of the figure text.
        CasLecture{"MarkerEndedByLineFeed",
                   kProfilCourt + "\n[Nouvelle figure]\n" + std::string(kFigure),
                   [](LectureConfiguration& t) {
                       ASSERT_TRUE(TexteNouvelleFigure());
                       EXPECT_EQ(*TexteNouvelleFigure(), kFigure);
                       EXPECT_EQ(t.Objets(), LectureConfiguration::ObjetsFigureVide() + 3);
                   }}),
    [](const testing::TestParamInfo<CasLecture>& i) { return std::string(i.param.nom); });

// The dialog and its saves, played inside its own loop.
class DialoguePreferencesCas : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        std::filesystem::current_path(dossier);
    }
    void TearDown() override {
        std::filesystem::current_path(DossierExecution());
        Programme::TearDown();
    }
    static std::string Titre(HWND h) {
        char t[128] = {};
        GetWindowText(h, t, sizeof t);
        return t;
    }
    // The visible top-level window captioned so, or null.
    static HWND Fenetre(const std::string& titre) {
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h) && Titre(h) == titre)
                return h;
        return nullptr;
    }
    HWND Dialogue() { return Fenetre(kPreferences); }
    bool Coche(int id) { return IsDlgButtonChecked(Dialogue(), id) != 0; }
    // A click in the middle of a control of a window (the Preferences by default).
    void Clique(int id, HWND fenetre = nullptr) {
        RECT r{};
        GetWindowRect(GetDlgItem(fenetre ? fenetre : Dialogue(), id), &r);
        display->wait(600);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Appuie(std::uint16_t touche) { host::testing::PressKey(*display, touche); }
    // A step that plays an action on the window captioned so, once it is up and
    // active.
    DansModal::Etape Quand(std::string titre, std::function<void(HWND)> action) {
        return [titre, action] {
            HWND h = Fenetre(titre);
            if (!h || GetActiveWindow() != h)
                return false;
            action(h);
            return true;
        };
    }
    static DansModal::Etape Fait(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    const std::string kPreferences = "Pr\xE9"
                                     "f\xE9"
                                     "rences";
};

TEST_F(DialoguePreferencesCas, TheDialogTogglesItsBoxesAndSavesWhereAndWhatItIsTold) {
    SansManques manques;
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
    win16::AnswerMessageBoxes({IDNO, IDYES});
    DansModal::Joue(
        *display, [&] { Commande(212); },
        {Quand(kPreferences,
               [&](HWND) {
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
             Clique(124);
         }),
         Fait([&] {
             EXPECT_EQ(win16::HelpTopicShown(), 212u);
             Clique(121);
         }),
         // Saved over the file it was started with: the name offered is that file,
         // whose replacement is asked for; No brings the file dialog back.
         Fait([&] {
             EXPECT_FALSE(Option(Cadre().OptionsPreferences, 121));
             Clique(122);
         }),
         Quand(nom_dialogue_fichier,
               [&](HWND h) {
                   char nom[256] = {};
                   GetDlgItemText(h, 100, nom, sizeof nom);
                   EXPECT_EQ(std::string(nom), "classe.cf2");
                   Appuie(scan::Enter);
               }),
         Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Enter); })});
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
    EXPECT_EQ(ecrit.find("[Nouvelle figure]"), std::string::npos) << ecrit;
    EXPECT_NE(ecrit.find("Autre=1\r\n"), std::string::npos);
    EXPECT_EQ(ecrit.find("[Fichier]"), std::string::npos);
    EXPECT_EQ(ecrit.find("[Fen\xEAtre]"), std::string::npos);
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
    EXPECT_LT(ecrit.find("[Menu Fichier]"), ecrit.find("[Menu Fen\xEAtre]"));
    EXPECT_LT(ecrit.find("[Menu Fen\xEAtre]"), ecrit.find("[Autres Choix]"));
    EXPECT_EQ(LitConfiguration(chemin), Cadre().OptionsPreferences);

    // A read-only file is refused and the file dialog comes back; its Cancel
    // leaves the Preferences up, whose Cancel then ends them.
    ASSERT_EQ(chmod(chemin.c_str(), 0444), 0);
    const std::size_t avant = win16::MessageBoxHistory().size();
    DansModal::Joue(*display, [&] { Commande(212); },
                    {Quand(kPreferences, [&](HWND) { Clique(122); }),
                     Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Enter); }),
                     Quand(TexteRessource(6144), [&](HWND) { Appuie(scan::Enter); }),
                     Quand(nom_dialogue_fichier, [&](HWND) { Appuie(scan::Escape); }),
                     Quand(kPreferences, [&](HWND) { Appuie(scan::Escape); })});
    ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1);
    const auto& protege = win16::MessageBoxHistory().back();
    EXPECT_EQ(protege.text, TexteRessourceParam(6136, chemin));
    EXPECT_EQ(protege.caption, TexteRessource(6144));
    EXPECT_EQ(protege.style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Lit(chemin), ecrit);
    chmod(chemin.c_str(), 0644);

    // No figure open and option 121 asked for: the keys are saved, the warning
    // shown, and no section written.
    Commande(209);
    ASSERT_EQ(Cadre().NombreFigures, 0);
    const std::string neuf = (dossier / "neuf.cf2").string();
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
    const std::string sans_figure = Lit(neuf);
    EXPECT_NE(sans_figure.find("[Autres Choix]"), std::string::npos);
    EXPECT_EQ(sans_figure.find("[Nouvelle figure]"), std::string::npos);
    EXPECT_EQ(Cadre().CheminConfiguration, neuf);
}

} // namespace
} // namespace quelvix::test
