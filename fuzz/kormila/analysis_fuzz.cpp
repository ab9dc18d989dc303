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

using namespace kormila;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    InitialiseHasard(7);
    test::FigureDeTest f;
    test::AjouteObjetsDeChaqueGenre(f);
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
