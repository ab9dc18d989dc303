#pragma once
// The name tables of one parse: variables and user functions, longest first.
#include <array>
#include <cstdint>

#include "core/counted_string.h"

namespace vantrel {

using core::String255;

constexpr std::size_t kNombreVariables = 32;
constexpr std::size_t kNombreFonctions = 25;

struct TablesNoms {
    std::array<String255, kNombreVariables> variables;
    std::array<String255, kNombreFonctions> fonctions;
};

void ajoute_variable(std::string_view nom, TablesNoms& t);
void ajoute_fonction(std::string_view nom, TablesNoms& t);

} // namespace vantrel
