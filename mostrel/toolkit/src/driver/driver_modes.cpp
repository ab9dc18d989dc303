// Mode set, pages, palette, registers and the command entry of the graphics driver.
#include <algorithm>
#include <cstring>

#include "driver_impl.h"
#include "pc/bios_data_area.h"

namespace mostrel {

namespace {

// One row per mode number. It holds the name, the size reported to callers, and how set_mode
// reaches the mode: a BIOS call or the driver's own register tables. It also names the register
// row that indexes kPageRows, kCrtcRows and kMiscRow, and the line length, page count and video
// lines copied into the mode record.
struct ModeRow {
    const char* name;
    // record_height goes into the mode record in place of height; only the 512x512 row has the two
    // differ (511 against 512).
    int width, height, record_height;
    int bios;     // BIOS mode (AX), -1 for the driver's own registers
    int bios_bl;  // BL for the adapter-specific calls, -1 when unused
    int crtc9;    // value for display timing register 9 afterwards, -1 for none
    // Row 0 is only the text mode. Modes of equal geometry share a row; for example VEGA, VGA,
    // Everex and Genoa 640x480 all use row 5.
    int row;      // register row
    int bytes_per_line;
    int pages;
    int video_lines;
};

// Indexed by mode number. ModeRecord and set_mode turn any number outside 0 to kModes-1 into 1
// before indexing.
constexpr ModeRow kModeTable[GraphicsDriver::kModes] = {
    {"EGA_80x25", 80, 25, 25, 0x03, -1, -1, 0, 160, 8, 25},
    {"EGA_640x350", 640, 350, 350, 0x10, -1, 0x00, 1, 80, 2, 408},
    {"EGA_512x430", 512, 430, 430, -1, -1, -1, 2, 64, 2, 512},
    {"EGA_512x512", 512, 512, 511, -1, -1, -1, 3, 64, 2, 512},
    {"EGA_640x200", 640, 200, 200, 0x0E, -1, 0x80, 4, 80, 4, 204},
    {"VEGA_640x480", 640, 480, 480, -1, -1, -1, 5, 80, 1, 816},
    {"VEGA_752x410", 752, 410, 410, -1, -1, -1, 6, 94, 1, 816},
    {"VGA_640x480", 640, 480, 480, 0x12, -1, 0x00, 5, 80, 1, 816},
    {"EVEREX_640x480", 640, 480, 480, 0x70, 0, -1, 5, 80, 1, 816},
    {"EVEREX_752x410", 752, 410, 410, 0x70, 1, -1, 6, 94, 1, 816},
    {"GENOA_640x480", 640, 480, 480, 0x73, -1, -1, 5, 80, 1, 816},
    {"GENOA_752x410", 752, 410, 410, 0x77, -1, -1, 6, 94, 1, 816},
    {"GENOA_800x600", 800, 600, 600, 0x79, -1, -1, 7, 100, 1, 655},
};

// Per-row page layout. pages() copies words_per_page and lines_per_page for an in-range write page
// and takes the read and write segments from segment[]. show_page takes the display start from
// start[]. For example, row 4 has four pages of 8000 words (16000 bytes) at A000h, A400h, A800h
// and ACh00h, with starts 0, 4000h, 8000h and C000h.
struct PageRow {
    std::uint16_t words_per_page;
    int lines_per_page;
    std::uint16_t segment[4];
    std::uint16_t start[4];
};

// Indexed by register row 1-7.
constexpr PageRow kPageRows[8] = {
    {0, 0, {0xB800, 0xB800, 0xB800, 0xB800}, {0, 0, 0, 0}},
    {14000, 350, {0xA000, 0xA800, 0xA000, 0xA000}, {0, 0x8000, 0, 0}},
    {13760, 430, {0xA000, 0xA800, 0xA000, 0xA000}, {0, 0x8000, 0, 0}},
    {16383, 512, {0xA000, 0xA800, 0xA000, 0xA000}, {0, 0x8000, 0, 0}},
    {8000, 200, {0xA000, 0xA400, 0xA800, 0xAC00}, {0, 0x4000, 0x8000, 0xC000}},
    {19200, 480, {0xA000, 0xA000, 0xA000, 0xA000}, {0, 0, 0, 0}},
    {19270, 410, {0xA000, 0xA000, 0xA000, 0xA000}, {0, 0, 0, 0}},
    {30000, 600, {0xA000, 0xA000, 0xA000, 0xA000}, {0, 0, 0, 0}},
};

using Crtc = std::uint8_t[25];
// Each row is 25 timing values that set_mode writes in index order for the driver's own modes.
// Entry 7 of every row, BIOS modes included, also seeds the overflow shadow that the split-line
// command edits.
constexpr Crtc kCrtcRow1 = {0x5B, 0x4F, 0x53, 0x37, 0x52, 0x00, 0x6C, 0x1F, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2B,
                            0x5D, 0x28, 0x0F, 0x5F, 0x0A, 0xE3, 0xFF};
constexpr Crtc kCrtcRow2 = {0x4A, 0x3F, 0x43, 0x25, 0x41, 0x05, 0xC8, 0x1F, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAE, 0x05,
                            0xAD, 0x20, 0x0F, 0xAF, 0x05, 0xE3, 0xFF};
constexpr Crtc kCrtcRow3 = {0x4E, 0x3F, 0x42, 0x28, 0x41, 0x08, 0x0A, 0x1D, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06,
                            0xFF, 0x20, 0x0F, 0x00, 0x0A, 0xE7, 0xFF};
constexpr Crtc kCrtcRow4 = {0x70, 0x4F, 0x59, 0x2D, 0x5E, 0x06, 0x04, 0x11, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x23,
                            0xC7, 0x28, 0x00, 0xDF, 0xEF, 0xE3, 0xFF};
constexpr Crtc kCrtcRow5 = {0x64, 0x4F, 0x53, 0x21, 0x53, 0x00, 0xF0, 0x1F, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x2C,
                            0xDF, 0x28, 0x0F, 0xE1, 0x0C, 0xE3, 0xFF};
constexpr Crtc kCrtcRow6 = {0x76, 0x5D, 0x61, 0x31, 0x61, 0x0D, 0xA8, 0x1F, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9A, 0x26,
                            0x99, 0x2F, 0x0F, 0x9B, 0x08, 0xE3, 0xFF};
// Row 7 takes its overflow shadow from row 6.
constexpr const std::uint8_t* kCrtcRows[8] = {nullptr,   kCrtcRow1, kCrtcRow2, kCrtcRow3,
                                              kCrtcRow4, kCrtcRow5, kCrtcRow6, kCrtcRow6};

// Written to the miscellaneous output port only for rows set up without the BIOS. The split-line
// command also tests bit 3 of the row's byte to decide whether to halve the line.
constexpr std::uint8_t kMiscRow[8] = {0, 0, 0xA7, 0xAB, 0, 0xAB, 0xAB, 0};
// Sequencer indexes 1 to 4, written while the sequencer is held in reset.
constexpr std::uint8_t kSequencer[4] = {0x01, 0x0F, 0x00, 0x06};
// Graphics controller indexes 0 to 8, written in order, so the bit mask ends at FFh.
constexpr std::uint8_t kGraphics[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
// Entries 0 to 15 are the attribute palette and entries 16 to 19 the remaining attribute
// registers. The first 16 also become the palette shadow for modes the driver sets up itself.
constexpr std::uint8_t kAttributes[20] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                          0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
                                          0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00};
// The BIOS sets colour 6 to brown (14h), not dark yellow: the shadow of a BIOS
// mode keeps what the screen shows, so that exported files show it too.
constexpr std::uint8_t kBiosPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Row 4 takes its 16-entry palette shadow from this table, ahead of the BIOS palette, even though
// its mode is set by the BIOS.
constexpr std::uint8_t kAttributesRow4[20] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                              0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                              0x16, 0x17, 0x01, 0x00, 0x0F, 0x00};

// Bounded waits: the adapter's status bits change as they are read, so these
// end quickly; the bound keeps a broken adapter from hanging the program.
constexpr int kWaitLimit = 1 << 16;

} // namespace

