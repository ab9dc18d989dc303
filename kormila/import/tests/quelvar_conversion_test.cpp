#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>

#include "figure_text_writer.h"
#include "kormila.h"
#include "language_fixture.h"
#include "output_folder.h"
#include "quelvar_conversion.h"
#include "qvd_writer.h"

namespace kormila {
namespace {

using test::FichierQvd;
using test::NomNumerote;
using test::ObjetQvd;

struct Creation {
    std::uint8_t code;
    std::string donnees;
    Real6 p1 = 0;
    Real6 p2 = 0;
    std::uint16_t style = 0;

    bool operator==(const Creation& o) const {
        return code == o.code && donnees == o.donnees && std::abs(p1 - o.p1) < 1e-9 &&
               std::abs(p2 - o.p2) < 1e-9;
    }
};

std::ostream& operator<<(std::ostream& os, const Creation& c) {
    return os << int(c.code) << " \"" << c.donnees << "\" " << c.p1 << " " << c.p2;
}

std::vector<Creation>& Creations() {
    static std::vector<Creation> c;
    return c;
}

// Records each request on its way to the engine's creation.
void Enregistre(Figure& f, std::uint8_t code, std::string_view d, std::uint16_t style,
                std::uint16_t drapeaux, Real6 p1, Real6 p2) {
    Creations().push_back({code, std::string(d), p1, p2, style});
    CreeObjetQuelvar(f, code, d, style, drapeaux, p1, p2);
}

void SansCreation(Figure&, std::uint8_t code, std::string_view d, std::uint16_t style,
                  std::uint16_t, Real6 p1, Real6 p2) {
    Creations().push_back({code, std::string(d), p1, p2, style});
}

// A DOS figure described record by record; values follow each other.
struct Description {
    FichierQvd f;

    // Out of line: inlined into many cases it trips a false overflow warning.
    [[gnu::noinline]] ObjetQvd& Ajoute(std::string nom, std::uint8_t code,
                                       std::initializer_list<std::uint8_t> p = {},
                                       std::initializer_list<double> valeurs = {}) {
        ObjetQvd o;
        o.nom = std::move(nom);
        o.code = code;
        std::size_t k = 1;
        for (auto x : p)
            o.p[k++] = x;
        o.premiere = std::uint16_t(f.valeurs.size() + 1);
        f.valeurs.insert(f.valeurs.end(), valeurs);
        f.objets.push_back(o);
        return f.objets.back();
    }
    // The same from a row of a table, its parameters and values as vectors.
    ObjetQvd& AjouteLigne(std::string nom, std::uint8_t code, const std::vector<std::uint8_t>& p,
                          const std::vector<double>& valeurs) {
        ObjetQvd& o = Ajoute(std::move(nom), code);
        std::copy(p.begin(), p.end(), o.p.begin() + 1);
        f.valeurs.insert(f.valeurs.end(), valeurs.begin(), valeurs.end());
        return o;
    }
};

// Three points many cases use: A (0, 0), B (4, 0), C (0, 3).
Description TroisPoints() {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {4, 0});
    d.Ajoute("C", 1, {}, {0, 3});
    return d;
}

class ConversionQuelvar : public test::TexteFigure {
protected:
    void SetUp() override {
        test::TexteFigure::SetUp();
        Creations().clear();
    }

    void Convertit(const FichierQvd& fichier, CreationQuelvar creation = &Enregistre) {
        image = std::make_unique<ImageQuelvar>();
        ASSERT_EQ(LitImageQuelvar(test::EcritQvd(fichier), *image), LectureQuelvar::Lue);
        ConvertitFigureQuelvar(*image, *f, creation);
    }
    std::string Commentaire() { return f->CommentaireFigure ? f->CommentaireFigure : ""; }

    std::unique_ptr<ImageQuelvar> image;
};

TEST_F(ConversionQuelvar, FigureVideMarqueeChangee) {
    FichierQvd fichier;
    fichier.cadrage = {25, 0, 170, 90};
    fichier.affichageRoxy = 2;
    fichier.nomsPoints = 1;
    const std::uint16_t roxy = f->ObjetsFigure[4].StyleObjet;
    Convertit(fichier);
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(f->NumeroVersion, 1);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_TRUE(f->NomsPointsAffiches);
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{25, 10, -10}));
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, roxy | 0x0C00);
    EXPECT_EQ(Commentaire(), "Commentaire\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(Creations().empty());

    // A scale that cannot be drawn leaves the reset framing.
    for (double echelle : {0.0, -20.0}) {
        InitialiseFigure(*f);
        fichier.cadrage = {echelle, 0, 170, 90};
        Convertit(fichier);
        EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0})) << echelle;
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    }

    // A frame the DOS figure did not show stays hidden.
    InitialiseFigure(*f);
    fichier.affichageRoxy = 0;
    Convertit(fichier);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, roxy);
    EXPECT_TRUE(f->ObjetsFigure[4].StyleObjet & 0x4000);
}

// One record of each family of DOS codes and the request it becomes.
TEST_F(ConversionQuelvar, LigneDeDonneesDeChaqueFamille) {
    Description d;
    auto& a = d.Ajoute("A", 1, {}, {2, -3});
    a.style = 1;
    a.couleur = 15;
    a.lettre = 'T';
    d.Ajoute("B", 1, {}, {1, 0});
    d.Ajoute("C", 1, {}, {0, 1});
    d.Ajoute("D", 1, {}, {3, 3});
    d.Ajoute("s", 101, {1, 2});             // 5
    d.Ajoute("d", 102, {1, 2});             // 6
    d.Ajoute("E", 2, {1, 2}, {0, 0, 0.25}); // 7
    auto& c = d.Ajoute("c", 161, {1, 2});   // 8
    c.style = 1;
    c.couleur = 14;
    c.lettre = 'P';
    d.Ajoute("P", 5, {8}, {0, 0, std::numbers::pi / 2});          // 9
    d.Ajoute("M", 14, {1, 2});                                    // 10
    d.Ajoute("G", 15, {1, 2, 3, 4}, {0, 0, 0.2, 0.3, -0.1});      // 11
    d.Ajoute("F", 13, {1, 2, 3}, {0, 0, 2, 5});                   // 12
    d.Ajoute("d1", 114, {0, 0, 0, 1, 2, 3}, {0, 0, 0, 0, 2, -1}); // 13
    d.Ajoute("Q", 26, {1, 2, 8});                                 // 14
    d.Ajoute("i", 27);                                            // 15
    d.Ajoute("n", 227, {}, {4, 0, 10, 0.4});                      // 16
    d.Ajoute("k", 250, {16}).texte = 1;                           // 17
    d.Ajoute("m", 249).texte = 1;                                 // 18
    d.Ajoute("f", 200).texte = 2;                                 // 19
    d.Ajoute("r", 168, {1, 0, 255}, {0, 0, 2});                   // 20
    d.Ajoute("L", 183, {1, 2, 0, 0, 255});                        // 21
    d.Ajoute("b", 140, {1, 3});                                   // 22
    d.Ajoute("t", 140, {0, 0}, {1, 2});                           // 23
    d.Ajoute("h", 131).premiere = 1;                              // 24
    d.f.objets.back().extra = {3, 1, 2, 3};
    d.Ajoute("R", 221, {1, 0, 255}, {0, 0, 0, 0, 0, 0, 90}); // 25
    d.Ajoute("T", 201, {1, 2});                              // 26
    d.Ajoute("W", 42, {3, 1, 2});                            // 27
    d.Ajoute("x", 1, {}, {5, 5});                            // 28
    d.Ajoute("L", 141, {10, 9, 0}).premiere = 1;             // 29
    d.Ajoute("U", 137, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 2, 3}); // 30
    d.Ajoute("RE", 228, {}, {0, 0, 1, 0.5});                 // 31
    d.Ajoute("q", 136);                                      // 32: no counterpart
    d.f.lieux = {{200, 0, 0, 0}};
    d.f.formules = {std::string("A") + char(253) + "+1", std::string("xA") + char(253)};
    d.f.courts = {std::string("2*") + char(227)};
    Convertit(d.f);

    const std::vector<Creation> attendu = {
        {1, "A", 2, -3},
        {1, "B", 1, 0},
        {1, "C", 0, 1},
        {1, "D", 3, 3},
        {47, "AB"},
        {38, "AB"},
        {4, "AB;E", 0.25},
        {49, "A;B;c"},
        {7, "c;P", 90},
        {18, "AB;M"},
        {24, "(A,1-0.2-0.3+0.1) (B,0.2) (C,0.3) (D,-0.1);G"},
        {92, "A;vec(A,B);vec(A,C);1;1;RE"},
        {9, "RE;2;5;F"},
        {92, "A;vec(A,B);vec(A,C);1;1;R0"},
        {45, "R0;Y=2X-1;d1"},
        {14, "AB;c;Qi1"},
        {74, "0,10;n", 0.4},
        {89, "n^2+1;k"},
        {89, "2*pi;m"},
        {90, "x;x^2;f"},
        {48, "Uoxy;A;2;r"},
        {76, "Uoxy;AB;dL"},
        {91, "AC;b"},
        {91, "1;2;t"},
        {60, "ABC;h"},
        {67, "radian;A;90;R"},
        {64, "vec(A,B);T"},
        {27, "vec(A,B);C;W"},
        {1, "X", 5, 5},
        {58, "M;P;200;L"},
        {92, "A;1*vec(i);1*vec(j);2;3;U"},
        {75, "0,1;R2", 0.5},
    };
    EXPECT_EQ(Creations(), attendu);
    EXPECT_EQ(Creations()[0].style, 0x0400);
    EXPECT_EQ(Creations()[7].style, 0x2008);
    EXPECT_EQ(Creations()[11].style, 0x4000);
}

