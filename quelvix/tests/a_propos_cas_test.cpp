// The about box case by case: its window, its buttons as they look after a click,
// and the demonstration figure shown, hidden and shown again.
#include "a_propos.h"

#include <functional>
#include <set>

#include "acces_figure.h"
#include "dans_modal.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

// Shared helpers for the about-box tests: clicking a button of the box, reading screen pixels,
// sampling a button's bevel, and reading t from the demonstration figure.
class AProposCas : public Programme {
protected:
    void Clic(int id) {
        HWND b = GetDlgItem(boite->hwnd, id);
        // Clicking a hidden button would hit whatever lies under it, so a hidden one fails the
        // test at once.
        ASSERT_TRUE(IsWindowVisible(b)) << id;
        RECT r;
        GetWindowRect(b, &r);
        display->wait(600);
        // Clicks the centre of the button's screen rectangle, then runs the message loop until
        // idle so the click's handlers have run before the caller checks.
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
    // Only the low 24 bits are kept, so a pixel compares equal to a plain 0x808080 whatever its
    // top byte holds.
    std::uint32_t Pixel(int x, int y) { return display->frame().pixel(x, y) & 0xFFFFFFu; }
    // The colours of a button's right bevel (inner line) and bottom edge (outer).
    std::pair<std::uint32_t, std::uint32_t> Biseau(int id) {
        // Repaints everything first, so the frame read back shows the buttons as they are now.
        UpdateWindow(GetDesktopWindow());
        RECT r;
        GetWindowRect(GetDlgItem(boite->hwnd, id), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // For the 56 by 38 button 1903 this samples (left + 54, top + 19), on the inner right
        // line, and (left + 28, top + 37), on the bottom row.
        return {Pixel(r.left + w - 2, r.top + h / 2), Pixel(r.left + w / 2, r.top + h - 1)};
    }
    double T() {
        const Figure& f = *boite->FigureDemo;
        const int t = ObjetNomme(f, "t");
        // Component 1 of the object named t; FigureDemo must already exist, that is, the
        // demonstration has been shown at least once.
        return ValeurObjet(f, t, 1);
    }
    // Set by each test from the frame's APropos after command 226 opens the box.
    BoiteAPropos* boite = nullptr;
};

TEST_F(AProposCas, TheBoxItsButtonsAndItsDemonstrationBehaveAsTold) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    RECT r;
    GetWindowRect(boite->hwnd, &r);
    // The 374-pixel box is centred vertically: on a 600-pixel screen its top is (600 - 374) / 2 =
    // 113.
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 374) / 2);
    // No thick frame, so the box cannot be resized.
    EXPECT_EQ(GetWindowLong(boite->hwnd, GWL_STYLE) & WS_THICKFRAME, 0);
    char classe[32] = {};
    GetClassName(boite->hwnd, classe, sizeof classe);
    EXPECT_STREQ(classe, "A propos");
    // Its system menu: Move, a separator, Close.
    HMENU systeme = GetSystemMenu(boite->hwnd, FALSE);
    // The separator is the middle item and has ID 0.
    ASSERT_EQ(GetMenuItemCount(systeme), 3);
    EXPECT_EQ(GetMenuItemID(systeme, 0), UINT(SC_MOVE));
    EXPECT_EQ(GetMenuItemID(systeme, 1), 0u);
    EXPECT_EQ(GetMenuItemID(systeme, 2), UINT(SC_CLOSE));

    // The demonstration fills the box below the buttons: from (4, 104) to 6
    // pixels from the box's right and 5 from its bottom.
    Clic(1903);
    ASSERT_NE(boite->FenetreDemo, nullptr);
    RECT demo;
    GetWindowRect(boite->FenetreDemo->hwnd, &demo);
    POINT o{0, 0};
    ClientToScreen(boite->hwnd, &o);
    EXPECT_EQ(demo.left - o.x, 4);
    EXPECT_EQ(demo.top - o.y, 104);
    // 400 - 6 = 394 from the client origin, since the box is 400 pixels wide.
    EXPECT_EQ(demo.right - o.x, 400 - 6);
    // The offsets are measured from the client origin, which lies below the caption, so the
    // caption height comes off as well: with a 20-pixel caption, 374 - 20 - 5 = 349.
    EXPECT_EQ(demo.bottom - o.y, 374 - GetSystemMetrics(SM_CYCAPTION) - 5);
    // Showing the demonstration moves the keyboard focus into it.
    EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
    EXPECT_EQ(boite->FigureDemo->FenetreHote, boite->FenetreDemo->hwnd);
    // A freshly built demonstration starts with t at 0.
    EXPECT_EQ(T(), 0);
    // A button clicked, the focus gone to the demonstration, looks raised again:
    // grey inner right line, black bottom edge.
    const std::pair<std::uint32_t, std::uint32_t> releve{0x808080u, 0x000000u};
    EXPECT_EQ(Biseau(1903), releve);
    Clic(1904);
    EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
    EXPECT_EQ(Biseau(1904), releve);
    Photographie(*display, "a_propos_animation");
    // The figure's own keys do nothing in the demonstration: t runs as the
    // animation has it, whatever is pressed.
    win16::RunUntil([&] { return T() > 0.5; }, 5000);
    // Button 1906 stops the animation, and t is read just after the stop.
    Clic(1906);
    EXPECT_FALSE(boite->AnimationEnCours);
    const double arret = T();
    for (std::uint16_t touche :
         {scan::Left, scan::Right, scan::Up, scan::Down, scan::Escape, scan::O, scan::D, scan::I})
        Touche(touche);
    // None of the keys pressed above moved t, so they did not restart the animation either.
    EXPECT_EQ(T(), arret);

    // Hidden while it runs: the animation stops with its window, the figure
    // stays without it; shown again: still, t back to 0, until asked again.
    KormilaFigure* figure = boite->FigureDemo;
    Clic(1904);
    // 1904 starts the figure's repetition.
    ASSERT_TRUE(figure->RepetitionEnCours);
    // Clicking 1903 a second time hides the demonstration while it runs.
    Clic(1903);
    EXPECT_FALSE(figure->RepetitionEnCours);
    EXPECT_FALSE(boite->AnimationEnCours);
    EXPECT_EQ(boite->FenetreDemo, nullptr);
    EXPECT_EQ(figure->FenetreHote, nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1904)));
    Clic(1903);
    // Showing it again reuses the same figure object rather than building a new one.
    EXPECT_EQ(boite->FigureDemo, figure);
    EXPECT_EQ(T(), 0);
    // The stop button stays hidden until an animation is asked for.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    // The predicate never holds, so this only lets 500 pass; t still at 0 afterwards shows nothing
    // runs on its own.
    win16::RunUntil([] { return false; }, 500);
    EXPECT_EQ(T(), 0);
    Clic(1904);
    EXPECT_TRUE(figure->RepetitionEnCours);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(boite->hwnd, 1906)));
    win16::RunUntil([&] { return T() > 0.2; }, 5000);
    EXPECT_GT(T(), 0.2);

    // Closed and opened again: a new box, its figure made on the first show.
    SendMessage(boite->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close is carried out by the frame on its turn, so the loop must run before the box is
    // gone.
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    // A reopened box builds no figure until its demonstration is first shown.
    EXPECT_EQ(boite->FigureDemo, nullptr);
    Clic(1903);
    EXPECT_NE(boite->FigureDemo, nullptr);
    // Command 226 with 1 in the high word of lParam closes the open box instead of opening one.
    SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
}

