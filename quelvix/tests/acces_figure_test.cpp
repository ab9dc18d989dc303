#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "acces_figure.h"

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

} // namespace
} // namespace quelvix
