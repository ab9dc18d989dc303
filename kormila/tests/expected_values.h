#pragma once
// Values computed against the values a case expects: exactly, or within the
// case's tolerance when it gives one.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace kormila::test {

template <class Real>
void ExpectValues(const std::vector<Real>& v, const std::vector<Real>& attendu, Real tolerance) {
    ASSERT_EQ(v.size(), attendu.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (tolerance == 0)
            EXPECT_EQ(v[i], attendu[i]) << "value " << i;
        else
            EXPECT_NEAR(v[i], attendu[i], tolerance) << "value " << i;
    }
}

} // namespace kormila::test
