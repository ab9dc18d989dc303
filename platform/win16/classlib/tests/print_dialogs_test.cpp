#include <cstdlib>
#include <filesystem>

#include "classlib/app.h"
#include "classlib/printing.h"
#include "classlib_fixture.h"
#include "win16/module.h"

namespace {

std::string OutputDir() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return dir ? dir : ".";
}

// Three pages; remembers what it was asked to print.
class Pages : public cl::Printout {
public:
    Pages() : Printout("Texte") {}
    bool GetDialogInfo(int& min_page, int& max_page, int& from, int& to) override {
        Printout::GetDialogInfo(min_page, max_page, from, to);
        max_page = 3;
        return true;
    }
    bool GetSelection(int& start, int& end) override {
        start = 0, end = 4;
        return has_selection;
    }
    void BeginDocument(int, int, WORD f) override { flags = f; }
    bool HasNextPage(int page) override { return page <= 3; }
    void PrintPage(int page, RECT&, WORD) override {
        printed.push_back(page);
        if (on_page)
            on_page(page);
    }
    bool has_selection = true;
    WORD flags = 0;
    std::vector<int> printed;
    std::function<void(int)> on_page;
};

class PrintDialogs : public ClassLibTest {
protected:
    void SetUp() override {
        ClassLibTest::SetUp();
        // The printer's choice is kept in WIN.INI: each test its own, as the
        // tests run side by side.
        windows = OutputDir() + "/windows-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(windows);
        win16::SetWindowsDirectory(windows);
        std::filesystem::remove(windows + "/WIN.INI");
        owner = new cl::Window(nullptr, "Cadre");
        owner->attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        owner->attr.x = 20, owner->attr.y = 20, owner->attr.w = 400, owner->attr.h = 300;
        ASSERT_TRUE(owner->Create());
        win16::RunUntilIdle();
    }
    void TearDown() override {
        delete owner;
        win16::UnregisterModules();
        win16::SetWindowsDirectory(".");
        ClassLibTest::TearDown();
    }
    cl::Window* owner = nullptr;
    std::string windows;
};

TEST_F(PrintDialogs, SetUpChoosesThePdfFileAndKeepsIt) {
    cl::App app("ESSAI");
    cl::Printer printer;
    EXPECT_EQ(printer.output, "impression.pdf");
    Type("sortie"); // replaces the name, selected whole
    Key(host::scan::Enter);
    EXPECT_TRUE(printer.Setup(owner));
    EXPECT_EQ(printer.output, "sortie");
    EXPECT_EQ(cl::Printer().output, "sortie"); // the next printer finds it
    // An empty name is refused; Esc then keeps the old choice.
    Key(host::scan::Delete);
    Key(host::scan::Enter);   // "enter a file" box
    Key(host::scan::Enter);   // its OK
    Key(host::scan::Escape);
    EXPECT_FALSE(printer.Setup(owner));
    EXPECT_EQ(printer.output, "sortie");
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    EXPECT_EQ(win16::MessageBoxHistory()[0].caption, "Configuration de l'imprimante");
}

TEST_F(PrintDialogs, ThePrintDialogChoosesAllPagesTheSelectionOrARange) {
    cl::App app("ESSAI");
    cl::Printer printer;
    printer.output = OutputDir() + "/choix.pdf";
    {
        Pages all;
        Key(host::scan::Enter);
        EXPECT_TRUE(printer.Print(owner, all));
        EXPECT_EQ(all.printed, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(all.flags, 0);
    }
    {
        Pages selection;
        Key(host::scan::S, host::scan::LeftAlt);
        Key(host::scan::Enter);
        EXPECT_TRUE(printer.Print(owner, selection));
        EXPECT_EQ(selection.flags, cl::kPrintSelection);
    }
    {
        Pages range;
        Key(host::scan::P, host::scan::LeftAlt);
        Key(host::scan::D, host::scan::LeftAlt); // "de"
        Type("2");
        Key(host::scan::Tab);
        Type("2");
        Key(host::scan::Enter);
        EXPECT_TRUE(printer.Print(owner, range));
        EXPECT_EQ(range.printed, (std::vector<int>{2}));
    }
    {
        // Without a selection its choice is off: Alt+S does nothing.
        Pages no_selection;
        no_selection.has_selection = false;
        Key(host::scan::S, host::scan::LeftAlt);
        Key(host::scan::Enter);
        EXPECT_TRUE(printer.Print(owner, no_selection));
        EXPECT_EQ(no_selection.flags, 0);
    }
    {
        Pages cancelled;
        std::filesystem::remove(printer.output);
        Key(host::scan::Escape);
        EXPECT_FALSE(printer.Print(owner, cancelled));
        EXPECT_EQ(printer.error, 0);
        EXPECT_TRUE(cancelled.printed.empty());
        EXPECT_FALSE(std::filesystem::exists(printer.output));
    }
    EXPECT_TRUE(IsWindowEnabled(owner->hwnd));
}

TEST_F(PrintDialogs, TheAbortDialogsButtonStopsTheJob) {
    cl::App app("ESSAI");
    cl::Printer printer;
    printer.output = OutputDir() + "/arret.pdf";
    std::filesystem::remove(printer.output);
    Pages pages;
    pages.on_page = [&](int page) {
        if (page != 1)
            return;
        HWND dialog = cl::AbortDialogWindow();
        ASSERT_NE(dialog, nullptr);
        char text[80];
        GetDlgItemText(dialog, 100, text, sizeof text);
        EXPECT_STREQ(text, "Impression de \xAB Texte \xBB en cours...");
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &r);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    Key(host::scan::Enter); // the print dialog
    EXPECT_FALSE(printer.Print(owner, pages));
    EXPECT_EQ(printer.error, SP_USERABORT);
    EXPECT_EQ(pages.printed, (std::vector<int>{1}));
    EXPECT_FALSE(std::filesystem::exists(printer.output));
}

} // namespace
