/*
 * Shows lines of owner-drawn text in a popup window through a list box child placed below a strip
 * of HautBoutons pixels. Lignes owns each LigneListe and the box holds a pointer to it. Both are
 * indexed alike, so measuring and drawing find a line by its item number. The chosen lines are
 * tracked in LignesChoisies and EtiquettesChoisies as items are drawn and selected, and
 * CopieLignesListe puts them on the clipboard as a metafile picture. Subclasses decide which lines
 * can be chosen, their colour and extra drawing around each line.
 */
#include "listes.h"

#include <algorithm>

#include "utilitaires.h"
#include "vantrel.h"
#include "win16/clipboard.h"
#include "win16/kernel.h"

namespace quelvix {

namespace {
constexpr int kHauteurListe = 200;
constexpr DWORD kStyleListe = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                              WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
} // namespace

// The text is kept to 255 characters to fit the 256-byte counted string. The measured width gets
// 30 more.
LigneListe::LigneListe(std::string texte) : Texte(texte.substr(0, 255)) {
    unsigned char s[256];
    EnChaineComptee(Texte, s);
    std::uint8_t ok = 0;
    ENCOMBREMENTEXPG(s, &HautLigne, &BasLigne, &LargeurLigne, &ok);
    LargeurLigne = std::int16_t(LargeurLigne + 30);
}

// DessineItem and CopieLignesListe both draw through here, so a line looks the same on screen and
// in the copied picture.
void DessineLigneListe(const LigneListe& l, HDC dc, double x, double y, std::uint8_t couleur) {
    unsigned char s[256];
    EnChaineComptee(l.Texte, s);
    EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(dc, s, x / LARG(), y / HAUT(), couleur, couleur, 2, 0);
}

// The window opens 16 pixels in from the parent's top left corner and may be at most 16 pixels
// narrower than the parent.
FenetreListe::FenetreListe(cl::Window* parent, std::string titre)
    : Window(parent, std::move(titre)) {
    attr.style = kStyleListe;
    RECT r{};
    if (parent && parent->hwnd)
        GetWindowRect(parent->hwnd, &r);
    attr.x = r.left + 16;
    attr.y = r.top + 16;
    LargeurMaxi = r.right - r.left - 16;
}

// x = 600 on a 640-pixel screen allows 40 pixels, and x = 700 still allows 30.
FenetreListe::FenetreListe(cl::Window* parent, std::string titre, int x, int y)
    : Window(parent, std::move(titre)) {
    attr.style = kStyleListe;
    attr.x = x;
    attr.y = y;
    // Past the screen's right edge the list would get no width at all.
    LargeurMaxi = std::max(GetSystemMetrics(SM_CXSCREEN) - x, 30);
}

// The box is emptied and destroyed while Lignes, destroyed after this body, still holds the lines
// it points to.
FenetreListe::~FenetreListe() {
    if (BoiteListe && IsWindow(BoiteListe)) {
        SendMessage(BoiteListe, LB_RESETCONTENT, 0, 0);
        DestroyWindow(BoiteListe);
    }
    BoiteListe = nullptr;
    if (hwnd)
        Destroy();
}

bool FenetreListe::LigneSelectionnable(std::uint16_t) const {
    return true;
}

// Before the window exists only attr.w keeps the size, so SetupWindow sets the height again.
void FenetreListe::PlaceFenetre(int largeur, int hauteur) {
    attr.w = largeur;
    if (hwnd)
        MoveWindow(hwnd, attr.x, attr.y, largeur, hauteur, TRUE);
}

void FenetreListe::SetupWindow() {
    Window::SetupWindow();
    RECT c{};
    GetClientRect(hwnd, &c);
    // Items have no strings, so each item's data is the LigneListe pointer itself.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                  LBS_OWNERDRAWVARIABLE | LBS_NOREDRAW | LBS_NOTIFY;
    if (ModeListe >= 0)
        style |= DWORD(ModeListe);
    if (ModeListe == kModeUniqueMultiple)
        style |= LBS_MULTIPLESEL;
    BoiteListe = CreateWindow("ListBox", "Ma liste box", style, 0, HautBoutons, c.right,
                              c.bottom - HautBoutons, hwnd,
                              reinterpret_cast<HMENU>(std::uintptr_t(kIdBoiteListe)), nullptr,
                              nullptr);
    ShowWindow(BoiteListe, SW_SHOW);
    SendMessage(BoiteListe, LB_RESETCONTENT, 0, 0);
    // A further 30 is added to LargeurLigne, which already holds 30 past the text. Lines of 120
    // and 250 give 280, then clamped to LargeurMaxi.
    LargeurListe = 30;
    for (const auto& l : Lignes) {
        SendMessage(BoiteListe, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l.get()));
        LargeurListe = std::max(LargeurListe, l->LargeurLigne + 30);
    }
    LargeurListe = std::min(std::max(LargeurListe, 30), LargeurMaxi);
    PlaceFenetre(LargeurListe, kHauteurListe);
}

