// The main frame case by case, as a user meets it: started with configuration
// files and switches, its menus, the start-up figure, opening figures, the
// toolbar, full screen, the memory state, and the start-up figure's end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "a_propos.h"
#include "barre_outils.h"
#include "boite_saisie.h"
#include "configuration.h"
#include "dans_modal.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "seconde_copie.h"
#include "utilitaires.h"
#include "win16/kernel.h"
#include "win16_testing/user_driver.h"

namespace quelvix::test {
namespace {

using win16::testing::By;
using win16::testing::UserDriver;

// The popup of the bar captioned titre as lines: "-" for a separator, a popup's
// items indented.
void Lignes(HMENU menu, int profondeur, std::vector<std::string>& lignes) {
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        HMENU sous = GetSubMenu(menu, k);
        const bool separateur =
            !sous && (GetMenuState(menu, UINT(k), MF_BYPOSITION) & MF_SEPARATOR);
        lignes.push_back(std::string(std::size_t(profondeur) * 2, ' ') +
                         (separateur ? std::string("-") : UserDriver::Caption(menu, k)));
        if (sous)
            Lignes(sous, profondeur + 1, lignes);
    }
}

class CadreCas : public Programme {
protected:
    UserDriver u() { return UserDriver(*display); }
    // A configuration file as Preferences write it, with exactly these options.
    std::string Configuration(const std::string& nom, std::initializer_list<int> oui) {
        JeuOptions o;
        for (int k : oui)
            o.set(std::size_t(k));
        const std::string chemin = (dossier / nom).string();
        EXPECT_TRUE(EcritConfiguration(chemin, o, 0, std::nullopt));
        return chemin;
    }
    std::vector<std::string> Popup(const char* titre) {
        std::vector<std::string> lignes;
        HMENU bar = GetMenu(Cadre().hwnd);
        const int k = PositionArticle(bar, titre);
        if (k >= 0)
            Lignes(GetSubMenu(bar, k), 0, lignes);
        // The MDI window list follows the frame's own items.
        while (!lignes.empty() && lignes.back().find("SansNom") != std::string::npos)
            lignes.pop_back();
        while (!lignes.empty() && lignes.back() == "-")
            lignes.pop_back();
        return lignes;
    }
    void Choisit(UINT id, By par = By::Click) {
        const std::vector<int> chemin = UserDriver::PathOf(Cadre().hwnd, id);
        ASSERT_FALSE(chemin.empty()) << id;
        ASSERT_TRUE(u().Choose(Cadre().hwnd, chemin, par));
        win16::RunUntilIdle();
    }
    // Fichier > Charger une figure, the name typed in the dialog.
    void Charge(const std::string& nom) {
        const std::vector<int> chemin = UserDriver::PathOf(Cadre().hwnd, 24332);
        ASSERT_TRUE(u().Choose(Cadre().hwnd, chemin, By::Click));
        u().Type(nom);
        u().Press(host::scan::Enter);
        win16::RunUntilIdle();
    }
    static std::string Classe(HWND h) {
        char c[64] = {};
        GetClassName(h, c, sizeof c);
        return c;
    }
    static std::string Courant() {
        char c[512] = {};
        return getcwd(c, sizeof c) ? c : "";
    }
    // The options without a file, with SANSTITRE's.
    static JeuOptions Defaut() {
        JeuOptions o = OptionsParDefaut();
        o.set(115);
        return o;
    }
    std::size_t Boites() { return win16::MessageBoxHistory().size(); }
    void Fin() {
        app.reset();
        win16::RunUntilIdle();
    }
};

const std::vector<std::string> fichier_complet = {"&Nouvelle  figure",
     "-",
     "&Charger une figure",
     "-",
     "&Fermer la figure",
     "-",
     "&Enregistrer la figure",
     "Enregistrer la figure &sous",
     "-",
     "&Imprimer",
     "Confi&gurer l'imprimante",
     "-",
     "&Pr\xE9"
     "f\xE9rences",
     "-",
     "&Quitter Quelvix"};

struct Cas {
    const char* ligne;
    std::function<void()> joue;
};

TEST_F(CadreCas, TheFrameItsOptionsMenusStartUpFigureAndCommandsBehaveAsTold) {
    SansManques manques;

    const std::vector<Cas> cas = {
        {"class, icon, place and title of the frame",
         [this] {
             Demarre({"SANSTITRE"});
             HWND h = Cadre().hwnd;
             EXPECT_EQ(Classe(h), "Quelvix");
             const LONG_PTR icone =
                 reinterpret_cast<LONG_PTR>(LoadIcon(ModuleRessources(), MAKEINTRESOURCE(10)));
             EXPECT_NE(icone, 0);
             EXPECT_EQ(GetClassLong(h, GCW_HICON), icone);
             EXPECT_EQ(GetClassLong(Active()->hwnd, GCW_HICON), icone);
             // The maximised figure adds its own title after the frame's.
             char titre[64] = {};
             GetWindowText(h, titre, sizeof titre);
             EXPECT_EQ(std::string(titre).substr(0, 10), "QUELVIX - ");
             RECT r;
             GetWindowRect(h, &r);
             EXPECT_EQ(r.left, 0);
             EXPECT_EQ(r.top, 0);
             EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
             EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
         }},
        {"the last configuration file named wins, in any case",
         [this] {
             const std::string a = Configuration("a.cf2", {101, 112});
             const std::string b = Configuration("b.CF2", {102});
             Demarre({a, b, "SANSTITRE"});
             EXPECT_EQ(Cadre().CheminConfiguration, b);
             EXPECT_EQ(Popup("&Fichier"),
                       (std::vector<std::string>{"&Charger une figure", "-", "&Quitter Quelvix"}));
             EXPECT_NE(PositionArticle(Cadre().Menu, "A&ide"), -1);
         }},
        {"a configuration in a folder that cannot be entered: default options, "
         "no message",
         [this] {
             const std::string ici = Courant();
             const std::size_t avant = Boites();
             Demarre({(dossier / "absent" / "x.cf2").string(), "SANSTITRE"});
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().options, Defaut());
             EXPECT_TRUE(Cadre().CheminConfiguration.empty());
             EXPECT_EQ(Courant(), ici);
         }},
        {"a configuration file missing from its folder: the folder is made "
         "current, default options",
         [this] {
             std::filesystem::create_directories(dossier / "classe");
             Demarre({(dossier / "classe" / "absent.cf2").string(), "SANSTITRE"});
             EXPECT_EQ(Courant(), (dossier / "classe").string());
             EXPECT_EQ(Cadre().options, Defaut());
         }},
        {"no save prompt with NMS, or when neither save command is offered",
         [this] {
             const std::string sans_enregistrer = Configuration("s.cf2", {101, 103});
             for (const std::vector<std::string>& arguments :
                  {std::vector<std::string>{"NMS", "SANSTITRE"},
                   std::vector<std::string>{sans_enregistrer, "SANSTITRE"}}) {
                 Demarre(arguments);
                 FenetreFigure* f = Active();
                 ASSERT_NE(f, nullptr);
                 f->FigureFenetre->Modifiee = true;
                 const std::size_t avant = Boites();
                 Choisit(209);
                 EXPECT_EQ(Boites(), avant) << arguments[0];
                 EXPECT_EQ(Cadre().NombreFigures, 0);
                 Fin();
             }
         }},
        {"a switch adds to the file's options: NOIR over a file without it",
         [this] {
             const std::string c = Configuration("c.cf2", {101, 102, 111});
             Demarre({c, "NOIR", "SANSTITRE"});
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Classe(Active()->hwnd), "FilleNoire");
             EXPECT_TRUE(UserDriver::Checked(Cadre().hwnd, 222));
         }},
        {"the menus follow the configuration",
         [this] {
             const struct {
                 std::initializer_list<int> options;
                 std::vector<std::string> fichier, fenetre;
                 bool aide;
             } menus[] = {
                 {{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112},
                  fichier_complet,
                  {"&Cascade", "&Mosa\xEFque", "Arrange &icones", "&Fermer tout", "-",
                   "&Barre d'outils",
                   "  &cach\xE9"
                   "e",
                   "  &horizontale", "  \xE0 &gauche", "  \xE0 &droite",
                   "&Plein \xE9"
                   "cran",
                   "Fond&Noir"},
                  false},
                 {{101, 104},
                  {"&Nouvelle  figure", "-", "&Enregistrer la figure", "-", "&Quitter Quelvix"},
                  {"&Cascade", "&Mosa\xEFque", "Arrange &icones", "&Fermer tout"},
                  true},
                 {{106},
                  {"&Imprimer", "-", "&Quitter Quelvix"},
                  {"&Cascade", "&Mosa\xEFque", "Arrange &icones", "&Fermer tout"},
                  true},
                 {{110, 111},
                  {"&Quitter Quelvix"},
                  {"&Cascade", "&Mosa\xEFque", "Arrange &icones", "&Fermer tout", "-",
                   "&Plein \xE9"
                   "cran",
                   "Fond&Noir"},
                  true},
             };
             for (const auto& m : menus) {
                 Demarre({Configuration("m.cf2", m.options), "SANSTITRE"});
                 EXPECT_EQ(Popup("&Fichier"), m.fichier);
                 EXPECT_EQ(Popup("Fe&n\xEAtre"), m.fenetre);
                 EXPECT_EQ(PositionArticle(Cadre().Menu, "A&ide") != -1, m.aide);
                 Fin();
             }
         }},
        {"mono-window: the Aspect menu holds only the toolbar, full screen and "
         "black background",
         [this] {
             Demarre({"MONO", "SANSTITRE"});
             EXPECT_EQ(Popup("Aspect"), (std::vector<std::string>{
                                            "&Barre d'outils",
                                            "  &cach\xE9"
                                            "e",
                                            "  &horizontale", "  \xE0 &gauche", "  \xE0 &droite",
                                            "&Plein \xE9"
                                            "cran",
                                            "Fond&Noir"}));
         }},
        {"without the open command the toolbar has no open tool",
         [this] {
             Demarre({Configuration("o.cf2", {101, 109}), "SANSTITRE"});
             for (const auto& o : Cadre().Barre->Outils)
                 EXPECT_NE(o->Commande, 24332);
             EXPECT_TRUE(Cadre().OutilsExclus.test(kOutilCharger));
         }},
        {"a start-up figure in a missing folder or missing: an untitled "
         "figure, no message",
         [this] {
             for (const std::string& nom :
                  {(dossier / "absent" / "x.qvf").string(), (dossier / "absent.qvf").string()}) {
                 const std::size_t avant = Boites();
                 Demarre({"SANSTITRE", nom});
                 ASSERT_NE(Active(), nullptr);
                 EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0"
                                                 "0")
                     << nom;
                 EXPECT_EQ(Boites(), avant);
                 Fin();
             }
         }},
        {"only the first figure named opens",
         [this] {
             const std::string a = Ecrit("a.qvf", kFigure), b = Ecrit("b.QVF", kFigure);
             Demarre({"SANSTITRE", a, b});
             EXPECT_EQ(Cadre().NombreFigures, 1);
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, a);
         }},
        {"an opened figure is maximised when the active one is, or none is "
         "open; else at the default place",
         [this] {
             Ecrit("a.qvf", kFigure);
             Ecrit("b.qvf", kFigure);
             Ecrit("c.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             Choisit(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             Charge("a");
             ASSERT_NE(Active(), nullptr);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             Charge("b");
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             Charge("c");
             EXPECT_EQ(Active()->NomFichier, (dossier / "c.qvf").string());
             EXPECT_FALSE(IsZoomed(Active()->hwnd));
         }},
        {"an opened figure follows the black background and thick lines",
         [this] {
             Ecrit("a.qvf", kFigure);
             std::filesystem::current_path(dossier);
             JeuOptions o = OptionsParDefaut();
             o.set(113);
             const std::string c = (dossier / "e.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             Demarre({c, "NOIR", "SANSTITRE"});
             Charge("a");
             FenetreFigure* f = Active();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->NomFichier, (dossier / "a.qvf").string());
             EXPECT_EQ(Classe(f->hwnd), "FilleNoire");
             EXPECT_FALSE(f->FigureFenetre->FondBlanc);
             EXPECT_TRUE(f->FigureFenetre->TraitsEpais);
             EXPECT_FALSE(f->FigureFenetre->Modifiee);
             EXPECT_TRUE(UserDriver::Checked(Cadre().hwnd, 165));
         }},
        {"full screen with no figure window does nothing",
         [this] {
             Demarre({"SANSTITRE"});
             Choisit(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             // The window menu is greyed then: only the command itself reaches the frame.
             EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 215));
             Commande(221);
             EXPECT_FALSE(Cadre().PleinEcranActif);
             EXPECT_EQ(Cadre().Cache, nullptr);
             EXPECT_TRUE(Cadre().BarreVisible);
             EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
             // The next figure shows the toolbar as before.
             Choisit(24339);
             EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
         }},
        {"the memory state in three lines",
         [this] {
             Demarre({"SANSTITRE"});
             const std::size_t avant = Boites();
             win16::AnswerMessageBoxes({IDOK});
             Choisit(225);
             ASSERT_EQ(Boites(), avant + 1);
             const auto& b = win16::MessageBoxHistory().back();
             EXPECT_EQ(b.caption, "M\xE9moires libres");
             EXPECT_EQ(b.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OK));
             const std::string user = NombreEnTexte(GetFreeSystemResources(GFSR_USERRESOURCES));
             const std::string gdi = NombreEnTexte(GetFreeSystemResources(GFSR_GDIRESOURCES));
             // What the old machine's 16 MB global heap has left beside the
             // program's blocks, never the host's memory.
             const std::string debut = "M\xE9moire totale libre:=";
             ASSERT_EQ(b.text.substr(0, debut.size()), debut);
             const std::size_t fin = b.text.find("\r\n");
             ASSERT_NE(fin, std::string::npos);
             const std::string libre = b.text.substr(debut.size(), fin - debut.size());
             EXPECT_EQ(libre, NombreEnTexte(double(GetFreeSpace(0))));
             EXPECT_LE(std::stod(libre), double(16u << 20));
             EXPECT_GT(std::stod(libre), double(15u << 20));
             EXPECT_NE(b.text.find("\r\nM\xE9moire User (handles de menu,fen\xEAtres..) : " + user +
                                   "%   \r\nM\xE9moire GDI (DC, brosses,crayons,r\xE9gions..) : " +
                                   gdi + "%  \r\n"),
                       std::string::npos)
                 << b.text;
             const int u = std::stoi(user), g = std::stoi(gdi);
             EXPECT_TRUE(u > 0 && u <= 100) << u;
             EXPECT_TRUE(g > 0 && g <= 100) << g;
         }},
        {"a start-up figure that stayed is forgotten once closed",
         [this] {
             Demarre({"SANSTITRE"});
             FenetreFigure* depart = Active();
             ASSERT_EQ(Cadre().FigureCourante, depart);
             depart->FigureFenetre->Modifiee = true;
             Choisit(24339);
             ASSERT_EQ(Cadre().NombreFigures, 2);
             ASSERT_FALSE(Cadre().FigureInitialePresente);
             SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(depart->hwnd), 0);
             win16::AnswerMessageBoxes({IDNO});
             Choisit(209);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             EXPECT_EQ(Cadre().FigureCourante, nullptr);
             Choisit(222);
             EXPECT_FALSE(Active()->Blanche());
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// Untitled numbering, the switches' words and the mono-window questions, row
// by row with the values the frame's steps give.
TEST_F(CadreCas, UntitledNumbersSwitchesAndMonoWindowQuestionsFollowTheSteps) {
    SansManques manques;
    const std::string n0 = "SansNom n\xB0" "0", n1 = "SansNom n\xB0" "1",
                      n2 = "SansNom n\xB0" "2";
    auto titres = [] {
        std::vector<std::string> v;
        for (FenetreFigure* f : ListeFenetresFigures())
            v.push_back(f->NomFichier);
        return v;
    };
    const std::vector<Cas> cas = {
        {"the start-up figure is number 0; each new figure raises the counter first",
         [&] {
             Demarre({"SANSTITRE"});
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, n0);
             char texte[64] = {};
             GetWindowText(Active()->hwnd, texte, sizeof texte);
             EXPECT_EQ(std::string(texte), n0);
             Active()->FigureFenetre->Modifiee = true;
             Choisit(24339);
             Choisit(24339);
             EXPECT_EQ(titres(), (std::vector<std::string>{n0, n1, n2}));
         }},
        {"a missing file handed over opens untitled without raising the counter",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             EXPECT_EQ(SecondeCopie({(dossier / "parti.qvf").string()}), 0);
             EXPECT_TRUE(Attends([&] { return Cadre().NombreFigures == 2; }));
             EXPECT_EQ(titres(), (std::vector<std::string>{n0, n0}));
             Choisit(24339);
             EXPECT_EQ(Active()->NomFichier, n1);
         }},
        {"E shows its box and changes nothing else",
         [this] {
             const std::size_t avant = Boites();
             win16::AnswerMessageBoxes({IDOK});
             Demarre({"E", "SANSTITRE"});
             ASSERT_EQ(Boites(), avant + 1);
             const auto& b = win16::MessageBoxHistory()[avant];
             EXPECT_EQ(b.text, "Cette version de Quelvix \"n'espionne\" pas.");
             EXPECT_EQ(b.caption, "Attention");
             EXPECT_EQ(b.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OK));
             EXPECT_EQ(Cadre().options, Defaut());
         }},
        {"a switch is the whole word in any case; with a slash, a dash or more it is none",
         [this] {
             for (const auto& [mot, mono] :
                  {std::pair{"mono", true}, {"Mono", true}, {"/MONO", false}, {"-MONO", false},
                   {"MONOX", false}}) {
                 Demarre({mot, "SANSTITRE"});
                 EXPECT_EQ(Cadre().MonoFenetre, mono) << mot;
                 EXPECT_EQ(PositionArticle(Cadre().Menu, "Aspect") != -1, mono) << mot;
                 EXPECT_EQ(PositionArticle(Cadre().Menu, "Fe&n\xEAtre") != -1, !mono) << mot;
                 if (mono) {
                     EXPECT_NE(PositionArticle(Cadre().Menu, "A&ide"), -1);
                 }
                 Fin();
             }
         }},
        {"black background from the configuration file: black figure, item checked",
         [this] {
             JeuOptions o = OptionsParDefaut();
             o.set(114);
             const std::string c = (dossier / "noir.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             Demarre({c, "SANSTITRE"});
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Classe(Active()->hwnd), "FilleNoire");
             EXPECT_TRUE(UserDriver::Checked(Cadre().hwnd, 222));
         }},
        {"mono-window, unchanged figure: the replace question; No changes nothing and "
         "raises nothing, Yes replaces",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             FenetreFigure* depart = Active();
             ASSERT_NE(depart, nullptr);
             const std::size_t avant = Boites();
             win16::AnswerMessageBoxes({IDNO});
             Choisit(24339);
             ASSERT_EQ(Boites(), avant + 1);
             const auto& b = win16::MessageBoxHistory().back();
             EXPECT_EQ(b.text, "Cette option du logiciel ne permet pas \nd'ouvrir en m\xEAme temps "
                               "plusieurs figures.\n\nRemplacer la figure actuelle ?");
             EXPECT_EQ(b.caption, "Changer de figure.");
             EXPECT_EQ(b.style & (MB_TYPEMASK | MB_ICONMASK),
                       UINT(MB_YESNO | MB_ICONQUESTION));
             EXPECT_EQ(Active(), depart);
             EXPECT_EQ(Cadre().CompteurSansNom, 0);
             win16::AnswerMessageBoxes({IDYES});
             Choisit(24339);
             EXPECT_EQ(titres(), std::vector<std::string>{n1});
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
         }},
        {"mono-window, changed figure: open, new and a hand-over are refused with the stop box",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             FenetreFigure* depart = Active();
             depart->FigureFenetre->Modifiee = true;
             const std::string b = Ecrit("b.qvf", kFigure);
             for (int maniere = 0; maniere < 3; ++maniere) {
                 const std::size_t avant = Boites();
                 win16::AnswerMessageBoxes({IDOK});
                 if (maniere == 0) {
                     Choisit(24332);
                 } else if (maniere == 1) {
                     Choisit(24339);
                 } else {
                     EXPECT_EQ(SecondeCopie({b}), 0);
                     EXPECT_TRUE(Attends([&] { return Boites() > avant; }));
                 }
                 ASSERT_EQ(Boites(), avant + 1) << maniere;
                 const auto& m = win16::MessageBoxHistory().back();
                 EXPECT_EQ(m.text, "  il faut FERMER la figure en cours \n    ou l' ENREGISTRER.");
                 EXPECT_EQ(m.caption, "Avant d'OUVRIR une autre figure,");
                 EXPECT_EQ(m.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OK | MB_ICONHAND));
                 EXPECT_EQ(titres(), std::vector<std::string>{n0}) << maniere;
                 EXPECT_EQ(Active(), depart);
             }
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// The frame's remaining steps as a user meets them: its styles, the logo, the
// menus per option, the toolbar's places, the open command's refusals, the
// lock around tools, full screen and what a second start hands over.
TEST_F(CadreCas, TheFramesWindowsMenusToolbarAndOpenCommandAnswerTheUser) {
    SansManques manques;
    auto grise = [this](const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    };
    auto rect = [](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    };
    auto client = [this] {
        RECT r;
        GetClientRect(Cadre().hwnd, &r);
        POINT o{0, 0};
        ClientToScreen(Cadre().hwnd, &o);
        OffsetRect(&r, o.x, o.y);
        return r;
    };
    auto outil_charger = [this] {
        for (const auto& o : Cadre().Barre->Outils)
            if (o->Commande == 24332)
                return true;
        return false;
    };
    // The window that comes up over the frame, its caption and the text of
    // control 100, then Escape.
    auto dialogue = [this](std::string& titre, std::string& nom) {
        return [&titre, &nom, this] {
            HWND h = GetActiveWindow();
            if (!h || h == Cadre().hwnd)
                return false;
            char t[256] = {};
            GetWindowText(h, t, sizeof t);
            titre = t;
            GetDlgItemText(h, 100, t, sizeof t);
            nom = t;
            host::testing::PressKey(*display, host::scan::Escape);
            return true;
        };
    };
    const std::string erreur = "Erreur !";
    const std::vector<Cas> cas = {
        {"mono-window: a fixed popup frame whose system menu holds only close",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             const LONG style = GetWindowLong(Cadre().hwnd, GWL_STYLE);
             EXPECT_EQ(LONG(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                     WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD)),
                       LONG(WS_POPUP | WS_CAPTION | WS_SYSMENU));
             EXPECT_TRUE(style & WS_VISIBLE);
             HMENU systeme = GetSystemMenu(Cadre().hwnd, FALSE);
             ASSERT_NE(systeme, nullptr);
             ASSERT_EQ(GetMenuItemCount(systeme), 1);
             EXPECT_EQ(GetMenuItemID(systeme, 0), UINT(SC_CLOSE));
         }},
        {"several windows: a sizeable frame whose window menu lists the figures",
         [&] {
             Demarre({"SANSTITRE"});
             const LONG style = GetWindowLong(Cadre().hwnd, GWL_STYLE);
             EXPECT_TRUE(style & WS_THICKFRAME);
             EXPECT_TRUE(style & WS_MINIMIZEBOX);
             EXPECT_TRUE(style & WS_MAXIMIZEBOX);
             Active()->FigureFenetre->Modifiee = true;
             Choisit(24339);
             HMENU fenetre = GetSubMenu(Cadre().Menu, PositionArticle(Cadre().Menu, "Fe&n\xEAtre"));
             ASSERT_NE(fenetre, nullptr);
             std::string tout;
             for (int k = 0; k < GetMenuItemCount(fenetre); ++k)
                 tout += UserDriver::Caption(fenetre, k) + "|";
             EXPECT_NE(tout.find("SansNom n\xB0" "0|"), std::string::npos) << tout;
             EXPECT_NE(tout.find("SansNom n\xB0" "1|"), std::string::npos) << tout;
         }},
        {"the logo: a bordered popup without caption, two pixels larger than its picture; "
         "none with SANSTITRE",
         [&] {
             app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{});
             app->InitInstance();
             win16::RunUntilIdle();
             ASSERT_NE(Cadre().Logo, nullptr);
             HWND h = Cadre().Logo->hwnd;
             const LONG style = GetWindowLong(h, GWL_STYLE);
             EXPECT_EQ(LONG(style & (WS_POPUP | WS_BORDER | WS_CAPTION)), LONG(WS_POPUP | WS_BORDER));
             BITMAP b{};
             ASSERT_NE(GetObject(Cadre().Logo->Image, sizeof b, &b), 0);
             const RECT r = rect(h);
             EXPECT_EQ(r.right - r.left, b.bmWidth + 2);
             EXPECT_EQ(r.bottom - r.top, b.bmHeight + 2);
             Photographie(*display, "logo");
             Fin();
             app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{"SANSTITRE"});
             app->InitInstance();
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().Logo, nullptr);
             ASSERT_NE(Cadre().FigureCourante, nullptr);
             EXPECT_TRUE(IsWindowVisible(Cadre().FigureCourante->hwnd));
             EXPECT_TRUE(IsZoomed(Cadre().FigureCourante->hwnd));
         }},
        {"each file option left out takes its item and the separator that goes with it",
         [&] {
             const struct {
                 int option;
                 std::vector<std::size_t> partis;
             } options[] = {{101, {0, 1}}, {102, {2, 3}}, {103, {4, 5}}, {104, {6}},
                            {105, {7}},    {106, {9}},    {107, {10}},   {108, {12, 13}}};
             for (const auto& o : options) {
                 JeuOptions j = OptionsParDefaut();
                 j.reset(std::size_t(o.option));
                 const std::string c = (dossier / "f.cf2").string();
                 ASSERT_TRUE(EcritConfiguration(c, j, 0, std::nullopt));
                 Demarre({c, "SANSTITRE"});
                 std::vector<std::string> attendu;
                 for (std::size_t k = 0; k < fichier_complet.size(); ++k)
                     if (std::find(o.partis.begin(), o.partis.end(), k) == o.partis.end())
                         attendu.push_back(fichier_complet[k]);
                 EXPECT_EQ(Popup("&Fichier"), attendu) << o.option;
                 Fin();
             }
         }},
        {"the configuration's folder is where the open command looks",
         [&] {
             std::filesystem::create_directories(dossier / "d");
             std::ofstream(dossier / "d" / "f.qvf", std::ios::binary) << kFigure;
             JeuOptions j = OptionsParDefaut();
             const std::string c = (dossier / "d" / "c.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, j, 0, std::nullopt));
             Demarre({c, "SANSTITRE"});
             Charge("f");
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, (dossier / "d" / "f.qvf").string());
         }},
        {"switches add their options, as Preferences show",
         [&] {
             Demarre({"NOIR", "SANSTITRE"});
             bool noir = false, sans_logo = false;
             DansModal::Joue(*display, [this] { Commande(212); },
                             {[&] {
                                 HWND h = GetActiveWindow();
                                 if (!h || h == Cadre().hwnd)
                                     return false;
                                 char t[64] = {};
                                 GetWindowText(h, t, sizeof t);
                                 EXPECT_EQ(std::string(t), "Pr\xE9" "f\xE9" "rences");
                                 noir = IsDlgButtonChecked(h, 114);
                                 sans_logo = IsDlgButtonChecked(h, 115);
                                 host::testing::PressKey(*display, host::scan::Escape);
                                 return true;
                             }});
             EXPECT_TRUE(noir);
             EXPECT_TRUE(sans_logo);
         }},
        {"the figure's menus come after File and before Window; the toolbar on top of the "
         "MDI client, its open tool there",
         [&] {
             Demarre({"SANSTITRE"});
             const int fichier = PositionArticle(Cadre().Menu, "&Fichier");
             const int creer = PositionArticle(Cadre().Menu, "&Cr\xE9" "er");
             const int fenetre = PositionArticle(Cadre().Menu, "Fe&n\xEAtre");
             EXPECT_TRUE(fichier >= 0 && creer > fichier && fenetre > creer)
                 << fichier << " " << creer << " " << fenetre;
             const RECT barre = rect(Cadre().Barre->hwnd), mdi = rect(Cadre().client->hwnd),
                        c = client();
             // The toolbar's border may stand one pixel over the client's edge.
             EXPECT_LE(c.top - barre.top, 1);
             EXPECT_GE(c.top - barre.top, 0);
             EXPECT_EQ(mdi.top, barre.bottom);
             EXPECT_EQ(mdi.bottom, c.bottom);
             EXPECT_TRUE(outil_charger());
         }},
        {"without the toolbar the MDI client takes the whole client area",
         [&] {
             JeuOptions j = OptionsParDefaut();
             j.set(116);
             const std::string c = (dossier / "b.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, j, 0, std::nullopt));
             Demarre({c, "SANSTITRE"});
             EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
             const RECT mdi = rect(Cadre().client->hwnd), cl = client();
             EXPECT_TRUE(EqualRect(&mdi, &cl));
         }},
        {"a figure named at start: maximised, white; thick lines at start show tool 3",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             ASSERT_NE(Active(), nullptr);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             EXPECT_EQ(Classe(Active()->hwnd), "FilleBlanche");
             Fin();
             JeuOptions j = OptionsParDefaut();
             j.set(113);
             const std::string c = (dossier / "e.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, j, 0, std::nullopt));
             Demarre({c, "SANSTITRE"});
             EXPECT_TRUE(Active()->FigureFenetre->TraitsEpais);
             EXPECT_TRUE(Cadre().OutilsExclus.test(165));
             EXPECT_FALSE(Cadre().OutilsExclus.test(3));
         }},
        {"the deferred paragraph runs after start and after an open",
         [&] {
             const std::string texte = std::string(kFigure) +
                                       "S\xE9lection pour trace: M\r\nD\xE9marrer en mode trace\r\n";
             const std::string a = Ecrit("a.qvf", texte);
             Ecrit("b.qvf", texte);
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE", a});
             EXPECT_TRUE(win16::RunUntil([this] { return Active()->FigureFenetre->TraceActive; },
                                         3000));
             Charge("b");
             ASSERT_EQ(Cadre().NombreFigures, 2);
             EXPECT_TRUE(win16::RunUntil([this] { return Active()->FigureFenetre->TraceActive; },
                                         3000));
         }},
        {"a named start-up figure stays when another opens; only the first open replaces",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Ecrit("b.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE", a});
             Charge("b");
             EXPECT_EQ(Cadre().NombreFigures, 2);
             Fin();
             Demarre({"SANSTITRE"});
             Charge("a");
             ASSERT_EQ(Cadre().NombreFigures, 1);
             Choisit(24339);
             EXPECT_EQ(Cadre().NombreFigures, 2);
         }},
        {"mono-window with no figure: a new one opens without a question, maximised",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             Choisit(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             const std::size_t avant = Boites();
             Choisit(24339);
             EXPECT_EQ(Boites(), avant);
             ASSERT_NE(Active(), nullptr);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
         }},
        {"the open dialog starts on *.qvf; cancelled, nothing is made",
         [&] {
             Demarre({"SANSTITRE"});
             std::string titre, nom;
             const std::size_t avant = Boites();
             DansModal::Joue(*display, [this] { Commande(24332); }, {dialogue(titre, nom)});
             EXPECT_EQ(nom, "*.qvf");
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().NombreFigures, 1);
         }},
        {"the open command's refusals: missing, unreadable, already open, in that order",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             std::filesystem::current_path(dossier);
             ASSERT_EQ(mkfifo((dossier / "tube.qvf").c_str(), 0600), 0);
             Demarre({"SANSTITRE", a});
             const struct {
                 const char* tape;
                 std::string texte;
             } refus[] = {
                 {"absent.qvf", "\r\nIl n'existe pas de figure \nnomm\xE9" "e " +
                                    (dossier / "absent.qvf").string()},
                 {"tube.qvf", "\r\nLe fichier " + (dossier / "tube.qvf").string() +
                                  " existe bien,\nmais il est impossible de le lire.\n\n"
                                  "Peut-\xEAtre est-il ouvert dans une autre application."},
                 {"a.qvf", "\r\nLa figure " + a + "\nest d\xE9j\xE0 \"ouverte\"."},
             };
             for (const auto& r : refus) {
                 const std::size_t avant = Boites();
                 win16::AnswerMessageBoxes({IDOK});
                 Charge(r.tape);
                 ASSERT_EQ(Boites(), avant + 1) << r.tape;
                 const auto& b = win16::MessageBoxHistory().back();
                 EXPECT_EQ(b.text, r.texte);
                 EXPECT_EQ(b.caption, erreur);
                 EXPECT_EQ(b.style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
                 EXPECT_EQ(Cadre().NombreFigures, 1);
             }
             // The open file made unreadable: that is said before "already open".
             std::filesystem::remove(a);
             ASSERT_EQ(mkfifo(a.c_str(), 0600), 0);
             win16::AnswerMessageBoxes({IDOK});
             Charge("a.qvf");
             EXPECT_NE(win16::MessageBoxHistory().back().text.find("impossible de le lire"),
                       std::string::npos);
             // No writer will come: the next cases write files of these names.
             std::filesystem::remove(a);
             std::filesystem::remove(dossier / "tube.qvf");
         }},
        {"black and restored: an opened figure is black at the default place",
         [&] {
             Ecrit("a.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"NOIR", "SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             Charge("a");
             ASSERT_EQ(Cadre().NombreFigures, 2);
             EXPECT_EQ(Classe(Active()->hwnd), "FilleNoire");
             EXPECT_FALSE(IsZoomed(Active()->hwnd));
         }},
        {"mono-window open: Yes replaces the figure by the file, maximised",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"MONO", "SANSTITRE"});
             win16::AnswerMessageBoxes({IDYES});
             Charge("a");
             ASSERT_EQ(Cadre().NombreFigures, 1);
             EXPECT_EQ(Active()->NomFichier, a);
             EXPECT_EQ(Cadre().FigureCourante, Active());
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
         }},
        {"a file that cannot be imported over the untouched start-up figure leaves none",
         [&] {
             Ecrit("rate.qvd", "ceci n'est pas une figure\r\n");
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             // One box, one answer: an answer left over would go to a later case's box.
             win16::AnswerMessageBoxes({IDOK});
             const std::size_t avant = Boites();
             Charge("rate.qvd");
             EXPECT_EQ(Boites(), avant + 1);
             EXPECT_EQ(Cadre().NombreFigures, 0);
             EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 209));
         }},
        {"quit: Cancel to the save question keeps the program, No ends it",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             HWND cadre = Cadre().hwnd;
             win16::AnswerMessageBoxes({IDCANCEL});
             Choisit(24340);
             ASSERT_TRUE(IsWindow(cadre));
             EXPECT_EQ(Cadre().NombreFigures, 1);
             win16::AnswerMessageBoxes({IDNO});
             Choisit(24340);
             EXPECT_FALSE(IsWindow(cadre));
             // The program's loop ends with code 0; taken here, or the next cases'
             // menus would end on it.
             MSG m;
             ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
             EXPECT_EQ(m.wParam, 0u);
             app.reset();
         }},
        {"cascade, tile and close all",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             Choisit(24339);
             Choisit(24339);
             ASSERT_EQ(Cadre().NombreFigures, 3);
             Choisit(24337);
             std::vector<RECT> places;
             for (FenetreFigure* f : ListeFenetresFigures()) {
                 EXPECT_FALSE(IsZoomed(f->hwnd));
                 places.push_back(rect(f->hwnd));
             }
             EXPECT_NE(places[0].left, places[1].left);
             EXPECT_NE(places[1].top, places[2].top);
             Photographie(*display, "cascade");
             Choisit(24336);
             const auto l = ListeFenetresFigures();
             for (std::size_t i = 0; i < l.size(); ++i)
                 for (std::size_t j = i + 1; j < l.size(); ++j) {
                     RECT a = rect(l[i]->hwnd), b = rect(l[j]->hwnd), x;
                     InflateRect(&a, -2, -2);
                     EXPECT_FALSE(IntersectRect(&x, &a, &b)) << i << " " << j;
                 }
             Photographie(*display, "mosaique");
             win16::AnswerMessageBoxes({IDNO});
             Choisit(24338);
             EXPECT_EQ(Cadre().NombreFigures, 0);
         }},
        {"the toolbar hidden, on top, left and right; the MDI client beside it, also after "
         "a resize",
         [&] {
             Demarre({"SANSTITRE"});
             Choisit(217);
             EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
             EXPECT_FALSE(Cadre().BarreVisible);
             RECT mdi = rect(Cadre().client->hwnd), c = client();
             EXPECT_TRUE(EqualRect(&mdi, &c));
             Photographie(*display, "barre_cachee");
             // The bar's border lies one pixel beyond the client area on the sides it
             // touches; the MDI client takes exactly what is left.
             auto verifie = [&](UINT commande, const char* photo) {
                 SCOPED_TRACE(commande);
                 Choisit(commande);
                 const RECT barre = rect(Cadre().Barre->hwnd);
                 mdi = rect(Cadre().client->hwnd);
                 EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
                 EXPECT_TRUE(Cadre().BarreVisible);
                 RECT attendu = c;
                 if (commande == 218) {
                     EXPECT_EQ(barre.left, c.left - 1);
                     EXPECT_EQ(barre.top, c.top - 1);
                     EXPECT_EQ(barre.right, c.right + 1);
                     EXPECT_EQ(barre.bottom - barre.top, 32);
                     attendu.top = barre.bottom;
                 } else {
                     EXPECT_EQ(barre.top, c.top - 1);
                     EXPECT_GE(barre.bottom, c.bottom);
                     EXPECT_EQ(barre.right - barre.left, 32);
                     if (commande == 219) {
                         EXPECT_EQ(barre.left, c.left - 1);
                         attendu.left = barre.right;
                     } else {
                         EXPECT_EQ(barre.right, c.right + 1);
                         attendu.right = barre.left;
                     }
                 }
                 EXPECT_TRUE(EqualRect(&mdi, &attendu))
                     << mdi.left << "," << mdi.top << "," << mdi.right << "," << mdi.bottom;
                 Photographie(*display, photo);
             };
             verifie(218, "barre_haut");
             verifie(219, "barre_gauche");
             // The tools keep their places in the bar: the bar's top shows as it did.
             const auto pixels = [&] {
                 RECT outils;
                 GetWindowRect(Cadre().Barre->hwnd, &outils);
                 std::vector<std::uint32_t> p;
                 for (int y = outils.top; y < outils.top + 200; ++y)
                     for (int x = outils.left; x < outils.right; ++x)
                         p.push_back(display->frame().row(y)[x] & 0xFFFFFFu);
                 return p;
             };
             const auto outilsAvant = pixels();
             SetWindowPos(Cadre().hwnd, nullptr, 0, 0, 600, 450, SWP_NOZORDER);
             win16::RunUntilIdle();
             EXPECT_TRUE(pixels() == outilsAvant) << "the toolbar was not painted again";
             const RECT avant = c;
             c = client();
             ASSERT_LT(c.bottom, avant.bottom);
             {
                 SCOPED_TRACE("resized");
                 const RECT barre = rect(Cadre().Barre->hwnd);
                 mdi = rect(Cadre().client->hwnd);
                 EXPECT_EQ(barre.left, c.left - 1);
                 EXPECT_EQ(barre.top, c.top - 1);
                 EXPECT_GE(barre.bottom, c.bottom);
                 RECT attendu = c;
                 attendu.left = barre.right;
                 EXPECT_TRUE(EqualRect(&mdi, &attendu));
                 Photographie(*display, "barre_gauche_reduit");
             }
             verifie(220, "barre_droite");
         }},
        {"the last figure closed leaves only the open tool; a new figure enables the "
         "file items again",
         [&] {
             Demarre({"SANSTITRE"});
             Choisit(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             ASSERT_EQ(Cadre().Barre->Outils.size(), 1u);
             EXPECT_EQ(Cadre().Barre->Outils[0]->Commande, 24332);
             EXPECT_FALSE(grise("&Fichier"));
             Photographie(*display, "sans_figure");
             Choisit(24339);
             for (UINT id : {209u, 24333u, 24334u, 210u, 211u})
                 EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, id)) << id;
             EXPECT_FALSE(grise("Fe&n\xEAtre"));
             EXPECT_FALSE(grise("&Editer"));
         }},
        {"an input box locks the menus and the tools; closing it unlocks them",
         [&] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             const char* const titres[] = {"&Fichier", "&Cr\xE9" "er", "&Piloter", "&Afficher",
                                           "&Divers", "&Editer", "&A propos...", "&Fermer tout"};
             auto etats = [&] {
                 std::map<int, bool> r;
                 for (const auto& o : Cadre().Barre->Outils)
                     if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()))
                         r[b->Commande] = b->Actif;
                 return r;
             };
             const std::map<int, bool> avant = etats();
             for (const char* t : titres)
                 ASSERT_FALSE(grise(t)) << t;
             // Point > Point libre > dans le plan.
             Choisit(1);
             ASSERT_NE(f->BoiteSaisie, nullptr);
             for (const char* t : titres)
                 EXPECT_TRUE(grise(t)) << t;
             EXPECT_FALSE(grise("Fe&n\xEAtre"));
             const std::set<int> verrouilles = {24332, 124, 136, 133, 134, 165, 128,
                                                127,   169, 139, 129, 130};
             for (const auto& [commande, actif] : etats())
                 EXPECT_EQ(actif, verrouilles.count(commande) ? false : avant.at(commande))
                     << commande;
             Photographie(*display, "verrou");
             // Esc in the box's line cancels it.
             Touche(host::scan::Escape);
             ASSERT_EQ(f->BoiteSaisie, nullptr);
             for (const char* t : titres)
                 EXPECT_FALSE(grise(t)) << t;
             EXPECT_EQ(etats(), avant);
         }},
        {"trace mode greys Create and Misc in the bar",
         [&] {
             Demarre({"SANSTITRE",
                      Ecrit("t.qvf", std::string(kFigure) + "S\xE9lection pour trace: M\r\n")});
             Choisit(129);
             ASSERT_TRUE(Active()->FigureFenetre->TraceActive);
             EXPECT_TRUE(grise("&Cr\xE9" "er"));
             EXPECT_TRUE(grise("&Divers"));
             EXPECT_FALSE(grise("&Fichier"));
         }},
        {"full screen from a restored frame maximises the frame and the figure, focus on "
         "the figure",
         [&] {
             Demarre({"SANSTITRE"});
             ShowWindow(Cadre().hwnd, SW_RESTORE);
             SetWindowPos(Cadre().hwnd, nullptr, 10, 10, 500, 400, SWP_NOZORDER);
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             Choisit(221);
             EXPECT_TRUE(IsZoomed(Cadre().hwnd));
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             EXPECT_EQ(GetFocus(), Active()->hwnd);
             Photographie(*display, "plein_ecran");
         }},
        {"mono-window: the close box asks, then the frame ends the window and none follows",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             win16::AnswerMessageBoxes({IDNO});
             SendMessage(Active()->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(win16::MessageBoxHistory().back().text,
                       "Voulez-vous enregistrer la figure ?");
             EXPECT_EQ(Cadre().NombreFigures, 0);
             EXPECT_EQ(Cadre().FigureCourante, nullptr);
             EXPECT_EQ(Active(), nullptr);
         }},
        {"a second start: a file already open is refused, a minimised frame is restored",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure), b = Ecrit("b.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             win16::AnswerMessageBoxes({IDOK});
             const std::size_t avant = Boites();
             EXPECT_EQ(SecondeCopie({a}), 0);
             EXPECT_TRUE(Attends([&] { return Boites() > avant; }));
             EXPECT_EQ(win16::MessageBoxHistory().back().text,
                       "\r\nLa figure " + a + "\nest d\xE9j\xE0 \"ouverte\".");
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, erreur);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             ShowWindow(Cadre().hwnd, SW_MINIMIZE);
             win16::RunUntilIdle();
             ASSERT_TRUE(IsIconic(Cadre().hwnd));
             EXPECT_EQ(SecondeCopie({b}), 0);
             EXPECT_TRUE(Attends([&] { return Cadre().NombreFigures == 2; }));
             EXPECT_FALSE(IsIconic(Cadre().hwnd));
         }},
        {"save on an untitled figure goes to the figure window, which asks a name",
         [&] {
             Demarre({"SANSTITRE"});
             std::string titre, nom;
             DansModal::Joue(*display, [this] { Choisit(24333); }, {dialogue(titre, nom)});
             EXPECT_EQ(titre, "Enregistrer sous");
         }},
    };
    EXPECT_EQ(kMsgOuvreFigureTransmise, 1300u);
    EXPECT_EQ(kMsgFermeFigureUnique, 1301u);
    EXPECT_EQ(kMsgLogo, 1302u);
    EXPECT_EQ(kMsgEtatMenus, 2043u);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// The frame's own messages out of their usual order, the menu locks over a
