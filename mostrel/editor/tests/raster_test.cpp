// Raster export and background pictures: files decoded by the system's image
// tools give the pixels that were written, and hostile files are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editor/background.h"
#include "editor/prim.h"
#include "editor/raster_export.h"
#include "machine_fixture.h"
#include "mostrel/error_context.h"
#include "mostrel/ext_memory.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/heap.h"
#include "mostrel/pc_machine.h"

namespace mostrel::editor {
namespace {

namespace fs = std::filesystem;

// Builds a 16-entry RGB table in which red rises by 16 per index, green falls by 16 and blue is (i
// * 37) & 0xFF. For example, index 2 gives 32, 223, 74. Red differs for every index, so no two
// entries are equal, and a decoded colour names exactly one index.
Palette16 TestPalette() {
    Palette16 p{};
    for (int i = 0; i < 16; ++i) {
        p[std::size_t(3 * i)] = std::uint8_t(i * 16);
        p[std::size_t(3 * i + 1)] = std::uint8_t(255 - i * 16);
        p[std::size_t(3 * i + 2)] = std::uint8_t((i * 37) & 0xFF);
    }
    return p;
}

// Fills a row-major width x height image with indices 0 to 15 chosen by kind. "stripes" is (x / 3
// + y) % 16, so x = 7, y = 1 gives 3. "noise" is random, "solid" is always 9 and "rows" is y % 16.
// Any other kind leaves every pixel 0.
PixelImage Pattern(int width, int height, const std::string& kind) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.palette = TestPalette();
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    // The generator is seeded with 7 on every call, so two calls of the same size give the same
    // noise. Images built again within a test therefore match.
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
            else if (kind == "rows")
                c = y % 16;
            image.pixels[std::size_t(y * width + x)] = std::uint8_t(c);
        }
    return image;
}

// Every test file goes into the system temp directory under one prefix. The same name is reused
// from run to run, which is why the tests remove what they write.
std::string TempPath(const std::string& name) {
    return (fs::temp_directory_path() / ("mostrel_raster_" + name)).string();
}

// The image as an outside tool decodes it: P6 bytes, red, green and blue per pixel.
std::vector<std::uint8_t> DecodeWithTool(const std::string& command, int& width, int& height) {
    // Runs the command through the shell and reads all of its standard output. A command that
    // cannot start or exits non-zero gives an empty vector and leaves width and height as they
    // were. Callers start them at 0, so a failed decode shows as a size mismatch.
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
    // Only a binary PPM with maxval 255 is accepted, which guarantees one byte per sample. %n
    // records how many header characters sscanf consumed.
    int maxval = 0, consumed = 0;
    // The header is looked for in at most the first 64 bytes. The text fields come before any
    // binary pixel data, so this is enough.
    std::string head(data.begin(),
                     data.begin() + std::ptrdiff_t(std::min<std::size_t>(data.size(), 64)));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 ||
        maxval != 255)
        return {};
    // The extra byte is the single whitespace character that the PPM format puts between maxval
    // and the first sample.
    data.erase(data.begin(), data.begin() + consumed + 1);
    return data;
}

// Writes the image to disk and decodes it with the netpbm tool for its kind, sending the tool's
// stderr to a side file. The test then expects an empty stderr, equal dimensions, and every
// decoded RGB triple equal to the palette entry of the written index.
void ExpectToolDecodes(RasterKind kind, const PixelImage& image, const std::string& name) {
    const std::string path = TempPath(name + (kind == RasterKind::kPcx ? ".pcx" : ".gif"));
    ASSERT_EQ(WriteRasterFile(kind, image, path), nullptr);
    const std::string tool = kind == RasterKind::kPcx ? "pcxtoppm" : "giftopnm";
    int width = 0, height = 0;
    const std::string errors = path + ".err";
    // The paths are quoted with single quotes for the shell, so the temp directory may contain
    // spaces.
    auto rgb = DecodeWithTool(tool + " '" + path + "' 2>'" + errors + "'", width, height);
    // The image file is removed before any assertion can return early, so a failure does not leave
    // it behind.
    fs::remove(path);
    // The tools warn about damaged data that they still decode.
    EXPECT_EQ(fs::file_size(errors), 0u) << tool << " complained about " << name;
    fs::remove(errors);
    ASSERT_EQ(width, image.width) << tool << " failed on " << name;
    ASSERT_EQ(height, image.height);
    ASSERT_EQ(rgb.size(), image.pixels.size() * 3);
    // Pixel i must decode to palette[3 * index + c] for c = 0, 1, 2 (red, green, blue).
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(rgb[3 * i + std::size_t(c)],
                      image.palette[3 * image.pixels[i] + std::size_t(c)])
                << name << " pixel " << i;
}

struct ToolCase {
    int width, height;
    const char* pattern;
};

// Each case is written in both formats, and the file name is the width plus the pattern, for
// example "37stripes".
TEST(RasterExport, ImageToolsDecodeTheWrittenPixels) {
    // Odd widths (not whole bytes, not 640), long runs, and noise that fills the
    // code table so that the encoder clears it.
    const ToolCase cases[] = {{1, 1, "solid"},     {37, 11, "stripes"}, {640, 480, "stripes"},
                              {640, 350, "noise"}, {203, 97, "noise"},  {800, 3, "solid"}};
    for (const ToolCase& c : cases)
        for (RasterKind kind : {RasterKind::kPcx, RasterKind::kGif}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                         c.pattern);
            ExpectToolDecodes(kind, Pattern(c.width, c.height, c.pattern),
                              std::to_string(c.width) + c.pattern);
        }
}

// GIF layout: 6 signature bytes, then little-endian screen width and height. Byte 10 is the packed
// field: 0x80 is the global-table flag and the low bits 3 mean 2^(3+1) = 16 entries. Byte 11 is
// the background index.
TEST(RasterExport, OneColourGifFraming) {
    const auto bytes = EncodeRaster(RasterKind::kGif, Pattern(640, 480, "solid"));
    // Anything longer than 76 bytes covers every fixed index read below, and also the two final
    // bytes.
    ASSERT_GT(bytes.size(), 76u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 640);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 480);
    EXPECT_EQ(bytes[10], 0x93);
    EXPECT_EQ(bytes[11], 15);
    // The 16 * 3 = 48 table bytes fill offsets 13 to 60, so the image separator ',' (0x2C) must
    // sit at 61.
    EXPECT_EQ(bytes[61], 0x2C);
    // Byte 70 is the image's packed field, whose top bit is clear, so no local table follows. Byte
    // 71 is the minimum code size 4, which makes clear = 16, end = 17 and first codes 5 bits wide.
    EXPECT_EQ(bytes[70], 0x03);
    EXPECT_EQ(bytes[71], 4);
    // The data begins with the clear code in 5 bits and ends with a zero block and ";".
    EXPECT_EQ(bytes[73] & 0x1F, 16);
    // The byte before the trailer ';' is the zero-length block that ends the image data.
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes.back(), ';');
}

// The files' bytes for a screen of 640 x 480 in one colour.
TEST(RasterExport, HeaderAndDataBytes) {
    PixelImage white = Pattern(640, 480, "solid");
    std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t(15));
    // PCX header: manufacturer 0x0A, version 5, encoding 1 (run-length) and 1 bit per pixel. The
    // window follows as little-endian words 0, 0, 639 (0x027F) and 479 (0x01DF), and the two
    // resolution words hold 0x4B.
    const auto pcx = EncodeRaster(RasterKind::kPcx, white);
    ASSERT_GE(pcx.size(), 128u);
    const std::vector<std::uint8_t> start(pcx.begin(), pcx.begin() + 16);
    EXPECT_EQ(start, (std::vector<std::uint8_t>{0x0A, 0x05, 0x01, 0x01, 0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01,
                                                0x4B, 0x00, 0x4B, 0x00}));
    // The 16-colour palette occupies header bytes 16 to 63, in the same order as the image's
    // palette.
    EXPECT_TRUE(std::equal(white.palette.begin(), white.palette.end(), pcx.begin() + 16));
    EXPECT_EQ(pcx[64], 0);
    // Byte 65 is the number of planes (4), and bytes 66 to 67 are the bytes per plane line: 640 /
    // 8 = 80.
    EXPECT_EQ(pcx[65], 4);
    EXPECT_EQ(pcx[66] | pcx[67] << 8, 80);
    EXPECT_TRUE(std::all_of(pcx.begin() + 68, pcx.begin() + 128, [](std::uint8_t b) { return b == 0; }));
    // Each row: 320 bytes FF in runs that cross the planes: five of 63 and one of 5.
    EXPECT_EQ(pcx.size(), 128u + 480u * 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(pcx.begin() + 128, pcx.begin() + 140),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC5, 0xFF}));

    // Every one-colour screen must give a 947-byte GIF. A constant index makes the same sequence
    // of new table entries whatever its value; only the first code differs.
    for (int colour : {0, 9, 15}) {
        SCOPED_TRACE(colour);
        PixelImage one = white;
        std::fill(one.pixels.begin(), one.pixels.end(), std::uint8_t(colour));
        const auto gif = EncodeRaster(RasterKind::kGif, one);
        ASSERT_GT(gif.size(), 74u);
        const std::vector<std::uint8_t> head(gif.begin(), gif.begin() + 13);
        // The header bytes give 640 = 0x0280 and 480 = 0x01E0, each low byte first.
        EXPECT_EQ(head, (std::vector<std::uint8_t>{'G', 'I', 'F', '8', '7', 'a', 0x80, 0x02, 0xE0, 0x01, 0x93,
                                                   0x0F, 0x00}));
        EXPECT_TRUE(std::equal(one.palette.begin(), one.palette.end(), gif.begin() + 13));
        EXPECT_EQ(std::vector<std::uint8_t>(gif.begin() + 61, gif.begin() + 72),
                  (std::vector<std::uint8_t>{0x2C, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 0x03, 0x04}));
        // The clear code 16 in 5 bits, then the first pixel.
        EXPECT_EQ(gif[73], 0x10 | ((colour & 7) << 5));
        EXPECT_EQ(gif.size(), 947u);
        // Full sub-blocks, the last one shorter, a zero block and ";".
        std::size_t at = 72;
        std::vector<int> counts;
        while (at < gif.size() && gif[at] != 0) {
            counts.push_back(gif[at]);
            at += gif[at] + 1u;
        }
        ASSERT_FALSE(counts.empty());
        for (std::size_t i = 0; i + 1 < counts.size(); ++i)
            EXPECT_EQ(counts[i], 255);
        // When the loop stops at the zero block, only that byte and the trailer remain, so at + 2
        // equals the size.
        EXPECT_EQ(at + 2, gif.size());
        EXPECT_EQ(gif.back(), 0x3B);
    }
}

