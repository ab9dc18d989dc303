#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "object_search.h"
#include "services_fixture.h"

namespace kormila::test {
namespace {

class Recherche : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        Cree(1, "A", 0, 0);
        Cree(1, "B", 4, 0);
        Cree(1, "C", 1, 3);
        Cree(1, "D", 5, 2);
        Cree(18, "[AB];I");
        Cree(19, "ABC;G");
        Cree(13, "(AB);(CD);X");
        Cree(115, "k", 2);
        Cree(48, "Uoxy;A;2;c1");
        Cree(48, "Uoxy;B;k*k;c2");
        c = std::make_unique<KormilaCherche>();
        c->FigureCible = &*f;
        c->genre = 255;
    }
    // The numbers found, after a search.
    std::vector<int> Lance() {
        Boites().clear();
        const int n = f->NombreObjets;
        ChercheObjets(*c);
        EXPECT_EQ(f->NombreObjets, n);
        std::vector<int> trouves;
        for (int i = 0; i < c->NombreTrouves; ++i)
            trouves.push_back(c->Trouves[i].NumeroTrouve);
        return trouves;
    }
    std::vector<int> Objets(std::initializer_list<std::string_view> noms) {
        std::vector<int> v;
        for (auto n : noms)
            v.push_back(Objet(n));
        std::sort(v.begin(), v.end());
        return v;
    }
    void Code(int code) {
        std::memset(c->codes, 0, 32);
        c->codes[code / 8] = static_cast<std::uint8_t>(1u << (code % 8));
    }
    std::unique_ptr<KormilaCherche> c;
};

TEST_F(Recherche, ByNamesInObjectOrder) {
    Ecrit(c->Noms, "B;A");
    EXPECT_EQ(Lance(), Objets({"A", "B"}));
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_EQ(TexteCompte(c->Trouves[0].NomTrouve), "A");
    EXPECT_EQ(c->Trouves[0].GenreTrouve, 1);
    EXPECT_EQ(c->Trouves[0].CodeTrouve, 1);
    EXPECT_EQ(c->Trouves[2].NumeroTrouve, 255); // empty entries

    // Everything: the first 20 by number.
    Ecrit(c->Noms, "");
    const auto tous = Lance();
    ASSERT_EQ(tous.size(), 18u);
    EXPECT_EQ(tous.front(), 1);

    // A genre narrows the search: points only.
    c->genre = 1;
    Ecrit(c->Noms, "A;k");
    EXPECT_EQ(Lance(), Objets({"A"}));
}

TEST_F(Recherche, BadNamesAndRecordsGiveTheirErrors) {
    Ecrit(c->Noms, "A B");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 3);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].legende, "Echec de la recherche par ChercheObj");
    EXPECT_EQ(Boites()[0].texte.substr(0, 36), "Liste Cherche^.Noms mal construite :");
    EXPECT_EQ(Boites()[0].texte.substr(36, 2), "\n\r");
    c->Silencieux = 1;
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_TRUE(Boites().empty());
    c->Silencieux = 0;
    Ecrit(c->Noms, "");

    struct Cas {
        std::uint8_t genre;
        std::vector<int> codes;
        const char* ante;
        std::uint8_t erreur;
    };
    const Cas cas[] = {
        {18, {}, "", 1},           // genre not accepted
        {255, {18, 19}, "A;B", 2}, // antecedents need exactly one code
        {255, {24}, "A;B", 11},    // no barycentres by antecedents
        {255, {25}, "", 8},        // code not accepted by name
        {255, {25}, "A;B", 5},     // by antecedents only their count is checked
        {5, {18}, "", 9},          // the code's genre differs
        {255, {18}, "A", 5},       // wrong antecedent count
        {255, {18}, "A;B B", 4},   // malformed antecedent
    };
    for (const auto& k : cas) {
        c->genre = k.genre;
        std::memset(c->codes, 0, 32);
        for (int code : k.codes)
            c->codes[code / 8] = static_cast<std::uint8_t>(c->codes[code / 8] | (1u << (code % 8)));
        Ecrit(c->Ante, k.ante);
        EXPECT_TRUE(Lance().empty());
        EXPECT_EQ(c->ErreurCherche, k.erreur) << int(k.genre) << " " << k.ante;
        EXPECT_EQ(Boites().size(), 1u);
        EXPECT_EQ(c->Trouves[0].NumeroTrouve, 255);
    }
}

