#pragma once
// The toolkit's cell-window widgets on the emulated screen, with the program's
// fonts, the event manager running and keys posted as events.
#include <string>

#include "device_fixture.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/text_window.h"

namespace mostrel::testing {

class WidgetTest : public DeviceTest {
protected:
    void Start(const std::string& resources) {
        StartMachine("flag VGA 1\n*.Text Ysize i 8\nDevices.Events MaxQue i 32\n" + resources);
        ASSERT_EQ(FontLibraryLoad(FENOLUX_FONTS_TBL), 1);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
    }
    void TearDown() override {
        EventsDone(1);
        DisplayClose(1);
        DeviceTest::TearDown();
    }
    static void Key(std::uint16_t key) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        ASSERT_EQ(EventPut(e), 1);
    }
    static void Type(const char* text) {
        for (; *text; ++text)
            Key(std::uint8_t(*text));
    }
    static void Mouse(std::uint16_t type, Point at, std::uint8_t button = 1) {
        Event e;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.button = button;
        ASSERT_EQ(EventPut(e), 1);
    }
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
    // Opens the widget in a holder at the place of the display, both focused.
    static Control* Hold(Window* widget, Rect place, const char* name = "Holder");
    // Null events until the control has no idle work left.
    static void Pump(Control* control) {
        for (int i = 0; i < 1000; ++i) {
            Event idle;
            control->HandleEvent(idle);
            if (!idle.consumed)
                return;
        }
        ADD_FAILURE() << "idle work never ends";
    }
    // A key through the control, then its idle work; whether it was taken.
    static bool Press(Control* control, std::uint16_t key) {
        Event e;
        e.type = kEvKey;
        e.key = key;
        control->HandleEvent(e);
        Pump(control);
        return e.consumed != 0;
    }
    // The characters of a row of a cell buffer.
    static std::string Row(const CellBuffer& cells, int row, int from = 0, int count = -1) {
        if (count < 0)
            count = cells.width() - from;
        std::string s(std::size_t(count), ' ');
        CellRead(cells, from, row, s.data(), count);
        return s;
    }
    static std::uint8_t AttrAt(const CellBuffer& cells, int column, int row) {
        return cells.cells()[2 * (row * cells.width() + column) + 1];
    }
};

// A control at a place of the root holding the widgets under test.
class Holder : public Control {
public:
    explicit Holder(Rect place, const char* name = "Holder")
        : Control(name, kWinTabStop, 0, nullptr) {
        rect = place;
    }
};

inline Control* WidgetTest::Hold(Window* widget, Rect place, const char* name) {
    auto* holder = new Holder(place, name);
    WinInsert(holder, widget);
    WinOpen(holder, Display());
    holder->FocusChild(widget);
    Display()->FocusChild(holder);
    Pump(holder);
    return holder;
}

} // namespace mostrel::testing
