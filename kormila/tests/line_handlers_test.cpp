#include "line_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue.h"
#include "computation.h"
#include "history_actions.h"
#include "keyboard_piloting.h"
#include "language_fixture.h"
#include "option_numbers.h"
#include "style.h"
#include "templates.h"

namespace kormila {
namespace {

using test::Cp;

class Lignes : public test::TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        f->LargeurFenetre = 400;
        f->HauteurFenetre = 400;
    }
    // The line's record after its handler ran (for what the result code hides).
    std::unique_ptr<LignePhrase> Traite(std::string_view texte, std::uint8_t mode = 1) {
        auto l = std::make_unique<LignePhrase>();
        l->Mode = mode;
        l->Ligne = TexteDe(Cp(texte));
        PreparePhrase(*l);
        ReconnaitPhrase(*l);
        EXPECT_EQ(l->Erreur, 0) << texte;
        ExecuteLigneReconnue(*f, *l);
        return l;
    }
    int Couleur(std::uint16_t mot) {
        for (int i = 0; i < 16; ++i)
            if (MotCouleur(static_cast<std::uint8_t>(i)) == mot)
                return i;
        return -1;
    }
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
};

// A hand-written figure with one line of every kind a file holds.
TEST_F(Lignes, HandWrittenFigureLoadsIntoComputedObjects) {
    const std::uint16_t ligne = Execute({
        "Figure Quelvar",
        "Numéro de version: 2",
        "Angles en degrés par défaut",
        "A point libre",
        "B point libre",
        "Objet libre A, paramètres: 1, 2",
        "Objet libre B, paramètres: 3, -1",
        "Segment [AB]",
        "I milieu du segment [AB]",
        "c cercle de centre A passant par B",
        "M point libre sur le segment [AB]",
        "Objet libre M, paramètre: 0.25",
        "t réel libre de [0 10]",
        "Objet libre t, paramètre: 4",
        "k réel libre",
        "Objet libre k, paramètre: 2.5",
        "n1 affichage du scalaire k (2 décimales)",
        "Position de l'affichage n1: (30,40)",
        "cd cadre de diagonale [AB]",
        "Objet dessinable A, particularités: rouge, tireté, vert",
        "Objet dessinable c, particularités: bleu, trait épais",
        "A la place de B, afficher: le  point",
        "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5",
        "Heure mise à jour toutes les 200 ms",
        "Hauteur de la zone des affichages: 2",
        "Objets protégés: A",
        "Objets d'accès interdit: I",
        "Objets libres bloqués: B",
        "Sélection pour trace: M, I",
        "Suite de la sélection pour trace: c",
        "Pilotage en boucle pour: t",
        "Objet libre actif au clavier: M",
        "Dessins limités au cadre cd: c, I",
        "Options interdites: 2-1-1, 5-9",
        "Noms des points non affichés",
        "Changement de cadrage interdit",
        "Exportation interdite",
        "Importation active",
        "Le point A doit coller au point I",
        "Double cadre limitant l'image (impression ou copie) : (0.9 , 0.8) >> (0.2 , 0.1) par "
        "rapport à la fenêtre",
        "Paramètres d'impression : couleur, largeur de l'image égale à 150 mm, limitée à la "
        "fenêtre",
        "Paramètres de copie ajustée : noir et blanc, unité de longueur Uoxy égale à 20 mm, "
        "limitée à cd",
        "Paramètres du double cadre limitant l'image : couleur, largeur de l'image égale à 90 mm",
        "Interdire la création des objets non valides",
        "Ne pas rafraîchir les traces",
        "Démarrer avec l'affichage en gros caractères",
        "Repère par défaut: Roxy",
        "Protéger k sauf d'une redéfinition",
        "Objets protégés à rappel limité: n1",
        "Commentaire",
        "Une figure de test.",
        "Fin de la figure",
    });
    ASSERT_EQ(ligne, 0) << (Boites().empty() ? "" : Boites()[0].texte);
    EXPECT_TRUE(Boites().empty());

    // Objects, free parameters and what they make.
    EXPECT_DOUBLE_EQ(V("A", 1), 1);
    EXPECT_DOUBLE_EQ(V("A", 2), 2);
    EXPECT_DOUBLE_EQ(V("I", 1), 2);
    EXPECT_DOUBLE_EQ(V("I", 2), 0.5);
    EXPECT_DOUBLE_EQ(V("M", 1), 1.5);
    EXPECT_DOUBLE_EQ(V("M", 2), 1.25);
    EXPECT_DOUBLE_EQ(V("c", 3), std::hypot(2.0, 3.0));
    EXPECT_DOUBLE_EQ(V("t", 1), 4);
    EXPECT_DOUBLE_EQ(V("k", 1), 2.5);
    EXPECT_DOUBLE_EQ(V("n1", 1), 30);
    EXPECT_DOUBLE_EQ(V("n1", 2), 40);
    for (const char* nom : {"A", "B", "I", "c", "M", "t", "k", "n1", "cd"})
        EXPECT_FALSE(Entree(nom).NonValide) << nom;

    // Styles and labels.
    EXPECT_EQ(CouleurStyle(Entree("A").StyleObjet), Couleur(2262));
    EXPECT_EQ(StyleTrait(Entree("A").StyleObjet, false), StyleTrait(kStyleTirete, false));
    EXPECT_EQ(CouleurStyle(Entree("c").StyleObjet), Couleur(2261));
    EXPECT_EQ(LibelleAffiche(*f, Objet("B")).view(), "le  point");
    EXPECT_EQ(NomObjet(*f, Objet("B")).view(), "B");

    // Framing and figure settings.
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 10);
    EXPECT_DOUBLE_EQ(f->Cadrage[1], 0);
    EXPECT_DOUBLE_EQ(f->Cadrage[2], -50);
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_TRUE(f->DegresParDefaut);
    EXPECT_EQ(f->PeriodeHorloge, 200);
    EXPECT_TRUE(f->HorlogeADemarrer);
    EXPECT_EQ(f->HauteurZoneAffichages, 4);
    EXPECT_FALSE(f->NomsPointsAffiches);
    EXPECT_TRUE(f->CadrageBloque);
    EXPECT_FALSE(f->ExportationAutorisee);
    EXPECT_TRUE(f->ImportActif);
    EXPECT_FALSE(f->CreationNonValides);
    EXPECT_TRUE(f->NonValidesFixe);
    EXPECT_TRUE(f->TracesNonRafraichies);
    EXPECT_TRUE(f->TraitsEpais);
    EXPECT_TRUE(f->DemarrageGrosCaracteres);
    EXPECT_EQ(f->RepereParDefaut, 4);
    EXPECT_EQ(f->CoinsDoubleCadre, (std::array<Real6, 4>{0.2, 0.1, 0.9, 0.8}));
    EXPECT_EQ(f->ModeImpression.view(), "CF");
    EXPECT_EQ(f->MillimetresImpression, 150);
    EXPECT_EQ(f->CadreImpression, 0);
    EXPECT_EQ(f->ModeCopie.view(), "NU");
    EXPECT_EQ(f->MillimetresCopie, 20);
    EXPECT_EQ(f->CadreCopie, Objet("cd"));
    EXPECT_EQ(f->ModeDoubleCadre.view(), "CF");
    EXPECT_EQ(f->MillimetresDoubleCadre, 90);
    ASSERT_NE(f->CommentaireFigure, nullptr);
    EXPECT_STREQ(f->CommentaireFigure, "Une figure de test.");

    // Flags, selections, piloting and options.
    EXPECT_TRUE(EstProtege(Entree("A")));
    EXPECT_TRUE(AccesInterdit(Entree("I")));
    EXPECT_TRUE(LibreBloque(Entree("B")));
    EXPECT_TRUE(PilotageEnBoucle(Entree("t")));
    EXPECT_TRUE(ProtegeSaufRedefinition(Entree("k")));
    EXPECT_TRUE(ProtegeRappelLimite(Entree("n1")));
    EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("M"))));
    EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("I"))));
    EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("c"))));
    EXPECT_EQ(f->SelectionTrace.count(), 3u);
    EXPECT_EQ(f->ObjetPilote, Objet("M"));
    EXPECT_EQ(Entree("c").CadreLimite, Objet("cd"));
    EXPECT_EQ(Entree("I").CadreLimite, Objet("cd"));
    EXPECT_EQ(Entree("A").PointColle, Objet("I"));
    for (int code : {1, 8, 112, 155, 158})
        EXPECT_FALSE(f->OptionsAutorisees.test(std::size_t(code))) << code;
    for (int code : {9, 13, 154})
        EXPECT_TRUE(f->OptionsAutorisees.test(std::size_t(code))) << code;
}

