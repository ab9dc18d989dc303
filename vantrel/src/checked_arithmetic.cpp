#include "checked_arithmetic.h"

#include <array>
#include <cmath>

#include "core/real6.h"

namespace vantrel {

namespace {

bool en_erreur() {
    return ErreurCalcul() != 0;
}

double echec(std::int16_t code) {
    if (!en_erreur())
        ErreurCalcul() = code;
    return 0;
}

// Runs f; any error it raises is reported as `code` instead.
template <class F> double sous_code(std::int16_t code, F f) {
    const double r = f();
    if (en_erreur())
        ErreurCalcul() = code;
    return r;
}

double demi_pi() {
    static const double v =
        core::decode_real6(std::array<std::uint8_t, 6>{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49});
    return v;
}

bool entier(double x) {
    return std::floor(x) == x;
}

} // namespace

std::int16_t& ErreurCalcul() {
    static std::int16_t mot = 0;
    return mot;
}

double pi() {
    static const double v =
        core::decode_real6(std::array<std::uint8_t, 6>{0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49});
    return v;
}

double addition_controlee(double a, double b) {
    if (en_erreur())
        return 0;
    if (a >= 0 ? b > kPlusGrand - a : b < -kPlusGrand - a)
        return echec(erreur_calcul::Somme);
    return a + b;
}

double soustraction_controlee(double a, double b) {
    return addition_controlee(a, -b);
}

double multiplication_controlee(double a, double b) {
    if (en_erreur())
        return 0;
    if (std::fabs(a) <= 1 || std::fabs(b) <= 1)
        return a * b;
    if (std::fabs(b) >= (1 / std::fabs(a)) * kPlusGrand)
        return echec(erreur_calcul::Produit);
    return a * b;
}

double division_controlee(double a, double b) {
    if (en_erreur())
        return 0;
    if (std::fabs(b) >= 1)
        return a / b;
    if (std::fabs(a) >= std::fabs(b) * kPlusGrand)
        return echec(erreur_calcul::Quotient);
    return a / b;
}

double racine_controlee(double x) {
    if (en_erreur())
        return 0;
    return x < 0 ? echec(erreur_calcul::Racine) : std::sqrt(x);
}

double ln_controle(double x) {
    if (en_erreur())
        return 0;
    return x <= 1e-37 ? echec(erreur_calcul::Logarithme) : std::log(x);
}

double exp_controle(double x) {
    if (en_erreur())
        return 0;
    static const double haut = std::log(1e37), bas = std::log(1e-37);
    if (x >= haut)
        return echec(erreur_calcul::Exponentielle);
    return x < bas ? 0 : std::exp(x);
}

double arc_cos_controle(double x) {
    if (en_erreur())
        return 0;
    if (std::fabs(x) < 0.7)
        return sous_code(erreur_calcul::ArcCos, [&] { return demi_pi() - arc_sin_controle(x); });
    if (x > 1)
        return echec(erreur_calcul::ArcCos);
    if (x <= -0.7)
        return pi() - arc_cos_controle(-x);
    return std::atan(std::sqrt(1 / x / x - 1));
}

double arc_sin_controle(double x) {
    if (en_erreur())
        return 0;
    if (std::fabs(x) > 0.7)
        return sous_code(erreur_calcul::ArcSin, [&] { return demi_pi() - arc_cos_controle(x); });
    return std::atan(x / std::sqrt(1 - x * x));
}

double tan_controle(double x) {
    if (en_erreur())
        return 0;
    return sous_code(erreur_calcul::Tangente,
                     [&] { return division_controlee(std::sin(x), std::cos(x)); });
}

double puissance_entiere(double x, double n) {
    if (en_erreur())
        return 0;
    if (n == 0 || x == 1)
        return 1;
    if (x == -1)
        return std::fmod(n, 2) == 0 ? 1 : -1;
    if (n < 0)
        return division_controlee(1, puissance_entiere(x, -n));
    if (n <= 32767) {
        double r = 1;
        for (int i = 0; i < int(n) && !en_erreur(); ++i)
            r = multiplication_controlee(r, x);
        return r;
    }
    // Beyond the 16-bit range a loop of n products would never end in time.
    const double r = std::pow(x, n);
    if (!std::isfinite(r) || std::fabs(r) > kPlusGrand)
        return echec(erreur_calcul::Produit);
    return r;
}

double puissance(double a, double b) {
    if (en_erreur())
        return 0;
    if (std::fabs(a) < 1e-37 && std::fabs(b) < 1e-37)
        return echec(erreur_calcul::Puissance);
    return sous_code(erreur_calcul::Puissance, [&] {
        if (entier(b))
            return puissance_entiere(a, b);
        if (b > 0 && std::fabs(a) < 1e-37)
            return 0.0;
        return exp_controle(multiplication_controlee(b, ln_controle(a)));
    });
}

double racine_nieme(double n, double x) {
    if (en_erreur())
        return 0;
    if (!entier(n) || n <= 0)
        return echec(erreur_calcul::SansRegle);
    if (x >= 0)
        return puissance(x, 1 / n);
    if (std::fmod(n, 2) == 1)
        return -puissance(-x, 1 / n);
    return echec(erreur_calcul::RacineNieme);
}

double partie_entiere(double x) {
    return std::floor(x);
}

double factorielle(double n) {
    if (en_erreur())
        return 0;
    if (n < 0)
        return echec(erreur_calcul::Factorielle);
    // A loop, not a recursion: the range is exceeded from 34 on anyway.
    double r = 1;
    for (double k = 2; k <= n && !en_erreur(); ++k)
        r = multiplication_controlee(r, k);
    return r;
}

} // namespace vantrel
