/*
 * Tests the TeX export of pictures: the TexPlotter that turns drawing calls into
 * picture-environment text, the ExportTex and ConvertToTex entry points that measure and write
 * whole pictures, the TexNumber and TexLabel formatting helpers, and the chord walk that draws
 * conics. Most tests install a resource configuration through the Tex fixture (kPlainTex, often
 * with extra keys) and write into a scratch directory. They then compare the text after the date
 * line with an expected string or a golden file. The plotter is driven in a fixed order: an extent
 * (set directly or measured after BeginPicture(0)), then BeginPicture(2) to write, the drawing
 * calls, and Close, which returns 1 when the file was written. A replacement fsync counts disk
 * flushes, ReferenceChords recomputes the chords for comparison with ConicChords, and the TexLatex
 * fixture runs latex over exported pictures when it is installed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

#include "editor/conic_chords.h"
#include "editor/measure.h"
#include "editor/picture_commands.h"
#include "editor/picture_file.h"
#include "editor/tex_plotter.h"
#include "editor_fixture.h"
#include "resource_fixture.h"
#include "test_files.h"

// Flushes to the disk, counted: this program's calls come here rather than
// to the C library's.
namespace {
// Running count of fsync calls made in this process; a test reads it just before a write and
// compares the difference afterwards with the number of flushes that write should make.
int gFlushes = 0;
}
// With C linkage this definition takes the place of the C library's fsync for the program's own
// calls. It forwards through the raw system call rather than ::fsync, which would resolve back to
// this function and recurse, so each flush still reaches the disk while being counted.
extern "C" int fsync(int fd) {
    ++gFlushes;
    return int(::syscall(SYS_fsync, fd));
}

namespace mostrel::editor {
namespace {

using testing::AddEveryKind;
using testing::Make;

// Command texts that are easy to read in the expected output.
const char* kPlainTex = R"(
TEX MoveTo s "M\n"
TEX LineTo s "L\n"
TEX Point  s "P\n"
TEX StringB s "<"
TEX StringE s ">"
TEX StringF s "\n"
TEX JustH0 s "h0"
TEX JustH1 s "h1"
TEX JustH2 s "h2"
TEX JustV0 s "v0"
TEX JustV1 s "v1"
TEX JustV2 s "v2"
TEX PrefStr ms "[0" "[1"
TEX PostStr ms "0]" "1]"
TEX ColWidth ms "0.025in" "0" "0.025in"
TEX OfsSegmL mi 1
TEX NumSegmL mi 2
TEX WidSegmL mi 99 4 6
TEX FillDist mi 5
TEX OfsFill mi 0
TEX NumFill mi 1
TEX FillMatr mi 100 0 0 100 100 0 0 100
)";

// Reads the file in binary mode so line ends are compared byte for byte; a file that cannot be
// opened inserts nothing and yields an empty string, which fails the comparison instead of
// matching.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The output from the line after the date on.
std::string Body(const std::string& tex) {
    // The date line differs between runs, so comparisons start after it. Without "%DATE: " the
    // whole text is returned; with it but no newline after, find gives npos, npos + 1 wraps to 0
    // and substr(0) again returns the whole text.
    std::size_t date = tex.find("%DATE: ");
    return date == std::string::npos ? tex : tex.substr(tex.find('\n', date) + 1);
}

// Fixture for the plotter and export tests: each gets its own scratch directory and the plain
// command texts, so expected output can be written with the short markers M, L, P, < and > of
// kPlainTex.
class Tex : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh directory per test keeps shared names such as "case.tex" or "margins.tex" from
        // seeing another test's files.
        dir_ = mostrel::testing::ScratchDir("tex");
        // Tests that need other keys call Install again; a later Install replaces the installed
        // tables, as the empty configuration in HeadingMissingTextsAndNoFile shows.
        mostrel::testing::Install(kPlainTex);
    }
    // Installing empty tables afterwards leaves no resources behind for tests outside this
    // fixture.
    void TearDown() override { ResourcesInstall(ResourceTables{}); }
    // The name may hold a sub folder, as "dir.d/pic.mzl" or "none/out.tex", which is joined under
    // the scratch directory.
    std::string File(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(Tex, OneLine) {
    std::string path = File("line.tex");
    // The second argument is the text written after "%DATE: "; a fixed one keeps the file
    // reproducible, while an empty one makes the plotter write the local time, as
    // HeadingMissingTextsAndNoFile checks.
    TexPlotter tex(path, "Sat Dec 12 10:00:00 2026\n");
    // Output y runs down from the extent's top: with the extent (0, 0)-(200, 100) the line's y of
    // 20 is written as 100 - 20 = 80.
    tex.SetExtent({0, 0, 200, 100});
    // Pass 2 is the writing pass; it writes the unit and \begin{picture} lines from the extent
    // before any drawing.
    tex.BeginPicture(2);
    std::unique_ptr<Prim> line(Make(kLine, {{10, 20}, {110, 20}}));
    // The first stroke writes the width special of colour 0, "0.025in" in the plain texts, then
    // the move and the line.
    line->Draw(tex, 0);
    // The same width again: no new special; a point back to the current one writes nothing.
    line->Draw(tex, 0);
    tex.LineTo({110, 20});
    // Colour 1 has the width text "0": nothing is written.
    line->colour = 1;
    line->Draw(tex, 0);
    // Close ends the picture and returns 1 when the file was written.
    ASSERT_EQ(tex.Close(), 1);
    std::string out = Slurp(path);
    // Before the date come two head lines: a title line and "%FILE: " followed by the path exactly
    // as passed to the plotter.
    EXPECT_EQ(out.substr(0, out.find("%DATE")),
              "%TeX representation of Mostrel picture (version 1.96)\n%FILE: " + path + "\n");
    EXPECT_EQ(Body(out), Slurp("tests/golden/one_line.tex"));
}

TEST_F(Tex, UnitsScalesStringsAndDashes) {
    mostrel::testing::Install(
        std::string(kPlainTex) +
        "TEX UnitVUp i 1\nTEX UnitVDn i 3\nTEX ScaleUp i 3\nTEX ScaleDn i 2\n");
    TexPlotter tex(File("units.tex"), "-\n");
    tex.SetExtent({0, 0, 10, 10});
    tex.BeginPicture(2);
    // The pen point (7, 10) is written at x = 7 × 3 × 100 / 2 = 1050 hundredths, "10.50", and y =
    // (10 - 10) × 3/2 = 0.
    tex.Pen({7, 10}, 0);
    // Font 17 takes the prefix and suffix of index 17 mod 16 = 1; justification 6 splits into
    // horizontal 6 mod 4 = 2 and vertical 6 / 4 = 1, as EachOperationWrites shows with "h2v1".
    tex.Text({0, 0}, "s", 0, 17, 0, 6);
    // Style 1 takes the first entries of OfsSegmL and NumSegmL: two lengths from WidSegmL position
    // 1, that is 4 and 6.
    tex.SetLineStyle(1);
    tex.Begin();
    tex.MoveTo({0, 0});
    tex.LineTo({10, 0}); // a gap of 4 first (odd index), then a dash of 6
    tex.End();
    ASSERT_EQ(tex.Close(), 1);
    EXPECT_EQ(Body(Slurp(File("units.tex"))), Slurp("tests/golden/units.tex"));
}

TEST(TexNumber, SignsAndFractions) {
    struct Row {
        // Values are hundredths of a unit, the form TexNumber takes.
        std::int32_t v;
        const char* text;
    } rows[] = {{0, "0.00"},
                {5, "0.05"},
                {1050, "10.50"},
                {99999, "999.99"},
                {100000, "1000.00"},
                {999999, "9999.99"},
                {1000000, "10000.00"},
                {-50, "-0.50"},
                {-150, "-1.50"},
                {-100, "-1.00"},
                {6553400, "65534.00"},
                {2147483647, "21474836.47"},
                {-2147483647 - 1, "-21474836.48"}};
    // The sign goes before the integer part even when that part is 0, as -50 gives "-0.50", and
    // the most negative 32-bit value is printed with all its digits.
    for (const Row& r : rows)
        EXPECT_EQ(TexNumber(r.v), r.text);
}

// Positions under every kind of scale (whole units, a factor that divides 100,
// one that does not, negative ones, values past 32 bits) read as the formula
// says: v = d × ScaleUp × 100 / ScaleDn, kept to 32 bits, "%d.%02d" with the sign
// in front.
TEST_F(Tex, PositionsFollowTheScaleFormula) {
    // Computes the expected text apart from the plotter. The product d × up × 100 is formed in 64
    // bits, the division truncates toward zero, and the cast keeps the low 32 bits as C++20
    // defines. The magnitude is taken in 64 bits so the most negative value prints whole. Example:
    // d = 7, up = -3, dn = 7 gives -2100 / 7 = -300, "-3.00".
    auto text = [](std::int64_t d, int up, int dn) {
        std::int32_t v = std::int32_t(d * up * 100 / dn);
        std::int64_t a = v < 0 ? -std::int64_t(v) : v;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", v < 0 ? "-" : "",
                      (long long)(a / 100), (long long)(a % 100));
        return std::string(buffer);
    };
    // With 32767/1 the point x = 32767 lies 32772 from the extent's left edge, and 32772 × 32767 ×
    // 100 is far past 32 bits, so only the wrapped low part is expected.
    const int scales[][2] = {{1, 1},  {1, 10},    {3, 2},    {1, 7}, {-3, 7},
                             {2, -1}, {32767, 1}, {1000, 3}, {7, 4}};
    const Point points[] = {{0, 0}, {7, 3}, {-32767, 32767}, {32767, -32767}, {123, -45}, {9, 10}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(std::to_string(scale[0]) + "/" + std::to_string(scale[1]));
        mostrel::testing::Install(std::string(kPlainTex) + "TEX ScaleUp i " +
                                  std::to_string(scale[0]) + "\nTEX ScaleDn i " +
                                  std::to_string(scale[1]) + "\n");
        // The same file name is reused for each scale; each plotter writes it anew.
        TexPlotter tex(File("scales.tex"), "-\n");
        // Positions are measured from the left edge x1 = -5 and down from the top y2 = 10: the
        // point (7, 3) is written at 12 and 7 before scaling.
        const Rect extent{-5, -20, 10, 10};
        tex.SetExtent(extent);
        std::string expected;
        for (Point p : points) {
            // Each pen call writes the point text "P" of kPlainTex at the scaled position.
            tex.Pen(p, 0);
            expected += "\\put(" + text(p.x - extent.x1, scale[0], scale[1]) + "," +
                        text(extent.y2 - p.y, scale[0], scale[1]) + ")P\n";
        }
        // No BeginPicture is called, so the file holds no unit or \begin{picture} line: only the
        // separator, one \put per pen point and the picture's end, which isolates the number
        // formatting.
        ASSERT_EQ(tex.Close(), 1);
        EXPECT_EQ(Body(Slurp(File("scales.tex"))),
                  "%------------\n" + expected + "\\end{picture}\n");
    }
}

// A picture whose text is many times the piece handed to the file at once:
// every point is there once, in order, across the pieces.
TEST_F(Tex, ALongTextReachesTheFileWhole) {
    // Each of the 6000 vertical lines has its first end (i, 0) at the bottom of an extent 7 high,
    // so it is written at y 7 - 0 = 7 and its second end at 0.
    PrimList items;
    // All lines share colour 0, so the width special appears once, before the first stroke.
    std::string expected = "\\special{em:linewidth 0.025in}\n";
    for (int i = 0; i < 6000; ++i) {
        AppendObject(items, Make(kLine, {{std::int16_t(i), 0}, {std::int16_t(i), 7}}));
        expected += "\\put(" + std::to_string(i) + ".00,7.00)M\n\\put(" + std::to_string(i) +
                    ".00,0.00)L\n";
    }
    expected += "\\end{picture}\n";
    // ExportTex measures the items for the extent, writes the file and returns 1 when it
    // succeeded.
    ASSERT_EQ(ExportTex(items, File("long.tex"), "-\n"), 1);
    const std::string text = Slurp(File("long.tex"));
    // More than 3 × 65536 = 196608 bytes, so the text crosses several of the pieces handed to the
    // file.
    ASSERT_GT(text.size(), 3u << 16);
    // The body starts after the \begin{picture} line of size 5999 by 7; were that line absent,
    // both finds give npos and npos + 1 wraps to 0, which the next assertion rejects.
    const std::size_t body = text.find('\n', text.find("\\begin{picture}(5999.00,7.00)")) + 1;
    ASSERT_NE(body, 0u);
    EXPECT_EQ(text.substr(body), expected);
    ClearObjects(items);
}

// Exports are made again from the picture at will: each replaces its file
// whole, or leaves the old one when it cannot be written, without waiting for
// the disk; a picture itself is saved to the disk.
TEST_F(Tex, ExportsReplaceWholeWithoutFlushesAndPicturesAreFlushed) {
    // 3000 lines make every format larger than 4096 bytes, so the size limit below always cuts the
    // write short.
    Picture picture;
    for (int i = 0; i < 3000; ++i)
        AppendObject(picture.items, Make(kLine, {{std::int16_t(i), 0}, {std::int16_t(i), 7}}));
    // Each row names a writer and the fsync calls one successful write makes: none for the TeX
    // export and the text format, 2 for the binary picture.
    struct Row {
        const char* name;
        int (*write)(const Picture&, const std::string&);
        int flushes;
    } rows[] = {
        {"out.tex",
         [](const Picture& p, const std::string& f) { return ExportTex(p.items, f, "-\n"); }, 0},
        {"out.lzm", PictureTextWrite, 0},
        {"out.mzl", PictureWrite, 2},
    };
    for (const Row& r : rows) {
        const std::string path = File(r.name);
        // An existing file holding "old" shows whether a failed write leaves it as it was.
        std::ofstream(path, std::ios::binary) << "old";
        // A write past the file size limit, as on a full disk, keeps the old file.
        int cut_short = -1;
        // Under a limit of 4096 bytes the write fails part way; the writer returns 0 and the
        // earlier content must survive, so the target is not truncated before the new text is
        // complete.
        mostrel::testing::WithFileSizeLimit(4096, [&] { cut_short = r.write(picture, path); });
        EXPECT_EQ(cut_short, 0) << r.name;
        EXPECT_EQ(Slurp(path), "old") << r.name;
        // gFlushes is read right before the successful write so only that write's flushes count.
        const int flushes = gFlushes;
        ASSERT_EQ(r.write(picture, path), 1) << r.name;
        EXPECT_EQ(gFlushes - flushes, r.flushes) << r.name;
        EXPECT_GT(Slurp(path).size(), 4096u) << r.name;
        // Listing the directory shows that no temporary or backup file is left beside the target
        // after the replacement.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{r.name}) << r.name;
        // Removing the file leaves the directory empty for the next row's listing.
        std::filesystem::remove(path);
    }
    ClearObjects(picture.items);
}

TEST_F(Tex, WidePicturesAndEmptyOnes) {
    PrimList items;
    // A line from x -20000 to 20000 and y 0 to -30 gives a picture 40000 by 30; 40000 × 100
    // hundredths still fits 32 bits.
    AppendObject(items, Make(kLine, {{-20000, 0}, {20000, -30}}));
    ASSERT_EQ(ExportTex(items, File("wide.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("wide.tex")).find("\\begin{picture}(40000.00,30.00)\n"),
              std::string::npos);
    // After ClearObjects the list is empty; with XSpace 10 and YSpace 5 the picture is its margins
    // alone, 2 × 10 by 2 × 5.
    ClearObjects(items);
    mostrel::testing::Install(std::string(kPlainTex) + "TEX XSpace i 10\nTEX YSpace i 5\n");
    ASSERT_EQ(ExportTex(items, File("empty.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("empty.tex")).find("\\begin{picture}(20.00,10.00)\n"), std::string::npos);
    AppendObject(items, Make(kLine, {{0, 0}, {100, 0}}));
    ASSERT_EQ(ExportTex(items, File("margins.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("margins.tex")).find("\\begin{picture}(120.00,10.00)\n"),
              std::string::npos);
    // Without a border, or with Border 0, no frame is drawn.
    for (const char* border : {"", "TEX Border i 0\n"}) {
        mostrel::testing::Install(std::string(kPlainTex) + "TEX XSpace i 10\nTEX YSpace i 5\n" +
                                  border);
        ASSERT_EQ(ExportTex(items, File("margins.tex"), "-\n"), 1);
        // "\put(0.00,10.00)M" is where a frame would start, the top left corner of the 120 by 10
        // picture.
        EXPECT_EQ(Slurp(File("margins.tex")).find("\\put(0.00,10.00)M"), std::string::npos)
            << border;
    }
    // A border: the margins' rectangle from its top left corner round, before the items.
    mostrel::testing::Install(std::string(kPlainTex) +
                              "TEX XSpace i 10\nTEX YSpace i 5\nTEX Border i 1\n");
    ASSERT_EQ(ExportTex(items, File("border.tex"), "-\n"), 1);
    const std::string border = Slurp(File("border.tex"));
    const std::string frame = "\\put(0.00,10.00)M\n\\put(120.00,10.00)L\n\\put(120.00,0.00)L\n"
                              "\\put(0.00,0.00)L\n\\put(0.00,10.00)L\n";
    // The frame is five \put texts, starting and ending at the top left (0, 10) and going
    // clockwise through (120, 10), (120, 0) and (0, 0).
    const std::size_t at = border.find(frame);
    EXPECT_NE(at, std::string::npos) << border;
    // The item's first point (0, 0) moves by the margins to x 10 and y 10 - 5 = 5, and its move
    // must come after the frame.
    EXPECT_LT(at, border.find("\\put(10.00,5.00)M")) << border;
    ClearObjects(items);
}

TEST_F(Tex, OnlyTheItemsOfTheMaskAreWrittenAndMeasured) {
    PrimList items;
    Prim* near = Make(kLine, {{0, 0}, {100, 0}});
    // Levels are bits: 0x0003 holds levels 0x0001 and 0x0002, the far line only 0x0001.
    near->levels = 0x0003;
    Prim* far = Make(kLine, {{0, 0}, {1000, 50}});
    far->levels = 0x0001;
    AppendObject(items, near);
    AppendObject(items, far);
    // With mask 0x0002 only the near line holds the mask's bit, so the far line neither widens the
    // picture nor is written: 100 by 0.
    ASSERT_EQ(ExportTex(items, File("mask2.tex"), "-\n", 0x0002), 1);
    const std::string both = Slurp(File("mask2.tex"));
    EXPECT_NE(both.find("\\begin{picture}(100.00,0.00)\n"), std::string::npos) << both;
    // Both items hold 0x0001, so the far line now sets the size, 1000 by 50.
    ASSERT_EQ(ExportTex(items, File("mask1.tex"), "-\n", 0x0001), 1);
    EXPECT_NE(Slurp(File("mask1.tex")).find("\\begin{picture}(1000.00,50.00)\n"),
              std::string::npos);
    // One line fewer under the narrower mask.
    auto lines = [](const std::string& tex) {
        // Counts ")L\n", one per item here since each is a single segment.
        int n = 0;
        for (std::size_t at = 0; (at = tex.find(")L\n", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(lines(Slurp(File("mask1.tex"))), lines(both) + 1);
    ClearObjects(items);
}

// A group of a rectangle with an exact filling: hatch lines every 5 rows.
// The filling, computed.
Prim* HatchedBand(PrimList& items, int top, int bottom) {
    // Builds a group of the four sides of the rectangle from x 0 to 100 between rows top and
    // bottom and a filling seeded at its middle; Refresh runs once every member is in place, and
    // the filling is returned so callers can change its number, colour or pattern.
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    // Narrows the int to the 16-bit coordinate that Point holds.
    auto Y = [](int v) { return std::int16_t(v); };
    AppendObject(block->members, Make(kLine, {{0, Y(top)}, {100, Y(top)}}));
    AppendObject(block->members, Make(kLine, {{100, Y(top)}, {100, Y(bottom)}}));
    AppendObject(block->members, Make(kLine, {{100, Y(bottom)}, {0, Y(bottom)}}));
    AppendObject(block->members, Make(kLine, {{0, Y(bottom)}, {0, Y(top)}}));
    // (top + bottom) / 2 truncates toward zero: for -8 and 4 the seed row is -2.
    Prim* filling = Make(kXFiller, {{50, Y((top + bottom) / 2)}});
    AppendObject(block->members, filling);
    block->Refresh(nullptr, nullptr);
    AppendObject(items, block);
    return filling;
}

// A filling with nothing around it has no portions: it shows as a circle of
// radius 80 round its seed, written as chords.
TEST_F(Tex, AnEmptyFillingIsACircleRoundItsSeed) {
    PrimList items;
    // A filling with no walls in the list, refreshed with nothing around it.
    Prim* filling = Make(kXFiller, {{500, 500}});
    filling->Refresh(nullptr, nullptr);
    AppendObject(items, filling);
    ASSERT_EQ(ExportTex(items, File("empty.tex"), "-\n"), 1);
    const std::string body = Body(Slurp(File("empty.tex")));
    std::vector<std::pair<double, double>> points;
    // Collects every \put position; ++at steps past each match so the next find moves on.
    for (std::size_t at = 0; (at = body.find("\\put(", at)) != std::string::npos; ++at) {
        double x, y;
        ASSERT_EQ(std::sscanf(body.c_str() + at, "\\put(%lf,%lf)", &x, &y), 2);
        points.emplace_back(x, y);
    }
    // A circle as chords needs several points; at least 8 are required.
    ASSERT_GE(points.size(), 8u) << body;
    double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
    for (auto [x, y] : points) {
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
    // The bounding box of the chord ends spans the diameter 2 × 80 = 160, within 2 units of
    // rounding.
    EXPECT_NEAR(x2 - x1, 160, 2) << body;
    EXPECT_NEAR(y2 - y1, 160, 2) << body;
    // Every chord end lies within 1.5 of radius 80 from the middle of the box.
    for (auto [x, y] : points)
        EXPECT_NEAR(std::hypot(x - (x1 + x2) / 2, y - (y1 + y2) / 2), 80, 1.5) << body;
    ClearObjects(items);
}

TEST_F(Tex, ExactFillingsAreHatched) {
    PrimList items;
    HatchedBand(items, 6, 20); // rows 7 to 19: lines at 10 and 15
    HatchedBand(items, -8, 4); // rows -7 to 3: lines at -5 and 0
    ASSERT_EQ(ExportTex(items, File("hatch.tex"), "-\n"), 1);
    EXPECT_EQ(Body(Slurp(File("hatch.tex"))), Slurp("tests/golden/hatch.tex"));
    ClearObjects(items);
}

TEST_F(Tex, TheConversionsNamesAndMessages) {
    Picture pic;
    AppendObject(pic.items, Make(kLine, {{0, 0}, {10, 10}}));
    // One picture under two names: pic.mzl for the default extension, pic.x for a given one.
    ASSERT_EQ(PictureWrite(pic, File("pic.mzl")), 1);
    ASSERT_EQ(PictureWrite(pic, File("pic.x")), 1);
    // bad.mzl holds text that is no picture, to draw the format message.
    mostrel::testing::WriteBytes(File("bad.mzl"),
                                 mostrel::testing::Bytes("not a picture at all, not at all"));
    // status is the conversion's result: 0 written, 1 refused with a message, -1 when the
    // arguments ask for no conversion and nothing is said.
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* message; // in code page 866
        const char* written;
    } rows[] = {
        {{"-T", File("pic")}, 0, "OK\n", "pic.tex"},
        {{"-T", File("pic"), File("out")}, 0, "OK\n", "out.tex"},
        {{"x", "-T", File("pic.x"), File("out.y")}, 0, "OK\n", "out.y"},
        {{"-T"},
         1,
         "\x84\xae\xab\xad\xae \xa1\xeb\xe2\xec \xa7\xa0\xa4\xa0\xad\xae \xa8\xac\xef "
         "\xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8\n",
         nullptr},
        {{"-T", File("bad")},
         1,
         "\x8d\xa5\xaf\xe0\xa0\xa2\xa8\xab\xec\xad\xeb\xa9 \xe4\xae\xe0\xac\xa0\xe2 "
         "\xe4\xa0\xa9\xab\xa0\n",
         nullptr},
        {{"-T", File("none")}, 1, nullptr, nullptr},
        {{"-T", std::string(5000, 'a')}, 1, nullptr, nullptr},
        {{"-t", File("pic")}, -1, "", nullptr},
    };
    for (const Row& r : rows) {
        // argv[0] is the program's name, as a shell passes it; the flag and names follow.
        std::vector<const char*> argv = {"mostrel"};
        for (const auto& a : r.args)
            argv.push_back(a.c_str());
        // Messages are collected in code page 866 instead of being printed, so they can be
        // compared byte for byte.
        host::TerminalText messages(core::CodePage::Cp866);
        // pic.tex is removed before each row so "written" proves that this row made it.
        std::filesystem::remove(File("pic.tex"));
        // The rows show that a name without extension gets ".mzl" to read and ".tex" to write,
        // that a second name is the output, that arguments before -T are skipped, and that given
        // extensions such as ".x" and ".y" are kept.
        EXPECT_EQ(ConvertToTex(int(argv.size()), argv.data(), messages), r.status) << r.args.back();
        if (r.message) {
            EXPECT_EQ(messages.held(), r.message) << r.args.back();
        } else {
            // rfind(prefix, 0) == 0 tests that the message starts with the prefix that the
            // messages naming a file share, for rows whose full text depends on the path.
            EXPECT_EQ(messages.held().rfind("\x94\xa0\xa9\xab ", 0), 0u) << messages.held();
        }
        if (r.written) {
            EXPECT_TRUE(std::filesystem::exists(File(r.written))) << r.written;
        }
    }
    // The damaged picture gives a message and no output.
    EXPECT_FALSE(std::filesystem::exists(File("bad.tex")));

    // The TeX text never takes the picture's place, whether the output is
    // named as the picture, follows from a picture named .tex, or is another
    // name of the same file.
    ASSERT_EQ(PictureWrite(pic, File("q.tex")), 1);
    // twin.tex is a second name of pic.mzl through a hard link and link.tex a symbolic link to it,
    // so comparing names alone cannot tell them from the picture.
    std::filesystem::create_hard_link(File("pic.mzl"), File("twin.tex"));
    std::filesystem::create_symlink(File("pic.mzl"), File("link.tex"));
    // Kept to prove after the loop that no refused conversion changed the picture.
    const auto picture_bytes = mostrel::testing::ReadBytes(File("pic.mzl"));
    const struct {
        std::vector<std::string> args;
        std::string output;
    } same[] = {
        {{File("pic.mzl"), File("pic.mzl")}, File("pic.mzl")},
        {{File("q.tex")}, File("q.tex")},
        {{File("pic"), File("twin")}, File("twin.tex")},
        {{File("pic"), File("link.tex")}, File("link.tex")},
    };
    for (const auto& [args, output] : same) {
        std::vector<const char*> argv = {"mostrel", "-T"};
        for (const auto& a : args)
            argv.push_back(a.c_str());
        host::TerminalText messages(core::CodePage::Cp866);
        // Each case is refused with 1 and a message naming the output that would have replaced a
        // picture.
        EXPECT_EQ(ConvertToTex(int(argv.size()), argv.data(), messages), 1) << output;
        EXPECT_EQ(messages.held(), "\x94\xa0\xa9\xab " + output +
                                       " \xad\xa5 \xae\xe2\xaa\xe0\xeb\xa2\xa0\xa5\xe2\xe1\xef\n");
    }
    EXPECT_EQ(mostrel::testing::ReadBytes(File("pic.mzl")), picture_bytes);
    // q.tex is itself a picture and must still equal pic.x, which was written from the same items.
    EXPECT_EQ(mostrel::testing::ReadBytes(File("q.tex")),
              mostrel::testing::ReadBytes(File("pic.x")));
    // The symbolic link must stay a link rather than become a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.tex")));

    // A right header over items cut short, or over data that are no items, is
    // no question of format: the error goes on to the program's outermost
    // handler, after a message that names the file and says what is wrong,
    // and nothing is written.
    std::vector<std::uint8_t> cut = PictureBytes(pic);
    // Dropping the last three bytes leaves a correct header over items cut short.
    cut.resize(cut.size() - 3);
    mostrel::testing::WriteBytes(File("cut.mzl"), cut);
    std::vector<std::uint8_t> wrong = PictureBytes(pic);
    wrong[74] = 31; // the line's kind, after a body header without extras
    mostrel::testing::WriteBytes(File("wrong.mzl"), wrong);
    const struct {
        const char* picture;
        const char* why; // in code page 866
    } damaged[] = {
        {"cut", "\xa4\xa0\xad\xad\xeb\xa5 \xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8 "
                "\xae\xa1\xe0\xeb\xa2\xa0\xee\xe2\xe1\xef\n"},
        {"wrong", "\xad\xa5\xa2\xa5\xe0\xad\xeb\xa5 \xa4\xa0\xad\xad\xeb\xa5 "
                  "\xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8\n"},
    };
    for (const auto& d : damaged) {
        const std::string name = File(d.picture);
        const char* argv[] = {"mostrel", "-T", name.c_str()};
        host::TerminalText messages(core::CodePage::Cp866);
        // ErrorProtect catches the error that leaves ConvertToTex and returns its code; a damaged
        // body gives kErrorBadData instead of a status of 1.
        EXPECT_EQ(ErrorProtect([&] { ConvertToTex(3, argv, messages); }), kErrorBadData);
        // The message names the picture with ".mzl" added and ends with the row's reason.
        EXPECT_EQ(messages.held(), "\x94\xa0\xa9\xab " + name +
                                       ".mzl \xaf\xae\xa2\xe0\xa5\xa6\xa4\xf1\xad: " + d.why);
        // No TeX file is left for a damaged picture.
        EXPECT_FALSE(std::filesystem::exists(name + ".tex"));
    }
}

// What "mostrel -T" writes: hatching under other hatch resources (bands on
// multiples of the distance, turned families, several families, the
// filling's colour, a curve as a wall, a distance below 0), the items of
// every level, its file's head lines, and the names in its messages.
TEST_F(Tex, TheConversionsHatchingHeadAndMessages) {
    // Lines of the plain texts: "\put(x,y)M\n\put(x,y)L\n" for each.
    auto lines = [](std::vector<std::array<int, 4>> ends) {
        // Coordinates are whole units already in output orientation; TexNumber takes hundredths,
        // hence the factor 100.
        std::string t;
        for (auto [x1, y1, x2, y2] : ends)
            t += "\\put(" + TexNumber(x1 * 100) + "," + TexNumber(y1 * 100) + ")M\n\\put(" +
                 TexNumber(x2 * 100) + "," + TexNumber(y2 * 100) + ")L\n";
        return t;
    };
    // The band's four sides from (0, 0) to (100, 100), each a figure of its own.
    const std::string sides =
        lines({{0, 100, 100, 100}, {100, 100, 100, 0}, {100, 0, 0, 0}, {0, 0, 0, 100}});
    // A band whose walls are rows 0 and 100, filled with the first family of the row's resources.
    auto square = [](PrimList& i) { HatchedBand(i, 0, 100); };
    struct Row {
        const char* what;
        const char* extra; // resource lines before the plain ones
        std::function<void(PrimList&)> picture;
        // Only the end of the file is compared, since the sides and any other items come first.
        std::string want; // in the output after the date line
    };
    // First row: walls at rows 9 and 21 leave inner rows 10 to 20; with FillDist 5 the lines fall
    // on 10, 15 and 20, written 21 - y as 11, 6 and 1. The quarter turn row uses matrices that
    // rotate the band and back, so its lines run down at x 90 to 10.
    const Row rows[] = {
        {"a band from one multiple of the distance to another", "",
         [](PrimList& i) { HatchedBand(i, 9, 21); },
         lines({{0, 11, 100, 11}, {0, 6, 100, 6}, {0, 1, 100, 1}}) + "\\end{picture}\n"},
        {"a quarter turn and back",
         "TEX FillDist mi 10\nTEX FillMatr mi 0 100 -100 0 0 -100 100 0\n", square,
         sides +
             lines({{90, 100, 90, 0},
                    {80, 100, 80, 0},
                    {70, 100, 70, 0},
                    {60, 100, 60, 0},
                    {50, 100, 50, 0},
                    {40, 100, 40, 0},
                    {30, 100, 30, 0},
                    {20, 100, 20, 0},
                    {10, 100, 10, 0}}) +
             "\\end{picture}\n"},
        {"two families",
         "TEX FillDist mi 50 50\nTEX NumFill mi 2\n"
         "TEX FillMatr mi 100 0 0 100 100 0 0 100 0 100 -100 0 0 -100 100 0\n",
         square, sides + lines({{0, 50, 100, 50}, {50, 100, 50, 0}}) + "\\end{picture}\n"},
        {"the filling's colour, solid whatever its line style",
         "TEX FillDist mi 50\nTEX ColWidth ms \"0.025in\" \"0.025in\" \"0.025in\" \"0.5pt\"\n",
         [](PrimList& i) {
             Prim* filling = HatchedBand(i, 0, 100);
             // Filling number 0 takes the first family, here with FillDist 50: one line across row
             // 50.
             filling->filling = 0;
             // Colour 3 takes the fourth ColWidth text, "0.5pt", so a new special precedes the
             // hatch line; pattern 2 is set to show that hatching ignores the line style.
             filling->colour = 3;
             filling->pattern = 2;
         },
         sides + "\\special{em:linewidth 0.5pt}\n" + lines({{0, 50, 100, 50}}) +
             "\\end{picture}\n"},
        {"a disc", "TEX FillDist mi 50\n",
         [](PrimList& i) {
             auto* b = static_cast<BlockPrim*>(PrimCreate(kBlock));
             // A circle of radius 50 about (50, 50) is the only wall; FillDist 50 gives one chord
             // across its middle from x 0 to 100.
             AppendObject(b->members, Make(kCircle, {{50, 50}, {100, 50}}));
             AppendObject(b->members, Make(kXFiller, {{50, 50}}));
             b->Refresh(nullptr, nullptr);
             AppendObject(i, b);
         },
         lines({{0, 50, 100, 50}}) + "\\end{picture}\n"},
        {"a distance below 0", "TEX FillDist mi -5\n", square, sides + "\\end{picture}\n"},
        {"items of other levels than the first", "",
         [](PrimList& i) {
             AppendObject(i, Make(kLine, {{0, 0}, {10, 0}}));
             // i.tail is the item just appended. The conversion writes both levels in list order:
             // the first line, at row 0 of a picture 5 high, is written at 5 - 0 = 5.
             i.tail->levels = 0x0001;
             AppendObject(i, Make(kLine, {{0, 5}, {10, 5}}));
             i.tail->levels = 0x0002;
         },
         lines({{0, 5, 10, 5}, {0, 0, 10, 0}}) + "\\end{picture}\n"},
    };
    // The name without extension, so the conversion reads pic.mzl and writes pic.tex.
    const std::string pic_name = File("pic");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Extra lines go first; a key given there takes the place of the plain one.
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        Picture pic;
        r.picture(pic.items);
        ASSERT_EQ(PictureWrite(pic, File("pic.mzl")), 1);
        const char* argv[] = {"mostrel", "-T", pic_name.c_str()};
        host::TerminalText messages(core::CodePage::Cp866);
        // 0 means the TeX file was written; the messages are shown when it was not.
        ASSERT_EQ(ConvertToTex(3, argv, messages), 0) << messages.held();
        const std::string out = Slurp(File("pic.tex"));
        EXPECT_TRUE(out.ends_with(r.want)) << r.want << "\nnot at the end of\n" << out;
        std::filesystem::remove(File("pic.tex"));
    }

    // The head: the file named as it was written, the date in the 24
    // characters of the standard form.
    mostrel::testing::Install(kPlainTex);
    Picture pic;
    AppendObject(pic.items, Make(kLine, {{0, 0}, {10, 0}}));
    ASSERT_EQ(PictureWrite(pic, File("pic.mzl")), 1);
    const std::string out_name = File("out");
    const char* argv[] = {"mostrel", "-T", pic_name.c_str(), out_name.c_str()};
    host::TerminalText messages(core::CodePage::Cp866);
    // With an output name given, the FILE line must show that name with ".tex" added.
    ASSERT_EQ(ConvertToTex(4, argv, messages), 0);
    std::istringstream head(Slurp(File("out.tex")));
    std::string l1, l2, l3, l4;
    std::getline(head, l1);
    std::getline(head, l2);
    std::getline(head, l3);
    std::getline(head, l4);
    EXPECT_EQ(l1, "%TeX representation of Mostrel picture (version 1.96)");
    EXPECT_EQ(l2, "%FILE: " + out_name + ".tex");
    // "%DATE: " is 7 characters and the standard time text 24: weekday, month, day, time and
    // four-digit year, the seven fields sscanf reads below.
    ASSERT_EQ(l3.size(), 7u + 24u) << l3;
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    char weekday[4] = {}, month[4] = {};
    EXPECT_EQ(std::sscanf(l3.c_str(), "%%DATE: %3s %3s %2d %2d:%2d:%2d %4d", weekday, month, &day,
                          &hour, &minute, &second, &year),
              7)
        << l3;
    EXPECT_EQ(l4, "%------------");

    // The name in a message is the one opened, with its extension; a long
    // name is taken whole; an output that cannot be made is said, never "OK".
    const std::string none = File("nothere"), long_name = File(std::string(100, 'n').c_str()),
                      missing_folder = File("nodir/out");
    // A name of 100 characters plus the path, to show that the message and the output keep it
    // whole.
    ASSERT_EQ(PictureWrite(pic, long_name + ".mzl"), 1);
    // The ending of the message for a file that cannot be opened or made; in each row it follows
    // the name.
    const char* cannot = " \xad\xa5 \xae\xe2\xaa\xe0\xeb\xa2\xa0\xa5\xe2\xe1\xef\n";
    struct Message {
        std::vector<std::string> args;
        int status;
        std::string message;
        std::string written;
    } message_rows[] = {
        {{"-T", none}, 1, "\x94\xa0\xa9\xab " + none + ".mzl" + cannot, ""},
        {{"-T", long_name}, 0, "OK\n", long_name + ".tex"},
        {{"-T", pic_name, missing_folder},
         1,
         "\x94\xa0\xa9\xab " + missing_folder + ".tex" + cannot,
         ""},
    };
    for (const Message& m : message_rows) {
        SCOPED_TRACE(m.args.back());
        std::vector<const char*> v = {"mostrel"};
        for (const std::string& a : m.args)
            v.push_back(a.c_str());
        host::TerminalText said(core::CodePage::Cp866);
        // A missing input and a missing output folder both give 1; only the long name converts.
        EXPECT_EQ(ConvertToTex(int(v.size()), v.data(), said), m.status);
        EXPECT_EQ(said.held(), m.message);
        if (!m.written.empty()) {
            EXPECT_TRUE(std::filesystem::exists(m.written));
        }
    }
    // The conversion does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(File("nodir")));
}

// Names the conversion reads and writes, and pictures at the edges of its
// header check: the file opened, the file written and what is said.
TEST_F(Tex, TheConversionsEdgeNamesAndHeaders) {
    Picture pic;
    AppendObject(pic.items, Make(kLine, {{0, 0}, {10, 10}}));
    // A folder with a dot in its name, to show that the extension is looked for in the last part
    // of the path only.
    std::filesystem::create_directory(dir_ / "dir.d");
    for (const char* name : {"pic.mzl", "A.MZL", "dir.d/pic.mzl"})
        ASSERT_EQ(PictureWrite(pic, File(name)), 1);
    // The bytes of an empty picture are the model for the damaged headers below.
    const std::vector<std::uint8_t> bytes = PictureBytes(Picture{});
    // The first 30 bytes, which the rows call the signature; 32 bytes, the header with its length,
    // load as an empty picture.
    const std::vector<std::uint8_t> signature(bytes.begin(), bytes.begin() + 30);
    mostrel::testing::WriteBytes(File("sig30.mzl"), signature);
    mostrel::testing::WriteBytes(File("sig32.mzl"), {bytes.begin(), bytes.begin() + 32});
    std::vector<std::uint8_t> no_zero(bytes.begin(), bytes.end());
    // Byte 29, which the rows call the signature's zero, becomes a blank.
    no_zero[29] = ' ';
    mostrel::testing::WriteBytes(File("nozero.mzl"), no_zero);
    // Ten bytes are too few for the header; the empty file below has none.
    mostrel::testing::WriteBytes(File("short.mzl"), {bytes.begin(), bytes.begin() + 10});
    mostrel::testing::WriteBytes(File("empty.mzl"), {});
    std::vector<std::uint8_t> lower(bytes.begin(), bytes.end());
    // Byte 0 becomes a lower case 'm'; the signature is compared with case.
    lower[0] = 'm';
    mostrel::testing::WriteBytes(File("lower.mzl"), lower);
    const std::string bad_format = "\x8d\xa5\xaf\xe0\xa0\xa2\xa8\xab\xec\xad\xeb\xa9 "
                                   "\xe4\xae\xe0\xac\xa0\xe2 \xe4\xa0\xa9\xab\xa0\n";
    const struct Row {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;
        std::vector<std::string> written, not_written;
    } rows[] = {
        {"an extension in capitals is replaced", {"-T", File("A.MZL")}, 0, "OK\n", {"A.tex"}, {}},
        {"a dot in the folder only: the picture's extension added",
         {"-T", File("dir.d/pic"), File("out")},
         0,
         "OK\n",
         {"out.tex"},
         {"dir.d/pic.tex"}},
        {"a dot in the folder only: the TeX file beside the picture",
         {"-T", File("dir.d/pic")},
         0,
         "OK\n",
         {"dir.d/pic.tex"},
         {"dir.tex"}},
        {"arguments after the output are left alone",
         {"-T", File("pic"), File("out2"), File("e1"), File("e2")},
         0,
         "OK\n",
         {"out2.tex"},
         {"pic.tex", "e1.tex", "e2.tex", "e1", "e2"}},
        {"a second -T is the picture's name",
         {"-T", "-T"},
         1,
         "\x94\xa0\xa9\xab -T.mzl \xad\xa5 \xae\xe2\xaa\xe0\xeb\xa2\xa0\xa5\xe2\xe1\xef\n",
         {},
         {"-T.tex"}},
        {"the signature alone, without the length",
         {"-T", File("sig30")},
         1,
         bad_format,
         {},
         {"sig30.tex"}},
        {"the signature without its zero",
         {"-T", File("nozero")},
         1,
         bad_format,
         {},
         {"nozero.tex"}},
        {"a piece of the signature", {"-T", File("short")}, 1, bad_format, {}, {"short.tex"}},
        {"an empty file", {"-T", File("empty")}, 1, bad_format, {}, {"empty.tex"}},
        {"the signature in other capitals",
         {"-T", File("lower")},
         1,
         bad_format,
         {},
         {"lower.tex"}},
        {"only -T itself asks for the conversion", {"-TX", File("pic")}, -1, "", {}, {"pic.tex"}},
        {"nor does /T", {"/T", File("pic")}, -1, "", {}, {"pic.tex"}},
        // Flags go before -T: an argument after the picture is the output's name.
        {"a flag after the picture names the output",
         {"-T", File("pic"), File("[FLAG]")},
         0,
         "OK\n",
         {"[FLAG].tex"},
         {"pic.tex"}},
        {"a header and no items: an empty picture",
         {"-T", File("sig32")},
         0,
         "OK\n",
         {"sig32.tex"},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<const char*> argv = {"mostrel"};
        for (const auto& a : r.args)
            argv.push_back(a.c_str());
        host::TerminalText said(core::CodePage::Cp866);
        // Rows whose arguments ask for no conversion expect -1 and no message at all.
        EXPECT_EQ(ConvertToTex(int(argv.size()), argv.data(), said), r.status);
        EXPECT_EQ(said.held(), r.message);
        for (const std::string& w : r.written) {
            // Each written file must end its picture; it is removed so no later row finds it.
            EXPECT_NE(Slurp(File(w.c_str())).find("\\end{picture}\n"), std::string::npos) << w;
            std::filesystem::remove(File(w.c_str()));
        }
        // These names must not exist: a conversion writes one output only, beside the picture or
        // where named.
        for (const std::string& n : r.not_written)
            EXPECT_FALSE(std::filesystem::exists(File(n.c_str()))) << n;
    }
}

// What the export measures and writes: items the mask leaves out, an empty
// picture, a scaled hatch family (its transform truncating toward zero) and
// a group inside a group.
TEST_F(Tex, ExportCases) {
    struct Row {
        const char* what;
        const char* extra; // resource lines before the plain ones
        std::function<void(PrimList&)> picture;
        std::uint16_t mask;
        std::string want; // the output after the date line
    };
    // With no unit keys the unit is "1.000pt".
    const std::string head = "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(";
    // A group of a square from (0, 0) to (20, 20) and a filling of the number given.
    auto square = [](PrimList& i, int filling) {
        auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
        // A closed polyline, so the square is one item written as one stroke of five points.
        AppendObject(block->members, Make(kPLine, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}));
        Prim* seed = Make(kXFiller, {{10, 10}});
        seed->filling = std::int16_t(filling);
        AppendObject(block->members, seed);
        block->Refresh(nullptr, nullptr);
        AppendObject(i, block);
    };
    // The end of the \begin{picture} line for the 20 by 20 square, then the square from its top
    // left corner.
    const std::string sides = "20.00,20.00)\n\\special{em:linewidth 0.025in}\n\\put(0.00,20.00)M\n"
                              "\\put(20.00,20.00)L\n\\put(20.00,0.00)L\n\\put(0.00,0.00)L\n"
                              "\\put(0.00,20.00)L\n";
    const Row rows[] = {
        {"only items holding every level of the mask", "",
         [](PrimList& i) {
             AppendObject(i, Make(kLine, {{0, 0}, {10, 0}}));
             // 0x0002 lacks the bit 0x0004 of the mask 0x0006, so this line is neither measured
             // nor written.
             i.tail->levels = 0x0002;
             AppendObject(i, Make(kLine, {{0, 5}, {20, 5}}));
             // 0x0007 holds both bits of 0x0006; as the only item kept it sets the size to 20 by 0
             // and is written at row 0.
             i.tail->levels = 0x0007;
         },
         0x0006,
         head + "20.00,0.00)\n\\special{em:linewidth 0.025in}\n\\put(0.00,0.00)M\n"
                "\\put(20.00,0.00)L\n\\end{picture}\n"},
        {"no items and no margins", "", [](PrimList&) {}, 0, head + "0.00,0.00)\n\\end{picture}\n"},
        // Rows -1 to 21 about the seed's row 10 at half size: 5 to 15, as
        // -5.5 and 5.5 are cut toward zero; lines on the multiples of 4
        // there, back at double size.
        {"a family at half size", "TEX FillDist mi 4\nTEX FillMatr mi 50 0 0 50 200 0 0 200\n",
         [](PrimList& i) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members,
                          Make(kPLine, {{0, -1}, {20, -1}, {20, 21}, {0, 21}, {0, -1}}));
             AppendObject(block->members, Make(kXFiller, {{10, 10}}));
             block->Refresh(nullptr, nullptr);
             AppendObject(i, block);
         },
         0,
         head + "20.00,22.00)\n\\special{em:linewidth 0.025in}\n\\put(0.00,22.00)M\n"
                "\\put(20.00,22.00)L\n\\put(20.00,0.00)L\n\\put(0.00,0.00)L\n\\put(0.00,22.00)L\n"
                "\\put(0.00,15.00)M\n\\put(20.00,15.00)L\n\\put(0.00,7.00)M\n\\put(20.00,7.00)L\n"
                "\\end{picture}\n"},
        // Fillings the hatch lists do not reach draw nothing of their own.
        {"a filling number beyond the lists", "", [=](PrimList& i) { square(i, 3); }, 0,
         head + sides + "\\end{picture}\n"},
        {"families beyond the matrices", "TEX NumFill mi 3\nTEX FillDist mi 10 10 10\n",
         [=](PrimList& i) { square(i, 0); }, 0,
         head + sides + "\\put(0.00,10.00)M\n\\put(20.00,10.00)L\n\\end{picture}\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        PrimList items;
        r.picture(items);
        ASSERT_EQ(ExportTex(items, File("case.tex"), "-\n", r.mask), 1);
        EXPECT_EQ(Body(Slurp(File("case.tex"))), r.want);
        ClearObjects(items);
    }
}

// What the size counts and what a group writes: texts and points by their
// anchors alone, the border in colour 0's width, an open filling's marker
// (measured, never written), members in their order, families reached
// through the filling's offset, and fillings that draw no hatching.
TEST_F(Tex, SizesBordersAndGroupMembers) {
    struct Row {
        const char* what;
        const char* extra; // resource lines before the plain ones
        std::function<void(PrimList&)> picture;
        std::string want; // the output after the date line, or the size alone
    };
    const std::string head = "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(";
    // Builds one \put in hundredths with the given marker.
    auto put = [](int x, int y, const char* op) {
        return "\\put(" + TexNumber(x * 100) + "," + TexNumber(y * 100) + ")" + op + "\n";
    };
    auto line = [&](int x1, int y1, int x2, int y2) { return put(x1, y1, "M") + put(x2, y2, "L"); };
    // A group of the square (0, 0)-(100, 100), its filling between the
    // second and the third side.
    auto group = [](PrimList& i, int filling, int colour, Point seed) {
        auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
        AppendObject(block->members, Make(kLine, {{0, 0}, {100, 0}}));
        AppendObject(block->members, Make(kLine, {{100, 0}, {100, 100}}));
        // The seed, the filling number and the colour come from the row, to test each of them
        // alone.
        Prim* f = Make(kXFiller, {seed});
        f->filling = std::int16_t(filling);
        f->colour = std::int16_t(colour);
        AppendObject(block->members, f);
        AppendObject(block->members, Make(kLine, {{100, 100}, {0, 100}}));
        AppendObject(block->members, Make(kLine, {{0, 100}, {0, 0}}));
        block->Refresh(nullptr, nullptr);
        AppendObject(i, block);
    };
    // The picture is 100 by 100; the first two sides are written before the filling's hatching, as
    // they come before it among the members.
    const std::string first = "100.00,100.00)\n\\special{em:linewidth 0.025in}\n" +
                              line(0, 100, 100, 100) + line(100, 100, 100, 0);
    const std::string last = line(100, 0, 0, 0) + line(0, 0, 0, 100) + "\\end{picture}\n";
    // FillDist 25 inside rows 1 to 99 gives lines on rows 25, 50 and 75 in that order, written 100
    // - y as 75, 50 and 25.
    const std::string across = line(0, 75, 100, 75) + line(0, 50, 100, 50) + line(0, 25, 100, 25);
    // The quarter turned family: the same three lines running down at x 75, 50 and 25.
    const std::string down = line(75, 100, 75, 0) + line(50, 100, 50, 0) + line(25, 100, 25, 0);
    const Row rows[] = {
        {"a text adds its anchor alone", "",
         [](PrimList& i) {
             AppendObject(i, Make(kLine, {{0, 0}, {100, 100}}));
             // The line ends at (100, 100) and the text's anchor is (200, 50), so the size 200 by
             // 100 comes from the anchor alone, whatever the text's length.
             auto* s = Make<StringPrim>(kString, {{200, 50}});
             s->text = "a long text";
             AppendObject(i, s);
         },
         "\\begin{picture}(200.00,100.00)\n"},
        {"a point adds itself alone", "",
         [](PrimList& i) {
             AppendObject(i, Make(kLine, {{0, 0}, {100, 100}}));
             // The point (300, 300) alone sets the size to 300 by 300.
             AppendObject(i, Make(kPoint, {{300, 300}}));
         },
         "\\begin{picture}(300.00,300.00)\n"},
        {"a border in colour 0's width",
         "TEX XSpace i 10\nTEX YSpace i 5\nTEX Border i 1\nTEX ColWidth ms \"0.4pt\"\n",
         [](PrimList& i) {
             // With margins 10 and 5 the picture is 120 by 60; the line (0, 0)-(100, 50) is
             // written at (10, 55)-(110, 5), after the frame in the width "0.4pt".
             AppendObject(i, Make(kLine, {{0, 0}, {100, 50}}));
         },
         head + "120.00,60.00)\n\\special{em:linewidth 0.4pt}\n" + put(0, 60, "M") +
             put(120, 60, "L") + put(120, 0, "L") + put(0, 0, "L") + put(0, 60, "L") +
             line(10, 55, 110, 5) + "\\end{picture}\n"},
        {"a border whose width is 0 writes nothing",
         "TEX XSpace i 10\nTEX YSpace i 5\nTEX Border i 1\nTEX ColWidth ms \"0\"\n",
         [](PrimList& i) {
             // Colour 0's width is "0" for the frame and the line alike, so only the size remains.
             AppendObject(i, Make(kLine, {{0, 0}, {100, 50}}));
         },
         head + "120.00,60.00)\n\\end{picture}\n"},
        {"a border below 0 is drawn", "TEX XSpace i 10\nTEX YSpace i 5\nTEX Border i -1\n",
         [](PrimList& i) {
             // A Border of -1 draws the frame like 1; only 0 or no key leave it out.
             AppendObject(i, Make(kLine, {{0, 0}, {100, 50}}));
         },
         head + "120.00,60.00)\n\\special{em:linewidth 0.025in}\n" + put(0, 60, "M") +
             put(120, 60, "L") + put(120, 0, "L") + put(0, 0, "L") + put(0, 60, "L") +
             line(10, 55, 110, 5) + "\\end{picture}\n"},
        // The marker of a filling with nothing around it is measured as it
        // shows on the screen; in a group it is written as no hatching.
        {"an open filling in a group", "",
         [](PrimList& i) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Make(kLine, {{0, 0}, {100, 0}}));
             // The filling has no walls: it is measured as the circle of radius 80 about (50, 0),
             // from -30 to 130 and -80 to 80, 160 by 160, so the line is written shifted by 30 and
             // 80, at (30, 80)-(130, 80), with no hatching.
             AppendObject(block->members, Make(kXFiller, {{50, 0}}));
             block->Refresh(nullptr, nullptr);
             AppendObject(i, block);
         },
         head + "160.00,160.00)\n\\special{em:linewidth 0.025in}\n" + line(30, 80, 130, 80) +
             "\\end{picture}\n"},
        {"members in their order, the filling's hatching in its place", "TEX FillDist mi 25\n",
         [&](PrimList& i) {
             group(i, 0, 0, {50, 50});
         },
         head + first + across + last},
        {"a filling's families from its offset on",
         "TEX FillDist mi 25 25 25\nTEX OfsFill mi 0 1\nTEX NumFill mi 1 2\n"
         "TEX FillMatr mi 0 100 -100 0 0 -100 100 0 100 0 0 100 100 0 0 100 "
         "0 100 -100 0 0 -100 100 0\n",
         [&](PrimList& i) {
             // Filling 1 takes OfsFill[1] = 1 and NumFill[1] = 2: matrices 1 and 2, the unturned
             // family (across) and then the quarter turn (down).
             group(i, 1, 0, {50, 50});
         },
         head + first + across + down + last},
        {"a filling of no family", "TEX FillDist mi 25\nTEX NumFill mi 0\n",
         [&](PrimList& i) {
             // NumFill 0 gives filling 0 no family, so nothing comes between the sides.
             group(i, 0, 0, {50, 50});
         },
         head + first + last},
        {"a filling in a colour of width 0", "TEX FillDist mi 25\n",
         [&](PrimList& i) {
             // Colour 1 has the width text "0", so the hatching in the filling's colour writes
             // nothing while the sides in colour 0 remain.
             group(i, 0, 1, {50, 50});
         },
         head + first + last},
        {"a group in a group", "TEX FillDist mi 25\n",
         [&](PrimList& i) {
             auto* outer = static_cast<BlockPrim*>(PrimCreate(kBlock));
             // The inner group writes exactly as it does at the top level.
             group(outer->members, 0, 0, {50, 50});
             outer->Refresh(nullptr, nullptr);
             AppendObject(i, outer);
         },
         head + first + across + last},
        {"a back transform onto the seed",
         "TEX FillDist mi 25\nTEX FillMatr mi 100 0 0 100 0 0 0 0\n",
         [&](PrimList& i) {
             // The back half of FillMatr is all zeros; the expected output has no hatching.
             group(i, 0, 0, {50, 50});
         },
         head + first + last},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        PrimList items;
        r.picture(items);
        ASSERT_EQ(ExportTex(items, File("case.tex"), "-\n"), 1);
        const std::string body = Body(Slurp(File("case.tex")));
        if (r.want.starts_with("\\begin"))
            EXPECT_NE(body.find(r.want), std::string::npos) << body;
        else
            EXPECT_EQ(body, r.want);
        ClearObjects(items);
    }
}
TEST_F(Tex, ConfigurationFaultsAreContained) {
    mostrel::testing::Install(R"(
TEX MoveTo s "M\n"
TEX LineTo s "L\n"
TEX ColWidth ms "0.0250000000000000000000000000in"
TEX OfsSegmL mi 0 2
TEX NumSegmL mi 2 2
TEX WidSegmL mi 0 0 4 4
TEX FillDist mi 0
TEX OfsFill mi 0
TEX NumFill mi 1
TEX FillMatr mi 100 0 0 100 100 0 0 100
)");
    PrimList items;
    // The first line's pattern is the first entry: offset 0, two lengths, 0 and 0.
    for (int style : {1, 9, -3}) { // all-zero pattern, beyond the lists, negative
        Prim* line = Make(kLine, {{0, 0}, {20, 0}});
        line->pattern = std::int16_t(style);
        AppendObject(items, line);
    }
    // FillDist 0 here.
    HatchedBand(items, 6, 20); // a hatch distance of 0 draws no hatching
    ASSERT_EQ(ExportTex(items, File("faults.tex"), "-\n"), 1);
    std::string tex = Slurp(File("faults.tex"));
    // The width text is cut to its first 20 characters, "0.025000000000000000", losing its unit.
    EXPECT_NE(tex.find("\\special{em:linewidth 0.025000000000000000}\n"), std::string::npos) << tex;
    // Each line drawn solid: one MoveTo and one LineTo each; the band's four sides likewise.
    int lines = 0;
    for (std::size_t at = 0; (at = tex.find(")L\n", at)) != std::string::npos; ++at)
        ++lines;
    // Each of the three lines is drawn solid: one move and one line each.
    EXPECT_EQ(lines, 3 + 4);
    // Output that cannot be written is reported and leaves nothing.
    EXPECT_EQ(ExportTex(items, File("none/out.tex"), "-\n"), 0);
    ClearObjects(items);

    // A family whose transform takes the walls beyond 16 bits still ends its file.
    mostrel::testing::Install(std::string(kPlainTex) +
                              "TEX FillMatr mi 32767 0 0 100 100 0 0 100\n");
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    AppendObject(block->members, Make(kPLine, {{0, 0}, {300, 0}, {300, 100}, {0, 100}, {0, 0}}));
    AppendObject(block->members, Make(kXFiller, {{50, 50}}));
    block->Refresh(nullptr, nullptr);
    AppendObject(items, block);
    ASSERT_EQ(ExportTex(items, File("wide.tex"), "-\n"), 1);
    // The file still ends its picture.
    EXPECT_TRUE(Slurp(File("wide.tex")).ends_with("\\end{picture}\n"));
    ClearObjects(items);
}

// The plotter's operations one at a time: what each writes after the
// preamble under the plain texts, with the extent (0, 0)-(200, 100).
TEST_F(Tex, EachOperationWrites) {
    struct Row {
        const char* what;
        const char* extra; // resource lines that take the place of the plain ones
        void (*draw)(TexPlotter&);
        const char* want;
    } rows[] = {
        {"a figure of colour 2 of a list of three",
         "TEX ColWidth ms \"0.1pt\" \"0.2pt\" \"0.3pt\"\n",
         [](TexPlotter& t) {
             // Colour 2 of the three widths takes "0.3pt".
             t.SetColour(2);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.LineTo({10, 10});
             t.End();
         },
         "\\special{em:linewidth "
         "0.3pt}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n\\put(10.00,90.00)L\n"},
        {"colour 3 beyond the list, then colour 18 (2 of 16)",
         "TEX ColWidth ms \"0.1pt\" \"0.2pt\" \"0.3pt\"\n",
         [](TexPlotter& t) {
             // Colour 3 is past the list, so the default width "0.025in" is written; colour 18 is
             // 18 mod 16 = 2, "0.3pt".
             t.SetColour(3);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.SetColour(18);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\special{em:linewidth 0.3pt}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"},
        {"a width text of \"0.0\" is a width", "TEX ColWidth ms \"0.0\"\n",
         [](TexPlotter& t) {
             // Only the exact text "0" means no width; "0.0" is written as a width.
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
         },
         "\\special{em:linewidth 0.0}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"},
        {"a move inside a figure starts a new stroke", "",
         [](TexPlotter& t) {
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             // A move inside a figure writes a new move, starting a second stroke in the same
             // figure.
             t.MoveTo({20, 0});
             t.LineTo({30, 0});
         },
         "\\special{em:linewidth "
         "0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n\\put(20.00,100.00)M\n"
         "\\put(30.00,100.00)L\n"},
        {"dashes from an even element, on around a corner",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 30 20\n",
         [](TexPlotter& t) {
             // Dashes of 30 and gaps of 20: dash 0-30, gap 30-50, dash 50-80, gap 80-100 ending at
             // the corner, so the next dash starts there with a move and runs 30 down to output y
             // 70.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({100, 0});
             t.LineTo({100, 50});
         },
         "\\special{em:linewidth "
         "0.025in}\n\\put(0.00,100.00)M\n\\put(30.00,100.00)L\n\\put(50.00,100.00)M\n"
         "\\put(80.00,100.00)L\n\\put(100.00,100.00)M\n\\put(100.00,70.00)L\n"},
        {"a new figure starts the pattern again",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 30 20\n",
         [](TexPlotter& t) {
             // The second figure starts the pattern from its first dash again: 0-30 at row 10 as
             // well.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({40, 0});
             t.Begin();
             t.MoveTo({0, 10});
             t.LineTo({40, 10});
         },
         "\\special{em:linewidth "
         "0.025in}\n\\put(0.00,100.00)M\n\\put(30.00,100.00)L\n\\put(0.00,90.00)M\n"
         "\\put(30.00,90.00)L\n"},
        {"a dash ends where its length runs out, truncated",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 2 9\n",
         [](TexPlotter& t) {
             // The line (0, 0)-(3, 4) is 5 long; the dash of 2 ends at 2/5 of it, (1.2, 1.6),
             // truncated to (1, 1) and written (1, 99); the gap of 9 outlasts the line.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({3, 4});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(1.00,99.00)L\n"},
        {"strings: font by 16, justification by parts", "",
         [](TexPlotter& t) {
             // Fonts 1 and 17 both take prefix index 1; font 5 is past the two PrefStr texts and
             // gets none. Justification 9 gives h 9 mod 4 = 1 and v 9 / 4 = 2.
             t.Text({10, 20}, "ab", 0, 1, 0, 0);
             t.Text({10, 20}, "ab", 0, 17, 0, 6);
             t.Text({10, 20}, "c", 0, 5, 0, 9);
         },
         "\\put(10.00,80.00)<[1ab1]>h0v0\n\\put(10.00,80.00)<[1ab1]>h2v1\n\\put(10.00,80.00)<c>"
         "h1v2\n"},
        {"a string of horizontal code 3 is placed as code 0, as on the screen", "",
         [](TexPlotter& t) {
             // Justification 15 holds horizontal code 3 and vertical code 3; the output is "h0v0".
             t.Text({10, 20}, "d", 0, 0, 0, 3 + 3 * 4);
         },
         "\\put(10.00,80.00)<[0d0]>h0v0\n"},
        {"a string in a figure of no width, and a point", "",
         [](TexPlotter& t) {
             // Colour 1 has no width, yet the text and the point are still written; the pen number
             // 3 does not change the point's text.
             t.SetColour(1);
             t.Begin();
             t.Text({0, 0}, "x", 0, 0, 0, 0);
             t.Pen({10, 20}, 3);
         },
         "\\put(0.00,100.00)<[0x0]>h0v0\n\\put(10.00,80.00)P\n"},
        {"a figure started with no move goes on from the current point", "",
         [](TexPlotter& t) {
             // After End the current point stays at (10, 0), so a figure starting with a line
             // writes only its end.
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.End();
             t.Begin();
             t.LineTo({20, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(20.00,100.00)L\n"},
        {"of two moves the last starts the stroke", "",
         [](TexPlotter& t) {
             // The move to (5, 5) is replaced by the later one before any line, so only (0, 0) is
             // written.
             t.Begin();
             t.MoveTo({5, 5});
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"},
        {"a point alone writes no width; the first stroke after it does", "",
         [](TexPlotter& t) {
             // The point writes no special; the width is written before the first stroke that
             // follows it.
             t.Begin();
             t.Pen({10, 20}, 0);
             t.End();
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
         },
         "\\put(10.00,80.00)P\n\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n"
         "\\put(10.00,100.00)L\n"},
        {"the width is the one of the colour at the figure's start",
         "TEX ColWidth ms \"0.1pt\" \"0.2pt\"\n",
         [](TexPlotter& t) {
             // The colour set after the move does not change the width: the figure keeps "0.1pt"
             // of colour 0.
             t.Begin();
             t.MoveTo({0, 0});
             t.SetColour(1);
             t.LineTo({10, 0});
         },
         "\\special{em:linewidth 0.1pt}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"},
        {"a figure of no width between two of one width: one special", "",
         [](TexPlotter& t) {
             // Widths are "0.025in", "0" and "0.025in"; the colour 1 figure writes nothing and the
             // colour 2 figure has the width already written, so one special serves both strokes.
             for (int colour : {0, 1, 2}) {
                 t.SetColour(colour);
                 t.Begin();
                 t.MoveTo({0, std::int16_t(colour)});
                 t.LineTo({10, std::int16_t(colour)});
                 t.End();
             }
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(0.00,98.00)M\n\\put(10.00,98.00)L\n"},
        {"a pattern goes on from one line to the next, a used up dash ending at the corner", "",
         [](TexPlotter& t) {
             // The plain style begins with a gap of 4: the dash runs 4-10 and is used up at the
             // corner; on the vertical the gap of 4 ends at output 96 and the dash of 6 reaches
             // 90.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.LineTo({10, 10});
         },
         "\\special{em:linewidth 0.025in}\n\\put(4.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(10.00,96.00)M\n\\put(10.00,90.00)L\n"},
        {"a dashed figure of no width still moves the current point", "",
         [](TexPlotter& t) {
             // The colour 1 figure writes nothing but leaves the current point at (10, 0); the
             // next line to that point writes nothing, and the expected output holds only the line
             // to (20, 0).
             t.SetColour(1);
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.SetColour(0);
             t.SetLineStyle(0);
             t.Begin();
             t.LineTo({10, 0});
             t.LineTo({20, 0});
         },
         "\\put(20.00,100.00)L\n"},
        {"a filling's family leaves the width to the colour", "TEX FilWidth ms \"9pt\"\n",
         [](TexPlotter& t) {
             // FilWidth is set to "9pt", yet the special keeps colour 0's "0.025in".
             t.SetFill(0);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"},
        {"a gap used up at a corner: the next line starts a dash with a move",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 10 5\n",
         [](TexPlotter& t) {
             // Dash 0-10, gap 10-15, dash 15-25, gap 25-30 ending at the corner; the vertical line
             // starts a dash with a move at (30, 0), written (30, 100).
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({30, 0});
             t.LineTo({30, 1});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(15.00,100.00)M\n\\put(25.00,100.00)L\n\\put(30.00,100.00)M\n"
         "\\put(30.00,99.00)L\n"},
        {"a one-element pattern starts again on each step, truncated",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 1\nTEX WidSegmL mi 2\n",
         [](TexPlotter& t) {
             // A single element of 2 is always a dash. Steps are measured from the line's start: 2
             // and 4 along the length 5 reach (1.2, 1.6) and (2.4, 3.2), truncated to (1, 1) and
             // (2, 3), then the end (3, 4), all without a new move.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({3, 4});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(1.00,99.00)L\n"
         "\\put(2.00,97.00)L\n\\put(3.00,96.00)L\n"},
        {"a dashed line to the current point writes nothing",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 10 5\n",
         [](TexPlotter& t) {
             // A line of no length writes nothing, not even the width special.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({0, 0});
         },
         ""},
        {"a gap of length 0 breaks the stroke and the walk goes on",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 10 0\n",
         [](TexPlotter& t) {
             // The gap of 0 ends the stroke and starts the next at the same point: moves at 10 and
             // 20, the last dash cut by the end at 25.
             t.SetLineStyle(1);
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({25, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(10.00,100.00)M\n\\put(20.00,100.00)L\n\\put(20.00,100.00)M\n"
         "\\put(25.00,100.00)L\n"},
        {"a string inside a stroke leaves the stroke going on", "",
         [](TexPlotter& t) {
             // The text between the lines does not end the stroke: the line to (20, 0) follows
             // without a move.
             t.Begin();
             t.MoveTo({0, 0});
             t.LineTo({10, 0});
             t.Text({50, 50}, "a", 0, 0, 0, 0);
             t.LineTo({20, 0});
         },
         "\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)M\n\\put(10.00,100.00)L\n"
         "\\put(50.00,50.00)<[0a0]>h0v0\n\\put(20.00,100.00)L\n"},
        {"operations that write nothing", "",
         [](TexPlotter& t) {
             // These calls belong to the plotter interface but write nothing in this format.
             t.AttrText({0, 0}, "text", 0);
             t.FillRect({0, 0, 10, 10}, 1);
             t.FillClip(1);
             t.HLine(0, 10, 0, 1, 0);
             t.VLine(0, 0, 10, 1, 0);
             t.FrameRect({0, 0, 10, 10}, 1, 0, false);
             t.PolyBegin();
             t.PolyEnd();
             t.PolyEndWith(1);
             t.RegionBegin(0);
             t.RegionEnd(0, 10);
             t.RegionEndWith(0, 10, 1);
             // The size queries return (0, 0).
             EXPECT_EQ(t.TextSize("x", 0, 0), (Point{0, 0}));
             EXPECT_EQ(t.PenSize(3), (Point{0, 0}));
         },
         ""},
    };
    for (const Row& r : rows) {
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        TexPlotter tex(File("op.tex"), "-\n");
        // The extent (0, 0)-(200, 100) makes output y = 100 - y.
        tex.SetExtent({0, 0, 200, 100});
        tex.BeginPicture(2);
        r.draw(tex);
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("op.tex")));
        const std::string head =
            "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(200.00,100.00)\n";
        // The preamble is checked first, then the row's output alone up to the picture's end.
        ASSERT_EQ(body.substr(0, head.size()), head) << r.what;
        EXPECT_EQ(body.substr(head.size()), std::string(r.want) + "\\end{picture}\n") << r.what;
    }
}

// Dash steps toward negative coordinates truncate toward zero; a line longer
// than 32 bits can square keeps its length and its pattern.
TEST_F(Tex, DashStepsOnAnyExtent) {
    struct Row {
        const char* what;
        const char* extra;
        Rect extent;
        Point from, to;
        const char* want;
    } rows[] = {
        {"up and to the left",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 1\nTEX WidSegmL mi 2\n",
         {-10, -10, 10, 10},
         {0, 0},
         {-3, -4},
         "\\put(10.00,10.00)M\n\\put(9.00,11.00)L\n\\put(8.00,13.00)L\n"
         "\\put(7.00,14.00)L\n"},
        {"across the whole plane",
         "TEX OfsSegmL mi 0\nTEX NumSegmL mi 2\nTEX WidSegmL mi 20000 10000\n",
         {-30000, 0, 30000, 0},
         {-30000, 0},
         {30000, 0},
         "\\put(0.00,0.00)M\n\\put(20000.00,0.00)L\n\\put(30000.00,0.00)M\n"
         "\\put(50000.00,0.00)L\n"},
    };
    for (const Row& r : rows) {
        // First row: output is x + 10 and 10 - y. Steps of 2 along (-3, -4) land at (-1.2, -1.6)
        // and (-2.4, -3.2), truncated toward zero to (-1, -1) and (-2, -3), written (9, 11) and
        // (8, 13).
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        TexPlotter tex(File("dash.tex"), "-\n");
        tex.SetExtent(r.extent);
        tex.BeginPicture(2);
        tex.SetLineStyle(1);
        tex.Begin();
        tex.MoveTo(r.from);
        // Second row: the line is 60000 long and its square 3.6e9 is past the signed 32-bit range;
        // dashes of 20000 and gaps of 10000, shifted by 30000, give strokes 0-20000 and
        // 30000-50000.
        tex.LineTo(r.to);
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("dash.tex")));
        const std::string special = "\\special{em:linewidth 0.025in}\n";
        const std::size_t at = body.find(special);
        ASSERT_NE(at, std::string::npos) << r.what;
        EXPECT_EQ(body.substr(at + special.size()), std::string(r.want) + "\\end{picture}\n")
            << r.what;
    }
}

TEST_F(Tex, PreambleAndMeasuringPass) {
    struct Row {
        const char* extra;
        const char* want;
    } rows[] = {
        {"TEX UnitVUp i 3\nTEX UnitVDn i 2\nTEX UnitDim s \"mm\"\n",
         "\\setlength{\\unitlength}{1.500mm}"},
        {"TEX UnitVUp i 0\nTEX UnitVDn i 0\n", "\\setlength{\\unitlength}{1.000pt}"},
        {"TEX ScaleUp i 3\nTEX ScaleDn i 2\n", "\\begin{picture}(67.50,15.00)"},
        {"TEX ScaleUp i 0\nTEX ScaleDn i 0\n", "\\begin{picture}(45.00,10.00)"},
        {"TEX ScaleDn i 3\n", "\\begin{picture}(15.00,3.33)"},
        {"TEX UnitVDn i 40\n", "\\setlength{\\unitlength}{0.025pt}"},
    };
    // Rows: UnitVUp 3 over UnitVDn 2 in mm gives "1.500mm"; 0 over 0 falls back to "1.000pt";
    // scale 3/2 makes the 45 by 10 extent 67.50 by 15.00; a scale of 0/0 leaves it 45 by 10;
    // ScaleDn 3 alone gives 15.00 and 1000 / 3 = 333 hundredths, "3.33"; UnitVDn 40 gives 1/40 =
    // "0.025pt".
    for (const Row& r : rows) {
        mostrel::testing::Install(r.extra + std::string(kPlainTex));
        TexPlotter tex(File("pass.tex"), "-\n");
        // Measuring: the points only widen the extent, from the first one on.
        tex.BeginPicture(0);
        tex.Begin();
        // The extent comes from (5, 7) and (50, -3) alone: 45 wide and 10 high at scale 1.
        tex.MoveTo({5, 7});
        tex.LineTo({50, -3});
        // In this pass the text at (1000, 1000) does not widen the extent.
        tex.Text({1000, 1000}, "far", 0, 0, 0, 0);
        // After BeginPicture(1) the line to (-100, -100) is not counted either, and nothing is
        // written.
        tex.BeginPicture(1);
        tex.LineTo({-100, -100});
        tex.BeginPicture(2);
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("pass.tex")));
        EXPECT_NE(body.find(r.want), std::string::npos) << body;
        // No \put: everything was drawn before the writing pass began.
        EXPECT_EQ(body.find("\\put"), std::string::npos) << body;
    }
}

// The heading with the local time, a configuration with no command texts,
// and a file that cannot be made.
TEST_F(Tex, HeadingMissingTextsAndNoFile) {
    {
        // An empty date text makes the plotter write the local time.
        TexPlotter tex(File("date.tex"), "");
        ASSERT_EQ(tex.Close(), 1);
        const std::string out = Slurp(File("date.tex"));
        const std::size_t date = out.find("%DATE: ");
        ASSERT_NE(date, std::string::npos);
        const std::size_t end = out.find('\n', date);
        // 7 characters of "%DATE: " and 24 of the standard time text.
        EXPECT_EQ(end - date, 7u + 24u) << out;
        // Without an extent or BeginPicture only the separator and the picture's end follow.
        EXPECT_EQ(out.substr(end + 1), "%------------\n\\end{picture}\n");
    }
    // Texts that are not configured write nothing.
    mostrel::testing::Install("TEX ColWidth ms \"1pt\"\n");
    {
        TexPlotter tex(File("bare.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 100});
        tex.BeginPicture(2);
        tex.Begin();
        tex.MoveTo({0, 0});
        tex.LineTo({10, 0});
        tex.Pen({5, 5}, 0);
        tex.Text({0, 0}, "ab", 0, 3, 0, 5);
        ASSERT_EQ(tex.Close(), 1);
        // Each \put runs into the next because the newlines belong to the command texts that are
        // missing; the text "ab" is written bare, without prefix, suffix or justification.
        EXPECT_EQ(Body(Slurp(File("bare.tex"))),
                  "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(200.00,"
                  "100.00)\n\\special{em:linewidth 1pt}\n\\put(0.00,100.00)\\put(10.00,100.00)"
                  "\\put(5.00,95.00)\\put(0.00,100.00)ab\\end{picture}\n");
    }
    // No keys at all: the default width and unit.
    mostrel::testing::Install("");
    {
        TexPlotter tex(File("nokeys.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 100});
        tex.BeginPicture(2);
        tex.Begin();
        tex.MoveTo({0, 0});
        tex.LineTo({10, 0});
        ASSERT_EQ(tex.Close(), 1);
        // With no keys the default width "0.025in" and unit "1.000pt" still appear; the markers
        // stay empty.
        EXPECT_EQ(Body(Slurp(File("nokeys.tex"))),
                  "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(200.00,"
                  "100.00)\n\\special{em:linewidth 0.025in}\n\\put(0.00,100.00)\\put(10.00,100.00)"
                  "\\end{picture}\n");
    }
    // A file that cannot be made: drawing goes on, nothing is written anywhere.
    {
        TexPlotter tex(File("none/x.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 100});
        tex.BeginPicture(2);
        tex.Begin();
        tex.MoveTo({0, 0});
        tex.LineTo({10, 0});
        tex.Pen({5, 5}, 0);
        tex.Text({0, 0}, "ab", 0, 0, 0, 0);
        tex.End();
        // Drawing on a file that could not be made goes on without output, and Close reports 0.
        EXPECT_EQ(tex.Close(), 0);
    }
    // The missing folder is not created.
    EXPECT_FALSE(std::filesystem::exists(File("none")));
}

// A whole circle of radius 40 about (100, 50) as chords: from its leftmost
// point round through its four quarters and back, every chord's end on the
// circle and its middle close to it.
// A circle whose value passes 32 bits (radius above 6553) keeps its size.
TEST_F(Tex, ALargeCircleAsChordsKeepsItsRadius) {
    // With a = c = 50 the value k = 50 × r²: for 6554 it is 2147745800, past 2147483647, while
    // 6553 would give 2147090450, still within 32 bits.
    for (int radius : {6554, 7000, 30000}) {
        TexPlotter tex(File("big.tex"), "-\n");
        tex.SetExtent({-32000, -32000, 32000, 32000});
        tex.BeginPicture(2);
        tex.Begin();
        // Conic takes the centre, the terms a, b and c, the value k, then the start and end; 50x²
        // + 50y² = k is the circle of radius sqrt(k / 50), and equal start and end give the whole
        // circle.
        tex.Conic({0, 0}, 50, 0, 50, 50 * std::int64_t(radius) * radius, {0, 0}, {0, 0});
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("big.tex")));
        int count = 0;
        double least = 1e9, most = 0, left = 0;
        for (std::size_t at = 0; (at = body.find("\\put(", at)) != std::string::npos;
             ++at, ++count) {
            double x, y;
            ASSERT_EQ(std::sscanf(body.c_str() + at, "\\put(%lf,%lf)", &x, &y), 2);
            // Undoes the extent's shift: output x - 32000 and 32000 - output y.
            const double dx = x - 32000, dy = 32000 - y, d = std::hypot(dx, dy);
            least = std::min(least, d);
            most = std::max(most, d);
            left = std::min(left, dx);
        }
        EXPECT_GT(count, 8) << radius;
        EXPECT_NEAR(least, radius, 2) << radius;
        EXPECT_NEAR(most, radius, 2) << radius;
        // The leftmost point is written exactly at -radius, not rounded inward.
        EXPECT_EQ(left, -radius) << radius;
        // Through the four quarter points.
        for (auto [x, y] : {std::pair{-radius, 0}, {0, -radius}, {radius, 0}, {0, radius}})
            EXPECT_NE(body.find("\\put(" + std::to_string(32000 + x) + ".00," +
                                std::to_string(32000 - y) + ".00)"),
                      std::string::npos)
                << radius << " " << x << "," << y;
    }
}

TEST_F(Tex, ConicsAsChords) {
    struct Row {
        const char* what;
        Point start, end;
        Point first, last; // the first and the last point written
        int quarters;      // how many of the four quarters the chords visit
    } rows[] = {
        {"whole circle", {0, 0}, {0, 0}, {60, 50}, {60, 50}, 4},
        {"a piece inside one quarter", {72, 22}, {60, 50}, {60, 50}, {72, 22}, 1},
        {"three quarters", {60, 50}, {100, 10}, {100, 10}, {60, 50}, 3},
        {"half a circle, ends level", {140, 50}, {60, 50}, {60, 50}, {140, 50}, 2},
    };
    for (const Row& r : rows) {
        TexPlotter tex(File("arc.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 100});
        tex.BeginPicture(2);
        tex.Begin();
        // k = 80000 = 50 × 40²: radius 40 about (100, 50).
        tex.Conic({100, 50}, 50, 0, 50, 80000, r.start, r.end);
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("arc.tex")));
        std::vector<Point> points;
        for (std::size_t at = 0; (at = body.find("\\put(", at)) != std::string::npos; ++at) {
            double x, y;
            ASSERT_EQ(std::sscanf(body.c_str() + at, "\\put(%lf,%lf)", &x, &y), 2);
            // Reads back picture coordinates: y = 100 - output y, rounded.
            points.push_back({std::int16_t(std::lround(x)), std::int16_t(std::lround(100 - y))});
        }
        ASSERT_GE(points.size(), 2u) << r.what;
        // The first point written is the row's end and the last its start: the piece from (72, 22)
        // to (60, 50) is written from (60, 50).
        EXPECT_EQ(points.front(), r.first) << r.what;
        EXPECT_EQ(points.back(), r.last) << r.what;
        bool seen[4] = {};
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double dx = points[i].x - 100, dy = points[i].y - 50;
            EXPECT_NEAR(std::hypot(dx, dy), 40, 1.5) << r.what << " point " << i;
            // The quarter index has 1 for right of the centre and 2 for below it in picture y;
            // points on an axis mark no quarter.
            if (dx != 0 && dy != 0)
                seen[(dx < 0 ? 0 : 1) + (dy < 0 ? 0 : 2)] = true;
            if (i > 0) {
                const double mx = (points[i].x + points[i - 1].x) / 2.0 - 100,
                             my = (points[i].y + points[i - 1].y) / 2.0 - 50;
                // Each chord's middle stays more than 38 from the centre, within 2 of the radius,
                // so no chord cuts deep inside.
                EXPECT_GT(std::hypot(mx, my), 38) << r.what << " chord " << i;
            }
        }
        EXPECT_EQ(int(seen[0]) + seen[1] + seen[2] + seen[3], r.quarters) << r.what << "\n" << body;
    }
}

// Arcs of the circle of radius 30 about (100, 100): from the end point round
// to the start point, through the quarter points on the arc, in order, and
// past none of the others.
TEST_F(Tex, ArcsRunFromEndToStartThroughTheirQuarterPoints) {
    // The four quarter points of radius 30; k = 45000 = 50 × 30² below.
    const Point left{70, 100}, top{100, 70}, right{130, 100}, low{100, 130};
    struct Row {
        const char* what;
        Point start, end;
        std::vector<Point> through; // in order, the first and last points included
        std::vector<Point> never;
    } rows[] = {
        {"whole circle", {130, 100}, {130, 100}, {left, top, right, low, left}, {}},
        {"short arc in the first quarter",
         {82, 76},
         {76, 82},
         {{76, 82}, {82, 76}},
         {left, top, right, low}},
        {"ends level: from the end the long way round",
         {76, 118},
         {76, 82},
         {{76, 82}, top, right, low, {76, 118}},
         {left}},
        {"ends level: the short way through the leftmost point",
         {76, 82},
         {76, 118},
         {{76, 118}, left, {76, 82}},
         {top, right, low}},
        {"all the way round within one quarter",
         {76, 82},
         {82, 76},
         {{82, 76}, top, right, low, left, {76, 82}},
         {}},
        {"short arc in the third quarter",
         {118, 124},
         {124, 118},
         {{124, 118}, {118, 124}},
         {left, top, right, low}},
    };
    for (const Row& r : rows) {
        TexPlotter tex(File("arc.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 200});
        tex.BeginPicture(2);
        tex.Begin();
        tex.Conic({100, 100}, 50, 0, 50, 45000, r.start, r.end);
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("arc.tex")));
        std::vector<Point> points;
        for (std::size_t at = 0; (at = body.find("\\put(", at)) != std::string::npos; ++at) {
            int x, y;
            ASSERT_EQ(std::sscanf(body.c_str() + at, "\\put(%d.00,%d.00)", &x, &y), 2);
            // Picture y is 200 - output y.
            points.push_back({std::int16_t(x), std::int16_t(200 - y)});
        }
        // One move: the arc is a single stroke from end to start.
        EXPECT_EQ(std::count(body.begin(), body.end(), 'M'), 1) << r.what;
        ASSERT_FALSE(points.empty()) << r.what;
        EXPECT_EQ(points.front(), r.through.front()) << r.what;
        EXPECT_EQ(points.back(), r.through.back()) << r.what;
        // Each through point is searched from the previous match on, so they must appear in this
        // order.
        auto at = points.begin();
        for (Point p : r.through) {
            at = std::find(at, points.end(), p);
            EXPECT_NE(at, points.end()) << r.what << " " << p.x << "," << p.y;
        }
        for (Point p : r.never)
            EXPECT_EQ(std::find(points.begin(), points.end(), p), points.end())
                << r.what << " " << p.x << "," << p.y;
    }
}

// The small cases of the chord walk: an ellipse, a circle of radius 1, a
// shape that is no ellipse, and the measuring pass.
TEST_F(Tex, ConicCornerCases) {
    struct Row {
        const char* what;
        int a, b, c;
        std::int64_t k;
        const char* want;
    } rows[] = {
        {"an ellipse twice as wide as high", 1, 0, 4, 400,
         "\\put(80.00,100.00)M\n\\put(82.00,104.00)L\n\\put(88.00,108.00)L\n"
         "\\put(100.00,110.00)L\n\\put(116.00,106.00)L\n\\put(119.00,102.00)L\n"
         "\\put(120.00,100.00)L\n\\put(118.00,96.00)L\n\\put(112.00,92.00)L\n"
         "\\put(100.00,90.00)L\n\\put(84.00,94.00)L\n\\put(81.00,98.00)L\n"
         "\\put(80.00,100.00)L\n"},
        {"radius 1: the four quarter points", 50, 0, 50, 50,
         "\\put(99.00,100.00)M\n\\put(100.00,101.00)L\n\\put(101.00,100.00)L\n"
         "\\put(100.00,99.00)L\n\\put(99.00,100.00)L\n"},
        {"no x term", 0, 0, 50, 45000, ""},
        {"no y term", 50, 0, 0, 45000, ""},
    };
    for (const Row& r : rows) {
        TexPlotter tex(File("conic.tex"), "-\n");
        tex.SetExtent({0, 0, 200, 200});
        tex.BeginPicture(2);
        tex.Begin();
        // Start and end both at the centre ask for the whole curve.
        tex.Conic({100, 100}, r.a, r.b, r.c, r.k, {100, 100}, {100, 100});
        ASSERT_EQ(tex.Close(), 1);
        const std::string body = Body(Slurp(File("conic.tex")));
        const std::string head = "(200.00,200.00)\n";
        const std::size_t at = body.find(head);
        ASSERT_NE(at, std::string::npos) << r.what;
        std::string want = r.want;
        // The width special is written only when the curve draws something; with no x or no y term
        // nothing is written.
        if (!want.empty())
            want = "\\special{em:linewidth 0.025in}\n" + want;
        EXPECT_EQ(body.substr(at + head.size()), want + "\\end{picture}\n") << r.what;
    }
    // Measuring: the whole circle widens the extent, nothing is written.
    TexPlotter tex(File("measure.tex"), "-\n");
    // Without BeginPicture the plotter measures: the whole circle of radius 30 about (100, 100)
    // sets the extent to 60 by 60.
    tex.Begin();
    tex.Conic({100, 100}, 50, 0, 50, 45000, {130, 100}, {130, 100});
    tex.BeginPicture(2);
    ASSERT_EQ(tex.Close(), 1);
    EXPECT_EQ(Body(Slurp(File("measure.tex"))),
              "%------------\n\\setlength{\\unitlength}{1.000pt}\n\\begin{picture}(60.00,"
              "60.00)\n\\end{picture}\n");
}

// The chords as first written, the one measure of the faster ones: every
// candidate in turn, each x by a division.
std::vector<Point> ReferenceChords(Point c, int a, int b, int cc, std::int32_t k, Point from,
                                   Point to, int quadrant) {
    using Wide = unsigned __int128;
    // Walks one quarter from from to to, choosing each chord end by trying row steps and keeping
    // the first whose middle is close enough to the curve.
    std::vector<Point> out;
    // Quarters 0 and 3 lie left of the centre and take the negative root.
    const bool left = quadrant == 0 || quadrant == 3;
    // The farthest row from the centre over both ends bounds every dy the walk uses.
    std::uint64_t rows = std::uint64_t(std::max(std::abs(from.y - c.y), std::abs(to.y - c.y)));
    Wide bq = Wide(std::uint64_t(std::abs(b)) * rows) * (std::uint64_t(std::abs(b)) * rows);
    Wide bt = (Wide(std::uint64_t(std::abs(cc))) * rows * rows +
               Wide(std::uint64_t(std::abs(std::int64_t(k))))) *
              4 * std::uint64_t(std::abs(a));
    // bq bounds (b·dy)² and bt bounds 4|a|(|c|dy² + |k|); when their sum is within 2^53 the
    // integer discriminant below is exact, otherwise the floating formula is used.
    const bool exact = bq + bt <= (Wide(1) << 53);
    // x solves a x² + b x dy + c dy² = k: the discriminant is dy²(b² - 4ac) + 4ak, that is dy²·p +
    // q.
    const std::int64_t p = std::int64_t(b) * b - 4 * std::int64_t(a) * cc,
                       q = 4 * std::int64_t(a) * k;
    auto x_at = [&](int y) {
        if (!exact) {
            // The floating form of the same root for values too large for the integer terms; a
            // negative discriminant is clamped to 0.
            double dy = y - c.y, A = a, qq = b * dy;
            double d = std::sqrt(std::max(0.0, qq * qq - (cc * dy * dy - double(k)) * 4 * A));
            return c.x + int(((left ? -d : d) - qq) / (2 * A));
        }
        // The integer discriminant; a negative value, from a row just past the curve, is taken as
        // 0.
        std::int64_t dy = y - c.y, disc = dy * dy * p + q;
        double d = std::sqrt(double(disc < 0 ? 0 : disc));
        double root = left ? -d : d;
        if (b != 0)
            root -= b * double(dy);
        // int() truncates toward zero, as the plotter's own x does.
        return c.x + int(root / (2 * double(a)));
    };
    Point at = from;
    // The step in rows starts as the whole rise, so the first candidate is the end itself; it
    // persists from chord to chord.
    int m = to.y - from.y;
    // Thresholds on the curve's value at a chord's middle: above -k/180 the chord lies close
    // enough to try a longer one, below -k/150 it cuts too deep.
    const std::int32_t grow_below = -k / 180, shrink_below = -k / 150;
    // The guard ends the walk even if to is never reached.
    for (int guard = 0; !(at == to) && guard < 100000; ++guard) {
        bool shrunk = false;
        Point cand;
        for (int inner = 0; inner < 1000; ++inner) {
            int y = at.y + m;
            // A step reaching or passing to's row, or a step of 0, takes to exactly.
            bool last = m == 0 || (m > 0 ? y >= to.y : y <= to.y);
            cand = last ? to : Point{std::int16_t(x_at(y)), std::int16_t(y)};
            // The chord's middle in integers, halved toward zero, relative to the centre.
            std::int64_t mx = (at.x + cand.x) / 2 - c.x, my = (at.y + cand.y) / 2 - c.y;
            std::int64_t e = a * mx * mx + b * mx * my + cc * my * my - k;
            // A close chord grows by a third, as 6 to 6 + 2 = 8, unless a shrink already happened
            // for this chord or it reaches the end.
            if (e > grow_below && !shrunk && !last) {
                m += m / 3;
                continue;
            }
            // A deep chord longer than 4 rows shrinks by a quarter, as 9 to 9 - 2 = 7, and may not
            // grow again for this chord.
            if (std::abs(m) > 4 && e < shrink_below) {
                m -= m / 4;
                shrunk = true;
                continue;
            }
            break;
        }
        out.push_back(cand);
        at = cand;
    }
    return out;
}

// Random ellipses, circles and rotated ones, from a few units to the whole
// plane, whole quarters and parts of them: the same chords, point for point.
// A curve value far past 32 bits (a damaged picture's ellipse) takes the
// floating rows; no integer term of it may overflow on the way.
TEST(TexChords, AValuePastThirtyTwoBitsDrawsWithoutOverflow) {
    const Point c{0, 0};
    const int a = 30504, cc = 30504;
    // k far past 32 bits, as in a damaged picture's ellipse.
    const std::int64_t k = 77147796625328;
    Quadrants q;
    // ArcQuadrants fills q with the four quarter points of the ellipse and returns true when it is
    // one.
    ASSERT_TRUE(ArcQuadrants(c, {std::int16_t(a), 0, std::int16_t(cc)}, k, {}, {}, q));
    std::vector<Point> got;
    // Walks quarter 0 from its first quarter point to the next.
    ConicChords(c, a, 0, cc, k, q.point[0], q.point[1], 0, [&](Point p) { got.push_back(p); });
    ASSERT_FALSE(got.empty());
    // The walk must end exactly on the quarter's end point.
    EXPECT_EQ(got.back(), q.point[1]);
}

// A piece with no rows between its ends is one chord to its end, or none.
TEST(TexChords, APieceOnOneRowEndsAtOnce) {
    std::vector<Point> got;
    // (99, 70) and (100, 70) are on one row: a single chord to the end.
    ConicChords({100, 100}, 50, 0, 50, 45000, {99, 70}, {100, 70}, 0,
                [&](Point p) { got.push_back(p); });
    EXPECT_EQ(got, (std::vector<Point>{{100, 70}}));
    got.clear();
    // A piece from a point to itself writes nothing.
    ConicChords({100, 100}, 50, 0, 50, 45000, {100, 70}, {100, 70}, 0,
                [&](Point p) { got.push_back(p); });
    EXPECT_TRUE(got.empty());
}

TEST(TexChords, TheSameChordsAsFirstWritten) {
    // A fixed seed makes the 4000 cases the same on every run.
    std::mt19937 random(57);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int compared = 0;
    for (int n = 0; n < 4000; ++n) {
        int a, cc, b = 0;
        switch (n % 4) {
        case 0:
            a = cc = 1 << pick(0, 6);
            break; // circles, 2a a power of two
        case 1:
            a = cc = pick(1, 300);
            break; // circles, any a
        case 2:
            a = pick(1, 300), cc = pick(1, 300);
            break;
        default:
            a = pick(1, 300), cc = pick(1, 300);
            // |b| is kept below sqrt(4ac), so b² < 4ac and the curve is an ellipse: for a = c =
            // 100, |b| is at most 199.
            b = pick(-1, 1) * pick(0, int(std::sqrt(4.0 * a * cc)) - 1);
        }
        // From tiny to huge: k = a r² for r up to 30,000 where it fits.
        const double r =
            std::exp(std::uniform_real_distribution<double>(0, std::log(30000))(random));
        // k is capped at 2.1e9, below the largest 32-bit value, and kept at least 1.
        const double kk = std::min(a * r * r, 2.1e9);
        const auto k = std::int32_t(std::max(1.0, kk));
        const Point c{std::int16_t(pick(-2000, 2000)), std::int16_t(pick(-2000, 2000))};
        Quadrants q;
        // Curves that ArcQuadrants rejects are skipped.
        if (!ArcQuadrants(c, {std::int16_t(a), std::int16_t(b), std::int16_t(cc)}, k, {}, {}, q))
            continue;
        bool fits = true;
        // Curves whose quarter points reach 28000 from the centre are skipped.
        for (const Point& p : q.point)
            fits = fits && std::abs(p.x - c.x) < 28000 && std::abs(p.y - c.y) < 28000;
        if (!fits)
            continue;
        for (int i = 0; i < 4; ++i) {
            // Each quarter runs from point i to point i + 1, the last wrapping to point 0.
            const Point from = q.point[i], to = q.point[(i + 1) % 4];
            const std::vector<Point> want = ReferenceChords(c, a, b, cc, k, from, to, i);
            std::vector<Point> got;
            ConicChords(c, a, b, cc, k, from, to, i, [&](Point p) { got.push_back(p); });
            ASSERT_EQ(got, want) << "a " << a << " b " << b << " c " << cc << " k " << k
                                 << " quarter " << i;
            ++compared;
            // A part of the quarter, between two of its chords' ends.
            if (want.size() >= 3) {
                // A part from a third to two thirds of the chord ends, to test a walk that starts
                // and stops inside a quarter.
                const Point part_from = want[want.size() / 3], part_to = want[2 * want.size() / 3];
                got.clear();
                ConicChords(c, a, b, cc, k, part_from, part_to, i,
                            [&](Point p) { got.push_back(p); });
                ASSERT_EQ(got, ReferenceChords(c, a, b, cc, k, part_from, part_to, i));
            }
        }
    }
    // At most 4000 × 4 = 16000 quarters; more than 10000 means few curves were skipped.
    EXPECT_GT(compared, 10000);
}

// A string's characters as the formula text the plotter writes: an index
// and a power where one is written, every other character as itself.
TEST(TexLabel, EveryCharacterAsItShows) {
    struct Row {
        const char* text; // code page 866
        const char* tex;
    } rows[] = {
        {"x_1", "x_{1}"},
        {"a^2", "a^{2}"},
        {"x_{12}", "x_{12}"},
        {"x_{a b}", "x_{a\\ b}"},
        {"a^{x_1}", "a^{x_{1}}"},
        {"20% of x", "20{\\mathchar\"7025} {}of {}x"},
        {"A & B", "A {}{\\mathchar\"7026} {}B"},
        {"Name: ____", "Name{\\mathchar\"703A} {}\\_\\_\\_\\_"},
        {"cost $5 #1 x~y", "cost {}\\$5 {}{\\mathchar\"7023}1 {}x{\\sim}y"},
        {"a\\b", "a{\\backslash}b"},
        {"M = {1, 2}", "M {}{\\mathchar\"703D} {}\\{1{\\mathchar\"702C} {}2\\}"},
        {"a+b-c*d<e>f;",
         "a{\\mathchar\"702B}b{\\mathchar\"702D}c{\\mathchar\"702A}d{<}e{>}f{\\mathchar\"703B}"},
        {"a  b   c", "a {} {}b {} {} {}c"},
        {" a ", " {}a {}"},
        // No second index or power on the same thing, no run of them.
        {"x^2^3", "x^{2}{\\mathchar\"705E}3"},
        {"x_1_2", "x_{1}\\_2"},
        {"^^5c", "{\\mathchar\"705E}{\\mathchar\"705E}5c"},
        {"x_", "x\\_"},
        {"x_ y", "x\\_ {}y"},
        {"x_{12", "x\\_\\{12"},
        {"x_}", "x\\_\\}"},
        {"x_#", "x_{{\\mathchar\"7023}}"},
        {"f'(x)", "f{'}(x)"},
        {"\"q\"", "{\\mathchar\"7022}q{\\mathchar\"7022}"},
        // Code page 866 beyond ASCII, in UTF-8; controls, which no key types,
        // and the last code are blanks; the screen's house sign as its fonts
        // draw it where they lack one.
        {"\x8f\xe0\xa8\xa2\xa5\xe2",
         "\\mbox{\xd0\x9f}\\mbox{\xd1\x80}\\mbox{\xd0\xb8}\\mbox{\xd0\xb2}"
         "\\mbox{\xd0\xb5}\\mbox{\xd1\x82}"},
        {"25\xf8", "25\\mbox{\xc2\xb0}"},
        {"x_\xa0", "x_{\\mbox{\xd0\xb0}}"},
        {"\xc9\xcd\xbb", "\\mbox{\xe2\x95\x94}\\mbox{\xe2\x95\x90}\\mbox{\xe2\x95\x97}"},
        {"a\tb\x7f\xff", "a {}b{\\Delta} {}"},
    };
    // Indices and powers take braces; TeX's special characters become \mathchar forms or escapes;
    // a second index or power on the same base is written literally.
    for (const Row& r : rows)
        EXPECT_EQ(TexLabel(r.text), r.tex) << r.text;

    // Indices inside indices: eight deep, then as written.
    std::string nested = "1", nested_tex = "1";
    // The chain is built from the inside out: depths 10 and 9, the innermost two, are written
    // literally and the outer eight as indices.
    for (int depth = 10; depth > 0; --depth) {
        nested = "x_{" + nested + "}";
        nested_tex = depth > 8 ? "x\\_\\{" + nested_tex + "\\}" : "x_{" + nested_tex + "}";
    }
    EXPECT_EQ(TexLabel(nested), nested_tex);
    // A string as long as a file holds: lines TeX reads whole, ended where
    // the text stays the same (a blank's line end is the blank, a comment
    // sign ends any other); every character there once.
    std::string longest, unbroken;
    // Runs of 700 '"' and 700 blanks in turn, up to 32766 characters.
    for (int i = 0; i < 32766; ++i) {
        const bool blank = i / 700 % 2 == 1;
        longest += blank ? ' ' : '"';
        unbroken += blank ? " {}" : "{\\mathchar\"7022}";
    }
    const std::string tex = TexLabel(longest);
    std::string joined;
    std::istringstream lines(tex);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 120u);
        // A line ending in '%' joins the next directly; any other line end is read as a blank, so
        // one is added.
        joined += line.ends_with('%') ? line.substr(0, line.size() - 1) : line + " ";
    }
    // Removes the blank added after the last line.
    joined.pop_back();
    EXPECT_EQ(joined, unbroken);
}

// Items exported under the editor's own resources and set by latex in a
// document around them.
class TexLatex : public ::testing::Test {
protected:
    void SetUp() override {
        // latex is found through the shell; without it these tests are skipped.
        if (std::system("latex --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "latex is not installed (Debian package texlive-latex-base)";
        dir_ = mostrel::testing::ScratchDir("latex");
        // The editor's own resource text, so the output uses the command texts the program ships.
        std::ifstream source(MOSTREL_RSRC_SOURCE);
        std::stringstream rsrc;
        rsrc << source.rdbuf();
        mostrel::testing::Install(rsrc.str());
    }
    void TearDown() override { ResourcesInstall(ResourceTables{}); }
    // latex's status on the document, whose text reads the items as "pic.tex".
    int Compile(PrimList& items, const std::string& document) {
        // ExportTex with its default arguments writes pic.tex for the document to read.
        EXPECT_EQ(ExportTex(items, (dir_ / "pic.tex").string()), 1);
        // The items are freed here so callers need not do it.
        ClearObjects(items);
        std::ofstream(dir_ / "doc.tex") << document;
        // No shell escape, no questions and a stop at the first error; latex's output goes to
        // latex.out, shown when it fails.
        const std::string command = "cd '" + dir_.string() +
                                    "' && latex -no-shell-escape -interaction=nonstopmode "
                                    "-halt-on-error doc.tex > latex.out 2>&1";
        // std::system's status: 0 when latex succeeded.
        return std::system(command.c_str());
    }
    std::filesystem::path dir_;
};

// Strings with every character of code page 866 and TeX's special characters,
// in each font, the names a user gives, indices inside indices and strings as
// long as the editor and a file take them: the TeX file makes its page in the
// wrapper document of "TeX and view", with its style, and no character is
// lost on the way.
TEST_F(TexLatex, EveryCharacterInEveryFontCompiles) {
    std::vector<std::string> texts = {"20% of x", "A & B",      "Name: ____", "cost $5 #1 x~y",
                                      "a\\b",     "M = {1, 2}", "a  b   c",   "x_1 a^2 x_{12}",
                                      "^^5c}\\x", "{",          "}",          "x^2^3_1_2'"};
    std::string all, nested = "1";
    // Every character from 1 to 255; 0 is left out because it ends the C string.
    for (int c = 1; c < 256; ++c)
        all += char(c);
    texts.push_back(all);
    // Deeper than TeX nests its groups, as only a file gives it.
    for (int i = 0; i < 150; ++i)
        nested = "x_{a^{" + nested + "}}";
    texts.push_back(nested);
    // As long as the edit box takes, of the characters written longest.
    texts.push_back(std::string(149, '"'));
    PrimList items;
    std::int16_t y = 0;
    // Each string sits 100 units below the last: 16 fonts × 15 texts reach y 23900, and the
    // longest string at 24000 still fits 16 bits.
    auto add = [&](const std::string& t, int font) {
        auto* s = static_cast<StringPrim*>(Make(kString, {{0, y}}));
        s->text = t;
        s->font = std::int8_t(font);
        AppendObject(items, s);
        y = std::int16_t(y + 100);
    };
    for (int font = 0; font < 16; ++font)
        for (const std::string& t : texts)
            add(t, font);
    // As long as a file holds one: every character, and long runs of blanks
    // and of a character written long.
    std::string longest;
    while (longest.size() < 32766)
        longest += all + std::string(1000, ' ') + std::string(2000, '"');
    // Cut to exactly 32766 characters.
    longest.resize(32766);
    add(longest, 1);
    // The first string of TEX FilesC is written beside the document as mzlview.sty.
    std::ofstream(dir_ / "mzlview.sty") << RsrStrs(nullptr, "TEX", "FilesC").All().at(0);
    // TexWrapperText gives the wrapper document that reads "pic.tex".
    EXPECT_EQ(Compile(items, TexWrapperText("pic.tex")), 0) << Slurp(dir_ / "latex.out");
    const std::string log = Slurp(dir_ / "doc.log");
    // The log reports the output file only when a page was made.
    EXPECT_NE(log.find("Output written on doc.dvi ("), std::string::npos) << log;
    // Any of these messages would mean a character or command was lost on the way.
    for (const char* lost : {"Missing character", "Invalid UTF-8", "Undefined control sequence",
                             "not set up for use with LaTeX"})
        EXPECT_EQ(log.find(lost), std::string::npos) << lost << "\n" << log;
}

// A page is made of an empty picture, of a frame round margins, and of
// hatched groups in every filling the editor offers.
TEST_F(TexLatex, FramesMarginsHatchingAndEmptyPicturesCompile) {
    // Each row puts its extra keys before the program's own text, so the text is read once here.
    std::ifstream source(MOSTREL_RSRC_SOURCE);
    std::stringstream rsrc;
    rsrc << source.rdbuf();
    const struct Row {
        const char* what;
        const char* extra; // resource lines before the program's own
        bool hatched;      // a hatched square for each filling number
    } rows[] = {
        {"nothing", "", false},
        {"nothing in margins with a frame", "TEX XSpace i 10\nTEX YSpace i 7\nTEX Border i 1\n",
         false},
        {"every filling in a frame", "TEX XSpace i 10\nTEX YSpace i 7\nTEX Border i 1\n", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mostrel::testing::Install(r.extra + rsrc.str());
        PrimList items;
        // The number of fillings is the number of OfsFill entries; each gets a hatched square.
        const int fillings = r.hatched ? RsrInts(nullptr, "TEX", "OfsFill").count : 0;
        ASSERT_TRUE(!r.hatched || fillings > 1);
        for (int k = 0; k < fillings; ++k) {
            // Squares 120 apart, each 100 wide, leave 20 between them.
            const std::int16_t x = std::int16_t(120 * k);
            auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
            AppendObject(block->members, Make(kPLine, {{x, 0},
                                                       {std::int16_t(x + 100), 0},
                                                       {std::int16_t(x + 100), 100},
                                                       {x, 100},
                                                       {x, 0}}));
            Prim* filling = Make(kXFiller, {{std::int16_t(x + 50), 50}});
            filling->filling = std::int16_t(k);
            AppendObject(block->members, filling);
            block->Refresh(nullptr, nullptr);
            AppendObject(items, block);
        }
        EXPECT_EQ(Compile(items, "\\documentclass{article}\n\\begin{document}\n\\input{pic.tex}\n"
                                 "\\end{document}\n"),
                  0)
            << Slurp(dir_ / "latex.out");
        EXPECT_NE(Slurp(dir_ / "doc.log").find("Output written on doc.dvi ("), std::string::npos);
    }
}

TEST_F(TexLatex, EveryKindCompiles) {
    // The angle mark kinds must be loaded before AddEveryKind makes them.
    AngleMarkKindsLoad();
    PrimList items;
    AddEveryKind(items);
    AddEveryKind(items, 600, -400); // negative places too
    Prim* dashed = Make(kLine, {{0, 0}, {300, 300}});
    // Pattern 2, so the page also holds dashed strokes.
    dashed->pattern = 2;
    AppendObject(items, dashed);
    const int status = Compile(
        items, "\\documentclass{article}\n\\begin{document}\n\\input{pic.tex}\n\\end{document}\n");
    // The kinds are emptied again so later tests start without them.
    AngleMarkKinds() = {};
    EXPECT_EQ(status, 0) << Slurp(dir_ / "latex.out");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "doc.dvi"));
    // The editor's resources write strokes with em:lineto specials, and the file must contain one.
    EXPECT_NE(Slurp(dir_ / "pic.tex").find("\\special{em:lineto}"), std::string::npos);
}

} // namespace
} // namespace mostrel::editor
