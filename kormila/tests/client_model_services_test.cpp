// The figure model as the client services use it: names of objects made on
// the same two points, lists of free objects and lists of values, and the
// loader that hands older figure files to the import.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "accessors.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "output_folder.h"

namespace kormila::test {
namespace {

constexpr int kA = 9, kB = 10, kSegment = 11, kDroite = 12, kDemiDroite = 13, kU = 14, kK = 15,
              kC = 16, kM = 17;

// A, B, the segment, line and half-line on them, a vector u, a number k = 2, a
// free point C at (1, 2) and the midpoint M of [AB].
class ServicesDuModele : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        for (const char* l : {"A point de coordonnées (0,0) dans le repère Roxy",
                              "B point de coordonnées (3,4) dans le repère Roxy", "Segment [AB]",
                              "Droite (AB)", "Demi-droite [AB)", "vec(u) = 2vec(i)", "k réel libre",
                              "Objet libre k, paramètre: 2", "C=(1,2)", "M milieu du segment [AB]"})
            Applique(l);
        ASSERT_EQ(f->NombreObjets, kM);
    }
};

TEST_F(ServicesDuModele, NamesOfObjectsOnTheSameTwoPoints) {
    const std::pair<const char*, int> noms[] = {
        {"AB", kDemiDroite},
        {"BA", kDroite},
        {"[BA]", kSegment},
        {"[AB]", kSegment},
        {"(AB)", kDroite},
        {"(BA)", kDroite},
        {"[AB)", kDemiDroite},
        {"(BA]", kDemiDroite},
        {"[BA)", 0},
        {"vec(u)", kU},
        {"u", 0},
        {"zz", 0},
    };
    for (auto [nom, objet] : noms)
        EXPECT_EQ(ObjetDeNom(*f, nom), objet) << nom;
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 1, "C"), kC);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 1, "k"), 0);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 8, "k"), kK);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 2, "AB"), kSegment);
    EXPECT_EQ(ObjetDeGenreEtNom(*f, 3, "AB"), kDroite);
    const std::pair<const char*, bool> correct[] = {{"A", true},   {"A12", true}, {"ABCDE", false},
                                                    {"1A", false}, {"", false},   {"sin", false}};
    for (auto [nom, bon] : correct)
        EXPECT_EQ(NomCorrect(1, nom), bon) << nom;
    EXPECT_TRUE(Boites().empty());
}

// Lists of free objects: in the order given, blanks or commas between them.
TEST_F(ServicesDuModele, ListsOfFreeObjects) {
    auto libres = [&](const char* texte) {
        ListeObjets liste;
        std::uint16_t erreur = 0;
        ListeObjetsLibresDonnee(*f, texte, 1, liste, erreur);
        return std::pair{liste, erreur};
    };
    EXPECT_EQ(libres("C, k").first, (ListeObjets{kC, kK}));
    EXPECT_EQ(libres("k C").first, (ListeObjets{kK, kC}));
    EXPECT_EQ(libres("C M").second, 588);
    EXPECT_EQ(libres("C C").second, 639);
}

// A list of values is split at its semicolons; each item is a whole expression.
TEST_F(ServicesDuModele, ListsOfValues) {
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int n = 0;
    std::uint16_t erreur = 0;
    ListeValeursDonnee(*f, "1;2+3;k", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(valeurs[1], 1);
    EXPECT_EQ(valeurs[2], 5);
    EXPECT_EQ(valeurs[3], 2);
    ListeValeursDonnee(*f, "2 + 3", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(valeurs[1], 5);
    std::string quarante = "1";
    for (int k = 2; k <= 40; ++k)
        quarante += ";" + std::to_string(k);
    ListeValeursDonnee(*f, quarante, 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(n, 40);
    ListeValeursDonnee(*f, quarante + ";41", 1, n, valeurs, erreur);
    EXPECT_EQ(erreur, 619);
}

// Only a name ending in ".qvd" or ".QVD" goes to the import: a figure text whose
// folder or name merely holds ".qvd" opens as the text it is.
TEST(ChargeurDeFigures, OnlyANameEndingInQvdIsAnOlderFigure) {
    GardeServices<ServicesVue> vue{Vue()};
    Vue() = {};
    Vue().CalculeCadrage = &CadrageDeTest;
    const auto dossier = DossierVide("chargeur_qvd") / "cours.qvd.d";
    std::filesystem::create_directories(dossier);
    const std::string texte = "A point libre\r\nB point libre\r\n";
    for (const char* nom : {"figure.qvf", "essai.qvd.qvf"}) {
        SCOPED_TRACE(nom);
        const auto fichier = dossier / nom;
        std::ofstream(fichier, std::ios::binary).write(texte.c_str(), long(texte.size() + 1));
        auto chemin = core::CountedString<255>::from(fichier.string(), core::Overflow::Refuse);
        KormilaFigure* f = CREEFIGUREQVSANSFENETRE(chemin.data());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(chemin.view(), fichier.string());
        EXPECT_EQ(f->NombreObjets, 10);
        EXPECT_FALSE(f->Modifiee);
        DETRUITFIGUREQV(&f);
    }
}

} // namespace
} // namespace kormila::test
