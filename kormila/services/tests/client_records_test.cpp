#include <cstring>

#include "services_fixture.h"

namespace kormila::test {
namespace {

TEST(RecordsClient, NewSetsTheDefaultsAndDisposeLeavesNil) {
    KormilaATester* a = nullptr;
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
    auto* figure = reinterpret_cast<KormilaFigure*>(0x1234);
    NEWTEST(figure, &a, &p, &r);
    ASSERT_TRUE(a && p && r);
    EXPECT_EQ(a->FigureCible, figure);
    EXPECT_EQ(a->PrecisionTest, 0);
    const auto* octets = reinterpret_cast<const std::uint8_t*>(p);
    EXPECT_EQ(octets[910], 50);
    EXPECT_EQ(std::memcmp(octets + 830, "\x01\x00\x00\x00", 4), 0);
    EXPECT_EQ(p->DirectionAleatoire[0], 1);
    EXPECT_EQ(p->RebondBords[0], 1);
    EXPECT_EQ(p->ObjetsAMouvoir[0], 0);
    EXPECT_EQ(p->ObjetsFixes[0], 0);
    EXPECT_EQ(r->ResultatValide, 1);
    EXPECT_EQ(r->RienStocke, 1);
    EXPECT_EQ(r->ResultatTest, 0);
    DISPOSETEST(&a, &p, &r);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(r, nullptr);
    DISPOSETEST(&a, &p, &r); // nil pointers only stay nil

    KormilaCherche* c = nullptr;
    NEWCHERCHE(figure, &c);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->genre, 255);
    EXPECT_EQ(c->Silencieux, 0);
    EXPECT_EQ(c->Noms[0] + c->Ante[0] + c->Exp[0], 0);
    DISPOSECHERCHE(&c);
    EXPECT_EQ(c, nullptr);
}

class RequetesValeurs : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        Cree(1, "A", 1, 2);
        Cree(115, "k", 2.5);
        Cree(1, "B", 3, -1);
    }
};

TEST_F(RequetesValeurs, ScalarValueAndItsErrors) {
    std::uint8_t e = 99;
    EXPECT_DOUBLE_EQ(VALEURSCALAIRE(&*f, Compte("k"), &e), Valeur("k"));
    EXPECT_EQ(e, 0);
    // A point is not a real number; a bad name is refused before any search.
    VALEURSCALAIRE(&*f, Compte("A"), &e);
    EXPECT_EQ(e, 20);
    VALEURSCALAIRE(&*f, Compte("k k"), &e);
    EXPECT_EQ(e, 22);
    // Twelve characters are looked up by their first ten.
    VALEURSCALAIRE(&*f, Compte("kxxxxxxxxxyy"), &e);
    EXPECT_EQ(e, 22);
}

TEST_F(RequetesValeurs, ExpressionLeavesTheFigureAsItWas) {
    const int n = f->NombreObjets;
    const auto valeurs = f->ValeursUtilisees;
    std::uint8_t e = 0;
    EXPECT_NEAR(VALEUREXPRESSION(&*f, Compte("k*2+1"), &e), Valeur("k") * 2 + 1, 1e-9);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(f->NombreObjets, n);
    EXPECT_EQ(f->ValeursUtilisees, valeurs);
    EXPECT_EQ(Objet("v\"v9"), 0);

    // Refused: 20, figure unchanged; success keeps whatever the caller put in.
    VALEUREXPRESSION(&*f, Compte("k+"), &e);
    EXPECT_EQ(e, 20);
    EXPECT_EQ(f->NombreObjets, n);
    e = 7;
    VALEUREXPRESSION(&*f, Compte("1"), &e);
    EXPECT_EQ(e, 7);
    // A line break would run a second line: refused.
    e = 0;
    VALEUREXPRESSION(&*f, Compte("1\r\nSupprimer A"), &e);
    EXPECT_EQ(e, 20);
    EXPECT_EQ(f->NombreObjets, n);
}

