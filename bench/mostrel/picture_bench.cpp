// Reading a picture of 10,000 items and exporting it as TeX.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/items.h"
#include "editor/picture_file.h"
#include "editor/tex_plotter.h"
#include "mostrel/resource.h"
#include "resource_compiler.h"

using namespace mostrel;
using namespace mostrel::editor;

namespace {

void InstallResources() {
    std::ifstream in(MOSTREL_RSRC_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    ResourceTables tables;
    std::string error;
    if (!tools::CompileResources(text.str(), tables, error))
        std::abort();
    ResourcesInstall(std::move(tables));
    AngleMarkKindsLoad();
}

Prim* At(int type, std::initializer_list<Point> points) {
    return PrimCreateAt(type, points);
}

// A drawing of the usual mix: mostly lines and polylines, some circles,
// arcs, curves and labels.
std::vector<std::uint8_t> TenThousandItems() {
    Picture pic;
    for (int i = 0; i < 10000; ++i) {
        auto x = std::int16_t((i * 37) % 3000), y = std::int16_t((i * 53) % 2000);
        auto X = [&](int d) { return std::int16_t(x + d); };
        auto Y = [&](int d) { return std::int16_t(y + d); };
        Prim* p;
        switch (i % 10) {
        case 0: p = At(kCircle, {{x, y}, {X(15), y}}); break;
        case 1: p = At(kArc, {{x, y}, {X(10), Y(10)}, {x, Y(20)}}); break;
        case 2: p = At(kBezier, {{x, y}, {X(10), Y(-20)}, {X(20), Y(20)}, {X(30), y}}); break;
        case 3: {
            auto* s = static_cast<StringPrim*>(At(kString, {{x, y}}));
            s->text = "A_1";
            p = s;
            break;
        }
        case 4:
        case 5: p = At(kPLine, {{x, y}, {X(5), Y(5)}, {X(10), Y(10)}, {X(15), Y(5)}, {X(20), y}}); break;
        default: p = At(kLine, {{x, y}, {X(40), Y(25)}}); break;
        }
        p->levels = 1;
        AppendObject(pic.items, p);
    }
    return PictureBytes(pic);
}

const std::vector<std::uint8_t>& Bytes() {
    static std::vector<std::uint8_t> bytes = TenThousandItems();
    return bytes;
}

void BM_ReadPicture(benchmark::State& state) {
    const auto& bytes = Bytes();
    for (auto _ : state) {
        MemoryInStream in(bytes.data(), bytes.size());
        Picture pic;
        if (PictureRead(pic, in) != 0)
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(pic.items.count);
    }
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_ReadPicture)->Unit(benchmark::kMillisecond);

void BM_ReadPictureFile(benchmark::State& state) {
    auto path = std::filesystem::temp_directory_path() / "mostrel_bench.mzl";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes().data()),
                                                std::streamsize(Bytes().size()));
    for (auto _ : state) {
        FileInStream in(path.string(), 2048);
        Picture pic;
        if (PictureRead(pic, in) != 0)
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(pic.items.count);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadPictureFile)->Unit(benchmark::kMillisecond);

void BM_ExportTex(benchmark::State& state) {
    InstallResources();
    MemoryInStream in(Bytes().data(), Bytes().size());
    Picture pic;
    if (PictureRead(pic, in) != 0)
        state.SkipWithError("unreadable");
    auto path = std::filesystem::temp_directory_path() / "mostrel_bench.tex";
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportTex(pic.items, path.string()));
    state.SetLabel(std::to_string(std::filesystem::file_size(path)) + " bytes of TeX");
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportTex)->Unit(benchmark::kMillisecond);

} // namespace
