#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "acces_figure.h"
#include "dialogue_fichier.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "preferences.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

std::string Lit(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string TexteElement(HWND dialogue, int id, int k) {
    char t[256] = {};
    SendDlgItemMessage(dialogue, id, LB_GETTEXT, WPARAM(k), reinterpret_cast<LPARAM>(t));
    return t;
}

class Fichier : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        std::filesystem::current_path(dossier);
    }
    void Tape(const char* texte) {
        display->wait(20);
        display->text(texte);
    }
    void Touche(std::uint16_t touche) { host::testing::PressKey(*display, touche); }
    std::string Dernier() { return win16::MessageBoxHistory().back().text; }
};

TEST(TextesFichier, NamesExtensionsAndWildcards) {
    EXPECT_EQ(NomDeFichier("c:\\fig\\carre.qvf"), "carre.qvf");
    EXPECT_EQ(NomDeFichier("/fig/carre.qvf"), "carre.qvf");
    EXPECT_EQ(NomDeFichier("a:carre"), "carre");
    EXPECT_EQ(NomDeFichier("carre"), "carre");
    EXPECT_EQ(ExtensionDe("c:\\f.x\\carre"), "");
    EXPECT_EQ(ExtensionDe("*.qvf"), ".qvf");
    EXPECT_TRUE(AJokers("ca?re"));
    EXPECT_FALSE(AJokers("carre.qvf"));
}

