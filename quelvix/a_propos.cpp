#include "a_propos.h"

#include "demarrage.h"
#include "fenetre_figure.h"
#include "kormila/figure.h"
#include "utilitaires.h"
#include "vantrel.h"
#include "win16/gdi.h"

namespace quelvix {

namespace {

constexpr int kLargeur = 400, kHauteur = 374;
// The date of this version, shown under its number.
const char kDateVersion[] = "D\xE9"
                            "cembre 2026";
constexpr int kBoutonDemo = 1903, kBoutonAvant = 1904, kBoutonArriere = 1905, kBoutonArret = 1906;

// The demonstration: a circle rolling inside and another outside a fixed one.
constexpr const char* kTexteDemo[] = {
    "Position de Roxy: Xmin: -8, Xmax: 8, Ymax: 8",
    "Objet dessinable Roxy, particularit\xE9s: rouge, non dessin\xE9",
    "r1 r\xE9"
    "el libre de [1,10]",
    "Objet libre r1, param\xE8tre: 4",
    "C1 cercle de centre o et de rayon r1 (unit\xE9 Uoxy)",
    "Objet dessinable C1, particularit\xE9s: vert fonc\xE9, trait \xE9pais",
    "k2 entier libre de [2,18]",
    "Objet libre k2, param\xE8tre: 5",
    "r2 = k2r1/20",
    "t r\xE9"
    "el libre de [0,400pi]",
    "Objet libre t, param\xE8tre: 0",
    "Pas de pilotage au clavier de t: 0.05 (modifiable)",
    "t' = t+0.05",
    "t\" = t-0.05",
    "o2 point de coordonn\xE9"
    "es ((r1-r2)cos(t),(r1-r2)sin(t)) dans le rep\xE8re Roxy",
    "Objet dessinable o2, particularit\xE9s: ciel fonc\xE9, nom non dessin\xE9",
    "C2 cercle de centre o2 et de rayon r2 (unit\xE9 Uoxy)",
    "Objet dessinable C2, particularit\xE9s: rouge fonc\xE9, trait \xE9pais",
    "A2 point de coordonn\xE9"
    "es ((r1-r2)cos(t)+r2cos(t-(r1/r2)t),(r1-r2)sin(t)+r2sin(t-(r1/r2)t)) dans le rep\xE8re Roxy",
    "Objet dessinable A2, particularit\xE9s: rouge, nom non dessin\xE9",
    "Segment [o2A2]",
    "Objet dessinable [o2A2], particularit\xE9s: rouge, trait \xE9pais",
    "k3 entier libre de [2,10]",
    "Objet libre k3, param\xE8tre: 3",
    "r3 = k3r1/20",
    "o3 point de coordonn\xE9"
    "es ((r1+r3)cos(t),(r1+r3)sin(-t)) dans le rep\xE8re Roxy",
    "Objet dessinable o3, particularit\xE9s: bleu fonc\xE9, nom non dessin\xE9",
    "C3 cercle de centre o3 et de rayon r3 (unit\xE9 Uoxy)",
    "Objet dessinable C3, particularit\xE9s: bleu fonc\xE9, trait \xE9pais",
    "A3 point de coordonn\xE9"
    "es ((r1+r3)cos(t)-r3cos(-t-(r1/r3)t),(r1+r3)sin(-t)-r3sin(-t-(r1/r3)t)) dans le rep\xE8re "
    "Roxy",
    "Objet dessinable A3, particularit\xE9s: bleu, nom non dessin\xE9",
    "Segment [o3A3]",
    "Objet dessinable [o3A3], particularit\xE9s: bleu, trait \xE9pais",
    "Cm0 (touche O) valeur(s) de 0 affect\xE9"
    "e(s) \xE0 t",
    "Cm1 (touche A) affectation al\xE9"
    "atoire de k2, k3",
    "Cm2 (touche T) garder la trace de A2, A3",
    "Cm3 (touche D) valeur(s) de t' affect\xE9"
    "e(s) \xE0 t",
    "Cm4 (touche P) r\xE9p\xE9ter 1000 fois: Cm3 (d\xE9lai 50 ms)",
    "Cm5 (touche I) valeur(s) de t\" affect\xE9"
    "e(s) \xE0 t",
    "Cm6 (touche M) r\xE9p\xE9ter 1000 fois: Cm5 (d\xE9lai 50 ms)",
    "Pilotage en boucle pour: t",
    "Objet libre actif au clavier: t",
    "S\xE9lection pour trace: A2, A3",
};

// Keys that would drive the demonstration with the figure's own commands.
std::string TouchesInterdites() {
    std::string t = "<>+-DIOATMP";
    for (int c : {27, 2, 3, 4, 5})
        t += char(c);
    for (int c = 211; c <= 220; ++c)
        t += char(c);
    for (int c : {227, 130, 141})
        t += char(c);
    return t;
}

void Texte(HDC dc, std::string_view s, double x, double y) {
    unsigned char compte[256];
    EnChaineComptee(s, compte);
    EMESSG(dc, compte, x, y);
}

void TexteStyle(HDC dc, std::string_view s, double x, double y, int couleur, int type) {
    unsigned char compte[256];
    EnChaineComptee(s, compte);
    EMESSGSTYLE(dc, compte, x, y, uint8_t(couleur), uint8_t(type));
}

// The credits, drawn once and played on every paint.
HMETAFILE DessineCredits() {
    HDC dc = CreateMetaFile(nullptr);
    if (!dc)
        return nullptr;
    SetBkMode(dc, TRANSPARENT);
    SETFONTTAILLEETTYPE(4, 2);
    SETTEXTECOUL(dc, 1);
    Texte(dc, "QUELVIX", 130, 9);
    SETTEXTECOUL(dc, 15);
    Texte(dc, "QUELVIX", 128, 7);
    // Under the name, framed: the version and its date, then what it does, clear
    // of the buttons on the left and of the demonstration below (from 104 down).
    SETFONTTAILLEETTYPE(0, 2);
    SETTEXTECOUL(dc, 0);
    Texte(dc, "Version " + NumeroVersionProgramme(), 110, 60);
    Texte(dc, kDateVersion, 110, 74);
    TexteStyle(dc, "Figures, constructions et animations", 100, 87, 4, 1);
    DESSINERECTANGLE(dc, 96, 57, kLargeur - 6, 102, 1, 8);
    SETFONTTAILLEETTYPE(0, 0);
    return CloseMetaFile(dc);
}

} // namespace

FenetreFigureDemo::FenetreFigureDemo(cl::Window* parent, KormilaFigure* figure, const RECT& cadre)
    : Window(parent), Figure(figure) {
    attr.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    attr.x = cadre.left;
    attr.y = cadre.top;
    attr.w = cadre.right - cadre.left;
    attr.h = cadre.bottom - cadre.top;
}

FenetreFigureDemo::~FenetreFigureDemo() {
    if (hwnd)
        Destroy();
    if (Figure)
        Figure->FenetreHote = nullptr;
}

void FenetreFigureDemo::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void FenetreFigureDemo::SetupWindow() {
    Window::SetupWindow();
    if (Figure) {
        Figure->FenetreHote = hwnd;
        // The figure frames itself on this window's size.
        RECT r;
        GetClientRect(hwnd, &r);
        cl::Message m{hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom), 0};
        Transmet(m);
    }
}

