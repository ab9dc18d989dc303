// The clipboard: formats and their data, owned by the clipboard until emptied,
// with CF_TEXT kept in step with the host's clipboard (UTF-8, line feeds there;
// code page 1252 and CR LF here). A picture without text (a metafile picture or
// a bitmap) is offered to the host as PNG, for other programs to paste.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/codepage.h"
#include "host/png.h"
#include "user_state.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"

namespace win16 {
namespace {

struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    bool changed = false;                         // since it was opened
    bool rendering = false;                       // the owner answers WM_RENDERFORMAT
    std::vector<std::pair<UINT, HANDLE>> formats; // in the order they were set
    std::string host_seen;                        // the host's text as last exchanged
};

Clipboard board;

void FreeData(UINT format, HANDLE data) {
    if (!data)
        return;
    switch (format) {
    case CF_BITMAP:
        DeleteObject(reinterpret_cast<HBITMAP>(data));
        break;
    case CF_METAFILEPICT:
        if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(data))) {
            if (GlobalSize(data) >= sizeof(METAFILEPICT) && pict->hMF)
                DeleteMetaFile(pict->hMF);
            GlobalUnlock(data);
        }
        GlobalFree(data);
        break;
    default:
        GlobalFree(data);
        break;
    }
}

void FreeAll() {
    for (auto& [format, data] : board.formats)
        FreeData(format, data);
    board.formats.clear();
}

