#pragma once
// The bytes of dialog templates and accelerator tables, as modules hold them:
// written by the resource compiler, read by USER. The readers take outside bytes
// and refuse anything truncated or inconsistent with a reason.
//
// Dialog template (little-endian): u32 style; u8 item count; u16 x, y, cx, cy;
// the menu (a name); the class (a text); the caption (a text); with DS_SETFONT a
// u16 point size and the face (a text). Then per item: u16 x, y, cx, cy, id; u32
// style; the class (a byte 0x80..0x85 for the system classes, else a text); the
// text (a name); u8 count of creation bytes and the bytes.
// A text ends at a NUL; a name is a text, or 0xFF and a u16 number, or a lone
// NUL for none.
//
// Accelerator table: entries of u8 flags, u16 key, u16 command; the last entry's
// flags carry 0x80.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace win16 {

// A resource name inside a template: a number (when id is non-zero) or a text.
struct TemplateName {
    std::uint16_t id = 0;
    std::string text;
    bool empty() const { return id == 0 && text.empty(); }
};

// The system classes of dialog items, by their template byte.
enum class DialogClass : std::uint8_t {
    None = 0, // the item names its class in class_name
    Button = 0x80,
    Edit = 0x81,
    Static = 0x82,
    ListBox = 0x83,
    ScrollBar = 0x84,
    ComboBox = 0x85,
};
// The class name of a system class ("Button"...), or null for None.
const char* DialogClassName(DialogClass c);

struct DialogItemTemplate {
    std::int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint16_t id = 0;
    std::uint32_t style = 0;
    DialogClass cls = DialogClass::None;
    std::string class_name;
    TemplateName text;
    std::vector<std::uint8_t> data; // handed to the control at its creation
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    std::string class_name;
    std::string caption;
    std::uint16_t point_size = 0; // with DS_SETFONT
    std::string face;
    std::vector<DialogItemTemplate> items;
};

inline constexpr std::uint32_t kDialogSetFont = 0x40; // DS_SETFONT
inline constexpr std::size_t kDialogMaxItems = 255;

std::vector<std::uint8_t> WriteDialogTemplate(const DialogTemplate& t);
std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::uint8_t> bytes,
                                                 std::string* error = nullptr);

struct AcceleratorEntry {
    std::uint8_t flags = 0; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    std::uint16_t key = 0;  // a virtual key with FVIRTKEY, else a character
    std::uint16_t cmd = 0;
};
inline constexpr std::uint8_t kAcceleratorEnd = 0x80;

std::vector<std::uint8_t> WriteAcceleratorTable(std::span<const AcceleratorEntry> entries);
// The entries up to the one marked last; refuses a table without that mark.
std::optional<std::vector<AcceleratorEntry>>
ReadAcceleratorTable(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

} // namespace win16
