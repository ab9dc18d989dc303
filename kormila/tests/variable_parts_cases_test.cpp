// Values of data and the live parts "val(expression,decimals)" of texts, as a
// host reaches them through the exports, and the same parts rewritten as
// formula markup for the texts shown as formulas.
#include <gtest/gtest.h>

#include <string>

#include "accessors.h"
#include "datum_values.h"
#include "expression_compiler.h"
#include "figure_text_cases.h"
#include "kormila.h"

namespace kormila::test {
namespace {

class PartiesVariables : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        for (const char* l :
             {"A point de coordonnées (0,0) dans le repère Roxy",
              "B point de coordonnées (1,1) dans le repère Roxy", "k réel libre",
              "Objet libre k, paramètre: 0", "a réel libre", "Objet libre a, paramètre: 2",
              "b réel libre", "Objet libre b, paramètre: 5", "f fonction: t|->t+1",
              "u suite définie à partir de 0 par u(n)=2n"})
            Applique(l);
    }
    struct Valeur {
        double valeur;
        std::uint16_t erreur;
    };
    Valeur Calcule(const std::string& texte, std::uint8_t mode = 1) {
        const std::string t = std::string(1, char(texte.size())) + texte;
        Valeur v{99, 99};
        CALCULVALEURDONNEE(&*f, reinterpret_cast<const unsigned char*>(t.data()), mode, &v.valeur,
                           &v.erreur);
        return v;
    }
    // The text after the export, and echec (cleared before the call unless given).
    std::pair<std::string, bool> Remplace(const std::string& texte, bool echec = false) {
        unsigned char t[256] = {};
        t[0] = static_cast<unsigned char>(texte.size());
        std::copy(texte.begin(), texte.end(), t + 1);
        KormilaBool e = echec;
        REMPLACEPARTIESVARIABLES(&*f, t, &e);
        return {std::string(reinterpret_cast<char*>(t + 1), t[0]), e != 0};
    }
    std::string Formule(const std::string& texte, std::uint16_t& erreur) {
        Texte t = TexteDe(texte);
        ExpressionEnFormule(*f, t, erreur);
        return t.str();
    }
    std::string Formules(const std::string& texte) {
        Texte t = TexteDe(texte);
        RemplacePartiesVariablesFormule(*f, t);
        return t.str();
    }
};

// A datum of a type other than a real is refused before any value is read.
TEST_F(PartiesVariables, AVectorIsNoValue) {
    const Valeur v = Calcule("vec(i)");
    EXPECT_EQ(v.erreur, 555);
    EXPECT_EQ(v.valeur, 0);
}

// The value of a datum, or the reason it has none (the value then 0).
TEST_F(PartiesVariables, ValuesOfData) {
    Applique("C point de coordonnées (3,4) dans le repère Roxy");
    const struct {
        const char* texte;
        double valeur;
        std::uint16_t erreur;
    } cas[] = {
        {"2+3", 5, 0},
        {"  2 + 3 ", 5, 0},
        {"AC", 5, 0},
        {"a", 2, 0},
        // A vector is named vec(i) (the compiler says so) and has no value.
        {"i", 0, 568},
        {"1/0", 0, 550},
        {"1/k", 0, 550},
        {"zz+1", 0, 521},
        {"zz", 0, 521},
        // A formal parameter has no value to give.
        {"t;t+1", 0, 547},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const Valeur v = Calcule(c.texte);
        EXPECT_EQ(v.erreur, c.erreur);
        EXPECT_EQ(v.valeur, c.valeur);
    }
    Applique("Objet libre k, paramètre: -1");
    EXPECT_EQ(Calcule("sqrt(k)").erreur, 550);
    // An invalid object's value is no value either, where the mode looks at validity.
    Applique("D point de coordonnées (2,2) dans le repère Roxy");
    Applique("e cercle circonscrit au triangle ABD");
    Applique("r rayon de e (unité de longueur Uoxy)");
    const Valeur r = Calcule("r+1", 4);
    EXPECT_EQ(r.erreur, 421);
    EXPECT_EQ(r.valeur, 0);
    // A distance is measured in the default unit.
    Applique("U unité de longueur (vecteur unitaire 2vec(i))");
    Applique("Unité de longueur par défaut: U");
    EXPECT_EQ(Calcule("AC").valeur, 2.5);
}

