// The list windows' common base case by case, through a list of the figure
// window clicked as a user clicks the program's lists, in each selection mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "dans_modal.h"
#include "listes.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "vantrel.h"
#include "win16/clipboard.h"
#include "win16/controls.h"
#include "win16/kernel.h"
#include "win16_testing/clipboard_picture.h"

namespace quelvix::test {
namespace {

// The object lists' rule: a line tagged 0 cannot be chosen.
class ListeEssai : public FenetreListe {
public:
    using FenetreListe::FenetreListe;
    // Any tag above zero counts as selectable, including 265. Only the low byte of a tag reaches
    // EtiquettesChoisies, as the tests below show with 265 & 0xFF.
    bool LigneSelectionnable(std::uint16_t etiquette) const override { return etiquette > 0; }
};

// Helpers over the running figure window. Liste builds and shows a list. CliqueLigne clicks one of
// its lines on the test display. Inverse and Encre read the painted list box back from the
// display's frame, so the checks see what a user would see.
class ListesCas : public Programme {
protected:
    // A list of three lines tagged 9, 0 and 265, in a mode, on the figure window.
    ListeEssai* Liste(int mode, int haut_boutons = 0) {
        // The list is made with new and the caller owns it: each case that calls Liste ends with
        // delete on the pointer it got.
        auto* l = new ListeEssai(Active(), "Liste");
        l->ModeListe = mode;
        l->HautBoutons = haut_boutons;
        for (auto [texte, etiquette] :
             {std::pair<const char*, int>{"A(1;2)", 9}, {"B \\1/2\\", 0}, {"C(3;4)", 265}}) {
            auto ligne = std::make_unique<LigneListe>(texte);
            ligne->Etiquette = std::uint16_t(etiquette);
            l->AjouteLigneListe(std::move(ligne));
        }
        // Running until idle lets creation and the first paint finish before any size or pixel is
        // read.
        EXPECT_TRUE(l->Create());
        win16::RunUntilIdle();
        return l;
    }
    // LB_GETITEMRECT fills r in the list box's client coordinates. If the message fails, r stays
    // all zeros.
    RECT Article(const FenetreListe& l, int k) {
        RECT r{};
        SendMessage(l.BoiteListe, LB_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void CliqueLigne(const FenetreListe& l, int k) {
        // The click lands 5 pixels in from the line's left edge, at its vertical middle. The point
        // is converted to screen coordinates because display->click works on the screen.
        const RECT r = Article(l, k);
        POINT p{r.left + 5, (r.top + r.bottom) / 2};
        ClientToScreen(l.BoiteListe, &p);
        display->wait(1000); // never a double click
        display->click(p.x, p.y);
        win16::RunUntilIdle();
    }
    // The list box painted again in full.
    static void Repeint(const FenetreListe& l) {
        InvalidateRect(l.BoiteListe, nullptr, TRUE);
        UpdateWindow(l.BoiteListe);
    }
    // Whether the line shows inverted: its background is no longer white.
    bool Inverse(const FenetreListe& l, int k) {
        // UpdateWindow first, so a pending paint does not leave stale pixels where the sample is
        // taken.
        UpdateWindow(l.BoiteListe);
        const RECT r = Article(l, k);
        // The sample sits 3 pixels in from the right and 1 below the top, where the line's text
        // normally leaves only background.
        POINT p{r.right - 3, r.top + 1};
        ClientToScreen(l.BoiteListe, &p);
        // The mask keeps the low 24 bits, so a value in the top byte cannot make a white pixel
        // count as inverted.
        return (display->frame().pixel(p.x, p.y) & 0xFFFFFFu) != 0xFFFFFFu;
    }
    int Encre(const FenetreListe& l, int k, std::uint32_t couleur) {
        UpdateWindow(l.BoiteListe);
        return EncreDans(l.BoiteListe, Article(l, k), couleur);
    }
    // std::bitset::set throws out_of_range for 256 or more, which is why tags are masked with 0xFF
    // before reaching this.
    static std::bitset<256> Ens(std::initializer_list<int> v) {
        std::bitset<256> e;
        for (int k : v)
            e.set(std::size_t(k));
        return e;
    }
};

// Each selection mode is run on a fresh three-line list. An empty list and a placed list come
// first, to check the default geometry.
TEST_F(ListesCas, ListsPlaceSizeDrawAndChooseTheirLinesAsTheirModeSays) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Active(), nullptr);
    RECT parent;
    GetWindowRect(Active()->hwnd, &parent);

