#pragma once
// The per-sample steps of the curve sampler: the point of a parameter, the next
// term of a recurrent sequence, whether a new point continues the current piece,
// and writing it as a pixel point of the curve.
#include <array>
#include <cstdint>

#include "evaluator.h"
#include "kormila/figure.h"

namespace kormila {

struct EtatEchantillonnage {
    Figure* figure = nullptr;
    int objet = 0;
    ProgrammeCalcul Programme1;
    ProgrammeCalcul Programme2;
    // The slot of each program that receives the parameter (4, or 1 for a
    // formula that is its parameter alone).
    int CaseParametre1 = 4;
    int CaseParametre2 = 4;
    bool Polaire = false;
    bool Parametree = false;
    bool GrapheSuite = false;
    bool SuiteOrdreDeux = false;
    Real6 ParametrePrecedent = 0, ParametreCourant = 0;
    std::array<Real6, 2> PointPrecedent{}, PointCourant{};
    std::array<Real6, 2> DirectionPrecedente{};
    Real6 ProduitDirections = 0;
    std::uint8_t EtatPas = 0;
    bool DebutMorceau = true;
    int NombrePointsEmis = 1;
    std::array<Real6, 6> CoefficientsPixels{}; // ax, bx, cx, ay, by, cy
    int RangTerme = 0;
    Real6 DernierTerme = 0, AvantDernierTerme = 0;
};

// Loads the stored expression e of object porteur into a program, as any
// evaluation of it would: its constants, the current values of the objects it
// names and the length unit of object unite. valeurConstante is the value kept
// for a constant expression. Returns the parameter slot.
int ChargeProgrammeStocke(Figure& figure, int porteur, int e, int unite, Real6 valeurConstante,
                          ProgrammeCalcul& programme);

void PointDeParametre(EtatEchantillonnage& etat, Real6 t, Real6& x, Real6& y, bool& erreur);
void TermeSuivantSuite(EtatEchantillonnage& etat, bool& erreur);
void ControleMilieu(EtatEchantillonnage& etat);
void EvaluePointSuivant(EtatEchantillonnage& etat);
void EmetPointCourbe(EtatEchantillonnage& etat);
void AvancePas(EtatEchantillonnage& etat);

} // namespace kormila
