/*
 * Reads and edits an object's packed 16-bit style word and its flag word. The accessors test
 * single bits or extract shifted fields: colour in the kStyleCouleur bits, filling kind shifted by
 * 4, mark size shifted by 9. AppliqueStyle applies numbered commands to a style word, and
 * AppliqueMotAttribut maps attribute word numbers onto those same commands. Several accessors read
 * the same bit (kStyleBit11, kStyleRempli, kDrapeauBit4), so which meaning applies depends on the
 * accessor the caller picks for an object. The palette pairs each colour index with its RGB value
 * and its word number.
 */
#include "style.h"

#include <array>

#include "catalogue.h"

namespace kormila {

namespace {

bool Bit(std::uint16_t mot, std::uint16_t masque) {
    return (mot & masque) != 0;
}

void Pose(std::uint16_t& s, std::uint16_t masque) {
    s = static_cast<std::uint16_t>(s | masque);
}
void Ote(std::uint16_t& s, std::uint16_t masque) {
    s = static_cast<std::uint16_t>(s & ~masque);
}

// Replaces the mark size field (taille shifted to bit 9) and sets or clears kStyleBit11 in the
// same step. NomDessine reads that bit inverted, so nomCache true hides the name.
void Marque(std::uint16_t& s, int taille, bool nomCache) {
    s = static_cast<std::uint16_t>((s & ~(kStyleMarque | kStyleBit11)) | (taille << 9) |
                                   (nomCache ? kStyleBit11 : 0));
}

// Writes the filling kind into bits 4 and up, and always sets kStyleRempli as well, even for kind
// 0.
void Remplissage(std::uint16_t& s, int genre) {
    s = static_cast<std::uint16_t>((s & ~kStyleRemplissage) | (genre << 4) | kStyleRempli);
}

// Name positions clockwise from the left: left, above-left, above, above-right,
// right, below-right, below, below-left.
constexpr std::array<std::uint16_t, 8> kPositionsNom = {
    kStyleNomGauche,  kStyleNomGauche | kStyleNomDessus,
    kStyleNomDessus,  kStyleNomDroite | kStyleNomDessus,
    kStyleNomDroite,  kStyleNomDroite | kStyleNomDessous,
    kStyleNomDessous, kStyleNomGauche | kStyleNomDessous,
};

// One colour: its RGB components and its attribute word number. For indices 1 to 15 the word is
// 2260 plus the index, which is the range AppliqueMotAttribut turns back into colour commands.
struct Palette {
    std::uint8_t r, g, b;
    std::uint16_t mot;
};
constexpr std::array<Palette, 16> kPalette = {{
    {0, 0, 0, 0},
    {0, 0, 255, 2261},
    {0, 255, 0, 2262},
    {0, 255, 255, 2263},
    {255, 0, 0, 2264},
    {255, 0, 255, 2265},
    {192, 192, 192, 2266},
    {128, 128, 128, 2267},
    {128, 128, 0, 2268},
    {0, 128, 0, 2269},
    {128, 0, 0, 2270},
    {0, 0, 128, 2271},
    {0, 128, 128, 2272},
    {128, 0, 128, 2273},
    {255, 255, 0, 2274},
    {255, 255, 255, 2275},
}};

} // namespace

int CouleurStyle(std::uint16_t style) {
    return style & kStyleCouleur;
}
bool NomAuDessus(std::uint16_t style) {
    return Bit(style, kStyleNomDessus);
}
bool NomAuDessous(std::uint16_t style) {
    return Bit(style, kStyleNomDessous);
}
bool NomAGauche(std::uint16_t style) {
    return Bit(style, kStyleNomGauche);
}
bool NomADroite(std::uint16_t style) {
    return Bit(style, kStyleNomDroite);
}

// Kinds outside 1 to 6 give 0. For example, kind 4 gives hatch style 2, and kind 5 gives 0, the
// same value returned for no hatching.
int StyleHachures(std::uint16_t style) {
    // Filling kinds 1..6 to the window layer's hatch styles.
    constexpr std::array<int, 7> kHachures = {0, 3, 4, 5, 2, 0, 1};
    int genre = (style & kStyleRemplissage) >> 4;
    return genre >= 1 && genre <= 6 ? kHachures[genre] : 0;
}

// Returns 2 for a hatched kind (1 to 6) and 0 otherwise. Kind 7, the background fill, is tested
// separately by RempliCouleurFond.
int GenreBrosse(std::uint16_t style) {
    int genre = (style & kStyleRemplissage) >> 4;
    return genre >= 1 && genre <= 6 ? 2 : 0;
}

bool RempliCouleurFond(std::uint16_t style) {
    return ((style & kStyleRemplissage) >> 4) == 7;
}

// A curve is never drawn dashed, even when kStyleTirete is set.
int StyleTrait(std::uint16_t style, bool estCourbe) {
    return Bit(style, kStyleTirete) && !estCourbe ? 2 : 0;
}

// A thick style gives width 2, except for a curve that is also dashed, which stays at width 1.
int EpaisseurTrait(std::uint16_t style, bool estCourbe) {
    if (!Bit(style, kStyleEpais) || (estCourbe && Bit(style, kStyleTirete)))
        return 1;
    return 2;
}

bool PointsFins(std::uint16_t style) {
    return !Bit(style, kStyleEpais);
}
int TailleMarque(std::uint16_t style) {
    return (style & kStyleMarque) >> 9;
}
bool MarqueDessinee(std::uint16_t style) {
    return TailleMarque(style) != 0;
}
bool MarqueFine(std::uint16_t style) {
    return TailleMarque(style) == 1;
}
bool MarqueEpaisse(std::uint16_t style) {
    return TailleMarque(style) == 3;
}
bool EstGradue(std::uint16_t style) {
    return !Bit(style, kStyleNonGradue);
}
bool NomDessine(std::uint16_t style) {
    return !Bit(style, kStyleBit11);
}
bool AvecQuadrillage(std::uint16_t style) {
    return Bit(style, kStyleBit11);
}
bool PointsNonLies(std::uint16_t style) {
    return !Bit(style, kStyleBit11);
}
bool LaisseTrace(std::uint16_t style) {
    return Bit(style, kStyleTrace);
}
bool EstRempli(std::uint16_t style) {
    return Bit(style, kStyleRempli);
}
bool AvecMarquesNumeriques(std::uint16_t style) {
    return Bit(style, kStyleRempli);
}
bool EstDessine(std::uint16_t style) {
    return !Bit(style, kStyleCache);
}

bool AngleEnDegres(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauDegres);
}
bool EstProtege(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauProtege);
}
bool AccesInterdit(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauAccesInterdit);
}
bool PilotageInterdit(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauBloque);
}
// EstLibre comes from catalogue.h; the object must pass that test and also carry kDrapeauBloque.
bool LibreBloque(const ObjetFigure& o) {
    return EstLibre(o) && PilotageInterdit(o);
}
// These three accessors test the same kDrapeauBit4 flag, each for its own kind of object.
bool PilotageEnBoucle(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauBit4);
}
bool PositionRelative(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauBit4);
}
bool PremierPointIntersection(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauBit4);
}
bool NonModifiable(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauNonModifiable);
}
bool ProtegeSaufRedefinition(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauSaufRedefinition);
}
bool ProtegeRappelLimite(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauRappelLimite);
}
bool DependDuPilote(const ObjetFigure& o) {
    return Bit(o.Drapeaux, kDrapeauDependDuPilote);
}

