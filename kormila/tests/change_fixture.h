#pragma once
// Objects made as a figure-text line makes them, and a figure's whole text, for
// the tests that compare a figure before and after a change.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "creation_engine.h"
#include "figure_text_writer.h"

namespace kormila::test {

inline bool CreeParPhrase(Figure& f, std::string_view donnees, std::uint16_t code) {
    core::CountedString<10> nom;
    bool invalide = false, second = false;
    return CreeObjetDePhrase(f, donnees, 1, code, nom, invalide, second);
}

inline std::string TexteEntier(Figure& f) {
    std::string t;
    EXPECT_EQ(TexteFigure(f, t), 0);
    return t;
}

} // namespace kormila::test
