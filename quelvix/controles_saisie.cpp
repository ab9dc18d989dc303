#include "controles_saisie.h"

#include <algorithm>
#include <cmath>

#include "utilitaires.h"
#include "vantrel.h"
#include "win16/gdi.h"

namespace quelvix {

namespace {

void Envoie(const cl::Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (w.Parent() && w.Parent()->hwnd)
        SendMessage(w.Parent()->hwnd, message, wParam, lParam);
}

// A panel's close box only reports, posted: the box closes the panel itself.
cl::Handler FermetureSignalee(UINT message) {
    return [message](cl::Window& w, cl::Message& m) {
        if ((m.wParam & 0xFFF0) != SC_CLOSE)
            w.DefWndProc(m);
        else if (w.Parent() && w.Parent()->hwnd)
            PostMessage(w.Parent()->hwnd, message, 0, 0);
    };
}

cl::Static* Cadre(cl::Window* boite, int x, int y, int w, int h, DWORD genre) {
    auto* s = new cl::Static(boite, -1, "", x, y, w, h, 0);
    s->attr.style = (s->attr.style & ~DWORD(SS_LEFT)) | genre;
    return s;
}

void Mesure(const std::string& texte, int16_t& haut, int16_t& bas, int16_t& largeur) {
    unsigned char s[256];
    EnChaineComptee(texte, s);
    std::uint8_t ok = 0;
    haut = bas = largeur = 0;
    ENCOMBREMENTEXPG(s, &haut, &bas, &largeur, &ok);
}

void Formule(HDC dc, const std::string& texte, double x, double y) {
    unsigned char s[256];
    EnChaineComptee(texte, s);
    EXPFORM(dc, s, x, y);
}

// The lines of a help text: cut at CR, the LF after it skipped.
std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> r;
    std::size_t p = 0;
    for (;;) {
        const std::size_t q = texte.find('\r', p);
        r.push_back(texte.substr(p, q == std::string::npos ? q : q - p));
        if (q == std::string::npos)
            return r;
        p = q + 1 + (q + 1 < texte.size() && texte[q + 1] == '\n');
    }
}

} // namespace

NotreStatic::NotreStatic(cl::Window* boite, int id, std::string texte, int x, int y, int w, int h,
                         std::uint8_t typeFonte, std::uint8_t couleur, bool gris)
    : Window(boite, texte.substr(0, 255)), texte_(texte.substr(0, 255)), type_(typeFonte),
      couleur_(couleur), gris_(gris) {
    attr.style = WS_CHILD | WS_VISIBLE;
    attr.id = id;
    attr.x = x, attr.y = y, attr.w = w, attr.h = h;
}

const char* NotreStatic::GetClassName() const {
    return gris_ ? "NotreStaticGris" : "NotreStatic";
}

void NotreStatic::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    if (gris_)
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void NotreStatic::Paint(HDC dc, PAINTSTRUCT&) {
    const int ancien = SetBkMode(dc, TRANSPARENT);
    SETFONTTAILLEETTYPE(0, type_);
    SETTEXTECOUL(dc, couleur_);
    int16_t haut, bas, largeur;
    Mesure(texte_, haut, bas, largeur);
    Formule(dc, texte_, 1.0 / LARG(), double(1 - haut) / HAUT());
    SETFONTTAILLEETTYPE(0, 0);
    SetBkMode(dc, ancien);
}

void NotreStatic::FixeCouleur(std::uint8_t couleur) {
    couleur_ = couleur;
    if (hwnd)
        InvalidateRect(hwnd, nullptr, FALSE);
}

