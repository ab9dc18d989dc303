// The input box and its controls case by case, as a user fills one: opened from
// the figure menu, typed into, tabbed through, clicked and looked at.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "dans_modal.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "vantrel.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

// "Point repéré dans le plan": two expression lines with their labels beside,
// then the point's name.
constexpr UINT kPointRepere = 9;

// The fixture drives the program's real input boxes. Its helpers open a figure, click controls,
// hold Alt for a key, send button clicks and read screen pixels and edit selections.
class SaisieCas : public Programme {
protected:
    FenetreFigure& Ouvre() {
        // The extra line makes P the figure's keyboard-driven free object. The hint test later
        // finds P's name in the hint band.
        Demarre(
            {Ecrit("segment.qvf", std::string(kSegment) + "Objet libre actif au clavier: P\r\n")});
        EXPECT_NE(Active(), nullptr);
        return *Active();
    }
    void CliqueControle(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        // The half-second pause keeps two clicks in a row from being joined into a double click.
        display->wait(600); // never a double click
        // Clicks the centre of the control's screen rectangle: a control from 100 to 160 is
        // clicked at 130.
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
    void Alt(std::uint16_t touche) {
        // Alt stays down around the key, so the control sees Alt+key as one chord and not as two
        // keys.
        display->key_press(scan::LeftAlt);
        display->key(touche);
        display->key_release(scan::LeftAlt);
        win16::RunUntilIdle();
    }
    // A button's click as the button reports it, wherever it lies on the screen.
    void Bouton(BoiteDeSaisie* b, int id) {
        HWND h = GetDlgItem(b->hwnd, id);
        // Builds WM_COMMAND in the 16-bit layout: the control id in wParam, the low word of its
        // handle and BN_CLICKED in lParam. The box cannot tell this from a real click.
        SendMessage(b->hwnd, WM_COMMAND, WPARAM(id),
                    MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(h)), BN_CLICKED));
        win16::RunUntilIdle();
    }
    // Drops the top byte so a pixel compares with 24-bit constants such as 0xC0C0C0.
    std::uint32_t Pixel(int x, int y) { return display->frame().pixel(x, y) & 0xFFFFFFu; }
    // Returns the selection's start, or its end when fin is true.
    static int Selection(const EditionLigne* e, bool fin) {
        int d = 0, f = 0;
        e->GetSelection(d, f);
        return fin ? f : d;
    }
};

// What the box does, line by line of its own rules.
TEST_F(SaisieCas, TheBoxLaysOutNavigatesValidatesAndInsertsAsItsRulesSay) {
    SansManques manques;
    FenetreFigure& f = Ouvre();
    Commande(kPointRepere);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    const auto& d = *b->Description;
    // Point repere has three edits: two expression lines and the name line.
    ASSERT_EQ(b->NombreEditions, 3);
    ASSERT_TRUE(d.LignesDialogue[1].EstExpression);
    ASSERT_FALSE(d.LignesDialogue[3].EstExpression);
    // M is the margin and G the gap between lines, as the layout formulas below use them.
    constexpr int M = 5, G = 3;

    // Opening: the focus in line 1, whose label stands out in red; the others blue.
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    EXPECT_EQ(b->Libelles[1]->Couleur(), 4);
    EXPECT_EQ(b->Libelles[2]->Couleur(), 1);
    EXPECT_EQ(b->Libelles[3]->Couleur(), 1);
    EXPECT_TRUE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd)); // "E" on an expression line

    // The lines area, the "E" and "R" column, the buttons and the symbol row. The
    // lines are one below the other from the lines area's top, 28 pixels apart.
    const int A = G + 3 * (G + 25);
    const int B = M; // no hint, no list
    for (int k = 1; k <= 3; ++k) {
        // Line k's field starts 28 lower than line k - 1's: at 8, 36 and 64. Each label sits 3
        // lower than its field.
        EXPECT_EQ(b->ChampsLignes[std::size_t(k)]->attr.y, B + G + (k - 1) * (G + 25)) << k;
        EXPECT_EQ(b->Libelles[std::size_t(k)]->attr.y, B + G + (k - 1) * (G + 25) + 3) << k;
        EXPECT_EQ(b->Libelles[std::size_t(k)]->attr.x, b->Libelles[1]->attr.x) << k;
    }
    // AW is the lines area's right edge, measured from the margin: the field's right side plus a
    // gap.
    const int AW = b->ChampsLignes[1]->attr.x + b->ChampsLignes[1]->attr.w + G - M;
    // E and R are as high as the lines area less two gaps, capped at 60. Here 87 - 6 = 81, so 60.
    const int P = std::min(A - 2 * G, 60);
    const auto& e = b->BoutonsSaisie[1]->attr;
    const auto& r = b->BoutonsSaisie[2]->attr;
    // R stands 18 + M to the right of E, 18 being E's width.
    EXPECT_EQ(e.x, AW + 2 * M);
    EXPECT_EQ(r.x, AW + 3 * M + 18);
    // E is centred on the lines area: 5 + (87 - 60) / 2 = 18.
    EXPECT_EQ(e.y, B + (A - P) / 2);
    EXPECT_EQ(e.h, P);
    // The button row starts two margins below the lines area: 5 + 87 + 10 = 102.
    const int yb = B + A + 2 * M;
    const int W = b->attr.w;
    // The three 60-wide buttons leave W - 180 for four equal spaces, rounded. For W = 310 that is
    // 32.5, rounded to 33, which puts the buttons at 33, 126 and 219.
    const int S = int(std::lround(double(W - 180) / 4));
    for (int k = 3; k <= 5; ++k) {
        EXPECT_EQ(b->BoutonsSaisie[std::size_t(k)]->attr.y, yb) << k;
        EXPECT_EQ(b->BoutonsSaisie[std::size_t(k)]->attr.x, S + (k - 3) * (S + 60)) << k;
    }
    // The symbol row is one 20-high button and two margins below the button row.
    EXPECT_EQ(b->Symboles[1]->attr.y, yb + 20 + 2 * M);
    EXPECT_EQ(b->Symboles[1]->attr.x, M);
    // This box shows eight symbol buttons, and the ninth is absent.
    EXPECT_EQ(b->Symboles[9], nullptr);
    // The client height is 87 + 10 + 20 + 10 + 22 + 10 = 159 below the caption.
    EXPECT_EQ(b->attr.h, GetSystemMetrics(SM_CYCAPTION) + A + 2 * M + 20 + 2 * M + 22 + 2 * M);

    // The separators: one white row over one black row, across the box; none
    // thicker. Under the lines area, above the symbols.
    win16::RunUntilIdle();
    RECT boite;
    GetClientRect(b->hwnd, &boite);
    POINT o{0, 0};
    ClientToScreen(b->hwnd, &o);
    // The rows at B + A + M = 97 and yb + 20 + M = 127, each with a grey row of the box above and
    // below.
    for (int y : {B + A + M, yb + 20 + M}) {
        const int x = o.x + W / 2;
        EXPECT_EQ(Pixel(x, o.y + y - 2), 0xC0C0C0u) << y;
        EXPECT_EQ(Pixel(x, o.y + y - 1), 0xFFFFFFu) << y;
        EXPECT_EQ(Pixel(x, o.y + y), 0x000000u) << y;
        EXPECT_EQ(Pixel(x, o.y + y + 1), 0xC0C0C0u) << y;
    }

    // Tab from an expression line: the roaming default button stands for "E";
    // then "R", "Aide", "Annuler", and back to the line.
    Touche(scan::Tab);
    // Id 11 is E's id, so the roaming default button stands in for E.
    EXPECT_EQ(b->IdBoutonDefaut, 11);
    EXPECT_EQ(GetFocus(), b->BoutonDefaut->hwnd);
    for (int id : {12, 13, 14}) {
        Touche(scan::Tab);
        EXPECT_EQ(b->IdBoutonDefaut, id);
    }
    Touche(scan::Tab);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    // Coming back to the line puts the roaming button back over Ok, id 15.
    EXPECT_EQ(b->IdBoutonDefaut, 15);
    // Tab from the name line (no expression): "R".
    Touche(scan::Down);
    Touche(scan::Down);
    EXPECT_EQ(b->LigneCourante, 3);
    EXPECT_FALSE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
    Touche(scan::Tab);
    // Without E, the first Tab lands on R.
    EXPECT_EQ(b->IdBoutonDefaut, 12);
    // Enter on the roaming button acts as the button it stands for: the list.
    Touche(scan::Enter);
    EXPECT_TRUE(b->ListeObjetsOuverte);
    EXPECT_NE(f.ListeObjets, nullptr);
    // Back in a line the list follows it until the figure window says it closed.
    b->ChampsLignes[1]->Focus();
    win16::RunUntilIdle();
    SendMessage(b->hwnd, kMsgFinListeObjets, 0, 0);
    EXPECT_FALSE(b->ListeObjetsOuverte);
    // AbandonneSaisie drops the box, so the next Commande opens a fresh one.
    f.AbandonneSaisie();
    win16::RunUntilIdle();
    EXPECT_EQ(f.BoiteSaisie, nullptr);

    // A line takes as many characters as its maximum length, and keeps them all
    // when the box goes and comes back.
    Commande(kPointRepere);
    b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    const int maxi = b->Description->LignesDialogue[1].LongueurMaxi;
    ASSERT_GE(maxi, 20);
    const std::string plein(std::size_t(maxi) + 3, '1');
    Tape(plein.c_str());
    // Typing three characters past the limit leaves exactly the maximum in the field.
    EXPECT_EQ(b->ChampsLignes[1]->GetTextLen(), maxi);
    // Away into the figure (a click on nothing), and back into the line.
    RECT figure;
    GetWindowRect(f.hwnd, &figure);
    display->wait(600);
    // A click in the figure's lower right corner deactivates the box. The line's text is then
    // written back whole to the description.
    display->click(figure.right - 20, figure.bottom - 20);
    win16::RunUntilIdle();
    EXPECT_EQ(b->Description->LignesDialogue[1].TexteLigne.str().size(), std::size_t(maxi));
    CliqueControle(b->ChampsLignes[1]->hwnd);
    ASSERT_EQ(f.BoiteSaisie, b);
    EXPECT_EQ(GetActiveWindow(), b->hwnd);
    // Coming back reloads the field from the description, with nothing lost.
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), plein.substr(0, std::size_t(maxi)));

    // Symbols go in at the caret or over the selection, only when they fit and
    // only into an expression line.
    b->ChampsLignes[1]->SetText("x+");
    b->ChampsLignes[1]->Focus();
    b->ChampsLignes[1]->SetSelection(2, 2);
    win16::RunUntilIdle();
    // Symbol 3 goes in at the caret after "x+". The caret ends after the inserted text, at 2 + 6 =
    // 8.
    CliqueControle(b->Symboles[3]->hwnd);
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "x+abs(a)");
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    EXPECT_EQ(Selection(b->ChampsLignes[1], false), 8);
    EXPECT_EQ(Selection(b->ChampsLignes[1], true), 8);
    // A selection from 2 to 8 is replaced by the symbol, leaving "x+PI".
    b->ChampsLignes[1]->SetSelection(2, 8);
    CliqueControle(b->Symboles[1]->hwnd);
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), "x+PI");
    // With maxi - 5 characters present, five places are left.
    const std::string presque(std::size_t(maxi) - 5, '2');
    b->ChampsLignes[1]->SetText(presque);
    b->ChampsLignes[1]->SetSelection(0, 0);
    CliqueControle(b->Symboles[7]->hwnd); // "norm(vec(u))" does not fit
    EXPECT_EQ(b->ChampsLignes[1]->GetText(), presque);
    b->ChampsLignes[3]->Focus();
    win16::RunUntilIdle();
    CliqueControle(b->Symboles[1]->hwnd);
    EXPECT_EQ(b->ChampsLignes[3]->GetText(), "");

    // The preview: at the box's right edge, once; closed when a line is back.
    b->ChampsLignes[1]->SetText("1/2");
    b->ChampsLignes[1]->Focus();
    win16::RunUntilIdle();
    // E on an expression line with a value opens the preview.
    CliqueControle(b->BoutonsSaisie[1]->hwnd);
    ASSERT_NE(b->Apercu, nullptr);
    RECT rb, ra;
    GetWindowRect(b->hwnd, &rb);
    GetWindowRect(b->Apercu->hwnd, &ra);
    // The preview overlaps the box's right edge by 5 pixels and starts 15 below its top.
    EXPECT_EQ(ra.left, rb.right - 5);
    EXPECT_EQ(ra.top, rb.top + 15);
    PanneauApercu* apercu = b->Apercu;
    // E again while the preview is up keeps the same panel and opens no second one.
    Bouton(b, 11);
    EXPECT_EQ(b->Apercu, apercu);
    // Clicking another line closes the preview.
    CliqueControle(b->ChampsLignes[2]->hwnd);
    EXPECT_EQ(b->Apercu, nullptr);

    // Ok with a required line empty: that line becomes the current one, red, with
    // the focus, and a word says why; nothing goes to the engine.
    b->ChampsLignes[1]->SetText("");
    b->ChampsLignes[2]->SetText("3");
    const int objets = f.FigureFenetre->NombreObjets;
    // One OK is queued for the box saying why Ok was refused.
    win16::AnswerMessageBoxes({IDOK});
    CliqueControle(b->BoutonsSaisie[5]->hwnd);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Saisie incompl\xE8te");
    // The word comes in a task-modal box with the exclamation icon.
    EXPECT_EQ(win16::MessageBoxHistory().back().style & (MB_ICONMASK | MB_TASKMODAL),
              UINT(MB_ICONEXCLAMATION | MB_TASKMODAL));
    EXPECT_EQ(b->LigneCourante, 1);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
    EXPECT_EQ(b->Libelles[1]->Couleur(), 4);
    EXPECT_EQ(b->Libelles[2]->Couleur(), 1);
    // Nothing went to the engine: the object count is unchanged.
    EXPECT_EQ(f.FigureFenetre->NombreObjets, objets);

    // Alt+F4 in a line cancels the whole dialog.
    b->ChampsLignes[1]->Focus();
    win16::RunUntilIdle();
    // Alt+F4 with the focus in a line closes the box as a cancel, adding nothing to the figure.
    Alt(scan::F4);
    EXPECT_EQ(f.BoiteSaisie, nullptr);
    EXPECT_EQ(f.FigureFenetre->NombreObjets, objets);

    // A hint: the piloted object's name put in its string, centred over a sunken
    // band across the box's top.
    Commande(163);
    b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    const std::string indice = b->Description->TexteAide.str();
    // This is string 4400 of the table below with its "#1" replaced by the piloted object's name,
    // P.
    EXPECT_EQ(indice, "Variable concern\xE9"
                      "e : P");
    NotreStatic* bande = nullptr;
    // The band has no id of its own, so it is found as the static child whose text is the hint.
    for (cl::Window* c : b->Children())
        if (auto* s = dynamic_cast<NotreStatic*>(c); s && s->Texte() == indice)
            bande = s;
    ASSERT_NE(bande, nullptr);
    const int larg = LARG();
    // The band is the hint's width at LARG per character plus two margins. With LARG 8 the
    // 22-character hint gives 186, centred in the box.
    const int largeurBande = larg * int(indice.size()) + 2 * M;
    EXPECT_EQ(bande->attr.x, int(std::lround((b->attr.w - largeurBande) / 2.0)));
    EXPECT_EQ(bande->attr.y, M + 1);
    EXPECT_EQ(bande->Couleur(), 0);
    UpdateWindow(b->hwnd);
    o = {0, 0};
    ClientToScreen(b->hwnd, &o);
    const int milieu = o.x + b->attr.w / 2;
    // The sunken frame spans G to G + 25: black on top and left, white on the bottom and right.
    EXPECT_EQ(Pixel(milieu, o.y + G), 0x000000u);          // top edge, black
    EXPECT_EQ(Pixel(milieu, o.y + G + 25 - 1), 0xFFFFFFu); // bottom edge, white
    EXPECT_EQ(Pixel(o.x + G, o.y + G + 12), 0x000000u);    // left edge, black
    EXPECT_EQ(Pixel(o.x + b->attr.w - 2 * G - 1 + G, o.y + G + 12), 0xFFFFFFu);
    Photographie(*display, "indice");
    f.AbandonneSaisie();
    win16::RunUntilIdle();
}

