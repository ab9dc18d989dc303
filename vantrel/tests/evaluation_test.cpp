#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluation.h"
#include "vantrel.h"

namespace vantrel {
namespace {

struct Valeur {
    bool syntaxeOk = false, calculOk = false;
    double valeur = 0;
    std::int16_t erreur = 0;
};

Valeur evalue(const std::string& f) {
    std::string compte(1, char(f.size()));
    compte += f;
    Valeur v;
    std::uint8_t s = 0, c = 0;
    EVALUATE(reinterpret_cast<const unsigned char*>(compte.data()), &v.valeur, &s, &c);
    v.syntaxeOk = s;
    v.calculOk = c;
    v.erreur = ErreurCalcul();
    return v;
}

struct CasValeur {
    std::string formule;
    double valeur;
};

TEST(Evaluation, ComputesValues) {
    const double pi = 3.1415926535883045;
    const CasValeur cas[] = {
        {"2+3*4", 14},
        {"2^10", 1024},
        {"2^0.5", std::sqrt(2.0)},
        {"2^(-2)", 0.25},
        {"root(3,-8)", -2},
        {"exp(-100)", 0},
        {"5!", 120},
        {"2.7!", 2},
        {"int(-2.5)", -3},
        {"int(-2)", -2},
        {"int(2.5)", 2},
        {"3<4", 1},
        {"1<2<3", 1},
        {"1<2<=2", 1},
        {"1<3<=2", 0},
        {"0.1+0.2=0.3", 1},
        {"1<2<>1", 0},
        {"pi", pi},
        {"x+y", 0},
        {"abs(-3)", 3},
        {"max(2,5)-min(2,5)", 3},
        {"arccos(-1)", pi},
        {"arcsin(1)", pi / 2},
        {"arcsin(0.5)", std::asin(0.5)},
        {"arccos(0.8)", std::acos(0.8)},
        {"arccos(-0.8)", std::acos(-0.8)},
        {"tan(1)", std::tan(1.0)},
        {"ln(exp(2))", 2},
        {"-0", 0},
        {"1<2 et 2<1", 0},
        {"1<2 ou 2<1", 1},
        {"\xB5(1<2)+1", 2},
        {"1234567890123+1", 1234567890124},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        const Valeur v = evalue(c.formule);
        EXPECT_TRUE(v.syntaxeOk);
        EXPECT_TRUE(v.calculOk);
        EXPECT_NEAR(v.valeur, c.valeur, 1e-9);
    }
}

struct CasErreur {
    std::string formule;
    std::int16_t erreur;
};

TEST(Evaluation, ReportsTheFirstComputationError) {
    const CasErreur cas[] = {
        {"9999999999999*9999999999999*9999999999999", 2},
        {"999999999999999^3", 15},
        {"1/0", 3},
        {"0/0", 3},
        {"ln(0)", 6},
        {"sqrt(-1)", 5},
        {"arccos(2)", 9},
        {"arccos(-2)", 9},
        {"arcsin(2)", 10},
        {"arcsin(-2)", 10},
        {"exp(100)", 7},
        {"0^0", 15},
        {"(-8)^(1/3)", 15},
        {"0^(-1)", 15},
        {"root(2,-4)", 16},
        {"(-1)!", 102},
        {"40!", 2},
        {"30000!", 2},
        {"sigma(k=1,10,k)", 101},
        {"lim(x,0,x)", 101},
        {"norm(vec(AB))", 101},
        {"x_1", 101},
        {"cnp(5,2)", 101},
        {"root(0.5,4)", 101},
        // The derivative of a square root at 0 takes 0 to a negative power.
        {"(xx^0.5+1)';s:xx", 15},
        // Left to right: the first operand's error wins.
        {"1/0+ln(0)", 3},
        // A relation computes its right side first.
        {"ln(0)<1/0", 3},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        const Valeur v = evalue(c.formule);
        EXPECT_TRUE(v.syntaxeOk);
        EXPECT_FALSE(v.calculOk);
        EXPECT_EQ(v.erreur, c.erreur);
        EXPECT_EQ(v.valeur, 0);
    }
}

TEST(Evaluation, DerivativesAreTakenWithRespectToTheFirstVariable) {
    // A name longer than "~p" takes index 0, so derivatives follow it.
    const CasValeur cas[] = {
        {"(xx^3)';s:xx", 0},       // 3 xx^2 at xx = 0
        {"(xx^3+2xx+1)';s:xx", 2}, // 3 xx^2 + 2
        {"(sin(xx))';s:xx", 1},    // cos 0
        {"(exp(2xx))';s:xx", 2},
        {"(xx^3)'';s:xx", 0},
        {"(5xx)';s:xx", 5},
        {"(cos(xx)+xx)';s:xx", 1},
        {"(sqrt(xx+4))';s:xx", 0.25},
        {"(ln(xx+1))';s:xx", 1},
        {"((xx+1)/(xx+2))';s:xx", 0.25},
        {"(arctan(xx))';s:xx", 1},
        {"(max(xx,-1))';s:xx", 1},
        {"(3)'", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.formule);
        const Valeur v = evalue(c.formule);
        ASSERT_TRUE(v.syntaxeOk);
        EXPECT_TRUE(v.calculOk);
        EXPECT_NEAR(v.valeur, c.valeur, 1e-9);
    }
    EXPECT_EQ(texte_reel(0.5 - 1), "-0.5");
    EXPECT_EQ(texte_reel(3 - 1), "2");
    EXPECT_EQ(texte_reel(1.0 / 3), "0.33333333333");
}

// Values, errors and derivatives through the export only.
TEST(Evaluation, ThroughTheExport) {
    const double pi = 3.1415926535883045;
    struct Cas {
        std::string formule;
        bool calculOk;
        double valeur;
    };
    const Cas cas[] = {
        {"(1<2)+1", true, 2},
        {"(-1)^5", true, -1},
        {"(-1)^4", true, 1},
        {"2^(-1)", true, 0.5},
        {"1<>2", true, 1},
        {"33!", true, 8683317618811886495518194401280000000.0},
        {"34!", false, 0},
        {"arccos(1)", true, 0},
        {"arcsin(-1)", true, -pi / 2},
        {"arcsin(0.9)", true, std::asin(0.9)},
        {"10^36*9+10^36*2", false, 0},
        {"10^36*100", false, 0},
        // Derivatives are taken with respect to variable 0, "~p" unless a longer
        // name was declared.
        {"(x^2)';s:x", true, 0},
        {"(pi^2)'", true, 2 * pi},
        {"(sin(pi))'", true, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.formule);
        const Valeur v = evalue(c.formule);
        EXPECT_TRUE(v.syntaxeOk);
        EXPECT_EQ(v.calculOk, c.calculOk);
        EXPECT_NEAR(v.valeur, c.valeur, std::abs(c.valeur) * 1e-9 + 1e-9);
    }
    // tan at the real nearest to pi/2 is large but computed.
    EXPECT_TRUE(evalue("tan(pi/2)").calculOk);
    // A syntax error writes neither the value nor the computation flag.
    double valeur = 7;
    std::uint8_t s = 1, ok = 1;
    EVALUATE(reinterpret_cast<const unsigned char*>("\x02"
                                                    "a+"),
             &valeur, &s, &ok);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(valeur, 7);
    EXPECT_EQ(ok, 1);
    // Each evaluation starts without the last one's error.
    EXPECT_FALSE(evalue("1/0").calculOk);
    EXPECT_TRUE(evalue("1/2").calculOk);
}

TEST(Evaluation, HighOrderDerivativesEndInAnError) {
    // Each order doubles the terms of a product: the work is bounded.
    std::string f = "(xx*xx*xx*xx)" + std::string(60, '\'') + ";s:xx";
    const Valeur v = evalue(f);
    EXPECT_TRUE(v.syntaxeOk);
    EXPECT_FALSE(v.calculOk);
    EXPECT_EQ(v.erreur, erreur_calcul::TropLong);
}

} // namespace
} // namespace vantrel
