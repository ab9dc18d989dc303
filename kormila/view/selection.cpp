#include "selection.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "accessors.h"
#include "catalogue.h"
#include "style.h"

namespace kormila {

namespace {

struct Regle {
    int premier; // 1, 2 or 9
    // When Roxy (object 4) goes into the set before the scan; null: never.
    bool (*avecRoxy)(const Figure&);
    bool (*test)(const Figure&, int);
};

const ObjetFigure& O(const Figure& f, int i) {
    return f.ObjetsFigure[static_cast<std::size_t>(i)];
}
bool Genre(const Figure& f, int i, std::initializer_list<int> genres) {
    for (int g : genres)
        if (O(f, i).GenreObjet == g)
            return true;
    return false;
}
bool Libre(const Figure& f, int i) {
    return EstLibre(O(f, i));
}
bool Valide(const Figure& f, int i) {
    return !O(f, i).NonValide;
}
bool Protege(const Figure& f, int i) {
    return EstProtege(O(f, i));
}
bool Dessinable(const Figure& f, int i) {
    return EstDessinable(O(f, i));
}
bool Dessine(const Figure& f, int i) {
    return EstDessine(O(f, i).StyleObjet);
}
bool Bloque(const Figure& f, int i) {
    return LibreBloque(O(f, i));
}
bool Acces(const Figure& f, int i) {
    return !AccesInterdit(O(f, i));
}
bool RepereGradue(const Figure& f, int i) {
    return O(f, i).GenreObjet == 3 && O(f, i).CodeConstruction == 111;
}

constexpr int kRoxy = 4;
bool Toujours(const Figure&) {
    return true;
}
bool RoxyDessine(const Figure& f) {
    return Dessine(f, kRoxy);
}
bool RoxyCache(const Figure& f) {
    return !Dessine(f, kRoxy);
}
bool RoxyProtege(const Figure& f) {
    return Protege(f, kRoxy);
}
bool RoxyNonProtege(const Figure& f) {
    return !Protege(f, kRoxy);
}

bool Regle9To(int genre, Regle& r) {
    using F = const Figure&;
    switch (genre) {
    case 9: r = {1, nullptr, [](F f, int i) { return PiloteBorne(O(f, i)); }}; return true;
    case 16: r = {9, RoxyDessine, [](F f, int i) { return !Protege(f, i) && Dessinable(f, i) && Dessine(f, i); }}; return true;
    case 17: r = {9, Toujours, [](F f, int i) { return Dessinable(f, i) && Valide(f, i); }}; return true;
    case 18:
        r = {9, nullptr, [](F f, int i) {
                 return Dessinable(f, i) && !Genre(f, i, {7, 17}) && EstLibreOuDependant(f, i);
             }};
        return true;
    case 19: r = {9, nullptr, [](F f, int i) { return !Protege(f, i); }}; return true;
    case 20:
        r = {9, nullptr, [](F f, int i) {
                 return !Protege(f, i) && O(f, i).CodeConstruction != 46 && O(f, i).CodeConstruction != 47;
             }};
        return true;
    case 21: r = {1, nullptr, [](F f, int i) { return Genre(f, i, {1}) || RepereGradue(f, i); }}; return true;
    case 51: r = {9, Toujours, [](F f, int i) { return !Protege(f, i) && Dessinable(f, i); }}; return true;
    case 52:
        r = {9, nullptr, [](F f, int i) {
                 return !Protege(f, i) && Dessinable(f, i) && !Genre(f, i, {1, 7, 17, 21});
             }};
        return true;
    case 53:
        r = {9, nullptr, [](F f, int i) {
                 return !Protege(f, i) && Dessinable(f, i) && Genre(f, i, {2, 3, 4, 16});
             }};
        return true;
    case 54: r = {2, nullptr, [](F f, int i) { return !Protege(f, i) && Genre(f, i, {1}); }}; return true;
    case 58: r = {9, Toujours, [](F f, int i) { return !Protege(f, i) && Genre(f, i, {7}); }}; return true;
    case 65: r = {1, nullptr, [](F f, int i) { return !Protege(f, i) && Genre(f, i, {5, 6, 11, 12, 21}); }}; return true;
    case 69: r = {9, nullptr, [](F f, int i) { return Libre(f, i) && Genre(f, i, {1}) && Valide(f, i) && !Bloque(f, i); }}; return true;
    case 70: r = {9, nullptr, [](F f, int i) { return Libre(f, i) && Genre(f, i, {8}) && Valide(f, i) && !Bloque(f, i); }}; return true;
    case 71: r = {9, nullptr, [](F f, int i) { return Libre(f, i) && Valide(f, i) && !Bloque(f, i); }}; return true;
    case 72: r = {1, nullptr, [](F f, int i) { return Genre(f, i, {8, 1}); }}; return true;
    case 73: r = {9, RoxyProtege, [](F f, int i) { return Protege(f, i); }}; return true;
    case 74: r = {9, RoxyNonProtege, [](F f, int i) { return !Protege(f, i); }}; return true;
    case 75: r = {1, nullptr, [](F f, int i) { return Bloque(f, i) && Acces(f, i) && !Protege(f, i); }}; return true;
    case 76: r = {1, nullptr, [](F f, int i) { return Libre(f, i) && !Bloque(f, i) && !Protege(f, i); }}; return true;
    case 77: r = {1, nullptr, [](F f, int i) { return Acces(f, i); }}; return true;
    case 78: r = {1, nullptr, [](F f, int i) { return !Acces(f, i); }}; return true;
    case 87: r = {9, RoxyCache, [](F f, int i) { return Dessinable(f, i) && !Protege(f, i) && !Dessine(f, i); }}; return true;
    case 92: r = {9, Toujours, [](F f, int i) { return !Protege(f, i) && (Genre(f, i, {7}) || RepereGradue(f, i)); }}; return true;
    case 93: r = {1, nullptr, [](F f, int i) { return O(f, i).CadreLimite != 0; }}; return true;
    case 96: r = {9, nullptr, [](F f, int i) { return Acces(f, i) && !ProtegeRappelLimite(O(f, i)); }}; return true;
    case 97: r = {9, nullptr, [](F f, int i) { return Genre(f, i, {20}); }}; return true;
    case 98:
        r = {1, nullptr, [](F f, int i) {
                 return EstVariableLibre(O(f, i)) && !Protege(f, i) && PilotageEnBoucle(O(f, i));
             }};
        return true;
    case 99:
        r = {1, nullptr, [](F f, int i) {
                 return EstVariableLibre(O(f, i)) && !Protege(f, i) && !PilotageEnBoucle(O(f, i));
             }};
        return true;
    case 100: r = {9, nullptr, [](F f, int i) { return Libre(f, i); }}; return true;
    case 101: r = {9, nullptr, [](F f, int i) { return PiloteAdmissible(O(f, i)) && Valide(f, i); }}; return true;
    case 102: r = {9, Toujours, [](F f, int i) { return Libre(f, i) && Valide(f, i); }}; return true;
    case 103: r = {9, Toujours, [](F f, int i) { return !Protege(f, i) && Dessinable(f, i) && !Genre(f, i, {17}); }}; return true;
    default: return false;
    }
}

// Kinds that take every object of some genres.
bool GenresDuType(int genre, std::vector<int>& genres) {
    switch (genre) {
    case 1: genres = {1}; return true;
    case 3: genres = {5}; return true;
    case 4: genres = {6}; return true;
    case 5: genres = {7}; return true;
    case 7: genres = {19}; return true;
    case 10: genres = {1, 2}; return true;
    case 11: genres = {1, 4}; return true;
    case 12: genres = {1, 3}; return true;
    case 13: genres = {1, 2, 3, 4}; return true;
    case 14: genres = {15}; return true;
    case 15: genres = {8}; return true;
    case 22: genres = {22}; return true;
    case 79: genres = {9}; return true;
    case 85: genres = {14}; return true;
    case 86: genres = {10}; return true;
    case 95: genres = {1, 8, 9, 14, 22}; return true;
    default: return false;
    }
}

} // namespace

Ensemble ConstruitSelection(const Figure& f, int genre) {
    Ensemble s;
    std::vector<int> genres;
    Regle r{};
    if (genre == 94) {
        // stays empty
    } else if (GenresDuType(genre, genres)) {
        for (int i = 1; i <= f.NombreObjets; ++i)
            if (std::find(genres.begin(), genres.end(), O(f, i).GenreObjet) != genres.end())
                s.set(std::size_t(i));
    } else if (Regle9To(genre, r)) {
        if (r.avecRoxy && r.avecRoxy(f))
            s.set(kRoxy);
        for (int i = r.premier; i <= f.NombreObjets; ++i)
            if (r.test(f, i))
                s.set(std::size_t(i));
    } else {
        s.set();
        s.reset(0);
    }
    if (genre != 17 && genre != 78)
        for (int i = 1; i <= f.NombreObjets; ++i)
            if (AccesInterdit(O(f, i)))
                s.reset(std::size_t(i));
    return s;
}

int SelectionSelonStyle(const Figure& f) {
    const int outil = f.OutilStyle;
    if (outil >= 16 && outil <= 22)
        return 54;
    if (outil >= 23 && outil <= 26)
        return 52;
    if (outil >= 27 && outil <= 29)
        return 92;
    if (outil == 30)
        return 58;
    if (outil >= 31 && outil <= 39)
        return 65;
    if (outil == 40)
        return 16;
    if (outil == 41)
        return 87;
    return 51;
}

} // namespace kormila
