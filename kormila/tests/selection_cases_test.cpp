// The selection kinds through the export, on figures written in the figure
// language: each case names the lines added to a common figure and the members
// it expects.
#include <algorithm>
#include <sstream>

#include "kormila.h"
#include "language_fixture.h"
#include "style.h"

namespace kormila::test {
namespace {

// Objects 9 to 22 of the common figure, in this order: A B [AB] d c P x k f I C u vec(v) w.
constexpr std::string_view kFigure[] = {
    "A point libre",
    "Objet libre A, paramètres: 1, 2",
    "B point libre",
    "Objet libre B, paramètres: 3, 1",
    "Segment [AB]",
    "d droite (AB)",
    "c cercle de centre A passant par B",
    "P point libre sur le segment [AB]",
    "x réel libre de [0,10]",
    "k entier libre de [0,5]",
    "f fonction: t|->t^2",
    "I milieu du segment [AB]",
    "C point de coordonnées (1,2) dans le repère Roxy",
    "u suite définie à partir de 0 par u(n)=n^2",
    "vec(v) (1,2) (repère Roxy)",
    "w affichage du scalaire x (2 décimales)",
};

// Objects 23 on: one of each genre the common figure lacks.
constexpr std::string_view kAutres[] = {
    "K cadre de diagonale [AB]",
    "vec(v2) (0,1) (repère Roxy)",
    "R repère (A,vec(v),vec(v2)) (graduations: 1,1)",
    "D droite munie du repère (A,vec(v)) graduation 1",
    "Demi-droite [AB)",
    "hp demi-plan fermé limité par la droite (AB) et contenant C",
    "cb courbe définie par Y=X^2-1, X décrivant [-1,1] (20 points, repère Roxy)",
    "ar arc d'origine A et d'extrémité B sur un cercle de centre C",
    "t1 translation de vecteur vec(v)",
    "R3 rectangle de diagonale [AB]",
    "P2 polygone ABC",
    "qt (touche Q) quitter un mode trace",
    "r réel libre",
};

class CasSelection : public TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        // The helpers go through cible rather than f, so the table-driven test can aim them at the
        // fresh figure it builds for each case.
        cible = &*f;
    }
    // Index of the object with that name in cible, after conversion with Cp; 0 means no such
    // object, which Attendus reports as a failure.
    int Nom(std::string_view nom) { return ObjetDeNom(*cible, Cp(nom)); }
    Figure* cible = nullptr;
    // Members from a list of numbers, ranges "a-b" and names.
    std::vector<int> Attendus(std::string_view liste) {
        std::vector<int> r;
        std::istringstream in{std::string(liste)};
        std::string mot;
        while (in >> mot) {
            // A token that starts with a digit is a number or a range: "9-22" gives a = 9, b = 22
            // and pushes 9 to 22, while "4" has no dash, so b = a and only 4 is pushed. Names such
            // as "[AB]" or "vec(v)" start with another character and go to the name lookup.
            if (std::isdigit(static_cast<unsigned char>(mot[0]))) {
                const auto tiret = mot.find('-');
                const int a = std::stoi(mot.substr(0, tiret));
                const int b = tiret == std::string::npos ? a : std::stoi(mot.substr(tiret + 1));
                for (int i = a; i <= b; ++i)
                    r.push_back(i);
            } else {
                const int i = Nom(mot);
                EXPECT_NE(i, 0) << mot;
                r.push_back(i);
            }
        }
        // Sorted because Membres lists indices in ascending order; duplicates are kept, so a
        // member listed twice makes the comparison fail.
        std::sort(r.begin(), r.end());
        return r;
    }
    // Asks CONSTRUITSELECTION for kind genre on cible as 32 bytes, one bit for each object index
    // from 0 to 255, and returns the indices whose bit is set.
    std::vector<int> Membres(int genre) {
        std::uint8_t octets[32];
        std::fill(std::begin(octets), std::end(octets), 0xFF); // overwritten whole
        CONSTRUITSELECTION(cible, std::int16_t(genre), octets);
        std::vector<int> r;
        // Bit i is bit i % 8 of byte i / 8, lowest bit first: object 9 is the value 2 in byte 1.
        // The bytes start as 0xFF, so any byte the export did not write would show up as eight
        // extra members.
        for (int i = 0; i < 256; ++i)
            if (octets[i / 8] >> (i % 8) & 1)
                r.push_back(i);
        return r;
    }
    // Sets or clears kStyleCache in the named object's style; the result is cast back to 16 bits
    // because the bit operations promote it to int.
    void Cache(std::string_view nom, bool cache) {
        auto& style = cible->ObjetsFigure[std::size_t(Nom(nom))].StyleObjet;
        style = static_cast<std::uint16_t>(cache ? style | kStyleCache : style & ~kStyleCache);
    }
};

