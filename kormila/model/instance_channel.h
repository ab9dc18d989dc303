#pragma once
// The channel through which a later instance of the host hands a file name to
// the running one: a local socket in the user's own runtime directory. Only a
// peer of the same user is heard, and only a file name crosses, by value.
#include <cstdint>
#include <string>
#include <string_view>

#include "win16/windef.h"

namespace kormila {

// What GETFENETREQUELVIX answers in a later instance when the running one lives
// in another process: not a window of this process (handles are even and below it).
inline const HWND kFenetreAutreInstance = reinterpret_cast<HWND>(std::uintptr_t{0xFFFD});
// Posted to the running instance's window once a file name has arrived.
inline constexpr UINT kMsgOuvreFigureTransmise = 1300;

// The socket's path; empty until first asked, then the default one. A test puts
// its own path here.
std::string& CheminCanalInstance();
// Starts listening (a stale socket of a dead instance is taken over); false when
// another instance listens already or the runtime directory is not safe.
bool OuvreCanalInstance();
void FermeCanalInstance();
// Closes and removes the socket without touching the window layer (at unload).
void FermeEcoute();
bool CanalInstanceOuvert();
// True when another live instance listens on the channel.
bool InstanceEnCours();
// Hands the name to the running instance; false when it could not be sent.
bool TransmetParametres(std::string_view nom);
// Asks the running instance to restore its window if minimised and bring it to
// the top; false when the request could not be sent.
bool DemandePremierPlan();
// Takes what waits on the channel: each accepted name joins the queue of names
// handed over and the running window is told once per name; the number accepted.
int ReleveCanalInstance();
// The oldest name handed over and not yet taken; false when none waits. Later
// instances started together each have their name kept, in the order they came.
bool PrendNomTransmis(std::string& nom);
void VideNomsTransmis();
// A file name that may cross: 1 to 255 bytes, no control character.
bool NomTransmissible(std::string_view nom);

} // namespace kormila
