// What the host and the client services rely on of the model and the
// language, checked at the boundaries the detailed tests leave out: numbers
// written without the double's noise, the small text and set helpers on their
// edge inputs, the datum readers' refusals, single host lines and the comment
// and journal a figure grows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "accessors.h"
#include "kormila.h"
#include "language_fixture.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "number_text.h"
#include "output_folder.h"
#include "real_maths.h"
#include "resource_text.h"
#include "string_utils.h"
#include "style.h"

namespace kormila::test {
namespace {

class ContratsServices : public TexteFigure {
protected:
    void Points() {
        for (const char* l : {"A point de coordonnées (0,0) dans le repère Roxy",
                              "B point de coordonnées (3,4) dans le repère Roxy",
                              "C point de coordonnées (3,0) dans le repère Roxy"})
            ASSERT_EQ(Ligne(l), 0) << l;
    }
    static std::string Compte(std::string_view s) {
        return std::string(1, char(s.size())).append(s);
    }
    static const unsigned char* U(const std::string& s) {
        return reinterpret_cast<const unsigned char*>(s.data());
    }
};

TEST_F(ContratsServices, NumbersAndTextHelpers) {
    const std::pair<Real6, const char*> reels[] = {
        {0.1 + 0.2, "0.3"}, // eleven decimals: the double's last bits never show
        {1.0 / 3, "0.33333333333"}, {-1e-12, "0"}, {123.456, "123.456"}, {2, "2"},
    };
    for (auto [x, texte] : reels)
        EXPECT_EQ(TexteReel(x), texte) << x;

    EXPECT_EQ(ValeurTexte("12.5"), 12.5);
    EXPECT_EQ(ValeurTexte("abc"), 0);
    EXPECT_EQ(ValeurTexte(""), 0);
    EXPECT_TRUE(Boites().empty()) << "a text that is no number is not reported";

    // Hide and show touch bit 14 alone; a tool past the last changes nothing.
    const std::pair<int, std::uint16_t> outils[] = {
        {40, 0x4123}, {41, 0x0123}, {42, 0x0123}, {-1, 0x0123}, {255, 0x0123}};
    for (auto [outil, attendu] : outils) {
        std::uint16_t style = 0x0123;
        AppliqueStyle(outil, style, false);
        EXPECT_EQ(style, attendu) << outil;
    }

    Texte t = TexteDe(";x");
    EXPECT_EQ(PreleveElement(t), "");
    EXPECT_EQ(t, "x");
    EXPECT_EQ(PlusPetitElement(Ensemble{}), 0);
    Ensemble e;
    e.set(200).set(7).set(3);
    EXPECT_EQ(PlusPetitElement(e), 3);
    EXPECT_EQ(Majuscules("ab\xE9z"), "AB\xE9Z");
    EXPECT_EQ(SansEspaces(" a b "), "ab");
    EXPECT_EQ(LigneRessourceArguments(557, "A", 3).str(),
              "\r\n   La suppression de A entra\xEEnerait\ncelle d'un objet prot\xE9g\xE9.");

    struct Nom {
        const char* texte;
        const char* nom;
        const char* reste;
    };
    for (const Nom& c :
         {Nom{"  ,A12;B", "A12", ";B"}, Nom{"A''", "A''", ""}, Nom{"A1234", "A123", "4"}}) {
        Texte s = TexteDe(c.texte);
        EXPECT_EQ(PreleveNom(s).view(), c.nom) << c.texte;
        EXPECT_EQ(s, c.reste) << c.texte;
    }
}

TEST_F(ContratsServices, PixelsAnglesAndSystemsAtTheirBounds) {
    EXPECT_EQ(ArrondiPixel(std::numeric_limits<Real6>::quiet_NaN()), 0);
    EXPECT_EQ(ArrondiPixel(-40000), -30000);
    EXPECT_EQ(DistancePixels(0, 0, 10000, 0), 10000);
    EXPECT_EQ(DistancePixels(0, 0, 10001, 0), 10000);
    EXPECT_EQ(AngleDegres(1, -0.0), 0);
    EXPECT_EQ(AngleDegres(1.0000000001, 0), 0);
    EXPECT_TRUE(Colineaires(1, 0, 1, 0.00009));
    EXPECT_FALSE(Colineaires(1, 0, 1, 0.0001));

    // A determinant of exactly 1e-10 is refused and the answers are left alone.
    Real6 x = 7, y = 8;
    bool ok = true;
    ResoutSysteme2x2(1e-10, 0, 0, 1, 1, 1, x, y, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    Real6 u = 0, v = 0;
    EXPECT_FALSE(NormaliseSiNonNul(u, v));
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 0);
}

TEST_F(ContratsServices, NamesAndDataAsTheClientServicesReadThem) {
    Points();
    for (const char* l : {"d droite (AB)", "M milieu du segment [BA]", "k réel libre",
                          "Objet libre k, paramètre: 1", "P point libre", "Q point libre"})
        ASSERT_EQ(Ligne(l), 0) << l;

    struct NomGenre {
        const char* nom;
        bool correct;
    };
    for (const NomGenre& r : {NomGenre{"A", true}, NomGenre{"A12", true}, NomGenre{"ABCDE", false},
                              NomGenre{"1A", false}, NomGenre{"", false}})
        EXPECT_EQ(NomCorrect(1, r.nom), r.correct) << r.nom;
    EXPECT_TRUE(Boites().empty()) << "the name check shows nothing";

    struct Cas {
        const char* quoi;
        std::uint16_t erreur;
        std::uint16_t attendue;
    };
    std::vector<Cas> cas;
    int p1 = 0, p2 = 0;
    std::uint16_t erreur = 0;
    // A reader does nothing after an earlier error: each starts from none.
    DeuxPointsDistinctsDonnee(*f, "AA", 1, p1, p2, erreur);
    cas.push_back({"two equal points", erreur, 525});
    erreur = 0;
    DroiteOuDeuxPointsDonnee(*f, "d", 1, p1, p2, erreur);
    cas.push_back({"a line object", erreur, 0});
    EXPECT_EQ(p1, Objet("d"));
    EXPECT_EQ(p2, 0);
    erreur = 0;
    AxeOuDeuxPointsDonnee(*f, "oy", 1, p1, p2, erreur);
    cas.push_back({"the y axis", erreur, 0});
    EXPECT_EQ(p1, 3);
    int objet = 0;
    erreur = 0;
    ObjetDonnee(*f, 8, "q", 1, objet, erreur);
    cas.push_back({"an unknown real", erreur, 521});
    ListeObjets libres{};
    erreur = 0;
    ListeObjetsLibresDonnee(*f, "P, Q k", 1, libres, erreur);
    cas.push_back({"free objects, blanks and commas", erreur, 0});
    erreur = 0;
    ListeObjetsLibresDonnee(*f, "P M", 1, libres, erreur);
    cas.push_back({"a midpoint is not free", erreur, 588});
    erreur = 0;
    ListeObjetsLibresDonnee(*f, "P P", 1, libres, erreur);
    cas.push_back({"a name given twice", erreur, 639});
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    int nombre = 0;
    std::string quarante = "1";
    for (int k = 2; k <= 40; ++k)
        quarante += ";" + std::to_string(k);
    erreur = 0;
    ListeValeursDonnee(*f, quarante, 1, nombre, valeurs, erreur);
    cas.push_back({"forty values", erreur, 0});
    EXPECT_EQ(nombre, 40);
    EXPECT_EQ(valeurs[40], 40);
    erreur = 0;
    ListeValeursDonnee(*f, quarante + ";41", 1, nombre, valeurs, erreur);
    cas.push_back({"forty-one values", erreur, 619});
    for (const Cas& r : cas)
        EXPECT_EQ(r.erreur, r.attendue) << r.quoi;
}

TEST_F(ContratsServices, SingleHostLines) {
    Points();
    // The clock starts only in a host window; nothing here sends it anything.
    f->FenetreHote = reinterpret_cast<HWND>(std::uintptr_t(42));
    struct Cas {
        const char* ligne;
        std::uint16_t resultat;
        bool boite;
    };
    const Cas cas[] = {
        // Outside a text a start-up line acts at once: nothing waits, nothing is wrong.
        {"Démarrer avec le temps actif", 0, false},
        {"Position de Roxy: Xmin: 5, Xmax: 5, Ymax: 1", 531, true},
        {"Position de Roxy: Xmin: 5, Xmax: 4, Ymax: 1", 531, true},
        {"Commentaire", 99, false},
        {"zzz", 600, true},
    };
    const auto cadrage = f->Cadrage;
    for (const Cas& c : cas) {
        Boites().clear();
        const std::string l = Compte(Cp(c.ligne));
        EXPECT_EQ(EXECUTELIGNEFIGURE(&*f, U(l), 1), c.resultat) << c.ligne;
        EXPECT_EQ(!Boites().empty(), c.boite) << c.ligne;
    }
    EXPECT_TRUE(f->HorlogeActive);
    f->FenetreHote = nullptr;
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    EXPECT_EQ(f->Cadrage, cadrage) << "a refused framing changes nothing";
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);

