// The main frame case by case, as a user meets it: started with configuration
// files and switches, its menus, the start-up figure, opening figures, the
// toolbar, full screen, the memory state, and the start-up figure's end.
#include <unistd.h>

#include <cstring>
#include <functional>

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

struct Cas {
    const char* ligne;
    std::function<void()> joue;
};

TEST_F(CadreCas, TheFrameItsOptionsMenusStartUpFigureAndCommandsBehaveAsTold) {
    SansManques manques;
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
         [this, &fichier_complet] {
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

} // namespace
} // namespace quelvix::test
