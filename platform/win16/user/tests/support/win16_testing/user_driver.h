#pragma once
// A user at the headless desktop: menus opened with the mouse or with Alt and
// the arrow keys, items chosen by caption, boxes answered with their keys, text
// typed; and what the user sees: ticks and greyed items, the windows shown and
// the message boxes with their texts. Input goes into the host's script, so it
// reaches the program through its own message loop, modal loops included.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless_display.h"
#include "host_testing/typing.h"
#include "win16/desktop.h"

namespace win16::testing {

enum class By { Click, Keyboard };

// A window as the user sees it.
struct ShownWindow {
    HWND hwnd;
    std::string class_name;
    std::string title;
    bool operator==(const ShownWindow&) const = default;
};

class UserDriver {
public:
    explicit UserDriver(host::HeadlessDisplay& display) : display_(display) {}

    // The caption of an item as the menu shows it; empty for a picture or separator.
    static std::string Caption(HMENU menu, int position) {
        char text[256] = {};
        GetMenuString(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }

    // The positions of the item with this command in the window's bar, the bar's
    // position first; empty when no item has it.
    static std::vector<int> PathOf(HWND window, UINT command) {
        std::vector<int> path;
        Search(GetMenu(window), command, path);
        return path;
    }

    // Positions from captions, "&" included; nullopt when one is missing.
    static std::optional<std::vector<int>> PathOf(HWND window,
                                                  const std::vector<std::string>& captions) {
        std::vector<int> path;
        HMENU menu = GetMenu(window);
        for (const std::string& c : captions) {
            int found = -1;
            for (int k = 0; menu && k < GetMenuItemCount(menu) && found < 0; ++k)
                if (Caption(menu, k) == c)
                    found = k;
            if (found < 0)
                return std::nullopt;
            path.push_back(found);
            menu = GetSubMenu(menu, found);
        }
        return path;
    }

    // The captions along a path, for messages.
    static std::string Describe(HWND window, const std::vector<int>& path) {
        std::string out;
        HMENU menu = GetMenu(window);
        for (int k : path) {
            if (!out.empty())
                out += " > ";
            std::string c = menu ? Caption(menu, k) : std::string();
            out += c.empty() ? "#" + std::to_string(k) : c;
            menu = menu ? GetSubMenu(menu, k) : nullptr;
        }
        return out;
    }

    // Chooses the last item of the path through the window's menu bar. Fails,
    // giving no input, when an item on the way is missing or greyed.
    ::testing::AssertionResult Choose(HWND window, const std::vector<int>& path, By by) {
        HMENU menu = GetMenu(window);
        for (std::size_t k = 0; k < path.size(); ++k) {
            if (!menu || path[k] < 0 || path[k] >= GetMenuItemCount(menu))
                return ::testing::AssertionFailure() << "no item " << Describe(window, path);
            const UINT state = GetMenuState(menu, UINT(path[k]), MF_BYPOSITION);
            if (state & (MF_GRAYED | MF_DISABLED))
                return ::testing::AssertionFailure()
                       << "greyed: " << Describe(window, {path.begin(), path.begin() + long(k) + 1});
            HMENU sub = GetSubMenu(menu, path[k]);
            if (k + 1 < path.size() && !sub)
                return ::testing::AssertionFailure() << "not a popup: " << Describe(window, path);
            menu = sub;
        }
        if (by == By::Click)
            return Click(window, path);
        Keys(window, path);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Choose(HWND window, const std::vector<std::string>& captions,
                                      By by) {
        auto path = PathOf(window, captions);
        if (!path) {
            std::string all;
            for (const auto& c : captions)
                all += (all.empty() ? "" : " > ") + c;
            return ::testing::AssertionFailure() << "no menu path " << all;
        }
        return Choose(window, *path, by);
    }

    // Chooses item of the window's own system menu: its box on the caption and
    // the item, or Alt+Space, the arrows and Enter.
    ::testing::AssertionResult ChooseSystem(HWND window, int item, By by) {
        HMENU menu = GetSystemMenu(window, FALSE);
        if (!menu || item < 0 || item >= GetMenuItemCount(menu))
            return ::testing::AssertionFailure() << "no system menu item " << item;
        if (by == By::Click) {
            RECT box, r;
            if (!GetSystemMenuItemRectOnScreen(window, -1, &box) ||
                !GetSystemMenuItemRectOnScreen(window, item, &r))
                return ::testing::AssertionFailure() << "system menu not on screen";
            display_.wait(20);
            display_.click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            display_.wait(20);
            display_.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return ::testing::AssertionSuccess();
        }
        Press(host::scan::Space, host::scan::LeftAlt);
        int first = 0;
        while (first < GetMenuItemCount(menu) &&
               Separator(menu, first))
            ++first;
        for (int i = first; i < item; ++i)
            if (!Separator(menu, i + 1))
                Press(host::scan::Down);
        Press(host::scan::Enter);
        return ::testing::AssertionSuccess();
    }

    // The next message box answered with its key: Enter for OK, Escape for
    // Cancel, the mnemonics of "&Oui" and "&Non".
    void Answer(int answer) {
        switch (answer) {
        case IDYES:
            Press(host::scan::O);
            break;
        case IDNO:
            Press(host::scan::N);
            break;
        case IDCANCEL:
            Press(host::scan::Escape);
            break;
        default:
            Press(host::scan::Enter);
            break;
        }
    }

    // A key, with a shift key held down a moment before, as fingers do (a
    // window may drop the key-downs queued behind the shift key's).
    void Press(std::uint16_t key, std::uint16_t held = 0) {
        display_.wait(20);
        if (held) {
            display_.key_press(held);
            display_.wait(20);
        }
        display_.key(key);
        if (held)
            display_.key_release(held);
    }
    // Text as the host types it (a name in a file dialog).
    void Type(std::string_view utf8) {
        display_.wait(20);
        display_.text(utf8);
    }
    void ClickAt(POINT p) { display_.click(p.x, p.y); }

    static bool Checked(HWND window, UINT command) {
        HMENU bar = GetMenu(window);
        return bar && (GetMenuState(bar, command, MF_BYCOMMAND) & MF_CHECKED);
    }
    static bool Greyed(HWND window, UINT command) {
        HMENU bar = GetMenu(window);
        return bar && (GetMenuState(bar, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }

    // Every visible window, top-level ones in z-order with their visible
    // descendants after each (controls left out: only windows with a caption or
    // of an MDI client).
    static std::vector<ShownWindow> Windows() {
        std::vector<ShownWindow> out;
        for (HWND h = GetTopWindow(GetDesktopWindow()); h; h = GetWindow(h, GW_HWNDNEXT))
            Collect(h, out, true);
        return out;
    }
    static std::optional<ShownWindow> FindWindow(std::string_view class_name) {
        for (const ShownWindow& w : Windows())
            if (w.class_name == class_name)
                return w;
        return std::nullopt;
    }

    static const MessageBoxRecord* LastBox() {
        const auto& all = MessageBoxHistory();
        return all.empty() ? nullptr : &all.back();
    }

private:
    // A popup's state holds its item count in the high byte: only the low byte
    // of a plain item says separator.
    static bool Separator(HMENU menu, int position) {
        const UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
        return !(state & MF_POPUP) && (state & MF_SEPARATOR);
    }

    static bool Search(HMENU menu, UINT command, std::vector<int>& path) {
        for (int k = 0; menu && k < GetMenuItemCount(menu); ++k) {
            path.push_back(k);
            if (HMENU sub = GetSubMenu(menu, k)) {
                if (Search(sub, command, path))
                    return true;
            } else if (GetMenuItemID(menu, k) == command && !Separator(menu, k)) {
                return true;
            }
            path.pop_back();
        }
        return false;
    }

    static void Collect(HWND h, std::vector<ShownWindow>& out, bool top) {
        if (!IsWindowVisible(h))
            return;
        char cls[64] = {}, title[256] = {};
        GetClassName(h, cls, sizeof cls);
        GetWindowText(h, title, sizeof title);
        const LONG style = GetWindowLong(h, GWL_STYLE);
        if (top || (style & WS_CAPTION) == WS_CAPTION || std::string_view(cls) == "MDICLIENT")
            out.push_back({h, cls, title});
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            Collect(c, out, false);
    }

    ::testing::AssertionResult Click(HWND window, const std::vector<int>& path) {
        for (std::size_t k = 1; k <= path.size(); ++k) {
            RECT r;
            if (!GetMenuPathRectOnScreen(window, {path.begin(), path.begin() + long(k)}, &r))
                return ::testing::AssertionFailure() << "not on screen: " << Describe(window, path);
            display_.wait(20);
            display_.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
        return ::testing::AssertionSuccess();
    }

    // Alt and the bar item's letter when it has one its own, else Alt alone and
    // the arrows; in the popups the arrows, Right into a submenu, Enter at the end.
    void Keys(HWND window, const std::vector<int>& path) {
        HMENU bar = GetMenu(window);
        const char letter = Mnemonic(Caption(bar, path[0]));
        int same = 0;
        for (int k = 0; letter && k < GetMenuItemCount(bar); ++k)
            same += Mnemonic(Caption(bar, k)) == letter;
        if (letter >= 'A' && letter <= 'Z' && same == 1) {
            static constexpr std::uint16_t kLetters[26] = {
                host::scan::A, host::scan::B, host::scan::C, host::scan::D, host::scan::E,
                host::scan::F, host::scan::G, host::scan::H, host::scan::I, host::scan::J,
                host::scan::K, host::scan::L, host::scan::M, host::scan::N, host::scan::O,
                host::scan::P, host::scan::Q, host::scan::R, host::scan::S, host::scan::T,
                host::scan::U, host::scan::V, host::scan::W, host::scan::X, host::scan::Y,
                host::scan::Z};
            Press(kLetters[letter - 'A'], host::scan::LeftAlt);
        } else {
            Press(host::scan::LeftAlt);
            for (int k = 0; k < path[0]; ++k)
                Press(host::scan::Right);
            if (path.size() > 1)
                Press(host::scan::Down);
        }
        if (path.size() == 1) {
            Press(host::scan::Enter);
            return;
        }
        HMENU menu = GetSubMenu(bar, path[0]);
        for (std::size_t k = 1; k < path.size(); ++k) {
            // The popup opens on its first item that is no separator.
            int first = 0;
            while (first < GetMenuItemCount(menu) &&
                   Separator(menu, first))
                ++first;
            for (int i = first; i < path[k]; ++i)
                if (!Separator(menu, i + 1))
                    Press(host::scan::Down);
            if (k + 1 < path.size()) {
                Press(host::scan::Right);
                menu = GetSubMenu(menu, path[k]);
            }
        }
        Press(host::scan::Enter);
    }

    // The letter after "&", upper-cased; 0 when none.
    static char Mnemonic(const std::string& caption) {
        for (std::size_t i = 0; i + 1 < caption.size(); ++i)
            if (caption[i] == '&' && caption[i + 1] != '&') {
                char c = caption[i + 1];
                return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
            }
        return 0;
    }

    host::HeadlessDisplay& display_;
};

} // namespace win16::testing
