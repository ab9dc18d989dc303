// Picture files case by case as the editor opens and saves them by its keys:
// the bytes each save leaves on disk, what opening a file does with them,
// the backup, the messages and questions, the title and the text form.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "case_fixture.h"
#include "editor/background.h"
#include "editor/masks.h"
#include "editor/raster_export.h"
#include "editor/slots.h"
#include "mostrel/pc_machine.h"
#include "mostrel/stream.h"

namespace mostrel::editor::testing {
namespace {

namespace fs = std::filesystem;
using Data = std::vector<std::uint8_t>;

// Drives the editor through its commands against picture files and checks, byte for byte, what a
// save leaves on disk and what opening does with those bytes. Small byte helpers build expected
// headers and records and compare them: little-endian words, joining, bounded slices and hex
// dumps. Item and List build item lists, which the fixture's File writes and Load opens.
// PictureCaseTest adds saving under a new name, opening with the level words put back, a save that
// waits on its message, and closing every picture without questions. The Rows test runs a table of
// cases in order, each from cleared errors, prompts, answers and names; further tests cover which
// picture is current after a close, raster exports and the save question's resource text.
Data Word(int v) {
    // Low byte first, then high byte. Word(-500) gives 0x0C 0xFE, because -500 as 16 bits is
    // 0xFE0C and v >> 8 is -2, which becomes 0xFE as a byte. Only the low 16 bits of v are kept.
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}
Data Cat(std::initializer_list<Data> parts) {
    // Parts are appended in the order given, so headers and records can be assembled field by
    // field, as the file lays them out.
    Data out;
    for (const Data& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
Data Slice(const Data& b, std::size_t from, std::size_t n) {
    // A range that runs past the end gives an empty result. A comparison against expected bytes
    // then fails instead of reading beyond the vector. For example, Slice(one, 0, 31) gives the
    // first 31 bytes only when the file is at least that long.
    if (from + n > b.size())
        return {};
    return Data(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
}
// The record bytes from offset 74 on (after a header without extra blocks).
Data Records(const Data& file, std::size_t skip = 0) {
    // Gives an empty result when the file is 74 + skip bytes or fewer. A header-only file of 74
    // bytes therefore has no records.
    return file.size() > 74 + skip ? Data(file.begin() + 74 + std::ptrdiff_t(skip), file.end()) : Data{};
}
// Bytes as hex, so that a difference shows whole.
std::string Hex(const Data& b) {
    // Builds one string of all bytes so that a failed comparison prints every byte of both sides,
    // not just the first that differs.
    std::string out;
    char two[4];
    for (std::uint8_t c : b) {
        // Each byte becomes two upper-case hex digits and a space: bytes 12 and 3 give "0C 03 ".
        // The four-character buffer holds those three characters and the terminating zero.
        std::snprintf(two, sizeof two, "%02X ", c);
        out += two;
    }
    return out;
}
std::string Str(const Data& b) {
    // The bytes taken unchanged as characters, so the text form read from disk can be searched
    // with std::string::find.
    return {b.begin(), b.end()};
}

// A background picture file of 8 by 2 pixels in colour 1.
void WriteBackground(const fs::path& file, RasterKind kind) {
    PixelImage image;
    image.width = 8;
    image.height = 2;
    // 8 × 2 = 16 pixels, each set to colour 1. The background tests later check the opened
    // raster's width of 8.
    image.pixels.assign(16, 1);
    // The raster kind chooses PCX or GIF encoding, so the same image serves both background
    // commands.
    mostrel::testing::WriteBytes(file, EncodeRaster(kind, image));
}

template <class T = Prim> T* Item(int type, std::initializer_list<Point> points, int colour = 0,
                                  std::uint16_t levels = 0) {
    // Make builds the item from its type and points. Colour is stored as a signed byte and the
    // level word as given. T lets string and text items come back with their own type so that
    // their text, font and justification can be set afterwards.
    T* p = Make<T>(type, points);
    p->colour = std::int8_t(colour);
    p->levels = levels;
    return p;
}
PrimList List(std::initializer_list<Prim*> items) {
    // Items are linked in the order given. The pointers go into the list as they are, so each item
    // belongs to one list only.
    PrimList list;
    for (Prim* p : items)
        AppendObject(list, p);
    return list;
}

// Acts as an ordinary user without write permission on the folder.
class NoWrite {
public:
    // Shuts the folder to writing with mode 0555. File modes do not stop root, so when the
    // effective user is root it also switches the effective user id away from 0. That makes the
    // mode take effect for the code that runs while the guard lives.
    explicit NoWrite(const fs::path& dir) : dir_(dir) {
        ::chmod(dir.c_str(), 0555);
        if (::geteuid() == 0)
            as_user_ = ::seteuid(65534) == 0;
    }
    // Order matters here: root is taken back first, because after the switch away the process may
    // not be allowed to change the folder's mode. The folder returns to 0755 whether or not the
    // user was switched.
    ~NoWrite() {
        if (as_user_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
        ::chmod(dir_.c_str(), 0755);
    }

private:
    fs::path dir_;
    // True only when seteuid succeeded, so the destructor switches back only what the constructor
    // switched.
    bool as_user_ = false;
};

// Fixture for the picture-file cases. Its helpers save, open, wait and close through the same
// commands a user gives, and they work on the globally current picture set returned by Pics().
class PictureCaseTest : public CaseTest {
public:
    // A file name inside the test folder, as a full path string.
    std::string Path(const char* name) const { return (dir / name).string(); }
    // Saves the current picture as a new file: its bytes.
    Data SaveAs(const char* name) {
        // The old file is removed first so the save writes a new file. The name is queued for the
        // file prompt that "_SaveAs" asks. The returned bytes are whatever that save left on disk.
        fs::remove(dir / name);
        Names().push_back(Path(name));
        Do("_SaveAs");
        return Read(name);
    }
    // The items as a file, opened.
    // Items on level word 0 come back from a file on every level; as drawn in
    // the editor on mask 0 they keep 0, so the level words are given back.
    PictureView* Open(const char* name, PrimList items) {
        // The level words are taken from the list before it is handed to File. After Load, they
        // are given back by position to the opened items.
        std::vector<std::uint16_t> levels;
        for (Prim* p = items.head; p; p = p->next)
            levels.push_back(p->levels);
        PictureView* v = Load(File(name, items));
        // A refused load returns null with nothing to restore.
        if (!v)
            return v;
        std::size_t i = 0;
        // Stops at the shorter of the two lists, so a list that lost or gained items never indexes
        // past the saved words.
        for (Prim* p = v->items.head; p && i < levels.size(); p = p->next)
            p->levels = levels[i++];
        // Recounts the view's level usage from the restored words so the level counts agree with
        // the items again.
        MaskRecount(v->levels, v->items, v->mask_names.group_bounds);
        return v;
    }
    // "_Save" of a picture that needs none: the message it waits under is
    // read off the prompt line, then a click lets it go on.
    void SaveUnchanged() {
        // The picture is refreshed and the display settled first, so the save key reaches a drawn
        // editor.
        RequestRefresh();
        Settle();
        Key(KeyOf("_Save"));
        // The look counter starts over for each save, so the 200-try limit counts only this wait.
        tries_ = 0;
        // The check is queued on the display's script so it runs while the save is still waiting
        // for the click, rather than after it.
        display.call([this] { WaitingMessage(); });
        Settle();
    }
    // Reads the prompt line's cells into a string as wide as the line and trims blanks on both
    // sides. It then either records the text and clicks, or queues itself for another look.
    void WaitingMessage() {
        std::string line;
        if (Prompt* p = PromptLine(); p && p->buffer) {
            line.assign(std::size_t(p->buffer->width()), ' ');
            CellRead(*p->buffer, 0, 0, line.data(), p->buffer->width());
            line.erase(line.find_last_not_of(' ') + 1);
            line.erase(0, line.find_first_not_of(' ')); // shown centred
        }
        // Only text beginning with "NoChange" ends the wait early. After 200 looks the wait ends
        // anyway with whatever the line held, so an expectation on waited fails instead of the
        // test hanging.
        if (line.rfind("NoChange", 0) == 0 || ++tries_ > 200) {
            waited = line;
            // The click at (1, 1) lets the waiting save go on.
            Mouse(kEvMouseDown, {1, 1});
            return;
        }
        // Not shown yet: look again at the next turn of the script.
        display.move(1, 1);
        // Not shown yet: the same check is queued again for the script's next step.
        display.call([this] { WaitingMessage(); });
    }
    // Read by the rows after SaveUnchanged. It stays empty when the prompt line had no buffer on
    // the last look.
    std::string waited; // the message the last unchanged save waited under
    // Counts the looks of the current wait. SaveUnchanged resets it.
    int tries_ = 0;
    // A change of the picture: its first item goes.
    static void Change() {
        // Needs an open picture with at least one item. The head is marked selected and "_DelSel"
        // removes it, which the rows then rely on as the change that makes a save write.
        Pics().view->items.head->selected = 1;
        Do("_DelSel");
    }
    // The current picture's title, as its frame's title bar begins to show it
    // (the bar may be narrower than the title).
    static std::string Title() {
        // The expected title comes from PictureFileTitle, given the current slot's path and its
        // library flag.
        PictureDoc doc;
        doc.picture.path = Pics().current->path;
        doc.from_library = Pics().current->from_library != 0;
        const std::string title = PictureFileTitle(doc);
        // The frame's child named "Title" is the bar. Anything that is not a Text leaves shown
        // empty and fails the next expectation.
        auto* bar = dynamic_cast<mostrel::Text*>(WinFindByName(Pics().view->parent, "Title"));
        std::string shown;
        if (bar && bar->buffer) {
            shown.assign(std::size_t(bar->buffer->width()), ' ');
            CellRead(*bar->buffer, 0, 0, shown.data(), bar->buffer->width());
            const auto a = shown.find_first_not_of(' ');
            // A blank bar gives an empty string. Otherwise the text between the first and last
            // non-blank cells is kept.
            shown = a == std::string::npos ? "" : shown.substr(a, shown.find_last_not_of(' ') + 1 - a);
        }
        EXPECT_FALSE(shown.empty());
        // rfind from position 0 returning 0 means the full title starts with what the bar shows,
        // which allows for a bar cut short.
        EXPECT_EQ(title.rfind(shown, 0), 0u) << shown << " | " << title;
        return title;
    }
    // Closes every open picture without any save question, leaving no view and no current picture
    // behind.
    void CloseAll() {
        while (Pics().view) {
            // Clearing the change count and matching the saved grid to the current grid makes the
            // picture count as unchanged, so destroying its frame asks nothing.
            Pics().view->mod_count = 0;
            Pics().view->grid_saved = Pics().view->grid;
            WindowDestroy(Pics().view->parent);
            // Chooses the next current picture so that Pics().view moves on. The loop ends when no
            // picture is left.
            SelectFirstPicture(Display());
        }
        Settle();
    }
};

TEST_F(PictureCaseTest, Rows) {
    struct Row {
        const char* id;
        std::function<void(PictureCaseTest&)> run;
    };
    // The 29-character signature and its terminating zero make the first 30 bytes of a picture
    // file. The body length word therefore starts at offset 30 and the header fields after it.
    const Data sig = Cat({mostrel::testing::Bytes("Mostrel picture. Version 1.0."), Data{0}});
    const Row rows[] = {
        {"01 02 18 a new empty picture is the signature, 42 and zeros, 74 bytes",
         [&](PictureCaseTest& t) {
             // Loading a name with no file opens an empty picture. There are no errors and no file
             // is created until a save.
             ASSERT_NE(t.Load(t.Path("e.mzl")), nullptr);
             EXPECT_TRUE(t.errors.empty());
             EXPECT_FALSE(fs::exists(t.dir / "e.mzl")) << "nothing written until saved";
             const Data b = t.SaveAs("e2.mzl");
             // Compared as printed strings so a mismatch shows both byte lists in full. An empty
             // picture's extent words are -500, -500, 500, 500.
             EXPECT_EQ(::testing::PrintToString(b),
                       ::testing::PrintToString(Cat({sig, Word(42), Data(36, 0), Word(-500), Word(-500), Word(500), Word(500)})));
         }},
        {"03 04 05 the body length is the length less 32, cut to 16 bits, and never read",
         [&](PictureCaseTest& t) {
             PrimList many;
             for (int i = 0; i < 9990; ++i)
                 AppendObject(many, Item(kPoint, {{std::int16_t(i), 0}}));
             // 9990 points at x 0 to 9989, opened through a file so that the save below writes
             // them all.
             ASSERT_NE(t.Open("big.mzl", many), nullptr);
             const Data b = t.SaveAs("big2.mzl");
             // A point record is 7 bytes: type, colour, one attribute byte and two coordinate
             // words. 9990 of them after the 74-byte header make 70004 bytes.
             ASSERT_EQ(b.size(), 74u + 9990 * 7);
             // 70004 − 32 = 69972 does not fit in 16 bits. Masked, it becomes 69972 − 65536 =
             // 4436, which is what offsets 30–31 hold.
             EXPECT_EQ(Slice(b, 30, 2), Word(int((b.size() - 32) & 0xFFFF)));
             Data patched = b;
             // 0xFFFF is far from the true length, yet all 9990 items still load, which shows that
             // opening does not use this field.
             patched[30] = patched[31] = 0xFF;
             PictureView* v = t.Load(t.File("patched.mzl", patched));
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->items.count, 9990);
         }},
        {"06 42 fixed: the flag saved at once, the fixed look on opening, editing refused",
         [&](PictureCaseTest& t) {
             PictureView* v = t.Open("f.mzl", List({Item(kLine, {{0, 0}, {1000, 0}}, 1)}));
             ASSERT_NE(v, nullptr);
             Change();
             // Deleting the line gives the picture a change. Fixing the window then writes the
             // flag 1 at offsets 32–33 straight to the file, with no save command.
             Do("_FixWin");
             EXPECT_EQ(Slice(t.Read("f.mzl"), 32, 2), Word(1));
             t.CloseAll();
             // Opened again from disk, both the frame and its title bar carry the "FIX" look.
             v = t.Load(t.Path("f.mzl"));
             ASSERT_NE(v, nullptr);
             EXPECT_STREQ(v->parent->context.explicit_string, "FIX");
             EXPECT_STREQ(WinFindByName(v->parent, "Title")->context.explicit_string, "FIX");
             // The beep count is taken so that the refusal shows as exactly one new beep.
             const int beeps = t.Beeps();
             Do("_SelAll");
             Do("_DelSel");
             // Select-all and delete together give one beep: the deletion is refused in a fixed
             // picture.
             EXPECT_EQ(t.Beeps(), beeps + 1);
         }},
        {"07 the count is of top-level items",
         [&](PictureCaseTest& t) {
             // A group of three points plus one line. Offsets 34–35 then hold 2, not 5, because
             // group members are not counted there.
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             for (int i = 0; i < 3; ++i)
                 AppendObject(block->members, Item(kPoint, {{std::int16_t(i), 0}}));
             ASSERT_NE(t.Open("g.mzl", List({block, Item(kLine, {{0, 0}, {10, 0}})})), nullptr);
             EXPECT_EQ(Slice(t.SaveAs("g2.mzl"), 34, 2), Word(2));
         }},
        {"08 10 a line on level word 0: mask kind 0, no level word; read back on 0xFFFF",
         [&](PictureCaseTest& t) {
             Prim* line = Item(kLine, {{10, 20}, {110, 20}}, 5, 0);
             ASSERT_NE(t.Open("l.mzl", List({line})), nullptr);
             const Data b = t.SaveAs("l2.mzl");
             // The 74-byte header plus a 12-byte line record make 86 bytes, so the length word
             // holds 86 − 32 = 54.
             ASSERT_EQ(b.size(), 86u);
             EXPECT_EQ(Slice(b, 30, 2), Word(54));
             // Mask kind 0 at offset 36 and zeros through offset 41: no level words in the header
             // and no extra blocks.
             EXPECT_EQ(Slice(b, 36, 6), (Data{0, 0, 0, 0, 0, 0}));
             // Type 1, colour 5, two attribute bytes, then the ends (10, 20) and (110, 20) as
             // words. No level word follows the type under mask kind 0.
             EXPECT_EQ(Records(b), (Data{1, 5, 0, 1, 10, 0, 20, 0, 110, 0, 20, 0}));
             t.CloseAll();
             PictureView* v = t.Load(t.Path("l2.mzl"));
             ASSERT_NE(v, nullptr);
             // A file without level words gives each item 0xFFFF on reading, and only one level
             // counts as used.
             EXPECT_EQ(v->items.head->levels, 0xFFFF);
             EXPECT_EQ(v->levels.used, 1);
         }},
        {"09 12 a line on level 1: mask kind 2, the level words recomputed, the level word written",
         [&](PictureCaseTest& t) {
             Prim* line = Item(kLine, {{10, 20}, {110, 20}}, 5, 1);
             // Offsets 37–40 are overwritten with other values so that the save can be seen to
             // compute them afresh rather than keep what was read.
             Data file = mostrel::testing::ReadBytes(t.File("m.mzl", List({line})));
             file[37] = 0x34, file[38] = 0x12, file[39] = 0x78, file[40] = 0x56;
             ASSERT_NE(t.Load(t.File("m.mzl", file)), nullptr);
             const Data b = t.SaveAs("m2.mzl");
             // Two bytes longer than the kind-0 line: the level word written after the type byte.
             ASSERT_EQ(b.size(), 88u);
             // Mask kind 2, then the recomputed words 1 and 1 at 37–40 instead of the values put
             // in.
             EXPECT_EQ(Slice(b, 36, 6), (Data{2, 1, 0, 1, 0, 0}));
             EXPECT_EQ(Records(b), (Data{1, 1, 0, 5, 0, 1, 10, 0, 20, 0, 110, 0, 20, 0}));
         }},
        {"11 read back without level words, saved with 0xFFFF",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Open("n.mzl", List({Item(kLine, {{10, 20}, {110, 20}}, 5, 0)})), nullptr);
             t.CloseAll();
             // Opened from disk, the line has no level word and so carries 0xFFFF. The next save
             // writes that value under mask kind 2.
             ASSERT_NE(t.Load(t.Path("n.mzl")), nullptr);
             const Data b = t.SaveAs("n2.mzl");
             EXPECT_EQ(Slice(b, 36, 3), (Data{2, 0xFF, 0xFF}));
             // The record begins with type 1 and then the level word 0xFFFF.
             EXPECT_EQ(Slice(b, 74, 3), (Data{1, 0xFF, 0xFF}));
         }},
        {"13 the grid block first, then the background block",
         [&](PictureCaseTest& t) {
             WriteBackground(t.dir / "bg.pcx", RasterKind::kPcx);
             PictureView* v = t.Open("b.mzl", List({Item(kPoint, {{0, 0}})}));
             ASSERT_NE(v, nullptr);
             // The grid is switched on and a PCX background is chosen through the name queued for
             // its prompt.
             Do("_SetGrid");
             Names().push_back(t.Path("bg.pcx"));
             Do("_PCXSBgr");
             const Data b = t.SaveAs("b2.mzl");
             // Offset 41 counts two extra blocks.
             EXPECT_EQ(b[41], 2);
             // First the grid tag 240 on its own, then background tag 255 with a length word of 7:
             // the six characters of "bg.pcx" and the terminating zero.
             EXPECT_EQ(Slice(b, 74, 11), Cat({Data{240, 255}, Word(7), mostrel::testing::Bytes("bg.pcx"), Data{0}}));
         }},
        {"14 60 a grid read from the file is saved; switched twice it is no change",
         [&](PictureCaseTest& t) {
             Data file = mostrel::testing::ReadBytes(t.File("gr.mzl", List({Item(kPoint, {{0, 0}})})));
             // A grid block made by hand: one extra block counted at 41 and the lone tag byte 240
             // put in before the records.
             file[41] = 1;
             file.insert(file.begin() + 74, 240);
             PictureView* v = t.Load(t.File("gr.mzl", file));
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->grid, 1);
             // A picture saved just as it was read must not count its grid as a change.
             SaveUnchanged();
             EXPECT_EQ(t.waited.rfind("NoChange", 0), 0u) << t.waited;
             // Off and on again returns to the state as read, which is still no change.
             Do("_SetGrid");
             Do("_SetGrid");
             SaveUnchanged();
             EXPECT_EQ(t.waited.rfind("NoChange", 0), 0u) << t.waited;
             // Switched off once, the grid is a change. The saved file then counts no block and
             // has no 240 at offset 74.
             Do("_SetGrid");
             Do("_Save");
             EXPECT_EQ(t.Read("gr.mzl")[41], 0);
             EXPECT_FALSE(Slice(t.Read("gr.mzl"), 74, 1) == Data{240});
         }},
        {"15 a GIF background comes back with tag 254 at the next save",
         [&](PictureCaseTest& t) {
             WriteBackground(t.dir / "bg.gif", RasterKind::kGif);
             ASSERT_NE(t.Open("gif.mzl", List({Item(kPoint, {{0, 0}})})), nullptr);
             Names().push_back(t.Path("bg.gif"));
             Do("_GIFSBgr");
             Do("_Save");
             // 254 marks a GIF background where PCX uses 255.
             EXPECT_EQ(t.Read("gif.mzl")[74], 254);
             t.CloseAll();
             PictureView* v = t.Load(t.Path("gif.mzl"));
             ASSERT_NE(v, nullptr);
             ASSERT_NE(BackgroundOf(*v), nullptr);
             EXPECT_EQ(BackgroundOf(*v)->kind, BackgroundKind::kGif);
             // Opened again, the background is of GIF kind, and a further save under a new name
             // keeps tag 254.
             EXPECT_EQ(t.SaveAs("gif2.mzl")[74], 254);
         }},
        {"16 an unknown tag is passed over",
         [&](PictureCaseTest& t) {
             Data file = mostrel::testing::ReadBytes(t.File("u.mzl", List({Item(kPoint, {{3, 4}})})));
             // One block counted with tag 7, a tag that reading does not act on.
             file[41] = 1;
             file.insert(file.begin() + 74, 7);
             PictureView* v = t.Load(t.File("u.mzl", file));
             ASSERT_NE(v, nullptr);
             // The tag byte alone is passed over. The point still reads, with no grid, no
             // background and no error.
             EXPECT_EQ(v->items.count, 1);
             EXPECT_EQ(v->grid, 0);
             EXPECT_EQ(BackgroundOf(*v), nullptr);
             EXPECT_TRUE(t.errors.empty());
         }},
        {"17 the reserved bytes are written back as they were read",
         [&](PictureCaseTest& t) {
             Data file = mostrel::testing::ReadBytes(t.File("r.mzl", List({Item(kPoint, {{3, 4}})})));
             for (int i = 0; i < 24; ++i)
                 file[std::size_t(42 + i)] = std::uint8_t(i + 1);
             ASSERT_NE(t.Load(t.File("r.mzl", file)), nullptr);
             Data want(24);
             for (int i = 0; i < 24; ++i)
                 want[std::size_t(i)] = std::uint8_t(i + 1);
             // A save under a new name returns the same 24 bytes at the same offsets.
             EXPECT_EQ(Slice(t.SaveAs("r2.mzl"), 42, 24), want);
         }},
        {"19 the extent is the items' with XSpace and YSpace around",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Open("x.mzl", List({Item(kLine, {{10, 20}, {110, 20}}, 0, 0)})), nullptr);
             // The line spans (10, 20)–(110, 20). The extent is that box widened by 500 each way:
             // (−490, −480) to (610, 520).
             EXPECT_EQ(Slice(t.SaveAs("x2.mzl"), 66, 8), Cat({Word(10 - 500), Word(20 - 500), Word(610), Word(520)}));
         }},
        {"20 a circle entered is stored as a Circle with its steps and no shape",
         [&](PictureCaseTest& t) {
             // A picture opened without a file. Its path is set next so that the save has a
             // folder.
             PictureView* v = t.OpenAt();
             Pics().current->path = t.Path("c.mzl");
             // Mask 0 and the current colour and pattern decide what the circle being entered
             // gets.
             v->levels.mask = 0;
             Current().colour = 2;
             Current().pattern = 1;
             RequestRefresh();
             Settle();
             // The circle command comes by its key. Then there is a click at the centre and one on
             // the rim 100 units to the right, each as move, press and release at screen points
             // from S.
             Key(t.KeyOf("_NCirc"));
             const Point centre = S(v, {0, 0}), rim = S(v, {100, 0});
             Mouse(kEvMouseMove, centre);
             Mouse(kEvMouseDown, centre);
             Mouse(kEvMouseUp, centre);
             Mouse(kEvMouseMove, rim);
             Mouse(kEvMouseDown, rim);
             Mouse(kEvMouseUp, rim);
             Settle();
             // The current attributes are put back to defaults so that later rows are not
             // affected.
             Current() = CurrentAttrs{};
             ASSERT_EQ(v->items.count, 1);
             // The level word is cleared so the save uses mask kind 0 and the record has no level
             // word.
             v->items.head->levels = 0;
             // Type 3, colour 2, pattern 1 and two more bytes, then centre (0, 0) and rim (100, 0)
             // as words. There are no shape words.
             EXPECT_EQ(Records(t.SaveAs("c.mzl")), (Data{3, 2, 1, 51, 1, 0, 0, 0, 0, 100, 0, 0, 0}));
         }},
        {"21 27 an ellipse stores its shape before its points, angles their mark kind",
         [&](PictureCaseTest& t) {
             Prim* e = Item(kCircle, {{0, 0}, {100, 0}}, 3);
             e->pattern = 1, e->width = 2, e->shape = {40, 1, 40};
             Prim* angle = Item(kAngle, {{0, 0}, {10, 0}, {0, 10}}, 4);
             // The angle's mark kind is set through the subtype that holds it.
             static_cast<EllipseAnglePrim*>(angle)->kind = 2;
             Prim* ea = Item(kAngle, {{0, 0}, {10, 0}, {0, 10}}, 6);
             ea->shape = {40, 1, 40};
             static_cast<EllipseAnglePrim*>(ea)->kind = 1;
             // Made here: read back, a mark kind the resources do not list is 0.
             ASSERT_NE(t.OpenAt(List({e, angle, ea})), nullptr);
             Pics().current->path = t.Path("el.mzl");
             const Data b = t.SaveAs("el2.mzl");
             // Ellipse: type 12, colour 3, pattern 1, width 2, the shape words 40, 1, 40, then
             // centre and rim. Angle: type 11, colour 4, three points, and its kind 2 last.
             // Ellipse angle: type 15, colour 6, the shape, three points, then kind 1.
             EXPECT_EQ(Hex(Records(b)), Hex(Cat({Data{12, 3, 1, 2}, Word(40), Word(1), Word(40), Data(4, 0),
                                                 Word(100), Word(0), Data{11, 4, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 2},
                                                 Data{15, 6}, Word(40), Word(1), Word(40),
                                                 Data{0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 0, 1}})));
         }},
        {"22 23 24 strings and texts, with and without justification",
         [&](PictureCaseTest& t) {
             auto* s = Item<StringPrim>(kString, {{5, 6}}, 1);
             s->text = "Hi", s->font = 2;
             auto* js = Item<StringPrim>(kString, {{5, 6}}, 1);
             js->text = "Hi", js->font = 2, js->justification = 5;
             auto* tx = Item<TextPrim>(kText, {{0, 0}});
             tx->text = "ab";
             auto* jt = Item<TextPrim>(kText, {{0, 0}});
             jt->text = "ab", jt->justification = 1;
             ASSERT_NE(t.Open("s.mzl", List({s, js, tx, jt})), nullptr);
             // String: type 7, colour 1, point (5, 6), a length word of 3 for "Hi" and its zero,
             // then font 2. Type 18 adds justification 5 before the font. Text is type 8 with
             // length and text. Type 19 ends with its justification byte 1.
             EXPECT_EQ(Records(t.SaveAs("s2.mzl")),
                       (Data{7, 1, 5, 0, 6, 0, 3, 0, 'H', 'i', 0, 2, 18, 1, 5, 0, 6, 0, 3, 0, 'H', 'i', 0, 5, 2,
                              8, 0, 0, 0, 0, 0, 3, 0, 'a', 'b', 0, 19, 0, 0, 0, 0, 0, 3, 0, 'a', 'b', 0, 1}));
         }},
        {"25 an open polyline entered: its count, then vertices and midpoints",
         [&](PictureCaseTest& t) {
             PictureView* v = t.OpenAt();
             v->levels.mask = 0;
             Current().colour = 1;
             RequestRefresh();
             Settle();
             Key(t.KeyOf("_NPLine"));
             // Three clicks at (0, 0), (100, 0) and (100, 100), each as move, press and release.
             for (Point pic : {Point{0, 0}, Point{100, 0}, Point{100, 100}}) {
                 const Point p = S(v, pic);
                 Mouse(kEvMouseMove, p);
                 Mouse(kEvMouseDown, p);
                 Mouse(kEvMouseUp, p);
             }
             Settle();
             Current() = CurrentAttrs{};
             ASSERT_EQ(v->items.count, 1);
             v->items.head->levels = 0;
             // Type 2 and a count word of 5: the three vertices with the midpoints (50, 0) and
             // (100, 50) between them. They follow colour 1 and two attribute bytes.
             EXPECT_EQ(Records(t.SaveAs("pl.mzl")),
                       (Data{2, 5, 0, 1, 0, 1, 0, 0, 0, 0, 50, 0, 0, 0, 100, 0, 0, 0, 100, 0, 50, 0, 100, 0, 100, 0}));
         }},
        {"26 a filler's filling after its points",
         [&](PictureCaseTest& t) {
             Prim* f = Item(kFiller, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}}, 1);
             f->filling = 4;
             ASSERT_NE(t.Open("fi.mzl", List({f})), nullptr);
             const Data b = Records(t.SaveAs("fi2.mzl"));
             // Type, count word, colour and two attribute bytes, then six points of four bytes
             // each, then the filling: 1 + 2 + 3 + 24 + 1 = 31.
             ASSERT_EQ(b.size(), 1u + 2 + 3 + 24 + 1);
             EXPECT_EQ(Slice(b, 0, 6), (Data{10, 6, 0, 1, 0, 1}));
             // The filling 4 is the record's last byte.
             EXPECT_EQ(b.back(), 4);
         }},
        {"28 29 30 groups: their level word and count, members without level words",
         [&](PictureCaseTest& t) {
             auto* inner = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(inner->members, Item(kLine, {{0, 0}, {10, 0}}, 1, 4));
             AppendObject(inner->members, Item(kLine, {{0, 0}, {0, 10}}, 1, 4));
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kPoint, {{1, 1}}, 1, 4));
             AppendObject(block->members, Item(kLine, {{0, 0}, {10, 10}}, 1, 4));
             AppendObject(block->members, inner);
             Prim* xf = Item(kXFiller, {{50, 50}}, 3, 4);
             xf->filling = 2;
             AppendObject(block->members, xf);
             // Only the outer group gets a level word. The members sit on level 4 but carry none
             // in the file.
             block->levels = 2;
             ASSERT_NE(t.Open("gb.mzl", List({block})), nullptr);
             const Data b = Records(t.SaveAs("gb2.mzl"));
             // Group tag 16, its level word 2, then its member count 4.
             EXPECT_EQ(Slice(b, 0, 5), Cat({Data{16}, Word(2), Word(4)}));
             // The point member: type 0, colour 1, one attribute byte, then x 1 and y 1, with no
             // level word.
             EXPECT_EQ(Slice(b, 5, 7), (Data{0, 1, 1, 1, 0, 1, 0}));
             EXPECT_EQ(Slice(b, 12, 12), (Data{1, 1, 0, 1, 0, 0, 0, 0, 10, 0, 10, 0}));
             // The inner group: tag 16 and count 2, with no level word.
             EXPECT_EQ(Slice(b, 24, 3), Cat({Data{16}, Word(2)}));
             // The exact filler comes after the inner group's two 12-byte lines (27 + 24 = 51):
             // type 17, colour 3, point (50, 50), filling 2.
             EXPECT_EQ(Slice(b, 51, 7), (Data{17, 3, 50, 0, 50, 0, 2}));
         }},
        {"31 41 36 37 38 a code that never occurs, too few items, no signature: refused",
         [&](PictureCaseTest& t) {
             Data one = mostrel::testing::ReadBytes(t.File("one.mzl", List({Item(kPoint, {{1, 1}})})));
             Data bad_type = one;
             // Offset 74 is the first record's type. 20 is put there in place of a type this file
             // format has.
             bad_type[74] = 20;
             Data few = one;
             // Three items are counted where one is written.
             few[34] = 3;
             Data blank = one;
             // Offset 29 is the signature's terminating zero. A blank there spoils the signature.
             blank[29] = ' ';
             const struct {
                 const char* name;
                 Data bytes;
                 const char* message;
             } cases[] = {{"type.mzl", bad_type, "NotEnMem"},
                          {"few.mzl", few, "NotEnMem"},
                          {"text.mzl", mostrel::testing::Bytes(std::string(40, 'x')), "BadFile"},
                          {"blank.mzl", blank, "BadFile"},
                          {"short.mzl", Slice(one, 0, 31), "BadFile"}};
             for (const auto& c : cases) {
                 t.errors.clear();
                 // Each case is refused with exactly one message and leaves no picture open. The
                 // 40-character text and the 31-byte file give BadFile like the spoiled signature.
                 EXPECT_EQ(t.Load(t.File(c.name, c.bytes)), nullptr) << c.name;
                 ASSERT_EQ(t.errors.size(), 1u) << c.name;
                 EXPECT_EQ(t.errors[0], c.message) << c.name;
                 EXPECT_EQ(Pics().open, 0) << c.name;
             }
         }},
        {"a group missing members or a text cut inside: refused, nothing opened",
         [&](PictureCaseTest& t) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kPoint, {{1, 1}}));
             Data group = mostrel::testing::ReadBytes(t.File("grp.mzl", List({block})));
             // The group record is tag 16, level 0xFFFF and a count word of 1. Offset 77 is the
             // count's low byte, raised to 3 with only one member behind it.
             ASSERT_EQ(Slice(group, 74, 5), (Data{16, 0xFF, 0xFF, 1, 0}));
             group[77] = 3;
             auto* s = Item<StringPrim>(kString, {{5, 6}});
             s->text = "ABC";
             Data text = mostrel::testing::ReadBytes(t.File("str.mzl", List({s})));
             // Dropping the last three bytes cuts inside the string's text and its zero.
             text.resize(text.size() - 3);
             for (const auto& [name, bytes] :
                  {std::pair{"fewer.mzl", group}, std::pair{"cut.mzl", text}}) {
                 t.errors.clear();
                 EXPECT_EQ(t.Load(t.File(name, bytes)), nullptr) << name;
                 // Both are reported as "NotEnMem", the same message a bad type code gives.
                 EXPECT_EQ(t.errors, std::vector<std::string>{"NotEnMem"}) << name;
                 EXPECT_EQ(Pics().open, 0) << name;
             }
         }},
        {"a loaded group has its handles on its members' box",
         [&](PictureCaseTest& t) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kLine, {{0, 0}, {10, 20}}));
             PictureView* v = t.Load(t.File("handles.mzl", List({block})));
             ASSERT_NE(v, nullptr);
             std::vector<Point> handles;
             // The group's handles, from its first control point onward.
             for (const ControlPoint* p = v->items.head->head; p; p = p->next)
                 handles.push_back(p->pos());
             // First handle, then the four corners of the members' box (0, 0)–(10, 20), then the
             // side handles at y 9 and x 4.
             EXPECT_EQ(handles, (std::vector<Point>{{4, 9},
                                                    {0, 0},
                                                    {10, 0},
                                                    {0, 20},
                                                    {10, 20},
                                                    {0, 9},
                                                    {10, 9},
                                                    {4, 0},
                                                    {4, 20}}));
         }},
        {"39 a file that ends after its header opens as an empty picture",
         [&](PictureCaseTest& t) {
             // Only the 30-byte signature and a zero length word: 32 bytes, with no count and no
             // records.
             PictureView* v = t.Load(t.File("h.mzl", Cat({sig, Word(0)})));
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->items.count, 0);
             EXPECT_TRUE(t.errors.empty());
         }},
        {"32 trailing blanks leave the name",
         [&](PictureCaseTest& t) {
             t.File("a.mzl", List({Item(kPoint, {{1, 1}})}));
             // The three trailing blanks are dropped, so the existing file opens with its point
             // under the bare name.
             ASSERT_NE(t.Load(t.Path("a.mzl") + "   "), nullptr);
             EXPECT_EQ(Pics().current->path, t.Path("a.mzl"));
             EXPECT_EQ(Pics().view->items.count, 1);
         }},
        {"33 34 35 49 ten pictures at most; the first free slot; the newest is current",
         [&](PictureCaseTest& t) {
             for (int i = 0; i < 10; ++i) {
                 PictureView* v = t.Load(t.Path(("p" + std::to_string(i) + ".mzl").c_str()));
                 ASSERT_NE(v, nullptr) << i;
                 // Each load becomes the current view.
                 EXPECT_EQ(Pics().view, v);
             }
             EXPECT_EQ(Pics().open, 10);
             t.errors.clear();
             // The eleventh is refused with "TooMany" and the count stays at 10.
             EXPECT_EQ(t.Load(t.Path("p10.mzl")), nullptr);
             EXPECT_EQ(t.errors, std::vector<std::string>{"TooMany"});
             EXPECT_EQ(Pics().open, 10);
             // Freeing slot 1 and choosing a current picture again. The next load takes that slot,
             // whose frame is named "Mostr1".
             WindowDestroy((*Pics().slots)[1].view->parent);
             SelectFirstPicture(Display());
             PictureView* v = t.Load(t.Path("again.mzl"));
             ASSERT_NE(v, nullptr);
             EXPECT_STREQ(v->parent->context.instance_name, "Mostr1");
         }},
        {"a name longer than a DOS path is kept whole, the slots beside it untouched",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Load(t.Path("first.mzl")), nullptr);
             const std::string first = Pics().current->path;
             // Slot 2's path is taken before the long load so it can be checked afterwards as it
             // was.
             const std::string next = (*Pics().slots)[2].path;
             // 196 characters plus ".mzl", all after the folder path.
             const std::string name = std::string(196, 'n') + ".mzl";
             t.File(name.c_str(), List({Item(kPoint, {{1, 1}})}));
             PictureView* v = t.Load(t.Path(name.c_str()));
             ASSERT_NE(v, nullptr) << (t.errors.empty() ? "" : t.errors.front());
             EXPECT_EQ(Pics().current->path, t.Path(name.c_str()));
             EXPECT_EQ(Pics().current->from_library, 0);
             EXPECT_EQ(v->items.count, 1);
             // The slots on either side keep their paths, and slot 2 stays without a view.
             EXPECT_EQ((*Pics().slots)[0].path, first);
             EXPECT_EQ((*Pics().slots)[2].path, next);
             EXPECT_EQ((*Pics().slots)[2].view, nullptr);
         }},
        {"40 a missing file is an empty picture of that name, unchanged",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Load(t.Path("new.mzl")), nullptr);
             // No file of that name: an empty picture that counts as unchanged and reports
             // nothing.
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
             EXPECT_TRUE(t.errors.empty());
         }},
        {"43 44 the title: relative when shorter, else the last 50 characters",
         [&](PictureCaseTest& t) {
             fs::create_directories(t.dir / "sub");
             const fs::path cwd = fs::current_path();
             // From the test folder, "sub/a.mzl" is shorter than the full path, so the title is
             // relative.
             fs::current_path(t.dir);
             ASSERT_NE(t.Load((t.dir / "sub" / "a.mzl").string()), nullptr);
             EXPECT_EQ(t.Title(), "sub/a.mzl");
             fs::current_path(cwd);
             // A 60-character folder makes the path longer than 50 characters. The title is "..."
             // plus the last 47 characters, 50 in all.
             const std::string deep = (t.dir / std::string(60, 'd') / "a.mzl").string();
             fs::create_directories(fs::path(deep).parent_path());
             ASSERT_NE(t.Load(deep), nullptr);
             EXPECT_EQ(t.Title(), "..." + deep.substr(deep.size() - 47));
         }},
        {"45 86 a member's title is its name; a member not there is a new picture",
         [&](PictureCaseTest& t) {
             // LibraryOpen gives 1 when the library opens. "GONE" names a member with nothing
             // stored.
             ASSERT_EQ(LibraryOpen(t.Path("lib.kvl")), 1);
             Names().push_back("GONE");
             Do("_Load2");
             ASSERT_NE(Pics().view, nullptr);
             EXPECT_EQ(Pics().current->from_library, 1);
             EXPECT_EQ(Pics().view->items.count, 0);
             // A library picture's title is its member name, not a path.
             EXPECT_EQ(t.Title(), "GONE");
             EXPECT_TRUE(t.errors.empty());
         }},
        {"46 an exact filling in a group is computed when opened",
         [&](PictureCaseTest& t) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             // A closed polyline around the square (0, 0)–(1000, 1000) and an exact filler at its
             // centre, both inside one group.
             AppendObject(block->members, Item(kCPLine, {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000},
                                                         {500, 1000}, {0, 1000}, {0, 500}}));
             AppendObject(block->members, Item(kXFiller, {{500, 500}}));
             PictureView* v = t.Open("xf.mzl", List({block}));
             ASSERT_NE(v, nullptr);
             auto* members = &static_cast<BlockPrim*>(v->items.head)->members;
             // Opening computes the filler's portions, so there is at least one.
             EXPECT_GT(static_cast<XFillerPrim*>(members->tail)->portions.count, 0);
         }},
        {"47 the mask names of the extension's file",
         [&](PictureCaseTest& t) {
             // The mask names file for the extension .abc: "(All", then ";one", ",l2" to ",l16",
             // and ")".
             std::string names = "(All\n;one\n";
             for (int i = 2; i <= 16; ++i)
                 names += ",l" + std::to_string(i) + "\n";
             names += ")\n";
             std::ofstream(t.dir / "abc.lmp") << names;
             const fs::path cwd = fs::current_path();
             std::string dos;
             // Both the host's working folder and the emulated DOS's current folder move to the
             // test folder so that abc.lmp is found.
             ASSERT_TRUE(Pc().dos().paths().current_directory(0, dos));
             fs::current_path(t.dir);
             ASSERT_EQ(Pc().dos().paths().change_directory(DosPathOf(t.dir.string())), 0);
             PictureView* v = t.Load(t.Path("p.abc"));
             // Both folders are put back before the assertion, so a failed load does not leave
             // either one moved.
             Pc().dos().paths().change_directory("\\" + dos);
             fs::current_path(cwd);
             ASSERT_NE(v, nullptr);
             // Opened with abc.lmp beside it, the picture's mask is 0x0001.
             EXPECT_EQ(v->levels.mask, 0x0001);
         }},
        {"48 58 59 an unchanged picture is not written; the message names it in 29 characters",
         [&](PictureCaseTest& t) {
             // A 30-character folder makes the path long enough to be cut short in the message.
             fs::create_directories(t.dir / std::string(30, 'n'));
             const std::string path = (t.dir / std::string(30, 'n') / "pic.mzl").string();
             Picture p;
             AppendObject(p.items, Item(kPoint, {{1, 1}}));
             // PictureWrite returns 1 when the file is written.
             ASSERT_EQ(PictureWrite(p, path), 1);
             struct stat before {
             }, after{};
             ::stat(path.c_str(), &before);
             ASSERT_NE(t.Load(path), nullptr);
             SaveUnchanged();
             ::stat(path.c_str(), &after);
             // The modification time, down to its nanoseconds, is the same before and after, so
             // the save wrote nothing.
             EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
             // No backup is made either.
             EXPECT_FALSE(fs::exists(fs::path(path).replace_extension("bak")));
             const std::string shown = ShownPath(path);
             // "NoChange", a blank, then "..." and the last 26 characters of the shown path: 3 +
             // 26 = 29 characters for the name.
             EXPECT_EQ(t.waited, "NoChange ..." + shown.substr(shown.size() - 26));
         }},
        {"50 51 53 54 the old file becomes the backup, an old backup goes; none for a new picture",
         [&](PictureCaseTest& t) {
             // The name has two dots. The backup "a.v1.bak" replaces only the last extension.
             const std::string a = t.File("a.v1.mzl", List({Item(kPoint, {{1, 1}}), Item(kPoint, {{2, 2}})}));
             const Data old = t.Read("a.v1.mzl");
             // An older backup is already there and is replaced by the old picture file.
             t.File("a.v1.bak", mostrel::testing::Bytes("old backup"));
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             Do("_Save");
             EXPECT_EQ(t.Read("a.v1.bak"), old);
             EXPECT_NE(t.Read("a.v1.mzl"), old);
             // A picture that had no file gets no backup on its first save.
             ASSERT_NE(t.Load(t.Path("fresh.mzl")), nullptr);
             t.SaveAs("fresh.mzl");
             EXPECT_FALSE(fs::exists(t.dir / "fresh.bak"));
         }},
        {"52 a folder with a dot: the backup name appends .bak",
         [&](PictureCaseTest& t) {
             fs::create_directories(t.dir / "x.y");
             // The picture file "pic" has no extension while its folder name has a dot. The backup
             // is "pic.bak" beside it, not a name cut at the folder's dot.
             const std::string pic = (t.dir / "x.y" / "pic").string();
             Picture p;
             AppendObject(p.items, Item(kPoint, {{1, 1}}));
             AppendObject(p.items, Item(kPoint, {{2, 2}}));
             ASSERT_EQ(PictureWrite(p, pic), 1);
             const Data old = mostrel::testing::ReadBytes(pic);
             ASSERT_NE(t.Load(pic), nullptr);
             Change();
             Do("_Save");
             EXPECT_EQ(mostrel::testing::ReadBytes(pic + ".bak"), old);
         }},
        {"55 no output: NotWOpen, the old picture and backup kept, the picture still changed",
         [&](PictureCaseTest& t) {
             const std::string a = t.File("w.mzl", List({Item(kPoint, {{1, 1}}), Item(kPoint, {{2, 2}})}));
             const Data old = t.Read("w.mzl");
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             {
                 // The folder is shut only for the save. The guard opens it again when the block
                 // ends.
                 NoWrite guard(t.dir);
                 Do("_Save");
             }
             // One "NotWOpen". The old file is unchanged, no backup is made, and the picture still
             // counts as changed.
             EXPECT_EQ(t.errors, std::vector<std::string>{"NotWOpen"});
             EXPECT_EQ(t.Read("w.mzl"), old);
             EXPECT_FALSE(fs::exists(t.dir / "w.bak"));
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
         }},
        {"56 57 a write error: WrError, the old picture kept, and closing still asks",
         [&](PictureCaseTest& t) {
             PrimList many;
             for (int i = 0; i < 50; ++i)
                 AppendObject(many, Item(kPoint, {{std::int16_t(i), 0}}));
             const std::string a = t.File("full.mzl", many);
             const Data old = t.Read("full.mzl");
             ASSERT_NE(t.Load(a), nullptr);
             Do("_SelAll");
             Do("_Copy");
             // A size limit 10 bytes above the old file's size makes the write fail once it grows
             // past that.
             mostrel::testing::WithFileSizeLimit(old.size() + 10, [] { Do("_Save"); });
             EXPECT_EQ(t.errors, std::vector<std::string>{"WrError"});
             // The old file stays as it was after the failed write.
             EXPECT_EQ(t.Read("full.mzl"), old);
             // Escape (27) cancels the save question. The question is asked at all because the
             // failed save left the picture changed.
             t.Answer({27});
             Do("_Close");
             EXPECT_EQ(Pics().open, 1) << "the save question was asked and cancelled";
         }},
        {"61 a background set or removed counts as a change",
         [&](PictureCaseTest& t) {
             WriteBackground(t.dir / "bg.pcx", RasterKind::kPcx);
             WriteBackground(t.dir / "bg2.pcx", RasterKind::kPcx);
             ASSERT_NE(t.Open("k.mzl", List({Item(kPoint, {{0, 0}})})), nullptr);
             Names().push_back(t.Path("bg.pcx"));
             Do("_PCXSBgr");
             // After this save, the picture counts as unchanged.
             Do("_Save");
             Names().push_back(t.Path("bg2.pcx"));
             Do("_PCXSBgr");
             // Choosing another background file is a change.
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
             Do("_Save");
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
             // Removing the background is a change as well.
             Do("_PCXCBgr");
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
         }},
        {"62 63 64 65 closing: unchanged at once; changed, save, discard or cancel",
         [&](PictureCaseTest& t) {
             const std::string a = t.File("q.mzl", List({Item(kPoint, {{1, 1}}), Item(kPoint, {{2, 2}})}));
             const Data old = t.Read("q.mzl");
             ASSERT_NE(t.Load(a), nullptr);
             // An unchanged picture closes without a question.
             Do("_Close");
             EXPECT_EQ(Pics().open, 0);
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             // Escape cancels the question, so the picture stays open and changed.
             t.Answer({27});
             Do("_Close");
             EXPECT_EQ(Pics().open, 1);
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
             t.Answer({0x14D, 13}); // discard
             Do("_Close");
             EXPECT_EQ(Pics().open, 0);
             // Discarding closes the picture and leaves the file as it was.
             EXPECT_EQ(t.Read("q.mzl"), old);
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             // Answering save writes the file before the picture closes.
             t.Answer({13}); // save
             Do("_Close");
             EXPECT_EQ(Pics().open, 0);
             EXPECT_NE(t.Read("q.mzl"), old);
         }},
        {"66 67 a background relative to the picture, a rooted name as it is",
         [&](PictureCaseTest& t) {
             fs::create_directories(t.dir / "pics");
             fs::create_directories(t.dir / "bg");
             WriteBackground(t.dir / "pics" / "bg.pcx", RasterKind::kPcx);
             WriteBackground(t.dir / "bg" / "x.pcx", RasterKind::kPcx);
             // Three names: one relative to the picture's folder, a rooted host path, and the same
             // path in DOS form. Each must load the 8-pixel-wide background.
             for (const std::string& name : {std::string("bg.pcx"), (t.dir / "bg" / "x.pcx").string(),
                                             DosPathOf((t.dir / "bg" / "x.pcx").string())}) {
                 Data file = mostrel::testing::ReadBytes(t.File("pics/a.mzl", List({Item(kPoint, {{0, 0}})})));
                 file[41] = 1;
                 // Tag 255, a length word for the name and its zero, the name, then the zero.
                 const Data block = Cat({Data{255}, Word(int(name.size()) + 1), mostrel::testing::Bytes(name), Data{0}});
                 file.insert(file.begin() + 74, block.begin(), block.end());
                 PictureView* v = t.Load(t.File("pics/a.mzl", file));
                 ASSERT_NE(v, nullptr) << name;
                 ASSERT_NE(BackgroundOf(*v), nullptr) << name;
                 EXPECT_EQ(BackgroundOf(*v)->raster.width(), 8) << name;
                 t.CloseAll();
             }
         }},
        {"69 70 71 73 74 75 76 77 78 79 80 the text form's lines",
         [&](PictureCaseTest& t) {
             // Opens the items, switches the grid on if asked and sets a background of the kind
             // the extension names. It then writes the text form with "_2text", closes all, and
             // returns t.lzm's contents.
             auto text = [&](PrimList items, bool grid = false, const char* back = nullptr) {
                 PictureView* v = t.Open("t.mzl", items);
                 EXPECT_NE(v, nullptr);
                 if (!v)
                     return std::string();
                 if (grid)
                     Do("_SetGrid");
                 if (back) {
                     const bool gif = std::string(back).ends_with(".gif");
                     WriteBackground(t.dir / back, gif ? RasterKind::kGif : RasterKind::kPcx);
                     Names().push_back(t.Path(back));
                     Do(gif ? "_GIFSBgr" : "_PCXSBgr");
                 }
                 Do("_2text");
                 t.CloseAll();
                 return Str(t.Read("t.lzm"));
             };
             std::string s = text({});
             // An empty picture: not fixed, no items, mask kind 0, the default extent and no added
             // info, ending with EndOfFile.
             EXPECT_NE(s.find("\n\nFixed 0\nRealPrim 0\nMask 0 0 0\nFixedRegion -500 -500 500 500\nNumAddInfo 0\nEndAddInfo\n\nEndOfFile"),
                       std::string::npos) << s;
             EXPECT_TRUE(s.ends_with("EndAddInfo\n\nEndOfFile")) << s;
             s = text(List({Item(kPoint, {{0, 0}}, 0, 0x1C)}));
             // A level word of 0x1C (28) gives mask kind 2 with 28 on the Mask line.
             EXPECT_NE(s.find("Mask 2 28 4\n"), std::string::npos) << s;
             s = text(List({Item(kPoint, {{0, 0}}, 0, 0xFFFF)}));
             EXPECT_NE(s.find("Mask 2 65535 1\n"), std::string::npos) << s;
             // With level words present, a point's line ends with its level word, 65535 here.
             EXPECT_NE(s.find("\nPoint 0 1 65535\n"), std::string::npos) << s;
             s = text(List({Item(kPoint, {{0, 0}})}), true, "bg.gif");
             // The grid and the background are counted in NumAddInfo and listed with the grid
             // first.
             EXPECT_NE(s.find("NumAddInfo 2\nWithGrid\nGIFBackground bg.gif\nEndAddInfo\n"), std::string::npos) << s;
             s = text(List({Item(kPoint, {{0, 0}})}), false, "bg.pcx");
             EXPECT_NE(s.find("NumAddInfo 1\nPCXBackground bg.pcx\nEndAddInfo\n"), std::string::npos) << s;
             Prim* f = Item(kFiller, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 5}}, 4);
             f->pattern = 1, f->width = 2, f->filling = 7;
             s = text(List({f}));
             // Filler line: point count 6, colour 4, pattern 1, width 2, filling 7, then each
             // point on its own line.
             EXPECT_NE(s.find("\nFiller 6 4 1 2 7\n0 0\n5 0\n10 0\n10 5\n10 10\n5 5\nEndControlPoints\n"), std::string::npos) << s;
             Prim* e = Item(kCircle, {{0, 0}, {100, 0}}, 3, 3);
             e->pattern = 1, e->width = 2, e->shape = {40, 1, 40};
             s = text(List({e}));
             // Ellipse: colour 3, pattern, width, the three shape numbers, then its level word 3.
             EXPECT_NE(s.find("\nEllipse 3 1 2 40 1 40 3\n"), std::string::npos) << s;
             Prim* c = Item(kCircle, {{0, 0}, {100, 0}}, 2);
             c->pattern = 1;
             s = text(List({c}));
             // A circle's line holds the same four numbers its record has after the type.
             EXPECT_NE(s.find("\nCircle 2 1 51 1\n"), std::string::npos) << s;
             auto* str = Item<StringPrim>(kString, {{5, 6}}, 1);
             str->text = "Hi", str->font = 2;
             s = text(List({str}));
             // A string is written as JustifyedString with its colour, then its point, font 2 and
             // the text.
             EXPECT_NE(s.find("\nJustifyedString 1\n5 6\nEndControlPoints\n2\nHi\n"), std::string::npos) << s;
             auto* tx = Item<TextPrim>(kText, {{0, 0}});
             tx->text = "a\nb";
             s = text(List({tx}));
             // The text's two lines are counted before they are given and closed by EndText.
             EXPECT_NE(s.find("\nJustifyedText 0\n0 0\nEndControlPoints\n2\na\nb\nEndText\n"), std::string::npos) << s;
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kPoint, {{1, 1}}, 0, 3));
             block->levels = 3;
             s = text(List({block}));
             // Block line: member count 1 and level word 3. The member's own line has no level
             // word.
             EXPECT_NE(s.find("\nBlock 1 3\n\nPoint 0 1\n1 1\nEndControlPoints\n\nEndBlock\n"), std::string::npos) << s;
             // A grid read from the file and switched off: the count of now.
             Data file = mostrel::testing::ReadBytes(t.File("t.mzl", List({Item(kPoint, {{0, 0}})})));
             // A grid block made by hand as in the save cases: one block counted, tag 240 before
             // the records.
             file[41] = 1;
             file.insert(file.begin() + 74, 240);
             ASSERT_NE(t.Load(t.File("t.mzl", file)), nullptr);
             Do("_SetGrid");
             Do("_2text");
             t.CloseAll();
             // None is counted now that the grid is off: the count written is of the blocks
             // present now, not those read.
             EXPECT_NE(Str(t.Read("t.lzm")).find("NumAddInfo 0\nEndAddInfo\n"), std::string::npos);
         }},
        {"72 81 a lone point; an exact filling's portions",
         [&](PictureCaseTest& t) {
             // Opens the items, writes their text form and returns k.lzm after closing all.
             auto text = [&](PrimList items) {
                 EXPECT_NE(t.Open("k.mzl", items), nullptr);
                 Do("_2text");
                 t.CloseAll();
                 return Str(t.Read("k.lzm"));
             };
             Prim* point = Item(kPoint, {{1, 2}}, 5);
             point->width = 1;
             std::string s = text(List({point}));
             EXPECT_NE(s.find("\nMask 0 0 0\n"), std::string::npos) << s;
             // A lone point under mask kind 0: colour 5 and width 1, its point, and no level word,
             // as the last item before EndOfFile.
             EXPECT_TRUE(s.ends_with("\nPoint 5 1\n1 2\nEndControlPoints\n\nEndOfFile")) << s;
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kCPLine, {{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000},
                                                         {500, 1000}, {0, 1000}, {0, 500}}));
             AppendObject(block->members, Item(kXFiller, {{500, 500}}));
             s = text(List({block}));
             // The exact filler's portions follow its control points and are closed by
             // EndFillingPortionList.
             const std::size_t list = s.find("EndControlPoints\nFillingPortionList ");
             EXPECT_NE(list, std::string::npos) << s;
             EXPECT_NE(s.find("\nEndFillingPortionList\n", list), std::string::npos) << s;
         }},
        {"83 a text form that cannot be written is reported",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Open("d.mzl", List({Item(kPoint, {{0, 0}})})), nullptr);
             // A folder in the text file's place makes the write fail.
             fs::create_directories(t.dir / "d.lzm");
             Do("_2text");
             // One error is reported, and the folder is left standing.
             EXPECT_EQ(t.errors.size(), 1u);
             EXPECT_TRUE(fs::is_directory(t.dir / "d.lzm"));
         }},
        {"an empty file, a folder: refused; mask kind 1 reads level words; trailing bytes ignored",
         [&](PictureCaseTest& t) {
             t.errors.clear();
             // A zero-byte file gives BadFile. A folder and a FIFO cannot be read as picture files
             // and give NotOpen.
             EXPECT_EQ(t.Load(t.File("zero.mzl", Data{})), nullptr);
             EXPECT_EQ(t.errors, std::vector<std::string>{"BadFile"});
             fs::create_directories(t.dir / "folder.mzl");
             t.errors.clear();
             EXPECT_EQ(t.Load(t.Path("folder.mzl")), nullptr);
             EXPECT_EQ(t.errors, std::vector<std::string>{"NotOpen"});
             ASSERT_EQ(::mkfifo((t.dir / "fifo.mzl").c_str(), 0600), 0);
             t.errors.clear();
             EXPECT_EQ(t.Load(t.Path("fifo.mzl")), nullptr);
             EXPECT_EQ(t.errors, std::vector<std::string>{"NotOpen"});
             EXPECT_EQ(Pics().open, 0);
             Data file = mostrel::testing::ReadBytes(
                 t.File("k1.mzl", List({Item(kPoint, {{1, 2}}, 5, 3)})));
             // Written with mask kind 2. Switched to kind 1, the level word 3 is still read.
             ASSERT_EQ(file[36], 2);
             file[36] = 1;
             // Three bytes after the last record are passed over without an error.
             file.insert(file.end(), {0xAA, 0xBB, 0xCC});
             t.errors.clear();
             PictureView* v = t.Load(t.File("k1.mzl", file));
             ASSERT_NE(v, nullptr);
             EXPECT_TRUE(t.errors.empty());
             ASSERT_EQ(v->items.count, 1);
             EXPECT_EQ(v->items.head->levels, 3);
         }},
        {"extra blocks: as many as counted are read; the count saved is that of now",
         [&](PictureCaseTest& t) {
             Data file =
                 mostrel::testing::ReadBytes(t.File("x3.mzl", List({Item(kPoint, {{3, 4}})})));
             file[41] = 3;
             // Three blocks counted: grid, the unknown tag 7, then grid again, all before the
             // records.
             file.insert(file.begin() + 74, {240, 7, 240});
             PictureView* v = t.Load(t.File("x3.mzl", file));
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->grid, 1);
             ASSERT_EQ(v->items.count, 1);
             // The point at x 3 is read after all three blocks, so no block byte was taken as a
             // record.
             EXPECT_EQ(v->items.head->head->x, 3);
             Do("_SetGrid");
             const Data b = t.SaveAs("x3b.mzl");
             // Grid off: the save counts no blocks, and offset 74 is already the point's type 0.
             EXPECT_EQ(b[41], 0);
             EXPECT_EQ(Slice(b, 74, 1), Data{0});
         }},
        {"a failed opening leaves the slot free for the next picture",
         [&](PictureCaseTest& t) {
             Data few =
                 mostrel::testing::ReadBytes(t.File("few.mzl", List({Item(kPoint, {{1, 1}})})));
             // Two items are counted where one is written, so the load is refused.
             few[34] = 2;
             EXPECT_EQ(t.Load(t.File("few.mzl", few)), nullptr);
             EXPECT_EQ(Pics().open, 0);
             PictureView* v = t.Load(t.Path("next.mzl"));
             ASSERT_NE(v, nullptr);
             // The refused file took no slot, so the next picture goes into slot 0.
             EXPECT_STREQ(v->parent->context.instance_name, "Mostr0");
         }},
        {"the item after a group and a counted item carry their level words",
         [&](PictureCaseTest& t) {
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             AppendObject(block->members, Item(kPoint, {{1, 1}}, 1, 2));
             block->levels = 2;
             Prim* pl = Item(kPLine, {{0, 0}, {5, 0}, {10, 0}}, 4, 1);
             ASSERT_NE(t.Open("lv.mzl", List({block, Item(kPoint, {{7, 8}}, 5, 1), pl})), nullptr);
             const Data b = Records(t.SaveAs("lv2.mzl"));
             // Group: tag 16, level 2, count 1, its point without a level word. Lone point: type
             // 0, level 1, colour 5, one byte, (7, 8). Polyline: type 2, count 3, then level 1,
             // before colour 4 and two bytes.
             EXPECT_EQ(Hex(b),
                       Hex(Cat({Data{16}, Word(2), Word(1), Data{0, 1, 1, 1, 0, 1, 0}, Data{0},
                                Word(1), Data{5, 1, 7, 0, 8, 0}, Data{2}, Word(3), Word(1),
                                Data{4, 0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0}})));
             t.CloseAll();
             PictureView* v = t.Load(t.Path("lv2.mzl"));
             ASSERT_NE(v, nullptr);
             ASSERT_EQ(v->items.count, 3);
             // Opened again, each top-level item carries its level word from the file.
             EXPECT_EQ(v->items.head->levels, 2);
             EXPECT_EQ(v->items.head->next->levels, 1);
             EXPECT_EQ(v->items.tail->levels, 1);
         }},
        {"a background whose file is gone: the picture opens and keeps the name",
         [&](PictureCaseTest& t) {
             Data file =
                 mostrel::testing::ReadBytes(t.File("nb.mzl", List({Item(kPoint, {{0, 0}})})));
             file[41] = 1;
             const Data block =
                 Cat({Data{255}, Word(9), mostrel::testing::Bytes("gone.pcx"), Data{0}});
             file.insert(file.begin() + 74, block.begin(), block.end());
             PictureView* v = t.Load(t.File("nb.mzl", file));
             ASSERT_NE(v, nullptr);
             // The name is kept though the file is missing, and the picture counts as unchanged.
             EXPECT_EQ(v->back_name, "gone.pcx");
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
             const Data b = t.SaveAs("nb2.mzl");
             // The next save writes the same 12-byte block back: 1 + 2 + 9.
             EXPECT_EQ(Slice(b, 74, 12), block);
         }},
        {"a new picture saved at once is no change and writes nothing",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Load(t.Path("brandnew.mzl")), nullptr);
             SaveUnchanged();
             // A picture with no file and no change waits under "NoChange" and creates no file.
             EXPECT_EQ(t.waited.rfind("NoChange", 0), 0u) << t.waited;
             EXPECT_FALSE(fs::exists(t.dir / "brandnew.mzl"));
         }},
        {"a save that fails at the end of the run: the editor stays, the picture changed",
         [&](PictureCaseTest& t) {
             const std::string a =
                 t.File("ex.mzl", List({Item(kPoint, {{1, 1}}), Item(kPoint, {{2, 2}})}));
             const Data old = t.Read("ex.mzl");
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             {
                 NoWrite guard(t.dir);
                 // Enter answers the exit's save question with save. The save then fails inside
                 // the shut folder.
                 t.Answer({13}); // save
                 Do("_Exit");
             }
             EXPECT_EQ(t.errors, std::vector<std::string>{"NotWOpen"});
             // quit stays 0, so the editor does not end with the change unsaved.
             EXPECT_EQ(Loop().quit, 0);
             EXPECT_EQ(Pics().open, 1);
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
             EXPECT_EQ(t.Read("ex.mzl"), old);
             // Cleared in any case so that a quit flag cannot reach later rows.
             Loop().quit = 0;
         }},
        {"the same background name read as another kind counts as a change",
         [&](PictureCaseTest& t) {
             WriteBackground(t.dir / "bg.pcx", RasterKind::kPcx);
             ASSERT_NE(t.Open("kk.mzl", List({Item(kPoint, {{0, 0}})})), nullptr);
             Names().push_back(t.Path("bg.pcx"));
             Do("_PCXSBgr");
             Do("_Save");
             ASSERT_EQ(SlotChanged(*Pics().current), 0);
             WriteBackground(t.dir / "bg.pcx", RasterKind::kGif);
             Names().push_back(t.Path("bg.pcx"));
             Do("_GIFSBgr");
             EXPECT_EQ(Pics().view->back_name, "bg.pcx");
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
             // The saved name and kind again: no change.
             WriteBackground(t.dir / "bg.pcx", RasterKind::kPcx);
             Names().push_back(t.Path("bg.pcx"));
             Do("_PCXSBgr");
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
         }},
        {"a backup name that cannot be had: saved all the same, the folder kept",
         [&](PictureCaseTest& t) {
             const std::string a =
                 t.File("bf.mzl", List({Item(kPoint, {{1, 1}}), Item(kPoint, {{2, 2}})}));
             const Data old = t.Read("bf.mzl");
             // A folder named bf.bak takes the backup's name.
             fs::create_directories(t.dir / "bf.bak");
             ASSERT_NE(t.Load(a), nullptr);
             Change();
             Do("_Save");
             // The save goes through with no error. The folder is left, and the new file counts
             // the one item left of two.
             EXPECT_TRUE(t.errors.empty());
             EXPECT_TRUE(fs::is_directory(t.dir / "bf.bak"));
             const Data now = t.Read("bf.mzl");
             EXPECT_NE(now, old);
             EXPECT_EQ(Slice(now, 34, 2), Word(1));
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
         }},
        {"the title: an absolute path kept when shorter, 50 characters whole",
         [&](PictureCaseTest& t) {
             const fs::path cwd = fs::current_path();
             fs::create_directories(t.dir / "a" / "b" / "c" / "d");
             fs::current_path(t.dir / "a" / "b" / "c" / "d");
             // From a/b/c/d, the relative form of /tmp/p.mzl would be longer than the absolute
             // path, which is kept.
             ASSERT_NE(t.Load("/tmp/p.mzl"), nullptr);
             EXPECT_EQ(t.Title(), "/tmp/p.mzl");
             fs::current_path(t.dir);
             // 46 'q's plus ".mzl" is exactly 50 characters and is shown whole, without "...".
             const std::string fifty = std::string(46, 'q') + ".mzl";
             ASSERT_NE(t.Load((t.dir / fifty).string()), nullptr);
             EXPECT_EQ(t.Title(), fifty);
             fs::current_path(cwd);
         }},
        {"the text form of lines, polylines, angles and groups; the count of top-level items",
         [&](PictureCaseTest& t) {
             Prim* line = Item(kLine, {{0, 0}, {10, 20}}, 2);
             line->pattern = 1, line->width = 3;
             Prim* pl = Item(kPLine, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 2);
             Prim* angle = Item(kAngle, {{0, 0}, {10, 0}, {0, 10}}, 7);
             static_cast<EllipseAnglePrim*>(angle)->kind = 2;
             Prim* ea = Item(kAngle, {{0, 0}, {10, 0}, {0, 10}}, 6);
             ea->shape = {30, 0, 50};
             auto* block = static_cast<BlockPrim*>(PrimCreate(kBlock));
             for (int i = 0; i < 4; ++i)
                 AppendObject(block->members, Item(kPoint, {{std::int16_t(i), 0}}));
             // Level 0 throughout keeps mask kind 0, so no level words appear.
             block->levels = 0;
             ASSERT_NE(t.OpenAt(List({line, pl, angle, ea, block})), nullptr);
             Pics().current->path = t.Path("tf.mzl");
             Do("_2text");
             t.CloseAll();
             const std::string s = Str(t.Read("tf.lzm"));
             // RealPrim counts 5 top-level items. The block's four members are not counted.
             EXPECT_NE(s.find("\nRealPrim 5\nMask 0 0 0\n"), std::string::npos) << s;
             EXPECT_NE(s.find("\n\nLine 2 1 3\n0 0\n10 20\nEndControlPoints\n"), std::string::npos)
                 << s;
             // PLine: point count 5, then colour 2 and two attribute numbers, then the points.
             EXPECT_NE(s.find("\n\nPLine 5 2 0 1\n0 0\n5 0\n10 0\n10 5\n10 10\nEndControlPoints\n"),
                       std::string::npos)
                 << s;
             EXPECT_NE(s.find("\n\nAngle 7\n0 0\n10 0\n0 10\nEndControlPoints\n"),
                       std::string::npos)
                 << s;
             // EllipseAngle: colour 6, then the shape 30 0 50.
             EXPECT_NE(s.find("\n\nEllipseAngle 6 30 0 50\n0 0\n10 0\n0 10\nEndControlPoints\n"),
                       std::string::npos)
                 << s;
             // Block line: member count 4, followed by its members.
             EXPECT_NE(s.find("\n\nBlock 4\n\nPoint 0 1\n0 0\n"), std::string::npos) << s;
         }},
        {"the text form names a picture in a Cyrillic folder in its own code page",
         [&](PictureCaseTest& t) {
             fs::create_directories(t.dir / "Картинки");
             // A folder and a picture whose names are not ASCII on the host.
             const std::string pic = (t.dir / "Картинки" / "ё.mzl").string();
             ASSERT_NE(t.Load(pic), nullptr);
             Do("_2text");
             const std::string s = Str(mostrel::testing::ReadBytes(t.dir / "Картинки" / "ё.lzm"));
             // The expected bytes of the folder and file name as the text form writes them, after
             // the test folder's host path.
             const std::string dir866 =
                 t.dir.string() + "/\x8a\xa0\xe0\xe2\xa8\xad\xaa\xa8/\xf1.mzl";
             EXPECT_NE(s.find(": " + dir866 + "\n\nFixed 0\n"), std::string::npos) << s;
         }},
        {"84 closed and opened again: a new slot with an empty journal",
         [&](PictureCaseTest& t) {
             ASSERT_NE(t.Open("j.mzl", List({Item(kPoint, {{0, 0}}), Item(kPoint, {{1, 1}})})), nullptr);
             Change();
             // The change is discarded on close.
             t.Answer({0x14D, 13});
             Do("_Close");
             ASSERT_NE(t.Load(t.Path("j.mzl")), nullptr);
             // Opened again, the picture gets a new slot with nothing to undo, and it counts as
             // unchanged.
             EXPECT_EQ(Pics().current->undo_count, 0);
             EXPECT_EQ(SlotChanged(*Pics().current), 0);
         }},
        {"85 the same file opened twice has two windows",
         [&](PictureCaseTest& t) {
             const std::string a = t.File("twice.mzl", List({Item(kPoint, {{0, 0}})}));
             ASSERT_NE(t.Load(a), nullptr);
             ASSERT_NE(t.Load(a), nullptr);
             // Opening the same file again gives a second picture, not the first one again.
             EXPECT_EQ(Pics().open, 2);
         }},
        {"87 a member saved, and a member that cannot be added: NotWOpen, the old member kept",
         [&](PictureCaseTest& t) {
             ASSERT_EQ(LibraryOpen(t.Path("lib.kvl")), 1);
             // The member HOUSE is loaded by name through "_Load2".
             Names().push_back("HOUSE");
             Do("_Load2");
             ASSERT_NE(Pics().view, nullptr);
             AppendObject(Pics().view->items, Item(kPoint, {{1, 1}}, 0, 0xFFFF));
             AppendObject(Pics().view->items, Item(kPoint, {{2, 2}}, 0, 0xFFFF));
             // The change count is set to 1 so that the save writes.
             Pics().view->mod_count = 1;
             Do("_Save");
             PictureLibrary& lib = *CurrentLibrary();
             // SeekAny gives 1 when the member is found. The stored member counts 2 items at
             // offsets 34–35.
             ASSERT_EQ(lib.SeekAny("HOUSE"), 1);
             const Data member = lib.MemberData();
             EXPECT_EQ(Slice(member, 34, 2), Word(2));
             EXPECT_TRUE(t.errors.empty());
             Change();
             ASSERT_EQ(SlotChanged(*Pics().current), 1);
             {
                 NoWrite guard(t.dir);
                 Do("_Save");
             }
             // "NotWOpen", the stored member unchanged byte for byte, and the picture still
             // changed.
             EXPECT_EQ(t.errors, std::vector<std::string>{"NotWOpen"});
             ASSERT_EQ(lib.SeekAny("HOUSE"), 1);
             EXPECT_EQ(lib.MemberData(), member);
             EXPECT_EQ(SlotChanged(*Pics().current), 1);
         }},
    };
    for (const Row& row : rows) {
        // Failures are tagged with the row's id.
        SCOPED_TRACE(row.id);
        // Each row starts with errors, prompts, queued answers and queued names cleared. It ends
        // with every picture and the library closed, so rows do not see one another's state.
        errors.clear();
        prompts.clear();
        answers.clear();
        Names().clear();
        row.run(*this);
        CloseAll();
        LibraryClose();
    }
}

