/*
 * Drives the help viewer end to end. A help file built by HelpFileBytes is written to a scratch
 * folder, opened with HelpOpen and shown with HelpShow. Key and mouse events queued beforehand are
 * consumed inside HelpShow's loop, or handed to the display by Run. The resources appended by
 * HelpTest::Open give the help window its region, its back and home keys, its title pattern and
 * status size, and give windows named Editor their topic; each test's own lines come first and
 * take precedence. Results are read back through HelpCurrentTopic, HelpLastError, the beep count
 * and the title and status rows. HelpCases runs a table of cases, each one opening help, running,
 * closing and tearing down.
 */
#include "mostrel/help.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "mostrel/container.h"
#include "mostrel/help_file.h"
#include "mostrel/prompt.h"
#include "mostrel/scroll.h"
#include "mostrel/text_info.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

// Shared resources: the help window and its layout, the back button, the keys 0x13C and 0x13D
// bound to _GoBack and _GoHead, and topic 3 for Editor windows.
constexpr const char* kHelpResources = R"(
*.HelpWin  Region   r   0 0 319 199
*.HelpWin  _GoBack  i   0x13C
*.HelpWin  _GoHead  i   0x13D
*.Title    String   s   "Help"
*.Title    Pattern  s   "%s"
*.Help     DX       i   60
*.Status   DX       i   40
*.Status   DY       i   1
*.BtnBack  Region   r   0 180 63 195
*.BtnBack  String   s   "Back"
*.Editor   Help     i   3
)";

// Topic k links to topic k + 1 on its first line.
std::vector<HelpTopicData> Chain(int n) {
    // The modulo makes the last topic link back to topic 0, so every link stays in range.
    std::vector<HelpTopicData> topics;
    for (int k = 0; k < n; ++k)
        topics.push_back(
            {"Topic " + std::to_string(k), "Go <on>\nor stay.\n", {std::uint16_t((k + 1) % n)}});
    return topics;
}

