#include "mostrel/prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/keyboard.h"

namespace mostrel {
namespace {

namespace scan = host::scan;

constexpr const char* kResources = R"(
flag VGA 1
*.Prompt    DX       i   80
*.Prompt    DY       i   1
*.Environ   Anorm    c   0x70
*.Environ   AnormA   c   0x74
*.Environ   Amess    c   0x1F
*.Environ   AmessA   c   0x1E
*.Environ   Aerr     c   0x4F
*.Environ   AerrA    c   0x4E
*.Left      Prompt   s   "Left <hint>"
*.Left      Help     i   12
*.Left      Driver   c   0x18
*.Inner     Prompt   s   "Inner"
*.Inner     Keys     mi  65 0 66 67 68 0
*.Outer     Keys     mi  69 70
*.Outer     Help     i   7
*.Only      KeysReg  i   3
*.Only      Keys     mi  71 72
*.Loop      Keys     mi  65 66 65
*.Say       FMessage s   "Saved %d of %s"
*.Chain     Keys     mi  66 67 68 0 68 69
*.Neg       Keys     mi  70 -1 71
*.Cycle     Keys     mi  65 120 66 0 66 121 65
*.First     Keys     mi  80 81
*.Second    Keys     mi  80 82
*.T1        Keys     mi  97 65
*.T2        Keys     mi  98 66
*.T3        Keys     mi  99 67
*.T4        Keys     mi  100 68
*.T5        Keys     mi  101 69
*.T6        Keys     mi  102 70
*.Empty     Keys     mi
*.Plain     Driver   c   8
)";

// A control of its own name, placed where the test says.
class Box : public Control {
public:
    Box(const char* name, Rect place) : Control(name, kWinTabStop, 0, nullptr) { rect = place; }
    void Layout(Rect* area) override {
        const Rect keep = rect;
        Control::Layout(area);
        rect = keep;
        client = inner = WinArea(this);
    }
};

class PromptTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        StartMachine(kResources);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
        PromptInit();
        ASSERT_NE(PromptLine(), nullptr);
    }
    void TearDown() override {
        DisplayClose(1);
        DeviceTest::TearDown();
    }
    Box* Open(const char* name, Control* parent = nullptr) {
        auto* box = new Box(name, {10, 10, 200, 100});
        WinOpen(box, parent ? parent : Display());
        return box;
    }
    std::string Row() {
        char row[81] = {};
        CellRead(*PromptLine()->buffer, 0, 0, row, 80);
        return row;
    }
    std::uint8_t AttrAt(int column) { return PromptLine()->buffer->cells()[2 * column + 1]; }
    // The keys the program sees until the script has run out.
    std::vector<std::uint16_t> Keys() {
        std::vector<std::uint16_t> keys;
        for (int idle = 0, guard = 0; idle < 50 && guard < 20000; ++guard) {
            Event e;
            const std::uint16_t type = EventGet(e);
            if (type == kEvKey)
                keys.push_back(e.key);
            idle = (type == kEvNone && display.script_done()) ? idle + 1 : 0;
        }
        return keys;
    }
};

TEST_F(PromptTest, TextsAreCentredAndMarkedSpansHighlighted) {
    const std::string eighty(80, 'x'), seventy_nine(79, 'x');
    PromptShow(kPromptHint, eighty.c_str());
    EXPECT_EQ(Row(), eighty);
    PromptShow(kPromptHint, seventy_nine.c_str());
    EXPECT_EQ(Row(), " " + seventy_nine);
    PromptShow(kPromptMessage, "<abc>");
    EXPECT_EQ(Row().substr(36, 6), "  abc ");
    EXPECT_EQ(AttrAt(37), 0x1F);
    for (int c = 38; c <= 40; ++c)
        EXPECT_EQ(AttrAt(c), 0x1E);
    EXPECT_EQ(AttrAt(41), 0x1F);
    PromptShow(5, "err"); // every level above 1 is an error
    EXPECT_EQ(AttrAt(0), 0x4F);
    // A text longer than the row is cut at its end.
    PromptShow(kPromptHint, std::string(200, 'y').c_str());
    EXPECT_EQ(Row(), std::string(80, 'y'));
}

TEST_F(PromptTest, TheLineSitsAtTheFootAndTheClientEndsAboveIt) {
    const Rect line = PromptLine()->rect;
    EXPECT_EQ(line.y2, Display()->rect.y2);
    EXPECT_EQ(line.y2 - line.y1 + 1, PromptLine()->cell_height);
    EXPECT_EQ(Display()->client.y2, line.y1 - 1);
}