// The other families, one record each, over four points and two circles.
TEST_F(ConversionQuelvar, LigneDeDonneesDesAutresFamilles) {
    struct Ligne {
        std::uint8_t code;
        std::string nom;
        std::vector<std::uint8_t> p; // p1...
        std::vector<double> valeurs;
        Creation attendu;
    };
    const double pi = std::numbers::pi;
    const std::string degre = test::Cp("degré");
    const Ligne lignes[] = {
        {6, "E", {1}, {0, 0, 1, 2}, {3, "A;E", 1, 2}},
        {3, "F", {1, 2}, {0, 0, 0.5}, {6, "AB;F", 0.5}},
        {73, "H", {1, 2}, {0, 0, 0.5}, {5, "AB;H", 0.5}},
        {75, "K", {5}, {0, 0, pi}, {8, "c;K", 180}},
        {69, "N", {1}, {0, 0, 2, 3}, {2, "A;N", 2, 3}},
        {71, "O", {1, 254}, {0, 0, 2, 3}, {2, "A;O", 2, 3}},
        {19, "P", {1}, {0, 0, 2, -1}, {9, "A;2;-1;P"}},
        {12, "Q", {1, 2}, {0, 0, 1.5}, {10, "AB;1.5;Q"}},
        {20, "R", {1, 2, 0, 255}, {0, 0, 2}, {11, "Uoxy;AB;2;R"}},
        {10, "S", {5, 0, 255}, {0, 0, 1}, {12, "radian;c;1;S"}},
        {21, "T", {1, 2, 3, 4}, {}, {13, "AB;CD;T"}},
        {30, "U", {5, 6}, {}, {16, "c;e;UV"}},
        {31, "V", {}, {}, {0, ""}},
        {32, "W", {1, 2, 5, 1}, {}, {15, "AB;c;A;W"}},
        {34, "Y", {5, 6, 1}, {}, {17, "c;e;A;Y"}},
        {38, "Z", {1, 2, 3}, {}, {21, "ABC;Z"}},
        {40, "G", {5}, {0, 0, 1, 1}, {23, "c;G", 1, 1}},
        {16, "H1", {1, 2}, {0, 0, 1, 2}, {24, "(A,1) (B,2);H1"}},
        {17, "H2", {1, 2, 3}, {0, 0, 1, 2, 3}, {24, "(A,1) (B,2) (C,3);H2"}},
        {18, "H3", {1, 2, 3, 4}, {0, 0, 1, 2, 3, 4}, {24, "(A,1) (B,2) (C,3) (D,4);H3"}},
        {44, "I1", {4, 1, 2}, {}, {28, "AB;D;I1"}},
        {43, "I2", {4, 1}, {}, {29, "A;D;I2"}},
        {51, "I3", {4, 1}, {0, 0, 2}, {30, "A;2;D;I3"}},
        {52, "I4", {4, 1, 2, 3}, {}, {31, "A;B;C;D;I4"}},
        {46, "I5", {4, 1, 2}, {}, {32, "AB;D;I5"}},
        {53, "I6", {4, 1}, {0, 0, 90}, {33, degre + ";A;90;D;I6"}},
        {54, "I7", {4, 1, 2, 3, 1}, {}, {34, "A;CBA;D;I7"}},
        {41, "I8", {4, 7}, {}, {35, "E;D;I8"}},
        {103, "d1", {1, 255, 3}, {}, {39, "C;A;d1"}},
        {106, "d2", {1, 2, 3}, {}, {40, "C;AB;d2"}},
        {116, "d3", {1, 2}, {}, {41, "AB;d3"}},
        {111, "d4", {1, 2, 3}, {}, {42, "ABC;d4"}},
        {121, "d5", {1, 2, 3}, {}, {43, "AB;C;d5"}},
        {108, "d6", {1, 0, 3, 254}, {0, 0, 0, 0, 2}, {44, "C;A;2;d6"}},
        {112, "d7", {0, 0, 0, 0, 255}, {0, 0, 0, 0, 3}, {45, "Roxy;X=3;d7"}},
        {113, "d8", {0, 0, 0, 0, 255}, {0, 0, 0, 0, 3}, {45, "Roxy;Y=3;d8"}},
        {126, "h1", {1, 2}, {}, {46, "AB"}},
        {163, "k1", {1, 2, 3}, {}, {50, "ABC;k1"}},
        {164, "k0", {1, 2, 3}, {}, {51, "ABC;k0"}},
        {165, "k2", {1, 2, 3}, {}, {52, "A;BC;k2"}},
        {167, "k3", {1, 2}, {}, {53, "AB;k3"}},
        {171, "k4", {5, 7}, {}, {54, "c;E;k4"}},
        {156, "a1", {1, 2}, {}, {55, "A;B;a1"}},
        {157, "a2", {1, 2, 5}, {}, {56, "c;A;B;a2"}},
        {158, "a3", {1, 2, 3}, {}, {57, "C;A;B;a3"}},
        {142, "g1", {1, 0, 0, 0, 255}, {}, {59, "Roxy;A;-1.5,2.5;7;g1"}},
        {132, "pg", {1, 2}, {}, {61, "5;A;B;pg"}},
        {134, "rc", {1, 2}, {}, {62, "AB;rc"}},
        {135, "rd", {}, {1, 2, 0, 0, 3, 4}, {63, "Roxy;1;2;3;4;rd"}},
        {207, "s1", {1, 2}, {}, {65, "AB;s1"}},
        {206, "s2", {1}, {0, 0, 1, 2}, {66, "A;s2", 1, 2}},
        {222, "s3", {1, 2, 3, 4}, {}, {68, "A;CBD;s3"}},
        {216, "s4", {1}, {-2}, {69, "A;-2;s4"}},
        {217, "s5", {1, 2, 3}, {}, {70, "A;B;C;s5"}},
        {203, "s6", {7, 8}, {}, {71, "E;F;s6"}},
        {229, "v1", {}, {0, -1, 1, 0.5}, {75, "-1,1;v1", 0.5}},
        {186, "m1", {5, 0, 0, 0, 255}, {}, {77, "Uoxy;c;m1"}},
        {190, "m2", {1, 2, 3, 0, 255}, {}, {78, "Uoxy;ABC;m2"}},
        {182, "m3", {1, 2, 0, 0, 1, 255}, {}, {79, "Roxy;AB;m3"}},
        {184, "m4", {1, 2, 3, 0, 255}, {}, {80, "Uoxy;A;BC;m4"}},
        {189, "m5", {1, 2, 3, 4, 255}, {}, {81, "Uoxy;vec(A,B);vec(C,D);m5"}},
        {191, "m6", {1, 2, 3}, {}, {82, "A;BC;m6"}},
        {188, "m7", {1, 2, 3, 0, 0, 0, 255}, {}, {83, "radian;ABC;m7"}},
        {187, "m8", {1, 2, 3, 4}, {}, {84, degre + ";vec(A,B);vec(C,D);m8"}},
        {193, "m9", {1, 0, 0, 0, 2, 254}, {}, {85, "B;A;m9"}},
        {194, "n1", {1, 0, 0, 0, 0, 255}, {}, {86, "Roxy;A;n1"}},
        {138, "r1", {1}, {0, 0, 1, 2, 3, 4}, {92, "A;1*vec(i);2*vec(j);3;4;r1"}},
        // A unit of a number: the circle e gives the name of its second point.
        {186, "m0", {5, 0, 0, 0, 254, 6}, {}, {77, "UR;c;m0"}},
    };
    Description d = TroisPoints();
    d.Ajoute("D", 1, {}, {1, 1});
    d.Ajoute("c", 161, {1, 2});
    d.Ajoute("e", 161, {3, 1});
    std::vector<Creation> attendu;
    for (const auto& l : lignes) {
        ObjetQvd& o = d.AjouteLigne(l.nom, l.code, l.p, l.valeurs);
        if (l.code == 142 || l.code == 132)
            o.premiere = 1;
        if (l.code == 132)
            o.extra = {5};
        if (l.nom == "m0")
            attendu.push_back({93, "A*vec(i);UR"});
        if (l.attendu.code != 0)
            attendu.push_back(l.attendu);
    }
    d.f.lieux = {{7, 0, -1.5, 2.5}};
    Convertit(d.f, &SansCreation);
    const std::vector<Creation> faites(Creations().begin() + 6, Creations().end());
    EXPECT_EQ(faites, attendu);
}

// Lines by an equation and barycentres whose numbers carry their own signs.
TEST_F(ConversionQuelvar, SignesDesCoefficients) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {1, 0});
    d.Ajoute("d", 114, {0, 0, 0, 0, 255}, {0, 0, 0, 0, -2, 3});
    d.Ajoute("e", 115, {0, 0, 0, 0, 255}, {0, 0, 0, 0, 1, -1, 4});
    d.Ajoute("G", 16, {1, 2}, {0, 0, -1, 2});
    Convertit(d.f, &SansCreation);
    ASSERT_EQ(Creations().size(), 5u);
    EXPECT_EQ(Creations()[2].donnees, "Roxy;Y=-2X+3;d");
    EXPECT_EQ(Creations()[3].donnees, "Roxy;1X-1Y=4;e");
    EXPECT_EQ(Creations()[4].donnees, "(A,-1) (B,2);G");
}

TEST_F(ConversionQuelvar, ReglesDeNoms) {
    struct Cas {
        std::vector<std::pair<std::uint8_t, std::string>> objets; // code, DOS name
        std::vector<std::string> noms;
    };
    const Cas cas[] = {
        {{{1, "i"}, {1, "i"}}, {"i0", "i1"}},
        {{{1, "x"}, {1, "y"}, {181, "x"}}, {"X", "Y", "x"}},
        {{{1, "3"}, {181, "angle"}, {181, ""}}, {"a", "angl", "a0"}},
        {{{200, "cos"}, {200, "pi"}, {200, "non"}, {200, "ou"}}, {"soc", "ip", "nn", "uo"}},
        {{{1, "A"}, {1, "A"}}, {"A", "A0"}},
        {{{1, "A"}, {101, "A"}}, {"A", "A"}},
        {{{1, "o"}, {181, "Uoxy"}}, {"o0", "U1"}},
        // Points and lines are named by a letter and digits: a second letter
        // gives a number, except for a line named after its two points.
        {{{1, "AB"}, {1, "B"}, {1, "C"}, {102, "BC"}, {103, "dd"}}, {"A0", "B", "C", "BC", "d1"}},
    };
    for (const auto& c : cas) {
        FichierQvd fichier;
        for (const auto& [code, nom] : c.objets) {
            ObjetQvd o;
            o.code = code;
            o.nom = nom;
            if (code == 102) {
                o.p[1] = 2;
                o.p[2] = 3;
            }
            if (code == 200)
                o.texte = 1;
            fichier.objets.push_back(o);
        }
        fichier.formules = {"xA"};
        Convertit(fichier, &SansCreation);
        for (std::size_t k = 0; k < c.noms.size(); ++k)
            EXPECT_EQ(image->ObjetsQuelvar[k + 1].Nom.view(), c.noms[k]) << c.objets[k].second;
    }
}

TEST_F(ConversionQuelvar, CommandesDeviennentObjetsCommandes) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {1, 0});
    d.Ajoute("C", 1, {}, {0, 1});
    d.Ajoute("s", 101, {2, 3});
    d.Ajoute("v", 228, {}, {0, 0, 1, 0});
    d.Ajoute("w", 229, {}, {0, 0, 1, 0});
    const auto r = core::encode_real6(2.5).bytes;
    const auto zoom = test::CommandeDe('k', 6, {r[0], r[1], r[2], r[3], r[4], r[5], 1});
    // v takes A; a variable byte of 0 (o) counts for nothing.
    const auto affecte = test::CommandeDe(129, 4, {5, 0, 0, 0, 1, 2});
    const auto hasard = test::CommandeDe(130, 7, {2, 0, 5, 6});
    const auto trace = test::CommandeDe(141, 2, {1, 1});
    d.f.commandes = {
        test::OrdreQvd(32, 255, {1, 4}), test::OrdreQvd('z', 2, {4}), zoom, affecte, hasard, trace,
        test::CommandeDe(0, 3, {})};
    Convertit(d.f, &SansCreation);
    std::vector<Creation> commandes(Creations().begin() + 6, Creations().end());
    const std::vector<Creation> attendu = {
        {101, "A,BC;ESPACE;Cm1"}, {102, "BC;z;Cm2"},  {107, "A;2.5;k;Cm3"},
        {104, "v;A;CTRL-A;Cm4"},  {106, "v,w;1;Cm5"}, {103, "A;2;Cm6"},
    };
    EXPECT_EQ(commandes, attendu);
    for (const auto& c : commandes)
        EXPECT_EQ(c.style, 0);
}

