// The construction menu built on the real window layer (headless desktop).
#include "construction_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "interpreter.h"
#include "language_text.h"
#include "host/headless_display.h"
#include "kormila.h"
#include "option_numbers.h"
#include "prototypes.h"
#include "services.h"
#include "style.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila {
namespace {

class Menu : public testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<host::HeadlessDisplay>();
        win16::StartDesktop(*display);
    }
    void TearDown() override {
        if (menu)
            DestroyMenu(menu);
        ServicePrototypes() = PrototypesDuLangage();
        f->Prototypes = nullptr;
        win16::StopDesktop();
    }

    // Forbids one option number in the figure's allowed set; a fatal assertion here only leaves
    // this helper, so callers go on even if the number was refused.
    void Interdit(const char* numero) {
        std::uint16_t erreur = 0;
        InterditOption(numero, f->OptionsAutorisees, erreur);
        ASSERT_EQ(erreur, 0) << numero;
    }

    // One line per entry: indentation by depth, "-" for a separator, then the
    // item's id, caption and grey (G) and tick (C) marks.
    static void Decrit(HMENU m, int profondeur, std::string& sortie) {
        for (int k = 0; k < GetMenuItemCount(m); ++k) {
            // Two spaces per level, so a depth-2 entry starts with four spaces and Popup can
            // recover nesting from indentation alone.
            std::string ligne(std::size_t(profondeur) * 2, ' ');
            const UINT etat = GetMenuState(m, UINT(k), MF_BYPOSITION);
            char texte[64] = {};
            // Captions longer than 63 bytes come back truncated to fit the zero-filled 64-byte
            // buffer.
            GetMenuString(m, UINT(k), texte, sizeof texte, MF_BYPOSITION);
            // A popup's state holds its item count in the high byte.
            if (HMENU sous = GetSubMenu(m, k)) {
                // A popup line carries only its bracketed caption, never an id or a tick mark.
                ligne += std::string("[") + texte + "]";
                if (etat & MF_GRAYED & 0xFF)
                    ligne += " G";
                sortie += ligne + "\n";
                // The popup line is appended before recursing, so its children follow it directly
                // in the output.
                Decrit(sous, profondeur + 1, sortie);
                continue;
            } else if (etat & MF_SEPARATOR) {
                ligne += "-";
            } else {
                // An item line reads "id caption" plus marks, for example "141 &Annuler G".
                ligne += std::to_string(GetMenuItemID(m, k)) + " " + texte;
                if (etat & MF_GRAYED)
                    ligne += " G";
                if (etat & MF_CHECKED)
                    ligne += " C";
            }
            sortie += ligne + "\n";
        }
    }
    // Walks every popup recursively, using EXPECT rather than ASSERT so that every misplaced
    // separator in the tree is reported, not just the first.
    static void VerifieSeparateurs(HMENU m) {
        const int n = GetMenuItemCount(m);
        bool precedent = true; // a separator may not come first
        for (int k = 0; k < n; ++k) {
            HMENU sous = GetSubMenu(m, k);
            // Popup entries never count as separators, for the same high-byte reason as in Decrit,
            // and they reset the run of separators.
            const bool separateur =
                !sous && (GetMenuState(m, UINT(k), MF_BYPOSITION) & MF_SEPARATOR);
            EXPECT_FALSE(separateur && precedent)
                << "separator at the top or after another, item " << k;
            EXPECT_FALSE(separateur && k == n - 1) << "popup ending with a separator";
            precedent = separateur;
            if (sous)
                VerifieSeparateurs(sous);
        }
    }
    std::string Arbre() {
        std::string s;
        Decrit(menu, 0, s);
        // Captions are stored in Windows-1252; converting them lets the tests write accented
        // expectations such as "[&Créer]" as UTF-8 literals.
        return core::to_utf8(core::CodePage::Cp1252, s);
    }
    // The lines of one popup and everything under it.
    std::string Popup(const std::string& arbre, const std::string& titre) {
        // The first occurrence wins, so a title must be spelled exactly as its line appears,
        // brackets and ampersand included.
        const auto debut = arbre.find(titre + "\n");
        if (debut == std::string::npos)
            return {};
        // retrait is the title line's indentation: the title's offset when it is on the first
        // line, otherwise its distance past the previous newline.
        const auto retrait = arbre.rfind('\n', debut) == std::string::npos
                                 ? debut
                                 : debut - arbre.rfind('\n', debut) - 1;
        std::string r;
        // Every line ends in a newline because Decrit always appends one, so this find never fails
        // on a found title.
        std::size_t p = arbre.find('\n', debut) + 1;
        while (p < arbre.size()) {
            const auto fin = arbre.find('\n', p);
            const std::string ligne = arbre.substr(p, fin - p);
            // The first line indented no deeper than the title ends the popup; an example is a
            // sibling at the same depth.
            if (ligne.find_first_not_of(' ') <= retrait)
                break;
            // Stripping retrait+2 spaces puts direct children at column 0. For a title at depth 1
            // (retrait 2), a child with four spaces keeps none and a grandchild keeps two.
            r += ligne.substr(retrait + 2) + "\n";
            p = fin + 1;
        }
        return r;
    }

    // The display is created before StartDesktop in SetUp and outlives the desktop until TearDown
    // stops it.
    std::unique_ptr<host::HeadlessDisplay> display;
    test::FigureDeTest f;
    // Stays null when a test expects no menu, which TearDown's check relies on.
    HMENU menu = nullptr;
};

