#include "datum_values.h"

#include <gtest/gtest.h>

#include "accessors.h"
#include "expression_fixture.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "number_text.h"

namespace kormila {
namespace {

class Donnees : public test::FigureExpressions {
protected:
    std::string Remplace(std::string_view texte, bool& echec) {
        Texte t = TexteDe(texte);
        echec = false;
        RemplacePartiesVariables(*f, t, echec);
        return t.str();
    }
    std::string Formule(std::string_view texte, std::uint16_t& erreur) {
        Texte t = TexteDe(texte);
        ExpressionEnFormule(*f, t, erreur);
        return t.str();
    }
};

TEST_F(Donnees, ValuesOfData) {
    SlotValeur(*f, f->UniteParDefaut, 1) = 2;
    const struct {
        const char* texte;
        std::uint16_t erreur;
        Real6 valeur;
    } cas[] = {
        {"2 + 3", 0, 5}, {"AB", 0, 2.5}, {"k", 0, 3},         {"2k+1", 0, 7},
        {"1/0", 550, 0}, {"zz", 521, 0}, {"1/(x-2)", 550, 0}, {"x;x+1", 547, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Real6 v = -1;
        std::uint16_t erreur = 0;
        CalculValeurDonnee(*f, c.texte, 1, v, erreur);
        EXPECT_EQ(erreur, c.erreur);
        EXPECT_EQ(v, c.valeur);
    }
    // The same through the export, with a counted string.
    const unsigned char texte[] = {4, 'k', '*', 'k', ' '};
    double v = 0;
    uint16_t erreur = 1;
    CALCULVALEURDONNEE(&*f, texte, 0, &v, &erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(v, 9);
}

TEST_F(Donnees, VariablePartsOfTexts) {
    bool echec = false;
    EXPECT_EQ(Remplace("AB = val(AB,2) cm", echec),
              "AB = " + TexteReelDecimales(5, 2).str() + " cm");
    EXPECT_FALSE(echec);
    EXPECT_EQ(Remplace("val(1/(x-2),1) puis val(k,0)", echec), " * puis 3");
    EXPECT_TRUE(echec);
    EXPECT_EQ(Remplace("m = val(min(a,b),2)", echec), "m = " + TexteReelDecimales(1, 2).str());
    EXPECT_FALSE(echec);
    const char* inchanges[] = {"val(k,11) val(k,0)",
                               "a val(k,-1) b",
                               "val(k) val(k,0)",
                               "val() val(k,0)",
                               "val(k,0",
                               "val(,2)",
                               "val(k,)"};
    for (const char* texte : inchanges) {
        SCOPED_TRACE(texte);
        const bool attendu = std::string_view(texte).find("1") != std::string_view::npos;
        EXPECT_EQ(Remplace(texte, echec), texte);
        EXPECT_EQ(echec, attendu);
    }
    // The export keeps the counted form in place.
    unsigned char texte[256] = {10, 'v', 'a', 'l', '(', 'k', '+', '1', ',', '0', ')'};
    KormilaBool e = 0;
    REMPLACEPARTIESVARIABLES(&*f, texte, &e);
    EXPECT_EQ(texte[0], 1);
    EXPECT_EQ(texte[1], '4');
    EXPECT_EQ(e, 0);
}

TEST_F(Donnees, ExpressionsAsFormulaMarkup) {
    Fonction("f", "x;x\xb2+1");
    std::uint16_t erreur = 0;
    EXPECT_EQ(Formule("x;x\xb2+a", erreur), "\\x^2+a;s:x,a\\");
    EXPECT_EQ(Formule("x;2f(x)", erreur), "\\2f(x);s:x;f:f\\");
    EXPECT_EQ(Formule("AB+k", erreur), "\\dist(A,B)+k;s:k\\");
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(Formule("x;x+zz", erreur), "x+zz");
    EXPECT_EQ(erreur, 521);
    f->CommandeEnCours = 45;
    EXPECT_EQ(Formule("X+kY=1", erreur), "\\X+kY=1;s:X,Y,k\\");
}

TEST_F(Donnees, VariablePartsShownAsFormulas) {
    Texte t = TexteDe("r = val(k\xb2,2) et \\x+val(k,1)\\ \xff");
    RemplacePartiesVariablesFormule(*f, t);
    EXPECT_EQ(t.view(), "r = val(\\k^2\xffs:k\\,\\2\\) et \\x+\xabval(k,1)\xbb\\ \xff");
    t = TexteDe("r = val(k,2) \xff");
    PrepareTexteAffichage(*f, t);
    EXPECT_EQ(t.view(), "r = val(\\k;s:k\\,\\2\\) ;");
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class DonneesParTexte : public CasDeTexte {
protected:
    // The text after the export has replaced its live parts, and echec.
    std::pair<std::string, bool> Remplace(std::string_view texte) {
        unsigned char t[256] = {};
        t[0] = static_cast<unsigned char>(texte.size());
        std::copy(texte.begin(), texte.end(), t + 1);
        KormilaBool echec = 0;
        REMPLACEPARTIESVARIABLES(&*f, t, &echec);
        return {std::string(reinterpret_cast<char*>(t + 1), t[0]), echec != 0};
    }
};

TEST_F(DonneesParTexte, LiveValuesAndAWarningThatEndsTheCall) {
    using R = std::pair<std::string, bool>;
    Applique("a = 2");
    EXPECT_EQ(Remplace("val(a,10.4)"), (R{"val(a,10.4)", true})) << "above 10 decimals";
    EXPECT_EQ(Remplace("val(a/3,9.6)"), (R{"0.6666666667", false})) << "decimals rounded";
    EXPECT_EQ(Remplace("VAL(a,2)"), (R{"VAL(a,2)", false})) << "searched with its case";
    EXPECT_EQ(Remplace("val(1500000000000,0)"), (R{"1.5 x 10^(12)", false}));
    // A text that grows past 255 characters is cut there.
    const auto [long_, echec] = Remplace(std::string(244, 'x') + "val(1/3,10)");
    EXPECT_EQ(long_, std::string(244, 'x') + "0.333333333");
    EXPECT_FALSE(echec);

    // An invalid object named in a host's line warns with 421 and gives no value.
    Applique("k réel libre");
    Applique("Objet libre k, paramètre: 2");
    Applique("m = sqrt(k-3)");
    ASSERT_TRUE(Entree("m").NonValide);
    Real6 v = 1;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(*f, "m+1", 2, v, erreur);
    EXPECT_EQ(erreur, 421);
    EXPECT_EQ(v, 0);
}

} // namespace
} // namespace kormila::test
