/*
 * Draws a laid-out formula tree on a device context through the port. dessine_arbre builds a
 * Dessin and walks the tree from the root; each node turns its cells (x and w in columns, y, top
 * and bot in lines) into pixels with the character width L_ and height H_ taken from the text
 * state. Pen moves and lines wait in a buffer of 32 steps, and that buffer is flushed before any
 * text, polyline or arc call, so everything reaches the port in drawing order. A node flagged for
 * parentheses shifts its content one column right, and the buffer's last steps are flushed only by
 * dessine_arbre.
 */
#include "formula_drawing.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdi_port.h"
#include "layout.h"
#include "preprocessing.h"
#include "styled_text.h"
#include "text_state.h"

namespace vantrel {

namespace {

using std::max;

// Coordinates in pixels, still unrounded; polyligne rounds them into POINTs.
struct Point {
    double x, y;
};

// Holds one drawing's context, names and cell size; L_ and H_ are read once at construction, so a
// font selected during the drawing does not change the scale.
class Dessin {
public:
    // y0 is in lines: each node adds it to its own y before the sum is multiplied by H_.
    Dessin(HDC dc, const TablesNoms& noms, double y0)
        : dc_(dc), noms_(noms), y0_(y0), L_(etat().larg), H_(etat().haut) {}

    void noeud(const NoeudFormule* n, double X0);
    // Hands the pen's moves and lines kept so far to the port.
    void vide_pas() {
        // The count is reset even when nothing was waiting, so an empty flush is harmless.
        if (nPas_ > 0)
            port().Pas(dc_, pas_.data(), nPas_);
        nPas_ = 0;
    }

private:
    HDC dc_;
    const TablesNoms& noms_;
    double y0_, L_, H_;
    // The pen's moves and lines go to the port together, before any other call.
    std::array<win16::PenStep, 32> pas_;
    int nPas_ = 0;
    void pas(double x, double y, bool trait) {
        // A full buffer is flushed first: the 33rd step sends the first 32 to the port and is then
        // stored at index 0.
        if (nPas_ == int(pas_.size()))
            vide_pas();
        pas_[std::size_t(nPas_++)] = {{rnd(x), rnd(y)}, trait};
    }

    // What one node keeps while it is drawn.
    struct Cadre {
        // n is the node being drawn; the geometry below is all relative to it.
        const NoeudFormule* n;
        // X0 is the column offset passed down by the parent, Yb the pixel line of the node's
        // baseline, and P is 1 when the node carries parentheses and 0 otherwise.
        double X0, Yb, P;
        double cx = 0, cy = 0; // the current position, in pixels
        // top and bot are in lines relative to the baseline: with Yb 100, top -1 and H 16, the top
        // lies at pixel 84.
        double top() const { return Yb + n->top * H; }
        double bot() const { return Yb + n->bot * H; }
        double hauteur() const { return n->bot - n->top; }
        // Left at zero by the aggregate initialisation in noeud and set right after it.
        double H;
    };

    // The position is recorded so that texte(c, ...) writes where the pen last went.
    void deplace_vers(Cadre& c, double x, double y) {
        pas(x, y, false);
        c.cx = x;
        c.cy = y;
    }
    void trace_vers(Cadre& c, double x, double y) {
        pas(x, y, true);
        c.cx = x;
        c.cy = y;
    }
    void segment(Cadre& c, double x1, double y1, double x2, double y2) {
        deplace_vers(c, x1, y1);
        trace_vers(c, x2, y2);
    }
    // Only the first eight points are kept; the pending steps are flushed first so the polyline
    // lands after lines queued before it.
    void polyligne(std::initializer_list<Point> p) {
        std::array<POINT, 8> q;
        std::size_t k = 0;
        for (const Point& a : p)
            if (k < q.size())
                q[k++] = POINT{rnd(a.x), rnd(a.y)};
        vide_pas();
        port().Polyline(dc_, q.data(), int(k));
    }
    // With X0 2, col 3 and L_ 8 the pen goes to x 40 on the node's baseline.
    void place_colonne(Cadre& c, double col, double X0) { deplace_vers(c, (X0 + col) * L_, c.Yb); }
    void place_colonne(Cadre& c, double col) { place_colonne(c, col, c.X0); }
    void texte(std::string_view s, double x, double y) {
        vide_pas();
        emessg(dc_, s, x, y);
    }
    void texte(Cadre& c, std::string_view s) { texte(s, c.cx, c.cy); }