class HelpTest : public testing::WidgetTest {
public:
    // A failing ASSERT returns from this helper only, so the caller then fails at HelpOpen.
    void Open(const std::string& resources, const std::vector<std::uint8_t>& file) {
        Start(resources + kHelpResources); // the test's own lines answer first
        MakeFolder({});
        path = folder + "/HELP.HLP";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    // Help is closed before the widget teardown, so its window is gone before the display is.
    void TearDown() override {
        HelpClose();
        WidgetTest::TearDown();
    }
    // Runs an event loop over the display until the queue holds nothing more.
    void Run() {
        // Idle polls are counted over the whole loop, not in a row, so it stops after 50 empty
        // polls in total.
        for (int idle = 0; idle < 50;) {
            Event e;
            if (EventGet(e) == kEvNone)
                ++idle;
            else
                Display()->HandleEvent(e);
        }
    }
    std::string path;
};

TEST_F(HelpTest, HistoryKeepsStackEntriesAndBackBeepsAtItsEnd) {
    // Traced: five links from 0 give the history 0..5, six entries. Stack 4 keeps 2..5, so three
    // backs reach 2 and the fourth beeps.
    Open("Help Stack i 4\nHelp HoldStack c 1\n", HelpFileBytes(Chain(8), 7));
    ASSERT_EQ(HelpOpen(path.c_str()), 0);
    for (int i = 0; i < 5; ++i)
        Key(13);
    for (int i = 0; i < 4; ++i)
        Key(0x13C);
    Key(27);
    EXPECT_EQ(HelpShow(0), 0);
    EXPECT_EQ(HelpCurrentTopic(), 2) << "the third topic shown";
    EXPECT_EQ(Beeps(), 1) << "the two oldest entries were dropped";
    EXPECT_EQ(HelpLastError(), nullptr);
    EXPECT_FALSE(HelpWindow()->Shown());
}

TEST_F(HelpTest, TheTopicOnTopIsNotPushedAgainAndHoldStackKeepsTheHistory) {
    // Each round opens help afresh and tears down at its end.
    for (int hold : {0, 1}) {
        SCOPED_TRACE(hold);
        Open("Help HoldStack c " + std::to_string(hold) + "\n", HelpFileBytes(Chain(4), 0));
        ASSERT_EQ(HelpOpen(path.c_str()), 0);
        const int beeps = Beeps();
        Key(13);
        Key(27);
        // Showing 0 and following the link leaves the history 0, 1.
        HelpShow(0);
        HelpTopic(1); // already on top: nothing
        Key(0x13C);
        Key(27);
        // Without HoldStack the history starts again at 1, so back beeps and 1 stays. With
        // HoldStack, 1 is already on top and not pushed, so back returns to 0.
        HelpShow(1);
        EXPECT_EQ(HelpCurrentTopic(), hold ? 0 : 1);
        EXPECT_EQ(Beeps() - beeps, hold ? 0 : 1);
        HelpClose();
        TearDown();
    }
}

TEST_F(HelpTest, F1OpensTheActiveWindowsTopicOnlyOnce) {
    Open("", HelpFileBytes(Chain(5), 0));
    // The two F1 keys (315) and the two Escs are queued first, and Run hands them to the display.
    // The first F1 opens help on the Editor's topic 3, and the second arrives while help runs.
    PromptInit(); // it knows the active window
    ASSERT_EQ(HelpOpen(path.c_str()), 0);
    auto* editor = new testing::Holder({0, 0, 99, 99}, "Editor");
    WinOpen(editor, Display());
    Display()->FocusChild(editor);
    Key(315);
    Key(315); // while help runs: no second help
    Key(27);
    Key(27);
    Run();
    EXPECT_EQ(HelpCurrentTopic(), 3);
    EXPECT_FALSE(HelpWindow()->Shown());
}

TEST_F(HelpTest, AWindowTooSmallForItsTextSaysSo) {
    // The window is too small for the text, so HelpShow returns -1, names HelpWin as the error and
    // leaves the window hidden.
    Open("*.HelpWin Region r 0 0 30 12\n*.HelpWin Error s \"no room\"\n",
         HelpFileBytes(Chain(2), 0));
    ASSERT_EQ(HelpOpen(path.c_str()), 0);
    Key(27); // the error box
    EXPECT_EQ(HelpShow(0), -1);
    EXPECT_STREQ(HelpLastError(), "HelpWin");
    EXPECT_FALSE(HelpWindow()->Shown());
}

TEST_F(HelpTest, LinkStatusShowsTheTargetsTitle) {
    std::vector<HelpTopicData> topics = {
        {"Home", "<first> and <second>\n", {1, 2}}, {"One", "x\n", {}}, {"Two", "y\n", {}}};
    Open("", HelpFileBytes(topics, 0));
    ASSERT_EQ(HelpOpen(path.c_str()), 0);
    // 0x14D moves the chosen item from 0 to 1, as TextInfoCurrent shows, so the status names the
    // second link's target.
    Key(0x14D);
    Key(27);
    HelpShow(0);
    TextInfo* viewer = HelpViewer();
    EXPECT_EQ(TextInfoCurrent(*viewer), 1);
    auto* status = static_cast<Text*>(WinFindByName(HelpWindow(), "Status"));
    ASSERT_NE(status, nullptr);
    // Only the first ten columns are compared: three spaces, the arrow and the title.
    EXPECT_EQ(Row(*status->buffer, 0, 0, 10), "   -> Two ");
    auto* title = static_cast<Text*>(WinFindByClass(HelpWindow(), "Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(Row(*title->buffer, 0).find("Home"), std::string::npos);
}

TEST_F(HelpTest, HelpAsWritten) {
    std::string far_away;
    for (int i = 0; i < 30; ++i)
        far_away += "No link here.\n";
    // Home's only link comes after 30 plain lines, so it is out of view when the topic opens.
    std::vector<HelpTopicData> topics = {
        {"Home", far_away + "<far>\n", {1}},
        {"One", "<ok> <stray>\n", {0}}, // two links in the text, one in its table
    };
    Open("Help Stack i 2\n", HelpFileBytes(topics, 0));
    ASSERT_EQ(HelpOpen(path.c_str()), 0);
    // Enter where no link shows does nothing; the link scrolled into view is
    // followed.
    Key(13);
    Key(0x175); // Ctrl+End: the link comes into view and is chosen
    Key(13);
    Key(27);
    EXPECT_EQ(HelpShow(0), 0);
    EXPECT_EQ(HelpCurrentTopic(), 1);
    EXPECT_EQ(HelpLastError(), nullptr);
    // A link the topic's table does not have is an error, and help goes on.
    Key(0x14D);
    Key(13);    // the error box has no choices here and ends at once
    Key(0x13D); // _GoHead
    Key(27);
    EXPECT_EQ(HelpShow(1), 0);
    // The bad link is recorded as an error, but help goes on to the home key and returns 0.
    EXPECT_STREQ(HelpLastError(), "Help");
    EXPECT_EQ(HelpCurrentTopic(), 0);
    // A topic out of range is the first one.
    HelpTopic(1);
    // 1 is followed by 99, which is out of range and falls back to the first topic.
    HelpTopic(99);
    EXPECT_EQ(HelpCurrentTopic(), 0);
    // The file gone: help says so.
    std::remove(path.c_str());
    EXPECT_EQ(HelpShow(0), -1);
    EXPECT_STREQ(HelpLastError(), "Help");
}

TEST_F(HelpTest, AStampOfAnotherResourceFileOrABrokenFileIsRefused) {
    // The file holds stamp 5 while the resource asks for 99. HelpOpen refuses with TimeHelp, beeps
    // once for the error box and leaves no window, and HelpShow then fails too.
    Open("Help TimeComp l 99\n", HelpFileBytes(Chain(2), 5));
    const int beeps = Beeps();
    EXPECT_EQ(HelpOpen(path.c_str()), -1);
    EXPECT_STREQ(HelpLastError(), "TimeHelp");
    EXPECT_EQ(Beeps() - beeps, 1) << "the error box";
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(HelpShow(0), -1);
    std::vector<std::uint8_t> bytes = HelpFileBytes(Chain(2), 5);
    // Cut to the signature plus six bytes, the header cannot be read, which gives Help as the
    // error.
    bytes.resize(sizeof kHelpSignature + 6);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(HelpOpen(path.c_str()), -1);
    EXPECT_STREQ(HelpLastError(), "Help");
    EXPECT_EQ(HelpOpen((folder + "/MISSING.HLP").c_str()), -1);
}

// The record lengths of a hostile file never reach past the areas.
TEST_F(HelpTest, DamagedRecordLengthsAreRefused) {
    // Reads the file directly through ContainerInStream and the help_file calls, with no help
    // window.
    Start("");
    MakeFolder({});
    const std::vector<std::uint8_t> good = HelpFileBytes(Chain(3), 0);
    // Points into the record after the first one. Topic 0 still loads and topic 1 is refused, so
    // each damage entry changes one byte of topic 1's record.
    const std::size_t record = sizeof kHelpSignature + kHelpHeaderSize + kHelpRecordSize;
    const struct {
        std::size_t at;
        std::uint8_t value;
        const char* what;
    } damage[] = {
        {record + 4, 0xFF, "title longer than the title area"},
        {record + 6, 0xFF, "text longer than the text area"},
        {record + 8, 0x40, "links past the text area"},
        {record + 0, 0xF0, "data past the end of the file"},
        {record + 6, 0x00, "no text at all"},
    };
    for (const auto& d : damage) {
        std::vector<std::uint8_t> bytes = good;
        bytes[d.at] = d.value;
        const std::string file = folder + "/BAD.HLP";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ContainerInStream in(file.c_str(), 256, kHelpSignature);
        HelpHeader header;
        ASSERT_TRUE(HelpReadHeader(in, header));
        // Buffers are sized from the header: the title area and HelpTextRoom.
        std::vector<char> title(header.title_area), text(HelpTextRoom(header));
        HelpRecord r;
        EXPECT_TRUE(HelpLoadTopic(in, header, 0, true, title.data(), text.data(), r)) << d.what;
        // A refused load leaves the placeholder title ?!? and no links.
        EXPECT_FALSE(HelpLoadTopic(in, header, 1, true, title.data(), text.data(), r)) << d.what;
        EXPECT_STREQ(title.data(), "?!?") << d.what;
        EXPECT_EQ(r.links, 0) << d.what;
        // Chain(3) has topics 0..2, so 3 is out of range.
        EXPECT_FALSE(HelpLoadTopic(in, header, 3, true, title.data(), text.data(), r));
    }
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The help file compiled at build time travels in this program's container.
TEST_F(HelpTest, TheContainersHelpFileOpensOnTheActiveWindowsTopic) {
    // The help file comes from the program's own container, opened by ContainerInit on the
    // program's path. Lister windows get topic 2.
    Start(std::string(kHelpResources) + "Help TimeComp l 20261212\n*.Lister Help i 2\n");
    ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
    PromptInit();
    ASSERT_EQ(HelpOpen("HELPTEST.HLP"), 0) << (HelpLastError() ? HelpLastError() : "");
    auto* lister = new testing::Holder({0, 0, 99, 99}, "Lister");
    WinOpen(lister, Display());
    Display()->FocusChild(lister);
    Key(315); // "The line editor"
    Key(13);  // its link to "Lists"
    Key(27);
    Run();
    EXPECT_EQ(HelpCurrentTopic(), 1);
    // Resets the container so later tests do not read from it.
    ContainerReset();
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// Seven topics "Topic k", each with the links <next> (to k + 1, out of range
// for the last), <self> and <bad> (no entry in the link table).
std::vector<HelpTopicData> Seven() {
    // The link table is {k + 1, k}, so <bad>, the third link, has no entry.
    std::vector<HelpTopicData> topics;
    for (int k = 0; k < 7; ++k)
        topics.push_back({"Topic " + std::to_string(k),
                          "Go <next>, <self>, <bad>\n",
                          {std::uint16_t(k + 1), std::uint16_t(k)}});
    return topics;
}

// Stamp written into the Cases file; it is compared only when a TimeComp resource is given.
constexpr std::uint32_t kStamp = 0x12345678;

class HelpCases : public HelpTest {
public:
    using WidgetTest::Beeps;
    // For an all-space string, find_last_not_of gives npos and npos + 1 wraps to 0, so the result
    // is empty.
    static std::string Trim(std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // A window's rect is relative to its parent, and mouse events need screen coordinates.
    static Rect OnScreen(Window* w) {
        Rect r = w->rect;
        WinRectToScreen(w->parent, r);
        return r;
    }
    // Looks the child up by name when one is given, otherwise by class.
    static Text* Child(const char* cls, const char* name) {
        return static_cast<Text*>(name ? WinFindByName(HelpWindow(), name)
                                       : WinFindByClass(HelpWindow(), cls));
    }
    // Strips spaces at both ends. "?" stands for a missing title or one without a buffer.
    static std::string TitleRow() {
        Text* title = Child("Title", nullptr);
        if (title == nullptr || !title->buffer)
            return "?";
        std::string row = Trim(Row(*title->buffer, 0));
        return row.erase(0, row.find_first_not_of(' '));
    }
    // Assumes the Status child exists; it is called only while a help window does.
    static std::string StatusRow() { return Trim(Row(*Child(nullptr, "Status")->buffer, 0)); }
    // What the user sees of help, and what help reported.
    std::string Seen(int = 0) {
        // Title and status appear only while a help window exists, and the error only when one was
        // reported. Beeps count from beeps_before, which the case loop sets just before HelpOpen.
        std::string s = "topic " + std::to_string(HelpCurrentTopic());
        if (HelpWindow())
            s += " title '" + TitleRow() + "' status '" + StatusRow() + "'";
        s += " beeps " + std::to_string(Beeps() - beeps_before);
        if (HelpLastError())
            s += std::string(" error ") + HelpLastError();
        return s;
    }
    int beeps_before = 0;
    // An editor window with topic 3, active.
    static void OpenEditor() {
        // PromptInit lets help find the active window, which then supplies Editor's topic 3.
        PromptInit();
        auto* editor = new testing::Holder({0, 0, 99, 99}, "Editor");
        WinOpen(editor, Display());
        Display()->FocusChild(editor);
    }
    // Linux-only: counts this process's descriptors 0..1023 whose /proc link target contains the
    // path, to tell whether help still holds the file open.
    static int OpenDescriptorsTo(const std::string& file) {
        int n = 0;
        for (int fd = 0; fd < 1024; ++fd) {
            char link[4096];
            const std::string proc = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t len = readlink(proc.c_str(), link, sizeof link - 1);
            if (len > 0 && std::string(link, std::size_t(len)).find(file) != std::string::npos)
                ++n;
        }
        return n;
    }
};

TEST_F(HelpCases, Cases) {
    using Bytes = std::vector<std::uint8_t>;
    const Bytes good = HelpFileBytes(Seven(), kStamp);
    // Offsets written as header + n fall in the header fields after the signature, while header -
    // 1 and header - 2 fall inside the signature.
    const std::size_t header = sizeof kHelpSignature;
    // Returns a copy of the good file with the given bytes written over it, starting at at.
    auto patched = [&](std::size_t at, std::vector<std::uint8_t> with) {
        Bytes b = good;
        std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    const struct Case {
        const char* id;
        std::string resources;
        Bytes file;
        std::function<std::string(HelpCases&)> run; // empty: HelpOpen's result
        std::string expected;
    } cases[] = {
        {"unused header bytes and any stamp without TimeComp", "",
         patched(header + 4, {0xFF, 0xFF, 0xFF, 0xFF}),
         [](HelpCases& t) {
             // After HelpOpen the window exists but is hidden; the case checks that and then shows
             // topic 0.
             const bool hidden = !HelpWindow()->Shown();
             Key(27);
             const int shown = HelpShow(0);
             return std::to_string(shown) + (hidden ? " hidden " : " shown ") + t.Seen(0);
         },
         "0 hidden topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0"},
        {"the signature's zero is compared", "", patched(header - 1, {'X'}), nullptr,
         "-1 topic -1 beeps 1 error Help"},
        {"one character of the signature differs", "", patched(header - 2, {'1'}), nullptr,
         "-1 topic -1 beeps 1 error Help"},
        {"TimeComp equal to the stamp", "Help TimeComp l 305419896\n", good, nullptr,
         "0 topic -1 title 'Topic 0' status '' beeps 0"},
        {"TimeComp compared on all 32 bits", "Help TimeComp l 87672\n", good, nullptr,
         "-1 topic -1 beeps 1 error TimeHelp"},
        {"no topics", "", patched(header + 8, {0, 0}), nullptr, "-1 topic -1 beeps 1 error Help"},
        {"window and status flags", "", good,
         [](HelpCases&) {
             Text* status = Child(nullptr, "Status");
             const Rect s = status->rect, w = HelpWindow()->rect;
             char buf[64];
             // Reads the low byte of the window's and the status's flags, and whether the status's
             // bottom lies on the window's last inner row, counted relative to the window or in
             // its own coordinates.
             std::snprintf(buf, sizeof buf, "%#x %#x %d", HelpWindow()->flags & 0xFF,
                           status->flags & 0xFF, s.y2 == w.y2 - w.y1 - 1 || s.y2 == w.y2);
             return std::string(buf);
         },
         "0x22 0x14 1"},
        {"help file closed between showings", "", good,
         [](HelpCases& t) {
             // Both counts, taken before and after a showing, must be zero: help does not keep the
             // file open between showings.
             int open = t.OpenDescriptorsTo(t.path);
             Key(13);
             Key(27);
             HelpShow(0);
             open += t.OpenDescriptorsTo(t.path);
             return std::to_string(open);
         },
         "0"},
        {"topic bounds", "", good,
         [](HelpCases& t) {
             std::string s;
             // 6 is the last topic. 7 is out of range and shows topic 0, and HelpTopic(-2) then
             // leaves the title at Topic 0.
             for (int topic : {6, 7}) {
                 Key(27);
                 HelpShow(topic);
                 s += t.TitleRow() + ";";
             }
             HelpTopic(-2);
             return s + t.TitleRow();
         },
         "Topic 6;Topic 0;Topic 0"},
        {"Esc leaves, the close button too", "", good,
         [](HelpCases& t) {
             Key(27);
             const int esc = HelpShow(4);
             Control* frame = HelpWindow();
             Window* close = WinFindByName(frame, "ClsButn");
             std::string s = std::to_string(esc) + (frame->Shown() ? " shown" : " hidden");
             // Adds " max" when there is a maximize button and no icon button.
             s += WinFindByName(frame, "MaxButn") && !WinFindByName(frame, "IcnButn") ? " max" : "";
             if (close == nullptr)
                 return s + " no close button";
             const Rect r = OnScreen(close);
             // Two pixels inside the close button's top-left corner, in screen coordinates.
             const Point at{std::int16_t(r.x1 + 2), std::int16_t(r.y1 + 2)};
             Mouse(kEvMouseDown, at);
             Mouse(kEvMouseUp, at);
             Key(27); // should the click not close it
             const int closed = HelpShow(3);
             s += " " + std::to_string(closed) + (frame->Shown() ? " shown " : " hidden ");
             // The click closed it: the Esc is still waiting.
             bool esc_left = false;
             // Drains the queue: finding the Esc still there proves the click, not the Esc, closed
             // help.
             for (int i = 0; i < 20; ++i) {
                 Event e;
                 EventGet(e);
                 esc_left |= e.type == kEvKey && e.key == 27;
             }
             s += esc_left ? "by the click " : "by Esc ";
             return s + t.Seen(0);
         },
         "0 hidden max 0 hidden by the click topic 3 title 'Topic 3' status '   -> Topic 4' beeps "
         "0"},
        {"a percent sign in a title is shown as it is", "",
         HelpFileBytes({{"100% sure", "x\n", {}}}, 0),
         [](HelpCases& t) {
             // The title pattern is "%s", so the percent sign in the title must come out
             // unchanged.
             Key(27);
             HelpShow(0);
             return t.TitleRow();
         },
         "100% sure"},
        {"the bad link", "", good,
         [](HelpCases& t) {
             // Two moves reach <bad>. Enter on it raises the error box, the first Esc closes the
             // box and the second leaves help.
             Key(0x14D);
             Key(0x14D);
             Key(13);
             Key(27); // the error box
             Key(27);
             HelpShow(2);
             return t.Seen(0);
         },
         "topic 2 title 'Topic 2' status '' beeps 1 error Help"},
        {"a link to the topic shown is not pushed", "", good,
         [](HelpCases& t) {
             // From 3, Enter goes to 4. Following 4's self link pushes nothing, so one back
             // returns to 3.
             Key(13);    // 3 -> 4
             Key(0x14D); // self
             Key(13);
             Key(0x13C); // back to 3
             Key(27);
             HelpShow(3);
             return t.Seen(0);
         },
         "topic 3 title 'Topic 3' status '   -> Topic 4' beeps 0"},
        {"the last topic's next link is out of range", "", good,
         [](HelpCases& t) {
             // Topic 6's next link points at 7, which is out of range, so topic 0 is shown.
             Key(13);
             Key(27);
             HelpShow(6);
             return t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0"},
        {"status of a link, of the bad item, of an out-of-range link", "", good,
         [](HelpCases& t) {
             Key(27);
             HelpShow(0);
             // Collects the status for topic 0's first link, for <bad> after two moves, and for
             // topic 6's out-of-range link, which shows the placeholder title.
             std::string s = "'" + StatusRow() + "' ";
             Key(0x14D);
             Key(0x14D);
             Key(27);
             HelpShow(0);
             s += "'" + StatusRow() + "' ";
             Key(27);
             HelpShow(6);
             return s + "'" + StatusRow() + "' " + t.TitleRow();
         },
         "'   -> Topic 1' '' '   -> ?!?' Topic 6"},
        {"Stack below 4 holds 4", "Help Stack i 2\nHelp HoldStack c 1\n", good,
         [](HelpCases& t) {
             // Stack 2 still keeps four entries: of the history 0..5, 2..5 remain, three backs
             // reach 2 and the fourth beeps.
             for (int i = 0; i < 5; ++i)
                 Key(13);
             for (int i = 0; i < 4; ++i)
                 Key(0x13C);
             Key(27);
             HelpShow(0);
             return t.Seen(0);
         },
         "topic 2 title 'Topic 2' status '   -> Topic 3' beeps 1"},
        {"Stack 6", "Help Stack i 6\n", good,
         [](HelpCases& t) {
             // All six entries fit in Stack 6, so five backs return to 0 and the sixth beeps.
             for (int i = 0; i < 5; ++i)
                 Key(13);
             for (int i = 0; i < 6; ++i)
                 Key(0x13C);
             Key(27);
             HelpShow(0);
             return t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 1"},
        {"back with one entry", "", good,
         [](HelpCases& t) {
             // The history holds only topic 5, so back beeps and 5 stays.
             Key(0x13C);
             Key(27);
             HelpShow(5);
             return t.Seen(0);
         },
         "topic 5 title 'Topic 5' status '   -> Topic 6' beeps 1"},
        {"home pushes topic 0, back returns", "", good,
         [](HelpCases& t) {
             // Home pushes 0 above 3. The showing at -1 then has no active window's topic and
             // shows 0, where home finds 0 on top already and back beeps.
             Key(0x13D);
             Key(27);
             HelpShow(3);
             std::string s = t.Seen(0) + "; ";
             Key(0x13D); // 0 on top already
             Key(0x13C);
             Key(27);
             HelpShow(-1);
             return s + t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0; topic 0 title 'Topic 0' status ' "
         "  -> Topic 1' beeps 1"},
        {"home and back keep the history", "Help HoldStack c 1\n", good,
         [](HelpCases& t) {
             // With the history held, home above 3 followed by back returns to 3 without a beep.
             Key(0x13D);
             Key(0x13C);
             Key(27);
             HelpShow(3);
             return t.Seen(0);
         },
         "topic 3 title 'Topic 3' status '   -> Topic 4' beeps 0"},
        {"the back button", "Help HoldStack c 1\n", good,
         [](HelpCases& t) {
             Key(13);
             Key(27);
             HelpShow(1);
             // BtnBack's region comes from the loop's resources. Clicking it goes back from 2 to
             // 1.
             Window* back = WinFindByName(HelpWindow(), "BtnBack");
             const Rect r = OnScreen(back);
             const Point at{std::int16_t(r.x1 + 2), std::int16_t(r.y1 + 2)};
             Mouse(kEvMouseDown, at);
             Mouse(kEvMouseUp, at);
             Key(27);
             HelpShow(2);
             return t.Seen(0);
         },
         "topic 1 title 'Topic 1' status '   -> Topic 2' beeps 0"},
        {"held history: F1's topic goes on top", "Help HoldStack c 1\n", good,
         [](HelpCases& t) {
             Key(13);
             Key(13);
             Key(27);
             HelpShow(0); // 0, 1, 2
             Key(0x13C);
             Key(0x13C);
             Key(0x13C);
             Key(27);
             HelpShow(4); // 0, 1, 2, 4 and back to 0
             std::string s = t.Seen(0) + "; ";
             Key(13);
             Key(27);
             HelpShow(0); // 0, 1
             Key(0x13C);
             Key(27);
             HelpShow(1); // 1 is on top already
             return s + t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0; topic 0 title 'Topic 0' status ' "
         "  -> Topic 1' beeps 0"},
        {"F1 takes the nearest topic outwards, none is the first", "*.Outer Help i 2\n", good,
         [](HelpCases& t) {
             PromptInit();
             auto* outer = new testing::Holder({0, 0, 99, 99}, "Outer");
             auto* inner = new testing::Holder({0, 0, 49, 49}, "Inner");
             WinInsert(outer, inner);
             WinOpen(outer, Display());
             outer->FocusChild(inner);
             Display()->FocusChild(outer);
             // Inner has no topic and Outer has 2 from this case's resources, so F1 takes 2.
             Key(315);
             Key(27);
             t.Run();
             std::string s = std::to_string(HelpCurrentTopic());
             auto* lone = new testing::Holder({0, 0, 99, 99}, "Lone");
             WinOpen(lone, Display());
             Display()->FocusChild(lone);
             Key(13);
             Key(27);
             t.Run();
             Key(315); // history emptied, then topic 0
             Key(27);
             t.Run();
             return s + " " + t.Seen();
         },
         "2 topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0"},
        {"F1 again after Esc; F2 and F1 while painting is held are left alone", "", good,
         [](HelpCases& t) {
             PromptInit();
             auto* editor = new testing::Holder({0, 0, 99, 99}, "Editor");
             WinOpen(editor, Display());
             Display()->FocusChild(editor);
             std::string s;
             // Each press is followed by Esc and Run, then the current topic is noted.
             auto press = [&](std::uint16_t key) {
                 Key(key);
                 Key(27);
                 t.Run();
                 s += std::to_string(HelpCurrentTopic()) + " ";
             };
             // 316 opens no help, and neither does F1 while RepaintHold is raised. Once it is
             // lowered, F1 opens topic 3 twice and focus returns to the editor.
             press(316);
             ++RepaintHold();
             press(315);
             --RepaintHold();
             press(315);
             press(315);
             s += Display()->focus == editor ? "back in the editor " : "focus lost ";
             return s + t.Seen();
         },
         "-1 -1 3 3 back in the editor topic 3 title 'Topic 3' status '   -> Topic 4' beeps 0"},
        {"the help window gone", "", good,
         [](HelpCases& t) {
             PromptInit();
             auto* editor = new testing::Holder({0, 0, 99, 99}, "Editor");
             WinOpen(editor, Display());
             Display()->FocusChild(editor);
             // With the window destroyed, the first F1 reports an error with one beep. The next F1
             // is no longer taken by help, and HelpShow fails with Help as the error.
             WindowDestroy(HelpWindow());
             const int beeps = t.Beeps();
             Key(315);
             Key(27); // the error box
             t.Run();
             std::string s = std::to_string(t.Beeps() - beeps) + " ";
             Key(315); // no longer help's
             t.Run();
             s += std::to_string(HelpShow(0));
             return s + " " + (HelpLastError() ? HelpLastError() : "none");
         },
         "1 -1 Help"},
        {"a title filling its area is cut before its last byte", "",
         [] {
             // A title of 19 letters whose zero, per the case name, is the last byte of its area.
             Bytes b = HelpFileBytes({{std::string(19, 'A'), "x\n", {}}}, 0);
             // The title's zero becomes a letter.
             std::uint8_t letter = 'B';
             HelpScramble(&letter, 1);
             // The first topic's title starts past the signature, the header and one record, so +
             // 19 is the byte right after the letters.
             b[sizeof kHelpSignature + kHelpHeaderSize + kHelpRecordSize + 19] = letter;
             return b;
         }(),
         [](HelpCases& t) {
             Key(27);
             HelpShow(0);
             return t.TitleRow();
         },
         std::string(19, 'A')},
        {"a title that cannot be read", "",
         [&] {
             Bytes b = good;
             // Overwrites one byte in topic 3's record, past three records. Showing 3 then brings
             // the error box and the ?!? title.
             b[sizeof kHelpSignature + kHelpHeaderSize + 3 * kHelpRecordSize + 2] = 0x7F;
             return b;
         }(),
         [](HelpCases& t) {
             Key(27); // the error box
             Key(27);
             HelpShow(3);
             return t.TitleRow() + " " + (HelpLastError() ? HelpLastError() : "none");
         },
         "?!? Help"},
        {"back restores the place in the text", "Help HoldStack c 1\n",
         [] {
             std::string text;
             // Forty lines, each with a link to topic 1, so the viewer can scroll well down before
             // following one.
             for (int i = 0; i < 40; ++i)
                 text += "Line " + std::to_string(i) + " leads <on> to one\n";
             return HelpFileBytes(
                 {{"Long", text, std::vector<std::uint16_t>(40, 1)}, {"One", "x\n", {}}}, 0);
         }(),
         [](HelpCases&) {
             // The position after 30 Down moves must be the same again after following a link and
             // pressing back.
             for (int i = 0; i < 30; ++i)
                 Key(0x150); // Down
             Key(27);
             HelpShow(0);
             TextInfoPos before, after;
             TextInfoGetPos(*HelpViewer(), before);
             Key(13);
             Key(0x13C);
             Key(27);
             HelpShow(0);
             TextInfoGetPos(*HelpViewer(), after);
             char buf[96];
             std::snprintf(buf, sizeof buf, "%d %d %d %d / %d %d %d %d", before.top, before.line,
                           before.item, before.column, after.top, after.line, after.item,
                           after.column);
             return std::string(before.top > 0 ? "scrolled " : "at the top ") + buf;
         },
         "scrolled 5 25 0 0 / 5 25 0 0"},
        {"a link title wider than the status line", "",
         HelpFileBytes({{"Home", "<far>\n", {1}}, {std::string(60, 'W'), "x\n", {}}}, 0),
         [](HelpCases&) {
             Key(27);
             HelpShow(0);
             const std::string row = Row(*Child(nullptr, "Status")->buffer, 0);
             // The status row is as wide as Status DX, 40, however long the title is.
             return std::to_string(row.size()) + " " + row.substr(0, 6);
         },
         "40    -> "},
        {"F1 after help could not open", "Help TimeComp l 1\n", good,
         [](HelpCases& t) {
             PromptInit();
             auto* editor = new testing::Holder({0, 0, 99, 99}, "Editor");
             WinOpen(editor, Display());
             Display()->FocusChild(editor);
             // TimeComp 1 makes HelpOpen fail, so there is no window and F1 shows nothing.
             Key(315);
             t.Run();
             return std::to_string(HelpWindow() == nullptr) + " " +
                    std::to_string(HelpCurrentTopic());
         },
         "not opened: 1 -1"},
        {"no Stack resource holds 4", "", good,
         [](HelpCases& t) {
             for (int i = 0; i < 5; ++i)
                 Key(13);
             for (int i = 0; i < 4; ++i)
                 Key(0x13C);
             Key(27);
             HelpShow(0);
             return t.Seen(0);
         },
         "topic 2 title 'Topic 2' status '   -> Topic 3' beeps 1"},
        {"back right after opening beeps", "", good,
         [](HelpCases& t) {
             // Nothing has been shown yet, so back beeps and the topic stays -1.
             HelpBack();
             return t.Seen(0);
         },
         "topic -1 title 'Topic 0' status '' beeps 1"},
        {"a file that is not there", "", good,
         [](HelpCases& t) {
             // Closes the file the loop opened and restarts the beep count before opening a
             // missing name.
             HelpClose();
             t.beeps_before = t.Beeps();
             const int opened =
                 HelpOpen((t.path.substr(0, t.path.rfind('/')) + "/MISSING.HLP").c_str());
             return std::to_string(opened) + " " + t.Seen(0);
         },
         "-1 topic -1 beeps 1 error Help"},
        {"a header cut short is refused and the file closed", "Help TimeComp l 99\n",
         [&] {
             Bytes b = good;
             // The header is cut 5 bytes in; the refusal must leave no descriptor open.
             b.resize(header + 5);
             return b;
         }(),
         [](HelpCases& t) { return std::to_string(t.OpenDescriptorsTo(t.path)) + " " + t.Seen(0); },
         "not opened: 0 topic -1 beeps 1 error Help"},
        {"any topic below 0 is the active window's", "", good,
         [](HelpCases& t) {
             OpenEditor();
             Key(27);
             // A negative topic takes the active Editor window's topic, 3.
             const int shown = HelpShow(-7);
             return std::to_string(shown) + " " + t.Seen(0);
         },
         "0 topic 3 title 'Topic 3' status '   -> Topic 4' beeps 0"},
        {"both scroll bars", "", good,
         [](HelpCases&) {
             // Gives "1" for each scroll bar bound to the viewer.
             return std::to_string(ScrollBindV(HelpViewer()) != nullptr) +
                    std::to_string(ScrollBindH(HelpViewer()) != nullptr);
         },
         "11"},
        {"the title follows the title's pattern", "*.HelpWin.Title Pattern s \"Help: %s\"\n", good,
         [](HelpCases& t) {
             // *.HelpWin.Title is more specific than *.Title, and the case's lines come first.
             Key(27);
             HelpShow(2);
             return t.TitleRow();
         },
         "Help: Topic 2"},
        {"a text cut short by the file's end", "",
         [&] {
             Bytes b = good;
             // Topic 6 still gets its title but fails to load, so the error box appears and the
             // status stays empty.
             b.resize(b.size() - 3); // into the last topic's link table
             return b;
         }(),
         [](HelpCases& t) {
             Key(27); // the error box
             Key(27);
             HelpShow(6);
             return t.Seen(0);
         },
         "topic 6 title 'Topic 6' status '' beeps 1 error Help"},
        {"an out-of-range topic with the first on top", "", good,
         [](HelpCases& t) {
             Key(27);
             HelpShow(0);
             // 7 falls back to 0, which is already on top, so nothing is pushed and back beeps.
             HelpTopic(7);
             HelpBack();
             return t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 1"},
        {"the file gone: help stays hidden and its history is emptied first", "", good,
         [](HelpCases& t) {
             Key(13);
             Key(27);
             HelpShow(0);
             // After 0 and 1 were shown, the next showing fails, empties the history and stays
             // hidden. The title rows still show Topic 1.
             std::remove(t.path.c_str());
             Key(27); // the error box
             const int shown = HelpShow(0);
             return std::to_string(shown) + (HelpWindow()->Shown() ? " shown " : " hidden ") +
                    t.Seen(0);
         },
         "-1 hidden topic -1 title 'Topic 1' status '   -> Topic 2' beeps 1 error Help"},
        {"Shift+F1 and F1 on a passive help window are left alone", "", good,
         [](HelpCases& t) {
             OpenEditor();
             // Neither Shift+F1 nor F1 on a window flagged kWinPassive opens help. The flag is
             // cleared afterwards.
             Key(0x354);
             Key(27);
             t.Run();
             std::string s = std::to_string(HelpCurrentTopic());
             HelpWindow()->flags |= kWinPassive;
             Key(315);
             Key(27);
             t.Run();
             HelpWindow()->flags &= std::uint16_t(~kWinPassive);
             return s + " " + std::to_string(HelpCurrentTopic());
         },
         "-1 -1"},
        {"F1 while help runs does not open it again", "Help HoldStack c 1\n", good,
         [](HelpCases& t) {
             OpenEditor();
             // The queued F1 is consumed inside HelpShow(2)'s loop, and Enter goes from 2 to 3.
             // The history is held, so back then returns to 2.
             Key(315);
             Key(13); // the link is followed: the file is still open
             Key(27);
             const int shown = HelpShow(2);
             std::string s = std::to_string(shown) + " " + t.Seen(0) + "; ";
             Key(0x13C);
             Key(27);
             HelpShow(3);
             return s + t.Seen(0);
         },
         "0 topic 3 title 'Topic 3' status '   -> Topic 4' beeps 0; "
         "topic 2 title 'Topic 2' status '   -> Topic 3' beeps 0"},
        {"F1 tries again after the file came back", "", good,
         [](HelpCases& t) {
             OpenEditor();
             const std::string away = t.path + ".away";
             // While the file is away, F1 fails with an error box. Once the file is back, F1 opens
             // topic 3, and the earlier error is still reported.
             std::rename(t.path.c_str(), away.c_str());
             Key(315);
             Key(27); // the error box
             t.Run();
             std::string s = std::to_string(HelpCurrentTopic()) + " ";
             std::rename(away.c_str(), t.path.c_str());
             Key(315);
             Key(27);
             t.Run();
             return s + t.Seen(0);
         },
         "-1 topic 3 title 'Topic 3' status '   -> Topic 4' beeps 1 error Help"},
        {"the link callback answers 1 for any item", "", good,
         [](HelpCases&) {
             // Calls the viewer's link callback directly, with items inside and outside the link
             // table.
             TextInfo& viewer = *HelpViewer();
             std::string s;
             for (int item : {0, -1, 2, 5})
                 s += std::to_string(viewer.callback(viewer, item, 0));
             return s;
         },
         "1111"},
        {"a topic without links", "", HelpFileBytes({{"Plain", "No <links> here\n", {}}}, 0),
         [](HelpCases& t) {
             // <links> has no table entry, so the status is empty.
             Key(27);
             HelpShow(0);
             return t.Seen(0);
         },
         "topic 0 title 'Plain' status '' beeps 0"},
        {"the link table may reach past the text area by two bytes a topic", "",
         patched(header + 2, {26, 0}), // the longest text alone
         [](HelpCases& t) {
             // Per the case comment, header + 2 gets the length of the longest text alone. The
             // file still opens, and topic 6's out-of-range link goes to 0.
             Key(13);
             Key(27);
             HelpShow(6);
             return t.Seen(0);
         },
         "topic 0 title 'Topic 0' status '   -> Topic 1' beeps 0"},
        {"a topic past the text area and two bytes a topic is refused", "",
         patched(header + 2, {15, 0}),
         [](HelpCases& t) {
             // With the smaller value topic 1 is refused, with an error box and two beeps in all.
             Key(27); // the error box
             Key(27);
             HelpShow(1);
             return t.Seen(0);
         },
         "topic 1 title '?!?' status '' beeps 2 error Help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case's resources come first, then a 30-wide title, the close button and the back
        // button placed in the window.
        Open(c.resources + "*.HelpWin.Title DX i 30\n*.ClsButn Region r 0 0 8 8\n"
                           "*.HelpWin.BtnBack Region r 12 0 60 8\n",
             c.file);
        beeps_before = Beeps();
        const int opened = HelpOpen(path.c_str());
        std::string seen;
        if (!c.run)
            seen = std::to_string(opened) + " " + Seen(0);
        else
            seen = (opened == 0 ? "" : "not opened: ") + c.run(*this);
        EXPECT_EQ(seen, c.expected);
        // Closing and tearing down gives the next case a fresh display and folder.
        HelpClose();
        TearDown();
    }
}

} // namespace
} // namespace mostrel
