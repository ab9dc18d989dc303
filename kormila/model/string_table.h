#pragma once
// The engine's string resources (messages, templates, captions, words), built
// into the library from resources/strings.txt. Texts are code page 1252 bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kormila {

struct EntreeChaine {
    std::uint16_t numero;
    const char* texte;
    std::size_t longueur;
};

extern const EntreeChaine kTableChaines[]; // sorted by number
extern const std::size_t kNombreChaines;

// nullopt when the engine has no string of that number.
std::optional<std::string_view> TexteRessource(std::uint16_t numero);

} // namespace kormila
