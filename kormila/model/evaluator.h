#pragma once
// Running compiled formulas: the scalar operations with their domain guards,
// the byte-code loop shared by prepared programs and stored expressions, and
// the prepared program of a compiled formula.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "expression_compiler.h"
#include "kormila/figure.h"

namespace kormila {

// A program checked once, as a loop reading it byte by byte would check it:
// its operations with their slots, then its end, or a failure where that loop
// would fail.
struct ProgrammeVerifie {
    struct Operation {
        std::uint8_t code; // its entry in the running loop's table
        std::uint8_t resultat;
        std::uint8_t operande1;
        std::uint8_t operande2;
        // Of a call: its opcode's place in the program; its object is in
        // operande1 and the count of its arguments in operande2.
        std::uint8_t position;
    };
    // What a run reads comes first, so that a short program's flags and
    // operations share a cache line.
    // Side by side, so that a run tests both at once.
    bool litParametres = false; // slots 4 to 12
    bool litDebut = false;      // slots 0 to 3 (slot 1 read by the reader included)
    // The last operation is a scalar one into slot 1: after a run that did
    // not fail, the runner holds the result without reading the slot back.
    bool resultatEnRegistre = false;
    bool appelle = false; // it has a call
    std::array<Operation, kLongueurMaxProgramme / 2 + 2> operations;
    int nombre = 0;
    // What the program reads before writing it, beyond slots 0 to 3: the
    // constant slots below borneConstantes, the object slots below borneObjets,
    // and whether it reads an intermediate slot.
    int borneConstantes = kPremiereCaseConstante;
    int borneObjets = kPremiereCaseObjet;
    bool litIntermediaire = false;
};

// octets[k - 1] is byte k of a program whose bytes 1 to fin exist; its
// operations are those from byte debut up to longueur. Chained + - * / may
// be joined two to an entry.
void VerifieProgramme(const std::uint8_t* octets, int fin, int debut, int longueur,
                      ProgrammeVerifie& v);

struct ProgrammeCalcul {
    bool ProgrammeConstant = false; // slot 1 already holds the value
    bool EchecCalcul = false;
    std::uint8_t DebutOperations = 0;
    std::uint8_t LongueurCode = 0;
    std::array<std::uint8_t, 2> CompteursEchantillonnage{}; // the curve sampler's own counts
    std::array<Real6, kDerniereCase + 1> Cases{};
    std::array<std::uint8_t, 203> Code{}; // bytes 1 to 202

    // The checked form of the bytes it was made from; checked again only when
    // the program has changed since.
    struct Verification {
        bool faite = false;
        std::uint8_t debut = 0;
        std::uint8_t longueur = 0;
        std::array<std::uint8_t, 203> code;
        ProgrammeVerifie programme;
    };
    Verification VerificationCode;
};

// Value k of object i, read in place (as ValeurObjet does): the running paths
// read one for every object a program names.
inline Real6 ValeurEnPlace(const Figure& f, int i, int k) {
    const unsigned s = f.ObjetsFigure[i].IndiceValeur + k - 1u; // a damaged entry reads 0
    return s - 1u < kLimiteValeurs ? f.PoolValeurs.slots[s - 1] : 0;
}

// Opcodes 1 to 30; erreur and resultat are left alone for an unknown opcode.
void FonctionUnaire(std::uint8_t code, Real6 x, Real6& resultat, bool& erreur);
// Opcodes 31 to 50; a is the left operand.
void OperationBinaire(std::uint8_t code, Real6 a, Real6 b, Real6& resultat, bool& erreur);
std::uint8_t AriteOperation(std::uint8_t code);

// Whether the bytes of two programs are the same (n at least 1). Always
// inlined: called, it costs the direct run of a short program a tenth.
[[gnu::always_inline]] inline bool MemesOctets(const std::uint8_t* a, const std::uint8_t* b,
                                               int n) {
    // Sixteen bytes at a time, the last block overlapping the one before it,
    // so that nothing past the n bytes is read; the differences of all blocks
    // are gathered and tested once.
#ifdef __SSE2__
    if (n >= 16) {
        auto difference =
            [](const std::uint8_t* x, const std::uint8_t* y) __attribute__((always_inline)) {
            return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
        };
        const std::uint8_t* const dernier = a + n - 16;
        // The first and the last block, which cover up to 32 bytes without a
        // loop, then the blocks between.
        __m128i d = _mm_or_si128(difference(a, b), difference(dernier, b + n - 16));
        // A loop kept rolled: unrolled for every length a program may have,
        // it spilled at each block.
#pragma GCC unroll 1
        for (a += 16, b += 16; a < dernier; a += 16, b += 16)
            d = _mm_or_si128(d, difference(a, b));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    auto mot = [](const std::uint8_t* p) __attribute__((always_inline)) {
        std::uint64_t m;
        std::memcpy(&m, p, sizeof m);
        return m;
    };
    auto bloc = [&](int k) __attribute__((always_inline)) {
        return (mot(a + k) ^ mot(b + k)) | (mot(a + k + 8) ^ mot(b + k + 8));
    };
    if (n >= 16) {
        std::uint64_t d = bloc(n - 16);
        for (int k = 0; k + 16 < n; k += 16)
            d |= bloc(k);
        return d == 0;
    }
    if (n >= 8)
        return ((mot(a) ^ mot(b)) | (mot(a + n - 8) ^ mot(b + n - 8))) == 0;
    for (int k = 0; k < n; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// A program of the formula, with its constants and the current values of the
// objects it reads; parameter slots are the caller's to fill.
std::unique_ptr<ProgrammeCalcul> PrepareProgramme(const Figure& figure,
                                                  const FormuleCompilee& formule);
void EvalueProgramme(Figure& figure, ProgrammeCalcul& programme);
// Reloads the current values of the objects a prepared program reads, so that
// a program kept across moves is run on the figure as it now is.
void ChargeValeursObjets(const Figure& figure, const FormuleCompilee& formule,
                         ProgrammeCalcul& programme);

} // namespace kormila
