#pragma once
// Help files: a readable source compiled at build time into a compact binary file
// that the help viewer reads.
//
// Source (UTF-8, stored as code page 1252), one directive a line:
//   # a comment
//   @title Aide de Quelvix          the viewer's caption
//   @index 1                        the index topic (default: the first topic)
//   @topic 212 Préférences          a topic: its context number and title
//   @keywords préférences; options  words that find the topic (HELP_KEY)
//   Text lines. A blank line ends a paragraph; {the link text|213} links to
//   topic 213; \{ \} \| \\ and \@ give the character itself.
//
// Binary (little-endian): "W16HLP\x1A\x01"; u32 topic count; u32 index context;
// u32 title offset, u32 title size; then per topic u32
// context, and offset and size (u32 each) of its title, text and keywords. Offsets
// count from the file start. A topic's text is paragraphs ended by '\n'; a link is
// 0x01, its context as u32, its text, 0x02. Keywords are separated by '\n'.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

struct HelpLink {
    std::size_t begin = 0, end = 0; // the link's text in the topic's text
    std::uint32_t context = 0;
};

struct HelpTopic {
    std::uint32_t context = 0;
    std::string title;
    std::string text; // paragraphs, each ended by '\n'; links are marked by HelpLink
    std::vector<HelpLink> links;
    std::vector<std::string> keywords;
};

struct HelpFile {
    std::string title;
    std::uint32_t index = 0;
    std::vector<HelpTopic> topics;

    const HelpTopic* Find(std::uint32_t context) const;
    // The first topic with the keyword, compared without case of ASCII letters.
    const HelpTopic* FindKeyword(std::string_view keyword) const;
};

// nullopt with "line N: reason" in error on a fault of the source.
std::optional<HelpFile> CompileHelpSource(std::string_view source, std::string& error);
std::vector<std::uint8_t> WriteHelpFile(const HelpFile& help);
// nullopt with a reason for a truncated or inconsistent file.
std::optional<HelpFile> ReadHelpFile(std::span<const std::uint8_t> bytes, std::string& error);

} // namespace win16
