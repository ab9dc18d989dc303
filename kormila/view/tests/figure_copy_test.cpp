// Copies of a figure on the clipboard, its print on a PDF page, and the check
// of its displays before a print.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "figure_copy.h"
#include "gdi_fixture.h"
#include "host_testing/command_output.h"
#include "view_fixture.h"
#include "win16/clipboard.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16_testing/clipboard_picture.h"

namespace kormila {
namespace {

using host::testing::CommandOutput;
using win16::testing::ClipboardPicture;

using test::FigureVue;

constexpr std::uint16_t kSansNom = kStyleBit11 | 0x0400;

void Objets(FigureVue& f) {
    const int a = f.Ajoute(1, 1, "A", {-1, 0}, {}, kSansNom);
    const int b = f.Ajoute(1, 1, "B", {1, 0}, {}, kSansNom);
    f.Ajoute(2, 47, "", {}, {a, b}, 0);
    f.Ajoute(5, 48, "c", {2, 1, 1.5}, {}, kStyleTirete | 4);
    f.Prepare();
}

void VidePresse() {
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

TEST(CopieFigure, APlainCopyHasTheScreenSizeAndPlaysBackTheFigure) {
    FigureVue f(479, 359); // a drawing area of 480 x 360
    Objets(f);
    CopieFigure(*f, false);
    const METAFILEPICT m = ClipboardPicture();
    EXPECT_EQ(m.mm, MM_ANISOTROPIC);
    EXPECT_EQ(m.xExt, 12700);
    EXPECT_EQ(m.yExt, 9525);
    ASSERT_NE(m.hMF, nullptr);
    EXPECT_FALSE(f->CopieEnCours || f->NoirEtBlanc || Peinture().EchelleActive ||
                 Peinture().DecoupageLogiciel);
    EXPECT_EQ(f->ContexteDessin, nullptr);

    Surface joue(480, 360);
    SetMapMode(joue.dc, MM_ANISOTROPIC);
    SetViewportExt(joue.dc, 480, 360);
    ASSERT_TRUE(PlayMetaFile(joue.dc, m.hMF));
    // The same figure painted straight as a copy paints it (dashes and all).
    Surface direct(480, 360);
    f->CopieEnCours = true;
    Peinture().DecoupageLogiciel = true;
    f->ContexteDessin = direct.dc;
    PeintFigure(*f);
    f->ContexteDessin = nullptr;
    Peinture().DecoupageLogiciel = false;
    f->CopieEnCours = false;
    EXPECT_GT(direct.inked(), 200);
    EXPECT_EQ(difference(joue.fb, direct.fb), "");
    VidePresse();
}

TEST(CopieFigure, AnAdjustedCopyTakesTheChosenSize) {
    struct Cas {
        const char* mode;
        int millimetres, largeur, hauteur, xExt, yExt;
    };
    for (const Cas& c :
         {Cas{"CF", 100, 399, 299, 10000, 7500}, Cas{"CF", 100, 799, 199, 10000, 2500},
          Cas{"NU", 10, 299, 399, 10000, 13333},
          // No size, or an unknown letter: at screen size, never an infinite scale.
          Cas{"CF", 0, 299, 399, 7938, 10583}, Cas{"CX", 10, 299, 399, 7938, 10583}}) {
        FigureVue f(c.largeur, c.hauteur);
        f->Cadrage[0] = 30 / f->UniteReference; // 30 pixels per unit
        CalculeCadrage(*f);
        Objets(f);
        f->ModeCopie = core::CountedString<2>::from(c.mode, core::Overflow::Cut);
        f->MillimetresCopie = static_cast<std::int16_t>(c.millimetres);
        CopieFigure(*f, true);
        const METAFILEPICT m = ClipboardPicture();
        EXPECT_EQ(m.xExt, c.xExt) << c.mode << c.millimetres << " " << c.largeur;
        EXPECT_EQ(m.yExt, c.yExt) << c.mode << c.millimetres << " " << c.largeur;
        EXPECT_FALSE(Peinture().EchelleActive);
        VidePresse();
    }
}


// The limited image's options and area, a cadre's area and the extents' bound.
// An area edge-to-edge counts one pixel more across when narrowed (the painter's
// rule), so a 320 x 240 limited image is 321 x 240 and a 120 x 240 cadre 121 x 241.
TEST(CopieFigure, LimitedImageCadreAndBound) {
    struct Cas {
        const char* quoi;
        bool image, cadre;
        const char* mode;
        int millimetres, xExt, yExt;
        bool noirEtBlanc;
    };
    for (const Cas& c : {Cas{"image limitee", true, false, "NF", 80, 8000, 5981, true},
                         Cas{"cadre", false, true, "CF", 0, 3201, 6376, false},
                         Cas{"borne", false, false, "CF", 400, 30000, 30000, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f(399, 299); // a drawing area of 400 x 300
        Objets(f);
        f->ImageLimitee = c.image;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f->ModeDoubleCadre = core::CountedString<2>::from(c.mode, core::Overflow::Cut);
        f->MillimetresDoubleCadre = static_cast<std::int16_t>(c.millimetres);
        f->ModeCopie = core::CountedString<2>::from(c.mode, core::Overflow::Cut);
        f->MillimetresCopie = static_cast<std::int16_t>(c.millimetres);
        if (c.cadre) {
            const int k = f.Ajoute(19, 63, "K", {XFigure(*f, 100), YFigure(*f, 269), XFigure(*f, 219),
                                                  YFigure(*f, 29)});
            f->CadreCopie = static_cast<std::uint8_t>(k);
        }
        CopieFigure(*f, !c.cadre);
        const METAFILEPICT m = ClipboardPicture();
        EXPECT_EQ(m.xExt, c.xExt);
        EXPECT_EQ(m.yExt, c.yExt);
        // In black and white nothing of the coloured circle is left.
        Surface joue(400, 300);
        SetMapMode(joue.dc, MM_ANISOTROPIC);
        SetViewportExt(joue.dc, 400, 300);
        ASSERT_TRUE(PlayMetaFile(joue.dc, m.hMF));
        EXPECT_GT(joue.inked(), 50);
        EXPECT_EQ(joue.inked() == joue.count(0x000000), c.noirEtBlanc);
        EXPECT_FALSE(f->NoirEtBlanc || f->CopieEnCours || Peinture().EchelleActive);
        VidePresse();
    }
}

std::string Dossier() {
    const char* d = std::getenv("TEST_OUTPUT_DIR");
    return d ? d : ".";
}

// Prints the figure on one page as the host's printout does.
void Imprime(Figure& f, const std::string& fichier) {
    HDC dc = CreateDC("PDF", "PDF", fichier.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO doc{sizeof(DOCINFO), "Figure", nullptr};
    ASSERT_GT(StartDoc(dc, &doc), 0);
    StartPage(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, f.LargeurFenetre, f.HauteurFenetre);
    f.ImpressionEnCours = true;
    f.ContexteDessin = dc;
    PeintFigure(f);
    f.ContexteDessin = nullptr;
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
}

// Longest run of dark pixels in the rows y0 to y1 of a greyscale picture file,
// and the row it is in.
int PlusLongTrait(const std::string& pgm, int y0, int y1, int& ligne) {
    std::ifstream in(pgm, std::ios::binary);
    std::string magie;
    int w = 0, h = 0, max = 0;
    in >> magie >> w >> h >> max;
    in.get();
    std::string pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), '\0');
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    int meilleur = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x) {
            n = static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * w + x)]) < 128
                    ? n + 1
                    : 0;
            if (n > meilleur)
                meilleur = n, ligne = y;
        }
    }
    return meilleur;
}

