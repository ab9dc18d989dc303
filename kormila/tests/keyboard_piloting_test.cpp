#include "keyboard_piloting.h"

#include <gtest/gtest.h>

#include <vector>

#include "accessors.h"
#include "language_fixture.h"
#include "movement_export.h"
#include "pilot_marking.h"
#include "registry.h"
#include "style.h"

namespace kormila {
namespace {

struct Envoi {
    HWND fenetre;
    UINT message;
    WPARAM wParam;
};

std::vector<Envoi>& Envois() {
    static std::vector<Envoi> envois;
    return envois;
}

LRESULT NoteEnvoi(HWND fenetre, UINT message, WPARAM wParam, LPARAM) {
    Envois().push_back({fenetre, message, wParam});
    return 0;
}

class Pilotage : public test::TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        Envois().clear();
        Fenetres().SendMessage = &NoteEnvoi;
        f->FenetreHote = reinterpret_cast<HWND>(0x51);
    }
    void TearDown() override {
        VideListeFigures();
        TexteFigure::TearDown();
    }
    void Charge(std::initializer_list<std::string_view> lignes) {
        ASSERT_EQ(Execute(lignes), 0) << (Boites().empty() ? "" : Boites()[0].texte);
    }
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
    Real6& Slot(std::string_view nom, int k) { return SlotValeur(*f, Objet(nom), k); }
    void Pilote(std::string_view nom) {
        ChoisitObjetPilote(*f, Objet(nom));
        ASSERT_EQ(f->ObjetPilote, Objet(nom));
    }
    void Boucle(std::string_view nom) {
        ChangeDrapeau(kDrapeauBit4, true, f->ObjetsFigure[std::size_t(Objet(nom))]);
    }
    int Exports() {
        int n = 0;
        for (const auto& e : Envois())
            n += e.message == 2054;
        return n;
    }
};

TEST_F(Pilotage, NothingPilotedOrInvalidMovesNothing) {
    Charge({"A point libre", "Objet libre A, paramètres: 1, 2"});
    EXPECT_FALSE(PiloteClavier(*f, kToucheHaut));
    Pilote("A");
    f->ObjetsFigure[std::size_t(Objet("A"))].NonValide = true;
    EXPECT_FALSE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("A", 2), 2);
    EXPECT_EQ(Exports(), 0);
}

TEST_F(Pilotage, PointOnASegmentStopsAtItsEnd) {
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 0, 0",
            "Objet libre B, paramètres: 10, 0", "M point libre sur le segment [AB]",
            "Objet libre M, paramètre: 0.95"});
    Slot("M", 4) = 0.1;
    Pilote("M");
    // The segment runs to the right: right increases, up (no vertical extent) decreases.
    EXPECT_EQ(f->SensTouchesPilotage, (std::array<std::uint8_t, 4>{3, 2, 2, 3}));
    EXPECT_TRUE(PiloteClavier(*f, kToucheDroite));
    EXPECT_EQ(V("M", 3), 1.0);
    EXPECT_DOUBLE_EQ(V("M", 1), 10);
    EXPECT_FALSE(PiloteClavier(*f, kToucheDroite));
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("M", 3), 0.9);
    EXPECT_EQ(Exports(), 2);
    EXPECT_TRUE(f->Modifiee);
}

TEST_F(Pilotage, AVanishedLengthGivesNoStep) {
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 1, 1",
            "Objet libre B, paramètres: 1, 1", "M point libre sur le segment [AB]",
            "Objet libre M, paramètre: 0.5", "t réel libre de [2 2]"});
    Boucle("M"); // a step in figure units, over a segment of length 0
    EXPECT_EQ(PasEffectif(*f, Objet("M")), 0);
    EXPECT_EQ(PasEffectif(*f, Objet("t")), 0);
}

TEST_F(Pilotage, PointInACadreMovesByFractionsOfItsSides) {
    Charge({"A point libre", "B point libre", "Objet libre A, paramètres: 0, 0",
            "Objet libre B, paramètres: 10, 2", "cd cadre de diagonale [AB]",
            "P point libre dans le cadre cd", "Objet libre P, paramètres: 0.5, 0.5"});
    Boucle("P"); // the step is in figure units, not window widths
    Slot("P", 5) = 0.5;
    Pilote("P");
    EXPECT_TRUE(PiloteClavier(*f, kToucheDroite));
    EXPECT_DOUBLE_EQ(V("P", 3), 0.55);
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("P", 4), 0.75);
    Slot("P", 4) = 0.9;
    // At the edge it stays, yet the step is a move: recomputed and exported.
    const int avant = Exports();
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("P", 4), 0.9);
    EXPECT_EQ(Exports(), avant + 1);
}