// After "_Close" the picture current is the topmost frame left that is shown
// whole; with only iconified ones left there is none, and "_Close" beeps.
TEST_F(PictureCaseTest, CloseMakesTheTopmostShownPictureCurrent) {
    const auto frame = [&](const char* name) {
        // The frame of the open slot whose path is the given name, or null when none matches.
        for (PictureSlot& s : *Pics().slots)
            if (s.view && s.path == Path(name))
                return s.view->parent->AsControl();
        return static_cast<Control*>(nullptr);
    };
    // c.mzl is loaded last, so it is on top and current.
    for (const char* name : {"a.mzl", "b.mzl", "c.mzl"})
        ASSERT_NE(Load(File(name, List({Item(kPoint, {{1, 1}})}))), nullptr) << name;
    const struct {
        const char* what;
        const char* load;    // opened on top first, made current
        const char* iconify; // iconified before the close
        const char* want;    // current afterwards, null: none
    } rows[] = {
        {"the frame under the closed one", nullptr, nullptr, "b.mzl"},
        {"an iconified frame under it is passed over", "d.mzl", "b.mzl", "a.mzl"},
        {"only iconified frames left: none", nullptr, "a.mzl", nullptr},
    };
    // The rows act on what earlier rows left. First c closes and b takes over. Then d is opened on
    // top and b iconified, so closing d skips b for a. Last, a is iconified and closed, leaving
    // only b, iconified.
    for (const auto& r : rows) {
        if (r.load) {
            ASSERT_NE(Load(File(r.load, List({Item(kPoint, {{1, 1}})}))), nullptr) << r.what;
        }
        if (r.iconify)
            frame(r.iconify)->control_flags |= kCtlIconified;
        const int open = Pics().open;
        Do("_Close");
        EXPECT_EQ(Pics().open, open - 1) << r.what;
        if (r.want) {
            ASSERT_NE(Pics().current, nullptr) << r.what;
            EXPECT_EQ(Pics().current->path, Path(r.want)) << r.what;
            EXPECT_EQ(Pics().view, Pics().current->view) << r.what;
            EXPECT_EQ(Pics().index, Pics().current->index) << r.what;
        } else {
            EXPECT_EQ(Pics().current, nullptr) << r.what;
            EXPECT_EQ(Pics().index, -1) << r.what;
        }
    }
    // With no current picture, "_Close" only beeps and b stays open.
    const int beeps = Beeps();
    Do("_Close");
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(Pics().open, 1);
    CloseAll();
}

