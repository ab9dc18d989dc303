/*
 * Turns the data text of a construction request into the new object's antecedents, expressions,
 * initial values and error state. AnalyseDonneesCommande is the entry: it resets the dialog line
 * and the error, draws the two interactive parameters outside mode 0, then either reads a
 * prototype's givens through AnalysePrototype or finds the request's code in kDescriptions and
 * runs each Etape through Analyse, which reads slots, checks values and writes initial values into
 * ContexteCreation. A final slot reads the name, then the length unit, key limits and default
 * positions are settled. Errors are codes in ErreurCreation; checks keep an error already at or
 * above kSeuilErreur, and the figure's default angle unit, frame and unit are restored when the
 * request ends above it.
 */
#include "analysis_commands.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "accessors.h"
#include "catalogue.h"
#include "data_services.h"
#include "error_report.h"
#include "geometry.h"
#include "kormila/dialog_description.h"
#include "line_equation.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "number_text.h"
#include "random_source.h"
#include "real_maths.h"
#include "slot_kinds.h"
#include "style.h"

namespace kormila {

// P[0] and P[1] of the steps below: kept as they are in mode 0, redrawn with HasardReel at the
// start of each analysis in any other mode, and zeroed by InitUniteAnalyse. Op::Angle may also
// overwrite P[0] with a random angle in degrees.
std::array<Real6, 2> ParametresInteractifs{};

namespace {

// What one step of a data description does.
enum class Op : std::uint8_t {
    // Marks where one code's steps begin; Description finds a code by this marker and stops at the
    // next one, so running it does nothing.
    Code,       // starts the steps of construction code a
    Slot,       // reads a datum of kind g at positions a, b, c
    Fixe,       // reads the fixed datum t as kind g
    Unite,      // a length-unit datum, declared
    // Bornes sets c to 1 and BornesReelles to 0; with c set, a value that is not within 1e-6 of an
    // integer fails whatever the bounds.
    HorsBornes, // expression a constant and value b outside [x, y] (integer when c): error e line n
    Nulle,      // expression a constant and value b = 0: error e line n
    // Tested as !(value > 0), so a NaN value fails as well.
    NonPositive,  // expression a constant and value b <= 0: error e line n
    // Compares antecedent numbers; two positions that both read as 0 also count as equal.
    Egaux,        // antecedent a = antecedent b: error e line n
    Barycentre,   // weighted points
    Equation,     // equation or inequation datum
    Coefficients, // both coefficients nul
    Paires,       // list of point pairs
    Sommets,      // vertices of a polygon
    Affectation,  // assigned values
    Suite,        // sequence definition
    Reproduits,   // iterative creation lists
    Memoire,      // position memory
    Pilotes,      // random assignment needs bounded variables
    SurDroite,    // point a on line b, c: reason e when mode above 1
    // Error 614 when the point is one of the line's two points, else 436 when it lies on the line.
    HorsDroite,   // code 117's point must be off its line
    PasEntier,    // code 163's step
    // Initial values.
    Valeur,             // value a := x
    Parametre,          // value a := parameter b
    ParametreHorsCorps, // the same, but 0 in a prototype's body
    Hasard,             // value a := P1 in mode 0, else x * R + y (nearest when c)
    // Constante(0) is always false, so NP(0, 0, x) always gives x.
    NombrePoints,       // NombrePoints := nearest(value b) when expression a constant, else x
    Degres,             // degrees flag
    Angle,              // code 7's angle
    PixelP1,            // value a := ArrondiPixel(P1) in mode 0, else nearest(10 R - 5)
    CopieValeur,        // value a := value b
    StyleLieu,          // code 58: style command 25 when antecedent 2 is of code 74
};

// One step of a description; each helper below fills only the fields its Op reads and leaves the
// rest zero. g is a slot kind character, a, b and c positions or indices, t the text of a fixed
// datum, x and y bounds or values, e an error code and n the dialog line to mark.
struct Etape {
    Op op;
    std::uint8_t g = 0;
    std::uint8_t a = 0, b = 0, c = 0;
    const char* t = nullptr;
    double x = 0, y = 0;
    // Error code raised by check steps; n is the dialog line marked on failure, and kSansLigne
    // leaves the line unmarked.
    std::uint16_t e = 0;
    std::uint8_t n = 0;
};

// The code is kept in a uint8_t, so every described code must be below 256.
constexpr Etape C(int code) {
    return {Op::Code, 0, std::uint8_t(code)};
}
constexpr Etape S(char g, int a = 0, int b = 0, int c = 0) {
    return {Op::Slot, std::uint8_t(g), std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)};
}
constexpr Etape F(char g, int a, int b, const char* t) {
    return {Op::Fixe, std::uint8_t(g), std::uint8_t(a), std::uint8_t(b), 0, t};
}
constexpr Etape O(Op op, int a = 0, int b = 0, int c = 0) {
    return {op, 0, std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)};
}
constexpr Etape Bornes(int k, int v, double lo, double hi, std::uint16_t e, int n) {
    return {Op::HorsBornes, 0, std::uint8_t(k), std::uint8_t(v), 1, nullptr, lo, hi, e,
            std::uint8_t(n)};
}
// Same bounds without the integer test: for code 107 a value 1 of 0.05 fails and 0.5 passes.
constexpr Etape BornesReelles(int k, int v, double lo, double hi, std::uint16_t e, int n) {
    return {Op::HorsBornes, 0, std::uint8_t(k), std::uint8_t(v), 0, nullptr, lo, hi, e,
            std::uint8_t(n)};
}
constexpr Etape Test(Op op, int a, int b, std::uint16_t e, int n) {
    return {op, 0, std::uint8_t(a), std::uint8_t(b), 0, nullptr, 0, 0, e, std::uint8_t(n)};
}
constexpr Etape V(int v, double x) {
    return {Op::Valeur, 0, std::uint8_t(v), 0, 0, nullptr, x};
}
constexpr Etape P(int v, int k) {
    return {Op::Parametre, 0, std::uint8_t(v), std::uint8_t(k)};
}
constexpr Etape P0(int v, int k) {
    return {Op::ParametreHorsCorps, 0, std::uint8_t(v), std::uint8_t(k)};
}
// With R(3, 3, -3, true), value 3 becomes Nint(3 R - 3) outside mode 0, and P[0] in mode 0.
constexpr Etape R(int v, double x, double y, bool arrondi) {
    return {Op::Hasard, 0, std::uint8_t(v), 0, std::uint8_t(arrondi), nullptr, x, y};
}
constexpr Etape NP(int k, int v, double defaut) {
    return {Op::NombrePoints, 0, std::uint8_t(k), std::uint8_t(v), 0, nullptr, defaut};
}
constexpr Etape A() {
    return {Op::Unite};
}
// Number of digits: an integer from 0 to 6, else error 608.
constexpr Etape Chiffres(int k, int v, int n) {
    return Bornes(k, v, 0, 6, 608, n);
}
// Point counts: an integer from 20 to 1000, else error 541.
constexpr Etape Points(int k, int v, int n) {
    return Bornes(k, v, 20, 1000, 541, n);
}

