// The client records: their layouts, allocation and defaults.
#include "client_records.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "core/codepage.h"
#include "figure_backup.h"

namespace kormila {
namespace {

// Fields after the figure pointer move by the pointer's extra width; fields
// after a real move by the real's two extra bytes.
constexpr std::size_t P = sizeof(void*) - 4;
// With the six-byte real of the client layout R is 0, and with a four-byte pointer P is 0; on a
// 64-bit build P is 4, so Cherche's Silencieux is checked at offset 8 instead of 4.
constexpr std::size_t R = sizeof(KormilaReal) - 6;

// ResultatCherche holds neither pointer nor real, so its layout is fixed. NomTrouve takes 11 bytes
// (14 - 3): a length byte and kLongueurNomClient characters.
static_assert(sizeof(ResultatCherche) == 15);
static_assert(offsetof(ResultatCherche, GenreTrouve) == 1);
static_assert(offsetof(ResultatCherche, CodeTrouve) == 2);
static_assert(offsetof(ResultatCherche, NomTrouve) == 3);
static_assert(offsetof(ResultatCherche, InvalideTrouve) == 14);

// Cherche opens with the figure pointer, so every later offset carries P. codes takes 32 bytes,
// the 256-bit set EnsembleClient reads. Noms, Ante and Exp take 256 bytes each: counted strings of
// up to 255 characters. Trouves fills the last 300 bytes, room for 20 results of 15 bytes.
static_assert(sizeof(Cherche) == 1108 + P);
static_assert(offsetof(Cherche, Silencieux) == 4 + P);
static_assert(offsetof(Cherche, genre) == 5 + P);
static_assert(offsetof(Cherche, codes) == 6 + P);
static_assert(offsetof(Cherche, Noms) == 38 + P);
static_assert(offsetof(Cherche, Ante) == 294 + P);
static_assert(offsetof(Cherche, Exp) == 550 + P);
static_assert(offsetof(Cherche, ErreurCherche) == 806 + P);
static_assert(offsetof(Cherche, NombreTrouves) == 807 + P);
static_assert(offsetof(Cherche, Trouves) == 808 + P);

// NomsTest is the rest of the record: 256 bytes, one counted string.
static_assert(sizeof(ATester) == 262 + P);
static_assert(offsetof(ATester, NatureTest) == 4 + P);
static_assert(offsetof(ATester, PrecisionTest) == 5 + P);
static_assert(offsetof(ATester, NomsTest) == 6 + P);

// NaturesTests takes 10 bytes and NomsTests 2560, that is ten counted strings of 256 bytes.
static_assert(sizeof(ATesterPlus) == 2577 + P);
static_assert(offsetof(ATesterPlus, NombreTests) == 4 + P);
static_assert(offsetof(ATesterPlus, NaturesTests) == 5 + P);
static_assert(offsetof(ATesterPlus, NomsTests) == 15 + P);
static_assert(offsetof(ATesterPlus, ToutesVraies) == 2575 + P);
static_assert(offsetof(ATesterPlus, PrecisionTest) == 2576 + P);

// Parametres has no pointer, and its only real, Vitesse, comes last, so only the size carries R.
// DirectionAleatoire, RebondBords and SensDirect take 20 bytes each, and Niveaux takes 80, which
// is 20 int32 values: one entry per object in kMaxObjetsAMouvoir.
static_assert(sizeof(Parametres) == 918 + R);
static_assert(offsetof(Parametres, PositionsFinales) == 256);
static_assert(offsetof(Parametres, ObjetsFixes) == 512);
static_assert(offsetof(Parametres, Redessiner) == 768);
static_assert(offsetof(Parametres, AgitationContinue) == 769);
static_assert(offsetof(Parametres, DirectionAleatoire) == 770);
static_assert(offsetof(Parametres, RebondBords) == 790);
static_assert(offsetof(Parametres, SensDirect) == 810);
static_assert(offsetof(Parametres, Niveaux) == 830);
static_assert(offsetof(Parametres, NombrePositions) == 910);
static_assert(offsetof(Parametres, Delai) == 911);
static_assert(offsetof(Parametres, Vitesse) == 912);

// ValeursStockees holds 40 reals of six bytes (37 + 240 = 277), so the fields after it move by 40
// * R.
static_assert(sizeof(Resultat) == 279 + 40 * R);
static_assert(offsetof(Resultat, ResultatValide) == 1);
static_assert(offsetof(Resultat, ErreurResultat) == 2);
static_assert(offsetof(Resultat, NombreObjetsStockes) == 3);
static_assert(offsetof(Resultat, NombreValeursStockees) == 4);
static_assert(offsetof(Resultat, ObjetsStockes) == 5);
static_assert(offsetof(Resultat, ValeursStockees) == 37);
static_assert(offsetof(Resultat, RienStocke) == 277 + 40 * R);
static_assert(offsetof(Resultat, StockageComplet) == 278 + 40 * R);

// The client owns the record until its DISPOSE... call; a failed allocation
// leaves the pointer nil.
template <class T> T* Alloue() {
    // The braces value-initialise the record, so every field starts at zero and the NEW...
    // functions set only their non-zero defaults. Under nothrow, a failure gives nil instead of an
    // exception.
    return new (std::nothrow) T{};
}

// A nil handle is ignored. Deleting a nil record does nothing, and resetting the pointer makes a
// second DISPOSE... call harmless.
template <class T> void Libere(T** record) {
    if (!record)
        return;
    delete *record;
    *record = nullptr;
}

} // namespace

// The view points into the client record itself, so it is valid only while the record is. A nil
// text reads as empty.
std::string_view TexteCompte(const unsigned char* texte) {
    if (!texte)
        return {};
    return {reinterpret_cast<const char*>(texte + 1), texte[0]};
}

// The text is cut to capacite bytes, so cible needs capacite + 1 bytes. Example: a 14-character
// name with capacity 10 stores the length byte 10 and its first 10 characters.
void EcritTexteCompte(unsigned char* cible, std::size_t capacite, std::string_view texte) {
    const std::size_t n = std::min(texte.size(), capacite);
    cible[0] = static_cast<unsigned char>(n);
    std::memcpy(cible + 1, texte.data(), n);
}

// Each ";" ends an item, so "A;B;" gives "A", "B" and a last empty item, and ";" alone gives two
// empty items.
std::vector<std::string> ElementsPointVirgule(std::string_view liste) {
    std::vector<std::string> elements;
    if (liste.empty())
        return elements;
    for (;;) {
        const auto fin = liste.find(';');
        elements.emplace_back(liste.substr(0, fin));
        if (fin == std::string_view::npos)
            return elements;
        liste.remove_prefix(fin + 1);
    }
}

// The extra pop removes only the empty item after a final ";": "A;B;" gives "A" and "B", and ";"
// gives one empty item.
std::vector<std::string> ElementsPreleves(std::string_view liste) {
    std::vector<std::string> elements = ElementsPointVirgule(liste);
    if (!liste.empty() && liste.back() == ';')
        elements.pop_back();
    return elements;
}

// Object n is bit n % 8 of byte n / 8, low bit first. Example: object 9 is bit 1 of byte 1.
// Exactly 32 bytes are read.
Ensemble EnsembleClient(const std::uint8_t* octets) {
    Ensemble e;
    for (std::size_t n = 0; n < 256; ++n)
        if (octets[n / 8] & (1u << (n % 8)))
            e.set(n);
    return e;
}

// All 32 bytes are cleared first, so any object outside the set reads back as absent.
void EcritEnsembleClient(std::uint8_t* octets, const Ensemble& ensemble) {
    std::memset(octets, 0, 32);
    for (std::size_t n = 0; n < 256; ++n)
        if (ensemble.test(n))
            octets[n / 8] = static_cast<std::uint8_t>(octets[n / 8] | (1u << (n % 8)));
}

// The service messages are written with accents in UTF-8, while the engine's message boxes take
// code page 1252.
std::string MessageServices(std::string_view utf8) {
    return core::from_utf8_lossy(core::CodePage::Cp1252, utf8);
}

void SauveCopieFigure(Figure& figure) {
    SauveEtatFigure(figure);
}

void RestaureCopieFigure(Figure& figure) {
    RestaureEtatFigure(figure);
}

} // namespace kormila

