#pragma once
// The fixed catalogue of construction codes: for each code the sentence template
// that writes and reads it, the sizes of a new object and the genre it makes.
#include <cstdint>
#include <optional>

#include "kormila/figure.h"

namespace kormila {

struct LigneCatalogue {
    std::uint8_t code;
    std::uint16_t modele;     // template string number
    bool avecVariante;        // has a length-unit variant (template - 1)
    std::uint8_t antecedents; // antecedent positions (0: a list counted later)
    std::uint8_t valeurs;
    std::uint8_t expressions;
    std::uint8_t genre;
    bool dessine;
};

// The row of a code; nullopt for a code that makes no object.
std::optional<LigneCatalogue> LigneCommande(std::uint8_t code);

// Leaves the outputs untouched for a code outside the catalogue.
void DescriptionCommande(std::uint8_t code, std::uint16_t& modele, std::uint8_t& antecedents,
                         std::uint8_t& valeurs, std::uint8_t& expressions, std::uint8_t& genre);
std::uint16_t ModelePhraseCommande(std::uint8_t code, bool avecUnite);
std::uint8_t NombreAntecedentsCommande(std::uint8_t code);
std::uint8_t NombreExpressionsCommande(std::uint8_t code);
std::uint8_t GenreCommande(std::uint8_t code);
// The code a recognised template stands for; 0 when it belongs to none.
std::uint8_t CommandeDeModele(std::uint16_t modele);
// String number of the genre's type name; 0 when it has none.
std::uint16_t NomGenre(std::uint8_t genre);

bool EstDessinable(const ObjetFigure& objet);
bool EstLibre(const ObjetFigure& objet);
bool EstVariableLibre(const ObjetFigure& objet);
bool PiloteAdmissible(const ObjetFigure& objet);
bool PiloteBorne(const ObjetFigure& objet);

} // namespace kormila
