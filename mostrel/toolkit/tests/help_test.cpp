#include "mostrel/help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mostrel/container.h"
#include "mostrel/help_file.h"
#include "mostrel/prompt.h"
#include "mostrel/text_info.h"
#include "widget_fixture.h"

namespace mostrel {
namespace {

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
    std::vector<HelpTopicData> topics;
    for (int k = 0; k < n; ++k)
        topics.push_back(
            {"Topic " + std::to_string(k), "Go <on>\nor stay.\n", {std::uint16_t((k + 1) % n)}});
    return topics;
}

class HelpTest : public testing::WidgetTest {
protected:
    void Open(const std::string& resources, const std::vector<std::uint8_t>& file) {
        Start(resources + kHelpResources); // the test's own lines answer first
        MakeFolder({});
        path = folder + "/HELP.HLP";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    void TearDown() override {
        HelpClose();
        WidgetTest::TearDown();
    }
    // Runs an event loop over the display until the queue holds nothing more.
    void Run() {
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
    for (int hold : {0, 1}) {
        SCOPED_TRACE(hold);
        Open("Help HoldStack c " + std::to_string(hold) + "\n", HelpFileBytes(Chain(4), 0));
        ASSERT_EQ(HelpOpen(path.c_str()), 0);
        const int beeps = Beeps();
        Key(13);
        Key(27);
        HelpShow(0);
        HelpTopic(1); // already on top: nothing
        Key(0x13C);
        Key(27);
        HelpShow(1);
        EXPECT_EQ(HelpCurrentTopic(), hold ? 0 : 1);
        EXPECT_EQ(Beeps() - beeps, hold ? 0 : 1);
        HelpClose();
        TearDown();
    }
}

TEST_F(HelpTest, F1OpensTheActiveWindowsTopicOnlyOnce) {
    Open("", HelpFileBytes(Chain(5), 0));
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
    Key(0x14D);
    Key(27);
    HelpShow(0);
    TextInfo* viewer = HelpViewer();
    EXPECT_EQ(TextInfoCurrent(*viewer), 1);
    auto* status = static_cast<Text*>(WinFindByName(HelpWindow(), "Status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(Row(*status->buffer, 0, 0, 10), "   -> Two ");
    auto* title = static_cast<Text*>(WinFindByClass(HelpWindow(), "Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(Row(*title->buffer, 0).find("Home"), std::string::npos);
}

TEST_F(HelpTest, HelpAsWritten) {
    std::string far_away;
    for (int i = 0; i < 30; ++i)
        far_away += "No link here.\n";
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
    EXPECT_STREQ(HelpLastError(), "Help");
    EXPECT_EQ(HelpCurrentTopic(), 0);
    // A topic out of range is the first one.
    HelpTopic(1);
    HelpTopic(99);
    EXPECT_EQ(HelpCurrentTopic(), 0);
    // The file gone: help says so.
    std::remove(path.c_str());
    EXPECT_EQ(HelpShow(0), -1);
    EXPECT_STREQ(HelpLastError(), "Help");
}

TEST_F(HelpTest, AStampOfAnotherResourceFileOrABrokenFileIsRefused) {
    Open("Help TimeComp l 99\n", HelpFileBytes(Chain(2), 5));
    const int beeps = Beeps();
    EXPECT_EQ(HelpOpen(path.c_str()), -1);
    EXPECT_STREQ(HelpLastError(), "TimeHelp");
    EXPECT_EQ(Beeps() - beeps, 1) << "the error box";
    EXPECT_EQ(HelpWindow(), nullptr);
    EXPECT_EQ(HelpShow(0), -1);
    std::vector<std::uint8_t> bytes = HelpFileBytes(Chain(2), 5);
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
    Start("");
    MakeFolder({});
    const std::vector<std::uint8_t> good = HelpFileBytes(Chain(3), 0);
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
        std::vector<char> title(header.title_area), text(header.text_area);
        HelpRecord r;
        EXPECT_TRUE(HelpLoadTopic(in, header, 0, true, title.data(), text.data(), r)) << d.what;
        EXPECT_FALSE(HelpLoadTopic(in, header, 1, true, title.data(), text.data(), r)) << d.what;
        EXPECT_STREQ(title.data(), "?!?") << d.what;
        EXPECT_EQ(r.links, 0) << d.what;
        EXPECT_FALSE(HelpLoadTopic(in, header, 3, true, title.data(), text.data(), r));
    }
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The help file compiled at build time travels in this program's container.
TEST_F(HelpTest, TheContainersHelpFileOpensOnTheActiveWindowsTopic) {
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
    ContainerReset();
}

} // namespace
} // namespace mostrel
