#include "host/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host_testing/as_user.h"

// Flushes to the disk, counted: this program's calls come here rather than
// to the C library's.
namespace {
int gFlushes = 0;
}
extern "C" int fsync(int fd) {
    ++gFlushes;
    return int(::syscall(SYS_fsync, fd));
}

namespace host {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/host_files.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Make(const std::string& name, const std::string& bytes) {
        const std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void Age(const std::string& path) {
        const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    fs::path dir;
};

// Anything but a regular file is refused at once: no open ever waits for a
// writer on a FIFO.
TEST_F(Files, OnlyRegularFilesOpenAndNothingWaits) {
    const std::string plain = Make("plain.txt", "abc");
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int access, error;
    } cases[] = {
        {fifo, O_RDONLY, EINVAL},
        {fifo, O_RDWR, EINVAL},
        {dir.string(), O_RDONLY, EISDIR},
        {"/dev/null", O_RDONLY, EINVAL},
        {(dir / "missing").string(), O_RDONLY, ENOENT},
        {fifo, O_WRONLY, EINVAL},
        {fifo, O_WRONLY | O_CREAT | O_TRUNC, EINVAL},
        {plain, O_WRONLY | O_CREAT | O_EXCL, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(open_regular(c.path, c.access), -1);
        EXPECT_EQ(errno, c.error);
    }
    const int fd = open_regular(plain, O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    const int made = open_regular((dir / "new").string(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    ASSERT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(fs::status(dir / "new").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    std::string bytes = "kept";
    EXPECT_FALSE(read_regular(fifo, bytes, 100));
    EXPECT_EQ(bytes, "kept");
}

TEST_F(Files, ReadingStopsAtTheLimitAndSaysMoreLayBeyond) {
    const std::string p = Make("text", std::string(5000, 'x') + "end");
    std::string bytes;
    bool longer = true;
    ASSERT_TRUE(read_regular(p, bytes, 6000, &longer));
    EXPECT_EQ(bytes.size(), 5003u);
    EXPECT_FALSE(longer);
    ASSERT_TRUE(read_regular(p, bytes, 5003, &longer));
    EXPECT_FALSE(longer);
    ASSERT_TRUE(read_regular(p, bytes, 100, &longer));
    EXPECT_EQ(bytes, std::string(100, 'x'));
    EXPECT_TRUE(longer);
    // /proc files say they are empty and are not.
    ASSERT_TRUE(read_regular("/proc/self/status", bytes, 100000, &longer));
    EXPECT_NE(bytes.find("Pid:"), std::string::npos);
}

// Both promises replace a file whole or leave it untouched; only the one for
// the user's work waits for the disk, the file's and then the folder's.
TEST_F(Files, AReplacedFileIsWholeOrUntouched) {
    for (const Durability durability : {Durability::kOnDisk, Durability::kInPlace}) {
        const bool on_disk = durability == Durability::kOnDisk;
        SCOPED_TRACE(on_disk ? "on disk" : "in place");
        const std::string p = Make("a.mzl", "old");
        ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
        {
            ReplacingFile f(p, durability);
            ASSERT_TRUE(f.ok());
            EXPECT_TRUE(f.write("new and longer", 14));
            EXPECT_EQ(Read(p), "old"); // nothing shows before the commit
            f.abandon();
        }
        EXPECT_EQ(Read(p), "old");
        EXPECT_EQ(Names(), std::vector<std::string>{"a.mzl"});
        const int flushes = gFlushes;
        ASSERT_TRUE(replace_file(p, "new", 3, durability));
        EXPECT_EQ(gFlushes - flushes, on_disk ? 2 : 0);
        EXPECT_EQ(Read(p), "new");
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(Names(), std::vector<std::string>{"a.mzl"});

        // A write that fails (the file size limit here, as a full disk would)
        // leaves the old file and no temporary.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const std::string big(10000, 'b');
            ReplacingFile f(p, durability);
            const bool wrote = f.write(big.data(), big.size());
            ::_exit(!wrote && !f.commit() && f.error() == EFBIG ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(Read(p), "new");
        EXPECT_EQ(Names(), std::vector<std::string>{"a.mzl"});
        fs::remove(p);
    }
}

TEST_F(Files, ALinkStaysALinkAndSpecialTargetsAreRefused) {
    const std::string real = Make("real.qvf", "old");
    const std::string link = (dir / "link.qvf").string();
    fs::create_symlink("real.qvf", link);
    ASSERT_TRUE(replace_file(link, "new", 3));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new");

    const std::string fifo = (dir / "f.tex").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ReplacingFile f(fifo);
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.error(), EINVAL);
    EXPECT_FALSE(f.commit());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// In a folder that everyone may write and where the sticky bit keeps each
// user's names their own (as /tmp), a link is followed only as the kernel
// follows it where it guards links: never one that another user planted, by a
// save nor by an open for writing, whatever it points to; one of the user's
// own, or of the folder's owner, is. Elsewhere a link is followed.
TEST_F(Files, ALinkPlantedByAnotherUserIsNeverFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to give links and folders to another user";
    const uid_t me = ::geteuid(), other = 65534;
    const std::string target = Make("notes.txt", "mine");
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    const std::string link = (shared / "example.mzl").string();
    struct Case {
        const char* what;
        uid_t link_owner, folder_owner;
        mode_t folder_mode;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder all may write", other, me, 01777, false},
        {"the user's own link there", me, me, 01777, true},
        {"the folder owner's link there", other, other, 01777, true},
        {"another user's link in a folder without the sticky bit", other, me, 0777, true},
        {"another user's link in a sticky folder others may not write", other, me, 01775, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "mine";
        fs::remove(link);
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
        errno = 0;
        EXPECT_EQ(replace_file(link, "new", 3), c.followed);
        if (!c.followed) {
            EXPECT_EQ(errno, EACCES);
        }
        EXPECT_EQ(Read(target), c.followed ? "new" : "mine");
        EXPECT_TRUE(fs::is_symlink(link));
        const int fd = open_regular(link, O_WRONLY | O_TRUNC);
        EXPECT_EQ(fd >= 0, c.followed);
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(Read(target).empty(), c.followed);
    }
    // A planted link to a folder, in the middle of the path, is no way round.
    ::chown(shared.c_str(), me, me);
    ::chmod(shared.c_str(), 01777);
    const fs::path folder_link = shared / "cours";
    fs::create_directory_symlink(dir, folder_link);
    ASSERT_EQ(::lchown(folder_link.c_str(), other, other), 0);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "mine";
    EXPECT_FALSE(replace_file((folder_link / "notes.txt").string(), "new", 3));
    EXPECT_EQ(Read(target), "mine");
}

// A file reached through a link is replaced only when the user could have
// opened it for writing through that link: the rename needs only the folder.
TEST_F(Files, AFileTheUserCannotWriteIsNotReplacedThroughALink) {
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const fs::path own = dir / "own";
    fs::create_directory(own);
    const std::string target = (own / "kept.qvf").string();
    std::ofstream(target, std::ios::binary) << "kept";
    const std::string link = (own / "link.qvf").string();
    fs::create_symlink("kept.qvf", link);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chown(own.c_str(), user, user), 0);
        ASSERT_EQ(::chown(target.c_str(), user, user), 0);
        ASSERT_EQ(::lchown(link.c_str(), user, user), 0);
    }
    EXPECT_EQ(testing::RunAs(user, [&] { return !replace_file(link, "new", 3) && errno == EACCES; }),
              testing::StepEnd::Passed);
    EXPECT_EQ(Read(target), "kept");
    EXPECT_TRUE(fs::is_symlink(link));
}

// A save killed midway leaves its temporary; the next save of the same target
// removes it, but never one that a live save holds, one just made, another
// target's, or a user's file of a similar name.
TEST_F(Files, TheNextSaveRemovesTheStaleTemporariesOfItsTarget) {
    const std::string p = Make("pic.mzl", "old");
    std::string stale, held, fresh, other;
    {
        // Temporaries as real saves make them, left behind as a kill would.
        ReplacingFile a(p), b(p), c(p), d((dir / "other.mzl").string());
        stale = a.temporary();
        held = b.temporary();
        fresh = c.temporary();
        other = d.temporary();
        for (const std::string& t : {stale, held, fresh, other})
            ASSERT_EQ(::link(t.c_str(), (t + ".keep").c_str()), 0);
    }
    for (const std::string& t : {stale, held, fresh, other})
        fs::rename(t + ".keep", t);
    EXPECT_TRUE(is_temporary_of(fs::path(stale).filename().string(), "pic.mzl"));
    EXPECT_FALSE(is_temporary_of(fs::path(other).filename().string(), "pic.mzl"));
    for (const std::string& t : {stale, held, other})
        Age(t);
    const std::string lookalike = Make("pic.mzl.abc123", "mine");
    Age(lookalike);
    const int lock = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    ASSERT_TRUE(replace_file(p, "new", 3));
    ::close(lock);
    EXPECT_EQ(Read(p), "new");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(Read(lookalike), "mine");
}

} // namespace
} // namespace host
