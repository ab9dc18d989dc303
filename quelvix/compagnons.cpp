/*
 * Builds the small windows that accompany a figure window: a history window showing one formatted
 * phrase with a next and an abandon button, an object-information window showing a phrase, a
 * status line or both, and a child window showing a piloted value. The first two render their text
 * once into a metafile, which Paint replays, and size themselves from the measured extent of the
 * phrase. Wide contents scroll sideways in steps of kUniteDefilement pixels. None of them acts on
 * the figure itself: each reports to its parent by a posted or sent message, and the figure window
 * closes or updates it. Each class's handler table is built once and shared by all its instances.
 */
#include "compagnons.h"

#include <algorithm>

#include "classlib/controls.h"
#include "classlib/scroller.h"
#include "utilitaires.h"
#include "vantrel.h"

namespace quelvix {

namespace {
// Pixels per scroll step; the scroll ranges below count these steps.
constexpr int kUniteDefilement = 15;
constexpr int kIdSuivant = 1, kIdAbandon = 2;

// Keeps at most n characters; a shorter string comes back whole.
std::string Coupe(const std::string& s, std::size_t n) {
    return s.substr(0, n);
}

// The measuring and drawing calls take this 256-byte buffer rather than the std::string.
struct Chaine {
    explicit Chaine(const std::string& s) { EnChaineComptee(s, octets); }
    unsigned char octets[256];
};

// Creates the scroller on first use and reuses it afterwards. The range is the number of 15-pixel
// steps by which the content overhangs the window, plus one, never below mini pixels' worth:
// content 400 in a window 250 gives (400 - 250 + 15) / 15 = 11, while content 120 gives max(mini,
// -115), so 1 step with mini 15 and 0 with mini 0.
void DeclareDefilement(cl::Window& w, int largeur_contenu, int largeur, int mini) {
    if (!w.scroller)
        w.scroller = std::make_unique<cl::Scroller>(&w, kUniteDefilement, 1, 0, 0);
    w.scroller->SetRange(
        std::max(mini, largeur_contenu - largeur + kUniteDefilement) / kUniteDefilement, 0);
}

// The close box and the loss of the activation both ask the figure window to close it.
void FermeParLaBoiteOuLaDesactivation(cl::Handlers& t, void (*ferme)(cl::Window&)) {
    t.Add(cl::On::Message, WM_ACTIVATE, [ferme](cl::Window& w, cl::Message& m) {
         // The base answer first: it gives the buttons their keys.
         if (const cl::Handler* h = cl::Window::BaseTable().Find(cl::On::Message, WM_ACTIVATE))
             (*h)(w, m);
         else
             w.DefWndProc(m);
         // Only a real deactivation closes; WA_ACTIVE and WA_CLICKACTIVE leave the window open.
         if (LOWORD(m.wParam) == WA_INACTIVE)
             ferme(w);
     }).Add(cl::On::Message, WM_SYSCOMMAND, [ferme](cl::Window& w, cl::Message& m) {
        // The system uses the four low bits of wParam, so they are masked before comparing.
        if ((m.wParam & 0xFFF0) == SC_CLOSE)
            ferme(w);
        else
            w.DefWndProc(m);
    });
}

// Plays nothing when no metafile is held.
void Joue(HDC dc, HMETAFILE image) {
    if (image)
        PlayMetaFile(dc, image);
}

} // namespace

// Strips the system menu down to Move, Close, Size when taille is set, and one separator directly
// above Close.
void ReduitMenuSysteme(HWND hwnd, bool taille) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu)
        return;
    bool separateur = false;
    // Walks from the last item to the first, so deleting by position never shifts an item not yet
    // visited; items after k are already the kept ones, which is why k + 1 can be tested against
    // SC_CLOSE.
    for (int k = GetMenuItemCount(menu) - 1; k >= 0; --k) {
        const UINT id = GetMenuItemID(menu, k);
        // The separateur flag lets only the first such id-0 item found from the bottom survive.
        const bool garde = id == SC_MOVE || id == SC_CLOSE || (taille && id == SC_SIZE) ||
                           (id == 0 && !separateur && k + 1 < GetMenuItemCount(menu) &&
                            GetMenuItemID(menu, k + 1) == SC_CLOSE);
        if (id == 0 && garde)
            separateur = true;
        if (!garde)
            DeleteMenu(menu, UINT(k), MF_BYPOSITION);
    }
}

