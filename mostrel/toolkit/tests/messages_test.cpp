#include "mostrel/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_fixture.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/framed.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/keyboard.h"
#include "mostrel/menu.h"
#include "mostrel/title.h"

namespace mostrel {

namespace {

constexpr const char* kResources = R"(
flag VGA 1
*.ErrCon             Region   r   80 120 560 200
*.ErrCon.QuickMenu   DX       i   56
*.ErrCon.QuickMenu   DY       i   4
*.ErrCon.QuickMenu   Anorm    c   0x4F
*.ErrCon.QuickMenu   Number   i   2
*.ErrCon.QuickMenu   Contain  ms  "" "left over from the resources, cleared" "" "<  OK  >"
*.Waiter             Region   r   160 150 480 190
*.Waiter.Text        DX       i   38
*.Waiter.Text        DY       i   1
*.Waiter.Text        Anorm    c   0x1F
*.Saving             Mess     s   "Saving the picture"
*.NoFile             Error    s   "No file %s"
*.Pic.Title.ALT      Anorm    c   0x30
*.Pic.Title.ALT      Acur     c   0x2E
*.Pic                Region   r   0 0 319 99
*.Pic.Title          DX       i   30
*.Pic.Title          Pattern  s   "Picture %d: %s"
*.Pic.Title          Where    i   1
*.Pic.Title          Anorm    c   0x70
*.Pic.Title          Acur     c   0x1F
*.Bar.Title          DX       i   20
*.Bar.Title          Pattern  s   "%s"
*.W3.Title           DX       i   20
*.W3.Title           Pattern  s   "%s"
*.W3.Title           Where    i   3
*.Wm1.Title          DX       i   20
*.Wm1.Title          Pattern  s   "%s"
*.Wm1.Title          Where    i   -1
*.Wm5.Title          DX       i   20
*.Wm5.Title          Pattern  s   "%s"
*.Wm5.Title          Where    i   -5
*.Kept.Title         DX       i   20
*.Kept.Title         String   s   "kept"
*.W18.Title          DX       i   20
*.W18.Title          Pattern  s   "%s"
*.W18.Title          Where    i   18
*.Wide.Title         DX       i   200
*.Wide.Title         Pattern  s   "%s"
*.Fix.Title.FIX      Pattern  s   "*%s*"
*.Fix.Title          DX       i   20
*.Fix.Title          Pattern  s   "%s"
*.Lvl                Pattern  s   "%s"
*.Lvl.Title          DX       i   20
Control.Only         Error    s   "Found under the display"
)";

// What the error window showed on its message row, read while it waits.
std::string shown_row;

class MessagesTest : public testing::DeviceTest {
protected:
    void SetUp() override {
        StartMachine(kResources);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
        shown_row.clear();
    }
    void TearDown() override {
        WaitDone();
        DisplayClose(1);
        DeviceTest::TearDown();
    }
    // Reads the error window's row 1 once it waits, then answers with Enter.
    static int Answer(int, IdleTask& task) {
        auto* frame = static_cast<Control*>(WinFindByName(Display(), "ErrCon"));
        if (frame == nullptr || !frame->Shown())
            return 0;
        auto* menu = static_cast<QuickMenu*>(WinFindByClass(frame, "QuickMenu"));
        char row[57] = {};
        CellRead(*menu->buffer, 0, 1, row, 56);
        shown_row = row;
        KeyPushBack(13);
        task.run = 0;
        return 0;
    }
    static std::string Trim(const std::string& s) {
        const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
        return a == std::string::npos ? "" : s.substr(a, b - a + 1);
    }
    int Beeps() {
        int n = 0;
        for (const auto& t : display.tones())
            n += t.frequency_hz == 330;
        return n;
    }
};

TEST_F(MessagesTest, ErrorBoxShowsTheFormattedTextBeepsAndWaits) {
    IdleTask answer("Answer", Answer, 1);
    EXPECT_EQ(ErrorBox(nullptr, "NoFile", "a.mzl"), 0); // the OK item
    EXPECT_EQ(Trim(shown_row), "No file a.mzl");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr); // destroyed afterwards
    // A name without a format is the format itself.
    answer.run = 1;
    ErrorBox(Display(), "Lost %d files", 3);
    EXPECT_EQ(Trim(shown_row), "Lost 3 files");
    // The text stays within its 80-byte buffer and the row.
    answer.run = 1;
    const std::string long_name(300, 'n');
    ErrorPrintf("%s", long_name.c_str());
    EXPECT_EQ(shown_row, std::string(56, 'n'));
}

