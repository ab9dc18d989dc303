#pragma once
// Raster export: the picture as a 16-colour PCX (version 5, four planes, run
// length) or GIF87a file. Rows come as one byte a pixel (colour indices 0-15)
// at any width; the file is built in memory and written whole, so a failed
// export leaves no half-written file behind and is reported.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mostrel {
class Control;
class GraphicsDriver;
} // namespace mostrel

namespace mostrel::editor {

// 16 red, green, blue triples.
using Palette16 = std::array<std::uint8_t, 48>;

class PcxWriter {
public:
    PcxWriter(int width, int height, const Palette16& palette);
    // A row of width pixels; a shorter span is padded with colour 0.
    void WriteRow(std::span<const std::uint8_t> pixels);
    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    int width_, bytes_per_line_;
    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> planes_;
};

// Variable-length-code LZW over 4-bit pixels, packed into data sub-blocks.
class GifLzwEncoder {
public:
    static constexpr int kTableSize = 5021;
    explicit GifLzwEncoder(std::vector<std::uint8_t>& out);
    // Resets the table and writes the clear code.
    void Start();
    void Put(std::uint8_t pixel);
    void Finish();

private:
    void WriteCode(int code);
    void Reset();
    void FlushBlock(int count);

    std::vector<std::uint8_t>& out_;
    std::array<std::uint8_t, 256> block_{};
    int block_bytes_ = 0;
    std::uint32_t bits_ = 0;
    int bit_count_ = 0;
    int width_ = 5;
    int next_ = 18;
    int pending_ = -1;
    std::array<std::int16_t, kTableSize> codes_{};
    std::array<std::int16_t, kTableSize> prefixes_{};
    std::array<std::uint8_t, kTableSize> suffixes_{};
};

class GifWriter {
public:
    GifWriter(int width, int height, const Palette16& palette);
    void WriteRow(std::span<const std::uint8_t> pixels);
    // Ends the data; the bytes are complete afterwards.
    void Close();
    const std::vector<std::uint8_t>& bytes() const { return out_; }

private:
    int width_;
    std::vector<std::uint8_t> out_;
    GifLzwEncoder lzw_;
};

enum class RasterKind { kPcx, kGif };

// An image of one byte a pixel, rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    Palette16 palette{};
};

std::vector<std::uint8_t> EncodeRaster(RasterKind kind, const PixelImage& image);

// The visible screen of the emulated display with the palette of the
// current mode.
PixelImage ScreenImage(GraphicsDriver& driver);

class PictureView;

// The picture of the view as a full-screen view over the desktop shows it
// (every item, the background raster, no handles), drawn band by band into
// the display memory below the visible screen and read back from there: the
// screen shows nothing of it. Empty when the mode leaves no room below.
PixelImage DrawPictureOffScreen(PictureView& current, Control& desktop, GraphicsDriver& driver);

// Writes the image as a file: null when done, else the message name of the
// failure ("NotWOpen": the file cannot be created, "WrError": writing failed),
// with the old file, if any, left as it was.
const char* WriteRasterFile(RasterKind kind, const PixelImage& image, const std::string& path);

// The picture's name with the extension "pcx" or "gif".
std::string RasterExportPath(const std::string& picture_path, RasterKind kind);

// The "_2pcx" and "_2gif" commands' work once the picture is drawn into the
// image: the file under the picture's name; null or the failure's message name.
const char* ExportRaster(RasterKind kind, const PixelImage& image, const std::string& picture_path);

// "_2pcx" and "_2gif": the current picture drawn off the screen and written
// beside the picture, with the mouse pointer hidden meanwhile. Null when
// done, else the failure's message name, which has been shown in the error box.
const char* ExportCurrentPicture(RasterKind kind);

// "_2pcx" and "_2gif".
void Cmd2Pcx();
void Cmd2Gif();

} // namespace mostrel::editor
