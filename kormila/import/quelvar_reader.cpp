#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/real6.h"
#include "error_report.h"
#include "host/files.h"
#include "quelvar_image.h"
#include "services.h"

namespace kormila {

bool FigureQuelvarRefusee = false;

void InitLectureQuelvar() {
    FigureQuelvarRefusee = false;
}

char GenreDeCodeQuelvar(std::uint8_t code) {
    if (code <= 100)
        return 'P';
    if (code == 101)
        return 'S';
    if (code <= 125)
        return 'D';
    if (code <= 130)
        return 'E';
    if (code <= 133)
        return 'G';
    if (code <= 135)
        return 'R';
    if (code == 137 || code == 138)
        return 'Y';
    if (code == 139)
        return 'B';
    if (code == 140)
        return 'F';
    if (code >= 141 && code <= 155)
        return 'L';
    if (code >= 156 && code <= 160)
        return 'a';
    if (code >= 161 && code <= 177)
        return 'C';
    if ((code >= 181 && code <= 196) || code >= 226)
        return 'N';
    if (code == 200)
        return char(159);
    if (code >= 201 && code <= 225)
        return 'A';
    return 0;
}

namespace {

constexpr std::uint8_t kVersionRefusee = 18;
// A genuine file is far smaller; the cap only bounds what is read into memory.
constexpr std::size_t kTailleMaxFichier = 1u << 20;

// Reads the file's fields in order; a read past the end marks the file short.
class Lecteur {
public:
    explicit Lecteur(std::span<const std::uint8_t> octets) : octets_(octets) {}

    bool court() const { return court_; }
    // Why the file is refused: the first reason met, or its end when none was.
    LectureQuelvar motif() const {
        return motif_ != LectureQuelvar::Lue ? motif_
               : court_                      ? LectureQuelvar::Tronquee
                                             : LectureQuelvar::Lue;
    }
    bool refuse(LectureQuelvar motif) {
        if (motif_ == LectureQuelvar::Lue)
            motif_ = motif;
        return false;
    }

