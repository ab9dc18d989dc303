#include "kormila/dialog_description.h"

namespace kormila {

namespace {
// Selection kind of a line that takes an expression.
constexpr std::uint8_t kSelectionExpression = 95;
} // namespace

bool AjouteLigneDialogue(DescriptionDialogue& d, std::uint16_t libelle,
                         std::uint8_t longueurMaximum, std::uint8_t genreSelection) {
    const int ligne = d.DerniereLigne + 1;
    if (ligne + 1 >= kLignesDialogue)
        return false;
    d.DerniereLigne = static_cast<std::uint8_t>(ligne);
    auto& l = d.Lignes[ligne];
    l.NumeroLibelle = libelle;
    l.LongueurMaximum = longueurMaximum;
    l.GenreSelection = genreSelection;
    l.LigneExpression = genreSelection == kSelectionExpression;
    l.SaisieUnique = true;
    return true;
}

void EffaceDrapeauLigne(DescriptionDialogue& d) {
    if (d.DerniereLigne < kLignesDialogue)
        d.Lignes[d.DerniereLigne].SaisieUnique = false;
}

} // namespace kormila
