#pragma once
// The hypertext viewer: a long text in a cell window, formatted a line at a
// time into a one-row cell buffer, with items (marked spans, the links of
// help texts) that the arrow keys and the mouse move between, and optional
// reflowing into justified paragraphs.
#include <cstdint>
#include <vector>

#include "mostrel/text_window.h"

namespace mostrel {

class Scroll;

struct TextInfoPos {
    std::int16_t top = -1; // -1 keeps the present top line
    std::int16_t line = 0;
    std::int16_t item = 0; // index in its line
    std::int16_t column = 0;
};

class TextInfo : public Text {
public:
    // Returns the new told flag.
    using ItemCallback = int (*)(TextInfo& viewer, int item, int final_flag);

    // The text is the caller's and is rewritten in place by reflowing.
    TextInfo(const char* name, char* text, ItemCallback callback);

    void LoadResources() override;
    void OwnerActivated() override;
    void OwnerDeactivated() override;
    void Activate() override;
    void Deactivate() override;
    void Layout(Rect* inner) override;
    void Update() override;
    void HandleEvent(Event& event) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    virtual int PrevLine(int line) { return line > 0 ? line - 1 : -1; }
    virtual int NextLine(int line) { return line + 1 < LineCount() ? line + 1 : -1; }
    // Formats the line into the cell row and its item table; its width in cells.
    virtual int FormatLine(int line);
    virtual void PaintLine(int line);

    struct Item {
        std::uint16_t start = 0; // bit 15: an S-item
        std::uint16_t end = 0;
    };
    struct Line {
        std::uint32_t start = 0;
        std::int32_t items_before = 0;
        std::uint8_t reflowed = 0; // ended at a newline the reflow wrote
    };

    int LineCount() const { return int(lines.size()); }
    void SetText(char* new_text) { text = new_text; }
    // Moves the top line and the column offset, keeping them in range.
    void ScrollTo(int top, int column);
    // The current item's number in the whole text, -1 when none.
    int CurrentNumber() const;
    void SetBars();
    // Chooses the current item again among the lines shown, nearest to the
    // old one, searching down from the current line (or the top) or up.
    void ChooseAgain(bool downwards);

    std::uint8_t begin_item = '<', begin_s_item = 0, end_item = '>', begin_form = 0, end_form = 0;
    std::uint8_t tab_size = 4;
    std::uint8_t ancur = 0, acur = 0, apass = 0, asnorm = 0, ascur = 0, aspass = 0;
    std::uint8_t move_x = 1, move_y = 1;
    std::uint8_t items_active = 1;
    std::int16_t max_item = 10;
    std::uint8_t highlight_drawn = 0;
    std::int16_t text_width = 0, window_columns = 0, window_lines = 0;
    std::int32_t total_items = 0;
    std::int16_t top_line = 0, current_line = 0, current_item = -1, column = 0;
    std::int16_t format_line = -1;
    std::vector<Item> items; // of the formatted line
    std::int32_t pending_v = 0, pending_h = 0;
    Scroll* bar_v = nullptr;
    Scroll* bar_h = nullptr;
    std::uint8_t ms_cur = 0, ms_ncur = 0;
    std::uint8_t act_pass = 0, is_format = 0;
    std::uint8_t told = 0;
    std::uint16_t on_right = 0;
    ItemCallback callback;
    std::vector<Line> lines;
    char* text;

private:
    bool Blank(std::uint8_t c) const;
    bool Form(std::uint8_t c) const {
        return c != 0 && (c == begin_form || c == end_form);
    }
    // The end marker of an item starting at p, or 0 when none on its line.
    std::uint32_t ItemEnd(std::uint32_t p) const;
    bool ItemStart(std::uint8_t c) const {
        return c != 0 && end_item != 0 && (c == begin_item || c == begin_s_item);
    }
    std::uint32_t Reflow(std::uint32_t p, std::uint8_t& mode, bool& skip, std::uint8_t& reflowed);
    std::uint32_t PlainLine(std::uint32_t p, std::uint8_t& mode, bool& skip);
    int CountItems(std::uint32_t from) const;
    void Highlight(bool on);
    bool InWindow(int line) const { return line >= top_line && line < top_line + window_lines; }
    bool ItemVisible(const Item& item) const;
    void SelectOnLine(int line, int index);
    void Keys(Event& event);
    void Mouse(Event& event);
    void Drag(Point press);
    bool ItemAt(Point screen, int& line, int& index);
    void Settle();
    void EndModal(Event& event, int result);
    int Centre() const;
};

TextInfo* TextInfoNew(const char* name, char* text, TextInfo::ItemCallback callback);
void TextInfoGetPos(TextInfo& viewer, TextInfoPos& pos);
void TextInfoSetPos(TextInfo& viewer, const TextInfoPos& pos);
void TextInfoShowItem(TextInfo& viewer, int item);
int TextInfoCurrent(const TextInfo& viewer);
// The item's text (the cells between its markers) when the item lies on the
// line formatted last; the buffer takes the buffer width + 1.
bool TextInfoItemText(TextInfo& viewer, char* buffer, int item);

} // namespace mostrel
