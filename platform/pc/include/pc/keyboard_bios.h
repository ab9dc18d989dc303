#pragma once
// The keyboard BIOS (interrupt 16h) and the keyboard behind it: host key events
// (PC scan codes and typed text) become BIOS key words in the type-ahead buffer
// at 0040:001E, with its head and tail pointers and the shift flags kept in the
// BIOS data area where programs read and write them.
#include <cstdint>
#include <functional>
#include <optional>

#include "host/event.h"
#include "pc/registers.h"

namespace pc {

class Memory;

class KeyboardBios {
public:
    // wait_for_input pumps host input, waiting a little; it returns false once no
    // more input can come (the window closed, or a headless script ran out).
    KeyboardBios(Memory& memory, std::function<bool()> wait_for_input);

    void interrupt(Registers& r);
    void host_event(const host::Event& e);
    // Emits a key that waited for its typed character (none came).
    void flush_pending();

    // The type-ahead buffer.
    bool push(std::uint16_t word);
    std::optional<std::uint16_t> peek() const;
    std::optional<std::uint16_t> pop();
    void clear();
    std::uint8_t shift_flags() const;
    // Typed characters that code page 866 lacks since the last call; they give
    // no key, and the program may tell the user so.
    unsigned take_refused();
    // Sets the Shift, Ctrl and Alt flags to the keys held now (held tells by
    // scan code), as when input that would have told their release was lost.
    void sync_modifiers(const std::function<bool(std::uint16_t)>& held);

private:
    void key_down(std::uint16_t scancode, bool repeat);
    void key_up(std::uint16_t scancode);
    void text(char32_t code_point);
    // The BIOS word of a key with the modifiers held now; 0xFFFF when it gives none.
    std::uint16_t word_for(std::uint16_t scancode) const;
    void set_flag(std::uint16_t offset, std::uint8_t bit, bool on);
    bool flag(std::uint16_t offset, std::uint8_t bit) const;
    // Standard functions 00h/01h: enhanced-only words removed, grey keys converted.
    std::optional<std::uint16_t> standard_head();

    Memory& memory_;
    std::function<bool()> wait_for_input_;
    std::optional<std::uint16_t> pending_; // scan code waiting for its text
    std::optional<std::uint8_t> echo_;     // character a grey key gave already
    unsigned refused_ = 0;                 // typed characters the code page lacks
};

// What the standard functions make of a word from the enhanced keyboard:
// nullopt for keys an old keyboard lacks.
std::optional<std::uint16_t> standard_key_word(std::uint16_t word);

} // namespace pc
