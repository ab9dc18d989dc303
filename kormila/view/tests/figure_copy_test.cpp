// Copies of a figure on the clipboard, its print on a PDF page, and the check
// of its displays before a print.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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

// After a copy, or a copy the clipboard refused, the figure paints on the
// screen as before, with the painter's modes off; an adjusted copy keeps its
// factor. A clipboard held by another window keeps what it holds.
TEST(CopieFigure, TheScreenPaintsAsBeforeAndARefusedClipboardKeepsItsData) {
    struct Cas {
        const char* quoi;
        bool ajustee, tenu, fondNoir;
        double facteur; // FacteurEchelle afterwards
        bool image;     // a picture is on the clipboard afterwards
    };
    // The plain copy of the white figure painted straight as a copy paints it.
    std::unique_ptr<Surface> blanche;
    for (const Cas& c : {Cas{"plain", false, false, false, 1, true},
                         Cas{"adjusted", true, false, false, 480 * 2540.0 / 96 / 10000, true},
                         Cas{"black background", false, false, true, 1, true},
                         Cas{"clipboard held", false, true, false, 1.5, false}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f(479, 359);
        Objets(f);
        f->FondBlanc = !c.fondNoir;
        f->ModeCopie = core::CountedString<2>::from("CF", core::Overflow::Cut);
        f->MillimetresCopie = 100;
        const auto peint = [&](Surface& s, bool copie = false) {
            f->ContexteDessin = s.dc;
            f->CopieEnCours = copie;
            Peinture().DecoupageLogiciel = copie;
            PeintFigure(*f);
            Peinture().DecoupageLogiciel = false;
            f->CopieEnCours = false;
            f->ContexteDessin = nullptr;
        };
        Surface avant(480, 360);
        peint(avant);
        // Another window's text on the clipboard, still open when held.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL texte = GlobalAlloc(GMEM_MOVEABLE, 4);
        std::memcpy(GlobalLock(texte), "abc", 4);
        GlobalUnlock(texte);
        SetClipboardData(CF_TEXT, texte);
        if (c.tenu)
            f->FenetreHote = reinterpret_cast<HWND>(std::uintptr_t{1});
        else
            CloseClipboard();
        // A refused copy leaves even the factor as it was.
        Peinture().FacteurEchelle = c.tenu ? 1.5 : 1;
        CopieFigure(*f, c.ajustee);
        if (c.tenu)
            CloseClipboard();
        f->FenetreHote = nullptr;
        EXPECT_EQ(ClipboardPicture().hMF != nullptr, c.image);
        if (c.image) {
            // Pasted on white paper the picture is the one of a white figure:
            // a black figure's lines come out in black ink, not in white.
            Surface joue(480, 360);
            SetMapMode(joue.dc, MM_ANISOTROPIC);
            SetViewportExt(joue.dc, 480, 360);
            ASSERT_TRUE(PlayMetaFile(joue.dc, ClipboardPicture().hMF));
            if (!c.ajustee) {
                if (!c.fondNoir)
                    blanche = std::make_unique<Surface>(480, 360), peint(*blanche, true);
                ASSERT_NE(blanche, nullptr);
                EXPECT_EQ(difference(joue.fb, blanche->fb), "");
            }
        }
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT) != 0, !c.image);
        CloseClipboard();
        EXPECT_NEAR(Peinture().FacteurEchelle, c.facteur, 1e-6);
        EXPECT_FALSE(f->CopieEnCours || f->NoirEtBlanc || Peinture().EchelleActive ||
                     Peinture().DecoupageLogiciel);
        EXPECT_EQ(f->ContexteDessin, nullptr);
        Surface apres(480, 360);
        peint(apres);
        EXPECT_EQ(difference(avant.fb, apres.fb), "");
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
            const int k =
                f.Ajoute(19, 63, "K",
                         {XFigure(*f, 100), YFigure(*f, 269), XFigure(*f, 219), YFigure(*f, 29)});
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

// The drawing area a copy narrows to, as the painter computes it.
struct Zone {
    int gauche, haut, largeur, hauteur;
};
Zone ZoneCopie(Figure& f) {
    f.CopieEnCours = true;
    CalculeZoneDessin(f);
    const auto& m = Peinture();
    const Zone z{m.GaucheZone, m.HautZone, m.LargeurZone, m.HauteurZone};
    f.CopieEnCours = false;
    CalculeZones(f);
    return z;
}

// The metafile's window is the copied area times the factor; the picture's
// extents in hundredths of a millimetre follow the size letter (screen size,
// the chosen width, or millimetres per unit), bounded at 30,000; the colour
// letter of the pair in force decides black and white; afterwards the factor
// stays, the modes are off and the zones are the window's again.
TEST(CopieFigure, WindowExtentsAndColoursFollowThePairInForce) {
    const double f100 = 2540.0 / 96; // hundredths of a millimetre per screen pixel
    struct Cas {
        const char* quoi;
        int largeur, hauteur; // client
        bool ajustee, image, cadre;
        const char *copie, *limitee, *impression;
        int mmCopie, mmLimitee, mmImpression;
        int pixelsParUnite;
        bool noirEtBlanc;
    };
    for (const Cas& c : {
             Cas{"plain", 479, 359, false, false, false, "CF", "CF", "CF", 0, 0, 0, 30, false},
             Cas{"plain limited image", 499, 399, false, true, false, "CF", "CF", "CF", 0, 0, 0, 30,
                 false},
             Cas{"plain cadre", 499, 399, false, false, true, "CF", "CF", "CF", 0, 0, 0, 30, false},
             // A plain copy takes the colour letter too.
             Cas{"plain black and white", 479, 359, false, false, false, "NF", "CF", "CF", 0, 0, 0,
                 30, true},
             Cas{"width 100 mm", 479, 359, true, false, false, "CF", "CF", "CF", 100, 0, 0, 30,
                 false},
             Cas{"10 mm per unit", 299, 199, true, false, false, "CU", "CF", "CF", 10, 0, 0, 30,
                 false},
             // The limited image's pair rules over the copy's.
             Cas{"limited image 100 mm", 499, 399, true, true, false, "NU", "CF", "CF", 10, 100, 0,
                 30, false},
             Cas{"limited image in black", 499, 399, true, true, false, "CF", "NF", "CF", 100, 100,
                 0, 30, true},
             // Without a limited image its pair, and the print's, are not used.
             Cas{"copy pair only", 479, 359, true, false, false, "CF", "NU", "CU", 100, 5, 10, 30,
                 false},
             Cas{"plain beyond the bound", 1199, 399, false, false, false, "CF", "CF", "CF", 0, 0,
                 0, 30, false},
             Cas{"width bound, height kept", 479, 239, true, false, false, "CF", "CF", "CF", 400, 0,
                 0, 30, false},
             Cas{"per unit beyond the bound", 479, 359, true, false, false, "CU", "CF", "CF", 100,
                 0, 0, 10, false},
         }) {
        SCOPED_TRACE(c.quoi);
        FigureVue f(c.largeur, c.hauteur);
        f->Cadrage[0] = c.pixelsParUnite / f->UniteReference;
        CalculeCadrage(*f);
        ASSERT_NEAR(f->Echelle, c.pixelsParUnite, 1e-9);
        Objets(f);
        f->ImageLimitee = c.image;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        const auto mode = [](const char* m) {
            return core::CountedString<2>::from(m, core::Overflow::Cut);
        };
        f->ModeCopie = mode(c.copie);
        f->ModeDoubleCadre = mode(c.limitee);
        f->ModeImpression = mode(c.impression);
        f->MillimetresCopie = static_cast<std::int16_t>(c.mmCopie);
        f->MillimetresDoubleCadre = static_cast<std::int16_t>(c.mmLimitee);
        f->MillimetresImpression = static_cast<std::int16_t>(c.mmImpression);
        if (c.cadre)
            f->CadreCopie = static_cast<std::uint8_t>(
                f.Ajoute(19, 63, "K",
                         {XFigure(*f, 100), YFigure(*f, 319), XFigure(*f, 299), YFigure(*f, 80)}));
        const Zone z = ZoneCopie(*f);
        if (c.image) {
            EXPECT_GT(z.gauche, 0);
        }
        if (c.cadre) {
            EXPECT_EQ((std::array<int, 2>{z.gauche, z.haut}), (std::array<int, 2>{100, 80}));
        }
        const Zone fenetre{Peinture().GaucheZone, Peinture().HautZone, Peinture().LargeurZone,
                           Peinture().HauteurZone};
        // Factor and extents as the size letter of the pair in force gives them.
        const char lettre = c.image ? c.limitee[1] : c.copie[1];
        const int n = c.image ? c.mmLimitee : c.mmCopie;
        double k = 1, x = z.largeur * f100, y = z.hauteur * f100;
        if (c.ajustee && lettre == 'F')
            k = z.largeur * f100 / (100.0 * n), x = 100.0 * n,
            y = 100.0 * n * z.hauteur / z.largeur;
        else if (c.ajustee && lettre == 'U')
            k = f->Echelle * f100 / (100.0 * n), x = z.largeur * 100.0 * n / f->Echelle,
            y = z.hauteur * 100.0 * n / f->Echelle;
        const auto r = [](double v) { return static_cast<int>(std::lround(v)); };
        const auto borne = [&](double v) { return std::clamp(r(v), -30000, 30000); };

        // A scale left on by an earlier check is not carried into the copy.
        Peinture().EchelleActive = !c.ajustee;
        Peinture().FacteurEchelle = 2;
        CopieFigure(*f, c.ajustee);
        const METAFILEPICT m = ClipboardPicture();
        ASSERT_NE(m.hMF, nullptr);
        EXPECT_EQ(m.mm, MM_ANISOTROPIC);
        EXPECT_EQ((std::array<int, 2>{m.xExt, m.yExt}), (std::array<int, 2>{borne(x), borne(y)}));
        EXPECT_NEAR(Peinture().FacteurEchelle, k, 1e-9);
        EXPECT_FALSE(f->CopieEnCours || f->NoirEtBlanc || Peinture().EchelleActive ||
                     Peinture().DecoupageLogiciel);
        EXPECT_EQ(f->ContexteDessin, nullptr);
        EXPECT_EQ(
            (std::array<int, 4>{Peinture().GaucheZone, Peinture().HautZone, Peinture().LargeurZone,
                                Peinture().HauteurZone}),
            (std::array<int, 4>{fenetre.gauche, fenetre.haut, fenetre.largeur, fenetre.hauteur}));

        // Played back, the metafile sets the window to the scaled area.
        Surface joue(z.largeur, z.hauteur);
        SetMapMode(joue.dc, MM_ANISOTROPIC);
        SetViewportExt(joue.dc, z.largeur, z.hauteur);
        ASSERT_TRUE(PlayMetaFile(joue.dc, m.hMF));
        const DWORD org = GetWindowOrg(joue.dc), ext = GetWindowExt(joue.dc);
        EXPECT_EQ(
            (std::array<int, 4>{short(LOWORD(org)), short(HIWORD(org)), LOWORD(ext), HIWORD(ext)}),
            (std::array<int, 4>{r(z.gauche * k), r(z.haut * k), r(z.largeur * k),
                                r(z.hauteur * k)}));
        EXPECT_GT(joue.inked(), 50);
        EXPECT_EQ(joue.inked() == joue.count(0x000000), c.noirEtBlanc);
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

// A printed page at 100 dots an inch, as red, green and blue bytes.
struct Page {
    int largeur = 0, hauteur = 0;
    std::string octets;
    std::uint32_t pixel(int x, int y) const {
        const auto* p =
            reinterpret_cast<const unsigned char*>(octets.data()) + 3 * (y * largeur + x);
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    // Thin lines come out grey or pale.
    bool encre(int x, int y) const {
        const std::uint32_t v = pixel(x, y);
        return std::min({v >> 16, (v >> 8) & 0xFF, v & 0xFF}) < 240;
    }
    bool couleur(int x, int y) const {
        const std::uint32_t v = pixel(x, y);
        const int r = int(v >> 16), g = int((v >> 8) & 0xFF), b = int(v & 0xFF);
        return std::max({r, g, b}) - std::min({r, g, b}) > 25;
    }
};

Page LitPage(const std::string& pdf) {
    const std::string image = pdf.substr(0, pdf.size() - 4);
    CommandOutput("pdftoppm -r 100 -f 1 -l 1 -singlefile '" + pdf + "' '" + image + "'");
    std::ifstream in(image + ".ppm", std::ios::binary);
    Page p;
    std::string magie;
    int max = 0;
    in >> magie >> p.largeur >> p.hauteur >> max;
    in.get();
    p.octets.resize(static_cast<std::size_t>(3 * p.largeur * p.hauteur));
    in.read(p.octets.data(), static_cast<std::streamsize>(p.octets.size()));
    return p;
}

// What the print options and the figure's settings give on the page: paper
// always white, colours or black only, the band kept or dropped, the area a
// limited image or a cadre narrows it to, hand-drawn dots; and the figure's
// own settings back afterwards.
TEST(ImpressionFigure, PageFollowsTheOptionsAndTheFigureGetsItsSettingsBack) {
    if (CommandOutput("command -v pdftoppm").empty())
        GTEST_SKIP() << "no PDF reader";
    struct Cas {
        const char* nom;
        bool fondNoir;
        int bande;
        const char* mode;
        bool imageLimitee, cadre;
        bool couleur, lignesBande;
        double cadreMm; // width of the printed frame
    };
    // 10 mm for each unit of 30 pixels: the frame of 401 pixels is 133.7 mm.
    for (const Cas& c :
         {Cas{"fond_noir", true, 0, "CU", false, false, true, false, 133.7},
          Cas{"bande_3", false, 3, "CU", false, false, true, false, 133.7},
          Cas{"bande_40", false, 40, "CU", false, false, true, true, 133.7},
          Cas{"noir_et_blanc", false, 0, "NU", false, false, false, false, 133.7},
          // The limited image's letters rule: black and white, 10 mm a unit; 321 pixels.
          Cas{"image_limitee", false, 0, "CF", true, false, false, false, 107.0},
          // A cadre of 120 pixels across: 121.
          Cas{"cadre", false, 0, "CU", false, true, true, false, 40.3}}) {
        SCOPED_TRACE(c.nom);
        FigureVue f;
        Objets(f); // a segment and a red dashed circle
        const int p = f.Ajoute(1, 1, "P", {-5, -3}, {}, kSansNom);
        const int q = f.Ajoute(1, 1, "Q", {5, -3}, {}, kSansNom);
        f.Ajoute(2, 47, "", {}, {p, q}, kStyleTirete);                   // dotted
        f.Ajoute(17, 96, "", {5, 2, 2}, {f.Ajoute(8, 115, "k", {2.5})}); // "k:2.5" in the band
        f->FondBlanc = !c.fondNoir;
        f->HauteurZoneAffichages = static_cast<std::int16_t>(c.bande);
        f->ModeImpression = core::CountedString<2>::from(c.mode, core::Overflow::Cut);
        f->MillimetresImpression = 10;
        f->ImageLimitee = c.imageLimitee;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        f->ModeDoubleCadre = core::CountedString<2>::from("NU", core::Overflow::Cut);
        f->MillimetresDoubleCadre = 10;
        if (c.cadre)
            f->CadreImpression = static_cast<std::uint8_t>(
                f.Ajoute(19, 63, "K",
                         {XFigure(*f, 140), YFigure(*f, 200), XFigure(*f, 259), YFigure(*f, 100)}));
        f.Prepare();
        const std::string fichier = Dossier() + "/impression_" + c.nom + ".pdf";
        std::filesystem::remove(fichier);
        Imprime(*f, fichier);
        EXPECT_EQ(f->FondBlanc, !c.fondNoir);
        EXPECT_EQ(f->HauteurZoneAffichages, c.bande);
        EXPECT_FALSE(f->ImpressionEnCours || f->NoirEtBlanc || Peinture().EchelleActive ||
                     Peinture().DecoupageLogiciel);
        const Page page = LitPage(fichier);
        ASSERT_GT(page.largeur, 700);
        int encre = 0, couleur = 0;
        for (int y = 0; y < page.hauteur; ++y)
            for (int x = 0; x < page.largeur; ++x)
                encre += page.encre(x, y), couleur += page.couleur(x, y);
        EXPECT_LT(encre, page.largeur * page.hauteur / 50) << "white paper";
        EXPECT_EQ(couleur > 20, c.couleur);
        // The frame starts at the 5% margins; its top line is the longest run.
        const int x0 = static_cast<int>(std::lround(0.05 * page.largeur));
        const int y0 = static_cast<int>(std::lround(0.05 * page.hauteur));
        const auto trait = [&](int x) {
            return page.encre(x, y0 - 1) || page.encre(x, y0) || page.encre(x, y0 + 1);
        };
        int largeur = 0;
        while (x0 + largeur < page.largeur && trait(x0 + largeur))
            ++largeur;
        EXPECT_NEAR(largeur, c.cadreMm * 100 / 25.4, 3);
        // Band lines: a full row of ink a little below the frame's top.
        bool bande = false;
        for (int y = y0 + 3; y < y0 + 60; ++y) {
            int n = 0;
            for (int x = x0 + 2; x < x0 + largeur - 2; ++x)
                n += page.encre(x, y);
            bande = bande || n > (largeur - 4) * 9 / 10;
        }
        EXPECT_EQ(bande, c.lignesBande);
        if (c.imageLimitee || c.cadre)
            continue;
        // The dotted segment, 100 mm long from 50 pixels (16.7 mm) across and 240
        // (80 mm) down: dashes of 3 units every 9 drawn by hand, about a third of
        // its length inked.
        const auto point = [](double mm) { return static_cast<int>(std::lround(mm * 100 / 25.4)); };
        const int y = y0 + point(80);
        int meilleur = 0;
        for (int l = y - 3; l <= y + 3; ++l) {
            int n = 0;
            for (int x = x0 + point(16.7) + 10; x < x0 + point(16.7) + 384; ++x)
                n += page.encre(x, l);
            meilleur = std::max(meilleur, n);
        }
        EXPECT_GT(meilleur, 374 / 5);
        EXPECT_LT(meilleur, 374 * 3 / 5);
    }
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

// The print mapping on a page: a logical unit of 3 device pixels, the figure
// scaled by size over base, the area's corner at the origin and a 5% margin.
TEST(ImpressionFigure, MappingOfThePage) {
    struct Cas {
        const char* quoi;
        bool imageLimitee;
        const char* mode;
        int millimetres;
        int base;         // screen pixels the size stands for
        int gauche, haut; // the drawing area's corner
    };
    for (const Cas& c : {Cas{"10 mm par unite", false, "CU", 10, 30, 0, 0},
                         Cas{"image limitee de 161 mm", true, "CF", 161, 322, 40, 30}}) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        f.Prepare();
        f->ImageLimitee = c.imageLimitee;
        f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
        const auto mode = core::CountedString<2>::from(c.mode, core::Overflow::Cut);
        f->ModeImpression = f->ModeDoubleCadre = mode;
        f->MillimetresImpression = f->MillimetresDoubleCadre =
            static_cast<std::int16_t>(c.millimetres);
        HDC dc = CreateDC("PDF", "PDF", (Dossier() + "/correspondance.pdf").c_str(), nullptr);
        ASSERT_NE(dc, nullptr);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExt(dc, 400, 300);
        f->ImpressionEnCours = true;
        f->ContexteDessin = dc;
        PrepareImpression(*f);
        const double px = GetDeviceCaps(dc, HORZRES), mm = GetDeviceCaps(dc, HORZSIZE);
        const double k = (px / mm) * (double(c.millimetres) / c.base) / 3;
        EXPECT_NEAR(Peinture().FacteurEchelle, k, 1e-9);
        const auto r = [](double v) { return int(std::lround(v)); };
        const DWORD ext = GetWindowExt(dc), vue = GetViewportExt(dc), org = GetWindowOrg(dc),
                    vorg = GetViewportOrg(dc);
        EXPECT_EQ((std::array<int, 2>{LOWORD(ext), HIWORD(ext)}),
                  (std::array<int, 2>{r(400 * k), r(300 * k)}));
        EXPECT_EQ((std::array<int, 2>{LOWORD(vue), HIWORD(vue)}),
                  (std::array<int, 2>{r(1200 * k), r(900 * k)}));
        EXPECT_EQ((std::array<int, 2>{short(LOWORD(org)), short(HIWORD(org))}),
                  (std::array<int, 2>{r(c.gauche * k), r(c.haut * k)}));
        EXPECT_EQ((std::array<int, 2>{short(LOWORD(vorg)), short(HIWORD(vorg))}),
                  (std::array<int, 2>{r(0.05 * px), r(0.05 * GetDeviceCaps(dc, VERTRES))}));
        f->ImpressionEnCours = false;
        f->ContexteDessin = nullptr;
        Peinture().EchelleActive = false;
        Peinture().FacteurEchelle = 1;
        DeleteDC(dc);
    }
}

// The drawing record of display i as the last screen paint left it: its line
// y cells' height below the band's top edge.
void DessinAffichageEn(FigureVue& f, int i, int x, int y, int largeur) {
    auto d = std::make_unique<DessinObjet>();
    d->GenreDessin = kDessinAffichage;
    DessinAffichage r;
    r.X = static_cast<std::int16_t>(x);
    r.Y = static_cast<std::int16_t>(y + HAUT());
    r.LargeurTotale = static_cast<std::int16_t>(largeur);
    d->Contenu = r;
    f->TableDessins->Dessins[static_cast<std::size_t>(i)] = std::move(d);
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
        std::uint16_t style = 0;
        bool dessin = true; // has a drawing record
    };
    struct Cas {
        std::vector<Affichage> affichages;
        int attendu;
    };
    // Fifty-one displays one above the other, the last two overlapping.
    std::vector<Affichage> pile;
    for (int k = 0; k < 49; ++k)
        pile.push_back({10, 0, 0});
    pile.push_back({10, 20, 60});
    pile.push_back({accole - 1, 20, 40});
    for (const Cas& c :
         {Cas{{{10, 5, 60}, {accole, 5, 40}}, 0}, // side by side: right edges excluded
          Cas{{{10, 5, 60}, {accole - 1, 5, 40}}, 1},
          Cas{{{10, 5, 60}, {200, 38, 40}}, 2}, // the second below the band
          Cas{{{10, 38, 60}}, 2},               // a single one is checked too
          // The first display overlapped before the second is found below the band.
          Cas{{{10, 10, 60}, {accole - 1, 22, 40}}, 1},
          Cas{{{10, 22, 60}, {accole - 1, 10, 40}}, 2}, Cas{{}, 0},
          // A hidden display, or one not drawn, is not checked.
          Cas{{{10, 5, 60}, {accole - 1, 5, 40, kStyleCache}}, 0},
          Cas{{{10, 5, 60}, {accole - 1, 5, 40, 0, false}}, 0}, Cas{{{10, 38, 60, kStyleCache}}, 0},
          // One above the other: the bottom edge is excluded too.
          Cas{{{10, 0, 60}, {10, HAUT() - 1, 60}}, 0}, Cas{{{10, 0, 60}, {10, HAUT() - 2, 60}}, 1},
          // An empty display meets nothing.
          Cas{{{10, 5, 0}, {10, 5, 60}}, 0},
          // The band's bound: the lowest line that fits, and one below.
          Cas{{{10, 36 - HAUT(), 60}, {200, 0, 40}}, 0},
          Cas{{{10, 37 - HAUT(), 60}, {200, 0, 40}}, 2},
          // More than fifty displays are all checked.
          Cas{pile, 1}}) {
        FigureVue f;
        f->ModeImpression = core::CountedString<2>::from("CU", core::Overflow::Cut);
        f->MillimetresImpression = 10;
        f->HauteurZoneAffichages = static_cast<std::int16_t>(36 + HAUT());
        for (const auto& a : c.affichages) {
            const int i = f.Ajoute(17, 96, "", {}, {}, a.style);
            if (a.dessin)
                DessinAffichageEn(f, i, a.x, a.y, a.largeur);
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

// The printer's factor scales the displays' left edges only: the print pair's
// letter 'U' takes the figure's scale, any other letter the window's width
// (not the limited area's); the limited image's pair rules over the print's,
// the copy's is never used. Without a size the print fills the page, and so
// does the check. The band's bound follows the formula library's cell height.
TEST(ImpressionFigure, DisplayCheckScalesTheLeftEdgesByThePrintPair) {
    HDC dc = CreateDC("PDF", "PDF", (Dossier() + "/facteurs.pdf").c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    const double ppmm = GetDeviceCaps(dc, HORZRES) / double(GetDeviceCaps(dc, HORZSIZE));
    struct Cas {
        const char* quoi;
        const char *impression, *copie, *limitee;
        int mmImpression, mmCopie, mmLimitee;
        bool image;
        double base; // screen pixels the size stands for; 0 without a size
    };
    constexpr int kLargeur = 600, kEchelle = 40;
    for (const Cas& c : {
             Cas{"width", "CF", "CF", "CF", 150, 0, 0, false, kLargeur},
             Cas{"per unit", "CU", "CF", "CF", 20, 0, 0, false, kEchelle},
             Cas{"other letter", "CX", "CF", "CF", 150, 0, 0, false, kLargeur},
             Cas{"copy pair unused", "CF", "CU", "CF", 150, 20, 0, false, kLargeur},
             Cas{"limited image, window width", "CU", "CF", "CF", 20, 0, 150, true, kLargeur},
             Cas{"limited image per unit", "CF", "CF", "CU", 150, 0, 20, true, kEchelle},
             Cas{"no size", "CF", "CF", "CF", 0, 0, 0, false, 0},
         }) {
        SCOPED_TRACE(c.quoi);
        const int n = c.image ? c.mmLimitee : c.mmImpression;
        const double k = c.base > 0 ? ppmm * (n / c.base) / 3
                                    : 0.9 * GetDeviceCaps(dc, HORZRES) / (3.0 * (kLargeur + 1));
        const int gauche = static_cast<int>(std::lround(100 * k));
        // A first display exactly as wide as the second's scaled left edge
        // touches it; one pixel wider overlaps it.
        for (int largeur : {gauche, gauche + 1}) {
            FigureVue f(kLargeur, 400);
            f->Cadrage[0] = kEchelle / f->UniteReference;
            CalculeCadrage(*f);
            ASSERT_NEAR(f->Echelle, kEchelle, 1e-9);
            const auto mode = [](const char* m) {
                return core::CountedString<2>::from(m, core::Overflow::Cut);
            };
            f->ModeImpression = mode(c.impression);
            f->ModeCopie = mode(c.copie);
            f->ModeDoubleCadre = mode(c.limitee);
            f->MillimetresImpression = static_cast<std::int16_t>(c.mmImpression);
            f->MillimetresCopie = static_cast<std::int16_t>(c.mmCopie);
            f->MillimetresDoubleCadre = static_cast<std::int16_t>(c.mmLimitee);
            f->ImageLimitee = c.image;
            f->CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
            f->HauteurZoneAffichages = 60;
            DessinAffichageEn(f, f.Ajoute(17, 96, "", {}, {}, 0), 0, 5, largeur);
            DessinAffichageEn(f, f.Ajoute(17, 96, "", {}, {}, 0), 100, 5, 10);
            Peinture().FacteurEchelle = 1;
            Peinture().EchelleActive = false;
            EXPECT_EQ(PbAvecAffichages(dc, *f), largeur > gauche ? 1 : 0) << gauche;
        }
    }
    // The band's bound is its height less one cell of the current size.
    const std::uint8_t taille = GETFONTTAILLE();
    for (std::uint8_t t : {0, 2}) {
        SETFONTTAILLE(t);
        const int haut = HAUT();
        for (int y : {60 - haut, 61 - haut}) {
            FigureVue f;
            f->HauteurZoneAffichages = 60;
            DessinAffichageEn(f, f.Ajoute(17, 96, "", {}, {}, 0), 10, y - haut, 40);
            DessinAffichageEn(f, f.Ajoute(17, 96, "", {}, {}, 0), 200, 0, 40);
            EXPECT_EQ(PbAvecAffichages(dc, *f), y > 60 - haut ? 2 : 0) << int(t) << " " << y;
        }
    }
    SETFONTTAILLE(taille);
    Peinture().FacteurEchelle = 1;
    Peinture().EchelleActive = false;
    DeleteDC(dc);
}

} // namespace
} // namespace kormila
