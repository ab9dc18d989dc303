#pragma once
// The running loop shared by prepared programs and stored expressions, with
// the scalar operations it inlines; included by the two evaluators only.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "accessors.h"
#include "evaluator.h"
#include "real_maths.h"
#include "stored_expression.h"

namespace kormila::execution {

// The operations are inlined into the running loop where the compiler
// optimises. Unoptimised, each inlined copy would keep its own locals in the
// loop's frame, and nested calls of function objects stack one such frame
// per level: there they stay out of line.
#ifdef __OPTIMIZE__
#define KORMILA_OPERATION_EN_LIGNE [[gnu::always_inline]] inline
#else
#define KORMILA_OPERATION_EN_LIGNE inline
#endif

// A value that is no number is out of every bound: it has no place in a real of
// the figure, and an integer made of it would be undefined.
[[gnu::always_inline]] inline bool HorsBorne(Real6 x, Real6 borne) {
    return !(std::fabs(x) <= borne);
}

// The bounds of the operands of a sum and of a product.
inline constexpr Real6 kBorneSomme = 1e36;
inline constexpr Real6 kBorneProduit = 1e18;

#ifdef __SSE2__
// Pairs of constants for the bounds of + - * /, each read whole by one
// instruction (defined apart, in evaluator_bounds.cpp).
struct alignas(16) PairesBornes {
    double magnitude[2]; // the bits below the sign
    double somme[2];
    double produit[2];
};
[[gnu::visibility("hidden")]] extern const PairesBornes kPairesBornes;
#endif

// Either operand out of bounds (or no number). Both magnitudes are compared
// at once: one branch for the two operands of every + - * /.
template <bool Somme> [[gnu::always_inline]] inline bool UnHorsBorne(Real6 a, Real6 b) {
#ifdef __SSE2__
    const __m128d magnitudes = _mm_and_pd(_mm_set_pd(b, a), _mm_load_pd(kPairesBornes.magnitude));
    // Not below or at the bound: an unordered lane (no number) counts as out.
    const __m128d bornes = _mm_load_pd(Somme ? kPairesBornes.somme : kPairesBornes.produit);
    return _mm_movemask_pd(_mm_cmpnle_pd(magnitudes, bornes)) != 0;
#else
    constexpr Real6 borne = Somme ? kBorneSomme : kBorneProduit;
    return !(std::fabs(a) <= borne && std::fabs(b) <= borne);
#endif
}

// The greatest integer not above x; a value just below an integer counts as it.
inline Real6 PartieEntiere(Real6 x) {
    const Real6 n = std::trunc(x);
    Real6 r = (x > 0 || n == x) ? n : n - 1;
    if (x - r > 0.999999)
        r += 1;
    return r;
}

inline void Puissance(Real6 a, Real6 b, Real6& resultat, bool& erreur) {
    if (std::fabs(b) < 30000 && std::fabs(b - Nint(b)) < 1e-9) {
        Real6 r = 0;
        PuissanceEntiere(a, static_cast<std::int16_t>(Nint(b)), r, erreur);
        if (!erreur)
            resultat = r;
        return;
    }
    if (a < 1e-10) {
        erreur = true;
        return;
    }
    const Real6 t = std::log(a) * b;
    erreur = t > 20;
    if (!erreur)
        resultat = std::exp(t);
}

// A result of the two-component operations that left the reals is a failed calculation.
inline bool Fini(Real6 x, Real6 y) {
    return std::isfinite(x) && std::isfinite(y);
}

// A result is only stored by an operation that succeeded. A result that is no
// number (an operand that was none) is an impossible calculation: which of two
// such operands it would carry depends on how the machine orders them.
[[gnu::always_inline]] inline void Rend(Real6 r, bool echec, Real6& resultat, bool& erreur) {
    erreur = echec || std::isnan(r);
    if (!erreur)
        resultat = r;
}

// The scalar operations, inlined into the running loop below; the exported
// names call them too.
[[gnu::always_inline]] inline void Unaire(std::uint8_t code, Real6 x, Real6& resultat,
                                          bool& erreur) {
    Real6 r = 0;
    bool echec = false;
    switch (code) {
    case 1:
        r = (x == 0) ? x : -x;
        break;
    case 2:
        echec = std::fabs(x) < 1e-10;
        if (!echec)
            r = 1 / x;
        break;
    case 3:
        echec = HorsBorne(x, 1e18);
        r = x * x;
        break;
    case 4:
        echec = HorsBorne(x, 1e12);
        r = x * x * x;
        break;
    case 5:
        Factorielle(x, r, echec);
        break;
    case 6:
        r = 1 - x;
        break;
    case 11:
        echec = x < 0;
        if (!echec)
            r = std::sqrt(x);
        break;
    case 12:
        r = std::cos(x);
        break;
    case 13:
        r = std::sin(x);
        break;
    case 14: {
        const Real6 c = std::cos(x);
        echec = std::fabs(c) < 1e-10;
        if (!echec)
            r = std::sin(x) / c;
        break;
    }
    case 15:
        echec = HorsBorne(x, 1);
        if (!echec)
            r = ArcCosinus(x);
        break;
    case 16:
        echec = HorsBorne(x, 1);
        if (!echec)
            r = kPiSur2 - ArcCosinus(x);
        break;
    case 17:
        r = std::atan(x);
        break;
    case 18:
        echec = x > 20;
        r = (x <= -20) ? 0 : std::exp(x);
        break;
    case 19:
        echec = x < 1e-10;
        if (!echec)
            r = std::log(x);
        break;
    case 20:
        r = PartieEntiere(x);
        break;
    case 21:
        r = std::fabs(x);
        break;
    default:
        return;
    }
    Rend(r, echec, resultat, erreur);
}

[[gnu::always_inline]] inline void Binaire(std::uint8_t code, Real6 a, Real6 b, Real6& resultat,
                                           bool& erreur) {
    Real6 r = 0;
    bool echec = false;
    switch (code) {
    case 32: // a + (-b), with the bounds of a sum
        b = -b;
        [[fallthrough]];
    case 31:
        // Within the bounds a sum or a product is a number: no check of the result.
        erreur = UnHorsBorne<true>(a, b);
        if (!erreur)
            resultat = a + b;
        return;
    case 34: // a * (1 / b), with the bounds of a product
        if (std::fabs(b) < 1e-12) {
            erreur = true;
            return;
        }
        b = 1 / b;
        [[fallthrough]];
    case 33:
        erreur = UnHorsBorne<false>(a, b);
        if (!erreur)
            resultat = a * b;
        return;
    case 35:
        r = (a == b);
        break;
    case 36:
        r = (a != b);
        break;
    case 37:
        r = (a > b);
        break;
    case 38:
        r = (a < b);
        break;
    case 39:
        r = (a >= b);
        break;
    case 40:
        r = (a <= b);
        break;
    case 41:
        echec = HorsBorne(b, 32767);
        if (!echec)
            PuissanceEntiere(a, static_cast<std::int16_t>(Nint(b)), r, echec);
        break;
    case 42:
        Puissance(a, b, r, echec);
        break;
    case 43:
        r = (a < b) ? a : b;
        break;
    case 44:
        r = (a > b) ? a : b;
        break;
    case 45:
        Arrangements(a, b, r, echec);
        break;
    case 46:
        Combinaisons(a, b, r, echec);
        break;
    case 47:
        r = (a == 1 && b == 1);
        break;
    case 48:
        r = (a == 1 || b == 1);
        break;
    default:
        return;
    }
    Rend(r, echec, resultat, erreur);
}

constexpr std::uint8_t Arite(int code) {
    if ((code >= 1 && code <= 30) || code == 51 || code == 52 || code == 101 || code == 181 ||
        code == 182)
        return 1;
    if ((code >= 31 && code <= 50) || (code >= 71 && code <= 74) || code == 111 || code == 112 ||
        (code >= 121 && code <= 123) || (code >= 131 && code <= 134) || code == 141 ||
        code == 142 || (code >= 161 && code <= 164))
        return 2;
    return 0;
}

// Operand counts by opcode, so that the running loop reads them with one load.
inline constexpr auto kArites = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = Arite(c);
    return t;
}();

