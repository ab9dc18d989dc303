/*
 * Compiles the text of a formula into the byte program the evaluators run, or into a single
 * constant. CompileFormule takes up to three parameter letters before a ";", stores the text and
 * calls CompileExpression, which strips blanks, turns keywords into one-character tokens, renames
 * every object and parameter to a letter, and rewrites squares, point pairs and implicit products.
 * It then hands the text to Generateur. Generateur parses by splitting at the weakest rightmost
 * operator and appends one Operation per step into numbered slots. It then merges repeated
 * operations, folds constant ones and writes the bytes into the formula. Every step reports
 * through one error code, and any code above kErreurBloquante ends the compilation.
 */
#include "expression_compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "accessors.h"
#include "error_report.h"
#include "evaluator.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {

// When set, Construit refuses a formula whose top type differs from the type asked for in the
// formula; when clear, the type found simply replaces it.
bool VerifieTypeResultat = true;
// In this mode the two parameter slots count as variables, and Ajoute accepts only operations that
// keep the result linear in them.
bool ModeLineaire = false;
// The values 150 and 151 mark a sequence under definition; in ErreurSuiteEnCours, 151 selects
// error 567 and any other value 566.
std::uint8_t DefinitionEnCours = 0;
// The one-character name of that sequence, compared with the names met in the text.
char NomSuiteEnCours = 0;

namespace {

// Codes above this one stop the compilation (see Echec). Lower ones, such as kObjetNonValide, are
// kept as warnings while the work goes on, and a later code may replace them.
constexpr std::uint16_t kErreurBloquante = 516;
constexpr std::uint16_t kObjetNonValide = 421;
constexpr std::uint16_t kNomInconnu = 521;
constexpr std::uint16_t kTropDeVariables = 545;
constexpr std::uint16_t kSyntaxe = 547;
constexpr std::uint16_t kTropDeConstantes = 549;
constexpr std::uint16_t kCalculImpossible = 550;
constexpr std::uint16_t kPasParentheses = 564;
constexpr std::uint16_t kEcrireVec = 568;
constexpr std::uint16_t kTypesIncompatibles = 570;
constexpr std::uint16_t kDivisionPuisProduit = 571;
constexpr std::uint16_t kDivisionsEnChaine = 572;
constexpr std::uint16_t kPuissancesEnChaine = 573;
constexpr std::uint16_t kUtiliserMu = 574;
constexpr std::uint16_t kMuSurRelation = 575;
constexpr std::uint16_t kArgumentVecteur = 576;
constexpr std::uint16_t kVirguleManquante = 577;
constexpr std::uint16_t kVirguleNonValable = 578;
constexpr std::uint16_t kAccesInterdit = 584;
constexpr std::uint16_t kNonLineaire = 594;
constexpr std::uint16_t kParenthesage = 646;

// The number of constant slots, first and last included.
constexpr int kNombreConstantesMax = kDerniereCaseConstante - kPremiereCaseConstante + 1;

struct MotCle {
    std::string_view mot;
    char jeton;
};

// The keywords in the order they are replaced; a longer word that holds a
// shorter one comes first.
constexpr std::array<MotCle, 28> kMotsCles{{
    {"arccos", 11},
    {"arcsin", 12},
    {"arctan", 13},
    {"min", 15},
    {"max", 16},
    {"norm", 28},
    {"dist", 29},
    {"anp", 25},
    {"cnp", 26},
    {"abs", 18},
    {"cos", 19},
    {"sin", 20},
    {"tan", 21},
    {"exp", 22},
    {"int", 23},
    {"ln", 24},
    {"pi", kJetonPi},
    {"sqrt", 17},
    {"vec", kJetonVec},
    {"et", kJetonEt},
    {"ou", kJetonOu},
    {"non", kJetonNon},
    {"<=", kJetonInfEgal},
    {">=", kJetonSupEgal},
    {"<>", kJetonDifferent},
    {"rac", 14},
    {"[", '('},
    {"]", ')'},
}};

// Makes a character a byte, so that tokens compare as 0 to 255 whatever the signedness of char.
constexpr std::uint8_t U(char c) {
    return static_cast<std::uint8_t>(c);
}

// The keyword table gives the function names tokens in this range (11 to 29), below every
// printable character.
bool EstJetonFonction(char c) {
    return U(c) >= 1 && U(c) <= 31;
}
bool EstLettreAscii(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool EstChiffre(char c) {
    return c >= '0' && c <= '9';
}
bool EstComparaison(char c) {
    return c == '<' || c == '>' || c == '=' || c == kJetonDifferent || c == kJetonInfEgal ||
           c == kJetonSupEgal;
}
// +1 for "<" and "<=", -1 for ">" and ">=", 0 for the others.
int SensComparaison(char c) {
    if (c == '<' || c == kJetonInfEgal)
        return 1;
    if (c == '>' || c == kJetonSupEgal)
        return -1;
    return 0;
}
// The functions written with two arguments: min, max, anp, cnp, dist and the vec of two points.
bool DeuxArguments(char f) {
    return f == 15 || f == 16 || f == 25 || f == 26 || f == 29 || f == kJetonVecDeuxPoints;
}

// Maps a function token to its evaluator opcode; rac and sqrt (tokens 14 and 17) both give 11. A
// token with no function gives 0, which Application reports as a syntax error.
std::uint8_t OpcodeFonction(char f) {
    switch (U(f)) {
    case 11:
        return 15;
    case 12:
        return 16;
    case 13:
        return 17;
    case 14:
        return 11;
    case 17:
        return 11;
    case 18:
        return 21;
    case 19:
        return 12;
    case 20:
        return 13;
    case 21:
        return 14;
    case 22:
        return 18;
    case 23:
        return 20;
    case 24:
        return 19;
    case 28:
        return 51;
    case 15:
        return 43;
    case 16:
        return 44;
    case 25:
        return 45;
    case 26:
        return 46;
    case 29:
        return 74;
    case kJetonVecDeuxPoints:
        return 123;
    default:
        return 0;
    }
}

// Keeps the text as the error message's argument, cut to 80 characters.
void ArgumentDe(std::string_view texte) {
    ArgumentErreur1 = core::CountedString<80>::from(texte, core::Overflow::Cut);
}

// Index of the ")" that closes the "(" at position p; npos when none.
std::size_t ParentheseFermante(std::string_view t, std::size_t p) {
    // The depth rises at the "(" at p, and the first ")" that brings it back to zero is the match:
    // in "(a(b))" from 0 the result is 5.
    int profondeur = 0;
    for (std::size_t k = p; k < t.size(); ++k) {
        if (t[k] == '(')
            ++profondeur;
        else if (t[k] == ')' && --profondeur == 0)
            return k;
    }
    return std::string_view::npos;
}

// Keywords are sought in a lowercase copy, so "COS" and "cos" both match, but each is replaced in
// both strings at once. Every replacement shortens both by the same amount, which keeps their
// positions aligned. The search then resumes just past the token, so "arccos" becomes token 11
// before "cos" is tried and is never split.
void RemplaceMotsCles(std::string& texte) {
    std::string copie = texte;
    for (char& c : copie)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [mot, jeton] : kMotsCles) {
        std::size_t p = 0;
        while ((p = copie.find(mot, p)) != std::string::npos) {
            copie.replace(p, mot.size(), 1, jeton);
            texte.replace(p, mot.size(), 1, jeton);
            ++p;
        }
    }
}

// One binary operator, with its opcode when the operands are reals and when they are vectors.
struct OperationDeJeton {
    char jeton;
    std::uint8_t surReels;
    std::uint8_t surVecteurs;
};

// The opcode of each binary operator, on reals and on vectors.
constexpr std::array<OperationDeJeton, 14> kOperationsDeJetons{{
    {'+', 31, 121},
    {'-', 32, 122},
    {'*', 33, 111},
    {'/', 34, 112},
    {'=', 35, 72},
    {kJetonDifferent, 36, 73},
    {'>', 37, 37},
    {'<', 38, 38},
    {kJetonSupEgal, 39, 39},
    {kJetonInfEgal, 40, 40},
    {'^', 42, 42},
    {'&', 71, 71},
    {kJetonEt, 47, 47},
    {kJetonOu, 48, 48},
}};

// "*" is told by its result (real times vector), the others by their left operand.
std::uint8_t CodeOperationDeJeton(char jeton, std::uint8_t typeGauche, std::uint8_t typeResultat) {
    // For "*" the real-times-vector case shows only in the result type, since Binaire admits only
    // a real as the left operand of "*". An unlisted token gives 0.
    const bool surVecteurs = (jeton == '*' ? typeResultat : typeGauche) == kTypeVecteur;
    for (const auto& o : kOperationsDeJetons)
        if (o.jeton == jeton)
            return surVecteurs ? o.surVecteurs : o.surReels;
    return 0;
}

// One step of the program before it is written: opcode, the slot it writes, its result type and
// its nombre operand slots.
struct Operation {
    std::uint8_t code = 0;
    int resultat = 0;
    std::uint8_t type = 0;
    int nombre = 0;
    std::array<int, 2> operandes{};
};

// What a parsed subexpression yields. slot holds its value; jeton holds its top operator, which is
// "(" for a parenthesised one, so the chaining rules do not see through parentheses; droite holds
// the right operand slot, which a following comparison reuses.
struct Noeud {
    int slot = 0;
    std::uint8_t type = 0;
    char jeton = 0;
    int droite = 0; // right operand of a comparison
};

bool EstCaseConstante(int s) {
    return s >= kPremiereCaseConstante && s <= kDerniereCaseConstante;
}

// Turns a prepared text into a list of Operations and then into bytes, writing the constants,
// result type and code into the formula it was given; the error code is shared with the caller.
class Generateur {
public:
    Generateur(const Figure& figure, FormuleCompilee& formule, std::uint16_t& erreur)
        : figure_(figure), f_(formule), erreur_(erreur) {}

