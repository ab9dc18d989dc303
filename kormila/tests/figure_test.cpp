#include "kormila/figure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "accessors.h"
#include "figure_fixture.h"
#include "kormila.h"
#include "prototypes.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

struct Predefini {
    int numero;
    const char* nom;
    std::uint8_t genre, code, valeurs;
    std::uint16_t indice;
    std::uint16_t style, drapeaux;
};

TEST(Figure, ResetHoldsTheEightPredefinedObjects) {
    test::FigureDeTest f;
    const Predefini attendus[] = {
        {1, "o", 1, 9, 2, 1, 0, 2},      {2, "ox", 3, 111, 4, 1, 0, 2},
        {3, "oy", 3, 111, 4, 13, 0, 2},  {4, "Roxy", 7, 92, 12, 1, 0x4004, 0},
        {5, "i", 14, 94, 2, 3, 0, 2},    {6, "j", 14, 94, 2, 5, 0, 2},
        {7, "Uoxy", 10, 93, 1, 3, 0, 2}, {8, "time", 8, 115, 1, 17, 0, 2},
    };
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(f->ValeursUtilisees, 17);
    EXPECT_EQ(f->NomsUtilises, 16);
    EXPECT_EQ(std::string(&f->PoolNoms[1], 16), "UoxyoyijRoxytime");
    for (const auto& a : attendus) {
        SCOPED_TRACE(a.nom);
        const auto& o = f->ObjetsFigure[a.numero];
        EXPECT_EQ(NomObjet(*f, a.numero), a.nom);
        EXPECT_EQ(o.GenreObjet, a.genre);
        EXPECT_EQ(o.CodeConstruction, a.code);
        EXPECT_EQ(o.NombreValeurs, a.valeurs);
        EXPECT_EQ(o.IndiceValeur, a.indice);
        EXPECT_EQ(o.StyleObjet, a.style);
        EXPECT_EQ(o.Drapeaux, a.drapeaux);
        EXPECT_EQ(o.NombreAntecedents + o.NombreExpressions + o.NombrePoints + o.CadreLimite +
                      o.UniteObjet,
                  0);
    }
    // o, ox: (0,0) direction (1,0); oy: (0,0) direction (0,1); i, j; Uoxy 1; time 0.
    EXPECT_EQ(ValeurObjet3(*f, 2), 1);
    EXPECT_EQ(ValeurObjet4(*f, 2), 0);
    EXPECT_EQ(ValeurObjet3(*f, 3), 0);
    EXPECT_EQ(ValeurObjet4(*f, 3), 1);
    EXPECT_EQ(ValeurObjet1(*f, 6), 0);
    EXPECT_EQ(ValeurObjet2(*f, 6), 1);
    EXPECT_EQ(ValeurObjet1(*f, 7), 1);
    EXPECT_EQ(ValeurObjet(*f, 4, 11), 1);
    EXPECT_EQ(ValeurObjet(*f, 4, 12), 1);
    EXPECT_EQ(ValeurObjet1(*f, 8), 0);
    // The window edges come from the framing of a 491 x 263 window at scale 20.
    EXPECT_DOUBLE_EQ(f->UniteReference, 263 / 200.0);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 7), -f->OrigineX / f->Echelle);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), f->OrigineY / f->Echelle);
    EXPECT_TRUE(f->OptionsAutorisees.all());
    EXPECT_EQ(f->ModeImpression, "CF");
    EXPECT_EQ(f->NumeroVersion, 2);
    EXPECT_EQ(f->ProprietaireFigure, &*f);
}

// The record a host gets for the default figure, field by field.
TEST(Figure, TheDefaultFigureAHostGets) {
    test::GardeServices<ServicesVue> vue{Vue()};
    Vue() = {}; // the model's framing alone, as the view computes it
    Vue().CalculeCadrage = &test::CadrageDeTest;
    unsigned char chemin[256] = {0};
    KormilaFigure* f = CREEFIGUREQVSANSFENETRE(chemin);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LargeurFenetre, 491);
    EXPECT_EQ(f->HauteurFenetre, 263);
    EXPECT_EQ(f->ProprietaireFigure, f);
    EXPECT_FALSE(f->JournalActions);
    EXPECT_FALSE(f->HorlogeActive);
    EXPECT_FALSE(f->TexteErroneGarde);
    EXPECT_EQ(f->UniteParDefaut, 7);
    EXPECT_EQ(f->RepereParDefaut, 4);
    EXPECT_FALSE(f->DegresParDefaut);
    EXPECT_TRUE(f->NomsPointsAffiches);
    EXPECT_TRUE(f->CreationNonValides);
    EXPECT_TRUE(f->ExportationAutorisee);
    EXPECT_TRUE(f->FondBlanc);
    EXPECT_EQ(f->ModeCopie, "CF");
    EXPECT_EQ(f->ModeDoubleCadre, "CF");
    EXPECT_EQ(f->CoinsDoubleCadre, (std::array<Real6, 4>{0.1, 0.1, 0.9, 0.9}));
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_EQ(f->PeriodeHorloge, 100);
    EXPECT_EQ(f->HauteurZoneAffichages, 0);
    EXPECT_EQ(f->NomFigure, "");
    // Entry 0 holds no object; the reset gives it the flags of the predefined ones.
    EXPECT_EQ(f->ObjetsFigure[0].GenreObjet, 0);
    EXPECT_EQ(f->ObjetsFigure[0].Drapeaux, 2);
    EXPECT_EQ(f->ObjetsFigure[0].StyleObjet, 0);
    // Roxy's window edges for 491 x 263 at scale 20.
    EXPECT_NEAR(ValeurObjet(*f, 4, 7), -245.5 / 26.3, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, 4, 8), 245.5 / 26.3, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, 4, 9), -5, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, 4, 10), 5, 1e-12);
    DETRUITFIGUREQV(&f);
}

