#include "mostrel/display.h"

#include <cstdio>
#include <memory>

#include "mostrel/events.h"
#include "mostrel/font.h"
#include "mostrel/graphics_driver.h"
#include "mostrel/pc_machine.h"

namespace mostrel {
namespace {

int gMode = -1;
int gShownPage = 0;
int gScrollMin = 1;
std::unique_ptr<GraphicsDriver> gDriver;
std::unique_ptr<DisplayRoot> gRoot;

int ChooseMode() {
    const struct {
        const char* flag;
        int mode;
    } choices[] = {{"VGA", 7}, {"EGA", 1}, {"CGA", 4}};
    for (const auto& c : choices) {
        const int index = CondFind(c.flag);
        if (index >= 0 && CondTest(index))
            return c.mode;
    }
    const pc::Registers combination = PcInt(0x10, pc::Registers{.ax = 0x1A00});
    const pc::Registers ega = PcInt(0x10, pc::Registers{.ax = 0x1200, .bx = 0x0010});
    if (combination.al() != 0x1A && (ega.bx & 0xFF) == 0x10)
        return -1;
    if (const int index = CondFind("EGA"); index >= 0)
        CondSet(index);
    return 1;
}

Rect RootRect(int mode) {
    switch (mode) {
    case 4:
        return {0, 0, 639, 199};
    case 7:
        return {0, 0, 639, 479};
    default:
        return {0, 0, 639, 349};
    }
}

int ColourDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + c - 'A';
    if (c >= 'a' && c <= 'z')
        return 10 + c - 'a';
    return 0;
}

void LoadPatternsAndPens() {
    ScreenShared& screen = Screen();
    screen.fills.clear();
    for (const char* text : RsrStrs(nullptr, "Fenolux", "Fill").All()) {
        std::array<std::uint8_t, 64> pattern{};
        for (std::size_t i = 0; i < pattern.size() && text[i] != 0; ++i)
            pattern[i] = std::uint8_t(ColourDigit(text[i]));
        screen.fills.push_back(pattern);
    }
    auto bytes = [](const RsrList& list) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < list.count; ++i)
            out.push_back(std::uint8_t(list.Get(i)));
        return out;
    };
    screen.pen_width = bytes(RsrInts(nullptr, "Fenolux", "pnW"));
    screen.pen_height = bytes(RsrInts(nullptr, "Fenolux", "pnH"));
    screen.pen_rows = bytes(RsrChars(nullptr, "Fenolux", "pnBM"));
}

// Moves the rows (or columns) of rect by n in steps of n / ScrlMin.
int Scroll(Rect& rect, int n, bool vertical) {
    if (n == 0)
        return 0;
    if (rect.empty())
        return 1;
    if (gRoot == nullptr || RectIntersect(rect, gRoot->rect) != rect)
        return 0;
    const int extent = vertical ? rect.y2 - rect.y1 + 1 : rect.x2 - rect.x1 + 1;
    if (n >= extent || -n >= extent)
        return n > 0 ? extent : -extent;
    MouseHide(&rect);
    int step = n / gScrollMin;
    if (step == 0)
        step = n > 0 ? 1 : -1;
    const int width = rect.x2 - rect.x1 + 1;
    const int height = rect.y2 - rect.y1 + 1;
    // After moving by m the old contents fill all but |m| rows (columns) at
    // the start (n > 0) or the end (n < 0); each step moves what stays inside.
    const int lo = vertical ? rect.y1 : rect.x1;
    for (int moved = 0; moved != n;) {
        const int d = (n - moved) / step >= 1 ? step : n - moved;
        const int keep = extent - (moved > 0 ? moved : -moved) - (d > 0 ? d : -d);
        const int from = d > 0 ? lo + moved : lo - d;
        const int to = from + d;
        if (vertical)
            gDriver->DrvBlockMove(rect.x1, from, rect.x1, to, width, keep);
        else
            gDriver->DrvBlockMove(from, rect.y1, to, rect.y1, keep, height);
        moved += d;
    }
    if (vertical) {
        if (n > 0)
            rect.y2 = std::int16_t(rect.y1 + n);
        else
            rect.y1 = std::int16_t(rect.y2 + n);
    } else {
        if (n > 0)
            rect.x2 = std::int16_t(rect.x1 + n);
        else
            rect.x1 = std::int16_t(rect.x2 + n);
    }
    MouseShow();
    return n;
}

} // namespace