TEST_F(Lignes, FramingRefusesAnEmptyWidth) {
    const auto avant = f->Cadrage;
    EXPECT_EQ(Ligne("Position de Roxy: Xmin: 3, Xmax: 3, Ymax: 5"), 531);
    EXPECT_EQ(f->Cadrage, avant);
    EXPECT_EQ(Ligne("Position de Roxy: Xmin: 1/0, Xmax: 3, Ymax: 5") > 516, true);
    EXPECT_EQ(f->Cadrage, avant);
}

TEST_F(Lignes, FramingGoesOnOverAnInvalidObject) {
    // An invalid object cited (reported where the data are checked, as in a
    // prototype's body) is only a warning: its datum counts 0, the framing is
    // made and the warning stays the line's result, without a box of its own.
    ASSERT_EQ(Execute({"k réel libre", "m = sqrt(k)", "Objet libre k, paramètre: -1"}), 0);
    ASSERT_TRUE(Entree("m").NonValide);
    Boites().clear();
    const auto l = Traite("Position de Roxy: Xmin: m, Xmax: 10, Ymax: 5", 2);
    EXPECT_EQ(l->Erreur, 421);
    EXPECT_TRUE(Boites().empty());
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20);
    EXPECT_DOUBLE_EQ(f->Cadrage[1], -100);
    EXPECT_DOUBLE_EQ(f->Cadrage[2], 0);
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
}

TEST_F(Lignes, ValuesOutOfRangeAreRefused) {
    struct Cas {
        const char* ligne;
        std::uint16_t erreur;
    };
    ASSERT_EQ(Execute({"A point libre", "B point libre", "pm (touche M) position mémorisée de A, B",
                       "dc (touche D) dessin en bloc de A", "k = 2",
                       "w affichage du scalaire k (2 décimales)"}),
              0);
    const Cas cas[] = {
        // A memorised position takes exactly as many values as it holds.
        {"Paramètres pour pm: 1 2 3", 602},
        {"Paramètres pour dc: 1", 517},
        {"Paramètres pour pm: 1 2 3 4", 0},
        {"Position de l'affichage w: (10.5,5)", 608},
        {"Position de l'affichage w: (30001,5)", 608},
        {"Position de l'affichage w: (10,1000)", 0},
        {"Heure mise à jour toutes les 49 ms", 608},
        {"Heure mise à jour toutes les 60001 ms", 608},
        {"Heure mise à jour toutes les 100.5 ms", 608},
        {"Heure mise à jour toutes les 50 ms", 0},
        {"Hauteur de la zone des affichages: 1000", 0},
        {"Options interdites: 2-1, 7, 3", 611},
        {"Paramètres d'impression : couleur, largeur de l'image égale à 501 mm, limitée à la "
         "fenêtre",
         608},
        {"Double cadre limitant l'image (impression ou copie) : (0.5 , 0.5) >> (0.51 , 0.9) par "
         "rapport à la fenêtre",
         608},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Ligne(c.ligne), c.erreur) << c.ligne;
    EXPECT_EQ(f->PeriodeHorloge, 50);
    EXPECT_EQ(f->HauteurZoneAffichages, 390);
    // The options before the faulty one are forbidden, those after it are not.
    EXPECT_FALSE(f->OptionsAutorisees.test(13));
    EXPECT_TRUE(f->OptionsAutorisees.test(123));
    EXPECT_EQ(f->CoinsDoubleCadre, (std::array<Real6, 4>{0.1, 0.1, 0.9, 0.9}));
    EXPECT_EQ(V("pm", 1), 1);
    EXPECT_EQ(V("pm", 4), 4);
    // The display stays 20 pixels above the window's foot.
    EXPECT_EQ(V("w", 1), 10);
    EXPECT_EQ(V("w", 2), 380);
}

// Reals within 1e-6 of a whole number count as that number wherever a line
// asks for one, and the whole number is what is kept.
TEST_F(Lignes, WholeNumbersWithinTheTolerance) {
    ASSERT_EQ(Execute({"E point libre à coordonnées entières (repère Roxy)", "k réel libre",
                       "n1 affichage du scalaire k (2 décimales)"}),
              0);
    struct Cas {
        const char* ligne;
        std::uint16_t erreur;
    };
    const Cas cas[] = {
        {"Heure mise à jour toutes les 49.9999995 ms", 0},
        {"Heure mise à jour toutes les 60000.0000005 ms", 0},
        {"Heure mise à jour toutes les 50.00001 ms", 608},
        {"Objet libre E, paramètres: 2, 2.9999995", 0},
        {"Objet libre E, paramètres: 2, 2.99999", 589},
        {"Position de l'affichage n1: (10.0000004,-0.0000004)", 0},
        {"Paramètres d'impression : couleur, largeur de l'image égale à 100.0000005 mm, limitée "
         "à la fenêtre",
         0},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Ligne(c.ligne), c.erreur) << c.ligne;
    EXPECT_EQ(f->PeriodeHorloge, 60000);
    EXPECT_EQ(V("E", 4), 3);
    EXPECT_EQ(V("n1", 1), 10);
    EXPECT_EQ(V("n1", 2), 1);
    EXPECT_EQ(f->MillimetresImpression, 100);
}