    void Construit(std::string_view texte);

private:
    // Once this holds, every parse step returns an empty Noeud at once.
    bool Echec() const { return erreur_ > kErreurBloquante; }
    // A blocking code is never overwritten, so the first blocking error is the one reported, while
    // a warning may give way to a later code.
    void Erreur(std::uint16_t e) {
        if (!Echec())
            erreur_ = e;
    }
    std::uint8_t TypeLettre(char c) const {
        return (c >= 'A' && c <= 'Z') ? f_.TypeLettre[c - 'A'] : 0;
    }
    // Slots beyond the 512 tracked ones are never variables, and neither is any slot outside
    // linear mode.
    bool Variable(int s) const {
        return ModeLineaire && s >= 0 && s < static_cast<int>(variables_.size()) && variables_[s];
    }

    Noeud Sous(std::string_view t);
    Noeud Binaire(std::string_view t, char op, std::size_t pos);
    Noeud Primaire(std::string_view t);
    Noeud Application(std::string_view t);
    Noeud Constante(Real6 valeur);
    int Ajoute(std::uint8_t code, std::uint8_t type, std::initializer_list<int> operandes);

    void Factorise();
    void PlieConstantes();
    void SupprimeConstantesInutiles();
    void RemplaceCase(int ancienne, int nouvelle);
    void AbaisseCases(int au_dessus, bool constantes);

