#include "pc/keyboard_bios.h"

#include <array>
#include <utility>

#include "core/codepage.h"
#include "pc/bios_data_area.h"
#include "pc/memory.h"

namespace pc {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

struct KeyWords {
    std::uint16_t normal, shift, ctrl, alt;
};

// BIOS key words of the scan codes 00h-58h: plain, with Shift, Ctrl, Alt.
constexpr std::array<KeyWords, 0x59> kKeys = {{
    {kNone, kNone, kNone, kNone},     // 00
    {0x011B, 0x011B, 0x011B, 0x0100}, // 01 Esc
    {0x0231, 0x0221, kNone, 0x7800},  // 02 1
    {0x0332, 0x0340, 0x0300, 0x7900}, // 03 2
    {0x0433, 0x0423, kNone, 0x7A00},  // 04 3
    {0x0534, 0x0524, kNone, 0x7B00},  // 05 4
    {0x0635, 0x0625, kNone, 0x7C00},  // 06 5
    {0x0736, 0x075E, 0x071E, 0x7D00}, // 07 6
    {0x0837, 0x0826, kNone, 0x7E00},  // 08 7
    {0x0938, 0x092A, kNone, 0x7F00},  // 09 8
    {0x0A39, 0x0A28, kNone, 0x8000},  // 0A 9
    {0x0B30, 0x0B29, kNone, 0x8100},  // 0B 0
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, // 0C -
    {0x0D3D, 0x0D2B, kNone, 0x8300},  // 0D =
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00}, // 0E Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500}, // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000}, // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100}, // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200}, // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300}, // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400}, // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500}, // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600}, // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700}, // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800}, // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900}, // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}, // 1A [
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}, // 1B ]
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, // 1C Enter
    {kNone, kNone, kNone, kNone},     // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00}, // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00}, // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000}, // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100}, // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200}, // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300}, // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400}, // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500}, // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600}, // 26 l
    {0x273B, 0x273A, kNone, 0x2700},  // 27 ;
    {0x2827, 0x2822, kNone, 0x2800},  // 28 '
    {0x2960, 0x297E, kNone, 0x2900},  // 29 `
    {kNone, kNone, kNone, kNone},     // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}, // 2B backslash
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}, // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00}, // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00}, // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00}, // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000}, // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100}, // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200}, // 32 m
    {0x332C, 0x333C, kNone, 0x3300},  // 33 ,
    {0x342E, 0x343E, kNone, 0x3400},  // 34 .
    {0x352F, 0x353F, kNone, 0x3500},  // 35 /
    {kNone, kNone, kNone, kNone},     // 36 right Shift
    {0x372A, 0x372A, 0x9600, 0x3700}, // 37 keypad *
    {kNone, kNone, kNone, kNone},     // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920}, // 39 Space
    {kNone, kNone, kNone, kNone},     // 3A CapsLock
    {0x3B00, 0x5400, 0x5E00, 0x6800}, // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00}, // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00}, // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00}, // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00}, // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00}, // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00}, // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000}, // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100}, // 44 F10
    {kNone, kNone, kNone, kNone},     // 45 NumLock
    {kNone, kNone, kNone, kNone},     // 46 ScrollLock
    {0x4700, 0x4737, 0x7700, kNone},  // 47 keypad 7 / Home
    {0x4800, 0x4838, 0x8D00, kNone},  // 48 keypad 8 / Up
    {0x4900, 0x4939, 0x8400, kNone},  // 49 keypad 9 / PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}, // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, kNone},  // 4B keypad 4 / Left
    {0x4C00, 0x4C35, 0x8F00, kNone},  // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, kNone},  // 4D keypad 6 / Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00}, // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, kNone},  // 4F keypad 1 / End
    {0x5000, 0x5032, 0x9100, kNone},  // 50 keypad 2 / Down
    {0x5100, 0x5133, 0x7600, kNone},  // 51 keypad 3 / PgDn
    {0x5200, 0x5230, 0x9200, kNone},  // 52 keypad 0 / Ins
    {0x5300, 0x532E, 0x9300, kNone},  // 53 keypad . / Del
    {kNone, kNone, kNone, kNone},     // 54
    {kNone, kNone, kNone, kNone},     // 55
    {kNone, kNone, kNone, kNone},     // 56
    {0x8500, 0x8700, 0x8900, 0x8B00}, // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00}, // 58 F12
}};

