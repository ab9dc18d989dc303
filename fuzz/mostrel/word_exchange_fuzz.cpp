// Takes outside bytes as the word processor's document, as a table file and
// as a parameter file: the text read back is well formed and within its
// limit and can be written again, tables are loaded whole or not at all,
// lookups stay in their lines, however long.
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "editor/outside_programs.h"
#include "editor/word_exchange.h"
#include "fuzz_file.h"
#include "mostrel/attr_text.h"

using namespace mostrel;
using namespace mostrel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The shipped tables, then the document.
    const auto table = ChiTableFile();
    const std::string tables = fuzzing::InputFile("chi.tbl", table.data(), table.size());
    ChiTablesFree();
    if (ChiTablesLoad(tables.c_str()) != 0)
        std::abort();
    const std::string text = ChiReadDocument(bytes);
    if (text.empty() || text.size() > kChiTextLimit + 400 || std::strlen(text.c_str()) != text.size())
        std::abort();
    AttrReadReset();
    AttrChar unit;
    std::size_t units = 0;
    for (const char* at = text.c_str(); AttrReadChar(unit, at);)
        if (unit.attr > 13 || ++units > text.size())
            std::abort();
    // Written again, it is a document that reads.
    if (ChiReadDocument(ChiDocumentText(text.c_str())).empty())
        std::abort();
    ::unlink(tables.c_str());

    // The same bytes as a table file: loaded whole or refused.
    const std::string bad = fuzzing::InputFile("bad.tbl", data, size);
    ChiTablesFree();
    const int r = ChiTablesLoad(bad.c_str());
    if ((r == 0) != ChiTablesLoaded() || r < -4 || r > 0)
        std::abort();
    ChiTablesFree();
    ::unlink(bad.c_str());

    // And as a parameter file: a value is read whole, however long, and stays
    // within its line.
    const std::string par = fuzzing::InputFile("comp.par", data, size);
    if (std::FILE* f = std::fopen(par.c_str(), "r")) {
        for (const char* key : {"PICT", "CHI", "TRANSFER", "KEY1"})
            if (auto v = ParamFileLookup(f, key);
                v && (v->size() > size || v->find('\n') != std::string::npos))
                std::abort();
        std::fclose(f);
    }
    ::unlink(par.c_str());
    return 0;
}