    const Figure& figure_;
    FormuleCompilee& f_;
    std::uint16_t& erreur_;
    std::vector<Operation> operations_;
    std::vector<bool> variables_ = std::vector<bool>(512, false);
    // Each new result takes the next free slot from here on.
    int prochaineCase_ = kPremiereCaseIntermediaire;
};

// The result slot is reserved before the checks, and a vector result takes two: with
// prochaineCase_ at 40, a vector gets 40 and 41 and the next result 42, while a type of size 0
// still takes one. In linear mode, an operation touching a variable is allowed only as a sum, a
// difference, a negation, a product with at most one variable factor, or a division by a
// non-variable. Its result then becomes a variable. A refused operation is not recorded, and its
// blocking error stops the callers.
int Generateur::Ajoute(std::uint8_t code, std::uint8_t type, std::initializer_list<int> operandes) {
    Operation o;
    o.code = code;
    o.type = type;
    o.resultat = prochaineCase_;
    prochaineCase_ += std::max<int>(1, TailleType(type));
    for (int s : operandes)
        o.operandes[o.nombre++] = s;
    if (ModeLineaire) {
        bool variable = false;
        for (int k = 0; k < o.nombre; ++k)
            variable = variable || Variable(o.operandes[k]);
        if (variable) {
            const bool permis =
                code == 31 || code == 32 || code == 1 ||
                (code == 33 && !(Variable(o.operandes[0]) && Variable(o.operandes[1]))) ||
                (code == 34 && !Variable(o.operandes[1]));
            if (!permis) {
                Erreur(kNonLineaire);
                return o.resultat;
            }
            if (o.resultat < static_cast<int>(variables_.size()))
                variables_[o.resultat] = true;
        }
    }
    operations_.push_back(o);
    return o.resultat;
}

// Equal values share one slot: in "2*x+2" both 2s read the same constant. A new value is appended
// after DerniereConstante; once all slots are taken the error is blocking and the Noeud empty.
Noeud Generateur::Constante(Real6 valeur) {
    for (int s = kPremiereCaseConstante; s <= f_.DerniereConstante; ++s)
        if (f_.Constantes[s - kPremiereCaseConstante] == valeur)
            return {s, kTypeReel, 0, 0};
    if (f_.DerniereConstante >= kDerniereCaseConstante) {
        Erreur(kTropDeConstantes);
        return {};
    }
    ++f_.DerniereConstante;
    f_.Constantes[f_.DerniereConstante - kPremiereCaseConstante] = valeur;
    return {f_.DerniereConstante, kTypeReel, 0, 0};
}

// DecoupeExpression picks the split; with no operator the text is a primary. An operator in the
// last place has no right operand, and a comma is valid only inside a function's parentheses,
// where Application splits it itself.
Noeud Generateur::Sous(std::string_view t) {
    if (Echec())
        return {};
    char op = 0;
    std::size_t pos = 0;
    DecoupeExpression(f_, t, op, pos);
    if (op == 0)
        return Primaire(t);
    if (pos + 1 >= t.size()) {
        Erreur(kSyntaxe);
        return {};
    }
    if (op == ',') {
        Erreur(kVirguleNonValable);
        return {};
    }
    // Commas and et/ou are split first, then "non", then the comparisons, so "non a<b" negates the
    // whole relation.
    if (op == kJetonNon) {
        // "non" applies to everything after it; elsewhere it has no meaning.
        if (t.front() != kJetonNon) {
            Erreur(kSyntaxe);
            return {};
        }
        const Noeud n = Sous(t.substr(1));
        if (Echec())
            return {};
        // 1 - x on one slot: a relation or a real keeps its type; a vector has
        // no such complement.
        if (n.type != kTypeRelation && n.type != kTypeReel) {
            Erreur(kSyntaxe);
            return {};
        }
        // Opcode 6 computes 1 - x, which turns the relation values 1 and 0 into 0 and 1.
        return {Ajoute(6, n.type, {n.slot}), n.type, op, 0};
    }
    // A sign in first place means that no other + or - lies outside parentheses, nor any weaker
    // operator, so "-x*y" is -(x*y).
    if ((op == '+' || op == '-') && pos == 0) {
        const Noeud n = Sous(t.substr(1));
        if (Echec())
            return {};
        if (n.type != kTypeReel && n.type != kTypeVecteur) {
            Erreur(kSyntaxe);
            return {};
        }
        // A unary plus emits nothing and keeps the operand's slot.
        if (op == '+')
            return {n.slot, n.type, op, 0};
        // Opcode 101 negates both components of a vector, opcode 1 a real.
        return {Ajoute(n.type == kTypeVecteur ? 101 : 1, n.type, {n.slot}), n.type, op, 0};
    }
    return Binaire(t, op, pos);
}

// Both sides are parsed first, left then right, so their operations come before this one in the
// list.
Noeud Generateur::Binaire(std::string_view t, char op, std::size_t pos) {
    const Noeud g = Sous(t.substr(0, pos));
    if (Echec())
        return {};
    const Noeud d = Sous(t.substr(pos + 1));
    if (Echec())
        return {};
    const int sens = SensComparaison(op);
    // In "a<b<c" the split is at the second "<", and g is "a<b", whose droite is the slot of b.
    // The returned droite is d's slot again, so a third comparison chains on. Both comparisons
    // must point the same way, so "a<b>c" is refused, and the right side must be real.
    if (sens != 0 && SensComparaison(g.jeton) != 0) {
        // a < b < c is (a < b) et (b < c), b computed once.
        if (SensComparaison(g.jeton) != sens || d.type != kTypeReel) {
            Erreur(kTypesIncompatibles);
            return {};
        }
        // The same opcodes as the operator table: 38 for "<", 37 for ">", 40 for "<=" and 39 for
        // ">=".
        const std::uint8_t code = op == '<' ? 38 : op == '>' ? 37 : op == kJetonInfEgal ? 40 : 39;
        const int second = Ajoute(code, kTypeRelation, {g.droite, d.slot});
        return {Ajoute(47, kTypeRelation, {g.slot, second}), kTypeRelation, op, d.slot};
    }
    // type stays 0 for any pair of operand types the operator does not accept, and such a pair is
    // then refused.
    std::uint8_t type = 0;
    const bool reelOuVecteur = g.type == kTypeReel || g.type == kTypeVecteur;
    switch (U(op)) {
    case '&':
        if (g.type == kTypeVecteur && d.type == kTypeVecteur)
            type = kTypeReel;
        break;
    case '+':
    case '-':
    case '=':
    case U(kJetonDifferent):
        if (g.type == d.type && reelOuVecteur)
            type = (op == '+' || op == '-') ? g.type : kTypeRelation;
        break;
    case '*':
        if (g.type == kTypeReel && (d.type == kTypeReel || d.type == kTypeVecteur))
            type = d.type;
        break;
    case '/':
        if (reelOuVecteur && d.type == kTypeReel)
            type = g.type;
        break;
    case '<':
    case '>':
    case U(kJetonInfEgal):
    case U(kJetonSupEgal):
        if (g.type == kTypeReel && d.type == kTypeReel)
            type = kTypeRelation;
        break;
    case '^':
        if (reelOuVecteur && d.type == kTypeReel)
            type = kTypeReel;
        break;
    case U(kJetonEt):
    case U(kJetonOu):
        if (g.type == kTypeRelation && d.type == kTypeRelation)
            type = kTypeRelation;
        break;
    default:
        break;
    }
    if (type == 0) {
        Erreur(kTypesIncompatibles);
        return {};
    }
    // g.jeton is "/" only for a division without parentheses, so "a/b*c" and "a/b/c" must be
    // written with them; "(a/b)*c" passes because its jeton is "(".
    if (op == '*' && g.jeton == '/') {
        Erreur(kDivisionPuisProduit);
        return {};
    }
    if (op == '/' && g.jeton == '/') {
        Erreur(kDivisionsEnChaine);
        return {};
    }
    if (op == '^' && g.jeton == '^') {
        Erreur(kPuissancesEnChaine);
        return {};
    }
    const bool vecteur = g.type == kTypeVecteur;
    const std::uint8_t code = CodeOperationDeJeton(op, g.type, type);
    // Opcode 71 divides by the unit squared when it runs, so the formula is flagged as measuring
    // lengths; every opcode 51, 52, 71 or 74 emitted here sets this flag.
    if (op == '&')
        f_.MesureLongueur = true;
    // A constant integer exponent below 10 in size picks a cheaper opcode. The exponent 2 gives
    // the square 3 (or 52, a vector's squared length), 3 gives the cube 4, -1 the inverse 2, and
    // any other integer, say 5, the integer power 41. Every other exponent uses the general power
    // 42, and a vector admits only the exponent 2.
    if (op == '^') {
        const bool exposantConstant = EstCaseConstante(d.slot);
        const Real6 e = exposantConstant ? f_.Constantes[d.slot - kPremiereCaseConstante] : 0.0;
        const bool entier = exposantConstant && std::fabs(e) < 10 && std::fabs(e - Nint(e)) < 1e-10;
        if (vecteur && !(entier && Nint(e) == 2)) {
            Erreur(kSyntaxe);
            return {};
        }
        if (entier) {
            const int n = static_cast<int>(Nint(e));
            if (n == 2) {
                if (vecteur)
                    f_.MesureLongueur = true;
                return {Ajoute(vecteur ? 52 : 3, kTypeReel, {g.slot}), kTypeReel, op, 0};
            }
            if (n == 3)
                return {Ajoute(4, kTypeReel, {g.slot}), kTypeReel, op, 0};
            if (n == -1)
                return {Ajoute(2, kTypeReel, {g.slot}), kTypeReel, op, 0};
            return {Ajoute(41, kTypeReel, {g.slot, d.slot}), kTypeReel, op, 0};
        }
    }
    // droite keeps the right operand's slot for a comparison that may chain onto this one.
    return {Ajoute(code, type, {g.slot, d.slot}), type, op, d.slot};
}

// Handles the primary forms: a postfix "!" or square, a function or object call, a parenthesised
// expression, a single letter, pi or a decimal number.
Noeud Generateur::Primaire(std::string_view t) {
    if (t.empty()) {
        Erreur(kSyntaxe);
        return {};
    }
    const char premier = t.front();
    const char dernier = t.back();
    // The postfix applies to all that comes before it, since no operator lies outside parentheses
    // here.
    if (dernier == '!' || dernier == kCarre) {
        const Noeud n = Sous(t.substr(0, t.size() - 1));
        if (Echec())
            return {};
        if (dernier == '!') {
            if (n.type != kTypeReel) {
                Erreur(kSyntaxe);
                return {};
            }
            return {Ajoute(5, kTypeReel, {n.slot}), kTypeReel, dernier, 0};
        }
        if (n.type != kTypeReel && n.type != kTypeVecteur) {
            Erreur(kSyntaxe);
            return {};
        }
        if (n.type == kTypeVecteur)
            f_.MesureLongueur = true;
        // Opcode 52 measures a squared length in the unit, hence the flag for a vector.
        return {Ajoute(n.type == kTypeVecteur ? 52 : 3, kTypeReel, {n.slot}), kTypeReel, dernier,
                0};
    }
    const std::uint8_t typeLettre = TypeLettre(premier);
    if (EstJetonFonction(premier) || premier == kMu || typeLettre == kTypeFonction ||
        typeLettre == kTypeSuite) {
        // The shortest call has four characters, such as "f(x)"; the argument itself is checked in
        // Application.
        if (t.size() < 4 || t[1] != '(' || dernier != ')') {
            Erreur(kPasParentheses);
            return {};
        }
        return Application(t);
    }
    if (premier == '(') {
        if (dernier != ')') {
            Erreur(kSyntaxe);
            return {};
        }
        // Setting jeton to "(" keeps the chaining rules of Binaire from seeing inside, and
        // clearing droite means no comparison chains through the parentheses.
        Noeud n = Sous(t.substr(1, t.size() - 2));
        n.jeton = '(';
        n.droite = 0;
        return n;
    }
    if (EstLettreAscii(premier)) {
        if (t.size() != 1 || typeLettre == 0) {
            Erreur(kSyntaxe);
            return {};
        }
        // A letter emits nothing: the Noeud names the slot that LettreVariables gave it.
        return {f_.CaseLettre[premier - 'A'], typeLettre, 0, 0};
    }
    if (premier == kJetonPi) {
        if (t.size() != 1) {
            Erreur(kSyntaxe);
            return {};
        }
        return Constante(kPi);
    }
    // A number is digits with at most one point, neither first nor last: "3.5" passes, while ".5",
    // "3." and "1.2.3" do not.
    const std::size_t point = t.find('.');
    const bool chiffres =
        std::all_of(t.begin(), t.end(), [](char c) { return EstChiffre(c) || c == '.'; });
    if (!chiffres || std::count(t.begin(), t.end(), '.') > 1 || point == 0 ||
        point == t.size() - 1) {
        Erreur(kSyntaxe);
        return {};
    }
    Real6 valeur = 0;
    std::from_chars(t.data(), t.data() + t.size(), valeur);
    return Constante(valeur);
}

// dedans is the text between the call's parentheses, such as "a,b" in "min(a,b)".
Noeud Generateur::Application(std::string_view t) {
    const char f = t.front();
    const std::string_view dedans = t.substr(2, t.size() - 3);
    if (DeuxArguments(f)) {
        char op = 0;
        std::size_t pos = 0;
        // The comma is the weakest level, so it is the split whenever one lies outside inner
        // parentheses. The rightmost one wins, so "min(a,b,c)" splits into "a,b" and "c", and Sous
        // then refuses the comma left in "a,b".
        DecoupeExpression(f_, dedans, op, pos);
        if (op != ',') {
            Erreur(kVirguleManquante);
            return {};
        }
        const Noeud a = Sous(dedans.substr(0, pos));
        if (Echec())
            return {};
        const Noeud b = Sous(dedans.substr(pos + 1));
        if (Echec())
            return {};
        // dist and the two-point vec need two points; the other pairs need two reals.
        const bool points = f == 29 || f == kJetonVecDeuxPoints;
        const std::uint8_t attendu = points ? kTypePoint : kTypeReel;
        if (a.type != attendu || b.type != attendu) {
            Erreur(kSyntaxe);
            return {};
        }
        if (f == 29)
            f_.MesureLongueur = true;
        const std::uint8_t type = f == kJetonVecDeuxPoints ? kTypeVecteur : kTypeReel;
        return {Ajoute(OpcodeFonction(f), type, {a.slot, b.slot}), type, f, 0};
    }
    // vec takes only a single vector letter and reads its slot; the two-point form was given
    // another token by VerifieExpression.
    if (f == kJetonVec) {
        if (dedans.size() == 1 && TypeLettre(dedans[0]) == kTypeVecteur)
            return {f_.CaseLettre[dedans[0] - 'A'], kTypeVecteur, f, 0};
        Erreur(kArgumentVecteur);
        return {};
    }
    const Noeud a = Sous(dedans);
    if (Echec())
        return {};
    // mu reads a relation's value as a real, in the same slot and with no operation.
    if (f == kMu) {
        if (a.type != kTypeRelation) {
            Erreur(kMuSurRelation);
            return {};
        }
        return {a.slot, kTypeReel, f, 0};
    }
    if (a.type == kTypeRelation) {
        Erreur(kUtiliserMu);
        return {};
    }
    if (f == 28) {
        if (a.type != kTypeVecteur) {
            Erreur(kSyntaxe);
            return {};
        }
        f_.MesureLongueur = true;
        return {Ajoute(51, kTypeReel, {a.slot}), kTypeReel, f, 0};
    }
    if (a.type != kTypeReel) {
        Erreur(kSyntaxe);
        return {};
    }
    if (EstJetonFonction(f)) {
        if (OpcodeFonction(f) == 0) {
            Erreur(kSyntaxe);
            return {};
        }
        return {Ajoute(OpcodeFonction(f), kTypeReel, {a.slot}), kTypeReel, f, 0};
    }
    // A call of the k-th cited object.
    const int k = f - 'A' - f_.NombreParametres + 1;
    // Letters after the parameters name the cited objects in order, so k counts from 1: with one
    // parameter, letter "C" gives k = 2 and opcode 202.
    return {Ajoute(static_cast<std::uint8_t>(200 + k), kTypeReel, {a.slot}), kTypeReel, f, 0};
}

// Only operands are redirected; result slots stay as they are.
void Generateur::RemplaceCase(int ancienne, int nouvelle) {
    for (auto& o : operations_)
        for (int k = 0; k < o.nombre; ++k)
            if (o.operandes[k] == ancienne)
                o.operandes[k] = nouvelle;
}

// Lowers by one every slot above the given one: intermediate results, or
// constants when constantes is set.
void Generateur::AbaisseCases(int au_dessus, bool constantes) {
    auto abaisse = [&](int& s) {
        // Constant slots stop at kDerniereCaseConstante. In the other case every slot number above
        // the removed one is lowered, and result slots with them.
        const bool dansZone =
            constantes ? (s > au_dessus && s <= kDerniereCaseConstante) : s > au_dessus;
        if (dansZone)
            --s;
    };
    for (auto& o : operations_) {
        if (!constantes)
            abaisse(o.resultat);
        for (int k = 0; k < o.nombre; ++k)
            abaisse(o.operandes[k]);
    }
}

// Each later operation identical in code, type and operands to an earlier one is erased, and its
// readers are sent to the earlier slot. j is not advanced after an erase, since the next operation
// has moved into place. For "(a+b)*(a+b)": s = a+b, s+1 = a+b and s+2 = s*(s+1). The second sum
// goes, and the product becomes s*s and moves to s+1.
void Generateur::Factorise() {
    for (std::size_t i = 0; i < operations_.size(); ++i) {
        for (std::size_t j = i + 1; j < operations_.size();) {
            const Operation& a = operations_[i];
            const Operation& b = operations_[j];
            const bool identiques = a.code == b.code && a.type == b.type && a.nombre == b.nombre &&
                                    std::equal(a.operandes.begin(), a.operandes.begin() + a.nombre,
                                               b.operandes.begin());
            if (!identiques) {
                ++j;
                continue;
            }
            const int retiree = b.resultat;
            const int gardee = a.resultat;
            operations_.erase(operations_.begin() + static_cast<std::ptrdiff_t>(j));
            RemplaceCase(retiree, gardee);
            AbaisseCases(retiree, false);
        }
    }
}

// With no operations left, only the first constant is kept, as the formula's value. Otherwise each
// constant that no operand reads is removed: the later values shift down and the slots above it
// are lowered. s stays put after a removal, since the next constant now sits there.
void Generateur::SupprimeConstantesInutiles() {
    if (operations_.empty()) {
        if (f_.DerniereConstante >= kPremiereCaseConstante)
            f_.DerniereConstante = kPremiereCaseConstante;
        return;
    }
    for (int s = kPremiereCaseConstante; s <= f_.DerniereConstante;) {
        const bool utilisee =
            std::any_of(operations_.begin(), operations_.end(), [&](const Operation& o) {
                return std::find(o.operandes.begin(), o.operandes.begin() + o.nombre, s) !=
                       o.operandes.begin() + o.nombre;
            });
        if (utilisee) {
            ++s;
            continue;
        }
        auto& c = f_.Constantes;
        std::copy(c.begin() + (s - kPremiereCaseConstante) + 1,
                  c.begin() + (f_.DerniereConstante - kPremiereCaseConstante) + 1,
                  c.begin() + (s - kPremiereCaseConstante));
        --f_.DerniereConstante;
        AbaisseCases(s, true);
    }
}

// A scalar operation (opcodes 1 to 50) reading only constants is computed now, and its result
// becomes a constant: "2*3+x" keeps only x+6. Operations come after the ones they read, so a fold
// can only make later ones constant, and those are reached as i moves on. i is not advanced after
// a fold, since the next operation has moved into place. A failed calculation is a blocking error.
void Generateur::PlieConstantes() {
    for (std::size_t i = 0; i < operations_.size() && !Echec();) {
        const Operation o = operations_[i];
        const bool constants =
            o.code < 151 && o.nombre > 0 &&
            std::all_of(o.operandes.begin(), o.operandes.begin() + o.nombre, EstCaseConstante);
        const bool scalaire = o.code >= 1 && o.code <= 50;
        if (!constants || !scalaire) {
            ++i;
            continue;
        }
        const Real6 a = f_.Constantes[o.operandes[0] - kPremiereCaseConstante];
        Real6 valeur = 0;
        bool erreur = false;
        if (o.code <= 30) {
            FonctionUnaire(o.code, a, valeur, erreur);
        } else {
            const Real6 b = f_.Constantes[o.operandes[1] - kPremiereCaseConstante];
            OperationBinaire(o.code, a, b, valeur, erreur);
        }
        if (erreur) {
            Erreur(kCalculImpossible);
            return;
        }
        operations_.erase(operations_.begin() + static_cast<std::ptrdiff_t>(i));
        // The folded operation was the last one: its value becomes the single constant, and the
        // formula a constant.
        if (operations_.empty()) {
            f_.Constantes[0] = valeur;
            f_.DerniereConstante = kPremiereCaseConstante;
            return;
        }
        if (f_.DerniereConstante >= kDerniereCaseConstante) {
            Erreur(kTropDeConstantes);
            return;
        }
        // The new value goes after the others even when it equals one of them.
        // SupprimeConstantesInutiles then drops the operand constants that nothing reads any more.
        const int nouvelle = ++f_.DerniereConstante;
        f_.Constantes[nouvelle - kPremiereCaseConstante] = valeur;
        RemplaceCase(o.resultat, nouvelle);
        AbaisseCases(o.resultat, false);
        SupprimeConstantesInutiles();
    }
}

void Generateur::Construit(std::string_view texte) {
    f_.MesureLongueur = false;
    f_.DerniereConstante = kPremiereCaseConstante - 1;
    // In linear mode, the two slots from kPremiereCaseParametre are the variables.
    if (ModeLineaire)
        variables_[kPremiereCaseParametre] = variables_[kPremiereCaseParametre + 1] = true;
    const Noeud racine = Sous(texte);
    if (Echec())
        return;
    // The errors 555, 554 and 606 are all blocking; a requested type outside these three gives no
    // error and is replaced by the type found.
    if (VerifieTypeResultat && racine.type != f_.TypeResultat) {
        switch (f_.TypeResultat) {
        case kTypeReel:
            Erreur(555);
            break;
        case kTypeVecteur:
            Erreur(554);
            break;
        case kTypeRelation:
            Erreur(606);
            break;
        default:
            break;
        }
        if (Echec())
            return;
    }
    f_.TypeResultat = racine.type;
    f_.OperateurPrincipal = U(racine.jeton);
    // Repeats are merged before folding, so the fold sees each constant operation once.
    Factorise();
    PlieConstantes();
    if (Echec())
        return;
    // A constant formula writes no code, and its value is Constantes[0].
    f_.EstConstante = operations_.empty() && f_.DerniereConstante == kPremiereCaseConstante;
    if (f_.EstConstante)
        return;

    auto& code = f_.Code;
    int n = 0;
    // Bytes go from index 1 upward, so n ends as their count. Past kLongueurMaxProgramme nothing
    // more is written, and the error is blocking.
    auto ecrit = [&](int octet) {
        if (n < kLongueurMaxProgramme)
            code[static_cast<std::size_t>(++n)] = static_cast<std::uint8_t>(octet);
        else
            Erreur(kSyntaxe);
    };
    // The header gives the result type, the number of cited objects and the number of parameters.
    ecrit(f_.TypeResultat);
    ecrit(f_.NombreObjetsCites);
    ecrit(f_.NombreParametres);
    if (operations_.empty()) {
        // The expression is one object, or one parameter.
        if (racine.slot >= kPremiereCaseObjet)
            ecrit(f_.NombreObjetsCites == 1 ? f_.ObjetsCites[0] : 0);
        else
            ecrit(racine.slot - 3);
        f_.LongueurCode = static_cast<std::uint8_t>(n);
        return;
    }
    // Then come the cited objects and the parameter types, then each operation as its opcode, its
    // result slot, an extra byte 1 for a call (opcode above 200) and its operands.
    for (int k = 0; k < f_.NombreObjetsCites; ++k)
        ecrit(f_.ObjetsCites[k]);
    for (int k = 0; k < f_.NombreParametres; ++k)
        ecrit(f_.TypesParametres[k]);
    for (std::size_t i = 0; i < operations_.size(); ++i) {
        const Operation& o = operations_[i];
        // The last operation in the list writes to kCaseResultat instead of its own slot.
        const bool derniere = i + 1 == operations_.size();
        // Every slot a program names must lie within the evaluators' slot arrays.
        if (o.resultat + std::max<int>(1, TailleType(o.type)) - 1 > kDerniereCase) {
            Erreur(kSyntaxe);
            return;
        }
        ecrit(o.code);
        ecrit(derniere ? kCaseResultat : o.resultat);
        if (o.code > 200)
            ecrit(1);
        for (int k = 0; k < o.nombre; ++k)
            ecrit(o.operandes[k]);
    }
    // LongueurCode is left unchanged when the code overflowed.
    if (!Echec())
        f_.LongueurCode = static_cast<std::uint8_t>(n);
}

// Finds what the text names at position p: its object (or 0), the parameter
// index (or -1) and the length of the name.
void ChercheNomObjet(const Figure& figure, const FormuleCompilee& f, std::string_view t,
                     std::size_t p, int& objet, int& parametre, std::size_t& longueur) {
    static constexpr std::array<std::uint8_t, 5> kGenres{kTypeReel, kTypeVecteur, kTypeFonction,
                                                         kTypePoint, kTypeSuite};
    objet = 0;
    parametre = -1;
    auto cherche = [&](std::size_t l) {
        if (p + l > t.size())
            return false;
        for (auto g : kGenres) {
            const int i = ObjetDeGenreEtNom(figure, g, t.substr(p, l));
            if (i != 0) {
                objet = i;
                longueur = l;
                return true;
            }
        }
        return false;
    };
    for (std::size_t l : {4u, 3u, 2u})
        if (cherche(l))
            return;
    for (int k = 0; k < f.NombreParametres; ++k)
        if (t[p] == f.LettresParametres[k]) {
            parametre = k;
            longueur = 1;
            return;
        }
    cherche(1);
}

// A name starts with a letter or with one of the two previous-term tokens.
bool DebutDeNom(char c) {
    return EstLettreAscii(c) || c == kTermePrecedent || c == kTermeAvantPrecedent;
}

std::uint16_t ErreurSuiteEnCours() {
    return DefinitionEnCours == 151 ? 567 : 566;
}

// Gives every name of the text its letter; the objects are cited in order.
void LettreVariables(const Figure& figure, FormuleCompilee& f, std::string& t,
                     std::uint16_t& erreur) {
    int caseParametre = kPremiereCaseParametre;
    for (int k = 0; k < f.NombreParametres; ++k) {
        f.CaseLettre[k] = static_cast<std::uint8_t>(caseParametre);
        f.TypeLettre[k] = f.TypesParametres[k];
        caseParametre += TailleType(f.TypesParametres[k]);
    }
    f.NombreObjetsCites = 0;
    f.DerniereCaseObjet = kPremiereCaseObjet - 1;
    // Only the codes 150 and 151 of DefinitionEnCours mark a sequence being defined.
    const bool suiteEnCours = DefinitionEnCours == 150 || DefinitionEnCours == 151;
    const std::string nomSuite(1, NomSuiteEnCours);
    for (std::size_t p = 0; p < t.size(); ++p) {
        if (!DebutDeNom(t[p]))
            continue;
        int objet = 0, parametre = -1;
        std::size_t longueur = 0;
        ChercheNomObjet(figure, f, t, p, objet, parametre, longueur);
        if (parametre >= 0) {
            t[p] = static_cast<char>('A' + parametre);
            continue;
        }
        // For an unknown name, the word with its digits, quotes and apostrophes becomes the error
        // argument. Writing x or y while the parameter is named X or Y gets its own message (615
        // or 552), and so does the name of the sequence being defined.
        if (objet == 0) {
            std::size_t fin = p + 1;
            while (fin < t.size() && (EstLettreAscii(t[fin]) || EstChiffre(t[fin]) ||
                                      t[fin] == '\'' || t[fin] == '"'))
                ++fin;
            const std::string_view mot = std::string_view(t).substr(p, fin - p);
            ArgumentDe(mot);
            if (mot == "x" && f.NombreParametres >= 1 && f.LettresParametres[0] == 'X')
                erreur = 615;
            else if (mot == "y" && f.NombreParametres >= 2 && f.LettresParametres[1] == 'Y')
                erreur = 552;
            else if (suiteEnCours && mot == nomSuite)
                erreur = ErreurSuiteEnCours();
            else
                erreur = kNomInconnu;
            return;
        }
        const ObjetFigure& o = figure.ObjetsFigure[objet];
        const auto nom = NomObjet(figure, objet);
        // Objects of forbidden access are refused only at ModeAnalyse 2 and above.
        if (AccesInterdit(o) && f.ModeAnalyse >= 2) {
            ArgumentErreur1 = nom;
            erreur = kAccesInterdit;
            return;
        }
        const bool nomDeLaSuite = suiteEnCours && nom.view() == nomSuite;
        if (nomDeLaSuite && o.GenreObjet == kTypeSuite) {
            ArgumentErreur1 = nom;
            erreur = ErreurSuiteEnCours();
            return;
        }
        if (nomDeLaSuite) {
            // A term of the sequence being defined other than u(n-1) and u(n-2).
            const std::size_t ouvrante = p + longueur;
            if (ouvrante >= t.size() || t[ouvrante] != '(') {
                erreur = kPasParentheses;
                return;
            }
            const std::size_t fermante = ParentheseFermante(t, ouvrante);
            if (fermante == std::string::npos) {
                erreur = kSyntaxe;
                return;
            }
            // The text of the term, with each previous-term token spelled out as name(n-1) or
            // name(n-2), becomes the error argument; k then skips the inserted text.
            std::string appel = t.substr(p, fermante + 1 - p);
            for (std::size_t k = 0; k < appel.size(); ++k)
                if (appel[k] == kTermePrecedent || appel[k] == kTermeAvantPrecedent) {
                    const std::string terme =
                        nomSuite + (appel[k] == kTermePrecedent ? "(n-1)" : "(n-2)");
                    appel.replace(k, 1, terme);
                    k += terme.size() - 1;
                }
            ArgumentDe(appel);
            erreur = ErreurSuiteEnCours();
            return;
        }
        // This is a warning below kErreurBloquante: the work goes on, and a later code may replace
        // it.
        if (o.NonValide && f.ModeAnalyse >= 2)
            erreur = kObjetNonValide;
        int indice = 0;
        while (indice < f.NombreObjetsCites && f.ObjetsCites[indice] != objet)
            ++indice;
        // At most 26 letters are allowed in all, parameters included, and the object slots may not
        // pass kDerniereCaseObjetMax. With one parameter, the first object cited becomes letter B,
        // and its slots start at kPremiereCaseObjet.
        if (indice == f.NombreObjetsCites) {
            const int taille = TailleType(o.GenreObjet);
            if (f.NombreObjetsCites + f.NombreParametres + 1 > 26 ||
                f.DerniereCaseObjet + taille > kDerniereCaseObjetMax) {
                erreur = kTropDeVariables;
                return;
            }
            const int lettre = f.NombreParametres + indice;
            f.ObjetsCites[indice] = static_cast<std::uint8_t>(objet);
            f.CaseLettre[lettre] = static_cast<std::uint8_t>(f.DerniereCaseObjet + 1);
            f.TypeLettre[lettre] = o.GenreObjet;
            f.DerniereCaseObjet = static_cast<std::uint8_t>(f.DerniereCaseObjet + taille);
            ++f.NombreObjetsCites;
        }
        t.replace(p, longueur, 1, static_cast<char>('A' + f.NombreParametres + indice));
    }
}

} // namespace

