#include "mostrel/cell_buffer.h"

#include "mostrel/error_context.h"
#include "mostrel/heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace mostrel {
namespace {

std::string Row(const CellBuffer& b, int row) {
    std::string text(std::size_t(b.width()), ' ');
    CellRead(b, 0, row, text.data(), b.width());
    return text;
}

TEST(CellBuffer, WritesAreClippedToTheRow) {
    struct Case {
        int column;
        const char* text;
        int length;
        std::string row;
    };
    const Case cases[] = {
        {-2, "abcde", 0, "cde......."}, {3, "abc", 0, "...abc...."},  {8, "abcde", 0, "........ab"},
        {0, "abcde", 2, "ab........"},  {12, "abc", 0, ".........."},
    };
    for (const auto& c : cases) {
        CellBuffer b(10, 2);
        CellFill(b, 7, '.', nullptr);
        CellWrite(b, c.column, 1, c.text, 0x1F, c.length);
        EXPECT_EQ(Row(b, 1), c.row) << c.column << " " << c.text;
        EXPECT_EQ(Row(b, 0), "..........");
    }
    CellBuffer b(10, 2);
    CellFill(b, 0, '.', nullptr);
    CellWrite(b, 0, 2, "x", 1, 0);
    CellWrite(b, 0, -1, "x", 1, 0);
    CellWrite(b, 0, 0, nullptr, 1, 0);
    EXPECT_EQ(Row(b, 0) + Row(b, 1), std::string(20, '.'));
    EXPECT_EQ(b.cells()[1], 0);
}

TEST(CellBuffer, CentredFillAndAttributes) {
    CellBuffer b(10, 3);
    CellFill(b, 7, ' ', nullptr);
    CellWriteCentred(b, 0, "abc", 2);
    EXPECT_EQ(Row(b, 0), "   abc    ");
    CellWriteCentred(b, 1, "123456789", 2);
    EXPECT_EQ(Row(b, 1), "123456789 ");
    Rect r{8, 1, 20, 20};
    CellFill(b, 4, '#', &r);
    EXPECT_EQ(Row(b, 2), "        ##");
    CellAttr(b, 9, &r);
    EXPECT_EQ(b.cells()[(1 * 10 + 8) * 2 + 1], 9);
    EXPECT_EQ(b.cells()[(1 * 10 + 7) * 2 + 1], 2);
    char out[40];
    EXPECT_EQ(CellRead(b, 8, 2, out, 40), 2);
}

TEST(CellBuffer, NoCellsForAnEmptyOrOversizedGrid) {
    CellBuffer none(0, 5);
    EXPECT_EQ(none.cells(), nullptr);
    CellFill(none, 1, 'x', nullptr);
    CellWrite(none, 0, 0, "x", 1, 0);
    CellBuffer huge(200, 200);
    EXPECT_EQ(huge.cells(), nullptr);
}

// Reading runs across row ends; a centred text too long for the row.
TEST(CellBuffer, ReadsAcrossRowsAndLongCentredTexts) {
    CellBuffer b(4, 2);
    CellWrite(b, 0, 0, "abcd", 7, 0);
    CellWrite(b, 0, 1, "efgh", 7, 0);
    char out[5] = {};
    EXPECT_EQ(CellRead(b, 2, 0, out, 4), 4);
    EXPECT_STREQ(out, "cdef");
    CellBuffer row(10, 1);
    CellFill(row, 7, '.', nullptr);
    CellWriteCentred(row, 0, "abcdefghijkl", 7);
    EXPECT_EQ(Row(row, 0), "abcdefghij");
    CellWriteCentred(row, 0, "", 7);
    EXPECT_EQ(Row(row, 0), "abcdefghij");
}

// Characters and attributes of every cell, row by row: "chars|...|attrs|...|".
std::string Cells(const CellBuffer& b) {
    std::string chars, attrs;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            const std::uint8_t* cell = b.cells() + (y * b.width() + x) * 2;
            chars += char(cell[0]);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", cell[1]);
            attrs += hex;
        }
        chars += '|';
        attrs += '|';
    }
    return chars + attrs;
}