// The data description of every construction code, in the order its data
// are written; a code missing here reads nothing but the name. A check comes
// after every slot of its code, so a faulty datum is reported before a bad
// value, except for codes 30 and 31, which test before their last slot.
// clang-format off
constexpr Etape kDescriptions[] = {
    C(1), F('?', 1, 3, "0.01"),
    C(2), S('>', 1), F('?', 1, 5, "1"), P0(3, 1), P0(4, 2),
    C(3), S('F', 1), F('?', 1, 5, "0.01"), P(3, 1), P(4, 2),
    C(4), S('Z', 1, 2), F('?', 1, 4, "0.01"), P(3, 1),
    C(5), S('H', 1, 2), F('?', 1, 4, "0.01"), P(3, 1),
    C(6), S('7', 1, 2), F('?', 1, 4, "0.01"), P(3, 1),
    C(7), S('<', 1), F('?', 1, 4, "0.01"), O(Op::Degres), O(Op::Angle, 3),
    C(8), S('=', 1), F('?', 1, 4, "0.01"), O(Op::Degres), P(3, 1),
    C(9), S('>', 1), S('?', 1, 3), S('?', 2, 4),
    C(10), S('K', 1, 2), S('?', 1, 3),
    C(11), A(), S('H', 1, 2), S('N', 1, 3),
    C(12), S('O'), S('<', 1), S('?', 1, 3),
    C(13), S('7', 1, 2), S('7', 3, 4),
    C(14), S('7', 1, 2), S('<', 3),
    C(15), S('7', 1, 2), S('<', 3), S('3', 4),
    C(16), S('<', 1), S('<', 2),
    C(17), S('<', 1), S('<', 2), S('3', 3),
    C(18), S('Y', 1, 2),
    C(19), S(';', 1, 2, 3),
    C(20), S(';', 1, 2, 3),
    C(21), S(';', 1, 2, 3),
    C(22), S(';', 1, 2, 3),
    C(50), S(';', 1, 2, 3),
    C(51), S(';', 1, 2, 3),
    C(23), S('<', 1),
    C(24), O(Op::Barycentre),
    C(25), S(']'), S('?', 1, 1), S('?', 2, 2), S('U'), Bornes(1, 1, 1, 100000000, 608, 2),
        Bornes(2, 2, 50, 60000, 608, 3),
    C(26), S('>', 1), S('M', 4, 5), S('P', 4, 5), S('P', 5, 6), S('_', 1, 3), S('?', 3, 1),
        Points(3, 1, 5), NP(3, 1, 1000),
    C(27), S('L', 1, 3), S('3', 1),
    C(28), S('7', 2, 3), S('3', 1),
    C(32), S('7', 2, 3), S('3', 1),
    C(29), S('3', 2), S('3', 1),
    C(30), S('3', 2), S('?', 1, 3), Test(Op::Nulle, 1, 3, 529, 2), S('3', 1),
    C(31), S('3', 2), S('3', 3), S('3', 4), Test(Op::Egaux, 2, 3, 558, 2),
        Test(Op::Egaux, 2, 4, 529, 3), S('3', 1),
    C(33), S('O'), S('3', 2), S('?', 1, 3), S('3', 1),
    C(34), S('3', 2), S(':', 4, 3, 5), S('3', 1),
    C(35), S('D', 2), S('3', 1),
    C(36), S('O'), S('3', 2), S('?', 1, 3), S('?', 2, 4), S('3', 1), Test(Op::Nulle, 2, 4, 548, 3),
    C(37), S('3', 2), S('3', 3), S('3', 4), S('3', 1), Test(Op::Egaux, 2, 3, 548, 1),
        Test(Op::Egaux, 2, 4, 548, 1),
    C(38), O(Op::Paires),
    C(46), O(Op::Paires),
    C(47), O(Op::Paires),
    C(39), S('3', 3), S('7', 1, 2),
    C(40), S('3', 3), S('7', 1, 2),
    C(41), S('Z', 1, 2),
    C(53), S('Z', 1, 2),
    C(62), S('Z', 1, 2),
    C(91), S('Z', 1, 2),
    C(42), S(':', 1, 2, 3),
    C(43), S('7', 1, 2), S('D', 3),
    C(44), S('>', 1), S('3', 2), S('?', 1, 5),
    C(45), S('>', 1), O(Op::Equation), O(Op::Coefficients),
    C(118), S('>', 1), O(Op::Equation), O(Op::Coefficients),
    C(48), A(), S('3', 1), S('N', 1, 4),
    C(49), S('3', 1), S('3', 2),
    C(55), S('3', 1), S('3', 2),
    C(52), S('3', 1), S('7', 2, 3),
    C(54), S('<', 1), S('D', 2),
    C(56), S('<', 3), S('3', 1), S('3', 2),
    C(57), S('3', 3), S('3', 1), S('3', 2),
    C(58), S('I', 2), S('3', 1), S('?', 1, 1), Points(1, 1, 3), NP(1, 1, 1000), O(Op::StyleLieu),
    C(59), S('>', 1), S('@', 2), S('_', 1, 3), S('?', 3, 1), Points(3, 1, 3), NP(3, 1, 1000),
    C(60), O(Op::Sommets),
    C(61), S('?', 1, 1), S('3', 1), S('3', 2), Bornes(1, 1, 3, 40, 539, 1), NP(1, 1, 40),
    C(63), S('>', 1), S('?', 1, 5), S('?', 2, 6), S('?', 3, 7), S('?', 4, 8),
    C(64), S('L', 1), V(1, 1), V(2, 0), V(4, 0), V(5, 1),
    C(65), S('7', 1, 2),
    C(66), S('3', 1), V(1, -1), V(2, 0), V(4, 0), V(5, -1),
    C(67), S('O'), S('3', 1), S('?', 1, 7),
    C(68), S('3', 1), S(':', 3, 2, 4),
    C(69), S('3', 1), S('?', 1, 1), Test(Op::Nulle, 1, 1, 529, 2), V(2, 0), V(4, 0),
        O(Op::CopieValeur, 5, 1),
    C(70), S('3', 1), S('3', 2), S('3', 3), Test(Op::Egaux, 1, 2, 558, 2),
        Test(Op::Egaux, 1, 3, 529, 3), V(2, 0), V(4, 0),
    C(71), S('D', 1), S('D', 2),
    C(72), S('O'), S('3', 1), S('?', 1, 7), S('?', 2, 8), Test(Op::Nulle, 2, 8, 548, 3),
    C(73), S('3', 1), S('3', 2), S('3', 3), Test(Op::Egaux, 1, 2, 525, 1),
        Test(Op::Egaux, 1, 3, 525, 1),
    C(74), S('_', 1, 2), F('?', 3, 5, "1"), V(1, 0), R(4, 1, 0, false),
    C(75), S('_', 1, 2), F('?', 3, 5, "0.1"), R(4, 1, 0, false),
    C(76), A(), S('Y', 1, 2),
    C(77), A(), S('<', 1),
    C(78), A(), S(';', 1, 2, 3),
    C(79), S('>', 1), S('7', 2, 3),
    C(80), A(), S('3', 1), S('7', 2, 3),
    C(81), A(), S('L', 1), S('L', 2),
    C(82), S('3', 1), S('K', 2, 3), O(Op::SurDroite, 1, 2, 3),
    C(83), S('O'), S(':', 1, 2, 3),
    C(84), S('O'), S('L', 1), S('L', 2),
    C(85), S('>', 1), S('3', 2),
    C(86), S('>', 1), S('3', 2),
    C(87), S('>', 1), S('L', 1),
    C(88), S('>', 1), S('L', 1),
    C(89), S('?', 1, 1),
    C(90), S('M', 1), S('P', 1, 1),
    C(92), S('3', 1), S('L', 1), S('L', 2), S('?', 3, 11), S('?', 4, 12),
        Test(Op::NonPositive, 3, 11, 592, 4), Test(Op::NonPositive, 4, 12, 592, 5),
    C(93), S('L', 1),
    C(94), S('L', 1),
    C(95), S('>', 1), S('?', 1, 3), S('?', 2, 4),
    C(96), S('G', 1), S('?', 1, 3), Chiffres(1, 3, 2),
    C(97), S('>', 1), S('3', 2), S('?', 1, 3), Chiffres(1, 3, 2),
    C(98), S('>', 1), S('7', 2, 3), S('?', 1, 3), Chiffres(1, 3, 2),
    C(99), S('>', 1), S('7', 2, 3), S('?', 1, 3), Chiffres(1, 3, 2),
    C(100), O(Op::Reproduits), S('U'),
    C(101), S('\\'), S('U'),
    C(102), S('\\'), S('U'),
    C(103), S('['), S('U'),
    C(113), S('['), S('U'),
    C(104), S('W'), O(Op::Affectation), S('U'),
    C(105), S('R'), O(Op::Memoire), S('U'),
    C(106), S('W'), O(Op::Pilotes), S('U'),
    C(107), S('3', 1), S('?', 1, 1), S('U'), BornesReelles(1, 1, 0.1, 10, 608, 2),
    C(111), S('3', 1), S('L', 1), S('?', 2, 7),
    C(112), S('K', 1, 2), F('?', 1, 4, "1"), R(3, 3, -3, true),
    C(114), S('V', 1), S('U'),
    C(115), F('?', 1, 2, "0.1"), R(1, 5, -5, false),
    C(116), F('?', 1, 2, "1"), O(Op::PixelP1, 1),
    C(117), S('X'), S('7', 1, 2), S('3', 3), O(Op::HorsDroite),
    C(119), S('U'),
    C(120), S('>', 1), S('M', 4), S('P', 4, 5), S('_', 1, 3), S('?', 3, 1), Points(3, 1, 4),
        NP(3, 1, 1000),
    C(121), S('>', 1), S('P', 4, 5), S('_', 1, 3), S('?', 3, 1), Points(3, 1, 3), NP(3, 1, 1000),
    C(122), S('>', 1), S('`', 2), S('_', 1, 3), V(1, 0), NP(0, 0, 1000),
    C(149), S('?', 1, 1), O(Op::Suite), Bornes(1, 1, 0, 30000, 598, 1),
    C(150), S('?', 1, 1), S('?', 3, 6), O(Op::Suite), Bornes(1, 1, 0, 30000, 598, 1),
    C(151), S('?', 1, 1), S('?', 3, 6), S('?', 4, 7), O(Op::Suite), Bornes(1, 1, 0, 30000, 598, 1),
    C(152), S('3', 1), S('3', 2), V(1, 1), V(2, 0), V(4, 0), V(5, 1),
    C(153), S('3', 2), S('3', 3), S('3', 1),
    C(163), S('?', 1, 1), Test(Op::NonPositive, 1, 1, 592, 1), O(Op::PasEntier),
    C(173), S('7', 1, 2),
    C(174), A(), S('Y', 1, 2), S('?', 1, 3), Chiffres(1, 3, 2),
    C(175), A(), S(';', 1, 2, 3), S('?', 1, 3), Chiffres(1, 3, 2),
    C(176), S('O'), S(':', 1, 2, 3), S('?', 1, 3), Chiffres(1, 3, 2),
    C(177), S('7', 2, 3), S('7', 4, 5), S('3', 1),
    C(178), S('a'),
    C(208), V(1, 0), V(2, 0), V(3, 0), V(4, 0), V(5, 0), V(6, 0), V(7, 0), V(8, 0), V(9, 0),
        V(10, 0),
};
// clang-format on

} // namespace

