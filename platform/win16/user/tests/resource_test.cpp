/*
 * Tests the win16 resource loaders against resource images that the tests build themselves and
 * against one compiled with the program. Entries go through WriteResourceImage and RegisterModule,
 * and are read back through LoadBitmap, LoadCursor, LoadIcon, LoadMenu, LoadString, FindResource
 * and LoadAccelerators. The module table is shared state, so most tests call UnregisterModules
 * before they register and again at the end. The miss test switches recording on with
 * RecordResourceMisses and drains it with TakeResourceMisses. The cursor test watches the cursor
 * shape reported by a headless display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "host/frame_buffer.h"
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/dialog_template.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/surface_dc.h"
#include "win16/user.h"
// After user.h, which they build on.
#include "win16/accelerators.h"
#include "win16/dialogs.h"

// A resource image built with the test binary; two tests register it whole as the module ESSAI.
extern const unsigned char essai_resources[];
extern const std::size_t essai_resources_size;

namespace {

// A 3 by 2 bitmap of 4 bits a pixel, rows from the bottom, each padded to 4 bytes.
std::vector<std::uint8_t> SmallDib() {
    // The 40-byte header, the colour table, then the rows.
    std::vector<std::uint8_t> d(40 + 8 + 8, 0);
    // These are the little-endian fields of a BITMAPINFOHEADER: size at 0, width at 4, height at
    // 8, planes at 12, bits a pixel at 14 and colours used at 32. A positive height means the rows
    // are stored bottom-up.
    d[0] = 40;
    d[4] = 3;
    d[8] = 2;
    d[12] = 1;
    d[14] = 4;
    d[32] = 2;                                               // two colours in the table
    const std::uint8_t table[] = {0, 0, 0, 0, 0, 0, 255, 0}; // black, red (blue, green, red)
    std::copy(std::begin(table), std::end(table), d.begin() + 40);
    // Each row holds 3 pixels at 4 bits, so 12 bits, padded to 4 bytes. The bottom row 0x10 0x10
    // reads as indices 1,0,1 and the top row 0x01 0x00 as 0,1,0, so the top-left pixel is black.
    const std::uint8_t rows[] = {0x10, 0x10, 0, 0, 0x01, 0x00, 0, 0}; // bottom: red black red
    std::copy(std::begin(rows), std::end(rows), d.begin() + 48);
    return d;
}

} // namespace

// Each patch breaks one header field of an otherwise valid bitmap, and every patched bitmap must
// be refused.
TEST(Resources, BitmapsWithFaultyHeadersAreRefused) {
    struct Patch {
        std::size_t at;
        std::uint32_t value;
    } patches[] = {
        {8, 0x80000000u}, // a height that cannot be turned top-down
        {4, 0xFFFFFFFDu}, // a negative width
        {14, 16},         // bits a pixel this reader does not know
        {16, 1},          // compressed rows
        {32, 300},        // more colours than a table holds
        {0, 0xFFFFFFF0u}, // an information header past the end
    };
    for (const Patch& p : patches) {
        auto dib = SmallDib();
        // The value is written little-endian. Only 2 bytes go at offset 14, because the bit-count
        // field is 16 bits wide and the compression field starts at 16; 300, for example, becomes
        // 0x2C 0x01 0 0 at 32.
        for (std::size_t i = 0; i < (p.at == 14 ? 2u : 4u); ++i)
            dib[p.at + i] = std::uint8_t(p.value >> (8 * i));
        // The entry fields are type, type name, id, name and data. Types are numbered as in
        // Windows: 1 cursor, 2 bitmap, 3 icon, 4 menu.
        std::vector<win16::ResourceEntry> entries = {{2, "", 1, "", dib}};
        win16::UnregisterModules();
        HINSTANCE m = win16::RegisterModule("FAUX", "faux", win16::WriteResourceImage(entries));
        // The patch offset is printed with any failure to show which field was let through.
        EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1)), nullptr) << p.at;
    }
    win16::UnregisterModules();
}

TEST(Resources, BitmapsCursorsAndIconsOfAModule) {
    auto dib = SmallDib();
    std::vector<win16::ResourceEntry> entries = {
        {2, "", 1903, "", dib},
        {2, "", 1904, "", {dib.begin(), dib.end() - 3}}, // truncated rows
        {1, "", 0, "MAIN", {0}},
        {3, "", 10, "", {0}},
    };
    win16::UnregisterModules();
    HINSTANCE m = win16::RegisterModule("QUELVIX", "quelvix", win16::WriteResourceImage(entries));
    HBITMAP bmp = LoadBitmap(m, MAKEINTRESOURCE(1903));
    ASSERT_NE(bmp, nullptr);
    host::FrameBuffer surface(3, 2, 0x123456);
    RECT all{0, 0, 3, 2};
    HDC screen = win16::CreateSurfaceDC(surface, {0, 0}, {&all, 1});
    HDC mem = CreateCompatibleDC(screen);
    SelectObject(mem, bmp);
    // The pixels compare as 0xRRGGBB; y 0 is the top row, the last row stored.
    BitBlt(screen, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(surface.pixel(0, 0), 0x000000u);
    EXPECT_EQ(surface.pixel(1, 0), 0xFF0000u);
    EXPECT_EQ(surface.pixel(0, 1), 0xFF0000u);
    EXPECT_EQ(surface.pixel(1, 1), 0x000000u);
    EXPECT_EQ(surface.pixel(2, 1), 0xFF0000u);
    DeleteDC(mem);
    DeleteDC(screen);
    DeleteObject(bmp);
    // Cutting the last 3 bytes leaves the top row short, 53 of 56 bytes.
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1904)), nullptr);
    // No cut of the bitmap or of a menu template reads past its end.
    std::vector<std::uint8_t> menu = {0, 0, 0,   0, 0x10, 0, 'F', 0, 0x80, 0,
                                      1, 0, 'a', 0, 0x80, 0, 2,   0, 'b',  0};
    // Every prefix of the bitmap is refused. The menu is cut to the same length, and it loads only
    // once all 20 bytes are present. It is a bar with popup F (flag 0x10) holding item a, id 1,
    // then item b, id 2; flag 0x80 marks the last item of each level.
    for (std::size_t n = 0; n < dib.size(); ++n) {
        std::vector<win16::ResourceEntry> cut = {
            {2, "", 1, "", {dib.begin(), dib.begin() + std::ptrdiff_t(n)}},
            {4,
             "",
             1,
             "",
             {menu.begin(), menu.begin() + std::ptrdiff_t(std::min(n, menu.size()))}}};
        HINSTANCE c = win16::RegisterModule("CUT", "cut", win16::WriteResourceImage(cut));
        EXPECT_EQ(LoadBitmap(c, MAKEINTRESOURCE(1)), nullptr) << n;
        HMENU loaded = LoadMenu(c, MAKEINTRESOURCE(1));
        EXPECT_EQ(loaded != nullptr, n >= menu.size()) << n;
        DestroyMenu(loaded);
    }
    // Lookups stay per module: the bitmap 1 of the CUT modules is not found through m.
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1)), nullptr);
    // Names match without regard to case: "main" finds the entry named MAIN.
    EXPECT_NE(LoadCursor(m, "main"), nullptr);
    EXPECT_EQ(LoadCursor(m, "autre"), nullptr);
    // A null instance reaches the system cursors.
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
    EXPECT_NE(LoadIcon(m, MAKEINTRESOURCE(10)), nullptr);
    win16::UnregisterModules();
}

TEST(Resources, CompiledWithTheProgram) {
    win16::UnregisterModules();
    std::string error;
    HINSTANCE m = win16::RegisterModule(
        "ESSAI", "essai", {essai_resources, essai_resources + essai_resources_size}, &error);
    ASSERT_NE(m, nullptr) << error;
    char text[64];
    // The count excludes the terminating null.
    EXPECT_EQ(LoadString(m, 6144, text, sizeof text), 23);
    EXPECT_STREQ(text, "Erreur d'enregistrement");
    HMENU menu = LoadMenu(m, "FICHIERS");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION), 8);
    // The count of 8 includes the "&"; \xEA is a single byte in the program's code page.
    EXPECT_STREQ(text, "Fe&n\xEAtre");
    // A lookup by command also finds items inside the popups.
    EXPECT_EQ(GetMenuState(menu, 24340, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 24322, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 3);
    EXPECT_NE(LoadCursor(m, "MAIN"), nullptr);
    DestroyMenu(menu);
    // The dialog and the keys the build compiled read back whole.
    HRSRC dialog = FindResource(m, MAKEINTRESOURCE(100), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    // This walks the raw route to the dialog's bytes; SizeofResource bounds the span given to the
    // reader.
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, dialog)));
    auto t = win16::ReadDialogTemplate({bytes, SizeofResource(m, dialog)}, &error);
    ASSERT_TRUE(t) << error;
    // The literal is split so that the escape \xE9 does not take in the hex digit f that follows.
    EXPECT_EQ(t->caption, "Pr\xE9"
                          "f\xE9rences");
    ASSERT_EQ(t->items.size(), 14u);
    EXPECT_EQ(t->items[3].cls, win16::DialogClass::ListBox);
    EXPECT_EQ(t->items[12].id, IDOK);
    EXPECT_NE(LoadAccelerators(m, "TOUCHES"), nullptr);
    win16::UnregisterModules();
}

TEST(Resources, MissesOfEveryLoaderAreRecordedWhileAsked) {
    win16::UnregisterModules();
    std::string error;
    HINSTANCE m = win16::RegisterModule(
        "ESSAI", "essai", {essai_resources, essai_resources + essai_resources_size}, &error);
    ASSERT_NE(m, nullptr) << error;
    char text[64];
    // A miss made before recording starts must not show up later.
    LoadString(m, 4163, text, sizeof text); // not recording yet
    win16::RecordResourceMisses(true);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    // What exists is no miss.
    EXPECT_GT(LoadString(m, 6144, text, sizeof text), 0);
    DestroyMenu(LoadMenu(m, "FICHIERS"));
    EXPECT_NE(LoadCursor(m, "main"), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());

    // Each loader's miss is recorded in call order and described as module name, kind, and the id
    // or the quoted name as it was asked. A null instance is described as "system".
    EXPECT_EQ(LoadString(m, 4163, text, sizeof text), 0);
    EXPECT_EQ(LoadMenu(m, "EDITION"), nullptr);
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1905)), nullptr);
    EXPECT_EQ(LoadCursor(m, "mainPincee"), nullptr);
    EXPECT_EQ(LoadIcon(m, MAKEINTRESOURCE(11)), nullptr);
    EXPECT_EQ(LoadAccelerators(m, "AUTRES"), nullptr);
    EXPECT_EQ(FindResource(m, "TOOLBAR_1", "ToolBarData"), nullptr);
    EXPECT_EQ(CreateDialog(m, MAKEINTRESOURCE(32521), nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(40000)), nullptr);
    const auto misses = win16::TakeResourceMisses();
    std::vector<std::string> seen;
    for (const auto& miss : misses)
        seen.push_back(win16::DescribeResourceMiss(miss));
    EXPECT_EQ(seen, (std::vector<std::string>{"ESSAI: string 4163", "ESSAI: menu \"EDITION\"",
                                              "ESSAI: bitmap 1905", "ESSAI: cursor \"mainPincee\"",
                                              "ESSAI: icon 11", "ESSAI: accelerators \"AUTRES\"",
                                              "ESSAI: ToolBarData \"TOOLBAR_1\"",
                                              "ESSAI: dialog 32521", "system: cursor 40000"}));
    // Taking the misses empties the record.
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    // Off again: nothing is kept.
    win16::RecordResourceMisses(false);
    LoadString(m, 4163, text, sizeof text);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    win16::UnregisterModules();
}

namespace {

// A cursor file of 8 by 8 pixels: colour 1 (white) where `image` has a bit, and the
// mask bits of `mask` (set: the screen shows through), both rows from the top.
std::vector<std::uint8_t> SmallCursor(const std::uint8_t (&image)[8], const std::uint8_t (&mask)[8],
                                      int hot_x, int hot_y) {
    // The height of 16 covers the image and the mask stacked at 1 bit a pixel; the table gives
    // index 0 black and index 1 white.
    std::vector<std::uint8_t> dib(40, 0);
    dib[0] = 40;
    dib[4] = 8;
    dib[8] = 16; // image and mask
    dib[12] = 1;
    dib[14] = 1;
    const std::uint8_t table[] = {0, 0, 0, 0, 255, 255, 255, 0};
    dib.insert(dib.end(), table, table + 8);
    // The image rows come first, then the mask rows, each bottom-up with one byte per row padded
    // to 4.
    for (const auto* rows : {&image, &mask})
        for (int y = 7; y >= 0; --y) {
            const std::uint8_t row[] = {(*rows)[y], 0, 0, 0};
            dib.insert(dib.end(), row, row + 4);
        }
    // This is the file header (type 2, one image), then a directory entry: width, height, colours,
    // reserved, a 16-bit hot spot, the 32-bit data size, and the data offset 22 (6 + 16).
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 1, 0, 8, 8, 2, 0};
    for (int v : {hot_x, hot_y})
        file.insert(file.end(), {std::uint8_t(v), 0});
    const auto size = std::uint32_t(dib.size());
    for (std::uint32_t v : {size, 22u})
        file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                 std::uint8_t(v >> 24)});
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

} // namespace

// A module's cursor shows on the host as its own picture: white, black and clear
// where its image and mask say, pointing at its hot spot; a faulty one as the arrow.
TEST(Resources, AModulesCursorShowsAsItsPicture) {
    host::HeadlessDisplay display(host::DisplayOptions{"", 64, 64});
    win16::StartDesktop(display);
    const std::uint8_t image[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    // Row 0: image 0x80 and mask 0x3F make pixel 0 white, pixel 1 black (both bits clear) and
    // pixels 2 to 7 clear. Every later row is fully masked, so argb[8] is 0.
    const std::uint8_t mask[8] = {0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // FAUX is only a 6-byte header that counts one image but has no directory entry.
    std::vector<win16::ResourceEntry> entries = {
        {1, "", 0, "MAIN", SmallCursor(image, mask, 1, 0)},
        {1, "", 0, "FAUX", {0, 0, 2, 0, 1, 0}},
    };
    win16::UnregisterModules();
    HINSTANCE m = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(entries));
    SetCursor(LoadCursor(m, "main"));
    ASSERT_EQ(display.cursor(), host::CursorShape::Image);
    const host::CursorImage& c = display.cursor_image();
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.height, 8);
    EXPECT_EQ(c.hot_x, 1);
    EXPECT_EQ(c.hot_y, 0);
    EXPECT_EQ(c.argb[0], 0xFFFFFFFFu); // white
    EXPECT_EQ(c.argb[1], 0xFF000000u); // black
    EXPECT_EQ(c.argb[2], 0u);          // clear
    EXPECT_EQ(c.argb[8], 0u);
    // A cursor whose data cannot be read shows as the arrow.
    SetCursor(LoadCursor(m, "faux"));
    EXPECT_EQ(display.cursor(), host::CursorShape::Arrow);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(display.cursor(), host::CursorShape::Wait);
    win16::StopDesktop();
    win16::UnregisterModules();
}
