/*
 * Implements the toolbar. The constructor reads a resource of little-endian word pairs (bitmap id,
 * command) into the vector of tools, laying each one at a running position that AvanceOutil
 * advances while it grows the window across the bar's axis. An id of 0 makes a separator and any
 * other id loads a bitmap button. Mouse handling goes through OutilActif: a press on an enabled
 * button captures the mouse and takes a DC of the bar, moves repaint the button pressed or raised,
 * and the release frees both and posts WM_COMMAND to the parent. The parent sends
 * kMsgPlaceBarreOutils with its client rectangle so the bar can size itself and take its strip out
 * of it.
 */
#include "barre_outils.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "utilitaires.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace quelvix {

namespace {

constexpr char kTypeRessource[] = "ToolBarData";
constexpr COLORREF kGris = RGB(128, 128, 128);

// The frame and face of a button, up or pressed, around its image.
void PeintBouton(HDC dc, HDC memoire, const BoutonOutil& b, bool enfonce) {
    const RECT& c = b.Cadre;
    HGDIOBJ ancien_crayon = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ ancienne_brosse = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    // Rectangle leaves out its right and bottom edges, and the +1 takes them in.
    Rectangle(dc, c.left, c.top, c.right + 1, c.bottom + 1);
    HPEN gris = CreatePen(PS_SOLID, 1, kGris);
    int decalage;
    if (enfonce) {
        SelectObject(dc, gris);
        MoveTo(dc, c.left + 1, c.bottom - 1);
        LineTo(dc, c.left + 1, c.top + 1);
        LineTo(dc, c.right, c.top + 1);
        decalage = 3;
    } else {
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveTo(dc, c.left + 1, c.bottom - 1);
        LineTo(dc, c.left + 1, c.top + 1);
        LineTo(dc, c.right - 1, c.top + 1);
        SelectObject(dc, gris);
        LineTo(dc, c.right - 1, c.bottom - 1);
        LineTo(dc, c.left + 1, c.bottom - 1);
        decalage = 2;
    }
    SelectObject(dc, ancien_crayon);
    SelectObject(dc, ancienne_brosse);
    DeleteObject(gris);
    const int x = c.left + decalage, y = c.top + decalage;
    if (b.Actif && b.ImageBouton) {
        HBITMAP ancienne_image = SelectObject(memoire, b.ImageBouton);
        BitBlt(dc, x, y, b.LargeurImage, b.HauteurImage, memoire, 0, 0, SRCCOPY);
        SelectObject(memoire, ancienne_image);
    } else {
        PatBlt(dc, x, y, b.LargeurImage, b.HauteurImage, WHITENESS);
    }
}

} // namespace

BoutonOutil::BoutonOutil(BarreOutils* barre, int commande, int id_image, HBITMAP image)
    : OutilBarre(barre, commande, 0), ImageBouton(image), IdImage(id_image) {
    Genre = kBouton;
    // Without its image a button keeps the size of the others and a white face.
    LargeurImage = HauteurImage = 20;
    BITMAP bm{};
    // GetObject returns 0 on failure, which leaves the 20-pixel default.
    if (image && GetObject(image, sizeof bm, &bm)) {
        LargeurImage = bm.bmWidth;
        HauteurImage = bm.bmHeight;
    }
    // The frame is 4 pixels larger than the image each way: a 20 by 20 image gives a 24 by 24
    // Cadre.
    Place(0, 0);
}

// Libere is called first, so a button destroyed while held gives back the capture and both DCs.
BoutonOutil::~BoutonOutil() {
    Libere();
    if (ImageBouton)
        DeleteObject(ImageBouton);
}

void BoutonOutil::Libere() {
    // Only a press owns the capture and the DCs. Without Capture there is nothing to give back.
    if (!Capture)
        return;
    ReleaseCapture();
    if (DcMemoire)
        DeleteDC(DcMemoire);
    if (DcBarre)
        ReleaseDC(Barre->hwnd, DcBarre);
    DcMemoire = DcBarre = nullptr;
    Capture = false;
}

void BoutonOutil::Place(int x, int y) {
    Cadre = {x, y, x + LargeurImage + 4, y + HauteurImage + 4};
}

bool BoutonOutil::Contient(POINT p) const {
    return p.x >= Cadre.left && p.x < Cadre.right && p.y >= Cadre.top && p.y < Cadre.bottom;
}

