#pragma once
// Turning the data texts of a construction into object numbers, point pairs,
// lists and sets of objects and lists of values. Failures go to the caller's
// error word with their message arguments; the figure is only read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kormila/figure.h"

namespace kormila {

using ListeObjets = std::vector<std::uint8_t>;
inline constexpr int kMaxPointsListe = 40;
inline constexpr int kMaxValeursListe = 40;

void ObjetDeGenreDonnee(const Figure& figure, std::uint8_t genre, std::string_view nom,
                        std::uint8_t mode, int& numero, std::uint16_t& erreur);
void ObjetDonnee(const Figure& figure, std::uint8_t genre, std::string_view nom, std::uint8_t mode,
                 int& numero, std::uint16_t& erreur);
void PointDonnee(const Figure& figure, std::string_view nom, std::uint8_t mode, int& numero,
                 std::uint16_t& erreur);
void NumeroDonnee(const Figure& figure, std::string_view nom, std::uint8_t mode, int& numero,
                  std::uint16_t& erreur);
void ObjetLibreDonnee(const Figure& figure, std::string_view nom, std::uint8_t mode, int& numero,
                      std::uint16_t& erreur);
// The name of the object a request creates or redefines; may ask the user.
void NomObjetACreer(const Figure& figure, std::uint8_t genre, std::string_view nom,
                    std::uint8_t mode, int& numero, std::uint16_t& erreur);
void NomPrisParAutreGenre(const Figure& figure, std::uint8_t genre, std::string_view nom,
                          std::uint16_t& erreur);

void DeuxPointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode, int& p1,
                      int& p2, std::uint16_t& erreur);
void DeuxPointsCrochetsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                              int& p1, int& p2, std::uint16_t& erreur);
void DeuxPointsDistinctsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                               int& p1, int& p2, std::uint16_t& erreur);
void DeuxPointsSeparesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                             int& p1, int& p2, std::uint16_t& erreur);
void DeuxPointsSeparesCrochetsDonnee(const Figure& figure, std::string_view donnee,
                                     std::uint8_t mode, int& p1, int& p2, std::uint16_t& erreur);
void AxeOuDeuxPointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                           int& p1, int& p2, std::uint16_t& erreur);
void DroiteOuDeuxPointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                              int& p1, int& p2, std::uint16_t& erreur);
void TroisPointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode, int& p1,
                       int& p2, int& p3, std::uint16_t& erreur);
void AngleTroisPointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                            int& p1, int& p2, int& p3, std::uint16_t& erreur);
void TroisPointsDistinctsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                                int& p1, int& p2, int& p3, std::uint16_t& erreur);
void TroisPointsNonAlignesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                                 int& p1, int& p2, int& p3, std::uint16_t& erreur);
void ListePointsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                       ListeObjets& points, std::uint16_t& erreur);
void SommetsPolygoneDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                           ListeObjets& sommets, std::uint16_t& erreur);
// The points pair after pair; the number of pairs is half their count.
void PairesDePointsDonnee(const Figure& figure, std::uint8_t code, std::string_view donnee,
                          std::uint8_t mode, ListeObjets& points, std::uint16_t& erreur);

void ListeObjetsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                       ListeObjets& liste, std::uint16_t& erreur);
void ListeObjetsTriesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                            ListeObjets& liste, std::uint16_t& erreur);
void ListeObjetsLibresDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                             ListeObjets& liste, std::uint16_t& erreur);
void ListeCommandesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                          ListeObjets& liste, std::uint16_t& erreur);
void ListeObjetsTracablesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                                ListeObjets& liste, std::uint16_t& erreur);
void ListeObjetsModifiablesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                                  ListeObjets& liste, std::uint16_t& erreur);
void ListeObjetsDessinablesDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                                  ListeObjets& liste, std::uint16_t& erreur);
void EnsembleObjetsDonnee(const Figure& figure, std::string_view donnee, std::uint8_t mode,
                          Ensemble& ensemble, std::uint16_t& erreur);
// The values of a ";"-separated list of expressions, at most 40 (619 beyond).
void ListeValeursDonnee(Figure& figure, std::string_view donnee, std::uint8_t mode, int& n,
                        std::array<Real6, kMaxValeursListe + 1>& valeurs, std::uint16_t& erreur);

// The items of a list datum: commas count as blanks.
std::vector<std::string> ElementsListe(std::string_view donnee);
// The items of a datum separated by blanks, or by commas outside parentheses.
std::vector<std::string> ElementsHorsParentheses(std::string_view donnee);
// Takes the next group "(point, expression)" off the front of the text, after
// blanks and commas; 0, or 523 (empty) or 547 (malformed). An empty text gives
// 0 with empty parts.
std::uint16_t PreleveGroupePondere(std::string& texte, std::string& point, std::string& expression);

} // namespace kormila
