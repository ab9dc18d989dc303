#include "editor/picture_commands.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "test_files.h"

// What a file's name holds after each change of names that a save makes,
// while a path is watched.
namespace save_watch {
std::string path;
std::vector<std::vector<std::uint8_t>> seen;
bool looking = false;

void Look() {
    if (path.empty() || looking)
        return;
    looking = true;
    std::ifstream in(path, std::ios::binary);
    seen.emplace_back(in ? std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})
                         : std::vector<std::uint8_t>());
    looking = false;
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace save_watch

extern "C" int rename(const char* from, const char* to) {
    static auto real = save_watch::Real<int (*)(const char*, const char*)>("rename");
    const int r = real(from, to);
    save_watch::Look();
    return r;
}
extern "C" int unlink(const char* name) {
    static auto real = save_watch::Real<int (*)(const char*)>("unlink");
    const int r = real(name);
    save_watch::Look();
    return r;
}
extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
    static auto real = save_watch::Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int r = real(from_dir, from, to_dir, to, flags);
    save_watch::Look();
    return r;
}

namespace mostrel::editor {
namespace {

using mostrel::testing::ReadBytes;
using mostrel::testing::ScratchDir;
using mostrel::testing::WithFileSizeLimit;
using mostrel::testing::WriteBytes;
namespace fs = std::filesystem;

// Takes write permission from the folder (and, for root, which ignores
// permissions, acts as an ordinary user meanwhile).
class NoWrite {
public:
    explicit NoWrite(const fs::path& dir) : dir_(dir) {
        // The user must still be able to walk down to the folder.
        for (fs::path p = dir; p.has_parent_path() && p != p.parent_path(); p = p.parent_path())
            if (::geteuid() == 0 && p.string().find("fenolux") != std::string::npos)
                ::chmod(p.c_str(), 0755);
        ::chmod(dir.c_str(), 0555);
        if (::geteuid() == 0)
            as_user_ = ::seteuid(65534) == 0;
    }
    ~NoWrite() {
        if (as_user_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
        ::chmod(dir_.c_str(), 0755);
    }

private:
    fs::path dir_;
    bool as_user_ = false;
};

void AddPoint(PictureDoc& doc, int x) {
    AppendObject(doc.picture.items, testing::Make(kPoint, {{std::int16_t(x), 2}}));
    ++doc.mod_count;
}

TEST(PictureCommands, BackupNames) {
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {{"a.mzl", "a.bak"},
                 {"a.b.mzl", "a.b.bak"},
                 {"pic", "pic.bak"},
                 {"c:\\x.y\\pic", "c:\\x.y\\pic.bak"},
                 {"/d.x/pic", "/d.x/pic.bak"}};
    for (const auto& c : cases)
        EXPECT_EQ(BackupName(c.path), c.backup) << c.path;
}

// Whether a picture needs saving: its change count, or its lock, grid or
// background differing from what was last saved; marking it saved takes
// them all.
TEST(PictureCommands, WhatCountsAsAChange) {
    const struct {
        const char* what;
        std::function<void(PictureDoc&)> change;
        int changed;
    } rows[] = {
        {"nothing", [](PictureDoc&) {}, 0},
        {"one change", [](PictureDoc& d) { d.mod_count = 1; }, 1},
        {"a count below zero", [](PictureDoc& d) { d.mod_count = -1; }, 1},
        {"a count past a signed word", [](PictureDoc& d) { d.mod_count = 0x8000; }, 1},
        {"fixed", [](PictureDoc& d) { d.picture.fixed = 1; }, 1},
        {"the grid", [](PictureDoc& d) { d.picture.grid = 1; }, 1},
        {"the background kind alone", [](PictureDoc& d) { d.picture.back_kind = 1; }, 1},
        {"a background set", [](PictureDoc& d) { d.picture.back_name = "a.pcx"; }, 1},
        {"a background removed", [](PictureDoc& d) { d.back_name_saved = "a.pcx"; }, 1},
        {"another background",
         [](PictureDoc& d) {
             d.picture.back_name = "a.pcx";
             d.back_name_saved = "b.pcx";
         },
         1},
        {"the name in other letters",
         [](PictureDoc& d) {
             d.picture.back_name = "A.PCX";
             d.back_name_saved = "a.pcx";
         },
         1},
        {"the same background",
         [](PictureDoc& d) {
             d.picture.back_name = "a.pcx";
             d.back_name_saved = "a.pcx";
         },
         0},
    };
    for (const auto& r : rows) {
        PictureDoc doc;
        r.change(doc);
        EXPECT_EQ(PictureChanged(doc), r.changed) << r.what;
        PictureMarkSaved(doc);
        EXPECT_EQ(PictureChanged(doc), 0) << r.what;
        EXPECT_EQ(doc.back_name_saved, doc.picture.back_name) << r.what;
    }
}

// A picture's title: its path relative to the current folder when that is
// shorter, cut to its last 50 characters behind "..."; a member's name.
TEST(PictureCommands, TitleRows) {
    const std::string cwd = fs::current_path().string();
    const std::string deep = "/" + std::string(60, 'd') + "/pic.mzl";
    const struct {
        std::string path;
        bool member;
        std::string title;
    } rows[] = {
        {cwd + "/sub/pic.mzl", false, "sub/pic.mzl"},
        {"pic.mzl", false, "pic.mzl"},
        {deep, false, "..." + deep.substr(deep.size() - 47)},
        {"PIC1.MZL", true, "PIC1.MZL"},
    };
    for (const auto& r : rows) {
        PictureDoc doc;
        doc.picture.path = r.path;
        doc.from_library = r.member;
        EXPECT_EQ(PictureFileTitle(doc), r.title) << r.path;
    }
}

TEST(PictureCommands, SavingKeepsThePreviousFileAsBackupAndReadsBack) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    ASSERT_EQ(LoadPicture((dir / "a.mzl").string() + "  ", doc), kLoadNew);
    EXPECT_EQ(doc.picture.path, (dir / "a.mzl").string());
    EXPECT_FALSE(PictureChanged(doc));
    AddPoint(doc, 1);
    ASSERT_EQ(SavePicture(doc), 1);
    EXPECT_FALSE(PictureChanged(doc));
    EXPECT_FALSE(fs::exists(dir / "a.bak"));
    auto first = ReadBytes(dir / "a.mzl");
    EXPECT_EQ(first, PictureBytes(doc.picture));

