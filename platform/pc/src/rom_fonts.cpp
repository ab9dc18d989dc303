/*
 * Builds the three console glyph tables a PC video ROM would hold, with 8, 14 and 16 lines per
 * cell, from PSF font files on the host. RomFonts::load reads each candidate file through
 * read_maybe_gzip, which binds zlib on first use. parse_psf decodes each file into glyph bytes
 * plus a code-point-to-glyph map. For every byte 1-255, load looks up the code point
 * rom_glyph_code_point gives, then its kAlternates, and copies the first match's rows into the
 * table for that height. Bytes with no glyph in the 16-line set go into missing_, and font() hands
 * out the finished tables.
 */
#include "pc/rom_fonts.h"

#include "host/loaded_library.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/codepage.h"

namespace pc {

namespace {

// Every error path in this file goes through here, so callers may pass a null error pointer to
// drop the message.
void set_error(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// Little-endian 32-bit read; the caller must already know that bytes at through at+3 exist, as the
// 32-byte size test before the PSF2 reads ensures.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Symbols the adapter shows for the control codes 01h-1Fh, and for 7Fh.
constexpr char32_t kControlSymbols[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Look-alikes tried when a font lacks a symbol.
constexpr std::pair<char32_t, char32_t> kAlternates[] = {
    {0x25BA, 0x25B6}, {0x25BA, 0x25B8}, {0x25C4, 0x25C0}, {0x25C4, 0x25C2},
    {0x2219, 0x00B7}, {0x221A, 0x2713}, {0x2302, 0x0394}};

// The PSF sources per height, best first.
struct Source {
    // Height the file must report to be kept; load writes any height other than 8 or 14 into the
    // 16-line table.
    int height;
    // Candidates are all read and kept when they parse with the right size, and for a code point
    // several of them define, the earlier file in this list wins.
    const char* files[3];
};
constexpr Source kSources[] = {
    {8, {"FullCyrSlav-VGA8.psf.gz", "Uni2-VGA8.psf.gz", "CyrSlav-VGA8.psf.gz"}},
    {14, {"Uni2-VGA14.psf.gz", "FullCyrSlav-VGA14.psf.gz", "CyrSlav-VGA14.psf.gz"}},
    {16, {"FullCyrSlav-VGA16.psf.gz", "Uni2-VGA16.psf.gz", "CyrSlav-VGA16.psf.gz"}},
};

} // namespace

// Bytes below 20h index kControlSymbols directly (byte 0 gives 0, which load never asks for), 7Fh
// has its own symbol, and every other byte goes through the CP866 code page table.
char32_t rom_glyph_code_point(std::uint8_t byte) {
    if (byte < 0x20)
        return kControlSymbols[byte];
    if (byte == 0x7F)
        return 0x2302;
    return core::to_unicode(core::CodePage::Cp866, byte);
}

// Decodes a PSF1 or PSF2 image into glyph rows and by_code_point; any format, header or length
// problem returns nullopt with a message.
std::optional<PsfFont> parse_psf(std::span<const std::uint8_t> b, std::string* error) {
    PsfFont font;
    std::size_t count = 0, table = 0;
    bool has_table = false, utf8_table = false;
    // PSF1 has a 4-byte header, width fixed at 8 and one byte per row. Mode bit 0 doubles the
    // glyph count and bits 1-2 say a Unicode table follows: mode 01h with height 16 gives 512
    // glyphs and a table at 4 + 512 * 16 = 8196.
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        const std::uint8_t mode = b[2];
        font.width = 8;
        font.height = b[3];
        font.bytes_per_glyph = font.height;
        count = (mode & 0x01) ? 512 : 256;
        has_table = mode & 0x06;
        table = 4 + count * std::size_t(font.bytes_per_glyph);
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
        const std::uint32_t header = le32(b, 8), flags = le32(b, 12), n = le32(b, 16),
                            per_glyph = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
        // Rows are padded to whole bytes, so per_glyph must equal height times the rounded-up byte
        // width: 16 for an 8x16 font, 32 for a 9x16 one.
        if (header < 32 || n == 0 || n > 65536 || height == 0 || height > 64 || width == 0 ||
            width > 64 || per_glyph != height * ((width + 7) / 8)) {
            set_error(error, "bad PSF2 header");
            return std::nullopt;
        }
        font.width = int(width);
        font.height = int(height);
        font.bytes_per_glyph = int(per_glyph);
        count = n;
        has_table = flags & 1;
        utf8_table = true;
        // In both formats table marks the end of the bitmaps and the start of the Unicode table.
        table = header + count * per_glyph;
        if (header > b.size()) {
            set_error(error, "truncated PSF2 file");
            return std::nullopt;
        }
        font.glyphs.assign(b.begin() + header, b.begin() + std::min<std::size_t>(table, b.size()));
    } else {
        set_error(error, "not a PSF font");
        return std::nullopt;
    }
    // Checked after both branches, so a file cut off inside its bitmaps is refused even though the
    // PSF2 branch has already copied what was present.
    if (font.height == 0 || table > b.size()) {
        set_error(error, "truncated PSF font");
        return std::nullopt;
    }
    // Only PSF1 arrives here with no glyphs; its bitmaps start right after the 4-byte header.
    if (font.glyphs.empty())
        font.glyphs.assign(b.begin() + 4, b.begin() + std::ptrdiff_t(table));
    if (!has_table) {
        for (std::size_t i = 0; i < count; ++i)
            font.by_code_point.emplace(char32_t(i), int(i));
        return font;
    }
    // Each glyph's entry is a run of code points closed by a terminator. After a sequence marker,
    // the rest of the entry holds multi-code-point sequences, which are skipped because only
    // single code points key the map. emplace keeps the first glyph seen for a code point.
    std::size_t at = table, glyph = 0;
    bool in_sequence = false;
    if (!utf8_table) {
        // PSF1 entries are 16-bit little-endian values: FFFFh closes a glyph's entry and FFFEh
        // starts its sequences.
        while (at + 1 < b.size() && glyph < count) {
            const unsigned v = b[at] | (b[at + 1] << 8);
            at += 2;
            if (v == 0xFFFF) {
                ++glyph;
                in_sequence = false;
            } else if (v == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence) {
                font.by_code_point.emplace(char32_t(v), int(glyph));
            }
        }
    } else {
        const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
        // PSF2 entries are UTF-8, with the bytes FFh and FEh, which never occur in UTF-8, as
        // terminator and sequence marker.
        while (at < b.size() && glyph < count) {
            if (b[at] == 0xFF) {
                ++glyph;
                in_sequence = false;
                ++at;
            } else if (b[at] == 0xFE) {
                in_sequence = true;
                ++at;
            } else {
                auto cp = core::next_utf8(text, at);
                if (cp && !in_sequence)
                    font.by_code_point.emplace(*cp, int(glyph));
            }
        }
    }
    return font;
}

// zlib is loaded when fonts are first read: a program that never starts the
// emulated PC (a conversion on the command line) never binds it.
struct Zlib {
    // Typed from the zlib.h declarations, so calls through these pointers are checked against the
    // real signatures.
    decltype(&::gzopen) open = nullptr;
    decltype(&::gzread) read = nullptr;
    decltype(&::gzclose) close = nullptr;
};

const Zlib* zlib() {
    // Function-local static: binding happens once, on the first call, and a failed binding stays
    // cached as nullptr for the rest of the run.
    static const Zlib* library = [] () -> const Zlib* {
        void* handle = host::open_library("libz.so.1");
        static Zlib z;
        const bool complete = host::bind_function(handle, "gzopen", z.open) &&
                              host::bind_function(handle, "gzread", z.read) &&
                              host::bind_function(handle, "gzclose", z.close);
        return complete ? &z : nullptr;
    }();
    return library;
}

// Reads the whole file in 16 KiB chunks. It fails on an open or read error, or once the total
// would pass max_bytes, and partial data is dropped.
std::optional<std::vector<std::uint8_t>>
read_maybe_gzip(const std::string& path, std::size_t max_bytes, std::string* error) {
    const Zlib* z = zlib();
    if (!z) {
        set_error(error, "cannot load libz.so.1");
        return std::nullopt;
    }
    // gzread passes plain files through unchanged.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> file(z->open(path.c_str(), "rb"), z->close);
    // The unique_ptr above uses gzclose as its deleter, so the file is closed on every return
    // below.
    if (!file) {
        set_error(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    for (;;) {
        const int n = z->read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            set_error(error, "cannot read " + path);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (out.size() + std::size_t(n) > max_bytes) {
            set_error(error, path + " is too large");
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

// Every height must yield at least one usable font, or the whole load fails naming that height.
// Files that are missing, larger than 4 MiB (1 << 22), unparsable or of another size are skipped
// silently.
std::optional<RomFonts> RomFonts::load(const std::string& directory, std::string* error) {
    RomFonts fonts;
    for (const Source& source : kSources) {
        std::vector<PsfFont> loaded;
        for (const char* name : source.files) {
            auto bytes = read_maybe_gzip(directory + "/" + name, 1 << 22);
            if (!bytes)
                continue;
            auto font = parse_psf(*bytes);
            if (font && font->height == source.height && font->width == 8)
                loaded.push_back(std::move(*font));
        }
        if (loaded.empty()) {
            set_error(error,
                      "no " + std::to_string(source.height) + "-line console font in " + directory);
            return std::nullopt;
        }
        std::uint8_t* out = source.height == 8    ? fonts.f8_.data()
                            : source.height == 14 ? fonts.f14_.data()
                                                  : fonts.f16_.data();
        // Code 0 is never filled here. For byte 10h, wanted becomes 25BAh, then 25B6h and 25B8h.
        // Each candidate is tried in every font before the next candidate, so the exact symbol in
        // a lower-ranked file beats a look-alike in the best one.
        for (int code = 1; code < 256; ++code) {
            std::vector<char32_t> wanted{rom_glyph_code_point(std::uint8_t(code))};
            for (const auto& [from, to] : kAlternates)
                if (from == wanted.front())
                    wanted.push_back(to);
            bool found = false;
            for (char32_t cp : wanted) {
                for (const PsfFont& font : loaded) {
                    auto it = font.by_code_point.find(cp);
                    // Skips map entries that point past the glyph bytes actually present.
                    if (it == font.by_code_point.end() ||
                        std::size_t(it->second + 1) * std::size_t(font.bytes_per_glyph) >
                            font.glyphs.size())
                        continue;
                    auto rows = font.glyph(it->second);
                    std::copy(rows.begin(), rows.end(), out + code * source.height);
                    found = true;
                    break;
                }
                if (found)
                    break;
            }
            // Only the 16-line set reports gaps; unmatched codes in the other sets keep whatever
            // the table already held.
            if (!found && source.height == 16)
                fonts.missing_.push_back(std::uint8_t(code));
        }
    }
    return fonts;
}

// Any height other than 8 or 14 yields the 16-line table.
std::span<const std::uint8_t> RomFonts::font(int height) const {
    if (height == 8)
        return f8_;
    if (height == 14)
        return f14_;
    return f16_;
}

} // namespace pc
