// The data of each construction command as a caller gives them: a figure-text
// line, the host's direct creation, the input dialog. What is refused, with
// which message and on which dialog line; which initial values a new object
// gets in each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "accessors.h"
#include "analysis_commands.h"
#include "creation_fixture.h"
#include "data_services.h"
#include "error_report.h"
#include "figure_text_cases.h"
#include "history_actions.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "prototypes.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila::test {
namespace {

// Drives the figure engine's construction commands through each way a caller reaches them, and
// checks what they accept, refuse and store as starting values. The fixture DonneesDeCommande
// wraps three entrances. Execute sends a counted line to EXECUTELIGNEFIGURE, DirectOctets calls
// CREEOBJETQV with the host's two parameters, and Dialogue fills a DescriptionDialogue and runs
// TRAITEDIALOGUE. Each wrapper clears the recorded boxes first, so Boite() gives the first box of
// the call under test; the MessageBox hook records every box and answers Reponse(), kIdYes or
// kIdNo. Other tests build a request with Demande and run AnalyseDonneesCommande alone, to see the
// values held before the object is first computed.
constexpr int kIdYes = 6, kIdNo = 7;

// Builds a counted string: one leading byte holds the length, then the bytes follow, so "AB"
// becomes "\x02AB". The engine's exports take their line or data in this form.
std::string Compte(std::string_view s) {
    return std::string(1, char(s.size())) + std::string(s);
}
// Views the bytes of s as unsigned without copying them. The pointer is valid only while s lives,
// so callers pass a temporary that lasts to the end of the full call expression.
const unsigned char* U(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The answer the recorded boxes give to a Yes/No question.
int& Reponse() {
    // A function-local static, so the hook and every test share one answer. SetUp puts it back to
    // Yes, so a test that sets No does not carry it into the next test.
    static int reponse = kIdYes;
    return reponse;
}

// Fixture for every test below: it resets the language history and the random seed, records
// message boxes, and offers one helper per entrance plus readers of an object's value slots.
class DonneesDeCommande : public CasDeTexte {
protected:
    // Runs the base set-up first, then replaces the history, the seed and the box hook, so every
    // test starts from the same random draws and an empty record of boxes.
    void SetUp() override {
        CasDeTexte::SetUp();
        Historique() = HistoriqueDuLangage();
        // A fixed seed of 11 makes the random starting places repeat from run to run;
        // ValuesSetByTheAnalysisAlone reseeds with 3 for its own draw.
        InitialiseHasard(11);
        Reponse() = kIdYes;
        // The hook records window, text, caption and style before answering, so tests can read
        // BoitesMontrees() afterwards. Any Yes/No question gets the current Reponse().
        Fenetres().MessageBox = [](HWND h, const char* texte, const char* legende, UINT style) {
            EnregistreBoite(h, texte, legende, style);
            return Reponse();
        };
    }
    // Drops a dialog pointer that a test may have left set, for instance when an assertion
    // returned early, before the base fixture tears down.
    void TearDown() override {
        f->DialogueFigure = nullptr;
        CasDeTexte::TearDown();
    }

    // Applies the lines in order, so a later line can name an object an earlier one made.
    void Lignes(std::initializer_list<std::string> lignes) {
        for (const auto& l : lignes)
            Applique(l);
    }
    // A line through the host's export: its result, the first box in Boite().
    std::uint16_t Execute(const std::string& ligne, std::uint8_t mode = 1) {
        // Clearing first makes Boite() report only what this line displayed.
        Boites().clear();
        // Mode defaults to 1, the figure-text mode; tests pass 2 for a prototype's body and 3 for
        // a text read back.
        return EXECUTELIGNEFIGURE(&*f, U(Compte(Cp(ligne))), mode);
    }
    // Returns "" when no box was shown, which is how the tests spell "accepted".
    std::string Boite() const { return BoitesMontrees().empty() ? "" : BoitesMontrees()[0].texte; }
    // Runs the line and returns its first box; the result code is dropped, so callers compare the
    // message alone.
    std::string Boite(const std::string& ligne) {
        Execute(ligne);
        return Boite();
    }
    // The host's direct creation (mode 0); the first box, or "" when accepted.
    std::string Direct(std::uint8_t code, const std::string& donnees, Real6 p1 = 0, Real6 p2 = 0) {
        // The data go through Cp before being counted. DirectOctets takes raw bytes instead, as
        // needed for the \xFF byte of a text display's data.
        return DirectOctets(code, Cp(donnees), p1, p2);
    }
    // Calls the host's creation with the data as a counted string, the given style, and the two
    // host parameters p1 and p2; returns the first box, or "" when the object was made.
    std::string DirectOctets(std::uint8_t code, const std::string& donnees, Real6 p1 = 0,
                             Real6 p2 = 0, std::uint16_t style = 0) {
        Boites().clear();
        // A counted string of length zero: its only byte is the count.
        const unsigned char vide[1] = {0};
        CREEOBJETQV(&*f, code, U(Compte(donnees)), style, 0, vide, p1, p2);
        return Boite();
    }
    // The input dialog of a command, its edit lines filled as the user typed them.
    // premiere: the choice line above them (the unit of an angle).
    bool Dialogue(std::uint16_t commande, std::vector<std::string> lignes, char genre = '-',
                  const std::string& premiere = "") {
        // A fresh description on each call, so no line, focus or error field from an earlier
        // dialog remains. Tests read LigneCourante and LigneEnErreur from it after the call.
        dialogue = DescriptionDialogue{};
        dialogue.GenrePremiereLigne = genre;
        if (!premiere.empty()) {
            dialogue.LignesDialogue[0].TexteLigne =
                core::CountedString<80>::from(Cp(premiere), core::Overflow::Cut);
            dialogue.LignesDialogue[0].LongueurMaxi = 40;
        }
        // DerniereLigne is the number of edit lines, which sit at indices 1 to n. With {"A"} it is
        // 1, and "A" goes into LignesDialogue[1].
        dialogue.DerniereLigne = static_cast<std::uint8_t>(lignes.size());
        for (std::size_t k = 0; k < lignes.size(); ++k) {
            auto& l = dialogue.LignesDialogue[k + 1];
            l.TexteLigne = core::CountedString<80>::from(Cp(lignes[k]), core::Overflow::Cut);
            l.LongueurMaxi = 40;
        }
        // TRAITEDIALOGUE reads the command and the dialog from the figure, so both are set first.
        // The pointer is cleared afterwards, so later Execute or Direct calls run without this
        // dialog.
        f->CommandeEnCours = commande;
        f->DialogueFigure = &dialogue;
        Boites().clear();
        // A nonzero return counts as acceptance.
        const bool accepte = TRAITEDIALOGUE(&*f) != 0;
        f->DialogueFigure = nullptr;
        return accepte;
    }
    // Reads value slot k of the named object; the tests count slots from 1.
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(Cp(nom)), k); }
    // An object number of 0 means no object has that name.
    bool Existe(std::string_view nom) { return Objet(Cp(nom)) != 0; }
    // True when x has no fractional part: a whole number is equal to its own rounding, whatever
    // the rounding mode.
    static bool Entier(Real6 x) { return x == std::nearbyint(x); }

    // A fixture member, so the pointer Dialogue hands to the figure stays valid for the whole call
    // and the test can inspect the result afterwards.
    DescriptionDialogue dialogue{};
};

// ---------------------------------------------------------------------------
// Initial values of free objects in each mode.

TEST_F(DonneesDeCommande, FreePointsInThePlaneByMode) {
    // In mode 1 a free point gets two random coordinates in [0,1) in slots 1 and 2, and 0.01 in
    // slot 3, for three values in all.
    ASSERT_EQ(Execute("A point libre"), 0);
    ASSERT_EQ(Execute("B point libre"), 0);
    for (const char* n : {"A", "B"}) {
        EXPECT_GE(V(n, 1), 0);
        EXPECT_LT(V(n, 1), 1);
        EXPECT_GE(V(n, 2), 0);
        EXPECT_LT(V(n, 2), 1);
    }
    // The 0.01 of slot 3 is also the point's first expression, which is printed back as "0.01"
    // further down.
    EXPECT_EQ(V("A", 3), 0.01);
    EXPECT_EQ(Entree("A").NombreValeurs, 3);
    // With seed 11, the second draw differs from the first in at least one coordinate.
    EXPECT_TRUE(V("A", 1) != V("B", 1) || V("A", 2) != V("B", 2)) << "fresh R1, R2 each time";
    // A prototype's body (mode 2) and a text read back (mode 3) draw them too.
    for (std::uint8_t mode : {2, 3}) {
        SCOPED_TRACE(int(mode));
        // B is first moved to 5,5. The checks that both slots fall in [0,1) then show that modes 2
        // and 3 draw a new place instead of keeping the old one.
        ASSERT_EQ(Execute("Objet libre B, paramètres: 5, 5"), 0);
        ASSERT_EQ(Execute("B point libre", mode), 0) << Boite();
        EXPECT_NE(V("B", 1), V("B", 2));
        EXPECT_GE(V("B", 1), 0);
        EXPECT_LT(V("B", 1), 1);
        EXPECT_GE(V("B", 2), 0);
        EXPECT_LT(V("B", 2), 1);
    }
    Texte pas;
    // The plain text (false) of A's first expression is "0.01", the same number as slot 3.
    TexteExpressionDonnee(pas, *f, Entree("A").PremiereExpression, false);
    EXPECT_EQ(pas.view(), "0.01");

    // Data left over after the name are not read (the data of code 1 are a list
    // of names: a free variable shows it).
    EXPECT_EQ(Direct(115, "k;junk;more", 1), "");
    // The host's p1 = 1 becomes the variable's slot 1.
    EXPECT_EQ(V("k", 1), 1);
}