TEST_F(Lignes, FreeParameterOverAnInvalidObjectIsAWarning) {
    // As for the framing: the warning stays, the value of the datum (0) is given.
    ASSERT_EQ(Execute({"k réel libre", "t réel libre", "Objet libre t, paramètre: 5", "m = sqrt(k)",
                       "Objet libre k, paramètre: -1"}),
              0);
    const auto l = Traite("Objet libre t, paramètre: m", 2);
    EXPECT_EQ(l->Erreur, 421);
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(V("t", 1), 0);
}

TEST_F(Lignes, AttributeLines) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "Segment [AB]"}), 0);
    EXPECT_EQ(Ligne("Objet dessinable A, particularités: rouge, bidule"), 604);
    EXPECT_EQ(CouleurStyle(Entree("A").StyleObjet), Couleur(2264));
    EXPECT_EQ(Boites().back().texte.find("bidule") != std::string::npos, true);
    EXPECT_EQ(Ligne("Objet dessinable o, particularités: rouge"), 590);
    EXPECT_EQ(Ligne("Objet dessinable Uoxy, particularités: rouge") != 0, true);
    ASSERT_EQ(Ligne("Objet dessinable Roxy, particularités: non dessiné"), 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(EstDessine(f->ObjetsFigure[std::size_t(i)].StyleObjet)) << i;
    ASSERT_EQ(Ligne("Objet dessinable Roxy, particularités: dessiné"), 0);
    EXPECT_TRUE(EstDessine(f->ObjetsFigure[1].StyleObjet));
    // A protected user object cannot change its style.
    ASSERT_EQ(Ligne("Objets protégés: B"), 0);
    EXPECT_EQ(Ligne("Objet dessinable B, particularités: rouge"), 590);
}

TEST_F(Lignes, FreeParameters) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "Objet libre A, paramètres: 0, 0",
                       "Objet libre B, paramètres: 2, 0", "M point libre sur le segment [AB]",
                       "n entier libre", "I milieu du segment [AB]"}),
              0);
    EXPECT_EQ(Ligne("Objet libre M, paramètre: 1.0000005"), 0);
    EXPECT_DOUBLE_EQ(V("M", 3), 1);
    EXPECT_DOUBLE_EQ(V("M", 1), 2);
    EXPECT_EQ(Ligne("Objet libre M, paramètre: 1.01"), 589);
    EXPECT_DOUBLE_EQ(V("M", 3), 1);
    EXPECT_EQ(Ligne("Objet libre n, paramètre: 2.5"), 589);
    EXPECT_EQ(Ligne("Objet libre n, paramètre: 3"), 0);
    EXPECT_EQ(Ligne("Objet libre I, paramètre: 3"), 588);
    EXPECT_EQ(Ligne("Objet libre Z, paramètre: 3") > 516, true);
    // The listed objects before a refused one keep their flag.
    EXPECT_EQ(Ligne("Objets libres bloqués: A, I"), 588);
    EXPECT_TRUE(LibreBloque(Entree("A")));
    EXPECT_EQ(Boites().back().texte.find("I") != std::string::npos, true);
}

TEST_F(Lignes, KeyboardStepDataAndStickingPoints) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "I milieu du segment [AB]"}), 0);
    auto l = Traite("Pas de pilotage au clavier de A: 0.1 (modifiable, / fenêtre)");
    EXPECT_EQ(l->DonneesJointes.view(), "1;0.1;1");
    EXPECT_EQ(l->Erreur, 0);
    l = Traite("Pas de pilotage au clavier de A: 0.1 (machin)");
    EXPECT_EQ(l->Erreur, 604);
    // The step expression itself is kept, and with it the step's text.
    ASSERT_EQ(Execute({"k réel libre", "Pas de pilotage au clavier de A: k/50 (non modifiable)"}),
              0);
    EXPECT_EQ(TextePasPilotage(*f, Objet("A")), "k/50");
    EXPECT_EQ(Ligne("Pas de pilotage au clavier de A: 1/2 (modifiable)"), 0);
    EXPECT_EQ(TextePasPilotage(*f, Objet("A")), "1/2");
    // A line that does not say whether the step is modifiable keeps the whole
    // step and the object's own flag; a word said twice counts once.
    const struct {
        const char* ligne;
        const char* donnees;
        const char* pas;
        bool nonModifiable;
    } sansMot[] = {
        {"Pas de pilotage au clavier de A: 0.5 (/ Roxy)", "1;0.5;0", "0.5", false},
        {"Pas de pilotage au clavier de A: 0.25 (non modifiable, / fenêtre)", "0;0.25;1", "0.25",
         true},
        {"Pas de pilotage au clavier de A: 0.75 (/ fenêtre)", "0;0.75;1", "0.75", true},
        {"Pas de pilotage au clavier de A: 0.5 (modifiable, modifiable, / fenêtre)", "1;0.5;1",
         "0.5", false},
    };
    for (const auto& c : sansMot) {
        l = Traite(c.ligne);
        EXPECT_EQ(l->Erreur, 0) << c.ligne;
        EXPECT_EQ(l->DonneesJointes.view(), c.donnees) << c.ligne;
        EXPECT_EQ(TextePasPilotage(*f, Objet("A")), c.pas) << c.ligne;
        EXPECT_EQ((Entree("A").Drapeaux & kDrapeauNonModifiable) != 0, c.nonModifiable) << c.ligne;
    }
    EXPECT_EQ(Ligne("Le point I doit coller au point A"), 588);
    EXPECT_EQ(Ligne("Le point A doit coller au point Z") > 516, true);
    EXPECT_EQ(Entree("A").PointColle, 0);
}

