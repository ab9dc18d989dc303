#include "mostrel/keyboard.h"

#include <array>

#include "mostrel/pc_machine.h"
#include "mostrel/sound.h"
#include "pc/bios_data_area.h"

namespace mostrel {

namespace {

std::uint8_t function_offset = 0; // 0x10: the enhanced functions
std::array<std::uint16_t, kKeyPushBackMax> pushed{};
int pushed_count = 0;
bool last_pushed = false; // the last key taken came from the push-back stack
KeyIdleFn idle_fn = nullptr;
KeyFilterFn filter_fn = nullptr;

constexpr std::uint16_t kNoKey = 0xFFFF;

// The BIOS word at the buffer's head, kNoKey when empty; the empty word that
// Ctrl-Break leaves reads as 0xFF00 so that it differs from no key.
std::uint16_t BiosPeek() {
    const pc::Registers r =
        PcInt(0x16, pc::Registers{.ax = std::uint16_t((0x01 + function_offset) << 8)});
    if (r.zero())
        return kNoKey;
    return r.ax == 0 ? 0xFF00 : r.ax;
}

// The word taken from the buffer; Ctrl-Break's empty word reads as 0xFF00 here
// too, so that it gives 256 with a Shift key held as without.
std::uint16_t BiosRead() {
    const std::uint16_t word =
        PcInt(0x16, pc::Registers{.ax = std::uint16_t(function_offset << 8)}).ax;
    return word == 0 ? 0xFF00 : word;
}

std::uint8_t ShiftState() {
    return PcInt(0x16, pc::Registers{.ax = 0x0200}).al();
}

// The next key, translated, without the filter; remove takes it away.
std::uint16_t Next(bool remove, std::uint8_t shift) {
    if (pushed_count > 0) {
        if (!remove)
            return pushed[std::size_t(pushed_count - 1)];
        last_pushed = true;
        return pushed[std::size_t(--pushed_count)];
    }
    if (remove)
        last_pushed = false;
    const std::uint16_t word = remove ? BiosRead() : BiosPeek();
    return KeyFromBios(word, shift);
}

bool Available() {
    return pushed_count > 0 || BiosPeek() != kNoKey;
}

// A character typed that the code page lacks gives no key: the refusal beep
// tells the user it was not taken.
void BeepRefusedText() {
    for (unsigned n = PcBound() ? Pc().keyboard().take_refused() : 0; n > 0; --n)
        ErrorBeep();
}

} // namespace

std::uint16_t KeyFromBios(std::uint16_t word, std::uint8_t shift) {
    const std::uint8_t c = std::uint8_t(word), s = std::uint8_t(word >> 8);
    const std::uint16_t r = (shift & 0x03) ? kKeyShift : 0;
    bool character = c != 0;
    if (c == 0xE0 && word >= 256 && s != 0x23)
        character = false;
    else if (c == 0xF0 && word >= 256)
        character = false;
    else if (((c >= '0' && c <= '9') || c == '.') && word >= 0x4700)
        character = false; // numeric keypad
    if (character) {
        if (s == 0x37 || s == 0x4A || s == 0x4E)
            return std::uint16_t(r | c | kKeyGrey);
        if ((c >= 32 && c <= 126) || (c & 0x80))
            return c;
        if (s == 0x1C || s == 0x01)
            return std::uint16_t(r | c);
        if ((word >= 0x0E00 && word <= 0x0FFF) || (word >= 0x7F00 && word <= 0x7FFF) ||
            (word >= 0xE000 && word <= 0xE0FF))
            return std::uint16_t(r | c);
        return std::uint16_t(c + kKeyCtrl);
    }
    if (word >= 0xFF00)
        return kKeyBreak;
    return std::uint16_t(s | r | kKeyScan);
}

void KeyboardStart() {
    const std::uint8_t status = Pc().read8(pc::bda::kSegment, pc::bda::kKeyboardStatus3);
    function_offset = (status & 0x10) ? 0x10 : 0;
    pushed_count = 0;
}

void KeyboardStop() {
    pushed_count = 0;
}

std::uint16_t KeyPoll() {
    BeepRefusedText();
    if (!Available())
        return 0;
    const std::uint8_t shift = ShiftState();
    const std::uint16_t key = Next(true, shift);
    return filter_fn ? filter_fn(key, shift) : key;
}

std::uint16_t KeyGet(int mode) {
    if (mode == 1) {
        if (!Available())
            return 0;
        return Next(false, ShiftState());
    }
    if (mode == 2)
        KeyFlush();
    for (;;) {
        // While no key is there the idle work runs again and again, a
        // millisecond of the machine's time apart; without it the BIOS read
        // below does the waiting.
        while (idle_fn && !Available() && !Pc().input_closed()) {
            BeepRefusedText();
            idle_fn();
            if (!Available())
                PcInt(0x15, pc::Registers{.ax = 0x8600, .cx = 0, .dx = 1000});
        }
        const std::uint8_t shift = ShiftState();
        const std::uint16_t key = Next(true, shift);
        const std::uint16_t kept = filter_fn ? filter_fn(key, shift) : key;
        if (kept)
            return kept;
    }
}

std::uint16_t KeyGetRepeat(int* count) {
    const std::uint16_t key = KeyGet(0);
    int n = 1;
    while (Available() && Next(false, ShiftState()) == key) {
        Next(true, ShiftState());
        ++n;
    }
    if (count)
        *count = n;
    return key;
}

void KeySetIdle(KeyIdleFn idle) {
    idle_fn = idle;
}

void KeySetFilter(KeyFilterFn filter) {
    filter_fn = filter;
}

int KeyPushBack(std::uint16_t key) {
    if (pushed_count >= kKeyPushBackMax)
        return 0;
    pushed[std::size_t(pushed_count++)] = key;
    return 1;
}

int KeyStuff(std::uint8_t character) {
    namespace bda = pc::bda;
    pc::Machine& m = Pc();
    const std::uint16_t head = m.read16(bda::kSegment, bda::kKeyHead);
    std::uint16_t tail = m.read16(bda::kSegment, bda::kKeyTail);
    if (tail < bda::kKeyBuffer || tail > 0x3C)
        tail = bda::kKeyBuffer;
    std::uint16_t next = std::uint16_t(tail + 2);
    if (next > 0x3D)
        next = bda::kKeyBuffer;
    // A full buffer would lose every key in it when the tail passed the head.
    if (next == head)
        return 0;
    m.write16(bda::kSegment, tail, character);
    m.write16(bda::kSegment, bda::kKeyTail, next);
    return 1;
}

bool KeyLastPushed() {
    return last_pushed;
}

int KeyPushedCount() {
    return pushed_count;
}

void KeyFlush() {
    pushed_count = 0;
    while (BiosPeek() != kNoKey)
        BiosRead();
}

} // namespace mostrel
