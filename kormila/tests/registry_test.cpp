// The registry of open figures and the host's values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "figure_fixture.h"
#include "instance_channel.h"
#include "kormila.h"
#include "registry.h"

namespace kormila {
namespace {

using test::CompteDe;

// Reads a counted string: the first byte is the length, and that many characters follow it.
std::string Lu(const unsigned char* c) {
    return std::string(reinterpret_cast<const char*>(c + 1), c[0]);
}

class Registre : public ::testing::Test {
protected:
    void SetUp() override {
        VideListeFigures();
        InitUniteRegistre();
        // No hand-over may reach a running instance of the user's own session.
        CheminCanalInstance() = "/nonexistent/kormila-test/instance";
    }
    void TearDown() override {
        VideListeFigures();
        InitUniteRegistre();
        CheminCanalInstance().clear();
    }

    // The test figure is owned by figures, its path is cut to 255 characters, and registering it
    // must succeed.
    Figure& Ouvre(std::string_view chemin) {
        auto& f = figures.emplace_back(std::make_unique<test::FigureDeTest>());
        (*f)->CheminFigure = core::CountedString<255>::from(chemin, core::Overflow::Cut);
        EXPECT_TRUE(AjouteFigureAListe(**f));
        return **f;
    }

    std::vector<std::unique_ptr<test::FigureDeTest>> figures;
};

TEST_F(Registre, VersionIs204) {
    unsigned char v[11] = {};
    NUMERODEVERSION(v);
    EXPECT_EQ(Lu(v), "2.04");
}

// ASCII letters match in either case, but the bytes \xC9 and \xE9 are not folded to each other. A
// path with "." inserted, a relative path and a trailing blank all fail. The empty path fails even
// though the last figure has one.
TEST_F(Registre, AlreadyLoadedComparesPathsWithoutNormalising) {
    Ouvre("C:\\A.QVF");
    Ouvre("c:\\b.qvf");
    Ouvre("C:\\\xC9.QVF");
    Ouvre(""); // the default figure has no path
    const struct {
        const char* chemin;
        bool charge;
    } cas[] = {
        {"c:\\a.qvf", true},   {"C:\\B.QVF", true},     {"C:\\.\\A.QVF", false}, {"A.QVF", false},
        {"C:\\A.QVF ", false}, {"c:\\\xE9.qvf", false}, {"C:\\\xC9.qvf", true},  {"", false}};
    for (const auto& c : cas)
        EXPECT_EQ(FIGUREDEJACHARGEE(CompteDe(c.chemin).data()), c.charge) << c.chemin;
}

TEST_F(Registre, ListKeepsCreationOrderAfterARemoval) {
    Figure& a = Ouvre("a");
    Figure& b = Ouvre("b");
    Figure& c = Ouvre("c");
    RetireFigureDeListe(&b);
    // Removing a figure keeps the order of the others, and the slot after the last one goes back
    // to null.
    RetireFigureDeListe(&b); // not registered any more: nothing happens
    KormilaFigure* liste[64] = {};
    ASSERT_EQ(NOMBREDEFIGURES(liste), 2);
    EXPECT_EQ(liste[0], &a);
    EXPECT_EQ(liste[1], &c);
    EXPECT_EQ(liste[2], nullptr);
    EXPECT_EQ(ListeFigures.Figures[2], nullptr);
}

// One more registration than kMaxFigures is refused: the count stays at kMaxFigures and the extra
// figure is not registered.
TEST_F(Registre, A65thFigureIsRefused) {
    std::vector<Figure> f(kMaxFigures + 1);
    for (std::size_t k = 0; k < kMaxFigures; ++k)
        ASSERT_TRUE(AjouteFigureAListe(f[k]));
    EXPECT_FALSE(AjouteFigureAListe(f[kMaxFigures]));
    EXPECT_EQ(ListeFigures.Nombre, kMaxFigures);
    EXPECT_FALSE(FigureEnregistree(&f[kMaxFigures]));
}

TEST_F(Registre, HostValuesAreKept) {
    SETPARAMETRESQUELVIX(CompteDe("premier.qvf").data());
    SETPARAMETRESQUELVIX(CompteDe("second.qvf").data());
    auto lu = CompteDe("");
    GETPARAMETRESQUELVIX(lu.data());
    EXPECT_EQ(Lu(lu.data()), "second.qvf");
    // The second SETPARAMETRESQUELVIX call replaces the first value. By default there is no host
    // window.
    EXPECT_EQ(GETFENETREQUELVIX(), nullptr);
    PREVIENTFONDNOIR(1);
    EXPECT_TRUE(FondNoir);
}

} // namespace
} // namespace kormila
