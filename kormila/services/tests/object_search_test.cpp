/*
 * Tests for the object search that a client runs on a figure, covering search by names, by
 * antecedents and by expressions, plus each refusal code and its message box. The fixture
 * Recherche builds a small figure with Cree and points a KormilaCherche record at it with genre
 * 255. Its Lance clears the boxes, calls ChercheObjets, checks that the object count is unchanged
 * and returns the numbers found. RechercheEnDetail builds its figure from text commands and gets
 * its record from NEWCHERCHE, which TearDown releases with DISPOSECHERCHE. Its Lance fills every
 * input, puts junk in every output, calls CHERCHEOBJ, and then checks the error, every entry and
 * the last box.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "object_search.h"
#include "random_source.h"
#include "services_fixture.h"

namespace kormila::test {
namespace {

// The first argument of Cree is the code the tests later search for: code 1 finds the points A to
// D, 18 finds I, 19 finds G, 13 finds X and 48 finds c1 and c2.
class Recherche : public FigureServices {
protected:
    void SetUp() override {
        // The base SetUp must run first, so the figure exists before any object is created in it.
        FigureServices::SetUp();
        // The free points are created first because the later constructions name them as
        // antecedents.
        Cree(1, "A", 0, 0);
        Cree(1, "B", 4, 0);
        Cree(1, "C", 1, 3);
        Cree(1, "D", 5, 2);
        Cree(18, "[AB];I");
        Cree(19, "ABC;G");
        Cree(13, "(AB);(CD);X");
        // k is created with the value 2, and circle c2 below uses k*k as its radius.
        Cree(115, "k", 2);
        Cree(48, "Uoxy;A;2;c1");
        Cree(48, "Uoxy;B;k*k;c2");
        c = std::make_unique<KormilaCherche>();
        // The search reads only the figure that FigureCible points to, as TheEntriesFound checks
        // with a second figure.
        c->FigureCible = &*f;
        // Genre 255 lets objects of any genre through: an empty name list then finds all 18
        // objects of this figure.
        c->genre = 255;
    }
    // The numbers found, after a search.
    std::vector<int> Lance() {
        // The boxes are cleared so that each search's message boxes are counted on their own.
        Boites().clear();
        const int n = f->NombreObjets;
        ChercheObjets(*c);
        // A search must leave the figure with as many objects as before, whatever temporary work
        // it does.
        EXPECT_EQ(f->NombreObjets, n);
        std::vector<int> trouves;
        // Only the first NombreTrouves entries are read; the later entries hold 255 as their
        // number.
        for (int i = 0; i < c->NombreTrouves; ++i)
            trouves.push_back(c->Trouves[i].NumeroTrouve);
        return trouves;
    }
    std::vector<int> Objets(std::initializer_list<std::string_view> noms) {
        std::vector<int> v;
        for (auto n : noms)
            v.push_back(Objet(n));
        // The numbers are sorted because the search reports objects in object order, so expected
        // and found numbers compare element by element.
        std::sort(v.begin(), v.end());
        return v;
    }
    void Code(int code) {
        // The 32 bytes hold 256 bits, one per code from 0 to 255, and they are all cleared, so
        // Code replaces the set rather than adding to it.
        std::memset(c->codes, 0, 32);
        // For example, code 18 sets byte 2 to bit 2, which is the value 4.
        c->codes[code / 8] = static_cast<std::uint8_t>(1u << (code % 8));
    }
    std::unique_ptr<KormilaCherche> c;
};

TEST_F(Recherche, ByNamesInObjectOrder) {
    // The names are given as B then A, but the results come out as A then B because they follow
    // object order.
    Ecrit(c->Noms, "B;A");
    EXPECT_EQ(Lance(), Objets({"A", "B"}));
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_EQ(TexteCompte(c->Trouves[0].NomTrouve), "A");
    EXPECT_EQ(c->Trouves[0].GenreTrouve, 1);
    EXPECT_EQ(c->Trouves[0].CodeTrouve, 1);
    // The entry after the two found holds 255 as its number.
    EXPECT_EQ(c->Trouves[2].NumeroTrouve, 255); // empty entries

    // Everything: the first 20 by number.
    Ecrit(c->Noms, "");
    const auto tous = Lance();
    // With no names and genre 255 every object is found; 18 is under the 20 entries a search can
    // hold.
    ASSERT_EQ(tous.size(), 18u);
    EXPECT_EQ(tous.front(), 1);

    // A genre narrows the search: points only.
    c->genre = 1;
    Ecrit(c->Noms, "A;k");
    EXPECT_EQ(Lance(), Objets({"A"}));
}

TEST_F(Recherche, BadNamesAndRecordsGiveTheirErrors) {
    // The blank inside "A B" makes the list malformed, which gives error 3 and exactly one box.
    Ecrit(c->Noms, "A B");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 3);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].legende, "Echec de la recherche par ChercheObj");
    EXPECT_EQ(Boites()[0].texte.substr(0, 36), "Liste Cherche^.Noms mal construite :");
    // The message breaks its line with "\n\r" right after its 36-character first part.
    EXPECT_EQ(Boites()[0].texte.substr(36, 2), "\n\r");
    // A silent search of the same malformed list shows no box and leaves ErreurCherche at 0, not
    // 3.
    c->Silencieux = 1;
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_TRUE(Boites().empty());
    c->Silencieux = 0;
    // The names are emptied so the table below tests the antecedent checks alone.
    Ecrit(c->Noms, "");

    struct Cas {
        std::uint8_t genre;
        std::vector<int> codes;
        const char* ante;
        std::uint8_t erreur;
    };
    // Each row is expected to give its own error code, and the code set is rebuilt for each row.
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
        // Even on a refusal the first entry is reset to the empty value 255.
        EXPECT_EQ(c->Trouves[0].NumeroTrouve, 255);
    }
}

// The search by names looks at the codes 1 to 254 only: 0 and 255 in the set
// are no error, and a set of nothing else finds nothing.
TEST_F(Recherche, CodesZeroAnd255AreLeftOutOfASearchByNames) {
    // A set holding only code 0 or only code 255 finds nothing, raises no error and shows no box.
    for (int code : {0, 255}) {
        Code(code);
        EXPECT_TRUE(Lance().empty()) << code;
        EXPECT_EQ(c->ErreurCherche, 0) << code;
        EXPECT_TRUE(Boites().empty()) << code;
    }
    // Code 18 is ORed into the set that still holds 255, and the search finds only I.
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
    // These rows show how unknown names are checked against the genre sought. For genre 14,
    // "Vec(u)" and "vec(u)" pass and "u" fails; for genre 2, "[EF]" passes and "EF" fails. Genres
    // 3 and 4 accept "(EF)", "d1" and "[EF)", while genre 255 refuses only "E F".
    const Cas cas[] = {
        {14, "Vec(u)", 0}, {14, "u", 3}, {14, "vec(u)", 0}, {2, "[EF]", 0},     {2, "EF", 3},
        {3, "(EF)", 0},    {3, "d1", 0}, {4, "[EF)", 0},    {255, "Vec(u)", 0}, {255, "E F", 3},
    };
    for (const auto& k : cas) {
        c->genre = k.genre;
        Ecrit(c->Noms, k.nom);
        // Every name here is unknown in the figure, so nothing is found even when the name passes
        // its check.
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
    // A and C have no midpoint in the figure, so the result is empty with no error.
    EXPECT_TRUE(Lance().empty());

    Code(19);
    // The centroid of three points is found with its points in any of the six orders.
    for (auto ante : {"A;B;C", "A;C;B", "B;A;C", "B;C;A", "C;A;B", "C;B;A"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"G"})) << ante;
    }

    Code(13);
    // For the intersection, the two points of each line may swap and the two lines may swap,
    // giving these eight orders.
    for (auto ante :
         {"A;B;C;D", "B;A;C;D", "A;B;D;C", "B;A;D;C", "C;D;A;B", "D;C;A;B", "C;D;B;A", "D;C;B;A"}) {
        Ecrit(c->Ante, ante);
        EXPECT_EQ(Lance(), Objets({"X"})) << ante;
    }
    // Mixing the points of the two lines matches nothing, and the error stays 0.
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
        // Code 173 is found by its antecedents, either both given or one left as "?".
        EXPECT_EQ(Lance(), Objets({"d"})) << ante;
        EXPECT_EQ(c->ErreurCherche, 0);
    }
}

// The further orders some constructions allow, and what an item names.
TEST_F(Recherche, AntecedentOrdersOfEachKindOfConstruction) {
    // If the commands fail, the first box's text is printed to show why.
    ASSERT_EQ(Execute({"P point libre sur la droite (AB)",
                       "S image de C par la symétrie d'axe (AB)", "b bissectrice de l'angle ABC"}),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    struct Cas {
        int code;
        const char* ante;
        const char* trouve; // "" for none
    };
    // Code 6 (a point on a line) accepts its line's two points in either order. Codes 28
    // (symmetric image) and 42 (bisector) are found with C;B;A but not with B;A;C. "A;0" finds
    // nothing because P's second antecedent is B, not a missing one.
    const Cas cas[] = {
        {6, "B;A", "P"},    {6, "A;B", "P"},   {28, "C;B;A", "S"}, {28, "B;A;C", ""},
        {42, "C;B;A", "b"}, {42, "B;A;C", ""}, {6, "A;0", ""},
    };
    for (const Cas& k : cas) {
        Code(k.code);
        Ecrit(c->Ante, k.ante);
        const auto trouves = Lance();
        EXPECT_EQ(c->ErreurCherche, 0) << k.code << " " << k.ante;
        // An empty trouve string expects no result; otherwise it expects the number of that one
        // name.
        EXPECT_EQ(trouves, *k.trouve ? std::vector<int>{Objet(k.trouve)} : std::vector<int>{})
            << k.code << " " << k.ante;
    }
    // An item that is no name is refused aloud, and only mismatches in silence.
    Code(18);
    // "B C" is not a name, so the search is refused with error 4 and a box.
    Ecrit(c->Ante, "A;B C");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 4);
    c->Silencieux = 1;
    // In silence the same list gives error 0 and no box.
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 0);
    EXPECT_TRUE(Boites().empty());
}

TEST_F(Recherche, ByExpressionsInRandomPositions) {
    // Code 48 is the circle code given to c1 and c2 in SetUp.
    Code(48);
    // Radius 2 always; the radius k*k equals 4 only in the current position.
    Ecrit(c->Exp, "2");
    // The expression "2" matches c1's radius but not c2's.
    EXPECT_EQ(Lance(), Objets({"c1"}));
    Ecrit(c->Exp, "k*k");
    EXPECT_EQ(Lance(), Objets({"c2"}));
    Ecrit(c->Exp, "4");
    // "4" does not match c2, although k*k is 4 with k at 2.
    EXPECT_TRUE(Lance().empty());
    Ecrit(c->Exp, "?");
    // "?" matches any radius, so both circles are found.
    EXPECT_EQ(Lance(), Objets({"c1", "c2"}));

    // A refused expression: error 7, the figure untouched; silently no box at all.
    Ecrit(c->Exp, "2+");
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 7);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites().back().legende, "Echec de la recherche par ChercheObj");
    // Unlike a malformed name list, a silent refused expression keeps error 7 but shows no box.
    c->Silencieux = 1;
    EXPECT_TRUE(Lance().empty());
    EXPECT_EQ(c->ErreurCherche, 7);
    EXPECT_TRUE(Boites().empty());

    // Two items for a circle's single expression give error 6, the wrong count.
    Ecrit(c->Exp, "2;3");
    Lance();
    EXPECT_EQ(c->ErreurCherche, 6);
    // Code 26 cannot be searched by expressions, which gives error 10.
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
    // In each row the names, antecedents and expressions are set together, and the results are
    // compared in object order.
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
        // The names are emptied so that each row is refused only by its antecedents, its
        // expressions or its genre.
        Ecrit(c->Noms, "");
        Ecrit(c->Ante, refus[k].ante);
        Ecrit(c->Exp, refus[k].exp);
        Lance();
        ASSERT_EQ(c->ErreurCherche, textes[k].first);
        // Each refusal shows exactly one box with the search's failure title.
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].texte, Cp(textes[k].second));
        EXPECT_EQ(Boites()[0].legende, "Echec de la recherche par ChercheObj");
    }

    // A name in notation, cut to ten characters, in the entry found.
    Code(47);
    c->genre = 255;
    Ecrit(c->Ante, "");
    Ecrit(c->Exp, "");
    // The segment [AB] is created here and is found by its notation with genre 2.
    ASSERT_EQ(Ligne("Segment [AB]"), 0);
    Ecrit(c->Noms, "[AB]");
    ASSERT_EQ(Lance().size(), 1u);
    EXPECT_EQ(TexteCompte(c->Trouves[0].NomTrouve), "[AB]");
    EXPECT_EQ(c->Trouves[0].GenreTrouve, 2);
}


// The search as a client reaches it, row by row, on a figure of four free
// points A (0, 0), B (4, 0), C (0, 3), D (5, 5), the midpoint I of [AB], the
// segment [AB], the circle c of centre A and radius 2, the lines (AB) and
// (CD), their intersection X and the centroid G of ABC.
class RechercheEnDetail : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        // The random source is seeded with a fixed value, so positions are the same on every run.
        InitialiseHasard(5);
        ASSERT_EQ(Execute({"A point libre", "Objet libre A, paramètres: 0, 0", "B point libre",
                           "Objet libre B, paramètres: 4, 0", "C point libre",
                           "Objet libre C, paramètres: 0, 3", "D point libre",
                           "Objet libre D, paramètres: 5, 5", "I milieu du segment [AB]",
                           "Segment [AB]", "c cercle de centre A et de rayon 2 (unité Uoxy)",
                           "Droite (AB)", "Droite (CD)",
                           "X point d'intersection des droites (AB) et (CD)",
                           "G centre de gravité du triangle ABC"}),
                  0);
        // The figure holds 19 objects: the 11 objects the commands create plus objects that exist
        // beforehand, such as o and Roxy, which the entries show.
        ASSERT_EQ(f->NombreObjets, 19);
        // NEWCHERCHE fills c, which TearDown passes to DISPOSECHERCHE before the base TearDown
        // runs.
        NEWCHERCHE(&*f, &c);
    }
    void TearDown() override {
        DISPOSECHERCHE(&c);
        FigureServices::TearDown();
    }
    struct Rangee {
        const char* cas;
        std::uint8_t genre;
        std::vector<int> codes;
        const char *noms, *ante, *exp;
        std::uint8_t silencieux;
        std::uint8_t erreur;
        std::vector<std::string_view> trouves; // in object order
        // nullptr skips the box check for rows whose text varies or is not of interest.
        const char* boite;                     // the box's text; "" none; nullptr unchecked
    };
    void Lance(const Rangee& l) {
        SCOPED_TRACE(l.cas);
        c->genre = l.genre;
        std::memset(c->codes, 0, 32);
        for (int code : l.codes)
            c->codes[code / 8] = std::uint8_t(c->codes[code / 8] | (1u << (code % 8)));
        Ecrit(c->Noms, l.noms);
        Ecrit(c->Ante, l.ante);
        Ecrit(c->Exp, l.exp);
        c->Silencieux = l.silencieux;
        // What a previous search or the client left in the results.
        c->ErreurCherche = 9;
        c->NombreTrouves = 7;
        std::memset(static_cast<void*>(c->Trouves), 0x41, sizeof c->Trouves);
        Boites().clear();
        const int n = f->NombreObjets;
        // The object count is read before the search so the check below can show the search adds
        // no objects.
        CHERCHEOBJ(&c);
        EXPECT_EQ(f->NombreObjets, n);
        EXPECT_EQ(c->ErreurCherche, l.erreur);
        std::vector<int> attendus, trouves;
        for (auto nom : l.trouves)
            attendus.push_back(Objet(nom));
        for (int k = 0; k < c->NombreTrouves; ++k)
            trouves.push_back(c->Trouves[k].NumeroTrouve);
        EXPECT_EQ(trouves, attendus);
        // Every entry past the count must be reset to 255, an empty name and a valid flag of 0.
        for (int k = c->NombreTrouves; k < 20; ++k) {
            const auto& t = c->Trouves[k];
            EXPECT_TRUE(t.NumeroTrouve == 255 && t.GenreTrouve == 255 && t.CodeTrouve == 255 &&
                        t.NomTrouve[0] == 0 && t.InvalideTrouve == 0)
                << "entry " << k << " left empty";
        }
        if (!l.boite)
            return;
        if (!*l.boite) {
            EXPECT_TRUE(Boites().empty());
        } else {
            // A refused expression's line shows its own boxes first.
            ASSERT_FALSE(Boites().empty());
            EXPECT_EQ(Boites().back().texte, Cp(l.boite));
            EXPECT_EQ(Boites().back().legende, "Echec de la recherche par ChercheObj");
        }
    }
    KormilaCherche* c = nullptr;
};

TEST_F(RechercheEnDetail, EachRowAsTheClientSeesIt) {
    // Genre 1 finds these eight points, starting with o, which exists before any command.
    const std::vector<std::string_view> points = {"o", "A", "B", "C", "D", "I", "X", "G"};
    // The genres 17, 19, 21 and 22 search without error, whereas 0, 18, 20, 23 and 254 give error
    // 1.
    const Rangee lignes[] = {
        {"genres accepted: 17", 17, {}, "", "", "", 0, 0, {}, ""},
        {"genres accepted: 19", 19, {}, "", "", "", 0, 0, {}, ""},
        {"genres accepted: 21", 21, {}, "", "", "", 0, 0, {}, ""},
        {"genres accepted: 22", 22, {}, "", "", "", 0, 0, {}, ""},
        {"genre 1: the points", 1, {}, "", "", "", 0, 0, points, ""},
        {"genre 0 refused", 0, {}, "", "", "", 0, 1, {}, "Cherche^.genre proposé n'existant pas"},
        {"genre 18 refused", 18, {}, "", "", "", 0, 1, {}, "Cherche^.genre proposé n'existant pas"},
        {"genre 20 refused", 20, {}, "", "", "", 0, 1, {}, "Cherche^.genre proposé n'existant pas"},
        {"genre 23 refused", 23, {}, "", "", "", 0, 1, {}, "Cherche^.genre proposé n'existant pas"},
        {"genre 254 refused", 254, {}, "", "", "", 0, 1, {}, "Cherche^.genre proposé n'existant pas"},
        {"a silent refusal sets its code without a box", 20, {}, "", "", "", 1, 1, {}, ""},
        {"order: the codes after the genre, lowest first", 1, {25, 47}, "", "", "", 0, 8, {},
         "Certains éléments de Cherche^.Codes ne conviennent pas."},
        {"an empty name: every object of the code", 255, {1}, "", "", "", 0, 0,
         {"A", "B", "C", "D"}, ""},
        {"a union over the codes", 255, {18, 19}, "", "", "", 0, 0, {"I", "G"}, ""},
        {"a name found of another code", 255, {1}, "I", "", "", 0, 0, {}, ""},
        {"a name found of another genre", 5, {}, "A", "", "", 0, 0, {}, ""},
        {"a segment by its notation", 255, {}, "[AB]", "", "", 0, 0, {"[AB]"}, ""},
        {"a segment by its other notation", 255, {}, "[BA]", "", "", 0, 0, {"[AB]"}, ""},
        {"a line by its notation", 255, {}, "(AB)", "", "", 0, 0, {"(AB)"}, ""},
        {"a malformed unknown name", 255, {}, "A B", "", "", 0, 3, {},
         "Liste Cherche^.Noms mal construite :\n\rCertains noms ne conviennent pas(/Genre "
         "cherché), OU la liste comporte des blancs ou un mauvais séparateur."},
        {"a well-formed unknown name", 1, {}, "Z", "", "", 0, 0, {}, ""},
        {"an unknown vector in the figure's notation", 14, {}, "vec(w)", "", "", 0, 0, {}, ""},
        {"an unknown name checked as the code's genre", 255, {48}, "Z9", "", "", 0, 0, {}, ""},
        {"a name cut to ten characters, silent", 255, {}, "ABCDEFGHIJKL", "", "", 1, 0, {}, ""},
        {"a name cut to ten characters, aloud", 255, {}, "ABCDEFGHIJKL", "", "", 0, 3, {},
         nullptr},
        {"antecedents without a code", 255, {}, "", "A;B", "", 0, 2, {},
         "Pour une recherche à l'aide des antécédents ou des expressions, Cherche^.codesdoit "
         "comporter UN code exactement."},
        {"the antecedent path checks no genre", 200, {18}, "", "A;B", "", 0, 0, {"I"}, ""},
        {"code 255 by antecedents", 255, {255}, "", "A", "", 0, 5, {}, nullptr},
        {"any antecedent twice", 255, {18}, "", "?;?", "", 0, 0, {"I"}, ""},
        {"a malformed antecedent", 255, {18}, "", "A;B C", "", 0, 4, {},
         "Liste Cherche^.Ante mal construite :\n\rCertains noms ne conviennent pas, OU la liste "
         "comporte des blancs ou un mauvais séparateur."},
        {"a refused expression", 255, {48}, "", "", "2+", 0, 7, {},
         "Une donnée \"anormale\" dans La liste Cherche^.Exp."},
        {"a radius within 0.1", 255, {48}, "", "", "2.09", 0, 0, {"c"}, ""},
        {"a radius 0.1 away", 255, {48}, "", "", "2.11", 0, 0, {}, ""},
    };
    // Each row runs on a fresh set of inputs, so no row depends on the one before it.
    for (const auto& l : lignes)
        Lance(l);
    // clang-format off
    const Rangee autres[] = {
        {"the first code's genre is checked before a later refused code", 2, {18, 25}, "", "",
         "", 0, 9, {}, "Cherche^.genre et Cherche^.code incompatibles."},
        {"a predefined object by its name", 255, {}, "ox", "", "", 0, 0, {"ox"}, ""},
        {"any non-zero silence is silent", 255, {}, "A B", "", "", 2, 0, {}, ""},
        {"an unknown line notation checked as a point", 255, {18}, "(PQ)", "", "", 0, 3, {},
         nullptr},
        {"an unknown line notation, any genre", 255, {}, "(PQ)", "", "", 0, 0, {}, ""},
        {"codes of two genres: names checked for any genre", 255, {18, 48}, "(PQ)", "", "", 0,
         0, {}, ""},
        {"codes of one genre: names checked for it", 255, {18, 19}, "(PQ)", "", "", 0, 3, {},
         nullptr},
        {"a list ending in its separator", 255, {1}, "A;B;", "", "", 0, 0, {"A", "B"}, ""},
        {"a bad name stops the search", 255, {}, "A;x y;B", "", "", 0, 3, {}, nullptr},
        {"one antecedent too many", 255, {18}, "", "A;B;C", "", 0, 5, {}, nullptr},
        {"an empty antecedent item", 255, {18}, "", "A;", "", 0, 4, {}, nullptr},
        {"a curve by its antecedent, no expression", 255, {26}, "", "A", "", 0, 0, {}, ""},
        {"code 0 by antecedents", 255, {0}, "", "A", "", 0, 5, {}, nullptr},
        {"names beside antecedents are checked as the code's genre", 255, {18}, "(PQ)", "A;B", "",
         0, 3, {}, nullptr},
    };
    // clang-format on
    for (const auto& l : autres)
        Lance(l);
    // Each of these codes is accepted alone; only codes 1, 111 and 115 have objects in this
    // figure.
    for (int code : {1, 24, 26, 99, 111, 112, 115, 118, 120, 122, 149, 153})
        Lance({"codes accepted", 255, {code}, "", "", "", 0, 0,
               code == 1     ? std::vector<std::string_view>{"A", "B", "C", "D"}
               : code == 111 ? std::vector<std::string_view>{"ox", "oy"}
               : code == 115 ? std::vector<std::string_view>{"time"}
                             : std::vector<std::string_view>{},
               ""});
    // These codes refuse expressions with error 10.
    for (int code : {26, 60, 90, 120, 121})
        Lance({"no search by expressions", 255, {code}, "", "", "2", 0, 10, {}, nullptr});
    // These codes are refused as search codes with error 8.
    for (int code : {25, 100, 110, 113, 114, 119, 123, 148, 154, 254})
        Lance({"codes refused", 255, {code}, "", "", "", 0, 8, {},
               "Certains éléments de Cherche^.Codes ne conviennent pas."});
}

// Everything found, the entries' fields, twenty at most, the results reset by
// each search, and the figure the record names.
TEST_F(RechercheEnDetail, TheEntriesFound) {
    Ecrit(c->Noms, "A;B;C");
    CHERCHEOBJ(&c);
    ASSERT_EQ(c->NombreTrouves, 3);
    // A refused search clears the results of the search before it.
    c->genre = 20;
    CHERCHEOBJ(&c);
    EXPECT_EQ(c->ErreurCherche, 1);
    EXPECT_EQ(c->NombreTrouves, 0);
    // Every entry is checked, not only those past the new count of 0.
    for (const auto& t : c->Trouves) {
        EXPECT_EQ(t.NumeroTrouve, 255);
        EXPECT_EQ(t.GenreTrouve, 255);
        EXPECT_EQ(t.CodeTrouve, 255);
        EXPECT_EQ(t.NomTrouve[0], 0);
        EXPECT_EQ(t.InvalideTrouve, 0);
    }

    c->genre = 255;
    Ecrit(c->Noms, "");
    CHERCHEOBJ(&c);
    // All 19 objects are found, and object number 1 is o.
    ASSERT_EQ(c->NombreTrouves, 19);
    EXPECT_EQ(c->Trouves[0].NumeroTrouve, 1);
    EXPECT_EQ(c->Trouves[0].GenreTrouve, 1);
    EXPECT_EQ(c->Trouves[0].CodeTrouve, f->ObjetsFigure[1].CodeConstruction);
    EXPECT_EQ(TexteCompte(c->Trouves[0].NomTrouve), "o");
    EXPECT_EQ(TexteCompte(c->Trouves[3].NomTrouve), "Roxy");
    EXPECT_EQ(TexteCompte(c->Trouves[13].NomTrouve), "[AB]");
    EXPECT_EQ(c->Trouves[13].GenreTrouve, 2);
    EXPECT_EQ(c->Trouves[13].CodeTrouve, 47);

    // Six more points bring the figure to 25 objects, but the results stop at 20, ending at object
    // number 20.
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(Ligne(NomNumerote('P', k) + " point libre"), 0);
    CHERCHEOBJ(&c);
    ASSERT_EQ(c->NombreTrouves, 20);
    EXPECT_EQ(c->Trouves[19].NumeroTrouve, 20);

    // An invalid object says so in its entry.
    ASSERT_EQ(Execute({"p droite parallèle à (AB) passant par C",
                       "Y point d'intersection des droites (AB) et p"}),
              0);
    Ecrit(c->Noms, "Y");
    CHERCHEOBJ(&c);
    ASSERT_EQ(c->NombreTrouves, 1);
    EXPECT_EQ(c->Trouves[0].InvalideTrouve, 1);

    // A second figure is not looked at.
    FigureDeTest autre;
    // The second figure also holds an A, but only f's A is returned and the other figure's count
    // stays at 10.
    ASSERT_EQ(ExecuteTexteFigure(*autre, "A point libre\r\nB point libre", 1), 0);
    Ecrit(c->Noms, "A");
    CHERCHEOBJ(&c);
    ASSERT_EQ(c->NombreTrouves, 1);
    EXPECT_EQ(c->Trouves[0].NumeroTrouve, Objet("A"));
    EXPECT_EQ(autre->NombreObjets, 10);
}

// Antecedent positions left empty, and the orders the parallel allows.
TEST_F(RechercheEnDetail, EmptyAntecedentsAndSwappedOrders) {
    // Q is a point on the line p, so code 6 has p and a missing antecedent.
    ASSERT_EQ(Execute({"p droite parallèle à (CD) passant par A", "Q point libre sur la droite p"}),
              0);
    const struct {
        int code;
        const char* ante;
        const char* trouve;
    } cas[] = {
        {6, "p;0", "Q"}, {6, "p;?", "Q"}, {6, "p;A", ""},
        // "0" is never swapped into place, but the item before it is.
        {6, "0;p", "Q"},
        // The parallel keeps its line's two points, then its point.
        {39, "C;D;A", "p"}, {39, "D;C;A", "p"}, {39, "A;C;D", ""},
    };
    for (const auto& k : cas) {
        Lance({"", 255, {k.code}, "", k.ante, "", 0, 0,
               *k.trouve ? std::vector<std::string_view>{k.trouve}
                         : std::vector<std::string_view>{},
               ""});
    }
}

// A vector in the figure's own notation "vec(u)" is found by its name.
TEST_F(RechercheEnDetail, AVectorByItsNameInTheFiguresNotation) {
    // The vector is created in the figure's own notation and is then found by the same name under
    // genre 14.
    ASSERT_EQ(Execute({"vec(u) (1,0) (repère Roxy)"}), 0);
    Lance({"a vector by its name", 14, {}, "vec(u)", "", "", 0, 0, {"vec(u)"}, ""});
}

// The search by expressions: the figure as it was, tolerances on numbers and
// vectors, items that stand for anything, objects invalid together, and no
// predefined object among the candidates.
TEST_F(RechercheEnDetail, ByExpressions) {
    // These commands add integers with different bounds, a radius derived from a free real and two
    // vectors for tolerance checks.
    ASSERT_EQ(Execute({"n entier libre de [0,10]", "m entier libre de [0,5]",
                       "q entier libre de [1,5]", "x réel libre", "r = rac(x)",
                       "c5 cercle de centre A et de rayon r (unité Uoxy)",
                       "vec(u) (1,0) (repère Roxy)", "vec(w) = vec(u)",
                       "vec(z) (1,1) (repère Roxy)"}),
              0);
    // The figure's used value slots are copied so the search can be shown to leave them unchanged.
    auto valeursFigure = [&] {
        return std::vector<Real6>(f->PoolValeurs.slots.begin(),
                                  f->PoolValeurs.slots.begin() + f->ValeursUtilisees);
    };
    const auto valeurs = valeursFigure();
    // The flag is cleared first, so the check after the search proves the search does not set it.
    f->Modifiee = false;
    Lance({"the circle found", 255, {48}, "c", "", "2", 0, 0, {"c"}, ""});
    EXPECT_EQ(valeursFigure(), valeurs);
    EXPECT_FALSE(f->Modifiee);

    // For code 74, "0;?;?" fixes only the lower bound 0, which keeps n and m but not q, whose
    // lower bound is 1.
    Lance({"any upper bound and step", 255, {74}, "", "", "0;?;?", 0, 0, {"n", "m"}, ""});
    // Giving all three bounds, 0, 10 and 1, leaves only n.
    Lance({"all three given", 255, {74}, "", "", "0;10;1", 0, 0, {"n"}, ""});
    Lance({"invalid together", 255, {48}, "c5", "", "r", 0, 0, {"c5"}, ""});
    // vec(w) has code 94 and equals vec(u), so the expression vec(u) finds it.
    Lance({"a vector expression", 255, {94}, "", "", "vec(u)", 0, 0, {"vec(w)"}, ""});
    // The offset 0.05·(1,1) has a length of about 0.07, which is within 0.1; 0.2·(1,1) has a
    // length of about 0.28, which is outside it.
    Lance({"a vector within 0.1", 255, {94}, "", "", "vec(u)+0.05vec(z)", 0, 0, {"vec(w)"},
           ""});
    Lance({"a vector 0.2 away", 255, {94}, "", "", "vec(u)+0.2vec(z)", 0, 0, {}, ""});
    // No object named w"w1 to w"w4 or w"10 to w"40 remains after these searches.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Objet(std::string("w\"w") + char('0' + k)), 0);
        EXPECT_EQ(Objet(std::string("w\"") + char('0' + k) + '0'), 0);
    }

    // No candidate at all: the refused item is never tried.
    Lance({"no candidate, bad item", 255, {87}, "", "", "zz+", 0, 0, {}, ""});
}
} // namespace
} // namespace kormila::test