// Where a title's text lands by its "Where" (the bar 20 cells wide), what
// Esc answers an error, and what the wait window does when it is not shown,
// shown by someone else's busy mouse or shown again.
TEST_F(MessagesTest, TitlesErrorsAndTheWaitWindowCaseByCase) {
    const struct Row {
        const char* what;
        const char* window;             // its resources give the bar's "Where"
        std::vector<std::string> texts; // shown one after the other
        std::string row;                // the bar after the last
    } rows[] = {
        {"centred", "Bar", {"a.mzl"}, std::string(7, ' ') + "a.mzl" + std::string(8, ' ')},
        {"from column 3", "W3", {"abc"}, "   abc" + std::string(14, ' ')},
        {"ending one before the right edge", "Wm1", {"abcde"}, std::string(14, ' ') + "abcde "},
        {"never before column 0", "Wm5", {std::string(18, 'x')}, std::string(18, 'x') + "  "},
        {"cut at the bar's edge", "Bar", {std::string(30, 'y')}, std::string(20, 'y')},
        {"from a column near the edge, cut there", "W18", {"HELLO"}, std::string(18, ' ') + "HE"},
        {"nothing left of a longer text before",
         "Bar",
         {"a-very-long-picture-name.mzl", "b.mzl"},
         std::string(7, ' ') + "b.mzl" + std::string(8, ' ')},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Control* frame = WinCreateFramed(r.window, 0, 0, kFrameTitle);
        WinOpen(frame, Display());
        auto* title = static_cast<Title*>(WinFindByClass(frame, "Title"));
        ASSERT_TRUE(title && title->buffer && title->buffer->width() == 20);
        for (const std::string& t : r.texts)
            EXPECT_EQ(MessageBox(frame, t.c_str()), 1);
        char row[21] = {};
        CellRead(*title->buffer, 0, 0, row, 20);
        EXPECT_EQ(std::string(row, 20), r.row);
        frame->Destroy(3);
    }
    // A title without a pattern keeps its text.
    Control* kept = WinCreateFramed("Kept", 0, 0, kFrameTitle);
    WinOpen(kept, Display());
    auto* title = static_cast<Title*>(WinFindByClass(kept, "Title"));
    ASSERT_TRUE(title && title->buffer);
    EXPECT_EQ(MessageBox(kept, "x"), 0);
    char row[21] = {};
    CellRead(*title->buffer, 0, 0, row, 20);
    EXPECT_EQ(Trim(row), "kept");

    // Esc closes an error with -1.
    IdleTask escape(
        "Escape",
        [](int, IdleTask& task) {
            auto* frame = static_cast<Control*>(WinFindByName(Display(), "ErrCon"));
            if (frame == nullptr || !frame->Shown())
                return 0;
            KeyPushBack(27);
            task.run = 0;
            return 0;
        },
        1);
    EXPECT_EQ(ErrorBox(nullptr, "NoFile", "b.mzl"), -1);
    EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);

    // The wait window: hiding it when it is not shown leaves a busy mouse
    // someone else set; a text without a "Mess" is shown as it is, not
    // formatted; the window is the focus while it shows, and the same one
    // each time.
    WaitInit();
    Control* waiter = WaitWindow();
    ASSERT_NE(waiter, nullptr);
    MouseBusy(0, 1);
    WaitHide();
    EXPECT_TRUE(CursorCurrent().flags & kCursorShapeFixed);
    MouseBusy(0, 0);
    auto* text = static_cast<Text*>(WinFindByClass(waiter, "Text"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WaitShow("Busy %d"), 1);
        EXPECT_EQ(WaitWindow(), waiter);
        EXPECT_EQ(Display()->focus, waiter);
        char shown[39] = {};
        CellRead(*text->buffer, 0, 0, shown, 38);
        EXPECT_EQ(Trim(shown), "Busy %d");
        WaitHide();
    }
}

