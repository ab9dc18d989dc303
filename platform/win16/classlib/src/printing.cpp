// Printer and printout objects: the page loop of a print job, its abort dialog,
// the choice of the printer (the system's or a PDF file) and the file's name.
#include "classlib/printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "classlib/app.h"
#include "classlib/dialog.h"
#include "core/codepage.h"
#include "win16/gdi_port.h"

namespace cl {

const char* const kPdfFileName = "Fichier PDF";

namespace {

constexpr const char* kProfileSection = "Imprimante";
constexpr const char* kDestinationKey = "Destination";
constexpr const char* kPaperKey = "Papier";
// What the profile keeps for the PDF file: no queue of the system has a blank in
// its name.
constexpr const char* kPdfFileValue = "(fichier PDF)";
constexpr int kMaxCopies = 999;
constexpr std::size_t kLongestPath = 1024;

std::string Shown(const std::string& host) {
    return core::from_utf8_lossy(core::CodePage::Cp1252, host);
}

// "A4 (210 x 297 mm)".
std::string PaperLabel(const host::PaperSize& p) {
    char size[64];
    std::snprintf(size, sizeof size, " (%ld x %ld mm)", std::lround(p.width / 100.0),
                  std::lround(p.length / 100.0));
    return Shown(p.label.empty() ? p.name : p.label) + size;
}

bool SamePaper(const host::PaperSize& a, const host::PaperSize& b) {
    return (!a.name.empty() && a.name == b.name) ||
           (std::abs(a.width - b.width) <= 10 && std::abs(a.length - b.length) <= 10);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

// The set-up dialog: the printers of the system, the default first, and the PDF
// file last (101); the papers of the one chosen (102).
class SetupDialog : public Dialog {
public:
    SetupDialog(Window* parent, Printer& printer)
        : Dialog(parent, "CONFIGIMPRIMANTE", LibraryModule()), printer_(printer),
          paper_(printer.paper) {}

    void SetupWindow() override {
        Dialog::SetupWindow();
        queues_ = host::print_queues();
        HWND list = GetDlgItem(hwnd, 101);
        int chosen = int(queues_.size());
        for (std::size_t k = 0; k < queues_.size(); ++k) {
            std::string text = Shown(queues_[k].name);
            if (queues_[k].is_default)
                text += " (par d\xE9\x66\x61ut)";
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (queues_[k].name == printer_.destination)
                chosen = int(k);
        }
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kPdfFileName));
        SendMessage(list, CB_SETCURSEL, WPARAM(chosen), 0);
        FillPapers();
    }
    bool CanClose() override {
        printer_.destination = Selected();
        const auto k = SendDlgItemMessage(hwnd, 102, CB_GETCURSEL, 0, 0);
        if (k >= 0 && std::size_t(k) < papers_.size())
            printer_.paper = papers_[std::size_t(k)];
        return true;
    }
    const Handlers& Table() const override {
        static const Handlers table = [] {
            Handlers t(&Dialog::DialogTable());
            t.Add(On::Child, 101, [](Window& w, Message& m) {
                if (m.LParamHi() == CBN_SELCHANGE)
                    static_cast<SetupDialog&>(w).FillPapers();
            });
            t.Add(On::Child, 102, [](Window& w, Message& m) {
                auto& d = static_cast<SetupDialog&>(w);
                const auto k = SendDlgItemMessage(d.hwnd, 102, CB_GETCURSEL, 0, 0);
                if (m.LParamHi() == CBN_SELCHANGE && k >= 0 && std::size_t(k) < d.papers_.size())
                    d.paper_ = d.papers_[std::size_t(k)];
            });
            return t;
        }();
        return table;
    }

private:
    std::string Selected() const {
        const auto k = SendDlgItemMessage(hwnd, 101, CB_GETCURSEL, 0, 0);
        return k >= 0 && std::size_t(k) < queues_.size() ? queues_[std::size_t(k)].name
                                                         : std::string();
    }
    // The papers of the printer chosen, the one chosen before kept when offered.
    void FillPapers() {
        const std::string queue = Selected();
        papers_ = queue.empty() ? PdfFilePapers() : host::paper_sizes(queue);
        if (papers_.empty())
            papers_ = PdfFilePapers();
        HWND list = GetDlgItem(hwnd, 102);
        SendMessage(list, CB_RESETCONTENT, 0, 0);
        std::size_t chosen = 0;
        for (std::size_t k = 0; k < papers_.size(); ++k) {
            SendMessage(list, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(PaperLabel(papers_[k]).c_str()));
            if (chosen == 0 && SamePaper(papers_[k], paper_))
                chosen = k;
        }
        SendMessage(list, CB_SETCURSEL, chosen, 0);
    }

