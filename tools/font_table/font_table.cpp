/*
 * Turns a line-based font description into table entries and then into table bytes. CompileFonts
 * reads the lines in order: a "font" line opens a Pending entry with a zero-filled glyph buffer
 * and a style, and the "from", "rom", "ascii" and "at" lines after it fill that buffer. The entry
 * is pushed to the output when the next "font" line arrives or the input ends. Builder loads PSF
 * console fonts by name and caches them, loads the ROM fonts once, and keeps the reason for the
 * latest failed load in its error string. PlaceGlyph copies one character from the first source
 * font that has it and reshapes the rows for the style; FontTableBytes then serializes the
 * finished entries.
 */
#include "font_table.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "core/codepage.h"
#include "pc/rom_fonts.h"

namespace tools {

namespace {

using mostrel::FontDesc;

// Picks how PlaceGlyph reshapes source rows; with Small the "from" fonts must be half the font's
// height.
enum class Style { Normal, Small, Bold, Italic };

constexpr int kSmallTop = 6; // 8-row glyphs sit on the baseline of the 16-row ones

// Little-endian: 0x1234 is written as 0x34, then 0x12.
void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// A glyph row shifted by n pixels (right when positive); pixels pushed past an
// edge stay on the edge column, so no stroke is lost.
std::uint8_t Shift(std::uint8_t row, int n) {
    // Bit 0 is the leftmost pixel (mask 0x80). Example: row 0x81 shifted by 1 moves bit 0 to bit 1
    // (0x40), and bit 7 clamps to 7 (0x01), giving 0x41.
    unsigned out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(row & (0x80 >> bit)))
            continue;
        const int to = std::clamp(bit + n, 0, 7);
        out |= 0x80u >> to;
    }
    return std::uint8_t(out);
}

// directory is a reference, so the string passed in must outlive the Builder. A failed load is not
// cached, so the same name is tried again on each request.
struct Builder {
    const std::string& directory;
    std::map<std::string, std::unique_ptr<pc::PsfFont>> psf;
    std::optional<pc::RomFonts> rom;
    std::string error;

    // Returns the cached font, or reads directory/name.psf.gz with 1 << 22 passed as the read
    // limit, parses it and caches it under the name.
    const pc::PsfFont* Psf(const std::string& name) {
        auto it = psf.find(name);
        if (it != psf.end())
            return it->second.get();
        const std::string path = directory + "/" + name + ".psf.gz";
        auto bytes = pc::read_maybe_gzip(path, 1 << 22, &error);
        if (!bytes)
            return nullptr;
        auto font = pc::parse_psf(*bytes, &error);
        if (!font) {
            error = path + ": " + error;
            return nullptr;
        }
        // Each glyph row must fit in one byte, because PlaceGlyph and Shift treat a row as a
        // single byte.
        if (font->width != 8) {
            error = path + " is not 8 pixels wide";
            return nullptr;
        }
        return psf.emplace(name, std::make_unique<pc::PsfFont>(std::move(*font)))
            .first->second.get();
    }

    // A failed load leaves rom empty, so the next call tries again and refreshes error.
    const pc::RomFonts* Rom() {
        if (!rom)
            rom = pc::RomFonts::load(directory, &error);
        return rom ? &*rom : nullptr;
    }
};

// The font being built; sources keep the order of the "from" words, and earlier fonts take
// precedence.
struct Pending {
    FontTableEntry entry;
    Style style = Style::Normal;
    std::vector<const pc::PsfFont*> sources;
    int source_height = 0;
};

// Always returns false, so that callers can write "return Fail(...)".
bool Fail(std::string& error, int line, const std::string& text) {
    error = "line " + std::to_string(line) + ": " + text;
    return false;
}

