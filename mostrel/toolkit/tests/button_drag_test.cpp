#include "mostrel/bitmap_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/display.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/mouse.h"
#include "mostrel/pixel_image.h"
#include "mostrel/scroll.h"
#include "mostrel/text_window.h"
#include "mostrel/title.h"

#include <functional>
#include <string>
#include <utility>

namespace mostrel {
namespace {

using testing::Mouse;
using testing::Typed;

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

// Pictures, buttons, bars, titles and outline drags, row by row, each on a
// fresh display with its own resources: what the calls gave, as text.
class ControlRows : public testing::OpenDisplayTest {
protected:
    void Close() {
        EventsDone(1);
        DisplayClose(1);
        PcBind(nullptr);
        machine.reset();
    }
    static int Pixel(int x, int y) { return Screen().driver->DrvGetPixel(x, y); }
    // The pixels of row y from x1 to x2 as hex digits.
    static std::string Row(int y, int x1, int x2) {
        std::string s;
        for (int x = x1; x <= x2; ++x)
            s += "0123456789ABCDEF"[Pixel(x, y) & 15];
        return s;
    }
    // A frame at (100, 100, 299, 199) with a title, opened on the display.
    static std::pair<Frame*, Title*> OpenTitled() {
        auto* frame = new Frame("Frame", {100, 100, 299, 199});
        Title* title = TitleNew();
        WinInsert(frame, title);
        WinOpen(frame, Display());
        return {frame, title};
    }
    static void Clear(const Rect& r) {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                Screen().driver->DrvPutPixel(x, y, 0);
    }
};

// A window only to read a picture's resources under its name.
class Picture : public IconWindow {
public:
    explicit Picture(const char* name) : IconWindow(name, 0) {}
    void Paint(const Rect&, int, Window*) override { ++paints; }
    int paints = 0;
};

constexpr const char* kImages =
    "*.Img Pixels ms \"0120\" \"1*21\" \"0120\"\n*.Img Attrs mc 0x1F 0x2E\n"
    "*.Two Pixels ms \"*0\" \"0*\"\n"
    "*.Odd Pixels ms \".A9\"\n*.Odd Attrs mc 0x1F 0x2E\n"
    "*.Stars Pixels ms \"0*0*\" \"*000\"\n"
    "*.Past9 Pixels ms \":;A\"\n"
    "*.Past9 Attrs mc 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";

TEST_F(ControlRows, AsWritten) {
    const std::string bar =
        std::string(kResources).substr(std::string(kResources).find("*.ScrollY"));
    // The picture of a window of that name, opened for its resources.
    auto image = [](const char* name) {
        auto* w = new Picture(name);
        w->flags |= kWinHidden;
        WinOpen(w, Display());
        PixelImage img;
        PixelImageLoad(img, *w);
        return img;
    };
    const Rect screen{0, 0, 639, 479};
    const struct {
        const char* what;
        std::string resources;
        std::function<std::string(ControlRows&)> run;
        std::string expected;
    } cases[] = {
        // Pictures.
        {"a picture's size, hot point and colour count", kImages,
         [&](ControlRows&) {
             const PixelImage a = image("Img"), two = image("Two"), none = image("None");
             return std::to_string(a.width) + "x" + std::to_string(a.rows) + " @" +
                    std::to_string(a.hot_x) + "," + std::to_string(a.hot_y) + " " +
                    std::to_string(a.colours.count) + " | @" + std::to_string(two.hot_x) + "," +
                    std::to_string(two.hot_y) + " | " + std::to_string(none.width);
         },
         "4x3 @1,1 2 | @0,0 | 0"},
        {"stretched at the hot point, the crossing filled in the default colour", kImages,
         [&](ControlRows&) {
             const Rect t{10, 10, 19, 15}; // 10 x 6: 7 more columns, 4 more rows
             Clear({8, 8, 21, 17});
             PixelImageDraw(image("Img"), screen, t, 0x47, false, true);
             return Row(9, 9, 20) + " " + Row(10, 9, 20) + " " + Row(11, 9, 20) + " " +
                    Row(14, 9, 20) + " " + Row(15, 9, 20) + " " + Row(16, 9, 20);
         },
         "000000000000 0FEEEEEEE7F0 0E77777777E0 0E77777777E0 0FEEEEEEE7F0 000000000000"},
        {"high nibbles; without fill the crossing stays", kImages,
         [&](ControlRows&) {
             const Rect t{10, 10, 19, 15};
             Clear({8, 8, 21, 17});
             for (int y = 11; y <= 14; ++y)
                 for (int x = 11; x <= 17; ++x)
                     Screen().driver->DrvPutPixel(x, y, 9);
             PixelImageDraw(image("Img"), screen, t, 0x47, true, false);
             return Row(10, 10, 19) + " " + Row(11, 10, 19);
         },
         "1222222241 2999999942"},
        {"a target smaller than the picture loses the hot column and row, and keeps to itself",
         kImages,
         [&](ControlRows&) {
             Clear({8, 8, 21, 17});
             PixelImageDraw(image("Img"), screen, {10, 10, 12, 11}, 0x47, false, true);
             PixelImageDraw(image("Img"), screen, {10, 20, 11, 21}, 0x47, false, true);
             return Row(10, 9, 13) + " " + Row(11, 9, 13) + " " + Row(12, 9, 13) + " | " +
                    Row(20, 9, 13) + " " + Row(21, 9, 13);
         },
         "0F7F0 0F7F0 00000 | 0F700 0F700"},
        {"characters other than a digit within the colours take the default", kImages,
         [&](ControlRows&) {
             Clear({8, 8, 21, 17});
             PixelImageDraw(image("Odd"), screen, {10, 10, 12, 10}, 0x47, false, true);
             return Row(10, 10, 12);
         },
         "777"},
        {"the first star of the topmost row with one is the hot point", kImages,
         [&](ControlRows&) {
             const PixelImage stars = image("Stars");
             return std::to_string(stars.hot_x) + "," + std::to_string(stars.hot_y);
         },
         "1,0"},
        {"characters past 9 count on from 0 while within the colours", kImages,
         [&](ControlRows&) {
             Clear({8, 8, 21, 17});
             PixelImageDraw(image("Past9"), screen, {10, 10, 12, 10}, 0x47, false, true);
             return Row(10, 10, 12);
         },
         "AB7"},
        {"a window without a picture draws nothing", kImages,
         [&](ControlRows&) {
             Clear({8, 8, 21, 17});
             PixelImageDraw(image("None"), screen, {10, 10, 19, 15}, 0x47, false, true);
             return Row(12, 9, 20);
         },
         "000000000000"},
        // Buttons.
        {"a button's class, flags and the class given in place of String",
         "*.MyBtn String s \"Yes\"\n*.String String s \"No\"\n",
         [&](ControlRows&) {
             auto* plain = new String("Ok", nullptr, 0, nullptr);
             const int made = plain->flags;
             auto* mine = new String("Ok", "MyBtn", 0, nullptr);
             plain->rect = {10, 10, 49, 25};
             mine->rect = {60, 10, 99, 25};
             WinOpen(plain, Display());
             WinOpen(mine, Display());
             return std::to_string(made) + " " + plain->context.class_name + " " +
                    (plain->text ? plain->text : "-") + " " + (mine->text ? mine->text : "-");
         },
         "152 String No Yes"},
        {"a HotKey of its own stays; a command button reads no KeyResult",
         "*.Ok KeyResult i 13\n*.Ok HotKey i 0x41E\n*.MaxButn KeyResult i 27\n",
         [&](ControlRows&) {
             auto* ok = new String("Ok", nullptr, 0, nullptr);
             auto* max = new String("MaxButn", nullptr, 0, nullptr);
             ok->rect = {10, 10, 49, 25};
             max->rect = {60, 10, 99, 25};
             WinOpen(ok, Display());
             WinOpen(max, Display());
             return std::to_string(ok->value) + " " + std::to_string(ok->hot_key) + " " +
                    std::to_string(max->value) + " " + std::to_string(max->hot_key);
         },
         "13 1054 1 0"},
        {"a command with a callback too sends the command and calls nothing", "",
         [&](ControlRows&) {
             static int called;
             called = 0;
             String b("MaxButn", nullptr, 5, [](std::int32_t) { ++called; });
             Event e;
             b.Fire(e);
             return std::to_string(b.kind) + " " + std::to_string(e.type) + " " +
                    std::to_string(called);
         },
         "3 32 0"},
        {"a consumed event, or key 0 with no hot key, is not taken", "",
         [&](ControlRows&) {
             auto* b = new String("Plain", nullptr, 0, nullptr);
             b->rect = {10, 10, 49, 25};
             WinOpen(b, Display());
             Event zero = Typed(kEvKey, 0);
             b->HandleEvent(zero);
             Event gone = Mouse(kEvMouseDown, 20, 15);
             gone.consumed = 1;
             b->HandleEvent(gone);
             return std::to_string(b->pressed) + " " + std::to_string(zero.consumed);
         },
         "0 0"},
        {"a right press on a button that is not the default is tracked like a left one",
         "*.Ok KeyResult i 0x118\n",
         [&](ControlRows&) {
             auto* ok = new String("Ok", nullptr, 0, nullptr);
             ok->rect = {10, 10, 49, 25};
             WinOpen(ok, Display());
             EventPut(Mouse(kEvMouseUp, 20, 15, 2));
             Event right = Mouse(kEvMouseDown, 20, 15, 2);
             ok->HandleEvent(right);
             return std::to_string(right.type) + " " + std::to_string(right.key);
         },
         "1 280"},
        {"repeating stops without firing on a move out, a release, a modal begin or end, a "
         "press, the owner's deactivation, or the right button alone",
         "*.Up KeyResult i 0x148\n*.Up Repeate c 1\n",
         [&](ControlRows&) {
             std::string s;
             for (int stop = 0; stop < 7; ++stop) {
                 auto* up = new String("Up", nullptr, 0, nullptr);
                 up->rect = {10, 10, 25, 25};
                 WinOpen(up, Display());
                 display.push({.type = host::EventType::MouseDown,
                               .x = 15,
                               .y = 15,
                               .button = host::kButtonLeft,
                               .buttons = host::kButtonLeft});
                 Event press = Mouse(kEvMouseDown, 15, 15);
                 up->HandleEvent(press);
                 for (int i = 0; i < 10; ++i) {
                     Event idle;
                     up->HandleEvent(idle);
                 }
                 Event e;
                 switch (stop) {
                 case 0:
                     display.push({.type = host::EventType::MouseMove,
                                   .x = 200,
                                   .y = 200,
                                   .buttons = host::kButtonLeft});
                     break;
                 case 1:
                     e = Mouse(kEvMouseUp, 15, 15);
                     break;
                 case 2:
                     e = Typed(kEvModalBegin);
                     break;
                 case 3:
                     e = Typed(kEvModalEnd);
                     break;
                 case 4:
                     e = Mouse(kEvMouseDown, 15, 15);
                     break;
                 case 5:
                     up->OwnerDeactivated();
                     break;
                 case 6:
                     display.push({.type = host::EventType::MouseDown,
                                   .x = 15,
                                   .y = 15,
                                   .button = host::kButtonRight,
                                   .buttons = host::kButtonLeft | host::kButtonRight});
                     display.push({.type = host::EventType::MouseUp,
                                   .x = 15,
                                   .y = 15,
                                   .button = host::kButtonLeft,
                                   .buttons = host::kButtonRight});
                     break;
                 }
                 up->HandleEvent(e);
                 int fired = 0;
                 for (int i = 0; i < 120; ++i) {
                     Event idle;
                     up->HandleEvent(idle);
                     fired += idle.type == kEvKey;
                 }
                 s += std::to_string(up->Is(kWinRepeating)) + std::to_string(up->pressed) +
                      std::to_string(fired) + " ";
                 WindowDestroy(up);
                 display.push({.type = host::EventType::MouseUp,
                               .x = 15,
                               .y = 15,
                               .button = host::kButtonRight});
                 display.push({.type = host::EventType::MouseUp,
                               .x = 15,
                               .y = 15,
                               .button = host::kButtonLeft});
                 Point p;
                 MousePos(p);
             }
             return s;
         },
         "000 000 000 000 000 000 000 "},
        {"the icon button is not laid out; a text height below 8 is 8",
         "*.IconButn Region r 0 0 700 10\n*.Small Ysize i 5\n",
         [&](ControlRows&) {
             auto* frame = new Frame("Frame", {0, 0, 99, 99});
             auto* icon = new String("IconButn", nullptr, 0, nullptr);
             icon->rect = {3, 4, 20, 21};
             WinInsert(frame, icon);
             auto* small = new String("Small", nullptr, 0, nullptr);
             WinInsert(frame, small);
             WinOpen(frame, Display());
             return std::to_string(icon->rect.x1) + "," + std::to_string(icon->rect.y2) + " " +
                    std::to_string(small->height);
         },
         "3,21 8"},
        {"a text button's letters: centred in 8-pixel cells, the hot letter in its colour, the "
         "default's frame",
         "*.Open String s \"~Open\"\n*.Open Anorm c 0x1E\n*.Open Ahigh c 0x4C\n",
         [&](ControlRows&) {
             // The letters need the fonts.
             DisplayClose(1);
             if (DisplayOpen(FENOLUX_FONTS_TBL) != 1)
                 return std::string("no fonts");
             auto* b = new String("Open", nullptr, 0, nullptr);
             b->rect = {100, 100, 163, 115}; // text at 116..147, rows 104..111
             WinOpen(b, Display());
             auto colours = [](int x1, int x2) {
                 std::string s;
                 for (int c : {1, 4, 0xE}) {
                     bool seen = false;
                     for (int y = 104; y <= 111; ++y)
                         for (int x = x1; x <= x2; ++x)
                             seen |= Pixel(x, y) == c;
                     if (seen)
                         s += "0123456789ABCDEF"[c];
                 }
                 return s;
             };
             auto letters = [&] {
                 return colours(100, 115) + "|" + colours(116, 123) + "|" + colours(124, 147) +
                        "|" + colours(148, 163);
             };
             Clear(b->rect);
             WinInvalidate(b, nullptr);
             std::string s = letters();
             b->pressed = 1;
             Clear(b->rect);
             WinInvalidate(b, nullptr);
             s += " " + letters();
             b->pressed = 0;
             b->flags |= std::uint16_t(kWinDefault) | std::uint16_t(kWinActive);
             Clear(b->rect);
             WinInvalidate(b, nullptr);
             return s + " " + std::to_string(Pixel(112, 102)) + std::to_string(Pixel(150, 112)) +
                    std::to_string(Pixel(112, 107)) + std::to_string(Pixel(111, 102)) +
                    std::to_string(Pixel(151, 112));
         },
         "|4|1| |1|E| 11100"},
        {"a bitmap's rows take whole bytes; a short bitmap draws what it has",
         "*.Bm BitMap mc 0xFF\n*.Bm Anorm c 0xA3\n*.Bm Acenter c 0x5C\n",
         [&](ControlRows&) {
             std::string s;
             for (int w : {10, 16, 17}) {
                 auto* bm = BitMapNew("Bm", nullptr, 0, nullptr);
                 bm->rect = {8, 8, std::int16_t(8 + w - 1), 11};
                 WinOpen(bm, Display());
                 WinInvalidate(bm, nullptr);
                 s += std::to_string(bm->row_bytes) + " ";
                 if (w == 16)
                     s += Row(8, 8, 23) + " " + Row(9, 8, 9) + " ";
                 WindowDestroy(bm);
             }
             return s;
         },
         "2 2 AAAAAAAACCCCCCCC CC 3 "},
        // Scroll bars.
        {"the bars' names, buttons and kinds", "",
         [&](ControlRows&) {
             auto* frame = new Frame("Frame", {0, 0, 99, 199});
             Scroll* v = ScrollAttachV(frame);
             Scroll* h = ScrollAttachH(frame);
             WinOpen(frame, Display());
             auto name = [](Window* w) {
                 return std::string(w->context.instance_name) + ":" +
                        std::to_string(static_cast<Button*>(w)->kind);
             };
             return std::string(v->context.instance_name) + " " + v->context.class_name + " " +
                    std::to_string(v->flags & 0x10) + " " + name(v->first) + " " + name(v->thumb) +
                    " " + name(v->last) + " " + std::to_string(v->thumb->target == v) + " | " +
                    h->context.instance_name + " " + name(h->first) + " " + name(h->last);
         },
         "ScrollY Scroll 16 ScrUpBtn:4 ScrMdBtn:64 ScrDnBtn:4 1 | ScrollX ScrLfBtn:4 ScrRtBtn:4"},
        {"a null bar reads zeros; a window that is not a bar is refused", "",
         [&](ControlRows&) {
             std::uint32_t r = 9, p = 9, g = 9;
             ScrollGetV(nullptr, &r, &p, &g);
             auto* frame = new Frame("Frame", {0, 0, 99, 199});
             auto* list = new List();
             WinInsert(frame, list);
             WinOpen(frame, Display());
             ScrollSetV(reinterpret_cast<Scroll*>(static_cast<Window*>(list)), 5, 5, 5);
             return std::to_string(r + p + g) + " " + std::to_string(ScrollBindV(list) == nullptr);
         },
         "0 1"},
        {"geometry: offsets, the last position, a track too short for the thumb, no overflow", "",
         [&](ControlRows&) {
             const struct {
                 int length;
                 std::uint32_t range, position, page;
             } g[] = {
                 {40, 100, 99, 1},   // thumb at the track's end
                 {200, 100, 45, 10}, // thumb 16 at 76
                 {200, 100, 95, 10}, // short of the end: the thumb stays on the track
                 {200, 0, 0, 0},     // no items
                 {200, 10, 0, 10},   // one page
                 {32, 100, 0, 10},   // no room for a track
                 {33, 100, 0, 10},   // a track of 1, shorter than the thumb
                 {200, 100000000, 50000000, 50000000}, // counts past 32 bits when multiplied
             };
             std::string s;
             for (const auto& c : g) {
                 std::uint32_t position = c.position;
                 const ScrollGeometry m = ScrollMeasure(c.length, 8, 8, c.range, position, c.page);
                 s += std::to_string(m.first) + "," + std::to_string(m.last) + "," +
                      std::to_string(m.track) + "," + std::to_string(m.thumb) + "," +
                      std::to_string(m.offset) + ":" + std::to_string(position) + " ";
             }
             return s;
         },
         "16,16,8,5,3:99 16,16,168,16,76:45 16,16,168,16,152:95 16,16,168,168,0:0 "
         "16,16,168,168,0:0 16,16,0,0,0:0 16,16,1,5,0:0 16,16,168,84,84:50000000 "},
        {"a thumb moved a pixel takes a position up; moved above the top, the first; the "
         "horizontal bar says so in its notice",
         bar + "*.ScrollX Length c 16\n*.ScrLfBtn Pixels ms \"11111111\"\n"
               "*.ScrRtBtn Pixels ms \"11111111\"\n",
         [&](ControlRows&) {
             auto* frame = new Frame("Frame", {0, 0, 99, 199});
             Scroll* v = ScrollAttachV(frame);
             auto* list = new List();
             WinInsert(frame, list);
             WinOpen(frame, Display());
             Display()->FocusChild(frame);
             list->bar = ScrollBindV(list);
             ScrollSetV(v, 100, 0, 10);
             std::string s;
             for (int to : {21, 10}) {
                 ScrollSetV(v, 100, 0, 10);
                 EventPut(Mouse(kEvMouseUp, 90, to));
                 Event press = Mouse(kEvMouseDown, 90, 20);
                 Display()->HandleEvent(press);
                 s += std::to_string(list->notices.back().type) + ":" +
                      std::to_string(list->notices.back().position) + " ";
             }
             auto* wide = new Frame("Wide", {200, 0, 399, 99});
             Scroll* h = ScrollAttachH(wide);
             auto* other = new List();
             WinInsert(wide, other);
             WinOpen(wide, Display());
             Display()->FocusChild(wide);
             ScrollBindH(other);
             ScrollSetH(h, 100, 0, 10);
             EventPut(Mouse(kEvMouseUp, 260, 90));
             Event press = Mouse(kEvMouseDown, 220, 90);
             Display()->HandleEvent(press);
             return s + std::to_string(other->notices.size()) + ":" +
                    std::to_string(other->notices.back().type);
         },
         "33:1 33:0 1:34"},
        {"a thumb let go on a bar 100 long: rounded up, kept to the track, none when the thumb "
         "fills it",
         bar,
         [&](ControlRows&) {
             auto* frame = new Frame("Frame", {0, 0, 99, 99});
             Scroll* v = ScrollAttachV(frame);
             auto* list = new List();
             WinInsert(frame, list);
             WinOpen(frame, Display());
             Display()->FocusChild(frame);
             list->bar = ScrollBindV(list);
             // Track 68, thumb 6 at 16..21: 62 free pixels for 90 positions.
             std::string s;
             for (int by : {31, 1, -10, 100}) {
                 ScrollSetV(v, 100, 0, 10);
                 EventPut(Mouse(kEvMouseUp, 90, 18 + by));
                 Event press = Mouse(kEvMouseDown, 90, 18);
                 Display()->HandleEvent(press);
                 s += std::to_string(list->notices.back().position) + "@" +
                      std::to_string(v->thumb->rect.y1) + " ";
             }
             const bool again = v->Measure();
             // Track 5 between the end buttons; a thumb of 5 leaves nothing to move.
             auto* small = new Frame("Small", {200, 0, 299, 36});
             Scroll* w = ScrollAttachV(small);
             auto* other = new List();
             WinInsert(small, other);
             WinOpen(small, Display());
             Display()->FocusChild(small);
             other->bar = ScrollBindV(other);
             ScrollSetV(w, 100, 0, 1);
             EventPut(Mouse(kEvMouseUp, 290, 21));
             Event press = Mouse(kEvMouseDown, 290, 18);
             Display()->HandleEvent(press);
             return s + std::to_string(again) + " " + std::to_string(w->geometry.track) + "," +
                    std::to_string(w->geometry.thumb) + " " +
                    std::to_string(other->notices.size()) + ":" +
                    std::to_string(other->notices.empty() ? 99 : other->notices.back().position);
         },
         "45@47 2@17 0@16 90@78 0 5,5 1:0"},
        {"no drag with the right button or while the owner is not active", bar,
         [&](ControlRows&) {
             auto* frame = new Frame("Frame", {0, 0, 99, 199});
             Scroll* v = ScrollAttachV(frame);
             auto* list = new List();
             WinInsert(frame, list);
             WinOpen(frame, Display());
             list->bar = ScrollBindV(list);
             ScrollSetV(v, 100, 0, 10);
             EventPut(Mouse(kEvMouseUp, 90, 96));
             Event inactive = Mouse(kEvMouseDown, 90, 20);
             v->HandleEvent(inactive);
             EventFlush(0, 1);
             Display()->FocusChild(frame);
             EventPut(Mouse(kEvMouseUp, 90, 96, 2));
             Event right = Mouse(kEvMouseDown, 90, 20, 2);
             v->HandleEvent(right);
             return std::to_string(inactive.consumed) + std::to_string(right.consumed) + " " +
                    std::to_string(list->notices.size());
         },
         "00 0"},
        // Title bars.
        {"a title's flags and place; a text starting near the end is cut at the width",
         "*.Title String s \"Hello\"\n*.Title DX i 20\n*.Title Where i 18\n",
         [&](ControlRows&) {
             auto [frame, title] = OpenTitled();
             char row[21] = {};
             CellRead(*title->buffer, 0, 0, row, 20);
             return std::to_string(title->flags & 0x90) + " " +
                    std::to_string(title->placement == kDockTop) + " " +
                    title->context.instance_name + " " + title->context.class_name + " [" + row +
                    "]";
         },
         "144 1 Title Title [                  He]"},
        {"activated twice, the title still gets its own colour back",
         "*.Title String s \"Hi\"\n*.Title Anorm c 0x70\n*.Title Acur c 0x1F\n",
         [&](ControlRows&) {
             auto [frame, title] = OpenTitled();
             title->OwnerActivated();
             title->Activate();
             const int on = title->buffer->cells()[1];
             title->Deactivate();
             return std::to_string(on) + " " + std::to_string(title->buffer->cells()[1]);
         },
         "31 112"},
        {"no title drag when maximised, unmovable, fixed, by the right button, or ended by Esc",
         "*.Title String s \"Hello\"\n",
         [&](ControlRows&) {
             std::string s;
             for (int c = 0; c < 5; ++c) {
                 auto [frame, title] = OpenTitled();
                 if (c == 0)
                     frame->Maximize(2);
                 frame->control_flags |= c == 1 ? kCtlNoMove : c == 2 ? kCtlFixed : 0;
                 const Rect before = frame->rect;
                 Rect bar = title->rect;
                 WinRectToScreen(frame, bar);
                 EventPut(Mouse(kEvMouseMove, bar.x1 + 40, bar.y1 + 30));
                 EventPut(c == 4 ? Typed(kEvKey, 27) : Mouse(kEvMouseUp, bar.x1 + 40, bar.y1 + 30));
                 Event press = Mouse(kEvMouseDown, bar.x1 + 2, bar.y1, c == 3 ? 2 : 1);
                 title->HandleEvent(press);
                 EventFlush(0, 1);
                 s += std::to_string(frame->rect == before);
                 WindowDestroy(frame);
             }
             return s;
         },
         "11111"},
        // Outline drags.
        {"a drag ended by a release moves by the mouse; one not moved keeps the place; Esc, a "
         "press or a popped state keep it and say no",
         "",
         [&](ControlRows&) {
             auto* under = new Picture("Under");
             under->rect = {300, 300, 309, 309};
             WinOpen(under, Display());
             std::string s;
             for (int end = 0; end < 5; ++end) {
                 under->paints = 0;
                 Rect r{100, 100, 199, 149};
                 EventPut(Mouse(kEvMouseMove, 130, 115));
                 if (end == 0)
                     EventPut(Mouse(kEvMouseUp, 150, 125));
                 else if (end == 1)
                     EventPut(Mouse(kEvMouseUp, 110, 105));
                 else if (end == 2)
                     EventPut(Typed(kEvKey, 27));
                 else if (end == 3)
                     EventPut(Mouse(kEvMouseDown, 150, 125, 2));
                 else
                     EventPut(Typed(kEvStateBack));
                 const bool moved = DragRect(r, 15, {110, 105}, Rect{0, 0, 639, 479});
                 s += std::to_string(moved) + ":" + std::to_string(r.x1) + "," +
                      std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
                      std::to_string(r.y2) + (under->paints ? " painted " : " ");
                 EventFlush(0, 1);
             }
             return s + Row(100, 98, 102);
         },
         "1:140,120,239,169 1:100,100,199,149 0:100,100,199,149 0:100,100,199,149 "
         "0:100,100,199,149 painted 00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartDisplay("flag VGA 1\n" + c.resources);
        EXPECT_EQ(c.run(*this), c.expected);
        Close();
    }
    StartDisplay("flag VGA 1\n"); // for the fixture's own end
}

} // namespace
} // namespace mostrel