// Bytes of the files at given places (a negative place counts from the
// end): headers of both screen heights, the run-length coding of a row and
// the LZW data of one-colour screens.
TEST(RasterExport, BytesAtTheirPlaces) {
    // The colour is a function of x only, so every row of the image is the same.
    auto image = [](int width, int height, auto colour) {
        PixelImage im;
        im.width = width;
        im.height = height;
        im.palette = TestPalette();
        im.pixels.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                im.pixels[std::size_t(y * width + x)] = std::uint8_t(colour(x));
        return im;
    };
    // A full-width (640) image in one colour.
    auto solid = [&](int height, int c) { return image(640, height, [c](int) { return c; }); };
    using Bytes = std::vector<std::uint8_t>;
    struct Row {
        const char* what;
        RasterKind kind;
        PixelImage picture;
        // A size of 0 means the total length is not checked, and only the listed places are
        // compared.
        std::size_t size; // 0: not looked at
        // Pairs of a place and the bytes expected there. A negative place is taken from the end,
        // so -6 means size - 6.
        std::vector<std::pair<long, Bytes>> at;
    } rows[] = {
        {"PCX of 350 rows",
         RasterKind::kPcx,
         solid(350, 0),
         128 + 350 * 12,
         {{8, {0x7F, 0x02, 0x5D, 0x01}}, {66, {0x50, 0x00}}}},
        {"a row of colour 0 in runs across the planes",
         RasterKind::kPcx,
         solid(480, 0),
         5888,
         {{128, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}}}},
        {"single bytes of C0 and above are marked, others not",
         RasterKind::kPcx,
         image(16, 2, [](int x) { return x < 2 || x == 6 || x == 7 ? 1 : 0; }),
         0,
         {{128, {0xC1, 0xC3, 0xC7, 0x00}}}},
        {"a byte below C0 as itself",
         RasterKind::kPcx,
         image(16, 1, [](int x) { return x >= 2 && x < 6 ? 1 : 0; }),
         0,
         {{128, {0x3C, 0xC7, 0x00}}}},
        {"a run of 64 starts a second run",
         RasterKind::kPcx,
         image(512, 1, [](int) { return 1; }),
         0,
         {{128, {0xFF, 0xFF, 0xC1, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC3, 0}}}},
        {"a run of 64 of a byte below C0",
         RasterKind::kPcx,
         image(512, 1, [](int x) { return x & 1; }),
         0,
         {{128, {0xFF, 0x55, 0x55, 0xFF, 0}}}},
        {"GIF of colour 0",
         RasterKind::kGif,
         solid(480, 0),
         947,
         {{72, {0xFF, 0x10, 0xC8, 0x49, 0xAB, 0xBD, 0x38, 0xEB, 0xCD, 0xBB, 0xFF, 0x60}},
          {-6, {0xC7, 0x18, 0x45, 0x00, 0x00, 0x3B}}}},
        {"GIF of colour 15",
         RasterKind::kGif,
         solid(480, 15),
         947,
         {{72, {0xFF, 0xF0, 0xC9, 0x49}}, {-6, {0xC7, 0x18, 0x45, 0x00, 0x00, 0x3B}}}},
        {"GIF of colour 1",
         RasterKind::kGif,
         solid(480, 1),
         947,
         {{72, {0xFF, 0x30, 0xC8, 0x49}}, {-6, {0xC7, 0x18, 0x45, 0x00, 0x00, 0x3B}}}},
        {"GIF of 350 rows",
         RasterKind::kGif,
         solid(350, 0),
         802,
         {{8, {0x5E, 0x01}},
          {68, {0x5E, 0x01}},
          {72, {0xFF, 0x10, 0xC8, 0x49}},
          {-4, {0x18, 0x01, 0x00, 0x3B}}}},
        {"GIF of 200 rows: three whole sub-blocks and one of 11 bytes",
         RasterKind::kGif,
         solid(200, 0),
         598,
         {{8, {0xC8, 0x00}}, {328, {0xFF}}, {584, {0x0B}}, {-2, {0x00, 0x3B}}}},
    };
    for (const Row& r : rows) {
        const Bytes bytes = EncodeRaster(r.kind, r.picture);
        if (r.size) {
            EXPECT_EQ(bytes.size(), r.size) << r.what;
        }
        // The bytes at each listed place are compared with the expected run.
        for (const auto& [place, want] : r.at) {
            const std::size_t from =
                place < 0 ? bytes.size() - std::size_t(-place) : std::size_t(place);
            // Checked before slicing, so a file shorter than expected fails cleanly instead of
            // reading past the end.
            ASSERT_LE(from + want.size(), bytes.size()) << r.what;
            EXPECT_EQ(Bytes(bytes.begin() + long(from), bytes.begin() + long(from + want.size())),
                      want)
                << r.what << " at " << place;
        }
    }
}

// LZW data that fills its last sub-block exactly ends with the one zero
// block: no empty sub-block before it.
TEST(RasterExport, GifDataOfWholeSubBlocks) {
    // Counts the widths whose image data happens to fill its last sub-block with exactly 255
    // bytes. The search stops after three such widths or at width 4000.
    int whole = 0;
    for (int width = 1; width < 4000 && whole < 3; ++width) {
        // A single row of noise changes the data length in small steps as the width grows, so some
        // widths land exactly on a sub-block boundary.
        const auto gif = EncodeRaster(RasterKind::kGif, Pattern(width, 1, "noise"));
        std::size_t at = 72;
        std::vector<int> counts;
        while (at < gif.size() && gif[at] != 0) {
            counts.push_back(gif[at]);
            at += gif[at] + 1u;
        }
        // Even then, the data must end with one zero block followed by ';', with nothing between
        // the last full sub-block and them.
        ASSERT_EQ(at + 2, gif.size()) << width;
        ASSERT_EQ(gif.back(), 0x3B);
        whole += !counts.empty() && counts.back() == 255;
    }
    EXPECT_EQ(whole, 3);
}

// WriteRasterFile returns nullptr on success and an error name otherwise. A file that cannot be
// opened for writing gives "NotWOpen" for both kinds.
TEST(RasterExport, FailuresAreReportedAndLeaveNoFile) {
    const PixelImage image = Pattern(16, 4, "stripes");
    const std::string missing_dir = TempPath("no_such_dir") + "/pic.gif";
    EXPECT_STREQ(WriteRasterFile(RasterKind::kGif, image, missing_dir), "NotWOpen");
    EXPECT_STREQ(WriteRasterFile(RasterKind::kPcx, image, missing_dir), "NotWOpen");
    EXPECT_FALSE(fs::exists(missing_dir));
    // A directory in the file's place: the export fails and the directory stays.
    const std::string dir = TempPath("dir_in_place.pcx");
    // A directory stands where the file should go, so opening it for writing fails.
    fs::create_directories(dir);
    EXPECT_NE(WriteRasterFile(RasterKind::kPcx, image, dir), nullptr);
    EXPECT_TRUE(fs::is_directory(dir));
    fs::remove(dir);
}

// Only the last path component's extension is replaced. A dot in a directory name is left alone,
// and a name with no extension gets one appended.
TEST(RasterExport, FileNamesTakeTheKindsExtension) {
    EXPECT_EQ(RasterExportPath("pics/house.mzl", RasterKind::kPcx), "pics/house.pcx");
    EXPECT_EQ(RasterExportPath("pics/house.mzl", RasterKind::kGif), "pics/house.gif");
    // "my.dir" is a directory, so "noext" has no extension and ".gif" is added after it.
    EXPECT_EQ(RasterExportPath("my.dir/noext", RasterKind::kGif), "my.dir/noext.gif");
    // With several dots, only the part after the last one is replaced.
    EXPECT_EQ(RasterExportPath("/tmp/w/x.y.mzl", RasterKind::kGif), "/tmp/w/x.y.gif");
}

