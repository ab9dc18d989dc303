#include "figure_text_writer.h"

#include <gtest/gtest.h>

#include "writer_fixture.h"

namespace kormila {
namespace {

using test::FigureLue;

TEST(TexteFigure, EveryCommandReadsBackToTheSameText) {
    FigureLue lue(test::Fixture("toutes_commandes.txt"));
    ASSERT_EQ(lue.ligneArret, 0);
    const std::string premier = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    std::cout << core::to_utf8(core::CodePage::Cp1252, premier) << "\n";
    FigureLue relue(premier);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), premier);
}

} // namespace
} // namespace kormila