// History.

FenetreHistorique::FenetreHistorique(cl::Window* figure, std::string phrase, bool fin)
    : Window(figure, TexteRessource(6168)), Phrase(Coupe(phrase, 255)), Fin(fin) {
    // Runs first because it sets HauteurFenetre, YBoutons and LargeurContenu, which the layout
    // below uses.
    RemplitHistorique();
    RECT r{};
    if (figure && figure->hwnd)
        GetWindowRect(figure->hwnd, &r);
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_HSCROLL;
    // Two pixels in from the figure window's left edge; without a figure handle r stays zero and x
    // is 2.
    attr.x = r.left + 2;
    attr.w = 2 * GetSystemMetrics(SM_CXFRAME) + 250;
    attr.h = HauteurFenetre;
    attr.y = 2;
    DeclareDefilement(*this, LargeurContenu, attr.w, kUniteDefilement);
    // Labels are cut to 8 characters; both buttons sit on the line YBoutons below the phrase.
    suivant_ = new cl::Button(this, kIdSuivant, Coupe(TexteRessource(6112), 8), 4, YBoutons, 30,
                              HauteurBouton, true);
    abandon_ = new cl::Button(this, kIdAbandon, Coupe(TexteRessource(6114), 8), 38, YBoutons, 60,
                              HauteurBouton, false);
    // At the end the abandon button is created hidden, leaving only the next button, which then
    // closes.
    if (Fin)
        abandon_->attr.style &= ~DWORD(WS_VISIBLE);
}

FenetreHistorique::~FenetreHistorique() {
    if (Image)
        DeleteMetaFile(Image);
}

void FenetreHistorique::RemplitHistorique() {
    const Chaine s(Phrase);
    std::int16_t t = 0, b = 0, w = 0;
    std::uint8_t ok = 0;
    ENCOMBREMENTEXPG(s.octets, &t, &b, &w, &ok);
    // Buttons sit 6 pixels under the phrase's height: t = -12 and b = 4 give 22.
    YBoutons = b - t + 6;
    // Shifts the drawing so that t maps to y 2: t = -12 gives 14.
    const int reference = 2 - t;
    // At least 120 pixels, else 10 more than the measured width: w = 80 gives 120, w = 300 gives
    // 310.
    LargeurContenu = std::max(w + 10, 120);
    // The outer height adds the caption, both frame edges and the horizontal scroll bar, as the
    // window's style has all three.
    HauteurFenetre = YBoutons + HauteurBouton + 4 + GetSystemMetrics(SM_CYCAPTION) +
                     2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL);
    HDC mf = CreateMetaFile(nullptr);
    SETFONTTAILLEETTYPE(0, 0);
    // The colour depends on whether the phrase contains the text of resource 6169.
    SETTEXTECOUL(mf, Phrase.find(TexteRessource(6169)) != std::string::npos ? 4 : 1);
    EXPFORMSTYLE(mf, s.octets, 1.0 / LARG(), double(reference) / HAUT(), 2);
    // Image must be free here; MetAJourHistorique deletes the old one before calling.
    Image = CloseMetaFile(mf);
}

void FenetreHistorique::SetupWindow() {
    Window::SetupWindow();
    // Keeps the Size item, since this window has a thick frame.
    ReduitMenuSysteme(hwnd, true);
    EnableKBHandler();
    SetFocus(hwnd);
}

void FenetreHistorique::Paint(HDC dc, PAINTSTRUCT&) {
    Joue(dc, Image);
}

