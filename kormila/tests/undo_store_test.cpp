#include "undo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "change_fixture.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "figure_lifetime.h"
#include "figure_text_writer.h"
#include "interpreter.h"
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

// Counts of snapshots per registered figure (registry order) before one more
// is filed for figure `pour` (or, with seule, room is made for it once, as when
// memory runs out before the store is full), and the counts after.
std::vector<int> EvictionPour(const std::vector<int>& avant, std::size_t pour, bool seule = false) {
    std::vector<std::unique_ptr<FigureDeTest>> figures;
    VideListeFigures();
    for (std::size_t k = 0; k < avant.size(); ++k) {
        figures.push_back(std::make_unique<FigureDeTest>());
        EXPECT_TRUE(AjouteFigureAListe(**figures.back()));
    }
    for (std::size_t k = 0; k < avant.size(); ++k)
        for (int n = 0; n < avant[k]; ++n)
            EXPECT_TRUE(MetAuFrigo(**figures[k], **figures[k]));
    if (seule)
        LibereUnCliche(**figures[pour]);
    else
        EXPECT_TRUE(MetAuFrigo(**figures[pour], **figures[pour]));
    std::vector<int> apres;
    for (auto& g : figures)
        apres.push_back(NombreClichesFigure(&**g));
    VideListeFigures();
    InitFrigo();
    return apres;
}

