#pragma once
// What the data analysis asks of the expression compiler, the datum
// evaluator, the equation reader and the prototypes. Each entry is bound once
// at start-up; an empty entry refuses the datum with "Donnée incorrecte" so a
// request never passes unchecked.
#include <cstdint>
#include <string_view>

#include "creation_context.h"
#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

// The given objects of a prototype, as the data analysis reads them.
struct DonneesPrototype {
    std::uint8_t NombreDonnes = 0;
    std::array<std::uint8_t, 41> GenresObjets{}; // numbered from 1
    std::uint8_t NombreValeursResultat = 0;
    std::uint16_t NombrePoints = 0; // of the last object of its sub-figure
};

struct ServicesDonnees {
    // Compiles TexteSource; definition and suite are the sequence being defined
    // (code 150 or 151 and its name), 0 otherwise.
    void (*CompileExpression)(const Figure& figure, FormuleDonnee& formule, bool dialogue,
                              std::uint16_t& erreur, std::uint8_t definition, char suite) = nullptr;
    // The value of a datum written as an expression, in the given mode.
    void (*CalculValeurDonnee)(const Figure& figure, std::string_view texte, std::uint8_t mode,
                               Real6& valeur, std::uint16_t& erreur) = nullptr;
    // An expression of a dialog line rewritten as formula markup.
    Texte (*ExpressionEnFormule)(const Figure& figure, std::string_view texte,
                                 std::uint16_t& erreur) = nullptr;
    // Brackets the sequence terms of a markup text.
    void (*ParentheseTermesSuite)(Texte& texte) = nullptr;
    // Reads the equation or inequation datum of codes 45 and 118 into
    // expressions 2, 3, 4 and values 5, 6, 7 of the request.
    void (*EquationDonnee)(const Figure& figure, ContexteCreation& demande,
                           std::string_view donnee) = nullptr;
    // The figure's prototype of that number; false when there is none.
    bool (*Prototype)(const Figure& figure, std::uint8_t indice,
                      DonneesPrototype& prototype) = nullptr;
    // Records where the k-th given object of the prototype went in the request.
    void (*FixePositionDonnee)(Figure& figure, std::uint8_t indice, std::uint8_t k,
                               std::uint8_t position) = nullptr;
};

ServicesDonnees& ServiceDonnees();

} // namespace kormila