// The dialog made modeless, so that its lists can be read while it is up.
TEST_F(Fichier, TheListsFollowTheFolderAndTheNameField) {
    std::filesystem::create_directories(dossier / "sous");
    Ecrit("carre.qvf", kFigure);
    Ecrit("notes.txt", "x");
    Demarre({"SANSTITRE"});
    std::string chemin = "*.qvf";
    auto* d = new DialogueFichier(&Cadre(), kDialogueCharger, chemin, 24332);
    ASSERT_TRUE(d->Create());
    win16::RunUntilIdle();
    HWND h = d->hwnd;
    char texte[256] = {};
    GetDlgItemText(h, 101, texte, sizeof texte);
    EXPECT_EQ(std::string(texte), dossier.string());
    EXPECT_EQ(SendDlgItemMessage(h, 102, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(TexteElement(h, 102, 0), "carre.qvf");
    EXPECT_EQ(TexteElement(h, 103, 0), "[..]");
    GetDlgItemText(h, 100, texte, sizeof texte);
    EXPECT_EQ(std::string(texte), "*.qvf");

    // An empty name greys Ok.
    SetDlgItemText(h, 100, "");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDOK)));
    // A pattern with a name part lists every file of its extension.
    SetDlgItemText(h, 100, "c*.txt");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
    SendMessage(h, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(SendDlgItemMessage(h, 102, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(TexteElement(h, 102, 0), "notes.txt");
    // A folder's name enters it, and the dialog stays.
    SetDlgItemText(h, 100, "sous");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    GetDlgItemText(h, 101, texte, sizeof texte);
    EXPECT_EQ(std::string(texte), (dossier / "sous").string());
    EXPECT_EQ(TexteElement(h, 103, 0), "[..]");
    EXPECT_EQ(chemin, "*.qvf");
    // A name in a folder that does not exist: the dialog says so and stays.
    win16::AnswerMessageBoxes({IDOK});
    SetDlgItemText(h, 100, "absent/carre");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Dernier(), "Attention ! Lecteur non pr\xEAt.");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur !");
    EXPECT_TRUE(IsWindow(h));
    // A name without extension takes the start pattern's; a file there is found
    // whatever the case typed.
    SetDlgItemText(h, 100, "../Carre");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(chemin, (dossier / "carre.qvf").string());
}

// A folder of many figures: every one is listed, in order, and the keys and
// the scroll bar reach the last; the save dialog's faint names as well.
TEST_F(Fichier, AFolderOfManyFiguresIsListedToTheLast) {
    Demarre({"SANSTITRE"});
    for (int n : {500, 5000}) {
        SCOPED_TRACE(n);
        const auto dans = dossier / std::to_string(n);
        std::filesystem::create_directories(dans);
        for (int k = 0; k < n; ++k)
            std::ofstream(dans / ("f" + std::to_string(10000 + k) + ".qvf")) << kFigure;
        for (int sorte : {kDialogueCharger, kDialogueEnregistrerSous}) {
            std::string chemin = (dans / "*.qvf").string();
            auto* d = new DialogueFichier(&Cadre(), sorte, chemin, 24332);
            ASSERT_TRUE(d->Create());
            win16::RunUntilIdle();
            HWND liste = GetDlgItem(d->hwnd, 102);
            ASSERT_EQ(SendMessage(liste, LB_GETCOUNT, 0, 0), n);
            EXPECT_EQ(TexteElement(d->hwnd, 102, 0), "f10000.qvf");
            EXPECT_EQ(TexteElement(d->hwnd, 102, n - 1),
                      "f" + std::to_string(10000 + n - 1) + ".qvf");
            // Ctrl+End in the list selects the last and shows it.
            SetFocus(liste);
            SendMessage(liste, WM_KEYDOWN, VK_END, 0);
            win16::RunUntilIdle();
            EXPECT_EQ(SendMessage(liste, LB_GETCURSEL, 0, 0), n - 1);
            RECT client, dernier;
            GetClientRect(liste, &client);
            SendMessage(liste, LB_GETITEMRECT, WPARAM(n - 1), reinterpret_cast<LPARAM>(&dernier));
            EXPECT_LE(dernier.bottom, client.bottom);
            EXPECT_GE(dernier.top, 0);
            // The bar's thumb at its end is the last page.
            int bas = 0, haut = 0;
            GetScrollRange(liste, SB_VERT, &bas, &haut);
            EXPECT_EQ(GetScrollPos(liste, SB_VERT), haut);
            SendMessage(liste, WM_VSCROLL, SB_TOP, 0);
            SendMessage(liste, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(haut, 0));
            EXPECT_EQ(SendMessage(liste, LB_GETTOPINDEX, 0, 0), haut);
            SendMessage(liste, LB_GETITEMRECT, WPARAM(n - 1), reinterpret_cast<LPARAM>(&dernier));
            EXPECT_LE(dernier.bottom, client.bottom);
            delete d;
            win16::RunUntilIdle();
        }
    }
}

TEST_F(Fichier, OpeningReplacesTheUntouchedStartUpFigureAndRefusesWithTheMessages) {
    const std::string carre = Ecrit("carre.qvf", kFigure);
    Demarre({"SANSTITRE"});
    ASSERT_EQ(Cadre().NombreFigures, 1);
    Tape("Carre");
    Touche(host::scan::Enter);
    Commande(24332);
    EXPECT_EQ(Cadre().NombreFigures, 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, carre);

    // Missing, then already open: nothing opens.
    win16::AnswerMessageBoxes({IDOK, IDOK});
    Tape("absent");
    Touche(host::scan::Enter);
    Commande(24332);
    EXPECT_EQ(Dernier(), "\r\nIl n'existe pas de figure \nnomm\xE9" "e " +
                             (dossier / "absent.qvf").string());
    Tape("carre");
    Touche(host::scan::Enter);
    Commande(24332);
    EXPECT_EQ(Dernier(), "\r\nLa figure " + carre + "\nest d\xE9j\xE0 \"ouverte\".");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur !");
    EXPECT_EQ(Cadre().NombreFigures, 1);
    // Cancel opens nothing either.
    Touche(host::scan::Escape);
    Commande(24332);
    EXPECT_EQ(Cadre().NombreFigures, 1);
}

TEST_F(Fichier, SavingUnderANewNameChecksTheNameAndWritesTheText) {
    const std::string carre = Ecrit("carre.qvf", kFigure);
    Ecrit("pris.qvf", kFigure);
    Demarre({"SANSTITRE", carre});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    // A bad DOS name, then an existing file refused, then a new name.
    win16::AnswerMessageBoxes({IDOK, IDNO});
    Tape("2carre");
    Touche(host::scan::Enter);
    Tape("pris");
    Touche(host::scan::Enter);
    Tape("copie");
    Touche(host::scan::Enter);
    Commande(24334);
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_GE(boites.size(), 2u);
    EXPECT_EQ(boites[boites.size() - 2].text, "Le nom  2carre  est incorrect.");
    EXPECT_EQ(boites[boites.size() - 2].caption, "Erreur d'enregistrement");
    const std::string pris = (dossier / "pris.qvf").string();
    EXPECT_EQ(boites.back().text, "Le fichier " + pris + "\nexiste d\xE9j\xE0, le remplacer ?");
    EXPECT_EQ(boites.back().caption, pris);
    EXPECT_EQ(boites.back().style & MB_DEFBUTTON2, UINT(MB_DEFBUTTON2));
    EXPECT_EQ(Lit(pris), kFigure);

    const std::string copie = (dossier / "copie.qvf").string();
    EXPECT_EQ(f->NomFichier, copie);
    EXPECT_EQ(f->FigureFenetre->NomFigure.view(), "copie");
    char titre[256] = {};
    GetWindowText(f->hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), copie);
    const std::string octets = Lit(copie);
    ASSERT_FALSE(octets.empty());
    EXPECT_EQ(octets.find('\0'), octets.size() - 1);
    EXPECT_NE(octets.find("M milieu du segment [AP]"), std::string::npos);

    // Another open figure's name is refused.
    Commande(24339);
    win16::AnswerMessageBoxes({IDOK});
    Tape("copie");
    Touche(host::scan::Enter);
    Touche(host::scan::Escape);
    Commande(24334);
    EXPECT_EQ(Dernier(), "  Une figure nomm\xE9" "e " + copie + "\nest d\xE9j\xE0 ouverte.");
}