class ScreenExportTest : public pc::testing::MachineTest {};

// Each mode draws sixteen staggered filled rectangles, one per pen colour, so every index appears
// across the screen's width.
TEST_F(ScreenExportTest, ScreenOfEveryWidthIsExportedAsShown) {
    // Modes 640 x 480, 640 x 350 and 752 x 410.
    for (int mode : {7, 1, 6}) {
        GraphicsDriver driver(*machine);
        driver.DrvGraphicsMode(mode);
        for (int i = 0; i < 16; ++i) {
            driver.DrvPenColour(i);
            driver.DrvRect(i * 20, i * 7, driver.State().width - 1 - i * 9, i * 7 + 30, true);
        }
        // ScreenImage must match the driver's width, height and pixels. The files are then checked
        // against the outside decoders.
        const PixelImage image = ScreenImage(driver);
        ASSERT_EQ(image.width, driver.State().width);
        ASSERT_EQ(image.height, driver.State().height);
        // Nine samples (top, middle and bottom rows crossed with left, middle and right columns)
        // compare the captured image with DrvGetPixel.
        for (int y : {0, 40, image.height - 1})
            for (int x : {0, 300, image.width - 1})
                ASSERT_EQ(image.pixels[std::size_t(y * image.width + x)], driver.DrvGetPixel(x, y));
        for (RasterKind kind : {RasterKind::kPcx, RasterKind::kGif})
            ExpectToolDecodes(kind, image, "screen" + std::to_string(mode));
    }
}

// The colour map of the files with the palette the modes start with: each
// component 0, 55, AA or FF, colour 6 brown.
TEST_F(ScreenExportTest, ColourMapOfTheStartingPalette) {
    // Sixteen RGB triples, offset 3 * index.
    const Palette16 want = {0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,
                            0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,
                            0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,
                            0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF};
    for (int mode : {7, 1}) {
        // A fresh machine for each mode, so the palette is the mode's own starting one and not
        // left over from the previous mode.
        make(pc::MachineOptions{});
        GraphicsDriver driver(*machine);
        driver.DrvGraphicsMode(mode);
        const PixelImage image = ScreenImage(driver);
        EXPECT_EQ(image.palette, want) << "mode " << mode;
        const auto pcx = EncodeRaster(RasterKind::kPcx, image);
        const auto gif = EncodeRaster(RasterKind::kGif, image);
        // The colour map sits at offset 16 in a PCX file and at offset 13 in a GIF file.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), pcx.begin() + 16)) << "mode " << mode;
        EXPECT_TRUE(std::equal(want.begin(), want.end(), gif.begin() + 13)) << "mode " << mode;
    }
}

// The colour map is the palette in use when the file is written: a colour
// changed since the mode was set shows in both files, the others stay.
TEST_F(ScreenExportTest, ColourMapFollowsAChangedPalette) {
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    // The palette right after the mode is set, kept for comparing the entries that must not
    // change.
    const Palette16 before = ScreenImage(driver).palette;
    const struct {
        int index, red, green, blue;
        std::array<std::uint8_t, 3> want;
    } rows[] = {{1, 3, 0, 0, {0xFF, 0x00, 0x00}}, {15, 1, 2, 0, {0x55, 0xAA, 0x00}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        driver.DrvPaletteSet(r.index, r.red, r.green, r.blue);
        const PixelImage image = ScreenImage(driver);
        const auto pcx = EncodeRaster(RasterKind::kPcx, image);
        const auto gif = EncodeRaster(RasterKind::kGif, image);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(pcx[std::size_t(16 + 3 * r.index + c)], r.want[std::size_t(c)]);
            EXPECT_EQ(gif[std::size_t(13 + 3 * r.index + c)], r.want[std::size_t(c)]);
        }
        // Index 1 was changed in the first row, and index 15 is the one changing in the second.
        // Indices 2 to 14 must stay as they were after the mode was set.
        for (int i = 2; i < 15; ++i)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(image.palette[std::size_t(3 * i + c)], before[std::size_t(3 * i + c)]);
            }
    }
}