    // Unchanged: nothing is written.
    fs::remove(dir / "a.mzl");
    EXPECT_EQ(SavePicture(doc), 1);
    EXPECT_FALSE(fs::exists(dir / "a.mzl"));
    WriteBytes(dir / "a.mzl", first);

    AddPoint(doc, 2);
    ASSERT_EQ(SavePicture(doc), 1);
    EXPECT_EQ(ReadBytes(dir / "a.bak"), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              2); // no stray temporaries

    PictureDoc back;
    ASSERT_EQ(LoadPicture((dir / "a.mzl").string(), back), kLoadRead);
    EXPECT_EQ(back.picture.items.count, 2);
    EXPECT_FALSE(PictureChanged(back));
}

// A save killed at any step leaves a whole picture under the name: after
// every change of names the name holds the old picture or the new one, and
// at the end the old one is the backup.
TEST(PictureCommands, TheNameHoldsAWholePictureAtEveryStepOfASave) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    doc.picture.path = (dir / "a.mzl").string();
    AddPoint(doc, 1);
    ASSERT_EQ(SavePicture(doc), 1);
    const auto old_file = ReadBytes(dir / "a.mzl");
    WriteBytes(dir / "a.bak", mostrel::testing::Bytes("older backup"));
    // What a save killed long ago left beside the picture goes with this one.
    const fs::path stale = dir / ".a.mzl.saving-k1ll3d";
    WriteBytes(stale, mostrel::testing::Bytes("half a pic"));
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    AddPoint(doc, 2);
    save_watch::seen.clear();
    save_watch::path = doc.picture.path;
    const int saved = SavePicture(doc);
    save_watch::path.clear();
    ASSERT_EQ(saved, 1);
    const auto new_file = ReadBytes(dir / "a.mzl");
    EXPECT_NE(new_file, old_file);
    EXPECT_EQ(ReadBytes(dir / "a.bak"), old_file);
    EXPECT_FALSE(save_watch::seen.empty());
    for (std::size_t k = 0; k < save_watch::seen.size(); ++k)
        EXPECT_TRUE(save_watch::seen[k] == old_file || save_watch::seen[k] == new_file)
            << "step " << k << " leaves " << save_watch::seen[k].size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A save that fails leaves the picture changed, the file and its backup as
// they were, and makes the close question answer "cancel".
TEST(PictureCommands, AFailedSaveLosesNothing) {
    for (bool full_disk : {false, true}) {
        SCOPED_TRACE(full_disk ? "full disk" : "no permission");
        fs::path dir = ScratchDir("commands");
        const auto old_file = mostrel::testing::Bytes("old picture"),
                   old_backup = mostrel::testing::Bytes("old backup");
        WriteBytes(dir / "a.mzl", old_file);
        WriteBytes(dir / "a.bak", old_backup);
        PictureDoc doc;
        doc.picture.path = (dir / "a.mzl").string();
        for (int i = 0; i < 50; ++i)
            AddPoint(doc, i);
        int saved = -1, closable = -1;
        auto attempt = [&] {
            saved = SavePicture(doc);
            closable = AskSavePicture(doc, [](const PictureDoc&) { return 0; });
        };
        if (full_disk) {
            WithFileSizeLimit(100, attempt);
        } else {
            NoWrite guard(dir);
            attempt();
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(closable, 0);
        EXPECT_TRUE(PictureChanged(doc));
        EXPECT_EQ(ReadBytes(dir / "a.mzl"), old_file);
        EXPECT_EQ(ReadBytes(dir / "a.bak"), old_backup);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    }
}

// A picture whose backup name is its own name, or another link to it, is
// saved over; its old contents are never lost on the way.
TEST(PictureCommands, APictureThatIsItsOwnBackupIsSavedNotLost) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    doc.picture.path = (dir / "a.bak").string();
    AddPoint(doc, 1);
    ASSERT_EQ(SavePicture(doc), 1);
    const auto first = ReadBytes(dir / "a.bak");
    AddPoint(doc, 2);
    ASSERT_EQ(SavePicture(doc), 1);
    EXPECT_NE(ReadBytes(dir / "a.bak"), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A failed save leaves it as it was.
    const auto second = ReadBytes(dir / "a.bak");
    AddPoint(doc, 3);
    WithFileSizeLimit(100, [&] { EXPECT_EQ(SavePicture(doc), 0); });
    EXPECT_EQ(ReadBytes(dir / "a.bak"), second);

    // The backup name already a link to the picture: it keeps the old one.
    fs::remove(dir / "a.bak");
    doc.picture.path = (dir / "b.mzl").string();
    ASSERT_EQ(SavePicture(doc), 1);
    const auto old_file = ReadBytes(dir / "b.mzl");
    fs::create_hard_link(dir / "b.mzl", dir / "b.bak");
    AddPoint(doc, 4);
    ASSERT_EQ(SavePicture(doc), 1);
    EXPECT_EQ(ReadBytes(dir / "b.bak"), old_file);
    EXPECT_NE(ReadBytes(dir / "b.mzl"), old_file);
}

// A picture whose old version cannot take the backup name (a folder of that
// name beside it) is saved without a backup; the folder stays.
TEST(PictureCommands, NoRoomForTheBackupSavesWithoutOne) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    doc.picture.path = (dir / "a.mzl").string();
    AddPoint(doc, 1);
    ASSERT_EQ(SavePicture(doc), 1);
    const auto old_file = ReadBytes(dir / "a.mzl");
    fs::create_directory(dir / "a.bak");
    WriteBytes(dir / "a.bak" / "kept", mostrel::testing::Bytes("kept"));
    AddPoint(doc, 2);
    EXPECT_EQ(SavePicture(doc), 1);
    EXPECT_FALSE(PictureChanged(doc));
    EXPECT_NE(ReadBytes(dir / "a.mzl"), old_file);
    EXPECT_EQ(ReadBytes(dir / "a.bak" / "kept"), mostrel::testing::Bytes("kept"));
}

TEST(PictureCommands, CloseQuestion) {
    fs::path dir = ScratchDir("commands");
    const struct {
        int answer, closable;
        bool written;
    } cases[] = {{0, 1, true}, {1, 1, false}, {2, 0, false}, {-1, 0, false}};
    for (const auto& c : cases) {
        PictureDoc doc;
        const std::string nom =
            std::string(1, 'q').append(std::to_string(c.answer + 1)).append(".mzl");
        doc.picture.path = (dir / nom).string();
        EXPECT_EQ(AskSavePicture(doc, [](const PictureDoc&) { return 9; }),
                  1); // unchanged: not asked
        AddPoint(doc, 1);
        EXPECT_EQ(AskSavePicture(doc, [&](const PictureDoc&) { return c.answer; }), c.closable)
            << c.answer;
        EXPECT_EQ(fs::exists(doc.picture.path), c.written) << c.answer;
    }
}

// Only a missing file makes a new picture; any other failure is reported and
// opens nothing, so that no later save can replace the file.
TEST(PictureCommands, FilesThatCannotBeReadAreRefused) {
    fs::path dir = ScratchDir("commands");
    PictureDoc good;
    good.picture.path = (dir / "good.mzl").string();
    AddPoint(good, 1);
    AddPoint(good, 2);
    ASSERT_EQ(SavePicture(good), 1);
    auto bytes = ReadBytes(dir / "good.mzl");
    WriteBytes(dir / "short.mzl", {bytes.begin(), bytes.end() - 3});
    WriteBytes(dir / "other.mzl", mostrel::testing::Bytes("not a picture at all, just some text"));
    WriteBytes(dir / "locked.mzl", bytes);
    ::chmod((dir / "locked.mzl").c_str(), 0);
    const struct {
        const char* name;
        LoadResult result;
    } cases[] = {
        {"short.mzl", kLoadBadData}, {"other.mzl", kLoadBadFile}, {"locked.mzl", kLoadNotOpen}};
    for (const auto& c : cases) {
        PictureDoc doc;
        LoadResult r;
        {
            NoWrite guard(dir);
            r = LoadPicture((dir / c.name).string(), doc);
        }
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(doc.picture.items.count, 0) << c.name;
        EXPECT_TRUE(doc.picture.path.empty()) << c.name;
    }
    ::chmod((dir / "locked.mzl").c_str(), 0644);
    EXPECT_EQ(ReadBytes(dir / "locked.mzl"), bytes);
}

// A picture of more items than its file can count is not written at all, the
// old file kept and the picture still changed; a file whose count says so is
// refused on opening with its own message.
TEST(PictureCommands, APictureBeyondTheFilesCountIsNeverWrittenCut) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    doc.picture.path = (dir / "big.mzl").string();
    for (int i = 0; i < kMaxItems; ++i)
        AddPoint(doc, i % 1000);
    ASSERT_EQ(SavePicture(doc), 1);
    const auto whole = ReadBytes(dir / "big.mzl");
    PictureDoc back;
    ASSERT_EQ(LoadPicture((dir / "big.mzl").string(), back), kLoadRead);
    EXPECT_EQ(back.picture.items.count, kMaxItems);
    for (int more : {1, 70000 - kMaxItems}) {
        SCOPED_TRACE(kMaxItems + more);
        for (int i = 0; i < more; ++i)
            AddPoint(doc, i % 1000);
        EXPECT_EQ(SavePicture(doc), 0);
        EXPECT_TRUE(PictureChanged(doc));
        EXPECT_EQ(ReadBytes(dir / "big.mzl"), whole);
        EXPECT_FALSE(fs::exists(dir / "big.bak"));
        EXPECT_EQ(PictureWrite(doc.picture, (dir / "other.mzl").string()), 0);
        EXPECT_FALSE(fs::exists(dir / "other.mzl"));
    }
    // A group of as many members: the same.
    PictureDoc grouped;
    grouped.picture.path = (dir / "group.mzl").string();
    auto* group = static_cast<BlockPrim*>(PrimCreate(kBlock));
    for (int i = 0; i <= kMaxItems; ++i)
        AppendObject(group->members, testing::Make(kPoint, {{std::int16_t(i % 1000), 2}}));
    AppendObject(grouped.picture.items, group);
    ++grouped.mod_count;
    EXPECT_EQ(SavePicture(grouped), 0);
    EXPECT_FALSE(fs::exists(dir / "group.mzl"));

