#include "services.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila {

namespace {

UINT EnableMenuItemFenetres(HMENU menu, UINT item, UINT flags) {
    return static_cast<UINT>(::EnableMenuItem(menu, item, flags));
}

BOOL RetireMessage(HWND window, UINT filtreMin, UINT filtreMax, UINT retrait) {
    MSG msg{};
    if (!::PeekMessage(&msg, window, filtreMin, filtreMax, retrait))
        return FALSE;
    // A paint request stays queued until the window is validated: handing it out
    // does not take it off, and a caller that drops messages would never see the end.
    return !(retrait & PM_REMOVE) || msg.message != WM_PAINT;
}

UINT MinuterieFenetres(HWND window, UINT id, UINT periode) {
    return ::SetTimer(window, id, periode, nullptr);
}

// The window to bring forward for this one: a window disabled while a box
// shows gives way to that box, which waits for the keys: a box of its own
// first, else one of the whole program's, which disables every window.
HWND FenetreAttendue(HWND fenetre) {
    if (::IsWindowEnabled(fenetre))
        return fenetre;
    HWND sansProprietaire = nullptr;
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == fenetre || !::IsWindowVisible(h) || !::IsWindowEnabled(h))
            continue;
        HWND p = ::GetWindow(h, GW_OWNER);
        if (!p && !sansProprietaire)
            sansProprietaire = h;
        for (int n = 0; p && n < 16; ++n, p = ::GetWindow(p, GW_OWNER))
            if (p == fenetre)
                return h;
    }
    return sansProprietaire ? sansProprietaire : fenetre;
}

void AuPremierPlanFenetres(HWND fenetre) {
    if (::IsIconic(fenetre))
        ::ShowWindow(fenetre, SW_SHOWNORMAL);
    ::BringWindowToTop(FenetreAttendue(fenetre));
    // The program's own window comes forward among the host's, with the keyboard.
    if (host::Display* ecran = win16::DesktopDisplay())
        ecran->raise();
}

// The library talks to the window layer from the moment it is loaded; a test
// that wants stand-ins puts them over these entries.
[[maybe_unused]] const bool lieAuChargement = (Fenetres() = FenetresDuSysteme(), true);

} // namespace

ServicesFenetres FenetresDuSysteme() {
    ServicesFenetres f;
    f.MessageBox = &::MessageBox;
    f.MessageBeep = &::MessageBeep;
    f.GetFocus = &::GetFocus;
    f.SetFocus = &::SetFocus;
    f.GetMenuItemCount = &::GetMenuItemCount;
    f.GetMenuString = &::GetMenuString;
    f.GetSubMenu = &::GetSubMenu;
    f.EnableMenuItem = &EnableMenuItemFenetres;
    f.CheckMenuItem = &::CheckMenuItem;
    f.PeekMessage = &RetireMessage;
    f.SetTimer = &MinuterieFenetres;
    f.KillTimer = &::KillTimer;
    f.SurveilleDescripteur = &win16::WatchDescriptor;
    f.OublieDescripteur = &win16::UnwatchDescriptor;
    f.CreateMenu = &::CreateMenu;
    f.CreatePopupMenu = &::CreatePopupMenu;
    f.AppendMenu = &::AppendMenu;
    f.DeleteMenu = &::DeleteMenu;
    f.PostMessage = &::PostMessage;
    f.SendMessage = &::SendMessage;
    f.NomAffichage = &win16::DesktopDisplayName;
    f.AuPremierPlan = &AuPremierPlanFenetres;
    return f;
}

} // namespace kormila
