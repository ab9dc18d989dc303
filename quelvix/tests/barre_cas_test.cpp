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
#include "win16/module.h"
#include "win16/resource_image.h"

namespace quelvix::test {
namespace {

EnsembleOutils Ensemble(std::initializer_list<int> ids) {
    EnsembleOutils e;
    for (int id : ids)
        e.set(std::size_t(id));
    return e;
}

// A new figure's toolbar leaves out the switched-on images.
const EnsembleOutils kFigureOuverte = Ensemble({2, 3, 6, 7});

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
    // Where a window lies in the frame's client area.
    RECT DansCadre(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT o{0, 0};
        ClientToScreen(Cadre().hwnd, &o);
        OffsetRect(&r, -o.x, -o.y);
        return r;
    }
    // What waits to be painted in the toolbar, empty when nothing does.
    RECT ASalir() {
        RECT r{};
        if (!GetUpdateRect(Outils().hwnd, &r, FALSE))
            r = {};
        return r;
    }
    void Lache(POINT client) {
        SendMessage(Outils().hwnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        win16::RunUntilIdle();
    }
    // The commands the frame would get, kept and not run.
    void Retient() {
        win16::SetMainLoopFilter([this](MSG& m) {
            if (m.hwnd == Cadre().hwnd && m.message == WM_COMMAND) {
                commandes.emplace_back(m.wParam, m.lParam);
                return true;
            }
            return app && app->ProcessAppMsg(m);
        });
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
        int debut = 2;                // the first button's left edge
    } rows[] = {
        {"nothing left out",
         {},
         {},
         {4,   0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 3,   0, 128, 0,
          169, 0, 7,   0, 127, 0, 139, 0, 129, 0, 2,   0, 130, 0, 6},
         32,
         {}},
        {"a new figure's set",
         ensemble({2, 3, 6, 7}),
         {},
         {4,   0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0,
          128, 0, 169, 0, 127, 0, 139, 0, 129, 0, 130},
         32,
         {}},
        {"the normal image of a toggle left out: its twin in its place",
         ensemble({165}),
         {},
         {4, 0, 124, 0,   136, 0,   133, 0,   134, 0, 3, 0,   128, 0, 169,
          0, 7, 0,   127, 0,   139, 0,   129, 0,   2, 0, 130, 0,   6},
         32,
         {}},
        {"both images of a toggle left out: one separator where they were",
         ensemble({129, 2}),
         {},
         {4,   0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0, 3, 0,
          128, 0, 169, 0, 7,   0, 127, 0, 139, 0, 130, 0, 6},
         32,
         {}},
        {"the last image left out: no separator at the end",
         ensemble({6}),
         {},
         {4, 0,   124, 0, 136, 0,   133, 0,   134, 0,   165, 0, 3, 0,  128,
          0, 169, 0,   7, 0,   127, 0,   139, 0,   129, 0,   2, 0, 130},
         32,
         {}},
        {"every tool left out",
         ensemble({2, 3, 4, 6, 7, 124, 127, 128, 129, 130, 133, 134, 136, 139, 165, 169}),
         {},
         {},
         32,
         {}},
        {"the separators' id left out: the buttons side by side",
         ensemble({0, 2, 3, 6, 7}),
         {},
         {4, 124, 136, 133, 134, 165, 128, 169, 127, 139, 129, 130},
         24,
         {}},
        {"the separators' id greyed: nothing of them changes",
         ensemble({2, 3, 6, 7}),
         ensemble({0, 165}),
         {4,   0, 124, 0, 136, 0, 133, 0, 134, 0, 165, 0,
          128, 0, 169, 0, 127, 0, 139, 0, 129, 0, 130},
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
                const int x = r.debut + r.pas * i;
                const RECT attendu{x, 2, x + 24, 26};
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

// The window: a bordered child of the frame, of its own class on a light grey
// background; a rebuild keeps the window and takes the states from the new
// sets alone; a state that changes repaints the button.
TEST_F(BarreCas, ItsWindowAndItsRebuildsKeepToTheirSets) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    BarreOutils& barre = Outils();
    char classe[32] = {};
    ::GetClassName(barre.hwnd, classe, int(sizeof classe));
    EXPECT_STREQ(classe, "OWLToolbar");
    EXPECT_EQ(HGDIOBJ(GetClassLong(barre.hwnd, GCW_HBRBACKGROUND)), GetStockObject(LTGRAY_BRUSH));
    const LONG style = GetWindowLong(barre.hwnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER), LONG(WS_CHILD | WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(GetParent(barre.hwnd), Cadre().hwnd);

    // Made upright: as wide as a button and 8 more, at (-1, -1); with no tool,
    // once oriented, 5 x 5 and 8 more.
    BarreOutils colonne(&Cadre(), "Toolbar_1", kGauche, kFigureOuverte, {});
    EXPECT_EQ(colonne.attr.x, -1);
    EXPECT_EQ(colonne.attr.y, -1);
    EXPECT_EQ(colonne.attr.w, 32);
    EXPECT_EQ(colonne.attr.h, 13);
    EXPECT_EQ(colonne.OutilActif, nullptr);
    BarreOutils vide(
        &Cadre(), "Toolbar_1", kHorizontale,
        Ensemble({2, 3, 4, 6, 7, 124, 127, 128, 129, 130, 133, 134, 136, 139, 165, 169}), {});
    EXPECT_TRUE(vide.Outils.empty());
    vide.OrienteBarreOutils(kGauche);
    EXPECT_EQ(vide.attr.w, 13);
    EXPECT_EQ(vide.attr.h, 13);

    barre.ChangeEnsemblesOutils(kFigureOuverte, {});
    const HWND fenetre = barre.hwnd;
    win16::RunUntilIdle();
    // The same sets: nothing rebuilt, nothing repainted, a disabled tool stays so.
    barre.ActiveOutil(124, false);
    barre.ActiveOutil(133, false);
    win16::RunUntilIdle();
    barre.ChangeEnsemblesOutils(kFigureOuverte, {});
    RECT sale = ASalir();
    EXPECT_TRUE(IsRectEmpty(&sale));
    EXPECT_FALSE(Bouton(124)->Actif);
    // Another greyed set alone rebuilds: only its tools are disabled, the whole
    // window is repainted and stays the same window.
    barre.ChangeEnsemblesOutils(kFigureOuverte, Ensemble({124}));
    EXPECT_EQ(barre.hwnd, fenetre);
    EXPECT_FALSE(Bouton(124)->Actif);
    EXPECT_TRUE(Bouton(133)->Actif);
    RECT client;
    sale = ASalir();
    GetClientRect(barre.hwnd, &client);
    EXPECT_TRUE(EqualRect(&sale, &client));
    win16::RunUntilIdle();

    // Each command disables the first tool built for it, and repaints its frame.
    const struct {
        const char* what;
        EnsembleOutils exclus;
        int commande, image;
    } rows[] = {
        {"the open tool", kFigureOuverte, 24332, 4},
        {"a toggle shown switched on", Ensemble({3, 6, 7, 129}), 129, 2},
        {"a toggle shown switched off", kFigureOuverte, 129, 129},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        barre.ChangeEnsemblesOutils(r.exclus, {});
        win16::RunUntilIdle();
        barre.ActiveOutil(r.commande, false);
        const BoutonOutil* b = Bouton(r.image);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->Actif);
        sale = ASalir();
        EXPECT_TRUE(EqualRect(&sale, &b->Cadre))
            << sale.left << "," << sale.top << "," << sale.right << "," << sale.bottom;
        for (auto& o : barre.Outils)
            if (auto* autre = dynamic_cast<const BoutonOutil*>(o.get()); autre && autre != b) {
                EXPECT_TRUE(autre->Actif) << autre->IdImage;
            }
        barre.ActiveOutil(r.commande, true);
        win16::RunUntilIdle();
    }
}

// Each button posts its own command with its image's id in the high word.
TEST_F(BarreCas, EachButtonPostsItsCommandAndItsImage) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    Outils().ChangeEnsemblesOutils({}, {});
    win16::RunUntilIdle();
    Retient();
    const struct {
        int image;
        WPARAM commande;
        LPARAM lparam;
    } rows[] = {
        {4, 24332, 0x00040000}, {124, 124, 0x007C0000}, {2, 129, 0x00020000},
        {6, 130, 0x00060000},   {7, 169, 0x00070000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.image);
        commandes.clear();
        const RECT& c = Bouton(r.image)->Cadre;
        Souris(host::EventType::MouseDown, Ecran(c.left + 12, c.top + 12), host::kButtonLeft);
        Lache({c.left + 12, c.top + 12});
        ASSERT_EQ(commandes.size(), 1u);
        EXPECT_EQ(commandes[0].first, r.commande);
        EXPECT_EQ(commandes[0].second, r.lparam);
    }
    win16::SetMainLoopFilter(nullptr);
}

// The image sits 2 pixels in when up and 3 when pressed; a separator's gap is
// the background; a release that is not over the held button, or over a
// button disabled while held, posts nothing and leaves every button up.
TEST_F(BarreCas, ReleasesAwayFromAnEnabledButtonPostNothing) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    Outils().ChangeEnsemblesOutils(kFigureOuverte, {});
    win16::RunUntilIdle();
    Retient();
    BoutonOutil& style = *Bouton(136);
    BoutonOutil& zoom = *Bouton(133);
    const RECT c = style.Cadre;
    const POINT centre{c.left + 12, c.top + 12};
    auto face = [&](int decalage) {
        std::vector<std::uint32_t> v;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                v.push_back(Pixel(Ecran(c.left + decalage + x, c.top + decalage + y)));
        return v;
    };
    const auto levee = face(2);
    EXPECT_EQ(Pixel(Ecran(c.right + 4, centre.y)), 0xC0C0C0u);
    EXPECT_EQ(Pixel(Ecran(c.right - 1, centre.y)), 0x808080u);

    Souris(host::EventType::MouseDown, Ecran(centre.x, centre.y), host::kButtonLeft);
    ASSERT_EQ(Outils().OutilActif, &style);
    EXPECT_NE(style.DcBarre, nullptr);
    EXPECT_NE(style.DcMemoire, nullptr);
    EXPECT_EQ(face(3), levee);
    // Pressed, the shadow on the right and at the bottom is gone.
    EXPECT_EQ(Pixel(Ecran(c.right - 1, centre.y)), 0xC0C0C0u);
    EXPECT_EQ(Pixel(Ecran(centre.x, c.bottom - 1)), 0xC0C0C0u);

    // Released off it with no move before: drawn up, nothing posted.
    Lache({centre.x, c.bottom + 20});
    EXPECT_FALSE(style.Enfonce);
    EXPECT_EQ(face(2), levee);
    EXPECT_EQ(Pixel(Ecran(c.left + 1, centre.y)), 0xFFFFFFu);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Outils().OutilActif, nullptr);
    EXPECT_EQ(style.DcBarre, nullptr);
    EXPECT_EQ(style.DcMemoire, nullptr);