    // The count word of a file written past it reads as negative.
    auto bytes = whole;
    bytes[34] = 0x00;
    bytes[35] = 0x80;
    WriteBytes(dir / "wrapped.mzl", bytes);
    PictureDoc wrapped;
    EXPECT_EQ(LoadPicture((dir / "wrapped.mzl").string(), wrapped), kLoadTooBig);
    EXPECT_EQ(wrapped.picture.items.count, 0);
}

TEST(PictureCommands, ExportsWriteBesideThePictureAndReportFailures) {
    fs::path dir = ScratchDir("commands");
    PictureDoc doc;
    doc.picture.path = (dir / "e.mzl").string();
    AddPoint(doc, 1);
    {
        NoWrite guard(dir);
        EXPECT_EQ(ExportText(doc), 0);
        EXPECT_EQ(ExportTexFile(doc), 0); // the save before it fails too
    }
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(PictureChanged(doc));

    ASSERT_EQ(ExportTexFile(doc), 1);
    EXPECT_FALSE(PictureChanged(doc));
    EXPECT_TRUE(fs::exists(dir / "e.mzl"));
    EXPECT_FALSE(ReadBytes(dir / "e.tex").empty());
    ASSERT_EQ(ExportText(doc), 1);
    auto text = ReadBytes(dir / "e.lzm");
    EXPECT_EQ(std::string(text.begin(), text.end()), PictureText(doc.picture));

    // The picture saved, only the TeX file fails: still reported.
    fs::remove(dir / "e.tex");
    fs::create_directory(dir / "e.tex");
    EXPECT_EQ(ExportTexFile(doc), 0);
    fs::remove(dir / "e.lzm");
    fs::create_directory(dir / "e.lzm");
    EXPECT_EQ(ExportText(doc), 0);
}

// Every message these commands report has its text in the editor's resources.
TEST(PictureCommands, TheirMessagesHaveTexts) {
    std::ifstream source(MOSTREL_RSRC_SOURCE);
    std::stringstream rsrc;
    rsrc << source.rdbuf();
    const struct {
        const char* key;
        const char* kind;
    } cases[] = {{"TooMany", "Error"},     {"BadFile", "Error"},  {"NotEnMem", "Error"},
                 {"NotOpen", "Error"},     {"NotWOpen", "Error"}, {"WrError", "Error"},
                 {"NoChange", "FMessage"}, {"TooBig", "Error"}};
    for (const auto& c : cases) {
        std::istringstream lines(rsrc.str());
        std::string path, kind;
        bool found = false;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            words >> path >> kind;
            found = found || (path == std::string("*.") + c.key && kind == c.kind);
        }
        EXPECT_TRUE(found) << c.key;
    }
}

} // namespace
} // namespace mostrel::editor
