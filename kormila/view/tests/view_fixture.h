/*
 * Builds a standalone figure for view tests without a host window. The constructor readies the
 * painting unit, stores the window size and then computes framing and zones, so every later call
 * sees a framed figure. Ajoute appends an object straight into the pools. Echantillons stores one
 * object's pixel samples in the shared point block and moves its used-point counter on. Prepare
 * redraws everything from those pools, and the destructor frees the drawing table and then the
 * point block.
 */
#pragma once
// A figure with the view bound and a drawing table, sized like a window, whose
// objects are appended straight into the pools.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>

#include "accessors.h"
#include "drawing_records.h"
#include "figure_fixture.h"
#include "framing.h"
#include "kormila/figure.h"
#include "painter.h"
#include "services.h"
#include "style.h"
#include "vantrel.h"

namespace kormila::test {


class FigureVue {
public:
    explicit FigureVue(int largeur = 400, int hauteur = 300) {
        InitUnitePeinture();
        InitFenetreFigure(*f);
        f->LargeurFenetre = static_cast<std::int16_t>(largeur);
        f->HauteurFenetre = static_cast<std::int16_t>(hauteur);
        CalculeCadrage(*f);
        CalculeZones(*f);
    }
    ~FigureVue() {
        LibereDessins(f->TableDessins);
        LibereBlocPoints(*f);
    }
    FigureVue(const FigureVue&) = delete;
    FigureVue& operator=(const FigureVue&) = delete;

    Figure& operator*() { return *f; }
    Figure* operator->() { return f.get(); }

    int Ajoute(std::uint8_t genre, std::uint8_t code, std::string_view nom,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {},
               std::uint16_t style = 0) {
        const int i = AjouteObjet(*f, genre, code, nom, valeurs, antecedents);
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        o.StyleObjet = style;
        // Only genre 16 sets the curve flag; any other genre clears it.
        o.EstCourbe = genre == 16;
        return i;
    }
    // Sampled points of object i (pixels), the first one starting a piece.
    void Echantillons(int i, std::initializer_list<std::pair<Real6, Real6>> pixels) {
        auto& o = f->ObjetsFigure[static_cast<std::size_t>(i)];
        // PremierPoint is one-based, so with PointsUtilises at 5 the object starts at 6, while its
        // first sample goes to BlocPoints[5].
        o.PremierPoint = static_cast<std::uint16_t>(f->PointsUtilises + 1);
        o.NombrePoints = static_cast<std::uint16_t>(pixels.size());
        bool premier = true;
        for (auto [x, y] : pixels) {
            // Only the first sample is coded as starting a piece; the flag is cleared after it.
            CodePointTrace(x, y, premier, f->BlocPoints[f->PointsUtilises]);
            ++f->PointsUtilises;
            premier = false;
        }
    }
    void Prepare() { RedessineTout(*f); }

private:
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
};

} // namespace kormila::test
