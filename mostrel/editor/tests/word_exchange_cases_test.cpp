// The word processor's exchange case by case, through the editor: a selected
// text item edited by its key ("_ChOwn"), the question answered, and a
// stand-in program in place of the word processor that keeps the document
// it was given and leaves what a case wants in its place.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "case_fixture.h"
#include "editor/create.h"
#include "editor/outside_programs.h"
#include "editor/word_exchange.h"
#include "mostrel/attr_text.h"
#include "mostrel/pc_machine.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;

// Drives the editor's exchange with an outside word processor, using a shell script as the outside
// program. The fixture places a selected text item, runs the editor's key command and answers its
// question. The script first copies the document it is handed to seen.chi, so a case can check
// what was written between the shared preamble and the fixed tail. It then does whatever else the
// case asks, such as copying reply.chi over the document or resetting its time stamp. SetUp loads
// the shipped table file and moves both the host and the emulated machine into the test folder,
// and TearDown undoes each step. Most cases run in order inside one test on one fixture, so a case
// that reloads the tables puts the shipped ones back before the next.
const std::string kEol = "\r\n";
// Every written document ends in these four lines after its last text line; Body cuts them off,
// and reading back leaves them out of the text (the case 37).
const std::string kTail = "\r\n\\+\r\n\\,\r\n\\-\r\n\\=";

// One-character switch into attribute attr, taken from kAttrSwitch; the cases build attributed
// text by putting it before the characters it governs.
std::string A(int attr) {
    return std::string(1, char(kAttrSwitch[std::size_t(attr)]));
}
std::string Str(const std::vector<std::uint8_t>& b) {
    return {b.begin(), b.end()};
}
// The shipped table file and its parts.
const std::vector<std::uint8_t>& Table() {
    // Read once on first use and kept for the run; callers that change bytes copy it first.
    static const auto file = ChiTableFile();
    return file;
}
std::string Preamble() {
    // The layout the tests rely on: a 34-byte header, the 2632-byte output table, the 3760-byte
    // input table, then the preamble to the end, so 34 + 2632 + 3760 + 520 = 6946 bytes in all.
    return {Table().begin() + 34 + 2632 + 3760, Table().end()};
}

class ExchangeCaseTest : public CaseTest {
public:
    // Saves both current folders before changing them, then loads the tables from a copy written
    // into the test folder. It installs ChiTextEditor in the multi-line text hook and only then
    // opens the view that the cases edit in.
    void SetUp() override {
        CaseTest::SetUp();
        // The document and the program are in the current folder, for the
        // machine and the host alike.
        saved_cwd = fs::current_path();
        ASSERT_TRUE(Pc().dos().paths().current_directory(0, saved_dos));
        fs::current_path(dir);
        ASSERT_EQ(Pc().dos().paths().change_directory(DosPathOf(dir.string())), 0);
        mostrel::testing::WriteBytes(dir / "chi.tbl", Table());
        ASSERT_EQ(ChiTablesLoad((dir / "chi.tbl").c_str()), 0);
        MultiLineTextEditor() = ChiTextEditor;
        view = OpenAt();
    }
    // Undoes SetUp in reverse: it clears the hook and any program path set by Program and frees
    // the tables. It then restores the machine's folder as a rooted path, and the host's folder
    // last.
    void TearDown() override {
        MultiLineTextEditor() = nullptr;
        Outside() = OutsideSettings{};
        ChiTablesFree();
        Pc().dos().paths().change_directory("\\" + saved_dos);
        fs::current_path(saved_cwd);
        CaseTest::TearDown();
    }
    // The stand-in: keeps the document as "seen.chi", then runs the body.
    void Program(const std::string& body) {
        const fs::path program = dir / "chi.sh";
        // $1 is the document's name as the program gets it (the case 34). The copy to seen.chi
        // records exactly what was written before the body runs and may change or remove it.
        std::ofstream(program) << "#!/bin/sh\ncp \"$1\" seen.chi\n" << body << "\n";
        // owner_all makes the script executable for the run.
        fs::permissions(program, fs::perms::owner_all);
        // Pointing the settings at the script is what makes the editor offer the exchange; an
        // empty path means no program, as the case 60 shows, hence the check.
        Outside().chi = DosPathOf(program.string());
        ASSERT_FALSE(Outside().chi.empty());
    }
    // Only writes reply.chi; a case that also wants other steps pairs it with its own Program, as
    // the cases 41 and 62 do.
    void Reply(const std::string& document) {
        mostrel::testing::WriteBytes(dir / "reply.chi",
                                     std::vector<std::uint8_t>(document.begin(), document.end()));
    }
    // The stand-in puts these bytes in the document's place.
    void Replies(const std::string& document) {
        Reply(document);
        Program("cp reply.chi \"$1\"");
    }
    // A selected text item of the text, edited by its key; yes to the question.
    TextBearingPrim* Edit(const std::string& text, std::uint16_t answer = 13) {
        // Clearing the items and the undo journal first leaves the new item as the only one. Undos
        // then counts only records made by this edit.
        ClearObjects(view->items);
        JournalClearUndo(*Pics().current);
        // Placed at 1000,1000 and marked selected so the command acts on it without any mouse
        // work.
        auto* item = Make<TextBearingPrim>(kText, {{1000, 1000}});
        item->text = text;
        item->selected = 1;
        AppendObject(view->items, item);
        // Removing seen.chi means a case that finds none knows the script never ran this time.
        fs::remove(dir / "seen.chi");
        // The answer is queued before the command runs; 13 says yes and 27 refuses, as the case 31
        // shows.
        Answer({answer});
        Do("_ChOwn");
        // Read from the list after the command, since the item the exchange leaves is what the
        // cases check.
        return static_cast<TextBearingPrim*>(view->items.head);
    }
    // A new text item placed in an empty picture, the stand-in putting these
    // bytes in the document's place; yes to the question.
    void NewText(const std::string& document) {
        ClearObjects(view->items);
        JournalClearUndo(*Pics().current);
        Replies(document);
        Answer({13});
        // A refresh and Settle come before the tool key. The press and release at 30,30 place the
        // new text item, and the last Settle lets the exchange for it finish.
        RequestRefresh();
        Settle();
        Key(KeyOf("_NText"));
        Mouse(kEvMouseDown, {30, 30});
        Mouse(kEvMouseUp, {30, 30});
        Settle();
    }
    // The whole document as the script found it when it started.
    std::string Seen() const { return Str(Read("seen.chi")); }
    // The document's text part: after the preamble, before the tail.
    std::string Body() const {
        const std::string seen = Seen();
        // Anything not framed by the shipped preamble and kTail comes back as a message holding
        // the whole document, so a failed comparison shows what was written. For the text ab, seen
        // is Preamble() + \+ CRLF \1ab + kTail, and the body is \+ CRLF \1ab.
        if (seen.rfind(Preamble(), 0) != 0 || seen.size() < Preamble().size() + kTail.size() ||
            seen.substr(seen.size() - kTail.size()) != kTail)
            return "(not a document: " + seen + ")";
        return seen.substr(Preamble().size(), seen.size() - Preamble().size() - kTail.size());
    }
    // Undo records on the current picture; since Edit and NewText clear them first, one exchange
    // that changed the text reads 1 and a refused or unsaved one reads 0.
    int Undos() const { return Pics().current->undo_count; }

