// The model's tests own the window entries: the library binds them to the window
// layer when it is loaded, and these tests start each run with them empty, so a
// test that needs a box or a menu puts its stand-ins in and no test depends on
// which ran before it in the same process.
#include <gtest/gtest.h>

#include "services.h"

namespace {

class SansCoucheFenetres : public ::testing::Environment {
public:
    void SetUp() override { kormila::Fenetres() = {}; }
};

[[maybe_unused]] ::testing::Environment* const environnement =
    ::testing::AddGlobalTestEnvironment(new SansCoucheFenetres);

} // namespace
