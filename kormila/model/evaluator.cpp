#include "evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "accessors.h"
#include "evaluator_loop.h"
#include "real_maths.h"
#include "stored_expression.h"

namespace kormila {

using namespace execution;

void VerifieProgramme(const std::uint8_t* octets, int fin, int debut, int longueur,
                      ProgrammeVerifie& v) {
    auto code = [&](int k) { return static_cast<int>(octets[k - 1]); };
    v.nombre = 0;
    v.borneConstantes = kPremiereCaseConstante;
    v.borneObjets = kPremiereCaseObjet;
    v.litIntermediaire = false;
    v.litParametres = false;
    v.resultatEnRegistre = false;
    v.appelle = false;
    v.litDebut = false;
    MasqueCases ecrites;
    // The slot the scalar operation just before wrote, whose value the next
    // one may take from a register (none after any other operation).
    int precedente = -1;
    // The operation just added that may run as the first of a pair with the
    // next one, as its index, opcode and source (-1: none).
    int premiere = -1, codePremiere = 0, sourcePremiere = 0;
    // The slot the scalar operation before the one just before wrote, when
    // both were scalar: within a pair, the value before the pair.
    int avantPrecedente = -1;
    auto lit = [&](int s) {
        if (ecrites.Contient(s))
            return;
        if (s >= kPremiereCaseIntermediaire)
            v.litIntermediaire = true;
        else if (s >= kPremiereCaseObjet)
            v.borneObjets = std::max(v.borneObjets, s + 1);
        else if (s >= kPremiereCaseConstante)
            v.borneConstantes = std::max(v.borneConstantes, s + 1);
        else if (s >= kPremiereCaseParametre)
            v.litParametres = true;
        else
            v.litDebut = true;
    };
    auto ajoute = [&](int op, int res, int s1, int s2, int cp) {
        v.operations[v.nombre++] = {static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(res),
                                    static_cast<std::uint8_t>(s1), static_cast<std::uint8_t>(s2),
                                    static_cast<std::uint8_t>(cp)};
    };
    auto termine = [&] {
        ajoute(kFin, 0, 0, 0, 0);
        v.resultatEnRegistre = precedente == kCaseResultat;
        // The reader takes slot 1 after a run that did not fail (and slot 2,
        // which it sets to 0 before the run).
        lit(kCaseResultat);
    };
    auto echoue = [&] { ajoute(kEchoue, 0, 0, 0, 0); };
    int cp = debut;
    if (cp < 1) {
        if (cp < longueur)
            echoue();
        return termine();
    }
    while (cp < longueur) {
        if (cp + 1 > fin)
            return echoue();
        const int op = code(cp);
        const int res = code(cp + 1);
        if (EstAppel(op)) {
            if (cp + 2 > fin)
                return echoue();
            const int arite = code(cp + 2);
            if (arite > 10 || cp + 2 + arite > fin || res > kDerniereCase)
                return echoue();
            for (int a = 0; a < arite; ++a)
                if (code(cp + 3 + a) > kDerniereCase)
                    return echoue();
            for (int a = 0; a < arite; ++a)
                lit(code(cp + 3 + a));
            ecrites.Ajoute(res);
            // The called object as the header names it (0: none, which fails
            // when run), and the count of arguments.
            const int nombreObjets = fin >= 2 ? code(2) : -1;
            const int k = op - 200;
            const int objet = (k <= nombreObjets && 3 + k <= fin) ? code(3 + k) : 0;
            ajoute(kAppel, res, objet, arite, cp);
            v.appelle = true;
            precedente = avantPrecedente = -1;
            premiere = -1;
            cp += arite + 3;
            continue;
        }
        const int arite = kArites[op];
        int s1 = 0, s2 = 0;
        if (cp + 3 <= fin) {
            // Both operand bytes exist; the masks keep only those the opcode has.
            s1 = code(cp + 2) & kMasquesOperandes[arite][0];
            s2 = code(cp + 3) & kMasquesOperandes[arite][1];
        } else {
            if (cp + 1 + arite > fin)
                return echoue();
            s1 = arite >= 1 ? code(cp + 2) : 0;
            s2 = arite >= 2 ? code(cp + 3) : 0;
        }
        if (std::max({res, s1, s2}) > kDerniereCase)
            return echoue();
        cp += arite + 2;
        if (!Ecrit(op))
            continue; // an opcode without an operation does nothing
        lit(s1);
        if (op > 30) {
            lit(s2);
            if (LitComposantes(op)) {
                if (s1 < kDerniereCase)
                    lit(s1 + 1);
                if (s2 < kDerniereCase)
                    lit(s2 + 1);
            }
        }
        ecrites.Ajoute(res);
        if (EcritVecteur(op) && res < kDerniereCase)
            ecrites.Ajoute(res + 1);
        if (op <= 50) {
            int source = (s1 == precedente ? 1 : 0) | (op > 30 && s2 == precedente ? 2 : 0);
            if ((op == 31 || op == 33) && source == 2) {
                std::swap(s1, s2); // the same sum or product, its register operand first
                source = 1;
            }
            ajoute(source == 0 ? kEntrees[op] : EntreeSource(op, source), res, s1, s2, 0);
            std::uint8_t paire =
                premiere >= 0 ? EntreeFusion(codePremiere, sourcePremiere, op, source) : kEchoue;
            if (premiere >= 0 && avantPrecedente >= 0) {
                // x + y * z: the value before the pair and the first's result.
                auto& o = v.operations[v.nombre - 1];
                const bool croisee =
                    (source == 2 && s1 == avantPrecedente) ||
                    ((op == 31 || op == 33) && source == 1 && s2 == avantPrecedente);
                const auto entree =
                    croisee ? EntreeFusion(codePremiere, sourcePremiere, op, kSourceCroisee)
                            : kEchoue;
                if (entree != kEchoue) {
                    paire = entree;
                    if (source == 1) { // the same sum or product, its operands swapped
                        std::swap(o.operande1, o.operande2);
                        o.code = EntreeSource(op, 2);
                    }
                }
            }
            if (paire != kEchoue) {
                v.operations[premiere].code = paire;
                premiere = -1;
            } else if (IndiceVariante(kPremieresFusion, op, source) >= 0) {
                premiere = v.nombre - 1;
                codePremiere = op;
                sourcePremiere = source;
            } else {
                premiere = -1;
            }
            avantPrecedente = precedente;
            precedente = res;
        } else {
            ajoute(kEntrees[op], res, s1, s2, 0);
            precedente = avantPrecedente = -1;
            premiere = -1;
        }
    }
    termine();
}

void FonctionUnaire(std::uint8_t code, Real6 x, Real6& resultat, bool& erreur) {
    Unaire(code, x, resultat, erreur);
}

void OperationBinaire(std::uint8_t code, Real6 a, Real6 b, Real6& resultat, bool& erreur) {
    Binaire(code, a, b, resultat, erreur);
}

std::uint8_t AriteOperation(std::uint8_t code) {
    return kArites[code];
}

std::unique_ptr<ProgrammeCalcul> PrepareProgramme(const Figure& figure,
                                                  const FormuleCompilee& formule) {
    auto p = std::make_unique<ProgrammeCalcul>();
    // The compiler keeps programs within the holder; a longer one is never run.
    if (formule.LongueurCode > p->Code.size() - 1) {
        p->EchecCalcul = true;
        p->ProgrammeConstant = true;
        return p;
    }
    p->LongueurCode = formule.LongueurCode;
    std::copy_n(formule.Code.begin() + 1, formule.LongueurCode, p->Code.begin() + 1);
    for (int s = kPremiereCaseConstante; s <= formule.DerniereConstante; ++s)
        p->Cases[s] = formule.Constantes[s - kPremiereCaseConstante];
    ChargeValeursObjets(figure, formule, *p);
    p->DebutOperations =
        static_cast<std::uint8_t>(formule.NombreParametres + formule.NombreObjetsCites + 4);
    return p;
}

void ChargeValeursObjets(const Figure& figure, const FormuleCompilee& formule, ProgrammeCalcul& p) {
    for (int k = 0; k < formule.NombreObjetsCites; ++k) {
        const int objet = formule.ObjetsCites[k];
        const auto genre = figure.ObjetsFigure[objet].GenreObjet;
        if (genre == kTypeFonction || genre == kTypeSuite)
            continue;
        const int s = formule.CaseLettre[formule.NombreParametres + k];
        p.Cases[s] = ValeurEnPlace(figure, objet, 1);
        if (genre == kTypePoint || genre == kTypeVecteur)
            p.Cases[s + 1] = ValeurEnPlace(figure, objet, 2);
    }
    // Without a default unit the length operations fail rather than read nothing.
    p.Cases[kCaseUnite] =
        figure.UniteParDefaut ? ValeurEnPlace(figure, figure.UniteParDefaut, 1) : 0;
}

void EvalueProgramme(Figure& figure, ProgrammeCalcul& p) {
    if (p.ProgrammeConstant)
        return;
    // Bytes 1 to 202 of the holder exist. The program is checked once, and
    // again whenever its bytes, start or length have changed.
    const std::uint8_t* octets = p.Code.data() + 1;
    const int fin = std::min<int>(p.LongueurCode, static_cast<int>(p.Code.size()) - 1);
    auto& v = p.VerificationCode;
    if (!v.faite || v.debut != p.DebutOperations || v.longueur != p.LongueurCode ||
        (fin > 0 && !MemesOctets(v.code.data() + 1, octets, fin))) {
        v.faite = true;
        v.debut = p.DebutOperations;
        v.longueur = p.LongueurCode;
        v.code = p.Code;
        VerifieProgramme(octets, fin, p.DebutOperations, p.LongueurCode, v.programme);
    }
    // The unit is the one loaded before the run.
    const Real6 unite = p.Cases[kCaseUnite];
    Real6 dernier = 0;
    int appels = 0; // a prepared program is no entry a nested run could rewrite
    AppelConnu connu;
    p.EchecCalcul = Execute(
        figure, p.Cases.data(), v.programme, octets, [unite] { return unite; }, 0, dernier, appels,
        connu);
}

} // namespace kormila