// Puts the glyph of a character at a code of the font in its style.
bool PlaceGlyph(Pending& p, int code, char32_t cp, std::string& why) {
    // Glyphs lie one after another, height bytes per code, starting at first. Code 65 in a font
    // with first 32 and height 16 starts at byte (65-32)*16 = 528.
    FontDesc& d = p.entry.desc;
    if (code < d.first || code > d.last) {
        why = "code " + std::to_string(code) + " lies outside the font";
        return false;
    }
    // A source counts only if it maps cp and its glyph data really holds that glyph index;
    // otherwise the next source is tried.
    for (const pc::PsfFont* font : p.sources) {
        auto it = font->by_code_point.find(cp);
        if (it == font->by_code_point.end() ||
            std::size_t(it->second + 1) * std::size_t(font->bytes_per_glyph) > font->glyphs.size())
            continue;
        auto rows = font->glyph(it->second);
        std::uint8_t* out = p.entry.glyphs.data() + std::size_t(code - d.first) * d.height;
        // The cell is cleared first because Small ORs rows in, and because an "at" or "ascii" line
        // may redraw a code that "rom" or an earlier line already filled.
        std::fill(out, out + d.height, 0);
        const int h = d.height;
        // Loops over the source rows; these match d.height, except for Small, where the "from"
        // check made them half of it.
        for (int r = 0; r < font->height; ++r) {
            std::uint8_t row = rows[std::size_t(r)];
            switch (p.style) {
            case Style::Normal:
                out[r] = row;
                break;
            case Style::Bold:
                // Thickens each stroke one pixel to the right: 0x40 becomes 0x60.
                out[r] = std::uint8_t(row | row >> 1);
                break;
            // With h = 16, h/3 is 5: rows 0 to 4 shift right, rows 11 to 15 shift left, and rows 5
            // to 10 stay.
            case Style::Italic:
                // The top third leans right and the bottom third left.
                out[r] = Shift(row, r < h / 3 ? 1 : r >= h - h / 3 ? -1 : 0);
                break;
            case Style::Small:
                // An 8-row source in a 16-row font lands in rows 6 to 13; std::min keeps any row
                // from landing past the cell's last row.
                out[std::min(r + kSmallTop, h - 1)] |= row;
                break;
            }
        }
        return true;
    }
    // Puts the character itself in the message, so the author can see which one is missing.
    std::string utf8;
    core::append_utf8(utf8, cp);
    why = "no source font draws \"" + utf8 + "\" (code " + std::to_string(code) + ")";
    return false;
}

} // namespace

// The font count is written as 16 bits, and glyph bytes follow only descriptors that are not
// empty.
std::vector<std::uint8_t> FontTableBytes(const std::vector<FontTableEntry>& fonts) {
    std::vector<std::uint8_t> out(mostrel::kFontSignature,
                                  mostrel::kFontSignature + mostrel::kFontSignatureSize);
    PutWord(out, std::uint16_t(fonts.size()));
    for (const FontTableEntry& f : fonts) {
        auto desc = mostrel::FontDescBytes(f.desc);
        out.insert(out.end(), desc.begin(), desc.end());
        if (!f.desc.empty())
            out.insert(out.end(), f.glyphs.begin(), f.glyphs.end());
    }
    return out;
}