// The operand bytes an opcode of each arity reads (the others count as slot 0).
inline constexpr std::array<std::array<int, 2>, 3> kMasquesOperandes{
    {{0, 0}, {0xFF, 0}, {0xFF, 0xFF}}};

// A set of value slots.
class MasqueCases {
public:
    bool Contient(int s) const { return (bits_[s >> 6] >> (s & 63)) & 1; }
    void Ajoute(int s) { bits_[s >> 6] |= std::uint64_t{1} << (s & 63); }

private:
    std::array<std::uint64_t, 3> bits_{};
};

// Whether opcode c stores a result when it succeeds (the others do nothing),
// and whether that result has two components.
constexpr bool Ecrit(int c) {
    return (c >= 1 && c <= 6) || (c >= 11 && c <= 21) || (c >= 31 && c <= 48) || c == 51 ||
           c == 52 || (c >= 71 && c <= 74) || c == 101 || c == 111 || c == 112 ||
           (c >= 121 && c <= 123);
}
constexpr bool EcritVecteur(int c) {
    return c == 101 || c == 111 || c == 112 || (c >= 121 && c <= 123);
}
// The two-component and length operations read both components of both operands.
constexpr bool LitComposantes(int c) {
    return Ecrit(c) && c > 50;
}

// Where the operands of a scalar operation are read: the slots, or for
// operand 1 (bit 0) or operand 2 (bit 1) the result of the operation just
// before, kept in a register instead of being read back from its slot.
inline constexpr int kSourcesScalaires = 4;
// Within a pair, the second + - * / may also read its first operand from the
// result before the pair (as x + y * z runs) and its second from the first's.
inline constexpr int kSourceCroisee = 4;