// Rebuilds the image for a new phrase and lays out in place: position and width are kept, the
// height and the buttons' line follow the new phrase, and the scroll range is recomputed for the
// current width.
void FenetreHistorique::MetAJourHistorique(std::string phrase, bool fin) {
    Phrase = Coupe(phrase, 255);
    Fin = fin;
    if (Image)
        DeleteMetaFile(Image);
    Image = nullptr;
    RemplitHistorique();
    RECT r{};
    GetWindowRect(hwnd, &r);
    DeclareDefilement(*this, LargeurContenu, r.right - r.left, kUniteDefilement);
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, HauteurFenetre, TRUE);
    MoveWindow(suivant_->hwnd, 4, YBoutons, 30, HauteurBouton, TRUE);
    MoveWindow(abandon_->hwnd, 38, YBoutons, 60, HauteurBouton, TRUE);
    ShowWindow(abandon_->hwnd, Fin ? SW_HIDE : SW_SHOW);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Without a parent nothing is reported. poste chooses PostMessage, which returns at once, over
// SendMessage, which waits for the figure window; wParam carries 0 or kAbandon, the low word of
// lParam the code.
void FenetreHistorique::Signale(bool poste, WPARAM w, WORD code) {
    if (!Parent())
        return;
    if (poste)
        PostMessage(Parent()->hwnd, kMsgHistorique, w, MAKELONG(code, 0));
    else
        SendMessage(Parent()->hwnd, kMsgHistorique, w, MAKELONG(code, 0));
}

const cl::Handlers& FenetreHistorique::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreHistorique;
        auto ferme = [](cl::Window& w) {
            auto& f = static_cast<F&>(w);
            // Posted rather than sent, so the figure window acts after this handler returns; once
            // at the end, closing is not an abandon.
            f.Signale(true, f.Fin ? 0 : kAbandon, kCodeFerme);
        };
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Child, kIdSuivant,
              [](cl::Window& w, cl::Message&) {
                  auto& f = static_cast<F&>(w);
                  // At the end, the next button closes instead of asking for the next step.
                  f.Signale(false, 0, f.Fin ? kCodeFerme : kCodeSuivant);
              })
            .Add(cl::On::Child, kIdAbandon,
                 [](cl::Window& w, cl::Message&) {
                     static_cast<F&>(w).Signale(false, kAbandon, kCodeFerme);
                 })
            .Add(cl::On::Message, WM_SIZE, [](cl::Window& w, cl::Message& m) {
                // Default handling first, then the range follows the new client width in the low
                // word of lParam.
                w.DefWndProc(m);
                auto& f = static_cast<F&>(w);
                DeclareDefilement(f, f.LargeurContenu, LOWORD(m.lParam), kUniteDefilement);
            });
        FermeParLaBoiteOuLaDesactivation(t, ferme);
        return t;
    }();
    return table;
}

// Object information.

