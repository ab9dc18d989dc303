/*
 * Builds, once and on first use, the option number of every menu code by walking the popup tree
 * from the menu bar. The same walk records, for each submenu, the set of item codes it reaches.
 * These two tables turn the numbers written in figure texts into sets of commands to forbid or
 * allow. The walk numbers entries by their position and skips separators and the prototype
 * submenu, so a code's number depends only on the order of the arrays below.
 */
#include "option_numbers.h"

#include <array>
#include <string>

namespace kormila {

namespace {

constexpr std::uint8_t S = kSeparateurMenu;

// Menu-bar entries in walk order; the constructor numbers them from 2, so 180 gets "2" and 179
// gets "6".
constexpr std::uint8_t kBarre[] = {180, 181, 182, 183, 179};

constexpr std::uint8_t kCreer[] = {184, 185, 186, 187, 92, 93,  201, 205,
                                   S,   167, S,   91,  S,  204, S,   203};
constexpr std::uint8_t kPoint[] = {188, 189, 13, 192, 193, 18, 190, 24, 191};
constexpr std::uint8_t kPointLibre[] = {1, 2, 3, 4, 5, 6, 7, 8, 112};
constexpr std::uint8_t kPointRepere[] = {9, 10, 11, 12};
constexpr std::uint8_t kDroiteCercle[] = {14, 15};
constexpr std::uint8_t kDeuxCercles[] = {16, 17};
constexpr std::uint8_t kCentres[] = {19, 20, 21, 22, 23};
constexpr std::uint8_t kPointImage[] = {35, S,  28, 29, S,  27, 153, S,  30, 31,
                                        S,  33, 34, S,  36, 37, S,   32, 177};
constexpr std::uint8_t kLigne[] = {194, 46, 47, 195, 197, 196, 198, 199};
constexpr std::uint8_t kDroites[] = {38, 39, 40, 41, 42, 43, 44, 45, 111, 173};
constexpr std::uint8_t kCercle[] = {48, 49, 50, 51, 52, 53, 54};
constexpr std::uint8_t kArc[] = {55, 56, 57};
constexpr std::uint8_t kCourbe[] = {58, 59, 121, 26, 120, 122};
constexpr std::uint8_t kPolygone[] = {60, 61};
constexpr std::uint8_t kRectangle[] = {62, 63};
constexpr std::uint8_t kTransformation[] = {65, 66, S,  64, 152, S,  67, 68,
                                            S,  69, 70, S,  72,  73, S,  71};
constexpr std::uint8_t kNumerique[] = {74, 116, S, 75, 115, S, 200, 89, S, 90, 149, 150, 151};
constexpr std::uint8_t kCalculGeometrique[] = {76, 77, 79, 78, 80, 81, 83,
                                               84, S,  82, 85, 86, 87, 88};
constexpr std::uint8_t kVecteur[] = {94, 95};
constexpr std::uint8_t kDemiPlan[] = {117, 118};
constexpr std::uint8_t kAffichage[] = {96, 97, 98, 99, 174, 175, 176, 178};
constexpr std::uint8_t kCommande[] = {101, 102, 103, 113, 119, 114, S,
                                      104, 106, 105, 107, S,   100, 25};
constexpr std::uint8_t kPiloter[] = {123, 163, S, 144, 145, S, 108, 109, 110, S, 147, 148, S, 160};
constexpr std::uint8_t kAfficher[] = {131, 129, 130, S, 124, 125, S,  126,
                                      132, 128, 165, S, 133, 134, 135};
constexpr std::uint8_t kDivers[] = {136, 137, 164, S,   139, 127, 140, 138,
                                    S,   142, S,   202, 146, 159, 162, 143};
constexpr std::uint8_t kFiltrer[] = {155, 156, 158, 157};
constexpr std::uint8_t kEditer[] = {171, 172, 154, S, 166, 168, S, 141, 170, S, 169};

// Maps each popup code to its entries; 167 has no fixed entries, and since the walk also skips it
// as an entry, it receives neither a number nor members.
const PopupMenu kPopups[] = {
    {180, kCreer},          {184, kPoint},        {188, kPointLibre},
    {189, kPointRepere},    {192, kDroiteCercle}, {193, kDeuxCercles},
    {190, kCentres},        {191, kPointImage},   {185, kLigne},
    {194, kDroites},        {195, kCercle},       {197, kArc},
    {196, kCourbe},         {198, kPolygone},     {199, kRectangle},
    {186, kTransformation}, {187, kNumerique},    {200, kCalculGeometrique},
    {201, kVecteur},        {205, kDemiPlan},     {167, {}},
    {204, kAffichage},      {203, kCommande},     {181, kPiloter},
    {182, kAfficher},       {183, kDivers},       {202, kFiltrer},
    {179, kEditer},
};

// Both arrays are indexed by code; numero stays empty for any code the walk never reaches, and
// membres is filled only for popup codes.
struct Numeros {
    std::array<core::CountedString<10>, 256> numero;
    std::array<Ensemble, 256> membres;

