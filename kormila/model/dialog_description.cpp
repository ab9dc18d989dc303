/*
 * Builds a dialog's description line by line; each added line goes after the last, up to
 * kDerniereLigneEdition, and the flag clearing acts on the line added last.
 */
#include "kormila/dialog_description.h"

namespace kormila {

namespace {
// Selection kind of a line that takes an expression.
constexpr std::uint16_t kSelectionExpression = 95;
} // namespace

bool AjouteLigneDialogue(DescriptionDialogue& d, std::uint16_t libelle, std::uint8_t longueurMaxi,
                         std::uint16_t genreSelection) {
    if (d.DerniereLigne >= kDerniereLigneEdition)
        return false;
    // The count moves first, so DerniereLigne then names the line just filled.
    auto& l = d.LignesDialogue[++d.DerniereLigne];
    l.IdLibelle = libelle;
    l.LongueurMaxi = longueurMaxi;
    l.GenreSelection = genreSelection;
    if (genreSelection == kSelectionExpression)
        l.EstExpression = true;
    return true;
}

void EffaceDrapeauLigne(DescriptionDialogue& d) {
    if (d.DerniereLigne < kLignesDialogue)
        d.LignesDialogue[d.DerniereLigne].LibelleACote = false;
}

} // namespace kormila
