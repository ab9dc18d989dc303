/*
 * Builds the figure's construction menu and the option lists used by the host's menu editor.
 * ConstruitMenuFig finds the submenus that reach an allowed code; Constructeur then walks the
 * popup tree from BarreMenu depth first, creating a popup only for a visible submenu under an open
 * parent and adding items only for allowed codes. No separator is added first or right after
 * another, and one left last is removed. MenuFigure then records grey marks in CommandesGrisees
 * and applies ticks. CommandesOrdonnees sorts codes by a key derived from their option numbers,
 * and ListeOptionsInterdites and the exported list both use that order.
 */
#include "construction_menu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kormila.h"
#include "menu_utils.h"
#include "option_numbers.h"
#include "services.h"
#include "string_table.h"
#include "style.h"

namespace kormila {

namespace {

// Codes that are menu items (everything but the submenu-like codes).
bool EstCommandeOrdinaire(int code) {
    // Codes outside 1..255 are never ordinary items.
    return code >= 1 && code <= 255 && !EstSousMenu(static_cast<std::uint8_t>(code));
}

// Captions are read with a 45-byte buffer: at most 44 characters.
std::string Legende(int code) {
    // A code with no resource text gives an empty caption.
    return std::string(TexteRessource(static_cast<std::uint16_t>(code)).value_or("").substr(0, 44));
}

// Each "10" to "13" becomes a single letter 'A' to 'D', which sorts after '9', and dashes are
// removed. Example: "2-11-3" becomes "2-B-3", then "2B3".
std::string CleTri(std::string_view numero) {
    std::string cle(numero);
    for (const char* nombre : {"10", "11", "12", "13"}) {
        const char lettre = static_cast<char>('A' + (nombre[1] - '0'));
        for (auto p = cle.find(nombre); p != std::string::npos; p = cle.find(nombre))
            cle.replace(p, 2, 1, lettre);
    }
    std::erase(cle, '-');
    return cle;
}

// One popup being filled, as the menu builder keeps it per level.
struct Niveau {
    // Null while the popup is hidden; nothing is then appended to it.
    HMENU menu = nullptr;
    // Count of entries appended, used as the position of the last one.
    int entrees = 0;
    bool dernierSeparateur = false;

    // Every entry, separators included, counts toward entrees.
    void Ajoute(UINT drapeaux, UINT id, const std::string& texte) {
        Fenetres().AppendMenu(menu, drapeaux, id, texte.c_str());
        ++entrees;
        dernierSeparateur = (drapeaux & kMF_SEPARATOR) != 0;
    }
    // Removes a trailing separator by position so that no popup ends on one.
    void Ferme() {
        if (menu && dernierSeparateur && entrees > 0) {
            Fenetres().DeleteMenu(menu, static_cast<UINT>(entrees - 1), kMF_BYPOSITION);
            --entrees;
            dernierSeparateur = false;
        }
    }
};

// The popup handle itself serves as the item id, as a popup entry needs.
UINT IdPopup(HMENU menu) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(menu));
}

class Constructeur {
public:
    Constructeur(const Ensemble& visibles, Figure& f) : visibles(visibles), f(f) {}

    // Fills the popup of code; parent is the open level above (menu nil when hidden).
    void Popup(std::uint8_t code, Niveau& parent) {
        Niveau niveau;
        // A hidden submenu is still walked, with a null menu, so nothing below it is added.
        if (parent.menu && visibles[code]) {
            niveau.menu = Fenetres().CreatePopupMenu();
            parent.Ajoute(kMF_POPUP, IdPopup(niveau.menu), Legende(code));
        }
        if (code == kSousMenuPrototypes) {
            Prototypes(niveau);
        } else if (const PopupMenu* popup = PopupDeCode(code)) {
            for (std::uint8_t entree : popup->entrees) {
                if (entree == kSeparateurMenu) {
                    // A separator is skipped at the top of a popup and right after another
                    // separator.
                    if (niveau.menu && niveau.entrees > 0 && !niveau.dernierSeparateur)
                        niveau.Ajoute(kMF_SEPARATOR, 0, {});
                } else if (EstSousMenu(entree)) {
                    Popup(entree, niveau);
                } else if (niveau.menu && f.OptionsAutorisees[entree]) {
                    niveau.Ajoute(kMF_STRING, entree, Legende(entree));
                }
            }
        }
        niveau.Ferme();
    }

    // Up to 50 prototypes, with ids 1000 + k and titles cut to 45 characters; prototypes the
    // service does not describe are skipped.
    void Prototypes(Niveau& niveau) {
        if (!niveau.menu || !ServicePrototypes().DecritPrototype)
            return;
        for (std::uint8_t k = 1; k <= 50; ++k) {
            DescriptionPrototype p;
            if (ServicePrototypes().DecritPrototype(f, k, p))
                niveau.Ajoute(kMF_STRING, 1000u + k, p.Titre.substr(0, 45));
        }
    }

    const Ensemble& visibles;
    Figure& f;
};

} // namespace

// Codes without an option number are left out; the rest are sorted by CleTri key, and ties fall
// back to the code.
std::vector<std::uint8_t> CommandesOrdonnees() {
    std::vector<std::pair<std::string, std::uint8_t>> cles;
    for (int code = 1; code <= 255; ++code) {
        const auto numero = NumeroOption(static_cast<std::uint8_t>(code));
        if (!numero.empty())
            cles.emplace_back(CleTri(numero.view()), static_cast<std::uint8_t>(code));
    }
    std::sort(cles.begin(), cles.end());
    std::vector<std::uint8_t> codes;
    for (const auto& [cle, code] : cles)
        codes.push_back(code);
    return codes;
}

