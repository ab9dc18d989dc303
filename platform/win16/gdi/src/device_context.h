#pragma once
// A device context: the state the old interface keeps per context (selected
// objects, colours, mixing mode, mapping, clipping) over a surface of pixels.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/frame_buffer.h"
#include "objects.h"
#include "region.h"
#include "win16/gdi.h"

namespace win16 {

struct MetaRecorder;

enum class DcKind { Surface, Memory, Metafile, Recording, Printer };

struct PrintJob;

// A pen as a context realises it, in device pixels.
struct RealPen {
    bool null = true;
    int style = PS_SOLID;
    int width = 1; // device pixels
    std::uint32_t color = 0;
    bool inside_frame = false;
};

struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    int rop2 = R2_COPYPEN;
    int bk_mode = OPAQUE;
    COLORREF bk_color = RGB(255, 255, 255);
    COLORREF text_color = RGB(0, 0, 0);
    int fill_mode = ALTERNATE;
    UINT text_align = 0;
    POINT position{0, 0};
    POINT brush_org{0, 0};
    int map_mode = MM_TEXT;
    POINT window_org{0, 0}, window_ext{1, 1};
    POINT viewport_org{0, 0}, viewport_ext{1, 1};
    // In device coordinates of the context (0,0 is its corner); none: everything.
    std::optional<Region> clip;
};

struct DeviceContext {
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    DcKind kind = DcKind::Surface;
    host::FrameBuffer* surface = nullptr;
    POINT origin{0, 0};       // the context's corner on the surface
    Region visible;           // surface pixels the context may touch
    HBITMAP bitmap = nullptr; // memory contexts
    bool mono = false;        // drawing into a monochrome bitmap
    DcState s;
    std::vector<DcState> saved;
    std::unique_ptr<MetaRecorder> recorder;
    std::unique_ptr<PrintJob> job;           // printer contexts
    std::unique_ptr<host::FrameBuffer> page; // the page a printer context draws
    // Surface pixels that drawing may reach now; kept up to date by update_clip.
    Region clip;
    RECT clip_box{0, 0, 0, 0};
    bool clip_is_box = false;
    SIZE clip_surface{0, 0}; // the surface size the clip was computed for
    int logpixels = 96;
    // The selected pen as last realised: pens never change once made and
    // their handles are never reused, so it holds while the handle, the
    // scale and the colour depth are the same.
    struct RealisedPen {
        HPEN pen = nullptr;
        double scale = 0;
        bool mono = false;
        RealPen real;
    };
    mutable RealisedPen realised_pen;

    // Mapping of logical to device (context) coordinates, rounded to nearest.
    // The text mode, a plain shift, is by far the most asked: inline.
    POINT to_device(int x, int y) const {
        if (s.map_mode == MM_TEXT)
            return {clamp_coord(std::int64_t(x) - s.window_org.x + s.viewport_org.x),
                    clamp_coord(std::int64_t(y) - s.window_org.y + s.viewport_org.y)};
        return to_device_scaled(x, y);
    }
    POINT to_device_scaled(int x, int y) const;
    POINT to_logical(int x, int y) const;
    // Device-space length of a logical length along x or y (never below 0).
    double scale_x() const {
        return s.map_mode == MM_TEXT ? 1.0 : std::fabs(double(s.viewport_ext.x) / s.window_ext.x);
    }
    double scale_y() const {
        return s.map_mode == MM_TEXT ? 1.0 : std::fabs(double(s.viewport_ext.y) / s.window_ext.y);
    }
    // Logical to surface coordinates.
    POINT to_surface(int x, int y) const {
        POINT p = to_device(x, y);
        return {clamp_coord(std::int64_t(p.x) + origin.x),
                clamp_coord(std::int64_t(p.y) + origin.y)};
    }
    void update_clip();
    // The window layer may resize the desktop surface under a context: the clip
    // follows before anything is drawn.
    void follow_surface() {
        if (surface &&
            (surface->width() != clip_surface.cx || surface->height() != clip_surface.cy))
            update_clip();
    }
    bool in_clip(int x, int y) const {
        if (x < clip_box.left || x >= clip_box.right || y < clip_box.top || y >= clip_box.bottom)
            return false;
        return clip_is_box || clip.contains(x, y);
    }
};

extern HandleTable<DeviceContext> g_dcs;
inline DeviceContext* find_dc(HDC dc) {
    return g_dcs.find(reinterpret_cast<std::uintptr_t>(dc));
}
HDC add_dc(std::unique_ptr<DeviceContext> dc);
int live_device_contexts();
std::uintptr_t new_handle_id();
SIZE screen_size();
// The 1 x 1 monochrome bitmap of fresh memory contexts.
HBITMAP default_bitmap();

// Forgets the saved states above the first keep ones, letting go of their objects.
void drop_saved_states(DeviceContext& dc, std::size_t keep);
// Puts the stock defaults in place of the given objects wherever the context or its
// saved states hold them, so that they can be deleted.
void let_go_of(DeviceContext& dc, const std::vector<HGDIOBJ>& objects);
// Selects the stock defaults of a fresh context.
void init_dc_state(DeviceContext& dc);
// Recomputes the extents for MM_ISOTROPIC and the metric modes.
void fix_mapping(DeviceContext& dc);

} // namespace win16
