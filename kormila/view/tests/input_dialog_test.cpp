// The input dialog's description for every construction code, and what the
// engine does with its lines.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "builder_table.h"
#include "creation_services.h"
#include "input_dialog.h"
#include "language_fixture.h"
#include "prototypes.h"
#include "resource_text.h"
#include "sentence_writer.h"
#include "style.h"
#include "view_fixture.h"

namespace kormila {
namespace {

using test::FigureVue;

// One expected dialog line: label id, maximum length, selection kind, then the label-above,
// expression and may-be-empty flags, all false unless the row names them.
struct LigneAttendue {
    int id = 0, longueur = 0, genre = 0;
    bool dessus = false, expression = false, vide = false;
};
struct Attendu {
    int aide = 0, courante = 1;
    std::vector<LigneAttendue> lignes;
};

std::string Ligne(int code) {
    // std::stoi reads only the leading number of a row, so each row is keyed by its code and the
    // text after the first '|' is returned; an unknown code gives "".
    for (const char* r : test::kTableConstructeurs)
        if (std::stoi(r) == code)
            return std::string(r).substr(std::string(r).find('|') + 1);
    return {};
}

// Reads a row of the builder table: "4474 (4, 7); 4434 (4, 0) above; hint 4405; ...".
Attendu Lit(int code) {
    Attendu a;
    std::string texte = Ligne(code);
    // A row "as N" borrows row N's description; only one level of borrowing is followed.
    if (texte.rfind("as ", 0) == 0)
        texte = Ligne(std::stoi(texte.substr(3)));
    // A four-digit label id, then "(length, kind)", then free words that set the flags below.
    const std::regex ligne(R"((\d{4}) \((\d+), (\d+)\)(.*))");
    std::size_t p = 0;
    // Items are split on "; ". The loop runs while p <= size so the last item is read: for "hint
    // 4405", q is 9, the item is the whole text and p becomes 11, ending the loop. An empty row
    // yields one empty item that matches nothing.
    while (p <= texte.size()) {
        std::size_t q = texte.find("; ", p);
        if (q == std::string::npos)
            q = texte.size();
        const std::string item = texte.substr(p, q - p);
        p = q + 2;
        std::smatch m;
        if (item.rfind("hint ", 0) == 0) {
            a.aide = std::stoi(item.substr(5));
        } else if (item.rfind("current line ", 0) == 0) {
            a.courante = std::stoi(item.substr(13));
        } else if (item == "point pair lines") {
            // Named groups stand for fixed runs of lines: a point pair is two label-above lines of
            // 80, the first with selection kind 1.
            a.lignes.push_back({4530, 80, 1, true});
            a.lignes.push_back({4531, 80, 0, true});
        } else if (item == "display lines") {
            a.lignes.push_back({4618, 10, 94});
            a.lignes.push_back({4617, 4, 0});
        } else if (item == "key line") {
            a.lignes.push_back({4622, 7, 97});
        } else if (item == "command name line") {
            a.lignes.push_back({4538, 4, 0});
        } else if (std::regex_match(item, m, ligne)) {
            LigneAttendue l{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
            const std::string reste = m[4];
            l.dessus = reste.find("above") != std::string::npos;
            // Kind 95 implies the expression flag, even where the row does not say so.
            l.expression = l.genre == 95 || reste.find("expression flag") != std::string::npos;
            l.vide = reste.find("may stay empty") != std::string::npos;
            // A model sentence is capped at what a line can hold.
            if (l.id == 4501)
                l.longueur = 80;
            a.lignes.push_back(l);
        }
    }
    return a;
}

// For every builder row, the description built from that command code must match line for line,
// from index 1 on.
TEST(DialogueSaisie, EveryCodeMatchesItsBuilderTable) {
    for (const char* r : test::kTableConstructeurs) {
        const int code = std::stoi(r);
        const Attendu a = Lit(code);
        FigureVue f;
        f->CommandeEnCours = static_cast<std::uint16_t>(code);
        InitDialogueBoiteSaisie(*f);
        ASSERT_NE(f->DialogueFigure, nullptr);
        const auto& d = *f->DialogueFigure;
        SCOPED_TRACE(code);
        // The title resource is always 4000 plus the command code.
        EXPECT_EQ(d.TitreDialogue, 4000 + code);
        EXPECT_EQ(d.IdAide, a.aide);
        EXPECT_EQ(d.LigneCourante, a.courante);
        EXPECT_EQ(d.CommandeDialogue, code);
        EXPECT_FALSE(d.EstPrototype);
        ASSERT_EQ(d.DerniereLigne, a.lignes.size());
        for (std::size_t k = 0; k < a.lignes.size(); ++k) {
            const auto& l = d.LignesDialogue[k + 1];
            const auto& e = a.lignes[k];
            SCOPED_TRACE(e.id);
            EXPECT_EQ(l.IdLibelle, e.id);
            EXPECT_EQ(l.LongueurMaxi, e.longueur);
            EXPECT_EQ(l.GenreSelection, e.genre);
            // LibelleACote is the opposite of the row's "above".
            EXPECT_EQ(l.LibelleACote, !e.dessus);
            EXPECT_EQ(l.EstExpression, e.expression);
            EXPECT_EQ(l.PeutEtreVide, e.vide);
        }
        // No user frame or unit: only the angle and open/closed choices stand in front.
        const bool angle =
            std::string(" 12 33 36 67 72 83 84 176 ")
                .find(std::string(1, ' ').append(std::to_string(code)).append(1, ' ')) !=
            std::string::npos;
        EXPECT_EQ(d.LignesDialogue[0].IdLibelle, code == 117 ? 4625 : angle ? 4609 : 0);
        EXPECT_FALSE(d.LigneUnite);
        LibereDialogueFigure(*f);
    }
    // A code no builder names, and a command above the menu codes, get no lines.
    FigureVue f;
    // Code 123 has no builder row and 300 is above the construction codes; both still get the
    // title 4000 plus the code.
    for (std::uint16_t c : {123, 300}) {
        f->CommandeEnCours = c;
        InitDialogueBoiteSaisie(*f);
        EXPECT_EQ(f->DialogueFigure->DerniereLigne, 0);
        EXPECT_EQ(f->DialogueFigure->TitreDialogue, c < 1000 ? 4000 + c : 0);
    }
    LibereDialogueFigure(*f);
    // Freeing leaves no description behind.
    EXPECT_EQ(f->DialogueFigure, nullptr);
}

// A copy of line k's text; k 0 reads the front list.
std::string Texte(const Figure& f, int k) {
    return std::string(
        f.DialogueFigure->LignesDialogue[static_cast<std::size_t>(k)].TexteLigne.view());
}

// An angle code with no user objects gets radian first. Each list's LongueurMaxi matches its
// longest word here: "radian" is 6, while "degré" is 5 bytes in this single-byte text.
TEST(DialogueSaisie, FrontListsAndUnitLineFollowTheFigure) {
    FigureVue f;
    f->CommandeEnCours = 12; // an angle code
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].IdLibelle, 4609);
    EXPECT_EQ(Texte(*f, 0), "radian;degr\xe9");
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].LongueurMaxi, 6);

    // A user frame R and a user unit u, so the frame and unit lists have a second entry.
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1});
    f.Ajoute(10, 93, "u", {2});
    f->RepereParDefaut = static_cast<std::uint8_t>(r);
    // With the default frame forbidden, building the description resets RepereParDefaut to 4 in
    // the figure itself and lists only Roxy.
    f->ObjetsFigure[static_cast<std::size_t>(r)].Drapeaux = kDrapeauAccesInterdit;
    f->CommandeEnCours = 9;
    InitDialogueBoiteSaisie(*f);
    // The forbidden default frame gives way to Roxy, in the figure itself.
    EXPECT_EQ(f->RepereParDefaut, 4);
    EXPECT_EQ(Texte(*f, 0), "Roxy");
    f->ObjetsFigure[static_cast<std::size_t>(r)].Drapeaux = 0;
    InitDialogueBoiteSaisie(*f);
    // Once R is allowed again it follows Roxy, and code 9 also gets a unit line, at 4, just past
    // its last line.
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].IdLibelle, 4607);
    EXPECT_EQ(Texte(*f, 0), "Roxy;R");
    ASSERT_TRUE(f->DialogueFigure->LigneUnite);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[4].IdLibelle, 4608);
    EXPECT_EQ(Texte(*f, 4), "Uoxy;u");
    LibereDialogueFigure(*f);
}