TEST_F(DonneesDeCommande, FreePointsFromTheDialogLandInTheMiddleOfTheWindow) {
    // The pixel bounds below hold for this window of 491 by 263.
    ASSERT_EQ(f->LargeurFenetre, 491);
    ASSERT_EQ(f->HauteurFenetre, 263);
    // Zone heights 0 and 50 show that the display zone moves the top row a point may take.
    for (int zone : {0, 50}) {
        SCOPED_TRACE(zone);
        for (int k = 0; k < 50; ++k) {
            // Reinitialising each round makes A new, so every dialog draws a fresh place instead
            // of keeping the last one.
            InitialiseFigure(*f);
            f->HauteurZoneAffichages = static_cast<std::int16_t>(zone);
            ASSERT_TRUE(Dialogue(1, {"A"})) << Boite();
            const Real6 x = V("A", 1), y = V("A", 2);
            // Converting to pixels and back must give the same coordinates within 1e-9, so the
            // dialog places the point on a whole pixel.
            const int px = XFenetre(*f, x), py = YFenetre(*f, y);
            EXPECT_NEAR(XFigure(*f, std::int16_t(px)), x, 1e-9) << "a whole pixel";
            EXPECT_NEAR(YFigure(*f, std::int16_t(py)), y, 1e-9);
            // Columns stay within 49 to 442. Rows start 26 below the top with no zone, or zone +
            // 21 with one (71 for 50), and end at 237 or 242.
            EXPECT_GE(px, 49);
            EXPECT_LE(px, 442);
            EXPECT_GE(py, zone + (zone ? 21 : 26));
            EXPECT_LE(py, zone ? 242 : 237);
        }
    }
    // Redefined in the dialog, a valid point keeps its place; an invalid one does not.
    InitialiseFigure(*f);
    Lignes({"A=(3,4)", "d1 droite d'équation Y=0 (repère Roxy)",
            "d2 droite d'équation Y=1 (repère Roxy)",
            "I point d'intersection des droites d1 et d2"});
    ASSERT_TRUE(Entree("I").NonValide);
    EXPECT_TRUE(Dialogue(1, {"A"})) << Boite();
    EXPECT_EQ(V("A", 1), 3);
    EXPECT_EQ(V("A", 2), 4);
    EXPECT_TRUE(Dialogue(1, {"I"})) << Boite();
    EXPECT_FALSE(Entree("I").NonValide);
    EXPECT_GE(XFenetre(*f, V("I", 1)), 49);
}

// Integer-coordinate points keep their integer coordinates in slots 3 and 4; the starting values
// depend on the mode, and the dialog draws small integers.
TEST_F(DonneesDeCommande, PointsWithIntegerCoordinatesByMode) {
    // Mode 1 draws both slots in [0,1), not yet integers.
    ASSERT_EQ(Execute("B point libre à coordonnées entières (repère Roxy)"), 0);
    EXPECT_GE(V("B", 3), 0);
    EXPECT_LT(V("B", 3), 1);
    EXPECT_GE(V("B", 4), 0);
    EXPECT_LT(V("B", 4), 1);
    // Mode 2, a prototype's body, starts both at 0.
    ASSERT_EQ(Execute("C point libre à coordonnées entières (repère Roxy)", 2), 0);
    EXPECT_EQ(V("C", 3), 0);
    EXPECT_EQ(V("C", 4), 0);
    // Each of fifty dialog points gets integer coordinates from -3 to 3 in frame Roxy.
    for (int k = 0; k < 50; ++k) {
        const std::string nom = NomNumerote('E', k);
        ASSERT_TRUE(Dialogue(2, {"Roxy", nom})) << Boite();
        EXPECT_TRUE(Entier(V(nom, 3)) && V(nom, 3) >= -3 && V(nom, 3) <= 3);
        EXPECT_TRUE(Entier(V(nom, 4)) && V(nom, 4) >= -3 && V(nom, 4) <= 3);
    }
    // An existing point of Roxy keeps the integers nearest to its place.
    Lignes({"P=(1.6,-2.5)", "O=(0,0)", "R repère (O,vec(i),vec(j)) (graduations: 1,1)",
            "Q=(1.6,-2.5)"});
    // P at (1.6,-2.5) gets 2 and -3: the tie -2.5 goes to -3, away from zero, while 1.6 goes up to
    // 2.
    ASSERT_TRUE(Dialogue(2, {"Roxy", "P"})) << Boite();
    EXPECT_EQ(V("P", 3), 2);
    EXPECT_EQ(V("P", 4), -3);
    // In frame R only the range is checked: Q gets an integer coordinate within 3 of zero.
    ASSERT_TRUE(Dialogue(2, {"R", "Q"})) << Boite();
    EXPECT_TRUE(Entier(V("Q", 3)) && std::fabs(V("Q", 3)) <= 3);
}

// A point on a half-line takes the host's parameter; a free integer variable
// takes it rounded half away from zero and kept within the pixel range.
TEST_F(DonneesDeCommande, HostParametersOfHalfLinesAndIntegerVariables) {
    Lignes({"A=(0,0)", "B=(4,2)"});
    // Code 5 with data AB;S makes S with p1 = 0.4 in slot 3 and 0.01 in slot 4.
    EXPECT_EQ(Direct(5, "AB;S", 0.4), "");
    EXPECT_EQ(V("S", 3), 0.4);
    EXPECT_EQ(V("S", 4), 0.01);
    // Each pair is the host's parameter and the stored value: 2.5 gives 3 and -2.5 gives -3 (half
    // away from zero), and 40000 is held down to 30000.
    const std::pair<Real6, Real6> entiers[] = {{2.5, 3}, {-2.5, -3}, {40000, 30000}};
    int k = 0;
    for (const auto& [p1, valeur] : entiers) {
        const std::string nom = NomNumerote('k', k++);
        EXPECT_EQ(Direct(116, nom, p1), "");
        EXPECT_EQ(V(nom, 1), valeur);
    }
}

// Each free object made by the host's direct creation starts at the host's
// two parameters, in the value slots of its code.
TEST_F(DonneesDeCommande, HostParametersOfEachFreeObject) {
    // Each code's data name one of these objects: segment AB, frame K, circle c, arc r.
    Lignes({"A=(0,0)", "B=(4,2)", "O=(0,0)", "c cercle de centre O passant par B",
            "r arc d'origine A et d'extrémité B sur un cercle de centre O",
            "K cadre de diagonale [AB]"});
    // One row per code: its data, the host's p1 and p2, the name it makes, the expected (slot,
    // value) pairs, and whether flag bit 1 (named degres here) is set.
    const struct {
        std::uint8_t code;
        const char* donnees;
        Real6 p1, p2;
        const char* nom;
        std::vector<std::pair<int, Real6>> valeurs;
        bool degres;
    } cas[] = {
        {1, "F", 2.5, -1, "F", {{1, 2.5}, {2, -1}, {3, 0.01}}, false},
        {2, "Roxy;E", 2, -3, "E", {{3, 2}, {4, -3}, {5, 1}}, false},
        {3, "K;G", 0.25, 0.75, "G", {{3, 0.25}, {4, 0.75}, {5, 0.01}}, false},
        {4, "AB;P", 0.4, 0, "P", {{3, 0.4}, {4, 0.01}}, false},
        {6, "AB;Q", 0.4, 0, "Q", {{3, 0.4}, {4, 0.01}}, false},
        {7, "c;S", 90, 0, "S", {{3, kPi / 2}, {4, 0.01}}, true},
        {8, "r;T", 0.25, 0, "T", {{3, 0.25}, {4, 0.01}}, true},
        {115, "x", 7.25, 0, "x", {{1, 7.25}}, false},
    };
    // Codes 7 and 8 (a point on a circle, a point on an arc) set bit 1. Code 7 turns the host's 90
    // into kPi/2, so its parameter is read in degrees and stored in radians; code 8 keeps 0.25 as
    // given.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Direct(c.code, c.donnees, c.p1, c.p2), "");
        ASSERT_TRUE(Existe(c.nom));
        for (const auto& [k, v] : c.valeurs)
            EXPECT_NEAR(V(c.nom, k), v, 1e-12) << k;
        EXPECT_EQ((Entree(c.nom).Drapeaux & 1) != 0, c.degres);
    }
    // An integer variable's place is put on a whole number once computed; the
    // analysis gives it the host's parameter.
    ParametresInteractifs = {0.3, 0};
    // Code 74 analysed on its own in mode 0: slot 4 takes the host's 0.3, and slot 1 stays 0 until
    // computation puts the variable on a whole number.
    ContexteCreation n = Demande(74, 0, false, "1 5;n");
    AnalyseDonneesCommande(*f, n);
    EXPECT_EQ(n.ErreurCreation, 0);
    EXPECT_EQ(n.ValeursCreation[4], 0.3);
    EXPECT_EQ(n.ValeursCreation[1], 0);
    ParametresInteractifs = {0, 0};
}

