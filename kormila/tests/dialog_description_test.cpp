#include "kormila/dialog_description.h"

#include <gtest/gtest.h>

#include <memory>

namespace kormila {
namespace {

TEST(DialogDescription, LinesAreAppendedUntilOnlyTheExtraLineIsLeft) {
    auto d = std::make_unique<DescriptionDialogue>();
    ASSERT_TRUE(AjouteLigneDialogue(*d, 4700, 40, 95));
    EXPECT_EQ(d->DerniereLigne, 1);
    EXPECT_EQ(d->Lignes[1].NumeroLibelle, 4700);
    EXPECT_EQ(d->Lignes[1].LongueurMaximum, 40);
    EXPECT_TRUE(d->Lignes[1].LigneExpression);
    EXPECT_TRUE(d->Lignes[1].SaisieUnique);
    ASSERT_TRUE(AjouteLigneDialogue(*d, 4701, 10, 1));
    EXPECT_FALSE(d->Lignes[2].LigneExpression);
    EffaceDrapeauLigne(*d);
    EXPECT_FALSE(d->Lignes[2].SaisieUnique);
    EXPECT_TRUE(d->Lignes[1].SaisieUnique);
    while (d->DerniereLigne < kLignesDialogue - 2)
        ASSERT_TRUE(AjouteLigneDialogue(*d, 4702, 10, 1));
    EXPECT_FALSE(AjouteLigneDialogue(*d, 4703, 10, 1));
    EXPECT_EQ(d->DerniereLigne, kLignesDialogue - 2);
    EXPECT_EQ(d->Lignes[kLignesDialogue - 1].NumeroLibelle, 0);
}

} // namespace
} // namespace kormila
