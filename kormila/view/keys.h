#pragma once
// Keys, characters and figure commands of a figure window: piloting, framing,
// toggles, host commands, and the action journal lines of what was done.
#include <cstdint>
#include <string_view>

#include "window_messages.h"

namespace kormila {

// What the keys run in the construction language; an empty entry does nothing
// and the key answers false.
struct ServicesClavier {
    bool (*PiloteClavier)(Figure& figure, std::uint8_t fleche) = nullptr;
    bool (*MultipliePasPilotage)(Figure& figure, Real6 facteur) = nullptr;
    bool (*ExecuteCommandesFigure)(Figure& figure, std::uint8_t touche) = nullptr;
    void (*ArreteRepetitions)(Figure& figure) = nullptr;
    void (*SortModeTrace)(Figure& figure) = nullptr;
    void (*MarqueObjetsTraces)(Figure& figure) = nullptr;
    // One tick of a repetition command's timer; false when no command owns it.
    bool (*TopRepetition)(Figure& figure, std::uint16_t id) = nullptr;
};
ServicesClavier& Clavier();

bool TraiteToucheEnfoncee(Figure& figure, WPARAM touche);
bool TraiteCaractere(Figure& figure, WPARAM caractere);
bool TraiteTouche(Figure& figure, std::uint8_t code);
bool TraiteCommande(Figure& figure, MessageFenetre& msg);
bool ExecuteTouche(Figure& figure, std::uint8_t code);
void InterditTouches(Figure& figure, std::string_view touches);

} // namespace kormila
