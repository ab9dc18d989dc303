#pragma once
// Windows and controls: every visible element is a Window, a rectangle in its
// parent's coordinates with a resource context, a drawing port and flags; a
// Control holds child windows in z-order, routes events to them, keeps one
// focused child, lays them out from their resource places and paints them so
// that every screen pixel is drawn once, by the window visible there.
#include <cstdint>

#include "mostrel/events.h"
#include "mostrel/rect.h"
#include "mostrel/resource.h"
#include "mostrel/screen_port.h"

namespace mostrel {

class Control;

enum WindowFlags : std::uint16_t {
    kWinActive = 0x01,
    kWinHidden = 0x02,
    kWinDisabled = 0x04,
    kWinBackground = 0x08,
    kWinPassive = 0x10,
    kWinTabStop = 0x20,
    kWinKeepsFocus = 0x40,
    kWinLeftovers = 0x80,
    kWinContainer = 0x100,
};

enum ControlFlags : std::uint16_t {
    kCtlMaximised = 0x01,
    kCtlIconified = 0x02,
    kCtlNoResize = 0x04,
    kCtlNoMove = 0x08,
    kCtlFixed = 0x10,
    kCtlMaxFixes = 0x20,
    kCtlTypeAhead = 0x40,
    kCtlLoaded = 0x100,
    kCtlModal = 0x200,
    kCtlNoRepost = 0x400,
};

// Codes of the type 32 events a control sends to its notify callback.
enum Notification : std::uint16_t {
    kNoteLoaded = 100,
    kNoteUpdate = 101,
    kNoteLayout = 102,
    kNoteActivate = 103,
    kNoteDestroy = 104,
    kNoteFocus = 105,
    kNoteUnfocus = 106,
    kNoteIconified = 107,
    kNoteDeiconified = 108,
    kNoteMaximised = 109,
    kNoteRestored = 110,
};

// Codes of the window-command events (type 32) a control obeys.
enum WindowCommand : std::uint16_t {
    kCmdClose = 0,
    kCmdMaximise = 1,
    kCmdIconify = 2,
    kCmdDestroy = 3,
};

// Paint modes: everything in the area; only the child, clipped by the windows
// above it; the child and every child below it; the child alone, unclipped.
enum PaintMode : int {
    kPaintAll = 0,
    kPaintChild = 1,
    kPaintChildAndBelow = 2,
    kPaintChildAlone = 3,
};

class Window {
public:
    Window(const char* name, std::uint16_t flags);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual void LoadResources();
    // Hides, unlinks and forgets the resource cache; bit 0 of flags deletes
    // the window, which must then have been made with new.
    virtual void Destroy(int flags);
    virtual void OwnerActivated() {}
    virtual void OwnerDeactivated() {}
    virtual void Activate();
    virtual void Deactivate();
    // The argument is the parent's inner area, shrunk by docked siblings.
    virtual void Layout(Rect* inner);
    virtual void Update() {}
    virtual void HandleEvent(Event& event) { (void)event; }
    // rect is in the window's coordinates; the port is already clipped.
    virtual void Paint(const Rect& rect, int mode, Window* child) = 0;

    bool Is(std::uint16_t flag) const { return (flags & flag) != 0; }
    bool Shown() const { return !Is(kWinHidden); }
    bool EmptyRect() const { return rect.empty(); }
    virtual Control* AsControl() { return nullptr; }

    RsrContext context;
    ScreenPort port;
    std::uint16_t flags = 0;
    Window* previous = nullptr; // towards the bottom of the z-order
    Window* next = nullptr;     // towards the top
    Control* parent = nullptr;
    std::uint8_t mouse_shape = 0;
    std::uint16_t hot_key = 0;
    Rect rect{0, 0, -1, 0};
};

struct CommandRow {
    const char* name; // null ends the table
    void (*handler)();
    std::uint16_t key;
};

class Control : public Window {
public:
    using UpdateFn = void (*)(Control& control);
    using EventFn = void (*)(Event& event, Control& control);

    Control(const char* name, std::uint16_t window_flags, std::uint16_t control_flags,
            Window* icon);

    void LoadResources() override;
    void Destroy(int flags) override;
    void Activate() override;
    void Deactivate() override;
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;
    Control* AsControl() override { return this; }

    // Mode 0 restore only, 1 toggle, 2 maximise (iconify) only; 1 when
    // something changed.
    virtual int Maximize(int mode);
    virtual int Iconify(int mode, int refocus);
    virtual int FocusChild(Window* child);
    virtual int UnfocusChild(Window* child);

    bool Has(std::uint16_t flag) const { return (control_flags & flag) != 0; }
    void Notify(std::uint16_t code);
    bool IsChild(const Window* w) const;

    std::uint16_t control_flags = 0;
    Window* icon = nullptr;
    void* user[2] = {nullptr, nullptr};
    UpdateFn update_callback = nullptr;
    EventFn notify_callback = nullptr;
    EventFn post_event_callback = nullptr;
    Window* first = nullptr; // bottom of the z-order
    Window* focus = nullptr;
    Window* last = nullptr; // top
    Rect client{0, 0, -1, 0};
    Rect inner{0, 0, -1, 0};
    CommandRow* commands = nullptr;
    std::int16_t modal_result = -1;

private:
    // The child given the event, if any.
    Window* RouteMouse(Event& event);
    void HotKeyOrLeftovers(Event& event);
    void WindowCommand(Event& event);
    // The passive and leftover flags the control had before it was iconified.
    std::uint16_t own_icon_flags_ = 0;
};

// Program-wide: while above 0 no paint and no repaint request does anything.
std::int16_t& RepaintHold();
// Control paints in progress.
std::int16_t PaintDepth();
// The control whose command handler runs, null outside handlers.
Control* CommandControl();

void WindowDestroy(Window* window);
void WinOpen(Window* window, Control* parent);
void WinInsert(Control* parent, Window* window);
void WinRemove(Control* parent, Window* window);
// Mode 0 show, 2 hide, 1 toggle; 1 when something changed.
int WinShow(Window* window, int mode);
Window* WinFindByClass(Control* control, const char* text);
Window* WinFindByName(Control* control, const char* text);
// Gives the window, and each child of a control, the explicit context string,
// so that a dialog and every part of its frame take their resources from it.
void WinGiveContext(Window* window, const char* explicit_string);
// The window's own area in its coordinates: (0, 0, width - 1, height - 1).
Rect WinArea(const Window* window);
void WinRectToScreen(const Window* window, Rect& rect);
void WinPointToScreen(const Window* window, Point& point);
void WinRectFromScreen(const Window* window, Rect& rect);
void WinPointFromScreen(const Window* window, Point& point);
// The window's rect in screen coordinates, cut at every ancestor; false when
// empty or an ancestor is hidden.
bool WinClip(const Window* window, Rect& rect);
void WinInvalidate(Window* window, const Rect* rect);
void WinInvalidateRect(Window* window, const Rect* rect, int mode, Window* child);
int WinRunModal(Window* window, bool hide_at_end);
Window* WinNextFocus(Control* control);
Window* WinFirstFocus(Control* control);
// The place from "Region" (or "Icon") relative to the parent's inner rect;
// false, and the rect left as it was, when there is none.
bool WinRegionLoad(Window* window, bool icon);
void WinRegionStore(Window* window, bool icon);
void WinSetRegion(Window* window, const Rect& rect, bool resource_form);

// A resource place read against an inner rect, and back.
Rect RegionToRect(const Rect& stored, const Rect& inner);
Rect RegionFromRect(const Rect& place, const Rect& stored, const Rect& inner);

} // namespace mostrel
