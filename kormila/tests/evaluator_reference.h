/*
 * Runs compiled expression programs one checked byte at a time. EvalueProgramme and Appelle both
 * go through Execute, which hands each opcode to FonctionUnaire, OperationBinaire or
 * OperationVecteur over a slot array and stops at the first failure. EvaluateurVectoriel copies a
 * stored expression's bytes out of PoolListes and fills the parameter, constant and object slots.
 * For a sequence it runs the program once per index, from the cached term up to the requested one,
 * and updates the cache and the failure index kept in the sequence's value slots. Appelle and
 * EvaluateurVectoriel call each other for calls to functions and sequences, and each nested level
 * adds one to the depth.
 */
#pragma once
// The running loop and the stored-expression evaluator as they were before
// the fast paths: one plain check per byte, every slot zeroed, each value
// read through the accessors. Kept as the oracle the fast paths are compared
// with, bit for bit, on random and damaged programs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "accessors.h"
#include "evaluator.h"
#include "real_maths.h"
#include "stored_expression.h"

namespace kormila::reference {

// Declared ahead so that Appelle can call it. The default depth of 0 is given only here, and each
// nested call passes its own depth plus one.
inline void EvaluateurVectoriel(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                                std::uint8_t suite, ArgumentsAppel arguments, Real6& resultat,
                                Real6& resultat2, bool& erreur, int profondeur = 0);

using Cases = std::array<Real6, kDerniereCase + 1>;

// The two-component and length operations; false when opcode is not one.
inline bool OperationVecteur(int op, Cases& cases, int res, int s1, int s2, Real6 unite,
                             bool& echec) {
    // A vector takes two consecutive slots. An operand in the last slot has no second component,
    // so 0 is read for it.
    const Real6 x1 = cases[s1], x2 = cases[s2];
    const Real6 y1 = s1 < kDerniereCase ? cases[s1 + 1] : 0.0;
    const Real6 y2 = s2 < kDerniereCase ? cases[s2 + 1] : 0.0;
    // Writes both components only when both are finite and the result slot is not the last one, so
    // a failed vector operation leaves the slots untouched.
    auto vecteur = [&](Real6 vx, Real6 vy) {
        echec = res >= kDerniereCase || !std::isfinite(vx) || !std::isfinite(vy);
        if (!echec) {
            cases[res] = vx;
            cases[res + 1] = vy;
        }
    };
    // Lengths are divided by the unit, and squared lengths and scalar products by its square. A
    // zero divisor or a non-finite quotient fails. For x1 = 3, y1 = 4 and unit 2, opcode 51 stores
    // 5 / 2 = 2.5.
    auto longueur = [&](Real6 v, Real6 diviseur) {
        echec = diviseur == 0 || !std::isfinite(v / diviseur);
        if (!echec)
            cases[res] = v / diviseur;
    };
    switch (op) {
    case 51:
        longueur(Hypotenuse(x1, y1), unite);
        return true;
    case 52:
        longueur(x1 * x1 + y1 * y1, unite * unite);
        return true;
    case 71:
        longueur(x1 * x2 + y1 * y2, unite * unite);
        return true;
    case 72:
    case 73:
        // Opcode 72 stores 1 when both components are equal, and 73 stores 1 when they differ.
        // Neither can fail.
        cases[res] = (op == 72) == (x1 == x2 && y1 == y2) ? 1 : 0;
        return true;
    case 74:
        longueur(std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1)), unite);
        return true;
    case 101:
        // Zero components are kept as they are, so a +0 is never turned into -0.
        vecteur(x1 == 0 ? x1 : -x1, y1 == 0 ? y1 : -y1);
        return true;
    case 111:
        vecteur(x2 * x1, y2 * x1);
        return true;
    case 112:
        // The scalar divisor comes from s2. Below 1e-10 in magnitude the division fails before any
        // quotient is formed.
        echec = std::fabs(x2) < 1e-10;
        if (!echec)
            vecteur(x1 / x2, y1 / x2);
        return true;
    case 121:
        vecteur(x1 + x2, y1 + y2);
        return true;
    case 122:
        vecteur(x1 - x2, y1 - y2);
        return true;
    case 123:
        vecteur(x2 - x1, y2 - y1);
        return true;
    // Any other opcode writes nothing and leaves echec as the caller passed it.
    default:
        return false;
    }
}

