// A user's session on figures through the window's editing commands, compared
// through the figure texts.
#include "figure_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "change_fixture.h"
#include "creation_services.h"
#include "figure_fixture.h"
#include "figure_text_writer.h"
#include "registry.h"
#include "services.h"
#include "undo_store.h"

namespace kormila {
namespace {

// Every edit in these tests goes through Cree or Renomme, which first put a snapshot of the figure
// in the store with MetAuFrigo; that snapshot is what kCmAnnuler later returns to.
class CommandesEdition : public ::testing::Test {
protected:
    // The snapshot store is emptied before and after each test, so no test can undo into snapshots
    // left by another.
    void SetUp() override { InitFrigo(); }
    void TearDown() override { InitFrigo(); }

    // A failing ASSERT here only returns from this helper, and the test goes on; the later text
    // comparisons are what show a failed creation.
    static void Cree(Figure& f, std::string_view donnees, std::uint16_t code) {
        MetAuFrigo(f, f);
        ASSERT_TRUE(test::CreeParPhrase(f, donnees, code));
    }
    // The list is "old;new", so "B;C" renames B to C; RenommeObjet gives 0 on success.
    static void Renomme(Figure& f, std::string_view liste) {
        MetAuFrigo(f, f);
        ASSERT_EQ(RenommeObjet(f, 0, liste), 0);
    }
    static std::string Texte(Figure& f) { return test::TexteEntier(f); }
    // A selection with only bit i set: De(9) selects object 9 alone.
    static Ensemble De(int i) {
        Ensemble e;
        e.set(static_cast<std::size_t>(i));
        return e;
    }
};

// Each step's text is kept so later undo and redo steps can be compared against it.
TEST_F(CommandesEdition, CreateDeleteUndoRedoRenameUndo) {
    test::FigureDeTest f;
    Cree(*f, "Roxy;0;0;A", 9);
    Cree(*f, "Roxy;1;0;B", 9);
    Cree(*f, "AB", 47);
    const std::string cree = Texte(*f);

    ASSERT_TRUE(CommandeEdition(*f, kCmSupprimer, De(9)));
    const std::string supprime = Texte(*f);
    // The figure holds 11 objects before the deletion; 9 left means two objects went, though only
    // object 9 was selected.
    EXPECT_EQ(f->NombreObjets, 9) << "[AB] went with A";

    ASSERT_TRUE(CommandeEdition(*f, kCmAnnuler, {}));
    EXPECT_EQ(Texte(*f), cree);
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnulerAnnuler, {}));
    EXPECT_EQ(Texte(*f), supprime);

    Renomme(*f, "B;C");
    const std::string renomme = Texte(*f);
    EXPECT_NE(renomme, supprime);
    EXPECT_FALSE(f->RetablissementPossible) << "a new change drops the redo";
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnuler, {}));
    EXPECT_EQ(Texte(*f), supprime);
    // The second undo goes past the deletion back to the creations, so the history keeps the
    // deletion under the rename.
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnuler, {}));
    EXPECT_EQ(Texte(*f), cree);
    // An unknown command code is refused with false.
    EXPECT_FALSE(CommandeEdition(*f, 999, {}));
}

// Both figures are in the figure list, and their changes alternate, so one shared history would
// undo the wrong figure's step.
TEST_F(CommandesEdition, TwoFiguresInterleavedKeepTheirOwnHistories) {
    test::FigureDeTest f, g;
    VideListeFigures();
    AjouteFigureAListe(*f);
    AjouteFigureAListe(*g);
    Cree(*f, "Roxy;0;0;A", 9);
    Cree(*g, "Roxy;5;5;M", 9);
    Cree(*f, "Roxy;1;0;B", 9);
    Cree(*g, "Roxy;6;5;N", 9);
    const std::string f2 = Texte(*f), g2 = Texte(*g);
    ASSERT_TRUE(CommandeEdition(*f, kCmSupprimer, De(9)));
    Renomme(*g, "M;P");
    const std::string f3 = Texte(*f), g3 = Texte(*g);

    // g is undone before f on purpose: the order across figures must not matter.
    ASSERT_TRUE(CommandeEdition(*g, kCmAnnuler, {}));
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnuler, {}));
    EXPECT_EQ(Texte(*f), f2);
    EXPECT_EQ(Texte(*g), g2);
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnulerAnnuler, {}));
    EXPECT_EQ(Texte(*f), f3);
    EXPECT_EQ(Texte(*g), g2) << "redo of f leaves g alone";
    ASSERT_TRUE(CommandeEdition(*g, kCmAnnulerAnnuler, {}));
    EXPECT_EQ(Texte(*g), g3);
    VideListeFigures();
}

// Unprotecting is itself recorded, so the undo after it comes back to the protected text, not to
// the free one.
TEST_F(CommandesEdition, ProtectionIsUndoneLikeAnyChange) {
    test::FigureDeTest f;
    Cree(*f, "Roxy;0;0;A", 9);
    const std::string libre = Texte(*f);
    ASSERT_TRUE(CommandeEdition(*f, kCmProteger, De(9)));
    const std::string protege = Texte(*f);
    EXPECT_NE(protege, libre);
    ASSERT_TRUE(CommandeEdition(*f, kCmDeproteger, De(9)));
    EXPECT_EQ(Texte(*f), libre);
    ASSERT_TRUE(CommandeEdition(*f, kCmAnnuler, {}));
    EXPECT_EQ(Texte(*f), protege);
}

} // namespace
} // namespace kormila