// Bars of the sixteen colours in the modes of each register kind (BIOS modes
// of 350, 480 and 200 lines and one of the driver's own): the files, as the
// image tools decode them, show every pixel in the colour the screen shows.
TEST_F(ScreenExportTest, FilesShowTheColoursOfTheScreen) {
    // Bars of the sixteen colours, each width / 16 pixels wide, drawn from top to bottom.
    for (int mode : {1, 7, 4, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // From the start: the driver's own modes keep the colour table of
        // the mode before.
        make(pc::MachineOptions{});
        GraphicsDriver driver(*machine);
        driver.DrvGraphicsMode(mode);
        const int width = driver.State().width, height = driver.State().height;
        for (int i = 0; i < 16; ++i) {
            driver.DrvPenColour(i);
            driver.DrvRect(i * width / 16, 0, (i + 1) * width / 16 - 1, height - 1, true);
        }
        // The frame the machine actually shows, in 0xRRGGBB pixels, which the decoded files must
        // match.
        const host::FrameBuffer shown = machine->snapshot();
        // A screen of fewer lines may show each line twice.
        ASSERT_EQ(shown.height() % height, 0);
        // How many displayed lines each screen line occupies. For example, 200 lines on a 400-line
        // frame gives 2.
        const int repeat = shown.height() / height;
        const PixelImage image = ScreenImage(driver);
        for (RasterKind kind : {RasterKind::kPcx, RasterKind::kGif}) {
            const std::string path =
                TempPath(std::string("colours") + (kind == RasterKind::kPcx ? ".pcx" : ".gif"));
            ASSERT_EQ(WriteRasterFile(kind, image, path), nullptr);
            int w = 0, h = 0;
            // Unlike ExpectToolDecodes, this does not redirect stderr; only the decoded colours
            // are checked.
            const auto rgb = DecodeWithTool(
                (kind == RasterKind::kPcx ? "pcxtoppm '" : "giftopnm '") + path + "'", w, h);
            fs::remove(path);
            // The file's width must equal the shown frame's width.
            ASSERT_EQ(w, shown.width());
            ASSERT_EQ(h, height);
            for (int i = 0; i < 16; ++i) {
                const int x = i * width / 16 + 3;
                const std::uint8_t* p = &rgb[3 * std::size_t(5 * w + x)];
                // The decoded triple is packed as 0xRRGGBB to compare with the frame's pixel
                // value.
                EXPECT_EQ(std::uint32_t(p[0] << 16 | p[1] << 8 | p[2]), shown.pixel(x, 5 * repeat))
                    << (kind == RasterKind::kPcx ? "PCX" : "GIF") << " colour " << i;
            }
        }
    }
}

// Reads a background from the first size bytes only, which lets tests cut a file short at any
// length.
BackgroundRaster ReadBackground(BackgroundKind kind, const std::vector<std::uint8_t>& bytes,
                                std::size_t size) {
    MemoryInStream in(bytes.data(), size);
    // Any kind other than kGif is read as PCX.
    return kind == BackgroundKind::kGif ? ReadGifBackground(in) : ReadPcxBackground(in);
}

BackgroundRaster ReadBackground(BackgroundKind kind, const std::vector<std::uint8_t>& bytes) {
    return ReadBackground(kind, bytes, bytes.size());
}

// Asserts the raster's size and then each pixel, stopping at the first mismatch.
void ExpectPixels(const BackgroundRaster& r, const PixelImage& image) {
    ASSERT_EQ(r.width(), image.width);
    ASSERT_EQ(r.height(), image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(r.Pixel(x, y), image.pixels[std::size_t(y * image.width + x)])
                << x << "," << y;
}

// Round trip: each encoder's file, read back by the matching background reader, gives the same
// indices.
TEST(Background, ExportedFilesReadBackAsTheSamePixels) {
    for (const ToolCase& c : {ToolCase{1, 1, "solid"}, ToolCase{37, 11, "stripes"},
                              ToolCase{203, 97, "noise"}, ToolCase{640, 480, "noise"}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.pattern);
        const PixelImage image = Pattern(c.width, c.height, c.pattern);
        const BackgroundRaster gif =
            ReadBackground(BackgroundKind::kGif, EncodeRaster(RasterKind::kGif, image));
        EXPECT_EQ(gif.kind, BackgroundKind::kGif);
        ExpectPixels(gif, image);
        const BackgroundRaster pcx =
            ReadBackground(BackgroundKind::kPcx, EncodeRaster(RasterKind::kPcx, image));
        EXPECT_EQ(pcx.kind, BackgroundKind::kPcx);
        ExpectPixels(pcx, image);
    }
    const BackgroundRaster full = ReadBackground(
        BackgroundKind::kPcx, EncodeRaster(RasterKind::kPcx, Pattern(640, 480, "solid")));
    // A 640 x 480 raster stores 480 rows of 4 planes of 80 bytes each, which is 153600 bytes.
    EXPECT_EQ(full.Rows().size(), 153600u);
}

// A GIF of a few codes of the given width, as another program would write it.
std::vector<std::uint8_t> HandGif(int colour_bits, int code_size, int width, int height,
                                  const std::vector<int>& codes) {
    // A GIF89a header whose global table holds 2^colour_bits entries. Only the low byte of width
    // and height is written, so both must stay below 256 unless patched later.
    std::vector<std::uint8_t> g = {'G',
                                   'I',
                                   'F',
                                   '8',
                                   '9',
                                   'a',
                                   std::uint8_t(width),
                                   0,
                                   std::uint8_t(height),
                                   0,
                                   std::uint8_t(0x80 | (colour_bits - 1)),
                                   0,
                                   0};
    // 3 << colour_bits is 3 bytes per entry; every byte is 0x55.
    g.resize(g.size() + std::size_t(3 << colour_bits), 0x55);
    // An extension that the reader must skip.
    for (int b : {int('!'), 0xF9, 4, 0, 0, 0, 0, 0})
        g.push_back(std::uint8_t(b));
    // The image descriptor (left, top, width, height, packed 0) followed by the LZW minimum code
    // size.
    for (int b : {int(','), 0, 0, 0, 0, width, 0, height, 0, 0, code_size})
        g.push_back(std::uint8_t(b));
    std::vector<std::uint8_t> data;
    std::uint32_t bits = 0;
    // Codes start one bit wider than the code size. The first free table entry is clear + 2; for
    // example, code size 2 gives clear 4, end 5 and next 6.
    int count = 0, w = code_size + 1, next = (1 << code_size) + 2;
    bool after_clear = true;
    for (int c : codes) {
        // Codes are packed from the least significant bit up, and whole bytes are flushed as they
        // fill.
        bits |= std::uint32_t(c) << count;
        count += w;
        while (count >= 8) {
            data.push_back(std::uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
        // A clear code resets the width and the next free entry, as a decoder would.
        if (c == 1 << code_size) {
            w = code_size + 1;
            next = (1 << code_size) + 2;
            after_clear = true;
        } else if (!after_clear && ++next == 1 << w && w < 12) {
            ++w;
        } else {
            after_clear = false;
        }
    }
    // Flushes the last partial byte, with its unused high bits zero.
    if (count)
        data.push_back(std::uint8_t(bits));
    // All the data goes into one sub-block, so it must fit in 255 bytes. Longer data is split into
    // sub-blocks by the caller.
    g.push_back(std::uint8_t(data.size()));
    g.insert(g.end(), data.begin(), data.end());
    g.push_back(0);
    g.push_back(';');
    return g;
}

TEST(Background, GifCodeSizesAndRefusals) {
    // Two colours with the smallest code size: clear 4, end 5.
    const auto two = HandGif(1, 2, 3, 2, {4, 1, 0, 6, 1, 0, 5});
    const BackgroundRaster r = ReadBackground(BackgroundKind::kGif, two);
    ASSERT_EQ(r.width(), 3);
    ASSERT_EQ(r.height(), 2);
    const int expected[6] = {1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.Pixel(i % 3, i / 3), expected[i]) << i;

    struct Refused {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // 256 colours, a code size of 1, a width of 0 and a bad signature must all give an empty
    // raster.
    const Refused refused[] = {
        {"256 colours", HandGif(8, 8, 2, 1, {256, 1, 2, 257})},
        {"code size 1", HandGif(1, 1, 2, 1, {2, 1, 0, 3})},
        {"zero width", HandGif(1, 2, 0, 1, {4, 1, 5})},
        {"not a GIF", {'G', 'I', 'T', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    for (const Refused& c : refused) {
        const BackgroundRaster bad = ReadBackground(BackgroundKind::kGif, c.bytes);
        EXPECT_TRUE(bad.empty()) << c.what;
        EXPECT_TRUE(bad.Rows().empty()) << c.what;
        // An empty raster reports -1 for width_minus_1.
        EXPECT_EQ(bad.width_minus_1, -1) << c.what;
    }
    // Damaged data stops the decoding: what came before it stays, the rest
    // is colour 0.
    struct Stopped {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<int> pixels;
    };
    const Stopped stopped[] = {
        {"code beyond the table", HandGif(1, 2, 4, 1, {4, 1, 7, 5}), {1, 0, 0, 0}},
        {"table code right after a clear", HandGif(1, 2, 2, 1, {4, 6, 5}), {0, 0}},
        {"end before the last pixel", HandGif(1, 2, 4, 1, {4, 1, 1, 0, 5}), {1, 1, 0, 0}},
    };
    for (const Stopped& c : stopped) {
        const BackgroundRaster r = ReadBackground(BackgroundKind::kGif, c.bytes);
        ASSERT_EQ(r.width(), int(c.pixels.size())) << c.what;
        for (int x = 0; x < r.width(); ++x)
            EXPECT_EQ(r.Pixel(x, 0), c.pixels[std::size_t(x)]) << c.what << " " << x;
    }
}

// A PCX file from its header fields and data bytes.
std::vector<std::uint8_t> HandPcx(int xmin, int ymin, int xmax, int ymax, int bytes_per_line, int encoding,
                                  int bits, int planes, const std::vector<std::uint8_t>& data) {
    // A 128-byte header of zeros followed by the data bytes. Only the fields below are set, so the
    // palette stays zero.
    std::vector<std::uint8_t> f(128 + data.size(), 0);
    for (std::size_t i = 0; i < data.size(); ++i)
        f[128 + i] = data[i];
    // Manufacturer byte 10 and version 5.
    f[0] = 10;
    f[1] = 5;
    f[2] = std::uint8_t(encoding);
    f[3] = std::uint8_t(bits);
    auto word = [&](int at, int v) {
        f[std::size_t(at)] = std::uint8_t(v);
        f[std::size_t(at + 1)] = std::uint8_t(v >> 8);
    };
    // The window words are little-endian xmin, ymin, xmax and ymax. The size is max - min + 1.
    word(4, xmin);
    word(6, ymin);
    word(8, xmax);
    word(10, ymax);
    f[65] = std::uint8_t(planes);
    word(66, bytes_per_line);
    return f;
}

// Each reader's rule on a small file: the raster's size and its rows' bytes
// (plane 0 to plane 3 of each row), or an empty raster.
TEST(Background, ReaderRowsByRow) {
    PixelImage fifteen = Pattern(10, 3, "solid");
    std::fill(fifteen.pixels.begin(), fifteen.pixels.end(), std::uint8_t(15));
    // A clear, then 32 literal codes alternating 0 and 1, then end. With code size 2 this gives
    // two 16-pixel rows in which plane 0 is 0x55 and the other planes are 0.
    std::vector<int> alternate = {4};
    for (int i = 0; i < 32; ++i)
        alternate.push_back(i % 2);
    alternate.push_back(5);
    // The same file as the first row, but the screen is set to 200 x 100 and the image placed at
    // 100, 50. The raster must ignore both.
    auto placed = HandGif(4, 4, 8, 1, {16, 0, 1, 2, 3, 4, 5, 6, 7, 17});
    placed[6] = 200;
    placed[8] = 100;
    // The header (13 bytes), a 16-entry table (48 bytes) and the 8-byte extension come before the
    // ','.
    const std::size_t comma = 13 + (3 << 4) + 8;
    placed[comma + 1] = 100;
    placed[comma + 3] = 50;
    struct Row {
        const char* what;
        BackgroundKind kind;
        std::vector<std::uint8_t> file;
        int width, height, bytes_per_plane_row;
        std::vector<std::uint8_t> rows; // empty: not looked at
    } rows[] = {
        {"GIF pixels 0 to 7", BackgroundKind::kGif, HandGif(4, 4, 8, 1, {16, 0, 1, 2, 3, 4, 5, 6, 7, 17}), 8, 1,
         1, {0x55, 0x33, 0x0F, 0x00}},
        {"GIF of 10 pixels: two bytes a plane row", BackgroundKind::kGif,
         EncodeRaster(RasterKind::kGif, fifteen), 10, 3, 2,
         {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0,
          0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}},
        {"two colours with code size 2", BackgroundKind::kGif, HandGif(1, 2, 16, 2, alternate), 16, 2, 2,
         {0x55, 0x55, 0, 0, 0, 0, 0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0}},
        {"an image placed in a larger screen", BackgroundKind::kGif, placed, 8, 1, 1, {0x55, 0x33, 0x0F, 0x00}},
        {"PCX 16 x 2", BackgroundKind::kPcx, HandPcx(0, 0, 15, 1, 2, 1, 1, 4, {0xD0, 0x00}), 16, 2, 2, {}},
        {"PCX of one plane", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 1, 1, 1, 1, {0xC4, 0x00}), 0, 0, 0, {}},
        {"PCX of 4 bits in one plane", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 4, 1, 4, 1, {0xC4, 0x00}), 0, 0,
         0, {}},
        {"PCX sizes from its least and greatest corners", BackgroundKind::kPcx,
         HandPcx(10, 5, 649, 484, 80, 1, 1, 4, {}), 640, 480, 80, {}},
        {"PCX lines longer than the width", BackgroundKind::kPcx,
         HandPcx(0, 0, 639, 1, 82, 1, 1, 4, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                             0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xE8, 0x00}),
         640, 2, 82, {}},
        {"a run and literals", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xC3, 0xAA, 0x05}), 8, 1, 1,
         {0xAA, 0xAA, 0xAA, 0x05}},
        {"without encoding every byte is literal", BackgroundKind::kPcx,
         HandPcx(0, 0, 7, 0, 1, 0, 1, 4, {0xC3, 0xAA, 0x05, 0x00}), 8, 1, 1, {0xC3, 0xAA, 0x05, 0x00}},
        {"a run of none", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xC0, 0x77, 0x55, 0x33, 0x0F, 0x00}),
         8, 1, 1, {0x55, 0x33, 0x0F, 0x00}},
        {"a run past the end is cut", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xFF, 0x11}), 8, 1, 1,
         {0x11, 0x11, 0x11, 0x11}},
        {"rows of planes in turn", BackgroundKind::kPcx,
         HandPcx(0, 0, 7, 1, 1, 0, 1, 4, {0x55, 0x33, 0x0F, 0x00, 0xFF, 0x00, 0x00, 0x00}), 8, 2, 1,
         {0x55, 0x33, 0x0F, 0x00, 0xFF, 0x00, 0x00, 0x00}},
        {"greatest x below least x", BackgroundKind::kPcx, HandPcx(100, 0, 10, 0, 1, 1, 1, 4, {0xC4, 0}), 0, 0, 0,
         {}},
        {"lines of no bytes", BackgroundKind::kPcx, HandPcx(0, 0, 7, 0, 0, 1, 1, 4, {0xC4, 0}), 0, 0, 0, {}},
    };
    for (const Row& r : rows) {
        // Rows of width 0 expect an empty raster whose width and height are both reported as -1.
        const BackgroundRaster b = ReadBackground(r.kind, r.file);
        if (r.width == 0) {
            EXPECT_TRUE(b.empty()) << r.what;
            EXPECT_EQ(b.width_minus_1, -1) << r.what;
            EXPECT_EQ(b.height_minus_1, -1) << r.what;
            continue;
        }
        EXPECT_EQ(b.width(), r.width) << r.what;
        EXPECT_EQ(b.height(), r.height) << r.what;
        EXPECT_EQ(b.bytes_per_plane_row, r.bytes_per_plane_row) << r.what;
        // The row buffer holds height x 4 planes x bytes per plane row.
        EXPECT_EQ(b.Rows().size(), std::size_t(r.height * 4 * r.bytes_per_plane_row)) << r.what;
        if (!r.rows.empty()) {
            EXPECT_EQ(b.Rows(), r.rows) << r.what;
        }
    }
    // Colours are the display's indices, whatever the file's table says:
    // pixel 1 reads as 1.
    const BackgroundRaster g = ReadBackground(BackgroundKind::kGif, rows[0].file);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(g.Pixel(x, 0), x);
}

