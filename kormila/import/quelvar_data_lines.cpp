// The construction data line of each DOS object: the names of its antecedents
// and its numbers in the order the creation of its construction code reads them.
#include <numbers>
#include <string>

#include "accessors.h"
#include "number_text.h"
#include "quelvar_conversion.h"
#include "resource_text.h"

namespace kormila {

namespace {

// The same bit the driver sets on Roxy's style when the DOS figure hides it; it is given to every
// auxiliary frame this file makes.
constexpr std::uint16_t kStyleRepereAuxiliaire = 0x4000;

// Reads record e.i for one data line: it gives the current names of the record's antecedents and
// its numbers, and it creates the auxiliary frames and units the line refers to. Nom reads names
// from the image at each call, so a name settled after construction is what later calls return.
class Ligne {
public:
    explicit Ligne(EtatConversionQuelvar& e) : e_(e), o_(e.image.ObjetsQuelvar[e.i]) {}

    // Antecedent slot k of the record. A 0 stands for a number taken instead, 255 and 254 for the
    // special cases that Deux, Angle, Repere and Unite test.
    std::uint8_t p(int k) const { return o_.p[std::size_t(k)]; }
    const ObjetQuelvar& objet() const { return o_; }

    // Ak: the current name of the record pk.
    std::string A(int k) const { return Nom(p(k)); }
    std::string Nom(std::uint8_t m) const {
        return std::string(e_.image.ObjetsQuelvar[m].Nom.view());
    }
    // The record's N-th value; 0 for a slot outside the image.
    Real6 Valeur(int n) const { return ValeurDe(o_, n); }
    // Value n sits at PremiereValeur + n - 1. For example, PremiereValeur 10 and n 3 read slot 12.
    // A PremiereValeur of 0 with n 1 gives slot 0, which is out of range and so reads 0.
    Real6 ValeurDe(const ObjetQuelvar& o, int n) const {
        const std::size_t k = std::size_t(o.PremiereValeur) + std::size_t(n) - 1;
        return k >= 1 && k <= kValeursQuelvar ? e_.image.ValeursQuelvar[k] : 0;
    }
    // [k|N]
    std::string V(int k, int n) const {
        // Used wherever DOS allowed either an object or a typed number.
        return p(k) != 0 ? A(k) : std::string(TexteReel(Valeur(n)).view());
    }
    // Prefixes a sign so the text can follow another term: "3" becomes "+3" and "B" becomes "+B",
    // while "-2" stays as it is.
    std::string Plus(int k, int n) const {
        const std::string t = V(k, n);
        return t.starts_with('-') ? t : std::string(1, '+').append(t);
    }
    // Negates as text: "-2" becomes "+2" and "3" becomes "-3". A name such as "B" becomes "-B".
    std::string Moins(int k, int n) const {
        const std::string t = V(k, n);
        return t.starts_with('-') ? std::string(1, '+').append(t, 1)
                                  : std::string(1, '-').append(t);
    }
    // 255 in slot l means one object stands alone. Otherwise the two names are joined, as in AB.
    std::string Deux(int k, int l) const { return p(l) == 255 ? A(k) : A(k) + A(l); }
    // Chooses one of two resource texts, depending on whether slot k holds 255.
    std::string Angle(int k) const {
        return std::string(ChaineRessource(p(k) == 255 ? 2294 : 2293).view());
    }
    std::string Repere(int k, int l, int m);
    std::string Unite(int k, int l);
    // The second point of a pair of intersections: the next record's, or Z999.
    std::string Second(std::uint8_t codeSuivant);
    // The reader checked these indices; an image filled otherwise reads an
    // empty record rather than past the tables.
    const LieuQuelvar& Lieu() const {
        // A single shared, never-written empty record, returned for any index outside the table.
        static const LieuQuelvar vide;
        const std::size_t k = o_.PremiereValeur;
        return k >= 1 && k <= kLieuxQuelvar ? e_.image.LieuxQuelvar[k] : vide;
    }
    const PolygoneQuelvar& Polygone() const {
        static const PolygoneQuelvar vide{};
        const std::size_t k = o_.PremiereValeur;
        return k >= 1 && k <= kPolygonesQuelvar ? e_.image.PolygonesQuelvar[k] : vide;
    }