// A default name takes the first free number: "Af0" while no object bears it, then "Af1".
TEST(DialogueSaisie, DefaultNamesAndCopyOptions) {
    FigureVue f;
    f->CommandeEnCours = 96;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 3), "Af0");
    f.Ajoute(8, 115, "Af0", {1});
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 3), "Af1");
    f->CommandeEnCours = 119;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 2), "Cm0");

    f->CommandeEnCours = 172;
    f->ModeCopie = core::CountedString<2>::from("NU", core::Overflow::Cut);
    f->MillimetresCopie = 10;
    InitDialogueBoiteSaisie(*f);
    const auto& d = *f->DialogueFigure;
    EXPECT_EQ(d.GenrePremiereLigne, '1');
    EXPECT_EQ(d.LignesDialogue[0].IdLibelle, 4455);
    EXPECT_EQ(Texte(*f, 0), "Non;Oui");
    EXPECT_EQ(d.DerniereLigne, 2);
    EXPECT_EQ(Texte(*f, 1), "10");
    EXPECT_EQ(Texte(*f, 2), "aucun");
    EXPECT_EQ(d.LignesDialogue[3].IdLibelle, 4527);
    EXPECT_EQ(Texte(*f, 3), "unit\xe9 de longueur Uoxy;largeur de l'image");
    LibereDialogueFigure(*f);
}

