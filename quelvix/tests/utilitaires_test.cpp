#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/headless_display.h"
#include "programme.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace quelvix {
namespace {

class Utilitaires : public testing::Test {
protected:
    void SetUp() override { InstalleProgramme(display); }
    void TearDown() override { win16::StopDesktop(); }
    host::HeadlessDisplay display;
};

TEST_F(Utilitaires, PlaceholdersTakeTheirPartOrTheWholeValue) {
    EXPECT_EQ(TexteRessourceParam(6228, "n\xB0" "3"), "SansNom n\xB0" "3");
    // A single placeholder takes the whole value, semicolons included.
    EXPECT_EQ(TexteRessourceParam(6228, "a;b"), "SansNom a;b");
    EXPECT_EQ(RemplitParametres("#1 puis #2, #1", "a;b"), "a puis b, a");
    EXPECT_EQ(RemplitParametres("#1 et #2", "x\xFFy;z"), "x;y et z");
    // A value holding a placeholder is shown as it is.
    EXPECT_EQ(RemplitParametres("#1 #2", "#2;b"), "#2 b");
    EXPECT_EQ(TexteRessource(1), "");
}

TEST(Textes, NumbersAreShortTexts) {
    const std::pair<double, const char*> cas[] = {
        {2.5, "2.5"}, {3, "3"}, {-0.125, "-0.125"}, {0, "0"}, {-0.0, "0"}, {1e6, "1000000"}};
    for (auto [x, texte] : cas)
        EXPECT_EQ(NombreEnTexte(x), texte) << x;
}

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

TEST(Fichiers, NamesWithoutPathAndDosNames) {
    EXPECT_EQ(NomSansChemin("C:\\FIG\\CARRE.QVF"), "CARRE");
    EXPECT_EQ(NomSansChemin("/home/prof/carre.qvf"), "carre");
    EXPECT_EQ(NomSansChemin("A:essai.qvf"), "essai");
    const std::pair<const char*, bool> noms[] = {
        {"Carre_2.qvf", true}, {"2carre.qvf", false}, {"a.b.qvf", false},
        {"car-re.qvf", false}, {"", false}, {"c:\\fig\\essai", true}, {"essai", true}};
    for (auto [nom, valide] : noms)
        EXPECT_EQ(NomDosValide(nom), valide) << nom;
}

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
    EXPECT_FALSE(CheminExiste((dossier / "absent" / "f.cf2").string()));
    EXPECT_EQ(std::filesystem::current_path(), avant);
    EXPECT_TRUE(CheminExiste("f.cf2"));
    EXPECT_EQ(std::filesystem::current_path(), avant);
    EXPECT_TRUE(CheminExiste((dossier / "f.cf2").string()));
    EXPECT_EQ(std::filesystem::current_path(), dossier);
    std::filesystem::current_path(avant);
    std::filesystem::remove_all(dossier);
}

TEST(Textes, PaletteAndComparisons) {
    EXPECT_EQ(CouleurPalette(6), RGB(192, 192, 192));
    EXPECT_EQ(CouleurPalette(11), RGB(0, 0, 128));
    EXPECT_EQ(CouleurPalette(15), RGB(255, 255, 255));
    EXPECT_EQ(CouleurPalette(16), RGB(0, 0, 0));
    EXPECT_EQ(CouleurPalette(-1), RGB(0, 0, 0));
    EXPECT_EQ(PlusGrandReel(2, 3), 3);
    EXPECT_EQ(PlusPetitReel(2, 3), 2);
    std::bitset<256> e;
    e.set(130).set(7);
    EXPECT_EQ(PremierElement(e), 7);
    EXPECT_EQ(PremierElement({}), 0);
}

} // namespace
} // namespace quelvix