// The grey cursor block (E0-prefixed): plain and Shift, Ctrl, Alt.
struct GreyKey {
    std::uint8_t scan;
    std::uint16_t plain, ctrl, alt;
};
constexpr GreyKey kGreyKeys[] = {
    {0x47, 0x47E0, 0x77E0, 0x9700}, {0x48, 0x48E0, 0x8DE0, 0x9800}, {0x49, 0x49E0, 0x84E0, 0x9900},
    {0x4B, 0x4BE0, 0x73E0, 0x9B00}, {0x4D, 0x4DE0, 0x74E0, 0x9D00}, {0x4F, 0x4FE0, 0x75E0, 0x9F00},
    {0x50, 0x50E0, 0x91E0, 0xA000}, {0x51, 0x51E0, 0x76E0, 0xA100}, {0x52, 0x52E0, 0x92E0, 0xA200},
    {0x53, 0x53E0, 0x93E0, 0xA300}, {0x1C, 0xE00D, 0xE00A, 0xA600}, {0x35, 0xE02F, 0x9500, 0xA400},
};

// Keys of the Cyrillic typewriter layout, by their Latin key's scan code, for text
// that arrives without a key press.
constexpr std::pair<char32_t, std::uint8_t> kCyrillicKeys[] = {
    {U'й', 0x10}, {U'ц', 0x11}, {U'у', 0x12}, {U'к', 0x13}, {U'е', 0x14}, {U'н', 0x15},
    {U'г', 0x16}, {U'ш', 0x17}, {U'щ', 0x18}, {U'з', 0x19}, {U'х', 0x1A}, {U'ъ', 0x1B},
    {U'ф', 0x1E}, {U'ы', 0x1F}, {U'в', 0x20}, {U'а', 0x21}, {U'п', 0x22}, {U'р', 0x23},
    {U'о', 0x24}, {U'л', 0x25}, {U'д', 0x26}, {U'ж', 0x27}, {U'э', 0x28}, {U'ё', 0x29},
    {U'я', 0x2C}, {U'ч', 0x2D}, {U'с', 0x2E}, {U'м', 0x2F}, {U'и', 0x30}, {U'т', 0x31},
    {U'ь', 0x32}, {U'б', 0x33}, {U'ю', 0x34},
};

// High bytes of the Alt and Ctrl words only an enhanced keyboard gives (low byte 0).
constexpr std::uint8_t kEnhancedOnly[] = {0x01, 0x0E, 0x1A, 0x1B, 0x1C, 0x27, 0x28, 0x29,
                                          0x2B, 0x33, 0x34, 0x35, 0x37, 0x4A, 0x4C, 0x4E};

constexpr std::uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08,
                       kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;

char32_t lower(char32_t c) {
    if (c >= U'А' && c <= U'Я')
        return c + 0x20;
    if (c == U'Ё')
        return U'ё';
    return c;
}

std::uint8_t scan_for_text(char32_t c) {
    if (c < 0x80) {
        for (std::size_t s = 0; s < kKeys.size(); ++s)
            if ((kKeys[s].normal != kNone && (kKeys[s].normal & 0xFF) == c) ||
                (kKeys[s].shift != kNone && (kKeys[s].shift & 0xFF) == c))
                return std::uint8_t(s);
        return 0;
    }
    const char32_t l = lower(c);
    for (const auto& [letter, scan] : kCyrillicKeys)
        if (letter == l)
            return scan;
    return 0;
}

bool is_letter_key(std::uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) ||
           (scan >= 0x2C && scan <= 0x32);
}

} // namespace

std::optional<std::uint16_t> standard_key_word(std::uint16_t word) {
    std::uint8_t lo = std::uint8_t(word), hi = std::uint8_t(word >> 8);
    if (hi == 0xE0)
        return std::uint16_t((lo == 0x2F ? 0x3500 : 0x1C00) | lo);
    // A grey key becomes the keypad key it doubles; a combination the old keypad
    // lacked (Ctrl+Up) is dropped below like any other enhanced-only word.
    if (lo == 0xE0 && hi != 0) {
        word = std::uint16_t(hi << 8);
        lo = 0;
    }
    if (lo == 0 && hi >= 0x85)
        return std::nullopt;
    if (lo == 0)
        for (std::uint8_t e : kEnhancedOnly)
            if (e == hi)
                return std::nullopt;
    return word;
}

