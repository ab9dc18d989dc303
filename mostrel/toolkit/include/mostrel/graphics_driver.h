#pragma once
// The graphics driver: the only code that touches the display adapter in
// graphics modes. It keeps the drawing state and carries out numbered commands
// on the 16-colour planar screen of the emulated PC, through its ports and its
// display memory (latches and write modes), never around them.
//
// Coordinates are absolute pixels of the current write page; nothing is
// clipped here (the screen port clips).
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "mostrel/rect.h"

namespace pc {
class Machine;
}

namespace mostrel {

// Command numbers of the entry.
enum DrvCommandNumber : std::uint16_t {
    kDrvMode = 0,
    kDrvClear = 1,
    kDrvPaletteSet = 2,
    kDrvPaletteGet = 3,
    kDrvWriteMode = 4,
    kDrvPenColour = 5,
    kDrvMoveTo = 6,
    kDrvLineTo = 7,
    kDrvPolyline = 8,
    kDrvPolygon = 9,
    kDrvRectOutline = 10,
    kDrvBar = 11,
    kDrvRun = 13,
    kDrvLineStyle = 14,
    kDrvFillPattern = 15,
    kDrvBackColour = 16,
    kDrvText = 17,
    kDrvFont = 18,
    kDrvGetImage = 19,
    kDrvPutImage = 20,
    kDrvGetImagePacked = 21,
    kDrvPutImagePacked = 22,
    kDrvBlockMove = 23,
    kDrvPlaneShow = 24,
    kDrvPlaneMask = 25,
    kDrvPages = 26,
    kDrvShowPage = 27,
    kDrvPan = 28,
    kDrvWaitRetrace = 29,
    kDrvVideoMemory = 30,
    kDrvSplitLine = 31,
    kDrvLineLength = 32,
    kDrvRomFont = 33,
    kDrvLightPen = 35,
    kDrvCursorHook = 36,
    kDrvGetPixel = 40,
    kDrvPutPixel = 41,
    kDrvGetPos = 42,
    kDrvModeInfo = 43,
    kDrvWaitLine = 44,
    kDrvGlyphRows = 45,
    kDrvGlyphText = 46,
    kDrvGlyphBitmap = 47,
    kDrvPolyBegin = 48,
    kDrvPolyFill = 49,
    kDrvSpanLeft = 50,
    kDrvSpanRight = 51,
};

// The command descriptor: the number and the sub-value that commands 8, 9, 17,
// 43 and 46 read (a count or a mode number).
struct DrvCommand {
    std::uint16_t number = 0;
    std::uint16_t sub = 0;
};

// The parameter block: the command's 16-bit words (results are written back
// into them), and the bytes the command reads or writes where the block would
// hold bytes or a far pointer (strings, the pattern, glyph rows, image buffers,
// the font's glyph table). A block too short for its command makes the command
// do nothing.
struct DrvParams {
    std::span<std::int16_t> words;
    std::span<std::uint8_t> bytes;
    // Command 18: the glyph table (glyph n at n x height); it must outlive its use.
    std::span<const std::uint8_t> font;
};

// The 20-byte mode record of command 43.
struct DrvModeRecord {
    std::uint16_t width = 0, height = 0, virtual_width = 0, video_lines = 0, four = 4,
                  bytes_per_line = 0;
    std::uint8_t pages = 0, one = 1, planes = 4, four_b = 4, zero = 0, one_b = 1, eight = 8,
                 fourteen = 14;
    std::array<std::uint8_t, 20> bytes() const;
};

// Display memory of the graphics modes, and the offset of the eight bytes in
// which the driver keeps the pattern of patterned fills (below every screen).
constexpr std::uint16_t kDisplaySegment = 0xA000;
constexpr std::uint16_t kPatternCacheOffset = 0xFFC7;

// Appends the run-length form of one PCX scan line (the rows of all its planes,
// one after the other) to out: runs of up to 63 equal bytes, across plane
// boundaries; a single byte of C0h or above takes a count of its own.
// Returns the number of bytes appended.
std::size_t PcxEncodeLine(std::span<const std::uint8_t> raw, std::vector<std::uint8_t>& out);

// Copy record of DrvPlaneCopy: a plane number 0-3 is a video plane, 4 or more
// the memory buffer; a set flag makes that side's row stride the page's bytes
// per line less the bytes per row (memory sides are contiguous otherwise).
struct DrvPlaneCopyRecord {
    std::int16_t source_plane = 0;
    std::int16_t source_flag = 0;
    std::int16_t destination_plane = 0;
    std::int16_t destination_flag = 0;
    std::int16_t bytes_per_row = 0;
    std::int16_t rows = 0;
    std::int16_t source_column = 0;
    std::int16_t source_row = 0;
    std::int16_t destination_column = 0;
    std::int16_t destination_row = 0;
    std::span<std::uint8_t> memory;
};

// The drawing state, readable by the layers above.
struct DrvState {
    int mode = 0;
    int row = 0; // register row 1-7, 0 in text mode
    int bytes_per_line = 80;
    int width = 0, height = 0;
    int lines_per_page = 0;
    std::uint16_t write_segment = 0xA000, read_segment = 0xA000;
    std::uint16_t display_start = 0;
    std::uint16_t words_per_page = 0;
    int pen = 15;
    int background = 0;
    bool transparent = false;
    int function = 0; // 0 replace, 1 AND, 2 OR, 3 XOR
    std::uint16_t style = 0xFFFF;
    std::uint16_t running_style = 0xFFFF;
    bool styled = false;
    std::array<std::uint8_t, 64> pattern{};
    bool patterned = false;
    Point position;
    int font_height = 14;
    int glyph_first = 0, glyph_last = 0;
    std::array<std::uint8_t, 16> palette{};
    std::uint8_t plane_write_mask = 0x0F;
    std::uint8_t plane_display_mask = 0x0F;
    std::uint8_t overflow = 0;
    // The row offset DrvPcxLine encodes (row x bytes per line) and its result.
    std::uint16_t pcx_row_offset = 0;
    int pcx_count = 0;
};

class GraphicsDriver {
public:
    static constexpr int kModes = 13;
    static constexpr int kSpanRows = 1024;

