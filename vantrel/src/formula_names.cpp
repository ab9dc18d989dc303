#include "formula_names.h"

#include <algorithm>

namespace vantrel {

namespace {

bool contient(const auto& table, std::string_view nom) {
    return std::any_of(table.begin(), table.end(), [&](const String255& e) { return e == nom; });
}

// Stores nom before the first entry that is not longer than it, the entries
// after it moving down one (the last one is lost). Nothing is written when every
// entry is longer: there is no room, and the name stays uncoded.
void insere_par_longueur(auto& table, std::string_view nom) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].size() > nom.size())
            continue;
        for (std::size_t k = table.size() - 1; k > i; --k)
            table[k] = table[k - 1];
        table[i].assign(nom, core::Overflow::Cut);
        return;
    }
}

} // namespace

void ajoute_variable(std::string_view nom, TablesNoms& t) {
    if (!contient(t.variables, nom))
        insere_par_longueur(t.variables, nom);
}

void ajoute_fonction(std::string_view nom, TablesNoms& t) {
    auto& f = t.fonctions;
    if (!f.back().empty())
        return;
    if (f[0].empty())
        f[0].assign(nom, core::Overflow::Cut);
    else if (!contient(f, nom))
        insere_par_longueur(f, nom);
}

} // namespace vantrel
