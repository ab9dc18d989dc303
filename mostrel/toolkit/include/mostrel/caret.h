#pragma once
// The blinking text caret of graphics screens: an exclusive-or frame in colour
// 15, a bar one pixel wide in insert mode, else the cell's two bottom rows.
// Drawing it twice restores the screen.
#include <cstdint>

#include "mostrel/rect.h"
#include "mostrel/resource.h"

namespace mostrel {

constexpr std::int32_t kCaretDefaultPeriod = 250;

// Draws (or, drawn again, erases) the caret's frame within the clip.
using CaretPainterFn = void (*)(const Rect& frame, const Rect& clip);

// Reads the blink period (the long "MsDelay" with the explicit "Cursor" in the
// given context); the caret starts hidden and inactive.
void CaretInit(const RsrContext* context);
void CaretPlace(Point at, int width, int height);
void CaretRemove();
void CaretErase();
// Toggles when the blink period has passed since the last toggle; the drawn flag.
bool CaretBlink();
// Milliseconds until CaretBlink() toggles the caret (0: at the next call).
std::uint32_t CaretMsToBlink();
void CaretToggle();

const Rect& CaretRect();
bool CaretActive();
bool CaretDrawn();
std::int32_t CaretPeriod();

// Where the caret may draw: the root window; by default the whole screen of the
// current mode.
void CaretSetClip(const Rect& clip);
Rect CaretClip();
// The screen port's frame drawing, once there is one; null draws straight into
// display memory through the graphics controller.
void CaretSetPainter(CaretPainterFn painter);
// The default painter: an exclusive-or frame in colour 15 on page 0 of a
// 16-colour graphics mode; nothing on a text screen.
void CaretPaintVga(const Rect& frame, const Rect& clip);

} // namespace mostrel
