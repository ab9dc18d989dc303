// The file selector's engine: path names, normalising typed names, directory
// scans and the history of names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "device_fixture.h"
#include "editor/file_selector.h"
#include "mostrel/keyboard.h"
#include "mostrel/long_menu.h"
#include "mostrel/text_window.h"
#include "test_files.h"
#include "widget_fixture.h"

namespace mostrel::editor {
namespace {

namespace fs = std::filesystem;

// The DOS name of a host path, drive C: being the host's root.
std::string DosName(const fs::path& p, bool upper = false) {
    std::string s = "C:" + p.string();
    for (char& c : s)
        c = c == '/' ? '\\' : upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    return s;
}

TEST(PathNameTest, Functions) {
    const std::pair<std::string, std::string> cases[] = {
        {ExtReplace("C:\\A.B\\PIC.MZL", "tex"), "C:\\A.B\\PIC.tex"},
        {ExtReplace("C:\\A.B\\PIC", "tex"), "C:\\A.B\\PIC.tex"},
        {ExtDefault("PIC.X", "mzl"), "PIC.X"},
        {ExtDefault("PIC", "mzl"), "PIC.mzl"},
        {PathOf("C:\\WORK\\PIC.MZL"), "C:\\WORK\\"},
        {PathOf("A:PIC.MZL"), "A:"},
        {PathOf("PIC.MZL"), ""},
        {RelativePath("C:\\WORK\\PICS\\", "C:\\WORK\\BACK\\B.PCX"), "..\\BACK\\B.PCX"},
        {RelativePath("C:\\WORK", "C:\\WORK\\B.PCX"), "B.PCX"},
        {RelativePath("C:\\A\\B", "C:\\A\\C\\X.MZL"), "..\\C\\X.MZL"},
        {RelativePath("c:\\work\\", "C:\\WORK\\SUB\\B.PCX"), "SUB\\B.PCX"},
        // Across drives the path stays whole.
        {RelativePath("C:\\WORK\\", "D:\\SCANS\\B.PCX"), "D:\\SCANS\\B.PCX"},
        {StripBackslash("C:\\A\\"), "C:\\A"},
        {StripBackslash("\\"), "\\"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
    std::string field = "12345";
    CopyIntoField(field, "ab");
    EXPECT_EQ(field, "ab   ");
    CopyIntoField(field, "abcdefgh");
    EXPECT_EQ(field, "abcde");
}

TEST(PathNameTest, Normalising) {
    // Drive C: is in \WORK, drive A: at its root; B: does not exist.
    const DriveDirectory lookup = [](int drive) -> std::optional<std::string> {
        if (drive == 3)
            return "WORK";
        if (drive == 1)
            return "";
        return std::nullopt;
    };
    struct Case {
        const char* typed;
        const char* start;
        const char* path;
        bool single;
    } cases[] = {
        // The name keeps the case it was typed in; the drive is a letter.
        {"pic", "C:\\WORK", "C:\\WORK\\pic.mzl", true},
        {"Pic", "", "C:\\WORK\\Pic.mzl", true},
        {"a:", "", "A:\\*.mzl", false},
        {"C:\\A\\..\\B\\X.MZL", "", "C:\\B\\X.MZL", true},
        {"C:\\A\\.\\X", "", "C:\\A\\X.mzl", true},
        {" sub / p . x ", "", "C:\\WORK\\sub\\p.x", true},
        {"\\top\\", "", "C:\\top\\*.mzl", false},
        {"c:*.*", "", "C:\\WORK\\*.*", false},
        {"p?c", "", "C:\\WORK\\p?c.mzl", false},
    };
    for (const auto& c : cases) {
        const Normalised n = NormaliseName(c.typed, c.start, "mzl", 2, lookup);
        EXPECT_EQ(n.path, c.path) << c.typed;
        EXPECT_EQ(n.single, c.single) << c.typed;
    }
    const Normalised bad = NormaliseName("b:x", "", "mzl", 2, lookup);
    EXPECT_EQ(bad.bad_drive, 1);
    EXPECT_EQ(bad.path, "");
    // D: is there but its current directory cannot be named: a name from its
    // root is taken, any other is refused with the drive's error.
    const auto exists = [](int drive) { return drive == 1 || drive == 3 || drive == 4; };
    struct Unnamed {
        const char* typed;
        const char* path;
        int bad_drive;
    } unnamed[] = {
        {"d:\\pics\\p", "D:\\pics\\p.mzl", -1},
        {"d:p", "", 3},
        {"b:\\p", "", 1},
    };
    for (const auto& c : unnamed) {
        const Normalised n = NormaliseName(c.typed, "", "mzl", 2, lookup, exists);
        EXPECT_EQ(n.path, c.path) << c.typed;
        EXPECT_EQ(n.bad_drive, c.bad_drive) << c.typed;
    }
}

class SelectorTest : public mostrel::testing::DeviceTest {
protected:
    void SetUp() override {
        dir = mostrel::testing::ScratchDir("selector");
        pc::MachineOptions options;
        options.dos.current_directory = dir.string();
        StartMachine("ClipBoard String ms \"          \" \"          \" \"          \"\n"
                     "ClipBoard Real mi 0\nClipBoard HotKey i 336\n",
                     options);
    }
    void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    static std::vector<std::string> Names(const DirScanResult& r) {
        std::vector<std::string> names;
        for (const auto& e : r.entries)
            names.push_back(EntryListText(e));
        return names;
    }
    fs::path dir;
};

TEST_F(SelectorTest, ScansListDirectoriesFirstAndCutAtMaxFile) {
    for (const char* n : {"b.mzl", "a.mzl", "c.txt"})
        Touch(dir / n);
    fs::create_directory(dir / "zsub");
    fs::create_directory(dir / "asub");
    const auto r = DirScan(DosName(dir) + "\\A.MZL", 10); // searched as *.MZL
    EXPECT_EQ(Names(r),
              (std::vector<std::string>{"..\\          ", "ASUB\\        ", "ZSUB\\        ",
                                        "a.mzl        ", "b.mzl        "}));
    EXPECT_FALSE(r.too_many);
    EXPECT_FALSE(r.missing);

    // 25 files, or exactly 10 entries: 9 listed and too many.
    for (int count : {25, 10}) {
        fs::remove_all(dir / "many");
        fs::create_directory(dir / "many");
        for (int i = 0; i < count - (count == 10 ? 1 : 0); ++i)
            Touch(dir / "many" / ("f" + std::to_string(100 + i) + ".mzl"));
        const auto m = DirScan(DosName(dir / "many") + "\\*.MZL", 10);
        EXPECT_EQ(m.entries.size(), 9u) << count;
        EXPECT_TRUE(m.too_many) << count;
    }
    const auto nowhere = DirScan(DosName(dir / "nowhere") + "\\*.MZL", 10);
    EXPECT_TRUE(nowhere.missing);
    EXPECT_TRUE(nowhere.entries.empty());
    // At the root of a drive no ".." is added.
    for (const auto& e : DirScan("C:\\*.NOSUCHEXT", 200).entries)
        EXPECT_NE(e.name, "..");
}

TEST_F(SelectorTest, HostFoldersInTheMachinesNames) {
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "\u65e5\u672c"); // no spelling in the code page
    const std::string sub = DosName(fs::canonical(dir / "sub"));
    EXPECT_EQ(DosPathOf((dir / "sub").string()), sub);
    EXPECT_EQ(DosPathOf((dir / "sub" / ".." / "sub").string()), sub);
    EXPECT_EQ(DosPathOf("/"), "C:\\");
    // A name of its own, which leads back to the folder.
    const std::string own = DosPathOf((dir / "\u65e5\u672c").string());
    EXPECT_EQ(own, DosPathOf(dir.string()) + "\\__~26EE51");
    EXPECT_EQ(HostPathOf(own), fs::canonical(dir / "\u65e5\u672c").string());
    EXPECT_EQ(DosPathOf(""), "");
}

TEST_F(SelectorTest, EnteringEntriesAndTheirTexts) {
    DirEntry sub;
    std::strcpy(sub.name, "sub");
    sub.attribute = kAttrDirectory;
    DirEntry up;
    std::strcpy(up.name, "..");
    up.attribute = kAttrDirectory;
    DirEntry file;
    std::strcpy(file.name, "pic.mzl");
    file.size = 1234;
    file.date = std::uint16_t((2026 - 1980) << 9 | 12 << 5 | 3);
    file.time = std::uint16_t(9 << 11 | 7 << 5);
    EXPECT_EQ(DirEnter("C:\\A\\*.MZL", sub).path, "C:\\A\\sub\\*.MZL");
    const DirStep back = DirEnter("C:\\A\\sub\\*.MZL", up);
    EXPECT_EQ(back.path, "C:\\A\\*.MZL");
    EXPECT_EQ(back.left, "sub");
    const DirStep chosen = DirEnter("C:\\A\\*.MZL", file);
    EXPECT_TRUE(chosen.file);
    EXPECT_EQ(chosen.path, "C:\\A\\pic.mzl");
    EXPECT_EQ(EntryStatusText(file), "pic.mzl            1234   3-12-26   9:07");
    EXPECT_EQ(EntryStatusText(sub), "SUB           Directory   0-00-80   0:00");
}

TEST_F(SelectorTest, HistoryKeepsNamesInTheResourceSlots) {
    NameHistory h;
    EXPECT_EQ(h.Init(10), 336);
    h.Add("A.MZL");
    h.Add("b.mzl ");
    h.Add("c.mzl");
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"c.mzl", "b.mzl", "a.mzl"}));
    // Again: moved to the newest place, the count unchanged.
    h.Add("A.mzl");
    EXPECT_EQ(h.used(), 3);
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"a.mzl", "c.mzl", "b.mzl"}));
    // A name longer than a slot is not kept: cut, it would name another file.
    h.Add("a-very-long-name.mzl");
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"a.mzl", "c.mzl", "b.mzl"}));
    // Full: the oldest goes.
    h.Add("d.mzl");
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"d.mzl", "a.mzl", "c.mzl"}));
    // The slots are the resource values, saved with the user configuration.
    NameHistory again;
    again.Init(10);
    EXPECT_EQ(again.Entries(), h.Entries());
    NameHistory small;
    small.Init(2);
    EXPECT_EQ(small.used(), 2);
    // A long name keeps its case: lowered it could name another file.
    h.Add("Ab Cd.mzl");
    h.Add("LongName1");
    h.Add("X\\PIC.MZL");
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"x\\pic.mzl", "LongName1", "Ab Cd.mzl"}));
}