// figure's greyed captions, and the names a start takes from its folder.
TEST_F(CadreCas, TheFramesMessagesLocksAndStartNamesHoldInAnyOrder) {
    SansManques manques;
    auto grise = [this](const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    };
    auto etat = [this](UINT code, LPARAM l) {
        SendMessage(Cadre().hwnd, kMsgEtatMenus, code, l);
        win16::RunUntilIdle();
    };
    auto outil_actif = [this](int commande) {
        for (const auto& o : Cadre().Barre->Outils)
            if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()); b && b->Commande == commande)
                return b->Actif;
        return false;
    };
    const char* const cree = "&Cr\xE9"
                             "er";
    const std::vector<Cas> cas = {
        {"a configuration is any argument holding .cf2, whatever follows",
         [&] {
             const std::string c = Configuration("notes.cf2.txt", {102});
             Demarre({c, "SANSTITRE"});
             EXPECT_EQ(Cadre().CheminConfiguration, c);
             EXPECT_EQ(Popup("&Fichier"),
                       (std::vector<std::string>{"&Charger une figure", "-", "&Quitter Quelvix"}));
         }},
        {"a figure named beside a configuration in another folder is the one in the "
         "folder the program started in",
         [&] {
             std::filesystem::create_directories(dossier / "classe");
             const std::string c = Configuration("classe/c.cf2", {101, 102, 103});
             Ecrit("f.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"classe/c.cf2", "f.qvf", "SANSTITRE"});
             EXPECT_EQ(Cadre().CheminConfiguration, c);
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, (dossier / "f.qvf").string());
         }},
        {"after the logo the start-up figure's deferred paragraph has run",
         [&] {
             const std::string a =
                 Ecrit("a.qvf", std::string(kFigure) +
                                    "S\xE9lection pour trace: M\r\nD\xE9marrer en mode trace\r\n");
             const std::size_t avant = Boites();
             Demarre({a});
             ASSERT_EQ(Cadre().Logo, nullptr);
             win16::RunUntil([] { return false; }, 200);
             EXPECT_TRUE(Active()->FigureFenetre->TraceActive);
             EXPECT_EQ(Boites(), avant);
         }},
        {"the about box's own opening and closing come once each; a second is ignored",
         [&] {
             Demarre({"SANSTITRE"});
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().APropos, nullptr);
             EXPECT_FALSE(grise("&Fichier"));
             Commande(226);
             BoiteAPropos* boite = Cadre().APropos;
             ASSERT_NE(boite, nullptr);
             Commande(226);
             EXPECT_EQ(Cadre().APropos, boite);
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().APropos, nullptr);
             EXPECT_FALSE(grise("&Fichier"));
             EXPECT_FALSE(grise("&A propos..."));
         }},
        {"the about box over no figure gives back the file menu and the open tool alone",
         [&] {
             Demarre({"SANSTITRE"});
             Choisit(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             Commande(226);
             ASSERT_NE(Cadre().APropos, nullptr);
             EXPECT_TRUE(grise("&Fichier"));
             EXPECT_FALSE(outil_actif(24332));
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_FALSE(grise("&Fichier"));
             EXPECT_TRUE(grise("&Fermer la figure"));
             EXPECT_TRUE(grise("&Enregistrer la figure"));
             EXPECT_TRUE(outil_actif(24332));
             for (int k : {124, 127, 128, 129, 130, 133, 134, 136, 139, 165, 169})
                 EXPECT_TRUE(Cadre().OutilsExclus.test(std::size_t(k))) << k;
             EXPECT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
         }},
        {"an unlock without a figure menu gives back File alone; with one, the "
         "figure's own greyed captions and tools stay greyed",
         [&] {
             Demarre({"SANSTITRE",
                      Ecrit("t.qvf", std::string(kFigure) + "S\xE9lection pour trace: M\r\n")});
             Choisit(129);
             ASSERT_TRUE(grise(cree));
             const EnsembleOutils avant = Cadre().OutilsGrises;
             etat(1022, 0);
             EXPECT_TRUE(grise("&Fichier"));
             EXPECT_TRUE(grise("&A propos..."));
             etat(1023, 0);
             EXPECT_FALSE(grise("&Fichier"));
             EXPECT_TRUE(grise("&Piloter"));
             EXPECT_FALSE(grise("&A propos..."));
             EXPECT_FALSE(grise("&Fermer tout"));
             etat(1022, 0);
             etat(1023, 1);
             EXPECT_FALSE(grise("&Fichier"));
             EXPECT_FALSE(grise("&Piloter"));
             EXPECT_TRUE(grise(cree));
             EXPECT_TRUE(grise("&Divers"));
             EXPECT_EQ(Cadre().OutilsGrises, avant);
         }},
        {"mono-window: the one figure closed, a second end of it changes nothing and a new "
         "figure comes without a question",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             SendMessage(Active()->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             win16::RunUntilIdle();
             ASSERT_EQ(Cadre().NombreFigures, 0);
             SendMessage(Cadre().hwnd, kMsgFermeFigureUnique, 0, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().NombreFigures, 0);
             const std::size_t avant = Boites();
             Choisit(24339);
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             EXPECT_EQ(Cadre().FigureCourante, Active());
         }},
        {"a second start in another folder hands over the figure it names there",
         [&] {
             std::filesystem::create_directories(dossier / "ailleurs");
             Ecrit("ailleurs/b.qvf", kFigure);
             Demarre({"SANSTITRE"});
             const std::string commande = "cd '" + (dossier / "ailleurs").string() +
                                          "' && exec '" QUELVIX_PROGRAMME "' b.qvf";
             char sh[] = "/bin/sh", c[] = "-c";
             std::string ligne = commande;
             char* argv[] = {sh, c, ligne.data(), nullptr};
             pid_t pid;
             ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
             int fin = 0;
             EXPECT_TRUE(Attends([&] { return waitpid(pid, &fin, WNOHANG) == pid; }));
             EXPECT_TRUE(Attends([&] { return Cadre().NombreFigures == 2; }));
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->NomFichier, (dossier / "ailleurs" / "b.qvf").string());
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// The menu-state codes one by one, what a hand-over leaves of the start-up
// figure, and the toolbar's state through full screen and the about box.
TEST_F(CadreCas, MenuStatesHandOversAndTheToolbarKeepWhatTheUserSees) {
    SansManques manques;
    auto grise = [this](const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    };
    auto etat = [this](UINT code, LPARAM l) {
        SendMessage(Cadre().hwnd, kMsgEtatMenus, code, l);
        win16::RunUntilIdle();
    };
    auto outil_actif = [this](int commande) {
        for (const auto& o : Cadre().Barre->Outils)
            if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()); b && b->Commande == commande)
                return b->Actif;
        return false;
    };
    const char* const titres[] = {"&Fichier",
                                  "&Cr\xE9"
                                  "er",
                                  "&Piloter",
                                  "&Afficher",
                                  "&Divers",
                                  "&Editer",
                                  "Fe&n\xEAtre",
                                  "A&ide"};
    auto titres_grises = [&] {
        std::vector<std::string> v;
        for (const char* t : titres)
            if (grise(t))
                v.push_back(t);
        return v;
    };
    const std::vector<Cas> cas = {
        {"1024 greys the captions of its set among the eight, no other; 1025 and an "
         "unknown code change nothing",
         [&] {
             Demarre({"SANSTITRE"});
             ASSERT_TRUE(titres_grises().empty());
             EnsembleOutils set;
             for (int k : {183, 180, 5})
                 set.set(std::size_t(k));
             etat(1024, reinterpret_cast<LPARAM>(&set));
             EXPECT_EQ(titres_grises(), (std::vector<std::string>{"&Cr\xE9"
                                                                  "er",
                                                                  "&Divers"}));
             EXPECT_TRUE(Cadre().TitresGrises.test(180));
             EXPECT_TRUE(Cadre().TitresGrises.test(183));
             EXPECT_EQ(Cadre().TitresGrises.count(), 2u);
             // Captions greyed before stay so: 1024 only greys.
             EnsembleOutils bouts;
             bouts.set(208);
             bouts.set(223);
             etat(1024, reinterpret_cast<LPARAM>(&bouts));
             EXPECT_EQ(titres_grises(), (std::vector<std::string>{"&Fichier",
                                                                  "&Cr\xE9"
                                                                  "er",
                                                                  "&Divers", "A&ide"}));
             const EnsembleOutils avant = Cadre().OutilsGrises;
             const auto greys = titres_grises();
             const int figures = Cadre().NombreFigures;
             for (UINT code : {1025u, 1027u, 1019u}) {
                 etat(code, 0);
                 EXPECT_EQ(titres_grises(), greys) << code;
                 EXPECT_EQ(Cadre().OutilsGrises, avant) << code;
                 EXPECT_EQ(Cadre().NombreFigures, figures) << code;
             }
         }},
        {"a lock and its unlock give back the tools the last 1024 saved; the open tool "
         "stays off when 4 was among them",
         [&] {
             Demarre({"SANSTITRE"});
             EnsembleOutils grises;
             grises.set(127);
             grises.set(136);
             Cadre().EtatOutilsBarre(Cadre().OutilsExclus, grises);
             EnsembleOutils aucun;
             etat(1024, reinterpret_cast<LPARAM>(&aucun));
             etat(1022, 0);
             EXPECT_EQ(Cadre().OutilsGrises.count(), 12u);
             for (int c : kOutilsFigure)
                 EXPECT_FALSE(outil_actif(c)) << c;
             EXPECT_FALSE(outil_actif(24332));
             etat(1023, 1);
             EXPECT_EQ(Cadre().OutilsGrises, grises);
             for (int c : kOutilsFigure)
                 EXPECT_EQ(outil_actif(c), c != 127 && c != 136) << c;
             EXPECT_TRUE(outil_actif(24332));
             // Saved while locked: the open tool is among them and stays off.
             etat(1022, 0);
             etat(1024, reinterpret_cast<LPARAM>(&aucun));
             etat(1023, 1);
             EXPECT_FALSE(outil_actif(24332));
             EXPECT_TRUE(Cadre().OutilsGrises.test(kOutilCharger));
         }},
        {"a figure without a menu: its repetitions lock the menus, and File comes back "
         "when they stop",
         [&] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             ASSERT_NE(f, nullptr);
             // Every construction forbidden, as the engine says when it changed the menu.
             f->FigureFenetre->OptionsAutorisees.reset();
             SendMessage(f->hwnd, 2055, 0, 0);
             win16::RunUntilIdle();
             ASSERT_EQ(f->MenuFigure, nullptr);
             ASSERT_FALSE(grise("&Fichier"));
             SendMessage(f->hwnd, kMsgEtatRepetition, 1027, 0);
             win16::RunUntilIdle();
             EXPECT_TRUE(grise("&Fichier"));
             EXPECT_TRUE(grise("&A propos..."));
             SendMessage(f->hwnd, kMsgEtatRepetition, 1028, 0);
             win16::RunUntilIdle();
             EXPECT_FALSE(grise("&Fichier"));
             EXPECT_FALSE(grise("&A propos..."));
             EXPECT_FALSE(grise("&Fermer tout"));
         }},
        {"a handed-over figure leaves the untouched start-up figure; the next open "
         "replaces it",
         [&] {
             const std::string b = Ecrit("b.qvf", kFigure);
             Ecrit("c.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             FenetreFigure* depart = Active();
             HWND h = depart->hwnd;
             EXPECT_EQ(SecondeCopie({b}), 0);
             EXPECT_TRUE(Attends([&] { return Cadre().NombreFigures == 2; }));
             EXPECT_TRUE(Cadre().FigureInitialePresente);
             EXPECT_EQ(Cadre().FigureCourante, depart);
             EXPECT_TRUE(IsWindow(h));
             Charge("c");
             EXPECT_FALSE(Cadre().FigureInitialePresente);
             EXPECT_FALSE(IsWindow(h));
             std::vector<std::string> noms;
             for (FenetreFigure* g : ListeFenetresFigures())
                 noms.push_back(g->NomFichier);
             EXPECT_EQ(noms, (std::vector<std::string>{b, (dossier / "c.qvf").string()}));
         }},
        {"a handed-over figure under NOIR opens white; thick lines come from its own set-up",
         [&] {
             const std::string b = Ecrit("b.qvf", kFigure);
             JeuOptions o = OptionsParDefaut();
             o.set(113);
             const std::string c = (dossier / "e.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             Demarre({c, "NOIR", "SANSTITRE"});
             EXPECT_EQ(SecondeCopie({b}), 0);
             EXPECT_TRUE(Attends([&] { return Cadre().NombreFigures == 2; }));
             FenetreFigure* f = Active();
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->NomFichier, b);
             EXPECT_EQ(Classe(f->hwnd), "FilleBlanche");
             EXPECT_TRUE(f->Blanche());
             EXPECT_TRUE(f->FigureFenetre->FondBlanc);
             EXPECT_TRUE(f->FigureFenetre->TraitsEpais);
         }},
        {"mono-window without a logo: the toolbar on top; the colour change asks nothing",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             ASSERT_TRUE(IsWindowVisible(Cadre().Barre->hwnd));
             EXPECT_TRUE(Cadre().BarreVisible);
             RECT barre, mdi;
             GetWindowRect(Cadre().Barre->hwnd, &barre);
             GetWindowRect(Cadre().client->hwnd, &mdi);
             EXPECT_EQ(barre.bottom - barre.top, 32);
             EXPECT_EQ(mdi.top, barre.bottom);
             // The maximised figure adds no caption-less items to the bar.
             for (int k = 0; k < GetMenuItemCount(Cadre().Menu); ++k)
                 EXPECT_FALSE(UserDriver::Caption(Cadre().Menu, k).empty()) << k;
             Photographie(*display, "mono");
             const std::size_t avant = Boites();
             Choisit(222);
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             ASSERT_NE(Active(), nullptr);
             EXPECT_FALSE(Active()->Blanche());
             EXPECT_EQ(Cadre().FigureCourante, Active());
         }},
        {"mono-window without the toolbar, full screen and black items: an empty Aspect",
         [&] {
             Demarre({Configuration("a.cf2", {101, 102, 117}), "SANSTITRE"});
             EXPECT_NE(PositionArticle(Cadre().Menu, "Aspect"), -1);
             EXPECT_TRUE(Popup("Aspect").empty());
         }},
        {"the about box with the toolbar hidden leaves it hidden; other high words do "
         "nothing",
         [&] {
             Demarre({"SANSTITRE"});
             Choisit(217);
             Commande(226);
             ASSERT_NE(Cadre().APropos, nullptr);
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 2));
             win16::RunUntilIdle();
             EXPECT_NE(Cadre().APropos, nullptr);
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().APropos, nullptr);
             EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
             EXPECT_FALSE(Cadre().BarreVisible);
         }},
        {"full screen with the toolbar hidden: still hidden after the cover; a figure "
         "opened in full screen is maximised",
         [&] {
             Ecrit("a.qvf", kFigure);
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             Choisit(217);
             Commande(221);
             ASSERT_TRUE(Cadre().PleinEcranActif);
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             // The cover hides the menu bar: the keyboard still reaches it.
             ASSERT_TRUE(
                 u().Choose(Cadre().hwnd, UserDriver::PathOf(Cadre().hwnd, 24332), By::Keyboard));
             u().Type("a");
             u().Press(host::scan::Enter);
             win16::RunUntilIdle();
             ASSERT_EQ(Cadre().NombreFigures, 2);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             SendMessage(Cadre().hwnd, WM_COMMAND, 221, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_FALSE(Cadre().PleinEcranActif);
             EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
         }},
        {"the start-up timer starts at the next menu state and ends on its eleventh tick, "
         "whatever the timer",
         [&] {
             Demarre({"SANSTITRE"});
             ASSERT_FALSE(Cadre().DemandeMinuterie);
             // Raised as the text editor's close raises it.
             Cadre().DemandeMinuterie = true;
             Cadre().TopsMinuterie = 5;
             SendMessage(Cadre().hwnd, kMsgEtatMenus, 1025, 0);
             EXPECT_FALSE(Cadre().DemandeMinuterie);
             EXPECT_EQ(Cadre().TopsMinuterie, 0);
             for (int k = 1; k <= 10; ++k) {
                 SendMessage(Cadre().hwnd, WM_TIMER, k % 2 ? kMinuterieDemarrage : 7, 0);
                 EXPECT_EQ(Cadre().TopsMinuterie, k);
             }
             SendMessage(Cadre().hwnd, WM_TIMER, kMinuterieDemarrage, 0);
             EXPECT_EQ(Cadre().TopsMinuterie, 0);
             // Stopped: nothing more is counted.
             win16::RunUntil([] { return false; }, 30);
             EXPECT_EQ(Cadre().TopsMinuterie, 0);
         }},
        {"the end of a logo that is not there changes nothing",
         [&] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             SendMessage(Cadre().hwnd, kMsgLogo, 0, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().Logo, nullptr);
             EXPECT_EQ(Active(), f);
             EXPECT_EQ(Cadre().NombreFigures, 1);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

} // namespace
} // namespace quelvix::test