namespace {

// Codes 208 to 216 all run the description of code 208, which sets values 1 to 10 to zero;
// Description maps the whole range onto it.
constexpr std::uint8_t kPremierCodeSansDonnee = 208;
// The key code of a command that has none.
constexpr std::uint8_t kSansTouche = 255;
// A check whose failure names no dialog line of its own.
constexpr int kSansLigne = 0;
constexpr std::uint8_t kDernierCodeSansDonnee = 216;

// Works on one request: binds the figure and the creation context, so every step reads and writes
// d's values, formulas, antecedents and error, and f's dialog line.
struct Analyse {
    Figure& f;
    ContexteCreation& d;

    // True while the error is below kSeuilErreur; Slot and SlotFixe stop only above it, so an
    // error equal to kSeuilErreur still lets data be read.
    bool Sain() const { return d.ErreurCreation < kSeuilErreur; }
    // Indices outside 1..kMaxFormules count as not constant, so value checks naming them never
    // fail.
    bool Constante(int k) const {
        return k >= 1 && k <= kMaxFormules && d.Formules[k].EstConstante;
    }
    // An out-of-range v reads as 0, and FixeValeur ignores it, so steps never index outside
    // ValeursCreation.
    Real6 Valeur(int v) const {
        return v >= 1 && v <= kMaxValeursCreation ? d.ValeursCreation[v] : 0;
    }
    void FixeValeur(int v, Real6 x) {
        if (v >= 1 && v <= kMaxValeursCreation)
            d.ValeursCreation[v] = x;
    }
    // Antecedent number at position p, or 0 outside 1..kMaxAntecedentsCreation.
    std::uint8_t Ant(int p) const {
        return p >= 1 && p <= kMaxAntecedentsCreation ? d.AntecedentsCreation.Numeros[p] : 0;
    }

