#include "menu_utils.h"

#include <array>

#include "resource_text.h"
#include "services.h"

namespace kormila {

namespace {

constexpr std::size_t kLongueurLegende = 44;

std::string_view Coupe(std::string_view legende) {
    return legende.substr(0, kLongueurLegende);
}

int NombreOptions(HMENU menu) {
    auto& f = Fenetres();
    return menu && f.GetMenuItemCount ? f.GetMenuItemCount(menu) : 0;
}

// Finds the item by caption and hands its menu and position to the action.
template <class Action> void AgitSurOption(HMENU menu, std::uint16_t numeroChaine, Action action) {
    const Texte legende = ChaineRessource(numeroChaine);
    HMENU sousMenu = MenuDeCaption(menu, legende.view());
    if (!sousMenu)
        return;
    const int position = PositionOptionMenu(sousMenu, legende.view());
    if (position >= 0)
        action(sousMenu, static_cast<UINT>(position));
}

} // namespace

int PositionOptionMenu(HMENU menu, std::string_view legende) {
    if (!menu)
        return 0;
    auto& f = Fenetres();
    if (!f.GetMenuString)
        return -1;
    legende = Coupe(legende);
    const int n = NombreOptions(menu);
    for (int i = 0; i < n; ++i) {
        std::array<char, kLongueurLegende + 2> texte{};
        const int lu = f.GetMenuString(menu, static_cast<UINT>(i), texte.data(),
                                       static_cast<int>(texte.size()), kMF_BYPOSITION);
        if (lu >= 0 && std::string_view(texte.data()) == legende)
            return i;
    }
    return -1;
}

HMENU MenuDeCaption(HMENU menu, std::string_view legende) {
    if (!menu)
        return nullptr;
    if (PositionOptionMenu(menu, legende) >= 0)
        return menu;
    auto& f = Fenetres();
    if (!f.GetSubMenu)
        return nullptr;
    const int n = NombreOptions(menu);
    for (int i = 0; i < n; ++i) {
        HMENU sousMenu = f.GetSubMenu(menu, i);
        if (sousMenu && NombreOptions(sousMenu) > 0)
            if (HMENU trouve = MenuDeCaption(sousMenu, legende))
                return trouve;
    }
    return nullptr;
}

void GriseOptionMenu(HMENU menu, std::uint16_t numeroChaine) {
    AgitSurOption(menu, numeroChaine, [](HMENU m, UINT position) {
        if (Fenetres().EnableMenuItem)
            Fenetres().EnableMenuItem(m, position, kMF_BYPOSITION | kMF_GRAYED);
    });
}

void CocheOptionMenu(HMENU menu, std::uint16_t numeroChaine) {
    AgitSurOption(menu, numeroChaine, [](HMENU m, UINT position) {
        if (Fenetres().CheckMenuItem)
            Fenetres().CheckMenuItem(m, position, kMF_BYPOSITION | kMF_CHECKED);
    });
}

void DecocheOptionMenu(HMENU menu, std::uint16_t numeroChaine) {
    AgitSurOption(menu, numeroChaine, [](HMENU m, UINT position) {
        if (Fenetres().CheckMenuItem)
            Fenetres().CheckMenuItem(m, position, kMF_BYPOSITION | kMF_UNCHECKED);
    });
}

} // namespace kormila