    // An empty list: 16 pixels inside its parent, 30 by 200, its list box in it.
    auto vide = std::make_unique<ListeEssai>(Active(), "Vide");
    ASSERT_TRUE(vide->Create());
    RECT r;
    GetWindowRect(vide->hwnd, &r);
    EXPECT_EQ(r.left, parent.left + 16);
    EXPECT_EQ(r.top, parent.top + 16);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 200);
    // The largest width is the parent's width less the same 16-pixel inset. A list widened to its
    // largest therefore ends at the parent's right edge.
    EXPECT_EQ(vide->LargeurMaxi, parent.right - parent.left - 16);
    EXPECT_EQ(GetWindowWord(vide->BoiteListe, GWW_ID), kIdBoiteListe);
    char texte[32] = {};
    GetWindowText(vide->BoiteListe, texte, sizeof texte);
    EXPECT_STREQ(texte, "Ma liste box");
    const DWORD style = DWORD(GetWindowLong(vide->BoiteListe, GWL_STYLE));
    for (DWORD bit : {DWORD(LBS_OWNERDRAWVARIABLE), DWORD(LBS_NOTIFY), DWORD(WS_BORDER)})
        EXPECT_NE(style & bit, 0u) << bit;
    EXPECT_EQ(style & LBS_MULTIPLESEL, 0u);
    // Asking for a tag on an empty list selects nothing, so the list box still reports LB_ERR.
    vide->SelectionneEtiquette(9);
    EXPECT_EQ(SendMessage(vide->BoiteListe, LB_GETCURSEL, 0, 0), LB_ERR);
    vide.reset();
    // At a place on the screen: as wide as the screen leaves it.
    auto placee = std::make_unique<ListeEssai>(Active(), "Placee", 700, 100);
    EXPECT_EQ(placee->LargeurMaxi, GetSystemMetrics(SM_CXSCREEN) - 700);
    placee.reset();