KeyboardBios::KeyboardBios(Memory& memory, std::function<bool()> wait_for_input)
    : memory_(memory), wait_for_input_(std::move(wait_for_input)) {
    const std::uint16_t s = bda::kSegment;
    memory_.write16(s, bda::kBufferStart, bda::kKeyBuffer);
    memory_.write16(s, bda::kBufferEnd, bda::kKeyBuffer + 32);
    memory_.write16(s, bda::kKeyHead, bda::kKeyBuffer);
    memory_.write16(s, bda::kKeyTail, bda::kKeyBuffer);
    memory_.write8(s, bda::kShiftFlags, 0);
    memory_.write8(s, bda::kShiftFlags2, 0);
    memory_.write8(s, bda::kKeyboardStatus3, 0x10);
}

bool KeyboardBios::flag(std::uint16_t offset, std::uint8_t bit) const {
    return memory_.read8(std::uint32_t(bda::kSegment) * 16 + offset) & bit;
}

void KeyboardBios::set_flag(std::uint16_t offset, std::uint8_t bit, bool on) {
    std::uint8_t v = memory_.read8(bda::kSegment, offset);
    memory_.write8(bda::kSegment, offset, on ? std::uint8_t(v | bit) : std::uint8_t(v & ~bit));
}

std::uint8_t KeyboardBios::shift_flags() const {
    return memory_.read8(std::uint32_t(bda::kSegment) * 16 + bda::kShiftFlags);
}

namespace {
// Buffer bounds from the data area, kept inside segment 0040h's first page.
struct Ring {
    std::uint16_t start, end;
};
Ring ring(Memory& m) {
    std::uint16_t start = m.read16(bda::kSegment, bda::kBufferStart);
    std::uint16_t end = m.read16(bda::kSegment, bda::kBufferEnd);
    if (start >= end || end > 0x100 || (end - start) < 4 || (start & 1) || (end & 1))
        return {bda::kKeyBuffer, bda::kKeyBuffer + 32};
    return {start, end};
}
} // namespace

bool KeyboardBios::push(std::uint16_t word) {
    const Ring rg = ring(memory_);
    const std::uint16_t head = memory_.read16(bda::kSegment, bda::kKeyHead);
    std::uint16_t tail = memory_.read16(bda::kSegment, bda::kKeyTail);
    if (tail < rg.start || tail >= rg.end)
        tail = rg.start;
    std::uint16_t next = std::uint16_t(tail + 2);
    if (next >= rg.end)
        next = rg.start;
    if (next == head)
        return false; // full: the key is lost, as the BIOS beeps and drops it
    memory_.write16(bda::kSegment, tail, word);
    memory_.write16(bda::kSegment, bda::kKeyTail, next);
    return true;
}

std::optional<std::uint16_t> KeyboardBios::peek() const {
    const std::uint16_t head = memory_.read16(bda::kSegment, bda::kKeyHead);
    const std::uint16_t tail = memory_.read16(bda::kSegment, bda::kKeyTail);
    if (head == tail)
        return std::nullopt;
    return memory_.read16(bda::kSegment, head);
}

std::optional<std::uint16_t> KeyboardBios::pop() {
    const Ring rg = ring(memory_);
    std::uint16_t head = memory_.read16(bda::kSegment, bda::kKeyHead);
    const std::uint16_t tail = memory_.read16(bda::kSegment, bda::kKeyTail);
    if (head == tail)
        return std::nullopt;
    if (head < rg.start || head >= rg.end) {
        // A stray head pointer: start over rather than read outside the buffer.
        clear();
        return std::nullopt;
    }
    const std::uint16_t word = memory_.read16(bda::kSegment, head);
    head = std::uint16_t(head + 2);
    if (head >= rg.end)
        head = rg.start;
    memory_.write16(bda::kSegment, bda::kKeyHead, head);
    return word;
}

void KeyboardBios::clear() {
    const Ring rg = ring(memory_);
    memory_.write16(bda::kSegment, bda::kKeyHead, rg.start);
    memory_.write16(bda::kSegment, bda::kKeyTail, rg.start);
}

std::uint16_t KeyboardBios::word_for(std::uint16_t scancode) const {
    const std::uint8_t flags = shift_flags();
    const bool shift = flags & (kLeftShift | kRightShift);
    const bool ctrl = flags & kCtrl, alt = flags & kAlt;
    const std::uint8_t scan = std::uint8_t(scancode);
    if (scancode & host::scan::kExtended) {
        for (const GreyKey& g : kGreyKeys)
            if (g.scan == scan)
                return alt ? g.alt : ctrl ? g.ctrl : g.plain;
        return kNone;
    }
    if (scan >= kKeys.size())
        return kNone;
    const KeyWords& k = kKeys[scan];
    if (alt)
        return k.alt;
    if (ctrl)
        return k.ctrl;
    const bool keypad = scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E;
    bool upper = shift;
    if (keypad && (flags & kNumLock))
        upper = !upper;
    if (is_letter_key(scan) && (flags & kCapsLock))
        upper = !upper;
    return upper ? k.shift : k.normal;
}

