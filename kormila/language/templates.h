#pragma once
// The sentence templates of the figure language (strings 2000..2257), compiled
// once, and the matcher that finds the first template a line of figure text
// fits, capturing the text that stands in place of each placeholder. Also the
// dictionary of the attribute words (strings 2258..2322).
#include <array>
#include <cstdint>
#include <string_view>

#include "core/counted_string.h"
#include "string_utils.h"

namespace kormila {

inline constexpr std::uint16_t kPremierModele = 2000;
inline constexpr std::uint16_t kDernierModele = 2257;
inline constexpr int kNombreModeles = kDernierModele - kPremierModele + 1;
inline constexpr std::uint16_t kPremierMotAttribut = 2258;
inline constexpr std::uint16_t kDernierMotAttribut = 2322;
inline constexpr std::uint16_t kPhraseIncorrecte = 600;
inline constexpr char kMarqueModele = '\\';

// One compiled template. Columns are 1-based, as in TexteModele's own numbering.
struct ModelePhrase {
    std::uint8_t NombreMarques = 0;
    std::uint8_t NombreSegments = 0;
    core::CountedString<150> TexteModele;
    std::array<std::uint8_t, 10> NumerosMarques{};    // entry i (from 1): placeholder number
    std::array<std::uint8_t, 11> DebutsSegments{};    // entry j (from 1)
    std::array<std::uint8_t, 11> LongueursSegments{}; // entry j (from 1)
    std::uint8_t SegmentLePlusLong = 1;
    // Set when the text has more placeholders than a template can hold; such a
    // template never matches.
    bool Refuse = false;
};

// The work record of one line of figure text.
struct LignePhrase {
    Texte Ligne;
    Texte LignePreparee;
    Texte DonneesJointes;
    Texte LigneMajuscules;
    std::array<Texte, 13> Captures;       // 1..12
    std::array<Texte, 11> SegmentsModele; // 1..10
    std::uint8_t NombreCaptures = 0;
    std::uint16_t NumeroModele = 0;
    std::uint16_t Erreur = 0;
    core::CountedString<10> NomCree;
    std::array<bool, 2> DrapeauxCreation{};
    std::uint16_t CodeLigne = 0;
    std::uint8_t Mode = 1;
    bool Redessiner = false;
};

// Blanks at the ends go, and blanks around " :(),#=" (a run of blanks becomes one).
Texte NormalisePhrase(std::string_view texte);
// Compiles the raw text the caller put into TexteModele (also a prototype's model sentence).
void AnalyseModele(ModelePhrase& modele);
void PreparePhrase(LignePhrase& ligne);
bool CompareAuModele(const ModelePhrase& modele, LignePhrase& ligne);
bool CompareAuModeleNumero(std::uint16_t numero, LignePhrase& ligne);
// NumeroModele := the first template that matches; Erreur := 600 when none does.
void ReconnaitPhrase(LignePhrase& ligne);
// DonneesJointes := the captures in placeholder order, ";"-separated, a value's own ";" masked.
void ListeDonnees(LignePhrase& ligne);
bool ParenthesageCorrect(std::string_view texte);

// The compiled template of a number (2000..2257).
const ModelePhrase& Modele(std::uint16_t numero);

// Attribute words: blanks and bytes 0x80..0xFF removed, a-z upper-cased.
void NormaliseMot(Texte& mot);
// The word's number (2258..2322) for a normalised key; 0 when it is no attribute word.
std::uint16_t CodeMotAttribut(std::string_view cle);
// Takes the next comma-separated word off the list: the word as written
// (trimmed, at most 80 characters) and its number.
void AttributSuivant(Texte& liste, core::CountedString<80>& mot, std::uint16_t& code);

// Compiles the templates and the attribute words (the library's start-up; idempotent).
void InitUniteModeles();
void LibereModeles();

} // namespace kormila