// Gives the number of slots a value of each type takes. Functions, sequences and any other type
// take none, so the next cited object's slots start at the same place.
std::uint8_t TailleType(std::uint8_t type) {
    switch (type) {
    case kTypePoint:
    case kTypeVecteur:
        return 2;
    case kTypeReel:
    case kTypeRelation:
        return 1;
    default:
        return 0;
    }
}

// A fourth parameter and any beyond it are ignored.
void DeclareParametre(FormuleCompilee& formule, char lettre, std::uint8_t type) {
    if (formule.NombreParametres >= 3)
        return;
    formule.LettresParametres[formule.NombreParametres] = lettre;
    formule.TypesParametres[formule.NombreParametres] = type;
    ++formule.NombreParametres;
}

void CodeMotsCles(std::string& texte) {
    RemplaceMotsCles(texte);
}

// Reverses CodeMotsCles for display: the logical tokens come back with spaces around them, the
// two-point vec token as "vec", and other tokens from the table. "[" and "]" are left out of the
// search, so "(" and ")" stay as they are. Any character that is no token is kept.
void DecodeMotsCles(std::string& texte) {
    std::string resultat;
    resultat.reserve(texte.size() * 2);
    for (char c : texte) {
        if (c == kJetonEt) {
            resultat += " et ";
        } else if (c == kJetonOu) {
            resultat += " ou ";
        } else if (c == kJetonNon) {
            resultat += " non ";
        } else if (c == kJetonVecDeuxPoints) {
            resultat += "vec";
        } else {
            const auto* mot = std::find_if(kMotsCles.begin(), kMotsCles.end() - 2,
                                           [c](const MotCle& m) { return m.jeton == c; });
            if (mot != kMotsCles.end() - 2)
                resultat += mot->mot;
            else
                resultat += c;
        }
    }
    texte = std::move(resultat);
}