// Whenever the mask touches kDrapeauProtege, kDrapeauSaufRedefinition is cleared afterwards,
// whether protection is being set or removed. This holds even when the same mask tried to set that
// flag too.
void ChangeDrapeau(std::uint16_t masque, bool actif, ObjetFigure& objet) {
    if (actif)
        objet.Drapeaux |= masque;
    else
        objet.Drapeaux &= static_cast<std::uint16_t>(~masque);
    if (masque & kDrapeauProtege)
        objet.Drapeaux &= static_cast<std::uint16_t>(~kDrapeauSaufRedefinition);
}

// Commands 0 to 15 replace the colour field with that palette index. Commands 16 to 41 edit other
// bits, and any other number leaves the word unchanged.
void AppliqueStyle(int commande, std::uint16_t& s, bool estCourbe) {
    if (commande >= 0 && commande <= 15) {
        s = static_cast<std::uint16_t>((s & ~kStyleCouleur) | commande);
        return;
    }
    switch (commande) {
    // Commands 16 to 18 set mark size 0, 2 or 3 with the name shown. Commands 19 to 21 set size 1,
    // 2 or 3 with kStyleBit11 set, which hides the name.
    case 16:
        Marque(s, 0, false);
        break;
    case 17:
        Marque(s, 2, false);
        break;
    case 18:
        Marque(s, 3, false);
        break;
    case 19:
        Marque(s, 1, true);
        break;
    case 20:
        Marque(s, 2, true);
        break;
    case 21:
        Marque(s, 3, true);
        break;
    // Moves the name one step clockwise through kPositionsNom. For example, above becomes
    // above-right, and below-left wraps round to left. A combination that is not in the table,
    // such as no position bits at all, becomes left.
    case 22: {
        std::uint16_t position =
            s & (kStyleNomDessus | kStyleNomDessous | kStyleNomGauche | kStyleNomDroite);
        std::uint16_t suivante = kStyleNomGauche;
        for (std::size_t i = 0; i < kPositionsNom.size(); ++i)
            if (kPositionsNom[i] == position)
                suivante = kPositionsNom[(i + 1) % kPositionsNom.size()];
        Ote(s, kStyleNomDessus | kStyleNomDessous | kStyleNomGauche | kStyleNomDroite);
        Pose(s, suivante);
        break;
    }
    // Commands 23 and 24 choose a plain thin or thick stroke. On a curve they also set
    // kStyleBit11, which commands 25 and 26 clear again.
    case 23:
        Ote(s, kStyleTirete | kStyleEpais);
        if (estCourbe)
            Pose(s, kStyleBit11);
        break;
    case 24:
        Ote(s, kStyleTirete);
        Pose(s, kStyleEpais);
        if (estCourbe)
            Pose(s, kStyleBit11);
        break;
    // On a curve this clears dashes, thickness and kStyleBit11. On any other object it sets dashed
    // and removes thick.
    case 25:
        if (estCourbe) {
            Ote(s, kStyleTirete | kStyleEpais | kStyleBit11);
        } else {
            Ote(s, kStyleEpais);
            Pose(s, kStyleTirete);
        }
        break;
    // This command only changes curves: it makes them thick and clears the dash and kStyleBit11
    // bits. For any other object it does nothing.
    case 26:
        if (estCourbe) {
            Ote(s, kStyleTirete | kStyleBit11);
            Pose(s, kStyleEpais);
        }
        break;
    case 27:
        Ote(s, kStyleBit11 | kStyleRempli);
        Pose(s, kStyleNonGradue);
        break;
    case 28:
        Ote(s, kStyleNonGradue | kStyleBit11 | kStyleRempli);
        break;
    // Sets kStyleRempli, and clears kStyleNonGradue only while kStyleBit11 is clear.
    case 29:
        Pose(s, kStyleRempli);
        if (!AvecQuadrillage(s))
            Ote(s, kStyleNonGradue);
        break;
    case 30:
        Pose(s, kStyleNonGradue | kStyleBit11);
        break;
    case 31:
        Ote(s, kStyleRempli);
        break;
    // Commands 32 to 39 choose the filling kind through Remplissage, which also sets kStyleRempli.
    // Command 33 (kind 0) therefore still leaves that bit set.
    case 32:
        Remplissage(s, 7);
        break;
    case 33:
        Remplissage(s, 0);
        break;
    case 34:
        Remplissage(s, 5);
        break;
    case 35:
        Remplissage(s, 6);
        break;
    case 36:
        Remplissage(s, 4);
        break;
    case 37:
        Remplissage(s, 1);
        break;
    case 38:
        Remplissage(s, 2);
        break;
    case 39:
        Remplissage(s, 3);
        break;
    case 40:
        Pose(s, kStyleCache);
        break;
    case 41:
        Ote(s, kStyleCache);
        break;
    default:
        break;
    }
}