// Names the host allows: longer than a DOS name, with accented letters. Saved,
// they are listed by the open dialog and open again.
TEST_F(Fichier, LongAndAccentedNamesAreSavedListedAndOpened) {
    std::filesystem::create_directories(dossier / "un dossier au long nom");
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    const std::size_t avant = win16::MessageBoxHistory().size();
    Tape("triangle_droit1");
    Touche(host::scan::Enter);
    Commande(24334);
    const auto long_nom = dossier / "triangle_droit1.qvf";
    EXPECT_EQ(f->NomFichier, long_nom.string());
    EXPECT_NE(Lit(long_nom).find("M milieu du segment [AP]"), std::string::npos);
    Tape("m\xC3\xA9" "diatrices");
    Touche(host::scan::Enter);
    Commande(24334);
    EXPECT_EQ(win16::MessageBoxHistory().size(), avant) << win16::MessageBoxHistory().back().text;
    // On disk the name is the host's, in UTF-8.
    const auto accentue = dossier / "m\xC3\xA9" "diatrices.qvf";
    EXPECT_EQ(f->NomFichier, accentue.string());
    EXPECT_NE(Lit(accentue).find("M milieu du segment [AP]"), std::string::npos);
    // The figure's own name is kept to ten characters.
    EXPECT_EQ(f->FigureFenetre->NomFigure.view(), "m\xE9" "diatrice");

    std::string chemin = "*.qvf";
    auto* d = new DialogueFichier(&Cadre(), kDialogueCharger, chemin, 24332);
    ASSERT_TRUE(d->Create());
    win16::RunUntilIdle();
    std::vector<std::string> fichiers, dossiers;
    for (int k = 0; k < SendDlgItemMessage(d->hwnd, 102, LB_GETCOUNT, 0, 0); ++k)
        fichiers.push_back(TexteElement(d->hwnd, 102, k));
    for (int k = 0; k < SendDlgItemMessage(d->hwnd, 103, LB_GETCOUNT, 0, 0); ++k)
        dossiers.push_back(TexteElement(d->hwnd, 103, k));
    EXPECT_EQ(fichiers,
              (std::vector<std::string>{"carre.qvf", "m\xE9" "diatrices.qvf", "triangle_droit1.qvf"}));
    EXPECT_EQ(dossiers, (std::vector<std::string>{"[..]", "[un dossier au long nom]"}));
    delete d;
    win16::RunUntilIdle();

    // Closed and opened again, each by its own name.
    Commande(209);
    ASSERT_EQ(Cadre().NombreFigures, 0);
    for (const auto& [tape, fichier] :
         {std::pair<const char*, std::filesystem::path>{"m\xC3\xA9" "diatrices", accentue},
          {"triangle_droit1", long_nom}}) {
        Tape(tape);
        Touche(host::scan::Enter);
        Commande(24332);
        ASSERT_NE(Active(), nullptr) << tape;
        EXPECT_EQ(Active()->NomFichier, fichier.string());
        EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "M"), 0) << tape;
    }
    EXPECT_EQ(win16::MessageBoxHistory().size(), avant);
}