    // These write into the shared state, which the driver reset to 0 before this record and passes
    // to creation afterwards.
    void p1(Real6 v) { e_.p1 = v; }
    void p2(Real6 v) { e_.p2 = v; }

private:
    // A name the conversion gives: settled against the records and recorded,
    // so that no later DOS object takes it.
    std::string NomAuxiliaire(std::string_view debut) {
        // The flag makes RenommeSiConflit append the name to NomsAuxiliaires. It is cleared at
        // once so that renames of DOS records are not recorded as auxiliary names.
        auto nom = core::CountedString<5>::from(debut, core::Overflow::Cut);
        e_.EnregistreAuxiliaire = true;
        RenommeSiConflit(e_, e_.i, nom);
        e_.EnregistreAuxiliaire = false;
        return std::string(nom.view());
    }
    // Settles an auxiliary object's name and makes it.
    std::string Auxiliaire(std::string_view debut, std::uint8_t code, std::string_view ligne,
                           std::uint16_t style) {
        const std::string n = NomAuxiliaire(debut);
        // The name is appended last, as the driver does for DOS objects. The auxiliary is created
        // before the record itself, so the record's line can refer to it.
        e_.creation(e_.figure, code, TexteDe(std::string(ligne) + n).view(), style, 0, 0, 0);
        return n;
    }