    // Takes the next datum from the data text and reads it as kind genre into positions p1 to p3;
    // once the error exceeds kSeuilErreur it reads nothing, so one failed datum stops the data
    // after it.
    void Slot(std::uint8_t genre, std::uint8_t p1 = 0, std::uint8_t p2 = 0, std::uint8_t p3 = 0) {
        if (d.ErreurCreation > kSeuilErreur)
            return;
        Lit(PreleveDonneeCommande(d), genre, p1, p2, p3);
    }

    void Lit(const std::string& donnee, std::uint8_t genre, std::uint8_t p1, std::uint8_t p2,
             std::uint8_t p3) {
        // A datum of only spaces, or an empty one, gives error 523 without analysis; the dialog
        // line still advances so later data keep their lines.
        if (donnee.find_first_not_of(' ') == std::string::npos)
            d.ErreurCreation = 523;
        else {
            // The datum becomes the first error argument, so a message raised while analysing it
            // can quote it.
            FixeArgument1(donnee);
            AnalyseDonnee(f, d, genre, donnee, p1, p2, p3);
        }
        AvanceLigneDialogue(f, d);
    }

    // A fixed datum is read as if it came first in the data, but it takes
    // no dialog line, and a long data text loses nothing to make room for it.
    void SlotFixe(std::uint8_t genre, std::uint8_t p1, std::uint8_t p2, std::string_view texte) {
        if (d.ErreurCreation > kSeuilErreur)
            return;
        Lit(std::string(texte), genre, p1, p2, 0);
        // Lit advanced the dialog line; stepping back keeps the fixed datum from using one.
        ReculeLigne();
    }

    void ReculeLigne() {
        // Never goes below 0, and does nothing without a dialog.
        if (f.DialogueFigure && f.DialogueFigure->LigneAnalysee > 0)
            --f.DialogueFigure->LigneAnalysee;
    }

    void ErreurLigne(std::uint16_t e, int ligne) {
        // The first error at or above kSeuilErreur wins: a later check keeps both its code and its
        // marked line.
        if (d.ErreurCreation > kSeuilErreur - 1)
            return;
        d.ErreurCreation = e;
        if (f.DialogueFigure && ligne != kSansLigne)
            f.DialogueFigure->LigneEnErreur = static_cast<std::uint8_t>(ligne);
    }

