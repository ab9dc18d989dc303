// Feeds outside text (figure-file lines, dialog entries) to the engine's text
// functions: nothing may crash or overrun, and masked lists must come back whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "number_text.h"
#include "resource_text.h"
#include "string_utils.h"

using namespace kormila;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view entree(reinterpret_cast<const char*>(data), size);
    const Texte texte = Texte::from(entree, core::Overflow::Cut);

    const Real6 v = ValeurTexte(entree);
    for (int n : {0, 3, 11, 12})
        TexteReelDecimales(v, n);
    TexteReel(v);

    Texte masque = texte;
    MasquePointsVirgules(masque);
    if (masque.view().find(';') != std::string_view::npos)
        std::abort();
    const bool sansNul = texte.view().find('\0') == std::string_view::npos;
    Texte retabli = masque;
    RetablitPointsVirgules(retabli);
    if (sansNul && masque.size() < 255 && !(retabli == texte))
        std::abort();

    const auto milieu = texte.size() / 2;
    RemplitArguments(texte.view().substr(0, milieu), texte.view().substr(milieu));
    AvecSautsDeLigne(texte.view());

    Texte liste = texte;
    for (int k = 0; k < 300 && !liste.empty(); ++k)
        PreleveElement(liste);
    if (!liste.empty())
        std::abort();
    Texte noms = texte;
    for (int k = 0; k < 300; ++k)
        if (PreleveNom(noms).empty())
            break;
    return 0;
}