// The store, undo and redo row by row, each from an empty store and figure.
TEST_F(FrigoParTexte, StoreUndoAndRedoRows) {
    auto x = [&](const char* nom) { return ValeurObjet(*f, Objet(nom), 1); };
    auto etat = [&](double v) { Applique("A=(" + std::to_string(int(v)) + ",0)"); };
    // A at 0 filed, then moved to 1: one state to undo; false when nothing was filed.
    auto un_cliche = [&] {
        etat(0);
        const bool classe = METAUFRIGO(&*f, &*f);
        etat(1);
        return classe;
    };
    const std::vector<CasJoue> cas = {
        {"a first snapshot: undo possible, redo not, writer back in sections",
         [&] {
             EXPECT_EQ(NombreClichesFrigo(), 0u);
             etat(0);
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             EXPECT_TRUE(f->AnnulationPossible);
             EXPECT_FALSE(f->RetablissementPossible);
             EXPECT_TRUE(TexteEnSections);
             EXPECT_EQ(METAUFRIGO(nullptr, &*f), 0);
             EXPECT_EQ(METAUFRIGO(&*f, nullptr), 0);
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             EXPECT_EQ(NombreClichesFigure(nullptr), 0);
             FigureDeTest g;
             EXPECT_EQ(DernierClicheFigure(&*g), 0u);
         }},
        {"a display keeps its number across an undo",
         [&] {
             etat(1);
             ASSERT_EQ(Execute({"a = 2", "v affichage du scalaire a (2 décimales)",
                                "B point libre", "   Objet libre B, paramètres: 2, 2"}),
                       0);
             const int v = Objet("v"), b = Objet("B");
             ASSERT_LT(v, b);
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             etat(3);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(Objet("v"), v);
             EXPECT_EQ(Objet("B"), b);
             EXPECT_EQ(x("A"), 1);
         }},
        {"another figure's text filed under the figure",
         [&] {
             FigureDeTest g;
             ASSERT_EQ(ExecuteTexteFigure(
                           *g, Cp("P point libre\r\n   Objet libre P, paramètres: 2, 2\r\n"), 1),
                       0);
             etat(1);
             ASSERT_TRUE(METAUFRIGO(&*f, &*g));
             EXPECT_EQ(NombreClichesFigure(&*g), 0);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_NE(Objet("P"), 0);
             EXPECT_EQ(Objet("A"), 0);
         }},
        {"the comment comes back with its snapshot",
         [&] {
             auto commente = [&](const char* texte) {
                 LibereTexteFigure(f->CommentaireFigure);
                 f->CommentaireFigure = new char[std::strlen(texte) + 1];
                 std::strcpy(f->CommentaireFigure, texte);
             };
             commente("abc");
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             commente("xyz");
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_NE(f->CommentaireFigure, nullptr);
             EXPECT_STREQ(f->CommentaireFigure, "abc");
         }},
        {"a 31st snapshot of one figure evicts its oldest",
         [&] {
             for (int k = 1; k <= 31; ++k) {
                 etat(k);
                 ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             }
             EXPECT_EQ(NombreClichesFrigo(), kMaxClichesFrigo);
             etat(32);
             int undos = 0;
             while (AnnuleAction(*f))
                 ++undos;
             // The first undo makes room for its redo too.
             EXPECT_EQ(undos, 29);
             EXPECT_EQ(x("A"), 3) << "the first two states went";
         }},
        {"a full store with a redo pending: eviction, then the redo goes",
         [&] {
             FigureDeTest g;
             for (int k = 1; k <= 30; ++k) {
                 etat(k);
                 ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             }
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_EQ(NombreClichesFrigo(), 29u);
             ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             ASSERT_TRUE(f->RetablissementPossible);
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             EXPECT_EQ(NombreClichesFrigo(), 29u);
             EXPECT_FALSE(f->RetablissementPossible);
             EXPECT_FALSE(AnnuleAnnulation(*f));
         }},
        {"eviction: among the others the most, ties to the first registered",
         [&] {
             EXPECT_EQ(EvictionPour({3, 12, 15}, 2), (std::vector<int>{3, 11, 16}));
             EXPECT_EQ(EvictionPour({7, 23}, 1), (std::vector<int>{6, 24}));
             EXPECT_EQ(EvictionPour({6, 6, 6, 4, 8}, 4), (std::vector<int>{5, 6, 6, 4, 9}));
             EXPECT_EQ(EvictionPour({6, 6, 6, 3, 9}, 4), (std::vector<int>{6, 6, 6, 3, 9}));
             EXPECT_EQ(EvictionPour({6, 6, 6, 6, 6}, 4), (std::vector<int>{5, 6, 6, 6, 7}));
         }},
        {"eviction before the store is full: the same rule from any counts",
         [&] {
             const struct {
                 std::vector<int> avant;
                 std::size_t pour;
                 std::vector<int> apres;
             } lignes[] = {
                 {{6, 5}, 1, {5, 5}},       {{7, 20}, 1, {6, 20}}, {{7, 3}, 1, {6, 3}},
                 {{6, 9}, 1, {6, 8}},       {{6, 8}, 1, {5, 8}},   {{7, 7, 16}, 2, {6, 7, 16}},
                 {{3, 3, 2}, 2, {2, 3, 2}}, {{12}, 0, {11}},       {{0, 5}, 1, {0, 4}},
                 {{0, 0}, 1, {0, 0}},
             };
             for (const auto& l : lignes)
                 EXPECT_EQ(EvictionPour(l.avant, l.pour, true), l.apres)
                     << ::testing::PrintToString(l.avant) << " for " << l.pour;
         }},
        {"a figure whose last snapshot is evicted has nothing to undo",
         [&] {
             std::vector<std::unique_ptr<FigureDeTest>> autres;
             VideListeFigures();
             ASSERT_TRUE(AjouteFigureAListe(*f));
             for (int k = 0; k < 22; ++k) {
                 autres.push_back(std::make_unique<FigureDeTest>());
                 ASSERT_TRUE(AjouteFigureAListe(**autres.back()));
                 ASSERT_TRUE(MetAuFrigo(**autres.back(), **autres.back()));
             }
             for (int k = 0; k < 8; ++k)
                 ASSERT_TRUE(MetAuFrigo(*f, *f));
             ASSERT_TRUE(MetAuFrigo(*f, *f));
             const Figure& premiere = **autres.front();
             EXPECT_EQ(NombreClichesFigure(&premiere), 0);
             EXPECT_FALSE(premiere.AnnulationPossible);
             EXPECT_TRUE((*autres[1])->AnnulationPossible);
             EXPECT_EQ(NombreClichesFigure(&*f), 9);
             VideListeFigures();
         }},
        {"a removed entry moves the later ones down",
         [&] {
             FigureDeTest g;
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             EXPECT_EQ(DernierClicheFigure(&*f), 3u);
             OublieClichesFigure(&*g);
             EXPECT_EQ(DernierClicheFigure(&*f), 2u);
             EXPECT_EQ(NombreClichesFigure(&*f), 2);
         }},
        {"nothing to undo or redo",
         [&] {
             EXPECT_FALSE(AnnuleAction(*f));
             EXPECT_FALSE(AnnuleAnnulation(*f));
             f->AnnulationPossible = true; // its snapshots went meanwhile
             EXPECT_FALSE(AnnuleAction(*f));
             EXPECT_FALSE(f->AnnulationPossible);
             f->RetablissementPossible = true;
             EXPECT_FALSE(AnnuleAnnulation(*f));
             EXPECT_FALSE(f->RetablissementPossible);
         }},
        {"two levels of undo, one of redo",
         [&] {
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             etat(2);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 1);
             EXPECT_EQ(NombreClichesFigure(&*f), 2);
             EXPECT_TRUE(f->AnnulationPossible && f->RetablissementPossible);
             EXPECT_TRUE(ExecutionImmediate);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 0);
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             EXPECT_TRUE(f->AnnulationPossible && f->RetablissementPossible);
             ASSERT_TRUE(AnnuleAnnulation(*f));
             EXPECT_EQ(x("A"), 1);
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             EXPECT_FALSE(AnnuleAnnulation(*f)) << "the second state's redo went";
             EXPECT_EQ(x("A"), 1);
         }},
        {"undo, redo, undo: one snapshot at each step",
         [&] {
             ASSERT_TRUE(un_cliche());
             for (double attendu : {0, 1, 0}) {
                 ASSERT_TRUE(attendu == 0 ? AnnuleAction(*f) : AnnuleAnnulation(*f));
                 EXPECT_EQ(x("A"), attendu);
                 EXPECT_EQ(NombreClichesFigure(&*f), 1);
                 EXPECT_TRUE(f->Modifiee);
             }
         }},
        {"a change after an undo: no redo",
         [&] {
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             etat(5);
             EXPECT_FALSE(AnnuleAnnulation(*f));
             EXPECT_EQ(x("A"), 5);
         }},
        {"undoing while the store is full of another figure's keeps the right snapshot",
         [&] {
             FigureDeTest g;
             for (int k = 0; k < 3; ++k) {
                 etat(k);
                 ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             }
             for (int k = 0; k < 27; ++k)
                 ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             etat(3);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 2);
             EXPECT_EQ(NombreClichesFigure(&*g), 26);
         }},
        {"redo keeps the session fields",
         [&] {
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(AnnuleAction(*f));
             f->TraitsEpais = true;
             f->ImageLimitee = true;
             ASSERT_TRUE(AnnuleAnnulation(*f));
             EXPECT_TRUE(f->TraitsEpais);
             EXPECT_TRUE(f->ImageLimitee);
             EXPECT_EQ(x("A"), 1);
         }},
        {"the clock timer follows the period a snapshot brings back, only while the "
         "clock runs and the figure has a window",
         [&] {
             static std::vector<std::pair<char, UINT>> appels;
             Fenetres().SetTimer = [](HWND, UINT id, UINT periode) -> UINT {
                 appels.emplace_back('S', id * 10000 + periode);
                 return id;
             };
             Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
                 appels.emplace_back('K', id);
                 return 1;
             };
             // The snapshot's period line (none: the reset's 100 ms), the clock and
             // period before the undo, and whether it is a redo that brings it back.
             struct Horloge {
                 const char* ligne;
                 bool active;
                 std::uint16_t periode;
                 bool fenetre;
                 bool refait;
                 std::uint16_t periodeApres;
                 std::vector<std::pair<char, UINT>> attendus;
             };
             const Horloge horloges[] = {
                 {"Heure mise à jour toutes les 500 ms",
                  true,
                  100,
                  true,
                  false,
                  500,
                  {{'K', 271}, {'S', 2710500}}},
                 {"Heure mise à jour toutes les 500 ms", false, 100, true, false, 500, {}},
                 {"Heure mise à jour toutes les 500 ms", true, 500, true, false, 500, {}},
                 {"Heure mise à jour toutes les 500 ms", true, 100, false, false, 500, {}},
                 // A timer left at the old rate would run out of step with its field.
                 {nullptr, true, 500, true, false, 100, {{'K', 271}, {'S', 2710100}}},
                 {"Heure mise à jour toutes les 1000 ms",
                  true,
                  500,
                  true,
                  true,
                  1000,
                  {{'K', 271}, {'S', 2711000}}},
                 {"Heure mise à jour toutes les 500 ms", true, 500, true, true, 500, {}},
             };
             for (const Horloge& h : horloges) {
                 InitialiseFigure(*f);
                 InitFrigo();
                 const std::string lignes =
                     std::string("A point libre\r\n") + (h.ligne ? h.ligne : "") + "\r\n";
                 if (h.refait) {
                     // The snapshot to bring back is the redo of an undo to 500 ms.
                     ASSERT_EQ(Execute({"A point libre", "Heure mise à jour toutes les 500 ms"}),
                               0);
                     ASSERT_TRUE(METAUFRIGO(&*f, &*f));
                     ASSERT_EQ(Execute({h.ligne}), 0);
                     ASSERT_TRUE(AnnuleAction(*f));
                     ASSERT_EQ(f->PeriodeHorloge, 500);
                 } else {
                     ASSERT_EQ(Execute(lignes), 0);
                     ASSERT_TRUE(METAUFRIGO(&*f, &*f));
                 }
                 f->PeriodeHorloge = h.periode;
                 f->HorlogeActive = h.active;
                 f->FenetreHote = h.fenetre ? reinterpret_cast<HWND>(0x10) : nullptr;
                 appels.clear();
                 ASSERT_TRUE(h.refait ? AnnuleAnnulation(*f) : AnnuleAction(*f));
                 f->FenetreHote = nullptr;
                 const std::string quoi =
                     std::string(h.ligne ? h.ligne : "-") + " " + std::to_string(h.active) + " " +
                     std::to_string(h.periode) + " " + std::to_string(h.fenetre) + " " +
                     std::to_string(h.refait);
                 EXPECT_EQ(f->PeriodeHorloge, h.periodeApres) << quoi;
                 EXPECT_EQ(f->HorlogeActive, h.active) << quoi;
                 EXPECT_EQ(appels, h.attendus) << quoi;
             }
             Fenetres().SetTimer = nullptr;
             Fenetres().KillTimer = nullptr;
         }},
        {"a change drops the figure's own redo, not the store's newest snapshot",
         [&] {
             FigureDeTest g;
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             EXPECT_EQ(DernierClicheFigure(&*g), 1u);
             EXPECT_EQ(DernierClicheFigure(&*f), 2u);
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             EXPECT_FALSE(f->RetablissementPossible);
             OublieClichesFigure(&*g);
         }},
        {"undo and redo mark the figure modified and bring the comment back as it was",
         [&] {
             ASSERT_EQ(f->CommentaireFigure, nullptr);
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             f->CommentaireFigure = new char[4];
             std::strcpy(f->CommentaireFigure, "abc");
             f->Modifiee = false;
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(f->CommentaireFigure, nullptr);
             EXPECT_TRUE(f->Modifiee);
             f->Modifiee = false;
             ASSERT_TRUE(AnnuleAnnulation(*f));
             ASSERT_NE(f->CommentaireFigure, nullptr);
             EXPECT_STREQ(f->CommentaireFigure, "abc");
             EXPECT_TRUE(f->Modifiee);
         }},
        {"redo keeps the background and defers the snapshot's start-up lines",
         [&] {
             ExecutionImmediate = false; // as a file is read
             ASSERT_EQ(Execute({"A point libre", "   Objet libre A, paramètres: 0, 0",
                                "Démarrer en mode trace"}),
                       0);
             ExecutionImmediate = true;
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             etat(1);
             ASSERT_TRUE(AnnuleAction(*f));
             f->FondBlanc = false;
             ASSERT_TRUE(AnnuleAnnulation(*f));
             EXPECT_EQ(x("A"), 1);
             EXPECT_FALSE(f->FondBlanc);
             EXPECT_FALSE(f->TraceActive);
             ASSERT_NE(f->ParagrapheDiffere, nullptr);
             EXPECT_NE(std::string(f->ParagrapheDiffere).find("mode trace"), std::string::npos);
             EXPECT_TRUE(ExecutionImmediate);
         }},
        {"redoing while the store is full keeps the right snapshot",
         [&] {
             FigureDeTest g;
             for (int k = 0; k < 3; ++k) {
                 etat(k);
                 ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             }
             for (int k = 0; k < 27; ++k)
                 ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             etat(3);
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_TRUE(METAUFRIGO(&*g, &*g));
             ASSERT_EQ(NombreClichesFrigo(), kMaxClichesFrigo);
             ASSERT_TRUE(AnnuleAnnulation(*f));
             EXPECT_EQ(x("A"), 3);
             EXPECT_EQ(NombreClichesFigure(&*g), 26);
             EXPECT_EQ(NombreClichesFigure(&*f), 3);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 2);
             OublieClichesFigure(&*g);
         }},
        {"a text put in place of the figure after an undo drops the redo",
         [&] {
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(AnnuleAction(*f));
             std::uint16_t ligne = 0;
             ASSERT_TRUE(RecreeFigureDapresTexte(
                 *f, Cp("Z point libre\r\n   Objet libre Z, paramètres: 2, 2\r\n").c_str(),
                 ligne));
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 0);
             EXPECT_FALSE(AnnuleAction(*f)) << "the undone state is not in the past";
             EXPECT_EQ(x("A"), 0);
         }},
        {"a text run again after an undo drops the redo",
         [&] {
             ASSERT_TRUE(un_cliche());
             ASSERT_TRUE(AnnuleAction(*f));
             ASSERT_EQ(ReexecuteTexteFigure(
                           *f, Cp("A point libre\r\n   Objet libre A, paramètres: 7, 0\r\n").c_str()),
                       0);
             EXPECT_FALSE(AnnuleAnnulation(*f));
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             etat(8);
             ASSERT_TRUE(AnnuleAction(*f));
             EXPECT_EQ(x("A"), 7);
             EXPECT_FALSE(AnnuleAction(*f)) << "the undone state is not in the past";
             EXPECT_EQ(x("A"), 7);
         }},
    };
    JoueLesCas(
        cas,
        [&] {
            InitFrigo();
            InitialiseFigure(*f);
        },
        [] { InitFrigo(); });
}


} // namespace
} // namespace kormila::test
