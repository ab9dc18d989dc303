/*
 * Writes the parameter list of a figure object in one of three styles. Rappel gives
 * formula-library fields for reminders, Analyse a plain form for the analysis dialog, and Simple
 * the text of definition lines. An Ecrivain reads one object's antecedents, expressions and stored
 * texts. Its Items method turns the construction code into ';'-ended items, and Queue appends the
 * object's own name and unit. Prototype objects instead take their list from the prototype
 * description, ordered by its groups. PhrasePrototype and LigneDefinition fill the list into a
 * model sentence with RemplitArgumentsLong, and ANALYSEOBJET returns it as a counted string.
 */
#include "sentence_writer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "accessors.h"
#include "analysis_commands.h"
#include "catalogue.h"
#include "datum_values.h"
#include "expression_compiler.h"
#include "kormila.h"
#include "resource_text.h"
#include "services.h"
#include "string_table.h"
#include "style.h"

namespace kormila {

namespace {

// Stands for ';' inside an item, so that the ';'-separated list keeps each item whole.
constexpr char kFF = kPointVirguleMasque;

bool Existe(const Figure& f, int i) {
    return i >= 1 && i <= f.NombreObjets;
}

std::string Masque(std::string_view s) {
    return PointsVirgulesMasques(s);
}

std::string Chaine(std::uint16_t numero) {
    return std::string(TexteRessource(numero).value_or(""));
}

// Widths of the items of a parameter list.
constexpr std::size_t kLargeurNom = 80;
constexpr std::size_t kLargeurMot = 10;

std::string Coupe(std::string s, std::size_t largeur) {
    if (s.size() > largeur)
        s.resize(largeur);
    return s;
}

// Reads one object of a figure for the writer.
class Ecrivain {
public:
    // Keeps references to the figure and to object i; i must be a valid object index, since it is
    // not checked here.
    Ecrivain(const Figure& f, int i, StylePhrase style)
        : f(f), i(i), o(f.ObjetsFigure[std::size_t(i)]), style(style) {}

    bool rappel() const { return style == StylePhrase::Rappel; }
    bool analyse() const { return style == StylePhrase::Analyse; }

    // Antecedent k, or 0 outside 1..NombreAntecedents; N then yields an empty name, because object
    // 0 fails Existe.
    int A(int k) const { return k >= 1 && k <= o.NombreAntecedents ? Antecedent(f, i, k) : 0; }
    std::string N(int k) const { return NomParametre(f, A(k), style); }
    // Text of the k-th expression, empty out of range; it is raw in the reminder and has its
    // semicolons masked otherwise.
    std::string E(int k) const {
        Texte t;
        if (k >= 1 && k <= o.NombreExpressions)
            TexteExpressionDonnee(t, f, o.PremiereExpression + k - 1, rappel());
        return rappel() ? std::string(t.view()) : Masque(t.view());
    }
    // A pair of antecedents. When the second is missing only the first name is written; analysis
    // runs the two names together; otherwise they are enclosed, so D gives (AB) and H gives [AB).
    std::string Deux(int k, int l, const char* ouvre, const char* ferme) const {
        if (A(l) == 0)
            return N(k);
        if (analyse())
            return N(k) + N(l);
        return ouvre + N(k) + N(l) + ferme;
    }
    std::string D(int k, int l) const { return Deux(k, l, "(", ")"); }
    std::string H(int k, int l) const { return Deux(k, l, "[", ")"); }
    // S always writes both names, as [AB] outside analysis.
    std::string S(int k, int l) const { return analyse() ? N(k) + N(l) : "[" + N(k) + N(l) + "]"; }
    std::string T(int a, int b, int c) const { return N(a) + N(b) + N(c); }
    // The first two expressions, separated by a comma, or by two blanks in analysis.
    std::string C1() const { return E(1) + (analyse() ? "  " : ",") + E(2); }
    std::string U() const { return NomParametre(f, o.UniteObjet, style); }
    // The word for the angle unit, chosen by AngleEnDegres and cut to 10 characters; OPEN and KEY
    // are cut the same way.
    std::string ANG() const { return Coupe(Chaine(AngleEnDegres(o) ? 2293 : 2294), kLargeurMot); }
    std::string OPEN() const {
        return Coupe(Chaine(PilotageInterdit(o) ? 2306 : 2305), kLargeurMot);
    }
    std::string KEY() const {
        const std::string touche(NomToucheCommande(o).view());
        return Coupe(rappel() ? "\\" + touche + "\\" : touche, kLargeurMot);
    }
    // First letter of the k-th stored text, as a one-letter formula field in the reminder.
    std::string V(int k) const {
        const std::string texte = TexteStocke(k);
        const std::string lettre = texte.substr(0, 1);
        return rappel() ? "\\" + lettre + "\\" : lettre;
    }
    // The notations of antecedents a..b joined by ", ".
    std::string L(int a, int b) const {
        // In the reminder, a list over 150 characters is rebuilt in Simple style, without formula
        // fields.
        std::string r = Liste(a, b, style);
        if (rappel() && r.size() > 150)
            r = Liste(a, b, StylePhrase::Simple);
        return r;
    }
    std::string Liste(int a, int b, StylePhrase s) const {
        std::string r;
        for (int k = a; k <= b; ++k) {
            const int j = A(k);
            if (!r.empty())
                r += ", ";
            const auto code = Existe(f, j) ? f.ObjetsFigure[std::size_t(j)].CodeConstruction : 0;
            // An antecedent built as a pair (code 38, 46 or 47) is written from its own two
            // antecedents, as (AB), [AB) or [AB] respectively.
            if (j > 8 && (code == 38 || code == 46 || code == 47)) {
                const std::string noms = NomParametre(f, Antecedent(f, j, 1), s) +
                                         NomParametre(f, Antecedent(f, j, 2), s);
                r += (code == 38 ? "(" : "[") + noms + (code == 47 ? "]" : ")");
            } else {
                r += NomParametre(f, j, s);
            }
        }
        return r;
    }

