#include "analysis_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "catalogue.h"
#include "data_services.h"
#include "error_report.h"
#include "figure_fixture.h"
#include "kormila/dialog_description.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

// Numbers compile to constants; "AB" measures a length; "!" is a syntax error.
void CompileDeTest(const Figure&, FormuleDonnee& e, bool, std::uint16_t& erreur, std::uint8_t,
                   char) {
    const std::string s(e.TexteSource.view());
    char* fin = nullptr;
    const double v = std::strtod(s.c_str(), &fin);
    e.EstConstante = !s.empty() && *fin == '\0';
    e.Constantes[0] = e.EstConstante ? v : 0;
    e.MesureLongueur = s.find("AB") != std::string::npos;
    if (s.find('!') != std::string::npos)
        erreur = 547;
}

struct Attendu {
    std::uint8_t code;
    std::uint8_t mode;
    bool phrase;
    const char* donnees;
    std::uint16_t erreur;
    std::vector<int> antecedents = {};
    std::map<int, Real6> valeurs = {};
    const char* nom = nullptr;
    int codeFinal = 0;
    std::uint16_t drapeaux = 0;
};

// Points A (0,0), B (1,0), C (0,1), D (0,0); circle c; variables k (115) and
// t (74, bounded); command K1 on key K; frame Rp.
class Analyse : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceDonnees().CompileExpression = &CompileDeTest;
        InitialiseHasard(7);
        f.Ajoute(1, 1, "A", {0, 0});
        f.Ajoute(1, 1, "B", {1, 0});
        f.Ajoute(1, 1, "C", {0, 1});
        f.Ajoute(1, 1, "D", {0, 0});
        f.Ajoute(5, 16, "c", {0, 0, 1}, {9, 10});
        f.Ajoute(8, 115, "k", {2, 0.1});
        f.Ajoute(8, 74, "t", {0, 0, 10, 0.5, 1});
        const int cmd = f.Ajoute(20, 119, "K1", {});
        FixeToucheCommande('K', f->ObjetsFigure[cmd]);
    }
    void TearDown() override {
        ServiceDonnees() = {};
        Fenetres() = {};
    }

    ContexteCreation Lance(std::uint8_t code, std::uint8_t mode, bool phrase,
                           std::string_view donnees) {
        ContexteCreation d;
        if (mode == 0)
            ParametresInteractifs = {3, 4}; // the host's call gives them
        d.CodeDemande = code;
        d.ModeCreation = mode;
        d.DepuisPhrase = phrase;
        d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
        auto& o = d.NouvelObjet;
        o.CodeConstruction = code;
        std::uint16_t modele = 0;
        DescriptionCommande(code, modele, o.NombreAntecedents, o.NombreValeurs, o.NombreExpressions,
                            o.GenreObjet);
        AnalyseDonneesCommande(*f, d);
        return d;
    }

    test::FigureDeTest f;
};