    // A node taller than 1.2 lines gets a drawn parenthesis spanning its full height, a shorter
    // one the character; either way the pen ends one column further on.
    void ouvrante(Cadre& c, double X) {
        const NoeudFormule* n = c.n;
        if (c.hauteur() > 1.2) {
            parenthese_gauche((n->x + X) * L_, c.top(), c.hauteur() * H_);
        } else {
            place_colonne(c, n->x, X);
            texte(c, "(");
        }
        place_colonne(c, n->x + 1, X);
    }
    // The closing parenthesis takes the last column of the node's width.
    void fermante(Cadre& c, double X) {
        const NoeudFormule* n = c.n;
        place_colonne(c, n->x + n->w - 1, X);
        if (c.hauteur() > 1.2)
            parenthese_droite((n->x + n->w - 1 + X) * L_, c.top(), c.hauteur() * H_);
        else
            texte(c, ")");
    }
    // ouvre and ferme draw only when the node is flagged for parentheses.
    void ouvre(Cadre& c) {
        if (c.P)
            ouvrante(c, c.X0);
    }
    void ferme(Cadre& c) {
        if (c.P)
            fermante(c, c.X0);
    }

    // Glyphs
    void parenthese_gauche(double x, double y, double h) {
        // The bow spans one column width, bulging left to 0.4 of it at mid-height.
        polyligne({{x + 0.8 * L_, y},
                   {x + 0.5 * L_, y + 0.2 * h},
                   {x + 0.4 * L_, y + 0.4 * h},
                   {x + 0.4 * L_, y + 0.6 * h},
                   {x + 0.5 * L_, y + 0.8 * h},
                   {x + 0.8 * L_, y + h}});
    }
    void parenthese_droite(double x, double y, double h) {
        polyligne({{x + 0.2 * L_, y},
                   {x + 0.5 * L_, y + 0.2 * h},
                   {x + 0.6 * L_, y + 0.4 * h},
                   {x + 0.6 * L_, y + 0.6 * h},
                   {x + 0.5 * L_, y + 0.8 * h},
                   {x + 0.2 * L_, y + h}});
    }
    void signe_integrale(double x, double y, double h) {
        // Hooks of 0.2 column bend the top to the right and the bottom to the left.
        polyligne({{x + 1.2 * L_, y + 0.2 * L_},
                   {x + L_, y},
                   {x + 0.8 * L_, y},
                   {x + 0.6 * L_, y + 0.2 * L_},
                   {x + 0.6 * L_, y + h - 0.2 * L_},
                   {x + 0.4 * L_, y + h},
                   {x + 0.2 * L_, y + h},
                   {x, y + h - 0.2 * L_}});
    }
    void signe_somme(double x, double y, double h) {
        // Both ends carry a one-pixel serif, and the middle point sits halfway down.
        polyligne({{x + 2 * L_, y + 1},
                   {x + 2 * L_, y},
                   {x, y},
                   {x + 1.5 * L_, y + h / 2},
                   {x, y + h},
                   {x + 2 * L_, y + h},
                   {x + 2 * L_, y + h - 1}});
    }
    // Built from pen segments, so it goes through the buffer, unlike the polyline glyphs.
    void signe_produit(Cadre& c, double x, double y, double h) {
        segment(c, x, y, x + 2 * L_, y);
        segment(c, x + 0.5 * L_, y, x + 0.5 * L_, y + h);
        segment(c, x + 1.5 * L_, y, x + 1.5 * L_, y + h);
    }
    // Two legs from 0.8 of the height up to an apex at 0.2 and a crossbar at 0.6.
    void grand_a(Cadre& c, double x, double y, double h) {
        segment(c, x, y + 0.8 * h, x + 0.5 * L_, y + 0.2 * h);
        trace_vers(c, x + L_, y + 0.8 * h);
        segment(c, x + 0.2 * L_, y + 0.6 * h, x + 0.8 * L_, y + 0.6 * h);
    }
    void grand_c(double x, double y, double h) {
        polyligne({{x + 0.9 * L_, y + 0.3 * h},
                   {x + 0.8 * L_, y + 0.2 * h},
                   {x + 0.2 * L_, y + 0.2 * h},
                   {x, y + 0.4 * h},
                   {x, y + 0.6 * h},
                   {x + 0.2 * L_, y + 0.8 * h},
                   {x + 0.8 * L_, y + 0.8 * h},
                   {x + 0.9 * L_, y + 0.7 * h}});
    }
    // The head's two strokes start 3 pixels back and 2 pixels above and below the tip.
    void fleche(Cadre& c, double x1, double y1, double x2, double y2) {
        segment(c, x1, y1, x2, y2);
        segment(c, x2 - 3, y2 - 2, x2, y2);
        segment(c, x2 - 3, y2 + 2, x2, y2);
    }
    // The apex sits half a line above y, in the middle of the width w.
    void chapeau(Cadre& c, double x, double y, double w) {
        segment(c, x, y, x + w / 2, y - 0.5 * H_);
        segment(c, x + w, y, x + w / 2, y - 0.5 * H_);
    }
    // The bounding box is w wide and one line tall, centred on y; the last four arguments are the
    // start point at the right end and the end point at the left end.
    void arc(double x, double y, double w, double yDebut) {
        vide_pas();
        port().Arc(dc_, rnd(x), rnd(y - 0.5 * H_), rnd(x + w), rnd(y + 0.5 * H_), rnd(x + w),
                   rnd(yDebut), rnd(x), rnd(y - 3));
    }
    // An arc with a small square tip at its right end, 5 pixels wide and tall.
    void arc_oriente(Cadre& c, double x, double y, double w) {
        arc(x, y, w, y - 5);
        segment(c, x + w - 5, y - 2, x + w, y - 2);
        segment(c, x + w - 1, y - 7, x + w - 1, y - 2);
    }

