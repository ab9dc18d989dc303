#pragma once
// Selecting the state's font into a device context. Only fonts the library
// created are ever deleted: a caller's own font stays alive.
#include <cstdint>

#include "win16/windef.h"

namespace vantrel {

void select_font_taille_et_type(HDC dc, std::uint8_t taille, std::uint8_t type);
void select_font_type(HDC dc, std::uint8_t type);
void select_font_taille(HDC dc, std::uint8_t taille);
// Leaves the stock system font selected, deleting the library's font it replaces.
void selectionne_police_systeme(HDC dc);
void set_texte_coul(HDC dc, std::uint8_t couleur);

// Keeps the fonts a drawing makes alive until it ends (a formula selects the
// same few fonts for every part); what they replaced is deleted then.
// SaveDC and RestoreDC of the last save for a drawing that keeps its fonts.
int sauve_contexte(HDC dc);
void restaure_contexte(HDC dc, int sauvegarde);

class PolicesGardees {
public:
    PolicesGardees();
    ~PolicesGardees();
    PolicesGardees(const PolicesGardees&) = delete;
    PolicesGardees& operator=(const PolicesGardees&) = delete;
};

} // namespace vantrel