TEST_F(PromptTest, HintsAndHelpFollowTheFocus) {
    Box* left = Open("Left");
    Box* right = Open("Right");
    Display()->FocusChild(left);
    EXPECT_EQ(PromptWindow(), left);
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    EXPECT_EQ(AttrAt(40), 0x74);
    EXPECT_EQ(PromptHelpTopic(), 12);
    Display()->FocusChild(right);
    EXPECT_EQ(PromptWindow(), right);
    EXPECT_EQ(Row().substr(39, 3), "...");
    EXPECT_EQ(PromptHelpTopic(), 0);
    // A window inside another: its own hint, the outer window's help.
    Box* outer = Open("Outer");
    Box* inner = Open("Inner", outer);
    Display()->FocusChild(outer);
    outer->FocusChild(inner);
    EXPECT_EQ(PromptWindow(), inner);
    EXPECT_EQ(Row().substr(38, 5), "Inner");
    EXPECT_EQ(PromptHelpTopic(), 7);
    // The active window going away leaves its parent in its place.
    inner->Destroy(3);
    EXPECT_EQ(PromptWindow(), outer);
    PromptSetWindow(outer);
    EXPECT_EQ(Row().substr(39, 3), "...");
}

TEST_F(PromptTest, MessagesAreFormattedWithinTheirBuffer) {
    Box* say = Open("Say");
    PromptMessage(kPromptMessage, say, "Say", 3, "pic.mzl");
    EXPECT_NE(Row().find("Saved 3 of pic.mzl"), std::string::npos);
    EXPECT_EQ(AttrAt(0), 0x1F);
    PromptMessage(kPromptError, say, "Nothing");
    EXPECT_EQ(Row().substr(39, 3), "???");
    // An argument far beyond the 300-byte buffer is cut, not written past it.
    const std::string huge(5000, 'z');
    PromptMessage(kPromptMessage, say, "Say", 1, huge.c_str());
    EXPECT_EQ(Row(), "Saved 1 of " + std::string(69, 'z'));
    PromptPrintf(kPromptHint, "%s", huge.c_str());
    EXPECT_EQ(Row(), std::string(80, 'z'));
}

TEST(KeyLayout, RowsChainInTableOrder) {
    const struct {
        std::uint8_t in, selector, out;
    } cases[] = {
        {'q', kDriverToCyrillic, 0xA9},                    // the key of small short i
        {'Q', kDriverToCyrillic, 0x89},                    // capital short i
        {';', kDriverToCyrillic, 0xA6},                    // small zhe
        {'a', kDriverToCyrillic | kDriverToCapital, 0x94}, // ef, then its capital
        {0x94, kDriverToLatin, 'A'},
        {0xE4, kDriverToLatin | kDriverToCapital, 'A'},
        {'A', kDriverToSmall, 'a'},
        {0x80, kDriverToSmall, 0xA0},
        {'1', kDriverToCyrillic, '1'}, // not a letter key
        {'a', 0, 'a'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyLayout(c.in, c.selector), c.out) << int(c.in) << " " << int(c.selector);
    EXPECT_EQ(AltKeyChar(0x110), 'Q');
    EXPECT_EQ(AltKeyChar(0x128), '(');
    EXPECT_EQ(AltKeyChar(0x181), '0');
    EXPECT_EQ(AltKeyChar(0x11C), 0);
}

TEST_F(PromptTest, AltLettersAndTheCyrillicLayoutFromTheActiveWindow) {
    Display()->FocusChild(Open("Left"));
    display.key_press(scan::LeftAlt);
    display.key(scan::Q);
    display.key_release(scan::LeftAlt);
    display.key(scan::A);
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{kKeyAltDone, 0x89, 0xE4}));
    // Another window chooses no layout: keys come as typed.
    Display()->FocusChild(Open("Right"));
    display.key(scan::A);
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{'a'}));
}

TEST_F(PromptTest, MacrosFromTheWindowChain) {
    Box* outer = Open("Outer");
    Display()->FocusChild(outer);
    outer->FocusChild(Open("Inner", outer));
    display.text("ABxE");
    // A drops, B becomes C D, and the outer window's table still applies.
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{'C', 'D', 'x', 'F'}));
    // KeysReg 3: only this window's table, and the walk stops there.
    Box* only = Open("Only", outer);
    outer->FocusChild(only);
    display.text("GAE");
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{'H', 'A', 'E'}));
}

TEST_F(PromptTest, AMacroThatNamesItsTriggerEndsAfterOneRound) {
    Display()->FocusChild(Open("Loop"));
    display.text("A");
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{'B', 'A'}));
}

