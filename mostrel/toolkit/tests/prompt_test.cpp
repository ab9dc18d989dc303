#include "mostrel/prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display_fixture.h"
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
*.Prompt    Anorm    c   0x12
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
*.Warn      FError   s   "Lost %d of %s"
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
*.Kid       Help     i   0
*.C2        Keys     mi  65 66
*.P2        KeysReg  i   2
*.P2        Keys     mi  67 68
*.P1        KeysReg  i   1
*.P1        Keys     mi  67 68
*.G2        Keys     mi  69 70
*.AltMac    Driver   c   0x10
*.AltMac    Keys     mi  272 65
*.Small     Driver   c   1
*.Small     Keys     mi  65 90 0 97 89
*.Push      Driver   c   8
*.Push      Keys     mi  315 49 113
*.Long      Keys     mi  315 2001 2002 2003 2004 2005 2006 2007 2008 2009 2010 2011 2012 2013 2014 2015 2016 2017 2018 2019 2020 2021 2022 2023 2024 2025 2026 2027 2028 2029 2030 2031 2032 2033 2034 2035 2036 2037 2038 2039 2040
*.Gaps      Keys     mi  0 65 66 0 0 67 68
*.CtlC      Keys     mi  1027 65
*.Same1     Prompt   s   "Same"
*.Same2     Prompt   s   "Same"
*.Status    DX       i   80
*.Status    DY       i   1
*.Stop      KeysReg  i   2
*.Twice     Keys     mi  66 49 0 66 50
*.Gone      Keys     mi  66 -1
*.AltSmall  Driver   c   0x11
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