// A two-component result into slots res and res + 1; returns true when it
// failed.
KORMILA_OPERATION_EN_LIGNE bool Vecteur(Real6* cases, int res, Real6 vx, Real6 vy) {
    if (res >= kDerniereCase || !Fini(vx, vy))
        return true;
    cases[res] = vx;
    cases[res + 1] = vy;
    return false;
}

// A length in the object's unit into slot res; returns true when it failed.
KORMILA_OPERATION_EN_LIGNE bool LongueurMesuree(Real6* cases, int res, Real6 v, Real6 diviseur) {
    if (diviseur == 0 || !std::isfinite(v / diviseur))
        return true;
    cases[res] = v / diviseur;
    return false;
}

// One operation below the calls (operands already checked), its opcode fixed
// at compile time so that the scalar switch folds away. A scalar result is
// also left in precedent. Returns true when it failed.
template <int C, int Source = 0, class Unite>
KORMILA_OPERATION_EN_LIGNE bool Operation(Real6* cases, int res, int s1, int s2, const Unite& unite,
                                          Real6& precedent, Real6 avantPaire = 0) {
    bool echec = false;
    if constexpr (C >= 1 && C <= 50) {
        // The result is stored once the operation has succeeded.
        Real6 r = 0;
        constexpr bool croisee = Source == kSourceCroisee;
        const Real6 a = croisee ? avantPaire : (Source & 1) ? precedent : cases[s1];
        if constexpr (C <= 30) {
            Unaire(C, a, r, echec);
        } else {
            const Real6 b = (croisee || (Source & 2)) ? precedent : cases[s2];
            Binaire(C, a, b, r, echec);
        }
        if (echec) [[unlikely]]
            return true;
        cases[res] = r;
        precedent = r;
    } else if constexpr (LitComposantes(C)) {
        const Real6 x1 = cases[s1], x2 = cases[s2];
        // The second component of an operand; the last slot has none.
        const Real6 y1 = s1 < kDerniereCase ? cases[s1 + 1] : 0.0;
        const Real6 y2 = s2 < kDerniereCase ? cases[s2 + 1] : 0.0;
        if constexpr (C == 51) {
            echec = LongueurMesuree(cases, res, Hypotenuse(x1, y1), unite());
        } else if constexpr (C == 52) {
            echec = LongueurMesuree(cases, res, x1 * x1 + y1 * y1, unite() * unite());
        } else if constexpr (C == 71) {
            echec = LongueurMesuree(cases, res, x1 * x2 + y1 * y2, unite() * unite());
        } else if constexpr (C == 72 || C == 73) {
            const bool egaux = x1 == x2 && y1 == y2;
            cases[res] = (C == 72) == egaux ? 1 : 0;
        } else if constexpr (C == 74) {
            echec = LongueurMesuree(
                cases, res, std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1)), unite());
        } else if constexpr (C == 101) {
            echec = Vecteur(cases, res, x1 == 0 ? x1 : -x1, y1 == 0 ? y1 : -y1);
        } else if constexpr (C == 111) {
            echec = Vecteur(cases, res, x2 * x1, y2 * x1);
        } else if constexpr (C == 112) {
            echec = std::fabs(x2) < 1e-10;
            if (!echec)
                echec = Vecteur(cases, res, x1 / x2, y1 / x2);
        } else if constexpr (C == 121) {
            echec = Vecteur(cases, res, x1 + x2, y1 + y2);
        } else if constexpr (C == 122) {
            echec = Vecteur(cases, res, x1 - x2, y1 - y2);
        } else {
            echec = Vecteur(cases, res, x2 - x1, y2 - y1);
        }
    }
    return echec;
}