    Printer& printer_;
    host::PaperSize paper_;
    std::vector<host::PrintQueue> queues_;
    std::vector<host::PaperSize> papers_;
};

// Printing to a file: its name (101), proposed whole. The name as shown stands
// for the host's name, whatever characters code page 1252 lacks; a name typed is
// taken from code page 1252, and without a folder goes beside the proposed one.
class OutputDialog : public Dialog {
public:
    OutputDialog(Window* parent, std::string& name)
        : Dialog(parent, "FICHIERIMPRESSION", LibraryModule()), name_(name) {}
    void SetupWindow() override {
        Dialog::SetupWindow();
        SendDlgItemMessage(hwnd, 101, EM_LIMITTEXT, kLongestPath - 1, 0);
        SetDlgItemText(hwnd, 101, Shown(name_).c_str());
        SendDlgItemMessage(hwnd, 101, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        SetFocus(GetDlgItem(hwnd, 101));
    }
    bool CanClose() override {
        char text[kLongestPath] = {};
        GetDlgItemText(hwnd, 101, text, sizeof text);
        std::string typed = text;
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        if (typed.empty()) {
            MessageBox(hwnd, "Indiquez le fichier PDF dans lequel imprimer.",
                       "Imprimer dans un fichier", MB_OK | MB_ICONEXCLAMATION);
            SetFocus(GetDlgItem(hwnd, 101));
            return false;
        }
        if (typed == Shown(name_))
            return true;
        std::string host = core::to_utf8(core::CodePage::Cp1252, typed);
        if (host.front() != '/')
            host = FolderOf(name_) + host;
        name_ = host;
        return true;
    }

private:
    std::string& name_;
};

#pragma pack(push, 1)
// The print dialog's transfer record, in the order of its controls.
struct PrintDialogRecord {
    std::uint16_t all, selection, pages;
    char from[6], to[6], copies[6];
};
#pragma pack(pop)

// The print dialog: the printer (107); all pages (101), the selection (102) or
// pages (103) from (104) to (105); the copies (108), for a printer of the system
// only; "Configurer..." (106) opens the set-up dialog.
class PrintDialog : public Dialog {
public:
    PrintDialog(Window* parent, Printer& printer, bool selection, PrintDialogRecord& record)
        : Dialog(parent, "IMPRESSION", LibraryModule()), printer_(printer), selection_(selection) {
        new RadioButton(this, 101);
        new RadioButton(this, 102);
        new RadioButton(this, 103);
        new Edit(this, 104, sizeof record.from);
        new Edit(this, 105, sizeof record.to);
        new Edit(this, 108, sizeof record.copies);
        transfer_buffer = &record;
        transfer_size = sizeof record;
    }
    void SetupWindow() override {
        Dialog::SetupWindow();
        EnableWindow(GetDlgItem(hwnd, 102), selection_);
        ShowPrinter();
    }
    bool CanClose() override {
        if (IsWindowEnabled(GetDlgItem(hwnd, 108))) {
            BOOL ok = FALSE;
            const UINT n = GetDlgItemInt(hwnd, 108, &ok, FALSE);
            if (!ok || n < 1 || n > UINT(kMaxCopies)) {
                MessageBox(hwnd, "Le nombre de copies est incorrect.", "Impression",
                           MB_OK | MB_ICONEXCLAMATION);
                SetFocus(GetDlgItem(hwnd, 108));
                return false;
            }
        }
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
                d.ShowPrinter();
            });
            return t;
        }();
        return table;
    }

private:
    void ShowPrinter() {
        SetDlgItemText(hwnd, 107, printer_.DestinationName().c_str());
        EnableWindow(GetDlgItem(hwnd, 108), !printer_.destination.empty());
    }
    Printer& printer_;
    bool selection_;
};

} // namespace

