// The toolbar case by case: its resource, the tools a set leaves out or greys,
// its look up and pressed, its mouse and its place in the frame.
#include <gtest/gtest.h>

#include <vector>

#include "barre_outils.h"
#include "dans_modal.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/kernel.h"

namespace quelvix::test {
namespace {

class BarreCas : public Programme {
protected:
    BarreOutils& Outils() { return *Cadre().Barre; }
    std::vector<int> Images() {
        std::vector<int> v;
        for (auto& o : Outils().Outils) {
            auto* b = dynamic_cast<const BoutonOutil*>(o.get());
            v.push_back(b ? b->IdImage : 0);
        }
        return v;
    }
    BoutonOutil* Bouton(int image) {
        for (auto& o : Outils().Outils)
            if (auto* b = dynamic_cast<BoutonOutil*>(o.get()); b && b->IdImage == image)
                return b;
        return nullptr;
    }
    POINT Ecran(int x, int y) {
        POINT p{x, y};
        ClientToScreen(Outils().hwnd, &p);
        return p;
    }
    std::uint32_t Pixel(POINT p) { return display->frame().pixel(p.x, p.y) & 0xFFFFFFu; }
    void Souris(host::EventType type, POINT p, std::uint8_t boutons) {
        host::Event e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.button = host::kButtonLeft;
        e.buttons = boutons;
        display->push(e);
        win16::RunUntilIdle();
    }
    // The commands the frame gets, as its loop takes them.
    std::vector<std::pair<WPARAM, LPARAM>> commandes;
    void Ecoute() {
        win16::SetMainLoopFilter([this](MSG& m) {
            if (m.hwnd == Cadre().hwnd && m.message == WM_COMMAND)
                commandes.emplace_back(m.wParam, m.lParam);
            return app && app->ProcessAppMsg(m);
        });
    }
};

TEST_F(BarreCas, TheToolbarBuildsLooksAndAnswersAsItsDataAndSetsSay) {
    SansManques manques;
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);

