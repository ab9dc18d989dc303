// Runs outside creation requests (a code, an origin and a data text each) over a
// small figure, as the host's creation call does: a refused request must leave
// the figure exactly as it was, an accepted one a figure whose entries stay
// within their pools.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "creation_engine.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "figure_state.h"
#include "random_source.h"

using namespace kormila;

namespace {

bool Coherente(const Figure& f) {
    for (int i = 1; i <= f.NombreObjets; ++i) {
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        auto dans = [](std::size_t debut, std::size_t n, std::size_t utilises) {
            return n == 0 || (debut >= 1 && debut + n - 1 <= utilises);
        };
        if (!dans(o.IndiceValeur, o.NombreValeurs, f.ValeursUtilisees) ||
            !dans(o.DebutAntecedents, o.NombreAntecedents, f.AntecedentsUtilises) ||
            !dans(o.PositionNom, o.LongueurNom, f.NomsUtilises) ||
            !dans(o.PremiereExpression, o.NombreExpressions, f.ExpressionsUtilisees))
            return false;
    }
    return true;
}

std::uint16_t Demande(Figure& f, std::uint8_t code, std::uint8_t mode, std::string_view donnees) {
    ContexteCreation d;
    d.CodeDemande = code;
    d.ModeCreation = mode;
    d.DepuisPhrase = mode == 1 || mode == 2;
    d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
    d.NouvelObjet.CodeConstruction = code;
    CreationObjet(f, d);
    return d.ErreurCreation;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitialiseHasard(3);
    test::FigureDeTest f;
    for (std::string_view p : {"Roxy;0;0;A", "Roxy;4;0;B", "Roxy;0;3;C"})
        Demande(*f, 9, 1, p);
    Demande(*f, 38, 1, "AB");
    Demande(*f, 48, 1, "Uoxy;A;2;c");
    Demande(*f, 115, 1, "k");
    Demande(*f, 1, 1, "D");
    constexpr std::uint8_t kModes[] = {0, 1, 2, 4};
    // Each request: code, origin, length, then that many bytes of data.
    std::size_t p = 0;
    while (p + 3 <= size) {
        const std::uint8_t code = data[p];
        const std::uint8_t mode = kModes[data[p + 1] % 4];
        const std::size_t n = std::min<std::size_t>(data[p + 2], size - p - 3);
        const std::string_view donnees(reinterpret_cast<const char*>(data) + p + 3, n);
        p += 3 + n;
        const std::string avant = test::Etat(*f);
        SauveEtatFigure(*f);
        if (Demande(*f, code, mode, donnees) != 0) {
            RestaureEtatFigure(*f);
            if (test::Etat(*f) != avant)
                std::abort();
        } else {
            OublieEtatFigure();
            if (!Coherente(*f))
                std::abort();
        }
    }
    InitUniteSauvegarde();
    return 0;
}
