#pragma once
// Text items edited in the outside scientific word processor: the text is
// written as its document "000.chi", the program runs on it, and a changed
// document is read back. The character tables and the document preamble come
// from "chi.tbl".
#include <cstdint>
#include <string>
#include <vector>

namespace mostrel::editor {

class Prim;

inline constexpr char kChiSignature[] = "Fenolux: ChiWriterPack V1.0";
constexpr int kChiRow = 188;           // 94 characters, then their fonts or attributes
constexpr int kChiOutRows = 14;        // one per attribute
constexpr int kChiInRows = 20;         // one per font
constexpr int kChiTableHeader = 6;     // the three lengths after the signature
static_assert(sizeof(kChiSignature) == 28);
inline constexpr char kChiDocument[] = "000.chi";
// Reading a text back stops once it passes this many bytes.
constexpr std::size_t kChiTextLimit = 19700;

// The font switch key of font 0-19.
char ChiFontKey(int font);

// Loads both tables and the preamble: 0 (also when loaded already), -1 not
// opened, -2 header unreadable, -4 a table shorter than its rows, or a table
// or the preamble cut short.
int ChiTablesLoad(const char* name = "chi.tbl");
void ChiTablesFree();
bool ChiTablesLoaded();
// The word processor is configured and the tables are there.
bool ChiAvailable();

// The document for an attributed text: preamble, text, tail.
std::string ChiDocumentText(const char* text);
// The attributed text of a document; "\xCD" "No text!" when it holds nothing printable.
std::string ChiReadDocument(const std::string& document);

// Writes "000.chi" in the current directory, runs the word processor on it
// and takes the text back when the document changed: 1 then, else 0.
int ChiEditText(std::string& text);
// The same without the question.
int ChiExchange(std::string& text);
// The text editor of text items once the word processor is configured: 2
// when the text came back changed, 1 when it came back as it was, 0 when
// none came back (declined, or the document left unsaved) or the item has
// no text.
int ChiTextEditor(Prim& item);
// Runs the configured program on the document (the document's directory
// current, its name as argument); 0 when none is configured.
int RunChiWriter(const std::string& document);

// The shipped table file's bytes (the data build writes them to "CHI.TBL").
std::vector<std::uint8_t> ChiTableFile();

} // namespace mostrel::editor
