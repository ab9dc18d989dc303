#pragma once
// The objects behind the handles: what each one holds, the handle table that owns
// them, and the ownership rules (stock objects live forever, a selected object
// cannot be deleted).
#include <algorithm>
#include <array>
#include <bit>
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

// Live objects by handle id. Ids come from one counter in steps of 16 and are
// never reused, so the id itself gives the place to look: a handle is most
// often found at its first probe. Linear probing, kept at most half full; a
// removal shifts the entries after it back, so no probe chain breaks and no
// marker of a removed entry is left behind.
template <class T> class HandleTable {
public:
    // Nothing to set up, so a table can be a constant-initialised global,
    // reached without a first-use check.
    constexpr HandleTable() = default;

    T* find(std::uintptr_t id) const {
        if (id == 0 || count_ == 0)
            return nullptr;
        for (std::size_t i = home(id);; i = (i + 1) & mask()) {
            const Entry& e = slots_[i];
            if (e.id == id)
                return e.value.get();
            if (e.id == 0)
                return nullptr;
        }
    }
    void insert(std::uintptr_t id, std::unique_ptr<T> value) {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        place(id, std::move(value));
        ++count_;
    }
    // Takes the object out of the table; nullptr if the id is not there.
    std::unique_ptr<T> extract(std::uintptr_t id) {
        if (id == 0 || count_ == 0)
            return nullptr;
        std::size_t i = home(id);
        for (; slots_[i].id != id; i = (i + 1) & mask())
            if (slots_[i].id == 0)
                return nullptr;
        std::unique_ptr<T> value = std::move(slots_[i].value);
        slots_[i].id = 0;
        --count_;
        // An entry after the hole moves into it when its home is not between
        // the hole and where it stands.
        for (std::size_t j = (i + 1) & mask(); slots_[j].id != 0; j = (j + 1) & mask()) {
            const std::size_t k = home(slots_[j].id);
            if (((j - k) & mask()) >= ((j - i) & mask())) {
                slots_[i] = std::move(slots_[j]);
                slots_[j].id = 0;
                i = j;
            }
        }
        return value;
    }
    std::size_t size() const { return count_; }
    template <class F> void for_each(F&& f) const {
        for (const Entry& e : slots_)
            if (e.id != 0)
                f(*e.value);
    }

private:
    struct Entry {
        std::uintptr_t id = 0;
        std::unique_ptr<T> value;
    };
    static constexpr std::size_t kFirstSize = 256;
    std::size_t mask() const { return slots_.size() - 1; }
    // Ids made one after the other land far apart: objects that live long
    // (fonts, a figure's brushes) would otherwise fill a run of places that
    // every later id falling into it has to walk.
    std::size_t home(std::uintptr_t id) const {
        return std::size_t((std::uint64_t(id >> 4) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void place(std::uintptr_t id, std::unique_ptr<T> value) {
        std::size_t i = home(id);
        while (slots_[i].id != 0)
            i = (i + 1) & mask();
        slots_[i].id = id;
        slots_[i].value = std::move(value);
    }
    void grow() {
        std::vector<Entry> old(std::max(kFirstSize, slots_.size() * 2));
        old.swap(slots_);
        shift_ = 64 - std::countr_zero(slots_.size());
        for (Entry& e : old)
            if (e.id != 0)
                place(e.id, std::move(e.value));
    }
    std::vector<Entry> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

// Every live object by its handle's id. Drawing looks objects up at every
// call: inline, on a table that needs no first-use check.
extern HandleTable<GdiObject> g_objects;

// The live object for a handle of the given kind, or nullptr.
inline GdiObject* find_object(const void* handle) {
    return g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
}
inline GdiObject* find_object(const void* handle, ObjectKind kind) {
    GdiObject* o = find_object(handle);
    return o && o->kind == kind ? o : nullptr;
}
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