using namespace kormila;

// A genre of 255 means any genre to the search. A nil figure is stored as given, and ChercheObjets
// then returns with nothing found.
KORMILA_API void NEWCHERCHE(KormilaFigure* figure, KormilaCherche** cherche) {
    if (!cherche)
        return;
    *cherche = Alloue<Cherche>();
    if (*cherche) {
        (*cherche)->FigureCible = figure;
        (*cherche)->genre = 255;
    }
}

KORMILA_API void DISPOSECHERCHE(KormilaCherche** cherche) {
    Libere(cherche);
}

KORMILA_API void NEWATESTER(KormilaFigure* figure, KormilaATester** atester) {
    if (!atester)
        return;
    *atester = Alloue<ATester>();
    if (*atester)
        (*atester)->FigureCible = figure;
}

KORMILA_API void DISPOSEATESTER(KormilaATester** atester) {
    Libere(atester);
}

KORMILA_API void NEWATESTERPLUS(KormilaFigure* figure, KormilaATesterPlus** atesterplus) {
    if (!atesterplus)
        return;
    *atesterplus = Alloue<ATesterPlus>();
    if (*atesterplus)
        (*atesterplus)->FigureCible = figure;
}

KORMILA_API void DISPOSEATESTERPLUS(KormilaATesterPlus** atesterplus) {
    Libere(atesterplus);
}

