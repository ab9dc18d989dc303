#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "host/frame_buffer.h"
#include "win16/dialog_template.h"
#include "win16/gdi.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/surface_dc.h"
#include "win16/user.h"
// After user.h, which they build on.
#include "win16/accelerators.h"
#include "win16/dialogs.h"

extern const unsigned char essai_resources[];
extern const std::size_t essai_resources_size;

namespace {

// A 3 by 2 bitmap of 4 bits a pixel, rows from the bottom, each padded to 4 bytes.
std::vector<std::uint8_t> SmallDib() {
    // The 40-byte header, the colour table, then the rows.
    std::vector<std::uint8_t> d(40 + 8 + 8, 0);
    d[0] = 40;
    d[4] = 3;
    d[8] = 2;
    d[12] = 1;
    d[14] = 4;
    d[32] = 2;                                               // two colours in the table
    const std::uint8_t table[] = {0, 0, 0, 0, 0, 0, 255, 0}; // black, red (blue, green, red)
    std::copy(std::begin(table), std::end(table), d.begin() + 40);
    const std::uint8_t rows[] = {0x10, 0x10, 0, 0, 0x01, 0x00, 0, 0}; // bottom: red black red
    std::copy(std::begin(rows), std::end(rows), d.begin() + 48);
    return d;
}

} // namespace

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
        for (std::size_t i = 0; i < (p.at == 14 ? 2u : 4u); ++i)
            dib[p.at + i] = std::uint8_t(p.value >> (8 * i));
        std::vector<win16::ResourceEntry> entries = {{2, "", 1, "", dib}};
        win16::UnregisterModules();
        HINSTANCE m = win16::RegisterModule("FAUX", "faux", win16::WriteResourceImage(entries));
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
    BitBlt(screen, 0, 0, 3, 2, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(surface.pixel(0, 0), 0x000000u);
    EXPECT_EQ(surface.pixel(1, 0), 0xFF0000u);
    EXPECT_EQ(surface.pixel(0, 1), 0xFF0000u);
    EXPECT_EQ(surface.pixel(1, 1), 0x000000u);
    EXPECT_EQ(surface.pixel(2, 1), 0xFF0000u);
    DeleteDC(mem);
    DeleteDC(screen);
    DeleteObject(bmp);
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1904)), nullptr);
    // No cut of the bitmap or of a menu template reads past its end.
    std::vector<std::uint8_t> menu = {0, 0, 0,   0, 0x10, 0, 'F', 0, 0x80, 0,
                                      1, 0, 'a', 0, 0x80, 0, 2,   0, 'b',  0};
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
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_NE(LoadCursor(m, "main"), nullptr);
    EXPECT_EQ(LoadCursor(m, "autre"), nullptr);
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
    EXPECT_EQ(LoadString(m, 6144, text, sizeof text), 23);
    EXPECT_STREQ(text, "Erreur d'enregistrement");
    HMENU menu = LoadMenu(m, "FICHIERS");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuString(menu, 1, text, sizeof text, MF_BYPOSITION), 8);
    EXPECT_STREQ(text, "Fe&n\xEAtre");
    EXPECT_EQ(GetMenuState(menu, 24340, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(menu, 24322, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 3);
    EXPECT_NE(LoadCursor(m, "MAIN"), nullptr);
    DestroyMenu(menu);
    // The dialog and the keys the build compiled read back whole.
    HRSRC dialog = FindResource(m, MAKEINTRESOURCE(100), RT_DIALOG);
    ASSERT_NE(dialog, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, dialog)));
    auto t = win16::ReadDialogTemplate({bytes, SizeofResource(m, dialog)}, &error);
    ASSERT_TRUE(t) << error;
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
    LoadString(m, 4163, text, sizeof text); // not recording yet
    win16::RecordResourceMisses(true);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    // What exists is no miss.
    EXPECT_GT(LoadString(m, 6144, text, sizeof text), 0);
    DestroyMenu(LoadMenu(m, "FICHIERS"));
    EXPECT_NE(LoadCursor(m, "main"), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());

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
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    // Off again: nothing is kept.
    win16::RecordResourceMisses(false);
    LoadString(m, 4163, text, sizeof text);
    EXPECT_TRUE(win16::TakeResourceMisses().empty());
    win16::UnregisterModules();
}
