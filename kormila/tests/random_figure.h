#pragma once
// Random figures of every kind of object, made through the data analysis as a
// figure text makes them: free points, then objects built on what exists.
#include <array>
#include <random>
#include <string>
#include <vector>

#include "accessors.h"
#include "creation_fixture.h"

namespace kormila::test {

struct GabaritObjet {
    std::uint8_t code;
    char genre;          // the list the new object joins: p c n v t a f s, or x for none
    const char* donnees; // %p point, %c circle, %n number, %v vector, %t transformation,
                         // %a arc, %f function, %s sequence, %l bounded pilot, %m a point
                         // built on that pilot, %N the new name
};

inline constexpr GabaritObjet kGabarits[] = {
    {4, 'p', "[%p%p];%N"},
    {5, 'p', "[%p%p);%N"},
    {6, 'p', "(%p%p);%N"},
    {7, 'p', "%c;%N"},
    {8, 'p', "%a;%N"},
    {9, 'p', "Roxy;%n;%n;%N"},
    {11, 'p', "Uoxy;%p%p;%n;%N"},
    {12, 'p', "degr\xE9;%c;%n;%N"},
    {13, 'p', "(%p%p);(%p%p);%N"},
    {14, 'p', "(%p%p);%c;%N"},
    {16, 'p', "%c;%c;%N"},
    {18, 'p', "[%p%p];%N"},
    {19, 'p', "%p%p%p;%N"},
    {20, 'p', "%p%p%p;%N"},
    {21, 'p', "%p%p%p;%N"},
    {22, 'p', "%p%p%p;%N"},
    {23, 'p', "%c;%N"},
    {24, 'p', "(%p,1) (%p,%n);%N"},
    {27, 'p', "vec(%v);%p;%N"},
    {28, 'p', "(%p%p);%p;%N"},
    {29, 'p', "%p;%p;%N"},
    {30, 'p', "%p;%n;%p;%N"},
    {31, 'p', "%p;%p;%p;%p;%N"},
    {32, 'p', "(%p%p);%p;%N"},
    {33, 'p', "degr\xE9;%p;%n;%p;%N"},
    {34, 'p', "%p;%p%p%p;%p;%N"},
    {35, 'p', "%t;%p;%N"},
    {36, 'p', "degr\xE9;%p;%n;%n;%p;%N"},
    {37, 'p', "%p;%p;%p;%p;%N"},
    {153, 'p', "%p;%p;%p;%N"},
    {177, 'p', "(%p%p);(%p%p);%p;%N"},
    {112, 'p', "(%p%p);%N"},
    {38, 'x', "%p%p"},
    {46, 'x', "%p%p"},
    {47, 'x', "%p%p"},
    {39, 'x', "%p;(%p%p);%N"},
    {40, 'x', "%p;(%p%p);%N"},
    {41, 'x', "%p%p;%N"},
    {42, 'x', "%p%p%p;%N"},
    {43, 'x', "(%p%p);%t;%N"},
    {44, 'x', "Roxy;%p;%n;%N"},
    {45, 'x', "Roxy;X+%nY=3;%N"},
    {111, 'x', "%p;vec(%v);2;%N"},
    {173, 'x', "(%p%p);%N"},
    {48, 'c', "Uoxy;%p;%n;%N"},
    {49, 'c', "%p;%p;%N"},
    {50, 'c', "%p%p%p;%N"},
    {51, 'c', "%p%p%p;%N"},
    {52, 'c', "%p;(%p%p);%N"},
    {53, 'c', "%p%p;%N"},
    {54, 'c', "%c;%t;%N"},
    {55, 'a', "%p;%p;%N"},
    {56, 'a', "%c;%p;%p;%N"},
    {57, 'a', "%p;%p;%p;%N"},
    {60, 'x', "%p%p%p;%N"},
    {61, 'x', "5;%p;%p;%N"},
    {62, 'x', "%p%p;%N"},
    {91, 'x', "%p%p;%N"},
    {63, 'x', "Roxy;1;2;%n;4;%N"},
    {92, 'x', "%p;vec(%v);vec(j);1;1;%N"},
    {117, 'x', "ferm\xE9;%p%p;%p;%N"},
    {118, 'x', "Roxy;X+%nY<1;%N"},
    {74, 'n', "0 10;%N"},
    {75, 'n', "-3 7;%N"},
    {115, 'n', "%N"},
    {116, 'n', "%N"},
    {76, 'n', "Uoxy;[%p%p];%N"},
    {77, 'n', "Uoxy;%c;%N"},
    {78, 'n', "Uoxy;%p%p%p;%N"},
    {79, 'n', "Roxy;(%p%p);%N"},
    {80, 'n', "Uoxy;%p;(%p%p);%N"},
    {81, 'n', "Uoxy;vec(%v);vec(%v);%N"},
    {82, 'n', "%p;(%p%p);%N"},
    {83, 'n', "degr\xE9;%p%p%p;%N"},
    {84, 'n', "degr\xE9;vec(%v);vec(%v);%N"},
    {85, 'n', "Roxy;%p;%N"},
    {86, 'n', "Roxy;%p;%N"},
    {87, 'n', "Roxy;vec(%v);%N"},
    {88, 'n', "Roxy;vec(%v);%N"},
    {89, 'n', "%n+%n*2;%N"},
    {89, 'n', "sqrt(%n)-ln(%n);%N"},
    {93, 'x', "vec(%v);%N"},
    {94, 'v', "vec(%v)+vec(%v);vec(%N)"},
    {95, 'v', "Roxy;%n;%n;vec(%N)"},
    {64, 't', "vec(%v);%N"},
    {152, 't', "%p;%p;%N"},
    {65, 't', "(%p%p);%N"},
    {66, 't', "%p;%N"},
    {67, 't', "degr\xE9;%p;%n;%N"},
    {68, 't', "%p;%p%p%p;%N"},
    {69, 't', "%p;%n;%N"},
    {70, 't', "%p;%p;%p;%N"},
    {71, 't', "%t;%t;%N"},
    {72, 't', "degr\xE9;%p;%n;2;%N"},
    {73, 't', "%p;%p;%p;%N"},
    {96, 'x', "%n;2;%N"},
    {97, 'x', "Roxy;%p;2;%N"},
    {98, 'x', "Roxy;(%p%p);2;%N"},
    {99, 'x', "Roxy;(%p%p);2;%N"},
    {174, 'x', "Uoxy;[%p%p];2;%N"},
    {175, 'x', "Uoxy;%p%p%p;2;%N"},
    {176, 'x', "degr\xE9;%p%p%p;2;%N"},
    {178, 'x', "Bonjour;%N"},
    {107, 'x', "%p;2;K;%N"},
    {104, 'x', "%n;5;K;%N"},
    {101, 'x', "%p %c;K;%N"},
    {90, 'f', "x;x*%n-1/x;%N"},
    {149, 's', "0;%N(n)=n*n/10;%N"},
    {150, 's', "0;1;%N(n)=%N(n-1)/2+1;%N"},
    {151, 's', "0;1;2;%N(n)=%N(n-1)-%N(n-2);%N"},
    {26, 'x', "Roxy;t;cos(t)*%n;sin(3t);0 6;400;%N"},
    {59, 'x', "Roxy;%f;-5 5;400;%N"},
    {120, 'x', "Roxy;t;1+t/%n;0 6;400;%N"},
    {121, 'x', "Roxy;X^2/%n;-5 5;400;%N"},
    {122, 'x', "Roxy;%s;0 30;%N"},
    {58, 'x', "%l;%m;100;%N"},
};

class FigureAleatoire {
public:
    FigureAleatoire(FigureDeTest& f, unsigned graine) : f(f), g(graine) {}