// Keys typed into a chain of windows, outermost first, the innermost focused.
TEST_F(PromptTest, KeysAsWritten) {
    auto typed = [](const char* text) { return [=](host::HeadlessDisplay& d) { d.text(text); }; };
    const struct {
        const char* what;
        std::vector<const char*> chain;
        std::function<void(host::HeadlessDisplay&)> type;
        std::vector<std::uint16_t> keys;
    } cases[] = {
        {"a replacement is itself a trigger: B gives C, D, and D gives E",
         {"Chain"},
         typed("BD"),
         {'C', 'E', 'E'}},
        {"a chain ends at a trigger it expanded already", {"Cycle"}, typed("A"), {'x', 'y', 'A'}},
        {"a first replacement of -1 delivers only the rest", {"Neg"}, typed("F"), {'G'}},
        {"the first held table wins", {"Second", "First"}, typed("P"), {'Q'}},
        {"at most five tables, from the active window outward",
         {"T6", "T5", "T4", "T3", "T2", "T1"},
         typed("abcdef"),
         {'A', 'B', 'C', 'D', 'E', 'f'}},
        {"an empty table takes no place",
         {"T5", "T4", "T3", "T2", "T1", "Empty"},
         typed("e"),
         {'E'}},
        {"Alt letters are not pushed back without the Alt bit",
         {"Plain"},
         [](host::HeadlessDisplay& d) {
             d.key_press(scan::LeftAlt);
             d.key(scan::Q);
             d.key_release(scan::LeftAlt);
         },
         {0x110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Box* outer = nullptr;
        Control* parent = Display();
        for (const char* name : c.chain) {
            Box* box = Open(name, parent == Display() ? nullptr : static_cast<Box*>(parent));
            parent->FocusChild(box);
            if (outer == nullptr)
                outer = box;
            parent = box;
        }
        c.type(display);
        EXPECT_EQ(Keys(), c.keys);
        outer->Destroy(3);
    }
    const struct {
        std::uint16_t key;
        std::uint8_t character;
    } alt[] = {{0x11B, '}'}, {0x11E, 'A'}, {0x127, ':'}, {0x12C, 'Z'},
               {0x133, '<'}, {0x134, '>'}, {0x178, '1'}, {0x200, 0}};
    for (const auto& a : alt)
        EXPECT_EQ(AltKeyChar(a.key), a.character) << a.key;
}

TEST_F(PromptTest, MarkersAndDeferredUpdates) {
    PromptShow(kPromptHint, "a>b<c");
    EXPECT_EQ(Row().substr(38, 4), "a>bc");
    EXPECT_EQ(AttrAt(40), 0x70);
    EXPECT_EQ(AttrAt(41), 0x74);
    PromptShow(kPromptHint, "<a<b>");
    EXPECT_EQ(Row().substr(38, 3), "a<b");
    EXPECT_EQ(AttrAt(40), 0x74);
    // Nested defers: only the last update shows the hint of the window last told.
    Box* left = Open("Left");
    Box* inner = Open("Inner");
    PromptShow(kPromptHint, "busy");
    PromptDefer();
    PromptDefer();
    left->flags |= kWinActive;
    inner->flags |= kWinActive;
    PromptSetWindow(left);
    PromptSetWindow(inner);
    PromptUpdate();
    EXPECT_EQ(Row().substr(38, 4), "busy");
    PromptUpdate();
    EXPECT_EQ(Row().substr(38, 5), "Inner");
    // An update without a defer reloads all the same.
    PromptShow(kPromptHint, "busy");
    PromptUpdate();
    EXPECT_EQ(Row().substr(38, 5), "Inner");
}

TEST_F(PromptTest, CtrlCAndCtrlBreakBecomeTheProgramsLeavingKey) {
    Display()->FocusChild(Open("Right"));
    PromptBreakKey(0x12D);
    display.key_press(scan::LeftCtrl);
    display.key(scan::C);
    display.key_release(scan::LeftCtrl);
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{0x12D}));
    display.key_press(scan::LeftCtrl);
    display.key(scan::ScrollLock);
    display.key_release(scan::LeftCtrl);
    display.key(scan::A);
    // Both leave as Alt-X would, with its questions; the program goes on.
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{0x12D, 'a'}));
}

TEST_F(PromptTest, WithoutALeavingKeyCtrlCEndsTheProgramWithStatusOne) {
    Display()->FocusChild(Open("Right"));
    display.key_press(scan::LeftCtrl);
    display.key(scan::C);
    display.key_release(scan::LeftCtrl);
    EXPECT_EXIT(Keys(), ::testing::ExitedWithCode(1), "");
}

} // namespace
} // namespace mostrel
