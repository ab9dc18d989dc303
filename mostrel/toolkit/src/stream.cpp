#include "mostrel/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "host_file.h"
#include "mostrel/heap.h"

namespace mostrel {

StreamBase::StreamBase(std::uint16_t buffer_size) : buffer_size_(buffer_size) {
    if (buffer_size != 0)
        buffer_ = static_cast<std::uint8_t*>(HeapNew(buffer_size));
    read_ = end_ = buffer_;
}

StreamBase::~StreamBase() {
    HeapDelete(buffer_);
}

std::int32_t StreamBase::ReadRaw(std::uint8_t* buffer, std::int32_t count) {
    std::int32_t got = RawRead(buffer, count);
    if (got < count)
        error_ = -1;
    if (got > 0)
        position_ += got;
    return got;
}

std::int32_t StreamBase::Refill() {
    if (buffer_ == nullptr || position_ >= size_)
        return buffered();
    std::int32_t kept = buffered();
    if (read_ != buffer_ && kept > 0)
        std::memmove(buffer_, read_, std::size_t(kept));
    read_ = buffer_;
    std::int32_t wanted = std::min<std::int32_t>(buffer_size_ - kept, size_ - position_);
    std::int32_t got = wanted > 0 ? ReadRaw(buffer_ + kept, wanted) : 0;
    end_ = buffer_ + kept + std::max<std::int32_t>(got, 0);
    return buffered();
}

std::int32_t StreamRead(StreamBase& s, void* destination, std::int32_t n) {
    if (n <= 0)
        return 0;
    if (s.position_ >= s.size_ && s.buffered() == 0) {
        s.error_ = -1;
        return -1;
    }
    n = std::min<std::int64_t>(n, std::int64_t(s.buffered()) + (s.size_ - s.position_));
    if (n <= 0) {
        s.error_ = -1;
        return n;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int32_t done = std::min(n, s.buffered());
    if (done > 0)
        std::memcpy(out, s.read_, std::size_t(done));
    s.read_ += done;
    std::int32_t rest = n - done;
    if (rest > 0) {
        if (rest < s.buffer_size_) {
            s.Refill();
            std::int32_t more = std::min(rest, s.buffered());
            std::memcpy(out + done, s.read_, std::size_t(more));
            s.read_ += more;
            done += more;
        } else {
            std::int32_t got = s.ReadRaw(out + done, rest);
            if (got < 0)
                return got;
            done += got;
        }
    }
    return done;
}

int StreamSetPos(StreamBase& s, std::int32_t p) {
    if (p >= 0 && p < s.size_) {
        s.end_ = s.read_;
        s.position_ = p;
        if (s.Seek(p) != 0)
            s.error_ = -1;
    } else {
        s.error_ = -1;
    }
    return s.error_;
}

std::uint8_t StreamGetByte(StreamBase& s) {
    std::uint8_t byte = 0;
    if (s.buffer_ == nullptr) {
        if (StreamRead(s, &byte, 1) != 1)
            s.error_ = -1;
        return byte;
    }
    if (s.buffered() < 1 && s.Refill() < 1) {
        s.error_ = -1;
        return 0;
    }
    return *s.read_++;
}

std::uint16_t StreamGetWord(StreamBase& s) {
    std::uint8_t bytes[2] = {0, 0};
    if (s.buffer_ == nullptr || s.buffer_size_ < 2) {
        if (StreamRead(s, bytes, 2) != 2)
            s.error_ = -1;
        return std::uint16_t(bytes[0] | (bytes[1] << 8));
    }
    if (s.buffered() < 2 && s.Refill() < 2) {
        s.error_ = -1;
        std::int32_t have = s.buffered();
        if (have > 0)
            bytes[0] = *s.read_++;
        return bytes[0];
    }
    bytes[0] = s.read_[0];
    bytes[1] = s.read_[1];
    s.read_ += 2;
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

bool StreamAtEnd(const StreamBase& s) {
    return s.position_ >= s.size_ && s.buffered() == 0;
}

FileInStream::FileInStream(std::uint16_t buffer_size) : StreamBase(buffer_size) {}

FileInStream::FileInStream(std::string_view path, std::uint16_t buffer_size)
    : StreamBase(buffer_size) {
    int fd = hostfile::Open(path, O_RDONLY);
    if (fd < 0) {
        Fail();
        return;
    }
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0 || end > INT32_MAX || ::lseek(fd, 0, SEEK_SET) != 0) {
        hostfile::Close(fd);
        Fail();
        return;
    }
    SetHandle(fd, 0, std::int32_t(end));
}

FileInStream::~FileInStream() {
    hostfile::Close(handle_);
}

void FileInStream::SetHandle(int handle, std::int64_t base, std::int32_t size) {
    handle_ = handle;
    base_ = base;
    size_ = size;
    position_ = 0;
}

void FileInStream::Fail() {
    handle_ = -1;
    size_ = 0;
    error_ = -1;
}

int FileInStream::Seek(std::int32_t position) {
    if (handle_ < 0)
        return -1;
    return ::lseek(handle_, base_ + position, SEEK_SET) < 0 ? -1 : 0;
}

std::int32_t FileInStream::RawRead(std::uint8_t* buffer, std::int32_t count) {
    if (handle_ < 0)
        return -1;
    std::int32_t total = 0;
    while (total < count) {
        ssize_t got = ::read(handle_, buffer + total, std::size_t(count - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return total > 0 ? total : -1;
        if (got == 0)
            break;
        total += std::int32_t(got);
    }
    return total;
}

BufStream::BufStream(std::uint16_t buffer_size) : buffer_size_(buffer_size) {
    if (buffer_size != 0)
        buffer_ = static_cast<std::uint8_t*>(HeapNew(buffer_size));
    write_ = buffer_;
    end_ = buffer_ + buffer_size;
}

BufStream::~BufStream() {
    HeapDelete(buffer_);
}

int BufStream::WriteRaw(const std::uint8_t* buffer, std::int32_t count) {
    int ok = count > 0 ? RawWrite(buffer, count) : 1;
    if (!ok)
        error_ = -1;
    position_ += count;
    return ok;
}

int BufStream::Flush() {
    if (buffer_ == nullptr)
        return 1;
    std::int32_t n = std::int32_t(write_ - buffer_);
    write_ = buffer_;
    return WriteRaw(buffer_, n);
}

int StreamWrite(BufStream& s, const void* source, std::int32_t n) {
    if (n <= 0)
        return 1;
    auto* in = static_cast<const std::uint8_t*>(source);
    if (n <= s.buffer_size_) {
        std::int32_t fits = std::min<std::int32_t>(n, std::int32_t(s.end_ - s.write_));
        std::memcpy(s.write_, in, std::size_t(fits));
        s.write_ += fits;
        if (fits == n)
            return 1;
        int result = s.Flush();
        std::memcpy(s.write_, in + fits, std::size_t(n - fits));
        s.write_ += n - fits;
        return result;
    }
    int flushed = s.Flush();
    int written = s.WriteRaw(in, n);
    return flushed && written ? 1 : 0;
}

int StreamFlush(BufStream& s) {
    return s.Flush();
}

int StreamSeek(BufStream& s, std::int32_t position) {
    s.Flush();
    if (position < 0) {
        s.error_ = -1;
        return s.error_;
    }
    s.position_ = position;
    if (s.Seek(position) != 0)
        s.error_ = -1;
    return s.error_;
}

FileOutStream::FileOutStream(std::string_view path, std::uint16_t buffer_size,
                             host::Durability durability)
    : BufStream(buffer_size), file_(std::make_unique<hostfile::ReplacingFile>(path, durability)) {
    if (file_->fd() < 0)
        error_ = -1;
}

FileOutStream::~FileOutStream() {
    // A half-written file never replaces the old one.
    if (std::uncaught_exceptions() > unwinding_)
        Discard();
    else if (file_)
        Close();
}

int FileOutStream::handle() const {
    return file_ ? file_->fd() : -1;
}

int FileOutStream::RawWrite(const std::uint8_t* buffer, std::int32_t count) {
    int fd = handle();
    if (fd < 0)
        return 0;
    std::int32_t total = 0;
    while (total < count) {
        ssize_t put = ::write(fd, buffer + total, std::size_t(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        total += std::int32_t(put);
    }
    return 1;
}

int FileOutStream::Seek(std::int32_t position) {
    int fd = handle();
    return fd >= 0 && ::lseek(fd, position, SEEK_SET) >= 0 ? 0 : -1;
}

int FileOutStream::Close() {
    if (!file_)
        return 0;
    Flush();
    bool ok = error_ == 0 && file_->Commit();
    file_.reset();
    if (!ok)
        error_ = -1;
    return ok ? 1 : 0;
}

void FileOutStream::Discard() {
    write_ = buffer_;
    file_.reset();
}

} // namespace mostrel
