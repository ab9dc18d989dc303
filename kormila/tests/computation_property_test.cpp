// Random figures of every kind: a computation depends only on the figure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "random_figure.h"
#include "random_source.h"

namespace kormila {
namespace {

// A snapshot of everything a computation writes: the value pool up to ValeursUtilisees, the
// NonValide flag of objects 1 to NombreObjets, and the used points as raw bytes. The defaulted ==
// compares all three exactly, so two computations must agree bit for bit.
struct Etat {
    std::vector<Real6> valeurs;
    std::vector<bool> validite;
    std::vector<std::uint8_t> points;

    explicit Etat(const Figure& f) {
        valeurs.assign(f.PoolValeurs.slots.begin(),
                       f.PoolValeurs.slots.begin() + f.ValeursUtilisees);
        for (int i = 1; i <= f.NombreObjets; ++i)
            validite.push_back(f.ObjetsFigure[i].NonValide);
        const auto* octets = reinterpret_cast<const std::uint8_t*>(f.BlocPoints);
        points.assign(octets, octets + f.PointsUtilises * sizeof(PointTrace));
    }
    bool operator==(const Etat&) const = default;
};

TEST(CalculAleatoire, RecalculEtAllerRetour) {
    Ensemble codes, valides;
    // Each seed feeds both InitialiseHasard and the FigureAleatoire, so the seed in the trace is
    // enough to rebuild a failing figure.
    for (unsigned graine = 1; graine <= 12; ++graine) {
        SCOPED_TRACE(testing::Message() << "seed " << graine);
        InitialiseHasard(graine);
        test::FigureDeTest f;
        test::FigureAleatoire alea(f, graine);
        alea.Construit(250);
        EXPECT_GT(f->NombreObjets, 150);
        CalculeFigure(*f);
        const Etat premier(*f);
        // Codes are counted from object 9 on, and both sets gather over all twelve seeds before
        // the checks at the end.
        for (int i = 9; i <= f->NombreObjets; ++i) {
            codes.set(f->ObjetsFigure[i].CodeConstruction);
            if (!f->ObjetsFigure[i].NonValide)
                valides.set(f->ObjetsFigure[i].CodeConstruction);
        }
        CalculeFigure(*f);
        EXPECT_TRUE(Etat(*f) == premier);
        // Moving a free point and moving it back gives the first values again.
        for (int essai = 0; essai < 5; ++essai) {
            const int p = 9 + alea.Tirage(f->NombreObjets - 8);
            // Only code 1 objects are moved, the code Libre in computation_test gives to free
            // points. A draw of another code skips that try, so a seed may move fewer than five
            // points.
            if (f->ObjetsFigure[p].CodeConstruction != 1)
                continue;
            const Real6 x = ValeurObjet(*f, p, 1);
            // The shifted value goes through a full computation before it is put back, so any
            // state it leaves behind breaks the exact comparison with premier.
            SlotValeur(*f, p, 1) = x + 0.75;
            CalculeFigure(*f);
            SlotValeur(*f, p, 1) = x;
            CalculeFigure(*f);
            EXPECT_TRUE(Etat(*f) == premier) << "point " << p;
        }
    }
    // The figures mix every kind of object, most of them valid.
    EXPECT_GE(codes.count(), 110u);
    EXPECT_GE(valides.count(), 100u);
}

} // namespace
} // namespace kormila
