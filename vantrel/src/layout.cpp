/*
 * Lays out a formula tree in cells across and lines down, with y growing downward. mesure_formule
 * runs three walks in a fixed order. marque_facteurs flags the factors of products.
 * marque_parentheses uses those flags to choose which pairs of parentheses are drawn, and
 * calcule_encombrement then sets each node's width w and its top and bot around its baseline,
 * children first. place_formule puts the root at y 0 and the given x, then walks down twice:
 * place_verticalement gives each child its y and place_horizontalement its x, both from the
 * extents and flags that measurement left.
 */
#include "layout.h"

#include <algorithm>
#include <string>

#include "preprocessing.h"

namespace vantrel {

namespace {

using std::max;
using std::min;

bool est_op(const NoeudFormule* n, std::uint8_t op) {
    return n && n->nature == NoeudOperation && n->code == op;
}
bool est_somme(const NoeudFormule* n) {
    return est_op(n, '+') || est_op(n, '-');
}
bool parenthese_de(const NoeudFormule* n, bool (*contenu)(const NoeudFormule*)) {
    return n && n->nature == NoeudParenthese && contenu(c1(const_cast<NoeudFormule*>(n)));
}
// A typed parenthesis around a vector sum, difference or sign.
bool parenthese_vecteur_de_somme(const NoeudFormule* n) {
    if (!n || n->nature != NoeudParentheseVecteur || !n->c[0])
        return false;
    const NoeudFormule* d = n->c[0];
    return d->nature == NoeudSigneVecteur ||
           (d->nature == NoeudOperationVecteur && (d->code == '+' || d->code == '-'));
}
bool est_unaire(const NoeudFormule* n) {
    return n && n->nature == NoeudUnaire;
}
bool est_puissance(const NoeudFormule* n) {
    return est_op(n, '^') || est_op(n, '_');
}
bool est_variable_vide(const NoeudFormule* n) {
    return n && n->nature == NoeudVariable && n->code == code::ArgumentVide;
}
bool est_fonction1(const NoeudFormule* n, int j) {
    return n && n->nature == NoeudFonction1 && n->code == j;
}
// These are the functions whose width is not that of a written name (see largeur_nom_fonction).
// Their argument never gets a pair of its own.
bool sans_nom(int j) {
    return j == fonction::Abs || j == fonction::Sqrt || j == fonction::Norm ||
           (j >= fonction::Bar && j <= fonction::Arc);
}

void paren(NoeudFormule* n, bool v) {
    if (n)
        n->parentheses = v;
}

// True when the expression ends in a number. With debut_numerique it finds products such as 2*3,
// whose factors would sit only 0.1 apart; marque_parentheses then shows these with a cross.
bool fin_numerique(const NoeudFormule* n) {
    if (!n)
        return false;
    switch (n->nature) {
    case NoeudNombre:
    case NoeudTextePoints:
        return true;
    case NoeudOperation:
        return n->code == '*' && fin_numerique(n->c[1]);
    case NoeudUnaire:
    case NoeudParenthese:
        return fin_numerique(n->c[0]);
    default:
        return false;
    }
}

// A power counts only when its base node is itself a number or dotted text. So 3*2^n gets a cross,
// while 3*(2)^n does not.
bool debut_numerique(const NoeudFormule* n) {
    if (!n)
        return false;
    switch (n->nature) {
    case NoeudNombre:
    case NoeudTextePoints:
        return true;
    case NoeudOperation:
        if (n->code == '^')
            return n->c[0] &&
                   (n->c[0]->nature == NoeudNombre || n->c[0]->nature == NoeudTextePoints);
        return n->code == '*' && debut_numerique(n->c[0]);
    case NoeudParenthese:
        return debut_numerique(n->c[0]);
    default:
        return false;
    }
}

// An extent in cells: the width w, and top and bot as offsets from the baseline y, where up is
// negative. A plain line runs from 0 to 1.
struct Etendue {
    double w = 0, top = 0, bot = 1;
};

std::string sans_tildes(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != '~')
            r += c;
    return r;
}

bool est_prime(char c) {
    return c == '\'' || c == '"';
}

// The empty argument, or an index past the table, gives an empty extent. A quoted name counts the
// visible text between its quote bytes. One letter, or a tilde and a letter, takes a cell, and a
// letter with a prime takes two. Longer names reach 1.5 lines down and drop one cell per tilde, or
// one cell for the prime: x'1 and a~b are both 2 wide.
Etendue largeur_variable(const TablesNoms& noms, std::uint8_t index) {
    if (index == code::ArgumentVide || index >= noms.variables.size())
        return {0, 0, 0};
    const std::string_view s = noms.variables[index].view();
    Etendue e{0, 0, 1};
    if (!s.empty() && static_cast<std::uint8_t>(s[0]) == code::GuillemetOuvrant) {
        // The substring drops the first and the last byte; a name made of the quote alone gives an
        // empty text.
        e.w = longueur_visible(s.substr(1, s.size() >= 2 ? s.size() - 2 : 0));
    } else if (s.size() == 1 || (s.size() == 2 && s[0] == '~')) {
        e.w = 1;
    } else if (s.size() >= 2 && est_prime(s[1])) {
        if (s.size() == 2) {
            e.w = 2;
        } else {
            e.w = double(s.size()) - 1;
            e.bot = 1.5;
        }
    } else {
        e.w = double(s.size()) - double(std::count(s.begin(), s.end(), '~'));
        e.bot = 1.5;
    }
    return e;
}

bool nom_simple(std::string_view s) {
    return s.size() == 1 || (s.size() == 2 && est_prime(s[1]));
}

// The comma is not drawn; without one the text is a single name (a letter and
// its index), every character of which takes its cell.
Etendue largeur_points_dist(std::string_view t) {
    const bool virgule = t.find(',') != std::string_view::npos;
    Etendue e{virgule ? double(t.size()) - 1 : double(t.size()), 0, 1};
    // A text such as A,B stays one line tall. Otherwise both sides must be simple names. With no
    // comma, a is empty and nom_simple rejects it, so AB is 2 wide with bot 1.5, while A',B is 3
    // wide with bot 1.
    if (!(t.size() == 3 && t[1] == ',')) {
        const std::size_t v = t.find(',');
        const std::string_view a =
            v == std::string_view::npos ? std::string_view{} : t.substr(0, v);
        const std::string_view b = v == std::string_view::npos ? t : t.substr(v + 1);
        if (!(nom_simple(a) && nom_simple(b)))
            e.bot = 1.5;
    }
    return e;
}

Etendue largeur_points_vecteur(std::string_view t) {
    const bool virgule = t.find(',') != std::string_view::npos;
    // The comma takes no cell. Every extent starts 0.2 above the line, and only one character or
    // an x,y text keeps bot at 1.
    Etendue e{virgule ? double(t.size()) - 1 : double(t.size()), -0.2, 1.5};
    if (t.size() == 1 || (t.size() == 3 && t[1] == ','))
        e.bot = 1;
    return e;
}

// The name's width; bot is changed for a user function only.
double largeur_nom_fonction(const TablesNoms& noms, int j, double top, double& bot) {
    if (j == fonction::Abs || j == fonction::Norm)
        return 2;
    // The radical is half as wide as its argument is tall: an argument from -0.6 to 1.65 gives
    // 1.125 cells.
    if (j == fonction::Sqrt)
        return (bot - top) * 0.5;
    if (j >= fonction::Bar && j <= fonction::Arc)
        return 0;
    if (j < fonction::NombreIntegrees)
        return double(nom_fonction(j).size());
    // User functions are numbered after the built-ins, and tildes take no width. An index past the
    // table gives an empty name, with width 0 and bot 1.5.
    const std::size_t k = std::size_t(j - fonction::NombreIntegrees);
    const std::string nom = k < noms.fonctions.size() ? sans_tildes(noms.fonctions[k].view()) : "";
    const double c = double(nom.size());
    if (nom.size() == 1) {
        bot = 1;
        return 1;
    }
    if (nom.size() < 2 || !est_prime(nom[1])) {
        bot = 1.5;
        return c;
    }
    if (nom.size() == 2) {
        bot = 1;
        return 2;
    }
    // A prime with text after it: f'1 is 2 wide and reaches 1.5 lines down.
    bot = 1.5;
    return c - 1;
}

// Fractions, powers and indices stack their parts and take no gap. A product takes 0.1, and
// relations and any code not listed take 1.4.
double ecart_operateur(std::uint8_t op) {
    switch (op) {
    case '+':
    case '-':
    case code::ProduitScalaire:
    case code::Croix:
        return 1.2;
    case '*':
        return 0.1;
    case code::Et:
    case code::Ou:
        return 2.4;
    case '^':
    case '_':
    case '/':
        return 0;
    default:
        return 1.4;
    }
}

Etendue encombrement_operation(const NoeudFormule* n) {
    const NoeudFormule* a = n->c[0];
    const NoeudFormule* b = n->c[1];
    switch (n->code) {
    case '/':
        // The numerator's whole height goes above with 0.4, and the denominator's below with 0.65.
        // Two one-line parts give top -0.6 and bot 1.65.
        return {max(a->w, b->w) + 1, a->top - a->bot + 0.4, b->bot - b->top + 0.65};
    case '^':
        // The exponent adds its height less 0.5 above the base, so one-line parts give top -0.5.
        // An index mirrors this below, giving bot 1.5.
        return {a->w + b->w, a->top + b->top - b->bot + 0.5, a->bot};
    case '_':
        return {a->w + b->w, a->top, a->bot - b->top + b->bot - 0.5};
    default:
        return {a->w + b->w + ecart_operateur(n->code), min(a->top, b->top), max(a->bot, b->bot)};
    }
}

// Half the wider limit, with a floor of one cell: limits 4 and 2 wide give 2.
// place_horizontalement centres both limits on this value.
double sigma_m(const NoeudFormule* n) {
    return max(max(n->c[0]->w, n->c[1]->w) / 2, 1.0);
}

Etendue encombrement(const TablesNoms& noms, const NoeudFormule* n) {
    NoeudFormule* const* c = n->c;
    const int j = n->code;
    switch (n->nature) {
    case NoeudOperation:
        return encombrement_operation(n);
    case NoeudFonction1: {
        const NoeudFormule* a = c[0];
        if (j == fonction::Abs)
            return {2 + a->w + 0.1, a->top - 0.125, a->bot + 0.125};
        if (j == fonction::Bar || j == fonction::Fleche)
            return {a->w, a->top - 0.125, a->bot};
        // Hat to Arc need a whole line above the argument, while Bar and Fleche need only 0.125.
        if (j >= fonction::Hat && j <= fonction::Arc)
            return {a->w, a->top - 1, a->bot};
        double bot = a->bot;
        const double w = largeur_nom_fonction(noms, j, a->top, bot);
        if (j == fonction::Sqrt)
            return {w + a->w + 0.1, a->top - 0.25, a->bot};
        // A user function's name can reach lower than its argument, so the larger bot wins.
        return {w + a->w + 0.1, a->top, max(bot, a->bot)};
    }
    case NoeudVariable:
        return largeur_variable(noms, n->code);
    case NoeudNombre:
        return {double(n->texte[0]), 0, 1};
    case NoeudUnaire:
        // Non takes 3 cells and a 0.5 gap before its operand; any other sign takes 1 cell.
        if (j == code::Non)
            return {3 + c[0]->w + 0.5, c[0]->top, c[0]->bot};
        return {1 + c[0]->w, c[0]->top, c[0]->bot};
    case NoeudParenthese:
    case NoeudParentheseVecteur:
        return {c[0]->w, c[0]->top, c[0]->bot};
    case NoeudFonction2: {
        const NoeudFormule *a = c[0], *b = c[1];
        // c[0] sits before and above c[1]. Its height less 0.5 is added over c[1]'s top, and 1.5
        // cells are added to the width.
        if (j == fonction::Root)
            return {a->w + b->w + 1.5, b->top + a->top - a->bot + 0.5, b->bot};
        if (j == fonction::Angle)
            return {1 + a->w + b->w, min(a->top, b->top) - 1.2, max(a->bot, b->bot)};
        // c[1] is stacked above and c[0] below: one-line parts give top -0.5 and bot 1.5.
        if (j == fonction::Anp || j == fonction::Cnp)
            return {max(a->w, b->w) + 1, b->top - b->bot + 0.5, a->bot - a->top + 0.5};
        double bot = a->bot;
        const double w = largeur_nom_fonction(noms, j, a->top, bot);
        // After the name come 3 cells of spacing: one before each argument and one at the end.
        return {w + 3 + a->w + b->w, min(a->top, b->top), max({bot, a->bot, b->bot})};
    }
    case NoeudFonction3: {
        const NoeudFormule *a = c[0], *b = c[1], *e = c[2];
        // c[0] and c[1] sit side by side on a line below, and c[2] follows them. The depth is the
        // taller of the two plus one line.
        if (j == fonction::Lim)
            return {a->w + b->w + 2 + e->w, e->top,
                    max(e->bot, max(a->bot - a->top, b->bot - b->top) + 1)};
        // c[1] goes above and c[0] below a column centred on m, and the body c[2] starts at m + 2.
        // The width is the largest of that run and the two limits.
        const double m = sigma_m(n);
        return {max({m + 2 + e->w, a->w, b->w}), b->top - b->bot + e->top - 0.25,
                a->bot - a->top + e->bot + 0.25};
    }
    case NoeudFonction4: {
        const NoeudFormule *a = c[0], *b = c[1], *e = c[2], *d = c[3];
        // With all four arguments empty, the extent is fixed: one cell wide, from -1 to 1.5.
        if (a->w == 0 && b->w == 0 && e->w == 0 && d->w == 0)
            return {1, -1, 1.5};
        // c[1] goes above and c[0] below, with c[2] and c[3] on the line one cell apart.
        return {max({e->w + 2.5 + d->w, 1.5 + b->w, 1 + a->w}),
                min(e->top, d->top) + b->top - b->bot - 0.5,
                max(e->bot, d->bot) + a->bot - a->top + 0.5};
    }
    case NoeudTextePoints:
        return largeur_points_dist(texte_noeud(n));
    case NoeudVecteurScalaire:
        // Stacked like a fraction, but with no 0.4 gap: c[0]'s height sits straight above the
        // baseline.
        return {max(c[0]->w, c[1]->w) + 1, c[0]->top - c[0]->bot, c[1]->bot - c[1]->top + 0.65};
    case NoeudScalaireVecteur:
        return {c[0]->w + c[1]->w + 0.1, min(c[0]->top, c[1]->top), max(c[0]->bot, c[1]->bot)};
    case NoeudVecteurPoints:
        return largeur_points_vecteur(texte_noeud(n));
    case NoeudOperationVecteur:
        return {c[0]->w + c[1]->w + 1.2 + (j == code::ProduitVectoriel ? 0.2 : 0),
                min(c[0]->top, c[1]->top), max(c[0]->bot, c[1]->bot)};
    case NoeudSigneVecteur:
        return {1 + c[0]->w, c[0]->top, c[0]->bot};
    default:
        return {0, 0, 1};
    }
}

} // namespace