TEST_F(RequetesValeurs, PointCoordinatesInRoxyOrAFrame) {
    Real6 x = 0, y = 0, x2 = 0, y2 = 0;
    std::uint8_t e = 0;
    COORDONNESPOINT(&*f, Compte("A"), Compte(""), &x, &y, &e);
    EXPECT_EQ(e, 0);
    COORDONNESPOINT(&*f, Compte("A"), Compte("Roxy"), &x2, &y2, &e);
    EXPECT_EQ(e, 0);
    EXPECT_DOUBLE_EQ(x, Valeur("A", 1));
    EXPECT_DOUBLE_EQ(y, Valeur("A", 2));
    EXPECT_DOUBLE_EQ(x2, x);
    EXPECT_DOUBLE_EQ(y2, y);
    // A point named as the frame: no frame of that name.
    COORDONNESPOINT(&*f, Compte("A"), Compte("B"), &x, &y, &e);
    EXPECT_EQ(e, 120);
    COORDONNESPOINT(&*f, Compte("Z"), Compte(""), &x, &y, &e);
    EXPECT_EQ(e, 20);
}

// Each query through its export, with the code it leaves: an invalid object,
// a name that is no name of the genre, a frame looked up like the point.
TEST_F(RequetesValeurs, EachQueryWithItsCodes) {
    ASSERT_EQ(Execute({"O point libre", "Objet libre O, paramètres: 1, 2", "I point libre",
                       "Objet libre I, paramètres: 2, 2", "J point libre",
                       "Objet libre J, paramètres: 1, 3",
                       "R repère (O,vec(O,I),vec(O,J)) (graduations: 1,1)", "t réel libre",
                       "Objet libre t, paramètre: -1", "h = sqrt(t)",
                       "S repère (O,vec(O,I),vec(I,I)) (graduations: 1,1)",
                       "H point de coordonnées (h,h) "
                       "dans le repère Roxy"}),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte + "|" + Boites().back().texte);
    std::uint8_t e = 0;
    struct Scalaire {
        const char* nom;
        std::uint8_t erreur;
    };
    for (const Scalaire& c :
         std::initializer_list<Scalaire>{{"z", 20}, {"h", 21}, {"3x", 22}, {"t", 0}}) {
        e = 99;
        Boites().clear();
        const Real6 v = VALEURSCALAIRE(&*f, Compte(c.nom), &e);
        EXPECT_EQ(e, c.erreur) << c.nom;
        EXPECT_TRUE(Boites().empty()) << c.nom;
        if (c.erreur == 0) {
            EXPECT_DOUBLE_EQ(v, -1);
        }
    }
    const int n = f->NombreObjets;
    e = 0;
    VALEUREXPRESSION(&*f, Compte("sqrt(t)"), &e);
    EXPECT_EQ(e, 21);
    EXPECT_EQ(f->NombreObjets, n);

    struct Point {
        const char *point, *repere;
        std::uint8_t erreur;
        Real6 x, y;
    };
    const Point points[] = {
        {"B", "R", 0, 2, -3}, // (3,-1) = O + 2 OI - 3 OJ
        {"A", "Q", 120, 0, 0}, {"A", "3x", 122, 0, 0},   {"A", "S", 121, 0, 0},
        {"H", "", 21, 0, 0},   {"A", "roxy", 120, 0, 0},
    };
    for (const Point& c : points) {
        Real6 x = 0, y = 0;
        e = 99;
        COORDONNESPOINT(&*f, Compte(c.point), Compte(c.repere), &x, &y, &e);
        EXPECT_EQ(e, c.erreur) << c.point << " " << c.repere;
        if (c.erreur == 0) {
            EXPECT_NEAR(x, c.x, 1e-9);
            EXPECT_NEAR(y, c.y, 1e-9);
        }
    }
}

} // namespace
} // namespace kormila::test
