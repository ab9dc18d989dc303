#pragma once
// The print job of a printer context: pages drawn into a raster page and written
// one by one into a PDF file through Cairo.
#include <string>

#include "device_context.h"

namespace win16 {

struct PrintJob {
    std::string output;    // the PDF file the document ends in
    std::string temporary; // written here and renamed into place at the end
    void* pdf = nullptr;   // cairo_surface_t of the open document
    int fd = -1;
    bool page_started = false;
    bool failed = false;
    int band = 0; // NEXTBAND: 0 gives the whole page, 1 ends it
    ABORTPROC abort = nullptr;
    ~PrintJob();
};

// Drops a document that was never ended (its temporary file goes).
void abandon_document(PrintJob& job);

} // namespace win16
