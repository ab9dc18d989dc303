#include "background.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "editor/file_selector.h"
#include "editor/view.h"
#include "mostrel/error_context.h"
#include "mostrel/ext_memory.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/heap.h"
#include "mostrel/screen_port.h"
#include "mostrel/stream.h"

namespace mostrel::editor {

namespace {

// Reads exactly count bytes; false at the end of the data or on an error.
bool ReadExact(StreamBase& in, void* data, std::int32_t count) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (count > 0) {
        const std::int32_t n = StreamRead(in, at, count);
        if (n <= 0)
            return false;
        at += n;
        count -= n;
    }
    return true;
}

bool Skip(StreamBase& in, std::int32_t count) {
    std::array<std::uint8_t, 768> sink;
    while (count > 0) {
        const std::int32_t n = std::min<std::int32_t>(count, std::int32_t(sink.size()));
        if (!ReadExact(in, sink.data(), n))
            return false;
        count -= n;
    }
    return true;
}

int Word(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

bool gLackedMemory = false;

constexpr std::uint32_t kBufferMax = 65280;

struct TransferBuffer {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    // Rows in it are on their way: the allocator may not take it then.
    int busy = 0;
} gBuffer;

class BufferInUse {
public:
    BufferInUse() { ++gBuffer.busy; }
    ~BufferInUse() { --gBuffer.busy; }
    BufferInUse(const BufferInUse&) = delete;
    BufferInUse& operator=(const BufferInUse&) = delete;
};

// Writes the rows of a raster in order from the top: into its block through
// the transfer buffer, as many rows at a time as fit, or straight into rows.
class RowWriter {
public:
    explicit RowWriter(BackgroundRaster& r) : r_(r), row_bytes_(std::size_t(r.row_bytes())) {
        if (r_.block) {
            fit_ = BackgroundBufferRows(r.row_bytes()).rows;
            std::memset(gBuffer.data, 0, std::size_t(fit_) * row_bytes_);
        }
    }
    std::uint8_t* Row(int y) {
        if (!r_.block)
            return r_.rows.data() + std::size_t(y) * row_bytes_;
        while (y >= first_ + fit_)
            Flush();
        return gBuffer.data + std::size_t(y - first_) * row_bytes_;
    }
    // Writes what the buffer holds and every row not reached yet (colour 0);
    // false when the block refused a write.
    bool Finish() {
        while (r_.block && first_ < r_.height())
            Flush();
        return ok_;
    }

private:
    void Flush() {
        const int n = std::min(fit_, r_.height() - first_);
        const std::size_t bytes = std::size_t(n) * row_bytes_;
        if (ExtBlockWrite(*r_.block, gBuffer.data,
                          std::uint32_t(first_) * std::uint32_t(row_bytes_),
                          std::uint32_t(bytes)) != 0)
            ok_ = false;
        std::memset(gBuffer.data, 0, bytes);
        first_ += n;
    }

    BufferInUse in_use_;
    BackgroundRaster& r_;
    std::size_t row_bytes_;
    int fit_ = 0, first_ = 0;
    bool ok_ = true;
};

// An empty raster, or one sized for the picture when its sizes are acceptable
// and the memory left holds it.
bool Allocate(BackgroundRaster& r, int width, int height, int bytes_per_plane_row) {
    if (width < 1 || height < 1 || width > kBackgroundMaxSide || height > kBackgroundMaxSide ||
        bytes_per_plane_row < (width + 7) / 8 || bytes_per_plane_row > kBackgroundMaxSide / 8 + 64)
        return false;
    const std::uint64_t size = std::uint64_t(height) * 4u * std::uint64_t(bytes_per_plane_row);
    if (size > kBackgroundMaxBytes)
        return false;
    // A background is an extra: one the memory cannot hold is refused, and
    // the editor goes on without it. External memory holds the rows when it
    // can; then the transfer buffer must take at least one row.
    const int code = ErrorProtect([&] {
        if (ExtEnabled() != 0)
            if (std::unique_ptr<ExtBlock> block = ExtBlockNew(std::uint32_t(size), nullptr)) {
                r.block = std::move(block);
                BackgroundBufferRows(4 * bytes_per_plane_row);
                return;
            }
        r.rows.assign(std::size_t(size), 0);
    });
    if (code == kErrorMemory) {
        gLackedMemory = true;
        r.block.reset();
        return false;
    }
    if (code != 0)
        ErrorRaise(code);
    r.bytes_per_plane_row = bytes_per_plane_row;
    r.width_minus_1 = width - 1;
    r.height_minus_1 = height - 1;
    return true;
}

BackgroundRaster Empty(BackgroundKind kind) {
    BackgroundRaster r;
    r.kind = kind;
    return r;
}

// The LZW codes of one image, least significant bit first across the data
// sub-blocks. A damaged stream stops the decoding, never the bounds.
class GifCodes {
public:
    explicit GifCodes(StreamBase& in) : in_(in) {}
    // The next code of width bits, -1 when the data ended or could not be read.
    int Next(int width) {
        while (bit_count_ < width) {
            if (at_ == count_) {
                std::uint8_t n = 0;
                if (ended_ || !ReadExact(in_, &n, 1) || n == 0) {
                    ended_ = true;
                    return -1;
                }
                // A block cut short still gives the codes it holds.
                int got = 0;
                for (std::int32_t k; got < n && (k = StreamRead(in_, block_.data() + got, n - got)) > 0;)
                    got += k;
                if (got < n)
                    ended_ = true;
                if (got == 0)
                    return -1;
                count_ = got;
                at_ = 0;
            }
            bits_ |= std::uint32_t(block_[at_++]) << bit_count_;
            bit_count_ += 8;
        }
        const int code = int(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bit_count_ -= width;
        return code;
    }

private:
    StreamBase& in_;
    std::array<std::uint8_t, 255> block_{};
    int count_ = 0, at_ = 0;
    std::uint32_t bits_ = 0;
    int bit_count_ = 0;
    bool ended_ = false;
};

// Writes decoded pixels into the planar rows, in order, and no more of them
// than the raster holds.
class PlanarSink {
public:
    PlanarSink(BackgroundRaster& r, RowWriter& out)
        : r_(r), out_(out), plane_(r.bytes_per_plane_row) {}
    bool full() const { return y_ > r_.height_minus_1; }
    void Put(int colour) {
        if (full())
            return;
        std::uint8_t* row = out_.Row(y_);
        const std::uint8_t bit = std::uint8_t(0x80 >> (x_ & 7));
        for (int p = 0; p < 4; ++p)
            if (colour & (1 << p))
                row[p * plane_ + (x_ >> 3)] |= bit;
        if (++x_ > r_.width_minus_1) {
            x_ = 0;
            ++y_;
        }
    }

private:
    BackgroundRaster& r_;
    RowWriter& out_;
    int plane_;
    int x_ = 0, y_ = 0;
};

// False when the data is damaged or ends before every pixel was decoded;
// the pixels before that point are in the sink.
bool DecodeGifPixels(StreamBase& in, int code_size, PlanarSink& sink) {
    const int clear = 1 << code_size, end = clear + 1;
    std::array<std::int16_t, 4096> prefix{};
    std::array<std::uint8_t, 4096> suffix{};
    std::array<std::uint8_t, 4097> stack{};
    GifCodes codes(in);
    int width = code_size + 1, next = clear + 2, previous = -1;
    std::uint8_t first = 0;
    while (!sink.full()) {
        const int code = codes.Next(width);
        if (code < 0 || code == end)
            return false;
        if (code == clear) {
            width = code_size + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // After a clear only the colours themselves have codes.
            if (code > clear)
                return false;
            first = std::uint8_t(code);
            sink.Put(code & 15);
            previous = code;
            continue;
        }
        if (code > next || (code == next && next == 4096))
            return false;
        int depth = 0, in_code = code;
        if (code == next) {
            stack[std::size_t(depth++)] = first;
            in_code = previous;
        }
        while (in_code > clear) {
            stack[std::size_t(depth++)] = suffix[std::size_t(in_code)];
            in_code = prefix[std::size_t(in_code)];
        }
        first = std::uint8_t(in_code);
        stack[std::size_t(depth++)] = first;
        while (depth > 0)
            sink.Put(stack[std::size_t(--depth)] & 15);
        if (next < 4096) {
            prefix[std::size_t(next)] = std::int16_t(previous);
            suffix[std::size_t(next)] = first;
            if (++next == 1 << width && width < 12)
                ++width;
        }
        previous = code;
    }
    return true;
}

// Decodes the data of a PCX file into the raster; false when its block
// refused the rows.
bool DecodePcxData(StreamBase& in, bool runs, BackgroundRaster& r) {
    RowWriter writer(r);
    const std::size_t row_bytes = std::size_t(r.row_bytes());
    const std::size_t total = std::size_t(r.height()) * row_bytes;
    std::size_t out = 0;
    std::array<std::uint8_t, 4096> chunk{};
    std::int32_t have = 0, at = 0;
    auto next_byte = [&](std::uint8_t& b) {
        if (at == have) {
            have = StreamRead(in, chunk.data(), std::int32_t(chunk.size()));
            at = 0;
            if (have <= 0)
                return false;
        }
        b = chunk[std::size_t(at++)];
        return true;
    };
    // A read error ends the decoding; the rows decoded so far stay.
    while (out < total) {
        std::uint8_t b = 0;
        if (!next_byte(b))
            break;
        std::size_t count = 1;
        if (runs && b >= 0xC0) {
            count = b & 63;
            if (!next_byte(b))
                break;
        }
        // A run past the end of the raster is cut there.
        count = std::min(count, total - out);
        // The decoded bytes already have the rows' layout.
        while (count > 0) {
            const std::size_t in_row = out % row_bytes;
            const std::size_t n = std::min(count, row_bytes - in_row);
            std::memset(writer.Row(int(out / row_bytes)) + in_row, b, n);
            out += n;
            count -= n;
        }
    }
    return writer.Finish();
}

// The raster a reader decoded, or an empty one when memory or the block
// failed it on the way.
BackgroundRaster Written(BackgroundRaster r, int code, bool written) {
    if (code == kErrorMemory)
        gLackedMemory = true;
    else if (code != 0)
        ErrorRaise(code);
    if (code != 0 || !written)
        return Empty(r.kind);
    return r;
}

} // namespace

BackgroundBufferFit BackgroundBufferRows(int row_bytes) {
    // Made small while memory was short, it is made again for a longer row
    // when no rows but the caller's own are on their way through it.
    if (gBuffer.data && gBuffer.size < std::uint32_t(std::max(row_bytes, 1)) && gBuffer.busy <= 1) {
        HeapDelete(gBuffer.data);
        gBuffer.data = nullptr;
        gBuffer.size = 0;
    }
    if (gBuffer.data == nullptr) {
        // Even, as external memory moves only even lengths.
        const std::uint32_t size =
            std::uint32_t(std::min<std::size_t>(HeapFreeBytes(), kBufferMax)) & ~1u;
        if (size < std::uint32_t(std::max(row_bytes, 1)))
            ErrorRaise(kErrorMemory);
        gBuffer.data = static_cast<std::uint8_t*>(HeapNewLong(size));
        gBuffer.size = size;
    }
    if (row_bytes <= 0 || gBuffer.size < std::uint32_t(row_bytes))
        ErrorRaise(kErrorMemory);
    return {int(gBuffer.size / std::uint32_t(row_bytes)),
            int(gBuffer.size % std::uint32_t(row_bytes))};
}

int BackgroundRasterFree() {
    if (gBuffer.data == nullptr || gBuffer.busy > 0)
        return 0;
    HeapDelete(gBuffer.data);
    gBuffer.data = nullptr;
    gBuffer.size = 0;
    return 1;
}

std::uint32_t BackgroundBufferSize() {
    return gBuffer.size;
}

std::vector<std::uint8_t> BackgroundRaster::Rows() const {
    if (!block || empty())
        return rows;
    std::vector<std::uint8_t> all(std::size_t(height()) * std::size_t(row_bytes()));
    if (ExtBlockRead(*block, all.data(), 0, std::uint32_t(all.size())) != 0)
        std::fill(all.begin(), all.end(), 0);
    return all;
}

int BackgroundRaster::Pixel(int x, int y) const {
    const std::uint8_t* row = nullptr;
    if (block) {
        if (row_y_ != y) {
            row_.assign(std::size_t(row_bytes()), 0);
            row_y_ =
                ExtBlockRead(*block, row_.data(), std::uint32_t(y) * std::uint32_t(row_bytes()),
                             std::uint32_t(row_bytes())) == 0
                    ? y
                    : -1;
        }
        row = row_.data();
    } else {
        row = rows.data() + std::size_t(y) * std::size_t(row_bytes());
    }
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (row[p * bytes_per_plane_row + (x >> 3)] & (0x80 >> (x & 7)))
            c |= 1 << p;
    return c;
}

BackgroundRaster ReadGifBackground(StreamBase& in) {
    BackgroundRaster r = Empty(BackgroundKind::kGif);
    std::array<std::uint8_t, 13> head{};
    if (!ReadExact(in, head.data(), 13) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F')
        return r;
    int bits = (head[10] & 7) + 1;
    if ((head[10] & 0x80) && !Skip(in, 3 << bits))
        return r;
    for (;;) {
        std::uint8_t tag = 0;
        if (!ReadExact(in, &tag, 1))
            return r;
        if (tag == '!') {
            std::uint8_t n = 0;
            if (!ReadExact(in, &n, 1)) // the label
                return r;
            do {
                if (!ReadExact(in, &n, 1) || !Skip(in, n))
                    return r;
            } while (n != 0);
            continue;
        }
        if (tag != ',')
            return r; // the trailer or anything else: no image
        std::array<std::uint8_t, 9> image{};
        if (!ReadExact(in, image.data(), 9))
            return r;
        const int width = Word(&image[4]), height = Word(&image[6]);
        if (image[8] & 0x80) {
            bits = (image[8] & 7) + 1;
            if (!Skip(in, 3 << bits))
                return r;
        }
        std::uint8_t code_size = 0;
        // More than 16 colours do not fit the four planes.
        if (bits > 4 || !ReadExact(in, &code_size, 1) || code_size < 2 || code_size > 8 ||
            !Allocate(r, width, height, (width + 7) / 8))
            return Empty(BackgroundKind::kGif);
        // Damaged or cut-off data stops the decoding; the rows decoded so
        // far stay, as they do for a PCX file.
        bool written = false;
        const int code = ErrorProtect([&] {
            RowWriter out(r);
            PlanarSink sink(r, out);
            DecodeGifPixels(in, code_size, sink);
            written = out.Finish();
        });
        return Written(std::move(r), code, written);
    }
}

BackgroundRaster ReadPcxBackground(StreamBase& in) {
    BackgroundRaster r = Empty(BackgroundKind::kPcx);
    std::array<std::uint8_t, 128> head{};
    if (!ReadExact(in, head.data(), 128) || head[3] != 1 || head[65] != 4)
        return r;
    const int x1 = Word(&head[4]), y1 = Word(&head[6]), x2 = Word(&head[8]), y2 = Word(&head[10]);
    if (x2 < x1 || y2 < y1 || !Allocate(r, x2 - x1 + 1, y2 - y1 + 1, Word(&head[66])))
        return Empty(BackgroundKind::kPcx);
    const bool runs = head[2] != 0;
    bool written = false;
    const int code = ErrorProtect([&] { written = DecodePcxData(in, runs, r); });
    return Written(std::move(r), code, written);
}

BackgroundRaster BackgroundLoad(const std::string& picture_path, const std::string& name,
                                BackgroundKind kind) {
    std::string path = name;
    const bool rooted = (name.size() > 1 && name[1] == ':') ||
                        (!name.empty() && (name[0] == '/' || name[0] == '\\'));
    if (!rooted) {
        const std::size_t slash = picture_path.find_last_of("/\\:");
        if (slash != std::string::npos)
            path = picture_path.substr(0, slash + 1) + name;
    } else if (name[1] == ':') {
        // A name with its drive, as the pictures of a DOS machine keep it:
        // that drive of the machine holds the file.
        if (std::string host = HostPathOf(name); !host.empty())
            path = host;
    }
    gLackedMemory = false;
    FileInStream in(path, kind == BackgroundKind::kPcx ? 1024 : 4096);
    if (in.error())
        return Empty(kind);
    return kind == BackgroundKind::kPcx ? ReadPcxBackground(in) : ReadGifBackground(in);
}

void BackgroundDraw(const BackgroundRaster& raster, GraphicsDriver& driver, Point origin,
                    const Rect& clip, int fill) {
    Rect area{};
    if (!raster.empty()) {
        const int x2 = origin.x + raster.width_minus_1, y2 = origin.y + raster.height_minus_1;
        area = {origin.x, origin.y, std::int16_t(std::min(x2, 32767)),
                std::int16_t(std::min(y2, 32767))};
    } else {
        area = {1, 1, 0, 0};
    }
    driver.DrvPenColour(fill);
    for (const Rect& part : RectSubtract(clip, area))
        driver.DrvRect(part.x1, part.y1, part.x2, part.y2, true);
    const Rect shown = RectIntersect(clip, area);
    if (raster.empty() || shown.empty())
        return;
    driver.DrvPutOpaque();
    const std::uint32_t layout = std::uint32_t(raster.bytes_per_plane_row) << 16 |
                                 std::uint32_t(raster.row_bytes() & 0xFFFF);
    const int width = shown.x2 - shown.x1 + 1;
    if (!raster.block) {
        driver.DrvPutPlanar(raster.rows, layout, shown.x1 - origin.x, shown.y1 - origin.y, shown.x1,
                            shown.y1, width, shown.y2 - shown.y1 + 1);
        return;
    }
    // From the top down, as many rows at a time as the transfer buffer holds.
    const BufferInUse in_use;
    int fit = 0;
    // Without memory for a row on its way the area shows the fill colour: a
    // repaint is no place for a memory error.
    if (ErrorProtect([&] { fit = BackgroundBufferRows(raster.row_bytes()).rows; }) != 0 ||
        fit <= 0) {
        driver.DrvPenColour(fill);
        driver.DrvRect(shown.x1, shown.y1, shown.x2, shown.y2, true);
        return;
    }
    const std::uint32_t row_bytes = std::uint32_t(raster.row_bytes());
    for (int y = shown.y1; y <= shown.y2;) {
        const int n = std::min(fit, shown.y2 - y + 1);
        const std::uint32_t bytes = std::uint32_t(n) * row_bytes;
        if (ExtBlockRead(*raster.block, gBuffer.data, std::uint32_t(y - origin.y) * row_bytes,
                         bytes) == 0) {
            driver.DrvPutPlanar(std::span<const std::uint8_t>(gBuffer.data, bytes), layout,
                                shown.x1 - origin.x, 0, shown.x1, y, width, n);
        } else {
            // Rows that cannot be read show the fill colour, not what was there.
            driver.DrvPenColour(fill);
            driver.DrvRect(shown.x1, y, shown.x2, y + n - 1, true);
        }
        y += n;
    }
}

} // namespace mostrel::editor

namespace mostrel::editor {

namespace {

// A view that shares another's background holds the same entry.
std::vector<std::pair<PictureView*, std::shared_ptr<ViewBackground>>> gViewBackgrounds;

auto Find(const PictureView& view) {
    return std::find_if(gViewBackgrounds.begin(), gViewBackgrounds.end(),
                        [&](const auto& e) { return e.first == &view; });
}

bool PaintUnder(PictureView& view) {
    const auto it = Find(view);
    if (it == gViewBackgrounds.end() || it->second->raster.empty() || !Screen().driver)
        return false;
    BackgroundDraw(it->second->raster, *Screen().driver, view.PicToScreen(Point{0, 0}), view.port.clip,
                   view.background);
    return true;
}

void Forget(PictureView& view) {
    if (const auto it = Find(view); it != gViewBackgrounds.end())
        gViewBackgrounds.erase(it);
    if (gViewBackgrounds.empty())
        decltype(gViewBackgrounds)().swap(gViewBackgrounds); // nothing outlives the views
}

Point RasterSize(const PictureView& view) {
    const auto it = Find(view);
    if (it == gViewBackgrounds.end() || it->second->raster.empty())
        return {0, 0};
    const BackgroundRaster& r = it->second->raster;
    return {std::int16_t(r.width_minus_1 + 1), std::int16_t(r.height_minus_1 + 1)};
}

} // namespace

bool BackgroundAttach(PictureView& view, const std::string& picture_path, const std::string& name,
                      BackgroundKind kind) {
    ViewPaintUnder = PaintUnder;
    ViewForget = Forget;
    ViewRasterSize = RasterSize;
    Forget(view);
    view.back_name = name;
    if (name.empty())
        return true;
    auto entry = std::make_shared<ViewBackground>();
    entry->name = name;
    entry->kind = kind;
    entry->raster = BackgroundLoad(picture_path, name, kind);
    const bool usable = !entry->raster.empty();
    gViewBackgrounds.emplace_back(&view, std::move(entry));
    return usable;
}

void BackgroundShare(PictureView& view, const PictureView& from) {
    Forget(view);
    if (const auto it = Find(from); it != gViewBackgrounds.end()) {
        view.back_name = from.back_name;
        auto shared = it->second;
        gViewBackgrounds.emplace_back(&view, std::move(shared));
    }
}

bool BackgroundLackedMemory() {
    return gLackedMemory;
}

const ViewBackground* BackgroundOf(const PictureView& view) {
    const auto it = Find(view);
    return it == gViewBackgrounds.end() ? nullptr : it->second.get();
}

} // namespace mostrel::editor