// Row by row: the box's buttons, the demonstration's start values, the keys it
// refuses, and the animation buttons in every order.
TEST_F(AProposCas, EachRowOfTheBoxAndItsDemonstration) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    // Reads component k, 1 by default, of the named object in the demonstration figure.
    auto valeur = [&](const char* nom, int k = 1) {
        const Figure& f = *boite->FigureDemo;
        return ValeurObjet(f, ObjetNomme(f, nom), k);
    };
    auto visible = [&](int id) { return IsWindowVisible(GetDlgItem(boite->hwnd, id)) != 0; };
    // Each row is a named case with its body. The rows run in order on the same box, each starting
    // from what the one before left: the third row shows the demonstration that later rows rely
    // on, and the last one destroys the program.
    struct Ligne {
        const char* cas;
        std::function<void()> joue;
    };
    const std::vector<Ligne> lignes = {
        {"the forbidden keys, 29 codes in their order",
         [&] {
             // 11 printable characters plus the 18 codes listed below make 29.
             std::string attendu = "<>+-DIOATMP";
             for (int c :
                  {27, 2, 3, 4, 5, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 227, 130, 141})
                 attendu += char(c);
             EXPECT_EQ(boite->TexteTouchesInterdites, attendu);
             EXPECT_EQ(attendu.size(), 29u);
         }},
        {"at set-up only the show button is up; each button is its bitmap and 6 pixels, "
         "where the table puts it, with no caption",
         [&] {
             EXPECT_TRUE(boite->PremiereOuverture);
             EXPECT_FALSE(boite->AnimationEnCours);
             EXPECT_EQ(boite->FenetreDemo, nullptr);
             // Position in the box's client area, size, and whether the button is shown at set-up.
             const struct {
                 int id, x, y, l, h;
                 bool montre;
             } boutons[] = {{1903, 8, 30, 56, 38, true},
                            {1904, 70, 30, 20, 18, false},
                            {1905, 70, 50, 20, 18, false},
                            {1906, 8, 72, 56, 26, false}};
             for (const auto& b : boutons) {
                 HWND h = GetDlgItem(boite->hwnd, b.id);
                 ASSERT_NE(h, nullptr) << b.id;
                 RECT r;
                 GetWindowRect(h, &r);
                 POINT o{r.left, r.top};
                 ScreenToClient(boite->hwnd, &o);
                 EXPECT_EQ(o.x, b.x) << b.id;
                 EXPECT_EQ(o.y, b.y) << b.id;
                 EXPECT_EQ(r.right - r.left, b.l) << b.id;
                 EXPECT_EQ(r.bottom - r.top, b.h) << b.id;
                 EXPECT_EQ(visible(b.id), b.montre) << b.id;
                 // Filled with "x" first, so an empty result proves the caption really is empty.
                 char t[16] = "x";
                 GetWindowText(h, t, sizeof t);
                 EXPECT_STREQ(t, "") << b.id;
             }
         }},
        {"shown: t at 0, k2 and k3 drawn in their ranges, both tracing points on C1 at "
         "(4, 0), trace mode on, 1904 and 1905 up",
         [&] {
             Clic(1903);
             ASSERT_NE(boite->FigureDemo, nullptr);
             EXPECT_EQ(valeur("t"), 0);
             const double k2 = valeur("k2"), k3 = valeur("k3");
             // k2 and k3 are drawn afresh at each show, so only their ranges can be checked.
             EXPECT_GE(k2, 2);
             EXPECT_LE(k2, 18);
             EXPECT_GE(k3, 2);
             EXPECT_LE(k3, 10);
             for (const char* point : {"A2", "A3"}) {
                 EXPECT_NEAR(valeur(point, 1), 4, 1e-9) << point;
                 EXPECT_NEAR(valeur(point, 2), 0, 1e-9) << point;
             }
             // With k2 = 10, o2 sits at 4 - 10 * 4 / 20 = 2.
             EXPECT_NEAR(valeur("o2", 1), 4 - k2 * 4 / 20, 1e-9);
             // With k3 = 5, o3 sits at 4 + 5 * 4 / 20 = 5.
             EXPECT_NEAR(valeur("o3", 1), 4 + k3 * 4 / 20, 1e-9);
             EXPECT_TRUE(boite->FigureDemo->TraceActive);
             EXPECT_TRUE(visible(1904));
             EXPECT_TRUE(visible(1905));
             EXPECT_FALSE(visible(1906));
         }},
        {"the figure's own keys, pan and zoom do nothing in the demonstration",
         [&] {
             const Figure& f = *boite->FigureDemo;
             const double t = valeur("t"), k2 = valeur("k2"), k3 = valeur("k3");
             // The framing is saved as well, so that pan and zoom can be shown to have done
             // nothing.
             const auto cadrage = f.Cadrage;
             // Gives the demonstration the focus so the keys below reach it.
             SetFocus(boite->FenetreDemo->hwnd);
             for (std::uint16_t touche :
                  {scan::P, scan::M, scan::A, scan::T, scan::D, scan::I, scan::O, scan::F1,
                   scan::F2, scan::F3, scan::F4, scan::F5, scan::F6})
                 Touche(touche);
             for (std::uint16_t fleche : {scan::Left, scan::Right, scan::Up, scan::Down})
                 Touche(fleche, scan::LeftShift);
             Touche(scan::B, scan::LeftCtrl);
             Touche(scan::M, scan::LeftCtrl);
             for (char c : {'<', '>', '+', '-', 'p', 'a', 't'}) {
                 // Sent straight to the window as characters, so the character handler is tested
                 // without any key translation.
                 SendMessage(boite->FenetreDemo->hwnd, WM_CHAR, WPARAM(c), 0);
                 win16::RunUntilIdle();
             }
             RECT r;
             GetWindowRect(boite->FenetreDemo->hwnd, &r);
             // A right-button drag across the window, which would pan or zoom if the figure
             // accepted it.
             display->drag(r.left + 40, r.top + 40, r.left + 120, r.top + 90, host::kButtonRight);
             win16::RunUntilIdle();
             EXPECT_EQ(valeur("t"), t);
             EXPECT_EQ(valeur("k2"), k2);
             EXPECT_EQ(valeur("k3"), k3);
             EXPECT_TRUE(f.TraceActive);
             EXPECT_FALSE(f.RepetitionEnCours);
             EXPECT_EQ(f.Cadrage, cadrage);
         }},
        {"backwards from t = 0 runs without a message, and stops",
         [&] {
             // The count of message boxes shown so far; an unchanged count afterwards means
             // running backwards from 0 raised none.
             const std::size_t boites = win16::MessageBoxHistory().size();
             Clic(1905);
             // Lets the backward run go on for 400.
             win16::RunUntil([] { return false; }, 400);
             EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
             Clic(1906);
             EXPECT_FALSE(boite->FigureDemo->RepetitionEnCours);
             EXPECT_FALSE(visible(1906));
         }},
        {"forwards while backwards runs, again while forwards runs, backwards while forwards "
         "runs: each stops the one running and starts its own; Escape stops none",
         [&] {
             const Figure& f = *boite->FigureDemo;
             Clic(1905);
             ASSERT_TRUE(f.RepetitionEnCours);
             Clic(1904);
             // A forward start records 'P' as the last key passed to the figure.
             EXPECT_EQ(boite->DerniereTouche, 'P');
             EXPECT_TRUE(f.RepetitionEnCours);
             EXPECT_TRUE(visible(1906));
             double avant = valeur("t");
             // Waits up to 5000 for t to rise by more than 0.2, proving the forward run took over.
             win16::RunUntil([&] { return valeur("t") > avant + 0.2; }, 5000);
             EXPECT_GT(valeur("t"), avant + 0.2);
             Clic(1904);
             EXPECT_TRUE(f.RepetitionEnCours);
             EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
             // Escape leaves the running animation on.
             Touche(scan::Escape);
             EXPECT_TRUE(f.RepetitionEnCours);
             Clic(1905);
             // A backward start records 'M'.
             EXPECT_EQ(boite->DerniereTouche, 'M');
             EXPECT_TRUE(f.RepetitionEnCours);
             avant = valeur("t");
             // The backward run must bring t down by more than 0.2.
             win16::RunUntil([&] { return valeur("t") < avant - 0.2; }, 5000);
             EXPECT_LT(valeur("t"), avant - 0.2);
             Clic(1906);
             EXPECT_FALSE(f.RepetitionEnCours);
             EXPECT_FALSE(boite->AnimationEnCours);
             EXPECT_EQ(GetFocus(), boite->FenetreDemo->hwnd);
         }},
        {"a button held down looks pressed: white inner right line, teal bottom edge; let go "
         "outside it, raised again",
         [&] {
             RECT r;
             GetWindowRect(GetDlgItem(boite->hwnd, 1904), &r);
             // The pointer is moved first so that it sits where the raw button event says it is.
             display->move((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             host::Event bas;
             bas.type = host::EventType::MouseDown;
             bas.x = (r.left + r.right) / 2;
             bas.y = (r.top + r.bottom) / 2;
             bas.button = host::kButtonLeft;
             bas.buttons = host::kButtonLeft;
             display->push(bas);
             win16::RunUntilIdle();
             // While held down, the button shows the pressed bevel: white inner line, teal bottom
             // edge.
             EXPECT_EQ(Biseau(1904), std::make_pair(0xFFFFFFu, 0x008080u));
             host::Event haut = bas;
             haut.type = host::EventType::MouseUp;
             // Released 40 pixels to the right of the button, so the press never becomes a click.
             haut.x = r.right + 40;
             haut.buttons = 0;
             display->move(haut.x, haut.y);
             display->push(haut);
             win16::RunUntilIdle();
             EXPECT_EQ(Biseau(1904), std::make_pair(0x808080u, 0x000000u));
             // No click took place, so no animation started.
             EXPECT_FALSE(boite->AnimationEnCours);
         }},
        {"the repetition state, from the demonstration window or to the box: 1028 ends it, "
         "any other value starts it",
         [&] {
             // The four values give on, off, on, off in turn: only 1028 ends the repetition.
             for (WPARAM w : {WPARAM(1027), WPARAM(1028), WPARAM(5), WPARAM(1028)}) {
                 SendMessage(boite->FenetreDemo->hwnd, kMsgEtatRepetition, w, 0);
                 EXPECT_EQ(boite->AnimationEnCours, w != 1028) << w;
                 EXPECT_EQ(visible(1906), w != 1028) << w;
             }
         }},
        {"hidden and shown again: trace mode stays on, t back to 0, k2 and k3 drawn anew",
         [&] {
             // The (k2, k3) pairs drawn over 8 hide-and-show rounds.
             std::set<std::pair<double, double>> tirages;
             for (int k = 0; k < 8; ++k) {
                 Clic(1903);
                 ASSERT_EQ(boite->FenetreDemo, nullptr);
                 EXPECT_FALSE(visible(1904));
                 Clic(1903);
                 ASSERT_NE(boite->FenetreDemo, nullptr);
                 EXPECT_TRUE(boite->FigureDemo->TraceActive);
                 EXPECT_EQ(valeur("t"), 0);
                 tirages.insert({valeur("k2"), valeur("k3")});
             }
             // At least two different pairs show that the values are drawn anew at each show.
             EXPECT_GT(tirages.size(), 1u);
         }},
        {"an animation left to its end moves t by 1000 steps of 0.05, then says so: the stop "
         "button goes",
         [&] {
             const double avant = valeur("t");
             Clic(1904);
             ASSERT_TRUE(boite->AnimationEnCours);
             // Waits up to 120000 for the animation to end by itself.
             win16::RunUntil([&] { return !boite->AnimationEnCours; }, 120000);
             EXPECT_FALSE(boite->AnimationEnCours);
             EXPECT_FALSE(boite->FigureDemo->RepetitionEnCours);
             // 1000 steps of 0.05 move t by exactly 50.
             EXPECT_NEAR(valeur("t"), avant + 50, 1e-6);
             EXPECT_FALSE(visible(1906));
         }},
        {"the program closed while the box animates: box, figure and timers go with it",
         [&] {
             Clic(1904);
             ASSERT_TRUE(boite->AnimationEnCours);
             // Destroys the whole program while the animation runs.
             app.reset();
             // Lets 500 pass so that any leftover timer would fire and fail the test.
             win16::RunUntil([] { return false; }, 500);
             // The box is gone with the program, so nothing after this row may use it.
             boite = nullptr;
         }},
    };
    for (const Ligne& l : lignes) {
        // Names the row in any failure reported while it runs.
        SCOPED_TRACE(l.cas);
        l.joue();
    }
}

// The box's window, the figure its 43 lines build, its close box, and its
// buttons' bevel for each way a button is asked to draw itself.
TEST_F(AProposCas, TheWindowTheBuiltFigureTheBevelAndTheCloseBox) {
    SansManques manques;
    Demarre({"SANSTITRE"});
    Commande(226);
    boite = Cadre().APropos;
    ASSERT_NE(boite, nullptr);
    struct Ligne {
        const char* cas;
        std::function<void()> joue;
    };
    const std::vector<Ligne> lignes = {
        {"a visible pop-up of the frame with a caption and a system menu, centred both ways",
         [&] {
             const LONG style = GetWindowLong(boite->hwnd, GWL_STYLE);
             for (LONG bit : {LONG(WS_POPUP), LONG(WS_VISIBLE), LONG(WS_CAPTION), LONG(WS_SYSMENU)})
                 EXPECT_EQ(style & bit, bit) << std::hex << bit;
             EXPECT_EQ(style & WS_CHILD, 0);
             // The frame owns the box, which is a pop-up rather than a child.
             EXPECT_EQ(GetWindow(boite->hwnd, GW_OWNER), Cadre().hwnd);
             RECT r;
             GetWindowRect(boite->hwnd, &r);
             // Centred across as well: on an 800-pixel screen the left edge is (800 - 400) / 2 =
             // 200.
             EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
             EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 374) / 2);
         }},
        {"buttons 1904 to 1906 draw nothing while 1904 is hidden; 1903 draws; raised when "
         "drawn whole or holding the focus alone, pressed only while selected",
         [&] {
             // Each case sends one draw request: the button, the action and state asked for,
             // whether anything gets drawn, and the bevel colours expected.
             const struct {
                 int id;
                 UINT action, etat;
                 bool dessine;
                 COLORREF interieur, exterieur;
             } cas[] = {
                 {1906, ODA_DRAWENTIRE, 0, false, 0, 0},
                 {1904, ODA_SELECT, ODS_SELECTED, false, 0, 0},
                 {1903, ODA_DRAWENTIRE, ODS_SELECTED, true, RGB(128, 128, 128), RGB(0, 0, 0)},
                 {1903, ODA_FOCUS, ODS_FOCUS, true, RGB(128, 128, 128), RGB(0, 0, 0)},
                 {1903, ODA_FOCUS, 0, true, RGB(128, 128, 128), RGB(0, 0, 0)},
                 {1903, ODA_SELECT, 0, true, RGB(128, 128, 128), RGB(0, 0, 0)},
                 {1903, ODA_SELECT, ODS_SELECTED | ODS_FOCUS, true, RGB(255, 255, 255),
                  RGB(0, 128, 128)},
                 {1903, ODA_SELECT, ODS_SELECTED, true, RGB(255, 255, 255), RGB(0, 128, 128)},
             };
             // The size of button 1903, so the bitmap holds a whole button.
             const int l = 56, h = 38;
             HDC ecran = GetDC(boite->hwnd);
             HDC dc = CreateCompatibleDC(ecran);
             HBITMAP image = CreateCompatibleBitmap(ecran, l, h);
             // The old bitmap is kept so it can be selected back before the new one is deleted.
             HBITMAP ancien = SelectObject(dc, image);
             for (const auto& c : cas) {
                 // Tags each case with its id times 1000 plus its action times 100 plus its state,
                 // so a failure names its case.
                 SCOPED_TRACE(c.id * 1000 + int(c.action * 100 + c.etat));
                 RECT tout{0, 0, l, h};
                 // Starts white, so any pixel the button leaves alone still reads white.
                 FillRect(dc, &tout, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                 DRAWITEMSTRUCT d{};
                 d.CtlType = ODT_BUTTON;
                 d.CtlID = UINT(c.id);
                 d.itemAction = c.action;
                 d.itemState = c.etat;
                 d.hwndItem = GetDlgItem(boite->hwnd, c.id);
                 d.hDC = dc;
                 d.rcItem = tout;
                 // Sent to the box as its parent would receive it, so the box's own drawing code
                 // handles it.
                 SendMessage(boite->hwnd, WM_DRAWITEM, WPARAM(c.id), LPARAM(&d));
                 if (!c.dessine) {
                     // 1904 is still hidden here, so neither it nor 1906 may touch the bitmap.
                     EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
                     EXPECT_EQ(GetPixel(dc, l - 2, h / 2), RGB(255, 255, 255));
                     continue;
                 }
                 // The top edge is teal in every case that draws.
                 EXPECT_EQ(GetPixel(dc, l / 2, 0), RGB(0, 128, 128));
                 EXPECT_EQ(GetPixel(dc, l - 2, h / 2), c.interieur);
                 EXPECT_EQ(GetPixel(dc, l / 2, h - 1), c.exterieur);
             }
             // Cleans up in reverse order: the old bitmap goes back before the bitmap and the
             // context are freed.
             SelectObject(dc, ancien);
             DeleteObject(image);
             DeleteDC(dc);
             ReleaseDC(boite->hwnd, ecran);
         }},
        {"the 43 lines build the figure without a message: each object they name is there, "
         "with its start value",
         [&] {
             const std::size_t boites = win16::MessageBoxHistory().size();
             Clic(1903);
             ASSERT_NE(boite->FigureDemo, nullptr);
             // Building the figure from its lines raises no message box.
             EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
             const Figure& f = *boite->FigureDemo;
             for (const char* nom :
                  {"Roxy", "r1",  "C1",   "k2",  "r2",  "t",   "t'", "t\"", "o2",
                   "C2",   "A2",  "o2A2", "k3",  "r3",  "o3",  "C3", "A3",  "o3A3",
                   "Cm0",  "Cm1", "Cm2",  "Cm3", "Cm4", "Cm5", "Cm6"})
                 EXPECT_NE(ObjetNomme(f, nom), 0) << nom;
             EXPECT_EQ(ValeurObjet(f, ObjetNomme(f, "r1"), 1), 4);
             // t' and t" hold the steps of 0.05 forward and backward that the animation uses.
             EXPECT_NEAR(ValeurObjet(f, ObjetNomme(f, "t'"), 1), 0.05, 1e-12);
             EXPECT_NEAR(ValeurObjet(f, ObjetNomme(f, "t\""), 1), -0.05, 1e-12);
         }},
        {"the close box leaves the closing to the frame, on its turn: the box is still there "
         "just after, gone once the frame has run",
         [&] {
             SendMessage(boite->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             // Just after the close request the frame still holds the box and its window exists.
             EXPECT_EQ(Cadre().APropos, boite);
             EXPECT_TRUE(IsWindow(boite->hwnd));
             // Once the loop has run, the frame has closed the box.
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().APropos, nullptr);
             // Cleared so that no later code reaches the destroyed box.
             boite = nullptr;
         }},
        {"closed never having shown the demonstration: nothing to free but the box",
         [&] {
             Commande(226);
             ASSERT_NE(Cadre().APropos, nullptr);
             // A box that never showed its demonstration has no figure to free.
             EXPECT_EQ(Cadre().APropos->FigureDemo, nullptr);
             // Closed with command 226 and 1 in the high word of lParam, as in the first test.
             SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().APropos, nullptr);
         }},
    };
    for (const Ligne& l : lignes) {
        SCOPED_TRACE(l.cas);
        l.joue();
    }
}

} // namespace
} // namespace quelvix::test
