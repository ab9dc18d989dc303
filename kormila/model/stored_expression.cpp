#include "stored_expression.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>

#include "accessors.h"
#include "evaluator.h"
#include "evaluator_loop.h"
#include "expression_compiler.h"
#include "real_maths.h"

namespace kormila {

namespace {

// Calls nest along the definition order of the figure, so a chain is never
// longer than the objects; a deeper one comes from a damaged figure.
constexpr int kProfondeurMax = kMaxObjets;

constexpr std::uint64_t Masque(std::array<std::uint8_t, 8> octets) {
    return std::bit_cast<std::uint64_t>(octets);
}

// What the direct run checks of a record and of the figure's counts before
// anything else, as sixteen bytes of each compared at once: the record's
// fields it depends on, the constants (count, first) and the list (length,
// start) with the flag of a constant expression, the texts, the padding and
// the two bytes past the record masked out; and the counts of objects,
// records in use, constants and list bytes, each at least what the entry
// needs (the padding after the count of objects masked out).
static_assert(sizeof(ExpressionObjet) == 14 && offsetof(ExpressionObjet, PremiereConstante) == 2 &&
              offsetof(ExpressionObjet, LongueurListe) == 8 &&
              offsetof(ExpressionObjet, DebutListe) == 10 &&
              offsetof(ExpressionObjet, ExpressionConstante) == 12);
static_assert(std::is_standard_layout_v<Figure> && offsetof(Figure, NombreObjets) == 0 &&
              offsetof(Figure, ExpressionsUtilisees) == 8 &&
              offsetof(Figure, ConstantesUtilisees) == 10 &&
              offsetof(Figure, ListesUtilisees) == 14);
// Sixteen bytes from the last record stay within the figure.
static_assert(offsetof(Figure, ExpressionsObjets) + sizeof(Figure::ExpressionsObjets) + 2 <=
              sizeof(Figure));
inline constexpr std::array<std::uint8_t, 16> kMasqueRecord{0xFF, 0,    0xFF, 0xFF, 0,    0,   0,
                                                            0,    0xFF, 0,    0xFF, 0xFF, 0xFF};
// The counts as eight 16-bit lanes.
inline constexpr int kVoieObjets = 0, kVoieExpressions = 4, kVoieConstantes = 5, kVoieListes = 7;
inline constexpr std::array<std::uint16_t, 8> kMasqueComptes{0x00FF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                             0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

struct alignas(16) EnTeteAttendue {
    // The record's bytes masked; byte 1 (masked out of any record) set when
    // the entry is not for the direct run, or kMarqueAppels when it is for
    // that of a call or a term only (a value request runs it apart).
    std::array<std::uint8_t, 16> record{0, 0xFF};
    std::array<std::uint16_t, 8> minimums{};
};
inline constexpr std::uint8_t kMarqueAppels = 1;
// The differences a run that admits the mark leaves out.
inline constexpr auto kSansMarque = [] {
    std::array<std::uint8_t, 16> t{};
    t.fill(0xFF);
    t[1] = static_cast<std::uint8_t>(~kMarqueAppels);
    return t;
}();

// MarqueAdmise: an entry marked kMarqueAppels conforms too.
template <bool MarqueAdmise = false>
[[gnu::always_inline]] inline bool
EnTeteConforme(const EnTeteAttendue& attendue, const Figure& figure, const ExpressionObjet& expr) {
    const auto* record = reinterpret_cast<const unsigned char*>(&expr);
    const auto* comptes = reinterpret_cast<const unsigned char*>(&figure);
#ifdef __SSE2__
    auto charge = [](const void* p) __attribute__((always_inline)) {
        return _mm_loadu_si128(static_cast<const __m128i*>(p));
    };
    __m128i differences = _mm_xor_si128(_mm_and_si128(charge(record), charge(kMasqueRecord.data())),
                                        charge(attendue.record.data()));
    if constexpr (MarqueAdmise)
        differences = _mm_and_si128(differences, charge(kSansMarque.data()));
    // Unsigned differences saturated at zero: none where each count is enough.
    const __m128i manques =
        _mm_subs_epu16(charge(attendue.minimums.data()),
                       _mm_and_si128(charge(comptes), charge(kMasqueComptes.data())));
    return _mm_movemask_epi8(
               _mm_cmpeq_epi8(_mm_or_si128(differences, manques), _mm_setzero_si128())) == 0xFFFF;
#else
    for (int k = 0; k < 16; ++k)
        if (((record[k] & kMasqueRecord[k]) ^ attendue.record[k]) &
            (MarqueAdmise ? kSansMarque[k] : 0xFF))
            return false;
    for (int k = 0; k < 8; ++k) {
        std::uint16_t compte;
        std::memcpy(&compte, comptes + 2 * k, sizeof compte);
        if (attendue.minimums[k] > (compte & kMasqueComptes[k]))
            return false;
    }
    return true;
#endif
}

// An object as the direct run loads it, in one word: its kind (byte 0) and
// value index (bytes 6 and 7) where the figure's entry holds them, so that
// the entry's word masked (MotObjet) is compared with this one masked; in the
// bytes between, what the run needs to load it: the byte offset of its entry
// among the figure's objects (1 and 2), its first slot (3) and the byte offset
// of its first value in the value pool (4 and 5).
static_assert(offsetof(ObjetFigure, GenreObjet) == 0 && offsetof(ObjetFigure, IndiceValeur) == 6 &&
              sizeof(ObjetFigure) >= 8);
constexpr std::uint64_t kMasqueObjet = Masque({0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF});
[[gnu::always_inline]] inline std::uint64_t MotObjet(const void* objet) {
    std::uint64_t mot;
    std::memcpy(&mot, objet, sizeof mot);
    return mot;
}
struct ObjetDispose {
    std::array<unsigned char, 8> octets;

    ObjetDispose() = default;
    ObjetDispose(const ObjetFigure& objet, int numero, int premiere, int source) {
        std::memcpy(octets.data(), &objet, octets.size());
        Pose16(1, numero * sizeof(ObjetFigure));
        octets[3] = static_cast<unsigned char>(premiere);
        Pose16(4, (source - 1) * sizeof(Real6));
    }
    std::uint64_t Mot() const { return MotObjet(octets.data()); }
    int Objet() const { return Lis16(1); }
    int Premiere() const { return octets[3]; }
    int Source() const { return Lis16(4); }

private:
    void Pose16(int k, std::size_t v) {
        const auto mot = static_cast<std::uint16_t>(v);
        std::memcpy(&octets[k], &mot, sizeof mot);
    }
    int Lis16(int k) const {
        std::uint16_t mot;
        std::memcpy(&mot, &octets[k], sizeof mot);
        return mot;
    }
};
static_assert(sizeof(Figure::ObjetsFigure) <= 0xFFFF && kLimiteValeurs * sizeof(Real6) <= 0xFFFF);

// Checked programs by expression record, kept for each thread: an entry serves
// whichever figure holds the same bytes there, and is checked again when the
// bytes differ. What the direct run reads comes first, in the order it reads it.
struct alignas(64) ProgrammeEnCache {
    // The record's fields the entry was laid out for; the greatest object
    // number listed, the record's number and the pool ends the record reaches
    // (a figure with fewer is the full path's).
    EnTeteAttendue enTete;
    std::uint8_t nombreObjets = 0;
    std::uint8_t blocConstantes = 0; // how the constants are copied
    // Calls under way from runs of this entry: only a call nests a run, which
    // must then leave the entry as it is.
    int enCours = 0;
    // Counts each time the entry is set, so that a run that checked a call
    // from it knows whether it still holds what was checked.
    std::uint32_t version = 0;
    // A program with operations has its objects laid out by the kinds and
    // value indices they had when the entry was last set (the direct run
    // checks them and leaves any other layout to the full path); on a word
    // boundary, so that none straddles two cache lines.
    alignas(8) std::array<ObjetDispose, kDerniereCaseObjetMax - kPremiereCaseObjet + 1> objets;
    int longueur = 0;
    // Each at the start of a cache line: a short program's bytes fill one,
    // its flags and operations another.
    alignas(64) std::array<std::uint8_t, kLongueurMaxProgramme> octets;
    alignas(64) ProgrammeVerifie programme;
};
static_assert(offsetof(ProgrammeEnCache, objets) == 48);

// A table of N records for this thread, made on its first use.
template <class T, std::size_t N> [[gnu::noinline]] std::array<T, N>* NouvelleTable() {
    thread_local std::unique_ptr<std::array<T, N>> table;
    table = std::make_unique<std::array<T, N>>();
    return table.get();
}
// The table is owned above; a plain pointer is read without the guard of a
// variable with a destructor.
template <class T, std::size_t N> [[gnu::always_inline]] inline std::array<T, N>& TableDuFil() {
    [[gnu::tls_model("initial-exec")]] thread_local std::array<T, N>* table = nullptr;
    if (!table) [[unlikely]]
        table = NouvelleTable<T, N>();
    return *table;
}

[[gnu::always_inline]] inline ProgrammeEnCache& EntreeCache(std::uint16_t expression) {
    return TableDuFil<ProgrammeEnCache, kLimiteExpressions + 1>()[expression];
}

// The values an object of each kind gives an expression: none for a function
// or a sequence, two for a point or a vector.
constexpr auto kValeursChargees = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(1);
    t[kTypeFonction] = t[kTypeSuite] = 0;
    t[kTypePoint] = t[kTypeVecteur] = 2;
    return t;
}();

// Copies n constants from the pool (a block of a fixed size where the pool
// holds one: a short copy of a variable length costs more than the whole
// block). Slots past n hold nothing the program may read.
// Element by element, which the compiler unrolls into vector moves (a block
// copy may become a slow string move).
template <int N>
[[gnu::always_inline]] inline void CopieBloc(const Figure& figure, int premiere, Real6* cases) {
    const Real6* source = &figure.PoolConstantes.slots[premiere - 1];
    for (int k = 0; k < N; ++k)
        cases[k] = source[k];
}

constexpr int kConstantesMax = kDerniereCaseConstante - kPremiereCaseConstante + 1;

// The block that copies n constants from premiere: 4, 8, 16 or all the slots
// where the pool holds that many from there, 0 for a copy element by element.
constexpr int BlocConstantes(int premiere, int n) {
    for (int bloc : {4, 8, 16, kConstantesMax})
        if (n <= bloc && premiere + bloc - 1 <= static_cast<int>(kLimiteConstantes))
            return bloc;
    return 0;
}

[[gnu::always_inline]] inline void CopieConstantesPar(int bloc, const Figure& figure, int premiere,
                                                      int n, Real6* cases) {
    switch (bloc) {
    case 4:
        CopieBloc<4>(figure, premiere, cases);
        return;
    case 8:
        CopieBloc<8>(figure, premiere, cases);
        return;
    case 16:
        CopieBloc<16>(figure, premiere, cases);
        return;
    case kConstantesMax:
        CopieBloc<kConstantesMax>(figure, premiere, cases);
        return;
    default:
        for (int k = 0; k < n; ++k)
            cases[k] = figure.PoolConstantes[premiere + k];
    }
}

[[gnu::always_inline]] inline void CopieConstantes(const Figure& figure, int premiere, int n,
                                                   Real6* cases) {
    CopieConstantesPar(BlocConstantes(premiere, n), figure, premiere, n, cases);
}

// Loads the values of the listed objects into consecutive slots from the first
// object slot, without a branch on their kind: both slots are written and the
// cursor moves by the number of values read, so a slot written past the
// cursor is overwritten or never loaded. Returns the cursor after the last
// one, or 0 for an object that is not in the figure, values outside the pool
// or slots that overflow.
int ChargeObjets(const Figure& figure, const std::uint8_t* objets, int nombre, Real6* cases) {
    int curseur = kPremiereCaseObjet;
    for (int k = 0; k < nombre; ++k) {
        const int o = objets[k];
        if (o < 1 || o > figure.NombreObjets)
            return 0;
        const ObjetFigure& objetLu = figure.ObjetsFigure[o];
        const int n = kValeursChargees[objetLu.GenreObjet];
        if (curseur + n - 1 > kDerniereCaseObjetMax)
            return 0;
        // Values of a function or a sequence are not read (their first slot of
        // the pool stands in).
        const unsigned v1 = n > 0 ? objetLu.IndiceValeur : 1u;
        if (v1 - 1u > kLimiteValeurs - 1u - (n > 1 ? 1 : 0))
            return 0;
        const Real6* valeurs = &figure.PoolValeurs.slots[v1 - 1];
        cases[curseur] = valeurs[0];
        cases[curseur + 1] = valeurs[n > 1 ? 1 : 0];
        curseur += n;
    }
    return curseur;
}

// A checked program for a run whose entry a run further up is using (one per
// depth of calls, since each depth runs one program at a time).
ProgrammeVerifie& ProgrammeAPart(int profondeur) {
    return TableDuFil<ProgrammeVerifie, kProfondeurMax + 1>()[profondeur];
}

// The unit of lengths of the object, read only by a length operation, and
// only once: a run that has none sets up no more than this.
struct UniteDifferee {
    UniteDifferee(const Figure& f, std::uint8_t o) : figure(f), objet(o) {}
    const Figure& figure;
    std::uint8_t objet;
    mutable bool lue = false;
    mutable Real6 valeur; // once lue
    Real6 operator()() const {
        if (!lue) {
            valeur = UniteLongueur(figure, objet);
            lue = true;
        }
        return valeur;
    }
};

struct RequeteTerme {
    int n = 0;
    int m = 0;
    bool recurrente = false;
    bool ordreDeux = false;
};

// The header facts of a program with operations that the direct run relies
// on, the record it was laid out for, and the slots of its objects as the
// figure's kinds lay them out now. The record's list is within the pool.
void DecodeEntete(ProgrammeEnCache& entree, const Figure& figure, int expression,
                  int nombreObjets) {
    const ExpressionObjet& expr = figure.ExpressionsObjets[expression];
    const auto& p = entree.programme;
    ++entree.version;
    entree.enTete = EnTeteAttendue{};
    if (nombreObjets > static_cast<int>(entree.objets.size()) || p.litIntermediaire ||
        expr.ExpressionConstante)
        return;
    // Constants outside the pool, or fewer than the program reads, are the
    // full path's to refuse.
    const int nombreConstantes = expr.NombreConstantesExpr;
    const int premiereConstante = expr.PremiereConstante;
    if (nombreConstantes > kConstantesMax ||
        (nombreConstantes > 0 &&
         (premiereConstante < 1 ||
          premiereConstante + nombreConstantes - 1 > static_cast<int>(kLimiteConstantes))) ||
        kPremiereCaseConstante + nombreConstantes < p.borneConstantes)
        return;
    EnTeteAttendue enTete;
    enTete.minimums[kVoieListes] =
        static_cast<std::uint16_t>(expr.DebutListe + expr.LongueurListe - 1);
    enTete.minimums[kVoieConstantes] = static_cast<std::uint16_t>(
        nombreConstantes > 0 ? premiereConstante + nombreConstantes - 1 : 0);
    enTete.minimums[kVoieExpressions] = static_cast<std::uint16_t>(expression);
    entree.blocConstantes = static_cast<std::uint8_t>(
        nombreConstantes > 0 ? BlocConstantes(premiereConstante, nombreConstantes) : 0);
    entree.nombreObjets = static_cast<std::uint8_t>(nombreObjets);
    int curseur = kPremiereCaseObjet;
    for (int k = 0; k < nombreObjets; ++k) {
        const int o = entree.octets[3 + k];
        if (o < 1 || o > figure.NombreObjets)
            return;
        const ObjetFigure& objet = figure.ObjetsFigure[o];
        const int n = kValeursChargees[objet.GenreObjet];
        if (curseur + n - 1 > kDerniereCaseObjetMax)
            return;
        // Values outside the pool are the full path's to refuse. Two values
        // are loaded whatever the kind (the second of an object that gives
        // one or none lands in a slot the next object or nothing uses), so
        // the pool must hold the one after the first.
        const int source = n > 0 ? objet.IndiceValeur : 1;
        if (source < 1 || source + 1 > static_cast<int>(kLimiteValeurs))
            return;
        entree.objets[k] = ObjetDispose(objet, o, curseur, source);
        enTete.minimums[kVoieObjets] =
            std::max(enTete.minimums[kVoieObjets], static_cast<std::uint16_t>(o));
        curseur += n;
    }
    if (curseur < p.borneObjets)
        return;
    const auto* record = reinterpret_cast<const unsigned char*>(&expr);
    for (int k = 0; k < 16; ++k)
        enTete.record[k] = record[k] & kMasqueRecord[k];
    // A program that calls a function (the kinds of its objects are checked
    // with them) is run apart when its value is asked, where its calls may
    // be spliced in.
    if (p.appelle)
        for (int k = 0; k < nombreObjets; ++k)
            if (figure.ObjetsFigure[entree.octets[3 + k]].GenreObjet == kTypeFonction)
                enTete.record[1] = kMarqueAppels;
    entree.enTete = enTete;
}

// Keeps a loaded value from being joined with its neighbour into one wide load.
[[gnu::always_inline]] inline void ValeurSeparee(Real6& v) {
#if defined(__GNUC__) && defined(__SSE2__)
    asm("" : "+x"(v));
#else
    (void)v;
#endif
}

// Loads the slots of a run of a program with operations from a checked entry
// laid out for this record whose bytes are those stored: the header, the
// constants and the objects as the entry has already checked them; parametres
// writes slots 4 to 12 when the program reads them. Returns the program, or
// null when anything does not fit (then the full path runs; nothing else was
// changed). Verifie false: the same run of this figure has already checked
// the entry as it still is, so that only the values are loaded.
template <bool Verifie = true, bool MarqueAdmise = true, class Parametres>
[[gnu::always_inline]] inline const ProgrammeVerifie*
ChargeDirecte(const Figure& figure, std::uint16_t expression, ProgrammeEnCache& entree,
              std::array<Real6, kDerniereCase + 1>& cases, const Parametres& parametres) {
    // The record in use and as laid out (a constant expression never is), its
    // list and constants within this figure's pools, its objects in the
    // figure, and the same bytes.
    if (Verifie &&
        !EnTeteConforme<MarqueAdmise>(entree.enTete, figure, figure.ExpressionsObjets[expression]))
        return nullptr;
    // The record's fields the run reads, as the entry holds them: the same
    // bytes, now checked, read where the entry already is.
    static_assert(kMasqueRecord[offsetof(ExpressionObjet, LongueurListe)] == 0xFF &&
                  kMasqueRecord[offsetof(ExpressionObjet, DebutListe)] == 0xFF &&
                  kMasqueRecord[offsetof(ExpressionObjet, DebutListe) + 1] == 0xFF &&
                  kMasqueRecord[offsetof(ExpressionObjet, PremiereConstante)] == 0xFF &&
                  kMasqueRecord[offsetof(ExpressionObjet, PremiereConstante) + 1] == 0xFF &&
                  kMasqueRecord[offsetof(ExpressionObjet, NombreConstantesExpr)] == 0xFF);
    const auto champ = [&](std::size_t k) __attribute__((always_inline)) {
        return entree.enTete.record[k];
    };
    const auto champ16 = [&](std::size_t k) __attribute__((always_inline)) {
        std::uint16_t v;
        std::memcpy(&v, &entree.enTete.record[k], sizeof v);
        return v;
    };
    if constexpr (Verifie) {
        const int longueur = champ(offsetof(ExpressionObjet, LongueurListe));
        const std::uint8_t* octets =
            &figure.PoolListes[champ16(offsetof(ExpressionObjet, DebutListe))];
        if (!MemesOctets(entree.octets.data(), octets, longueur))
            return nullptr;
    }
    const ProgrammeVerifie& programme = entree.programme;

    // The first slots start at 0 only for a program that reads them: element
    // by element, as a fill of this size may become a slow string store.
    // The second result: 0 unless the program writes it.
    cases[kCaseResultat + 1] = 0.0;
    static_assert(offsetof(ProgrammeVerifie, litDebut) ==
                  offsetof(ProgrammeVerifie, litParametres) + 1);
    std::uint16_t litRares;
    std::memcpy(&litRares,
                reinterpret_cast<const unsigned char*>(&programme) +
                    offsetof(ProgrammeVerifie, litParametres),
                sizeof litRares);
    if (litRares != 0) [[unlikely]] {
        if (programme.litDebut)
            cases[0] = cases[1] = cases[3] = 0.0;
        if (programme.litParametres)
            parametres(cases.data() + kPremiereCaseParametre);
    }
    CopieConstantesPar(entree.blocConstantes, figure,
                       champ16(offsetof(ExpressionObjet, PremiereConstante)),
                       champ(offsetof(ExpressionObjet, NombreConstantesExpr)),
                       cases.data() + kPremiereCaseConstante);
    // Each object in the slots its kind was given, read where its values were:
    // one of another kind now, or whose values have moved, is the full path's.
    // Two slots are written whatever the kind, as the full path loads them: a
    // slot past what the object gives is the next one's or never read.
    const auto* objets = reinterpret_cast<const unsigned char*>(figure.ObjetsFigure.data());
    const auto* valeurs = reinterpret_cast<const unsigned char*>(figure.PoolValeurs.slots.data());
    const ObjetDispose* const finObjets = entree.objets.data() + entree.nombreObjets;
    for (const ObjetDispose* o = entree.objets.data(); o != finObjets; ++o) {
        const ObjetDispose& dispose = *o;
        if (Verifie && ((MotObjet(objets + dispose.Objet()) ^ dispose.Mot()) & kMasqueObjet) != 0)
            [[unlikely]]
            return nullptr;
#ifdef __SSE2__
        // Two loads of one value each, stored as a pair: a value the figure
        // has just written is forwarded to a load of its own size only.
        const auto* source = reinterpret_cast<const double*>(valeurs + dispose.Source());
        _mm_storeu_pd(&cases[dispose.Premiere()], _mm_loadh_pd(_mm_load_sd(source), source + 1));
#else
        Real6 v[2];
        std::memcpy(&v[0], valeurs + dispose.Source(), sizeof(Real6));
        std::memcpy(&v[1], valeurs + dispose.Source() + sizeof(Real6), sizeof(Real6));
        ValeurSeparee(v[0]);
        cases[dispose.Premiere()] = v[0];
        cases[dispose.Premiere() + 1] = v[1];
#endif
    }
    return &programme;
}

// Copies n reals two at a time: a copy the compiler makes a string move of
// costs more to start than these few values take.
template <int N> [[gnu::always_inline]] inline void CopieReels(const Real6* source, Real6* cible) {
#ifdef __SSE2__
    for (int k = 0; k + 1 < N; k += 2)
        _mm_storeu_pd(cible + k, _mm_loadu_pd(source + k));
    if constexpr (N % 2 != 0)
        cible[N - 1] = source[N - 1];
#else
    std::copy_n(source, N, cible);
#endif
}

// Slots 4 to 12 from the arguments 1 to 9.
struct ParametresArguments {
    const ArgumentsAppel& arguments;
    [[gnu::always_inline]] void operator()(Real6* parametres) const {
        CopieReels<9>(arguments.data() + 1, parametres);
    }
};

// Whether a function's kept entry holds its record as the figure has it now:
// what the first call of a run checks before running from the entry.
[[gnu::always_inline]] inline bool
EntreeConforme(const Figure& figure, const ProgrammeEnCache& entree, std::uint16_t expression) {
    if (!EnTeteConforme(entree.enTete, figure, figure.ExpressionsObjets[expression]))
        return false;
    const int longueur = entree.enTete.record[offsetof(ExpressionObjet, LongueurListe)];
    std::uint16_t debut;
    std::memcpy(&debut, &entree.enTete.record[offsetof(ExpressionObjet, DebutListe)], sizeof debut);
    if (!MemesOctets(entree.octets.data(), &figure.PoolListes[debut], longueur))
        return false;
    const auto* objets = reinterpret_cast<const unsigned char*>(figure.ObjetsFigure.data());
    for (int k = 0; k < entree.nombreObjets; ++k) {
        const ObjetDispose& d = entree.objets[k];
        if (((MotObjet(objets + d.Objet()) ^ d.Mot()) & kMasqueObjet) != 0)
            return false;
    }
    return true;
}

// A caller's program with its calls of one function spliced in: the
// function's operations on slots the caller leaves free, its parameters read
// from the call's argument slots, its result written into the call's result
// slot, and the constants and objects it reads loaded into slots of their own
// once per run. A run uses it only when it finds both kept entries as they
// were made from and the figure still naming that function there, the same
// run in which each call would run these operations on these values.
struct Epissage {
    // What it was made (or refused) for: the caller's entry as set then, the
    // object called, its record and that record's entry as set then (none:
    // it was no function to run then).
    std::uint32_t versionAppelant = 0;
    std::uint8_t objet = 0;
    std::uint16_t expression = 0;
    const ProgrammeEnCache* appele = nullptr;
    std::uint32_t versionAppele = 0;
    bool pret = false;
    // The values the function reads from its constants and objects: their
    // places as byte offsets within the figure, and the slots they go into.
    struct Chargement {
        std::uint32_t decalage;
        std::uint8_t cible;
    };
    int nombreChargements = 0;
    std::array<Chargement, kPremiereCaseIntermediaire - kPremiereCaseConstante> chargements;
    ProgrammeVerifie programme;
};

// The record a call of objet runs from its kept entry, or 0 when it has none.
[[gnu::always_inline]] inline std::uint16_t RecordAppelable(const Figure& figure, int objet) {
    if (objet < 1 || objet > figure.NombreObjets)
        return 0;
    const ObjetFigure& o = figure.ObjetsFigure[objet];
    if (o.GenreObjet != kTypeFonction || o.NombreExpressions == 0 ||
        o.PremiereExpression - 1u >= static_cast<unsigned>(kLimiteExpressions))
        return 0;
    return o.PremiereExpression;
}

// Makes ep from the caller's entry, which no run is using, or records why
// it cannot be made. Any call the function makes, an operation that is not
// a scalar one, a slot it reads that a call would not give it, or too few
// free slots leave the calls as they are.
[[gnu::noinline]] void Episse(const Figure& figure, const ProgrammeEnCache& entree, Epissage& ep) {
    ep.versionAppelant = entree.version;
    ep.objet = 0;
    ep.expression = 0;
    ep.appele = nullptr;
    ep.pret = false;
    ep.nombreChargements = 0;
    const ProgrammeVerifie& p = entree.programme;
    // The first object called that is a function, else the first called.
    for (int i = 0; i < p.nombre; ++i) {
        const auto& o = p.operations[i];
        if (o.code != execution::kAppel || o.operande1 < 1 || o.operande1 > figure.NombreObjets)
            continue;
        const bool fonction = RecordAppelable(figure, o.operande1) != 0;
        if (ep.objet == 0 || fonction)
            ep.objet = o.operande1;
        if (fonction)
            break;
    }
    ep.expression = RecordAppelable(figure, ep.objet);
    if (ep.expression == 0)
        return;
    const ProgrammeEnCache& appele = EntreeCache(ep.expression);
    ep.appele = &appele;
    ep.versionAppele = appele.version;
    const ProgrammeVerifie& q = appele.programme;
    if (!EntreeConforme(figure, appele, ep.expression) || q.litDebut || q.litIntermediaire ||
        q.appelle || q.nombre < 2 || q.operations[q.nombre - 1].code != execution::kFin)
        return;
    for (int j = 0; j + 1 < q.nombre; ++j)
        if (execution::kOpcodesScalaires[q.operations[j].code] == 0)
            return;

    // The slots the caller's operations read or write (the second component
    // of each included); the others above the objects are free. The slot
    // just after the objects is left: the last object's second value may land
    // there.
    execution::MasqueCases utilisees;
    auto marque = [&](int s) {
        if (s <= kDerniereCase)
            utilisees.Ajoute(s);
    };
    for (int i = 0; i < p.nombre; ++i) {
        const auto& o = p.operations[i];
        marque(o.resultat);
        if (o.code == execution::kAppel) {
            for (int a = 0; a < o.operande2; ++a)
                marque(entree.octets[o.position + 2 + a]);
            continue;
        }
        for (int s : {o.resultat + 1, +o.operande1, o.operande1 + 1, +o.operande2, o.operande2 + 1})
            marque(s);
    }
    std::array<std::uint8_t, kDerniereCase + 1> libres;
    int nombreLibres = 0;
    for (int s = kPremiereCaseIntermediaire + 1; s <= kDerniereCase; ++s)
        if (!utilisees.Contient(s))
            libres[nombreLibres++] = static_cast<std::uint8_t>(s);
    // Temporaries from the first free slot up, loaded values from the last
    // one down; temporaries serve each call anew.
    int temporairesMax = 0;
    bool litObjets = false;
    std::array<int, kPremiereCaseIntermediaire> chargee;
    chargee.fill(-1);
    const ExpressionObjet& record = figure.ExpressionsObjets[ep.expression];
    const auto* base = reinterpret_cast<const unsigned char*>(&figure);
    // The slot a value the function reads from its constants or objects is
    // loaded into, or -1.
    auto charge = [&](int s) -> int {
        if (chargee[s] >= 0)
            return chargee[s];
        std::size_t decalage = 0;
        if (s < kPremiereCaseObjet) {
            const int rang = s - kPremiereCaseConstante;
            if (rang >= record.NombreConstantesExpr)
                return -1;
            decalage = static_cast<std::size_t>(
                reinterpret_cast<const unsigned char*>(
                    &figure.PoolConstantes.slots[record.PremiereConstante - 1 + rang]) -
                base);
        } else {
            // Each object's two slots, a later one's written over an earlier's.
            int source = -1;
            for (int k = 0; k < appele.nombreObjets; ++k) {
                const ObjetDispose& d = appele.objets[k];
                if (s == d.Premiere() || s == d.Premiere() + 1)
                    source = d.Source() + (s - d.Premiere()) * static_cast<int>(sizeof(Real6));
            }
            if (source < 0)
                return -1;
            litObjets = true;
            decalage = static_cast<std::size_t>(
                reinterpret_cast<const unsigned char*>(figure.PoolValeurs.slots.data()) - base +
                source);
        }
        if (temporairesMax + ep.nombreChargements >= nombreLibres)
            return -1;
        const int cible = libres[nombreLibres - 1 - ep.nombreChargements];
        ep.chargements[ep.nombreChargements++] = {static_cast<std::uint32_t>(decalage),
                                                  static_cast<std::uint8_t>(cible)};
        chargee[s] = cible;
        return cible;
    };

    ProgrammeVerifie& v = ep.programme;
    v.litParametres = p.litParametres;
    v.litDebut = p.litDebut;
    v.resultatEnRegistre = p.resultatEnRegistre;
    v.borneConstantes = p.borneConstantes;
    v.borneObjets = p.borneObjets;
    v.litIntermediaire = p.litIntermediaire;
    v.appelle = false;
    v.nombre = 0;
    const int capacite = static_cast<int>(v.operations.size());
    for (int i = 0; i < p.nombre; ++i) {
        const auto& o = p.operations[i];
        if (o.code != execution::kAppel || o.operande1 != ep.objet) {
            if (v.nombre == capacite)
                return;
            v.operations[v.nombre++] = o;
            v.appelle = v.appelle || o.code == execution::kAppel;
            continue;
        }
        const std::uint8_t* arguments = &entree.octets[o.position + 2];
        const int arite = std::min<int>(o.operande2, 9);
        const int resultat = o.resultat;
        // The caller's slot of each of the function's slots written so far.
        std::array<int, kDerniereCase + 1> ecrite;
        ecrite.fill(-1);
        int temporaires = 0;
        bool resultatEcrit = false;
        // The caller's slot that holds what the function reads from slot s,
        // or -1. Once the result slot is written, an argument there is gone.
        auto lue = [&](int s) -> int {
            if (ecrite[s] >= 0)
                return ecrite[s];
            if (s >= kPremiereCaseParametre && s < kPremiereCaseParametre + arite) {
                const int a = arguments[s - kPremiereCaseParametre];
                return resultatEcrit && a == resultat ? -1 : a;
            }
            if (s < kPremiereCaseConstante || s >= kPremiereCaseIntermediaire)
                return -1;
            return charge(s);
        };
        for (int j = 0; j + 1 < q.nombre; ++j) {
            const auto& c = q.operations[j];
            const int s1 = lue(c.operande1);
            const int s2 = execution::kOpcodesScalaires[c.code] > 30 ? lue(c.operande2) : 0;
            if (s1 < 0 || s2 < 0 || v.nombre == capacite)
                return;
            int& cible = ecrite[c.resultat];
            if (c.resultat == kCaseResultat) {
                cible = resultat;
                resultatEcrit = true;
            } else if (cible < 0) {
                if (temporaires + ep.nombreChargements >= nombreLibres)
                    return;
                cible = libres[temporaires++];
                temporairesMax = std::max(temporairesMax, temporaires);
            }
            v.operations[v.nombre++] = {c.code, static_cast<std::uint8_t>(cible),
                                        static_cast<std::uint8_t>(s1),
                                        static_cast<std::uint8_t>(s2), 0};
        }
        if (!resultatEcrit)
            return;
    }
    // A call left in may write the caches of sequences: run as a call, the
    // function would read its objects' values as they are after it, not as
    // loaded at the start.
    if (v.appelle && litObjets)
        return;
    ep.pret = true;
}

// Whether ep is to be made again: its caller's entry or the object it calls
// has changed since.
[[gnu::always_inline]] inline bool
EpissagePerime(const Figure& figure, const ProgrammeEnCache& entree, const Epissage& ep) {
    if (ep.versionAppelant != entree.version)
        return true;
    const std::uint16_t e = RecordAppelable(figure, ep.objet);
    if (!ep.appele)
        return e != 0;
    return e != ep.expression || ep.appele->version != ep.versionAppele;
}

// The program a run of a caller's loaded entry runs: its calls spliced in
// when they may be (the values they read then loaded), else its own.
[[gnu::always_inline]] inline const ProgrammeVerifie*
ProgrammeAvecAppels(const Figure& figure, std::uint16_t expression, const ProgrammeEnCache& entree,
                    Real6* cases, int profondeur) {
    auto& place = TableDuFil<std::unique_ptr<Epissage>, kLimiteExpressions + 1>()[expression];
    // Only an entry no run is using may have its splice made again.
    if (!place || EpissagePerime(figure, entree, *place)) {
        if (entree.enCours != 0)
            return &entree.programme;
        if (!place)
            place = std::make_unique<Epissage>();
        Episse(figure, entree, *place);
    }
    // As made for this entry and the record the figure names now: the calls
    // would each run that record's kept entry if it holds the figure's
    // record, within the depth allowed.
    const Epissage& ep = *place;
    if (!ep.pret || profondeur >= kProfondeurMax ||
        !EntreeConforme(figure, *ep.appele, ep.expression))
        return &entree.programme;
    const auto* base = reinterpret_cast<const unsigned char*>(&figure);
    for (int k = 0; k < ep.nombreChargements; ++k)
        std::memcpy(&cases[ep.chargements[k].cible], base + ep.chargements[k].decalage,
                    sizeof(Real6));
    return &ep.programme;
}

// A value asked of a program that calls a function, from its checked entry:
// the direct run with the calls spliced in when they may be. Returns false,
// having changed nothing, when the entry does not fit (then the full path
// runs). (The unit is read only once set; the compiler cannot see that here.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::noinline]] bool EvaluationAvecAppels(Figure& figure, std::uint8_t objet,
                                            std::uint16_t expression,
                                            const ArgumentsAppel& arguments, Real6& resultat,
                                            Real6& resultat2, bool& erreur, int profondeur) {
    ProgrammeEnCache& entree = EntreeCache(expression);
    std::array<Real6, kDerniereCase + 1> cases;
    const ProgrammeVerifie* programme =
        ChargeDirecte(figure, expression, entree, cases, ParametresArguments{arguments});
    if (!programme)
        return false;
    programme = ProgrammeAvecAppels(figure, expression, entree, cases.data(), profondeur);
    const UniteDifferee unite{figure, objet};
    Real6 dernier = 0;
    AppelConnu connu;
    const bool echec = execution::Execute(figure, cases.data(), *programme, entree.octets.data(),
                                          unite, profondeur, dernier, entree.enCours, connu);
    if (!echec) {
        resultat = programme->resultatEnRegistre ? dernier : cases[kCaseResultat];
        resultat2 = cases[kCaseResultat + 1];
    }
    erreur = echec;
    return true;
}
#pragma GCC diagnostic pop

// A value asked of a program with operations and no sequence, from a checked
// entry: the same run as the full path's without the term requests, the
// header and the checks the entry has already made. Returns false, having
// changed nothing, for anything else (then the full path runs).
[[gnu::always_inline]] inline bool EvaluationDirecte(Figure& figure, std::uint8_t objet,
                                                     std::uint16_t expression,
                                                     const ArgumentsAppel& arguments,
                                                     Real6& resultat, Real6& resultat2,
                                                     bool& erreur, int profondeur) {
    ProgrammeEnCache& entree = EntreeCache(expression);
    std::array<Real6, kDerniereCase + 1> cases;
    const ProgrammeVerifie* programme = ChargeDirecte<true, false>(
        figure, expression, entree, cases, ParametresArguments{arguments});
    if (!programme)
        return false;
    const UniteDifferee unite{figure, objet};
    Real6 dernier = 0;
    AppelConnu connu;
    const bool echec = execution::Execute(figure, cases.data(), *programme, entree.octets.data(),
                                          unite, profondeur, dernier, entree.enCours, connu);
    if (!echec) {
        resultat = programme->resultatEnRegistre ? dernier : cases[kCaseResultat];
        resultat2 = cases[kCaseResultat + 1];
    }
    erreur = echec;
    return true;
}

// Every request: term requests, programs without operations, and whatever the
// direct run leaves.
// Nint without the library call for a real below 2^52 (a larger one, or no
// number, is Nint's): the fraction taken off the truncated value is exact.
[[gnu::always_inline]] inline Real6 ArrondiProche(Real6 x) {
    if (!(std::fabs(x) < 4503599627370496.0)) [[unlikely]]
        return Nint(x);
    const Real6 n = static_cast<Real6>(static_cast<std::int64_t>(x));
    const Real6 reste = x - n;
    return std::copysign(reste >= 0.5 ? n + 1 : reste <= -0.5 ? n - 1 : n, x);
}

// The checks and cached answers of a request for term arguments[1] of suite:
// true when they answered it (erreur tells whether it failed); otherwise
// terme holds the request.
template <class Valeurs>
[[gnu::always_inline]] inline bool
RepondTerme(const Figure& figure, std::uint8_t suite, const ExpressionObjet& expr,
            const ArgumentsAppel& arguments, const Valeurs& valeurSuite, RequeteTerme& terme,
            Real6& resultat, bool& erreur) {
    const Real6 n = ArrondiProche(arguments[1]);
    // Within 1e-6 of a whole number counts as it.
    if (!(std::fabs(arguments[1] - n) < 1e-6) || n < 0 || n > 30000) {
        erreur = true;
        return true;
    }
    terme.n = static_cast<int>(n);
    const Real6 m = ArrondiProche(valeurSuite(kSuitePremierIndice));
    if (!(m >= 0 && m <= n)) {
        erreur = true;
        return true;
    }
    terme.m = static_cast<int>(m);
    const auto code = figure.ObjetsFigure[suite].CodeConstruction;
    terme.recurrente = code != 149;
    terme.ordreDeux = code == 151;
    const Real6 echec = valeurSuite(kSuiteIndiceEchec);
    if (terme.recurrente && echec > 0 && n >= echec) {
        erreur = true;
        return true;
    }
    const Real6 cache = valeurSuite(kSuiteIndiceCache);
    if (terme.recurrente && n == cache) {
        resultat = valeurSuite(kSuiteTermeCache);
        return true;
    }
    if (terme.ordreDeux && n == cache - 1) {
        resultat = valeurSuite(kSuiteTermeAvantCache);
        return true;
    }
    if (terme.recurrente && terme.n == terme.m) {
        resultat = valeurSuite(kSuitePremierTerme);
        return true;
    }
    if (terme.ordreDeux && terme.n == terme.m + 1) {
        resultat = valeurSuite(kSuiteDeuxiemeTerme);
        return true;
    }
    if (expr.ExpressionConstante) {
        resultat = valeurSuite(kSuiteTermeConstant);
        return true;
    }
    return false;
}

// Runs a loaded program once, or for a recurrence from the term after the
// cached one up to the one asked, keeping the cache and the first index that
// failed in the sequence's values.
template <class Valeurs>
[[gnu::always_inline]] inline void
ExecuteTermes(Figure& figure, std::array<Real6, kDerniereCase + 1>& cases,
              const ProgrammeVerifie& programme, const std::uint8_t* octets, std::uint8_t objet,
              int profondeur, int& appels, const RequeteTerme& terme, const Valeurs& valeurSuite,
              Real6& resultat, Real6& resultat2, bool& erreur) {
    const int p1 = kPremiereCaseParametre, p2 = p1 + 1, p3 = p1 + 2;
    if (terme.recurrente) {
        if (terme.n < valeurSuite(kSuiteIndiceCache)) {
            if (terme.ordreDeux) {
                valeurSuite(kSuiteIndiceCache) = terme.m + 1;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuiteDeuxiemeTerme);
                valeurSuite(kSuiteTermeAvantCache) = valeurSuite(kSuitePremierTerme);
            } else {
                valeurSuite(kSuiteIndiceCache) = terme.m;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuitePremierTerme);
            }
        }
        cases[p1] = valeurSuite(kSuiteIndiceCache) + 1;
        cases[p2] = valeurSuite(kSuiteTermeCache);
        if (terme.ordreDeux)
            cases[p3] = valeurSuite(kSuiteTermeAvantCache);
    }
    const UniteDifferee unite{figure, objet};
    bool echec = false;
    // The steps of one term are one run of the figure as it is.
    AppelConnu connu;
    for (;;) {
        Real6 dernier = 0;
        echec = execution::Execute(figure, cases.data(), programme, octets, unite, profondeur,
                                   dernier, appels, connu);
        if (!terme.recurrente)
            break;
        if (echec) {
            valeurSuite(kSuiteIndiceEchec) = cases[p1];
            break;
        }
        if (cases[p1] >= terme.n) {
            valeurSuite(kSuiteIndiceCache) = terme.n;
            valeurSuite(kSuiteTermeCache) = cases[kCaseResultat];
            if (terme.ordreDeux)
                valeurSuite(kSuiteTermeAvantCache) = cases[p2];
            break;
        }
        cases[p1] += 1;
        if (terme.ordreDeux)
            cases[p3] = cases[p2];
        cases[p2] = cases[kCaseResultat];
    }
    if (!echec) {
        resultat = cases[kCaseResultat];
        resultat2 = cases[kCaseResultat + 1];
    }
    erreur = echec;
}

