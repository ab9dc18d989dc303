#include "desktop_fixture.h"

#include <cstdlib>
#include <string>

using MessageBoxes = DesktopTest;

TEST_F(MessageBoxes, ScriptedAnswerIsReturnedAndFocusComesBack) {
    HWND main = Top("Principale", 10, 10, 300, 200);
    HWND second = Top("Seconde", 320, 10, 300, 200);
    HWND child = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, second, nullptr,
                              nullptr, nullptr);
    SetFocus(child);
    win16::RunUntilIdle();
    win16::AnswerMessageBoxes({IDNO});
    int answer = MessageBox(nullptr, "Le fichier\nexiste d\xE9j\xE0, le remplacer ?", "carre.qvf",
                            MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_TASKMODAL);
    EXPECT_EQ(answer, IDNO);
    ASSERT_EQ(win16::MessageBoxHistory().size(), 1u);
    const auto& shown = win16::MessageBoxHistory().back();
    EXPECT_EQ(shown.text, "Le fichier\nexiste d\xE9j\xE0, le remplacer ?");
    EXPECT_EQ(shown.caption, "carre.qvf");
    EXPECT_EQ(shown.answer, IDNO);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(second));
    EXPECT_EQ(display->tones().size(), 1u); // the exclamation beep
}

TEST_F(MessageBoxes, KeysAndClicksAnswerAndTheProgramWaitsMeanwhile) {
    HWND main = Top("Principale", 10, 10, 300, 200);
    win16::RunUntilIdle();
    struct Case {
        UINT style;
        std::vector<std::uint16_t> keys;
        int answer;
    } cases[] = {
        {MB_OK, {host::scan::Enter}, IDOK},
        {MB_OK, {host::scan::Escape}, IDOK},
        {MB_YESNO, {host::scan::Escape, host::scan::N}, IDNO}, // no Cancel: Escape does nothing
        {MB_YESNO | MB_DEFBUTTON2, {host::scan::Enter}, IDNO},
        {MB_YESNOCANCEL, {host::scan::Right, host::scan::Right, host::scan::Enter}, IDCANCEL},
        {MB_YESNOCANCEL, {host::scan::Escape}, IDCANCEL},
        {MB_OKCANCEL, {host::scan::O}, 0 /* no mnemonic: then Enter */},
    };
    bool disabled_meanwhile = false;
    on[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
        disabled_meanwhile = !IsWindowEnabled(main);
        return true;
    };
    for (const auto& c : cases) {
        // The user takes a moment: the program's timer ticks while the box waits.
        display->wait(10);
        for (auto k : c.keys)
            display->key(k);
        if (c.answer == 0)
            display->key(host::scan::Enter);
        disabled_meanwhile = false;
        SetTimer(main, 1, 1, nullptr);
        int answer = MessageBox(main, "Question", "Titre", c.style);
        KillTimer(main, 1);
        EXPECT_EQ(answer, c.answer ? c.answer : IDOK) << c.style;
        EXPECT_TRUE(disabled_meanwhile);
        EXPECT_TRUE(IsWindowEnabled(main));
    }
    // A click on the second button of a yes/no box: the buttons sit side by side
    // in the middle of the bottom row of the centred box.
    on[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
        KillTimer(main, 1);
        RECT r;
        GetWindowRect(GetActiveWindow(), &r);
        display->click((r.left + r.right) / 2 + 6 + 36, r.bottom - 4 - 16 - 12);
        return true;
    };
    SetTimer(main, 1, 1, nullptr);
    display->wait(5);
    EXPECT_EQ(MessageBox(main, "Question", "Titre", MB_YESNO), IDNO);
}

