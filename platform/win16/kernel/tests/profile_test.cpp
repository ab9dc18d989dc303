/*
 * Tests profile files through the profile calls: the exact CRLF bytes written, case-blind lookup
 * of sections and keys, and deletion of keys and sections. It also tests bare names resolved under
 * the Windows directory, and that a failed write, a symbolic link or an empty value leaves the
 * right file and the right text.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"
#include "win16/kernel.h"
#include "win16/module.h"

namespace {

// Returns the first n bytes of the buffer, where n is GetPrivateProfileString's result, with
// embedded NULs kept; the 0xAA fill keeps bytes the call did not write from passing as zeros.
std::string get(const std::string& file, const char* section, const char* key,
                const char* fallback = "rien", int size = 79) {
    std::string buf(std::size_t(size), '\xAA');
    int n = GetPrivateProfileString(section, key, fallback, buf.data(), size, file.c_str());
    return buf.substr(0, std::size_t(n));
}

} // namespace

TEST(Profile, WritesTheExactBytesAndReadsThemBack) {
    TempFolder dir;
    std::string f = dir / "quelvix.cf2";
    ASSERT_TRUE(WritePrivateProfileString("Menu Fichier", "Nouvelle figure", "oui", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Menu Fen\xEAtre",
                                          "Plein \xE9"
                                          "cran",
                                          "non", f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Menu Fichier",
                                          "Pr\xE9"
                                          "f\xE9rences",
                                          "non", f.c_str()));
    // Writing to an existing section and key given in another case replaces the value but keeps
    // the spelling written first.
    ASSERT_TRUE(WritePrivateProfileString("menu fichier", "NOUVELLE FIGURE", "non", f.c_str()));
    // Sections appear in the order they were first written, separated by an empty line.
    EXPECT_EQ(dir.read("quelvix.cf2"), "[Menu Fichier]\r\n"
                                       "Nouvelle figure=non\r\n"
                                       "Pr\xE9"
                                       "f\xE9rences=non\r\n"
                                       "\r\n"
                                       "[Menu Fen\xEAtre]\r\n"
                                       "Plein \xE9"
                                       "cran=non\r\n");
    EXPECT_EQ(get(f, "MENU FICHIER", "nouvelle figure"), "non");
    EXPECT_EQ(get(f, "Menu Fichier", "absent"), "rien");
    EXPECT_EQ(get(f, "Absent", "absent"), "rien");
    // A size of 3 leaves room for two characters and the terminating NUL.
    EXPECT_EQ(get(f, "Menu Fichier", "Nouvelle figure", "rien", 3), "no");
    // A null section lists the section names, each ending in NUL, so two 12-byte names make 26; a
    // null key lists the keys, so 15 + 1 + 11 + 1 = 28.
    EXPECT_EQ(get(f, nullptr, nullptr, "", 64), std::string("Menu Fichier\0Menu Fen\xEAtre\0", 26));
    EXPECT_EQ(get(f, "Menu Fichier", nullptr, "", 64), std::string("Nouvelle figure\0Pr\xE9"
                                                                   "f\xE9rences\0",
                                                                   28));
}

TEST(Profile, DeletesKeysAndSectionsAndKeepsOtherLines) {
    TempFolder dir;
    dir.write("a.ini", "; remarque\r\n[Un]\r\na = 1 \r\nb=2\r\n\r\n[Deux]\r\nc=3\r\n\r\n[Nouvelle "
                       "figure]\r\nPoint A\r\n");
    std::string f = dir / "a.ini";
    // Blanks around a value are dropped, so "a = 1 " reads as 1.
    EXPECT_EQ(get(f, "Un", "a"), "1");
    EXPECT_EQ(GetPrivateProfileInt("Un", "b", 9, f.c_str()), 2u);
    EXPECT_EQ(GetPrivateProfileInt("Un", "z", 9, f.c_str()), 9u);
    ASSERT_TRUE(WritePrivateProfileString("Un", "a", nullptr, f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Deux", nullptr, nullptr, f.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Un", "d", "4", f.c_str()));
    // Deleting a section that is not there still succeeds and changes nothing.
    ASSERT_TRUE(WritePrivateProfileString("Absente", nullptr, nullptr, f.c_str()));
    // The comment line and the keyless line under [Nouvelle figure] remain. [Deux] is removed
    // along with its trailing empty line, and d goes after b, before the empty line.
    EXPECT_EQ(dir.read("a.ini"),
              "; remarque\r\n[Un]\r\nb=2\r\nd=4\r\n\r\n[Nouvelle figure]\r\nPoint A\r\n");
}

TEST(Profile, BareNamesLiveInTheWindowsDirectory) {
    TempFolder dir;
    win16::SetWindowsDirectory(dir.path());
    ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,LPT1:"));
    ASSERT_TRUE(WritePrivateProfileString("Un", "a", "1", "QUELVIX.CF2"));
    char buffer[32];
    GetProfileString("Windows", "Device", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "PDF,pdf,LPT1:");
    EXPECT_EQ(GetPrivateProfileInt("un", "A", 0, "quelvix.cf2"), 1u); // found without case
    EXPECT_EQ(dir.read("WIN.INI"), "[windows]\r\ndevice=PDF,pdf,LPT1:\r\n");
    // The 32-byte buffer holds at most 31 characters plus the NUL, so the count is the path length
    // capped at 31.
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer),
              std::min<UINT>(31, UINT(dir.path().size())));
    // The Windows directory is a setting of the whole process, so it is set back for later tests.
    win16::SetWindowsDirectory(".");
}

// A Windows directory that is not there yet (a first start) reads as empty
// and is made, with its missing parents, by the first profile written there.
TEST(Profile, TheWindowsDirectoryIsMadeByTheFirstWrite) {
    TempFolder dir;
    const std::string windows = dir / "config/quelvix";
    win16::SetWindowsDirectory(windows);
    char buffer[32];
    GetProfileString("windows", "device", "rien", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "rien");
    EXPECT_FALSE(std::filesystem::exists(windows));
    ASSERT_TRUE(WriteProfileString("windows", "device", "PDF"));
    EXPECT_EQ(dir.read("config/quelvix/WIN.INI"), "[windows]\r\ndevice=PDF\r\n");
    win16::SetWindowsDirectory(".");
}

TEST(Profile, NewSectionAfterAnUnterminatedLastLine) {
    TempFolder dir;
    dir.write("b.ini", "[Un]\r\na=1");
    std::string f = dir / "b.ini";
    // The last line lacks its CRLF, so the write first ends that line, then adds the empty line
    // and the new section.
    ASSERT_TRUE(WritePrivateProfileString("Deux", "b", "2", f.c_str()));
    EXPECT_EQ(dir.read("b.ini"), "[Un]\r\na=1\r\n\r\n[Deux]\r\nb=2\r\n");
}

TEST(Profile, FailedWriteLeavesTheOldFile) {
    TempFolder dir;
    const std::string old = "[Un]\r\na=1\r\n[Long]\r\nb=" + std::string(8000, 'b') + "\r\n";
    dir.write("p.ini", old);
    std::string f = dir / "p.ini";
    // The file size limit stops the new contents part way, as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Only the child gets the file-size limit of 4096 bytes, below the file's 8000-plus bytes;
    // SIGXFSZ is ignored so that an oversized write fails with an error instead of ending the
    // process.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The second write runs only when the first has failed, and the child exits with 0 only
        // when both report failure.
        const bool written = WritePrivateProfileString("Un", "a", "2", f.c_str()) ||
                             WritePrivateProfileString("Deux", "c", "3", f.c_str());
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.read("p.ini"), old);
    EXPECT_EQ(get(f, "Un", "a"), "1");
}

TEST(Profile, WritesThroughASymbolicLink) {
    TempFolder dir;
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    dir.write("real/a.ini", "[Un]\r\na=1\r\n");
    ASSERT_EQ(::symlink("real/a.ini", (dir / "lien.ini").c_str()), 0);
    EXPECT_TRUE(WritePrivateProfileString("Un", "a", "2", (dir / "lien.ini").c_str()));
    struct stat st;
    ASSERT_EQ(::lstat((dir / "lien.ini").c_str(), &st), 0);
    // The link is still a link afterwards, and the new value has gone into its target.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("real/a.ini"), "[Un]\r\na=2\r\n");
}

TEST(Profile, EmptyValuesReadAsEmptyTexts) {
    TempFolder dir;
    dir.write("c.ini", "[Un]\r\na=\r\nb= \t\r\n");
    std::string f = dir / "c.ini";
    EXPECT_EQ(get(f, "Un", "a"), "");
    EXPECT_EQ(get(f, "Un", "b"), "");
    // An empty value reads as 0, not as the default 9.
    EXPECT_EQ(GetPrivateProfileInt("Un", "a", 9, f.c_str()), 0u);
}
