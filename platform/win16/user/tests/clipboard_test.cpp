// The clipboard: opening, owners and WM_DESTROYCLIPBOARD, formats in order, the
// data it owns and frees, delayed rendering, metafile pictures that play back the
// same, and text exchanged with the host's clipboard.
#include <cstring>
#include <string>

#include "desktop_fixture.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace {

HGLOBAL Text(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(s) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(h)), s);
    GlobalUnlock(h);
    return h;
}

std::string Read(HANDLE h) {
    if (!h)
        return "(none)";
    std::string s = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
    return s;
}

class Clipboards : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        a = Top("A", 0, 0, 200, 100);
        b = Top("B", 220, 0, 200, 100);
        log.clear();
    }
    HWND a = nullptr, b = nullptr;
};

TEST_F(Clipboards, OwnersFormatsAndTheDataTheyHold) {
    // Closed, nothing can be put or taken.
    EXPECT_EQ(SetClipboardData(CF_TEXT, Text("x")), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(a));
    EXPECT_FALSE(OpenClipboard(b)); // one window at a time
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), a);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    SetClipboardData(CF_TEXT, Text("premier"));
    SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(bitmap));
    SetClipboardData(CF_TEXT, Text("second")); // replaces, freeing the first
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), UINT(CF_BITMAP));
    EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0u);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(EnumClipboardFormats(0), 0u); // only while open

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    ASSERT_TRUE(OpenClipboard(b));
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "second");
    EXPECT_EQ(GetClipboardData(CF_BITMAP), reinterpret_cast<HANDLE>(bitmap));
    EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), nullptr);
    // Another window empties it: the old owner hears, and the bitmap goes.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(MessagesOf(a, {WM_DESTROYCLIPBOARD}).size(), 1u);
    EXPECT_EQ(GetClipboardOwner(), b);
    BITMAP info;
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();

    // An owner that goes is no owner.
    DestroyWindow(b);
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST_F(Clipboards, DelayedDataIsRenderedByTheOwnerWhenAsked) {
    int asked = 0;
    on[WM_RENDERFORMAT] = [&](HWND hwnd, WPARAM format, LPARAM, LRESULT&) {
        ++asked;
        EXPECT_EQ(hwnd, a);
        EXPECT_EQ(format, WPARAM(CF_TEXT));
        SetClipboardData(CF_TEXT, Text("rendu"));
        return true;
    };
    OpenClipboard(a);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, nullptr);
    CloseClipboard();
    EXPECT_EQ(asked, 1); // the host's clipboard wants the text now
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    OpenClipboard(b);
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "rendu");
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "rendu");
    CloseClipboard();
    EXPECT_EQ(asked, 1);
}

// A figure as a program copies one: anisotropic, its window set, no viewport.
void Figure(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrg(dc, -10, -10);
    SetWindowExt(dc, 400, 300);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 160));
    HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(160, 0, 0));
    HPEN old_pen = SelectObject(dc, pen);
    HBRUSH old_brush = SelectObject(dc, brush);
    Ellipse(dc, 20, 20, 220, 160);
    POINT tri[] = {{200, 40}, {370, 120}, {240, 270}};
    Polygon(dc, tri, 3);
    SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 30, 200, "AB = 4", 6);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(Clipboards, MetafilePictureKeepsItsMappingAndPlaysTheSamePixels) {
    HDC meta = CreateMetaFile(nullptr);
    Figure(meta);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_NE(mf, nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    *pict = METAFILEPICT{MM_ANISOTROPIC, 10160, 7620, mf}; // 4 by 3 inches
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, block), block);
    CloseClipboard();

    // Another window takes it and plays it at 50 pixels an inch.
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    ASSERT_TRUE(OpenClipboard(b));
    HANDLE got = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(got, nullptr);
    auto* p = static_cast<const METAFILEPICT*>(GlobalLock(got));
    EXPECT_EQ(p->mm, MM_ANISOTROPIC);
    EXPECT_EQ(p->xExt, 10160);
    EXPECT_EQ(p->yExt, 7620);
    int w = p->xExt * 50 / 2540, h = p->yExt * 50 / 2540;
    host::FrameBuffer played(w, h, 0xFFFFFF), direct(w, h, 0xFFFFFF);
    RECT all{0, 0, w, h};
    HDC pdc = win16::CreateSurfaceDC(played, {0, 0}, {&all, 1});
    HDC ddc = win16::CreateSurfaceDC(direct, {0, 0}, {&all, 1});
    SetMapMode(pdc, p->mm);
    SetViewportExt(pdc, w, h);
    EXPECT_TRUE(PlayMetaFile(pdc, p->hMF));
    GlobalUnlock(got);
    CloseClipboard();
    SetMapMode(ddc, MM_ANISOTROPIC);
    SetViewportExt(ddc, w, h);
    Figure(ddc);
    DeleteDC(pdc);
    DeleteDC(ddc);
    int inked = 0, differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            inked += direct.pixel(x, y) != 0xFFFFFF;
            differ += direct.pixel(x, y) != played.pixel(x, y);
        }
    EXPECT_GT(inked, 2000);
    EXPECT_EQ(differ, 0);

    // Emptying frees the block and its metafile with it.
    OpenClipboard(a);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_FALSE(DeleteMetaFile(mf));
}

TEST_F(Clipboards, TextGoesToTheHostAndComesBackInTheProgramsCodePage) {
    OpenClipboard(a);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Text("ligne \xE9t\xE9\r\nsuite \x80"));
    CloseClipboard();
    EXPECT_EQ(display->clipboard_text(), "ligne \xC3\xA9t\xC3\xA9\nsuite \xE2\x82\xAC");
    // What this program put stays as it was.
    OpenClipboard(b);
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "ligne \xE9t\xE9\r\nsuite \x80");
    CloseClipboard();
    EXPECT_TRUE(MessagesOf(a, {WM_DESTROYCLIPBOARD}).empty());

    // Another program copies: its text replaces everything, the owner hears of it.
    display->set_clipboard_text("\xC3\xBC"
                                "ber\nzwei \xE2\x98\x83");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(MessagesOf(a, {WM_DESTROYCLIPBOARD}).size(), 1u);
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    OpenClipboard(b);
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "\xFC"
                                               "ber\r\nzwei ?");
    EXPECT_EQ(CountClipboardFormats(), 1);
    CloseClipboard();
}

} // namespace