void FenetreFigureDemo::Paint(HDC dc, PAINTSTRUCT&) {
    if (Figure)
        REPEINTFIGUREQV(Figure, dc);
}

void FenetreFigureDemo::Transmet(cl::Message& m) {
    m.receiver = hwnd;
    TransmetAFigure(Figure, m);
}

const cl::Handlers& FenetreFigureDemo::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreFigureDemo;
        cl::Handlers t(&Window::BaseTable());
        for (UINT message :
             {UINT(WM_KEYDOWN), UINT(WM_KEYUP), UINT(WM_CHAR), UINT(WM_TIMER), UINT(WM_LBUTTONDOWN),
              UINT(WM_LBUTTONUP), UINT(WM_MOUSEMOVE), UINT(WM_SIZE)})
            t.Add(cl::On::Message, message, &F::Transmet);
        t.Add(cl::On::Message, kMsgEtatRepetition, [](cl::Window& w, cl::Message& m) {
            m.result = SendMessage(w.Parent()->hwnd, m.message, m.wParam, m.lParam);
        });
        return t;
    }();
    return table;
}

BoiteAPropos::BoiteAPropos(cl::Window* cadre)
    : Window(cadre, "A propos de QUELVIX"), TexteTouchesInterdites(TouchesInterdites()) {
    Image = DessineCredits();
    attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    attr.w = kLargeur;
    attr.h = kHauteur;
    attr.x = (GetSystemMetrics(SM_CXSCREEN) - kLargeur) / 2;
    attr.y = (GetSystemMetrics(SM_CYSCREEN) - kHauteur) / 2;
    for (int k = 0; k < 4; ++k)
        Images[std::size_t(k)] = LoadBitmap(ModuleRessources(), MAKEINTRESOURCE(kBoutonDemo + k));
}

