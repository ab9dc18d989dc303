#include "formula_names.h"

namespace vantrel {

void ajoute_variable(std::string_view nom, TablesNoms& t) {
    auto& v = t.variables;
    for (const auto& e : v)
        if (e == nom)
            return;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].size() > nom.size())
            continue;
        for (std::size_t k = v.size() - 1; k > i; --k)
            v[k] = v[k - 1];
        v[i].assign(nom, core::Overflow::Cut);
        return;
    }
    // Every entry is longer: there is no room, and the name stays uncoded.
}

void ajoute_fonction(std::string_view nom, TablesNoms& t) {
    auto& f = t.fonctions;
    if (!f.back().empty())
        return;
    if (f[0].empty()) {
        f[0].assign(nom, core::Overflow::Cut);
        return;
    }
    for (const auto& e : f)
        if (e == nom)
            return;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i].size() > nom.size())
            continue;
        for (std::size_t k = f.size() - 1; k > i; --k)
            f[k] = f[k - 1];
        f[i].assign(nom, core::Overflow::Cut);
        return;
    }
}

} // namespace vantrel