TEST(DialogueSaisie, ANameReplacesTheSelectionOnlyWhenItFits) {
    FigureVue f;
    // Without a description there is nowhere to insert, and 0 comes back.
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "A"), 0); // no description
    f->CommandeEnCours = 90;
    InitDialogueBoiteSaisie(*f);
    auto& d = *f->DialogueFigure;
    d.LignesDialogue[1].TexteLigne = core::CountedString<80>::from("X", core::Overflow::Cut);
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "AB"), 3);
    EXPECT_EQ(Texte(*f, 1), "X");

    d.LigneCourante = 2;
    d.LignesDialogue[2].TexteLigne = core::CountedString<80>::from("2*AB+C", core::Overflow::Cut);
    // The selection covers "AB" in "2*AB+C".
    d.DebutSelection = 2, d.FinSelection = 4;
    // Accepted: the answer is the new caret, selection start plus name length, 2 + 3 = 5, and the
    // selection collapses onto it.
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "xyz"), 5);
    EXPECT_EQ(Texte(*f, 2), "2*xyz+C");
    EXPECT_EQ(d.FinSelection, 5);
    // The room is the line's length with the name added, whatever is selected:
    // a full line refuses a name even where it would replace the selection.
    d.LigneCourante = 3;
    d.LignesDialogue[3].TexteLigne = core::CountedString<80>::from("ABCD", core::Overflow::Cut);
    d.DebutSelection = 0, d.FinSelection = 4;
    // Refused: 4 + 2 = 6 comes back, and the text and selection are left alone.
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "EF"), 6);
    EXPECT_EQ(Texte(*f, 3), "ABCD");
    EXPECT_EQ(d.FinSelection, 4);
    // Selection bounds past the text are brought back to it.
    d.LignesDialogue[3].TexteLigne = core::CountedString<80>::from("EF", core::Overflow::Cut);
    // Both bounds are pulled back to the text's end, 2, so "G" is appended and the caret lands on
    // 2 + 1 = 3.
    d.DebutSelection = 40, d.FinSelection = 60;
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "G"), 3);
    EXPECT_EQ(Texte(*f, 3), "EFG");
    LibereDialogueFigure(*f);
}

// Front and back choice lists, and the lines whose texts the figure gives.
TEST(DialogueSaisie, ChoiceListsAndFilledTexts) {
    // The cases run in order on this one figure, and each `avant` leaves its changes for the cases
    // after it, such as UniteParDefaut, ImageLimitee or ObjetPilote.
    FigureVue f;
    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1});
    const int r2 = f.Ajoute(7, 92, "R2", {0, 0, 1, 0, 0, 1});
    const int u = f.Ajoute(10, 93, "U", {2});
    const int a = f.Ajoute(1, 1, "A", {0, 0});
    const int b = f.Ajoute(1, 1, "B", {1, 0});
    // P lies on segment [AB], which yields the "longueur du segment [AB]" entry of the piloting
    // case; its 24 is that entry's length.
    const int p = f.Ajoute(1, 4, "P", {0, 0, 0.5}, {a, b});
    const int v = f.Ajoute(8, 75, "v", {0, 0, 1, 0.5});
    (void)r;
    struct Cas {
        const char* quoi;
        std::function<void(Figure&)> avant;
        int commande, ligne;
        int id, longueur;
        std::string texte;
    };
    const Cas cas[] = {
        {"repere par defaut d'abord", [r2](Figure& g) { g.RepereParDefaut = std::uint8_t(r2); }, 9,
         0, 4607, 4, "R2;Roxy;R"},
        {"unites", [](Figure& g) { g.UniteParDefaut = 0; }, 48, 0, 4608, 4, "Uoxy;U"},
        {"unite par defaut d'abord", [u](Figure& g) { g.UniteParDefaut = std::uint8_t(u); }, 48, 0,
         4608, 4, "U;Uoxy"},
        {"degres d'abord", [](Figure& g) { g.DegresParDefaut = true; }, 12, 0, 4609, 6,
         "degr\xe9;radian"},
        {"demi-plan", [](Figure&) {}, 117, 0, 4625, 6, "ouvert;ferm\xe9"},
        {"ligne d'unite", [](Figure& g) { g.UniteParDefaut = 0; }, 27, 4, 4608, 4, "Uoxy;U"},
        {"parametre de courbe", [](Figure&) {}, 26, 1, 4576, 1, "t"},
        {"periode de l'horloge", [](Figure& g) { g.PeriodeHorloge = 250; }, 148, 1, 4479, 8, "250"},
        {"impression d'une image limitee",
         [](Figure& g) {
             g.ImageLimitee = true;
             g.ModeDoubleCadre = core::CountedString<2>::from("NU", core::Overflow::Cut);
             g.MillimetresDoubleCadre = 0;
         },
         210, 0, 4526, 3, "Non;Oui"},
        {"unite de l'impression d'une image limitee", [](Figure&) {}, 210, 2, 4527, 22,
         "unit\xe9 de longueur Uoxy;largeur de l'image"},
        {"pilotage d'un point sur un segment",
         [p](Figure& g) {
             // Unlimited again, so the later 210 call below turns it back on to see the one-line
             // form.
             g.ImageLimitee = false;
             g.ObjetPilote = std::uint8_t(p);
         },
         163, 2, 4540, 24, "longueur du segment [AB];largeur de l'image"},
        {"le meme, modifiable", [](Figure&) {}, 163, 0, 4539, 3, "Oui;Non"},
        {"pilotage en boucle d'une variable",
         [v](Figure& g) {
             g.ObjetPilote = std::uint8_t(v);
             g.ObjetsFigure[std::size_t(v)].Drapeaux |= kDrapeauBit4;
         },
         163, 2, 4605, 10, "boucl\xe9;non boucl\xe9"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.avant(*f);
        f->CommandeEnCours = static_cast<std::uint16_t>(c.commande);
        InitDialogueBoiteSaisie(*f);
        const auto& l = f->DialogueFigure->LignesDialogue[std::size_t(c.ligne)];
        EXPECT_EQ(l.IdLibelle, c.id);
        EXPECT_EQ(l.LongueurMaxi, c.longueur);
        EXPECT_EQ(Texte(*f, c.ligne), c.texte);
    }
    // The last description is code 163 for variable v: help id 4400, with v's name as its help
    // text.
    EXPECT_EQ(f->DialogueFigure->IdAide, 4400);
    EXPECT_EQ(f->DialogueFigure->TexteAide.view(), "v");
    // With the image limited, the printing dialog is cut to one line and help 4408.
    f->ImageLimitee = true;
    f->CommandeEnCours = 210;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->IdAide, 4408);
    EXPECT_EQ(f->DialogueFigure->DerniereLigne, 1);
    EXPECT_EQ(f->DialogueFigure->LigneCourante, 1);
    f->CommandeEnCours = 26;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->LigneCourante, 2);
    LibereDialogueFigure(*f);
}

