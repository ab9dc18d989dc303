/*
 * Turns a picture into bytes and back, and into a readable text form. A fixed-size header carries
 * a signature and a 16-bit body length, which PictureBytes fills in only after the body is
 * written. The body starts with a head: the lock, the item count, a 30-byte block whose byte 0
 * says whether level words follow and whose byte 5 counts the tagged extra records (240 for the
 * grid, 255 or 254 for a background name). The items follow. NoLevelWords is set while items are
 * written, read or printed, and is put back to 0 afterwards.
 */
#include "picture_file.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/codepage.h"
#include "editor/items.h"
#include "editor/masks.h"
#include "mostrel/error_context.h"

namespace mostrel::editor {

namespace {

bool AnyLevelBit(const PrimList& items) {
    for (Prim* p = items.head; p; p = p->next)
        if (p->levels != 0)
            return true;
    return false;
}

} // namespace

// ORs together the level bits of the top-level items only; 0 means no item uses a level.
std::uint16_t UsedLevels(const PrimList& items) {
    std::uint16_t used = 0;
    for (Prim* p = items.head; p; p = p->next)
        used = std::uint16_t(used | p->levels);
    return used;
}

// Each list is counted on its own, the top level and every block's members, so a block with
// kMaxItems members still fits.
bool ItemsFitFile(const PrimList& items) {
    int n = 0;
    for (const Prim* p = items.head; p; p = p->next) {
        if (++n > kMaxItems)
            return false;
        if (p->type == kBlock && !ItemsFitFile(static_cast<const BlockPrim*>(p)->members))
            return false;
    }
    return true;
}

void WritePictureHeader(RecordOut& out) {
    out.Bytes(kPictureSignature, sizeof kPictureSignature);
    // A placeholder for the body length, which PictureBytes patches in afterwards.
    out.Word(0);
}

int CheckPictureHeader(StreamBase& in) {
    std::uint8_t head[kPictureHeaderSize];
    if (StreamRead(in, head, kPictureHeaderSize) != kPictureHeaderSize)
        return 0;
    // Only the signature is compared; the length word is read past but not checked.
    return std::memcmp(head, kPictureSignature, sizeof kPictureSignature) == 0 ? 1 : 0;
}

void WritePictureBody(const Picture& pic, RecordOut& out) {
    std::uint16_t used = UsedLevels(pic.items);
    // With no level in use, the objects are written without level words, and byte 0 of the head
    // says so to the reader.
    NoLevelWords() = used == 0 ? 1 : 0;
    out.Word(pic.fixed);
    out.Word(pic.items.count);
    // These bytes, through the 24 copied from file_block, line up with the 30 that ReadBody reads
    // back into file_block: byte 0 is the level flag, bytes 1–4 the used and effective words, and
    // byte 5 the extra count.
    out.Byte(used != 0 ? 2 : 0);
    out.Word(used);
    std::uint16_t effective = std::uint16_t(pic.effective);
    // A negative effective value means it is not known, so it is computed again from the items'
    // masks.
    if (pic.effective < 0) {
        ViewLevels levels;
        MaskRecount(levels, pic.items, 0);
        effective = levels.effective;
    }
    out.Word(effective);
    // The number of extra records that follow the region: 0, 1 or 2.
    out.Byte((pic.back_name.empty() ? 0 : 1) + (pic.grid ? 1 : 0));
    out.Bytes(pic.file_block.data() + 6, 24);
    out.Word(pic.fixed_region.x1);
    out.Word(pic.fixed_region.y1);
    out.Word(pic.fixed_region.x2);
    out.Word(pic.fixed_region.y2);
    if (pic.grid)
        out.Byte(240);
    if (!pic.back_name.empty()) {
        out.Byte(pic.back_kind == 0 ? 255 : 254);
        // The stored length counts the terminating zero, which the reader insists on.
        out.Word(int(pic.back_name.size()) + 1);
        out.Bytes(pic.back_name.c_str(), std::int32_t(pic.back_name.size()) + 1);
    }
    WriteObjects(pic.items, out);
    NoLevelWords() = 0;
}

namespace {

// The body: its head into pic, then the items to objects.
template <class Objects>
int ReadBody(Picture& pic, StreamBase& stream, bool* too_many, Objects&& objects) {
    RecordIn in(stream);
    // -1 when the stream ends before any head is present.
    if (in.AtEnd())
        return -1;
    pic.fixed = in.Int();
    int n = in.Int();
    in.Bytes(pic.file_block.data(), 30);
    pic.fixed_region = {in.Int(), in.Int(), in.Int(), in.Int()};
    // A negative count is reported through too_many as well as raised as bad data.
    if (n < 0) {
        if (too_many)
            *too_many = true;
        ErrorRaise(kErrorBadData);
    }
    if (in.AtEnd())
        return n == 0 ? 0 : (ErrorRaise(kErrorBadData), 0);
    struct Restore {
        ~Restore() { NoLevelWords() = 0; }
    } restore;
    // The reader's counterpart of the writer's level flag in byte 0.
    NoLevelWords() = pic.file_block[0] == 0 ? 1 : 0;
    int extra = pic.file_block[5];
    for (int i = 0; i < extra; ++i) {
        // Tags other than 240, 254 and 255 take up only their own byte and are otherwise ignored.
        int tag = in.Byte();
        if (tag == 240) {
            pic.grid = 1;
        } else if (tag == 254 || tag == 255) {
            int m = in.Int();
            // The name must end in its zero within the stored length.
            if (m < 1 || m > in.Left())
                ErrorRaise(kErrorBadData);
            std::string name(std::size_t(m), '\0');
            in.Bytes(name.data(), m);
            if (name.back() != '\0')
                ErrorRaise(kErrorBadData);
            // Copies up to the first zero, so a name with an embedded zero is cut there.
            pic.back_name.assign(name.c_str());
            pic.back_kind = tag == 255 ? 0 : 1;
        }
    }
    objects(in, n);
    return n;
}

} // namespace

int ReadPictureBody(Picture& pic, StreamBase& stream, bool* too_many) {
    return ReadBody(pic, stream, too_many,
                    [&](RecordIn& in, int n) { ReadObjects(pic.items, in, n); });
}

// Streams the items one at a time to each instead of keeping them; pic.items is left empty and
// only the head fields are filled.
int ReadPictureBody(Picture& pic, StreamBase& stream, const std::function<void(Prim&)>& each) {
    return ReadBody(pic, stream, nullptr, [&](RecordIn& in, int n) {
        ClearObjects(pic.items);
        // The item before is dropped only once the next one is read: its
        // points keep their pool block, which would otherwise be given back
        // and made anew for every item.
        std::unique_ptr<Prim> held;
        for (int i = 0; i < n; ++i) {
            if (in.AtEnd())
                ErrorRaise(kErrorBadData);
            std::unique_ptr<Prim> p(PrimRead(in));
            if (!p)
                ErrorRaise(kErrorBadData);
            each(*p);
            held = std::move(p);
        }
    });
}

std::vector<std::uint8_t> PictureBytes(const Picture& pic) {
    MemoryOutStream stream;
    RecordOut out(stream);
    WritePictureHeader(out);
    WritePictureBody(pic, out);
    StreamFlush(stream);
    // The length is stored low byte first in bytes 30 and 31: a 0x0123-byte body gives 0x23 and
    // then 0x01.
    std::uint16_t body = std::uint16_t(stream.bytes.size() - kPictureHeaderSize);
    stream.bytes[30] = std::uint8_t(body);
    stream.bytes[31] = std::uint8_t(body >> 8);
    return std::move(stream.bytes);
}

int PictureRead(Picture& pic, StreamBase& in, bool* too_many) {
    if (!CheckPictureHeader(in))
        return -1;
    // Any error raised while reading the body is caught here and becomes a nonzero code.
    int code = ErrorProtect([&] { ReadPictureBody(pic, in, too_many); });
    if (code != 0) {
        // A failed read leaves no half-read items behind.
        ClearObjects(pic.items);
        NoLevelWords() = 0;
    }
    return code;
}

int WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                   host::Durability durability) {
    FileOutStream out(path, 4096, durability);
    StreamWrite(out, data, std::int32_t(size));
    if (out.error()) {
        // After a write error the partly written output is dropped, not closed.
        out.Discard();
        return 0;
    }
    return out.Close();
}