// Long names are listed whole beside DOS names, in the same order; a DOS
// name keeps the DOS look, a long one is shown as spelled and cut to the row.
TEST_F(SelectorTest, LongNamesListedWholeBesideDosNames) {
    const std::string longest = "a_very_long_picture_name_that_does_not_fit_the_row.mzl";
    fs::create_directory(dir / "long");
    for (const std::string n : {"alpha.mzl", "Beta.mzl", "UPPER.MZL", "a b.mzl", "deux mots.mzl",
                                "longfilename.mzl", "notes.txt", longest.c_str()})
        Touch(dir / "long" / n);
    fs::create_directory(dir / "long" / "Long Folder Name");
    fs::create_directory(dir / "long" / "sub");
    const auto r = DirScan(DosName(dir / "long") + "\\*.MZL", 20);
    EXPECT_EQ(Names(r), (std::vector<std::string>{
                            "..\\          ", "Long Folder \\", "SUB\\         ", "a b.mzl      ",
                            "alpha.mzl    ", "a_very_long_p", "beta.mzl     ", "deux mots.mzl",
                            "longfilename.", "upper.mzl    "}));
    ASSERT_EQ(r.entries.size(), 10u);
    EXPECT_EQ(r.entries[5].name, longest);
    EXPECT_EQ(r.entries[1].name, "Long Folder Name");
    // Entered whole.
    EXPECT_EQ(DirEnter("C:\\A\\*.MZL", r.entries[5]).path, "C:\\A\\" + longest);
    EXPECT_EQ(DirEnter("C:\\A\\*.MZL", r.entries[1]).path, "C:\\A\\Long Folder Name\\*.MZL");

    // The status line's columns stay where they are.
    FileEntry e = r.entries[5];
    e.size = 1234;
    e.date = std::uint16_t((2026 - 1980) << 9 | 12 << 5 | 3);
    e.time = std::uint16_t(9 << 11 | 7 << 5);
    EXPECT_EQ(EntryStatusText(e), "a_very_long_p      1234   3-12-26   9:07");
    e = r.entries[1];
    e.date = std::uint16_t((2000 - 1980) << 9 | 1 << 5 | 1);
    e.time = 0;
    EXPECT_EQ(EntryStatusText(e), "Long Folder   Directory   1-01-00   0:00");

    // A DOS without long names: the short search's names, as before.
    pc::MachineOptions options;
    options.dos.current_directory = dir.string();
    options.dos.long_names = false;
    StartMachine("", options);
    EXPECT_EQ(Names(DirScan(DosName(dir / "long") + "\\*.MZL", 20)),
              (std::vector<std::string>{"..\\          ", "SUB\\         ", "a b.mzl      ",
                                        "alpha.mzl    ", "beta.mzl     ", "upper.mzl    "}));
}

