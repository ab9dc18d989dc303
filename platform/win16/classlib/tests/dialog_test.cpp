/*
 * Drives dialogs on the headless desktop by queuing keystrokes before ExecDialog or the
 * application's message loop runs, then checks the transfer record, the list and combo data and
 * the button states. The fields of Record follow the order in which ObjectDialog creates its
 * controls: the edit's text, pointers to the list and combo data, then one 16-bit word per check
 * or radio button. The struct is packed so that it has no padding. The fixture compiles the dialog
 * script into a registered module and opens an owner window. Commands and LoopApp test the
 * application's own loop with an accelerator and a modeless dialog.
 */
#include <cstring>

#include "classlib/app.h"
#include "classlib/dialog.h"
#include "classlib_fixture.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/resource_script.h"

namespace {

// A dialog with every kind of transferring control.
const char* kDialogs = R"(
DIALOG 100 10 10 220 150
  STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Objet"
  LTEXT "&Nom :" -1 6 6 40 10
  EDITTEXT 101 50 4 100 12 WS_TABSTOP
  LISTBOX 102 6 20 80 50 WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY
  COMBOBOX 103 100 20 80 60 WS_TABSTOP | CBS_DROPDOWNLIST
  AUTOCHECKBOX "&Grille" 104 6 76 60 10 WS_TABSTOP
  AUTOCHECKBOX "&Axes" 105 70 76 60 10 WS_TABSTOP
  AUTORADIOBUTTON "&Rouge" 106 6 92 60 10 WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "&Vert" 107 6 104 60 10
  AUTORADIOBUTTON "&Bleu" 108 6 116 60 10
  DEFPUSHBUTTON "OK" IDOK 120 130 40 14 WS_GROUP | WS_TABSTOP
  PUSHBUTTON "Annuler" IDCANCEL 170 130 40 14 WS_TABSTOP
END
)";

#pragma pack(push, 1)
struct Record {
    // 21 bytes, and the Edit below is built with this size as its limit.
    char name[21];
    cl::ListBoxData* list;
    cl::ComboBoxData* combo;
    std::uint16_t grid, axes, red, green, blue;
};
#pragma pack(pop)

class ObjectDialog : public cl::Dialog {
public:
    ObjectDialog(cl::Window* parent, HINSTANCE module, Record& record)
        : Dialog(parent, 100, module) {
        new cl::Edit(this, 101, sizeof record.name);
        new cl::ListBox(this, 102);
        new cl::ComboBox(this, 103, 21);
        new cl::CheckBox(this, 104);
        new cl::CheckBox(this, 105);
        new cl::RadioButton(this, 106);
        new cl::RadioButton(this, 107);
        new cl::RadioButton(this, 108);
        // The transfer reads and writes at most transfer_size bytes of the fixture's record.
        transfer_buffer = &record;
        transfer_size = sizeof record;
    }
};

class Dialogs : public ClassLibTest {
protected:
    void SetUp() override {
        ClassLibTest::SetUp();
        std::string error;
        auto entries = win16::CompileResourceScript(kDialogs, nullptr, error);
        ASSERT_TRUE(entries) << error;
        module = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(*entries));
        ASSERT_NE(module, nullptr);
        list.strings = {"cercle", "droite", "segment"};
        list.selected = {1};
        combo.strings = {"fin", "moyen", "\xE9pais"};
        combo.selection = "moyen";
        std::strcpy(record.name, "point");
        record.list = &list;
        record.combo = &combo;
        record.grid = 1;
        record.red = 1;
        // A visible owner is made for each test; TearDown deletes it before the modules are
        // unregistered.
        owner = new cl::Window(nullptr, "Cadre");
        owner->attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        owner->attr.x = 20, owner->attr.y = 20, owner->attr.w = 400, owner->attr.h = 300;
        ASSERT_TRUE(owner->Create());
        win16::RunUntilIdle();
    }
    void TearDown() override {
        delete owner;
        win16::UnregisterModules();
        ClassLibTest::TearDown();
    }

    HINSTANCE module = nullptr;
    cl::ListBoxData list;
    cl::ComboBoxData combo;
    Record record{};
    cl::Window* owner = nullptr;
};

// Enter keeps what the user chose; the record holds every control's value.
TEST_F(Dialogs, TransferBufferTakesTheValuesOnEnterOnly) {
    cl::App app("ESSAI");
    // The keys are queued before ExecDialog, and the modal loop reads them once the dialog is up,
    // so they follow the template's tab order.
    Type("milieu");            // the name, selected whole, is replaced
    Key(host::scan::Tab);      // the list box
    Key(host::scan::Down);     // "segment"
    Key(host::scan::Tab);      // the combo box
    Key(host::scan::Down);     // the third width
    Key(host::scan::Tab);      // the grid box
    Key(host::scan::Space);    // unchecked
    // Alt with the mark checks the axes box without moving through it by Tab.
    Key(host::scan::A, host::scan::LeftAlt); // the axes box by its mark
    // Within the radio group, Tab lands on the checked button and Down moves the check to the next
    // one.
    Key(host::scan::Tab);      // the colours: on the checked one, red
    Key(host::scan::Down);     // green
    Key(host::scan::Enter);
    EXPECT_EQ(app.ExecDialog(new ObjectDialog(owner, module, record)), IDOK);
    EXPECT_STREQ(record.name, "milieu");
    EXPECT_EQ(list.strings, (std::vector<std::string>{"cercle", "droite", "segment"}));
    EXPECT_EQ(list.selected, (std::vector<int>{2}));
    EXPECT_EQ(combo.selection, "\xE9pais");
    EXPECT_EQ(+record.grid, 0);
    EXPECT_EQ(+record.axes, 1);
    EXPECT_EQ(+record.red, 0);
    EXPECT_EQ(+record.green, 1);
    EXPECT_EQ(+record.blue, 0);
    // The owner is enabled again once the modal dialog ends.
    EXPECT_TRUE(IsWindowEnabled(owner->hwnd));
}