// With a user frame and a user unit in the figure, each code's front list and
// back unit line.
TEST(DialogueSaisie, FrontListAndUnitLineOfEachCode) {
    FigureVue f;
    f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1});
    f.Ajoute(10, 93, "u", {2});
    struct Cas {
        int code;
        char premiere;
        bool unite;
    };
    const Cas cas[] = {
        {1, '-', false},   {2, '.', false},   {3, '-', false},   {4, '-', false},
        {5, '-', false},   {6, '-', false},   {7, '-', false},   {8, '-', false},
        {9, '.', true},    {10, '-', true},   {11, '/', false},  {12, '0', true},
        {13, '-', false},  {14, '-', false},  {15, '-', false},  {16, '-', false},
        {17, '-', false},  {18, '-', false},  {19, '-', false},  {20, '-', false},
        {21, '-', false},  {22, '-', false},  {23, '-', false},  {24, '-', true},
        {25, '-', true},   {26, '.', true},   {27, '-', true},   {28, '-', false},
        {29, '-', false},  {30, '-', true},   {31, '-', false},  {32, '-', false},
        {33, '0', true},   {34, '-', false},  {35, '-', false},  {36, '0', true},
        {37, '-', false},  {38, '-', false},  {39, '-', false},  {40, '-', false},
        {41, '-', false},  {42, '-', false},  {43, '-', false},  {44, '.', true},
        {45, '.', true},   {46, '-', false},  {47, '-', false},  {48, '/', false},
        {49, '-', false},  {50, '-', false},  {51, '-', false},  {52, '-', false},
        {53, '-', false},  {54, '-', false},  {55, '-', false},  {56, '-', false},
        {57, '-', false},  {58, '-', true},   {59, '.', true},   {60, '-', false},
        {61, '-', true},   {62, '-', false},  {63, '.', true},   {64, '-', true},
        {65, '-', false},  {66, '-', false},  {67, '0', true},   {68, '-', false},
        {69, '-', true},   {70, '-', false},  {71, '-', false},  {72, '0', true},
        {73, '-', false},  {74, '-', true},   {75, '-', true},   {76, '/', false},
        {77, '/', false},  {78, '/', false},  {79, '.', false},  {80, '/', false},
        {81, '/', false},  {82, '-', false},  {83, '0', false},  {84, '0', true},
        {85, '.', false},  {86, '.', false},  {87, '.', true},   {88, '.', true},
        {89, '-', true},   {90, '-', true},   {91, '-', false},  {92, '-', true},
        {93, '-', true},   {94, '-', true},   {95, '.', true},   {96, '-', false},
        {97, '.', false},  {98, '.', false},  {99, '.', false},  {100, '-', false},
        {101, '-', false}, {102, '-', false}, {103, '-', false}, {104, '-', false},
        {105, '-', false}, {106, '-', false}, {107, '-', false}, {108, '-', false},
        {109, '-', false}, {110, '.', false}, {111, '-', true},  {112, '-', false},
        {113, '-', false}, {114, '-', false}, {115, '-', false}, {116, '-', false},
        {117, '2', false}, {118, '.', true},  {119, '-', false}, {120, '.', true},
        {121, '.', true},  {122, '.', true},  {137, '-', false}, {138, '-', false},
        {139, '-', false}, {143, '-', false}, {148, '-', false}, {149, '-', true},
        {150, '-', true},  {151, '-', true},  {152, '-', false}, {153, '-', false},
        {173, '-', false}, {174, '/', false}, {175, '/', false}, {176, '0', false},
        {177, '-', false}, {178, '-', false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        f->CommandeEnCours = static_cast<std::uint16_t>(c.code);
        InitDialogueBoiteSaisie(*f);
        const auto& d = *f->DialogueFigure;
        EXPECT_EQ(d.GenrePremiereLigne, c.premiere);
        const int id = c.premiere == '.'   ? 4607
                       : c.premiere == '/' ? 4608
                       : c.premiere == '0' ? 4609
                       : c.premiere == '2' ? 4625
                                           : 0;
        EXPECT_EQ(d.LignesDialogue[0].IdLibelle, id);
        EXPECT_EQ(Texte(*f, 0), c.premiere == '.'   ? "Roxy;R"
                                : c.premiere == '/' ? "Uoxy;u"
                                : c.premiere == '0' ? "radian;degr\xe9"
                                : c.premiere == '2' ? "ouvert;ferm\xe9"
                                                    : "");
        ASSERT_EQ(d.LigneUnite, c.unite);
        EXPECT_FALSE(d.UnitesVisibles);
        // The unit line always sits just past the last line; without one, that slot has label 0
        // and no text.
        const auto& u = d.LignesDialogue[std::size_t(d.DerniereLigne + 1)];
        EXPECT_EQ(u.IdLibelle, c.unite ? 4608 : 0);
        EXPECT_EQ(Texte(*f, d.DerniereLigne + 1), c.unite ? "Uoxy;u" : "");
    }
    LibereDialogueFigure(*f);
}

