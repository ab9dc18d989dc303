/*
 * Maps a Windows-style LOGFONT onto an installed font file and turns it into pixel metrics and
 * monochrome glyph bitmaps using FreeType and fontconfig. A face name is first mapped to a family
 * by a fixed alias table or by the family bits. Fontconfig then finds a file for that family,
 * optionally warmed up early on a worker thread by PrepareFonts. open_font derives cell height,
 * ascent, leading, widths and line positions from the face's tables and sets the FreeType size,
 * and realize_font caches the results by request. RealFont then maps single bytes to glyph
 * indices, caches advances and rendered glyphs per byte, and converts each bitmap into a
 * byte-per-pixel image plus horizontal runs of set pixels.
 */
#include "font_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "core/codepage.h"

namespace win16 {

namespace {

// The faces the programs ask for and the metric twins that stand in for them.
struct FaceAlias {
    const char* asked;
    const char* family;
};
// twin_of scans this table in order and returns the first entry whose asked name matches without
// regard to case.
constexpr FaceAlias kAliases[] = {
    {"Arial", "Liberation Sans"},       {"Helv", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},   {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},      {"Times New Roman", "Liberation Serif"},
    {"Tms Rmn", "Liberation Serif"},    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"CourierNew", "Liberation Mono"},
    {"Courier", "Liberation Mono"},     {"Symbol", "Standard Symbols PS"},
};

// Folds case by setting bit 0x20 on both characters, so "ARIAL" and "arial" compare equal; the
// names match only if both strings also end at the same point.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20))
            return false;
    return *a == *b;
}

const char* twin_of(const LOGFONT& lf) {
    // lfFaceName may fill all LF_FACESIZE bytes with no terminator, so it is copied into a buffer
    // one byte longer that stays zero-terminated.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    for (const auto& a : kAliases)
        if (same_name(face, a.asked))
            return a.family;
    // Unknown or empty names: the family bits choose, as font mapping did.
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return "Liberation Serif";
    case FF_MODERN:
        return "Liberation Mono";
    default:
        return (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? "Liberation Mono" : "Liberation Sans";
    }
}

FT_Library library() {
    // Initialised once on first call; if FreeType fails to start, the null handle is kept and
    // every later call returns null too.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// Fontconfig's set-up (its configuration files parsed, its caches read),
// started early on a thread of its own by PrepareFonts.
std::future<bool>& pending_fontconfig() {
    static std::future<bool> pending;
    return pending;
}
bool fontconfig_asked = false; // set up, or being set up, on this thread

bool fontconfig_ready() {
    // Runs once. Setting fontconfig_asked first stops PrepareFonts from starting a thread after
    // this point. A future left by PrepareFonts is waited on and read exactly once, otherwise
    // FcInit runs here. FcFini is registered for exit only after success.
    static bool ready = [] {
        fontconfig_asked = true;
        auto& pending = pending_fontconfig();
        if (!(pending.valid() ? pending.get() : FcInit()))
            return false;
        std::atexit(FcFini);
        return true;
    }();
    return ready;
}

// A file of the Symbol twin whose own encoding reaches the Greek letters (some
// formats of the face carry only a Unicode table).
std::optional<std::string> find_symbol_file(FT_Library lib, const char* family) {
    if (!fontconfig_ready())
        return std::nullopt;
    // Lists every file of the family rather than matching one, so each candidate can be opened and
    // its charmaps checked.
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    std::optional<std::string> found;
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FT_Face face = nullptr;
        if (FT_New_Face(lib, reinterpret_cast<const char*>(file), 0, &face) != 0)
            continue;
        // Takes the first file whose Adobe custom charmap selects and maps the byte 'p' to a real
        // glyph; the loop condition stops at the first hit.
        if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) == 0 && FT_Get_Char_Index(face, 'p'))
            found = reinterpret_cast<const char*>(file);
        FT_Done_Face(face);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