// Which objects a mode may read, and what a datum's form gives.
TEST_F(PartiesVariables, ValuesByModeAndForm) {
    for (const char* l :
         {"c = 2", "Objets d'accès interdit: c", "k1 = 5",
          "D point de coordonnées (2,2) dans le repère Roxy",
          "e cercle circonscrit au triangle ABD", "r rayon de e (unité de longueur Uoxy)"})
        Applique(l);
    ASSERT_TRUE(Entree("r").NonValide);
    const double r = ValeurObjet1(*f, Objet("r"));
    std::string somme;
    for (int i = 0; i < 59; ++i)
        somme += "1+";
    // 120 characters once its blanks are gone.
    std::string espacee(20, ' ');
    for (std::size_t i = 0; i < somme.size(); i += 2)
        espacee += somme.substr(i, 2) + " ";
    espacee += "10 ";
    const struct {
        std::string texte;
        std::uint8_t mode;
        double valeur;
        std::uint16_t erreur;
    } cas[] = {
        {"c+1", 0, 3, 0},
        {"c+1", 2, 0, 584},
        {"r+1", 1, r + 1, 0},
        {"r+1", 2, 0, 421},
        // Blanks go before the names are read.
        {"k 1", 1, 5, 0},
        {"1<2", 1, 0, 555},
        {"sqrt(k-1)", 1, 0, 550},
        {"x;2", 1, 0, 547},
        {"x;x", 1, 0, 547},
        {espacee, 1, 69, 0},
        {somme + "100", 1, 0, 547},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const Valeur v = Calcule(c.texte, c.mode);
        EXPECT_EQ(v.erreur, c.erreur);
        EXPECT_EQ(v.valeur, c.valeur);
    }
    EXPECT_NEAR(Calcule("pi").valeur, 3.14159265358830, 1e-12);
    // A number object is its value, whatever the default unit.
    Applique("U unité de longueur (vecteur unitaire 2vec(i))");
    Applique("Unité de longueur par défaut: U");
    EXPECT_EQ(Calcule("a").valeur, 2);
}

