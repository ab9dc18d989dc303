// Free objects, their parameters and their random positions.
#include "agitation.h"

#include <numbers>

#include "accessors.h"
#include "client_records.h"
#include "random_source.h"

namespace kormila {
namespace {

// code, parameters, value offsets, random draw kind, interpolation kind.
constexpr std::array<CodeLibre, 14> kCodesLibres{{
    {1, 2, {0, 1}, 1, 1},
    {2, 2, {2, 3}, 4, 4},
    {3, 2, {2, 3}, 2, 2},
    {4, 1, {2, 0}, 2, 2},
    {5, 1, {2, 0}, 5, 5},
    {6, 1, {2, 0}, 1, 1},
    {7, 1, {2, 0}, 3, 3},
    {8, 1, {2, 0}, 2, 2},
    {74, 1, {3, 0}, 2, 2},
    {75, 1, {3, 0}, 2, 2},
    {112, 1, {2, 0}, 4, 4},
    {115, 1, {0, 0}, 1, 1},
    {116, 1, {0, 0}, 4, 4},
    {161, 1, {0, 0}, 1, 1},
}};

// The first object a scan of free objects looks at: the clock.
constexpr int kPremierObjetLibre = 8;

bool NomEgal(const Figure& f, int i, std::string_view nom) {
    return NomObjet(f, i).view() == nom;
}

Real6 Tirage(std::uint8_t genre) {
    switch (genre) {
    case 1:
        return HasardReel() * 100 - 50;
    case 2:
        return HasardReel();
    case 3:
        return HasardReel() * 2 * std::numbers::pi - std::numbers::pi;
    case 4:
        return HasardEntier(100) - 50;
    case 5:
        return HasardReel() * 50;
    default:
        return 0;
    }
}

} // namespace

const CodeLibre* LigneCodeLibre(std::uint8_t code) {
    for (const auto& l : kCodesLibres)
        if (l.code == code)
            return &l;
    return nullptr;
}

void ListeObjetsLibres(const Figure& f, std::string_view noms, NomsObjetsLibres& liste,
                       std::uint8_t& nombre) {
    auto elements = ElementsPointVirgule(noms);
    if (elements.size() > kMaxObjetsAMouvoir)
        elements.resize(kMaxObjetsAMouvoir);
    nombre = 0;
    if (elements.empty()) {
        nombre = kTousLesObjetsLibres;
        return;
    }
    for (const auto& e : elements)
        if (e.empty()) {
            nombre = kTousLesObjetsLibres;
            return;
        }
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (!EstCodeLibre(f.ObjetsFigure[std::size_t(i)].CodeConstruction))
            continue;
        for (const auto& e : elements)
            if (NomEgal(f, i, e) && nombre < kMaxObjetsAMouvoir)
                liste[nombre++] = e;
    }
}

void ListeAutresObjetsLibres(const Figure& f, std::string_view gardes, NomsObjetsLibres& liste,
                             std::uint8_t& nombre) {
    Ensemble fixes;
    for (const auto& e : ElementsPointVirgule(gardes))
        if (const int i = ObjetDeNom(f, e))
            fixes.set(std::size_t(i));
    nombre = 0;
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (!EstCodeLibre(f.ObjetsFigure[std::size_t(i)].CodeConstruction) ||
            fixes.test(std::size_t(i)))
            continue;
        if (nombre == kMaxObjetsAMouvoir)
            return;
        liste[nombre++] = std::string(NomObjet(f, i).view());
    }
}

void DecritObjetsLibres(const Figure& f, const NomsObjetsLibres& noms, std::uint8_t nombre,
                        DescriptionsObjetsLibres& descriptions, std::uint8_t& nombreDecrits) {
    nombreDecrits = 0;
    for (int i = kPremierObjetLibre; i <= f.NombreObjets; ++i) {
        if (nombre != kTousLesObjetsLibres) {
            bool nomme = false;
            for (int j = 0; j < nombre && !nomme; ++j)
                nomme = NomEgal(f, i, noms[std::size_t(j)]);
            if (!nomme)
                continue;
        }
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        const CodeLibre* ligne = LigneCodeLibre(o.CodeConstruction);
        if (!ligne || nombreDecrits == kMaxObjetsAMouvoir)
            continue;
        // An object whose values do not hold its parameters cannot be moved.
        if (ligne->decalages[ligne->nombreParametres - 1] >= o.NombreValeurs)
            continue;
        auto& d = descriptions[nombreDecrits++];
        d.objet = static_cast<std::uint8_t>(i);
        d.nombreParametres = ligne->nombreParametres;
        d.decalages = ligne->decalages;
        d.genres = {ligne->tirage, ligne->tirage};
    }
}

void TireValeursAleatoires(Figure& f, const DescriptionsObjetsLibres& descriptions,
                           std::uint8_t nombreDecrits) {
    for (int k = 0; k < nombreDecrits; ++k) {
        const auto& d = descriptions[std::size_t(k)];
        for (int m = 0; m < d.nombreParametres; ++m)
            SlotValeur(f, d.objet, d.decalages[std::size_t(m)] + 1) =
                Tirage(d.genres[std::size_t(m)]);
    }
}

int PasDeNiveau(std::int32_t niveau) {
    const auto v = static_cast<std::int16_t>(niveau & 0xFFFF);
    if (v == 1)
        return 50;
    if (v >= 2 && v <= 6)
        return 50 - 5 * v;
    if (v == 7 || v == 8)
        return 45 - 5 * v;
    if (v == 9)
        return 4;
    if (v == 10)
        return 3;
    return 2;
}

} // namespace kormila
