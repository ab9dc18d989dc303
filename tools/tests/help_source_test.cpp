#include "help_source.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

TEST(FenoluxHelpSource, TopicsLinksAndStamp) {
    HelpSource help;
    std::string error;
    ASSERT_TRUE(CompileHelpSource("# the editor's help\n@stamp 0x1234\n"
                                  "@topic home Contents\nSee <the list|list> or <this|home>.\n\n\n"
                                  "@topic list \xD0\x94" "ata\r\nNo <links here\n",
                                  help, error))
        << error;
    EXPECT_EQ(help.stamp, 0x1234u);
    ASSERT_EQ(help.topics.size(), 2u);
    EXPECT_EQ(help.topics[0].title, "Contents");
    // The items' markers take the blanks' places; the full stop goes inside.
    EXPECT_EQ(help.topics[0].text, "See<the list>or<this.>\n") << "blank lines at the end dropped";
    EXPECT_EQ(help.topics[0].links, (std::vector<std::uint16_t>{1, 0}));
    EXPECT_EQ(help.topics[1].title, "\x84" "ata") << "code page 866";
    EXPECT_EQ(help.topics[1].text, "No <links here\n");
}

TEST(FenoluxHelpSource, FaultsNameTheirLine) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"@topic a A\n<to|nowhere>\n", "line 2: a link to the missing topic nowhere"},
        {"@topic a A\nsee <a link>\n", "line 2: a link without its target: <a link>"},
        {"@topic a A\n@topic a B\n", "line 2: the topic a is named twice"},
        {"text first\n@topic a A\n", "line 1: text before the first topic"},
        {"# nothing\n", "line 1: no topic"},
        {"@topic  A\n", "line 1: a topic without a name"},
        {"@stamp x\n@topic a A\n", "line 1: a bad time stamp"},
    };
    for (const auto& c : cases) {
        HelpSource help;
        std::string error;
        EXPECT_FALSE(CompileHelpSource(c.source, help, error)) << c.source;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace tools