// Rows of typed names, path functions, scans, entry texts and the history
// that the tests above do not reach.
TEST_F(SelectorTest, SelectorRows) {
    const DriveDirectory lookup = [](int drive) -> std::optional<std::string> {
        if (drive == 3)
            return "WORK";
        return std::nullopt;
    };
    struct Typed {
        std::string typed, start, ext, path;
        bool single;
    } typed[] = {
        {"pic", "C:\\WORK\\", "mzl", "C:\\WORK\\pic.mzl", true},
        // A name with a "\" is not put in the start directory.
        {"sub\\pic", "C:\\OTHER", "mzl", "C:\\WORK\\sub\\pic.mzl", true},
        {"\\x\\y\\pic", "C:\\OTHER", "mzl", "C:\\x\\y\\pic.mzl", true},
        {"\\..\\x", "", "mzl", "C:\\x.mzl", true},
        {"pic.", "", "mzl", "C:\\WORK\\pic.", true},
        {"dir.v2\\pic", "", "mzl", "C:\\WORK\\dir.v2\\pic.mzl", true},
        {"*.txt", "", "mzl", "C:\\WORK\\*.txt", false},
        {"pic", "", "*", "C:\\WORK\\pic.*", false},
        {"\\" + std::string(200, 'a'), "", "mzl", "C:\\" + std::string(200, 'a') + ".mzl", true},
    };
    for (const auto& c : typed) {
        const Normalised n = NormaliseName(c.typed, c.start, c.ext, 2, lookup);
        EXPECT_EQ(n.path, c.path) << c.typed;
        EXPECT_EQ(n.single, c.single) << c.typed;
        EXPECT_FALSE(n.too_deep) << c.typed;
    }
    // Longer than the machine's DOS takes: refused, never cut.
    const Normalised deep = NormaliseName("\\" + std::string(300, 'a'), "", "mzl", 2, lookup);
    EXPECT_TRUE(deep.too_deep);

    const std::string cwd = DosName(fs::canonical(dir));
    const std::pair<std::string, std::string> paths[] = {
        {ExtReplace("X.TAR.GZ", "tex"), "X.TAR.tex"},
        {RelativePath("C:\\A\\B\\C\\", "C:\\X\\Y"), "..\\..\\..\\X\\Y"},
        {RelPathFromCwd(cwd + "\\SUB\\A.MZL"), "SUB\\A.MZL"},
        {RelPathFromCwd("SUB\\A.MZL"), "SUB\\A.MZL"},
        {ShortestPath(cwd + "\\A.MZL"), "A.MZL"},
        {ShortestPath("C:\\X\\A.MZL"), "C:\\X\\A.MZL"},
    };
    for (const auto& [got, want] : paths)
        EXPECT_EQ(got, want);

    // The list in the order it is shown, whatever case the host names have.
    fs::create_directory(dir / "order");
    // Hidden files too; a name the code page cannot spell by a name of its own.
    for (const char* n : {"B.mzl", "a.mzl", "notes.txt", ".h.mzl", "\u56fe.mzl"})
        Touch(dir / "order" / n);
    fs::create_directory(dir / "order" / "zz");
    fs::create_directory(dir / "order" / "Aa");
    EXPECT_EQ(Names(DirScan(DosName(dir / "order") + "\\*.MZL", 10)),
              (std::vector<std::string>{"..\\          ", "AA\\          ", "ZZ\\          ",
                                        ".h.mzl       ", "a.mzl        ", "b.mzl        ",
                                        "_~77941a.mzl "}));
    // No MaxFile: 10.
    fs::create_directory(dir / "many");
    for (int i = 0; i < 12; ++i)
        Touch(dir / "many" / ("f" + std::to_string(10 + i) + ".mzl"));
    const auto cut = DirScan(DosName(dir / "many") + "\\*.MZL", 0);
    EXPECT_EQ(cut.entries.size(), 9u);
    EXPECT_TRUE(cut.too_many);
    // An empty folder: ".." alone, and no error.
    fs::create_directory(dir / "empty");
    const auto empty = DirScan(DosName(dir / "empty") + "\\*.MZL", 10);
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"..\\          "}));
    EXPECT_FALSE(empty.missing);
    EXPECT_FALSE(empty.too_many);

    // A size of ten digits keeps the date in its column.
    DirEntry big;
    std::strcpy(big.name, "pic.mzl");
    big.size = 1234567890u;
    big.date = std::uint16_t((2024 - 1980) << 9 | 3 << 5 | 5);
    big.time = std::uint16_t(9 << 11 | 7 << 5);
    EXPECT_EQ(EntryStatusText(big), "pic.mzl       1234567890  5-03-24   9:07");
    DirEntry sub;
    std::strcpy(sub.name, "sub");
    sub.attribute = kAttrDirectory;
    sub.date = std::uint16_t((2000 - 1980) << 9 | 1 << 5 | 1);
    EXPECT_EQ(EntryStatusText(sub), "SUB           Directory   1-01-00   0:00");
}