bool TermeDirect(Figure& figure, std::uint8_t objet, std::uint16_t expression, std::uint8_t suite,
                 const ArgumentsAppel& arguments, Real6& resultat, Real6& resultat2, bool& erreur,
                 int profondeur);

// termeEssaye: the kept program's run of the term was tried and left it.
[[gnu::noinline]] void EvaluationGenerale(Figure& figure, std::uint8_t objet,
                                          std::uint16_t expression, std::uint8_t suite,
                                          const ArgumentsAppel& arguments, Real6& resultat,
                                          Real6& resultat2, bool& erreur, int profondeur,
                                          bool termeEssaye = false) {
    // A term from a kept program first, the value requests' direct run being
    // tried before this.
    if (suite != 0 && !termeEssaye &&
        TermeDirect(figure, objet, expression, suite, arguments, resultat, resultat2, erreur,
                    profondeur))
        return;
    erreur = false;
    if (profondeur > kProfondeurMax || expression < 1 || expression > figure.ExpressionsUtilisees ||
        expression > kLimiteExpressions) {
        erreur = true;
        return;
    }
    const ExpressionObjet& expr = figure.ExpressionsObjets[expression];
    RequeteTerme terme;
    auto valeurSuite = [&](int k) -> Real6& { return SlotValeur(figure, suite, k); };
    if (suite != 0 &&
        RepondTerme(figure, suite, expr, arguments, valeurSuite, terme, resultat, erreur))
        return;
    if (expr.ExpressionConstante)
        return;

    // The program is run where it is stored; one longer than a program can be,
    // or not wholly within the pool, is never run.
    const int longueur = expr.LongueurListe;
    if (longueur < 4 || longueur > kLongueurMaxProgramme || expr.DebutListe < 1 ||
        expr.DebutListe + longueur - 1 > std::min<int>(figure.ListesUtilisees, kLimiteListes)) {
        erreur = true;
        return;
    }
    const std::span<const std::uint8_t> octets(&figure.PoolListes[expr.DebutListe],
                                               static_cast<std::size_t>(longueur));
    auto code = [&](int k) { return static_cast<int>(octets[k - 1]); };
    const int typeResultat = code(1);
    const int nombreObjets = code(2);
    const int nombreParametres = code(3);

    if (longueur < nombreParametres + nombreObjets + 5) {
        if (nombreObjets == 1) {
            const int o = code(4);
            if (o < 1 || o > figure.NombreObjets) {
                erreur = true;
                return;
            }
            resultat = ValeurObjet1(figure, o);
            if (typeResultat == kTypeVecteur)
                resultat2 = ValeurObjet2(figure, o);
            return;
        }
        int i = code(longueur);
        if (terme.recurrente && i > 1) {
            const bool pair = (terme.n - terme.m) % 2 == 0;
            if (i == 3)
                resultat = valeurSuite(pair ? kSuitePremierTerme : kSuiteDeuxiemeTerme);
            else
                resultat = valeurSuite(terme.ordreDeux ? kSuiteDeuxiemeTerme : kSuitePremierTerme);
            return;
        }
        if (i < 1 || i > 9) {
            erreur = true;
            return;
        }
        resultat = arguments[i];
        if (typeResultat == kTypeVecteur)
            resultat2 = arguments[i + 1];
        return;
    }

    // The program is checked once and kept; an entry that a run further up is
    // using is never rewritten.
    const int debut = nombreParametres + nombreObjets + 4;
    ProgrammeEnCache& entree = EntreeCache(expression);
    const ProgrammeVerifie* programme = &entree.programme;
    if (entree.longueur != longueur ||
        !MemesOctets(entree.octets.data(), octets.data(), longueur)) {
        if (entree.enCours == 0) {
            ++entree.version;
            entree.longueur = longueur;
            std::copy(octets.begin(), octets.end(), entree.octets.begin());
            VerifieProgramme(octets.data(), longueur, debut, longueur, entree.programme);
        } else {
            programme = &ProgrammeAPart(profondeur);
            VerifieProgramme(octets.data(), longueur, debut, longueur, ProgrammeAPart(profondeur));
        }
    }
    if (entree.enCours == 0 && programme == &entree.programme)
        DecodeEntete(entree, figure, expression, nombreObjets);

    // Slots are loaded from the arguments, the constants and the objects; any
    // other the program reads before writing it starts at 0.
    std::array<Real6, kDerniereCase + 1> cases;
    std::fill_n(cases.begin(), kPremiereCaseParametre, 0.0);
    if (programme->litParametres || terme.recurrente)
        std::copy_n(arguments.begin() + 1, 9, cases.begin() + kPremiereCaseParametre);
    const int nombreConstantes = expr.NombreConstantesExpr;
    if (nombreConstantes > 0) {
        // The constants must lie within the pool's used part.
        if (nombreConstantes > kDerniereCaseConstante - kPremiereCaseConstante + 1 ||
            expr.PremiereConstante < 1 ||
            expr.PremiereConstante + nombreConstantes - 1 >
                std::min<int>(figure.ConstantesUtilisees, kLimiteConstantes)) {
            erreur = true;
            return;
        }
        CopieConstantes(figure, expr.PremiereConstante, nombreConstantes,
                        cases.data() + kPremiereCaseConstante);
    }
    const int curseur = ChargeObjets(figure, octets.data() + 3, nombreObjets, cases.data());
    if (curseur == 0) {
        erreur = true;
        return;
    }
    if (kPremiereCaseConstante + nombreConstantes < programme->borneConstantes ||
        curseur < programme->borneObjets || programme->litIntermediaire) [[unlikely]] {
        // Only a damaged program reads a slot nothing loaded or wrote.
        std::fill(cases.begin() + kPremiereCaseConstante + nombreConstantes,
                  cases.begin() + kPremiereCaseObjet, 0.0);
        std::fill(cases.begin() + curseur, cases.end(), 0.0);
    }

    ExecuteTermes(figure, cases, *programme, octets.data(), objet, profondeur, entree.enCours,
                  terme, valeurSuite, resultat, resultat2, erreur);
}