BoiteAPropos::~BoiteAPropos() {
    delete FenetreDemo;
    FenetreDemo = nullptr;
    if (hwnd)
        Destroy();
    if (FigureDemo)
        DETRUITFIGUREQV(&FigureDemo);
    if (Image)
        DeleteMetaFile(Image);
    for (HBITMAP b : Images)
        if (b)
            DeleteObject(b);
}

void BoiteAPropos::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void BoiteAPropos::SetupWindow() {
    Window::SetupWindow();
    static constexpr POINT kPositions[] = {{8, 30}, {70, 30}, {70, 50}, {8, 72}};
    for (int k = 0; k < 4; ++k) {
        BITMAP bm{};
        if (Images[std::size_t(k)])
            GetObject(Images[std::size_t(k)], sizeof bm, &bm);
        CreateWindow("BUTTON", "", WS_CHILD | (k == 0 ? WS_VISIBLE : 0) | BS_OWNERDRAW,
                     kPositions[k].x, kPositions[k].y, bm.bmWidth + 6, bm.bmHeight + 6, hwnd,
                     reinterpret_cast<HMENU>(std::uintptr_t(kBoutonDemo + k)), nullptr, nullptr);
    }
    // The system menu keeps only Move, a separator and Close: of the separators,
    // the one just before Close.
    if (HMENU systeme = GetSystemMenu(hwnd, FALSE))
        for (int k = GetMenuItemCount(systeme) - 1; k >= 0; --k) {
            const UINT id = GetMenuItemID(systeme, k);
            const bool avant_fermeture = id == 0 && k + 1 < GetMenuItemCount(systeme) &&
                                         GetMenuItemID(systeme, k + 1) == SC_CLOSE;
            if (id != SC_MOVE && id != SC_CLOSE && !avant_fermeture)
                DeleteMenu(systeme, UINT(k), MF_BYPOSITION);
        }
}

void BoiteAPropos::Paint(HDC dc, PAINTSTRUCT&) {
    RECT r;
    GetWindowRect(hwnd, &r);
    DESSINERECTANGLE(dc, 1, -1, r.right - r.left - 2,
                     r.bottom - r.top - GetSystemMetrics(SM_CYCAPTION) - 2, 2, 7);
    if (Image)
        PlayMetaFile(dc, Image);
}

void BoiteAPropos::ExecuteLigne(const std::string& ligne, int mode) {
    if (!FigureDemo)
        return;
    unsigned char compte[256];
    EnChaineComptee(ligne, compte);
    EXECUTELIGNEFIGURE(FigureDemo, compte, uint8_t(mode));
}

namespace {
std::string LigneTouche(char touche) {
    return std::string("Ex\xE9"
                       "cuter 1 fois la ou les commandes associ\xE9"
                       "es \xE0 la touche ") +
           touche;
}
} // namespace

void BoiteAPropos::Demonstration(cl::Message&) {
    if (PremiereOuverture && !FigureDemo) {
        HCURSOR ancien = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        unsigned char vide[256] = {0};
        FigureDemo = CREEFIGUREQVSANSFENETRE(vide);
        for (const char* ligne : kTexteDemo)
            ExecuteLigne(ligne, 2);
        if (FigureDemo)
            INTERDITTOUCHES(FigureDemo, TexteTouchesInterdites.c_str());
        SetCursor(ancien);
    }
    if (!FigureDemo)
        return;
    if (FenetreDemo) {
        // A running animation stops with the window it runs in: shown again, the
        // demonstration is still until asked again.
        if (AnimationEnCours) {
            ExecuteLigne(LigneTouche(DerniereTouche == 'M' ? 'M' : 'P'));
            AnimationEnCours = false;
        }
        for (int id : {kBoutonAvant, kBoutonArriere, kBoutonArret})
            ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
        delete FenetreDemo;
        FenetreDemo = nullptr;
        return;
    }
    ExecuteLigne("Affecter la variable num\xE9rique t, valeur:0");
    ExecuteLigne("Ex\xE9"
                 "cuter 1 fois la ou les commandes associ\xE9"
                 "es \xE0 la touche A");
    if (!FigureDemo->TraceActive)
        ExecuteLigne("Ex\xE9"
                     "cuter 1 fois la ou les commandes associ\xE9"
                     "es \xE0 la touche T");
    // Measured on the box's whole size, as its grey frame is.
    RECT boite;
    GetWindowRect(hwnd, &boite);
    const RECT cadre{4, 104, boite.right - boite.left - 6,
                     boite.bottom - boite.top - GetSystemMetrics(SM_CYCAPTION) - 5};
    auto* demo = new FenetreFigureDemo(this, FigureDemo, cadre);
    demo->auto_create = false;
    if (!demo->Create()) {
        delete demo;
        return;
    }
    FenetreDemo = demo;
    PREPAREDESSIN(FigureDemo);
    ShowWindow(demo->hwnd, SW_SHOW);
    for (int id : {kBoutonAvant, kBoutonArriere})
        ShowWindow(GetDlgItem(hwnd, id), SW_SHOW);
    SetFocus(demo->hwnd);
}