// p steps over the inserted "^2", so it is not searched again: "x²" becomes "x^2".
void CarreEnPuissance(std::string& texte) {
    for (std::size_t p = 0; (p = texte.find(kCarre, p)) != std::string::npos; p += 2)
        texte.replace(p, 1, "^2");
}

// A "!" or "^" after the parentheses of a term written as a letter, "_" and "(...)" is made to
// apply to the whole term: "u_(n)!" becomes "(u_(n))!". p steps over the two inserted characters,
// and q reaching npos means no matching "(".
void ParentheseTermesSuite(std::string& texte) {
    for (std::size_t p = 0; p + 1 < texte.size(); ++p) {
        if (texte[p] != ')' || (texte[p + 1] != '!' && texte[p + 1] != '^'))
            continue;
        int profondeur = 0;
        std::size_t q = p + 1;
        while (q-- > 0) {
            if (texte[q] == ')')
                ++profondeur;
            else if (texte[q] == '(' && --profondeur == 0)
                break;
        }
        if (q == std::string::npos || q < 2 || texte[q - 1] != '_')
            continue;
        texte.insert(p + 1, 1, ')');
        texte.insert(q - 2, 1, '(');
        p += 2;
    }
}

// Two point letters side by side mean their distance: "AB" becomes the dist token 29 followed by
// "(A,B)". The scan resumes inside the new text, where the letters are separated by a comma.
void DeuxPointsEnDistance(const FormuleCompilee& f, std::string& t) {
    auto point = [&](char c) {
        return c >= 'A' && c <= 'Z' && f.TypeLettre[c - 'A'] == kTypePoint;
    };
    for (std::size_t p = 0; p + 1 < t.size(); ++p) {
        if (!point(t[p]) || !point(t[p + 1]))
            continue;
        const std::string distance{char(29), '(', t[p], ',', t[p + 1], ')'};
        t.replace(p, 2, distance);
    }
}

