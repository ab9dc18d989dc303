/*
 * A gtest fixture that puts one figure in a 400 by 300 popup window on a headless desktop and
 * plays the host between the window layer and the engine. SetUp starts the desktop, registers a
 * class whose static procedure finds the running fixture through `courant`, creates the window,
 * ties it to the figure and drains the queue. Every message that carries a recorded counter is
 * then cleared, so a test sees only what it causes itself. The procedure paints through the
 * engine, forwards input messages to its entry, and records WM_COMMAND and the engine's own
 * message range. TearDown unties the window before resetting and freeing the figure, then stops
 * the desktop.
 */
#pragma once
// A figure in a plain window of the window layer, which forwards its messages to
// the engine's entry as a host does, paints through the engine on WM_PAINT and
// keeps what the engine sends or posts back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accessors.h"
#include "drawing_records.h"
#include "host/frame_buffer.h"
#include "host/headless_display.h"
#include "interpreter.h"
#include "kormila.h"
#include "kormila/figure.h"
#include "language_text.h"
#include "redraw.h"
#include "window_messages.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila::test {

// One recorded message; the defaulted equality lets a test compare whole vectors from Recus with
// EXPECT_EQ.
struct MessageRecu {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const MessageRecu&, const MessageRecu&) = default;
};

// Each TEST_F gets a fresh Figure from the member initialiser of `f`, and the display is made in
// SetUp.
class FenetreFigure : public testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<host::HeadlessDisplay>();
        // Demarre is kept apart from SetUp because it takes any host::Display, not only the
        // headless one made here.
        Demarre(*display);
    }
    // The desktop on the given display, with the figure's window at (0, 0).
    void Demarre(host::Display& ecran) {
        win16::StartDesktop(ecran);
        // Set before CreateWindow, because creation can already call Procedure; until `fenetre` is
        // assigned, those calls fail the window check and go to DefWindowProc.
        courant = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = &Procedure;
        // The Win16 convention: a system colour index plus one stands for that colour's brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "FigureHote";
        RegisterClass(&wc);
        InitFenetreFigure(*f);
        fenetre = CreateWindow("FigureHote", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(fenetre, nullptr);
        // From here on the engine has a window to send and post its messages to.
        f->FenetreHote = fenetre;
        SetFocus(fenetre);
        AdapteFenetre(*f);
        // Drains the creation, sizing and first paint messages; the two resets below then zero
        // what they produced.
        win16::RunUntilIdle();
        recus.clear();
        peintures = 0;
    }
    void TearDown() override {
        // Untied first, so resetting the figure below has no host window to reach.
        f->FenetreHote = nullptr;
        InitialiseFigure(*f);
        if (f->TableDessins)
            LibereDessins(f->TableDessins);
        LibereBlocPoints(*f);
        win16::StopDesktop();
        courant = nullptr;
    }

    static LRESULT Procedure(HWND h, UINT m, WPARAM w, LPARAM l) {
        // A window procedure carries no context, so the static pointer is how it reaches the
        // fixture; only one fixture can run at a time.
        FenetreFigure* t = courant;
        if (!t || h != t->fenetre)
            return DefWindowProc(h, m, w, l);
        switch (m) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            // Painting goes through the engine's entry with the paint DC, and each paint is
            // counted in `peintures`.
            REPEINTFIGUREQV(t->f.get(), dc);
            EndPaint(h, &ps);
            ++t->peintures;
            return 0;
        }
        case WM_COMMAND:
            t->recus.push_back({m, w, l});
            return 0;
        case WM_SIZE: case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_TIMER:
        case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: {
            // Wrapped as the host would; the last field is 0.
            KormilaMessageFenetre msg{h, m, w, l, 0};
            TRAITEMESSAGEQV(t->f.get(), &msg);
            return 0;
        }
        default:
            // The engine's own messages, from kMsgToucheDifferee to kMsgMenuFigureModifie, are
            // recorded rather than handled.
            if (m >= kMsgToucheDifferee && m <= kMsgMenuFigureModifie) {
                t->recus.push_back({m, w, l});
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        }
    }

    // Runs a figure text (UTF-8 here) and redraws; 0 when it ran to its end.
    std::uint16_t Texte(std::string_view utf8) {
        // The 1 asks the engine to run the text; AdapteFenetre and the drain afterwards make the
        // screen show the result before the test reads it.
        const std::uint16_t r = ExecuteTexteFigure(*f, Cp(utf8), 1);
        AdapteFenetre(*f);
        win16::RunUntilIdle();
        return r;
    }
    int Objet(std::string_view nom) { return ObjetDeNom(*f, Cp(nom)); }
    Real6 Valeur(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
    void Pixel(std::string_view nom, int& x, int& y) {
        // The object's first two values, taken as figure coordinates, go through the figure's
        // mapping to window pixels.
        x = XFenetre(*f, ValeurObjet1(*f, Objet(nom)));
        y = YFenetre(*f, ValeurObjet2(*f, Objet(nom)));
    }
    // The engine's answer to a message as the host forwards it.
    bool Envoie(UINT message, WPARAM w = 0, LPARAM l = 0) {
        // Calls the engine directly, skipping the queue and the Procedure, so nothing is recorded
        // or counted.
        KormilaMessageFenetre msg{fenetre, message, w, l, 0};
        return TRAITEMESSAGEQV(f.get(), &msg);
    }
    std::uint32_t Ecran(int x, int y) {
        const auto& fb = display->frame();
        // A probe outside the frame reads as white, the same as the background.
        if (x < 0 || y < 0 || x >= fb.width() || y >= fb.height())
            return 0xFFFFFFu;
        // The top byte is masked off so callers compare plain 0xRRGGBB values.
        return fb.row(y)[x] & 0xFFFFFFu;
    }
    std::vector<MessageRecu> Recus(UINT message) const {
        // Keeps the order in which the messages came in.
        std::vector<MessageRecu> r;
        for (const auto& m : recus)
            if (m.message == message)
                r.push_back(m);
        return r;
    }

    static inline FenetreFigure* courant = nullptr;
    std::unique_ptr<host::HeadlessDisplay> display;
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
    HWND fenetre = nullptr;
    std::vector<MessageRecu> recus;
    int peintures = 0;
};

} // namespace kormila::test
