#include "figure_commands.h"

#include "deletion.h"
#include "undo_store.h"

namespace kormila {

bool CommandeEdition(Figure& figure, UINT commande, const Ensemble& ensemble) {
    switch (commande) {
    case kCmSupprimer:
        SupprimeSelection(figure, ensemble);
        return true;
    case kCmProteger:
    case kCmDeproteger:
        ProtegeSelection(figure, ensemble, commande == kCmProteger);
        return true;
    case kCmAnnuler:
        AnnuleAction(figure);
        return true;
    case kCmAnnulerAnnuler:
        AnnuleAnnulation(figure);
        return true;
    default:
        return false;
    }
}

} // namespace kormila
