// Attribute panels, the copy regime and the status line.
#include "editor/panels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/item_commands.h"
#include "editor/library.h"
#include "editor/main_loop.h"
#include "editor/prim.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/bitmap_button.h"
#include "mostrel/button.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/framed.h"
#include "mostrel/heap.h"
#include "mostrel/string_routines.h"
#include "mostrel/text_window.h"

namespace mostrel::editor {

int (*SelectionAttrSetter)(int kind, int value) = SetSelectionAttr;
namespace {
const char* OpenLibraryName() {
    const PictureLibrary* library = CurrentLibrary();
    return library ? library->path().c_str() : "";
}

// The library's own name: no folders, and no extension when it is the
// libraries' own, so that an 8.3 name fits the field whole.
std::string LibraryShownName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\:") + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot == 4 &&
        std::tolower(static_cast<unsigned char>(name[dot + 1])) == 'k' &&
        std::tolower(static_cast<unsigned char>(name[dot + 2])) == 'v' &&
        std::tolower(static_cast<unsigned char>(name[dot + 3])) == 'l')
        name.erase(dot);
    return name;
}
} // namespace

const char* (*LibraryName)() = OpenLibraryName;

std::string MemoryText(std::uint64_t bytes) {
    std::uint64_t n = (bytes + 1023) >> 10;
    const char* units = "KMG";
    while (n >= 1000 && units[1]) {
        n = std::max<std::uint64_t>(1, (n + 512) >> 10);
        ++units;
    }
    return std::to_string(n) + *units;
}

namespace {

std::uint16_t gRegimeWord = 1;
// The regime kept in the resources of "REG_COPY", so that the user
// configuration remembers it; the word above when there is none.
RsrList gRegimeStored;
String* gRegCopy = nullptr;
Text* gStatus = nullptr;

enum class Builder { kStringAction, kBitMapAction, kBitMapPlain };
struct PanelRow {
    const char* name;
    Builder builder;
    int kind;
};
constexpr PanelRow kPanels[] = {
    {"SelColP", Builder::kStringAction, kAttrColour},
    {"SelPatP", Builder::kBitMapAction, kAttrPattern},
    {"SelFilP", Builder::kBitMapAction, kAttrFilling},
    {"SelFonP", Builder::kStringAction, kAttrFont},
    {"SelATP", Builder::kBitMapAction, kAttrAngle},
    {"SelJP", Builder::kStringAction, kAttrJustify},
    {"SelNewP", Builder::kBitMapPlain, -1},
    {"ActionP", Builder::kBitMapPlain, -1},
};

void ButtonAction(std::int32_t data) {
    PanelValue(std::int16_t(data & 0xFFFF), int(data >> 16));
}

int& CurrentOf(int kind) {
    CurrentAttrs& c = Current();
    switch (kind) {
    case kAttrColour:
        return c.colour;
    case kAttrPattern:
        return c.pattern;
    case kAttrFilling:
        return c.filling;
    case kAttrFont:
        return c.font;
    case kAttrAngle:
        return c.angle_kind;
    default:
        return c.justification;
    }
}

Control* PanelBuild(Control* desktop, const PanelRow& row) {
    Control* panel = WinCreateFramed(row.name, kWinHidden | kWinTabStop, kCtlNoResize,
                                     kFrameBorder | kFrameBackground | kFrameTitle |
                                         kFrameIconiseButton | kFrameIcon);
    panel->context.class_name = "Panel";
    panel->notify_callback = PanelNotify;
    WinInsert(desktop, panel);
    for (const char* name : RsrStrs(&panel->context, nullptr, "Buttons").All()) {
        Button* button = nullptr;
        switch (row.builder) {
        case Builder::kStringAction:
            button = new String(name, "String", 0, ButtonAction);
            break;
        case Builder::kBitMapAction:
            button = new BitMap(name, "BitMap", 0, ButtonAction);
            break;
        case Builder::kBitMapPlain:
            button = new BitMap(name, "BitMap", 0, nullptr);
            break;
        }
        button->context.explicit_string = "Tool";
        WinInsert(panel, button);
        if (row.kind >= 0)
            button->value = std::int32_t(std::uint32_t(row.kind) << 16 |
                                         std::uint16_t(RsrInt(&button->context, nullptr, "Val")));
    }
    return panel;
}

int FieldInt(const char* field, const char* key) {
    return gStatus ? RsrInt(&gStatus->context, field, key) : 0;
}

// The status window: a text window whose fixed labels come from its resources.
class StatusWindow : public Text {
public:
    StatusWindow() : Text("StatMzl", kWinPassive, 0) {}
    void LoadResources() override {
        Text::LoadResources();
        if (!buffer || !buffer->cells())
            return;
        CellFill(*buffer, attribute, ' ', nullptr);
        const std::vector<const char*> texts = RsrStrs(&context, nullptr, "Strings").All();
        const RsrList xs = RsrInts(&context, nullptr, "Xs");
        const RsrList ys = RsrInts(&context, nullptr, "Ys");
        const RsrList attrs = RsrChars(&context, nullptr, "Attrs");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int n = int(i);
            if (n >= xs.count || n >= ys.count || n >= attrs.count)
                break;
            CellWrite(*buffer, xs.Get(n), ys.Get(n), texts[i], std::uint8_t(attrs.Get(n)),
                      int(std::strlen(texts[i])));
        }
    }
};

