#pragma once
// Running compiled formulas: the scalar operations with their domain guards,
// the byte-code loop shared by prepared programs and stored expressions, and
// the prepared program of a compiled formula.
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
    const unsigned s = f.ObjetsFigure[i].IndiceValeur + k - 1u; // a damaged entry reads 0
    return s - 1u < kLimiteValeurs ? f.PoolValeurs.slots[s - 1] : 0;
}

// Opcodes 1 to 30; erreur and resultat are left alone for an unknown opcode.
void FonctionUnaire(std::uint8_t code, Real6 x, Real6& resultat, bool& erreur);
// Opcodes 31 to 50; a is the left operand.
void OperationBinaire(std::uint8_t code, Real6 a, Real6 b, Real6& resultat, bool& erreur);
std::uint8_t AriteOperation(std::uint8_t code);

// Runs the operations of code[debut .. longueur] (code[k] is byte k) over the
// slots; unite scales the length operations. A call evaluates the called
// object's stored expression. Returns true when the calculation failed.
bool ExecuteOperations(Figure& figure, std::span<Real6, kDerniereCase + 1> cases,
                       std::span<const std::uint8_t> code, int debut, int longueur, Real6 unite,
                       int profondeur);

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