TEST_F(MessageBoxes, ABoxShownWhileTheMouseIsCapturedAnswersAClick) {
    HWND main = Top("Principale", 10, 10, 300, 200);
    HWND child = CreateWindow("Essai", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, main, nullptr,
                              nullptr, nullptr);
    win16::RunUntilIdle();
    SetCapture(child); // a wait cursor or a drag in a document window holds the mouse
    on[WM_TIMER] = [&](HWND, WPARAM, LPARAM, LRESULT&) {
        KillTimer(main, 1);
        RECT r;
        GetWindowRect(GetActiveWindow(), &r);
        display->click((r.left + r.right) / 2 + 6 + 36, r.bottom - 4 - 16 - 12);
        return true;
    };
    SetTimer(main, 1, 1, nullptr);
    display->wait(5);
    EXPECT_EQ(MessageBox(nullptr, "Question", "Titre", MB_YESNO | MB_TASKMODAL), IDNO);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MessageBoxes, WithoutInputTheBoxGivesUpWithCancel) {
    Top("Principale", 10, 10, 300, 200);
    EXPECT_EQ(MessageBox(nullptr, "Rien", "Titre", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Rien", "Titre", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

// Without a screen the box is written on standard error, its code-page text in
// the character set of the user's locale, one line whatever its line breaks.
TEST_F(MessageBoxes, HeadlessBoxesReachTheTerminalInItsCharacterSet) {
    Top("Principale", 10, 10, 300, 200);
    const char* old = std::getenv("LC_ALL");
    const std::string kept = old ? old : "";
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {
        {"C.UTF-8", "Fen\xC3\xAAtre: SansNom n\xC2\xB0" "1 ferm\xC3\xA9" "e\n"},
        {"C", "Fen?tre: SansNom n?1 ferm?e\n"},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        win16::AnswerMessageBoxes({IDOK});
        testing::internal::CaptureStderr();
        MessageBox(nullptr, "SansNom n\xB0" "1\r\nferm\xE9" "e", "Fen\xEAtre", MB_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown) << c.locale;
    }
    if (old)
        ::setenv("LC_ALL", kept.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// Whatever a closed box covered shows again as it was: frames, menu bars, scroll bars
// and client areas. The edit control lies one pixel over its window's frame on each
// side, as a text editor places it to hide its own edges.
TEST_F(MessageBoxes, AClosedBoxLeavesWhatItCoveredAsItWas) {
    struct Place {
        int x, y, w, h;
    };
    // The box is centred on the 640 x 480 screen: each window has edges under it.
    for (Place p : {Place{60, 40, 300, 240}, Place{300, 230, 300, 200}, Place{20, 180, 600, 80}}) {
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 101, "&Fichier");
        HWND editor = CreateWindow("Essai", "Editeur",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                       WS_MAXIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE,
                                   p.x, p.y, p.w, p.h, nullptr, bar, nullptr, nullptr);
        RECT c;
        GetClientRect(editor, &c);
        CreateWindow("EDIT", "texte",
                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, -1, -1,
                     c.right + 2, c.bottom + 2, editor, nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
        const host::FrameBuffer before = display->frame();
        display->key(host::scan::Enter);
        MessageBox(nullptr,
                   "Il n'existe pas de figure\nnomm\xE9"
                   "e essai.qvf",
                   "Erreur !", MB_ICONEXCLAMATION | MB_TASKMODAL);
        win16::RunUntilIdle();
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                changed += before.pixel(x, y) != display->frame().pixel(x, y);
        EXPECT_EQ(changed, 0) << p.x << "," << p.y;
        // The frame's inner line runs on under the edit control's edge.
        RECT r;
        GetWindowRect(editor, &r);
        const int f = GetSystemMetrics(SM_CYFRAME);
        EXPECT_EQ(display->frame().pixel((r.left + r.right) / 2, r.bottom - f), 0u);
        DestroyWindow(editor);
        win16::RunUntilIdle();
    }
}

// A text wider than the screen is broken into lines, after a blank where one
// fits: the whole box, and so every word of it, stays on the screen.
TEST_F(MessageBoxes, ALongTextIsBrokenIntoLinesThatFitTheScreen) {
    const auto shown = [&](const std::string& text) {
        RECT r{};
        display->call([&] { GetWindowRect(GetActiveWindow(), &r); });
        display->key(host::scan::Enter);
        MessageBox(nullptr, text.c_str(), "Impression", MB_OK | MB_TASKMODAL);
        return r;
    };
    const RECT one_line = shown("Court.");
    const std::string words = "Le choix de l'imprimante ne pourra pas \xEAtre gard\xE9 pour la "
                              "prochaine fois : impossible d'\xE9\x63rire dans le dossier des "
                              "r\xE9glages que voici.";
    const std::string path = "/home/" + std::string(120, 'x') + "/quelvix";
    // Indented, with no blank after the indent within the room.
    const std::string indented = "  " + std::string(120, 'y') + " fin";
    for (const std::string& text : {words, path, indented}) {
        const RECT r = shown(text);
        EXPECT_GE(r.left, 0) << text;
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN)) << text;
        EXPECT_GE(r.bottom - r.top, one_line.bottom - one_line.top + 16) << "one line: " << text;
    }
}
