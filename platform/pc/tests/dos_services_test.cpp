#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine_fixture.h"

namespace pc::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kData = 0x3000; // scratch segment for names and buffers

class DosServicesTest : public MachineTest {
protected:
    void SetUp() override {
        const char* base = std::getenv("TEST_OUTPUT_DIR");
        std::string templ = std::string(base ? base : "/tmp") + "/dosXXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        root = templ;
        MachineOptions options;
        options.dos.drives[3] = root; // D:
        options.dos.environment = std::vector<std::string>{"PATH=C:\\DOS", "PROMPT=$p$g"};
        options.dos.program_path = "C:\\MOSTREL\\MOSTREL.EXE";
        options.dos.start_time = 1767323045; // 2026-01-02 03:04:05 UTC
        ::setenv("TZ", "UTC", 1);
        make(options);
    }
    void TearDown() override { fs::remove_all(root); }

    // Puts a zero-terminated name at kData:offset.
    std::uint16_t put(std::uint16_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            machine->write8(kData, std::uint16_t(offset + i), std::uint8_t(text[i]));
        machine->write8(kData, std::uint16_t(offset + text.size()), 0);
        return offset;
    }
    std::string get(std::uint16_t seg, std::uint16_t offset) {
        auto bytes = machine->memory().read_string(linear(seg, offset), 256);
        return {bytes.begin(), bytes.end()};
    }
    Registers dos(Registers r) { return call(0x21, r); }
    Registers dos_name(std::uint16_t ax, const std::string& name, std::uint16_t cx = 0) {
        return dos(Registers{.ax = ax, .cx = cx, .dx = put(0, name), .ds = kData});
    }
    std::string read_host(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root;
};

TEST_F(DosServicesTest, FilesThroughHandles) {
    ASSERT_FALSE(dos_name(0x3900, "D:\\Sub").carry());
    Registers h = dos_name(0x3C00, "d:/sub\\DATA.TXT");
    ASSERT_FALSE(h.carry());
    put(0x100, "hello");
    Registers w = dos(Registers{.ax = 0x4000, .bx = h.ax, .cx = 5, .dx = 0x100, .ds = kData});
    EXPECT_EQ(w.ax, 5);
    EXPECT_FALSE(dos(Registers{.ax = 0x3E00, .bx = h.ax}).carry());
    EXPECT_EQ(read_host(fs::path(root) / "Sub" / "DATA.TXT"), "hello");

    // The name is found whatever its case.
    h = dos_name(0x3D02, "D:\\SUB\\data.txt");
    ASSERT_FALSE(h.carry());
    const Registers end = dos(Registers{.ax = 0x4202, .bx = h.ax});
    EXPECT_EQ(end.ax, 5);
    EXPECT_EQ(end.dx, 0);
    dos(Registers{.ax = 0x4200, .bx = h.ax, .cx = 0, .dx = 1});
    Registers rd = dos(Registers{.ax = 0x3F00, .bx = h.ax, .cx = 100, .dx = 0x200, .ds = kData});
    EXPECT_EQ(rd.ax, 4);
    EXPECT_EQ(get(kData, 0x200).substr(0, 4), "ello");
    dos(Registers{.ax = 0x4200, .bx = h.ax, .cx = 0, .dx = 2});
    dos(Registers{.ax = 0x4000, .bx = h.ax, .cx = 0, .dx = 0, .ds = kData}); // truncate here
    dos(Registers{.ax = 0x3E00, .bx = h.ax});
    EXPECT_EQ(read_host(fs::path(root) / "Sub" / "DATA.TXT"), "he");

    EXPECT_EQ(dos_name(0x4300, "D:\\SUB").cx & 0x10, 0x10);
    EXPECT_FALSE(dos(Registers{.ax = 0x5600,
                               .dx = put(0, "D:\\SUB\\DATA.TXT"),
                               .di = put(0x80, "D:\\sub\\new.txt"),
                               .ds = kData,
                               .es = kData})
                     .carry());
    EXPECT_TRUE(fs::exists(fs::path(root) / "Sub" / "new.txt"));
    // A name taken by a link that leads nowhere is still taken: it is not replaced.
    fs::create_symlink("nowhere", fs::path(root) / "Sub" / "LINK.TXT");
    const Registers taken = dos(Registers{.ax = 0x5600,
                                          .dx = put(0, "D:\\SUB\\NEW.TXT"),
                                          .di = put(0x80, "D:\\SUB\\LINK.TXT"),
                                          .ds = kData,
                                          .es = kData});
    EXPECT_TRUE(taken.carry());
    EXPECT_EQ(taken.ax, 5);
    EXPECT_TRUE(fs::is_symlink(fs::path(root) / "Sub" / "LINK.TXT"));
    EXPECT_TRUE(fs::exists(fs::path(root) / "Sub" / "new.txt"));
    EXPECT_FALSE(dos_name(0x4100, "D:\\SUB\\NEW.TXT").carry());

    const struct {
        std::uint16_t ax;
        const char* name;
        std::uint16_t error;
    } errors[] = {
        {0x3D00, "D:\\SUB\\GONE.TXT", 2}, {0x3D00, "D:\\NOPE\\X.TXT", 3},
        {0x3C00, "D:\\NOPE\\X.TXT", 3},   {0x3D00, "Q:\\X.TXT", 3},
        {0x3D00, "D:\\SUB", 5},           {0x4100, "D:\\SUB", 5},
        {0x3A00, "D:\\NOPE", 3},
        // A FIFO is no file: refused at once, whether opened or created over.
        {0x3D00, "D:\\SUB\\PIPE.TXT", 5}, {0x3D02, "D:\\SUB\\PIPE.TXT", 5},
        {0x3C00, "D:\\SUB\\PIPE.TXT", 5},
    };
    ASSERT_EQ(::mkfifo((fs::path(root) / "Sub" / "pipe.txt").c_str(), 0600), 0);
    for (const auto& e : errors) {
        const Registers r = dos_name(e.ax, e.name);
        EXPECT_TRUE(r.carry()) << e.name;
        EXPECT_EQ(r.ax, e.error) << std::hex << e.ax << " " << e.name;
    }
    EXPECT_EQ(dos(Registers{.ax = 0x3E00, .bx = 40}).ax, 6);
}

TEST_F(DosServicesTest, FirstOwnFileGetsHandleFiveAndAccessIsChecked) {
    std::ofstream(fs::path(root) / "IN.TXT") << "abc";
    const struct {
        std::uint16_t open_ax; // 3Dxx open with access xx, 3C00 create
        bool read_ok, write_ok;
    } cases[] = {
        {0x3D00, true, false}, {0x3D01, false, true}, {0x3D02, true, true}, {0x3C00, true, true}};
    for (const auto& c : cases) {
        const Registers h = dos_name(c.open_ax, c.open_ax == 0x3C00 ? "D:\\NEW.TXT" : "D:\\IN.TXT");
        ASSERT_FALSE(h.carry());
        EXPECT_EQ(h.ax, 5) << "0-4 are the standard devices";
        const Registers w = dos(Registers{.ax = 0x4000, .bx = h.ax, .cx = 1, .dx = 0, .ds = kData});
        EXPECT_EQ(w.carry(), !c.write_ok) << std::hex << c.open_ax;
        if (!c.write_ok) {
            EXPECT_EQ(w.ax, 5) << "access denied, not an invalid handle";
        }
        dos(Registers{.ax = 0x4200, .bx = h.ax});
        const Registers rd =
            dos(Registers{.ax = 0x3F00, .bx = h.ax, .cx = 1, .dx = 0, .ds = kData});
        EXPECT_EQ(rd.carry(), !c.read_ok) << std::hex << c.open_ax;
        if (!c.read_ok) {
            EXPECT_EQ(rd.ax, 5);
        }
        EXPECT_FALSE(dos(Registers{.ax = 0x3E00, .bx = h.ax}).carry());
    }
    // The printer handle takes output.
    EXPECT_EQ(dos(Registers{.ax = 0x4000, .bx = 4, .cx = 3, .dx = 0, .ds = kData}).ax, 3);
}

TEST_F(DosServicesTest, ANameTooLongToReadIsNotTakenForItsFirstBytes) {
    // "D:\" + 200-byte folder + "\" + 56-byte file: exactly the longest name.
    const std::string folder(200, 'A'), file(56, 'B');
    fs::create_directory(fs::path(root) / folder);
    std::ofstream(fs::path(root) / folder / file) << "x";
    const std::string longest = "D:\\" + folder + "\\" + file;
    ASSERT_EQ(longest.size(), 260u);
    const Registers ok = dos_name(0x3D00, longest);
    ASSERT_FALSE(ok.carry());
    dos(Registers{.ax = 0x3E00, .bx = ok.ax});
    const Registers cut = dos_name(0x3D00, longest + std::string(40, 'C'));
    EXPECT_TRUE(cut.carry());
    EXPECT_EQ(cut.ax, 3);
}

TEST_F(DosServicesTest, RedirectedStandardHandlesCloseTheirCopy) {
    auto open_fds = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = open_fds();
    const Registers h = dos_name(0x3C00, "D:\\OUT.TXT");
    ASSERT_FALSE(h.carry());
    // Output to the file through handle 1, then both closed: nothing stays open.
    ASSERT_FALSE(dos(Registers{.ax = 0x4600, .bx = h.ax, .cx = 1}).carry());
    put(0x100, "out");
    EXPECT_EQ(dos(Registers{.ax = 0x4000, .bx = 1, .cx = 3, .dx = 0x100, .ds = kData}).ax, 3);
    EXPECT_FALSE(dos(Registers{.ax = 0x3E00, .bx = 1}).carry());
    EXPECT_FALSE(dos(Registers{.ax = 0x3E00, .bx = h.ax}).carry());
    EXPECT_EQ(open_fds(), before);
    EXPECT_EQ(read_host(fs::path(root) / "OUT.TXT"), "out");
}

TEST_F(DosServicesTest, SearchesWithWildcards) {
    for (const char* name : {"A.MZL", "b.mzl", "c.txt", ".hidden", "a-very-long-host-name.mzl"})
        std::ofstream(fs::path(root) / name) << "12345";
    fs::create_directory(fs::path(root) / "SUBDIR");
    dos(Registers{.ax = 0x1A00, .dx = 0x400, .ds = kData});
    auto names = [&](const std::string& pattern, std::uint16_t attributes) {
        std::vector<std::string> out;
        Registers r = dos_name(0x4E00, pattern, attributes);
        while (!r.carry()) {
            out.push_back(get(kData, 0x400 + 0x1E));
            r = dos(Registers{.ax = 0x4F00});
        }
        EXPECT_EQ(r.ax, 18);
        return out;
    };
    EXPECT_EQ(names("D:\\*.mzl", 0), (std::vector<std::string>{"A.MZL", "b.mzl"}));
    EXPECT_EQ(names("D:\\?.*", 0x10), (std::vector<std::string>{"A.MZL", "b.mzl", "c.txt"}));
    EXPECT_EQ(names("D:\\*.*", 0x12),
              (std::vector<std::string>{".hidden", "A.MZL", "SUBDIR", "b.mzl", "c.txt"}));
    dos_name(0x4E00, "D:\\C.TXT", 0);
    EXPECT_EQ(machine->memory().read32(linear(kData, 0x400 + 0x1A)), 5u);
    EXPECT_EQ(machine->read8(kData, 0x400 + 0x15), 0x20);
    // Inside a subdirectory "." and ".." are there, as DOS lists them.
    EXPECT_EQ(names("D:\\SUBDIR\\*.*", 0x10), (std::vector<std::string>{".", ".."}));
}

// Host names are listed and named in code page 866: Cyrillic ones as their
// bytes there, round trip included; a name the code page cannot spell has a
// name of its own, which leads back to it, folders included.
TEST_F(DosServicesTest, NamesAreSpelledInCodePage866OrGivenOneOfTheirOwn) {
    std::ofstream(fs::path(root) / "caf\xC3\xA9.mzl") << "1";
    std::ofstream(fs::path(root) / "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.mzl") << "22";
    std::ofstream(fs::path(root) / "\xE5\x9B\xB3.mzl") << "333";
    fs::create_directory(fs::path(root) / "\xD0\x94\xD0\xBE\xD0\xBA");
    fs::create_directory(fs::path(root) / "G\xC3\xA9o");
    std::ofstream(fs::path(root) / "G\xC3\xA9o" / "in.mzl") << "4444";
    EXPECT_EQ(pc::dos_name("caf\xC3\xA9.mzl"), "caf_~62FE5E.mzl");
    EXPECT_EQ(pc::dos_name("\xE5\x9B\xB3.mzl"), "_~22CD29.mzl");
    EXPECT_EQ(pc::dos_name("G\xC3\xA9o"), "G_o~CA9877");
    dos(Registers{.ax = 0x1A00, .dx = 0x400, .ds = kData});
    std::vector<std::string> names;
    for (Registers r = dos_name(0x4E00, "D:\\*.*", 0x10); !r.carry();
         r = dos(Registers{.ax = 0x4F00}))
        names.push_back(get(kData, 0x400 + 0x1E));
    // The search record holds 12 characters: the longer name is for the long search.
    EXPECT_EQ(names, (std::vector<std::string>{"G_o~CA9877", "_~22CD29.mzl", "\x84\xAE\xAA",
                                               "\xE4\xAE\xE2\xAE.mzl"}));
    // The listed names open the host's files and folders, in any case.
    for (const char* listed : {"D:\\\xE4\xAE\xE2\xAE.mzl", "D:\\_~22cd29.MZL",
                               "D:\\CAF_~62FE5E.MZL", "D:\\g_o~ca9877\\IN.MZL"}) {
        SCOPED_TRACE(listed);
        const Registers h = dos_name(0x3D00, listed);
        ASSERT_FALSE(h.carry());
        EXPECT_FALSE(dos(Registers{.ax = 0x3E00, .bx = h.ax}).carry());
    }
    // A look-alike that is no host's name opens nothing.
    EXPECT_TRUE(dos_name(0x3D00, "D:\\_~22CD2A.mzl").carry());
    EXPECT_FALSE(dos_name(0x3B00, "D:\\\x84\xAE\xAA").carry());
    dos(Registers{.ax = 0x4700, .dx = 4, .si = 0x300, .ds = kData});
    EXPECT_EQ(get(kData, 0x300), "\x84\xAE\xAA");

    std::array<std::string, pc::DosPaths::kDrives> drives{};
    drives[3] = root;
    pc::DosPaths paths(drives, 3, root + "/G\xC3\xA9o");
    std::string dir = "x";
    EXPECT_TRUE(paths.current_directory(4, dir));
    EXPECT_EQ(dir, "G_o~CA9877");
    EXPECT_EQ(paths.resolve("D:\\G_O~CA9877\\..\\CAF_~62FE5E.MZL").host, root + "/caf\xC3\xA9.mzl");
}

// The long-name search (714Eh, 714Fh, 71A1h): whole names with their short
// form, the attributes asked for, in name order, to the end and closed.
TEST_F(DosServicesTest, LongNameSearches) {
    const fs::path d(root);
    for (const char* name : {"A.MZL", "b.mzl", "deux mots.mzl", "longfilename.mzl", ".h.mzl",
                             "\xE5\x9B\xB3.mzl", "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.mzl"})
        std::ofstream(d / name) << "12345";
    fs::create_directory(d / "Long Folder");
    fs::create_directory(d / "SUBDIR");
    constexpr std::uint16_t kRec = 0x400;
    auto first = [&](const std::string& spec, std::uint16_t cx, std::uint16_t si = 1) {
        return dos(Registers{.ax = 0x714E,
                             .cx = cx,
                             .dx = put(0, spec),
                             .si = si,
                             .di = kRec,
                             .ds = kData,
                             .es = kData,
                             .flags = 1});
    };
    auto next = [&](std::uint16_t handle, std::uint16_t si = 1) {
        return dos(Registers{.ax = 0x714F, .bx = handle, .si = si, .di = kRec, .es = kData});
    };
    auto close = [&](std::uint16_t handle) { return dos(Registers{.ax = 0x71A1, .bx = handle}); };
    // Code page 866 letters have no case here: the short form upper-cases the Latin ones.
    const std::string hidden = ".h.mzl", cyrillic = "\xE4\xAE\xE2\xAE.mzl|\xE4\xAE\xE2\xAE.MZL",
                      own = "_~22CD29.mzl|_~22CD29.MZL";
    const struct {
        std::string spec;
        std::uint16_t cx;               // CL allowed, CH required
        std::vector<std::string> names; // "long|short"
    } rows[] = {
        // A name the code page cannot spell comes by a name of its own; the
        // Cyrillic one is there in its bytes; hidden ones only when asked for.
        {"D:\\*.mzl",
         0,
         {"A.MZL|", own, "b.mzl|B.MZL", "deux mots.mzl|", "longfilename.mzl|", cyrillic}},
        {"D:\\*.MZL",
         0x02,
         {hidden + "|", "A.MZL|", own, "b.mzl|B.MZL", "deux mots.mzl|", "longfilename.mzl|",
          cyrillic}},
        {"D:\\deux*", 0, {"deux mots.mzl|"}},
        {"d:/*NAME.*", 0, {"longfilename.mzl|"}},
        {"D:\\?.mzl", 0, {"A.MZL|", "b.mzl|B.MZL"}},
        // Folders when allowed, alone when required; none of "." and ".." at the root.
        {"D:\\*o*", 0x10, {"Long Folder|", "deux mots.mzl|", "longfilename.mzl|"}},
        {"D:\\*", 0x1010, {"Long Folder|", "SUBDIR|"}},
        {"D:\\SUBDIR\\*.*", 0x10, {".|", "..|"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spec);
        std::vector<std::string> names;
        Registers r = first(row.spec, row.cx);
        ASSERT_FALSE(r.carry()) << r.ax;
        const std::uint16_t handle = r.ax;
        for (; !r.carry(); r = next(handle))
            names.push_back(get(kData, kRec + 0x2C) + "|" + get(kData, kRec + 0x130));
        EXPECT_EQ(r.ax, 18);
        EXPECT_EQ(names, row.names);
        // Past the end it stays at the end until closed.
        EXPECT_EQ(next(handle).ax, 18);
        EXPECT_FALSE(close(handle).carry());
        // A closed search is gone: a bad handle, never a crash.
        EXPECT_EQ(next(handle).ax, 6);
        EXPECT_EQ(close(handle).ax, 6);
    }

    // Nothing found: no handle; a folder that is not there.
    const struct {
        const char* spec;
        std::uint16_t si, error;
    } errors[] = {{"D:\\*.none", 1, 18}, {"D:\\NOPE\\*", 1, 3}, {"D:\\*", 2, 1}};
    for (const auto& e : errors) {
        const Registers r = first(e.spec, 0, e.si);
        EXPECT_TRUE(r.carry()) << e.spec;
        EXPECT_EQ(r.ax, e.error) << e.spec;
    }
    EXPECT_EQ(next(0xBEEF).ax, 6);

    // The fields of one record, with both kinds of time.
    const struct timespec when[2] = {{1767323046, 0}, {1767323046, 0}}; // 2026-01-02 03:04:06 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, (d / "longfilename.mzl").c_str(), when, 0), 0);
    for (std::uint16_t si : {0, 1}) {
        SCOPED_TRACE(si);
        machine->memory().write_block(
            linear(kData, kRec), std::vector<std::uint8_t>(DosServices::kFindDataSize + 1, 0xEE));
        const Registers r = first("D:\\LONGFILENAME.MZL", 0, si);
        ASSERT_FALSE(r.carry());
        EXPECT_EQ(r.cx, 0);
        auto at32 = [&](std::uint16_t at) {
            return machine->memory().read32(linear(kData, kRec + at));
        };
        EXPECT_EQ(at32(0x00), 0x20u);
        EXPECT_EQ(at32(0x1C), 0u);
        EXPECT_EQ(at32(0x20), 5u);
        for (std::uint16_t at : {0x04, 0x14}) {
            if (si == 1) {
                EXPECT_EQ(at32(at), std::uint32_t((2026 - 1980) << 9 | 1 << 5 | 2) << 16 |
                                        (3 << 11 | 4 << 5 | 3));
                EXPECT_EQ(at32(at + 4), 0u);
            } else {
                const std::uint64_t ft = (1767323046ull + 11644473600ull) * 10000000ull;
                EXPECT_EQ(at32(at), std::uint32_t(ft));
                EXPECT_EQ(at32(at + 4), std::uint32_t(ft >> 32));
            }
        }
        EXPECT_EQ(get(kData, kRec + 0x2C), "longfilename.mzl");
        // The whole record is written: the end of the short name and its zeros.
        EXPECT_EQ(machine->read8(kData, kRec + 0x13D), 0);
        EXPECT_EQ(machine->read8(kData, kRec + DosServices::kFindDataSize), 0xEE);
        close(r.ax);
    }

    // Searches left open are bounded; closing one frees a place.
    std::vector<std::uint16_t> open;
    for (std::size_t i = 0; i < DosServices::kLongSearches; ++i) {
        const Registers r = first("D:\\*", 0);
        ASSERT_FALSE(r.carry());
        open.push_back(r.ax);
    }
    EXPECT_EQ(first("D:\\*", 0).ax, 4);
    EXPECT_FALSE(close(open[3]).carry());
    EXPECT_FALSE(first("D:\\*", 0).carry());

    // Other long-name functions are refused as DOS without them refuses them;
    // the short search still stops at 12 characters.
    EXPECT_EQ(dos_name(0x7139, "D:\\X").ax, 0x7100);
    dos(Registers{.ax = 0x1A00, .dx = 0x400, .ds = kData});
    EXPECT_EQ(dos_name(0x4E00, "D:\\longfilename.mzl").ax, 18);
}

TEST_F(DosServicesTest, DrivesAndDirectories) {
    fs::create_directories(fs::path(root) / "One" / "Two");
    dos(Registers{.ax = 0x0E03, .dx = 3});
    EXPECT_EQ(dos(Registers{.ax = 0x1900}).al(), 3);
    EXPECT_FALSE(dos_name(0x3B00, "one\\TWO").carry());
    Registers cwd = dos(Registers{.ax = 0x4700, .dx = 0, .si = 0x300, .ds = kData});
    EXPECT_FALSE(cwd.carry());
    EXPECT_EQ(get(kData, 0x300), "One\\Two");
    // Nothing climbs above the drive's folder.
    EXPECT_FALSE(dos_name(0x3B00, "..\\..\\..\\..").carry());
    dos(Registers{.ax = 0x4700, .dx = 4, .si = 0x300, .ds = kData});
    EXPECT_EQ(get(kData, 0x300), "");
    EXPECT_EQ(dos_name(0x3B00, "D:\\MISSING").ax, 3);
    EXPECT_EQ(dos(Registers{.ax = 0x4700, .dx = 9, .si = 0x300, .ds = kData}).ax, 15);

    const Registers space = dos(Registers{.ax = 0x3600, .dx = 4});
    EXPECT_EQ(space.ax, 64);
    EXPECT_EQ(space.cx, 512);
    EXPECT_GT(space.dx, 0);
    EXPECT_EQ(dos(Registers{.ax = 0x3600, .dx = 26}).ax, 0xFFFF);
}

TEST_F(DosServicesTest, TimeFromTheMachineClock) {
    display.virtual_clock().advance(1234);
    const Registers t = dos(Registers{.ax = 0x2C00});
    EXPECT_EQ(t.ch(), 3);
    EXPECT_EQ(t.cl(), 4);
    EXPECT_EQ(t.dh(), 6);
    EXPECT_EQ(t.dl(), 23);
    const Registers d = dos(Registers{.ax = 0x2A00});
    EXPECT_EQ(d.cx, 2026);
    EXPECT_EQ(d.dh(), 1);
    EXPECT_EQ(d.dl(), 2);
    // BIOS ticks: 18.2 a second.
    display.virtual_clock().advance(10000 - 1234);
    EXPECT_EQ(call(0x1A, Registers{}).dx, 182);
    // Past a day the count starts again and the day flag is given once.
    display.virtual_clock().advance(24ull * 3600 * 1000);
    const Registers day = call(0x1A, Registers{});
    EXPECT_EQ(day.al(), 1);
    EXPECT_LT(day.dx, 200);
    EXPECT_EQ(call(0x1A, Registers{}).al(), 0);
}

// A packed pair comes back as the time it was made from; one naming no real
// time (as a damaged directory entry may) gives -1, never a time nearby.
TEST(DosDatesTest, PackedPairsRoundTripAndInvalidOnesNameNoTime) {
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 1, t.tm_mday = 28, t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 58;
    t.tm_isdst = -1;
    std::tm copy = t;
    const std::time_t when = std::mktime(&copy);
    EXPECT_EQ(dos_local_time(dos_date(t), dos_time(t)), when);
    const auto date = [](int y, int m, int d) {
        return std::uint16_t((y - 1980) << 9 | m << 5 | d);
    };
    const auto time = [](int h, int m, int s) { return std::uint16_t(h << 11 | m << 5 | s / 2); };
    struct Case {
        std::uint16_t date, time;
    } invalid[] = {{0, 0},
                   {date(2026, 13, 1), 0},
                   {date(2026, 2, 0), 0},
                   {date(2026, 2, 30), 0},
                   {date(2026, 2, 28), time(24, 0, 0)},
                   {date(2026, 2, 28), time(12, 60, 0)},
                   {date(2026, 2, 28), time(12, 0, 60)}};
    for (const Case& c : invalid)
        EXPECT_EQ(dos_local_time(c.date, c.time), std::time_t(-1)) << c.date << " " << c.time;
}

TEST_F(DosServicesTest, ProcessEnvironmentAndMemoryBlocks) {
    const std::uint16_t psp = dos(Registers{.ax = 0x6200}).bx;
    EXPECT_EQ(machine->read16(psp, 0), 0x20CD);
    const std::uint16_t env = machine->read16(psp, 0x2C);
    EXPECT_EQ(get(env, 0), "PATH=C:\\DOS");
    EXPECT_EQ(get(env, 12), "PROMPT=$p$g");
    EXPECT_EQ(machine->read16(env, 12 + 12 + 1), 1);
    EXPECT_EQ(get(env, 12 + 12 + 3), "C:\\MOSTREL\\MOSTREL.EXE");

    Registers a = dos(Registers{.ax = 0x4800, .bx = 0x100});
    ASSERT_FALSE(a.carry());
    const std::uint16_t block = a.ax;
    EXPECT_EQ(machine->read8(std::uint16_t(block - 1), 0), 'M');
    EXPECT_EQ(machine->read16(std::uint16_t(block - 1), 1), psp);
    EXPECT_EQ(machine->read16(std::uint16_t(block - 1), 3), 0x100);
    EXPECT_FALSE(dos(Registers{.ax = 0x4A00, .bx = 0x200, .es = block}).carry());
    Registers huge = dos(Registers{.ax = 0x4800, .bx = 0xFFFF});
    EXPECT_TRUE(huge.carry());
    EXPECT_EQ(huge.ax, 8);
    const std::uint16_t largest = huge.bx;
    EXPECT_FALSE(dos(Registers{.ax = 0x4800, .bx = largest}).carry());
    EXPECT_FALSE(dos(Registers{.ax = 0x4900, .es = block}).carry());
    EXPECT_EQ(dos(Registers{.ax = 0x4900, .es = 0x1234}).ax, 9);
    // A program that tramples a control block gets "destroyed" instead of a crash.
    machine->write8(std::uint16_t(block - 1), 0, 'X');
    EXPECT_EQ(dos(Registers{.ax = 0x4800, .bx = 1}).ax, 7);
}

TEST_F(DosServicesTest, ControlBlocksRunningPastTheEndAreDestroyed) {
    // A trampled size that leads out of conventional memory (or round to the block
    // itself) must end in "destroyed", never in a walk that does not stop.
    for (const std::uint16_t size : {0xFFFF, 0xEFFF}) {
        for (const std::uint16_t ah : {0x48, 0x4A}) {
            make(MachineOptions{});
            Registers a = dos(Registers{.ax = 0x4800, .bx = 0x10});
            ASSERT_FALSE(a.carry());
            const std::uint16_t block = a.ax;
            machine->write16(std::uint16_t(block - 1), 3, size);
            const Registers r =
                dos(Registers{.ax = std::uint16_t(ah << 8), .bx = 0x20, .es = block});
            EXPECT_TRUE(r.carry()) << std::hex << size << " " << ah;
            EXPECT_EQ(r.ax, 7) << std::hex << size << " " << ah;
        }
    }
}

TEST_F(DosServicesTest, TemporaryFilesAreCreatedExclusively) {
    put(0, "D:\\");
    const Registers t = dos(Registers{.ax = 0x5A00, .cx = 0, .dx = 0, .ds = kData});
    ASSERT_FALSE(t.carry());
    const std::string name = get(kData, 0);
    ASSERT_EQ(name.substr(0, 3), "D:\\");
    const fs::path host = fs::path(root) / name.substr(3);
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    dos(Registers{.ax = 0x3E00, .bx = t.ax});
    EXPECT_EQ(dos_name(0x5B00, name).ax, 80);
    // Not through a planted link either.
    fs::create_symlink("/nonexistent-target", fs::path(root) / "LINK");
    EXPECT_TRUE(dos_name(0x5B00, "D:\\LINK").carry());
    EXPECT_FALSE(fs::exists("/nonexistent-target"));
}

TEST_F(DosServicesTest, ExecRunsAHostProgramWithArgumentsAndEnvironment) {
    const std::string out = root + "/child.out";
    std::string dos_child = std::string("C:") + PC_EXEC_CHILD;
    std::replace(dos_child.begin(), dos_child.end(), '/', '\\');
    // Environment block at 4000:0000, command tail at 3000:0200, parameter block at 3000:0300.
    std::uint16_t at = 0;
    for (const std::string& e : {"PC_CHILD_OUT=" + out, std::string("PC_CHILD_EXIT=7")}) {
        for (char c : e)
            machine->write8(0x4000, at++, std::uint8_t(c));
        machine->write8(0x4000, at++, 0);
    }
    machine->write8(0x4000, at, 0);
    const std::string tail = " a  \"b c\" $(touch x);y";
    machine->write8(kData, 0x200, std::uint8_t(tail.size()));
    for (std::size_t i = 0; i < tail.size(); ++i)
        machine->write8(kData, std::uint16_t(0x201 + i), std::uint8_t(tail[i]));
    machine->write8(kData, std::uint16_t(0x201 + tail.size()), 0x0D);
    machine->write16(kData, 0x300, 0x4000);
    machine->write16(kData, 0x302, 0x200);
    machine->write16(kData, 0x304, kData);
    dos(Registers{.ax = 0x0E03, .dx = 3});
    const unsigned presented = display.presented();
    machine->keyboard().push(0x1372); // "r", stuffed for the child

    const Registers r = dos(
        Registers{.ax = 0x4B00, .bx = 0x300, .dx = put(0, dos_child), .ds = kData, .es = kData});
    ASSERT_FALSE(r.carry()) << r.ax;
    EXPECT_EQ(dos(Registers{.ax = 0x4D00}).ax, 0x0007);
    EXPECT_EQ(read_host(out), "a\nb c\n$(touch\nx);y\ncwd=" + root + "\n")
        << "words as given, nothing expanded";
    EXPECT_GT(display.presented(), presented) << "the screen was given back and redrawn";
    EXPECT_FALSE(machine->keyboard().peek()) << "keys for the child do not come back";

    const Registers missing = dos(Registers{
        .ax = 0x4B00, .bx = 0x300, .dx = put(0, "C:\\no\\such.exe"), .ds = kData, .es = kData});
    EXPECT_TRUE(missing.carry());
    EXPECT_EQ(missing.ax, 3);
    EXPECT_EQ(dos(Registers{.ax = 0x4D00}).ax, 0) << "no stale status";
    const auto direct = machine->dos().exec("D:\\nothing.exe", "", {});
    EXPECT_EQ(direct.error, 2);
}

TEST_F(DosServicesTest, ExecStatusWordForEachEnding) {
    std::string child = std::string("C:") + PC_EXEC_CHILD;
    std::replace(child.begin(), child.end(), '/', '\\');
    const struct {
        std::vector<std::string> environment;
        std::uint16_t status;
    } cases[] = {
        {{"PC_CHILD_EXIT=0"}, 0x0000},
        {{"PC_CHILD_EXIT=255"}, 0x00FF},
        {{"PC_CHILD_SIGNAL=2"}, 0x0100},  // interrupted: as Ctrl-C
        {{"PC_CHILD_SIGNAL=15"}, 0x0200}, // killed
        // Ctrl-C and Ctrl-\ in the terminal reach this program too: they are
        // the child's alone (were they not, this test would end here).
        {{"PC_CHILD_PARENT_SIGNAL=2", "PC_CHILD_SIGNAL=2"}, 0x0100},
        {{"PC_CHILD_PARENT_SIGNAL=3", "PC_CHILD_EXIT=0"}, 0x0000},
    };
    for (const auto& c : cases) {
        const auto out = machine->dos().exec(child, "", c.environment);
        EXPECT_EQ(out.error, 0);
        EXPECT_EQ(out.status, c.status) << c.environment[0];
    }
    // A program started with Ctrl-C ignored passes that on to its children.
    ::signal(SIGINT, SIG_IGN);
    const auto ignored = machine->dos().exec(child, "", {"PC_CHILD_SIGNAL=2"});
    ::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(ignored.status, 0x0000);
    // And afterwards they are this program's again.
    for (int signal : {SIGINT, SIGQUIT}) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
    // A file that may not be run is refused before anything starts.
    std::ofstream(fs::path(root) / "plain.exe") << "not a program";
    EXPECT_EQ(machine->dos().exec("D:\\PLAIN.EXE", "", {}).error, 5);
}

} // namespace
} // namespace pc::testing
