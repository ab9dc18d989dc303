#pragma once
// The container of files appended to the program file: the program's data
// files travel inside it, and plain names are looked for there first, then in
// a default folder.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "mostrel/stream.h"

namespace mostrel {

inline constexpr char kContainerTitle[] = "Fenolux 3.1. Container of files.";
constexpr std::uint32_t kContainerFirstPrev = 0x0FFFFFFF;
constexpr int kContainerHeaderSize = 17;
constexpr int kContainerNameSize = 13;
constexpr int kContainerTrailerSize = 8 + int(sizeof(kContainerTitle));

// The running program's own file.
std::string ProgramFilePath();

// Remembers the default folder (when given) and takes the program file as the
// container when it ends in a valid trailer; false when it has none.
bool ContainerInit(std::string_view program_path, const char* default_directory);
// Forgets the container and the default folder.
void ContainerReset();
// Null when no container was found.
const char* ContainerPath();
// The byte count of a member of the container: members are not stored with
// their lengths, so this is the distance to the next entry or the trailer.
// -1 when there is no container or no such member.
std::int64_t ContainerMemberSize(const char* name);

// A file handle, or -1. Mode 0 opens read-only; a name with a folder part, a
// directory or a mode never looks into the container. With a signature, the
// file must begin with it (and its zero); the handle then stands behind it.
int ContainerOpen(const char* name, const char* directory, const char* signature, int mode);
// The same as a C file; null on failure.
std::FILE* ContainerFOpen(const char* name, const char* directory, const char* signature,
                          const char* mode);

// Reads a member (or a file of the default folder) from its first byte, or
// from behind its signature when one is given, to the end of the file; error
// state -1 when the name cannot be opened or the signature differs.
class ContainerInStream : public FileInStream {
public:
    ContainerInStream(const char* name, std::uint16_t buffer_size, const char* signature = nullptr);
};

struct ContainerMember {
    std::string name; // stored upper-cased
    std::vector<std::uint8_t> bytes;
};

// Appends the members as a container to the program file, replacing one it
// already carries. The file is rewritten whole; false with a reason on failure.
bool ContainerAppend(const std::string& program_path, const std::vector<ContainerMember>& members,
                     std::string& error);

} // namespace mostrel
