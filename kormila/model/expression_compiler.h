#pragma once
// The compiler of the formulas a user writes for numbers, vectors, relations,
// functions and sequences: names become letters, keywords become tokens, and
// the text becomes a small program over numbered value slots.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

// Value types of sub-expressions and letters (object genres, plus relation).
inline constexpr std::uint8_t kTypePoint = 1;
inline constexpr std::uint8_t kTypeReel = 8;
inline constexpr std::uint8_t kTypeFonction = 9;
inline constexpr std::uint8_t kTypeVecteur = 14;
inline constexpr std::uint8_t kTypeRelation = 18;
inline constexpr std::uint8_t kTypeSuite = 22;

// Value slots shared by a compiled formula and the programs that run it.
inline constexpr int kCaseUnite = 0;
inline constexpr int kCaseResultat = 1;
inline constexpr int kPremiereCaseParametre = 4;
inline constexpr int kPremiereCaseConstante = 13;
inline constexpr int kDerniereCaseConstante = 40;
inline constexpr int kPremiereCaseObjet = 41;
inline constexpr int kDerniereCaseObjetMax = 80;
inline constexpr int kPremiereCaseIntermediaire = 81;
// The slot arrays of the evaluators end here; a program may name no slot beyond.
inline constexpr int kDerniereCase = 180;
// The smallest holder of a program (the stored-expression evaluator) takes this many bytes.
inline constexpr int kLongueurMaxProgramme = 200;
inline constexpr int kLongueurMaxTexteSource = 120;

// Tokens that stand for keywords in a tokenised text.
inline constexpr char kJetonVecDeuxPoints = 31;
inline constexpr char kJetonVec = 27;
inline constexpr char kJetonPi = static_cast<char>(227);
inline constexpr char kJetonEt = static_cast<char>(244);
inline constexpr char kJetonOu = static_cast<char>(245);
inline constexpr char kJetonNon = static_cast<char>(246);
inline constexpr char kJetonInfEgal = static_cast<char>(243);
inline constexpr char kJetonSupEgal = static_cast<char>(242);
inline constexpr char kJetonDifferent = static_cast<char>(165);
inline constexpr char kCarre = static_cast<char>(178);
inline constexpr char kMu = static_cast<char>(181);
// The terms u(n-1) and u(n-2) of a recurrent sequence being defined.
inline constexpr char kTermePrecedent = static_cast<char>(251);
inline constexpr char kTermeAvantPrecedent = static_cast<char>(252);

struct FormuleCompilee {
    // Code[k] is program byte k (numbered from 1; Code[0] is unused).
    std::array<std::uint8_t, 256> Code{};
    std::uint8_t NombreParametres = 0;
    std::array<std::uint8_t, 3> TypesParametres{};
    std::array<char, 3> LettresParametres{};
    std::uint8_t TypeResultat = kTypeReel;
    std::uint8_t LongueurCode = 0;
    std::uint8_t NombreObjetsCites = 0;
    std::array<std::uint8_t, 26> ObjetsCites{};
    std::array<std::uint8_t, 26> CaseLettre{};
    std::array<std::uint8_t, 26> TypeLettre{};
    std::uint8_t DerniereCaseObjet = kPremiereCaseObjet - 1;
    core::CountedString<120> TexteSource;
    std::uint8_t DerniereConstante = kPremiereCaseConstante - 1;
    std::array<Real6, 28> Constantes{}; // slots 13 to 40
    bool EstConstante = false;
    bool MesureLongueur = false;
    std::uint8_t ModeAnalyse = 0;
    std::uint8_t OperateurPrincipal = 0;
};

// Adds a formal parameter (at most three) written with that character in the text.
void DeclareParametre(FormuleCompilee& formule, char lettre, std::uint8_t type);

// Sets the text to compile. Blanks do not count towards its 120 characters (a
// longer one is kept without them); a text still too long is refused with 547
// rather than cut into another formula. False when refused.
bool PoseTexteSource(FormuleCompilee& formule, std::string_view texte, std::uint16_t& erreur);

// Switches shared by every compilation of the library.
extern bool VerifieTypeResultat;       // the computed type must be the declared one
extern bool ModeLineaire;              // X and Y (slots 4, 5) may only appear linearly
extern std::uint8_t DefinitionEnCours; // 150 or 151 while a recurrence is compiled
extern char NomSuiteEnCours;           // the one-letter name of that sequence

// Compiles TexteSource with the parameters, declared type and mode already set.
// erreur above 516 stops the compilation; 421 is a warning. dialogue keeps the
// text with "^2" for "²" and distances written out.
void CompileExpression(const Figure& figure, FormuleCompilee& formule, bool dialogue,
                       std::uint16_t& erreur);
// A request's word may already hold the invalidity reason of an earlier datum: an
// error above 516 replaces it, a reason or warning only fills an empty word.
inline void CumuleErreur(std::uint16_t& demande, std::uint16_t erreur) {
    if (erreur > 516 || demande == 0)
        demande = erreur ? erreur : demande;
}
// Parameters before a first ";" (reals, at most three), then CompileExpression.
// Returns nothing when erreur is above 516.
std::unique_ptr<FormuleCompilee> CompileFormule(const Figure& figure, std::string_view texte,
                                                std::uint8_t mode, std::uint8_t type,
                                                std::uint16_t& erreur);
// Builds the program of a lettered, tokenised and checked text; callers that
// rewrite a compiled text rebuild its program with it.
void ConstruitProgramme(const Figure& figure, FormuleCompilee& formule, std::string_view texte,
                        std::uint16_t& erreur);
// The checks and rewrites that precede code generation (parentheses, implicit
// products, vec forms), on a lettered, tokenised text.
void VerifieExpression(const Figure& figure, const FormuleCompilee& formule, std::string& texte,
                       std::uint16_t& erreur);
// The operator at which a tokenised text splits (0 when it is a primary) and its
// position (0-based).
void DecoupeExpression(const FormuleCompilee& formule, std::string_view texte, char& operateur,
                       std::size_t& position);
// Writes the tokenised form of "dist(" ... ")" for two adjacent point letters.
void DeuxPointsEnDistance(const FormuleCompilee& formule, std::string& texte);

std::uint8_t TailleType(std::uint8_t type);
void CodeMotsCles(std::string& texte);
void DecodeMotsCles(std::string& texte);
void CarreEnPuissance(std::string& texte);
void ParentheseTermesSuite(std::string& texte);

} // namespace kormila