inline bool Appelle(Figure& figure, Cases& cases, const std::uint8_t* code, int fin, int cp,
                    int profondeur) {
    // A call is laid out as opcode, result slot and argument count, followed by that many argument
    // slots. Opcode 200 + k names the k-th object of the program's header, stored at byte 3 + k
    // after the object count at byte 2; for op 201 the object is code[4].
    const int op = code[cp];
    const int res = code[cp + 1];
    const int arite = code[cp + 2];
    const int nombreObjets = fin >= 2 ? code[2] : -1;
    const int k = op - 200;
    // An index past the header's object count, or past fin, gives -1, so the range check that
    // follows fails the call.
    const int objet = (k <= nombreObjets && 3 + k <= fin) ? code[3 + k] : -1;
    if (objet < 1 || objet > figure.NombreObjets)
        return true;
    // Arguments start at index 1, matching the parameter slots that EvaluateurVectoriel fills from
    // arguments[1] to arguments[9]. Unused entries stay 0.
    ArgumentsAppel arguments{};
    for (int a = 0; a < arite; ++a)
        arguments[a + 1] = cases[code[cp + 3 + a]];
    const auto& o = figure.ObjetsFigure[objet];
    Real6 r1 = 0, r2 = 0;
    bool echec = false;
    const auto obj = static_cast<std::uint8_t>(objet);
    // A sequence with a second expression is computed at the index given by the first argument. It
    // is passed as its own sequence, so its caches are read and updated.
    if (o.GenreObjet == kTypeSuite && o.NombreExpressions >= 2) {
        reference::EvaluateurVectoriel(figure, obj, IndiceExpression2(figure, objet), obj,
                                       arguments, r1, r2, echec, profondeur + 1);
    } else if (o.GenreObjet == kTypeFonction && o.NombreExpressions > 0) {
        const auto e = IndiceExpression1(figure, objet);
        // A function whose stored expression is constant returns its stored value without running
        // anything.
        if (e >= 1 && e <= kLimiteExpressions && figure.ExpressionsObjets[e].ExpressionConstante)
            r1 = ValeurObjet1(figure, objet);
        else
            reference::EvaluateurVectoriel(figure, obj, e, 0, arguments, r1, r2, echec,
                                           profondeur + 1);
    } else {
        // Any other kind of object, or one with no expressions, fails the call.
        echec = true;
    }
    // Only the first component is stored, and the result slot keeps its old value on failure.
    if (!echec)
        cases[res] = r1;
    return echec;
}

