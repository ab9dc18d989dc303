#pragma once
// What the data analysis asks of the prototypes. Each entry is bound once at
// start-up; an empty entry refuses the datum with "Donnée incorrecte" so a
// request never passes unchecked.
#include <array>
#include <cstdint>

#include "kormila/figure.h"

namespace kormila {

// The given objects of a prototype, as the data analysis reads them.
struct DonneesPrototype {
    std::uint8_t NombreDonnes = 0;
    std::array<std::uint8_t, 41> GenresObjets{}; // numbered from 1
    std::uint8_t NombreValeursResultat = 0;
    std::uint16_t NombrePoints = 0; // of the last object of its sub-figure
};

struct ServicesDonnees {
    // The figure's prototype of that number; false when there is none.
    bool (*Prototype)(const Figure& figure, std::uint8_t indice,
                      DonneesPrototype& prototype) = nullptr;
    // Records where the k-th given object of the prototype went in the request.
    void (*FixePositionDonnee)(Figure& figure, std::uint8_t indice, std::uint8_t k,
                               std::uint8_t position) = nullptr;
};

ServicesDonnees& ServiceDonnees();

} // namespace kormila