void NotreStatic::FixeTexte(std::string texte) {
    texte_ = texte.substr(0, 255);
    // The window's own text too, for whoever reads the label as a window.
    if (hwnd) {
        SetWindowText(hwnd, texte_.c_str());
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void CadreRelief(cl::Window* boite, int x, int y, int w, int h) {
    Cadre(boite, x, y, w, h, SS_WHITEFRAME);
    Cadre(boite, x, y, w - 1, h - 1, SS_BLACKFRAME);
    Cadre(boite, x + 1, y + 1, w - 2, h - 2, SS_GRAYRECT);
}

// What shows of a white frame and a black one in a strip two pixels high at y - 1:
// a white row over a black one.
void FiletRelief(cl::Window* boite, int x, int y, int w) {
    Cadre(boite, x, y - 1, w, 1, SS_WHITEFRAME);
    Cadre(boite, x + 1, y, w - 2, 1, SS_BLACKFRAME);
}

BoutonSaisie::BoutonSaisie(cl::Window* boite, int id, std::string libelle, int x, int y, int w,
                           int h, bool defaut, std::uint8_t indice)
    : Button(boite, id, std::move(libelle), x, y, w, h, defaut), Indice(indice) {}

const cl::Handlers& BoutonSaisie::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_KEYDOWN, [](cl::Window& w, cl::Message& m) {
            auto& b = static_cast<BoutonSaisie&>(w);
            const LPARAM id = b.attr.id;
            switch (m.wParam) {
            case VK_TAB:
                Envoie(b, kMsgSaisieTab, b.Indice, id);
                return;
            case VK_RETURN:
                Envoie(b, kMsgSaisieEntree, b.Indice, id);
                return;
            case VK_ESCAPE:
            case VK_F4:
                Envoie(b, kMsgSaisieEchap, b.Indice, id);
                return;
            case VK_F1:
                Envoie(b, kMsgSaisieAide, b.Indice, id);
                return;
            default:
                b.DefWndProc(m);
            }
        });
        t.Add(cl::On::Message, WM_SYSKEYDOWN, [](cl::Window& w, cl::Message& m) {
            auto& b = static_cast<BoutonSaisie&>(w);
            if (m.wParam == VK_ESCAPE || m.wParam == VK_F4)
                Envoie(b, kMsgSaisieEchap, b.Indice, b.attr.id);
            else if (m.wParam == VK_F1)
                Envoie(b, kMsgSaisieAide, b.Indice, b.attr.id);
            else
                b.DefWndProc(m);
        });
        return t;
    }();
    return table;
}

BoutonSymbole::BoutonSymbole(cl::Window* boite, int id, std::string texte, int x, int y, int w,
                             int h, std::uint8_t indice)
    : Button(boite, id, "", x, y, w, h, false), Indice(indice), Texte(texte.substr(0, 255)) {
    attr.style = (attr.style & ~DWORD(0x0F)) | BS_OWNERDRAW;
}

const cl::Handlers& BoutonSymbole::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Notification, BN_CLICKED, [](cl::Window& w, cl::Message&) {
            auto& b = static_cast<BoutonSymbole&>(w);
            // The message number is the id less the index, from 1024.
            Envoie(b, UINT(b.attr.id - b.Indice + 1024), b.Indice, 0);
        });
        return t;
    }();
    return table;
}

int BoutonSymbole::Largeur(const std::string& texte) {
    SAUVEFONT();
    SETFONTTAILLEETTYPE(1, 0);
    int16_t haut, bas, largeur;
    Mesure(texte, haut, bas, largeur);
    RECUPEREFONT();
    // Centred, the text then keeps a blank column inside the frame on each side.
    return std::max(28, largeur + 6);
}

void BoutonSymbole::Dessine(const DRAWITEMSTRUCT& d) const {
    const int w = d.rcItem.right - d.rcItem.left, h = d.rcItem.bottom - d.rcItem.top;
    // The frame is given in pixels; the text below in cells of the small size.
    DESSINERECTANGLE(d.hDC, 0, 0, w, h, 1, 11);
    SETFONTTAILLEETTYPE(1, 0);
    const double l = LARG(), ht = HAUT();
    SETTEXTECOUL(d.hDC, 11);
    int16_t haut, bas, largeur;
    Mesure(Texte, haut, bas, largeur);
    unsigned char s[256];
    EnChaineComptee(Texte, s);
    EXPFORMTAILLETYPCOL(d.hDC, s, ((w - largeur) / 2 - 1) / l, (HAUT() / 2 + 2) / ht, 1, 0, 11);
    SETFONTTAILLE(0);
}

