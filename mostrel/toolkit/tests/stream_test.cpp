#include "mostrel/stream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <numeric>
#include <string>
#include <sys/stat.h>

#include "mostrel/error_context.h"
#include "test_files.h"

namespace mostrel {
namespace {

// An input stream over memory that records its raw reads.
class MemoryIn : public StreamBase {
public:
    MemoryIn(std::vector<std::uint8_t> data, std::uint16_t buffer_size)
        : StreamBase(buffer_size), data_(std::move(data)) {
        size_ = std::int32_t(data_.size());
    }
    int Seek(std::int32_t p) override {
        at_ = std::size_t(p);
        return seek_fails ? -1 : 0;
    }
    std::int32_t RawRead(std::uint8_t* buffer, std::int32_t count) override {
        reads.push_back(count);
        std::size_t n = std::min(std::size_t(count), data_.size() - at_);
        std::copy_n(data_.begin() + long(at_), n, buffer);
        at_ += n;
        return std::int32_t(n);
    }
    // The data ends early under the stream's size.
    void Shorten(std::size_t n) { data_.resize(n); }
    // The stream's data ends before the raw data does.
    void Limit(std::int32_t n) { size_ = n; }
    std::vector<std::int32_t> reads;
    bool seek_fails = false;

private:
    std::vector<std::uint8_t> data_;
    std::size_t at_ = 0;
};

class MemoryOut : public BufStream {
public:
    using BufStream::BufStream;
    int RawWrite(const std::uint8_t* buffer, std::int32_t count) override {
        writes.emplace_back(buffer, buffer + count);
        return fail ? 0 : 1;
    }
    int Seek(std::int32_t) override { return 0; }
    std::vector<std::vector<std::uint8_t>> writes;
    bool fail = false;
};

std::vector<std::uint8_t> Counting(int n) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), std::uint8_t(0));
    return v;
}

TEST(Stream, ReadsAcrossBufferBoundaries) {
    // Read sizes against a buffer of 4 over 14 bytes, with what each returns.
    struct Step {
        std::int32_t ask, got;
    };
    const std::vector<Step> steps = {{3, 3}, {2, 2}, {4, 4}, {1, 1}, {10, 4}, {1, -1}};
    MemoryIn in(Counting(14), 4);
    std::uint8_t expected = 0;
    for (const Step& s : steps) {
        std::vector<std::uint8_t> out(std::size_t(s.ask));
        ASSERT_EQ(StreamRead(in, out.data(), s.ask), s.got) << s.ask;
        for (std::int32_t i = 0; i < s.got; ++i)
            EXPECT_EQ(out[std::size_t(i)], expected++);
        if (s.got == 4 && s.ask == 10) {
            EXPECT_TRUE(StreamAtEnd(in));
            EXPECT_EQ(in.error(), 0);
        }
    }
    EXPECT_EQ(in.error(), -1);
}

TEST(Stream, LargeReadsGoStraightToTheRawReader) {
    MemoryIn in(Counting(40), 8);
    std::uint8_t out[40];
    EXPECT_EQ(StreamRead(in, out, 2), 2);
    EXPECT_EQ(StreamRead(in, out + 2, 30), 30);
    EXPECT_EQ(out[31], 31);
    EXPECT_EQ(in.reads, (std::vector<std::int32_t>{8, 24}));
}

TEST(Stream, WordWithOneByteBufferedKeepsItAsTheLowByte) {
    MemoryIn in(Counting(6), 4);
    EXPECT_EQ(StreamGetByte(in), 0);
    EXPECT_EQ(StreamGetByte(in), 1);
    EXPECT_EQ(StreamGetByte(in), 2);
    EXPECT_EQ(StreamGetWord(in), 0x0403);
    EXPECT_EQ(StreamGetByte(in), 5);
    EXPECT_EQ(in.error(), 0);
    EXPECT_EQ(StreamGetWord(in), 0);
    EXPECT_EQ(in.error(), -1);
}

TEST(Stream, WithoutBufferEveryReadIsRaw) {
    MemoryIn in(Counting(5), 0);
    EXPECT_EQ(StreamGetWord(in), 0x0100);
    std::uint8_t out[3];
    EXPECT_EQ(StreamRead(in, out, 3), 3);
    EXPECT_EQ(in.reads, (std::vector<std::int32_t>{2, 3}));
    EXPECT_TRUE(StreamAtEnd(in));
}

TEST(Stream, SetPosInsideTheDataOnly) {
    MemoryIn in(Counting(10), 4);
    EXPECT_EQ(StreamSetPos(in, 7), 0);
    EXPECT_EQ(StreamGetByte(in), 7);
    EXPECT_EQ(StreamSetPos(in, 10), -1);
    EXPECT_EQ(in.error(), -1);
}