bool BoutonOutil::TestePoint(POINT p) const {
    return Actif && Contient(p);
}

void BoutonOutil::Peint(HDC dc, HDC memoire) {
    PeintBouton(dc, memoire, *this, Enfonce);
}

void BoutonOutil::Redessine(bool enfonce) {
    // A disabled button never shows pressed. It is repainted only on a change of state, and only
    // while the DCs of a press exist, between BoutonEnfonce and Libere.
    enfonce = enfonce && Actif;
    if (enfonce == Enfonce)
        return;
    Enfonce = enfonce;
    if (DcBarre && DcMemoire)
        PeintBouton(DcBarre, DcMemoire, *this, Enfonce);
}

void BoutonOutil::BoutonEnfonce(POINT) {
    // The DCs are kept for the whole press so that mouse moves can repaint without waiting for
    // WM_PAINT. Libere returns them.
    DcBarre = GetDC(Barre->hwnd);
    DcMemoire = CreateCompatibleDC(DcBarre);
    SetCapture(Barre->hwnd);
    Capture = true;
    Redessine(true);
}

void BoutonOutil::SourisDeplacee(POINT p) {
    Redessine(Contient(p));
}

bool BoutonOutil::BoutonRelache(HWND parent, POINT p) {
    // A button disabled while held posts nothing: its command is not available.
    const bool dessus = TestePoint(p);
    // Redrawn raised before Libere, since Redessine needs the DCs that Libere frees.
    Redessine(false);
    Libere();
    if (dessus)
        PostMessage(parent, WM_COMMAND, WPARAM(Commande), MAKELPARAM(0, IdImage));
    return dessus;
}

void BoutonOutil::Active(bool actif) {
    if (actif == Actif)
        return;
    Actif = actif;
    // Only the button's rectangle is invalidated, without erasing. Paint then draws it in its new
    // state.
    if (Barre->hwnd)
        InvalidateRect(Barre->hwnd, &Cadre, FALSE);
}

BarreOutils::BarreOutils(cl::Window* parent, std::string ressource, int orientation,
                         const EnsembleOutils& exclus, const EnsembleOutils& grises)
    : Window(parent), NomRessource(std::move(ressource)), Orientation(orientation),
      OutilsExclus(exclus), OutilsGrises(grises) {
    // The bar starts at -1,-1 and 5 by 5, and AvanceOutil raises only the size across the axis. In
    // horizontal mode the width is therefore 13 after the +8 below, until PlaceBarre stretches it
    // to the parent's client width.
    attr.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    attr.x = -1;
    attr.y = -1;
    attr.w = 5;
    attr.h = 5;
    Outils.reserve(8);
    // A missing or short resource leaves an empty bar and marks status, where it can be tested.
    if (!ChargeBarreOutils())
        status = kBarreSansRessource;
    attr.w += 8;
    attr.h += 8;
}

void BarreOutils::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

std::unique_ptr<OutilBarre> BarreOutils::CreeOutil(int id_image, int commande) {
    // A separator's Taille is its command word, so that word gives the gap in pixels along the
    // bar.
    if (id_image == 0)
        return std::make_unique<OutilBarre>(this, commande, commande);
    // A failed LoadBitmap gives null. The button then keeps the 20-pixel default and a white face.
    HBITMAP image = LoadBitmap(ModuleRessources(), MAKEINTRESOURCE(id_image));
    auto b = std::make_unique<BoutonOutil>(this, commande, id_image, image);
    b->Place(position_.x, position_.y);
    // Both sets are indexed by the low byte of the bitmap id: id 0x1203 tests bit 3.
    if (OutilsGrises.test(std::size_t(id_image & 0xFF)))
        b->Actif = false;
    return b;
}

// Moves the slot for the next tool along the axis and widens the bar across it to the largest
// tool.
void BarreOutils::AvanceOutil(const OutilBarre& outil) {
    if (Orientation == kHorizontale) {
        position_.x += outil.Largeur();
        attr.h = std::max(attr.h, outil.Hauteur());
    } else {
        position_.y += outil.Hauteur();
        attr.w = std::max(attr.w, outil.Largeur());
    }
}

// Undoes AvanceOutil's move for a tool about to be removed. The size across the axis is left as it
// was.
void BarreOutils::RecoleOutil(const OutilBarre& outil) {
    if (Orientation == kHorizontale)
        position_.x -= outil.Largeur();
    else
        position_.y -= outil.Hauteur();
}

