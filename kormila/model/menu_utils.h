#pragma once
// Finding, greying and checking menu items by their caption (an engine string).
#include <cstdint>
#include <string_view>

#include "win16/windef.h"

namespace kormila {

// Position of the item whose text is the caption ("&" included); -1 when none,
// 0 for the null menu.
int PositionOptionMenu(HMENU menu, std::string_view legende);
// The menu or submenu (depth first) holding an item with that caption; 0 when none.
HMENU MenuDeCaption(HMENU menu, std::string_view legende);
void GriseOptionMenu(HMENU menu, std::uint16_t numeroChaine);
void CocheOptionMenu(HMENU menu, std::uint16_t numeroChaine);
void DecocheOptionMenu(HMENU menu, std::uint16_t numeroChaine);

} // namespace kormila
