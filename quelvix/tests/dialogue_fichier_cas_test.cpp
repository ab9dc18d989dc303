// The file dialog case by case, as a user meets it: its two resources, the
// name field, what OK returns, its lists under the mouse, the drives, cancel
// and help.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "dans_modal.h"
#include "dialogue_fichier.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/help.h"
#include "win16/kernel.h"
#include "win16/module.h"

namespace quelvix::test {
namespace {

class FichierCas : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        std::filesystem::current_path(dossier);
        std::filesystem::create_directories(dossier / "sous");
        Ecrit("carre.qvf", kFigure);
        Ecrit("rond.qvf", kFigure);
        Ecrit("notes.txt", "x");
    }
    void TearDown() override {
        win16::SetDriveRoot('D', "");
        win16::SetDriveRoot('C', "/");
        Programme::TearDown();
    }
    // The dialog made modeless, so that it can be read while it is up.
    HWND Ouvre(int ressource, const std::string& depart, int aide = 24332) {
        chemin = depart;
        auto* d = new DialogueFichier(&Cadre(), ressource, chemin, aide);
        EXPECT_TRUE(d->Create());
        ShowWindow(d->hwnd, SW_SHOW);
        win16::RunUntilIdle();
        return d->hwnd;
    }
    static std::string Texte(HWND h, int id) {
        char t[256] = {};
        GetDlgItemText(h, id, t, sizeof t);
        return t;
    }
    static std::vector<std::string> Liste(HWND h, int id) {
        std::vector<std::string> v;
        const LRESULT n = SendDlgItemMessage(h, id, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < n; ++k) {
            char t[256] = {};
            SendDlgItemMessage(h, id, LB_GETTEXT, WPARAM(k), reinterpret_cast<LPARAM>(t));
            v.push_back(t);
        }
        return v;
    }
    // The middle of line k of a list, on the screen.
    static POINT Ligne(HWND h, int id, int k) {
        RECT r{};
        SendDlgItemMessage(h, id, LB_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(GetDlgItem(h, id), &p);
        return p;
    }
    void Clique(POINT p, bool double_clic = false) {
        // Apart from any click before, so that the pair alone is the double click.
        display->wait(1000);
        if (double_clic)
            display->double_click(p.x, p.y);
        else
            display->click(p.x, p.y);
        win16::RunUntilIdle();
    }
    // Typed into the name field, which has the focus, in place of its text.
    void Saisit(HWND h, const char* texte) {
        SetDlgItemText(h, 100, "");
        SetFocus(GetDlgItem(h, 100));
        display->wait(20);
        display->text(texte);
        win16::RunUntilIdle();
    }
    void Ok(HWND h) {
        SendMessage(h, WM_COMMAND, IDOK, 0);
        win16::RunUntilIdle();
    }
    // A folder made drive D.
    std::filesystem::path LecteurD() {
        const auto lecteur = dossier / "lecteur_d";
        std::filesystem::create_directories(lecteur);
        win16::SetDriveRoot('D', lecteur.string());
        return lecteur;
    }
    // Drive D's line in the drive list.
    static LRESULT LigneD(HWND h) {
        return SendDlgItemMessage(h, 104, CB_FINDSTRING, WPARAM(-1),
                                  reinterpret_cast<LPARAM>("[-d"));
    }
    // Line k of the drive list chosen, as a click in the list does.
    static void ChoisitLecteur(HWND h, LRESULT k) {
        HWND lecteurs = GetDlgItem(h, 104);
        SendMessage(lecteurs, CB_SETCURSEL, WPARAM(k), 0);
        SendMessage(h, WM_COMMAND, 104,
                    MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(lecteurs)), CBN_SELCHANGE));
        win16::RunUntilIdle();
    }
    std::string chemin;
};

struct Cas {
    const char* ligne;
    std::function<void()> joue;
};

