#include "sentence_writer.h"

#include <gtest/gtest.h>

#include "accessors.h"
#include "reminders.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

TEST(Phrases, Dump) {
    test::FigureLue lue(test::Fixture("toutes_commandes.txt"));
    ASSERT_EQ(lue.ligneArret, 0);
    const Figure& f = *lue.f;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        bool m = false;
        std::string a = DecritObjet(f, i, StylePhrase::Analyse, m);
        for (auto& c : a) if (c == '\xFF') c = '|';
        std::cout << "{\"" << NomObjet(f, i).view() << "\", \"" << PhraseObjetSansAttributs(f, i) << "\", \"" << a << "\"},\n";
    }
}

} // namespace
} // namespace kormila