// Genre 1 starts with mark size 2. Genre 16 starts thick when code is 122, and with kStyleBit11
// set otherwise. Every other genre starts from 0.
std::uint16_t StyleInitialAttributs(std::uint8_t genre, std::uint8_t code) {
    if (genre == 1)
        return 2 << 9;
    if (genre == 16)
        return code == 122 ? kStyleEpais : kStyleBit11;
    return 0;
}

// Words 2261 to 2274 become colour commands 1 to 14. Words 2284 to 2289 become commands 34 to 39
// (filling kinds 5, 6, 4, 1, 2, 3). Returns false, with the style left unchanged, for a word it
// does not know.
bool AppliqueMotAttribut(std::uint16_t mot, std::uint16_t& s, bool estCourbe) {
    if (mot >= 2261 && mot <= 2274) {
        AppliqueStyle(mot - 2260, s, estCourbe);
        return true;
    }
    if (mot >= 2284 && mot <= 2289) {
        AppliqueStyle(mot - 2250, s, estCourbe);
        return true;
    }
    switch (mot) {
    // Words 2259 and 2275 both select colour 15.
    case 2259:
    case 2275:
        AppliqueStyle(15, s, estCourbe);
        break;
    case 2260:
        break; // black is the default colour
    case 2276:
        Ote(s, kStyleMarque);
        break;
    case 2277:
    case 2308:
        Pose(s, kStyleBit11);
        break;
    case 2278:
        Pose(s, kStyleTirete);
        break;
    case 2279:
        Pose(s, kStyleEpais);
        break;
    case 2280:
        Pose(s, kStyleNonGradue);
        break;
    case 2281:
        Pose(s, kStyleRempli);
        break;
    case 2282:
        AppliqueStyle(30, s, estCourbe);
        break;
    case 2283:
        AppliqueStyle(33, s, estCourbe);
        break;
    case 2290:
        AppliqueStyle(40, s, estCourbe);
        break;
    case 2291:
        AppliqueStyle(32, s, estCourbe);
        break;
    case 2292:
        Ote(s, kStyleBit11);
        break;
    case 2307:
        AppliqueStyle(41, s, estCourbe);
        break;
    // Sets mark size 1 without touching kStyleBit11, unlike command 19.
    case 2309:
        Ote(s, kStyleEpais);
        break;
    case 2310:
        s = static_cast<std::uint16_t>((s & ~kStyleMarque) | (1 << 9));
        break;
    // Sets every bit of the mark field, which gives its largest size.
    case 2311:
        Pose(s, kStyleMarque);
        break;
    case 2312:
        Pose(s, kStyleNomDessus);
        break;
    case 2313:
        Pose(s, kStyleNomDessous);
        break;
    case 2314:
        Pose(s, kStyleNomDroite);
        break;
    case 2315:
        Pose(s, kStyleNomGauche);
        break;
    default:
        return false;
    }
    return true;
}