// The words of the choice lists and the messages of the "E" button, byte for byte.
TEST(DialogueSaisie, ChoiceWordsAndMessagesOfTheEngine) {
    // Checks the resource texts byte for byte, so the accents are the single bytes \xE9, \xE0 and
    // \xE8.
    struct Cas {
        std::uint16_t numero;
        const char* texte;
    };
    const Cas cas[] = {
        {2293, "degr\xE9"},
        {2294, "radian"},
        {2305, "ouvert"},
        {2306, "ferm\xE9"},
        {4754, "Oui"},
        {4755, "Non"},
        {4756, "largeur de l'image"},
        {4757, "longueur du cercle #1"},
        {4758, "longueur de l'arc #1"},
        {4759, "longueur du segment #1"},
        {4760, "unit\xE9 de longueur Uoxy"},
        {4761, "unit\xE9 de longueur de #1"},
        {4762, "boucl\xE9"},
        {4763, "non boucl\xE9"},
        {4765, "aucun"},
        {561, "Indiquer d'abord le nom de la suite"},
        {579, "Le nom d'une suite est limit\xE9 \xE0 1 caract\xE8re autre que n."},
        {587, "Il faut choisir le nom de la variable muette."},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ChaineRessource(c.numero).view(), c.texte) << c.numero;
}

// Clicked names go in at the caret, replacing the selection, within the line's room.
TEST(DialogueSaisie, ClickedNamesAtTheCaret) {
    FigureVue f;
    // Code 47 has one line with room 80, so the long cases test the exact limit.
    f->CommandeEnCours = 47; // one line of 80
    InitDialogueBoiteSaisie(*f);
    auto& d = *f->DialogueFigure;
    struct Cas {
        const char* texte;
        int debut, fin;
        const char* nom;
        int reponse;
        const char* apres;
        int curseur;
    };
    // 79 characters leave room for one more: "y" fills the line to 80, while "yz" would make 81
    // and is refused.
    const std::string long79(79, 'x'), long80 = long79 + "y";
    const Cas cas[] = {
        {"AB", 2, 2, "C", 3, "ABC", 3},
        {"ABCDE", 1, 4, "X", 2, "AXE", 2},
        {"AB", 0, 0, "C", 1, "CAB", 1},
        {long79.c_str(), 79, 79, "yz", 81, long79.c_str(), 79},
        {long79.c_str(), 79, 79, "y", 80, long80.c_str(), 80},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        d.LignesDialogue[1].TexteLigne =
            core::CountedString<80>::from(c.texte, core::Overflow::Cut);
        d.DebutSelection = std::uint16_t(c.debut);
        d.FinSelection = std::uint16_t(c.fin);
        EXPECT_EQ(AjouteLigneDialogueFigure(*f, c.nom), c.reponse);
        EXPECT_EQ(Texte(*f, 1), c.apres);
        EXPECT_EQ(d.DebutSelection, c.curseur);
        // An accepted name collapses the selection onto the caret; a refused one (answer above 80)
        // leaves the end where it was.
        EXPECT_EQ(d.FinSelection, c.reponse > 80 ? c.fin : c.curseur);
    }
    LibereDialogueFigure(*f);
}

// Adds nothing; it gives these tests a TEST_F name on top of the text-running fixture, which
// provides Execute and the recorded message boxes.
class DialogueTexte : public test::TexteFigure {};

TEST_F(DialogueTexte, ExpressionsArePreparedOrRefusedWithTheirMessage) {
    f->CommandeEnCours = 150;
    InitDialogueBoiteSaisie(*f);
    auto& d = *f->DialogueFigure;
    d.LigneCourante = 3;
    d.LignesDialogue[3].TexteLigne =
        core::CountedString<80>::from("  u(n-1)+1 ", core::Overflow::Cut);
    d.LignesDialogue[4].TexteLigne = core::CountedString<80>::from("n", core::Overflow::Cut);
    bool ok = true;
    // The name "n" is refused with message 579, shown in one box, and ok turns false.
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(test::BoitesMontrees().size(), 1u);
    EXPECT_EQ(test::BoitesMontrees()[0].texte,
              "Le nom d'une suite est limit\xe9 \xe0 1 caract\xe8re autre que n.");
    d.LignesDialogue[4].TexteLigne = core::CountedString<80>::from("u", core::Overflow::Cut);
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(test::BoitesMontrees().size(), 1u);
    // Once the name is "u", the expression is accepted and rewritten; the backslash shows it is no
    // longer the typed text.
    EXPECT_NE(std::string(d.Expression.view()).find('\\'), std::string::npos);

    f->CommandeEnCours = 90;
    InitDialogueBoiteSaisie(*f);
    f->DialogueFigure->LigneCourante = 2;
    f->DialogueFigure->LignesDialogue[2].TexteLigne =
        core::CountedString<80>::from("x^2", core::Overflow::Cut);
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::BoitesMontrees().back().texte, "Il faut choisir le nom de la variable muette.");
    f->DialogueFigure->LignesDialogue[2].TexteLigne.clear();
    // An empty line fails without a box: the count stays at 2.
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok); // empty: no message
    EXPECT_EQ(test::BoitesMontrees().size(), 2u);
    LibereDialogueFigure(*f);
}