// A figure with a prototype whose help text has three lines.
const char kPrototype[] = "D\xE9"
                          "but de [Milieu]\r\n"
                          "A point donn\xE9\r\nB point donn\xE9\r\nI milieu du segment [AB]\r\n"
                          "Description de l'interface\r\nI milieu de A et B\r\n"
                          "Premier point\r\nSecond point\r\nLe milieu\r\n"
                          "Ligne un\r\nLigne deux\r\nLigne trois\r\n"
                          "Fin de [Milieu]\r\n"
                          "P point libre\r\nQ point libre\r\n";

void Mesure(const std::string& texte, int16_t& haut, int16_t& bas, int16_t& largeur) {
    // Measures a text as the formula library lays it out at font size 0. The top, bottom and width
    // it returns predict the panels' sizes.
    unsigned char s[256];
    EnChaineComptee(texte, s);
    std::uint8_t ok = 0;
    // Zeroed first, so a failed measure leaves zeros instead of stale values.
    haut = bas = largeur = 0;
    SETFONTTAILLE(0);
    ENCOMBREMENTEXPG(s, &haut, &bas, &largeur, &ok);
}

// Each control's keys, its look and the two small windows, as the box gets them.
TEST_F(SaisieCas, TheControlsTurnKeysIntoMessagesAndThePanelsReportToTheBox) {
    SansManques manques;
    Demarre({Ecrit("proto.qvf", kPrototype)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);

    // The controls' kinds.
    Commande(kPointRepere);
    BoiteDeSaisie* b = f->BoiteSaisie;
    ASSERT_NE(b, nullptr);
    char classe[64] = {};
    GetClassName(b->Libelles[1]->hwnd, classe, sizeof classe);
    EXPECT_EQ(std::string(classe), "NotreStaticGris");
    // The low four bits of a button's style are its type, and symbol buttons are owner-drawn.
    EXPECT_EQ(GetWindowLong(b->Symboles[1]->hwnd, GWL_STYLE) & 0x0F, BS_OWNERDRAW);
    // ES_AUTOHSCROLL lets a line hold more text than its width shows.
    EXPECT_NE(GetWindowLong(b->ChampsLignes[1]->hwnd, GWL_STYLE) & ES_AUTOHSCROLL, 0);
    // A label leaves the formula library at size 0, type 0.
    SETFONTTAILLEETTYPE(2, 3);
    InvalidateRect(b->Libelles[2]->hwnd, nullptr, TRUE);
    UpdateWindow(b->Libelles[2]->hwnd);
    EXPECT_EQ(GETFONTTAILLE(), 0);
    EXPECT_EQ(GETFONTTYPE(), 0);
    // Its text starts one pixel in: column 0 stays the grey of the box.
    RECT l;
    GetWindowRect(b->Libelles[2]->hwnd, &l);
    int encre_bord = 0, bleu = 0;
    for (int y = l.top; y < l.bottom; ++y) {
        encre_bord += Pixel(l.left, y) != 0xC0C0C0u;
        for (int x = l.left; x < l.right; ++x)
            bleu += Pixel(x, y) == 0x0000FFu;
    }
    EXPECT_EQ(encre_bord, 0);
    EXPECT_GT(bleu, 20);

    // The preview: its size from the expression's extent, "Ok" centred with the
    // focus; its Ok only reports, and the box, back in the line, closes it.
    b->ChampsLignes[1]->Focus();
    Tape("12");
    CliqueControle(b->BoutonsSaisie[1]->hwnd);
    ASSERT_NE(b->Apercu, nullptr);
    int16_t haut, bas, largeur;
    Mesure("12", haut, bas, largeur);
    // The preview is the expression's width plus 20, at least 80, and its height plus 70. A width
    // of 14 gives 80.
    const int w = std::max(largeur + 20, 80), h = bas - haut + 5 + 65;
    RECT a;
    GetWindowRect(b->Apercu->hwnd, &a);
    EXPECT_EQ(a.right - a.left, w);
    EXPECT_EQ(a.bottom - a.top, h);
    cl::Window* ok = b->Apercu->ChildWithId(15);
    ASSERT_NE(ok, nullptr);
    // Ok is 30 wide, centred, 60 above the bottom.
    EXPECT_EQ(ok->attr.x, (w - 30) / 2);
    EXPECT_EQ(ok->attr.y, h - 60);
    EXPECT_EQ(GetFocus(), ok->hwnd);
    Photographie(*display, "apercu");
    CliqueControle(ok->hwnd);
    EXPECT_EQ(b->Apercu, nullptr);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);

    // Plain F4 on a button cancels, as Esc does.
    Touche(scan::Tab);
    EXPECT_EQ(GetFocus(), b->BoutonDefaut->hwnd);
    Touche(scan::F4);
    EXPECT_EQ(f->BoiteSaisie, nullptr);

    // Enter in a choice list validates the box as in a line: here its lines are
    // empty, so the box stays and says so.
    Commande(172);
    b = f->BoiteSaisie;
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->PremiereListe, nullptr);
    // Some slots may have no field, so only existing lines are emptied.
    for (int k = 1; k <= b->DerniereLigne; ++k)
        if (b->ChampsLignes[std::size_t(k)])
            b->ChampsLignes[std::size_t(k)]->SetText("");
    b->PremiereListe->Focus();
    win16::RunUntilIdle();
    const std::size_t boites = win16::MessageBoxHistory().size();
    win16::AnswerMessageBoxes({IDOK});
    Touche(scan::Enter);
    ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Saisie incompl\xE8te");
    // The box stays after the refusal, with one more box in the history.
    EXPECT_EQ(f->BoiteSaisie, b);
    // Esc in the list cancels.
    b->PremiereListe->Focus();
    win16::RunUntilIdle();
    Touche(scan::Escape);
    EXPECT_EQ(f->BoiteSaisie, nullptr);

    // A prototype's help: three lines, at least 170 wide, under the box; its
    // buttons side by side; "Fermer" has the focus and only reports.
    const UINT prototype = 1001;
    Commande(prototype);
    b = f->BoiteSaisie;
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Description->EstPrototype);
    CliqueControle(GetDlgItem(b->hwnd, 13)); // "Aide"
    ASSERT_NE(b->AideProto, nullptr);
    // The help is 70 high plus each line's height plus 1. It is at least 170 wide, and widened to
    // a line's width plus 20 when that is more.
    int hauteur = 5 + 65, large = 170;
    for (const char* ligne : {"Ligne un", "Ligne deux", "Ligne trois"}) {
        Mesure(ligne, haut, bas, largeur);
        hauteur += bas - haut + 1;
        large = std::max(large, largeur + 20);
    }
    RECT rb, ra;
    GetWindowRect(b->hwnd, &rb);
    GetWindowRect(b->AideProto->hwnd, &ra);
    EXPECT_EQ(ra.right - ra.left, large);
    EXPECT_EQ(ra.bottom - ra.top, hauteur);
    // The help opens 10 right of the box's left edge and overlaps its bottom by 20.
    EXPECT_EQ(ra.left, rb.left + 10);
    EXPECT_EQ(ra.top, rb.bottom - 20);
    cl::Window* fermer = b->AideProto->ChildWithId(15);
    cl::Window* generale = b->AideProto->ChildWithId(16);
    ASSERT_NE(fermer, nullptr);
    ASSERT_NE(generale, nullptr);
    // The space beyond 170 is split in thirds. At 200 wide, Fermer stands at 10 and the general
    // help button at 80.
    EXPECT_EQ(fermer->attr.x, (large - 170) / 3);
    EXPECT_EQ(generale->attr.x, 2 * ((large - 170) / 3) + 60);
    EXPECT_EQ(fermer->attr.y, hauteur - 60);
    EXPECT_EQ(GetFocus(), fermer->hwnd);
    Photographie(*display, "aide_prototype");
    // "Aide" again while it is up does nothing.
    AidePrototype* aide = b->AideProto;
    // Aide while the help is up leaves the same window in place.
    Bouton(b, 13);
    EXPECT_EQ(b->AideProto, aide);
    // Its close box reports and the box, back in the line, closes it.
    SendMessage(aide->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close box posts its report, so the loop must run before the box has closed the help.
    win16::RunUntilIdle();
    EXPECT_EQ(b->AideProto, nullptr);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[std::size_t(b->LigneCourante)]->hwnd);
    // Cancel takes an open help with the box.
    CliqueControle(GetDlgItem(b->hwnd, 13));
    ASSERT_NE(b->AideProto, nullptr);
    const HWND fenetre_aide = b->AideProto->hwnd;
    // Cancel closes an open help window along with the box.
    Bouton(b, 14);
    EXPECT_EQ(f->BoiteSaisie, nullptr);
    EXPECT_FALSE(IsWindow(fenetre_aide));
}

// A window that keeps the messages its controls send it, in their order.
class Enregistreur : public cl::Window {
public:
    struct Recu {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // The defaulted comparison lets a whole vector of messages be compared and printed by
        // EXPECT_EQ.
        bool operator==(const Recu&) const = default;
    };
    explicit Enregistreur(cl::Window* proprietaire) : Window(proprietaire, "essai") {
        // A visible popup owned by the frame, big enough for every control placed below.
        attr.style = WS_POPUP | WS_VISIBLE;
        attr.x = 20, attr.y = 20, attr.w = 500, attr.h = 300;
    }
    void DefWndProc(cl::Message& m) override {
        // The box draws its symbol buttons.
        if (m.message == WM_DRAWITEM) {
            // Owner-drawn symbol buttons ask their parent to draw them. The recorder passes that
            // on to the button's own Dessine so they paint as in the box.
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
            if (auto* b = dynamic_cast<BoutonSymbole*>(ChildWithId(int(d->CtlID))))
                b->Dessine(*d);
            m.result = TRUE;
            return;
        }
        // Keeps only messages from WM_USER up to 1999: the controls' own messages, not the
        // system's.
        if (m.message >= WM_USER && m.message < 2000)
            recus.push_back({m.message, m.wParam, m.lParam});
        Window::DefWndProc(m);
    }
    std::vector<Recu> recus;
};