    // Relations and the vector product are drawn as two-byte "~" texts, logical operators as
    // words, and every other code as its own single character, for example '+' as "+".
    void operateur(Cadre& c, std::uint8_t op) {
        switch (op) {
        case code::InfEgal:
            texte(c, "~\xA3");
            break;
        case code::SupEgal:
            texte(c, "~\xB3");
            break;
        case code::Different:
            texte(c, "~\xB9");
            break;
        case code::Ou:
            texte(c, "ou");
            break;
        case code::Et:
            texte(c, "et");
            break;
        case code::Non:
            texte(c, "non");
            break;
        case code::ProduitVectoriel:
            texte(c, "~\xD9");
            break;
        default: {
            const char s = char(op);
            texte(c, std::string_view(&s, 1));
        }
        }
    }

    // A name: a letter (or Symbol letter), then a prime on the line and the
    // rest as an index half a line lower.
    void nom_indice(std::string_view s, double x, double y) {
        // An empty name draws nothing.
        if (s.empty())
            return;
        // A "~" name draws two bytes; dropping one here leaves its second byte first, so the steps
        // below treat both cases alike.
        if (s[0] != '~') {
            texte(s.substr(0, 1), x, y);
        } else {
            texte(s.substr(0, 2), x, y);
            s.remove_prefix(1);
        }
        // For "x1", "x" is drawn, then "1" one column right and half a line lower; a single letter
        // stops here.
        if (s.size() <= 1)
            return;
        s.remove_prefix(1);
        x += L_;
        // A prime or double quote stays on the line, and the rest of the index is drawn at the
        // same column, half a line lower.
        if (s[0] == '"' || s[0] == '\'') {
            texte(s.substr(0, 1), x, y);
            s.remove_prefix(1);
        }
        texte(s, x, y + 0.5 * H_);
    }
    // "pi" in any case, for example "Pi" or "PI".
    static bool est_pi(std::string_view s) {
        auto majuscule = [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; };
        return s.size() == 2 && majuscule(s[0]) == 'P' && majuscule(s[1]) == 'I';
    }
    void nom_variable(std::string_view s, double x, double y) {
        if (est_pi(s)) {
            texte("~p", x, y);
        } else if (!s.empty() && std::uint8_t(s[0]) == code::GuillemetOuvrant) {
            // Styled, as the layout measured it: "$" codes take no cell.
            vide_pas();
            // The opening mark and the last character are cut off; a lone mark leaves an empty
            // text.
            emessg_style(dc_, s.substr(1, s.size() >= 2 ? s.size() - 2 : 0), x, y,
                         etat().couleurTexte, get_font_type());
        } else {
            nom_indice(s, x, y);
        }
    }
    std::string_view nom_utilisateur(int j) const {
        // For j below NombreIntegrees the unsigned k wraps to a huge value, so that case, like any
        // index past the table, gives an empty name.
        const std::size_t k = std::size_t(j - fonction::NombreIntegrees);
        return k < noms_.fonctions.size() ? noms_.fonctions[k].view() : std::string_view{};
    }
    std::size_t longueur_nom(int j) const {
        return j < fonction::NombreIntegrees ? nom_fonction(j).size() : nom_utilisateur(j).size();
    }
    // A user function is drawn like a name, limited to its first 10 characters.
    void nom_fonction_(Cadre& c, int j) {
        if (j < fonction::NombreIntegrees)
            texte(c, nom_fonction(j));
        else
            nom_indice(nom_utilisateur(j).substr(0, 10), c.cx, c.cy);
    }
    void points(std::string_view s, double x, double y) {
        // For "A,B", A is drawn at x and B at x + L_, one column per character before the comma.
        const std::size_t p = s.find(',');
        if (p == std::string_view::npos) {
            nom_variable(s, x, y);
            return;
        }
        nom_variable(s.substr(0, p), x, y);
        nom_variable(s.substr(p + 1), x + double(p) * L_, y);
    }

