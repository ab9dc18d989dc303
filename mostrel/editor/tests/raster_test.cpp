// Raster export and background pictures: files decoded by the system's image
// tools give the pixels that were written, and hostile files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/raster_export.h"
#include "machine_fixture.h"
#include "mostrel/graphics_driver.h"

namespace mostrel::editor {
namespace {

namespace fs = std::filesystem;

Palette16 TestPalette() {
    Palette16 p{};
    for (int i = 0; i < 16; ++i) {
        p[std::size_t(3 * i)] = std::uint8_t(i * 16);
        p[std::size_t(3 * i + 1)] = std::uint8_t(255 - i * 16);
        p[std::size_t(3 * i + 2)] = std::uint8_t((i * 37) & 0xFF);
    }
    return p;
}

PixelImage Pattern(int width, int height, const std::string& kind) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.palette = TestPalette();
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int c = 0;
            if (kind == "stripes")
                c = (x / 3 + y) % 16;
            else if (kind == "noise")
                c = int(random() % 16);
            else if (kind == "solid")
                c = 9;
            image.pixels[std::size_t(y * width + x)] = std::uint8_t(c);
        }
    return image;
}

std::string TempPath(const std::string& name) {
    return (fs::temp_directory_path() / ("mostrel_raster_" + name)).string();
}

// The image as an outside tool decodes it: P6 bytes, red, green and blue per pixel.
std::vector<std::uint8_t> DecodeWithTool(const std::string& command, int& width, int& height) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    if (::pclose(pipe) != 0)
        return {};
    int maxval = 0, consumed = 0;
    std::string head(data.begin(), data.begin() + std::ptrdiff_t(std::min<std::size_t>(data.size(), 64)));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 ||
        maxval != 255)
        return {};
    data.erase(data.begin(), data.begin() + consumed + 1);
    return data;
}

void ExpectToolDecodes(RasterKind kind, const PixelImage& image, const std::string& name) {
    const std::string path = TempPath(name + (kind == RasterKind::kPcx ? ".pcx" : ".gif"));
    ASSERT_EQ(WriteRasterFile(kind, image, path), nullptr);
    const std::string tool = kind == RasterKind::kPcx ? "pcxtoppm" : "giftopnm";
    int width = 0, height = 0;
    const std::string errors = path + ".err";
    auto rgb = DecodeWithTool(tool + " '" + path + "' 2>'" + errors + "'", width, height);
    fs::remove(path);
    // The tools warn about damaged data that they still decode.
    EXPECT_EQ(fs::file_size(errors), 0u) << tool << " complained about " << name;
    fs::remove(errors);
    ASSERT_EQ(width, image.width) << tool << " failed on " << name;
    ASSERT_EQ(height, image.height);
    ASSERT_EQ(rgb.size(), image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(rgb[3 * i + std::size_t(c)], image.palette[3 * image.pixels[i] + std::size_t(c)])
                << name << " pixel " << i;
}

struct ToolCase {
    int width, height;
    const char* pattern;
};

TEST(RasterExport, ImageToolsDecodeTheWrittenPixels) {
    // Odd widths (not whole bytes, not 640), long runs, and noise that fills the
    // code table so that the encoder clears it.
    const ToolCase cases[] = {{1, 1, "solid"},    {37, 11, "stripes"}, {640, 480, "stripes"},
                              {640, 350, "noise"}, {203, 97, "noise"},  {800, 3, "solid"}};
    for (const ToolCase& c : cases)
        for (RasterKind kind : {RasterKind::kPcx, RasterKind::kGif}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.pattern);
            ExpectToolDecodes(kind, Pattern(c.width, c.height, c.pattern),
                              std::to_string(c.width) + c.pattern);
        }
}

TEST(RasterExport, OneColourGifFraming) {
    const auto bytes = EncodeRaster(RasterKind::kGif, Pattern(640, 480, "solid"));
    ASSERT_GT(bytes.size(), 76u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 640);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 480);
    EXPECT_EQ(bytes[10], 0x93);
    EXPECT_EQ(bytes[11], 15);
    EXPECT_EQ(bytes[61], 0x2C);
    EXPECT_EQ(bytes[70], 0x03);
    EXPECT_EQ(bytes[71], 4);
    // The data begins with the clear code in 5 bits and ends with a zero block and ";".
    EXPECT_EQ(bytes[73] & 0x1F, 16);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes.back(), ';');
}

TEST(RasterExport, FailuresAreReportedAndLeaveNoFile) {
    const PixelImage image = Pattern(16, 4, "stripes");
    const std::string missing_dir = TempPath("no_such_dir") + "/pic.gif";
    EXPECT_STREQ(WriteRasterFile(RasterKind::kGif, image, missing_dir), "NotWOpen");
    EXPECT_STREQ(WriteRasterFile(RasterKind::kPcx, image, missing_dir), "NotWOpen");
    EXPECT_FALSE(fs::exists(missing_dir));
    // A directory in the file's place: the export fails and the directory stays.
    const std::string dir = TempPath("dir_in_place.pcx");
    fs::create_directories(dir);
    EXPECT_NE(WriteRasterFile(RasterKind::kPcx, image, dir), nullptr);
    EXPECT_TRUE(fs::is_directory(dir));
    fs::remove(dir);
}

TEST(RasterExport, FileNamesTakeTheKindsExtension) {
    EXPECT_EQ(RasterExportPath("pics/house.mzl", RasterKind::kPcx), "pics/house.pcx");
    EXPECT_EQ(RasterExportPath("pics/house.mzl", RasterKind::kGif), "pics/house.gif");
    EXPECT_EQ(RasterExportPath("my.dir/noext", RasterKind::kGif), "my.dir/noext.gif");
}

class ScreenExportTest : public pc::testing::MachineTest {};

TEST_F(ScreenExportTest, ScreenOfEveryWidthIsExportedAsShown) {
    // Modes 640 x 480, 640 x 350 and 752 x 410.
    for (int mode : {7, 1, 6}) {
        GraphicsDriver driver(*machine);
        driver.DrvGraphicsMode(mode);
        for (int i = 0; i < 16; ++i) {
            driver.DrvPenColour(i);
            driver.DrvRect(i * 20, i * 7, driver.State().width - 1 - i * 9, i * 7 + 30, true);
        }
        const PixelImage image = ScreenImage(driver);
        ASSERT_EQ(image.width, driver.State().width);
        ASSERT_EQ(image.height, driver.State().height);
        for (int y : {0, 40, image.height - 1})
            for (int x : {0, 300, image.width - 1})
                ASSERT_EQ(image.pixels[std::size_t(y * image.width + x)], driver.DrvGetPixel(x, y));
        for (RasterKind kind : {RasterKind::kPcx, RasterKind::kGif})
            ExpectToolDecodes(kind, image, "screen" + std::to_string(mode));
    }
}

} // namespace
} // namespace mostrel::editor
