// Printer and printout objects: the page loop of a print job, its abort dialog
// and the choice of the PDF file.
#include "classlib/printing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "classlib/app.h"
#include "classlib/dialog.h"

namespace cl {
namespace {

constexpr const char* kProfileSection = "Imprimante PDF";
constexpr const char* kProfileKey = "Fichier";
constexpr const char* kDefaultOutput = "impression.pdf";

// The abort dialog of the running job: its text names the job; "Annuler", Esc
// and the close box cancel it.
class AbortDialog : public Dialog {
public:
    AbortDialog(Window* parent, const std::string& job)
        : Dialog(parent, "ABANDON", LibraryModule()), job_(job) {}
    bool cancelled = false;

    void SetupWindow() override {
        Dialog::SetupWindow();
        SetDlgItemText(hwnd, 100, ("Impression de \xAB " + job_ + " \xBB en cours...").c_str());
    }
    void Cancel(Message&) override { cancelled = true; }

private:
    std::string job_;
};

// The set-up dialog: the PDF file (id 101) the printer writes.
class SetupDialog : public Dialog {
public:
    SetupDialog(Window* parent, char* file, std::size_t size)
        : Dialog(parent, "CONFIGIMPRIMANTE", LibraryModule()) {
        new Edit(this, 101, size);
        transfer_buffer = file;
        transfer_size = size;
    }
    bool CanClose() override {
        char text[8] = {};
        if (GetDlgItemText(hwnd, 101, text, sizeof text) == 0) {
            MessageBox(hwnd, "Indiquez le fichier PDF dans lequel imprimer.",
                       "Configuration de l'imprimante", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(hwnd, 101));
            return false;
        }
        return true;
    }
};

#pragma pack(push, 1)
// The print dialog's transfer record, in the order of its controls.
struct PrintDialogRecord {
    std::uint16_t all, selection, pages;
    char from[6], to[6];
};
#pragma pack(pop)

// The print dialog: all pages (101), the selection (102) or pages (103) from
// (104) to (105); "Configurer..." (106) opens the set-up dialog.
class PrintDialog : public Dialog {
public:
    PrintDialog(Window* parent, Printer& printer, bool selection, PrintDialogRecord& record)
        : Dialog(parent, "IMPRESSION", LibraryModule()), printer_(printer),
          selection_(selection) {
        new RadioButton(this, 101);
        new RadioButton(this, 102);
        new RadioButton(this, 103);
        new Edit(this, 104, sizeof record.from);
        new Edit(this, 105, sizeof record.to);
        transfer_buffer = &record;
        transfer_size = sizeof record;
    }
    void SetupWindow() override {
        Dialog::SetupWindow();
        EnableWindow(GetDlgItem(hwnd, 102), selection_);
        ShowOutput();
    }
    bool CanClose() override {
        if (!IsDlgButtonChecked(hwnd, 103))
            return true;
        BOOL ok_from = FALSE, ok_to = FALSE;
        UINT from = GetDlgItemInt(hwnd, 104, &ok_from, FALSE);
        UINT to = GetDlgItemInt(hwnd, 105, &ok_to, FALSE);
        if (ok_from && ok_to && from >= 1 && to >= from && to <= 0x7FFF)
            return true;
        MessageBox(hwnd, "Les pages \xE0 imprimer sont incorrectes.", "Impression",
                   MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(hwnd, 104));
        return false;
    }
    const Handlers& Table() const override {
        static const Handlers table = [] {
            Handlers t(&Dialog::DialogTable());
            t.Add(On::Child, 106, [](Window& w, Message&) {
                auto& d = static_cast<PrintDialog&>(w);
                d.printer_.Setup(&d);
                d.ShowOutput();
            });
            return t;
        }();
        return table;
    }

private:
    void ShowOutput() { SetDlgItemText(hwnd, 107, printer_.output.c_str()); }
    Printer& printer_;
    bool selection_;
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
        if (abort_dialog && abort_dialog->hwnd && IsDialogMessage(abort_dialog->hwnd, &msg))
            continue;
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

bool Printer::Setup(Window* parent) {
    char file[256] = {};
    std::snprintf(file, sizeof file, "%s", output.c_str());
    auto* d = new SetupDialog(parent, file, sizeof file);
    int r = d->Execute();
    delete d;
    if (r != IDOK)
        return false;
    output = file;
    WriteProfileString(kProfileSection, kProfileKey, output.c_str());
    return true;
}

bool Printer::ExecPrintDialog(Window* parent, Printout&, int min_page, int max_page,
                              bool selection, PrintChoice& choice) {
    PrintDialogRecord record{};
    record.all = 1;
    // The page fields hold five digits.
    const int from = std::clamp(min_page, 1, 99999);
    const int to = max_page > 0 ? std::min(max_page, 99999) : from;
    std::snprintf(record.from, sizeof record.from, "%d", from);
    std::snprintf(record.to, sizeof record.to, "%d", to);
    auto* d = new PrintDialog(parent, *this, selection, record);
    int r = d->Execute();
    delete d;
    if (r != IDOK)
        return false;
    choice = PrintChoice{};
    if (record.selection && selection) {
        choice.flags = kPrintSelection;
    } else if (record.pages) {
        choice.first = std::max(1, std::atoi(record.from));
        choice.last = std::max(choice.first, std::atoi(record.to));
    }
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
    auto* dialog = new AbortDialog(parent, printout.title);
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