    // The bar lies 0.6 line below the baseline, inset half a column at each end plus another half
    // per side when parenthesised: x 0, X0 0, w 5 and P 1 give columns 1.0 to 4.0.
    void barre_fraction(Cadre& c) {
        const NoeudFormule* n = c.n;
        const double y = c.Yb + 0.6 * H_;
        segment(c, (n->x + c.X0 + 0.5 + 0.5 * c.P) * L_, y,
                (n->x + c.X0 + n->w - 0.5 - 0.5 * c.P) * L_, y);
    }
    // Each child is centred in the node's width, moved one column left when the node carries
    // parentheses.
    void centres(Cadre& c, const NoeudFormule* a, const NoeudFormule* b) {
        const NoeudFormule* n = c.n;
        noeud(a, c.X0 + (n->w - a->w) / 2 - c.P);
        noeud(b, c.X0 + (n->w - b->w) / 2 - c.P);
    }
    // The operator sits right after the left operand's width plus the gap, one column further when
    // parenthesised.
    void binaire(Cadre& c, double ecart) {
        const NoeudFormule* n = c.n;
        ouvre(c);
        noeud(n->c[0], c.X0);
        place_colonne(c, c.P + n->x + n->c[0]->w + ecart);
        operateur(c, n->code);
        noeud(n->c[1], c.X0);
        ferme(c);
    }