// code[k] is byte k; bytes 1 to taille - 1 exist.
inline bool Execute(Figure& figure, Cases& cases, const std::uint8_t* code, std::size_t taille,
                    int debut, int longueur, Real6 unite, int profondeur) {
    // fin is the last byte that may be read: the program length, cut down to the array's last
    // index. A start below 1 fails unless longueur is at most that start.
    const int fin = std::min(longueur, static_cast<int>(taille) - 1);
    int cp = debut;
    if (cp < 1)
        return cp < longueur;
    while (cp < longueur) {
        // Each operation needs its result byte within fin; a truncated operation fails instead of
        // reading past it.
        if (cp + 1 > fin)
            return true;
        const int op = code[cp];
        const int res = code[cp + 1];
        // Before anything is called, a call opcode needs its count byte and all argument bytes
        // within fin, at most 10 arguments, and every slot number in range. cp then skips the
        // opcode, result, count and arguments.
        if (op >= 201 && op <= 226) {
            if (cp + 2 > fin)
                return true;
            const int arite = code[cp + 2];
            if (arite > 10 || cp + 2 + arite > fin || res > kDerniereCase)
                return true;
            for (int a = 0; a < arite; ++a)
                if (code[cp + 3 + a] > kDerniereCase)
                    return true;
            if (Appelle(figure, cases, code, fin, cp, profondeur))
                return true;
            cp += arite + 3;
            continue;
        }
        // Other opcodes get their operand count from AriteOperation. Missing operands read slot 0,
        // and only the bytes the opcode uses are checked as slots. For example, a two-operand
        // opcode at cp = 4 in a program of length 6 needs byte 7, which is past fin, so it fails.
        const int arite = AriteOperation(static_cast<std::uint8_t>(op));
        if (cp + 1 + arite > fin)
            return true;
        const int s1 = arite >= 1 ? code[cp + 2] : 0;
        const int s2 = arite >= 2 ? code[cp + 3] : 0;
        if (res > kDerniereCase || s1 > kDerniereCase || s2 > kDerniereCase)
            return true;
        cp += arite + 2;
        bool echec = false;
        const auto o = static_cast<std::uint8_t>(op);
        // Opcodes 1 to 30 take one operand and 31 to 50 take two; all others go to the vector and
        // length operations. cp has already moved past the operands.
        if (op >= 1 && op <= 30)
            FonctionUnaire(o, cases[s1], cases[res], echec);
        else if (op >= 31 && op <= 50)
            OperationBinaire(o, cases[s1], cases[s2], cases[res], echec);
        else
            OperationVecteur(op, cases, res, s1, s2, unite, echec);
        // The first failure ends the run, and slots written by earlier operations keep their new
        // values.
        if (echec)
            return true;
    }
    return false;
}

inline void EvalueProgramme(Figure& figure, ProgrammeCalcul& p) {
    // A constant program keeps its slots and its EchecCalcul from before.
    if (p.ProgrammeConstant)
        return;
    // The program's own slots are used and not cleared, so a second run starts from what the first
    // left. The unit is read from slot kCaseUnite.
    p.EchecCalcul = Execute(figure, p.Cases, p.Code.data(), p.Code.size(), p.DebutOperations,
                            p.LongueurCode, p.Cases[kCaseUnite], 0);
}

