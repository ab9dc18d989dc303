#pragma once
// Plain text with the "~" Symbol escape, and styled text with "$" codes, one
// character per cell.
#include <cstdint>
#include <string_view>

#include "win16/windef.h"

namespace vantrel {

void emessg(HDC dc, std::string_view s, double x, double y);
void emessg_style(HDC dc, std::string_view s, double x, double y, std::uint8_t couleur,
                  std::uint8_t type);
void emess_style(HDC dc, std::string_view s, double x, double y, std::uint8_t couleur,
                 std::uint8_t type);

struct MesureStyle {
    int largeur = 0, lignes = 0;
    bool souligne = false;
};
MesureStyle mesure_texte_style(std::string_view s);

std::string_view lit_compte(const unsigned char* s);

} // namespace vantrel