EditionLigne::EditionLigne(cl::Window* boite, int id, std::string texte, int x, int y, int w, int h,
                           std::size_t limite, std::uint8_t ligne)
    : Edit(boite, id, std::move(texte), x, y, w, h, limite + 1, false), Ligne(ligne) {
    transfer = false;
}

const cl::Handlers& EditionLigne::Table() const {
    // The edit commands of the library's edit stay.
    static const cl::Handlers table = [this] {
        cl::Handlers t(&cl::Edit::Table());
        t.Add(cl::On::Message, WM_KEYDOWN, [](cl::Window& w, cl::Message& m) {
            auto& e = static_cast<EditionLigne&>(w);
            switch (m.wParam) {
            case VK_TAB:
            case VK_RETURN:
            case VK_ESCAPE:
                return; // they come as characters
            case VK_UP:
                Envoie(e, kMsgSaisieHaut, e.Ligne, 0);
                return;
            case VK_DOWN:
                Envoie(e, kMsgSaisieBas, e.Ligne, 0);
                return;
            case VK_F1:
                Envoie(e, kMsgSaisieAide, e.Ligne, 0);
                return;
            default:
                e.DefWndProc(m);
            }
        });
        t.Add(cl::On::Message, WM_CHAR, [](cl::Window& w, cl::Message& m) {
            auto& e = static_cast<EditionLigne&>(w);
            switch (m.wParam) {
            case '\r':
                Envoie(e, kMsgSaisieEntree, e.Ligne, 0);
                return;
            case '\t':
                Envoie(e, kMsgSaisieTab, e.Ligne, 0);
                return;
            case 27:
                Envoie(e, kMsgSaisieEchap, e.Ligne, 0);
                return;
            default:
                e.DefWndProc(m);
            }
        });
        t.Add(cl::On::Message, WM_SYSKEYDOWN, [](cl::Window& w, cl::Message& m) {
            auto& e = static_cast<EditionLigne&>(w);
            if (m.wParam == VK_ESCAPE || m.wParam == VK_F4)
                Envoie(e, kMsgSaisieEchap, e.Ligne, e.attr.id);
            else
                e.DefWndProc(m);
        });
        t.Add(cl::On::Message, WM_SETFOCUS, [](cl::Window& w, cl::Message& m) {
            auto& e = static_cast<EditionLigne&>(w);
            e.DefWndProc(m);
            // The activation's number is the id less the line, from 1024 (ids are
            // 19 + line); the keys keep the box's own numbers whatever the id.
            Envoie(e, UINT(e.attr.id - e.Ligne + 1024), e.Ligne, 0);
        });
        return t;
    }();
    return table;
}

ListeChoix::ListeChoix(cl::Window* boite, int id, int x, int y, int w, std::size_t limite)
    : ComboBox(boite, id, x, y, w, 72, CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, limite + 1) {}

const cl::Handlers& ListeChoix::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_KEYDOWN, [](cl::Window& w, cl::Message& m) {
            const WPARAM id = WPARAM(w.attr.id);
            switch (m.wParam) {
            case VK_RETURN:
                Envoie(w, kMsgSaisieEntree, id, 0);
                return;
            case VK_TAB:
                Envoie(w, kMsgSaisieTab, id, 0);
                return;
            case VK_ESCAPE:
                Envoie(w, kMsgSaisieEchap, id, 0);
                return;
            case VK_F1:
                Envoie(w, kMsgSaisieAide, id, 0);
                return;
            default:
                w.DefWndProc(m);
            }
        });
        t.Add(cl::On::Message, WM_SYSKEYDOWN, [](cl::Window& w, cl::Message& m) {
            if (m.wParam == VK_ESCAPE || m.wParam == VK_F4)
                Envoie(w, kMsgSaisieEchap, WPARAM(w.attr.id), w.attr.id);
            else
                w.DefWndProc(m);
        });
        t.Add(cl::On::Message, WM_SETFOCUS, [](cl::Window& w, cl::Message& m) {
            w.DefWndProc(m);
            Envoie(w, kMsgLigneActive, WPARAM(w.attr.id), 0);
        });
        return t;
    }();
    return table;
}