    void Etape(const kormila::Etape& e);
    void Reproduits();
    void Memoire();
};

// Runs one description step. Checks go through ErreurLigne, so they never replace an earlier
// serious error; value steps write through FixeValeur and ignore indices out of range.
void Analyse::Etape(const kormila::Etape& e) {
    auto& o = d.NouvelObjet;
    const bool mode0 = d.ModeCreation == 0;
    auto& P = ParametresInteractifs;
    switch (e.op) {
    case Op::Code:
        return;
    case Op::Slot:
        Slot(e.g, e.a, e.b, e.c);
        return;
    case Op::Fixe:
        SlotFixe(e.g, e.a, e.b, e.t);
        return;
    case Op::Unite:
        Slot('A');
        d.UniteDeclaree = true;
        return;
    case Op::HorsBornes: {
        const Real6 v = Valeur(e.b);
        // A count within 1e-6 of an integer is that integer, bounds included.
        const Real6 w = e.c && EstEntier(v) ? Nint(v) : v;
        // Example, Points(3, 1, 5) with formula 3 constant: 10.5 fails as not an integer,
        // 19.9999995 becomes 20 and passes, 1001 fails above the bound. A formula that is not
        // constant is never checked here.
        if (Constante(e.a) && (w < e.x || w > e.y || (e.c && !EstEntier(v)))) {
            // The value is quoted only when ErreurLigne will record the error, so an earlier error
            // keeps its own argument.
            if (d.ErreurCreation <= kSeuilErreur - 1)
                FixeArgument1(TexteReel(v));
            ErreurLigne(e.e, e.n);
        }
        return;
    }
    case Op::Nulle:
        if (Constante(e.a) && Valeur(e.b) == 0)
            ErreurLigne(e.e, e.n);
        return;
    case Op::NonPositive:
        if (Constante(e.a) && !(Valeur(e.b) > 0))
            ErreurLigne(e.e, e.n);
        return;
    case Op::Egaux:
        if (Ant(e.a) == Ant(e.b))
            ErreurLigne(e.e, e.n);
        return;
    case Op::Barycentre:
        BarycentreDonnees(f, d);
        return;
    case Op::Equation: {
        if (d.ErreurCreation > kSeuilErreur)
            return;
        // The remaining data is compiled as an equation; the four formulas go to Formules[1..4]
        // and each constant coefficient to value 5, 6 or 7, which Op::Coefficients reads next.
        std::array<FormuleCompilee, 4> formules{};
        std::array<Real6, 3> coefficients{};
        Texte donnees = TexteDe(d.DonneesCreation.view());
        std::uint16_t erreur = 0;
        CompileEquationDroite(f, {donnees, d.ModeCreation, static_cast<std::uint8_t>(d.CodeDemande),
                                  formules, o.Drapeaux, coefficients, erreur});
        CumuleErreur(d.ErreurCreation, erreur);
        // The text is stored back into the data after compilation.
        d.DonneesCreation = donnees;
        // The relation, then its coefficients of X and Y and its constant term.
        for (int k = 0; k < 4; ++k)
            d.Formules[k + 1] = formules[k];
        d.NombreFormules = 4;
        for (int k = 0; k < 3; ++k)
            if (formules[k + 1].EstConstante)
                FixeValeur(5 + k, coefficients[k]);
        return;
    }
    case Op::Coefficients:
        // Values 5 and 6 come from the Equation step only when formulas 2 and 3 are constant,
        // which is why both are tested first.
        if (Constante(2) && Constante(3) && Valeur(5) == Valeur(7) && Valeur(6) == Valeur(7))
            ErreurLigne(537, 1);
        return;
    case Op::Paires: {
        ListeObjets points;
        // The whole remaining data is one list of pairs, so it is taken and cleared here; these
        // codes read no name slot afterwards.
        const std::string donnees(d.DonneesCreation.view());
        d.DonneesCreation.clear();
        FixeArgument1(donnees);
        PairesDePointsDonnee(f, static_cast<std::uint8_t>(d.CodeDemande), donnees, d.ModeCreation,
                             points, d.ErreurCreation);
        // A list too long for the antecedent array leaves the antecedents as they were. Nombre
        // counts pairs: six point numbers make three.
        if (points.size() <= kMaxAntecedentsCreation) {
            std::copy(points.begin(), points.end(), d.AntecedentsCreation.Numeros.begin() + 1);
            d.AntecedentsCreation.Nombre = static_cast<std::uint8_t>(points.size() / 2);
        }
        return;
    }
    case Op::Sommets: {
        if (d.ErreurCreation > kSeuilErreur)
            return;
        // Reads its datum without Lit, so it advances the dialog line itself at the end.
        const std::string donnee = PreleveDonneeCommande(d);
        FixeArgument1(donnee);
        ListeObjets sommets;
        SommetsPolygoneDonnee(f, donnee, d.ModeCreation, sommets, d.ErreurCreation);
        std::copy(sommets.begin(), sommets.end(), d.AntecedentsCreation.Numeros.begin() + 1);
        // The antecedent count and the point count are both the number of vertices.
        d.AntecedentsCreation.Nombre = static_cast<std::uint8_t>(sommets.size());
        o.NombrePoints = static_cast<std::uint16_t>(sommets.size());
        AvanceLigneDialogue(f, d);
        return;
    }
    case Op::Affectation:
        AffectationDonnees(f, d);
        // Each assignment brings one expression and one value.
        o.NombreExpressions = d.NombreFormules;
        o.NombreValeurs = d.NombreFormules;
        return;
    case Op::Suite:
        SuiteDonnees(f, d);
        return;
    case Op::Reproduits:
        Reproduits();
        return;
    case Op::Memoire:
        Memoire();
        return;
    case Op::Pilotes:
        if (!Sain())
            return;
        // Stops at the first antecedent PiloteAdmissible refuses and names it in error 563.
        for (int k = 1; k <= d.AntecedentsCreation.Nombre; ++k)
            if (!PiloteAdmissible(f.ObjetsFigure[Ant(k)])) {
                FixeArgument1(NomObjet(f, Ant(k)));
                ErreurLigne(563, kSansLigne);
                return;
            }
        return;
    case Op::SurDroite:
        // A line given by its name carries no two points to test against.
        if (d.ModeCreation > 1 && d.ErreurCreation == 0 && Ant(e.c) != 0 &&
            !PointSurDroite(f, Ant(e.a), Ant(e.b), Ant(e.c)))
            d.ErreurCreation = 432;
        return;
    case Op::HorsDroite:
        if (!Sain())
            return;
        // For code 117, positions 1 and 2 hold the line's points and position 3 the point.
        if (Ant(3) == Ant(1) || Ant(3) == Ant(2))
            ErreurLigne(614, kSansLigne);
        else if (d.ErreurCreation == 0 && Ant(2) != 0 && PointSurDroite(f, Ant(3), Ant(1), Ant(2)))
            d.ErreurCreation = 436;
        return;
    case Op::PasEntier: {
        // Uses the construction code of the object d.NumeroObjet, not the code of the request.
        const auto code = f.ObjetsFigure[d.NumeroObjet].CodeConstruction;
        if (Constante(1) && (code == 2 || code == 74 || code == 112 || code == 116) &&
            !EstEntier(Valeur(1)))
            ErreurLigne(593, 1);
        return;
    }
    case Op::Valeur:
        FixeValeur(e.a, e.x);
        return;
    case Op::Parametre:
        FixeValeur(e.a, P[e.b - 1]);
        return;
    case Op::ParametreHorsCorps:
        FixeValeur(e.a, d.ModeCreation == 2 || d.ModeCreation == 3 ? 0 : P[e.b - 1]);
        return;
    case Op::Hasard: {
        if (mode0) {
            FixeValeur(e.a, P[0]);
            return;
        }
        // Outside mode 0: with R(4, 1, 0, false), value 4 is HasardReel() itself; with R(1, 5, -5,
        // false), it is 5 R - 5.
        const Real6 x = e.x * HasardReel() + e.y;
        FixeValeur(e.a, e.c ? Nint(x) : x);
        return;
    }
    case Op::NombrePoints:
        o.NombrePoints = static_cast<std::uint16_t>(
            Constante(e.a) ? std::clamp(Nint(Valeur(e.b)), 0.0, 65535.0) : e.x);
        return;
    case Op::Degres:
        ChangeDrapeau(kDrapeauDegres, true, o);
        return;
    case Op::Angle:
        if (!mode0)
            P[0] = 360 * HasardReel() - 180;
        // Stored in radians: P[0] = 90 gives pi / 2.
        FixeValeur(e.a, P[0] * kPi / 180);
        return;
    case Op::PixelP1:
        FixeValeur(e.a, mode0 ? Real6(ArrondiPixel(P[0])) : Nint(10 * HasardReel() - 5));
        return;
    case Op::CopieValeur:
        FixeValeur(e.a, Valeur(e.b));
        return;
    case Op::StyleLieu:
        // Antecedent position 2 is filled by code 58's slot S('I', 2).
        if (f.ObjetsFigure[Ant(2)].CodeConstruction == 74)
            AppliqueStyle(25, o.StyleObjet, o.EstCourbe);
        return;
    }
}

// Reads three object lists: objects to reproduce (m), objects they replace (r) and their
// replacements (s). Each slot appends to AntecedentsCreation, so each count is how far Nombre
// grew. Example: reproduce 10 and 11, replacing 3 by 10: Numeros holds 10, 11, 3, 10 with m = 2
// and r = s = 1.
void Analyse::Reproduits() {
    Slot('Q');
    if (!Sain())
        return;
    const int m = d.AntecedentsCreation.Nombre;
    auto& numeros = d.AntecedentsCreation.Numeros;
    for (int k = 1; k <= m; ++k) {
        const auto genre = f.ObjetsFigure[numeros[k]].GenreObjet;
        // Objects of genre 17 or 20 cannot be reproduced (error 640).
        if (genre == 17 || genre == 20) {
            ErreurLigne(640, kSansLigne);
            return;
        }
    }
    // PremierPoint keeps m, the length of the reproduced list.
    d.NouvelObjet.PremierPoint = static_cast<std::uint16_t>(m);
    Slot('S');
    if (!Sain())
        return;
    const int r = d.AntecedentsCreation.Nombre - m;
    Ensemble reproduits, utilises;
    for (int k = 1; k <= m; ++k)
        reproduits.set(numeros[k]);
    auto refuse = [&](std::uint16_t e, int i) {
        FixeArgument1(NomObjetNote(f, i));
        ErreurLigne(e, kSansLigne);
    };
    // A replaced object may not itself be reproduced (error 635).
    for (int k = m + 1; k <= m + r; ++k)
        if (reproduits.test(numeros[k]))
            return refuse(635, numeros[k]);
    Ensemble cites = reproduits;
    for (int k = m + 1; k <= m + r; ++k)
        cites.set(numeros[k]);
    // Each reproduced object must have an antecedent that is reproduced or replaced (error 636);
    // all their antecedents are gathered in utilises.
    for (int k = 1; k <= m; ++k) {
        Ensemble antecedents;
        EnsembleAntecedents(f, numeros[k], antecedents);
        if ((antecedents & cites).none())
            return refuse(636, numeros[k]);
        utilises |= antecedents;
    }
    // Each replaced object must be an antecedent of some reproduced object (error 638).
    for (int k = m + 1; k <= m + r; ++k)
        if (!utilises.test(numeros[k]))
            return refuse(638, numeros[k]);
    Slot('S');
    if (!Sain())
        return;
    const int s = d.AntecedentsCreation.Nombre - m - r;
    // Both lists must be non-empty and of the same length (error 586).
    if (r == 0 || s == 0 || r != s) {
        ErreurLigne(586, kSansLigne);
        return;
    }
    for (int j = 1; j <= r; ++j) {
        const int remplace = numeros[m + j], remplacant = numeros[m + r + j];
        // The j-th replacement must have the genre of the j-th replaced object; error 565 names
        // both, the replacement first.
        if (f.ObjetsFigure[remplace].GenreObjet != f.ObjetsFigure[remplacant].GenreObjet) {
            FixeArgument1(NomAvecGenre(f, remplacant));
            FixeArgument2(NomAvecGenre(f, remplace));
            ErreurLigne(565, 2);
            return;
        }
    }
    // Each replacement must be one of the reproduced objects (error 599).
    for (int j = 1; j <= r; ++j)
        if (!reproduits.test(numeros[m + r + j])) {
            ErreurLigne(599, kSansLigne);
            return;
        }
}

// Copies the current values of each listed object into ValeursCreation[1..n], in list order, and
// sets NombreValeurs to n only on success; after an error it stays 0. Object 4 gives its three
// Cadrage values, code 1 values 1 and 2, codes 2 and 3 values 3 and 4, codes 74 and 75 value 4,
// codes 4 to 8 and 112 value 3, codes 115 and 116 value 1; any other object gives error 588.
void Analyse::Memoire() {
    if (!Sain())
        return;
    auto& o = d.NouvelObjet;
    o.NombreValeurs = 0;
    int n = 0;
    // Each listed object's values are kept; the request holds at most 40.
    auto ajoute = [&](Real6 x) {
        if (n == kMaxValeursCreation)
            return false;
        // Pre-increment leaves index 0 unused, matching the 1-based values.
        d.ValeursCreation[++n] = x;
        return true;
    };
    for (int k = 1; k <= d.AntecedentsCreation.Nombre; ++k) {
        const int i = Ant(k);
        const auto code = f.ObjetsFigure[i].CodeConstruction;
        int premiere = 0, nombre = 0;
        if (i == 4) {
            nombre = 3;
        } else if (code == 1) {
            premiere = 1, nombre = 2;
        } else if (code == 2 || code == 3) {
            premiere = 3, nombre = 2;
        } else if (code == 74 || code == 75) {
            premiere = 4, nombre = 1;
        } else if ((code >= 4 && code <= 8) || code == 112) {
            // A point with an integer abscissa is as free as one on its line.
            premiere = 3, nombre = 1;
        } else if (code == 115 || code == 116) {
            premiere = 1, nombre = 1;
        } else {
            FixeArgument1(NomObjetVec(f, i));
            ErreurLigne(588, 1);
            return;
        }
        for (int v = 0; v < nombre; ++v) {
            const Real6 x = i == 4 ? f.Cadrage[v] : ValeurObjet(f, i, premiere + v);
            if (!ajoute(x)) {
                FixeArgument1(NomObjetVec(f, i));
                ErreurLigne(619, 1);
                return;
            }
        }
    }
    o.NombreValeurs = static_cast<std::uint8_t>(n);
}

// Returns the step after the code's marker and sets fin to the next marker or the table's end. An
// unknown code returns null with fin null, so no step runs; if a code were listed twice, only its
// first entry would be found.
const Etape* Description(std::uint16_t code, const Etape*& fin) {
    if (code >= kPremierCodeSansDonnee && code <= kDernierCodeSansDonnee)
        code = kPremierCodeSansDonnee;
    const Etape* debut = std::begin(kDescriptions);
    const Etape* const bout = std::end(kDescriptions);
    for (const Etape* e = debut; e != bout; ++e)
        if (e->op == Op::Code && e->a == code && code < 256) {
            fin = std::find_if(e + 1, bout, [](const Etape& x) { return x.op == Op::Code; });
            return e + 1;
        }
    fin = nullptr;
    return nullptr;
}

// Reads the givens of prototype indice in the prototype's own order instead of from the table.
// Each given takes the slot its genre needs, and its position is recorded through
// FixePositionDonnee when that service exists. Expressions take values after the prototype's
// result values: with NombreValeursResultat 2, the first expression writes value 3.
void AnalysePrototype(Analyse& a, std::uint8_t indice) {
    auto& d = a.d;
    auto& o = d.NouvelObjet;
    DonneesPrototype prototype;
    const auto& services = ServiceDonnees();
    if (!services.Prototype || !services.Prototype(a.f, indice, prototype)) {
        // No service or no such prototype: error 517 before anything is read.
        d.ErreurCreation = 517;
        return;
    }
    o.NombreAntecedents = 0;
    o.NombreExpressions = 0;
    o.NombreValeurs = prototype.NombreValeursResultat;
    o.NombrePoints = prototype.NombrePoints;
    int antecedents = 0, expressions = 0;
    auto note = [&](int k, int position) {
        if (services.FixePositionDonnee)
            services.FixePositionDonnee(a.f, indice, static_cast<std::uint8_t>(k),
                                        static_cast<std::uint8_t>(position));
    };
    // At most 40 givens are read; genres not listed below read nothing and take no position.
    const int donnes = std::min<int>(prototype.NombreDonnes, 40);
    for (int k = 1; k <= donnes; ++k) {
        const auto genre = prototype.GenresObjets[k];
        const auto p = static_cast<std::uint8_t>(antecedents + 1);
        switch (genre) {
        case 1:
        case 5:
        case 6:
        case 7:
        case 15: {
            // The slot kind that reads an object of that genre.
            constexpr std::string_view kGenres = ".3...<=>.......D";
            note(k, ++antecedents);
            a.Slot(static_cast<std::uint8_t>(kGenres[genre]), p);
            break;
        }
        // Genre 3 takes two antecedent positions, both filled by one slot of kind '7'; the
        // recorded position is the first.
        case 3:
            note(k, ++antecedents);
            ++antecedents;
            a.Slot('7', p, static_cast<std::uint8_t>(p + 1));
            break;
        case 10:
            note(k, ++antecedents);
            a.Slot('A', p);
            break;
        case 8:
        case 14: {
            // Error 619 once every formula index is used; nothing after it is read, not even the
            // name.
            if (expressions == kMaxFormules) {
                d.ErreurCreation = 619;
                return;
            }
            const int e = ++expressions;
            const int v = ++o.NombreValeurs;
            note(k, e);
            a.Slot(genre == 8 ? '?' : 'L', static_cast<std::uint8_t>(e),
                   static_cast<std::uint8_t>(v));
            // Genre 14 reserves a second value right after the first.
            if (genre == 14)
                ++o.NombreValeurs;
            break;
        }
        default:
            break;
        }
    }
    o.NombreAntecedents = static_cast<std::uint8_t>(antecedents);
    o.NombreExpressions = static_cast<std::uint8_t>(expressions);
    d.NombreFormules = static_cast<std::uint8_t>(expressions);
    // Name slot, read with the object's genre as slot kind, as for described codes.
    a.Slot(o.GenreObjet);
}

} // namespace

