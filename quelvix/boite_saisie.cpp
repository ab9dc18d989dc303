/*
 * Builds and runs the input box for a dialogue description held by the engine. The constructor
 * measures each part (title, hint band, choice lists, edit lines, E/R column, bottom buttons,
 * symbol row) and creates the controls at computed positions, and SetupWindow then fills the
 * lists. The description is the shared state: LitSaisie copies the controls into it when the box
 * loses activation or hands off to its parent, and ActualiseSaisie copies it back on reactivation
 * or focus. Keys and buttons arrive as private messages or child notifications through the handler
 * table, and results go back to the parent as kMsgResultatSaisie.
 */
#include "boite_saisie.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utilitaires.h"
#include "vantrel.h"
#include "win16/gdi.h"

namespace quelvix {

namespace {
// M serves as the outer margin and G as the spacing between rows and columns, in pixels.
constexpr int M = 5, G = 3;
// A dialogue whose title has this resource id gets a ninth symbol button.
constexpr UINT kTitreAffichageTexte = 4178;
constexpr auto kCut = core::Overflow::Cut;

// Rounds half away from zero: 12.5 gives 13.
int Arrondi(double x) {
    return int(std::lround(x));
}

// Empty when there is no control or its window does not exist. Text past 255 characters is cut by
// the buffer.
std::string TexteDe(const cl::Window* w) {
    if (!w || !w->hwnd)
        return {};
    char t[256] = {};
    GetWindowText(w->hwnd, t, sizeof t);
    return t;
}

} // namespace

const char* const BoiteDeSaisie::TextesSymboles[9] = {"PI",           "rac(a)",        "abs(a)",
                                                      "dist(A,B)",    "vec(u)",        "vec(A,B)",
                                                      "norm(vec(u))", "vec(u)&vec(v)", "\xAB \xBB"};

// For a prototype, label id 1 means the label text stored in the line. Otherwise a non-zero id
// names a string resource and 0 means no label.
std::string BoiteDeSaisie::LibelleLigne(int k) const {
    const auto& l = Description->LignesDialogue[std::size_t(k)];
    if (Description->EstPrototype && l.IdLibelle == 1)
        return l.TexteLibelle.str();
    return l.IdLibelle ? TexteRessource(l.IdLibelle) : std::string();
}

BoiteDeSaisie::BoiteDeSaisie(cl::Window* fenetre, kormila::DescriptionDialogue* description, int x,
                             int y)
    : Window(fenetre), Description(description) {
    auto& d = *description;
    const int larg = LARG();
    // Clamped so that each later index into the line arrays stays in range.
    DerniereLigne = std::clamp<int>(d.DerniereLigne, 0, kormila::kDerniereLigneEdition);
    // Each line starts with its flag set, so the first time it is left its whole text is selected.
    // ActiveLigne clears the flag after that.
    ToutSelectionner.fill(1);

    // 1. Title.
    const std::string titre =
        d.EstPrototype ? std::string(d.TitrePrototype ? d.TitrePrototype : "").substr(0, 80)
                       : TexteRessource(d.TitreDialogue);
    attr.title = titre;
    // Estimates 6.4 pixels per title character: 25 characters give 160.
    int W = Arrondi(0.8 * 8 * double(titre.size()));
    int H = GetSystemMetrics(SM_CYCAPTION);

    // 2. Hint band.
    int HB = 0, largeurBande = 0;
    std::string aide;
    if (d.IdAide) {
        aide = TexteRessource(d.IdAide);
        if (!d.TexteAide.empty()) {
            // A string without "#" takes the hint text at its end.
            const std::size_t diese = std::min(aide.find('#'), aide.size());
            // The '#' and the character after it give way to the hint text, and one space is put
            // back before what followed: 'Point # du cercle' with hint A gives 'Point A du
            // cercle'.
            const std::string apres = diese + 2 < aide.size() ? aide.substr(diese + 2) : "";
            aide = aide.substr(0, diese) + d.TexteAide.str() + (apres.empty() ? "" : " " + apres);
        }
        // The text is stored back cut to the field's size and read again, so the band is measured
        // on what was kept.
        d.TexteAide.assign(aide, kCut);
        aide = d.TexteAide.str();
        HB = 2 * G + 25;
        // The band is two gaps plus a 25-pixel row high, and as wide as the text at larg pixels
        // per character plus both margins.
        largeurBande = larg * int(aide.size()) + 2 * M;
        W = std::max(W, largeurBande);
        H += HB;
    }

    // 3. Choice-list band.
    const int pouce = GetSystemMetrics(SM_CYVTHUMB);
    // A list takes a scroll-thumb width plus 7.5 pixels per character with one spare character:
    // LongueurMaxi 9 gives pouce + 75.
    auto partieListe = [&](const kormila::LigneDialogue& l) {
        return pouce + Arrondi((l.LongueurMaxi + 1) * 7.5);
    };
    const std::string libelle0 = LibelleLigne(0);
    // A first line whose kind is '-' or whose label is empty gets no list.
    const bool premiere = d.GenrePremiereLigne != '-' && !libelle0.empty();
    const auto& ligneUnite = d.LignesDialogue[std::size_t(LigneUnite())];
    const std::string libelleU = d.LigneUnite ? LibelleLigne(LigneUnite()) : "";
    const bool unite = d.LigneUnite && !libelleU.empty();
    int LH = 0, LW = 0, L1 = 0, LU = 0;
    if (premiere) {
        L1 = partieListe(d.LignesDialogue[0]) + larg * int(libelle0.size() + 1) + 2 * M;
        LW = L1;
        LH = 2 * G + 24;
    }
    if (unite) {
        const int partieLibelle = larg * int(libelleU.size() + 1);
        // Separate units take a row of their own. Otherwise they extend the first list's row, with
        // one margin between the two.
        if (d.UnitesSeparees) {
            LU = partieListe(ligneUnite) + partieLibelle + 2 * M;
            LW = std::max(LW, LU);
            LH += 2 * G + 24;
        } else {
            LW += partieLibelle + partieListe(ligneUnite) + M;
            LH = std::max(LH, 2 * G + 24);
        }
    }
    W = std::max(W, LW);
    H += LH;

    // 4. Lines.
    struct Place {
        int libelleY = 0, editionY = 0, genre = 0; // 1 long, 2 short, 3 two rows
    };
    std::array<Place, 11> places{};
    int y0 = HB + LH + M + G, A = G;
    int SC = 0, SL = 0, LC = 0, LL = 0, TL = 0, TC = 0;
    bool tousDessus = true;
    for (int k = 1; k <= DerniereLigne; ++k) {
        const auto& l = d.LignesDialogue[std::size_t(k)];
        // Set before the length test, so an expression line without a field still brings in the E
        // button and the symbol row.
        if (l.EstExpression)
            AvecExpressions = true;
        const int lg = int(LibelleLigne(k).size());
        if (l.LongueurMaxi == 0)
            continue;
        ++NombreEditions;
        if (l.LibelleACote) {
            tousDessus = false;
            // Label beside the field: it sits 3 pixels lower to line up with the 25-pixel field.
            // Fields under 16 characters count as short and the rest as long.
            places[std::size_t(k)] = {y0 + 3, y0, l.LongueurMaxi < 16 ? 2 : 1};
            y0 += G + 25;
            A += G + 25;
            if (l.LongueurMaxi < 16) {
                SC = std::max<int>(SC, l.LongueurMaxi);
                SL = std::max(SL, lg);
            } else {
                // Long fields are measured as 15 characters, whatever their length.
                LC = std::max(LC, 15);
                LL = std::max(LL, lg);
            }
        } else {
            // Label above: the field is 16 pixels below it, the line takes 41 pixels, and its
            // width counts at most 30 characters.
            places[std::size_t(k)] = {y0, y0 + 16, 3};
            y0 += G + 41;
            A += G + 41;
            TL = std::max(TL, lg);
            TC = std::max(TC, std::min<int>(l.LongueurMaxi, 30));
        }
    }
    // A is the inner height of the lines' frame, which began at one gap.
    H += A + 2 * M;
    const int LLp = LL * larg, SLp = SL * larg, TLp = TL * larg;
    int LW2 = (LC + 1) * 8;
    // Short fields get 11.5 pixels per character with one spare: 5 characters give 69.
    const int SW = Arrondi((SC + 1) * 11.5);
    int TW = (TC + 1) * 8;
    // The inner width fits the widest of long field with label, short field with label, label
    // alone and two-row field. Two-row fields then take the whole inner width.
    const int I = std::max({G + LLp + LW2, G + SLp + SW, TLp, TW});
    TW = I;
    int AW = 2 * G + I;

    // 5. The "E" and "R" column.
    const int colonnes = AvecExpressions ? 2 : 1;
    // Each column is 18 pixels wide, with a margin between two: with expressions 5 + 36 = 41.
    const int C = (colonnes - 1) * M + colonnes * 18;
    W = std::max(W, M + AW + C);

    // 6. Bottom buttons.
    const int boutons = d.CommandeDialogue ? 3 : 2;
    W = std::max(W, M * (boutons - 1) + boutons * 60);
    H += 20;
    // Control indices run through the edits, then the E/R column, then the bottom buttons. The
    // roaming default button is numbered one past them all.
    NombreControles = NombreEditions + colonnes + boutons;

    // 7. Symbol row: each button as wide as its text needs ("dist" does not fit 28).
    const int NS = d.TitreDialogue == kTitreAffichageTexte ? 9 : 8;
    std::array<std::string, 10> symboles{};
    std::array<int, 10> largeurs{};
    int rangee = -G;
    for (int k = 1; k <= NS; ++k) {
        const std::string s = TextesSymboles[k - 1];
        // The first eight texts are shown between backslashes on their buttons, and the ninth is
        // shown as it is.
        symboles[std::size_t(k)] = k == 9 ? s : "\\" + s + "\\";
        largeurs[std::size_t(k)] = BoutonSymbole::Largeur(symboles[std::size_t(k)]);
        // The sum starts at -G, so n buttons count n-1 gaps.
        rangee += G + largeurs[std::size_t(k)];
    }
    if (AvecExpressions) {
        W = std::max(W, rangee);
        H += 2 * M + 22;
    }
    // 8. With expressions the fields stretch to the box.
    if (M + AW + C < W && AvecExpressions) {
        // Long fields take what their labels leave, and two-row fields the whole width less two
        // gaps.
        AW = W - M - C;
        LW2 = AW - LLp - 3 * G;
        TW = AW - 2 * G;
    }
    // 9.
    W += 2 * M;
    H += 2 * M;
    attr.style = WS_POPUP | WS_CAPTION;
    attr.x = x, attr.y = y, attr.w = W, attr.h = H;

    // 10. Field positions.
    const int R = M + AW - G;
    // All labels share one x. With every label above, it is the field's left. Otherwise it is the
    // leftmost start among long, short and two-row labels, so they line up.
    int libelleX = R - TW;
    if (!tousDessus) {
        libelleX = std::min(R - LW2 - G - LLp, R - SW - G - SLp);
        if (TLp)
            libelleX = std::min(libelleX, M + AW - G - TLp);
    }

    // 11. Controls.
    if (d.IdAide) {
        CadreRelief(this, G, G, W - 2 * G, HB - 2 * G);
        // The hint is centred in the band.
        new NotreStatic(this, -1, aide, Arrondi((W - largeurBande) / 2.0), M + 1,
                        larg * int(aide.size()), 16, 2, 0, true);
    }
    if (premiere || unite) {
        FiletRelief(this, 0, HB + LH, W);
        // Labels on the list rows sit 3 pixels below the list's top, as beside the fields.
        int rangY = G + HB + 3;
        if (premiere) {
            // The first list and its label are aligned to the right margin.
            const int lx = W - M - L1;
            new NotreStatic(this, 34, libelle0, lx, rangY, larg * int(libelle0.size()), 16, 2, 1,
                            true);
            PremiereListe =
                new ListeChoix(this, 35, lx + larg * int(libelle0.size() + 1), rangY - 3,
                               partieListe(d.LignesDialogue[0]), d.LignesDialogue[0].LongueurMaxi);
        }
        if (unite) {
            int lx = M;
            if (d.UnitesSeparees) {
                // Separate units align to the right margin and go one row down when the first list
                // takes the top row.
                lx = W - M - LU;
                if (premiere)
                    rangY += G + 24;
            }
            // Slot 0 holds the unit label, since line labels use slots from 1.
            Libelles[0] = new NotreStatic(this, 40, libelleU, lx, rangY,
                                          larg * int(libelleU.size()), 16, 2, 1, true);
            ListeUnites = new ListeChoix(this, 36, lx + larg * int(libelleU.size() + 1), rangY - 3,
                                         partieListe(ligneUnite), ligneUnite.LongueurMaxi);
        }
    }
    // B is the top of the lines' frame, under the hint band and the list rows.
    const int B = HB + LH + M;
    // Four one-pixel statics draw a sunken frame: black on the top and left, white on the bottom
    // and right.
    auto filet = [this](int fx, int fy, int fw, int fh, DWORD genre) {
        auto* s = new cl::Static(this, -1, "", fx, fy, fw, fh, 0);
        s->attr.style = (s->attr.style & ~DWORD(SS_LEFT)) | genre;
    };
    filet(M, B, AW, 1, SS_BLACKFRAME);
    filet(M, B, 1, A, SS_BLACKFRAME);
    filet(M, B + A, AW + 1, 1, SS_WHITEFRAME);
    filet(M + AW, B + 1, 1, A, SS_WHITEFRAME);
    int indice = 0;
    for (int k = 1; k <= DerniereLigne; ++k) {
        const auto& l = d.LignesDialogue[std::size_t(k)];
        const Place& p = places[std::size_t(k)];
        if (p.genre == 0)
            continue;
        const std::string libelle = LibelleLigne(k);
        if (!libelle.empty())
            Libelles[std::size_t(k)] = new NotreStatic(this, 40 + k, libelle, libelleX, p.libelleY,
                                                       larg * int(libelle.size()), 16, 2, 1, true);
        const int largeur = p.genre == 1 ? LW2 : p.genre == 2 ? SW : TW;
        // The field of line k has id 19+k and starts from the line's stored text.
        ChampsLignes[std::size_t(k)] =
            new EditionLigne(this, 19 + k, l.TexteLigne.str(), R - largeur, p.editionY, largeur, 25,
                             l.LongueurMaxi, std::uint8_t(k));
        // indice counts the fields, so the buttons continue the numbering after them.
        ++indice;
    }
    // The E and R buttons are at most 60 pixels tall and centred vertically in the frame.
    const int P = std::min(A - 2 * G, 60);
    int bx = AW + 2 * M;
    const int by = B + (A - P) / 2;
    int b = 0;
    // BoutonsSaisie fills from slot 1 in order of creation: E (with expressions), R, help (command
    // dialogues), cancel, OK. Each takes the next control index.
    auto bouton = [&](int id, const std::string& libelle, int xx, int yy, int w, int h) {
        BoutonsSaisie[std::size_t(++b)] =
            new BoutonSaisie(this, id, libelle, xx, yy, w, h, false, std::uint8_t(++indice));
    };
    if (AvecExpressions) {
        bouton(11, "E", bx, by, 18, P);
        bx += M + 18;
    }
    bouton(12, "R", bx, by, 18, P);
    const int yFilet = B + A + M;
    FiletRelief(this, 0, yFilet, W);
    const int yb = yFilet + M;
    // The same gap goes before, between and after the bottom buttons: W 300 with 3 buttons gives
    // (300 - 180) / 4 = 30.
    const int S = Arrondi(double(W - boutons * 60) / (boutons + 1));
    int xb = S;
    if (d.CommandeDialogue) {
        bouton(13, TexteRessource(6113).substr(0, 8), xb, yb, 60, 20);
        xb += S + 60;
    }
    bouton(14, TexteRessource(6114), xb, yb, 60, 20);
    xb += S + 60;
    bouton(15, TexteRessource(6112), xb, yb, 60, 20);
    // IndiceOk is the slot of OK, the last button created.
    IndiceOk = b;
    // The extra button with id 10 lies over the default button's place and copies its label, as
    // DefautSur moves it. Its control index is one past the others.
    BoutonDefaut = new BoutonSaisie(this, 10, TexteRessource(6112), xb, yb, 60, 20, true,
                                    std::uint8_t(NombreControles + 1));
    if (AvecExpressions) {
        FiletRelief(this, 0, yb + 20 + M, W);
        for (int k = 1, x = M; k <= NS; x += largeurs[std::size_t(k)] + G, ++k)
            Symboles[std::size_t(k)] =
                new BoutonSymbole(this, 50 + k, symboles[std::size_t(k)], x, yb + 20 + 2 * M,
                                  largeurs[std::size_t(k)], 22, std::uint8_t(k));
    }
}

void BoiteDeSaisie::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

// The line text holds the choices separated by ';'. Empty items are skipped and each item is cut
// to 80 characters, so 'a;;b' gives a and b. The line text is cleared because the list now holds
// it, and LitSaisie later writes back the chosen item.
void BoiteDeSaisie::RemplitListe(ListeChoix* liste, kormila::LigneDialogue& ligne) {
    std::string texte = ligne.TexteLigne.str();
    ligne.TexteLigne.clear();
    std::size_t p = 0;
    // After a trailing ';' p reaches size + 1, which ends the loop.
    while (p <= texte.size()) {
        std::size_t q = texte.find(';', p);
        if (q == std::string::npos)
            q = texte.size();
        if (q > p)
            liste->AddString(texte.substr(p, std::min<std::size_t>(q - p, 80)));
        p = q + 1;
    }
    // Selects the first choice and keeps the drop-down closed.
    liste->SetSelIndex(0);
    SendMessage(liste->hwnd, CB_SHOWDROPDOWN, FALSE, 0);
}

void BoiteDeSaisie::SetupWindow() {
    Window::SetupWindow();
    auto& d = *Description;
    if (PremiereListe)
        RemplitListe(PremiereListe, d.LignesDialogue[0]);
    if (ListeUnites) {
        RemplitListe(ListeUnites, d.LignesDialogue[std::size_t(LigneUnite())]);
        UnitesVisibles = d.UnitesVisibles;
        if (!UnitesVisibles) {
            ShowWindow(ListeUnites->hwnd, SW_HIDE);
            if (Libelles[0])
                ShowWindow(Libelles[0]->hwnd, SW_HIDE);
        }
    }
    // E stays hidden until an expression line becomes current, when ActiveLigne shows it.
    if (BoutonsSaisie[1] && AvecExpressions)
        ShowWindow(BoutonsSaisie[1]->hwnd, SW_HIDE);
    LigneCourante = (d.LigneCourante == 0 || d.LigneCourante > DerniereLigne) ? 1 : d.LigneCourante;
    ListeObjetsOuverte = false;
    LignePrecedente = LigneCourante;
    // SaisieChargee says that the controls hold the description's text. WM_SETFOCUS reloads them
    // when it is false.
    SaisieChargee = true;
    Apercu = nullptr;
    AideProto = nullptr;
    ShowWindow(hwnd, SW_SHOW);
}

void BoiteDeSaisie::Resultat(int code) const {
    // The code goes in lParam, and wParam is 0.
    if (Parent() && Parent()->hwnd)
        SendMessage(Parent()->hwnd, kMsgResultatSaisie, 0, code);
}

// A panel's window going moves the focus, which may bring the box back here:
// the pointer is cleared before the panel goes.
void BoiteDeSaisie::FermePanneaux() {
    delete std::exchange(Apercu, nullptr);
    delete std::exchange(AideProto, nullptr);
}

void BoiteDeSaisie::FocusLigne() const {
    // Clamped into 0 to 11 before indexing the line fields.
    if (EditionLigne* e = ChampsLignes[std::size_t(std::clamp(LigneCourante, 0, 11))])
        e->Focus();
}

void BoiteDeSaisie::LitSaisie() {
    auto& d = *Description;
    // From here the description holds the text, and the controls must be reloaded before they are
    // read again.
    SaisieChargee = false;
    d.LigneCourante = std::uint8_t(LigneCourante);
    // The selection is saved so that ActualiseSaisie and InsereSymbole can put the caret back.
    if (EditionLigne* e = ChampsLignes[std::size_t(std::clamp(LigneCourante, 0, 11))]) {
        int debut = 0, fin = 0;
        e->GetSelection(debut, fin);
        d.DebutSelection = std::uint16_t(debut);
        d.FinSelection = std::uint16_t(fin);
    }
    // Every character the line took (its maximum length) goes back.
    for (int k = 1; k <= DerniereLigne; ++k)
        if (EditionLigne* e = ChampsLignes[std::size_t(k)])
            d.LignesDialogue[std::size_t(k)].TexteLigne.assign(e->GetText(), kCut);
    if (PremiereListe)
        d.LignesDialogue[0].TexteLigne.assign(TexteDe(PremiereListe), kCut);
    // Hidden units are not read back, so the description keeps its unit.
    if (ListeUnites && UnitesVisibles)
        d.LignesDialogue[std::size_t(LigneUnite())].TexteLigne.assign(TexteDe(ListeUnites), kCut);
}

void BoiteDeSaisie::ActualiseSaisie() {
    auto& d = *Description;
    SaisieChargee = true;
    LigneCourante = (d.LigneCourante == 0 || d.LigneCourante > DerniereLigne) ? 1 : d.LigneCourante;
    // Units are shown again when they became visible since the last load. Only SetupWindow hides
    // them.
    const bool avant = UnitesVisibles;
    UnitesVisibles = d.UnitesVisibles;
    for (int k = 1; k <= DerniereLigne; ++k)
        if (EditionLigne* e = ChampsLignes[std::size_t(k)])
            e->SetText(d.LignesDialogue[std::size_t(k)].TexteLigne.str());
    if (ListeUnites && UnitesVisibles && !avant) {
        ShowWindow(ListeUnites->hwnd, SW_SHOW);
        if (Libelles[0])
            ShowWindow(Libelles[0]->hwnd, SW_SHOW);
    }
    // The previous line's label goes back to colour 1 before the current one is set to 4.
    if (NotreStatic* l = Libelles[std::size_t(std::clamp(LignePrecedente, 0, 11))])
        l->FixeCouleur(1);
    // The caret where the engine left it (after an inserted name or symbol).
    if (EditionLigne* e = ChampsLignes[std::size_t(LigneCourante)])
        e->SetSelection(d.DebutSelection, d.FinSelection);
    FocusLigne();
    // The line that has the focus already gets no activation from it: its label
    // stands out all the same.
    if (NotreStatic* l = Libelles[std::size_t(LigneCourante)])
        l->FixeCouleur(4);
}

// b is a slot of BoutonsSaisie. The default button takes its label, its rectangle and its id, so
// Enter acts as that button. An empty slot, or a box without the default button, changes nothing.
void BoiteDeSaisie::DefautSur(int b, bool focus) {
    BoutonSaisie* cible = BoutonsSaisie[std::size_t(std::clamp(b, 0, 5))];
    if (!cible || !BoutonDefaut)
        return;
    char libelle[20] = {};
    GetWindowText(cible->hwnd, libelle, sizeof libelle);
    SetWindowText(BoutonDefaut->hwnd, libelle);
    MoveWindow(BoutonDefaut->hwnd, cible->attr.x, cible->attr.y, cible->attr.w, cible->attr.h,
               TRUE);
    IdBoutonDefaut = cible->attr.id;
    if (focus)
        BoutonDefaut->Focus();
}

void BoiteDeSaisie::ActiveLigne(int n) {
    auto& d = *Description;
    SaisieChargee = false;
    FermePanneaux();
    // Each activation returns the default to OK and hides E. E comes back below when the new line
    // is an expression.
    DefautSur(IndiceOk, false);
    if (AvecExpressions && BoutonsSaisie[1])
        ShowWindow(BoutonsSaisie[1]->hwnd, SW_HIDE);
    // A line of 0, or more than one past the last line, is ignored after that reset.
    if (n == 0 || n > DerniereLigne + 1)
        return;
    // Activating the current line again collapses the selection to its end.
    if (n == LigneCourante) {
        if (EditionLigne* e = ChampsLignes[std::size_t(std::min(n, 11))])
            e->SetSelection(d.FinSelection, d.FinSelection);
        d.DebutSelection = d.FinSelection;
    } else {
        LignePrecedente = LigneCourante;
        if (NotreStatic* l = Libelles[std::size_t(LignePrecedente)])
            l->FixeCouleur(1);
        if (EditionLigne* e = ChampsLignes[std::size_t(LignePrecedente)]) {
            auto& tout = ToutSelectionner[std::size_t(LignePrecedente)];
            const int fin = e->GetTextLen();
            // The first time a line is left its whole text is selected. Later leaves put the caret
            // at the end.
            e->SetSelection(tout ? 0 : fin, fin);
            tout = 0;
        }
        // While the object list is open, the parent is told the new line's selection kind.
        if (ListeObjetsOuverte && Parent())
            SendMessage(Parent()->hwnd, kMsgListeObjetsSaisie,
                        d.LignesDialogue[std::size_t(n)].GenreSelection, 0);
    }
    LigneCourante = n;
    if (NotreStatic* l = Libelles[std::size_t(std::min(n, 11))])
        l->FixeCouleur(4);
    if (AvecExpressions && BoutonsSaisie[1] && d.LignesDialogue[std::size_t(n)].EstExpression)
        ShowWindow(BoutonsSaisie[1]->hwnd, SW_SHOW);
}

void BoiteDeSaisie::ValideSaisie() {
    FermePanneaux();
    LignePrecedente = LigneCourante;
    int comptees = 0;
    const int avant = LigneCourante;
    // Stops at the first empty line that may not be empty, so the lines after it go uncounted and
    // comptees falls short of NombreEditions.
    for (int k = 1; k <= DerniereLigne; ++k) {
        EditionLigne* e = ChampsLignes[std::size_t(k)];
        if (!e)
            continue;
        if (e->GetTextLen() == 0 && !Description->LignesDialogue[std::size_t(k)].PeutEtreVide) {
            LigneCourante = k;
            break;
        }
        ++comptees;
    }
    if (comptees < NombreEditions) {
        // The focus moves only when the empty line is another one. LitSaisie clears SaisieChargee,
        // so the WM_SETFOCUS that Focus brings reloads the controls and focuses that line.
        if (LigneCourante != avant) {
            LitSaisie();
            Focus();
        }
        MessageTexteStyle("Saisie incompl\xE8te", "Attention !", MB_ICONEXCLAMATION);
        return;
    }
    LitSaisie();
    if (NotreStatic* l = Libelles[std::size_t(LigneCourante)])
        l->FixeCouleur(1);
    Resultat(kSaisieValidee);
}

void BoiteDeSaisie::TraiteEntree(int w, int id) {
    // The default button stands for IdBoutonDefaut, whose id maps back to a control index after
    // the fields, one lower without E. With 3 fields, OK's id 15 and E present, w = 15 - 10 + 3 =
    // 8.
    if (w == NombreControles + 1) {
        id = IdBoutonDefaut;
        w = id - 10 - (PasDeE() ? 1 : 0) + NombreEditions;
    }
    // 35 and 36 are the two lists. Enter in a list or in a field validates the box.
    if (w > NombreEditions && w != 35 && w != 36) {
        switch (id) {
        case 11:
            DemandeExpression();
            break;
        case 12:
            DemandeListeObjets();
            break;
        case 13:
            DemandeAide();
            break;
        case 14:
            FermePanneaux();
            Resultat(kSaisieAnnulee);
            break;
        case 15:
            ValideSaisie();
            break;
        default:
            break;
        }
        return;
    }
    ValideSaisie();
}

void BoiteDeSaisie::TraiteTabulation(int w) {
    if (w == NombreControles + 1)
        w = IdBoutonDefaut - 10 - (PasDeE() ? 1 : 0) + NombreEditions;
    // From the first list Tab goes to the current line. From the unit list it goes to the first
    // list, or to the line when there is none.
    if (w == 35) {
        FocusLigne();
        return;
    }
    if (w == 36) {
        if (PremiereListe)
            PremiereListe->Focus();
        else
            FocusLigne();
        return;
    }
    if (w <= NombreEditions) {
        const bool expression =
            Description->LignesDialogue[std::size_t(LigneCourante)].EstExpression;
        // From a field the default moves, with the focus, to E on an expression line and to R
        // otherwise. Without expressions slot 1 is R.
        DefautSur(AvecExpressions && !expression ? 2 : 1, true);
        return;
    }
    int b = (w + 1) % (NombreControles + 1);
    if (b == NombreControles)
        b = 0;
    if (b == 0) {
        if (ListeUnites && UnitesVisibles) {
            ListeUnites->Focus();
            DefautSur(IndiceOk, false);
            return;
        }
        if (PremiereListe) {
            PremiereListe->Focus();
            DefautSur(IndiceOk, false);
            return;
        }
        b = 1;
    }
    if (b <= NombreEditions)
        FocusLigne();
    else
        DefautSur(b - NombreEditions, true);
}

void BoiteDeSaisie::InsereSymbole(int k) {
    auto& d = *Description;
    auto& l = d.LignesDialogue[std::size_t(LigneCourante)];
    // Symbols only go into expression lines, and k must name one of the nine texts.
    if (k < 1 || k > 9 || !l.EstExpression)
        return;
    LitSaisie();
    const std::string symbole = TextesSymboles[k - 1];
    const std::string texte = l.TexteLigne.str();
    // The symbol is inserted only when the result fits LongueurMaxi. It replaces the selection and
    // the caret goes after it. Otherwise the controls are just reloaded.
    if (l.LongueurMaxi >= texte.size() + symbole.size()) {
        const std::size_t debut = std::min<std::size_t>(d.DebutSelection, texte.size());
        // The saved selection is clamped into the text, so a stale range cannot reach past its
        // end.
        const std::size_t fin = std::clamp<std::size_t>(d.FinSelection, debut, texte.size());
        l.TexteLigne.assign(texte.substr(0, debut) + symbole + texte.substr(fin), kCut);
        d.DebutSelection = d.FinSelection = std::uint16_t(debut + symbole.size());
    }
    ActualiseSaisie();
}

void BoiteDeSaisie::DemandeExpression() {
    // Only one preview at a time.
    if (Apercu)
        return;
    LitSaisie();
    // A line that is not an expression asks nothing of the parent.
    if (Description->LignesDialogue[std::size_t(LigneCourante)].EstExpression)
        Resultat(kSaisieExpression);
}

void BoiteDeSaisie::DemandeListeObjets() {
    FermePanneaux();
    LitSaisie();
    ListeObjetsOuverte = true;
    if (Parent())
        SendMessage(Parent()->hwnd, kMsgListeObjetsSaisie,
                    Description->LignesDialogue[std::size_t(LigneCourante)].GenreSelection, 0);
}

void BoiteDeSaisie::DemandeAide() {
    if (AideProto)
        return;
    delete std::exchange(Apercu, nullptr);
    LitSaisie();
    const auto& d = *Description;
    // A prototype with its own help text gets a local panel under the box. Every other box asks
    // the parent for help.
    if (d.EstPrototype && d.TexteAidePrototype && *d.TexteAidePrototype) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        int y = r.bottom - 20;
        // Moved up 10 pixels at a time until a 35-pixel panel fits on the screen.
        while (y + 35 > GetSystemMetrics(SM_CYSCREEN))
            y -= 10;
        AideProto = new AidePrototype(this, r.left + 10, y, d.TexteAidePrototype);
        AideProto->Create();
        return;
    }
    Resultat(kSaisieAide);
}

