// The system's printers through a print server: none at all, one that never
// answers, and the tests' own (a CUPS server with a cups-pdf queue).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/printers.h"
#include "host_testing/command_output.h"
#include "host_testing/print_server.h"

namespace {

// Tests write their sockets here; without TEST_OUTPUT_DIR set they fall back to the system's
// temporary folder.
std::filesystem::path OutputDir() {
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    return dir ? dir : std::filesystem::temp_directory_path();
}

// A one-page PDF of the given size in points, a black square in its corner.
std::string OnePagePdf(int width, int height) {
    const std::string content = "0 0 0 rg 72 72 144 144 re f\n";
    std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
            std::to_string(height) + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
            "endstream"};
    std::string pdf = "%PDF-1.4\n";
    // The cross-reference table's first entry is the free head for object 0, so it counts five
    // entries: that head and the four objects.
    std::string xref = "xref\n0 5\n0000000000 65535 f \n";
    for (int k = 0; k < 4; ++k) {
        char line[32];
        // Each entry is the object's byte offset, taken before the object is appended: the first
        // object follows the 9-byte header, giving "0000000009 00000 n \n", 20 bytes as every
        // entry must be.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
        xref += line;
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    // startxref must give the table's own offset, which is where the last object ends.
    const std::size_t at = pdf.size();
    return pdf + xref + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) +
           "\n%%EOF\n";
}

// Sizes are in hundredths of a millimetre: A4's 210 mm gives 21000, and Letter's 8.5 in (215.9 mm)
// gives 21590.
TEST(PaperSizes, StandardNamesGiveTheirSizeAndShortName) {
    const struct {
        const char* name;
        const char* label;
        int width, length;
    } cases[] = {
        {"iso_a4_210x297mm", "A4", 21000, 29700},
        {"iso_a5_148x210mm", "A5", 14800, 21000},
        {"na_letter_8.5x11in", "Letter", 21590, 27940},
        {"custom_min_10x10mm", "", 0, 0}, // a range, not a size
        {"nonsense", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const host::PaperSize p = host::paper_size(c.name);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.length, c.length);
        // A name with no fixed size gives zero width and length, and its label is not checked.
        if (c.width) {
            EXPECT_EQ(p.label, c.label);
        }
    }
}

TEST(PrintQueues, WithoutAServerThereIsNoQueueAndNothingGoes) {
    // The socket's folder does not exist, so every connection fails at once.
    host::use_print_server((OutputDir() / "no-server-here" / "cups.sock").string());
    EXPECT_TRUE(host::print_queues().empty());
    EXPECT_FALSE(host::print_queue_exists("PDF"));
    EXPECT_TRUE(host::paper_sizes("PDF").empty());
    const host::PrintResult r =
        host::print_pdf("PDF", "essai", OnePagePdf(595, 842), 1, host::paper_size("iso_a4_210x297mm"));
    // A job number of 0 marks a print that did not go, with the reason filled in.
    EXPECT_EQ(r.job, 0);
    EXPECT_FALSE(r.reason.empty());
    // An empty name hands the choice back to the environment, so later tests are not left pointing
    // at the missing server.
    host::use_print_server("");
}

// A server that takes the connection and never answers is given up: the
// printers' list comes back empty instead of holding the program.
TEST(PrintQueues, AServerThatNeverAnswersIsGivenUp) {
    // The process id keeps runs from sharing one socket; the unlink clears a file left by an
    // earlier run, which would make bind fail.
    const std::string path = (OutputDir() / ("silent-" + std::to_string(getpid()) + ".sock")).string();
    ::unlink(path.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size, and a longer path would be cut short and bind somewhere else.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket listens but never accepts or reads, so a client's connection waits in the backlog
    // with no answer.
    ASSERT_EQ(::listen(s, 16), 0);
    host::use_print_server(path);
    EXPECT_TRUE(host::print_queues().empty());
    EXPECT_TRUE(host::paper_sizes("PDF").empty());
    ::close(s);
    ::unlink(path.c_str());
    host::use_print_server("");
}

class TestServer : public ::testing::Test {
protected:
    // Without the tests' own server the test is skipped; otherwise `on` points printing at that
    // server until the fixture is destroyed, when its destructor hands the choice back.
    void SetUp() override {
        std::string why;
        auto s = host::testing::TestPrintServer(why);
        if (!s)
            GTEST_SKIP() << why;
        server = *s;
        on = std::make_unique<host::testing::UsePrintServer>(server);
    }
    host::testing::PrintServer server;
    std::unique_ptr<host::testing::UsePrintServer> on;
};

TEST_F(TestServer, ListsItsQueuesTheDefaultFirstWithTheirPapers) {
    const auto queues = host::print_queues();
    ASSERT_GE(queues.size(), 2u);
    // The default queue comes first in the list.
    EXPECT_EQ(queues.front().name, server.printer);
    EXPECT_TRUE(queues.front().is_default);
    EXPECT_TRUE(host::print_queue_exists(server.printer));
    // A name the server does not have must not count as a queue.
    EXPECT_FALSE(host::print_queue_exists(server.printer + "-absente"));
    const auto papers = host::paper_sizes(server.printer);
    ASSERT_FALSE(papers.empty());
    bool a4 = false, letter = false;
    for (const auto& p : papers) {
        a4 = a4 || (p.name == "iso_a4_210x297mm" && p.width == 21000 && p.length == 29700);
        letter = letter || (p.name == "na_letter_8.5x11in" && p.label == "Letter");
    }
    EXPECT_TRUE(a4);
    EXPECT_TRUE(letter);
}

TEST_F(TestServer, ADocumentPrintsWithItsTitleCopiesAndPaper) {
    // 612 by 792 points is Letter (8.5 and 11 inches at 72 points each), matching the paper asked
    // for and the size pdfinfo must report.
    const host::PrintResult r = host::print_pdf(server.printer, "deux copies", OnePagePdf(612, 792),
                                                2, host::paper_size("na_letter_8.5x11in"));
    ASSERT_GT(r.job, 0) << r.reason;
    const auto job = host::testing::WaitForJob(server, r.job);
    EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.title, "deux copies");
    const std::string file = host::testing::JobFile(server, r.job);
    ASSERT_FALSE(file.empty());
    // cups-pdf writes one copy whatever the job asks: the copies are the job's.
    EXPECT_EQ(host::testing::JobAttribute(server, r.job, "copies"), "2");
    EXPECT_EQ(host::testing::JobAttribute(server, r.job, "media"), "na_letter_8.5x11in");
    // The path is quoted for the shell, and stderr is merged so that a failure shows in the
    // message.
    const std::string info = host::testing::CommandOutput("pdfinfo '" + file + "' 2>&1");
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

TEST_F(TestServer, ARefusingQueueSaysWhy) {
    ASSERT_FALSE(server.refusing.empty());
    const host::PrintResult r = host::print_pdf(server.refusing, "refus", OnePagePdf(595, 842), 1,
                                                host::paper_size("iso_a4_210x297mm"));
    EXPECT_EQ(r.job, 0);
    EXPECT_FALSE(r.reason.empty());
    // An empty PaperSize is passed, so the refusal comes from the queue being absent, not from the
    // paper.
    const host::PrintResult absent = host::print_pdf(server.printer + "-absente", "absent",
                                                     OnePagePdf(595, 842), 1, {});
    EXPECT_EQ(absent.job, 0);
    EXPECT_FALSE(absent.reason.empty());
}

} // namespace
