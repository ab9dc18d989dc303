#include "host/printers.h"

#include <cups/cups.h>
#include <cups/pwg.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "host/loaded_library.h"

namespace host {

namespace {

// libcups and what it pulls in (Kerberos, TLS, service discovery) are bound
// when a printer is first asked for, not at every start of the program.
#define HOST_CUPS_FUNCTIONS(X)                                                                     \
    X(cupsAddOption)                                                                               \
    X(cupsCancelJob2)                                                                              \
    X(cupsCreateJob)                                                                               \
    X(cupsDoRequest)                                                                               \
    X(cupsEncryption)                                                                              \
    X(cupsFinishDocument)                                                                          \
    X(cupsFreeDests)                                                                               \
    X(cupsFreeOptions)                                                                             \
    X(cupsGetDest)                                                                                 \
    X(cupsGetDests2)                                                                               \
    X(cupsGetOption)                                                                               \
    X(cupsLastErrorString)                                                                         \
    X(cupsServer)                                                                                  \
    X(cupsSetPasswordCB2)                                                                          \
    X(cupsSetServer)                                                                               \
    X(cupsStartDocument)                                                                           \
    X(cupsWriteRequestData)                                                                        \
    X(httpAssembleURIf)                                                                            \
    X(httpClose)                                                                                   \
    X(httpConnect2)                                                                                \
    X(httpSetTimeout)                                                                              \
    X(ippAddString)                                                                                \
    X(ippAddStrings)                                                                               \
    X(ippDelete)                                                                                   \
    X(ippFindAttribute)                                                                            \
    X(ippGetCount)                                                                                 \
    X(ippGetString)                                                                                \
    X(ippNewRequest)                                                                               \
    X(ippPort)                                                                                     \
    X(pwgMediaForPWG)

struct CupsLibrary {
#define HOST_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_CUPS_FUNCTIONS(HOST_CUPS_MEMBER)
#undef HOST_CUPS_MEMBER
};

// Null when libcups is not installed or lacks a function: no printer then.
const CupsLibrary* cups() {
    static const CupsLibrary* loaded = [] {
        void* handle = open_library("libcups.so.2");
        if (!handle)
            return static_cast<const CupsLibrary*>(nullptr);
        static CupsLibrary library;
        bool complete = true;
#define HOST_CUPS_LOAD(name) complete = bind_function(handle, #name, library.name) && complete;
        HOST_CUPS_FUNCTIONS(HOST_CUPS_LOAD)
#undef HOST_CUPS_LOAD
        return complete ? static_cast<const CupsLibrary*>(&library) : nullptr;
    }();
    return loaded;
}

// A server that does not answer is given up after these: the user waits a few
// seconds at most for a dialog, never for ever.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 4.0;
constexpr std::size_t kChunk = 64 * 1024;

// A server asking for a password would have libcups ask on the terminal,
// which nobody reads: no password is given, the request is refused.
void NoPasswords() {
    static const bool done = [] {
        cups()->cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*,
                                      void*) -> const char* { return nullptr; },
                                   nullptr);
        return true;
    }();
    static_cast<void>(done);
}

// A server that let a request time out is not asked again for a while: each
// dialog would otherwise wait for it anew, several times over.
std::chrono::steady_clock::time_point silent_until;
constexpr auto kSilentPause = std::chrono::seconds(30);