TEST_F(MessagesTest, AnErrorWhileRepaintingIsHeldIsStillPainted) {
    IdleTask answer("Answer", Answer, 1);
    RepaintHold() = 1;
    ErrorWindow("Held");
    EXPECT_EQ(RepaintHold(), 1);
    RepaintHold() = 0;
    EXPECT_EQ(Trim(shown_row), "Held");
    // The message row's red background is on the screen.
    EXPECT_EQ(Screen().driver->DrvGetPixel(320, 140), 4);
}

TEST_F(MessagesTest, AnErrorWindowDestroyedInItsOwnLoopIsNotDestroyedAgain) {
    IdleTask destroy(
        "Destroy",
        [](int, IdleTask& task) {
            if (WinFindByName(Display(), "ErrCon") == nullptr)
                return 0;
            Event command;
            command.type = kEvCommand;
            command.code = kCmdDestroy;
            EventPut(command);
            task.run = 0;
            return 1;
        },
        1);
    EXPECT_EQ(ErrorWindow("Gone"), -1);
    EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);
}

TEST_F(MessagesTest, WaitWindowShowsOnceAndHidesOnce) {
    EXPECT_EQ(WaitShow("Saving"), 0); // not created yet
    WaitInit();
    ASSERT_NE(WaitWindow(), nullptr);
    EXPECT_FALSE(WaitWindow()->Shown());
    EXPECT_EQ(WaitShow("Saving"), 1);
    EXPECT_TRUE(WaitWindow()->Shown());
    EXPECT_TRUE(CursorCurrent().flags & kCursorShapeFixed);
    auto* text = static_cast<Text*>(WinFindByClass(WaitWindow(), "Text"));
    char row[39] = {};
    CellRead(*text->buffer, 0, 0, row, 38);
    EXPECT_EQ(Trim(row), "Saving the picture");
    EXPECT_EQ(WaitShow("Other"), 0); // already shown: nothing changes
    CellRead(*text->buffer, 0, 0, row, 38);
    EXPECT_EQ(Trim(row), "Saving the picture");
    WaitHide();
    EXPECT_FALSE(WaitWindow()->Shown());
    EXPECT_FALSE(CursorCurrent().flags & kCursorShapeFixed);
    WaitHide(); // nothing to hide
    EXPECT_EQ(WaitShow("Plain words"), 1);
    CellRead(*text->buffer, 0, 0, row, 38);
    EXPECT_EQ(Trim(row), "Plain words");
    // The display going first takes the window with it.
    DisplayClose(1);
    EXPECT_EQ(WaitWindow(), nullptr);
    WaitHide();
}

TEST_F(MessagesTest, MessageBoxFormatsIntoTheTitleBar) {
    Control* pic = WinCreateFramed("Pic", 0, 0, kFrameTitle);
    WinOpen(pic, Display());
    auto* title = static_cast<Title*>(WinFindByClass(pic, "Title"));
    ASSERT_NE(title->buffer, nullptr);
    EXPECT_EQ(MessageBox(pic, 2, "a.mzl"), 1);
    char row[31] = {};
    CellRead(*title->buffer, 0, 0, row, 30);
    EXPECT_EQ(std::string(row), " Picture 2: a.mzl" + std::string(13, ' '));
    EXPECT_EQ(title->buffer->cells()[1], 0x70);
    // Active, the bar keeps its highlight.
    Display()->FocusChild(pic);
    MessageBox(pic, 3, "b.mzl");
    EXPECT_EQ(title->buffer->cells()[1], 0x1F);
    // A long argument is cut to the buffer and the bar.
    const std::string long_name(500, 'x');
    MessageBox(pic, 4, long_name.c_str());
    CellRead(*title->buffer, 0, 0, row, 30);
    EXPECT_EQ(std::string(row), " Picture 4: " + std::string(18, 'x'));
    // No title, or a title without a pattern: nothing.
    Control* bare = WinCreateFramed("Bare", 0, 0, kFrameBorder);
    WinOpen(bare, Display());
    EXPECT_EQ(MessageBox(bare, 1, "x"), 0);
    Control* plain = WinCreateFramed("Plain", 0, 0, kFrameTitle);
    WinOpen(plain, Display());
    EXPECT_EQ(MessageBox(plain, 1, "x"), 0);
}

} // namespace
} // namespace mostrel