// Lays the record out little-endian: six 16-bit fields in bytes 0 to 11, then eight single bytes
// in bytes 12 to 19. For example, a width of 640 (0280h) becomes 80h, 02h.
std::array<std::uint8_t, 20> DrvModeRecord::bytes() const {
    std::array<std::uint8_t, 20> b{};
    const std::uint16_t w[6] = {width, height, virtual_width, video_lines, four, bytes_per_line};
    for (int i = 0; i < 6; ++i) {
        b[std::size_t(2 * i)] = std::uint8_t(w[i]);
        b[std::size_t(2 * i + 1)] = std::uint8_t(w[i] >> 8);
    }
    const std::uint8_t tail[8] = {pages, one, planes, four_b, zero, one_b, eight, fourteen};
    std::memcpy(b.data() + 12, tail, 8);
    return b;
}

// font_ views the first 256 × 14 bytes of rom_font_, so text has a 14-row font to index from the
// start. load_rom_font fills those bytes and may narrow the view to 8 rows.
GraphicsDriver::GraphicsDriver(pc::Machine& machine) : m_(machine) {
    font_ = std::span<const std::uint8_t>(rom_font_.data(), 256 * 14);
}

// Numbers outside the table give an empty view rather than a fallback name.
std::string_view GraphicsDriver::ModeName(int mode) {
    return mode >= 0 && mode < kModes ? kModeTable[mode].name : std::string_view();
}

// Only the mode-specific fields are set; the rest keep the defaults DrvModeRecord gives them.
// Out-of-range numbers describe mode 1, matching what set_mode would pick.
DrvModeRecord GraphicsDriver::ModeRecord(int mode) {
    if (mode < 0 || mode >= kModes)
        mode = 1;
    const ModeRow& m = kModeTable[mode];
    DrvModeRecord r;
    r.width = std::uint16_t(m.width);
    r.height = std::uint16_t(m.record_height);
    r.virtual_width = std::uint16_t(m.width);
    r.video_lines = std::uint16_t(m.video_lines);
    r.bytes_per_line = std::uint16_t(m.bytes_per_line);
    r.pages = std::uint8_t(m.pages);
    return r;
}

// Index 5 selects write mode 2, and index 3 takes the write function (0 to 3) in bits 3 and 4.
// select_bit_mask must come last: it leaves the graphics index at 8, so later bit_mask writes to
// 3CFh land in the bit-mask register.
void GraphicsDriver::Impl::begin_draw(GraphicsDriver& d) {
    gc(d, 5, 0x02);
    gc(d, 3, d.state_.function << 3);
    select_bit_mask(d);
}

// Like begin_draw, but with function 0 whatever state_.function holds, for drawing that must
// overwrite.
void GraphicsDriver::Impl::begin_draw_replace(GraphicsDriver& d) {
    gc(d, 5, 0x02);
    gc(d, 3, 0);
    select_bit_mask(d);
}

// gc also forgets the cached mask. A later bit_mask call therefore writes even when its mask is
// FFh.
void GraphicsDriver::Impl::end_draw(GraphicsDriver& d) {
    gc(d, 5, 0x00);
    gc(d, 3, 0x00);
    gc(d, 8, 0xFF);
}

// The first loop lets any retrace already under way finish; the second returns as bit 3 of 3DAh
// rises. The call thus ends at the start of a retrace rather than in the middle of one. Both loops
// share n, so together they stop after kWaitLimit reads.
void GraphicsDriver::Impl::wait_retrace(GraphicsDriver& d) {
    int n = 0;
    while ((d.m_.in8(0x3DA) & 0x08) && ++n < kWaitLimit) {
    }
    while (!(d.m_.in8(0x3DA) & 0x08) && ++n < kWaitLimit) {
    }
}

