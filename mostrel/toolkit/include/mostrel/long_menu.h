#pragma once
// Lists of any length: an item source hands out opaque handles, texts and
// marks; the list window shows a window-high slice of it from a row cache
// taller than the window, fetched lazily in idle time, and scrolls by moving
// pixels.
#include <cstdint>
#include <memory>

#include "mostrel/text_window.h"

namespace mostrel {

class LongMenu;
class Scroll;

constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;

// One row of the list's cache.
struct LongMenuRow {
    std::uint32_t handle = kNoHandle;
    std::int16_t length = 0;       // text length in cells
    std::int16_t mark_column = -1; // -1: no mark column
    std::uint8_t mark = 0;
};

class ItemSource {
public:
    virtual ~ItemSource() = default;
    virtual std::uint32_t Next(std::uint32_t handle) { return handle + 1; }
    virtual std::uint32_t Prev(std::uint32_t handle) { return handle - 1; }
    virtual std::uint8_t IsMarked(std::uint32_t handle) {
        (void)handle;
        return 0;
    }
    // Writes the item's text into the row of the cells; the text length in cells.
    virtual int Text(std::uint32_t handle, CellBuffer& cells, int row, LongMenuRow& entry) = 0;
    virtual int Current(std::uint32_t handle, int final_flag);
    // Non-zero when the source changed and the list must be rebuilt.
    virtual int Prepare(LongMenu& list);
    virtual void LoadKeys(LongMenu& list) { (void)list; }
    virtual void Activated(LongMenu& list) { (void)list; }
    virtual void Deactivated(LongMenu& list) { (void)list; }
    virtual void FilterEvent(Event& event, std::int32_t& cursor, LongMenu& list);
    // The value to use for the next item of a right-button drag.
    virtual int MarkItem(std::int32_t item, LongMenu& list, int value);

    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint8_t chosen = 0;
};

constexpr std::uint16_t kWinDragging = 0x200;

class LongMenu : public Text {
public:
    LongMenu(const char* name, ItemSource* source);

    void LoadResources() override;
    void Destroy(int flags) override;
    void OwnerActivated() override;
    void OwnerDeactivated() override;
    void Activate() override;
    void Deactivate() override;
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    // Carries out the pending cache and screen scrolls.
    void Settle();
    // The item's handle, walked from the nearest handle known.
    std::uint32_t HandleOf(std::int32_t item);
    // The cache row of an item, -1 when it is not cached.
    int RowOf(std::int32_t item) const;
    void DrawRow(int row);
    void PaintCursor(bool on);
    void HideCursor();
    void SetBar();
    int Fully() const;

    Scroll* bar = nullptr;
    std::unique_ptr<LongMenuRow[]> rows;
    std::int16_t first_row = 0, end_row = 0, top_row = 0;
    std::int16_t visible_rows = 1, margin = 0, window_rows = 0;
    std::int32_t pending_screen = 0, pending_cache = 0;
    std::int32_t top_item = 0, cursor_item = 0;
    std::uint32_t reported = kNoHandle;
    std::uint8_t reported_flag = 0;
    std::uint8_t whole_rows = 0;
    ItemSource* source;
    std::uint8_t cursor_drawn = 0;
    std::uint8_t acur = 0, apass = 0, asnorm = 0, ascur = 0, aspass = 0;
    std::uint8_t mark_value = 1;
    std::uint8_t act_pass = 0;

private:
    int BufferRows() const;
    int SliceRow(std::int32_t top) const;
    void InvalidateRows(int from, int to);
    bool FetchDown();
    bool FetchUp();
    void CacheScroll();
    void ScreenScroll();
    bool Idle();
    void Keys(Event& event);
    void MouseEvent(Event& event);
    void Drag(Event& event);
    void DragStep(Event& event);
    // Ends the dialog holding the list with -1: it has nothing to show.
    void EndDialog();
    void ScrollEvent(Event& event);

    std::int32_t base_item_ = 0; // the item of cache row 0
    std::int32_t drag_delay_min_ = 0, drag_delay_max_ = 0;
    std::uint32_t drag_last_ = 0;
    std::int32_t drag_wait_ = 0;
};

LongMenu* LongMenuNew(const char* name, ItemSource* source);
std::int32_t LongMenuCursor(const LongMenu& list);
// The cursor item's handle; the result is its cache row, -1 when not cached.
int LongMenuCursorHandle(const LongMenu& list, std::uint32_t& handle);
// 0 when nothing changed, else 1.
int LongMenuSetCursor(LongMenu& list, std::int32_t item, bool use_margin);
// Steps from the list's cursor item with Next or Prev to the target; the
// number reached.
std::int32_t ItemSeek(ItemSource& source, std::uint32_t& handle, LongMenu& list,
                      std::int32_t target);
void LongMenuMarkChanged(LongMenu& list, std::uint32_t handle, bool force);
void LongMenuRefreshMarks(LongMenu& list);

} // namespace mostrel