// The clipboard changes hands: the old owner is told before its data goes.
void TakeOver(HWND new_owner) {
    HWND old = board.owner;
    if (old && Find(old))
        SendMessage(old, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll();
    board.owner = new_owner;
}

HANDLE TextBlock(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
    if (!h)
        return nullptr;
    auto* p = static_cast<char*>(GlobalLock(h));
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(h);
    return h;
}

// Text held in a block, up to its first NUL and never past its end.
std::string BlockText(HANDLE h) {
    std::string out;
    auto* p = static_cast<const char*>(GlobalLock(h));
    if (!p)
        return out;
    DWORD size = GlobalSize(h);
    out.assign(p, std::find(p, p + size, '\0'));
    GlobalUnlock(h);
    return out;
}

std::string ToHost(const std::string& cp1252) {
    std::string lf;
    lf.reserve(cp1252.size());
    for (std::size_t i = 0; i < cp1252.size(); ++i)
        if (!(cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n'))
            lf.push_back(cp1252[i]);
    return core::to_utf8(core::CodePage::Cp1252, lf);
}

std::string FromHost(const std::string& utf8) {
    std::string bytes = core::from_utf8_lossy(core::CodePage::Cp1252, utf8);
    std::string crlf;
    crlf.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            crlf.push_back('\r');
        crlf.push_back(bytes[i]);
    }
    return crlf;
}

// Text that another program put on the host's clipboard replaces ours.
void TakeHostText() {
    auto* d = State().display;
    if (!d)
        return;
    std::string host = d->clipboard_text();
    if (host == board.host_seen)
        return;
    board.host_seen = host;
    if (host.empty())
        return;
    TakeOver(nullptr);
    if (HANDLE h = TextBlock(FromHost(host)))
        board.formats.emplace_back(CF_TEXT, h);
}

HANDLE* Slot(UINT format) {
    for (auto& [f, data] : board.formats)
        if (f == format)
            return &data;
    return nullptr;
}

HANDLE Render(UINT format) {
    HANDLE* slot = Slot(format);
    if (!slot)
        return nullptr;
    if (!*slot && board.owner && Find(board.owner)) {
        board.rendering = true;
        SendMessage(board.owner, WM_RENDERFORMAT, format, 0);
        board.rendering = false;
        slot = Slot(format);
    }
    return slot ? *slot : nullptr;
}

// A picture is drawn at most this many pixels across and down.
constexpr int kLargestPicture = 4096;

// A metafile picture drawn as the screen would show it: its extents (hundredths
// of a millimetre in the scalable modes) at the screen's pixels an inch.
bool DrawPicture(HANDLE block, host::FrameBuffer& out) {
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    if (!pict)
        return false;
    const METAFILEPICT p = GlobalSize(block) >= sizeof(METAFILEPICT) ? *pict : METAFILEPICT{};
    GlobalUnlock(block);
    if (!p.hMF)
        return false;
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    int w = 0, h = 0;
    if ((p.mm == MM_ANISOTROPIC || p.mm == MM_ISOTROPIC) && p.xExt > 0 && p.yExt > 0) {
        w = int(long(p.xExt) * dpi / 2540);
        h = int(long(p.yExt) * dpi / 2540);
    }
    if (w <= 0 || h <= 0 || w > kLargestPicture || h > kLargestPicture)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    bool ok = false;
    if (dc && bitmap) {
        HBITMAP old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetMapMode(dc, p.mm);
        SetViewportExt(dc, w, h);
        PlayMetaFile(dc, p.hMF);
        SelectObject(dc, old);
        ok = BitmapPicture(bitmap, out);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return ok;
}

// A picture on our clipboard goes to the host's; the host keeps our text otherwise.
void GiveHostPicture() {
    auto* d = State().display;
    if (!d)
        return;
    host::FrameBuffer picture;
    bool drawn = false;
    if (Slot(CF_METAFILEPICT)) {
        if (HANDLE h = Render(CF_METAFILEPICT))
            drawn = DrawPicture(h, picture);
    } else if (Slot(CF_BITMAP)) {
        if (HANDLE h = Render(CF_BITMAP))
            drawn = BitmapPicture(reinterpret_cast<HBITMAP>(h), picture);
    }
    if (!drawn)
        return;
    std::vector<std::uint8_t> png = host::encode_png(picture);
    if (png.empty())
        return;
    d->set_clipboard_image(std::move(png));
    board.host_seen = d->clipboard_text();
}

void GiveHostText() {
    auto* d = State().display;
    if (!d)
        return;
    if (!Slot(CF_TEXT)) {
        GiveHostPicture();
        return;
    }
    HANDLE h = Render(CF_TEXT);
    if (!h)
        return;
    std::string utf8 = ToHost(BlockText(h));
    d->set_clipboard_text(utf8);
    board.host_seen = d->clipboard_text();
}

} // namespace

void ResetClipboard() {
    FreeAll();
    board = Clipboard{};
}

} // namespace win16

using namespace win16;

BOOL OpenClipboard(HWND hwnd) {
    if (board.open)
        return board.opener == hwnd;
    if (hwnd && !Find(hwnd))
        return FALSE;
    board.open = true;
    board.opener = hwnd;
    board.changed = false;
    TakeHostText();
    return TRUE;
}

BOOL CloseClipboard() {
    if (!board.open)
        return FALSE;
    if (board.changed)
        GiveHostText();
    board.open = false;
    board.opener = nullptr;
    board.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!board.open)
        return FALSE;
    TakeOver(board.opener);
    board.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!board.open && !board.rendering)
        return nullptr;
    if (format == 0)
        return nullptr;
    if (HANDLE* slot = Slot(format)) {
        if (*slot != data)
            FreeData(format, *slot);
        *slot = data;
    } else {
        board.formats.emplace_back(format, data);
    }
    if (!board.rendering)
        board.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!board.open)
        return nullptr;
    return Render(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (!board.open)
        TakeHostText();
    return Slot(format) != nullptr;
}

UINT EnumClipboardFormats(UINT format) {
    if (!board.open || board.formats.empty())
        return 0;
    if (format == 0)
        return board.formats.front().first;
    for (std::size_t i = 0; i + 1 < board.formats.size(); ++i)
        if (board.formats[i].first == format)
            return board.formats[i + 1].first;
    return 0;
}

int CountClipboardFormats() {
    if (!board.open)
        TakeHostText();
    return int(board.formats.size());
}

HWND GetClipboardOwner() {
    return board.owner && Find(board.owner) ? board.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    return board.open ? board.opener : nullptr;
}
