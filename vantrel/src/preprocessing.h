#pragma once
// Turns a formula as a person types it into the coded text the parser reads.
#include <cstdint>
#include <string_view>

#include "formula_names.h"

namespace vantrel {

// Error words of the pre-processing.
constexpr std::int16_t kErreurParentheses = 1;
constexpr std::int16_t kErreurFormuleVide = 2;
// The coded text would not fit in 255 characters (its end marker included).
constexpr std::int16_t kErreurTexteTropLong = 122;

struct TexteCode {
    String255 texte;
    TablesNoms noms;
    std::int16_t erreur = 0;
    bool deborde = false; // a replacement or insertion was cut at 255 characters
};

// Runs the whole pipeline on p.texte; returns whether parsing may proceed.
bool prepare_texte(TexteCode& p);

// The single steps, in pipeline order.
void remplace_mots_cles(TexteCode& p);
void releve_litteraux(TexteCode& p);
void lit_declarations(TexteCode& p);
void code_fonctions(TexteCode& p);
void code_variables(TexteCode& p);
void insere_produits(TexteCode& p);

void minuscules_ascii(std::string& s);
// Cells taken by a styled text: "~" counts nothing, a "$" pair nothing.
int longueur_visible(std::string_view s);

// The built-in function names, in code order.
std::string_view nom_fonction(int j);

} // namespace vantrel