// Lines break at each CR alone; a LF is a character of its line, so a CR LF
// leaves the LF at the head of the next one.
TEST_F(ConversionQuelvar, CommentairesEnLignes) {
    FichierQvd fichier;
    fichier.commentaire1 = "ab\r\ncd\ref\ngh";
    fichier.commentaire2 = char(130) + std::string(99, 'x');
    Convertit(fichier);
    EXPECT_EQ(Commentaire(), "Commentaire\r\nab\r\n\ncd\r\nef\ngh\r\n\xE9" + std::string(79, 'x') +
                                 "\r\n\r\n");
}

// The second point of an intersection pair settles its name before the line
// that makes it, and the objects after it find it by that name.
TEST_F(ConversionQuelvar, SecondeIntersectionNommeeAvantUsage) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {2, 0});
    d.Ajoute("c", 161, {1, 2});
    d.Ajoute("C", 1, {}, {0, 1});
    d.Ajoute("M", 26, {1, 4, 3});
    d.Ajoute("A", 27);
    d.Ajoute("I", 14, {5, 6});
    Convertit(d.f);
    ASSERT_EQ(Creations().size(), 6u);
    EXPECT_EQ(Creations()[4].donnees, "AC;c;MA0");
    EXPECT_EQ(Creations()[5].donnees, "MA0;I");
    EXPECT_GT(Objet("A0"), 0);
    EXPECT_GT(Objet("I"), 0);
    EXPECT_TRUE(Boites().empty());
}

// A radius given as a number in a unit of its own is divided by that unit's
// length, found by the unit's name; a unit of no length leaves the number.
TEST_F(ConversionQuelvar, RayonEnUnitesDeLongueur) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {4, 0});
    d.Ajoute("c", 168, {1, 0, 1, 2}, {0, 0, 6});
    d.Ajoute("e", 168, {1, 0, 1, 1}, {0, 0, 6});
    Convertit(d.f);
    ASSERT_EQ(Creations().size(), 6u);
    EXPECT_EQ(Creations()[2].donnees, "vec(A,B);UL");
    EXPECT_EQ(Creations()[3].donnees, "UL;A;1.5;c");
    EXPECT_EQ(Creations()[5].donnees, "U0;A;6;e");
}

// A small triangle with its circle, midpoint, centroid, a variable and a command.
FichierQvd Triangle() {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {4, 0});
    d.Ajoute("C", 1, {}, {1, 3});
    d.Ajoute("s", 101, {1, 2});
    d.Ajoute("c", 161, {1, 2});
    d.Ajoute("M", 14, {2, 3});
    d.Ajoute("G", 36, {1, 2, 3});
    d.Ajoute("n", 227, {}, {4, 0, 10, 0.4});
    d.f.commentaire1 = "Triangle";
    d.f.commandes = {test::OrdreQvd('a', 255, {1, 4})};
    return d.f;
}

// The whole way: a DOS file opened through the engine's import entry gives a
// figure that computes, writes its text and reads back from it.
TEST_F(ConversionQuelvar, FigureImporteeSEcritEtSeRelit) {
    const auto chemin = test::DossierVide("quelvar_chaine") / "triangle.qvd";
    test::EcritFichierQvd(chemin, test::EcritQvd(Triangle()));

    ASSERT_TRUE(Import().ImporteFigureQuelvar(*f, chemin.string()));
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(f->NombreObjets, 8 + 9);
    for (int i = 9; i <= f->NombreObjets; ++i)
        EXPECT_FALSE(f->ObjetsFigure[std::size_t(i)].NonValide) << i;
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, Objet("M"), 1), 2.5);
    EXPECT_TRUE(f->Modifiee);

    std::string texte;
    ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
    EXPECT_NE(texte.find("Triangle"), std::string::npos);
    test::FigureDeTest relue;
    ASSERT_EQ(ExecuteTexteFigure(*relue, texte, 1), 0);
    std::string relu;
    ASSERT_EQ(kormila::TexteFigure(*relue, relu), 0);
    // The objects and their commands read back as they were written.
    auto objets = [](const std::string& t) {
        const auto debut = t.find("A point libre");
        return t.substr(debut, t.find("Commentaire") - debut);
    };
    EXPECT_NE(objets(texte).find("Cm1 (touche A) dessin en bloc de A, [AB]"), std::string::npos);
    EXPECT_EQ(objets(relu), objets(texte));
    LibereTexteFigure(relue->CommentaireFigure);
    LibereTexteFigure(relue->ParagrapheDiffere);
}

// The figure loader hands ".qvd" files to the import: a sound one opens
// converted and marked changed, a later version leaves the name "NonQVD".
TEST_F(ConversionQuelvar, LeChargeurImporteOuRefuse) {
    const auto dossier = test::DossierVide("quelvar_chargeur");
    test::EcritFichierQvd(dossier / "TRIANGLE.QVD", test::EcritQvd(Triangle()));
    FichierQvd suivante;
    suivante.version = 18;
    test::EcritFichierQvd(dossier / "suivante.qvd", test::EcritQvd(suivante));

    auto chemin =
        core::CountedString<255>::from((dossier / "TRIANGLE.QVD").string(), core::Overflow::Refuse);
    KormilaFigure* importee = CREEFIGUREQVSANSFENETRE(chemin.data());
    ASSERT_NE(importee, nullptr);
    EXPECT_EQ(chemin.view(), (dossier / "TRIANGLE.QVD").string());
    EXPECT_EQ(importee->NombreObjets, 8 + 9);
    EXPECT_EQ(importee->NumeroVersion, 1);
    EXPECT_TRUE(importee->Modifiee);
    DETRUITFIGUREQV(&importee);

    chemin =
        core::CountedString<255>::from((dossier / "suivante.qvd").string(), core::Overflow::Refuse);
    KormilaFigure* refusee = CREEFIGUREQVSANSFENETRE(chemin.data());
    ASSERT_NE(refusee, nullptr);
    EXPECT_EQ(chemin.view(), "NonQVD");
    EXPECT_TRUE(refusee->CheminFigure.empty());
    EXPECT_EQ(refusee->NombreObjets, 8);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "Ce n'est pas une figure Quelvar Dos !");
    DETRUITFIGUREQV(&refusee);

    // A refusal does not stick: the next sound file opens, and writes its version.
    chemin =
        core::CountedString<255>::from((dossier / "TRIANGLE.QVD").string(), core::Overflow::Refuse);
    importee = CREEFIGUREQVSANSFENETRE(chemin.data());
    ASSERT_NE(importee, nullptr);
    EXPECT_EQ(importee->NombreObjets, 8 + 9);
    std::string texte;
    ASSERT_EQ(kormila::TexteFigure(*importee, texte), 0);
    EXPECT_NE(texte.find(test::Cp("Numéro de version: 1")), std::string::npos);
    DETRUITFIGUREQV(&importee);

    // The ending marks a file of the older program in any case, as the host's
    // file dialog shows it; ".qvd" elsewhere in the path does not.
    std::filesystem::create_directories(dossier / "x.qvd");
    std::ofstream(dossier / "x.qvd" / "texte.qvf", std::ios::binary)
        << "A point libre\r\n   Objet libre A, param\xE8tres: 1, 2\r\n";
    const struct {
        std::filesystem::path fichier;
        bool importee;
    } noms[] = {
        {"melange.Qvd", true},
        {"autre.qVD", true},
        {"triangle.qvd.bak", false},
        {std::filesystem::path("x.qvd") / "texte.qvf", false},
    };
    for (const auto& n : noms) {
        SCOPED_TRACE(n.fichier.string());
        if (n.fichier.extension() != ".qvf")
            std::filesystem::copy_file(dossier / "TRIANGLE.QVD", dossier / n.fichier);
        chemin =
            core::CountedString<255>::from((dossier / n.fichier).string(), core::Overflow::Refuse);
        KormilaFigure* lue = CREEFIGUREQVSANSFENETRE(chemin.data());
        ASSERT_NE(lue, nullptr);
        EXPECT_EQ(chemin.view(), (dossier / n.fichier).string());
        EXPECT_EQ(lue->NumeroVersion, n.importee ? 1 : 2);
        if (n.importee)
            EXPECT_EQ(lue->NombreObjets, 8 + 9);
        else if (n.fichier.extension() == ".qvf")
            EXPECT_EQ(lue->NombreObjets, 8 + 1);
        else
            EXPECT_TRUE(lue->TexteErroneGarde);
        DETRUITFIGUREQV(&lue);
    }
}


