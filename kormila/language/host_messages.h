#pragma once
// The messages the engine sends or posts to the host's figure window (the
// numbers and senders are the window side's; these add the commands).
#include "kormila/figure.h"
#include "services.h"
#include "window_messages.h"

namespace kormila {

inline constexpr UINT kWM_COMMAND = 0x0111;
inline constexpr UINT kWM_TIMER = 0x0113;
inline constexpr WPARAM kRepetitionEnCours = 1027;
inline constexpr WPARAM kRepetitionArretee = 1028;

// A figure-window command for the host (lParam kMarqueSansBascule: only its check mark).
inline void PosteCommande(const Figure& f, WPARAM commande, LPARAM lParam) {
    PosteHote(f, kWM_COMMAND, commande, lParam);
}
inline void EnvoieCommande(const Figure& f, WPARAM commande, LPARAM lParam) {
    EnvoieHote(f, kWM_COMMAND, commande, lParam);
}

} // namespace kormila
