#pragma once
// Printing through the class library: a printout object draws pages into a
// printer context; the printer object runs the print job around it (print
// dialog, page loop, abort dialog) on the printer its set-up dialog chose: a
// printer of the system, or a PDF file whose name is asked at each print.
#include <string>
#include <vector>

#include "classlib/window.h"
#include "host/printers.h"
#include "win16/gdi.h"

namespace cl {

// Printing options handed to BeginDocument and PrintPage.
constexpr WORD kPrintSelection = 0x0001;

class Printout {
public:
    explicit Printout(std::string title);
    virtual ~Printout() = default;

    std::string title;
    bool banding = false;
    bool force_all_bands = true;
    HDC dc = nullptr;
    SIZE page_size{};
    // The PDF file proposed when printing to a file (a host path), for instance
    // beside the document printed; empty: the last one chosen, else one named
    // after the title in the home folder.
    std::string pdf_name;

    // The printer context and its page size in device units, before anything else
    // (again when the print dialog's set-up changed the paper).
    virtual void SetPrintParams(HDC printer_dc, SIZE size);
    // The pages the print dialog offers (max 0: not known); false to print without
    // asking.
    virtual bool GetDialogInfo(int& min_page, int& max_page, int& sel_from, int& sel_to);
    // Whether a selection can be printed (the dialog offers the choice).
    virtual bool GetSelection(int& start, int& end);
    virtual void BeginPrinting() {}
    virtual void BeginDocument(int first, int last, WORD flags);
    virtual bool HasNextPage(int page);
    // Draws a page (or band, in device units) into dc.
    virtual void PrintPage(int page, RECT& rect, WORD flags) = 0;
    virtual void EndDocument() {}
    virtual void EndPrinting() {}
};

// Prints a window through its Paint, scaled to the whole page when scale is set
// (the two directions independently).
class WindowPrintout : public Printout {
public:
    WindowPrintout(std::string title, Window* window);
    Window* window;
    bool scale = true;
    void PrintPage(int page, RECT& rect, WORD flags) override;
};

// What the print dialog chose.
struct PrintChoice {
    int first = 1, last = 0x7FFF;
    WORD flags = 0;
};

class Printer {
public:
    // The printer chosen is kept in WIN.INI between runs; with none kept, the
    // system's default printer, or a PDF file when the system has none.
    Printer();
    virtual ~Printer() = default;

    // The system's print queue printed on, as the system spells it; empty: a PDF file.
    std::string destination;
    host::PaperSize paper;
    // Asked in the print dialog for a printer of the system; a file holds one.
    int copies = 1;
    // The PDF file of the last print to a file (host path).
    std::string output;
    // The last print job's error (an SP_ code), 0 when it went through.
    int error = 0;
    // The queue's number for the last job sent to a printer, and why the printer
    // refused it (as the system says it, UTF-8).
    int job = 0;
    std::string refusal;

    // A printer context on the chosen printer and paper; the caller deletes it.
    // Null when that printer has gone from the system.
    HDC GetDC();
    // The printer as the dialogs show it (code page 1252).
    std::string DestinationName() const;
    // The set-up dialog; true when the user accepted a new choice.
    virtual bool Setup(Window* parent);
    // Runs the print dialog when the printout asks for it (and for a PDF file the
    // file's name), then prints with the abort dialog up. False when cancelled or
    // failed (error says which, and a failure is reported in a message box).
    virtual bool Print(Window* parent, Printout& printout);

protected:
    // The print dialog; false when cancelled.
    virtual bool ExecPrintDialog(Window* parent, Printout& printout, int min_page, int max_page,
                                 bool selection, PrintChoice& choice);
    // Asks the PDF file's name into output; false when cancelled.
    virtual bool AskOutput(Window* parent, const Printout& printout);
    virtual void ReportError(Window* parent, const Printout& printout);

private:
    // Settles the printer and paper that nothing chose yet.
    void Resolve();
    // False when the choice could not be written for the next run.
    bool Remember() const;
    bool resolved_ = false;
};

// The name the set-up dialog gives the PDF file among the printers.
extern const char* const kPdfFileName;

// The papers offered for a PDF file, A4 first.
std::vector<host::PaperSize> PdfFilePapers();

// The abort procedure of the running job: lets the abort dialog take its input and
// says whether the user cancelled (tests drive the dialog through it).
bool PrintJobCancelled();
HWND AbortDialogWindow();

} // namespace cl