TEST_F(Lignes, ABadDefaultFrameOrUnitKeepsThePreviousOne) {
    // The name resolves to no object: the default must stay a real object.
    EXPECT_GT(Ligne("Repère par défaut: Zorg"), 516);
    EXPECT_EQ(f->RepereParDefaut, 4);
    EXPECT_GT(Ligne("Unité de longueur par défaut: Zorg"), 516);
    EXPECT_EQ(f->UniteParDefaut, 7);
    EXPECT_GT(Ligne("Repère par défaut: Uoxy"), 516);
    EXPECT_EQ(f->RepereParDefaut, 4);
    ASSERT_EQ(Execute({"A point libre", "B point libre", "C point libre",
                       "R repère (A,vec(i),vec(j)) (graduations: 1,1)"}),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    EXPECT_EQ(Ligne("Repère par défaut: R"), 0);
    EXPECT_EQ(f->RepereParDefaut, Objet("R"));
}

TEST_F(Lignes, StartUpLinesActAtOnceWhenImmediate) {
    static std::vector<std::pair<UINT, LPARAM>> postes;
    postes.clear();
    f->FenetreHote = reinterpret_cast<HWND>(0x10);
    Fenetres().PostMessage = [](HWND, UINT, WPARAM w, LPARAM lp) -> BOOL {
        postes.push_back({UINT(w), lp});
        return TRUE;
    };
    Fenetres().SetTimer = [](HWND, UINT id, UINT) -> UINT { return id; };
    EXPECT_EQ(Ligne("Démarrer avec le temps actif"), 0);
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_EQ(Ligne("Démarrer avec le temps actif"), 0); // already running: nothing more
    EXPECT_EQ(Ligne("Démarrer en affichant le commentaire"), 0);
    EXPECT_EQ(Ligne("Importation active"), 0);
    EXPECT_EQ(Ligne("Importation active"), 0);
    const std::vector<std::pair<UINT, LPARAM>> attendus = {
        {147, 0x0DC20000}, {125, 0}, {160, 0x0DC20000}};
    EXPECT_EQ(postes, attendus);
    f->FenetreHote = nullptr;
}

// Each row runs one line on the figure the rows before it left, and checks the
// line's result and what it changed.
TEST_F(Lignes, CaseTableOfTheLineHandlers) {
    static int dessins;
    dessins = 0;
    Vue().RedessineBrutal = [](Figure&) { ++dessins; };
    ASSERT_EQ(Execute({"A point libre",
                       "B point libre",
                       "Objet libre A, paramètres: 0, 0",
                       "Objet libre B, paramètres: 2, 0",
                       "Segment [AB]",
                       "M point libre sur le segment [AB]",
                       "c cercle de centre A passant par B",
                       "k réel libre de [0 10]",
                       "x = 3",
                       "K cadre de diagonale [AB]",
                       "P point libre dans le cadre K",
                       "H point libre sur la demi-droite [AB)",
                       "T1 affichage du texte: salut",
                       "C point libre",
                       "ar arc d'origine B et d'extrémité C sur un cercle de centre A",
                       "Q point libre sur l'arc ar",
                       "n entier libre de [0 10]",
                       "t réel libre",
                       "I milieu du segment [MC]",
                       "L lieu du point I, pilote M (20 points)",
                       "G courbe définie par Y=k*X, X décrivant [-1,1] (50 points, repère Roxy)",
                       "u suite définie à partir de 0 par u(n)=2*n+1",
                       "gs graphe de la suite u sur [0 5] (repère Roxy)",
                       "E point libre",
                       "F point libre",
                       "Objet libre E, paramètres: 0, 1",
                       "Objet libre F, paramètres: 1, 1",
                       "Droite (AB)",
                       "Droite (EF)",
                       "pm (touche P) position mémorisée de A, B",
                       "J milieu du segment [AM]"}),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    auto style = [&](const char* nom) { return Entree(nom).StyleObjet; };
    auto nomStocke = [&](const char* nom) {
        const auto& o = Entree(nom);
        return std::string(&f->PoolNoms[o.PositionNom], o.LongueurNom);
    };
    auto drapeaux = [&](const char* nom) { return Entree(nom).Drapeaux; };
    // The handler's box; the interpreter's "Phrase incorrecte." box follows it.
    auto dernierMessage = [&] { return Boites().empty() ? std::string() : Boites().front().texte; };
    constexpr std::uint16_t kAuDela516 = 0xFFFF; // any definition error
    const std::uint16_t rouge = std::uint16_t(Couleur(2264)), vert = std::uint16_t(Couleur(2262));
    // The record of the last line run through it (rows with a mode).
    std::unique_ptr<LignePhrase> fiche;
    std::vector<PointTrace> pointsG;
    auto points = [&](const char* nom) {
        const auto& o = Entree(nom);
        return std::vector<PointTrace>(&f->BlocPoints[o.PremierPoint - 1],
                                       &f->BlocPoints[o.PremierPoint - 1 + o.NombrePoints]);
    };
    auto memes = [](const std::vector<PointTrace>& a, const std::vector<PointTrace>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](const PointTrace& p, const PointTrace& q) {
                                                      return p.drapeaux == q.drapeaux &&
                                                             p.x == q.x && p.y == q.y;
                                                  });
    };
    struct Cas {
        const char* id;
        std::string ligne;
        std::uint16_t erreur;
        std::function<void()> verifie;
        bool redessiner = false;
        std::uint8_t mode = 0; // 0: as a host line in mode 1; else through its record
        std::function<void()> avant = [] {};
    };
    const Cas cas[] = {
        {"no-op lines", "Objet libre A, valeur: 3", 0, [] {}},
        {"comment line", "Commentaire", 99, [] {}},
        {"text keeps its blanks and case", "T2 affichage du texte: Bonjour  le   Monde", 0,
         [&] { EXPECT_EQ(nomStocke("T2"), "T2 Bonjour  le   Monde"); }},
        {"a refused definition is a syntax error", "N point libre sur le cercle ZZ", 547,
         [&] { EXPECT_EQ(Objet("N"), 0); }},
        {"a definition is redrawn with the line", "D point libre", 0,
         [&] { EXPECT_EQ(dessins, 1); }, true},
        {"later colour wins", "Objet dessinable A, particularités: rouge, tireté, vert", 0,
         [&] {
             EXPECT_EQ(CouleurStyle(style("A")), vert);
             EXPECT_EQ(style("A"), kStyleTirete | 0x0400 | vert);
         }},
        {"style rebuilt from nothing, noir and other words change nothing",
         "Objet dessinable A, particularités:   rouge, noir, modifiable  ", 0,
         [&] { EXPECT_EQ(style("A"), 0x0400 | rouge); }},
        {"unknown word as written", "Objet dessinable A, particularités: vert, Bidule, rouge", 604,
         [&] {
             EXPECT_EQ(CouleurStyle(style("A")), vert);
             EXPECT_NE(dernierMessage().find("Mot non reconnu: Bidule"), std::string::npos);
         }},
        {"not drawable", "Objet dessinable x, particularités: rouge", 603,
         [&] {
             EXPECT_NE(dernierMessage().find("L'objet x n'est pas dessinable."), std::string::npos);
         }},
        {"Roxy hidden hides its axes", "Objet dessinable Roxy, particularités: non dessiné", 0,
         [&] {
             for (int i = 1; i <= 4; ++i)
                 EXPECT_FALSE(EstDessine(f->ObjetsFigure[std::size_t(i)].StyleObjet)) << i;
         }},
        {"Roxy restyled without the word keeps its axes hidden",
         "Objet dessinable Roxy, particularités: rouge", 0,
         [&] {
             EXPECT_TRUE(EstDessine(f->ObjetsFigure[4].StyleObjet));
             EXPECT_FALSE(EstDessine(f->ObjetsFigure[1].StyleObjet));
         }},
        {"point in a frame, second parameter out", "Objet libre P, paramètres: 0.5, 1.2", 589,
         [] {}},
        {"point in a frame", "Objet libre P, paramètres: 0.25, 0.75", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("P", 3), 0.25);
             EXPECT_DOUBLE_EQ(V("P", 4), 0.75);
         }},
        {"half-line below 0", "Objet libre H, paramètre: -0.1", 589, [] {}},
        {"half-line far out", "Objet libre H, paramètre: 7", 0,
         [&] { EXPECT_DOUBLE_EQ(V("H", 1), 14); }},
        {"tiny negative on a segment", "Objet libre M, paramètre: -0.0000005", 0,
         [&] { EXPECT_DOUBLE_EQ(V("M", 3), 0); }},
        {"variable in an interval reads its value back", "Objet libre k, paramètre: 5", 0,
         [&] { EXPECT_DOUBLE_EQ(V("k", 1), 5); }},
        {"variable outside its interval", "Objet libre k, paramètre: 12", 589,
         [&] { EXPECT_DOUBLE_EQ(V("k", 1), 5); }},
        {"not free", "Objet libre [AB], paramètre: 0.5", 588,
         [&] {
             EXPECT_NE(dernierMessage().find("L'objet [AB] n'est pas libre."), std::string::npos);
         }},
        {"label keeps its blanks", "A la place de A, afficher: le  point", 0,
         [&] {
             EXPECT_EQ(nomStocke("A"), "A le  point");
             EXPECT_EQ(nomStocke("B"), "B");
             EXPECT_EQ(nomStocke("C"), "C");
         }},
        {"label given again replaces the old", "A la place de A, afficher en grand: y", 0,
         [&] {
             EXPECT_EQ(nomStocke("A"), "A y");
             EXPECT_NE(style("A") & kStyleRempli, 0);
         }},
        {"label equal to the name removes it", "A la place de A, afficher: A", 0,
         [&] {
             EXPECT_EQ(nomStocke("A"), "A");
             EXPECT_EQ(style("A") & kStyleRempli, 0);
         }},
        {"predefined point", "A la place de o, afficher: O", 517,
         [&] { EXPECT_NE(dernierMessage().find(Cp("Donnée incorrecte: o")), std::string::npos); }},
        {"framing", "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5", 0,
         [&] {
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_DOUBLE_EQ(f->UniteReference, 2);
         }},
        {"framing upside down", "Position de Roxy: Xmin: 5, Xmax: 1, Ymax: 5", 531,
         [&] {
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
         }},
        {"display zone at least 4", "Hauteur de la zone des affichages: 2", 0,
         [&] { EXPECT_EQ(f->HauteurZoneAffichages, 4); }},
        {"display zone to the nearest", "Hauteur de la zone des affichages: 100.6", 0,
         [&] { EXPECT_EQ(f->HauteurZoneAffichages, 101); }},
        {"display zone error keeps the height", "Hauteur de la zone des affichages: zz+",
         kAuDela516, [&] { EXPECT_EQ(f->HauteurZoneAffichages, 101); }},
        {"a bad name in a list changes nothing", "Objets libres bloqués: A, ZZ", 521,
         [&] { EXPECT_FALSE(LibreBloque(Entree("A"))); }},
        {"a name twice in a list", "Objets protégés: A, A", 639,
         [&] {
             EXPECT_FALSE(EstProtege(Entree("A")));
             EXPECT_NE(dernierMessage().find(Cp("présent 2 fois")), std::string::npos);
         }},
        {"protected except from a redefinition", "Protéger A, B sauf d'une redéfinition", 0,
         [&] {
             EXPECT_EQ(drapeaux("A") & 0x42, 0x42);
             EXPECT_EQ(drapeaux("B") & 0x42, 0x42);
         }},
        {"protected plainly clears the exception", "Objets protégés: A", 0,
         [&] { EXPECT_EQ(drapeaux("A") & 0x42, 0x02); }},
        {"limited reminder", "Objets protégés à rappel limité: B", 0,
         [&] { EXPECT_EQ(drapeaux("B") & 0xC2, 0x82); }},
        {"looped piloting stops at a non-variable", "Pilotage en boucle pour: k, A", 517,
         [&] {
             EXPECT_TRUE(PilotageEnBoucle(Entree("k")));
             EXPECT_NE(dernierMessage().find(Cp("Donnée incorrecte: A")), std::string::npos);
         }},
        {"piloted object", "Objet libre actif au clavier: C", 0,
         [&] { EXPECT_EQ(f->ObjetPilote, Objet("C")); }},
        {"access forbidden ends the piloting", "Objets d'accès interdit: C", 0,
         [&] {
             EXPECT_TRUE(AccesInterdit(Entree("C")));
             EXPECT_EQ(f->ObjetPilote, 0);
         }},
        {"trace selection skips what is not drawn", "Sélection pour trace: M, x, [AB]", 0,
         [&] {
             EXPECT_EQ(f->SelectionTrace.count(), 2u);
             EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("[AB]"))));
         }},
        {"trace selection error leaves it empty", "Sélection pour trace: M, ZZ", 521,
         [&] { EXPECT_TRUE(f->SelectionTrace.none()); }},
        {"trace selection grows", "Suite de la sélection pour trace: c", 0,
         [&] { EXPECT_EQ(f->SelectionTrace.count(), 1u); }},
        {"limiting frame is a frame", "Dessins limités au cadre c: M", 580,
         [&] { EXPECT_EQ(Entree("M").CadreLimite, 0); }},
        {"default frame of the wrong genre", "Repère par défaut: A", 580,
         [&] { EXPECT_EQ(f->RepereParDefaut, 4); }},
        {"default unit", "Unité de longueur par défaut: Uoxy", 0,
         [&] { EXPECT_EQ(f->UniteParDefaut, 7); }},
        {"display kept inside the window", "Position de l'affichage T1: (0,0)", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("T1", 1), 2);
             EXPECT_DOUBLE_EQ(V("T1", 2), 1);
         }},
        {"display position of a point", "Position de l'affichage A: (1,1)", 580, [] {}},
        {"step neither modifiable nor parametric",
         "Pas de pilotage au clavier de A: k/10 (modifiable)", 612,
         [&] {
             // The step's own box once, then the line's.
             ASSERT_EQ(Boites().size(), 2u);
             EXPECT_EQ(Boites()[0].texte.rfind("Le pas ne peut", 0), 0u);
             EXPECT_EQ(TextePasPilotage(*f, Objet("A")), "0.01");
         }},
        {"step of a variable, looped and fixed",
         "Pas de pilotage au clavier de k: 0.5 (non modifiable, en boucle)", 0,
         [&] {
             EXPECT_EQ(drapeaux("k") & 0x30, 0x30);
             EXPECT_EQ(TextePasPilotage(*f, Objet("k")), "0.5");
         }},
        {"step on a segment, window reference is looped",
         "Pas de pilotage au clavier de M: 0.1 (modifiable, / fenêtre)", 0,
         [&] { EXPECT_EQ(drapeaux("M") & 0x30, 0x10); }},
        {"step on a segment, its own reference",
         "Pas de pilotage au clavier de M: 0.1 (modifiable, / segment)", 0,
         [&] { EXPECT_EQ(drapeaux("M") & 0x30, 0x00); }},
        {"print size too small",
         "Paramètres d'impression : couleur, largeur de l'image égale à 0 mm, limitée à la "
         "fenêtre",
         608, [&] { EXPECT_EQ(f->MillimetresImpression, 0); }},
        {"print size, exact words only",
         "Paramètres d'impression : Couleur, largeur de l'image égale à 500 mm, limitée à K", 0,
         [&] {
             EXPECT_EQ(f->MillimetresImpression, 500);
             EXPECT_EQ(f->ModeImpression.view(), "NF");
             EXPECT_EQ(f->CadreImpression, Objet("K"));
         }},
        {"copy limited to an unknown frame",
         "Paramètres de copie ajustée : couleur, largeur de l'image égale à 20 mm, limitée à ZZ",
         521, [&] { EXPECT_EQ(f->MillimetresCopie, 0); }},
        {"double frame clamped to hundredths",
         "Double cadre limitant l'image (impression ou copie) : (0 , -1) >> (0.456 , 2) par "
         "rapport à la fenêtre",
         0,
         [&] {
             EXPECT_EQ(f->CoinsDoubleCadre, (std::array<Real6, 4>{0.01, 0.01, 0.46, 0.99}));
         }},
        {"point names hidden once", "Noms des points non affichés", 0,
         [&] {
             EXPECT_FALSE(f->NomsPointsAffiches);
             EXPECT_EQ(dessins, 2);
         },
         true},
        {"point names already hidden: no redraw", "Noms des points non affichés", 0,
         [&] { EXPECT_EQ(dessins, 2); }, true},
        {"import without a window", "Importation active", 0, [&] { EXPECT_TRUE(f->ImportActif); }},
        {"an invalid object made in a prototype raises the first flag only",
         "X1 point d'intersection des droites (AB) et (EF)", 0,
         [&] {
             EXPECT_TRUE(Entree("X1").NonValide);
             EXPECT_TRUE(fiche->DrapeauxCreation[0]);
             EXPECT_FALSE(fiche->DrapeauxCreation[1]);
         },
         false, 2},
        {"style before a restyle", "Objet dessinable E, particularités: rouge, tireté", 0, [] {}},
        {"a restyle starts from the point's mark",
         "Objet dessinable E, particularités: trait épais", 0,
         [&] { EXPECT_EQ(style("E"), 0x0600); }},
        {"a curve gets its joined points", "Objet dessinable G, particularités: dessiné", 0,
         [&] {
             EXPECT_EQ(style("G"), 0x0800);
             EXPECT_TRUE(Entree("G").EstCourbe);
         }},
        {"a locus restyled gets joined points too", "Objet dessinable L, particularités: dessiné",
         0, [&] { EXPECT_EQ(style("L"), 0x0800); }},
        {"a sequence graph gets its own bit", "Objet dessinable gs, particularités: dessiné", 0,
         [&] { EXPECT_EQ(style("gs"), 0x0200); }},
        {"the frame and vectors stay styleable when protected",
         "Objet dessinable Roxy, particularités: rouge", 0,
         [&] { EXPECT_EQ(CouleurStyle(f->ObjetsFigure[4].StyleObjet), rouge); }, false, 0,
         [&] { f->ObjetsFigure[4].Drapeaux |= kDrapeauProtege; }},
        {"the name kept from the line is 10 characters",
         "Objet dessinable ABCDEFGHIJKL, particularités: rouge", 521,
         [&] { EXPECT_EQ(fiche->NomCree.view(), "ABCDEFGHIJ"); }, false, 1},
        {"a curve hidden", "Objet dessinable G, particularités: non dessiné", 0, [] {}},
        {"its parameter moves while hidden", "Objet libre k, paramètre: 2", 0,
         [&] { pointsG = points("G"); }},
        {"a hidden curve shown again is recomputed", "Objet dessinable G, particularités: dessiné",
         0,
         [&] {
             const auto montres = points("G");
             EXPECT_FALSE(memes(montres, pointsG));
             CalculeObjet(*f, Objet("G"));
             EXPECT_TRUE(memes(montres, points("G")));
         }},
        {"point on an arc within", "Objet libre Q, paramètre: 0.5", 0,
         [&] { EXPECT_DOUBLE_EQ(V("Q", 3), 0.5); }},
        {"point on an arc beyond", "Objet libre Q, paramètre: 1.5", 589,
         [&] { EXPECT_DOUBLE_EQ(V("Q", 3), 0.5); }},
        {"free point anywhere", "Objet libre A, paramètres: -1000000, 1000000", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("A", 1), -1e6);
             EXPECT_DOUBLE_EQ(V("A", 2), 1e6);
         }},
        {"free real anywhere", "Objet libre t, paramètre: -1000000", 0,
         [&] { EXPECT_DOUBLE_EQ(V("t", 1), -1e6); }},
        {"one parameter of a point: the other is 0", "Objet libre A, paramètre: 3", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("A", 1), 3);
             EXPECT_DOUBLE_EQ(V("A", 2), 0);
         }},
        {"a parameter that cannot be computed", "Objet libre M, paramètre: zz+", kAuDela516,
         [&] { EXPECT_DOUBLE_EQ(V("M", 3), 0); }},
        {"dependents follow without a redraw", "Objet libre M, paramètre: 0.5", 0,
         [&] {
             // J is the midpoint of A (3, 0) and M, half-way along [AB].
             EXPECT_DOUBLE_EQ(V("M", 1), 2.5);
             EXPECT_DOUBLE_EQ(V("J", 1), 2.75);
             EXPECT_EQ(dessins, 2);
         }},
        {"the first of two equal templates takes the label",
         "A la place de J, afficher en grand: j", 0,
         [&] {
             EXPECT_EQ(fiche->NumeroModele, 2005);
             EXPECT_EQ(nomStocke("J"), "J j");
             EXPECT_NE(style("J") & kStyleRempli, 0);
         },
         false, 1},
        {"label of what is not a point", "A la place de c, afficher: x", 580,
         [&] { EXPECT_EQ(nomStocke("c"), "c"); }},
        {"label of an unknown name", "A la place de Z, afficher: x", 521,
         [&] { EXPECT_EQ(dernierMessage(), "Le nom Z est inconnu."); }},
        {"clock period too short names the value", "Heure mise à jour toutes les 49 ms", 608,
         [&] { EXPECT_EQ(dernierMessage(), "Valeur incorrecte: 49"); }},
        {"framing that cannot be computed", "Position de Roxy: Xmin: zz, Xmax: 10, Ymax: 5", 521,
         [&] {
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_NE(dernierMessage().find("zz"), std::string::npos);
         }},
        {"framing in a wide window keeps the reference square",
         "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5", 0,
         [&] {
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{10, 0, -50}));
             EXPECT_DOUBLE_EQ(f->UniteReference, 2);
             f->LargeurFenetre = 400;
         },
         false, 0, [&] { f->LargeurFenetre = 600; }},
        {"looped piloting of two variables", "Pilotage en boucle pour: k, n", 0,
         [&] {
             EXPECT_TRUE(PilotageEnBoucle(Entree("k")));
             EXPECT_TRUE(PilotageEnBoucle(Entree("n")));
         }},
        {"an object of forbidden access in a prototype", "Objets libres bloqués: E, C", 584,
         [&] { EXPECT_FALSE(LibreBloque(Entree("E"))); }, false, 2},
        {"trace selection", "Sélection pour trace: M", 0, [] {}},
        {"a bad name added to the selection leaves it", "Suite de la sélection pour trace: c, ZZ",
         521,
         [&] {
             EXPECT_EQ(f->SelectionTrace.count(), 1u);
             EXPECT_TRUE(f->SelectionTrace.test(std::size_t(Objet("M"))));
         }},
        {"display position", "Position de l'affichage T1: (100,50)", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("T1", 1), 100);
             EXPECT_DOUBLE_EQ(V("T1", 2), 50);
         }},
        {"command parameters in order", "Paramètres pour pm: 7 -3 0.5 9", 0,
         [&] {
             EXPECT_DOUBLE_EQ(V("pm", 1), 7);
             EXPECT_DOUBLE_EQ(V("pm", 2), -3);
             EXPECT_DOUBLE_EQ(V("pm", 3), 0.5);
             EXPECT_DOUBLE_EQ(V("pm", 4), 9);
         }},
        {"command parameters, 41 values",
         "Paramètres pour pm: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
         "26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41",
         619, [&] { EXPECT_DOUBLE_EQ(V("pm", 1), 7); }},
        {"step on the frame", "Pas de pilotage au clavier de A: 0.1 (modifiable, / Roxy)", 0,
         [&] {
             EXPECT_EQ(fiche->DonneesJointes.view(), "1;0.1;0");
             EXPECT_EQ(drapeaux("A") & 0x10, 0x10);
         },
         false, 1},
        {"step without a reference word, plane point",
         "Pas de pilotage au clavier de A: 0.1 (modifiable)", 0,
         [&] {
             EXPECT_EQ(fiche->DonneesJointes.view(), "1;0.1;1");
             EXPECT_EQ(drapeaux("A") & 0x10, 0);
         },
         false, 1},
        {"step without a reference word, point on a segment",
         "Pas de pilotage au clavier de M: 0.1 (modifiable)", 0,
         [&] {
             EXPECT_EQ(fiche->DonneesJointes.view(), "1;0.1;1");
             EXPECT_EQ(drapeaux("M") & 0x10, 0x10);
         },
         false, 1},
        {"window word on an integer variable adds nothing of its own",
         "Pas de pilotage au clavier de n: 2 (modifiable, / fenêtre)", 0,
         [&] { EXPECT_EQ(fiche->DonneesJointes.view(), "1;2;1"); }, false, 1},
        {"step of what is not free", "Pas de pilotage au clavier de I: 0.1 (modifiable)", 588,
         [&] { EXPECT_EQ(TextePasPilotage(*f, Objet("A")), "0.1"); }},
        {"double frame without a window",
         "Double cadre limitant l'image (impression ou copie) : "
         "(0.1 , 0.1) >> (0.9 , 0.9) par rapport à la fenêtre",
         608,
         [&] {
             EXPECT_EQ(f->CoinsDoubleCadre, (std::array<Real6, 4>{0.01, 0.01, 0.46, 0.99}));
             f->LargeurFenetre = f->HauteurFenetre = 400;
         },
         false, 0, [&] { f->LargeurFenetre = f->HauteurFenetre = 0; }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        Boites().clear();
        c.avant();
        std::uint16_t erreur = 0;
        if (c.mode == 0) {
            erreur = Ligne(c.ligne, c.redessiner);
        } else {
            fiche = Traite(c.ligne, c.mode);
            erreur = fiche->Erreur;
        }
        if (c.erreur == kAuDela516)
            EXPECT_GT(erreur, 516) << c.ligne;
        else
            EXPECT_EQ(erreur, c.erreur) << c.ligne;
        c.verifie();
    }

    // In a text, a failing line shows its handler's box, then the line's, and
    // ends the text at its number.
    Boites().clear();
    EXPECT_EQ(Execute({"R1 point libre", "Objet libre R1, paramètres: 1, 1",
                       "Heure mise à jour toutes les 10 ms", "R2 point libre"}),
              3);
    ASSERT_EQ(Boites().size(), 2u);
    EXPECT_EQ(Boites()[0].texte, "Valeur incorrecte: 10");
    EXPECT_EQ(Boites()[1].legende, "Phrase incorrecte.");
    EXPECT_EQ(Boites()[1].texte, Cp("Heure mise à jour toutes les 10 ms"));
    EXPECT_EQ(Objet("R2"), 0);
}

