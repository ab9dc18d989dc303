#include "mostrel/caret.h"

#include <algorithm>

#include "mostrel/events.h"
#include "mostrel/mouse.h"
#include "mostrel/pc_machine.h"
#include "pc/bios_data_area.h"

namespace mostrel {

namespace {

struct CaretState {
    Rect rect{};
    bool active = false;
    bool drawn = false;
    std::uint32_t last_toggle = 0;
    std::int32_t period = kCaretDefaultPeriod;
    bool clip_set = false;
    Rect clip{};
    CaretPainterFn painter = nullptr;
};

CaretState caret;

Rect ScreenRect() {
    pc::Machine& m = Pc();
    const int columns = m.read16(pc::bda::kSegment, pc::bda::kColumns);
    const int rows = m.read8(pc::bda::kSegment, pc::bda::kRows) + 1;
    const int height = m.read16(pc::bda::kSegment, pc::bda::kCharHeight);
    return {0, 0, std::int16_t(columns * 8 - 1), std::int16_t(rows * height - 1)};
}

// One register of an indexed pair (graphics controller 3CEh, sequencer 3C4h).
std::uint8_t ReadIndexed(std::uint16_t port, std::uint8_t index) {
    Pc().out8(port, index);
    return Pc().in8(std::uint16_t(port + 1));
}
void WriteIndexed(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
    Pc().out8(port, index);
    Pc().out8(std::uint16_t(port + 1), value);
}

// Exclusive-or of colour 15 over pixels x1..x2 of row y: write mode 2 with the
// XOR function, one bit mask per byte, the latches loaded by a read first.
void XorRun(int y, int x1, int x2, int bytes_per_row) {
    pc::Machine& m = Pc();
    for (int x = x1; x <= x2;) {
        const int byte = x >> 3;
        const int last = std::min(x2, byte * 8 + 7);
        std::uint8_t mask = 0;
        for (int p = x; p <= last; ++p)
            mask |= std::uint8_t(0x80 >> (p & 7));
        WriteIndexed(0x3CE, 8, mask);
        const auto offset = std::uint16_t(y * bytes_per_row + byte);
        m.read8(0xA000, offset);
        m.write8(0xA000, offset, 15);
        x = last + 1;
    }
}

} // namespace

void CaretPaintVga(const Rect& frame, const Rect& clip) {
    pc::Machine& m = Pc();
    if (m.video_bios().text_mode())
        return;
    const int bytes_per_row = m.read16(pc::bda::kSegment, pc::bda::kColumns);
    // The driver's registers as they were, given back afterwards.
    const std::uint8_t rotate = ReadIndexed(0x3CE, 3), mode = ReadIndexed(0x3CE, 5),
                       bit_mask = ReadIndexed(0x3CE, 8), map_mask = ReadIndexed(0x3C4, 2);
    const std::uint8_t gc_index = m.in8(0x3CE), seq_index = m.in8(0x3C4);
    WriteIndexed(0x3C4, 2, 0x0F);
    WriteIndexed(0x3CE, 3, 0x18);
    WriteIndexed(0x3CE, 5, std::uint8_t((mode & 0xFC) | 2));
    auto run = [&](int y, int x1, int x2) {
        if (y < clip.y1 || y > clip.y2)
            return;
        x1 = std::max<int>(x1, clip.x1);
        x2 = std::min<int>(x2, clip.x2);
        if (x1 <= x2)
            XorRun(y, x1, x2, bytes_per_row);
    };
    // The screen port's exclusive-or frame: its lines meet at the corners,
    // which are drawn twice and so stay as they were.
    run(frame.y1, frame.x1 + 1, frame.x2 - 1);
    if (frame.y2 > frame.y1)
        run(frame.y2, frame.x1 + 1, frame.x2 - 1);
    for (int y = frame.y1 + 1; y < frame.y2; ++y) {
        run(y, frame.x1, frame.x1);
        if (frame.x2 > frame.x1)
            run(y, frame.x2, frame.x2);
    }
    WriteIndexed(0x3CE, 3, rotate);
    WriteIndexed(0x3CE, 5, mode);
    WriteIndexed(0x3CE, 8, bit_mask);
    WriteIndexed(0x3C4, 2, map_mask);
    m.out8(0x3CE, gc_index);
    m.out8(0x3C4, seq_index);
}

void CaretInit(const RsrContext* context) {
    caret.period = RsrLong(context, "Cursor", "MsDelay");
    if (caret.period <= 0)
        caret.period = kCaretDefaultPeriod;
    caret.drawn = false;
    caret.active = false;
    caret.last_toggle = MsClock();
}

void CaretPlace(Point at, int width, int height) {
    CaretErase();
    caret.active = true;
    caret.rect = {at.x, at.y, std::int16_t(at.x + width - 1), std::int16_t(at.y + height - 1)};
    if (InsertMode())
        caret.rect.x2 = caret.rect.x1;
    else // the box's bottom two rows; its only row when it has one
        caret.rect.y1 = std::int16_t(std::max(at.y + height - 2, int(at.y)));
}

void CaretRemove() {
    CaretErase();
    caret.active = false;
}

void CaretErase() {
    if (!caret.drawn)
        return;
    CaretToggle();
    caret.drawn = false;
}

bool CaretBlink() {
    // An unsigned difference, so that the blinking goes on across the clock's wrap.
    if (MsSince(caret.last_toggle) >= std::uint32_t(caret.period)) {
        CaretToggle();
        caret.drawn = !caret.drawn;
    }
    return caret.drawn;
}

std::uint32_t CaretMsToBlink() {
    const std::uint32_t since = MsSince(caret.last_toggle);
    return since >= std::uint32_t(caret.period) ? 0 : std::uint32_t(caret.period) - since;
}

void CaretToggle() {
    caret.last_toggle = MsClock();
    const bool mouse = MouseDevicePresent();
    if (mouse)
        MouseDriverHide();
    const Rect clip = CaretClip();
    (caret.painter ? caret.painter : CaretPaintVga)(caret.rect, clip);
    if (mouse)
        MouseDriverShow();
}

const Rect& CaretRect() {
    return caret.rect;
}
bool CaretActive() {
    return caret.active;
}
bool CaretDrawn() {
    return caret.drawn;
}
std::int32_t CaretPeriod() {
    return caret.period;
}

void CaretSetClip(const Rect& clip) {
    caret.clip = clip;
    caret.clip_set = true;
}

Rect CaretClip() {
    return caret.clip_set ? caret.clip : ScreenRect();
}

void CaretSetPainter(CaretPainterFn painter) {
    caret.painter = painter;
}

} // namespace mostrel
