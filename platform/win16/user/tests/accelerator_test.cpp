// Accelerator keys from a module's table become commands of the window's menus.
#include "desktop_fixture.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/resource_script.h"

namespace {

const char* kSource = R"(MENU barre
  POPUP "&Edition"
    ITEM "&Copier" 200
    ITEM "Co&ller" 201 GRAYED
  END
END
ACCELERATORS touches
  "^B" 100
  "a" 101 ALT
  VK_F2 102 VIRTKEY
  VK_F2 103 VIRTKEY SHIFT
  VK_INSERT 200 VIRTKEY CONTROL
  VK_INSERT 201 VIRTKEY SHIFT
  VK_F4 0xF060 VIRTKEY CONTROL
END
)";

class Accelerators : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        std::string error;
        auto entries = win16::CompileResourceScript(kSource, nullptr, error);
        ASSERT_TRUE(entries) << error;
        module = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(*entries));
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        win16::UnregisterModules();
    }
    // The program's loop with its table.
    void Pump(HWND hwnd, HACCEL table) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAccelerator(hwnd, table, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    }
    HINSTANCE module = nullptr;
};

TEST_F(Accelerators, KeysOfTheTableBecomeCommands) {
    HACCEL table = LoadAccelerators(module, "TOUCHES");
    ASSERT_NE(table, nullptr);
    HWND w = Top("Cadre", 10, 10, 300, 200);
    SetMenu(w, LoadMenu(module, "barre"));
    SetFocus(w);
    win16::RunUntilIdle();
    on[WM_SYSCOMMAND] = [](HWND, WPARAM, LPARAM, LRESULT&) { return true; }; // keep the window
    struct Case {
        std::uint16_t held, held2, key;
        UINT message; // 0: none
        WPARAM command;
    };
    const Case cases[] = {
        {host::scan::LeftCtrl, 0, host::scan::B, WM_COMMAND, 100},
        {host::scan::LeftAlt, 0, host::scan::A, WM_COMMAND, 101},
        {0, 0, host::scan::A, 0, 0}, // "a" without Alt is typed
        {0, 0, host::scan::F2, WM_COMMAND, 102},
        {host::scan::LeftShift, 0, host::scan::F2, WM_COMMAND, 103},
        {host::scan::LeftCtrl, host::scan::LeftShift, host::scan::F2, 0, 0}, // shifts exact
        {host::scan::LeftCtrl, 0, host::scan::Insert, WM_COMMAND, 200},
        {host::scan::LeftShift, 0, host::scan::Insert, 0, 0}, // its item is greyed
        {host::scan::LeftCtrl, 0, host::scan::F4, WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const Case& c : cases) {
        log.clear();
        for (std::uint16_t h : {c.held, c.held2})
            if (h)
                display->key_press(h);
        display->key(c.key);
        for (std::uint16_t h : {c.held2, c.held})
            if (h)
                display->key_release(h);
        Pump(w, table);
        auto commands = Only(WM_COMMAND);
        auto system = Only(WM_SYSCOMMAND);
        if (c.message == WM_COMMAND) {
            ASSERT_EQ(commands.size(), 1u) << c.key;
            EXPECT_EQ(commands[0].wParam, c.command);
            EXPECT_EQ(HIWORD(commands[0].lParam), 1); // from an accelerator
            EXPECT_TRUE(system.empty());
        } else if (c.message == WM_SYSCOMMAND) {
            ASSERT_EQ(system.size(), 1u) << c.key;
            EXPECT_EQ(system[0].wParam, c.command);
            EXPECT_TRUE(commands.empty());
        } else {
            EXPECT_TRUE(commands.empty()) << c.key;
            EXPECT_TRUE(system.empty()) << c.key;
        }
    }
    // The menus were brought up to date before the greyed item was checked.
    log.clear();
    display->key_press(host::scan::LeftShift);
    display->key(host::scan::Insert);
    display->key_release(host::scan::LeftShift);
    Pump(w, table);
    EXPECT_EQ(Only(WM_INITMENU).size(), 1u);
    EXPECT_EQ(Only(WM_INITMENUPOPUP).size(), 1u);
}

TEST_F(Accelerators, MissingOrFaultyTablesLoadNothing) {
    EXPECT_EQ(LoadAccelerators(module, "absente"), nullptr);
    std::vector<win16::ResourceEntry> cut = {{9, "", 1, "", {0x01, 0x70, 0x00, 0x64, 0x00}}};
    HINSTANCE m = win16::RegisterModule("CUT", "cut", win16::WriteResourceImage(cut));
    EXPECT_EQ(LoadAccelerators(m, MAKEINTRESOURCE(1)), nullptr); // no last-entry mark
    MSG msg{nullptr, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_FALSE(TranslateAccelerator(nullptr, nullptr, &msg));
}

} // namespace
