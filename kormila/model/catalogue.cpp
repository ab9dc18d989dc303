/*
 * Holds the fixed table of construction codes and answers lookups on it. A 256-slot index built at
 * compile time finds a code's row. A second compile-time array maps a sentence template number in
 * 2000..2257 back to a code. The accessors return one field of a row, and give 0, false or nullopt
 * for a code with no row. The free and pilot predicates require a zero prototype index plus
 * membership in fixed code ranges.
 */
#include "catalogue.h"

#include <array>

namespace kormila {

namespace {

// code, template, length-unit variant, antecedents, values, expressions, genre, drawn.
constexpr LigneCatalogue kCatalogue[] = {
    {1, 2013, false, 0, 3, 1, 1, true},     {2, 2011, false, 1, 5, 1, 1, true},
    {3, 2010, false, 1, 5, 1, 1, true},     {4, 2007, false, 2, 4, 1, 1, true},
    {5, 2012, false, 2, 4, 1, 1, true},     {6, 2008, false, 2, 4, 1, 1, true},
    {7, 2009, false, 1, 4, 1, 1, true},     {8, 2006, false, 1, 4, 1, 1, true},
    {9, 2019, true, 1, 4, 2, 1, true},      {10, 2017, true, 2, 3, 1, 1, true},
    {11, 2023, false, 2, 3, 1, 1, true},    {12, 2015, true, 1, 3, 1, 1, true},
    {13, 2024, false, 4, 2, 0, 1, true},    {14, 2027, false, 3, 2, 0, 1, true},
    {15, 2025, false, 4, 2, 0, 1, true},    {16, 2028, false, 2, 2, 0, 1, true},
    {17, 2026, false, 3, 2, 0, 1, true},    {18, 2020, false, 2, 2, 0, 1, true},
    {19, 2029, false, 3, 2, 0, 1, true},    {20, 2031, false, 3, 2, 0, 1, true},
    {21, 2030, false, 3, 2, 0, 1, true},    {22, 2032, false, 3, 2, 0, 1, true},
    {23, 2033, false, 1, 2, 0, 1, true},    {24, 2022, true, 0, 0, 0, 1, true},
    {25, 2122, true, 0, 3, 2, 20, false},   {26, 2074, true, 1, 6, 5, 16, true},
    {27, 2036, true, 1, 4, 1, 1, true},     {28, 2038, false, 3, 2, 0, 1, true},
    {29, 2037, false, 2, 2, 0, 1, true},    {30, 2041, true, 2, 3, 1, 1, true},
    {31, 2042, false, 4, 2, 0, 1, true},    {32, 2039, false, 3, 2, 0, 1, true},
    {33, 2044, true, 2, 3, 1, 1, true},     {34, 2045, false, 5, 2, 0, 1, true},
    {35, 2053, false, 2, 2, 0, 1, true},    {36, 2047, true, 2, 4, 2, 1, true},
    {37, 2048, false, 4, 2, 0, 1, true},    {38, 2057, false, 2, 4, 0, 3, true},
    {39, 2058, false, 3, 4, 0, 3, true},    {40, 2059, false, 3, 4, 0, 3, true},
    {41, 2064, false, 2, 4, 0, 3, true},    {42, 2054, false, 3, 4, 0, 3, true},
    {43, 2052, false, 3, 4, 0, 3, true},    {44, 2061, true, 2, 5, 1, 3, true},
    {45, 2063, true, 1, 7, 4, 3, true},     {46, 2055, false, 2, 4, 0, 4, true},
    {47, 2056, false, 2, 0, 0, 2, true},    {48, 2079, false, 1, 4, 1, 5, true},
    {49, 2078, false, 2, 3, 0, 5, true},    {50, 2080, false, 3, 3, 0, 5, true},
    {51, 2081, false, 3, 3, 0, 5, true},    {52, 2082, false, 3, 3, 0, 5, true},
    {53, 2083, false, 2, 3, 0, 5, true},    {54, 2034, false, 2, 3, 0, 5, true},
    {55, 2075, false, 2, 9, 0, 6, true},    {56, 2077, false, 3, 9, 0, 6, true},
    {57, 2076, false, 3, 9, 0, 6, true},    {58, 2072, true, 2, 2, 1, 16, true},
    {59, 2093, true, 2, 4, 3, 16, true},    {60, 2067, false, 0, 0, 0, 12, true},
    {61, 2066, true, 2, 1, 1, 12, true},    {62, 2068, false, 2, 4, 0, 11, true},
    {63, 2070, true, 1, 8, 4, 11, true},    {64, 2096, true, 0, 6, 1, 15, false},
    {65, 2099, false, 2, 6, 0, 15, false},  {66, 2098, false, 1, 6, 0, 15, false},
    {67, 2104, true, 1, 7, 1, 15, false},   {68, 2105, false, 4, 6, 0, 15, false},
    {69, 2101, true, 1, 6, 1, 15, false},   {70, 2102, false, 3, 6, 0, 15, false},
    {71, 2097, false, 2, 6, 0, 15, false},  {72, 2107, true, 1, 8, 2, 15, false},
    {73, 2108, false, 3, 6, 0, 15, false},  {74, 2147, true, 0, 5, 3, 8, false},
    {75, 2149, true, 0, 5, 3, 8, false},    {76, 2128, false, 2, 1, 0, 8, false},
    {77, 2129, false, 1, 1, 0, 8, false},   {78, 2135, false, 3, 1, 0, 8, false},
    {79, 2127, false, 3, 1, 0, 8, false},   {80, 2130, false, 3, 1, 0, 8, false},
    {81, 2134, false, 0, 5, 2, 8, false},   {82, 2136, false, 3, 1, 0, 8, false},
    {83, 2133, false, 3, 1, 0, 8, false},   {84, 2132, true, 0, 5, 2, 8, false},
    {85, 2138, false, 2, 1, 0, 8, false},   {86, 2140, false, 2, 1, 0, 8, false},
    {87, 2138, true, 1, 3, 1, 8, false},    {88, 2140, true, 1, 3, 1, 8, false},
    {89, 2171, true, 0, 1, 1, 8, false},    {90, 2145, true, 0, 1, 1, 9, false},
    {91, 2124, false, 2, 4, 0, 19, true},   {92, 2126, true, 1, 12, 4, 7, true},
    {93, 2157, true, 0, 3, 1, 10, false},   {94, 2171, true, 0, 2, 1, 14, false},
    {95, 2159, true, 1, 4, 2, 14, false},   {96, 2160, false, 1, 3, 1, 17, true},
    {97, 2161, false, 2, 5, 1, 17, true},   {98, 2162, false, 3, 6, 1, 17, true},
    {99, 2164, false, 3, 6, 1, 17, true},   {100, 2110, false, 0, 0, 0, 20, false},
    {101, 2111, false, 0, 0, 0, 20, false}, {102, 2112, false, 0, 0, 0, 20, false},
    {103, 2115, false, 0, 0, 0, 20, false}, {104, 2116, false, 0, 0, 0, 20, false},
    {105, 2114, false, 0, 0, 0, 20, false}, {106, 2113, false, 0, 0, 0, 20, false},
    {107, 2118, false, 1, 1, 1, 20, false}, {111, 2091, true, 1, 7, 2, 3, true},
    {112, 2049, false, 2, 4, 1, 1, true},   {113, 2119, false, 0, 0, 0, 20, false},
    {114, 2120, false, 1, 0, 0, 20, false}, {115, 2166, false, 0, 2, 1, 8, false},
    {116, 2165, false, 0, 2, 1, 8, false},  {117, 2141, false, 3, 4, 0, 21, true},
    {118, 2143, true, 1, 7, 4, 21, true},   {119, 2123, false, 0, 0, 0, 20, false},
    {120, 2085, true, 1, 5, 4, 16, true},   {121, 2089, true, 1, 5, 4, 16, true},
    {122, 2087, true, 2, 4, 2, 16, true},   {149, 2155, true, 0, 2, 2, 22, false},
    {150, 2153, true, 0, 6, 3, 22, false},  {151, 2151, true, 0, 8, 4, 22, false},
    {152, 2109, false, 2, 6, 0, 15, false}, {153, 2050, false, 3, 2, 0, 1, true},
    {173, 2094, false, 2, 4, 0, 3, true},   {174, 2167, false, 2, 4, 1, 17, true},
    {175, 2168, false, 3, 4, 1, 17, true},  {176, 2169, false, 3, 4, 1, 17, true},
    {177, 2051, false, 5, 2, 0, 1, true},   {178, 2003, false, 0, 2, 0, 17, true},
    {208, 2249, false, 0, 2, 0, 1, false},  {209, 2250, false, 0, 4, 0, 3, false},
    {210, 2251, false, 0, 3, 0, 5, false},  {211, 2252, false, 0, 1, 0, 8, false},
    {212, 2253, false, 0, 2, 0, 14, false}, {213, 2254, false, 0, 10, 0, 7, false},
    {214, 2255, false, 0, 1, 0, 10, false}, {215, 2256, false, 0, 6, 0, 15, false},
    {216, 2257, false, 0, 9, 0, 6, false},
};

// Slots hold row position plus one, so 0 marks a code with no row. Codes 1 to 107 fill rows 0 to
// 106 in order, so code 111 is stored as 108. Codes are uint8_t, so 256 slots cover every code.
constexpr std::array<std::uint8_t, 256> IndexParCode() {
    std::array<std::uint8_t, 256> index{};
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i)
        index[kCatalogue[i].code] = static_cast<std::uint8_t>(i + 1);
    return index;
}
constexpr auto kIndexParCode = IndexParCode();

// The lowest and highest template numbers the reverse array covers. Rows use templates 2003 to
// 2257, and a variant template sits one below its row's template.
constexpr std::uint16_t kPremierModele = 2000;
constexpr std::uint16_t kDernierModele = 2257;

// Where two codes share a sentence the reverse lookup gives the point or number
// form; 2248 is a second sentence of the homothety by centre, point and image.
constexpr std::array<std::uint8_t, kDernierModele - kPremierModele + 1> CodeParModele() {
    std::array<std::uint8_t, kDernierModele - kPremierModele + 1> codes{};
    // The first row to claim a template keeps it. A row with a variant also claims template - 1 if
    // no earlier row took it. Codes 89 and 94 both use 2171, so 2171 maps to 89.
    for (const auto& ligne : kCatalogue) {
        if (codes[ligne.modele - kPremierModele] == 0)
            codes[ligne.modele - kPremierModele] = ligne.code;
        if (ligne.avecVariante && codes[ligne.modele - 1 - kPremierModele] == 0)
            codes[ligne.modele - 1 - kPremierModele] = ligne.code;
    }
    // Code 87 has a variant, so the loop gave it 2137. Likewise 2139 went to 88. These two lines
    // hand both templates back to 85 and 86.
    codes[2137 - kPremierModele] = 85;
    codes[2139 - kPremierModele] = 86;
    codes[2248 - kPremierModele] = 31;
    return codes;
}
constexpr auto kCodeParModele = CodeParModele();

// Pairs a genre with the string number of its type name.
struct Genre {
    std::uint8_t genre;
    std::uint16_t nom;
};
// Genres 2, 4, 13 and 18 have no entry. Codes 46 and 47 make genres 4 and 2, so NomGenre gives 0
// for their genres.
constexpr Genre kNomsGenres[] = {
    {1, 6005},  {3, 6021},  {5, 6006},  {6, 6007},  {7, 6008},  {8, 6009},
    {9, 6010},  {10, 6011}, {11, 6012}, {12, 6013}, {14, 6014}, {15, 6015},
    {16, 6016}, {17, 6017}, {19, 6018}, {20, 6019}, {21, 6020}, {22, 6023},
};

const LigneCatalogue* Ligne(std::uint8_t code) {
    auto i = kIndexParCode[code];
    return i ? &kCatalogue[i - 1] : nullptr;
}

// Bounds are inclusive. An empty list gives false.
bool DansIntervalles(std::uint8_t code, std::initializer_list<std::pair<int, int>> intervalles) {
    for (auto [bas, haut] : intervalles)
        if (code >= bas && code <= haut)
            return true;
    return false;
}

} // namespace