    // Held on one, released on its neighbour: the neighbour is never pressed.
    const POINT voisin{zoom.Cadre.left + 12, zoom.Cadre.top + 12};
    Souris(host::EventType::MouseDown, Ecran(centre.x, centre.y), host::kButtonLeft);
    Souris(host::EventType::MouseMove, Ecran(voisin.x, voisin.y), host::kButtonLeft);
    EXPECT_FALSE(style.Enfonce);
    EXPECT_FALSE(zoom.Enfonce);
    Lache(voisin);
    EXPECT_FALSE(zoom.Enfonce);

    // No tool held: a move or a release does nothing.
    SendMessage(Outils().hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    Lache(centre);
    EXPECT_FALSE(style.Enfonce);

    // Disabled while held: never pressed again, and its release posts nothing.
    Souris(host::EventType::MouseDown, Ecran(centre.x, centre.y), host::kButtonLeft);
    ASSERT_TRUE(style.Enfonce);
    Outils().ActiveOutil(136, false);
    Souris(host::EventType::MouseMove, Ecran(centre.x, c.bottom + 20), host::kButtonLeft);
    Souris(host::EventType::MouseMove, Ecran(centre.x, centre.y), host::kButtonLeft);
    EXPECT_FALSE(style.Enfonce);
    Lache(centre);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Outils().OutilActif, nullptr);
    EXPECT_TRUE(commandes.empty());
    win16::SetMainLoopFilter(nullptr);
}

// Placing in a given client rectangle, step after step: what moves, what is
// repainted and what is left to the MDI client.
TEST_F(BarreCas, EachPlacingMovesAndRepaintsOnlyWhatChanged) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    Outils().ChangeEnsemblesOutils(kFigureOuverte, {});
    enum Sale { Rien, Tout, Partie };
    const struct Etape {
        const char* what;
        int orientation; // 0: as it is
        RECT client;
        bool placer;
        RECT barre, reste; // in the frame's client area
        Sale sale;
    } etapes[] = {
        {"along the top, first placed",
         kHorizontale,
         {0, 0, 600, 400},
         true,
         {-1, -1, 601, 31},
         {0, 31, 600, 400},
         Partie},
        {"along the top, placed again",
         0,
         {0, 0, 600, 400},
         true,
         {-1, -1, 601, 31},
         {0, 31, 600, 400},
         Rien},
        {"along the top, narrower",
         0,
         {0, 0, 500, 400},
         true,
         {-1, -1, 501, 31},
         {0, 31, 500, 400},
         Rien},
        {"along the top, a top already below it, only computed",
         0,
         {0, 40, 600, 400},
         false,
         {-1, -1, 501, 31},
         {0, 40, 600, 400},
         Rien},
        {"on the left, first placed",
         kGauche,
         {0, 0, 600, 400},
         true,
         {-1, -1, 31, 401},
         {31, 0, 600, 400},
         Partie},
        {"on the left, taller",
         0,
         {0, 0, 600, 500},
         true,
         {-1, -1, 31, 501},
         {31, 0, 600, 500},
         Partie},
        {"on the left of a client area that starts at 40",
         0,
         {40, 0, 600, 500},
         true,
         {39, -1, 71, 501},
         {71, 0, 600, 500},
         Tout},
        {"on the right, first placed",
         kDroite,
         {0, 0, 600, 400},
         true,
         {569, -1, 601, 401},
         {0, 0, 569, 400},
         Tout},
        {"on the right, wider only",
         0,
         {0, 0, 700, 400},
         true,
         {669, -1, 701, 401},
         {0, 0, 669, 400},
         Tout},
        {"on the right, only computed",
         0,
         {0, 0, 800, 400},
         false,
         {669, -1, 701, 401},
         {0, 0, 769, 400},
         Rien},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.what);
        if (e.orientation)
            Outils().OrienteBarreOutils(e.orientation);
        win16::RunUntilIdle();
        RECT reste = e.client;
        SendMessage(Outils().hwnd, kMsgPlaceBarreOutils, e.placer,
                    reinterpret_cast<LPARAM>(&reste));
        const RECT barre = DansCadre(Outils().hwnd);
        EXPECT_TRUE(EqualRect(&barre, &e.barre))
            << barre.left << "," << barre.top << "," << barre.right << "," << barre.bottom;
        EXPECT_TRUE(EqualRect(&reste, &e.reste))
            << reste.left << "," << reste.top << "," << reste.right << "," << reste.bottom;
        RECT sale = ASalir(), client;
        GetClientRect(Outils().hwnd, &client);
        switch (e.sale) {
        case Rien:
            EXPECT_TRUE(IsRectEmpty(&sale));
            break;
        case Tout:
            EXPECT_TRUE(EqualRect(&sale, &client));
            break;
        case Partie:
            EXPECT_FALSE(IsRectEmpty(&sale));
            EXPECT_FALSE(EqualRect(&sale, &client));
            break;
        }
    }
}