// Each case starts from a grid of '.' in attribute 07.
TEST(CellBuffer, EachCallTouchesOnlyItsCells) {
    const struct {
        const char* what;
        int width, height;
        std::function<void(CellBuffer&)> call;
        std::string cells;
    } cases[] = {
        {"fill: attribute first, character second", 1, 1,
         [](CellBuffer& b) { CellFill(b, 0x41, '7', nullptr); }, "7|41|"},
        {"fill a block", 4, 3,
         [](CellBuffer& b) {
             Rect r{1, 0, 2, 1};
             CellFill(b, 0x70, 'x', &r);
         },
         ".xx.|.xx.|....|07707007|07707007|07070707|"},
        {"fill clipped at the top left", 4, 3,
         [](CellBuffer& b) {
             Rect r{-5, -5, 1, 1};
             CellFill(b, 0x70, 'x', &r);
         },
         "xx..|xx..|....|70700707|70700707|07070707|"},
        {"fill a single cell", 4, 2,
         [](CellBuffer& b) {
             Rect r{0, 0, 0, 0};
             CellFill(b, 0x70, 'x', &r);
         },
         "x...|....|70070707|07070707|"},
        {"fill outside or empty", 4, 2,
         [](CellBuffer& b) {
             Rect outside{10, 10, 20, 20}, empty{3, 0, 2, 1};
             CellFill(b, 0x70, 'x', &outside);
             CellFill(b, 0x70, 'x', &empty);
         },
         "....|....|07070707|07070707|"},
        {"attributes keep the characters", 4, 3,
         [](CellBuffer& b) {
             Rect r{1, 1, 2, 2};
             CellAttr(b, 0x4E, &r);
         },
         "....|....|....|07070707|074E4E07|074E4E07|"},
        {"attributes of the whole buffer", 2, 2, [](CellBuffer& b) { CellAttr(b, 0x4E, nullptr); },
         "..|..|4E4E|4E4E|"},
        {"attributes clipped to the first row", 4, 2,
         [](CellBuffer& b) {
             Rect r{-1, -1, 10, 0};
             CellAttr(b, 0x4E, &r);
         },
         "....|....|4E4E4E4E|07070707|"},
        {"write: each character in the attribute, no terminator", 6, 2,
         [](CellBuffer& b) { CellWrite(b, 2, 1, "abc", 0x1E, 0); },
         "......|..abc.|070707070707|07071E1E1E07|"},
        {"write: a negative length is the whole text", 6, 1,
         [](CellBuffer& b) { CellWrite(b, 0, 0, "abc", 0x1E, -1); }, "abc...|1E1E1E070707|"},
        {"write: a length past the text stops at its end", 6, 1,
         [](CellBuffer& b) { CellWrite(b, 0, 0, "abc", 0x1E, 5); }, "abc...|1E1E1E070707|"},
        {"write: the length counts the skipped characters", 6, 1,
         [](CellBuffer& b) { CellWrite(b, -2, 0, "abcde", 0x1E, 3); }, "c.....|1E0707070707|"},
        {"write: all left of the row", 6, 1,
         [](CellBuffer& b) { CellWrite(b, -12, 0, "abc", 0x1E, 0); }, "......|070707070707|"},
        {"write: from the column past the last", 6, 2,
         [](CellBuffer& b) { CellWrite(b, 6, 0, "abc", 0x1E, 0); },
         "......|......|070707070707|070707070707|"},
        {"write: a long text stays in its row", 4, 2,
         [](CellBuffer& b) { CellWrite(b, 0, 0, "ABCDEFG", 0x1E, 0); },
         "ABCD|....|1E1E1E1E|07070707|"},
        {"write: bytes as given", 4, 1, [](CellBuffer& b) { CellWrite(b, 0, 0, "\x8F~", 0x1E, 0); },
         "\x8F~..|1E1E0707|"},
        {"centred: the half of the room left, truncated", 9, 1,
         [](CellBuffer& b) { CellWriteCentred(b, 0, "abcd", 0x0F); },
         "..abcd...|07070F0F0F0F070707|"},
        {"centred: two characters in ten", 10, 1,
         [](CellBuffer& b) { CellWriteCentred(b, 0, "ab", 0x0F); },
         "....ab....|070707070F0F07070707|"},
        {"centred: null text, and a row past the last", 4, 1,
         [](CellBuffer& b) {
             CellWriteCentred(b, 0, nullptr, 0x0F);
             CellWriteCentred(b, 1, "ab", 0x0F);
         },
         "....|07070707|"},
    };
    for (const auto& c : cases) {
        CellBuffer b(std::int16_t(c.width), std::int16_t(c.height));
        CellFill(b, 0x07, '.', nullptr);
        c.call(b);
        EXPECT_EQ(Cells(b), c.cells) << c.what;
    }
}

// Cell memory exists only for 1 to 32,767 cells; without it every call is a
// no-op.
TEST(CellBuffer, CellMemoryOnlyForAPositiveSizeBelowTheLimit) {
    const struct {
        int width, height;
        bool cells;
    } cases[] = {{5, 0, false},     {-1, 5, false},    {-2, -3, false},
                 {256, 128, false}, {300, 300, false}, {181, 181, true}};
    for (auto c : cases) {
        const std::uint16_t live = HeapLiveCount();
        {
            CellBuffer b(std::int16_t(c.width), std::int16_t(c.height));
            EXPECT_EQ(b.cells() != nullptr, c.cells) << c.width << "x" << c.height;
            EXPECT_EQ(HeapLiveCount(), live + (c.cells ? 1 : 0));
            Rect r{0, 0, 5, 5};
            CellFill(b, 1, 'x', &r);
            CellAttr(b, 1, nullptr);
            CellWrite(b, 0, 0, "abc", 7, 0);
            CellWriteCentred(b, 0, "abc", 7);
        }
        EXPECT_EQ(HeapLiveCount(), live);
    }
    HeapSetBudget(HeapLiveBytes() + 10);
    EXPECT_EQ(ErrorProtect([] { CellBuffer b(4, 3); }), kErrorMemory);
    HeapSetBudget(0);
}

TEST(CellBuffer, ReadCopiesOnlyTheCharactersAsked) {
    CellBuffer b(4, 3);
    CellWrite(b, 0, 2, "IJKL", 0x1F, 0);
    char out[4] = {'Z', 'Z', 'Z', 'Z'};
    EXPECT_EQ(CellRead(b, 0, 2, out, 0), 0);
    EXPECT_EQ(std::string(out, 4), "ZZZZ");
    EXPECT_EQ(CellRead(b, 1, 2, out, 3), 3);
    EXPECT_EQ(std::string(out, 4), "JKLZ");
}

} // namespace
} // namespace mostrel
