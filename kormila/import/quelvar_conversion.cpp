#include "quelvar_conversion.h"

#include <array>
#include <memory>
#include <string>

#include "core/real6.h"
#include "kormila.h"
#include "number_text.h"

namespace kormila {

namespace {

struct PaireCodes {
    std::uint8_t dos, construction;
};
// DOS code, construction code; every code not listed makes nothing.
// clang-format off
constexpr PaireCodes kCodes[] = {
    {1, 1}, {61, 1}, {67, 2}, {68, 2}, {69, 2}, {70, 2}, {71, 2}, {72, 2}, {6, 3}, {66, 3},
    {2, 4}, {62, 4}, {73, 5}, {74, 5}, {3, 6}, {63, 6}, {5, 7}, {65, 7}, {75, 8}, {76, 8},
    {11, 9}, {13, 9}, {19, 9}, {12, 10}, {20, 11}, {10, 12}, {21, 13}, {26, 14}, {30, 16},
    {32, 15}, {34, 17}, {14, 18}, {36, 19}, {37, 20}, {38, 21}, {39, 22}, {40, 23},
    {15, 24}, {16, 24}, {17, 24}, {18, 24}, {42, 27}, {44, 28}, {43, 29}, {51, 30}, {52, 31},
    {46, 32}, {53, 33}, {54, 34}, {41, 35}, {102, 38}, {103, 39}, {106, 40}, {116, 41},
    {111, 42}, {121, 43}, {108, 44}, {109, 44}, {110, 44}, {112, 45}, {113, 45}, {114, 45},
    {115, 45}, {126, 46}, {101, 47}, {168, 48}, {161, 49}, {163, 50}, {164, 51}, {165, 52},
    {167, 53}, {171, 54}, {156, 55}, {157, 56}, {158, 57}, {141, 58}, {142, 59}, {143, 59},
    {131, 60}, {132, 61}, {134, 62}, {135, 63}, {201, 64}, {207, 65}, {206, 66}, {221, 67},
    {222, 68}, {216, 69}, {217, 70}, {203, 71}, {227, 74}, {253, 74}, {228, 75}, {229, 75},
    {252, 75}, {254, 75}, {183, 76}, {186, 77}, {190, 78}, {182, 79}, {184, 80}, {189, 81},
    {191, 82}, {188, 83}, {187, 84}, {193, 85}, {195, 85}, {194, 86}, {196, 86}, {249, 89},
    {250, 89}, {200, 90}, {140, 91}, {137, 92}, {138, 92},
};
// clang-format on

constexpr std::array<std::uint8_t, 256> TableCodes() {
    std::array<std::uint8_t, 256> t{};
    for (const auto& p : kCodes)
        t[p.dos] = p.construction;
    return t;
}
constexpr auto kTableCodes = TableCodes();

struct LettreStyle {
    char lettre;
    std::uint16_t bits;
};
// Style letters by range of DOS codes.
constexpr LettreStyle kStylesPoints[] = {{'L', 0}, {'T', 0x0400}, {'M', 0x0C00}, {'N', 0x4800}};
constexpr LettreStyle kStylesLignes[] = {
    {'c', 0}, {'t', 0x0100}, {'C', 0x0200}, {'T', 0x0300}, {'N', 0x4000}};
constexpr LettreStyle kStylesLieux[] = {{'t', 0},      {'p', 0},      {'T', 0x0200},
                                        {'P', 0x0200}, {'c', 0x0800}, {'C', 0x0A00}};
constexpr LettreStyle kStylesCercles[] = {
    {'c', 0},       {'t', 0x0100}, {'P', 0x2000}, {'/', 0x2010}, {'+', 0x2020},
    {'\\', 0x2040}, {'-', 0x2050}, {'.', 0x2060}, {'V', 0x2070}, {'N', 0x4000}};

template <std::size_t N>
std::uint16_t BitsDeLettre(const LettreStyle (&table)[N], std::uint8_t lettre) {
    for (const auto& l : table)
        if (std::uint8_t(l.lettre) == lettre)
            return l.bits;
    return 0;
}

// DOS code-page bytes and their Windows characters.
constexpr std::pair<unsigned char, unsigned char> kCaracteres[] = {
    {92, 160},  {129, 252}, {130, 233}, {131, 226}, {133, 224}, {135, 231}, {136, 234}, {138, 232},
    {140, 238}, {147, 244}, {151, 249}, {171, 189}, {172, 188}, {174, 171}, {175, 187}, {224, 97},
    {225, 123}, {227, 182}, {230, 181}, {235, 100}, {237, 162}, {241, 177}, {253, 178}};

// The names of a new figure's predefined objects, the clock's included: a DOS
// object under one of them would be refused, and the objects built on it too.
constexpr std::string_view kNomsReserves = ",o,ox,oy,Roxy,i,j,Uoxy,time,";
constexpr std::string_view kMotsFonctions[] = {"min", "max", "anp", "cnp", "abs", "cos",
                                               "sin", "tan", "exp", "int", "rac", "vec"};

bool EstLettre(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool EstChiffreOuPrime(char c) {
    return (c >= '0' && c <= '9') || c == '\'' || c == '"';
}

std::string InverseNom(std::string_view nom) {
    return std::string(nom.rbegin(), nom.rend());
}

// Function names must not hold a word of the formula language.
void CorrigeNomFonction(core::CountedString<5>& nom) {
    std::string n(nom.view());
    for (auto mot : kMotsFonctions)
        if (n.find(mot) != std::string::npos)
            n = InverseNom(n);
    if (n == "non")
        n = "nn";
    constexpr std::pair<std::string_view, std::string_view> kMots[] = {
        {"ln", "nl"}, {"ou", "uo"}, {"et", "te"}, {"pi", "ip"}};
    for (auto [mot, remplacant] : kMots)
        if (n.find(mot) != std::string::npos)
            n = remplacant;
    nom.assign(n, core::Overflow::Cut);
}

core::CountedString<5> NomCompteur(char premier, std::uint16_t& compteur) {
    std::string n(1, premier);
    n += TexteReel(compteur).view();
    ++compteur;
    return core::CountedString<5>::from(n, core::Overflow::Cut);
}

void CorrigeNomQuelvar(EtatConversionQuelvar& e, std::size_t m) {
    auto& o = e.image.ObjetsQuelvar[m];
    auto& nom = o.Nom;
    const char genre = GenreDeCodeQuelvar(o.Code);
    // The engine names objects with at most four characters; a function's name
    // is cut first, so that no word of the formula language comes back in the
    // cut (absoc would become abso).
    nom.erase(4, nom.size());
    if (genre == char(159))
        CorrigeNomFonction(nom);
    if (nom.empty())
        nom.assign("a", core::Overflow::Cut);
    else if (!EstLettre(nom[0]))
        nom.set(0, 'a');
    if (genre != 'D' && genre != 'P')
        return;
    // Points and lines are named by a letter and digits or primes; any other
    // name gets its letter and a number the rename counter gives.
    bool sain = true;
    for (std::size_t k = 1; k < nom.size(); ++k)
        sain = sain && EstChiffreOuPrime(nom[k]);
    if (!sain) {
        // A line through two points has their names in the engine.
        const auto& a = e.image.ObjetsQuelvar[o.p[1]].Nom;
        const auto& b = e.image.ObjetsQuelvar[o.p[2]].Nom;
        if (o.Code == 102 && nom.view() == std::string(a.view()) + std::string(b.view()))
            return;
        nom = NomCompteur(nom[0], e.Compteur);
    }
    if (nom.view() == "x")
        nom.assign("X", core::Overflow::Cut);
    else if (nom.view() == "y")
        nom.assign("Y", core::Overflow::Cut);
}

bool EnConflit(const EtatConversionQuelvar& e, std::size_t m, std::string_view nom) {
    const char genre = GenreDeCodeQuelvar(e.image.ObjetsQuelvar[m].Code);
    if (genre != 'B' && genre != 'E' && genre != 'S')
        for (std::size_t j = 1; j < m; ++j)
            if (e.image.ObjetsQuelvar[j].Nom.view() == nom)
                return true;
    const std::string entre = std::string(1, ',').append(nom).append(1, ',');
    if (kNomsReserves.find(entre) != std::string_view::npos)
        return true;
    const std::string auxiliaire = std::string(1, ';').append(nom).append(1, ' ');
    return e.NomsAuxiliaires.find(auxiliaire) != std::string::npos;
}

std::string TexteTouche(std::uint8_t touche) {
    if (touche == 32)
        return "ESPACE";
    if (touche == 130)
        return "1";
    if (touche == 141)
        return "2";
    if (touche >= 129 && touche <= 154)
        return "CTRL-" + std::string(1, char(touche - 64));
    return std::string(1, char(touche));
}

// The names a command gives for one object: a segment, line or half-line
// through two points by its points.
std::string NomDansCommande(const ImageQuelvar& image, std::uint8_t objet) {
    const auto& o = image.ObjetsQuelvar[objet];
    if (o.Code == 101 || o.Code == 102 || o.Code == 126)
        return std::string(image.ObjetsQuelvar[o.p[1]].Nom.view()) +
               std::string(image.ObjetsQuelvar[o.p[2]].Nom.view());
    return std::string(o.Nom.view());
}

bool EstVariableAffectable(std::uint8_t code) {
    return code == 1 || code == 61 || code == 228 || code == 229 || code == 252 || code == 254;
}

void ConvertitCommande(EtatConversionQuelvar& e, std::size_t c) {
    const auto& image = e.image;
    const auto& cmd = image.CommandesQuelvar[c];
    std::string d;
    std::uint8_t code = 0;
    // Drawing orders and traces name a segment, line or half-line by its
    // points; a random assignment names each object by its own name.
    auto liste = [&](std::size_t debut, bool parPoints) {
        for (std::size_t k = debut; k < debut + cmd[2] && k < cmd.size(); ++k)
            d += (parPoints ? NomDansCommande(image, cmd[k])
                            : std::string(image.ObjetsQuelvar[cmd[k]].Nom.view())) +
                 ",";
    };
    switch (cmd[1]) {
    case 0:
        code = cmd[3] >= 254 ? 101 : 102;
        liste(4, true);
        break;
    case 2:
        code = 103;
        liste(3, true);
        break;
    case 4: {
        code = 104;
        std::string variables, sources;
        for (std::size_t j = 0; j < 4; ++j) {
            const auto& v = image.ObjetsQuelvar[cmd[2 + j]];
            if (!EstVariableAffectable(v.Code) || v.Nom.view() == "o" || cmd[6 + j] == 0)
                continue;
            variables += std::string(v.Nom.view()) + ",";
            sources += std::string(image.ObjetsQuelvar[cmd[6 + j]].Nom.view()) + ",";
        }
        if (!variables.empty()) {
            variables.pop_back();
            d = variables + ";" + sources;
        }
        break;
    }
    case 6: {
        code = 107;
        std::array<std::uint8_t, 6> octets{};
        std::copy(cmd.begin() + 2, cmd.begin() + 8, octets.begin());
        const Real6 r = core::decode_real6(octets);
        d = std::string(image.ObjetsQuelvar[cmd[8]].Nom.view()) + ";";
        d += r != 0 ? std::string(TexteReel(r).view())
                    : std::string(image.ObjetsQuelvar[cmd[9]].Nom.view());
        break;
    }
    case 7:
        code = 106;
        liste(4, false);
        break;
    default:
        return;
    }
    if (!d.empty() && d.back() == ',')
        d.pop_back();
    if (d.empty())
        return;
    d += ";" + TexteTouche(cmd[0]) + ";Cm" + std::string(TexteReel(Real6(c)).view());
    // A fixed style: the one of the last object converted says nothing of commands.
    e.creation(e.figure, code, TexteDe(d).view(), 0, 0, 0, 0);
}

// Lines end at CR only: the older program's texts break lines there, and
// any other byte, LF included, belongs to the line; each line keeps 80 characters.
void CommentaireQuelvar(Figure& figure, std::string_view texte) {
    core::CountedString<80> ligne;
    auto ajoute = [&] {
        AJOUTELIGNECOMMENTAIRE(&figure, ligne.data());
        ligne.clear();
    };
    for (const char c : texte) {
        if (c == '\r') {
            ajoute();
            continue;
        }
        // The comment is a text ended by a zero byte: one inside would cut it there.
        if (c == 0)
            continue;
        ligne.push_back(char(CaractereAnsiDeDos(static_cast<unsigned char>(c))),
                        core::Overflow::Cut);
    }
    ajoute();
}

} // namespace

std::uint8_t CodeDeCodeQuelvar(std::uint8_t code) {
    return kTableCodes[code];
}

std::uint16_t StyleQuelvar(std::uint8_t code, std::uint8_t lettre) {
    if (code >= 1 && code <= 100)
        return BitsDeLettre(kStylesPoints, lettre);
    if ((code >= 101 && code <= 130) || code == 140)
        return BitsDeLettre(kStylesLignes, lettre);
    if (code >= 141 && code <= 143)
        return BitsDeLettre(kStylesLieux, lettre);
    if (code >= 156 && code <= 177)
        return BitsDeLettre(kStylesCercles, lettre);
    return 0;
}

unsigned char CaractereAnsiDeDos(unsigned char c) {
    for (auto [dos, ansi] : kCaracteres)
        if (dos == c)
            return ansi;
    return c >= 128 ? 183 : c;
}

void RenommeSiConflit(EtatConversionQuelvar& e, std::size_t m, core::CountedString<5>& nom) {
    const char premier = nom.empty() ? 'a' : nom[0];
    // Every try takes a new number, and the counter does not come round within
    // the four characters of a name, so a free name is always found; the bound
    // only guards against a counter past them.
    for (int essai = 0; essai < 1000 && EnConflit(e, m, nom.view()); ++essai)
        nom = NomCompteur(premier, e.Compteur);
    if (e.EnregistreAuxiliaire)
        e.NomsAuxiliaires.append(std::string(1, ';').append(nom.view()).append(1, ' '));
}

void RegleNomQuelvar(EtatConversionQuelvar& e, std::size_t m) {
    CorrigeNomQuelvar(e, m);
    RenommeSiConflit(e, m, e.image.ObjetsQuelvar[m].Nom);
}

void CreeObjetQuelvar(Figure& figure, std::uint8_t code, std::string_view donnees,
                      std::uint16_t style, std::uint16_t drapeaux, Real6 p1, Real6 p2) {
    const Texte d = TexteDe(donnees);
    const core::CountedString<9> sansCadre;
    CREEOBJETQV(&figure, code, d.data(), style, drapeaux, sansCadre.data(), p1, p2);
}

void ConvertitFigureQuelvar(ImageQuelvar& image, Figure& figure, CreationQuelvar creation) {
    auto e = std::make_unique<EtatConversionQuelvar>(
        EtatConversionQuelvar{.image = image, .figure = figure, .creation = creation});
    // A scale that is not positive cannot be drawn: the figure keeps its reset framing.
    if (image.CadrageQuelvar[0] > 0)
        figure.Cadrage = {image.CadrageQuelvar[0], image.CadrageQuelvar[2], image.CadrageQuelvar[3]};
    // The framing a loaded figure comes back to is the one it was loaded with.
    figure.CadrageInitial = figure.Cadrage;
    figure.NumeroVersion = 1;
    figure.NomsPointsAffiches = image.NomsPointsQuelvar != 0;
    // The bits are set, not added: Roxy's reset style is hidden already, and
    // adding the hidden bit again would carry out of it and show the frame.
    auto& roxy = figure.ObjetsFigure[4].StyleObjet;
    if (image.AffichageRoxyQuelvar == 0)
        roxy |= 0x4000;
    else if (image.AffichageRoxyQuelvar == 2)
        roxy |= 0x0C00;

    const std::size_t n = std::min<std::size_t>(image.NombreObjetsQuelvar, kDernierObjetQuelvar);
    for (std::size_t i = 1; i <= n; ++i) {
        auto& o = image.ObjetsQuelvar[i];
        e->i = i;
        if (o.DrapeauStyle != 0 && o.Couleur == 15)
            o.Couleur = 0;
        if (o.Couleur == 14)
            o.Couleur = 8;
        e->Style = o.DrapeauStyle == 0
                       ? 0
                       : static_cast<std::uint16_t>((o.Couleur & 0x0F) +
                                                    StyleQuelvar(o.Code, o.LettreStyle));
        RegleNomQuelvar(*e, i);
        e->p1 = 0;
        e->p2 = 0;
        e->Drapeaux = 0;
        e->D.clear();
        ComposeLigneQuelvar(*e);
        RenommeSiConflit(*e, i, o.Nom);
        if (o.Code != 26 && o.Code != 30 && o.Code != 101 && o.Code != 102 && o.Code != 126)
            e->D.append(o.Nom.view(), core::Overflow::Cut);
        if (const std::uint8_t code = CodeDeCodeQuelvar(o.Code); code != 0)
            creation(figure, code, e->D.view(), e->Style, e->Drapeaux, e->p1, e->p2);
    }
    for (std::size_t c = 1; c <= std::min<std::size_t>(image.NombreCommandes, kCommandesQuelvar);
         ++c)
        ConvertitCommande(*e, c);
    CommentaireQuelvar(figure, image.Commentaire1.view());
    CommentaireQuelvar(figure, image.Commentaire2.view());
    CommentaireQuelvar(figure, image.Commentaire3.view());
    figure.Modifiee = true;
}

} // namespace kormila