TEST_F(DialogueTexte, ModifyingAnObjectShowsItsDefinitionInTheSecondStep) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "I milieu du segment [AB]"}), 0);
    f->CommandeEnCours = 139;
    // Modifying I: its object number goes in ObjetModifie with command 139.
    f->ObjetModifie = static_cast<std::uint8_t>(ObjetDeNom(*f, "I"));
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 1), "I");
    // This moves the command on to I's own construction, 18, and remembers 139 as the previous
    // command.
    ActualiseApresSaisie(*f);
    EXPECT_EQ(f->CommandePrecedente, 139);
    EXPECT_EQ(f->CommandeEnCours, 18);
    InitDialogueBoiteSaisie(*f); // the host resends the command
    const auto& d = *f->DialogueFigure;
    EXPECT_EQ(d.LignesDialogue[1].IdLibelle, 4435);
    EXPECT_EQ(d.LignesDialogue[2].IdLibelle, 4436);
    EXPECT_EQ(Texte(*f, 2), "I");
    EXPECT_FALSE(Texte(*f, 1).empty());
    // Cancelled, then another command: a fresh description.
    LibereDialogueFigure(*f);
    f->CommandePrecedente = 18;
    f->CommandeEnCours = 2;
    InitDialogueBoiteSaisie(*f);
    EXPECT_TRUE(Texte(*f, 1).empty());
    LibereDialogueFigure(*f);
}

// The "E" button on each kind of line: which check runs, with which free name,
// and whether the box may go on.
TEST_F(DialogueTexte, EachLineKindPreparesItsExpression) {
    ASSERT_EQ(Execute({"A point libre", "B point libre"}), 0);
    struct Cas {
        int commande, ligne;
        std::vector<std::pair<int, const char*>> textes; // other lines' texts
        const char* expression;
        bool ok;
        const char* message; // nullptr: none
    };
    const Cas cas[] = {
        {48, 2, {}, "2*3", true, nullptr},
        {90, 2, {{1, "x"}}, "x^2", true, nullptr},
        {26, 3, {{1, "t"}}, "cos(t)", true, nullptr},
        {121, 1, {}, "X^2+1", true, nullptr},
        {149, 2, {}, "2n+1", true, nullptr},
        {151, 4, {{5, "v"}}, "v(n-1)+v(n-2)", true, nullptr},
        {150, 3, {{4, ""}}, "u(n-1)", false, "Indiquer d'abord le nom de la suite"},
        {150,
         3,
         {{4, "2"}},
         "u(n-1)",
         false,
         "Le nom d'une suite est limit\xe9 \xe0 1 caract\xe8re autre que n."},
        {24, 1, {}, "(A,-2) (B,3)", true, nullptr},
        {48, 2, {}, "2*", false, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.commande) + " " + c.expression);
        f->CommandeEnCours = static_cast<std::uint16_t>(c.commande);
        InitDialogueBoiteSaisie(*f);
        auto& d = *f->DialogueFigure;
        for (const auto& [k, t] : c.textes)
            d.LignesDialogue[std::size_t(k)].TexteLigne =
                core::CountedString<80>::from(t, core::Overflow::Cut);
        d.LigneCourante = static_cast<std::uint8_t>(c.ligne);
        d.LignesDialogue[std::size_t(c.ligne)].TexteLigne =
            core::CountedString<80>::from(c.expression, core::Overflow::Cut);
        // The box count beforehand, so each case checks only the boxes it caused.
        const std::size_t boites = Boites().size();
        // Started at the opposite of the expected result, to prove the call sets ok itself.
        bool ok = !c.ok;
        PrepareExpressionDialogueFigure(*f, ok);
        EXPECT_EQ(ok, c.ok);
        if (c.message) {
            ASSERT_EQ(Boites().size(), boites + 1);
            EXPECT_EQ(Boites().back().texte, c.message);
            // Every message box here carries the caption "ERREUR".
            EXPECT_EQ(Boites().back().legende, "ERREUR");
        } else if (c.ok) {
            EXPECT_EQ(Boites().size(), boites);
            // Rewritten as markup, the free name's declaration taken off again.
            const std::string e(d.Expression.view());
            EXPECT_NE(e, c.expression);
            ASSERT_GE(e.size(), 2u);
            EXPECT_TRUE(e[0] != ';' && e[1] != ';') << e;
        }
    }
    LibereDialogueFigure(*f);
}