inline void EvaluateurVectoriel(Figure& figure, std::uint8_t objet, std::uint16_t expression,
                                std::uint8_t suite, ArgumentsAppel arguments, Real6& resultat,
                                Real6& resultat2, bool& erreur, int profondeur) {
    // Fails at once past the depth limit, or for an expression index outside both the used range
    // and the allocated range.
    erreur = false;
    if (profondeur > kMaxObjets || expression < 1 || expression > figure.ExpressionsUtilisees ||
        expression > kLimiteExpressions) {
        erreur = true;
        return;
    }
    const ExpressionObjet& expr = figure.ExpressionsObjets[expression];
    int n = 0, m = 0;
    bool recurrente = false, ordreDeux = false;
    auto valeurSuite = [&](int k) -> Real6& { return SlotValeur(figure, suite, k); };
    if (suite != 0) {
        // For a sequence, arguments[1] is the requested index n and must be a whole number from 0
        // to 30000. The stored first index, once rounded, must lie between 0 and n.
        const Real6 nr = arguments[1];
        if (nr < 0 || nr > 30000 || nr != std::trunc(nr)) {
            erreur = true;
            return;
        }
        n = static_cast<int>(nr);
        const Real6 mr = Nint(valeurSuite(kSuitePremierIndice));
        if (!(mr >= 0 && mr <= nr)) {
            erreur = true;
            return;
        }
        m = static_cast<int>(mr);
        const auto code = figure.ObjetsFigure[suite].CodeConstruction;
        // Construction code 149 is the only sequence kind not computed by recurrence. Code 151 is
        // the order-two kind, which also keeps the term before the cached one.
        recurrente = code != 149;
        ordreDeux = code == 151;
        const Real6 echec = valeurSuite(kSuiteIndiceEchec);
        // Once a recurrence has failed at some index, every index from there on fails without
        // running.
        if (recurrente && echec > 0 && nr >= echec) {
            erreur = true;
            return;
        }
        const Real6 cache = valeurSuite(kSuiteIndiceCache);
        // Checked before anything runs: the cached index, the index just before it for order two,
        // and then the first and second terms. For example, with first index m = 2 and no cache
        // match, an order-two sequence asked for n = 3 returns its second term.
        if (recurrente && nr == cache) {
            resultat = valeurSuite(kSuiteTermeCache);
            return;
        }
        if (ordreDeux && nr == cache - 1) {
            resultat = valeurSuite(kSuiteTermeAvantCache);
            return;
        }
        if (recurrente && n == m) {
            resultat = valeurSuite(kSuitePremierTerme);
            return;
        }
        if (ordreDeux && n == m + 1) {
            resultat = valeurSuite(kSuiteDeuxiemeTerme);
            return;
        }
        // A sequence whose expression is constant returns its stored constant term.
        if (expr.ExpressionConstante) {
            resultat = valeurSuite(kSuiteTermeConstant);
            return;
        }
    }
    // Outside a sequence, a constant expression returns at once and leaves resultat as the caller
    // set it.
    if (expr.ExpressionConstante)
        return;

    // The program is copied into a zeroed buffer indexed from 1. It must be at least 4 bytes long
    // and lie inside the list pool's used and allocated extent. Bytes 1 to 3 hold the result type,
    // the object count and the parameter count.
    std::array<std::uint8_t, kLongueurMaxProgramme + 1> code{};
    const int longueur = expr.LongueurListe;
    if (longueur < 4 || longueur > kLongueurMaxProgramme || expr.DebutListe < 1 ||
        expr.DebutListe + longueur - 1 > std::min<int>(figure.ListesUtilisees, kLimiteListes)) {
        erreur = true;
        return;
    }
    for (int k = 1; k <= longueur; ++k)
        code[k] = figure.PoolListes[expr.DebutListe + k - 1];
    const std::uint8_t typeResultat = code[1];
    const int nombreObjets = code[2];
    const int nombreParametres = code[3];

    // A program too short to hold an operation after its header is a single reference. One object
    // gives that object's value, with both components for a vector; otherwise the last byte names
    // a parameter.
    if (longueur < nombreParametres + nombreObjets + 5) {
        if (nombreObjets == 1) {
            const int o = code[4];
            if (o < 1 || o > figure.NombreObjets) {
                erreur = true;
                return;
            }
            resultat = ValeurObjet1(figure, o);
            if (typeResultat == kTypeVecteur)
                resultat2 = ValeurObjet2(figure, o);
            return;
        }
        int i = code[longueur];
        // In a recurrence, a reference above 1 is answered from the first two terms. Reference 3
        // gives the first term when n - m is even and the second when it is odd (m = 0, n = 4
        // gives the first). Any other such reference gives the second term for order two and the
        // first term otherwise.
        if (recurrente && i > 1) {
            const bool pair = (n - m) % 2 == 0;
            if (i == 3)
                resultat = valeurSuite(pair ? kSuitePremierTerme : kSuiteDeuxiemeTerme);
            else
                resultat = valeurSuite(ordreDeux ? kSuiteDeuxiemeTerme : kSuitePremierTerme);
            return;
        }
        // Otherwise the byte must be a parameter from 1 to 9, and its value is read from the
        // arguments.
        if (i < 1 || i > 9) {
            erreur = true;
            return;
        }
        resultat = arguments[i];
        if (typeResultat == kTypeVecteur)
            resultat2 = arguments[i + 1];
        return;
    }

    // Slots start at zero, and arguments 1 to 9 fill the parameter slots. The constant range is
    // checked against the pool before any constant is copied.
    Cases cases{};
    for (int k = 1; k <= 9; ++k)
        cases[kPremiereCaseParametre + k - 1] = arguments[k];
    const int nombreConstantes = expr.NombreConstantesExpr;
    if (nombreConstantes > kDerniereCaseConstante - kPremiereCaseConstante + 1 ||
        (nombreConstantes > 0 &&
         (expr.PremiereConstante < 1 ||
          expr.PremiereConstante + nombreConstantes - 1 >
              std::min<int>(figure.ConstantesUtilisees, kLimiteConstantes)))) {
        erreur = true;
        return;
    }
    for (int k = 0; k < nombreConstantes; ++k)
        cases[kPremiereCaseConstante + k] = figure.PoolConstantes[expr.PremiereConstante + k];
    int curseur = kPremiereCaseObjet;
    // Functions and sequences take no slot, because call opcodes reach them. Points and vectors
    // take two consecutive slots and other objects one, and the object slots must not run past
    // kDerniereCaseObjetMax.
    for (int k = 1; k <= nombreObjets; ++k) {
        const int o = code[3 + k];
        if (o < 1 || o > figure.NombreObjets) {
            erreur = true;
            return;
        }
        const auto genre = figure.ObjetsFigure[o].GenreObjet;
        if (genre == kTypeFonction || genre == kTypeSuite)
            continue;
        const bool double_ = genre == kTypePoint || genre == kTypeVecteur;
        if (curseur + (double_ ? 1 : 0) > kDerniereCaseObjetMax) {
            erreur = true;
            return;
        }
        cases[curseur++] = ValeurObjet1(figure, o);
        if (double_)
            cases[curseur++] = ValeurObjet2(figure, o);
    }

    // Operations begin right after the header, the object list and the parameter bytes.
    const int debut = nombreParametres + nombreObjets + 4;
    const Real6 unite = UniteLongueur(figure, objet);
    const int p1 = kPremiereCaseParametre, p2 = p1 + 1, p3 = p1 + 2;
    // A request below the cached index restarts from the beginning: the cache goes back to the
    // first index, or to the second index with both terms for order two. Slot p1 then holds the
    // next index to compute, p2 the previous term and, for order two, p3 the one before that.
    if (recurrente) {
        if (n < valeurSuite(kSuiteIndiceCache)) {
            if (ordreDeux) {
                valeurSuite(kSuiteIndiceCache) = m + 1;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuiteDeuxiemeTerme);
                valeurSuite(kSuiteTermeAvantCache) = valeurSuite(kSuitePremierTerme);
            } else {
                valeurSuite(kSuiteIndiceCache) = m;
                valeurSuite(kSuiteTermeCache) = valeurSuite(kSuitePremierTerme);
            }
        }
        cases[p1] = valeurSuite(kSuiteIndiceCache) + 1;
        cases[p2] = valeurSuite(kSuiteTermeCache);
        if (ordreDeux)
            cases[p3] = valeurSuite(kSuiteTermeAvantCache);
    }
    bool echec = false;
    // Runs the program once per index, without clearing slots between steps. For an order-one
    // sequence cached at index 0 with n = 3: p1 = 1 gives u1, then p1 = 2 runs with p2 = u1, then
    // p1 = 3 runs with p2 = u2. Once p1 reaches 3, the cache becomes (3, u3).
    for (;;) {
        echec =
            Execute(figure, cases, code.data(), code.size(), debut, longueur, unite, profondeur);
        if (!recurrente)
            break;
        // The failing index is stored, so later requests at or past it fail at once.
        if (echec) {
            valeurSuite(kSuiteIndiceEchec) = cases[p1];
            break;
        }
        if (cases[p1] >= n) {
            valeurSuite(kSuiteIndiceCache) = n;
            valeurSuite(kSuiteTermeCache) = cases[kCaseResultat];
            if (ordreDeux)
                valeurSuite(kSuiteTermeAvantCache) = cases[p2];
            break;
        }
        cases[p1] += 1;
        if (ordreDeux)
            cases[p3] = cases[p2];
        cases[p2] = cases[kCaseResultat];
    }
    // Results are written only on success, with the second component taken from the slot after
    // kCaseResultat.
    if (!echec) {
        resultat = cases[kCaseResultat];
        resultat2 = cases[kCaseResultat + 1];
    }
    erreur = echec;
}

} // namespace kormila::reference
