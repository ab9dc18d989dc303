#pragma once
// The messages the engine sends or posts to the host's figure window.
#include "kormila/figure.h"
#include "services.h"

namespace kormila {

inline constexpr UINT kWM_COMMAND = 0x0111;
inline constexpr UINT kWM_TIMER = 0x0113;
// lParam of a command that only refreshes the host's check mark.
inline constexpr LPARAM kMarqueSansBascule = 0x0DC20000;
inline constexpr UINT kMinuterieHorloge = 271;
inline constexpr UINT kMsgEtatRepetition = 2050;
inline constexpr WPARAM kRepetitionEnCours = 1027;
inline constexpr WPARAM kRepetitionArretee = 1028;
inline constexpr UINT kMsgMouvementExporte = 2054;
inline constexpr UINT kMsgMenuFigureModifie = 2055;

inline void EnvoieHote(const Figure& f, UINT message, WPARAM wParam, LPARAM lParam) {
    if (f.FenetreHote && Fenetres().SendMessage)
        Fenetres().SendMessage(f.FenetreHote, message, wParam, lParam);
}

inline void PosteHote(const Figure& f, UINT message, WPARAM wParam, LPARAM lParam) {
    if (f.FenetreHote && Fenetres().PostMessage)
        Fenetres().PostMessage(f.FenetreHote, message, wParam, lParam);
}

// A figure-window command for the host (lParam kMarqueSansBascule: only its check mark).
inline void PosteCommande(const Figure& f, WPARAM commande, LPARAM lParam) {
    PosteHote(f, kWM_COMMAND, commande, lParam);
}
inline void EnvoieCommande(const Figure& f, WPARAM commande, LPARAM lParam) {
    EnvoieHote(f, kWM_COMMAND, commande, lParam);
}

} // namespace kormila