    PictureView* view = nullptr;
    // Host and machine folders from before SetUp, put back in TearDown.
    fs::path saved_cwd;
    std::string saved_dos;
};

TEST_F(ExchangeCaseTest, Rows) {
    // Each row is a labelled step run against the one fixture in the listed order; nothing is
    // reset between rows beyond what Edit and NewText clear themselves.
    struct Row {
        const char* id;
        std::function<void(ExchangeCaseTest&)> run;
    };
    const Row rows[] = {
        {"01 the signature and its zero",
         [](ExchangeCaseTest&) {
             // The length 28 keeps the signature's terminating zero in the comparison.
             EXPECT_EQ(std::string(Table().begin(), Table().begin() + 28),
                       std::string("Fenolux: ChiWriterPack V1.0", 28));
         }},
        {"02 the three lengths: 2632, 3760 and a preamble of 520 bytes",
         [](ExchangeCaseTest&) {
             // Bytes 28 to 33 are three little-endian 16-bit lengths, as the later cases write
             // them: 0x48 + 0x0A * 256 = 2632, then 0x0EB0 = 3760 and 0x0208 = 520.
             EXPECT_EQ(std::vector<std::uint8_t>(Table().begin() + 28, Table().begin() + 34),
                       (std::vector<std::uint8_t>{0x48, 0x0A, 0xB0, 0x0E, 0x08, 0x02}));
             // 34 + 2632 + 3760 + 520 = 6946, so nothing follows the preamble.
             EXPECT_EQ(Table().size(), 6946u);
         }},
        {"03 every font of the output table is 0 to 19",
         [](ExchangeCaseTest&) {
             // The output table holds 14 rows of 188 bytes, and 14 * 188 = 2632; bytes 94 to 187
             // of each row are checked here as font numbers, one per character.
             for (int a = 0; a < 14; ++a)
                 for (int c = 0; c < 94; ++c)
                     EXPECT_LT(Table()[std::size_t(34 + a * 188 + 94 + c)], 20) << a << " " << c;
         }},
        {"04 the keys of fonts 0, 7, 12 and 10 for attributes 0 to 3",
         [](ExchangeCaseTest& t) {
             // An empty body leaves the document untouched, so only what the editor wrote is
             // checked.
             t.Program("");
             const char* keys[] = {"\\1", "\\8", "\\#", "\\!"};
             for (int a = 0; a < 4; ++a) {
                 // The switch comes first, so the font key stands before x; attribute 0 gives \1.
                 t.Edit(A(a) + "x");
                 EXPECT_EQ(t.Body(), "\\+" + kEol + keys[a] + "x") << a;
             }
         }},
        {"05 attributes 8 to 13 in fonts 14, 17, 8, 9, 6 and 15, characters unchanged",
         [](ExchangeCaseTest& t) {
             t.Program("");
             const char* keys[] = {"\\%", "\\(", "\\9", "\\0", "\\7", "\\&"};
             for (int a = 8; a <= 13; ++a) {
                 // The leading a in attribute 0 shows the key changing mid-line from \1 to the
                 // attribute's own.
                 t.Edit("a" + A(a) + "x");
                 EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a" + keys[a - 8] + "x") << a;
             }
         }},
        {"06 the Russian fonts with the keyboard's letters",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // Letters go through the Russian keyboard: a is written f and A is written F under
             // \2, and attributes 6 and 7 use \$ and \" instead.
             t.Edit(A(4) + "aA");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\2fF");
             t.Edit(A(6) + "a");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\$f");
             t.Edit(A(7) + "a");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\\"f");
         }},
        {"07 # in the plain font of its style",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // # keeps the plain font of each style: \1 for attribute 4, the italic \# for 6 and
             // the bold \! for 7.
             const char* keys[] = {"\\1#", "\\##", "\\!#"};
             int i = 0;
             for (int a : {4, 6, 7}) {
                 t.Edit(A(a) + "#");
                 EXPECT_EQ(t.Body(), "\\+" + kEol + keys[i++]) << a;
             }
         }},
        {"08 other characters unchanged in the Russian font",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // The digit 5 and + in attribute 4 stay as they are under the key \2.
             t.Edit(A(4) + "5+");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\25+");
         }},
        {"09 the substitution: 34, 47, 92 and 126",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // In attribute 5 the four characters come out as }, #, " and x under the key \2.
             t.Edit(A(5) + "\"/\\~");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\2}#\"x");
         }},
        {"10 a Russian font reads back in the first attribute that writes it",
         [](ExchangeCaseTest& t) {
             // Attributes 4 and 5 both write font \2 (the case 09), and reading back picks 4; each
             // read-back line starts with the mark \xCD.
             t.Replies(Preamble() + "\\2f" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD" + A(4) + "a");
         }},
        {"11 a digit of a Russian font reads back plain",
         [](ExchangeCaseTest& t) {
             // Setting the time stamp to the epoch counts as a save with the contents unchanged,
             // so the written document is read back. The digit returns with no attribute switch.
             t.Program("touch -d @0 \"$1\"");
             EXPECT_EQ(t.Edit(A(4) + "5")->text, "\xCD"
                                                 "5");
         }},
        {"12 fonts 18 and 19 drop every character",
         [](ExchangeCaseTest& t) {
             // Characters after \) and \* are dropped until the next key, so only a and b survive.
             t.Replies(Preamble() + "\\1a\\)abc\\*abc\\1b" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "ab");
         }},
        {"13 the preamble: version, fonts, page settings, the ruler and the header's end",
         [](ExchangeCaseTest&) {
             const std::string p = Preamble();
             std::vector<std::string> lines;
             // Splits on CR LF; a last line without one fails the ASSERT.
             for (std::size_t at = 0; at < p.size();) {
                 const std::size_t end = p.find(kEol, at);
                 ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
                 lines.push_back(p.substr(at, end - at));
                 at = end + 2;
             }
             // 42 lines: the version, 17 fonts, 17 page settings, \FD, four \+ lines, the ruler
             // and the header's end \=.
             ASSERT_EQ(lines.size(), 1u + 17 + 17 + 1 + 4 + 1 + 1);
             EXPECT_EQ(lines[0], "\\1cw Version 3.10");
             const char* fonts[] = {"1STANDARD", "2RUSS",   "3UNDERLIN", "4RUSSUNDR", "7LINEDRAW", "8SMALL",
                                    "9MATHI",    "0MATHII", "!BOLD",     "\"RUSSBOLD", "#ITALIC", "$RUSSITAL",
                                    "%GREEK",    "&SMALLGR", "'SCRIPT",  "(GOTHIC",  ")SYMBOL"};
             for (int i = 0; i < 17; ++i)
                 EXPECT_EQ(lines[std::size_t(1 + i)], std::string("\\U") + fonts[i]);
             const char* page[] = {"PL 120", "PF 1", "TF 1", "RM 66", "LM 8", "TM 0", "BM 0", "PI 0", "QU 0",
                                   "JU 1",   "HS 1", "DS 1", "EN 0",  "SP 0", "TA 5 10", "PS 1", "TS 1"};
             for (int i = 0; i < 17; ++i)
                 EXPECT_EQ(lines[std::size_t(18 + i)], std::string("\\p") + page[i]);
             EXPECT_EQ(lines[35], "\\FD");
             for (int i = 36; i < 40; ++i)
                 EXPECT_EQ(lines[std::size_t(i)], "\\+");
             // Only the start of the ruler line is fixed.
             EXPECT_EQ(lines[40].rfind("\\L", 0), 0u);
             EXPECT_EQ(lines[41], "\\=");
         }},
        {"14 one line ab: preamble, the \\+ line, \\1ab, the tail",
         [](ExchangeCaseTest& t) {
             t.Program("");
             t.Edit("ab");
             // The whole document: a \+ line, then each text line starting with its font key, then
             // the tail.
             EXPECT_EQ(t.Seen(), Preamble() + "\\+" + kEol + "\\1ab" + kTail);
         }},
        {"15 a text that begins with the top mark",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // The top mark \xDA is folded into the first \+ line instead of standing on a line of
             // its own.
             t.Edit("\xDA"
                    "ab");
             EXPECT_EQ(t.Seen(), Preamble() + "\\+\\1ab" + kEol + kTail);
         }},
        {"16 a text that begins with the bottom mark",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // The bottom mark \xC0 gives an empty line and then a line that starts with \-.
             t.Edit("\xC0"
                    "ab");
             EXPECT_EQ(t.Seen(), Preamble() + "\\+" + kEol + kEol + "\\-\\1ab" + kTail);
         }},
        {"17 each line starts again in font 14",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // The newline becomes CR LF and the next line repeats its key \1.
             t.Edit("ab\ncd");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1ab" + kEol + "\\1cd");
         }},
        {"18 Greek at a line start takes no key",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // A keyless line reads back in font 14, which attribute 8 writes as \%, so Greek at a
             // line start needs no key; compare the case 50.
             t.Edit(A(8) + "a\n" + A(8) + "b");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "a" + kEol + "b");
         }},
        {"19 the special characters",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // \xB0, \xFB, \xF6, \xDD and \xDE become a backslash followed by a blank, a comma, a
             // caret, [ and ] in turn.
             t.Edit("a\xB0\xFB\xF6\xDD\xDE");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a\\ \\,\\^\\[\\]");
         }},
        {"20 a mark writes nothing and the key comes again",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // The mark \xCD inside the line is not written, but it makes the following b take its
             // key \1 again.
             t.Edit("a\xCD"
                    "b");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a\\1b");
         }},
        {"21 a carriage return writes nothing",
         [](ExchangeCaseTest& t) {
             t.Program("");
             t.Edit("a\rb");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1ab");
         }},
        {"22 blanks and controls as they are, the font kept",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // Blank, tab and delete pass through under the current key; reading turns the tab and
             // the delete into blanks (the case 29 and the read-back test).
             t.Edit("a \tb\x7F");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a \tb\x7F");
         }},
        {"23 a backslash doubled, read back as one",
         [](ExchangeCaseTest& t) {
             t.Program("touch -d @0 \"$1\"");
             EXPECT_EQ(t.Edit("a\\b")->text, "\xCD"
                                             "a\\b");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a\\\\b");
         }},
        {"24 a character above 126 is written as it is, no table read for it",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // Bytes above 126 bypass the tables.
             t.Edit("a\x80\xE9");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a\x80\xE9");
         }},
        {"25 the marks of a line start",
         [](ExchangeCaseTest& t) {
             // A line starting with \+ reads as the top mark \xDA, one starting with \- as the
             // bottom mark \xC0 and any other as \xCD; lines join with newlines.
             t.Replies(Preamble() + "\\+\\1x" + kEol + "\\1ab" + kEol + "\\-\\1y" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xDA"
                                            "x\n\xCD"
                                            "ab\n\xC0"
                                            "y");
         }},
        {"26 \\F and \\/ skipped, \\\\ a backslash, \\ before another character skipped alone",
         [](ExchangeCaseTest& t) {
             t.Replies(Preamble() + "\\1a\\Fb\\/c\\\\d\\Ze" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "abc\\dZe");
         }},
        {"27 a special character keeps the font",
         [](ExchangeCaseTest& t) {
             // \, reads as \xFB in attribute 0. The switch back to attribute 8 is then written
             // before b because the font \% is still current.
             t.Replies(Preamble() + "\\%a\\,b" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD" + A(8) + "a" + A(0) + "\xFB" + A(8) + "b");
         }},
        {"28 a character of font 10 in attribute 3",
         [](ExchangeCaseTest& t) {
             t.Replies(Preamble() + "\\!x" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD" + A(3) + "x");
         }},
        {"29 other characters become blanks",
         [](ExchangeCaseTest& t) {
             // The tab and the byte \xE9 are not read as themselves; each becomes a blank.
             t.Replies(Preamble() + "\\1a\tb\xE9"
                                    "c" +
                       kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "a b c");
         }},
        {"30 a line without a font key reads in font 14, where the writer leaves Greek",
         [](ExchangeCaseTest& t) {
             // With no key the line is read in font 14, the font of attribute 8.
             t.Replies(Preamble() + "ab" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD" + A(8) + "ab");
             // So a Greek line written without its key comes back Greek.
             t.Program("touch -d @0 \"$1\"");
             // A Greek line written without its key (the case 18) reads back in attribute 8, so
             // the round trip holds.
             EXPECT_EQ(t.Edit(A(8) + "a\n" + A(8) + "b")->text, "\xCD" + A(8) + "a\n\xCD" + A(8) + "b");
         }},
        {"31 refused: no document, no program, no change",
         [](ExchangeCaseTest& t) {
             // 27 refuses the question; the script would leave a file named ran, so its absence
             // shows it never ran, and 000.chi was never made.
             t.Program("echo ran > ran");
             EXPECT_EQ(t.Edit("ab", 27)->text, "ab");
             EXPECT_FALSE(fs::exists(t.dir / "ran"));
             EXPECT_FALSE(fs::exists(t.dir / "000.chi"));
             EXPECT_EQ(t.Undos(), 0);
         }},
        {"32 closed without saving: the text as it was, the document left",
         [](ExchangeCaseTest& t) {
             // The document is left with its contents and time stamp, which counts as not saved:
             // the text and the undo count stay, and 000.chi is not deleted.
             t.Program("");
             EXPECT_EQ(t.Edit("ab")->text, "ab");
             EXPECT_EQ(t.Undos(), 0);
             EXPECT_TRUE(fs::exists(t.dir / "000.chi"));
         }},
        {"33 the document deleted: the text as it was",
         [](ExchangeCaseTest& t) {
             // A document removed by the program also leaves the text alone.
             t.Program("rm \"$1\"");
             EXPECT_EQ(t.Edit("ab")->text, "ab");
             EXPECT_EQ(t.Undos(), 0);
         }},
        {"34 run in the current folder with the document's name",
         [](ExchangeCaseTest& t) {
             // $# is the argument count, so 1:000.chi means the document's bare name is the only
             // argument; pwd shows the test folder.
             t.Program("pwd > where; echo \"$#:$1\" > args");
             t.Edit("ab");
             EXPECT_EQ(Str(t.Read("args")), "1:000.chi\n");
             EXPECT_EQ(Str(t.Read("where")), t.dir.string() + "\n");
         }},
        {"35 without the header's end the document is read from its start",
         [](ExchangeCaseTest& t) {
             // There is no \= line at all, so the whole reply is text.
             t.Replies("\\1hello" + kEol);
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "hello");
         }},
        {"36 lines before the first printable one and after the last one go",
         [](ExchangeCaseTest& t) {
             // The blank and \+ lines before and after \1hi are dropped; only the hi line remains.
             t.Replies(Preamble() + "\\+" + kEol + kEol + "\\1hi" + kEol + kEol + "\\+" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "hi");
         }},
        {"37 saved unchanged: the text back, the editor's own tail no part of it",
         [](ExchangeCaseTest& t) {
             // The tail's \+, \,, \- and \= lines do not come back as text, yet a final \xFB of
             // the text itself is kept.
             t.Program("touch -d @0 \"$1\"");
             EXPECT_EQ(t.Edit("ab")->text, "\xCD"
                                           "ab");
             // A text that ends in a special character keeps it.
             EXPECT_EQ(t.Edit("x\xFB")->text, "\xCD"
                                               "x\xFB");
         }},
        {"38 a long document is cut soon after 19,700 bytes, never past 20,000",
         [](ExchangeCaseTest& t) {
             // 400 lines of \1 and 60 q read back as 62 characters each (the mark, 60 q, the
             // newline), 24,800 in all, so the reader must cut. The last character is a q, not a
             // newline or a mark.
             std::string doc = Preamble();
             for (int i = 0; i < 400; ++i)
                 doc += "\\1" + std::string(60, 'q') + kEol;
             t.Replies(doc + "\\=");
             const std::string text = t.Edit("old")->text;
             EXPECT_GT(text.size(), 19700u);
             EXPECT_LE(text.size(), 20000u);
             EXPECT_EQ(text.back(), 'q');
         }},
        {"39 a line longer than 194 characters is read whole",
         [](ExchangeCaseTest& t) {
             // 300 q on one line come back whole after the mark.
             t.Replies(Preamble() + "\\1" + std::string(300, 'q') + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD" + std::string(300, 'q'));
         }},
        {"40 nothing printable: No text!",
         [](ExchangeCaseTest& t) {
             // A line of blanks is not printable either, so the text becomes \xCDNo text! and one
             // undo record is made.
             t.Replies(Preamble() + "\\+" + kEol + "   " + kEol + "\\+" + kEol + "\\=");
             EXPECT_EQ(t.Edit("ab")->text, "\xCDNo text!");
             EXPECT_EQ(t.Undos(), 1);
         }},
        {"41 read back: the text replaced, both exchange files deleted, one record",
         [](ExchangeCaseTest& t) {
             // The script both replies and leaves a 000.bak. After reading, 000.chi and 000.bak
             // are gone, and the single undo record restores ab.
             t.Reply(Preamble() + "\\1abc" + kEol + "\\=");
             t.Program("cp reply.chi \"$1\"; echo old > 000.bak");
             EXPECT_EQ(t.Edit("ab")->text, "\xCD"
                                           "abc");
             EXPECT_FALSE(fs::exists(t.dir / "000.chi"));
             EXPECT_FALSE(fs::exists(t.dir / "000.bak"));
             ASSERT_EQ(t.Undos(), 1);
             Do("_Undo");
             EXPECT_EQ(static_cast<TextBearingPrim*>(t.view->items.head)->text, "ab");
         }},
        {"45 a preamble of length 0: the header's end alone",
         [](ExchangeCaseTest& t) {
             // A copy cut to the header and the tables, with the preamble length in bytes 32 and
             // 33 set to 0.
             auto table = Table();
             table.resize(34 + 2632 + 3760);
             table[32] = table[33] = 0;
             mostrel::testing::WriteBytes(t.dir / "empty.tbl", table);
             ChiTablesFree();
             ASSERT_EQ(ChiTablesLoad((t.dir / "empty.tbl").c_str()), 0);
             t.Program("");
             // With no preamble the document starts with the header's end line alone.
             t.Edit("ab");
             EXPECT_EQ(t.Seen(), "\\=" + kEol + "\\+" + kEol + "\\1ab" + kTail);
             // The shipped tables are loaded again so the rows after this one see the usual
             // preamble.
             ChiTablesFree();
             ASSERT_EQ(ChiTablesLoad((t.dir / "chi.tbl").c_str()), 0);
         }},
        {"47 rewritten within one tick of the time stamp: the change is still seen",
         [](ExchangeCaseTest& t) {
             // cp -p keeps the old time stamp in stamp, and touch -r puts it back on the rewritten
             // document, so only its contents show the save.
             t.Program("cp -p \"$1\" stamp; printf '\\\\1new\\r\\n' > \"$1\"; touch -r stamp \"$1\"");
             EXPECT_EQ(t.Edit("ab")->text, "\xCD"
                                           "new");
         }},
        {"48 a new text item takes what comes back, one record",
         [](ExchangeCaseTest& t) {
             // With no item present, the text tool places one that takes the reply's text; it is a
             // kJustText with one undo record.
             t.NewText(Preamble() + "\\1hi" + kEol + "\\=");
             ASSERT_EQ(t.view->items.count, 1);
             EXPECT_EQ(t.view->items.head->type, kJustText);
             EXPECT_EQ(static_cast<TextBearingPrim*>(t.view->items.head)->text, "\xCD"
                                                                                 "hi");
             EXPECT_EQ(t.Undos(), 1);
         }},
        {"49 a text that ends in a newline: an empty line before the tail; a stale document "
         "replaced",
         [](ExchangeCaseTest& t) {
             // A leftover 000.chi with other contents is written over, not read.
             mostrel::testing::WriteBytes(t.dir / "000.chi",
                                          std::vector<std::uint8_t>{'o', 'l', 'd'});
             t.Program("");
             // The trailing newline adds an empty line, one more CR LF before the tail.
             t.Edit("ab\n");
             EXPECT_EQ(t.Seen(), Preamble() + "\\+" + kEol + "\\1ab" + kEol + kTail);
         }},
        {"50 after a mark even Greek takes its key",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // Text after the mark \xCD gets its key \% even at a line start, unlike the case 18.
             t.Edit("\xCD" + A(8) + "a");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\%a");
         }},
        {"51 marks inside a line, then the key again; a special character keeps the font",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // \xDA and \xC0 inside a line are written as \+ and \-, each followed by the key \1
             // again. \xB0 becomes a backslash and a blank, and d follows with no new key.
             t.Edit("a\xDA"
                    "b\xC0"
                    "c\xB0"
                    "d");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1a\\+\\1b\\-\\1c\\ d");
         }},
        {"52 a backslash first on a line",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // A lone backslash on a line is keyed \1 and doubled.
             t.Edit("\\");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\1\\\\");
         }},
        {"53 the Russian point and the italic Russian less-than",
         [](ExchangeCaseTest& t) {
             t.Program("");
             // In attribute 4 the point is written & under \2; in attribute 6, < stays in the
             // italic font \#.
             t.Edit(A(4) + ".\n" + A(6) + "<");
             EXPECT_EQ(t.Body(), "\\+" + kEol + "\\2&" + kEol + "\\#<");
         }},
        {"54 every special character read back inside a line, in attribute 0",
         [](ExchangeCaseTest& t) {
             // Each escape maps back to its byte in attribute 0: backslash-blank to \xB0, \+ to
             // \xDA, \^ to \xF6, \[ to \xDD, \] to \xDE, \- to \xC0 and \, to \xFB.
             t.Replies(Preamble() + "\\1a\\ \\+\\^\\[\\]\\-\\,b" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "a\xB0\xDA\xF6\xDD\xDE\xC0\xFB"
                                            "b");
         }},
        {"55 a backslash that ends a line goes; the next line stays its own",
         [](ExchangeCaseTest& t) {
             // The backslash before CR LF is dropped and does not join the two lines.
             t.Replies(Preamble() + "\\1a\\" + kEol + "\\1b" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "a\n\xCD"
                                            "b");
         }},
        {"56 digits of the Russian fonts read back in the plain attribute of their style",
         [](ExchangeCaseTest& t) {
             // 1 under \2 reads plain, under \$ in attribute 2 and under \" in attribute 3.
             t.Replies(Preamble() + "\\21\\$1\\\"1" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "1" +
                                                A(2) + "1" + A(3) + "1");
         }},
        {"57 reading stops at a line that begins with \\=",
         [](ExchangeCaseTest& t) {
             // Any line starting with \=, even \=xyz, ends the text; the header test shows that
             // such a line does not end the header.
             t.Replies(Preamble() + "\\1ab" + kEol + "\\=xyz" + kEol + "\\1cd" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "ab");
         }},
        {"58 an empty line between two lines is kept",
         [](ExchangeCaseTest& t) {
             // The empty line between comes back as a lone mark \xCD.
             t.Replies(Preamble() + "\\1ab" + kEol + kEol + "\\1cd" + kEol + "\\=");
             EXPECT_EQ(t.Edit("old")->text, "\xCD"
                                            "ab\n\xCD\n\xCD"
                                            "cd");
         }},
        {"59 a document that cannot be made: the text as it was, nothing run",
         [](ExchangeCaseTest& t) {
             // A folder named 000.chi blocks the document file, so the script is not run and the
             // folder's contents stay; remove_all clears it for the rows after.
             fs::create_directory(t.dir / "000.chi");
             mostrel::testing::WriteBytes(t.dir / "000.chi" / "keep",
                                          std::vector<std::uint8_t>{'k'});
             t.Program("echo ran > ran");
             EXPECT_EQ(t.Edit("ab")->text, "ab");
             EXPECT_FALSE(fs::exists(t.dir / "ran"));
             EXPECT_EQ(t.Undos(), 0);
             EXPECT_TRUE(fs::exists(t.dir / "000.chi" / "keep"));
             fs::remove_all(t.dir / "000.chi");
         }},
        {"60 without a word processor: no question, no document, the text kept",
         [](ExchangeCaseTest& t) {
             t.Program("echo ran > ran");
             // Clearing the path after Program leaves the script on disk, so a missing ran file
             // shows the editor did not start it.
             Outside().chi.clear();
             EXPECT_EQ(t.Edit("ab")->text, "ab");
             EXPECT_FALSE(fs::exists(t.dir / "ran"));
             EXPECT_FALSE(fs::exists(t.dir / "000.chi"));
             EXPECT_EQ(t.Undos(), 0);
         }},
        {"61 a new text item saved with nothing printable is kept as No text!",
         [](ExchangeCaseTest& t) {
             // The same as the case 40, but through a new item.
             t.NewText(Preamble() + "\\+" + kEol + "\\=");
             ASSERT_EQ(t.view->items.count, 1);
             EXPECT_EQ(static_cast<TextBearingPrim*>(t.view->items.head)->text, "\xCDNo text!");
             EXPECT_EQ(t.Undos(), 1);
         }},
        {"62 the program's exit code does not matter: a saved document is read back",
         [](ExchangeCaseTest& t) {
             t.Reply(Preamble() + "\\1cd" + kEol + "\\=");
             // Exit code 3 is ignored; the saved reply is read and recorded.
             t.Program("cp reply.chi \"$1\"; exit 3");
             EXPECT_EQ(t.Edit("ab")->text, "\xCD"
                                           "cd");
             EXPECT_EQ(t.Undos(), 1);
         }},
    };
    // SCOPED_TRACE labels any failure with its row; every row runs on this same fixture.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        row.run(*this);
    }
}