// The search by names looks at the codes 1 to 254 only: 0 and 255 in the set
// are no error, and a set of nothing else finds nothing.
TEST_F(Recherche, CodesZeroAnd255AreLeftOutOfASearchByNames) {
    for (int code : {0, 255}) {
        Code(code);
        EXPECT_TRUE(Lance().empty()) << code;
        EXPECT_EQ(c->ErreurCherche, 0) << code;
        EXPECT_TRUE(Boites().empty()) << code;
    }
    c->codes[18 / 8] |= std::uint8_t(1u << (18 % 8));
    EXPECT_EQ(Lance(), Objets({"I"}));
    EXPECT_EQ(c->ErreurCherche, 0);
}

TEST_F(Recherche, UnknownNamesAreCheckedForTheGenreSought) {
    struct Cas {
        std::uint8_t genre;
        const char* nom;
        std::uint8_t erreur;
    };
    const Cas cas[] = {
        {14, "Vec(u)", 0}, {14, "u", 3}, {14, "vec(u)", 3}, {2, "[EF]", 0},     {2, "EF", 3},
        {3, "(EF)", 0},    {3, "d1", 0}, {4, "[EF)", 0},    {255, "Vec(u)", 0}, {255, "E F", 3},
    };
    for (const auto& k : cas) {
        c->genre = k.genre;
        Ecrit(c->Noms, k.nom);
        EXPECT_TRUE(Lance().empty()) << k.nom;
        EXPECT_EQ(c->ErreurCherche, k.erreur) << int(k.genre) << " " << k.nom;
    }
}

TEST_F(Recherche, ByAntecedentsInEveryAllowedOrder) {
    Code(18);
    for (auto ante : {"A;B", "B;A", "?;B", "A;?"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"I"})) << ante;
    }
    Ecrit(c->Ante, "A;C");
    EXPECT_TRUE(Lance().empty());

    Code(19);
    for (auto ante : {"A;B;C", "A;C;B", "B;A;C", "B;C;A", "C;A;B", "C;B;A"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"G"})) << ante;
    }

    Code(13);
    for (auto ante :
         {"A;B;C;D", "B;A;C;D", "A;B;D;C", "B;A;D;C", "C;D;A;B", "D;C;A;B", "C;D;B;A", "D;C;B;A"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"X"})) << ante;
    }
    Ecrit(c->Ante, "A;C;B;D");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 0);

    // Codes a client cannot ask for by name are searched by their antecedents:
    // a line named by its two points.
    ASSERT_EQ(Ligne("d droite (AC)"), 0);
    ASSERT_EQ(Entree("d").CodeConstruction, 173);
    Code(173);
    for (auto ante : {"A;C", "?;C"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"d"})) << ante;
        EXPECT_EQ(c->ErreurCherche, 0);
    }
}

// The further orders some constructions allow, and what an item names.
TEST_F(Recherche, AntecedentOrdersOfEachKindOfConstruction) {
    ASSERT_EQ(Execute({"P point libre sur la droite (AB)",
                       "S image de C par la symétrie d'axe (AB)", "b bissectrice de l'angle ABC"}),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    struct Cas {
        int code;
        const char* ante;
        const char* trouve; // "" for none
    };
    const Cas cas[] = {
        {6, "B;A", "P"},    {6, "A;B", "P"},   {28, "C;B;A", "S"}, {28, "B;A;C", ""},
        {42, "C;B;A", "b"}, {42, "B;A;C", ""}, {6, "A;0", ""},
    };
    for (const Cas& k : cas) {
        Code(k.code);
        Ecrit(c->Ante, k.ante);
        const auto trouves = Lance();
        EXPECT_EQ(c->ErreurCherche, 0) << k.code << " " << k.ante;
        EXPECT_EQ(trouves, *k.trouve ? std::vector<int>{Objet(k.trouve)} : std::vector<int>{})
            << k.code << " " << k.ante;
    }
    // An item that is no name is refused aloud, and only mismatches in silence.
    Code(18);
    Ecrit(c->Ante, "A;B C");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 4);
    c->Silencieux = 1;
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_TRUE(Boites().empty());
}

TEST_F(Recherche, ByExpressionsInRandomPositions) {
    Code(48);
    // Radius 2 always; the radius k*k equals 4 only in the current position.
    Ecrit(c->Exp, "2");
    EXPECT_EQ(Lance(), Objets({"c1"}));
    Ecrit(c->Exp, "k*k");
    EXPECT_EQ(Lance(), Objets({"c2"}));
    Ecrit(c->Exp, "4");
    EXPECT_TRUE(Lance().empty());
    Ecrit(c->Exp, "?");
    EXPECT_EQ(Lance(), Objets({"c1", "c2"}));

    // A refused expression: error 7, the figure untouched; silently no box at all.
    Ecrit(c->Exp, "2+");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 7);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites().back().legende, "Echec de la recherche par ChercheObj");
    c->Silencieux = 1;
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 7);
    EXPECT_TRUE(Boites().empty());

    Ecrit(c->Exp, "2;3");
    Lance();
    EXPECT_EQ(c->ErreurCherche, 6);
    Code(26);
    Ecrit(c->Exp, "2");
    Lance();
    EXPECT_EQ(c->ErreurCherche, 10);
}