TEST_F(PartiesVariables, LiveParts) {
    using R = std::pair<std::string, bool>;
    const struct {
        std::string texte;
        R resultat;
    } cas[] = {
        // A calculation found impossible when compiled is still " *".
        {"val(1/0,2) et val(2,0)", {" * et 2", true}},
        {"val(2/3,0)", {"1", false}},
        // Decimals are rounded half away from zero.
        {"val(1/3,2.5)", {"0.333", false}},
        {"val(2,zz) val(2,0)", {"val(2,zz) val(2,0)", true}},
        {"val(2,0) val(zz,2) val(3,0)", {"2 val(zz,2) val(3,0)", true}},
        // The last comma at depth 0 separates: "1,2" is no expression.
        {"val(1,2,3)", {"val(1,2,3)", true}},
        // The outer part is found first, and "val(2,0)" is no expression.
        {"val(val(2,0),1)", {"val(val(2,0),1)", true}},
        {"val(5,2) val(2.25,1) val(-0.001,2)", {"5 2.3 0", false}},
        {"L = val(AB,2) cm", {"L = 1.41 cm", false}},
        {"a=val(1/k,1) b=val(2,0)", {"a= * b=2", true}},
        {"val(a,11) val(2,0)", {"val(a,11) val(2,0)", true}},
        {"val(a,-1) val(2,0)", {"val(a,-1) val(2,0)", true}},
        {"val(2/3,10)", {"0.6666666667", false}},
        {"val(2,10.4)", {"val(2,10.4)", true}},
        // Malformed parts stop the processing without a failure.
        {"val(a) val(2,0)", {"val(a) val(2,0)", false}},
        {"val() val(2,0)", {"val() val(2,0)", false}},
        {"val(2,0", {"val(2,0", false}},
        {"val(,2)", {"val(,2)", false}},
        {"val(2,)", {"val(2,)", false}},
        {"val(min(a,b),2)", {"2", false}},
        {"VAL(2,0) Val(2,0)", {"VAL(2,0) Val(2,0)", false}},
        {"val(1500000000000,2)", {"1.5 x 10^(12)", false}},
        {"val((1+2)*2,0)", {"6", false}},
        // The scan starts inside the part: the first ")" at depth 0 ends it.
        {"(val(1,0))", {"(1)", false}},
        {"val(1,0) val(AB)", {"1 val(AB)", false}},
        // Decimals are computed first: their failure leaves no " *".
        {"val(1/0,-1)", {"val(1/0,-1)", true}},
        {"val(2.7,0)", {"3", false}},
        // The bounds hold for the value before it is rounded.
        {"val(1/3,-0.4)", {"val(1/3,-0.4)", true}},
        {"val(vec(i),2)", {"val(vec(i),2)", true}},
        {"val(0-1.256,2)", {"-1.26", false}},
        {"val(99999999999,0)", {"99999999999", false}},
        {"val(2,0) val(1/0,1) val(3,0)", {"2  * 3", true}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Remplace(c.texte), c.resultat);
    }
    // An expression or decimals text longer than 80 characters (blanks not
    // counting) is refused: cut, it would be another formula.
    std::string somme;
    for (int i = 0; i < 39; ++i)
        somme += "1+";
    std::string espacee;
    for (char c : somme + "2")
        espacee += std::string(1, c) + " ";
    std::string decimales;
    for (int i = 0; i < 39; ++i)
        decimales += "0+";
    const struct {
        std::string texte;
        R resultat;
    } longs[] = {
        {"val(" + somme + "100,0)", {"val(" + somme + "100,0)", true}},
        {"val(1/3," + decimales + "10/5)", {"val(1/3," + decimales + "10/5)", true}},
        {"val(" + espacee + ",0)", {"41", false}},
    };
    for (const auto& c : longs) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Remplace(c.texte), c.resultat);
    }
    // echec is only ever set.
    EXPECT_EQ(Remplace("val(2,0)", true), (R{"2", true}));
    // The text is kept within 255 characters.
    Applique("x réel libre");
    Applique("Objet libre x, paramètre: 1/3");
    const std::string entier = std::string(243, '-') + "val(x,10)";
    EXPECT_EQ(Remplace(entier), (R{std::string(243, '-') + "0.3333333333", false}));
    const std::string long_ = std::string(245, '-') + "val(x,10)";
    EXPECT_EQ(Remplace(long_),
              (R{(std::string(245, '-') + "0.3333333333").substr(0, 255), false}));
}

