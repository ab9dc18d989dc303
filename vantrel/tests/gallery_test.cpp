// Formulas of every construct in each size, drawn by the real drawing layer and
// compared with pictures a person has checked once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "font_selection.h"
#include "host/frame_buffer.h"
#include "host/png.h"
#include "test_support.h"
#include "win16/gdi.h"
#include "win16/gdi_port.h"
#include "win16/surface_dc.h"

namespace vantrel {
namespace {

using test::Compte;

const std::vector<std::string> kGalerie = {
    "Fraction \\(a+b)/(c-d)\\ et \\1/2+x/3\\",
    "Racines \\sqrt(x^2+1)\\ et \\root(3,x+1)\\",
    "Valeur absolue \\abs(x-1)\\ norme \\norm(vec(AB))\\",
    "Somme \\sigma(k=1,n,k^2)\\ produit \\prod(k=1,n,(1+1/k))\\",
    "Limite \\lim(x,0,sin(x)/x)\\",
    "Integrale \\integrale(0,1,x^2,x)\\",
    "Vecteurs \\vec(AB)+vec(BC)=vec(AC)\\ et \\2*vec(u)\\",
    "Binomes \\cnp(n,p)\\ et \\anp(n,2)\\",
    "Chapeau \\hat(AOB)\\ arcs \\arc(AB)\\ \\arcor(CD)\\",
    // f' is not declared: that formula fails and shows as its text.
    "Primes \\f'(x)=2x;f:f;s:x\\ et \\x''\\",
    "Indices \\x1+y_2;s:x1,y\\ et \\~a<=~b\\",
};

host::FrameBuffer dessine_galerie(std::uint8_t taille) {
    SETFONTTAILLEETTYPE(taille, 0);
    const double larg = LARG(), haut = HAUT();
    double y = 1;
    std::vector<double> lignes;
    for (const auto& s : kGalerie) {
        double h = 0, b = 0, l = 0;
        std::uint8_t ok = 0;
        ENCOMBREMENTEXP(Compte(s), &h, &b, &l, &ok);
        EXPECT_EQ(ok, s.find("f:f;") == std::string::npos) << s;
        lignes.push_back(y - h);
        y += b - h + 0.5;
    }
    host::FrameBuffer fb(int(60 * larg), int(y * haut), 0xFFFFFF);
    RECT tout{0, 0, fb.width(), fb.height()};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&tout, 1});
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < kGalerie.size(); ++i) {
        SETFONTTAILLEETTYPE(taille, 0);
        SETTEXTECOUL(dc, 0);
        EXPFORMTAILLETYPCOL(dc, Compte(kGalerie[i]), 1, lignes[i], taille, 0, 1);
    }
    DeleteDC(dc);
    SETFONTTAILLEETTYPE(0, 0);
    return fb;
}

TEST(Galerie, EachSizeMatchesItsCheckedPicture) {
    const int vivantsAvant = win16::LiveGdiObjects();
    for (std::uint8_t taille = 0; taille <= 4; ++taille) {
        SCOPED_TRACE(int(taille));
        const host::FrameBuffer fb = dessine_galerie(taille);
        const std::string nom = "galerie_" + std::to_string(taille) + ".png";
        const char* sortie = std::getenv("TEST_OUTPUT_DIR");
        if (sortie)
            host::write_png(std::string(sortie) + "/" + nom, fb);
        std::string erreur;
        const auto attendu = host::read_png("tests/golden/" + nom, &erreur);
        if (!attendu) {
            ADD_FAILURE() << erreur << " (the new picture is in TEST_OUTPUT_DIR)";
            continue;
        }
        if (attendu->width() != fb.width() || attendu->height() != fb.height()) {
            ADD_FAILURE() << "the picture's size changed";
            continue;
        }
        int differents = 0;
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x)
                differents += attendu->pixel(x, y) != fb.pixel(x, y);
        EXPECT_LE(differents, 20);
    }
    // Every pen, brush and font the library made is gone, but the few it keeps
    // for the next drawing.
    EXPECT_LE(win16::LiveGdiObjects() - vivantsAvant, int(kPolicesGardees) + 1);
    libere_polices_gardees();
    EXPECT_EQ(win16::LiveGdiObjects(), vivantsAvant);
}

TEST(Galerie, WorksOnTheProgramsDeviceContexts) {
    // The program and the library see the same handles: a colour the library
    // sets is the one the program reads back.
    host::FrameBuffer fb(8, 8, 0xFFFFFF);
    RECT tout{0, 0, 8, 8};
    HDC dc = win16::CreateSurfaceDC(fb, {0, 0}, {&tout, 1});
    SETTEXTECOUL(dc, 12);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 128, 128));
    SETTEXTECOUL(dc, 0);
    DeleteDC(dc);
}

} // namespace
} // namespace vantrel