TEST_F(Analyse, GoldenRequests) {
    const Attendu lignes[] = {
        {1, 0, false, "E", 0, {}, {{1, 3}, {2, 4}, {3, 0.01}}, "E"},
        {2, 0, false, "Roxy;G", 0, {4}, {{3, 3}, {4, 4}, {5, 1}}, "G"},
        {4, 0, false, "[AB];M", 0, {9, 10}, {{3, 3}, {4, 0.01}}, "M"},
        {4, 0, false, "AA;M", 525},
        {5, 0, false, "ox;M", 0, {2, 0}},
        {7, 0, false, "c;M", 0, {13}, {{3, 3 * kPi / 180}}, "M", 7, kDrapeauDegres},
        {9, 1, true, "Roxy;1;2;E", 0, {4}, {{3, 1}, {4, 2}}, "E"},
        {10, 1, true, "ox;1;E", 0, {2, 0}, {{3, 1}}},
        {11, 1, true, "Uoxy;AB;-2;c2", 533},
        {11, 1, true, "Uoxy;AB;2;c2", 0, {9, 10}, {{3, 2}}, "c2"},
        {12, 1, true, "degr\xE9;c;30;a1", 0, {13}, {{3, 30}}, "a1", 0, kDrapeauDegres},
        {12, 1, true, "degr\xE9s;c;30;a1", 609},
        {13, 1, true, "AB;(AC);I", 0, {9, 10, 9, 11}, {}, "I"},
        {16, 1, true, "c;c;I", 0, {13, 13}},
        {19, 1, true, "ABC;T", 0, {9, 10, 11}, {}, "T"},
        {19, 2, true, "ABD;T", 419},
        {19, 2, true, "ABA;T", 525},
        {23, 1, true, "A;c2", 580},
        {24, 1, true, "(A,1)(B,-1);G", 528},
        {24, 1, true, "(A,1) (B,2);G", 0, {9, 10}, {{3, 1}, {4, 2}}, "G"},
        {24, 1, true, "A,1;G", 547},
        {25, 1, true, "K1;1000;40;K;r", 608},
        {25, 1, true, "K1;1.5;100;K;r", 608},
        {26, 1, true, "Roxy;x;k;k;-2 2;10;C1", 541},
        {30, 1, true, "A;0;B;E", 529},
        {31, 1, true, "A;A;B;C;E", 558},
        {31, 1, true, "A;B;A;C;E", 529},
        {36, 1, true, "degr\xE9;A;30;0;B;E", 548},
        {37, 1, true, "A;B;A;C;E", 548},
        {38, 1, true, "AB BC", 0, {9, 10, 10, 11}},
        {47, 1, true, "AB", 0, {9, 10}},
        {38, 1, true, "ABC", 542},
        {58, 1, true, "t;A;10;L", 541},
        {58, 1, true, "t;A;20.5;L", 541},
        {60, 1, true, "ABC;P", 0, {9, 10, 11}, {}, "P"},
        {60, 1, true, "AB;P", 539},
        {61, 1, true, "41;A;B;P", 539},
        {64, 1, true, "1;s", 0, {}, {{1, 1}, {2, 0}, {4, 0}, {5, 1}}},
        {69, 1, true, "A;0;h", 529},
        {69, 1, true, "A;2;h", 0, {9}, {{1, 2}, {2, 0}, {4, 0}, {5, 2}}},
        {70, 1, true, "A;A;B;h", 558},
        {73, 1, true, "A;B;A;T", 525},
        {74, 0, false, "10 0;t2", 0, {}, {{1, 0}, {2, 0}, {3, 10}, {4, 3}, {5, 1}}, "t2"},
        {74, 1, true, "0;t2", 556},
        {82, 2, true, "C;AB;M", 432},
        {85, 1, true, "Roxy;A;M", 0, {4, 9}, {}, "M", 85},
        {85, 1, true, "Roxy;2 + 3;M", 0, {4}, {}, "M", 87},
        {89, 1, true, "2;vec(w)", 0, {}, {}, "w", 94},
        {89, 4, false, "2;vec(w)", 621, {}, {}, nullptr, 89},
        {92, 1, true, "A;1;1;0;1;g", 592},
        {96, 1, true, "k;7;n1", 608},
        {100, 1, true, "K1;A;B;K", 640},
        {104, 1, true, "k;5;K;a1", 0, {14}, {{1, 5}}},
        {106, 1, true, "k;K;a1", 563},
        {107, 1, true, "A;20;K;a1", 608},
        {114, 1, true, "c;K;a1", 588},
        {117, 1, true, "ferm\xE9;AB;C;h", 0, {9, 10, 11}, {}, "h", 0, kDrapeauBloque},
        {117, 1, true, "ferm\xE9;AB;A;h", 614},
        {117, 1, true, "ouverte;AB;C;h", 620},
        {149, 1, true, "0;u(n)=2;u", 0, {}, {{1, 0}, {2, 2}}, "u"},
        {149, 1, true, "-1;u(n)=2;u", 598},
        {150, 1, true, "0;1;v(n)=2;u", 559},
        {150, 1, true, "0;1;u(n)=2;n", 579},
        {178, 1, true, "Bonjour;T1", 0, {}, {}, "T1"},
        {200, 1, true, "Z", 0},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(testing::Message() << "code " << int(l.code) << " mode " << int(l.mode)
                                        << " \"" << l.donnees << "\"");
        const ContexteCreation d = Lance(l.code, l.mode, l.phrase, l.donnees);
        EXPECT_EQ(d.ErreurCreation, l.erreur) << ArgumentErreur1.view();
        if (l.erreur != 0 && l.codeFinal == 0)
            continue;
        for (std::size_t k = 0; k < l.antecedents.size(); ++k)
            EXPECT_EQ(d.AntecedentsCreation.Numeros[k + 1], l.antecedents[k]) << "antecedent " << k;
        for (auto [v, x] : l.valeurs)
            EXPECT_NEAR(d.ValeursCreation[v], x, 1e-12) << "value " << v;
        if (l.nom) {
            EXPECT_EQ(d.NomNouvelObjet.view(), l.nom);
        }
        if (l.codeFinal) {
            EXPECT_EQ(d.CodeDemande, l.codeFinal);
        }
        EXPECT_EQ(d.NouvelObjet.Drapeaux & l.drapeaux, l.drapeaux);
    }
}