    INITREPEREQV(&*f, 1, 2, 30, 0x0003);
    EXPECT_EQ(f->Cadrage[0], 30);
    EXPECT_EQ(f->Cadrage[1], 1);
    EXPECT_EQ(f->Cadrage[2], 2);
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x0003);
}

TEST_F(ContratsServices, CommentAndJournalGrow) {
    const std::string vide = Compte("");
    AJOUTELIGNECOMMENTAIRE(&*f, U(vide));
    EXPECT_STREQ(f->CommentaireFigure, "Commentaire\r\n\r\n");
    // A comment far beyond one line's length keeps every line.
    const std::string ligne = Compte(std::string(200, 'x'));
    for (int k = 0; k < 400; ++k)
        AJOUTELIGNECOMMENTAIRE(&*f, U(ligne));
    EXPECT_EQ(std::strlen(f->CommentaireFigure), 15u + 400u * 202u);

    const auto dossier = DossierVide("contrats_journal");
    const auto journal = dossier / "actions.txt";
    const std::string un = Compte("un"), deux = Compte("deux");
    SAUVEACTION(&*f, U(un)); // no journal named: nothing at all
    f->FichierJournal = core::CountedString<153>::from(journal.string(), core::Overflow::Cut);
    SAUVEACTION(&*f, U(un)); // named but missing: nothing is made
    EXPECT_FALSE(std::filesystem::exists(journal));
    std::ofstream(journal, std::ios::binary) << "avant";
    SAUVEACTION(&*f, U(un));
    SAUVEACTION(&*f, U(deux));
    EXPECT_EQ(LitFichier(journal), std::string("avantun\0deux\0", 13));
    std::filesystem::remove_all(dossier);
}

} // namespace
} // namespace kormila::test
