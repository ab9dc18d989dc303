#include "mostrel/prompt.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/keyboard.h"
#include "mostrel/string_routines.h"

namespace mostrel {

namespace {

constexpr int kMacroTables = 5;
constexpr int kMessageSize = 300;
constexpr int kPromptColumns = 80;

struct Level {
    std::uint8_t normal = 0, high = 0;
};

constexpr std::uint16_t kCtrlBreak = 256, kCtrlC = 1027;

struct State {
    Prompt* window = nullptr;
    std::uint16_t break_key = 0;
    bool ready = false;
    std::int16_t defer = 0;
    Window* active = nullptr;
    bool keys_loaded = false;
    bool text_stale = false;
    const char* shown = nullptr;
    std::array<Level, 3> levels{};
    std::uint8_t selector = 0;
    std::array<RsrList, kMacroTables> macros{};
    int macro_count = 0;
    // The push-back slots holding the replacements of the macros expanded
    // since a key was typed: [floor, top), and the triggers expanded so far.
    int macro_floor = 0, macro_top = 0;
    std::vector<std::uint16_t> expanded;
};

State state;

// Levels 0 and 1 are the hint and the message; any other is an error.
std::size_t LevelIndex(int level) {
    return level == 0 ? 0 : level == 1 ? 1 : 2;
}

// The first window from the active one outwards for which found answers true.
template <class Found> Window* Outwards(Found found) {
    for (Window* w = state.active; w; w = w->parent)
        if (found(w))
            return w;
    return nullptr;
}

void LoadKeys() {
    state.selector = 0;
    Outwards([](Window* w) {
        if (!RsrFind(&w->context, nullptr, "Driver", kRsrChar))
            return false;
        state.selector = std::uint8_t(RsrChar(&w->context, nullptr, "Driver"));
        return state.selector != 0;
    });
    state.macro_count = 0;
    Outwards([](Window* w) {
        const int reg = RsrFind(&w->context, nullptr, "KeysReg", kRsrInt)
                            ? RsrInt(&w->context, nullptr, "KeysReg")
                            : 0;
        if (reg & 1)
            state.macro_count = 0;
        const RsrList keys = RsrInts(&w->context, nullptr, "Keys");
        if (keys.count > 0)
            state.macros[std::size_t(state.macro_count++)] = keys;
        return state.macro_count >= kMacroTables || (reg & 2) != 0;
    });
    state.keys_loaded = true;
    state.text_stale = true;
}

// The replacement of the first macro of the held tables triggered by key:
// true when one matched, with key set to what is delivered now. A replacement
// may trigger another macro; a trigger already expanded since the key was
// typed is delivered as it is, so that no chain feeds itself for ever.
bool Macro(std::uint16_t& key, bool in_chain) {
    for (int t = 0; t < state.macro_count; ++t) {
        const RsrList& table = state.macros[std::size_t(t)];
        int start = 0;
        while (start < table.count) {
            int end = start;
            while (end < table.count && table.Get(end) != 0)
                ++end;
            if (end > start && std::uint16_t(table.Get(start)) == key) {
                auto& done = state.expanded;
                if (std::find(done.begin(), done.end(), key) != done.end())
                    return false;
                done.push_back(key);
                if (end - start == 1) {
                    key = 0;
                    return true;
                }
                // Pushed last first, so that they are read in their order;
                // what the push-back stack cannot hold is cut from the end,
                // never from the middle.
                if (!in_chain)
                    state.macro_floor = KeyPushedCount();
                const int room = kKeyPushBackMax - KeyPushedCount();
                for (int i = std::min(end - 1, start + 1 + room); i > start + 1; --i)
                    KeyPushBack(std::uint16_t(table.Get(i)));
                state.macro_top = KeyPushedCount();
                const std::int32_t first = table.Get(start + 1);
                key = first == -1 ? 0 : std::uint16_t(first);
                return true;
            }
            start = end + 1;
        }
    }
    return false;
}

// Whether the key just read is a replacement a macro pushed back; any other
// key starts a new chain.
bool FromMacro() {
    const int slot = KeyPushedCount();
    if (KeyLastPushed() && slot >= state.macro_floor && slot < state.macro_top) {
        state.macro_top = slot;
        return true;
    }
    state.macro_floor = state.macro_top = 0;
    state.expanded.clear();
    return false;
}

// Ctrl-Break and Ctrl-C that no earlier hook took: the program leaves.
void Breaks(Event& event, EventHook&) {
    if (!state.ready || event.consumed || event.type != kEvKey ||
        (event.key != kCtrlBreak && event.key != kCtrlC))
        return;
    if (state.break_key == 0)
        std::exit(1);
    // Through its own leaving command, so that changed pictures are not lost.
    event.key = state.break_key;
}

} // namespace

void BottomBar::Layout(Rect* inner) {
    if (!Shown())
        return;
    Text::Layout(inner);
    if (parent)
        parent->client.y2 = std::int16_t(parent->client.y2 - (rect.y2 - rect.y1 + 1));
}

Prompt::Prompt() : BottomBar("Prompt", kWinDisabled, kDockBottom) {}

void Prompt::LoadResources() {
    Text::LoadResources();
    // The line needs its row even when the resources do not size it.
    if (!buffer) {
        buffer = std::make_unique<CellBuffer>(kPromptColumns, 1);
        CellFill(*buffer, attribute, ' ', nullptr);
    }
    state.shown = nullptr;
}

void Prompt::Destroy(int destroy_flags) {
    if (state.window == this) {
        EventSetKeyFilter(nullptr);
        state = State{};
    }
    Text::Destroy(destroy_flags);
}

void PromptBreakKey(std::uint16_t key) {
    state.break_key = key;
}

Prompt* PromptLine() {
    return state.window;
}

void PromptInit() {
    if (state.window || Display() == nullptr)
        return;
    state = State{};
    new EventHook("Breaks", Breaks); // the event manager owns its hooks
    auto* prompt = new Prompt();
    state.window = prompt;
    WinInsert(Display(), prompt);
    prompt->LoadResources();
    const char* keys[3][2] = {{"Anorm", "AnormA"}, {"Amess", "AmessA"}, {"Aerr", "AerrA"}};
    for (std::size_t i = 0; i < 3; ++i) {
        state.levels[i].normal = std::uint8_t(RsrChar(&prompt->context, "Environ", keys[i][0]));
        state.levels[i].high = std::uint8_t(RsrChar(&prompt->context, "Environ", keys[i][1]));
    }
    prompt->attribute = state.levels[0].normal;
    if (prompt->buffer)
        CellFill(*prompt->buffer, prompt->attribute, ' ', nullptr);
    // The display may have been laid out already: take the strip now.
    prompt->Layout(nullptr);
    state.ready = true;
    state.defer = 0;
    EventSetKeyFilter(KeyTranslate);
}

void PromptSetWindow(Window* window) {
    if (!state.ready || window == nullptr || !window->Is(kWinActive))
        return;
    state.active = window;
    state.keys_loaded = false;
    if (state.defer <= 0)
        PromptUpdate();
}

void PromptDefer() {
    if (state.ready)
        ++state.defer;
}

void PromptUpdate() {
    if (!state.ready)
        return;
    if (--state.defer >= 1)
        return;
    if (state.defer < 0)
        state.keys_loaded = false;
    state.defer = 0;
    if (!state.keys_loaded)
        LoadKeys();
    if (!state.text_stale)
        return;
    const char* text = "...";
    Outwards([&](Window* w) {
        const char* found = RsrStr(&w->context, nullptr, "Prompt");
        if (found)
            text = found;
        return found != nullptr;
    });
    state.text_stale = false;
    if (state.shown && (text == state.shown || std::strcmp(text, state.shown) == 0))
        return;
    PromptShow(kPromptHint, text);
    state.shown = text;
}

void PromptShow(int level, const char* text) {
    Prompt* prompt = state.window;
    if (!state.ready || prompt == nullptr || !prompt->buffer || text == nullptr)
        return;
    state.text_stale = true;
    state.shown = nullptr;
    const Level& colours = state.levels[LevelIndex(level)];
    CellBuffer& cells = *prompt->buffer;
    CellFill(cells, colours.normal, ' ', nullptr);
    const int length = int(std::strlen(text));
    int column = length >= kPromptColumns ? 0 : kPromptColumns / 2 - length / 2;
    bool high = false;
    for (const char* c = text; *c && column < cells.width(); ++c) {
        if (!high && *c == '<') {
            high = true;
            continue;
        }
        if (high && *c == '>') {
            high = false;
            continue;
        }
        const char one[2] = {*c, 0};
        CellWrite(cells, column++, 0, one, high ? colours.high : colours.normal, 1);
    }
    WinInvalidate(prompt, nullptr);
}

void PromptMessage(int level, Window* window, const char* name, ...) {
    static constexpr const char* kKeys[] = {"FPrompt", "FMessage", "FError"};
    const char* key = kKeys[LevelIndex(level)];
    const char* format = window ? RsrStr(&window->context, name, key) : nullptr;
    if (format == nullptr) {
        PromptShow(level, "???");
        return;
    }
    std::array<char, kMessageSize> text{};
    va_list args;
    va_start(args, name);
    StrFormatV(text, format, args);
    va_end(args);
    PromptShow(level, text.data());
}

void PromptPrintf(int level, const char* format, ...) {
    std::array<char, kMessageSize> text{};
    va_list args;
    va_start(args, format);
    StrFormatV(text, format, args);
    va_end(args);
    PromptShow(level, text.data());
}

int PromptHelpTopic() {
    int topic = 0;
    Outwards([&](Window* w) {
        if (!RsrFind(&w->context, nullptr, "Help", kRsrInt))
            return false;
        topic = RsrInt(&w->context, nullptr, "Help");
        return true;
    });
    return topic;
}

Window* PromptWindow() {
    return state.active;
}

void PromptForget(const Window* window) {
    if (state.active == window)
        state.active = window->parent;
}

std::uint16_t KeyTranslate(std::uint16_t key) {
    const bool from_macro = FromMacro();
    if (key >= 0x110 && key <= 0x183 && (state.selector & kDriverAltLetters)) {
        if (const std::uint8_t c = AltKeyChar(key)) {
            KeyPushBack(c);
            return kKeyAltDone;
        }
    }
    if (key < 255 && state.selector != 0)
        key = KeyLayout(std::uint8_t(key), state.selector);
    Macro(key, from_macro);
    return key;
}

} // namespace mostrel
