#pragma once
// Property tests on a figure: the test kinds, the preparation of their data
// into object numbers and numbers, the tolerances and the test procedures.
#include <array>
#include <cstdint>
#include <string_view>

#include "kormila/figure.h"

namespace kormila {

inline constexpr std::uint8_t kAucunObjetTest = 255;
inline constexpr Real6 kAucunNombreTest = 255.0;
inline constexpr int kMaxElementsTest = 10;

struct DonneesTest {
    std::array<std::uint8_t, 21> objets{}; // from 1; kAucunObjetTest = none
    std::array<Real6, 4> nombres{};        // from 1; kAucunNombreTest = none
    std::uint8_t nombre = 0;
};

// The tolerance of the tests that follow: 0 exact, p > 0 p pixels or hundredths.
void FixePrecision(std::uint8_t p);
// ok is set to 0 when the data do not suit the kind (after a message, except
// for more than ten items); an unknown kind is refused too.
void PrepareTest(const Figure& figure, std::uint8_t nature, std::string_view donnees,
                 DonneesTest& preparees, std::uint8_t& ok);
// resultat 1 when the property holds; erreur 1 when it could not be decided.
void ExecuteTest(Figure& figure, std::uint8_t nature, const DonneesTest& preparees,
                 std::uint8_t& resultat, std::uint8_t& erreur);

} // namespace kormila