    Numeros() {
        for (std::size_t k = 0; k < std::size(kBarre); ++k)
            Parcourt(kBarre[k], std::to_string(k + 2));
    }

    // Gives the entry its number and returns the codes it reaches.
    Ensemble Parcourt(std::uint8_t code, const std::string& chemin) {
        // Cut at 10 characters, so a path deeper than that would be stored truncated and could no
        // longer equal its written text.
        numero[code] = core::CountedString<10>::from(chemin, core::Overflow::Cut);
        const PopupMenu* popup = PopupDeCode(code);
        // A code without a popup is an item and reaches only itself.
        if (!popup) {
            Ensemble seul;
            seul.set(code);
            return seul;
        }
        Ensemble atteints;
        int position = 0;
        for (std::uint8_t entree : popup->entrees) {
            // Skipped entries do not advance the position, so separators leave no gap: under "2-3"
            // (186), 65 is "2-3-1", 66 is "2-3-2" and 64, after a separator, is "2-3-3".
            if (entree == S || entree == kSousMenuPrototypes)
                continue;
            atteints |= Parcourt(entree, chemin + "-" + std::to_string(++position));
        }
        membres[code] = atteints;
        return atteints;
    }
};

const Numeros& TableNumeros() {
    // Function-local static, built on the first call from any of the lookups below and never
    // rebuilt.
    static const Numeros table;
    return table;
}

} // namespace

std::span<const std::uint8_t> BarreMenu() {
    return kBarre;
}

const PopupMenu* PopupDeCode(std::uint8_t code) {
    for (const auto& popup : kPopups)
        if (popup.code == code)
            return &popup;
    return nullptr;
}

bool EstSousMenu(std::uint8_t code) {
    return code == 0 || code == 161 || code == kSousMenuPrototypes || code >= 179;
}

void MembresMenu(std::uint8_t code, Ensemble& membres) {
    membres.reset();
    // Only 179..205 take the walked sets; 0, 161, 167 and 206..255 give an empty set, and every
    // other code gives itself alone.
    if (code >= 179 && code <= 205)
        membres = TableNumeros().membres[code];
    else if (!EstSousMenu(code))
        membres.set(code);
}

core::CountedString<10> NumeroOption(std::uint8_t code) {
    return TableNumeros().numero[code];
}

std::uint8_t CommandeDeNumero(std::string_view texte) {
    const auto& table = TableNumeros();
    // Codes with no number are skipped, so an empty text never matches; code 0 is never returned
    // as a match.
    for (int code = 1; code <= 255; ++code)
        if (!table.numero[code].empty() && table.numero[code].view() == texte)
            return static_cast<std::uint8_t>(code);
    return 0;
}

namespace {

void ChangeOption(std::string_view texte, Ensemble& options, std::uint16_t& erreur, bool permet) {
    const std::uint8_t code = CommandeDeNumero(texte);
    // An unknown number sets the error and leaves the set untouched; on success erreur is not
    // cleared, so an earlier value survives.
    if (code == 0) {
        erreur = kOptionIncorrecte;
        return;
    }
    Ensemble membres;
    MembresMenu(code, membres);
    // Allowing adds and forbidding removes exactly the members, so a submenu's number switches all
    // of its items at once.
    if (permet)
        options |= membres;
    else
        options &= ~membres;
}

} // namespace

void InterditOption(std::string_view texte, Ensemble& options, std::uint16_t& erreur) {
    ChangeOption(texte, options, erreur, false);
}

void AutoriseOption(std::string_view texte, Ensemble& options, std::uint16_t& erreur) {
    ChangeOption(texte, options, erreur, true);
}

} // namespace kormila
