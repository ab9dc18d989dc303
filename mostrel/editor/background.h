#pragma once
// Background pictures: a 16-colour PCX or GIF file decoded into a planar
// raster that is drawn under a picture's items. Each raster row holds plane 0
// to plane 3, 8 pixels a byte, the leftmost pixel in the top bit.
//
// The files come from outside: every size is checked before anything is
// written, and a file that is damaged, truncated or not usable gives an empty
// raster, never a part of one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mostrel/rect.h"

namespace mostrel {
class ExtBlock;
class GraphicsDriver;
class StreamBase;
} // namespace mostrel

namespace mostrel::editor {

// As the picture file stores the kind.
enum class BackgroundKind : int { kPcx = 0, kGif = 1 };

// Larger files are refused: a side of more pixels or a raster of more bytes.
constexpr int kBackgroundMaxSide = 8192;
constexpr std::uint32_t kBackgroundMaxBytes = 16u << 20;

// The rows, height x 4 x bytes per plane row, live in an external-memory
// block, so that a large background costs no conventional memory; only when
// external memory is off or full are they kept in rows.
struct BackgroundRaster {
    BackgroundKind kind = BackgroundKind::kPcx;
    std::shared_ptr<ExtBlock> block;
    int bytes_per_plane_row = 0;
    int width_minus_1 = -1, height_minus_1 = -1;
    std::vector<std::uint8_t> rows; // without a block

    bool empty() const { return width_minus_1 < 0 || height_minus_1 < 0; }
    int width() const { return width_minus_1 + 1; }
    int height() const { return height_minus_1 + 1; }
    int row_bytes() const { return 4 * bytes_per_plane_row; }
    // Every row, wherever they are kept; nothing when empty.
    std::vector<std::uint8_t> Rows() const;
    // The colour at (x, y), which must lie in the raster.
    int Pixel(int x, int y) const;

private:
    mutable std::vector<std::uint8_t> row_; // the last row Pixel read from the block
    mutable int row_y_ = -1;
};

// The transfer buffer through which raster rows move between conventional
// and external memory: one for the whole program, made on first need.
struct BackgroundBufferFit {
    int rows = 0;      // whole rows of row_bytes that fit
    int remainder = 0; // bytes past the last whole row
};
// Makes the buffer when there is none, as large as the heap allows up to
// 65,280 bytes; raises the memory error when not even one row fits.
BackgroundBufferFit BackgroundBufferRows(int row_bytes);
// 1 when the buffer existed and was given back, 0 when there was none. The
// rasters stay as they are.
int BackgroundRasterFree();
// The buffer's size in bytes, 0 when there is none.
std::uint32_t BackgroundBufferSize();

BackgroundRaster ReadGifBackground(StreamBase& in);
BackgroundRaster ReadPcxBackground(StreamBase& in);

// Reads the background a picture names: a name with a drive ("D:...") or an
// absolute one is used as it is, any other is taken in the picture's
// directory. Empty when the file is missing or not usable.
BackgroundRaster BackgroundLoad(const std::string& picture_path, const std::string& name,
                                BackgroundKind kind);

// Draws the raster with its top left corner at origin, within clip; the parts
// of clip the raster does not cover are filled with the fill colour.
void BackgroundDraw(const BackgroundRaster& raster, GraphicsDriver& driver, Point origin,
                    const Rect& clip, int fill);

class PictureView;

// The background of the picture in a view, as its file names it.
struct ViewBackground {
    std::string name;
    BackgroundKind kind = BackgroundKind::kPcx;
    BackgroundRaster raster;
};
// Reads the named background beside the picture and shows it under the
// view's items from now on; an empty name removes it. False when the file
// was no usable background (the name is kept, so that it is saved again).
bool BackgroundAttach(PictureView& view, const std::string& picture_path, const std::string& name,
                      BackgroundKind kind);
// The view shows the same raster as from, without reading its file again.
void BackgroundShare(PictureView& view, const PictureView& from);
// Null when the view has none.
const ViewBackground* BackgroundOf(const PictureView& view);
// Whether the last background loaded was refused for want of memory.
bool BackgroundLackedMemory();

} // namespace mostrel::editor
