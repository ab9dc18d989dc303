#pragma once
// The picture file: a 74-byte heading, optional grid and background blocks,
// then the item records; and the readable text form written from it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "prim.h"

namespace mostrel::editor {

inline constexpr char kPictureSignature[] = "Mostrel picture. Version 1.0.";
constexpr int kPictureHeaderSize = 32;

// What a picture file holds besides its items.
struct Picture {
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { ClearObjects(items); }

    std::int16_t fixed = 0;
    PrimList items;
    std::array<std::uint8_t, 30> file_block{}; // offsets 36-65 as read
    Rect fixed_region{};
    int grid = 0;
    std::string back_name; // empty: no background
    int back_kind = 0;     // 0 PCX, 1 GIF
    std::string path;
    // The effective levels of the picture's view (its mask names count);
    // -1: those of the items alone.
    std::int32_t effective = -1;
};

std::uint16_t UsedLevels(const PrimList& items);

// The most items one list may hold (a picture's items, a group's members): the
// file counts them in a signed word.
inline constexpr int kMaxItems = 32767;
// True when every list of the items fits the file's counts; the lists are
// walked, not trusted, since a count may have wrapped.
bool ItemsFitFile(const PrimList& items);

void WritePictureHeader(RecordOut& out);
int CheckPictureHeader(StreamBase& in);
void WritePictureBody(const Picture& picture, RecordOut& out);
// The number of items, -1 when the stream ends right after the header. Bad
// data raises through the error contexts (the items read so far are dropped);
// too_many, when given, tells whether the count said more than a file holds.
int ReadPictureBody(Picture& picture, StreamBase& in, bool* too_many = nullptr);
// The same, each item handed to each as it is read and dropped once the next
// one is read, rather than kept in the picture's list.
int ReadPictureBody(Picture& picture, StreamBase& in, const std::function<void(Prim&)>& each);
// The whole file in memory.
std::vector<std::uint8_t> PictureBytes(const Picture& picture);
// Reads a whole file: 0, or the error code (the picture is then left empty).
// -1: the file does not begin with the signature; too_many as for the body.
int PictureRead(Picture& picture, StreamBase& in, bool* too_many = nullptr);
// Writes through a temporary file renamed over the path: 1, or 0 with the old
// file kept (also for items the file cannot count).
int PictureWrite(const Picture& picture, const std::string& path);

// Writes bytes whole through a temporary file renamed over the path: 1, or 0
// with the old file kept.
int WriteWholeFile(const std::string& path, const void* data, std::size_t size,
                   host::Durability durability = host::Durability::kOnDisk);

bool HasExtension(const std::string& name);
// The name with the extension added when it has none, or put in place of its
// own when replace is set.
std::string WithExtension(const std::string& name, const char* ext, bool replace);
// The extension after the file part's last ".", empty when it has none.
std::string ExtensionOf(const std::string& name);
// The path relative to the current folder when that is shorter, else as given.
std::string ShortestHostPath(const std::string& path);
// A host path as the editor shows it: the shortest form, in code page 866 ("?"
// for a character it lacks). Only for showing: the path itself stays as it is.
std::string ShownPath(const std::string& path);

// The text form: heading, body, "\nEndOfFile".
std::string PictureText(const Picture& picture);
int PictureTextWrite(const Picture& picture, const std::string& path);

} // namespace mostrel::editor
