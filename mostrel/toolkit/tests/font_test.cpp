/*
 * Exercises the font library. tools::FontTableBytes builds a table file, and FontLibraryLoad reads
 * it into a library sized by the table's count or by the Fonts Max resource. FontGet, FontCount
 * and FontAttrFirst answer from that library until FontLibraryFree. FontChoose picks a font for a
 * text window, either from the window's Font resource or by scanning the cell fonts against a
 * wanted height, and adjusts that height. When XMS is taken as external memory, loading puts the
 * glyphs in one external block and brings a font's rows back into a shared cache when they are
 * read. Bad or missing tables return 0 or -1, and a heap too small for the glyphs returns -2, each
 * leaving no library behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "device_fixture.h"
#include "font_table.h"
#include "mostrel/ext_memory.h"
#include "mostrel/font.h"
#include "mostrel/heap.h"
#include "resource_fixture.h"
#include "test_files.h"

namespace mostrel {
namespace {

// Builds one table entry. Row 0 of each glyph holds its code and the other rows hold the fill
// byte, so a glyph read from the wrong place shows. A first code above the last makes an entry
// with no glyphs, which the library keeps empty.
tools::FontTableEntry Font(const char* name, int flags, int height, int first, int last,
                           std::uint8_t fill) {
    tools::FontTableEntry f;
    f.desc.number = 0;
    f.desc.flags = std::uint8_t(flags);
    std::strncpy(f.desc.name.data(), name, kFontNameSize - 1);
    f.desc.height = std::uint8_t(height);
    f.desc.first = std::uint8_t(first);
    f.desc.last = std::uint8_t(last);
    // Each code's rows hold the code, then the fill, so a misplaced glyph shows.
    for (int c = first; c <= last; ++c)
        for (int r = 0; r < height; ++r)
            f.glyphs.push_back(r == 0 ? std::uint8_t(c) : fill);
    return f;
}

// Normal-8 and Normal-14 cell fonts, an empty entry, then two attribute fonts.
std::vector<tools::FontTableEntry> SampleFonts() {
    // Entry 2 runs from 5 to 4 and so holds no glyphs; entries 3 and 4 carry only codes 33 to 126.
    return {Font("Normal-8", kFontCell, 8, 1, 254, 0x11),
            Font("Normal-14", kFontCell, 14, 1, 254, 0x22),
            Font("Gap", kFontAttribute, 16, 5, 4, 0),
            Font("Chi-E", kFontAttribute | kFontRangeOnly, 16, 33, 126, 0x33),
            Font("Chi-R", kFontAttribute | kFontRangeOnly, 16, 33, 126, 0x44)};
}

// Each test loads from FONTS.TBL in its scratch folder. TearDown frees the library and lifts the
// heap budget, so a failing test leaves neither behind.
class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Install("* Anorm c 1\n");
        dir_ = testing::ScratchDir("font");
    }
    void TearDown() override {
        FontLibraryFree();
        // A budget of 0 removes the heap limit, as the retry after a failed load shows.
        HeapSetBudget(0);
    }
    // Each call overwrites the same file, so a case's table replaces the previous one.
    std::string Write(const std::vector<std::uint8_t>& bytes) {
        auto path = dir_ / "FONTS.TBL";
        testing::WriteBytes(path, bytes);
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(FontLibraryTest, LoadsEveryFontWithItsGlyphsInPlace) {
    auto bytes = tools::FontTableBytes(SampleFonts());
    // Byte 25 starts the first descriptor and byte 26 holds its flags; the external flag set there
    // is dropped on load, which leaves kFontCell.
    bytes[25 + 1] |= kFontExternal; // a file cannot say its glyphs are elsewhere
    ASSERT_EQ(FontLibraryLoad(Write(bytes).c_str()), 1);
    EXPECT_EQ(FontGet(0)->flags, kFontCell);
    EXPECT_EQ(FontGet(0)->Glyph(1)[0], 1);
    // All five entries count, the empty one included.
    EXPECT_EQ(FontCount(), 5);
    EXPECT_EQ(FontAttrFirst(), 3); // the empty entry's flag does not count
    // An entry without glyphs comes back as null.
    EXPECT_EQ(FontGet(2), nullptr);
    const FontDesc* cell = FontGet(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->name.data(), "Normal-14");
    EXPECT_EQ(cell->Glyph(200)[0], 200);
    // Row 13 is the last of the 14 rows and holds the fill.
    EXPECT_EQ(cell->Glyph(200)[13], 0x22);
    const FontDesc* chi = FontGet(4);
    ASSERT_NE(chi, nullptr);
    EXPECT_EQ(chi->Glyph('A')[0], 'A');
    EXPECT_EQ(chi->Glyph('A')[15], 0x44);
    // Codes outside the range read as blank rows, never outside the glyphs.
    for (int code : {0, 32, 127, 255})
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ(chi->Glyph(std::uint8_t(code))[r], 0) << code;
    // -1 and anything from the count up give null.
    for (int n : {-1, 5, 100})
        EXPECT_EQ(FontGet(n), nullptr) << n;
    // A second load does nothing while the first holds.
    EXPECT_EQ(FontLibraryLoad(dir_.c_str()), 0);
    // After freeing, queries find nothing.
    FontLibraryFree();
    EXPECT_EQ(FontGet(0), nullptr);
}

TEST_F(FontLibraryTest, BadTablesAreRefusedAndLeaveNothingLoaded) {
    auto good = tools::FontTableBytes(SampleFonts());
    // Each copy spoils one thing. Bytes 23 and 24 hold the count, low byte first, so 0xFFFF reads
    // as negative. The first signature byte changes. The last glyph byte is cut off. A one-font
    // table claims two fonts but adds only 10 bytes, too few for the second descriptor.
    auto negative = good;
    negative[23] = 0xFF;
    negative[24] = 0xFF;
    auto bad_signature = good;
    bad_signature[0] = 'f';
    auto short_glyphs = good;
    short_glyphs.resize(good.size() - 1);
    auto short_desc = tools::FontTableBytes({SampleFonts()[0]});
    short_desc[23] = 2;
    short_desc.resize(short_desc.size() + 10);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {"negative count", negative, -1},
        {"other signature", bad_signature, 0},
        {"glyphs cut short", short_glyphs, -1},
        {"descriptor cut short", short_desc, -1},
        {"signature only", std::vector<std::uint8_t>(kFontSignature, kFontSignature + 23), -1},
    };
    // A different signature or a missing file gives 0, while a table cut short or with a negative
    // count gives -1; in every case nothing is loaded and FontAttrFirst reports -1.
    for (const Case& c : cases) {
        EXPECT_EQ(FontLibraryLoad(Write(c.bytes).c_str()), c.result) << c.what;
        EXPECT_FALSE(FontLibraryLoaded()) << c.what;
        EXPECT_EQ(FontGet(0), nullptr) << c.what;
        EXPECT_EQ(FontAttrFirst(), -1) << c.what;
    }
    EXPECT_EQ(FontLibraryLoad((dir_ / "missing.tbl").c_str()), 0);
}

TEST_F(FontLibraryTest, ATableEndingEarlyLeavesTheRestEmpty) {
    auto bytes = tools::FontTableBytes({SampleFonts()[0]});
    // The count says three fonts while the file holds one: the library takes the count, loads the
    // one font and leaves entries 1 and 2 empty.
    bytes[23] = 3;
    ASSERT_EQ(FontLibraryLoad(Write(bytes).c_str()), 1);
    EXPECT_EQ(FontCount(), 3);
    EXPECT_NE(FontGet(0), nullptr);
    EXPECT_EQ(FontGet(1), nullptr);
    EXPECT_EQ(FontGet(2), nullptr);
}

TEST_F(FontLibraryTest, NoMemoryForGlyphsIsReported) {
    const std::string path = Write(tools::FontTableBytes(SampleFonts()));
    // The sample's glyph bytes alone come to 254 × 8 + 254 × 14 + 2 × 94 × 16 = 8596, more than
    // the 6000 allowed, so the load returns -2.
    HeapSetBudget(HeapLiveBytes() + 6000);
    EXPECT_EQ(FontLibraryLoad(path.c_str()), -2);
    HeapSetBudget(0);
    EXPECT_FALSE(FontLibraryLoaded());
    // With the limit lifted, the same file loads, so the failed load left nothing behind.
    EXPECT_EQ(FontLibraryLoad(path.c_str()), 1);
}

TEST_F(FontLibraryTest, MaxOfTheResourcesSizesTheLibrary) {
    const std::string path = Write(tools::FontTableBytes(SampleFonts()));
    // A Max of 8 sizes the library above the table's five fonts, and the entries past the table
    // are empty.
    testing::Install("Fonts Max i 8\n");
    ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
    EXPECT_EQ(FontCount(), 8);
    EXPECT_EQ(FontGet(7), nullptr);
    FontLibraryFree();
    // A library smaller than the table keeps the table's first fonts.
    testing::Install("Fonts Max i 2\n");
    ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
    EXPECT_EQ(FontCount(), 2);
    EXPECT_NE(FontGet(1), nullptr);
    // Only fonts 0 and 1 are kept, both cell fonts, so there is no attribute font.
    EXPECT_EQ(FontAttrFirst(), -1);
    FontLibraryFree();
    // Font numbers are bytes: a table of more fonts than that keeps 256.
    std::vector<tools::FontTableEntry> many(300, Font("Tall", 0, 255, 10, 10, 1));
    // Reinstalling the base resources drops Fonts Max, so the table's count of 300 is cut to
    // kFontMax.
    testing::Install("* Anorm c 1\n");
    ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(many)).c_str()), 1);
    EXPECT_EQ(FontCount(), kFontMax);
}

TEST_F(FontLibraryTest, TextWindowsChooseTheirFontByHeight) {
    const std::string path = Write(tools::FontTableBytes(SampleFonts()));
    RsrContext plain{"Text", "Plain", nullptr, nullptr};
    RsrContext named{"Text", "Named", nullptr, nullptr};
    RsrContext far{"Text", "Far", nullptr, nullptr};
    RsrContext attr{"Text", "Attr", nullptr, nullptr};
    int height = 16;
    // With no library loaded, FontChoose returns font 0.
    EXPECT_EQ(FontChoose(&plain, height), 0); // nothing loaded
    // Named points at font 1, Far at 9, which is past the five loaded, and Attr at 3, an attribute
    // font.
    testing::Install("Named Font i 1\nFar Font i 9\nAttr Font i 3\n");
    ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
    struct Case {
        RsrContext* context;
        int wanted;
        int font;
        int height;
    } cases[] = {
        {&named, 16, 1, 14}, {&named, 10, 1, 10}, {&plain, 10, 0, 10}, {&plain, 20, 1, 20},
        {&plain, 5, 0, 5},   {&plain, 0, 0, 1},   {&far, 14, 1, 14},   {&plain, 14, 1, 14},
        {&attr, 8, 3, 8}, // a font named by number need not be a cell font
    };
    // Named 16 gives font 1 with the height lowered to its 14, while named 10 keeps 10. By scan,
    // plain 10 gets font 0 and plain 20 gets font 1, and the height stays. Plain 5 fits no font
    // and gets font 0 with 5 kept. 0 becomes 1, and Far's 9 falls to the scan.
    for (const Case& c : cases) {
        int h = c.wanted;
        EXPECT_EQ(FontChoose(c.context, h), c.font) << c.context->instance_name << c.wanted;
        EXPECT_EQ(h, c.height) << c.context->instance_name << c.wanted;
    }
}

// Tables read case by case: each case writes its table (with the resources it
// needs), loads it and checks what the library answers.
TEST_F(FontLibraryTest, TablesCaseByCase) {
    using Fonts = std::vector<tools::FontTableEntry>;
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"a count of 0x8000 is negative: a bad table, and a good one loads after it",
         [this] {
             auto bytes = tools::FontTableBytes(SampleFonts());
             // The bytes 0x00 then 0x80 give the count 0x8000, which is negative as a signed
             // 16-bit value.
             bytes[23] = 0x00;
             bytes[24] = 0x80;
             EXPECT_EQ(FontLibraryLoad(Write(bytes).c_str()), -1);
             EXPECT_FALSE(FontLibraryLoaded());
             EXPECT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(SampleFonts())).c_str()), 1);
         }},
        {"freed and loaded again, the table loads afresh; freeing twice is harmless",
         [this] {
             // Freeing with nothing loaded is harmless, and a second free after a load leaves the
             // library empty.
             FontLibraryFree();
             const std::string path = Write(tools::FontTableBytes(SampleFonts()));
             ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
             FontLibraryFree();
             FontLibraryFree();
             EXPECT_EQ(FontGet(0), nullptr);
             ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
             ASSERT_NE(FontGet(1), nullptr);
             EXPECT_EQ(FontGet(1)->Glyph(7)[0], 7);
         }},
        {"a table of no fonts loads; nothing is chosen from it but font 0",
         [this] {
             // A table of no fonts loads. FontChoose, even without a context, gives font 0 and
             // leaves the height at 10.
             ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes({})).c_str()), 1);
             EXPECT_EQ(FontCount(), 0);
             EXPECT_EQ(FontGet(0), nullptr);
             int height = 10;
             EXPECT_EQ(FontChoose(nullptr, height), 0);
             EXPECT_EQ(height, 10);
         }},
        {"Max above the count leaves the entries up to it empty",
         [this] {
             testing::Install("Fonts Max i 20\n");
             ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(SampleFonts())).c_str()), 1);
             // Entries 5 to 19 lie beyond the table and are empty, and 20 is past the count.
             EXPECT_EQ(FontCount(), 20);
             for (int n : {5, 19, 20})
                 EXPECT_EQ(FontGet(n), nullptr) << n;
         }},
        {"Max of 0 or below takes the count",
         [this] {
             // Both values leave the table's own count of 5.
             for (const char* max : {"Fonts Max i 0\n", "Fonts Max i -3\n"}) {
                 testing::Install(max);
                 ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(SampleFonts())).c_str()), 1);
                 EXPECT_EQ(FontCount(), 5) << max;
                 EXPECT_NE(FontGet(4), nullptr) << max;
                 FontLibraryFree();
             }
         }},
        {"an empty entry of first 200 and last 10 reads no glyphs",
         [this] {
             // A first code of 200 above a last of 10 makes an empty entry; "One" holds only 'A',
             // so 'B' reads blank.
             const Fonts fonts = {Font("Empty", kFontCell, 8, 200, 10, 0),
                                  Font("One", kFontCell, 14, 65, 65, 0xAA)};
             ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(fonts)).c_str()), 1);
             EXPECT_EQ(FontGet(0), nullptr);
             const FontDesc* one = FontGet(1);
             ASSERT_NE(one, nullptr);
             EXPECT_STREQ(one->name.data(), "One");
             EXPECT_EQ(one->Glyph('A')[0], 'A');
             EXPECT_EQ(one->Glyph('A')[13], 0xAA);
             EXPECT_EQ(one->Glyph('B')[0], 0) << "a code outside the font reads blank";
         }},
        {"attribute font 0 is the first font with the flag",
         [this] {
             const Fonts fonts = {Font("Cell", kFontCell, 8, 65, 66, 1),
                                  Font("Attr-1", kFontAttribute, 14, 65, 65, 2),
                                  Font("Attr-2", kFontAttribute, 16, 48, 49, 3)};
             ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(fonts)).c_str()), 1);
             // With Cell, Attr-1 and Attr-2, attribute fonts begin at index 1.
             EXPECT_EQ(FontAttrFirst(), 1);
         }},
        {"a name of 16 characters without its zero stays within its field",
         [this] {
             auto bytes = tools::FontTableBytes({Font("", kFontCell, 8, 65, 65, 1)});
             // The 16 name bytes fill the name field, which starts at byte 27; the loaded name
             // ends after 15 characters.
             std::memcpy(&bytes[25 + 2], "ABCDEFGHIJKLMNOP", 16);
             ASSERT_EQ(FontLibraryLoad(Write(bytes).c_str()), 1);
             EXPECT_EQ(std::string(FontGet(0)->name.data()), "ABCDEFGHIJKLMNO");
         }},
        {"FontAlloc sets the rows of the first code at the block",
         [] {
             FontDesc desc = Font("", 0, 8, 65, 66, 0).desc;
             ASSERT_EQ(FontAlloc(desc), 0);
             // FontAlloc on a bare descriptor points glyph_block at the first code's rows, and
             // each later code's rows follow height bytes on.
             EXPECT_EQ(desc.glyph_block, desc.Glyph(65));
             EXPECT_EQ(desc.Glyph(66) - desc.glyph_block, 8);
             FontRelease(desc);
             // With only 100 more bytes allowed, FontAlloc returns -1.
             HeapSetBudget(HeapLiveBytes() + 100);
             EXPECT_EQ(FontAlloc(desc), -1);
             HeapSetBudget(0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        // Each case ends with no library and the base resources reinstalled, so its Max or Font
        // values do not reach the next case.
        FontLibraryFree();
        testing::Install("* Anorm c 1\n");
    }
}

// Fonts chosen case by case from small tables of cell and other fonts.
TEST_F(FontLibraryTest, ChoosingCaseByCase) {
    RsrContext plain{"Text", "Plain", nullptr, nullptr};
    RsrContext zero{"Text", "Zero", nullptr, nullptr};
    RsrContext minus{"Text", "Minus", nullptr, nullptr};
    RsrContext gap{"Text", "Gap", nullptr, nullptr};
    const std::vector<tools::FontTableEntry> sample = SampleFonts();
    // In broken, Attr-16 sits between two cell fonts; in falling, a 14 comes before an 8; in
    // no_cell, an attribute font comes first.
    const std::vector<tools::FontTableEntry> broken = {
        Font("Cell-8", kFontCell, 8, 1, 254, 1), Font("Attr-16", kFontAttribute, 16, 33, 126, 2),
        Font("Cell-12", kFontCell, 12, 1, 254, 3)};
    const std::vector<tools::FontTableEntry> falling = {Font("Cell-14", kFontCell, 14, 1, 254, 1),
                                                        Font("Cell-8", kFontCell, 8, 1, 254, 2)};
    const std::vector<tools::FontTableEntry> no_cell = {
        Font("Attr-12", kFontAttribute, 12, 33, 126, 1), Font("Cell-8", kFontCell, 8, 1, 254, 2)};
    const struct {
        const char* what;
        const std::vector<tools::FontTableEntry>* fonts;
        RsrContext* context;
        int wanted, font, height;
    } cases[] = {
        {"the last cell font not above 16; the height stays", &sample, &plain, 16, 1, 16},
        {"a wanted height below 0 becomes 1", &sample, &plain, -5, 0, 1},
        {"a Font of 0 found is a value", &sample, &zero, 16, 0, 8},
        {"a Font of -1 falls to the scan", &sample, &minus, 10, 0, 10},
        {"a Font naming an empty entry falls to the scan", &sample, &gap, 10, 0, 10},
        {"the scan stops at the first font that is no cell font", &broken, &plain, 12, 0, 12},
        {"the last fitting, not the closest", &falling, &plain, 14, 1, 14},
        {"no leading cell font: font 0, the height lowered to it", &no_cell, &plain, 16, 0, 12},
    };
    // Zero names font 0, Minus names -1 and Gap names the empty entry 2.
    testing::Install("Zero Font i 0\nMinus Font i -1\nGap Font i 2\n");
    // In broken, the scan for 12 stops at Attr-16 and never sees Cell-12, so font 0 comes back. In
    // falling, 14 fits both fonts and the later Cell-8 is taken. Zero's font 0 is a value and
    // lowers 16 to its 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FontLibraryLoad(Write(tools::FontTableBytes(*c.fonts)).c_str()), 1);
        int h = c.wanted;
        EXPECT_EQ(FontChoose(c.context, h), c.font);
        EXPECT_EQ(h, c.height);
        FontLibraryFree();
    }
}

// The glyphs go to XMS here; TearDown frees the library before the external blocks.
class FontExternalTest : public testing::DeviceTest {
protected:
    // A machine with 1 MB of XMS, taken as the external memory.
    void StartWithXms() {
        pc::MachineOptions options;
        options.xms_kb = 1024;
        StartMachine("* Anorm c 1\n", options);
        ASSERT_EQ(ExtMemInit(kExtXms, nullptr, 0), kExtXms);
    }
    void TearDown() override {
        FontLibraryFree();
        ExtFreeAll();
        DeviceTest::TearDown();
    }
};

TEST_F(FontExternalTest, GlyphsWaitInExternalMemoryAndComeBackOneFontAtATime) {
    StartWithXms();
    // An ASSERT inside StartWithXms returns only from that helper, so the test checks for a fatal
    // failure itself.
    if (HasFatalFailure())
        return;
    auto path = testing::ScratchDir("font_external") / "FONTS.TBL";
    testing::WriteBytes(path, tools::FontTableBytes(SampleFonts()));
    // Comparing the live heap block count before and after shows that the load kept no glyph
    // allocation in the heap.
    const std::uint16_t live = HeapLiveCount();
    ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
    // No font's glyphs stay in the heap.
    EXPECT_EQ(HeapLiveCount(), live);
    // Two rounds make each font be brought back after the other has replaced it in the cache.
    for (int round = 0; round < 2; ++round) {
        const FontDesc* cell = FontGet(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->flags & kFontExternal);
        EXPECT_EQ(cell->Glyph(200)[0], 200);
        EXPECT_EQ(cell->Glyph(200)[13], 0x22);
        // 255 lies past the cell font's last code, 254, and reads blank.
        EXPECT_EQ(cell->Glyph(255)[0], 0);
        const FontDesc* chi = FontGet(4);
        ASSERT_NE(chi, nullptr);
        // One cache serves both, so the second font replaces the first there.
        EXPECT_EQ(chi->glyph_base, cell->glyph_base);
        EXPECT_EQ(chi->Glyph('A')[0], 'A');
        EXPECT_EQ(chi->Glyph('A')[15], 0x44);
        // 200 is outside Chi-R's codes 33 to 126.
        EXPECT_EQ(chi->Glyph(200)[0], 0);
    }
}

// With external memory the glyphs lie one after the other, each font's bytes
// raised to an even count; without a block they stay in memory.
TEST_F(FontExternalTest, ExternalLayoutCaseByCase) {
    StartWithXms();
    if (HasFatalFailure())
        return;
    auto path = testing::ScratchDir("font_external_cases") / "FONTS.TBL";
    const auto load = [&](const std::vector<tools::FontTableEntry>& fonts) {
        testing::WriteBytes(path, tools::FontTableBytes(fonts));
        return FontLibraryLoad(path.c_str());
    };
    {
        SCOPED_TRACE("offsets run on, an odd size raised to even");
        ASSERT_EQ(
            load({Font("Cell-8", kFontCell, 8, 65, 66, 1), Font("Odd", kFontCell, 5, 65, 67, 2),
                  Font("Gap", 0, 8, 9, 8, 0), Font("Cell-14", kFontCell, 14, 65, 65, 3)}),
            1);
        // Cell-8 holds 2 × 8 = 16 bytes at 0. Odd holds 3 × 5 = 15, raised to 16, at 16. The empty
        // Gap takes nothing, so Cell-14 starts at 32.
        const struct {
            int n;
            std::uint32_t offset;
        } offsets[] = {{0, 0}, {1, 16}, {3, 32}};
        for (const auto& o : offsets) {
            const FontDesc* f = FontGet(o.n);
            ASSERT_NE(f, nullptr) << o.n;
            EXPECT_TRUE(f->flags & kFontExternal) << o.n;
            EXPECT_EQ(f->ext_offset, o.offset) << o.n;
            EXPECT_EQ(f->Glyph('A')[0], 'A') << o.n;
        }
        // Row 4 is the last of Odd's 5 rows and holds its fill, 2.
        EXPECT_EQ(FontGet(1)->Glyph('C')[4], 2);
        FontLibraryFree();
    }
    {
        SCOPED_TRACE("a table of empty entries needs no block");
        // With only an empty entry, there are no glyphs to place, and FontGet finds nothing.
        ASSERT_EQ(load({Font("Gap", kFontCell, 8, 9, 8, 0)}), 1);
        EXPECT_EQ(FontGet(0), nullptr);
        FontLibraryFree();
    }
    {
        SCOPED_TRACE("no block to be had: the glyphs stay in memory");
        // Taking all but 1024 bytes of XMS leaves too little for the sample's 8596 glyph bytes, so
        // no external block is made and the glyphs stay in memory at glyph_block.
        std::unique_ptr<ExtBlock> hog = ExtBlockNew(std::uint32_t(ExtFreeTotal()) - 1024, nullptr);
        ASSERT_NE(hog, nullptr);
        ASSERT_EQ(load(SampleFonts()), 1);
        const FontDesc* cell = FontGet(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->flags & kFontExternal);
        EXPECT_NE(cell->glyph_block, nullptr);
        EXPECT_EQ(cell->Glyph(200)[13], 0x22);
        FontLibraryFree();
    }
}

} // namespace
} // namespace mostrel