// More readers' rules, each on a small file: the pixels read, row by row, or
// an empty raster.
TEST(Background, ReaderRulesPixelByPixel) {
    // A 16-colour GIF of four pixels with indices 1, 2, 3, 4. Its ',' follows the 48-byte table
    // and the 8-byte extension.
    const auto base = HandGif(4, 4, 4, 1, {16, 1, 2, 3, 4, 17});
    const std::size_t table_end = 13 + (3 << 4), comma = table_end + 8;
    ASSERT_EQ(base[comma], ',');
    // Copies of the base file with bytes overwritten at a place, or inserted there.
    auto edited = [](std::vector<std::uint8_t> g, std::size_t at, std::vector<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), g.begin() + std::ptrdiff_t(at));
        return g;
    };
    auto inserted = [](std::vector<std::uint8_t> g, std::size_t at,
                       std::vector<std::uint8_t> bytes) {
        g.insert(g.begin() + std::ptrdiff_t(at), bytes.begin(), bytes.end());
        return g;
    };
    // A comment extension holding one 5-byte sub-block, then an application extension with an
    // 11-byte identifier and sub-blocks of 3 and 2 bytes. Both must be skipped by their lengths.
    std::vector<std::uint8_t> extensions = {0x21, 0xFE, 5, 'h',  'e',  'l',
                                            'l',  'o',  0, 0x21, 0xFF, 11};
    for (char ch : std::string("NETSCAPE2.0"))
        extensions.push_back(std::uint8_t(ch));
    for (int b : {3, 1, 0, 0, 2, 7, 7, 0})
        extensions.push_back(std::uint8_t(b));
    // 768 bytes is a local table of 256 colours, declared by packed byte 0x87 and refused like a
    // global one.
    const std::vector<std::uint8_t> local_256(768, 0x11);
    // Three images: only the first is read.
    auto three = HandGif(1, 2, 3, 1, {4, 1, 1, 1, 5});
    const auto other = HandGif(1, 2, 3, 1, {4, 0, 0, 0, 5});
    // With two colours the table is 6 bytes, so the ',' sits at 13 + 6 + 8.
    const std::size_t other_comma = 13 + 6 + 8;
    ASSERT_EQ(other[other_comma], ',');
    for (int k = 0; k < 2; ++k)
        three.insert(three.end() - 1, other.begin() + std::ptrdiff_t(other_comma), other.end() - 1);
    auto interlaced = HandGif(1, 2, 1, 4, {4, 0, 1, 0, 1, 5});
    // 0x40 in the image's packed byte is the interlace flag. The reader keeps the rows in the
    // order stored rather than reordering them.
    interlaced[other_comma + 9] = 0x40;
    auto huge = HandGif(1, 2, 3, 1, {4, 1, 1, 1, 5});
    // The image's width and height words are set to 0xFFFF.
    std::fill(huge.begin() + std::ptrdiff_t(other_comma + 5),
              huge.begin() + std::ptrdiff_t(other_comma + 9), 0xFF);
    // The screen's colour bits count even without a table.
    auto no_table = [](int packed) {
        auto g = HandGif(1, 2, 3, 1, {4, 1, 1, 1, 5});
        // The packed byte loses the table flag, and the 6 table bytes are removed. 0x00 means 1
        // colour bit and is read, while 0x07 means 8 bits and is refused.
        g[10] = std::uint8_t(packed);
        g.erase(g.begin() + 13, g.begin() + 19);
        return g;
    };
    // Codes 4, 1, 6, 7 of 3 bits, then 8 and 5 of 4 bits: the width grows as
    // soon as entry 7 is made.
    const std::vector<std::uint8_t> grows = {
        'G',  'I', 'F', '8', '7', 'a', 10, 0, 1, 0, 0x80, 0, 0, 0,    0,    0,    0xFF, 0xFF,
        0xFF, ',', 0,   0,   0,   0,   10, 0, 1, 0, 0,    2, 3, 0x8C, 0x8F, 0x05, 0,    ';'};
    // C4 0F fills all four planes with 0x0F, so pixels 4 to 7 are 15. The extra 0x0C and the 768
    // bytes after it lie beyond the image and are ignored.
    auto pcx_trailing = HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xC4, 0x0F, 0x0C});
    pcx_trailing.insert(pcx_trailing.end(), 768, 0xEE);
    // Thirteen pixels of 15 from all-ones data, whose three padding bits must not widen the
    // raster.
    std::vector<int> padded(13, 15);
    struct Row {
        const char* what;
        BackgroundKind kind;
        std::vector<std::uint8_t> file;
        int width; // 0: empty
        std::vector<int> pixels;
    } rows[] = {
        {"GIF89a", BackgroundKind::kGif, base, 4, {1, 2, 3, 4}},
        {"GIF87a", BackgroundKind::kGif, edited(base, 3, {'8', '7'}), 4, {1, 2, 3, 4}},
        {"lower case gif", BackgroundKind::kGif, edited(base, 0, {'g', 'i', 'f'}), 0, {}},
        {"no bytes", BackgroundKind::kGif, {}, 0, {}},
        {"two bytes", BackgroundKind::kGif, {'G', 'I'}, 0, {}},
        {"comment and application blocks skipped",
         BackgroundKind::kGif,
         inserted(base, table_end, extensions),
         4,
         {1, 2, 3, 4}},
        {"a local table of 256 colours",
         BackgroundKind::kGif,
         inserted(edited(base, comma + 9, {0x87}), comma + 10, local_256),
         0,
         {}},
        {"32 colours", BackgroundKind::kGif, HandGif(5, 5, 2, 1, {32, 1, 2, 33}), 0, {}},
        {"a code that is the next free one",
         BackgroundKind::kGif,
         HandGif(1, 2, 3, 1, {4, 1, 6, 5}),
         3,
         {1, 1, 1}},
        {"a clear code in the middle",
         BackgroundKind::kGif,
         HandGif(1, 2, 4, 1, {4, 1, 0, 4, 0, 1, 5}),
         4,
         {1, 0, 0, 1}},
        {"no rows", BackgroundKind::kGif, HandGif(1, 2, 3, 0, {4, 5}), 0, {}},
        {"no image",
         BackgroundKind::kGif,
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},
         0,
         {}},
        {"the first of three images", BackgroundKind::kGif, three, 3, {1, 1, 1}},
        {"colours above 15 keep their four low bits",
         BackgroundKind::kGif,
         HandGif(4, 8, 2, 1, {256, 200, 17, 257}),
         2,
         {8, 1}},
        {"interlaced rows in their stored order",
         BackgroundKind::kGif,
         interlaced,
         1,
         {0, 1, 0, 1}},
        {"65535 pixels a side", BackgroundKind::kGif, huge, 0, {}},
        {"no table, colour bits 1", BackgroundKind::kGif, no_table(0x00), 3, {1, 1, 1}},
        {"no table, colour bits 8", BackgroundKind::kGif, no_table(0x07), 0, {}},
        {"codes a bit wider after the eighth entry", BackgroundKind::kGif, grows, 10,
         std::vector<int>(10, 1)},
        {"PCX without its maker's mark",
         BackgroundKind::kPcx,
         edited(HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xC4, 0x0F}), 0, {0}),
         8,
         {0, 0, 0, 0, 15, 15, 15, 15}},
        {"PCX runs of one and of none, and a literal",
         BackgroundKind::kPcx,
         HandPcx(0, 0, 7, 0, 1, 1, 1, 4, {0xC1, 0xFF, 0x7F, 0xC0, 0x12, 0xC2, 0x01}),
         8,
         {1, 3, 3, 3, 3, 3, 3, 15}},
        {"PCX bytes after the image",
         BackgroundKind::kPcx,
         pcx_trailing,
         8,
         {0, 0, 0, 0, 15, 15, 15, 15}},
        {"PCX 13 wide in lines of two bytes", BackgroundKind::kPcx,
         HandPcx(0, 0, 12, 0, 2, 0, 1, 4, std::vector<std::uint8_t>(8, 0xFF)), 13, padded},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const BackgroundRaster b = ReadBackground(r.kind, r.file);
        if (r.width == 0) {
            EXPECT_TRUE(b.empty());
            EXPECT_EQ(b.width_minus_1, -1);
            EXPECT_EQ(b.height_minus_1, -1);
            continue;
        }
        ASSERT_EQ(b.width(), r.width);
        // The expected pixels cover exactly width x height, so the height is checked through the
        // count.
        ASSERT_EQ(b.width() * b.height(), int(r.pixels.size()));
        for (std::size_t i = 0; i < r.pixels.size(); ++i)
            EXPECT_EQ(b.Pixel(int(i) % r.width, int(i) / r.width), r.pixels[i]) << i;
    }
    // Wider than the screen: every column is read.
    const PixelImage wide = Pattern(800, 3, "noise");
    ExpectPixels(ReadBackground(BackgroundKind::kGif, EncodeRaster(RasterKind::kGif, wide)), wide);
}

