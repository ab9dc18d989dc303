#pragma once
// Running compiled formulas: the scalar operations with their domain guards,
// the byte-code loop shared by prepared programs and stored expressions, and
// the prepared program of a compiled formula.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "expression_compiler.h"
#include "kormila/figure.h"

namespace kormila {

struct ProgrammeCalcul {
    bool ProgrammeConstant = false; // slot 1 already holds the value
    bool EchecCalcul = false;
    std::uint8_t DebutOperations = 0;
    std::uint8_t LongueurCode = 0;
    std::array<std::uint8_t, 2> CompteursEchantillonnage{}; // the curve sampler's own counts
    std::array<Real6, kDerniereCase + 1> Cases{};
    std::array<std::uint8_t, 203> Code{}; // bytes 1 to 202
};

// Value k of object i, read in place (as ValeurObjet does): the running paths
// read one for every object a program names.
inline Real6 ValeurEnPlace(const Figure& f, int i, int k) {
    return f.PoolValeurs[f.ObjetsFigure[i].IndiceValeur + k - 1];
}

// Opcodes 1 to 30; erreur and resultat are left alone for an unknown opcode.
void FonctionUnaire(std::uint8_t code, Real6 x, Real6& resultat, bool& erreur);
// Opcodes 31 to 50; a is the left operand.
void OperationBinaire(std::uint8_t code, Real6 a, Real6 b, Real6& resultat, bool& erreur);
std::uint8_t AriteOperation(std::uint8_t code);

// Which slots of a stored expression's run hold a value. A slot nothing wrote
// reads 0, without all 181 slots being cleared before every run.
class CasesEcrites {
public:
    bool Ecrite(int s) const { return (bits_[s >> 6] >> (s & 63)) & 1; }
    void Marque(int s) { bits_[s >> 6] |= std::uint64_t{1} << (s & 63); }
    // Slots debut to fin - 1.
    void MarquePlage(int debut, int fin) {
        for (int w = 0; w < 3; ++w) {
            const int bas = std::max(debut, 64 * w), haut = std::min(fin, 64 * w + 64);
            if (bas < haut)
                bits_[w] |= (haut - bas == 64 ? ~std::uint64_t{0}
                                              : (std::uint64_t{1} << (haut - bas)) - 1)
                            << (bas - 64 * w);
        }
    }

private:
    std::array<std::uint64_t, 3> bits_{};
};

// Runs the operations of a stored program from byte debut on over the slots;
// octets[k - 1] is byte k and the program ends with the span. The length unit
// of objet scales the length operations. A call evaluates the called object's
// stored expression. Returns true when the calculation failed.
bool ExecuteOperations(Figure& figure, std::span<Real6, kDerniereCase + 1> cases,
                       CasesEcrites& ecrites, std::span<const std::uint8_t> octets, int debut,
                       std::uint8_t objet, int profondeur);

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