// Write mode 0 with set/reset disabled (index 1) and all bits unmasked, so each byte write stores
// 0 in every plane the map mask enables. The length is twice words_per_page: 14000 words clear
// 28000 bytes, and the large page of 32760 words clears 65520 bytes, which still fits 16-bit
// offsets.
void GraphicsDriver::Impl::clear(GraphicsDriver& d) {
    gc(d, 5, 0x00);
    gc(d, 3, 0x00);
    gc(d, 1, 0x00);
    gc(d, 8, 0xFF);
    const std::uint16_t seg = d.state_.write_segment;
    const std::uint32_t bytes = std::uint32_t(d.state_.words_per_page) * 2;
    for (std::uint32_t i = 0; i < bytes; ++i)
        d.m_.write8(seg, std::uint16_t(i), 0);
}

// INT 10h AX=1130h returns a ROM font pointer in ES:BP. BH is 3 for the 8-row font and 2 for the
// 14-row one, so any height other than 8 is treated as 14. seg and off are optional outputs, and
// select decides whether the glyphs are copied in and made current.
void GraphicsDriver::Impl::load_rom_font(GraphicsDriver& d, int height, std::uint16_t* seg,
                                         std::uint16_t* off, bool select) {
    pc::Registers r;
    r.ax = 0x1130;
    r.set_bh(height == 8 ? 3 : 2);
    d.m_.interrupt(0x10, r);
    if (seg)
        *seg = r.es;
    if (off)
        *off = r.bp;
    if (!select)
        return;
    // The glyphs are copied out of the machine's ROM: the current font may be this
    // copy, so it is only replaced when the ROM font becomes the current one.
    const int h = height == 8 ? 8 : 14;
    // o advances as a 16-bit offset inside segment ES.
    std::uint16_t o = r.bp;
    for (int i = 0; i < 256 * h; ++i)
        d.rom_font_[std::size_t(i)] = d.m_.read8(r.es, o++);
    // font_ and font_height change together, because text indexes glyph rows as code times height.
    d.font_ = std::span<const std::uint8_t>(d.rom_font_.data(), std::size_t(256 * h));
    d.state_.font_height = h;
}

// The start address goes to CRTC 0Ch (high byte) and 0Dh (low byte), and display_start keeps a
// copy.
void GraphicsDriver::Impl::set_start(GraphicsDriver& d, std::uint16_t start) {
    crtc(d, 0x0C, start >> 8);
    crtc(d, 0x0D, start & 0xFF);
    d.state_.display_start = start;
}

// Example: in mode 4 (four pages), pages(0, 2) sets the write segment to A800h with 8000 words and
// 200 lines. In mode 1 (two pages), write page 3 counts as large: 32760 words, 65535 / 80 = 819
// lines, and segment[3], which is A000h. lines_per_page later bounds the polygon fill.
void GraphicsDriver::Impl::pages(GraphicsDriver& d, int read_page, int write_page) {
    DrvState& s = d.state_;
    const ModeRow& mode = kModeTable[s.mode];
    const PageRow& row = kPageRows[s.row];
    // Pages are 0 to 3; anything else reads as page 0 rather than past the tables.
    read_page = read_page >= 0 && read_page <= 3 ? read_page : 0;
    // Tested before clamping, so a write page past the mode's count, or a negative one, still
    // selects the large page even though its segment falls back to page 0.
    const bool large = write_page > mode.pages - 1 || write_page < 0;
    write_page = write_page >= 0 && write_page <= 3 ? write_page : 0;
    if (large) {
        s.words_per_page = 32760;
        s.lines_per_page = 65535 / std::max(1, s.bytes_per_line);
    } else {
        s.words_per_page = row.words_per_page;
        s.lines_per_page = row.lines_per_page;
    }
    s.write_segment = row.segment[write_page];
    s.read_segment = row.segment[read_page];
}

// The page number is not checked against the mode's page count. Rows 5 to 7 map every page to
// start 0.
void GraphicsDriver::Impl::show_page(GraphicsDriver& d, int page) {
    if (page < 0 || page > 3)
        page = 0;
    set_start(d, kPageRows[d.state_.row].start[page]);
}