    // Lines: their heights, blue when they can be chosen, red when they cannot.
    ListeEssai* l = Liste(kModeUnique);
    // The list box is owner-draw variable, so each item's height is whatever Hauteur gave when the
    // item was measured.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETITEMHEIGHT, WPARAM(k), 0),
                  l->Lignes[std::size_t(k)]->Hauteur())
            << k;
    EXPECT_GT(l->Lignes[1]->Hauteur(), l->Lignes[0]->Hauteur()); // the fraction
    EXPECT_GT(Encre(*l, 0, 0x0000FF), 5);
    EXPECT_EQ(Encre(*l, 0, 0xFF0000), 0);
    EXPECT_GT(Encre(*l, 1, 0xFF0000), 5);
    EXPECT_EQ(Encre(*l, 1, 0x0000FF), 0);
    // One at a time: a second line replaces the first; the tag's low byte is kept.
    CliqueLigne(*l, 0);
    EXPECT_EQ(l->LignesChoisies, Ens({0}));
    EXPECT_EQ(l->EtiquettesChoisies, Ens({9}));
    Photographie(*display, "liste_une_choisie");
    CliqueLigne(*l, 2);
    EXPECT_EQ(l->LignesChoisies, Ens({2}));
    EXPECT_EQ(l->EtiquettesChoisies, Ens({265 & 0xFF}));
    EXPECT_TRUE(Inverse(*l, 2));
    EXPECT_FALSE(Inverse(*l, 0));
    // A line tagged 0 is never chosen; the choice it takes the list box's
    // selection from goes.
    CliqueLigne(*l, 1);
    EXPECT_TRUE(l->LignesChoisies.none());
    EXPECT_TRUE(l->EtiquettesChoisies.none());
    EXPECT_FALSE(Inverse(*l, 1));
    EXPECT_FALSE(Inverse(*l, 2));
    // Shown from a tag.
    l->SelectionneEtiquette(9);
    EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETCURSEL, 0, 0), 0);
    // Emptied: 30 by 200 again, nothing chosen.
    l->VideListe();
    GetWindowRect(l->hwnd, &r);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_TRUE(l->LignesChoisies.none());
    EXPECT_TRUE(l->EtiquettesChoisies.none());
    // Nothing chosen to copy: a beep, and the clipboard left closed and as it was.
    const std::size_t bips = display->tones().size();
    SendMessage(l->hwnd, WM_COMMAND, kCommandeCopieLignes, 0);
    win16::RunUntilIdle();
    EXPECT_GT(display->tones().size(), bips);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    // Wider lines widen the window up to its largest; beyond, the list scrolls.
    l->AjouteTexteListe(std::string(200, 'w'));
    GetWindowRect(l->hwnd, &r);
    EXPECT_EQ(r.right - r.left, l->LargeurMaxi);
    EXPECT_EQ(l->LargeurListe, l->Lignes.back()->LargeurLigne);
    // The list box's horizontal scroll extent is always 10 less than LargeurListe in these checks.
    EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETHORIZONTALEXTENT, 0, 0), l->LargeurListe - 10);
    delete l;

    // One at a time in a list box of several: the first is released in the list
    // box itself, and a chosen line can be released.
    l = Liste(kModeUniqueMultiple, 40);
    EXPECT_NE(GetWindowLong(l->BoiteListe, GWL_STYLE) & LBS_MULTIPLESEL, 0);
    RECT boite;
    GetWindowRect(l->BoiteListe, &boite);
    POINT coin{0, 0};
    ClientToScreen(l->hwnd, &coin);
    EXPECT_EQ(boite.top - coin.y, 40);
    CliqueLigne(*l, 0);
    CliqueLigne(*l, 2);
    EXPECT_EQ(l->LignesChoisies, Ens({2}));
    EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETSEL, 0, 0), 0);
    EXPECT_FALSE(Inverse(*l, 0));
    EXPECT_TRUE(Inverse(*l, 2));
    // A second click on the chosen line releases it, which kModeUnique does not allow.
    CliqueLigne(*l, 2);
    EXPECT_TRUE(l->LignesChoisies.none());
    l->SelectionneEtiquette(265);
    EXPECT_GT(SendMessage(l->BoiteListe, LB_GETSEL, 2, 0), 0);
    // Resized: the list box keeps the band above it.
    MoveWindow(l->hwnd, 50, 50, 300, 300, TRUE);
    win16::RunUntilIdle();
    GetWindowRect(l->BoiteListe, &boite);
    coin = {0, 0};
    ClientToScreen(l->hwnd, &coin);
    RECT client;
    GetClientRect(l->hwnd, &client);
    EXPECT_EQ(boite.top - coin.y, 40);
    EXPECT_EQ(boite.bottom - boite.top, client.bottom - 40);
    delete l;

    // Several at a time: each click adds or removes its line.
    l = Liste(LBS_MULTIPLESEL);
    CliqueLigne(*l, 0);
    CliqueLigne(*l, 2);
    EXPECT_EQ(l->LignesChoisies, Ens({0, 2}));
    // This is Ens({9, 9}), a single bit, because both chosen tags share the low byte 9.
    EXPECT_EQ(l->EtiquettesChoisies, Ens({9, 265 & 0xFF}));
    CliqueLigne(*l, 0);
    EXPECT_EQ(l->LignesChoisies, Ens({2}));
    delete l;

    // Display only: nothing chosen, nothing inverted.
    l = Liste(kModeAffichage);
    CliqueLigne(*l, 0);
    EXPECT_TRUE(l->LignesChoisies.none());
    EXPECT_FALSE(Inverse(*l, 0));
    delete l;
}