TEST_F(CasSelection, EachKindOnFiguresOfTheLanguage) {
    struct Cas {
        const char* lignes; // added after the common figure, ";"-separated
        const char*
            reglage; // direct changes: "-A" hides A, "+Roxy" shows Roxy, "!P" makes P invalid
        // Several genres share one row when they must give the same members.
        std::vector<int> genres;
        const char* membres;
    };
    // Expected members are read by Attendus: numbers and ranges are raw indices (1 to 8 are the
    // predefined objects), and names are looked up in the case's own figure, so "1-255" means
    // every index and "" means an empty set.
    const Cas cas[] = {
        // The common figure, kinds by genre.
        {"", "", {1}, "1 A B P I C"},
        {"", "", {3}, "c"},
        {"", "", {5}, "4"},
        {"", "", {10}, "1 A B [AB] P I C"},
        {"", "", {12}, "1 2 3 A B d P I C"},
        {"", "", {13}, "1 2 3 A B [AB] d P I C"},
        {"", "", {15}, "8 x k"},
        {"", "", {22}, "u"},
        {"", "", {79}, "f"},
        {"", "", {85}, "5 6 vec(v)"},
        {"", "", {86}, "7"},
        {"", "", {95}, "1 5 6 8 A B P x k f I C u vec(v)"},
        // Kinds with rules of their own.
        {"", "", {9}, "P x k"},
        {"", "", {16}, "A B [AB] d c P I C w"},
        {"", "", {17}, "4 A B [AB] d c P I C w"},
        {"", "", {18}, "A B [AB] d c P I"},
        {"", "", {19}, "9-22"},
        {"", "", {20}, "A B d c P x k f I C u vec(v) w"},
        {"", "", {21}, "1 2 3 A B P I C"},
        {"", "", {51}, "4 A B [AB] d c P I C w"},
        {"", "", {52}, "[AB] d c"},
        {"", "", {53}, "[AB] d"},
        {"", "", {54}, "A B P I C"},
        {"", "", {58, 92, 87}, "4"},
        {"", "", {65}, "c"},
        {"", "", {69}, "A B P"},
        {"", "", {70}, "x k"},
        {"", "", {71, 76, 100, 101}, "A B P x k"},
        {"", "", {72}, "1 8 A B P x k I C"},
        {"", "", {73, 75, 78, 93, 94, 97, 98}, ""},
        {"", "", {74}, "4 9-22"},
        {"", "", {77}, "1-22"},
        {"", "", {96}, "9-22"},
        {"", "", {99}, "x k"},
        {"", "", {102}, "4 A B P x k"},
        {"", "", {103}, "4 A B [AB] d c P I C"},
        {"", "", {0, 2, 6, 8, 104, 255, -1}, "1-255"},
        // Access forbidden: gone from every kind but 17 and 78.
        {"Objets d'accès interdit: B", "", {1}, "1 A P I C"},
        {"Objets d'accès interdit: B", "", {17}, "4 A B [AB] d c P I C w"},
        {"Objets d'accès interdit: B", "", {77}, "1-9 11-22"},
        {"Objets d'accès interdit: B", "", {78}, "B"},
        {"Objets d'accès interdit: B", "", {0, 8}, "1-9 11-255"},
        {"Objets d'accès interdit: Roxy", "", {51}, "A B [AB] d c P I C w"},
        // Protection, hidden objects and Roxy.
        {"Objets protégés: A", "-d", {1}, "1 A B P I C"},
        {"Objets protégés: A", "-d", {16}, "B [AB] c P I C w"},
        {"Objets protégés: A", "-d", {17}, "4 A B [AB] d c P I C w"},
        {"Objets protégés: A", "-d", {19}, "10-22"},
        {"Objets protégés: A", "-d", {54}, "B P I C"},
        {"Objets protégés: A", "-d", {73}, "A"},
        {"Objets protégés: A", "-d", {87}, "4 d"},
        {"Objets protégés: c", "-c +Roxy", {87}, ""},
        {"", "+Roxy", {16}, "4 A B [AB] d c P I C w"},
        {"Objets protégés: Roxy, A", "", {73}, "4 A"},
        {"Objets protégés: Roxy, A", "", {74}, "10-22"},
        {"", "!P !I", {17}, "4 A B [AB] d c C w"},
        {"", "!P", {69}, "A B"},
        {"", "!P", {101}, "A B x k"},
        {"", "!P", {9}, "P x k"},
        {"", "^P ^k", {69}, "A B"},
        {"", "^P ^k", {9, 99}, "x"},
        {"", "^P ^k", {71, 76, 100, 101}, "A B x"},
        {"", "^P ^k", {102}, "4 A B x"},
        // Piloting and reminders.
        {"Objets libres bloqués: x", "", {71, 76}, "A B P k"},
        {"Objets libres bloqués: x", "", {70}, "k"},
        {"Objets libres bloqués: x", "", {75}, "x"},
        {"Objets libres bloqués: x\r\nObjets protégés: x", "", {75}, ""},
        {"Objets libres bloqués: x\r\nObjets d'accès interdit: x", "", {75}, ""},
        {"Pilotage en boucle pour: k", "", {98}, "k"},
        {"Pilotage en boucle pour: k", "", {99}, "x"},
        {"Pilotage en boucle pour: k\r\nObjets protégés: k", "", {98}, ""},
        {"Pilotage en boucle pour: k\r\nObjets protégés: k", "", {99}, "x"},
        {"Objets protégés à rappel limité: A\r\nObjets d'accès interdit: B", "", {96}, "11-22"},
    };
    for (const Cas& c : cas) {
        // Each case gets a fresh figure, so the settings lines and direct changes of one row never
        // reach the next.
        auto g = std::make_unique<FigureDeTest>();
        cible = &**g;
        std::string texte;
        for (auto l : kFigure)
            texte += std::string(l) + "\r\n";
        if (*c.lignes)
            texte += std::string(c.lignes) + "\r\n";
        // On failure the message adds the text of the first box shown, if any, to tell why the
        // figure did not run.
        ASSERT_EQ(ExecuteTexteFigure(*cible, Cp(texte), 1), 0)
            << c.lignes << (Boites().empty() ? "" : ": " + Boites()[0].texte);
        // The common figure makes objects 9 to 22, and the added lines must make none, so every
        // name in the expected members keeps the index kFigure gives it.
        ASSERT_EQ(cible->NombreObjets, 22);
        std::istringstream reglages{c.reglage};
        for (std::string r; reglages >> r;) {
            // '!' marks the object not valid and '^' sets its IndicePrototype to 1. Any other
            // first character goes to Cache, which hides the object only for '-'.
            if (r[0] == '!')
                cible->ObjetsFigure[std::size_t(Nom(r.substr(1)))].NonValide = 1;
            else if (r[0] == '^')
                cible->ObjetsFigure[std::size_t(Nom(r.substr(1)))].IndicePrototype = 1;
            else
                Cache(r.substr(1), r[0] == '-');
        }
        for (int genre : c.genres)
            EXPECT_EQ(Membres(genre), Attendus(c.membres))
                << "kind " << genre << " after \"" << c.lignes << "\" " << c.reglage;
        // The figure's CommentaireFigure and ParagrapheDiffere go to LibereTexteFigure before g is
        // destroyed at the end of this iteration.
        LibereTexteFigure(cible->CommentaireFigure);
        LibereTexteFigure(cible->ParagrapheDiffere);
        // cible goes back to the fixture's figure, because g dies with this iteration and would
        // otherwise leave cible pointing into a destroyed figure.
        cible = &*f;
    }
}

