#pragma once
// The print job of a printer context: pages drawn into a raster page and written
// one by one into a PDF file through Cairo.
#include <memory>
#include <string>

#include "device_context.h"
#include "host/files.h"

namespace win16 {

struct PrintJob {
    std::string output;  // the PDF file the document ends in
    void* pdf = nullptr; // cairo_surface_t of the open document
    // Written beside the output and put in its place when the document ends,
    // so that a failed document never replaces an older file.
    std::unique_ptr<host::ReplacingFile> file;
    bool page_started = false;
    bool failed = false;
    int band = 0; // NEXTBAND: 0 gives the whole page, 1 ends it
    ABORTPROC abort = nullptr;
    ~PrintJob();
};

// Drops a document that was never ended (its temporary file goes).
void abandon_document(PrintJob& job);

} // namespace win16
