#pragma once
// Formula nodes: kinds, constructors, freeing, and the few queries every stage
// needs. Nodes are the C records of the public header.
#include <cstdint>
#include <string_view>

#include "vantrel.h"

namespace vantrel {

enum GenreNoeud : std::uint8_t {
    NoeudOperation = 0,
    NoeudFonction1 = 1,
    NoeudVariable = 2,
    NoeudNombre = 3,
    NoeudUnaire = 4,
    NoeudParenthese = 5,
    NoeudFonction2 = 6,
    NoeudFonction3 = 7,
    NoeudFonction4 = 8,
    NoeudTextePoints = 9,
    NoeudVecteurScalaire = 250,
    NoeudParentheseVecteur = 251,
    NoeudScalaireVecteur = 252,
    NoeudVecteurPoints = 253,
    NoeudOperationVecteur = 254,
    NoeudSigneVecteur = 255,
};

// Byte codes of the coded formula text.
namespace code {
constexpr std::uint8_t SupEgal = 0xF2, InfEgal = 0xF3, Et = 0xF4, Ou = 0xF5, Non = 0xF6,
                       Different = 0xF7, Vecteur = 0xF8, GuillemetOuvrant = 0xF9,
                       GuillemetFermant = 0xFA, ProduitVectoriel = 0xFB, Fin = 0xFF,
                       ProduitScalaire = 0x95, Croix = 0xD7, ArgumentVide = 0xFE;
constexpr std::uint8_t PremiereFonction = 0x80, PremiereFonctionUtilisateur = 0x9D,
                       DerniereFonctionAppelable = 0xB4;
} // namespace code

// Function numbers of the built-in names.
namespace fonction {
constexpr int Arccos = 0, Arcsin = 1, Arctan = 2, Min = 3, Max = 4, Abs = 5, Cos = 6, Sin = 7,
              Tan = 8, Exp = 9, Integrale = 10, Int = 11, Ln = 12, Anp = 13, Cnp = 14, Sqrt = 15,
              Mu = 16, Norm = 17, Angle = 18, Root = 19, Dist = 20, Sigma = 21, Prod = 22, Lim = 23,
              Bar = 24, Fleche = 25, Hat = 26, Arcor = 27, Arc = 28, NombreIntegrees = 29;
}

inline NoeudFormule*& c1(NoeudFormule* n) {
    return n->c[0];
}
inline NoeudFormule*& c2(NoeudFormule* n) {
    return n->c[1];
}
inline NoeudFormule*& c3(NoeudFormule* n) {
    return n->c[2];
}
inline NoeudFormule*& c4(NoeudFormule* n) {
    return n->c[3];
}

inline bool est_vecteur(const NoeudFormule* n) {
    return n && n->nature >= 250;
}
inline std::string_view texte_noeud(const NoeudFormule* n) {
    return {reinterpret_cast<const char*>(n->texte + 1), n->texte[0]};
}
bool est_relation(std::uint8_t op);          // < = > >= <= <>
bool est_operateur_booleen(std::uint8_t op); // relations, et, ou

// Allocation; the caller (the parser or the derivative builder) keeps track of
// every node it makes.
NoeudFormule* nouveau_noeud(std::uint8_t nature, std::uint8_t code = 0, NoeudFormule* a = nullptr,
                            NoeudFormule* b = nullptr, NoeudFormule* c = nullptr,
                            NoeudFormule* d = nullptr);
NoeudFormule* nouveau_texte(std::uint8_t nature, std::string_view texte, std::size_t garde);

// How many children each kind holds in c[0..].
// Inline: every walk of a tree asks it at each node.
inline int nombre_enfants(const NoeudFormule* n) {
    switch (n->nature) {
    case NoeudOperation:
    case NoeudFonction2:
    case NoeudOperationVecteur:
    case NoeudVecteurScalaire:
    case NoeudScalaireVecteur:
        return 2;
    case NoeudFonction1:
    case NoeudUnaire:
    case NoeudSigneVecteur:
    case NoeudParenthese:
    case NoeudParentheseVecteur:
        return 1;
    case NoeudFonction3:
        return 3;
    case NoeudFonction4:
        return 4;
    default:
        return 0;
    }
}
void libere_arbre(NoeudFormule* n);

} // namespace vantrel