TEST_F(Pilotage, LoopedVariables) {
    Charge({"t réel libre de [0 10]", "Objet libre t, paramètre: 9.5", "u réel libre de [0 10]",
            "Objet libre u, paramètre: 9.5", "n entier libre de [1 5]",
            "Objet libre n, paramètre: 5", "e entier libre de [1.5 2.5]",
            "Objet libre e, paramètre: 2", "Pilotage en boucle pour: t, n, e"});
    for (const char* nom : {"t", "u"})
        Slot(nom, 5) = 1; // d = 0.1 of the interval
    Pilote("t");
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_NEAR(V("t", 4), 0.05, 1e-12);
    EXPECT_NEAR(V("t", 1), 0.5, 1e-12);

    Pilote("u");
    EXPECT_TRUE(PiloteClavier(*f, kToucheDroite));
    EXPECT_EQ(V("u", 4), 1.0);
    EXPECT_FALSE(PiloteClavier(*f, kToucheDroite));

    Slot("n", 5) = 1;
    Pilote("n");
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("n", 1), 1);
    EXPECT_TRUE(PiloteClavier(*f, kToucheBas));
    EXPECT_DOUBLE_EQ(V("n", 1), 5);

    // One whole number in the interval: a looped step has nowhere to go.
    Slot("e", 5) = 1;
    Pilote("e");
    const Real6 avant = V("e", 4);
    EXPECT_FALSE(PiloteClavier(*f, kToucheHaut));
    EXPECT_EQ(V("e", 4), avant);
}

TEST_F(Pilotage, StepIsScaledByPlusAndMinus) {
    Charge({"k réel libre", "m entier libre", "Objet libre k, paramètre: 1"});
    Slot("k", 2) = 0.25;
    Pilote("k");
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(V("k", 1), 1.25);
    EXPECT_TRUE(MultipliePasPilotage(*f, 2));
    EXPECT_DOUBLE_EQ(V("k", 2), 0.5);
    ChangeDrapeau(kDrapeauNonModifiable, true, f->ObjetsFigure[std::size_t(Objet("k"))]);
    EXPECT_FALSE(MultipliePasPilotage(*f, 2));
    EXPECT_DOUBLE_EQ(V("k", 2), 0.5);

    Slot("m", 2) = 1;
    Pilote("m");
    EXPECT_FALSE(MultipliePasPilotage(*f, 0.5)); // an integer step stays at least 1
    EXPECT_DOUBLE_EQ(V("m", 2), 1);
    EXPECT_TRUE(MultipliePasPilotage(*f, 2));
    EXPECT_DOUBLE_EQ(V("m", 2), 2);
}

// A is stuck to T, the meeting point of (AC) with the line y = 1, which A starts on.
class Collage : public Pilotage {
protected:
    void SetUp() override {
        Pilotage::SetUp();
        Charge({"A point libre", "C point libre", "D point libre", "E point libre",
                "Objet libre A, paramètres: 1, 1", "Objet libre C, paramètres: 0, 0",
                "Objet libre D, paramètres: 0, 1", "Objet libre E, paramètres: 1, 1",
                "T point d'intersection des droites (AC) et (DE)",
                "Le point A doit coller au point T"});
        Boucle("A");
        Slot("A", 3) = 1;
        Pilote("A");
    }
};

TEST_F(Collage, StuckPointFollowsItsTarget) {
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut)); // A to (1, 2) makes T (0.5, 1)
    EXPECT_DOUBLE_EQ(V("A", 1), 0.5);
    EXPECT_DOUBLE_EQ(V("A", 2), 1);
    EXPECT_EQ(Exports(), 1);
}

TEST_F(Collage, StuckPointRevertsWhenItsTargetIsLost) {
    EXPECT_TRUE(PiloteClavier(*f, kToucheBas)); // (AC) would run along y = 0
    EXPECT_DOUBLE_EQ(V("A", 1), 1);
    EXPECT_DOUBLE_EQ(V("A", 2), 1);
    EXPECT_FALSE(Entree("T").NonValide);
    EXPECT_EQ(Exports(), 0);
}

TEST_F(Pilotage, MovesAreExportedIntoImportingFigures) {
    Charge({"a réel libre", "b réel libre", "Objet libre a, paramètre: 1"});
    test::FigureDeTest autre;
    ASSERT_EQ(ExecuteTexteFigure(*autre, test::Cp("a réel libre\r\nc réel libre\r\n"), 1), 0);
    autre->ImportActif = true;
    test::FigureDeTest exportatrice; // a third open figure, importing nothing
    ASSERT_TRUE(AjouteFigureAListe(*exportatrice));
    ASSERT_TRUE(AjouteFigureAListe(*f));
    ASSERT_TRUE(AjouteFigureAListe(*autre));
    Slot("a", 2) = 0.5;
    Pilote("a");
    const Real6 c = ValeurObjet1(*autre, ObjetDeNom(*autre, "c"));
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(ValeurObjet1(*autre, ObjetDeNom(*autre, "a")), 1.5);
    EXPECT_DOUBLE_EQ(ValeurObjet1(*autre, ObjetDeNom(*autre, "c")), c); // no "c" to follow
    ASSERT_EQ(Envois().size(), 1u);
    EXPECT_EQ(Envois()[0].wParam, kMouvementClavier);

    // Export forbidden: no message, no import.
    f->ExportationAutorisee = false;
    EXPECT_TRUE(PiloteClavier(*f, kToucheHaut));
    EXPECT_DOUBLE_EQ(ValeurObjet1(*autre, ObjetDeNom(*autre, "a")), 1.5);
    EXPECT_EQ(Envois().size(), 1u);
    LibereTexteFigure(autre->CommentaireFigure);
}

} // namespace
} // namespace kormila