void DecoupeExpression(const FormuleCompilee&, std::string_view t, char& operateur,
                       std::size_t& position) {
    // Levels from the lowest; the rightmost member outside parentheses wins.
    auto niveau = [](char c) -> int {
        if (c == ',')
            return 1;
        if (c == kJetonEt || c == kJetonOu)
            return 2;
        if (c == kJetonNon)
            return 3;
        if (EstComparaison(c))
            return 4;
        if (c == '+' || c == '-')
            return 5;
        if (c == '*' || c == '/')
            return 6;
        if (c == '&')
            return 7;
        if (c == '^')
            return 8;
        return 0;
    };
    // dernier[n] keeps the last position of a level-n operator at depth 0. Choosing the weakest
    // level makes "a+b*c" split at "+", and choosing the rightmost makes "a-b-c" read as (a-b)-c.
    // Operator 0 means none lies outside parentheses.
    std::array<std::size_t, 9> dernier;
    dernier.fill(std::string_view::npos);
    int profondeur = 0;
    for (std::size_t p = 0; p < t.size(); ++p) {
        const char c = t[p];
        if (c == '(')
            ++profondeur;
        else if (c == ')')
            --profondeur;
        else if (profondeur == 0 && niveau(c) != 0)
            dernier[niveau(c)] = p;
    }
    operateur = 0;
    position = 0;
    for (int n = 1; n <= 8; ++n)
        if (dernier[n] != std::string_view::npos) {
            operateur = t[dernier[n]];
            position = dernier[n];
            return;
        }
}