TEST(Stream, WritesCollectAndBigOnesFollowTheBufferedBytes) {
    MemoryOut out(4);
    EXPECT_EQ(StreamWrite(out, "abc", 3), 1);
    EXPECT_EQ(StreamWrite(out, "de", 2), 1); // fills, flushes "abcd", keeps "e"
    EXPECT_EQ(StreamWrite(out, "0123456789", 10), 1);
    EXPECT_EQ(StreamFlush(out), 1);
    std::vector<std::vector<std::uint8_t>> expected = {testing::Bytes("abcd"), testing::Bytes("e"),
                                                       testing::Bytes("0123456789")};
    EXPECT_EQ(out.writes, expected);
    EXPECT_EQ(out.position(), 15);
    out.fail = true;
    EXPECT_EQ(StreamWrite(out, "0123456789", 10), 0);
    EXPECT_EQ(out.error(), -1);
}

TEST(FileStreams, RoundTripThroughAFile) {
    auto dir = testing::ScratchDir("stream");
    auto path = (dir / "data.bin").string();
    {
        FileOutStream out(path, 16);
        std::vector<std::uint8_t> data = Counting(100);
        EXPECT_EQ(StreamWrite(out, data.data(), 100), 1);
        EXPECT_EQ(out.Close(), 1);
    }
    FileInStream in(path, 16);
    EXPECT_EQ(in.size(), 100);
    EXPECT_EQ(StreamSetPos(in, 98), 0);
    EXPECT_EQ(StreamGetWord(in), 0x6362);
    EXPECT_TRUE(StreamAtEnd(in));

    FileInStream missing((dir / "none").string(), 16);
    EXPECT_EQ(missing.error(), -1);
    EXPECT_EQ(missing.size(), 0);
    EXPECT_EQ(missing.handle(), -1);
}

