// The registry of open figures and the host's values as a client reaches them
// through the exports, and the state a freshly loaded library starts in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis_commands.h"
#include "error_report.h"
#include "expression_compiler.h"
#include "figure_fixture.h"
#include "figure_text_writer.h"
#include "instance_channel.h"
#include "interpreter.h"
#include "kormila.h"
#include "registry.h"
#include "undo_store.h"

namespace kormila {
namespace {

using test::CompteDe;

// SetUp empties the figure list, resets the registry unit, points the instance channel at a path
// that cannot exist, and installs a test framing in empty view services. TearDown destroys every
// figure the test still holds through the export before resetting the same state.
class RegistreExporte : public ::testing::Test {
protected:
    void SetUp() override {
        VideListeFigures();
        InitUniteRegistre();
        CheminCanalInstance() = "/nonexistent/kormila-test/instance";
        Vue() = {};
        Vue().CalculeCadrage = &test::CadrageDeTest;
    }
    void TearDown() override {
        for (KormilaFigure*& f : ouvertes)
            DETRUITFIGUREQV(&f);
        VideListeFigures();
        InitUniteRegistre();
        CheminCanalInstance().clear();
        Vue() = {};
    }

    // A figure is created through the export with an empty counted path. It is kept in ouvertes
    // only when creation succeeds, so a full list returns null and records nothing.
    KormilaFigure* Cree() {
        auto chemin = CompteDe("");
        KormilaFigure* f = CREEFIGUREQV(nullptr, chemin.data());
        if (f)
            ouvertes.push_back(f);
        return f;
    }
    void Detruit(KormilaFigure* f) {
        for (KormilaFigure*& o : ouvertes)
            if (o == f)
                DETRUITFIGUREQV(&o);
    }
    // NOMBREDEFIGURES fills the 64 slots in list order and returns how many it filled.
    static std::vector<KormilaFigure*> Liste() {
        KormilaFigure* t[64] = {};
        const auto n = NOMBREDEFIGURES(t);
        return {t, t + n};
    }

