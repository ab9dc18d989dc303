/*
 * A button that paints a one-bit bitmap taken from its BitMap resource, using the graphics driver
 * directly. Layout works out the bitmap's area and its bytes per row. Paint picks the foreground
 * and background from the nibbles of the Anorm and Acenter resources, swapped while the button is
 * pressed, and puts only the part inside the port's clip.
 */
#include "mostrel/bitmap_button.h"

#include <span>

#include "mostrel/graphics_driver.h"

namespace mostrel {

BitMap::BitMap(const char* name, const char* class_name, std::int32_t data, Callback fn)
    : Button(name) {
    context.class_name = class_name ? class_name : "BitMap";
    if (fn) {
        callback = fn;
        value = data;
        kind |= kButtonCallback;
    }
}

BitMap* BitMapNew(const char* name, const char* class_name, std::int32_t data,
                  Button::Callback callback) {
    return new BitMap(name, class_name, data, callback);
}

void BitMap::LoadResources() {
    Button::LoadResources();
    bits = RsrChars(&context, nullptr, "BitMap");
    normal = std::uint8_t(RsrChar(&context, nullptr, "Anorm"));
    centre = std::uint8_t(RsrChar(&context, nullptr, "Acenter"));
}

void BitMap::Layout(Rect* inner) {
    Button::Layout(inner);
    bitmap = WinArea(this);
    // Row width is rounded up to whole bytes: a 20-pixel-wide area gives 3 bytes per row.
    row_bytes = bitmap.empty() ? 0 : (bitmap.x2 - bitmap.x1 + 1 + 7) / 8;
}

void BitMap::Paint(const Rect&, int, Window*) {
    GraphicsDriver* driver = Screen().driver;
    if (driver == nullptr || bits.data == nullptr || row_bytes <= 0)
        return;
    Rect face = bitmap;
    WinRectToScreen(this, face);
    // The driver does not clip: put only the part inside the port's clip.
    const Rect part = RectIntersect(face, port.clip);
    if (part.empty() || port.clip_empty)
        return;
    // When pressed, the low nibble of normal is the foreground and the high nibble of centre is
    // the background; when not pressed, the other nibbles are used.
    const int fg = pressed ? normal & 0x0F : normal >> 4;
    const int bg = pressed ? centre >> 4 : centre & 0x0F;
    port.Begin();
    // Set bits take the second colour of a two-colour put.
    if (normal == 0)
        driver->DrvPutOpaque();
    else
        driver->DrvPutTransparent(bg, fg);
    // The source offset is where the clipped part starts inside the bitmap. A face cut off 5
    // pixels on the left starts at bitmap column 5.
    driver->DrvPutPlanar(std::span<const std::uint8_t>(bits.data, std::size_t(bits.count)),
                         std::uint32_t(row_bytes), part.x1 - face.x1, part.y1 - face.y1, part.x1,
                         part.y1, part.x2 - part.x1 + 1, part.y2 - part.y1 + 1);
    port.End();
}

} // namespace mostrel