    std::uint8_t octet() {
        if (pos_ >= octets_.size()) {
            court_ = true;
            return 0;
        }
        return octets_[pos_++];
    }
    std::uint16_t mot() {
        const std::uint8_t bas = octet();
        return static_cast<std::uint16_t>(bas | octet() << 8);
    }
    Real6 reel() {
        if (!saute(6))
            return 0;
        return core::decode_real6(octets_.subspan(pos_ - 6).first<6>());
    }
    bool saute(std::size_t n) {
        if (octets_.size() - pos_ < n) {
            court_ = true;
            pos_ = octets_.size();
            return false;
        }
        pos_ += n;
        return true;
    }
    std::string_view octets(std::size_t n) {
        if (!saute(n))
            return {};
        return {reinterpret_cast<const char*>(octets_.data() + pos_ - n), n};
    }
    // A counted text; the part beyond the cap is read past.
    template <std::size_t Cap> core::CountedString<Cap> texte() {
        const std::uint8_t n = octet();
        return core::CountedString<Cap>::from(octets(n), core::Overflow::Cut);
    }
    // A counted text stored in a fixed field of cap + 1 bytes; false when its
    // length byte claims more than the field holds.
    template <std::size_t Cap> bool champ(core::CountedString<Cap>& s) {
        const std::string_view brut = octets(Cap + 1);
        if (brut.empty())
            return false;
        const auto n = static_cast<std::uint8_t>(brut[0]);
        if (n > Cap)
            return refuse(LectureQuelvar::Endommagee);
        s.assign(brut.substr(1, n), core::Overflow::Cut);
        return true;
    }

private:
    std::span<const std::uint8_t> octets_;
    std::size_t pos_ = 0;
    bool court_ = false;
    LectureQuelvar motif_ = LectureQuelvar::Lue;
};

// Bytes of a kind-0 command: count, first step, objects, one style letter each.
constexpr std::size_t kMaxOrdre = 15;
// The highest object count each converted command kind can hold in its record.
std::size_t CapaciteCommande(std::uint8_t genre) {
    switch (genre) {
    case 0:
        return kMaxOrdre;
    case 2:
        return kTailleCommandeQuelvar - 3;
    case 7:
        return kTailleCommandeQuelvar - 4;
    default:
        return 255; // byte 2 is not a count
    }
}

// A style-flagged name is at most two characters in a three-byte field.
bool LitNomCourt(Lecteur& l, ObjetQuelvar& o) {
    core::CountedString<2> nom;
    if (!l.champ(nom))
        return false;
    o.Nom.assign(nom.view(), core::Overflow::Cut);
    return true;
}

bool LitObjet(Lecteur& l, ImageQuelvar& image, ObjetQuelvar& o) {
    const std::uint8_t v = image.VersionQuelvar;
    for (auto& p : o.p)
        p = l.octet();
    o.Code = l.octet();
    o.PremiereValeur = l.mot();
    l.saute(2);
    if (v >= 17)
        l.octet();
    o.IndiceTexte = v >= 5 ? l.octet() : 0;
    o.DrapeauStyle = l.octet();
    if (o.DrapeauStyle != 0) {
        if (!LitNomCourt(l, o))
            return false;
        l.octet();
        o.Couleur = l.octet();
        o.LettreStyle = l.octet();
    } else if (!l.champ(o.Nom)) {
        return false;
    }
    // A polygon record follows for a polygon by its vertices, and for a
    // regular one whose number of sides is not given by an object.
    if (GenreDeCodeQuelvar(o.Code) != 'G' || (o.Code != 131 && o.p[3] != 0))
        return !l.court();
    if (o.PremiereValeur < 1 || o.PremiereValeur > kPolygonesQuelvar)
        return l.refuse(LectureQuelvar::Endommagee);
    auto& polygone = image.PolygonesQuelvar[o.PremiereValeur];
    if (o.Code == 131) {
        const std::uint8_t n = l.octet();
        if (n > kSommetsPolygone)
            return l.refuse(LectureQuelvar::TropGrande);
        polygone[0] = n;
        for (std::size_t k = 1; k <= n; ++k)
            polygone[k] = l.octet();
    } else {
        polygone[0] = l.octet();
    }
    return !l.court();
}

// Style letters of old files: from the drawing orders, then hidden objects.
void CorrigeStylesAnciens(ImageQuelvar& image) {
    const std::size_t n = image.NombreObjetsQuelvar;
    for (std::size_t c = 1; c <= image.NombreCommandes; ++c) {
        const auto& cmd = image.CommandesQuelvar[c];
        if (cmd[1] != 0)
            continue;
        for (std::size_t j = 1; j <= cmd[2]; ++j)
            image.ObjetsQuelvar[cmd[3 + j]].LettreStyle = cmd[18 + j];
    }
    for (std::size_t m = 0; m <= n; ++m) {
        auto& o = image.ObjetsQuelvar[m];
        const char genre = GenreDeCodeQuelvar(o.Code);
        if ((genre == 'L' || genre == 'C') && o.LettreStyle == 'T')
            o.LettreStyle = 'c';
    }
    for (std::size_t c = 1; c <= image.NombreCommandes; ++c) {
        const auto& cmd = image.CommandesQuelvar[c];
        if (cmd[1] != 0)
            continue;
        for (std::size_t j = 1; j <= cmd[2]; ++j)
            if (cmd[3] == 255 || j > cmd[3])
                image.ObjetsQuelvar[cmd[3 + j]].LettreStyle = 'N';
    }
}

// Interval variables gain the position of their value in the interval.
LectureQuelvar AjoutePositionsIntervalles(ImageQuelvar& image) {
    auto& v = image.ValeursQuelvar;
    for (std::size_t m = 0; m <= image.NombreObjetsQuelvar; ++m) {
        const auto& o = image.ObjetsQuelvar[m];
        if (o.Code != 227 && o.Code != 253)
            continue;
        const std::size_t premiere = o.PremiereValeur;
        const std::size_t nombre = image.NombreValeursQuelvar;
        if (premiere < 1 || premiere + 2 > nombre)
            return LectureQuelvar::Endommagee;
        if (nombre + 1 > kValeursUtilisateurQuelvar)
            return LectureQuelvar::TropGrande;
        for (std::size_t k = nombre; k >= premiere + 3; --k)
            v[k + 1] = v[k];
        image.NombreValeursQuelvar = static_cast<std::uint16_t>(nombre + 1);
        // A locus or a polygon holds the number of its record there, not a value;
        // an interval variable always holds its values, whatever its p0.
        for (std::size_t j = 0; j <= image.NombreObjetsQuelvar; ++j) {
            auto& autre = image.ObjetsQuelvar[j];
            const char genre = GenreDeCodeQuelvar(autre.Code);
            const bool valeurs = autre.p[0] != 0 || autre.Code == 227 || autre.Code == 253;
            if (valeurs && autre.PremiereValeur > premiere && genre != 'L' && genre != 'G')
                ++autre.PremiereValeur;
        }
        // Equal bounds leave no interval: the value sits at its start.
        const Real6 largeur = v[premiere + 2] - v[premiere + 1];
        v[premiere + 3] = largeur == 0 ? 0 : (v[premiere] - v[premiere + 1]) / largeur;
    }
    return LectureQuelvar::Lue;
}

// Old codes and the moves of their parameters (255: absent, 254: the axis).
struct AncienCode {
    std::uint8_t ancien, nouveau;
    void (*deplace)(std::array<std::uint8_t, 9>& p);
};
// clang-format off
constexpr AncienCode kAnciensCodes[] = {
    {4, 3, [](auto& p) { p[2] = 255; }},
    {10, 10, [](auto& p) { p[3] = std::uint8_t(255 - p[3]); }},
    {22, 21, [](auto& p) { p[4] = 255; }},
    {23, 21, [](auto& p) { p[3] = p[2]; p[2] = 255; p[4] = 255; }},
    {28, 26, [](auto& p) { p[3] = p[2]; p[2] = 255; }},
    {29, 27, [](auto& p) { p[3] = p[2]; p[2] = 255; }},
    {33, 32, [](auto& p) { p[4] = p[3]; p[3] = p[2]; p[2] = 255; }},
    {45, 44, [](auto& p) { p[3] = 255; }},
    {47, 46, [](auto& p) { p[3] = 255; }},
    {55, 53, [](auto& p) { p[4] = 255; }},
    {64, 63, [](auto& p) { p[2] = 255; }},
    {104, 103, [](auto& p) { p[3] = p[2]; p[2] = 255; }},
    {107, 106, [](auto& p) { p[3] = p[2]; p[2] = 255; }},
    {108, 108, [](auto& p) { p[4] = 255; }},
    {109, 109, [](auto& p) { p[4] = 254; }},
    {122, 121, [](auto& p) { p[3] = p[2]; p[2] = 255; }},
    {166, 165, [](auto& p) { p[3] = 255; }},
    {181, 182, [](auto& p) { p[2] = 255; }},
    {185, 184, [](auto& p) { p[3] = 255; }},
    {208, 207, [](auto& p) { p[2] = 255; }},
    {225, 221, [](auto& p) { p[3] = 255; }},
};
// clang-format on

void RemplaceAnciensCodes(ImageQuelvar& image) {
    for (std::size_t m = 0; m <= image.NombreObjetsQuelvar; ++m) {
        auto& o = image.ObjetsQuelvar[m];
        for (const auto& a : kAnciensCodes)
            if (o.Code == a.ancien) {
                o.Code = a.nouveau;
                a.deplace(o.p);
                break;
            }
    }
}

// The origin and the two axes, as every figure of the product had them.
void PlaceRepere(ImageQuelvar& image) {
    constexpr Real6 kAxes[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (std::size_t k = 0; k < 10; ++k)
        image.ValeursQuelvar[1151 + k] = kAxes[k];
    auto place = [&](std::size_t m, std::string_view nom, std::uint8_t code, std::uint16_t valeur) {
        auto& o = image.ObjetsQuelvar[m];
        o.Nom.assign(nom, core::Overflow::Cut);
        o.Code = code;
        o.PremiereValeur = valeur;
    };
    place(0, "o", 11, 1151);
    place(252, "ox", 108, 1153);
    place(253, "oy", 108, 1157);
}

// What the conversion reads through a file's indices must lie in the image.
bool IndicesValides(const ImageQuelvar& image) {
    for (std::size_t m = 1; m <= image.NombreObjetsQuelvar; ++m) {
        const auto& o = image.ObjetsQuelvar[m];
        if (o.Code >= 141 && o.Code <= 143 &&
            (o.PremiereValeur < 1 || o.PremiereValeur > kLieuxQuelvar))
            return false;
        if (o.Code == 249 && (o.IndiceTexte < 1 || o.IndiceTexte > kTextesCourtsQuelvar))
            return false;
        if ((o.Code == 200 || o.Code == 250) &&
            (o.IndiceTexte < 1 || o.IndiceTexte > kTextesQuelvar))
            return false;
    }
    return true;
}

bool LitCorps(Lecteur& l, ImageQuelvar& image) {
    const std::uint8_t v = image.VersionQuelvar;
    image.CommandesAnciennes = v >= 10 && v <= 15 ? l.octet() : 0;
    image.NombreObjetsQuelvar = l.octet();
    image.NombreValeursQuelvar = l.mot();
    for (std::size_t k = 0; k < 4; ++k)
        image.CadrageQuelvar[k] = l.reel();
    image.CadrageQuelvar[2] -= 160;
    image.CadrageQuelvar[3] -= 100;
    image.NomsPointsQuelvar = l.octet();
    image.AffichageRoxyQuelvar = l.octet();
    l.octet();
    if (v >= 12)
        l.octet();
    if (l.court())
        return false;
    if (image.NombreObjetsQuelvar > kDernierObjetQuelvar ||
        image.NombreValeursQuelvar > kValeursUtilisateurQuelvar)
        return l.refuse(LectureQuelvar::TropGrande);

    for (std::size_t m = 0; m <= image.NombreObjetsQuelvar; ++m)
        if (!LitObjet(l, image, image.ObjetsQuelvar[m]))
            return false;
    for (std::size_t k = 1; k <= image.NombreValeursQuelvar; ++k)
        image.ValeursQuelvar[k] = l.reel();
    image.Commentaire1 = l.texte<255>();
    image.Commentaire2 = l.texte<255>();

    image.NombreCommandes = l.octet();
    if (image.NombreCommandes > kCommandesQuelvar)
        return l.refuse(LectureQuelvar::TropGrande);
    for (std::size_t c = 1; c <= image.NombreCommandes; ++c) {
        const std::string_view brut = l.octets(kTailleCommandeQuelvar);
        if (brut.empty())
            return false;
        auto& cmd = image.CommandesQuelvar[c];
        std::copy(brut.begin(), brut.end(), cmd.begin());
        if (cmd[2] > CapaciteCommande(cmd[1]))
            return l.refuse(LectureQuelvar::TropGrande);
    }
    if (v >= 16)
        l.saute(image.NombreCommandes);
    if (v < 12)
        CorrigeStylesAnciens(image);
    image.Commentaire3 = l.texte<255>();

    image.NombreLieux = v >= 3 ? l.octet() : 0;
    if (image.NombreLieux > kLieuxQuelvar)
        return l.refuse(LectureQuelvar::TropGrande);
    for (std::size_t r = 1; r <= image.NombreLieux; ++r) {
        auto& lieu = image.LieuxQuelvar[r];
        lieu.a = l.octet();
        lieu.b = l.octet();
        // Older records may hold no reals: theirs are zero, whatever the image held.
        lieu.x = 0;
        lieu.y = 0;
        if (v >= 14) {
            lieu.x = l.reel();
            lieu.y = l.reel();
        } else if (v >= 8) {
            const std::uint8_t marque = l.octet();
            if (marque == 0x8D) {
                const std::uint8_t y = l.octet();
                l.saute(std::size_t(y) + 13u * lieu.b + 13u);
            } else if (marque == 0x8E) {
                lieu.x = l.reel();
                lieu.y = l.reel();
            }
        } else {
            l.saute(1094);
        }
    }

    for (std::size_t m = 1; m <= image.NombreObjetsQuelvar; ++m)
        image.ObjetsQuelvar[m].Affichage = v >= 4 ? l.octet() : 1;

    image.NombreTextes = v >= 6 ? l.octet() : 0;
    if (image.NombreTextes > kTextesQuelvar)
        return l.refuse(LectureQuelvar::TropGrande);
    for (std::size_t t = 1; t <= image.NombreTextes; ++t) {
        const std::uint8_t longueur = l.octet();
        const std::uint8_t formule = l.octet();
        if (longueur > 50)
            return l.refuse(LectureQuelvar::TropGrande);
        l.saute(longueur);
        image.TextesQuelvar[t].assign(l.octets(formule), core::Overflow::Cut);
    }
    image.NombreTextesCourts = v >= 7 ? l.octet() : 0;
    if (image.NombreTextesCourts > kTextesCourtsQuelvar)
        return l.refuse(LectureQuelvar::TropGrande);
    for (std::size_t u = 1; u <= image.NombreTextesCourts; ++u)
        image.TextesCourts[u] = l.texte<15>();

    if (v >= 10 && l.octet() != 0)
        l.saute(32);
    if (image.CommandesAnciennes != 0)
        l.saute(2);
    else if (v == 16)
        l.saute(1);
    return !l.court();
}

void Refuse(LectureQuelvar motif) {
    FigureQuelvarRefusee = true;
    const char* texte = "Ce n'est pas une figure Quelvar Dos !";
    if (motif == LectureQuelvar::Tronquee)
        texte = "Figure Quelvar Dos incomplète : le fichier est tronqué !";
    else if (motif == LectureQuelvar::TropGrande)
        texte = "Figure Quelvar Dos trop grande pour être importée !";
    else if (motif == LectureQuelvar::Endommagee)
        texte = "Figure Quelvar Dos endommagée : elle ne peut pas être importée !";
    BoiteMessageStyle(core::from_utf8_lossy(core::CodePage::Cp1252, texte), " Erreur !",
                      kMB_ICONEXCLAMATION);
}

} // namespace

LectureQuelvar LitImageQuelvar(std::span<const std::uint8_t> octets, ImageQuelvar& image) {
    Lecteur l(octets);
    image.VersionQuelvar = l.octet();
    if (l.court())
        return LectureQuelvar::Tronquee;
    if (image.VersionQuelvar >= kVersionRefusee)
        return LectureQuelvar::Refusee;
    if (!LitCorps(l, image))
        return l.motif() == LectureQuelvar::Lue ? LectureQuelvar::Tronquee : l.motif();
    if (!IndicesValides(image))
        return LectureQuelvar::Endommagee;
    if (image.VersionQuelvar < 13)
        if (const auto motif = AjoutePositionsIntervalles(image); motif != LectureQuelvar::Lue)
            return motif;
    if (image.VersionQuelvar < 15)
        RemplaceAnciensCodes(image);
    PlaceRepere(image);
    return LectureQuelvar::Lue;
}

LectureQuelvar LitFigureQuelvar(ImageQuelvar& image, std::string_view nom) {
    // Read-only whatever the file's attributes: the import never writes it.
    const std::string chemin(nom);
    std::string lu;
    if (!host::read_regular(chemin, lu, kTailleMaxFichier)) {
        if (Fenetres().MessageBeep)
            Fenetres().MessageBeep(0);
        return LectureQuelvar::NonOuverte;
    }
    const std::vector<std::uint8_t> octets(lu.begin(), lu.end());
    const LectureQuelvar r = LitImageQuelvar(octets, image);
    if (r != LectureQuelvar::Lue)
        Refuse(r);
    return r;
}

} // namespace kormila