std::vector<host::PaperSize> PdfFilePapers() {
    std::vector<host::PaperSize> papers;
    for (const char* name : {"iso_a4_210x297mm", "iso_a3_297x420mm", "iso_a5_148x210mm",
                             "na_letter_8.5x11in", "na_legal_8.5x14in"})
        papers.push_back(host::paper_size(name));
    return papers;
}

namespace {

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
    char buffer[512] = {};
    GetProfileString(kProfileSection, kDestinationKey, "", buffer, sizeof buffer);
    if (*buffer) {
        resolved_ = true;
        destination = std::string(buffer) == kPdfFileValue ? std::string() : std::string(buffer);
    }
    GetProfileString(kProfileSection, kPaperKey, "", buffer, sizeof buffer);
    if (*buffer)
        paper = host::paper_size(buffer);
}

void Printer::Resolve() {
    if (!resolved_) {
        resolved_ = true;
        const auto queues = host::print_queues();
        destination = queues.empty() ? std::string() : queues.front().name;
    }
    if (paper.width <= 0 || paper.length <= 0) {
        auto papers = destination.empty() ? PdfFilePapers() : host::paper_sizes(destination);
        paper = papers.empty() ? PdfFilePapers().front() : papers.front();
    }
}

bool Printer::Remember() const {
    const bool kept = WriteProfileString(kProfileSection, kDestinationKey,
                                         destination.empty() ? kPdfFileValue : destination.c_str());
    return WriteProfileString(kProfileSection, kPaperKey, paper.name.c_str()) && kept;
}

std::string Printer::DestinationName() const {
    return destination.empty() ? std::string(kPdfFileName) : Shown(destination);
}

HDC Printer::GetDC() {
    Resolve();
    DEVMODE mode{};
    std::snprintf(mode.dmDeviceName, sizeof mode.dmDeviceName, "%s", destination.c_str());
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperWidth = int(std::lround(paper.width / 10.0));
    mode.dmPaperLength = int(std::lround(paper.length / 10.0));
    mode.dmCopies = std::clamp(copies, 1, kMaxCopies);
    if (destination.empty())
        return CreateDC("PDF", nullptr, nullptr, &mode);
    if (!host::print_queue_exists(destination))
        return nullptr;
    return CreateDC("CUPS", destination.c_str(), nullptr, &mode);
}

bool Printer::Setup(Window* parent) {
    Resolve();
    auto* d = new SetupDialog(parent, *this);
    int r = d->Execute();
    delete d;
    if (r != IDOK)
        return false;
    // The choice holds for this run all the same.
    if (!Remember()) {
        std::vector<char> folder(GetWindowsDirectory(nullptr, 0));
        GetWindowsDirectory(folder.data(), UINT(folder.size()));
        const std::string text = "Le choix de l'imprimante ne pourra pas \xEAtre gard\xE9 pour "
                                 "la prochaine fois : impossible d'\xE9\x63rire le fichier " +
                                 Shown(folder.data()) + "/WIN.INI.";
        MessageBox(parent ? parent->hwnd : nullptr, text.c_str(), "Impression",
                   MB_OK | MB_ICONEXCLAMATION);
    }
    return true;
}

bool Printer::AskOutput(Window* parent, const Printout& printout) {
    std::string name = printout.pdf_name.empty() ? output : printout.pdf_name;
    if (name.empty()) {
        std::string base = core::to_utf8(core::CodePage::Cp1252, printout.title);
        std::replace(base.begin(), base.end(), '/', '_');
        while (!base.empty() && base.front() == ' ')
            base.erase(base.begin());
        if (base.empty() || base == "." || base == "..")
            base = "impression";
        const char* home = std::getenv("HOME");
        std::error_code e;
        const std::string folder =
            home && *home ? std::string(home) : std::filesystem::current_path(e).string();
        name = folder + "/" + base + ".pdf";
    }
    auto* d = new OutputDialog(parent, name);
    int r = d->Execute();
    delete d;
    if (r != IDOK)
        return false;
    output = name;
    return true;
}