    void operation(Cadre& c);
    void fonction1(Cadre& c);
    void fonction2(Cadre& c);
    void fonction3(Cadre& c);
    void fonction4(Cadre& c);
};

void Dessin::operation(Cadre& c) {
    const NoeudFormule* n = c.n;
    switch (n->code) {
    // A fraction: bar first, then numerator and denominator centred on it.
    case '/':
        ouvre(c);
        barre_fraction(c);
        centres(c, n->c[0], n->c[1]);
        ferme(c);
        break;
    // No sign is drawn; the layout has already placed both children.
    case '*':
    case '^':
    case '_':
        ouvre(c);
        noeud(n->c[0], c.X0);
        noeud(n->c[1], c.X0);
        ferme(c);
        break;
    case '+':
    case '-':
    case code::Croix:
        binaire(c, 0.1);
        break;
    default:
        binaire(c, 0.2);
        break;
    }
}

// The decoration is drawn after the opening parenthesis and before the argument, which is always
// drawn last.
void Dessin::fonction1(Cadre& c) {
    const NoeudFormule* n = c.n;
    const NoeudFormule* a = n->c[0];
    const double X0 = c.X0, P = c.P;
    ouvre(c);
    auto barre = [&](double col) { segment(c, col * L_, c.top(), col * L_, c.bot()); };
    switch (n->code) {
    case fonction::Abs:
        // The bars span the full node height; the right one comes after the argument's width.
        barre(n->x + X0 + 0.5 + 0.8 * P);
        barre(n->x + a->w + X0 + 1.3 + 1.2 * P);
        break;
    case fonction::Norm:
        barre(n->x + X0 + 0.3 + 0.8 * P);
        barre(n->x + X0 + 0.6 + 0.8 * P);
        barre(n->x + a->w + X0 + 1.3 + 1.2 * P);
        barre(n->x + a->w + X0 + 1.6 + 1.2 * P);
        break;
    // The tick's width grows with the height: h lines give half h columns before the bar over the
    // argument begins 4 pixels below the top.
    case fonction::Sqrt: {
        const double h = c.hauteur();
        deplace_vers(c, (X0 + n->x + P) * L_, c.top() + 4);
        trace_vers(c, (X0 + n->x + 0.25 * h + P) * L_, c.bot());
        trace_vers(c, (X0 + n->x + 0.5 * h + P) * L_, c.top() + 4);
        trace_vers(c, (X0 + n->x + 0.5 * h + a->w + P) * L_, c.top() + 4);
        break;
    }
    // Over the argument only: inside the parentheses, as the vector arrow.
    case fonction::Bar:
        segment(c, (X0 + n->x + P) * L_, c.top() + 2, (X0 + n->x + n->w - P) * L_, c.top() + 2);
        break;
    case fonction::Fleche:
        fleche(c, (X0 + n->x + P) * L_, c.top() + 2, (X0 + n->x + n->w - P) * L_, c.top() + 2);
        break;
    case fonction::Hat:
        chapeau(c, (X0 + n->x + P) * L_, c.Yb + a->top * H_ + 3, a->w * L_);
        break;
    // The arc's middle line lies 3 pixels below the argument's top.
    case fonction::Arc: {
        const double y = c.Yb + a->top * H_ + 3;
        arc((X0 + n->x + P) * L_, y, a->w * L_, y - 3);
        break;
    }
    case fonction::Arcor:
        arc_oriente(c, (X0 + n->x + P) * L_, c.Yb + a->top * H_ + 3, a->w * L_);
        break;
    // Any other function is written by name, with the argument after it.
    default:
        nom_fonction_(c, n->code);
        break;
    }
    noeud(a, X0);
    ferme(c);
}

void Dessin::fonction2(Cadre& c) {
    const NoeudFormule* n = c.n;
    const NoeudFormule* a = n->c[0];
    const NoeudFormule* b = n->c[1];
    const double X0 = c.X0, P = c.P;
    switch (n->code) {
    case fonction::Anp:
    case fonction::Cnp: {
        ouvre(c);
        const double X = X0 + P;
        // More than 2.1 lines tall: a drawn A or C as high as the node replaces the letter.
        if (c.hauteur() > 2.1) {
            const double x = (n->x + X) * L_, h = c.hauteur() * H_;
            if (n->code == fonction::Anp)
                grand_a(c, x, c.top(), h);
            else
                grand_c(x, c.top(), h);
        } else {
            place_colonne(c, n->x, X);
            texte(c, n->code == fonction::Anp ? "A" : "C");
        }
        place_colonne(c, n->x + 1, X);
        noeud(a, X0);
        noeud(b, X0);
        ferme(c);
        break;
    }
    case fonction::Angle:
        // No parentheses are drawn: the hat covers the arguments, not their cells.
        chapeau(c, (X0 + a->x) * L_, c.Yb + (n->top + 1.2) * H_, (n->w - 2 * P) * L_);
        noeud(a, X0);
        // The comma takes the column just before the second argument.
        place_colonne(c, b->x - 1);
        texte(c, ",");
        noeud(b, X0);
        break;
    // The index a sits inside the hook: the stroke falls to the node's bottom under a's centre,
    // then runs over b a quarter line above b's top.
    case fonction::Root: {
        ouvre(c);
        const double ya = c.Yb + (b->top - 0.25) * H_;
        deplace_vers(c, (P + X0 + n->x) * L_, ya);
        trace_vers(c, (P + X0 + n->x + 0.5 + a->w / 2) * L_, c.Yb + n->bot * H_);
        trace_vers(c, (X0 + b->x) * L_, ya);
        trace_vers(c, (X0 + b->x + b->w) * L_, ya);
        noeud(a, X0);
        noeud(b, X0);
        ferme(c);
        break;
    }
    default: {
        ouvre(c);
        // With X0 0, P 1 and a 3-letter name, the name starts at column x+1 and its "(" at x+4,
        // the arguments go back to offset 0, and its ")" lands one column left of the outer one.
        double X = X0 + P;
        nom_fonction_(c, n->code);
        X += double(longueur_nom(n->code));
        ouvrante(c, X);
        X -= double(longueur_nom(n->code)) + P;
        noeud(a, X);
        place_colonne(c, b->x - 1);
        texte(c, ",");
        noeud(b, X);
        fermante(c, X - P);
        ferme(c);
        break;
    }
    }
}

void Dessin::fonction3(Cadre& c) {
    const NoeudFormule* n = c.n;
    const NoeudFormule* a = n->c[0];
    const NoeudFormule* b = n->c[1];
    const double X0 = c.X0, P = c.P;
    ouvre(c);
    // The arrow is drawn at the end of the variable a, on b's line.
    if (n->code == fonction::Lim) {
        // "lim" centred over "x -> a", inside the parentheses; the arrow in
        // the gap the layout leaves after the variable.
        place_colonne(c, n->x + P + (a->w + b->w - 1.5) / 2);
        texte(c, "lim");
        deplace_vers(c, (X0 + a->x + a->w) * L_, (y0_ + b->y) * H_);
        texte(c, "~\xAE");
    } else if (n->code == fonction::Sigma || n->code == fonction::Prod) {
        // W is half the wider limit, at least one column; the sign starts 1/8 line below b and is
        // as tall as the node minus both limits and 3/8 line.
        const double W = max(max(a->w, b->w) / 2, 1.0);
        const double x = (n->x + X0 + P + W - 1) * L_;
        const double y = (y0_ + b->y + b->bot + 0.125) * H_;
        const double h = (c.hauteur() - (a->bot - a->top) - (b->bot - b->top) - 0.375) * H_;
        if (n->code == fonction::Prod)
            signe_produit(c, x, y, h);
        else
            signe_somme(x, y, h);
    }
    // All three children are drawn; noeud skips any that are null.
    for (int i = 0; i < 3; ++i)
        noeud(n->c[i], X0);
    ferme(c);
}

void Dessin::fonction4(Cadre& c) {
    const NoeudFormule* n = c.n;
    const NoeudFormule* const* e = n->c;
    ouvre(c);
    // The sign runs from e[1]'s line down to half a line below e[0]'s.
    signe_integrale((n->x + c.X0 + c.P) * L_, (y0_ + e[1]->y) * H_, (e[0]->y - e[1]->y + 0.5) * H_);
    noeud(e[1], c.X0);
    noeud(e[0], c.X0);
    noeud(e[2], c.X0);
    place_colonne(c, e[3]->x - 1);
    // The "d" is written only when the variable takes at least one column.
    if (e[3]->w > 0)
        texte(c, "d");
    noeud(e[3], c.X0);
    ferme(c);
}

// A null node draws nothing, so callers need not check their children.
void Dessin::noeud(const NoeudFormule* n, double X0) {
    if (!n)
        return;
    // Yb: node line plus y0 in lines, times H_.
    Cadre c{n, X0, n->y * H_ + y0_ * H_, double(n->parentheses)};
    c.H = H_;
    place_colonne(c, n->x);
    const NoeudFormule* a = n->c[0];
    switch (n->nature) {
    case NoeudOperation:
        operation(c);
        break;
    case NoeudFonction1:
        fonction1(c);
        break;
    case NoeudVariable:
        // An empty argument leaves its cells blank.
        if (n->code == code::ArgumentVide)
            break;
        ouvre(c);
        // The modulo keeps the index within the variable table.
        nom_variable(noms_.variables[n->code % kNombreVariables].view(), c.cx, c.cy);
        ferme(c);
        break;
    case NoeudNombre: {
        const std::string_view t = texte_noeud(n);
        // A number's parentheses are written as text around it, never drawn as glyphs.
        if (c.P)
            texte(c, "(" + std::string(t) + ")");
        else
            texte(c, t);
        break;
    }
    case NoeudUnaire:
        ouvre(c);
        switch (n->code) {
        case '+':
        case '-':
        case code::Non:
            operateur(c, n->code);
            noeud(a, X0 + c.P);
            break;
        // The prime goes at the argument's right end, level with the argument's top.
        case '\'':
            noeud(a, X0 + c.P);
            deplace_vers(c, (n->x + a->w + X0 + c.P) * L_, c.Yb + a->top * H_);
            texte(c, "'");
            break;
        case '!':
            noeud(a, X0 + c.P);
            place_colonne(c, n->x + a->w + c.P);
            texte(c, "!");
            break;
        default:
            break;
        }
        ferme(c);
        break;
    case NoeudParenthese:
    case NoeudParentheseVecteur:
        // Only the child is drawn, at the same offset.
        noeud(a, X0);
        break;
    case NoeudFonction2:
        fonction2(c);
        break;
    case NoeudFonction3:
        fonction3(c);
        break;
    case NoeudFonction4:
        fonction4(c);
        break;
    case NoeudTextePoints:
        ouvre(c);
        points(texte_noeud(n), c.cx, c.cy);
        ferme(c);
        break;
    case NoeudVecteurScalaire:
        ouvre(c);
        barre_fraction(c);
        centres(c, a, n->c[1]);
        ferme(c);
        break;
    case NoeudScalaireVecteur:
        ouvre(c);
        noeud(a, X0);
        noeud(n->c[1], X0);
        ferme(c);
        break;
    case NoeudVecteurPoints:
        ouvre(c);
        points(texte_noeud(n), c.cx, c.cy);
        // The arrow runs along the baseline across the node, inside its parentheses.
        fleche(c, (n->x + X0 + c.P) * L_, c.Yb, (n->x + X0 + n->w - c.P) * L_, c.Yb);
        ferme(c);
        break;
    case NoeudOperationVecteur:
        binaire(c, n->code == code::ProduitVectoriel ? 0.2 : 0.1);
        break;
    case NoeudSigneVecteur: {
        ouvre(c);
        const char s = char(n->code);
        texte(c, std::string_view(&s, 1));
        noeud(a, X0 + c.P);
        ferme(c);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The final flush is needed: steps still in the buffer would otherwise never reach the port.
void dessine_arbre(HDC dc, const TablesNoms& noms, const NoeudFormule* racine, double x0,
                   double y0) {
    Dessin d(dc, noms, y0);
    d.noeud(racine, x0);
    d.vide_pas();
}

} // namespace vantrel