const cl::Handlers& BoiteDeSaisie::Table() const {
    // Built once and shared by every input box, chained to the base window table.
    static const cl::Handlers table = [] {
        using B = BoiteDeSaisie;
        auto boite = [](cl::Window& w) -> B& { return static_cast<B&>(w); };
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_ACTIVATE,
              [boite](cl::Window& w, cl::Message& m) {
                  w.DefWndProc(m);
                  // The default handling runs first. Deactivation stores the controls into the
                  // description, and activation reloads them.
                  if (LOWORD(m.wParam) == 0)
                      boite(w).LitSaisie();
                  else
                      boite(w).ActualiseSaisie();
              })
            .Add(cl::On::Message, WM_SETFOCUS,
                 [boite](cl::Window& w, cl::Message&) {
                     auto& b = boite(w);
                     // Focus after a handoff reloads everything. Otherwise the previous label is
                     // reset and the focus goes back to the current line.
                     if (!b.SaisieChargee) {
                         b.ActualiseSaisie();
                         return;
                     }
                     if (NotreStatic* l =
                             b.Libelles[std::size_t(std::clamp(b.LignePrecedente, 0, 11))])
                         l->FixeCouleur(1);
                     b.FocusLigne();
                     b.SaisieChargee = true;
                 })
            .Add(cl::On::Message, WM_DRAWITEM,
                 [boite](cl::Window& w, cl::Message& m) {
                     const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
                     // Owner-drawn symbol buttons have ids 51 to 59.
                     const int k = d ? int(d->CtlID) - 50 : 0;
                     if (k >= 1 && k <= 9 && boite(w).Symboles[std::size_t(k)])
                         boite(w).Symboles[std::size_t(k)]->Dessine(*d);
                     m.result = TRUE;
                 })
            // The roaming default button acts as the button it stands for.
            .Add(cl::On::Child, 10,
                 [boite](cl::Window& w, cl::Message&) {
                     auto& b = boite(w);
                     b.TraiteEntree(b.NombreControles + 1, b.IdBoutonDefaut);
                 })
            .Add(cl::On::Child, 11,
                 [boite](cl::Window& w, cl::Message&) { boite(w).DemandeExpression(); })
            .Add(cl::On::Child, 12,
                 [boite](cl::Window& w, cl::Message&) { boite(w).DemandeListeObjets(); })
            .Add(cl::On::Child, 13,
                 [boite](cl::Window& w, cl::Message&) { boite(w).DemandeAide(); })
            .Add(cl::On::Child, 14,
                 [boite](cl::Window& w, cl::Message&) {
                     boite(w).FermePanneaux();
                     boite(w).Resultat(kSaisieAnnulee);
                 })
            .Add(cl::On::Child, 15,
                 [boite](cl::Window& w, cl::Message&) { boite(w).ValideSaisie(); })
            .Add(cl::On::Message, kMsgLigneActive,
                 [boite](cl::Window& w, cl::Message& m) { boite(w).ActiveLigne(int(m.wParam)); })
            .Add(cl::On::Message, kMsgInsereSymbole,
                 [boite](cl::Window& w, cl::Message& m) { boite(w).InsereSymbole(int(m.wParam)); })
            .Add(cl::On::Message, kMsgSaisieEntree,
                 [boite](cl::Window& w, cl::Message& m) {
                     boite(w).TraiteEntree(int(m.wParam), int(m.lParam));
                 })
            .Add(cl::On::Message, kMsgSaisieTab,
                 [boite](cl::Window& w, cl::Message& m) {
                     boite(w).TraiteTabulation(int(m.wParam));
                 })
            .Add(cl::On::Message, kMsgSaisieEchap,
                 [boite](cl::Window& w, cl::Message&) { boite(w).Resultat(kSaisieAnnulee); })
            .Add(cl::On::Message, kMsgSaisieHaut,
                 [boite](cl::Window& w, cl::Message& m) {
                     auto& b = boite(w);
                     // Up and down act only from a field.
                     if (int(m.wParam) > b.NombreEditions)
                         return;
                     int n = (b.LigneCourante - 1) % (b.NombreEditions + 1);
                     if (n == 0)
                         n = b.NombreEditions;
                     if (EditionLigne* e = b.ChampsLignes[std::size_t(n)])
                         e->Focus();
                     // Sent at once, so labels, selection and buttons follow the move as if the
                     // field had been clicked.
                     SendMessage(b.hwnd, kMsgLigneActive, WPARAM(n), 0);
                 })
            .Add(cl::On::Message, kMsgSaisieBas,
                 [boite](cl::Window& w, cl::Message& m) {
                     auto& b = boite(w);
                     if (int(m.wParam) > b.NombreEditions)
                         return;
                     int n = (b.LigneCourante + 1) % (b.NombreEditions + 1);
                     if (n == 0)
                         n = 1;
                     if (EditionLigne* e = b.ChampsLignes[std::size_t(n)])
                         e->Focus();
                     SendMessage(b.hwnd, kMsgLigneActive, WPARAM(n), 0);
                 })
            .Add(cl::On::Message, kMsgSaisieAide,
                 [boite](cl::Window& w, cl::Message&) {
                     // The help key works only for a box that has the help button.
                     if (boite(w).Description->CommandeDialogue)
                         boite(w).DemandeAide();
                 })
            .Add(cl::On::Message, kMsgFermeApercu,
                 [boite](cl::Window& w, cl::Message&) { boite(w).FocusLigne(); })
            .Add(cl::On::Message, kMsgAidePrototype,
                 [boite](cl::Window& w, cl::Message& m) {
                     // wParam 1 hands help over to the parent. Any other value returns the focus
                     // to the line.
                     if (m.wParam == 1)
                         boite(w).Resultat(kSaisieAide);
                     else
                         boite(w).FocusLigne();
                 })
            .Add(cl::On::Message, kMsgApercuExpression,
                 [boite](cl::Window& w, cl::Message& m) {
                     auto& b = boite(w);
                     // 1 opens a new preview of the current expression at the box's right edge,
                     // replacing any open one. Anything else returns the focus to the line.
                     if (m.wParam != 1) {
                         b.FocusLigne();
                         return;
                     }
                     delete std::exchange(b.Apercu, nullptr);
                     RECT r{};
                     GetWindowRect(b.hwnd, &r);
                     b.Apercu = new PanneauApercu(&b, r.right - 5, r.top + 15,
                                                  b.Description->Expression.str());
                     b.Apercu->Create();
                 })
            .Add(cl::On::Message, kMsgFinListeObjets,
                 [boite](cl::Window& w, cl::Message&) { boite(w).ListeObjetsOuverte = false; });
        return t;
    }();
    return table;
}

} // namespace quelvix
