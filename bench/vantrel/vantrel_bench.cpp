// Labels and displays are redrawn on every step of a drag: parse, lay out and
// draw 100 typical display formulas.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../vantrel/tests/recording_port.h"
#include "gdi_windows.h"
#include "host/frame_buffer.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace {

std::vector<std::string> formules_affichees() {
    const char* modeles[] = {
        "\\AB/CD\\ = \\%d/3\\", "d = \\sqrt(x^2+y^2)\\ = %d", "S = \\sigma(k=1,n,a_k)\\ + %d",
        "\\(a+b)/(c+%d)\\",     "\\root(3,x+%d)\\",
    };
    std::vector<std::string> v;
    for (int i = 0; i < 100; ++i) {
        char buf[128];
        std::snprintf(buf, sizeof buf, modeles[i % 5], i);
        std::string s(1, char(std::strlen(buf)));
        v.push_back(s + buf);
    }
    return v;
}

const unsigned char* compte(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

void BM_MesureCentFormules(benchmark::State& state) {
    const auto f = formules_affichees();
    for (auto _ : state) {
        for (const auto& s : f) {
            int16_t h, b, l;
            uint8_t ok;
            ENCOMBREMENTEXPG(compte(s), &h, &b, &l, &ok);
            benchmark::DoNotOptimize(l);
        }
    }
}
BENCHMARK(BM_MesureCentFormules)->Unit(benchmark::kMicrosecond);

// Parse, lay out and draw into a memory surface, as a drag redraws its labels.
void BM_DessineCentFormules(benchmark::State& state) {
    const auto f = formules_affichees();
    host::FrameBuffer surface(640, 480, 0xFFFFFF);
    const RECT tout{0, 0, 640, 480};
    HDC dc = win16::CreateSurfaceDC(surface, {0, 0}, {&tout, 1});
    SetBkMode(dc, TRANSPARENT);
    for (auto _ : state)
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPFORM(dc, compte(f[i]), 1 + double(i % 3) * 25, 1 + double(i % 10) * 3);
    DeleteDC(dc);
}
BENCHMARK(BM_DessineCentFormules)->Unit(benchmark::kMicrosecond);

// The peer of the two above: the glyphs the formulas show, drawn and measured as
// plain text runs in fonts made beforehand. Formula drawing aims at twice their
// time, measuring at three times.
struct Runs {
    struct Run {
        HFONT font;
        int x, y;
        std::string text;
    };
    std::vector<Run> runs;
    std::vector<HFONT> fonts;
    Runs() {
        const auto f = formules_affichees();
        std::vector<vantrel::Fonte> seen;
        vantrel::test::PortEnregistreur rec;
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPFORM(rec.dc(), compte(f[i]), 1 + double(i % 3) * 25, 1 + double(i % 10) * 3);
        for (const auto& t : rec.de("texte")) {
            std::size_t k = 0;
            while (k < seen.size() && !(seen[k] == t.fonte))
                ++k;
            if (k == seen.size()) {
                seen.push_back(t.fonte);
                LOGFONT lf = vantrel::logfont(t.fonte);
                fonts.push_back(CreateFontIndirect(&lf));
            }
            runs.push_back({fonts[k], t.v[0], t.v[1], t.texte});
        }
    }
    ~Runs() {
        for (HFONT f : fonts)
            DeleteObject(f);
    }
};

void BM_TexteSimpleMemesGlyphes(benchmark::State& state) {
    Runs r;
    host::FrameBuffer surface(640, 480, 0xFFFFFF);
    const RECT tout{0, 0, 640, 480};
    HDC dc = win16::CreateSurfaceDC(surface, {0, 0}, {&tout, 1});
    SetBkMode(dc, TRANSPARENT);
    HFONT old = SelectObject(dc, r.fonts.front());
    for (auto _ : state)
        for (const auto& run : r.runs) {
            SelectObject(dc, run.font);
            TextOut(dc, run.x, run.y, run.text.data(), int(run.text.size()));
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    state.counters["runs"] = double(r.runs.size());
}
BENCHMARK(BM_TexteSimpleMemesGlyphes)->Unit(benchmark::kMicrosecond);

void BM_MesureTexteSimpleMemesGlyphes(benchmark::State& state) {
    Runs r;
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT old = SelectObject(dc, r.fonts.front());
    for (auto _ : state)
        for (const auto& run : r.runs) {
            SelectObject(dc, run.font);
            benchmark::DoNotOptimize(GetTextExtent(dc, run.text.data(), int(run.text.size())));
        }
    SelectObject(dc, old);
    DeleteDC(dc);
}
BENCHMARK(BM_MesureTexteSimpleMemesGlyphes)->Unit(benchmark::kMicrosecond);

} // namespace