#include <fstream>
#include <sstream>

#include "mostrel/prompt.h"

namespace mostrel {
namespace {

// The toolkit's own windows from the program's resource source.
TEST_F(MessagesTest, TheProgramsOwnResources) {
    DisplayClose(1);
    PcBind(nullptr);
    machine.reset();
    std::ifstream in(MOSTREL_RSRC_SOURCE);
    std::stringstream source;
    source << in.rdbuf();
    StartMachine(source.str());
    CondSet(CondFind("VGA"));
    ASSERT_EQ(DisplayInit(), 1);
    EventsInit(1, 1);
    PromptInit();
    ASSERT_NE(PromptLine()->buffer, nullptr);
    EXPECT_EQ(PromptLine()->buffer->width(), 80);
    PromptShow(kPromptError, "x");
    EXPECT_EQ(PromptLine()->buffer->cells()[1], 0x4F);
    IdleTask answer("Answer", Answer, 1);
    EXPECT_EQ(ErrorBox(nullptr, "Data", "a.mzl"), 0);
    EXPECT_EQ(Trim(shown_row), "\x94\xA0\xA9\xAB \xAF\xAE\xA2\xE0\xA5\xA6\xA4\xF1\xAD: a.mzl");
    WaitInit();
    EXPECT_EQ(WaitShow("Wait"), 1);
    auto* text = static_cast<Text*>(WinFindByClass(WaitWindow(), "Text"));
    char row[39] = {};
    CellRead(*text->buffer, 0, 0, row, 38);
    EXPECT_EQ(Trim(row), "\x8F\xAE\xA4\xAE\xA6\xA4\xA8\xE2\xA5...");
}

} // namespace
} // namespace mostrel

#include "mostrel/sound.h"

