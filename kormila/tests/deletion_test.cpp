#include "deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessors.h"
#include "figure_fixture.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

std::vector<std::string> boites;
int instantanes = 0;

// Points A, B (9, 10), segment [AB] (11), point C (12) and segment [BC] (13)
// limited by point C standing in for a frame.
class Suppression : public ::testing::Test {
protected:
    void SetUp() override {
        boites.clear();
        instantanes = 0;
        Fenetres().MessageBox = [](HWND, const char* texte, const char*, UINT) {
            boites.emplace_back(texte);
            return kIDOK;
        };
        Annulation().MetAuFrigo = [](Figure&, const Figure&) { return ++instantanes > 0; };
        a = f.Ajoute(1, 1, "A", {0, 0});
        b = f.Ajoute(1, 1, "B", {1, 0});
        ab = f.Ajoute(2, 47, "", {}, {a, b});
        c = f.Ajoute(1, 1, "C", {0, 1});
        bc = f.Ajoute(2, 47, "", {}, {b, c});
    }
    void TearDown() override { Fenetres() = {}; }
    static Ensemble De(std::initializer_list<int> objets) {
        Ensemble e;
        for (int i : objets)
            e.set(static_cast<std::size_t>(i));
        return e;
    }
    std::string Nom(int i) { return std::string(NomObjet(*f, i).view()); }

    test::GardeServices<ServicesAnnulation> annulation{Annulation()};
    test::FigureDeTest f;
    int a = 0, b = 0, ab = 0, c = 0, bc = 0;
};

TEST_F(Suppression, NothingIsDeletedWhenNoSnapshotCanBeFiled) {
    Annulation().MetAuFrigo = [](Figure&, const Figure&) { return false; };
    EXPECT_FALSE(SupprimeSelection(*f, De({a})));
    EXPECT_EQ(f->NombreObjets, 13);
    EXPECT_FALSE(f->Modifiee);
}

TEST_F(Suppression, DeletesDependantsAndRenumbersEveryReference) {
    f->ObjetPilote = static_cast<std::uint8_t>(bc);
    f->UniteParDefaut = static_cast<std::uint8_t>(a);
    f->ObjetModifie = static_cast<std::uint8_t>(c);
    f->SelectionTrace = De({2, b, bc});
    f->ObjetsFigure[bc].PointColle = static_cast<std::uint8_t>(a);

    ASSERT_TRUE(SupprimeSelection(*f, De({a})));
    EXPECT_EQ(instantanes, 1);
    EXPECT_TRUE(f->Modifiee);
    ASSERT_EQ(f->NombreObjets, 11);
    EXPECT_EQ(Nom(9), "B");
    EXPECT_EQ(Nom(10), "C");
    EXPECT_EQ(Antecedent1(*f, 11), 9);
    EXPECT_EQ(Antecedent2(*f, 11), 10);
    EXPECT_EQ(f->ObjetPilote, 11);
    EXPECT_EQ(f->ObjetModifie, 10);
    EXPECT_EQ(f->UniteParDefaut, 0); // a deleted default unit leaves none, not 7
    EXPECT_EQ(f->ObjetsFigure[11].PointColle, 0);
    EXPECT_EQ(f->SelectionTrace, De({9, 11})); // members below 4 dropped
}

TEST_F(Suppression, DeletingThePilotedObjectLeavesNone) {
    f->ObjetPilote = static_cast<std::uint8_t>(bc);
    ASSERT_TRUE(SupprimeSelection(*f, De({bc})));
    EXPECT_EQ(f->ObjetPilote, 0);
    EXPECT_EQ(f->NombreObjets, 12);
}

TEST_F(Suppression, AProtectedDependantRefusesTheWholeDeletion) {
    ChangeDrapeau(2, true, f->ObjetsFigure[bc]);
    EXPECT_FALSE(SupprimeSelection(*f, De({a, c})));
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("La suppression de C entra"), std::string::npos) << boites[0];
    EXPECT_EQ(instantanes, 0);
    EXPECT_EQ(f->NombreObjets, 13);
    // The history deletion ignores protection.
    SupprimeEnsemble(*f, De({c}));
    EXPECT_EQ(f->NombreObjets, 11);
}

TEST_F(Suppression, DeletedFrameLeavesItsObjectsUnlimited) {
    f->ObjetsFigure[ab].CadreLimite = static_cast<std::uint8_t>(c);
    f->ObjetsFigure[bc].CadreLimite = static_cast<std::uint8_t>(c);
    SupprimeEnsemble(*f, De({c}));
    ASSERT_EQ(f->NombreObjets, 11);
    EXPECT_EQ(f->ObjetsFigure[ab].CadreLimite, 0);
}

TEST_F(Suppression, ExpressionListsAreRenumbered) {
    const int k = f.Ajoute(8, 89, "k", {1}, {});
    f.AjouteExpression(k, {c});
    SupprimeEnsemble(*f, De({a}));
    ASSERT_EQ(f->NombreObjets, 12);
    const auto& e = f->ExpressionsObjets[f->ObjetsFigure[12].PremiereExpression];
    EXPECT_EQ(f->PoolListes[e.DebutListe + 3u], 10);
}

TEST_F(Suppression, NothingBelowNineAndEmptySetsAreRefused) {
    EXPECT_FALSE(SupprimeSelection(*f, De({1, 4, 8})));
    EXPECT_FALSE(ProtegeSelection(*f, {}, true));
    SupprimeEnsemble(*f, De({7}));
    EXPECT_EQ(f->NombreObjets, 13);
    EXPECT_EQ(instantanes, 0);
}

TEST_F(Suppression, ProtectingClearsTheRedefinitionOnlyFlag) {
    ChangeDrapeau(64, true, f->ObjetsFigure[ab]);
    ASSERT_TRUE(ProtegeSelection(*f, De({ab}), true));
    EXPECT_TRUE(EstProtege(f->ObjetsFigure[ab]));
    EXPECT_FALSE(ProtegeSaufRedefinition(f->ObjetsFigure[ab]));
    ASSERT_TRUE(ProtegeSelection(*f, De({ab}), false));
    EXPECT_FALSE(EstProtege(f->ObjetsFigure[ab]));
    EXPECT_EQ(instantanes, 2);
}

} // namespace
} // namespace kormila