// Bits 4 and 5 both set in the BDA equipment word mean an 80x25 monochrome display. That word is
// replaced by a fixed value while modes are set and restored on every path, then BIOS mode 7 is
// set again for monochrome systems.
void GraphicsDriver::Impl::set_mode(GraphicsDriver& d, int mode) {
    DrvState& s = d.state_;
    if (mode < 0 || mode >= kModes)
        mode = 1;
    pc::Machine& m = d.m_;
    const std::uint16_t equipment = m.read16(pc::bda::kSegment, pc::bda::kEquipment);
    const bool monochrome = (equipment & 0x30) == 0x30;
    m.write16(pc::bda::kSegment, pc::bda::kEquipment, 0x8263);
    const ModeRow& row = kModeTable[mode];
    s.mode = mode;
    s.row = row.row;
    s.bytes_per_line = row.bytes_per_line;
    s.width = row.width;
    s.height = row.height;
    // Mode 0 is BIOS mode 3. The palette shadow, font, pen and page sizes are left as they were;
    // only the line count and the B800h segments change.
    if (mode == 0) {
        pc::Registers r;
        r.ax = 0x0003;
        m.interrupt(0x10, r);
        s.lines_per_page = 25;
        s.write_segment = s.read_segment = 0xB800;
    } else {
        // The row's BIOS mode number goes in AX. Only the Everex rows give BL a sub-mode, and the
        // EGA_640x350, EGA_640x200 and VGA rows then rewrite CRTC register 9.
        if (row.bios >= 0) {
            pc::Registers r;
            r.ax = std::uint16_t(row.bios);
            if (row.bios_bl >= 0)
                r.set_bl(std::uint8_t(row.bios_bl));
            m.interrupt(0x10, r);
            if (row.crtc9 >= 0)
                crtc(d, 9, row.crtc9);
        } else {
            // Reading 3DAh puts the attribute controller's flip-flop at index, so each following
            // pair of writes is an index, then a value. The indexes are written without bit 20h
            // set, which leaves the display blanked until the 20h write at the end of this branch.
            const std::uint8_t* attributes = s.row == 4 ? kAttributesRow4 : kAttributes;
            wait_retrace(d);
            crtc(d, 0, 0);
            m.in8(0x3DA);
            for (int i = 0; i < 20; ++i) {
                m.out8(0x3C0, std::uint8_t(i));
                m.out8(0x3C0, attributes[i]);
            }
            m.out8(0x3C2, kMiscRow[s.row]);
            // Sequencer index 0 is set to 1 before the registers are loaded and to 3 afterwards,
            // so they change while the sequencer is held in reset.
            seq(d, 0, 0x01);
            for (int i = 0; i < 4; ++i)
                seq(d, i + 1, kSequencer[i]);
            seq(d, 0, 0x03);
            // The protect bit of register 11h would keep registers 0-7 from taking
            // the new timings, so 11h goes first.
            const std::uint8_t* timing = kCrtcRows[s.row];
            crtc(d, 0x11, timing[0x11]);
            for (int i = 0; i < 25; ++i)
                crtc(d, i, timing[i]);
            m.out8(0x3CC, 0);
            m.out8(0x3CA, 1);
            // Ends with index 8 at FFh. gc also clears the cached bit mask.
            for (int i = 0; i < 9; ++i)
                gc(d, i, kGraphics[i]);
            // The whole A000h segment is cleared, 65520 bytes, whatever the mode's page size;
            // pages(d, 0, 0) below then sets the real page values.
            s.words_per_page = 32760;
            s.write_segment = 0xA000;
            clear(d);
            // Resets the flip-flop again so that 20h reaches the index port and turns the display
            // back on.
            m.in8(0x3DA);
            m.out8(0x3C0, 0x20);
        }
        // Only the 16 palette entries are shadowed. kDrvPaletteGet answers from this shadow, never
        // from the adapter.
        const std::uint8_t* attributes = s.row == 4      ? kAttributesRow4
                                         : row.bios >= 0 ? kBiosPalette
                                                         : kAttributes;
        std::copy(attributes, attributes + 16, s.palette.begin());
        pages(d, 0, 0);
        // Register 7 is never read back. The split-line command changes its bit 4 in this shadow
        // and writes the whole byte.
        s.overflow = kCrtcRows[s.row][7];
        s.pen = 15;
        s.styled = false;
        set_start(d, 0);
        // Every graphics mode starts with the 8x14 ROM font selected, which replaces any font set
        // by kDrvFont.
        load_rom_font(d, 14, nullptr, nullptr, true);
        s.plane_write_mask = 0x0F;
        s.plane_display_mask = 0x0F;
    }
    m.write16(pc::bda::kSegment, pc::bda::kEquipment, equipment);
    if (monochrome) {
        pc::Registers r;
        r.ax = 0x0007;
        m.interrupt(0x10, r);
    }
}

// Stored as a 16-bit byte offset. For example, row 10 at 80 bytes per line gives 800.
void GraphicsDriver::SetPcxRow(int row) {
    state_.pcx_row_offset = std::uint16_t(row * state_.bytes_per_line);
}

namespace {
// Words each command needs in its block (beyond those its sub-value counts).
int words_needed(const DrvCommand& c) {
    // Commands not listed (clear, text, fill pattern and others) need no words, but their own
    // handlers check the byte block. Polyline and polygon take two words per point, counted by
    // sub.
    switch (c.number) {
    case kDrvMode:
    case kDrvWriteMode:
    case kDrvPenColour:
    case kDrvLineStyle:
    case kDrvBackColour:
    case kDrvPlaneShow:
    case kDrvPlaneMask:
    case kDrvShowPage:
    case kDrvVideoMemory:
    case kDrvSplitLine:
    case kDrvLineLength:
    case kDrvWaitLine:
        return 1;
    case kDrvMoveTo:
    case kDrvLineTo:
    case kDrvPages:
    case kDrvPan:
    case kDrvLightPen:
    case kDrvGetPos:
    case kDrvGlyphRows:
        return 2;
    case kDrvGetPixel:
    case kDrvPutPixel:
    case kDrvRun:
        return 3;
    case kDrvPaletteSet:
    case kDrvPaletteGet:
    case kDrvRectOutline:
    case kDrvBar:
    case kDrvFont:
        return 4;
    case kDrvRomFont:
        return 5;
    case kDrvBlockMove:
        return 6;
    case kDrvPolyline:
    case kDrvPolygon:
        return 2 * int(c.sub);
    case kDrvModeInfo:
        return 13;
    case kDrvSpanLeft:
    case kDrvSpanRight:
        return 3;
    case kDrvGetImage:
    case kDrvPutImage:
    case kDrvGetImagePacked:
    case kDrvPutImagePacked:
        return 2;
    default:
        return 0;
    }
}
} // namespace