PanneauApercu::PanneauApercu(cl::Window* boite, int x, int y, const std::string& expression)
    : Window(boite, TexteRessource(6165).substr(0, 15)) {
    SETFONTTAILLE(0);
    int16_t haut, bas, largeur;
    Mesure(expression, haut, bas, largeur);
    const int w = std::max(largeur + 20, 80), hf = bas - haut + 5;
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    attr.x = x, attr.y = y, attr.w = w, attr.h = hf + 65;
    new NotreStatic(this, 100, expression, (w - (largeur + 20)) / 2, 0, largeur + 20, hf, 0, 1);
    new cl::Button(this, 15, "Ok", (w - 30) / 2, attr.h - 60, 30, 30, true);
}

void PanneauApercu::SetupWindow() {
    Window::SetupWindow();
    if (Window* ok = ChildWithId(15))
        ok->Focus();
}

const cl::Handlers& PanneauApercu::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Child, 15,
              [](cl::Window& w, cl::Message&) { Envoie(w, kMsgFermeApercu, 0, 0); });
        t.Add(cl::On::Message, WM_SYSCOMMAND, FermetureSignalee(kMsgFermeApercu));
        return t;
    }();
    return table;
}

AidePrototype::AidePrototype(cl::Window* boite, int x, int y, const char* texte)
    : Window(boite, "Aide pour prototype"), texte_(texte ? texte : "") {
    SETFONTTAILLE(0);
    int h = 5, w = 170;
    for (const std::string& l : Lignes(texte_)) {
        int16_t haut, bas, largeur;
        Mesure(l, haut, bas, largeur);
        h += bas - haut + 1;
        w = std::max(w, largeur + 20);
    }
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    attr.x = x, attr.y = y, attr.w = w, attr.h = h + 65;
    const int bx = (w - 170) / 3;
    new cl::Button(this, 15, "Fermer", bx, attr.h - 60, 60, 30, true);
    new cl::Button(this, 16, "Aide g\xE9n\xE9rale", 2 * bx + 60, attr.h - 60, 100, 30, false);
}

void AidePrototype::SetupWindow() {
    Window::SetupWindow();
    if (Window* fermer = ChildWithId(15))
        fermer->Focus();
}

void AidePrototype::Paint(HDC dc, PAINTSTRUCT&) {
    const int ancien = SetBkMode(dc, TRANSPARENT);
    SETFONTTAILLEETTYPE(0, 0);
    SETTEXTECOUL(dc, 1);
    int y = 1;
    for (const std::string& l : Lignes(texte_)) {
        int16_t haut, bas, largeur;
        Mesure(l, haut, bas, largeur);
        Formule(dc, l, 1.0 / LARG(), double(y - haut) / HAUT());
        y += bas - haut + 1;
    }
    SetBkMode(dc, ancien);
}

const cl::Handlers& AidePrototype::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Child, 15,
              [](cl::Window& w, cl::Message&) { Envoie(w, kMsgAidePrototype, 0, 0); })
            .Add(cl::On::Child, 16,
                 [](cl::Window& w, cl::Message&) { Envoie(w, kMsgAidePrototype, 1, 0); })
            .Add(cl::On::Message, WM_SYSCOMMAND, FermetureSignalee(kMsgAidePrototype));
        return t;
    }();
    return table;
}

} // namespace quelvix