TEST_F(Menu, ForbiddenEntriesLeaveNoEmptyPopupNorStraySeparator) {
    // Every entry of that submenu forbidden: the whole popup must disappear, not stay empty.
    Interdit("2-1-1"); // the free points: their popup goes
    Interdit("2-3-1"); // the first two transformations: no separator at the top
    Interdit("2-3-2");
    Interdit("2-4-9"); // the last two sequences...
    Interdit("2-4-10");
    Interdit("2-4-8"); // ...and the third: the popup ends with an item
    Interdit("6-8");   // the last item of Editer
    Interdit("5-3");   // between "Décadrer" and a separator
    // The menu is built only after all the forbids, from f->OptionsAutorisees.
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    const std::string arbre = Arbre();

    // Every popup: no separator first, last or twice in a row.
    VerifieSeparateurs(menu);
    // With the free points gone, Point begins with the next popup, whose first item has id 9.
    EXPECT_TRUE(Popup(arbre, "[&Point]").starts_with("[Point &repéré]\n  9 "));
    // With 64's neighbours removed, the popup opens on an item rather than on the separator that
    // used to follow them.
    EXPECT_EQ(Popup(arbre, "[&Transformation]"), "64 &Translation (vecteur)\n"
                                                 "152 Tra&nslation (point-image)\n"
                                                 "-\n"
                                                 "67 &Rotation (Angle mesuré)\n"
                                                 "68 Rotation (angle &3 points)\n"
                                                 "-\n"
                                                 "69 &Homothétie (centre-rapport)\n"
                                                 "70 H&omothétie (centre-point-image)\n"
                                                 "-\n"
                                                 "72 &Similitude (centre, angle, rapport)\n"
                                                 "73 S&imilitude (centre, point, image)\n"
                                                 "-\n"
                                                 "71 Com&posée de 2 transformations\n");
    // Only the tail after the last separator is compared, so the popup must still end on an item
    // once 2-4-8 to 2-4-10 are gone.
    EXPECT_EQ(Popup(arbre, "[&Numérique]").substr(Popup(arbre, "[&Numérique]").rfind("-\n")),
              "-\n90 &Fonction numérique\n");
    // Without 6-8 the popup ends on 170, with no trailing separator left behind.
    EXPECT_EQ(Popup(arbre, "[&Editer]"), "171 Copier &image (automatique)\n"
                                         "172 Copier i&mage (copie ajustée)\n"
                                         "154 Copier &rappels sélectionnés\n"
                                         "-\n"
                                         "166 &Editer texte figure\n"
                                         "168 Editer &commentaire\n"
                                         "-\n"
                                         "141 &Annuler\n"
                                         "170 A&nnuler annuler\n");
    // Removing 5-3 (164 &Décadrer) must not leave two separators touching after 137 &Cadrer.
    EXPECT_TRUE(Popup(arbre, "[&Divers]").starts_with("136 &Style crayon\n137 &Cadrer\n-\n139 &M"));
    EXPECT_EQ(arbre.find("[&Point libre]"), std::string::npos);
    // The menu bar in its order, prototypes absent without a table.
    std::vector<std::string> barre;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char texte[64] = {};
        // Read straight from the bar, so captions stay in Windows-1252 here, unlike Arbre's UTF-8.
        GetMenuString(menu, UINT(k), texte, sizeof texte, MF_BYPOSITION);
        barre.push_back(texte);
    }
    // The literal is split after \xE9 because a hex escape would otherwise also swallow the
    // following 'e'.
    EXPECT_EQ(barre, (std::vector<std::string>{"&Cr\xE9"
                                               "er",
                                               "&Piloter", "&Afficher", "&Divers", "&Editer"}));
    // f->Prototypes is null here, so no popup titled after prototypes may appear.
    EXPECT_EQ(arbre.find("prototype]"), std::string::npos);
}

