#pragma once
// The layer's own side of KERNEL: how the host program declares its modules and
// their resources, where drives lead, and which clock counts the ticks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "win16/windef.h"

namespace win16 {

// Declares a module (the program or one of its libraries) with its file name and
// its compiled resource image. Null with a reason when the image is faulty.
HINSTANCE RegisterModule(std::string_view name, std::string file_name,
                         std::vector<std::uint8_t> resources, std::string* error = nullptr);
struct ResourceEntry;
// The resource of a module by name or MAKEINTRESOURCE number; null when absent.
const ResourceEntry* FindModuleResource(HINSTANCE module, const char* name, const char* type);
// Forgets every module (tests).
void UnregisterModules();

// The host folder that drive letter d ("A".."Z") stands for; C: is "/" until set.
void SetDriveRoot(char drive, std::string root);
// The host path of an old-style path: drive mapped, both separators, and each part
// that is absent as spelt looked up without case. create: the last part may be new.
std::optional<std::string> HostPath(std::string_view path, bool create = false);

// The host folder that stands for the Windows directory (the current folder until set).
void SetWindowsDirectory(std::string folder);

// GetTickCount and the timers count on this clock (a real one until set).
void SetClock(host::Clock* clock);
host::Clock& TheClock();

} // namespace win16