TEST_F(PartiesVariables, ExpressionsAsFormulaMarkup) {
    Applique("g fonction: t|->2t");
    const struct {
        std::string texte;
        std::string markup;
    } cas[] = {
        {"f(2)", "\\f(2);f:f\\"},
        {"2+3\xB2", "\\2+3^2\\"},
        {";vv(n)+1", "\\v_(n)+1;s:v,n\\"},
        {"u(3)^2", "\\(u_(3))^2;s:u\\"},
        {"x;x\xB2+a", "\\x^2+a;s:x,a\\"},
        {"x;2f(x)", "\\2f(x);s:x;f:f\\"},
        {"a+1", "\\a+1;s:a\\"},
        {"AB+1", "\\dist(A,B)+1\\"},
        {"2k", "\\2k;s:k\\"},
        {"2+3", "\\2+3\\"},
        // A sequence's parameters come before the objects.
        {";sn+k", "\\n+k;s:s,n,k\\"},
        // A constant keeps its text behind its parameter.
        {"x;1+2", "\\1+2;s:x\\"},
        {"vec(i)+vec(j)", "\\vec(i)+vec(j)\\"},
        {"a\xB2", "\\a^2;s:a\\"},
        {"[a+1]*2", "\\(a+1)*2;s:a\\"},
        {"2pi*a", "\\2pi*a;s:a\\"},
        {"a*a+a", "\\a*a+a;s:a\\"},
        {"u(3)+1", "\\u_(3)+1;s:u\\"},
        {"f(1)+g(2)", "\\f(1)+g(2);f:f,g\\"},
        // ";s:" opens the objects' list even after a function.
        {"f(a)+b", "\\f(a)+b;s:a,b;f:f\\"},
        {"norm(vec(A,B))", "\\norm(vec(A,B))\\"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        std::uint16_t erreur = 99;
        EXPECT_EQ(Formule(c.texte, erreur), c.markup);
        EXPECT_EQ(erreur, 0);
    }
    // After a sequence's declaration a ";" declares nothing more.
    std::uint16_t erreur = 0;
    EXPECT_EQ(Formule(";vk;v(k)", erreur), "k;v(k)");
    EXPECT_GT(erreur, 516);
    // The parameter's prefix goes, whatever the outcome.
    const struct {
        std::string texte;
        std::string reste;
        std::uint16_t erreur;
    } refus[] = {
        {"t;t+", "t+", 547},
        {"t;", "", 547},
        {";szz", "zz", 521},
        {"a +", "a +", 547},
    };
    for (const auto& c : refus) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Formule(c.texte, erreur), c.reste);
        EXPECT_EQ(erreur, c.erreur);
    }
    // A text longer than 120 characters (blanks not counting) is refused, not
    // rewritten as the formula of its first 120.
    std::string somme;
    for (int i = 0; i < 59; ++i)
        somme += "1+";
    EXPECT_EQ(Formule(somme + "100", erreur), somme + "100");
    EXPECT_EQ(erreur, 547);
    std::string espacee(20, ' ');
    for (std::size_t i = 0; i < somme.size(); i += 2)
        espacee += somme.substr(i, 2) + " ";
    espacee += "10 ";
    ASSERT_EQ(espacee.size(), 200u);
    EXPECT_EQ(Formule(espacee, erreur), "\\" + somme + "10\\");
    EXPECT_EQ(erreur, 0);
    f->CommandeEnCours = 45;
    EXPECT_EQ(Formule("2X-Y+1=0", erreur), "\\2X-Y+1=0;s:X,Y\\");
    EXPECT_EQ(erreur, 0);
    // Relations in X and Y for a half-plane; not for a window command number.
    f->CommandeEnCours = 118;
    EXPECT_EQ(Formule("Y>=X/2", erreur), "\\Y>=X/2;s:X,Y\\");
    f->CommandeEnCours = 45 + 256;
    EXPECT_EQ(Formule("2X-Y+1=0", erreur), "2X-Y+1=0");
    EXPECT_EQ(erreur, 521);
    f->CommandeEnCours = 45;
    EXPECT_EQ(Formule("x+Y=1", erreur), "x+Y=1");
    EXPECT_EQ(erreur, 615);
    f->CommandeEnCours = 0;
    // The type check is back on after the markup.
    Formule("vec(i)", erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(Calcule("vec(i)").erreur, 555);
}

