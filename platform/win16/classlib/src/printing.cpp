// Printer and printout objects: the page loop of a print job, its abort dialog
// and the choice of the PDF file.
#include "classlib/printing.h"

#include <algorithm>

#include "classlib/app.h"

namespace cl {
namespace {

constexpr const char* kProfileSection = "Imprimante PDF";
constexpr const char* kProfileKey = "Fichier";
constexpr const char* kDefaultOutput = "impression.pdf";
constexpr int kAbortWidth = 280, kAbortHeight = 120;

// The abort dialog of the running job.
class AbortDialog : public Window {
public:
    AbortDialog(Window* parent, const std::string& job) : Window(parent, "Impression") {
        text_ = "Impression de \xAB " + job + " \xBB en cours...";
        attr.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        attr.ex_style = WS_EX_DLGMODALFRAME;
        attr.x = (GetSystemMetrics(SM_CXSCREEN) - kAbortWidth) / 2;
        attr.y = (GetSystemMetrics(SM_CYSCREEN) - kAbortHeight) / 2;
        attr.w = kAbortWidth;
        attr.h = kAbortHeight;
        auto_create = false;
    }
    bool cancelled = false;

    const char* GetClassName() const override { return "W16AbandonImpression"; }
    void SetupWindow() override {
        Window::SetupWindow();
        RECT c;
        GetClientRect(hwnd, &c);
        // The "Annuler" button, when the layer has button controls.
        CreateWindow("Button", "Annuler", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0001L,
                     (c.right - 80) / 2, c.bottom - 34, 80, 24, hwnd,
                     reinterpret_cast<HMENU>(std::uintptr_t(IDCANCEL)), nullptr, nullptr);
    }
    void Paint(HDC dc, PAINTSTRUCT&) override {
        RECT c;
        GetClientRect(hwnd, &c);
        c.bottom -= 40;
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text_.c_str(), -1, &c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const Handlers& Table() const override {
        static const Handlers table = [] {
            Handlers t(&Window::BaseTable());
            t.Add(On::Command, IDCANCEL, &AbortDialog::Cancel)
                .Add(On::Child, IDCANCEL, &AbortDialog::Cancel)
                .Add(On::Message, WM_KEYDOWN, &AbortDialog::Key);
            return t;
        }();
        return table;
    }
    // The dialog is closed by the printer only; its close box cancels.
    void CloseWindow() override { cancelled = true; }

private:
    void Cancel(Message&) { cancelled = true; }
    void Key(Message& m) {
        if (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN)
            cancelled = true;
    }
    std::string text_;
};

AbortDialog* abort_dialog = nullptr;

// Called by the printer context at each page: lets the user's input through.
BOOL AbortProc(HDC, int) {
    MSG msg;
    while (!PrintJobCancelled() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !PrintJobCancelled();
}

} // namespace

bool PrintJobCancelled() {
    return abort_dialog && abort_dialog->cancelled;
}

HWND AbortDialogWindow() {
    return abort_dialog ? abort_dialog->hwnd : nullptr;
}

Printout::Printout(std::string t) : title(std::move(t)) {}

void Printout::SetPrintParams(HDC printer_dc, SIZE size) {
    dc = printer_dc;
    page_size = size;
}

bool Printout::GetDialogInfo(int& min_page, int& max_page, int& sel_from, int& sel_to) {
    min_page = 1;
    max_page = 0;
    sel_from = sel_to = 0;
    return true;
}

bool Printout::GetSelection(int&, int&) {
    return false;
}

void Printout::BeginDocument(int, int, WORD) {}

bool Printout::HasNextPage(int page) {
    return page == 1;
}

WindowPrintout::WindowPrintout(std::string t, Window* w) : Printout(std::move(t)), window(w) {}

void WindowPrintout::PrintPage(int, RECT& rect, WORD) {
    if (!window || !window->hwnd)
        return;
    RECT band = rect;
    int old_mode = 0;
    SIZE old_viewport{}, old_window{};
    if (scale) {
        old_mode = SetMapMode(dc, MM_ANISOTROPIC);
        RECT client;
        GetClientRect(window->hwnd, &client);
        SetViewportExtEx(dc, page_size.cx, page_size.cy, &old_viewport);
        SetWindowExtEx(dc, std::max(1, int(client.right)), std::max(1, int(client.bottom)),
                       &old_window);
        IntersectClipRect(dc, 0, 0, client.right, client.bottom);
        DPtoLP(dc, reinterpret_cast<POINT*>(&band), 2);
    }
    PAINTSTRUCT ps{};
    ps.hdc = dc;
    ps.rcPaint = band;
    window->Paint(dc, ps);
    if (scale) {
        SetWindowExtEx(dc, old_window.cx, old_window.cy, nullptr);
        SetViewportExtEx(dc, old_viewport.cx, old_viewport.cy, nullptr);
        SetMapMode(dc, old_mode);
    }
}

Printer::Printer() {
    char file[260];
    GetProfileString(kProfileSection, kProfileKey, kDefaultOutput, file, sizeof file);
    output = file;
}

HDC Printer::GetDC() const {
    return CreateDC("PDF", kProfileSection, output.c_str(), nullptr);
}

bool Printer::Setup(Window*) {
    return false;
}

bool Printer::ExecPrintDialog(Window*, Printout&, int, int, bool, PrintChoice&) {
    return true;
}

void Printer::ReportError(Window* parent, const Printout& printout) {
    std::string text = error == SP_OUTOFDISK
                           ? "Impossible d'\xE9\x63rire le fichier " + output + "."
                           : "Impossible d'imprimer \xAB " + printout.title + " \xBB dans le fichier " +
                                 output + ".";
    MessageBox(parent ? parent->hwnd : nullptr, text.c_str(), "Erreur d'impression",
               MB_OK | MB_ICONEXCLAMATION);
}

bool Printer::Print(Window* parent, Printout& printout) {
    error = 0;
    HDC printer_dc = GetDC();
    if (!printer_dc) {
        error = SP_ERROR;
        ReportError(parent, printout);
        return false;
    }
    printout.SetPrintParams(printer_dc,
                            {GetDeviceCaps(printer_dc, HORZRES), GetDeviceCaps(printer_dc, VERTRES)});
    PrintChoice choice;
    int min_page = 1, max_page = 0, sel_from = 0, sel_to = 0;
    if (printout.GetDialogInfo(min_page, max_page, sel_from, sel_to)) {
        int start = 0, end = 0;
        bool selection = printout.GetSelection(start, end);
        if (!ExecPrintDialog(parent, printout, min_page, max_page, selection, choice)) {
            DeleteDC(printer_dc);
            return false;
        }
    } else {
        choice.first = std::max(1, min_page);
        choice.last = max_page > 0 ? max_page : 0x7FFF;
    }

    // The program waits behind the abort dialog while the job runs.
    HWND owner = parent ? parent->hwnd : nullptr;
    bool owner_was_enabled = owner && IsWindowEnabled(owner);
    if (owner_was_enabled)
        EnableWindow(owner, FALSE);
    AbortDialog* outer = abort_dialog;
    auto* dialog = new AbortDialog(nullptr, printout.title);
    if (!dialog->Create()) {
        delete dialog;
        dialog = nullptr;
    }
    abort_dialog = dialog;
    SetAbortProc(printer_dc, AbortProc);

    printout.BeginPrinting();
    DOCINFO info{int(sizeof(DOCINFO)), printout.title.c_str(), nullptr};
    bool started = StartDoc(printer_dc, &info) > 0;
    if (!started)
        error = SP_ERROR;
    if (started) {
        printout.BeginDocument(choice.first, choice.last, choice.flags);
        for (int page = choice.first;
             page <= choice.last && printout.HasNextPage(page) && error == 0; ++page) {
            if (!AbortProc(printer_dc, 0)) {
                error = SP_USERABORT;
                break;
            }
            if (StartPage(printer_dc) <= 0) {
                error = SP_ERROR;
                break;
            }
            RECT band{0, 0, printout.page_size.cx, printout.page_size.cy};
            printout.PrintPage(page, band, choice.flags);
            int r = EndPage(printer_dc);
            if (r < 0)
                error = r == SP_APPABORT && PrintJobCancelled() ? SP_USERABORT : r;
        }
        printout.EndDocument();
        if (error == 0) {
            if (EndDoc(printer_dc) <= 0)
                error = SP_OUTOFDISK;
        } else {
            AbortDoc(printer_dc);
        }
    }
    printout.EndPrinting();

    abort_dialog = outer;
    delete dialog;
    if (owner_was_enabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    DeleteDC(printer_dc);
    if (error != 0 && error != SP_USERABORT)
        ReportError(parent, printout);
    return error == 0;
}

} // namespace cl
