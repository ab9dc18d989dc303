/*
 * Tests the picture file format from both sides: PictureBytes writes a Picture as a 74-byte
 * heading followed by item records, PictureRead reads it back, and PictureText renders the text
 * form. Each test builds a picture from Make, Styled or AddEveryKind, checks bytes at fixed
 * heading offsets or whole records after offset 74, then reads the bytes back and writes them
 * again. Items carry level words only when byte 36 of the heading is 2. Items read without level
 * words come back on every level, so several round trips compare only a second and third write. A
 * refused read must leave no items behind and NoLevelWords() at zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "editor/picture_file.h"
#include "editor_fixture.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

using testing::AddEveryKind;
using testing::Make;

// Wraps the vector in a memory stream and returns PictureRead's code: 0 on success, -1 for a bad
// signature and kErrorBadData for a broken body, as the tests below expect.
int ReadBytes(Picture& pic, const std::vector<std::uint8_t>& bytes) {
    MemoryInStream s(bytes.data(), bytes.size());
    return PictureRead(pic, s);
}

TEST(PictureFile, AnEmptyPictureIs74Bytes) {
    Picture pic;
    pic.fixed_region = {1, 2, 3, 4};
    auto bytes = PictureBytes(pic);
    ASSERT_EQ(bytes.size(), 74u);
    // Building a std::string from the raw bytes stops at the first zero, so this checks the
    // signature text and that a zero ends it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), kPictureSignature);
    EXPECT_EQ(bytes[29], 0);
    // The word at offsets 30 and 31 is the length after the first 32 bytes: 74 - 32 = 42, low byte
    // first.
    EXPECT_EQ(bytes[30], 42);
    EXPECT_EQ(bytes[31], 0);
    // With no items, grid or background, bytes 32 to 65 stay zero, including the level flag at 36
    // and the block count at 41.
    for (int i = 32; i < 66; ++i)
        EXPECT_EQ(bytes[std::size_t(i)], 0) << i;
    // fixed_region {1, 2, 3, 4} is stored as little-endian words from offset 66, so 1 lands at 66
    // and 4 at 72.
    EXPECT_EQ(bytes[66], 1);
    EXPECT_EQ(bytes[72], 4);
    Picture back;
    EXPECT_EQ(ReadBytes(back, bytes), 0);
    EXPECT_EQ(back.fixed_region, pic.fixed_region);
}

TEST(PictureFile, EveryKindReadsAndWritesToTheSameBytes) {
    for (bool levels : {false, true}) {
        Picture pic;
        AddEveryKind(pic.items);
        for (Prim* p = pic.items.head; p; p = p->next)
            p->levels = levels ? 0x0005 : 0;
        pic.grid = 1;
        pic.back_name = "bg.gif";
        pic.back_kind = 1;
        // file_block holds reserved heading bytes that a read keeps and a write puts back
        // unchanged.
        pic.file_block[10] = 0x5A; // reserved bytes come back as read
        auto bytes = PictureBytes(pic);
        // Byte 36 is 2 when the items carry level words and 0 when they do not.
        EXPECT_EQ(bytes[36], levels ? 2 : 0);
        Picture back;
        ASSERT_EQ(ReadBytes(back, bytes), 0);
        EXPECT_EQ(back.items.count, pic.items.count);
        EXPECT_EQ(back.back_kind, 1);
        // Items on no level are stored without level words and come back on all levels.
        EXPECT_EQ(back.items.head->levels, levels ? 0x0005 : 0xFFFF);
        // With level words, one round trip is already stable. Without them, the read sets levels
        // to 0xFFFF, so the next write adds level words and differs from the first. The check then
        // runs between the second and third writes.
        if (levels) {
            EXPECT_EQ(PictureBytes(back), bytes);
            EXPECT_EQ(PictureText(back), PictureText(pic));
        } else {
            auto again = PictureBytes(back);
            Picture third;
            ASSERT_EQ(ReadBytes(third, again), 0);
            EXPECT_EQ(PictureBytes(third), again);
        }
    }
}

// The header's two level words: the levels the items use, and of those the
// ones where a level group starts (only the lowest of a run of levels here).
TEST(PictureFile, TheHeaderHoldsUsedAndEffectiveLevels) {
    Picture pic;
    Prim* p = Make(kPoint, {{1, 2}});
    // 0x0007 is the run of levels 0, 1 and 2, so the effective word keeps only the lowest: 0x0001.
    p->levels = 0x0007;
    AppendObject(pic.items, p);
    // Reads a little-endian 16-bit word at the given offset.
    auto word = [](const std::vector<std::uint8_t>& b, int at) { return b[std::size_t(at)] | b[std::size_t(at + 1)] << 8; };
    auto bytes = PictureBytes(pic);
    EXPECT_EQ(word(bytes, 37), 0x0007);
    EXPECT_EQ(word(bytes, 39), 0x0001);
    // When pic.effective is set, it is written in place of the computed word.
    pic.effective = 0x0005; // a view's, with its mask names
    bytes = PictureBytes(pic);
    EXPECT_EQ(word(bytes, 39), 0x0005);
}

TEST(PictureFile, TheExactFillingIsStoredWithThePicture) {
    Picture pic;
    AddEveryKind(pic.items);
    // AddEveryKind ends the list with a group, and the exact filler is looked for among that
    // group's members.
    auto* block = static_cast<BlockPrim*>(pic.items.tail);
    XFillerPrim* xf = nullptr;
    for (Prim* m = block->members.head; m; m = m->next)
        if (m->type == kXFiller)
            xf = static_cast<XFillerPrim*>(m);
    ASSERT_NE(xf, nullptr);
    EXPECT_GT(xf->portions.count, 0);
    Picture back;
    ASSERT_EQ(ReadBytes(back, PictureBytes(pic)), 0);
    std::string text = PictureText(back);
    // The portion list survives a byte round trip and shows up in the text form with its border.
    EXPECT_NE(text.find("FillingPortionList"), std::string::npos);
    EXPECT_NE(text.find("BorderEllipse"), std::string::npos);
}

TEST(PictureFile, EveryCutOfAFileIsRefusedAndLeavesNoItems) {
    Picture pic;
    AddEveryKind(pic.items);
    auto bytes = PictureBytes(pic);
    // Tries every prefix of the file, from the empty file up to one byte short.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        Picture back;
        int code = ReadBytes(back, cut);
        // The signature alone is a new empty picture; every other cut is refused.
        if (n == 32)
            continue;
        EXPECT_NE(code, 0) << n;
        EXPECT_EQ(back.items.count, 0) << n;
        // Even a refused read must return the no-level-words counter to zero.
        EXPECT_EQ(NoLevelWords(), 0);
    }
}

TEST(PictureFile, ABackgroundNameMustEndInItsZero) {
    Picture pic;
    pic.back_name = "bg.pcx";
    auto bytes = PictureBytes(pic);
    // The background block starts at 74: tag byte, length word, then "bg.pcx" and its zero. So 74
    // + 3 + 6 is the terminating zero, overwritten here.
    bytes[74 + 3 + 6] = 'x';
    Picture back;
    EXPECT_EQ(ReadBytes(back, bytes), kErrorBadData);
    // Two bytes cannot hold the signature, which gives -1 rather than kErrorBadData.
    EXPECT_EQ(ReadBytes(back, {'n', 'o'}), -1);
}

TEST(PictureText, APointOnLevelsZero) {
    Picture pic;
    Prim* p = Make(kPoint, {{1, 2}});
    p->colour = 5;
    p->levels = 0;
    AppendObject(pic.items, p);
    std::string text = PictureText(pic);
    // On no level, a point's text line holds only colour 5 and width 1, with no level number.
    const std::string tail = "EndAddInfo\n\nPoint 5 1\n1 2\nEndControlPoints\n\nEndOfFile";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("Mask 0 0 0\n"), std::string::npos);
}

TEST(PictureText, TextsStringsAndGroups) {
    Picture pic;
    auto* t = Make<TextPrim>(kText, {{0, 0}});
    t->text = "a\nb";
    t->levels = 3;
    AppendObject(pic.items, t);
    auto* one = Make<TextPrim>(kText, {{0, 0}});
    one->text = "a";
    AppendObject(pic.items, one);
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kPoint, {{4, 4}}));
    block->levels = 1;
    AppendObject(pic.items, block);
    std::string text = PictureText(pic);
    // The text gives the line count before the lines, here 2 for "a\nb". It is followed by the
    // lines and EndText; the level number 3 follows the type keyword.
    EXPECT_NE(text.find("\nJustifyedText 0 3\n0 0\nEndControlPoints\n2\na\nb\nEndText\n"), std::string::npos);
    EXPECT_NE(text.find("\n1\na\nEndText\n"), std::string::npos);
    // Members carry no level words, the group does.
    EXPECT_NE(text.find("\nBlock 1 1\n\nPoint 0 1\n4 4\nEndControlPoints\n\nEndBlock\n"), std::string::npos);
}

TEST(PictureText, StringsStoreTheirJustificationOnlyWhenSet) {
    auto* s = Make<StringPrim>(kString, {{1, 1}});
    std::unique_ptr<Prim> owned(s);
    s->justification = 0;
    // A zero justification is written under the plain string code.
    EXPECT_EQ(testing::Record(*s)[0], kString);
    s->justification = 5;
    auto bytes = testing::Record(*s);
    EXPECT_EQ(bytes[0], kJustString);
    // ... length, text with its zero, justification, font.
    EXPECT_EQ(bytes[bytes.size() - 2], 5);
    // A following type byte is appended for ReadOne to find after the record.
    bytes.push_back(0);
    Prim* back;
    ASSERT_EQ(testing::ReadOne(bytes, back), 0);
    std::unique_ptr<Prim> back_owned(back);
    EXPECT_EQ(static_cast<StringPrim*>(back)->justification, 5);
    // The text was never set on s, so the record carries the default string.
    EXPECT_EQ(static_cast<StringPrim*>(back)->text, kDefaultString);
}

TEST(PictureFile, WritingGoesThroughATemporaryFile) {
    auto dir = mostrel::testing::ScratchDir("picture_file");
    std::string path = (dir / "a.mzl").string();
    mostrel::testing::WriteBytes(path, {'o', 'l', 'd'});
    Picture pic;
    AddEveryKind(pic.items);
    // A successful write returns 1, and the old three bytes are replaced by the full picture.
    ASSERT_EQ(PictureWrite(pic, path), 1);
    EXPECT_EQ(mostrel::testing::ReadBytes(path), PictureBytes(pic));
    // A folder that does not exist: nothing is written, nothing is left.
    EXPECT_EQ(PictureWrite(pic, (dir / "none" / "b.mzl").string()), 0);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file();
    // Only a.mzl is left, so the failed write left no temporary file in the scratch folder.
    EXPECT_EQ(files, 1);
}

using Bytes = std::vector<std::uint8_t>;

// A little-endian word, low byte first: W(300) gives {44, 1}, and W(65536) gives {0, 0}.
Bytes W(int v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Narrows each attribute to its field's type. A pattern of 0x0102 keeps both bytes here, but the
// record stores only the low byte, 2.
Prim* Styled(Prim* p, int colour, int pattern, int width, std::uint16_t levels) {
    p->colour = std::int8_t(colour);
    p->pattern = std::int16_t(pattern);
    p->width = std::uint8_t(width);
    p->levels = levels;
    return p;
}

// Each kind's record as a picture stores it: with the picture's level words
// or without them, circular ellipses under their circle codes.
TEST(PictureFile, RecordsOfEachKind) {
    // Layout, as the rows show: type byte, then the level word if any, then colour and whichever
    // of pattern, steps and width the kind has. Next come shape words when not circular, the
    // points as word pairs, and a trailing byte such as filling.
    const struct {
        const char* what;
        std::function<Prim*()> item;
        Bytes record;
    } rows[] = {
        {"a point without level words",
         [] {
             return Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 0);
         },
         {0, 5, 1, 1, 0, 2, 0}},
        {"a point with its level word",
         [] {
             return Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 1);
         },
         {0, 1, 0, 5, 1, 1, 0, 2, 0}},
        {"a line: colour, pattern, width",
         [] {
             return Styled(Make(kLine, {{0, 0}, {10, 0}}), 1, 2, 3, 0);
         },
         {1, 1, 2, 3, 0, 0, 0, 0, 10, 0, 0, 0}},
        {"a pattern is stored in one byte",
         [] {
             return Styled(Make(kLine, {{0, 0}, {10, 0}}), 1, 0x0102, 3, 0);
         },
         {1, 1, 2, 3, 0, 0, 0, 0, 10, 0, 0, 0}},
        {"a polyline's count comes before its level word",
         [] {
             return Styled(Make(kPLine, {{0, 0}, {5, 0}, {10, 0}}), 4, 1, 2, 2);
         },
         Join({{2}, W(3), W(2), {4, 1, 2}, W(0), W(0), W(5), W(0), W(10), W(0)})},
        {"a closed polyline: vertices and midpoints",
         [] {
             return Styled(Make(kCPLine, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}), 1, 0,
                           1, 0);
         },
         Join({{9},
               W(6),
               {1, 0, 1},
               W(0),
               W(0),
               W(5),
               W(0),
               W(10),
               W(0),
               W(5),
               W(5),
               W(0),
               W(10),
               W(0),
               W(5)})},
        {"a filler's filling after its points",
         [] {
             Prim* f = Styled(Make(kFiller, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}), 3,
                              1, 2, 0);
             f->filling = 7;
             return f;
         },
         Join({{10},
               W(6),
               {3, 1, 2},
               W(0),
               W(0),
               W(5),
               W(0),
               W(10),
               W(0),
               W(5),
               W(5),
               W(0),
               W(10),
               W(0),
               W(5),
               {7}})},
        {"a circle: steps and no shape",
         [] {
             Prim* c = Styled(Make(kCircle, {{0, 0}, {10, 0}}), 1, 0, 1, 0);
             c->steps = 10;
             c->shape = {50, 0, 50};
             return c;
         },
         {3, 1, 0, 10, 1, 0, 0, 0, 0, 10, 0, 0, 0}},
        {"an ellipse: its shape and no steps",
         [] {
             Prim* e = Styled(Make(kCircle, {{0, 0}, {10, 0}}), 3, 0, 1, 0);
             e->shape = {40, 1, 40};
             return e;
         },
         Join({{12, 3, 0, 1}, W(40), W(1), W(40), W(0), W(0), W(10), W(0)})},
        {"a circle through three points",
         [] {
             Prim* c = Styled(Make(kCircle3, {{0, 0}, {10, 0}, {0, 10}}), 1, 0, 1, 0);
             c->steps = 10;
             c->shape = {40, 0, 40};
             return c;
         },
         Join({{4, 1, 0, 10, 1}, W(0), W(0), W(10), W(0), W(0), W(10)})},
        {"an arc of an ellipse",
         [] {
             Prim* c = Styled(Make(kArc, {{0, 0}, {10, 0}, {0, 10}}), 1, 0, 1, 0);
             c->shape = {40, 0, 41};
             return c;
         },
         Join({{14, 1, 0, 1}, W(40), W(0), W(41), W(0), W(0), W(10), W(0), W(0), W(10)})},
        {"a circular angle mark: colour, points, kind",
         [] {
             auto* a = static_cast<EllipseAnglePrim*>(
                 Styled(Make(kAngle, {{0, 0}, {10, 0}, {0, 10}}), 2, 0, 1, 0));
             a->shape = {50, 0, 50};
             a->kind = 1;
             return a;
         },
         Join({{11, 2}, W(0), W(0), W(10), W(0), W(0), W(10), {1}})},
        {"a Bezier curve",
         [] {
             Prim* b = Styled(Make(kBezier, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}), 1, 0, 1, 0);
             b->steps = 50;
             return b;
         },
         Join({{6, 1, 0, 50, 1}, W(0), W(0), W(1), W(1), W(2), W(2), W(3), W(3)})},
        {"a group: its level word and count, its members without",
         [] {
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             g->levels = 1;
             AppendObject(g->members, Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 1));
             return g;
         },
         Join({{16}, W(1), W(1), {0, 5, 1}, W(1), W(2)})},
        {"a group in a group: no level word inside",
         [] {
             auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
             inner->levels = 1;
             AppendObject(inner->members, Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 1));
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             g->levels = 1;
             AppendObject(g->members, inner);
             return g;
         },
         Join({{16}, W(1), W(1), {16}, W(1), {0, 5, 1}, W(1), W(2)})},
        {"a group in a picture without level words",
         [] {
             auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
             g->levels = 0;
             AppendObject(g->members, Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 0));
             return g;
         },
         Join({{16}, W(1), {0, 5, 1}, W(1), W(2)})},
        {"an exact filling alone: the seed, the filling, an empty portion list",
         [] {
             Prim* x = Styled(Make(kXFiller, {{5, 6}}), 4, 0, 1, 0);
             x->filling = 9;
             return x;
         },
         Join({{17, 4}, W(5), W(6), {9}, W(0)})},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Picture pic;
        AppendObject(pic.items, r.item());
        const Bytes bytes = PictureBytes(pic);
        ASSERT_GE(bytes.size(), 74u);
        // PrintToString makes a failure show both byte lists in full.
        EXPECT_EQ(::testing::PrintToString(Bytes(bytes.begin() + 74, bytes.end())),
                  ::testing::PrintToString(r.record));
        // Read back and written again, to the same bytes (items stored
        // without level words come back on every level, written with them).
        if (bytes[36] == 2) {
            Picture back;
            ASSERT_EQ(ReadBytes(back, bytes), 0);
            EXPECT_EQ(PictureBytes(back), bytes);
        }
    }
}

// The heading's counts and blocks as written and as read: the extra blocks
// that are counted, in their order, and the 30 bytes kept as read.
TEST(PictureFile, HeadingAndExtraBlocks) {
    const auto one_point = [](Picture& p) {
        AppendObject(p.items, Styled(Make(kPoint, {{3, 4}}), 1, 0, 1, 1));
    };
    {
        Picture pic;
        pic.grid = 1;
        // Byte 41 counts the extra blocks after the heading, and a grid alone makes it 1.
        EXPECT_EQ(PictureBytes(pic)[41], 1) << "the grid alone";
        pic.grid = 0;
        pic.back_name = "x.gif";
        pic.back_kind = 7; // any kind but PCX
        const Bytes b = PictureBytes(pic);
        EXPECT_EQ(b[41], 1);
        // The background block: tag 254, a length of 6 that counts the zero, then the name.
        EXPECT_EQ(Bytes(b.begin() + 74, b.end()),
                  Join({{254}, W(6), {'x', '.', 'g', 'i', 'f', 0}}));
    }
    {
        // Read: a grid and a GIF background both apply; the region and the
        // 30 bytes from offset 36 are kept as read.
        Picture pic;
        one_point(pic);
        pic.fixed_region = {-10, -20, 30, 40};
        Bytes b = PictureBytes(pic);
        // Two blocks are counted: a grid tag 240 with no payload, then a background tag 254.
        b[41] = 2;
        const Bytes blocks = Join({{240, 254}, W(7), {'b', 'g', '.', 'g', 'i', 'f', 0}});
        b.insert(b.begin() + 74, blocks.begin(), blocks.end());
        // Fills 42 to 65 with their own offsets, so the comparison at 36 shows that the whole
        // 30-byte file_block comes back as read.
        for (int i = 42; i < 66; ++i)
            b[std::size_t(i)] = std::uint8_t(i);
        Picture back;
        ASSERT_EQ(ReadBytes(back, b), 0);
        EXPECT_EQ(back.grid, 1);
        EXPECT_EQ(back.back_name, "bg.gif");
        EXPECT_EQ(back.back_kind, 1);
        EXPECT_EQ(back.fixed_region, (Rect{-10, -20, 30, 40}));
        EXPECT_TRUE(std::equal(back.file_block.begin(), back.file_block.end(), b.begin() + 36));
        EXPECT_EQ(back.items.count, 1);
        // A PCX background: kind 0.
        b[75] = 255;
        Picture pcx;
        ASSERT_EQ(ReadBytes(pcx, b), 0);
        EXPECT_EQ(pcx.back_kind, 0);
    }
    {
        // Blocks beyond the count are not looked for: a grid tag there is an
        // item of no kind, and the file is refused.
        Picture pic;
        one_point(pic);
        Bytes b = PictureBytes(pic);
        // Byte 41 is still 0, so the 240 is read as an item type no kind has.
        b.insert(b.begin() + 74, 240);
        Picture back;
        EXPECT_EQ(ReadBytes(back, b), kErrorBadData);
        EXPECT_EQ(back.items.count, 0);
    }
    // The body length at the last size a word holds, and one byte past it.
    for (const auto& [points, lines, length] :
         {std::tuple{9351, 3, 65567}, std::tuple{9346, 6, 65568}}) {
        Picture pic;
        for (int i = 0; i < points; ++i)
            AppendObject(pic.items, Styled(Make(kPoint, {{0, 0}}), 0, 0, 1, 0));
        for (int i = 0; i < lines; ++i)
            AppendObject(pic.items, Styled(Make(kLine, {{0, 0}, {1, 1}}), 0, 0, 1, 0));
        const Bytes b = PictureBytes(pic);
        ASSERT_EQ(b.size(), std::size_t(length));
        EXPECT_EQ(Bytes(b.begin() + 30, b.begin() + 32), W(length - 32)) << length;
    }
    {
        // The signature is compared byte for byte.
        Picture pic;
        Bytes b = PictureBytes(pic);
        // Changing only the first byte is enough for the signature to be refused.
        b[0] = 'm';
        Picture back;
        EXPECT_EQ(ReadBytes(back, b), -1);
    }
}

// The text form line by line: the heading in the editor's code page, the
// level summary over all items, level words printed when any item has one.
TEST(PictureText, HeadingCountsAndItems) {
    {
        Picture pic;
        pic.path = "a.mzl";
        pic.fixed = 1;
        const std::string text = PictureText(pic);
        // Everything before "Fixed" is two comment lines: a fixed heading, compared byte for byte
        // in the editor's code page, then the path.
        EXPECT_EQ(text.substr(0, text.find("Fixed")),
                  "//\x92\xa5\xaa\xe1\xe2\xae\xa2\xae\xa5 "
                  "\xaf\xe0\xa5\xa4\xe1\xe2\xa0\xa2\xab\xa5\xad\xa8\xa5 "
                  "\xe4\xa0\xa9\xab\xa0 MOSTREL'\xa0\n//\x94\xa0\xa9\xab: a.mzl\n\n");
        EXPECT_NE(text.find("\n\nFixed 1\nRealPrim 0\n"), std::string::npos) << text;
    }
    const struct {
        const char* what;
        std::vector<std::uint16_t> levels;
        const char* mask;
    } masks[] = {
        {"two items' levels", {0x0001, 0x0004}, "Mask 2 5 5\n"},
        {"the highest level", {0x8000}, "Mask 2 32768 32768\n"},
        {"a run of levels", {0x0006}, "Mask 2 6 2\n"},
    };
    for (const auto& m : masks) {
        Picture pic;
        for (std::uint16_t l : m.levels)
            AppendObject(pic.items, Styled(Make(kPoint, {{0, 0}}), 0, 0, 1, l));
        EXPECT_NE(PictureText(pic).find(m.mask), std::string::npos) << m.what << "\n"
                                                                    << PictureText(pic);
    }
    const struct {
        const char* what;
        std::function<Prim*()> item;
        const char* lines;
    } rows[] = {
        {"a point with its level word",
         [] {
             return Styled(Make(kPoint, {{1, 2}}), 5, 0, 1, 1);
         },
         "\nPoint 5 1 1\n1 2\nEndControlPoints\n"},
        {"negative numbers",
         [] {
             return Styled(Make(kPoint, {{-5, -7}}), -1, 0, 1, 1);
         },
         "\nPoint -1 1 1\n-5 -7\nEndControlPoints\n"},
        {"a filler's filling before its level word",
         [] {
             Prim* f = Styled(Make(kFiller, {{0, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 5}}), 3,
                              1, 2, 1);
             f->filling = -1;
             return f;
         },
         "\nFiller 6 3 1 2 -1 1\n0 0\n5 0\n10 0\n5 5\n0 10\n0 5\nEndControlPoints\n"},
        {"an exact filling alone",
         [] {
             Prim* x = Styled(Make(kXFiller, {{5, 6}}), 4, 0, 1, 1);
             x->filling = 9;
             return x;
         },
         "\nXFiller 4 9 1\n5 6\nEndControlPoints\nFillingPortionList 0\nEndFillingPortionList\n"},
    };
    for (const auto& r : rows) {
        Picture pic;
        AppendObject(pic.items, r.item());
        const std::string text = PictureText(pic);
        // Anchoring on EndAddInfo makes the match start at the first item line.
        EXPECT_NE(text.find(std::string("EndAddInfo\n") + r.lines), std::string::npos)
            << r.what << "\n"
            << text;
    }
}
} // namespace
} // namespace mostrel::editor
