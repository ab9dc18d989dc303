#pragma once
// The objects behind the handles: what each one holds, the handle table that owns
// them, and the ownership rules (stock objects live forever, a selected object
// cannot be deleted).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/frame_buffer.h"
#include "region.h"
#include "win16/gdi.h"

namespace win16 {

class RealFont;

struct PenData {
    int style = PS_SOLID;
    int width = 0; // logical units; 0 means one device pixel
    COLORREF color = 0;
    friend bool operator==(const PenData&, const PenData&) = default;
};

struct BrushData {
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN: 8 x 8 pixels 0x00RRGGBB, taken from the bitmap when the brush was
    // made (the bitmap may be deleted afterwards). Monochrome patterns keep
    // mono = true and are coloured with the text and background colours.
    std::array<std::uint32_t, 64> pattern{};
    bool mono = false;
};

struct BitmapData {
    host::FrameBuffer pixels;
    int bits_pixel = 32;
    int selected = 0; // memory contexts holding it
};

struct MetaRecord;
struct MetafileData {
    std::vector<MetaRecord> records;
};

enum class ObjectKind { Pen, Brush, Font, Region, Bitmap, Metafile };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    int selected = 0; // contexts and saved states holding it
    PenData pen;
    BrushData brush;
    LOGFONT font{};
    // The face realised for the font at the last scale a context asked: text calls
    // ask for it again and again.
    std::shared_ptr<RealFont> realized;
    double realized_sx = 0, realized_sy = 0;
    Region region;
    BitmapData bitmap;
    std::shared_ptr<MetafileData> metafile;
};

// A handle table's recent hits: drawing asks for the same handles over and over
// (the fonts of a formula, the system font, pens and brushes). Each id has one
// place, taken from the id itself: ids are given out in steps of 16, so that no
// two of 64 handles made one after the other share a place. Handle ids are never
// reused, so an entry only has to go with its object.
template <class T> struct LastHit {
    static constexpr std::size_t kSize = 64;
    std::array<std::uintptr_t, kSize> ids{};
    std::array<T*, kSize> values{};

    static std::size_t place(std::uintptr_t key) { return (key >> 4) % kSize; }

    template <class Table> T* find(const Table& table, std::uintptr_t key) {
        if (key == 0)
            return nullptr;
        const std::size_t i = place(key);
        if (ids[i] == key)
            return values[i];
        auto it = table.find(key);
        if (it == table.end())
            return nullptr;
        ids[i] = key;
        values[i] = it->second.get();
        return values[i];
    }
    void forget(std::uintptr_t key) {
        const std::size_t i = place(key);
        if (ids[i] == key) {
            ids[i] = 0;
            values[i] = nullptr;
        }
    }
};

// The live object for a handle of the given kind, or nullptr.
GdiObject* find_object(const void* handle);
GdiObject* find_object(const void* handle, ObjectKind kind);
// A fresh object of the kind, on the memory of a deleted one where there is one.
std::unique_ptr<GdiObject> new_object(ObjectKind kind);
// Takes ownership and returns the new handle.
HGDIOBJ add_object(std::unique_ptr<GdiObject> object);
HGDIOBJ stock_object(int index);
bool remove_object(const void* handle);
int live_objects();

// Colours: COLORREF is 0x00BBGGRR, surface pixels 0x00RRGGBB.
constexpr std::uint32_t to_pixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF to_colorref(std::uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

} // namespace win16