std::optional<std::string> find_file(const char* family, bool bold, bool italic) {
    if (!fontconfig_ready())
        return std::nullopt;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Weight and slant go into the pattern before substitution so the match prefers the bold or
    // italic style file.
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return std::nullopt;
    std::optional<std::string> path;
    FcChar8* file = nullptr;
    FcChar8* got = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch) {
        // The returned family is compared case-insensitively with the one asked for. A mismatch
        // only prints a warning; the matched file is used either way, and the result is empty only
        // when the match lacks a file or family.
        if (same_name(reinterpret_cast<const char*>(got), family))
            path = reinterpret_cast<const char*>(file);
        else
            std::fprintf(stderr, "gdi: font \"%s\" is not installed; using \"%s\"\n", family,
                         reinterpret_cast<const char*>(got));
        if (!path)
            path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    return path;
}

int px(double units, double scale) {
    // Rounds font units times a scale to the nearest pixel, e.g. 900 units at 0.02 gives 18.
    return int(std::lround(units * scale));
}

using Key = std::tuple<int, int, int, int, int, int, int, std::string>;

} // namespace

void PrepareFonts() {
    auto& pending = pending_fontconfig();
    // Has effect only before the first fontconfig_ready call and only once; later calls find
    // either the flag set or a future already pending.
    if (!fontconfig_asked && !pending.valid())
        pending = std::async(std::launch::async, [] { return FcInit() != FcFalse; });
}

RealFont::~RealFont() {
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
}

// Returns a newly allocated font owned by the caller, or null when FreeType is unavailable or no
// file could be opened.
RealFont* open_font(const LOGFONT& lf, double scale_x, double scale_y) {
    FT_Library lib = library();
    if (!lib)
        return nullptr;
    const char* family = twin_of(lf);
    // Any weight from FW_SEMIBOLD up asks for the bold style.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool symbol = same_name(family, "Standard Symbols PS");
    // For the symbol twin a file with a byte-encoded charmap is tried first, falling back to the
    // ordinary style match.
    auto file = symbol ? find_symbol_file(lib, family) : std::nullopt;
    if (!file)
        file = find_file(family, bold, lf.lfItalic != 0);
    FT_Face face = nullptr;
    if (!file || FT_New_Face(lib, file->c_str(), 0, &face) != 0) {
        // The failure message is printed once per process, not once per request.
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "gdi: no font found for \"%s\"\n", family);
        told = true;
        return nullptr;
    }
    auto f = std::make_unique<RealFont>();
    f->face_ = face;
    f->face_name.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    f->symbol = symbol;
    if (f->symbol) {
        // The face's own byte encoding puts the Greek letters, arrows and relations
        // where the old Symbol font had them.
        if (FT_Select_Charmap(face, FT_ENCODING_ADOBE_CUSTOM) != 0)
            FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    } else {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    // A zero units-per-em is replaced by 1000 so the scale divisions below stay finite.
    double upem = face->units_per_EM ? face->units_per_EM : 1000;
    double win_ascent = face->bbox.yMax, win_descent = -face->bbox.yMin;
    double avg = 0, strike = 0, strike_size = 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 Windows ascent and descent are used only when their sum is positive; otherwise the
    // bounding box values stay in place and average width and strikeout remain unknown.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        win_ascent = os2->usWinAscent;
        win_descent = os2->usWinDescent;
        avg = os2->xAvgCharWidth;
        strike = os2->yStrikeoutPosition;
        strike_size = os2->yStrikeoutSize;
    }
    double cell_units = std::max(1.0, win_ascent + win_descent);
    // Sizes are bounded before any conversion: a client may pass any int.
    int asked =
        lf.lfHeight == 0
            ? 16
            : int(std::lround(std::clamp(std::fabs(double(lf.lfHeight)) * scale_y, 1.0, 2000.0)));
    double em; // pixels per em
    // Positive or zero heights give the whole cell, negative ones the em. With upem 1000, ascent
    // 900 and descent 300, height 24 gives em 20, ascent 18, descent 6 and internal leading 4.
    // Height -20 gives em 20 and the same 18, 6 and 4.
    if (lf.lfHeight >= 0) {
        // A positive height is the whole cell.
        em = asked * upem / cell_units;
        f->ascent = px(win_ascent, asked / cell_units);
        f->descent = asked - f->ascent;
    } else {
        em = asked;
        f->ascent = px(win_ascent, em / upem);
        f->descent = px(win_descent, em / upem);
    }
    f->height = f->ascent + f->descent;
    f->internal_leading = std::max(0, f->height - int(std::lround(em)));
    // FreeType's descender is negative, so this is the line height minus the ascender-to-descender
    // span, clamped to zero below.
    double line_gap = face->height - (face->ascender - face->descender);
    f->external_leading = std::max(0, px(line_gap, em / upem));
    double k = em / upem;
    // Without an OS/2 average width, the unscaled advance of 'x' stands in, or half an em if that
    // glyph cannot be loaded.
    if (avg <= 0) {
        FT_UInt x = FT_Get_Char_Index(face, f->symbol ? 'x' : U'x');
        if (x && FT_Load_Glyph(face, x, FT_LOAD_NO_SCALE) == 0)
            avg = face->glyph->metrics.horiAdvance;
        else
            avg = upem / 2;
    }
    double natural = std::max(1.0, avg * k);
    double stretch = 1;
    if (lf.lfWidth != 0) {
        // A forced width stretches the glyphs to that average width.
        double wanted = std::clamp(std::fabs(double(lf.lfWidth)) * scale_x, 1.0, 2000.0);
        // For example, an average of 400 units at k 0.02 is 8 pixels natural; a width of 10 gives
        // stretch 1.25 and ave_width 10.
        stretch = wanted / natural;
        f->ave_width = int(std::lround(wanted));
    } else {
        f->ave_width = int(std::lround(natural));
    }
    // At 72 dpi one point equals one pixel, so these are pixel sizes in 26.6 fixed point; only the
    // horizontal size carries the stretch.
    FT_Set_Char_Size(face, FT_F26Dot6(std::lround(em * stretch * 64)),
                     FT_F26Dot6(std::lround(em * 64)), 72, 72);
    // Never less than the average width, so a face reporting a small maximum advance cannot shrink
    // it.
    f->max_width = std::max(f->ave_width, px(face->max_advance_width, k * stretch));
    f->weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f->italic = lf.lfItalic;
    f->underline = lf.lfUnderline;
    f->strike_out = lf.lfStrikeOut;
    f->fixed_pitch = FT_IS_FIXED_WIDTH(face);
    // Bold and italic are made up in load only when the chosen file's style flags lack them.
    f->synthetic_bold_ = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    f->synthetic_italic_ = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    f->line_thickness = std::max(1, px(face->underline_thickness, k));
    // FreeType gives the underline position as negative below the baseline, so it is negated into
    // a downward offset of at least one pixel.
    f->underline_offset = std::max(1, px(-face->underline_position, k));
    // Without an OS/2 strikeout position the line is placed a third of the ascent above the
    // baseline.
    f->strike_offset = strike > 0 ? px(strike, k) : std::max(1, f->ascent / 3);
    if (strike_size > 0)
        f->line_thickness = std::max(f->line_thickness, 1);
    return f.release();
}