void VerifieExpression(const Figure& figure, const FormuleCompilee& f, std::string& t,
                       std::uint16_t& erreur) {
    // The scan stops at the first ")" with no "(" before it and leaves the depth negative, so ")("
    // is refused too.
    int profondeur = 0;
    for (char c : t) {
        if (c == '(')
            ++profondeur;
        else if (c == ')' && --profondeur < 0)
            break;
    }
    if (profondeur != 0) {
        erreur = kParenthesage;
        return;
    }
    auto type = [&](char c) -> std::uint8_t {
        return (c >= 'A' && c <= 'Z') ? f.TypeLettre[c - 'A'] : 0;
    };
    // A "*" goes between the end of one value and the start of another: "2x" becomes "2*x", ")("
    // becomes ")*(" and "x!2" becomes "x!*2". A letter that is not real, such as a function
    // followed by its "(", gets no "*". After an insertion the loop looks next at the "*", which
    // never starts a pair.
    for (std::size_t p = 0; p + 1 < t.size(); ++p) {
        const char c = t[p], d = t[p + 1];
        const bool avant = c == '!' || c == ')' || EstChiffre(c) || EstLettreAscii(c) ||
                           c == kCarre || c == kJetonPi;
        const bool apres =
            EstJetonFonction(d) || d == '(' || EstLettreAscii(d) || d == kMu || d == kJetonPi;
        const bool lettreNonReelle = EstLettreAscii(c) && type(c) != kTypeReel;
        if ((avant && apres && !lettreNonReelle) || ((c == '!' || c == kCarre) && EstChiffre(d)))
            t.insert(p + 1, 1, '*');
    }
    // Every vector letter must appear exactly as vec(X); elsewhere the error names the object when
    // the letter is a cited one.
    for (std::size_t p = 0; p < t.size(); ++p) {
        if (type(t[p]) != kTypeVecteur)
            continue;
        const bool dansVec = p >= 2 && t[p - 2] == kJetonVec && t[p - 1] == '(' &&
                             p + 1 < t.size() && t[p + 1] == ')';
        if (!dansVec) {
            const int k = t[p] - 'A' - f.NombreParametres;
            if (k >= 0 && k < f.NombreObjetsCites)
                ArgumentErreur1 = NomObjet(figure, f.ObjetsCites[k]);
            erreur = kEcrireVec;
            return;
        }
    }
    // vec followed by "(", a letter and a comma is the two-point form, given its own token for
    // Application.
    if (t.size() >= 6)
        for (std::size_t p = 0; p + 3 < t.size(); ++p)
            if (t[p] == kJetonVec && t[p + 3] == ',')
                t[p] = kJetonVecDeuxPoints;
}