int PictureWrite(const Picture& pic, const std::string& path) {
    // 0 without touching the file when any list is too long to be stored.
    if (!ItemsFitFile(pic.items))
        return 0;
    std::vector<std::uint8_t> bytes = PictureBytes(pic);
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

bool HasExtension(const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash or backslash: "dir.x/name" has no extension, but
    // "dir/a.b" has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// "pic" with "lzm" becomes "pic.lzm"; "pic.old" becomes "pic.lzm" only when replace is set and is
// otherwise kept.
std::string WithExtension(const std::string& name, const char* ext, bool replace) {
    if (!HasExtension(name))
        return name + "." + ext;
    if (!replace)
        return name;
    return name.substr(0, name.find_last_of('.') + 1) + ext;
}

std::string ExtensionOf(const std::string& name) {
    return HasExtension(name) ? name.substr(name.find_last_of('.') + 1) : std::string();
}

// An absolute path is shown relative to the current directory when that form is shorter: with
// /work as the current directory, "/work/p/a.pic" becomes "p/a.pic".
std::string ShortestHostPath(const std::string& path) {
    const std::filesystem::path p(path);
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error || !p.is_absolute())
        return path;
    const std::string relative = p.lexically_normal().lexically_relative(here).string();
    return !relative.empty() && relative.size() < path.size() ? relative : path;
}

std::string ShownPath(const std::string& path) {
    return core::from_utf8_lossy(core::CodePage::Cp866, ShortestHostPath(path));
}

std::string PictureText(const Picture& pic) {
    std::string out = "//\x92\xa5\xaa\xe1\xe2\xae\xa2\xae\xa5 "
                      "\xaf\xe0\xa5\xa4\xe1\xe2\xa0\xa2\xab\xa5\xad\xa8\xa5 "
                      "\xe4\xa0\xa9\xab\xa0 MOSTREL'\xa0\n//\x94\xa0\xa9\xab: ";
    // The whole file is in code page 866, the host's name included.
    out += core::from_utf8_lossy(core::CodePage::Cp866, pic.path);
    out += "\n\n";
    Appendf(out, "Fixed %d\n", pic.fixed);
    Appendf(out, "RealPrim %d\n", pic.items.count);
    bool levels = AnyLevelBit(pic.items);
    std::uint16_t used = UsedLevels(pic.items), changes = 0;
    for (Prim* p = pic.items.head; p; p = p->next)
        changes = std::uint16_t(changes | (p->levels ^ std::uint16_t(p->levels << 1)));
    Appendf(out, "Mask %d %u %u\n", levels ? 2 : 0, unsigned(used), unsigned(used & changes));
    Appendf(out, "FixedRegion %d %d %d %d\n", pic.fixed_region.x1, pic.fixed_region.y1,
            pic.fixed_region.x2, pic.fixed_region.y2);
    // The same count of extra records as the binary head, with the grid line written first.
    Appendf(out, "NumAddInfo %d\n", (pic.back_name.empty() ? 0 : 1) + (pic.grid ? 1 : 0));
    if (pic.grid)
        out += "WithGrid\n";
    if (!pic.back_name.empty()) {
        out += pic.back_kind == 1 ? "GIFBackground " : "PCXBackground ";
        out += pic.back_name;
        out += '\n';
    }
    out += "EndAddInfo\n";
    // Level words are printed only when some item has a level bit.
    NoLevelWords() = levels ? 0 : 1;
    PrintObjects(pic.items, out);
    NoLevelWords() = 0;
    out += "\nEndOfFile";
    return out;
}

int PictureTextWrite(const Picture& pic, const std::string& path) {
    std::string text = PictureText(pic);
    // Written in place, unlike PictureWrite, which passes no durability argument.
    return WriteWholeFile(path, text.data(), text.size(), host::Durability::kInPlace);
}

} // namespace mostrel::editor
