/*
 * Checks the class library's printing path end to end: a Printer whose output is a PDF file runs a
 * Printout, calling HasNextPage and PrintPage for each page while the abort dialog is up. The
 * tests then read the file with pdfinfo, or check that no file was left. Pages records every page
 * it prints and draws a black bar so that each page has content. One test subclasses Pages to
 * press Esc in the abort dialog partway through the job. The last test drives WindowPrintout
 * directly on a printer DC to check that the window's painting is stretched over the page and the
 * caller's mapping comes back.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classlib/app.h"
#include "classlib/printing.h"
#include "classlib_fixture.h"
#include "host_testing/command_output.h"

namespace {

// The output folder comes from TEST_OUTPUT_DIR; without it, files go to the current directory.
std::string OutputDir() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return dir ? dir : ".";
}

using host::testing::CommandOutput;

// A printout of `pages` pages, each with a black bar; it can ask to be cancelled.
class Pages : public cl::Printout {
public:
    Pages(int count, bool dialog) : Printout("Essai"), pages(count), ask(dialog) {}
    // The base call fills the defaults, then the maximum becomes the page count; the return value
    // is the ask flag given at construction, which every test here passes as false.
    bool GetDialogInfo(int& min_page, int& max_page, int& from, int& to) override {
        Printout::GetDialogInfo(min_page, max_page, from, to);
        max_page = pages;
        return ask;
    }
    // Pages are numbered from 1, so a count of 2 prints pages 1 and 2 and then stops.
    bool HasNextPage(int page) override { return page <= pages; }
    void PrintPage(int page, RECT& rect, WORD) override {
        printed.push_back(page);
        // The band handed in spans the whole page width that the printer set in page_size.
        EXPECT_EQ(rect.right, page_size.cx);
        // The bar is 50 high and inset 100 from the sides; for example, page 2 fills y 200 to 250.
        RECT bar{100, 100 * page, rect.right - 100, 100 * page + 50};
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    int pages;
    bool ask;
    std::vector<int> printed;
};

using Printing = ClassLibTest;

TEST_F(Printing, TwoPagesMakeAPdfOfTwoA4Pages) {
    cl::App app("ESSAI");
    std::string file = OutputDir() + "/deux_pages.pdf";
    std::filesystem::remove(file);
    cl::Printer printer;
    printer.output = file;
    Pages printout(2, false);
    Key(host::scan::Enter); // the file's name, as proposed
    // A null owner means no window needs to be disabled during the job.
    ASSERT_TRUE(printer.Print(nullptr, printout));
    EXPECT_EQ(printer.error, 0);
    EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
    // The abort dialog is destroyed before Print returns.
    EXPECT_EQ(cl::AbortDialogWindow(), nullptr); // gone with the job
    std::string info = CommandOutput("pdfinfo '" + file + "' 2>&1");
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
}

TEST_F(Printing, CancelInTheAbortDialogLeavesNoFileAndTheOwnerEnabled) {
    cl::App app("ESSAI");
    auto* owner = new cl::Window(nullptr, "Programme");
    owner->attr.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    ASSERT_TRUE(owner->Create());
    std::string file = OutputDir() + "/annule.pdf";
    std::filesystem::remove(file);
    cl::Printer printer;
    printer.output = file;
    Pages printout(3, false);
    bool owner_disabled = false;
    // The user presses Esc in the abort dialog while the first page prints.
    struct Watch : Pages {
        using Pages::Pages;
        // Runs the normal page first, then on page 1 records whether the owner is disabled and
        // posts Esc; the list {1} shows the job stops before page 2.
        void PrintPage(int page, RECT& rect, WORD flags) override {
            Pages::PrintPage(page, rect, flags);
            if (page == 1) {
                *disabled = !IsWindowEnabled(owner);
                PostMessage(cl::AbortDialogWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
            }
        }
        // These are set after construction because Watch inherits Pages' constructor.
        bool* disabled;
        HWND owner;
    } watch(3, false);
    watch.disabled = &owner_disabled;
    watch.owner = owner->hwnd;
    Key(host::scan::Enter);
    EXPECT_FALSE(printer.Print(owner, watch));
    EXPECT_EQ(printer.error, SP_USERABORT);
    EXPECT_EQ(watch.printed, (std::vector<int>{1}));
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner->hwnd));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A user abort sets error to SP_USERABORT but shows no box.
    EXPECT_TRUE(win16::MessageBoxHistory().empty()); // a cancel is not an error
    delete owner;
}

TEST_F(Printing, AFileThatCannotBeWrittenIsReported) {
    cl::App app("ESSAI");
    cl::Printer printer;
    // The folder does not exist, so the job fails before any page is printed.
    printer.output = OutputDir() + "/absent/dossier/x.pdf";
    Pages printout(1, false);
    Key(host::scan::Enter);
    EXPECT_FALSE(printer.Print(nullptr, printout));
    EXPECT_NE(printer.error, 0);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    EXPECT_EQ(win16::MessageBoxHistory()[0].caption, "Erreur d'impression");
    EXPECT_TRUE(printout.printed.empty());
}

// A window painting its whole client area black.
class Black : public cl::Window {
public:
    using Window::Window;
    void Paint(HDC dc, PAINTSTRUCT& ps) override {
        // Keeps the paint rectangle so the test can check it is in the window's own coordinates.
        painted = ps.rcPaint;
        RECT c;
        GetClientRect(hwnd, &c);
        FillRect(dc, &c, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    RECT painted{};
};

TEST_F(Printing, AWindowPrintoutStretchesTheClientAreaOverThePage) {
    cl::App app("ESSAI");
    auto* w = new Black(nullptr, "Figure");
    w->attr.style = WS_POPUP | WS_VISIBLE;
    // The window's client area is 200 by 100.
    w->attr.x = 0, w->attr.y = 0, w->attr.w = 200, w->attr.h = 100; // twice as wide as high
    ASSERT_TRUE(w->Create());
    cl::Printer printer;
    HDC dc = printer.GetDC();
    ASSERT_NE(dc, nullptr);
    cl::WindowPrintout printout("Figure", w);
    SIZE page{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    // Hands the printout the DC and the page size in device units.
    printout.SetPrintParams(dc, page);
    RECT band{0, 0, page.cx, page.cy};
    printout.PrintPage(1, band, 0);
    // The paint rectangle is the band in the window's coordinates.
    EXPECT_EQ(w->painted.right, 200);
    EXPECT_EQ(w->painted.bottom, 100);
    // Stretched: the page is black to both far corners; the mapping comes back.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, page.cx - 1, page.cy - 1), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // A mapping of the caller's own comes back whole: extents and mode.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 7, 9);
    SetViewportExt(dc, 11, 13);
    band = {0, 0, page.cx, page.cy};
    printout.PrintPage(1, band, 0);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    EXPECT_EQ(GetWindowExt(dc), MAKELONG(7, 9));
    EXPECT_EQ(GetViewportExt(dc), MAKELONG(11, 13));
    DeleteDC(dc);
    delete w;
}

} // namespace