TEST(FileStreams, AFailedWriteKeepsTheOldFile) {
    auto dir = testing::ScratchDir("stream_fail");
    auto path = dir / "keep.bin";
    testing::WriteBytes(path, testing::Bytes("old contents"));
    int closed = -1;
    testing::WithFileSizeLimit(64, [&] {
        FileOutStream out(path.string(), 16);
        std::vector<std::uint8_t> data = Counting(200);
        StreamWrite(out, data.data(), 200);
        closed = out.Close();
    });
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(testing::ReadBytes(path), testing::Bytes("old contents"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(FileStreams, AnErrorRaisedWhileWritingKeepsTheOldFile) {
    auto dir = testing::ScratchDir("stream_raise");
    auto path = dir / "keep.bin";
    testing::WriteBytes(path, testing::Bytes("old contents"));
    int code = ErrorProtect([&] {
        FileOutStream out(path.string(), 16);
        StreamWrite(out, "new", 3);
        ErrorRaise(kErrorMemory);
    });
    EXPECT_EQ(code, kErrorMemory);
    EXPECT_EQ(testing::ReadBytes(path), testing::Bytes("old contents"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Leaving the scope normally puts the file in place.
    {
        FileOutStream out(path.string(), 16);
        StreamWrite(out, "new", 3);
    }
    EXPECT_EQ(testing::ReadBytes(path), testing::Bytes("new"));
}

// Steps the tests above leave out, one row each: what the stream then reports.
TEST(Stream, ErrorStatesAndPositions) {
    const struct {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    } cases[] = {
        {"a raw read that brings fewer bytes sets the error and counts what came",
         [] {
             MemoryIn in(Counting(10), 4);
             in.Shorten(6); // the data ends early under the stream
             std::uint8_t out[10];
             const std::int32_t got = StreamRead(in, out, 10);
             return std::to_string(got) + " " + std::to_string(in.error()) + " " +
                    std::to_string(in.position());
         },
         "6 -1 6"},
        {"a byte asked past the end sets the error",
         [] {
             MemoryIn in(Counting(1), 4);
             StreamGetByte(in);
             const int before = in.error();
             StreamGetByte(in);
             return std::to_string(before) + " " + std::to_string(in.error());
         },
         "0 -1"},
        {"the error stays through a good positioning",
         [] {
             MemoryIn in(Counting(10), 4);
             StreamSetPos(in, -1);
             const int result = StreamSetPos(in, 5);
             return std::to_string(result) + " " + std::to_string(StreamGetByte(in));
         },
         "-1 5"},
        {"a failed raw write counts the bytes asked for",
         [] {
             MemoryOut out(4);
             out.fail = true;
             const int result = StreamWrite(out, "abcdefghij", 10);
             return std::to_string(result) + " " + std::to_string(out.error()) + " " +
                    std::to_string(out.position());
         },
         "0 -1 10"},
        {"a negative seek of an output stream fails after flushing",
         [] {
             MemoryOut out(8);
             StreamWrite(out, "ab", 2);
             const int result = StreamSeek(out, -1);
             return std::to_string(result) + " " + std::to_string(out.writes.size());
         },
         "-1 1"},
        {"flushing without a buffer writes nothing and succeeds",
         [] {
             MemoryOut out(0);
             const int result = StreamFlush(out);
             return std::to_string(result) + " " + std::to_string(out.writes.size());
         },
         "1 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.what;
}

// The file is replaced only when written whole: until the stream closes, the
// old file stays as it was (it is not truncated when the stream opens).
TEST(FileStreams, TheOldFileStaysUntilTheNewOneIsWhole) {
    auto dir = testing::ScratchDir("stream_replace");
    const auto path = (dir / "out.bin").string();
    testing::WriteBytes(path, testing::Bytes("old"));
    {
        FileOutStream out(path, 16);
        StreamWrite(out, "new data", 8);
        StreamFlush(out);
        EXPECT_EQ(testing::ReadBytes(path), testing::Bytes("old"));
    }
    EXPECT_EQ(testing::ReadBytes(path), testing::Bytes("new data"));
}

// An input stream over a handle and a size that its maker sets.
class OnHandle : public FileInStream {
public:
    OnHandle(int handle, std::int32_t size, std::uint16_t buffer_size) : FileInStream(buffer_size) {
        SetHandle(handle, 0, size);
    }
};

std::string Str(std::int64_t n) {
    return std::to_string(n);
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string Writes(const MemoryOut& out) {
    std::string all;
    for (const auto& w : out.writes)
        all += "[" + Text(w) + "]";
    return all;
}

std::string Reads(const MemoryIn& in) {
    std::string all;
    for (std::int32_t n : in.reads)
        all += (all.empty() ? "" : ",") + Str(n);
    return all;
}

// One row per rule of the streams; file rows work in the row's own folder.
TEST(Stream, EachRuleOfTheStreams) {
    const struct {
        const char* what;
        std::function<std::string(const std::filesystem::path&)> run;
        std::string expected;
    } cases[] = {
        {"an opened file knows its size and buffers nothing yet",
         [](const std::filesystem::path& dir) {
             testing::WriteBytes(dir / "f", Counting(100));
             FileInStream in((dir / "f").string(), 16);
             return Str(in.handle() >= 0) + " " + Str(in.size()) + " " + Str(in.position()) + " " +
                    Str(in.error()) + " " + Str(in.buffered()) + " " + Str(StreamAtEnd(in));
         },
         "1 100 0 0 0 0"},
        {"a file that cannot be opened is at its end and refuses reads",
         [](const std::filesystem::path& dir) {
             FileInStream in((dir / "none").string(), 16);
             std::uint8_t out[5];
             const bool at_end = StreamAtEnd(in);
             return Str(at_end) + " " + Str(StreamRead(in, out, 5));
         },
         "1 -1"},
        {"an empty file opens without error; its first read fails",
         [](const std::filesystem::path& dir) {
             testing::WriteBytes(dir / "f", {});
             FileInStream in((dir / "f").string(), 16);
             const std::string opened = Str(in.size()) + " " + Str(in.error());
             std::uint8_t out[1];
             const std::int32_t got = StreamRead(in, out, 1);
             return opened + " " + Str(got) + " " + Str(in.error());
         },
         "0 0 -1 -1"},
        {"a read of no bytes returns 0 and keeps the state, even at the end",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(4), 16);
             std::uint8_t out[4];
             StreamRead(in, out, 4);
             const std::int32_t none = StreamRead(in, out, 0), negative = StreamRead(in, out, -5);
             return Str(none) + " " + Str(negative) + " " + Str(in.error());
         },
         "0 0 0"},
        {"small reads share one refill",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(100), 16);
             std::uint8_t out[10];
             StreamRead(in, out, 5);
             StreamRead(in, out + 5, 5);
             return Str(out[9]) + " " + Reads(in);
         },
         "9 16"},
        {"what the buffer lacks of a big read comes straight from the raw reader",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(100), 16);
             std::uint8_t out[50];
             const int first = StreamGetByte(in);
             const std::int32_t got = StreamRead(in, out, 50);
             const int next = StreamGetByte(in);
             return Str(first) + " " + Str(got) + " " + Str(out[0]) + "-" + Str(out[49]) + " " +
                    Str(next) + " " + Reads(in);
         },
         "0 50 1-50 51 16,35,16"},
        {"a rest below the buffer size is refilled and copied",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(100), 16);
             std::uint8_t out[30];
             StreamGetByte(in);
             const std::int32_t got = StreamRead(in, out, 30);
             return Str(got) + " " + Str(out[29]) + " " + Reads(in);
         },
         "30 30 16,16"},
        {"reading exactly the rest ends the stream without error",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 16);
             std::uint8_t out[10];
             const std::int32_t got = StreamRead(in, out, 10);
             return Str(got) + " " + Str(StreamAtEnd(in)) + " " + Str(in.error());
         },
         "10 1 0"},
        {"a handle whose file is shorter than the size gives what it has and an error",
         [](const std::filesystem::path& dir) {
             testing::WriteBytes(dir / "f", Counting(50));
             OnHandle in(::open((dir / "f").c_str(), O_RDONLY), 100, 16);
             std::uint8_t out[100];
             const std::int32_t got = StreamRead(in, out, 100);
             return Str(got) + " " + Str(in.error()) + " " + Str(in.position());
         },
         "50 -1 50"},
        {"a raw read that fails returns its result and keeps the position",
         [](const std::filesystem::path&) {
             OnHandle in(-1, 10, 4);
             std::uint8_t out[10];
             const std::int32_t got = StreamRead(in, out, 10);
             return Str(got) + " " + Str(in.error()) + " " + Str(in.position());
         },
         "-1 -1 0"},
        {"a word with one byte left in the data keeps it and sets the error",
         [](const std::filesystem::path&) {
             MemoryIn in({0x01}, 16);
             const int word = StreamGetWord(in);
             return Str(word) + " " + Str(in.error());
         },
         "1 -1"},
        {"without a buffer each byte is a raw read",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(3), 0);
             const std::string made =
                 Str(in.buffered()) + " " + Str(in.position()) + " " + Str(in.error());
             const int a = StreamGetByte(in), b = StreamGetByte(in);
             return made + " " + Str(a) + Str(b) + " " + Reads(in);
         },
         "0 0 0 01 1,1"},
        {"the end is reached only when the buffer is read too",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(5), 16);
             StreamGetByte(in);
             const bool early = StreamAtEnd(in);
             for (int i = 0; i < 4; ++i)
                 StreamGetByte(in);
             return Str(early) + " " + Str(StreamAtEnd(in));
         },
         "0 1"},
        {"positioning empties the buffer and starts over",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 4);
             std::uint8_t out[10];
             StreamRead(in, out, 10);
             const int result = StreamSetPos(in, 0);
             const int byte = StreamGetByte(in);
             return Str(result) + " " + Str(byte);
         },
         "0 0"},
        {"positions before the data, or in an empty stream, fail",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 4), empty({}, 4);
             return Str(StreamSetPos(in, -1)) + " " + Str(StreamSetPos(empty, 0));
         },
         "-1 -1"},
        {"reads go on after an error, which stays",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 4);
             StreamSetPos(in, 10);
             std::uint8_t out[3];
             const std::int32_t got = StreamRead(in, out, 3);
             return Str(got) + " " + Str(in.error());
         },
         "3 -1"},
        {"a failing seek is an error",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 4);
             in.seek_fails = true;
             const int result = StreamSetPos(in, 3);
             return Str(result) + " " + Str(in.error());
         },
         "-1 -1"},
        {"destroying a file stream closes its handle",
         [](const std::filesystem::path& dir) {
             testing::WriteBytes(dir / "f", Counting(4));
             int fd = -1;
             {
                 FileInStream in((dir / "f").string(), 16);
                 fd = in.handle();
             }
             return Str(::fcntl(fd, F_GETFD) == -1 && errno == EBADF);
         },
         "1"},
        {"a handle delivers the size its maker set, no more",
         [](const std::filesystem::path& dir) {
             testing::WriteBytes(dir / "f", Counting(40));
             OnHandle in(::open((dir / "f").c_str(), O_RDONLY), 20, 16);
             std::uint8_t out[40];
             const std::int32_t got = StreamRead(in, out, 40), again = StreamRead(in, out, 1);
             return Str(got) + " " + Str(again);
         },
         "20 -1"},
        {"a refill asks no more than the data holds",
         [](const std::filesystem::path&) {
             MemoryIn in(Counting(10), 16);
             in.Limit(6);
             StreamGetByte(in);
             return Reads(in);
         },
         "6"},
        {"the new file appears whole when the stream ends",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "new.bin";
             std::string before;
             {
                 FileOutStream out(path.string(), 16);
                 const int result = StreamWrite(out, "abc", 3);
                 before = Str(result) + " " + Str(std::filesystem::exists(path));
             }
             return before + " " + Text(testing::ReadBytes(path));
         },
         "1 0 abc"},
        {"a shorter new file leaves nothing of the old one",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "old.bin";
             testing::WriteBytes(path, testing::Bytes("OLDCONTENT"));
             {
                 FileOutStream out(path.string(), 16);
                 StreamWrite(out, "x", 1);
             }
             return Text(testing::ReadBytes(path));
         },
         "x"},
        {"the new file may be read and written by its owner",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "mode.bin";
             { FileOutStream out(path.string(), 16); }
             struct stat st {};
             ::stat(path.c_str(), &st);
             return Str((st.st_mode & 0600) == 0600);
         },
         "1"},
        {"bytes are written as they are",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "bin.bin";
             const std::vector<std::uint8_t> bytes = {0x0D, 0x0A, 0x00, 0x1A, 0xFF};
             {
                 FileOutStream out(path.string(), 16);
                 StreamWrite(out, bytes.data(), 5);
             }
             return Str(testing::ReadBytes(path) == bytes);
         },
         "1"},
        {"a write that overflows the buffer fills it, flushes it and keeps the rest",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             StreamWrite(out, "abcde", 5);
             const int result = StreamWrite(out, "fghijk", 6);
             const std::string first = Writes(out);
             StreamFlush(out);
             return Str(result) + " " + first + " " + Writes(out);
         },
         "1 [abcdefgh] [abcdefgh][ijk]"},
        {"a write of exactly the buffer size waits in the buffer",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             const int result = StreamWrite(out, "abcdefgh", 8);
             return Str(result) + " " + Str(out.writes.size());
         },
         "1 0"},
        {"a write of no bytes succeeds and writes nothing",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             const int result = StreamWrite(out, "", 0);
             StreamFlush(out);
             return Str(result) + " " + Writes(out);
         },
         "1 "},
        {"without a buffer every write is raw at once",
         [](const std::filesystem::path&) {
             MemoryOut out(0);
             const int result = StreamWrite(out, "ab", 2);
             return Str(result) + " " + Writes(out);
         },
         "1 [ab]"},
        {"a flush hands the buffered bytes over once",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             StreamWrite(out, "xyz", 3);
             const int result = StreamFlush(out);
             StreamFlush(out);
             return Str(result) + " " + Writes(out);
         },
         "1 [xyz]"},
        {"a failed flush reports 0, sets the error and empties the buffer",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             out.fail = true;
             StreamWrite(out, "xyz", 3);
             const int result = StreamFlush(out);
             StreamFlush(out);
             return Str(result) + " " + Str(out.error()) + " " + Writes(out);
         },
         "0 -1 [xyz]"},
        {"a write whose flush fails reports it",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             out.fail = true;
             StreamWrite(out, "abcde", 5);
             const int result = StreamWrite(out, "fghijk", 6);
             return Str(result) + " " + Str(out.error());
         },
         "0 -1"},
        {"a file that cannot be made is an error and nothing appears",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "missing" / "x.bin";
             int closed = -1;
             std::string made;
             {
                 FileOutStream out(path.string(), 16);
                 made = Str(out.handle()) + " " + Str(out.error());
                 StreamWrite(out, "x", 1);
                 closed = out.Close();
             }
             return made + " " + Str(closed) + " " + Str(std::filesystem::exists(dir / "missing"));
         },
         "-1 -1 0 0"},
        {"a seek back overwrites after the pending bytes",
         [](const std::filesystem::path& dir) {
             const auto path = dir / "seek.bin";
             int result = -1;
             {
                 FileOutStream out(path.string(), 16);
                 StreamWrite(out, "ABCDEF", 6);
                 result = StreamSeek(out, 2);
                 StreamWrite(out, "xy", 2);
             }
             return Str(result) + " " + Text(testing::ReadBytes(path));
         },
         "0 ABxyEF"},
        {"an output error stays through a good seek",
         [](const std::filesystem::path&) {
             MemoryOut out(8);
             StreamSeek(out, -1);
             return Str(StreamSeek(out, 0));
         },
         "-1"},
    };
    const auto dir = testing::ScratchDir("stream_rules");
    int row = 0;
    for (const auto& c : cases) {
        const auto own = dir / std::to_string(row++);
        std::filesystem::create_directories(own);
        EXPECT_EQ(c.run(own), c.expected) << c.what;
    }
}

} // namespace
} // namespace mostrel