FenetreInfoObjet::FenetreInfoObjet(cl::Window* figure, int x, int y, const std::string& phrase,
                                   int etat)
    : Window(figure, TexteRessource(6176)) {
    const Chaine s(phrase);
    // y2 = 1 puts the status line at the top when there is no phrase; separateur stays -1 unless
    // both parts show.
    int h = 0, y1 = 0, y2 = 1, separateur = -1;
    // etat 1 shows the status line only, 0 the phrase only, any other value both.
    if (etat != 1) {
        std::int16_t t = 0, b = 0, w = 0;
        std::uint8_t ok = 0;
        ENCOMBREMENTEXPG(s.octets, &t, &b, &w, &ok);
        h += b - t + 4;
        y1 = 2 - t;
        LargeurContenu = std::max(w + 10, 216);
    }
    std::string statut;
    if (etat != 0) {
        // With both parts a separator goes under the phrase: t = -10, b = 3 give h 17, separateur
        // 17, y2 22, h 22, then 40 with the status line's 18.
        if (etat != 1) {
            separateur = h;
            y2 = h + 5;
            h += 5;
        }
        h += 18;
        // The status text is resource 6169 + etat, cut to 80 characters.
        statut = Coupe(TexteRessource(UINT(6169 + etat)), 80);
        // The line starts one pixel in and the window has a border on each side:
        // 8 pixels a character alone would cut the last letter.
        LargeurContenu = std::max(LargeurContenu, 8 * int(statut.size()) + 3);
    }
    h += GetSystemMetrics(SM_CYCAPTION);
    HDC mf = CreateMetaFile(nullptr);
    SETFONTTAILLEETTYPE(0, 0);
    if (etat != 1) {
        SETTEXTECOUL(mf, 1);
        EXPFORMSTYLE(mf, s.octets, 1.0 / LARG(), double(y1) / HAUT(), 2);
    }
    if (separateur >= 0)
        DESSINESEGMENT(mf, 0, separateur, LargeurContenu, separateur, 1, 11);
    if (!statut.empty()) {
        SETTEXTECOUL(mf, 4);
        const Chaine st(statut);
        EMESS(mf, st.octets, 1.0 / LARG(), double(y2) / HAUT());
    }
    Image = CloseMetaFile(mf);
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    const int cadre = 2 * GetSystemMetrics(SM_CXFRAME) + 300;
    // Content that fits gets a fixed window exactly its width; wider content gets a sizable window
    // capped at 300 pixels plus both frame edges, whose height adds the frames and the scroll bar.
    if (LargeurContenu <= cadre) {
        attr.style |= WS_BORDER;
        attr.w = LargeurContenu;
        attr.h = h;
    } else {
        // Tells SetupWindow and the WM_SIZE handler that this window scrolls.
        Defile = true;
        attr.style |= WS_THICKFRAME | WS_HSCROLL;
        attr.w = cadre;
        attr.h = h + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL);
        DeclareDefilement(*this, LargeurContenu, attr.w, 0);
    }
    Hauteur = attr.h;
    // Opens left of x with a 10-pixel gap, clamped at 0, and 5 pixels below y: x = 100 with width
    // 216 gives 0.
    attr.x = std::max(x - attr.w - 10, 0);
    attr.y = y + 5;
}

FenetreInfoObjet::~FenetreInfoObjet() {
    if (Image)
        DeleteMetaFile(Image);
}

void FenetreInfoObjet::SetupWindow() {
    Window::SetupWindow();
    // The Size item stays only for the scrolling, sizable window.
    ReduitMenuSysteme(hwnd, Defile);
}

void FenetreInfoObjet::Paint(HDC dc, PAINTSTRUCT&) {
    Joue(dc, Image);
}

const cl::Handlers& FenetreInfoObjet::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreInfoObjet;
        auto ferme = [](cl::Window& w) {
            // Without a parent no message is posted.
            if (w.Parent())
                PostMessage(w.Parent()->hwnd, kMsgFinInfoObjet, 0, 0);
        };
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_SIZE, [](cl::Window& w, cl::Message& m) {
            w.DefWndProc(m);
            auto& f = static_cast<F&>(w);
            // A fixed window has no scroller to update.
            if (f.Defile)
                DeclareDefilement(f, f.LargeurContenu, LOWORD(m.lParam), 0);
        });
        FermeParLaBoiteOuLaDesactivation(t, ferme);
        return t;
    }();
    return table;
}

// Piloting value.

FenetrePlusMoins::FenetrePlusMoins(cl::Window* figure, int x, int y, double valeur)
    : Window(figure, ""), TexteValeur(Coupe(NombreEnTexte(valeur), 255)) {
    attr.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    attr.x = x;
    attr.y = y;
    attr.h = HAUT() + 10;
    // One LARG() per character plus a 10-pixel margin: with LARG() of 8, "12.5" gives 42.
    attr.w = LARG() * int(TexteValeur.size()) + 10;
}