inline bool EstAppel(int op) {
    return op >= 201 && op <= 226;
}

// The opcodes that have an operation, in the order of the running loop's table.
// clang-format off
#define KORMILA_OPERATIONS(X)                                                                      \
    X(1) X(2) X(3) X(4) X(5) X(6)                                                                  \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21)                             \
    X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45)     \
    X(46) X(47) X(48)                                                                              \
    X(51) X(52) X(71) X(72) X(73) X(74) X(101) X(111) X(112) X(121) X(122) X(123)
// clang-format on

// The scalar ones, which may take an operand from the operation before.
// clang-format off
#define KORMILA_SCALAIRES(X)                                                                       \
    X(1) X(2) X(3) X(4) X(5) X(6)                                                                  \
    X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21)                             \
    X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45)     \
    X(46) X(47) X(48)
// clang-format on

// Entries of the table before the operations.
inline constexpr std::uint8_t kEchoue = 0; // where the bytes stop being a program
inline constexpr std::uint8_t kFin = 1;
inline constexpr std::uint8_t kAppel = 2;

// The table entry of each opcode that has an operation (0 for the others).
inline constexpr auto kEntrees = [] {
    std::array<std::uint8_t, 256> t{};
    std::uint8_t e = kAppel + 1;
#define KORMILA_ENTREE(C) t[C] = e++;
    KORMILA_OPERATIONS(KORMILA_ENTREE)
#undef KORMILA_ENTREE
    return t;
}();

// The entries of a scalar opcode taking an operand from the operation before,
// after all the others: EntreeSource(C, s) for sources 1 to 3.
inline constexpr int kPremiereEntreeSource = 64;
#define KORMILA_PLUS_UN(C) +1
static_assert(kAppel + 1 KORMILA_OPERATIONS(KORMILA_PLUS_UN) <= kPremiereEntreeSource);
inline constexpr auto kEntreesSources = [] {
    std::array<std::uint8_t, 256> t{};
    int e = kPremiereEntreeSource;
#define KORMILA_ENTREE(C)                                                                          \
    t[C] = static_cast<std::uint8_t>(e);                                                           \
    e += kSourcesScalaires - 1;
    KORMILA_SCALAIRES(KORMILA_ENTREE)
#undef KORMILA_ENTREE
    return t;
}();
constexpr std::uint8_t EntreeSource(int c, int source) {
    return static_cast<std::uint8_t>(kEntreesSources[c] + source - 1);
}