// The zero-filled record gets these defaults: random direction, bouncing and level 1 for the first
// object, and 50 positions.
KORMILA_API void NEWPARAMETRES(KormilaParametres** parametres) {
    if (!parametres)
        return;
    *parametres = Alloue<Parametres>();
    if (auto* p = *parametres) {
        p->DirectionAleatoire[0] = 1;
        p->RebondBords[0] = 1;
        p->Niveaux[0] = 1;
        p->NombrePositions = 50;
    }
}

KORMILA_API void DISPOSEPARAMETRES(KormilaParametres** parametres) {
    Libere(parametres);
}

// RienStocke makes ATTEINTPOSITION assign the stored values at once, with no intermediate
// positions.
KORMILA_API void NEWRESULTAT(KormilaResultat** resultat) {
    if (!resultat)
        return;
    *resultat = Alloue<Resultat>();
    if (auto* r = *resultat) {
        r->ResultatValide = 1;
        r->RienStocke = 1;
    }
}

KORMILA_API void DISPOSERESULTAT(KormilaResultat** resultat) {
    Libere(resultat);
}

// The three records are allocated independently, so one can fail and stay nil while the others
// exist.
KORMILA_API void NEWTEST(KormilaFigure* figure, KormilaATester** atester,
                         KormilaParametres** parametres, KormilaResultat** resultat) {
    NEWATESTER(figure, atester);
    NEWPARAMETRES(parametres);
    NEWRESULTAT(resultat);
}

KORMILA_API void NEWTESTPLUS(KormilaFigure* figure, KormilaATesterPlus** atesterplus,
                             KormilaParametres** parametres, KormilaResultat** resultat) {
    NEWATESTERPLUS(figure, atesterplus);
    NEWPARAMETRES(parametres);
    NEWRESULTAT(resultat);
}

// Each DISPOSE ignores a nil handle, so a partly failed NEWTEST can be freed the same way.
KORMILA_API void DISPOSETEST(KormilaATester** atester, KormilaParametres** parametres,
                             KormilaResultat** resultat) {
    DISPOSEATESTER(atester);
    DISPOSEPARAMETRES(parametres);
    DISPOSERESULTAT(resultat);
}

KORMILA_API void DISPOSETESTPLUS(KormilaATesterPlus** atesterplus, KormilaParametres** parametres,
                                 KormilaResultat** resultat) {
    DISPOSEATESTERPLUS(atesterplus);
    DISPOSEPARAMETRES(parametres);
    DISPOSERESULTAT(resultat);
}
