#pragma once
// What the handlers of recognised lines share: reading a capture, reporting an
// error the way every line does, and changing flags of a listed set of objects.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "accessors.h"
#include "error_report.h"
#include "names_resolution.h"
#include "style.h"
#include "templates.h"

namespace kormila {

inline std::string_view Capture(const LignePhrase& l, int k) {
    return l.Captures[static_cast<std::size_t>(k)].view();
}

inline void Argument(std::string_view texte) {
    ArgumentErreur1 = core::CountedString<80>::from(texte, core::Overflow::Cut);
}

// Shows the error (its arguments already set) and leaves it in the line.
inline void Signale(Figure& f, LignePhrase& l, std::uint16_t erreur) {
    l.Erreur = erreur;
    AfficheErreur(f.FenetreHote, erreur);
}

inline void SignaleAvec(Figure& f, LignePhrase& l, std::uint16_t erreur, std::string_view argument) {
    Argument(argument);
    Signale(f, l, erreur);
}

// An error of a datum operation: above 516 it is shown and stops the handler;
// a lower one is a warning kept in the line.
inline bool Arrete(Figure& f, LignePhrase& l, std::uint16_t erreur) {
    if (erreur > 516) {
        Signale(f, l, erreur);
        return true;
    }
    if (erreur)
        l.Erreur = erreur;
    return false;
}

inline bool ObjetValide(const Figure& f, int i) {
    return i >= 1 && i <= f.NombreObjets;
}

// Sets (or clears) the masks on every object of the list; check refuses an
// object (its error shown) and stops there, the objects before keeping their change.
template <class Verification>
void DrapeauxListe(Figure& f, LignePhrase& l, std::initializer_list<std::uint16_t> masques,
                   bool actif, bool libereLePilote, Verification verification) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    ListeObjetsDonnee(f, Capture(l, 1), l.Mode, liste, erreur);
    if (erreur) {
        Signale(f, l, erreur);
        return;
    }
    for (auto i : liste) {
        if (!ObjetValide(f, i))
            continue;
        ObjetFigure& o = f.ObjetsFigure[i];
        if (const std::uint16_t refus = verification(o)) {
            return SignaleAvec(f, l, refus, NomObjetVec(f, i).view());
        }
        for (auto masque : masques)
            ChangeDrapeau(masque, actif, o);
        if (libereLePilote && f.ObjetPilote == i)
            f.ObjetPilote = 0;
    }
}

inline constexpr auto kToutObjet = [](const ObjetFigure&) -> std::uint16_t { return 0; };

} // namespace kormila