TEST_F(Menu, TraceModeGreysAndTicks) {
    // Trace mode on, with the clock and thick lines on, so greys and ticks can be checked in one
    // menu.
    f->TraceActive = true;
    f->HorlogeActive = true;
    f->TraitsEpais = true;
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    const std::string arbre = Arbre();
    // The first term evaluates to 130, the other trace toggle; the rest is the base set also
    // greyed in trace-on-demand mode.
    const std::set<int> grises = {
        129 - 129 + 130, 131, 133, 134, 135, 141, 154, 166, 168, 170, 180, 183};
    // Ensemble is indexed by command code, one bit per code.
    Ensemble attendu;
    for (int c : grises)
        attendu.set(std::size_t(c));
    // MenuFigure records which codes it greyed in f->CommandesGrisees as well as on the menu
    // items.
    EXPECT_EQ(f->CommandesGrisees, attendu);
    // The greyed popup codes (180 and 183) show as G marks on the popups Créer and Divers.
    EXPECT_NE(arbre.find("[&Créer] G\n"), std::string::npos);
    EXPECT_NE(arbre.find("[&Divers] G\n"), std::string::npos);
    EXPECT_NE(arbre.find("129 Mode &trace (bascule) C\n"), std::string::npos);
    EXPECT_NE(arbre.find("130 Mode trace à la &demande (bascule) G\n"), std::string::npos);
    EXPECT_NE(arbre.find("131 &Sélection trace G\n"), std::string::npos);
    EXPECT_NE(arbre.find("147 &Temps actif C\n"), std::string::npos);
    EXPECT_NE(arbre.find("165 Traits é&pais C\n"), std::string::npos);
    EXPECT_NE(arbre.find("126 &Noms des points affichés (F4) C\n"), std::string::npos);
    // Roxy hidden after a reset: not ticked.
    EXPECT_NE(arbre.find("128 Repère R&oxy affiché (F6)\n"), std::string::npos);
    EXPECT_NE(arbre.find("124 &Rappels (F2)\n"), std::string::npos);

    // Rebuilding with trace off must empty CommandesGrisees, so the grey set is recomputed on each
    // build and not accumulated.
    DestroyMenu(menu);
    f->TraceActive = false;
    menu = MenuFigure(*f);
    EXPECT_TRUE(f->CommandesGrisees.none());
    EXPECT_EQ(Arbre().find(" G\n"), std::string::npos);
}

TEST_F(Menu, NothingAllowedGivesNoMenu) {
    f->OptionsAutorisees.reset();
    // A stale bit is planted to show that the no-menu path also clears the grey set.
    f->CommandesGrisees.set(3);
    // HMENUFIG takes the figure by pointer and yields null when no code is allowed.
    EXPECT_EQ(HMENUFIG(&*f), nullptr);
    EXPECT_TRUE(f->CommandesGrisees.none());
    // A single allowed edit command must produce a one-popup bar with no separators.
    f->OptionsAutorisees.set(141); // one edit command: the Editer menu alone
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Arbre(), "[&Editer]\n  141 &Annuler\n");
}

TEST_F(Menu, PrototypesHaveTheirSubmenuBetweenSeparators) {
    // A static int just gives f->Prototypes a non-null address; entry descriptions come from the
    // DecritPrototype service replaced below, and TearDown clears the pointer.
    static int table;
    f->Prototypes = reinterpret_cast<TablePrototypes*>(&table);
    ServicePrototypes().DecritPrototype = [](const Figure&, std::uint8_t k,
                                             DescriptionPrototype& p) {
        // Returning false for every other index means only prototypes 1 and 3 get menu entries.
        if (k != 1 && k != 3)
            return false;
        // Prototype 3 gets a 50-character title to show truncation: the menu keeps 45 x's.
        p.Titre = k == 1 ? "Milieu" : std::string(50, 'x');
        return true;
    };
    menu = MenuFigure(*f);
    const std::string creer = Popup(Arbre(), "[&Créer]");
    // Prototype entries take ids 1000 + index (1001, 1003) and sit in their own popup between two
    // separators, after Demi-plan and before Cadre.
    const std::string attendu = "[&Demi-plan]\n"
                                "  117 défini par &droite-point\n"
                                "  118 défini par &inéquation\n"
                                "-\n"
                                "[&Objet selon prototype]\n"
                                "  1001 Milieu\n"
                                "  1003 " +
                                std::string(45, 'x') +
                                "\n"
                                "-\n"
                                "91 &Cadre\n";
    // Checked with find, because Créer holds other entries before and after this stretch.
    EXPECT_NE(creer.find(attendu), std::string::npos) << creer;
}

TEST_F(Menu, PrototypesReadFromAFigureTextFillTheSubmenu) {
    // Restores the language's prototype services before binding prototype data, so the real
    // description is used.
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    // The figure text is converted to the code page the interpreter reads; it defines one
    // prototype between its "Début de" and "Fin de" lines.
    const std::string texte = test::Cp(
        "Début de [Milieu de deux points]\r\nA point donné\r\nB point donné\r\n"
        "I milieu du segment [AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\n"
        "A\r\nB\r\nI\r\nFin de [Milieu de deux points]\r\n");
    // The last argument is 1, and 0 means the whole text was executed.
    ASSERT_EQ(ExecuteTexteFigure(*f, texte, 1), 0);
    menu = MenuFigure(*f);
    const std::string creer = Popup(Arbre(), "[&Créer]");
    // The prototype's own name from the text becomes the caption of entry 1001.
    EXPECT_NE(creer.find("[&Objet selon prototype]\n  1001 Milieu de deux points\n-\n"),
              std::string::npos)
        << creer;
    // Prototypes and the comment text built while executing are freed here, before TearDown resets
    // the services.
    LiberePrototypes(*f);
    LibereTexteFigure(f->CommentaireFigure);
}