// Works on a copy of the allowed set. A submenu with no allowed member is listed once, and its
// members are then counted as allowed so that those sorted after it are not listed again one by
// one.
std::vector<std::uint8_t> ListeOptionsInterdites(const Ensemble& autorisees) {
    Ensemble a = autorisees;
    std::vector<std::uint8_t> interdites;
    for (std::uint8_t code : CommandesOrdonnees()) {
        if (EstCommandeOrdinaire(code)) {
            if (!a[code])
                interdites.push_back(code);
            continue;
        }
        Ensemble membres;
        MembresMenu(code, membres);
        if ((membres & a).none()) {
            interdites.push_back(code);
            a |= membres;
        }
    }
    return interdites;
}

std::string ChainePourModifieMenu(const Ensemble& options, int commande) {
    std::string s =
        EstCommandeOrdinaire(commande) && !options[std::size_t(commande)] ? "NON" : "   ";
    s += "  ";
    if (commande >= 0 && commande <= 255)
        s += NumeroOption(static_cast<std::uint8_t>(commande)).view();
    s += ' ';
    std::string legende = Legende(commande);
    // Menu accelerator marks ('&') are removed from the caption.
    std::erase(legende, '&');
    return s + legende;
}

Ensemble SousMenusVisibles(const Ensemble& autorisees) {
    Ensemble v;
    // A submenu code is visible when at least one of its members is allowed.
    for (int code = 179; code <= 205; ++code) {
        Ensemble membres;
        MembresMenu(static_cast<std::uint8_t>(code), membres);
        if ((membres & autorisees).any())
            v.set(std::size_t(code));
    }
    return v;
}

HMENU ConstruitMenuFig(const Ensemble& autorisees, Figure& f) {
    Ensemble visibles = SousMenusVisibles(autorisees);
    if (visibles.none() || !Fenetres().CreateMenu)
        return nullptr;
    // The prototype submenu is made visible whenever the figure has prototypes.
    if (f.Prototypes)
        visibles.set(kSousMenuPrototypes);
    Niveau barre;
    barre.menu = Fenetres().CreateMenu();
    Constructeur c(visibles, f);
    for (std::uint8_t code : BarreMenu())
        c.Popup(code, barre);
    return barre.menu;
}

HMENU MenuFigure(Figure& f) {
    f.CommandesGrisees.reset();
    HMENU menu = ConstruitMenuFig(f.OptionsAutorisees, f);
    if (!menu)
        return nullptr;
    auto coche = [&](std::uint16_t code, bool oui) {
        if (oui)
            CocheOptionMenu(menu, code);
        else
            DecocheOptionMenu(menu, code);
    };
    // During a trace a fixed list of commands is greyed, and each trace mode also greys the other
    // mode's command.
    if (f.TraceActive || f.TraceDemandeActive) {
        for (int code : {131, 133, 134, 135, 141, 154, 166, 168, 170, 180, 183})
            f.CommandesGrisees.set(std::size_t(code));
        if (f.TraceActive) {
            CocheOptionMenu(menu, 129);
            f.CommandesGrisees.set(130);
        }
        if (f.TraceDemandeActive) {
            CocheOptionMenu(menu, 130);
            f.CommandesGrisees.set(129);
        }
    }
    if (f.HorlogeActive)
        CocheOptionMenu(menu, 147);
    if (f.ImportActif)
        CocheOptionMenu(menu, 160);
    coche(169, f.ImageLimitee);
    for (int code = 1; code <= 255; ++code)
        if (f.CommandesGrisees[std::size_t(code)])
            GriseOptionMenu(menu, static_cast<std::uint16_t>(code));
    // The tick for 128 follows whether object 4 is drawn.
    coche(128, EstDessine(f.ObjetsFigure[4].StyleObjet));
    coche(165, f.TraitsEpais);
    coche(126, f.NomsPointsAffiches);
    return menu;
}

void InitUniteMenusFigure() {}

} // namespace kormila

using namespace kormila;

namespace {

// Bit k is bit k % 8 of byte k / 8, least significant first; 32 bytes are read.
Ensemble EnsembleDeOctets(const uint8_t* octets) {
    Ensemble e;
    for (std::size_t k = 0; k < 256; ++k)
        if (octets[k / 8] & (1u << (k % 8)))
            e.set(k);
    return e;
}

} // namespace

extern "C" KORMILA_API void* HMENUFIG(KormilaFigure* figure) {
    return figure ? static_cast<void*>(MenuFigure(*figure)) : nullptr;
}

extern "C" KORMILA_API void LISTEORDONNEEDESCM(int16_t* nombre, int16_t* commandes) {
    if (!nombre || !commandes)
        return;
    const auto codes = CommandesOrdonnees();
    // The host's array takes at most 250 codes.
    const std::size_t n = std::min<std::size_t>(codes.size(), 250);
    for (std::size_t k = 0; k < n; ++k)
        commandes[k] = codes[k];
    *nombre = static_cast<int16_t>(n);
}

extern "C" KORMILA_API void CHAINEPOURMODIFIEMENU(unsigned char* s, const uint8_t* options,
                                                  int16_t commande) {
    if (!s || !options)
        return;
    const std::string ligne = ChainePourModifieMenu(EnsembleDeOctets(options), commande);
    const std::size_t n = std::min<std::size_t>(ligne.size(), 255);
    // Length byte then text, cut to 255 characters, so the buffer needs 256 bytes.
    s[0] = static_cast<unsigned char>(n);
    std::memcpy(s + 1, ligne.data(), n);
}
