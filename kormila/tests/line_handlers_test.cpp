#include "line_handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalogue.h"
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
