#pragma once
// Attributed text: a zero-terminated byte string in which 14 switch bytes
// select the attribute of the printable characters that follow. The attribute
// starts at 0 and returns to 0 after every newline.
#include <array>
#include <cstdint>
#include <span>

namespace mostrel {

inline constexpr std::array<std::uint8_t, 14> kAttrSwitch = {
    0xAD, 0xAC, 0xA8, 0xA1, 0x8D, 0x8C, 0x88, 0x81, 0xA3, 0x83, 0xE7, 0x97, 0xAB, 0xA6};

struct AttrChar {
    std::uint8_t attr = 0;
    std::uint8_t ch = 0;
    friend bool operator==(const AttrChar&, const AttrChar&) = default;
};

enum AttrKind {
    kAttrEnd = 0,
    kAttrControl = 1,
    kAttrBlank = 2,
    kAttrPrintable = 3,
    kAttrZeroWidth = 4,
    kAttrNewline = 5
};

int AttrCharKind(std::uint8_t ch);
// The attribute of a switch byte, -1 for other bytes.
int AttrSwitchIndex(std::uint8_t ch);

// Reads the next pair and advances; 0 (and no advance) at the end.
int AttrReadChar(AttrChar& pair, const char*& cursor);
// Writes the pair (its switch byte first when the attribute changes) and
// advances, keeping one byte of the span for the terminating zero, which is
// written too; 0 and nothing written when it does not fit, is the end, has
// no switch byte for its attribute or is itself a switch byte.
int AttrWriteChar(AttrChar pair, char*& cursor, const char* end);
void AttrReadReset();
void AttrWriteReset();

// A run: printable characters and blanks of one attribute, at most as many as
// the buffer holds less its terminating zero, so long runs come in pieces.
struct AttrRun {
    std::uint8_t attr = 0;
    int length = 0;
};
// Fills the buffer from the cursor up to the next change of attribute, control,
// newline or the end; length 0 when the cursor stands on one of those (it then
// steps over a newline or control, and over switch bytes before the end).
AttrRun AttrNextRun(const char*& cursor, std::span<char> buffer);

} // namespace mostrel
