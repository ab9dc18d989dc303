// Exact fillings of a picture opened in the editor follow its members, not
// the bands the file happens to hold.
#include "edit_fixture.h"
#include "editor/picture_commands.h"
#include "editor/slots.h"
#include "test_files.h"

namespace mostrel::editor::testing {
namespace {

Point P(int x, int y) {
    return {std::int16_t(x), std::int16_t(y)};
}

using FillingLoadTest = EditTest;

TEST_F(FillingLoadTest, StoredBandsThatNoLongerFitAreRecomputed) {
    auto* g = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(g->members, Make(kLine, {P(0, 0), P(100, 0)}));
    AppendObject(g->members, Make(kLine, {P(100, 0), P(100, 100)}));
    AppendObject(g->members, Make(kLine, {P(100, 100), P(0, 100)}));
    AppendObject(g->members, Make(kLine, {P(0, 100), P(0, 0)}));
    auto* xf = static_cast<XFillerPrim*>(PrimCreateAt(kXFiller, {P(50, 50)}));
    AppendObject(g->members, xf);
    // A band of other rows, as a hand-edited file might hold.
    auto* stale = new FillingPortion;
    stale->left = new BorderLine(P(0, 0), P(0, 30));
    stale->right = new BorderLine(P(30, 0), P(30, 30));
    stale->left_count = stale->right_count = 1;
    stale->y_from = 5;
    stale->y_to = 25;
    xf->portions.Append(stale);
    Picture picture;
    AppendObject(picture.items, g);
    const auto path = (mostrel::testing::ScratchDir("filling_load") / "stale.mzl").string();
    ASSERT_EQ(PictureWrite(picture, path), 1);

    ASSERT_EQ(OpenPictureFile(path, false), 1);
    const Prim* loaded = static_cast<BlockPrim*>(Pics().view->items.head)->members.tail;
    ASSERT_EQ(loaded->type, kXFiller);
    const FillingPortionList& bands = static_cast<const XFillerPrim*>(loaded)->portions;
    ASSERT_EQ(bands.count, 1);
    EXPECT_EQ(bands.head->y_from, 1);
    EXPECT_EQ(bands.head->y_to, 99);
}

} // namespace
} // namespace mostrel::editor::testing