// Typed names with each drive's own current folder, and a drive that is not
// there named by its number (0 for A).
TEST(PathNameTest, NormalisingOnEachDrive) {
    const DriveDirectory lookup = [](int drive) -> std::optional<std::string> {
        if (drive == 1)
            return "DOCS";
        if (drive == 3)
            return "HOME\\SUB";
        if (drive == 4)
            return "DATA";
        return std::nullopt;
    };
    struct Case {
        const char* typed;
        const char* path;
        bool single;
        int bad_drive;
    } cases[] = {
        {"d:pic", "D:\\DATA\\pic.mzl", true, -1},
        {"d:\\x\\pic.txt", "D:\\x\\pic.txt", true, -1},
        {"sub/pic", "C:\\HOME\\SUB\\sub\\pic.mzl", true, -1},
        {"..\\pic", "C:\\HOME\\pic.mzl", true, -1},
        {"C:\\A\\B\\..\\..\\X.MZL", "C:\\X.MZL", true, -1},
        {"pic?.mzl", "C:\\WORK\\pic?.mzl", false, -1},
        {"a:", "A:\\DOCS\\*.mzl", false, -1},
        {"q:pic", "", false, 16},
    };
    for (const auto& c : cases) {
        const Normalised n = NormaliseName(c.typed, "C:\\WORK", "mzl", 2, lookup);
        EXPECT_EQ(n.path, c.path) << c.typed;
        EXPECT_EQ(n.single, c.single) << c.typed;
        EXPECT_EQ(n.bad_drive, c.bad_drive) << c.typed;
    }
}