// Returns false only when the word block, the byte block or the font height is short or out of
// range. Unknown command numbers still return true.
bool GraphicsDriver::Call(const DrvCommand& command, const DrvParams& p) {
    if (p.words.size() < std::size_t(words_needed(command)))
        return false;
    // Others may have reached the adapter since the last command.
    bit_mask_written_ = -1;
    // put writes into the caller's block; that is how every result goes back, so the caller reads
    // results from the block it passed.
    auto w = [&](int i) { return int(p.words[std::size_t(i)]); };
    auto put = [&](int i, int v) { p.words[std::size_t(i)] = std::int16_t(v); };
    DrvState& s = state_;
    switch (command.number) {
    case kDrvMode:
        Impl::set_mode(*this, w(0));
        break;
    case kDrvClear:
        Impl::clear(*this);
        break;
    case kDrvPaletteSet: {
        // Each of r, g and b is 0 to 3. Bit 0 sets the colour's 20h, 10h or 08h bit and bit 1 its
        // 04h, 02h or 01h bit. For example, r=3, g=0, b=1 gives 20h|04h|08h = 2Ch. The final 20h
        // turns the display back on after the attribute write.
        const int r = w(1), g = w(2), b = w(3);
        const int value = ((r & 1) ? 0x20 : 0) | ((r & 2) ? 0x04 : 0) | ((g & 1) ? 0x10 : 0) |
                          ((g & 2) ? 0x02 : 0) | ((b & 1) ? 0x08 : 0) | ((b & 2) ? 0x01 : 0);
        const int index = w(0) & 15;
        m_.in8(0x3DA);
        m_.out8(0x3C0, std::uint8_t(index));
        m_.out8(0x3C0, std::uint8_t(value));
        m_.out8(0x3C0, 0x20);
        s.palette[std::size_t(index)] = std::uint8_t(value);
        break;
    }
    // The inverse of the set mapping, read from the shadow: 2Ch gives r=3, g=0, b=1.
    case kDrvPaletteGet: {
        const int v = s.palette[std::size_t(w(0) & 15)];
        put(1, ((v & 0x20) ? 1 : 0) | ((v & 0x04) ? 2 : 0));
        put(2, ((v & 0x10) ? 1 : 0) | ((v & 0x02) ? 2 : 0));
        put(3, ((v & 0x08) ? 1 : 0) | ((v & 0x01) ? 2 : 0));
        break;
    }
    case kDrvWriteMode:
        Impl::write_mode(*this, w(0));
        break;
    case kDrvPenColour:
        Impl::pen_colour(*this, w(0));
        break;
    case kDrvMoveTo:
        Impl::move_to(*this, w(0), w(1));
        break;
    case kDrvLineTo:
        Impl::line_to(*this, w(0), w(1));
        break;
    case kDrvPolyline:
        Impl::begin_draw(*this);
        Impl::polyline(*this, p.words, command.sub);
        Impl::end_draw(*this);
        break;
    // An empty polygon does nothing. The spans start with left at width-1 and right at 0, and the
    // recorder collects edges while the polyline traces them, with the position first set to the
    // last point. The saved recorder is put back, but a pending PolyBegin (kPolygonEdges) becomes
    // kDraw, since fill_spans has consumed the spans.
    case kDrvPolygon: {
        const std::size_t n = command.sub;
        if (n == 0)
            break;
        const int saved = recorder_;
        Impl::reset_spans(*this, s.width - 1, 0);
        recorder_ = kPolygonEdges;
        s.position = {p.words[2 * (n - 1)], p.words[2 * (n - 1) + 1]};
        Impl::polyline(*this, p.words, n);
        Impl::begin_draw(*this);
        Impl::fill_spans(*this, 0, s.lines_per_page - 1);
        Impl::end_draw(*this);
        recorder_ = saved == kPolygonEdges ? kDraw : saved;
        break;
    }
    // Each side is drawn as a line, followed by one more plot at its far end.
    case kDrvRectOutline: {
        Impl::begin_draw(*this);
        const int x1 = w(0), y1 = w(1), x2 = w(2), y2 = w(3);
        Impl::line(*this, x1, y1, x2, y1);
        Impl::plot(*this, x2, y1);
        Impl::line(*this, x1, y2, x2, y2);
        Impl::plot(*this, x2, y2);
        Impl::line(*this, x1, y1, x1, y2);
        Impl::plot(*this, x1, y2);
        Impl::line(*this, x2, y1, x2, y2);
        Impl::plot(*this, x2, y2);
        Impl::end_draw(*this);
        break;
    }
    // Corners are swapped within the caller's block, so the reference DrvRect sees them sorted:
    // (10,5,2,8) becomes (2,5,10,8).
    case kDrvBar: {
        if (w(0) > w(2)) {
            const int t = w(0);
            put(0, w(2));
            put(2, t);
        }
        if (w(1) > w(3)) {
            const int t = w(1);
            put(1, w(3));
            put(3, t);
        }
        Impl::bar(*this, w(0), w(1), w(2), w(3));
        break;
    }
    case kDrvRun:
        Impl::run(*this, w(0), w(1), w(2));
        break;
    case kDrvLineStyle:
        Impl::line_style(*this, std::uint16_t(w(0)));
        break;
    // Patterns shorter than 64 bytes are refused, and only the first 64 bytes are passed on.
    case kDrvFillPattern:
        if (p.bytes.size() < 64)
            return false;
        Impl::fill_pattern(*this, p.bytes.first(64));
        break;
    // A negative colour sets transparency and keeps the previous background colour.
    case kDrvBackColour:
        if (w(0) < 0) {
            s.transparent = true;
        } else {
            s.transparent = false;
            s.background = w(0) & 15;
        }
        break;
    // Draws all rows of the current font and advances the position. The byte block must hold at
    // least sub codes.
    case kDrvText:
        if (p.bytes.size() < command.sub)
            return false;
        Impl::text(*this, p.bytes.first(command.sub), 0, s.font_height, true);
        break;
    // font_ views the caller's glyph bytes and does not copy them, so they must stay valid while
    // the font is in use.
    case kDrvFont: {
        const int height = w(2);
        if (height < 1 || height > 32)
            return false;
        font_ = p.font;
        s.font_height = height;
        break;
    }
    case kDrvGetImage:
    case kDrvGetImagePacked:
        Impl::get_image(*this, w(0), w(1), p.bytes, command.number == kDrvGetImagePacked);
        break;
    case kDrvPutImage:
    case kDrvPutImagePacked:
        Impl::put_image(*this, w(0), w(1), p.bytes, command.number == kDrvPutImagePacked);
        break;
    case kDrvBlockMove:
        Impl::block_move(*this, w(0), w(1), w(2), w(3), w(4), w(5));
        break;
    // Attribute index 12h takes the plane display mask. The read of 3DAh puts the flip-flop at
    // index, and 20h turns the display back on.
    case kDrvPlaneShow:
        s.plane_display_mask = std::uint8_t(w(0) & 15);
        m_.in8(0x3DA);
        m_.out8(0x3C0, 0x12);
        m_.out8(0x3C0, s.plane_display_mask);
        m_.out8(0x3C0, 0x20);
        break;
    // Sequencer index 2 is the map mask, which decides which planes later writes reach.
    case kDrvPlaneMask:
        s.plane_write_mask = std::uint8_t(w(0) & 15);
        Impl::seq(*this, 2, s.plane_write_mask);
        break;
    case kDrvPages:
        Impl::pages(*this, w(0), w(1));
        break;
    case kDrvShowPage:
        Impl::show_page(*this, w(0));
        break;
    // Byte start = y × bytes_per_line + x / 8, and x & 7 goes to the attribute register through
    // index byte 33h, which keeps the display on. wait_retrace's reads of 3DAh leave the flip-flop
    // at index. Example: x=13, y=2 at 80 bytes gives start 161 and pan 5.
    case kDrvPan: {
        const std::uint16_t start =
            std::uint16_t(w(1) * s.bytes_per_line + (std::uint16_t(w(0)) >> 3));
        int n = 0;
        while (!(m_.in8(0x3DA) & 0x08) && ++n < kWaitLimit) {
        }
        while ((m_.in8(0x3DA) & 0x01) && ++n < kWaitLimit) {
        }
        Impl::set_start(*this, start);
        Impl::wait_retrace(*this);
        m_.out8(0x3C0, 0x33);
        m_.out8(0x3C0, std::uint8_t(w(0) & 7));
        break;
    }
    case kDrvWaitRetrace:
        Impl::wait_retrace(*this);
        break;
    // Bits 5 and 6 of the BDA EGA information byte, returned as 0 to 3 in word 0.
    case kDrvVideoMemory:
        put(0, (m_.read8(pc::bda::kSegment, pc::bda::kEgaInfo) >> 5) & 3);
        break;
    // Bit 8 of the line goes to bit 4 of the overflow byte, and the low 8 bits go to register 18h.
    // For example, 300 (12Ch) sets overflow bit 4 and writes 2Ch. Rows 5 and 6, and rows whose
    // misc byte has bit 3, halve the line first, so 600 becomes 300.
    case kDrvSplitLine: {
        int line = w(0);
        if (kMiscRow[s.row] & 0x08 || s.row == 5 || s.row == 6)
            line >>= 1;
        Impl::wait_retrace(*this);
        s.overflow = std::uint8_t((s.overflow & ~0x10) | ((line >> 4) & 0x10));
        Impl::crtc(*this, 7, s.overflow);
        Impl::crtc(*this, 0x18, line & 0xFF);
        break;
    }
    // The register counts in words, so bytes_per_line is twice the value: 40 gives 80. crtc keeps
    // only the low byte for the register, while the shadow keeps up to 15 bits.
    case kDrvLineLength:
        s.bytes_per_line = 2 * (w(0) & 0x7FFF);
        Impl::crtc(*this, 0x13, w(0));
        break;
    // Word 2 is always 1; words 3 and 4 return the font's offset and segment. The glyphs are
    // copied in only when word 1 is 1.
    case kDrvRomFont: {
        std::uint16_t seg = 0, off = 0;
        Impl::load_rom_font(*this, w(0), &seg, &off, w(1) == 1);
        put(2, 1);
        put(3, off);
        put(4, seg);
        break;
    }
    // CRTC 10h and 11h give a byte address, which is split by the line length. For example, 1605
    // at 80 bytes gives x = 5 × 8 = 40 and y = 20. The max keeps a zero line length from dividing
    // by zero.
    case kDrvLightPen: {
        m_.out8(0x3D4, 0x10);
        const int high = m_.in8(0x3D5);
        m_.out8(0x3D4, 0x11);
        const int address = high << 8 | m_.in8(0x3D5);
        const int bpl = std::max(1, s.bytes_per_line);
        put(0, (address % bpl) * 8);
        put(1, address / bpl);
        break;
    }
    case kDrvGetPixel:
        put(2, Impl::get_pixel(*this, w(0), w(1)));
        break;
    case kDrvPutPixel:
        Impl::begin_draw(*this);
        Impl::put(*this, w(0), w(1), w(2));
        Impl::end_draw(*this);
        break;
    case kDrvGetPos:
        put(0, s.position.x);
        put(1, s.position.y);
        break;
    // sub is the mode number. The 20 record bytes become 10 little-endian words, word 10 is the
    // mode count, and words 11 and 12 are zero.
    case kDrvModeInfo: {
        const auto bytes = ModeRecord(command.sub).bytes();
        for (int i = 0; i < 10; ++i)
            put(i, bytes[std::size_t(2 * i)] | bytes[std::size_t(2 * i + 1)] << 8);
        put(10, kModes);
        // The name table is reached through ModeName() here; no far pointer exists.
        put(11, 0);
        put(12, 0);
        break;
    }
    // The first two loops end at the rise of vertical retrace, the same point wait_retrace
    // reaches. The blanking count starts there, a negative count acts as 0, and every loop shares
    // n and its bound.
    case kDrvWaitLine: {
        int n = 0;
        while ((m_.in8(0x3DA) & 0x08) && ++n < kWaitLimit) {
        }
        while (!(m_.in8(0x3DA) & 0x08) && ++n < kWaitLimit) {
        }
        // n + 1 ends of blanking: bit 0 going from on to off.
        for (int k = 0; k <= std::max(0, w(0)); ++k) {
            while (!(m_.in8(0x3DA) & 0x01) && ++n < kWaitLimit) {
            }
            while ((m_.in8(0x3DA) & 0x01) && ++n < kWaitLimit) {
            }
        }
        break;
    }
    // Stored for the later glyph text and glyph bitmap commands, which is why their wrappers send
    // this command first.
    case kDrvGlyphRows:
        s.glyph_first = w(0);
        s.glyph_last = w(1);
        break;
    case kDrvGlyphText:
        if (p.bytes.size() < command.sub)
            return false;
        Impl::text(*this, p.bytes.first(command.sub), s.glyph_first, s.glyph_last, false);
        break;
    // Row r takes byte r of the block and is drawn at position.y + r. The rows run from
    // glyph_first to one before glyph_last, capped by the block's length. With first=2, last=5 and
    // 10 bytes, rows 2 to 4 are drawn.
    case kDrvGlyphBitmap: {
        const int first = std::max(0, s.glyph_first);
        const int last = std::min<int>(s.glyph_last, int(p.bytes.size()));
        Impl::begin_draw(*this);
        for (int row = first; row < last; ++row)
            Impl::glyph_row(*this, s.position.x, s.position.y + row,
                            p.bytes[std::size_t(row)]);
        Impl::end_draw(*this);
        break;
    }
    // From here, line drawing records polygon edges into the spans instead of plotting, until
    // kDrvPolyFill fills every row of the page and returns the recorder to kDraw.
    case kDrvPolyBegin:
        Impl::reset_spans(*this, s.width - 1, 0);
        recorder_ = kPolygonEdges;
        break;
    case kDrvPolyFill:
        Impl::begin_draw(*this);
        Impl::fill_spans(*this, 0, s.lines_per_page - 1);
        Impl::end_draw(*this);
        recorder_ = kDraw;
        break;
    // Sets x in rows first to first+count-1, clamped to 0 and kSpanRows. For example, first=-2,
    // count=5, x=7 fills rows 0 to 2.
    case kDrvSpanLeft:
    case kDrvSpanRight: {
        auto& spans = command.number == kDrvSpanLeft ? left_ : right_;
        spans_bounded_ = false;
        const int first = std::max(0, w(0));
        const int end = std::min(kSpanRows, w(0) + std::max(0, w(1)));
        for (int y = first; y < end; ++y)
            spans[std::size_t(y)] = std::int16_t(w(2));
        break;
    }
    default:
        // 12, 34, 36 (the empty cursor hook) and unassigned numbers.
        break;
    }
    return true;
}

