/*
 * Tests the shared routines of utilitaires.h case by case: placeholder filling in resource texts,
 * numbers written as text, names and DOS name checks, the palette, menus found and edited by
 * caption, message boxes, file state and the current folder. Cases that need resources, menus or
 * windows use the Utilitaires fixture, which installs the program on a headless display. Pure
 * routines use plain TEST cases. Tests that call CheminExiste change the process's current folder
 * and set it back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/headless_display.h"
#include "programme.h"
#include "utilitaires.h"
#include "win16/controls.h"
#include "win16/desktop.h"

namespace quelvix {
namespace {

// Installs the program before each test and stops the desktop after it, so each TEST_F starts with
// a fresh desktop.
class Utilitaires : public testing::Test {
protected:
    void SetUp() override { InstalleProgramme(display); }
    void TearDown() override { win16::StopDesktop(); }
    host::HeadlessDisplay display;
};

// The assertions show that resource 6228 is "SansNom " followed by a single placeholder, so "a;b"
// is not split and lands whole.
TEST_F(Utilitaires, PlaceholdersTakeTheirPartOrTheWholeValue) {
    EXPECT_EQ(TexteRessourceParam(6228, "n\xB0"
                                        "3"),
              "SansNom n\xB0"
              "3");
    // A single placeholder takes the whole value, semicolons included.
    EXPECT_EQ(TexteRessourceParam(6228, "a;b"), "SansNom a;b");
    // Values are split at semicolons: #1 is "a" and #2 is "b", and a repeated #1 reuses "a".
    EXPECT_EQ(RemplitParametres("#1 puis #2, #1", "a;b"), "a puis b, a");
    // Byte 255 survives the split and becomes a literal ";" afterwards, so #1 gets "x;y" and #2
    // gets "z".
    EXPECT_EQ(RemplitParametres("#1 et #2", "x\xFFy;z"), "x;y et z");
    // A value holding a placeholder is shown as it is.
    EXPECT_EQ(RemplitParametres("#1 #2", "#2;b"), "#2 b");
    // Resource number 1 gives the empty string rather than failing.
    EXPECT_EQ(TexteRessource(1), "");
}

// The routines every window of the program uses, case by case: texts with
// placeholders and numbers, names, menus found by their captions, message boxes.
TEST_F(Utilitaires, CasesOfTheSharedRoutines) {
    // One row: a template, its semicolon-separated values and the expected text.
    struct Texte {
        const char* modele;
        std::string valeurs, attendu;
    };
    // 300 characters through "#1" come back as 255, so the filled text is capped at 255
    // characters.
    const std::string long_texte(300, 'x');
    for (const Texte& c : {
             // The last placeholder takes every value left, semicolons included.
             Texte{"#1 et #2", "a;b;c", "a et b;c"},
             Texte{"#1 et #2", "a", "a et #2"},
             Texte{"Figure #1", "", "Figure #1"},
             Texte{"#1 #1", "z", "z z"},
             Texte{"#1 #2 #3", "a;b;c;d", "a b c;d"},
             Texte{"#1:#2",
                   "a\xFF"
                   "x;b",
                   "a;x:b"},
             Texte{"#1", long_texte, std::string(255, 'x')},
         })
        EXPECT_EQ(RemplitParametres(c.modele, c.valeurs), c.attendu)
            << c.modele << " " << c.valeurs;
    EXPECT_EQ(TexteRessource(6216), "Erreur !");

    // 1/3 gives eleven digits after the point, and a whole number gives no point at all.
    const std::pair<double, const char*> nombres[] = {{1.0 / 3, "0.33333333333"}, {-2, "-2"}};
    for (auto [x, texte] : nombres)
        EXPECT_EQ(NombreEnTexte(x), texte) << x;
    // Counting does not overlap: "aa" fits once in "aaa" and, as a later test shows, twice in
    // "aaaaa".
    EXPECT_EQ(CompteOccurrences("aa", "aaa"), 1);
    EXPECT_EQ(CompteOccurrences("x", ""), 0);
    EXPECT_EQ(PlusGrandEntier(-1, 4), 4);
    // The drive prefix is dropped and everything from the first dot on is cut, leaving "B".
    EXPECT_EQ(NomSansChemin("A:B.C.D"), "B");
    // A 100-character name comes back as 80 characters.
    EXPECT_EQ(NomSansChemin(std::string(100, 'n')).size(), 80u);
    // In the fixture, hyphens, a trailing dot and a name longer than eight characters all pass;
    // only a path ending in a backslash, which holds no name, is refused.
    const std::pair<const char*, bool> noms[] = {{"ab-c", true},
                                                 {"abc.q-f", true},
                                                 {"abc.", true},
                                                 {"tresLongNomDeFichier1.qvf", true},
                                                 {"\xC3\xA9t\xC3\xA9.qvf", true},
                                                 {"C:\\FIG\\", false},
                                                 {"C:\\FIG\\ab_1.qvf", true}};
    for (auto [nom, valide] : noms)
        EXPECT_EQ(NomDosValide(nom), valide) << nom;
    // The expected 16 colours in index order; an index outside 0 to 15, such as 255, gives black.
    const COLORREF palette[16] = {
        RGB(0, 0, 0),     RGB(0, 0, 255),   RGB(0, 255, 0),     RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(128, 128, 0), RGB(0, 128, 0),   RGB(128, 0, 0),     RGB(0, 0, 128),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 255, 0),   RGB(255, 255, 255)};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(CouleurPalette(k), palette[k]) << k;
    EXPECT_EQ(CouleurPalette(255), RGB(0, 0, 0));

    // Menus found by their captions, anywhere in the tree.
    HMENU bar = CreateMenu();
    // A bar holding item 208 and a popup that holds 216 and 222, each captioned with its resource
    // text.
    HMENU fenetre = CreatePopupMenu();
    AppendMenu(fenetre, MF_STRING, 216, TexteRessource(216).c_str());
    AppendMenu(fenetre, MF_STRING, 222, TexteRessource(222).c_str());
    AppendMenu(bar, MF_STRING, 208, TexteRessource(208).c_str());
    // The popup handle is passed in the id slot, as AppendMenu requires for MF_POPUP.
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(fenetre)), "Fe&n\xEAtre");
    // The popup is at position 1 of the bar; a missing caption gives -1, while a null menu gives 0
    // instead.
    EXPECT_EQ(PositionArticle(bar, "Fe&n\xEAtre"), 1);
    EXPECT_EQ(PositionArticle(bar, "absent"), -1);
    EXPECT_EQ(PositionArticle(nullptr, "absent"), 0);
    // The search descends into popups and returns the menu that directly holds the caption.
    EXPECT_EQ(MenuContenant(bar, TexteRessource(222)), fenetre);
    EXPECT_EQ(MenuContenant(bar, "absent"), nullptr);
    // Commands are found by id anywhere in the tree, so 222 at position 1 of the popup is the one
    // checked and grayed.
    CocheCommande(bar, 222);
    EXPECT_EQ(GetMenuState(fenetre, 1, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
    GriseCommande(bar, 222);
    EXPECT_EQ(GetMenuState(fenetre, 1, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    // Enabling clears the gray flag and unchecking clears the check, leaving neither flag set.
    ActiveCommande(bar, 222);
    DecocheCommande(bar, 222);
    EXPECT_EQ(GetMenuState(fenetre, 1, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED), 0u);
    GriseCommande(bar, 226); // not in the menu: nothing
    // An item becomes a popup of the same caption when something is added to it.
    AjouteArticle(bar, 216, 217, 0);
    HMENU barre = GetSubMenu(fenetre, 0);
    ASSERT_NE(barre, nullptr);
    EXPECT_EQ(PositionArticle(fenetre, TexteRessource(216)), 0);
    EXPECT_EQ(GetMenuItemID(barre, 0), 217u);
    // The separator takes index 1 with id 0, and the MF_POPUP item takes index 2 as a submenu,
    // giving three items.
    AjouteSeparateur(bar, 216);
    AjouteArticle(bar, 216, 223, MF_POPUP);
    EXPECT_EQ(GetMenuItemCount(barre), 3);
    EXPECT_EQ(GetMenuItemID(barre, 1), 0u);
    EXPECT_NE(GetSubMenu(barre, 2), nullptr);
    // A null menu is accepted without failing.
    AjouteArticle(nullptr, 216, 218, 0);
    // Next to an item, not inside it; at the top level without a parent.
    AjouteEnTete(bar, 222, 226, 0);
    // 226 goes right after 222, at index 2 of the popup, and not inside it.
    EXPECT_EQ(GetMenuItemID(fenetre, 2), 226u);
    // With parent 0 the item is appended to the bar itself, after 208 and the popup.
    AjouteEnTete(bar, 0, 251, 0);
    EXPECT_EQ(GetMenuItemID(bar, 2), 251u);
    // Inserted item by item, popups as popups.
    HMENU cible = CreateMenu();
    AppendMenu(cible, MF_STRING, 1, "un");
    AppendMenu(cible, MF_STRING, 2, "deux");
    // The three items of the bar go in at position 1, between "un" and "deux": 1 + 3 + 1 = 5
    // items.
    InsereMenu(cible, bar, 1);
    EXPECT_EQ(GetMenuItemCount(cible), 5);
    EXPECT_EQ(GetMenuItemID(cible, 1), 208u);
    // The inserted popup is the same handle as the original, not a copy.
    EXPECT_EQ(GetSubMenu(cible, 2), fenetre);
    EXPECT_EQ(GetMenuItemID(cible, 3), 251u);
    EXPECT_EQ(GetMenuItemID(cible, 4), 2u);

    // Boxes have no owner, are task-modal, and give the focus back.
    HWND edition = CreateWindow("EDIT", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 20, nullptr,
                                nullptr, nullptr, nullptr);
    SetFocus(edition);
    // One answer is queued for each of the three boxes, in order.
    win16::AnswerMessageBoxes({IDOK, IDYES, IDOK});
    MessageTexte("Texte", "Titre");
    EXPECT_EQ(GetFocus(), edition);
    MessageTexteStyle("Question", "Titre", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(GetFocus(), edition);
    MessageRessource(6228, 6216, MB_OK);
    EXPECT_EQ(GetFocus(), edition);
    const auto& boites = win16::MessageBoxHistory();
    ASSERT_EQ(boites.size(), 3u);
    // With no style given, MB_TASKMODAL is the only bit; with a style given, the bit is added to
    // it.
    EXPECT_EQ(boites[0].style, UINT(MB_TASKMODAL));
    EXPECT_EQ(boites[0].caption, "Titre");
    EXPECT_EQ(boites[1].style, UINT(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
    // With no values given, the placeholder of 6228 is shown as it is.
    EXPECT_EQ(boites[2].text, "SansNom #1");
    EXPECT_EQ(boites[2].caption, "Erreur !");
    DestroyWindow(edition);
    DestroyMenu(cible);
}

// No trailing zeros and no exponent; negative zero is written "0".
TEST(Textes, NumbersAreShortTexts) {
    const std::pair<double, const char*> cas[] = {{2.5, "2.5"}, {3, "3"},    {-0.125, "-0.125"},
                                                  {0, "0"},     {-0.0, "0"}, {1e6, "1000000"}};
    for (auto [x, texte] : cas)
        EXPECT_EQ(NombreEnTexte(x), texte) << x;
}

// Only the letters a to z change; byte E9 is left as it is. Cutting takes the text before the
// first ";" and keeps the rest after it. With no ";", the whole text is taken and the rest is left
// empty.
TEST(Textes, UpperCaseTouchesOnlyPlainLetters) {
    EXPECT_EQ(EnMajuscules("carr\xE9.qvf"), "CARR\xE9.QVF");
    std::string reste = "a;b;c";
    EXPECT_EQ(CoupePremierePartie(reste), "a");
    EXPECT_EQ(reste, "b;c");
    reste = "seul";
    EXPECT_EQ(CoupePremierePartie(reste), "seul");
    EXPECT_EQ(reste, "");
    EXPECT_EQ(CompteOccurrences("aa", "aaaaa"), 2);
}

// Backslashes, slashes and a drive colon all mark the end of the folder part.
TEST(Fichiers, NamesWithoutPathAndDosNames) {
    EXPECT_EQ(NomSansChemin("C:\\FIG\\CARRE.QVF"), "CARRE");
    EXPECT_EQ(NomSansChemin("/home/prof/carre.qvf"), "carre");
    EXPECT_EQ(NomSansChemin("A:essai.qvf"), "essai");
    // Refused here: a leading digit, two dots, a hyphen before the extension, and the empty name.
    // A path with no extension passes.
    const std::pair<const char*, bool> noms[] = {
        {"Carre_2.qvf", true}, {"2carre.qvf", false},    {"a.b.qvf", false}, {"car-re.qvf", false},
        {"", false},           {"c:\\fig\\essai", true}, {"essai", true},
        // Host names in UTF-8: the letters of code page 1252 are letters; the
        // folder is not the name.
        {"m\xC3\xA9" "diatrices.qvf", true}, {"\xC3\x89l\xC3\xA8ve_\xC5\x93uf.qvf", true},
        {"\xC3\xA9-x.qvf", false}, {"\xC3\x97" "a.qvf", false}, {"a\xC3\xB7" "b.qvf", false},
        {"\xD0\xBA\xD1\x80\xD1\x83\xD0\xB3.qvf", false},
        {"/home/\xD0\xBA/carre.qvf", true}};
    for (auto [nom, valide] : noms)
        EXPECT_EQ(NomDosValide(nom), valide) << nom;
}

// EtatFichier gives 0 for a missing file and 1 for an existing one; a folder is not readable.
TEST(Fichiers, StateOfAFile) {
    const auto dossier = std::filesystem::temp_directory_path() / "quelvix_etat";
    std::filesystem::create_directories(dossier);
    const std::string nom = (dossier / "f.qvf").string();
    EXPECT_EQ(EtatFichier(nom), 0);
    EXPECT_FALSE(FichierLisible(nom));
    { std::ofstream(nom) << "x"; }
    EXPECT_EQ(EtatFichier(nom), 1);
    EXPECT_TRUE(FichierLisible(nom));
    EXPECT_FALSE(FichierLisible(dossier.string()));
    std::filesystem::remove_all(dossier);
}

TEST(Fichiers, PathExistsEntersTheFolderOrLeavesTheCurrentOne) {
    // Earlier tests may have left the process in a folder that is gone.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    const auto avant = std::filesystem::current_path();
    const auto dossier = std::filesystem::temp_directory_path() / "quelvix_chemin";
    std::filesystem::create_directories(dossier);
    // When the folder is missing, the result is false and the current folder is left unchanged.
    EXPECT_FALSE(CheminExiste((dossier / "absent" / "f.cf2").string()));
    EXPECT_EQ(std::filesystem::current_path(), avant);
    // A bare name is accepted without leaving the current folder.
    EXPECT_TRUE(CheminExiste("f.cf2"));
    EXPECT_EQ(std::filesystem::current_path(), avant);
    // When the folder exists, it becomes the current folder.
    EXPECT_TRUE(CheminExiste((dossier / "f.cf2").string()));
    EXPECT_EQ(std::filesystem::current_path(), dossier);
    std::filesystem::current_path(avant);
    std::filesystem::remove_all(dossier);
}

// Edge rows of the shared routines: placeholders past "#9", numbers whose
// text is near a whole one or too wide, counting, names and folders.
TEST(Textes, EdgeRowsOfTheSharedRoutines) {
    // Builds "#1 #2 … #10" with values "a" to "j", each placeholder expected to take its own
    // value.
    std::string dix_marques, dix_valeurs, dix_attendu;
    for (int k = 1; k <= 10; ++k) {
        const std::string v(1, char('a' + k - 1));
        dix_marques += (k > 1 ? " #" : "#") + std::to_string(k);
        dix_valeurs += (k > 1 ? ";" : "") + v;
        dix_attendu += (k > 1 ? " " : "") + v;
    }
    // An empty first value is filled in as empty, but an empty trailing value after the last ";"
    // leaves "#2" in place.
    const struct {
        const char *modele, *valeurs, *attendu;
    } textes[] = {
        // "#1" is not the start of "#10".
        {dix_marques.c_str(), dix_valeurs.c_str(), dix_attendu.c_str()},
        {"#1 et #2", ";b", " et b"},
        {"#1 et #2", "a;", "a et #2"},
        {"Bonjour", "a;b", "Bonjour"},
        // Byte 255 stands for ";" in a whole value too.
        {"#1",
         "a\xFF"
         "b;c",
         "a;b;c"},
    };
    for (const auto& c : textes)
        EXPECT_EQ(RemplitParametres(c.modele, c.valeurs), c.attendu) << c.modele;

    // Values within about 1e-12 of a whole number print as that number, with no "-0" for tiny
    // negatives; 1e20 is written out in full digits.
    const std::pair<double, const char*> nombres[] = {{100, "100"},
                                                      {-7, "-7"},
                                                      {0.1, "0.1"},
                                                      {2.999999999999, "3"},
                                                      {1e-12, "0"},
                                                      {-1e-12, "0"},
                                                      {123456.75, "123456.75"},
                                                      {1e20, "100000000000000000000"},
                                                      {-1e20, "-100000000000000000000"}};
    for (auto [x, texte] : nombres)
        EXPECT_EQ(NombreEnTexte(x), texte) << x;

    // Counting is case-sensitive, so ".qvf" is not counted; an empty needle counts 0.
    EXPECT_EQ(CompteOccurrences(".QVF", "a.QVF b.qvf c.QVF"), 2);
    EXPECT_EQ(CompteOccurrences("", "abc"), 0);
    EXPECT_EQ(EnMajuscules("abcXyz-1_\xE9"), "ABCXYZ-1_\xE9");
    // Between zeros, PlusGrandReel returns positive zero and PlusPetitReel returns negative zero.
    EXPECT_EQ(PlusGrandReel(0.0, -0.0), 0.0);
    EXPECT_FALSE(std::signbit(PlusGrandReel(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(PlusPetitReel(-0.0, 0.0)));
    EXPECT_EQ(PlusGrandEntier(-32768, 32767), 32767);
    // The lowest set index is returned, here the last bit of the set.
    std::bitset<256> e;
    e.set(255);
    EXPECT_EQ(PremierElement(e), 255);

    // A dot in a folder name does not cut the name; a name that starts with a dot, or a path that
    // ends with a separator, gives the empty string.
    EXPECT_EQ(NomSansChemin("C:\\DOS.DIR\\CARRE"), "CARRE");
    EXPECT_EQ(NomSansChemin(".QVF"), "");
    EXPECT_EQ(NomSansChemin("C:\\DIR\\"), "");
    // A leading underscore is refused, and so is a drive with no name.
    EXPECT_FALSE(NomDosValide("_A.QVF"));
    EXPECT_FALSE(NomDosValide("A:"));

    // A name in the root folder: the root exists and becomes current.
    const auto avant = std::filesystem::temp_directory_path();
    // The name's folder is "/", which exists, so the process moves to the root.
    std::filesystem::current_path(avant);
    EXPECT_TRUE(CheminExiste("/CARRE.QVF"));
    EXPECT_EQ(std::filesystem::current_path(), "/");
    // A folder deeper than 80 characters is entered whole.
    auto profond = avant / "quelvix_profond";
    for (int k = 0; k < 6; ++k)
        profond /= "dossier_au_nom_assez_long_" + std::to_string(k);
    std::filesystem::create_directories(profond);
    ASSERT_GT(profond.string().size(), 80u);
    EXPECT_TRUE(CheminExiste((profond / "f.qvf").string()));
    EXPECT_EQ(std::filesystem::current_path(), profond);
    std::filesystem::current_path(avant);
    std::filesystem::remove_all(avant / "quelvix_profond");
}

TEST(Textes, PaletteAndComparisons) {
    EXPECT_EQ(CouleurPalette(6), RGB(192, 192, 192));
    EXPECT_EQ(CouleurPalette(11), RGB(0, 0, 128));
    EXPECT_EQ(CouleurPalette(15), RGB(255, 255, 255));
    // Indices 16 and -1 fall outside the palette and give black.
    EXPECT_EQ(CouleurPalette(16), RGB(0, 0, 0));
    EXPECT_EQ(CouleurPalette(-1), RGB(0, 0, 0));
    EXPECT_EQ(PlusGrandReel(2, 3), 3);
    EXPECT_EQ(PlusPetitReel(2, 3), 2);
    std::bitset<256> e;
    e.set(130).set(7);
    EXPECT_EQ(PremierElement(e), 7);
    // An empty set gives 0, the same result as a set whose lowest element is 0.
    EXPECT_EQ(PremierElement({}), 0);
}

} // namespace
} // namespace quelvix