TEST(Background, GifLocalTablesAndAFullCodeTable) {
    // The image's own table of 2 colours stands for the global one of 256.
    auto local = HandGif(8, 2, 3, 2, {4, 1, 0, 6, 1, 0, 5});
    const std::size_t comma = 13 + (3 << 8) + 8;
    ASSERT_EQ(local[comma], ',');
    // 0x80 sets the local-table flag, and size bits 0 mean 2 entries.
    local[comma + 9] = 0x80;
    local.insert(local.begin() + std::ptrdiff_t(comma + 10), 6, 0x33);
    const BackgroundRaster r = ReadBackground(BackgroundKind::kGif, local);
    ASSERT_EQ(r.width(), 3);
    EXPECT_EQ(r.Pixel(0, 1), 0);
    EXPECT_EQ(r.Pixel(1, 1), 1);
    // A writer that fills the table and goes on without a clear code: the
    // codes stay 12 bits wide and the table as it is.
    std::vector<int> codes = {4};
    codes.insert(codes.end(), 4200, 1);
    codes.push_back(4095);
    codes.push_back(5);
    auto full = HandGif(1, 2, 1, 1, codes);
    const std::size_t at = 13 + (3 << 1) + 8;
    // The screen height at byte 8 and the image height at descriptor offset 7 both become 4202.
    for (std::size_t word : {std::size_t(8), at + 7}) {
        full[word] = std::uint8_t(4202 & 0xFF);
        full[word + 1] = std::uint8_t(4202 >> 8);
    }
    // The codes in sub-blocks of 255 bytes.
    const std::vector<std::uint8_t> data(full.begin() + std::ptrdiff_t(at + 12), full.end() - 2);
    // Keeps everything up to and including the minimum code size, then appends the data again in
    // blocks of at most 255 bytes.
    full.resize(at + 11);
    for (std::size_t k = 0; k < data.size(); k += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - k);
        full.push_back(std::uint8_t(n));
        full.insert(full.end(), data.begin() + std::ptrdiff_t(k),
                    data.begin() + std::ptrdiff_t(k + n));
    }
    full.push_back(0);
    full.push_back(';');
    const BackgroundRaster tall = ReadBackground(BackgroundKind::kGif, full);
    ASSERT_EQ(tall.height(), 4202);
    EXPECT_EQ(tall.Pixel(0, 4199), 1);
    EXPECT_EQ(tall.Pixel(0, 4201), 1);
}

TEST(Background, PcxHeadersMustBeConsistent) {
    // Each refused copy changes one header field of a valid 37 x 11 file.
    const auto good = EncodeRaster(RasterKind::kPcx, Pattern(37, 11, "stripes"));
    auto patched = [&](int at, std::vector<std::uint8_t> bytes) {
        auto copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + at);
        return copy;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> refused[] = {
        {"8 bits, one plane", patched(3, {8})},
        {"one plane", patched(65, {1})},
        {"lines shorter than the width", patched(66, {4, 0})},
        {"greatest x below least x", patched(4, {50, 0})},
        {"greatest y below least y", patched(6, {20, 0})},
        {"wider than allowed", patched(8, {0xFF, 0x7F})},
        {"lines of 65535 bytes", patched(66, {0xFF, 0xFF})},
    };
    for (const auto& [what, bytes] : refused)
        EXPECT_TRUE(ReadBackground(BackgroundKind::kPcx, bytes).empty()) << what;
    // Uncompressed data and a run past the end, which is cut there.
    auto raw = patched(2, {0});
    raw.resize(128);
    raw.insert(raw.end(), 2 * 4 * 2, 0xF0);
    raw[8] = 15;
    raw[9] = 0;
    raw[10] = 1;
    raw[11] = 0;
    raw[66] = 2;
    raw[67] = 0;
    const BackgroundRaster plain = ReadBackground(BackgroundKind::kPcx, raw);
    ASSERT_EQ(plain.width(), 16);
    EXPECT_EQ(plain.Pixel(0, 1), 15);
    EXPECT_EQ(plain.Pixel(4, 1), 0);
    auto runs = raw;
    runs.resize(128);
    runs[2] = 1;
    // The 63 copies of 0x0F fill the 16 bytes and the rest is dropped. Pixel 15 of row 1 is the
    // low bit of a plane byte in all four planes, so it is 15.
    runs.push_back(0xFF); // 63 copies for 16 bytes
    runs.push_back(0x0F);
    const BackgroundRaster cut = ReadBackground(BackgroundKind::kPcx, runs);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.Rows().size(), 16u);
    EXPECT_EQ(cut.Pixel(15, 1), 15);
}

// A file cut in its header gives nothing; one cut in its data keeps the rows
// decoded before the cut (a PCX row's planes come one after another, so the
// row being read may be partly coloured), and the rows after it stay colour 0.
TEST(Background, TruncatedFilesKeepWhatWasDecoded) {
    const PixelImage image = Pattern(29, 7, "noise");
    for (auto [kind, raster] : {std::pair{BackgroundKind::kGif, RasterKind::kGif},
                                std::pair{BackgroundKind::kPcx, RasterKind::kPcx}}) {
        const auto bytes = EncodeRaster(raster, image);
        // The GIF's zero block and trailer are not needed.
        const std::size_t needed = kind == BackgroundKind::kGif ? bytes.size() - 2 : bytes.size();
        // Whether row y holds the image's pixels, or only colour 0 when image_row is false.
        auto row_is = [&](const BackgroundRaster& r, int y, bool image_row) {
            for (int x = 0; x < image.width; ++x)
                if (r.Pixel(x, y) !=
                    (image_row ? image.pixels[std::size_t(y * image.width + x)] : 0))
                    return false;
            return true;
        };
        int rows_before = 0;
        bool header_read = false;
        // Tries every prefix length. Once one prefix gives a raster, every longer one must give
        // one too.
        for (std::size_t size = 0; size < needed; ++size) {
            const BackgroundRaster r = ReadBackground(kind, bytes, size);
            if (r.empty()) {
                ASSERT_FALSE(header_read) << size;
                continue;
            }
            header_read = true;
            ASSERT_EQ(r.width(), image.width) << size;
            ASSERT_EQ(r.height(), image.height) << size;
            int rows = 0;
            // Counts the leading rows that are complete. The row after them may be partly decoded,
            // so it is skipped.
            while (rows < image.height && row_is(r, rows, true))
                ++rows;
            for (int y = rows + 1; y < image.height; ++y)
                ASSERT_TRUE(row_is(r, y, false)) << size << " row " << y;
            // Each longer prefix must keep at least as many complete rows as the one before.
            EXPECT_GE(rows, rows_before) << size;
            rows_before = rows;
        }
        EXPECT_TRUE(header_read);
        EXPECT_GT(rows_before, 0);
        ExpectPixels(ReadBackground(kind, bytes, needed), image);
    }
}

