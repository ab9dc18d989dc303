#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "editor/picture_file.h"
#include "editor/tex_plotter.h"
#include "editor_fixture.h"
#include "resource_fixture.h"
#include "test_files.h"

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

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The output from the line after the date on.
std::string Body(const std::string& tex) {
    std::size_t date = tex.find("%DATE: ");
    return date == std::string::npos ? tex : tex.substr(tex.find('\n', date) + 1);
}

class Tex : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = mostrel::testing::ScratchDir("tex");
        mostrel::testing::Install(kPlainTex);
    }
    void TearDown() override { ResourcesInstall(ResourceTables{}); }
    std::string File(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(Tex, OneLine) {
    std::string path = File("line.tex");
    TexPlotter tex(path, "Sat Dec 12 10:00:00 2026\n");
    tex.SetExtent({0, 0, 200, 100});
    tex.BeginPicture(2);
    std::unique_ptr<Prim> line(Make(kLine, {{10, 20}, {110, 20}}));
    line->Draw(tex, 0);
    // The same width again: no new special; a point back to the current one writes nothing.
    line->Draw(tex, 0);
    tex.LineTo({110, 20});
    // Colour 1 has the width text "0": nothing is written.
    line->colour = 1;
    line->Draw(tex, 0);
    ASSERT_EQ(tex.Close(), 1);
    std::string out = Slurp(path);
    EXPECT_EQ(out.substr(0, out.find("%DATE")),
              "%TeX representation of Mostrel picture (version 1.96)\n%FILE: " + path + "\n");
    EXPECT_EQ(Body(out), Slurp("tests/golden/one_line.tex"));
}

TEST_F(Tex, UnitsScalesStringsAndDashes) {
    mostrel::testing::Install(std::string(kPlainTex) +
                              "TEX UnitVUp i 1\nTEX UnitVDn i 3\nTEX ScaleUp i 3\nTEX ScaleDn i 2\n");
    TexPlotter tex(File("units.tex"), "-\n");
    tex.SetExtent({0, 0, 10, 10});
    tex.BeginPicture(2);
    tex.Pen({7, 10}, 0);
    tex.Text({0, 0}, "s", 0, 17, 0, 6);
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
        std::int32_t v;
        const char* text;
    } rows[] = {{0, "0.00"}, {5, "0.05"}, {1050, "10.50"}, {-50, "-0.50"}, {-150, "-1.50"}, {-100, "-1.00"},
                {6553400, "65534.00"}, {2147483647, "21474836.47"}, {-2147483647 - 1, "-21474836.48"}};
    for (const Row& r : rows)
        EXPECT_EQ(TexNumber(r.v), r.text);
}

// Positions under every kind of scale (whole units, a factor that divides 100,
// one that does not, negative ones, values past 32 bits) read as the formula
// says: v = d × ScaleUp × 100 / ScaleDn, kept to 32 bits, "%d.%02d" with the sign
// in front.
TEST_F(Tex, PositionsFollowTheScaleFormula) {
    auto text = [](std::int64_t d, int up, int dn) {
        std::int32_t v = std::int32_t(d * up * 100 / dn);
        std::int64_t a = v < 0 ? -std::int64_t(v) : v;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", v < 0 ? "-" : "", (long long)(a / 100),
                      (long long)(a % 100));
        return std::string(buffer);
    };
    const int scales[][2] = {{1, 1}, {1, 10}, {3, 2}, {1, 7}, {-3, 7}, {2, -1}, {32767, 1}, {1000, 3}, {7, 4}};
    const Point points[] = {{0, 0}, {7, 3}, {-32767, 32767}, {32767, -32767}, {123, -45}, {9, 10}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(std::to_string(scale[0]) + "/" + std::to_string(scale[1]));
        mostrel::testing::Install(std::string(kPlainTex) + "TEX ScaleUp i " + std::to_string(scale[0]) +
                                  "\nTEX ScaleDn i " + std::to_string(scale[1]) + "\n");
        TexPlotter tex(File("scales.tex"), "-\n");
        const Rect extent{-5, -20, 10, 10};
        tex.SetExtent(extent);
        std::string expected;
        for (Point p : points) {
            tex.Pen(p, 0);
            expected += "\\put(" + text(p.x - extent.x1, scale[0], scale[1]) + "," +
                        text(extent.y2 - p.y, scale[0], scale[1]) + ")P\n";
        }
        ASSERT_EQ(tex.Close(), 1);
        EXPECT_EQ(Body(Slurp(File("scales.tex"))), "%------------\n" + expected + "\\end{picture}\n");
    }
}