// Which entries a scan lists: the mask of a named file, directories whatever
// the mask, the order, and which entry gives way when the places are full.
TEST_F(SelectorTest, ScanMasksOrderAndTheEntryGivenUp) {
    auto folder = [&](const std::string& name, std::initializer_list<const char*> files,
                      std::initializer_list<const char*> dirs = {}) {
        fs::create_directory(dir / name);
        for (const char* f : files)
            Touch(dir / name / f);
        for (const char* d : dirs)
            fs::create_directory(dir / name / d);
        return DosName(dir / name);
    };
    const std::string ten = folder("ten", {"a.mzl", "b.mzl", "c.mzl", "d.mzl", "e.mzl", "f.mzl",
                                           "g.mzl", "h.mzl", "i.mzl", "j.mzl"});
    const std::string nine = folder(
        "nine", {"a.mzl", "b.mzl", "c.mzl", "d.mzl", "e.mzl", "f.mzl", "g.mzl", "h.mzl", "i.mzl"});
    const std::string eight =
        folder("eight", {"a.mzl", "b.mzl", "c.mzl", "d.mzl", "e.mzl", "f.mzl", "g.mzl", "h.mzl"});
    const std::string crowded = folder(
        "crowded",
        {"a.mzl", "b.mzl", "c.mzl", "d.mzl", "e.mzl", "f.mzl", "g.mzl", "h.mzl", "i.mzl", "j.mzl"},
        {"s1", "s2"});
    const struct {
        std::string path;
        std::vector<std::string> names;
        bool too_many;
    } rows[] = {
        // A name without a wildcard or an extension: every file.
        {folder("plain", {"a.mzl", "b.txt"}) + "\\README",
         {"..\\          ", "a.mzl        ", "b.txt        "},
         false},
        {folder("masked", {"pa.mzl", "pb.mzl", "q.mzl", "p.txt"}) + "\\P*.MZL",
         {"..\\          ", "pa.mzl       ", "pb.mzl       "},
         false},
        // A folder whose name matches the mask is listed once, as a folder.
        {folder("dirs", {"x.mzl"}, {"OLD.MZL", "M", "Z"}) + "\\*.MZL",
         {"..\\          ", "M\\           ", "OLD.MZL\\     ", "Z\\           ", "x.mzl        "},
         false},
        {folder("bytes", {"b.mzl", "A.MZL", "_X.MZL", "9.MZL"}) + "\\*.MZL",
         {"..\\          ", "9.mzl        ", "a.mzl        ", "b.mzl        ", "_x.mzl       "},
         false},
        // Ten files fill the ten places before ".." comes: the last in order goes.
        {ten + "\\*.MZL",
         {"a.mzl        ", "b.mzl        ", "c.mzl        ", "d.mzl        ", "e.mzl        ",
          "f.mzl        ", "g.mzl        ", "h.mzl        ", "i.mzl        "},
         true},
        {nine + "\\*.MZL",
         {"..\\          ", "a.mzl        ", "b.mzl        ", "c.mzl        ", "d.mzl        ",
          "e.mzl        ", "f.mzl        ", "g.mzl        ", "h.mzl        "},
         true},
        {eight + "\\*.MZL",
         {"..\\          ", "a.mzl        ", "b.mzl        ", "c.mzl        ", "d.mzl        ",
          "e.mzl        ", "f.mzl        ", "g.mzl        ", "h.mzl        "},
         false},
        // Files first: no room is left for the folders.
        {crowded + "\\*.MZL",
         {"a.mzl        ", "b.mzl        ", "c.mzl        ", "d.mzl        ", "e.mzl        ",
          "f.mzl        ", "g.mzl        ", "h.mzl        ", "i.mzl        "},
         true},
    };
    for (const auto& r : rows) {
        const auto got = DirScan(r.path, 10);
        EXPECT_EQ(Names(got), r.names) << r.path;
        EXPECT_EQ(got.too_many, r.too_many) << r.path;
    }
    // One place: it is given up, nothing is listed.
    const auto one = DirScan(eight + "\\*.MZL", 1);
    EXPECT_TRUE(one.entries.empty());
    EXPECT_TRUE(one.too_many);
    // Bytes above 127 sort after letters.
    Touch(dir / "bytes" / "zz.mzl");
    Touch(dir / "bytes" / "\u0431.mzl");
    const auto high = DirScan(DosName(dir / "bytes") + "\\*.MZL", 20);
    ASSERT_EQ(high.entries.size(), 7u);
    EXPECT_EQ(high.entries[4].name, "zz.mzl");
    EXPECT_EQ(high.entries[5].name, "_X.MZL");
    EXPECT_EQ(high.entries[6].name, "\xA1.mzl");
}

// Entering entries, their texts and the path functions, on cases the tests
// above leave out.
TEST_F(SelectorTest, EntriesTextsAndPathsAtTheirEdges) {
    FileEntry sub;
    sub.name = "sub";
    sub.attribute = kAttrDirectory;
    FileEntry up;
    up.name = "..";
    up.attribute = kAttrDirectory;
    const DirStep masked = DirEnter("C:\\A\\P*.MZL", sub);
    EXPECT_EQ(masked.path, "C:\\A\\sub\\P*.MZL");
    EXPECT_FALSE(masked.file);
    const DirStep to_root = DirEnter("C:\\A\\*.MZL", up);
    EXPECT_EQ(to_root.path, "C:\\*.MZL");
    EXPECT_EQ(to_root.left, "A");

    FileEntry wide;
    wide.name = "ABCDEFGH.IJK";
    wide.attribute = kAttrDirectory;
    EXPECT_EQ(EntryListText(wide), "ABCDEFGH.IJK\\");
    sub.date = std::uint16_t((2023 - 1980) << 9 | 12 << 5 | 25);
    sub.time = std::uint16_t(14 << 11 | 30 << 5);
    EXPECT_EQ(EntryStatusText(sub), "SUB           Directory  25-12-23  14:30");
    FileEntry file;
    file.name = "PIC.MZL";
    file.size = 123456789;
    file.date = std::uint16_t((1999 - 1980) << 9 | 7 << 5 | 31);
    file.time = std::uint16_t(23 << 11 | 59 << 5);
    EXPECT_EQ(EntryStatusText(file), "pic.mzl       123456789  31-07-99  23:59");

    const std::string cwd = DosName(fs::canonical(dir));
    const std::pair<std::string, std::string> paths[] = {
        {ExtReplace("PIC.OLD.TXT", "MZL"), "PIC.OLD.MZL"},
        {ExtReplace("PIC.", "MZL"), "PIC.MZL"},
        {ExtDefault("PIC.TXT", "mzl"), "PIC.TXT"},
        {ExtDefault("C:\\A.B\\PIC", "mzl"), "C:\\A.B\\PIC.mzl"},
        {PathOf("\\PIC.MZL"), "\\"},
        {RelativePath("C:\\A\\B\\C", "C:\\A\\X.MZL"), "..\\..\\X.MZL"},
        {RelPathFromCwd(PathOf(cwd) + "Q.MZL"), "..\\Q.MZL"},
        {RelPathFromCwd("D:\\X.MZL"), "D:\\X.MZL"},
        {StripBackslash("C:\\WORK"), "C:\\WORK"},
        {StripBackslash("C:\\"), "C:"},
    };
    for (const auto& [got, want] : paths)
        EXPECT_EQ(got, want);
    std::string none;
    CopyIntoField(none, "ab");
    EXPECT_EQ(none, "");

    // A remembered name loses its blanks on both sides.
    NameHistory h;
    h.Init(10);
    h.Add("  Ab.MZL  ");
    EXPECT_EQ(h.Entries(), std::vector<std::string>{"ab.mzl"});
}