// The conversion row by row, as an opened DOS file shows it: the requests the
// objects and commands become, the names, the style words, the comment lines.
TEST_F(ConversionQuelvar, EachRowAsTheFileShowsIt) {
    auto avecStyle = [](ObjetQvd& o, std::uint8_t couleur, char lettre) {
        o.style = 1;
        o.couleur = couleur;
        o.lettre = lettre;
    };
    auto noms = [&](const FichierQvd& fichier) {
        Convertit(fichier, &SansCreation);
        std::vector<std::string> n;
        for (std::size_t k = 1; k <= fichier.objets.size(); ++k)
            n.emplace_back(image->ObjetsQuelvar[k].Nom.view());
        return n;
    };
    auto demandes = [&](const FichierQvd& fichier, std::size_t depuis) {
        Convertit(fichier, &SansCreation);
        return std::vector<Creation>(Creations().begin() + long(depuis), Creations().end());
    };
    auto texte = [&] {
        std::string t;
        EXPECT_EQ(kormila::TexteFigure(*f, t), 0);
        return t;
    };
    const std::string degre = test::Cp("degré");
    const struct {
        const char* cas;
        std::function<void()> lance;
    } lignes[] = {
        {"an empty file writes version 1 and no hidden names",
         [&] {
             FichierQvd fichier;
             fichier.nomsPoints = 1;
             Convertit(fichier);
             EXPECT_NE(texte().find(test::Cp("\r\nNuméro de version: 1\r\n")), std::string::npos);
             EXPECT_EQ(texte().find(test::Cp("Noms des points non affichés")), std::string::npos);
             fichier.nomsPoints = 0;
             InitialiseFigure(*f);
             Convertit(fichier);
             EXPECT_FALSE(f->NomsPointsAffiches);
             EXPECT_NE(texte().find(test::Cp("\r\nNoms des points non affichés")),
                       std::string::npos);
         }},
        {"a frame-display byte other than 0 and 2 leaves Roxy",
         [&] {
             const std::uint16_t roxy = f->ObjetsFigure[4].StyleObjet;
             for (std::uint8_t octet : {1, 3}) {
                 FichierQvd fichier;
                 fichier.affichageRoxy = octet;
                 InitialiseFigure(*f);
                 Convertit(fichier);
                 EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, roxy) << int(octet);
             }
         }},
        {"record 0 is the origin, never an object",
         [&] {
             Description d;
             d.Ajoute("A", 1, {}, {1, 1});
             auto fichier = test::EcritQvd(d.f);
             // Record 0 made a point named Z: fix-up E names it o again.
             const std::size_t r0 = 1 + 1 + 2 + 24 + 3 + 1;
             fichier[r0 + 9] = 1;
             fichier[r0 + 17] = 1;
             fichier[r0 + 18] = 'Z';
             image = std::make_unique<ImageQuelvar>();
             ASSERT_EQ(LitImageQuelvar(fichier, *image), LectureQuelvar::Lue);
             ConvertitFigureQuelvar(*image, *f, &Enregistre);
             EXPECT_EQ(f->NombreObjets, 9);
             EXPECT_EQ(Objet("Z"), 0);
             EXPECT_EQ(Objet("A"), 9);
         }},
        {"a free point and its text",
         [&] {
             Description d;
             d.Ajoute("A", 61, {}, {2, -3});
             Convertit(d.f);
             EXPECT_EQ(Entree("A").CodeConstruction, 1);
             const std::string t = texte();
             EXPECT_NE(t.find("\r\nA point libre\r\n"), std::string::npos);
             EXPECT_NE(t.find(test::Cp("\r\n   Objet libre A, paramètres: 2, -3")),
                       std::string::npos);
         }},
        {"codes without a counterpart make nothing, silently",
         [&] {
             Description d;
             for (std::uint8_t code : {0, 4, 7, 136, 139, 178, 255})
                 d.Ajoute(NomNumerote('q', code), code);
             d.Ajoute("A", 1, {}, {1, 1});
             Convertit(d.f);
             EXPECT_EQ(f->NombreObjets, 9);
             EXPECT_EQ(Objet("A"), 9);
             EXPECT_TRUE(Boites().empty());
         }},
        {"no style flag, no style",
         [&] {
             Description d;
             d.Ajoute("A", 1, {}, {1, 1}).couleur = 4;
             EXPECT_EQ(demandes(d.f, 0).at(0).style, 0);
         }},
        {"point letters",
         [&] {
             const std::pair<char, std::uint16_t> cas[] = {
                 {'L', 0x0004}, {'T', 0x0404}, {'M', 0x0C04}, {'N', 0x4804}, {'X', 0x0004}};
             for (auto [lettre, style] : cas) {
                 Description d;
                 avecStyle(d.Ajoute("A", 1, {}, {1, 1}), 4, lettre);
                 Creations().clear();
                 EXPECT_EQ(demandes(d.f, 0).at(0).style, style) << lettre;
             }
         }},
        {"line letters",
         [&] {
             const std::pair<char, std::uint16_t> cas[] = {
                 {'c', 0x0001}, {'t', 0x0101}, {'C', 0x0201}, {'T', 0x0301}, {'N', 0x4001}};
             for (auto [lettre, style] : cas) {
                 Description d = TroisPoints();
                 avecStyle(d.Ajoute("s", 101, {1, 2}), 1, lettre);
                 Creations().clear();
                 EXPECT_EQ(demandes(d.f, 3).at(0).style, style) << lettre;
             }
         }},
        {"graph letters",
         [&] {
             const std::pair<char, std::uint16_t> cas[] = {{'t', 0},      {'p', 0},
                                                           {'T', 0x0200}, {'P', 0x0200},
                                                           {'c', 0x0800}, {'C', 0x0A00}};
             for (auto [lettre, style] : cas) {
                 Description d = TroisPoints();
                 auto& g = d.Ajoute("g", 142, {1, 0, 0, 0, 255});
                 g.premiere = 1;
                 avecStyle(g, 0, lettre);
                 d.f.lieux = {{7, 0, -1, 1}};
                 Creations().clear();
                 EXPECT_EQ(demandes(d.f, 3).at(0).style, style) << lettre;
             }
         }},
        {"circle letters and the words they write",
         [&] {
             const struct {
                 char lettre;
                 std::uint16_t style;
                 const char* mot;
             } cas[] = {
                 {'c', 0x0002, nullptr},
                 {'t', 0x0102, nullptr},
                 {'P', 0x2002, "rempli avec la couleur du bord"},
                 {'/', 0x2012, "hachures diagonales inverses"},
                 {'+', 0x2022, "hachures croisées"},
                 {'\\', 0x2042, "hachures diagonales"},
                 {'-', 0x2052, "hachures horizontales"},
                 {'.', 0x2062, "hachures verticales"},
                 {'V', 0x2072, "rempli avec la couleur du fond"},
                 {'N', 0x4002, nullptr},
             };
             for (const auto& k : cas) {
                 Description d = TroisPoints();
                 avecStyle(d.Ajoute("c", 161, {1, 2}), 2, k.lettre);
                 InitialiseFigure(*f);
                 Creations().clear();
                 Convertit(d.f);
                 ASSERT_EQ(Creations().size(), 4u);
                 EXPECT_EQ(Creations()[3].style, k.style) << k.lettre;
                 if (k.mot) {
                     EXPECT_NE(texte().find(test::Cp(std::string("particularités: vert, ") +
                                                     k.mot + "\r\n")),
                               std::string::npos)
                         << k.lettre;
                 }
             }
         }},
        {"letters of polygons and numbers give nothing",
         [&] {
             Description d = TroisPoints();
             auto& h = d.Ajoute("h", 131);
             h.premiere = 1;
             h.extra = {3, 1, 2, 3};
             avecStyle(h, 3, 'T');
             avecStyle(d.Ajoute("L", 183, {1, 2, 0, 0, 255}), 3, 'T');
             const auto faites = demandes(d.f, 3);
             ASSERT_EQ(faites.size(), 2u);
             EXPECT_EQ(faites[0].style, 0x0003);
             EXPECT_EQ(faites[1].style, 0x0003);
         }},
        {"x and y by kind",
         [&] {
             Description d = TroisPoints();
             d.Ajoute("y", 103, {1, 255, 3});
             d.Ajoute("x", 161, {1, 2});
             d.Ajoute("x1", 1, {}, {1, 1});
             EXPECT_EQ(noms(d.f), (std::vector<std::string>{"A", "B", "C", "Y", "x", "x1"}));
         }},
        {"the predefined names, with the counter of the call",
         [&] {
             Description d = TroisPoints();
             for (const char* nom : {"o", "ox", "oy", "j"})
                 avecStyle(d.Ajoute(nom, 161, {1, 2}), 0, 'c');
             d.Ajoute("Roxy", 161, {1, 2});
             d.Ajoute("Uoxy", 161, {1, 2});
             EXPECT_EQ(noms(d.f), (std::vector<std::string>{"A", "B", "C", "o0", "o1", "o2",
                                                             "j3", "R4", "U5"}));
         }},
        {"renamings share one counter and go on until free",
         [&] {
             Description d;
             for (const char* nom : {"i", "A", "A"})
                 d.Ajoute(nom, 1, {}, {0, 0});
             EXPECT_EQ(noms(d.f), (std::vector<std::string>{"i0", "A", "A1"}));
             Description e;
             for (const char* nom : {"A", "A0", "A"})
                 e.Ajoute(nom, 1, {}, {0, 0});
             EXPECT_EQ(noms(e.f), (std::vector<std::string>{"A", "A0", "A1"}));
             Description g;
             g.Ajoute("A", 139);
             g.Ajoute("A", 1, {}, {0, 0});
             EXPECT_EQ(noms(g.f), (std::vector<std::string>{"A", "A0"}));
         }},
        {"function names",
         [&] {
             Description d;
             for (const char* nom : {"ln", "et", "max", "f", "pin", "fet", "pout", "absin"})
                 d.Ajoute(nom, 200).texte = 1;
             d.f.formules = {"xA"};
             // Names the engine takes have four characters at most.
             EXPECT_EQ(noms(d.f), (std::vector<std::string>{"nl", "te", "xam", "f", "ip", "t0",
                                                            "uo", "isba"}));
         }},
        {"commands of each kind",
         [&] {
             Description d = TroisPoints();
             d.Ajoute("d", 102, {1, 2});
             d.Ajoute("h", 126, {2, 3});
             d.Ajoute("r", 228, {}, {0, 0, 1, 0});
             d.Ajoute("P", 5, {}, {0, 0, 0});
             const auto r = core::encode_real6(0).bytes;
             d.f.commandes = {
                 test::OrdreQvd(32, 254, {1, 4, 5}),
                 test::CommandeDe(65, 2, {2, 1, 2}),
                 test::CommandeDe(32, 4, {1, 7, 6, 0, 2, 3, 3, 0}),
                 test::CommandeDe(32, 6, {r[0], r[1], r[2], r[3], r[4], r[5], 1, 2}),
                 test::CommandeDe(32, 1, {1, 1}),
                 test::CommandeDe(32, 3, {1, 1}),
                 test::CommandeDe(32, 5, {1, 1}),
                 test::CommandeDe(32, 8, {1, 1}),
                 test::CommandeDe(32, 4, {0, 7, 0, 0, 3, 0, 3, 0}),
             };
             const std::vector<Creation> attendu = {
                 {101, "A,AB,BC;ESPACE;Cm1"}, {103, "A,B;A;Cm2"},
                 {104, "A,r;B,C;ESPACE;Cm3"}, {107, "A;B;ESPACE;Cm4"},
             };
             EXPECT_EQ(demandes(d.f, 7), attendu);
         }},
        {"key texts",
         [&] {
             Description d = TroisPoints();
             d.Ajoute("i", 1, {}, {1, 1});
             for (std::uint8_t touche : {154, 128, 155})
                 d.f.commandes.push_back(test::CommandeDe(touche, 7, {1, 0, 4}));
             const std::vector<Creation> attendu = {
                 {106, "i0;CTRL-Z;Cm1"},
                 {106, "i0;" + std::string(1, char(128)) + ";Cm2"},
                 {106, "i0;" + std::string(1, char(155)) + ";Cm3"},
             };
             EXPECT_EQ(demandes(d.f, 4), attendu);
         }},
        {"a skipped command still takes its number",
         [&] {
             Description d = TroisPoints();
             d.f.commandes = {test::CommandeDe(32, 1, {1, 1}), test::CommandeDe(32, 7, {1, 0, 1})};
             EXPECT_EQ(demandes(d.f, 3), (std::vector<Creation>{{106, "A;ESPACE;Cm2"}}));
         }},
        {"a command over many long names keeps its data line whole",
         [&] {
             Description d;
             std::vector<std::uint8_t> ordre;
             std::string attendu;
             for (int k = 0; k < 15; ++k) {
                 d.Ajoute(NomNumerote('P', 100 + 2 * k), 1, {}, {double(k), 0});
                 d.Ajoute(NomNumerote('P', 101 + 2 * k), 1, {}, {double(k), 1});
             }
             for (int k = 0; k < 15; ++k) {
                 d.Ajoute(NomNumerote('s', k), 101,
                          {std::uint8_t(2 * k + 1), std::uint8_t(2 * k + 2)});
                 ordre.push_back(std::uint8_t(31 + k));
                 attendu += (k ? "," : "") + NomNumerote('P', 100 + 2 * k) +
                            NomNumerote('P', 101 + 2 * k);
             }
             d.f.commandes = {test::OrdreQvd(32, 255, ordre)};
             const auto faites = demandes(d.f, 45);
             ASSERT_EQ(faites.size(), 1u);
             EXPECT_EQ(faites[0].donnees, attendu + ";ESPACE;Cm1");
         }},
        {"comment lines, each comment in its order",
         [&] {
             FichierQvd fichier;
             fichier.commentaire1 = "ab\r";
             Convertit(fichier);
             EXPECT_EQ(Commentaire(), "Commentaire\r\nab\r\n\r\n\r\n\r\n");
             InitialiseFigure(*f);
             LibereTexteFigure(f->CommentaireFigure);
             fichier.commentaire1 = "un";
             fichier.commentaire2 = "deux";
             fichier.commentaire3 = "trois";
             Convertit(fichier);
             EXPECT_EQ(Commentaire(), "Commentaire\r\nun\r\ndeux\r\ntrois\r\n");
         }},
        {"the characters of the older code page",
         [&] {
             FichierQvd fichier;
             const unsigned char dos[] = {92,  129, 130, 131, 133, 135, 136, 138, 140, 147, 151, 171,
                                          172, 174, 175, 224, 225, 227, 230, 235, 237, 241, 253};
             const unsigned char windows[] = {160, 252, 233, 226, 224, 231, 234, 232,
                                              238, 244, 249, 189, 188, 171, 187, 97,
                                              123, 182, 181, 100, 162, 177, 178};
             fichier.commentaire1.assign(std::begin(dos), std::end(dos));
             fichier.commentaire2 = "\x80\x84\xC8\xFF";
             fichier.commentaire3 = "a\\b x~y";
             Convertit(fichier);
             EXPECT_EQ(Commentaire(), "Commentaire\r\n" +
                                          std::string(std::begin(windows), std::end(windows)) +
                                          "\r\n\xB7\xB7\xB7\xB7\r\na\xA0" "b x~y\r\n");
         }},
        {"a refused object leaves the others",
         [&] {
             Description d = TroisPoints();
             d.Ajoute("q", 136);
             d.Ajoute("c", 161, {1, 4});
             d.Ajoute("P", 5, {5}, {0, 0, 0});
             d.Ajoute("D", 1, {}, {1, 1});
             d.f.commentaire1 = "fin";
             Convertit(d.f);
             for (const char* nom : {"A", "B", "C", "D"})
                 EXPECT_NE(Objet(nom), 0) << nom;
             EXPECT_EQ(Objet("c"), 0);
             EXPECT_EQ(Objet("P"), 0);
             EXPECT_EQ(Commentaire(), "Commentaire\r\nfin\r\n\r\n\r\n");
             for (int i = 9; i <= f->NombreObjets; ++i)
                 EXPECT_EQ(f->ObjetsFigure[std::size_t(i)].Drapeaux, 0) << i;
         }},
        {"a variable named as the clock is renamed, not lost",
         [&] {
             Description d;
             d.Ajoute("time", 228, {}, {0.5, 0, 1, 0.5});
             d.Ajoute("k", 250, {1}).texte = 1;
             d.f.formules = {"A+1"};
             Convertit(d.f);
             EXPECT_EQ(f->NombreObjets, 10);
             EXPECT_EQ(ObjetDeNom(*f, "time"), 8);
             EXPECT_EQ(Objet("t0"), 9);
             EXPECT_EQ(f->ObjetsFigure[9].CodeConstruction, 75);
             EXPECT_EQ(Objet("k"), 10);
         }},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        InitialiseFigure(*f);
        LibereTexteFigure(f->CommentaireFigure);
        Creations().clear();
        Boites().clear();
        l.lance();
    }
}
} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Each DOS code's data line, over five points A..E, a circle c through A and
// B and a circle k through C and A; each case is converted on its own.
TEST_F(ConversionQuelvar, DataLineOfEachCase) {
    struct Rec {
        std::uint8_t code;
        std::string nom;
        std::vector<std::uint8_t> p; // p1...
        std::vector<double> valeurs;
        std::uint16_t premiere = 0;
        std::uint8_t texte = 0;
    };
    struct Cas {
        const char* cas;
        std::vector<Rec> recs;
        std::vector<Creation> attendu;
    };
    const std::string degre = test::Cp("degré");
    const Cas cas[] = {
        {"a number or a name by position",
         {{11, "M", {0, 0, 0, 3}, {7, -2}}},
         {{9, "Roxy;C;-2;M"}}},
        {"numbers by position", {{11, "M", {}, {1.5, -2}}}, {{9, "Roxy;1.5;-2;M"}}},
        {"one line given as one object", {{14, "M", {1, 255}}}, {{18, "A;M"}}},
        {"names read after their renaming",
         {{1, "i", {}, {5, 5}}, {14, "M", {8, 2}}},
         {{1, "i0", 5, 5}, {18, "i0B;M"}}},
        {"integer point of the frame", {{67, "M", {}, {3, 4}}}, {{2, "Roxy;M", 3, 4}}},
        {"integer point in Roxy", {{71, "M", {1, 255}, {0, 0, 1, 2}}}, {{2, "Roxy;M", 1, 2}}},
        {"point on a line given alone",
         {{102, "d", {1, 2}}, {3, "M", {8, 255}, {0, 0, 0.5}}},
         {{38, "AB"}, {6, "d;M", 0.5}}},
        {"coordinates in a frame named by its origin",
         {{13, "M", {1, 254}, {0, 0, 3, 4}}},
         {{9, "A;3;4;M"}}},
        {"coordinates by a number and a name",
         {{19, "M", {1, 0, 0, 0, 2}, {0, 0, 3}}},
         {{9, "A;3;B;M"}}},
        {"angle in degrees on a circle", {{10, "M", {6}, {0, 0, 30}}}, {{12, degre + ";c;30;M"}}},
        {"a line and a circle not followed by their second point",
         {{26, "M", {1, 2, 6}}, {14, "N", {1, 2}}},
         {{14, "AB;c;MZ999"}, {18, "AB;N"}}},
        {"a line and a circle as the last record", {{26, "M", {1, 2, 6}}}, {{14, "AB;c;MZ999"}}},
        {"two circles pair only with 31", {{30, "M", {6, 7}}, {27, "N"}}, {{16, "c;k;MZ999"}}},
        {"centres of a triangle",
         {{36, "G", {1, 2, 3}}, {37, "H", {1, 2, 3}}, {39, "I", {1, 2, 3}}},
         {{19, "ABC;G"}, {20, "ABC;H"}, {22, "ABC;I"}}},
        {"barycentre with a named coefficient",
         {{15, "M", {1, 2, 3, 4, 5}, {0, 0, 0.2, 0.3, -0.1}}},
         {{24, "(A,1-E-0.3+0.1) (B,E) (C,0.3) (D,-0.1);M"}}},
        {"rotation in radians",
         {{53, "M", {1, 2, 0, 255}, {0, 0, 1.5}}},
         {{33, "radian;B;1.5;A;M"}}},
        {"line by a slope in Roxy",
         {{108, "d", {1, 0, 0, 255}, {0, 0, 0, 0, 2}}},
         {{44, "Roxy;A;2;d"}}},
        {"circle by a radius point", {{168, "r", {1, 2, 255}}}, {{48, "Uoxy;A;B;r"}}},
        {"locus with its number of points by name",
         {{141, "L", {1, 2, 3}, {}, 1}},
         {{58, "A;B;C;L"}}},
        {"rectangle in a frame",
         {{137, "F", {1}, {0, 0, 1, 0, -5, 5}}, {135, "R", {0, 0, 0, 0, 8}, {1, 2, 0, 0, 3, 4}}},
         {{92, "A;1*vec(i);1*vec(j);-5;5;F"}, {63, "F;1;2;3;4;R"}}},
        {"rotation by its seventh value",
         {{221, "t", {1}, {0, 0, 0, 0, 0, 0, 45}}},
         {{67, degre + ";A;45;t"}}},
        {"variable bounded by a name",
         {{228, "x", {0, 5}, {0, -1, 0, 0.25}}},
         {{75, "-1,E;x", 0.25}}},
        {"a length named after its first letter",
         {{183, "lg", {1, 2, 0, 0, 255}}},
         {{76, "Uoxy;AB;dl"}}},
        {"a length whose name is taken",
         {{228, "dL", {}, {0, 0, 1, 0}}, {183, "L", {1, 2, 0, 0, 255}}},
         {{75, "0,1;dL"}, {76, "Uoxy;AB;d0"}}},
        {"an earlier object holds RE",
         {{228, "RE", {}, {0, 0, 1, 0}}, {13, "M", {1, 2, 3}, {0, 0, 1, 1}}},
         {{75, "0,1;RE"}, {92, "A;vec(A,B);vec(A,C);1;1;R0"}, {9, "R0;1;1;M"}}},
        {"a unit of a number",
         {{69, "N", {1}, {0, 0, 2.5, 0}}, {186, "r", {6, 0, 0, 0, 254, 8}}},
         {{2, "A;N", 2.5, 0}, {93, "2.5*vec(i);UR"}, {77, "UR;c;r"}}},
        {"units share the rename counter",
         {{186, "r", {6, 0, 0, 0, 1, 2}},
          {186, "s", {7, 0, 0, 0, 1, 2}},
          {186, "u", {7, 0, 0, 0, 254, 6}}},
         {{93, "vec(A,B);UL"},
          {77, "UL;c;r"},
          {93, "vec(A,B);U0"},
          {77, "U0;k;s"},
          {93, "B*vec(i);UR"},
          {77, "UR;k;u"}}},
        {"a name byte of 0 is the origin", {{161, "e", {1}}}, {{49, "A;o;e"}}},
        {"formula of each form",
         {{249, "n", {}, {}, 0, 1}, {250, "m", {1}, {}, 0, 1}, {200, "f", {}, {}, 0, 1}},
         {{89, "x^2;n"}, {89, "xA^2;m"}, {90, "x;x^2;f"}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Description d;
        for (const char* nom : {"A", "B", "C", "D", "E"})
            d.Ajoute(nom, 1, {}, {double(nom[0] - 'A'), 0});
        d.Ajoute("c", 161, {1, 2});
        d.Ajoute("k", 161, {3, 1});
        for (const auto& r : c.recs) {
            ObjetQvd& o = d.AjouteLigne(r.nom, r.code, r.p, r.valeurs);
            o.texte = r.texte;
            o.premiere = r.premiere ? r.premiere : o.premiere;
        }
        const std::string formule = std::string("xA") + char(253);
        d.f.formules = {formule};
        d.f.courts = {formule};
        d.f.lieux = {{50, 0, 0, 0}};
        InitialiseFigure(*f);
        Creations().clear();
        Convertit(d.f, &SansCreation);
        EXPECT_EQ(std::vector<Creation>(Creations().begin() + 7, Creations().end()), c.attendu);
    }
}

// Formulas: names by position, the DOS symbols, the cut at 80 characters.
TEST_F(ConversionQuelvar, FormulaPieces) {
    auto img = std::make_unique<ImageQuelvar>();
    for (const char* nom : {"A", "B", "C", "D", "E"})
        img->ObjetsQuelvar[std::size_t(nom[0] - 'A' + 1)].Nom.assign(nom, core::Overflow::Cut);
    ObjetQuelvar o;
    o.p[1] = 1;
    o.p[2] = 2;
    o.p[8] = 5;
    const struct {
        std::string texte;
        std::uint8_t forme;
        std::string attendu;
    } cas[] = {
        {"x\x01", 250, "xA"},
        {"x\x01", 200, "x;x"},
        {"x\x01", 249, "x"},
        {"B+H", 250, "B+E"},
        {"B+H", 249, "B+H"},
        {"\x02\x08", 249, "BH"},
        {"b+I", 250, "b+I"},
        {"\xE3\xE6\xF2\xF3\xFB\xFD", 250, "pi\xB5>=<=sqrt^2"},
        {"\x82", 250, "\x82"},
        {"tA+B", 200, "t;t+B"},
        {std::string(33, '\xFB'), 250,
         [] {
             std::string s;
             for (int k = 0; k < 20; ++k)
                 s += "sqrt";
             return s;
         }()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ExpressionQuelvar(c.texte, c.forme, o, *img).view(), c.attendu)
            << c.texte << " " << int(c.forme);
}

// A frame made for an object that is then refused stays in the figure; a
// formula whose text index names no text gives an empty expression.
TEST_F(ConversionQuelvar, AuxiliaryFrameOutlivesItsRefusedObject) {
    Description d = TroisPoints();
    d.Ajoute("q", 136);
    d.Ajoute("M", 13, {1, 2, 3, 4}, {0, 0, 1, 1});
    d.Ajoute("n", 249).texte = 1;
    d.f.courts = {"2"};
    image = std::make_unique<ImageQuelvar>();
    ASSERT_EQ(LitImageQuelvar(test::EcritQvd(d.f), *image), LectureQuelvar::Lue);
    image->ObjetsQuelvar[6].IndiceTexte = 30;
    ConvertitFigureQuelvar(*image, *f, &Enregistre);
    ASSERT_EQ(Creations().size(), 6u);
    EXPECT_EQ(Creations()[3].donnees, "A;vec(A,B);vec(A,C);1;1;RE");
    EXPECT_EQ(Creations()[4].donnees, "RE;q;1;M");
    EXPECT_EQ(Creations()[5].donnees, ";n");
    EXPECT_GT(Objet("RE"), 0);
    EXPECT_EQ(Objet("M"), 0);
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// The driver's rules: styles, names, the code map, commands.
TEST_F(ConversionQuelvar, DriverRulesCaseByCase) {
    auto noms = [&](const FichierQvd& fichier) {
        Convertit(fichier, &SansCreation);
        std::vector<std::string> n;
        for (std::size_t k = 1; k <= fichier.objets.size(); ++k)
            n.emplace_back(image->ObjetsQuelvar[k].Nom.view());
        return n;
    };

    // Style words: colour plus the letter's bits of the code's range.
    {
        const struct {
            std::uint8_t code;
            std::vector<std::uint8_t> p;
            std::uint8_t couleur;
            char lettre;
            std::uint16_t style;
        } cas[] = {
            {140, {0, 0}, 2, 'C', 0x0202}, {103, {1, 255, 3}, 2, 't', 0x0102},
            {156, {1, 2}, 4, 'V', 0x2074}, {137, {1}, 5, 'T', 0x0005},
            {200, {}, 5, 'T', 0x0005},
        };
        for (const auto& c : cas) {
            Description d = TroisPoints();
            auto& o = d.Ajoute("z", c.code);
            std::copy(c.p.begin(), c.p.end(), o.p.begin() + 1);
            o.style = 1;
            o.couleur = c.couleur;
            o.lettre = c.lettre;
            o.texte = 1;
            d.f.formules = {"xA"};
            d.f.valeurs.insert(d.f.valeurs.end(), {1, 2, 3, 4, 5, 6});
            Creations().clear();
            Convertit(d.f, &SansCreation);
            ASSERT_EQ(Creations().size(), 4u) << int(c.code);
            EXPECT_EQ(Creations()[3].style, c.style) << int(c.code);
        }
        EXPECT_EQ(StyleQuelvar(144, 'c'), 0);
        EXPECT_EQ(StyleQuelvar(141, 'C'), 0x0A00);
    }

    // Names.
    {
        const struct {
            std::vector<std::pair<std::uint8_t, std::string>> objets;
            std::vector<std::string> noms;
        } cas[] = {
            {{{1, "3'"}}, {"a'"}},
            {{{186, "_r"}}, {"ar"}},
            {{{101, "AB"}}, {"AB"}},
            {{{200, "min"}}, {"nim"}},
            {{{200, "anp"}}, {"pna"}},
            {{{200, "cnp"}}, {"pnc"}},
            {{{200, "abs"}}, {"sba"}},
            {{{200, "sin"}}, {"nis"}},
            {{{200, "tan"}}, {"nat"}},
            {{{200, "exp"}}, {"pxe"}},
            {{{200, "int"}}, {"tni"}},
            {{{200, "rac"}}, {"car"}},
            {{{200, "vec"}}, {"cev"}},
            {{{200, "cosx"}}, {"xsoc"}},
            {{{200, "pix"}}, {"ip"}},
            {{{200, "nonx"}}, {"nonx"}},
            {{{200, "lnx"}}, {"nl"}},
            {{{200, "loup"}}, {"uo"}},
            {{{200, "etc"}}, {"te"}},
            {{{200, "lnpi"}}, {"nl"}},
            // The function rules are for functions only; a point gets its
            // letter and a number.
            {{{1, "cos"}}, {"c0"}},
            {{{228, "xy"}, {228, "oxy"}}, {"xy", "oxy"}},
            {{{1, "A0"}, {1, "A"}, {1, "A"}}, {"A0", "A", "A1"}},
            {{{1, "A"}, {101, "A"}, {126, "A"}, {139, "A"}}, {"A", "A", "A", "A"}},
            {{{101, "i"}}, {"i0"}},
            {{{101, "P"}, {1, "P"}}, {"P", "P0"}},
            {{{136, "K"}, {1, "K"}}, {"K", "K0"}},
        };
        for (const auto& c : cas) {
            FichierQvd fichier;
            for (const auto& [code, nom] : c.objets) {
                ObjetQvd o;
                o.code = code;
                o.nom = nom;
                o.texte = code == 200 ? 1 : 0;
                fichier.objets.push_back(o);
            }
            fichier.formules = {"xA"};
            EXPECT_EQ(noms(fichier), c.noms) << c.objets[0].second;
        }
    }

    // A number named RE that needs the first auxiliary frame leaves RE to it.
    {
        Description d = TroisPoints();
        d.Ajoute("D", 1, {}, {1, 1});
        d.Ajoute("RE", 193, {4, 0, 0, 0, 1, 2, 3});
        Creations().clear();
        Convertit(d.f, &SansCreation);
        const std::vector<Creation> attendu = {{92, "A;vec(A,B);vec(A,C);1;1;RE"}, {85, "RE;D;R0"}};
        EXPECT_EQ(std::vector<Creation>(Creations().begin() + 4, Creations().end()), attendu);
    }

    // Every auxiliary unit keeps its name to itself, however many there are.
    {
        InitialiseFigure(*f);
        Description d = TroisPoints();
        d.Ajoute("c", 161, {1, 2});
        for (int k = 0; k < 20; ++k)
            d.Ajoute(NomNumerote('r', k), 186, {4, 0, 0, 0, 1, 2});
        d.Ajoute("U17", 1, {}, {1, 1});
        Creations().clear();
        Boites().clear();
        Convertit(d.f);
        EXPECT_EQ(image->ObjetsQuelvar[25].Nom.view(), "U19");
        EXPECT_GT(Objet("U17"), 0);
        EXPECT_GT(Objet("U19"), 0);
        EXPECT_TRUE(Boites().empty());
    }

    // Codes without a counterpart make nothing and say nothing.
    {
        InitialiseFigure(*f);
        Description d;
        for (std::uint8_t code : {27, 31, 100, 144, 230, 251})
            d.Ajoute(NomNumerote('q', code), code);
        d.Ajoute("A", 1, {}, {1, 1});
        Boites().clear();
        Convertit(d.f);
        EXPECT_EQ(f->NombreObjets, 9);
        EXPECT_TRUE(Boites().empty());
    }

    // The code map.
    {
        const std::pair<std::uint8_t, std::uint8_t> cas[] = {
            {32, 15},  {30, 16},  {34, 17},  {43, 29},  {44, 28},  {206, 66}, {207, 65},
            {182, 79}, {183, 76}, {186, 77}, {13, 9},   {19, 9},   {15, 24},  {18, 24},
            {108, 44}, {110, 44}, {112, 45}, {115, 45}, {227, 74}, {253, 74}, {228, 75},
            {229, 75}, {252, 75}, {254, 75}, {193, 85}, {195, 85}, {194, 86}, {196, 86},
            {249, 89}, {250, 89}, {137, 92}, {138, 92}, {27, 0},   {31, 0},   {139, 0},
        };
        for (auto [dos, code] : cas)
            EXPECT_EQ(CodeDeCodeQuelvar(dos), code) << int(dos);
    }

    // Assignments count only the variables of free codes with a source.
    {
        Description d = TroisPoints();
        d.Ajoute("u", 228, {}, {0, 0, 1, 0}); // 4
        d.Ajoute("n", 227, {}, {0, 0, 1, 0}); // 5
        d.Ajoute("p", 228, {}, {0, 0, 1, 0}); // 6
        d.Ajoute("q", 228, {}, {0, 0, 1, 0}); // 7
        d.Ajoute("r", 228, {}, {0, 0, 1, 0}); // 8
        d.f.commandes = {test::CommandeDe('V', 4, {4, 1, 5, 0, 6, 7, 8, 0}),
                         test::CommandeDe('W', 4, {0, 5, 1, 0, 6, 6, 0, 0})};
        Creations().clear();
        Convertit(d.f, &SansCreation);
        EXPECT_EQ(std::vector<Creation>(Creations().begin() + 8, Creations().end()),
                  (std::vector<Creation>{{104, "u,A;p,q;V;Cm1"}}));
    }

    // A drawing order whose count runs past the record stops at its end;
    // a command count past the image's records stops at the last one.
    {
        Description d = TroisPoints();
        d.f.commandes = {test::OrdreQvd('K', 255, {1, 2})};
        image = std::make_unique<ImageQuelvar>();
        ASSERT_EQ(LitImageQuelvar(test::EcritQvd(d.f), *image), LectureQuelvar::Lue);
        image->CommandesQuelvar[1][2] = 40;
        image->NombreCommandes = 12;
        Creations().clear();
        ConvertitFigureQuelvar(*image, *f, &SansCreation);
        ASSERT_EQ(Creations().size(), 4u);
        const std::string& donnees = Creations()[3].donnees;
        EXPECT_TRUE(donnees.starts_with("A,B,o,")) << donnees;
        EXPECT_EQ(std::count(donnees.begin(), donnees.end(), ','), 29) << donnees;
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Names settled for records of the given codes; the codes are set on the image
// so that no record needs the antecedents the reader checks.
class NomsQuelvar : public ConversionQuelvar {
protected:
    std::vector<std::string> Noms(const std::vector<std::pair<std::uint8_t, std::string>>& v) {
        FichierQvd fichier;
        for (const auto& [code, nom] : v) {
            ObjetQvd o;
            o.code = 1;
            o.nom = nom;
            fichier.objets.push_back(o);
        }
        image = std::make_unique<ImageQuelvar>();
        EXPECT_EQ(LitImageQuelvar(test::EcritQvd(fichier), *image), LectureQuelvar::Lue);
        for (std::size_t k = 0; k < v.size(); ++k)
            image->ObjetsQuelvar[k + 1].Code = v[k].first;
        Creations().clear();
        ConvertitFigureQuelvar(*image, *f, &SansCreation);
        std::vector<std::string> n;
        for (std::size_t k = 1; k <= v.size(); ++k)
            n.emplace_back(image->ObjetsQuelvar[k].Nom.view());
        return n;
    }
};

// Which kinds are compared with the earlier records, and which take X for x.
TEST_F(NomsQuelvar, KindsDecideComparisonAndCapitals) {
    for (int code : {0,   61,  100, 102, 125, 131, 133, 134, 135, 137, 138, 140, 141, 155, 156,
                     160, 161, 177, 181, 196, 226, 255, 200, 201, 225, 136, 178, 197, 199})
        EXPECT_EQ(Noms({{1, "A"}, {std::uint8_t(code), "A"}})[1], "A0") << code;
    for (int code : {101, 126, 130, 139})
        EXPECT_EQ(Noms({{1, "A"}, {std::uint8_t(code), "A"}})[1], "A") << code;
    for (int code : {0, 100, 102, 125})
        EXPECT_EQ(Noms({{std::uint8_t(code), "x"}})[0], "X") << code;
    for (int code : {101, 126, 131, 134, 137, 139, 140, 141, 156, 161, 181, 200, 201, 136, 199})
        EXPECT_EQ(Noms({{std::uint8_t(code), "x"}})[0], "x") << code;
}

TEST_F(NomsQuelvar, NameRulesCaseByCase) {
    using N = std::vector<std::string>;
    const struct {
        std::vector<std::pair<std::uint8_t, std::string>> objets;
        N noms;
    } cas[] = {
        // Functions: the words reversed on the name so far, then the whole name replaced.
        {{{200, "acos"}}, {"soca"}},
        {{{200, "you"}}, {"uo"}},
        {{{200, "beta"}}, {"te"}},
        {{{200, "pi2"}}, {"ip"}},
        {{{200, "ln2"}}, {"nl"}},
        {{{200, "etpi"}}, {"te"}},
        {{{200, "sinl"}}, {"nl"}},
        {{{200, "nono"}}, {"nono"}},
        {{{200, "cos1"}}, {"asoc"}},
        {{{200, "1f"}}, {"af"}},
        {{{200, "log"}, {200, "sqrt"}, {200, "x"}}, {"log", "sqrt", "x"}},
        // A five-letter name is cut before the rules: abso would keep abs.
        {{{200, "absoc"}}, {"osba"}},
        {{{228, "pi"}, {161, "non"}}, {"pi", "non"}},
        // A first character that is no letter becomes a; the rest stays.
        {{{161, "3x"}, {101, "1"}}, {"ax", "a"}},
        {{{161, "@1"}}, {"a1"}},
        {{{161, "[1"}}, {"a1"}},
        {{{161, "`1"}}, {"a1"}},
        {{{161, "{1"}}, {"a1"}},
        {{{161, std::string(1, char(130)) + "1"}}, {"a1"}},
        {{{161, "A1"}, {161, "Z1"}, {161, "a1"}, {161, "z1"}}, {"A1", "Z1", "a1", "z1"}},
        {{{102, "x"}, {102, "y"}, {1, "X"}, {161, "y"}}, {"X", "Y", "X0", "y"}},
        {{{1, ""}}, {"a"}},
        // The predefined names, whole names only.
        {{{1, "Roxy"}}, {"R0"}},
        {{{1, "ox"}}, {"o0"}},
        {{{161, "Uoxy"}}, {"U0"}},
        {{{161, "Ro"}, {161, "oxy"}, {161, "Uo"}, {161, "I"}, {161, "O"}},
         {"Ro", "oxy", "Uo", "I", "O"}},
        {{{101, "o"}, {126, "i"}}, {"o0", "i1"}},
        // Renaming: the counter is shared and every try takes a number.
        {{{1, "A"}, {1, "A0"}, {1, "A"}, {1, "B"}, {1, "B"}}, {"A", "A0", "A1", "B", "B2"}},
        {{{1, "A"}, {1, "A"}, {1, "A0"}}, {"A", "A0", "A1"}},
        {{{1, "A12"}, {1, "A12"}}, {"A12", "A0"}},
        {{{1, "A"}, {102, "A"}}, {"A", "A0"}},
        {{{1, "A"}, {1, "A"}, {101, "A0"}}, {"A", "A0", "A0"}},
        {{{1, "A"}, {1, "a"}}, {"A", "a"}},
        // A record that makes nothing still takes its name.
        {{{1, "A"}, {100, "A"}, {1, "A"}}, {"A", "A0", "A1"}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Noms(c.objets), c.noms) << c.objets[0].second;
}

// An auxiliary frame's name keeps the DOS objects off it, whole names only.
TEST_F(ConversionQuelvar, AuxiliaryNamesKeepObjectsOff) {
    Description d = TroisPoints();
    d.Ajoute("P", 13, {1, 2, 3}, {0, 0, 5, 6});
    d.Ajoute("RE", 101, {1, 2});
    d.Ajoute("R", 101, {1, 2});
    d.Ajoute("Q", 13, {1, 2, 3}, {0, 0, 5, 6});
    Convertit(d.f, &SansCreation);
    EXPECT_EQ(image->ObjetsQuelvar[5].Nom.view(), "R0");
    EXPECT_EQ(image->ObjetsQuelvar[6].Nom.view(), "R");
    EXPECT_EQ(Creations().at(7).donnees, "A;vec(A,B);vec(A,C);1;1;R1");
}

// More renamings than a byte counts give names still free.
TEST_F(ConversionQuelvar, RenamingsPastTwoHundredFiftyFiveStayFree) {
    Description d = TroisPoints();
    for (int k = 0; k < 140; ++k)
        d.Ajoute("RE", 13, {1, 2, 3}, {0, 0, double(k), 6});
    Convertit(d.f, &SansCreation);
    std::set<std::string> noms;
    for (const auto& c : Creations())
        EXPECT_TRUE(noms.insert(c.donnees.substr(c.donnees.rfind(';') + 1)).second) << c.donnees;
    EXPECT_EQ(noms.size(), 3u + 2 * 140);
    EXPECT_EQ(image->ObjetsQuelvar[143].Nom.view(), "R277");
}

// The code map over every DOS code.
TEST(CodesQuelvar, EveryDosCodeAndItsConstruction) {
    std::map<int, int> carte = {
        {1, 1},    {61, 1},   {67, 2},   {68, 2},   {69, 2},   {70, 2},   {71, 2},   {72, 2},
        {6, 3},    {66, 3},   {2, 4},    {62, 4},   {73, 5},   {74, 5},   {3, 6},    {63, 6},
        {5, 7},    {65, 7},   {75, 8},   {76, 8},   {11, 9},   {13, 9},   {19, 9},   {12, 10},
        {20, 11},  {10, 12},  {21, 13},  {26, 14},  {30, 16},  {32, 15},  {34, 17},  {14, 18},
        {36, 19},  {37, 20},  {38, 21},  {39, 22},  {40, 23},  {15, 24},  {16, 24},  {17, 24},
        {18, 24},  {42, 27},  {44, 28},  {43, 29},  {51, 30},  {52, 31},  {46, 32},  {53, 33},
        {54, 34},  {41, 35},  {102, 38}, {103, 39}, {106, 40}, {116, 41}, {111, 42}, {121, 43},
        {108, 44}, {109, 44}, {110, 44}, {112, 45}, {113, 45}, {114, 45}, {115, 45}, {126, 46},
        {101, 47}, {168, 48}, {161, 49}, {163, 50}, {164, 51}, {165, 52}, {167, 53}, {171, 54},
        {156, 55}, {157, 56}, {158, 57}, {141, 58}, {142, 59}, {143, 59}, {131, 60}, {132, 61},
        {134, 62}, {135, 63}, {201, 64}, {207, 65}, {206, 66}, {221, 67}, {222, 68}, {216, 69},
        {217, 70}, {203, 71}, {227, 74}, {253, 74}, {228, 75}, {229, 75}, {252, 75}, {254, 75},
        {183, 76}, {186, 77}, {190, 78}, {182, 79}, {184, 80}, {189, 81}, {191, 82}, {188, 83},
        {187, 84}, {193, 85}, {195, 85}, {194, 86}, {196, 86}, {249, 89}, {250, 89}, {200, 90},
        {140, 91}, {137, 92}, {138, 92}};
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(CodeDeCodeQuelvar(std::uint8_t(code)), carte.contains(code) ? carte[code] : 0)
            << code;
}

TEST(CodesQuelvar, StyleLettersAtTheRangeEdges) {
    const struct {
        int code;
        char lettre;
        int bits;
    } cas[] = {{100, 'T', 0x0400}, {126, 'T', 0x0300}, {130, 'T', 0x0300}, {102, 'N', 0x4000},
               {177, 'N', 0x4000}, {168, 'N', 0x4000}, {1, 'c', 0},        {101, 'n', 0},
               {141, 'N', 0},      {161, 'T', 0},      {0, 'N', 0},        {155, 'C', 0},
               {139, 'c', 0},      {178, 'N', 0},      {201, 'N', 0}};
    for (const auto& c : cas)
        EXPECT_EQ(StyleQuelvar(std::uint8_t(c.code), std::uint8_t(c.lettre)), c.bits)
            << c.code << c.lettre;
}

// Colours 15 and 14 of a styled object become 0 and 8; without a style, no style.
TEST_F(ConversionQuelvar, ColoursOfTheStyleWord) {
    const struct {
        std::uint8_t style, couleur;
        char lettre;
        std::uint16_t mot;
    } cas[] = {{0, 14, 'N', 0}, {1, 15, 'T', 0x0400}, {1, 14, 'M', 0x0C08}, {1, 0, 'L', 0},
               {1, 7, 'L', 7},  {1, 8, 'L', 8},       {1, 13, 'L', 13}};
    for (const auto& c : cas) {
        Description d;
        auto& o = d.Ajoute("A", 1, {}, {1, 1});
        o.style = c.style;
        o.couleur = c.couleur;
        o.lettre = c.lettre;
        Creations().clear();
        Convertit(d.f, &SansCreation);
        EXPECT_EQ(Creations().at(0).style, c.mot) << int(c.couleur);
    }
}

// Commands over thirteen objects: points, a segment, a line, a half-line and
// variables of each code.
TEST_F(ConversionQuelvar, CommandDataLinesCaseByCase) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {1, 0});
    d.Ajoute("C", 1, {}, {0, 1});
    d.Ajoute("s", 101, {2, 3});
    d.Ajoute("d", 102, {1, 2});
    d.Ajoute("h", 126, {1, 3});
    d.Ajoute("k", 228, {}, {0, 0, 1, 0});
    d.Ajoute("t", 227, {}, {0, 0, 1, 0});
    d.Ajoute("M", 67, {}, {0, 0});
    d.Ajoute("P", 61, {}, {0, 0});
    d.Ajoute("u", 229, {}, {0, 0, 1, 0});
    d.Ajoute("v", 252, {}, {0, 0, 1, 0});
    d.Ajoute("w", 254, {}, {0, 0, 1, 0});
    using V = std::vector<Creation>;
    const struct {
        test::CommandeQvd commande;
        V attendu;
    } cas[] = {
        {test::CommandeDe('a', 0, {4, 0, 4, 5, 6, 1}), V{{102, "BC,AB,AC,A;a;Cm1"}}},
        // Only the counted bytes are read.
        {test::CommandeDe('a', 0, {3, 255, 1, 2, 3, 5}), V{{101, "A,B,C;a;Cm1"}}},
        {test::CommandeDe('a', 0, {0, 255}), V{}},
        {test::CommandeDe('a', 2, {2, 1, 4}), V{{103, "A,BC;a;Cm1"}}},
        {test::CommandeDe('a', 4, {1, 7, 0, 0, 2, 3, 0, 0}), V{{104, "A,k;B,C;a;Cm1"}}},
        {test::CommandeDe('a', 4, {10, 11, 12, 13, 1, 1, 1, 1}), V{{104, "P,u,v,w;A,A,A,A;a;Cm1"}}},
        {test::CommandeDe('a', 4, {8, 9, 4, 1, 1, 1, 1, 0}), V{}},
        {test::CommandeDe('a', 4, {8, 1, 0, 0, 1, 2, 0, 0}), V{{104, "A;B;a;Cm1"}}},
        // A random assignment names each object by its own name.
        {test::CommandeDe('a', 7, {2, 9, 1, 2}), V{{106, "A,B;a;Cm1"}}},
        {test::CommandeDe('a', 7, {2, 0, 4, 5}), V{{106, "s,d;a;Cm1"}}},
        {test::CommandeDe('a', 255, {2, 255, 1, 4}), V{}},
        {test::CommandeDe(131, 7, {1, 0, 1}), V{{106, "A;CTRL-C;Cm1"}}},
        {test::CommandeDe(142, 7, {1, 0, 1}), V{{106, "A;CTRL-N;Cm1"}}},
        {test::CommandeDe('1', 7, {1, 0, 1}), V{{106, "A;1;Cm1"}}},
        {test::CommandeDe(200, 7, {1, 0, 1}), V{{106, "A;\xC8;Cm1"}}},
    };
    for (const auto& c : cas) {
        d.f.commandes = {c.commande};
        Creations().clear();
        Convertit(d.f, &SansCreation);
        EXPECT_EQ(V(Creations().begin() + 13, Creations().end()), c.attendu)
            << int(c.commande[1]) << " " << int(c.commande[2]);
    }
    d.f.commandes.assign(9, test::CommandeDe('a', 3, {}));
    d.f.commandes.push_back(test::CommandeDe('a', 7, {1, 0, 1}));
    Creations().clear();
    Convertit(d.f, &SansCreation);
    EXPECT_EQ(V(Creations().begin() + 13, Creations().end()), (V{{106, "A;a;Cm10"}}));
}

TEST_F(ConversionQuelvar, CommentLinesAtTheirEdges) {
    const std::pair<std::string, std::string> cas[] = {
        {"\r\r", "\r\n\r\n\r\n"},
        {std::string(85, 'x') + "\rz", std::string(80, 'x') + "\r\nz\r\n"},
        {std::string(80, 'y'), std::string(80, 'y') + "\r\n"},
        // A zero byte would end the comment's text there: it is left out.
        {std::string("a\0b", 3), "ab\r\n"},
    };
    for (const auto& [texte, lignes] : cas) {
        InitialiseFigure(*f);
        LibereTexteFigure(f->CommentaireFigure);
        FichierQvd fichier;
        fichier.commentaire1 = texte;
        fichier.commentaire3 = "fin";
        Convertit(fichier, &SansCreation);
        EXPECT_EQ(Commentaire(), "Commentaire\r\n" + lignes + "\r\nfin\r\n") << texte;
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// The remaining codes and variants of the data lines, over eight points A..H;
// every case is converted on its own.
TEST_F(ConversionQuelvar, DataLineOfTheRemainingCases) {
    struct Rec {
        std::uint8_t code;
        std::string nom;
        std::vector<std::uint8_t> p; // p1...
        std::vector<double> valeurs;
        std::uint16_t premiere = 0;
        std::uint8_t texte = 0;
        std::vector<std::uint8_t> extra = {};
    };
    struct Cas {
        const char* cas;
        std::vector<Rec> recs;
        std::vector<Creation> attendu;
    };
    const double pi = std::numbers::pi;
    const std::string degre = test::Cp("degré");
    const Cas cas[] = {
        {"the second code of each free point",
         {{61, "M", {}, {0.5, 4}},
          {68, "N", {}, {3, 1}},
          {70, "O", {7}, {0, 0, 2, 5}},
          {72, "P", {7, 254}, {0, 0, 1, 2}},
          {66, "Q", {7}, {0, 0, 2, -1}},
          {62, "R", {7, 255}, {0, 0, 0.25}},
          {74, "S", {1, 2}, {0, 0, 3}},
          {63, "T", {1, 2}, {0, 0, -0.5}},
          {65, "U", {7}, {0, 0, pi}},
          {76, "V", {7}, {0, 0, pi / 4}}},
         {{1, "M", 0.5, 4},
          {2, "Roxy;N", 3, 1},
          {2, "G;O", 2, 5},
          {2, "G;P", 1, 2},
          {3, "G;Q", 2, -1},
          {4, "G;R", 0.25},
          {5, "AB;S", 3},
          {6, "AB;T", -0.5},
          {7, "G;U", 180},
          {8, "G;V", 45}}},
        {"an abscissa in a unit of two points",
         {{20, "M", {1, 2, 0, 3, 4}, {0, 0, 3}}},
         {{93, "vec(C,D);UL"}, {11, "UL;AB;3;M"}}},
        {"a line given alone",
         {{44, "M", {1, 7, 255}}, {165, "N", {1, 7, 255}}},
         {{28, "G;A;M"}, {52, "A;G;N"}}},
        {"a parallel through two points", {{103, "M", {1, 2, 3}}}, {{39, "C;AB;M"}}},
        {"lines by a slope of each code",
         {{109, "M", {2, 0, 7, 254}, {0, 0, 0, 0, 0.5}},
          {110, "N", {2, 0, 1, 255}, {0, 0, 0, 0, 0.5}}},
         {{44, "G;B;0.5;M"}, {44, "Roxy;B;0.5;N"}}},
        {"an equation with a positive Y coefficient",
         {{115, "M", {0, 0, 0, 1, 255}, {0, 0, 0, 0, 2, 3, 5}}},
         {{45, "Roxy;2X+3Y=5;M"}}},
        // The unit is made even though the radius is a name.
        {"a radius by name in a unit of two points",
         {{168, "M", {1, 5, 3, 4}}},
         {{93, "vec(C,D);UL"}, {48, "UL;A;E;M"}}},
        {"graphs of each code, by numbers and by names",
         {{143, "M", {7, 0, 0, 1, 255, 0, 0}, {}, 1}, {142, "N", {7, 2, 3, 1, 255, 0, 5}, {}, 1}},
         {{59, "Roxy;G;-5,5;50;M"}, {59, "Roxy;G;B,C;E;N"}}},
        {"a polygon of no vertex", {{131, "M", {}, {}, 1, 0, {0}}}, {{60, ";M"}}},
        {"variables of the other codes",
         {{253, "M", {}, {4, 0, 10, 0.4}},
          {252, "N", {1}, {0, 0, 5, 0.25}},
          {254, "O", {1}, {0, 0, 5, 0.25}}},
         {{74, "0,10;M", 0.4}, {75, "A,5;N", 0.25}, {75, "A,5;O", 0.25}}},
        {"coordinates of the other codes",
         {{195, "M", {1, 0, 0, 0, 0, 255}}, {196, "N", {1, 0, 0, 0, 0, 255}}},
         {{85, "Roxy;A;M"}, {86, "Roxy;A;N"}}},
        {"a short formula keeps its letters", {{249, "k", {}, {}, 0, 2}}, {{89, "+B;k"}}},
        {"a frame with one unit by name",
         {{137, "M", {1, 2}, {0, 0, 2, 0, 1, 1}}},
         {{92, "A;B*vec(i);B*vec(j);1;1;M"}}},
        {"frames share the rename counter",
         {{1, "i", {}, {0, 0}},
          {13, "M", {1, 2, 3}, {0, 0, 1, 2}},
          {1, "i", {}, {0, 0}},
          {1, "i", {}, {0, 0}},
          {13, "N", {1, 2, 3}, {0, 0, 1, 2}}},
         {{1, "i0"},
          {92, "A;vec(A,B);vec(A,C);1;1;RE"},
          {9, "RE;1;2;M"},
          {1, "i1"},
          {1, "i2"},
          {92, "A;vec(A,B);vec(A,C);1;1;R3"},
          {9, "R3;1;2;N"}}},
        {"an object named as the frame it needs",
         {{228, "RE", {}, {0, 0, 1, 0}}, {13, "R0", {1, 2, 3}, {0, 0, 1, 1}}},
         {{75, "0,1;RE"}, {92, "A;vec(A,B);vec(A,C);1;1;R0"}, {9, "R0;1;1;R1"}}},
        {"a line and a circle pair only with 27",
         {{26, "M", {1, 2, 7}}, {31, "N"}},
         {{14, "AB;G;MZ999"}}},
        // Each second point no record names takes a name of its own.
        {"second points without a record",
         {{26, "M", {1, 2, 7}}, {26, "N", {1, 3, 7}}, {1, "Z999", {}, {0, 0}}},
         {{14, "AB;G;MZ999"}, {14, "AC;G;NZ0"}, {1, "Z1"}}},
        {"a length is found by its new name",
         {{183, "L", {1, 2, 0, 0, 255}}, {51, "M", {1, 2, 9}}},
         {{76, "Uoxy;AB;dL"}, {30, "B;dL;A;M"}}},
        {"a second point of 0 is the origin", {{14, "M", {1, 0}}}, {{18, "Ao;M"}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Description d;
        for (const char* nom : {"A", "B", "C", "D", "E", "F", "G", "H"})
            d.Ajoute(nom, 1, {}, {double(nom[0] - 'A'), 0});
        for (const auto& r : c.recs) {
            ObjetQvd& o = d.AjouteLigne(r.nom, r.code, r.p, r.valeurs);
            o.texte = r.texte;
            o.premiere = r.premiere ? r.premiere : o.premiere;
            o.extra = r.extra;
        }
        d.f.courts = {"", "A+B"};
        d.f.lieux = {{50, 0, -5, 5}};
        InitialiseFigure(*f);
        Creations().clear();
        Convertit(d.f, &SansCreation);
        EXPECT_EQ(std::vector<Creation>(Creations().begin() + 8, Creations().end()), c.attendu);
    }
}

// Two line-circle intersections whose second points no record names both
// open, and a later DOS point of that name too.
TEST_F(ConversionQuelvar, SecondPointsWithoutARecordAllOpen) {
    Description d;
    d.Ajoute("A", 1, {}, {0, 0});
    d.Ajoute("B", 1, {}, {2, 0});
    d.Ajoute("c", 161, {1, 2});
    d.Ajoute("C", 1, {}, {0, 1});
    d.Ajoute("M", 26, {1, 4, 3});
    d.Ajoute("N", 26, {1, 2, 3});
    d.Ajoute("Z999", 1, {}, {5, 5});
    Convertit(d.f);
    for (const char* nom : {"M", "Z999", "N", "Z0", "Z1"})
        EXPECT_GT(Objet(nom), 0) << nom;
    EXPECT_TRUE(Boites().empty());
}

} // namespace
} // namespace kormila
