// Strings written one after the other through one plotter: each comes out as
// it does alone, whatever the strings before it held.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/tex_plotter.h"
#include "resource_fixture.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

const char* kStringTex = R"(
TEX StringB s "<"
TEX StringE s ">"
TEX StringF s "\n"
)";

TEST(TexStrings, EachStringAsAloneAfterOthers) {
    const auto dir = mostrel::testing::ScratchDir("tex_strings");
    mostrel::testing::Install(kStringTex);
    // Long before short, unbalanced braces before balanced ones, an index
    // group whose closing brace lies where an earlier string had another, a
    // string whose text passes the pieces the file is written in.
    const std::string strings[] = {
        std::string(250, 'a') + "_{" + std::string(120, 'b') + "}",
        "x_1",
        "{{a}_{b}",
        "c_{d}}",
        "}{",
        "a^{b_{c}}",
        "",
        "\x80_{\x81}",
        // Text longer than the pieces the file is written in.
        std::string(32000, ' ') + "x_1",
        "y",
    };
    const std::string path = (dir / "strings.tex").string();
    std::string want;
    {
        TexPlotter tex(path, "-\n");
        tex.SetExtent({0, 0, 100, 100});
        tex.BeginPicture(2);
        for (const std::string& s : strings) {
            tex.Text({10, 20}, s.c_str(), 0, 0, int(s.size()), 0);
            want += "\\put(10.00,80.00)<" + TexLabel(s) + ">\n";
        }
        ASSERT_EQ(tex.Close(), 1);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string got = text.str();
    const std::size_t from = got.find("\\put(");
    ASSERT_NE(from, std::string::npos) << got;
    EXPECT_EQ(got.substr(from, want.size()), want);
    EXPECT_EQ(got.substr(from + want.size()), "\\end{picture}\n");
    ResourcesInstall(ResourceTables{});
}

} // namespace
} // namespace mostrel::editor
