#pragma once
// The single entry for the messages a figure window forwards to the engine, and
// the messages the engine sends or posts back to the host window.
#include <cstdint>

#include "kormila.h"
#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// The host's message record (the C form hosts and clients share).
using MessageFenetre = KormilaMessageFenetre;

inline constexpr UINT kMsgToucheDifferee = 2029;
inline constexpr UINT kMsgExecuteTexte = 2034;
inline constexpr UINT kMsgPilotageClavier = 2036;
inline constexpr UINT kMsgEtatRepetition = 2050;
inline constexpr UINT kMsgMouvementExporte = 2054;
inline constexpr UINT kMsgMenuFigureModifie = 2055;
// lParam of a WM_COMMAND that only refreshes a check mark.
inline constexpr LPARAM kMarqueSansBascule = LPARAM{3522} << 16;
inline constexpr UINT kMinuterieHorloge = 271;

// The unit state shared by every figure.
struct EtatMessages {
    bool MajEnfoncee = false;
    bool EntreeDejaTraitee = false;
    bool ToucheExecuteePourHote = false;
};
EtatMessages& Messages();
void InitUniteMessages();

bool TraiteMessage(Figure& figure, MessageFenetre& msg);

// Sent (the host's handler runs before this returns) or posted; nothing without a host window.
LRESULT EnvoieHote(const Figure& figure, UINT message, WPARAM wParam, LPARAM lParam);
void PosteHote(const Figure& figure, UINT message, WPARAM wParam, LPARAM lParam);
// Tells the host the figure moved (origin 0 drag, 1 piloting, 6 clock...) when
// the figure exports its movements.
void SignaleMouvement(Figure& figure, std::uint8_t origine);

// The time of day the clock object takes; a test puts a fixed one in.
struct HeureDuJour {
    int heures = 0, minutes = 0, secondes = 0, centiemes = 0;
};
using SourceHeure = HeureDuJour (*)();
SourceHeure& Horloge();

} // namespace kormila
