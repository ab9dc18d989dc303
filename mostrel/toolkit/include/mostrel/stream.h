#pragma once
// Buffered binary streams. An input stream knows the size of its data and
// refuses to read past it; an output stream writes its buffer in blocks. Both
// keep a sticky error state (0, or -1 once anything failed).
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "host/files.h"

namespace mostrel {

namespace hostfile {
class ReplacingFile;
}

class StreamBase {
public:
    // Buffer size 0: no buffer, every read goes straight to the raw reader.
    explicit StreamBase(std::uint16_t buffer_size);
    virtual ~StreamBase();
    StreamBase(const StreamBase&) = delete;
    StreamBase& operator=(const StreamBase&) = delete;

    // Number of valid bytes in the buffer after the refill.
    virtual std::int32_t Refill();
    // Positions the raw reader: 0, or -1 on failure.
    virtual int Seek(std::int32_t position) = 0;
    // Returns the number of bytes read, negative on failure.
    virtual std::int32_t RawRead(std::uint8_t* buffer, std::int32_t count) = 0;

    std::int32_t position() const { return position_; }
    std::int32_t size() const { return size_; }
    std::int16_t error() const { return error_; }
    std::int32_t buffered() const { return std::int32_t(end_ - read_); }

protected:
    // Raw read that keeps the position and the error state.
    std::int32_t ReadRaw(std::uint8_t* buffer, std::int32_t count);

    std::uint8_t* buffer_ = nullptr;
    std::uint8_t* read_ = nullptr;
    std::uint8_t* end_ = nullptr;
    std::uint16_t buffer_size_ = 0;
    std::int32_t position_ = 0;
    std::int32_t size_ = 0;
    std::int16_t error_ = 0;

    friend std::int32_t StreamRead(StreamBase&, void*, std::int32_t);
    friend int StreamSetPos(StreamBase&, std::int32_t);
    friend std::uint8_t StreamGetByte(StreamBase&);
    friend std::uint16_t StreamGetWord(StreamBase&);
    friend bool StreamAtEnd(const StreamBase&);
};

// An input stream over a file handle.
class FileInStream : public StreamBase {
public:
    // Opens read-only; on failure handle -1, size 0, error -1.
    FileInStream(std::string_view path, std::uint16_t buffer_size);
    // Over a handle and size that the caller sets (see SetHandle).
    explicit FileInStream(std::uint16_t buffer_size);
    ~FileInStream() override;

    int Seek(std::int32_t position) override;
    std::int32_t RawRead(std::uint8_t* buffer, std::int32_t count) override;

    int handle() const { return handle_; }

protected:
    // Takes the handle; its data starts at base (a file offset) and holds size bytes.
    void SetHandle(int handle, std::int64_t base, std::int32_t size);
    void Fail();

    int handle_ = -1;
    std::int64_t base_ = 0;
};

// Up to count bytes; 0 for a count of 0 or less, -1 at the end of the data.
std::int32_t StreamRead(StreamBase& stream, void* destination, std::int32_t count);
// Returns the error state.
int StreamSetPos(StreamBase& stream, std::int32_t position);
std::uint8_t StreamGetByte(StreamBase& stream);
std::uint16_t StreamGetWord(StreamBase& stream);
bool StreamAtEnd(const StreamBase& stream);

class BufStream {
public:
    explicit BufStream(std::uint16_t buffer_size);
    virtual ~BufStream();
    BufStream(const BufStream&) = delete;
    BufStream& operator=(const BufStream&) = delete;

    // Hands the buffered bytes to the raw writer; its result, 1 without a buffer.
    virtual int Flush();
    // 1 when all bytes were written, else 0.
    virtual int RawWrite(const std::uint8_t* buffer, std::int32_t count) = 0;
    virtual int Seek(std::int32_t position) = 0;

    std::int32_t position() const { return position_; }
    std::int16_t error() const { return error_; }

protected:
    int WriteRaw(const std::uint8_t* buffer, std::int32_t count);

    std::uint8_t* buffer_ = nullptr;
    std::uint8_t* write_ = nullptr;
    std::uint8_t* end_ = nullptr;
    std::uint16_t buffer_size_ = 0;
    std::int32_t position_ = 0;
    std::int16_t error_ = 0;

    friend int StreamWrite(BufStream&, const void*, std::int32_t);
    friend int StreamSeek(BufStream&, std::int32_t);
};

// Writes a file whole: the bytes go to a temporary file beside the target,
// which replaces the target only when Close finds no error. Destroyed while an
// error unwinds, it drops what was written. An export, made again from the
// picture at will, is kInPlace: whole or not at all, without the flushes.
class FileOutStream : public BufStream {
public:
    FileOutStream(std::string_view path, std::uint16_t buffer_size,
                  host::Durability durability = host::Durability::kOnDisk);
    ~FileOutStream() override;

    int RawWrite(const std::uint8_t* buffer, std::int32_t count) override;
    int Seek(std::int32_t position) override;

    // Flushes and puts the file in place: 1, or 0 with the old file kept.
    int Close();
    // Drops what was written; the old file stays.
    void Discard();
    int handle() const;

private:
    std::unique_ptr<hostfile::ReplacingFile> file_;
    int unwinding_ = std::uncaught_exceptions();
};

int StreamWrite(BufStream& stream, const void* source, std::int32_t count);
int StreamFlush(BufStream& stream);
int StreamSeek(BufStream& stream, std::int32_t position);

} // namespace mostrel
