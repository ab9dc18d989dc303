#pragma once
// The print job of a printer context: pages drawn into a raster page and written
// one by one into a PDF through Cairo, which becomes a file or goes to a print
// queue of the system when the document ends.
#include <memory>
#include <string>

#include "device_context.h"
#include "host/files.h"
#include "host/printers.h"

namespace win16 {

struct PrintJob {
    std::string output; // the PDF file the document ends in (host path), or
    std::string queue;  // the system's print queue it goes to (when no output)
    std::string title;  // the document's name, code page 1252
    int copies = 1;
    host::PaperSize paper;
    void* pdf = nullptr; // cairo_surface_t of the open document
    // Written beside the output and put in its place when the document ends,
    // so that a failed document never replaces an older file.
    std::unique_ptr<host::ReplacingFile> file;
    // The document for a queue, sent whole when it ends: a cancelled one never
    // reaches the printer.
    std::string bytes;
    bool to_queue = false;
    int job = 0;          // the queue's number for the last document sent
    std::string refusal;  // why the queue refused it
    bool page_started = false;
    bool failed = false;
    int band = 0; // NEXTBAND: 0 gives the whole page, 1 ends it
    ABORTPROC abort = nullptr;
    ~PrintJob();
};

// Drops a document that was never ended (its temporary file goes).
void abandon_document(PrintJob& job);

} // namespace win16
