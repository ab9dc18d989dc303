/*
 * Owns the GDI object table. Each object gets a handle from a rising counter and is stored in
 * g_objects. remove_object takes it out, and its memory may go to a spare list that new_object
 * reuses. Stock objects are made on first request, cached by index and marked stock, so
 * DeleteObject leaves them and live_objects does not count them. The creation calls check their
 * arguments, build the object and add it; GetObject copies a logical description back out.
 */
#include "objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device_context.h"
#include "metafile.h"

namespace win16 {

namespace {

// stock holds one handle per stock index, null until that index is first requested.
struct Table {
    std::array<HGDIOBJ, 17> stock{};
    // Drawing makes and deletes pens and regions by the hundred a paint: the
    // memory of deleted ones is kept for the next ones.
    std::vector<std::unique_ptr<GdiObject>> spare_objects;
};

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every delete frees, so a use after it is still caught.
constexpr std::size_t kSpares = 0;
#else
// Up to 64 removed objects are kept for reuse; past that, removed objects are freed.
constexpr std::size_t kSpares = 64;
#endif

// Constant-initialised: no first-use check on every look-up, and it is set
// up before any client's static objects and taken down after them.
constinit Table g_table;

Table& table() {
    return g_table;
}

// Returns nullptr for an index with no stock object, and stock_object then reports that without
// filling the slot. The three fixed fonts share one description, as do the three variable ones,
// but each index gets its own object.
std::unique_ptr<GdiObject> make_stock(int index) {
    auto o = std::make_unique<GdiObject>();
    o->stock = true;
    auto brush = [&](int style, COLORREF c) {
        o->kind = ObjectKind::Brush;
        o->brush.style = style;
        o->brush.color = c;
    };
    auto pen = [&](int style, COLORREF c) {
        o->kind = ObjectKind::Pen;
        o->pen.style = style;
        o->pen.color = c;
    };
    switch (index) {
    case WHITE_BRUSH:
        brush(BS_SOLID, RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        brush(BS_SOLID, RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush(BS_SOLID, RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush(BS_SOLID, RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush(BS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        brush(BS_NULL, 0);
        break;
    case WHITE_PEN:
        pen(PS_SOLID, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        pen(PS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        pen(PS_NULL, 0);
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        o->kind = ObjectKind::Font;
        o->font.lfHeight = 16;
        o->font.lfWeight = FW_NORMAL;
        o->font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::snprintf(o->font.lfFaceName, LF_FACESIZE, "Courier New");
        break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        // The system font: a bold sans face with a 16-pixel cell.
        o->kind = ObjectKind::Font;
        o->font.lfHeight = 16;
        o->font.lfWeight = index == ANSI_VAR_FONT ? FW_NORMAL : FW_BOLD;
        o->font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        std::snprintf(o->font.lfFaceName, LF_FACESIZE, "System");
        break;
    default:
        return nullptr;
    }
    return o;
}

// Starts at 0x1010 and rises by 0x10, so no handle is null. Objects and every caller of
// new_handle_id draw from this one sequence.
std::uintptr_t next_id() {
    static std::uintptr_t id = 0x1000;
    id += 0x10;
    return id;
}

} // namespace

constinit HandleTable<GdiObject> g_objects;

std::uintptr_t new_handle_id() {
    return next_id();
}

// A spare had only its own kind's part reset on removal and every other part is still as new, so
// setting the kind is all a reuse needs.
std::unique_ptr<GdiObject> new_object(ObjectKind kind) {
    auto& spare = table().spare_objects;
    std::unique_ptr<GdiObject> o;
    if (spare.empty()) {
        o = std::make_unique<GdiObject>();
    } else {
        o = std::move(spare.back());
        spare.pop_back();
    }
    o->kind = kind;
    return o;
}

HGDIOBJ add_object(std::unique_ptr<GdiObject> object) {
    std::uintptr_t id = next_id();
    g_objects.insert(id, std::move(object));
    return reinterpret_cast<HGDIOBJ>(id);
}

// Out-of-range indexes give nullptr. A made object is cached, so each call for an index returns
// the same handle.
HGDIOBJ stock_object(int index) {
    auto& t = table();
    if (index < 0 || index >= int(t.stock.size()))
        return nullptr;
    if (!t.stock[std::size_t(index)]) {
        auto o = make_stock(index);
        if (!o)
            return nullptr;
        t.stock[std::size_t(index)] = add_object(std::move(o));
    }
    return t.stock[std::size_t(index)];
}

// Returns false when the handle is not in the table. Otherwise the object is freed, or kept while
// fewer than kSpares are held.
bool remove_object(const void* handle) {
    auto& t = table();
    std::unique_ptr<GdiObject> o = g_objects.extract(reinterpret_cast<std::uintptr_t>(handle));
    if (!o)
        return false;
    if (t.spare_objects.size() < kSpares) {
        // What it held (pixels, a face, records) goes now, as with a delete;
        // the rest is as a new object has it. Only its own kind's part was
        // ever set: the others are still as new (a pen is cleared by the
        // hundred a paint, and the brush's pattern alone is 256 bytes).
        o->stock = false;
        o->selected = 0;
        switch (o->kind) {
        case ObjectKind::Pen:
            o->pen = {};
            break;
        case ObjectKind::Brush:
            o->brush = {};
            break;
        case ObjectKind::Font:
            o->font = {};
            o->realized.reset();
            o->realized_sx = o->realized_sy = 0;
            break;
        case ObjectKind::Region:
            o->region.clear();
            break;
        case ObjectKind::Bitmap:
            o->bitmap = {};
            break;
        case ObjectKind::Metafile:
            o->metafile.reset();
            break;
        }
        t.spare_objects.push_back(std::move(o));
    }
    return true;
}

// Stock objects are not counted, while every live device context is.
int live_objects() {
    int n = 0;
    g_objects.for_each([&](const GdiObject& o) { n += o.stock ? 0 : 1; });
    return n + live_device_contexts();
}

} // namespace win16

using namespace win16;

HGDIOBJ GetStockObject(int index) {
    return stock_object(index);
}

// A stock object reports success without being removed. An object selected in a context, or a
// selected bitmap, is refused and stays.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* o = find_object(handle);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE; // deleting a stock object is ignored
    if (o->selected > 0 || o->bitmap.selected > 0)
        return FALSE;
    remove_object(handle);
    return TRUE;
}

// Styles outside PS_SOLID..PS_INSIDEFRAME are refused. The width is kept as its size, so -3
// becomes 3, and the colour keeps its low 24 bits. Of the calls here, only pens reuse spare
// objects.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto o = new_object(ObjectKind::Pen);
    // Widths beyond any screen are kept from overflowing when negated or scaled.
    width = std::clamp(width, -kCoordLimit, kCoordLimit);
    o->pen = {style, width < 0 ? -width : width, color & 0xFFFFFF};
    return reinterpret_cast<HPEN>(add_object(std::move(o)));
}

// Only the x part of the pen's width is used.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH b{BS_SOLID, color, 0};
    return CreateBrushIndirect(&b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    LOGBRUSH b{BS_HATCHED, color, hatch};
    return CreateBrushIndirect(&b);
}

// The pattern is always 8 by 8 and wraps over smaller bitmaps: from a 3 by 2 bitmap, pattern cell
// (7, 5) reads pixel (1, 1). A 1-bit source marks the brush mono.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    GdiObject* bm = find_object(bitmap, ObjectKind::Bitmap);
    if (!bm)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Brush;
    o->brush.style = BS_PATTERN;
    o->brush.mono = bm->bitmap.bits_pixel == 1;
    const auto& px = bm->bitmap.pixels;
    // Bitmaps smaller than 8 x 8 repeat within the pattern.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            o->brush.pattern[std::size_t(y * 8 + x)] = px.pixel(x % px.width(), y % px.height());
    return reinterpret_cast<HBRUSH>(add_object(std::move(o)));
}

// For BS_PATTERN, lbHatch carries the bitmap handle. Other styles above BS_HATCHED, and hatches
// outside HS_HORIZONTAL..HS_DIAGCROSS, give nullptr.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush)
        return nullptr;
    if (brush->lbStyle == BS_PATTERN)
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(std::intptr_t(brush->lbHatch)));
    if (brush->lbStyle > BS_HATCHED)
        return nullptr;
    if (brush->lbStyle == BS_HATCHED &&
        (brush->lbHatch < HS_HORIZONTAL || brush->lbHatch > HS_DIAGCROSS))
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Brush;
    o->brush.style = int(brush->lbStyle);
    o->brush.color = brush->lbColor & 0xFFFFFF;
    o->brush.hatch = brush->lbHatch;
    return reinterpret_cast<HBRUSH>(add_object(std::move(o)));
}

// Width times height is multiplied in 64 bits, so it cannot overflow before the 16,777,216-pixel
// cap is checked. Without bits, any depth other than 1 is kept as 32.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits) {
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > (1 << 24) || planes != 1)
        return nullptr;
    // Bits are read only in the depths bitmaps are kept in.
    if (bits && bits_pixel != 1 && bits_pixel != 32)
        return nullptr;
    auto o = std::make_unique<GdiObject>();
    o->kind = ObjectKind::Bitmap;
    o->bitmap.bits_pixel = bits_pixel == 1 ? 1 : 32;
    o->bitmap.pixels.resize(width, height, 0);
    if (bits && bits_pixel == 1) {
        // Rows of 1-bit pixels padded to 16 bits, as the old interface laid them out.
        const auto* p = static_cast<const std::uint8_t*>(bits);
        // Example: width 20 needs 3 bytes, padded to 4, since (20 + 15) / 16 gives 2 words of 2
        // bytes. The leftmost pixel is the top bit, and a set bit is white.
        int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool white = (p[y * stride + x / 8] >> (7 - x % 8)) & 1;
                o->bitmap.pixels.set_pixel(x, y, white ? 0xFFFFFF : 0);
            }
    } else if (bits) {
        // 32-bit rows are packed with no padding, and the top byte of each pixel is dropped.
        const auto* p = static_cast<const std::uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                o->bitmap.pixels.set_pixel(x, y, p[y * width + x] & 0xFFFFFF);
    }
    return reinterpret_cast<HBITMAP>(add_object(std::move(o)));
}