TEST(Figure, ResetClearsWhatAFigureTextSetAndKeepsTheWindowSide) {
    test::FigureDeTest f;
    f.Ajoute(1, 1, "A", {1, 2});
    f->Cadrage = {5, 1, 1};
    f->TraceActive = true;
    f->FondBlanc = false;
    f->PeriodeHorloge = 500;
    f->SelectionTrace.set(9);
    f->CheminFigure = core::CountedString<255>::from("/tmp/a.qvf", core::Overflow::Cut);
    f->HorlogeActive = true;
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 200;
    f->PoolNoms[1] = 'X';
    PointTrace* ancienBloc = f->BlocPoints;

    InitialiseFigure(*f);

    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(NomObjet(*f, 7), "Uoxy");
    EXPECT_EQ(f->Cadrage[0], 20);
    EXPECT_FALSE(f->TraceActive);
    EXPECT_TRUE(f->FondBlanc);
    EXPECT_EQ(f->PeriodeHorloge, 100);
    EXPECT_TRUE(f->SelectionTrace.none());
    EXPECT_EQ(f->CheminFigure, "/tmp/a.qvf");
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_DOUBLE_EQ(f->UniteReference, 1);
    // Framing of a 400 x 200 window: the edges are -10, 10, -5, 5.
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 7), -10);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 8), 10);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 9), -5);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    ASSERT_NE(f->BlocPoints, nullptr);
    (void)ancienBloc; // freed by the reset: the sanitizer reports a leak otherwise
}

int g_tablesAllouees = 0;
TableDessinsFigure* const kTable = reinterpret_cast<TableDessinsFigure*>(0x1000);

TEST(Figure, InitialisingARecordAgainAllocatesNothingTwice) {
    Vue().InitDessins = [](TableDessinsFigure*& t) {
        ++g_tablesAllouees;
        t = kTable;
    };
    auto f = std::make_unique<Figure>();
    InitFenetreFigure(*f);
    InitFenetreFigure(*f);
    for (int k = 0; k < 3; ++k)
        InitialiseFigure(*f);
    EXPECT_EQ(g_tablesAllouees, 1);
    EXPECT_EQ(f->TableDessins, kTable);
    EXPECT_EQ(f->LargeurFenetre, 491);
    LibereBlocPoints(*f);
    EXPECT_EQ(f->BlocPoints, nullptr);
    Vue() = {};
}

TEST(Figure, ResetReleasesThePrototypesThroughTheirOwner) {
    static int liberations = 0;
    ServicePrototypes().LibereTablePrototypes = [](Figure& fig) {
        ++liberations;
        fig.Prototypes = nullptr;
    };
    test::FigureDeTest f;
    f->Prototypes = reinterpret_cast<TablePrototypes*>(0x2000);
    InitialiseFigure(*f);
    EXPECT_EQ(liberations, 1);
    EXPECT_EQ(f->Prototypes, nullptr);
    InitialiseFigure(*f);
    EXPECT_EQ(liberations, 1);
    ServicePrototypes() = PrototypesDuLangage();
}

// The leak check of the test run fails this test if a reset forgets the texts.
TEST(Figure, ResetLetsTheCommentAndTheDeferredParagraphGo) {
    test::FigureDeTest f;
    f->CommentaireFigure = new char[8]{"Note"};
    f->ParagrapheDiffere = new char[20]{"Temps actif"};
    InitialiseFigure(*f);
    EXPECT_EQ(f->CommentaireFigure, nullptr);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
}

TEST(PointTrace, KeepsAPointToAnEighthOfAPixel) {
    struct Cas {
        Real6 x;
        std::int16_t pixel;
        int huitieme;
        Real6 decode;
    };
    const Cas cas[] = {
        {10.49, 10, 7, 10.4375},
        {-3.2, -3, 2, -3.1875},
        {40000, 30000, 0, 29999.5625},
        {-40000, -30000, 0, -30000.4375},
        {5.0, 5, 4, 5.0625},
        {0.51, 1, 0, 0.5625},
        // At the clamp, a half (away from zero) and an eighth's edge.
        {30000.4, 30000, 0, 29999.5625},
        {29999.6, 30000, 0, 29999.5625},
        {-30000.6, -30000, 0, -30000.4375},
        {10.5, 11, 0, 10.5625},
        {10.625, 11, 1, 10.6875},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.x);
        PointTrace p{};
        CodePointTrace(c.x, c.x, false, p);
        EXPECT_EQ(int{p.x}, c.pixel);
        EXPECT_EQ(int{p.y}, c.pixel);
        EXPECT_EQ((p.drapeaux >> 2) & 7, c.huitieme);
        EXPECT_EQ((p.drapeaux >> 5) & 7, c.huitieme);
        EXPECT_DOUBLE_EQ(XPointTrace(p), c.decode);
        EXPECT_DOUBLE_EQ(YPointTrace(p), c.decode);
        EXPECT_FALSE(DebutMorceauTrace(p));
        EXPECT_EQ(p.drapeaux & 2, 0);
    }
    PointTrace p{};
    CodePointTrace(1, 2, true, p);
    EXPECT_TRUE(DebutMorceauTrace(p));
}

} // namespace
} // namespace kormila
