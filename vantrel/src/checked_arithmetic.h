#pragma once
// Arithmetic checked against the range of the old reals (±1e37) and against each
// function's domain. The first error is kept in the library's error word; while
// it is set every operation returns 0 at once without computing.
#include <cstdint>

namespace vantrel {

// Evaluation error codes.
namespace erreur_calcul {
constexpr std::int16_t Somme = 1, Produit = 2, Quotient = 3, Racine = 5, Logarithme = 6,
                       Exponentielle = 7, ArcCos = 9, ArcSin = 10, Tangente = 14, Puissance = 15,
                       RacineNieme = 16, SansRegle = 101, Factorielle = 102,
                       // the computation would take too long (a derivative of very high order)
    TropLong = 103;
}

// The library's evaluation error word (0: none).
std::int16_t& ErreurCalcul();

constexpr double kPlusGrand = 1e37;
double pi();

double addition_controlee(double a, double b);
double soustraction_controlee(double a, double b);
double multiplication_controlee(double a, double b);
double division_controlee(double a, double b);
double racine_controlee(double x);
double ln_controle(double x);
double exp_controle(double x);
double arc_cos_controle(double x);
double arc_sin_controle(double x);
double tan_controle(double x);
double puissance(double a, double b);
double puissance_entiere(double x, double n);
double racine_nieme(double n, double x);
double partie_entiere(double x);
double factorielle(double n);

} // namespace vantrel