// Sizes, limits, moves and copies of a list, one case a row.
TEST_F(ListesCas, ListsKeepTheirLimitsPlaceAndChosenLines) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", kFigure)});
    ASSERT_NE(Active(), nullptr);
    RECT r{};
    struct Cas {
        const char* nom;
        std::function<void()> essai;
    };
    const Cas cas[] = {
        {"a text is kept to 255 characters",
         [&] { EXPECT_EQ(LigneListe(std::string(300, 'x')).Texte, std::string(255, 'x')); }},
        {"a list holds 256 lines and refuses more",
         [&] {
             // Exactly 256 lines fit, as many as the 256-bit sets of chosen lines can index. The
             // 257th returns false.
             ListeEssai l(Active(), "Longue");
             for (int k = 0; k < 256; ++k)
                 EXPECT_TRUE(l.AjouteTexteListe("l")) << k;
             EXPECT_FALSE(l.AjouteTexteListe("de trop"));
             EXPECT_EQ(l.Lignes.size(), 256u);
         }},
        {"lines given before the window widen it by 30 more",
         [&] {
             ListeEssai l(Active(), "Avant");
             auto ligne = std::make_unique<LigneListe>("x");
             ligne->LargeurLigne = 100;
             l.AjouteLigneListe(std::move(ligne));
             ASSERT_TRUE(l.Create());
             GetWindowRect(l.hwnd, &r);
             EXPECT_EQ(r.right - r.left, 130);
             EXPECT_EQ(r.bottom - r.top, 200);
         }},
        {"a list placed past the screen's right edge still has a window",
         [&] {
             const int ecran = GetSystemMetrics(SM_CXSCREEN);
             // The list starts 50 pixels past the screen's right edge, so the room left to the
             // screen's right is negative. It is still created at least 30 wide.
             ListeEssai l(Active(), "Dehors", ecran + 50, 40);
             ASSERT_TRUE(l.Create());
             l.AjouteTexteListe("une ligne");
             GetWindowRect(l.hwnd, &r);
             EXPECT_GE(r.right - r.left, 30);
             EXPECT_EQ(r.bottom - r.top, 200);
         }},
        {"a list moved and enlarged by the user stays there as lines come",
         [&] {
             // After the user moves and enlarges it, the list keeps its position and height as new
             // lines arrive. Emptying resets only the height.
             ListeEssai* l = Liste(kModeUnique);
             MoveWindow(l->hwnd, 40, 60, 250, 400, TRUE);
             win16::RunUntilIdle();
             l->AjouteTexteListe("encore");
             GetWindowRect(l->hwnd, &r);
             EXPECT_EQ(r.left, 40);
             EXPECT_EQ(r.top, 60);
             EXPECT_EQ(r.bottom - r.top, 400);
             // Emptied: back to 30 by 200, where it is.
             l->VideListe();
             GetWindowRect(l->hwnd, &r);
             EXPECT_EQ(r.left, 40);
             EXPECT_EQ(r.top, 60);
             EXPECT_EQ(r.bottom - r.top, 200);
             delete l;
         }},
        {"a window lower than its button band leaves the list box empty-sized",
         [&] {
             // A 30-pixel-high window is lower than the 40-pixel band, so the list box's computed
             // height would be negative. It must stay at zero or more.
             ListeEssai* l = Liste(kModeUnique, 40);
             MoveWindow(l->hwnd, 50, 50, 200, 30, TRUE);
             win16::RunUntilIdle();
             RECT b{};
             GetWindowRect(l->BoiteListe, &b);
             EXPECT_GE(b.bottom - b.top, 0);
             delete l;
         }},
        {"display only: a line the list box holds selected enters the sets unhighlighted",
         [&] {
             ListeEssai* l = Liste(kModeAffichage);
             SendMessage(l->BoiteListe, LB_SETCURSEL, 2, 0);
             Repeint(*l);
             EXPECT_EQ(l->LignesChoisies, Ens({2}));
             EXPECT_EQ(l->EtiquettesChoisies, Ens({265 & 0xFF}));
             EXPECT_FALSE(Inverse(*l, 2));
             delete l;
         }},
        {"several at a time: a heading the list box selected never enters the sets",
         [&] {
             // In multiple selection, the list box may select the 0-tagged line, but the sets and
             // the drawing ignore it.
             ListeEssai* l = Liste(LBS_MULTIPLESEL);
             CliqueLigne(*l, 1);
             Repeint(*l);
             EXPECT_TRUE(l->LignesChoisies.none());
             EXPECT_TRUE(l->EtiquettesChoisies.none());
             EXPECT_FALSE(Inverse(*l, 1));
             delete l;
         }},
        {"a clipboard held open elsewhere gets nothing, with a beep",
         [&] {
             ListeEssai* l = Liste(kModeUnique);
             CliqueLigne(*l, 0);
             ASSERT_TRUE(l->LignesChoisies.any());
             // The clipboard is held open by the figure window. Copying then fails with a beep and
             // leaves the clipboard open where it was.
             OpenClipboard(Active()->hwnd);
             EmptyClipboard();
             const std::size_t bips = display->tones().size();
             SendMessage(l->hwnd, WM_COMMAND, kCommandeCopieLignes, 0);
             EXPECT_GT(display->tones().size(), bips);
             EXPECT_EQ(GetOpenClipboardWindow(), Active()->hwnd);
             CloseClipboard();
             EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
             delete l;
         }},
        {"chosen lines replace what the clipboard held",
         [&] {
             ListeEssai* l = Liste(LBS_MULTIPLESEL);
             // Text is put in the clipboard first, so the test can show that the copy empties it
             // instead of adding a picture next to it.
             OpenClipboard(nullptr);
             EmptyClipboard();
             HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
             std::memcpy(GlobalLock(h), "old", 4);
             GlobalUnlock(h);
             SetClipboardData(CF_TEXT, h);
             CloseClipboard();
             CliqueLigne(*l, 2);
             CliqueLigne(*l, 0);
             SendMessage(l->hwnd, WM_COMMAND, kCommandeCopieLignes, 0);
             EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
             const METAFILEPICT m = win16::testing::ClipboardPicture();
             ASSERT_NE(m.hMF, nullptr);
             // The picture extent is the widest chosen line by the sum of the chosen heights, each
             // times 27.
             const int w = std::max(l->Lignes[0]->LargeurLigne, l->Lignes[2]->LargeurLigne);
             EXPECT_EQ(m.xExt, w * 27);
             EXPECT_EQ(m.yExt, (l->Lignes[0]->Hauteur() + l->Lignes[2]->Hauteur()) * 27);
             delete l;
         }},
        {"a line is measured as the library lays out its text, 30 wider, tagged 1",
         [&] {
             // Each text is turned into a counted string and measured by ENCOMBREMENTEXPG. The
             // line must take the same top and bottom, and the width plus 30.
             for (const char* texte : {"abc", "", "x\ry", "\\a/b\\", "\\1+\\"}) {
                 unsigned char s[256];
                 EnChaineComptee(texte, s);
                 std::int16_t haut = 0, bas = 0, largeur = 0;
                 std::uint8_t ok = 0;
                 ENCOMBREMENTEXPG(s, &haut, &bas, &largeur, &ok);
                 const LigneListe l(texte);
                 EXPECT_EQ(l.HautLigne, haut) << texte;
                 EXPECT_EQ(l.BasLigne, bas) << texte;
                 EXPECT_EQ(l.LargeurLigne, largeur + 30) << texte;
                 EXPECT_EQ(l.Etiquette, 1) << texte;
                 EXPECT_EQ(l.Source, "") << texte;
             }
             // The backslash form gives a negative top. That is why this line draws taller than
             // the others in Liste.
             EXPECT_LT(LigneListe("\\a/b\\").HautLigne, 0);
         }},
        {"lines given before the window are each listed once, in order",
         [&] {
             ListeEssai* l = Liste(kModeUnique);
             // The item data of each list box entry is the address of the LigneListe it draws, in
             // the order the lines were added.
             ASSERT_EQ(SendMessage(l->BoiteListe, LB_GETCOUNT, 0, 0), 3);
             for (int k = 0; k < 3; ++k)
                 EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETITEMDATA, WPARAM(k), 0),
                           reinterpret_cast<LRESULT>(l->Lignes[std::size_t(k)].get()))
                     << k;
             delete l;
         }},
        {"the window is a sizeable captioned pop-up; its list box takes the mode's bits",
         [&] {
             // kModeAffichage adds 0x2000 to these base bits, and mode −1 adds nothing. Only the
             // low word is compared, because the WS_ bits lie in the high word.
             const DWORD base = LBS_OWNERDRAWVARIABLE | LBS_NOREDRAW | LBS_NOTIFY;
             for (auto [mode, bits] : {std::pair<int, DWORD>{kModeAffichage, 0x2000}, {-1, 0}}) {
                 ListeEssai l(Active(), "Style");
                 l.ModeListe = mode;
                 ASSERT_TRUE(l.Create());
                 const DWORD fenetre = DWORD(GetWindowLong(l.hwnd, GWL_STYLE));
                 for (DWORD bit :
                      {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME),
                       DWORD(WS_MINIMIZEBOX), DWORD(WS_MAXIMIZEBOX)})
                     EXPECT_NE(fenetre & bit, 0u) << bit;
                 const DWORD boite = DWORD(GetWindowLong(l.BoiteListe, GWL_STYLE));
                 EXPECT_EQ(boite & 0xFFFFu, base | bits) << mode;
                 // The scroll bars come and go with the lines (an empty list shows none).
                 for (DWORD bit : {DWORD(WS_CHILD), DWORD(WS_VISIBLE), DWORD(WS_BORDER)})
                     EXPECT_NE(boite & bit, 0u) << bit;
             }
         }},
        {"only a wider line widens the list; the scroll extent follows",
         [&] {
             ListeEssai l(Active(), "Largeurs");
             ASSERT_TRUE(l.Create());
             // Widths 54, 40, −5 and 90 give list widths 54, 54, 54 and 90, with scroll extents of
             // 44, 44, 44 and 80. A narrower or negative line never shrinks the list.
             for (auto [largeur, attendue] : {std::pair{54, 54}, {40, 54}, {-5, 54}, {90, 90}}) {
                 auto ligne = std::make_unique<LigneListe>("x");
                 ligne->LargeurLigne = std::int16_t(largeur);
                 l.AjouteLigneListe(std::move(ligne));
                 EXPECT_EQ(l.LargeurListe, attendue) << largeur;
                 EXPECT_EQ(SendMessage(l.BoiteListe, LB_GETHORIZONTALEXTENT, 0, 0), attendue - 10)
                     << largeur;
                 GetWindowRect(l.hwnd, &r);
                 EXPECT_EQ(r.right - r.left, attendue) << largeur;
                 EXPECT_EQ(r.bottom - r.top, 200) << largeur;
             }
         }},
        {"a tag shows the first line that carries exactly it, when it can be chosen",
         [&] {
             for (int mode : {kModeUnique, kModeUniqueMultiple}) {
                 ListeEssai l(Active(), "Etiquettes");
                 l.ModeListe = mode;
                 // The tags 12 and 12 test which of two equal tags is chosen. 261 = 256 + 5 shares
                 // its low byte with 5. The last line, tagged 0, cannot be chosen.
                 for (int etiquette : {9, 12, 12, 261, 5, 0}) {
                     auto ligne = std::make_unique<LigneListe>("l");
                     ligne->Etiquette = std::uint16_t(etiquette);
                     l.AjouteLigneListe(std::move(ligne));
                 }
                 ASSERT_TRUE(l.Create());
                 auto choisie = [&](int k) {
                     return mode == kModeUnique
                                ? SendMessage(l.BoiteListe, LB_GETCURSEL, 0, 0) == k
                                : SendMessage(l.BoiteListe, LB_GETSEL, WPARAM(k), 0) > 0;
                 };
                 // Tag 0 selects nothing because its line is not selectable. Tag 99 selects
                 // nothing because no line carries it.
                 l.SelectionneEtiquette(0);
                 l.SelectionneEtiquette(99);
                 for (int k = 0; k < 6; ++k)
                     EXPECT_FALSE(choisie(k)) << mode << " " << k;
                 // Tag 12 selects index 1, the first of the two, and tag 5 selects index 4 rather
                 // than 261 at index 3.
                 l.SelectionneEtiquette(12);
                 EXPECT_TRUE(choisie(1)) << mode;
                 EXPECT_FALSE(choisie(2)) << mode;
                 l.SelectionneEtiquette(5);
                 EXPECT_TRUE(choisie(4)) << mode;
                 EXPECT_FALSE(choisie(3)) << mode;
             }
         }},
        {"resized, the list box keeps its scroll extent",
         [&] {
             // A 120-character line sets LargeurListe. After the resize, the extent must still be
             // that width less 10.
             ListeEssai* l = Liste(kModeUnique, 40);
             l->AjouteTexteListe(std::string(120, 'w'));
             MoveWindow(l->hwnd, 50, 50, 200, 300, TRUE);
             win16::RunUntilIdle();
             EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETHORIZONTALEXTENT, 0, 0),
                       l->LargeurListe - 10);
             delete l;
         }},
        {"one at a time in a list box of several: a heading clicked drops the choice",
         [&] {
             ListeEssai* l = Liste(kModeUniqueMultiple);
             CliqueLigne(*l, 0);
             ASSERT_EQ(l->LignesChoisies, Ens({0}));
             CliqueLigne(*l, 1);
             EXPECT_TRUE(l->LignesChoisies.none());
             EXPECT_TRUE(l->EtiquettesChoisies.none());
             EXPECT_EQ(SendMessage(l->BoiteListe, LB_GETSEL, 0, 0), 0);
             EXPECT_FALSE(Inverse(*l, 0));
             EXPECT_FALSE(Inverse(*l, 1));
             delete l;
         }},
        {"a list minimises from its system menu",
         [&] {
             ListeEssai* l = Liste(kModeUnique);
             // The minimise command goes through the list's own window, which has the minimise box
             // checked above.
             SendMessage(l->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
             win16::RunUntilIdle();
             EXPECT_TRUE(IsIconic(l->hwnd));
             delete l;
         }},
        {"a copy wider than 1213 pixels keeps its full extent",
         [&] {
             ListeEssai l(Active(), "Large");
             auto ligne = std::make_unique<LigneListe>("x");
             // The line spans −10 to 10, a height of 20, so the expected heights are 20 × 27 =
             // 540. The width gives 1300 × 27 = 35100, above 32767, still expected whole.
             ligne->LargeurLigne = 1300;
             ligne->HautLigne = -10;
             ligne->BasLigne = 10;
             l.AjouteLigneListe(std::move(ligne));
             ASSERT_TRUE(l.Create());
             // The line is marked chosen directly, without a click, before CopieLignesListe is
             // called.
             l.LignesChoisies.set(0);
             l.CopieLignesListe();
             const METAFILEPICT m = win16::testing::ClipboardPicture();
             ASSERT_NE(m.hMF, nullptr);
             EXPECT_EQ(m.xExt, 35100);
             EXPECT_EQ(m.yExt, 540);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.essai();
        // Messages a case left behind, such as those from deleted windows, are handled before the
        // next case starts.
        win16::RunUntilIdle();
    }
}

} // namespace
} // namespace quelvix::test