// ---- Wrappers ------------------------------------------------------------------

namespace {
// Each wrapper fills a block of its own (rather than one shared block) and
// returns it, so that results are read from the call that made them.
using Words = std::array<std::int16_t, 16>;

// Unused words stay zero. At most 16 words fit, and sub is always 0. Call's success flag is
// dropped; the caller reads the returned block.
template <typename... W> Words call(GraphicsDriver& d, std::uint16_t number, W... words) {
    Words block{std::int16_t(words)...};
    d.Call({number, 0}, {block, {}, {}});
    return block;
}

std::span<std::uint8_t> bytes_of(std::span<const std::uint8_t> b) {
    // The entry's block is writable for the commands that return bytes; these do not.
    return {const_cast<std::uint8_t*>(b.data()), b.size()};
}
} // namespace

// Every mode goes through Call, so set_mode sees the same range fallback as any other caller.
void GraphicsDriver::DrvGraphicsMode(int mode) { call(*this, kDrvMode, mode); }
void GraphicsDriver::DrvTextMode() { DrvGraphicsMode(0); }
void GraphicsDriver::DrvClear() { call(*this, kDrvClear); }
void GraphicsDriver::DrvPaletteSet(int index, int red, int green, int blue) {
    call(*this, kDrvPaletteSet, index, red, green, blue);
}
void GraphicsDriver::DrvPaletteGet(int index, int& red, int& green, int& blue) {
    const Words w = call(*this, kDrvPaletteGet, index);
    red = w[1];
    green = w[2];
    blue = w[3];
}
// The commands of every line go straight to their work, past the entry's
// dispatch: they return nothing and need no argument block.
void GraphicsDriver::DrvWriteMode(int function) { Impl::write_mode(*this, function); }
void GraphicsDriver::DrvPenColour(int colour) { Impl::pen_colour(*this, colour); }
void GraphicsDriver::DrvMoveTo(int x, int y) { Impl::move_to(*this, x, y); }
void GraphicsDriver::DrvLineTo(int x, int y) {
    // As words, like every coordinate the entry takes: no line longer than 64K steps.
    Impl::line_to(*this, std::int16_t(x), std::int16_t(y));
}
// The points are copied into a writable block. The count is the number of whole pairs, capped at
// FFFFh, so an odd last word is ignored. With fill set, the points go to the polygon command.
void GraphicsDriver::DrvPolyline(std::span<const std::int16_t> points, bool fill) {
    std::vector<std::int16_t> words(points.begin(), points.end());
    const auto n = std::uint16_t(std::min<std::size_t>(words.size() / 2, 0xFFFF));
    Call({std::uint16_t(fill ? kDrvPolygon : kDrvPolyline), n}, {words, {}, {}});
}
// Only the filled form changes the arguments, by sorting the corners; the outline form returns
// them as given.
void GraphicsDriver::DrvRect(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                             std::int16_t& y2, bool fill) {
    const Words w = call(*this, fill ? kDrvBar : kDrvRectOutline, x1, y1, x2, y2);
    x1 = w[0];
    y1 = w[1];
    x2 = w[2];
    y2 = w[3];
}
void GraphicsDriver::DrvRect(int x1, int y1, int x2, int y2, bool fill) {
    call(*this, fill ? kDrvBar : kDrvRectOutline, x1, y1, x2, y2);
}
void GraphicsDriver::DrvRun(int colour, int length, int direction) {
    call(*this, kDrvRun, colour, length, direction);
}
void GraphicsDriver::DrvLineStyle(std::uint16_t style) { Impl::line_style(*this, style); }
void GraphicsDriver::DrvFillPattern(std::span<const std::uint8_t, 64> pattern) {
    Call({kDrvFillPattern, 0}, {{}, bytes_of(pattern), {}});
}
void GraphicsDriver::DrvBackColour(int colour) { call(*this, kDrvBackColour, colour); }
// At most 7FFFh codes go out in one call.
void GraphicsDriver::DrvText(std::span<const std::uint8_t> codes) {
    const auto n = std::uint16_t(std::min<std::size_t>(codes.size(), 0x7FFF));
    Call({kDrvText, n}, {{}, bytes_of(codes.first(n)), {}});
}
void GraphicsDriver::DrvText(std::string_view codes) {
    DrvText(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(codes.data()),
                                          codes.size()));
}
// Call reads the height from word 2, and the glyph span rides in the block's font field.
void GraphicsDriver::DrvFont(std::span<const std::uint8_t> glyphs, int height) {
    Words block{0, 0, std::int16_t(height), 0};
    Call({kDrvFont, 0}, {block, {}, glyphs});
}
// Call ignores width and height beyond their 16-bit values; the buffer receives the image.
void GraphicsDriver::DrvGetImage(int width, int height, std::span<std::uint8_t> buffer) {
    Words block{std::int16_t(width), std::int16_t(height)};
    Call({kDrvGetImage, 0}, {block, buffer, {}});
}
void GraphicsDriver::DrvPutImage(int width, int height, std::span<const std::uint8_t> buffer) {
    Words block{std::int16_t(width), std::int16_t(height)};
    Call({kDrvPutImage, 0}, {block, bytes_of(buffer), {}});
}
void GraphicsDriver::DrvGetImagePacked(int width, int height, std::span<std::uint8_t> buffer) {
    Words block{std::int16_t(width), std::int16_t(height)};
    Call({kDrvGetImagePacked, 0}, {block, buffer, {}});
}
void GraphicsDriver::DrvPutImagePacked(int width, int height,
                                       std::span<const std::uint8_t> buffer) {
    Words block{std::int16_t(width), std::int16_t(height)};
    Call({kDrvPutImagePacked, 0}, {block, bytes_of(buffer), {}});
}
void GraphicsDriver::DrvBlockMove(int source_x, int source_y, int destination_x,
                                  int destination_y, int width, int height) {
    call(*this, kDrvBlockMove, source_x, source_y, destination_x, destination_y, width, height);
}
void GraphicsDriver::DrvPlaneShow(int mask) { call(*this, kDrvPlaneShow, mask); }
void GraphicsDriver::DrvPlaneMask(int mask) { call(*this, kDrvPlaneMask, mask); }
void GraphicsDriver::DrvPages(int read_page, int write_page) {
    call(*this, kDrvPages, read_page, write_page);
}
void GraphicsDriver::DrvShowPage(int page) { call(*this, kDrvShowPage, page); }
void GraphicsDriver::DrvPan(int x, int y) { call(*this, kDrvPan, x, y); }
// Each time is a separate wait for a retrace start, and zero or negative times do nothing.
void GraphicsDriver::DrvWaitRetrace(int times) {
    for (int i = 0; i < times; ++i)
        call(*this, kDrvWaitRetrace);
}
int GraphicsDriver::DrvVideoMemory() { return call(*this, kDrvVideoMemory)[0]; }
void GraphicsDriver::DrvSplitLine(int line) { call(*this, kDrvSplitLine, line); }
void GraphicsDriver::DrvLineLength(int words) { call(*this, kDrvLineLength, words); }
// Joins the segment (word 4) and offset (word 3) into one linear address. A select of 1 also makes
// the ROM font current.
std::uint32_t GraphicsDriver::DrvRomFont(int height, int select) {
    const Words w = call(*this, kDrvRomFont, height, select);
    return pc::linear(std::uint16_t(w[4]), std::uint16_t(w[3]));
}
void GraphicsDriver::DrvLightPen(int& x, int& y) {
    const Words w = call(*this, kDrvLightPen);
    x = w[0];
    y = w[1];
}
// The entry does nothing for this command, whatever the sub-code.
void GraphicsDriver::DrvCursorHook(int sub_code) { call(*this, kDrvCursorHook, sub_code); }
int GraphicsDriver::DrvGetPixel(int x, int y) { return call(*this, kDrvGetPixel, x, y)[2]; }
void GraphicsDriver::DrvPutPixel(int x, int y, int colour) {
    call(*this, kDrvPutPixel, x, y, colour);
}
Point GraphicsDriver::DrvGetPos() {
    const Words w = call(*this, kDrvGetPos);
    return {w[0], w[1]};
}
// Skips the entry and gives the same record that kDrvModeInfo packs into words.
DrvModeRecord GraphicsDriver::DrvModeInfo(int mode) { return ModeRecord(mode); }
void GraphicsDriver::DrvWaitLine(int n) { call(*this, kDrvWaitLine, n); }
// The row range must be sent before the text command, which reads it from the state.
void GraphicsDriver::DrvGlyphText(int first, int last, std::span<const std::uint8_t> codes) {
    call(*this, kDrvGlyphRows, first, last);
    const auto n = std::uint16_t(std::min<std::size_t>(codes.size(), 0x7FFF));
    Call({kDrvGlyphText, n}, {{}, bytes_of(codes.first(n)), {}});
}
void GraphicsDriver::DrvGlyphBitmap(int first, int last, std::span<const std::uint8_t> rows) {
    call(*this, kDrvGlyphRows, first, last);
    Call({kDrvGlyphBitmap, 0}, {{}, bytes_of(rows), {}});
}
void GraphicsDriver::DrvPolyBegin() { call(*this, kDrvPolyBegin); }
void GraphicsDriver::DrvPolyFill() { call(*this, kDrvPolyFill); }
// Row ranges are clamped by the entry, which also marks the spans as not bounded.
void GraphicsDriver::DrvSpanLeft(int first, int count, int x) {
    call(*this, kDrvSpanLeft, first, count, x);
}
void GraphicsDriver::DrvSpanRight(int first, int count, int x) {
    call(*this, kDrvSpanRight, first, count, x);
}

} // namespace mostrel