std::optional<LigneCatalogue> LigneCommande(std::uint8_t code) {
    if (const auto* l = Ligne(code))
        return *l;
    return std::nullopt;
}

// All five outputs are written together, or none is when the code has no row.
void DescriptionCommande(std::uint8_t code, std::uint16_t& modele, std::uint8_t& antecedents,
                         std::uint8_t& valeurs, std::uint8_t& expressions, std::uint8_t& genre) {
    const auto* l = Ligne(code);
    if (!l)
        return;
    modele = l->modele;
    antecedents = l->antecedents;
    valeurs = l->valeurs;
    expressions = l->expressions;
    genre = l->genre;
}

// Code 9 (template 2019, with a variant) gives 2018 when avecUnite is set and 2019 otherwise. Code
// 1 has no variant and always gives 2013. An unknown code gives 0.
std::uint16_t ModelePhraseCommande(std::uint8_t code, bool avecUnite) {
    const auto* l = Ligne(code);
    if (!l)
        return 0;
    return avecUnite && l->avecVariante ? l->modele - 1 : l->modele;
}

// 0 is returned both for a code with no row and for a row whose antecedents are a list counted
// later, such as code 24.
std::uint8_t NombreAntecedentsCommande(std::uint8_t code) {
    const auto* l = Ligne(code);
    return l ? l->antecedents : 0;
}