    // Copies the stored text of expression k from PoolTextes, stopping at kLimiteTextes; the
    // result is empty when k or the expression index is out of range.
    std::string TexteStocke(int k) const {
        std::string s;
        if (k < 1 || k > o.NombreExpressions)
            return s;
        const int e = o.PremiereExpression + k - 1;
        if (e < 1 || e > int(kLimiteExpressions))
            return s;
        const auto& x = f.ExpressionsObjets[std::size_t(e)];
        for (int j = 0; j < x.LongueurTexte && x.DebutTexte + j <= int(kLimiteTextes); ++j)
            s += f.PoolTextes[std::size_t(x.DebutTexte + j)];
        return s;
    }
    std::string ObjetsListe(int k) const {
        std::string objets;
        const int e = o.PremiereExpression + k - 1;
        if (k < 1 || k > o.NombreExpressions || e < 1 || e > int(kLimiteExpressions))
            return objets;
        const auto& x = f.ExpressionsObjets[std::size_t(e)];
        // A list record keeps its object count at DebutListe + 1 and the object numbers, one byte
        // each, from DebutListe + 3. The count is capped at the record length minus 3.
        if (x.LongueurListe >= 3 && x.DebutListe + 2 <= int(kLimiteListes)) {
            const int n =
                std::min<int>(f.PoolListes[std::size_t(x.DebutListe + 1)], x.LongueurListe - 3);
            for (int j = 0; j < n && x.DebutListe + 3 + j <= int(kLimiteListes); ++j)
                objets += static_cast<char>(f.PoolListes[std::size_t(x.DebutListe + 3 + j)]);
        }
        return objets;
    }

