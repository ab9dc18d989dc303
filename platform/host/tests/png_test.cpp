#include "host/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
std::string out_path(const char* name) {
    // Outputs never go into the source tree, where the tests run.
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    auto folder = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    return (folder / name).string();
}
} // namespace

TEST(Png, SnapshotDecodesPixelForPixel) {
    host::FrameBuffer f(37, 23);
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            f.set_pixel(x, y, host::rgb(std::uint8_t(x * 7), std::uint8_t(y * 11),
                                        std::uint8_t((x ^ y) * 5)));
    const std::string path = out_path("snapshot.png");
    std::string error;
    ASSERT_TRUE(host::write_png(path, f, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Decode with libpng directly, not through our reader.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 37u);
    ASSERT_EQ(image.height, 23u);
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const png_byte* p = &rgb[(std::size_t(y) * 37 + std::size_t(x)) * 3];
            ASSERT_EQ(host::rgb(p[0], p[1], p[2]), f.pixel(x, y)) << x << "," << y;
        }

    auto back = host::read_png(path, &error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, f);
}

TEST(Png, BadFilesAreErrorsAndWritesLeaveNoHalfFile) {
    const std::string junk = out_path("junk.png");
    std::ofstream(junk) << "\x89PNG\r\n\x1a\nshort";
    std::string error;
    EXPECT_FALSE(host::read_png(junk, &error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(host::read_png(out_path("missing.png")).has_value());

    host::FrameBuffer f(4, 4);
    EXPECT_FALSE(host::write_png("/nonexistent-dir/x.png", f, &error));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/x.png.tmp"));
}
