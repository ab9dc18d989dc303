/*
 * Runs the temporary-file, swap-file and child-program routines on an emulated DOS machine whose
 * drive D: is a per-test host folder. Each case first calls Start to boot a machine with its own
 * environment. It then makes TempFile, SwapFile or TempStream objects and checks the DOS name
 * chosen, the host file behind it, the DOS handle used through INT 21h, and the status ExecSwap
 * returns for shell scripts run as children. The cases fix the places tried in turn: a given path,
 * TMP, TEMP only when TMP is unset, the program's place only when both are unset, then the current
 * directory.
 */
#include "mostrel/temp_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "device_fixture.h"

namespace mostrel {
namespace {

namespace fs = std::filesystem;

class TempFileTest : public testing::DeviceTest {
protected:
    // The three folders are made in the host folder before any machine starts; root keeps that
    // folder for building host paths later.
    void SetUp() override {
        MakeFolder({"TMP", "TEMP", "WORK"});
        root = folder;
    }
    // D: is the test's folder and the current drive; E: a drive with no room.
    void Start(std::vector<std::string> environment) {
        pc::MachineOptions options;
        // Counting A: as 0, index 3 is D: and 4 is E:. The cases rely on E:, backed by /proc,
        // reporting no free space.
        options.dos.drives[3] = root;
        options.dos.drives[4] = "/proc";
        options.dos.current_drive = 3;
        options.dos.current_directory = root;
        // Entries are NAME=value strings, as TMP=D:\TMP.
        options.dos.environment = std::move(environment);
        StartMachine("", options);
    }
    // Reads a whole host file, used to show that files the routines must not touch keep their
    // contents.
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
};

TEST_F(TempFileTest, NamesUnderTmpTempOrHere) {
    const struct {
        std::vector<std::string> environment;
        const char* path;
        std::uint32_t min_free;
        const char* name; // null: none, with the error
        std::int16_t error;
    } cases[] = {
        {{"TMP=D:\\TMP", "TEMP=D:\\TEMP"}, nullptr, 1000, "D:\\TMP\\MOSTREL.swp", 0},
        {{"TEMP=D:\\TEMP\\"}, nullptr, 1000, "D:\\TEMP\\MOSTREL.swp", 0},
        {{"TMP=E:\\", "TEMP="}, nullptr, 1000, "MOSTREL.swp", 0}, // a full drive
        {{"TMP=Q:\\"}, nullptr, 1000, "MOSTREL.swp", 0},          // no such drive
        {{"TMP=D:\\TMP"}, "D:\\WORK\\PIC.TMP", 1000, "D:\\WORK\\PIC.TMP", 0},
        {{"TMP=D:\\TMP"}, "PIC.TMP", 1000, "D:\\TMP\\PIC.TMP", 0},
        {{"TMP=D:\\TMP"}, "D:\\NOPE\\PIC.TMP", 1000, "D:\\TMP\\PIC.TMP", 0},
        {{"TMP=D:\\TMP"}, "AVERYLONGNAME.TMP", 1000, "D:\\TMP\\MOSTREL.swp", 0},
        {{"TMP=D:\\TMP"}, nullptr, 0xFFFFFFFFu, nullptr, kTempNoSpace},
        {{"TMP=D:\\NOPE"}, nullptr, 1000, nullptr, kTempNoAccess},
    };
    // TMP wins over TEMP, and a trailing backslash in TEMP adds no second one. A full or unknown
    // drive falls back to the bare name, which means the current directory. A given path in an
    // existing folder is kept. Otherwise its last component goes under TMP, unless it is over 12
    // characters. Asking for more space than any drive has gives kTempNoSpace. A TMP folder that
    // does not exist gives kTempNoAccess, not a fallback.
    for (const auto& c : cases) {
        Start(c.environment);
        TempFile file(c.path, c.min_free);
        EXPECT_EQ(file.error(), c.error) << c.environment[0];
        if (!c.name) {
            EXPECT_EQ(file.name(), nullptr);
            continue;
        }
        ASSERT_NE(file.name(), nullptr) << c.environment[0];
        EXPECT_STREQ(file.name(), c.name);
        // Created at once, empty, by this program.
        const auto host = machine->dos().paths().resolve(file.name());
        // The DOS name is resolved to its host path; the file exists with size 0 straight after
        // construction.
        EXPECT_TRUE(host.exists);
        EXPECT_EQ(fs::file_size(host.host), 0u);
        file.Remove();
        EXPECT_FALSE(fs::exists(host.host));
    }
}

// Without TMP or TEMP, the program's own place comes before the current
// directory, asked each time a file is made.
TEST_F(TempFileTest, WithoutTmpOrTempTheProgramsPlaceIsUsed) {
    // Counts the calls of the place callback over all the cases.
    int asked = 0;
    const struct {
        std::vector<std::string> environment;
        std::string place;
        const char* name;
    } cases[] = {
        {{}, "D:\\WORK", "D:\\WORK\\MOSTREL.swp"},
        {{"TMP=D:\\TMP"}, "D:\\WORK", "D:\\TMP\\MOSTREL.swp"},
        {{}, "E:\\", "MOSTREL.swp"}, // no room there
        {{}, "", "MOSTREL.swp"},
    };
    for (const auto& c : cases) {
        Start(c.environment);
        // Cases 1, 3 and 4 have neither TMP nor TEMP and ask the callback, while case 2 has TMP
        // and does not; hence the 3 at the end. An empty place, or one on the full E:, falls back
        // to the current directory.
        TempFilePlace([&] {
            ++asked;
            return c.place;
        });
        TempFile file(nullptr, 1000);
        ASSERT_NE(file.name(), nullptr) << c.place;
        EXPECT_STREQ(file.name(), c.name);
        file.Remove();
    }
    // Clearing the callback keeps the later tests on TMP, TEMP and the current directory alone.
    TempFilePlace(nullptr);
    EXPECT_EQ(asked, 3);
}

TEST_F(TempFileTest, TakenNamesGetUniqueOnes) {
    Start({"TMP=D:\\TMP"});
    const fs::path tmp = fs::path(root) / "TMP";
    std::ofstream(fs::path(root) / "OUTSIDE.TXT") << "keep";
    // A link planted under the usual name is neither followed nor replaced.
    fs::create_symlink(fs::path(root) / "OUTSIDE.TXT", tmp / "MOSTREL.swp");
    // The link holds the default name MOSTREL.swp in TMP, so both objects get MOST plus six
    // letters or digits. The later check that OUTSIDE.TXT still reads "keep" shows the link's
    // target was not written.
    SwapFile first(nullptr, 1000);
    SwapFile second(nullptr, 1000);
    const std::regex unique(R"(D:\\TMP\\MOST[A-Z0-9]{6})");
    ASSERT_NE(first.name(), nullptr);
    ASSERT_NE(second.name(), nullptr);
    EXPECT_TRUE(std::regex_match(first.name(), unique)) << first.name();
    EXPECT_TRUE(std::regex_match(second.name(), unique)) << second.name();
    EXPECT_STRNE(first.name(), second.name());
    EXPECT_EQ(Read(fs::path(root) / "OUTSIDE.TXT"), "keep");
    EXPECT_TRUE(fs::is_symlink(tmp / "MOSTREL.swp"));
    // The handle made with the file serves it for its whole life.
    const int handle = SwapFileOpen(first, 0);
    // Mode 0 returns the handle kept open since creation. DOS reserves handles 0 to 4 for the
    // standard devices, so a file's own handle is at least 5.
    EXPECT_GE(handle, 5);
    // INT 21h function 40h writes CX = 4 bytes from DS:DX = 0040:0000 to the handle, and AX
    // returns the count written.
    const pc::Registers w = PcInt(
        0x21,
        pc::Registers{.ax = 0x4000, .bx = std::uint16_t(handle), .cx = 4, .dx = 0, .ds = 0x0040});
    EXPECT_EQ(w.ax, 4);
    SwapFileClose(first);
    // After the close, mode 0 only asks for the handle and opens nothing, so it gives -1.
    EXPECT_EQ(SwapFileOpen(first, 0), -1);
    std::int16_t error = 1;
    // SwapFileNew returns a heap object, owned here, and on success overwrites the 1 in error with
    // 0.
    std::unique_ptr<SwapFile> made(SwapFileNew(nullptr, &error, 1000));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(error, 0);
    // Remove deletes each file; destroying the object alone leaves it, as the case-by-case test
    // shows.
    first.Remove();
    second.Remove();
    made->Remove();
}

TEST_F(TempFileTest, TheWriteTestTouchesNoOtherFile) {
    Start({"TMP=D:\\TMP"});
    // A user's file named as a probe file used to be could be overwritten and deleted.
    std::ofstream(fs::path(root) / "TMP" / "A") << "user data";
    // The place is a folder, given with its trailing backslash. The write test there must neither
    // create nor delete a file named A.
    TempFile file("D:\\TMP\\", 1000);
    ASSERT_NE(file.name(), nullptr);
    EXPECT_EQ(Read(fs::path(root) / "TMP" / "A"), "user data");
    file.Remove();
}

TEST_F(TempFileTest, StreamsAndFreeSpace) {
    Start({"TMP=D:\\TMP"});
    std::int16_t error = 1;
    // The mode "w+b" makes the stream read-write, binary, and truncated on opening.
    std::unique_ptr<TempStream> stream(TempStreamNew(nullptr, "w+b", &error, 1000));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(error, 0);
    ASSERT_NE(stream->file(), nullptr);
    std::fputs("picture", stream->file());
    std::fflush(stream->file());
    EXPECT_EQ(Read(fs::path(root) / "TMP" / "MOSTREL.swp"), "picture");
    stream->Remove();
    // -1 for an unknown drive, 0 for the full E:, more for D:; a null path means the current
    // drive.
    EXPECT_EQ(DiskFree("Q:\\X"), -1);
    EXPECT_EQ(DiskFree("E:\\"), 0) << "a full drive";
    EXPECT_GT(DiskFree("D:\\"), 0);
    EXPECT_GT(DiskFree(nullptr), 0) << "the current drive";
}

class ExecSwapTest : public TempFileTest {
protected:
    // A stand-in for an outside program: a script that tells what it got.
    void Script(const char* name, const std::string& body, bool executable = true) {
        // Scripts go straight into root, so on the DOS side each one is D:\NAME.
        const fs::path p = fs::path(root) / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        // owner_read alone makes the script unrunnable, which ExecSwap reports as -5.
        fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
};

TEST_F(ExecSwapTest, ChildStatusWords) {
    Start({"TMP=D:\\TMP"});
    Script("OK.SH", "exit 0");
    Script("SEVEN.SH", "exit 7");
    Script("BREAK.SH", "kill -INT $$");
    Script("NOTRUN.SH", "exit 0", false);
    const struct {
        const char* program;
        std::int32_t result;
    } cases[] = {
        {"D:\\OK.SH", 0x0000},      {"D:\\SEVEN.SH", 0x0007},
        {"D:\\BREAK.SH", 0x0100},   // ended by Ctrl-C
        {"D:\\MISSING.EXE", -2},    // never started: file not found
        {"D:\\NOWHERE\\X.EXE", -3}, // path not found
        {"D:\\NOTRUN.SH", -5},      // not runnable: access denied
    };
    // A child that ran gives a DOS status: the low byte is its exit code and the high byte tells
    // how it ended, 1 for Ctrl-C. A child that never started gives the DOS error negated: 2 file
    // not found, 3 path not found, 5 access denied.
    for (const auto& c : cases)
        EXPECT_EQ(ExecSwap(c.program, "D:\\TMP\\MOSTREL.swp", " ", nullptr, 0), c.result)
            << c.program;
    // A failed start leaves no stale status of the program before.
    EXPECT_EQ(ExecSwap("D:\\SEVEN.SH", nullptr, "", nullptr, 0), 7);
    EXPECT_LT(ExecSwap("D:\\MISSING.EXE", nullptr, "", nullptr, 0), 0);
}

TEST_F(ExecSwapTest, TailAndEnvironmentReachTheChild) {
    Start({"TMP=D:\\TMP"});
    Script("ARGS.SH", "printf '%s|' \"$#\" \"$@\" \"$CHIFILES\" > OUT.TXT");
    // The block holds NAME=value strings, each ended by a zero. sizeof counts the literal's own
    // closing zero, so the block ends in two zeros.
    const char environment[] = "CHIFILES=C:\\CW\0PROMPT=$p$g\0";
    // The first character of the tail is skipped: " a b" reaches the child as "a b".
    EXPECT_EQ(ExecSwap("D:\\ARGS.SH", nullptr, " a b", environment, sizeof environment), 0);
    // $# is 2, and CHIFILES reaches the child through the block.
    EXPECT_EQ(Read(fs::path(root) / "OUT.TXT"), "2|a|b|C:\\CW|");
    // Nothing in the tail is run as a command.
    EXPECT_EQ(ExecSwap("D:\\ARGS.SH", nullptr, " $(touch PWNED);x `touch PWNED2`", nullptr, 0), 0);
    // The tail is split only at blanks and handed over as is, so neither touch runs.
    EXPECT_FALSE(fs::exists(fs::path(root) / "PWNED"));
    EXPECT_FALSE(fs::exists(fs::path(root) / "PWNED2"));
    // After the skipped first blank the tail splits into four words, each keeping its $( or
    // backquote literally. No block is given, so $CHIFILES is empty and the output ends in "||".
    EXPECT_EQ(Read(fs::path(root) / "OUT.TXT"), "4|$(touch|PWNED);x|`touch|PWNED2`||");
    // What DOS cannot carry is refused rather than cut.
    EXPECT_EQ(ExecSwap("D:\\ARGS.SH", nullptr, (" " + std::string(127, 'x')).c_str(), nullptr, 0),
              -11);
    // A tail of 127 characters after the skipped first one is refused with -11. The 2000-byte
    // environment block below is refused with -10.
    const std::string big(2000, 'A');
    EXPECT_EQ(ExecSwap("D:\\ARGS.SH", nullptr, "", big.c_str(), std::uint16_t(big.size())), -10);
}

// A given name that is taken: cut at its dot, made unique in TMP.
TEST_F(TempFileTest, ATakenGivenNameIsCutAtItsDot) {
    Start({"TMP=D:\\TMP"});
    const fs::path tmp = fs::path(root) / "TMP";
    // AB.TMP already exists in TMP, so the given name cannot be used as it is.
    std::ofstream(tmp / "AB.TMP") << "taken";
    TempFile file("AB.TMP", 1000);
    EXPECT_EQ(file.error(), 0);
    ASSERT_NE(file.name(), nullptr);
    // The new name keeps AB, the part before the dot, then six letters or digits and no extension.
    EXPECT_TRUE(std::regex_match(file.name(), std::regex(R"(D:\\TMP\\AB[A-Z0-9]{6})")))
        << file.name();
    file.Remove();
    EXPECT_EQ(Read(tmp / "AB.TMP"), "taken");
}

} // namespace
} // namespace mostrel

namespace mostrel {
namespace {

// The contract of temporary and swap files, case by case, on a machine whose
// D: is the test's folder (holding TMP, TEMP and WORK) and whose E: has no room.
TEST_F(ExecSwapTest, TemporaryAndSwapFilesCaseByCase) {
    // Host side of D:\TMP.
    const fs::path tmp = fs::path(root) / "TMP";
    // Issues INT 21h with AX, BX and CX as given and DS:DX at 0040:0000; callers read AX or the
    // carry flag of the registers returned.
    auto dos_call = [&](std::uint16_t ax, std::uint16_t bx, std::uint16_t cx = 0) {
        return PcInt(0x21, pc::Registers{.ax = ax, .bx = bx, .cx = cx, .dx = 0, .ds = 0x0040});
    };
    // Each row names its case, the environment its machine boots with, and its checks; the loop at
    // the end runs them in order.
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::function<void()> run;
    } cases[] = {
        {"a swap file is closed once; closing again does nothing; its file outlives it",
         {"TMP=D:\\TMP"},
         [&] {
             std::string name;
             {
                 SwapFile f(nullptr, 1000);
                 ASSERT_NE(f.name(), nullptr);
                 name = f.name();
                 // Closing sets the handle to -1, and a second close finds -1 and does nothing.
                 SwapFileClose(f);
                 EXPECT_EQ(f.handle(), -1);
                 SwapFileClose(f);
                 EXPECT_EQ(f.handle(), -1);
             }
             // Leaving the block destroyed the object but not the file, so the row removes it by
             // hand.
             EXPECT_TRUE(fs::exists(tmp / "MOSTREL.swp")) << name << ": the caller deletes it";
             fs::remove(tmp / "MOSTREL.swp");
         }},
        // Made at once, exclusively, and kept open: nobody can put another file
        // under the name between a test open and the use.
        {"a new swap file is made empty and its handle kept",
         {"TMP=D:\\TMP"},
         [&] {
             SwapFile f(nullptr, 1000);
             EXPECT_EQ(f.error(), kTempOk);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_GE(f.handle(), 0);
             EXPECT_EQ(fs::file_size(tmp / "MOSTREL.swp"), 0u);
             f.Remove();
         }},
        {"no room anywhere: no swap file object, and the error",
         {"TMP=D:\\TMP"},
         [&] {
             std::int16_t error = 0;
             // 0xFFFFFFFF bytes is more than any drive here has, so every place fails the space
             // test.
             EXPECT_EQ(SwapFileNew(nullptr, &error, 0xFFFFFFFFu), nullptr);
             EXPECT_EQ(error, kTempNoSpace);
         }},
        {"opened again with a mode, the handle is kept and serves that mode",
         {"TMP=D:\\TMP"},
         [&] {
             SwapFile f(nullptr, 1000);
             ASSERT_NE(f.name(), nullptr);
             SwapFileClose(f);
             // Mode 0 only asks for the handle, and none is open.
             EXPECT_EQ(SwapFileOpen(f, 0), -1);
             const int h = SwapFileOpen(f, 2);
             ASSERT_GE(h, 0);
             // Once a handle is open, mode 0 returns that same handle.
             EXPECT_EQ(SwapFileOpen(f, 0), h);
             EXPECT_EQ(dos_call(0x4000, std::uint16_t(h), 2).ax, 2) << "written through it";
             SwapFileClose(f);
             // Function 3Eh closes a handle; its carry shows that h was already closed by
             // SwapFileClose.
             EXPECT_TRUE(dos_call(0x3E00, std::uint16_t(h)).carry()) << "closed, not left open";
             const int w = SwapFileOpen(f, 1); // write only
             ASSERT_GE(w, 0);
             // Mode 1 opens for writing only, so function 3Fh, a read, fails with carry.
             EXPECT_TRUE(dos_call(0x3F00, std::uint16_t(w), 2).carry()) << "not for reading";
             f.Remove();
         }},
        {"a buffered temporary file: a null mode asks, a mode opens",
         {"TMP=D:\\TMP"},
         [&] {
             std::int16_t error = 1;
             std::unique_ptr<TempStream> s(TempStreamNew(nullptr, "w+b", &error, 1000));
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(error, kTempOk);
             // A null mode returns the open stream without opening anything.
             EXPECT_EQ(TempStreamOpen(*s, nullptr), s->file());
             TempStreamClose(*s);
             EXPECT_EQ(s->file(), nullptr);
             EXPECT_EQ(TempStreamOpen(*s, nullptr), nullptr) << "closed: nothing is opened";
             // Reopening with "w+b" truncates, so the file holds only the "abc" written after it.
             ASSERT_NE(TempStreamOpen(*s, "w+b"), nullptr);
             std::fputs("abc", s->file());
             TempStreamClose(*s);
             EXPECT_EQ(s->file(), nullptr);
             EXPECT_EQ(Read(tmp / "MOSTREL.swp"), "abc");
             s->Remove();
         }},
        {"free space of a path without a drive is the current drive's",
         {},
         [&] {
             const std::int64_t plain = DiskFree("X.SWP"), named = DiskFree("D:\\X.SWP");
             // Without a drive letter the path is measured on the current drive, D:, the same
             // drive as the second call.
             ASSERT_GT(plain, 0);
             // The disk is shared: allow for others writing in between.
             EXPECT_LT(std::llabs(plain - named), 64ll << 20);
         }},
        {"a place given as a folder leaves no probe file in it",
         {"TMP=D:\\TMP"},
         [&] {
             TempFile f("D:\\TMP\\", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_FALSE(fs::exists(tmp / "A"));
             f.Remove();
         }},
        {"a given place on a full drive is passed over for TMP",
         {"TMP=D:\\TMP"},
         [&] {
             TempFile f("E:\\X.SWP", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "D:\\TMP\\X.SWP");
             f.Remove();
         }},
        {"a given file that exists: its name under TMP",
         {"TMP=D:\\TMP"},
         [&] {
             std::ofstream(fs::path(root) / "WORK" / "MY.SWP") << "mine";
             TempFile f("D:\\WORK\\MY.SWP", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "D:\\TMP\\MY.SWP");
             EXPECT_EQ(Read(fs::path(root) / "WORK" / "MY.SWP"), "mine");
             f.Remove();
         }},
        {"a drive with exactly the size asked for has room; one byte more it has not",
         {"TMP=E:\\"},
         [&] {
             // Asked for 0 bytes, E:'s free 0 is enough, so E: is kept. Its write test then fails,
             // which gives kTempNoAccess with no fallback.
             TempFile exact(nullptr, 0); // E: kept, and its write test fails
             EXPECT_EQ(exact.error(), kTempNoAccess);
             EXPECT_EQ(exact.name(), nullptr);
             // Asked for 1 byte, E: lacks room and is dropped, which leaves the current directory.
             TempFile more(nullptr, 1); // E: dropped: the current directory
             ASSERT_NE(more.name(), nullptr);
             EXPECT_STREQ(more.name(), "MOSTREL.swp");
             more.Remove();
         }},
        {"a given place that takes no file is passed over for TMP",
         {"TMP=D:\\TMP"},
         [&] {
             std::ofstream(fs::path(root) / "PLAIN") << "a file, not a folder";
             TempFile f("D:\\PLAIN\\X.SWP", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "D:\\TMP\\X.SWP");
             f.Remove();
         }},
        {"TMP without room: the current directory, not TEMP",
         {"TMP=E:\\", "TEMP=D:\\TEMP"},
         [&] {
             // TEMP exists but is not tried once TMP is set, even when TMP has no room.
             TempFile f(nullptr, 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "MOSTREL.swp");
             f.Remove();
         }},
        {"a last component of 12 characters is the name",
         {"TMP=D:\\TMP"},
         [&] {
             std::ofstream(fs::path(root) / "WORK" / "ABCDEFGH.SWP") << "x";
             // ABCDEFGH.SWP is 12 characters, so it is kept as the name.
             TempFile f("D:\\WORK\\ABCDEFGH.SWP", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "D:\\TMP\\ABCDEFGH.SWP");
             f.Remove();
         }},
        {"a last component of 13 characters is not",
         {"TMP=D:\\TMP"},
         [&] {
             std::ofstream(fs::path(root) / "WORK" / "ABCDEFGHI.SWP") << "x";
             // At 13 characters the default name is used instead.
             TempFile f("D:\\WORK\\ABCDEFGHI.SWP", 1000);
             ASSERT_NE(f.name(), nullptr);
             EXPECT_STREQ(f.name(), "D:\\TMP\\MOSTREL.swp");
             f.Remove();
         }},
        {"an empty command tail gives the child no arguments",
         {"TMP=D:\\TMP"},
         [&] {
             Script("ARGS.SH", "printf '%s|' \"$#\" \"$@\" > OUT.TXT");
             // With an empty tail $# is 0.
             EXPECT_EQ(ExecSwap("D:\\ARGS.SH", nullptr, "", nullptr, 0), 0);
             EXPECT_EQ(Read(fs::path(root) / "OUT.TXT"), "0|");
         }},
        // A long name may hold blanks: cut at one, it named another program.
        {"the program's path is taken whole, blanks included",
         {"TMP=D:\\TMP"},
         [&] {
             fs::create_directory(fs::path(root) / "MY DIR");
             const fs::path p = fs::path(root) / "MY DIR" / "OK.SH";
             std::ofstream(p) << "#!/bin/sh\nexit 5\n";
             fs::permissions(p, fs::perms::owner_all);
             // MY exits 9 and the root's OK.SH exits 0, so running either in place of the program
             // in MY DIR would show in the result instead of its 5.
             Script("MY", "exit 9"); // what the cut paths used to run
             Script("OK.SH", "exit 0");
             EXPECT_EQ(ExecSwap("D:\\MY DIR\\OK.SH", nullptr, "", nullptr, 0), 5);
             EXPECT_EQ(ExecSwap("D:\\OK.SH extra", nullptr, "", nullptr, 0), -2)
                 << "no program of that name";
         }},
        {"a child ended by a signal other than Ctrl-C: a critical error",
         {"TMP=D:\\TMP"},
         [&] {
             Script("TERM.SH", "kill -TERM $$");
             Script("KILL.SH", "kill -KILL $$");
             // 0x0200 has 2, ended by a critical error, in the high byte and 0 in the low byte.
             EXPECT_EQ(ExecSwap("D:\\TERM.SH", nullptr, "", nullptr, 0), 0x0200);
             EXPECT_EQ(ExecSwap("D:\\KILL.SH", nullptr, "", nullptr, 0), 0x0200);
         }},
        {"opening an open swap file again keeps its one handle",
         {"TMP=D:\\TMP"},
         [&] {
             SwapFile f(nullptr, 1000);
             ASSERT_NE(f.name(), nullptr);
             const int h = SwapFileOpen(f, 2);
             ASSERT_GE(h, 0);
             // Whatever the mode, the handle already open is returned; no second one is made.
             EXPECT_EQ(SwapFileOpen(f, 2), h);
             EXPECT_EQ(SwapFileOpen(f, 1), h);
             f.Remove();
         }},
        {"the child gets the environment given; the program keeps its own",
         {"X=1"},
         [&] {
             Script("ENV.SH", "printf '%s|%s' \"$X\" \"$Y\" > OUT.TXT");
             const char environment[] = "Y=2\0";
             // The child sees Y from the block given and not X from the program's own environment.
             EXPECT_EQ(ExecSwap("D:\\ENV.SH", nullptr, "", environment, sizeof environment), 0);
             EXPECT_EQ(Read(fs::path(root) / "OUT.TXT"), "|2");
             // The program's environment holds only X=1 after the child.
             EXPECT_EQ(machine->dos().environment(), std::vector<std::string>{"X=1"});
         }},
        {"the errors a caller sees",
         {},
         [&] {
             EXPECT_EQ(kTempOk, 0);
             EXPECT_EQ(kTempNoSpace, -1);
             EXPECT_EQ(kTempNoName, -2);
             EXPECT_EQ(kTempNoAccess, -3);
             EXPECT_EQ(kTempOpenFailed, -4);
         }},
        {"without TMP or TEMP and no room in the current directory: no name",
         {},
         [&] {
             // No TMP or TEMP, no place callback and no room in the current directory:
             // kTempNoSpace.
             TempFile f(nullptr, 0xFFFFFFFFu);
             EXPECT_EQ(f.error(), kTempNoSpace);
             EXPECT_EQ(f.name(), nullptr);
         }},
        {"the swap file is the caller's to delete after the child",
         {"TMP=D:\\TMP"},
         [&] {
             Script("OK.SH", "exit 0");
             SwapFile f(nullptr, 1000);
             ASSERT_NE(f.name(), nullptr);
             // The swap file's name goes to ExecSwap, and the file is still there after the child,
             // for the caller to remove.
             EXPECT_EQ(ExecSwap("D:\\OK.SH", f.name(), "", nullptr, 0), 0);
             EXPECT_TRUE(fs::exists(tmp / "MOSTREL.swp"));
             f.Remove();
         }},
    };
    // Each row calls Start with its own environment before its checks run, and SCOPED_TRACE names
    // the row in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.environment);
        c.run();
    }
}

} // namespace
} // namespace mostrel
