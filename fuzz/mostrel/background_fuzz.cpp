// Takes outside bytes as a background picture, PCX and GIF alike: a refused
// file leaves an empty raster; an accepted one has consistent sizes and is
// written and read back to the same pixels.
#include <cstdlib>

#include "editor/background.h"
#include "editor/prim.h"
#include "editor/raster_export.h"

using namespace mostrel;
using namespace mostrel::editor;

namespace {

void Check(const BackgroundRaster& r) {
    if (r.empty()) {
        if (!r.Rows().empty() || r.width_minus_1 != -1 || r.height_minus_1 != -1)
            std::abort();
        return;
    }
    if (r.width() > kBackgroundMaxSide || r.height() > kBackgroundMaxSide ||
        r.bytes_per_plane_row < (r.width() + 7) / 8 ||
        r.Rows().size() != std::size_t(r.height()) * std::size_t(r.row_bytes()))
        std::abort();
    if (std::size_t(r.width()) * std::size_t(r.height()) > 65536)
        return;
    PixelImage image;
    image.width = r.width();
    image.height = r.height();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(std::uint8_t(r.Pixel(x, y)));
    for (RasterKind kind : {RasterKind::kGif, RasterKind::kPcx}) {
        const auto bytes = EncodeRaster(kind, image);
        MemoryInStream in(bytes.data(), bytes.size());
        const BackgroundRaster again =
            kind == RasterKind::kGif ? ReadGifBackground(in) : ReadPcxBackground(in);
        if (again.width() != image.width || again.height() != image.height)
            std::abort();
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (again.Pixel(x, y) != image.pixels[std::size_t(y * image.width + x)])
                    std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryInStream gif(data, size);
    Check(ReadGifBackground(gif));
    MemoryInStream pcx(data, size);
    Check(ReadPcxBackground(pcx));
    return 0;
}