// Marks as a factor the left operand of every product, and the right one only when the product is
// itself a factor. Signs and typed pairs pass their mark down. A function's arguments are walked
// without being marked, and two-argument functions and the vector kinds end the walk.
void marque_facteurs(NoeudFormule* n) {
    if (!n)
        return;
    NoeudFormule** c = n->c;
    switch (n->nature) {
    case NoeudOperation:
        if (n->code == '*') {
            c[0]->facteur = 1;
            c[1]->facteur = n->facteur;
        }
        marque_facteurs(c[0]);
        marque_facteurs(c[1]);
        break;
    case NoeudFonction1:
        marque_facteurs(c[0]);
        break;
    case NoeudUnaire:
    case NoeudParenthese:
        c[0]->facteur = n->facteur;
        marque_facteurs(c[0]);
        break;
    case NoeudFonction3:
        for (int i = 0; i < 3; ++i)
            marque_facteurs(c[i]);
        break;
    case NoeudFonction4:
        for (int i : {1, 0, 2, 3})
            marque_facteurs(c[i]);
        break;
    default:
        break;
    }
}

// Works top-down and sets the flag on a node's children. A typed pair hands its own flag to its
// child and clears it, so the pair is drawn around the inner node.
void marque_parentheses(NoeudFormule* n) {
    if (!n)
        return;
    NoeudFormule** c = n->c;
    const int j = n->code;
    switch (n->nature) {
    case NoeudOperation:
        switch (n->code) {
        case '*': {
            auto montre = [](const NoeudFormule* x) {
                return parenthese_de(x, est_somme) || parenthese_de(x, est_unaire);
            };
            // A product keeps typed pairs around a sum or a signed term, as in 2(a+b) or a(-b).
            if (montre(c[0]))
                paren(c[0], true);
            if (montre(c[1]))
                paren(c[1], true);
            // This changes the code before the extents are computed, so the cross gets
            // ecart_operateur's 1.2.
            if (fin_numerique(c[0]) && debut_numerique(c[1]))
                n->code = code::Croix;
            break;
        }
        case code::ProduitScalaire:
            for (int i = 0; i < 2; ++i)
                if (c[i]->nature == NoeudParentheseVecteur)
                    paren(c[i], true);
            break;
        case '/':
            paren(c[0], false);
            paren(c[1], false);
            break;
        case '^':
        case '_': {
            const NoeudFormule* a = c[0];
            const bool simple = a->nature == NoeudVariable || a->nature == NoeudNombre ||
                                a->nature == NoeudTextePoints || a->nature == NoeudVecteurPoints ||
                                est_fonction1(a, fonction::Abs) || est_fonction1(a, fonction::Norm);
            // The base is wrapped unless it is a single name, number, dotted text or bars: x^2
            // stays bare, while (a+b)^2 keeps its pair.
            paren(c[0], !simple);
            // The exponent keeps its pair only around another power or index, as in 2^(3^2).
            paren(c[1], parenthese_de(c[1], est_puissance));
            break;
        }
        case '+':
        case '-':
            // The right operand keeps its pair around a sum or a signed term: a-(b+c), a+(-b).
            if (parenthese_de(c[1], est_unaire) || parenthese_de(c[1], est_somme))
                paren(c[1], true);
            break;
        default:
            break;
        }
        marque_parentheses(c[0]);
        marque_parentheses(c[1]);
        break;
    case NoeudFonction1:
        if (sans_nom(j)) {
            paren(c[0], false);
        } else {
            // A function that stands as a factor gets a pair around itself.
            if (n->facteur)
                n->parentheses = 1;
            const NoeudFormule* a = c[0];
            // The argument is wrapped when it is compound, except for a lone fraction, and always
            // for Exp, Int and user functions: sin x, sin(x+1), f(x).
            const bool montre = (a->nature == NoeudOperation && a->code != '/') ||
                                a->nature == NoeudFonction1 || a->nature == NoeudUnaire ||
                                a->nature == NoeudParenthese || a->nature == NoeudFonction2 ||
                                a->nature == NoeudFonction3 || a->nature == NoeudFonction4 ||
                                j == fonction::Exp || j == fonction::Int ||
                                j >= fonction::NombreIntegrees;
            paren(c[0], montre);
        }
        marque_parentheses(c[0]);
        break;
    case NoeudUnaire:
        if (c[0]->nature == NoeudParenthese)
            paren(c[0], true);
        marque_parentheses(c[0]);
        break;
    case NoeudParenthese:
    case NoeudParentheseVecteur:
        c[0]->parentheses = n->parentheses;
        n->parentheses = 0;
        // The pair is kept around another pair or a boolean expression; a vector pair is kept
        // around another vector pair.
        if (n->nature == NoeudParenthese ? (c[0]->nature == NoeudParenthese || c[0]->booleen)
                                         : c[0]->nature == NoeudParentheseVecteur)
            paren(c[0], true);
        marque_parentheses(c[0]);
        break;
    case NoeudFonction2:
    case NoeudFonction3:
        if (n->facteur)
            n->parentheses = 1;
        // A typed sum after the sign keeps its pair: without it the drawing
        // reads as the sign applied to the first term alone.
        if (n->nature == NoeudFonction3 && (j == fonction::Sigma || j == fonction::Prod) &&
            parenthese_de(c[2], est_somme))
            paren(c[2], true);
        for (int i = 0; i < nombre_enfants(n); ++i)
            marque_parentheses(c[i]);
        break;
    case NoeudFonction4:
        // With all four arguments empty, the node draws no pair and its children are not visited.
        if (std::all_of(c, c + 4, est_variable_vide)) {
            n->parentheses = 0;
            break;
        }
        if (n->facteur)
            n->parentheses = 1;
        for (int i : {1, 0, 2, 3})
            marque_parentheses(c[i]);
        break;
    // Typed parentheses around a vector sum keep their pair where the scalar
    // rules keep it: without them -(AB+BC), AB-(BC+CD) and (AB+BC)xCD read as
    // other vectors.
    case NoeudSigneVecteur:
        if (c[0]->nature == NoeudParentheseVecteur)
            paren(c[0], true);
        marque_parentheses(c[0]);
        break;
    case NoeudOperationVecteur:
        if (j == code::ProduitVectoriel) {
            for (int i = 0; i < 2; ++i)
                if (c[i]->nature == NoeudParentheseVecteur)
                    paren(c[i], true);
        } else if (parenthese_vecteur_de_somme(c[1])) {
            paren(c[1], true);
        }
        marque_parentheses(c[0]);
        marque_parentheses(c[1]);
        break;
    case NoeudScalaireVecteur:
        // A scalar sum on the left keeps its pair, and so does any typed vector pair on the right.
        if (parenthese_de(c[0], est_somme))
            paren(c[0], true);
        if (c[1]->nature == NoeudParentheseVecteur)
            paren(c[1], true);
        marque_parentheses(c[0]);
        marque_parentheses(c[1]);
        break;
    case NoeudVecteurScalaire:
        paren(c[0], false);
        paren(c[1], false);
        marque_parentheses(c[0]);
        marque_parentheses(c[1]);
        break;
    default:
        break;
    }
}