    // The data: 31 entries, a separator of 8 between every two buttons.
    HINSTANCE module = ModuleRessources();
    HRSRC r = FindResource(module, "toolbar_1", "ToolBarData");
    ASSERT_NE(r, nullptr);
    const auto* o = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, r)));
    ASSERT_NE(o, nullptr);
    auto mot = [&](int k) { return o[k] | (o[k + 1] << 8); };
    ASSERT_EQ(mot(0), 31);
    const int attendu[16][2] = {{4, 24332}, {124, 124}, {136, 136}, {133, 133},
                                {134, 134}, {165, 165}, {3, 165},   {128, 128},
                                {169, 169}, {7, 169},   {127, 127}, {139, 139},
                                {129, 129}, {2, 129},   {130, 130}, {6, 130}};
    for (int k = 0; k < 31; ++k) {
        const int image = mot(2 + 4 * k), commande = mot(4 + 4 * k);
        if (k % 2) {
            EXPECT_EQ(image, 0) << k;
            EXPECT_EQ(commande, 8) << k;
        } else {
            EXPECT_EQ(image, attendu[k / 2][0]) << k;
            EXPECT_EQ(commande, attendu[k / 2][1]) << k;
            HBITMAP b = LoadBitmap(module, MAKEINTRESOURCE(image));
            BITMAP bm{};
            ASSERT_TRUE(b && GetObject(b, sizeof bm, &bm)) << image;
            EXPECT_EQ(bm.bmWidth, 20) << image;
            EXPECT_EQ(bm.bmHeight, 20) << image;
            DeleteObject(b);
        }
    }

    // Nothing left out: every button, each twin beside its first.
    const auto tous =
        std::vector<int>{4,   0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 3,   0, 128, 0,
                         169, 0, 7,   0, 127, 0, 139, 0, 129, 0, 2,   0, 130, 0, 6};
    Outils().ChangeEnsemblesOutils({}, {});
    EXPECT_EQ(Images(), tous);
    // The same sets again rebuild nothing.
    const OutilBarre* premier = Outils().Outils.front().get();
    Outils().ChangeEnsemblesOutils({}, {});
    EXPECT_EQ(Outils().Outils.front().get(), premier);
    // A command with two buttons: only the first built is enabled or disabled.
    Outils().ActiveOutil(165, false);
    EXPECT_FALSE(Bouton(165)->Actif);
    EXPECT_TRUE(Bouton(3)->Actif);
    // The last entry and its twin left out: no separator at the end.
    EnsembleOutils exclus;
    exclus.set(130).set(6);
    Outils().ChangeEnsemblesOutils(exclus, {});
    EXPECT_EQ(Images(), std::vector<int>(tous.begin(), tous.end() - 4));
    // The open tool left out: the bar starts with the separator that followed it.
    exclus.reset().set(4).set(2).set(3).set(6).set(7);
    EnsembleOutils grises;
    grises.set(133).set(134);
    Outils().ChangeEnsemblesOutils(exclus, grises);
    ASSERT_NE(Bouton(124), nullptr);
    EXPECT_EQ(Bouton(124)->Cadre.left, 2 + 8);
    EXPECT_FALSE(Bouton(133)->Actif);
    EXPECT_FALSE(Bouton(134)->Actif);
    EXPECT_TRUE(Bouton(136)->Actif);
    win16::RunUntilIdle();

    // The look: the top line white; a button up, white inside its top-left edges,
    // grey inside its bottom-right ones, black outside; a disabled one white inside.
    const BoutonOutil& style = *Bouton(136);
    const RECT& c = style.Cadre;
    const int mx = (c.left + c.right) / 2, my = (c.top + c.bottom) / 2;
    EXPECT_EQ(Pixel(Ecran(mx, 0)), 0xFFFFFFu);
    EXPECT_EQ(Pixel(Ecran(c.left, my)), 0x000000u);
    EXPECT_EQ(Pixel(Ecran(c.left + 1, my)), 0xFFFFFFu);
    EXPECT_EQ(Pixel(Ecran(mx, c.top + 1)), 0xFFFFFFu);
    EXPECT_EQ(Pixel(Ecran(c.right - 1, my)), 0x808080u);
    EXPECT_EQ(Pixel(Ecran(mx, c.bottom - 1)), 0x808080u);
    EXPECT_EQ(Pixel(Ecran(c.right, my)), 0x000000u);
    const RECT& g = Bouton(133)->Cadre;
    EXPECT_EQ(Pixel(Ecran((g.left + g.right) / 2, (g.top + g.bottom) / 2)), 0xFFFFFFu);

    // The mouse: pressed, grey inside its top-left edges; off it, up; back on
    // it, pressed; released off it: up, nothing posted, nothing captured.
    Ecoute();
    const POINT centre = Ecran(mx, my);
    Souris(host::EventType::MouseDown, centre, host::kButtonLeft);
    EXPECT_TRUE(style.Enfonce);
    EXPECT_EQ(GetCapture(), Outils().hwnd);
    EXPECT_EQ(Pixel(Ecran(c.left + 1, my)), 0x808080u);
    EXPECT_EQ(Pixel(Ecran(mx, c.top + 1)), 0x808080u);
    const POINT dehors = Ecran(mx, c.bottom + 20);
    Souris(host::EventType::MouseMove, dehors, host::kButtonLeft);
    EXPECT_FALSE(style.Enfonce);
    Souris(host::EventType::MouseMove, centre, host::kButtonLeft);
    EXPECT_TRUE(style.Enfonce);
    Souris(host::EventType::MouseMove, dehors, host::kButtonLeft);
    Souris(host::EventType::MouseUp, dehors, 0);
    EXPECT_FALSE(style.Enfonce);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Outils().OutilActif, nullptr);
    EXPECT_TRUE(commandes.empty());
    // A press on a separator captures nothing.
    Souris(host::EventType::MouseDown, Ecran(c.right + 3, my), host::kButtonLeft);
    EXPECT_EQ(GetCapture(), nullptr);
    Souris(host::EventType::MouseUp, Ecran(c.right + 3, my), 0);
    // Released on it: its command, its image in the high word.
    display->click(centre.x, centre.y);
    win16::RunUntilIdle();
    ASSERT_EQ(commandes.size(), 1u);
    EXPECT_EQ(commandes[0].first, 136u);
    EXPECT_EQ(commandes[0].second, MAKELPARAM(0, 136));
    ASSERT_NE(Active(), nullptr);
    EXPECT_NE(Active()->FenetreStyles, nullptr);
    SendMessage(Active()->hwnd, WM_COMMAND, 136, MAKELPARAM(0, 100));
    win16::RunUntilIdle();

    // The tools rebuilt under a held button: the capture goes with it.
    Souris(host::EventType::MouseDown, Ecran(mx, my), host::kButtonLeft);
    ASSERT_EQ(GetCapture(), Outils().hwnd);
    Outils().ChangeEnsemblesOutils({}, {});
    EXPECT_EQ(GetCapture(), nullptr);
    Souris(host::EventType::MouseUp, Ecran(mx, my), 0);

    // Only computed, or an orientation it does not know: the toolbar stays.
    RECT barre, client{0, 0, 600, 400};
    GetWindowRect(Outils().hwnd, &barre);
    RECT calcule = client;
    SendMessage(Outils().hwnd, kMsgPlaceBarreOutils, 0, reinterpret_cast<LPARAM>(&calcule));
    RECT apres;
    GetWindowRect(Outils().hwnd, &apres);
    EXPECT_TRUE(EqualRect(&barre, &apres));
    EXPECT_EQ(calcule.top, barre.bottom - barre.top - 1);
    Outils().Orientation = 3;
    calcule = client;
    SendMessage(Outils().hwnd, kMsgPlaceBarreOutils, 1, reinterpret_cast<LPARAM>(&calcule));
    EXPECT_TRUE(EqualRect(&calcule, &client));
    Outils().Orientation = kHorizontale;
}

// Without its data the toolbar refuses to be made and holds no tool.
TEST_F(BarreCas, AToolbarWithoutItsDataIsRefused) {
    Demarre({"SANSTITRE"});
    win16::RecordResourceMisses(true);
    BarreOutils sans(&Cadre(), "Absent", kHorizontale, {}, {});
    EXPECT_EQ(sans.status, kBarreSansRessource);
    EXPECT_TRUE(sans.Outils.empty());
    EXPECT_EQ(win16::TakeResourceMisses().size(), 1u);
    win16::RecordResourceMisses(false);
}

} // namespace
} // namespace quelvix::test