unsigned KeyboardBios::take_refused() {
    return std::exchange(refused_, 0u);
}

void KeyboardBios::sync_modifiers(const std::function<bool(std::uint16_t)>& held) {
    const bool left_ctrl = held(0x1D), right_ctrl = held(host::scan::RightCtrl);
    const bool left_alt = held(0x38), right_alt = held(host::scan::RightAlt);
    set_flag(bda::kShiftFlags, kLeftShift, held(0x2A));
    set_flag(bda::kShiftFlags, kRightShift, held(0x36));
    set_flag(bda::kShiftFlags2, 0x01, left_ctrl);
    set_flag(bda::kKeyboardStatus3, 0x04, right_ctrl);
    set_flag(bda::kShiftFlags, kCtrl, left_ctrl || right_ctrl);
    set_flag(bda::kShiftFlags2, 0x02, left_alt);
    set_flag(bda::kKeyboardStatus3, 0x08, right_alt);
    set_flag(bda::kShiftFlags, kAlt, left_alt || right_alt);
}

void KeyboardBios::flush_pending() {
    if (!pending_)
        return;
    const std::uint16_t word = word_for(*pending_);
    pending_.reset();
    if (word != kNone)
        push(word);
}

void KeyboardBios::key_down(std::uint16_t scancode, bool repeat) {
    const std::uint8_t scan = std::uint8_t(scancode);
    const bool extended = scancode & host::scan::kExtended;
    switch (scan) {
    case 0x2A:
        if (!extended)
            set_flag(bda::kShiftFlags, kLeftShift, true);
        return;
    case 0x36:
        set_flag(bda::kShiftFlags, kRightShift, true);
        return;
    case 0x1D:
        set_flag(bda::kShiftFlags, kCtrl, true);
        if (!extended)
            set_flag(bda::kShiftFlags2, 0x01, true);
        else
            set_flag(bda::kKeyboardStatus3, 0x04, true);
        return;
    case 0x38:
        set_flag(bda::kShiftFlags, kAlt, true);
        if (!extended)
            set_flag(bda::kShiftFlags2, 0x02, true);
        else
            set_flag(bda::kKeyboardStatus3, 0x08, true);
        return;
    default:
        break;
    }
    if (!extended && !repeat) {
        const std::uint8_t flags = shift_flags();
        if (scan == 0x3A) {
            set_flag(bda::kShiftFlags, kCapsLock, !(flags & kCapsLock));
            return;
        }
        if (scan == 0x45) {
            set_flag(bda::kShiftFlags, kNumLock, !(flags & kNumLock));
            return;
        }
        if (scan == 0x46 && !(flags & kCtrl)) {
            set_flag(bda::kShiftFlags, kScrollLock, !(flags & kScrollLock));
            return;
        }
    }
    const std::uint8_t flags = shift_flags();
    // Ctrl-Break: the keys typed ahead are thrown away, an empty word takes their
    // place and the break flag is raised for programs that poll it.
    if (scan == 0x46 && (flags & kCtrl)) {
        pending_.reset();
        echo_.reset();
        clear();
        push(0x0000);
        set_flag(bda::kBreakFlag, 0x80, true);
        return;
    }
    flush_pending();
    echo_.reset();
    const std::uint16_t word = word_for(scancode);
    if (word == kNone)
        return;
    // Insert toggles its state when the key acts as Insert, not as keypad 0.
    if ((word == 0x5200 || word == 0x52E0) && !repeat)
        set_flag(bda::kShiftFlags, kInsert, !(flags & kInsert));
    const std::uint8_t ch = std::uint8_t(word);
    // A key that types a character waits for the host's text, which tells the
    // character of the user's layout; control keys and combinations go at once.
    if (!extended && !(flags & (kCtrl | kAlt)) && ch >= 0x20 && ch != 0xE0) {
        pending_ = scancode;
        return;
    }
    push(word);
    // A grey key that types a character (keypad "/") has given its own word; the
    // host's text for it must not become a second key.
    if (extended && !(flags & (kCtrl | kAlt)) && ch >= 0x20 && ch != 0xE0)
        echo_ = ch;
}