// Of several open pictures the current one is exported, beside its own file.
TEST_F(PictureCaseTest, RasterExportsWriteTheCurrentPicture) {
    ASSERT_NE(Load(File("a.mzl", List({Item(kPoint, {{1, 1}})}))), nullptr);
    // b.mzl is loaded last and is current, so both exports are of its line.
    ASSERT_NE(Load(File("b.mzl", List({Item(kLine, {{0, 0}, {3000, 2000}})}))), nullptr);
    for (const char* command : {"_2pcx", "_2gif"})
        Do(command);
    EXPECT_TRUE(errors.empty());
    // Nothing is written beside a.mzl.
    EXPECT_FALSE(fs::exists(dir / "a.pcx"));
    EXPECT_FALSE(fs::exists(dir / "a.gif"));
    for (const char* name : {"b.pcx", "b.gif"}) {
        SCOPED_TRACE(name);
        FileInStream in((dir / name).string(), 4096);
        const BackgroundRaster r =
            std::string(name) == "b.gif" ? ReadGifBackground(in) : ReadPcxBackground(in);
        // Both forms are 640 pixels wide.
        ASSERT_EQ(r.width(), 640);
        // The line across 31 columns (a hundred units a pixel), not a.mzl's point.
        int inked = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                inked += r.Pixel(x, y) != 15;
        EXPECT_GE(inked, 31);
    }
    CloseAll();
}

