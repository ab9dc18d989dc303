// Random figures written and read back give the same objects, values and styles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "accessors.h"
#include "figure_text_writer.h"
#include "interpreter.h"
#include "number_text.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

// Builds random figures from lines of the figure language. It keeps lists of the names made so
// far, so that later lines can build on earlier objects. The same seed always gives the same
// lines.
class FigureAleatoire {
public:
    explicit FigureAleatoire(unsigned graine) : hasard(graine) {}

    // Lines that build a figure of about n objects (some may be refused; that is fine).
    void Construit(Figure& f, int n) {
        // Stops at n objects or after 4n tries. A line that returns an error or adds no object is
        // skipped, so the figure can end with fewer than n objects.
        for (int essai = 0; f.NombreObjets < n && essai < 4 * n; ++essai) {
            const int avant = f.NombreObjets;
            const std::string ligne = Ligne();
            if (ExecuteLigneFigure(f, test::Cp(ligne), 1, false) != 0 || f.NombreObjets == avant)
                continue;
            // The new object is the last one, so its number is the object count.
            const int i = f.NombreObjets;
            // suite is the line Ligne set to give the new free object its parameters. It runs only
            // after the creation succeeded, and its result is not checked.
            if (!suite.empty())
                ExecuteLigneFigure(f, test::Cp(suite), 1, false);
            Attributs(f, i);
        }
    }

private:
    // A uniform draw from 0 to n - 1; n must be at least 1.
    int Tire(int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); }
    // A value in [-9, 9] rounded to hundredths: 3.14159 gives 314.159, rounded to 314, so 3.14,
    // then written by TexteReel.
    std::string Reel() {
        return TexteReel(std::round(std::uniform_real_distribution<double>(-9, 9)(hasard) * 100) /
                         100)
            .str();
    }
    std::string Un(const std::vector<std::string>& noms) {
        return noms[std::size_t(Tire(int(noms.size())))];
    }
    // Draws again until the second name differs from the first, so the list needs two different
    // names. Ligne calls it only once three points exist.
    std::pair<std::string, std::string> Deux(const std::vector<std::string>& noms) {
        const std::string a = Un(noms);
        std::string b = Un(noms);
        while (b == a)
            b = Un(noms);
        return {a, b};
    }

    std::string Ligne() {
        suite.clear();
        // The counter makes every name unique; the fifth line's circle, for example, is c5.
        const int k = ++compteur;
        // Below three points every line is a free point. This gives the other cases the distinct
        // points they draw from.
        const int choix = points.size() < 3 ? 0 : Tire(9);
        switch (choix) {
        case 0: {
            const std::string p = "P" + std::to_string(k);
            points.push_back(p);
            suite = "Objet libre " + p + ", paramètres: " + Reel() + ", " + Reel();
            return p + " point libre";
        }
        case 1: {
            const auto [a, b] = Deux(points);
            const std::string m = "M" + std::to_string(k);
            points.push_back(m);
            return m + " milieu du segment [" + a + b + "]";
        }
        case 2: {
            const auto [a, b] = Deux(points);
            const std::string c = "c" + std::to_string(k);
            cercles.push_back(c);
            return c + " cercle de centre " + a + " passant par " + b;
        }
        case 3: {
            const auto [a, b] = Deux(points);
            const std::string d = "d" + std::to_string(k);
            lignes.push_back(d);
            return d + " droite parallèle à (" + a + b + ") passant par " + Un(points);
        }
        case 4: {
            const std::string x = "x" + std::to_string(k);
            nombres.push_back(x);
            suite = "Objet libre " + x + ", paramètre: " + std::to_string(Tire(10));
            return x + " réel libre de [0,10]";
        }
        case 5: {
            // With no number yet, a line that creates no object is returned. Construit then sees
            // the count unchanged and tries again.
            if (nombres.empty())
                return "Angles en degrés par défaut";
            const std::string y = "y" + std::to_string(k);
            const std::string x = Un(nombres);
            nombres.push_back(y);
            return y + " = 2*" + x + "+" + Reel();
        }
        case 6: {
            if (cercles.empty())
                return "Angles en degrés par défaut";
            const std::string p = "L" + std::to_string(k);
            points.push_back(p);
            suite = "Objet libre " + p + ", paramètre: " + Reel();
            return p + " point libre sur le cercle " + Un(cercles);
        }
        // The symmetry's name goes into no list, so no later line uses it.
        case 7: {
            const auto [a, b] = Deux(points);
            const std::string s = "s" + std::to_string(k);
            return s + " symétrie d'axe (" + a + b + ")";
        }
        default: {
            const auto [a, b] = Deux(points);
            const std::string d = "d" + std::to_string(k);
            lignes.push_back(d);
            return d + " médiatrice du segment [" + a + b + "]";
        }
        }
    }

    // Draws a colour, then words that depend on the kind. Kind 1 may get name, mark and
    // name-hiding words; kinds 3 and 5 get line words, and kind 5 also fillings. Any other kind
    // returns before anything is written, dropping the colour drawn.
    void Attributs(Figure& f, int i) {
        static const char* const couleurs[] = {"bleu", "vert", "rouge", "rose", "gris", "jaune"};
        std::vector<std::string> mots;
        if (Tire(2))
            mots.push_back(couleurs[Tire(6)]);
        switch (f.ObjetsFigure[std::size_t(i)].GenreObjet) {
        case 1:
            if (Tire(2))
                mots.push_back(Tire(2) ? "nom au-dessus" : "nom au-dessous");
            if (Tire(2))
                mots.push_back(Tire(2) ? "nom à droite" : "nom à gauche");
            if (Tire(3) == 0)
                mots.push_back(Tire(2) ? "marque fine" : "marque épaisse");
            if (Tire(4) == 0)
                mots.push_back("nom non dessiné");
            break;
        case 3:
        case 5:
            if (Tire(2))
                mots.push_back("trait épais");
            if (Tire(2))
                mots.push_back("tireté");
            if (f.ObjetsFigure[std::size_t(i)].GenreObjet == 5 && Tire(2))
                mots.push_back(Tire(2) ? "hachures croisées" : "rempli avec la couleur du fond");
            break;
        default:
            return;
        }
        // About one drawable object in five is also hidden.
        if (Tire(5) == 0)
            mots.push_back("non dessiné");
        if (mots.empty())
            return;
        // The words are joined by ", " after the object's name as NomObjetNote writes it.
        std::string ligne = "Objet dessinable " + NomObjetNote(f, i).str() + ", particularités: ";
        for (std::size_t k = 0; k < mots.size(); ++k)
            ligne += (k ? ", " : "") + mots[k];
        ExecuteLigneFigure(f, test::Cp(ligne), 1, false);
    }

    std::mt19937 hasard;
    int compteur = 0;
    std::string suite;
    std::vector<std::string> points, cercles, lignes, nombres;
};

