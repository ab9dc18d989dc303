#include "mostrel/bitmap_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "mostrel/display.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/scroll.h"
#include "mostrel/text_window.h"

namespace mostrel {
namespace {

constexpr const char* kResources = R"(
flag VGA 1
*.Bm        BitMap   mc  0xF0 0x0F 0x81 0x00
*.Bm        Anorm    c   0xA3
*.Bm        Acenter  c   0x5C
*.ScrollY   Length   c   16
*.ScrollY   Amove    c   15
*.ScrUpBtn  Pixels   ms  "1" "1" "1" "1" "1" "1" "1" "1"
*.ScrDnBtn  Pixels   ms  "1" "1" "1" "1" "1" "1" "1" "1"
*.ScrMdBtn  Pixels   ms  "*"
*.ScrMdBtn  Acenter  c   0x44
*.ScrollY   Fill     i   1
*.Iconic    Region   r   100 100 299 199
*.Iconic    Icon     r   10 10 42 42
*.IconButn  MsMove   c   2
)";

class Frame : public Control {
public:
    Frame(const char* name, Rect place, Window* icon = nullptr)
        : Control(name, kWinTabStop, 0, icon) {
        rect = inner = place;
    }
};

// A list that notes the scroll notices it receives and the position then.
class List : public Text {
public:
    List() : Text("List", 0, kDockAll) {}
    void HandleEvent(Event& event) override {
        if (event.type == kEvScroll || event.type == kEvScrollEnd) {
            std::uint32_t range, position, page;
            ScrollGetV(bar, &range, &position, &page);
            notices.push_back({event.type, position});
        }
    }
    struct Notice {
        std::uint16_t type;
        std::uint32_t position;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    std::vector<Notice> notices;
    Scroll* bar = nullptr;
};

class ButtonDragTest : public testing::OpenDisplayTest {
protected:
    void SetUp() override { StartDisplay(kResources); }
    static Event Mouse(std::uint16_t type, int x, int y, std::uint8_t button = 1) {
        Event e;
        e.type = type;
        e.x = std::int16_t(x);
        e.y = std::int16_t(y);
        e.button = button;
        return e;
    }
    int Pixel(int x, int y) { return Screen().driver->DrvGetPixel(x, y); }
};

TEST_F(ButtonDragTest, BitmapTakesItsColoursByPressStateAndKeepsToTheClip) {
    auto* bm = BitMapNew("Bm", nullptr, 0, nullptr);
    bm->rect = {8, 8, 23, 9};
    WinOpen(bm, Display());
    EXPECT_EQ(bm->row_bytes, 2);
    WinInvalidate(bm, nullptr);
    // Set bits in "Anorm"'s high nibble, clear ones in "Acenter"'s low nibble.
    const int released[] = {10, 10, 12, 12, 12, 12, 10, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Pixel(8 + 2 * i, 8), released[i]) << i;
    EXPECT_EQ(Pixel(8, 9), 10);
    EXPECT_EQ(Pixel(9, 9), 12);
    EXPECT_EQ(Pixel(15, 9), 10);
    bm->pressed = 1;
    WinInvalidate(bm, nullptr);
    EXPECT_EQ(Pixel(8, 8), 3);
    EXPECT_EQ(Pixel(12, 8), 5);
    // A repaint of part of the button leaves the rest as it was.
    Screen().driver->DrvPutPixel(20, 8, 7);
    bm->pressed = 0;
    Rect part{8, 8, 11, 9};
    WinInvalidate(Display(), &part);
    EXPECT_EQ(Pixel(8, 8), 10);
    EXPECT_EQ(Pixel(20, 8), 7);
}

class ScrollDrag : public ButtonDragTest {
protected:
    void SetUp() override {
        ButtonDragTest::SetUp();
        frame = new Frame("Frame", {0, 0, 99, 199});
        bar = ScrollAttachV(frame);
        list = new List();
        WinInsert(frame, list);
        WinOpen(frame, Display());
        Display()->FocusChild(frame);
        list->bar = ScrollBindV(list);
        ScrollSetV(bar, 100, 0, 10);
        // Track 168 between the 16-pixel end buttons; thumb 16 at its top.
        ASSERT_EQ(bar->geometry, (ScrollGeometry{16, 16, 168, 16, 0}));
    }
    void Drag(std::vector<Event> after_press, int y = 20) {
        for (const Event& e : after_press)
            EventPut(e);
        Event press = Mouse(kEvMouseDown, 90, y);
        Display()->HandleEvent(press);
        EXPECT_TRUE(press.consumed);
    }
    Frame* frame = nullptr;
    Scroll* bar = nullptr;
    List* list = nullptr;
};

TEST_F(ScrollDrag, ReleasingTheThumbSetsThePositionAndTellsTheTarget) {
    Drag({Mouse(kEvMouseMove, 90, 60), Mouse(kEvMouseUp, 90, 96)});
    // 76 of the 152 free pixels: half of the 90 positions.
    EXPECT_EQ(list->notices, (std::vector<List::Notice>{{kEvScroll, 45}}));
    EXPECT_EQ(bar->thumb->rect.y1, 16 + 76);
    // Beyond the track's end the thumb stops at the last position.
    Drag({Mouse(kEvMouseUp, 90, 500)}, 95);
    EXPECT_EQ(list->notices.back(), (List::Notice{kEvScroll, 90}));
    EXPECT_EQ(bar->thumb->rect.y2, 183);
}

// A frame shown while its bar has no range: the thumb covers the whole track,
// so the bar itself is never painted. The range set afterwards still shows:
// the thumb at its new length and place, the track around it.
TEST_F(ButtonDragTest, AThumbThatCoveredTheTrackIsDrawnAnewWhenTheRangeComes) {
    auto* frame = new Frame("Frame", {0, 0, 99, 199});
    Scroll* bar = ScrollAttachV(frame);
    WinInsert(frame, new List());
    WinOpen(frame, Display());
    WinInvalidate(frame, nullptr);
    ASSERT_EQ(Pixel(90, 100), 4);
    ScrollSetV(bar, 100, 90, 10);
    EXPECT_EQ(Pixel(90, 20), 1);
    EXPECT_EQ(Pixel(90, 100), 1);
    EXPECT_EQ(Pixel(90, 180), 4);
}

TEST_F(ScrollDrag, EscapeOrAnotherPressCancels) {
    Event esc;
    esc.type = kEvKey;
    esc.key = 27;
    Drag({Mouse(kEvMouseMove, 90, 60), esc});
    Drag({Mouse(kEvMouseDown, 90, 60, 2)});
    EXPECT_TRUE(list->notices.empty());
    std::uint32_t range, position, page;
    ScrollGetV(bar, &range, &position, &page);
    EXPECT_EQ(position, 0u);
    // Nothing to drag when the page shows every item.
    ScrollSetV(bar, 10, 0, 10);
    EventPut(Mouse(kEvMouseUp, 90, 96));
    Event press = Mouse(kEvMouseDown, 90, 100);
    bar->HandleEvent(press);
    EXPECT_FALSE(press.consumed);
}

TEST_F(ButtonDragTest, RightDraggingTheIconMovesTheIconifiedWindow) {
    auto* icon = new String("IconButn", nullptr, 0, nullptr);
    auto* frame = new Frame("Iconic", {100, 100, 299, 199}, icon);
    WinOpen(frame, Display());
    ASSERT_EQ(frame->Iconify(2, 0), 1);
    ASSERT_EQ(frame->rect, (Rect{10, 10, 41, 41}));
    EventPut(Mouse(kEvMouseMove, 100, 50));
    EventPut(Mouse(kEvMouseUp, 120, 70, 2));
    Event press = Mouse(kEvMouseDown, 20, 20, 2);
    Display()->HandleEvent(press);
    EXPECT_TRUE(press.consumed);
    EXPECT_EQ(frame->rect, (Rect{110, 60, 141, 91}));
    EXPECT_TRUE(frame->Shown());
    EXPECT_EQ(icon->rect, (Rect{0, 0, 31, 31}));
    // A left press on the icon does not drag it.
    Event left = Mouse(kEvMouseDown, 120, 70, 1);
    EventPut(Mouse(kEvMouseUp, 200, 200));
    icon->HandleEvent(left);
    EXPECT_EQ(frame->rect, (Rect{110, 60, 141, 91}));
}

} // namespace
} // namespace mostrel