// Children are done first, because each extent is built from the children's extents.
void calcule_encombrement(const TablesNoms& noms, NoeudFormule* n) {
    if (!n)
        return;
    for (int i = 0; i < nombre_enfants(n); ++i)
        calcule_encombrement(noms, n->c[i]);
    const Etendue e = encombrement(noms, n);
    n->w = e.w;
    n->top = e.top;
    n->bot = e.bot;
    // A drawn pair adds a cell on each side, which place_horizontalement leaves through p, and
    // 0.05 above and below.
    if (n->parentheses) {
        n->w += 2;
        n->top -= 0.05;
        n->bot += 0.05;
    }
}

// Each child starts on its parent's baseline, and stacked parts then move. en_haut aligns a
// child's top with its parent's top, and en_bas does the same for the bottom. In a fraction with
// top -0.6, a one-line numerator goes to y - 0.6. A parent is placed before its children.
void place_verticalement(NoeudFormule* n) {
    if (!n)
        return;
    NoeudFormule** c = n->c;
    const int k = nombre_enfants(n);
    for (int i = 0; i < k; ++i)
        c[i]->y = n->y;
    const int j = n->code;
    auto en_haut = [&](NoeudFormule* x) { x->y = n->y + n->top - x->top; };
    auto en_bas = [&](NoeudFormule* x) { x->y = n->y + n->bot - x->bot; };
    switch (n->nature) {
    case NoeudOperation:
        if (j == '/') {
            en_haut(c[0]);
            en_bas(c[1]);
        } else if (j == '^') {
            en_haut(c[1]);
        } else if (j == '_') {
            en_bas(c[1]);
        }
        break;
    case NoeudFonction2:
        if (j == fonction::Root) {
            en_haut(c[0]);
        } else if (j == fonction::Anp || j == fonction::Cnp) {
            en_bas(c[0]);
            en_haut(c[1]);
        }
        break;
    case NoeudFonction3:
        if (j == fonction::Lim) {
            // Both lower parts share one baseline, set so that the higher of their tops lands 0.75
            // below y.
            c[0]->y = n->y - min(c[0]->top, c[1]->top) + 0.75;
            c[1]->y = c[0]->y;
        } else {
            en_haut(c[1]);
            en_bas(c[0]);
        }
        break;
    case NoeudFonction4:
        en_haut(c[1]);
        en_bas(c[0]);
        break;
    case NoeudVecteurScalaire:
        // c[0] is moved so that its bottom lands 0.4 below the baseline, and c[1] hangs from the
        // node's bottom.
        c[0]->y = n->y - c[0]->bot + 0.4;
        en_bas(c[1]);
        break;
    default:
        break;
    }
    for (int i = 0; i < k; ++i)
        place_verticalement(c[i]);
}

