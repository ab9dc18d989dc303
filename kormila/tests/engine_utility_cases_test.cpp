// Cases of the engine's small services that the unit tests next to them leave
// out: boundaries of the number texts, the filling of placeholders, the error
// box's line breaks and length, and the file functions on host paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "error_report.h"
#include "file_text.h"
#include "number_text.h"
#include "output_folder.h"
#include "resource_text.h"
#include "services.h"

namespace kormila {
namespace {

namespace fs = std::filesystem;

TEST(EngineUtilityCases, NumberTexts) {
    const std::pair<Real6, const char*> reels[] = {
        {123456.789, "123456.789"},
        {-1e-12, "0"}, // no sign before a zero text
        {1e20, "100000000000000000000"},
        {2.0000001, "2.0000001"},
        {-0.5, "-0.5"},
    };
    for (auto [x, texte] : reels)
        EXPECT_EQ(TexteReel(x), texte) << x;

    struct Cas {
        Real6 x;
        int n;
        const char* texte;
    };
    const Cas decimales[] = {
        {2.5, 0, "3"},
        {0.125, 2, "0.13"},
        {5, 3, "5"},
        {1.23456789012345, 20, "1.23456789012"},
        {1.7, -1, "2"},
        {-2.5e11, 3, "-2.5 x 10^(11)"},
        {99999999999.6, 0, "100000000000"}, // the form is chosen before rounding
        {2.5e-13, 11, "2.5 x 10^(-13)"},
        {1e-11, 11, "1 x 10^(-11)"},
        {0.1, 11, "0.1"},
        {1.005, 2, "1"}, // 1.005 is just below in binary
    };
    for (const auto& c : decimales)
        EXPECT_EQ(TexteReelDecimales(c.x, c.n), c.texte) << c.x << " " << c.n;

    EXPECT_EQ(ValeurTexte("0.125e-2"), 0.00125);
    EXPECT_EQ(MaxReel(3, 7), 7);
    EXPECT_EQ(MinReel(3, 7), 3);
    EXPECT_EQ(MaxReel(-1, -1), -1);
}

TEST(EngineUtilityCases, PlaceholdersFromAList) {
    const std::tuple<const char*, const char*, const char*> cas[] = {
        // A "#" that is no placeholder still counts as one left.
        {"x#y #1", "A;B", "x#y A"},
        // The only "#" takes the whole list, and it is not "#1".
        {"#3", "A;B;C", "#3"},
        {"#1 #2 #3", "A;;C", "A  C"},
        // A list that ends in ";" has nothing left for the next placeholder.
        {"#1 #2", "A;", "A #2"},
        // Text put in by an earlier item is not taken for a later placeholder.
        {"#1 #2", "#2;B", "#2 B"},
        {"#2 : #1", "#2;T", "T : #2"},
        {"#10 #1", "A;B", "A0 A"},
        {"#1 #2 #2", "A;B;C", "A B B"},
        {"Point #1", "A;B", "Point A;B"},
    };
    for (auto [modele, arguments, attendu] : cas)
        EXPECT_EQ(RemplitArguments(modele, arguments), attendu) << modele << " / " << arguments;
    EXPECT_EQ(LigneRessourceArguments(2013, "A", 0), "\r\nA point libre");
}

struct Boite {
    std::string texte, legende;
    UINT style;
};
std::vector<Boite> g_boites;

class EngineUtilityBoxes : public testing::Test {
protected:
    void SetUp() override {
        g_boites.clear();
        Fenetres().MessageBox = [](HWND, const char* texte, const char* legende, UINT style) {
            g_boites.push_back({texte, legende, style});
            return kIDOK;
        };
        AfficherErreurs = true;
    }
    void TearDown() override {
        Fenetres() = {};
        ArgumentErreur1.clear();
        ArgumentErreur2.clear();
    }
};

TEST_F(EngineUtilityBoxes, ErrorTextsKeepTheirBreaksAndTheirBound) {
    ArgumentErreur1 = core::CountedString<80>::from("A", core::Overflow::Cut);
    AfficheErreur(nullptr, 557);
    AfficheErreur(nullptr, 698); // "$" is a line break
    ArgumentErreur1 = core::CountedString<80>::from(std::string(100, 'x'), core::Overflow::Cut);
    AfficheErreur(nullptr, 567); // three long arguments overflow the text
    ASSERT_EQ(g_boites.size(), 3u);
    EXPECT_EQ(g_boites[0].texte,
              "La suppression de A entra\xEEnerait\ncelle d'un objet prot\xE9g\xE9.");
    EXPECT_EQ(g_boites[1].texte,
              "La figure ne peut pas \xEAtre \xE9"
              "crite :\r\nla ligne \xAB A... \xBB d\xE9passe 250 caract\xE8res.");
    EXPECT_EQ(g_boites[2].texte.size(), 255u);
    EXPECT_EQ(g_boites[2].texte.substr(0, 31 + 80), "Dans la d\xE9"
                                                    "finition de la suite " +
                                                        std::string(80, 'x'));
    for (const auto& b : g_boites)
        EXPECT_EQ(b.legende, "ERREUR");

    constexpr UINT kIconeStop = 0x0010;
    BoiteMessageStyle("t", "c", kMB_YESNO | kIconeStop);
    ASSERT_EQ(g_boites.size(), 4u);
    EXPECT_EQ(g_boites[3].style, kMB_YESNO | kIconeStop | kMB_TASKMODAL);
}

TEST(EngineUtilityCases, StringFunctions) {
    Texte t = TexteDe("\xE9-e");
    EnsembleCaracteres ensemble;
    ensemble.set(0xE9);
    OteCaracteres(t, ensemble);
    EXPECT_EQ(t, "-e");
    EXPECT_EQ(SansEspaces(" a\tb "), "a\tb");
    EXPECT_EQ(NombreOccurrences("aa", "aaa"), 1);
    EXPECT_EQ(NombreOccurrences("x", ""), 0);
    std::string paires;
    for (int k = 0; k < 300; ++k)
        paires += "ab";
    EXPECT_EQ(NombreOccurrencesTexte("ab", paires.c_str(), 1000), 300);
    EXPECT_EQ(NombreOccurrencesTexte("ab", "abab", 3), 1);

    t = TexteDe("a.b.c");
    RemplaceSousChaine(t, ".", "..");
    EXPECT_EQ(t, "a..b..c");
    RemplaceSousChaine(t, "", "z");
    EXPECT_EQ(t, "a..b..c");

    t = TexteDe("1 ,A");
    EXPECT_EQ(PreleveNom(t), "");
    EXPECT_EQ(t, "1A");
    t = TexteDe("a1");
    EXPECT_EQ(PreleveNom(t), "a1");
    EXPECT_EQ(t, "");
}

TEST(EngineUtilityCases, FilesOnHostPaths) {
    const std::pair<const char*, const char*> noms[] = {
        {".qvf", ""}, {"\\DIR.X\\FIG", "FIG"}, {"FIG", "FIG"}, {"D:FIG.QVF", "FIG"}};
    for (auto [chemin, nom] : noms)
        EXPECT_EQ(NomCourtFichier(chemin), nom) << chemin;

    const fs::path dossier = test::DossierVide("engine_utility_cases");
    EXPECT_TRUE(FichierExiste(dossier.string()));

    const fs::path petit = dossier / "abc.qvf";
    EXPECT_EQ(EcritTexteFichier(petit.string(), "abc"), kEcritureFaite);
    EXPECT_EQ(test::LitFichier(petit), std::string("abc", 4));

    // The room is the file system's: a path names a real disk, never a DOS drive.
    for (std::size_t longueur : {59999u, 60000u, 70000u}) {
        const fs::path p = dossier / ("t" + std::to_string(longueur) + ".qvf");
        const std::string texte(longueur, 'a');
        EXPECT_EQ(EcritTexteFichier(p.string(), texte.c_str()), kEcritureFaite) << longueur;
        EXPECT_EQ(fs::file_size(p), longueur + 1);
    }
    fs::remove_all(dossier);
}

} // namespace
} // namespace kormila