// What the direct run of a value request leaves: a program that calls a
// function, run apart from its entry, then anything else on the full path.
[[gnu::noinline]] void EvaluationHorsDirecte(Figure& figure, std::uint8_t objet,
                                             std::uint16_t expression, std::uint8_t suite,
                                             const ArgumentsAppel& arguments, Real6& resultat,
                                             Real6& resultat2, bool& erreur, int profondeur) {
    if (suite == 0 && profondeur <= kProfondeurMax &&
        expression - 1u < static_cast<unsigned>(kLimiteExpressions) &&
        EntreeCache(expression).enTete.record[1] == kMarqueAppels &&
        EvaluationAvecAppels(figure, objet, expression, arguments, resultat, resultat2, erreur,
                             profondeur))
        return;
    EvaluationGenerale(figure, objet, expression, suite, arguments, resultat, resultat2, erreur,
                       profondeur);
}

// A term of a sequence whose values are all within the pool, its term
// expression a program with operations run from a checked entry: the same
// requests, cache and iteration as the full path's, without its set-up.
// Returns false for anything else, having changed nothing but erreur (then
// the full path answers the request again from the start).
[[gnu::noinline]] bool TermeDirect(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                                   std::uint8_t suite, const ArgumentsAppel& arguments,
                                   Real6& resultat, Real6& resultat2, bool& erreur,
                                   int profondeur) {
    if (profondeur > kProfondeurMax || expression < 1 || expression > figure.ExpressionsUtilisees ||
        expression > kLimiteExpressions)
        return false;
    const unsigned premiere = figure.ObjetsFigure[suite].IndiceValeur;
    if (premiere < 1 || premiere + kSuiteTermeAvantCache - 1 > kLimiteValeurs)
        return false;
    Real6* const valeurs = figure.PoolValeurs.slots.data() + (premiere - 1);
    auto valeurSuite = [&](int k) -> Real6& { return valeurs[k - 1]; };
    erreur = false;
    const ExpressionObjet& expr = figure.ExpressionsObjets[expression];
    RequeteTerme terme;
    if (RepondTerme(figure, suite, expr, arguments, valeurSuite, terme, resultat, erreur))
        return true;

    // Parameters beyond those the iteration sets are read only by a program
    // that reads them before writing them.
    ProgrammeEnCache& entree = EntreeCache(expression);
    std::array<Real6, kDerniereCase + 1> cases;
    const ProgrammeVerifie* programme =
        ChargeDirecte(figure, expression, entree, cases, ParametresArguments{arguments});
    if (!programme)
        return false;
    ExecuteTermes(figure, cases, *programme, entree.octets.data(), objet, profondeur,
                  entree.enCours, terme, valeurSuite, resultat, resultat2, erreur);
    return true;
}

