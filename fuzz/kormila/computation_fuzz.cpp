// Damaged figure records (antecedents, pool positions and counts, codes and
// genres out of range) computed whole: nothing may crash, run away or write
// outside the record, and an object whose entry leaves its pools ends invalid.
#include <cstdint>
#include <cstdlib>
#include <array>
#include <cstring>
#include <memory>

#include "catalogue.h"
#include "computation.h"
#include "random_figure.h"
#include "random_source.h"

using namespace kormila;

namespace {

// Whether the entry of object i names something outside the record.
bool HorsLimites(const Figure& f, int i) {
    const auto& o = f.ObjetsFigure[i];
    auto hors = [](unsigned debut, unsigned n, unsigned limite) {
        return n != 0 && (debut < 1 || debut + n - 1 > limite);
    };
    if (hors(o.IndiceValeur, o.NombreValeurs, kLimiteValeurs) ||
        hors(o.DebutAntecedents, o.NombreAntecedents, kLimiteAntecedents) ||
        hors(o.PremiereExpression, o.NombreExpressions, f.ExpressionsUtilisees) ||
        o.UniteObjet >= i)
        return true;
    for (int k = 0; k < o.NombreAntecedents; ++k)
        if (f.PoolAntecedents[o.DebutAntecedents + k] >= i)
            return true;
    return o.IndicePrototype == 0 && !LigneCommande(o.CodeConstruction);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // A few figures are built once and copied for each input.
    static std::array<std::unique_ptr<test::FigureDeTest>, 8> modeles;
    auto& modele = modeles[data[0] % modeles.size()];
    if (!modele) {
        modele = std::make_unique<test::FigureDeTest>();
        InitialiseHasard(data[0] % modeles.size());
        test::FigureAleatoire alea(*modele, data[0] % modeles.size());
        alea.Construit(40 + 25 * (data[0] % modeles.size()));
    }
    test::FigureDeTest f;
    Figure& fig = *f;
    PointTrace* points = fig.BlocPoints;
    fig = **modele;
    fig.BlocPoints = points;
    fig.ProprietaireFigure = &fig;
    std::memcpy(points, (*modele)->BlocPoints, kLimitePoints * sizeof(PointTrace));
    const int n = fig.NombreObjets;
    // Each damage is 4 bytes: object, field, and a 16-bit value.
    for (std::size_t k = 2; k + 4 <= size; k += 4) {
        auto& o = fig.ObjetsFigure[9 + data[k] % (n - 8)];
        const std::uint16_t v = static_cast<std::uint16_t>(data[k + 2] | data[k + 3] << 8);
        const auto b = static_cast<std::uint8_t>(v);
        switch (data[k + 1] % 16) {
        case 0:
            o.CodeConstruction = b;
            break;
        case 1:
            o.GenreObjet = b;
            break;
        case 2:
            o.IndiceValeur = v;
            break;
        case 3:
            o.NombreValeurs = b;
            break;
        case 4:
            o.DebutAntecedents = v;
            break;
        case 5:
            o.NombreAntecedents = b;
            break;
        case 6:
            o.PremiereExpression = v;
            break;
        case 7:
            o.NombreExpressions = b;
            break;
        case 8:
            o.PremierPoint = v;
            break;
        case 9:
            o.NombrePoints = v;
            break;
        case 10:
            o.UniteObjet = b;
            break;
        case 11:
            fig.PoolAntecedents[1 + v % kLimiteAntecedents] = static_cast<std::uint8_t>(v >> 8);
            break;
        case 12:
            fig.PoolListes[1 + v % kLimiteListes] = static_cast<std::uint8_t>(v >> 8);
            break;
        case 13: {
            auto& e = fig.ExpressionsObjets[1 + data[k] % kLimiteExpressions];
            if (v & 1)
                e.DebutListe = v >> 1;
            else
                e.LongueurListe = static_cast<std::uint8_t>(v >> 1);
            break;
        }
        case 14: {
            auto& e = fig.ExpressionsObjets[1 + data[k] % kLimiteExpressions];
            if (v & 1)
                e.PremiereConstante = v >> 1;
            else
                e.NombreConstantesExpr = static_cast<std::uint8_t>(v >> 1);
            break;
        }
        default:
            o.StyleObjet = v;
            o.Drapeaux = static_cast<std::uint16_t>(v >> 3);
            break;
        }
    }
    CalculeFigure(fig);
    RecalculeCourbes(fig);
    for (int i = 9; i <= n; ++i)
        if (HorsLimites(fig, i) && !fig.ObjetsFigure[i].NonValide)
            std::abort();
    return 0;
}
