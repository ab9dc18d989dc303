#pragma once
// DOS (interrupt 21h) for the functions the picture editor uses: files,
// directories and searches, drives and free space, date and time, the program
// segment prefix with its environment, memory blocks, program execution with
// its status word, and interrupt vectors. Failures a DOS critical-error handler
// would see make the call fail with code 2, without a prompt.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_memory.h"
#include "pc/dos_paths.h"
#include "pc/program_execution.h"
#include "pc/registers.h"

namespace host {
class Clock;
}

namespace pc {

class Memory;

// Dates and times packed as directory entries keep them (years 1980 to 2107),
// from local time and back; -1 when a packed pair names no time.
std::uint16_t dos_time(const std::tm& t);
std::uint16_t dos_date(const std::tm& t);
std::time_t dos_local_time(std::uint16_t date, std::uint16_t time);
// Whether a name (code page 866) is a DOS name as DOS itself writes it: 8.3,
// upper case, none of the characters DOS names cannot hold.
bool is_short_name(std::string_view name);

struct DosOptions {
    // Host folders of drives A..Z ("" for none); by default C: is the host's root.
    std::array<std::string, DosPaths::kDrives> drives{"", "", "/"};
    int current_drive = 2;
    // Starting directory (a host path); empty: the process's current directory.
    std::string current_directory;
    // "NAME=value" in UTF-8; unset: the host process's environment.
    std::optional<std::vector<std::string>> environment;
    // The program's own name as DOS gives it after the environment, and its command tail.
    std::string program_path = "C:\\MOSTREL.EXE";
    std::string command_tail;
    // Wall-clock seconds at clock time 0; unset: the host's time at start.
    std::optional<std::int64_t> start_time;
    // The long-name functions (71xxh); without them they answer 7100h, as a
    // DOS without long names does.
    bool long_names = true;
};

class DosServices {
public:
    static constexpr std::uint16_t kFirstMcb = 0x0100;
    static constexpr std::uint16_t kMemoryEnd = 0xA000;
    static constexpr std::size_t kHandles = 64;
    static constexpr std::size_t kEnvironmentMax = 32768;
    // Searches by long name open at once (714Eh until 71A1h), and their record.
    static constexpr std::size_t kLongSearches = 16;
    static constexpr std::size_t kFindDataSize = 318;

    DosServices(Memory& memory, host::Clock& clock, const DosOptions& options);
    ~DosServices();
    DosServices(const DosServices&) = delete;
    DosServices& operator=(const DosServices&) = delete;

    void interrupt(Registers& r);

    // Called around a child program, so that the host window and input can be
    // released and taken back.
    std::function<void()> before_child, after_child;

    struct ExecOutcome {
        std::uint16_t error = 0; // DOS error code when the program did not start
        std::uint16_t status = 0;
    };
    // DOS exec for C++ callers: program name and command tail in code page 866,
    // environment strings (code page 866); the status word is also kept for 4Dh.
    ExecOutcome exec(std::string_view program, std::string_view tail,
                     const std::vector<std::string>& environment);
    // The environment strings of the program's own block, or of the block at a segment.
    std::vector<std::string> environment() const { return environment_at(env_); }
    std::vector<std::string> environment_at(std::uint16_t segment) const;

    DosPaths& paths() { return paths_; }
    DosMemory& memory_blocks() { return blocks_; }
    std::uint16_t psp() const { return psp_; }
    std::uint16_t environment_segment() const { return env_; }
    // Seconds since the epoch and milliseconds, on the machine's clock.
    std::int64_t wall_time_ms() const;

private:
    struct Search {
        std::vector<std::array<std::uint8_t, 22>> entries; // DTA bytes 15h..2Ah
        std::size_t next = 0;
    };

    // A directory entry a search may give: its name in code page 866.
    struct Found {
        std::string name;
        struct stat st {};
        std::uint8_t attributes = 0;
    };
    struct LongSearch {
        std::vector<Found> entries;
        std::size_t next = 0;
    };
    // The entries of a file spec's directory whose names match its pattern,
    // sorted by name; 0, or the DOS error.
    std::uint16_t list_directory(const std::string& spec, std::vector<Found>& out) const;

    std::uint32_t dta() const;
    int host_fd(std::uint16_t handle) const;
    bool owns(std::size_t handle) const;
    // Whether a host descriptor allows reading (O_RDONLY) or writing (O_WRONLY).
    bool opened_for(int fd, int access) const;
    std::optional<std::uint16_t> new_handle(int fd);
    std::string read_name(std::uint16_t seg, std::uint16_t off) const;
    void set_error(Registers& r, int err) const;

    void open_file(Registers& r, int flags, std::uint16_t attributes);
    void read_file(Registers& r);
    void write_file(Registers& r);
    void seek(Registers& r);
    void attributes(Registers& r);
    void file_time(Registers& r);
    void find_first(Registers& r);
    void find_next(Registers& r);
    void long_names(Registers& r);
    void long_find_first(Registers& r);
    void long_find_next(Registers& r);
    void long_find_close(Registers& r);
    void free_space(Registers& r);
    void current_directory(Registers& r);
    void temporary_file(Registers& r);
    void lock_region(Registers& r);
    void device_control(Registers& r);
    void exec_call(Registers& r);
    void build_process(const DosOptions& options);

    Memory& memory_;
    host::Clock& clock_;
    DosPaths paths_;
    DosMemory blocks_;
    std::array<int, kHandles> handles_;
    std::uint16_t psp_ = 0, env_ = 0;
    std::uint16_t dta_seg_ = 0, dta_off_ = 0x80;
    std::uint16_t last_status_ = 0;
    std::map<std::uint32_t, Search> searches_;
    std::uint32_t next_search_ = 1;
    std::map<std::uint16_t, LongSearch> long_searches_;
    std::uint16_t next_long_handle_ = 1;
    bool long_names_ = true;
    std::int64_t start_time_ms_ = 0;
    std::uint64_t clock_start_ms_ = 0;
};

} // namespace pc