    enum class Formule { Fk, Fp, FXY, SEQ };
    // A formula item of a curve, a line equation or a sequence.
    std::string F(int k, Formule genre, int ordre = 0) const {
        std::string s = TexteStocke(k);
        const std::string objets = ObjetsListe(k);
        char variable = 'A';
        if (genre == Formule::Fk || genre == Formule::Fp) {
            variable = s.empty() ? 'A' : s[0];
            s = s.empty() ? s : s.substr(1);
        } else if (genre == Formule::FXY && s.starts_with("XY")) {
            s.erase(0, 2); // the unknowns' letters kept in front of the equation
        }
        // Letters from base upward name the ObjetsListe objects in order, and lower letters stand
        // for variables. For Fk and Fp the first stored character is the variable and base is B.
        // FXY uses A and B for X and Y, so base is C. A sequence of order ordre has base A +
        // ordre: at order 2, A is n, B is the object's own term at n-1, and C is the first object.
        const char base = genre == Formule::Fk || genre == Formule::Fp ? 'B'
                          : genre == Formule::FXY                      ? 'C'
                                                                       : char('A' + ordre);
        auto objet = [&](char c) -> int {
            if (c < base || c > 'Z')
                return 0;
            const std::size_t n = std::size_t(c - base);
            return n < objets.size() ? static_cast<std::uint8_t>(objets[n]) : 0;
        };
        const std::string propre(NomObjet(f, i).view());
        const std::string tiret = rappel() ? "_" : "";
        if (rappel()) {
            CarreEnPuissance(s);
            if (!objets.empty())
                for (std::size_t j = 0; j + 1 < s.size(); ++j) {
                    const int a = objet(s[j]), b = objet(s[j + 1]);
                    if (a && b && f.ObjetsFigure[std::size_t(a)].GenreObjet == 1 &&
                        f.ObjetsFigure[std::size_t(b)].GenreObjet == 1)
                        s.replace(j, 2, std::string("dist(") + s[j] + "," + s[j + 1] + ")");
                }
        }
        const std::string nomVariable =
            genre == Formule::Fp && rappel() ? "~q" : std::string(1, variable);
        // Letters below the base stand for the variable (or n and the previous
        // terms) whether or not the formula names objects.
        {
            std::string r;
            for (char c : s) {
                if (c >= 'A' && c < base) {
                    switch (genre) {
                    case Formule::Fk:
                    case Formule::Fp:
                        r += nomVariable;
                        break;
                    case Formule::FXY:
                        r += c == 'A' ? 'X' : 'Y';
                        break;
                    case Formule::SEQ:
                        r += c == 'A'   ? std::string("n")
                             : c == 'B' ? propre + tiret + "(n-1)"
                                        : propre + tiret + "(n-2)";
                        break;
                    }
                } else if (const int j = objet(c)) {
                    r += NomObjet(f, j).view();
                    if (rappel() && f.ObjetsFigure[std::size_t(j)].GenreObjet == 22)
                        r += '_';
                } else {
                    r += c;
                }
            }
            s = r;
        }
        // Outside analysis the sequence is written as an equation headed by its own name and (n)=,
        // with '_' after the name in the reminder.
        if (genre == Formule::SEQ && !analyse())
            s = propre + tiret + "(n)=" + s;
        if (!rappel())
            return Masque(s);
        ParentheseTermesSuite(s);
        std::string scalaires, fonctions;
        switch (genre) {
        case Formule::Fk:
        case Formule::Fp:
            scalaires = nomVariable;
            break;
        case Formule::FXY:
            scalaires = "X,Y";
            break;
        case Formule::SEQ:
            scalaires = "n," + propre;
            break;
        }
        // The reminder field declares its scalars and, when any exist, its functions. Scalars are
        // the variable, X and Y, or n and the sequence name, plus objects of genre 8 or 22.
        // Functions are objects of genre 9. Separators are kFF, so the field stays one list item.
        for (char c : objets) {
            const int j = static_cast<std::uint8_t>(c);
            if (!Existe(f, j))
                continue;
            const auto g = f.ObjetsFigure[std::size_t(j)].GenreObjet;
            if (g == 8 || g == 22)
                scalaires += "," + std::string(NomObjet(f, j).view());
            else if (g == 9)
                fonctions += (fonctions.empty() ? "" : ",") + std::string(NomObjet(f, j).view());
        }
        s = "\\" + s + kFF + "s:" + scalaires;
        if (!fonctions.empty())
            s += std::string(1, kFF) + "f:" + fonctions;
        return s + "\\";
    }

    // Items of step 3, each ended by ";".
    std::string Items() const;
    std::string Queue() const;