// The frame made wider: the toolbar follows its edge and keeps no trace of
// its old right border.
TEST_F(BarreCas, AWiderFrameLeavesNoOldBorderInTheToolbar) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Cadre().Barre, nullptr);
    for (int orientation : {kHorizontale, kDroite}) {
        SCOPED_TRACE(orientation);
        Commande(orientation == kHorizontale ? 218 : 220);
        RECT cadre;
        GetWindowRect(Cadre().hwnd, &cadre);
        MoveWindow(Cadre().hwnd, cadre.left, cadre.top, 500, 400, TRUE);
        win16::RunUntilIdle();
        const RECT avant = DansCadre(Outils().hwnd);
        MoveWindow(Cadre().hwnd, cadre.left, cadre.top, 600, 400, TRUE);
        win16::RunUntilIdle();
        RECT client;
        GetClientRect(Cadre().hwnd, &client);
        const RECT apres = DansCadre(Outils().hwnd);
        EXPECT_EQ(apres.right, client.right + 1);
        if (orientation == kHorizontale) {
            // Where the old right border was, below the white top line.
            POINT p{avant.right - 1, 12};
            ClientToScreen(Cadre().hwnd, &p);
            EXPECT_EQ(Pixel(p), 0xC0C0C0u);
        } else {
            EXPECT_EQ(apres.right - apres.left, 32);
        }
    }
}