// The genres the common figure lacks, each with the kinds that take or refuse it.
TEST_F(CasSelection, KindsOnEveryOtherGenre) {
    // This test runs on the fixture's figure, which cible points at from SetUp: kFigure gives
    // objects 9 to 22 and kAutres gives 23 to 35, so names like K, [AB) or r resolve there.
    std::string texte;
    for (auto l : kFigure)
        texte += std::string(l) + "\r\n";
    for (auto l : kAutres)
        texte += std::string(l) + "\r\n";
    ASSERT_EQ(Execute(texte), 0) << (Boites().empty() ? "" : Boites()[0].texte);
    const struct {
        int genre;
        const char* membres;
    } cas[] = {
        {4, "ar"},
        {5, "4 R"},
        {7, "K"},
        {11, "1 A B P I C [AB)"},
        {14, "t1"},
        {18, "A B [AB] d c P I K D [AB) hp ar R3 P2"},
        {20, "A B d c P x k f I C u vec(v) w K vec(v2) R D hp cb ar t1 R3 P2 qt r"},
        {21, "1 2 3 A B P I C D"},
        {52, "[AB] d c K D [AB) cb ar R3 P2"},
        {53, "[AB] d D [AB) cb"},
        {58, "4 R"},
        {65, "c hp ar R3 P2"},
        {75, ""},
        {92, "4 R D"},
        {97, "qt"},
        {100, "A B P x k r"},
        {101, "A B P x k"},
        {9, "P x k"},
    };
    // Each row states the full set, so a genre that wrongly joins a kind shows up as an extra
    // member.
    for (const auto& c : cas)
        EXPECT_EQ(Membres(c.genre), Attendus(c.membres)) << "kind " << c.genre;
}

} // namespace
} // namespace kormila::test
