#pragma once
// A busy figure for the view's benchmarks: 250 objects of mixed kinds with two
// curves of 400 points and twenty labels with formulas, framed for 800 x 600.
#include <cmath>
#include <memory>
#include <string>

#include "drawing_records.h"
#include "figure_fixture.h"
#include "framing.h"
#include "kormila/figure.h"
#include "style.h"

namespace kormila::bench {

struct FigureChargee {
    std::unique_ptr<Figure> f = std::make_unique<Figure>();

    int Ajoute(std::uint8_t genre, std::uint8_t code, const std::string& nom,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {},
               std::uint16_t style = 0) {
        const int i = test::AjouteObjet(*f, genre, code, nom, valeurs, antecedents);
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        o.StyleObjet = style;
        o.EstCourbe = genre == 16;
        return i;
    }

    void Courbe(int phase) {
        const int i = Ajoute(16, 58, test::NomNumerote('k', phase), {0, 400}, {}, kStyleBit11 | 4);
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        o.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
        o.NombrePoints = 400;
        for (int k = 0; k < 400; ++k)
            CodePointTrace(2.0 * k, 300 + 120 * std::sin(k / 30.0 + phase), k == 0,
                           f->BlocPoints[f->PointsUtilises++]);
    }

    FigureChargee() {
        InitFenetreFigure(*f);
        f->LargeurFenetre = 800;
        f->HauteurFenetre = 600;
        f->HauteurZoneAffichages = 40;
        f->ObjetsFigure[4].StyleObjet = kStyleBit11 | kStyleRempli; // Roxy with grid and numbers
        CalculeCadrage(*f);
        Courbe(0);
        Courbe(2);
        int premier = 0;
        for (int k = 0; f->NombreObjets < 250; ++k) {
            const Real6 x = -9 + (k * 37 % 180) / 10.0, y = -4 + (k * 53 % 90) / 10.0;
            const auto c = static_cast<std::uint16_t>(k % 14);
            switch (k % 8) {
            case 0: {
                const std::string nom = k < 160 ? test::NomNumerote('P', k) + " \\x_" + std::to_string(k) + "^2/2\\"
                                                : test::NomNumerote('P', k);
                const int p = Ajoute(1, 1, nom, {x, y}, {}, 0x0400 | c);
                if (!premier)
                    premier = p;
                break;
            }
            case 1: Ajoute(2, 47, "", {}, {premier, f->NombreObjets}, c); break;
            case 2: Ajoute(5, 48, "c", {x, y, 1.0 + k % 3}, {}, c | (k % 32 == 2 ? kStyleRempli | 0x10 : 0)); break;
            case 3: Ajoute(3, 39, "d", {x, y, 1, 0.3}, {}, c | kStyleTirete); break;
            case 4: Ajoute(6, 55, "a", {x, y, 1.5, 0, 90, x + 1.5, y, x, y + 1.5}, {}, c); break;
            case 5: Ajoute(11, 62, "r", {x, y, x + 1, y - 1}, {}, c | kStyleRempli | 0x20); break;
            case 6: Ajoute(4, 46, "e", {x, y, -1, 0.5}, {}, c | kStyleEpais); break;
            default: Ajoute(1, 1, "Q", {x + 0.3, y}, {}, 0x0200 | c | kStyleBit11); break;
            }
        }
        RedessineTout(*f); // records only: no context yet
    }
    ~FigureChargee() {
        LibereDessins(f->TableDessins);
        LibereBlocPoints(*f);
    }
};

} // namespace kormila::bench