TEST_F(FichierCas, TheDialogListsChoosesAndReturnsAsTold) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    const std::string d = dossier.string();
    const std::vector<Cas> cas = {
        {"the open and save resources: caption, labels, buttons, owner-drawn save list",
         [&] {
             for (const auto& [ressource, titre, dessinee] :
                  {std::tuple{kDialogueCharger, "Charger", false},
                   std::tuple{kDialogueEnregistrerSous, "Enregistrer sous", true}}) {
                 HWND h = Ouvre(ressource, "*.qvf");
                 ASSERT_TRUE(IsWindow(h));
                 char t[64] = {};
                 GetWindowText(h, t, sizeof t);
                 EXPECT_STREQ(t, titre);
                 std::vector<std::string> etiquettes;
                 for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                     if (GetDlgCtrlID(c) == 0xFFFF || GetDlgCtrlID(c) == -1) {
                         GetWindowText(c, t, sizeof t);
                         etiquettes.push_back(t);
                     }
                 std::sort(etiquettes.begin(), etiquettes.end());
                 EXPECT_EQ(etiquettes, (std::vector<std::string>{"Chemin :", "Fichiers", "Lecteurs",
                                                                 "Nom :", "R\xE9pertoires"}));
                 EXPECT_EQ(Texte(h, IDOK), "&Ok");
                 EXPECT_EQ(Texte(h, IDCANCEL), "&Annuler");
                 EXPECT_EQ(Texte(h, 9), "A&ide");
                 EXPECT_TRUE(GetWindowLong(GetDlgItem(h, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
                 const LONG style = GetWindowLong(GetDlgItem(h, 102), GWL_STYLE);
                 EXPECT_EQ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0, dessinee);
                 // The start: the pattern selected with the focus, the folder's files.
                 EXPECT_EQ(Texte(h, 100), "*.qvf");
                 EXPECT_EQ(GetFocus(), GetDlgItem(h, 100));
                 const LRESULT sel = SendDlgItemMessage(h, 100, EM_GETSEL, 0, 0);
                 EXPECT_EQ(LOWORD(sel), 0);
                 EXPECT_EQ(HIWORD(sel), 5);
                 EXPECT_EQ(Texte(h, 101), d);
                 EXPECT_EQ(Liste(h, 102), (std::vector<std::string>{"carre.qvf", "rond.qvf"}));
                 EXPECT_EQ(Liste(h, 103), (std::vector<std::string>{"[..]", "[sous]"}));
                 Photographie(*display, dessinee ? "fichier_enregistrer" : "fichier_charger");
                 // The save list's names are drawn faintly, in the palette's light grey.
                 if (dessinee) {
                     RECT r{};
                     SendDlgItemMessage(h, 102, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
                     POINT g{r.left, r.top};
                     ClientToScreen(GetDlgItem(h, 102), &g);
                     bool gris = false, noir = false;
                     for (int x = g.x; x < g.x + 60; ++x)
                         for (int y = g.y; y < g.y + (r.bottom - r.top); ++y) {
                             const auto c = display->frame().pixel(x, y) & 0xFFFFFFu;
                             gris |= c == 0xC0C0C0u;
                             noir |= c == 0u;
                         }
                     EXPECT_TRUE(gris);
                     EXPECT_FALSE(noir);
                 }
                 SendMessage(h, WM_COMMAND, IDCANCEL, 0);
                 win16::RunUntilIdle();
             }
         }},
        {"the name field takes at most 79 characters",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Saisit(h, std::string(85, 'a').c_str());
             EXPECT_EQ(GetWindowTextLength(GetDlgItem(h, 100)), 79);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"OK on a typed name: the start pattern's extension when it has none, the name's case "
         "kept",
         [&] {
             const struct {
                 const char* depart;
                 const char* tape;
                 std::string rendu;
             } noms[] = {
                 {"*.qvf", "essai", d + "/essai.qvf"},
                 {"*.qvf", "Essai.TXT", d + "/Essai.TXT"},
                 {"*.QVF", "essai", d + "/essai.qvf"},
                 {"*.*", "essai", d + "/essai"},
                 {"*.q?f", "essai", d + "/essai"},
                 // A name the old system would refuse is the caller's to judge.
                 {"*.qvf", "1a-b.q.v", d + "/1a-b.q.v"},
                 // A folder not spelt as on the host is found without case.
                 {"*.qvf", "SOUS/Rond", d + "/sous/Rond.qvf"},
             };
             for (const auto& n : noms) {
                 HWND h = Ouvre(kDialogueCharger, n.depart);
                 Saisit(h, n.tape);
                 Ok(h);
                 EXPECT_FALSE(IsWindow(h)) << n.tape;
                 EXPECT_EQ(chemin, n.rendu) << n.depart << " " << n.tape;
                 std::filesystem::current_path(dossier);
             }
         }},
        {"a file clicked is shown in the field; double-clicked it is chosen",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Clique(Ligne(h, 102, 1));
             EXPECT_EQ(Texte(h, 100), "rond.qvf");
             EXPECT_TRUE(IsWindow(h));
             // Leaving the list takes its selection away.
             SetFocus(GetDlgItem(h, 100));
             win16::RunUntilIdle();
             EXPECT_EQ(SendDlgItemMessage(h, 102, LB_GETCURSEL, 0, 0), LB_ERR);
             Clique(Ligne(h, 102, 0), true);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/carre.qvf");
         }},
        {"a folder clicked is shown with the pattern; double-clicked it is entered",
         [&] {
             Ecrit("sous/bas.qvf", kFigure);
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Clique(Ligne(h, 103, 1));
             EXPECT_EQ(Texte(h, 100), "sous/*.qvf");
             EXPECT_EQ(Texte(h, 101), d);
             SetFocus(GetDlgItem(h, 100));
             win16::RunUntilIdle();
             EXPECT_EQ(SendDlgItemMessage(h, 103, LB_GETCURSEL, 0, 0), LB_ERR);
             Clique(Ligne(h, 103, 1), true);
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 101), d + "/sous");
             EXPECT_EQ(Liste(h, 102), std::vector<std::string>{"bas.qvf"});
             EXPECT_EQ(Liste(h, 103).front(), "[..]");
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             // Up again by "[..]" with the keyboard: Enter on the list enters it.
             SetFocus(GetDlgItem(h, 103));
             host::testing::PressKey(*display, host::scan::Home);
             win16::RunUntilIdle();
             EXPECT_EQ(Texte(h, 100), "../*.qvf");
             host::testing::PressKey(*display, host::scan::Enter);
             win16::RunUntilIdle();
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 101), d);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"a pattern that lists nothing keeps the dialog; one in a missing folder beeps",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Saisit(h, "*.zz");
             Ok(h);
             EXPECT_TRUE(IsWindow(h));
             EXPECT_TRUE(Liste(h, 102).empty());
             EXPECT_EQ(Texte(h, 100), "*.zz");
             const std::size_t boites = win16::MessageBoxHistory().size();
             Saisit(h, "sous/absent/*.qvf");
             win16::AnswerMessageBoxes({IDOK});
             Ok(h);
             EXPECT_TRUE(IsWindow(h));
             ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
             EXPECT_EQ(win16::MessageBoxHistory().back().text, "Attention ! Lecteur non pr\xEAt.");
             EXPECT_EQ(win16::MessageBoxHistory().back().style & MB_ICONMASK,
                       UINT(MB_ICONEXCLAMATION));
             EXPECT_EQ(chemin, "*.qvf");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"a drive that is not ready: the message, the folder and the drive as before",
         [&] {
             const auto lecteur = LecteurD();
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             HWND lecteurs = GetDlgItem(h, 104);
             const LRESULT dd = LigneD(h);
             ASSERT_NE(dd, CB_ERR);
             char avant[64] = {};
             SendMessage(lecteurs, CB_GETLBTEXT, WPARAM(SendMessage(lecteurs, CB_GETCURSEL, 0, 0)),
                         reinterpret_cast<LPARAM>(avant));
             // The folder is deeper than eleven characters: all of it comes back.
             Saisit(h, "sous");
             Ok(h);
             ASSERT_EQ(Texte(h, 101), d + "/sous");
             std::filesystem::remove_all(lecteur);
             win16::AnswerMessageBoxes({IDOK});
             ChoisitLecteur(h, dd);
             EXPECT_EQ(win16::MessageBoxHistory().back().text, "Attention ! Lecteur non pr\xEAt.");
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur !");
             EXPECT_EQ(std::filesystem::current_path(), dossier / "sous");
             char apres[64] = {};
             SendMessage(lecteurs, CB_GETLBTEXT, WPARAM(SendMessage(lecteurs, CB_GETCURSEL, 0, 0)),
                         reinterpret_cast<LPARAM>(apres));
             EXPECT_STREQ(apres, avant);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"a start folder that cannot be entered: the first fixed drive, else the message",
         [&] {
             HWND h = Ouvre(kDialogueCharger, d + "/absent/x.qvf");
             EXPECT_EQ(Texte(h, 101), "/");
             EXPECT_EQ(Texte(h, 100), "x.qvf");
             // At a root the way up is not added.
             const auto dossiers = Liste(h, 103);
             EXPECT_TRUE(dossiers.empty() || dossiers.front() != "[..]");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             win16::RunUntilIdle();
             std::filesystem::current_path(dossier);
             win16::SetDriveRoot('C', "");
             win16::AnswerMessageBoxes({IDOK});
             h = Ouvre(kDialogueCharger, d + "/absent/x.qvf");
             win16::SetDriveRoot('C', "/");
             EXPECT_EQ(win16::MessageBoxHistory().back().text,
                       "Attention ! Aucun lecteur n'est pr\xEAt.");
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur !");
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 100), d + "/absent/x.qvf");
             EXPECT_TRUE(Liste(h, 102).empty());
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"cancel writes nothing back and leaves the folder the user moved to",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Saisit(h, "sous");
             Ok(h);
             Saisit(h, "autre");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             win16::RunUntilIdle();
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, "*.qvf");
             EXPECT_EQ(std::filesystem::current_path(), dossier / "sous");
         }},
        {"names keep their case: two files differing by case, a folder as spelt",
         [&] {
             Ecrit("Carre.qvf", kFigure);
             std::filesystem::create_directories(dossier / "Maj");
             std::filesystem::create_directories(dossier / "maj");
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             EXPECT_EQ(Liste(h, 102),
                       (std::vector<std::string>{"carre.qvf", "Carre.qvf", "rond.qvf"}));
             Clique(Ligne(h, 102, 1));
             EXPECT_EQ(Texte(h, 100), "Carre.qvf");
             Clique(Ligne(h, 102, 1), true);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/Carre.qvf") << "the file chosen, not its namesake";
             // A pattern matches without case and shows lowered; its folder as spelt.
             h = Ouvre(kDialogueCharger, "*.QVF");
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             Saisit(h, "R*.QVF");
             Ok(h);
             EXPECT_EQ(Texte(h, 100), "r*.qvf");
             EXPECT_EQ(Liste(h, 102),
                       (std::vector<std::string>{"carre.qvf", "Carre.qvf", "rond.qvf"}))
                 << "a name part before the star is widened";
             Saisit(h, "Maj/*.QVF");
             Ok(h);
             EXPECT_EQ(Texte(h, 101), d + "/Maj");
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             win16::RunUntilIdle();
             EXPECT_TRUE(ChangeRepertoire(d + "/Maj/"));
             EXPECT_EQ(std::filesystem::current_path(), dossier / "Maj");
             EXPECT_TRUE(ChangeRepertoire(""));
             EXPECT_EQ(std::filesystem::current_path(), dossier / "Maj");
             EXPECT_TRUE(ChangeRepertoire("c:\\"));
             EXPECT_EQ(std::filesystem::current_path(), "/") << "a drive's root stays its root";
             std::filesystem::remove(dossier / "Carre.qvf");
         }},
        {"a name offered and left as shown comes back as the host spells it",
         [&] {
             Ecrit("Carre.qvf", kFigure);
             HWND h = Ouvre(kDialogueEnregistrerSous, d + "/Carre.qvf");
             EXPECT_EQ(Texte(h, 101), d);
             EXPECT_EQ(Texte(h, 100), "Carre.qvf");
             Ok(h);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/Carre.qvf");
             std::filesystem::remove(dossier / "Carre.qvf");
         }},
        {"a drive chosen in the list: its folder listed with the pattern",
         [&] {
             const auto lecteur = LecteurD();
             Ecrit("lecteur_d/loin.qvf", kFigure);
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             const LRESULT dd = LigneD(h);
             ASSERT_NE(dd, CB_ERR);
             ChoisitLecteur(h, dd);
             EXPECT_EQ(Texte(h, 101), lecteur.string());
             EXPECT_EQ(Liste(h, 102), std::vector<std::string>{"loin.qvf"});
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             EXPECT_EQ(SendDlgItemMessage(h, 104, CB_GETCURSEL, 0, 0), dd);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             win16::RunUntilIdle();
             std::filesystem::remove_all(lecteur);
         }},
        {"a start extension longer than three letters is kept whole",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.html");
             Saisit(h, "page");
             Ok(h);
             EXPECT_EQ(chemin, d + "/page.html");
         }},
        {"Enter on the file list chooses the file selected there",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             SetFocus(GetDlgItem(h, 102));
             host::testing::PressKey(*display, host::scan::Down);
             win16::RunUntilIdle();
             host::testing::PressKey(*display, host::scan::Enter);
             win16::RunUntilIdle();
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/carre.qvf");
         }},
        {"help names the caller's context and the dialog stays",
         [&] {
             HWND h = Ouvre(kDialogueEnregistrerSous, "*.pr2", 254);
             RECT r;
             GetWindowRect(GetDlgItem(h, 9), &r);
             Clique({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
             ASSERT_NE(win16::HelpWindow(), nullptr);
             EXPECT_EQ(win16::HelpTopicShown(), 254u);
             EXPECT_TRUE(IsWindow(h));
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        win16::RunUntilIdle();
        std::filesystem::current_path(dossier);
    }
}

// A file the user may read but not write, even when the tests run as root: the
// immutable flag, where the file system has it. False when it cannot be made.
bool LectureSeule(const std::filesystem::path& p, bool oui) {
    const int fd = open(p.c_str(), O_RDONLY);
    int drapeaux = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0) {
        drapeaux = oui ? drapeaux | FS_IMMUTABLE_FL : drapeaux & ~FS_IMMUTABLE_FL;
        if (access(p.c_str(), W_OK) == 0 || !oui)
            static_cast<void>(ioctl(fd, FS_IOC_SETFLAGS, &drapeaux));
    }
    if (fd >= 0)
        close(fd);
    std::error_code e;
    std::filesystem::permissions(p,
                                 oui ? std::filesystem::perms::owner_read
                                     : std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write,
                                 e);
    return (access(p.c_str(), W_OK) != 0) == oui;
}

TEST_F(FichierCas, EveryFileAUserMeetsIsListedAndTheWayUpAndDownWorks) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    const std::string d = dossier.string();
    const std::vector<Cas> cas = {
        {"the files listed: any case of the extension, blanks, long names, read-only; "
         "hidden ones not",
         [&] {
             Ecrit("GRAND.QVF", kFigure);
             Ecrit("avec des blancs.qvf", kFigure);
             Ecrit("une figure au nom bien plus long que huit.qvf", kFigure);
             Ecrit(".cachee.qvf", kFigure);
             Ecrit("exemple.qvf", kFigure);
             const bool protege = LectureSeule(dossier / "exemple.qvf", true);
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             std::vector<std::string> attendus = {"avec des blancs.qvf",
                                                  "carre.qvf",
                                                  "exemple.qvf",
                                                  "GRAND.QVF",
                                                  "rond.qvf",
                                                  "une figure au nom bien plus long que huit.qvf"};
             EXPECT_EQ(Liste(h, 102), attendus) << (protege ? "" : "(exemple.qvf writable here)");
             // Chosen in the list, each comes back as it is on disk.
             const auto k =
                 std::find(attendus.begin(), attendus.end(), "GRAND.QVF") - attendus.begin();
             Clique(Ligne(h, 102, int(k)), true);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/GRAND.QVF");
             h = Ouvre(kDialogueCharger, "*.*");
             EXPECT_EQ(Liste(h, 102).size(), attendus.size() + 1) << "notes.txt too";
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             LectureSeule(dossier / "exemple.qvf", false);
             for (const char* f : {"GRAND.QVF", "avec des blancs.qvf", ".cachee.qvf", "exemple.qvf",
                                   "une figure au nom bien plus long que huit.qvf"})
                 std::filesystem::remove(dossier / f);
         }},
        {"folders whose names sort before the way up: it stays first and single",
         [&] {
             for (const char* s : {" espace", "#notes", "-tiret", "!cri"})
                 std::filesystem::create_directories(dossier / s);
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             const auto dossiers = Liste(h, 103);
             ASSERT_FALSE(dossiers.empty());
             EXPECT_EQ(dossiers.front(), "[..]");
             EXPECT_EQ(std::count(dossiers.begin(), dossiers.end(), "[..]"), 1);
             EXPECT_EQ(dossiers.size(), 6u);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
             for (const char* s : {" espace", "#notes", "-tiret", "!cri"})
                 std::filesystem::remove(dossier / s);
         }},
        {"names code page 1252 cannot spell: shown with \"?\", each opens its own file, "
         "its folder is entered",
         [&] {
             const std::string krug = "\xD0\xBA\xD1\x80\xD1\x83\xD0\xB3";
             const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";
             Ecrit(krug + ".qvf", kFigure);
             Ecrit(nihon + ".qvf", kFigure);
             std::filesystem::create_directories(dossier / krug);
             Ecrit(krug + "/" + nihon + ".qvf", kFigure);
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             EXPECT_EQ(Liste(h, 102),
                       (std::vector<std::string>{"??.qvf", "????.qvf", "carre.qvf", "rond.qvf"}));
             Clique(Ligne(h, 102, 0));
             EXPECT_EQ(Texte(h, 100), "??.qvf");
             Ok(h);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/" + nihon + ".qvf");
             h = Ouvre(kDialogueCharger, "*.qvf");
             Clique(Ligne(h, 102, 1), true);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/" + krug + ".qvf");
             // Into the folder, and the file in it chosen.
             h = Ouvre(kDialogueCharger, "*.qvf");
             const auto dossiers = Liste(h, 103);
             const auto k =
                 std::find(dossiers.begin(), dossiers.end(), "[????]") - dossiers.begin();
             ASSERT_LT(std::size_t(k), dossiers.size());
             Clique(Ligne(h, 103, int(k)), true);
             EXPECT_EQ(std::filesystem::current_path(), dossier / krug);
             EXPECT_EQ(Texte(h, 101), d + "/????");
             EXPECT_EQ(Liste(h, 102), std::vector<std::string>{"??.qvf"});
             Clique(Ligne(h, 102, 0), true);
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, d + "/" + krug + "/" + nihon + ".qvf");
             std::filesystem::current_path(dossier);
             std::filesystem::remove_all(dossier / krug);
             std::filesystem::remove(dossier / (krug + ".qvf"));
             std::filesystem::remove(dossier / (nihon + ".qvf"));
         }},
        {"up by the way up to the root, then down again by a typed folder",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             for (int n = 0; n < 40 && Texte(h, 101) != "/"; ++n) {
                 ASSERT_EQ(Liste(h, 103).front(), "[..]") << Texte(h, 101);
                 Clique(Ligne(h, 103, 0), true);
             }
             EXPECT_EQ(Texte(h, 101), "/");
             EXPECT_EQ(std::filesystem::current_path(), "/");
             const auto racine = Liste(h, 103);
             EXPECT_EQ(std::count(racine.begin(), racine.end(), "[..]"), 0);
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             // Typed relative to the root, the focus back in the field.
             SetFocus(GetDlgItem(h, 100));
             SetDlgItemText(h, 100, (d.substr(1) + "/sous").c_str());
             Ok(h);
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 101), d + "/sous");
             EXPECT_EQ(Liste(h, 103), std::vector<std::string>{"[..]"});
             Clique(Ligne(h, 103, 0), true);
             EXPECT_EQ(Texte(h, 101), d);
             EXPECT_EQ(Liste(h, 102), (std::vector<std::string>{"carre.qvf", "rond.qvf"}));
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"a folder clicked, then the Ok button clicked: the folder is entered",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Clique(Ligne(h, 103, 1));
             EXPECT_EQ(Texte(h, 100), "sous/*.qvf");
             RECT r;
             GetWindowRect(GetDlgItem(h, IDOK), &r);
             Clique({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 101), d + "/sous");
             EXPECT_EQ(Texte(h, 100), "*.qvf");
             EXPECT_EQ(chemin, "*.qvf");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"Enter on an empty name field closes nothing",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             Saisit(h, "");
             host::testing::PressKey(*display, host::scan::Enter);
             win16::RunUntilIdle();
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(chemin, "*.qvf");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"OK on a typed name ending in a dot, a folder with its separator, a bare start "
         "pattern",
         [&] {
             const struct {
                 const char* depart;
                 const char* tape;
                 std::string rendu; // empty: the dialog stays in that folder
                 std::string dossier_liste;
             } noms[] = {
                 {"*.qvf", "carre.", d + "/carre.", ""},
                 {"*.qvf", "sous/", "", d + "/sous"},
                 {"*", "essai", d + "/essai", ""},
                 {"*.qvf", "..", "", dossier.parent_path().string()},
             };
             for (const auto& n : noms) {
                 HWND h = Ouvre(kDialogueCharger, n.depart);
                 SetDlgItemText(h, 100, n.tape);
                 Ok(h);
                 if (n.rendu.empty()) {
                     EXPECT_TRUE(IsWindow(h)) << n.tape;
                     EXPECT_EQ(Texte(h, 101), n.dossier_liste) << n.tape;
                     EXPECT_EQ(Texte(h, 100), n.depart) << n.tape;
                     EXPECT_EQ(chemin, n.depart) << n.tape;
                     SendMessage(h, WM_COMMAND, IDCANCEL, 0);
                 } else {
                     EXPECT_FALSE(IsWindow(h)) << n.tape;
                     EXPECT_EQ(chemin, n.rendu) << n.tape;
                 }
                 win16::RunUntilIdle();
                 std::filesystem::current_path(dossier);
             }
         }},
        {"the buttons' access keys: Alt+A cancels, Alt+I asks for help",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf", 242);
             SetDlgItemText(h, 100, "autre");
             host::testing::PressKey(*display, host::scan::A, host::scan::LeftAlt);
             win16::RunUntilIdle();
             EXPECT_FALSE(IsWindow(h));
             EXPECT_EQ(chemin, "*.qvf");
             h = Ouvre(kDialogueCharger, "*.qvf", 242);
             host::testing::PressKey(*display, host::scan::I, host::scan::LeftAlt);
             win16::RunUntilIdle();
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(win16::HelpTopicShown(), 242u);
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"Enter on the drive list lists the typed name's folder and keeps the dialog",
         [&] {
             HWND h = Ouvre(kDialogueCharger, "*.qvf");
             SetDlgItemText(h, 100, "sous/carre");
             SetFocus(GetDlgItem(h, 104));
             host::testing::PressKey(*display, host::scan::Enter);
             win16::RunUntilIdle();
             EXPECT_TRUE(IsWindow(h));
             EXPECT_EQ(Texte(h, 101), d + "/sous");
             EXPECT_EQ(chemin, "*.qvf");
             SendMessage(h, WM_COMMAND, IDCANCEL, 0);
         }},
        {"a folder that is not there is not entered and the current one stays",
         [&] {
             EXPECT_FALSE(ChangeRepertoire(d + "/absent"));
             EXPECT_FALSE(ChangeRepertoire("absent/"));
             EXPECT_EQ(std::filesystem::current_path(), dossier);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        win16::RunUntilIdle();
        std::filesystem::current_path(dossier);
    }
}

} // namespace
} // namespace quelvix::test
