#pragma once
// The channel through which a later instance of the host hands a file name to
// the running one: a local socket in a private folder of the user's, beside a
// lock file whose holder is the running instance. Only a peer of the same user
// is heard, only a file name crosses, by value, and the running instance says
// when it has taken it.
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

// The socket's path (the lock file is beside it, with ".verrou" added); empty
// until first asked, then the default one, or empty again when the user has no
// private folder for it (said once on standard error). A test puts its own here.
std::string& CheminCanalInstance();

enum class Place {
    Prise,     // this process is the running instance
    Occupee,   // another process is
    Impossible // there is no channel: every instance runs on its own
};
// Takes the place of the running instance unless another process holds it: the
// lock is the one arbiter, so that of instances started together exactly one
// runs. The socket listens from then on; what later instances send waits there
// until this one reads it.
Place PrendPlace();
// Starts reading the channel for the running window (takes the place first);
// false when another instance holds it or there is no channel.
bool OuvreCanalInstance();
// Gives the place up: the channel is closed and its socket removed.
void FermeCanalInstance();
// The same without touching the window layer (at unload).
void FermeEcoute();
bool CanalInstanceOuvert();
// True when another live instance holds the place (this one is left as it was).
bool InstanceEnCours();
// Hands the name to the running instance and waits until it has taken it;
// false when it could not (it ended, or it did not answer in time).
bool TransmetParametres(std::string_view nom);
// Asks the running instance to restore its window if minimised and bring it to
// the top; false when the request was not taken.
bool DemandePremierPlan();
// True after a hand-over or a request that was not taken.
bool RemiseEchouee();
// Takes what waits on the channel without ever waiting: new peers are accepted,
// and what has come of every message is read; each message that is whole is
// answered, and each name joins the queue of names handed over, the running
// window told once per name. The number of names taken.
int ReleveCanalInstance();
// The oldest name handed over and not yet taken; false when none waits. Later
// instances started together each have their name kept, in the order they came.
bool PrendNomTransmis(std::string& nom);
// Back to the start: no name waits, and no hand-over has failed.
void InitCanalInstance();
// A file name that may cross: 1 to 255 bytes, no control character.
bool NomTransmissible(std::string_view nom);

} // namespace kormila