// Level strip: for each level, preceded by a blank at a group boundary, "-"
// unused, "*" effective, "+" used; with the colour code of each cell.
void LevelStrip(const PictureView& v, std::string& text, std::vector<std::uint8_t>& codes) {
    std::uint16_t selected = 0;
    for (const Prim* p = v.items.head; p; p = p->next)
        if (p->selected && v.InMask(*p))
            selected |= p->levels;
    const std::uint16_t bounds = v.mask_names.group_bounds;
    for (int level = 0; level < 16; ++level) {
        const std::uint16_t bit = std::uint16_t(1u << level);
        if (bounds & bit) {
            text += ' ';
            codes.push_back(1);
        }
        text += !(v.levels.used & bit) ? '-' : (v.levels.effective & bit) ? '*' : '+';
        codes.push_back((v.levels.mask & bit) ? 2 : (selected & bit) ? 3 : 1);
    }
}

} // namespace

void PanelValue(int value, int kind) {
    // The enable bytes lag behind a selection made in this turn: ask the
    // picture itself whether its current mask has a selection.
    const PictureView* v = Pics().view;
    const bool editable = v && !v->fixed;
    bool selection = false;
    for (const Prim* p = editable ? v->items.head : nullptr; p && !selection; p = p->next)
        selection = p->selected && v->InMask(*p);
    // A fixed picture is read-only: its selected items keep their looks.
    if (SelectionAttrSetter && editable)
        SelectionAttrSetter(kind, value);
    if (!selection)
        CurrentOf(kind) = value;
    RequestRefresh();
}

void AttrPanels(Control* desktop) {
    Control* action = nullptr;
    for (const PanelRow& row : kPanels) {
        Control* panel = PanelBuild(desktop, row);
        if (std::strcmp(row.name, "ActionP") == 0)
            action = panel;
    }
    gRegimeStored = RsrList{};
    if (action) {
        gRegCopy = new String("REG_COPY", "String", 0, nullptr);
        WinInsert(action, gRegCopy);
        gRegimeStored = RsrInts(&gRegCopy->context, nullptr, "Regime");
    }
    if (gRegimeStored.count > 0)
        gRegimeStored.Set(0, gRegimeStored.Get(0) != 0 ? 1 : 0);
    for (const PanelRow& row : kPanels)
        if (Window* panel = WinFindByName(desktop, row.name))
            WinOpen(panel, nullptr);
    if (gRegCopy)
        StringSelect(*gRegCopy, CopyRegime());
}

void PanelNotify(Event& event, Control& panel) {
    if (event.type != kEvCommand)
        return;
    const RsrList stored = RsrInts(&panel.context, nullptr, "Flags");
    switch (event.code) {
    case kNoteLoaded:
        if (stored.count > 0) {
            panel.control_flags |= std::uint16_t(stored.Get(0));
            if (panel.Has(kCtlIconified))
                panel.flags |= 0x90;
        }
        break;
    case kNoteActivate:
        SelectFirstPicture(Desktop());
        break;
    case kNoteDestroy:
        if (stored.count > 0)
            // Only the iconified bit is the panel's to write: the others
            // are settings of the configuration and stay as they were.
            stored.Set(0, (stored.Get(0) & ~int(kCtlIconified)) |
                              (panel.control_flags & kCtlIconified));
        break;
    default:
        break;
    }
}

std::uint16_t CopyRegime() {
    return gRegimeStored.count > 0 ? std::uint16_t(gRegimeStored.Get(0) != 0) : gRegimeWord;
}

void ToggleCopyRegime() {
    SetCopyRegime(std::uint16_t(1 - CopyRegime()));
}

