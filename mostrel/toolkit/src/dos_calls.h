#pragma once
// The few DOS services the toolkit's files and programs need, called through
// the PC machine with names and data moved through conventional memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mostrel::dos {

// Results: the value (handle, count) when >= 0, else minus the DOS error code.
std::int32_t CreateNew(std::string_view name);
std::int32_t Open(std::string_view name, std::uint8_t access);
std::int32_t Close(std::uint16_t handle);
std::int32_t Remove(std::string_view name);
bool Exists(std::string_view name);
std::int32_t Seek(std::uint16_t handle, std::uint32_t offset, std::uint8_t whence,
                  std::uint32_t* at = nullptr);
std::int32_t Write(std::uint16_t handle, const void* data, std::uint32_t length);
std::int32_t Read(std::uint16_t handle, void* data, std::uint32_t length);
// Free bytes of drive (1 = A:, 0 = current); -1 when the drive does not exist.
std::int64_t FreeSpace(std::uint8_t drive);
// A variable of the program's environment; empty when unset.
std::string Environment(std::string_view name);
// The program's own path, as DOS keeps it after the environment.
std::string ProgramPath();
// Load and execute; status word, or minus the DOS error when it did not start.
std::int32_t Exec(std::string_view program, std::string_view tail,
                  const std::vector<std::uint8_t>& environment);

} // namespace mostrel::dos
