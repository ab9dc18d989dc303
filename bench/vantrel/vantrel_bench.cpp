// Labels and displays are redrawn on every step of a drag: parse, lay out and
// draw 100 display formulas of every kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../seed.h"

#include "../../vantrel/tests/recording_port.h"
#include "gdi_windows.h"
#include "host/frame_buffer.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

namespace {

std::vector<std::string> affichages(const char* const* modeles, std::size_t n,
                                    std::uint32_t graine);

// Displays of every kind of formula the library draws: fractions, powers and
// indices, roots, absolute values and norms, sums, products, limits and
// integrals, vectors and their products, arrangements and combinations, hats
// and arcs, primes, relations and logic, factorials, min and max, distances,
// bars and arrows, angles, Greek letters, literals, functions of the user,
// tall parentheses; each shows a number of its own, drawn from the seed, and
// the models come in an order drawn from it too.
std::vector<std::string> formules_affichees() {
    const char* modeles[] = {
        "\\(a+b)/(c-%d)\\ et \\1/2+x/3\\",
        "\\sqrt(x^2+%d)\\ et \\root(3,x+1)\\",
        "\\abs(x-%d)\\ \\norm(vec(AB))\\",
        "\\sigma(k=1,n,k^2)\\ = \\prod(k=1,n,(1+1/k))\\ + %d",
        "\\lim(x,0,sin(x)/x)\\ = %d",
        "\\integrale(0,%d,x^2,x)\\",
        "\\vec(AB)+vec(BC)=vec(AC)\\ et \\%d*vec(u)\\",
        "\\cnp(n,%d)\\ et \\anp(n,2)\\",
        "\\hat(AOB)\\ = %d \\arc(AB)\\ \\arcor(CD)\\",
        "\\x'=%d\\ et \\x''\\",
        "\\a>=%d et b<>2 ou c<=1\\",
        "\\n!+max(a,%d)-min(b,2)\\",
        "\\dist(A,B)\\ = %d \\bar(AB)\\ \\fleche(CD)\\",
        "\\angle(vec(AB),vec(AC))\\ = %d \\pi*r^2\\",
        "\\-vec(AB)+vec(CD)\\ \\vec(AB)&vec(CD)\\ \\vec(u)\xA7vec(v)\\ = %d",
        "\\\xAB"
        "aire du disque\xBB=%d\\ \\x\xB2+y\xB2=1\\",
        "\\exp(-x)*ln(x)/cos(%d)\\ \\arctan(x)+arccos(y)-arcsin(z)\\",
        "\\((a+b)/(c+d))^%d\\ \\vec(AB)/7\\",
        "\\u_(n+1)=u_n/2+%d\\ \\x1+y_2;s:x1,y\\ et \\~a<=~b\\",
        "\\g(x)=a*x+%d;f:g;s:x,a,b\\ \\tan(x)*int(x)+2*3\\ \\(-7)+x>0\\",
    };
    return affichages(modeles, std::size(modeles), bench::Graine());
}

// 100 displays of the models, each model as often as the others (give or take
// one), in an order drawn from the seed, each with a number drawn from it.
std::vector<std::string> affichages(const char* const* modeles, std::size_t n,
                                    std::uint32_t graine) {
    std::mt19937 alea(graine);
    std::vector<std::size_t> ordre;
    for (std::size_t i = 0; i < 100; ++i)
        ordre.push_back(i % n);
    std::shuffle(ordre.begin(), ordre.end(), alea);
    std::vector<std::string> v;
    for (std::size_t m : ordre) {
        char buf[160];
        std::snprintf(buf, sizeof buf, modeles[m], int(alea() % 1000));
        std::string s(1, char(std::strlen(buf)));
        v.push_back(s + buf);
    }
    return v;
}

// Displays of one kind of formula at a time.
struct GenreFormule {
    const char* nom;
    std::vector<const char*> modeles;
};
const GenreFormule kGenresFormules[] = {
    {"fractions",
     {"\\(a+b)/(c-%d)\\", "\\1/2+x/%d\\", "\\(1/(x+%d))/(1-1/y)\\", "\\a/b+c/d=%d\\"}},
    {"roots",
     {"\\sqrt(x^2+%d)\\", "\\root(3,x+%d)\\", "\\sqrt(sqrt(a)+%d)\\", "\\rac(%d)\\"}},
    {"powers and indices",
     {"\\x^%d\\", "\\((a+b)/(c+d))^%d\\", "\\u_(n+1)=u_n/2+%d\\", "\\x1+y_2=%d;s:x1,y\\",
      "\\e^(x^2+%d)\\"}},
    {"vectors",
     {"\\vec(AB)+vec(BC)=vec(AC)\\ %d", "\\%d*vec(u)\\", "\\norm(vec(AB))=%d\\",
      "\\-vec(AB)+vec(CD)\\ \\vec(AB)&vec(CD)\\ %d"}},
    {"big operators",
     {"\\sigma(k=1,n,k^%d)\\", "\\prod(k=1,n,(1+1/k))\\ %d", "\\lim(x,0,sin(x)/x)\\ = %d",
      "\\integrale(0,%d,x^2,x)\\"}},
};
constexpr int kNombreGenresFormules = int(std::size(kGenresFormules));

std::vector<std::string> formules_du_genre(int g) {
    const auto& m = kGenresFormules[g].modeles;
    return affichages(m.data(), m.size(), bench::Graine() + std::uint32_t(g));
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

// Whether each formula of each display is read as one (a formula the parser
// refuses would be drawn as its text).
bool toutes_lues(const std::vector<std::string>& affichages) {
    for (const auto& a : affichages) {
        const std::string texte = a.substr(1);
        for (std::size_t debut = texte.find('\\'); debut != std::string::npos;) {
            const std::size_t fin = texte.find('\\', debut + 1);
            const std::string seule = texte.substr(debut, fin - debut + 1);
            const std::string compte1 = std::string(1, char(seule.size())) + seule;
            int16_t h, b, l;
            uint8_t ok = 0;
            ENCOMBREMENTEXPG(compte(compte1), &h, &b, &l, &ok);
            if (!ok) {
                std::fprintf(stderr, "not a formula: %s\n", seule.c_str());
                return false;
            }
            debut = texte.find('\\', fin + 1);
        }
    }
    return true;
}

// Parse, lay out and draw into a memory surface, as a drag redraws its labels.
void Dessine(benchmark::State& state, const std::vector<std::string>& f) {
    if (!toutes_lues(f)) {
        state.SkipWithError("a display holds what is not a formula");
        return;
    }
    host::FrameBuffer surface(640, 480, 0xFFFFFF);
    const RECT tout{0, 0, 640, 480};
    HDC dc = win16::CreateSurfaceDC(surface, {0, 0}, {&tout, 1});
    SetBkMode(dc, TRANSPARENT);
    for (auto _ : state)
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPFORM(dc, compte(f[i]), 1 + double(i % 3) * 25, 1 + double(i % 10) * 3);
    DeleteDC(dc);
}
void BM_DessineCentFormules(benchmark::State& state) {
    Dessine(state, formules_affichees());
}
BENCHMARK(BM_DessineCentFormules)->Unit(benchmark::kMicrosecond);

// One kind of formula alone, against its own glyph runs (BM_TexteGenre).
void BM_DessineGenre(benchmark::State& state) {
    state.SetLabel(kGenresFormules[state.range(0)].nom);
    Dessine(state, formules_du_genre(int(state.range(0))));
}
BENCHMARK(BM_DessineGenre)->DenseRange(0, kNombreGenresFormules - 1)->Unit(benchmark::kMicrosecond);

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
    explicit Runs(const std::vector<std::string>& f) {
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

void Texte(benchmark::State& state, const std::vector<std::string>& f) {
    Runs r(f);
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
void BM_TexteSimpleMemesGlyphes(benchmark::State& state) {
    Texte(state, formules_affichees());
}
BENCHMARK(BM_TexteSimpleMemesGlyphes)->Unit(benchmark::kMicrosecond);

void BM_TexteGenre(benchmark::State& state) {
    state.SetLabel(kGenresFormules[state.range(0)].nom);
    Texte(state, formules_du_genre(int(state.range(0))));
}
BENCHMARK(BM_TexteGenre)->DenseRange(0, kNombreGenresFormules - 1)->Unit(benchmark::kMicrosecond);

void BM_MesureTexteSimpleMemesGlyphes(benchmark::State& state) {
    Runs r(formules_affichees());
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