// Overwrites the whole style word with the key code. ToucheCommande then reads back only the low
// byte.
void FixeToucheCommande(std::uint8_t touche, ObjetFigure& objet) {
    objet.StyleObjet = touche;
}

std::uint8_t ToucheCommande(const ObjetFigure& objet) {
    return objet.StyleObjet & 0xFF;
}

// Key 32 gives "ESPACE", keys 129 to 154 give CTRL-A to CTRL-Z (131 gives "CTRL-C"), and key 255
// gives "AUCUNE". Any other key is shown as its own byte.
core::CountedString<10> NomToucheCommande(const ObjetFigure& objet) {
    const std::uint8_t touche = ToucheCommande(objet);
    std::string nom;
    if (touche == 32)
        nom = "ESPACE";
    else if (touche >= 129 && touche <= 154)
        nom = std::string("CTRL-") + char('A' + (touche - 129));
    else if (touche == 255)
        nom = "AUCUNE";
    else
        nom = std::string(1, static_cast<char>(touche));
    return core::CountedString<10>::from(nom, core::Overflow::Cut);
}

// An index above 15 falls back to black, just like index 0.
COLORREF CouleurRVB(std::uint8_t index) {
    if (index > 15)
        return RGB(0, 0, 0);
    const auto& c = kPalette[index];
    return RGB(c.r, c.g, c.b);
}

// An index above 15 gives word 0, the same value stored for index 0.
std::uint16_t MotCouleur(std::uint8_t index) {
    return index <= 15 ? kPalette[index].mot : 0;
}

} // namespace kormila
