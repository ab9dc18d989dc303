#pragma once
// Running host programs for DOS exec, and temporary files. A program runs from
// an argument vector through posix_spawn, never through a shell; temporary files
// are created exclusively and kept open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc {

struct ExecRequest {
    std::string program;                  // host path
    std::vector<std::string> arguments;   // after the program name
    std::vector<std::string> environment; // "NAME=value"
    std::string directory;                // working directory; empty: the current one
};

struct ExecResult {
    bool started = false;
    int error = 0;            // errno when it did not start
    std::uint16_t status = 0; // termination type << 8 | exit code
};

// Runs the program and waits for it. A normal end gives type 0 and the exit
// code; an interrupt (Ctrl-C) type 1; any other signal type 2.
ExecResult run_program(const ExecRequest& request);

// Splits a DOS command tail into arguments: blanks separate, double quotes group.
std::vector<std::string> split_command_tail(std::string_view tail);

struct TemporaryFile {
    int fd = -1;
    std::string path;
};
// Creates a new file in directory named prefix + 6 unique characters + suffix,
// exclusively (never through an existing name or link), mode 0600.
std::optional<TemporaryFile> create_temporary_file(const std::string& directory,
                                                   const std::string& prefix,
                                                   const std::string& suffix, int* error = nullptr);

} // namespace pc
