#pragma once
// The prompt line at the foot of the display: the hint of the window that is
// active now and the messages the program formats for the user, at three
// levels. It also owns the filter every key passes before it becomes an event
// (national layout, case folding, Alt letters, key macros), chosen, like the
// hint, by the active window's resources.
#include <cstdint>

#include "mostrel/resource.h"
#include "mostrel/text_window.h"

namespace mostrel {

// A text window kept at the bottom of its parent; the parent's client area
// ends above it.
class BottomBar : public Text {
public:
    BottomBar(const char* name, std::uint16_t window_flags, std::uint8_t placement)
        : Text(name, window_flags, placement) {}
    void Layout(Rect* inner) override;
};

class Prompt : public BottomBar {
public:
    Prompt();
    void LoadResources() override;
    void Destroy(int flags) override;
};

enum PromptLevel : int {
    kPromptHint = 0,
    kPromptMessage = 1,
    kPromptError = 2,
};

// Selector bits of "Driver": which rows of the layout table apply, and
// whether Alt letters are turned into their characters.
enum KeyDriverBits : std::uint8_t {
    kDriverToSmall = 0x01,
    kDriverToCapital = 0x02,
    kDriverToLatin = 0x04,
    kDriverToCyrillic = 0x08,
    kDriverAltLetters = 0x10,
};

// The key no window handles, delivered in place of an Alt letter.
constexpr std::uint16_t kKeyAltDone = 258;

// Creates the prompt in the display (which must exist), installs the key
// filter and the "Breaks" hook for Ctrl-Break and Ctrl-C.
void PromptInit();
// What Ctrl-Break and Ctrl-C become: the key by which the program leaves,
// asking first about what would be lost; 0 ends the program at once with
// status 1.
void PromptBreakKey(std::uint16_t key);
// Null before PromptInit.
Prompt* PromptLine();
void PromptSetWindow(Window* window);
void PromptDefer();
// Closes one PromptDefer; with none open, reloads what the active window's
// resources choose.
void PromptUpdate();
void PromptShow(int level, const char* text);
// The format is the "FPrompt", "FMessage" or "FError" text found under the
// window's context with name as the context string; "???" when missing.
void PromptMessage(int level, Window* window, const char* name, ...);
void PromptPrintf(int level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int PromptHelpTopic();
Window* PromptWindow();
// A window going away stops being the prompt's: its parent takes its place.
void PromptForget(const Window* window);

// The keyboard filter: the key to deliver, 0 to drop it.
std::uint16_t KeyTranslate(std::uint16_t key);
// The character of an Alt key, 0 for other keys.
std::uint8_t AltKeyChar(std::uint16_t key);
// The character after the layout rows the selector chooses.
std::uint8_t KeyLayout(std::uint8_t character, std::uint8_t selector);

} // namespace mostrel
