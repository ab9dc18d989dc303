// Feeds outside command data (figure-file lines, sentences, dialog entries) to
// the analysis of construction requests over a small figure: nothing may crash,
// overrun or fill the request past its capacities.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis_commands.h"
#include "catalogue.h"
#include "figure_fixture.h"
#include "random_source.h"
#include "style.h"

using namespace kormila;

namespace {

// Points, a circle, variables, a command on a key, an arc, a function, a
// transformation, a frame, a sequence, lines, a built point and a vector.
void Remplit(test::FigureDeTest& f) {
    f.Ajoute(1, 1, "A", {0, 0});
    f.Ajoute(1, 1, "B", {1, 0});
    f.Ajoute(1, 1, "C", {0, 1});
    f.Ajoute(1, 1, "D", {0, 0});
    f.Ajoute(5, 16, "c", {0, 0, 1}, {9, 10});
    f.Ajoute(8, 115, "k", {2, 0.1});
    f.Ajoute(8, 74, "t", {0, 0, 10, 0.5, 1});
    const int cmd = f.Ajoute(20, 119, "K1", {});
    FixeToucheCommande('K', f->ObjetsFigure[cmd]);
    f.Ajoute(6, 17, "ar", {0, 0, 1});
    f.Ajoute(9, 90, "f", {});
    f.Ajoute(15, 29, "T1", {});
    f.Ajoute(19, 3, "cd", {});
    f.Ajoute(22, 149, "u", {});
    f.Ajoute(3, 39, "d1", {});
    f.Ajoute(3, 111, "dr", {});
    f.Ajoute(1, 49, "N1", {0.5, 0}, {9, 10});
    f.Ajoute(14, 94, "v", {1, 2});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    InitialiseHasard(7);
    test::FigureDeTest f;
    Remplit(f);
    ContexteCreation d;
    d.CodeDemande = data[0];
    d.ModeCreation = static_cast<std::uint8_t>(data[1] % 6);
    d.DepuisPhrase = (data[1] & 0x80) != 0;
    if (d.ModeCreation == 0)
        ParametresInteractifs = {3, 4};
    d.DonneesCreation = core::String255::from(
        std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), core::Overflow::Cut);
    auto& o = d.NouvelObjet;
    o.CodeConstruction = d.CodeDemande;
    std::uint16_t modele = 0;
    DescriptionCommande(d.CodeDemande, modele, o.NombreAntecedents, o.NombreValeurs,
                        o.NombreExpressions, o.GenreObjet);
    AnalyseDonneesCommande(*f, d);
    if (d.NombreFormules > kMaxFormules || o.NombreValeurs > kMaxValeursCreation)
        std::abort();
    return 0;
}
