#pragma once
// The system's printers: the print queues of its CUPS server, their paper
// sizes, and documents sent to them as PDF. A server that is absent or does
// not answer within a few seconds leaves no queue; nothing waits for ever.
#include <string>
#include <vector>

namespace host {

struct PrintQueue {
    std::string name; // as the system spells it (UTF-8): "queue" or "queue/instance"
    std::string info; // its description, possibly empty
    bool is_default = false;
};

// A paper size in hundredths of a millimetre; name is the size's standard
// name ("iso_a4_210x297mm"), label the short one people know ("A4").
struct PaperSize {
    std::string name, label;
    int width = 0, length = 0;
};

// The queues of the print server, the default one first, then by name; empty
// when no server answers.
std::vector<PrintQueue> print_queues();

// Whether the server answers and knows the queue.
bool print_queue_exists(const std::string& queue);

// The paper sizes a queue offers, its default first; empty when the server
// cannot tell.
std::vector<PaperSize> paper_sizes(const std::string& queue);

// The well-known size of a standard name ("iso_a4_210x297mm", "na_letter_8.5x11in");
// width and length 0 when the name is none.
PaperSize paper_size(const std::string& name);

struct PrintResult {
    int job = 0;        // the server's number for the job, 0 when refused
    std::string reason; // why it was refused, as the server says it (UTF-8)
};

// Sends one PDF document to a queue under title, copies times, on the paper of
// that size, at its size (never scaled to the paper's margins).
PrintResult print_pdf(const std::string& queue, const std::string& title, const std::string& pdf,
                      int copies, const PaperSize& paper);

// The server asked from now on (the socket or host that CUPS_SERVER would
// name); empty: the system's own, as configured.
void use_print_server(const std::string& server);

} // namespace host
