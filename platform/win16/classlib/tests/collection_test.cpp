/*
 * Tests the owning collection and the sorted string collection: growth by a step, refusal when the
 * step is zero, removal with or without freeing, and ordered insertion with duplicates off and on.
 * Counted tracks live objects so that the end of the first test can check every owned item was
 * freed.
 */
#include <gtest/gtest.h>

#include "classlib/collection.h"

namespace {

struct Counted {
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
    static inline int alive = 0;
};

TEST(Collection, GrowsByItsStepOrRefusesWhenItHasNone) {
    {
        cl::Collection<Counted> grows(2, 3);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(grows.Insert(new Counted(i)));
        // The limit starts at 2 and grows by 3, so it goes from 2 to 5 to 8 to hold six items.
        EXPECT_EQ(grows.Limit(), 8u);
        EXPECT_EQ(grows.Count(), 6u);
        EXPECT_EQ(grows.At(5)->value, 5);
        EXPECT_EQ(grows.At(6), nullptr);
        EXPECT_TRUE(grows.AtFree(0));
        EXPECT_EQ(grows.At(0)->value, 1);
        Counted* kept = grows.At(1);
        // AtDelete leaves the item alive, so the test deletes kept itself below.
        EXPECT_TRUE(grows.AtDelete(1)); // taken out, not freed
        EXPECT_EQ(grows.IndexOf(kept), -1);
        EXPECT_FALSE(grows.AtDelete(10));
        EXPECT_FALSE(grows.AtInsert(10, kept));
        delete kept;
        EXPECT_EQ(grows.FirstThat([](Counted* c) { return c->value > 3; })->value, 4);
        int sum = 0;
        grows.ForEach([&](Counted* c) { sum += c->value; });
        // Values 0 and 2 are gone, so 1, 3, 4 and 5 remain.
        EXPECT_EQ(sum, 1 + 3 + 4 + 5);

        cl::Collection<Counted> fixed(1, 0);
        EXPECT_TRUE(fixed.Insert(new Counted(1)));
        Counted extra(2);
        // With step 0 the limit stays at 1. The refused item is on the stack, so the collection
        // never owns it.
        EXPECT_FALSE(fixed.Insert(&extra));
        EXPECT_EQ(fixed.Count(), 1u);
    }
    EXPECT_EQ(Counted::alive, 0); // an owning collection frees its items
}

TEST(Collection, SortedStringsFindTheirPlaceAndRefuseDuplicates) {
    cl::StringCollection words(4, 4);
    for (const char* w : {"droite", "cercle", "\xE9quation", "point", "angle"})
        EXPECT_TRUE(words.Add(w));
    EXPECT_FALSE(words.Add("cercle"));
    std::vector<std::string> order;
    words.ForEach([&](std::string* s) { order.push_back(*s); });
    // Bytes compare unsigned: the accented word comes after the plain ones.
    EXPECT_EQ(order, (std::vector<std::string>{"angle", "cercle", "droite", "point",
                                               "\xE9quation"}));
    std::size_t at;
    EXPECT_TRUE(words.Search("droite", at));
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(words.Search("milieu", at));
    // A failed Search reports where the string would go: "milieu" sorts between "droite" and
    // "point", at 3.
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(words.IndexOf(words.At(3)), 3);

    words.duplicates = true;
    EXPECT_TRUE(words.Add("cercle"));
    // With duplicates on, the equal item goes next to the existing one.
    EXPECT_EQ(*words.At(1), "cercle");
    EXPECT_EQ(*words.At(2), "cercle");
    EXPECT_EQ(words.Count(), 6u);
}

} // namespace