// Slots 4 to 12 from the caller's slots a call names (0 past its arguments).
struct ParametresAppel {
    const Real6* cases;
    const std::uint8_t* slots;
    int arite;
    [[gnu::always_inline]] void operator()(Real6* parametres) const {
        static constexpr std::array<Real6, 9> kZeros{};
        CopieReels<9>(kZeros.data(), parametres);
        for (int k = 0; k < std::min(arite, 9); ++k)
            parametres[k] = cases[slots[k]];
    }
};

// The arguments of a call for the full path: out of line, so that their set-up
// stays off the path of a function run from its kept program.
[[gnu::noinline]] ArgumentsAppel ArgumentsDe(const Real6* cases, const std::uint8_t* slots,
                                             int arite) {
    ArgumentsAppel a;
    static constexpr ArgumentsAppel kZeros{};
    CopieReels<std::tuple_size_v<ArgumentsAppel>>(kZeros.data(), a.data());
    for (int k = 0; k < arite; ++k)
        a[k + 1] = cases[slots[k]];
    return a;
}

} // namespace

namespace {

// Runs a function's program from its kept entry once loaded: true when it
// failed.
[[gnu::always_inline]] inline bool ExecuteAppel(Figure& figure, ProgrammeEnCache& entree,
                                                const ProgrammeVerifie& programme,
                                                std::array<Real6, kDerniereCase + 1>& appel,
                                                std::uint8_t objet, Real6& resultat,
                                                int profondeur) {
    const UniteDifferee unite{figure, objet};
    Real6 dernier = 0;
    AppelConnu connu;
    const bool echec = execution::Execute(figure, appel.data(), programme, entree.octets.data(),
                                          unite, profondeur, dernier, entree.enCours, connu);
    if (!echec)
        resultat = programme.resultatEnRegistre ? dernier : appel[kCaseResultat];
    return echec;
}

} // namespace