TEST_F(Fichier, AnImportedNameIsOfferedWithOnlyItsExtensionChanged) {
    std::filesystem::create_directories(dossier / "qvdfig");
    Demarre({"SANSTITRE"});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    f->NomFichier = (dossier / "qvdfig" / "a.QVD").string();
    Touche(host::scan::Enter);
    Commande(24334);
    EXPECT_EQ(f->NomFichier, (dossier / "qvdfig" / "a.qvf").string());
    EXPECT_TRUE(std::filesystem::exists(dossier / "qvdfig" / "a.qvf"));
}

TEST_F(Fichier, PreferencesCancelRestoresAndSaveAsWritesTheFileTwice) {
    Demarre({"SANSTITRE"});
    const JeuOptions avant = Cadre().OptionsPreferences;
    // The first box (new figure) toggled, then Cancel.
    Touche(host::scan::Space);
    Touche(host::scan::Escape);
    Commande(212);
    EXPECT_EQ(Cadre().OptionsPreferences, avant);

    // Toggled and saved as a new file with the open figure as new-figure text.
    Cadre().OptionsPreferences.set(121);
    Touche(host::scan::Space);
    Touche(host::scan::Enter);
    Tape("classe");
    Touche(host::scan::Enter);
    Commande(212);
    const auto chemin = dossier / "classe.cf2";
    EXPECT_EQ(Cadre().CheminConfiguration, chemin.string());
    EXPECT_FALSE(Option(Cadre().OptionsPreferences, 101));
    // The running program keeps the options it started with.
    EXPECT_TRUE(Option(Cadre().options, 101));
    EXPECT_NE(MenuContenant(Cadre().Menu, "&Nouvelle  figure"), nullptr);
    const std::string premier = Lit(chemin);
    EXPECT_NE(premier.find("Nouvelle figure=non\r\n"), std::string::npos);
    EXPECT_NE(premier.find("\r\n\r\n[Nouvelle figure]\r\n"), std::string::npos);

    // Again on the same file: replace it.
    win16::AnswerMessageBoxes({IDYES});
    Touche(host::scan::Enter);
    Touche(host::scan::Enter);
    Commande(212);
    const std::string second = Lit(chemin);
    EXPECT_EQ(CompteOccurrences("[Nouvelle figure]", second), 1);
    EXPECT_EQ(second.find("\r\n\r\n[Nouvelle figure]"), std::string::npos) << second;
    EXPECT_EQ(second.find('\0'), std::string::npos);
    EXPECT_EQ(LitConfiguration(chemin.string()), Cadre().OptionsPreferences);
}

} // namespace
} // namespace quelvix::test
