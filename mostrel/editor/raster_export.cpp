#include "raster_export.h"

#include <algorithm>

#include "editor/background.h"
#include "editor/commands.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/display.h"
#include "mostrel/events.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/messages.h"
#include "mostrel/screen_port.h"
#include "mostrel/stream.h"
#include "mostrel/window.h"

namespace mostrel::editor {

namespace {

void PutWord(std::vector<std::uint8_t>& out, int v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

constexpr int kClear = 16, kEnd = 17, kFirstFree = 18, kStartWidth = 5;

} // namespace

PcxWriter::PcxWriter(int width, int height, const Palette16& palette)
    : width_(std::max(1, width)), bytes_per_line_(((width_ + 15) / 16) * 2) {
    // Bytes per plane line are even, as readers of the format expect.
    out_.assign(128, 0);
    out_[0] = 10;
    out_[1] = 5;
    out_[2] = 1;
    out_[3] = 1;
    auto word = [&](int at, int v) {
        out_[std::size_t(at)] = std::uint8_t(v);
        out_[std::size_t(at + 1)] = std::uint8_t(v >> 8);
    };
    word(8, width_ - 1);
    word(10, std::max(1, height) - 1);
    word(12, 75);
    word(14, 75);
    std::copy(palette.begin(), palette.end(), out_.begin() + 16);
    out_[65] = 4;
    word(66, bytes_per_line_);
    planes_.resize(std::size_t(4 * bytes_per_line_));
}

void PcxWriter::WriteRow(std::span<const std::uint8_t> pixels) {
    std::fill(planes_.begin(), planes_.end(), 0);
    const int n = std::min(width_, int(pixels.size()));
    for (int x = 0; x < n; ++x) {
        const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        for (int p = 0; p < 4; ++p)
            if (pixels[std::size_t(x)] & (1 << p))
                planes_[std::size_t(p * bytes_per_line_ + (x >> 3))] |= bit;
    }
    PcxEncodeLine(planes_, out_);
}

GifLzwEncoder::GifLzwEncoder(std::vector<std::uint8_t>& out) : out_(out) {}

void GifLzwEncoder::Start() {
    Reset();
    WriteCode(kClear);
}

void GifLzwEncoder::Reset() {
    codes_.fill(-1);
    width_ = kStartWidth;
    next_ = kFirstFree;
}

void GifLzwEncoder::FlushBlock(int count) {
    out_.push_back(std::uint8_t(count));
    out_.insert(out_.end(), block_.begin(), block_.begin() + count);
}

void GifLzwEncoder::WriteCode(int code) {
    bits_ |= std::uint32_t(code) << bit_count_;
    bit_count_ += width_;
    while (bit_count_ >= 8) {
        block_[std::size_t(block_bytes_++)] = std::uint8_t(bits_);
        bits_ >>= 8;
        bit_count_ -= 8;
        if (block_bytes_ == 255) {
            FlushBlock(255);
            block_bytes_ = 0;
        }
    }
}

void GifLzwEncoder::Put(std::uint8_t pixel) {
    const int c = pixel & 15;
    if (pending_ < 0) {
        pending_ = c;
        return;
    }
    int i = (c << 8) ^ pending_;
    const int step = i == 0 ? 1 : kTableSize - i;
    while (codes_[std::size_t(i)] != -1) {
        if (prefixes_[std::size_t(i)] == pending_ && suffixes_[std::size_t(i)] == c) {
            pending_ = codes_[std::size_t(i)];
            return;
        }
        i -= step;
        if (i < 0)
            i += kTableSize;
    }
    WriteCode(pending_);
    if (next_ > 4094) {
        WriteCode(kClear);
        Reset();
    } else {
        if (next_ == 1 << width_)
            ++width_;
        codes_[std::size_t(i)] = std::int16_t(next_++);
        prefixes_[std::size_t(i)] = std::int16_t(pending_);
        suffixes_[std::size_t(i)] = std::uint8_t(c);
    }
    pending_ = c;
}

void GifLzwEncoder::Finish() {
    if (pending_ >= 0)
        WriteCode(pending_);
    pending_ = -1;
    // A decoder adds its last entry on reading the pending code and widens its
    // codes when the table reaches the width's limit: the end code must follow suit.
    if (next_ == 1 << width_ && width_ < 12)
        ++width_;
    WriteCode(kEnd);
    if (bit_count_ > 0) {
        block_[std::size_t(block_bytes_++)] = std::uint8_t(bits_);
        bits_ = 0;
        bit_count_ = 0;
    }
    if (block_bytes_ > 0)
        FlushBlock(block_bytes_);
    block_bytes_ = 0;
    out_.push_back(0);
}

GifWriter::GifWriter(int width, int height, const Palette16& palette)
    : width_(std::max(1, width)), lzw_(out_) {
    static constexpr char kSignature[] = "GIF87a";
    out_.assign(kSignature, kSignature + 6);
    PutWord(out_, width_);
    PutWord(out_, std::max(1, height));
    out_.push_back(0x93);
    out_.push_back(15);
    out_.push_back(0);
    out_.insert(out_.end(), palette.begin(), palette.end());
    out_.push_back(0x2C);
    PutWord(out_, 0);
    PutWord(out_, 0);
    PutWord(out_, width_);
    PutWord(out_, std::max(1, height));
    out_.push_back(0x03);
    out_.push_back(4);
    lzw_.Start();
}

void GifWriter::WriteRow(std::span<const std::uint8_t> pixels) {
    const int n = std::min(width_, int(pixels.size()));
    for (int x = 0; x < n; ++x)
        lzw_.Put(pixels[std::size_t(x)]);
    for (int x = n; x < width_; ++x)
        lzw_.Put(0);
}

void GifWriter::Close() {
    lzw_.Finish();
    out_.push_back(';');
}

std::vector<std::uint8_t> EncodeRaster(RasterKind kind, const PixelImage& image) {
    auto row = [&](int y) {
        return std::span<const std::uint8_t>(image.pixels)
            .subspan(std::min(image.pixels.size(), std::size_t(y) * std::size_t(image.width)),
                     std::size_t(image.width));
    };
    if (kind == RasterKind::kPcx) {
        PcxWriter pcx(image.width, image.height, image.palette);
        for (int y = 0; y < image.height; ++y)
            pcx.WriteRow(row(y));
        return pcx.bytes();
    }
    GifWriter gif(image.width, image.height, image.palette);
    for (int y = 0; y < image.height; ++y)
        gif.WriteRow(row(y));
    gif.Close();
    return gif.bytes();
}

namespace {

// Rows of display memory from the read page's first byte on, as one byte a
// pixel, into out (rows x width bytes).
void ReadDisplayRows(GraphicsDriver& driver, int first, int rows, int width, std::uint8_t* out) {
    const int bpl = driver.State().bytes_per_line;
    if (bpl <= 0 || rows <= 0 || width <= 0)
        return;
    std::fill_n(out, std::size_t(rows) * std::size_t(width), 0);
    // Whole planes at a time, then into pixels.
    std::vector<std::uint8_t> plane(std::size_t(bpl) * std::size_t(rows));
    for (int p = 0; p < 4; ++p) {
        DrvPlaneCopyRecord copy;
        copy.source_plane = std::int16_t(p);
        copy.source_flag = 0;
        copy.destination_plane = 4;
        copy.bytes_per_row = std::int16_t(bpl);
        copy.rows = std::int16_t(rows);
        copy.source_row = std::int16_t(first);
        copy.memory = plane;
        driver.DrvPlaneCopy(copy);
        std::uint8_t* pixel = out;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = plane.data() + std::size_t(y) * std::size_t(bpl);
            for (int x = 0; x < width; ++x, ++pixel)
                *pixel = std::uint8_t(*pixel | (((row[x >> 3] >> (7 - (x & 7))) & 1) << p));
        }
    }
}

Palette16 ModePalette(GraphicsDriver& driver) {
    Palette16 palette{};
    driver.DrvPcxHeader();
    std::copy_n(driver.PcxHeader().begin() + 16, 48, palette.begin());
    return palette;
}

} // namespace

PixelImage ScreenImage(GraphicsDriver& driver) {
    PixelImage image;
    image.width = std::min(driver.State().width, 8 * driver.State().bytes_per_line);
    image.height = driver.State().height;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    ReadDisplayRows(driver, 0, image.height, image.width, image.pixels.data());
    image.palette = ModePalette(driver);
    return image;
}

PixelImage DrawPictureOffScreen(PictureView& current, Control& desktop, GraphicsDriver& driver) {
    PixelImage image;
    const int bpl = driver.State().bytes_per_line;
    // The rows below the visible screen, up to the row that holds the
    // driver's pattern cache; drawing is moved there in whole paragraphs.
    const int last = desktop.rect.y2;
    const int band = bpl > 0 ? kPatternCacheOffset / bpl - (last + 1) : 0;
    if (bpl <= 0 || bpl % 16 != 0 || band < 1 || last < 0)
        return image;
    image.width = std::min(driver.State().width, 8 * bpl);
    image.height = last + 1;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    image.palette = ModePalette(driver);

    Rect screen{0, 0, std::int16_t(image.width - 1), std::int16_t(last)};
    MouseHide(&screen);
    // The export view shares the picture's items and background; hidden, it
    // is painted here only. The hold keeps its centring from scrolling the
    // screen and its paint from drawing the handles of selected items, which
    // are no part of the picture.
    ++RepaintHold();
    auto* view = new PictureView();
    view->context.instance_name = "Export";
    view->flags |= kWinHidden;
    view->rect = Rect{0, 0, std::int16_t(desktop.rect.x2 - desktop.rect.x1),
                      std::int16_t(desktop.rect.y2 - desktop.rect.y1)};
    view->items = current.items;
    BackgroundShare(*view, current);
    WinOpen(view, &desktop);
    const std::uint16_t saved = driver.State().write_segment;
    for (int h = 0; h <= last; h += band) {
        const int f = std::min(h + band - 1, last);
        // Picture row h lands on the first display row below the screen.
        driver.SetWriteSegment(std::uint16_t(kDisplaySegment + (last + 1 - h) * bpl / 16));
        PortClip(view->port,
                 Rect{0, std::int16_t(h), std::int16_t(image.width - 1), std::int16_t(f)});
        Rect area = view->port.clip;
        WinRectFromScreen(view, area);
        view->Paint(area, 0, nullptr);
        driver.SetWriteSegment(saved);
        ReadDisplayRows(driver, last + 1, f - h + 1, image.width,
                        image.pixels.data() + std::size_t(h) * std::size_t(image.width));
    }
    view->items = PrimList{};
    WindowDestroy(view);
    --RepaintHold();
    MouseShow();
    return image;
}

const char* WriteRasterFile(RasterKind kind, const PixelImage& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodeRaster(kind, image);
    FileOutStream out(path, 4096, host::Durability::kInPlace);
    if (out.error())
        return "NotWOpen";
    StreamWrite(out, bytes.data(), std::int32_t(bytes.size()));
    if (out.error()) {
        out.Discard();
        return "WrError";
    }
    return out.Close() ? nullptr : "WrError";
}

std::string RasterExportPath(const std::string& picture_path, RasterKind kind) {
    const std::size_t slash = picture_path.find_last_of("/\\:");
    const std::size_t dot = picture_path.rfind('.');
    std::string base = picture_path;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.resize(dot);
    return base + (kind == RasterKind::kPcx ? ".pcx" : ".gif");
}

const char* ExportRaster(RasterKind kind, const PixelImage& image,
                         const std::string& picture_path) {
    return WriteRasterFile(kind, image, RasterExportPath(picture_path, kind));
}

const char* ExportCurrentPicture(RasterKind kind) {
    PictureView* current = Pics().view;
    Control* desktop = Desktop();
    if (!current || !Pics().current || !desktop || !Screen().driver)
        return "NotWOpen";
    const PixelImage image = DrawPictureOffScreen(*current, *desktop, *Screen().driver);
    // Nothing is said when all went well; a file that could not be written is
    // reported, so that no one takes an old or missing file for the picture.
    const char* failure =
        image.pixels.empty() ? "NotWOpen" : ExportRaster(kind, image, Pics().current->path);
    if (failure)
        ErrorBox(nullptr, failure, RasterExportPath(Pics().current->path, kind).c_str());
    return failure;
}

void Cmd2Pcx() {
    ExportCurrentPicture(RasterKind::kPcx);
}

void Cmd2Gif() {
    ExportCurrentPicture(RasterKind::kGif);
}

} // namespace mostrel::editor