TEST(ImpressionFigure, TenMillimetresPerUnitOnAnA4Page) {
    if (CommandOutput("command -v pdftoppm").empty())
        GTEST_SKIP() << "no PDF reader";
    FigureVue f; // 400 x 300, 30 pixels per unit
    const int a = f.Ajoute(1, 1, "A", {-3, -4}, {}, kSansNom);
    const int b = f.Ajoute(1, 1, "B", {3, -4}, {}, kSansNom);
    f.Ajoute(2, 47, "", {}, {a, b}, 0); // 6 units long
    f.Prepare();
    f->ModeImpression = core::CountedString<2>::from("CU", core::Overflow::Cut);
    f->MillimetresImpression = 10;
    const std::string fichier = Dossier() + "/figure_10mm.pdf";
    std::filesystem::remove(fichier);
    Imprime(*f, fichier);
    EXPECT_FALSE(f->ImpressionEnCours); // one printed paint consumes it
    EXPECT_FALSE(Peinture().EchelleActive || Peinture().DecoupageLogiciel);
    const std::string info = CommandOutput("pdfinfo '" + fichier + "' 2>&1");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    // At 254 dots an inch a millimetre is ten dots.
    const std::string image = Dossier() + "/figure_10mm";
    CommandOutput("pdftoppm -r 254 -gray -f 1 -l 1 -singlefile '" + fichier + "' '" + image + "'");
    // The frame of the printed area: 401 pixels at 10 mm per 30, from the 5% margin down.
    int ligne = 0;
    EXPECT_NEAR(PlusLongTrait(image + ".pgm", 0, 3508, ligne), 1337, 6);
    EXPECT_NEAR(ligne, 297 * 10 * 0.05, 3);
    // The segment, 270 pixels below the top (90 mm): 60 mm long.
    const int y = static_cast<int>(std::lround(297 * 10 * 0.05 + 900));
    EXPECT_NEAR(PlusLongTrait(image + ".pgm", y - 20, y + 20, ligne), 600,
                10); // with the end marks
    EXPECT_NEAR(ligne, y, 3);
}