// From a figure text, free objects start at random, each within its own range.
TEST_F(DonneesDeCommande, RandomStartsOfFreeObjectsFromAText) {
    Lignes({"A=(0,0)", "B=(4,0)", "O=(0,0)", "c cercle de centre O passant par B"});
    // A free integer of [1 5] holds 1 in slot 5, and a free real of [0 10] holds 0.1.
    ASSERT_EQ(Execute("n entier libre de [1 5]"), 0) << Boite();
    EXPECT_EQ(V("n", 5), 1);
    ASSERT_EQ(Execute("y réel libre de [0 10]"), 0) << Boite();
    EXPECT_EQ(V("y", 5), 0.1);
    for (int k = 0; k < 50; ++k) {
        const std::string p = NomNumerote('P', k), e = NomNumerote('E', k),
                          x = NomNumerote('x', k), m = NomNumerote('m', k);
        ASSERT_EQ(Execute(p + " point libre sur le cercle c"), 0) << Boite();
        // On a circle the random angle lies in [-pi, pi), and flag bit 1 is set, as for code 7
        // above.
        EXPECT_TRUE(V(p, 3) >= -kPi && V(p, 3) < kPi) << V(p, 3);
        EXPECT_TRUE(Entree(p).Drapeaux & 1);
        ASSERT_EQ(Execute(e + " point à abscisse entière sur (AB)"), 0) << Boite();
        // A point with an integer abscissa on (AB) holds 1 in slot 4.
        EXPECT_EQ(V(e, 4), 1);
        ASSERT_EQ(Execute(x + " réel libre"), 0) << Boite();
        // A free real with no interval starts in [-5,0) with 0.1 in slot 2; a free integer starts
        // at a whole number in [-5,5].
        EXPECT_TRUE(V(x, 1) >= -5 && V(x, 1) < 0) << V(x, 1);
        EXPECT_EQ(V(x, 2), 0.1);
        ASSERT_EQ(Execute(m + " entier libre"), 0) << Boite();
        EXPECT_TRUE(Entier(V(m, 1)) && V(m, 1) >= -5 && V(m, 1) <= 5) << V(m, 1);
    }
    // Before computation: an integer abscissa from nearest(3R - 3), a variable
    // in an interval from R.
    for (int k = 0; k < 50; ++k) {
        // Slot 3 of an integer abscissa comes from nearest(3R - 3), with R in [0,1), so it lies in
        // -3..0; for example R = 0.6 gives -1.2, hence -1.
        ContexteCreation e = Demande(112, 1, true, "(AB);E");
        AnalyseDonneesCommande(*f, e);
        const Real6 v = e.ValeursCreation[3];
        EXPECT_TRUE(Entier(v) && v >= -3 && v <= 0) << v;
        // Before computation a variable with an interval keeps slot 1 at 0, and its slot 4 holds R
        // in [0,1).
        ContexteCreation n = Demande(74, 1, true, "1 5;N");
        AnalyseDonneesCommande(*f, n);
        EXPECT_EQ(n.ValeursCreation[1], 0);
        EXPECT_TRUE(n.ValeursCreation[4] >= 0 && n.ValeursCreation[4] < 1);
        ContexteCreation y = Demande(75, 1, true, "0 10;Y");
        AnalyseDonneesCommande(*f, y);
        EXPECT_TRUE(y.ValeursCreation[4] >= 0 && y.ValeursCreation[4] < 1);
    }
}