// Each control turns the box's keys, its activation and its focus into the box's
// messages with the line, index or id it stands for; the panels only report.
TEST_F(SaisieCas, EachControlReportsItsKeysToItsBoxWithItsNumbers) {
    SansManques manques;
    Ouvre();
    auto* boite = new Enregistreur(&Cadre());
    ASSERT_TRUE(boite->Create());
    // The arguments are id, text, x, y, width, height, maximum length and the line number the
    // field reports.
    auto* ligne1 = new EditionLigne(boite, 20, "", 10, 10, 120, 25, 10, 1);
    auto* ligne2 = new EditionLigne(boite, 21, "AB", 10, 40, 120, 25, 10, 2);
    auto* ligne12 = new EditionLigne(boite, 31, "", 10, 70, 120, 25, 10, 12);
    // An id that is not 19 + line: only the activation's number moves with it.
    auto* ligneHorsRang = new EditionLigne(boite, 30, "", 10, 100, 120, 25, 10, 3);
    // The last argument is the number the button reports in wParam. Its id, 15, comes in lParam
    // where a case expects it.
    auto* ok = new BoutonSaisie(boite, 15, "Ok", 200, 10, 60, 30, true, 3);
    auto* liste35 = new ListeChoix(boite, 35, 200, 50, 100, 10);
    auto* liste36 = new ListeChoix(boite, 36, 200, 90, 100, 10);
    auto* symbole1 = new BoutonSymbole(boite, 51, "PI", 10, 150, 28, 28, 1);
    auto* symbole4 = new BoutonSymbole(boite, 54, "x^2", 50, 150, 28, 28, 4);
    auto* symbole9 = new BoutonSymbole(boite, 59, "\xAB \xBB", 90, 150, 28, 28, 9);
    // The children can be created only once the recorder's window exists.
    for (cl::Window* c : boite->Children())
        ASSERT_TRUE(c->Create());
    // The items go in unsorted, and the order is checked after the cases.
    liste36->AddString("zeta");
    liste36->AddString("alpha");
    win16::RunUntilIdle();

    using R = Enregistreur::Recu;
    // Each helper returns a closure that plays the key later, once the case's control has the
    // focus.
    auto touche = [&](std::uint16_t t) { return [this, t] { Touche(t); }; };
    auto alt = [&](std::uint16_t t) { return [this, t] { Alt(t); }; };
    const struct {
        const char* quoi;
        cl::Window* controle;
        std::function<void()> joue;
        std::vector<R> attendu;
    } cas[] = {
        {"Enter in a line: one message, from the character",
         ligne2,
         touche(scan::Enter),
         {{kMsgSaisieEntree, 2, 0}}},
        {"Tab in a line", ligne2, touche(scan::Tab), {{kMsgSaisieTab, 2, 0}}},
        {"Esc in a line", ligne2, touche(scan::Escape), {{kMsgSaisieEchap, 2, 0}}},
        {"Up in a line", ligne2, touche(scan::Up), {{kMsgSaisieHaut, 2, 0}}},
        {"Down in a line", ligne2, touche(scan::Down), {{kMsgSaisieBas, 2, 0}}},
        {"F1 in a line", ligne2, touche(scan::F1), {{kMsgSaisieAide, 2, 0}}},
        {"plain F4 in a line is the edit's own", ligne2, touche(scan::F4), {}},
        {"Alt+F4 in a line: Esc with the control's id",
         ligne1,
         alt(scan::F4),
         {{kMsgSaisieEchap, 1, 20}}},
        {"Alt+Esc in a line", ligne1, alt(scan::Escape), {{kMsgSaisieEchap, 1, 20}}},
        {"line 12 reports its line with the same numbers",
         ligne12,
         touche(scan::Enter),
         {{kMsgSaisieEntree, 12, 0}}},
        {"a line taking the focus",
         ligne12,
         [&] {
             ligne1->Focus();
             win16::RunUntilIdle();
         },
         {{kMsgLigneActive, 1, 0}}},
        {"a line of another id: Up keeps the box's number",
         ligneHorsRang,
         touche(scan::Up),
         {{kMsgSaisieHaut, 3, 0}}},
        {"a line of another id: Enter keeps the box's number",
         ligneHorsRang,
         touche(scan::Enter),
         {{kMsgSaisieEntree, 3, 0}}},
        {"a line of another id: F1 keeps the box's number",
         ligneHorsRang,
         touche(scan::F1),
         {{kMsgSaisieAide, 3, 0}}},
        {"a line of another id: Alt+F4 keeps the box's number",
         ligneHorsRang,
         alt(scan::F4),
         {{kMsgSaisieEchap, 3, 30}}},
        {"a line of another id taking the focus: the id less the line, from 1024",
         ligne1,
         [&] {
             ligneHorsRang->Focus();
             win16::RunUntilIdle();
         },
         {{30 - 3 + 1024, 3, 0}}},
        {"Tab on a button", ok, touche(scan::Tab), {{kMsgSaisieTab, 3, 15}}},
        {"Enter on a button: one message", ok, touche(scan::Enter), {{kMsgSaisieEntree, 3, 15}}},
        {"Esc on a button", ok, touche(scan::Escape), {{kMsgSaisieEchap, 3, 15}}},
        {"plain F4 on a button", ok, touche(scan::F4), {{kMsgSaisieEchap, 3, 15}}},
        {"F1 on a button", ok, touche(scan::F1), {{kMsgSaisieAide, 3, 15}}},
        {"Alt+F4 on a button", ok, alt(scan::F4), {{kMsgSaisieEchap, 3, 15}}},
        {"Alt+Esc on a button", ok, alt(scan::Escape), {{kMsgSaisieEchap, 3, 15}}},
        {"Alt+F1 on a button", ok, alt(scan::F1), {{kMsgSaisieAide, 3, 15}}},
        {"Enter in a list", liste35, touche(scan::Enter), {{kMsgSaisieEntree, 35, 0}}},
        {"Tab in a list", liste35, touche(scan::Tab), {{kMsgSaisieTab, 35, 0}}},
        {"Esc in a list", liste35, touche(scan::Escape), {{kMsgSaisieEchap, 35, 0}}},
        {"F1 in a list", liste35, touche(scan::F1), {{kMsgSaisieAide, 35, 0}}},
        {"Alt+F4 in a list: its id twice", liste36, alt(scan::F4), {{kMsgSaisieEchap, 36, 36}}},
        {"Alt+Esc in a list", liste36, alt(scan::Escape), {{kMsgSaisieEchap, 36, 36}}},
        {"Down in a list is the list's own", liste36, touche(scan::Down), {}},
        {"plain F4 in a list is the list's own", liste35, touche(scan::F4), {}},
        {"a list taking the focus",
         ligne1,
         [&] {
             liste36->Focus();
             win16::RunUntilIdle();
         },
         {{kMsgLigneActive, 36, 0}}},
        {"symbol 1 clicked",
         ligne1,
         [&] { CliqueControle(symbole1->hwnd); },
         {{kMsgInsereSymbole, 1, 0}}},
        {"symbol 4 clicked",
         ligne1,
         [&] { CliqueControle(symbole4->hwnd); },
         {{kMsgInsereSymbole, 4, 0}}},
        {"symbol 9 clicked",
         ligne1,
         [&] { CliqueControle(symbole9->hwnd); },
         {{kMsgInsereSymbole, 9, 0}}},
        // A symbol button reports nothing but its click.
        {"Tab on a symbol button is the button's own", symbole4, touche(scan::Tab), {}},
        {"Enter on a symbol button is the button's own", symbole4, touche(scan::Enter), {}},
        {"Esc on a symbol button is the button's own", symbole4, touche(scan::Escape), {}},
        {"F1 on a symbol button is the button's own", symbole4, touche(scan::F1), {}},
        {"Space on a symbol button clicks it",
         symbole4,
         touche(scan::Space),
         {{kMsgInsereSymbole, 4, 0}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The case's control gets the focus first, and the messages of that change are cleared so
        // that only the played keys count.
        c.controle->Focus();
        win16::RunUntilIdle();
        boite->recus.clear();
        c.joue();
        // A focus the box never gave (the symbol buttons keep it) is not reported.
        std::erase_if(boite->recus, [&](const R& r) {
            return r.message == kMsgLigneActive && c.attendu.empty();
        });
        EXPECT_EQ(boite->recus, c.attendu);
        // No key closed the recorder or the figure window.
        EXPECT_TRUE(IsWindow(boite->hwnd));
        EXPECT_NE(Active(), nullptr);
    }
    // The keys the box takes leave the line's text as it was.
    EXPECT_EQ(ligne2->GetText(), "AB");
    // A line takes as many characters as its maximum length.
    ligne1->Focus();
    Tape("ABCDEFGHIJKL");
    // ligne1 was made with a maximum of 10, so 12 typed characters keep the first 10.
    EXPECT_EQ(ligne1->GetText(), "ABCDEFGHIJ");
    // A symbol button drawn leaves the formula library at size 0.
    SETFONTTAILLEETTYPE(2, 0);
    InvalidateRect(symbole9->hwnd, nullptr, TRUE);
    UpdateWindow(symbole9->hwnd);
    EXPECT_EQ(GETFONTTAILLE(), 0);
    // The list keeps its items in the order given.
    EXPECT_EQ(liste36->GetString(0), "zeta");
    // Plain F4 drops a list down.
    liste35->Focus();
    win16::RunUntilIdle();
    // Plain F4 is the list's own key and drops it down. Esc then folds it back before the next
    // checks.
    Touche(scan::F4);
    EXPECT_TRUE(SendMessage(liste35->hwnd, CB_GETDROPPEDSTATE, 0, 0));
    Touche(scan::Escape);
    // A label keeps 255 characters of a longer text, as its window text too.
    auto* libelle = new NotreStatic(boite, 60, std::string(300, 'a'), 10, 200, 100, 20, 0, 1);
    ASSERT_TRUE(libelle->Create());
    EXPECT_EQ(libelle->Texte(), std::string(255, 'a'));
    EXPECT_EQ(GetWindowTextLength(libelle->hwnd), 255);

    // The panels report their buttons (sent) and their close box (posted) and stay
    // up: the box closes them.
    auto* apercu = new PanneauApercu(boite, 300, 200, "a+b");
    ASSERT_TRUE(apercu->Create());
    win16::RunUntilIdle();
    boite->recus.clear();
    // Ok is sent, so its report reaches the recorder before SendMessage returns.
    SendMessage(apercu->hwnd, WM_COMMAND, 15,
                MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(apercu->ChildWithId(15)->hwnd)),
                           BN_CLICKED));
    EXPECT_EQ(boite->recus, (std::vector<R>{{kMsgFermeApercu, 0, 0}}));
    boite->recus.clear();
    // The close box posts its report: nothing has arrived yet, and it comes after the loop runs.
    SendMessage(apercu->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(boite->recus.empty());
    win16::RunUntilIdle();
    EXPECT_EQ(boite->recus, (std::vector<R>{{kMsgFermeApercu, 0, 0}}));
    // The panel stays up after reporting: closing it is its owner's job.
    EXPECT_TRUE(IsWindow(apercu->hwnd));

    // A bare CR and a CR LF both end a line, so this text gives three lines, as the height check
    // shows.
    std::string aide_texte = "L1\rL2\r\nL3";
    auto* aide = new AidePrototype(boite, 300, 200, aide_texte.c_str());
    ASSERT_TRUE(aide->Create());
    win16::RunUntilIdle();
    // The text is the caller's: the window keeps its own lines.
    aide_texte.assign(aide_texte.size(), 'x');
    for (int bouton : {15, 16}) {
        boite->recus.clear();
        SendMessage(
            aide->hwnd, WM_COMMAND, WPARAM(bouton),
            MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(aide->ChildWithId(bouton)->hwnd)),
                       BN_CLICKED));
        // Button 15 reports 0 and button 16 reports 1.
        EXPECT_EQ(boite->recus, (std::vector<R>{{kMsgAidePrototype, WPARAM(bouton - 15), 0}}));
    }
    boite->recus.clear();
    SendMessage(aide->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(boite->recus.empty());
    win16::RunUntilIdle();
    // The close box reports like Fermer, with 0.
    EXPECT_EQ(boite->recus, (std::vector<R>{{kMsgAidePrototype, 0, 0}}));
    EXPECT_TRUE(IsWindow(aide->hwnd));
    int16_t haut, bas, largeur;
    int hauteur = 5 + 65;
    for (const char* l : {"L1", "L2", "L3"}) {
        Mesure(l, haut, bas, largeur);
        hauteur += bas - haut + 1;
    }
    EXPECT_EQ(aide->Hauteur(), hauteur);
    // Short lines leave the help at its least width of 170.
    EXPECT_EQ(aide->Largeur(), 170);
    Photographie(*display, "controles");
    delete boite;
    win16::RunUntilIdle();
}

