/*
 * Drives the Win16 file calls against a temporary folder. It covers reading, writing, seeking and
 * truncating through one handle, case-blind lookup of backslash paths and drive-letter roots. It
 * also covers OpenFile modes, the refusal of folders, host descriptors and FIFOs, and the error
 * mode setter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.h"
#include "win16/kernel.h"
#include "win16/module.h"

TEST(FileIo, WriteSeekReadRoundTrip) {
    TempFolder dir;
    HFILE f = _lcreat((dir / "data.bin").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
    // Origin 2 seeks from the end, so the result 11 is the file length; origin 0 seeks from the
    // start.
    EXPECT_EQ(_llseek(f, 0, 2), 11);
    EXPECT_EQ(_llseek(f, 6, 0), 6);
    char buf[16] = {};
    // From offset 6 of 11 bytes only 5 are left, fewer than the 16 asked.
    EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(_llseek(f, 5, 0), 5);
    EXPECT_EQ(_lwrite(f, "", 0), 0u); // truncates here
    EXPECT_EQ(_llseek(f, 0, 2), 5);
    EXPECT_EQ(_lclose(f), 0);
    // A closed handle is refused both by a second close and by a read.
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(_lread(f, buf, 1), UINT(HFILE_ERROR));
    EXPECT_EQ(dir.read("data.bin"), "hello");
}

TEST(FileIo, OldPathsFindHostFiles) {
    TempFolder dir;
    ::mkdir((dir / "Figures").c_str(), 0755);
    dir.write("Figures/Carre.qvf", "carre");
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {dir / "Figures/Carre.qvf", true},     {dir / "Figures\\Carre.qvf", true},
        {dir / "FIGURES\\CARRE.QVF", true},    {dir / "figures/carre.qvf", true},
        {dir / "figures/triangle.qvf", false}, {dir / "Carre.qvf/x", false},
    };
    for (const auto& c : cases) {
        HFILE f = _lopen(c.path.c_str(), OF_READ);
        EXPECT_EQ(f != HFILE_ERROR, c.found) << c.path;
        if (f != HFILE_ERROR) {
            char buf[8] = {};
            EXPECT_EQ(_lread(f, buf, 7), 5u);
            EXPECT_STREQ(buf, "carre");
            _lclose(f);
        }
    }
    // A new file goes into the folder found without case, under the name as given.
    HFILE f = _lcreat((dir / "FIGURES\\Neuf.qvf").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    EXPECT_EQ(dir.read("Figures/Neuf.qvf"), "");
}

TEST(FileIo, DriveLettersLeadToTheirRoots) {
    TempFolder dir;
    dir.write("A.TXT", "a");
    win16::SetDriveRoot('d', dir.path());
    HFILE f = _lopen("D:\\a.txt", OF_READ);
    EXPECT_NE(f, HFILE_ERROR);
    _lclose(f);
    // GetDriveType numbers drives from 0, so 3 is D:; 16 is Q:, which has no root here and gets 0.
    EXPECT_EQ(GetDriveType(3), UINT(DRIVE_FIXED));
    EXPECT_GE(DiskFree(4), 0);
    EXPECT_EQ(_lopen("Q:\\a.txt", OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetDriveType(16), 0u);
    EXPECT_EQ(DiskFree(17), -1);
}

TEST(FileIo, OpenFileExistDeleteAndErrors) {
    TempFolder dir;
    dir.write("x.txt", "x");
    OFSTRUCT of{};
    // OF_EXIST returns 1 and puts the name as it is on disk, x.txt, in szPathName.
    EXPECT_EQ(OpenFile((dir / "X.TXT").c_str(), &of, OF_EXIST), 1);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(std::string(of.szPathName), dir / "x.txt");
    EXPECT_EQ(OpenFile((dir / "y.txt").c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_NE(of.nErrCode, 0);
    // OF_DELETE removes the file, so the next OF_EXIST fails.
    EXPECT_EQ(OpenFile((dir / "x.txt").c_str(), &of, OF_DELETE), 1);
    EXPECT_EQ(OpenFile((dir / "x.txt").c_str(), &of, OF_EXIST), HFILE_ERROR);
    HFILE f = OpenFile((dir / "z.txt").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    // Folders and foreign descriptors are not files of this layer.
    EXPECT_EQ(_lopen(dir.path().c_str(), OF_READ), HFILE_ERROR);
    // Descriptors 1 and 2 were not opened through _lopen or _lcreat, so these calls refuse them.
    EXPECT_EQ(_lclose(1), HFILE_ERROR);
    EXPECT_EQ(_lwrite(2, "x", 1), UINT(HFILE_ERROR));
}

// A FIFO named as a file (a figure, a profile, a help file) is refused at once
// in every access mode, and a profile on it reads as absent and is not written.
TEST(FileIo, FifosAreRefusedWithoutWaiting) {
    TempFolder dir;
    const std::string fifo = dir / "tube.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (int mode : {OF_READ, OF_WRITE, OF_READWRITE})
        EXPECT_EQ(_lopen(fifo.c_str(), mode), HFILE_ERROR) << mode;
    EXPECT_EQ(_lcreat(fifo.c_str(), 0), HFILE_ERROR);
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile(fifo.c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile(fifo.c_str(), &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    char value[16] = {};
    // The fallback "rien" is returned, and so is its length, 4.
    EXPECT_EQ(GetPrivateProfileString("Un", "a", "rien", value, sizeof value, fifo.c_str()), 4);
    EXPECT_FALSE(WritePrivateProfileString("Un", "a", "1", fifo.c_str()));
    struct stat st {};
    // lstat shows the FIFO is still a FIFO and was not replaced by a written file.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileIo, ErrorModeReturnsThePreviousOne) {
    // SetErrorMode returns the mode it replaces, so setting old back returns the mode set just
    // before.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(old), UINT(SEM_FAILCRITICALERRORS));
}
