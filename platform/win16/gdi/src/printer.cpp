#include "printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "core/codepage.h"
#include "host/loaded_library.h"
#include "win16/gdi_port.h"

namespace win16 {

namespace {

// cairo and what it pulls in are bound at the first print, not at every
// start of a program that may never print.
#define WIN16_CAIRO_FUNCTIONS(X)                                                                   \
    X(cairo_create)                                                                                \
    X(cairo_destroy)                                                                               \
    X(cairo_get_source)                                                                            \
    X(cairo_image_surface_create_for_data)                                                         \
    X(cairo_paint)                                                                                 \
    X(cairo_pattern_set_filter)                                                                    \
    X(cairo_pdf_surface_create_for_stream)                                                         \
    X(cairo_scale)                                                                                 \
    X(cairo_set_source_surface)                                                                    \
    X(cairo_show_page)                                                                             \
    X(cairo_status)                                                                                \
    X(cairo_surface_destroy)                                                                       \
    X(cairo_surface_finish)                                                                        \
    X(cairo_surface_status)

struct CairoLibrary {
#define WIN16_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
    WIN16_CAIRO_FUNCTIONS(WIN16_CAIRO_MEMBER)
#undef WIN16_CAIRO_MEMBER
};

// Null when libcairo is not installed or lacks a function: nothing prints then.
const CairoLibrary* cairo() {
    static const CairoLibrary* loaded = [] {
        void* handle = host::open_library("libcairo.so.2");
        if (!handle)
            return static_cast<const CairoLibrary*>(nullptr);
        static CairoLibrary library;
        bool complete = true;
#define WIN16_CAIRO_LOAD(name)                                                                     \
    complete = host::bind_function(handle, #name, library.name) && complete;
        WIN16_CAIRO_FUNCTIONS(WIN16_CAIRO_LOAD)
#undef WIN16_CAIRO_LOAD
        return complete ? static_cast<const CairoLibrary*>(&library) : nullptr;
    }();
    return loaded;
}

constexpr int kDpi = 300;

cairo_status_t write_all(void* closure, const unsigned char* data, unsigned int length) {
    auto& job = *static_cast<PrintJob*>(closure);
    if (job.to_queue) {
        job.bytes.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    return job.file->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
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

// The paper of a DEVMODE, in hundredths of a millimetre: its own length and
// width when given, else its standard size, else A4.
host::PaperSize paper_of(const DEVMODE* mode) {
    struct Standard {
        int code;
        const char* name;
    };
    static constexpr Standard kSizes[] = {{DMPAPER_LETTER, "na_letter_8.5x11in"},
                                          {DMPAPER_LEGAL, "na_legal_8.5x14in"},
                                          {DMPAPER_A3, "iso_a3_297x420mm"},
                                          {DMPAPER_A4, "iso_a4_210x297mm"},
                                          {DMPAPER_A5, "iso_a5_148x210mm"}};
    host::PaperSize a4 = host::paper_size("iso_a4_210x297mm");
    if (!mode)
        return a4;
    if ((mode->dmFields & DM_PAPERLENGTH) && (mode->dmFields & DM_PAPERWIDTH) &&
        mode->dmPaperLength > 0 && mode->dmPaperWidth > 0) {
        // Tenths of a millimetre, up to a metre either way.
        host::PaperSize p;
        p.width = std::min(mode->dmPaperWidth, 10000) * 10;
        p.length = std::min(mode->dmPaperLength, 10000) * 10;
        for (const Standard& s : kSizes) {
            host::PaperSize k = host::paper_size(s.name);
            if (std::abs(k.width - p.width) <= 10 && std::abs(k.length - p.length) <= 10)
                return k;
        }
        return p;
    }
    if (mode->dmFields & DM_PAPERSIZE)
        for (const Standard& s : kSizes)
            if (s.code == mode->dmPaperSize)
                return host::paper_size(s.name);
    return a4;
}

int dots(int hundredths_of_mm) {
    return std::max(1, int(std::lround(hundredths_of_mm / 2540.0 * kDpi)));
}

bool open_document(DeviceContext& dc, const char* output) {
    PrintJob& job = *dc.job;
    if (job.pdf)
        return false; // a document is already open
    if (!cairo())
        return false;
    if (output && *output)
        job.output = output;
    job.to_queue = job.output.empty();
    job.job = 0;
    job.refusal.clear();
    job.bytes.clear();
    if (job.to_queue) {
        if (job.queue.empty())
            return false;
    } else {
        job.file = std::make_unique<host::ReplacingFile>(job.output);
        if (!job.file->ok()) {
            job.file.reset();
            return false;
        }
    }
    double w = dc.surface->width() * 72.0 / kDpi, h = dc.surface->height() * 72.0 / kDpi;
    cairo_surface_t* pdf = cairo()->cairo_pdf_surface_create_for_stream(write_all, &job, w, h);
    if (cairo()->cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo()->cairo_surface_destroy(pdf);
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
    cairo_surface_t* image = cairo()->cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page.data()), CAIRO_FORMAT_RGB24, page.width(),
        page.height(), page.width() * 4);
    cairo_t* cr = cairo()->cairo_create(pdf);
    cairo()->cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo()->cairo_set_source_surface(cr, image, 0, 0);
    cairo()->cairo_pattern_set_filter(cairo()->cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo()->cairo_paint(cr);
    cairo()->cairo_show_page(cr);
    bool ok = cairo()->cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo()->cairo_destroy(cr);
    cairo()->cairo_surface_destroy(image);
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
    cairo()->cairo_surface_finish(pdf);
    bool ok = !job.failed && cairo()->cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo()->cairo_surface_destroy(pdf);
    job.pdf = nullptr;
    if (job.to_queue) {
        std::string bytes = std::move(job.bytes);
        job.bytes.clear();
        if (!ok)
            return SP_ERROR;
        const host::PrintResult sent =
            host::print_pdf(job.queue, core::to_utf8(core::CodePage::Cp1252, job.title), bytes,
                            job.copies, job.paper);
        job.job = sent.job;
        job.refusal = sent.job ? std::string() : sent.reason;
        return sent.job ? 1 : SP_ERROR;
    }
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
        cairo()->cairo_surface_destroy(static_cast<cairo_surface_t*>(job.pdf));
        job.pdf = nullptr;
    }
    job.file.reset();
    job.bytes.clear();
}

QueuedJob LastQueuedJob(HDC h) {
    DeviceContext* dc = printer(h);
    if (!dc)
        return {};
    return {dc->job->job, dc->job->refusal};
}

PrintJob::~PrintJob() {
    abandon_document(*this);
}

} // namespace win16

using namespace win16;

HDC CreateDC(const char* driver, const char* device, const char* output, const void* init) {
    if (!driver)
        return nullptr;
    const auto* mode = static_cast<const DEVMODE*>(init);
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = DcKind::Printer;
    dc->logpixels = kDpi;
    dc->job = std::make_unique<PrintJob>();
    if (output)
        dc->job->output = output;
    if (device)
        dc->job->queue = device;
    dc->job->paper = paper_of(mode);
    if (mode && (mode->dmFields & DM_COPIES))
        dc->job->copies = std::clamp(mode->dmCopies, 1, 9999);
    const int width = dots(dc->job->paper.width), height = dots(dc->job->paper.length);
    dc->page = std::make_unique<host::FrameBuffer>(width, height, 0xFFFFFF);
    dc->surface = dc->page.get();
    dc->visible = Region::rect(0, 0, width, height);
    init_dc_state(*dc);
    dc->update_clip();
    return add_dc(std::move(dc));
}

int StartDoc(HDC h, const DOCINFO* info) {
    DeviceContext* dc = printer(h);
    if (!dc)
        return SP_ERROR;
    dc->job->title = info && info->lpszDocName ? info->lpszDocName : "";
    if (!open_document(*dc, info ? info->lpszOutput : nullptr))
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
        if (in && count > 0)
            dc->job->title.assign(static_cast<const char*>(in), std::size_t(count));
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