bool BarreOutils::ChargeBarreOutils() {
    HINSTANCE module = ModuleRessources();
    HRSRC r = FindResource(module, NomRessource.c_str(), kTypeRessource);
    HGLOBAL bloc = r ? LoadResource(module, r) : nullptr;
    const auto* octets = bloc ? static_cast<const std::uint8_t*>(LockResource(bloc)) : nullptr;
    if (!octets)
        return false;
    // The count and the entries must lie inside the block.
    const DWORD taille = SizeofResource(module, r);
    // The little-endian 16-bit word at byte k.
    auto mot = [&](std::size_t k) { return int(octets[k] | (octets[k + 1] << 8)); };
    const int n = taille >= 2 ? mot(0) : 0;
    // The block is a count word followed by n entries of 4 bytes, an image id word then a command
    // word: n 3 needs 2 + 12 = 14 bytes. A block shorter than that loads no tool, and the method
    // returns false after unlocking it.
    const bool complet = taille >= 2 && 2 + 4 * std::size_t(n) <= taille;
    // Layout restarts at 2,2 on each load, so a reload from ChangeEnsemblesOutils places tools
    // from the start.
    position_ = {2, 2};
    for (int k = 0; complet && k < n; ++k) {
        const int id_image = mot(2 + 4 * std::size_t(k));
        const int commande = mot(4 + 4 * std::size_t(k));
        if (!OutilsExclus.test(std::size_t(id_image & 0xFF))) {
            auto outil = CreeOutil(id_image, commande);
            AvanceOutil(*outil);
            Outils.push_back(std::move(outil));
        } else {
            // A left-out button never leaves two separators side by side.
            while (!Outils.empty() && Outils.back()->Genre == OutilBarre::kSeparateur) {
                RecoleOutil(*Outils.back());
                Outils.pop_back();
            }
        }
    }
    UnlockResource(bloc);
    FreeResource(bloc);
    return complet;
}

void BarreOutils::ChangeEnsemblesOutils(const EnsembleOutils& exclus, const EnsembleOutils& grises) {
    if (exclus == OutilsExclus && grises == OutilsGrises)
        return;
    // OutilActif points into the vector about to be cleared, so it is reset first.
    OutilActif = nullptr;
    Outils.clear();
    OutilsExclus = exclus;
    OutilsGrises = grises;
    ChargeBarreOutils();
    if (hwnd)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void BarreOutils::ActiveOutil(int commande, bool actif) {
    for (auto& o : Outils)
        if (o->ACommande(commande)) {
            o->Active(actif);
            return;
        }
}

void BarreOutils::OrienteBarreOutils(int orientation) {
    Orientation = orientation;
    // Sizes restart at 5 and the position at 2,2, as in the constructor, and every tool is placed
    // again along the new axis.
    attr.w = attr.h = 5;
    position_ = {2, 2};
    for (auto& o : Outils) {
        o->Place(position_.x, position_.y);
        AvanceOutil(*o);
    }
    attr.w += 8;
    attr.h += 8;
    if (hwnd)
        SetWindowPos(hwnd, nullptr, -1, -1, attr.w, attr.h, SWP_NOZORDER | SWP_NOREDRAW);
}

void BarreOutils::PlaceBarre(RECT& client, bool placer) {
    RECT barre;
    // The bar's screen rectangle is turned into parent client coordinates by subtracting the
    // screen position of the parent's client origin.
    GetWindowRect(hwnd, &barre);
    POINT origine{0, 0};
    ClientToScreen(Parent()->hwnd, &origine);
    OffsetRect(&barre, -origine.x, -origine.y);
    const int largeur = barre.right - barre.left, hauteur = barre.bottom - barre.top;
    if (Orientation == kHorizontale) {
        if (placer && barre.right != client.right) {
            // The bar starts one pixel left of the client area and ends one past it: a client from
            // 0 to 600 gives a width of 602 at x -1.
            const int nouvelle = client.right - (client.left - 1) + 1;
            SetWindowPos(hwnd, nullptr, client.left - 1, client.top - 1, nouvelle, hauteur,
                         SWP_NOZORDER | SWP_NOREDRAW);
            // Only the newly uncovered strip on the right, with 2 pixels of the old edge, is
            // invalidated and erased.
            if (nouvelle > largeur) {
                RECT bande{largeur - 2, -1, nouvelle, hauteur + 1};
                InvalidateRect(hwnd, &bande, TRUE);
            }
            // barre takes the new position so that the client rectangle is trimmed against it.
            barre = {client.left - 1, client.top - 1, client.left - 1 + nouvelle,
                     client.top - 1 + hauteur};
        }
        // The client area is pushed below the bar. It is only ever shrunk, never grown.
        if (client.top < barre.bottom)
            client.top = barre.bottom;
    } else if (Orientation == kGauche || Orientation == kDroite) {
        // A left column starts at the client's left edge. A right column spans from client.right -
        // largeur + 1 to client.right + 1.
        const int x0 = Orientation == kGauche ? client.left : client.right - largeur + 2;
        const RECT colonne{x0 - 1, client.top - 1, x0 + largeur - 1, client.bottom};
        if (placer && barre.bottom != client.bottom) {
            const int nouvelle = colonne.bottom - colonne.top + 1;
            SetWindowPos(hwnd, nullptr, colonne.left, colonne.top, largeur, nouvelle,
                         SWP_NOZORDER | SWP_NOREDRAW);
            // A column that moved is repainted whole. One that only grew repaints its new bottom
            // part, from 2 pixels above the old bottom.
            if (colonne.left != barre.left || colonne.top != barre.top) {
                InvalidateRect(hwnd, nullptr, TRUE);
            } else if (nouvelle > hauteur) {
                RECT bas{0, hauteur - 2, largeur, nouvelle};
                InvalidateRect(hwnd, &bas, TRUE);
            }
        }
        // The client rectangle is trimmed to the column's inner edge on the column's side only.
        if (Orientation == kGauche && client.left < colonne.right)
            client.left = colonne.right;
        if (Orientation == kDroite && client.right > colonne.left)
            client.right = colonne.left;
    }
}

void BarreOutils::Paint(HDC dc, PAINTSTRUCT&) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Draws a white line along the top edge, then each tool paints itself through one shared
    // memory DC, which is deleted afterwards.
    HGDIOBJ ancien = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, 0, 0);
    LineTo(dc, r.right + 1, 0);
    SelectObject(dc, ancien);
    HDC memoire = CreateCompatibleDC(dc);
    for (auto& o : Outils)
        o->Peint(dc, memoire);
    DeleteDC(memoire);
}

