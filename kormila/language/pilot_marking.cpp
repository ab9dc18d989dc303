/*
 * Keeps the flag kDrapeauDependDuPilote on the piloted object and on each later object with a
 * marked antecedent. RecalculeDepuisPilote then recomputes only those objects, in index order from
 * the pilot. Choosing a pilot redoes the marks before the pilot keys are oriented.
 */
#include "pilot_marking.h"

#include "accessors.h"
#include "computation.h"
#include "keyboard_piloting.h"
#include "style.h"

namespace kormila {

void ChoisitObjetPilote(Figure& f, int i) {
    if (i < 1 || i > f.NombreObjets || f.ObjetsFigure[std::size_t(i)].NonValide)
        return;
    f.ObjetPilote = static_cast<std::uint8_t>(i);
    MarqueDependantsPilote(f);
    OrienteTouchesPilotage(f);
}

void MarqueDependantsPilote(Figure& f) {
    // Clearing starts at 9, so objects 1..8 keep their flag; the single forward pass below marks
    // an object only through antecedents of lower index.
    for (int i = 9; i <= f.NombreObjets; ++i)
        ChangeDrapeau(kDrapeauDependDuPilote, false, f.ObjetsFigure[std::size_t(i)]);
    const int pilote = f.ObjetPilote;
    if (pilote < 1 || pilote > f.NombreObjets)
        return;
    Ensemble s;
    s.set(std::size_t(pilote));
    ChangeDrapeau(kDrapeauDependDuPilote, true, f.ObjetsFigure[std::size_t(pilote)]);
    for (int p = pilote + 1; p <= f.NombreObjets; ++p) {
        Ensemble antecedents;
        EnsembleAntecedents(f, p, antecedents);
        if ((antecedents & s).any())
            s.set(std::size_t(p));
        // A locus driven by the piloted object does not follow its moves.
        if (f.ObjetsFigure[std::size_t(p)].CodeConstruction == 58 && Antecedent2(f, p) == pilote)
            s.reset(std::size_t(p));
        if (s.test(std::size_t(p)))
            ChangeDrapeau(kDrapeauDependDuPilote, true, f.ObjetsFigure[std::size_t(p)]);
    }
}

void RecalculeDepuisPilote(Figure& f) {
    // With no pilot (0) the loop does not run at all.
    for (int i = f.ObjetPilote; i >= 1 && i <= f.NombreObjets; ++i)
        if (f.ObjetsFigure[std::size_t(i)].Drapeaux & kDrapeauDependDuPilote)
            CalculeObjet(f, i);
}

} // namespace kormila