class PromptTest : public testing::OpenDisplayTest {
protected:
    void SetUp() override {
        StartDisplay(kResources);
        PromptInit();
        ASSERT_NE(PromptLine(), nullptr);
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
        {'Z', kDriverToSmall, 'z'},
        {'a', kDriverToSmall, 'a'},
        {'{', kDriverToSmall, '{'},
        {0x94, kDriverToSmall, 0xE4},
        {0x8F, kDriverToSmall, 0xAF},
        {0x90, kDriverToSmall, 0xE0},
        {0x9F, kDriverToSmall, 0xEF},
        {'z', kDriverToCapital, 'Z'},
        {0xAF, kDriverToCapital, 0x8F},
        {0xE0, kDriverToCapital, 0x90},
        {'[', kDriverToCapital, '['},
        {'A', kDriverToCyrillic, 0x94},
        {'Z', kDriverToCyrillic, 0x9F},
        {'{', kDriverToCyrillic, 0x95},
        {'}', kDriverToCyrillic, 0x9A},
        {':', kDriverToCyrillic, 0x86},
        {'"', kDriverToCyrillic, 0x9D},
        {'<', kDriverToCyrillic, 0x81},
        {'>', kDriverToCyrillic, 0x9E},
        {'f', kDriverToCyrillic, 0xA0},
        {'[', kDriverToCyrillic, 0xE5},
        {']', kDriverToCyrillic, 0xEA},
        {'\'', kDriverToCyrillic, 0xED},
        {',', kDriverToCyrillic, 0xA1},
        {'.', kDriverToCyrillic, 0xEE},
        {' ', kDriverToCyrillic, ' '},
        {'/', kDriverToCyrillic, '/'},
        {0x80, kDriverToCyrillic, 0x80},
        {0x89, kDriverToLatin, 'Q'},
        {0x95, kDriverToLatin, '{'},
        {0x9E, kDriverToLatin, '>'},
        {0xA9, kDriverToLatin, 'q'},
        {0xEE, kDriverToLatin, '.'},
        {0xED, kDriverToLatin, '\''},
        {'Q', kDriverToLatin, 'Q'},
        // Rows chain: small then capital makes every letter capital.
        {'A', kDriverToSmall | kDriverToCapital, 'A'},
        {'a', kDriverToSmall | kDriverToCapital, 'A'},
        {0x94, kDriverToSmall | kDriverToCapital, 0x94},
        {0xE4, kDriverToSmall | kDriverToCapital, 0x94},
        {'Q', kDriverToCyrillic | kDriverToSmall, 0xA9},
        {'{', kDriverToCyrillic | kDriverToSmall, 0xE5},
        {'q', kDriverToLatin | kDriverToCyrillic, 0xA9},
        {0xA9, kDriverToLatin | kDriverToCyrillic, 0xA9},
        {'a', kDriverAltLetters, 'a'},
        {0x89, kDriverAltLetters, 0x89},
        // Characters of no set: yo, blank, digits, bytes above the letters.
        {0xF0, 0x0F, 0xF0},
        {' ', 0x0F, ' '},
        {'5', 0x0F, '5'},
        {0xFE, 0x0F, 0xFE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyLayout(c.in, c.selector), c.out) << int(c.in) << " " << int(c.selector);
    EXPECT_EQ(AltKeyChar(0x110), 'Q');
    EXPECT_EQ(AltKeyChar(0x128), '(');
    EXPECT_EQ(AltKeyChar(0x181), '0');
    EXPECT_EQ(AltKeyChar(0x11C), 0);
    EXPECT_EQ(AltKeyChar(0), 0); // the end of the table is no entry
    // The whole Alt table: three letter rows and the digits, nothing else.
    std::string table;
    for (int key = 0x100; key <= 0x1FF; ++key)
        if (const std::uint8_t c = AltKeyChar(std::uint16_t(key)))
            table += char(c);
    EXPECT_EQ(table, "QWERTYUIOP{}ASDFGHJKL:(ZXCVBNM<>1234567890");
    EXPECT_EQ(AltKeyChar(0x12B), 0);
    EXPECT_EQ(AltKeyChar(0x177), 0);
}

// Every key of a Russian keyboard, both ways and in both cases: the Latin
// character of the key and the Cyrillic letter on it (code page 866).
TEST(KeyLayout, EveryKeyPairsItsLatinAndCyrillicCharacters) {
    const std::string latin_capital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ{}:\"<>";
    const std::string latin_small = "abcdefghijklmnopqrstuvwxyz[];',.";
    const std::uint8_t cyrillic_capital[32] = {0x94, 0x88, 0x91, 0x82, 0x93, 0x80, 0x8F, 0x90,
                                               0x98, 0x8E, 0x8B, 0x84, 0x9C, 0x92, 0x99, 0x87,
                                               0x89, 0x8A, 0x9B, 0x85, 0x83, 0x8C, 0x96, 0x97,
                                               0x8D, 0x9F, 0x95, 0x9A, 0x86, 0x9D, 0x81, 0x9E};
    for (std::size_t k = 0; k < 32; ++k) {
        const std::uint8_t capital = cyrillic_capital[k];
        // a to p follow A to P by 0x20, r to ya follow R to YA by 0x50.
        const std::uint8_t small = std::uint8_t(capital + (capital < 0x90 ? 0x20 : 0x50));
        const auto lc = std::uint8_t(latin_capital[k]), ls = std::uint8_t(latin_small[k]);
        SCOPED_TRACE(latin_small[k]);
        EXPECT_EQ(KeyLayout(lc, kDriverToCyrillic), capital);
        EXPECT_EQ(KeyLayout(ls, kDriverToCyrillic), small);
        EXPECT_EQ(KeyLayout(capital, kDriverToLatin), lc);
        EXPECT_EQ(KeyLayout(small, kDriverToLatin), ls);
        EXPECT_EQ(KeyLayout(capital, kDriverToSmall), small);
        EXPECT_EQ(KeyLayout(small, kDriverToCapital), capital);
        EXPECT_EQ(KeyLayout(small, kDriverToSmall), small);
        EXPECT_EQ(KeyLayout(capital, kDriverToCapital), capital);
    }
}

// The line is disabled, so it never takes the focus nor gets events, and it
// starts in the hint colours of "Environ" whatever its own resources say.
TEST_F(PromptTest, TheLineNeverTakesTheFocusAndStartsInTheHintColours) {
    Prompt* line = PromptLine();
    EXPECT_STREQ(line->context.instance_name, "Prompt");
    EXPECT_EQ(line->flags & ~kWinActive, kWinDisabled);
    EXPECT_EQ(line->placement, kDockBottom);
    EXPECT_EQ(line->attribute, 0x70);
    EXPECT_EQ(Row(), std::string(80, ' '));
    EXPECT_EQ(AttrAt(0), 0x70);
    EXPECT_EQ(AttrAt(79), 0x70);
    EXPECT_EQ(Display()->FocusChild(line), 0);
    EXPECT_NE(Display()->focus, line);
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
        {"an Alt letter is folded like a typed one",
         {"AltSmall"},
         [](host::HeadlessDisplay& d) {
             d.key_press(scan::LeftAlt);
             d.key(scan::Q);
             d.key_release(scan::LeftAlt);
         },
         {kKeyAltDone, 'q'}},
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

// What the row holds after each show: the visible text from its start
// column, 'h' under the cells in the highlighted attribute of the level.
TEST_F(PromptTest, ShownRowsByLevelAndMarkers) {
    const struct {
        int level;
        std::string text;
        int start;
        std::string visible, high;
        std::uint8_t normal, bright;
    } rows[] = {
        {kPromptHint, "<ab>", 38, "ab", "hh", 0x70, 0x74},
        {kPromptMessage, "<ab>", 38, "ab", "hh", 0x1F, 0x1E},
        {kPromptError, "<ab>", 38, "ab", "hh", 0x4F, 0x4E},
        {3, "<ab>", 38, "ab", "hh", 0x4F, 0x4E},
        {7, "<ab>", 38, "ab", "hh", 0x4F, 0x4E},
        {-1, "<ab>", 38, "ab", "hh", 0x4F, 0x4E}, // neither hint nor message
        {kPromptMessage, "", 40, "", "", 0x1F, 0x1E},
        {kPromptHint, "X", 40, "X", "n", 0x70, 0x74},
        {kPromptHint, "AB", 39, "AB", "nn", 0x70, 0x74},
        {kPromptHint, "ABC", 39, "ABC", "nnn", 0x70, 0x74},
        // The markers count in the length: 80 characters start at column 0.
        {kPromptHint, "<" + std::string(78, 'm') + ">", 0, std::string(78, 'm'),
         std::string(78, 'h'), 0x70, 0x74},
        {kPromptHint, "a>b", 39, "a>b", "nnn", 0x70, 0x74},
        {kPromptHint, "<a<b>c", 37, "a<bc", "hhhn", 0x70, 0x74},
        {kPromptError, "<abc", 38, "abc", "hhh", 0x4F, 0x4E},
        {kPromptHint, "<A> or <B>", 35, "A or B", "hnnnnh", 0x70, 0x74},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        PromptShow(kPromptHint, "HELLO"); // nothing of an earlier text stays
        PromptShow(r.level, r.text.c_str());
        std::string want(80, ' ');
        want.replace(std::size_t(r.start), r.visible.size(), r.visible);
        EXPECT_EQ(Row(), want);
        for (int c = 0; c < 80; ++c) {
            const int at = c - r.start;
            const bool high = at >= 0 && at < int(r.high.size()) && r.high[std::size_t(at)] == 'h';
            ASSERT_EQ(AttrAt(c), high ? r.bright : r.normal) << "column " << c;
        }
    }
    PromptMessage(3, Open("Warn"), "Warn", 2, "x"); // above 2 is an error, in its format
    EXPECT_EQ(Row().substr(35, 11), "Lost 2 of x");
    EXPECT_EQ(AttrAt(0), 0x4F);
    PromptMessage(-1, Open("Warn"), "Warn", 4, "y");
    EXPECT_EQ(Row().substr(35, 11), "Lost 4 of y");
    EXPECT_EQ(AttrAt(0), 0x4F);
    // The format of another window's context is not this window's.
    PromptMessage(kPromptMessage, Open("Right"), "Other", 1, "x");
    EXPECT_EQ(Row().substr(39, 3), "???");
    PromptPrintf(kPromptMessage, "<%d> items", 12);
    EXPECT_EQ(Row().substr(35, 8), "12 items");
    EXPECT_EQ(AttrAt(35), 0x1E);
    EXPECT_EQ(AttrAt(37), 0x1F);
}

// The hint, the selector and the macros as the active window's chain gives
// them, through activation, defers and redisplays.
TEST_F(PromptTest, HintsAndKeysFollowTheActiveWindow) {
    auto active = [this](const char* name, Box* parent = nullptr) {
        Box* box = Open(name, parent);
        box->flags |= kWinActive;
        return box;
    };
    Box* left = active("Left");
    PromptSetWindow(left);
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    // A window that is not active is not taken.
    Box* idle = Open("Inner");
    idle->flags &= std::uint16_t(~kWinActive);
    PromptSetWindow(idle);
    EXPECT_EQ(PromptWindow(), left);
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    // An error, then one balanced update: the hint comes back.
    PromptShow(kPromptError, "Err");
    PromptDefer();
    PromptUpdate();
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    EXPECT_EQ(AttrAt(0), 0x70);
    // An unbalanced update leaves no debt: the next pair shows the new hint.
    PromptUpdate();
    Box* inner = active("Inner");
    PromptDefer();
    PromptSetWindow(inner);
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    PromptUpdate();
    EXPECT_EQ(Row().substr(38, 5), "Inner");
    // Nothing on the chain gives a hint.
    PromptSetWindow(active("Right"));
    EXPECT_EQ(Row().substr(39, 3), "...");
    // The same text from another window is not written again, unless the
    // line reloaded its resources meanwhile.
    PromptSetWindow(active("Same1"));
    EXPECT_EQ(Row().substr(38, 4), "Same");
    CellWrite(*PromptLine()->buffer, 38, 0, "X", 0x70, 1);
    PromptSetWindow(active("Same2"));
    EXPECT_EQ(Row().substr(38, 4), "Xame");
    PromptLine()->LoadResources();
    PromptSetWindow(active("Same1"));
    EXPECT_EQ(Row().substr(38, 4), "Same");
    // A window without a hint shows the first one outward; updates with
    // nothing new write nothing.
    Box* in_left = active("Kid", active("Left"));
    PromptSetWindow(in_left);
    EXPECT_EQ(Row().substr(35, 9), "Left hint");
    CellWrite(*PromptLine()->buffer, 35, 0, "X", 0x70, 1);
    PromptDefer();
    PromptUpdate();
    EXPECT_EQ(Row().substr(35, 9), "Xeft hint");
    // Help: an explicit 0 counts as found.
    Box* plain = active("Plain");
    Box* kid = active("Kid", active("Outer", plain));
    PromptSetWindow(kid);
    EXPECT_EQ(PromptHelpTopic(), 0);
    EXPECT_EQ(KeyTranslate('q'), 0xA9); // the parent's layout
    PromptSetWindow(active("Right"));
    EXPECT_EQ(KeyTranslate('q'), 'q'); // no layout on this chain: none

    const struct {
        std::vector<const char*> chain; // outermost first
        std::vector<std::uint16_t> in, out;
    } keys[] = {
        {{"G2", "P2", "C2"}, {65, 67, 69}, {66, 68, 69}}, // bit 2 stops after P2's own table
        {{"G2", "P1", "C2"}, {65, 67, 69}, {65, 68, 70}}, // bit 1 drops what came before
        {{"AltMac"}, {0x110}, {kKeyAltDone}},             // the Alt letter before macros
        {{"AltMac"},
         {0x182, 0x183, 0x10F, 0x184, 0x135, 0x210},
         {0x182, 0x183, 0x10F, 0x184, 0x135, 0x210}},
        {{"Small"}, {65, 'B'}, {89, 'b'}}, // translated first, then the macro of 'a'
        {{"Gaps"}, {65, 67}, {66, 68}},
        {{"Right"}, {0x13B}, {0x13B}},
        {{"Plain"}, {255, 0x80, 0x110}, {255, 0x80, 0x110}},
        {{"Plain"}, {254, 0x141, 'a'}, {254, 0x141, 0xE4}}, // only keys below 255
        {{"G2", "Stop"}, {69}, {69}},                       // bit 2 stops with no table
        {{"Twice"}, {66}, {'1'}},                           // the first macro of a table
        {{"Gone"}, {66, 67}, {0, 67}},                      // -1 alone: nothing
    };
    for (const auto& k : keys) {
        Box* parent = nullptr;
        Box* outer = nullptr;
        for (const char* name : k.chain) {
            parent = active(name, parent);
            if (!outer)
                outer = parent;
        }
        PromptSetWindow(parent);
        std::vector<std::uint16_t> got;
        for (std::uint16_t key : k.in)
            got.push_back(KeyTranslate(key));
        for (int guard = 0; KeyPushedCount() > 0 && guard < 100; ++guard) {
            Event e; // what an Alt letter left behind
            EventGet(e);
        }
        EXPECT_EQ(got, k.out) << k.chain.back();
        outer->Destroy(3);
    }
}

// Keys read from the keyboard: what a macro pushes back is filtered again
// when read, and a macro longer than the push-back stack keeps its order.
TEST_F(PromptTest, PushedBackKeysAreReadInOrder) {
    const struct {
        const char* window;
        std::function<void(host::HeadlessDisplay&)> type;
        std::vector<std::uint16_t> keys;
    } rows[] = {
        {"Push", [](host::HeadlessDisplay& d) { d.key(scan::F1); }, {'1', 0xA9}},
        {"Long", [](host::HeadlessDisplay& d) { d.key(scan::F1); },
         [] {
             std::vector<std::uint16_t> k;
             for (int i = 1; i <= 1 + kKeyPushBackMax; ++i)
                 k.push_back(std::uint16_t(2000 + i));
             return k;
         }()},
        {"CtlC",
         [](host::HeadlessDisplay& d) {
             d.key_press(scan::LeftCtrl);
             d.key(scan::C);
             d.key_release(scan::LeftCtrl);
         },
         {'A'}},
    };
    for (const auto& r : rows) {
        Box* box = Open(r.window);
        Display()->FocusChild(box);
        r.type(display);
        EXPECT_EQ(Keys(), r.keys) << r.window;
        box->Destroy(3);
    }
}

TEST_F(PromptTest, BottomBarsStackAndAHiddenOneTakesNoRoom) {
    const Rect line = PromptLine()->rect;
    auto* bar = new BottomBar("Status", 0, kDockBottom);
    WinInsert(Display(), bar);
    bar->LoadResources();
    Display()->Layout(nullptr);
    EXPECT_EQ(bar->rect.y2, line.y1 - 1);
    EXPECT_EQ(Display()->client.y2, bar->rect.y1 - 1);
    bar->flags |= kWinHidden;
    Display()->Layout(nullptr);
    EXPECT_EQ(Display()->client.y2, line.y1 - 1);
}

// Before the line exists every operation but the key filter does nothing.
class PromptBeforeInitTest : public testing::OpenDisplayTest {
protected:
    void SetUp() override { StartDisplay(kResources); }
};

TEST_F(PromptBeforeInitTest, NothingHappensUntilTheLineExistsAndHooksBeforeBreaksWin) {
    auto* box = new Box("Left", {10, 10, 200, 100});
    WinOpen(box, Display());
    box->flags |= kWinActive;
    PromptShow(kPromptHint, "x");
    PromptMessage(kPromptMessage, box, "Say", 1, "x");
    PromptPrintf(kPromptError, "x");
    PromptDefer();
    PromptSetWindow(box);
    PromptUpdate();
    EXPECT_EQ(PromptLine(), nullptr);
    EXPECT_EQ(PromptWindow(), nullptr);
    EXPECT_EQ(PromptHelpTopic(), 0);
    EXPECT_EQ(KeyTranslate('A'), 'A');
    // A hook ahead of "Breaks" that takes Ctrl-C keeps the program running.
    new EventHook("TakesCtrlC", [](Event& e, EventHook&) {
        if (e.type == kEvKey && e.key == 1027)
            e.consumed = 1;
    });
    PromptInit();
    // The defer before start-up did not count: the hint shows at once.
    PromptSetWindow(box);
    char row[81] = {};
    CellRead(*PromptLine()->buffer, 0, 0, row, 80);
    EXPECT_EQ(std::string(row).substr(35, 9), "Left hint");
    Display()->FocusChild(box);
    display.key_press(scan::LeftCtrl);
    display.key(scan::C);
    display.key_release(scan::LeftCtrl);
    display.key(scan::A);
    for (int i = 0; i < 2000; ++i) {
        Event e;
        EventGet(e);
    }
    SUCCEED();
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

TEST_F(PromptTest, WithoutALeavingKeyCtrlCAndCtrlBreakEndTheProgramWithStatusOne) {
    Display()->FocusChild(Open("Right"));
    for (const auto key : {scan::C, scan::ScrollLock}) {
        SCOPED_TRACE(int(key));
        EXPECT_EXIT(
            {
                display.key_press(scan::LeftCtrl);
                display.key(key);
                display.key_release(scan::LeftCtrl);
                Keys();
            },
            ::testing::ExitedWithCode(1), "");
    }
    // Other control keys are keys like any other.
    display.key_press(scan::LeftCtrl);
    display.key(scan::B);
    display.key_release(scan::LeftCtrl);
    EXPECT_EQ(Keys(), (std::vector<std::uint16_t>{1026}));
}

// "Environ" attributes that are missing are 0.
class PromptWithoutColoursTest : public testing::OpenDisplayTest {
protected:
    void SetUp() override {
        StartDisplay(R"(
flag VGA 1
*.Prompt    DX       i   80
*.Prompt    DY       i   1
*.Environ   Anorm    c   0x70
*.Environ   Aerr     c   0x4F
)");
        PromptInit();
    }
};

TEST_F(PromptWithoutColoursTest, MissingAttributesAreZero) {
    const struct {
        int level;
        std::uint8_t normal, high;
    } rows[] = {{kPromptHint, 0x70, 0}, {kPromptMessage, 0, 0}, {kPromptError, 0x4F, 0}};
    for (const auto& r : rows) {
        PromptShow(r.level, "<a>b");
        const std::uint8_t* cells = PromptLine()->buffer->cells();
        EXPECT_EQ(cells[2 * 38 + 1], r.high) << r.level;
        EXPECT_EQ(cells[2 * 39 + 1], r.normal) << r.level;
        EXPECT_EQ(cells[1], r.normal) << r.level;
    }
}

} // namespace
} // namespace mostrel
