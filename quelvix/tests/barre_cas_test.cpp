// The toolbar case by case: its resource, the tools a set leaves out or greys,
// its look up and pressed, its mouse and its place in the frame.
#include <gtest/gtest.h>

#include <algorithm>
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

// Where each set puts the tools, what the state of a tool repaints, what a
// press answers at a button's edge or with the right button, and the
// toolbar's size and place in each orientation in a client area of 600 x 400.
TEST_F(BarreCas, PlacesSizesAndPressesCaseByCase) {
    SansManques manques;
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    auto ensemble = [](std::initializer_list<int> ids) {
        EnsembleOutils e;
        for (int id : ids)
            e.set(std::size_t(id));
        return e;
    };
    const struct Row {
        const char* what;
        EnsembleOutils exclus, grises;
        std::vector<int> images;      // in order, 0 for a separator
        int pas;                      // from one button's left edge to the next
        std::vector<int> desactivees; // the buttons built disabled
    } rows[] = {
        {"nothing left out",
         {},
         {},
         {4, 0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 3, 0, 128, 0,
          169, 0, 7, 0, 127, 0, 139, 0, 129, 0, 2, 0, 130, 0, 6},
         32,
         {}},
        {"a new figure's set",
         ensemble({2, 3, 6, 7}),
         {},
         {4, 0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 128, 0, 169, 0, 127, 0, 139, 0, 129, 0,
          130},
         32,
         {}},
        {"every tool left out", ensemble({2, 3, 4, 6, 7, 124, 127, 128, 129, 130, 133, 134, 136, 139, 165, 169}),
         {}, {}, 32, {}},
        {"the separators' id left out: the buttons side by side",
         ensemble({0, 2, 3, 6, 7}),
         {},
         {4, 124, 136, 133, 134, 165, 128, 169, 127, 139, 129, 130},
         24,
         {}},
        {"the separators' id greyed: nothing of them changes",
         ensemble({2, 3, 6, 7}),
         ensemble({0, 165}),
         {4, 0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 128, 0, 169, 0, 127, 0, 139, 0, 129, 0,
          130},
         32,
         {165}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Outils().ChangeEnsemblesOutils(r.exclus, r.grises);
        EXPECT_EQ(Images(), r.images);
        int i = 0;
        for (auto& o : Outils().Outils)
            if (auto* b = dynamic_cast<BoutonOutil*>(o.get())) {
                const RECT attendu{2 + r.pas * i, 2, 26 + r.pas * i, 26};
                EXPECT_TRUE(EqualRect(&b->Cadre, &attendu)) << b->IdImage << " at " << b->Cadre.left;
                ++i;
                const bool grise = std::find(r.desactivees.begin(), r.desactivees.end(),
                                             b->IdImage) != r.desactivees.end();
                EXPECT_EQ(b->Actif, !grise) << b->IdImage;
            }
    }

    // A state that does not change, a separator's size and a command the
    // toolbar lacks repaint nothing.
    Outils().ChangeEnsemblesOutils(ensemble({165, 2, 6, 7}), {});
    Outils().ActiveOutil(136, false);
    win16::RunUntilIdle();
    RECT sale;
    for (int commande : {136, 8, 999}) {
        Outils().ActiveOutil(commande, false);
        EXPECT_FALSE(GetUpdateRect(Outils().hwnd, &sale, FALSE)) << commande;
    }
    Outils().ActiveOutil(136, true);
    win16::RunUntilIdle();

    // A press on the last column or row of a button's frame, or with the
    // right button, captures nothing; a click on the switched-on image
    // posts its command with that image's id.
    Ecoute();
    const BoutonOutil& trait = *Bouton(3);
    const RECT c = trait.Cadre;
    for (POINT p : {POINT{c.right, (c.top + c.bottom) / 2}, POINT{(c.left + c.right) / 2, c.bottom}}) {
        Souris(host::EventType::MouseDown, Ecran(p.x, p.y), host::kButtonLeft);
        EXPECT_EQ(GetCapture(), nullptr) << p.x << "," << p.y;
        Souris(host::EventType::MouseUp, Ecran(p.x, p.y), 0);
    }
    const POINT centre = Ecran((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    host::Event droit;
    droit.x = centre.x;
    droit.y = centre.y;
    droit.button = host::kButtonRight;
    droit.type = host::EventType::MouseDown;
    droit.buttons = host::kButtonRight;
    display->push(droit);
    win16::RunUntilIdle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(trait.Enfonce);
    droit.type = host::EventType::MouseUp;
    droit.buttons = 0;
    display->push(droit);
    win16::RunUntilIdle();
    EXPECT_TRUE(commandes.empty());
    display->click(centre.x, centre.y);
    win16::RunUntilIdle();
    ASSERT_EQ(commandes.size(), 1u);
    EXPECT_EQ(commandes[0].first, 165u);
    EXPECT_EQ(commandes[0].second, LPARAM(0x00030000));
    win16::SetMainLoopFilter(nullptr);

    // Made without a window: 5 x 5 and 8 more, as high as a button.
    BarreOutils seule(&Cadre(), "Toolbar_1", kHorizontale, {}, {});
    EXPECT_EQ(seule.attr.w, 13);
    EXPECT_EQ(seule.attr.h, 32);

    // Each orientation: its size, its buttons, its place and what it leaves.
    const struct Place {
        int orientation;
        int w, h;              // after the orientation, before the place
        int dx, dy;            // from one button to the next
        RECT barre, reste;     // in the frame's client area
    } places[] = {
        {kGauche, 32, 13, 0, 32, {-1, -1, 31, 401}, {31, 0, 600, 400}},
        {kDroite, 32, 13, 0, 32, {569, -1, 601, 401}, {0, 0, 569, 400}},
        {kHorizontale, 13, 32, 32, 0, {-1, -1, 601, 31}, {0, 31, 600, 400}},
    };
    Outils().ChangeEnsemblesOutils(ensemble({2, 3, 6, 7}), {});
    for (const Place& p : places) {
        SCOPED_TRACE(p.orientation);
        Outils().OrienteBarreOutils(p.orientation);
        EXPECT_EQ(Outils().attr.w, p.w);
        EXPECT_EQ(Outils().attr.h, p.h);
        int i = 0;
        for (auto& o : Outils().Outils)
            if (auto* b = dynamic_cast<BoutonOutil*>(o.get())) {
                EXPECT_EQ(b->Cadre.left, 2 + p.dx * i) << b->IdImage;
                EXPECT_EQ(b->Cadre.top, 2 + p.dy * i) << b->IdImage;
                ++i;
            }
        RECT reste{0, 0, 600, 400};
        SendMessage(Outils().hwnd, kMsgPlaceBarreOutils, 1, reinterpret_cast<LPARAM>(&reste));
        RECT barre;
        GetWindowRect(Outils().hwnd, &barre);
        POINT o{0, 0};
        ClientToScreen(Cadre().hwnd, &o);
        OffsetRect(&barre, -o.x, -o.y);
        EXPECT_TRUE(EqualRect(&barre, &p.barre))
            << barre.left << "," << barre.top << "," << barre.right << "," << barre.bottom;
        EXPECT_TRUE(EqualRect(&reste, &p.reste))
            << reste.left << "," << reste.top << "," << reste.right << "," << reste.bottom;
    }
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
