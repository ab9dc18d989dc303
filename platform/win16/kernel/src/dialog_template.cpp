// Dialog templates and accelerator tables: writing for the resource compiler,
// bounded reading for USER.
#include "win16/dialog_template.h"

#include <algorithm>
#include <cstring>

namespace win16 {
namespace {

void Put8(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutText(std::vector<std::uint8_t>& out, const std::string& s) {
    // A text ends at its first NUL; the writer keeps only what a reader would see.
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(std::strlen(s.c_str())));
    out.push_back(0);
}
void PutName(std::vector<std::uint8_t>& out, const TemplateName& n) {
    if (n.id) {
        Put8(out, 0xFF);
        Put16(out, n.id);
    } else {
        PutText(out, n.text);
    }
}

// Reads forward through the bytes; every read checks what is left first.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool U8(std::uint8_t& v) {
        if (at_ + 1 > bytes_.size())
            return false;
        v = bytes_[at_++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (at_ + 2 > bytes_.size())
            return false;
        v = std::uint16_t(bytes_[at_] | (bytes_[at_ + 1] << 8));
        at_ += 2;
        return true;
    }
    bool I16(std::int16_t& v) {
        std::uint16_t u;
        if (!U16(u))
            return false;
        v = std::int16_t(u);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint16_t lo, hi;
        if (!U16(lo) || !U16(hi))
            return false;
        v = lo | (std::uint32_t(hi) << 16);
        return true;
    }
    bool Text(std::string& s) {
        if (at_ >= bytes_.size())
            return false;
        const auto* begin = bytes_.data() + at_;
        const void* nul = std::memchr(begin, 0, bytes_.size() - at_);
        if (!nul)
            return false;
        const auto* end = static_cast<const std::uint8_t*>(nul);
        s.assign(begin, end);
        at_ += std::size_t(end - begin) + 1;
        return true;
    }
    bool Name(TemplateName& n) {
        if (at_ < bytes_.size() && bytes_[at_] == 0xFF) {
            ++at_;
            return U16(n.id) && n.id != 0;
        }
        return Text(n.text);
    }
    bool Bytes(std::size_t count, std::vector<std::uint8_t>& out) {
        if (count > bytes_.size() - at_)
            return false;
        out.assign(bytes_.begin() + std::ptrdiff_t(at_),
                   bytes_.begin() + std::ptrdiff_t(at_ + count));
        at_ += count;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

template <typename T> std::optional<T> Refuse(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

const char* DialogClassName(DialogClass c) {
    switch (c) {
    case DialogClass::Button:
        return "Button";
    case DialogClass::Edit:
        return "Edit";
    case DialogClass::Static:
        return "Static";
    case DialogClass::ListBox:
        return "ListBox";
    case DialogClass::ScrollBar:
        return "ScrollBar";
    case DialogClass::ComboBox:
        return "ComboBox";
    default:
        return nullptr;
    }
}

std::vector<std::uint8_t> WriteDialogTemplate(const DialogTemplate& t) {
    std::vector<std::uint8_t> out;
    // A face given asks for the font; the flag alone keeps its (empty) fields.
    bool font = !t.face.empty() || (t.style & kDialogSetFont);
    Put32(out, font ? t.style | kDialogSetFont : t.style & ~kDialogSetFont);
    Put8(out, std::uint32_t(std::min(t.items.size(), kDialogMaxItems)));
    for (std::int16_t v : {t.x, t.y, t.cx, t.cy})
        Put16(out, std::uint16_t(v));
    PutName(out, t.menu);
    PutText(out, t.class_name);
    PutText(out, t.caption);
    if (font) {
        Put16(out, t.point_size);
        PutText(out, t.face);
    }
    for (std::size_t i = 0; i < t.items.size() && i < kDialogMaxItems; ++i) {
        const DialogItemTemplate& item = t.items[i];
        for (std::int16_t v : {item.x, item.y, item.cx, item.cy})
            Put16(out, std::uint16_t(v));
        Put16(out, item.id);
        Put32(out, item.style);
        if (item.cls != DialogClass::None)
            Put8(out, std::uint8_t(item.cls));
        else
            PutText(out, item.class_name);
        PutName(out, item.text);
        std::size_t n = std::min<std::size_t>(item.data.size(), 255);
        Put8(out, std::uint32_t(n));
        out.insert(out.end(), item.data.begin(), item.data.begin() + std::ptrdiff_t(n));
    }
    return out;
}

std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::uint8_t> bytes,
                                                 std::string* error) {
    Cursor in(bytes);
    DialogTemplate t;
    std::uint8_t count = 0;
    if (!in.U32(t.style) || !in.U8(count) || !in.I16(t.x) || !in.I16(t.y) || !in.I16(t.cx) ||
        !in.I16(t.cy))
        return Refuse<DialogTemplate>(error, "dialog template: truncated header");
    if (!in.Name(t.menu) || !in.Text(t.class_name) || !in.Text(t.caption))
        return Refuse<DialogTemplate>(error, "dialog template: truncated menu, class or caption");
    if ((t.style & kDialogSetFont) && (!in.U16(t.point_size) || !in.Text(t.face)))
        return Refuse<DialogTemplate>(error, "dialog template: truncated font");
    if (t.cx < 0 || t.cy < 0)
        return Refuse<DialogTemplate>(error, "dialog template: negative size");
    t.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate item;
        std::uint8_t cls = 0, extra = 0;
        if (!in.I16(item.x) || !in.I16(item.y) || !in.I16(item.cx) || !in.I16(item.cy) ||
            !in.U16(item.id) || !in.U32(item.style))
            return Refuse<DialogTemplate>(error, "dialog template: truncated item");
        if (item.cx < 0 || item.cy < 0)
            return Refuse<DialogTemplate>(error, "dialog template: item of negative size");
        if (!in.U8(cls))
            return Refuse<DialogTemplate>(error, "dialog template: item without its class");
        if (cls & 0x80) {
            if (cls > std::uint8_t(DialogClass::ComboBox))
                return Refuse<DialogTemplate>(error, "dialog template: unknown item class");
            item.cls = DialogClass(cls);
        } else {
            // The byte read was the first of the class name.
            item.class_name.push_back(char(cls));
            std::string rest;
            if (cls != 0 && !in.Text(rest))
                return Refuse<DialogTemplate>(error, "dialog template: truncated item class");
            item.class_name = cls ? item.class_name + rest : std::string();
            if (item.class_name.empty())
                return Refuse<DialogTemplate>(error, "dialog template: item without a class");
        }
        if (!in.Name(item.text) || !in.U8(extra) || !in.Bytes(extra, item.data))
            return Refuse<DialogTemplate>(error, "dialog template: truncated item text");
        t.items.push_back(std::move(item));
    }
    return t;
}

std::vector<std::uint8_t> WriteAcceleratorTable(std::span<const AcceleratorEntry> entries) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t flags = entries[i].flags & std::uint8_t(~kAcceleratorEnd);
        Put8(out, i + 1 == entries.size() ? flags | kAcceleratorEnd : flags);
        Put16(out, entries[i].key);
        Put16(out, entries[i].cmd);
    }
    return out;
}

std::optional<std::vector<AcceleratorEntry>>
ReadAcceleratorTable(std::span<const std::uint8_t> bytes, std::string* error) {
    Cursor in(bytes);
    std::vector<AcceleratorEntry> out;
    for (;;) {
        AcceleratorEntry e;
        if (!in.U8(e.flags) || !in.U16(e.key) || !in.U16(e.cmd))
            return Refuse<std::vector<AcceleratorEntry>>(
                error, "accelerator table: truncated or without its last entry");
        bool last = e.flags & kAcceleratorEnd;
        e.flags &= std::uint8_t(~kAcceleratorEnd);
        out.push_back(e);
        if (last)
            return out;
    }
}

} // namespace win16
