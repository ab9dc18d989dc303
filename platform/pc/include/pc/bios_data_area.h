#pragma once
// Addresses of the BIOS data area (segment 0040h) that the machine keeps.
#include <cstdint>

namespace pc::bda {

inline constexpr std::uint16_t kSegment = 0x0040;

inline constexpr std::uint16_t kEquipment = 0x10;          // word; bits 4-5 initial video mode
inline constexpr std::uint16_t kMemoryKb = 0x13;           // word; conventional memory in KB
inline constexpr std::uint16_t kShiftFlags = 0x17;         // byte
inline constexpr std::uint16_t kShiftFlags2 = 0x18;        // byte
inline constexpr std::uint16_t kKeyHead = 0x1A;            // word, offset in segment 0040h
inline constexpr std::uint16_t kKeyTail = 0x1C;            // word
inline constexpr std::uint16_t kKeyBuffer = 0x1E;          // 16 words up to 3Dh
inline constexpr std::uint16_t kVideoMode = 0x49;          // byte
inline constexpr std::uint16_t kColumns = 0x4A;            // word
inline constexpr std::uint16_t kPageSize = 0x4C;           // word, bytes
inline constexpr std::uint16_t kPageStart = 0x4E;          // word, bytes
inline constexpr std::uint16_t kCursorPos = 0x50;          // 8 words, row in high byte
inline constexpr std::uint16_t kCursorShape = 0x60;        // word: end line, start line
inline constexpr std::uint16_t kActivePage = 0x62;         // byte
inline constexpr std::uint16_t kCrtcBase = 0x63;           // word, 3D4h or 3B4h
inline constexpr std::uint16_t kModeControl = 0x65;        // byte
inline constexpr std::uint16_t kTicks = 0x6C;              // dword, 18.2 per second
inline constexpr std::uint16_t kMidnight = 0x70;           // byte
inline constexpr std::uint16_t kBreakFlag = 0x71;          // byte; bit 7 Ctrl-Break seen
inline constexpr std::uint16_t kBufferStart = 0x80;        // word
inline constexpr std::uint16_t kBufferEnd = 0x82;          // word
inline constexpr std::uint16_t kRows = 0x84;               // byte, rows - 1
inline constexpr std::uint16_t kCharHeight = 0x85;         // word
inline constexpr std::uint16_t kEgaInfo = 0x87;            // byte; bits 5-6 video memory
inline constexpr std::uint16_t kEgaSwitches = 0x88;        // byte
inline constexpr std::uint16_t kVgaFlags = 0x89;           // byte
inline constexpr std::uint16_t kDisplayCombination = 0x8A; // byte
inline constexpr std::uint16_t kKeyboardStatus3 = 0x96;    // byte; bit 4 enhanced keyboard

} // namespace pc::bda