// Pairs of + - * / run in one entry, one dispatch for two operations: the
// second takes the first's result from the register (source 1 or 2). The
// first has its own source; a sum or product reading the register as its
// second operand is checked with its operands swapped (the same result to the
// bit), so only its source 1 is listed. The second operation's fields are
// the next operation's, which the loop then steps over.
struct Variante {
    int code;
    int source;
};
inline constexpr std::array<Variante, 10> kPremieresFusion{
    {{31, 0}, {31, 1}, {32, 0}, {32, 1}, {32, 2}, {33, 0}, {33, 1}, {34, 0}, {34, 1}, {34, 2}}};
inline constexpr std::array<Variante, 10> kSecondesFusion{{{31, 1},
                                                           {32, 1},
                                                           {32, 2},
                                                           {33, 1},
                                                           {34, 1},
                                                           {34, 2},
                                                           {31, kSourceCroisee},
                                                           {32, kSourceCroisee},
                                                           {33, kSourceCroisee},
                                                           {34, kSourceCroisee}}};
// clang-format off
#define KORMILA_SECONDES(X, CA, SA)                                                                \
    X(CA, SA, 31, 1) X(CA, SA, 32, 1) X(CA, SA, 32, 2) X(CA, SA, 33, 1) X(CA, SA, 34, 1)           \
    X(CA, SA, 34, 2)
#define KORMILA_CROISEES(X, CA)                                                                    \
    X(CA, 0, 31, kSourceCroisee) X(CA, 0, 32, kSourceCroisee) X(CA, 0, 33, kSourceCroisee)         \
    X(CA, 0, 34, kSourceCroisee)
#define KORMILA_FUSIONS(X)                                                                         \
    KORMILA_SECONDES(X, 31, 0) KORMILA_SECONDES(X, 31, 1) KORMILA_SECONDES(X, 32, 0)               \
    KORMILA_SECONDES(X, 32, 1) KORMILA_SECONDES(X, 32, 2) KORMILA_SECONDES(X, 33, 0)               \
    KORMILA_SECONDES(X, 33, 1) KORMILA_SECONDES(X, 34, 0) KORMILA_SECONDES(X, 34, 1)               \
    KORMILA_SECONDES(X, 34, 2) KORMILA_CROISEES(X, 31) KORMILA_CROISEES(X, 32)                     \
    KORMILA_CROISEES(X, 33) KORMILA_CROISEES(X, 34)
// clang-format on
// A crosswise second operation only after a first reading only slots.
constexpr bool PaireAdmise(int sa, int sb) {
    return sb != kSourceCroisee || sa == 0;
}
inline constexpr int kPremiereEntreeFusion =
    kPremiereEntreeSource + (kSourcesScalaires - 1) * (0 KORMILA_SCALAIRES(KORMILA_PLUS_UN));
#undef KORMILA_PLUS_UN
constexpr int IndiceVariante(const auto& variantes, int code, int source) {
    for (int k = 0; k < static_cast<int>(variantes.size()); ++k)
        if (variantes[k].code == code && variantes[k].source == source)
            return k;
    return -1;
}
// The entries of the admitted pairs, numbered in turn (kEchoue for the others).
inline constexpr auto kEntreesFusion = [] {
    std::array<std::array<std::uint8_t, kSecondesFusion.size()>, kPremieresFusion.size()> t{};
    int e = kPremiereEntreeFusion;
    for (std::size_t a = 0; a < kPremieresFusion.size(); ++a)
        for (std::size_t b = 0; b < kSecondesFusion.size(); ++b)
            t[a][b] = PaireAdmise(kPremieresFusion[a].source, kSecondesFusion[b].source)
                          ? static_cast<std::uint8_t>(e++)
                          : kEchoue;
    if (e > 256)
        throw "too many entries for a byte";
    return t;
}();
constexpr std::uint8_t EntreeFusion(int ca, int sa, int cb, int sb) {
    const int a = IndiceVariante(kPremieresFusion, ca, sa);
    const int b = IndiceVariante(kSecondesFusion, cb, sb);
    return a < 0 || b < 0 ? kEchoue : kEntreesFusion[a][b];
}

