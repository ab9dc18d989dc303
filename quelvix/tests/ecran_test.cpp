#include <gtest/gtest.h>

#include <cstdlib>

#include "host/png.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

// The screen against its checked picture; a new picture goes to TEST_OUTPUT_DIR.
void CompareAvecReference(const host::FrameBuffer& ecran, const std::string& nom) {
    if (const char* sortie = std::getenv("TEST_OUTPUT_DIR"))
        host::write_png(std::string(sortie) + "/" + nom, ecran);
    std::string erreur;
    const auto attendu = host::read_png(std::string(QUELVIX_REFERENCES) + "/" + nom, &erreur);
    ASSERT_TRUE(attendu) << erreur << " (the new picture is in TEST_OUTPUT_DIR)";
    ASSERT_EQ(attendu->width(), ecran.width());
    ASSERT_EQ(attendu->height(), ecran.height());
    int differents = 0;
    for (int y = 0; y < ecran.height(); ++y)
        for (int x = 0; x < ecran.width(); ++x)
            differents += attendu->pixel(x, y) != ecran.pixel(x, y);
    EXPECT_LE(differents, 20) << nom;
}

using Ecran = Programme;

// Two figures side by side, then the same on black.
TEST_F(Ecran, TheFrameWithTwoFiguresOnWhiteAndOnBlack) {
    // A fixed folder: the windows' titles are their paths.
    const std::filesystem::path ici = "/tmp/quelvix_ecran";
    std::filesystem::create_directories(ici);
    const std::string a = (ici / "a.qvf").string(), b = (ici / "b.qvf").string();
    std::ofstream(a, std::ios::binary) << kFigure;
    std::ofstream(b, std::ios::binary) << kFigure << "C cercle de centre A passant par M\r\n";
    Demarre({"SANSTITRE", a});
    ASSERT_NE(Active(), nullptr);
    unsigned char texte[256];
    EnChaineComptee(b, texte);
    SETPARAMETRESQUELVIX(texte);
    SendMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    Commande(24336);
    ASSERT_EQ(Cadre().NombreFigures, 2);
    CompareAvecReference(display->frame(), "cadre_blanc.png");
    Commande(222);
    CompareAvecReference(display->frame(), "cadre_noir.png");
    app.reset();
    std::filesystem::remove_all(ici);
}

} // namespace
} // namespace quelvix::test