// Without "HotKey" and "Real" the history has no key and counts on its own.
TEST_F(SelectorTest, HistoryWithoutKeyOrCount) {
    StartMachine("ClipBoard String ms \"     \" \"     \"\nClipBoard HotKey i 0\n");
    NameHistory h;
    EXPECT_EQ(h.Init(10), -1);
    EXPECT_EQ(h.used(), 0);
    h.Add("a");
    h.Add("b");
    h.Add("c");
    EXPECT_EQ(h.used(), 2);
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"c", "b"}));
}

} // namespace
} // namespace mostrel::editor

namespace mostrel::editor {
namespace {

// The dialog on the emulated screen, driven by keys.
class DialogTest : public mostrel::testing::WidgetTest {
protected:
    void SetUp() override {
        dir = mostrel::testing::ScratchDir("dialog");
        for (const char* n : {"one.mzl", "two.mzl"})
            std::ofstream(dir / n) << "x";
        fs::create_directory(dir / "sub");
        std::ofstream(dir / "sub" / "three.mzl") << "x";
        chdir_back = fs::current_path();
        fs::current_path(dir);
        Start("ClipBoard String ms \"          \" \"          \"\nClipBoard Real mi 0\nClipBoard "
              "HotKey i 336\n"
              "*.ClipBoard Region r 150 150 350 250\n*.ClipBoard.QuickMenu DX i "
              "10\n*.ClipBoard.QuickMenu DY i 2\n"
              "*.FileName Region r 100 100 500 300\n*.LibName Region r 100 100 500 300\n*.Input DX "
              "i 48\n*.Input DY i 1\n*.Input GetKeys mi 336 9\n"
              "*.Status DX i 40\n*.Status DY i 1\n*.List DX i 14\n*.List DY i 12\n");
    }
    void TearDown() override {
        fs::current_path(chdir_back);
        WidgetTest::TearDown();
    }
    fs::path dir, chdir_back;
};

TEST_F(DialogTest, TypedNameOrChosenEntry) {
    Type("one");
    Key(13);
    std::string result;
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "one.mzl"));

    // A mask opens the list: into "sub", then its file.
    result.clear();
    Key(13);    // the starting "*" as it is
    Key(0x150); // down past ".."
    Key(13);    // SUB\ .
    Key(0x150);
    Key(13); // three.mzl after ".."
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "sub" / "three.mzl"));

    Key(27);
    EXPECT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 0);
}

// Keys as the keyboard gives them, in this order: a key the list hands back
// to the input line is read next.
void Keys(std::initializer_list<std::uint16_t> keys) {
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
        ASSERT_EQ(KeyPushBack(*k), 1);
}

// Not a key: a press on the dialog's input line.
constexpr std::uint16_t kPressInput = 0x1FF;
void PressInput(Event& event, EventHook&) {
    if (event.type != kEvKey || event.key != kPressInput)
        return;
    Window* frame = WinFindByName(Display(), "FileName");
    Window* input =
        frame && frame->AsControl() ? WinFindByName(frame->AsControl(), "Input") : nullptr;
    ASSERT_NE(input, nullptr);
    event = Event{.type = kEvMouseDown,
                  .x = std::int16_t((input->rect.x1 + input->rect.x2) / 2),
                  .y = std::int16_t((input->rect.y1 + input->rect.y2) / 2),
                  .button = 1};
}

// In the list, typing starts a new name on the input line; after an Alt
// letter (key 258) it searches the list instead.
TEST_F(DialogTest, ListKeysSearchOnlyAfterAnAltLetter) {
    std::string result;
    Keys({13, 't', 'w', 13}); // "*": the list; "tw" goes to the input line
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "tw.mzl"));

    // A letter that matches nothing beeps and is dropped; Backspace takes
    // back one letter.
    result.clear();
    const int beeps = Beeps();
    Keys({13, 258, 'T', 'W', 8, 'O', 13});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "two.mzl"));
    EXPECT_EQ(Beeps(), beeps + 1);

    // A press on the input line while the list runs goes back to it.
    result.clear();
    EventHook hook("PressInput", PressInput);
    Keys({13, 0x150, kPressInput, 'o', 'n', 'e', 13});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "one.mzl"));
}

// Not a key: a press on a row of the dialog's list.
constexpr std::uint16_t kPressRow = 0x1FE;
void PressRow(Event& event, EventHook& hook) {
    if (event.type != kEvKey || event.key != kPressRow)
        return;
    Window* frame = WinFindByName(Display(), "FileName");
    auto* list = frame && frame->AsControl()
                     ? dynamic_cast<LongMenu*>(WinFindByName(frame->AsControl(), "List"))
                     : nullptr;
    ASSERT_NE(list, nullptr);
    const int row = *static_cast<int*>(hook.data);
    const Point at = TextCellToPoint(*list, Point{2, std::int16_t(list->top_row + row)});
    event = Event{.type = kEvMouseDown, .x = at.x, .y = at.y, .button = 1};
}

// Not a key: a double click on a row of the dialog's list.
constexpr std::uint16_t kDoubleClickRow = 0x1FC;
void DoubleClickRow(Event& event, EventHook& hook) {
    if (event.type != kEvKey || event.key != kDoubleClickRow)
        return;
    event.key = kPressRow;
    PressRow(event, hook);
    event.type = kEvDoubleClick;
}