TEST_F(Analyse, RandomInitialValuesFollowTheMode) {
    for (int essai = 0; essai < 50; ++essai) {
        auto d = Lance(1, 1, true, "E");
        EXPECT_GE(d.ValeursCreation[1], 0);
        EXPECT_LT(d.ValeursCreation[1], 1);
        d = Lance(116, 1, true, "m");
        EXPECT_EQ(d.ValeursCreation[1], Nint(d.ValeursCreation[1]));
        EXPECT_LE(std::abs(d.ValeursCreation[1]), 5);
        d = Lance(7, 1, true, "c;M");
        EXPECT_GE(d.ValeursCreation[3], -kPi);
        EXPECT_LT(d.ValeursCreation[3], kPi);
        d = Lance(2, 4, false, "Roxy;G");
        EXPECT_EQ(d.ValeursCreation[3], Nint(d.ValeursCreation[3]));
        EXPECT_LE(std::abs(d.ValeursCreation[4]), 3);
    }
    EXPECT_EQ(Lance(2, 2, true, "Roxy;G").ValeursCreation[3], 0);
}

TEST_F(Analyse, LengthUnitIsTakenOrAskedFor) {
    auto d = Lance(9, 1, true, "Roxy;AB;1;E");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.UniteObjet, 7);
    const int u = f.Ajoute(10, 93, "u", {1});
    d = Lance(9, 1, true, "Roxy;AB;1;E;u");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.UniteObjet, u);
    d = Lance(9, 1, true, "Roxy;AB;1;E");
    EXPECT_EQ(d.ErreurCreation, 596);
}

TEST_F(Analyse, SharedCommandKeyIsConfirmedOnlyFromTheDialog) {
    static int questions;
    questions = 0;
    Fenetres().MessageBox = [](HWND, const char*, const char*, UINT) {
        ++questions;
        return kIDNO;
    };
    EXPECT_EQ(Lance(119, 1, true, "K;K2").ErreurCreation, 0);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Lance(119, 4, false, "K;K2").ErreurCreation, 518);
    EXPECT_EQ(questions, 1);
}

TEST_F(Analyse, PositionMemoryKeepsAtMostFortyValues) {
    auto d = Lance(105, 1, true, "A t Roxy;K;m");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.NombreValeurs, 6);
    // The list is read in object order: Roxy's framing, A, then t.
    EXPECT_EQ(d.ValeursCreation[1], f->Cadrage[0]);
    EXPECT_EQ(d.ValeursCreation[6], 0.5);
    EXPECT_EQ(Lance(105, 1, true, "A c;K;m").ErreurCreation, 588);

    std::string liste;
    for (int k = 0; k < 21; ++k) {
        const std::string nom = "P" + std::to_string(k);
        f.Ajoute(1, 1, nom, {1.0 * k, 0});
        liste += nom + " ";
    }
    d = Lance(105, 1, true, liste + ";K;m");
    EXPECT_EQ(d.ErreurCreation, 619);
    EXPECT_LE(d.NouvelObjet.NombreValeurs, 40);
}

TEST_F(Analyse, DialogLinesFollowTheData) {
    DescriptionDialogue dialogue{};
    f->DialogueFigure = &dialogue;
    EXPECT_EQ(Lance(25, 4, false, "K1;1000;40;K;r").ErreurCreation, 608);
    EXPECT_EQ(dialogue.LigneEnErreur, 3);
    EXPECT_EQ(Lance(13, 4, false, "AB;AZ;I").ErreurCreation, 521);
    EXPECT_EQ(dialogue.LigneEnErreur, 2);
    f->DialogueFigure = nullptr;
}

TEST_F(Analyse, SourceTextOfAStoredExpression) {
    const int p = f.Ajoute(1, 1, "P", {0, 0});
    const int q = f.Ajoute(1, 1, "Q", {1, 0});
    const int e = f.Ajoute(8, 89, "e", {0});
    auto ecrit = [&](std::string_view texte) {
        f.AjouteExpression(e, {p, q, 14});
        auto& x = f->ExpressionsObjets[f->ExpressionsUtilisees];
        x.DebutTexte = static_cast<std::uint16_t>(f->TexteUtilise + 1);
        x.LongueurTexte = static_cast<std::uint8_t>(texte.size());
        for (char c : texte)
            f->PoolTextes[++f->TexteUtilise] = c;
        return f->ExpressionsUtilisees;
    };
    Texte texte;
    const int k1 = ecrit("A+2B");
    TexteExpressionDonnee(texte, *f, k1, false);
    EXPECT_EQ(texte.view(), "P+2Q");
    const int k2 = ecrit("AB + C\xB2");
    TexteExpressionDonnee(texte, *f, k2, false);
    EXPECT_EQ(texte.view(), "PQ + k\xB2");
    TexteExpressionDonnee(texte, *f, k2, true);
    EXPECT_EQ(texte.view(), "\\dist(P,Q) + k^2\xFFs:k\\");
}

} // namespace
} // namespace kormila
