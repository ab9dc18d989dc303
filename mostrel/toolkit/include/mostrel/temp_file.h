#pragma once
// Disk files of a guaranteed size in a writable place: the disk kind of
// external memory and the files of outside programs. A name is chosen in the
// given place, else under TMP, then TEMP, then the program's own place for
// them (TempFilePlace), then the current directory; the file
// is created there at once, exclusively (never through a name or link that is
// already there), and its handle is kept for the file's whole life, so that
// nobody can slip another file under the name in between.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace mostrel {

enum TempError : std::int16_t {
    kTempOk = 0,
    kTempNoSpace = -1,   // not enough free space anywhere
    kTempNoName = -2,    // no unique name was found
    kTempNoAccess = -3,  // the place failed the write test
    kTempOpenFailed = -4 // the file could not be opened
};

// Free bytes of the drive named by a letter and colon at the path's start (the
// current drive otherwise); -1 when the drive does not exist.
std::int64_t DiskFree(const char* path);

// The place for temporary files when neither TMP nor TEMP names one: asked
// when a file is made, it gives a DOS directory, or "" for none (the current
// directory then). None is set at first.
void TempFilePlace(std::function<std::string()> place);

class TempFile {
public:
    // path: a file or directory to use (null: the usual places); the drive must
    // have at least min_free bytes free.
    TempFile(const char* path, std::uint32_t min_free);
    virtual ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    virtual void Close();
    // Closes and deletes the file.
    void Remove();

    const char* name() const { return name_.empty() ? nullptr : name_.c_str(); }
    std::int16_t error() const { return error_; }

protected:
    std::string name_;
    std::int16_t error_ = kTempOk;
    int handle_ = -1; // the DOS handle the file was created with
};

class SwapFile : public TempFile {
public:
    SwapFile(const char* path, std::uint32_t min_free);
    void Close() override;
    int handle() const { return handle_; }

private:
    friend int SwapFileOpen(SwapFile& file, int mode);
};

// Null (and the error) when no file could be made.
SwapFile* SwapFileNew(const char* path, std::int16_t* error, std::uint32_t min_free);
// The file's handle (-1 when closed); mode 0 asks only, another mode (the DOS
// access code: 1 write, 2 read-write) opens a closed file again and keeps
// the handle until it is closed.
int SwapFileOpen(SwapFile& file, int mode);
void SwapFileClose(SwapFile& file);

// The same with a buffered C library file.
class TempStream : public TempFile {
public:
    TempStream(const char* path, const char* mode, std::uint32_t min_free);
    ~TempStream() override;
    void Close() override;
    std::FILE* file() const { return file_; }

private:
    friend std::FILE* TempStreamOpen(TempStream& stream, const char* mode);
    std::FILE* file_ = nullptr;
};
TempStream* TempStreamNew(const char* path, const char* mode, std::int16_t* error,
                          std::uint32_t min_free);
// The stream's file; a null mode asks only, another opens a closed file again.
std::FILE* TempStreamOpen(TempStream& stream, const char* mode);
void TempStreamClose(TempStream& stream);

// Runs a program and waits for it: the DOS status word (termination type in
// the high byte: 0 normal, 1 Ctrl-C, 2 critical error, 3 resident; exit code in
// the low byte), or minus the DOS error code when the program did not start.
// The command tail's first character (the blank before the arguments) is
// skipped; the environment is its strings, each ending in a zero byte, with a
// closing zero. The program runs beside this one, so nothing is written to the
// swap file; the name is kept for callers that delete it afterwards.
std::int32_t ExecSwap(const char* program, const char* swap_name, const char* tail,
                      const char* environment, std::uint16_t environment_size);

constexpr std::uint16_t kExecEnvironmentMax = 1024;

} // namespace mostrel
