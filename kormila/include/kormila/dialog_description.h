#pragma once
// The description of a figure's object-input dialog: the engine builds it, the
// host's input box shows it and writes the texts back, and the engine reads
// them when the box is validated. Field order is shared with the host.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/counted_string.h"

namespace kormila {

// Line 0 is the front choice list, lines 1..DerniereLigne the edit lines, and
// the line after them the back choice list.
inline constexpr int kLignesDialogue = 12;
inline constexpr int kDerniereLigneEdition = 10;

struct LigneDialogue {
    std::uint16_t IdLibelle;
    core::CountedString<80> TexteLibelle;
    core::CountedString<80> TexteLigne;
    std::uint8_t LongueurMaxi;
    bool LibelleACote; // cleared for a line that takes a list of objects
    bool PeutEtreVide;
    std::uint16_t GenreSelection;
    bool EstExpression;
};

struct DescriptionDialogue {
    std::uint16_t TitreDialogue;
    std::uint16_t IdAide;
    bool EstPrototype;
    std::uint8_t NumeroPrototype;
    const char* TitrePrototype;
    const char* TexteAidePrototype;
    core::CountedString<80> TexteAide;
    char GenrePremiereLigne; // '-' none, '.' frame, '/' length unit, '0' angle unit, '1' yes/no,
                             // '2' open/closed
    bool LigneUnite;
    bool UnitesVisibles;
    bool UnitesSeparees;
    std::uint8_t DerniereLigne;
    std::array<LigneDialogue, kLignesDialogue> LignesDialogue;
    std::uint8_t CommandeDialogue;
    std::uint8_t LigneCourante;
    std::uint16_t DebutSelection;
    std::uint16_t FinSelection;
    core::CountedString<255> Expression;
    bool LignePremiere;
    std::uint8_t LigneAnalysee;
    std::uint8_t LigneEnErreur;

    // What TitrePrototype and TexteAidePrototype designate: held apart, so that
    // they stay where they are when the description is moved, and never shared.
    std::unique_ptr<const std::string> TitrePrototypeGarde;
    std::unique_ptr<const std::string> AidePrototypeGardee;
};

// Appends an edit line; false (nothing changed) when the ten edit lines are used.
bool AjouteLigneDialogue(DescriptionDialogue& description, std::uint16_t libelle,
                         std::uint8_t longueurMaxi, std::uint16_t genreSelection);
// The last line added takes a list of objects.
void EffaceDrapeauLigne(DescriptionDialogue& description);

} // namespace kormila