double largeur_fonction(const TablesNoms& noms, int j) {
    double bot = 1;
    return largeur_nom_fonction(noms, j, 0, bot);
}

void place_horizontalement(const TablesNoms& noms, NoeudFormule* n) {
    if (!n)
        return;
    NoeudFormule** c = n->c;
    // p is 1 when this node draws a pair, whose opening takes the first cell. Signs, typed pairs
    // and vector signs ignore p.
    const double x = n->x, p = n->parentheses;
    const int j = n->code;
    switch (n->nature) {
    case NoeudOperation:
        c[0]->x = x + p;
        // Both parts of a fraction start at the left edge. Otherwise the right operand follows the
        // left one plus the gap that encombrement counted.
        c[1]->x = j == '/' ? x + p : x + p + c[0]->w + ecart_operateur(n->code);
        break;
    case NoeudFonction1:
        if (j == fonction::Sqrt)
            c[0]->x = x + p + (n->bot - n->top) * 0.5 + 0.1;
        else if (j >= fonction::Bar && j <= fonction::Arc)
            c[0]->x = x + p;
        else if (j == fonction::Abs || j == fonction::Norm)
            c[0]->x = x + p + 1;
        else
            c[0]->x = x + p + largeur_fonction(noms, j) + 0.1;
        break;
    case NoeudUnaire:
        // Non leaves 3.5 cells before its operand, + and - leave one, and other signs leave none.
        c[0]->x = j == code::Non ? x + 3.5 : (j == '+' || j == '-') ? x + 1 : x;
        break;
    case NoeudParenthese:
    case NoeudParentheseVecteur:
        c[0]->x = x;
        break;
    case NoeudFonction2:
        if (j == fonction::Root) {
            c[0]->x = x + p + 0.5;
            c[1]->x = x + p + c[0]->w + 1;
        } else if (j == fonction::Angle) {
            c[0]->x = x + p;
            c[1]->x = c[0]->x + c[0]->w + 1;
        } else if (j == fonction::Anp || j == fonction::Cnp) {
            c[0]->x = x + p + 1;
            c[1]->x = c[0]->x;
        } else {
            c[0]->x = x + p + largeur_fonction(noms, j) + 1;
            c[1]->x = c[0]->x + c[0]->w + 1;
        }
        break;
    case NoeudFonction3:
        if (j == fonction::Lim) {
            c[0]->x = x + p;
            c[1]->x = x + p + c[0]->w + 1.5;
            c[2]->x = x + p + c[0]->w + c[1]->w + 2;
        } else {
            const double m = sigma_m(n);
            c[0]->x = x + p + m - c[0]->w / 2;
            c[1]->x = x + p + m - c[1]->w / 2;
            // With limits 4 and 2 wide, m is 2: the limits start at x+p and x+p+1, and the body at
            // x+p+4.
            c[2]->x = x + p + 2 + m;
        }
        break;
    case NoeudFonction4:
        c[1]->x = x + p + 1.5;
        c[0]->x = x + p + 1;
        c[2]->x = x + p + 1.5;
        c[3]->x = c[2]->x + c[2]->w + 1;
        break;
    case NoeudSigneVecteur:
        c[0]->x = x + 1;
        break;
    case NoeudOperationVecteur:
        c[0]->x = x + p;
        c[1]->x = x + p + c[0]->w + 1.2 + (j == code::ProduitVectoriel ? 0.2 : 0);
        break;
    case NoeudScalaireVecteur:
        c[0]->x = x + p;
        c[1]->x = x + p + c[0]->w + 0.1;
        break;
    case NoeudVecteurScalaire:
        c[0]->x = x + p;
        c[1]->x = x + p;
        break;
    default:
        break;
    }
    for (int i = 0; i < nombre_enfants(n); ++i)
        place_horizontalement(noms, c[i]);
}

// Factors must be marked before parentheses, which read the marks, and parentheses before extents,
// which count each drawn pair.
void mesure_formule(const TablesNoms& noms, NoeudFormule* racine) {
    marque_facteurs(racine);
    marque_parentheses(racine);
    racine->top = racine->bot = racine->w = 0;
    calcule_encombrement(noms, racine);
}

void met_en_page_formule(const TablesNoms& noms, NoeudFormule* racine, double x) {
    mesure_formule(noms, racine);
    place_formule(noms, racine, x);
}

// The tree must already be measured. Neither walk reads what the other sets, so their order does
// not matter.
void place_formule(const TablesNoms& noms, NoeudFormule* racine, double x) {
    racine->y = 0;
    racine->x = x;
    place_verticalement(racine);
    place_horizontalement(noms, racine);
}

} // namespace vantrel
