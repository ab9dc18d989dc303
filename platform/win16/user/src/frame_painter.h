#pragma once
// The layer's own drawing in the Windows 3.x look: window frames, captions,
// caption boxes, menu bars, menu popups and message box faces.
#include <string_view>
#include <vector>

#include "menu_store.h"
#include "win16/user.h"

namespace win16 {

struct Window;

// Width of a caption in the system font, the "&" marks left out.
int SystemTextWidth(std::string_view text);
void PaintFrame(Window& w);
// rect: the popup in the context's coordinates.
void PaintPopup(HDC dc, const Menu& menu, const RECT& rect, int selected);
// A bar item drawn selected (inverted) or plain.
void PaintBarItem(HWND hwnd, int position, bool selected);
// Text in the system font; "&" marks underline the next letter when mnemonics is set.
void DrawSystemText(HDC dc, int x, int y, std::string_view text, COLORREF colour, bool mnemonics);
void DrawBox(HDC dc, const RECT& r, bool pressed);
// A one-pixel solid line, its last point left out.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
void DrawMessageIcon(HDC dc, int x, int y, UINT icon);

} // namespace win16