// A definition the engine refuses for one of its values: the message, then the
// caret and the red label on the line of that value, not on the line last typed.
TEST_F(SaisieCas, ARefusedValuePutsTheCaretOnItsLine) {
    SansManques manques;
    FenetreFigure& f = Ouvre();
    // Two lines given straight to the engine add the point Q and the point M. Each returns 0.
    for (const char* ligne : {"\x21Q point libre sur le segment [AB]",
                              "\x18M milieu du segment [AQ]"})
        EXPECT_EQ(EXECUTELIGNEFIGURE(f.FigureFenetre,
                                     reinterpret_cast<const unsigned char*>(ligne), 1),
                  0);
    constexpr UINT kLieu = 58;
    Commande(kLieu);
    BoiteDeSaisie* b = f.BoiteSaisie;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->NombreEditions, 4);
    const char* lignes[] = {"Q", "M", "10", "L"};
    for (int k = 1; k <= 4; ++k)
        b->ChampsLignes[std::size_t(k)]->SetText(lignes[k - 1]);
    CliqueControle(b->ChampsLignes[4]->hwnd);
    win16::AnswerMessageBoxes({IDOK});
    CliqueControle(b->BoutonsSaisie[5]->hwnd);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "D\xE9" "coupage incorrect");
    EXPECT_EQ(b->LigneCourante, 3);
    EXPECT_EQ(GetFocus(), b->ChampsLignes[3]->hwnd);
    EXPECT_EQ(b->Libelles[3]->Couleur(), 4);
    EXPECT_EQ(b->Libelles[4]->Couleur(), 1);
}

// Single rules of the box, each on a freshly opened "Point repéré dans le plan"
// (lines 1 and 2 take expressions, line 3 the name) or on a box of its own.
TEST_F(SaisieCas, TheBoxCaseByCase) {
    SansManques manques;
    FenetreFigure& f = Ouvre();
    auto ouvre = [&]() -> BoiteDeSaisie* {
        Commande(kPointRepere);
        EXPECT_NE(f.BoiteSaisie, nullptr);
        return f.BoiteSaisie;
    };
    // A box over a description of its own: one line, a hint string and a hint text.
    auto indice = [&](UINT chaine, const char* texte) {
        // A description built by hand, for one box only. Creating the box rewrites TexteAide from
        // the hint string and the hint text, and the result is read back after the box is deleted.
        kormila::DescriptionDialogue d{};
        // 4178 is the title the layout test shows as "Affichage d'un texte".
        d.TitreDialogue = 4178;
        d.IdAide = std::uint16_t(chaine);
        d.TexteAide.assign(texte, core::Overflow::Cut);
        d.GenrePremiereLigne = '-';
        d.DerniereLigne = 1;
        d.CommandeDialogue = 1;
        d.LignesDialogue[1].LongueurMaxi = 4;
        d.LignesDialogue[1].LibelleACote = true;
        auto* b = new BoiteDeSaisie(&f, &d, 10, 50);
        EXPECT_TRUE(b->Create());
        delete b;
        return d.TexteAide.str();
    };
    const struct {
        const char* quoi;
        std::function<void()> joue;
    } cas[] = {
        {"a hint string without # takes the hint text at its end",
         [&] { EXPECT_EQ(indice(4628, "A"), "Texte \xE0 afficher:A"); }},
        {"a hint text goes in place of # and the character after it, a blank before the rest",
         [&] { EXPECT_EQ(indice(6133, "A"), "Le nom  A   est incorrect."); }},
        {"Ok with line 3 empty while line 1 is current: line 3 becomes current, nothing is sent",
         [&] {
             BoiteDeSaisie* b = ouvre();
             b->ChampsLignes[1]->SetText("1");
             b->ChampsLignes[2]->SetText("2");
             b->ChampsLignes[3]->SetText("");
             const int objets = f.FigureFenetre->NombreObjets;
             const std::size_t boites = win16::MessageBoxHistory().size();
             win16::AnswerMessageBoxes({IDOK});
             Bouton(b, 15);
             ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1);
             EXPECT_EQ(win16::MessageBoxHistory().back().text, "Saisie incompl\xE8te");
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Attention !");
             EXPECT_EQ(f.BoiteSaisie, b);
             EXPECT_EQ(b->LigneCourante, 3);
             // The description's current line moves with the box's, so the engine sees the same
             // line.
             EXPECT_EQ(b->Description->LigneCourante, 3);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[3]->hwnd);
             EXPECT_EQ(f.FigureFenetre->NombreObjets, objets);
         }},
        {"a symbol goes in when the text then fills the line exactly, not one character more",
         [&] {
             BoiteDeSaisie* b = ouvre();
             const std::size_t maxi = b->Description->LignesDialogue[1].LongueurMaxi;
             // maxi - 2 characters plus the 2 of "PI" fill the line exactly.
             const std::string juste(maxi - 2, '1');
             b->ChampsLignes[1]->SetText(juste);
             b->ChampsLignes[1]->SetSelection(0, 0);
             SendMessage(b->hwnd, kMsgInsereSymbole, 1, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), "PI" + juste);
             // The caret is recorded right after the symbol, at 2.
             EXPECT_EQ(b->Description->DebutSelection, 2);
             EXPECT_EQ(b->Description->FinSelection, 2);
             // With maxi - 1 characters the symbol would make maxi + 1, so it is refused.
             const std::string trop(maxi - 1, '1');
             b->ChampsLignes[1]->SetText(trop);
             b->ChampsLignes[1]->SetSelection(0, 0);
             SendMessage(b->hwnd, kMsgInsereSymbole, 1, 0);
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), trop);
             // The length test counts the whole text, even a selection the symbol
             // would replace.
             b->ChampsLignes[1]->SetSelection(0, int(maxi - 1));
             SendMessage(b->hwnd, kMsgInsereSymbole, 1, 0);
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), trop);
         }},
        {"Down from a button is no line change; from a line it is",
         [&] {
             BoiteDeSaisie* b = ouvre();
             ASSERT_EQ(b->LigneCourante, 1);
             // NombreEditions + 1 is a button's number, not a line's, so Down from it changes
             // nothing.
             SendMessage(b->hwnd, kMsgSaisieBas, WPARAM(b->NombreEditions + 1), 0);
             EXPECT_EQ(b->LigneCourante, 1);
             SendMessage(b->hwnd, kMsgSaisieBas, 1, 0);
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
         }},
        {"a current line beyond the last comes back as line 1",
         [&] {
             BoiteDeSaisie* b = ouvre();
             for (std::uint8_t n : {std::uint8_t(0), std::uint8_t(7)}) {
                 b->Description->LigneCourante = n;
                 b->ActualiseSaisie();
                 EXPECT_EQ(b->LigneCourante, 1) << int(n);
                 EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
             }
         }},
        {"Enter on the roaming button over \"Annuler\" cancels",
         [&] {
             BoiteDeSaisie* b = ouvre();
             for (int i = 0; i < 4; ++i)
                 Touche(scan::Tab);
             ASSERT_EQ(b->IdBoutonDefaut, 14);
             const int objets = f.FigureFenetre->NombreObjets;
             Touche(scan::Enter);
             EXPECT_EQ(f.BoiteSaisie, nullptr);
             EXPECT_EQ(f.FigureFenetre->NombreObjets, objets);
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.joue();
        f.AbandonneSaisie();
        win16::RunUntilIdle();
    }
}

// A figure window's stand-in that keeps what the box sends it.
class FigureFactice : public cl::Window {
public:
    struct Recu {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Recu&) const = default;
    };
    explicit FigureFactice(cl::Window* proprietaire) : Window(proprietaire, "figure") {
        // A visible popup away from the boxes, which open at 10, 50.
        attr.style = WS_POPUP | WS_VISIBLE;
        attr.x = 400, attr.y = 300, attr.w = 200, attr.h = 100;
    }
    void DefWndProc(cl::Message& m) override {
        // Only results and object-list requests are kept. Every other message goes to the default
        // handling.
        if (m.message == kMsgResultatSaisie || m.message == kMsgListeObjetsSaisie)
            recus.push_back({m.message, m.wParam, m.lParam});
        Window::DefWndProc(m);
    }
    std::vector<Recu> recus;
};

using Description = kormila::DescriptionDialogue;

std::string TexteDe(const cl::Window* w) {
    // A null window gives "". Captions longer than 63 bytes are cut.
    char t[64] = {};
    if (w)
        GetWindowText(w->hwnd, t, sizeof t);
    return t;
}

std::unique_ptr<Description> Dialogue(UINT titre, int commande) {
    auto d = std::make_unique<Description>();
    d->TitreDialogue = std::uint16_t(titre);
    // '-' as the first line's kind leaves out the first list.
    d->GenrePremiereLigne = '-';
    d->CommandeDialogue = std::uint8_t(commande);
    return d;
}

void Ligne(Description& d, int k, UINT libelle, int maxi, bool aCote, bool expression = false,
           int genre = 0, const char* texte = "") {
    // Sets line k's fields. DerniereLigne only ever grows, so lines can be added in any order.
    auto& l = d.LignesDialogue[std::size_t(k)];
    l.IdLibelle = std::uint16_t(libelle);
    l.LongueurMaxi = std::uint8_t(maxi);
    l.LibelleACote = aCote;
    l.EstExpression = expression;
    l.GenreSelection = std::uint16_t(genre);
    l.TexteLigne.assign(texte, core::Overflow::Cut);
    d.DerniereLigne = std::uint8_t(std::max<int>(d.DerniereLigne, k));
}

// "Affichage d'un texte": a text above its line, a name beside its own.
std::unique_ptr<Description> Affichage(int commande = 178) {
    auto d = Dialogue(4178, commande);
    Ligne(*d, 1, 4628, 80, false, true);
    Ligne(*d, 2, 4617, 4, true, false, 0, "Af0");
    return d;
}

// A prototype's dialog: titles and labels are its own texts.
std::unique_ptr<Description> Prototype(const char* titre, int commande = 167) {
    auto d = Dialogue(0, commande);
    // With TitreDialogue 0 the box takes its title from TitrePrototype.
    d->EstPrototype = true;
    d->TitrePrototype = titre;
    return d;
}

void LigneProto(Description& d, int k, const char* libelle, int maxi, bool aCote,
                bool expression = false) {
    // Label id 1 is a placeholder, and the shown label is the line's own TexteLibelle.
    Ligne(d, k, 1, maxi, aCote, expression);
    d.LignesDialogue[std::size_t(k)].TexteLibelle.assign(libelle, core::Overflow::Cut);
}

// Only lines with their labels above.
std::unique_ptr<Description> DeuxRangs(int commande = 38) {
    auto d = Prototype("T", commande);
    LigneProto(*d, 1, "Noms des droites:", 80, false);
    return d;
}

// 60 characters, enough that the title sets the box's width.
const char kTitre60[] = "Titre de soixante caracteres pour un prototype bien trop lon";

std::unique_ptr<Description> TitreLong(bool expression) {
    auto d = Prototype(kTitre60);
    LigneProto(*d, 1, "x", 80, true, expression);
    LigneProto(*d, 2, "M", 4, true);
    return d;
}

// A hint, a frame list in front and the unit list behind.
std::unique_ptr<Description> AvecListes(bool separees = false, bool visibles = true) {
    auto d = Dialogue(4178, 9);
    d->IdAide = 4400;
    d->TexteAide.assign("M", core::Overflow::Cut);
    d->GenrePremiereLigne = '.';
    Ligne(*d, 0, 4607, 4, true, false, 0, "Roxy;R1");
    Ligne(*d, 1, 4434, 4, true, false, 1);
    d->LigneUnite = true;
    d->UnitesVisibles = visibles;
    d->UnitesSeparees = separees;
    auto& u = d->LignesDialogue[2];
    u.IdLibelle = 4608;
    u.LongueurMaxi = 4;
    u.TexteLigne.assign("Uoxy;u", core::Overflow::Cut);
    return d;
}

// Three required names beside their labels.
std::unique_ptr<Description> TroisNoms() {
    // Each line's kind is its own number, 1 to 3, and none may be left empty.
    auto d = Dialogue(4178, 3);
    for (int k = 1; k <= 3; ++k)
        Ligne(*d, k, 4434, 4, true, false, k);
    return d;
}

