/*
 * Compiles a dialog script and an accelerator table with CompileResourceScript, decodes the bytes
 * with ReadDialogTemplate and ReadAcceleratorTable, and checks each field against the statement
 * that produced it. Each faulty script must fail with one exact message that names its line. The
 * readers must refuse every truncated image and a template with an unknown item class.
 */
#include <gtest/gtest.h>

#include "win16/dialog_template.h"
#include "win16/resource_script.h"

namespace {

// Returns the compiled entries, or an empty list when compilation fails, so the caller's size
// check fails and prints the message left in error.
std::vector<win16::ResourceEntry> Compile(const char* source, std::string& error) {
    auto entries = win16::CompileResourceScript(source, nullptr, error);
    return entries ? *entries : std::vector<win16::ResourceEntry>{};
}

// Mixes comma-separated and space-separated arguments, quoted texts, -1 and named ids, a NOT term
// and a custom class, so that each dialog statement kind appears at least once.
const char* kDialog = R"(DIALOG 32520, 10, 20, 200, 120
  STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
  CAPTION "Préférences"
  FONT 8, "Helv"
  LTEXT "&Nom :", -1, 8, 8, 40, 10
  EDITTEXT 101, 50, 8, 100, 12, ES_AUTOHSCROLL
  LISTBOX 102 8 24 80 40 LBS_SORT | WS_VSCROLL | NOT WS_BORDER
  COMBOBOX 103 100 24 80 60 CBS_DROPDOWNLIST
  GROUPBOX "Couleur" -1 8 70 80 30
  AUTORADIOBUTTON "&Rouge" 104 12 80 30 10 WS_GROUP
  RADIOBUTTON "&Bleu" 105 44 80 30 10
  CHECKBOX "&Grille" 106 100 70 40 10
  CONTROL "&Axes" 107 "button" BS_AUTOCHECKBOX | WS_TABSTOP 100 82 40 10
  CONTROL "" 108 "NotreStatic" 0 100 94 20 10
  SCROLLBAR 109 150 30 40 8
  ICON 10 -1 160 60
  DEFPUSHBUTTON "OK" IDOK 50 100 40 14
  PUSHBUTTON "Annuler" IDCANCEL 100 100 40 14
END
)";

