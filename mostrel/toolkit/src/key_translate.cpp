// The keyboard layout tables: Cyrillic and Latin keys of a Russian keyboard
// paired by position, case folding, and the characters of the Alt keys.
#include <cstring>

#include "mostrel/prompt.h"

namespace mostrel {

namespace {

// Code page 866. The Cyrillic letters in the order of the keys that carry the
// Latin letters A to Z and then { } : " < > (or [ ] ; ' , .).
constexpr const char* kCyrCapital = "\x94\x88\x91\x82\x93\x80\x8F\x90\x98\x8E\x8B\x84\x9C\x92\x99\x87"
                                    "\x89\x8A\x9B\x85\x83\x8C\x96\x97\x8D\x9F\x95\x9A\x86\x9D\x81\x9E";
constexpr const char* kCyrSmall = "\xE4\xA8\xE1\xA2\xE3\xA0\xAF\xE0\xE8\xAE\xAB\xA4\xEC\xE2\xE9\xA7"
                                  "\xA9\xAA\xEB\xA5\xA3\xAC\xE6\xE7\xAD\xEF\xE5\xEA\xA6\xED\xA1\xEE";
constexpr const char* kLatCapitalKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ{}:\"<>";
constexpr const char* kLatSmallKeys = "abcdefghijklmnopqrstuvwxyz[];',.";
constexpr const char* kLatCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kLatSmall = "abcdefghijklmnopqrstuvwxyz";

struct LayoutRow {
    std::uint8_t selector;
    const char* from_a;
    const char* to_a;
    const char* from_b;
    const char* to_b;
};

constexpr LayoutRow kLayout[] = {
    {kDriverToLatin, kCyrCapital, kLatCapitalKeys, kCyrSmall, kLatSmallKeys},
    {kDriverToCyrillic, kLatCapitalKeys, kCyrCapital, kLatSmallKeys, kCyrSmall},
    {kDriverToSmall, kLatCapital, kLatSmall, kCyrCapital, kCyrSmall},
    {kDriverToCapital, kLatSmall, kLatCapital, kCyrSmall, kCyrCapital},
};

struct AltKey {
    std::uint16_t key;
    char character;
};

constexpr AltKey kAltKeys[] = {
    {0x110, 'Q'}, {0x111, 'W'}, {0x112, 'E'}, {0x113, 'R'}, {0x114, 'T'}, {0x115, 'Y'},
    {0x116, 'U'}, {0x117, 'I'}, {0x118, 'O'}, {0x119, 'P'}, {0x11A, '{'}, {0x11B, '}'},
    {0x11E, 'A'}, {0x11F, 'S'}, {0x120, 'D'}, {0x121, 'F'}, {0x122, 'G'}, {0x123, 'H'},
    {0x124, 'J'}, {0x125, 'K'}, {0x126, 'L'}, {0x127, ':'}, {0x128, '('}, {0x12C, 'Z'},
    {0x12D, 'X'}, {0x12E, 'C'}, {0x12F, 'V'}, {0x130, 'B'}, {0x131, 'N'}, {0x132, 'M'},
    {0x133, '<'}, {0x134, '>'}, {0x178, '1'}, {0x179, '2'}, {0x17A, '3'}, {0x17B, '4'},
    {0x17C, '5'}, {0x17D, '6'}, {0x17E, '7'}, {0x17F, '8'}, {0x180, '9'}, {0x181, '0'},
};

// The partner of c in to when c is in from.
char Swap(char c, const char* from, const char* to) {
    const char* at = c ? std::strchr(from, c) : nullptr;
    return at ? to[at - from] : c;
}

} // namespace

std::uint8_t AltKeyChar(std::uint16_t key) {
    for (const AltKey& k : kAltKeys)
        if (k.key == key)
            return std::uint8_t(k.character);
    return 0;
}

std::uint8_t KeyLayout(std::uint8_t character, std::uint8_t selector) {
    char c = char(character);
    // Rows chain: a later row sees what the earlier ones made.
    for (const LayoutRow& row : kLayout) {
        if (!(selector & row.selector))
            continue;
        c = Swap(c, row.from_a, row.to_a);
        c = Swap(c, row.from_b, row.to_b);
    }
    return std::uint8_t(c);
}

} // namespace mostrel
