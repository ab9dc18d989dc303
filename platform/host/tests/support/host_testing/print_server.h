#pragma once
// The print server that scripts/test.sh starts for the tests (a CUPS server of
// their own with a cups-pdf queue that writes PDF files): where it is, and the
// jobs it has finished. Tests that include this link libcups.
#include <cups/cups.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "host/printers.h"

namespace host::testing {

struct PrintServer {
    std::string socket;   // what CUPS_SERVER names
    std::string printer;  // the cups-pdf queue, the server's default
    std::string refusing; // a queue that refuses every job
    std::string output;   // where cups-pdf writes its files
};

// Null with the reason in why when the script did not start the server (for
// instance when ctest runs by hand).
inline std::optional<PrintServer> TestPrintServer(std::string& why) {
    auto get = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    PrintServer s{get("TEST_CUPS_SERVER"), get("TEST_CUPS_PRINTER"), get("TEST_CUPS_REFUSING"),
                  get("TEST_CUPS_OUTPUT")};
    if (s.socket.empty() || s.printer.empty() || s.output.empty()) {
        why = "no print server of the tests' own: TEST_CUPS_SERVER is set by scripts/test.sh, "
              "which starts one (scripts/cups_test_server.sh)";
        return std::nullopt;
    }
    return s;
}

// Prints on that server while it lives; the one the environment names after.
struct UsePrintServer {
    explicit UsePrintServer(const PrintServer& s) { host::use_print_server(s.socket); }
    ~UsePrintServer() { host::use_print_server(""); }
    UsePrintServer(const UsePrintServer&) = delete;
    UsePrintServer& operator=(const UsePrintServer&) = delete;
};

// Waits for the job to be finished on the server, and gives its state and
// title; the state is 0 when the job was never seen ending. A job goes through
// the PDF printer's filters (ghostscript twice), after the other tests' jobs:
// on a loaded machine that takes minutes.
struct FinishedJob {
    int state = 0;
    std::string title;
};
inline FinishedJob WaitForJob(const PrintServer& s, int id) {
    cupsSetServer(s.socket.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    while (std::chrono::steady_clock::now() < end) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        FinishedJob found;
        for (int k = 0; k < n; ++k)
            if (jobs[k].id == id && jobs[k].state >= IPP_JSTATE_CANCELED) {
                found.state = jobs[k].state;
                found.title = jobs[k].title ? jobs[k].title : "";
            }
        cupsFreeJobs(n, jobs);
        if (found.state)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// An attribute of a job as the server keeps it ("copies", "media"), as text;
// empty when the job or the attribute is not there.
inline std::string JobAttribute(const PrintServer& s, int id, const char* name) {
    cupsSetServer(s.socket.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    if (ipp_attribute_t* a = answer ? ippFindAttribute(answer, name, IPP_TAG_ZERO) : nullptr) {
        char text[256];
        ippAttributeString(a, text, sizeof text);
        value = text;
    }
    ippDelete(answer);
    return value;
}

// The file cups-pdf wrote for a job, labelled with its number before or after
// its title ("job_<id>-<title>.pdf", "<title>-job_<id>.pdf"); empty when none.
inline std::string JobFile(const PrintServer& s, int id) {
    const std::string before = "job_" + std::to_string(id) + "-";
    const std::string after = "-job_" + std::to_string(id) + ".pdf";
    std::string found;
    if (DIR* d = opendir(s.output.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            const bool pdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0;
            if (pdf && (name.rfind(before, 0) == 0 ||
                        (name.size() > after.size() &&
                         name.compare(name.size() - after.size(), after.size(), after) == 0)))
                found = s.output + "/" + name;
        }
        closedir(d);
    }
    return found;
}

} // namespace host::testing
