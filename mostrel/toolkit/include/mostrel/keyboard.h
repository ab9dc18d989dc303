#pragma once
// The keyboard through the BIOS: key words become the toolkit's key codes,
// with a push-back stack read before the BIOS buffer.
//
// Key codes: printable characters and every character from 128 up as
// themselves; Enter, Escape, Backspace and Tab as the character, + 0x200 with
// Shift; other control characters 0x400 + the character (Ctrl-C 1027); the grey
// keypad * - + as 0x800 + the character (+ 0x200 with Shift); keys without a
// character and the keypad digits 0x100 + the scan code (+ 0x200 with Shift);
// Ctrl-Break 256.
#include <cstdint>

namespace mostrel {

constexpr std::uint16_t kKeyShift = 0x200;
constexpr std::uint16_t kKeyCtrl = 0x400;
constexpr std::uint16_t kKeyGrey = 0x800;
constexpr std::uint16_t kKeyScan = 0x100;
constexpr std::uint16_t kKeyBreak = 256;
constexpr int kKeyPushBackMax = 32;

// A filter sees each key with the shift state and gives the key to deliver, 0
// to swallow it.
using KeyFilterFn = std::uint16_t (*)(std::uint16_t key, std::uint8_t shift);
using KeyIdleFn = void (*)();

std::uint16_t KeyFromBios(std::uint16_t word, std::uint8_t shift);

// Chooses the enhanced BIOS functions when the BIOS reports an enhanced keyboard.
void KeyboardStart();
void KeyboardStop();

// The next key or 0, without waiting.
std::uint16_t KeyPoll();
// mode 1 peeks (0 when none); mode 2 flushes first and waits; any other waits,
// running the idle work (KeySetIdle) again and again while no key is there.
std::uint16_t KeyGet(int mode);
// Reads a key and all identical keys after it; count gets their number.
std::uint16_t KeyGetRepeat(int* count);
void KeySetIdle(KeyIdleFn idle);
void KeySetFilter(KeyFilterFn filter);
// 1, or 0 when the stack is full and the key is dropped.
int KeyPushBack(std::uint16_t key);
// Whether the last key taken came from the push-back stack, and how many
// keys wait there.
bool KeyLastPushed();
int KeyPushedCount();
// Hands a character to a started program through the BIOS buffer; 0 when the
// buffer is full and the character is dropped.
int KeyStuff(std::uint8_t character);
// Empties the push-back stack and the BIOS buffer.
void KeyFlush();

} // namespace mostrel
