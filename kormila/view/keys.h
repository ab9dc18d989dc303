#pragma once
// Keys, characters and figure commands of a figure window: piloting, framing,
// toggles, host commands, and the action journal lines of what was done.
#include <cstdint>
#include <string_view>

#include "window_messages.h"

namespace kormila {

bool TraiteToucheEnfoncee(Figure& figure, WPARAM touche);
bool TraiteCaractere(Figure& figure, WPARAM caractere);
bool TraiteTouche(Figure& figure, std::uint8_t code);
bool TraiteCommande(Figure& figure, MessageFenetre& msg);
bool ExecuteTouche(Figure& figure, std::uint8_t code);
void InterditTouches(Figure& figure, std::string_view touches);

} // namespace kormila
