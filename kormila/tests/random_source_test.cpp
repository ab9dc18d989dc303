/*
 * Checks that the random source replays the same draws after reseeding with the same value and
 * gives different draws for another seed. It also checks that real draws lie in [0,1), that
 * integer draws lie in [0,n), and that a bound of 1 or less yields 0.
 */
#include "random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kormila {
namespace {

TEST(RandomSource, AFixedSeedRepeatsTheSameDraws) {
    auto tirage = [] {
        std::vector<Real6> v;
        for (int k = 0; k < 20; ++k)
            v.push_back(HasardReel());
        return v;
    };
    InitialiseHasard(42);
    const auto premier = tirage();
    InitialiseHasard(42);
    EXPECT_EQ(tirage(), premier);
    InitialiseHasard(43);
    EXPECT_NE(tirage(), premier);
}

TEST(RandomSource, DrawsStayInTheirRangeAndCoverIt) {
    InitialiseHasard(7);
    std::array<int, 6> vus{};
    for (int k = 0; k < 6000; ++k) {
        const Real6 r = HasardReel();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
        const auto n = HasardEntier(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        ++vus[static_cast<std::size_t>(n)];
    }
    // 6000 draws spread over 6 values average 1000 each, so 800 is a floor that every value has to
    // pass.
    for (int compte : vus)
        EXPECT_GT(compte, 800);
    EXPECT_EQ(HasardEntier(0), 0);
    EXPECT_EQ(HasardEntier(-5), 0);
    EXPECT_EQ(HasardEntier(1), 0);
}

} // namespace
} // namespace kormila