bool Printer::ExecPrintDialog(Window* parent, Printout&, int min_page, int max_page, bool selection,
                              PrintChoice& choice) {
    PrintDialogRecord record{};
    record.all = 1;
    std::snprintf(record.copies, sizeof record.copies, "%d", std::clamp(copies, 1, kMaxCopies));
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
    if (!destination.empty())
        copies = std::clamp(std::atoi(record.copies), 1, kMaxCopies);
    if (record.selection && selection) {
        choice.flags = kPrintSelection;
    } else if (record.pages) {
        choice.first = std::max(1, std::atoi(record.from));
        choice.last = std::max(choice.first, std::atoi(record.to));
    }
    return true;
}

void Printer::ReportError(Window* parent, const Printout& printout) {
    std::string text;
    if (destination.empty()) {
        text = error == SP_OUTOFDISK ? "Impossible d'\xE9\x63rire le fichier " + Shown(output) + "."
                                     : "Impossible d'imprimer \xAB " + printout.title +
                                           " \xBB dans le fichier " + Shown(output) + ".";
    } else {
        text = "Impossible d'imprimer \xAB " + printout.title + " \xBB sur l'imprimante " +
               Shown(destination) + ".";
        if (!refusal.empty())
            text += "\n" + Shown(refusal);
    }
    MessageBox(parent ? parent->hwnd : nullptr, text.c_str(), "Erreur d'impression",
               MB_OK | MB_ICONEXCLAMATION);
}

bool Printer::Print(Window* parent, Printout& printout) {
    error = 0;
    job = 0;
    refusal.clear();
    HDC printer_dc = GetDC();
    if (!printer_dc) {
        error = SP_ERROR;
        refusal = "L'imprimante n'est pas disponible.";
        ReportError(parent, printout);
        return false;
    }
    auto params = [&printout](HDC dc) {
        printout.SetPrintParams(dc, {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)});
    };
    params(printer_dc);
    PrintChoice choice;
    int min_page = 1, max_page = 0, sel_from = 0, sel_to = 0;
    if (printout.GetDialogInfo(min_page, max_page, sel_from, sel_to)) {
        int start = 0, end = 0;
        bool selection = printout.GetSelection(start, end);
        if (!ExecPrintDialog(parent, printout, min_page, max_page, selection, choice)) {
            DeleteDC(printer_dc);
            return false;
        }
        // The dialog may have chosen another printer, paper or number of copies:
        // the printout lays its pages out again only for another page size.
        DeleteDC(printer_dc);
        printer_dc = GetDC();
        if (!printer_dc) {
            error = SP_ERROR;
            refusal = "L'imprimante n'est pas disponible.";
            ReportError(parent, printout);
            return false;
        }
        const SIZE size{GetDeviceCaps(printer_dc, HORZRES), GetDeviceCaps(printer_dc, VERTRES)};
        if (size.cx != printout.page_size.cx || size.cy != printout.page_size.cy)
            params(printer_dc);
        else
            printout.dc = printer_dc;
    } else {
        choice.first = std::max(1, min_page);
        choice.last = max_page > 0 ? max_page : 0x7FFF;
    }
    if (destination.empty() && !AskOutput(parent, printout)) {
        DeleteDC(printer_dc);
        return false;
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
    DOCINFO info{int(sizeof(DOCINFO)), printout.title.c_str(),
                 destination.empty() ? output.c_str() : nullptr};
    bool started = StartDoc(printer_dc, &info) > 0;
    if (!started)
        error = SP_ERROR;
    if (started) {
        printout.BeginDocument(choice.first, choice.last, choice.flags);
        int printed = 0;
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
            else
                ++printed;
        }
        printout.EndDocument();
        if (error == 0 && printed == 0) {
            // No page to print (an empty text, pages past the end): no blank
            // sheet, no file.
            AbortDoc(printer_dc);
        } else if (error == 0) {
            if (EndDoc(printer_dc) <= 0)
                error = destination.empty() ? SP_OUTOFDISK : SP_ERROR;
            if (!destination.empty()) {
                const win16::QueuedJob sent = win16::LastQueuedJob(printer_dc);
                job = sent.job;
                refusal = sent.refusal;
            }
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