    // Adds objects until the figure has n of them (or no more fits); with
    // courbes false, curves and loci are left out.
    void Construit(int n, bool courbes = true) {
        for (int k = 0; k < 6; ++k)
            Libre();
        listes['n'].push_back("2");
        listes['v'].push_back("i");
        for (int essai = 0; essai < 20 * n && f->NombreObjets < n; ++essai) {
            if (Tirage(10) == 0) {
                Libre();
                continue;
            }
            const auto& gabarit = kGabarits[Tirage(std::size(kGabarits))];
            const bool courbe = gabarit.code == 26 || gabarit.code == 58 || gabarit.code == 59 ||
                                (gabarit.code >= 120 && gabarit.code <= 122);
            if (courbe && (!courbes || ++nombreCourbes > 3))
                continue;
            Essaie(gabarit);
        }
    }

    int Tirage(std::size_t n) { return static_cast<int>(g() % n); }
    // A new name: the letter and the next number.
    std::string NomNumerote(char lettre) { return test::NomNumerote(lettre, ++compteur); }

    // A free point at a random place.
    int Libre() {
        const std::string nom = NomNumerote('P');
        const auto c = Cree(f, 1, nom);
        if (c.objet == 0)
            return 0;
        SlotValeur(*f, c.objet, 1) = Tirage(17) - 8 + Tirage(100) / 100.0;
        SlotValeur(*f, c.objet, 2) = Tirage(11) - 5 + Tirage(100) / 100.0;
        CalculeObjet(*f, c.objet);
        listes['p'].push_back(nom);
        if (Tirage(2))
            pilotes.push_back(nom);
        return c.objet;
    }

