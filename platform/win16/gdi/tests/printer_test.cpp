#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gdi_fixture.h"
#include "win16/gdi_port.h"

namespace {

// Never the source tree: the build folder, or a fresh folder of this run's own
// (removed at the end), since other runs on the machine write the same names.
struct OutputDir {
    std::filesystem::path path;
    bool own = false;
    OutputDir() {
        if (const char* d = std::getenv("TEST_OUTPUT_DIR")) {
            path = d;
            return;
        }
        std::string t = (std::filesystem::temp_directory_path() / "printer_test.XXXXXX").string();
        own = ::mkdtemp(t.data()) != nullptr;
        path = t;
    }
    ~OutputDir() {
        std::error_code ec;
        if (own)
            std::filesystem::remove_all(path, ec);
    }
};

std::string out_path(const std::string& name) {
    static const OutputDir dir;
    return (dir.path / name).string();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Printer, PagesBecomeAPdfDocument) {
    std::string path = out_path("figure.pdf");
    std::filesystem::remove(path);
    HDC dc = CreateDC("PDF", "PDF", path.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    int query = NEXTBAND;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof query, &query, nullptr), 1);
    ASSERT_EQ(Escape(dc, STARTDOC, 6, "Figure", nullptr), 1);
    for (int page = 0; page < 2; ++page) {
        // Banding as the class library does it: draw into each band until an empty one.
        RECT band;
        while (Escape(dc, NEXTBAND, 0, nullptr, &band) > 0 && band.right > band.left)
            Ellipse(dc, 100, 100, 2000, 1500);
    }
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing before the end
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
    DeleteDC(dc);
    std::string pdf = slurp(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += e.path().filename().string().rfind("figure.pdf", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST(Printer, AbortedOrFailedDocumentsLeaveNoFile) {
    std::string path = out_path("aborted.pdf");
    std::filesystem::remove(path);
    HDC dc = CreateDC("PDF", nullptr, nullptr, nullptr);
    EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR); // neither a file nor a printer
    DOCINFO doc{sizeof(DOCINFO), "Figure", path.c_str()};
    ASSERT_EQ(StartDoc(dc, &doc), 1);
    StartPage(dc);
    Rectangle(dc, 10, 10, 500, 500);
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(path));
    HDC bad = CreateDC("PDF", "PDF", out_path("missing/dir/x.pdf").c_str(), nullptr);
    EXPECT_EQ(StartDoc(bad, nullptr), SP_ERROR);
    DeleteDC(bad);
}

// The paper of the set-up, by its size or its standard code; the copies go
// with a document sent to a printer of the system.
TEST(Printer, ThePaperOfTheSetUpSizesThePage) {
    const struct {
        DWORD fields;
        int code, width, length; // tenths of a millimetre
        int horzres, vertres, horzsize;
    } cases[] = {
        {0, 0, 0, 0, 2480, 3508, 210},                                 // none: A4
        {DM_PAPERSIZE, DMPAPER_LETTER, 0, 0, 2550, 3300, 216},
        {DM_PAPERSIZE, DMPAPER_A5, 0, 0, 1748, 2480, 148},
        {DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 2970, 4200, 3508, 4961, 297}, // A3 by its size
        {DM_PAPERWIDTH | DM_PAPERLENGTH, 0, -5, 4200, 2480, 3508, 210},   // nonsense: A4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horzres);
        DEVMODE mode{};
        mode.dmFields = c.fields;
        mode.dmPaperSize = c.code;
        mode.dmPaperWidth = c.width;
        mode.dmPaperLength = c.length;
        HDC dc = CreateDC("PDF", nullptr, nullptr, &mode);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzres);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertres);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzsize);
        DeleteDC(dc);
    }
}

// A document for a printer the system does not have (here no print server at
// all) is refused when it ends, and the refusal is kept.
TEST(Printer, ADocumentNoPrinterTakesIsRefused) {
    HDC dc = CreateDC("CUPS", "absente", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Figure", nullptr};
    ASSERT_EQ(StartDoc(dc, &doc), 1);
    StartPage(dc);
    Rectangle(dc, 10, 10, 500, 500);
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    const win16::QueuedJob sent = win16::LastQueuedJob(dc);
    EXPECT_EQ(sent.job, 0);
    EXPECT_FALSE(sent.refusal.empty());
    DeleteDC(dc);
}

} // namespace