// Lines at the edges of what they take: texts written tight, tiny windows,
// sizes met exactly, a full name pool.
TEST_F(Lignes, LinesAtTheirLimits) {
    ASSERT_EQ(Execute({"A point libre", "B point libre"}), 0);
    auto nomStocke = [&](const char* nom) {
        const auto& o = Entree(nom);
        return std::string(&f->PoolNoms[o.PositionNom], o.LongueurNom);
    };
    // A text or label written right after its ":" loses nothing.
    EXPECT_EQ(Ligne("T affichage du texte:Bonjour"), 0);
    EXPECT_EQ(nomStocke("T"), "T Bonjour");
    EXPECT_EQ(Ligne("A la place de B, afficher:b"), 0);
    EXPECT_EQ(nomStocke("B"), "B b");
    // A label is cut to 80 characters after the name.
    EXPECT_EQ(Ligne("A la place de B, afficher: " + std::string(120, 'x')), 0);
    EXPECT_EQ(nomStocke("B"), "B " + std::string(80, 'x'));

    // A window too small for the zone still leaves it a height.
    f->HauteurFenetre = 10;
    EXPECT_EQ(Ligne("Hauteur de la zone des affichages: 100"), 0);
    EXPECT_EQ(f->HauteurZoneAffichages, 4);
    f->HauteurFenetre = 400;

    // A double frame exactly 20 pixels across or high is wide enough.
    f->LargeurFenetre = 1000;
    f->HauteurFenetre = 1000;
    for (const char* ligne :
         {"Double cadre limitant l'image (impression ou copie) : (0.28 , 0.1) >> (0.30 , 0.9) "
          "par rapport à la fenêtre",
          "Double cadre limitant l'image (impression ou copie) : (0.1 , 0.28) >> (0.9 , 0.30) "
          "par rapport à la fenêtre",
          "Double cadre limitant l'image (impression ou copie) : (0.50 , 0.1) >> (0.52 , 0.9) "
          "par rapport à la fenêtre"})
        EXPECT_EQ(Ligne(ligne), 0) << ligne;
    EXPECT_EQ(Ligne("Double cadre limitant l'image (impression ou copie) : (0.50 , 0.1) >> (0.519 "
                    ", 0.9) par rapport à la fenêtre"),
              0); // 0.519 is 0.52 once brought to hundredths

    // The name pool takes a label that fills it exactly, and not one more character.
    const std::string etiquette(40, 'y');
    f->NomsUtilises = static_cast<std::uint16_t>(kLimiteNoms - etiquette.size() - 1);
    const std::string avant(&f->PoolNoms[1], f->NomsUtilises);
    f->NomsUtilises = static_cast<std::uint16_t>(f->NomsUtilises + 1);
    EXPECT_EQ(Ligne("A la place de A, afficher: " + etiquette), 519);
    EXPECT_EQ(nomStocke("A"), "A");
    f->NomsUtilises = static_cast<std::uint16_t>(f->NomsUtilises - 1);
    EXPECT_EQ(Ligne("A la place de A, afficher: " + etiquette), 0);
    EXPECT_EQ(nomStocke("A"), "A " + etiquette);
    EXPECT_EQ(std::string(&f->PoolNoms[1], 3), avant.substr(0, 3));
}