void KeyboardBios::key_up(std::uint16_t scancode) {
    const std::uint8_t scan = std::uint8_t(scancode);
    const bool extended = scancode & host::scan::kExtended;
    switch (scan) {
    case 0x2A:
        if (!extended)
            set_flag(bda::kShiftFlags, kLeftShift, false);
        break;
    case 0x36:
        set_flag(bda::kShiftFlags, kRightShift, false);
        break;
    case 0x1D:
        set_flag(extended ? bda::kKeyboardStatus3 : bda::kShiftFlags2, extended ? 0x04 : 0x01,
                 false);
        set_flag(bda::kShiftFlags, kCtrl,
                 flag(bda::kShiftFlags2, 0x01) || flag(bda::kKeyboardStatus3, 0x04));
        break;
    case 0x38:
        set_flag(extended ? bda::kKeyboardStatus3 : bda::kShiftFlags2, extended ? 0x08 : 0x02,
                 false);
        set_flag(bda::kShiftFlags, kAlt,
                 flag(bda::kShiftFlags2, 0x02) || flag(bda::kKeyboardStatus3, 0x08));
        break;
    default:
        break;
    }
}

void KeyboardBios::text(char32_t code_point) {
    const auto byte = core::from_unicode(core::CodePage::Cp866, code_point);
    // A combination with Ctrl or Alt already gave its word; text the host adds is an echo.
    if (!pending_ && (shift_flags() & (kCtrl | kAlt)))
        return;
    if (!pending_ && echo_) {
        const bool same = byte && *byte == *echo_;
        echo_.reset();
        if (same)
            return;
    }
    std::uint8_t scan = 0;
    if (pending_) {
        scan = std::uint8_t(*pending_);
        pending_.reset();
    } else {
        scan = scan_for_text(code_point);
    }
    if (!byte) {
        ++refused_; // a character code page 866 lacks cannot be typed
        return;
    }
    if (*byte < 0x20 || *byte == 0x7F)
        return;
    // Programs take E0h and F0h that come with a key position for an
    // extended key (E0h on the key of "р" in the Cyrillic layout excepted):
    // such a letter comes without one, as typed with Alt on the keypad.
    if (*byte == 0xF0 || (*byte == 0xE0 && scan != 0x23))
        scan = 0;
    push(std::uint16_t(scan << 8 | *byte));
}

void KeyboardBios::host_event(const host::Event& e) {
    switch (e.type) {
    case host::EventType::KeyDown:
        key_down(e.scancode, e.repeat);
        break;
    case host::EventType::KeyUp:
        flush_pending();
        echo_.reset();
        key_up(e.scancode);
        break;
    case host::EventType::Text:
        text(e.text);
        break;
    default:
        flush_pending();
        echo_.reset();
        break;
    }
}

std::optional<std::uint16_t> KeyboardBios::standard_head() {
    while (auto word = peek()) {
        if (auto converted = standard_key_word(*word))
            return converted;
        pop();
    }
    return std::nullopt;
}

void KeyboardBios::interrupt(Registers& r) {
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        for (;;) {
            const auto word = r.ah() == 0x00 ? standard_head() : peek();
            if (word) {
                pop();
                r.ax = *word;
                return;
            }
            if (!wait_for_input_ || !wait_for_input_()) {
                flush_pending();
                if (peek())
                    continue;
                // No input can come any more: the program gets Ctrl-Break.
                r.ax = 0;
                return;
            }
        }
    case 0x01:
    case 0x11: {
        const auto word = r.ah() == 0x01 ? standard_head() : peek();
        r.set_zero(!word);
        if (word)
            r.ax = *word;
        break;
    }
    case 0x02:
        r.set_al(shift_flags());
        break;
    case 0x12: {
        r.set_al(shift_flags());
        const std::uint8_t f2 = memory_.read8(bda::kSegment, bda::kShiftFlags2);
        const std::uint8_t f3 = memory_.read8(bda::kSegment, bda::kKeyboardStatus3);
        r.set_ah(std::uint8_t((f2 & 0x03) | (f3 & 0x0C) | (shift_flags() & 0x70)));
        break;
    }
    case 0x05:
        r.set_al(push(r.cx) ? 0 : 1);
        break;
    default:
        break;
    }
}

} // namespace pc
