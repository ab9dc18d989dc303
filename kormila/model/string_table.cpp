/*
 * Looks up an engine string by number with a binary search over kTableChaines, which relies on the
 * table staying sorted by number; an absent number gives nullopt.
 */
#include "string_table.h"

#include <algorithm>

namespace kormila {

std::optional<std::string_view> TexteRessource(std::uint16_t numero) {
    const auto* fin = kTableChaines + kNombreChaines;
    const auto* e =
        std::lower_bound(kTableChaines, fin, numero,
                         [](const EntreeChaine& a, std::uint16_t n) { return a.numero < n; });
    if (e == fin || e->numero != numero)
        return std::nullopt;
    return std::string_view(e->texte, e->longueur);
}

} // namespace kormila