std::uint8_t NombreExpressionsCommande(std::uint8_t code) {
    const auto* l = Ligne(code);
    return l ? l->expressions : 0;
}

std::uint8_t GenreCommande(std::uint8_t code) {
    const auto* l = Ligne(code);
    return l ? l->genre : 0;
}

// 0 covers templates outside 2000..2257 and templates inside the range that no row claims.
std::uint8_t CommandeDeModele(std::uint16_t modele) {
    if (modele < kPremierModele || modele > kDernierModele)
        return 0;
    return kCodeParModele[modele - kPremierModele];
}

// Linear search over the 18 named genres. The first match wins.
std::uint16_t NomGenre(std::uint8_t genre) {
    for (const auto& g : kNomsGenres)
        if (g.genre == genre)
            return g.nom;
    return 0;
}

// A code with no row is never drawable.
bool EstDessinable(const ObjetFigure& objet) {
    const auto* l = Ligne(objet.CodeConstruction);
    return l && l->dessine;
}

// An object made through a prototype is never free, whatever its code. Codes 1 to 8, 74, 75, 112,
// 115 and 116 otherwise are.
bool EstLibre(const ObjetFigure& objet) {
    return objet.IndicePrototype == 0 &&
           DansIntervalles(objet.CodeConstruction, {{1, 8}, {74, 75}, {112, 112}, {115, 116}});
}

bool EstVariableLibre(const ObjetFigure& objet) {
    return objet.IndicePrototype == 0 && DansIntervalles(objet.CodeConstruction, {{74, 75}});
}

// Narrower than EstLibre: codes 5, 6, 115 and 116 are left out.
bool PiloteAdmissible(const ObjetFigure& objet) {
    return objet.IndicePrototype == 0 &&
           DansIntervalles(objet.CodeConstruction, {{1, 4}, {7, 8}, {74, 75}, {112, 112}});
}

// A subset of the admissible pilots: codes 1 to 3 and 112 are left out.
bool PiloteBorne(const ObjetFigure& objet) {
    return objet.IndicePrototype == 0 &&
           DansIntervalles(objet.CodeConstruction, {{4, 4}, {7, 8}, {74, 75}});
}

} // namespace kormila