struct Rect4 {
    int x, y, w, h;
    bool operator==(const Rect4&) const = default;
};
Rect4 Place(const cl::Window* c) {
    // A missing control gives -1 everywhere, so a comparison fails and prints that the control is
    // missing.
    return c ? Rect4{c->attr.x, c->attr.y, c->attr.w, c->attr.h} : Rect4{-1, -1, -1, -1};
}
// Lets gtest print a Rect4 in failure messages.
void PrintTo(const Rect4& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
// A child at exactly that place (frames and separators have no id of their own).
bool EnfantA(const cl::Window* b, Rect4 r) {
    // Frames and separators are found by exact place, since they have no id of their own.
    return std::any_of(b->Children().begin(), b->Children().end(),
                       [&](const cl::Window* c) { return Place(c) == r; });
}

class SaisieDecrite : public SaisieCas {
protected:
    void SetUp() override {
        SaisieCas::SetUp();
        Ouvre();
        figure = new FigureFactice(&Cadre());
        ASSERT_TRUE(figure->Create());
    }
    BoiteDeSaisie* Boite(Description& d) {
        // Each box opens at 10, 50 over the caller's description. Messages sent while it was
        // created are cleared.
        auto* b = new BoiteDeSaisie(figure, &d, 10, 50);
        EXPECT_TRUE(b->Create());
        win16::RunUntilIdle();
        figure->recus.clear();
        return b;
    }
    FigureFactice* figure = nullptr;
};

// Each kind of description laid out, with the sizes the rules give for LARG 8.
TEST_F(SaisieDecrite, EachDescriptionIsLaidOutByTheRules) {
    SansManques manques;
    // The expected sizes assume 8 pixels per character.
    ASSERT_EQ(LARG(), 8);
    const int Cy = GetSystemMetrics(SM_CYCAPTION);
    const int Vt = GetSystemMetrics(SM_CYVTHUMB);
    const struct {
        const char* quoi;
        std::function<std::unique_ptr<Description>()> decrit;
        std::function<void(BoiteDeSaisie*)> verifie;
    } cas[] = {
        {"a text to display: a line above, a line beside, E and R, nine symbols",
         [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->attr.w, 310);
             EXPECT_EQ(b->attr.h, Cy + 147);
             EXPECT_EQ(b->attr.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU),
                       DWORD(WS_POPUP | WS_CAPTION));
             EXPECT_EQ(b->attr.title, "Affichage d'un texte");
             EXPECT_EQ(b->NombreEditions, 2);
             EXPECT_EQ(b->NombreControles, 7);
             EXPECT_EQ(b->IndiceOk, 5);
             // Label widths are 8 pixels per character: 17 for "Texte a afficher:", 19 for "Nom de
             // l'affichage:".
             EXPECT_EQ(Place(b->Libelles[1]), (Rect4{43, 8, 8 * 17, 16}));
             EXPECT_EQ(Place(b->Libelles[2]), (Rect4{43, 55, 8 * 19, 16}));
             // A label above puts its field 16 lower, at 24, and stretches it to 248.
             EXPECT_EQ(Place(b->ChampsLignes[1]), (Rect4{8, 24, 248, 25}));
             EXPECT_EQ(Place(b->ChampsLignes[2]), (Rect4{198, 52, 58, 25}));
             EXPECT_EQ(b->ChampsLignes[1]->attr.id, 20);
             EXPECT_EQ(b->ChampsLignes[2]->attr.id, 21);
             EXPECT_EQ(b->ChampsLignes[2]->GetText(), "Af0");
             EXPECT_EQ(b->ChampsLignes[3], nullptr);
             // The lines area's frame: black top and left, white bottom and right.
             EXPECT_TRUE(EnfantA(b, {5, 5, 254, 1}));
             EXPECT_TRUE(EnfantA(b, {5, 5, 1, 75}));
             EXPECT_TRUE(EnfantA(b, {5, 80, 255, 1}));
             EXPECT_TRUE(EnfantA(b, {259, 6, 1, 75}));
             // "E" and "R" as high as the lines allow (60), centred on them.
             EXPECT_EQ(Place(b->BoutonsSaisie[1]), (Rect4{264, 12, 18, 60}));
             EXPECT_EQ(Place(b->BoutonsSaisie[2]), (Rect4{287, 12, 18, 60}));
             const int ids[] = {11, 12, 13, 14, 15};
             for (int k = 1; k <= 5; ++k) {
                 EXPECT_EQ(b->BoutonsSaisie[std::size_t(k)]->attr.id, ids[k - 1]) << k;
                 EXPECT_EQ(b->BoutonsSaisie[std::size_t(k)]->Indice, 2 + k) << k;
             }
             // (310 - 180) / 4 = 32.5 rounds to 33. Each next button is 60 + 33 = 93 further.
             EXPECT_EQ(Place(b->BoutonsSaisie[3]), (Rect4{33, 90, 60, 20}));
             EXPECT_EQ(Place(b->BoutonsSaisie[4]), (Rect4{126, 90, 60, 20}));
             EXPECT_EQ(Place(b->BoutonsSaisie[5]), (Rect4{219, 90, 60, 20}));
             EXPECT_EQ(TexteDe(b->BoutonsSaisie[3]), "Aide");
             EXPECT_EQ(TexteDe(b->BoutonsSaisie[4]), "Annuler");
             EXPECT_EQ(TexteDe(b->BoutonsSaisie[5]), "Ok");
             EXPECT_EQ(Place(b->BoutonDefaut), Place(b->BoutonsSaisie[5]));
             // The roaming button has its own id 10 and number 8, one past the box's seven
             // controls, and starts over Ok.
             EXPECT_EQ(b->BoutonDefaut->attr.id, 10);
             EXPECT_EQ(b->BoutonDefaut->Indice, 8);
             EXPECT_EQ(TexteDe(b->BoutonDefaut), "Ok");
             EXPECT_EQ(b->IdBoutonDefaut, 15);
             // The separators: a white row over a black one, under the lines and the buttons.
             EXPECT_TRUE(EnfantA(b, {1, 85, 308, 1}));
             EXPECT_TRUE(EnfantA(b, {1, 115, 308, 1}));
             for (int k = 1; k <= 9; ++k) {
                 ASSERT_NE(b->Symboles[std::size_t(k)], nullptr) << k;
                 EXPECT_EQ(b->Symboles[std::size_t(k)]->attr.id, 50 + k);
                 // Symbols start 5 below the second separator, and 120 + 22 + 5 gives the height
                 // of 147.
                 EXPECT_EQ(b->Symboles[std::size_t(k)]->attr.y, 120) << k;
                 EXPECT_EQ(b->Symboles[std::size_t(k)]->attr.h, 22) << k;
             }
             EXPECT_EQ(b->Symboles[1]->Texte, "\\PI\\");
             EXPECT_EQ(b->Symboles[8]->Texte, "\\vec(u)&vec(v)\\");
             EXPECT_EQ(b->Symboles[9]->Texte, "\xAB \xBB");
             // 28 wide, 3 apart, from the margin; a piece wider than that widens
             // its own button so that it shows whole.
             EXPECT_EQ(b->Symboles[1]->attr.x, 5);
             EXPECT_EQ(b->Symboles[1]->attr.w, 28);
             EXPECT_EQ(b->Symboles[2]->attr.x, 36);
             for (int k = 2; k <= 9; ++k) {
                 const auto& a = b->Symboles[std::size_t(k - 1)]->attr;
                 EXPECT_EQ(b->Symboles[std::size_t(k)]->attr.x, a.x + a.w + 3) << k;
                 EXPECT_GE(b->Symboles[std::size_t(k)]->attr.w, 28) << k;
             }
         }},
        {"only lines with their labels above: the labels over the edits",
         [] { return DeuxRangs(); },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->attr.w, 287);
             EXPECT_EQ(b->attr.h, Cy + 87);
             // The only line has its label above, at 8, and its field at 24.
             EXPECT_EQ(Place(b->ChampsLignes[1]), (Rect4{8, 24, 248, 25}));
             EXPECT_EQ(Place(b->Libelles[1]), (Rect4{8, 8, 136, 16}));
             EXPECT_EQ(b->Libelles[1]->Texte(), "Noms des droites:");
             // Without E, R is the first button, id 12, number 2, spanning the line from 8 to 49.
             EXPECT_EQ(Place(b->BoutonsSaisie[1]), (Rect4{264, 8, 18, 41}));
             EXPECT_EQ(b->BoutonsSaisie[1]->attr.id, 12);
             EXPECT_EQ(b->BoutonsSaisie[1]->Indice, 2);
             EXPECT_EQ(b->IndiceOk, 4);
             EXPECT_EQ(b->NombreControles, 5);
             // (287 - 180) / 4 = 26.75 rounds to 27, and the step is 87.
             EXPECT_EQ(Place(b->BoutonsSaisie[2]), (Rect4{27, 62, 60, 20}));
             EXPECT_EQ(Place(b->BoutonsSaisie[3]), (Rect4{114, 62, 60, 20}));
             EXPECT_EQ(Place(b->BoutonsSaisie[4]), (Rect4{201, 62, 60, 20}));
             for (int k = 1; k <= 9; ++k)
                 EXPECT_EQ(b->Symboles[std::size_t(k)], nullptr) << k;
         }},
        {"no dialog command: no Aide, the two buttons share the width", [] { return DeuxRangs(0); },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->IndiceOk, 3);
             EXPECT_EQ(b->NombreControles, 4);
             EXPECT_EQ(b->BoutonsSaisie[2]->attr.id, 14);
             EXPECT_EQ(b->BoutonsSaisie[4], nullptr);
             // Two buttons split 287 - 120 in three: 55.67 rounds to 56, then 56 + 60 + 56 = 172.
             EXPECT_EQ(Place(b->BoutonsSaisie[2]), (Rect4{56, 62, 60, 20}));
             EXPECT_EQ(Place(b->BoutonsSaisie[3]), (Rect4{172, 62, 60, 20}));
         }},
        {"a long title with an expression line: the fields stretch to the box",
         [] { return TitreLong(true); },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->attr.w, 394);
             EXPECT_EQ(b->attr.h, Cy + 131);
             // An expression line stretches to the box's width, set by the long title.
             EXPECT_EQ(Place(b->ChampsLignes[1]), (Rect4{19, 8, 321, 25}));
             EXPECT_EQ(Place(b->ChampsLignes[2]), (Rect4{282, 36, 58, 25}));
             EXPECT_EQ(Place(b->Libelles[1]), (Rect4{8, 11, 8, 16}));
             EXPECT_EQ(Place(b->Libelles[2]), (Rect4{8, 39, 8, 16}));
             EXPECT_EQ(b->Symboles[9], nullptr);
             EXPECT_NE(b->Symboles[8], nullptr);
         }},
        {"a long title without expression lines: the fields keep their width",
         [] { return TitreLong(false); },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->attr.w, 394);
             // Without expressions the fields keep their widths and move right, to end at the same
             // place.
             EXPECT_EQ(Place(b->ChampsLignes[1]), (Rect4{19, 8, 128, 25}));
             EXPECT_EQ(Place(b->ChampsLignes[2]), (Rect4{89, 36, 58, 25}));
             EXPECT_EQ(b->Libelles[1]->attr.x, 8);
             EXPECT_EQ(b->BoutonsSaisie[1]->attr.x, 155);
         }},
        {"a prototype title is cut at 80 characters",
         [] {
             static const std::string titre(100, 'a');
             auto d = Prototype(titre.c_str());
             LigneProto(*d, 1, "A", 4, true);
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->attr.title, std::string(80, 'a'));
             // The title is cut to 80 characters.
             EXPECT_EQ(b->attr.w, 512 + 10);
         }},
        {"a hint and both lists on one row", [] { return AvecListes(); },
         [&](BoiteDeSaisie* b) {
             const int W = 2 * Vt + 317;
             EXPECT_EQ(b->Description->TexteAide.str(), "Variable concern\xE9"
                                                        "e : M");
             EXPECT_EQ(b->attr.w, W);
             EXPECT_EQ(b->attr.h, Cy + 132);
             // The hint band's sunken frame spans the box less 3 on each side, 25 high.
             EXPECT_TRUE(EnfantA(b, {3, 3, W - 6, 25}));
             NotreStatic* bande = nullptr;
             for (cl::Window* c : b->Children())
                 if (auto* s = dynamic_cast<NotreStatic*>(c);
                     s && s->Texte() == b->Description->TexteAide.str())
                     bande = s;
             ASSERT_NE(bande, nullptr);
             // The static is the 22 characters at 8, that is 176. Its centring uses 186, which
             // adds two margins.
             EXPECT_EQ(Place(bande), (Rect4{int(std::lround((W - 186) / 2.0)), 6, 176, 16}));
             EXPECT_EQ(bande->Couleur(), 0);
             ASSERT_NE(b->PremiereListe, nullptr);
             ASSERT_NE(b->ListeUnites, nullptr);
             EXPECT_EQ(b->PremiereListe->attr.id, 35);
             EXPECT_EQ(b->ListeUnites->attr.id, 36);
             EXPECT_EQ(Place(b->PremiereListe), (Rect4{Vt + 264, 34, Vt + 38, 72}));
             EXPECT_EQ(Place(b->ListeUnites), (Rect4{157, 34, Vt + 38, 72}));
             ASSERT_NE(b->Libelles[0], nullptr);
             EXPECT_EQ(b->Libelles[0]->attr.id, 40);
             EXPECT_EQ(Place(b->Libelles[0]), (Rect4{5, 37, 8 * 18, 16}));
             EXPECT_EQ(Place(b->ChampsLignes[1]), (Rect4{115, 69, 58, 25}));
             EXPECT_EQ(Place(b->Libelles[1]), (Rect4{8, 72, 104, 16}));
             EXPECT_EQ(Place(b->BoutonsSaisie[1]), (Rect4{181, 69, 18, 25}));
             EXPECT_EQ(b->BoutonsSaisie[2]->attr.y, 107);
             EXPECT_EQ(b->NombreControles, 5);
             // The first list's label right-aligned on the row.
             cl::Window* l0 = nullptr;
             for (cl::Window* c : b->Children())
                 if (auto* s = dynamic_cast<NotreStatic*>(c); s && s->Texte() == "Rep\xE8re:")
                     l0 = s;
             ASSERT_NE(l0, nullptr);
             // The first list's label ends where the list starts.
             EXPECT_EQ(l0->attr.x, Vt + 200);
             EXPECT_EQ(l0->attr.y, 37);
         }},
        {"the unit list on its own row", [] { return AvecListes(true); },
         [&](BoiteDeSaisie* b) {
             const int LU = Vt + 200;
             const int W = std::max(186, LU) + 10;
             EXPECT_EQ(b->attr.w, std::max(W, 204));
             ASSERT_NE(b->ListeUnites, nullptr);
             EXPECT_EQ(b->Libelles[0]->attr.x, b->attr.w - 5 - LU);
             EXPECT_EQ(b->Libelles[0]->attr.y, 64);
             EXPECT_EQ(b->ListeUnites->attr.y, 61);
             EXPECT_EQ(b->ChampsLignes[1]->attr.y, 31 + 60 + 5 + 3);
         }},
        {"the unit list on a row of its own and no first list: the band's one row",
         [] {
             auto d = AvecListes(true);
             d->GenrePremiereLigne = '-';
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->Libelles[0]->attr.y, 37);
             EXPECT_EQ(b->ListeUnites->attr.y, 34);
             EXPECT_EQ(b->ChampsLignes[1]->attr.y, 69);
         }},
        {"a hint string alone is the hint, its band as wide as its text",
         [] {
             auto d = DeuxRangs();
             d->IdAide = 4402;
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->Description->TexteAide.str(), "S\xE9parer les noms par un espace");
             EXPECT_EQ(b->attr.h, Cy + 87 + 31);
             // A hint alone adds the band's 31 rows above the lines.
             EXPECT_EQ(b->ChampsLignes[1]->attr.y, 31 + 24);
         }},
        {"no first list without its label or with the kind '-'; no unit list without its label",
         [] {
             auto d = AvecListes();
             d->LignesDialogue[0].IdLibelle = 0;
             d->LignesDialogue[2].IdLibelle = 0;
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->PremiereListe, nullptr);
             EXPECT_EQ(b->ListeUnites, nullptr);
             // Without lists the lines start right under the band: 31 + 5 + 3.
             EXPECT_EQ(b->ChampsLignes[1]->attr.y, 31 + 5 + 3);
         }},
        {"the unit list alone on the row, at the margin",
         [] {
             auto d = AvecListes();
             d->GenrePremiereLigne = '-';
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->PremiereListe, nullptr);
             EXPECT_EQ(b->attr.w, std::max(Vt + 195, 194) + 10);
             EXPECT_EQ(Place(b->Libelles[0]), (Rect4{5, 37, 144, 16}));
             EXPECT_EQ(b->ChampsLignes[1]->attr.y, 69);
         }},
        {"a short field's width rounds its half up; the box opens where it is asked",
         [] {
             auto d = DeuxRangs();
             LigneProto(*d, 1, "N", 2, true);
             return d;
         },
         [&](BoiteDeSaisie* b) {
             // A field of 2 characters is 35 wide.
             EXPECT_EQ(b->ChampsLignes[1]->attr.w, 35);
             EXPECT_EQ(b->attr.x, 10);
             EXPECT_EQ(b->attr.y, 50);
         }},
        {"an expression line without place still brings E and the symbols",
         [] {
             auto d = TroisNoms();
             Ligne(*d, 2, 4434, 0, true, true);
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_TRUE(b->AvecExpressions);
             EXPECT_EQ(b->NombreEditions, 2);
             EXPECT_EQ(b->ChampsLignes[2], nullptr);
             EXPECT_EQ(b->ChampsLignes[3]->attr.y, b->ChampsLignes[1]->attr.y + 28);
             EXPECT_EQ(b->BoutonsSaisie[1]->attr.id, 11);
         }},
        {"no Aide without a command, E kept", [] { return Affichage(0); },
         [&](BoiteDeSaisie* b) {
             // Without a command there is no Aide (13). E keeps 11, and Ok takes number 4.
             const int ids[] = {11, 12, 14, 15};
             for (int k = 1; k <= 4; ++k)
                 EXPECT_EQ(b->BoutonsSaisie[std::size_t(k)]->attr.id, ids[k - 1]) << k;
             EXPECT_EQ(b->IndiceOk, 4);
             EXPECT_EQ(b->NombreControles, 6);
         }},
    };
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Each case gets a fresh description and box, repainted, kept as an image and deleted.
        auto d = c.decrit();
        BoiteDeSaisie* b = Boite(*d);
        c.verifie(b);
        UpdateWindow(b->hwnd);
        Photographie(*display, "boite-" + std::to_string(++n));
        delete b;
        win16::RunUntilIdle();
    }
}