TEST_F(PartiesVariables, LivePartsShownAsFormulas) {
    EXPECT_EQ(Formules("val(zz,2)"), "val(zz,2)");
    EXPECT_EQ(Formules("val(a) val(a,2)"), "val(a) val(a,2)");
    EXPECT_EQ(Formules("val() val(a,2)"), "val() val(a,2)");
    EXPECT_EQ(Formules("\\x+val(a,2)\\"), "\\x+\xABval(a,2)\xBB\\");
    EXPECT_EQ(Formules("L=val(a+1,2)"), "L=val(\\a+1\xFFs:a\\,\\2\\)");
    Texte t = TexteDe("L=val(a+1,2)");
    PrepareTexteAffichage(*f, t);
    EXPECT_EQ(t.str(), "L=val(\\a+1;s:a\\,\\2\\)");
    EXPECT_EQ(Formules("\\val(a,2)\\ val(a,1)"), "\\\xABval(a,2)\xBB\\ val(\\a\xFFs:a\\,\\1\\)");
    Applique("Objets d'accès interdit: b");
    Applique("D point de coordonnées (2,2) dans le repère Roxy");
    Applique("e cercle circonscrit au triangle ABD");
    Applique("r rayon de e (unité de longueur Uoxy)");
    ASSERT_TRUE(Entree("r").NonValide);
    const struct {
        std::string texte;
        std::string affiche;
    } cas[] = {
        // Only the markup's own ";" travel as 255.
        {"x;val(a,1)", "x;val(\\a\xFFs:a\\,\\1\\)"},
        {"\\a\\ \\k+val(a,1)\\", "\\a\\ \\k+\xABval(a,1)\xBB\\"},
        // A part that cannot be rewritten stays as written; the next ones are rewritten.
        {"val(zz,2) val(a,1)", "val(zz,2) val(\\a\xFFs:a\\,\\1\\)"},
        {"val(b,1)", "val(b,1)"},
        // A warning is no refusal.
        {"val(r,1)", "val(\\r\xFFs:r\\,\\1\\)"},
        {"val(,1) val(a,1)", "val(,1) val(a,1)"},
        {"val(a,) val(a,1)", "val(a,) val(a,1)"},
        {"val(a,1) val(a,1", "val(\\a\xFFs:a\\,\\1\\) val(a,1"},
        {"val(min(a,k),2)", "val(\\min(a,k)\xFFs:a,k\\,\\2\\)"},
        {"Val(a,1)", "Val(a,1)"},
        // A part whose rewriting or marks do not fit in 255 characters stays as written.
        {std::string(240, '-') + "val(a+k+a+k,2)", std::string(240, '-') + "val(a+k+a+k,2)"},
        {std::string(242, '-') + "\\val(a,2)\\ab", std::string(242, '-') + "\\val(a,2)\\ab"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Formules(c.texte), c.affiche);
    }
    t = TexteDe("p\xFFq");
    PrepareTexteAffichage(*f, t);
    EXPECT_EQ(t.str(), "p;q");
}