    explicit GraphicsDriver(pc::Machine& machine);

    // The single entry. Numbers with no handler (12, 34, 37-39, above 51) do
    // nothing. False when the block is too short for the command.
    bool Call(const DrvCommand& command, const DrvParams& params);

    const DrvState& State() const { return state_; }
    // Sets the row offset that DrvPcxLine reads (row x bytes per line).
    void SetPcxRow(int row);
    // Moves where drawing goes in display memory (the write page's segment);
    // the next DrvPages sets it from the page again.
    void SetWriteSegment(std::uint16_t segment) { state_.write_segment = segment; }
    static std::string_view ModeName(int mode);
    static DrvModeRecord ModeRecord(int mode);

    // Wrappers, one per command.
    void DrvGraphicsMode(int mode);
    void DrvTextMode();
    void DrvClear();
    void DrvPaletteSet(int index, int red, int green, int blue);
    void DrvPaletteGet(int index, int& red, int& green, int& blue);
    void DrvWriteMode(int function);
    void DrvPenColour(int colour);
    void DrvMoveTo(int x, int y);
    void DrvLineTo(int x, int y);
    // Points as x0, y0, x1, y1 ...; a filled polygon when fill is set.
    void DrvPolyline(std::span<const std::int16_t> points, bool fill = false);
    // Outline, or a bar when fill is set; a bar writes the normalised corners back.
    void DrvRect(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2,
                 bool fill = false);
    void DrvRect(int x1, int y1, int x2, int y2, bool fill = false);
    void DrvRun(int colour, int length, int direction);
    void DrvLineStyle(std::uint16_t style);
    void DrvFillPattern(std::span<const std::uint8_t, 64> pattern);
    void DrvBackColour(int colour);
    void DrvText(std::span<const std::uint8_t> codes);
    void DrvText(std::string_view codes);
    // The glyph table of an 8-pixel-wide bitmap font, one byte a row.
    void DrvFont(std::span<const std::uint8_t> glyphs, int height);
    void DrvGetImage(int width, int height, std::span<std::uint8_t> buffer);
    void DrvPutImage(int width, int height, std::span<const std::uint8_t> buffer);
    void DrvGetImagePacked(int width, int height, std::span<std::uint8_t> buffer);
    void DrvPutImagePacked(int width, int height, std::span<const std::uint8_t> buffer);
    void DrvBlockMove(int source_x, int source_y, int destination_x, int destination_y, int width,
                      int height);
    void DrvPlaneShow(int mask);
    void DrvPlaneMask(int mask);
    void DrvPages(int read_page, int write_page);
    void DrvShowPage(int page);
    void DrvPan(int x, int y);
    void DrvWaitRetrace(int times = 1);
    int DrvVideoMemory();
    void DrvSplitLine(int line);
    void DrvLineLength(int words);
    // The ROM font of that height (8 gives the 8 x 8 font, else 8 x 14); it becomes
    // the current font when select is 1. Returns the font's address in the machine.
    std::uint32_t DrvRomFont(int height, int select);
    void DrvLightPen(int& x, int& y);
    void DrvCursorHook(int sub_code);
    int DrvGetPixel(int x, int y);
    void DrvPutPixel(int x, int y, int colour);
    Point DrvGetPos();
    DrvModeRecord DrvModeInfo(int mode);
    void DrvWaitLine(int n);
    // Glyph rows first .. last - 1 of each character at (x + 8k, y + row).
    void DrvGlyphText(int first, int last, std::span<const std::uint8_t> codes);
    // One 8-pixel-wide bitmap, a byte a row, rows first .. last - 1.
    void DrvGlyphBitmap(int first, int last, std::span<const std::uint8_t> rows);
    void DrvPolyBegin();
    void DrvPolyFill();
    void DrvSpanLeft(int first, int count, int x);
    void DrvSpanRight(int first, int count, int x);

