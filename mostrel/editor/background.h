#pragma once
// Background pictures: a 16-colour PCX or GIF file decoded into a planar
// raster that is drawn under a picture's items. Each raster row holds plane 0
// to plane 3, 8 pixels a byte, the leftmost pixel in the top bit.
//
// The files come from outside: every size is checked before anything is
// written, and a file that is damaged, truncated or not usable gives an empty
// raster, never a part of one.
#include <cstdint>
#include <string>
#include <vector>

#include "mostrel/rect.h"

namespace mostrel {
class GraphicsDriver;
class StreamBase;
} // namespace mostrel

namespace mostrel::editor {

// As the picture file stores the kind.
enum class BackgroundKind : int { kPcx = 0, kGif = 1 };

// Larger files are refused: a side of more pixels or a raster of more bytes.
constexpr int kBackgroundMaxSide = 8192;
constexpr std::uint32_t kBackgroundMaxBytes = 16u << 20;

struct BackgroundRaster {
    BackgroundKind kind = BackgroundKind::kPcx;
    int bytes_per_plane_row = 0;
    int width_minus_1 = -1, height_minus_1 = -1;
    std::vector<std::uint8_t> rows; // height x 4 x bytes per plane row

    bool empty() const { return width_minus_1 < 0 || height_minus_1 < 0; }
    int width() const { return width_minus_1 + 1; }
    int height() const { return height_minus_1 + 1; }
    int row_bytes() const { return 4 * bytes_per_plane_row; }
    // The colour at (x, y), which must lie in the raster.
    int Pixel(int x, int y) const;
};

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