// Rows of the search a client sees that the tests above leave out: what the
// name list and the code set do at their edges, and each refusal's text.
TEST_F(Recherche, EdgesOfTheListsAndTheRefusalTexts) {
    struct Cas {
        std::uint8_t genre;
        std::vector<int> codes;
        const char* noms;
        const char* ante;
        const char* exp;
        std::uint8_t erreur;
        std::vector<std::string_view> trouves; // names, in object order
    };
    const Cas cas[] = {
        // An empty item stands for every object of the code.
        {255, {1}, "A;;B", "", "", 0, {"A", "B", "C", "D"}},
        // Names narrow a search by antecedents.
        {255, {18}, "I", "A;B", "", 0, {"I"}},
        {255, {18}, "G", "A;B", "", 0, {}},
        // "0" stands only for a missing antecedent.
        {255, {18}, "", "0;B", "", 0, {}},
        // The genre is not looked at beside antecedents.
        {5, {18}, "", "A;B", "", 0, {"I"}},
        {255, {60}, "", "A", "2", 10, {}},
        {255, {24}, "", "", "2", 6, {}},
    };
    for (const auto& k : cas) {
        c->genre = k.genre;
        std::memset(c->codes, 0, 32);
        for (int code : k.codes)
            c->codes[code / 8] = static_cast<std::uint8_t>(c->codes[code / 8] | (1u << (code % 8)));
        Ecrit(c->Noms, k.noms);
        Ecrit(c->Ante, k.ante);
        Ecrit(c->Exp, k.exp);
        std::vector<int> attendus;
        for (auto n : k.trouves)
            attendus.push_back(Objet(n));
        EXPECT_EQ(Lance(), attendus) << k.noms << "|" << k.ante << "|" << k.exp;
        EXPECT_EQ(c->ErreurCherche, k.erreur) << k.noms << "|" << k.ante << "|" << k.exp;
    }

    // Each refusal's text, line breaks as a line feed then a carriage return.
    const std::pair<std::uint8_t, const char*> textes[] = {
        {5, "La liste Cherche^.Ante n'a pas le bon nombre d'éléments."},
        {6, "La liste Cherche^.Exp n'a pas le bon nombre d'éléments."},
        {9, "Cherche^.genre et Cherche^.code incompatibles."},
        {10, "CherchObj ne fait pas la recherche d'objets du code \n\rindiqué en\x13 fonction des "
             "expressions antécédentes."},
        {11, "CherchObj ne fait pas la recherche des barycentres \n\rni des polygones définis par "
             "sommets en fonction des antécédents."},
    };
    const struct {
        std::uint8_t genre;
        int code;
        const char *ante, *exp;
    } refus[] = {{255, 18, "A", ""},
                 {255, 24, "", "2"},
                 {5, 18, "", ""},
                 {255, 60, "A", "2"},
                 {255, 24, "A", ""}};
    for (std::size_t k = 0; k < std::size(refus); ++k) {
        c->genre = refus[k].genre;
        Code(refus[k].code);
        Ecrit(c->Noms, "");
        Ecrit(c->Ante, refus[k].ante);
        Ecrit(c->Exp, refus[k].exp);
        Lance();
        ASSERT_EQ(c->ErreurCherche, textes[k].first);
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].texte, Cp(textes[k].second));
        EXPECT_EQ(Boites()[0].legende, "Echec de la recherche par ChercheObj");
    }

    // A name in notation, cut to ten characters, in the entry found.
    Code(47);
    c->genre = 255;
    Ecrit(c->Ante, "");
    Ecrit(c->Exp, "");
    ASSERT_EQ(Ligne("Segment [AB]"), 0);
    Ecrit(c->Noms, "[AB]");
    ASSERT_EQ(Lance().size(), 1u);
    EXPECT_EQ(TexteCompte(c->Trouves[0].NomTrouve), "[AB]");
    EXPECT_EQ(c->Trouves[0].GenreTrouve, 2);
}

} // namespace
} // namespace kormila::test