// Characters in each attribute as the document holds them: the font key
// where the font changes, the Russian keyboard's letters, the characters
// that stay in the plain font of their style.
TEST_F(ExchangeCaseTest, CharactersAreWrittenInTheFontsOfTheirAttributes) {
    // Each case pairs a text with the expected body after the \+ line; for example, after a plain
    // a, A(4) + # stays in the plain font \1 and takes no key.
    const struct {
        const char* what;
        std::string text, body;
    } cases[] = {
        {"the first and the last printable character", "!~", "\\1!~"},
        {"attribute 4 in the Russian font", A(4) + "A", "\\2F"},
        {"attribute 5 in the Russian font too", A(5) + "A", "\\2F"},
        {"the italic Russian font", A(6) + "A", "\\$F"},
        {"the bold Russian font", A(7) + "A", "\\\"F"},
        {"attribute 4 keeps # $ & ' * < > in the plain font", A(4) + "#$&'*<>", "\\1#$&'*<>"},
        {"attribute 5 keeps them in the plain font", A(5) + "#$&'*<>", "\\1#$&'*<>"},
        {"attribute 6 keeps them in the italic font", A(6) + "#$&'*<>", "\\##$&'*<>"},
        {"attribute 7 keeps them in the bold font", A(7) + "#$&'*<>", "\\!#$&'*<>"},
        {"punctuation the Russian font leaves alone", A(4) + "!+-=?", "\\2!+-=?"},
        {"another attribute in the same font takes no key", "a" + A(4) + "#", "\\1a#"},
        {"a Greek line after a plain one starts without a key", "a\n" + A(8) + "b",
         "\\1a" + kEol + "b"},
        {"a Greek backslash first on a line: doubled, no key", A(8) + "\\", "\\\\"},
        {"the text of an empty item", "\xCDNo text!", "\\1No text!"},
    };
    // One empty script serves all cases: each Edit writes a fresh document, and its body is
    // compared.
    Program("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Edit(c.text);
        EXPECT_EQ(Body(), "\\+" + kEol + c.body);
    }
}

