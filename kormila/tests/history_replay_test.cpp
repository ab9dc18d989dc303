// Stepping through a figure's construction.
#include "history_replay.h"

#include <gtest/gtest.h>

#include <string>

#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

int& Repeints() {
    static int n = 0;
    return n;
}

class Historique : public ::testing::Test {
protected:
    void SetUp() override {
        Repeints() = 0;
        Vue().PeintEnPlace = [](Figure&) { ++Repeints(); };
    }
    test::FigureDeTest f;
};

TEST_F(Historique, FigureWithoutStepsHasNoHistory) {
    unsigned char phrase[256] = {};
    KormilaBool fin = 0;
    EXPECT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 0);
    f.Ajoute(20, 119, "K1", {});
    f.Ajoute(20, 119, "K2", {});
    EXPECT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 0) << "command objects are no steps";
    EXPECT_FALSE(f->HistoriqueActif);
}

TEST_F(Historique, SingleStepEndsAtOnce) {
    f.Ajoute(20, 119, "K1", {});
    f.Ajoute(1, 1, "A", {0, 0});
    std::string phrase;
    bool fin = false;
    ASSERT_TRUE(InitHistorique(*f, phrase, fin));
    EXPECT_TRUE(fin);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(f->ObjetHistorique, 10);
}

TEST_F(Historique, StepsSkipCommandsAndHideForbiddenObjects) {
    f.Ajoute(1, 1, "A", {0, 0});               // 9
    f.Ajoute(20, 119, "K1", {});               // 10, skipped
    const int b = f.Ajoute(1, 1, "B", {1, 0}); // 11, access forbidden
    f.Ajoute(3, 39, "d1", {}, {9, 11});        // 12
    f->ObjetsFigure[b].Drapeaux |= kDrapeauAccesInterdit;

    unsigned char phrase[256] = {};
    KormilaBool fin = 1;
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    EXPECT_EQ(fin, 0);
    EXPECT_TRUE(f->HistoriqueActif);
    EXPECT_EQ(f->ObjetHistorique, 9);
    EXPECT_NE(std::string(reinterpret_cast<char*>(phrase + 1), phrase[0]).find('A'),
              std::string::npos);

    AVANCEHISTORIQUE(&*f, phrase, &fin);
    EXPECT_EQ(f->ObjetHistorique, b);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(phrase + 1), phrase[0]),
              "Objet d'acc\xE8s interdit");
    EXPECT_EQ(fin, 0);

    AVANCEHISTORIQUE(&*f, phrase, &fin);
    EXPECT_EQ(f->ObjetHistorique, 12);
    EXPECT_EQ(fin, 1);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(Repeints(), 2);

    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    ABANDONNEHISTORIQUE(&*f);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(Repeints(), 3);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class HistoriqueParTexte : public CasDeTexte {};

// A step whose object is protected with a limited reminder shows its name and
// kind only.
TEST_F(HistoriqueParTexte, ALimitedReminderShowsNameAndKind) {
    for (const char* l : {"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
                          "Objets protégés à rappel limité: C"})
        Applique(l);
    f->ObjetHistorique = std::uint8_t(Objet("C"));
    EXPECT_EQ(PhraseObjetHistorique(*f), "\\C;s:C\\ cercle");
}

} // namespace
} // namespace kormila::test
