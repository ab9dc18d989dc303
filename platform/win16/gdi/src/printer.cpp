#include "printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

namespace win16 {

namespace {

constexpr int kDpi = 300;
constexpr int kPageWidth = 2480; // A4 at 300 dots an inch
constexpr int kPageHeight = 3508;

cairo_status_t write_all(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<host::ReplacingFile*>(closure)->write(data, length)
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
}

void clear_page(DeviceContext& dc) {
    auto* px = dc.surface->data();
    std::fill(px, px + std::size_t(dc.surface->width()) * std::size_t(dc.surface->height()),
              0xFFFFFFu);
}

bool page_blank(const DeviceContext& dc) {
    const auto* px = dc.surface->data();
    std::size_t n = std::size_t(dc.surface->width()) * std::size_t(dc.surface->height());
    return std::all_of(px, px + n, [](std::uint32_t p) { return p == 0xFFFFFFu; });
}

bool open_document(DeviceContext& dc, const char* output) {
    PrintJob& job = *dc.job;
    if (job.pdf)
        return false; // a document is already open
    if (output && *output)
        job.output = output;
    if (job.output.empty())
        return false;
    job.file = std::make_unique<host::ReplacingFile>(job.output);
    if (!job.file->ok()) {
        job.file.reset();
        return false;
    }
    double w = kPageWidth * 72.0 / kDpi, h = kPageHeight * 72.0 / kDpi;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(write_all, job.file.get(), w, h);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        abandon_document(job);
        return false;
    }
    job.pdf = pdf;
    job.failed = false;
    job.page_started = false;
    clear_page(dc);
    return true;
}

// Writes the page drawn so far as the next page of the document.
bool emit_page(DeviceContext& dc) {
    PrintJob& job = *dc.job;
    if (!job.pdf)
        return false;
    auto* pdf = static_cast<cairo_surface_t*>(job.pdf);
    host::FrameBuffer& page = *dc.surface;
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.data()), CAIRO_FORMAT_RGB24, page.width(),
        page.height(), page.width() * 4);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    job.failed = job.failed || !ok;
    job.page_started = false;
    clear_page(dc);
    return ok;
}

int end_document(DeviceContext& dc) {
    PrintJob& job = *dc.job;
    if (!job.pdf)
        return SP_ERROR;
    // A page begun but left empty after the last NEWFRAME is not a page.
    if (job.page_started && !page_blank(dc))
        emit_page(dc);
    auto* pdf = static_cast<cairo_surface_t*>(job.pdf);
    cairo_surface_finish(pdf);
    bool ok = !job.failed && cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    job.pdf = nullptr;
    ok = ok && job.file->commit();
    job.file.reset();
    return ok ? 1 : SP_OUTOFDISK;
}

DeviceContext* printer(HDC h) {
    DeviceContext* dc = find_dc(h);
    return dc && dc->kind == DcKind::Printer ? dc : nullptr;
}

} // namespace

void abandon_document(PrintJob& job) {
    if (job.pdf) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(job.pdf));
        job.pdf = nullptr;
    }
    job.file.reset();
}

PrintJob::~PrintJob() {
    abandon_document(*this);
}

} // namespace win16

using namespace win16;

HDC CreateDC(const char* driver, const char* /*device*/, const char* output, const void*) {
    if (!driver)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Printer;
    dc->logpixels = kDpi;
    dc->job = std::make_unique<PrintJob>();
    if (output)
        dc->job->output = output;
    dc->page = std::make_unique<host::FrameBuffer>(kPageWidth, kPageHeight, 0xFFFFFF);
    dc->surface = dc->page.get();
    dc->visible = Region::rect(0, 0, kPageWidth, kPageHeight);
    init_dc_state(*dc);
    dc->update_clip();
    return add_dc(std::move(dc));
}

int StartDoc(HDC h, const DOCINFO* info) {
    DeviceContext* dc = printer(h);
    if (!dc || !open_document(*dc, info ? info->lpszOutput : nullptr))
        return SP_ERROR;
    return 1;
}

int StartPage(HDC h) {
    DeviceContext* dc = printer(h);
    if (!dc || !dc->job->pdf)
        return SP_ERROR;
    dc->job->page_started = true;
    return 1;
}

int EndPage(HDC h) {
    DeviceContext* dc = printer(h);
    if (!dc || !dc->job->pdf)
        return SP_ERROR;
    if (dc->job->abort && !dc->job->abort(h, 0)) {
        abandon_document(*dc->job);
        return SP_APPABORT;
    }
    return emit_page(*dc) ? 1 : SP_OUTOFDISK;
}

int EndDoc(HDC h) {
    DeviceContext* dc = printer(h);
    return dc ? end_document(*dc) : SP_ERROR;
}

int AbortDoc(HDC h) {
    DeviceContext* dc = printer(h);
    if (!dc)
        return SP_ERROR;
    abandon_document(*dc->job);
    return 1;
}

int SetAbortProc(HDC h, ABORTPROC proc) {
    DeviceContext* dc = printer(h);
    if (!dc)
        return SP_ERROR;
    dc->job->abort = proc;
    return 1;
}

int Escape(HDC h, int escape, int count, const void* in, void* out) {
    DeviceContext* dc = printer(h);
    if (!dc)
        return 0;
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (!in || count < int(sizeof(int)))
            return 0;
        int asked = *static_cast<const int*>(in);
        switch (asked) {
        case NEWFRAME:
        case ABORTDOC:
        case NEXTBAND:
        case QUERYESCSUPPORT:
        case SETABORTPROC:
        case STARTDOC:
        case ENDDOC:
        case GETPHYSPAGESIZE:
        case GETPRINTINGOFFSET:
        case BANDINFO:
            return 1;
        default:
            return 0;
        }
    }
    case STARTDOC: {
        if (!open_document(*dc, nullptr))
            return SP_ERROR;
        dc->job->page_started = true;
        return 1;
    }
    case NEWFRAME: {
        int r = EndPage(h);
        if (r > 0)
            dc->job->page_started = true;
        return r;
    }
    case NEXTBAND: {
        // One band, the whole page; the empty band after it ends the page.
        auto* rect = static_cast<RECT*>(out);
        if (!rect)
            return SP_ERROR;
        if (dc->job->band == 0) {
            *rect = {0, 0, dc->surface->width(), dc->surface->height()};
            dc->job->band = 1;
            return 1;
        }
        *rect = {0, 0, 0, 0};
        dc->job->band = 0;
        int r = EndPage(h);
        if (r > 0)
            dc->job->page_started = true;
        return r;
    }
    case BANDINFO: {
        // Text and graphics in the one band.
        struct BandInfo {
            BOOL graphics, text;
            RECT rect;
        };
        if (out && count >= 0) {
            auto* b = static_cast<BandInfo*>(out);
            *b = {TRUE, TRUE, {0, 0, dc->surface->width(), dc->surface->height()}};
        }
        return 1;
    }
    case ENDDOC:
        return EndDoc(h);
    case ABORTDOC:
        return AbortDoc(h);
    case SETABORTPROC:
        dc->job->abort = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
        return 1;
    case GETPHYSPAGESIZE:
        if (auto* p = static_cast<POINT*>(out))
            *p = {dc->surface->width(), dc->surface->height()};
        return 1;
    case GETPRINTINGOFFSET:
        if (auto* p = static_cast<POINT*>(out))
            *p = {0, 0};
        return 1;
    default:
        return 0;
    }
}
