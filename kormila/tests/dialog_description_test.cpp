/*
 * Checks how AjouteLigneDialogue fills a DescriptionDialogue: appends start at index 1, store
 * label, length and selection kind, and stop once DerniereLigne reaches kDerniereLigneEdition,
 * while EffaceDrapeauLigne clears the side-label flag of the last line only.
 */
#include "kormila/dialog_description.h"

#include <gtest/gtest.h>

#include <memory>

namespace kormila {
namespace {

TEST(DialogDescription, EditLinesAreAppendedUpToTheTenth) {
    auto d = std::make_unique<DescriptionDialogue>();
    // Every flag starts set, so the later checks show which single line EffaceDrapeauLigne clears.
    for (auto& l : d->LignesDialogue)
        l.LibelleACote = true;
    ASSERT_TRUE(AjouteLigneDialogue(*d, 4530, 80, 95));
    EXPECT_EQ(d->DerniereLigne, 1);
    const auto& premiere = d->LignesDialogue[1];
    EXPECT_EQ(premiere.IdLibelle, 4530);
    EXPECT_EQ(premiere.LongueurMaxi, 80);
    EXPECT_EQ(premiere.GenreSelection, 95);
    EXPECT_TRUE(premiere.EstExpression);
    ASSERT_TRUE(AjouteLigneDialogue(*d, 4531, 10, 1));
    EXPECT_FALSE(d->LignesDialogue[2].EstExpression);
    EffaceDrapeauLigne(*d);
    EXPECT_FALSE(d->LignesDialogue[2].LibelleACote);
    EXPECT_TRUE(d->LignesDialogue[1].LibelleACote);
    while (d->DerniereLigne < kDerniereLigneEdition)
        ASSERT_TRUE(AjouteLigneDialogue(*d, 4532, 10, 1));
    // A refused append leaves both the count and the next slot untouched.
    EXPECT_FALSE(AjouteLigneDialogue(*d, 4533, 10, 1));
    EXPECT_EQ(d->DerniereLigne, kDerniereLigneEdition);
    EXPECT_EQ(d->LignesDialogue[kDerniereLigneEdition + 1].IdLibelle, 0);
}

} // namespace
} // namespace kormila