TEST(Background, LoadedBesideThePictureOrByItsFullName) {
    const fs::path dir = TempPath("load_dir");
    fs::create_directories(dir / "scans");
    const PixelImage image = Pattern(21, 9, "stripes");
    ASSERT_EQ(WriteRasterFile(RasterKind::kGif, image, (dir / "scans" / "plan.gif").string()),
              nullptr);
    ASSERT_EQ(WriteRasterFile(RasterKind::kPcx, image, (dir / "plan.pcx").string()), nullptr);
    const std::string picture = (dir / "house.mzl").string();
    // A relative name is looked up beside the picture's file, here under its directory's "scans".
    ExpectPixels(BackgroundLoad(picture, "scans/plan.gif", BackgroundKind::kGif), image);
    ExpectPixels(BackgroundLoad(picture, "plan.pcx", BackgroundKind::kPcx), image);
    // A full name is used as given, whatever directory the picture is in.
    ExpectPixels(
        BackgroundLoad("elsewhere/x.mzl", (dir / "plan.pcx").string(), BackgroundKind::kPcx),
        image);
    // Missing, or of the other kind: nothing to show.
    EXPECT_TRUE(BackgroundLoad(picture, "none.gif", BackgroundKind::kGif).empty());
    // A PCX file read as GIF fails the signature check and gives an empty raster.
    EXPECT_TRUE(BackgroundLoad(picture, "plan.pcx", BackgroundKind::kGif).empty());
    fs::remove_all(dir);
}

TEST_F(ScreenExportTest, BackgroundIsDrawnUnderItsClip) {
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    const PixelImage image = Pattern(45, 30, "noise");
    const BackgroundRaster r =
        ReadBackground(BackgroundKind::kGif, EncodeRaster(RasterKind::kGif, image));
    ASSERT_FALSE(r.empty());
    // The raster covers x 100 to 144 and y 50 to 79, and the clip (inclusive) covers x 110 to 200
    // and y 40 to 70. So part of the clip is raster and part is fill.
    const Point origin{100, 50};
    const Rect clip{110, 40, 200, 70};
    BackgroundDraw(r, driver, origin, clip, 12);
    // Checks a margin around the clip, where the screen must still be colour 0.
    for (int y = 30; y <= 90; ++y)
        for (int x = 90; x <= 210; ++x) {
            int want = 0; // outside the clip nothing changes
            if (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2) {
                const bool in_raster = x >= origin.x && x < origin.x + r.width() && y >= origin.y &&
                                       y < origin.y + r.height();
                want = in_raster ? r.Pixel(x - origin.x, y - origin.y) : 12;
            }
            ASSERT_EQ(driver.DrvGetPixel(x, y), want) << x << "," << y;
        }
    // An empty raster only fills.
    BackgroundDraw(BackgroundRaster{}, driver, origin, clip, 3);
    // With no raster, every clip pixel takes the fill colour.
    EXPECT_EQ(driver.DrvGetPixel(120, 55), 3);
}

// The raster placed at origins off the byte grid and partly off the
// screen, clips beside it or inside it: within the clip each pixel is the
// raster's or the fill colour, outside it nothing changes; the unused bits
// that end a PCX file's lines never show.
TEST_F(ScreenExportTest, BackgroundPlacedAnywhereDrawsOnlyItsClip) {
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    const BackgroundRaster noise = ReadBackground(
        BackgroundKind::kGif, EncodeRaster(RasterKind::kGif, Pattern(100, 50, "noise")));
    const BackgroundRaster big = ReadBackground(
        BackgroundKind::kPcx, EncodeRaster(RasterKind::kPcx, Pattern(640, 480, "stripes")));
    // Thirteen pixels of colour 15 in lines of sixteen, the last three set too.
    std::vector<std::uint8_t> padded(128 + 8, 0xFF);
    std::fill(padded.begin(), padded.begin() + 128, 0);
    padded[3] = 1, padded[8] = 12, padded[65] = 4, padded[66] = 2;
    const BackgroundRaster thirteen = ReadBackground(BackgroundKind::kPcx, padded);
    ASSERT_EQ(thirteen.width(), 13);
    struct Case {
        const char* what;
        const BackgroundRaster& raster;
        Point origin;
        Rect clip;
    } cases[] = {
        {"at 10, 20", noise, {10, 20}, {0, 0, 199, 99}},
        {"up and to the left of the screen", noise, {-20, -10}, {0, 0, 639, 479}},
        {"three pixels right", noise, {3, 0}, {0, 0, 120, 60}},
        {"five pixels left", noise, {-5, 0}, {0, 0, 120, 60}},
        {"a clip beside it", noise, {300, 300}, {10, 10, 60, 40}},
        {"larger than the clip", big, {0, 0}, {200, 100, 399, 199}},
        {"larger than the clip and moved", big, {-37, -11}, {201, 103, 330, 160}},
        {"lines with unused bits", thirteen, {101, 40}, {90, 35, 130, 50}},
    };
    // A fill colour distinct from the cleared background (0), so filled and untouched pixels can
    // be told apart.
    constexpr int kFill = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole screen is cleared to 0 before each case.
        driver.DrvPenColour(0);
        driver.DrvRect(0, 0, 639, 479, true);
        BackgroundDraw(c.raster, driver, c.origin, c.clip, kFill);
        const BackgroundRaster& r = c.raster;
        // Checks the clip plus 8 pixels on every side, limited to the screen.
        for (int y = std::max(0, c.clip.y1 - 8); y <= std::min(479, c.clip.y2 + 8); ++y)
            for (int x = std::max(0, c.clip.x1 - 8); x <= std::min(639, c.clip.x2 + 8); ++x) {
                int want = 0;
                if (x >= c.clip.x1 && x <= c.clip.x2 && y >= c.clip.y1 && y <= c.clip.y2) {
                    // Within the clip, a pixel shows raster pixel (x - origin.x, y - origin.y)
                    // when that falls inside the raster, and the fill otherwise.
                    const int rx = x - c.origin.x, ry = y - c.origin.y;
                    want = rx >= 0 && rx < r.width() && ry >= 0 && ry < r.height() ? r.Pixel(rx, ry)
                                                                                   : kFill;
                }
                ASSERT_EQ(driver.DrvGetPixel(x, y), want) << x << "," << y;
            }
    }
}