// After a validation, and the host's style tool on one object.
TEST_F(DialogueTexte, AfterTheBoxAndTheStyleOfOneObject) {
    // A unit u and a circle c measured in it, so c has a unit of its own.
    ASSERT_EQ(
        Execute({"A point libre", "B point libre", "u unité de longueur (vecteur unitaire 2vec(i))",
                 "c cercle de centre A et de rayon 3 (unité u)"}),
        0);
    f->CommandeEnCours = 2;
    f->Modifiee = false;
    // Validating records the command as the previous one and marks the figure modified.
    ActualiseApresSaisie(*f);
    EXPECT_EQ(f->CommandePrecedente, 2);
    EXPECT_TRUE(f->Modifiee);

    // The second step of a modification starts its front list with the object's own unit.
    const int c = ObjetDeNom(*f, "c");
    f->CommandeEnCours = 139;
    f->ObjetModifie = static_cast<std::uint8_t>(c);
    InitDialogueBoiteSaisie(*f);
    ActualiseApresSaisie(*f);
    EXPECT_EQ(f->CommandeEnCours, 48);
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].TexteLigne.view(), "u;Uoxy");
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[3].TexteLigne.view(), "c");
    LibereDialogueFigure(*f);

    struct Cas {
        int objet;
        std::uint8_t outil;
        bool protege, change;
    };
    const int a = ObjetDeNom(*f, "A");
    // Objects 1 to 3 are kept to check that a tool on object 4 leaves them alone.
    const std::array<std::uint16_t, 3> avant13{f->ObjetsFigure[1].StyleObjet,
                                               f->ObjetsFigure[2].StyleObjet,
                                               f->ObjetsFigure[3].StyleObjet};
    const Cas cas[] = {
        {a, 4, true, true},   // protected objects too
        {a, 4, false, false}, // nothing changes: nothing more
        {4, 41, false, true}, // Roxy alone, not o, ox and oy
    };
    for (const Cas& t : cas) {
        SCOPED_TRACE(int(t.outil));
        auto& o = f->ObjetsFigure[std::size_t(t.objet)];
        // The protection flag stays set on A for the case after it as well.
        if (t.protege)
            o.Drapeaux |= kDrapeauProtege;
        const std::uint16_t avant = o.StyleObjet;
        f->OutilStyle = t.outil;
        f->Modifiee = false;
        // Modifiee follows whether the style actually changed: the same tool again on A changes
        // nothing and leaves it false.
        ModifieStyleObjet(*f, t.objet);
        EXPECT_EQ(o.StyleObjet != avant, t.change);
        EXPECT_EQ(f->Modifiee, t.change);
    }
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(f->ObjetsFigure[std::size_t(k)].StyleObjet, avant13[std::size_t(k - 1)]) << k;
    // After tool 41, object 4 is drawn.
    EXPECT_TRUE(EstDessine(f->ObjetsFigure[4].StyleObjet));
}

TEST_F(DialogueTexte, PilotingShowsTheStepExpressionUnlessTheStepDrifted) {
    ASSERT_EQ(Execute({"A point libre"}), 0); // step expression "0.01"
    const int a = ObjetDeNom(*f, "A");
    const auto& o = f->ObjetsFigure[static_cast<std::size_t>(a)];
    // The step lives in the value slot just past the object's own values; the reference lets each
    // case write it directly.
    Real6& pas = SlotValeur(*f, a, o.NombreValeurs);
    f->ObjetPilote = static_cast<std::uint8_t>(a);
    f->CommandeEnCours = 163;
    struct Cas {
        Real6 tenu;
        const char* ligne;
    };
    // Within a tenth of the expression's value the expression shows, else the step held.
    for (const Cas c : {Cas{0.01, "0.01"}, Cas{0.0109, "0.01"}, Cas{0.0091, "0.01"},
                        Cas{0.0115, "0.0115"}, Cas{-0.01, "-0.01"}}) {
        pas = c.tenu;
        InitDialogueBoiteSaisie(*f);
        EXPECT_EQ(Texte(*f, 1), c.ligne) << c.tenu;
    }
    LibereDialogueFigure(*f);
}

// The dialog of a prototype makes its object with the prototype's own code.
TEST_F(DialogueTexte, APrototypesDialogMakesItsObjectByThePrototype) {
    // The script defines prototype Milieu with two givens and an interface of three labels, then
    // makes P and Q to use it on.
    ServicePrototypes() = PrototypesDuLangage();
    ASSERT_EQ(Execute({"P point libre", "Q point libre", "Début de [Milieu]", "A point donné",
                       "B point donné", "I milieu du segment [AB]", "Description de l'interface",
                       "I milieu de A et B", "Premier point", "Second point", "Le milieu",
                       "Fin de [Milieu]"}),
              0);
    // Command 1001 opens the dialog of the figure's first prototype.
    f->CommandeEnCours = 1001;
    InitDialogueBoiteSaisie(*f);
    auto* d = f->DialogueFigure;
    ASSERT_TRUE(d->EstPrototype);
    const char* lignes[] = {"P", "Q", "M"};
    for (int k = 1; k <= 3; ++k)
        d->LignesDialogue[static_cast<std::size_t>(k)].TexteLigne =
            core::CountedString<80>::from(lignes[k - 1], core::Overflow::Cut);
    // Validating makes M from lines P, Q and M through prototype 1.
    ASSERT_TRUE(TraiteDialogue(*f));
    const int m = ObjetDeNom(*f, "M");
    ASSERT_NE(m, 0);
    EXPECT_EQ(f->ObjetsFigure[std::size_t(m)].IndicePrototype, 1);
    EXPECT_EQ(f->ObjetsFigure[std::size_t(m)].CodeConstruction,
              ServicePrototypes().CodePrototype(*f, 1));
    // The object's code is the prototype's, not the command's low byte, 1001 % 256 = 233.
    EXPECT_NE(f->ObjetsFigure[std::size_t(m)].CodeConstruction, 1001 % 256);
    EXPECT_EQ(LigneDefinition(*f, m), "\r\nM milieu de P et Q");
    LibereDialogueFigure(*f);
}