// Zeroes both interactive parameters and clears the first error argument.
void InitUniteAnalyse() {
    ParametresInteractifs = {0, 0};
    ArgumentErreur1.clear();
}

namespace {

// The slots set the figure's default angle unit, frame and length unit as they
// read them; a request refused further on must leave those defaults alone.
class DefautsDeLaFigure {
public:
    // Takes a copy of the three defaults when the analysis starts.
    DefautsDeLaFigure(Figure& f, const ContexteCreation& d)
        : f_(f), d_(d), degres_(f.DegresParDefaut), repere_(f.RepereParDefaut),
          unite_(f.UniteParDefaut) {}
    ~DefautsDeLaFigure() {
        // Restores them only when the request ended with an error above kSeuilErreur; otherwise
        // what the slots set stands.
        if (d_.ErreurCreation <= kSeuilErreur)
            return;
        f_.DegresParDefaut = degres_;
        f_.RepereParDefaut = repere_;
        f_.UniteParDefaut = unite_;
    }
    DefautsDeLaFigure(const DefautsDeLaFigure&) = delete;
    DefautsDeLaFigure& operator=(const DefautsDeLaFigure&) = delete;

private:
    Figure& f_;
    // Read in the destructor, so the context must outlive this object.
    const ContexteCreation& d_;
    decltype(Figure::DegresParDefaut) degres_;
    decltype(Figure::RepereParDefaut) repere_;
    decltype(Figure::UniteParDefaut) unite_;
};

} // namespace