void ConstruitProgramme(const Figure& figure, FormuleCompilee& formule, std::string_view texte,
                        std::uint16_t& erreur) {
    Generateur(figure, formule, erreur).Construit(texte);
}

void CompileExpression(const Figure& figure, FormuleCompilee& f, bool dialogue,
                       std::uint16_t& erreur) {
    // erreur, EstConstante and LongueurCode are reset first, and the whole source becomes the
    // error argument until a step sets another.
    erreur = 0;
    f.EstConstante = false;
    f.LongueurCode = 0;
    ArgumentDe(f.TexteSource.view());
    std::string t;
    for (char c : f.TexteSource.view())
        if (c != ' ')
            t += c;
    CodeMotsCles(t);
    LettreVariables(figure, f, t, erreur);
    if (erreur > kErreurBloquante)
        return;
    // garde is the text after lettering, or with dialogue the text after the squares and point
    // pairs are rewritten; it is what the formula keeps as its source once compiled.
    std::string garde = t;
    // x²2 is x² times 2: once "²" is "^2" the digits would run together.
    for (std::size_t p = 0; (p = t.find(kCarre, p)) != std::string::npos; ++p)
        if (p + 1 < t.size() && EstChiffre(t[p + 1]))
            t.insert(p + 1, 1, '*');
    CarreEnPuissance(t);
    DeuxPointsEnDistance(f, t);
    if (dialogue)
        garde = t;
    VerifieExpression(figure, f, t, erreur);
    if (erreur > kErreurBloquante)
        return;
    ConstruitProgramme(figure, f, t, erreur);
    if (erreur > kErreurBloquante)
        return;
    DecodeMotsCles(garde);
    // The kept source is the parameter letters followed by garde, with its tokens spelled out
    // again.
    std::string source(f.LettresParametres.begin(),
                       f.LettresParametres.begin() + f.NombreParametres);
    source += garde;
    // The kept text is what the figure stores and writes back: a cut one would
    // be another formula, so a text that grew past its room is refused.
    if (source.size() > kLongueurMaxTexteSource) {
        erreur = kSyntaxe;
        return;
    }
    f.TexteSource = core::CountedString<120>::from(source, core::Overflow::Cut);
}

// The length limit is tested without blanks. The text is kept as written when it fits and without
// blanks otherwise, so a text just over the limit whose blanks bring it under is stored blankless.
bool PoseTexteSource(FormuleCompilee& formule, std::string_view texte, std::uint16_t& erreur) {
    std::string sansBlancs;
    for (char c : texte)
        if (c != ' ')
            sansBlancs += c;
    if (sansBlancs.size() > kLongueurMaxTexteSource) {
        ArgumentDe(texte);
        erreur = kSyntaxe;
        return false;
    }
    formule.TexteSource = core::CountedString<120>::from(
        texte.size() > kLongueurMaxTexteSource ? std::string_view(sansBlancs) : texte,
        core::Overflow::Cut);
    return true;
}

// The parameters are the characters before a ";", at most three, each a real: "xy;x*y" declares x
// and y. A non-blocking code is still left in erreur with the formula returned, while a blocking
// one returns null.
std::unique_ptr<FormuleCompilee> CompileFormule(const Figure& figure, std::string_view texte,
                                                std::uint8_t mode, std::uint8_t type,
                                                std::uint16_t& erreur) {
    auto f = std::make_unique<FormuleCompilee>();
    erreur = 0;
    const std::size_t pv = texte.find(';');
    if (pv != std::string_view::npos) {
        if (pv > 3) {
            ArgumentDe(texte);
            erreur = kSyntaxe;
            return nullptr;
        }
        for (char c : texte.substr(0, pv))
            DeclareParametre(*f, c, kTypeReel);
        texte.remove_prefix(pv + 1);
    }
    f->TypeResultat = type;
    f->ModeAnalyse = mode;
    if (!PoseTexteSource(*f, texte, erreur))
        return nullptr;
    CompileExpression(figure, *f, false, erreur);
    if (erreur > kErreurBloquante)
        return nullptr;
    return f;
}

} // namespace kormila