TEST_F(Lignes, TraceStartUpLinesTellTheHostWindowOnly) {
    static std::vector<std::tuple<char, UINT, LPARAM>> messages; // 'P'osted or 'S'ent
    messages.clear();
    Fenetres().PostMessage = [](HWND, UINT, WPARAM w, LPARAM lp) -> BOOL {
        messages.emplace_back('P', UINT(w), lp);
        return TRUE;
    };
    Fenetres().SendMessage = [](HWND, UINT, WPARAM w, LPARAM lp) -> LRESULT {
        messages.emplace_back('S', UINT(w), lp);
        return 0;
    };
    Fenetres().SetTimer = [](HWND, UINT id, UINT) -> UINT { return id; };
    Vue().ModeTrace = [](Figure& g) { g.TraceActive = true; };
    Vue().ModeTraceALaDemande = [](Figure& g) { g.TraceDemandeActive = true; };
    using M = std::vector<std::tuple<char, UINT, LPARAM>>;
    struct Cas {
        const char* ligne;
        bool fenetre;
        M attendus;
    };
    const Cas cas[] = {
        {"Démarrer en mode trace", true, {{'P', 129, 0x0DC20000}}},
        {"Démarrer en mode trace", true, {}}, // already on
        {"Démarrer en mode trace à la demande", true, {}},
        {"Démarrer avec le temps actif", false, {}},
        {"Démarrer en affichant le commentaire", false, {}},
        {"Importation active", false, {}},
    };
    for (const Cas& c : cas) {
        messages.clear();
        f->FenetreHote = c.fenetre ? reinterpret_cast<HWND>(0x10) : nullptr;
        EXPECT_EQ(Ligne(c.ligne), 0) << c.ligne;
        EXPECT_EQ(messages, c.attendus) << c.ligne;
    }
    EXPECT_FALSE(f->HorlogeActive); // no window: no clock
    EXPECT_TRUE(f->ImportActif);
    f->TraceActive = false;
    messages.clear();
    f->FenetreHote = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(Ligne("Démarrer en mode trace à la demande"), 0);
    EXPECT_EQ(messages, (M{{'S', 130, 0x0DC20000}}));
    EXPECT_TRUE(f->TraceDemandeActive);
    f->FenetreHote = nullptr;

    // While a file loads, a repetition line with bad data stops it at once; a
    // sound one waits.
    Historique() = HistoriqueDuLangage();
    ASSERT_EQ(Execute({"A point libre", "dc (touche D) dessin en bloc de A"}), 0);
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Démarrer en exécutant  0 fois les commandes dc"}), 1);
    EXPECT_EQ(Execute({"Démarrer en exécutant  2 fois les commandes dc"}), 0);
    Boites().clear();
    EXPECT_EQ(Ligne("Démarrer en exécutant 1 fois la ou les commandes associées à la touche ZZZ"),
              581);
    EXPECT_EQ(Boites().front().texte, "Le nom de la touche est incorrect.");
    ASSERT_NE(f->ParagrapheDiffere, nullptr);
    EXPECT_NE(std::string(f->ParagrapheDiffere).find(Cp("2 fois les commandes dc")),
              std::string::npos);
    ExecutionImmediate = true;
}

