#include <gtest/gtest.h>

#include "mostrel/container.h"
#include "mostrel/resource.h"
#include "mostrel/resource_file.h"

namespace mostrel {
namespace {

TEST(OwnContainer, TheProgramReadsItsResourcesFromItself) {
    ASSERT_TRUE(ContainerInit(ProgramFilePath(), nullptr));
    ASSERT_EQ(LoadResourceFile("mostrel.rsr"), 1);
    RsrContext devices{"Devices", "", nullptr, "Events"};
    EXPECT_GT(RsrInt(&devices, nullptr, "MaxQue"), 0);
    EXPECT_NE(RsrChars(&devices, nullptr, "Insert").data, nullptr);
    RsrContext window{"Text", "Prompt", nullptr, nullptr};
    // "Не хватает памяти" in code page 866.
    EXPECT_STREQ(RsrStr(&window, "Memory", "Error"),
                 "\x8D\xA5 \xE5\xA2\xA0\xE2\xA0\xA5\xE2 \xAF\xA0\xAC\xEF\xE2\xA8");
    for (const char* flag : {"VGA", "EGA", "CGA", "GRAPH"})
        EXPECT_GE(CondFind(flag), 0) << flag;
    ContainerReset();
}

} // namespace
} // namespace mostrel
