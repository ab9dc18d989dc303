#pragma once
// One creation request: a construction code with its data text, and what the
// data analysis fills in before the creation engine stores the object.
#include <array>
#include <cstdint>

#include "core/counted_string.h"
#include "kormila/figure.h"

namespace kormila {

// A compiled expression of the request, with the fields of the expression
// compiler's record: the analysis sets its source, mode, type and parameters, reads back
// whether it is constant (its value in Constantes[0], slot 13) and whether it
// measures a length.
struct FormuleDonnee {
    std::array<std::uint8_t, 255> Code{};
    std::uint8_t NombreParametres = 0;
    std::array<std::uint8_t, 3> TypesParametres{};
    std::array<char, 3> LettresParametres{};
    std::uint8_t TypeResultat = 0;
    std::uint8_t LongueurCode = 0;
    std::uint8_t NombreObjetsCites = 0;
    std::array<std::uint8_t, 26> ObjetsCites{};
    std::array<std::uint8_t, 26> CaseLettre{};
    std::array<std::uint8_t, 26> TypeLettre{};
    std::uint8_t DerniereCaseObjet = 0;
    core::CountedString<120> TexteSource;
    std::uint8_t DerniereConstante = 0;
    std::array<Real6, 28> Constantes{};
    bool EstConstante = false;
    bool MesureLongueur = false;
    std::uint8_t ModeAnalyse = 0;
    std::uint8_t OperateurPrincipal = 0;
};

inline constexpr int kMaxFormules = 10;
inline constexpr int kMaxValeursCreation = 40;
inline constexpr int kMaxAntecedentsCreation = 250;

// Antecedents by position, numbered from 1.
struct AntecedentsDemande {
    std::uint8_t Nombre = 0;
    std::array<std::uint8_t, kMaxAntecedentsCreation + 1> Numeros{};
};

struct ContexteCreation {
    bool UniteRequise = false;
    bool UniteDeclaree = false;
    bool DepuisPhrase = false;
    std::uint16_t CodeDemande = 0;
    std::uint16_t ErreurCreation = 0;
    std::uint8_t ModeCreation = 0;
    core::String255 DonneesCreation;
    std::uint8_t NombreFormules = 0;
    std::array<FormuleDonnee, kMaxFormules + 1> Formules{}; // numbered from 1
    ObjetFigure NouvelObjet{};
    core::CountedString<80> NomNouvelObjet;
    core::CountedString<80> TexteObjet;
    core::CountedString<80> LibelleNouvelObjet;
    std::array<Real6, kMaxValeursCreation + 1> ValeursCreation{}; // numbered from 1
    std::uint8_t NumeroObjet = 0;
    AntecedentsDemande AntecedentsCreation;
    bool SecondDrapeauRetour = false;
    bool InvalideCree = false;
};

} // namespace kormila
