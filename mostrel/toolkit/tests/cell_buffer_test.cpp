#include "mostrel/cell_buffer.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace mostrel