    // Functions outside the command table.
    void DrvPcxHeader();
    // The 128-byte header prepared by DrvPcxHeader.
    std::span<const std::uint8_t, 128> PcxHeader() const { return pcx_header_; }
    void DrvPcxLine();
    // The bytes DrvPcxLine encoded.
    std::span<const std::uint8_t> PcxLine() const {
        return {pcx_line_.data(), std::size_t(state_.pcx_count)};
    }
    void DrvPlaneCopy(const DrvPlaneCopyRecord& record);
    void DrvPutOpaque();
    void DrvPutTransparent(int a, int b);
    // layout: low word the bytes of one image row (four plane rows), high word the
    // bytes of one plane row.
    void DrvPutPlanar(std::span<const std::uint8_t> image, std::uint32_t layout, int source_x,
                      int source_y, int destination_x, int destination_y, int width, int height);
    void DrvRegionBegin(int side);
    // Fills the rows between the recorded boundaries, within columns x1..x2.
    void DrvRegionFill(int first, int last, int x1 = 0, int x2 = 0x7FFF);
    // The conic a*dx^2 + b*dx*dy + c*dy^2 = f around the centre, plotted inside the
    // clip rectangle from start to end (both (0, 0): the whole curve), counter-clockwise
    // on the screen.
    void DrvConicArc(Point centre, std::int16_t a, std::int16_t b, std::int16_t c, std::int64_t f,
                     const Rect& clip, Point start, Point end);

private:
    struct Impl;
    friend struct Impl;
    pc::Machine& m_;
    DrvState state_;
    std::array<std::int16_t, kSpanRows> left_{};
    std::array<std::int16_t, kSpanRows> right_{};
    // After a reset, only rows span_lo_..span_hi_ may hold spans: a small
    // polygon neither resets nor scans the whole screen.
    bool spans_bounded_ = false;
    int span_lo_ = kSpanRows, span_hi_ = -1;
    std::int16_t span_reset_left_ = 0, span_reset_right_ = 0;
    std::array<std::uint8_t, 128> pcx_header_{};
    std::vector<std::uint8_t> pcx_line_;
    std::span<const std::uint8_t> font_;
    std::array<std::uint8_t, 256 * 16> rom_font_{};
    // The value last written to the bit-mask register since it was selected, or -1.
    int bit_mask_written_ = -1;
    // Plotter choice: 0 draw, 1 polygon edges, 2 region left side, 3 region right side.
    int recorder_ = 0;
    // Planar put: transparent colours, or opaque when put_two_ is false.
    bool put_two_ = false;
    int put_a_ = 0, put_b_ = 0;
    std::uint16_t equipment_ = 0;
};

} // namespace mostrel
