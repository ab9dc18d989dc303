#include "window_messages.h"

#include <chrono>
#include <ctime>
#include <string_view>

#include "accessors.h"
#include "command_objects.h"
#include "figure_lifetime.h"
#include "interpreter.h"
#include "keyboard_piloting.h"
#include "keys.h"
#include "mouse.h"
#include "movement_export.h"
#include "pools.h"
#include "redraw.h"
#include "services.h"
#include "traces.h"
#include "win16/user.h"

namespace kormila {

namespace {

EtatMessages etat;
ServicesConstruction construction = [] {
    ServicesConstruction c;
    c.PiloteClavier = &PiloteClavier;
    c.MultipliePasPilotage = &MultipliePasPilotage;
    c.ExecuteCommandesFigure = &ExecuteCommandesFigure;
    c.ArreteRepetitions = &ArreteRepetitions;
    c.TopRepetition = &TopRepetition;
    c.MarqueObjetsTraces = &MarqueObjetsTraces;
    return c;
}();

HeureDuJour HeureLocale() {
    const auto maintenant = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(maintenant);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        maintenant.time_since_epoch()).count() % 1000;
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

SourceHeure source = &HeureLocale;

void TopHorloge(Figure& f) {
    if (f.HorlogeADemarrer) {
        f.HorlogeADemarrer = false;
        if (f.HorlogeActive && f.FenetreHote && Fenetres().KillTimer && Fenetres().SetTimer) {
            Fenetres().KillTimer(f.FenetreHote, kMinuterieHorloge);
            Fenetres().SetTimer(f.FenetreHote, kMinuterieHorloge, f.PeriodeHorloge);
        }
    }
    const HeureDuJour h = source();
    SlotValeur(f, 8, 1) = h.centiemes / 100.0 + h.secondes + h.minutes * 60.0 + h.heures * 3600.0;
    Ensemble horloge;
    horloge.set(8);
    ActualiseDependants(f, horloge);
    ExporteMouvement(f, kMouvementHorloge);
    VideMessagesFigure(f, WM_TIMER);
}

void TraiteMinuterie(Figure& f, WPARAM id) {
    if (f.FenetreModale || f.ChoixObjetsOuvert || id > kMinuterieHorloge)
        return;
    // Identifiers below the clock's belong to repetition command objects; one
    // that names none is a clock tick.
    if (id < kMinuterieHorloge && Construction().TopRepetition &&
        Construction().TopRepetition(f, static_cast<std::uint16_t>(id))) {
        VideMessagesFigure(f, WM_TIMER);
        return;
    }
    TopHorloge(f);
}

} // namespace

ServicesConstruction& Construction() {
    return construction;
}

EtatMessages& Messages() {
    return etat;
}

void InitUniteMessages() {
    etat.EntreeDejaTraitee = false;
    etat.ToucheExecuteePourHote = false;
}

SourceHeure& Horloge() {
    return source;
}

bool TraiteMessage(Figure& f, MessageFenetre& msg) {
    etat.MajEnfoncee = (GetAsyncKeyState(VK_SHIFT) & 0xFF00) != 0;
    const int x = static_cast<std::int16_t>(LOWORD(msg.lParam));
    const int y = static_cast<std::int16_t>(HIWORD(msg.lParam));
    switch (msg.message) {
    case WM_SIZE:
        AdapteFenetre(f);
        return true;
    case WM_KEYDOWN:
        VideMessagesFigure(f, WM_KEYDOWN);
        return TraiteToucheEnfoncee(f, msg.wParam);
    case WM_KEYUP:
        if (msg.wParam == VK_SHIFT)
            etat.MajEnfoncee = false;
        return true;
    case WM_CHAR: {
        const bool r = TraiteCaractere(f, msg.wParam);
        VideMessagesFigure(f, WM_CHAR);
        return r;
    }
    case WM_COMMAND:
        return TraiteCommande(f, msg);
    case WM_TIMER:
        TraiteMinuterie(f, msg.wParam);
        return true;
    case WM_MOUSEMOVE:
        DeplacementSouris(f, x, y);
        return true;
    case WM_LBUTTONDOWN:
        ClicGaucheEnfonce(f, x, y);
        return true;
    case WM_LBUTTONUP:
        ClicGaucheRelache(f, x, y);
        return true;
    case WM_RBUTTONDOWN:
        ClicDroitEnfonce(f, x, y);
        return true;
    case WM_RBUTTONUP:
        ClicDroitRelache(f);
        return true;
    case kMsgExecuteTexte:
        // No text is refused rather than taken as an empty figure.
        msg.wParam =
            msg.lParam ? ReexecuteTexteFigure(f, reinterpret_cast<const char*>(msg.lParam)) : 1;
        return true;
    default:
        return true;
    }
}

} // namespace kormila
