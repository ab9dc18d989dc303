// A client's animation shown in a figure window: the moves are drawn in place,
// each position after its pause on the clock.
#include "host/clock.h"
#include "host_window.h"
#include "win16/module.h"

namespace kormila {
namespace {

class AnimationFenetre : public test::FenetreFigure {
protected:
    void SetUp() override {
        FenetreFigure::SetUp();
        win16::SetClock(&horloge);
        NEWPARAMETRES(&p);
        NEWRESULTAT(&r);
    }
    void TearDown() override {
        DISPOSEPARAMETRES(&p);
        DISPOSERESULTAT(&r);
        win16::SetClock(nullptr);
        FenetreFigure::TearDown();
    }
    static void Ecrit(unsigned char* champ, std::string_view texte) {
        champ[0] = static_cast<unsigned char>(texte.size());
        std::copy(texte.begin(), texte.end(), champ + 1);
    }
    bool Encre(std::string_view nom) {
        int x = 0, y = 0;
        Pixel(nom, x, y);
        return Ecran(x, y) != 0xFFFFFFu;
    }
    host::VirtualClock horloge{0};
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
};

TEST_F(AnimationFenetre, APointGoesOntoAnotherInFiftyStepsAndBack) {
    ASSERT_EQ(Texte("A point libre\nB point libre\n"
                    "Objet libre A, paramètres: -3, 1\nObjet libre B, paramètres: 3, -1\n"
                    "I milieu du segment [AB]\n"),
              0);
    int ax = 0, ay = 0, ix = 0, iy = 0;
    Pixel("A", ax, ay);
    Pixel("I", ix, iy);
    ASSERT_NE(Ecran(ax, ay), 0xFFFFFFu);
    ASSERT_NE(Ecran(ix, iy), 0xFFFFFFu);
    peintures = 0;

    Ecrit(p->ObjetsAMouvoir, "A");
    Ecrit(p->PositionsFinales, "B");
    p->NombrePositions = 50;
    p->Redessiner = 1;
    p->Delai = 2;
    ANIMFIGJQFI(f.get(), p, &r);
    ASSERT_EQ(r->ResultatTest, 1);
    EXPECT_EQ(horloge.now_ms(), 50u * 20u) << "a pause after each of the 50 steps";
    EXPECT_DOUBLE_EQ(Valeur("A", 1), 3);
    // Drawn in place, with no repaint asked of the window: A and I left their
    // places, and both are where they went.
    EXPECT_EQ(peintures, 0);
    EXPECT_EQ(Ecran(ax, ay), 0xFFFFFFu);
    EXPECT_EQ(Ecran(ix, iy), 0xFFFFFFu);
    EXPECT_TRUE(Encre("A"));
    EXPECT_TRUE(Encre("I"));

    // The start was stored: the way back, in 50 steps too once something was
    // stored before (a fresh result goes back at once).
    r->RienStocke = 0;
    ATTEINTPOSITION(f.get(), p, &r);
    EXPECT_EQ(horloge.now_ms(), 2u * 50u * 20u);
    EXPECT_DOUBLE_EQ(Valeur("A", 1), -3);
    EXPECT_DOUBLE_EQ(Valeur("A", 2), 1);
    EXPECT_NE(Ecran(ax, ay), 0xFFFFFFu);
    EXPECT_NE(Ecran(ix, iy), 0xFFFFFFu);
    EXPECT_EQ(peintures, 0);

    TEMPORISATION(300);
    EXPECT_EQ(horloge.now_ms(), 2u * 50u * 20u + 440u);
}

// Positions drawn in place when asked, only computed when not.
TEST_F(AnimationFenetre, RandomPositionsAreDrawnOnlyWhenAsked) {
    ASSERT_EQ(Texte("A point libre\nB point libre\n"
                    "Objet libre A, paramètres: -3, 1\nObjet libre B, paramètres: 3, -1\n"
                    "I milieu du segment [AB]\n"),
              0);
    auto ecran = [&] {
        std::vector<std::uint32_t> e;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                e.push_back(Ecran(x, y));
        return e;
    };
    Ecrit(p->ObjetsAMouvoir, "A");
    p->NombrePositions = 3;

    p->Redessiner = 0;
    const auto avant = ecran();
    peintures = 0;
    ANIMFIG(f.get(), p, &r);
    EXPECT_NE(Valeur("A", 1), -3);
    EXPECT_DOUBLE_EQ(Valeur("I", 1), (Valeur("A", 1) + 3) / 2);
    EXPECT_EQ(peintures, 0);
    EXPECT_EQ(ecran(), avant) << "nothing drawn";

    // Drawn in place: the screen is the figure as a full repaint shows it now.
    ASSERT_EQ(Texte("Objet libre A, paramètres: -3, 1\n"), 0);
    RedessineBrutal(*f);
    win16::RunUntilIdle();
    const auto depart = ecran();
    p->AgitationContinue = 1;
    p->Redessiner = 1;
    peintures = 0;
    ANIMFIG(f.get(), p, &r);
    EXPECT_EQ(peintures, 0);
    const auto apres = ecran();
    EXPECT_NE(apres, depart);
    RedessineBrutal(*f);
    win16::RunUntilIdle();
    EXPECT_EQ(ecran(), apres);
}

} // namespace
} // namespace kormila
