/*
 * Reads and writes a help file of numbered topics. The file holds a header with the topic count
 * and the largest title and text sizes, then a table of fixed-size records, then each topic's
 * title, text and little-endian link words, all XOR-scrambled. HelpFileBytes builds a whole file
 * in memory. A reader calls HelpReadHeader first. HelpLoadTopic checks each record's lengths
 * against the header, so a title buffer of title_area bytes and a text buffer of HelpTextRoom
 * bytes hold what it reads, and HelpLink takes the links from that text buffer.
 */
#include "mostrel/help_file.h"

#include <algorithm>
#include <cstring>

namespace mostrel {

namespace {

// The program's own key: any help file it reads was written with it.
constexpr std::uint8_t kScrambleKey = 0xA7;

// Fails when any byte of the range lies outside the stream; an empty read succeeds without
// touching the stream.
bool ReadAt(StreamBase& stream, std::int64_t position, void* out, std::int32_t count) {
    if (count == 0)
        return true;
    if (position < 0 || position + count > stream.size())
        return false;
    if (StreamSetPos(stream, std::int32_t(position)) != 0)
        return false;
    return StreamRead(stream, out, count) == count;
}

std::uint16_t Word(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t Long(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}

} // namespace

void HelpScramble(std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] ^= kScrambleKey;
}

bool HelpReadHeader(StreamBase& stream, HelpHeader& header) {
    std::uint8_t raw[kHelpHeaderSize];
    if (!ReadAt(stream, 0, raw, kHelpHeaderSize))
        return false;
    // Bytes 4 to 7 are not read; the writer puts zero there.
    header.title_area = Word(raw);
    header.text_area = Word(raw + 2);
    header.topics = Word(raw + 8);
    header.stamp = Long(raw + 10);
    // A header with no topics or a zero-size area is refused, which also keeps the title_area - 1
    // index in HelpLoadTopic in range.
    return header.topics > 0 && header.title_area > 0 && header.text_area > 0;
}

std::size_t HelpTextRoom(const HelpHeader& header) {
    // Example: text_area 100 with 5 topics gives 110 bytes, the least the text buffer given to
    // HelpLoadTopic must hold.
    return std::size_t(header.text_area) + 2 * std::size_t(header.topics);
}

bool HelpLoadTopic(StreamBase& stream, const HelpHeader& header, int topic, bool whole,
                   char* title, char* text, HelpRecord& record) {
    // The title reads "?!?" until a topic loads, so a failed load still leaves a printable title.
    std::strncpy(title, "?!?", header.title_area);
    title[header.title_area - 1] = 0;
    record = HelpRecord{};
    std::uint8_t raw[kHelpRecordSize];
    if (topic < 0 || topic >= header.topics ||
        !ReadAt(stream, kHelpHeaderSize + std::int64_t(kHelpRecordSize) * topic, raw,
                kHelpRecordSize))
        return false;
    HelpRecord r{Long(raw), Word(raw + 4), Word(raw + 6), Word(raw + 8)};
    // The record's own lengths are outside data: they must fit the areas.
    const std::int64_t body = std::int64_t(r.text_length) + 2 * std::int64_t(r.links);
    if (r.title_length > header.title_area || body > std::int64_t(HelpTextRoom(header)) ||
        r.text_length == 0)
        return false;
    const std::int64_t at = kHelpHeaderSize + std::int64_t(r.offset);
    if (!ReadAt(stream, at, title, r.title_length)) {
        std::strncpy(title, "?!?", header.title_area);
        title[header.title_area - 1] = 0;
        return false;
    }
    HelpScramble(reinterpret_cast<std::uint8_t*>(title), r.title_length);
    // The terminator always goes at the area's end, and also just after the stored bytes when they
    // are shorter than the area.
    title[header.title_area - 1] = 0;
    if (r.title_length < header.title_area)
        title[r.title_length] = 0;
    if (whole) {
        if (!ReadAt(stream, at + r.title_length, text, std::int32_t(body)))
            return false;
        HelpScramble(reinterpret_cast<std::uint8_t*>(text), std::size_t(body));
        // text_length is at least 1 here, so this terminates the text on its last byte while the
        // link words after it stay intact.
        text[r.text_length - 1] = 0;
    }
    record = r;
    return true;
}

std::uint16_t HelpLink(const char* text, const HelpRecord& record, int k) {
    if (k < 0 || k >= record.links)
        return 0;
    // Links are words right after the text's text_length bytes; an index outside 0 to links - 1
    // gives 0.
    const auto* p = reinterpret_cast<const std::uint8_t*>(text) + record.text_length + 2 * k;
    return Word(p);
}

std::vector<std::uint8_t> HelpFileBytes(const std::vector<HelpTopicData>& topics,
                                        std::uint32_t stamp) {
    std::vector<std::uint8_t> out(kHelpSignature, kHelpSignature + sizeof kHelpSignature);
    std::size_t title_area = 1, text_area = 1;
    for (const HelpTopicData& t : topics) {
        // Each area is the largest need of any topic: the title with its terminator, and the text
        // with its terminator plus two bytes per link; text "xyz" with 2 links needs 8.
        title_area = std::max(title_area, t.title.size() + 1);
        text_area = std::max(text_area, t.text.size() + 1 + 2 * t.links.size());
    }
    PutWord(out, std::uint32_t(title_area));
    PutWord(out, std::uint32_t(text_area));
    PutLong(out, 0);
    PutWord(out, std::uint32_t(topics.size()));
    PutLong(out, stamp);
    std::vector<std::uint8_t> data;
    for (const HelpTopicData& t : topics) {
        // Offsets count from the start of the record table, so topic 0's data begins right after
        // all the records.
        const std::size_t offset = topics.size() * kHelpRecordSize + data.size();
        PutLong(out, std::uint32_t(offset));
        PutWord(out, std::uint32_t(t.title.size() + 1));
        PutWord(out, std::uint32_t(t.text.size() + 1));
        PutWord(out, std::uint32_t(t.links.size()));
        const std::size_t from = data.size();
        data.insert(data.end(), t.title.begin(), t.title.end());
        data.push_back(0);
        data.insert(data.end(), t.text.begin(), t.text.end());
        data.push_back(0);
        for (std::uint16_t link : t.links)
            PutWord(data, link);
        HelpScramble(data.data() + from, data.size() - from);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace mostrel