std::shared_ptr<RealFont> realize_font(const LOGFONT& lf, double scale_x, double scale_y) {
    static std::map<Key, std::shared_ptr<RealFont>> cache;
    // Italic, underline and strikeout are packed as bits 0 to 2. Scales are rounded to 1/4096
    // steps, so 1.5 becomes 6144 and tiny scale differences share an entry.
    Key key{lf.lfHeight,
            lf.lfWidth,
            lf.lfWeight,
            lf.lfItalic | lf.lfUnderline << 1 | lf.lfStrikeOut << 2,
            lf.lfPitchAndFamily,
            int(std::lround(scale_x * 4096)),
            int(std::lround(scale_y * 4096)),
            std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // Clearing drops only the cache's references; fonts still held elsewhere stay alive through
    // their shared pointers.
    if (cache.size() > 256)
        cache.clear(); // only the last few fonts are ever in use; objects keep theirs
    // A null result is cached as well, so the same failed request is not looked up again until the
    // cache is cleared.
    std::shared_ptr<RealFont> f(open_font(lf, scale_x, scale_y));
    cache.emplace(key, f);
    return f;
}

unsigned RealFont::index_of(std::uint8_t byte) const {
    auto face = static_cast<FT_Face>(face_);
    // Symbol faces look the byte up directly in their byte charmap; others convert it from code
    // page 1252 to Unicode first.
    FT_UInt index = symbol
                        ? FT_Get_Char_Index(face, byte)
                        : FT_Get_Char_Index(face, core::to_unicode(core::CodePage::Cp1252, byte));
    if (symbol && index == 0)
        index = FT_Get_Char_Index(face, 0xF000u + byte);
    return index;
}

const Glyph& RealFont::glyph(std::uint8_t byte) {
    // One slot per byte value, filled on first use; the reference returned stays valid while the
    // font lives because the Glyph is held behind a unique pointer.
    auto& slot = glyphs_[byte];
    if (slot)
        return *slot;
    slot = std::make_unique<Glyph>();
    render(index_of(byte), *slot);
    return *slot;
}

int RealFont::advance(std::uint8_t byte) {
    // A rendered glyph already holds the advance, so only bytes never rendered take the load-only
    // path.
    if (glyphs_[byte])
        return glyphs_[byte]->advance;
    if (!known_[byte]) {
        // Rendering leaves the advance as loading makes it.
        const bool loaded = load(index_of(byte));
        advances_[byte] =
            loaded ? int((static_cast<FT_Face>(face_)->glyph->advance.x + 32) >> 6) : 0;
        known_[byte] = true;
    }
    return advances_[byte];
}

bool RealFont::load(unsigned index) {
    auto face = static_cast<FT_Face>(face_);
    // Loads with monochrome hinting, so advances and outlines match what FT_RENDER_MODE_MONO will
    // draw.
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    FT_GlyphSlot g = face->glyph;
    // A face without the asked weight or slant gets them made up, as the old
    // interface made up bold and italic for fonts that lacked them.
    if (synthetic_bold_ && g->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Embolden(g);
    if (synthetic_italic_ && g->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(g);
    return true;
}

Glyph RealFont::unicode_glyph(char32_t code_point) {
    auto face = static_cast<FT_Face>(face_);
    // The face's own charmap is restored after the lookup so byte lookups through index_of keep
    // working; the glyph returned is not cached.
    FT_CharMap own = face->charmap;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_UInt index = FT_Get_Char_Index(face, code_point);
    FT_Set_Charmap(face, own);
    Glyph g;
    render(index, g);
    return g;
}

void RealFont::render(unsigned index, Glyph& out) {
    Glyph* slot = &out;
    // On a failed load or render, out keeps whatever it held, which for a fresh Glyph is its
    // default state.
    if (!load(index))
        return;
    FT_GlyphSlot g = static_cast<FT_Face>(face_)->glyph;
    if (FT_Render_Glyph(g, FT_RENDER_MODE_MONO) != 0)
        return;
    slot->advance = int((g->advance.x + 32) >> 6);
    slot->left = g->bitmap_left;
    slot->top = g->bitmap_top;
    slot->width = int(g->bitmap.width);
    slot->height = int(g->bitmap.rows);
    slot->bits.assign(std::size_t(slot->width) * std::size_t(slot->height), 0);
    for (int y = 0; y < slot->height; ++y) {
        // Uses the signed pitch to find each row, so bitmaps stored bottom-up are handled as well.
        const unsigned char* row = g->bitmap.buffer + std::ptrdiff_t(y) * g->bitmap.pitch;
        for (int x = 0; x < slot->width; ++x) {
            // Mono bitmaps pack eight pixels per byte with the leftmost in the high bit; any other
            // pixel mode is thresholded at 128.
            bool on = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] >> (7 - x % 8)) & 1
                                                                 : row[x] >= 128;
            slot->bits[std::size_t(y * slot->width + x)] = on;
        }
    }
    for (int y = 0; y < slot->height; ++y) {
        const std::uint8_t* bits = slot->bits.data() + std::size_t(y) * std::size_t(slot->width);
        // Each run records its row, first set column and the column just past its end, e.g. pixels
        // 3 to 5 set give {y, 3, 6}.
        for (int x = 0; x < slot->width;) {
            if (!bits[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < slot->width && bits[x])
                ++x;
            slot->runs.push_back({y, start, x});
        }
    }
}

} // namespace win16
