#pragma once
// The program on a host display: its module and resources, the built-in example
// and the short run shown when there is no display.
#include <string>

#include "host/display.h"
#include "host/headless_display.h"

namespace quelvix {

// Starts the window layer on the display and declares the program's resources.
void InstalleProgramme(host::Display& display);
// TERM and INT end the program as closing it does, every time, but without the
// questions a closing asks (whether to save): nobody is there to answer. Every
// box and loop open gives way. Set before the display opens (the window
// system's library then leaves these signals alone), watched once the window
// layer runs.
void PrendSignauxDeFin();
void SurveilleSignauxDeFin();
// Writes the built-in example figure to the current folder; its path, or empty
// with the reason.
std::string EcritExemple(std::string* erreur);
inline constexpr char kExempleNonMontre[] =
    "the example was not shown: a copy of QUELVIX already running on this display took it, or "
    "it could not be opened";
// Once the example is shown (after the logo): drag its free point, save the
// figure, save the picture as quelvix.png, then quit. *erreur says what failed,
// and is empty once everything was done.
void ScriptDemonstration(host::HeadlessDisplay& display, std::string* erreur);

} // namespace quelvix
