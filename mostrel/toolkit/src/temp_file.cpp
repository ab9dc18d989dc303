#include "mostrel/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "core/codepage.h"
#include "dos_calls.h"
#include "mostrel/pc_machine.h"

namespace mostrel {

namespace {

bool HasDirectory(std::string_view path) {
    return path.find_first_of("\\:") != std::string_view::npos;
}

std::string LastComponent(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::function<std::string()>& Place() {
    static std::function<std::string()> place;
    return place;
}

bool Room(std::string_view path, std::uint32_t min_free) {
    return DiskFree(std::string(path).c_str()) >= std::int64_t(min_free);
}

// Creates the file exclusively and writes two bytes into it, which shows that
// the place takes data; the file stays, empty, with its handle open. Unlike a
// probe file of a fixed name, nothing already there can be touched.
// 0 and the handle, or the error.
std::int16_t CreateTested(const std::string& name, int& handle, bool& exists) {
    exists = false;
    const std::int32_t h = dos::CreateNew(name);
    if (h < 0) {
        exists = h == -pc::dos_error::kFileExists || dos::Exists(name);
        return kTempNoAccess;
    }
    const bool written = dos::Write(std::uint16_t(h), "AB", 2) == 2 &&
                         dos::Seek(std::uint16_t(h), 0, 0) == 0 &&
                         dos::Write(std::uint16_t(h), "", 0) == 0;
    if (!written) {
        dos::Close(std::uint16_t(h));
        dos::Remove(name);
        return kTempNoAccess;
    }
    handle = h;
    return kTempOk;
}

std::string UniqueCharacters() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += kChars[pick(random)];
    return out;
}

} // namespace

std::int64_t DiskFree(const char* path) {
    std::uint8_t drive = 0;
    if (path && path[0] && path[1] == ':') {
        const char letter = char(core::ascii_upper(path[0]));
        if (letter < 'A' || letter > 'Z')
            return -1;
        drive = std::uint8_t(letter - 'A' + 1);
    }
    return dos::FreeSpace(drive);
}

void TempFilePlace(std::function<std::string()> place) {
    Place() = std::move(place);
}

TempFile::TempFile(const char* path, std::uint32_t min_free) {
    const std::string given = path ? path : "";
    bool exists = false;
    // 1. A named place of the caller's.
    if (HasDirectory(given) && !dos::Exists(given) && Room(given, min_free) &&
        CreateTested(given, handle_, exists) == kTempOk) {
        name_ = given;
        return;
    }
    // 2. TMP, then TEMP, then the program's place, then the current directory.
    std::string dir = dos::Environment("TMP");
    if (dir.empty())
        dir = dos::Environment("TEMP");
    if (!dir.empty() && !Room(dir, min_free))
        dir.clear();
    if (dir.empty() && Place()) {
        dir = Place()();
        if (!dir.empty() && !Room(dir, min_free))
            dir.clear();
    }
    if (dir.empty() && !Room("", min_free)) {
        error_ = kTempNoSpace;
        return;
    }
    // 3. The given name, else the program's own name with ".swp".
    std::string file = LastComponent(given);
    if (given.empty() || file.empty() || file.size() >= 13) {
        file = LastComponent(dos::ProgramPath());
        file = file.substr(0, file.find('.')) + ".swp";
    }
    if (!dir.empty() && dir.back() != '\\' && dir.back() != ':')
        dir += '\\';
    std::string name = dir + file;
    error_ = CreateTested(name, handle_, exists);
    // 4. Taken: four characters of the name and six unique ones.
    if (exists) {
        const std::string stem = file.substr(0, std::min(file.find('.'), std::size_t(4)));
        error_ = kTempNoName;
        for (int attempt = 0; attempt < 100 && error_ == kTempNoName; ++attempt) {
            name = dir + stem + UniqueCharacters();
            error_ = CreateTested(name, handle_, exists);
            if (error_ && exists)
                error_ = kTempNoName;
        }
    }
    // 5. The place must take data.
    if (error_ == kTempOk)
        name_ = name;
}

TempFile::~TempFile() {
    TempFile::Close();
}

void TempFile::Close() {
    if (handle_ >= 0 && PcBound())
        dos::Close(std::uint16_t(handle_));
    handle_ = -1;
}

void TempFile::Remove() {
    Close();
    if (!name_.empty())
        dos::Remove(name_);
}

SwapFile::SwapFile(const char* path, std::uint32_t min_free) : TempFile(path, min_free) {
    if (error_ == kTempOk && handle_ < 0)
        error_ = kTempOpenFailed;
}

void SwapFile::Close() {
    TempFile::Close();
}

SwapFile* SwapFileNew(const char* path, std::int16_t* error, std::uint32_t min_free) {
    auto* file = new SwapFile(path, min_free);
    if (error)
        *error = file->error();
    if (!file->name()) {
        delete file;
        return nullptr;
    }
    return file;
}

int SwapFileOpen(SwapFile& file, int mode) {
    // The handle the file was made with serves every mode: it is read-write,
    // and it is never a file put under the name since.
    if (mode == 0 || file.handle() >= 0)
        return file.handle();
    if (!file.name() || mode < 0 || mode > 0xFF)
        return -1;
    // Opened again by its name only after it was closed on purpose.
    const std::int32_t h = dos::Open(file.name(), std::uint8_t(mode));
    if (h < 0)
        return -1;
    file.handle_ = int(h);
    return file.handle_;
}

void SwapFileClose(SwapFile& file) {
    file.Close();
}

TempStream::TempStream(const char* path, const char* mode, std::uint32_t min_free)
    : TempFile(path, min_free) {
    if (error_ == kTempOk && !TempStreamOpen(*this, mode ? mode : "r+b"))
        error_ = kTempOpenFailed;
}

TempStream::~TempStream() {
    TempStream::Close();
}

void TempStream::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    TempFile::Close();
}

TempStream* TempStreamNew(const char* path, const char* mode, std::int16_t* error,
                          std::uint32_t min_free) {
    auto* stream = new TempStream(path, mode, min_free);
    if (error)
        *error = stream->error();
    if (!stream->name()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

std::FILE* TempStreamOpen(TempStream& stream, const char* mode) {
    if (mode == nullptr || stream.file_ || !stream.name())
        return stream.file_;
    const auto path = Pc().dos().paths().resolve(stream.name());
    if (path.error || !path.exists)
        return nullptr;
    // The file this object created; a link put in its place is not followed.
    const bool read_only =
        mode && mode[0] == 'r' && std::string_view(mode).find('+') == std::string_view::npos;
    const int fd =
        ::open(path.host.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    stream.file_ = ::fdopen(fd, mode);
    if (!stream.file_)
        ::close(fd);
    return stream.file_;
}

void TempStreamClose(TempStream& stream) {
    stream.Close();
}

std::int32_t ExecSwap(const char* program, const char* /*swap_name*/, const char* tail,
                      const char* environment, std::uint16_t environment_size) {
    if (!program)
        return -pc::dos_error::kFileNotFound;
    // The path is taken whole: a long name may hold blanks, and cutting it
    // there would run another program or none. It ends at a control character.
    std::string path;
    for (const char* p = program; std::uint8_t(*p) >= ' '; ++p)
        path += *p;
    std::string_view arguments = tail ? tail : "";
    if (!arguments.empty())
        arguments.remove_prefix(1);
    if (environment_size > kExecEnvironmentMax)
        return -pc::dos_error::kBadEnvironment;
    std::vector<std::uint8_t> env;
    if (environment && environment_size)
        env.assign(environment, environment + environment_size);
    return dos::Exec(path, arguments, env);
}

} // namespace mostrel