TEST(DialogTemplate, CompilesEveryStatementWithItsDefaults) {
    std::string error;
    auto entries = Compile(kDialog, error);
    ASSERT_EQ(entries.size(), 1u) << error;
    // Type 5 is the dialog resource type, and the DIALOG's first number becomes the resource
    // number.
    EXPECT_EQ(entries[0].type_id, 5);
    EXPECT_EQ(entries[0].name_id, 32520);
    auto d = win16::ReadDialogTemplate(entries[0].data, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->style, 0x80C80000u | 0x80 | 0x40);
    // The UTF-8 caption comes back with one byte per accented letter; the literal is split so the
    // hex escape does not swallow the letter after it.
    EXPECT_EQ(d->caption, "Pr\xE9"
                          "f\xE9rences");
    EXPECT_EQ(d->point_size, 8);
    EXPECT_EQ(d->face, "Helv");
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->cy, 120);
    using C = win16::DialogClass;
    struct Expected {
        C cls;
        std::uint16_t id;
        std::uint32_t style;
        const char* text;
    };
    // Bit masks for the styles that recur in the rows below; each row is the full style the reader
    // must return, defaults included.
    const std::uint32_t child = 0x50000000, tab = 0x10000, group = 0x20000, border = 0x800000;
    // Rows follow statement order. An id of -1 is stored as 0xFFFF, its 16-bit image. The LISTBOX
    // row, whose line says NOT WS_BORDER, has no border bit. AUTORADIOBUTTON's WS_GROUP shows as
    // group beside its tab stop. IDOK and IDCANCEL become ids 1 and 2.
    const Expected expected[] = {
        {C::Static, 0xFFFF, child | group, "&Nom :"},
        {C::Edit, 101, child | border | tab | 0x80, ""},
        {C::ListBox, 102, child | 1 | 2 | 0x200000, ""},
        {C::ComboBox, 103, child | tab | 1 | 3, ""},
        {C::Button, 0xFFFF, child | 7, "Couleur"},
        {C::Button, 104, child | 9 | tab | group, "&Rouge"},
        {C::Button, 105, child | 4 | tab, "&Bleu"},
        {C::Button, 106, child | 2 | tab, "&Grille"},
        {C::Button, 107, child | 3 | tab, "&Axes"},
        {C::None, 108, child, ""},
        {C::ScrollBar, 109, child, ""},
        {C::Static, 0xFFFF, child | 3, ""},
        {C::Button, 1, child | 1 | tab, "OK"},
        {C::Button, 2, child | tab, "Annuler"},
    };
    ASSERT_EQ(d->items.size(), std::size(expected));
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        const auto& item = d->items[i];
        EXPECT_EQ(item.cls, expected[i].cls) << i;
        EXPECT_EQ(item.id, expected[i].id) << i;
        EXPECT_EQ(item.style, expected[i].style) << i;
        EXPECT_EQ(item.text.text, expected[i].text) << i;
    }
    // A CONTROL naming "button" got the Button class above, while "NotreStatic" gets None and
    // keeps its name in class_name.
    EXPECT_EQ(d->items[9].class_name, "NotreStatic");
    // ICON's first number, 10, is kept as a resource id in the item text, not as a string.
    EXPECT_EQ(d->items[11].text.id, 10);
    EXPECT_EQ(d->items[1].x, 50);
    EXPECT_EQ(d->items[1].cx, 100);
}