// The box's rules one by one, each on a box of its own over a description.
TEST_F(SaisieDecrite, EachRuleOfTheBoxOnADescription) {
    SansManques manques;
    using R = FigureFactice::Recu;
    const struct {
        const char* quoi;
        std::function<std::unique_ptr<Description>()> decrit;
        std::function<void(BoiteDeSaisie*)> joue;
    } cas[] = {
        {"the first list takes the pieces between semicolons; the second too",
         [] {
             auto d = AvecListes();
             // Empty pieces are skipped, and a 70-character piece is kept whole.
             d->LignesDialogue[0].TexteLigne.assign(";;A;;" + std::string(70, 'B') + ";",
                                                    core::Overflow::Cut);
             return d;
         },
         [&](BoiteDeSaisie* b) {
             ASSERT_EQ(b->PremiereListe->GetCount(), 2);
             EXPECT_EQ(b->PremiereListe->GetString(0), "A");
             EXPECT_EQ(b->PremiereListe->GetString(1), std::string(70, 'B'));
             EXPECT_EQ(b->PremiereListe->GetSelIndex(), 0);
             ASSERT_EQ(b->ListeUnites->GetCount(), 2);
             EXPECT_EQ(b->ListeUnites->GetString(0), "Uoxy");
             EXPECT_EQ(b->ListeUnites->GetString(1), "u");
             EXPECT_TRUE(IsWindowVisible(b->ListeUnites->hwnd));
             // Deactivated: the lists' choices go back as the lines' texts.
             b->LitSaisie();
             EXPECT_EQ(b->Description->LignesDialogue[0].TexteLigne.str(), "A");
             EXPECT_EQ(b->Description->LignesDialogue[2].TexteLigne.str(), "Uoxy");
             EXPECT_FALSE(b->SaisieChargee);
         }},
        {"a hidden unit list and its label, whose text is left alone",
         [] { return AvecListes(false, false); },
         [&](BoiteDeSaisie* b) {
             EXPECT_FALSE(IsWindowVisible(b->ListeUnites->hwnd));
             EXPECT_FALSE(IsWindowVisible(b->Libelles[0]->hwnd));
             // A hidden unit list does not overwrite its line: the engine's "x" stays.
             b->Description->LignesDialogue[2].TexteLigne.assign("x", core::Overflow::Cut);
             b->LitSaisie();
             EXPECT_EQ(b->Description->LignesDialogue[2].TexteLigne.str(), "x");
             // Made visible by the engine: shown on reload.
             b->Description->UnitesVisibles = true;
             b->ActualiseSaisie();
             EXPECT_TRUE(IsWindowVisible(b->ListeUnites->hwnd));
             EXPECT_TRUE(IsWindowVisible(b->Libelles[0]->hwnd));
         }},
        {"after set-up nothing is open and every line is to be selected whole",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             EXPECT_FALSE(b->ListeObjetsOuverte);
             EXPECT_EQ(b->Apercu, nullptr);
             EXPECT_EQ(b->AideProto, nullptr);
             // No line has been left yet, so the previous line is the current one.
             EXPECT_EQ(b->LignePrecedente, b->LigneCourante);
             for (int k = 4; k <= 10; ++k)
                 EXPECT_EQ(b->ChampsLignes[std::size_t(k)], nullptr) << k;
             EXPECT_EQ(b->PremiereListe, nullptr);
             EXPECT_EQ(b->ListeUnites, nullptr);
             char classe[64] = {};
             GetClassName(b->hwnd, classe, sizeof classe);
             EXPECT_EQ(std::string(classe), "BoiteDeSaisie");
         }},
        {"the line the engine names current at the opening",
         [] {
             auto d = TroisNoms();
             d->LigneCourante = 2;
             return d;
         },
         [&](BoiteDeSaisie* b) {
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
             EXPECT_EQ(b->Libelles[2]->Couleur(), 4);
             // No line has been left yet: each is still to be selected whole.
             for (int k = 1; k <= 10; ++k)
                 EXPECT_EQ(b->ToutSelectionner[std::size_t(k)], 1) << k;
         }},
        {"the focus back while loaded: the line left goes blue, the current line takes it",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[2]->Focus();
             win16::RunUntilIdle();
             ASSERT_EQ(b->LignePrecedente, 1);
             b->Libelles[1]->FixeCouleur(4);
             b->SaisieChargee = true;
             // Regaining the focus while loaded restores the colours and gives the focus to the
             // current line, without reloading.
             SendMessage(b->hwnd, WM_SETFOCUS, 0, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(b->Libelles[1]->Couleur(), 1);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
         }},
        {"the panels' closing and a refused preview give the focus back to the line",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             for (const auto& [message, wp] : {std::pair{kMsgFermeApercu, 0},
                                               {kMsgAidePrototype, 0},
                                               {kMsgApercuExpression, 0}}) {
                 b->BoutonDefaut->Focus();
                 win16::RunUntilIdle();
                 SendMessage(b->hwnd, message, WPARAM(wp), 0);
                 win16::RunUntilIdle();
                 EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd) << message;
                 EXPECT_EQ(b->Apercu, nullptr);
             }
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"an edit line of 80 characters goes back whole",
         [] {
             auto d = DeuxRangs();
             return d;
         },
         [&](BoiteDeSaisie* b) {
             const std::string plein(80, 'A');
             b->ChampsLignes[1]->SetText(plein);
             // The selection from 2 to 5 goes back with the text, so the engine knows where the
             // caret was.
             b->ChampsLignes[1]->SetSelection(2, 5);
             b->LitSaisie();
             EXPECT_EQ(b->Description->LignesDialogue[1].TexteLigne.str(), plein);
             EXPECT_EQ(b->Description->DebutSelection, 2);
             EXPECT_EQ(b->Description->FinSelection, 5);
             EXPECT_EQ(b->Description->LigneCourante, 1);
         }},
        {"reloading shows the engine's texts and keeps the lists", [] { return AvecListes(); },
         [&](BoiteDeSaisie* b) {
             b->Description->LignesDialogue[1].TexteLigne.assign("AB", core::Overflow::Cut);
             b->Description->LignesDialogue[0].TexteLigne.assign("Z", core::Overflow::Cut);
             // Reloading shows the engine's line text. The first list keeps its two pieces instead
             // of being rebuilt from "Z".
             b->ActualiseSaisie();
             EXPECT_TRUE(b->SaisieChargee);
             EXPECT_EQ(b->ChampsLignes[1]->GetText(), "AB");
             EXPECT_EQ(b->PremiereListe->GetCount(), 2);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"the focus back while not loaded reloads the lines", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             // The focus leaving for the figure reads the lines back and marks the box as not
             // loaded.
             SetFocus(figure->hwnd);
             win16::RunUntilIdle();
             ASSERT_FALSE(b->SaisieChargee);
             b->Description->LignesDialogue[2].TexteLigne.assign("K", core::Overflow::Cut);
             b->Description->LigneCourante = 2;
             // Regaining the focus now reloads everything, including the changed text and current
             // line.
             SendMessage(b->hwnd, WM_SETFOCUS, 0, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(b->ChampsLignes[2]->GetText(), "K");
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
         }},
        {"a line left: its label back to blue, its text selected whole once, then the caret at "
         "its end",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("ABC");
             // Leaving a line for the first time selects its whole text, 0 to 3, and clears its
             // flag.
             b->ActiveLigne(2);
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(b->LignePrecedente, 1);
             EXPECT_EQ(b->Libelles[1]->Couleur(), 1);
             EXPECT_EQ(b->Libelles[2]->Couleur(), 4);
             EXPECT_EQ(Selection(b->ChampsLignes[1], false), 0);
             EXPECT_EQ(Selection(b->ChampsLignes[1], true), 3);
             EXPECT_EQ(b->ToutSelectionner[1], 0);
             b->ActiveLigne(1);
             b->ChampsLignes[1]->SetSelection(0, 0);
             // Later departures put the caret at the end, 3, whatever selection the line had.
             b->ActiveLigne(3);
             EXPECT_EQ(Selection(b->ChampsLignes[1], false), 3);
             EXPECT_EQ(Selection(b->ChampsLignes[1], true), 3);
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"the current line again: the selection collapses to its end", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[2]->SetText("ABCD");
             b->ActiveLigne(2);
             b->Description->DebutSelection = 1;
             b->Description->FinSelection = 3;
             // Activating the current line again collapses the engine's selection to its end, 3.
             b->ActiveLigne(2);
             EXPECT_EQ(Selection(b->ChampsLignes[2], false), 3);
             EXPECT_EQ(Selection(b->ChampsLignes[2], true), 3);
             EXPECT_EQ(b->Description->DebutSelection, 3);
             EXPECT_EQ(b->LigneCourante, 2);
         }},
        {"a list or line 0 activated: the roaming button back over Ok, nothing more",
         [] { return AvecListes(); },
         [&](BoiteDeSaisie* b) {
             // AvecListes has no expression line, so the first Tab lands on R, id 12.
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             ASSERT_EQ(b->IdBoutonDefaut, 12);
             for (int n : {35, 36, 0}) {
                 SendMessage(b->hwnd, kMsgLigneActive, WPARAM(n), 0);
                 EXPECT_EQ(b->IdBoutonDefaut, 15) << n;
                 EXPECT_EQ(TexteDe(b->BoutonDefaut), "Ok");
                 EXPECT_EQ(Place(b->BoutonDefaut), Place(b->BoutonsSaisie[b->IndiceOk]));
                 EXPECT_EQ(b->LigneCourante, 1) << n;
                 EXPECT_FALSE(b->SaisieChargee);
             }
         }},
        {"the object list follows the line while it is open", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             Bouton(b, 12);
             EXPECT_TRUE(b->ListeObjetsOuverte);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgListeObjetsSaisie, 1, 0}}));
             figure->recus.clear();
             b->ActiveLigne(2);
             // While the list is open, each line change asks again with the new line.
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgListeObjetsSaisie, 2, 0}}));
             figure->recus.clear();
             SendMessage(b->hwnd, kMsgFinListeObjets, 0, 0);
             // After the figure window's end message, moving lines sends nothing.
             b->ActiveLigne(3);
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"E shown only on an expression line", [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             b->ActiveLigne(2);
             EXPECT_FALSE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
             b->ActiveLigne(1);
             EXPECT_TRUE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
             // Back to the same line from a list: E again.
             b->ActiveLigne(35);
             EXPECT_FALSE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
             b->ActiveLigne(1);
             EXPECT_TRUE(IsWindowVisible(b->BoutonsSaisie[1]->hwnd));
         }},
        {"one line: Down and Up stay on it", [] { return DeuxRangs(); },
         [&](BoiteDeSaisie* b) {
             // With one line, Down and Up both stay on it.
             SendMessage(b->hwnd, kMsgSaisieBas, 1, 0);
             EXPECT_EQ(b->LigneCourante, 1);
             SendMessage(b->hwnd, kMsgSaisieHaut, 1, 0);
             EXPECT_EQ(b->LigneCourante, 1);
         }},
        {"Tab from an expression line: the roaming button takes E's caption and place",
         [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             EXPECT_EQ(b->IdBoutonDefaut, 11);
             EXPECT_EQ(TexteDe(b->BoutonDefaut), "E");
             EXPECT_EQ(Place(b->BoutonDefaut), Place(b->BoutonsSaisie[1]));
             EXPECT_EQ(GetFocus(), b->BoutonDefaut->hwnd);
         }},
        {"Tab round a box without expressions: R, Aide, Annuler, the line",
         [] { return DeuxRangs(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             for (int id : {12, 13, 14}) {
                 EXPECT_EQ(b->IdBoutonDefaut, id);
                 // NombreControles + 1 is the roaming button's number, so each Tab here comes from
                 // the roaming button.
                 SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             }
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"Tab round a box without expressions and without Aide", [] { return DeuxRangs(0); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             EXPECT_EQ(b->IdBoutonDefaut, 12);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             // Without Aide, Annuler follows R.
             EXPECT_EQ(b->IdBoutonDefaut, 14);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"Tab from Annuler with a shown unit list: the unit list, the first list, the line",
         [] { return AvecListes(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             ASSERT_EQ(b->IdBoutonDefaut, 14);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             // From Annuler with the unit list shown, the focus goes to the unit list and the
             // roaming button back over Ok.
             EXPECT_EQ(GetFocus(), b->ListeUnites->hwnd);
             EXPECT_EQ(b->IdBoutonDefaut, 15);
             // Tab from the unit list (36) reaches the first list, and from the first list (35)
             // the line.
             SendMessage(b->hwnd, kMsgSaisieTab, 36, 0);
             EXPECT_EQ(GetFocus(), b->PremiereListe->hwnd);
             SendMessage(b->hwnd, kMsgSaisieTab, 35, 0);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"Tab from Annuler with a hidden unit list: the first list",
         [] { return AvecListes(false, false); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 5, 0); // "Annuler"'s index
             EXPECT_EQ(GetFocus(), b->PremiereListe->hwnd);
             EXPECT_EQ(b->IdBoutonDefaut, 15);
         }},
        {"Tab from Annuler with only a hidden unit list: the line",
         [] {
             auto d = AvecListes(false, false);
             d->GenrePremiereLigne = '-';
             return d;
         },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             ASSERT_EQ(b->IdBoutonDefaut, 14);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"Tab from the unit list alone: the line",
         [] {
             auto d = AvecListes();
             d->GenrePremiereLigne = '-';
             return d;
         },
         [&](BoiteDeSaisie* b) {
             ASSERT_EQ(b->PremiereListe, nullptr);
             b->ListeUnites->Focus();
             SendMessage(b->hwnd, kMsgSaisieTab, 36, 0);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[1]->hwnd);
         }},
        {"Enter: the roaming button acts as the button it stands for; a line validates",
         [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("t");
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             SendMessage(b->hwnd, kMsgSaisieTab, WPARAM(b->NombreControles + 1), 0);
             ASSERT_EQ(b->IdBoutonDefaut, 12);
             // Enter from the roaming button, whose own id is 10, acts as the button it stands
             // over. Here that is R.
             SendMessage(b->hwnd, kMsgSaisieEntree, WPARAM(b->NombreControles + 1), 10);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgListeObjetsSaisie, 0, 0}}));
             figure->recus.clear();
             // Enter naming Annuler's id (14) cancels, and an id no button has (16) does nothing.
             SendMessage(b->hwnd, kMsgSaisieEntree, 3, 14);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAnnulee}}));
             figure->recus.clear();
             SendMessage(b->hwnd, kMsgSaisieEntree, 3, 16);
             EXPECT_TRUE(figure->recus.empty());
             // Enter from a line (2) or a list (35) validates the box.
             SendMessage(b->hwnd, kMsgSaisieEntree, 2, 0);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieValidee}}));
             figure->recus.clear();
             SendMessage(b->hwnd, kMsgSaisieEntree, 35, 0);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieValidee}}));
         }},
        {"Enter on the roaming button over E, over R without E, on Aide and Ok by id",
         [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("t");
             b->ChampsLignes[2]->SetText("n");
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             ASSERT_EQ(b->IdBoutonDefaut, 11);
             // Over E, Enter asks the figure window for the expression.
             SendMessage(b->hwnd, kMsgSaisieEntree, WPARAM(b->NombreControles + 1), 10);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieExpression}}));
             figure->recus.clear();
             // Aide's id (13) asks for help, and Ok's id (15) validates.
             SendMessage(b->hwnd, kMsgSaisieEntree, 5, 13);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAide}}));
             figure->recus.clear();
             SendMessage(b->hwnd, kMsgSaisieEntree, 7, 15);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieValidee}}));
         }},
        {"Enter on the roaming button over R in a box without E", [] { return DeuxRangs(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieTab, 1, 0);
             ASSERT_EQ(b->IdBoutonDefaut, 12);
             SendMessage(b->hwnd, kMsgSaisieEntree, WPARAM(b->NombreControles + 1), 10);
             EXPECT_TRUE(b->ListeObjetsOuverte);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgListeObjetsSaisie, 0, 0}}));
         }},
        {"R closes the preview and asks again while the list is open", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             // wParam 1 opens the preview, which R closes before asking for the list.
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             Bouton(b, 12);
             EXPECT_EQ(b->Apercu, nullptr);
             // A second R while the list is open asks again with the same line.
             Bouton(b, 12);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgListeObjetsSaisie, 1, 0},
                                                      {kMsgListeObjetsSaisie, 1, 0}}));
         }},
        {"Ok on incomplete data closes the preview all the same", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             win16::AnswerMessageBoxes({IDOK});
             // A refused Ok still closes the preview, and nothing is sent.
             Bouton(b, 15);
             EXPECT_EQ(b->Apercu, nullptr);
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"Aide closes the preview; a prototype with no help text asks the figure window",
         [] {
             auto d = Prototype("Milieu");
             LigneProto(*d, 1, "A", 4, true);
             // An empty help text sends the help request to the figure window instead of opening a
             // help window.
             d->TexteAidePrototype = "";
             return d;
         },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             Bouton(b, 13);
             EXPECT_EQ(b->Apercu, nullptr);
             EXPECT_EQ(b->AideProto, nullptr);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAide}}));
         }},
        {"the box going takes its preview with it", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             HWND apercu = b->Apercu->hwnd;
             // Destroying the box destroys the preview it owns.
             DestroyWindow(b->hwnd);
             win16::RunUntilIdle();
             EXPECT_FALSE(IsWindow(apercu));
         }},
        {"Ok with the current line empty: the word, the line stays, nothing sent",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("A");
             b->ChampsLignes[3]->SetText("C");
             b->ChampsLignes[2]->Focus();
             win16::RunUntilIdle();
             win16::AnswerMessageBoxes({IDOK});
             Bouton(b, 15);
             EXPECT_EQ(win16::MessageBoxHistory().back().text, "Saisie incompl\xE8te");
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(GetFocus(), b->ChampsLignes[2]->hwnd);
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"Ok with lines 2 and 3 empty: line 2 is the one to fill", [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("A");
             win16::AnswerMessageBoxes({IDOK});
             Bouton(b, 15);
             EXPECT_EQ(b->LigneCourante, 2);
             EXPECT_EQ(b->Description->LigneCourante, 2);
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"Ok with an empty line that may stay empty, and a line of blanks: sent",
         [] {
             auto d = TroisNoms();
             d->LignesDialogue[2].PeutEtreVide = true;
             return d;
         },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("A");
             b->ChampsLignes[3]->SetText(" ");
             Bouton(b, 15);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieValidee}}));
             EXPECT_EQ(b->Description->LignesDialogue[3].TexteLigne.str(), " ");
             EXPECT_EQ(b->Libelles[1]->Couleur(), 1);
         }},
        {"E on an expression line asks for the preview, on another line only saves",
         [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             b->ChampsLignes[1]->SetText("1/2");
             // E saves the line's text before asking for the expression.
             Bouton(b, 11);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieExpression}}));
             EXPECT_EQ(b->Description->LignesDialogue[1].TexteLigne.str(), "1/2");
             figure->recus.clear();
             b->ActiveLigne(2);
             b->ChampsLignes[2]->SetText("Z");
             // On a non-expression line DemandeExpression only saves the text.
             b->DemandeExpression();
             EXPECT_TRUE(figure->recus.empty());
             EXPECT_EQ(b->Description->LignesDialogue[2].TexteLigne.str(), "Z");
             // The preview opens at the box's right edge, 15 below its top.
             b->Description->Expression.assign("1/2", core::Overflow::Cut);
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             RECT rb, ra;
             GetWindowRect(b->hwnd, &rb);
             GetWindowRect(b->Apercu->hwnd, &ra);
             EXPECT_EQ(ra.left, rb.right - 5);
             EXPECT_EQ(ra.top, rb.top + 15);
             b->ActiveLigne(1);
             // Once the preview is shown again, a new request sends nothing.
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             b->DemandeExpression();
             EXPECT_TRUE(figure->recus.empty());
         }},
        {"Aide and F1 ask the figure window for help; F1 only with a command",
         [] { return TroisNoms(); },
         [&](BoiteDeSaisie* b) {
             Bouton(b, 13);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAide}}));
             figure->recus.clear();
             // F1 asks for help like Aide, but only while the description has a command.
             SendMessage(b->hwnd, kMsgSaisieAide, 1, 0);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAide}}));
             figure->recus.clear();
             b->Description->CommandeDialogue = 0;
             SendMessage(b->hwnd, kMsgSaisieAide, 1, 0);
             EXPECT_TRUE(figure->recus.empty());
             // The help window's second button (wParam 1) also asks the figure window for help.
             SendMessage(b->hwnd, kMsgAidePrototype, 1, 0);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAide}}));
         }},
        {"a prototype's help text opens its window under the box instead",
         [] {
             auto d = Prototype("Milieu");
             LigneProto(*d, 1, "A", 4, true);
             d->TexteAidePrototype = "Ligne1";
             return d;
         },
         [&](BoiteDeSaisie* b) {
             SendMessage(b->hwnd, kMsgSaisieAide, 1, 0);
             ASSERT_NE(b->AideProto, nullptr);
             EXPECT_TRUE(figure->recus.empty());
             RECT rb, ra;
             GetWindowRect(b->hwnd, &rb);
             GetWindowRect(b->AideProto->hwnd, &ra);
             EXPECT_EQ(ra.left, rb.left + 10);
             EXPECT_EQ(ra.top, rb.bottom - 20);
             // Once open, no second one.
             AidePrototype* a = b->AideProto;
             b->DemandeAide();
             EXPECT_EQ(b->AideProto, a);
             // Low on the screen: moved up by tens until it fits.
             MoveWindow(b->hwnd, 10, 500, b->attr.w, b->attr.h, TRUE);
             b->ActiveLigne(1);
             b->DemandeAide();
             ASSERT_NE(b->AideProto, nullptr);
             GetWindowRect(b->hwnd, &rb);
             GetWindowRect(b->AideProto->hwnd, &ra);
             // Starting 20 above the box's bottom, the top rises by 10 until top + 35 fits in 600.
             // From 620 it goes down to 560.
             int y = rb.bottom - 20;
             while (y + 35 > 600)
                 y -= 10;
             EXPECT_EQ(ra.top, y);
             EXPECT_LT(ra.top, rb.bottom - 20);
         }},
        {"Annuler closes the panels first; Esc cancels", [] { return Affichage(); },
         [&](BoiteDeSaisie* b) {
             b->Description->Expression.assign("1", core::Overflow::Cut);
             SendMessage(b->hwnd, kMsgApercuExpression, 1, 0);
             ASSERT_NE(b->Apercu, nullptr);
             // Annuler closes the preview before reporting the cancel.
             Bouton(b, 14);
             EXPECT_EQ(b->Apercu, nullptr);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAnnulee}}));
             figure->recus.clear();
             SendMessage(b->hwnd, kMsgSaisieEchap, 1, 0);
             EXPECT_EQ(figure->recus, (std::vector<R>{{kMsgResultatSaisie, 0, kSaisieAnnulee}}));
         }},
        {"symbols: over the selection, the guillemets, none past the length counting the selection",
         [] {
             auto d = Affichage();
             // A limit of 8 makes the length rule easy to trace.
             d->LignesDialogue[1].LongueurMaxi = 8;
             return d;
         },
         [&](BoiteDeSaisie* b) {
             const struct {
                 const char* texte;
                 int debut, fin, k;
                 const char* attendu;
                 int caret;
             } insertions[] = {
                 {"a+b", 2, 3, 1, "a+PI", 4},
                 {"abcd", 0, 4, 5, "abcd", -1},
                 {"", 0, 0, 9, "\xAB \xBB", 3},
             };
             for (const auto& i : insertions) {
                 b->ChampsLignes[1]->SetText(i.texte);
                 b->ChampsLignes[1]->SetSelection(i.debut, i.fin);
                 SendMessage(b->hwnd, kMsgInsereSymbole, WPARAM(i.k), 0);
                 win16::RunUntilIdle();
                 EXPECT_EQ(b->ChampsLignes[1]->GetText(), i.attendu) << i.texte;
                 if (i.caret >= 0) {
                     EXPECT_EQ(b->Description->DebutSelection, i.caret) << i.texte;
                     EXPECT_EQ(Selection(b->ChampsLignes[1], true), i.caret) << i.texte;
                 }
             }
         }},
    };
    // Each case gets its own box over a fresh description, so no case leaves state for the next.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        auto d = c.decrit();
        BoiteDeSaisie* b = Boite(*d);
        c.joue(b);
        delete b;
        win16::RunUntilIdle();
        figure->recus.clear();
    }
}