// Values a request holds before the object is first computed.
TEST_F(DonneesDeCommande, ValuesSetByTheAnalysisAlone) {
    Lignes({"O=(0,0)", "A=(1,0)"});
    // A free integer variable from a figure text: a random position, not yet
    // put on an integer.
    InitialiseHasard(3);
    ContexteCreation r = Demande(74, 1, true, "1 5;r");
    AnalyseDonneesCommande(*f, r);
    EXPECT_TRUE(r.ValeursCreation[4] >= 0 && r.ValeursCreation[4] < 1);
    // A code without data reads the name alone and nothing after it.
    ContexteCreation d = Demande(130, 1, true, "Z;junk");
    d.NouvelObjet.GenreObjet = 1;
    AnalyseDonneesCommande(*f, d);
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NomNouvelObjet.view(), "Z");
    EXPECT_EQ(d.DonneesCreation.view(), "junk");

    // Fixed starting values of transformations, sequence graphs and given points.
    Lignes({"u suite définie à partir de 0 par u(n)=2n"});
    const struct {
        std::uint8_t code;
        const char* donnees;
        std::vector<std::pair<int, Real6>> valeurs;
    } cas[] = {
        {64, "vec(i);t", {{1, 1}, {2, 0}, {4, 0}, {5, 1}}},
        {66, "O;s", {{1, -1}, {2, 0}, {4, 0}, {5, -1}}},
        {152, "O;A;t2", {{1, 1}, {2, 0}, {4, 0}, {5, 1}}},
        {69, "O;3;h", {{1, 3}, {2, 0}, {4, 0}, {5, 3}}},
        {122, "Roxy;u;0 10;g", {{1, 0}}},
        {208, "Z", {{1, 0}, {2, 0}, {10, 0}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(int(c.code));
        // Every slot is preset to 99, so a listed slot that the analysis failed to write shows up
        // as a failure.
        ContexteCreation r = Demande(c.code, 1, true, c.donnees);
        for (auto& v : r.ValeursCreation)
            v = 99;
        AnalyseDonneesCommande(*f, r);
        EXPECT_EQ(r.ErreurCreation, 0);
        // Code 64 (vec(i)) and code 152 store 1,0 in slots 1,2 and 0,1 in slots 4,5; code 66
        // stores -1,0,0,-1; code 69 with ratio 3 stores 3,0,0,3; codes 122 and 208 store 0 in the
        // slots listed.
        for (const auto& [k, v] : c.valeurs)
            EXPECT_EQ(r.ValeursCreation[std::size_t(k)], v) << k;
        // The sequence graph, code 122, also starts with 1000 points.
        if (c.code == 122) {
            EXPECT_EQ(r.NouvelObjet.NombrePoints, 1000);
        }
    }
}

// ---------------------------------------------------------------------------
// Range checks on constant values: each bound, and one step outside it.

struct Borne {
    // Text put in place of "#" in the model line.
    const char* valeur;
    // Whether the resulting figure-text line must be accepted.
    bool accepte;
};

TEST_F(DonneesDeCommande, CountsDelaysDecimalsAndIndicesWithinTheirBounds) {
    // Objects that the model lines name: a locus needs the pilot P and the point M, the display
    // needs x, the repetition needs command C1, the graph needs f, and v is tried against u.
    Lignes({"A=(0,0)", "B=(1,0)", "P point libre sur le segment [AB]", "M milieu du segment [AP]",
            "O=(0,0)", "x réel libre", "C1 (touche T) quitter un mode trace", "f fonction: t|->t+1",
            "u suite définie à partir de 0 par u(n)=2n"});
    const struct {
        const char* modele; // "#" stands for the value
        const char* message;
        std::vector<Borne> bornes;
    } cas[] = {
        {"R (touche K) répéter # fois: C1 (délai 100 ms)",
         "Valeur incorrecte: ",
         {{"0", false}, {"1", true}, {"100000000", true}, {"100000001", false}, {"2.5", false}}},
        {"R (touche K) répéter 2 fois: C1 (délai # ms)",
         "Valeur incorrecte: ",
         {{"49", false},
          {"50", true},
          {"60000", true},
          {"60001", false},
          {"40", false},
          {"100.5", false}}},
        {"C courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0 6] (# points, repère Roxy)",
         "Découpage incorrect",
         {{"19", false}, {"20", true}, {"1000", true}, {"1001", false}, {"20.5", false}}},
        {"L lieu du point M, pilote P (# points)",
         "Découpage incorrect",
         {{"10", false},
          {"20.5", false},
          {"500", true},
          {"19", false},
          {"20", true},
          {"1000", true},
          {"1001", false}}},
        {"G graphe de f sur [-2 2] (# points, repère Roxy)",
         "Découpage incorrect",
         {{"19", false}, {"20", true}}},
        {"G courbe en polaires: rho=1, t décrivant [0 6] (# points, repère Roxy)",
         "Découpage incorrect",
         {{"1001", false}, {"1000", true}}},
        {"G courbe définie par Y=X², X décrivant [-2 2] (# points, repère Roxy)",
         "Découpage incorrect",
         {{"20.5", false}, {"100", true}}},
        {"P polygone régulier à # sommets de centre O passant par A",
         "Nombre de sommets incorrect",
         {{"2", false}, {"3", true}, {"40", true}, {"41", false}, {"3.5", false}}},
        {"a affichage du scalaire x (# décimales)",
         "Valeur incorrecte: ",
         {{"-1", false}, {"0", true}, {"6", true}, {"7", false}, {"2.5", false}}},
        {"Z (touche Z) zoom sur le point A, rapport #",
         "Valeur incorrecte: ",
         {{"0.09", false}, {"0.1", true}, {"10", true}, {"10.01", false}}},
        {"v suite définie à partir de # par v(n)=2n",
         "Les indices doivent être des entiers de 0 à 30000.",
         {{"-1", false}, {"0", true}, {"30000", true}, {"30001", false}, {"1.5", false}}},
    };
    // The bounds tried are: repetitions 1 to 100000000, delay 50 to 60000 ms, point counts 20 to
    // 1000, a polygon of 3 to 40 vertices, 0 to 6 decimals, a zoom ratio of 0.1 to 10, and a first
    // index of 0 to 30000. A fractional value fails wherever a whole number is needed.
    for (const auto& c : cas)
        for (const Borne& b : c.bornes) {
            std::string ligne = c.modele;
            // Only the first '#' is replaced; each model holds exactly one.
            ligne.replace(ligne.find('#'), 1, b.valeur);
            SCOPED_TRACE(ligne);
            const std::uint16_t r = Execute(ligne);
            if (b.accepte) {
                EXPECT_EQ(r, 0) << Boite();
            } else {
                // A refused line returns 547, and its first box begins with the case's message.
                // "Valeur incorrecte: " is followed by the value, so only the prefix is compared.
                EXPECT_EQ(r, 547);
                EXPECT_EQ(Boite().substr(0, Cp(c.message).size()), Cp(c.message));
            }
            // The name is the text before the first blank. It is deleted when made, so the next
            // bound can reuse it.
            const std::size_t blanc = ligne.find(' ');
            const std::string nom = ligne.substr(0, blanc);
            if (Existe(nom))
                Execute("Supprimer " + nom);
        }
}

// A count out of range is a cutting error wherever the definition comes from:
// its own message first; a figure-text line then fails as a whole (547, the
// line shown under "Phrase incorrecte."), a text stops at that line, and the
// host's direct creation leaves the figure as it was.
TEST_F(DonneesDeCommande, AnOutOfRangeCountIsACuttingErrorThroughEveryEntrance) {
    Lignes({"A=(0,0)", "B=(1,0)", "P point libre sur le segment [AB]", "M milieu du segment [AP]"});
    // The object count before, compared after each failure to show that nothing was added.
    const int avant = f->NombreObjets;
    const std::string decoupage = Cp("Découpage incorrect");
    // 10 lies below the lowest count of 20, 20.5 is not whole, and 1001 lies above 1000.
    for (const char* n : {"10", "20.5", "1001"}) {
        SCOPED_TRACE(n);
        const std::string ligne = std::string("L lieu du point M, pilote P (") + n + " points)";
        EXPECT_EQ(Execute(ligne), 547);
        // Exactly two boxes: the cutting message captioned ERREUR, then the whole line captioned
        // "Phrase incorrecte.".
        ASSERT_EQ(BoitesMontrees().size(), 2u);
        EXPECT_EQ(BoitesMontrees()[0].texte, decoupage);
        EXPECT_EQ(BoitesMontrees()[0].legende, "ERREUR");
        EXPECT_EQ(BoitesMontrees()[1].texte, Cp(ligne));
        EXPECT_EQ(BoitesMontrees()[1].legende, "Phrase incorrecte.");
        EXPECT_EQ(f->NombreObjets, avant);
        Boites().clear();
        // The export that also redraws fails in the same way, with the same two boxes.
        EXPECT_EQ(EXECUTELIGNEFIGUREETREDESSINE(&*f, U(Compte(Cp(ligne))), 1), 547);
        EXPECT_EQ(BoitesMontrees().size(), 2u);

        Boites().clear();
        // A two-line text whose second line is the bad locus. The call returns 2 and shows the
        // same two boxes; the first line's Q is deleted when present, so the next round starts
        // from the same figure.
        std::string texte = Cp("Q milieu du segment [AB]\r\n" + ligne + "\r\n");
        EXPECT_EQ(EXECUTETEXTEFIGURE(&*f, texte.data(), 1), 2);
        ASSERT_EQ(BoitesMontrees().size(), 2u);
        EXPECT_EQ(BoitesMontrees()[0].texte, decoupage);
        EXPECT_EQ(BoitesMontrees()[1].legende, "Phrase incorrecte.");
        EXPECT_FALSE(Existe("L"));
        if (Existe("Q"))
            Execute("Supprimer Q");

        // Direct creation shows only the ERREUR box, with no line box. Code 26, a parametric
        // curve, refuses the same counts, and the figure keeps its count of objects.
        EXPECT_EQ(Direct(58, std::string("P;M;") + n + ";L"), decoupage);
        EXPECT_EQ(BoitesMontrees().size(), 1u);
        EXPECT_EQ(BoitesMontrees()[0].legende, "ERREUR");
        EXPECT_EQ(Direct(26, std::string("Roxy;t;cos(t);sin(t);0 6;") + n + ";C"), decoupage);
        EXPECT_EQ(f->NombreObjets, avant);
    }
    // 20, the lowest count, is accepted and stored as the locus's number of points.
    EXPECT_EQ(Direct(58, "P;M;20;L"), "");
    EXPECT_EQ(Entree("L").NombrePoints, 20);
}

// A count written as a number is stored. A count given by a variable is not read from it (the
// curve takes 1000, the regular polygon 40), a graph of a sequence with no count takes 1000, and a
// polygon counts its vertices.
TEST_F(DonneesDeCommande, PointCountsStoredOrTakenByDefault) {
    Lignes({"A=(0,0)", "B=(1,0)", "C=(1,1)", "D=(0,1)", "O=(0,0)",
            "P point libre sur le segment [AB]", "M milieu du segment [AP]",
            "n entier libre de [20 50]", "k entier libre de [3 10]",
            "u suite définie à partir de 0 par u(n)=2n"});
    const std::pair<const char*, int> cas[] = {
        {"C1 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0 6] (20 points, repère Roxy)",
         20},
        {"C2 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0 6] (1000 points, repère "
         "Roxy)",
         1000},
        {"C3 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0 6] (n points, repère Roxy)",
         1000},
        {"L lieu du point M, pilote P (500 points)", 500},
        {"G courbe définie par Y=X², X décrivant [-2 2] (100 points, repère Roxy)", 100},
        {"g graphe de la suite u sur [0 10] (repère Roxy)", 1000},
        {"Q polygone ABCD", 4},
        {"R polygone régulier à 3 sommets de centre O passant par A", 3},
        {"S polygone régulier à k sommets de centre O passant par A", 40},
    };
    for (const auto& [ligne, points] : cas) {
        SCOPED_TRACE(ligne);
        ASSERT_EQ(Execute(ligne), 0) << Boite();
        // Uses the (pointer, count) constructor, taking the characters before the first blank as
        // the name.
        const std::string nom(ligne, std::string_view(ligne).find(' '));
        EXPECT_EQ(Entree(nom).NombrePoints, points);
    }
    // A zeroed buffer that REMPLITTEXTEFIGURE fills with the figure's text. The curve G must
    // appear in it, so its definition can be written back.
    std::string texte(60001, '\0');
    ASSERT_TRUE(REMPLITTEXTEFIGURE(&*f, texte.data()));
    EXPECT_NE(texte.find(Cp("G courbe définie par Y=X², X décrivant")), std::string::npos);
}

// A locus piloted by a free integer variable has its points apart, plain and
// thin, whatever style it was asked with; another pilot keeps the style.
TEST_F(DonneesDeCommande, ALocusPilotedByAnIntegerVariable) {
    Lignes({"A=(0,0)", "B=(1,0)", "P point libre sur le segment [AB]", "n entier libre de [1 5]",
            "M point de coordonnées (n,0) dans le repère Roxy", "Q milieu du segment [AP]"});
    // A dashed style plus bit 11. Under the integer pilot n the locus loses the dash and gets
    // separate points; under the point P it keeps the dash and stays joined.
    const std::uint16_t style = kStyleTirete | kStyleBit11;
    EXPECT_EQ(DirectOctets(58, "n;M;20;L", 0, 0, style), "");
    EXPECT_TRUE(PointsNonLies(Entree("L").StyleObjet));
    EXPECT_FALSE(Entree("L").StyleObjet & kStyleTirete);
    EXPECT_EQ(DirectOctets(58, "P;Q;20;L2", 0, 0, style), "");
    EXPECT_FALSE(PointsNonLies(Entree("L2").StyleObjet));
    EXPECT_TRUE(Entree("L2").StyleObjet & kStyleTirete);
}

// The dialog puts the caret on the line of the value a check refused.
TEST_F(DonneesDeCommande, ADialogCheckFocusesTheLineOfItsValue) {
    Lignes({"A=(0,0)", "B=(1,0)", "P point libre sur le segment [AB]", "M milieu du segment [AP]",
            "O=(0,0)", "C1 (touche T) quitter un mode trace", "f fonction: t|->t+1"});
    // One row per refused dialog: the command, its edit lines, the kind of its first line, the
    // expected box, and the line the caret goes to.
    const struct {
        std::uint16_t commande;
        std::vector<std::string> lignes;
        char genre;
        const char* message;
        int ligne;
    } cas[] = {
        {25, {"C1", "2", "40", "K", "R"}, '-', "Valeur incorrecte: 40", 3},
        {26, {"t", "cos(t)", "sin(t)", "0 6", "10", "C"}, '.', "Découpage incorrect", 5},
        {58, {"P", "M", "10", "L"}, '-', "Découpage incorrect", 3},
        {59, {"f", "-2 2", "19", "G"}, '.', "Découpage incorrect", 3},
        {120, {"t", "1", "0 6", "1001", "G"}, '.', "Découpage incorrect", 4},
        {120, {"t", "1", "0 6", "10", "G"}, '.', "Découpage incorrect", 4},
        {121, {"X", "-2 2", "20.5", "G"}, '.', "Découpage incorrect", 3},
        {92, {"O", "vec(i)", "vec(j)", "0", "1", "R"}, '-', "Le pas doit être positif.", 4},
        {92, {"O", "vec(i)", "vec(j)", "1", "0", "R"}, '-', "Le pas doit être positif.", 5},
        {7, {"zz", "N"}, '-', "Le nom zz est inconnu.", 1},
    };
    // Each dialog is refused with its message, and LigneCourante names the edit line of the
    // refused value, counted from 1. For example, the delay 40 of command 25 is the third line
    // typed.
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.commande << " " << c.message);
        EXPECT_FALSE(Dialogue(c.commande, c.lignes, c.genre));
        EXPECT_EQ(Boite(), Cp(c.message));
        EXPECT_EQ(dialogue.LigneCourante, c.ligne);
    }
    // A fixed datum takes no dialog line: the name of the point is line 2.
    Lignes({"c cercle de centre O passant par A"});
    EXPECT_FALSE(Dialogue(7, {"c", "1A"}));
    EXPECT_EQ(Boite(), Cp("Le nom d'un objet doit commencer par une lettre."));
    EXPECT_EQ(dialogue.LigneCourante, 2);
}

// ---------------------------------------------------------------------------
// Checks of each code, with their messages.

