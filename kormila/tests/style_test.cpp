/*
 * Checks the 16-bit style word of figure objects, the object flags and the command key from three
 * sides. Bit readers and AppliqueStyle are driven directly on raw words, where one bit can mean
 * different things by object kind or curve flag. Attribute words go through StyleInitialAttributs
 * and AppliqueMotAttribut. The CasDeTexte fixtures apply whole figure lines and read the resulting
 * StyleObjet back, and in the round-trip cases they export the figure with TexteFigure and run the
 * text again.
 */
#include "style.h"

#include <gtest/gtest.h>

#include "catalogue.h"
#include "core/codepage.h"
#include "figure_text_cases.h"
#include "figure_text_writer.h"
#include "resource_text.h"

namespace kormila {
namespace {

// Command 22 moves the name position held in bits 0xF0: starting from left alone, eight presses
// visit the eight positions clockwise and end on left again, while the other bits 0x0403 stay as
// they were.
TEST(Style, NamePositionTurnsClockwiseBackToTheLeft) {
    std::uint16_t s = kStyleNomGauche | 0x0403;
    const std::uint16_t depart = s;
    const std::uint16_t vus[] = {
        kStyleNomGauche | kStyleNomDessus,  kStyleNomDessus,
        kStyleNomDroite | kStyleNomDessus,  kStyleNomDroite,
        kStyleNomDroite | kStyleNomDessous, kStyleNomDessous,
        kStyleNomGauche | kStyleNomDessous, kStyleNomGauche,
    };
    for (auto position : vus) {
        AppliqueStyle(22, s, false);
        EXPECT_EQ(s & 0xF0, position);
        EXPECT_EQ(s & ~0xF0, 0x0403);
    }
    EXPECT_EQ(s, depart);
    // A word with no position bits is no dead end: one press gives a left-placed name, as
    // CommandsOnWholeWords also shows with 0x0400 becoming 0x0440.
    std::uint16_t sansPosition = 0;
    AppliqueStyle(22, sansPosition, false);
    EXPECT_TRUE(NomAGauche(sansPosition));
}

// Some commands read the curve flag: command 23 turns 0x0300 into 0x0800 on a curve but into 0
// otherwise, and command 26 leaves 0x0900 alone unless the object is a curve. Commands 40 and 41
// set and clear the hidden bit 0x4000; 42 and -1 change nothing.
TEST(Style, CommandsChangeTheWord) {
    struct Cas {
        int commande;
        bool courbe;
        std::uint16_t avant, apres;
    };
    // Filling commands set 0x2000 and a filling kind in bits 4-6: 32 on 0x0031 keeps colour 1,
    // gives kind 7 and yields 0x2071, while 33 clears bits 0x00F0 and gives 0x2000.
    const Cas cas[] = {
        {7, false, 0x4F05, 0x4F07},  {16, false, 0x0E01, 0x0001}, {17, false, 0x0A00, 0x0400},
        {18, false, 0x0800, 0x0600}, {19, false, 0x0400, 0x0A00}, {21, false, 0x0000, 0x0E00},
        {23, true, 0x0300, 0x0800},  {23, false, 0x0300, 0x0000}, {24, true, 0x0100, 0x0A00},
        {25, true, 0x0B00, 0x0000},  {25, false, 0x0200, 0x0100}, {26, true, 0x0900, 0x0200},
        {26, false, 0x0900, 0x0900}, {27, false, 0x2800, 0x0400}, {28, false, 0x2C00, 0x0000},
        {29, false, 0x0C00, 0x2C00}, {29, false, 0x0400, 0x2000}, {30, false, 0x0000, 0x0C00},
        {31, false, 0x2001, 0x0001}, {32, false, 0x0031, 0x2071}, {33, false, 0x00F0, 0x2000},
        {34, false, 0, 0x2050},      {35, false, 0, 0x2060},      {36, false, 0, 0x2040},
        {37, false, 0, 0x2010},      {38, false, 0, 0x2020},      {39, false, 0, 0x2030},
        {40, false, 0x0001, 0x4001}, {41, false, 0x4001, 0x0001}, {42, false, 0x1234, 0x1234},
        {-1, false, 0x1234, 0x1234},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.commande);
        std::uint16_t s = c.avant;
        AppliqueStyle(c.commande, s, c.courbe);
        EXPECT_EQ(s, c.apres);
    }
}

TEST(Style, ReadersOfDashedCurvesAndFillings) {
    // A dashed thick curve draws solid and thin.
    EXPECT_EQ(StyleTrait(0x0300, true), 0);
    EXPECT_EQ(EpaisseurTrait(0x0300, true), 1);
    // Off a curve the same word reads as dashed (2) and thick (2), and 0x0200 alone is thick on a
    // curve too.
    EXPECT_EQ(StyleTrait(0x0300, false), 2);
    EXPECT_EQ(EpaisseurTrait(0x0300, false), 2);
    EXPECT_EQ(EpaisseurTrait(0x0200, true), 2);
    // Indexed by the filling kind in bits 4-6: kinds 1 to 6 give a hatch index and brush kind 2,
    // kind 0 gives neither, and kind 7 reads as a fill with the background colour instead.
    const int hachures[] = {0, 3, 4, 5, 2, 0, 1, 0};
    for (int genre = 0; genre <= 7; ++genre) {
        const auto s = static_cast<std::uint16_t>(genre << 4);
        EXPECT_EQ(StyleHachures(s), hachures[genre]) << genre;
        EXPECT_EQ(GenreBrosse(s), genre >= 1 && genre <= 6 ? 2 : 0) << genre;
        EXPECT_EQ(RempliCouleurFond(s), genre == 7) << genre;
    }
    // Bits 0x0600 hold the mark size, 1 for fine and 3 for thick; 0x0800 alone has no mark drawn,
    // and 0x4000 marks the object hidden.
    EXPECT_TRUE(MarqueFine(0x0200));
    EXPECT_TRUE(MarqueEpaisse(0x0600));
    EXPECT_FALSE(MarqueDessinee(0x0800));
    EXPECT_FALSE(EstDessine(0x4000));
}

// StyleInitialAttributs gives the default word for a kind and construction code, e.g. 0x0400 for
// kind 1 code 1 and 0x0800 for kind 16 code 26, and each word id is then applied in order on top
// of it. Kind 16 is the only kind passed as a curve here.
TEST(Style, AttributeWordsRebuildTheStyleTheyDescribe) {
    struct Cas {
        std::uint8_t genre, code;
        std::initializer_list<std::uint16_t> mots;
        std::uint16_t attendu;
    };
    const Cas cas[] = {
        {1, 1, {}, 0x0400},
        {1, 1, {2264, 2310, 2312, 2315}, 0x0254},
        {1, 1, {2276, 2277}, 0x0800},
        {1, 1, {2311, 2275}, 0x060F},
        {16, 26, {}, 0x0800},
        {16, 26, {2292, 2279}, 0x0200},
        {16, 122, {2309, 2308}, 0x0800},
        {5, 48, {2278, 2287}, 0x2110},
        {5, 48, {2291, 2290}, 0x6070},
        {7, 92, {2280, 2282, 2281}, 0x2C00},
        {3, 38, {2274, 2290, 2307}, 0x000E},
        {3, 38, {2259, 2260}, 0x000F},
    };
    for (const auto& c : cas) {
        std::uint16_t s = StyleInitialAttributs(c.genre, c.code);
        for (auto mot : c.mots)
            EXPECT_TRUE(AppliqueMotAttribut(mot, s, c.genre == 16)) << mot;
        EXPECT_EQ(s, c.attendu) << int{c.code};
    }
    // These ids are refused: each call returns false and the word keeps 0x1234.
    std::uint16_t s = 0x1234;
    for (std::uint16_t mot : {2258, 2293, 2297, 2305, 2316, 2322, 2323, 2257})
        EXPECT_FALSE(AppliqueMotAttribut(mot, s, false)) << mot;
    EXPECT_EQ(s, 0x1234);
}

// Indices 0 to 15 are the palette; 0 is black with an empty word, and indices past 15, such as 16
// and 255, fall back to black with an empty word too.
TEST(Style, PaletteAndItsWords) {
    const std::tuple<int, COLORREF, const char*> cas[] = {
        {0, RGB(0, 0, 0), ""},
        {1, RGB(0, 0, 255), "bleu"},
        {6, RGB(192, 192, 192), "gris"},
        {7, RGB(128, 128, 128), "gris fonc\xE9"},
        {8, RGB(128, 128, 0), "jaune fonc\xE9"},
        {13, RGB(128, 0, 128), "rose fonc\xE9"},
        {14, RGB(255, 255, 0), "jaune"},
        {15, RGB(255, 255, 255), "couleur du fond"},
        {16, RGB(0, 0, 0), ""},
        {255, RGB(0, 0, 0), ""},
    };
    for (auto [index, rvb, mot] : cas) {
        EXPECT_EQ(CouleurRVB(static_cast<std::uint8_t>(index)), rvb) << index;
        // MotCouleur returns a resource id, so the word is compared through ChaineRessource.
        EXPECT_EQ(ChaineRessource(MotCouleur(static_cast<std::uint8_t>(index))), mot) << index;
    }
}

// ChangeDrapeau clears kDrapeauSaufRedefinition whenever the mask holds kDrapeauProtege, whether
// that bit is being set or cleared; a mask such as kDrapeauBloque leaves it in place.
TEST(Flags, ProtectionAlwaysDropsTheRedefinitionException) {
    ObjetFigure o{};
    o.CodeConstruction = 1;
    o.Drapeaux = kDrapeauSaufRedefinition | kDrapeauProtege;
    ChangeDrapeau(kDrapeauProtege, false, o);
    EXPECT_EQ(o.Drapeaux, 0);
    o.Drapeaux = kDrapeauSaufRedefinition;
    ChangeDrapeau(kDrapeauProtege, true, o);
    EXPECT_EQ(o.Drapeaux, kDrapeauProtege);
    o.Drapeaux = kDrapeauSaufRedefinition;
    ChangeDrapeau(kDrapeauBloque, true, o);
    EXPECT_EQ(o.Drapeaux, kDrapeauSaufRedefinition | kDrapeauBloque);
    // LibreBloque holds for a blocked object whose IndicePrototype is 0; once IndicePrototype is 2
    // it no longer holds, and the same object reports piloting forbidden.
    EXPECT_TRUE(LibreBloque(o));
    o.IndicePrototype = 2;
    EXPECT_FALSE(LibreBloque(o));
    EXPECT_TRUE(PilotageInterdit(o));
}

// FixeToucheCommande stores the key as the whole style word, wiping the 0xFF00 already there. Keys
// 129 to 154 are named CTRL-A to CTRL-Z, 255 is AUCUNE, 32 is ESPACE, and any other byte, even 155
// just past the CTRL range, names itself as a one-character string.
TEST(CommandKey, KeyCodeLivesInTheLowByteAndHasAName) {
    const std::pair<int, const char*> cas[] = {{129, "CTRL-A"}, {154, "CTRL-Z"}, {255, "AUCUNE"},
                                               {32, "ESPACE"},  {'K', "K"},      {155, "\x9B"}};
    for (auto [touche, nom] : cas) {
        ObjetFigure o{};
        o.StyleObjet = 0xFF00;
        FixeToucheCommande(static_cast<std::uint8_t>(touche), o);
        EXPECT_EQ(o.StyleObjet, touche);
        EXPECT_EQ(ToucheCommande(o), touche);
        EXPECT_EQ(NomToucheCommande(o), nom);
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// Runs figure lines through the fixture's figure f; Applique, Objet and Entree come from
// CasDeTexte.
class StyleParTexte : public CasDeTexte {};

// Styles as new objects get them and as attribute lines set them: each line
// starts again from the defaults of the object's kind.
TEST_F(StyleParTexte, NewObjectsAndAttributeLines) {
    struct Cas {
        std::vector<std::string> lignes;
        const char* objet;
        std::uint16_t style;
        bool courbe = false;
    };
    // These lines are shared by several rows; the graph row applies the sequence line before the
    // graph line that names u.
    const char* courbe = "c courbe définie par Y=X, X décrivant [-1,1] (50 points, repère Roxy)";
    const char* graphe = "g graphe de la suite u sur [0,5] (repère Roxy)";
    const char* suite = "u suite définie à partir de 0 par u(n)=n";
    // Defaults differ by kind: a point starts at 0x400, a curve at 0x800, a graph at 0x200 and a
    // locus at 0. Words then add bits, e.g. rouge, tireté, trait épais on segment AB give colour
    // 4, 0x0100 and 0x0200, so 0x304.
    const Cas cas[] = {
        {{"A=(0,0)"}, "A", 0x400},
        {{courbe}, "c", 0x800, true},
        {{suite, graphe}, "g", 0x200, true},
        {{"A=(0,0)", "B=(4,0)", "C=(0,3)", "P point libre sur le segment [AB]",
          "M milieu du segment [PC]", "l lieu du point M, pilote P (50 points)"},
         "l",
         0,
         true},
        {{"A=(0,0)", "B=(4,0)", "Segment [AB]",
          "Objet dessinable AB, particularités: rouge, tireté, trait épais"},
         "AB",
         0x304},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque fine"}, "A", 0x200},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque épaisse"}, "A", 0x600},
        {{"A=(0,0)", "Objet dessinable A, particularités: marque non dessinée"}, "A", 0},
        {{"A=(0,0)", "Objet dessinable A, particularités: nom au-dessus, nom à droite"},
         "A",
         0x490},
        {{"A=(0,0)", "Objet dessinable A, particularités: nom non dessiné"}, "A", 0xC00},
        {{"A=(0,0)", "Objet dessinable A, particularités: rouge",
          "Objet dessinable A, particularités: non dessiné"},
         "A",
         0x4400},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: hachures horizontales"},
         "C",
         0x2050},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: rempli avec la couleur du fond"},
         "C",
         0x2070},
        {{"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
          "Objet dessinable C, particularités: bleu, rempli avec la couleur du bord"},
         "C",
         0x2001},
        {{"A=(0,0)", "R repère (A,vec(i),vec(j)) (graduations: 1,1)",
          "Objet dessinable R, particularités: avec quadrillage, avec marques numériques"},
         "R",
         0x2C00},
        {{"A=(0,0)", "R repère (A,vec(i),vec(j)) (graduations: 1,1)",
          "Objet dessinable R, particularités: non gradué"},
         "R",
         0x400},
        {{courbe, "Objet dessinable c, particularités: points non liés, tireté"}, "c", 0x100, true},
        {{suite, graphe, "Objet dessinable g, particularités: points fins"}, "g", 0, true},
        {{"A=(0,0)", "Objet dessinable A, particularités: couleur du fond"}, "A", 0x40F},
        {{"A=(0,0)", "Objet dessinable A, particularités: blanc"}, "A", 0x40F},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lignes.back());
        // Each row starts from a fresh figure so earlier rows leave no objects or styles behind.
        InitialiseFigure(*f);
        for (const auto& l : c.lignes)
            Applique(l);
        // Entree is read only once the named object has a nonzero index.
        ASSERT_NE(Objet(c.objet), 0);
        EXPECT_EQ(Entree(c.objet).StyleObjet, c.style) << std::hex << Entree(c.objet).StyleObjet;
        EXPECT_EQ(Entree(c.objet).EstCourbe, c.courbe);
    }
    // Roxy hidden hides o and its axes too, and drawn again shows them.
    InitialiseFigure(*f);
    Applique("Objet dessinable Roxy, particularités: rouge, non dessiné");
    // Entries 1 to 3 of ObjetsFigure carry the hidden bit 0x4000 after the hiding line.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(f->ObjetsFigure[std::size_t(i)].StyleObjet & 0x4000) << i;
    // Drawing Roxy again clears 0x4000 on entries 1 to 4.
    Applique("Objet dessinable Roxy, particularités: dessiné");
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(f->ObjetsFigure[std::size_t(i)].StyleObjet & 0x4000) << i;
}

} // namespace
} // namespace kormila::test

