#include "names_resolution.h"

#include <gtest/gtest.h>

#include "error_report.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "style.h"

namespace kormila {
namespace {

// A, B, C and D are points (9 to 12), c a circle, [AB] a segment.
class Resolution : public ::testing::Test {
protected:
    void SetUp() override {
        a = f.Ajoute(1, 1, "A", {0, 0});
        b = f.Ajoute(1, 1, "B", {1, 0});
        c = f.Ajoute(1, 1, "C", {2, 0});
        d = f.Ajoute(1, 1, "D", {0, 0});
        cercle = f.Ajoute(5, 16, "c", {0, 0, 1}, {a, b});
        segment = f.Ajoute(2, 47, "", {}, {a, b});
    }
    void TearDown() override { Fenetres() = {}; }
    test::FigureDeTest f;
    int a = 0, b = 0, c = 0, d = 0, cercle = 0, segment = 0;
};

TEST_F(Resolution, TwoPointsRunTogether) {
    struct Cas {
        const char* donnee;
        std::uint16_t erreur;
        int p1, p2;
    };
    const Cas cas[] = {
        {"A B", 0, 9, 10}, {"AB", 0, 9, 10},   {"ABC", 517, 9, 10},
        {"A", 523, 9, 0},  {"AZ", 521, 9, 15}, {"A1B", 521, 15, 0},
    };
    for (const auto& k : cas) {
        int p1 = 0, p2 = 0;
        std::uint16_t erreur = 0;
        DeuxPointsDonnee(*f, k.donnee, 1, p1, p2, erreur);
        EXPECT_EQ(erreur, k.erreur) << k.donnee;
        if (k.erreur < 521) {
            EXPECT_EQ(p1, k.p1) << k.donnee;
            EXPECT_EQ(p2, k.p2) << k.donnee;
        }
    }
}

TEST_F(Resolution, DistinctSeparatedAndAlignedPoints) {
    int p1 = 0, p2 = 0, p3 = 0;
    std::uint16_t erreur = 0;
    DeuxPointsDistinctsDonnee(*f, "AA", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 525);
    erreur = 0;
    DeuxPointsSeparesDonnee(*f, "AD", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 0) << "coincidence is not a fault of a figure text";
    DeuxPointsSeparesDonnee(*f, "AD", 2, p1, p2, erreur);
    EXPECT_EQ(erreur, 418);
    erreur = 0;
    TroisPointsNonAlignesDonnee(*f, "(A,B,C)", 2, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 419);
    erreur = 0;
    AngleTroisPointsDonnee(*f, "ABA", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 0);
    AngleTroisPointsDonnee(*f, "AAB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 535);
    erreur = 0;
    AngleTroisPointsDonnee(*f, "ADB", 1, p1, p2, p3, erreur);
    EXPECT_EQ(erreur, 427);
}

TEST_F(Resolution, AxesAndLines) {
    int p1 = 0, p2 = 0;
    std::uint16_t erreur = 0;
    AxeOuDeuxPointsDonnee(*f, "(ox)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(2, 0));
    AxeOuDeuxPointsDonnee(*f, "OX", 1, p1, p2, erreur);
    EXPECT_EQ(erreur, 521) << "upper case is read as two points";
    erreur = 0;
    const int d1 = f.Ajoute(3, 39, "d1", {});
    DroiteOuDeuxPointsDonnee(*f, "(d1)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(d1, 0));
    f->ObjetsFigure[d1].NonValide = true;
    DroiteOuDeuxPointsDonnee(*f, "d1", 0, p1, p2, erreur);
    EXPECT_EQ(erreur, 421);
    erreur = 0;
    DroiteOuDeuxPointsDonnee(*f, "(AB)", 1, p1, p2, erreur);
    EXPECT_EQ(std::pair(p1, p2), std::pair(a, b));
}

TEST_F(Resolution, ObjectsOfAGenre) {
    int n = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(*f, 5, "A", 1, n, erreur);
    EXPECT_EQ(erreur, 580);
    EXPECT_EQ(ArgumentErreur1.view(), "A (point)");
    erreur = 0;
    f->ObjetsFigure[cercle].NonValide = true;
    ObjetDonnee(*f, 5, "c", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, cercle);
    ObjetDonnee(*f, 5, "c", 4, n, erreur);
    EXPECT_EQ(erreur, 421);
    erreur = 0;
    ObjetDonnee(*f, 5, "AB", 1, n, erreur);
    EXPECT_EQ(erreur, 521) << "an object named by its points is not found by name";
    erreur = 0;
    ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[b]);
    NumeroDonnee(*f, "B", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    NumeroDonnee(*f, "B", 2, n, erreur);
    EXPECT_EQ(erreur, 584);
    erreur = 0;
    ObjetLibreDonnee(*f, "c", 1, n, erreur);
    EXPECT_EQ(erreur, 588);
}

TEST_F(Resolution, NameOfTheObjectToCreate) {
    int n = 0;
    std::uint16_t erreur = 0;
    NomObjetACreer(*f, 1, "o", 1, n, erreur);
    EXPECT_EQ(erreur, 522);
    EXPECT_EQ(ArgumentErreur1.view(), "o (point)\r\nObjet prot\xE9g\xE9");
    erreur = 0;
    NomObjetACreer(*f, 1, "E", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, f->NombreObjets + 1);
    NomObjetACreer(*f, 1, "A", 1, n, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, a);

    // From the input dialog a redefinition is asked, and No refuses it.
    static std::string question;
    static int reponse;
    Fenetres().MessageBox = [](HWND, const char* t, const char*, UINT) {
        question = t;
        return reponse;
    };
    reponse = kIDNO;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 518);
    EXPECT_EQ(question, "Voulez-vous red\xE9"
                        "finir A? (O/N):");
    erreur = 0;
    reponse = kIDYES;
    NomObjetACreer(*f, 1, "A", 4, n, erreur);
    EXPECT_EQ(erreur, 0);
    ChangeDrapeau(kDrapeauProtege, true, f->ObjetsFigure[a]);
    NomObjetACreer(*f, 1, "A", 2, n, erreur);
    EXPECT_EQ(erreur, 522);
}

TEST_F(Resolution, ListsOfObjects) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    ListeObjetsDonnee(*f, "C, A  B", 1, liste, erreur);
    EXPECT_EQ(liste, (ListeObjets{11, 9, 10}));
    ListeObjetsTriesDonnee(*f, "C, A  B", 1, liste, erreur);
    EXPECT_EQ(liste, (ListeObjets{9, 10, 11}));
    using Lecteur =
        void (*)(const Figure&, std::string_view, std::uint8_t, ListeObjets&, std::uint16_t&);
    struct Refus {
        Lecteur lit;
        const char* donnee;
        std::uint8_t mode;
        std::uint16_t erreur;
        const char* argument;
    };
    const Refus refus[] = {
        {&ListeObjetsDonnee, "A B A", 1, 639, "A"},
        {&ListeObjetsLibresDonnee, "A c", 1, 588, "c"},
        {&ListeCommandesDonnee, "c", 1, 580, "c (cercle)"},
        {&ListeObjetsTracablesDonnee, "A Roxy", 1, 627, "Roxy"},
        {&ListeObjetsModifiablesDonnee, "A o", 2, 590, "o"},
        {&ListeObjetsModifiablesDonnee, "A o A", 1, 0, ""},
        {&ListeObjetsDessinablesDonnee, "A Roxy time", 1, 603, "time"},
    };
    for (const auto& r : refus) {
        erreur = 0;
        r.lit(*f, r.donnee, r.mode, liste, erreur);
        EXPECT_EQ(erreur, r.erreur) << r.donnee;
        if (r.erreur) {
            EXPECT_EQ(ArgumentErreur1.view(), r.argument) << r.donnee;
        }
    }
    erreur = 0;
    Ensemble e;
    EnsembleObjetsDonnee(*f, "A,C", 1, e, erreur);
    EXPECT_TRUE(e.test(9) && e.test(11) && e.count() == 2);
}

TEST_F(Resolution, PointListsPolygonsAndPairs) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    SommetsPolygoneDonnee(*f, "ABC", 1, liste, erreur);
    EXPECT_EQ(erreur, 0);
    SommetsPolygoneDonnee(*f, "AB", 1, liste, erreur);
    EXPECT_EQ(erreur, 539);
    erreur = 0;
    SommetsPolygoneDonnee(*f, "ABCA", 1, liste, erreur);
    EXPECT_EQ(erreur, 540);
    erreur = 0;
    ListePointsDonnee(*f, "", 1, liste, erreur);
    EXPECT_EQ(erreur, 523);
    erreur = 0;
    std::string quarante;
    for (int k = 0; k < 41; ++k)
        quarante += "A";
    ListePointsDonnee(*f, quarante, 1, liste, erreur);
    EXPECT_EQ(erreur, 517);
    EXPECT_EQ(liste.size(), 40u);
    struct Paires {
        std::uint8_t code;
        const char* donnee;
        std::uint16_t erreur;
    };
    const Paires paires[] = {
        {47, "BA", 543}, {46, "AB", 0}, {38, "ABC", 542}, {38, "AB CC", 525},
        {38, "AD", 418}, {47, "AD", 0}, {46, "BA", 0},
    };
    for (const auto& p : paires) {
        erreur = 0;
        PairesDePointsDonnee(*f, p.code, p.donnee, 1, liste, erreur);
        EXPECT_EQ(erreur, p.erreur) << int(p.code) << " " << p.donnee;
    }
    PairesDePointsDonnee(*f, 47, "BA", 1, liste, erreur);
    EXPECT_EQ(ArgumentErreur1.view(), "[AB]");
    EXPECT_EQ(liste, (ListeObjets{10, 9}));
}

TEST_F(Resolution, ListsOfValues) {
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    std::string texte;
    for (int k = 0; k < 40; ++k)
        texte += "2 * 5.5;";
    ListeValeursDonnee(*f, texte, 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(valeurs[40], 11);
    ListeValeursDonnee(*f, texte + "1", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 619);
    EXPECT_EQ(n, 41);
    // Blanks and commas belong to the expressions.
    ListeValeursDonnee(*f, "min(1,2);3 + 4", 1, n, valeurs, erreur = 0);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[2], 7);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class ResolutionParTexte : public CasDeTexte {};

// Each line is refused with the message of the rule it breaks, shown before
// the line itself.
TEST_F(ResolutionParTexte, TheMessageOfEachRefusedName) {
    const std::pair<const char*, const char*> cas[] = {
        {"A1' point libre", "Le troisième caractère de A1' est incorrect."},
        {"AB milieu du segment [CD]", "Le deuxième caractère de AB est incorrect."},
        {"x point libre", "Un point ou une droite ne\npeuvent être nommés x ou y."},
        {"y droite (AB)", "Un point ou une droite ne\npeuvent être nommés x ou y."},
        {"n suite définie à partir de 0 par n(n)=n",
         "Le nom d'une suite est limité à 1 caractère autre que n."},
        {"PIA cercle de centre A passant par B",
         "Le nom PIA contient le nom de la\nfonction ou de l'opération PI."},
        {"Cos1 = 2", "Le nom Cos1 contient le nom de la\nfonction ou de l'opération COS."},
        {"MAXI cercle de centre A passant par B",
         "Le nom MAXI contient le nom de la\nfonction ou de l'opération MAX."},
        {"Bet cercle de centre A passant par B",
         "Le nom Bet contient le nom de la\nfonction ou de l'opération ET."},
        {"ABCDE cercle de centre A passant par B",
         "Le nom d'un objet ne doit pas\ndépasser 4 caractères."},
        {"c1 (touche CTRL-B) dessin en bloc de A", "Le nom de la touche est incorrect."},
        {"c2 (touche F1) dessin en bloc de A", "Le nom de la touche est incorrect."},
        {"m médiatrice du segment ABC", "Donnée incorrecte: ABC"},
        {"m médiatrice du segment A", "Il manque une donnée."},
        {"m médiatrice du segment AZ", "Le nom Z est inconnu."},
        {"C2 image du cercle A par la transformation t", "L'objet A (point) ne convient pas ici"},
        {"Objets protégés: A, B, A", "L'objet A est présent 2 fois dans une liste."},
        {"o point libre", "Il existe déjà un objet o (point)\r\nObjet protégé."},
        {"A cercle de centre B passant par C", "Il existe déjà un objet A (point)."},
        {"k cercle de centre A passant par B", "Il existe déjà un objet k (nombre réel)."},
        {"b bissectrice de l'angle AAB", "Angle non défini"},
        {"C9 cercle circonscrit au triangle ABA", "Des points différents sont exigés."},
        {"p polygone AB", "Nombre de sommets incorrect"},
        {"p polygone ABCA", "Sommets consécutifs identiques"},
        {"Segment [AB] [CD] [E]", "La liste comporte un nombre impair de points."},
        {"Segment [BA]", "[AB] ne peut pas être créé 2 fois"},
        {"Segment [AA]", "Des points différents sont exigés."},
        {"rp (touche R) répéter 2 fois: A (délai 100 ms)", "L'objet A (point) ne convient pas ici"},
        {"c (touche T) garder la trace de R", "R ne peut pas laisser de traces."},
        {"c (touche T) dessin en bloc de k", "L'objet k n'est pas dessinable."},
        {"A milieu du segment [BM]",
         "Les objets M et A ne peuvent chacun\nêtre défini à partir de l'autre."},
        {"k = k+1", "L'objet k ne peut être\ndéfini à partir de lui-même."},
    };
    for (const auto& [ligne, message] : cas) {
        SCOPED_TRACE(ligne);
        InitialiseFigure(*f);
        for (const char* p :
             {"A=(0,0)", "B=(1,0)", "C=(0,1)", "D=(2,2)", "E=(3,3)", "k = 1",
              "t symétrie de centre A", "Segment [AB]",
              "R repère (A,vec(i),vec(j)) (graduations: 1,1)", "M milieu du segment [AB]"})
            Applique(p);
        const int avant = f->NombreObjets;
        Boites().clear();
        EXPECT_GT(Ligne(ligne), 516);
        ASSERT_FALSE(Boites().empty());
        EXPECT_EQ(Boites()[0].texte, Cp(message));
        EXPECT_EQ(f->NombreObjets, avant);
    }
}

} // namespace
} // namespace kormila::test