// Every label and hint an input box can show, byte for byte.
TEST_F(SaisieCas, LabelsAndHintsOfTheStringTable) {
    Ouvre();
    struct Cas {
        UINT id;
        const char* texte;
    };
    const Cas cas[] = {
        {4432, "Abscisse:"},
        {4433, "Ordonn\xE9"
               "e:"},
        {4434, "Nom du point:"},
        {4435, "Nom du segment:"},
        {4436, "Nom du milieu:"},
        {4437, "Nom du triangle:"},
        {4438, "Nom du centre:"},
        {4439, "Nom du cercle:"},
        {4440, "Point du cercle:"},
        {4441, "Cercle (de d\xE9part):"},
        {4442, "Nom de la transformation:"},
        {4443, "Cercle image:"},
        {4444, "Rayon:"},
        {4445, "Nom de la tangente:"},
        {4446, "Nom du diam\xE8tre:"},
        {4447, "Angle avec ox:"},
        {4448, "Liste de points pond\xE9r\xE9s:"},
        {4449, "Touche pour entrer dans le mode:"},
        {4450, "Barycentre:"},
        {4451, "puis restitu\xE9"
               "e \xE0 l'appui sur la touche:"},
        {4452, "Origine:"},
        {4453, "qui transforme le point:"},
        {4454, "            en le point:"},
        {4455, "Copie en couleur"},
        {4457, "Demi-droite:"},
        {4458, "Distance/origine:"},
        {4459, "Extr\xE9mit\xE9:"},
        {4460, "Nom de l'arc:"},
        {4461, "Diagonale du cadre:"},
        {4462, "Nom du cadre:"},
        {4463, "Expression du \"rayon-vecteur\" \\~r;s:~r\\:"},
        {4464, "Nom de la courbe:"},
        {4465, "Expression de la fonction (variable X):"},
        {4466, "Expression de l'abscisse X:"},
        {4467, "Expression de l'ordonn\xE9"
               "e Y:"},
        {4468, "Pas de graduation:"},
        {4470, "  Pas de graduation (1er axe):"},
        {4471, "  Pas de graduation (2\xE8me axe):"},
        {4472, "Nom du rep\xE8re:"},
        {4473, "Nom des points:"},
        {4474, "Nom du cadre:"},
        {4475, "Nom de la droite:"},
        {4478, "Nom de la variable:"},
        {4479, "En millisecondes (50 \xE0 60000):"},
        {4480, "Vecteur:"},
        {4481, "Nom de la translation:"},
        {4482, "Nom de la sym\xE9trie:"},
        {4483, "Nom de l'axe:"},
        {4484, "D\xE9"
               "finie \xE0 partir de:"},
        {4485, "Expression du terme d'indice n:"},
        {4487, "Angle:"},
        {4488, "Nom de la rotation:"},
        {4489, "Angle (3 pts):"},
        {4490, "Rapport:"},
        {4491, "Ant\xE9"
               "c\xE9"
               "dent:"},
        {4492, "Image:"},
        {4493, "Nom de l'homoth\xE9tie:"},
        {4494, "Valeur du premier terme:"},
        {4495, "Valeur du deuxi\xE8me terme:"},
        {4496, "Premi\xE8re transformation:"},
        {4497, "              suivie de:"},
        {4498, "Nom de la compos\xE9"
               "e:"},
        {4499, "Objets ant\xE9"
               "c\xE9"
               "dents:"},
        {4500, "Objet r\xE9sultant:"},
        {4501, "Phrase mod\xE8le:"},
        {4502, "Titre du prototype:"},
        {4503, "Nom du demi-plan:"},
        {4504, "In\xE9quation:"},
        {4505, "Diagonale du rectangle:"},
        {4506, "Nom du rectangle:"},
        {4507, "Abscisse gauche:"},
        {4508, "Ordonn\xE9"
               "e bas:"},
        {4509, "Largeur:"},
        {4510, "Hauteur:"},
        {4511, "Droite (2 points):"},
        {4512, "Droite passant par:"},
        {4513, "et parall\xE8le \xE0:"},
        {4514, "et perpendiculaire \xE0:"},
        {4515, "Nom de la bissectrice:"},
        {4516, "Nom de la m\xE9"
               "diatrice:"},
        {4517, "Droite (de d\xE9part):"},
        {4518, "Droite image:"},
        {4519, "Coefficient directeur:"},
        {4520, "Nom du graphe:"},
        {4521, "Equation:"},
        {4522, "Commandes \xE0 r\xE9p\xE9ter:"},
        {4523, "Nombre maximum de fois:"},
        {4524, "Nom du param\xE8tre angulaire:"},
        {4525, "D\xE9lai minimum (50 \xE0 60000 ms):"},
        {4526, "Impression en couleur"},
        {4527, "Unit\xE9 de r\xE9"
               "f\xE9rence:"},
        {4528, "Nombre de millim\xE8tres de l'unit\xE9 :"},
        {4529, "Nom de la suite:"},
        {4530, "Points (de d\xE9part):"},
        {4531, "Images de ces points:"},
        {4532, "Translation de vecteur:"},
        {4533, "Sym\xE9trie d'axe:"},
        {4534, "Sym\xE9trie de centre:"},
        {4536, "droite (2 points ou munie d'un rep\xE8re):"},
        {4537, "Nom de l'objet libre \xE0 piloter"},
        {4538, "Nom de la commande:"},
        {4539, "Modifiable par les touches + et -"},
        {4540, "unit\xE9:"},
        {4542, "  sur la droite:"},
        {4544, "Transformation:"},
        {4545, "Premi\xE8re droite:"},
        {4546, "Deuxi\xE8me droite:"},
        {4547, "Point d'intersection:"},
        {4548, "Points d'intersection:"},
        {4549, "2\xB0 point d'intersection:"},
        {4550, "Point d\xE9j\xE0 connu:"},
        {4551, "Premier cercle:"},
        {4552, "Deuxi\xE8me cercle:"},
        {4553, "Nom de la longueur:"},
        {4554, "Nom du rayon:"},
        {4555, "Nom du coefficient directeur:"},
        {4556, "Nom de l'aire:"},
        {4557, "Nom de la distance:"},
        {4558, "Premier vecteur:"},
        {4559, "Deuxi\xE8me vecteur:"},
        {4560, "Nom du produit scalaire:"},
        {4561, "Nom de la droite rep\xE9r\xE9"
               "e ou 2 points:"},
        {4562, "Nom de l'abscisse:"},
        {4563, "Nom de la mesure:"},
        {4564, "Nom de la mesure de l'angle:"},
        {4565, "Nom de l'ordonn\xE9"
               "e:"},
        {4568, "Liste des sommets (3 \xE0 40):"},
        {4569, "Nom du polygone:"},
        {4570, "Nom d'un sommet:"},
        {4571, "Nombre de c\xF4t\xE9s (3 \xE0 40):"},
        {4572, "Nom de la fonction:"},
        {4575, "D\xE9"
               "coupage (20 \xE0 1000 pts):"},
        {4576, "Nom du param\xE8tre:"},
        {4577, "Pilote: "},
        {4578, "Nom du point qui d\xE9"
               "crit le lieu:"},
        {4579, "Bornes (ex: -5 2/3):"},
        {4580, "Noms des segments:"},
        {4581, "Noms des demi-droites:"},
        {4585, "Nom de la variable muette:"},
        {4586, "Expression de la fonction:"},
        {4587, "Nom de la demi-droite:"},
        {4588, "Nom du calcul:"},
        {4589, "Expression du calcul:"},
        {4590, "Nom de la variable \xE0 afficher:"},
        {4591, "Centre de gravit\xE9:"},
        {4592, "Centre du cercle inscrit:"},
        {4593, "Centre du cercle circonscrit:"},
        {4594, "Orthocentre:"},
        {4595, "Anciens noms:"},
        {4596, "Nouveaux noms:"},
        {4597, "Objets \xE0 cadrer :"},
        {4598, "Objets dont la position actuelle sera m\xE9moris\xE9"
               "e:"},
        {4599, "Objets dont on gardera la trace:"},
        {4600, "Objets libres:"},
        {4601, "positions ou valeurs attribu\xE9"
               "es:"},
        {4602, "valeur attribu\xE9"
               "e:"},
        {4603, "\xE0 placer sur la position actuelle de:"},
        {4604, "Nom de l'objet:"},
        {4605, "Pilotage:"},
        {4606, "Noms des droites:"},
        {4607, "Rep\xE8re:"},
        {4608, "Unit\xE9 de longueur:"},
        {4609, "Unit\xE9 d'angle:"},
        {4610, "Vecteur:"},
        {4611, "Nom de l'unit\xE9:"},
        {4612, "Bornes (ex: n1 n2):"},
        {4613, "Expression vectorielle:"},
        {4614, "Nom du vecteur:"},
        {4615, "Nom de la similitude:"},
        {4616, "Cadre limitant l'image:"},
        {4617, "Nom de l'affichage:"},
        {4618, "Nombre de d\xE9"
               "cimales (0 \xE0 6):"},
        {4619, "Objets \xE0 reproduire:"},
        {4620, "Ant\xE9"
               "c\xE9"
               "dents \xE0 remplacer:"},
        {4621, "respectivement par:"},
        {4622, "\xE0 l'appui sur la touche:"},
        {4623, "Objets \xE0 changer d'\xE9tat:"},
        {4624, "Objets \xE0 affecter al\xE9"
               "atoirement:"},
        {4625, "Demi-plan:"},
        {4627, "parall\xE8lement \xE0 la droite:"},
        {4628, "Texte \xE0 afficher:"},
        {4400, "Variable concern\xE9"
               "e : #1"},
        {4401, "Utiliser X et Y. Exemple: 2X-3Y+5=0"},
        {4402, "S\xE9parer les noms par un espace"},
        {4404, "Utiliser X et Y. Exemple: 2X-3Y+5<0"},
        {4405, "Exemple: (A,-2) (B,3)"},
        {4406, "On utilisera ENTREE pour laisser chaque trace"},
        {4407, "Le param\xE8tre sera \xE9"
               "crit \\~q;s:~q\\ dans les rappels"},
        {4408, "Image limit\xE9"
               "e au double cadre"},
        {4409, "Arc trac\xE9 dans le sens direct"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TexteRessource(c.id), c.texte) << c.id;
}

} // namespace
} // namespace quelvix::test
