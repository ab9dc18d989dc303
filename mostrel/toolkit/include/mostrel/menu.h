#pragma once
// Menus read from the resources: the menu bar of a framed window with the
// pull-down menus that open from it and from each other, the quick menu (a
// block of text whose "<...>" spans are the choices) and the type-ahead search
// of lists. Menu items call no code: an item toggles its check mark, opens its
// submenu or pushes its key back into the keyboard input, where the owner's
// command rows and hot keys take it.
#include <cstdint>
#include <vector>

#include "mostrel/text_window.h"

namespace mostrel {

class PullDown;

struct MenuItem {
    const char* name = nullptr;    // the context string of the item's resources
    const char* submenu = nullptr; // "Menu"
    PullDown* menu = nullptr;      // the menu holding the item
    Rect cells{0, 0, -1, 0};
    std::uint16_t hot_key = 0; // selects the item inside its menu
    std::uint16_t out_key = 0; // pushed back when the item is chosen
    PullDown* open = nullptr;  // the open submenu
    std::int16_t length = 0;   // cells, the check-mark cell included
    std::int16_t hot_index = -1;
    const char* text = nullptr;
    std::uint8_t forbid = 0;
    std::uint8_t* mark = nullptr; // first value of "MarkOn", in the resource pool
    std::uint8_t divider = 0;
    std::uint8_t highlighted = 0;
    std::uint8_t divider_char = '-'; // "SymDiv"
    std::uint8_t mark_char = 0xFB;   // "SymMark"
    bool Enabled() const { return forbid == 0 && divider == 0; }
};

// While a menu bar is in use it takes over its owner's callbacks.
struct MenuMode {
    Control::EventFn notify = nullptr;
    Control::EventFn post_event = nullptr;
    Control::UpdateFn update = nullptr;
    PullDown* bar = nullptr;
    Control* owner = nullptr;
    MenuMode** field = nullptr; // the bar's pointer to this record
};

// Command codes sent to the owner of a menu bar.
enum MenuCommand : std::uint16_t {
    kMenuModeBegins = 111,
    kMenuModeCancel = 112,
    kMenuModeEnds = 113,
};

class PullDown : public Text {
public:
    // A vertical menu is a pull-down ("PullDown"); otherwise a bar ("PopUp"),
    // passive until it is used.
    PullDown(const char* name, bool vertical, PullDown* parent_menu);
    void LoadResources() override;
    void Destroy(int flags) override;
    void OwnerDeactivated() override {}
    void Activate() override;
    void Deactivate() override { OwnerDeactivated(); }
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;

    // Makes item n current when it is enabled; an active bar also opens its
    // menu unless open_submenu is false.
    void Select(int n, bool open_submenu = true);
    void Choose(int n);
    // The item under a screen point, -1 for none.
    int ItemAt(Point screen) const;
    // The window that holds this menu in the owner: the bar itself, or the
    // frame of a pull-down.
    Window* Holder();
    void CloseSubmenu(int n);

    std::uint8_t vertical = 0;
    std::uint8_t current_attr = 0; // "Acur"
    std::uint8_t item_attr = 0;    // "Ancur"
    std::uint8_t hot_attr = 0;     // "Aout"
    std::uint8_t forbid_attr = 0;  // "Aforb"
    std::uint8_t divider_attr = 0; // "Adiv"
    std::vector<MenuItem> items;
    std::int16_t current = -1;
    std::int16_t inter = 1;
    std::uint8_t shape_current = 0; // "MsCur"
    std::uint8_t shape_other = 0;   // "MsNCur"
    Control* owner = nullptr;
    MenuMode* mode = nullptr;
    PullDown* parent_menu = nullptr;
    std::uint8_t cut_maxi = 0;
    std::int16_t rows = 1; // of a bar

private:
    void DrawItem(int n);
    void MakeActive();
    void Step(int direction);
    void Report();
};

// A menu bar with an empty instance name.
PullDown* PopUpNew();
// Opens the pull-down menu name in a "ConMenu" frame inside owner and focuses
// it; null, with the refusal beep, when the owner is missing or not active.
PullDown* MenuOpen(Control* owner, const char* name, PullDown* parent_menu);
PullDown* MenuOpenFor(Control* owner, const char* name);
// Ends a menu mode running on the window; true when there was one.
bool MenuModeCancel(Control* window);
// The menu mode whose owner is the window, null when none.
MenuMode* MenuModeOf(const Control* window);

class QuickMenu : public Text {
public:
    // Called (menu, item, final flag); returns the told flag.
    using ChoiceFn = int (*)(QuickMenu& menu, int item, int final_flag);

    explicit QuickMenu(const char* name);
    void LoadResources() override;
    void Destroy(int flags) override;
    void Activate() override;
    void Deactivate() override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    virtual void HideCursor();
    virtual void ShowCursor();
    virtual void SetContents(const char* const* lines, int count);
    virtual void WriteLine(const char* text);

    std::vector<Rect> item_rects; // at most "Number"
    std::int16_t capacity = 2;
    std::int16_t write_column = 0;
    std::int16_t write_row = 0;
    std::uint8_t current_attr = 0; // "Acur"
    std::uint8_t item_attr = 0;    // "Ancur"
    std::uint8_t passive_attr = 0; // "Apass"
    std::int16_t no_border = 0;    // "NoBorder"
    std::int16_t current = 0;
    std::int16_t told = 0;
    std::uint8_t shape_current = 0; // "MsCur"
    std::uint8_t shape_other = 0;   // "MsNCur"
    ChoiceFn choice = nullptr;

private:
    void SetCurrent(int n);
    void Move(int key);
    void EndModal(int result);
    std::int16_t reported_ = -1;
};

QuickMenu* QuickMenuNew(const char* name, QuickMenu::ChoiceFn choice);
// Writes text at the cell in "Anorm" and, while fewer than "Number" items
// exist, makes it an item; the new count, or -1.
int QuickMenuItem(QuickMenu& menu, Point cell, const char* text, int length);
// The item's text read back from the cells into buffer (size bytes with the
// terminating zero); its length, or -1 when there is no such item.
int QuickMenuItemText(const QuickMenu& menu, char* buffer, int size, int item);

// The search text typed into a list.
class TypeAhead {
public:
    static constexpr int kMax = 25;
    virtual ~TypeAhead() = default;
    // The position matching the text from cursor on, negative for none.
    virtual int Seek(int cursor) = 0;
    virtual void Show() = 0;

    char text[kMax + 1] = {};
    std::int16_t length = 0;
};

void TypeAheadKey(TypeAhead& search, Event& event, int& cursor);

} // namespace mostrel