TEST_F(DonneesDeCommande, ChecksOfTransformationsAndLines) {
    // k is a free real set to 0, yet lines and ratios written with k pass, so only constant values
    // are checked at creation.
    Lignes({"O=(0,0)", "A=(1,0)", "B=(0,1)", "C=(0.5,0)", "D=(3,3)", "k réel libre",
            "Objet libre k, paramètre: 0", "C1 (touche T) quitter un mode trace"});
    const std::pair<const char*, const char*> cas[] = {
        // The ratio is tested before the last datum is read.
        {"N image de Z9 par l'homothétie de centre O et de rapport 0",
         "Le rapport de l'homothétie\nne doit pas être nul."},
        {"e droite d'équation kX+kY=1 (repère Roxy)", ""},
        {"h3 homothétie de centre O transformant A en O",
         "Le rapport de l'homothétie\nne doit pas être nul."},
        {"s1 similitude de centre O transformant O en A", "Des points différents sont exigés."},
        {"p demi-plan ouvert limité par la droite (AC) et contenant D", ""},
        {"R1 repère (O,vec(i),vec(j)) (graduations: 1,0)", "Le pas doit être positif."},
        {"R1 repère (O,vec(i),vec(j)) (graduations: -1,1)", "Le pas doit être positif."},
        {"R1 repère (O,vec(i),vec(j)) (graduations: 0.5,0.5)", ""},
        {"A2 point libre sur le cercle zz", "Le nom zz est inconnu."},
        {"M image de A par l'homothétie de centre O et de rapport 0",
         "Le rapport de l'homothétie\nne doit pas être nul."},
        {"M2 image de A par l'homothétie de centre O et de rapport k", ""},
        {"M3 image de A par l'homothétie de centre O transformant O en B",
         "L'antécédent doit être différent du centre."},
        {"M4 image de A par l'homothétie de centre O transformant A en O",
         "Le rapport de l'homothétie\nne doit pas être nul."},
        {"M5 image de A dans la similitude (centre O angle 30 (degré) rapport 0)",
         "Le rapport de la similitude\nne doit pas être nul."},
        {"M6 image de A dans la similitude de centre O transformant O en B",
         "Le rapport de la similitude\nne doit pas être nul."},
        {"s2 similitude centre O angle 30 (degré) rapport 0",
         "Le rapport de la similitude\nne doit pas être nul."},
        {"d1 droite d'équation Y-Y=1 (repère Roxy)",
         "Les coefficients de X et Y ne doivent\npas être tous deux nuls."},
        {"d2 droite d'équation X+2Y-1=0 (repère Roxy)", ""},
        {"h demi-plan d'inéquation X-X<2 dans le repère Roxy",
         "Les coefficients de X et Y ne doivent\npas être tous deux nuls."},
        {"h1 homothétie de centre O et de rapport 0",
         "Le rapport de l'homothétie\nne doit pas être nul."},
        {"h4 homothétie de centre O transformant O en A",
         "L'antécédent doit être différent du centre."},
        {"s3 similitude de centre O transformant A en O", "Des points différents sont exigés."},
        {"p2 demi-plan ouvert limité par la droite (AC) et contenant A",
         "Le point appartient à la droite."},
        {"H (touche H) affectation aléatoire de A k",
         "La variable k n'étant pas bornée, ne convient\npas pour une affectation aléatoire"},
    };
    // Each line runs on its own and is compared with its first box; "" means the line was
    // accepted.
    for (const auto& [ligne, message] : cas) {
        SCOPED_TRACE(ligne);
        EXPECT_EQ(Boite(ligne), Cp(message));
    }
    // ArgumentErreur1 holds the name from the last refusal that named one: k from the random
    // assignment, then zz after the circle that does not exist.
    EXPECT_EQ(ArgumentErreur1.view(), "k");
    Boite("A2 point libre sur le cercle zz");
    EXPECT_EQ(ArgumentErreur1.view(), "zz");
    // A half-plane whose point is on its line is made, invalid.
    EXPECT_EQ(Execute("q demi-plan ouvert limité par la droite (AB) et contenant D"), 0);
    Lignes({"E milieu du segment [AB]"});
    // E, the middle of [AB], lies on (AB), yet r is made, marked invalid with reason 436. In
    // contrast, p2, whose constant point A lies on (AC), is refused with a message.
    EXPECT_EQ(Execute("r demi-plan ouvert limité par la droite (AB) et contenant E"), 0);
    EXPECT_TRUE(Entree("r").NonValide);
    EXPECT_EQ(Entree("r").MotifNonValidite, 436);
}

// A point's abscissa on a line through two points: the data find it off the
// line only from the dialog, which asks before making the object invalid.
// From the dialog, each refused datum or check puts the focus on its own line;
// a frame chosen above the data takes no line of its own.
TEST_F(DonneesDeCommande, DialogLineOfEachRefusal) {
    Lignes({"A=(0,0)", "B=(1,0)", "C=(2,2)", "P point libre sur le segment [AB]",
            "M milieu du segment [AP]", "x réel libre", "k réel libre", "g fonction: t|->t+1",
            "C1 (touche T) quitter un mode trace"});
    // One row per dialog: the command, the kind of its first line, the typed lines, the expected
    // box ("" when accepted), the expected LigneEnErreur, and the optional choice shown above the
    // lines.
    const struct {
        std::uint16_t commande;
        char genre;
        std::vector<std::string> lignes;
        const char* message;
        int ligne;
        const char* premiere = "";
    } cas[] = {
        {30, '-', {"A", "0", "B", "H"}, "Le rapport de l'homothétie\nne doit pas être nul.", 2},
        // The unit of the angle is chosen above the lines: the ratio is line 3.
        {36,
         '0',
         {"A", "30", "0", "B", "Q"},
         "Le rapport de la similitude\nne doit pas être nul.",
         3,
         "degré"},
        {36, '0', {"A", "30", "2", "B", "Q"}, "", 0, "degré"},
        // Weighted points and assigned values each take one line.
        {24, '-', {"(A,1) (B,2)", "1G"}, "Le nom d'un objet doit commencer par une lettre.", 2},
        {104, '-', {"x k", "1 2", "F0", "W"}, "Le nom de la touche est incorrect.", 3},
        // The ratio is checked before the last datum is read.
        {30, '-', {"A", "0", "Z", "H"}, "Le rapport de l'homothétie\nne doit pas être nul.", 2},
        {30, '-', {"Z", "0", "Y", "H"}, "Le nom Z est inconnu.", 1},
        {30, '-', {"A", "k", "B", "H"}, "", 0},
        {30, '-', {"A", "1-1", "B", "H"}, "Le rapport de l'homothétie\nne doit pas être nul.", 2},
        {31, '-', {"A", "A", "B", "C", "H"}, "L'antécédent doit être différent du centre.", 2},
        {31,
         '-',
         {"A", "B", "A", "C", "H"},
         "Le rapport de l'homothétie\nne doit pas être nul.",
         3},
        {37,
         '-',
         {"A", "A", "B", "C", "H"},
         "Le rapport de la similitude\nne doit pas être nul.",
         1},
        {37,
         '-',
         {"A", "B", "A", "C", "H"},
         "Le rapport de la similitude\nne doit pas être nul.",
         1},
        {69, '-', {"A", "0", "h"}, "Le rapport de l'homothétie\nne doit pas être nul.", 2},
        {70, '-', {"A", "A", "B", "h"}, "L'antécédent doit être différent du centre.", 2},
        {70, '-', {"A", "B", "A", "h"}, "Le rapport de l'homothétie\nne doit pas être nul.", 3},
        {73, '-', {"A", "A", "B", "s"}, "Des points différents sont exigés.", 1},
        {61, '-', {"2", "A", "B", "p"}, "Nombre de sommets incorrect", 1},
        {92, '-', {"A", "vec(i)", "vec(j)", "0", "1", "R"}, "Le pas doit être positif.", 4},
        {92, '-', {"A", "vec(i)", "vec(j)", "1", "-1", "R"}, "Le pas doit être positif.", 5},
        {96, '-', {"x", "7", "D"}, "Valeur incorrecte: 7", 2},
        {97, '.', {"A", "7", "D"}, "Valeur incorrecte: 7", 2},
        {107, '-', {"A", "11", "Z", "Zm"}, "Valeur incorrecte: 11", 2},
        {58, '-', {"P", "M", "10", "L"}, "Découpage incorrect", 3},
        {25, '-', {"C1", "5", "40", "K", "R"}, "Valeur incorrecte: 40", 3},
        {25, '-', {"C1", "0", "100", "K", "R"}, "Valeur incorrecte: 0", 2},
        {59, '.', {"g", "-2 2", "10", "G"}, "Découpage incorrect", 3},
        {45,
         '.',
         {"X-X+1=0", "d"},
         "Les coefficients de X et Y ne doivent\npas être tous deux nuls.",
         1},
        {105, '-', {"A M", "F6", "S"}, "L'objet M n'est pas libre.", 1},
        {100,
         '-',
         {"M", "A", "k", "F5", "I"},
         "L'objet k (nombre réel) ne peut pas\nremplacer l'objet A (point).",
         2},
    };
    for (const auto& c : cas) {
        // Every row has at least two lines, so lignes[1] exists for the trace.
        SCOPED_TRACE(testing::Message() << c.commande << " " << c.lignes[1]);
        EXPECT_EQ(Dialogue(c.commande, c.lignes, c.genre, c.premiere), *c.message == 0);
        ASSERT_LE(BoitesMontrees().size(), 1u);
        EXPECT_EQ(Boite(), Cp(c.message));
        EXPECT_EQ(dialogue.LigneEnErreur, c.ligne);
        if (*c.message == 0)
            Execute("Supprimer " + c.lignes.back());
    }
}