TEST(Options, NumbersOfTheMenuTree) {
    struct Cas {
        std::uint8_t code;
        const char* numero;
    };
    const Cas cas[] = {{1, "2-1-1-1"}, {177, "2-1-9-13"}, {91, "2-9"},  {158, "5-9-3"},
                       {169, "6-8"},   {36, "2-1-9-10"},  {180, "2"},   {202, "5-9"},
                       {203, "2-11"},  {161, ""},         {167, ""},    {0, ""},
                       {206, ""},      {123, "3-1"},      {135, "4-12"}};
    for (const auto& c : cas) {
        EXPECT_EQ(NumeroOption(c.code).view(), c.numero) << int(c.code);
        if (*c.numero) {
            EXPECT_EQ(CommandeDeNumero(c.numero), c.code);
        }
    }
    int avecNumero = 0;
    for (int code = 1; code <= 255; ++code)
        avecNumero += !NumeroOption(std::uint8_t(code)).empty();
    EXPECT_EQ(avecNumero, 203);
    EXPECT_EQ(CommandeDeNumero("7"), 0);
    EXPECT_EQ(CommandeDeNumero("2-1-9-"), 0);

    // Member sets as the menu lists them.
    auto membres = [](std::uint8_t code) {
        Ensemble e;
        MembresMenu(code, e);
        return e;
    };
    auto intervalles = [](std::initializer_list<std::pair<int, int>> l) {
        Ensemble e;
        for (auto [a, b] : l)
            for (int k = a; k <= b; ++k)
                e.set(std::size_t(k));
        return e;
    };
    EXPECT_EQ(membres(180), intervalles({{1, 107}, {111, 122}, {149, 153}, {173, 178}}));
    EXPECT_EQ(
        membres(183),
        intervalles(
            {{127, 127}, {136, 140}, {142, 143}, {146, 146}, {155, 159}, {162, 162}, {164, 164}}));
    EXPECT_EQ(membres(184), intervalles({{1, 24}, {27, 37}, {112, 112}, {153, 153}, {177, 177}}));
    EXPECT_EQ(membres(12), intervalles({{12, 12}}));
    EXPECT_TRUE(membres(167).none());

    Ensemble options;
    options.set();
    std::uint16_t erreur = 0;
    InterditOption("2-1-1", options, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(~options, intervalles({{1, 8}, {112, 112}}));
    AutoriseOption("2-1-1-4", options, erreur);
    EXPECT_TRUE(options.test(4));
    InterditOption("7", options, erreur);
    EXPECT_EQ(erreur, kOptionIncorrecte);
}

} // namespace
} // namespace kormila
