/*
 * Compiles a script holding strings, a menu, a bitmap read through a file callback and raw data,
 * registers the result as a module, and reads each resource back through the Win16 calls. Faulty
 * scripts must fail with an exact message that names the line.
 */
#include <gtest/gtest.h>
#include <string_view>

#include "win16/kernel.h"
#include "win16/module.h"
#include "win16/resource_script.h"

namespace {

// Gives the compiler file contents by name; any other name reads as absent, which the BITMAP
// "absent.bmp" case relies on.
std::optional<std::vector<std::uint8_t>> Files(const std::string& name) {
    if (name == "outils.bmp") // a file header of 14 bytes, then the bitmap itself
        return std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 1, 2};
    return std::nullopt;
}

} // namespace

TEST(ResourceScript, CompilesEveryKindAndTheModuleFindsThem) {
    // Covers a \n escape and UTF-8 accents in strings, a \xFF escape, a popup with a separator and
    // item options, a numeric BITMAP, and DATA with decimal, hex, text and 255.
    const char* source = R"(# Resources of a test module
STRINGTABLE
  2000 "point #1 milieu de #2 et #3"
  6135 "Le fichier #1\nexiste déjà, le remplacer ?"
  2001 "\xFF;"
END
MENU FICHIERS
  POPUP "&Fichier"
    ITEM "&Ouvrir" 24332
    SEPARATOR
    ITEM "&Quitter" 24340 GRAYED
  END
  ITEM "&Aide" 24321 CHECKED
END
BITMAP 1903 "outils.bmp"
DATA ToolBarData TOOLBAR_1 { 1 0x02 "ab" 255 }
)";
    std::string error;
    auto entries = win16::CompileResourceScript(source, Files, error);
    ASSERT_TRUE(entries) << error;
    win16::UnregisterModules();
    HINSTANCE m = win16::RegisterModule("ESSAI", "essai", win16::WriteResourceImage(*entries));
    ASSERT_NE(m, nullptr);
    char text[64];
    LoadString(m, 6135, text, sizeof text);
    EXPECT_STREQ(text, "Le fichier #1\nexiste d\xE9j\xE0, le remplacer ?");
    // The script's \xFF escape gives one byte, so the string is 2 bytes long.
    EXPECT_EQ(LoadString(m, 2001, text, sizeof text), 2);
    EXPECT_STREQ(text, "\xFF;");
    HRSRC menu = FindResource(m, "fichiers", RT_MENU);
    ASSERT_NE(menu, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, menu)));
    // Header, the popup, its three items (the last one closing the popup), the last bar item.
    const std::vector<std::uint8_t> expected = {
        0,   0,   0, 0,    0x10, 0,    '&',  'F',  'i', 'c', 'h', 'i', 'e', 'r',
        0,   0,   0, 0x0C, 0x5F, '&',  'O',  'u',  'v', 'r', 'i', 'r', 0,   0,
        0,   0,   0, 0,    0x81, 0,    0x14, 0x5F, '&', 'Q', 'u', 'i', 't', 't',
        'e', 'r', 0, 0x88, 0,    0x01, 0x5F, '&',  'A', 'i', 'd', 'e', 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + SizeofResource(m, menu)), expected);
    HRSRC bmp = FindResource(m, MAKEINTRESOURCE(1903), RT_BITMAP);
    ASSERT_NE(bmp, nullptr);
    // The 17 bytes of outils.bmp lose their 14-byte file header, which leaves 3.
    EXPECT_EQ(SizeofResource(m, bmp), 3u);
    HRSRC bar = FindResource(m, "TOOLBAR_1", "ToolBarData");
    ASSERT_NE(bar, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(m, bar)));
    // 0x02 is read as hex, and "ab" adds its two bytes with no terminator.
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + SizeofResource(m, bar)),
              (std::vector<std::uint8_t>{1, 2, 'a', 'b', 255}));
    win16::UnregisterModules();
}

TEST(ResourceScript, FaultsAreReportedWithTheirLine) {
    using namespace std::literals;
    // Sources are string_views so the case with an embedded NUL keeps the bytes after it.
    struct Case {
        std::string_view source;
        const char* error;
    } cases[] = {
        {"STRINGTABLE\n1 \"a\"\n", "line 2: STRINGTABLE without its END"},
        {"STRINGTABLE\n1 \"a\n", "line 2: text without its closing quote"},
        {"STRINGTABLE\n1 \"\\x-1\"\nEND\n", "line 2: bad \\x escape"},
        {"STRINGTABLE\n1 \"a\"\n1 \"b\"\nEND\n", "line 3: string 1 given twice"},
        {"STRINGTABLE\n70000 \"a\"\nEND\n", "line 2: resource number out of 1..65535"},
        {"STRINGTABLE\n1 \"\xE2\x82\xAC \xE4\xB8\xAD\"\nEND\n",
         "line 2: text with a character that code page 1252 lacks"},
        {"MENU M\nITEM \"a\" 1 BOLD\nEND\n", "line 2: unknown menu option \"BOLD\""},
        {"MENU M\nPOPUP \"a\"\nEND\nEND\n", "line 3: an empty menu"},
        {"MENU M\nITEM \"a\"\nEND\n", "line 2: ITEM takes a text and a command number"},
        {"MENU M\nITEM \"a\\x00b\" 1\nITEM \"c\" 2\nEND\n",
         "line 2: a menu text cannot hold a NUL"},
        {"DATA T\0U N { 1 }\n"sv, "line 1: a resource name cannot hold a NUL"},
        {"BITMAP 1 \"absent.bmp\"\n", "line 1: cannot read \"absent.bmp\""},
        {"DATA T N { 1 256 }\n", "line 1: DATA bytes are numbers 0..255 and texts"},
        {"\n\nFONT 1 \"x\"\n", "line 3: unknown statement \"FONT\""},
        {"STRINGTABLE\f\n1\v\"a\"\nEND\nFONT\n", "line 4: unknown statement \"FONT\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(win16::CompileResourceScript(c.source, Files, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}