    std::vector<std::string> pilotes; // free points, none bounded: a locus of them is refused

private:
    void Essaie(const GabaritObjet& gabarit) {
        std::string nom;
        switch (gabarit.genre) {
        case 'p':
            nom = NomNumerote('Q');
            break;
        case 's': {
            static constexpr char kLettres[] = "abdeghmqryz";
            if (suites >= sizeof kLettres - 1)
                return;
            nom = std::string(1, kLettres[suites++]);
            break;
        }
        case 'v':
            nom = NomNumerote('w');
            break;
        default:
            nom = NomNumerote("cnxtaf"[Tirage(6)]);
            if (gabarit.genre != 'x')
                nom[0] = gabarit.genre == 'c' ? 'c' : gabarit.genre == 'n' ? 'k' : gabarit.genre;
            break;
        }
        std::string texte;
        for (const char* c = gabarit.donnees; *c; ++c) {
            if (*c != '%') {
                texte += *c;
                continue;
            }
            const char type = *++c;
            if (type == 'N') {
                texte += nom;
                continue;
            }
            if (type == 'l') {
                if (bornes.empty())
                    return;
                pilote = bornes[Tirage(bornes.size())];
                texte += pilote;
                continue;
            }
            if (type == 'm') {
                // The midpoint of the pilot (or of the point it drives) and another point.
                const std::string m = NomNumerote('Q');
                const auto& points = listes['p'];
                std::string donnees = "[";
                donnees += f->ObjetsFigure[ObjetDeNom(*f, pilote)].GenreObjet == 1 ? pilote : "P1";
                donnees += points[Tirage(points.size())] + "];" + m;
                if (Cree(f, 18, donnees).objet == 0)
                    return;
                texte += m;
                continue;
            }
            const auto& liste = listes[static_cast<unsigned char>(type)];
            if (liste.empty())
                return;
            texte += liste[Tirage(liste.size())];
        }
        const auto c = Cree(f, gabarit.code, texte);
        if (c.objet == 0)
            return;
        if (gabarit.genre != 'x')
            listes[static_cast<unsigned char>(gabarit.genre)].push_back(nom);
        const auto code = gabarit.code;
        if (code == 4 || code == 7 || code == 8 || code == 74 || code == 75)
            bornes.push_back(nom);
    }

    FigureDeTest& f;
    std::mt19937 g;
    int compteur = 0;
    unsigned suites = 0;
    int nombreCourbes = 0;
    std::array<std::vector<std::string>, 256> listes;
    std::vector<std::string> bornes;
    std::string pilote;
};

} // namespace kormila::test