class Connection {
public:
    Connection() {
        NoPasswords();
        if (std::chrono::steady_clock::now() < silent_until)
            return;
        int cancel = 0;
        http_ = cups()->httpConnect2(cups()->cupsServer(), cups()->ippPort(), nullptr, AF_UNSPEC,
                                     cups()->cupsEncryption(), 1, kConnectMilliseconds, &cancel);
        if (http_)
            cups()->httpSetTimeout(
                http_, kAnswerSeconds,
                [](http_t*, void* data) {
                    *static_cast<bool*>(data) = true;
                    return 0;
                },
                &timed_out_);
        else if (errno == ETIMEDOUT)
            silent_until = std::chrono::steady_clock::now() + kSilentPause;
    }
    ~Connection() {
        if (http_)
            cups()->httpClose(http_);
        if (timed_out_)
            silent_until = std::chrono::steady_clock::now() + kSilentPause;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    http_t* get() const { return http_; }

private:
    http_t* http_ = nullptr;
    bool timed_out_ = false;
};

struct Dests {
    cups_dest_t* list = nullptr;
    int count = 0;
    explicit Dests(http_t* http) {
        if (http)
            count = cups()->cupsGetDests2(http, &list);
    }
    ~Dests() { cups()->cupsFreeDests(count, list); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    // "queue" or "queue/instance".
    cups_dest_t* find(const std::string& queue) const {
        const auto slash = queue.find('/');
        const std::string name = queue.substr(0, slash);
        const std::string instance = slash == std::string::npos ? "" : queue.substr(slash + 1);
        return cups()->cupsGetDest(name.c_str(), instance.empty() ? nullptr : instance.c_str(),
                                   count, list);
    }
};

std::string QueueName(const cups_dest_t& d) {
    std::string name = d.name ? d.name : "";
    if (d.instance && *d.instance)
        name += std::string("/") + d.instance;
    return name;
}

struct IppDeleter {
    void operator()(ipp_t* p) const { cups()->ippDelete(p); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

std::string Reason() {
    const char* r = cups()->cupsLastErrorString();
    return r && *r ? r : "?";
}

} // namespace

void use_print_server(const std::string& server) {
    if (!cups())
        return;
    cups()->cupsSetServer(server.empty() ? nullptr : server.c_str());
    silent_until = {};
}

std::vector<PrintQueue> print_queues() {
    if (!cups())
        return {};
    Connection http;
    Dests dests(http.get());
    std::vector<PrintQueue> queues;
    for (int k = 0; k < dests.count; ++k) {
        const cups_dest_t& d = dests.list[k];
        const char* info = cups()->cupsGetOption("printer-info", d.num_options, d.options);
        queues.push_back({QueueName(d), info ? info : "", d.is_default != 0});
    }
    std::stable_sort(queues.begin(), queues.end(), [](const PrintQueue& a, const PrintQueue& b) {
        return a.is_default > b.is_default;
    });
    return queues;
}

bool print_queue_exists(const std::string& queue) {
    if (!cups())
        return false;
    Connection http;
    Dests dests(http.get());
    return !queue.empty() && dests.find(queue) != nullptr;
}

PaperSize paper_size(const std::string& name) {
    PaperSize p;
    p.name = name;
    if (name.starts_with("custom_") || !cups())
        return p;
    const pwg_media_t* m = cups()->pwgMediaForPWG(name.c_str());
    if (!m)
        return p;
    p.width = m->width;
    p.length = m->length;
    if (m->ppd && *m->ppd) {
        p.label = m->ppd;
    } else {
        // "iso_a4_210x297mm": the part between the class and the size.
        const auto a = name.find('_'), b = name.rfind('_');
        p.label = a != std::string::npos && b > a ? name.substr(a + 1, b - a - 1) : name;
    }
    return p;
}

std::vector<PaperSize> paper_sizes(const std::string& queue) {
    if (!cups())
        return {};
    Connection http;
    Dests dests(http.get());
    cups_dest_t* dest = dests.find(queue);
    if (!dest)
        return {};
    const char* uri =
        cups()->cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    char built[1024];
    if (!uri) {
        cups()->httpAssembleURIf(HTTP_URI_CODING_ALL, built, sizeof built, "ipp", nullptr,
                                 "localhost", cups()->ippPort(), "/printers/%s", dest->name);
        uri = built;
    }
    ipp_t* request = cups()->ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups()->ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"media-supported", "media-default"};
    cups()->ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                          nullptr, wanted);
    Ipp answer(cups()->cupsDoRequest(http.get(), request, "/"));
    if (!answer)
        return {};
    std::vector<PaperSize> sizes;
    auto add = [&](const char* name, bool first) {
        if (!name)
            return;
        PaperSize p = paper_size(name);
        if (p.width <= 0 || p.length <= 0)
            return;
        for (const PaperSize& s : sizes)
            if (s.name == p.name)
                return;
        if (first)
            sizes.insert(sizes.begin(), p);
        else
            sizes.push_back(p);
    };
    if (ipp_attribute_t* a =
            cups()->ippFindAttribute(answer.get(), "media-supported", IPP_TAG_ZERO))
        for (int k = 0; k < cups()->ippGetCount(a); ++k)
            add(cups()->ippGetString(a, k, nullptr), false);
    // The default is moved first (or added when the list lacks it).
    if (ipp_attribute_t* a =
            cups()->ippFindAttribute(answer.get(), "media-default", IPP_TAG_ZERO)) {
        const char* d = cups()->ippGetString(a, 0, nullptr);
        sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                                   [&](const PaperSize& s) { return d && s.name == d; }),
                    sizes.end());
        add(d, true);
    }
    return sizes;
}

PrintResult print_pdf(const std::string& queue, const std::string& title, const std::string& pdf,
                      int copies, const PaperSize& paper) {
    if (!cups())
        return {0, "libcups.so.2 cannot be loaded"};
    Connection http;
    if (!http.get())
        return {0, Reason()};
    Dests dests(http.get());
    cups_dest_t* dest = dests.find(queue);
    if (!dest)
        return {0, "no such printer: " + queue};
    // The queue's own options first (an instance's saved choices), then what
    // was asked here.
    int count = 0;
    cups_option_t* options = nullptr;
    for (int k = 0; k < dest->num_options; ++k)
        count =
            cups()->cupsAddOption(dest->options[k].name, dest->options[k].value, count, &options);
    count = cups()->cupsAddOption("copies", std::to_string(std::clamp(copies, 1, 9999)).c_str(),
                                  count, &options);
    if (!paper.name.empty())
        count = cups()->cupsAddOption("media", paper.name.c_str(), count, &options);
    // A figure printed at so many millimetres a unit keeps that size.
    count = cups()->cupsAddOption("print-scaling", "none", count, &options);
    PrintResult result;
    const int job = cups()->cupsCreateJob(http.get(), dest->name, title.c_str(), count, options);
    cups()->cupsFreeOptions(count, options);
    if (job <= 0)
        return {0, Reason()};
    bool sent = cups()->cupsStartDocument(http.get(), dest->name, job, title.c_str(),
                                          CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    for (std::size_t at = 0; sent && at < pdf.size(); at += kChunk)
        sent =
            cups()->cupsWriteRequestData(http.get(), pdf.data() + at,
                                         std::min(kChunk, pdf.size() - at)) == HTTP_STATUS_CONTINUE;
    const ipp_status_t status = cups()->cupsFinishDocument(http.get(), dest->name);
    if (!sent || status > IPP_STATUS_OK_CONFLICTING) {
        result.reason = Reason();
        cups()->cupsCancelJob2(http.get(), dest->name, job, 0);
        return result;
    }
    result.job = job;
    return result;
}

} // namespace host