    const Figure& f;
    const int i;
    const ObjetFigure& o;
    const StylePhrase style;
};

// Ends every item with ';', the last included.
std::string Items(std::initializer_list<std::string> items) {
    std::string r;
    for (const auto& item : items)
        r += item + ";";
    return r;
}

std::string Ecrivain::Items() const {
    // Codes that share a case share one item layout; codes 1, 115, 116 and any unlisted code give
    // an empty list.
    const int n = o.NombreAntecedents;
    using enum Formule;
    switch (o.CodeConstruction) {
    case 1:
    case 115:
    case 116:
        return {};
    case 2:
    case 3:
    case 7:
    case 8:
    case 23:
    case 66:
        return kormila::Items({N(1)});
    case 4:
    case 18:
    case 41:
    case 53:
    case 62:
    case 91:
        return kormila::Items({S(1, 2)});
    case 5:
        return kormila::Items({H(1, 2)});
    case 6:
    case 65:
    case 112:
        return kormila::Items({D(1, 2)});
    case 9:
    case 95:
    case 111:
        return kormila::Items({N(1), E(1), E(2)});
    case 10:
        return kormila::Items({D(1, 2), E(1)});
    case 11:
        return kormila::Items({U(), H(1, 2), E(1)});
    case 12:
    case 67:
        return kormila::Items({ANG(), N(1), E(1)});
    case 13:
        return kormila::Items({D(1, 2), D(3, 4)});
    case 14:
    case 16: {
        std::string r;
        // Outside analysis, an item saying which intersection point, 1 or 2, comes first.
        if (!analyse()) {
            const std::string quel = PremierPointIntersection(o) ? "1" : "2";
            r = (rappel() ? "\\" + quel + "\\" : quel) + ";";
        }
        return r + (o.CodeConstruction == 14 ? kormila::Items({D(1, 2), N(3)})
                                             : kormila::Items({N(1), N(2)}));
    }
    case 15:
        return kormila::Items({D(1, 2), N(3), N(4)});
    case 17:
    case 70:
    case 73:
        return kormila::Items({N(1), N(2), N(3)});
    case 19:
    case 20:
    case 21:
    case 22:
    case 42:
    case 50:
    case 51:
        return kormila::Items({T(1, 2, 3)});
    case 24: {
        std::string r;
        // Each antecedent with its expression as (A,e), separated by blanks, with a single ';' at
        // the end.
        for (int k = 1; k <= n; ++k)
            r += (k > 1 ? " (" : "(") + N(k) + "," + E(k) + ")";
        return r + ";";
    }
    case 25:
        return kormila::Items({L(1, n), E(1), E(2), KEY()});
    case 26:
        return kormila::Items({N(1), V(4), F(4, Fk), F(5, Fk), C1(), E(3)});
    case 27:
        return kormila::Items({E(1), N(1)});
    case 28:
    case 32:
        return kormila::Items({D(2, 3), N(1)});
    case 29:
    case 35:
        return kormila::Items({N(2), N(1)});
    case 30:
        return kormila::Items({N(2), E(1), N(1)});
    case 31:
    case 37:
        return kormila::Items({N(2), N(3), N(4), N(1)});
    case 33:
        return kormila::Items({ANG(), N(2), E(1), N(1)});
    case 34:
        return kormila::Items({N(2), T(4, 3, 5), N(1)});
    case 36:
        return kormila::Items({ANG(), N(2), E(1), E(2), N(1)});
    case 38:
        // Pair notations carry no ';' and Queue adds nothing to them, so the whole list is just,
        // for example, (AB).
        return "(" + N(1) + N(2) + ")";
    case 39:
    case 40:
        return kormila::Items({N(3), D(1, 2)});
    case 43:
        return kormila::Items({D(1, 2), N(3)});
    case 44:
    case 97:
        return kormila::Items({N(1), N(2), E(1)});
    case 45:
    case 118:
        return kormila::Items({N(1), F(1, FXY)});
    case 46:
        return "[" + N(1) + N(2) + ")";
    case 47:
        return "[" + N(1) + N(2) + "]";
    case 48:
        return kormila::Items({U(), N(1), E(1)});
    case 49:
    case 54:
    case 55:
    case 71:
    case 85:
    case 86:
    case 152:
        return kormila::Items({N(1), N(2)});
    case 52:
    case 79:
    case 82:
        return kormila::Items({N(1), D(2, 3)});
    case 56:
    case 57:
        return kormila::Items({N(3), N(1), N(2)});
    case 58:
        return kormila::Items({N(2), N(1), E(1)});
    case 59:
        return kormila::Items({N(1), N(2), C1(), E(3)});
    case 60: {
        std::string r;
        // All antecedent names, run together as one item.
        for (int k = 1; k <= n; ++k)
            r += N(k);
        return r + ";";
    }
    case 61:
        return kormila::Items({E(1), N(1), N(2)});
    case 63:
    case 92:
        return kormila::Items({N(1), E(1), E(2), E(3), E(4)});
    case 64:
    case 89:
    case 93:
    case 94:
        return kormila::Items({E(1)});
    case 68:
        return kormila::Items({N(1), T(3, 2, 4)});
    case 69:
    case 87:
    case 88:
    case 96:
        return kormila::Items({N(1), E(1)});
    case 72:
        return kormila::Items({ANG(), N(1), E(1), E(2)});
    case 74:
    case 75:
        return kormila::Items({C1()});
    case 76:
        return kormila::Items({U(), S(1, 2)});
    case 77:
        return kormila::Items({U(), N(1)});
    case 78:
        return kormila::Items({U(), T(1, 2, 3)});
    case 80:
        return kormila::Items({U(), N(1), D(2, 3)});
    case 81:
        return kormila::Items({U(), E(1), E(2)});
    case 83:
        return kormila::Items({ANG(), T(1, 2, 3)});
    case 84:
        return kormila::Items({ANG(), E(1), E(2)});
    case 90:
        return kormila::Items({V(1), F(1, Fk)});
    case 98:
    case 99:
        return kormila::Items({N(1), D(2, 3), E(1)});
    case 100: {
        // The first min(PremierPoint, n) antecedents form one list, and the rest splits into two
        // halves: n = 7 with PremierPoint = 3 gives 1..3, 4..5 and 6..7.
        const int m = std::min<int>(o.PremierPoint, n);
        const int h = (n - m) / 2;
        return kormila::Items({L(1, m), L(m + 1, m + h), L(m + h + 1, n), KEY()});
    }
    case 101:
    case 102:
    case 103:
    case 105:
    case 106:
    case 113:
        return kormila::Items({L(1, n), KEY()});
    case 104: {
        // The first h antecedents are the objects. Each point among them takes the next antecedent
        // after h as its value, and any other object takes the next expression. For example, n = 5
        // with one expression gives h = 3, so two points take N(4) and N(5) and the third object
        // takes E(1).
        const int h = (n + o.NombreExpressions) / 2;
        std::string valeurs;
        int e = 0, a = h;
        for (int k = 1; k <= h; ++k) {
            const int j = A(k);
            const bool point = Existe(f, j) && f.ObjetsFigure[std::size_t(j)].GenreObjet == 1;
            valeurs += (point ? N(++a) : E(++e)) + ", ";
        }
        // Drops the trailing ", ".
        if (valeurs.size() >= 2)
            valeurs.resize(valeurs.size() - 2);
        return kormila::Items({L(1, h), valeurs, KEY()});
    }
    case 107:
        return kormila::Items({N(1), E(1), KEY()});
    case 114:
        return kormila::Items({N(1), KEY()});
    case 117:
        return kormila::Items({OPEN(), D(1, 2), N(3)});
    case 119:
        return kormila::Items({KEY()});
    case 120: {
        // In the reminder the variable is the fixed field ~q; otherwise it is the stored letter.
        const std::string theta = rappel() ? std::string("\\~q") + kFF + "s:~q\\" : V(4);
        return kormila::Items({N(1), theta, F(4, Fp), C1(), E(3)});
    }
    case 121:
        return kormila::Items({N(1), F(4, Fk), C1(), E(3)});
    case 122:
        return kormila::Items({N(1), N(2), C1()});
    case 149:
        return kormila::Items({E(1), F(2, SEQ, 1)});
    case 150:
        return kormila::Items({E(1), E(3), F(2, SEQ, 2)});
    case 151:
        return kormila::Items({E(1), E(3), E(4), F(2, SEQ, 3)});
    case 153:
        return kormila::Items({N(2), N(3), N(1)});
    case 173:
        return kormila::Items({N(1) + N(2)});
    case 174:
        return kormila::Items({U(), S(1, 2), E(1)});
    case 175:
        return kormila::Items({U(), T(1, 2, 3), E(1)});
    case 176:
        return kormila::Items({ANG(), T(1, 2, 3), E(1)});
    case 177:
        return kormila::Items({D(2, 3), D(4, 5), N(1)});
    case 178: {
        // The displayed label, with its variable parts replaced in the reminder, forms one masked
        // item.
        Texte t = TexteDe(LibelleAffiche(f, i).view());
        if (rappel())
            RemplacePartiesVariablesFormule(f, t);
        return Masque(t.view()) + ";";
    }
    default:
        return {};
    }
}

std::string Ecrivain::Queue() const {
    const auto code = o.CodeConstruction;
    // Pair notations have no own name or unit.
    if (code == 38 || code == 46 || code == 47)
        return {};
    std::string r;
    // In analysis an intersection point is named with its partner, first point first, so M and N
    // both give MN. Without a partner only its own name is written.
    if ((code == 14 || code == 16) && analyse()) {
        int autre = 0;
        // Searches from object 9, the first non-predefined one, and stops at the first partner
        // found.
        for (int j = 9; j <= f.NombreObjets && !autre; ++j) {
            const auto& p = f.ObjetsFigure[std::size_t(j)];
            // The dialog redefines both points of the pair from the modified
            // one's data: a point on another circle is no partner.
            bool memes = p.NombreAntecedents == o.NombreAntecedents;
            for (int k = 1; memes && k <= o.NombreAntecedents; ++k)
                memes = Antecedent(f, j, k) == Antecedent(f, i, k);
            if (j != i && p.CodeConstruction == code && memes && !AccesInterdit(p) &&
                PremierPointIntersection(p) != PremierPointIntersection(o))
                autre = j;
        }
        if (!autre)
            r = NomObjet(f, i).view();
        else if (PremierPointIntersection(o))
            r = std::string(NomObjet(f, i).view()) + std::string(NomObjet(f, autre).view());
        else
            r = std::string(NomObjet(f, autre).view()) + std::string(NomObjet(f, i).view());
        r = Coupe(std::move(r), kLargeurMot);
    } else {
        r = NomParametre(f, i, style);
    }
    const auto ligne = LigneCommande(code);
    // The unit is appended as a further item only when the command line has a variant and the
    // object has a unit.
    if (ligne && ligne->avecVariante && o.UniteObjet != 0)
        r += ";" + NomParametre(f, o.UniteObjet, style);
    return r;
}

} // namespace

std::string NomParametre(const Figure& f, int i, StylePhrase style) {
    if (!Existe(f, i))
        return {};
    const std::string vec(NomObjetVec(f, i).view());
    // Outside the reminder the name is masked and cut to 80 characters.
    if (style != StylePhrase::Rappel)
        return Coupe(Masque(vec), kLargeurNom);
    // In the reminder a genre-14 object and objects 2 and 3 get a bare field; others add an s:
    // attribute declaring the name a scalar.
    if (f.ObjetsFigure[std::size_t(i)].GenreObjet == 14 || i == 2 || i == 3)
        return Coupe("\\" + vec + "\\", kLargeurNom);
    return Coupe("\\" + vec + kFF + "s:" + vec + "\\", kLargeurNom);
}

namespace {

bool PrototypeDe(const Figure& f, int i, DescriptionPrototype& p) {
    // A sub-figure's prototypes are held by its owner, so the description is asked from the owner.
    // The result is false when the service is unbound or the description fails.
    const Figure& proprietaire = f.ProprietaireFigure ? *f.ProprietaireFigure : f;
    return ServicePrototypes().DecritPrototype &&
           ServicePrototypes().DecritPrototype(proprietaire,
                                               f.ObjetsFigure[std::size_t(i)].IndicePrototype, p);
}

// The list of an object made by a prototype, through the groups of its model sentence.
std::string ListePrototype(const Figure& f, int i, StylePhrase style,
                           const DescriptionPrototype& p) {
    Ecrivain e(f, i, style);
    auto donnee = [&](int g) {
        // Given g sits at antecedent PositionsDonnes[g]. Genre 3 takes two antecedents written as
        // a pair, genres 8 and 14 take an expression, and other genres take one name.
        const int pos = p.PositionsDonnes[std::size_t(g)];
        switch (p.GenresObjets[std::size_t(g)]) {
        case 3:
            return e.D(pos, pos + 1);
        case 8:
        case 14:
            return e.E(pos);
        default:
            return e.N(pos);
        }
    };
    std::string liste;
    // At most 8 givens; the character '0' + n + 1 stands for the result, the object itself.
    const int n = std::min<int>(p.NombreDonnes, 8);
    // Analysis ignores the groups: the givens in order, then the own name.
    if (style == StylePhrase::Analyse) {
        for (int g = 1; g <= n; ++g)
            liste += donnee(g) + ";";
        return liste + NomParametre(f, i, style);
    }
    // Groups are copied in order: ';' is kept, digits are replaced and other characters are
    // dropped. With n = 2, "1;2;3" gives the first given, ';', the second given, ';', then the own
    // name.
    for (char c : p.Groupes) {
        if (c == ';')
            liste += c;
        else if (c == '0' + n + 1)
            liste += NomParametre(f, i, style);
        else if (c >= '1' && c <= '0' + n)
            liste += donnee(c - '0');
    }
    return liste;
}

} // namespace

bool PhrasePrototype(const Figure& f, int i, StylePhrase style, std::string& phrase) {
    DescriptionPrototype p;
    if (!PrototypeDe(f, i, p))
        return false;
    phrase = RemplitArgumentsLong(p.ModeleEcrit, ListePrototype(f, i, style, p));
    return true;
}

std::string DecritObjet(const Figure& f, int i, StylePhrase style, bool& marque) {
    marque = false;
    // Predefined objects 1 to 8 have no list.
    if (!Existe(f, i) || i < 9)
        return {};
    Ecrivain e(f, i, style);
    if (e.o.IndicePrototype != 0) {
        DescriptionPrototype p;
        return PrototypeDe(f, i, p) ? ListePrototype(f, i, style, p) : std::string();
    }
    // Asks the reminder for its loop mark: a free variable driven in a loop.
    marque = style == StylePhrase::Rappel && EstVariableLibre(e.o) && PilotageEnBoucle(e.o);
    return e.Items() + e.Queue();
}

std::string LigneDefinition(const Figure& f, int i) {
    std::string phrase;
    const auto& o = f.ObjetsFigure[std::size_t(i)];
    // Uses the Simple style; unlike the reminder, this line is neither cut nor broken.
    if (o.IndicePrototype != 0) {
        PhrasePrototype(f, i, StylePhrase::Simple, phrase);
    } else {
        bool marque = false;
        const std::string liste = DecritObjet(f, i, StylePhrase::Simple, marque);
        const auto modele = ModelePhraseCommande(o.CodeConstruction, o.UniteObjet != 0);
        phrase = RemplitArgumentsLong(Chaine(modele), liste);
    }
    return "\r\n" + phrase;
}

} // namespace kormila

extern "C" KORMILA_API void ANALYSEOBJET(KormilaFigure* figure, uint8_t i,
                                         KormilaCountedString texte) {
    using namespace kormila;
    if (!figure || !texte)
        return;
    bool marque = false;
    const std::string liste = DecritObjet(*figure, i, StylePhrase::Analyse, marque);
    const Texte t = TexteDe(liste);
    // A length byte, then the text; texte needs room for both.
    texte[0] = static_cast<unsigned char>(t.size());
    std::copy(t.view().begin(), t.view().end(), texte + 1);
}