// Refused at kLignesMaxi lines, and the refused line dies with its unique_ptr. The box's raw
// pointer stays valid while Lignes owns the line.
bool FenetreListe::AjouteLigneListe(std::unique_ptr<LigneListe> ligne) {
    if (Lignes.size() >= kLignesMaxi)
        return false;
    LigneListe* l = ligne.get();
    Lignes.push_back(std::move(ligne));
    if (BoiteListe)
        SendMessage(BoiteListe, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l));
    // Unlike SetupWindow, no margin is added here. The height never drops below 200.
    LargeurListe = std::max<int>(LargeurListe, l->LargeurLigne);
    PlaceFenetre(std::min(LargeurListe, LargeurMaxi), std::max(attr.h, kHauteurListe));
    if (BoiteListe)
        SendMessage(BoiteListe, LB_SETHORIZONTALEXTENT, WPARAM(LargeurListe - 10), 0);
    return true;
}

bool FenetreListe::AjouteTexteListe(std::string texte) {
    return AjouteLigneListe(std::make_unique<LigneListe>(std::move(texte)));
}

// Items, lines, width and both choice sets are reset together, since items and choice bits refer
// to lines by index.
void FenetreListe::VideListe() {
    if (BoiteListe)
        SendMessage(BoiteListe, LB_RESETCONTENT, 0, 0);
    Lignes.clear();
    LargeurListe = 30;
    PlaceFenetre(30, kHauteurListe);
    LignesChoisies.reset();
    EtiquettesChoisies.reset();
}

// Only the first line with this tag counts. If it cannot be chosen, or there is no box, nothing is
// selected.
void FenetreListe::SelectionneEtiquette(std::uint16_t etiquette) {
    for (std::size_t k = 0; k < Lignes.size(); ++k) {
        if (Lignes[k]->Etiquette != etiquette)
            continue;
        if (!BoiteListe || !LigneSelectionnable(etiquette))
            return;
        if (ModeListe == kModeUnique)
            SendMessage(BoiteListe, LB_SETCURSEL, k, 0);
        else
            SendMessage(BoiteListe, LB_SETSEL, TRUE, LPARAM(k));
        return;
    }
}

// Redraw is off during the move, so the box paints once with its new size and extent.
void FenetreListe::PlaceBoiteListe() {
    if (!BoiteListe)
        return;
    RECT c{};
    GetClientRect(hwnd, &c);
    SendMessage(BoiteListe, WM_SETREDRAW, FALSE, 0);
    MoveWindow(BoiteListe, 0, HautBoutons, c.right, c.bottom - HautBoutons, TRUE);
    SendMessage(BoiteListe, LB_SETHORIZONTALEXTENT, WPARAM(LargeurListe - 10), 0);
    SendMessage(BoiteListe, WM_SETREDRAW, TRUE, 0);
}

// Heights are taken from Lignes by item number, so items must be added in the order of Lignes.
void FenetreListe::MesureItem(cl::Message& m) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam);
    if (!mi || mi->itemID >= Lignes.size())
        return;
    mi->itemHeight = UINT(std::max(1, Lignes[mi->itemID]->Hauteur()));
    mi->itemWidth = UINT(std::max(0, attr.w));
    m.result = TRUE;
}