void SetCopyRegime(std::uint16_t regime) {
    regime = regime != 0;
    if (gRegimeStored.count > 0)
        gRegimeStored.Set(0, regime);
    else
        gRegimeWord = regime;
    if (gRegCopy) {
        StringSelect(*gRegCopy, regime);
        WinInvalidate(gRegCopy, nullptr);
    }
    RequestRefresh();
}

void StatusLine(Control* desktop) {
    gStatus = new StatusWindow;
    WinOpen(gStatus, desktop);
    StatusUpdate = StatusRewrite;
}

void StatusField(const char* name, const char* text) {
    if (!gStatus || !gStatus->buffer || !gStatus->buffer->cells())
        return;
    const int width = FieldInt(name, "Len");
    if (width <= 0)
        return;
    std::vector<char> shown(std::size_t(width) + 1, 0);
    StrEllipsis(shown, text ? text : "", std::size_t(width));
    StrPad(shown, std::size_t(width) + 1); // the size with its end byte: every cell written
    CellWrite(*gStatus->buffer, FieldInt(name, "X"), FieldInt(name, "Y"), shown.data(),
              std::uint8_t(FieldInt(name, "Attr")), width);
}

void StatusNumber(const char* name, long number) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", number);
    StatusField(name, text);
}

void StatusRewrite() {
    if (!gStatus || !gStatus->buffer)
        return;
    StatusField("LibName", LibraryShownName(LibraryName ? LibraryName() : "").c_str());
    // What the pictures, their undo, the clipboard and the screens take: the
    // host's free memory says nothing about this program and never runs out.
    StatusField("Coreleft", MemoryText(HeapLiveBytes()).c_str());
    const CurrentAttrs& c = Current();
    StatusNumber("Color", c.colour);
    StatusNumber("Pattern", c.pattern);
    StatusNumber("Font", c.font);
    StatusNumber("Filling", c.filling);
    StatusNumber("Angle", c.angle_kind);
    std::string types = RsrStr(&gStatus->context, "SelTyp", "Mark")
                            ? RsrStr(&gStatus->context, "SelTyp", "Mark")
                            : "";
    for (std::size_t k = 0; k < types.size(); ++k)
        if (k >= 8 || !(TypeFilter() & (1u << k)))
            types[k] = '.';
    StatusField("SelTyp", types.c_str());
    const char* letters = RsrStr(&gStatus->context, "Justify", "Letters");
    const std::size_t count = letters ? std::strlen(letters) : 0;
    const std::uint16_t j = std::uint16_t(c.justification);
    // A letter past the end of the string shows as a blank.
    const std::size_t row = std::size_t(j >> 2), column = std::size_t((j & 3) + 3);
    const char justify[3] = {row < count ? letters[row] : ' ',
                             column < count ? letters[column] : ' ', 0};
    StatusField("Justify", justify);
    const PictureView* v = Pics().view;
    const PictureSlot* slot = Pics().current;
    if (v && slot) {
        std::string strip;
        std::vector<std::uint8_t> codes;
        LevelStrip(*v, strip, codes);
        StatusField("Mask", strip.c_str());
        const int x = FieldInt("Mask", "X"), y = FieldInt("Mask", "Y");
        const int width = std::min<int>(FieldInt("Mask", "Len"), int(codes.size()));
        // A strip cut to its field shows its end behind "...": the colours
        // go with the levels still shown, the dots stay plain.
        const int cut = int(codes.size()) - width;
        constexpr std::uint8_t kCodeAttr[] = {0, 0xF0, 0x0F, 0x1F};
        for (int i = 0; i < width; ++i) {
            const Rect cell{std::int16_t(x + i), std::int16_t(y), std::int16_t(x + i),
                            std::int16_t(y)};
            const std::uint8_t code =
                cut > 0 && width > 2 && i < 3 ? 1 : codes[std::size_t(cut + i)];
            CellAttr(*gStatus->buffer, kCodeAttr[code], &cell);
        }
        int selected = 0;
        for (const Prim* p = v->items.head; p; p = p->next)
            selected += p->selected && v->InMask(*p);
        StatusNumber("RealPrim", v->items.count);
        StatusNumber("RealSel", selected);
        StatusNumber("Undo", slot->undo_count);
        StatusNumber("Redo", slot->redo_count);
    } else {
        for (const char* field : {"Mask", "RealPrim", "RealSel", "Undo", "Redo"})
            StatusField(field, "");
    }
    WinInvalidate(gStatus, nullptr);
}

void PanelsDone() {
    if (StatusUpdate == StatusRewrite)
        StatusUpdate = nullptr;
    gRegCopy = nullptr;
    gStatus = nullptr;
    gRegimeStored = RsrList{};
    gRegimeWord = 1;
}

} // namespace mostrel::editor
