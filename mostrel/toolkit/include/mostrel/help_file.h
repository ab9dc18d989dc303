#pragma once
// The help file: a signature, a header, a table of topic records and each
// topic's title, text and link table, stored scrambled. The reader checks
// every length against the areas the header announces and against the file
// before it reads.
#include <cstdint>
#include <string>
#include <vector>

#include "mostrel/stream.h"

namespace mostrel {

inline constexpr char kHelpSignature[] = "Fenolux 2.1. Help file system R2.0";
constexpr int kHelpHeaderSize = 14;
constexpr int kHelpRecordSize = 10;

struct HelpHeader {
    std::uint16_t title_area = 0;
    std::uint16_t text_area = 0;
    std::uint16_t topics = 0;
    std::uint32_t stamp = 0;
};

struct HelpRecord {
    std::uint32_t offset = 0; // from the end of the header
    std::uint16_t title_length = 0;
    std::uint16_t text_length = 0;
    std::uint16_t links = 0;
};

// The scrambling of topic data; applying it twice gives the bytes back.
void HelpScramble(std::uint8_t* bytes, std::size_t count);

// The header at the stream's start (the stream begins behind the signature);
// false when it is short or announces no topics or empty areas.
bool HelpReadHeader(StreamBase& stream, HelpHeader& header);

// Room for a topic's text with its link table: the text area and two bytes
// a topic, as help files are written.
std::size_t HelpTextRoom(const HelpHeader& header);

// Loads topic t: its record, its title into title (title_area bytes, always
// ending in a zero; "?!?" when the title cannot be had) and, when whole, its
// text and link table into text (HelpTextRoom bytes; the text ends in a zero
// inside its length). False when the record does not fit the areas or the
// file, or a read fails: nothing of it is then used.
bool HelpLoadTopic(StreamBase& stream, const HelpHeader& header, int topic, bool whole,
                   char* title, char* text, HelpRecord& record);

// Link k of a loaded topic's table.
std::uint16_t HelpLink(const char* text, const HelpRecord& record, int k);

struct HelpTopicData {
    std::string title;
    std::string text;
    std::vector<std::uint16_t> links;
};

// A whole help file, signature first.
std::vector<std::uint8_t> HelpFileBytes(const std::vector<HelpTopicData>& topics,
                                        std::uint32_t stamp);

} // namespace mostrel