TEST(DialogTemplate, RefusesFaultySources) {
    struct Case {
        const char* source;
        const char* error;
    };
    // Each script breaks one rule, and the message must match exactly, line number included; a
    // missing END is reported on the last line read, and an empty accelerator table on its END
    // line.
    const Case cases[] = {
        {"DIALOG 1 0 0 10\nEND\n", "line 1: DIALOG takes a name, x, y, width and height"},
        {"DIALOG 1 0 0 10 10\n", "line 1: DIALOG without its END"},
        {"DIALOG 1 0 0 10 10\nSTYLE WS_POPUP |\nEND\n", "line 2: a style ends with |"},
        {"DIALOG 1 0 0 10 10\nSTYLE WS_NONSENSE\nEND\n", "line 2: unknown value \"WS_NONSENSE\""},
        {"DIALOG 1 0 0 10 10\nPUSHBUTTON \"OK\" 1 0 0 10\nEND\n",
         "line 2: PUSHBUTTON takes a number and x y cx cy"},
        {"DIALOG 1 0 0 10 10\nEDITTEXT 70000 0 0 10 10\nEND\n",
         "line 2: an item number is -1 or 0..65535"},
        {"DIALOG 1 0 0 10 10\nLTEXT \"a\" 1 0 0 99999 10\nEND\n",
         "line 2: a position or size is a number of dialog units"},
        {"DIALOG 1 0 0 10 10\nLTEXT \"a\" 1 0 0 -4 10\nEND\n",
         "line 2: an item's size cannot be negative"},
        {"DIALOG 1 0 0 10 10\nBUTTON \"a\" 1 0 0 4 10\nEND\n",
         "line 2: unknown dialog statement \"BUTTON\""},
        {"DIALOG 1 0 0 10 10\nFONT 8\nEND\n", "line 2: FONT takes a point size and a face name"},
        {"ACCELERATORS k\nEND\n", "line 2: an empty accelerator table"},
        {"ACCELERATORS k\n\"^B\" 200 SHIFT\nEND\n",
         "line 2: SHIFT and CONTROL go with VIRTKEY keys"},
        {"ACCELERATORS k\n\"ab\" 200\nEND\n",
         "line 2: a key text is one character or ^ and a letter"},
        {"ACCELERATORS k\nVK_F1 70000 VIRTKEY\nEND\n", "line 2: a command number is 0..65535"},
        {"ACCELERATORS k\nVK_F1 1 VIRTKEY ASCII\nEND\n",
         "line 2: a key is VIRTKEY or ASCII, not both"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(win16::CompileResourceScript(c.source, nullptr, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

TEST(DialogTemplate, ReaderRefusesEveryTruncationAndBadClass) {
    std::string error;
    auto entries = Compile(kDialog, error);
    ASSERT_EQ(entries.size(), 1u) << error;
    const auto& bytes = entries[0].data;
    // Every strict prefix of a good template, down to zero bytes, must be refused.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(win16::ReadDialogTemplate(std::span(bytes.data(), n))) << n;
    // An item class byte past the system classes.
    win16::DialogTemplate t;
    t.items.resize(1);
    t.items[0].cls = win16::DialogClass::Button;
    auto one = win16::WriteDialogTemplate(t);
    ASSERT_TRUE(win16::ReadDialogTemplate(one));
    // 4 + 1 + 8 + 3 + 10 + 4 adds up to 30, so byte 30 of the written template is patched.
    one[4 + 1 + 8 + 3 + 10 + 4] = 0x86;
    EXPECT_FALSE(win16::ReadDialogTemplate(one, &error));
    EXPECT_EQ(error, "dialog template: unknown item class");
}

TEST(AcceleratorTable, CompilesKeysAndReadsThemBack) {
    std::string error;
    // Covers a ^ control letter, plain and ALT characters, VIRTKEY keys with modifiers and
    // NOINVERT, a numeric ASCII key and a bare VK_ name without options.
    auto entries = Compile(R"(ACCELERATORS touches
  "^B", 200
  "a", 201
  "a", 202, ALT
  VK_F4, 203, VIRTKEY, CONTROL
  "x", 204, VIRTKEY, SHIFT, NOINVERT
  65 205 ASCII
  VK_F1 206
END
)",
                           error);
    ASSERT_EQ(entries.size(), 1u) << error;
    EXPECT_EQ(entries[0].type_id, 9);
    auto keys = win16::ReadAcceleratorTable(entries[0].data, &error);
    ASSERT_TRUE(keys) << error;
    struct K {
        std::uint8_t flags;
        std::uint16_t key, cmd;
    };
    // "^B" gives key 2, B being the second letter; "x" with VIRTKEY is stored as 'X'; the bare
    // VK_F1 still gets flag 0x01, the low bit that VK_F4 and "x" with VIRTKEY also carry.
    const K expected[] = {{0, 2, 200},      {0, 'a', 201}, {0x10, 'a', 202}, {0x09, 0x73, 203},
                          {0x07, 'X', 204}, {0, 65, 205},  {0x01, 0x70, 206}};
    ASSERT_EQ(keys->size(), std::size(expected));
    for (std::size_t i = 0; i < keys->size(); ++i) {
        EXPECT_EQ((*keys)[i].flags, expected[i].flags) << i;
        EXPECT_EQ((*keys)[i].key, expected[i].key) << i;
        EXPECT_EQ((*keys)[i].cmd, expected[i].cmd) << i;
    }
    // Without the last entry's mark, or cut inside an entry, the table is refused.
    auto bytes = entries[0].data;
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(win16::ReadAcceleratorTable(std::span(bytes.data(), n))) << n;
    // Clearing the top bit of the fifth byte from the end removes that mark but keeps the length
    // whole, so only the check for the mark can refuse the table.
    bytes[bytes.size() - 5] &= 0x7F;
    EXPECT_FALSE(win16::ReadAcceleratorTable(bytes, &error));
    EXPECT_EQ(error, "accelerator table: truncated or without its last entry");
}

} // namespace