TEST(OptionsMenu, OrderedCodesAndTheMenuEditorsLines) {
    std::int16_t nombre = 0;
    // 250 slots; the count must come back above 200 and must fit this buffer.
    std::int16_t codes[250] = {};
    LISTEORDONNEEDESCM(&nombre, codes);
    ASSERT_GT(nombre, 200);
    // The order opens with the Créer code 180 and two submenu codes, then the items 1, 2, 3 of the
    // first submenu.
    EXPECT_EQ(std::vector<int>(codes, codes + 6), (std::vector<int>{180, 184, 188, 1, 2, 3}));
    // Depth first: "2-1-9-13" (177) before "2-2" (185), "2-9" (91) before "2-10" (204).
    auto position = [&](int code) { return std::find(codes, codes + nombre, code) - codes; };
    // Depth-first: everything under 2-1-9 precedes 2-2, and 2-9 precedes 2-10 even though "2-10"
    // sorts lower as text.
    EXPECT_LT(position(177), position(185));
    EXPECT_LT(position(91), position(204));
    EXPECT_LT(position(204), position(203));
    // The last entry is 169, option 6-8, the final item of Editer.
    EXPECT_EQ(codes[nombre - 1], 169);

    // One bit per code, 256 codes in all: code c sits at options[c/8], bit c%8.
    std::uint8_t options[32];
    std::memset(options, 0, sizeof options);
    unsigned char s[256];
    // The result is a length-prefixed string: s[0] holds the length and the text starts at s+1.
    CHAINEPOURMODIFIEMENU(s, options, 180);
    // A submenu line (180 is "2") carries no "NON" even when every bit is clear.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "     2 Cr\xE9"
                                                                 "er");
    CHAINEPOURMODIFIEMENU(s, options, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "NON  2-1-1-1 dans le plan");
    // Code 1 maps to byte 0, bit 1, hence 0x02.
    options[0] = 0x02; // code 1 allowed
    CHAINEPOURMODIFIEMENU(s, options, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "     2-1-1-1 dans le plan");
}

