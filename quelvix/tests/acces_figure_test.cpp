#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "acces_figure.h"
#include "kormila.h"

namespace quelvix {
namespace {

// A record with named objects, without the engine.
struct Noms {
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
    std::size_t fin = 1;
    int Ajoute(std::string_view texte, std::uint8_t code, std::uint8_t genre = 1) {
        const int i = ++f->NombreObjets;
        auto& o = f->ObjetsFigure[std::size_t(i)];
        o.PositionNom = std::uint16_t(fin);
        o.LongueurNom = std::uint8_t(texte.size());
        o.CodeConstruction = code;
        o.GenreObjet = genre;
        for (char c : texte)
            f->PoolNoms[fin++] = c;
        return i;
    }
};

TEST(AccesFigure, NamesOfObjects) {
    Noms n;
    const int a = n.Ajoute("A", 9);
    const int b = n.Ajoute("B extr\xE9mit\xE9", 9);
    const int s = n.Ajoute("", 47, 3);
    auto& seg = n.f->ObjetsFigure[std::size_t(s)];
    seg.DebutAntecedents = 1;
    n.f->PoolAntecedents[1] = std::uint8_t(a);
    n.f->PoolAntecedents[2] = std::uint8_t(b);
    const int u = n.Ajoute("u", 60, 14);
    EXPECT_EQ(ComposeNomObjet(s, *n.f), "AB");
    EXPECT_EQ(ComposeNomObjet(b, *n.f), "B");
    EXPECT_EQ(NomObjetAffiche(u, *n.f), "vec(u)");
    EXPECT_EQ(ComposeNomObjet(0, *n.f), "");
    EXPECT_EQ(ComposeNomObjet(u + 1, *n.f), "");
}

TEST(AccesFigure, FlagsAndFreeObjects) {
    ObjetFigure o{};
    o.CodeConstruction = 1;
    EXPECT_TRUE(EstObjetLibre(o));
    o.IndicePrototype = 2;
    EXPECT_FALSE(EstObjetLibre(o));
    o.IndicePrototype = 0;
    o.Drapeaux = (1u << 1) | (1u << 3);
    EXPECT_TRUE(ObjetProtege(o));
    EXPECT_TRUE(ObjetPilotageInterdit(o));
    EXPECT_FALSE(ObjetAccesInterdit(o));
    EXPECT_TRUE(RoxyAffiche(0));
    EXPECT_FALSE(RoxyAffiche(1u << 14));
}

// Each test on an object entry and each name builder, case by case.
TEST(AccesFigure, CasesOfTheEntryTestsAndTheNames) {
    struct Drapeau {
        bool (*test)(const ObjetFigure&);
        int bit;
    };
    for (const Drapeau& d : {Drapeau{ObjetProtege, 1}, Drapeau{ObjetAccesInterdit, 2},
                             Drapeau{ObjetProtegeSaufRedefinition, 6},
                             Drapeau{ObjetRappelLimite, 7}, Drapeau{ObjetPilotageInterdit, 3}}) {
        ObjetFigure o{};
        o.CodeConstruction = 1;
        EXPECT_FALSE(d.test(o)) << d.bit;
        o.Drapeaux = std::uint16_t(1u << d.bit);
        EXPECT_TRUE(d.test(o)) << d.bit;
        o.Drapeaux = std::uint16_t(~(1u << d.bit));
        EXPECT_FALSE(d.test(o)) << d.bit;
    }
    // Piloting is forbidden only to free objects.
    ObjetFigure construit{};
    construit.CodeConstruction = 46;
    construit.Drapeaux = 1u << 3;
    EXPECT_FALSE(ObjetPilotageInterdit(construit));
    for (int code = 0; code <= 216; ++code) {
        ObjetFigure o{};
        o.CodeConstruction = std::uint8_t(code);
        const bool libre = (code >= 1 && code <= 8) || code == 74 || code == 75 || code == 112 ||
                           code == 115 || code == 116;
        EXPECT_EQ(EstObjetLibre(o), libre) << code;
        o.IndicePrototype = 2;
        EXPECT_FALSE(EstObjetLibre(o)) << code;
    }

    Noms n;
    const int m1 = n.Ajoute("M1", 9);
    const int n2 = n.Ajoute("N2 point bleu", 9);
    const int b = n.Ajoute("B", 9);
    const int c = n.Ajoute("C", 9);
    std::size_t antecedents = 1;
    auto par = [&](int i, int a1, int a2) {
        n.f->ObjetsFigure[std::size_t(i)].DebutAntecedents = std::uint16_t(antecedents);
        n.f->PoolAntecedents[antecedents++] = std::uint8_t(a1);
        n.f->PoolAntecedents[antecedents++] = std::uint8_t(a2);
    };
    const int droite = n.Ajoute("", 38, 3);
    par(droite, m1, n2);
    const int demi = n.Ajoute("", 46, 4);
    par(demi, b, c);
    // A segment by two points is named by them, whatever name it carries.
    const int segment = n.Ajoute("s", 47, 2);
    par(segment, b, c);
    const int sans = n.Ajoute("", 9);
    const std::string long1(60, 'P'), long2(60, 'Q');
    const int p1 = n.Ajoute(long1, 9);
    const int p2 = n.Ajoute(long2, 9);
    const int grand = n.Ajoute("", 47, 2);
    par(grand, p1, p2);
    const int vecteur = n.Ajoute("u", 60, 14);
    const std::pair<int, std::string> noms[] = {
        {droite, "M1N2"}, {demi, "BC"},     {segment, "BC"},
        {n2, "N2"},       {sans, ""},       {grand, (long1 + long2).substr(0, 80)},
        {0, ""},          {vecteur + 1, ""}};
    for (const auto& [i, nom] : noms)
        EXPECT_EQ(ComposeNomObjet(i, *n.f), nom) << i;
    EXPECT_EQ(NomObjetAffiche(vecteur, *n.f), "vec(u)");
    EXPECT_EQ(NomObjetAffiche(b, *n.f), "B");
}

// Names cut where the stored text says: its length, the first blank; a shown
// name stays within 80 characters, a vector's included.
TEST(AccesFigure, NamesStopAtTheirLengthAndFirstBlank) {
    Noms n;
    const int a = n.Ajoute("A", 9);
    n.Ajoute("B", 9); // right after A in the pool
    const int blanc = n.Ajoute(" label", 9);
    const int prime = n.Ajoute("A'", 9);
    const int indice = n.Ajoute("A_1", 9);
    const int sans = n.Ajoute("", 60, 14);
    const int vitesse = n.Ajoute("u vitesse", 60, 14);
    const std::string long80(80, 'w');
    const int grand = n.Ajoute(long80, 60, 14);
    const std::pair<int, std::string> affiches[] = {
        {a, "A"},        {blanc, ""},     {prime, "A'"},
        {indice, "A_1"}, {sans, "vec()"}, {vitesse, "vec(u)"},
        {0, ""},         {grand + 1, ""}, {grand, ("vec(" + long80).substr(0, 80)}};
    for (const auto& [i, nom] : affiches)
        EXPECT_EQ(NomObjetAffiche(i, *n.f), nom) << i;
    EXPECT_EQ(ComposeNomObjet(grand, *n.f), long80);
}

// The predefined objects of an engine figure carry their own names.
TEST(AccesFigure, PredefinedObjectsOfAnEngineFigure) {
    unsigned char vide[256] = {0};
    KormilaFigure* f = CREEFIGUREQVSANSFENETRE(vide);
    ASSERT_NE(f, nullptr);
    const char* noms[] = {"", "o", "ox", "oy", "Roxy"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(ComposeNomObjet(i, *f), noms[i]) << i;
    DETRUITFIGUREQV(&f);
}

} // namespace
} // namespace quelvix
