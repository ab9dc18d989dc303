#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "classlib/app.h"
#include "classlib/printing.h"
#include "classlib_fixture.h"
#include "core/codepage.h"
#include "host_testing/command_output.h"
#include "host_testing/print_server.h"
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

std::vector<std::string> ComboItems(HWND dialog, int id) {
    std::vector<std::string> items;
    const auto n = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
        char text[128] = {};
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(k), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// Without a print server the PDF file is the one printer; its paper is chosen
// and kept for the next run, and the printer context takes its size.
TEST_F(PrintDialogs, WithoutAServerThePdfFileIsThePrinterAndItsPaperIsKept) {
    cl::App app("ESSAI");
    cl::Printer printer;
    std::vector<std::string> printers, papers;
    display->call([&] {
        HWND d = GetActiveWindow();
        printers = ComboItems(d, 101);
        papers = ComboItems(d, 102);
    });
    Key(host::scan::P, host::scan::LeftAlt); // "Papier"
    Key(host::scan::Down);
    Key(host::scan::Down);
    Key(host::scan::Down); // A4, A3, A5, Letter
    Key(host::scan::Enter);
    EXPECT_TRUE(printer.Setup(owner));
    EXPECT_EQ(printers, (std::vector<std::string>{"Fichier PDF"}));
    EXPECT_EQ(papers, (std::vector<std::string>{"A4 (210 x 297 mm)", "A3 (297 x 420 mm)",
                                                "A5 (148 x 210 mm)", "Letter (216 x 279 mm)",
                                                "Legal (216 x 356 mm)"}));
    EXPECT_EQ(printer.destination, "");
    EXPECT_EQ(printer.paper.name, "na_letter_8.5x11in");
    cl::Printer next; // finds it in WIN.INI
    EXPECT_EQ(next.paper.name, "na_letter_8.5x11in");
    EXPECT_EQ(next.DestinationName(), "Fichier PDF");
    HDC dc = next.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
    DeleteDC(dc);
    // Esc keeps the choice.
    Key(host::scan::Escape);
    EXPECT_FALSE(printer.Setup(owner));
    EXPECT_EQ(printer.paper.name, "na_letter_8.5x11in");
}

// A settings folder where nothing can be written (here a file is in its
// way): the choice holds for the run, and a box says it will not be kept.
TEST_F(PrintDialogs, AChoiceThatCannotBeKeptIsSaidAndHoldsForTheRun) {
    std::ofstream(windows + "/blocked") << "a file where the folder would go";
    win16::SetWindowsDirectory(windows + "/blocked/sub");
    cl::App app("ESSAI");
    cl::Printer printer;
    Key(host::scan::P, host::scan::LeftAlt);
    Key(host::scan::Down); // A3
    Key(host::scan::Enter);
    win16::AnswerMessageBoxes({IDOK});
    const std::size_t boxes = win16::MessageBoxHistory().size();
    EXPECT_TRUE(printer.Setup(owner));
    ASSERT_EQ(win16::MessageBoxHistory().size(), boxes + 1);
    const auto& box = win16::MessageBoxHistory().back();
    EXPECT_EQ(box.text, "Le choix de l'imprimante ne pourra pas \xEAtre gard\xE9 pour la "
                        "prochaine fois : impossible d'\xE9\x63rire le fichier " +
                            windows + "/blocked/sub/WIN.INI.");
    EXPECT_EQ(box.caption, "Impression");
    EXPECT_NE(printer.paper.name.find("a3"), std::string::npos) << printer.paper.name;
    EXPECT_FALSE(std::filesystem::exists(windows + "/WIN.INI"));
}

// Printing to a file asks its name, proposing the printout's whole path; the
// name as shown stands for the one the system spells, a name typed in code
// page 1252 is written as the system spells it, beside the proposed one.
TEST_F(PrintDialogs, APdfFilesNameIsAskedProposedWholeAndSpeltAsTheSystemDoes) {
    cl::App app("ESSAI");
    cl::Printer printer;
    const std::filesystem::path folder =
        std::filesystem::path(OutputDir()) / "fiches \xC3\xA9l\xC3\xA8ves \xD0\x96"; // "fiches élèves Ж"
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Pages pages;
    pages.pdf_name = (folder / "figure.pdf").string();
    std::string shown;
    Key(host::scan::Enter); // the print dialog
    // Once the file's dialog is up: what it shows, then its OK.
    std::function<void()> read = [&] {
        char text[1024] = {};
        GetWindowText(GetActiveWindow(), text, sizeof text);
        if (std::string(text) != "Imprimer dans un fichier") {
            display->wait(20);
            display->call(read);
            return;
        }
        GetDlgItemText(GetActiveWindow(), 101, text, sizeof text);
        shown = text;
        Key(host::scan::Enter); // the name as proposed
    };
    display->call(read);
    ASSERT_TRUE(printer.Print(owner, pages));
    EXPECT_EQ(shown, core::from_utf8_lossy(core::CodePage::Cp1252, pages.pdf_name));
    EXPECT_EQ(printer.output, pages.pdf_name);
    EXPECT_TRUE(std::filesystem::exists(folder / "figure.pdf"));

    Key(host::scan::Enter);
    display->wait(50);
    display->text("fiche \xC3\xA9l\xC3\xA8ve.pdf"); // replaces the name, selected whole
    Key(host::scan::Enter);
    ASSERT_TRUE(printer.Print(owner, pages));
    const std::filesystem::path typed = folder / "fiche \xC3\xA9l\xC3\xA8ve.pdf";
    EXPECT_EQ(printer.output, typed.string());
    EXPECT_TRUE(std::filesystem::exists(typed));
    EXPECT_FALSE(std::filesystem::exists(folder / "fiche \xE9l\xE8ve.pdf"));
    EXPECT_FALSE(std::filesystem::exists("fiche \xC3\xA9l\xC3\xA8ve.pdf")); // not where the program runs

    // An empty name is refused; Esc then prints nothing.
    Key(host::scan::Enter);
    Key(host::scan::Delete);
    Key(host::scan::Enter); // "give a file" box
    Key(host::scan::Enter); // its OK
    Key(host::scan::Escape);
    EXPECT_FALSE(printer.Print(owner, pages));
    EXPECT_EQ(printer.error, 0);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    EXPECT_EQ(win16::MessageBoxHistory()[0].caption, "Imprimer dans un fichier");
}

TEST_F(PrintDialogs, ThePrintDialogChoosesAllPagesTheSelectionOrARange) {
    cl::App app("ESSAI");
    cl::Printer printer;
    printer.output = OutputDir() + "/choix.pdf";
    {
        Pages all;
        Key(host::scan::Enter);
        Key(host::scan::Enter); // the file's name, as proposed
        EXPECT_TRUE(printer.Print(owner, all));
        EXPECT_EQ(all.printed, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(all.flags, 0);
    }
    {
        Pages selection;
        Key(host::scan::S, host::scan::LeftAlt);
        Key(host::scan::Enter);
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
    Key(host::scan::Enter); // the file's name
    EXPECT_FALSE(printer.Print(owner, pages));
    EXPECT_EQ(printer.error, SP_USERABORT);
    EXPECT_EQ(pages.printed, (std::vector<int>{1}));
    EXPECT_FALSE(std::filesystem::exists(printer.output));
}

// The system's printers: listed the default first, then the others and the PDF
// file; a job goes to the one chosen under the printout's title with the copies
// asked; a printer that refuses the job, or has gone, is reported.
TEST_F(PrintDialogs, TheSystemsPrintersAreListedAndPrintedOn) {
    std::string why;
    const auto server = host::testing::TestPrintServer(why);
    if (!server)
        GTEST_SKIP() << why;
    const host::testing::UsePrintServer on(*server);
    cl::App app("ESSAI");
    cl::Printer printer;
    EXPECT_EQ(printer.destination, ""); // nothing asked yet
    std::vector<std::string> printers, papers;
    display->call([&] {
        HWND d = GetActiveWindow();
        printers = ComboItems(d, 101);
        papers = ComboItems(d, 102);
    });
    Key(host::scan::Enter);
    ASSERT_TRUE(printer.Setup(owner));
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[0], server->printer + " (par d\xE9" "faut)");
    EXPECT_EQ(printers[1], server->refusing);
    EXPECT_EQ(printers[2], "Fichier PDF");
    EXPECT_GT(papers.size(), 3u);
    EXPECT_EQ(printer.destination, server->printer);
    EXPECT_EQ(cl::Printer().destination, server->printer); // kept

    Pages pages;
    std::string shown;
    display->call([&] {
        char text[128] = {};
        GetDlgItemText(GetActiveWindow(), 107, text, sizeof text);
        shown = text;
    });
    Key(host::scan::N, host::scan::LeftAlt); // "Nombre de copies"
    Type("2");
    Key(host::scan::Enter); // no file to name
    ASSERT_TRUE(printer.Print(owner, pages)) << printer.refusal;
    EXPECT_EQ(shown, server->printer);
    EXPECT_EQ(printer.copies, 2);
    ASSERT_GT(printer.job, 0);
    const auto job = host::testing::WaitForJob(*server, printer.job);
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.title, "Texte");
    EXPECT_EQ(host::testing::JobAttribute(*server, printer.job, "copies"), "2");
    const std::string file = host::testing::JobFile(*server, printer.job);
    ASSERT_FALSE(file.empty());
    const std::string info = host::testing::CommandOutput("pdfinfo '" + file + "' 2>&1");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_TRUE(win16::MessageBoxHistory().empty());

    for (const std::string& refusing : {server->refusing, server->printer + "-absente"}) {
        SCOPED_TRACE(refusing);
        printer.destination = refusing;
        const std::size_t boxes = win16::MessageBoxHistory().size();
        Pages refused;
        Key(host::scan::Enter);
        EXPECT_FALSE(printer.Print(owner, refused));
        EXPECT_EQ(printer.job, 0);
        ASSERT_EQ(win16::MessageBoxHistory().size(), boxes + 1);
        const auto& box = win16::MessageBoxHistory().back();
        EXPECT_EQ(box.caption, "Erreur d'impression");
        EXPECT_NE(box.text.find(refusing), std::string::npos) << box.text;
        EXPECT_TRUE(IsWindowEnabled(owner->hwnd));
    }
}

} // namespace
