/*
 * Checks that the running test program can serve as its own resource container. ContainerInit
 * opens the program file, and a resource file and a font library are then loaded from inside it by
 * name and queried. Each test opens the container first and calls ContainerReset last, so the next
 * test starts from nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mostrel/container.h"
#include "mostrel/font.h"
#include "mostrel/resource.h"
#include "mostrel/resource_file.h"

namespace mostrel {
namespace {

TEST(OwnContainer, TheProgramReadsItsResourcesFromItself) {
    ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
    // The loader must return 1 here. ASSERT ends the test otherwise, so no lookups run against an
    // unloaded table.
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    RsrContext devices{"Devices", "", nullptr, "Events"};
    // Only a positive count and a present value are required, not exact contents, so edits to the
    // shipped values keep passing.
    EXPECT_GT(RsrInt(&devices, nullptr, "MaxQue"), 0);
    EXPECT_NE(RsrChars(&devices, nullptr, "Insert").data, nullptr);
    RsrContext window{"Text", "Prompt", nullptr, nullptr};
    // "Не хватает памяти" in code page 866.
    EXPECT_STREQ(RsrStr(&window, "Memory", "Error"),
                 "\x8D\xA5 \xE5\xA2\xA0\xE2\xA0\xA5\xE2 \xAF\xA0\xAC\xEF\xE2\xA8");
    // CondFind must find each display flag (a non-negative result), and the streamed name tells
    // which one failed.
    for (const char* flag : {"VGA", "EGA", "CGA", "GRAPH"})
        EXPECT_GE(CondFind(flag), 0) << flag;
    ContainerReset();
}

TEST(OwnContainer, TheProgramReadsItsFontsFromItself) {
    ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
    ResourcesInstall(ResourceTables{});
    ASSERT_EQ(FontLibraryLoad("fonts.tbl"), 1);
    struct Shipped {
        const char* name;
        int height, first, last, flags;
    } shipped[] = {
        {"Normal-8", 8, 1, 254, kFontCell},
        {"Normal-14", 14, 1, 254, kFontCell},
        {"Chi-E-Norm-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-E-Small-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-E-Italic-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-E-Bold-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-R-Norm-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-R-Small-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-R-Italic-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-R-Bold-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-Greek-16", 16, 65, 122, kFontAttribute | kFontRangeOnly},
        {"Chi-Gothic-16", 16, 65, 122, kFontAttribute | kFontRangeOnly},
        {"Chi-Math-I-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-Math-II-16", 16, 33, 125, kFontAttribute | kFontRangeOnly},
        {"Chi-Line-16", 16, 33, 126, kFontAttribute | kFontRangeOnly},
        {"Chi-GrSmall-16", 16, 48, 122, kFontAttribute | kFontRangeOnly},
    };
    ASSERT_EQ(FontCount(), 16);
    // Entries 0 and 1 of the table below are cell fonts and entry 2 starts the attribute fonts, so
    // the first attribute index is 2.
    EXPECT_EQ(FontAttrFirst(), 2);
    for (int n = 0; n < 16; ++n) {
        const FontDesc* f = FontGet(n);
        ASSERT_NE(f, nullptr) << n;
        EXPECT_STREQ(f->name.data(), shipped[n].name);
        EXPECT_EQ(f->height, shipped[n].height) << n;
        EXPECT_EQ(f->first, shipped[n].first) << n;
        EXPECT_EQ(f->last, shipped[n].last) << n;
        EXPECT_EQ(f->flags, shipped[n].flags) << n;
        // Every font draws the first letter of its range.
        const std::uint8_t* rows = f->Glyph(std::max<std::uint8_t>(f->first, 'A'));
        EXPECT_TRUE(std::any_of(rows, rows + f->height, [](std::uint8_t r) { return r != 0; }))
            << n;
    }
    // The font library is freed before the container is reset, the reverse of the setup order.
    FontLibraryFree();
    ContainerReset();
}

} // namespace
} // namespace mostrel
