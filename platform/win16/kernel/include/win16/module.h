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

// A resource that a loader asked for and did not find: the module's name ("?" for a
// handle that names none), the type and the resource, each a name or "#" and its number.
struct ResourceMiss {
    std::string module;
    std::string type;
    std::string name;
};
// While on, every lookup that finds nothing (FindResource, LoadString, LoadMenu,
// LoadBitmap, LoadCursor, LoadIcon, LoadAccelerators, the dialog templates, a system
// cursor or icon number that does not exist) is kept, so that a whole run can be
// checked for a program that asks for what it does not have. Turning it on or off
// forgets what was kept.
void RecordResourceMisses(bool on);
// The misses kept since the last call (or since recording began), oldest first.
std::vector<ResourceMiss> TakeResourceMisses();
// Keeps a miss of a loader that looks up something other than a module's resource
// (module "system" for the system's own cursors and icons).
void NoteResourceMiss(std::string_view module, const char* name, const char* type);
// "QUELVIX: string 4163", "QUELVIX: cursor \"main\"".
std::string DescribeResourceMiss(const ResourceMiss& miss);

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