TEST_F(Dialogs, EscapeLeavesTheRecordAsItWas) {
    cl::App app("ESSAI");
    Record before = record;
    Type("milieu");
    Key(host::scan::Tab);
    Key(host::scan::Down);
    Key(host::scan::Tab);
    Key(host::scan::Tab);
    Key(host::scan::Space);
    Key(host::scan::Escape);
    EXPECT_EQ(app.ExecDialog(new ObjectDialog(owner, module, record)), IDCANCEL);
    // Compared byte for byte: Escape leaves every field untouched, including the name typed over
    // in the edit.
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    EXPECT_EQ(list.selected, (std::vector<int>{1}));
    EXPECT_EQ(combo.selection, "moyen");
}

TEST_F(Dialogs, ATooSmallBufferMovesNothingPastItsEnd) {
    cl::App app("ESSAI");
    Key(host::scan::Enter);
    auto* d = new ObjectDialog(owner, module, record);
    // The dialog closes with Enter and nothing edited, and the record must still equal its earlier
    // copy.
    d->transfer_size = sizeof record - 1; // one byte short of the last radio button
    Record before = record;
    EXPECT_EQ(app.ExecDialog(d), IDOK);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(Dialogs, InputDialogFillsTheBufferOnOkOnly) {
    cl::App app("ESSAI");
    char buffer[8] = "abc";
    // An 8-byte buffer holds 7 characters and the terminator.
    Type("longtemps");         // longer than the buffer: cut at 7
    Key(host::scan::Enter);
    EXPECT_EQ(app.ExecDialog(new cl::InputDialog(owner, "Nom", "Nom de la figure :", buffer,
                                                 sizeof buffer)),
              IDOK);
    EXPECT_STREQ(buffer, "longtem");
    Type("autre");
    Key(host::scan::Escape);
    EXPECT_EQ(app.ExecDialog(new cl::InputDialog(owner, "Nom", "Nom :", buffer, sizeof buffer)),
              IDCANCEL);
    // Escape keeps the result of the earlier OK.
    EXPECT_STREQ(buffer, "longtem");
    // A missing template makes no dialog.
    EXPECT_EQ(app.ExecDialog(new cl::Dialog(owner, 999, module)), -1);
}

} // namespace

namespace {

// The application's loop: accelerators become commands, and a modeless dialog gets
// its dialog keys (Tab, Space) while it is active.
class Commands : public cl::Window {
public:
    Commands() : Window(nullptr, "Cadre") {
        attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        attr.x = 20, attr.y = 20, attr.w = 400, attr.h = 300;
    }
    const cl::Handlers& Table() const override {
        static const cl::Handlers t = [] {
            // Chains to the base table so the standard messages still work, and adds command 300.
            // Being static, it is built once for every Commands object.
            cl::Handlers h(&Window::BaseTable());
            h.Add(cl::On::Command, 300, [](cl::Window& w, cl::Message&) {
                ++static_cast<Commands&>(w).commands;
            });
            return h;
        }();
        return t;
    }
    int commands = 0;
};

class LoopApp : public cl::App {
public:
    using App::App;
    void InitMainWindow() override { main_window = std::make_unique<Commands>(); }
};

TEST_F(Dialogs, TheLoopTranslatesAcceleratorsAndModelessDialogKeys) {
    std::string error;
    auto entries = win16::CompileResourceScript(
        "ACCELERATORS touches\n  VK_F2 300 VIRTKEY\nEND\n", nullptr, error);
    ASSERT_TRUE(entries) << error;
    HINSTANCE keys = win16::RegisterModule("TOUCHES", "touches", win16::WriteResourceImage(*entries));
    LoopApp app("ESSAI");
    // The loaded table turns F2 into command 300, which the Commands handler counts.
    app.accelerators = LoadAccelerators(keys, "touches");
    ASSERT_NE(app.accelerators, nullptr);
    app.InitInstance();
    auto& main = static_cast<Commands&>(*app.main_window);
    win16::RunUntilIdle();
    Key(host::scan::F2);
    EXPECT_EQ(app.MessageLoop(), 0);
    EXPECT_EQ(main.commands, 1);

    auto* d = new ObjectDialog(&main, module, record);
    ASSERT_TRUE(d->Create());
    ShowWindow(d->hwnd, SW_SHOW); // the template has no WS_VISIBLE
    win16::RunUntilIdle();
    // Activation makes the shown dialog the application's keyboard window, which lets the loop
    // give it Tab and Space.
    EXPECT_EQ(app.kb_handler_window, d);
    // Name, list, combo, then the grid box, which Space unchecks.
    for (int i = 0; i < 3; ++i)
        Key(host::scan::Tab);
    Key(host::scan::Space);
    EXPECT_EQ(app.MessageLoop(), 0);
    EXPECT_EQ(IsDlgButtonChecked(d->hwnd, 104), 0u);
    Key(host::scan::Escape); // Cancel closes a modeless dialog and frees it
    EXPECT_EQ(app.MessageLoop(), 0);
    // Cancel deleted the dialog: its destructor removed it from the main window's children and
    // cleared the keyboard window.
    EXPECT_TRUE(main.Children().empty());
    EXPECT_EQ(app.kb_handler_window, nullptr);
}

} // namespace
