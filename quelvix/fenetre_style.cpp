#include "fenetre_style.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "classlib/controls.h"
#include "utilitaires.h"
#include "win16/controls.h"

namespace quelvix {

namespace {
constexpr int kLargeur = 98;
constexpr int kIdFermer = 1, kIdR = 2, kIdAide = 3;
constexpr UINT kCommandeStyle = 136;
// The caption of the command that opens the window.
constexpr char kTitreStyle[] = "Style crayon";

constexpr std::array<std::uint8_t, FenetreStyle::kCellules> kOutils = {
    15, 0,  6,  7,  5,  13, 4,  10, 3,  12, 1,  11, 14, 8,  2,  9,  16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 38, 35, 37, 39, 40, 41};

// Row and column of each cell, for the arrow tables.
constexpr std::array<std::uint8_t, FenetreStyle::kCellules> kLigne = {
    0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4,  4,  4,  5,  5,
    5, 4, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11};
constexpr std::array<std::uint8_t, FenetreStyle::kCellules> kColonne = {
    0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0, 1,
    2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};

using Table = std::array<std::uint8_t, 48>;
constexpr Table kBas = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 22,
                        19, 20, 21, 26, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 33,
                        34, 35, 36, 36, 37, 38, 39, 39, 40, 40, 41, 41, 0,  1,  2,  3};
constexpr Table kHaut = {40, 40, 41, 41, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                         12, 13, 14, 15, 16, 17, 18, 15, 19, 20, 21, 22, 23, 24, 25, 26,
                         27, 28, 29, 30, 31, 32, 33, 33, 34, 35, 36, 36, 37, 38, 39, 39};
constexpr Table kGauche = {3,  0,  1,  2,  7,  4,  5,  6,  11, 8,  9,  10, 15, 12, 13, 14,
                           22, 16, 17, 18, 22, 19, 20, 21, 26, 23, 24, 25, 30, 27, 28, 29,
                           33, 31, 32, 32, 36, 34, 35, 35, 39, 37, 38, 38, 41, 40, 40, 40};
constexpr Table kDroite = {1,  2,  3,  0,  5,  6,  7,  4,  9,  10, 11, 8,  13, 14, 15, 12,
                           17, 18, 22, 16, 20, 21, 22, 19, 24, 25, 26, 23, 28, 29, 30, 27,
                           32, 33, 31, 31, 35, 36, 34, 34, 38, 39, 37, 37, 41, 40, 40, 40};

struct Titre {
    int y;
    UINT texte; // 0: none
};
constexpr Titre kTitres[7] = {{78, 6154}, {133, 6155}, {169, 6156}, {210, 6157},
                              {285, 0},   {312, 6158}, {359, 0}};

HFONT Police(bool petite) {
    LOGFONT lf{};
    lf.lfHeight = petite ? 14 : 16;
    lf.lfWidth = petite ? 6 : 8;
    lf.lfWeight = 500;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::strcpy(lf.lfFaceName, "CourierNew");
    return CreateFontIndirect(&lf);
}

void Ligne(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

void Texte(HDC dc, int x, int y, const std::string& s) {
    TextOut(dc, x, y, s.c_str(), int(s.size()));
}

// Objects made for one drawing, deleted when it ends.
class Crayon {
public:
    Crayon(HDC dc, int style, int largeur, COLORREF c)
        : dc_(dc), pen_(CreatePen(style, largeur, c)), ancien_(SelectObject(dc, pen_)) {}
    ~Crayon() {
        SelectObject(dc_, ancien_);
        DeleteObject(pen_);
    }

private:
    HDC dc_;
    HPEN pen_;
    HPEN ancien_;
};

class Brosse {
public:
    Brosse(HDC dc, HBRUSH b) : dc_(dc), brush_(b), ancien_(SelectObject(dc, b)) {}
    ~Brosse() {
        SelectObject(dc_, ancien_);
        DeleteObject(brush_);
    }

private:
    HDC dc_;
    HBRUSH brush_;
    HBRUSH ancien_;
};

} // namespace

FenetreStyle::FenetreStyle(cl::Window* figure, std::uint8_t couleur)
    : Window(figure, kTitreStyle), CouleurCourante(couleur) {
    hauteur_ = GetSystemMetrics(SM_CYCAPTION) + 415;
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    attr.x = 3;
    attr.y = std::max(0, GetSystemMetrics(SM_CYSCREEN) - (hauteur_ + 25));
    attr.w = kLargeur;
    attr.h = hauteur_;
    auto place = [this](int k, int l, int t, int w, int h) {
        Cellules[std::size_t(k)] = RECT{l, t, l + w, t + h};
    };
    for (int k = 0; k < 16; ++k)
        place(k, 2 + 23 * (k % 4), 2 + 18 * (k / 4), 23, 18);
    for (int k = 0; k < 3; ++k) {
        place(16 + k, 1 + 24 * k, 92, 23, 18);
        place(19 + k, 1 + 24 * k, 111, 23, 18);
    }
    place(22, 73, 92, 23, 37);
    for (int k = 0; k < 4; ++k) {
        place(23 + k, 1 + 24 * k, 146, 23, 18);
        place(27 + k, 1 + 24 * k, 182, 23, 23);
    }
    for (int k = 0; k < 9; ++k)
        place(31 + k, 1 + 31 * (k % 3), 223 + 19 * (k / 3), 30, 18);
    const int gauche40 = std::max(0, (kLargeur - 92 + 1) / 2);
    place(40, gauche40, 284, 44, 23);
    place(41, gauche40 + 46, 284, 44, 23);
    const int b = hauteur_ - GetSystemMetrics(SM_CYCAPTION) - 27;
    const int xa = (kLargeur - 60 + 1) / 2;
    RectApercu = RECT{xa, b - 62, xa + 60, b - 37};
    RectCouleur = RECT{2, b - 28, kLargeur - 5, b - 3};
    new cl::Button(this, kIdR, "R", 2, b, 16, 25, false);
    new cl::Button(this, kIdAide, "?", 20, b, 16, 25, false);
    new cl::Button(this, kIdFermer, TexteRessource(6153).substr(0, 8), 38, b, 55, 25, true);
}

void FenetreStyle::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void FenetreStyle::SetupWindow() {
    Window::SetupWindow();
    ListeObjetsOuverte = false;
    SetFocus(hwnd);
}

int FenetreStyle::OutilCellule(int cellule) {
    return cellule >= 0 && cellule < kCellules ? kOutils[std::size_t(cellule)] : 0;
}

int FenetreStyle::CelluleSuivante(int cellule, Fleche f) {
    if (cellule < 0 || cellule >= kCellules)
        return 0;
    const std::size_t k =
        std::size_t(kLigne[std::size_t(cellule)] * 4 + kColonne[std::size_t(cellule)]);
    switch (f) {
    case Fleche::Bas:
        return kBas[k];
    case Fleche::Haut:
        return kHaut[k];
    case Fleche::Gauche:
        return kGauche[k];
    case Fleche::Droite:
        return kDroite[k];
    }
    return cellule;
}

void FenetreStyle::Signale(WORD code) const {
    if (Parent())
        SendMessage(Parent()->hwnd, WM_COMMAND, kCommandeStyle, MAKELONG(0, code));
}

void FenetreStyle::ChoisitCellule(int c) {
    if (c == kPastille) {
        if (CelluleCourante < 16) {
            CouleurCourante = std::uint8_t(OutilCellule(CelluleCourante));
            InvalidateRect(hwnd, &RectCouleur, FALSE);
            Signale(kStyleCouleurCourante);
        }
        return;
    }
    if (c < 0 || c >= kCellules)
        return;
    CelluleCourante = c;
    InvalidateRect(hwnd, &RectApercu, TRUE);
    const int outil = OutilCellule(c);
    Signale(WORD(outil + 1));
    if (ListeObjetsOuverte || outil == 41) {
        ListeObjetsOuverte = true;
        if (Parent())
            SendMessage(Parent()->hwnd, kMsgListeObjetsStyle, 0, 0);
    }
}

void FenetreStyle::ObjetsStyle() {
    EtatFocus = kIdR;
    DeplaceFocus();
    ListeObjetsOuverte = true;
    if (Parent())
        SendMessage(Parent()->hwnd, kMsgListeObjetsStyle, 0, 0);
}

void FenetreStyle::AideStyle() {
    EtatFocus = kIdAide;
    DeplaceFocus();
    Signale(kStyleAide);
}

// The button with the look becomes the default one, the others plain.
void FenetreStyle::DeplaceFocus() {
    for (int id : {kIdFermer, kIdR, kIdAide})
        if (HWND b = GetDlgItem(hwnd, id))
            SendMessage(b, BM_SETSTYLE, id == EtatFocus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    InvalidateRect(hwnd, &RectCouleur, FALSE);
}

void FenetreStyle::ClicGauche(cl::Message& m) {
    const POINT p{short(LOWORD(m.lParam)), short(HIWORD(m.lParam))};
    if (PtInRect(&RectCouleur, p)) {
        ChoisitCellule(kPastille);
        return;
    }
    for (int k = 0; k < kCellules; ++k)
        if (PtInRect(&Cellules[std::size_t(k)], p)) {
            ChoisitCellule(k);
            return;
        }
}

void FenetreStyle::Touche(cl::Message& m) {
    m.result = 0;
    switch (m.wParam) {
    case VK_TAB:
        EtatFocus = EtatFocus == kIdR        ? kIdAide
                    : EtatFocus == kIdAide   ? kIdFermer
                    : EtatFocus == kIdFermer ? kPastille
                                             : kIdR;
        DeplaceFocus();
        InvalidateRect(hwnd, &RectApercu, TRUE);
        return;
    case VK_RETURN:
        if (EtatFocus == kPastille)
            ChoisitCellule(kPastille);
        else if (EtatFocus == kIdR)
            ObjetsStyle();
        else if (EtatFocus == kIdAide)
            AideStyle();
        else
            Signale(kStyleFerme);
        return;
    case VK_ESCAPE:
        Signale(kStyleFerme);
        return;
    case VK_LEFT:
        ChoisitCellule(CelluleSuivante(CelluleCourante, Fleche::Gauche));
        return;
    case VK_UP:
        ChoisitCellule(CelluleSuivante(CelluleCourante, Fleche::Haut));
        return;
    case VK_RIGHT:
        ChoisitCellule(CelluleSuivante(CelluleCourante, Fleche::Droite));
        return;
    case VK_DOWN:
        ChoisitCellule(CelluleSuivante(CelluleCourante, Fleche::Bas));
        return;
    default:
        DefWndProc(m);
    }
}

void FenetreStyle::Paint(HDC dc, PAINTSTRUCT&) {
    HFONT police = Police(false);
    HFONT ancienne = SelectObject(dc, police);
    SetBkMode(dc, TRANSPARENT);
    for (int k = 0; k <= kPastille; ++k)
        DessineCellule(dc, k, false);
    {
        Crayon marine(dc, PS_SOLID, 2, CouleurPalette(11));
        SetTextColor(dc, CouleurPalette(0));
        for (const Titre& t : kTitres) {
            Ligne(dc, 0, t.y - 2, kLargeur, t.y - 2);
            if (t.texte) {
                const std::string s = TexteRessource(t.texte).substr(0, 12);
                Texte(dc, (kLargeur - 8 * int(s.size())) / 2, t.y - 2, s);
            }
        }
    }
    DessineCellule(dc, CelluleCourante, true);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, ancienne);
    DeleteObject(police);
}

void FenetreStyle::DessineCellule(HDC dc, int element, bool apercu) const {
    const RECT r = element == kPastille ? RectCouleur
                   : apercu             ? RectApercu
                                        : Cellules[std::size_t(element)];
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const COLORREF marine = CouleurPalette(11), rouge = CouleurPalette(4);
    auto cadre = [&](COLORREF bord, HBRUSH fond) {
        Crayon c(dc, PS_SOLID, 1, bord);
        Brosse b(dc, fond);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    };
    if (element == kPastille) {
        {
            Crayon noir(dc, PS_SOLID, 1, CouleurPalette(0));
            Brosse fond(dc, CreateSolidBrush(CouleurPalette(CouleurCourante)));
            RoundRect(dc, r.left, r.top, r.right, r.bottom, 6, 6);
        }
        {
            Crayon blanc(dc, PS_SOLID, 1, CouleurPalette(15));
            Ligne(dc, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
            Ligne(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
        }
        {
            Crayon gris(dc, PS_SOLID, 1, CouleurPalette(7));
            Ligne(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
            Ligne(dc, r.right - 2, r.bottom - 2, r.left + 1, r.bottom - 2);
        }
        const std::uint8_t c = CouleurCourante;
        const bool clair = c == 2 || c == 3 || c == 14 || c == 15;
        if (EtatFocus == kPastille) {
            // Two one-pixel rows: a wider pen would draw its dots solid.
            Crayon pointille(dc, PS_DOT, 1, CouleurPalette(clair ? 4 : 14));
            for (int y : {r.bottom - 6, r.bottom - 5})
                Ligne(dc, r.left + 4, y, r.right - 4, y);
        }
        HFONT petite = Police(true);
        HFONT ancienne = SelectObject(dc, petite);
        SetTextColor(dc, CouleurPalette(clair || c == 6 ? 0 : 15));
        // Centred: at 6 pixels a character the words are wider than the swatch,
        // and from its left edge their end would fall outside the window.
        const std::string s = TexteRessource(6161).substr(0, 16);
        Texte(dc, std::max(0, r.left + (r.right - r.left - 6 * int(s.size())) / 2), r.top + 4, s);
        SelectObject(dc, ancienne);
        DeleteObject(petite);
        return;
    }
    if (element < 16) {
        const int couleur = OutilCellule(element);
        Crayon c(dc, PS_SOLID, 1, CouleurPalette(couleur == 6 ? 7 : couleur));
        Brosse b(dc, CreateSolidBrush(CouleurPalette(couleur)));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        return;
    }
    if (element >= 40) {
        cadre(element == 40 ? rouge : marine,
              reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        HFONT petite = Police(true);
        HFONT ancienne = SelectObject(dc, petite);
        SetTextColor(dc, element == 40 ? rouge : marine);
        const std::string dessine = TexteRessource(6160);
        if (element == 40) {
            Texte(dc, cx - 9, r.top, TexteRessource(6159).substr(0, 3));
            Texte(dc, cx - 3 * int(dessine.size()), r.top + 10, dessine);
        } else {
            Texte(dc, cx - 3 * int(dessine.size()), cy - 7, dessine);
        }
        SelectObject(dc, ancienne);
        DeleteObject(petite);
        return;
    }
    cadre(CouleurPalette(0), reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (element <= 22) {
        SetTextColor(dc, marine);
        int ax = cx - 4, ay = r.top + 1;
        if (element == 22) {
            ax -= 7, ay -= 3;
            Crayon arc(dc, PS_SOLID, 1, rouge);
            Arc(dc, cx - 8, cy - 8, cx + 8, cy + 8, cx + 8, cy, cx, cy - 8);
            const POINT tete[3] = {{cx, cy - 11}, {cx, cy - 5}, {cx - 4, cy - 8}};
            Brosse plein(dc, CreateSolidBrush(rouge));
            Polygon(dc, tete, 3);
        }
        if (element == 16 || element == 17 || element == 18 || element == 22)
            Texte(dc, ax, ay, "A");
        const int point = element == 17 || element == 20   ? 2
                          : element == 18 || element == 21 ? 4
                          : element == 19                  ? 1
                                                           : 0;
        if (point) {
            Brosse plein(dc, CreateSolidBrush(marine));
            Crayon bord(dc, PS_SOLID, 1, marine);
            Rectangle(dc, cx - 5, r.top + 7, cx - 5 + point, r.top + 7 + point);
        }
        return;
    }
    if (element <= 26) {
        const int milieu = cy + 1;
        if (element <= 24) {
            Crayon c(dc, PS_SOLID, element == 23 ? 2 : 4, marine);
            Ligne(dc, r.left + 2, milieu, r.right - 2, milieu);
        } else {
            Crayon c(dc, PS_DOT, 1, marine);
            for (int k = 0; k < (element == 25 ? 2 : 4); ++k)
                Ligne(dc, r.left + 2, milieu - 2 * k, r.right - 2, milieu - 2 * k);
        }
        return;
    }
    if (element <= 30) {
        const int ox = cx - 2, oy = cy - 2 + (element == 30 ? 4 : 0);
        // Ticks and grid lines every 5 pixels, those that fall inside the frame.
        auto dedans = [&](int x) { return x > r.left && x < r.right - 1; };
        if (element == 30) {
            Crayon grille(dc, PS_SOLID, 1, rouge);
            for (int x = ox - 10; x <= ox + 10; x += 5)
                if (dedans(x))
                    Ligne(dc, x, r.top + 1, x, r.bottom - 1);
            for (int y = oy - 10; y <= oy + 5; y += 5)
                if (y > r.top && y < r.bottom - 1)
                    Ligne(dc, r.left + 1, y, r.right - 1, y);
        }
        if (element == 28 || element == 29) {
            Crayon graduation(dc, PS_SOLID, 1, rouge);
            for (int x = ox - 10; x <= ox + 10; x += 5)
                if (dedans(x))
                    Ligne(dc, x, oy - 1, x, oy + 2);
        }
        if (element == 29) {
            HFONT petite = Police(true);
            HFONT ancienne = SelectObject(dc, petite);
            SetTextColor(dc, rouge);
            Texte(dc, ox + 3, oy, "5");
            if (apercu)
                Texte(dc, ox - 23, oy, "0");
            SelectObject(dc, ancienne);
            DeleteObject(petite);
        }
        Crayon axe(dc, PS_SOLID, 1, marine);
        Ligne(dc, r.left + 2, oy, r.right - 2, oy);
        if (element == 30 || element == 27) {
            Ligne(dc, ox, r.top + 2, ox, r.bottom - 2);
            Ligne(dc, ox - 1, r.top + 3, ox + 2, r.top + 3);
            Ligne(dc, r.right - 3, oy - 1, r.right - 3, oy + 2);
        }
        return;
    }
    // Fillings: the rectangle again with the cell's brush, then its letter.
    static constexpr int kHachures[6] = {HS_HORIZONTAL, HS_FDIAGONAL, HS_CROSS,
                                         HS_VERTICAL,   HS_BDIAGONAL, HS_DIAGCROSS};
    HBRUSH brosse = element == 31   ? CreateSolidBrush(CouleurPalette(6))
                    : element == 32 ? CreateSolidBrush(CouleurPalette(15))
                    : element == 33 ? CreateSolidBrush(marine)
                                    : CreateHatchBrush(kHachures[element - 34], marine);
    {
        Crayon c(dc, PS_SOLID, 1, CouleurPalette(0));
        Brosse b(dc, brosse);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    if (element <= 33) {
        SetTextColor(dc, rouge);
        Texte(dc, cx - (apercu ? 4 : 3) - 4, r.top + 1,
              element == 31   ? "T"
              : element == 32 ? "F"
                              : "P");
    }
}

const cl::Handlers& FenetreStyle::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreStyle;
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_LBUTTONDOWN, &F::ClicGauche)
            .Add(cl::On::Message, WM_KEYDOWN, &F::Touche)
            .Add(cl::On::Message, WM_SYSCOMMAND,
                 [](cl::Window& w, cl::Message& m) {
                     // The figure window closes it; it never closes itself.
                     if ((m.wParam & 0xFFF0) == SC_CLOSE)
                         static_cast<F&>(w).Signale(kStyleFerme);
                     else
                         w.DefWndProc(m);
                 })
            .Add(cl::On::Message, kMsgFinListeObjets,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).ListeObjetsOuverte = false; })
            .Add(cl::On::Child, kIdFermer,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).Signale(kStyleFerme); })
            .Add(cl::On::Child, kIdR,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).ObjetsStyle(); })
            .Add(cl::On::Child, kIdAide,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).AideStyle(); });
        return t;
    }();
    return table;
}

} // namespace quelvix