TEST(OptionsMenu, ForbiddenListNamesAWhollyForbiddenSubmenuOnce) {
    Ensemble a;
    // Starts from a full set, so only the three forbids below are missing.
    a.set();
    std::uint16_t erreur = 0;
    InterditOption("2-1-1", a, erreur);
    InterditOption("6-8", a, erreur);
    InterditOption("2-2-6-1", a, erreur);
    // A wholly forbidden submenu is listed once by its own code (2-1-1 gives 188) rather than item
    // by item; single items list as themselves (6-8 gives 169).
    EXPECT_EQ(ListeOptionsInterdites(a), (std::vector<std::uint8_t>{188, 58, 169}));
    a.reset();
    // With nothing allowed, the list shrinks to the five top-level codes, in menu order, with
    // Editer (179) last.
    EXPECT_EQ(ListeOptionsInterdites(a), (std::vector<std::uint8_t>{180, 181, 182, 183, 179}));
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Joins the option numbers of the codes with commas; an empty list gives an empty string.
std::string Numeros(const std::vector<std::uint8_t>& codes) {
    std::string s;
    for (std::uint8_t c : codes)
        s += (s.empty() ? "" : ",") + std::string(NumeroOption(c).view());
    return s;
}

// Option numbers count every menu entry by position, skipping separators and prototype entries, so
// codes without a place get an empty number.
TEST(OptionsMenu, OptionNumbersCountEveryEntryButSeparatorsAndPrototypes) {
    const struct {
        int code;
        const char* numero;
    } cas[] = {
        {1, "2-1-1-1"},  {112, "2-1-1-9"},  {12, "2-1-2-4"},  {13, "2-1-3"},     {18, "2-1-6"},
        {24, "2-1-8"},   {15, "2-1-4-2"},   {17, "2-1-5-2"},  {23, "2-1-7-5"},   {35, "2-1-9-1"},
        {28, "2-1-9-2"}, {153, "2-1-9-5"},  {36, "2-1-9-10"}, {177, "2-1-9-13"}, {46, "2-2-2"},
        {47, "2-2-3"},   {173, "2-2-1-10"}, {26, "2-2-6-4"},  {122, "2-2-6-6"},  {71, "2-3-11"},
        {200, "2-4-5"},  {88, "2-4-5-13"},  {151, "2-4-10"},  {92, "2-5"},       {93, "2-6"},
        {91, "2-9"},     {204, "2-10"},     {178, "2-10-8"},  {203, "2-11"},     {100, "2-11-11"},
        {25, "2-11-12"}, {181, "3"},        {160, "3-10"},    {135, "4-12"},     {202, "5-9"},
        {158, "5-9-3"},  {157, "5-9-4"},    {143, "5-13"},    {179, "6"},        {171, "6-1"},
        {169, "6-8"},    {180, "2"},        {0, ""},          {161, ""},         {167, ""},
        {206, ""},       {255, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(std::string(NumeroOption(std::uint8_t(c.code)).view()), c.numero);
        if (*c.numero) {
            // Only codes with a number can be checked round-trip; the empty ones have nothing to
            // look up.
            EXPECT_EQ(CommandeDeNumero(c.numero), c.code);
        }
    }
    // Refused: a top level past the last, a leading zero, one level too deep, a submenu that does
    // not exist, and the empty string; each gives code 0.
    for (const char* faux : {"7", "2-01", "2-1-1-1-1", "9-9", ""})
        EXPECT_EQ(CommandeDeNumero(faux), 0) << faux;

    const std::vector<std::uint8_t> ordre = CommandesOrdonnees();
    // 203 ordered codes, none of them the numberless ones checked below.
    EXPECT_EQ(ordre.size(), 203u);
    const std::vector<std::uint8_t> debut = {
        180, 184, 188, 1,   2,   3,  4,  5,  6,   7,  8,  112, 189, 9,   10, 11,  12,
        13,  192, 14,  15,  193, 16, 17, 18, 190, 19, 20, 21,  22,  23,  24, 191, 35,
        28,  29,  27,  153, 30,  31, 33, 34, 36,  37, 32, 177, 185, 194, 38};
    // Items are interleaved with their submenu codes (189, 192, 193 and so on) at the point where
    // each submenu opens.
    EXPECT_EQ(std::vector<std::uint8_t>(ordre.begin(), ordre.begin() + debut.size()), debut);
    const std::vector<std::uint8_t> fin = {183, 136, 137, 164, 139, 127, 140, 138, 142,
                                           202, 155, 156, 158, 157, 146, 159, 162, 143,
                                           179, 171, 172, 154, 166, 168, 141, 170, 169};
    EXPECT_EQ(std::vector<std::uint8_t>(ordre.end() - fin.size(), ordre.end()), fin);
    // Codes without an option number never appear in the ordered list.
    for (int absent : {0, 161, 167, 206, 255})
        EXPECT_EQ(std::count(ordre.begin(), ordre.end(), absent), 0) << absent;
}

TEST(OptionsMenu, ForbiddingAndAllowingByNumberAndTheForbiddenList) {
    const struct {
        std::vector<const char*> interdites; // applied in order to a full set
        std::vector<const char*> autorisees; // then applied
        std::vector<int> codes;              // forbidden codes afterwards
        const char* liste;                   // the forbidden list, as numbers
    } cas[] = {
        {{"2-1-9-10"}, {}, {36}, "2-1-9-10"},
        {{"2-1-1"}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 112}, "2-1-1"},
        {{"2-1-1-1", "2-1-1-2", "2-1-1-3", "2-1-1-4", "2-1-1-5", "2-1-1-6", "2-1-1-7", "2-1-1-8"},
         {},
         {1, 2, 3, 4, 5, 6, 7, 8},
         "2-1-1-1,2-1-1-2,2-1-1-3,2-1-1-4,2-1-1-5,2-1-1-6,2-1-1-7,2-1-1-8"},
        {{"2-1-1-1", "2-1-1-2", "2-1-1-3", "2-1-1-4", "2-1-1-5", "2-1-1-6", "2-1-1-7", "2-1-1-8",
          "2-1-1-9"},
         {},
         {1, 2, 3, 4, 5, 6, 7, 8, 112},
         "2-1-1"},
        {{"5"},
         {},
         {127, 136, 137, 138, 139, 140, 142, 143, 146, 155, 156, 157, 158, 159, 162, 164},
         "5"},
        {{"2"}, {"2-1-1"}, {}, nullptr},
        {{"3", "2-1-1", "2-1-3"}, {}, {13}, "2-1-1,2-1-3,3"},
        {{"2-1-9-13", "2-1-9-10", "2-1-9-2"}, {}, {28, 36, 177}, "2-1-9-2,2-1-9-10,2-1-9-13"},
        {{"2-1-3"}, {"2-1"}, {}, ""},
        {{"2-1-1-1"}, {}, {1}, "2-1-1-1"},
    };
    for (const auto& c : cas) {
        // Every row has at least one forbidden number, so front() names the case.
        SCOPED_TRACE(c.interdites.front());
        Ensemble a;
        a.set();
        std::uint16_t erreur = 0;
        // Forbids are applied before allows, in the order the row gives them.
        for (const char* n : c.interdites)
            InterditOption(n, a, erreur);
        for (const char* n : c.autorisees)
            AutoriseOption(n, a, erreur);
        EXPECT_EQ(erreur, 0);
        for (int code : c.codes)
            EXPECT_FALSE(a[std::size_t(code)]) << code;
        // A null list skips the check, as in the row that allows a part of a forbidden Créer.
        if (c.liste) {
            EXPECT_EQ(Numeros(ListeOptionsInterdites(a)), c.liste);
        }
    }
    // The whole of Créer forbidden, then the free points allowed again: the
    // rest of Créer stays forbidden, the assignments of Piloter stay allowed.
    Ensemble a;
    a.set();
    std::uint16_t erreur = 0;
    // Forbidding "2" clears every code under Créer, nested submenus included (1, 153, 177's
    // neighbours, and more).
    InterditOption("2", a, erreur);
    for (int code : {1, 107, 111, 122, 149, 153, 173, 178})
        EXPECT_FALSE(a[std::size_t(code)]) << code;
    // 108 to 110 also appear under Piloter, so forbidding Créer leaves them allowed.
    for (int code : {108, 109, 110})
        EXPECT_TRUE(a[std::size_t(code)]) << code;
    // A wholly forbidden top level lists as its own number alone.
    EXPECT_EQ(Numeros(ListeOptionsInterdites(a)), "2");
    AutoriseOption("2-1-1", a, erreur);
    // Re-allowing 2-1-1 restores its nine items (1 to 8 and 112) but nothing next to them: 9 stays
    // forbidden.
    EXPECT_TRUE(a[1] && a[112]);
    EXPECT_FALSE(a[9]);
    // A text that is no option number: 611 and the set unchanged.
    for (const char* faux : {"7", "2-01", "2-1-1-1-1", "9-9", ""}) {
        // Each bad number starts from a copy, so an equal set proves that neither call changed
        // anything.
        Ensemble b = a;
        erreur = 0;
        InterditOption(faux, b, erreur);
        EXPECT_EQ(erreur, kOptionIncorrecte) << faux;
        erreur = 0;
        AutoriseOption(faux, b, erreur);
        EXPECT_EQ(erreur, kOptionIncorrecte) << faux;
        EXPECT_EQ(b, a);
    }
    // Codes that have no option number are never listed.
    Ensemble c;
    c.set();
    // These codes have no option number, so clearing them must not produce a list entry.
    for (int code : {161, 167, 206, 255})
        c.reset(std::size_t(code));
    EXPECT_EQ(ListeOptionsInterdites(c), std::vector<std::uint8_t>{});
}

// Each row rebuilds the menu from a full set minus the row's forbids, checks separators
// everywhere, then compares one popup.
TEST_F(Menu, PopupsShowTheirAllowedEntriesWithOneSeparatorBetweenGroups) {
    const struct {
        std::vector<const char*> interdites;
        const char* popup;
        const char* attendu; // the popup's entries, or its start when it ends in "..."
    } cas[] = {
        {{},
         "[&Créer]",
         "[&Point]\n[&Ligne]\n[&Transformation]\n[&Numérique]\n92 &Repère\n"
         "93 &Unité de longueur\n[&Vecteur]\n[&Demi-plan]\n-\n91 &Cadre\n-\n[&Affichage]\n-\n"
         "[Co&mmande]\n"},
        {{"2-1-1"}, "[&Point]", "[Point &repéré]\n..."},
        {{"2-1"}, "[&Créer]", "[&Ligne]\n..."},
        {{"2-1", "2-2", "2-3", "2-4", "2-5", "2-6", "2-7", "2-8"},
         "[&Créer]",
         "91 &Cadre\n-\n[&Affichage]\n-\n[Co&mmande]\n"},
        {{"2-11"},
         "[&Créer]",
         "[&Point]\n[&Ligne]\n[&Transformation]\n[&Numérique]\n92 &Repère\n"
         "93 &Unité de longueur\n[&Vecteur]\n[&Demi-plan]\n-\n91 &Cadre\n-\n"
         "[&Affichage]\n"},
        {{"2-9"},
         "[&Créer]",
         "[&Point]\n[&Ligne]\n[&Transformation]\n[&Numérique]\n92 &Repère\n"
         "93 &Unité de longueur\n[&Vecteur]\n[&Demi-plan]\n-\n[&Affichage]\n"
         "-\n[Co&mmande]\n"},
        {{"6-8"},
         "[&Editer]",
         "171 Copier &image (automatique)\n172 Copier i&mage (copie ajustée)\n"
         "154 Copier &rappels sélectionnés\n-\n166 &Editer texte figure\n"
         "168 Editer &commentaire\n-\n141 &Annuler\n170 A&nnuler annuler\n"},
        {{"2-1-9-1"}, "[P&oint image par]", "28 symétrie &axiale\n..."},
        {{"2-1-9-2", "2-1-9-3"},
         "[P&oint image par]",
         "35 &transformation déjà créée\n-\n27 translation (&vecteur)\n..."},
        {{},
         "[P&oint image par]",
         "35 &transformation déjà créée\n-\n28 symétrie &axiale\n29 symétrie &centrale\n-\n"
         "27 translation (&vecteur)\n153 tra&nslation (point-image)\n-\n"
         "30 &homothétie (centre-rapport)\n31 h&omothétie (centre-point-image)\n-\n"
         "33 &rotation (angle mesuré)\n34 rotation (angle &3 points)\n-\n"
         "36 &similitude (centre, angle, rapport)\n37 s&imilitude (centre, point, image)\n-\n"
         "32 &projection orthogonale\n177 projection sur droite parallèlement à droite\n"},
        {{},
         "[&Piloter]",
         "123 &Piloter au clavier\n163 &Modifier paramètres de pilotage au clavier\n-\n"
         "144 &Boucler le pilotage\n145 &Déboucler le pilotage\n-\n"
         "108 Affecter une &variable numérique libre\n109 Placer un point &libre sur un point\n"
         "110 Placer un point libre par &coordonnées\n-\n147 &Temps actif\n"
         "148 &Rythme de lecture du temps\n-\n160 &Importer\n"},
        {{},
         "[&Divers]",
         "136 &Style crayon\n137 &Cadrer\n164 &Décadrer\n-\n139 &Modifier/Dupliquer (Ctrl M)\n"
         "127 Répé&ter (Ctrl B)\n140 S&upprimer\n138 &Renommer\n-\n142 &Historique\n-\n"
         "[&Filtrer]\n  155 &Interdire piloter\n  156 &Autoriser piloter\n"
         "  158 I&nterdire accès\n  157 A&utoriser accès\n146 &Protéger\n159 Déproté&ger\n"
         "162 M&odifier les menus\n143 Créer un protot&ype\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.interdites.empty() ? c.popup : c.interdites.front());
        f->OptionsAutorisees.set();
        for (const char* n : c.interdites)
            Interdit(n);
        // The previous row's menu is destroyed first, so only one menu exists at a time.
        if (menu)
            DestroyMenu(menu);
        menu = MenuFigure(*f);
        ASSERT_NE(menu, nullptr);
        VerifieSeparateurs(menu);
        std::string attendu = c.attendu;
        // Deeper entries are compared only where the row spells them out.
        std::string contenu;
        const std::string tout = Popup(Arbre(), c.popup);
        // Keeps only the popup's top-level lines, unless the expected text itself contains an
        // indented line, as in the Divers row with Filtrer's items.
        for (std::size_t p = 0; p < tout.size();) {
            const std::size_t fin = tout.find('\n', p) + 1;
            if (tout[p] != ' ' || attendu.find("\n  ") != std::string::npos)
                contenu += tout.substr(p, fin - p);
            p = fin;
        }
        // A trailing "..." turns the check into a prefix comparison, so rows can pin just the
        // start of long popups.
        if (attendu.ends_with("...")) {
            attendu.resize(attendu.size() - 3);
            EXPECT_TRUE(contenu.starts_with(attendu)) << contenu;
        } else {
            EXPECT_EQ(contenu, attendu);
        }
    }
    // Submenus are shown by what they reach, whatever their own code's membership.
    f->OptionsAutorisees.set();
    // Codes 179 to 205 are cleared here, and the test expects Créer and Point libre to appear
    // anyway.
    for (int code = 179; code <= 205; ++code)
        f->OptionsAutorisees.reset(std::size_t(code));
    DestroyMenu(menu);
    menu = MenuFigure(*f);
    // Point and Point libre still appear because items below them remain allowed.
    EXPECT_TRUE(Popup(Arbre(), "[&Créer]").starts_with("[&Point]\n  [&Point libre]\n"));
    // Only one item allowed: its menu alone, without separators.
    f->OptionsAutorisees.reset();
    f->OptionsAutorisees.set(169);
    DestroyMenu(menu);
    menu = MenuFigure(*f);
    // 169 alone yields Editer holding just that item, with no separator around it.
    EXPECT_EQ(Arbre(), "[&Editer]\n  169 Limiter l'image\n");
}

TEST_F(Menu, TraceOnDemandGreysTheBaseSetAndTheOtherTraceMode) {
    // Trace on demand, with import active and image limited, so three ticks and the mirrored grey
    // set can be checked together.
    f->TraceDemandeActive = true;
    f->ImportActif = true;
    f->ImageLimitee = true;
    menu = MenuFigure(*f);
    ASSERT_NE(menu, nullptr);
    Ensemble attendu;
    // The same base as trace mode, except that 129, the plain trace toggle, is greyed instead of
    // 130.
    for (int c : {129, 131, 133, 134, 135, 141, 154, 166, 168, 170, 180, 183})
        attendu.set(std::size_t(c));
    EXPECT_EQ(f->CommandesGrisees, attendu);
    const std::string arbre = Arbre();
    EXPECT_NE(arbre.find("130 Mode trace à la &demande (bascule) C\n"), std::string::npos);
    EXPECT_NE(arbre.find("129 Mode &trace (bascule) G\n"), std::string::npos);
    EXPECT_NE(arbre.find("160 &Importer C\n"), std::string::npos);
    EXPECT_NE(arbre.find("169 Limiter l'image C\n"), std::string::npos);
    // Every code forbidden while the figure has prototypes: still no menu.
    static int table;
    f->Prototypes = reinterpret_cast<TablePrototypes*>(&table);
    f->OptionsAutorisees.reset();
    DestroyMenu(menu);
    // Nulled so TearDown does not destroy the same menu twice.
    menu = nullptr;
    EXPECT_EQ(HMENUFIG(&*f), nullptr);
    EXPECT_TRUE(f->CommandesGrisees.none());
}

TEST_F(Menu, FigureTextLinesForbidUntilTheFirstWrongNumber) {
    // The line stops at the first bad number: 2-1-1 is applied, 7 returns kOptionIncorrecte, and
    // 2-1-3 is never reached.
    EXPECT_EQ(ExecuteLigneFigure(*f, "Options interdites: 2-1-1, 7, 2-1-3", 1, false),
              kOptionIncorrecte);
    // 112 is 2-1-1-9, so the first number took effect; 13 (2-1-3) is still allowed.
    EXPECT_FALSE(f->OptionsAutorisees[112]);
    EXPECT_TRUE(f->OptionsAutorisees[13]);
}

TEST(OptionsMenu, MenuEditorLinesForItemsAndSubmenus) {
    Ensemble tout;
    tout.set();
    const struct {
        int code;
        bool autorise;
        const char* ligne; // UTF-8
    } cas[] = {
        {1, true, "     2-1-1-1 dans le plan"},
        {1, false, "NON  2-1-1-1 dans le plan"},
        {180, false, "     2 Créer"},
        {202, false, "     5-9 Filtrer"},
        {139, false, "NON  5-4 Modifier/Dupliquer (Ctrl M)"},
        {203, true, "     2-11 Commande"},
        {177, true, "     2-1-9-13 projection sur droite parallèlement à droite"},
        {24, false, "NON  2-1-8 Barycentre"},
        {167, true, "      Objet selon prototype"},
        {108, false, "NON  3-5 Affecter une variable numérique libre"},
        {165, true, "     4-9 Traits épais"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        // Each row gets either every code allowed or none, which decides the "NON" prefix on items
        // only.
        Ensemble options = c.autorise ? tout : Ensemble{};
        // The editor line is a five-character prefix ("NON  " or spaces), the option number, a
        // space and the Cp1252 caption.
        EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, ChainePourModifieMenu(options, c.code)),
                  c.ligne);
    }
    // A submenu-like code is never "NON".
    EXPECT_EQ(ChainePourModifieMenu(Ensemble{}, 161).substr(0, 6), "      ");
}

// Each row starts from a fresh figure; the marks follow the figure's state in
// both trace modes and outside them.
TEST_F(Menu, MarksFollowTheFigureStateCaseByCase) {
    // A copy of the fixture's fresh figure; each row restores it so that one row's state never
    // leaks into the next.
    const Figure initial = *f;
    // Greyed in both trace modes; each mode adds the other mode's toggle (130 or 129).
    const std::vector<int> base = {131, 133, 134, 135, 141, 154, 166, 168, 170, 180, 183};
    const struct {
        const char* cas;
        bool trace, demande;
        std::function<void(Figure&)> prepare;
        std::vector<const char*> lignes; // lines of the menu tree, UTF-8
        std::vector<const char*> absentes;
    } cas[] = {
        {"clock running",
         true,
         false,
         [](Figure& g) { g.HorlogeActive = true; },
         {"147 &Temps actif C\n", "129 Mode &trace (bascule) C\n"}},
        {"clock stopped",
         false,
         true,
         [](Figure& g) { g.HorlogeActive = false; },
         {"147 &Temps actif\n", "130 Mode trace à la &demande (bascule) C\n"}},
        {"import", false, false, [](Figure& g) { g.ImportActif = true; }, {"160 &Importer C\n"}},
        {"no import", true, false, [](Figure& g) { g.ImportActif = false; }, {"160 &Importer\n"}},
        {"image not limited",
         false,
         true,
         [](Figure& g) { g.ImageLimitee = false; },
         {"169 Limiter l'image\n"}},
        {"Roxy hidden",
         true,
         false,
         [](Figure& g) { INITREPEREQV(&g, 0, 0, 20, kStyleCache); },
         {"128 Repère R&oxy affiché (F6)\n"}},
        {"Roxy drawn",
         false,
         true,
         [](Figure& g) { INITREPEREQV(&g, 0, 0, 20, 0); },
         {"128 Repère R&oxy affiché (F6) C\n"}},
        {"thick lines",
         false,
         false,
         [](Figure& g) { g.TraitsEpais = true; },
         {"165 Traits é&pais C\n"}},
        {"thin lines",
         true,
         false,
         [](Figure& g) { g.TraitsEpais = false; },
         {"165 Traits é&pais\n"}},
        {"names hidden",
         false,
         true,
         [](Figure& g) {
             // A fatal assertion inside the lambda only returns from it, so the row still builds
             // and checks its menu.
             ASSERT_EQ(ExecuteLigneFigure(g, "Noms des points non affich\xE9s", 1, false), 0);
         },
         {"126 &Noms des points affichés (F4)\n"}},
        {"selection for tracing forbidden",
         true,
         false,
         [](Figure& g) { g.OptionsAutorisees.reset(131); },
         {"133 &Agrandir (>) G\n", "141 &Annuler G\n", "[&Créer] G\n", "[&Divers] G\n"},
         {"&Sélection trace"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        *f = initial;
        f->TraceActive = c.trace;
        f->TraceDemandeActive = c.demande;
        c.prepare(*f);
        if (menu)
            DestroyMenu(menu);
        // HMENUFIG is used here rather than MenuFigure, with its result cast to a menu handle.
        menu = static_cast<HMENU>(HMENUFIG(&*f));
        ASSERT_NE(menu, nullptr);
        const std::string arbre = Arbre();
        for (const char* l : c.lignes)
            EXPECT_NE(arbre.find(l), std::string::npos) << l;
        for (const char* l : c.absentes)
            EXPECT_EQ(arbre.find(l), std::string::npos) << l;
        Ensemble attendu;
        if (c.trace || c.demande) {
            for (int code : base)
                attendu.set(std::size_t(code));
            // Trace mode greys 130 and trace on demand greys 129: each greys the toggle that is
            // not active.
            attendu.set(c.trace ? 130 : 129);
        }
        EXPECT_EQ(f->CommandesGrisees, attendu);
        // Outside both trace modes nothing is greyed, so no line may carry the G mark.
        if (!c.trace && !c.demande) {
            EXPECT_EQ(arbre.find(" G\n"), std::string::npos);
        }
    }
    // Everything forbidden in trace mode: no menu, and nothing left greyed.
    *f = initial;
    f->TraceActive = true;
    // Trace mode with every code forbidden must still return no menu and leave CommandesGrisees
    // empty.
    f->OptionsAutorisees.reset();
    DestroyMenu(menu);
    // Nulled before the call so TearDown does not destroy the handle a second time.
    menu = nullptr;
    EXPECT_EQ(HMENUFIG(&*f), nullptr);
    EXPECT_TRUE(f->CommandesGrisees.none());
}

} // namespace
} // namespace kormila