// Analyses the data of request d into d.NouvelObjet, leaving in ErreurCreation the error that
// stopped it, or 0.
void AnalyseDonneesCommande(Figure& f, ContexteCreation& d) {
    // Declared first so its destructor runs last, after every slot, also on the early prototype
    // return.
    const DefautsDeLaFigure defauts(f, d);
    Analyse a{f, d};
    auto& o = d.NouvelObjet;
    auto& P = ParametresInteractifs;
    if (f.DialogueFigure)
        f.DialogueFigure->LigneAnalysee = f.DialogueFigure->LignePremiere;
    d.ErreurCreation = 0;
    // Mode 0 keeps the parameters as they are; other modes draw both anew, and Hasard, Angle and
    // the initial values below use them.
    if (d.ModeCreation != 0) {
        P[0] = HasardReel();
        P[1] = HasardReel();
    }
    // A prototype request skips the table and also the unit, key and position settings below.
    if (o.IndicePrototype != 0) {
        AnalysePrototype(a, o.IndicePrototype);
        return;
    }
    const Etape* fin = nullptr;
    if (const Etape* e = Description(d.CodeDemande, fin))
        for (; e != fin; ++e)
            a.Etape(*e);
    const auto code = d.CodeDemande;
    // These four codes read no name slot; every other code reads it with the object's genre as
    // kind.
    if (code != 38 && code != 46 && code != 47 && code != 163)
        a.Slot(o.GenreObjet);

    // A unit is read only when required and not declared by a step; when SansUniteAccessible
    // holds, UniteObjet becomes 7 instead, and a failed unit slot is reported as 596 whatever its
    // own error.
    if (a.Sain() && d.UniteRequise && !d.UniteDeclaree) {
        if (SansUniteAccessible(f)) {
            o.UniteObjet = 7;
        } else {
            a.Slot('A');
            if (d.ErreurCreation > kSeuilErreur)
                d.ErreurCreation = 596;
        }
    }
    // Commands without a key share nothing, so they are not a group to confirm.
    const auto touche = ToucheCommande(o);
    // In mode 4, a genre 20 command whose key another object already uses needs confirmation;
    // declining gives 518.
    if (a.Sain() && o.GenreObjet == 20 && d.ModeCreation == 4 && touche != kSansTouche &&
        ToucheDejaUtilisee(f, touche, d.NumeroObjet) && !ConfirmeGroupeTouche())
        d.ErreurCreation = 518;
    // In any mode, a key may carry fewer than kMaxCommandesTouche commands.
    if (a.Sain() && o.GenreObjet == 20 && touche != kSansTouche &&
        CommandesDeTouche(f, touche, d.NumeroObjet) >= kMaxCommandesTouche)
        d.ErreurCreation = kTropDeCommandesTouche;

    // existe: d.NumeroObjet names an object of the figure; existeValide also needs that object
    // valid.
    const bool existe = d.NumeroObjet >= 1 && d.NumeroObjet <= f.NombreObjets;
    const bool existeValide = existe && !f.ObjetsFigure[d.NumeroObjet].NonValide;
    if (a.Sain() && o.GenreObjet == 17) {
        // Genre 17's values 1 and 2: the parameters in mode 0, 2 and 1 without a display zone, the
        // existing object's values, else HasardEntier(LargeurFenetre - 100) + 2 and 1.
        if (d.ModeCreation == 0) {
            a.FixeValeur(1, P[0]);
            a.FixeValeur(2, P[1]);
        } else if (f.HauteurZoneAffichages == 0) {
            a.FixeValeur(1, 2);
            a.FixeValeur(2, 1);
        } else if (existe) {
            a.FixeValeur(1, ValeurObjet1(f, d.NumeroObjet));
            a.FixeValeur(2, ValeurObjet2(f, d.NumeroObjet));
        } else {
            a.FixeValeur(1, HasardEntier(f.LargeurFenetre - 100) + 2);
            a.FixeValeur(2, 1);
        }
    }
    if (a.Sain() && code == 1) {
        // Below mode 4 the parameters give the position; in mode 4 a valid existing object keeps
        // its own; otherwise a random pixel in the middle 80% of the window width and of the
        // height below the display zone, converted to figure units. Width 800 gives x = Nint((0.1
        // + 0.8 R) * 800), from 80 to 720.
        if (d.ModeCreation < 4) {
            a.FixeValeur(1, P[0]);
            a.FixeValeur(2, P[1]);
        } else if (existeValide) {
            a.FixeValeur(1, ValeurObjet1(f, d.NumeroObjet));
            a.FixeValeur(2, ValeurObjet2(f, d.NumeroObjet));
        } else {
            const int h = f.HauteurFenetre - f.HauteurZoneAffichages;
            const Real6 x = Nint((0.1 + 0.8 * HasardReel()) * f.LargeurFenetre);
            const Real6 y = Nint((0.1 + 0.8 * HasardReel()) * h) + f.HauteurZoneAffichages;
            a.FixeValeur(1, XFigure(f, static_cast<std::int16_t>(x)));
            a.FixeValeur(2, YFigure(f, static_cast<std::int16_t>(y)));
        }
    }
    // Code 2 in mode 4: a valid existing object whose first antecedent is object 4 keeps its
    // values rounded, else each of values 3 and 4 is Nint(6 R - 3).
    if (a.Sain() && code == 2 && d.ModeCreation == 4) {
        if (existeValide && a.Ant(1) == 4) {
            a.FixeValeur(3, Nint(ValeurObjet1(f, d.NumeroObjet)));
            a.FixeValeur(4, Nint(ValeurObjet2(f, d.NumeroObjet)));
        } else {
            a.FixeValeur(3, Nint(6 * HasardReel() - 3));
            a.FixeValeur(4, Nint(6 * HasardReel() - 3));
        }
    }
}

} // namespace kormila
