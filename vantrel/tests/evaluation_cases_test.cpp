#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluation.h"
#include "vantrel.h"

namespace vantrel {
namespace {

constexpr double kPi = 3.1415926535883045; // the old real nearest to pi
constexpr double kSentinelle = 12345.0;
constexpr std::uint8_t kNonEcrit = 7;

struct Resultat {
    std::uint8_t syntaxeOk = kNonEcrit, calculOk = kNonEcrit;
    double valeur = kSentinelle;
    std::int16_t erreur = 0;
};

Resultat evalue(const std::string& f) {
    std::string compte(1, char(f.size()));
    compte += f;
    Resultat r;
    EVALUATE(reinterpret_cast<const unsigned char*>(compte.data()), &r.valeur, &r.syntaxeOk,
             &r.calculOk);
    r.erreur = ErreurCalcul();
    return r;
}

// A value (error 0) or an error code (value 0), each formula evaluated alone.
struct Cas {
    std::string formule;
    double valeur;
    std::int16_t erreur = 0;
};

void verifie(const Cas& c) {
    SCOPED_TRACE(c.formule);
    const Resultat r = evalue(c.formule);
    ASSERT_EQ(r.syntaxeOk, 1);
    EXPECT_EQ(r.erreur, c.erreur);
    EXPECT_EQ(r.calculOk, c.erreur == 0);
    EXPECT_NEAR(r.valeur, c.valeur, std::fabs(c.valeur) * 1e-10 + 1e-10);
    EXPECT_FALSE(std::signbit(r.valeur) && r.valeur == 0) << "negative zero";
}

Cas erreur(std::string f, std::int16_t e) {
    return {std::move(f), 0, e};
}

TEST(EvaluationCases, CheckedArithmeticAtItsBounds) {
    const Cas cas[] = {
        {"10^36/0.5", 2e36},
        erreur("10^36/0.01", 3),
        {"5/2", 2.5},
        erreur("9*10^36+2*10^36", 1),
        erreur("-(9*10^36)-2*10^36", 1),
        erreur("9*10^36-(0-2*10^36)", 1),
        erreur("10^20*10^20", 2),
        {"10^36*0.9", 9e35},
        {"sqrt(0)", 0},
        {"sqrt(2)", std::sqrt(2.0)},
        erreur("ln(-1)", 6),
        erreur("ln(0.1^38)", 6),
        {"ln(0.1^36)", std::log(1e-36)},
        {"ln(1)", 0},
        {"exp(85.19)", std::exp(85.19)},
        erreur("exp(85.2)", 7),
        {"exp(-85.19)", std::exp(-85.19)},
        {"exp(-85.2)", 0},
        {"exp(1)", std::exp(1.0)},
        erreur("arccos(1.0000001)", 9),
        {"arccos(0)", kPi / 2},
        {"arccos(0.5)", std::acos(0.5)},
        {"arccos(0.7)", std::acos(0.7)},
        {"arccos(-0.7)", std::acos(-0.7)},
        {"arcsin(0.7)", std::asin(0.7)},
        {"tan(0)", 0},
        {"tan(pi/4)", 1},
        {"cos(0)", 1},
        {"sin(pi/2)", 1},
        {"arctan(1)", std::atan(1.0)},
        {"abs(0*(-1))", 0},
        {"int(2.7)", 2},
        {"int(-0.5)", -1},
        {"max(-1,-5)", -1},
        {"0!", 1},
        {"(2+1)!", 6},
        {"pi!", 6},
        erreur("(-1.5)!", 102),
        {"(-0.5)!", 1},
        erreur("99999!", 2),
        erreur("9999999999!", 2),
        {"2^122", std::ldexp(1.0, 122)},
        erreur("2^123", 15),
        {"10^36", 1e36},
        erreur("10^38", 15),
        {"2^0", 1},
        {"1^1000000", 1},
        {"(-1)^1000000", 1},
        {"(-1)^9999999999", -1},
        {"(-2)^3", -8},
        {"0^2", 0},
        {"0.5^(-3)", 8},
        erreur("2^(-123)", 15),
        {"0^0.5", 0},
        erreur("0^(-0.5)", 15),
        erreur("(0-2)^0.5", 15),
        {"0.5^999999999", 0},
        erreur("2^9999999999", 15),
        {"root(2,4)", 2},
        {"root(3,8)", 2},
        {"root(1,5)", 5},
        {"root(2,0)", 0},
        {"root(3,0)", 0},
        {"root(2,9)", 3},
        erreur("root(0,4)", 101),
        erreur("root(-2,4)", 101),
    };
    // Huge exponents and factorials end at once with their error (a long
    // loop shows as the test's time-out).
    for (const Cas& c : cas)
        verifie(c);
}

TEST(EvaluationCases, NumbersVariablesAndRelations) {
    const Cas cas[] = {
        {"+5", 5},
        {"-(2)", -2},
        {"3.5", 3.5},
        {"007", 7},
        {"2pi", 2 * kPi},
        {"PI", kPi},
        {"~p", kPi},
        {"x", 0},
        {"a*b+7", 7},
        {"~a+1", 1},
        {"abc+1;s:abc", 1},
        {"a+b;s:a,b", 0},
        {"\xAB"
         "ab\xBB+1",
         1},
        {"4<3", 0},
        {"3>=3", 1},
        {"3<=2", 0},
        {"3=3", 1},
        {"0.00001*0.000001=0", 1},
        {"0.0001*0.00001=0", 0},
        {"0.00001*0.000001<>0", 0},
        {"0.0001*0.00001<>0", 1},
        {"0.00001*0.000001>0", 1},
        {"3>2>1", 1},
        {"1=1=1", 1},
        {"2<1<3", 0},
        {"1<>1<3", 1},
        {"1<2=2+0.00001*0.000001", 1},
        erreur("ln(0)<sqrt(-1)", 5),
        erreur("ln(0)+sqrt(-1)", 6),
        erreur("sqrt(-1)+ln(0)", 5),
        erreur("max(1/0,ln(0))", 3),
        erreur("ln(0)<sqrt(-1)<1/0", 3),
        {"1/0<2<1", 0},
        erreur("1/0<1<2", 3),
        erreur("1/0+ln(0)+sqrt(-1)", 3),
        {"2*(1<2)", 2},
        {"(1<2)+(2<1)", 1},
        {"\xB5(4<3)", 0},
        {"5*\xB5(pi>3)", 5},
        erreur("vec(AB)", 101),
        erreur("vec(AB)=vec(CD)", 101),
        erreur("prod(k=1,3,k)", 101),
        erreur("integrale(0,1,x,x)", 101),
        erreur("1+sigma(k=1,10,k)", 101),
    };
    for (const Cas& c : cas)
        verifie(c);
}

TEST(EvaluationCases, DerivativesWithRespectToPi) {
    const double pi = kPi;
    const Cas cas[] = {
        {"pi'", 1},
        {"x'", 0},
        {"x''", 0},
        {"xx';s:xx", 1},
        {"pi';s:xx", 0},
        {"(pi^3)'", 3 * pi * pi},
        {"(pi^2.5)'", 2.5 * std::pow(pi, 1.5)},
        {"(pi^0.5)'", 0.5 / std::sqrt(pi)},
        {"(pi^0.1)'", 0.1 * std::pow(pi, -0.9)},
        {"(pi^1)'", 1},
        {"(pi^0)'", 0},
        {"(pi^pi)'", std::pow(pi, pi) * (std::log(pi) + 1)},
        {"(pi*pi)'", 2 * pi},
        {"(pi+pi)'", 2},
        {"(pi-1)'", 1},
        {"(1/pi)'", -1 / (pi * pi)},
        {"(pi/2)'", 0.5},
        {"(cos(pi))'", -std::sin(pi)},
        {"(tan(pi))'", 1 + std::tan(pi) * std::tan(pi)},
        {"(exp(pi))'", std::exp(pi)},
        {"(ln(pi))'", 1 / pi},
        erreur("(ln(-pi))'", 3),
        {"(sqrt(pi))'", 0.5 / std::sqrt(pi)},
        {"(root(2,pi))'", 0.5 / std::sqrt(pi)},
        {"(root(3,pi))'", std::cbrt(pi) / (3 * pi)},
        {"(arctan(pi))'", 1 / (1 + pi * pi)},
        {"(arcsin(pi/4))'", 0.25 / std::sqrt(1 - pi * pi / 16)},
        {"(arccos(pi/4))'", -0.25 / std::sqrt(1 - pi * pi / 16)},
        {"(abs(pi))'", 1},
        {"(abs(-pi))'", 1},
        {"(int(pi))'", 0},
        {"(\xB5(pi>3))'", 0},
        {"(pi<4)'", 0},
        {"(-pi)'", -1},
        {"pi''", 0},
        {"(pi^2)''", 2},
        {"(max(pi,1))'", 1},
        {"(max(1,pi))'", 1},
        {"(min(pi,1))'", 0},
        {"(min(pi,pi))'", 1},
        {"(max(pi,pi))'", 1},
        erreur("(cnp(pi,2))'", 101),
        erreur("(norm(vec(AB)))'", 101),
        erreur("(sigma(k=1,2,k))'", 101),
    };
    for (const Cas& c : cas)
        verifie(c);
}

TEST(EvaluationCases, SyntaxErrorsWriteNothingElse) {
    for (const std::string f : {"2+", "2^-1", "1/2/3", "a+b;", "", "1234567890123456"}) {
        SCOPED_TRACE(f);
        const Resultat r = evalue(f);
        EXPECT_EQ(r.syntaxeOk, 0);
        EXPECT_EQ(r.calculOk, kNonEcrit);
        EXPECT_EQ(r.valeur, kSentinelle);
    }
    // Declared names that push "~p" out of the 32: pi is then nowhere.
    std::string noms;
    for (int i = 0; i < 32; ++i)
        noms +=
            std::string(noms.empty() ? "" : ",") + "q" + char('a' + i / 26) + char('a' + i % 26);
    verifie({"qaa+1;s:" + noms, 1});
    // With 31 names "~p" is still the last of the 32.
    verifie({"qaa+pi;s:" + noms.substr(0, 31 * 4 - 1), kPi});
    // Variables are never written: x is 0 after anything else.
    verifie({"x", 0});
}

} // namespace
} // namespace vantrel