TEST(ImpressionFigure, NoSizeGivenFillsThePageInsteadOfAZeroScale) {
    FigureVue f;
    Objets(f);
    HDC dc = CreateDC("PDF", "PDF", (Dossier() + "/sans_taille.pdf").c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 400, 300);
    f->ImpressionEnCours = true;
    f->ContexteDessin = dc;
    CalculeZoneDessin(*f);
    PrepareImpression(*f);
    const DWORD ext = GetWindowExt(dc);
    const DWORD vue = GetViewportExt(dc);
    EXPECT_GT(LOWORD(ext), 0);
    EXPECT_GT(HIWORD(ext), 0);
    // The drawing area spans the page between its two 5% margins.
    EXPECT_NEAR(LOWORD(vue) * 401.0 / 400.0, 0.9 * GetDeviceCaps(dc, HORZRES), 4);
    f->ImpressionEnCours = false;
    f->ContexteDessin = nullptr;
    Peinture().EchelleActive = false;
    DeleteDC(dc);
}

TEST(ImpressionFigure, DisplayChecksAnswerFitOverlapOrNothing) {
    HDC dc = CreateDC("PDF", "PDF", (Dossier() + "/affichages.pdf").c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    // 10 mm per unit of 30 pixels: the left edges are scaled by k.
    const double k =
        (GetDeviceCaps(dc, HORZRES) / double(GetDeviceCaps(dc, HORZSIZE))) * (10 / 30.0) / 3;
    const auto gauche = [&](int x) { return static_cast<int>(std::lround(x * k)); };
    int accole = 0; // the first x whose scaled left edge is the first display's right edge
    while (gauche(accole) < gauche(10) + 60)
        ++accole;
    struct Affichage {
        int x, y, largeur;
    };
    struct Cas {
        std::vector<Affichage> affichages;
        int attendu;
    };
    for (const Cas& c :
         {Cas{{{10, 5, 60}, {accole, 5, 40}}, 0}, // side by side: right edges excluded
          Cas{{{10, 5, 60}, {accole - 1, 5, 40}}, 1},
          Cas{{{10, 5, 60}, {200, 38, 40}}, 2}, // the second below the band
          Cas{{{10, 38, 60}}, 2},               // a single one is checked too
          // The first display overlapped before the second is found below the band.
          Cas{{{10, 10, 60}, {accole - 1, 22, 40}}, 1},
          Cas{{{10, 22, 60}, {accole - 1, 10, 40}}, 2},
          Cas{{}, 0}}) {
        FigureVue f;
        f->ModeImpression = core::CountedString<2>::from("CU", core::Overflow::Cut);
        f->MillimetresImpression = 10;
        f->HauteurZoneAffichages = static_cast<std::int16_t>(36 + HAUT());
        for (const auto& a : c.affichages) {
            const int i = f.Ajoute(17, 96, "", {}, {}, 0);
            auto d = std::make_unique<DessinObjet>();
            d->GenreDessin = kDessinAffichage;
            DessinAffichage r;
            r.X = static_cast<std::int16_t>(a.x);
            r.Y = static_cast<std::int16_t>(a.y + HAUT());
            r.LargeurTotale = static_cast<std::int16_t>(a.largeur);
            d->Contenu = r;
            f->TableDessins->Dessins[static_cast<std::size_t>(i)] = std::move(d);
        }
        Peinture().FacteurEchelle = 1;
        Peinture().EchelleActive = false;
        EXPECT_EQ(PbAvecAffichages(dc, *f), c.attendu) << c.affichages.size() << " " << accole;
        // The check leaves the screen's painting as it found it.
        EXPECT_FALSE(Peinture().EchelleActive);
        EXPECT_EQ(Peinture().FacteurEchelle, 1);
    }
    DeleteDC(dc);
}

} // namespace
} // namespace kormila
