#pragma once
// The picture on screen: a scrolling window, a view that maps picture units to
// pixels through per-axis coefficients and a scroll origin, and the picture
// view that draws the items of the current mask with grid and handles. Items
// draw into the view's plotter in picture units; it maps every operation onto
// the window's screen port.
#include <array>
#include <cstdint>
#include <string>

#include "editor/masks.h"
#include "editor/prim.h"
#include "mostrel/scroll.h"
#include "mostrel/window.h"

namespace mostrel::editor {

class GraphicView;

// The twelve 8 x 8 fill patterns of pictures; bit 7 is the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 12> kPicturePatterns;
// Fill values from this base on name a picture pattern.
constexpr int kPicturePatternBase = 0x8000;

// Picture-unit port of a view: maps points and sizes, then draws on the screen.
class ViewPlotter : public GraphicObject {
public:
    explicit ViewPlotter(GraphicView& view) : view_(view) {}
    void FillRect(const Rect& rect, int fill) override;
    void FillClip(int fill) override;
    void HLine(int x1, int x2, int y, int colour, int style) override;
    void VLine(int x, int y1, int y2, int colour, int style) override;
    void FrameRect(const Rect& rect, int colour, int style, bool exclusive_or) override;
    void Text(Point point, const char* text, int colour, int font, int length,
              int justification) override;
    void AttrText(Point point, const char* text, int justification) override;
    Point TextSize(const char* text, int font, int length) override;
    Point AttrTextSize(const char* text) override;
    void SetColour(int colour) override;
    void SetLineStyle(int style) override;
    void SetFill(int fill) override;
    void MoveTo(Point point) override;
    void LineTo(Point point) override;
    void Begin() override;
    void End() override;
    void PolyBegin() override;
    void PolyEnd() override;
    void PolyEndWith(int fill) override;
    void Conic(Point centre, int a, int b, int c, std::int64_t f, Point start, Point end) override;
    void RegionBegin(int side) override;
    void RegionEnd(int first_row, int last_row) override;
    void RegionEndWith(int first_row, int last_row, int fill) override;
    void Pen(Point point, int pen) override;
    Point PenSize(int pen) override;
    GraphicView& view() const { return view_; }

private:
    // Loads a picture pattern into the driver with the two colours; false when
    // the fill names none.
    bool LoadPattern(int fill, int pen, int second);
    GraphicView& view_;
    // Drawing the walls of a filled region.
    bool walls_ = false;
};

// A window over content larger than itself, with scroll bars of its frame.
class ViewWindow : public Window {
public:
    ViewWindow(const char* name, std::uint16_t flags) : Window(name, flags) {}
    void LoadResources() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect&, int, Window*) override {}

    virtual void ScrollPixelsX(int dx);
    virtual void ScrollPixelsY(int dy);
    // Clamps to the extent, moves the bars and the screen.
    // Held button 1 scrolls while the pointer is past an edge, until released.
    void DragScroll();
    virtual void ScrollTo(int x, int y);
    // The pixel delta (old - new) of the move.
    virtual Point MoveOrigin(int x, int y);

    Scroll* vscroll = nullptr;
    Scroll* hscroll = nullptr;
    Rect visible{0, 0, -1, -1};
    Rect extent{0, 0, -1, -1};
    std::uint8_t background = 0;
};

class GraphicView : public ViewWindow {
public:
    GraphicView(const char* name, std::uint16_t flags);
    void LoadResources() override;
    void Layout(Rect* inner) override;
    void HandleEvent(Event& event) override;
    void ScrollPixelsX(int dx) override;
    void ScrollPixelsY(int dy) override;
    Point MoveOrigin(int x, int y) override;

    // Clips the port to the window and recomputes the visible picture area.
    void MapUpdate();
    Point PicToScreen(Point p) const;
    Point ScreenToPic(Point p) const;
    Rect PicToScreen(const Rect& r) const;
    Rect ScreenToPic(const Rect& r) const;

    ViewPlotter plotter{*this};
    std::int16_t coef_x = 100, coef_y = 100;
    std::uint8_t grid_colour = 0;
    std::int16_t disting = 0;
    std::int16_t grid_dx = 100, grid_dy = 100;
    std::uint8_t phase_x = 0, phase_y = 0;
    Point origin{0, 0};
    Rect pic_visible{0, 0, -1, -1};
    // The window's first pixel on the screen, taken at the mapping update.
    Point screen_origin{0, 0};
};

class PictureView : public GraphicView {
public:
    PictureView();
    ~PictureView() override;
    void LoadResources() override;
    void Destroy(int flags) override;
    void OwnerActivated() override {}
    void OwnerDeactivated() override {}
    void Activate() override;
    void Deactivate() override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    // Measures the items into the fixed region and the extent.
    void ExtentUpdate();
    // Centres the picture in the window on both axes.
    void Centre();
    void DrawGrid();
    // The background picture (or colour) and the grid over the port's clip.
    void PaintBackground();
    void HandleDraw(const ControlPoint& point, int flag);
    bool HandleHit(const ControlPoint& point, int x, int y) const;
    void ItemHandles(Prim& item);
    // Exclusive-or: drawn twice, they vanish.
    void SelectionHandles();
    bool InMask(const Prim& item) const { return InCurrentMask(levels, item.levels); }
    // The first item from this one on that lies in the mask; null at the end.
    Prim* NextInMask(Prim* item) const {
        while (item && !InMask(*item))
            item = item->next;
        return item;
    }

    PrimList items;
    std::uint8_t handle_colour = 0; // "CAnorm"
    std::uint8_t out_colour = 4;    // "CAout"
    std::int16_t ctrl_dx = 4, ctrl_dy = 4;
    std::uint8_t min_loc = 100;
    std::uint8_t ms_ctrl = 0;
    Rect fixed_region{0, 0, 0, 0};
    std::array<std::uint8_t, 30> file_block{};
    std::uint8_t grid = 0, grid_saved = 0;
    std::uint8_t rect_mode = 0;
    std::uint8_t em_flag = 0;
    std::uint16_t fixed = 0, fixed_saved = 0;
    std::uint16_t mod_count = 0;
    std::string back_name; // the background picture's file, empty for none
    std::string back_name_saved;
    int back_kind_saved = 0;
    ViewLevels levels;
    MaskNames mask_names;
};

// Set by the background pictures: draws a view's background in place of its
// plain colour (false when it has none), and forgets it when the view goes.
extern bool (*ViewPaintUnder)(PictureView& view);
extern void (*ViewForget)(PictureView& view);
// The background raster's size in pixels, (0, 0) when the view has none.
extern Point (*ViewRasterSize)(const PictureView& view);

} // namespace mostrel::editor