// In the list a press picks a row and a double click takes it, as Enter.
TEST_F(DialogTest, DoubleClickTakesTheRow) {
    int row = 3; // "..", SUB, one.mzl, two.mzl
    EventHook press("PressRow", PressRow, &row);
    EventHook twice("DoubleClickRow", DoubleClickRow, &row);
    std::string result;
    Keys({13, kPressRow, kDoubleClickRow, 27, 27});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "two.mzl"));
}

// A press on the list while the input line is being edited goes to the list,
// at the row pressed, instead of closing the dialog.
TEST_F(DialogTest, PressOnListFromInputLine) {
    int row = 2; // "..", SUB, one.mzl
    EventHook hook("PressRow", PressRow, &row);
    std::string result;
    Keys({kPressRow, 13});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "one.mzl"));

    row = 1;
    result.clear();
    Keys({kPressRow, 13, 0x150, 13});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "sub" / "three.mzl"));
}

// Going up puts the folder just left under the cursor; Esc in the list goes
// back to the input line, a second Esc cancels; an unchanged text is not
// remembered.
TEST_F(DialogTest, DialogRows) {
    const struct {
        const char* what;
        std::vector<std::uint16_t> keys;
        int chosen;
        std::string result;
    } rows[] = {
        {"into sub, up, into sub again: three",
         {13, 0x150, 13, 13, 13, 0x150, 13},
         1,
         DosName(dir / "sub" / "three.mzl")},
        {"Esc in the list, then a name", {13, 27, 'o', 'n', 'e', 13}, 1, DosName(dir / "one.mzl")},
        {"Esc in the list, Esc in the line", {13, 27, 27}, 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (auto k = r.keys.rbegin(); k != r.keys.rend(); ++k)
            ASSERT_EQ(KeyPushBack(*k), 1);
        std::string result;
        EXPECT_EQ(ChooseFile("", "mzl", result, "OpenPic"), r.chosen);
        EXPECT_EQ(result, r.result);
    }
    // Only "one" was typed; "*" as it stood went to nobody's history.
    NameHistory h;
    h.Init(10);
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"one"}));
}

TEST_F(DialogTest, HistoryMenuOffersEveryRememberedName) {
    std::string result;
    // Nothing remembered yet: the key changes nothing.
    Key(336);
    Type("one");
    Key(13);
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    result.clear();
    Type("two");
    Key(13);
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);

    // Newest first: the second row is the older name, taken as the text.
    result.clear();
    Key(336);
    Key(0x150);
    Key(13);
    Key(13);
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "one.mzl"));

    // Esc leaves the menu and the text as they were.
    result.clear();
    Key(336);
    Key(27);
    Type("two");
    Key(13);
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "two.mzl"));
}

// A long name chosen in the list is the file's own, not one that differs
// from it only in case; blanks and all.
TEST_F(DialogTest, LongNamesChosenWhole) {
    for (const char* n : {"Longfilename.mzl", "longfilename.mzl", "deux mots.mzl"})
        std::ofstream(dir / n) << n;
    fs::create_directory(dir / "my sub");
    std::ofstream(dir / "my sub" / "x y.mzl") << "x y";
    // .., my sub\, SUB\, deux mots.mzl, Longfilename.mzl, longfilename.mzl, one, two
    const struct {
        int down;
        const char* name;
    } rows[] = {{3, "deux mots.mzl"}, {4, "Longfilename.mzl"}, {5, "longfilename.mzl"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Key(13);
        for (int i = 0; i < row.down; ++i)
            Key(0x150);
        Key(13);
        std::string result;
        ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
        EXPECT_EQ(result, DosName(dir / row.name));
        EXPECT_EQ(mostrel::testing::ReadBytes(HostPathOf(result)),
                  std::vector<std::uint8_t>(row.name, row.name + std::strlen(row.name)));
    }
    // Into "my sub", back to the input line, its path taken as it stands:
    // the folder keeps its blank. (The Escs end the dialog should it fail.)
    std::string result;
    Keys({13, 0x150, 13, 9, 13, 0x150, 13, 27, 27, 27});
    ASSERT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 1);
    EXPECT_EQ(result, DosName(dir / "my sub" / "x y.mzl"));
}