// Documents read back: each font to the attribute that writes it, the
// Russian fonts through the keyboard backwards.
TEST_F(ExchangeCaseTest, DocumentLinesReadBackAsAttributedText) {
    // Each case gives lines that go after the preamble, ended by \=, and the attributed text they
    // should read back as; every line opens with the mark \xCD.
    const struct {
        const char* what;
        std::string lines, text;
    } cases[] = {
        {"the fonts of attributes 0-3 and 8-13", "\\1A\\8A\\#A\\!A\\%A\\(A\\9A\\0A\\7A\\&A",
         "\xCD"
         "A" +
             A(1) + "A" + A(2) + "A" + A(3) + "A" + A(8) + "A" + A(9) + "A" + A(10) + "A" + A(11) +
             "A" + A(12) + "A" + A(13) + "A"},
        {"the three Russian fonts", "\\2F\\$F\\\"F", "\xCD" + A(4) + "A" + A(6) + "A" + A(7) + "A"},
        {"punctuation of the Russian font reads plain", "\\2!=?+-", "\xCD!=?+-"},
        {"the font switched again on the next line", "\\!a" + kEol + "\\!b",
         "\xCD" + A(3) + "a\n\xCD" + A(3) + "b"},
        {"a line without a key after a Greek line", "\\%a" + kEol + "b",
         "\xCD" + A(8) + "a\n\xCD" + A(8) + "b"},
        {"a blank in the Greek font switches nothing", "\\%a b", "\xCD" + A(8) + "a b"},
        {"a delete character becomes a blank",
         "\\1a\x7F"
         "b",
         "\xCD"
         "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replies makes the script copy the reply over the document it is given, so each Edit
        // returns the parsed lines.
        Replies(Preamble() + c.lines + kEol + "\\=");
        EXPECT_EQ(Edit("old")->text, c.text);
    }
}

// Where the header ends and how lines end: only a line that is "\=" alone
// ends the header, and a document saved with bare line feeds reads the same.
TEST_F(ExchangeCaseTest, HeaderEndAndLineEnds) {
    // The \=x line does not end the header but the lone \= does, so \1pre and \1mid are skipped
    // and ab is read up to the final \=.
    Replies("\\1pre" + kEol + "\\=x" + kEol + "\\1mid" + kEol + "\\=" + kEol + "\\1ab" + kEol +
            "\\=");
    EXPECT_EQ(Edit("old")->text, "\xCD"
                                 "ab");
    std::string bare;
    // The same document with every CR removed reads back as the same two lines.
    for (char c : Preamble() + "\\1ab" + kEol + "\\1cd" + kEol + "\\=")
        if (c != '\r')
            bare += c;
    Replies(bare);
    EXPECT_EQ(Edit("old")->text, "\xCD"
                                 "ab\n\xCD"
                                 "cd");
}

// Saved unchanged, the text comes back as it went: every attribute that
// has a font of its own, and the Russian ones as their fonts read.
TEST_F(ExchangeCaseTest, ATextSavedUnchangedComesBackInItsAttributes) {
    // The epoch time stamp counts as a save with no change, so the written document is read back.
    Program("touch -d @0 \"$1\"");
    // Attributes 1 to 3 and 8 to 13 follow a plain a, each with its own letter (b for 1, c for 2,
    // up to n for 13), and all return unchanged after the mark.
    std::string all = "a";
    for (int a : {1, 2, 3, 8, 9, 10, 11, 12, 13})
        all += A(a) + char('a' + a);
    EXPECT_EQ(Edit(all)->text, "\xCD" + all);
    // Attributes 5 to 7 do not survive. 5 reads as 4 because both write \2, and 5 and # in
    // attribute 5 go to attribute 0. # in 6 comes back in 2 through the italic font, and < in 7 in
    // 3 through the bold.
    EXPECT_EQ(Edit(A(5) + "A5#" + A(6) + "#" + A(7) + "<")->text,
              "\xCD" + A(4) + "A" + A(0) + "5#" + A(2) + "#" + A(3) + "<");
}

// "No" to the question is a refusal like Esc.
TEST_F(ExchangeCaseTest, NoToTheQuestionLeavesTheText) {
    // The script's ran file would show any run.
    Program("echo ran > ran");
    Answer({0x14D}); // to "No", before the Enter that Edit gives
    EXPECT_EQ(Edit("ab")->text, "ab");
    EXPECT_FALSE(fs::exists(dir / "ran"));
    EXPECT_FALSE(fs::exists(dir / "000.chi"));
    EXPECT_EQ(Undos(), 0);
}

// The word processor runs in the document's folder with the document's
// name alone as its argument; its exit code is the result.
TEST_F(ExchangeCaseTest, TheProgramRunsInTheDocumentsFolder) {
    // The script runs in sub, so it writes its files by absolute path.
    fs::create_directory(dir / "sub");
    Program("pwd > \"" + dir.string() + "/where\"; echo \"$#:$1\" > \"" + dir.string() +
            "/args\"; exit 3");
    std::ofstream(dir / "sub" / "doc.chi") << "x";
    // Called directly, the run hands back the script's exit code 3, while the editor's exchange
    // ignores it (the case 62).
    EXPECT_EQ(RunChiWriter(DosPathOf((dir / "sub" / "doc.chi").string())), 3);
    EXPECT_EQ(Str(Read("args")), "1:doc.chi\n");
    EXPECT_EQ(Str(Read("where")), (dir / "sub").string() + "\n");
}

// The tables' loader on files cut at each part: 0 loaded (also twice), -1
// no file, -2 no whole header, -4 a table shorter than its rows or a table
// or the preamble cut short.
TEST_F(ExchangeCaseTest, TablesOfCutFiles) {
    // A copy of the shipped table, cut or patched per case.
    const auto whole = Table();
    auto cut = [&](std::size_t n) {
        auto b = whole;
        b.resize(n);
        return b;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {"the header cut", cut(30), -2},
        {"another signature",
         [&] {
             auto b = whole;
             b[26] = '1'; // "V1.1"
             return b;
         }(),
         -1},
        {"tables shorter than their rows",
         [&] {
             auto b = whole;
             // Both lengths are set to 100, below the 2632 and 3760 bytes the rows need.
             b[28] = 100, b[29] = 0, b[30] = 100, b[31] = 0;
             return b;
         }(),
         -4},
        {"cut inside the output table", cut(34 + 100), -4},
        {"an output table longer than the file",
         [&] {
             auto b = whole;
             b[28] = 0x60, b[29] = 0xEA; // 60,000
             return b;
         }(),
         -4},
        {"cut inside the input table", cut(34 + 2632 + 100), -4},
        {"cut inside the preamble", cut(whole.size() - 10), -4},
        {"whole", whole, 0},
    };
    // Freed first, so the missing file is what fails.
    ChiTablesFree();
    EXPECT_EQ(ChiTablesLoad((dir / "none.tbl").c_str()), -1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mostrel::testing::WriteBytes(dir / "cut.tbl", c.bytes);
        ChiTablesFree();
        // Freeing before each load makes each result come from this file alone, and
        // ChiTablesLoaded must agree with success.
        EXPECT_EQ(ChiTablesLoad((dir / "cut.tbl").c_str()), c.result);
        EXPECT_EQ(ChiTablesLoaded(), c.result == 0);
    }
    // The last case leaves the whole tables loaded, and loading again returns 0.
    EXPECT_EQ(ChiTablesLoad((dir / "cut.tbl").c_str()), 0) << "loaded already";
    ChiTablesFree();
    // With no Program call in this test, the run returns 0.
    EXPECT_EQ(RunChiWriter("000.chi"), 0) << "no program configured";
}

// Tables longer than their rows: each is read from where the lengths put
// it, the bytes after its rows skipped.
TEST_F(ExchangeCaseTest, TablesLongerThanTheirRowsAreReadFromTheirPlaces) {
    // A copy with 8 bytes of 0xEE after the output table and 4 after the input table. The lengths
    // are raised to match, 2632 + 8 = 2640 and 3760 + 4 = 3764, and written little-endian.
    const auto& whole = Table();
    std::vector<std::uint8_t> b(whole.begin(), whole.begin() + 34 + 2632);
    b.insert(b.end(), 8, 0xEE);
    b.insert(b.end(), whole.begin() + 34 + 2632, whole.begin() + 34 + 2632 + 3760);
    b.insert(b.end(), 4, 0xEE);
    b.insert(b.end(), whole.begin() + 34 + 2632 + 3760, whole.end());
    b[28] = std::uint8_t(2640 & 0xFF), b[29] = std::uint8_t(2640 >> 8);
    b[30] = std::uint8_t(3764 & 0xFF), b[31] = std::uint8_t(3764 >> 8);
    mostrel::testing::WriteBytes(dir / "long.tbl", b);
    ChiTablesFree();
    // The loader must place each table and the preamble by the lengths.
    ASSERT_EQ(ChiTablesLoad((dir / "long.tbl").c_str()), 0);
    // ChiDocumentText builds a whole document from a text, and ChiReadDocument parses one; both
    // run here with no program.
    EXPECT_EQ(ChiDocumentText(("a" + A(3) + "b").c_str()),
              Preamble() + "\\+" + kEol + "\\1a\\!b" + kTail);
    EXPECT_EQ(ChiReadDocument(Preamble() + "\\!x\\2F" + kEol + "\\="),
              "\xCD" + A(3) + "x" + A(4) + "A");
}

// How a run that goes wrong is told: a program that ends by a fault shows
// its box and leaves the text; where no swap file can be made nothing runs.
TEST_F(ExchangeCaseTest, AProgramEndedByAFaultIsReported) {
    // The shell sends TERM to itself after copying to seen.chi, so it ran but ended by a signal;
    // the text stays and the one error is BadExit.
    Program("kill -TERM $$");
    EXPECT_EQ(Edit("old")->text, "old");
    EXPECT_EQ(errors, std::vector<std::string>{"BadExit"});
    EXPECT_TRUE(fs::exists(dir / "seen.chi"));
}

// Sets TMP to a folder that cannot exist before the base SetUp, keeping the old value, or its
// absence, in saved_tmp for TearDown; an unset TMP is unset again rather than set to empty.
class NoSwapPlaceTest : public ExchangeCaseTest {
public:
    void SetUp() override {
        if (const char* tmp = std::getenv("TMP"))
            saved_tmp = tmp;
        ::setenv("TMP", "C:\\no\\such\\folder", 1); // the machine takes it at its start
        ExchangeCaseTest::SetUp();
    }
    void TearDown() override {
        ExchangeCaseTest::TearDown();
        saved_tmp ? ::setenv("TMP", saved_tmp->c_str(), 1) : ::unsetenv("TMP");
    }
    std::optional<std::string> saved_tmp;
};

// Without a swap file the exchange stops before the script starts: errors holds NoAccess, and no
// seen.chi appears.
TEST_F(NoSwapPlaceTest, NothingRunsWithoutASwapFile) {
    Program("");
    EXPECT_EQ(Edit("old")->text, "old");
    EXPECT_EQ(errors, std::vector<std::string>{"NoAccess"});
    EXPECT_FALSE(fs::exists(dir / "seen.chi"));
}

} // namespace
} // namespace mostrel::editor::testing
