// The conversion of a picture file writes what the export of the items read
// from it and held in memory writes, whatever their number and kinds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/items.h"
#include "editor/picture_file.h"
#include "editor/tex_plotter.h"
#include "editor_fixture.h"
#include "resource_fixture.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

using testing::AddEveryKind;

std::string Body(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string tex = s.str();
    // From the line after the date on.
    const std::size_t date = tex.find("%DATE: ");
    return date == std::string::npos ? tex : tex.substr(tex.find('\n', date) + 1);
}

TEST(TexConvert, TheFileGivesWhatItsItemsHeldWholeGive) {
    const auto dir = mostrel::testing::ScratchDir("tex_convert");
    std::ifstream source(MOSTREL_RSRC_SOURCE);
    std::stringstream rsrc;
    rsrc << source.rdbuf();
    mostrel::testing::Install(rsrc.str());
    AngleMarkKindsLoad();
    struct Row {
        const char* what;
        int lines; // plain lines after the items of every kind
    };
    // Past the pieces the file is read in and the text is written in, so
    // that the second reading starts again from the items' first byte.
    for (const Row& r : {Row{"every kind", 0}, Row{"and many lines", 4000}}) {
        SCOPED_TRACE(r.what);
        Picture pic;
        AddEveryKind(pic.items);
        AddEveryKind(pic.items, 600, -400);
        for (int i = 0; i < r.lines; ++i) {
            const std::int16_t x = std::int16_t(i % 700), y = std::int16_t(i / 7);
            AppendObject(pic.items, testing::Make(kLine, {{x, y}, {std::int16_t(x + 9), y}}));
            pic.items.tail->levels = std::uint16_t(i % 3 == 0 ? 0x0001 : 0xFFFF);
        }
        ASSERT_EQ(PictureWrite(pic, (dir / "pic.mzl").string()), 1);
        // The items as the file gives them back, held whole.
        Picture read;
        FileInStream in((dir / "pic.mzl").string(), 2048);
        ASSERT_EQ(PictureRead(read, in), 0);
        ASSERT_EQ(ExportTex(read.items, (dir / "held.tex").string(), "-\n"), 1);
        const std::string name = (dir / "pic").string(), out = (dir / "read").string();
        const char* argv[] = {"mostrel", "-T", name.c_str(), out.c_str()};
        host::TerminalText messages(core::CodePage::Cp866);
        ASSERT_EQ(ConvertToTex(4, argv, messages), 0) << messages.held();
        const std::string held = Body(dir / "held.tex");
        ASSERT_GT(held.size(), r.lines * 40u);
        EXPECT_EQ(Body(dir / "read.tex"), held);
    }
    AngleMarkKinds() = {};
    ResourcesInstall(ResourceTables{});
}

} // namespace
} // namespace mostrel::editor