namespace kormila {
namespace {

// Every reader against the bits of one word: each row names the reader, the
// word, whether the object is a curve and what the reader gives.
TEST(Style, EachReaderReadsItsOwnBits) {
    using Lecteur = int (*)(std::uint16_t, bool);
    struct Cas {
        const char* lecteur;
        Lecteur lit;
        std::uint16_t s;
        bool courbe;
        int attendu;
    };
// L(f) expands to the stringised expression and a captureless lambda that evaluates it with s and
// c in scope; c is cast to void for readers that ignore it, and being captureless the lambda
// converts to Lecteur.
#define L(f)                                                                                       \
#f, [](std::uint16_t s, bool c) -> int { (void)c; return int(f); }
    // One bit reads differently by reader: 0x0800 makes NomDessine false, AvecQuadrillage true and
    // PointsNonLies false, and 0x2000 is both EstRempli and AvecMarquesNumeriques. 0x0080 and
    // 0x00F0 read as hatch 0 and brush kind 0, and 0x00F0 is no background fill though its bits
    // 4-6 are 7.
    const Cas cas[] = {
        {L(CouleurStyle(s)), 0x4A05, false, 5},
        {L(CouleurStyle(s)), 0x000B, false, 11},
        {L(CouleurStyle(s)), 0xFFF0, false, 0},
        {L(NomAuDessus(s)), 0x00A0, false, 0},
        {L(NomAuDessous(s)), 0x00A0, false, 1},
        {L(NomAGauche(s)), 0x00A0, false, 0},
        {L(NomADroite(s)), 0x00A0, false, 1},
        {L(NomAuDessus(s)), 0x0010, false, 1},
        {L(NomAGauche(s)), 0x0040, false, 1},
        {L(StyleHachures(s)), 0x0080, false, 0},
        {L(StyleHachures(s)), 0x00F0, false, 0},
        {L(GenreBrosse(s)), 0x0080, false, 0},
        {L(GenreBrosse(s)), 0x00F0, false, 0},
        {L(RempliCouleurFond(s)), 0x00F0, false, 0},
        {L(StyleTrait(s, c)), 0x0100, false, 2},
        {L(StyleTrait(s, c)), 0x0100, true, 0},
        {L(StyleTrait(s, c)), 0x0000, false, 0},
        {L(EpaisseurTrait(s, c)), 0x0000, false, 1},
        {L(EpaisseurTrait(s, c)), 0x0200, false, 2},
        {L(EpaisseurTrait(s, c)), 0x0300, false, 2},
        {L(EpaisseurTrait(s, c)), 0x0200, true, 2},
        {L(EpaisseurTrait(s, c)), 0x0300, true, 1},
        {L(EpaisseurTrait(s, c)), 0x0100, true, 1},
        {L(TailleMarque(s)), 0x0000, false, 0},
        {L(TailleMarque(s)), 0x0200, false, 1},
        {L(TailleMarque(s)), 0x0400, false, 2},
        {L(TailleMarque(s)), 0x0600, false, 3},
        {L(MarqueDessinee(s)), 0x0000, false, 0},
        {L(MarqueDessinee(s)), 0x0400, false, 1},
        {L(MarqueFine(s)), 0x0600, false, 0},
        {L(MarqueEpaisse(s)), 0x0400, false, 0},
        {L(PointsFins(s)), 0x0200, true, 0},
        {L(PointsFins(s)), 0x0000, true, 1},
        {L(EstGradue(s)), 0x0400, false, 0},
        {L(EstGradue(s)), 0x0000, false, 1},
        {L(NomDessine(s)), 0x0800, false, 0},
        {L(AvecQuadrillage(s)), 0x0800, false, 1},
        {L(PointsNonLies(s)), 0x0800, true, 0},
        {L(NomDessine(s)), 0x0000, false, 1},
        {L(AvecQuadrillage(s)), 0x0000, false, 0},
        {L(PointsNonLies(s)), 0x0000, true, 1},
        {L(LaisseTrace(s)), 0x1000, false, 1},
        {L(LaisseTrace(s)), 0x0000, false, 0},
        {L(EstRempli(s)), 0x2000, false, 1},
        {L(AvecMarquesNumeriques(s)), 0x2000, false, 1},
        {L(EstRempli(s)), 0x0000, false, 0},
        {L(EstDessine(s)), 0x4000, false, 0},
        {L(EstDessine(s)), 0x8000, false, 1},
    };
#undef L
    for (const auto& c : cas)
        EXPECT_EQ(c.lit(c.s, c.courbe), c.attendu) << c.lecteur << " of " << std::hex << c.s;
}

// Commands 0 to 15 replace only the colour nibble, so 0x4A05 becomes 0x4A00 or 0x4A0F; commands
// 100 and 255 leave the word alone, even on a curve.
TEST(Style, CommandsOnWholeWords) {
    struct Cas {
        int commande;
        bool courbe;
        std::uint16_t avant, apres;
    };
    const Cas cas[] = {
        {0, false, 0x4A05, 0x4A00},
        {15, false, 0x4A05, 0x4A0F},
        {16, false, 0x0E00, 0x0000},
        {19, false, 0x0000, 0x0A00},
        {20, false, 0x0000, 0x0C00},
        {22, false, 0x0400, 0x0440},
        {24, false, 0x0100, 0x0200},
        {31, false, 0x2C00, 0x0C00},
        {32, false, 0x0035, 0x2075},
        {33, false, 0x0035, 0x2005},
        {100, false, 0x1234, 0x1234},
        {255, true, 0x1234, 0x1234},
        // The commands change the word whatever the object: a filling given to a
        // point replaces its name position.
        {34, false, 0x0440, 0x2450},
    };
    for (const auto& c : cas) {
        std::uint16_t s = c.avant;
        AppliqueStyle(c.commande, s, c.courbe);
        EXPECT_EQ(s, c.apres) << c.commande << " on " << std::hex << c.avant;
    }
    // Each hatching command draws the hatch it is named after.
    const std::pair<int, int> hachures[] = {{34, 0}, {35, 1}, {36, 2}, {37, 3}, {38, 4}, {39, 5}};
    // From an empty word commands 34 to 39 give hatch indices 0 to 5 in order, each with brush
    // kind 2.
    for (auto [commande, gdi] : hachures) {
        std::uint16_t s = 0;
        AppliqueStyle(commande, s, false);
        EXPECT_EQ(StyleHachures(s), gdi) << commande;
        EXPECT_EQ(GenreBrosse(s), 2) << commande;
    }
}

// Three readers share bit 0x0010, so its meaning depends on the object. The loop sets one bit at a
// time on an object with IndicePrototype 0 and expects each reader to hold for its own bit and no
// other.
TEST(Flags, EachReaderReadsItsOwnBit) {
    using Lecteur = bool (*)(const ObjetFigure&);
    const std::pair<Lecteur, std::uint16_t> lecteurs[] = {
        {&AngleEnDegres, 0x0001},
        {&EstProtege, 0x0002},
        {&AccesInterdit, 0x0004},
        {&PilotageInterdit, 0x0008},
        {&PilotageEnBoucle, 0x0010},
        {&PositionRelative, 0x0010},
        {&PremierPointIntersection, 0x0010},
        {&NonModifiable, 0x0020},
        {&ProtegeSaufRedefinition, 0x0040},
        {&ProtegeRappelLimite, 0x0080},
        {&DependDuPilote, 0x0200},
    };
    for (std::size_t k = 0; k < std::size(lecteurs); ++k) {
        for (int bit = 0; bit < 16; ++bit) {
            ObjetFigure o{};
            o.Drapeaux = static_cast<std::uint16_t>(1u << bit);
            EXPECT_EQ(lecteurs[k].first(o), o.Drapeaux == lecteurs[k].second)
                << "reader " << k << " bit " << bit;
        }
    }
    // A mask holding the protected bit among others also drops the exception.
    ObjetFigure o{};
    o.Drapeaux = kDrapeauSaufRedefinition;
    ChangeDrapeau(kDrapeauProtege | kDrapeauAccesInterdit, true, o);
    EXPECT_EQ(o.Drapeaux, kDrapeauProtege | kDrapeauAccesInterdit);
}

// FixeToucheCommande clears the high byte, so 0x4A05 becomes 0x0041, and ToucheCommande ignores
// the high byte, so 0x4141 reads as 0x41.
TEST(CommandKey, OnlyTheLowByteIsTheKey) {
    ObjetFigure o{};
    o.StyleObjet = 0x4A05;
    FixeToucheCommande(65, o);
    EXPECT_EQ(o.StyleObjet, 0x0041);
    o.StyleObjet = 0x4141;
    EXPECT_EQ(ToucheCommande(o), 0x41);
    EXPECT_EQ(NomToucheCommande(o), "A");
    // 128 just below CTRL-A, the control byte 2 and 215 are each named by themselves.
    for (int touche : {128, 2, 215}) {
        FixeToucheCommande(static_cast<std::uint8_t>(touche), o);
        EXPECT_EQ(NomToucheCommande(o), std::string(1, char(touche))) << touche;
    }
}

TEST(Style, WholePalette) {
    const COLORREF rvb[16] = {
        RGB(0, 0, 0),     RGB(0, 0, 255),   RGB(0, 255, 0),     RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(128, 128, 0), RGB(0, 128, 0),   RGB(128, 0, 0),     RGB(0, 0, 128),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 255, 0),   RGB(255, 255, 255),
    };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CouleurRVB(static_cast<std::uint8_t>(i)), rvb[i]) << i;
    // An index past the palette reads as black.
    EXPECT_EQ(CouleurRVB(200), RGB(0, 0, 0));
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// StyleDe rebuilds the figure with a lone point A on every call, applies one attribute line and
// returns A's style word, so each list of words starts from the point default 0x400.
class AttributsParTexte : public CasDeTexte {
protected:
    std::uint16_t StyleDe(const std::string& mots) {
        InitialiseFigure(*f);
        Applique("A=(0,0)");
        Applique("Objet dessinable A, particularités: " + mots);
        return Entree("A").StyleObjet;
    }
};

// Colour words set the low nibble from 1 to 15 over the point default 0x400; name positions add
// up, so above and below together give 0x430, and non dessiné adds 0x4000.
TEST_F(AttributsParTexte, WordsOfAPointLine) {
    const std::pair<const char*, std::uint16_t> cas[] = {
        {"bleu", 0x401},
        {"vert", 0x402},
        {"ciel", 0x403},
        {"rouge", 0x404},
        {"rose", 0x405},
        {"gris", 0x406},
        {"gris foncé", 0x407},
        {"jaune foncé", 0x408},
        {"vert foncé", 0x409},
        {"rouge foncé", 0x40A},
        {"bleu foncé", 0x40B},
        {"ciel foncé", 0x40C},
        {"rose foncé", 0x40D},
        {"jaune", 0x40E},
        {"couleur du fond", 0x40F},
        {"blanc", 0x40F},
        // "noir" is the default colour: it names no change.
        {"rouge, noir", 0x404},
        {"nom au-dessus, nom au-dessous", 0x430},
        {"rouge, non dessiné", 0x4404},
    };
    for (auto [mots, style] : cas)
        EXPECT_EQ(StyleDe(mots), style) << mots;
}

// The words written for a style read back as the same style.
TEST_F(AttributsParTexte, WrittenWordsReadBackTheSameStyle) {
    for (std::uint16_t style : {0x0EA4, 0x040F, 0x0400, 0x0250, 0x4060}) {
        SCOPED_TRACE(style);
        InitialiseFigure(*f);
        Applique("A=(0,0)");
        // The style is written straight into A's entry, exported with TexteFigure, converted from
        // Cp1252 to UTF-8 and run on a fresh figure; neither blanc nor noir may appear in the
        // written words.
        f->ObjetsFigure[std::size_t(Objet("A"))].StyleObjet = style;
        std::string texte;
        ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
        const std::string utf8 = core::to_utf8(core::CodePage::Cp1252, texte);
        EXPECT_EQ(utf8.find("blanc"), std::string::npos);
        EXPECT_EQ(utf8.find("noir"), std::string::npos);
        InitialiseFigure(*f);
        ASSERT_EQ(Execute(utf8), 0) << utf8;
        EXPECT_EQ(Entree("A").StyleObjet, style) << utf8;
    }
}

// A closed half-plane carries kDrapeauBloque and an open one does not; the export must write back
// the same fermé or ouvert word.
TEST_F(AttributsParTexte, ClosedHalfPlanesHoldTheirBoundary) {
    for (auto [mot, ferme] : {std::pair{"fermé", true}, std::pair{"ouvert", false}}) {
        InitialiseFigure(*f);
        Applique("A=(0,0)");
        Applique("B=(1,0)");
        Applique("C=(0,1)");
        Applique(std::string("h demi-plan ") + mot + " limité par la droite (AB) et contenant C");
        EXPECT_EQ((Entree("h").Drapeaux & kDrapeauBloque) != 0, ferme) << mot;
        std::string texte;
        ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
        EXPECT_NE(
            core::to_utf8(core::CodePage::Cp1252, texte).find(std::string("demi-plan ") + mot),
            std::string::npos)
            << mot;
    }
}

// The reference of a free point's keyboard step is bit 4 of its flags, read
// and written with the word of its kind.
TEST_F(AttributsParTexte, KeyboardStepReferenceByKind) {
    // Each kind of free point needs a host: the frame K, the line d, the arc a and the segment
    // [AB] all come from this base.
    const char* base[] = {
        "A=(0,0)",       "B=(4,0)",
        "C=(0,3)",       "K cadre de diagonale [AB]",
        "d droite (AB)", "a arc d'origine B et d'extrémité C sur un cercle de centre A"};
    const struct {
        const char* objet;
        const char* ligne;
        const char* mot;
        bool bit4;
    } cas[] = {
        {"P", "P point libre", "/ Roxy", true},
        {"P", "P point libre", "/ fenêtre", false},
        {"G", "G point libre dans le cadre K", "/ Roxy", true},
        {"G", "G point libre dans le cadre K", "/ fenêtre", false},
        {"D", "D point libre sur la droite d", "/ repère de la droite", true},
        {"D", "D point libre sur la droite d", "/ fenêtre", false},
        {"E", "E point libre sur l'arc a", "/ fenêtre", true},
        {"E", "E point libre sur l'arc a", "/ arc", false},
        {"M", "M point libre sur le segment [AB]", "/ segment", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.ligne) + " " + c.mot);
        InitialiseFigure(*f);
        for (const char* l : base)
            Applique(l);
        Applique(c.ligne);
        const std::string pas = std::string("Pas de pilotage au clavier de ") + c.objet +
                                ": 0.5 (modifiable, " + c.mot + ")";
        Applique(pas);
        // Which word sets bit 4 depends on the kind: on an arc point / fenêtre sets it and / arc
        // clears it, while for plain, frame and line points / fenêtre clears it.
        EXPECT_EQ((Entree(c.objet).Drapeaux & kDrapeauBit4) != 0, c.bit4);
        std::string texte;
        ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
        const std::string ecrit = core::to_utf8(core::CodePage::Cp1252, texte);
        // The export must write the same reference word back right after the step value.
        EXPECT_NE(ecrit.find(std::string(": 0.5 (") + c.mot + ","), std::string::npos) << ecrit;
    }
}

} // namespace
} // namespace kormila::test