// How the dialog ends on what is typed: without a default extension a bare
// name is a mask; a starting name taken unchanged is chosen and not
// remembered; a folder's name without an extension names a file in it.
TEST_F(DialogTest, TypedNamesAndTheStartingText) {
    const struct {
        const char* what;
        const char* ext;
        std::string start;
        std::vector<std::uint16_t> keys;
        int chosen;
        std::string result;
    } rows[] = {
        {"no default extension: a list of one.*",
         "",
         "",
         {'o', 'n', 'e', 13, 0x150, 0x150, 13},
         1,
         DosName(dir / "one.mzl")},
        {"the starting name as it stands", "mzl", "two", {13}, 1, DosName(dir / "two.mzl")},
        {"a folder's name", "mzl", "", {'s', 'u', 'b', 13}, 1, DosName(dir / "sub.mzl")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Keys({});
        for (auto k = r.keys.rbegin(); k != r.keys.rend(); ++k)
            ASSERT_EQ(KeyPushBack(*k), 1);
        std::string result = r.start;
        EXPECT_EQ(ChooseFile("", r.ext, result, "OpenPic"), r.chosen);
        EXPECT_EQ(result, r.result);
    }
    NameHistory h;
    h.Init(10);
    EXPECT_EQ(h.Entries(), (std::vector<std::string>{"sub", "one"}));
}

// Not a key: a look at the dialog's list and status line as they are shown.
constexpr std::uint16_t kLook = 0x1FD;
struct Shown {
    std::vector<std::string> rows;
    std::string status;
    int idle = 0;
};
void LookAtDialog(Event& event, EventHook& hook) {
    if (event.type != kEvKey || event.key != kLook)
        return;
    auto* shown = static_cast<Shown*>(hook.data);
    // The dialog's idle work first, as between a user's keys.
    if (++shown->idle < 50) {
        event = Event{};
        KeyPushBack(kLook);
        return;
    }
    shown->idle = 0;
    event.consumed = 1;
    Window* frame = WinFindByName(Display(), "FileName");
    auto* list = frame && frame->AsControl()
                     ? dynamic_cast<LongMenu*>(WinFindByName(frame->AsControl(), "List"))
                     : nullptr;
    auto* status = frame && frame->AsControl()
                       ? dynamic_cast<Text*>(WinFindByName(frame->AsControl(), "Status"))
                       : nullptr;
    ASSERT_TRUE(list && list->buffer && status && status->buffer);
    shown->rows.clear();
    for (int row = 0; row < list->buffer->height(); ++row) {
        std::string cells(std::size_t(list->buffer->width()), ' ');
        CellRead(*list->buffer, 0, row, cells.data(), list->buffer->width());
        shown->rows.push_back(cells.substr(1, 13));
    }
    shown->status.assign(std::size_t(status->buffer->width()), ' ');
    CellRead(*status->buffer, 0, 0, shown->status.data(), status->buffer->width());
}

// A pending search shows its letters and dashes in the row of the entry it
// found; the status line describes that entry.
TEST_F(DialogTest, PendingSearchShowsItsLetters) {
    Shown shown;
    EventHook hook("LookAtDialog", LookAtDialog, &shown);
    std::string result;
    Keys({13, 258, 'T', kLook, 27, 27, 27});
    EXPECT_EQ(ChooseFile("", "mzl", result, "OpenPic"), 0);
    ASSERT_GE(shown.rows.size(), 4u);
    EXPECT_EQ(shown.rows[0], "..\\          ");
    EXPECT_EQ(shown.rows[1], "SUB\\         ");
    EXPECT_EQ(shown.rows[2], "one.mzl      ");
    EXPECT_EQ(shown.rows[3], "T----------- ");
    EXPECT_EQ(shown.status.substr(0, 24), "two.mzl               1 ");
}

TEST_F(DialogTest, LibraryMembers) {
    ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
    for (const char* n : {"b.mzl", "a.mzl", "c.txt"})
        ASSERT_EQ(CurrentLibrary()->AddMember(n, {1}), 0);
    std::string result;
    Key(13); // "*": the list of members
    Key(0x150);
    Key(13);
    ASSERT_EQ(ChooseMember(result, "LoadLib"), 1);
    EXPECT_EQ(result, "B.MZL");
    result = "new";
    Key(13);
    ASSERT_EQ(ChooseMember(result, "SaveLib"), 1);
    EXPECT_EQ(result, "NEW.MZL");
    // Fetching a member to save over: extracted when there is one.
    result = "a";
    Key(13);
    EXPECT_EQ(FetchMember(result, "SaveLib", (dir / "work.mzl").string()), 1);
    EXPECT_EQ(mostrel::testing::ReadBytes(dir / "work.mzl"), std::vector<std::uint8_t>{1});
    result = "z";
    Key(13);
    EXPECT_EQ(FetchMember(result, "SaveLib", (dir / "work.mzl").string()), 0);
    Key(27);
    EXPECT_EQ(FetchMember(result, "SaveLib", (dir / "work.mzl").string()), -1);
    // A member that cannot be extracted: the error shown (and answered), -1.
    result = "a";
    Key(13);
    Key(13); // the error's answer
    const int beeps = Beeps();
    EXPECT_EQ(FetchMember(result, "SaveLib", (dir / "none" / "work.mzl").string()), -1);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_FALSE(fs::exists(dir / "none"));
    LibraryClose();
}

// Member names as typed: upper case with the default extension; only "*"
// makes a mask; a starting name puts the list's cursor on that member.
TEST_F(DialogTest, LibraryNamesAndTheMemberUnderTheCursor) {
    ASSERT_EQ(LibraryOpen((dir / "lib.kvl").string()), 1);
    for (const char* n : {"alpha.mzl", "beta.mzl", "pic.mzl", "pad.mzl"})
        ASSERT_EQ(CurrentLibrary()->AddMember(n, {1}), 0);
    const struct {
        const char* what;
        std::string start;
        std::vector<std::uint16_t> keys;
        std::string result;
    } rows[] = {
        {"a name", "", {'p', 'i', 'c', 13}, "PIC.MZL"},
        {"a question mark is a name", "", {'p', 'i', 'c', '?', 13}, "PIC?.MZL"},
        {"a mask lists its members", "", {'p', 'i', '*', 13, 13}, "PIC.MZL"},
        {"the starting member under the cursor", "beta", {9, 13}, "BETA.MZL"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (auto k = r.keys.rbegin(); k != r.keys.rend(); ++k)
            ASSERT_EQ(KeyPushBack(*k), 1);
        std::string result = r.start;
        EXPECT_EQ(ChooseMember(result, "LoadLib"), 1);
        EXPECT_EQ(result, r.result);
    }
    LibraryClose();
}

} // namespace
} // namespace mostrel::editor
