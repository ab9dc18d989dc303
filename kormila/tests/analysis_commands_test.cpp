/*
 * Checks how AnalyseDonneesCommande turns a creation request's data text, fields split by
 * semicolons, into antecedent numbers, value slots, a name, flags and sometimes a different final
 * command code, and how figure-text sentences reach the same analysis. The Analyse fixture seeds
 * the random source with 7, builds a figure holding one object of each genre, and its Lance helper
 * builds a request with test::Demande and runs the analysis on it. TearDown resets the global data
 * services and window hooks, because several tests replace MessageBox, Prototype or
 * FixePositionDonnee. The AnalyseParTexte tests feed whole sentences through CasDeTexte and
 * compare the first message box shown, converted with Cp, or an empty string when the line is
 * accepted.
 */
#include "analysis_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "accessors.h"
#include "catalogue.h"
#include "creation_fixture.h"
#include "data_services.h"
#include "error_report.h"
#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "random_source.h"
#include "real_maths.h"
#include "style.h"

namespace kormila {
namespace {

// One expected outcome per request. The fields after erreur have defaults, so a short row checks
// only its error code and whatever it lists.
struct Attendu {
    std::uint8_t code;
    std::uint8_t mode;
    bool phrase;
    const char* donnees;
    std::uint16_t erreur;
    // Expected antecedents in order. They are compared from Numeros[1] on, and any antecedent
    // beyond the listed count goes unchecked.
    std::vector<int> antecedents = {};
    // Maps a value slot to its expected value, each checked within 1e-12. Slots that are not
    // listed go unchecked.
    std::map<int, Real6> valeurs = {};
    // A null name skips the name check.
    const char* nom = nullptr;
    // When nonzero, this is the code the analysis must leave in CodeDemande, as when a request for
    // code 85 given a vector becomes 87. It also keeps the other checks running after an error.
    int codeFinal = 0;
    // A bit mask that must be set in the new object's flags. Extra bits pass, and 0 always passes.
    std::uint16_t drapeaux = 0;
    // -1 skips the point-count check.
    int points = -1;
};

// The figure of every genre that the fixture header describes.
class Analyse : public ::testing::Test {
protected:
    // A fixed seed makes the random initial values reproducible. Tests that draw many times still
    // check ranges rather than exact numbers.
    void SetUp() override {
        InitialiseHasard(7);
        test::AjouteObjetsDeChaqueGenre(f);
    }
    // Without these resets, a hook set by one test, such as a MessageBox stub answering no, would
    // stay in force for the next test.
    void TearDown() override {
        ServiceDonnees() = {};
        Fenetres() = {};
    }

    // Mode 0 stands for a call from the host with its own coordinates. This is why the mode-0 rows
    // expect 3 and 4, as in code 1 "E", whose slots 1 and 2 come out as 3 and 4.
    ContexteCreation Lance(std::uint8_t code, std::uint8_t mode, bool phrase,
                           std::string_view donnees) {
        if (mode == 0)
            ParametresInteractifs = {3, 4}; // the host's call gives them
        // The context is returned by value, so each call starts from a fresh request while the
        // figure keeps any objects added earlier in the same test.
        ContexteCreation d = test::Demande(code, mode, phrase, donnees);
        AnalyseDonneesCommande(*f, d);
        return d;
    }

