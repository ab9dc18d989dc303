#include "deletion.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "accessors.h"
#include "change_fixture.h"
#include "computation.h"
#include "datum_values.h"
#include "error_report.h"
#include "figure_fixture.h"
#include "kormila.h"
#include "language_fixture.h"
#include "services.h"
#include "style.h"
#include "undo_store.h"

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
    EXPECT_EQ(f->UniteParDefaut, 0); // a deleted default unit leaves none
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

// The predefined objects stay; what is built on them goes with them.
TEST_F(Suppression, PredefinedObjectsStayAndWhatIsBuiltOnThemGoes) {
    // Nothing is built on them: nothing goes, yet the command is done.
    EXPECT_TRUE(SupprimeSelection(*f, De({1, 4, 8})));
    EXPECT_EQ(instantanes, 1);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(f->NombreObjets, 13);
    EXPECT_FALSE(ProtegeSelection(*f, {}, true));
    EXPECT_EQ(instantanes, 1);
    f->ObjetsFigure[bc].UniteObjet = 7;
    SupprimeEnsemble(*f, De({7}));
    EXPECT_EQ(f->NombreObjets, 12);
    EXPECT_EQ(Nom(7), "Uoxy");
    EXPECT_EQ(f->ObjetsFigure[7].GenreObjet, 10);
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

namespace kormila::test {
namespace {

constexpr unsigned kWmCommand = 0x0111;

// A figure made from its text, deleted and protected through the figure
// window's commands, as the host sends them.
class SuppressionParCommande : public TexteFigure {
protected:
    void SetUp() override {
        TexteFigure::SetUp();
        Historique() = HistoriqueDuLangage();
        Reprend();
    }
    void Reprend() {
        InitialiseFigure(*f);
        ASSERT_EQ(Execute({"A point libre", "   Objet libre A, paramètres: 0, 0", "B point libre",
                           "   Objet libre B, paramètres: 4, 0", "Segment [AB]",
                           "C cercle de centre A passant par B"}),
                  0);
        f->AnnulationPossible = false;
        f->Modifiee = false;
    }
    bool Commande(unsigned commande, const std::vector<int>& objets) {
        std::array<std::uint8_t, 32> octets{};
        for (int i : objets)
            octets[std::size_t(i) / 8] |= std::uint8_t(1u << (i % 8));
        KormilaMessageFenetre msg{nullptr, kWmCommand, commande,
                                  reinterpret_cast<std::intptr_t>(octets.data()), 0};
        return TRAITEMESSAGEQV(&*f, &msg) != 0;
    }
    std::string Noms() {
        std::string s;
        for (int i = 9; i <= f->NombreObjets; ++i)
            s.append(s.empty() ? "" : ",").append(NomObjet(*f, i).view());
        return s;
    }
};

// Deletion through command 140: the chosen set is closed over its dependents,
// predefined members included, and only user objects go.
TEST_F(SuppressionParCommande, ClosesTheChosenSetOverItsDependentsFirst) {
    struct Cas {
        const char* quoi;
        std::vector<const char*> lignes;
        std::vector<int> ensemble;
        bool resultat;
        const char* restent;
        const char* boite; // "" when none is shown
    };
    const std::vector<Cas> cas = {
        {"a point on Roxy goes with Roxy, which stays",
         {"P point de coordonnées (1,2) dans le repère Roxy"},
         {4},
         true,
         "A,B,AB,C",
         ""},
        {"a length measured in Uoxy goes with Uoxy", {"d = AB"}, {7}, true, "A,B,AB,C", ""},
        {"o and A delete what A alone does", {}, {1, 9}, true, "B", ""},
        {"a circle on o protected: the refusal names o",
         {"C2 cercle de centre o passant par A", "Objets protégés: C2"},
         {1},
         false,
         "A,B,AB,C,C2",
         "La suppression de o entraînerait\ncelle d'un objet protégé."},
        {"a protected number on the clock names time",
         {"k = time", "Objets protégés: k"},
         {8},
         false,
         "A,B,AB,C,k",
         "La suppression de time entraînerait\ncelle d'un objet protégé."},
        {"nothing built on i: nothing goes, yet it is filed and done", {}, {5}, true, "A,B,AB,C",
         ""},
        {"the empty set", {}, {}, false, "A,B,AB,C", ""},
        {"a protected object chosen itself goes", {"Objets protégés: C"}, {12}, true, "A,B,AB", ""},
        {"protected except from a redefinition guards too",
         {"Protéger C sauf d'une redéfinition"},
         {9},
         false,
         "A,B,AB,C",
         "La suppression de A entraînerait\ncelle d'un objet protégé."},
        {"protected with a limited reminder guards too",
         {"Objets protégés à rappel limité: C"},
         {9},
         false,
         "A,B,AB,C",
         "La suppression de A entraînerait\ncelle d'un objet protégé."},
        {"a circle on A and B does not depend on [AB]",
         {"D cercle de diamètre [AB]", "Objets protégés: D"},
         {11},
         true,
         "A,B,C,D",
         ""},
        {"gaps in the set", {"E point libre", "F point libre"}, {10, 13}, true, "A,F", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Reprend();
        for (const char* l : c.lignes)
            ASSERT_EQ(Ligne(l), 0) << l;
        f->AnnulationPossible = false;
        f->Modifiee = false;
        Boites().clear();
        EXPECT_EQ(Commande(140, c.ensemble), c.resultat);
        EXPECT_EQ(Noms(), c.restent);
        EXPECT_EQ(f->AnnulationPossible, c.resultat) << "one snapshot exactly when deleted";
        EXPECT_EQ(f->Modifiee, c.resultat);
        if (*c.boite) {
            ASSERT_EQ(Boites().size(), 1u);
            EXPECT_EQ(Boites()[0].texte, Cp(c.boite));
            EXPECT_EQ(Boites()[0].legende, "ERREUR");
        } else {
            EXPECT_TRUE(Boites().empty());
        }
        EXPECT_EQ(NomObjet(*f, 4).view(), "Roxy");
        EXPECT_EQ(NomObjet(*f, 7).view(), "Uoxy");
    }
}

TEST_F(SuppressionParCommande, TheHistoryLineClosesOverAPredefinedObjectToo) {
    ASSERT_EQ(Ligne("P point de coordonnées (1,2) dans le repère Roxy"), 0);
    ASSERT_EQ(Ligne("k = time"), 0);
    EXPECT_EQ(Ligne("Supprimer Roxy"), 0);
    EXPECT_EQ(Noms(), "A,B,AB,C,k");
    EXPECT_EQ(Ligne("Supprimer time"), 0);
    EXPECT_EQ(Noms(), "A,B,AB,C");
    EXPECT_EQ(f->NombreObjets, 12);
}

TEST_F(SuppressionParCommande, OneUndoBringsTheDeletedObjectsBack) {
    ASSERT_TRUE(Commande(140, {9}));
    EXPECT_EQ(Noms(), "B");
    ASSERT_TRUE(Commande(141, {}));
    EXPECT_EQ(Noms(), "A,B,AB,C");
    EXPECT_EQ(ValeurObjet1(*f, 10), 4);
}

// What the renumbering keeps of the figure's references to objects.
TEST_F(SuppressionParCommande, ReferencesFollowTheRenumbering) {
    ASSERT_EQ(
        Execute({"U unité de longueur (vecteur unitaire vec(A,B))",
                 "Unité de longueur par défaut: U", "E point libre", "d = AB (unité de longueur U)",
                 "F point libre", "a = 2", "v affichage du scalaire a (2 décimales)",
                 "w affichage du scalaire a (2 décimales)",
                 "Hauteur de la zone des affichages: 60"}),
        0);
    const int d = Objet("d");
    ASSERT_EQ(f->ObjetsFigure[std::size_t(d)].UniteObjet, Objet("U"));
    ASSERT_TRUE(Commande(140, {Objet("E")}));
    EXPECT_EQ(f->ObjetsFigure[std::size_t(Objet("d"))].UniteObjet, Objet("U"));
    EXPECT_EQ(f->HauteurZoneAffichages, 60) << "a display remains";
    ASSERT_TRUE(Commande(140, {Objet("v")}));
    EXPECT_EQ(f->HauteurZoneAffichages, 60);
    ASSERT_TRUE(Commande(140, {Objet("w")}));
    EXPECT_EQ(f->HauteurZoneAffichages, 0) << "no display left";

    // The default unit deleted leaves none: a length has no unit to be measured in.
    ASSERT_TRUE(Commande(140, {Objet("U")}));
    EXPECT_EQ(Objet("d"), 0);
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(*f, Cp("AB"), 1, v, erreur);
    EXPECT_EQ(erreur, 550);
    EXPECT_EQ(TexteEntier(*f).find(Cp("Unité de longueur par défaut")), std::string::npos);
    EXPECT_EQ(f->UniteParDefaut, 0);

    // The default frame and the printing cadre deleted.
    ASSERT_EQ(Execute({"R repère (A,vec(i),vec(j)) (graduations: 1,1)", "Repère par défaut: R",
                       "K cadre de diagonale [AB]",
                       "Paramètres d'impression : couleur, largeur de l'image égale à 100 mm, "
                       "limitée à K"}),
              0);
    ASSERT_EQ(f->RepereParDefaut, Objet("R"));
    ASSERT_EQ(f->CadreImpression, Objet("K"));
    ASSERT_TRUE(Commande(140, {Objet("R"), Objet("K")}));
    EXPECT_EQ(f->RepereParDefaut, 0);
    EXPECT_EQ(f->CadreImpression, 0);
    const std::string texte = TexteEntier(*f);
    EXPECT_EQ(texte.find(Cp("Repère par défaut")), std::string::npos);
    EXPECT_NE(texte.find(Cp("limitée à la fenêtre")), std::string::npos) << texte;
}

TEST_F(SuppressionParCommande, ProtectionOfPredefinedAndUserObjects) {
    ASSERT_TRUE(Commande(146, {4}));
    EXPECT_NE(TexteEntier(*f).find(Cp("Objets protégés: Roxy")), std::string::npos);
    EXPECT_TRUE(f->AnnulationPossible);
    ASSERT_EQ(Ligne("Protéger C sauf d'une redéfinition"), 0);
    ASSERT_TRUE(Commande(146, {12}));
    const std::string texte = TexteEntier(*f);
    EXPECT_NE(texte.find(Cp("Objets protégés: Roxy, C")), std::string::npos) << texte;
    EXPECT_EQ(texte.find(Cp("sauf d'une redéfinition")), std::string::npos);
    EXPECT_FALSE(Commande(146, {}));
    EXPECT_FALSE(Commande(159, {}));
}


// Deletion and protection through the window's commands, row by row, on A (9),
// B (10), [AB] (11) and the circle C (12) of centre A through B.
TEST_F(SuppressionParCommande, DeletionAndProtectionRows) {
    auto o = [&](int i) -> ObjetFigure& { return f->ObjetsFigure[std::size_t(i)]; };
    // Deleting `objets` is refused in one box naming `nom`.
    auto refuse = [&](const std::vector<int>& objets, const char* nom) {
        EXPECT_FALSE(Commande(140, objets));
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].texte, Cp(std::string("La suppression de ") + nom +
                                        " entraînerait\ncelle d'un objet protégé."));
    };
    const std::vector<CasJoue> cas = {
        {"what depends on a dependent goes too",
         [&] {
             ASSERT_EQ(Ligne("M milieu du segment [AB]"), 0);
             ASSERT_EQ(Ligne("D cercle de centre M passant par A"), 0);
             ASSERT_TRUE(Commande(140, {10}));
             EXPECT_EQ(Noms(), "A");
             EXPECT_EQ(f->NombreObjets, 9);
         }},
        {"one snapshot per deletion; the command's set is left as it was",
         [&] {
             std::array<std::uint8_t, 32> octets{};
             octets[1] = 1 << 1; // object 9
             const auto avant = octets;
             KormilaMessageFenetre msg{nullptr, kWmCommand, 140,
                                       reinterpret_cast<std::intptr_t>(octets.data()), 0};
             ASSERT_NE(TRAITEMESSAGEQV(&*f, &msg), 0);
             EXPECT_EQ(octets, avant);
             EXPECT_EQ(NombreClichesFigure(&*f), 1);
             ASSERT_TRUE(Commande(141, {}));
             EXPECT_EQ(Noms(), "A,B,AB,C");
             EXPECT_FALSE(Commande(141, {})) << "nothing older";
             EXPECT_EQ(Noms(), "A,B,AB,C");
         }},
        {"a deletion drops the redo",
         [&] {
             ASSERT_TRUE(METAUFRIGO(&*f, &*f));
             ASSERT_EQ(Ligne("E point libre"), 0);
             ASSERT_TRUE(Commande(141, {}));
             ASSERT_TRUE(f->RetablissementPossible);
             ASSERT_TRUE(Commande(140, {12}));
             EXPECT_FALSE(Commande(170, {}));
             EXPECT_EQ(Noms(), "A,B,AB");
         }},
        {"a protected circle on A: refused, named A, nothing filed",
         [&] {
             ASSERT_EQ(Ligne("Objets protégés: C"), 0);
             f->Modifiee = false;
             refuse({9}, "A");
             EXPECT_EQ(Noms(), "A,B,AB,C");
             EXPECT_EQ(NombreClichesFigure(&*f), 0);
             EXPECT_FALSE(f->Modifiee);
             // The smallest of the chosen objects it is built on.
             Boites().clear();
             refuse({9, 10}, "A");
         }},
        {"built on a dependent: the refusal names the dependent",
         [&] {
             ASSERT_EQ(Ligne("M milieu du segment [AB]"), 0);
             ASSERT_EQ(Ligne("D cercle de centre M passant par B"), 0);
             ASSERT_EQ(Ligne("Objets protégés: D"), 0);
             refuse({9}, "M");
         }},
        {"a vector is named as written",
         [&] {
             ASSERT_EQ(Ligne("vec(u) vecteur donné"), 0);
             ASSERT_EQ(Ligne("A1 image de A par la translation de vecteur vec(u)"), 0);
             ASSERT_EQ(Ligne("Objets protégés: A1"), 0);
             refuse({Objet("vec(u)")}, "vec(u)");
         }},
        {"the limited-reminder bit alone does not protect",
         [&] {
             o(12).Drapeaux |= kDrapeauRappelLimite;
             EXPECT_TRUE(Commande(140, {9}));
             EXPECT_EQ(Noms(), "B");
         }},
        {"refused without a box while errors are not shown",
         [&] {
             ASSERT_EQ(Ligne("Objets protégés: C"), 0);
             AfficherErreurs = false;
             EXPECT_FALSE(Commande(140, {9}));
             EXPECT_TRUE(Boites().empty());
             EXPECT_TRUE(AfficherErreurs);
             EXPECT_EQ(Noms(), "A,B,AB,C");
         }},
        {"members beyond the objects are ignored",
         [&] {
             ASSERT_TRUE(Commande(140, {9, 200}));
             EXPECT_EQ(Noms(), "B");
             ASSERT_TRUE(Commande(146, {9, 250}));
             EXPECT_TRUE(EstProtege(o(9)));
             EXPECT_EQ(o(250).Drapeaux, 0) << "no flag written past the objects";
             EXPECT_EQ(f->NombreObjets, 9);
         }},
        {"limiting cadres: cleared when deleted, renumbered when moved down",
         [&] {
             ASSERT_EQ(Ligne("K cadre de diagonale [AB]"), 0);
             ASSERT_EQ(Ligne("F point libre"), 0);
             const int k = Objet("K"), p = Objet("F");
             o(p).CadreLimite = std::uint8_t(k);
             o(4).CadreLimite = std::uint8_t(k);
             f->CadreImpression = f->CadreCopie = std::uint8_t(k);
             ASSERT_TRUE(Commande(140, {12}));
             EXPECT_EQ(Entree("F").CadreLimite, k - 1);
             EXPECT_EQ(f->CadreImpression, k - 1);
             EXPECT_EQ(f->CadreCopie, k - 1);
             EXPECT_EQ(o(4).CadreLimite, k - 1);
             ASSERT_TRUE(Commande(140, {Objet("K")}));
             EXPECT_EQ(Entree("F").CadreLimite, 0);
             EXPECT_EQ(o(4).CadreLimite, 0) << "Roxy loses it too";
             EXPECT_EQ(f->CadreImpression, 0);
             EXPECT_EQ(f->CadreCopie, 0);
         }},
        {"figure references below, at and above the deleted object",
         [&] {
             ASSERT_EQ(Ligne("E point libre"), 0);
             ASSERT_EQ(Ligne("F point libre"), 0);
             f->ObjetPilote = 9;
             f->ObjetModifie = 12;
             f->SelectionTrace = {};
             f->SelectionTrace.set(13).set(14);
             o(14).PointColle = 13;
             const auto unite = f->UniteParDefaut, repere = f->RepereParDefaut;
             ASSERT_TRUE(Commande(140, {12}));
             EXPECT_EQ(f->ObjetPilote, 9);
             EXPECT_EQ(f->ObjetModifie, 0);
             EXPECT_EQ(f->UniteParDefaut, unite);
             EXPECT_EQ(f->RepereParDefaut, repere);
             EXPECT_EQ(o(13).PointColle, 12);
             ASSERT_TRUE(Commande(140, {12}));
             Ensemble reste;
             reste.set(12);
             EXPECT_EQ(f->SelectionTrace, reste);
             EXPECT_EQ(o(12).PointColle, 0);
             EXPECT_EQ(Noms(), "A,B,AB,F");
         }},
        {"the history line deletes a protected object, files nothing and shows nothing",
         [&] {
             ASSERT_EQ(Ligne("Objets protégés: C"), 0);
             EXPECT_EQ(Ligne("Supprimer A"), 0);
             EXPECT_EQ(Noms(), "B");
             EXPECT_TRUE(Boites().empty());
             EXPECT_FALSE(f->AnnulationPossible);
             EXPECT_FALSE(Commande(141, {}));
             EXPECT_EQ(Ligne("Supprimer Z"), 0);
             EXPECT_EQ(Noms(), "B");
             EXPECT_TRUE(Boites().empty());
         }},
        {"the history line deletes a list",
         [&] {
             ASSERT_EQ(Ligne("E point libre"), 0);
             EXPECT_EQ(Ligne("Supprimer A, E"), 0);
             EXPECT_EQ(Noms(), "B");
         }},
        {"protecting: flagged, written, filed, undone",
         [&] {
             ASSERT_TRUE(Commande(146, {9, 11}));
             EXPECT_NE(TexteEntier(*f).find(Cp("Objets protégés: A, [AB]")), std::string::npos)
                 << TexteEntier(*f);
             EXPECT_TRUE(f->Modifiee);
             EXPECT_TRUE(f->AnnulationPossible);
             refuse({9}, "A");
             ASSERT_TRUE(Commande(141, {}));
             EXPECT_FALSE(EstProtege(Entree("A")));
             EXPECT_FALSE(EstProtege(o(11)));
         }},
        {"protection touches bit 1 and clears bit 6 only",
         [&] {
             const std::uint16_t autres = 0x04 | 0x08 | kDrapeauRappelLimite;
             o(12).Drapeaux |= autres | kDrapeauSaufRedefinition;
             ASSERT_TRUE(Commande(146, {12}));
             EXPECT_EQ(o(12).Drapeaux & (autres | kDrapeauProtege | kDrapeauSaufRedefinition),
                       autres | kDrapeauProtege);
             o(12).Drapeaux |= kDrapeauSaufRedefinition;
             ASSERT_TRUE(Commande(159, {12}));
             EXPECT_EQ(o(12).Drapeaux & (autres | kDrapeauProtege | kDrapeauSaufRedefinition),
                       autres);
         }},
        {"protection goes on when no snapshot can be filed",
         [&] {
             GardeServices<ServicesAnnulation> garde{Annulation()};
             Annulation().MetAuFrigo = [](Figure&, const Figure&) { return false; };
             ASSERT_TRUE(Commande(146, {9}));
             EXPECT_TRUE(EstProtege(Entree("A")));
             EXPECT_TRUE(f->Modifiee);
         }},
        {"unprotecting o, which every figure starts with protected",
         [&] {
             ASSERT_TRUE(EstProtege(o(1)));
             ASSERT_TRUE(Commande(159, {1}));
             EXPECT_FALSE(EstProtege(o(1)));
         }},
    };
    JoueLesCas(
        cas,
        [&] {
            InitFrigo();
            Reprend();
            Boites().clear();
        },
        [] { AfficherErreurs = true; });
    InitFrigo();
}

// What the renumbering, the dependency pass and the repaint do beyond the
// cases above, on A (9), B (10), [AB] (11) and the circle C (12).
TEST_F(SuppressionParCommande, DependentsRenumberingAndRepaint) {
    GardeServices<ServicesVue> vue{Vue()};
    static int repeints = 0;
    Vue().RedessineBrutal = [](Figure&) { ++repeints; };
    auto o = [&](int i) -> ObjetFigure& { return f->ObjetsFigure[std::size_t(i)]; };
    auto refuse = [&](const std::vector<int>& objets, const char* nom) {
        EXPECT_FALSE(Commande(140, objets));
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].texte, Cp(std::string("La suppression de ") + nom +
                                        " entraînerait\ncelle d'un objet protégé."));
        EXPECT_EQ(repeints, 0);
    };
    const std::vector<CasJoue> cas = {
        {"a later segment keeps its ends through the renumbering",
         [&] {
             ASSERT_EQ(Execute({"E point libre", "F point libre", "Segment [AF]"}), 0);
             ASSERT_TRUE(Commande(140, {13}));
             EXPECT_EQ(Noms(), "A,B,AB,C,F,AF");
             EXPECT_EQ(Antecedent1(*f, 14), 9);
             EXPECT_EQ(Antecedent2(*f, 14), 13);
         }},
        {"the check extends the set with every dependent",
         [&] {
             Ensemble e;
             e.set(9);
             ASSERT_TRUE(VerifieSuppression(*f, e));
             Ensemble attendu;
             attendu.set(9).set(11).set(12);
             EXPECT_EQ(e, attendu);
         }},
        {"one object deleted alone keeps the values and names after it",
         [&] {
             ASSERT_EQ(Execute({"E point libre", "   Objet libre E, paramètres: 7, 8",
                                "F point libre", "   Objet libre F, paramètres: 5, 6"}),
                       0);
             const auto noms = f->NomsUtilises;
             SupprimeObjet(*f, 13);
             EXPECT_EQ(Noms(), "A,B,AB,C,F");
             EXPECT_EQ(ValeurObjet1(*f, 13), 5);
             EXPECT_EQ(ValeurObjet2(*f, 13), 6);
             EXPECT_EQ(f->NomsUtilises, noms - 1);
         }},
        {"a protected circle on a point of the set names that point",
         [&] {
             ASSERT_EQ(Execute({"M milieu du segment [AB]", "D cercle de centre A passant par M",
                                "Objets protégés: D"}),
                       0);
             refuse({9}, "A");
         }},
        {"two protected dependents: one box",
         [&] {
             ASSERT_EQ(Execute({"C2 cercle de centre B passant par A", "Objets protégés: C, C2"}),
                       0);
             refuse({9}, "A");
         }},
        {"deleting the point a protected circle passes through names it",
         [&] {
             ASSERT_EQ(Ligne("Objets protégés: C"), 0);
             refuse({10}, "B");
         }},
        {"a point stuck to a deleted point is no dependent",
         [&] {
             ASSERT_EQ(Execute({"E point libre", "Objets protégés: E"}), 0);
             o(13).PointColle = 9;
             ASSERT_TRUE(Commande(140, {9}));
             EXPECT_EQ(Noms(), "B,E");
             EXPECT_EQ(o(10).PointColle, 0);
             EXPECT_TRUE(Boites().empty());
         }},
        {"an object limited by a deleted cadre is no dependent",
         [&] {
             ASSERT_EQ(
                 Execute({"K cadre de diagonale [AB]", "E point libre", "Objets protégés: E"}), 0);
             o(14).CadreLimite = 13;
             ASSERT_TRUE(Commande(140, {13}));
             EXPECT_EQ(Noms(), "A,B,AB,C,E");
             EXPECT_EQ(o(13).CadreLimite, 0);
         }},
        {"the objects a cadre limits lose the limit, the cadre deleted or a dependent",
         [&] {
             for (int choisi : {15, 13}) {
                 SCOPED_TRACE(choisi);
                 Reprend();
                 ASSERT_EQ(Execute({"P point libre", "Q point libre", "K cadre de diagonale [PQ]"}),
                           0);
                 for (int i : {9, 11, 12})
                     o(i).CadreLimite = 15;
                 ASSERT_TRUE(Commande(140, {choisi}));
                 EXPECT_EQ(Noms(), choisi == 15 ? "A,B,AB,C,P,Q" : "A,B,AB,C,Q");
                 for (int i : {9, 11, 12})
                     EXPECT_EQ(o(i).CadreLimite, 0) << i;
             }
         }},
        {"no snapshot: nothing deleted, shown, marked or repainted",
         [&] {
             GardeServices<ServicesAnnulation> garde{Annulation()};
             Annulation().MetAuFrigo = [](Figure&, const Figure&) { return false; };
             EXPECT_FALSE(Commande(140, {9}));
             EXPECT_EQ(Noms(), "A,B,AB,C");
             EXPECT_TRUE(Boites().empty());
             EXPECT_FALSE(f->Modifiee);
             EXPECT_EQ(repeints, 0);
         }},
        {"a deletion repaints once; protecting does not repaint",
         [&] {
             ASSERT_TRUE(Commande(140, {12}));
             EXPECT_EQ(repeints, 1);
             ASSERT_TRUE(Commande(146, {9}));
             ASSERT_TRUE(Commande(159, {9}));
             EXPECT_EQ(repeints, 1);
         }},
        {"the history deletion of an empty set or of Roxy alone changes nothing",
         [&] {
             SupprimeEnsemble(*f, {});
             Ensemble roxy;
             roxy.set(4);
             SupprimeEnsemble(*f, roxy);
             EXPECT_EQ(Noms(), "A,B,AB,C");
             EXPECT_EQ(NomObjet(*f, 4).view(), "Roxy");
         }},
        {"the history line deleting the last display closes its zone",
         [&] {
             ASSERT_EQ(Execute({"a = 2", "v affichage du scalaire a (2 décimales)",
                                "Hauteur de la zone des affichages: 60"}),
                       0);
             ASSERT_EQ(Ligne("Supprimer v"), 0);
             EXPECT_EQ(f->HauteurZoneAffichages, 0);
         }},
        {"expression lists follow; a list naming nothing is left alone",
         [&] {
             ASSERT_EQ(Execute({"E point libre", "a = 2", "b = a*2", "c = b+1",
                                "D cercle de centre A et de rayon 3 (unité Uoxy)"}),
                       0);
             ASSERT_TRUE(Commande(140, {13}));
             EXPECT_EQ(Noms(), "A,B,AB,C,a,b,c,D");
             auto liste = [&](int i) {
                 const auto& e = f->ExpressionsObjets[o(i).PremiereExpression];
                 std::vector<int> objets;
                 for (std::size_t m = 0; m < f->PoolListes[e.DebutListe + 1u]; ++m)
                     objets.push_back(f->PoolListes[e.DebutListe + 3u + m]);
                 return objets;
             };
             EXPECT_EQ(liste(14), std::vector<int>{13});
             EXPECT_EQ(liste(15), std::vector<int>{14});
             for (int i = 13; i <= 16; ++i)
                 CalculeObjet(*f, i);
             EXPECT_EQ(ValeurObjet1(*f, 15), 5);
             EXPECT_FALSE(o(16).NonValide);
             EXPECT_EQ(ValeurObjet3(*f, 16), 3);
         }},
        {"the default unit and frame after the deleted object move down",
         [&] {
             ASSERT_EQ(
                 Execute({"E point libre", "U unité de longueur (vecteur unitaire vec(A,B))",
                          "Unité de longueur par défaut: U",
                          "R repère (A,vec(i),vec(j)) (graduations: 1,1)", "Repère par défaut: R"}),
                 0);
             ASSERT_TRUE(Commande(140, {13}));
             EXPECT_EQ(f->UniteParDefaut, 13);
             EXPECT_EQ(f->RepereParDefaut, 14);
         }},
        {"traced objects: only predefined ones below Roxy, or only the deleted one",
         [&] {
             f->SelectionTrace = {};
             f->SelectionTrace.set(2);
             ASSERT_TRUE(Commande(140, {12}));
             EXPECT_TRUE(f->SelectionTrace.none());
             f->SelectionTrace.set(11);
             ASSERT_TRUE(Commande(140, {11}));
             EXPECT_TRUE(f->SelectionTrace.none());
         }},
    };
    JoueLesCas(
        cas,
        [&] {
            InitFrigo();
            Reprend();
            Boites().clear();
            repeints = 0;
        },
        [] {});
    InitFrigo();
}

} // namespace
} // namespace kormila::test
