#include "mostrel/stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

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
        return 0;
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
    std::vector<std::int32_t> reads;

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

} // namespace
} // namespace mostrel