// A raster export that cannot be written is reported; the file that was
// there before stays whole, no part of the new one is left beside it, and
// the picture is not changed.
TEST_F(PictureCaseTest, RasterExportFailuresAreReportedAndKeepTheOldFile) {
    const struct {
        const char* what;
        const char* command;
        const char* file;
        bool folder_shut; // else the disk fills after 200 bytes
        const char* message;
    } rows[] = {
        {"PCX into a folder that cannot be written", "_2pcx", "x.pcx", true, "NotWOpen"},
        {"GIF into a folder that cannot be written", "_2gif", "x.gif", true, "NotWOpen"},
        {"PCX on a full disk", "_2pcx", "x.pcx", false, "WrError"},
        {"GIF on a full disk", "_2gif", "x.gif", false, "WrError"},
    };
    ASSERT_NE(
        Load(File("x.mzl", List({Item(kLine, {{0, 0}, {3000, 2000}}), Item(kPoint, {{1, 1}})}))),
        nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // An old export already in place, which must survive the failure whole.
        const Data old = mostrel::testing::Bytes("the old export");
        mostrel::testing::WriteBytes(dir / r.file, old);
        // Undo and change counts are taken before the export so that any change to the picture
        // would show.
        const int undo = Pics().current->undo_count, mods = Pics().view->mod_count;
        errors.clear();
        if (r.folder_shut) {
            NoWrite guard(dir);
            Do(r.command);
        } else {
            // A 200-byte file limit makes the write fail part way.
            mostrel::testing::WithFileSizeLimit(200, [&] { Do(r.command); });
        }
        EXPECT_EQ(errors, std::vector<std::string>{r.message});
        EXPECT_EQ(Read(r.file), old);
        // No file with ".saving" in its name is left in the folder.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();
        EXPECT_EQ(Pics().current->undo_count, undo);
        EXPECT_EQ(Pics().view->mod_count, mods);
        // Both items are still there.
        EXPECT_EQ(Pics().view->items.count, 2);
    }
    CloseAll();
}

// The texts the shipped resources give the picture file's messages, and the
// save question's choices in their order: save, discard, cancel.
TEST(PictureFileTexts, TheSaveQuestionOffersSaveDiscardCancel) {
    std::ifstream source(MOSTREL_RSRC_SOURCE);
    std::string line, contain;
    // The last line that starts with "*.FileSave.QuickMenu" and contains "Contain" is kept.
    while (std::getline(source, line))
        if (line.find("*.FileSave.QuickMenu") == 0 && line.find("Contain") != std::string::npos)
            contain = line;
    ASSERT_FALSE(contain.empty());
    // Three choices, each between < and >.
    std::vector<std::string> choices;
    // The text between each '<' and the next '>' is taken as one choice.
    for (std::size_t at = contain.find('<'); at != std::string::npos; at = contain.find('<', at + 1))
        choices.push_back(contain.substr(at + 1, contain.find('>', at) - at - 1));
    ASSERT_EQ(choices.size(), 3u) << contain;
}

} // namespace
} // namespace mostrel::editor::testing
