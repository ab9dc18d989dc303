/*
 * Checks the help compiler and its binary format. A source with directives, paragraphs, links and
 * escapes must compile, survive WriteHelpFile and then ReadHelpFile, and support lookup by context
 * and by keyword. Malformed sources are refused with exact messages, which carry a line number
 * when one line is at fault. Damaged files, whether cut or patched, are refused with a reason.
 */
#include <gtest/gtest.h>

#include "win16/help_file.h"

namespace {

// Lines starting with @ are directives, {text|n} links the text to topic n, and a backslash
// escapes braces, the bar, backslash and @.
const char* kSource = R"(# Aide d'essai
@title Aide de l'essai
@index 1
@topic 1 Index
@keywords sommaire
Bienvenue. Voir {les préférences|212} ou
{l'enregistrement|213}.

Deux accolades: \{ \} et \| \\ \@.
@topic 212 Préférences
@keywords options; Préférences
Les options du {menu|1}.
@topic 213 Enregistrer
Texte.
)";

TEST(HelpFile, CompiledSourceSurvivesTheBinaryFile) {
    std::string error;
    auto help = win16::CompileHelpSource(kSource, error);
    ASSERT_TRUE(help) << error;
    auto bytes = win16::WriteHelpFile(*help);
    auto read = win16::ReadHelpFile(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->title, "Aide de l'essai");
    EXPECT_EQ(read->index, 1u);
    ASSERT_EQ(read->topics.size(), 3u);
    const win16::HelpTopic& index = read->topics[0];
    // Lines of a paragraph join with a blank; a blank line ends the paragraph.
    EXPECT_EQ(index.text, "Bienvenue. Voir les pr\xE9\x66\xE9rences ou l'enregistrement.\n"
                          "Deux accolades: { } et | \\ @.\n");
    // Link offsets index into the stored text: links[0] spans the words of its {...|212} source,
    // with the braces and the number removed.
    ASSERT_EQ(index.links.size(), 2u);
    EXPECT_EQ(index.text.substr(index.links[0].begin,
                                index.links[0].end - index.links[0].begin),
              "les pr\xE9\x66\xE9rences");
    EXPECT_EQ(index.links[0].context, 212u);
    EXPECT_EQ(index.links[1].context, 213u);
    EXPECT_EQ(read->Find(212)->title, "Pr\xE9\x66\xE9rences");
    // Keyword lookup ignores case, so "OPTIONS" finds topic 212 through its keyword options; an
    // unknown keyword or context gives nullptr.
    EXPECT_EQ(read->FindKeyword("OPTIONS"), read->Find(212));
    EXPECT_EQ(read->FindKeyword("sommaire"), read->Find(1));
    EXPECT_EQ(read->FindKeyword("absent"), nullptr);
    EXPECT_EQ(read->Find(999), nullptr);
}

TEST(HelpFile, FaultySourcesAreRefusedWithTheirLine) {
    // Faults that concern the whole source, such as no topic, a link to a missing topic or a
    // missing index topic, carry no line number.
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"", "no topic"},
        {"texte\n", "line 1: text before the first @topic"},
        {"@topic x Titre\n", "line 1: @topic needs a context number"},
        {"@topic 1 A\n@topic 1 B\n", "line 2: topic 1 is there twice"},
        {"@topic 1 A\nvoir {ici|2}\n", "topic 1 links to the missing topic 2"},
        {"@topic 1 A\nvoir {ici\n", "line 2: a link must end on its line"},
        {"@topic 1 A\nvoir {ici|}\n", "line 2: a link needs a context number before \"}\""},
        {"@topic 1 A\nvoir {|1}\n", "line 2: a link without text"},
        {"@topic 1 A\n{a{b|1}|1}\n", "line 2: a link inside a link"},
        {"@topic 1 A\nfin }\n", "line 2: \"}\" outside a link (write \\})"},
        {"@topic 1 A\n\\n\n", "line 2: unknown escape"},
        {"@topic 1 A\n\x01\n", "line 2: a control character in the text"},
        {"@topic 1 A\n\xFF\n", "line 2: not UTF-8, or a character code page 1252 lacks"},
        {"@index 2\n@topic 1 A\n", "the index topic is missing"},
        {"@keywords a\n", "line 1: @keywords outside a topic"},
        {"@image x\n", "line 1: unknown directive @image"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(win16::CompileHelpSource(c.source, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

TEST(HelpFile, DamagedFilesAreRefusedWithAReason) {
    std::string error;
    // A small help file with a link, two topics and a keyword, so the cut and patched copies below
    // touch each of these.
    auto help = win16::CompileHelpSource("@topic 1 A\nvoir {B|2}\n@topic 2 B\n@keywords b\nx\n",
                                         error);
    ASSERT_TRUE(help) << error;
    const auto good = win16::WriteHelpFile(*help);
    // Every cut of the file is refused, never read past.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(win16::ReadHelpFile(cut, error)) << n;
        EXPECT_FALSE(error.empty());
    }
    // Returns a copy of the good file with the 32-bit v written at offset at, lowest byte first.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
        return bytes;
    };
    // Each patched copy must be refused with the reason paired with it; at offset 8 both the
    // largest value and zero give the same cut-short reason, while at 24 + 28 the values 1 and 3
    // give different reasons.
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {patched(0, 0x58585858), "not a help file"},
        {patched(8, 0xFFFFFFFF), "the topic directory is cut short"},
        {patched(8, 0), "the topic directory is cut short"},
        {patched(12, 7), "the index topic is missing"},
        {patched(24 + 4, 0xFFFFFFF0), "a topic lies outside the file"},
        {patched(24 + 16, 0xFFFFFFFF), "a topic lies outside the file"},
        {patched(24 + 28, 1), "two topics have the same context"},
        {patched(24 + 28, 3), "a link leads to a missing topic"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(win16::ReadHelpFile(c.bytes, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