// A toolbar of other data: the sizes its separators give, a bitmap id whose
// low byte names it in the sets, and a bitmap the resources lack.
TEST_F(BarreCas, OtherDataLaysOutByItsOwnSizesAndIds) {
    Demarre({"SANSTITRE"});
    HINSTANCE programme = ModuleRessources();
    const auto* image = win16::FindModuleResource(programme, MAKEINTRESOURCE(124), RT_BITMAP);
    ASSERT_NE(image, nullptr);
    // 10 then a 12-pixel gap, 260 (0x104) then 8, and 77 that is not there.
    const std::vector<std::uint8_t> donnees = {5, 0,    10, 0, 0xF4, 1, 0, 0,  12, 0,    4,
                                               1, 0xBC, 2,  0, 0,    8, 0, 77, 0,  0xBD, 2};
    const std::vector<win16::ResourceEntry> entrees = {
        {0, "ToolBarData", 0, "AUTRE", donnees},
        {2, "", 10, "", image->data},
        {2, "", 260, "", image->data},
    };
    HINSTANCE autre = win16::RegisterModule("AUTRE", "autre", win16::WriteResourceImage(entrees));
    ASSERT_NE(autre, nullptr);
    FixeModuleRessources(autre);
    const struct {
        const char* what;
        EnsembleOutils exclus, grises;
        std::vector<int> images;
        std::vector<int> mesures; // a button's left edge, a separator's width
        bool actif260;
    } rows[] = {
        {"all of it", {}, {}, {10, 0, 260, 0, 77}, {2, 12, 38, 8, 70}, true},
        {"the low byte 4 left out", Ensemble({4}), {}, {10, 0, 77}, {2, 8, 34}, false},
        {"the low byte 4 greyed",
         {},
         Ensemble({4}),
         {10, 0, 260, 0, 77},
         {2, 12, 38, 8, 70},
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        BarreOutils barre(&Cadre(), "Autre", kHorizontale, r.exclus, r.grises);
        ASSERT_EQ(barre.Outils.size(), r.images.size());
        for (std::size_t i = 0; i < r.images.size(); ++i) {
            auto* b = dynamic_cast<const BoutonOutil*>(barre.Outils[i].get());
            EXPECT_EQ(b ? b->IdImage : 0, r.images[i]) << i;
            if (b) {
                EXPECT_EQ(b->Cadre.left, r.mesures[i]) << i;
                EXPECT_EQ(b->Largeur(), 24) << i;
                EXPECT_EQ(b->Hauteur(), 24) << i;
                if (b->IdImage == 260) {
                    EXPECT_EQ(b->Actif, r.actif260);
                }
            } else {
                EXPECT_EQ(barre.Outils[i]->Largeur(), r.mesures[i]) << i;
            }
        }
    }

    // Made as a window: the id's high byte is posted; the button without its
    // image shows an empty white face.
    BarreOutils barre(&Cadre(), "AUTRE", kHorizontale, {}, {});
    ASSERT_TRUE(barre.Create());
    SetWindowPos(barre.hwnd, HWND_TOP, 0, 100, 120, 32, 0);
    win16::RunUntilIdle();
    Retient();
    SendMessage(barre.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 14));
    SendMessage(barre.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 14));
    win16::RunUntilIdle();
    ASSERT_EQ(commandes.size(), 1u);
    EXPECT_EQ(commandes[0].first, 700u);
    EXPECT_EQ(commandes[0].second, LPARAM(0x01040000));
    win16::SetMainLoopFilter(nullptr);
    for (POINT p : {POINT{72, 4}, POINT{82, 14}, POINT{91, 23}}) {
        ClientToScreen(barre.hwnd, &p);
        EXPECT_EQ(Pixel(p), 0xFFFFFFu) << p.x << "," << p.y;
    }
    FixeModuleRessources(programme);
}

} // namespace
} // namespace quelvix::test