// With a null buffer it returns the structure's size; otherwise it copies at most size bytes and
// returns how many it copied. Regions and metafiles give 0.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
    GdiObject* o = find_object(handle);
    if (!o)
        return 0;
    auto copy = [&](const auto& value) {
        int n = std::min(size, int(sizeof value));
        if (buffer && n > 0)
            std::memcpy(buffer, &value, std::size_t(n));
        return buffer ? n : int(sizeof value);
    };
    switch (o->kind) {
    case ObjectKind::Pen: {
        LOGPEN p{UINT(o->pen.style), {o->pen.width, 0}, o->pen.color};
        return copy(p);
    }
    case ObjectKind::Brush: {
        LOGBRUSH b{UINT(o->brush.style), o->brush.color, o->brush.hatch};
        return copy(b);
    }
    case ObjectKind::Font:
        return copy(o->font);
    case ObjectKind::Bitmap: {
        const auto& bm = o->bitmap;
        int w = bm.pixels.width();
        // Row bytes: 1-bit rows are padded to 16 bits, as CreateBitmap reads them, and other rows
        // take 4 bytes per pixel. No bits pointer is given.
        BITMAP b{0,
                 w,
                 bm.pixels.height(),
                 bm.bits_pixel == 1 ? ((w + 15) / 16) * 2 : w * 4,
                 1,
                 BYTE(bm.bits_pixel),
                 nullptr};
        return copy(b);
    }
    default:
        return 0;
    }
}