// A picture whose text is many times the piece handed to the file at once:
// every point is there once, in order, across the pieces.
TEST_F(Tex, ALongTextReachesTheFileWhole) {
    PrimList items;
    std::string expected = "\\special{em:linewidth 0.025in}\n";
    for (int i = 0; i < 6000; ++i) {
        AppendObject(items, Make(kLine, {{std::int16_t(i), 0}, {std::int16_t(i), 7}}));
        expected += "\\put(" + std::to_string(i) + ".00,7.00)M\n\\put(" + std::to_string(i) +
                    ".00,0.00)L\n";
    }
    expected += "\\end{picture}\n";
    ASSERT_EQ(ExportTex(items, File("long.tex"), "-\n"), 1);
    const std::string text = Slurp(File("long.tex"));
    ASSERT_GT(text.size(), 3u << 16);
    const std::size_t body = text.find('\n', text.find("\\begin{picture}(5999.00,7.00)")) + 1;
    ASSERT_NE(body, 0u);
    EXPECT_EQ(text.substr(body), expected);
    ClearObjects(items);
}

TEST_F(Tex, WidePicturesAndEmptyOnes) {
    PrimList items;
    AppendObject(items, Make(kLine, {{-20000, 0}, {20000, -30}}));
    ASSERT_EQ(ExportTex(items, File("wide.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("wide.tex")).find("\\begin{picture}(40000.00,30.00)\n"), std::string::npos);
    ClearObjects(items);
    mostrel::testing::Install(std::string(kPlainTex) + "TEX XSpace i 10\nTEX YSpace i 5\n");
    ASSERT_EQ(ExportTex(items, File("empty.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("empty.tex")).find("\\begin{picture}(20.00,10.00)\n"), std::string::npos);
    AppendObject(items, Make(kLine, {{0, 0}, {100, 0}}));
    ASSERT_EQ(ExportTex(items, File("margins.tex"), "-\n"), 1);
    EXPECT_NE(Slurp(File("margins.tex")).find("\\begin{picture}(120.00,10.00)\n"), std::string::npos);
    ClearObjects(items);
}

TEST_F(Tex, OnlyTheItemsOfTheMaskAreWrittenAndMeasured) {
    PrimList items;
    Prim* near = Make(kLine, {{0, 0}, {100, 0}});
    near->levels = 0x0003;
    Prim* far = Make(kLine, {{0, 0}, {1000, 50}});
    far->levels = 0x0001;
    AppendObject(items, near);
    AppendObject(items, far);
    ASSERT_EQ(ExportTex(items, File("mask2.tex"), "-\n", 0x0002), 1);
    const std::string both = Slurp(File("mask2.tex"));
    EXPECT_NE(both.find("\\begin{picture}(100.00,0.00)\n"), std::string::npos) << both;
    ASSERT_EQ(ExportTex(items, File("mask1.tex"), "-\n", 0x0001), 1);
    EXPECT_NE(Slurp(File("mask1.tex")).find("\\begin{picture}(1000.00,50.00)\n"), std::string::npos);
    // One line fewer under the narrower mask.
    auto lines = [](const std::string& tex) {
        int n = 0;
        for (std::size_t at = 0; (at = tex.find(")L\n", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(lines(Slurp(File("mask1.tex"))), lines(both) + 1);
    ClearObjects(items);
}

void HatchedBand(PrimList& items, int top, int bottom);

// A group of a rectangle with an exact filling: hatch lines every 5 rows.
void HatchedBand(PrimList& items, int top, int bottom) {
    auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
    auto Y = [](int v) { return std::int16_t(v); };
    AppendObject(block->members, Make(kLine, {{0, Y(top)}, {100, Y(top)}}));
    AppendObject(block->members, Make(kLine, {{100, Y(top)}, {100, Y(bottom)}}));
    AppendObject(block->members, Make(kLine, {{100, Y(bottom)}, {0, Y(bottom)}}));
    AppendObject(block->members, Make(kLine, {{0, Y(bottom)}, {0, Y(top)}}));
    AppendObject(block->members, Make(kXFiller, {{50, Y((top + bottom) / 2)}}));
    block->Refresh(nullptr, nullptr);
    AppendObject(items, block);
}

TEST_F(Tex, ExactFillingsAreHatched) {
    PrimList items;
    HatchedBand(items, 6, 20);   // rows 7 to 19: lines at 10 and 15
    HatchedBand(items, -8, 4);   // rows -7 to 3: lines at -5 and 0
    ASSERT_EQ(ExportTex(items, File("hatch.tex"), "-\n"), 1);
    EXPECT_EQ(Body(Slurp(File("hatch.tex"))), Slurp("tests/golden/hatch.tex"));
    ClearObjects(items);
}

TEST_F(Tex, TheConversionsNamesAndMessages) {
    Picture pic;
    AppendObject(pic.items, Make(kLine, {{0, 0}, {10, 10}}));
    ASSERT_EQ(PictureWrite(pic, File("pic.mzl")), 1);
    ASSERT_EQ(PictureWrite(pic, File("pic.x")), 1);
    mostrel::testing::WriteBytes(File("bad.mzl"), mostrel::testing::Bytes("not a picture at all, not at all"));
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* message; // in code page 866
        const char* written;
    } rows[] = {
        {{"-T", File("pic")}, 0, "OK\n", "pic.tex"},
        {{"-T", File("pic"), File("out")}, 0, "OK\n", "out.tex"},
        {{"x", "-T", File("pic.x"), File("out.y")}, 0, "OK\n", "out.y"},
        {{"-T"}, 1, "\x84\xae\xab\xad\xae \xa1\xeb\xe2\xec \xa7\xa0\xa4\xa0\xad\xae \xa8\xac\xef \xaa\xa0\xe0\xe2\xa8\xad\xaa\xa8\n", nullptr},
        {{"-T", File("bad")}, 1, "\x8d\xa5\xaf\xe0\xa0\xa2\xa8\xab\xec\xad\xeb\xa9 \xe4\xae\xe0\xac\xa0\xe2 \xe4\xa0\xa9\xab\xa0\n", nullptr},
        {{"-T", File("none")}, 1, nullptr, nullptr},
        {{"-T", std::string(5000, 'a')}, 1, nullptr, nullptr},
        {{"-t", File("pic")}, -1, "", nullptr},
    };
    for (const Row& r : rows) {
        std::vector<const char*> argv = {"mostrel"};
        for (const auto& a : r.args)
            argv.push_back(a.c_str());
        std::string messages;
        std::filesystem::remove(File("pic.tex"));
        EXPECT_EQ(ConvertToTex(int(argv.size()), argv.data(), messages), r.status) << r.args.back();
        if (r.message) {
            EXPECT_EQ(messages, r.message) << r.args.back();
        } else {
            EXPECT_EQ(messages.rfind("\x94\xa0\xa9\xab ", 0), 0u) << messages;
        }
        if (r.written) {
            EXPECT_TRUE(std::filesystem::exists(File(r.written))) << r.written;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(File("bad.tex")));

    // The TeX text never takes the picture's place, whether the output is
    // named as the picture, follows from a picture named .tex, or is another
    // name of the same file.
    ASSERT_EQ(PictureWrite(pic, File("q.tex")), 1);
    std::filesystem::create_hard_link(File("pic.mzl"), File("twin.tex"));
    std::filesystem::create_symlink(File("pic.mzl"), File("link.tex"));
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
        std::string messages;
        EXPECT_EQ(ConvertToTex(int(argv.size()), argv.data(), messages), 1) << output;
        EXPECT_EQ(messages, "\x94\xa0\xa9\xab " + output +
                                " \xad\xa5 \xae\xe2\xaa\xe0\xeb\xa2\xa0\xa5\xe2\xe1\xef\n");
    }
    EXPECT_EQ(mostrel::testing::ReadBytes(File("pic.mzl")), picture_bytes);
    EXPECT_EQ(mostrel::testing::ReadBytes(File("q.tex")), mostrel::testing::ReadBytes(File("pic.x")));
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.tex")));

    // A right header over items cut short is no question of format: the
    // error goes on to the program's outermost handler, and nothing is written.
    std::vector<std::uint8_t> cut = PictureBytes(pic);
    cut.resize(cut.size() - 3);
    mostrel::testing::WriteBytes(File("cut.mzl"), cut);
    const std::string cut_name = File("cut");
    const char* argv[] = {"mostrel", "-T", cut_name.c_str()};
    std::string messages;
    EXPECT_NE(ErrorProtect([&] { ConvertToTex(3, argv, messages); }), 0);
    EXPECT_EQ(messages, "");
    EXPECT_FALSE(std::filesystem::exists(File("cut.tex")));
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
    for (int style : {1, 9, -3}) { // all-zero pattern, beyond the lists, negative
        Prim* line = Make(kLine, {{0, 0}, {20, 0}});
        line->pattern = std::int16_t(style);
        AppendObject(items, line);
    }
    HatchedBand(items, 6, 20); // a hatch distance of 0 draws no hatching
    ASSERT_EQ(ExportTex(items, File("faults.tex"), "-\n"), 1);
    std::string tex = Slurp(File("faults.tex"));
    EXPECT_NE(tex.find("\\special{em:linewidth 0.025000000000000000}\n"), std::string::npos) << tex;
    // Each line drawn solid: one MoveTo and one LineTo each; the band's four sides likewise.
    int lines = 0;
    for (std::size_t at = 0; (at = tex.find(")L\n", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 3 + 4);
    // Output that cannot be written is reported and leaves nothing.
    EXPECT_EQ(ExportTex(items, File("none/out.tex"), "-\n"), 0);
    ClearObjects(items);
}

TEST(TexLatex, EveryKindCompiles) {
    if (std::system("latex --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "latex is not installed (Debian package texlive-latex-base)";
    auto dir = mostrel::testing::ScratchDir("latex");
    std::ifstream source(MOSTREL_RSRC_SOURCE);
    std::stringstream rsrc;
    rsrc << source.rdbuf();
    mostrel::testing::Install(rsrc.str());
    AngleMarkKindsLoad();
    PrimList items;
    AddEveryKind(items);
    AddEveryKind(items, 600, -400); // negative places too
    Prim* dashed = Make(kLine, {{0, 0}, {300, 300}});
    dashed->pattern = 2;
    AppendObject(items, dashed);
    ASSERT_EQ(ExportTex(items, (dir / "pic.tex").string()), 1);
    ClearObjects(items);
    std::ofstream doc(dir / "doc.tex");
    doc << "\\documentclass{article}\n\\begin{document}\n\\input{pic.tex}\n\\end{document}\n";
    doc.close();
    std::string command = "cd '" + dir.string() +
                          "' && latex -interaction=nonstopmode -halt-on-error doc.tex > latex.out 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << Slurp(dir / "latex.out");
    EXPECT_TRUE(std::filesystem::exists(dir / "doc.dvi"));
    std::string tex = Slurp(dir / "pic.tex");
    EXPECT_NE(tex.find("\\special{em:lineto}"), std::string::npos);
    ResourcesInstall(ResourceTables{});
    AngleMarkKinds() = {};
}

} // namespace
} // namespace mostrel::editor
