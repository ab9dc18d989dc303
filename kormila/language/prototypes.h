#pragma once
// Prototypes: constructions a figure keeps as blocks of its text ("Début de
// [T]" ... "Fin de [T]"). A block's body runs in a private sub-figure; its model
// sentence becomes a template of the figure's language, and a matching line
// makes the result object in the figure from the given objects it names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kormila/figure.h"
#include "services.h"
#include "templates.h"

namespace kormila {

inline constexpr int kNombreSlotsPrototypes = 50;
// Room for the givens: nine interface lines and the index characters 1 to 9.
inline constexpr int kMaxDonneesPrototype = 8;
inline constexpr std::size_t kLongueurMaxDefinition = 4999;

struct Prototype {
    std::string Titre;
    std::array<std::string, kMaxDonneesPrototype + 2> LignesInterface; // 1..NombreDonnes + 1
    const char* TexteAide = nullptr; // into the sub-figure's comment
    std::string ModeleEcrit;
    ModelePhrase ModeleCompile;
    std::uint8_t NombreDonnes = 0;
    std::uint8_t CodeResultat = 0;
    std::uint8_t GenreResultat = 0;
    std::uint8_t NombreValeursResultat = 0;
    std::uint16_t IndiceValeurResultat = 0;
    bool ResultatLibre = false;
    bool EnLecture = true;
    Figure* FigureHote = nullptr;
    std::array<std::uint8_t, kMaxDonneesPrototype + 2> GenresObjets{};   // 1..NombreDonnes + 1
    std::array<std::uint8_t, kMaxDonneesPrototype + 1> PositionsDonnes{}; // 1..NombreDonnes
    std::uint8_t PremierObjetCree = 0;
    std::array<std::uint16_t, kMaxDonneesPrototype + 1> IndicesValeurs{}; // 1..NombreDonnes
    std::string Groupes; // index characters (codes 1..9) and ";"
    Figure* SousFigure = nullptr;
    std::string Definition;

    ~Prototype();
};

struct TablePrototypes {
    std::array<std::unique_ptr<Prototype>, kNombreSlotsPrototypes + 1> slots; // 1..50
};

void InitPrototypes(Figure& figure);
void LiberePrototypes(Figure& figure);
void LibereUnPrototype(int slot, TablePrototypes& table);
// Reads the block at texte[position] into the first empty slot; the slot number,
// or 0 after an error (reported, the line counter at the error's line).
int AjoutePrototype(Figure& figure, std::string_view texte, std::size_t& position,
                    std::uint16_t& ligne);
// Reads one block; erreur 0 on success, position and ligne past it.
void LitPrototype(std::string_view texte, std::size_t& position, std::uint16_t& erreur,
                  std::uint16_t& ligneErreur, std::uint16_t& ligne, bool& signaleIci,
                  Prototype& prototype);
// The next significant line of a block, from position; erreur 547 for one of
// more than 250 characters.
void LigneSuivante(std::string& ligne, std::string_view texte, std::size_t& position,
                   std::uint16_t& erreur);
bool AppliquePrototype(Figure& figure, LignePhrase& ligne);
// Command 143: a prototype from the figure's input dialog (title, givens,
// result, model sentence); false after an error shown.
bool CreePrototype(Figure& figure);
void AjouteDefinitionPrototype(std::string& texte, const Prototype& prototype);

// The prototype entries as the library binds them when it is loaded.
ServicesPrototypes PrototypesDuLangage();
// And the command-data analysis's view of them.
void LieDonneesPrototypes();

} // namespace kormila