TEST_F(DialogueTexte, APrototypeCommandNamesItsGivensAndKeepsItsTexts) {
    ServicePrototypes() = PrototypesDuLangage();
    ASSERT_EQ(
        Execute({"Début de [Milieu]", "A point donné", "B point donné", "I milieu du segment [AB]",
                 "Description de l'interface", "I milieu de A et B", "Premier point",
                 "Second point", "Le milieu", "Une aide", "sur deux lignes", "Fin de [Milieu]"}),
        0);
    f->CommandeEnCours = 1001;
    InitDialogueBoiteSaisie(*f);
    auto* d = f->DialogueFigure;
    ASSERT_TRUE(d->EstPrototype);
    // A prototype's dialog uses command 167, and its lines take their labels from the interface
    // texts with IdLibelle 1.
    EXPECT_EQ(d->CommandeDialogue, 167);
    ASSERT_EQ(d->DerniereLigne, 3);
    const char* libelles[] = {"Premier point", "Second point", "Le milieu"};
    for (int k = 1; k <= 3; ++k) {
        const auto& l = d->LignesDialogue[static_cast<std::size_t>(k)];
        EXPECT_EQ(l.TexteLibelle.view(), libelles[k - 1]);
        EXPECT_EQ(l.IdLibelle, 1);
    }
    ASSERT_NE(d->TitrePrototype, nullptr);
    EXPECT_STREQ(d->TitrePrototype, "Milieu");
    ASSERT_NE(d->TexteAidePrototype, nullptr);
    // The two help lines of the script come back joined by "\r\n".
    EXPECT_STREQ(d->TexteAidePrototype, "Une aide\r\nsur deux lignes");
    // The texts belong to the description: they outlive the table they came from.
    LiberePrototypes(*f);
    EXPECT_STREQ(d->TitrePrototype, "Milieu");
    EXPECT_STREQ(d->TexteAidePrototype, "Une aide\r\nsur deux lignes");
    LibereDialogueFigure(*f);
}

// The two steps of a modification: the first builds the object's own data, the
// host resends the command and the second step adds labels around those texts.
TEST_F(DialogueTexte, ModificationStepsCaseByCase) {
    ServicePrototypes() = PrototypesDuLangage();
    ASSERT_EQ(
        Execute({"Début de [Milieu]", "A point donné", "B point donné", "I milieu du segment [AB]",
                 "Description de l'interface", "I milieu de A et B", "Premier point",
                 "Second point", "Le milieu", "Fin de [Milieu]"}),
        0);
    // Ligne here is the fixture's member, found before the namespace function of the same name; it
    // runs one sentence, and 0 is expected.
    for (const char* l : {"A point libre", "B point libre", "D point libre",
                          "R repère (A,vec(i),vec(A,D)) (graduations: 1,1)",
                          "m coefficient directeur de la droite (AD) (repère R)",
                          "r rotation de centre A et d'angle 1 (radian)", "J milieu de A et B"})
        ASSERT_EQ(Ligne(l), 0) << l;
    struct Cas {
        const char* objet;
        int code;             // the command of the second step
        const char* premiere; // line 0 in both steps
        bool prototype;
    };
    // m and r get a second step command of their own, 79 and 67, with a front list kept from the
    // object; J, made by the prototype, has none and keeps its description as built.
    const Cas cas[] = {
        {"m", 79, "R;Roxy", false},
        {"r", 67, "radian;degr\xe9", false},
        {"J", 0, "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.objet);
        // Reset for each case, since a step can change the defaults and the previous command.
        f->RepereParDefaut = 4;
        f->DegresParDefaut = false;
        f->CommandePrecedente = 0;
        f->CommandeEnCours = 139;
        f->ObjetModifie = static_cast<std::uint8_t>(ObjetDeNom(*f, c.objet));
        ASSERT_NE(f->ObjetModifie, 0);
        InitDialogueBoiteSaisie(*f);
        ActualiseApresSaisie(*f);
        ASSERT_NE(f->DialogueFigure, nullptr);
        EXPECT_EQ(Texte(*f, 0), c.premiere);
        InitDialogueBoiteSaisie(*f); // the host resends the command
        const auto& d = *f->DialogueFigure;
        EXPECT_EQ(Texte(*f, 0), c.premiere);
        EXPECT_EQ(d.EstPrototype, c.prototype);
        if (c.prototype) {
            // Kept as built: no header reset, lines past the last beside their label.
            EXPECT_EQ(d.CommandeDialogue, 0);
            EXPECT_EQ(d.DerniereLigne, 3);
            EXPECT_EQ(Texte(*f, 3), "J");
            for (int k = 0; k < kLignesDialogue; ++k)
                EXPECT_TRUE(d.LignesDialogue[std::size_t(k)].LibelleACote) << k;
            for (int k = 4; k < kLignesDialogue; ++k)
                EXPECT_EQ(d.LignesDialogue[std::size_t(k)].LongueurMaxi, 0) << k;
        } else {
            EXPECT_EQ(d.CommandeDialogue, c.code);
            EXPECT_EQ(d.TitreDialogue, 4000 + c.code);
            EXPECT_EQ(d.LignesDialogue[0].IdLibelle, c.code == 79 ? 4607 : 4609);
            EXPECT_EQ(Texte(*f, static_cast<int>(d.DerniereLigne)), c.objet);
        }
        LibereDialogueFigure(*f);
    }
    // No object chosen, or one out of the figure: nothing is analysed.
    for (int m : {0, 200}) {
        f->CommandeEnCours = 139;
        f->ObjetModifie = static_cast<std::uint8_t>(m);
        ActualiseApresSaisie(*f);
        EXPECT_EQ(f->DialogueFigure, nullptr);
    }
    // Without a description: no insertion, no expression, no message.
    bool ok = true;
    // Everything was freed above; the empty box list shows that no case in this test showed a
    // message.
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "A"), 0);
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(test::BoitesMontrees().empty());
}

} // namespace
} // namespace kormila
