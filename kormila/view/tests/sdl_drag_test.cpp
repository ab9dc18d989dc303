// A point dragged with real pointer events of the X display (Xvfb will do)
// through the real host window. Skipped without a display or the X test extension.
#include <cmath>
#include <cstdlib>

#include "host/display.h"
#include "host_testing/retry.h"
#include "host_testing/x_input_lock.h"
#include "host_testing/x_pointer.h"
#include "host_window.h"

namespace kormila {
namespace {

class GlisseReel : public test::FenetreFigure {
protected:
    void SetUp() override {}
    void TearDown() override {
        if (ecran)
            test::FenetreFigure::TearDown();
    }
    std::unique_ptr<host::Display> ecran; // outlives the desktop's windows
    void Attends(std::uint32_t ms) {
        win16::RunUntil([] { return false; }, ms);
    }
};

TEST_F(GlisseReel, APointDraggedWithThePointerTakesItsDependantsAlong) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::testing::XPointer pointeur;
    if (!pointeur.Load())
        GTEST_SKIP() << "no X test extension";
    ecran = host::open_sdl_display(host::DisplayOptions{"figure", 400, 300});
    ASSERT_NE(ecran, nullptr);
    Demarre(*ecran);
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "P point libre\n   Objet libre P, paramètres: 1, 1\n"
                    "M milieu du segment [AP]\n"),
              0);

    // Where the host window sits on the X screen: move the pointer and see where it lands.
    POINT depart;
    GetCursorPos(&depart);
    POINT decalage{};
    int essai = 0;
    // A loaded machine may take many seconds to map the window.
    const bool trouve = host::testing::Retry(
        [&] {
            // The screen's centre lies inside the host window wherever it is placed.
            const int px = 640 + essai++ % 20;
            pointeur.Move(px, 512);
            Attends(50);
            POINT p;
            GetCursorPos(&p);
            decalage = {px - p.x, 512 - p.y};
            return (p.x != depart.x || p.y != depart.y) && p.x > 0 && p.y > 0 && p.x < 399 &&
                   p.y < 299;
        },
        std::chrono::milliseconds(0));
    if (!trouve) {
        win16::StopDesktop();
        GTEST_SKIP() << "the host window did not receive the pointer";
    }
    int x, y;
    Pixel("P", x, y);
    pointeur.Move(x + decalage.x, y + decalage.y);
    Attends(50);
    pointeur.Press();
    Attends(50);
    for (int k = 1; k <= 6; ++k) {
        pointeur.Move(x + 10 * k + decalage.x, y + 5 * k + decalage.y);
        Attends(30);
    }
    pointeur.Release();
    // Done once the release, the last of the events, has been taken.
    const Real6 xp = XFigure(*f, static_cast<std::int16_t>(x + 60));
    const Real6 yp = YFigure(*f, static_cast<std::int16_t>(y + 30));
    const auto proche = [](Real6 a, Real6 b) {
        return std::abs(a - b) <= 1e-9 * (1 + std::abs(b));
    };
    win16::RunUntil(
        [&] { return proche(Valeur("P", 1), xp) && proche(Valeur("P", 2), yp) && !f->GlisseObjet; },
        120000);
    EXPECT_DOUBLE_EQ(Valeur("P", 1), xp);
    EXPECT_DOUBLE_EQ(Valeur("P", 2), yp);
    EXPECT_DOUBLE_EQ(Valeur("M", 1), Valeur("P", 1) / 2);
    EXPECT_DOUBLE_EQ(Valeur("M", 2), Valeur("P", 2) / 2);
    EXPECT_FALSE(f->GlisseObjet);
}

} // namespace
} // namespace kormila