DisplayRoot::DisplayRoot() : Control("Display", kWinKeepsFocus, kCtlFixed, nullptr) {
    flags |= kWinActive;
}

int DisplayMode() {
    return gMode;
}

DisplayRoot* Display() {
    return gRoot.get();
}

int DisplayScrollMin() {
    return gScrollMin;
}

int DisplayInit() {
    // After an outside program the mode of the first start comes back, whatever
    // the flags say now: the root window keeps its size.
    const int mode = gRoot != nullptr ? gMode : ChooseMode();
    if (mode < 0)
        return 0;
    if (const int index = CondFind("GRAPH"); index >= 0)
        CondSet(index);
    if (gDriver == nullptr)
        gDriver = std::make_unique<GraphicsDriver>(Pc());
    gDriver->DrvGraphicsMode(mode);
    gShownPage = 0;
    if (gRoot == nullptr) {
        gMode = mode;
        gRoot = std::make_unique<DisplayRoot>();
        gRoot->rect = RootRect(mode);
        gRoot->client = gRoot->inner = gRoot->rect;
        Screen().driver = gDriver.get();
        Screen().display = gRoot->rect;
        gDriver->DrvBackColour(0);
        gScrollMin = RsrInt(nullptr, "Fenolux", "ScrlMin");
        if (gScrollMin < 1)
            gScrollMin = 1;
        LoadPatternsAndPens();
    }
    return 1;
}

int DisplayOpen(const char* font_table) {
    if (!DisplayInit()) {
        std::fputs("EGA/VGA problems. Sorry.\n", stdout);
        return 0;
    }
    if (FontLibraryLoad(font_table) < 0) {
        // The screen goes back to text before the message, and nothing of the
        // display stays half set up.
        DisplayClose(1);
        std::fputs("Font problems. Sorry.\n", stdout);
        return 0;
    }
    return 1;
}

void DisplayClose(int free_fonts) {
    EventsDone(1);
    if (gDriver)
        gDriver->DrvTextMode();
    if (free_fonts)
        FontLibraryFree();
    if (gRoot) {
        gRoot->Destroy(0);
        gRoot.reset();
    }
    Screen() = ScreenShared{};
    gDriver.reset();
    gMode = -1;
}

void DisplayRedraw(int direction) {
    if (gRoot == nullptr || Screen().suspended > 0)
        return;
    const Rect all = gRoot->rect;
    const int height = all.y2 + 1;
    const bool paged = gMode != 7;
    MouseHide(&all);
    if (paged) {
        if (direction == 1 && gShownPage == 0) {
            gDriver->DrvPages(0, 1);
            gDriver->DrvBlockMove(0, 0, 0, 0, 640, height);
            gDriver->DrvShowPage(1);
            gShownPage = 1;
        } else if (direction == -1 && gShownPage == 1) {
            gDriver->DrvPages(1, 0);
            gDriver->DrvBlockMove(0, 0, 0, 0, 640, height);
            gDriver->DrvShowPage(0);
            gShownPage = 0;
        }
        gDriver->DrvPages(gShownPage, 1 - gShownPage);
    }
    PortClip(gRoot->port, all);
    gRoot->Paint({0, 0, std::int16_t(all.x2 - all.x1), std::int16_t(all.y2 - all.y1)}, kPaintAll,
                 nullptr);
    if (paged) {
        const int drawn = 1 - gShownPage;
        if (direction == 1) {
            for (int line = height - 1; line > 0; line -= 10)
                gDriver->DrvSplitLine(line);
        } else if (direction == -1) {
            gDriver->DrvSplitLine(0);
            gDriver->DrvShowPage(drawn);
            for (int line = 0; line < height; line += 10)
                gDriver->DrvSplitLine(line);
        }
        gDriver->DrvShowPage(drawn);
        gDriver->DrvPages(drawn, drawn);
        gDriver->DrvSplitLine(511);
        if (drawn == 1) {
            gDriver->DrvPages(1, 0);
            gDriver->DrvBlockMove(0, 0, 0, 0, 640, height);
            gDriver->DrvShowPage(0);
            gDriver->DrvPages(0, 0);
        }
        gShownPage = 0;
    }
    MouseShow();
}

int ScreenScrollV(Rect& rect, int n, int) {
    return Scroll(rect, n, true);
}

int ScreenScrollH(Rect& rect, int n, int) {
    return Scroll(rect, n, false);
}

} // namespace mostrel