bool AppelleObjet(Figure& figure, const Real6* cases, const std::uint8_t* slots, int arite,
                  std::uint8_t objet, Real6& resultat, int profondeur, AppelConnu& connu) {
    // The function this run called last, its entry as it was then: the
    // object, its record and program, and the figure were checked then.
    std::array<Real6, kDerniereCase + 1> appel;
    if (objet == connu.objet) {
        auto& entree = *static_cast<ProgrammeEnCache*>(const_cast<void*>(connu.entree));
        if (entree.version == connu.version) {
            const ProgrammeVerifie* programme = ChargeDirecte<false>(
                figure, 0, entree, appel, ParametresAppel{cases, slots, arite});
            return ExecuteAppel(figure, entree, *programme, appel, objet, resultat, profondeur);
        }
    }
    const auto& o = figure.ObjetsFigure[objet];
    Real6 r2 = 0;
    bool echec = false;
    if (o.GenreObjet == kTypeSuite && o.NombreExpressions >= 2) {
        // A term request goes the general way, which tries the kept program first.
        const std::uint16_t e = IndiceExpression2(figure, objet);
        const ArgumentsAppel arguments = ArgumentsDe(cases, slots, arite);
        if (!TermeDirect(figure, objet, e, objet, arguments, resultat, r2, echec, profondeur))
            EvaluationGenerale(figure, objet, e, objet, arguments, resultat, r2, echec, profondeur,
                               true);
        return echec;
    }
    if (o.GenreObjet != kTypeFonction || o.NombreExpressions == 0)
        return true;
    const auto e = o.PremiereExpression; // its first record
    if (e >= 1 && e <= kLimiteExpressions && figure.ExpressionsObjets[e].ExpressionConstante) {
        resultat = ValeurObjet1(figure, objet);
        return false;
    }
    // The function's program run where its checked entry is, its arguments
    // read straight from the caller's slots.
    if (profondeur <= kProfondeurMax && e - 1u < static_cast<unsigned>(kLimiteExpressions)) {
        ProgrammeEnCache& entree = EntreeCache(e);
        const ProgrammeVerifie* programme =
            ChargeDirecte(figure, e, entree, appel, ParametresAppel{cases, slots, arite});
        if (programme) {
            connu = {objet, entree.version, &entree};
            return ExecuteAppel(figure, entree, *programme, appel, objet, resultat, profondeur);
        }
    }
    EvaluationGenerale(figure, objet, e, 0, ArgumentsDe(cases, slots, arite), resultat, r2, echec,
                       profondeur);
    return echec;
}

namespace {} // namespace

void EvaluateurVectoriel(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                         std::uint8_t suite, const ArgumentsAppel& arguments, Real6& resultat,
                         Real6& resultat2, bool& erreur, int profondeur) {
    // A value request (no term) of a record in use: the direct run's, which
    // checks that the record is in use and leaves anything else to the full
    // path.
    if ((suite | static_cast<unsigned>(profondeur > kProfondeurMax)) == 0 &&
        expression - 1u < static_cast<unsigned>(kLimiteExpressions) &&
        EvaluationDirecte(figure, objet, expression, arguments, resultat, resultat2, erreur,
                          profondeur))
        return;
    EvaluationHorsDirecte(figure, objet, expression, suite, arguments, resultat, resultat2, erreur,
                          profondeur);
    // Not a tail call, which would write over the arguments the caller left
    // on the stack: the direct run then reads them there when it returns
    // instead of keeping them in registers all along.
#if defined(__GNUC__)
    asm volatile("");
#endif
}

} // namespace kormila
