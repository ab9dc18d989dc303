#pragma once
// The single entry for the messages a figure window forwards to the engine, and
// the messages the engine sends or posts back to the host window.
#include <cstdint>

#include "host_messages.h"
#include "kormila.h"
#include "kormila/figure.h"
#include "win16/windef.h"

namespace kormila {

// The host's message record (the C form hosts and clients share).
using MessageFenetre = KormilaMessageFenetre;

inline constexpr UINT kMsgToucheDifferee = 2029;
inline constexpr UINT kMsgExecuteTexte = 2034;
inline constexpr UINT kMsgPilotageClavier = 2036;

// The unit state shared by every figure.
struct EtatMessages {
    bool MajEnfoncee = false;
    bool EntreeDejaTraitee = false;
    bool ToucheExecuteePourHote = false;
};
EtatMessages& Messages();
void InitUniteMessages();

// What keys and timers run in the construction language, bound to it when the
// library is loaded; an empty entry does nothing (a key then answers false, a
// timer tick is a clock tick).
struct ServicesConstruction {
    bool (*PiloteClavier)(Figure& figure, std::uint8_t fleche) = nullptr;
    bool (*MultipliePasPilotage)(Figure& figure, Real6 facteur) = nullptr;
    bool (*ExecuteCommandesFigure)(Figure& figure, std::uint8_t touche) = nullptr;
    void (*ArreteRepetitions)(Figure& figure) = nullptr;
    // Records one more step of the on-demand trace.
    void (*MarqueObjetsTraces)(Figure& figure) = nullptr;
    // True when the timer is a repetition command object that ran one step.
    bool (*TopRepetition)(Figure& figure, std::uint16_t minuterie) = nullptr;
};
ServicesConstruction& Construction();

bool TraiteMessage(Figure& figure, MessageFenetre& msg);

// The time of day the clock object takes; a test puts a fixed one in.
struct HeureDuJour {
    int heures = 0, minutes = 0, secondes = 0, centiemes = 0;
};
using SourceHeure = HeureDuJour (*)();
SourceHeure& Horloge();

} // namespace kormila
