#include "figure_text_writer.h"

#include <gtest/gtest.h>

#include "core/codepage.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

using test::FigureLue;

// Each fixture is written as the writer writes it: read, written, read again
// and written again, it gives the same bytes.
TEST(TexteFigure, FixturesReadBackToTheSameText) {
    for (const char* nom : {"toutes_commandes.txt", "attributs_options.txt"}) {
        SCOPED_TRACE(nom);
        const std::string fixture = test::Fixture(nom);
        FigureLue lue(fixture);
        ASSERT_EQ(lue.ligneArret, 0);
        const std::string premier = lue.Texte();
        ASSERT_EQ(lue.erreur, 0);
        EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, premier),
                  core::to_utf8(core::CodePage::Cp1252, fixture));
        FigureLue relue(premier);
        ASSERT_EQ(relue.ligneArret, 0);
        EXPECT_EQ(relue.Texte(), premier);
    }
}

} // namespace
} // namespace kormila