void FenetrePlusMoins::Paint(HDC dc, PAINTSTRUCT&) {
    // The box is given the window's size: a box fills short of its right and
    // bottom edges, and the client area's size would leave them white.
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Font size set for this drawing only; the line after it restores the setting the other
    // windows draw with.
    SETFONTTAILLE(0);
    const Chaine s(TexteValeur);
    EMESSSTYLEPAVE(dc, s.octets, 0, 0, r.right - r.left, r.bottom - r.top, 14, 0, 2);
    SETFONTTAILLEETTYPE(0, 0);
}

void FenetrePlusMoins::AfficheValeurPilotee(double valeur) {
    const std::string texte = Coupe(NombreEnTexte(valeur), 255);
    // Width follows the character count only, height is kept; the same length with other digits
    // repaints without resizing.
    if (texte.size() != TexteValeur.size()) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        attr.w = LARG() * int(texte.size()) + 10;
        SetWindowPos(hwnd, nullptr, 0, 0, attr.w, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (texte != TexteValeur) {
        TexteValeur = texte;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

const cl::Handlers& FenetrePlusMoins::Table() const {
    static const cl::Handlers table = [] {
        // Returns 0 without a parent.
        auto envoie = [](cl::Window& w, WPARAM x, LPARAM l) {
            return w.Parent() ? SendMessage(w.Parent()->hwnd, kMsgPilotageClavier, x, l) : 0;
        };
        auto rend_focus = [](cl::Window& w) {
            if (w.Parent())
                SetFocus(w.Parent()->hwnd);
        };
        cl::Handlers t(&Window::BaseTable());
        // Losing focus by any means asks the figure window to end piloting; posted, so it is
        // handled after this message.
        t.Add(cl::On::Message, WM_KILLFOCUS,
              [](cl::Window& w, cl::Message& m) {
                  w.DefWndProc(m);
                  if (w.Parent())
                      PostMessage(w.Parent()->hwnd, kMsgPilotageClavier, 0,
                                  MAKELONG(kCodeFerme, 0));
              })
            .Add(cl::On::Message, WM_CHAR,
                 [envoie, rend_focus](cl::Window& w, cl::Message& m) {
                     // The figure window replays + and - as characters, and the focus stays here.
                     if (m.wParam == '+' || m.wParam == '-') {
                         envoie(w, m.wParam, MAKELONG(kCodeRejoueCaractere, 0));
                         return;
                     }
                     // Any other character is handed over for replay as WM_CHAR; giving the focus
                     // back then fires WM_KILLFOCUS and with it the close message.
                     envoie(w, m.wParam, MAKELONG(kCodeRejoueMessage, WM_CHAR));
                     rend_focus(w);
                 })
            .Add(cl::On::Message, WM_KEYDOWN,
                 [envoie, rend_focus](cl::Window& w, cl::Message& m) {
                     // These keys make "+" and "-" (the keypad's, "6" and "=" of the
                     // French keyboard, "-" of the others): they go on to give their
                     // characters; so does Shift, which "+" wants on the main keys.
                     if (m.wParam == 107 || m.wParam == 109 || m.wParam == 54 || m.wParam == 187 ||
                         m.wParam == 189 || m.wParam == VK_SHIFT) {
                         w.DefWndProc(m);
                         return;
                     }
                     // Other keys are replayed as WM_KEYDOWN, and the focus returns to the figure
                     // window, ending piloting.
                     envoie(w, m.wParam, MAKELONG(kCodeRejoueMessage, WM_KEYDOWN));
                     rend_focus(w);
                 })
            .Add(cl::On::Message, WM_KEYUP, [envoie](cl::Window& w, cl::Message& m) {
                // Only the keypad's plus and minus keep their key-up here; every other key-up,
                // including those of the main keys making + and -, is forwarded.
                if (m.wParam == 107 || m.wParam == 109) {
                    w.DefWndProc(m);
                    return;
                }
                envoie(w, m.wParam, MAKELONG(kCodeRejoueMessage, WM_KEYUP));
            });
        return t;
    }();
    return table;
}

} // namespace quelvix
