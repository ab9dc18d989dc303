#pragma once
// Numeric evaluation of a parsed formula in checked arithmetic; relations give
// 1 or 0 and the derivative mark is evaluated through a derivative tree.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "checked_arithmetic.h"
#include "formula_names.h"
#include "formula_tree.h"

namespace vantrel {

// The value every variable takes, by the first character of its name (all 0:
// nothing in the library sets them).
std::array<double, 256>& TableValeurs();
// The variable derivatives are taken with respect to (0: nothing sets it).
std::uint8_t& IndiceDerivation();

class Evaluateur {
public:
    Evaluateur(const TablesNoms& noms, std::array<double, kNombreVariables>& valeurs)
        : noms_(noms), valeurs_(valeurs) {}

    // Resets the error word, gives "~p" its value and evaluates; returns false
    // when "~p" is not among the names (nothing written then).
    struct Resultat {
        double valeur = 0;
        bool calculOk = false;
        bool piTrouve = true;
    };
    Resultat evalue_arbre(const NoeudFormule* racine);

    double evalue_nombre(const NoeudFormule* n);
    bool evalue_booleen(const NoeudFormule* n);
    const NoeudFormule* derive_arbre(const NoeudFormule* n);

private:
    const TablesNoms& noms_;
    std::array<double, kNombreVariables>& valeurs_;
    std::vector<std::unique_ptr<NoeudFormule>> derives_; // only the new nodes
    long pas_ = 0;

    bool verite(const NoeudFormule* n);
    NoeudFormule* fait(std::uint8_t nature, std::uint8_t code = 0, const NoeudFormule* a = nullptr,
                       const NoeudFormule* b = nullptr);
    NoeudFormule* op(std::uint8_t o, const NoeudFormule* a, const NoeudFormule* b) {
        return fait(NoeudOperation, o, a, b);
    }
    NoeudFormule* f1(int j, const NoeudFormule* a) { return fait(NoeudFonction1, j, a); }
    NoeudFormule* nombre(std::string_view texte);
};

double valeur_texte(std::string_view s);
std::string texte_reel(double x);

} // namespace vantrel