// What a figure-text line of each kind makes of its data, or the first box it shows.
// An expression is at most 120 characters, blanks not counting: a longer one
// is refused, never compiled as the formula of its first 120.
TEST_F(DonneesDeCommande, ALongExpressionIsRefusedNotCut) {
    // 59 copies of "1+" make 118 characters, so with "100" the expression is 121 characters and is
    // refused; n is not made.
    std::string somme;
    for (int i = 0; i < 59; ++i)
        somme += "1+";
    // A blank follows each "1+", and "10" ends the text. The text is well over 120 characters but
    // holds only 118 + 2 = 120 that are not blanks, so it is accepted: 59 ones plus 10 gives 69.
    std::string espacee;
    for (std::size_t i = 0; i < somme.size(); i += 2)
        espacee += somme.substr(i, 2) + " ";
    espacee += "10";
    ASSERT_GT(espacee.size(), 120u);
    EXPECT_EQ(Execute("n = " + somme + "100"), 547);
    EXPECT_FALSE(Existe("n"));
    EXPECT_EQ(Execute("m = " + espacee), 0) << Boite();
    EXPECT_EQ(V("m", 1), 69);
}

// Each figure-text line is compared with its first box, then the stored units, codes, flags and
// slots of the accepted objects are checked.
TEST_F(DonneesDeCommande, DataOfFigureTextLines) {
    Lignes({"A=(0,0)", "B=(1,0)", "C=(2,2)", "P point libre sur le segment [AB]",
            "M milieu du segment [AP]", "Segment AP", "vec(u) = 2vec(i)", "vec(v) = vec(i)+vec(j)",
            "U unité de longueur (vecteur unitaire 2vec(i))"});
    const std::pair<const char*, const char*> cas[] = {
        {"e = AB (unité de longueur zz)",
         "Ce que vous avez écrit nécessite\nde préciser l'unité de longueur."},
        {"c cercle de centre A et de rayon 2 (unité U)", ""},
        {"c2 cercle de centre A et de rayon -2 (unité U)",
         "Une distance ne doit pas être négative."},
        {"a abscisse de vec(u) (repère Roxy)", ""},
        {"h demi-plan fermé limité par la droite (AB) et contenant C", ""},
        {"h2 demi-plan ouvert limité par la droite (AB) et contenant C", ""},
        {"S (touche S) position mémorisée de vec(u)", "L'objet vec(u) n'est pas libre."},
        {"J (touche J) itération: M [AP] en remplaçant A respectivement par [AP]",
         // A segment has no type name.
         "L'objet AP () ne peut pas\nremplacer l'objet A (point)."},
        {"n entier libre de [5 1]", ""},
        {"w suite définie à partir de 1.5 par w(n)=w(n-1)/2+1 et le premier terme 1",
         "Les indices doivent être des entiers de 0 à 30000."},
        {"w suite définie à partir de 0 par w(n)=w(n-1)/2+1 et le premier terme 3", ""},
    };
    // An empty message means the line was accepted.
    for (const auto& [ligne, message] : cas) {
        SCOPED_TRACE(ligne);
        EXPECT_EQ(Boite(ligne), Cp(message));
    }
    // c keeps U as its unit, as named in the line.
    EXPECT_EQ(Entree("c").UniteObjet, Objet("U"));
    // The abscissa of a vector is stored under code 87 as an object of genre 8.
    EXPECT_EQ(Entree("a").CodeConstruction, 87);
    EXPECT_EQ(Entree("a").GenreObjet, 8);
    // The flag with value 8 is set for the closed half-plane and clear for the open one.
    EXPECT_TRUE(Entree("h").Drapeaux & 8);
    EXPECT_FALSE(Entree("h2").Drapeaux & 8);
    // The interval [5 1] is accepted and stored in order: 1 in slot 2 and 5 in slot 3.
    EXPECT_EQ(V("n", 2), 1);
    EXPECT_EQ(V("n", 3), 5);
    // w keeps its first index 0 in slot 1 and its first term 3 in slot 6.
    EXPECT_EQ(V("w", 1), 0);
    EXPECT_EQ(V("w", 6), 3);
    // A vector sum is no number unless a sentence made it a vector.
    EXPECT_EQ(Direct(89, "vec(u)+vec(v);vec(w)"),
              Cp("L'expression vec(u)+vec(v) n'est pas une expression numérique."));
    EXPECT_FALSE(Existe("vec(w)"));
}

TEST_F(DonneesDeCommande, RequestsOnTheirOwn) {
    // Both host parameters and ArgumentErreur1 are set first, so the reset done by
    // InitUniteAnalyse is visible: zeros and an empty name.
    ParametresInteractifs = {5, 6};
    ArgumentErreur1 = core::CountedString<80>::from("x", core::Overflow::Cut);
    InitUniteAnalyse();
    EXPECT_EQ(ParametresInteractifs[0], 0);
    EXPECT_EQ(ParametresInteractifs[1], 0);
    EXPECT_TRUE(ArgumentErreur1.empty());

    Lignes({"A=(0,0)", "B=(1,0)", "n entier libre de [1 5]", "P point libre sur le segment [AB]",
            "M milieu du segment [AP]"});
    // A locus driven by a free integer is drawn as separate points.
    for (const char* pilote : {"n", "P"}) {
        // Under pilot n the style is bit 11 with AppliqueStyle(25) applied to it, and under pilot
        // P it stays bit 11; the count of 50 is kept either way.
        ContexteCreation l = Demande(58, 1, true, std::string(pilote) + ";M;50;L");
        l.NouvelObjet.StyleObjet = kStyleBit11;
        AnalyseDonneesCommande(*f, l);
        std::uint16_t attendu = kStyleBit11;
        if (*pilote == 'n')
            AppliqueStyle(25, attendu, false);
        EXPECT_EQ(l.NouvelObjet.StyleObjet, attendu) << pilote;
        EXPECT_EQ(l.NouvelObjet.NombrePoints, 50);
    }
    // Mode 3 makes a point with integer coordinates at the origin.
    ContexteCreation e = Demande(2, 3, true, "Roxy;E");
    // The host parameters 2,3 are set after the request is built but before the analysis. Mode 3
    // ignores them and starts E at 0,0.
    ParametresInteractifs = {2, 3};
    AnalyseDonneesCommande(*f, e);
    EXPECT_EQ(e.ValeursCreation[3], 0);
    EXPECT_EQ(e.ValeursCreation[4], 0);
    // A slot's warning lets the checks run, and the dialog line go on.
    Lignes({"d1 droite d'équation Y=0 (repère Roxy)", "d2 droite d'équation Y=1 (repère Roxy)",
            "I point d'intersection des droites d1 et d2"});
    ASSERT_TRUE(Entree("I").NonValide);
    // A dialog attached by hand, with its first and analysed line at 1, so the analysis can record
    // the line of an error.
    dialogue = DescriptionDialogue{};
    dialogue.LignePremiere = 1;
    dialogue.LigneAnalysee = 1;
    f->DialogueFigure = &dialogue;
    ContexteCreation h = Demande(30, 4, false, "I;2;B;H");
    AnalyseDonneesCommande(*f, h);
    EXPECT_EQ(h.ErreurCreation, 421);
    h = Demande(30, 4, false, "I;0;B;H");
    AnalyseDonneesCommande(*f, h);
    EXPECT_EQ(h.ErreurCreation, 529);
    EXPECT_EQ(dialogue.LigneEnErreur, 2);
    h = Demande(30, 4, false, "I;2;Z;H");
    AnalyseDonneesCommande(*f, h);
    EXPECT_EQ(h.ErreurCreation, 521);
    EXPECT_EQ(dialogue.LigneEnErreur, 3);
    f->DialogueFigure = nullptr;
    // A datum of blanks is no name.
    EXPECT_NE(Direct(18, " ;Q"), "");
    EXPECT_FALSE(Existe("Q"));
}

// Redefining the command that owns a key asks about the redefinition only.
TEST_F(DonneesDeCommande, ACommandKeepsItsOwnKey) {
    Lignes({"C1 (touche T) quitter un mode trace"});
    // Command 119 with key T and the name C1, which already owns T: only the redefinition question
    // appears, and Reponse() answers Yes.
    EXPECT_TRUE(Dialogue(119, {"T", "C1"})) << Boite();
    ASSERT_EQ(BoitesMontrees().size(), 1u);
    EXPECT_EQ(Boite(), Cp("Voulez-vous redéfinir C1? (O/N):"));
}

TEST_F(DonneesDeCommande, AbscissaOfAPointOffItsLine) {
    Lignes({"A=(0,0)", "B=(1,0)", "P=(0.5,1)"});
    // P = (0.5,1) is off (AB). From a text (mode 1) the analysis raises no error, while mode 4, as
    // from a dialog, returns 432.
    ContexteCreation texte = Demande(82, 1, true, "P;(AB);x");
    AnalyseDonneesCommande(*f, texte);
    EXPECT_EQ(texte.ErreurCreation, 0);
    ContexteCreation dialogue = Demande(82, 4, false, "P;(AB);x");
    AnalyseDonneesCommande(*f, dialogue);
    EXPECT_EQ(dialogue.ErreurCreation, 432);
    Reponse() = kIdYes;
    // Through the dialog the question about the point off the line is answered Yes, and y is made.
    EXPECT_TRUE(Dialogue(82, {"P", "(AB)", "y"}));
    EXPECT_NE(Boite().find(Cp("le point n'est pas sur la droite")), std::string::npos);
    EXPECT_TRUE(Existe("y"));
}

