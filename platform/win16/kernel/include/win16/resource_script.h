#pragma once
// The readable source of a module's resources, compiled at build time into its
// resource image. One statement a line; "#" starts a comment; names are numbers
// or words; texts are in double quotes, written in UTF-8 and stored in code page
// 1252, with \" \\ \n \r \t and \xHH escapes.
//
//   STRINGTABLE                      numbered strings, up to END
//     2000 "point #1 milieu de #2 et #3"
//   END
//   MENU FICHIERS                    a menu, up to its END
//     POPUP "&Fichier"               a popup, up to its END
//       ITEM "&Ouvrir" 24332         options: GRAYED DISABLED CHECKED MENUBREAK
//       SEPARATOR                             MENUBARBREAK HELP
//     END
//   END
//   BITMAP 1903 "outils.bmp"         a file beside the source (a BMP loses its file header)
//   CURSOR main "main.cur"           also ICON and DIALOG
//   DIALOG 32520 10 10 200 120       a dialog: name, x, y, width, height in dialog units
//     STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//     CAPTION "Préférences"          also FONT 8 "Helv", MENU name, CLASS name
//     LTEXT "&Nom :" -1 8 8 40 10    text, number, x y cx cy, then styles to add
//     EDITTEXT 101 50 8 100 12       (number first: also LISTBOX COMBOBOX SCROLLBAR)
//     DEFPUSHBUTTON "OK" IDOK 10 90 40 14   also PUSHBUTTON CHECKBOX AUTOCHECKBOX
//                                    RADIOBUTTON AUTORADIOBUTTON GROUPBOX CTEXT RTEXT
//     ICON 10 -1 8 30                icon, number, x y (cx cy may follow)
//     CONTROL "" 102 "Button" BS_AUTOCHECKBOX | WS_TABSTOP 8 40 80 10
//   END                              (commas may separate, as in classic sources)
//   ACCELERATORS keys
//     "^B" 200                       Ctrl+B; "a" a character; VK_F1 a virtual key
//     VK_F4 201 VIRTKEY CONTROL      options: VIRTKEY ASCII SHIFT CONTROL ALT NOINVERT
//   END
//   DATA ToolBarData TOOLBAR_1 "barre.bin"     a type of the module's own, from a file
//   DATA ToolBarData TOOLBAR_2 { 1 2 0x10 "ab" }  or from bytes and texts
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/resource_image.h"

namespace win16 {

// Reads a file named in the source; nullopt when it cannot be read.
using ResourceFileReader =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

// The entries of the source; nullopt with "line N: reason" in error on a fault.
std::optional<std::vector<ResourceEntry>>
CompileResourceScript(std::string_view source, const ResourceFileReader& read, std::string& error);

} // namespace win16