TEST(TexteFigureAleatoire, WrittenAndReadBackGivesTheSameObjects) {
    for (unsigned graine = 1; graine <= 12; ++graine) {
        SCOPED_TRACE(graine);
        test::FigureLue originale("Figure Quelvar");
        // Seeds 1 to 11 ask for 20 to 220 objects; seed 12 asks for 250, a full figure.
        FigureAleatoire(graine).Construit(*originale.f, graine == 12 ? 250 : int(20 * graine));
        const Figure& a = *originale.f;
        if (graine == 12) {
            EXPECT_EQ(a.NombreObjets, 250); // a full figure
        }
        const std::string texte = originale.Texte();
        ASSERT_EQ(originale.erreur, 0);
        test::FigureLue relue(texte);
        ASSERT_EQ(relue.ligneArret, 0);
        const Figure& b = *relue.f;
        // Objects are compared by number, so the read-back must keep the order of creation.
        ASSERT_EQ(a.NombreObjets, b.NombreObjets);
        // o, ox and oy take their drawing from Roxy's attribute line.
        for (int i = 4; i <= a.NombreObjets; ++i) {
            const ObjetFigure& o = a.ObjetsFigure[std::size_t(i)];
            const ObjetFigure& p = b.ObjetsFigure[std::size_t(i)];
            SCOPED_TRACE(NomObjet(a, i).str());
            EXPECT_EQ(NomObjet(a, i), NomObjet(b, i));
            EXPECT_EQ(o.CodeConstruction, p.CodeConstruction);
            EXPECT_EQ(o.StyleObjet, p.StyleObjet);
            EXPECT_EQ(o.Drapeaux, p.Drapeaux);
            EXPECT_EQ(o.NonValide, p.NonValide);
            ASSERT_EQ(o.NombreValeurs, p.NombreValeurs);
            // The tolerance grows with the value: for 1000 it is about 1e-6, near 0 it is 1e-9.
            for (int k = 1; k <= o.NombreValeurs; ++k)
                EXPECT_NEAR(ValeurObjet(a, i, k), ValeurObjet(b, i, k),
                            1e-9 * (1 + std::fabs(ValeurObjet(a, i, k))))
                    << "value " << k;
        }
        // Writing the read-back figure gives the same text again.
        EXPECT_EQ(relue.Texte(), texte);
    }
}

} // namespace
} // namespace kormila