TEST_F(DonneesDeCommande, IterativeCreationLists) {
    Lignes({"A=(0,0)", "B=(1,0)", "M milieu du segment [AB]", "c cercle de centre A passant par B",
            "x réel libre", "a affichage du scalaire x (2 décimales)", "C=(2,2)",
            "N milieu du segment [AM]"});
    // One reproduced object M, one replaced A and one replacement M.
    ASSERT_EQ(Execute("I (touche I) itération: M en remplaçant A respectivement par M"), 0)
        << Boite();
    EXPECT_EQ(Entree("I").PremierPoint, 1);
    const ObjetFigure& i = Entree("I");
    // The three antecedents are stored consecutively from DebutAntecedents: the reproduced M, the
    // replaced A, then its replacement M.
    ASSERT_EQ(i.NombreAntecedents, 3);
    EXPECT_EQ(f->PoolAntecedents[i.DebutAntecedents], Objet("M"));
    EXPECT_EQ(f->PoolAntecedents[i.DebutAntecedents + 1], Objet("A"));
    EXPECT_EQ(f->PoolAntecedents[i.DebutAntecedents + 2], Objet("M"));
    // The replacement that cannot stand for its object is named with its type.
    EXPECT_EQ(Boite("J (touche J) itération: M c en remplaçant A respectivement par c"),
              Cp("L'objet c (cercle) ne peut pas\nremplacer l'objet A (point)."));
    // Each refusal has its own message: displays in the list, an object both reproduced and
    // replaced, an object unrelated to the others, an unused replaced object, lists of unequal
    // length, and a replacement outside the reproduced list.
    const std::pair<const char*, const char*> refus[] = {
        {"K (touche K) itération: M a en remplaçant A respectivement par M",
         "Les affichages et les commandes sont exclus\nde la liste des objets reproductibles."},
        {"K (touche K) itération: M en remplaçant M respectivement par A",
         "L'objet M ne peut être à la fois reproduit et remplacé."},
        {"K (touche K) itération: M C en remplaçant A respectivement par M",
         "La définition de l'objet C n'utilise aucun\ndes objets à reproduire ou à remplacer."},
        {"K (touche K) itération: M en remplaçant A C respectivement par M M",
         "L'objet C n'est utilisé dans la définition\nd'aucun des objets à reproduire."},
        {"K (touche K) itération: M N en remplaçant A respectivement par M N",
         "Les 2 listes doivent avoir le même nombre d'éléments."},
        {"K (touche K) itération: M en remplaçant A respectivement par C",
         "Pour un bon fonctionnement de la commande,\nla liste des remplaçants doit être "
         "incluse\ndans celle des objets à reproduire."},
    };
    for (const auto& [ligne, message] : refus) {
        SCOPED_TRACE(ligne);
        EXPECT_EQ(Boite(ligne), Cp(message));
        // No refused line leaves an object K behind.
        EXPECT_FALSE(Existe("K"));
    }
}

TEST_F(DonneesDeCommande, StoredPositionsAndAssignedValues) {
    Lignes({"A=(1,2)", "B=(4,2)", "n entier libre", "Objet libre n, paramètre: 3",
            "P point libre sur le segment [AB]", "Objet libre P, paramètre: 0.4",
            "M milieu du segment [AB]", "E point à abscisse entière sur (AB)",
            "Objet libre E, paramètre: 2", "x réel libre", "y réel libre"});
    // S stores P, n, A and Roxy in seven values, in the order the objects stand in the figure
    // rather than the order written.
    ASSERT_EQ(Execute("S (touche S) position mémorisée de P n A Roxy"), 0) << Boite();
    ASSERT_EQ(Entree("S").NombreValeurs, 7);
    const Real6 attendues[] = {20, 0, 0, 1, 2, 3, 0.4}; // in object order
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(V("S", k), attendues[k - 1]) << k;
    // M is a midpoint, not free, so T is refused.
    EXPECT_EQ(Boite("T (touche T) position mémorisée de A M"), Cp("L'objet M n'est pas libre."));
    // A point with an integer abscissa is free: its abscissa is kept.
    EXPECT_EQ(Boite("U (touche U) position mémorisée de E"), "");
    ASSERT_TRUE(Existe("U"));
    // U stores E's abscissa 2 as its first value.
    EXPECT_EQ(V("U", 1), 2);

    // One expression per value: 1 and 2 are assigned to x and y, for two expressions and two
    // values.
    ASSERT_EQ(Execute("W (touche W) valeur(s) de 1 2 affectée(s) à x y"), 0) << Boite();
    EXPECT_EQ(Entree("W").NombreExpressions, 2);
    EXPECT_EQ(Entree("W").NombreValeurs, 2);
    EXPECT_EQ(V("W", 1), 1);
    EXPECT_EQ(V("W", 2), 2);
}

TEST_F(DonneesDeCommande, UnitsEmptyDataAndSemicolonsInAText) {
    // A unit whose access is forbidden is no unit the figure offers.
    Lignes({"A=(1,2)", "B=(4,6)", "U unité de longueur (vecteur unitaire 2vec(i))",
            "Objets d'accès interdit: U"});
    // The only unit is forbidden access, so g falls back to unit object 7, the same number a
    // figure with no unit gives below.
    ASSERT_EQ(Execute("g = AB"), 0) << Boite();
    EXPECT_EQ(Entree("g").UniteObjet, 7);
    // Without a unit the figure offers, Uoxy; with one, the data must name it.
    InitialiseFigure(*f);
    Lignes({"A=(1,2)", "B=(4,6)"});
    ASSERT_EQ(Execute("d = AB"), 0) << Boite();
    EXPECT_EQ(Entree("d").UniteObjet, 7);
    // Once U is offered, a length with no unit is refused and e is not made; naming U is accepted.
    Lignes({"U unité de longueur (vecteur unitaire 2vec(i))"});
    EXPECT_EQ(Boite("e = AB"),
              Cp("Ce que vous avez écrit nécessite\nde préciser l'unité de longueur."));
    EXPECT_FALSE(Existe("e"));
    ASSERT_EQ(Execute("e = AB (unité de longueur U)"), 0) << Boite();
    EXPECT_EQ(Entree("e").UniteObjet, Objet("U"));
    // A vector named as such becomes a vector, whatever the sentence's code.
    ASSERT_EQ(Execute("vec(w) = 2vec(i)"), 0) << Boite();
    ASSERT_NE(Objet("vec(w)"), 0);
    // Genre 14 and code 94, although the line was written as an equality.
    EXPECT_EQ(f->ObjetsFigure[std::size_t(Objet("vec(w)"))].GenreObjet, 14);
    EXPECT_EQ(f->ObjetsFigure[std::size_t(Objet("vec(w)"))].CodeConstruction, 94);
    // Lines named by their points: no name datum, one line for each pair.
    Lignes({"C=(0,0)", "D=(0,1)"});
    // "Droite AB CD" makes the lines (AB) and (CD).
    ASSERT_EQ(Execute("Droite AB CD"), 0) << Boite();
    EXPECT_NE(Objet("(AB)"), 0);
    EXPECT_NE(Objet("(CD)"), 0);
    // The data of free points are a list of names: what follows them and is no
    // name is refused, not dropped, and the host's creation makes none of them.
    EXPECT_EQ(Direct(1, "F;junk;more", 1, 1), Cp("Il manque une donnée."));
    EXPECT_FALSE(Existe("F"));
    // An empty datum; a text display whose text holds a semicolon.
    EXPECT_EQ(Direct(7, ";P"), Cp("Il manque une donnée."));
    // The raw data hold \xFF inside the text, and the written-back line shows "x;y", so the text's
    // semicolon survives without ending the datum.
    EXPECT_EQ(DirectOctets(178, "x\xFFy;T"), "");
    std::string texte(60001, '\0');
    ASSERT_TRUE(REMPLITTEXTEFIGURE(&*f, texte.data()));
    // Cut at the first zero byte, so the search and the failure message cover only the written
    // text.
    texte.resize(texte.find('\0'));
    EXPECT_NE(texte.find("T affichage du texte: x;y"), std::string::npos) << texte;
}

// A second command on a key already used: the dialog asks, a figure text shares.
TEST_F(DonneesDeCommande, CommandsSharingAKey) {
    Lignes({"C1 (touche T) quitter un mode trace"});
    // Answering No to grouping makes the dialog fail with the grouping question, which has an
    // empty caption, and C2 is not made; answering Yes makes it.
    Reponse() = kIdNo;
    EXPECT_FALSE(Dialogue(119, {"T", "C2"}));
    ASSERT_FALSE(BoitesMontrees().empty());
    EXPECT_EQ(BoitesMontrees()[0].texte, Cp("La touche que vous avez choisie est\ndéjà utilisée "
                                            "par une autre commande.\nVoulez-vous vraiment "
                                            "grouper des commandes?"));
    EXPECT_EQ(BoitesMontrees()[0].legende, "");
    EXPECT_FALSE(Existe("C2"));
    Reponse() = kIdYes;
    EXPECT_TRUE(Dialogue(119, {"T", "C2"}));
    EXPECT_TRUE(Existe("C2"));
    // From a figure text the key T is shared without any question, and nothing is recorded.
    EXPECT_EQ(Execute("C3 (touche T) quitter un mode trace"), 0);
    EXPECT_TRUE(Boites().empty());
}

TEST_F(DonneesDeCommande, PlacesOfDisplays) {
    Lignes({"x réel libre", "y réel libre"});
    ASSERT_EQ(f->HauteurZoneAffichages, 0);
    // With no display zone, the first display goes to (2,1) and the zone becomes 50 high.
    ASSERT_EQ(Execute("z affichage du scalaire x (2 décimales)"), 0);
    EXPECT_EQ(V("z", 1), 2);
    EXPECT_EQ(V("z", 2), 1);
    EXPECT_EQ(f->HauteurZoneAffichages, 50);
    // The host's parameters 30 and 5 place a directly made display.
    EXPECT_EQ(Direct(96, "x;2;a", 30, 5), "");
    EXPECT_EQ(V("a", 1), 30);
    EXPECT_EQ(V("a", 2), 5);
    f->HauteurZoneAffichages = 50;
    // Further displays get a whole x in 2..392, chosen at random, and y = 1.
    for (int k = 0; k < 50; ++k) {
        const std::string nom = NomNumerote('b', k);
        ASSERT_EQ(Execute(nom + " affichage du scalaire x (2 décimales)"), 0);
        EXPECT_TRUE(Entier(V(nom, 1)) && V(nom, 1) >= 2 && V(nom, 1) <= 392) << V(nom, 1);
        EXPECT_EQ(V(nom, 2), 1);
    }
    // Moving a by hand and then redefining it keeps the place 120,30.
    SlotValeur(*f, Objet("a"), 1) = 120;
    SlotValeur(*f, Objet("a"), 2) = 30;
    ASSERT_EQ(Execute("a affichage du scalaire y (3 décimales)"), 0);
    EXPECT_EQ(V("a", 1), 120);
    EXPECT_EQ(V("a", 2), 30);
    // A window no wider than 100 pixels puts a new display at the left edge.
    f->LargeurFenetre = 80;
    ASSERT_EQ(Execute("c affichage du scalaire x (2 décimales)"), 0);
    EXPECT_EQ(V("c", 1), 2);
}

