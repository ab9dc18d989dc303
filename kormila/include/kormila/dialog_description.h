#pragma once
// The description of a figure's object-input dialog: the engine fills its lines
// and the host's input box shows them and hands the texts back.
#include <array>
#include <cstdint>

#include "core/counted_string.h"

namespace kormila {

inline constexpr int kLignesDialogue = 12;

struct LigneDialogue {
    std::uint16_t NumeroLibelle;
    core::CountedString<192> TexteSaisi;
    std::uint8_t LongueurMaximum; // 0: the line is not part of the definition
    std::uint8_t GenreSelection;
    bool LigneExpression;
    bool SaisieUnique;
};

struct DescriptionDialogue {
    char GenrePremiereLigne; // '-' none, '.' a frame, '/' a length unit, '1' yes/no
    std::uint8_t DerniereLigne;
    std::array<LigneDialogue, kLignesDialogue> Lignes;
    bool Prototype;
    std::uint8_t NumeroPrototype;
    bool LigneSupplementaire;
    bool LigneSupplementaireErreur;
    std::uint8_t PremiereLigneDefinition;
    std::uint8_t LigneAnalysee;
    std::uint8_t LigneAFocaliser;
    std::uint8_t LigneCourante;
};

// Appends a line; false (nothing changed) when the description has no room left
// for it and for the extra line that may follow the last one.
bool AjouteLigneDialogue(DescriptionDialogue& description, std::uint16_t libelle,
                         std::uint8_t longueurMaximum, std::uint8_t genreSelection);
// The last line added accepts a list of objects.
void EffaceDrapeauLigne(DescriptionDialogue& description);

} // namespace kormila