void BarreOutils::Presse(cl::Message& m) {
    // Mouse coordinates are signed 16-bit words in lParam. The short casts keep negative values
    // while the mouse is captured outside the window.
    const POINT p{short(m.LParamLo()), short(m.LParamHi())};
    // Only enabled buttons answer TestePoint, so a press on a separator or a disabled button
    // starts nothing.
    for (auto& o : Outils)
        if (o->TestePoint(p)) {
            OutilActif = o.get();
            OutilActif->BoutonEnfonce(p);
            return;
        }
}

void BarreOutils::Deplace(cl::Message& m) {
    // Moves matter only during a press and are ignored otherwise.
    if (OutilActif)
        OutilActif->SourisDeplacee({short(m.LParamLo()), short(m.LParamHi())});
}

void BarreOutils::Relache(cl::Message& m) {
    if (!OutilActif)
        return;
    // The press ends here whatever BoutonRelache returns, and the next press looks for its tool
    // again.
    OutilBarre* outil = std::exchange(OutilActif, nullptr);
    outil->BoutonRelache(Parent()->hwnd, {short(m.LParamLo()), short(m.LParamHi())});
}

void BarreOutils::Place(cl::Message& m) {
    // lParam points to the parent's client RECT, which PlaceBarre edits in place. A non-zero
    // wParam also lets the bar move and resize itself.
    if (auto* r = reinterpret_cast<RECT*>(m.lParam))
        PlaceBarre(*r, m.wParam != 0);
}

const cl::Handlers& BarreOutils::Table() const {
    // Built once and shared by every toolbar, chained to the base window table.
    static const cl::Handlers table = [] {
        using B = BarreOutils;
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_LBUTTONDOWN, &B::Presse)
            .Add(cl::On::Message, WM_MOUSEMOVE, &B::Deplace)
            .Add(cl::On::Message, WM_LBUTTONUP, &B::Relache)
            .Add(cl::On::Message, kMsgPlaceBarreOutils, &B::Place);
        return t;
    }();
    return table;
}

} // namespace quelvix
