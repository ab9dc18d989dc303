#include <algorithm>
#include <cstddef>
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

namespace kormila::test {
namespace {

TEST(RecordsClient, EachRecordComesWithItsDefaultsAndGoesBackToNil) {
    auto* figure = reinterpret_cast<KormilaFigure*>(0x1234);
    KormilaCherche *c = nullptr, *c2 = nullptr;
    NEWCHERCHE(figure, &c);
    NEWCHERCHE(figure, &c2);
    ASSERT_TRUE(c && c2);
    EXPECT_NE(c, c2);
    EXPECT_EQ(c->FigureCible, figure);
    EXPECT_EQ(std::count(std::begin(c->codes), std::end(c->codes), 0), 32);
    DISPOSECHERCHE(&c2);
    c->Noms[0] = 1; // the other record stays the client's
    DISPOSECHERCHE(&c);
    DISPOSECHERCHE(&c); // a second time sees nil
    EXPECT_EQ(c, nullptr);

    KormilaATesterPlus* tp = nullptr;
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
    NEWTESTPLUS(figure, &tp, &p, &r);
    ASSERT_TRUE(tp && p && r);
    EXPECT_EQ(tp->FigureCible, figure);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(tp)[sizeof *tp - 1], 0) << "PrecisionTest";
    EXPECT_EQ(p->Redessiner, 0);
    EXPECT_EQ(p->AgitationContinue, 0);
    EXPECT_EQ(p->NombrePositions, 50);
    EXPECT_EQ(p->Delai, 0);
    Real6 vitesse = 1;
    std::memcpy(&vitesse, reinterpret_cast<const char*>(p) + offsetof(KormilaParametres, Vitesse),
                sizeof vitesse);
    EXPECT_EQ(vitesse, 0);
    EXPECT_EQ(r->ErreurResultat, 0);
    EXPECT_EQ(r->NombreObjetsStockes, 0);
    EXPECT_EQ(r->NombreValeursStockees, 0);
    EXPECT_EQ(std::count(std::begin(r->ObjetsStockes), std::end(r->ObjetsStockes), 0), 32);
    EXPECT_EQ(r->StockageComplet, 0);
    DISPOSETESTPLUS(&tp, &p, &r);
    EXPECT_TRUE(!tp && !p && !r);

    // A test whose tester went already: the other two still go.
    KormilaATester* a = nullptr;
    NEWTEST(figure, &a, &p, &r);
    DISPOSEATESTER(&a);
    DISPOSETEST(&a, &p, &r);
    EXPECT_TRUE(!a && !p && !r);
    DISPOSEATESTERPLUS(&tp);
    DISPOSEPARAMETRES(&p);
    DISPOSERESULTAT(&r);
    EXPECT_TRUE(!tp && !p && !r);
}

class CasRequetes : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        ASSERT_EQ(Execute({"A point libre", "Objet libre A, param\xC3\xA8tres: 3, 4",
                           "B point de coordonn\xC3\xA9"
                           "es (1,1) dans le rep\xC3\xA8re Roxy",
                           "a = 3", "k = 1/(a-3)", "x = 5", "vec(e1) (2,0) (rep\xC3\xA8re Roxy)",
                           "vec(e2) (0,2) (rep\xC3\xA8re Roxy)",
                           "R rep\xC3\xA8re (B,vec(e1),vec(e2)) (graduations: 1,1)",
                           "G courbe d\xC3\xA9"
                           "finie par Y=X^2, X d\xC3\xA9"
                           "crivant [-2,2] (50 points, rep\xC3\xA8re Roxy)"}),
                  0)
            << (Boites().empty() ? "" : Boites()[0].texte);
        ASSERT_TRUE(f->ObjetsFigure[std::size_t(Objet("k"))].NonValide);
        Boites().clear();
    }
};