void FenetreListe::DessineItem(cl::Message& m) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    m.result = TRUE;
    if (!di || di->itemID >= Lignes.size())
        return;
    const std::size_t i = di->itemID;
    const LigneListe& l = *Lignes[i];
    const bool selectionnable = LigneSelectionnable(l.Etiquette);
    // Only a tag's low byte indexes EtiquettesChoisies, so tags differing only above it share a
    // bit.
    const std::size_t etiquette = l.Etiquette & 0xFFu;
    switch (di->itemAction) {
    case ODA_DRAWENTIRE: {
        FillRect(di->hDC, &di->rcItem, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        AvantDessin(di->hDC);
        // The y passed is the item top less HautLigne, the offset CopieLignesListe uses too.
        DessineLigneListe(l, di->hDC, di->rcItem.left, di->rcItem.top - l.HautLigne,
                          CouleurLigne(selectionnable));
        ApresDessin(di->hDC);
        // A full redraw records the lines the box reports as selected. A selection change below
        // toggles the bits itself.
        if (selectionnable && SendMessage(BoiteListe, LB_GETSEL, i, 0) > 0) {
            LignesChoisies.set(i);
            EtiquettesChoisies.set(etiquette);
        }
        if (ModeListe != kModeAffichage && LignesChoisies.test(i))
            InvertRect(di->hDC, &di->rcItem);
        return;
    }
    case ODA_SELECT: {
        // When LBS_MULTIPLESEL serves a single choice, the lowest chosen line other than this one
        // is deselected in the box.
        if (ModeListe == kModeUniqueMultiple && LignesChoisies.any()) {
            std::size_t bas = 0;
            while (!LignesChoisies.test(bas))
                ++bas;
            if (bas != i)
                SendMessage(BoiteListe, LB_SETSEL, FALSE, LPARAM(bas));
        }
        if (ModeListe == kModeAffichage || !selectionnable)
            return;
        // In the single modes, clicking the chosen line clears every choice and clicking another
        // replaces it. Elsewhere a click toggles only that line.
        const bool seul = ModeListe == kModeUnique || ModeListe == kModeUniqueMultiple;
        if (LignesChoisies.test(i)) {
            if (seul) {
                LignesChoisies.reset();
                EtiquettesChoisies.reset();
            } else {
                LignesChoisies.reset(i);
                EtiquettesChoisies.reset(etiquette);
            }
        } else {
            if (seul) {
                LignesChoisies.reset();
                EtiquettesChoisies.reset();
            }
            LignesChoisies.set(i);
            EtiquettesChoisies.set(etiquette);
        }
        InvertRect(di->hDC, &di->rcItem);
        return;
    }
    default:
        return;
    }
}

void FenetreListe::Taille(cl::Message& m) {
    DefWndProc(m);
    PlaceBoiteListe();
}

HGLOBAL FenetreListe::AlloueEnTeteImage() const {
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, sizeof(METAFILEPICT));
}

// Copies the chosen lines in list order. With none chosen, or the clipboard unavailable, it only
// beeps.
void FenetreListe::CopieLignesListe() {
    if (LignesChoisies.none() || !OpenClipboard(hwnd)) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    EmptyClipboard();
    int h = 0, w = 0;
    // The picture is as wide as the widest chosen line and as tall as their heights added.
    for (std::size_t k = 0; k < Lignes.size(); ++k)
        if (LignesChoisies.test(k)) {
            h += Lignes[k]->Hauteur();
            w = std::max<int>(w, Lignes[k]->LargeurLigne);
        }
    HDC mf = CreateMetaFile(nullptr);
    SetMapMode(mf, MM_ANISOTROPIC);
    SetWindowOrg(mf, 0, 0);
    SetWindowExt(mf, w, h);
    int y = 0;
    // Each line is drawn at its top less HautLigne, and adding BasLigne gives the next top.
    for (std::size_t k = 0; k < Lignes.size(); ++k)
        if (LignesChoisies.test(k)) {
            y -= Lignes[k]->HautLigne;
            DessineLigneListe(*Lignes[k], mf, 0, y, 0);
            y += Lignes[k]->BasLigne;
        }
    HMETAFILE image = CloseMetaFile(mf);
    HGLOBAL bloc = AlloueEnTeteImage();
    auto* entete = bloc ? static_cast<METAFILEPICT*>(GlobalLock(bloc)) : nullptr;
    if (!entete) {
        // Nothing half-made is left: no picture, the clipboard closed.
        if (bloc)
            GlobalFree(bloc);
        DeleteMetaFile(image);
        CloseClipboard();
        MessageTexte("GlobalAlloc", "erreur");
        return;
    }
    *entete = METAFILEPICT{MM_ANISOTROPIC, w * 27, h * 27, image};
    GlobalUnlock(bloc);
    SetClipboardData(CF_METAFILEPICT, bloc);
    CloseClipboard();
}

const cl::Handlers& FenetreListe::Table() const {
    return TableListe();
}

// Built once on first use and chained to the base window's table. System commands go to the
// default procedure and the copy command to CopieLignesListe.
const cl::Handlers& FenetreListe::TableListe() {
    static const cl::Handlers table = [] {
        using F = FenetreListe;
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_DRAWITEM, &F::DessineItem)
            .Add(cl::On::Message, WM_MEASUREITEM, &F::MesureItem)
            .Add(cl::On::Message, WM_SIZE, &F::Taille)
            .Add(cl::On::Message, WM_SYSCOMMAND,
                 [](cl::Window& w, cl::Message& m) { w.DefWndProc(m); })
            .Add(cl::On::Command, kCommandeCopieLignes,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).CopieLignesListe(); });
        return t;
    }();
    return table;
}

} // namespace quelvix