    // Offers the figure through * and ->, and Ajoute adds an object and returns its number.
    test::FigureDeTest f;
};

// Every row runs against the same figure, since SetUp runs once for the whole table. Rows that
// redefine or add objects can therefore affect the rows after them.
TEST_F(Analyse, GoldenRequests) {
    // Rows are {code, mode, from a sentence, data, error, antecedents, slots, name, final code,
    // flags, points}. Mode 0 rows take host coordinates, and mode 1 rows read a sentence's data.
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
        // A check follows every slot of its code: a faulty datum comes first.
        {25, 1, true, "K1;1000;40;CTRL-B;r", 581},
        {37, 1, true, "A;B;A;Z9;E", 521},
        {107, 1, true, "A;20;CTRL-B;a1", 581},
        {149, 1, true, "-1;v(n)=2;u", 559},
        {26, 1, true, "Roxy;x;k;k;-2 2;10;C1", 541},
        {30, 1, true, "A;0;B;E", 529},
        {30, 1, true, "A;k;B;E", 0, {10, 9}},
        {11, 1, true, "Uoxy;AB;k;c2", 0, {9, 10}},
        {9, 1, true, "Roxy;2+;3;E", 547},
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
        {64, 1, true, "vec(v);s", 0, {}, {{1, 1}, {2, 0}, {4, 0}, {5, 1}}},
        {69, 1, true, "A;0;h", 529},
        {69, 1, true, "A;2;h", 0, {9}, {{1, 2}, {2, 0}, {4, 0}, {5, 2}}},
        {70, 1, true, "A;A;B;h", 558},
        {73, 1, true, "A;B;A;T", 525},
        {74, 0, false, "10 0;t2", 0, {}, {{1, 0}, {2, 0}, {3, 10}, {4, 3}, {5, 1}}, "t2"},
        {74, 1, true, "0;t2", 556},
        {82, 2, true, "C;AB;M", 432},
        {85, 1, true, "Roxy;A;M", 0, {4, 9}, {}, "M", 85},
        {85, 1, true, "Roxy;2vec(v);M", 0, {4}, {}, "M", 87},
        {89, 1, true, "vec(v);vec(w)", 0, {}, {}, "w", 94},
        {89, 4, false, "2;vec(w)", 621, {}, {}, nullptr, 89},
        {92, 1, true, "A;vec(v);vec(v);0;1;g", 592},
        {96, 1, true, "k;7;n1", 608},
        {100, 1, true, "K1;A;B;K", 640},
        {100, 1, true, "c N1;A;N1;K;i1", 0, {13, 24, 9, 24}},
        {100, 1, true, "c N1;c;N1;K;i1", 635},
        {100, 1, true, "c D;A;N1;K;i1", 636},
        {100, 1, true, "c;A C;N1 c;K;i1", 638},
        {100, 1, true, "c N1;A;N1 B;K;i1", 586},
        {100, 1, true, "c N1;A;c;K;i1", 565},
        {100, 1, true, "c N1;A;B;K;i1", 599},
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
        {178, 1, true, "Bonjour;Q1", 0, {}, {}, "Q1"},
        {3, 0, false, "cd;E", 0, {20}, {{3, 3}, {4, 4}, {5, 0.01}}, "E"},
        {6, 0, false, "(d1);M", 0, {22, 0}, {{3, 3}, {4, 0.01}}, "M"},
        {8, 0, false, "ar;M", 0, {17}, {{3, 3}}, "M", 0, kDrapeauDegres},
        {10, 1, true, "d1;1;E", 607},
        {10, 1, true, "dr;1;E", 0, {23, 0}},
        {14, 1, true, "AB;c;I", 0, {9, 10, 13}},
        {15, 1, true, "AB;c;A;I", 0, {9, 10, 13, 9}},
        {17, 1, true, "c;c;A;I", 0, {13, 13, 9}},
        {18, 1, true, "[AB];s", 0, {9, 10}},
        {20, 1, true, "ABC;Z1", 0, {9, 10, 11}},
        {21, 1, true, "ABC;Z1", 0, {9, 10, 11}},
        {22, 1, true, "ABC;Z1", 0, {9, 10, 11}},
        {50, 1, true, "ABC;Z1", 0, {9, 10, 11}},
        {51, 1, true, "ABC;Z1", 0, {9, 10, 11}},
        {27, 1, true, "vec(v);A;M", 0, {9}},
        {28, 1, true, "(AB);C;M", 0, {11, 9, 10}},
        {32, 1, true, "(AB);C;M", 0, {11, 9, 10}},
        {29, 1, true, "A;B;M", 0, {10, 9}},
        {33, 1, true, "degr\xE9;A;30;B;M", 0, {10, 9}, {{3, 30}}},
        {34, 1, true, "A;BAC;D;M", 0, {12, 9, 9, 10, 11}},
        {35, 1, true, "T1;A;M", 0, {9, 19}},
        {39, 1, true, "A;(AB);d2", 0, {9, 10, 9}, {}, "d2"},
        {40, 1, true, "A;(AB);d2", 0, {9, 10, 9}},
        {41, 1, true, "AB;m1", 0, {9, 10}},
        {53, 1, true, "AB;m1", 0, {9, 10}},
        {62, 1, true, "AB;m1", 0, {9, 10}},
        {91, 1, true, "AB;m1", 0, {9, 10}},
        {42, 1, true, "BAC;a2", 0, {10, 9, 11}},
        {43, 1, true, "(AB);T1;M", 0, {9, 10, 19}},
        {44, 1, true, "Roxy;A;2;M", 0, {4, 9}, {{5, 2}}},
        {45, 1, true, "Roxy;X+2Y=3;d3", 0, {4}, {{5, -2}, {6, -1}, {7, -3}}},
        {45, 1, true, "Roxy;0X+0Y=1;d3", 537},
        {118, 1, true, "Roxy;0X+0Y<1;h", 537},
        {118, 1, true, "Roxy;X+Y<1;h", 0, {4}},
        {46, 1, true, "BA", 0, {10, 9}},
        {48, 1, true, "Uoxy;A;2;c3", 0, {9}, {{4, 2}}},
        {49, 1, true, "A;B;M", 0, {9, 10}},
        {55, 1, true, "A;B;M", 0, {9, 10}},
        {52, 1, true, "A;(AB);M", 0, {9, 9, 10}},
        {54, 1, true, "c;T1;M", 0, {13, 19}},
        {56, 1, true, "c;A;B;M", 0, {9, 10, 13}},
        {57, 1, true, "C;A;B;M", 0, {9, 10, 11}},
        {58, 1, true, "t;A;500;L", 0, {9, 15}, {{1, 500}}, "L", 0, 0, 500},
        {58, 1, true, "A;B;500;L", 585},
        {59, 1, true, "Roxy;f;0 10;20;C2", 0, {4, 18}, {{1, 20}, {3, 0}, {4, 10}}, "C2", 0, 0, 20},
        {59, 1, true, "Roxy;f;0 10;k;C2", 0, {4, 18}, {}, "C2", 0, 0, 1000},
        {63, 1, true, "Roxy;1;2;3;4;E", 0, {4}, {{5, 1}, {6, 2}, {7, 3}, {8, 4}}},
        {65, 1, true, "(AB);M", 0, {9, 10}},
        {66, 1, true, "A;s", 0, {9}, {{1, -1}, {2, 0}, {4, 0}, {5, -1}}},
        {67, 1, true, "degr\xE9;A;30;r", 0, {9}, {{7, 30}}},
        {68, 1, true, "A;BAC;r", 0, {9, 9, 10, 11}},
        {71, 1, true, "T1;T1;T2", 0, {19, 19}},
        {72, 1, true, "degr\xE9;A;30;0;s", 548},
        {75, 0, false, "0 1;t3", 0, {}, {{2, 0}, {3, 1}, {4, 3}, {5, 0.1}}},
        {76, 1, true, "Uoxy;[AB];l", 0, {9, 10}},
        {77, 1, true, "Uoxy;c;l", 0, {13}},
        {78, 1, true, "Uoxy;ABC;l", 0, {9, 10, 11}},
        {79, 1, true, "Roxy;(AB);M", 0, {4, 9, 10}},
        {80, 1, true, "Uoxy;A;(AB);M", 0, {9, 9, 10}},
        {81, 1, true, "Uoxy;vec(v);2vec(v);M", 0},
        {83, 1, true, "degr\xE9;BAC;a3", 0, {10, 9, 11}},
        {84, 1, true, "degr\xE9;vec(v);2vec(v);a3", 0},
        {86, 1, true, "Roxy;A;M", 0, {4, 9}, {}, "M", 86},
        {86, 1, true, "Roxy;2vec(v);M", 0, {4}, {}, "M", 88},
        {87, 1, true, "Roxy;vec(v);M", 0, {4}},
        {88, 1, true, "Roxy;vec(v);M", 0, {4}},
        {90, 1, true, "x;x^2;f2", 0, {}, {}, "f2"},
        {90, 1, true, "2;x^2;f2", 517},
        {93, 1, true, "vec(v);u2", 0, {}, {}, "u2"},
        {94, 1, true, "vec(v);vec(w2)", 0, {}, {}, "w2"},
        {95, 1, true, "Roxy;1;2;vec(m)", 0, {4}, {{3, 1}, {4, 2}}},
        {97, 1, true, "Roxy;A;2;n2", 0, {4, 9}, {{3, 2}}},
        {98, 1, true, "Roxy;(AB);2;n2", 0, {4, 9, 10}, {{3, 2}}},
        {99, 1, true, "Roxy;(AB);2.5;n2", 608},
        {101, 1, true, "A c;K;a2", 0, {9, 13}},
        {102, 1, true, "A K1;K;a2", 603},
        {103, 1, true, "A c;K;a2", 0, {9, 13}},
        {113, 1, true, "A Roxy;K;a2", 627},
        {105, 1, true, "A;K;m", 0, {9}, {{1, 0}, {2, 0}}},
        {111, 1, true, "A;vec(v);2;d5", 0, {9}, {{7, 2}}},
        {112, 0, false, "ox;x1", 0, {2, 0}, {{3, 3}, {4, 1}}},
        {115, 0, false, "k2", 0, {}, {{1, 3}, {2, 0.1}}},
        {116, 0, false, "m", 0, {}, {{1, 3}, {2, 1}}},
        {119, 1, true, "L;K2", 0},
        {119, 1, true, "CTRL-B;K2", 581},
        {120, 1, true, "Roxy;x;x^2;0 10;20;C3", 0, {4}, {{1, 20}, {3, 0}, {4, 10}}},
        {121, 1, true, "Roxy;X^2;0 10;2000;C3", 541},
        {122, 1, true, "Roxy;u;0 10;C4", 0, {4, 21}, {{1, 0}}, "C4", 0, 0, 1000},
        {151, 1, true, "0;1;2;w(n)=w(n-1)+w(n-2);w", 0, {}, {{1, 0}, {6, 1}, {7, 2}}, "w"},
        {152, 1, true, "A;B;r2", 0, {9, 10}, {{1, 1}, {2, 0}, {4, 0}, {5, 1}}},
        {153, 1, true, "A;B;C;M", 0, {11, 9, 10}},
        {163, 1, true, "0", 592},
        {173, 1, true, "(AB);d4", 0, {9, 10}},
        {174, 1, true, "Uoxy;[AB];2;n3", 0, {9, 10}, {{3, 2}}},
        {175, 1, true, "Uoxy;ABC;2;n3", 0, {9, 10, 11}, {{3, 2}}},
        {176, 1, true, "degr\xE9;BAC;2;n3", 0, {10, 9, 11}, {{3, 2}}},
        {176, 1, true, "degr\xE9;BAC;-1;n3", 608},
        {177, 1, true, "(AB);(AC);D;M", 0, {12, 9, 10, 9, 11}},
        {208, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {209, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {210, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {211, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {212, 1, true, "vec(z)", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {213, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {214, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {215, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {216, 1, true, "z", 0, {}, {{1, 0}, {2, 0}}, "z"},
        {200, 1, true, "Z", 0},
    };
    // The rows run in order, and each row's failures are reported separately.
    for (const auto& l : lignes) {
        // The trace labels every failure with the row's code, mode and data, since one test covers
        // all the rows.
        SCOPED_TRACE(testing::Message() << "code " << int(l.code) << " mode " << int(l.mode)
                                        << " \"" << l.donnees << "\"");
        const ContexteCreation d = Lance(l.code, l.mode, l.phrase, l.donnees);
        // On a mismatch, the error argument is printed to show which datum the analysis blamed.
        EXPECT_EQ(d.ErreurCreation, l.erreur) << ArgumentErreur1.view();
        // A refused row checks only its error code, unless it also names a final code. In that
        // case the remaining checks still run, as in the mode-4 code 89 row, which expects 621 and
        // keeps code 89.
        if (l.erreur != 0 && l.codeFinal == 0)
            continue;
        // The expected list is 0-based while Numeros is 1-based, hence k + 1.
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
        // Masking with the expected bits checks only that those bits are set.
        EXPECT_EQ(d.NouvelObjet.Drapeaux & l.drapeaux, l.drapeaux);
        if (l.points >= 0) {
            EXPECT_EQ(d.NouvelObjet.NombrePoints, l.points);
        }
    }
}

// An invalid antecedent's reason survives a later datum that is an expression.
TEST_F(Analyse, ReasonOfAnEarlierDatumSurvivesAnExpression) {
    // Object 9 is A, as asserted in DialogPlacesFreePointsInTheDrawingArea. Marking it invalid
    // makes both requests that read A report 421, even when a later datum is a name like k.
    f->ObjetsFigure[9].NonValide = true;
    EXPECT_EQ(Lance(29, 4, false, "A;B;M").ErreurCreation, 421);
    EXPECT_EQ(Lance(30, 4, false, "A;k;B;E").ErreurCreation, 421);
    // A malformed later datum, "2+", is reported with its own 547 instead of A's 421.
    EXPECT_EQ(Lance(30, 4, false, "A;2+;B;E").ErreurCreation, 547);
    // Once A is valid again, the same request is accepted, which shows that 421 came from the flag
    // alone.
    f->ObjetsFigure[9].NonValide = false;
    EXPECT_EQ(Lance(30, 4, false, "A;k;B;E").ErreurCreation, 0);
}

// 250 spaces plus the name make 254 characters. The name must still come out whole, and slot 2
// must take the same 0.1 as the mode-0 row for code 115.
TEST_F(Analyse, FixedDataLeaveAFullDataTextWhole) {
    const std::string bourrage(250, ' ');
    const auto d = Lance(115, 1, true, bourrage + "abcd");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NomNouvelObjet.view(), "abcd");
    EXPECT_EQ(d.ValeursCreation[2], 0.1);
}

// The values are drawn at random, so 50 draws check the ranges. For code 1, slot 1 lies in [0, 1).
// For code 116, the value is an integer of size at most 5. For code 7, the angle lies in [-pi,
// pi). For mode-4 code 2, slot 3 is an integer and slot 4 has size at most 3.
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
    // In mode 2 there is no draw, and slot 3 stays 0.
    EXPECT_EQ(Lance(2, 2, true, "Roxy;G").ValeursCreation[3], 0);
}

// With object 7 as the only length unit, a request without a unit takes 7. After a second unit u
// is added, the same request is refused with 596, and naming u as a last datum is required.
TEST_F(Analyse, LengthUnitIsTakenOrAskedFor) {
    auto d = Lance(9, 1, true, "Roxy;AB;1;E");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.UniteObjet, 7);
    // Adds the object u with a single value of 1. Its number is what UniteObjet must hold
    // afterwards.
    const int u = f.Ajoute(10, 93, "u", {1});
    d = Lance(9, 1, true, "Roxy;AB;1;E;u");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.UniteObjet, u);
    d = Lance(9, 1, true, "Roxy;AB;1;E");
    EXPECT_EQ(d.ErreurCreation, 596);
}

TEST_F(Analyse, SharedCommandKeyIsConfirmedOnlyFromTheDialog) {
    // The counter is static because the stub must be a capture-less lambda to match the MessageBox
    // function type.
    static int questions;
    questions = 0;
    // Counts each question and answers no, so that a confirmation asked for turns into a refusal.
    Fenetres().MessageBox = [](HWND, const char*, const char*, UINT) {
        ++questions;
        return kIDNO;
    };
    // A key already used by another command raises no question when it comes from a sentence (mode
    // 1). From the dialog (mode 4), it asks once, and the no answer yields 518.
    EXPECT_EQ(Lance(119, 1, true, "K;K2").ErreurCreation, 0);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Lance(119, 4, false, "K;K2").ErreurCreation, 518);
    EXPECT_EQ(questions, 1);
    // Gives object 16 the key 255. A new command with "AUCUNE" then raises no question.
    FixeToucheCommande(255, f->ObjetsFigure[16]);
    EXPECT_EQ(Lance(119, 4, false, "AUCUNE;K3").ErreurCreation, 0);
    EXPECT_EQ(questions, 1) << "two commands without a key are no group";
}

// A display is placed by the host, at the top left of an empty display zone,
// where it stood when it is redefined, or at random along the zone.
TEST_F(Analyse, DisplayPlaceFollowsTheModeAndTheZone) {
    // A display at (40, 3). Later, redefining it must keep that place.
    const int n1 = f.Ajoute(17, 96, "n1", {40, 3, 2});
    f->LargeurFenetre = 400;
    // A zone height of 0 is the empty display zone.
    f->HauteurZoneAffichages = 0;
    // In mode 0, the host's coordinates from Lance win: 3 and 4.
    auto d = Lance(96, 0, false, "k;2;n2");
    EXPECT_EQ(d.ValeursCreation[1], 3);
    EXPECT_EQ(d.ValeursCreation[2], 4);
    // In mode 1, with an empty zone, the display goes to the top left, (2, 1).
    d = Lance(96, 1, true, "k;2;n2");
    EXPECT_EQ(d.ValeursCreation[1], 2);
    EXPECT_EQ(d.ValeursCreation[2], 1);
    f->HauteurZoneAffichages = 50;
    // Redefining n1 reuses its object number and its stored place (40, 3), even though the zone
    // now has height.
    d = Lance(96, 1, true, "k;2;n1");
    EXPECT_EQ(d.NumeroObjet, n1);
    EXPECT_EQ(d.ValeursCreation[1], 40);
    EXPECT_EQ(d.ValeursCreation[2], 3);
    // A new display in a zone of height 50 lands on row 1, at an integer x from 2 to 301 across a
    // window 400 wide. Twenty draws check that range.
    for (int essai = 0; essai < 20; ++essai) {
        d = Lance(96, 1, true, "k;2;n2");
        EXPECT_GE(d.ValeursCreation[1], 2);
        EXPECT_LE(d.ValeursCreation[1], 301);
        EXPECT_EQ(d.ValeursCreation[1], Nint(d.ValeursCreation[1]));
        EXPECT_EQ(d.ValeursCreation[2], 1);
    }
    f->LargeurFenetre = 80; // no room along the zone: the left end
    EXPECT_EQ(Lance(96, 1, true, "k;2;n2").ValeursCreation[1], 2);
}

// From the dialog a new free point lands in the middle of the drawing area,
// below the displays; a point redefined there keeps its place.
TEST_F(Analyse, DialogPlacesFreePointsInTheDrawingArea) {
    // A window 400 by 300, with the top 100 pixels taken by displays.
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 300;
    f->HauteurZoneAffichages = 100;
    // Each draw must land in the drawing area shrunk by a tenth on each side. Across the width
    // that is 40 to 360 of 400. Down the page it is 120 to 280 of the band from 100 to 300.
    for (int essai = 0; essai < 20; ++essai) {
        const auto d = Lance(1, 4, false, "P");
        // World coordinates go to pixels through the figure's scale and origin. The y axis is
        // flipped, so larger y means higher on the screen.
        const Real6 px = d.ValeursCreation[1] * f->Echelle + f->OrigineX;
        const Real6 py = f->OrigineY - d.ValeursCreation[2] * f->Echelle;
        EXPECT_GE(px, 40 - 1e-9);
        EXPECT_LE(px, 360 + 1e-9);
        EXPECT_GE(py, 120 - 1e-9);
        EXPECT_LE(py, 280 + 1e-9);
    }
    // Redefining asks first; the user says yes.
    Fenetres().MessageBox = [](HWND, const char*, const char*, UINT) { return kIDYES; };
    const int a = 9; // A keeps where it stands, whatever the host passes
    ASSERT_EQ(NomObjet(*f, a).view(), "A");
    // Sets A's x to 1.25, so that the redefinition below can show the place is kept rather than
    // drawn.
    SlotValeur(*f, a, 1) = 1.25;
    auto d = Lance(1, 4, false, "A");
    EXPECT_EQ(d.ErreurCreation, 0) << ArgumentErreur1.view();
    EXPECT_EQ(d.ValeursCreation[1], 1.25);
    EXPECT_EQ(d.ValeursCreation[2], 0);
    // An existing G at (2.4, -1.6) on frame object 4. Redefining it through code 2 rounds its
    // place to (2, -2), the nearest integers, consistent with the integer slot 3 drawn for code 2
    // in mode 4.
    const int g = f.Ajoute(1, 2, "G", {2.4, -1.6, 2.4, -1.6}, {4});
    d = Lance(2, 4, false, "Roxy;G");
    EXPECT_EQ(d.ErreurCreation, 0) << ArgumentErreur1.view();
    EXPECT_EQ(d.NumeroObjet, g);
    EXPECT_EQ(d.ValeursCreation[3], 2);
    EXPECT_EQ(d.ValeursCreation[4], -2);
}

TEST_F(Analyse, PositionMemoryKeepsAtMostFortyValues) {
    // Three objects give 6 values: three from Roxy's framing, two from A and one from t. Slot 1 is
    // Cadrage[0], and slot 6 is t's 0.5.
    auto d = Lance(105, 1, true, "A t Roxy;K;m");
    EXPECT_EQ(d.ErreurCreation, 0);
    EXPECT_EQ(d.NouvelObjet.NombreValeurs, 6);
    // The list is read in object order: Roxy's framing, A, then t.
    EXPECT_EQ(d.ValeursCreation[1], f->Cadrage[0]);
    EXPECT_EQ(d.ValeursCreation[6], 0.5);
    // A circle cannot be memorized, and the request is refused with 588.
    EXPECT_EQ(Lance(105, 1, true, "A c;K;m").ErreurCreation, 588);

    std::string liste;
    // 21 points of two values each would need 42 slots. The request is refused with 619, and the
    // count stays within 40.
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
    // LigneEnErreur on this local description reports which dialog line holds the faulty datum.
    DescriptionDialogue dialogue{};
    dialogue.GenrePremiereLigne = '-';
    dialogue.LignePremiere = 1; // no choice line before the data
    f->DialogueFigure = &dialogue;
    EXPECT_EQ(Lance(25, 4, false, "K1;1000;40;K;r").ErreurCreation, 608);
    EXPECT_EQ(dialogue.LigneEnErreur, 3);
    EXPECT_EQ(Lance(13, 4, false, "AB;AZ;I").ErreurCreation, 521);
    EXPECT_EQ(dialogue.LigneEnErreur, 2);
    // A fixed datum takes no line: the name of a free point is on line 1.
    EXPECT_EQ(Lance(1, 4, false, "1A").ErreurCreation, 622);
    EXPECT_EQ(dialogue.LigneEnErreur, 1);
    // The description is a local, so the figure must not keep pointing at it once the test ends.
    f->DialogueFigure = nullptr;
}

// What a request keeps of its data and of what the analysis found before.
TEST_F(Analyse, RequestsReadOnlyTheirOwnData) {
    DescriptionDialogue dialogue{};
    dialogue.LignePremiere = 1;
    f->DialogueFigure = &dialogue;
    // Each case gives the error carried in, the data, and the error, focus line and unread rest
    // expected after the analysis.
    const struct {
        std::uint8_t code;
        std::uint16_t avant; // the error the request arrives with
        const char* donnees;
        std::uint16_t erreur;
        int ligne;         // the line to focus; 0 when accepted
        const char* reste; // the data left unread
    } cas[] = {
        // Data after the name are left unread and raise nothing.
        {23, 0, "c;M;junk;more", 0, 0, "junk;more"},
        // An error left by an earlier request does not stop this one.
        {23, 999, "c;M", 0, 0, ""},
        // A centre equal to both points is reported once, as the first check.
        {31, 0, "A;A;A;H", 558, 2, "H"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.donnees);
        // Cleared before each case, because an accepted request must leave it at 0.
        dialogue.LigneEnErreur = 0;
        // Built directly rather than through Lance, so that an error can be set on the request
        // before the analysis runs.
        ContexteCreation d = test::Demande(c.code, 4, false, c.donnees);
        d.ErreurCreation = c.avant;
        AnalyseDonneesCommande(*f, d);
        EXPECT_EQ(d.ErreurCreation, c.erreur);
        EXPECT_EQ(dialogue.LigneEnErreur, c.ligne);
        // After the analysis, DonneesCreation holds only what was not read, here the text after
        // the new object's name.
        EXPECT_EQ(d.DonneesCreation.view(), c.reste);
    }
    f->DialogueFigure = nullptr;
    // A point on a circle from a text draws its angle into the shared parameter.
    ParametresInteractifs = {90, 0};
    const auto d = Lance(7, 1, true, "c;M");
    EXPECT_GE(ParametresInteractifs[0], -180);
    EXPECT_LT(ParametresInteractifs[0], 180);
    EXPECT_EQ(d.ValeursCreation[3], ParametresInteractifs[0] * kPi / 180);
}

TEST_F(Analyse, SourceTextOfAStoredExpression) {
    const int p = f.Ajoute(1, 1, "P", {0, 0});
    const int q = f.Ajoute(1, 1, "Q", {1, 0});
    const int e = f.Ajoute(8, 89, "e", {0});
    // Attaches an expression to e over the given objects, copies its text to the end of
    // PoolTextes, and returns the expression's index. DebutTexte is the first byte written, and
    // LongueurTexte is a single byte.
    auto ecrit = [&](std::initializer_list<int> objets, std::string_view texte) {
        f.AjouteExpression(e, objets);
        auto& x = f->ExpressionsObjets[f->ExpressionsUtilisees];
        x.DebutTexte = static_cast<std::uint16_t>(f->TexteUtilise + 1);
        x.LongueurTexte = static_cast<std::uint8_t>(texte.size());
        for (char c : texte)
            f->PoolTextes[++f->TexteUtilise] = c;
        return f->ExpressionsUtilisees;
    };
    Texte texte;
    // Capitals in the stored text stand for the listed objects in order: A is P, B is Q and C is
    // object 14. So "A+2B" reads "P+2Q".
    const int k1 = ecrit({p, q, 14}, "A+2B");
    TexteExpressionDonnee(texte, *f, k1, false);
    EXPECT_EQ(texte.view(), "P+2Q");
    // Two adjacent capitals become the plain pair "PQ". The marked form, asked for by the last
    // argument, writes them as \dist(P,Q), turns the byte after C into ^2, and lists the number k
    // after a 0xFF separator and "s:".
    const int k2 = ecrit({p, q, 14}, "AB + C\xB2");
    TexteExpressionDonnee(texte, *f, k2, false);
    EXPECT_EQ(texte.view(), "PQ + k\xB2");
    TexteExpressionDonnee(texte, *f, k2, true);
    EXPECT_EQ(texte.view(), "\\dist(P,Q) + k^2\xFFs:k\\");

    // Numbers and sequences are listed after "s:", functions after "f:".
    const int k3 = ecrit({14, 18, 21}, "A+B(C(2))");
    TexteExpressionDonnee(texte, *f, k3, false);
    EXPECT_EQ(texte.view(), "k+f(u(2))");
    TexteExpressionDonnee(texte, *f, k3, true);
    EXPECT_EQ(texte.view(), "\\k+f(u_(2))\xFF"
                            "s:k,u\xFF"
                            "f:f\\");

    // A capital letter with no object behind it is copied as it is.
    const int k4 = ecrit({p}, "AB+C");
    TexteExpressionDonnee(texte, *f, k4, false);
    EXPECT_EQ(texte.view(), "PB+C");
    TexteExpressionDonnee(texte, *f, k4, true);
    EXPECT_EQ(texte.view(), "\\PB+C\\");
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// A prototype given a point, a line, a unit, a number and a vector.
bool PrototypeDeTest(const Figure&, std::uint8_t indice, DonneesPrototype& p) {
    if (indice != 3)
        return false;
    p.NombreDonnes = 6;
    // GenresObjets is 1-based, one genre per datum, in the order the data text must follow.
    p.GenresObjets[1] = 1;
    p.GenresObjets[2] = 3;
    p.GenresObjets[3] = 10;
    p.GenresObjets[4] = 8;
    p.GenresObjets[5] = 14;
    p.GenresObjets[6] = 20; // takes no datum
    // Room for two result values comes before the data's values, so the number given lands in slot
    // 3.
    p.NombreValeursResultat = 2;
    p.NombrePoints = 7;
    return true;
}

// Global, so that the capture-less hook can record, for each datum k from 1 to 6, the place it was
// given.
std::array<int, 7> positions;

TEST_F(Analyse, PrototypeGivenObjectsTakeTheirPlaces) {
    ServiceDonnees().Prototype = &PrototypeDeTest;
    ServiceDonnees().FixePositionDonnee = [](Figure&, std::uint8_t, std::uint8_t k,
                                             std::uint8_t p) { positions[k] = p; };
    positions = {};
    // Built by hand so that IndicePrototype can be set, since the prototype is looked up by index.
    ContexteCreation d;
    d.ModeCreation = 1;
    d.DepuisPhrase = true;
    // The data are A, the line (BC), the unit Uoxy, the number 2, the vector vec(v), and the name
    // P.
    d.DonneesCreation = core::String255::from("A;(BC);Uoxy;2;vec(v);P", core::Overflow::Cut);
    d.NouvelObjet.IndicePrototype = 3;
    d.NouvelObjet.GenreObjet = 1;
    AnalyseDonneesCommande(*f, d);
    EXPECT_EQ(d.ErreurCreation, 0) << ArgumentErreur1.view();
    // A fills antecedent 1, and the line's two points, numbers 10 and 11, fill antecedents 2 and
    // 3.
    EXPECT_EQ(d.AntecedentsCreation.Numeros[1], 9);
    EXPECT_EQ(d.AntecedentsCreation.Numeros[2], 10);
    EXPECT_EQ(d.AntecedentsCreation.Numeros[3], 11);
    EXPECT_EQ(d.NouvelObjet.UniteObjet, 7);
    // The given unit also stands at its own place among the antecedents.
    EXPECT_EQ(d.AntecedentsCreation.Numeros[4], 7);
    EXPECT_EQ(d.AntecedentsCreation.Nombre, 4);
    EXPECT_EQ(d.NouvelObjet.NombreAntecedents, 4);
    EXPECT_EQ(d.NouvelObjet.NombreExpressions, 2);
    EXPECT_EQ(d.NouvelObjet.NombreValeurs, 5);
    EXPECT_EQ(d.NouvelObjet.NombrePoints, 7);
    EXPECT_EQ(d.ValeursCreation[3], 2);
    EXPECT_EQ(d.NomNouvelObjet.view(), "P");
    // Datum places as recorded: the point at 1, the line at 2, the unit at 4 among the
    // antecedents, and the number and vector at 1 and 2. Datum 6 records 0 because it takes no
    // datum.
    EXPECT_EQ(positions, (std::array<int, 7>{0, 1, 2, 4, 1, 2, 0}));

    d.DonneesCreation = core::String255::from("A;P", core::Overflow::Cut);
    d.NouvelObjet.IndicePrototype = 4;
    AnalyseDonneesCommande(*f, d);
    EXPECT_EQ(d.ErreurCreation, 517);
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Runs every code from 0 to 255 with each text in modes 0, 1 and 4. Beyond finishing without a
// crash, only the formula and value counts are bounded.
TEST_F(Analyse, HostileDataStayWithinTheRequest) {
    // 250 characters of a single name letter.
    std::string longue(250, 'A');
    std::string listes;
    for (int k = 0; k < 60; ++k)
        listes += "A B C D c k t ";
    std::string groupes;
    // Twelve weighted points. In KindsOfDatum, eleven are already refused as too many expressions.
    for (int k = 0; k < 12; ++k)
        groupes += "(A,1)";
    const std::string donnees[] = {
        "",
        ";;;;;;;;;;",
        longue,
        listes + ";" + listes + ";" + listes,
        groupes + ";G",
        "\xFF\xFF;\xFF;(;);[;];,,,",
        "A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T",
        "1 2 3 4 5 6 7 8 9 10 11 12;" + longue,
    };
    for (int code = 0; code < 256; ++code)
        for (const auto& texte : donnees)
            for (std::uint8_t mode : {0, 1, 4}) {
                const ContexteCreation d =
                    Lance(static_cast<std::uint8_t>(code), mode, mode == 1, texte);
                EXPECT_LE(d.NombreFormules, kMaxFormules);
                EXPECT_LE(d.NouvelObjet.NombreValeurs, kMaxValeursCreation);
            }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class AnalyseParTexte : public CasDeTexte {
protected:
    // The object's values after its line, or the first box when refused.
    std::string Boite(const std::string& ligne) { // in the engine's code page
        // Boxes from earlier lines are cleared first, so an empty result means this line raised
        // none.
        Boites().clear();
        Ligne(ligne);
        return Boites().empty() ? "" : Boites()[0].texte;
    }
};

// Initial values of free objects made by a figure-text line, and counts within
// 1e-6 of an integer taken as that integer.
TEST_F(AnalyseParTexte, InitialValuesAndIntegerData) {
    // Applique builds the figure. Each Ligne below then creates one free object whose drawn
    // initial values are checked.
    for (const char* l : {"A=(0,0)", "B=(4,0)", "C=(0,3)", "c cercle de centre A passant par B",
                          "a arc d'origine B et d'extrémité C sur un cercle de centre A"})
        Applique(l);
    Ligne("P point libre");
    Ligne("M point libre sur le cercle c");
    Ligne("N point libre sur l'arc a");
    Ligne("E point à abscisse entière sur (AB)");
    Ligne("k réel libre");
    Ligne("n entier libre");
    Ligne("t entier libre de [5,1]");
    Ligne("x réel libre de [0,10]");
    // Reads value slot k of the named object.
    auto v = [&](const char* nom, int k) { return ValeurObjet(*f, Objet(nom), k); };
    // A half-open range, matching draws that may reach the low end but never the high one.
    auto dans = [](Real6 x, Real6 bas, Real6 haut) { return x >= bas && x < haut; };
    EXPECT_TRUE(dans(v("P", 1), 0, 1) && dans(v("P", 2), 0, 1));
    // The point's slot 3 takes 0.01, as in the mode-0 code-1 row of GoldenRequests.
    EXPECT_EQ(v("P", 3), 0.01);
    EXPECT_TRUE(Entree("M").Drapeaux & 1) << "angles in degrees";
    EXPECT_TRUE(dans(v("M", 3), -kPi, kPi));
    EXPECT_TRUE(Entree("N").Drapeaux & 1);
    EXPECT_TRUE(dans(v("N", 3), 0, 1));
    // The integer abscissa on (AB) is drawn in [-3, 1), and its slot 4 is 1.
    EXPECT_TRUE(v("E", 3) == Nint(v("E", 3)) && dans(v("E", 3), -3, 1));
    EXPECT_EQ(v("E", 4), 1);
    EXPECT_TRUE(dans(v("k", 1), -5, 0));
    EXPECT_EQ(v("k", 2), 0.1);
    EXPECT_TRUE(v("n", 1) == Nint(v("n", 1)) && dans(v("n", 1), -5, 6));
    EXPECT_EQ(v("n", 2), 1);
    // Slot 4 lies in [0, 1) even for an integer, and slots 2 and 3 hold the bounds swapped into
    // order, 1 and 5.
    EXPECT_TRUE(v("t", 4) >= 0 && v("t", 4) <= 1) << "put on an integer by the computation";
    EXPECT_EQ(v("t", 2), 1) << "bounds put in order";
    EXPECT_EQ(v("t", 3), 5);
    EXPECT_TRUE(dans(v("x", 4), 0, 1));
    EXPECT_EQ(v("x", 5), 0.1);

    const char* lieu = "P2 point libre sur le segment [AB]";
    Applique(lieu);
    Applique("M2 milieu du segment [P2C]");
    // 19.9999995 lies within 1e-6 of 20 and is taken as 20 points. 19.999998 is off by 2e-6 and is
    // refused.
    EXPECT_EQ(Boite("l1 lieu du point M2, pilote P2 (19.9999995 points)"), "");
    EXPECT_EQ(Entree("l1").NombrePoints, 20);
    EXPECT_EQ(Boite("l2 lieu du point M2, pilote P2 (19.999998 points)"),
              Cp("Découpage incorrect"));
    // An integer 19 is still refused for this curve.
    EXPECT_EQ(Boite("c1 courbe définie par Y=X, X décrivant [-1,1] (19 points, repère Roxy)"),
              Cp("Découpage incorrect"));
    EXPECT_EQ(Boite("c2 (touche K) dessin en bloc de A"), "");
    // 3.0000005 rounds to 3 repetitions, and a delay of 100 ms is accepted.
    EXPECT_EQ(Boite("r1 (touche R) répéter 3.0000005 fois: c2 (délai 100 ms)"), "");
    EXPECT_EQ(v("r1", 1), 3);
    // A delay of 40 ms is refused, with the value quoted in the box.
    EXPECT_EQ(Boite("r2 (touche S) répéter 3 fois: c2 (délai 40 ms)"), "Valeur incorrecte: 40");
    // A ratio of 1e-11 is no 0 for the data; the computation finds it too small.
    EXPECT_EQ(Boite("H image de B par l'homothétie de centre A et de rapport 0.00000000001"), "");
    EXPECT_EQ(Entree("H").MotifNonValidite, 423);
}

TEST_F(AnalyseParTexte, UnitsDisplaysAndStoredPositions) {
    for (const char* l : {"A=(1,2)", "B=(4,6)", "k réel libre", "Objet libre k, paramètre: 3"})
        Applique(l);
    // With a single length unit, object 7, a distance takes it without asking.
    Ligne("d = AB");
    EXPECT_EQ(Entree("d").UniteObjet, 7);
    // A display made from a sentence in an empty zone goes to (2, 1), as in
    // DisplayPlaceFollowsTheModeAndTheZone.
    Ligne("v affichage du scalaire k (2 décimales)");
    EXPECT_EQ(ValeurObjet(*f, Objet("v"), 1), 2);
    EXPECT_EQ(ValeurObjet(*f, Objet("v"), 2), 1);
    Ligne("m (touche M) position mémorisée de A, Roxy, k");
    const ObjetFigure& m = Entree("m");
    ASSERT_EQ(m.NombreValeurs, 6);
    // Roxy's three framing values come first, then A's (1, 2), then k's 3.
    const std::vector<Real6> attendues = {20, 0, 0, 1, 2, 3}; // in object order
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(ValeurObjet(*f, Objet("m"), k), attendues[std::size_t(k - 1)]) << k;

    // A second length unit makes a bare distance ambiguous, so the next line is refused with a
    // request to name the unit.
    Applique("U unité de longueur (vecteur unitaire 2vec(i))");
    Boites().clear();
    Ligne("e = AB");
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites()[0].texte,
              Cp("Ce que vous avez écrit nécessite\nde préciser l'unité de longueur."));
    Ligne("e = AB (unité de longueur U)");
    // AB is 5 from (1,2) to (4,6). Measured in U, whose unit vector is 2vec(i), it is 5 / 2 = 2.5.
    EXPECT_EQ(ValeurObjet(*f, Objet("e"), 1), 2.5);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

// Each kind of datum through a figure-text line: refused with its message, or
// accepted into the object.
TEST_F(AnalyseParTexte, KindsOfDatum) {
    // Each line, with the message its box must show on a fresh figure.
    const std::pair<const char*, const char*> refus[] = {
        {"M point sur le cercle c, angle /ox: 30 (degrés)", "Unité d'angle incorrecte"},
        {"x réel libre de [5]", "BorneManquante"},
        {"G barycentre de (A,1) (B,-1)",
         "La somme des coefficients des points\npondérés ne doit pas être nulle."},
        {"G barycentre de (A,1) B", "Syntaxe incorrecte"},
        {"G barycentre de (A 1)", "Syntaxe incorrecte"},
        {"G barycentre de (A,1) (B,1) (C,1) (A,1) (B,1) (C,1) (A,1) (B,1) (C,1) (A,1) (B,1)",
         "Il y a trop d'expressions."},
        {"c2 cercle de centre A et de rayon -2 (unité Uoxy)",
         "Une distance ne doit pas être négative."},
        {"P point d'abscisse 2 dans le repère d",
         "Vous devez donner deux points\nou une droite munie "
         "d'un repère,\nce qui n'est pas le cas de d."},
        {"u suite définie à partir de 0 par v(n)=n",
         "Pour une définition par texte,\nl'expression doit commencer par u(n)= ."},
        {"h demi-plan ouverte limité par la droite (AB) et contenant C",
         "Un demi-plan est fermé ou ouvert."},
        {"l lieu du point A, pilote Q (50 points)", "Cet objet ne peut pas être pilote."},
        {"g graphe de la fonction: xy|->xy (repère Roxy)", "Donnée incorrecte: xy"},
    };
    // Rebuilds the same figure before each line, so a refused or accepted line never sees another
    // line's objects.
    auto figure = [&] {
        InitialiseFigure(*f);
        for (const char* l : {"A=(0,0)", "B=(4,0)", "C=(0,3)", "c cercle de centre A passant par B",
                              "d droite (BC)", "Q point libre sur la droite (AB)"})
            Applique(l);
    };
    for (const auto& [ligne, message] : refus) {
        SCOPED_TRACE(ligne);
        figure();
        // Messages are compared in the engine's code page, through Cp.
        EXPECT_EQ(Boite(ligne), Cp(message));
    }
    figure();
    EXPECT_EQ(Boite("M point sur le cercle c, angle /ox: 30 (degré)"), "");
    EXPECT_TRUE(Entree("M").Drapeaux & 1);
    EXPECT_TRUE(f->DegresParDefaut) << "the last angle unit written becomes the default";
    // Only the first two bounds are read: slot 2 takes min(1,2) = 1 and slot 3 takes 3.
    EXPECT_EQ(Boite("x réel libre de [min(1,2), 3, 4]"), "");
    EXPECT_EQ(ValeurObjet(*f, Objet("x"), 2), 1);
    EXPECT_EQ(ValeurObjet(*f, Objet("x"), 3), 3);
    EXPECT_EQ(Boite("G barycentre de (A,1) (B,3)"), "");
    EXPECT_EQ(Entree("G").NombreAntecedents, 2);
    // With A at (0,0) weighted 1 and B at (4,0) weighted 3, the x coordinate is (0 + 12) / 4 = 3.
    EXPECT_EQ(ValeurObjet(*f, Objet("G"), 1), 3);
    EXPECT_EQ(Boite("P point d'abscisse 2 dans le repère ox"), "");
    EXPECT_EQ(ValeurObjet(*f, Objet("P"), 1), 2);
    // A four-character name is accepted, and the abscissa of a point keeps code 85.
    EXPECT_EQ(Boite("A123 point libre"), "");
    EXPECT_EQ(Boite("a abscisse de A123 (repère Roxy)"), "");
    EXPECT_EQ(Entree("a").CodeConstruction, 85);
    EXPECT_EQ(Boite("u suite définie à partir de 0 par u(n)=u(n-1)/2 et le premier terme 1"), "");
    EXPECT_EQ(Boite("w = u(3)"), "");
    // From u(0) = 1 with halving, u(3) = 1/8 = 0.125.
    EXPECT_EQ(ValeurObjet(*f, Objet("w"), 1), 0.125);
    EXPECT_EQ(Boite("h demi-plan fermé limité par la droite (AB) et contenant C"), "");
    EXPECT_TRUE(Entree("h").Drapeaux & 8);
}

// Each kind of datum once more, row by row: the line's box (empty when
// accepted) and what the accepted object holds.
TEST_F(AnalyseParTexte, EachKindOfDatumRowByRow) {
    using Verif = std::function<void()>;
    // One sentence, the box it must show, and an optional check run only once the box matched.
    struct Cas {
        const char* ligne;
        const char* message;
        Verif verifie = nullptr;
    };
    // Names are converted with Cp, like messages, before lookup.
    auto v = [&](const char* nom, int k) { return ValeurObjet(*f, Objet(Cp(nom)), k); };
    // Every case starts from A(0,0), B(3,4), C(5,0), the circle c, a real a, the point S on [AB],
    // the midpoint I, and a graduated line k.
    const Cas cas[] = {
        {"J milieu du segment [ AB ]", "", [&] { EXPECT_EQ(v("J", 1), 1.5); }},
        {"r (touche AB) répéter 3 fois: A (délai 100 ms)", "L'objet A (point) ne convient pas ici"},
        {"J milieu du segment AZ", "Le nom Z est inconnu."},
        {"x abscisse de vec(A,B) (repère Roxy)", "",
         [&] {
             // An abscissa taken of a vector is turned into code 87, and vec(A,B) gives 3.
             EXPECT_EQ(Entree("x").CodeConstruction, 87);
             EXPECT_EQ(v("x", 1), 3);
         }},
        {"y ordonnée de vec(A,B) (repère Roxy)", "",
         [&] {
             // Likewise an ordinate becomes code 88, and vec(A,B) gives 4.
             EXPECT_EQ(Entree("y").CodeConstruction, 88);
             EXPECT_EQ(v("y", 1), 4);
         }},
        {"x abscisse de vec(i)+vec(j) (repère Roxy)", "",
         [&] {
             EXPECT_EQ(Entree("x").CodeConstruction, 87);
             EXPECT_EQ(v("x", 1), 1);
         }},
        {"x abscisse de A (repère Roxy)", "", [&] { EXPECT_EQ(Entree("x").CodeConstruction, 85); }},
        {"h abscisse de A (repère c)", "L'objet c (cercle) ne convient pas ici"},
        {"c2 cercle de centre A et de rayon a (unité Uoxy)", ""},
        {"L lieu du point B, pilote A (100 points)", "Cet objet ne peut pas être pilote."},
        {"L lieu du point I, pilote a (100 points)", "Cet objet ne peut pas être pilote."},
        {"L lieu du point I, pilote S (100 points)", "",
         [&] { EXPECT_EQ(Antecedent(*f, Objet("L"), 2), Objet("S")); }},
        {"p (touche P) sélection de I pour pilotage au clavier", "L'objet I n'est pas libre."},
        {"M point d'abscisse 2 dans le repère k", ""},
        {"M point d'abscisse 2 dans le repère AB", ""},
        {"S2 point libre sur le segment [AA]", "Des points différents sont exigés."},
        {"f fonction: T|->T^2", "",
         [&] {
             EXPECT_EQ(Boite("z = f(3)"), "");
             EXPECT_EQ(v("z", 1), 9);
         }},
        {"f fonction: 2|->2", "Donnée incorrecte: 2"},
        {"P1 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0, 6] (100 points, repère "
         "Roxy)",
         ""},
        {"P1 courbe paramétrée par X=cos(t), Y=sin(t), tt décrivant [0, 6] (100 points, repère "
         "Roxy)",
         "Donnée incorrecte: tt"},
        {"N point sur le cercle c, angle /ox: 1 (degre)", "Unité d'angle incorrecte"},
        {"N point sur le cercle c, angle /ox: 90 (degré)", "",
         [&] {
             EXPECT_TRUE(f->DegresParDefaut);
             EXPECT_EQ(Boite("N2 point sur le cercle c, angle /ox: 1 (radian)"), "");
             EXPECT_FALSE(f->DegresParDefaut);
             EXPECT_FALSE(Entree("N2").Drapeaux & 1);
             EXPECT_TRUE(Entree("N").Drapeaux & 1);
         }},
        // A refused line leaves the default angle unit alone.
        {"1M point sur le cercle c, angle /ox: 30 (degré)",
         "Le nom d'un objet doit commencer par une lettre.",
         [&] { EXPECT_FALSE(f->DegresParDefaut); }},
        {"m (touche M) position mémorisée de B, A", "",
         [&] {
             EXPECT_EQ(Antecedent(*f, Objet("m"), 1), Objet("A"));
             EXPECT_EQ(Antecedent(*f, Objet("m"), 2), Objet("B"));
             EXPECT_EQ(v("m", 3), 3); // B's x after A's two values
         }},
        {"t (touche T) garder la trace de Roxy", "Roxy ne peut pas laisser de traces."},
        {"e (touche ESPACE) dessin en bloc de A", "",
         [&] { EXPECT_EQ(ToucheCommande(Entree("e")), 32); }},
        {"T1 affichage du texte: Bonjour", ""},
        {"G barycentre de (A,1) (B,2)", "",
         [&] {
             // Two weights give two expressions and four values: x, y, then the weights in slots 3
             // and 4. Then x = (0 + 2*3) / 3 = 2 and y = (0 + 2*4) / 3 = 8/3.
             EXPECT_EQ(Entree("G").NombreExpressions, 2);
             EXPECT_EQ(Entree("G").NombreValeurs, 4);
             EXPECT_EQ(v("G", 3), 1);
             EXPECT_EQ(v("G", 4), 2);
             EXPECT_DOUBLE_EQ(v("G", 1), 2);
             EXPECT_DOUBLE_EQ(v("G", 2), 8.0 / 3);
         }},
        {"G barycentre de (A,a) (B,-a)", ""},
        {"G barycentre de A,1", "Syntaxe incorrecte"},
        {"G barycentre de (A,1) ()", "Il manque une donnée."},
        {"G barycentre de (A,max(1,2)) (B,1)", "", [&] { EXPECT_EQ(v("G", 3), 2); }},
        {"G barycentre de (Z,1)", "Le nom Z est inconnu."},
        {"x réel libre de [5, 1]", "",
         [&] {
             EXPECT_EQ(v("x", 2), 1);
             EXPECT_EQ(v("x", 3), 5);
         }},
        {"x réel libre de [-1, -5]", "",
         [&] {
             EXPECT_EQ(v("x", 2), -5);
             EXPECT_EQ(v("x", 3), -1);
         }},
        {"x réel libre de [a, 1]", "", [&] { EXPECT_EQ(v("x", 3), 1); }},
        {"x réel libre de [ , ]", "Il manque une donnée."},
        {"w (touche V) valeur(s) de C, 2 affectée(s) à A, a", "",
         [&] {
             // The targets A and a come first among the antecedents and the source C last, while
             // the single expression 2 lands in slot 1.
             const int w = Objet("w");
             EXPECT_EQ(Antecedent(*f, w, 1), Objet("A"));
             EXPECT_EQ(Antecedent(*f, w, 2), Objet("a"));
             EXPECT_EQ(Antecedent(*f, w, 3), Objet("C"));
             EXPECT_EQ(Entree("w").NombreExpressions, 1);
             EXPECT_EQ(v("w", 1), 2);
         }},
        {"w (touche V) valeur(s) de C affectée(s) à A, a", "Il manque une donnée."},
        {"w (touche V) valeur(s) de C, 2, 7 affectée(s) à A, a", ""},
        {"u suite définie à partir de 0 par u(n) = 2 * n + 1", "",
         [&] {
             // With u(n) = 2n + 1, u(3) = 7.
             EXPECT_EQ(Boite("z = u(3)"), "");
             EXPECT_EQ(v("z", 1), 7);
         }},
        {"u suite définie à partir de 0 par 2*n+1",
         "Pour une définition par texte,\nl'expression doit commencer par u(n)= ."},
        {"n suite définie à partir de 0 par n(n)=1",
         "Le nom d'une suite est limité à 1 caractère autre que n."},
        {"u suite définie à partir de 0 par u(n)=u(n-1)+u(n-2) et les premiers termes 1 et 1", "",
         [&] {
             // From 1 and 1, each term sums the two before it: 1, 1, 2, 3, 5, 8. So u(5) = 8.
             EXPECT_EQ(Boite("z = u(5)"), "");
             EXPECT_EQ(v("z", 1), 8);
         }},
        {"u suite définie à partir de 0 par u(n)=5", "", [&] { EXPECT_EQ(v("u", 2), 5); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        // A fresh figure for each case, since accepted lines add objects with the same names.
        InitialiseFigure(*f);
        for (const char* l :
             {"A=(0,0)", "B=(3,4)", "C=(5,0)", "c cercle de centre A passant par B", "a réel libre",
              "S point libre sur le segment [AB]", "I milieu du segment [AB]",
              "k droite munie du repère (A,vec(A,B)) graduation 1"})
            Applique(l);
        // ASSERT stops the case on a wrong box, so the check never runs on an unexpected figure.
        ASSERT_EQ(Boite(c.ligne), Cp(c.message));
        if (c.verifie)
            c.verifie();
    }
    // Data a sentence cannot carry, given by the host: the weighted points
    // (code 24) and an abscissa (code 85), which only a sentence turns into
    // a vector's abscissa.
    const std::tuple<std::uint8_t, const char*, const char*> directes[] = {
        {24, "(A,1;G", "Syntaxe incorrecte"},
        {24, "(A,1) x(B,1);G", "Syntaxe incorrecte"},
        {24, " , ,;G", "Il manque une donnée."},
        {24, "(A,1) (B,2);G", ""},
        {85, "Roxy;vec(A,B);x", "Le nom d'un objet ne doit pas\ndépasser 4 caractères."},
    };
    for (const auto& [code, donnees, message] : directes) {
        SCOPED_TRACE(donnees);
        InitialiseFigure(*f);
        Applique("A=(0,0)");
        Applique("B=(3,4)");
        // The data go as a length-prefixed string, with the first byte holding the length. A text
        // longer than 255 would not fit that byte.
        const std::string texte = std::string(1, char(std::strlen(donnees))) + donnees;
        // A zero-length prefixed string for the other text argument.
        const unsigned char vide[1] = {0};
        Boites().clear();
        // &*f passes the raw figure pointer that the entry point takes.
        CREEOBJETQV(&*f, code, reinterpret_cast<const unsigned char*>(texte.data()), 0, 0, vide, 0,
                    0);
        EXPECT_EQ(Boites().empty() ? "" : Boites()[0].texte, Cp(message));
    }
}

} // namespace
} // namespace kormila::test