    test::GardeServices<ServicesVue> vue_{Vue()};
    std::vector<KormilaFigure*> ouvertes;
};

TEST_F(RegistreExporte, OpenFiguresInCreationOrder) {
    EXPECT_TRUE(Liste().empty());
    KormilaFigure* f1 = Cree();
    KormilaFigure* f2 = Cree();
    KormilaFigure* f3 = Cree();
    using V = std::vector<KormilaFigure*>;
    EXPECT_EQ(Liste(), (V{f1, f2, f3}));
    Detruit(f2);
    EXPECT_EQ(Liste(), (V{f1, f3}));
    KormilaFigure* f4 = Cree();
    EXPECT_EQ(Liste(), (V{f1, f3, f4}));
    // A figure drawn from a text is made and freed without entering the list.
    DESSINEFIGUREENTEXTE(nullptr, 0, 0, 100, 100, "Figure\r\nA point libre", 0);
    EXPECT_EQ(Liste(), (V{f1, f3, f4}));
    Detruit(f1);
    Detruit(f4);
    EXPECT_EQ(Liste(), (V{f3}));
    Detruit(f3);
    EXPECT_TRUE(Liste().empty());

    // The list fills to 64 and the 65th creation is refused. Freeing the figure at index 20 makes
    // room for exactly one more.
    while (Liste().size() < 64)
        ASSERT_NE(Cree(), nullptr);
    EXPECT_EQ(Cree(), nullptr);
    KormilaFigure* milieu = ouvertes[20];
    Detruit(milieu);
    EXPECT_NE(Cree(), nullptr);
    EXPECT_EQ(Liste().size(), 64u);
}

TEST_F(RegistreExporte, BackgroundAndPathsOfOpenFigures) {
    KormilaFigure* blanc = Cree();
    // While the black-background notice is set, each new figure is created with FondBlanc false.
    // This holds even for a figure whose file is missing, and it stops once the notice is set back
    // to 0.
    PREVIENTFONDNOIR(1);
    KormilaFigure* noir = Cree();
    // A figure whose file cannot be read still takes the background.
    auto absent = CompteDe("/nonexistent/kormila-test/ABSENT.QVF");
    KormilaFigure* rate = CREEFIGUREQV(nullptr, absent.data());
    ASSERT_NE(rate, nullptr);
    ouvertes.push_back(rate);
    PREVIENTFONDNOIR(0);
    KormilaFigure* blancEncore = Cree();
    EXPECT_TRUE(blanc->FondBlanc);
    EXPECT_FALSE(noir->FondBlanc);
    EXPECT_FALSE(rate->FondBlanc);
    EXPECT_TRUE(blancEncore->FondBlanc);

    blanc->CheminFigure = core::CountedString<255>::from("/tmp/Tri.qvf", core::Overflow::Cut);
    // The path comparison ignores ASCII case but requires the whole path, so "/tmp/Tri.qv" does
    // not match. Once the figure is destroyed, its path no longer counts as loaded.
    EXPECT_TRUE(FIGUREDEJACHARGEE(CompteDe("/TMP/TRI.QVF").data()));
    EXPECT_FALSE(FIGUREDEJACHARGEE(CompteDe("/tmp/Tri.qv").data()));
    Detruit(blanc);
    EXPECT_FALSE(FIGUREDEJACHARGEE(CompteDe("/tmp/Tri.qvf").data()));
}

TEST_F(RegistreExporte, HostParametersAreKeptWhole) {
    auto lu = CompteDe("");
    GETPARAMETRESQUELVIX(lu.data());
    EXPECT_EQ(lu[0], 0);
    const std::string longs(255, 'p');
    const std::string valeurs[] = {"AAAA.QVF", "B.QVF", longs, ""};
    for (const auto& v : valeurs) {
        SETPARAMETRESQUELVIX(CompteDe(v).data());
        KormilaFigure* f = Cree();
        Detruit(f);
        // The buffer is filled with 0xEE before each read, so a read that writes only part of the
        // buffer would show stale bytes. The values include 255 characters and an empty one, and
        // each must survive creating and destroying a figure.
        std::fill(lu.begin(), lu.end(), 0xEE);
        GETPARAMETRESQUELVIX(lu.data());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(lu.data() + 1), lu[0]), v);
    }
}

// What a freshly loaded library holds, checked in a process of its own: the
// other tests of this program change every one of these values.
int EtatDeDepart() {
    // Counts the values that are not at their start value and prints the name of each one to
    // stderr.
    int fautes = 0;
    auto verifie = [&](bool ok, const char* quoi) {
        if (!ok) {
            std::fprintf(stderr, "not at its start value: %s\n", quoi);
            ++fautes;
        }
    };
    verifie(AfficherErreurs, "AfficherErreurs");
    verifie(VerifieTypeResultat, "VerifieTypeResultat");
    verifie(ArgumentErreur1.empty(), "ArgumentErreur1");
    verifie(ParametresInteractifs[0] == 0 && ParametresInteractifs[1] == 0,
            "ParametresInteractifs");
    verifie(TexteEnSections, "TexteEnSections");
    verifie(ExecutionImmediate, "ExecutionImmediate");
    verifie(FigureEnAttente == nullptr, "FigureEnAttente");
    verifie(NombreClichesFrigo() == 0, "FrigoFigures");
    verifie(!FondNoir, "FondNoir");
    verifie(FenetreQuelvix == nullptr, "FenetreQuelvix");
    verifie(ParametresQuelvix.empty(), "ParametresQuelvix");
    KormilaFigure* t[64] = {};
    verifie(NOMBREDEFIGURES(t) == 0, "ListeFigures");
    return fautes;
}

TEST(DebutBibliotheque, EveryUnitStartsInItsStartState) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe death-test style runs this test in a newly started copy of the program, so
    // the child sees the library as freshly loaded. _Exit passes the count of faults out as the
    // exit code, and 0 means every value was at its start.
    EXPECT_EXIT(std::_Exit(EtatDeDepart()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kormila
