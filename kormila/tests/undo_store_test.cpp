#include "undo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "change_fixture.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "figure_text_writer.h"
#include "kormila.h"
#include "registry.h"

namespace kormila {
namespace {

class Frigo : public ::testing::Test {
protected:
    void SetUp() override { InitFrigo(); }
    void TearDown() override { InitFrigo(); }

    static bool Cree(Figure& f, std::string_view donnees, std::uint16_t code) {
        return test::CreeParPhrase(f, donnees, code);
    }
    static std::string Texte(Figure& f) { return test::TexteEntier(f); }
};

TEST_F(Frigo, UndoRedoAndANewChangeFollowTheFigureTexts) {
    test::FigureDeTest f;
    ASSERT_TRUE(Cree(*f, "Roxy;0;0;A", 9));
    ASSERT_TRUE(Cree(*f, "Roxy;1;0;B", 9));
    const std::string avant = Texte(*f);
    ASSERT_TRUE(METAUFRIGO(&*f, &*f));
    ASSERT_TRUE(Cree(*f, "AB", 47));
    const std::string apres = Texte(*f);
    ASSERT_NE(avant, apres);

    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(Texte(*f), avant);
    EXPECT_TRUE(f->RetablissementPossible);
    ASSERT_TRUE(AnnuleAnnulation(*f));
    EXPECT_EQ(Texte(*f), apres);
    EXPECT_FALSE(f->RetablissementPossible);

    // Undo twice after one change: the second finds nothing older and drops the redo.
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_FALSE(AnnuleAction(*f));
    EXPECT_FALSE(f->RetablissementPossible);
    EXPECT_FALSE(AnnuleAnnulation(*f));
    EXPECT_EQ(Texte(*f), avant);
    EXPECT_EQ(NombreClichesFigure(&*f), 0);
}

TEST_F(Frigo, TwoFiguresSharingTheStoreUndoTheirOwnChanges) {
    test::FigureDeTest f, g;
    const std::string vide = Texte(*f);
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    ASSERT_TRUE(Cree(*f, "Roxy;0;0;A", 9));
    ASSERT_TRUE(MetAuFrigo(*g, *g));
    ASSERT_TRUE(Cree(*g, "Roxy;1;1;P", 9));
    const std::string gp = Texte(*g);
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    ASSERT_TRUE(Cree(*f, "Roxy;1;0;B", 9));
    const std::string fab = Texte(*f);

    ASSERT_TRUE(AnnuleAction(*g));
    EXPECT_EQ(Texte(*g), vide);
    EXPECT_EQ(Texte(*f), fab);
    ASSERT_TRUE(AnnuleAction(*f));
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(Texte(*f), vide);
    ASSERT_TRUE(AnnuleAnnulation(*g));
    EXPECT_EQ(Texte(*g), gp);
    OublieClichesFigure(&*g);
    EXPECT_EQ(NombreClichesFigure(&*g), 0);
    EXPECT_GT(NombreClichesFigure(&*f), 0);
}

TEST_F(Frigo, ANewChangeAfterAnUndoDropsTheRedo) {
    test::FigureDeTest f;
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    ASSERT_TRUE(Cree(*f, "Roxy;0;0;A", 9));
    ASSERT_TRUE(AnnuleAction(*f));
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    EXPECT_FALSE(f->RetablissementPossible);
    EXPECT_EQ(NombreClichesFigure(&*f), 1);
}

TEST_F(Frigo, UndoKeepsTheSessionFields) {
    test::FigureDeTest f;
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    f->TraitsEpais = true;
    f->FondBlanc = !f->FondBlanc;
    const bool fond = f->FondBlanc;
    f->ImageLimitee = true;
    f->NomFigure.assign("carre", core::Overflow::Refuse);
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_TRUE(f->TraitsEpais);
    EXPECT_EQ(f->FondBlanc, fond);
    EXPECT_TRUE(f->ImageLimitee);
    // The host saves under the figure's name: an undo or redo must not lose it.
    EXPECT_EQ(f->NomFigure.view(), "carre");
    ASSERT_TRUE(AnnuleAnnulation(*f));
    EXPECT_EQ(f->NomFigure.view(), "carre");
}

TEST_F(Frigo, EvictionAcrossFigures) {
    struct Cas {
        int a, b;
        bool pourA;
        int aApres, bApres;
    };
    const Cas cas[] = {
        {0, 30, false, 0, 30}, {7, 23, true, 8, 22},   {8, 22, false, 7, 23},
        {6, 24, false, 6, 24}, {15, 15, true, 16, 14},
    };
    for (const auto& c : cas) {
        InitFrigo();
        test::FigureDeTest a, b;
        for (int k = 0; k < c.a; ++k)
            ASSERT_TRUE(MetAuFrigo(*a, *a));
        for (int k = 0; k < c.b; ++k)
            ASSERT_TRUE(MetAuFrigo(*b, *b));
        ASSERT_TRUE(c.pourA ? MetAuFrigo(*a, *a) : MetAuFrigo(*b, *b));
        EXPECT_EQ(NombreClichesFigure(&*a), c.aApres) << c.a << "/" << c.b;
        EXPECT_EQ(NombreClichesFigure(&*b), c.bApres) << c.a << "/" << c.b;
        EXPECT_EQ(NombreClichesFrigo(), kMaxClichesFrigo);
        InitFrigo();
    }
}

TEST_F(Frigo, EqualCountsGiveWayInRegistryOrder) {
    // b is registered before a but filed its snapshots later: the registry decides.
    test::FigureDeTest a, b, c;
    VideListeFigures();
    ASSERT_TRUE(AjouteFigureAListe(*b));
    ASSERT_TRUE(AjouteFigureAListe(*a));
    ASSERT_TRUE(AjouteFigureAListe(*c));
    for (int k = 0; k < 15; ++k)
        ASSERT_TRUE(MetAuFrigo(*a, *a));
    for (int k = 0; k < 15; ++k)
        ASSERT_TRUE(MetAuFrigo(*b, *b));
    ASSERT_TRUE(MetAuFrigo(*c, *c));
    EXPECT_EQ(NombreClichesFigure(&*a), 15);
    EXPECT_EQ(NombreClichesFigure(&*b), 14);
    VideListeFigures();
}

TEST_F(Frigo, AFullStoreOfAnotherFigureStillMakesRoom) {
    test::FigureDeTest temporaire, f;
    for (std::size_t k = 0; k < kMaxClichesFrigo; ++k)
        ASSERT_TRUE(MetAuFrigo(*temporaire, *temporaire));
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    EXPECT_EQ(NombreClichesFrigo(), kMaxClichesFrigo);
    EXPECT_EQ(NombreClichesFigure(&*f), 1);
    OublieClichesFigure(&*temporaire);
    EXPECT_EQ(NombreClichesFrigo(), 1u);
}

TEST_F(Frigo, UndoNeverRunsAnEvictedSnapshot) {
    // The store is full of the figure's own snapshots: filing the current state
    // must not evict the one being restored.
    test::FigureDeTest f;
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    ASSERT_TRUE(Cree(*f, "Roxy;0;0;A", 9));
    for (std::size_t k = 1; k < kMaxClichesFrigo; ++k)
        ASSERT_TRUE(MetAuFrigo(*f, *f));
    const std::string un = Texte(*f);
    ASSERT_TRUE(Cree(*f, "Roxy;1;0;B", 9));
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(Texte(*f), un);
    EXPECT_LE(NombreClichesFrigo(), kMaxClichesFrigo);
}

TEST_F(Frigo, ATextTooLongIsRefusedNotCut) {
    test::FigureDeTest f;
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    const std::string long_(kLongueurMaxTexteFigure, 'x');
    f->CommentaireFigure = new char[long_.size() + 1];
    std::copy(long_.begin(), long_.end(), f->CommentaireFigure);
    f->CommentaireFigure[long_.size()] = 0;
    EXPECT_FALSE(MetAuFrigo(*f, *f));
    EXPECT_EQ(NombreClichesFigure(&*f), 1);
    EXPECT_TRUE(f->AnnulationPossible);
    // The undo still runs, without a redo of the state that could not be filed.
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(f->CommentaireFigure, nullptr);
    EXPECT_FALSE(f->RetablissementPossible);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class FrigoParTexte : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        InitFrigo();
    }
    void TearDown() override {
        InitFrigo();
        CasDeTexte::TearDown();
    }
};

// Undo as the figure text sees it: the flags after each step, and what the
// snapshot's own lines do when it is read back.
TEST_F(FrigoParTexte, FlagsAndTheLinesOfASnapshot) {
    Applique("A=(1,1)");
    ASSERT_TRUE(METAUFRIGO(&*f, &*f));
    Applique("A=(2,2)");
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(ValeurObjet(*f, Objet("A"), 1), 1);
    EXPECT_TRUE(f->RetablissementPossible);
    EXPECT_TRUE(f->Modifiee);
    // Two snapshots were held before the one undone went: the redo counts.
    EXPECT_TRUE(f->AnnulationPossible);
    ASSERT_TRUE(AnnuleAnnulation(*f));
    EXPECT_EQ(ValeurObjet(*f, Objet("A"), 1), 2);
    EXPECT_TRUE(f->AnnulationPossible);
    EXPECT_FALSE(f->RetablissementPossible);

    // A snapshot's start-up lines wait for the host and its clock period comes
    // back; trace mode does not.
    InitialiseFigure(*f);
    InitFrigo();
    ExecutionImmediate = false; // as a file is read
    ASSERT_EQ(
        Execute({"A point libre", "Heure mise à jour toutes les 500 ms", "Démarrer en mode trace"}),
        0);
    ExecutionImmediate = true;
    ASSERT_NE(f->ParagrapheDiffere, nullptr);
    ASSERT_NE(Objet("A"), 0);
    ASSERT_TRUE(METAUFRIGO(&*f, &*f));
    f->PeriodeHorloge = 100;
    f->TraceActive = true;
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(f->PeriodeHorloge, 500);
    EXPECT_FALSE(f->TraceActive);
    ASSERT_NE(f->ParagrapheDiffere, nullptr);
    EXPECT_NE(std::string(f->ParagrapheDiffere).find("mode trace"), std::string::npos);
    EXPECT_NE(Objet("A"), 0);
}

// A snapshot that does not read back whole (here one whose segment stands
// before its points) is never half run: the figure stays as it was, the
// failing line is shown, and the snapshot stays for a later look.
TEST_F(FrigoParTexte, AnUnreadableSnapshotLeavesTheFigureAsItWas) {
    ASSERT_EQ(Execute({"C point libre", "   Objet libre C, paramètres: 2, 2", "D point libre",
                       "   Objet libre D, paramètres: 3, 1", "Segment [CD]"}),
              0);
    FigureDeTest g;
    AjouteObjet(*g, 2, 47, "", {}, {10, 11});
    AjouteObjet(*g, 1, 1, "A", {0, 0});
    AjouteObjet(*g, 1, 1, "B", {1, 0});
    ASSERT_TRUE(METAUFRIGO(&*f, &*g));
    f->Modifiee = false;
    const std::string avant = TexteEntier(*f);
    Boites().clear();

    EXPECT_FALSE(AnnuleAction(*f));
    EXPECT_EQ(TexteEntier(*f), avant);
    EXPECT_EQ(f->NombreObjets, 11);
    EXPECT_FALSE(f->Modifiee);
    EXPECT_TRUE(f->AnnulationPossible);
    EXPECT_FALSE(f->RetablissementPossible);
    EXPECT_EQ(NombreClichesFigure(&*f), 1) << "no redo of an undo that did not happen";
    ASSERT_FALSE(Boites().empty()) << "the failure is shown";
    EXPECT_EQ(Boites().back().texte, "Segment [AB]");
}

} // namespace
} // namespace kormila::test
