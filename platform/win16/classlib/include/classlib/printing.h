#pragma once
// Printing through the class library: a printout object draws pages into a
// printer context; the printer object runs the print job around it (page loop,
// abort dialog) and its set-up dialog chooses the PDF file the printer writes.
#include <string>

#include "classlib/window.h"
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

    // The printer context and its page size in device units, before anything else.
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
    Printer();
    virtual ~Printer() = default;

    // The PDF file the printer writes; kept in WIN.INI between runs.
    std::string output;
    // The last print job's error (an SP_ code), 0 when it went through.
    int error = 0;

    // A printer context on the output file; the caller deletes it.
    HDC GetDC() const;
    // The set-up dialog; true when the user accepted a new choice.
    virtual bool Setup(Window* parent);
    // Runs the print dialog when the printout asks for it, then prints with the
    // abort dialog up. False when cancelled or failed (error says which, and a
    // failure is reported in a message box).
    virtual bool Print(Window* parent, Printout& printout);

protected:
    // The print dialog; false when cancelled.
    virtual bool ExecPrintDialog(Window* parent, Printout& printout, int min_page, int max_page,
                                 bool selection, PrintChoice& choice);
    virtual void ReportError(Window* parent, const Printout& printout);
};

// The abort procedure of the running job: lets the abort dialog take its input and
// says whether the user cancelled (tests drive the dialog through it).
bool PrintJobCancelled();
HWND AbortDialogWindow();

} // namespace cl
