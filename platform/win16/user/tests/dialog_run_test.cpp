// A modal dialog from the module's compiled resources with the real controls,
// driven by the keyboard as a user would: Tab, arrows, a mnemonic, typing, Enter;
// Esc instead leaves the program's values as they were.
#include <cctype>

#include "desktop_fixture.h"
#include "host_testing/typing.h"
#include "win16/module.h"

extern const unsigned char essai_resources[];
extern const std::size_t essai_resources_size;

namespace {

struct Preferences {
    std::string name = "Dupont";
    int item = 0, shape = 0;
    bool grid = true, axes = false;
    int colour = 106;
};

Preferences kept;

// Shows the program's values and keeps what the dialog holds on OK only.
BOOL PreferencesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, 101, kept.name.c_str());
        for (const char* s : {"un", "deux", "trois"})
            SendDlgItemMessage(dialog, 102, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dialog, 102, LB_SETCURSEL, WPARAM(kept.item), 0);
        for (const char* s : {"carr\xE9", "rond"})
            SendDlgItemMessage(dialog, 103, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dialog, 103, CB_SETCURSEL, WPARAM(kept.shape), 0);
        CheckDlgButton(dialog, 104, kept.grid);
        CheckDlgButton(dialog, 105, kept.axes);
        CheckRadioButton(dialog, 106, 108, kept.colour);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            char text[64];
            GetDlgItemText(dialog, 101, text, sizeof text);
            kept.name = text;
            kept.item = int(SendDlgItemMessage(dialog, 102, LB_GETCURSEL, 0, 0));
            kept.shape = int(SendDlgItemMessage(dialog, 103, CB_GETCURSEL, 0, 0));
            kept.grid = IsDlgButtonChecked(dialog, 104) == BST_CHECKED;
            kept.axes = IsDlgButtonChecked(dialog, 105) == BST_CHECKED;
            for (int id = 106; id <= 108; ++id)
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                    kept.colour = id;
            EndDialog(dialog, IDOK);
        } else if (wParam == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogRun : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        std::string error;
        module = win16::RegisterModule(
            "ESSAI", "essai", {essai_resources, essai_resources + essai_resources_size}, &error);
        ASSERT_NE(module, nullptr) << error;
        kept = Preferences{};
        owner = Top("Cadre", 10, 10, 600, 440);
        win16::RunUntilIdle();
    }
    void TearDown() override {
        DesktopTest::TearDown();
        win16::UnregisterModules();
    }
    void Key(std::uint16_t key, std::uint16_t held = 0) {
        host::testing::PressKey(*display, key, held);
    }
    void Type(const char* text) { host::testing::TypeKeys(*display, text); }
    // Everything after the name: the list, the combo box, both check boxes, the colours.
    void Script() {
        Type("Martin");                          // replaces the name, selected whole
        Key(host::scan::Tab);                    // the list
        Key(host::scan::Down);                   // "deux"
        Key(host::scan::Tab);                    // the combo box
        Key(host::scan::Down);                   // "rond"
        Key(host::scan::Tab);                    // the grid
        Key(host::scan::Space);                  // off
        Key(host::scan::X, host::scan::LeftAlt); // the axes' mark: on
        Key(host::scan::Tab);                    // the colours, on the checked red
        Key(host::scan::Right);                  // green
        Key(host::scan::Right);                  // blue
    }

    HINSTANCE module = nullptr;
    HWND owner = nullptr;
};

TEST_F(DialogRun, KeysFillTheDialogAndEnterKeepsTheValues) {
    Script();
    Key(host::scan::Enter);
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(100), owner, PreferencesProc), IDOK);
    EXPECT_EQ(kept.name, "Martin");
    EXPECT_EQ(kept.item, 1);
    EXPECT_EQ(kept.shape, 1);
    EXPECT_FALSE(kept.grid);
    EXPECT_TRUE(kept.axes);
    EXPECT_EQ(kept.colour, 108);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogRun, EscapeLeavesTheValuesAsTheyWere) {
    Script();
    Key(host::scan::Escape);
    EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(100), owner, PreferencesProc), IDCANCEL);
    Preferences before;
    EXPECT_EQ(kept.name, before.name);
    EXPECT_EQ(kept.item, before.item);
    EXPECT_EQ(kept.shape, before.shape);
    EXPECT_EQ(kept.grid, before.grid);
    EXPECT_EQ(kept.axes, before.axes);
    EXPECT_EQ(kept.colour, before.colour);
}

} // namespace
