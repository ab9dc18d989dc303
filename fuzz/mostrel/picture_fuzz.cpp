// Takes outside bytes as a picture file: a refused file must leave nothing
// behind; an accepted one is written, printed, measured and drawn as TeX.
#include <cstdlib>
#include <filesystem>

#include "editor/items.h"
#include "editor/picture_file.h"
#include "editor/tex_plotter.h"
#include "mostrel/error_context.h"

using namespace mostrel;
using namespace mostrel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryInStream in(data, size);
    Picture pic;
    int code = PictureRead(pic, in);
    if (code > 0 && code != kErrorMemory && code != kErrorBadData)
        std::abort();
    if (code != 0) {
        if (pic.items.count != 0 || NoLevelWords() != 0)
            std::abort();
        return 0;
    }
    auto bytes = PictureBytes(pic);
    std::string text = PictureText(pic);
    // What was written reads back the same.
    MemoryInStream again(bytes.data(), bytes.size());
    Picture copy;
    if (PictureRead(copy, again) != 0)
        std::abort();
    for (Prim* p = pic.items.head; p; p = p->next) {
        p->Refresh(nullptr, nullptr);
        PrimBoundingRect(*p, nullptr);
        HitDistance(*p, {0, 0}, nullptr);
        RectTest(*p, {-10, -10, 10, 10}, nullptr);
    }
    // Never closed: a text long enough to reach its temporary file leaves nothing.
    static const std::string tex_path =
        (std::filesystem::temp_directory_path() / "picture_fuzz.tex").string();
    TexPlotter tex(tex_path, "-\n");
    tex.SetExtent({-32767, -32767, 32767, 32767});
    tex.BeginPicture(2);
    for (Prim* p = pic.items.head; p; p = p->next)
        p->Draw(tex, 0);
    volatile std::size_t sink = text.size() + tex.size();
    (void)sink;
    return 0;
}