// A background as large as the screen, each row in its own colour: every row
// is read and drawn in its place, none lost or doubled.
TEST_F(ScreenExportTest, AScreenSizedBackgroundKeepsEveryRowInPlace) {
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    // Row y has colour y % 16, so any row lost, repeated or shifted shows up as a wrong colour.
    const PixelImage image = Pattern(640, 480, "rows");
    const BackgroundRaster r =
        ReadBackground(BackgroundKind::kPcx, EncodeRaster(RasterKind::kPcx, image));
    ASSERT_EQ(r.width(), 640);
    ASSERT_EQ(r.height(), 480);
    BackgroundDraw(r, driver, {0, 0}, Rect{0, 0, 639, 479}, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(driver.DrvGetPixel(x, y), y % 16) << x << "," << y;
}

// GIFs of other encoders, which start each table after a clear code without
// an entry for the first code: the pixels are the indices of the file's own
// colour table.
TEST(Background, GifsOfOtherEncodersDecode) {
    const PixelImage images[] = {Pattern(203, 97, "noise"), Pattern(640, 480, "stripes")};
    // Two outside encoders read a PPM from stdin and write a GIF to stdout through the shell.
    const std::string tools[] = {"ppmtogif -quiet", "convert ppm:- gif:-"};
    for (const PixelImage& image : images)
        for (const std::string& tool : tools) {
            SCOPED_TRACE(tool + " " + std::to_string(image.width));
            const std::string ppm = TempPath("outside.ppm"), gif = TempPath("outside.gif");
            {
                std::ofstream out(ppm, std::ios::binary);
                // Each pixel is written as its palette's RGB, so the encoder builds its own colour
                // table.
                out << "P6 " << image.width << " " << image.height << " 255\n";
                for (std::uint8_t c : image.pixels)
                    out.write(reinterpret_cast<const char*>(&image.palette[3 * std::size_t(c)]), 3);
            }
            ASSERT_EQ(std::system((tool + " <'" + ppm + "' >'" + gif + "'").c_str()), 0);
            std::ifstream in(gif, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            fs::remove(ppm);
            fs::remove(gif);
            ASSERT_GT(bytes.size(), 13u + 48u);
            // The global-table flag with size bits 3 means 16 entries. The test's 16 palette
            // colours are all distinct.
            ASSERT_EQ(bytes[10] & 0x87, 0x83); // a global table of 16 colours
            const BackgroundRaster r = ReadBackground(BackgroundKind::kGif, bytes);
            ASSERT_EQ(r.width(), image.width);
            ASSERT_EQ(r.height(), image.height);
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    // The encoder may order its table differently, so each raster index is looked
                    // up in the file's table at offset 13. The result is compared with the colour
                    // the pixel was written in.
                    const std::size_t index = 13 + 3 * std::size_t(r.Pixel(x, y));
                    const std::size_t source = 3 * image.pixels[std::size_t(y * image.width + x)];
                    for (std::size_t k = 0; k < 3; ++k)
                        ASSERT_EQ(bytes[index + k], image.palette[source + k]) << x << "," << y;
                }
        }
}

// Backgrounds whose rows live in the machine's XMS memory and move through
// the one transfer buffer; the heap's budget stands for the free memory.
class ExternalBackgroundTest : public pc::testing::MachineTest {
protected:
    // The machine is bound and XMS is set up before each test. Any transfer buffer left from
    // before is freed, so each test starts without one.
    void SetUp() override {
        MachineTest::SetUp();
        PcBind(machine.get());
        ASSERT_EQ(ExtMemInit(kExtXms, nullptr, 0), kExtXms);
        BackgroundRasterFree();
    }
    // Undoes SetUp in reverse order. A budget of 0 lifts the heap limit.
    void TearDown() override {
        BackgroundRasterFree();
        HeapSetBudget(0);
        ExtMemDone();
        PcBind(nullptr);
    }
    // The heap takes only this many bytes more.
    static void LeaveHeap(std::size_t bytes) { HeapSetBudget(HeapLiveBytes() + bytes); }
};

// The buffer holds a whole number of rows where possible, and its size is even and at most 65280
// bytes. fit.remainder is size minus rows x row_bytes.
TEST_F(ExternalBackgroundTest, TransferBufferTakesWhatTheHeapLeaves) {
    struct Case {
        const char* what;
        std::size_t free; // 0: no limit
        int row_bytes;
        std::uint32_t size;
        int rows, remainder;
    } cases[] = {
        {"plenty of memory: at most 65,280 bytes", 0, 320, 65280, 204, 0},
        {"10,000 bytes free", 10000, 320, 10000, 31, 80},
        {"30,000 bytes free", 30000, 320, 30000, 93, 240},
        {"an odd amount free: even bytes only", 10001, 320, 10000, 31, 80},
        {"exactly one row", 320, 320, 320, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.free != 0)
            LeaveHeap(c.free);
        // The budget is lifted right after the call, so the checks below do not fail for lack of
        // memory.
        const BackgroundBufferFit fit = BackgroundBufferRows(c.row_bytes);
        HeapSetBudget(0);
        EXPECT_EQ(BackgroundBufferSize(), c.size);
        EXPECT_EQ(fit.rows, c.rows);
        EXPECT_EQ(fit.remainder, c.remainder);
        // BackgroundRasterFree returns 1 when a buffer was freed and 0 when there was none.
        EXPECT_EQ(BackgroundRasterFree(), 1);
        EXPECT_EQ(BackgroundBufferSize(), 0u);
        EXPECT_EQ(BackgroundRasterFree(), 0);
    }
    // A buffer that exists is kept; rows follow the raster at hand.
    EXPECT_EQ(BackgroundBufferRows(320).rows, 204);
    // 65280 / 40 = 1632 rows of the shorter raster in the same buffer.
    EXPECT_EQ(BackgroundBufferRows(40).rows, 1632);
    EXPECT_EQ(BackgroundBufferSize(), 65280u);
    ASSERT_EQ(BackgroundRasterFree(), 1);
    // Less than one row: the shortage is reported and no buffer is made.
    LeaveHeap(200);
    // 200 bytes is less than one 320-byte row, so the call raises kErrorMemory, caught here by
    // ErrorProtect.
    EXPECT_EQ(ErrorProtect([] { BackgroundBufferRows(320); }), kErrorMemory);
    HeapSetBudget(0);
    EXPECT_EQ(BackgroundBufferSize(), 0u);
    EXPECT_EQ(BackgroundRasterFree(), 0);
    // Made small for short rows while memory was short, it is made anew for a
    // longer row once memory allows.
    LeaveHeap(100);
    // 100 bytes fit two rows of 40 (80 bytes).
    EXPECT_EQ(BackgroundBufferRows(40).rows, 2);
    HeapSetBudget(0);
    // With the limit lifted, the small buffer cannot hold a 320-byte row. It is replaced by a full
    // 65280-byte one.
    EXPECT_EQ(BackgroundBufferRows(320).rows, 204);
    EXPECT_EQ(BackgroundBufferSize(), 65280u);
    EXPECT_EQ(BackgroundRasterFree(), 1);
}

TEST_F(ExternalBackgroundTest, RowsLiveInExternalMemory) {
    const PixelImage image = Pattern(640, 480, "noise");
    for (auto [kind, raster] : {std::pair{BackgroundKind::kGif, RasterKind::kGif},
                                std::pair{BackgroundKind::kPcx, RasterKind::kPcx}}) {
        SCOPED_TRACE(kind == BackgroundKind::kGif ? "GIF" : "PCX");
        const auto bytes = EncodeRaster(raster, image);
        // Buffers of every row at once, of an odd number of rows, and of one row.
        for (std::size_t free : {std::size_t(0), std::size_t(10000), std::size_t(330)}) {
            SCOPED_TRACE(free);
            ASSERT_EQ(BackgroundRasterFree(), 0);
            MemoryInStream in(bytes.data(), bytes.size());
            const std::size_t before = HeapLiveBytes();
            if (free != 0)
                LeaveHeap(free);
            const BackgroundRaster r =
                kind == BackgroundKind::kGif ? ReadGifBackground(in) : ReadPcxBackground(in);
            HeapSetBudget(0);
            ASSERT_NE(r.block, nullptr);
            // 480 rows x 4 planes x 80 bytes go into the external block, and the conventional row
            // vector stays empty.
            EXPECT_EQ(r.block->size, 153600u);
            EXPECT_TRUE(r.rows.empty());
            // Conventional memory holds the buffer, not the rows.
            EXPECT_LE(HeapLiveBytes() - before, std::size_t(BackgroundBufferSize()) + 1024);
            ExpectPixels(r, image);
            // The buffer outlives the reading; giving it back leaves the rows.
            EXPECT_EQ(BackgroundRasterFree(), 1);
            ExpectPixels(r, image);
        }
    }
    // Too little memory for one row: no background, and the shortage is known.
    const auto bytes = EncodeRaster(RasterKind::kPcx, image);
    MemoryInStream in(bytes.data(), bytes.size());
    // 200 bytes cannot hold one 320-byte row.
    LeaveHeap(200);
    const BackgroundRaster r = ReadPcxBackground(in);
    HeapSetBudget(0);
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.block, nullptr);
    EXPECT_EQ(BackgroundBufferSize(), 0u);
}

TEST_F(ExternalBackgroundTest, DrawingMovesRowsThroughTheBuffer) {
    GraphicsDriver driver(*machine);
    driver.DrvGraphicsMode(7);
    const PixelImage image = Pattern(640, 480, "noise");
    const BackgroundRaster r =
        ReadBackground(BackgroundKind::kPcx, EncodeRaster(RasterKind::kPcx, image));
    ASSERT_NE(r.block, nullptr);
    struct Case {
        const char* what;
        std::size_t free; // 0: no limit
        Point origin;
        Rect clip;
    } cases[] = {
        {"the whole screen", 0, {0, 0}, {0, 0, 639, 479}},
        {"moved up and left", 0, {-30, -100}, {0, 0, 319, 199}},
        {"moved, 31 rows at a time", 10000, {-30, -100}, {0, 0, 319, 199}},
        {"beside a fill, one row at a time", 330, {200, 300}, {150, 250, 400, 479}},
    };
    // A fill colour distinct from the cleared screen.
    constexpr int kFill = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first drawing makes the buffer, as does the one after it was given back.
        for (int pass = 0; pass < 2; ++pass) {
            driver.DrvPenColour(0);
            driver.DrvRect(0, 0, 639, 479, true);
            // Each pass starts without a buffer, so BackgroundDraw must make one, within the
            // case's budget.
            BackgroundRasterFree();
            if (c.free != 0)
                LeaveHeap(c.free);
            BackgroundDraw(r, driver, c.origin, c.clip, kFill);
            HeapSetBudget(0);
            // Every third row and fifth column are sampled across the whole screen, inside and
            // outside the clip.
            for (int y = 0; y < 480; y += 3)
                for (int x = 0; x < 640; x += 5) {
                    int want = 0;
                    if (x >= c.clip.x1 && x <= c.clip.x2 && y >= c.clip.y1 && y <= c.clip.y2) {
                        const int rx = x - c.origin.x, ry = y - c.origin.y;
                        // The raster is the 640 x 480 noise image, so the expected pixel is read
                        // from the image directly.
                        want = rx >= 0 && rx < 640 && ry >= 0 && ry < 480
                                   ? image.pixels[std::size_t(ry * 640 + rx)]
                                   : kFill;
                    }
                    ASSERT_EQ(driver.DrvGetPixel(x, y), want) << x << "," << y;
                }
            // Returns 1, which shows that drawing made a buffer and left it in place.
            EXPECT_EQ(BackgroundRasterFree(), 1);
        }
    }
}

} // namespace
} // namespace mostrel::editor
