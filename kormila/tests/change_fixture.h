#pragma once
// Objects made as a figure-text line makes them, and a figure's whole text, for
// the tests that compare a figure before and after a change, and the rows of
// steps those tests play one after another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// One row of a table of changes: what it shows and the steps that show it.
struct CasJoue {
    const char* quoi;
    std::function<void()> joue;
};

// Plays each row between `avant` and `apres`, its name traced on any failure.
inline void JoueLesCas(const std::vector<CasJoue>& cas, const std::function<void()>& avant,
                       const std::function<void()>& apres) {
    for (const CasJoue& c : cas) {
        SCOPED_TRACE(c.quoi);
        avant();
        c.joue();
        apres();
    }
}

} // namespace kormila::test