// The three services on the data a user writes, each row with what it gives:
// a datum's value or error, a text with its live parts replaced, and an
// expression as formula markup.
TEST_F(PartiesVariables, DataTextsAndMarkupAsWritten) {
    for (const char* l :
         {"C point de coordonnées (3,4) dans le repère Roxy", "d = 3", "x = 0",
          "v suite définie à partir de 0 par v(n)=v(n-1)/2 et le premier terme 1",
          "vec(w) = vec(A,C)", "c = 2", "Objets d'accès interdit: c", "a1b2 = 4",
          "D point de coordonnées (2,2) dans le repère Roxy",
          "e cercle circonscrit au triangle ABD", "r rayon de e (unité de longueur Uoxy)"})
        Applique(l);
    ASSERT_TRUE(Entree("r").NonValide);
    const struct {
        std::string texte;
        std::uint8_t mode;
        double valeur;
        std::uint16_t erreur;
    } valeurs[] = {
        {"a<b", 1, 0, 555},    {"\xB5(a<b)", 1, 1, 0}, {"A", 1, 0, 555},    {"f", 1, 0, 564},
        {"", 1, 0, 547},       {"   ", 1, 0, 547},     {"2AC+1", 1, 11, 0}, {"f(2)", 1, 3, 0},
        {"v(3)", 1, 0.125, 0}, {"r", 0, 0, 0},         {"c", 1, 2, 0},      {"c", 4, 0, 584},
    };
    for (const auto& c : valeurs) {
        SCOPED_TRACE(c.texte);
        const Valeur v = Calcule(c.texte, c.mode);
        EXPECT_EQ(v.erreur, c.erreur);
        EXPECT_EQ(v.valeur, c.valeur);
    }
    // A datum longer than 120 characters is refused, never read as its first 120.
    EXPECT_EQ(Calcule(std::string(127, '1') + "+1").erreur, 547);
    EXPECT_EQ(Calcule(std::string(127, '1') + "+1").valeur, 0);
    EXPECT_EQ(Calcule(std::string(120, '1')).erreur, 0);
    using R = std::pair<std::string, bool>;
    std::string vingthuit;
    for (int i = 0; i < 28; ++i)
        vingthuit += "val(1,0)";
    const struct {
        std::string texte;
        R resultat;
    } textes[] = {
        {"val(2.5,0) val(0-2.5,0)", {"3 -3", false}},
        {"val(100000000000,0)", {"1 x 10^(11)", false}},
        {"val(1/3,d)", {"0.333", false}},
        {"val(1/3,2.4)", {"0.33", false}},
        {"A=val(b,0) B=val(b,11) C=val(b,0)", {"A=5 B=val(b,11) C=val(b,0)", true}},
        {"val(1/x,11) val(b,0)", {"val(1/x,11) val(b,0)", true}},
        {"val(b,1/x) val(b,0)", {"val(b,1/x) val(b,0)", true}},
        {"val(b,(1+1))", {"5", false}},
        {"interval(b,2)", {"inter5", false}},
        {"val( AC , 2 )", {"5", false}},
        {"val( ,2) val(b,0)", {"val( ,2) val(b,0)", true}},
        // Live values read objects as a figure text does, forbidden or invalid.
        {"val(c,0) val(r+1,0)", {"2 1", false}},
        {"val(f(2),0) val(v(3),3)", {"3 0.125", false}},
        // Decimals longer than 80 characters are refused, not read from a cut.
        {"val(b," + std::string(85, '0') + "1)", {"val(b," + std::string(85, '0') + "1)", true}},
        {vingthuit, {std::string(28, '1'), false}},
    };
    for (const auto& c : textes) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(Remplace(c.texte), c.resultat);
    }
    const struct {
        std::string texte;
        std::string markup;
        std::uint16_t erreur;
    } formules[] = {
        {"a+b", "\\a+b;s:a,b\\", 0},
        {"x;a*f(x)+b*f(1)", "\\a*f(x)+b*f(1);s:x,a,b;f:f\\", 0},
        {"vec(w)&vec(A,B)", "\\vec(w)&vec(A,B)\\", 0},
        {"n;v(n)+1", "\\v_(n)+1;s:n,v\\", 0},
        {"n;v(n)!", "\\(v_(n))!;s:n,v\\", 0},
        {"a<b", "\\a<b;s:a,b\\", 0},
        {"x;rac(x)+sqrt(x)", "\\rac(x)+sqrt(x);s:x\\", 0},
        {"x;x>0 et x<1", "\\x>0 et x<1;s:x\\", 0},
        {"d+a", "\\d+a;s:d,a\\", 0},
        {"a1b2+2", "\\a1b2+2;s:a1b2\\", 0},
        {"c+1", "c+1", 584},
        {"r+1", "\\r+1;s:r\\", 421},
        // The first character and the one after it declare the parameter.
        {"ab;x+1", ";x+1", 547},
    };
    for (const auto& c : formules) {
        SCOPED_TRACE(c.texte);
        std::uint16_t erreur = 99;
        EXPECT_EQ(Formule(c.texte, erreur), c.markup);
        EXPECT_EQ(erreur, c.erreur);
    }
    f->CommandeEnCours = 45;
    std::uint16_t erreur = 0;
    EXPECT_EQ(Formule("y=X", erreur), "y=X");
    EXPECT_EQ(erreur, 552);
    f->CommandeEnCours = 0;
    const struct {
        std::string texte;
        std::string affiche;
    } affiches[] = {
        {"\\val(a)\\", "\\\xABval(a)\xBB\\"},
        {"val(a,zz)", "val(a,zz)"},
        {"val(a,1) val(b,2)", "val(\\a;s:a\\,\\1\\) val(\\b;s:b\\,\\2\\)"},
        {"Triangle ABC", "Triangle ABC"},
    };
    for (const auto& c : affiches) {
        SCOPED_TRACE(c.texte);
        Texte t = TexteDe(c.texte);
        PrepareTexteAffichage(*f, t);
        EXPECT_EQ(t.str(), c.affiche);
    }
}

} // namespace
} // namespace kormila::test