// The opcode of the scalar operation each table entry runs (of a pair, the
// first one's), 0 for the entries of the other operations.
inline constexpr auto kOpcodesScalaires = [] {
    std::array<std::uint8_t, 256> t{};
#define KORMILA_ENTREE(C)                                                                          \
    t[kEntrees[C]] = t[EntreeSource(C, 1)] = t[EntreeSource(C, 2)] = t[EntreeSource(C, 3)] = C;
    KORMILA_SCALAIRES(KORMILA_ENTREE)
#undef KORMILA_ENTREE
#define KORMILA_ENTREE(CA, SA, CB, SB) t[EntreeFusion(CA, SA, CB, SB)] = CA;
    KORMILA_FUSIONS(KORMILA_ENTREE)
#undef KORMILA_ENTREE
    return t;
}();

// Runs a checked program: no byte or slot is checked again here. Each
// operation is inlined in its own case: one jump per operation and no call.
// precedent ends with the last scalar result. appels counts the calls under
// way, as a guard on the entry a nested run could otherwise rewrite; connu
// holds what the calls of this run have checked.
template <class Unite>
[[gnu::always_inline]] inline bool
Execute(Figure& figure, Real6* cases, const ProgrammeVerifie& programme, const std::uint8_t* octets,
        const Unite& unite, int profondeur, Real6& precedent, int& appels, AppelConnu& connu) {
    for (const ProgrammeVerifie::Operation* o = programme.operations.data();; ++o) {
        switch (o->code) {
#define KORMILA_OPERATION(C)                                                                       \
    case kEntrees[C]:                                                                              \
        if (Operation<C>(cases, o->resultat, o->operande1, o->operande2, unite, precedent))        \
            return true;                                                                           \
        break;
            KORMILA_OPERATIONS(KORMILA_OPERATION)
#undef KORMILA_OPERATION
#define KORMILA_SOURCE(C, S)                                                                       \
    case EntreeSource(C, S):                                                                       \
        if (Operation<C, S>(cases, o->resultat, o->operande1, o->operande2, unite, precedent))     \
            return true;                                                                           \
        break;
#define KORMILA_SOURCES(C) KORMILA_SOURCE(C, 1) KORMILA_SOURCE(C, 2) KORMILA_SOURCE(C, 3)
            KORMILA_SCALAIRES(KORMILA_SOURCES)
#undef KORMILA_SOURCES
#undef KORMILA_SOURCE
#define KORMILA_FUSION(CA, SA, CB, SB)                                                             \
    case EntreeFusion(CA, SA, CB, SB): {                                                           \
        const Real6 avantPaire = precedent;                                                        \
        if (Operation<CA, SA>(cases, o->resultat, o->operande1, o->operande2, unite, precedent))   \
            return true;                                                                           \
        ++o;                                                                                       \
        if (Operation<CB, SB>(cases, o->resultat, o->operande1, o->operande2, unite, precedent,    \
                              avantPaire))                                                         \
            return true;                                                                           \
        break;                                                                                     \
    }
            KORMILA_FUSIONS(KORMILA_FUSION)
#undef KORMILA_FUSION
        case kAppel: {
            // Its result slot and argument slots have been checked.
            const std::uint8_t objet = o->operande1;
            if (objet < 1 || objet > figure.NombreObjets)
                return true;
            Real6 r1; // set when the call succeeds
            ++appels;
            const bool echec = AppelleObjet(figure, cases, octets + o->position + 2, o->operande2,
                                            objet, r1, profondeur + 1, connu);
            --appels;
            if (echec)
                return true;
            cases[o->resultat] = r1;
            break;
        }
        case kEchoue:
            return true;
        case kFin:
            return false;
        default: // the checked form holds table entries only
            __builtin_unreachable();
        }
    }
}

} // namespace kormila::execution
