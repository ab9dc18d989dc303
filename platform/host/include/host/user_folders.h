#pragma once
// Where a program keeps what belongs to the user and not to a folder of work:
// its settings under $XDG_CONFIG_HOME (else ~/.config), what it leaves behind
// after a failure under $XDG_STATE_HOME (else ~/.local/state), one folder per
// program. A relative value of either variable is ignored, as the XDG rules
// ask, so that settings never follow the current folder.
#include <string>
#include <string_view>

namespace host {

// The folder of program's settings; empty when there is no home to put it in.
// The folder is not created here.
std::string config_folder(std::string_view program);
// The folder of program's state (emergency copies); empty when there is no home.
std::string state_folder(std::string_view program);

// Creates folder and any missing parents, the new ones private to the user
// (mode 0700). True when it exists as a folder afterwards; false with errno.
bool make_folder(const std::string& folder);

} // namespace host