bool CompileFonts(const std::string& source, const std::string& font_directory,
                  std::vector<FontTableEntry>& fonts, std::string& error) {
    // A single Builder serves the whole description, so a console font named in several "from"
    // lines is read once.
    Builder builder{font_directory, {}, {}, {}};
    std::optional<Pending> current;
    std::istringstream lines(source);
    std::string text;
    int line = 0;
    // fonts is cleared at the start; after a failure it holds only the fonts finished before the
    // failing one.
    fonts.clear();
    while (std::getline(lines, text)) {
        ++line;
        // A '#' starts a comment on any line, not only at its start.
        if (auto hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::string word;
        // Blank and comment-only lines are skipped but still counted, so error line numbers match
        // the file.
        if (!(words >> word))
            continue;
        if (word == "font") {
            // A new "font" line finishes the previous font.
            if (current)
                fonts.push_back(std::move(current->entry));
            current.emplace();
            FontDesc& d = current->entry.desc;
            std::string name;
            int height = 0, first = 0, last = -1;
            // All four fields must parse as integers, or the line fails.
            if (!(words >> name >> height >> first >> last))
                return Fail(error, line,
                            "a font needs a name, a height and its first and last code");
            // The name must be shorter than kFontNameSize, so at least one byte of d.name is left
            // after it.
            if (name.size() >= std::size_t(mostrel::kFontNameSize))
                return Fail(error, line, "font name \"" + name + "\" is too long");
            if (height < 1 || height > 16 || first < 0 || first > 255 || last < first || last > 255)
                return Fail(error, line, "bad height or codes");
            // The number is the font's index in the table: 0 for the first font, and so on.
            d.number = std::uint8_t(fonts.size());
            std::copy(name.begin(), name.end(), d.name.begin());
            d.height = std::uint8_t(height);
            d.first = std::uint8_t(first);
            d.last = std::uint8_t(last);
            // Codes that no later line fills stay blank (all zero).
            current->entry.glyphs.assign(d.glyph_bytes(), 0);
            // The remaining words set flags or the style; when several style words appear, the
            // last one wins.
            while (words >> word) {
                if (word == "cell")
                    d.flags |= mostrel::kFontCell;
                else if (word == "attr")
                    d.flags |= mostrel::kFontAttribute;
                else if (word == "range")
                    d.flags |= mostrel::kFontRangeOnly;
                else if (word == "small")
                    current->style = Style::Small;
                else if (word == "bold")
                    current->style = Style::Bold;
                else if (word == "italic")
                    current->style = Style::Italic;
                else
                    return Fail(error, line, "unknown font word \"" + word + "\"");
            }
            continue;
        }
        if (!current)
            return Fail(error, line, "\"" + word + "\" before the first font");
        Pending& p = *current;
        FontDesc& d = p.entry.desc;
        if (word == "from") {
            while (words >> word) {
                const pc::PsfFont* font = builder.Psf(word);
                if (font == nullptr)
                    return Fail(error, line, builder.error);
                // A 16-row Small font takes 8-row console fonts.
                const int wanted = p.style == Style::Small ? d.height / 2 : d.height;
                if (font->height != wanted)
                    return Fail(error, line,
                                word + " has " + std::to_string(font->height) +
                                    " rows, the font takes " + std::to_string(wanted));
                p.sources.push_back(font);
            }
        } else if (word == "rom") {
            const pc::RomFonts* rom = builder.Rom();
            if (rom == nullptr)
                return Fail(error, line, builder.error);
            // ROM fonts are used only at 8, 14 and 16 rows.
            if (d.height != 8 && d.height != 14 && d.height != 16)
                return Fail(error, line, "no ROM font of that height");
            auto all = rom->font(d.height);
            // Copies codes first to last, which fills the buffer exactly: (last-first+1)*height
            // bytes. The style is not applied, and later "ascii" or "at" lines can still redraw
            // codes.
            std::copy(all.begin() + std::ptrdiff_t(d.first) * d.height,
                      all.begin() + std::ptrdiff_t(d.last + 1) * d.height, p.entry.glyphs.begin());
        } else if (word == "ascii" || word == "at") {
            if (p.sources.empty())
                return Fail(error, line, "glyphs named before their \"from\" fonts");
            std::string why;
            if (word == "ascii") {
                // Draws each printable ASCII code from the character with the same code point,
                // limited to the font's range. A font for codes 0 to 127 gets codes 32 to 126.
                for (int code = std::max<int>(d.first, 32); code <= std::min<int>(d.last, 126);
                     ++code)
                    if (!PlaceGlyph(p, code, char32_t(code), why))
                        return Fail(error, line, why);
                continue;
            }
            int code = -1;
            std::string chars;
            if (!(words >> code >> chars))
                return Fail(error, line, "\"at\" needs a code and characters");
            // Successive characters go to successive codes: "at 176 ab" puts a at 176 and b at
            // 177. Going past last fails in PlaceGlyph.
            for (std::size_t at = 0; at < chars.size(); ++code) {
                auto cp = core::next_utf8(chars, at);
                if (!cp)
                    return Fail(error, line, "the characters are not UTF-8");
                if (!PlaceGlyph(p, code, *cp, why))
                    return Fail(error, line, why);
            }
        } else {
            return Fail(error, line, "unknown word \"" + word + "\"");
        }
    }
    // The last font has no "font" line after it, so it is pushed here.
    if (current)
        fonts.push_back(std::move(current->entry));
    return true;
}

} // namespace tools
