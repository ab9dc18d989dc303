/*
 * Text with attributes is stored as plain bytes, where a byte found in kAttrSwitch sets the
 * attribute of the printable characters after it, and the attribute is the byte's index in that
 * table. AttrReadChar and AttrWriteChar each keep the current attribute in file-level state that
 * lasts between calls and returns to 0 after a newline. Call AttrReadReset or AttrWriteReset
 * before starting a new string. AttrNextRun is built on AttrReadChar and cuts the stream into runs
 * that share one attribute.
 */
#include "mostrel/attr_text.h"

namespace mostrel {

namespace {
// The attribute in effect while reading. A newline sets it back to 0, as does AttrReadReset.
std::uint8_t gReadAttr = 0;
std::uint8_t gWriteAttr = 0;
} // namespace

// The index found here is the attribute that the byte selects. Any byte not in the table gives -1.
int AttrSwitchIndex(std::uint8_t ch) {
    for (std::size_t i = 0; i < kAttrSwitch.size(); ++i)
        if (kAttrSwitch[i] == ch)
            return int(i);
    return -1;
}

int AttrCharKind(std::uint8_t ch) {
    switch (ch) {
    case 0:
        return kAttrEnd;
    case 10:
        return kAttrNewline;
    case 32:
        return kAttrBlank;
    case 0xC0:
    case 0xCD:
    case 0xDA:
        return kAttrZeroWidth;
    case 127:
        return kAttrControl;
    default:
        return ch < 32 ? kAttrControl : kAttrPrintable;
    }
}

// Every switch byte in a row is consumed, and the last one wins. Only printable characters carry
// the attribute; blanks, controls and zero-width bytes get 0. At the terminator it returns 0 with
// pair {0, 0}, and the cursor stays on the terminator but past any switch bytes before it.
int AttrReadChar(AttrChar& pair, const char*& cursor) {
    for (;;) {
        std::uint8_t ch = std::uint8_t(*cursor);
        int attr = AttrSwitchIndex(ch);
        if (attr < 0)
            break;
        gReadAttr = std::uint8_t(attr);
        ++cursor;
    }
    std::uint8_t ch = std::uint8_t(*cursor);
    int kind = AttrCharKind(ch);
    pair = {kind == kAttrPrintable ? gReadAttr : std::uint8_t(0), ch};
    if (kind == kAttrEnd)
        return 0;
    ++cursor;
    if (kind == kAttrNewline)
        gReadAttr = 0;
    return 1;
}

int AttrWriteChar(AttrChar pair, char*& cursor, const char* end) {
    int kind = AttrCharKind(pair.ch);
    // A switch byte written as a character would change the attribute of
    // everything after it when read back.
    if (kind == kAttrEnd || AttrSwitchIndex(pair.ch) >= 0)
        return 0;
    bool switching = kind == kAttrPrintable && pair.attr != gWriteAttr;
    if (switching && pair.attr >= kAttrSwitch.size())
        return 0;
    // Room is needed for an optional switch byte, the character and a terminator. For example, a
    // change of attribute with exactly 3 bytes free writes all three, while 2 bytes free writes
    // nothing and returns 0.
    long needed = (switching ? 2 : 1) + 1;
    if (end - cursor < needed)
        return 0;
    if (switching) {
        *cursor++ = char(kAttrSwitch[pair.attr]);
        gWriteAttr = pair.attr;
    }
    *cursor++ = char(pair.ch);
    *cursor = 0;
    if (kind == kAttrNewline)
        gWriteAttr = 0;
    return 1;
}

void AttrReadReset() {
    gReadAttr = 0;
}

void AttrWriteReset() {
    gWriteAttr = 0;
}

// The run is copied into buffer and takes the attribute of its printable characters. Blanks and
// zero-width bytes join whatever run they fall in. A newline or control character met first is
// stepped over and gives an empty run; one met later ends the run and is left for the next call.
AttrRun AttrNextRun(const char*& cursor, std::span<char> buffer) {
    AttrRun run;
    if (buffer.empty())
        return run;
    // One byte is kept for the terminator, so a one-byte buffer copies nothing and leaves the
    // cursor where it was.
    std::size_t room = buffer.size() - 1;
    const char* at = cursor;
    AttrChar pair;
    bool started = false;
    while (std::size_t(run.length) < room) {
        const char* before = at;
        if (!AttrReadChar(pair, at)) {
            if (!started)
                cursor = at; // stands on the end, past switch bytes before it
            break;
        }
        int kind = AttrCharKind(pair.ch);
        bool joins = kind == kAttrPrintable || kind == kAttrBlank || kind == kAttrZeroWidth;
        if (!joins) {
            if (!started)
                cursor = at; // steps over the newline or control
            else
                at = before;
            break;
        }
        if (kind == kAttrPrintable) {
            if (started && pair.attr != run.attr) {
                // A printable character with a different attribute is left unread, and its switch
                // bytes are read again on the next call.
                at = before;
                break;
            }
            run.attr = pair.attr;
        }
        buffer[std::size_t(run.length++)] = char(pair.ch);
        started = true;
        cursor = at;
    }
    buffer[std::size_t(run.length)] = 0;
    return run;
}

} // namespace mostrel