    EtatConversionQuelvar& e_;
    const ObjetQuelvar& o_;
};

std::string Ligne::Repere(int k, int l, int m) {
    if (p(l) == 254)
        return A(k);
    if (p(l) == 255)
        return "Roxy";
    const std::string a = A(k);
    const std::string ligne = a + ";vec(" + a + "," + A(l) + ");vec(" + a + "," + A(m) + ");1;1;";
    const std::string nom = Auxiliaire("RE", 92, ligne, kStyleRepereAuxiliaire);
    e_.NomRepere.assign(nom, core::Overflow::Cut);
    return nom;
}

// The unit comes from one of three sources. 255 selects the predefined Uoxy. 254 takes a length
// from record pl, using its antecedent p[2] or else its third value, times vec(i). Otherwise the
// unit is the vector from Ak to Al. The name is kept in NomUnite for LongueurEnUnites.
std::string Ligne::Unite(int k, int l) {
    std::string nom;
    if (p(k) == 255) {
        nom = "Uoxy";
    } else if (p(k) == 254) {
        const ObjetQuelvar& b = e_.image.ObjetsQuelvar[p(l)];
        const std::string longueur =
            b.p[2] != 0 ? Nom(b.p[2]) : std::string(TexteReel(ValeurDe(b, 3)).view());
        nom = Auxiliaire("UR", 93, longueur + "*vec(i);", 0);
    } else {
        nom = Auxiliaire("UL", 93, "vec(" + A(k) + "," + A(l) + ");", 0);
    }
    e_.NomUnite.assign(nom, core::Overflow::Cut);
    return nom;
}

// Codes 26 and 30 are followed by their partner record, 27 or 31. Compose appends the returned
// name right after the record's own name with no separator, so the line ends with both point
// names.
std::string Ligne::Second(std::uint8_t codeSuivant) {
    const std::size_t suivant = e_.i + 1;
    if (suivant > e_.image.NombreObjetsQuelvar ||
        e_.image.ObjetsQuelvar[suivant].Code != codeSuivant) {
        // A point no record names: settled like an auxiliary object's name, so
        // that a second such pair, or a later DOS object named so, does not
        // take it and get refused.
        return NomAuxiliaire("Z999");
    }
    // The second point takes its settled name now: objects made after it
    // refer to it by that name.
    RegleNomQuelvar(e_, suivant);
    return Nom(std::uint8_t(suivant));
}

// A length by a number in units: the number divided by the unit's length,
// when the unit exists and has one.
std::string LongueurEnUnites(EtatConversionQuelvar& e, Real6 longueur) {
    // The unit must already exist in the figure, so Unite has to run before this. For example, a
    // length of 6 with a unit of value 2 gives "3". With no unit, or a unit of 0, the number is
    // left as it is.
    const int unite = ObjetDeNom(e.figure, e.NomUnite.view());
    const Real6 u = unite > 0 ? ValeurObjet1(e.figure, unite) : 0;
    return std::string(TexteReel(u != 0 ? longueur / u : longueur).view());
}

// Form 249 reads the short texts and the other forms read the long ones. An index outside its
// table leaves the text empty.
std::string Expression(const Ligne& l, const ImageQuelvar& image, std::uint8_t forme) {
    const auto& o = l.objet();
    const std::size_t k = o.IndiceTexte;
    std::string_view texte;
    if (forme == 249 && k >= 1 && k <= kTextesCourtsQuelvar)
        texte = image.TextesCourts[k].view();
    else if (forme != 249 && k >= 1 && k <= kTextesQuelvar)
        texte = image.TextesQuelvar[k].view();
    return std::string(ExpressionQuelvar(texte, forme, o, image).view()) + ";";
}

// Returns the line without the record's own name, which the driver appends except for codes 26,
// 30, 101, 102 and 126.
std::string Compose(EtatConversionQuelvar& e, Ligne& l) {
    const auto& o = l.objet();
    // DOS angles are in radians. For example, pi/2 times this gives 90.
    constexpr Real6 kDegres = 180 / std::numbers::pi;
    auto A = [&](int k) { return l.A(k); };
    auto V = [&](int k, int n) { return l.V(k, n); };
    auto Deux = [&](int k, int m) { return l.Deux(k, m); };
    switch (o.Code) {
    // A free point has no antecedents; its coordinates travel in p1 and p2.
    case 1:
    case 61:
        l.p1(l.Valeur(1));
        l.p2(l.Valeur(2));
        return "";
    case 67:
    case 68:
        l.p1(l.Valeur(1));
        l.p2(l.Valeur(2));
        return "Roxy;";
    case 69:
    case 70:
    case 6:
    case 66:
    case 40:
    case 206:
        l.p1(l.Valeur(3));
        l.p2(l.Valeur(4));
        return A(1) + ";";
    case 71:
    case 72:
        l.p1(l.Valeur(3));
        l.p2(l.Valeur(4));
        return l.Repere(1, 2, 3) + ";";
    case 2:
    case 62:
    case 73:
    case 74:
    case 3:
    case 63:
        l.p1(l.Valeur(3));
        return Deux(1, 2) + ";";
    case 5:
    case 65:
    case 75:
    case 76:
        l.p1(l.Valeur(3) * kDegres);
        return A(1) + ";";
    case 11:
        return "Roxy;" + V(4, 1) + ";" + V(5, 2) + ";";
    case 13:
        return l.Repere(1, 2, 3) + ";" + V(4, 3) + ";" + V(5, 4) + ";";
    case 19:
        return A(1) + ";" + V(4, 3) + ";" + V(5, 4) + ";";
    case 12:
        return A(1) + A(2) + ";" + V(4, 3) + ";";
    case 20:
        return l.Unite(4, 5) + ";" + A(1) + A(2) + ";" + V(3, 3) + ";";
    case 10:
        return l.Angle(3) + ";" + A(1) + ";" + V(2, 3) + ";";
    case 21:
        return Deux(1, 2) + ";" + Deux(3, 4) + ";";
    case 26:
        return Deux(1, 2) + ";" + A(3) + ";" + std::string(o.Nom.view()) + l.Second(27);
    case 30:
        return A(1) + ";" + A(2) + ";" + std::string(o.Nom.view()) + l.Second(31);
    case 32:
        return Deux(1, 2) + ";" + A(3) + ";" + A(4) + ";";
    case 34:
        return A(1) + ";" + A(2) + ";" + A(3) + ";";
    case 14:
    case 116:
    case 207:
    case 167:
    case 134:
        return Deux(1, 2) + ";";
    case 36:
    case 37:
    case 38:
    case 39:
    case 111:
    case 163:
    case 164:
        return A(1) + A(2) + A(3) + ";";
    case 16:
    case 17:
    case 18: {
        std::string d = "(" + A(1) + "," + V(5, 3) + ") (" + A(2) + "," + V(6, 4);
        if (o.Code >= 17)
            d += ") (" + A(3) + "," + V(7, 5);
        if (o.Code == 18)
            d += ") (" + A(4) + "," + V(8, 6);
        return d + ");";
    }
    case 15:
        // The first point's weight is 1 minus the other three. Weights 2, 3 and -1 give "1-2-3+1".
        return "(" + A(1) + ",1" + l.Moins(5, 3) + l.Moins(6, 4) + l.Moins(7, 5) + ") (" + A(2) +
               "," + V(5, 3) + ") (" + A(3) + "," + V(6, 4) + ") (" + A(4) + "," + V(7, 5) + ");";
    case 42:
        return "vec(" + A(2) + "," + A(3) + ");" + A(1) + ";";
    case 44:
    case 46:
        return Deux(2, 3) + ";" + A(1) + ";";
    case 43:
    case 41:
        return A(2) + ";" + A(1) + ";";
    case 51:
        return A(2) + ";" + V(3, 3) + ";" + A(1) + ";";
    case 52:
        return A(2) + ";" + A(3) + ";" + A(4) + ";" + A(1) + ";";
    case 53:
        return l.Angle(4) + ";" + A(2) + ";" + V(3, 3) + ";" + A(1) + ";";
    case 54:
        return A(2) + ";" + A(4) + A(3) + A(5) + ";" + A(1) + ";";
    case 102:
    case 126:
    // Only the two point names and no ';', because the line's name is those names. This matches
    // the name test for code 102 in the name rules.
    case 101:
        return A(1) + A(2);
    case 103:
    case 106:
        return A(3) + ";" + Deux(1, 2) + ";";
    case 121:
        return Deux(1, 2) + ";" + A(3) + ";";
    case 108:
    case 109:
    case 110:
        return l.Repere(3, 4, 5) + ";" + A(1) + ";" + V(2, 5) + ";";
    case 112:
        return l.Repere(4, 5, 6) + ";X=" + V(1, 5) + ";";
    case 113:
        return l.Repere(4, 5, 6) + ";Y=" + V(1, 5) + ";";
    case 114:
        return l.Repere(4, 5, 6) + ";Y=" + V(1, 5) + "X" + l.Plus(2, 6) + ";";
    case 115:
        return l.Repere(4, 5, 6) + ";" + V(1, 5) + "X" + l.Plus(2, 6) + "Y=" + V(3, 7) + ";";
    case 168: {
        // d is built first so that the unit exists and NomUnite is set before LongueurEnUnites
        // reads them.
        const std::string d = l.Unite(3, 4) + ";" + A(1) + ";";
        if (l.p(2) != 0)
            return d + A(2) + ";";
        // 255 means the unit is Uoxy, so the number is kept without conversion.
        if (l.p(3) == 255)
            return d + std::string(TexteReel(l.Valeur(3)).view()) + ";";
        return d + LongueurEnUnites(e, l.Valeur(3)) + ";";
    }
    case 161:
    case 171:
    case 156:
    case 203:
        return A(1) + ";" + A(2) + ";";
    case 165:
        return A(1) + ";" + Deux(2, 3) + ";";
    case 157:
    case 158:
        return A(3) + ";" + A(1) + ";" + A(2) + ";";
    case 141:
        return A(1) + ";" + A(2) + ";" +
               (l.p(3) != 0 ? A(3) : std::string(TexteReel(l.Lieu().a).view())) + ";";
    case 142:
    case 143: {
        const auto& lieu = l.Lieu();
        auto X = [&](int k, Real6 v) {
            return l.p(k) != 0 ? A(k) : std::string(TexteReel(v).view());
        };
        return l.Repere(4, 5, 6) + ";" + A(1) + ";" + X(2, lieu.x) + "," + X(3, lieu.y) + ";" +
               X(7, lieu.a) + ";";
    }
    case 131: {
        const auto& polygone = l.Polygone();
        std::string d;
        // Entry 0 holds the vertex count; the vertex names are joined, bounded by the table's
        // size.
        for (std::size_t k = 1; k <= polygone[0] && k <= kSommetsPolygone; ++k)
            d += l.Nom(polygone[k]);
        return d + ";";
    }
    case 132:
        return std::string(TexteReel(l.Polygone()[0]).view()) + ";" + A(1) + ";" + A(2) + ";";
    case 135:
        return (l.p(5) != 0 ? A(5) + ";" : std::string("Roxy;")) + V(1, 1) + ";" + V(2, 2) + ";" +
               V(3, 5) + ";" + V(4, 6) + ";";
    case 201:
        return "vec(" + A(1) + "," + A(2) + ");";
    case 221:
        return l.Angle(3) + ";" + A(1) + ";" + V(2, 7) + ";";
    case 222:
        return A(1) + ";" + A(3) + A(2) + A(4) + ";";
    case 216:
        return A(1) + ";" + V(2, 1) + ";";
    case 217:
        return A(1) + ";" + A(2) + ";" + A(3) + ";";
    case 227:
    case 253:
    case 228:
    case 229:
    case 252:
    case 254:
        // The fourth value goes to p1, and the line carries two numbers or names separated by a
        // comma.
        l.p1(l.Valeur(4));
        return V(1, 2) + "," + V(2, 3) + ";";
    case 183:
        return l.Unite(5, 6) + ";" + A(1) + A(2) + ";";
    case 186:
        return l.Unite(5, 6) + ";" + A(1) + ";";
    case 190:
        return l.Unite(5, 6) + ";" + A(1) + A(2) + A(3) + ";";
    case 182:
        return l.Repere(5, 6, 7) + ";" + Deux(1, 2) + ";";
    case 184:
        return l.Unite(5, 6) + ";" + A(1) + ";" + Deux(2, 3) + ";";
    case 189:
        return l.Unite(5, 6) + ";vec(" + A(1) + "," + A(2) + ");vec(" + A(3) + "," + A(4) + ");";
    case 191:
        return A(1) + ";" + A(2) + A(3) + ";";
    case 188:
        return l.Angle(7) + ";" + A(1) + A(2) + A(3) + ";";
    case 187:
        return l.Angle(7) + ";vec(" + A(1) + "," + A(2) + ");vec(" + A(3) + "," + A(4) + ");";
    case 193:
    case 195:
    case 194:
    case 196:
        return l.Repere(5, 6, 7) + ";" + A(1) + ";";
    case 249:
    case 250:
    case 200:
        return Expression(l, e.image, o.Code);
    case 140:
        // Two points give the diagonal at one position; two numbers are two data.
        if (l.p(1) != 0 && l.p(2) != 0)
            return A(1) + A(2) + ";";
        return V(1, 1) + ";" + V(2, 2) + ";";
    case 137: {
        // One value scales both vec(i) and vec(j), so the two axes share a scale.
        const std::string u = V(2, 3);
        return A(1) + ";" + u + "*vec(i);" + u + "*vec(j);" + V(4, 5) + ";" + V(5, 6) + ";";
    }
    case 138:
        return A(1) + ";" + V(2, 3) + "*vec(i);" + V(3, 4) + "*vec(j);" + V(4, 5) + ";" + V(5, 6) +
               ";";
    default:
        return "";
    }
}

} // namespace

core::CountedString<80> ExpressionQuelvar(std::string_view texte, std::uint8_t forme,
                                          const ObjetQuelvar& objet, const ImageQuelvar& image) {
    // Only the first 80 characters are read.
    texte = texte.substr(0, 80);
    std::string r;
    std::string variable;
    // In form 200 the first character is the variable, so the result starts with that character
    // followed by ";".
    if (forme == 200 && !texte.empty()) {
        variable = std::string(1, texte.front());
        texte.remove_prefix(1);
        r = variable + ";";
    }
    auto nom = [&](int k) {
        return std::string(image.ObjetsQuelvar[objet.p[std::size_t(k)]].Nom.view());
    };
    for (const char ch : texte) {
        const auto c = static_cast<unsigned char>(ch);
        // For 'A' or byte 1, form 250 uses the first antecedent's name and form 200 the variable;
        // form 249 writes nothing.
        if (c == 'A' || c == 1) {
            r += forme == 250 ? nom(1) : forme == 200 ? variable : "";
        } else if ((c >= 'B' && c <= 'H') || (c >= 2 && c <= 8)) {
            // 'C' and byte 3 both give k = 3. Form 249 writes the letter 'C', and the other forms
            // write the name of antecedent p[3].
            const int k = c >= 'B' ? c - 'A' + 1 : c;
            r += forme == 249 ? std::string(1, char('A' + k - 1)) : nom(k);
        } else if (c == 227) {
            r += "pi";
        } else if (c == 230) {
            r += "\xB5";
        } else if (c == 242) {
            r += ">=";
        } else if (c == 243) {
            r += "<=";
        } else if (c == 251) {
            r += "sqrt";
        } else if (c == 253) {
            r += "^2";
        } else {
            r += ch;
        }
    }
    // Cut to 80 characters, so a long expansion loses its end.
    return core::CountedString<80>::from(r, core::Overflow::Cut);
}

void ComposeLigneQuelvar(EtatConversionQuelvar& e) {
    auto& o = e.image.ObjetsQuelvar[e.i];
    // For example, a record named "s" becomes "ds". Only the first letter is kept, and the driver
    // settles the new name against conflicts after the line is composed.
    if (o.Code == 183 && !o.Nom.empty()) {
        // A length is named after its segment's letter.
        std::string nom = "d";
        nom += o.Nom[0];
        o.Nom.assign(nom, core::Overflow::Cut);
    }
    // Ligne binds to record e.i, so e.i must already be set; the previous content of e.D is
    // replaced.
    Ligne l(e);
    e.D = TexteDe(Compose(e, l));
}

} // namespace kormila
