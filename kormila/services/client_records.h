#pragma once
// The client services' records (declared in kormila.h for C clients) under
// their own names, the small helpers every service shares, and the value
// queries' whole-figure copy.
#include <string>
#include <string_view>
#include <vector>

#include "kormila.h"
#include "kormila/figure.h"
#include "string_utils.h"

namespace kormila {

using Cherche = KormilaCherche;
using ResultatCherche = KormilaResultatCherche;
using ATester = KormilaATester;
using ATesterPlus = KormilaATesterPlus;
using Parametres = KormilaParametres;
using Resultat = KormilaResultat;

// Names given by a client count by their first ten characters.
inline constexpr std::size_t kLongueurNomClient = 10;

// A counted string of a client record (length byte, then the bytes).
std::string_view TexteCompte(const unsigned char* texte);
void EcritTexteCompte(unsigned char* cible, std::size_t capacite, std::string_view texte);
// The items of a ";"-separated list; none for an empty text.
std::vector<std::string> ElementsPointVirgule(std::string_view liste);
// The items as they are taken off the front of the list until it is empty: a
// final ";" ends the list and adds no empty item.
std::vector<std::string> ElementsPreleves(std::string_view liste);
// A 32-byte set of a client record.
Ensemble EnsembleClient(const std::uint8_t* octets);
void EcritEnsembleClient(std::uint8_t* octets, const Ensemble& ensemble);
// A message of the services, written here in UTF-8, in the engine's code page.
std::string MessageServices(std::string_view utf8);

// The copy the value queries and the search by expressions work between: the
// figure comes back exactly as it was, auxiliary objects and moves included.
void SauveCopieFigure(Figure& figure);
void RestaureCopieFigure(Figure& figure);

} // namespace kormila