// Each query with what it gives back, what it leaves in erreur and whether a
// box was shown; the figure is the same after every one.
TEST_F(CasRequetes, EachQueryGivesItsValueOrItsCode) {
    struct Cas {
        char requete; // S scalar, E expression, C point coordinates
        std::string nom, repere;
        std::uint8_t avant, erreur;
        Real6 x, y;
        bool boite;
    };
    // With the auxiliary name, 247 characters make a line of 255, the longest
    // read; a longer one is refused, never cut to "a".
    const std::string pleine = "a" + std::string(244, ' ') + "+1";
    const Cas cas[] = {
        {'E', pleine, "", 0, 0, 4, 0, false},
        {'E', "a" + std::string(246, ' ') + "+1", "", 0, 20, 0, 0, false},
        {'E', "a" + std::string(245, ' ') + "+1", "", 0, 20, 0, 0, false},
        {'S', "a", "", 77, 0, 3, 0, false},
        {'S', "x", "", 0, 0, 5, 0, false},
        {'S', "k", "", 0, 21, 0, 0, false},
        {'S', "A", "", 0, 20, 0, 0, false},
        {'S', "zz", "", 0, 20, 0, 0, false},
        {'S', "", "", 0, 22, 0, 0, false},
        {'S', "abcde", "", 0, 22, 0, 0, false},
        {'S', " a", "", 0, 22, 0, 0, false},
        {'S', "abcdefghijkl", "", 0, 22, 0, 0, false},
        {'E', "2*a+1", "", 0, 0, 7, 0, false},
        {'E', "2*a+1", "", 55, 55, 7, 0, false},
        {'E', "2*zz", "", 0, 20, 0, 0, true},
        {'E', "", "", 0, 20, 0, 0, true},
        {'E', "1;2", "", 0, 20, 0, 0, true},
        {'E', "k+1", "", 0, 21, 0, 0, false},
        {'E', "1/(a-3)", "", 0, 21, 0, 0, false},
        {'C', "A", "", 0, 0, 3, 4, false},
        {'C', "A", "Roxy", 0, 0, 3, 4, false},
        {'C', "A", "R", 0, 0, 1, 1.5, false},
        {'C', "A", "B", 0, 120, 0, 0, false},
        {'C', "A", "zz", 0, 120, 0, 0, false},
        {'C', "A", "Roxy ", 0, 122, 0, 0, false},
        {'C', "Z", "B", 0, 20, 0, 0, false},
        {'C', "zz", "B", 0, 22, 0, 0, false},
        {'C', "x", "", 0, 22, 0, 0, false},
        {'C', "a", "", 0, 20, 0, 0, false},
    };
    const int n = f->NombreObjets;
    const auto valeurs = f->PoolValeurs;
    const auto noms = f->PoolNoms;
    const bool modifiee = f->Modifiee;
    ASSERT_NE(f->BlocPoints, nullptr);
    PointTrace* const bloc = f->BlocPoints;
    const std::vector<char> points(reinterpret_cast<const char*>(bloc),
                                   reinterpret_cast<const char*>(bloc + kLimitePoints));
    for (const Cas& c : cas) {
        Boites().clear();
        std::uint8_t e = c.avant;
        Real6 x = 0, y = 0;
        if (c.requete == 'S')
            x = VALEURSCALAIRE(&*f, Compte(c.nom), &e);
        else if (c.requete == 'E')
            x = VALEUREXPRESSION(&*f, Compte(c.nom), &e);
        else
            COORDONNESPOINT(&*f, Compte(c.nom), Compte(c.repere), &x, &y, &e);
        const std::string ligne =
            std::string(1, c.requete) + " \"" + c.nom + "\" \"" + c.repere + "\"";
        EXPECT_EQ(e, c.erreur) << ligne;
        if (c.erreur == 0 || c.erreur == c.avant) {
            EXPECT_NEAR(x, c.x, 1e-9) << ligne;
            EXPECT_NEAR(y, c.y, 1e-9) << ligne;
        }
        EXPECT_EQ(!Boites().empty(), c.boite)
            << ligne << (Boites().empty() ? "" : Boites()[0].texte);
        EXPECT_EQ(f->NombreObjets, n) << ligne;
        EXPECT_EQ(std::memcmp(&f->PoolValeurs, &valeurs, sizeof valeurs), 0) << ligne;
        EXPECT_EQ(std::memcmp(&f->PoolNoms, &noms, sizeof noms), 0) << ligne;
        EXPECT_EQ(f->Modifiee, modifiee) << ligne;
        EXPECT_EQ(f->BlocPoints, bloc) << ligne;
        EXPECT_TRUE(std::equal(points.begin(), points.end(), reinterpret_cast<const char*>(bloc)))
            << ligne;
        EXPECT_EQ(Objet("v\"v9"), 0) << ligne;
    }
}

// A refused expression's box quotes the line the query ran.
TEST_F(CasRequetes, ARefusedExpressionShowsItsAuxiliaryLine) {
    std::uint8_t e = 0;
    VALEUREXPRESSION(&*f, Compte("2*zz"), &e);
    EXPECT_EQ(e, 20);
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites().back().texte.find("v\"v9  = 2*zz"), std::string::npos)
        << Boites().back().texte;
}

// A user object that already has the auxiliary name is neither read nor changed.
TEST_F(CasRequetes, AUserObjectOfTheAuxiliaryNameIsLeftAlone) {
    ASSERT_EQ(Ligne("v\"v9 = 100"), 0) << (Boites().empty() ? "" : Boites()[0].texte);
    const int i = Objet("v\"v9");
    ASSERT_NE(i, 0);
    std::uint8_t e = 0;
    const Real6 v = VALEUREXPRESSION(&*f, Compte("2+3"), &e);
    if (e == 0)
        EXPECT_DOUBLE_EQ(v, 5);
    else
        EXPECT_EQ(e, 20);
    EXPECT_EQ(Objet("v\"v9"), i);
    EXPECT_DOUBLE_EQ(Valeur("v\"v9"), 100);
}

} // namespace
} // namespace kormila::test