TEST_F(DonneesDeCommande, StepsOfKeyboardPiloting) {
    Lignes({"n entier libre", "x réel libre"});
    const struct {
        const char* objet;
        const char* pas;
        const char* message;
    } cas[] = {
        {"n", "0", "Le pas doit être positif."},
        {"n", "-1", "Le pas doit être positif."},
        {"n", "0.5", "Le pas doit être entier."},
        {"n", "2", ""},
        {"x", "0", "Le pas doit être positif."},
        {"x", "-1", "Le pas doit être positif."},
        {"x", "0.5", ""},
        {"x", "2", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.objet << " " << c.pas);
        // The piloted object is chosen on the figure before command 163 asks for its step, on one
        // line of kind '1'.
        f->ObjetPilote = static_cast<std::uint8_t>(Objet(c.objet));
        // A step must be positive, and for the integer n also whole; a real accepts 0.5.
        EXPECT_EQ(Dialogue(163, {c.pas}, '1'), *c.message == 0);
        EXPECT_EQ(Boite(), Cp(c.message));
    }
    // The last accepted step, 2, ends up in x's slot 2.
    EXPECT_EQ(V("x", 2), 2);
}

// Objects made by a prototype: where each given object's datum goes.
TEST_F(DonneesDeCommande, GivenObjectsOfAPrototype) {
    // Installs the language's prototypes and links their data before the block defines [Proj].
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    // Defines a prototype with a given point, a given number and a given line, its result B, and
    // an interface sentence taking those three data.
    const std::string bloc = "Début de [Proj]\r\nA point donné\r\nk réel donné\r\n"
                             "d droite donnée\r\nB projeté orthogonal de A sur d\r\n"
                             "Description de l'interface\r\nB projeté de A par k sur d\r\n"
                             "Point\r\nNombre\r\nDroite\r\nProjeté\r\nFin de [Proj]\r\n";
    ASSERT_EQ(TexteFigure::Execute(bloc), 0) << Boite();
    Lignes({"P=(1,1)", "Q=(0,0)", "R=(2,0)"});
    // Uses it with P, the number 2.5 and the line (QR).
    ASSERT_EQ(Execute("E projeté de P par 2.5 sur (QR)"), 0) << Boite();
    const Prototype* p = f->Prototypes->slots[1].get();
    ASSERT_NE(p, nullptr);
    // PositionsDonnes holds 1, 1 and 2 for the three given objects.
    EXPECT_EQ(p->PositionsDonnes[1], 1);
    EXPECT_EQ(p->PositionsDonnes[2], 1);
    EXPECT_EQ(p->PositionsDonnes[3], 2);
    const ObjetFigure& e = Entree("E");
    EXPECT_EQ(e.NombreAntecedents, 3);
    EXPECT_EQ(e.NombreExpressions, 1);
    // The result's values, then one more for the given number.
    EXPECT_EQ(e.NombreValeurs, p->NombreValeursResultat + 1);
    ASSERT_NE(p->SousFigure, nullptr);
    const Figure& sous = *p->SousFigure;
    // The point count is taken from the sub-figure's object at index NombreObjets.
    EXPECT_EQ(e.NombrePoints, sous.ObjetsFigure[sous.NombreObjets].NombrePoints);
    // B is the orthogonal projection of A on d, so P = (1,1) projected on (QR), the line y = 0,
    // gives (1,0).
    EXPECT_NEAR(V("E", 1), 1, 1e-12);
    EXPECT_NEAR(V("E", 2), 0, 1e-12);
    // A length as the given number asks for no unit, even where the figure has one.
    Lignes({"U unité de longueur (vecteur unitaire 2vec(i))"});
    // The length QR used as the given number needs no unit, so F has unit 0 even though U now
    // exists.
    EXPECT_EQ(Boite("F projeté de P par QR sur (QR)"), "");
    ASSERT_TRUE(Existe("F"));
    EXPECT_EQ(Entree("F").UniteObjet, 0);
    // The prototypes are freed before the fixture tears down.
    LiberePrototypes(*f);
}

// A given vector takes an expression and two values; the next given number
// comes after them.
TEST_F(DonneesDeCommande, GivenVectorOfAPrototype) {
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    const std::string bloc = "Début de [Prod]\r\nvec(u) vecteur donné\r\nk réel donné\r\n"
                             "vec(w) = kvec(u)\r\n"
                             "Description de l'interface\r\nvec(w) produit de vec(u) par k\r\n"
                             "Vecteur\r\nNombre\r\nProduit\r\nFin de [Prod]\r\n";
    ASSERT_EQ(TexteFigure::Execute(bloc), 0) << Boite();
    // vec(i) and 3 as data: no antecedents, two expressions, and three values more than the
    // result's own. These are the vector's two, then the number 3 in the last slot.
    ASSERT_EQ(Execute("vec(z) produit de vec(i) par 3"), 0) << Boite();
    const Prototype* p = f->Prototypes->slots[1].get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PositionsDonnes[1], 1);
    EXPECT_EQ(p->PositionsDonnes[2], 2);
    const ObjetFigure& z = Entree("vec(z)");
    EXPECT_EQ(z.NombreAntecedents, 0);
    EXPECT_EQ(z.NombreExpressions, 2);
    const int r = p->NombreValeursResultat;
    EXPECT_EQ(z.NombreValeurs, r + 3);
    EXPECT_EQ(V("vec(z)", r + 3), 3);
    LiberePrototypes(*f);
}

// ---------------------------------------------------------------------------
// Source texts of stored expressions, plain and as formula markup.

TEST_F(DonneesDeCommande, SourceTextsOfStoredExpressions) {
    // A hand-built figure with three points, two variables, a sequence, a function, and e, which
    // receives each expression.
    FigureDeTest g;
    const int p = g.Ajoute(1, 1, "P", {0, 0});
    const int q = g.Ajoute(1, 1, "Q", {1, 0});
    const int r = g.Ajoute(1, 1, "R", {1, 1});
    const int x = g.Ajoute(8, 115, "x", {1});
    const int y = g.Ajoute(8, 115, "y", {2});
    const int u = g.Ajoute(22, 149, "u", {});
    const int fn = g.Ajoute(9, 90, "f", {});
    const int e = g.Ajoute(8, 89, "e", {0});
    // Appends one expression to e, with the objects it refers to (possibly none) and its source
    // text in the text pool, and returns its index. In the stored text the letters A, B, C stand
    // for the listed objects in order.
    auto ecrit = [&](std::initializer_list<int> objets, std::string_view texte) {
        // With no objects, the record is added by hand: it takes the next index, and e's first
        // expression is set only when e had none.
        if (objets.size() == 0) {
            auto& o = g->ObjetsFigure[std::size_t(e)];
            const auto k = static_cast<std::uint16_t>(++g->ExpressionsUtilisees);
            if (o.NombreExpressions++ == 0)
                o.PremiereExpression = k;
            g->ExpressionsObjets[k] = ExpressionObjet{};
        } else {
            g.AjouteExpression(e, objets);
        }
        auto& rec = g->ExpressionsObjets[g->ExpressionsUtilisees];
        // The pool is written at ++TexteUtilise, so the text begins one past the used count.
        rec.DebutTexte = static_cast<std::uint16_t>(g->TexteUtilise + 1);
        rec.LongueurTexte = static_cast<std::uint8_t>(texte.size());
        for (char c : texte)
            g->PoolTextes[++g->TexteUtilise] = c;
        return g->ExpressionsUtilisees;
    };
    const struct {
        std::initializer_list<int> objets;
        const char* texte;
        const char* simple;
        const char* formule;
    } cas[] = {
        {{p, q}, "A+2B", "P+2Q", "\\P+2Q\\"},
        {{p, q}, "AB + 1", "PQ + 1", "\\dist(P,Q) + 1\\"},
        {{u}, "A(3)^2", "u(3)^2", "\\(u_(3))^2\xFFs:u\\"},
        {{x}, "A\xB2", "x\xB2", "\\x^2\xFFs:x\\"},
        {{}, "2+3\xB2", "2+3\xB2", "\\2+3^2\\"},
        {{}, "", "", "\\\\"},
        {{p, q, r}, "ABC", "PQR", "\\dist(P,Q)R\\"},
        {{x, y}, "A+B", "x+y", "\\x+y\xFFs:x,y\\"},
        {{x, fn}, "A*B(2)", "x*f(2)", "\\x*f(2)\xFF" "s:x\xFF" "f:f\\"},
    };
    // Plain text puts the names in place of the letters. Formula markup wraps the text in
    // backslashes, writes two adjacent points as dist(P,Q), writes u(3) as u_(3), and writes \xB2
    // as ^2. After \xFF it lists scalars under "s:" and functions under "f:". An empty text gives
    // just the two backslashes.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        const int k = ecrit(c.objets, c.texte);
        Texte t;
        TexteExpressionDonnee(t, *g, k, false);
        EXPECT_EQ(t.view(), c.simple);
        TexteExpressionDonnee(t, *g, k, true);
        EXPECT_EQ(t.view(), c.formule);
    }
}

} // namespace
} // namespace kormila::test