void BoiteAPropos::Anime(cl::Message& m) {
    if (!FenetreDemo)
        return;
    // Running a repetition again stops it.
    if (AnimationEnCours)
        ExecuteLigne(LigneTouche(DerniereTouche));
    DerniereTouche = m.wParam == kBoutonAvant ? 'P' : 'M';
    ExecuteLigne(LigneTouche(DerniereTouche));
    SetFocus(FenetreDemo->hwnd);
}

void BoiteAPropos::Arrete(cl::Message&) {
    ExecuteLigne(LigneTouche(DerniereTouche == 'M' ? 'M' : 'P'));
    ShowWindow(GetDlgItem(hwnd, kBoutonArret), SW_HIDE);
    if (FenetreDemo)
        SetFocus(FenetreDemo->hwnd);
}

void BoiteAPropos::EtatRepetition(cl::Message& m) {
    AnimationEnCours = m.wParam != 1028;
    ShowWindow(GetDlgItem(hwnd, kBoutonArret), AnimationEnCours ? SW_SHOW : SW_HIDE);
}

// A bitmap in a bevel, pressed when selected.
void BoiteAPropos::DessineBouton(cl::Message& m) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    if (!d || d->CtlType != ODT_BUTTON)
        return;
    m.result = TRUE;
    const int k = int(d->CtlID) - kBoutonDemo;
    if (k < 0 || k > 3)
        return;
    if (k > 0 && !IsWindowVisible(GetDlgItem(hwnd, kBoutonAvant)))
        return;
    const int l = d->rcItem.right - d->rcItem.left, h = d->rcItem.bottom - d->rcItem.top;
    if (HBITMAP image = Images[std::size_t(k)]) {
        HDC memoire = CreateCompatibleDC(d->hDC);
        HBITMAP ancien = SelectObject(memoire, image);
        BitBlt(d->hDC, 3, 3, l - 6, h - 6, memoire, 0, 0, SRCCOPY);
        SelectObject(memoire, ancien);
        DeleteDC(memoire);
    }
    // Pressed only while held: a button that loses the focus after its click (to
    // the demonstration) is drawn up again, not left pressed.
    const bool releve = (d->itemAction & ODA_DRAWENTIRE) || !(d->itemState & ODS_SELECTED);
    const uint8_t c3 = releve ? 7 : 15, c4 = releve ? 0 : 12;
    DESSINESEGMENT(d->hDC, 0, 0, l, 0, 1, 12);
    DESSINESEGMENT(d->hDC, 0, 0, 0, h - 1, 1, 12);
    DESSINESEGMENT(d->hDC, 2, 2, l - 2, 2, 2, 15);
    DESSINESEGMENT(d->hDC, 2, 2, 2, h - 2, 2, 15);
    DESSINESEGMENT(d->hDC, l - 2, 2, l - 2, h - 2, 2, c3);
    DESSINESEGMENT(d->hDC, 2, h - 2, l - 2, h - 2, 2, c3);
    DESSINESEGMENT(d->hDC, l, 0, l, h - 1, 2, c4);
    DESSINESEGMENT(d->hDC, 0, h - 1, l, h - 1, 2, c4);
}

void BoiteAPropos::CommandeSysteme(cl::Message& m) {
    if ((m.wParam & 0xFFF0) == SC_CLOSE) {
        PostMessage(Parent()->hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
        return;
    }
    DefWndProc(m);
}

const cl::Handlers& BoiteAPropos::Table() const {
    static const cl::Handlers table = [] {
        using B = BoiteAPropos;
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Child, kBoutonDemo, &B::Demonstration)
            .Add(cl::On::Child, kBoutonAvant,
                 [](cl::Window& w, cl::Message& m) {
                     m.wParam = kBoutonAvant;
                     static_cast<B&>(w).Anime(m);
                 })
            .Add(cl::On::Child, kBoutonArriere,
                 [](cl::Window& w, cl::Message& m) {
                     m.wParam = kBoutonArriere;
                     static_cast<B&>(w).Anime(m);
                 })
            .Add(cl::On::Child, kBoutonArret, &B::Arrete)
            .Add(cl::On::Message, kMsgEtatRepetition, &B::EtatRepetition)
            .Add(cl::On::Message, WM_DRAWITEM, &B::DessineBouton)
            .Add(cl::On::Message, WM_SYSCOMMAND, &B::CommandeSysteme);
        return t;
    }();
    return table;
}

} // namespace quelvix
