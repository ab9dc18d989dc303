#include <gtest/gtest.h>

#include <memory>

#include "editor/picture_file.h"
#include "editor_fixture.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

using testing::AddEveryKind;
using testing::Make;

int ReadBytes(Picture& pic, const std::vector<std::uint8_t>& bytes) {
    MemoryInStream s(bytes.data(), bytes.size());
    return PictureRead(pic, s);
}

TEST(PictureFile, AnEmptyPictureIs74Bytes) {
    Picture pic;
    pic.fixed_region = {1, 2, 3, 4};
    auto bytes = PictureBytes(pic);
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), kPictureSignature);
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes[30], 42);
    EXPECT_EQ(bytes[31], 0);
    for (int i = 32; i < 66; ++i)
        EXPECT_EQ(bytes[std::size_t(i)], 0) << i;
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
        pic.file_block[10] = 0x5A; // reserved bytes come back as read
        auto bytes = PictureBytes(pic);
        EXPECT_EQ(bytes[36], levels ? 2 : 0);
        Picture back;
        ASSERT_EQ(ReadBytes(back, bytes), 0);
        EXPECT_EQ(back.items.count, pic.items.count);
        EXPECT_EQ(back.back_kind, 1);
        // Items on no level are stored without level words and come back on all levels.
        EXPECT_EQ(back.items.head->levels, levels ? 0x0005 : 0xFFFF);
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
    p->levels = 0x0007;
    AppendObject(pic.items, p);
    auto word = [](const std::vector<std::uint8_t>& b, int at) { return b[std::size_t(at)] | b[std::size_t(at + 1)] << 8; };
    auto bytes = PictureBytes(pic);
    EXPECT_EQ(word(bytes, 37), 0x0007);
    EXPECT_EQ(word(bytes, 39), 0x0001);
    pic.effective = 0x0005; // a view's, with its mask names
    bytes = PictureBytes(pic);
    EXPECT_EQ(word(bytes, 39), 0x0005);
}

TEST(PictureFile, TheExactFillingIsStoredWithThePicture) {
    Picture pic;
    AddEveryKind(pic.items);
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
    EXPECT_NE(text.find("FillingPortionList"), std::string::npos);
    EXPECT_NE(text.find("BorderEllipse"), std::string::npos);
}

TEST(PictureFile, EveryCutOfAFileIsRefusedAndLeavesNoItems) {
    Picture pic;
    AddEveryKind(pic.items);
    auto bytes = PictureBytes(pic);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        Picture back;
        int code = ReadBytes(back, cut);
        // The signature alone is a new empty picture; every other cut is refused.
        if (n == 32)
            continue;
        EXPECT_NE(code, 0) << n;
        EXPECT_EQ(back.items.count, 0) << n;
        EXPECT_EQ(NoLevelWords(), 0);
    }
}

TEST(PictureFile, ABackgroundNameMustEndInItsZero) {
    Picture pic;
    pic.back_name = "bg.pcx";
    auto bytes = PictureBytes(pic);
    bytes[74 + 3 + 6] = 'x';
    Picture back;
    EXPECT_EQ(ReadBytes(back, bytes), kErrorBadData);
    EXPECT_EQ(ReadBytes(back, {'n', 'o'}), -1);
}

TEST(PictureText, APointOnLevelsZero) {
    Picture pic;
    Prim* p = Make(kPoint, {{1, 2}});
    p->colour = 5;
    p->levels = 0;
    AppendObject(pic.items, p);
    std::string text = PictureText(pic);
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
    EXPECT_NE(text.find("\nJustifyedText 0 3\n0 0\nEndControlPoints\n2\na\nb\nEndText\n"), std::string::npos);
    EXPECT_NE(text.find("\n1\na\nEndText\n"), std::string::npos);
    // Members carry no level words, the group does.
    EXPECT_NE(text.find("\nBlock 1 1\n\nPoint 0 1\n4 4\nEndControlPoints\n\nEndBlock\n"), std::string::npos);
}

TEST(PictureText, StringsStoreTheirJustificationOnlyWhenSet) {
    auto* s = Make<StringPrim>(kString, {{1, 1}});
    std::unique_ptr<Prim> owned(s);
    s->justification = 0;
    EXPECT_EQ(testing::Record(*s)[0], kString);
    s->justification = 5;
    auto bytes = testing::Record(*s);
    EXPECT_EQ(bytes[0], kJustString);
    // ... length, text with its zero, justification, font.
    EXPECT_EQ(bytes[bytes.size() - 2], 5);
    bytes.push_back(0);
    Prim* back;
    ASSERT_EQ(testing::ReadOne(bytes, back), 0);
    std::unique_ptr<Prim> back_owned(back);
    EXPECT_EQ(static_cast<StringPrim*>(back)->justification, 5);
    EXPECT_EQ(static_cast<StringPrim*>(back)->text, kDefaultString);
}

TEST(PictureFile, WritingGoesThroughATemporaryFile) {
    auto dir = mostrel::testing::ScratchDir("picture_file");
    std::string path = (dir / "a.mzl").string();
    mostrel::testing::WriteBytes(path, {'o', 'l', 'd'});
    Picture pic;
    AddEveryKind(pic.items);
    ASSERT_EQ(PictureWrite(pic, path), 1);
    EXPECT_EQ(mostrel::testing::ReadBytes(path), PictureBytes(pic));
    // A folder that does not exist: nothing is written, nothing is left.
    EXPECT_EQ(PictureWrite(pic, (dir / "none" / "b.mzl").string()), 0);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace mostrel::editor
