/*
 * Builds a resource image from four entries, registers it as a module and looks its resources up
 * with the Win16 calls. Cut and patched images must then be refused both by ReadResourceImage and
 * by RegisterModule.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "win16/kernel.h"
#include "win16/module.h"
#include "win16/resource_image.h"

namespace {

std::vector<std::uint8_t> bytes(const char* s) {
    return {s, s + std::strlen(s)};
}

std::vector<std::uint8_t> sample_image() {
    // Type 6 holds strings 2000 and 2001, one entry has a named type and a name, and type 1 holds
    // a resource named main.
    std::vector<win16::ResourceEntry> entries = {
        {6, "", 2000, "", bytes("point #1 milieu de #2 et #3")},
        {6, "", 2001, "", bytes("")},
        {0, "ToolBarData", 0, "TOOLBAR_1", {1, 2, 3}},
        {1, "", 0, "main", {9}},
    };
    return win16::WriteResourceImage(entries);
}

} // namespace

TEST(Resources, ModuleResourcesAreFoundByNumberNameAndType) {
    win16::UnregisterModules();
    std::string error;
    HINSTANCE m = win16::RegisterModule("KORMILA", "/opt/kormila.so", sample_image(), &error);
    ASSERT_NE(m, nullptr) << error;
    char buf[64];
    // LoadString returns the count copied: 27 for the whole text, 5 when a buffer of 6 keeps room
    // for the NUL, and 0 for an empty or missing string.
    EXPECT_EQ(LoadString(m, 2000, buf, sizeof buf), 27);
    EXPECT_STREQ(buf, "point #1 milieu de #2 et #3");
    EXPECT_EQ(LoadString(m, 2000, buf, 6), 5);
    EXPECT_STREQ(buf, "point");
    EXPECT_EQ(LoadString(m, 2001, buf, sizeof buf), 0);
    EXPECT_EQ(LoadString(m, 2189, buf, sizeof buf), 0);
    // Resource names and type names match without case.
    HRSRC r = FindResource(m, "toolbar_1", "TOOLBARDATA");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(m, r), 3u);
    auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, r)));
    EXPECT_EQ(data[2], 3);
    // RT_CURSOR is type 1, so "main" is found under it but not under RT_ICON.
    EXPECT_NE(FindResource(m, "main", RT_CURSOR), nullptr);
    EXPECT_EQ(FindResource(m, "main", RT_ICON), nullptr);
    EXPECT_EQ(GetModuleHandle("kormila"), m);
    // 15 is the length of "/opt/kormila.so".
    EXPECT_EQ(GetModuleFileName(m, buf, sizeof buf), 15);
    EXPECT_STREQ(buf, "/opt/kormila.so");
    win16::UnregisterModules();
}

TEST(Resources, FaultyImagesAreRefusedWithAReason) {
    auto good = sample_image();
    ASSERT_TRUE(win16::ReadResourceImage(good));
    std::vector<std::vector<std::uint8_t>> bad;
    for (std::size_t n : {7, 12, 40, 60})
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(std::min(n, good.size() - 1)));
    bad.push_back(good);
    bad.back()[8] = 0xFF; // entry count beyond the image
    bad.push_back(good);
    bad.back()[12 + 16] = 0xF0; // data size beyond the image
    // Every cut of a good image is refused; none reads past its end.
    for (std::size_t n = 0; n + 1 < good.size(); ++n)
        EXPECT_FALSE(win16::ReadResourceImage({good.data(), n})) << n;
    for (const auto& image : bad) {
        std::string error;
        EXPECT_FALSE(win16::ReadResourceImage(image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(win16::RegisterModule("X", "x", image), nullptr);
    }
}