namespace mostrel {
namespace {

// The speaker at each sound level.
TEST_F(MessagesTest, SoundsByLevel) {
    EXPECT_EQ(SoundLevel(), 2) << "all sounds at the start";
    const struct {
        void (*level)();
        void (*sound)();
        std::vector<unsigned> tones;
    } cases[] = {
        {SoundAll, ErrorBeep, {330}},
        {SoundBeeps, ErrorBeep, {330}},
        {SoundOff, ErrorBeep, {}},
        {SoundAll, SuccessJingle, {100, 200, 300, 400, 500, 600, 700, 800, 900}},
        {SoundBeeps, SuccessJingle, {}},
        {SoundOff, SuccessJingle, {}},
        {SoundAll, FailureJingle, {800, 700, 600, 500, 400, 300, 200, 100}},
        {SoundBeeps, FailureJingle, {330}},
        {SoundOff, FailureJingle, {}},
        // The level is the beeps' and jingles' business; a tone asked for
        // directly always sounds, and frequency 0 is silence.
        {SoundAll, [] { Tone(440); }, {440}},
        {SoundOff, [] { Tone(440); }, {440}},
        {SoundAll, [] { Tone(0); }, {}},
    };
    for (const auto& c : cases) {
        const std::size_t before = display.tones().size();
        c.level();
        c.sound();
        std::vector<unsigned> heard;
        for (std::size_t i = before; i < display.tones().size(); ++i) {
            heard.push_back(display.tones()[i].frequency_hz);
            EXPECT_EQ(display.tones()[i].duration_ms, 50u);
        }
        EXPECT_EQ(heard, c.tones);
    }
    SoundAll();
}

TEST_F(MessagesTest, ErrorPrintfFormatsItsLiteral) {
    IdleTask answer("Answer", Answer, 1);
    ErrorPrintf("x=%d", 5);
    EXPECT_EQ(Trim(shown_row), "x=5");
    EXPECT_EQ(Beeps(), 1);
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// What the error window held while it waited for its answer.
struct SeenBox {
    bool shown = false;
    bool focused = false;
    std::uint16_t control_flags = 0;
    std::vector<std::string> children; // class names, first to last
    std::string menu_name = "?";
    std::vector<std::string> rows; // every row of the menu's cells
};
SeenBox seen;
std::vector<int> answer_keys; // pushed one by one while the box waits

int LookAndAnswer(int, IdleTask& task) {
    auto* frame = static_cast<Control*>(WinFindByName(Display(), "ErrCon"));
    if (frame == nullptr || !frame->Shown())
        return 0;
    if (seen.rows.empty()) {
        seen.shown = true;
        seen.focused = Display()->focus == frame;
        seen.control_flags = frame->control_flags & std::uint16_t(~(kCtlModal | kCtlLoaded));
        for (Window* w = frame->first; w; w = w->next)
            seen.children.push_back(w->context.class_name);
        auto* menu = static_cast<QuickMenu*>(WinFindByClass(frame, "QuickMenu"));
        seen.menu_name = menu->context.instance_name;
        for (int r = 0; r < menu->buffer->height(); ++r) {
            std::string row(std::size_t(menu->buffer->width()), ' ');
            CellRead(*menu->buffer, 0, r, row.data(), menu->buffer->width());
            seen.rows.push_back(row);
        }
    }
    if (answer_keys.empty()) {
        KeyPushBack(13);
    } else {
        KeyPushBack(answer_keys.front());
        answer_keys.erase(answer_keys.begin());
    }
    task.run = answer_keys.empty() ? 0 : 1;
    return 0;
}

std::string Centred(const std::string& text, int width) {
    const int column = (width - int(text.size())) / 2;
    return std::string(std::size_t(column), ' ') + text +
           std::string(std::size_t(width - column) - text.size(), ' ');
}

// Every error box's message row, as each way of raising an error leaves it:
// row 1 cleared and the text centred on the menu's 56 cells, the rows of
// the "Contain" resource around it kept, the answer the box gives.
TEST_F(MessagesTest, ErrorMessageRowByCall) {
    const std::string long_first(50, 'f');
    const struct Row {
        const char* what;
        int (*raise)();
        std::string row1;
        int result;
    } rows[] = {
        {"a name without a format is formatted with its arguments",
         [] { return ErrorBox(nullptr, "Save of %s failed (%d%%)", "A.MZL", 5); },
         Centred("Save of A.MZL failed (5%)", 56), 0},
        {"a long text first", [] { return ErrorPrintf("%s", std::string(50, 'f').c_str()); },
         Centred(long_first, 56), 0},
        {"a literal format is not looked up, nothing left of the text before",
         [] { return ErrorPrintf("NoFile"); }, Centred("NoFile", 56), 0},
        {"the text is not a format", [] { return ErrorWindow("100% done"); },
         Centred("100% done", 56), 0},
        {"brackets in the text are no choices", [] { return ErrorWindow("Press <Y> or <N>"); },
         Centred("Press <Y> or <N>", 56), 0},
        {"without a window, the display's context", [] { return ErrorBox(nullptr, "Only"); },
         Centred("Found under the display", 56), 0},
    };
    IdleTask answer("Answer", LookAndAnswer, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        seen = SeenBox{};
        answer.run = 1;
        EXPECT_EQ(r.raise(), r.result);
        ASSERT_EQ(seen.rows.size(), 4u);
        EXPECT_EQ(seen.rows[0], std::string(56, ' '));
        EXPECT_EQ(seen.rows[1], r.row1);
        EXPECT_EQ(seen.rows[3], Centred("  OK  ", 56).substr(0, 56)) << "the choice row is kept";
        EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);
    }
}

// The error window itself: a hidden framed window that neither moves nor
// resizes, shown and focused by its modal run, with a border, a title and a
// menu with an empty name; the focus goes back where it was afterwards, and
// with the sound off it still shows and waits.
TEST_F(MessagesTest, ErrorWindowFrameFocusAndSound) {
    Control* pic = WinCreateFramed("Pic", 0, 0, kFrameTitle);
    WinOpen(pic, Display());
    Display()->FocusChild(pic);
    ASSERT_EQ(Display()->focus, pic);
    IdleTask answer("Answer", LookAndAnswer, 1);
    seen = SeenBox{};
    SoundOff();
    EXPECT_EQ(ErrorWindow("Quiet"), 0);
    SoundAll();
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.focused);
    EXPECT_EQ(seen.control_flags, 12);
    EXPECT_EQ(seen.children, (std::vector<std::string>{"Border", "Title", "QuickMenu"}));
    EXPECT_EQ(seen.menu_name, "");
    EXPECT_EQ(Display()->focus, pic);
    EXPECT_TRUE(pic->Is(kWinActive));
}

// The wait window: made once in the display, hidden, with a border and no
// title, its text filling the frame; the text centred on row 0 and cut at
// its edge; a second WaitInit makes no second window; WaitDone while it
// shows lets the mouse go, and afterwards nothing shows.
TEST_F(MessagesTest, WaitWindowFrameTextAndEnd) {
    WaitInit();
    WaitInit();
    int waiters = 0;
    for (Window* w = Display()->first; w; w = w->next)
        waiters += std::string(w->context.instance_name) == "Waiter";
    EXPECT_EQ(waiters, 1);
    Control* waiter = WaitWindow();
    ASSERT_NE(waiter, nullptr);
    EXPECT_TRUE(waiter->Is(kWinHidden));
    EXPECT_EQ(waiter->control_flags & 0xFF, 12);
    std::vector<std::string> children;
    for (Window* w = waiter->first; w; w = w->next)
        children.push_back(w->context.class_name);
    EXPECT_EQ(children, (std::vector<std::string>{"Border", "Text"}));
    auto* text = static_cast<Text*>(WinFindByClass(waiter, "Text"));
    EXPECT_STREQ(text->context.instance_name, "");
    EXPECT_EQ(text->placement, kDockAll);

    const struct Row {
        const char* what;
        std::string name;
        std::string row0; // the text window's 38 cells
    } rows[] = {
        {"centred", "Plain words", Centred("Plain words", 38)},
        {"cut at the window's edge", std::string(50, 'w'), std::string(38, 'w')},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(WaitShow(r.name.c_str()), 1);
        std::string row(38, ' ');
        CellRead(*text->buffer, 0, 0, row.data(), 38);
        EXPECT_EQ(row, r.row0);
        WaitHide();
    }

    EXPECT_EQ(WaitShow("Saving"), 1);
    ASSERT_TRUE(CursorCurrent().flags & kCursorShapeFixed);
    WaitDone();
    EXPECT_FALSE(CursorCurrent().flags & kCursorShapeFixed)
        << "the busy mouse goes with the window";
    EXPECT_EQ(WinFindByName(Display(), "Waiter"), nullptr);
    EXPECT_EQ(WaitShow("Saving"), 0);
    EXPECT_FALSE(CursorCurrent().flags & kCursorShapeFixed);
}

// Which "Pattern" a title takes: its explicit context's first, and never one
// given only to the frame; an active title re-reads its colours and keeps
// its highlight; a title message is cut to its 180-byte buffer.
TEST_F(MessagesTest, TitlePatternsColoursAndLength) {
    Control* fix = WinCreateFramed("Fix", 0, 0, kFrameTitle);
    WinOpen(fix, Display());
    auto* title = static_cast<Title*>(WinFindByClass(fix, "Title"));
    char row[21] = {};
    EXPECT_EQ(MessageBox(fix, "A"), 1);
    CellRead(*title->buffer, 0, 0, row, 20);
    EXPECT_EQ(Trim(row), "A");
    WinGiveContext(fix, "FIX");
    EXPECT_EQ(MessageBox(fix, "A"), 1);
    CellRead(*title->buffer, 0, 0, row, 20);
    EXPECT_EQ(Trim(row), "*A*");
    Control* lvl = WinCreateFramed("Lvl", 0, 0, kFrameTitle);
    WinOpen(lvl, Display());
    EXPECT_EQ(MessageBox(lvl, "A"), 0);

    Control* pic = WinCreateFramed("Pic", 0, 0, kFrameTitle);
    WinOpen(pic, Display());
    Display()->FocusChild(pic);
    auto* pic_title = static_cast<Title*>(WinFindByClass(pic, "Title"));
    WinGiveContext(pic, "ALT");
    const std::int16_t hold = RepaintHold();
    MessageBox(pic, 5, "c.mzl");
    EXPECT_EQ(RepaintHold(), hold);
    EXPECT_EQ(pic_title->current, 0x2E);
    EXPECT_EQ(pic_title->buffer->cells()[1], 0x2E);
    EXPECT_EQ(pic_title->buffer->cells()[59], 0x2E) << "the blanks too";
    Display()->UnfocusChild(pic);
    ASSERT_FALSE(pic->Is(kWinActive));
    EXPECT_EQ(pic_title->buffer->cells()[1], 0x30) << "the new normal colour comes back";

    Control* wide = WinCreateFramed("Wide", 0, 0, kFrameTitle);
    WinOpen(wide, Display());
    auto* wide_title = static_cast<Title*>(WinFindByClass(wide, "Title"));
    ASSERT_EQ(wide_title->buffer->width(), 200);
    for (const auto& [given, shown] : {std::pair{179, 179}, std::pair{300, 179}}) {
        const std::string text(std::size_t(given), 't');
        EXPECT_EQ(MessageBox(wide, text.c_str()), 1);
        std::string cells(200, ' ');
        CellRead(*wide_title->buffer, 0, 0, cells.data(), 200);
        EXPECT_EQ(cells, Centred(std::string(std::size_t(shown), 't'), 200)) << given;
    }
}

// An error window of the full 80 columns: the text centred on them, a text
// longer than the 80-byte buffer cut to 79 characters, the last answer
// remembered for the next box; with no choices the box ends at once.
TEST_F(MessagesTest, FullWidthErrorWindow) {
    const auto restart = [&](const char* source) {
        DisplayClose(1);
        PcBind(nullptr);
        machine.reset();
        StartMachine(source);
        ASSERT_EQ(DisplayInit(), 1);
        EventsInit(1, 1);
    };
    restart(R"(
flag VGA 1
*.ErrCon             Region   r   0 100 639 200
*.ErrCon.QuickMenu   DX       i   80
*.ErrCon.QuickMenu   DY       i   3
*.ErrCon.QuickMenu   Anorm    c   0x1F
*.ErrCon.QuickMenu   Acur     c   0x70
*.ErrCon.QuickMenu   Cur      mi  0
*.ErrCon.QuickMenu   Contain  ms  "" "" "<OK>  <Cancel>"
)");
    const std::string c79(79, 'c');
    const struct Row {
        const char* what;
        std::string text;
        std::vector<int> keys;
        std::string row1;
        int result;
    } rows[] = {
        {"centred on 80 columns", "Cannot write A.MZL", {}, Centred("Cannot write A.MZL", 80), 0},
        {"79 characters whole", c79, {}, c79 + " ", 0},
        {"cut to the buffer", std::string(200, 'c'), {0x14D, 13}, c79 + " ", 1},
        {"the last answer is current", "Again", {}, Centred("Again", 80), 1},
    };
    {
        IdleTask answer("Answer", LookAndAnswer, 0);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            seen = SeenBox{};
            answer_keys = r.keys;
            answer.run = 1;
            EXPECT_EQ(ErrorPrintf("%s", r.text.c_str()), r.result);
            ASSERT_EQ(seen.rows.size(), 3u);
            EXPECT_EQ(seen.rows[1], r.row1);
        }
    }

    restart(R"(
flag VGA 1
*.ErrCon.QuickMenu   DX       i   40
*.ErrCon.QuickMenu   Contain  ms  "" "" "no choice here"
)");
    const int beeps = Beeps();
    EXPECT_EQ(ErrorWindow("x"), -1);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(WinFindByName(Display(), "ErrCon"), nullptr);
}

} // namespace
} // namespace mostrel
