#include <gtest/gtest.h>

#include <cstring>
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
    return {Font("Normal-8", kFontCell, 8, 1, 254, 0x11),
            Font("Normal-14", kFontCell, 14, 1, 254, 0x22),
            Font("Gap", kFontAttribute, 16, 5, 4, 0),
            Font("Chi-E", kFontAttribute | kFontRangeOnly, 16, 33, 126, 0x33),
            Font("Chi-R", kFontAttribute | kFontRangeOnly, 16, 33, 126, 0x44)};
}

class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Install("* Anorm c 1\n");
        dir_ = testing::ScratchDir("font");
    }
    void TearDown() override {
        FontLibraryFree();
        HeapSetBudget(0);
    }
    std::string Write(const std::vector<std::uint8_t>& bytes) {
        auto path = dir_ / "FONTS.TBL";
        testing::WriteBytes(path, bytes);
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(FontLibraryTest, LoadsEveryFontWithItsGlyphsInPlace) {
    auto bytes = tools::FontTableBytes(SampleFonts());
    bytes[25 + 1] |= kFontExternal; // a file cannot say its glyphs are elsewhere
    ASSERT_EQ(FontLibraryLoad(Write(bytes).c_str()), 1);
    EXPECT_EQ(FontGet(0)->flags, kFontCell);
    EXPECT_EQ(FontGet(0)->Glyph(1)[0], 1);
    EXPECT_EQ(FontCount(), 5);
    EXPECT_EQ(FontAttrFirst(), 3); // the empty entry's flag does not count
    EXPECT_EQ(FontGet(2), nullptr);
    const FontDesc* cell = FontGet(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_STREQ(cell->name.data(), "Normal-14");
    EXPECT_EQ(cell->Glyph(200)[0], 200);
    EXPECT_EQ(cell->Glyph(200)[13], 0x22);
    const FontDesc* chi = FontGet(4);
    ASSERT_NE(chi, nullptr);
    EXPECT_EQ(chi->Glyph('A')[0], 'A');
    EXPECT_EQ(chi->Glyph('A')[15], 0x44);
    // Codes outside the range read as blank rows, never outside the glyphs.
    for (int code : {0, 32, 127, 255})
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ(chi->Glyph(std::uint8_t(code))[r], 0) << code;
    for (int n : {-1, 5, 100})
        EXPECT_EQ(FontGet(n), nullptr) << n;
    // A second load does nothing while the first holds.
    EXPECT_EQ(FontLibraryLoad(dir_.c_str()), 0);
    FontLibraryFree();
    EXPECT_EQ(FontGet(0), nullptr);
}

TEST_F(FontLibraryTest, BadTablesAreRefusedAndLeaveNothingLoaded) {
    auto good = tools::FontTableBytes(SampleFonts());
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
    bytes[23] = 3;
    ASSERT_EQ(FontLibraryLoad(Write(bytes).c_str()), 1);
    EXPECT_EQ(FontCount(), 3);
    EXPECT_NE(FontGet(0), nullptr);
    EXPECT_EQ(FontGet(1), nullptr);
    EXPECT_EQ(FontGet(2), nullptr);
}

TEST_F(FontLibraryTest, NoMemoryForGlyphsIsReported) {
    const std::string path = Write(tools::FontTableBytes(SampleFonts()));
    HeapSetBudget(HeapLiveBytes() + 6000);
    EXPECT_EQ(FontLibraryLoad(path.c_str()), -2);
    HeapSetBudget(0);
    EXPECT_FALSE(FontLibraryLoaded());
    EXPECT_EQ(FontLibraryLoad(path.c_str()), 1);
}

TEST_F(FontLibraryTest, MaxOfTheResourcesSizesTheLibrary) {
    const std::string path = Write(tools::FontTableBytes(SampleFonts()));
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
    EXPECT_EQ(FontAttrFirst(), -1);
    FontLibraryFree();
    // Font numbers are bytes: a table of more fonts than that keeps 256.
    std::vector<tools::FontTableEntry> many(300, Font("Tall", 0, 255, 10, 10, 1));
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
    EXPECT_EQ(FontChoose(&plain, height), 0); // nothing loaded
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
    for (const Case& c : cases) {
        int h = c.wanted;
        EXPECT_EQ(FontChoose(c.context, h), c.font) << c.context->instance_name << c.wanted;
        EXPECT_EQ(h, c.height) << c.context->instance_name << c.wanted;
    }
}

class FontExternalTest : public testing::DeviceTest {
protected:
    void TearDown() override {
        FontLibraryFree();
        ExtFreeAll();
        DeviceTest::TearDown();
    }
};

TEST_F(FontExternalTest, GlyphsWaitInExternalMemoryAndComeBackOneFontAtATime) {
    pc::MachineOptions options;
    options.xms_kb = 1024;
    StartMachine("* Anorm c 1\n", options);
    ASSERT_EQ(ExtMemInit(kExtXms, nullptr, 0), kExtXms);
    auto path = testing::ScratchDir("font_external") / "FONTS.TBL";
    testing::WriteBytes(path, tools::FontTableBytes(SampleFonts()));
    const std::uint16_t live = HeapLiveCount();
    ASSERT_EQ(FontLibraryLoad(path.c_str()), 1);
    // No font's glyphs stay in the heap.
    EXPECT_EQ(HeapLiveCount(), live);
    for (int round = 0; round < 2; ++round) {
        const FontDesc* cell = FontGet(1);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->flags & kFontExternal);
        EXPECT_EQ(cell->Glyph(200)[0], 200);
        EXPECT_EQ(cell->Glyph(200)[13], 0x22);
        EXPECT_EQ(cell->Glyph(255)[0], 0);
        const FontDesc* chi = FontGet(4);
        ASSERT_NE(chi, nullptr);
        // One cache serves both, so the second font replaces the first there.
        EXPECT_EQ(chi->glyph_base, cell->glyph_base);
        EXPECT_EQ(chi->Glyph('A')[0], 'A');
        EXPECT_EQ(chi->Glyph('A')[15], 0x44);
        EXPECT_EQ(chi->Glyph(200)[0], 0);
    }
}

} // namespace
} // namespace mostrel
