/*
 * Tests the figure reset and the default figure a host creates: the eight predefined objects and
 * their shared name and value pools, the framing derived from the window size, which fields a
 * reset restores and which it keeps, what it frees, and how traced points pack into pixels and
 * eighths. Most tests take a test figure, change fields, call InitialiseFigure and check the
 * result. The last ones create, rename and delete objects through figure text lines and check
 * where their data land in the pools.
 */
#include "kormila/figure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "accessors.h"
#include "creation_services.h"
#include "deletion.h"
#include "figure_fixture.h"
#include "kormila.h"
#include "language_fixture.h"
#include "prototypes.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

// One expected predefined object: its entry number, name, kind, construction code, value count,
// first value slot, style and flags.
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
    // Value ranges overlap: Roxy holds slots 1 to 12, o 1-2, ox 1-4, i 3-4, j 5-6, Uoxy 3, oy
    // 13-16 and time 17. That puts 17 slots in use, not the 28 the counts add up to.
    EXPECT_EQ(f->ValeursUtilisees, 17);
    // Names share characters too: o and ox take none of their own, so the eight names fit in 16
    // characters (Uoxy, oy, i, j, Roxy, time: 4+2+1+1+4+4).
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
        // None of the predefined objects has antecedents, expressions, points, a limiting frame or
        // a unit.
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
    // Roxy starts at slot 1, so its value k is pool slot k: values 11 and 12 are its steps, and 7
    // to 10 are the window edges.
    EXPECT_EQ(ValeurObjet(*f, 4, 11), 1);
    EXPECT_EQ(ValeurObjet(*f, 4, 12), 1);
    EXPECT_EQ(ValeurObjet1(*f, 8), 0);
    // The window edges come from the framing of a 491 x 263 window at scale 20.
    EXPECT_DOUBLE_EQ(f->UniteReference, 263 / 200.0);
    // The left edge is minus the origin over the scale; with the origin at half the width, that is
    // -245.5 / 26.3.
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 7), -f->OrigineX / f->Echelle);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), f->OrigineY / f->Echelle);
    EXPECT_TRUE(f->OptionsAutorisees.all());
    EXPECT_EQ(f->ModeImpression, "CF");
    EXPECT_EQ(f->NumeroVersion, 2);
    // The reset makes the figure its own owner.
    EXPECT_EQ(f->ProprietaireFigure, &*f);
}

// The record a host gets for the default figure, field by field.
TEST(Figure, TheDefaultFigureAHostGets) {
    test::GardeServices<ServicesVue> vue{Vue()};
    Vue() = {}; // the model's framing alone, as the view computes it
    // With every other view service cleared, the framing checked below comes from CadrageDeTest
    // alone.
    Vue().CalculeCadrage = &test::CadrageDeTest;
    unsigned char chemin[256] = {0};
    // Creates a figure with no window; the 491 x 263 checked next is the size it gets by default.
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
    // Framing is the scale 20 followed by two zeros, and the initial framing is a copy of it.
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
    // The vertical edges are half of 263 over the scale, 131.5 / 26.3, exactly 5.
    EXPECT_NEAR(ValeurObjet(*f, 4, 9), -5, 1e-12);
    EXPECT_NEAR(ValeurObjet(*f, 4, 10), 5, 1e-12);
    DETRUITFIGUREQV(&f);
}

TEST(Figure, ResetClearsWhatAFigureTextSetAndKeepsTheWindowSide) {
    test::FigureDeTest f;
    // Adds one object, so the reset has more than the predefined entries and pool data to drop.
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
    // Overwrites the first name character; NomObjet(7) reading Uoxy afterwards shows that the
    // reset rewrites the name pool.
    f->PoolNoms[1] = 'X';
    const auto nu = core::CountedString<2>::from("NU", core::Overflow::Cut);
    f->ModeImpression = f->ModeCopie = f->ModeDoubleCadre = nu;
    f->MillimetresImpression = f->MillimetresCopie = f->MillimetresDoubleCadre = 20;
    PointTrace* ancienBloc = f->BlocPoints;

    InitialiseFigure(*f);

    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(NomObjet(*f, 7), "Uoxy");
    EXPECT_EQ(f->Cadrage[0], 20);
    EXPECT_FALSE(f->TraceActive);
    EXPECT_TRUE(f->FondBlanc);
    EXPECT_EQ(f->PeriodeHorloge, 100);
    // Print, copy and limited image: colour at a width, no size.
    EXPECT_EQ((std::array<std::string_view, 3>{f->ModeImpression.view(), f->ModeCopie.view(),
                                               f->ModeDoubleCadre.view()}),
              (std::array<std::string_view, 3>{"CF", "CF", "CF"}));
    EXPECT_EQ((std::array<int, 3>{f->MillimetresImpression, f->MillimetresCopie,
                                  f->MillimetresDoubleCadre}),
              (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(f->SelectionTrace.none());
    EXPECT_EQ(f->CheminFigure, "/tmp/a.qvf");
    EXPECT_TRUE(f->HorlogeActive);
    // The kept 400 x 200 window gives 200 / 200 = 1, so Echelle is the bare scale, 20.
    EXPECT_DOUBLE_EQ(f->UniteReference, 1);
    // Framing of a 400 x 200 window: the edges are -10, 10, -5, 5.
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 7), -10);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 8), 10);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 9), -5);
    EXPECT_DOUBLE_EQ(ValeurObjet(*f, 4, 10), 5);
    // After the reset, the figure again holds a point block.
    ASSERT_NE(f->BlocPoints, nullptr);
    (void)ancienBloc; // freed by the reset: the sanitizer reports a leak otherwise
}

// Counts the calls to the InitDessins hook across the test.
int g_tablesAllouees = 0;
// A fixed non-null address that the test only compares against, never a real table.
TableDessinsFigure* const kTable = reinterpret_cast<TableDessinsFigure*>(0x1000);

TEST(Figure, InitialisingARecordAgainAllocatesNothingTwice) {
    // The hook records each call and hands back kTable, so a second allocation would show as a
    // count of 2.
    Vue().InitDessins = [](TableDessinsFigure*& t) {
        ++g_tablesAllouees;
        t = kTable;
    };
    auto f = std::make_unique<Figure>();
    // Two window inits and three resets on one record must still call the hook only once: a table,
    // once set, is kept.
    InitFenetreFigure(*f);
    InitFenetreFigure(*f);
    for (int k = 0; k < 3; ++k)
        InitialiseFigure(*f);
    EXPECT_EQ(g_tablesAllouees, 1);
    EXPECT_EQ(f->TableDessins, kTable);
    // A bare record still gets the default width of 491.
    EXPECT_EQ(f->LargeurFenetre, 491);
    // Releases the point block that the resets allocated, which leaves the pointer null.
    LibereBlocPoints(*f);
    EXPECT_EQ(f->BlocPoints, nullptr);
    // Clears the hook, so later tests start without it.
    Vue() = {};
}

TEST(Figure, ResetReleasesThePrototypesThroughTheirOwner) {
    // Static, so that the capture-free lambda below can count into it.
    static int liberations = 0;
    // The release hook counts its calls and clears the figure's table pointer.
    ServicePrototypes().LibereTablePrototypes = [](Figure& fig) {
        ++liberations;
        fig.Prototypes = nullptr;
    };
    test::FigureDeTest f;
    // A fixed non-null address, only ever compared, marks the figure as holding prototypes.
    f->Prototypes = reinterpret_cast<TablePrototypes*>(0x2000);
    InitialiseFigure(*f);
    EXPECT_EQ(liberations, 1);
    EXPECT_EQ(f->Prototypes, nullptr);
    // With the table already null, the second reset does not call the release hook again.
    InitialiseFigure(*f);
    EXPECT_EQ(liberations, 1);
    // Restores the language's own prototype services for the tests that follow.
    ServicePrototypes() = PrototypesDuLangage();
}

// The leak check of the test run fails this test if a reset forgets the texts.
TEST(Figure, ResetLetsTheCommentAndTheDeferredParagraphGo) {
    test::FigureDeTest f;
    // Both texts are heap arrays; the reset has to delete them and set both pointers to null.
    f->CommentaireFigure = new char[8]{"Note"};
    f->ParagrapheDiffere = new char[20]{"Temps actif"};
    InitialiseFigure(*f);
    EXPECT_EQ(f->CommentaireFigure, nullptr);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
}

// Each field a reset sets, changed beforehand the way a figure text, the window
// or the host changes it.
TEST(Figure, ResetCases) {
    // One reset case: a name for the trace, a change made before the reset, and the checks run
    // after it.
    struct Cas {
        const char* quoi;
        std::function<void(Figure&)> avant;
        std::function<void(const Figure&)> apres;
    };
    // Lists pointers to the boolean fields a reset clears, for whichever figure is passed, so the
    // change and the check walk the same set.
    const auto drapeauxRemis = [](Figure& g) {
        return std::vector<bool*>{&g.FenetreModale,
                                  &g.ChoixObjetsOuvert,
                                  &g.Modifiee,
                                  &g.CadrageBloque,
                                  &g.TraitsEpais,
                                  &g.RepetitionEnCours,
                                  &g.ImpressionEnCours,
                                  &g.CopieEnCours,
                                  &g.NoirEtBlanc,
                                  &g.TraceActive,
                                  &g.TraceDemandeActive,
                                  &g.GlisseFond,
                                  &g.GlisseObjet,
                                  &g.CrayonChoisi,
                                  &g.BrosseChoisie,
                                  &g.AnnulationPossible,
                                  &g.RetablissementPossible,
                                  &g.HistoriqueActif,
                                  &g.HorlogeADemarrer,
                                  &g.ImportActif,
                                  &g.TracesNonRafraichies,
                                  &g.ImageLimitee,
                                  &g.DegresParDefaut,
                                  &g.DemarrageGrosCaracteres,
                                  &g.NonValidesFixe};
    };
    const Cas cas[] = {
        {"window and interaction flags",
         [&](Figure& g) {
             for (bool* b : drapeauxRemis(g))
                 *b = true;
         },
         [&](const Figure& g) {
             // The const_cast only serves to reuse the pointer list; the check just reads through
             // it.
             for (bool* b : drapeauxRemis(const_cast<Figure&>(g)))
                 EXPECT_FALSE(*b);
         }},
        {"white background, invalid objects allowed, export allowed, names shown",
         [](Figure& g) {
             g.FondBlanc = g.CreationNonValides = g.ExportationAutorisee = false;
             g.NomsPointsAffiches = false;
         },
         [](const Figure& g) {
             EXPECT_TRUE(g.FondBlanc && g.CreationNonValides && g.ExportationAutorisee &&
                         g.NomsPointsAffiches);
         }},
        {"sets",
         [](Figure& g) {
             g.SelectionTrace.set(9);
             g.TouchesInterdites.set(65);
             g.OptionsAutorisees.reset(1);
             g.OptionsAutorisees.reset(47);
         },
         [](const Figure& g) {
             EXPECT_TRUE(g.SelectionTrace.none());
             EXPECT_TRUE(g.TouchesInterdites.none());
             EXPECT_TRUE(g.OptionsAutorisees.all());
         }},
        {"selection mode, style cell, clock period",
         [](Figure& g) {
             g.ModeSelection = 3;
             g.StyleCourant = 12;
             g.PeriodeHorloge = 500;
         },
         [](const Figure& g) {
             EXPECT_EQ(g.ModeSelection, 0);
             EXPECT_EQ(g.StyleCourant, 0);
             EXPECT_EQ(g.PeriodeHorloge, 100);
         }},
        {"print, copy and double-frame parameters",
         [](Figure& g) {
             const auto nu = core::CountedString<2>::from("NU", core::Overflow::Cut);
             g.ModeImpression = g.ModeCopie = g.ModeDoubleCadre = nu;
             g.MillimetresImpression = 50;
             g.MillimetresCopie = 30;
             g.MillimetresDoubleCadre = 20;
             g.CoinsDoubleCadre = {0.2, 0.2, 0.8, 0.8};
             g.CadreImpression = 10;
             g.CadreCopie = 11;
         },
         [](const Figure& g) {
             EXPECT_EQ(g.ModeImpression, "CF");
             EXPECT_EQ(g.ModeCopie, "CF");
             EXPECT_EQ(g.ModeDoubleCadre, "CF");
             EXPECT_EQ(g.MillimetresImpression + g.MillimetresCopie + g.MillimetresDoubleCadre, 0);
             EXPECT_EQ(g.CoinsDoubleCadre, (std::array<Real6, 4>{0.1, 0.1, 0.9, 0.9}));
             EXPECT_EQ(g.CadreImpression + g.CadreCopie, 0);
         }},
        {"framing: the reset one, copied as the initial one",
         [](Figure& g) {
             // Both framings are moved away, so the check shows the reset framing and not a copy
             // of the old initial one.
             g.Cadrage = g.CadrageInitial = {40, 10, -20};
         },
         [](const Figure& g) {
             EXPECT_EQ(g.Cadrage, (std::array<Real6, 3>{20, 0, 0}));
             EXPECT_EQ(g.CadrageInitial, (std::array<Real6, 3>{20, 0, 0}));
             // The test window is 491 x 263: 263 / 200 = 1.315, 20 × 1.315 = 26.3, and the origin
             // sits at half of each side. The vertical edges, Roxy's values 9 and 10, come out as
             // ±131.5 / 26.3 = ±5.
             EXPECT_DOUBLE_EQ(g.UniteReference, 1.315);
             EXPECT_DOUBLE_EQ(g.Echelle, 26.3);
             EXPECT_DOUBLE_EQ(g.OrigineX, 245.5);
             EXPECT_DOUBLE_EQ(g.OrigineY, 131.5);
             EXPECT_NEAR(g.PoolValeurs[9], -5, 1e-12);
             EXPECT_NEAR(g.PoolValeurs[10], 5, 1e-12);
         }},
        {"default unit, frame, degrees; pending dialog commands",
         [](Figure& g) {
             g.UniteParDefaut = 12;
             g.RepereParDefaut = 10;
             g.CommandeEnCours = 136;
             g.CommandePrecedente = 139;
             g.ObjetModifie = 9;
             g.ObjetPilote = 9;
             g.HauteurZoneAffichages = 50;
         },
         [](const Figure& g) {
             EXPECT_EQ(g.UniteParDefaut, 7);
             EXPECT_EQ(g.RepereParDefaut, 4);
             EXPECT_EQ(g.CommandeEnCours + g.CommandePrecedente + g.ObjetModifie + g.ObjetPilote +
                           g.HauteurZoneAffichages,
                       0);
         }},
        {"the clock's slot and Roxy's steps",
         [](Figure& g) {
             // Slot 17 is time's value and 11 and 12 are Roxy's steps. Slot 3 is shared by ox, i,
             // Uoxy and Roxy, so this one write changes all four.
             g.PoolValeurs[17] = 3723.5;
             g.PoolValeurs[11] = g.PoolValeurs[12] = 2;
             g.PoolValeurs[3] = 7;
         },
         [](const Figure& g) {
             // Slots 1 to 6: o at (0,0), ox's direction (1,0) in slots 3 and 4 (also i's values,
             // with slot 3 also Uoxy's 1), and j at (0,1).
             const Real6 attendu[] = {0, 0, 1, 0, 0, 1};
             for (int k = 1; k <= 6; ++k)
                 EXPECT_EQ(g.PoolValeurs[k], attendu[k - 1]) << k;
             // Slots 11 to 17: Roxy's two steps of 1, oy's (0,0) and direction (0,1), and time
             // back at 0.
             const Real6 suite[] = {1, 1, 0, 0, 0, 1, 0};
             for (int k = 11; k <= 17; ++k)
                 EXPECT_EQ(g.PoolValeurs[k], suite[k - 11]) << k;
         }},
        {"entries 0 to 8 rewritten whole",
         [](Figure& g) {
             // Entry 0 is dirtied too, so the reset has to rewrite it even though it holds no
             // object.
             for (int i = 0; i <= 8; ++i) {
                 auto& o = g.ObjetsFigure[i];
                 o.GenreObjet = 1;
                 o.CadreLimite = o.UniteObjet = o.PointColle = o.IndicePrototype = 3;
                 o.NombreAntecedents = o.NombreExpressions = 2;
                 o.NombrePoints = o.PremierPoint = 5;
                 o.NonValide = o.EstCourbe = true;
                 o.MotifNonValidite = 420;
                 o.StyleObjet = 0x1234;
                 o.Drapeaux = 0x300;
             }
         },
         [](const Figure& g) {
             for (int i = 0; i <= 8; ++i) {
                 SCOPED_TRACE(i);
                 const auto& o = g.ObjetsFigure[i];
                 EXPECT_EQ(o.CadreLimite + o.UniteObjet + o.PointColle + o.IndicePrototype, 0);
                 EXPECT_EQ(o.NombreAntecedents + o.NombreExpressions + o.NombrePoints +
                               o.PremierPoint + o.MotifNonValidite,
                           0);
                 EXPECT_FALSE(o.NonValide || o.EstCourbe);
                 // Roxy, entry 4, is the only entry with style 0x4004 and flags 0; every other
                 // entry, entry 0 included, gets flags 2.
                 EXPECT_EQ(o.StyleObjet, i == 4 ? 0x4004 : 0);
                 EXPECT_EQ(o.Drapeaux, i == 4 ? 0 : 2);
             }
             EXPECT_EQ(g.ObjetsFigure[0].GenreObjet, 0);
             EXPECT_EQ(g.ObjetsFigure[0].CodeConstruction, 0);
             EXPECT_EQ(g.ObjetsFigure[0].LongueurNom, 0);
         }},
        {"counters",
         [](Figure& g) {
             // Counters are raised past their predefined values so the check can see them put
             // back: 8 objects, 17 values, 16 name characters and 0 for the rest.
             g.NombreObjets = 30;
             g.ValeursUtilisees = g.PointsUtilises = g.AntecedentsUtilises = 40;
             g.ExpressionsUtilisees = g.ConstantesUtilisees = g.TexteUtilise = 40;
             g.ListesUtilisees = g.NomsUtilises = 40;
             g.NombreCommandesTouche = 2;
             g.NumeroVersion = 1;
             g.NomFigure = core::CountedString<10>::from("TRIANGLE", core::Overflow::Cut);
         },
         [](const Figure& g) {
             EXPECT_EQ(g.NombreObjets, 8);
             EXPECT_EQ(g.ValeursUtilisees, 17);
             EXPECT_EQ(g.NomsUtilises, 16);
             EXPECT_EQ(g.PointsUtilises + g.AntecedentsUtilises + g.ExpressionsUtilisees +
                           g.ConstantesUtilisees + g.TexteUtilise + g.ListesUtilisees +
                           g.NombreCommandesTouche,
                       0);
             EXPECT_EQ(g.NumeroVersion, 2);
             EXPECT_EQ(g.NomFigure, "");
         }},
    };
    // One figure serves every case in turn, so each case also starts from the state the previous
    // reset left behind.
    test::FigureDeTest f;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        c.avant(*f);
        InitialiseFigure(*f);
        c.apres(*f);
    }
}

// What belongs to the window, the host or the session outlives a reset.
TEST(Figure, ResetKeepsTheFieldsOfTheWindowAndTheHost) {
    test::FigureDeTest f;
    f->CheminFigure = core::CountedString<255>::from("/tmp/TRI.qvf", core::Overflow::Cut);
    f->JournalActions = true;
    f->FichierJournal = core::CountedString<153>::from("j.txt", core::Overflow::Cut);
    f->FlecheEnAttente = 3;
    f->CompteursFleches = {1, 2, 3, 4};
    f->CommandesGrisees.set(125);
    f->RectangleClient = {0, 0, 400, 600};
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 600;
    f->LargeurPrecedente = 300;
    f->HauteurPrecedente = 200;
    f->UniteReferencePrecedente = 1.5;
    f->PositionDepartGlisse = {5, 6};
    f->SensTouchesPilotage = {5, 4, 3, 2};
    f->PositionSouris = {7, 8};
    f->OutilStyle = 7;
    f->LargeurImpression = 180;
    f->HauteurImpression = 250;
    f->ObjetHistorique = 12;
    f->HorlogeActive = true;
    f->HorlogeADemarrer = true;
    // Kept to check that the reset keeps the same drawing table.
    TableDessinsFigure* const table = f->TableDessins;

    InitialiseFigure(*f);

    EXPECT_EQ(f->CheminFigure, "/tmp/TRI.qvf");
    EXPECT_EQ(f->NomFigure, "");
    EXPECT_TRUE(f->JournalActions);
    EXPECT_EQ(f->FichierJournal, "j.txt");
    EXPECT_EQ(f->FlecheEnAttente, 3);
    EXPECT_EQ(f->CompteursFleches, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(f->CommandesGrisees.test(125));
    EXPECT_EQ(f->RectangleClient.right, 400);
    EXPECT_EQ(f->RectangleClient.bottom, 600);
    EXPECT_EQ(f->LargeurPrecedente, 300);
    EXPECT_EQ(f->HauteurPrecedente, 200);
    EXPECT_EQ(f->UniteReferencePrecedente, 1.5);
    EXPECT_EQ(f->PositionDepartGlisse.y, 6);
    EXPECT_EQ(f->SensTouchesPilotage, (std::array<std::uint8_t, 4>{5, 4, 3, 2}));
    EXPECT_EQ(f->PositionSouris.x, 7);
    EXPECT_EQ(f->OutilStyle, 7);
    EXPECT_EQ(f->LargeurImpression, 180);
    EXPECT_EQ(f->HauteurImpression, 250);
    EXPECT_EQ(f->ObjetHistorique, 12);
    EXPECT_EQ(f->TableDessins, table);
    EXPECT_EQ(f->ProprietaireFigure, &*f);
    // The clock keeps running; a restart it was waiting for is dropped.
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_FALSE(f->HorlogeADemarrer);
    // The framing of the kept 400 x 600 client area.
    EXPECT_DOUBLE_EQ(f->UniteReference, 2);
    EXPECT_DOUBLE_EQ(f->Echelle, 40);
    EXPECT_DOUBLE_EQ(f->OrigineX, 200);
    EXPECT_DOUBLE_EQ(f->OrigineY, 300);
    // The edges are ±200 / 40 and ±300 / 40. Roxy starts at slot 1, so its values 7 to 10 are pool
    // slots 7 to 10.
    const Real6 bords[] = {-5, 5, -7.5, 7.5};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(f->PoolValeurs[7 + k], bords[k]) << k;
}

TEST(PointTrace, KeepsAPointToAnEighthOfAPixel) {
    // One coordinate, the pixel it rounds to, the eighth stored in the flags, and the value
    // decoded back.
    struct Cas {
        Real6 x;
        std::int16_t pixel;
        int huitieme;
        Real6 decode;
    };
    // Pixel is x rounded half away from zero and clamped to ±30000. Eighth is floor(8 × (x - pixel
    // + 0.5)), capped at 7. Decoded is pixel - 0.5 + (eighth + 0.5) / 8, the middle of that
    // eighth. For 10.49: pixel 10, 8 × 0.99 = 7.92 gives eighth 7, decoded 9.5 + 0.9375 = 10.4375.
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
        // A negative half rounds away from zero; eighths truncate above 1.
        {-2.5, -3, 7, -2.5625},
        {9.7, 10, 1, 9.6875},
        {9.6, 10, 0, 9.5625},
        {10.3, 10, 6, 10.3125},
        {29999.9, 30000, 3, 29999.9375},
        {30000, 30000, 0, 29999.5625},
    };
    // When x reaches a clamp edge (30000, 30000.4, 40000, -30000.6 and -40000 here), the eighth is
    // 0. So 30000 decodes to 29999.5625, while 29999.9 keeps its eighth 3.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.x);
        PointTrace p{};
        // The same value goes in as x and as y, so both halves of the flags must match.
        CodePointTrace(c.x, c.x, false, p);
        EXPECT_EQ(int{p.x}, c.pixel);
        EXPECT_EQ(int{p.y}, c.pixel);
        // Bits 2 to 4 hold x's eighth and bits 5 to 7 hold y's.
        EXPECT_EQ((p.drapeaux >> 2) & 7, c.huitieme);
        EXPECT_EQ((p.drapeaux >> 5) & 7, c.huitieme);
        EXPECT_DOUBLE_EQ(XPointTrace(p), c.decode);
        EXPECT_DOUBLE_EQ(YPointTrace(p), c.decode);
        // Bit 0 marks the start of a trace piece and is clear when the third argument is false;
        // bit 1 stays clear in every case here.
        EXPECT_FALSE(DebutMorceauTrace(p));
        EXPECT_EQ(p.drapeaux & 2, 0);
    }
    // x and y packed apart in the flags byte, y not flipped.
    PointTrace p{};
    CodePointTrace(10.49, -3.2, true, p);
    // 0x5D = (2 << 5) for y's eighth of -3.2, plus (7 << 2) for x's eighth of 10.49, plus 1 for
    // the start flag.
    EXPECT_EQ(p.drapeaux, 0x5D);
    EXPECT_EQ(int{p.x}, 10);
    EXPECT_EQ(int{p.y}, -3);
    EXPECT_DOUBLE_EQ(YPointTrace(p), -3.1875);
    EXPECT_TRUE(DebutMorceauTrace(p));
    CodePointTrace(10, 10, false, p);
    // 10 sits 0.5 into its pixel, so its eighth is 4 in both halves: (4 << 5) + (4 << 2) = 0x90,
    // with the start flag cleared again.
    EXPECT_EQ(p.drapeaux, 0x90);
    // Kept to an eighth of a pixel over the whole range.
    for (Real6 x = -29999; x <= 29999; x += 7.31) {
        CodePointTrace(x, -x, false, p);
        ASSERT_LE(std::fabs(XPointTrace(p) - x), 0.125) << x;
        ASSERT_LE(std::fabs(YPointTrace(p) + x), 0.125) << x;
    }
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

// All fields of an entry as one tuple, so two entries compare with a single ==. It lists the same
// fields that Etat writes for an entry.
auto Champs(const ObjetFigure& o) {
    return std::make_tuple(o.GenreObjet, o.LongueurNom, o.PositionNom, o.NombreValeurs,
                           o.IndiceValeur, o.NombreAntecedents, o.DebutAntecedents,
                           o.NombreExpressions, o.PremiereExpression, o.NombrePoints,
                           o.PremierPoint, o.CodeConstruction, o.CadreLimite, o.UniteObjet,
                           o.PointColle, o.Drapeaux, o.StyleObjet, o.EstCourbe, o.NonValide,
                           o.MotifNonValidite, o.IndicePrototype);
}

// Tests that build objects from figure text lines through the TexteFigure fixture.
class EntreesParTexte : public TexteFigure {};

// A reset clears only the predefined entries: whatever an earlier object 9 left
// in its entry must not reach the next object 9.
TEST_F(EntreesParTexte, ANewObjectAfterAResetOwesNothingToTheOldOne) {
    // A becomes object 9, the first entry after the eight predefined ones.
    ASSERT_EQ(Ligne("A point libre"), 0);
    // The fields that a freshly created object 9 gets, kept to compare with the next one.
    const auto propre = Champs(f->ObjetsFigure[9]);
    auto& vieille = f->ObjetsFigure[9];
    vieille.CadreLimite = vieille.UniteObjet = vieille.PointColle = vieille.IndicePrototype = 10;
    vieille.NonValide = vieille.EstCourbe = true;
    vieille.MotifNonValidite = 430;
    vieille.NombrePoints = vieille.PremierPoint = 40;
    vieille.Drapeaux = 0xFFFF;
    // The reset leaves entry 9 dirty, so the next creation of A, which lands in entry 9 again, has
    // to overwrite every field.
    InitialiseFigure(*f);
    ASSERT_EQ(Ligne("A point libre"), 0);
    EXPECT_EQ(Objet("A"), 9);
    EXPECT_TRUE(Champs(f->ObjetsFigure[9]) == propre);
}

// Where a new object's data go in the pools, and what its stored expressions hold.
TEST_F(EntreesParTexte, PoolPlacesAndStoredExpressions) {
    ASSERT_EQ(Ligne("A point libre"), 0);
    const ObjetFigure& a = Entree("A");
    // A takes the slots right after the predefined ones: values 18 to 20 after time's 17, and name
    // character 17 after the 16 shared ones.
    EXPECT_EQ(a.IndiceValeur, 18);
    EXPECT_EQ(a.NombreValeurs, 3);
    EXPECT_EQ(a.PositionNom, 17);
    EXPECT_EQ(a.LongueurNom, 1);
    EXPECT_EQ(f->ValeursUtilisees, 20);
    EXPECT_EQ(f->NomsUtilises, 17);

    struct Cas {
        const char* ligne;
        const char* objet;
        std::uint8_t type;              // byte 1 of the program
        std::vector<std::uint8_t> noms; // the objects it names
        bool constante;
        Real6 valeur;
    };
    // a becomes object 10, which is why b's expression names 10.
    ASSERT_EQ(Ligne("a = 4"), 0);
    // vec(u) names i and j, entries 5 and 6, and its first value is i's 1 plus j's 0.
    const Cas cas[] = {
        {"b = a+1", "b", 8, {10}, false, 5},
        {"c = 2+3", "c", 8, {}, true, 5},
        {"vec(u) = vec(i)+vec(j)", "vec(u)", 14, {5, 6}, false, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        ASSERT_LT(Ligne(c.ligne), 516);
        const int i = Objet(c.objet);
        ASSERT_NE(i, 0);
        const ObjetFigure& o = f->ObjetsFigure[std::size_t(i)];
        ASSERT_GE(o.NombreExpressions, 1);
        const ExpressionObjet& e = f->ExpressionsObjets[o.PremiereExpression];
        EXPECT_EQ(e.ExpressionConstante, c.constante);
        EXPECT_GT(e.LongueurTexte, 0);
        EXPECT_DOUBLE_EQ(ValeurObjet1(*f, i), c.valeur);
        if (c.constante) {
            // Its value is the object's; it keeps no constant and no program to run.
            EXPECT_EQ(e.NombreConstantesExpr, 0);
            continue;
        }
        // A stored program starts with its type byte, then the count of named objects, then the
        // count of formal parameters, then the object numbers.
        EXPECT_EQ(f->PoolListes[e.DebutListe], c.type);
        ASSERT_EQ(f->PoolListes[e.DebutListe + 1], c.noms.size());
        EXPECT_EQ(f->PoolListes[e.DebutListe + 2], 0); // no formal parameter
        for (std::size_t k = 0; k < c.noms.size(); ++k)
            EXPECT_EQ(f->PoolListes[e.DebutListe + 3 + k], c.noms[k]);
    }
}

// The pools stay compact when an object goes, and the eight predefined names,
// which share their characters, never move.
TEST_F(EntreesParTexte, RenameAndDeleteLeaveThePredefinedNamesAndCloseTheGap) {
    ASSERT_EQ(Ligne("A point libre"), 0);
    ASSERT_EQ(Ligne("B point libre"), 0);
    // A is renamed P123, four characters, so removing it frees 4 name characters and its 3 values.
    ASSERT_EQ(RenommeObjet(*f, 1, "A;P123"), 0);
    const ObjetFigure avant = Entree("B");
    const std::uint16_t valeurs = f->ValeursUtilisees, noms = f->NomsUtilises;
    Ensemble a;
    a.set(std::size_t(Objet("P123")));
    // Deleting P123 moves B down from entry 10 to 9, and moves its values and its name down to
    // close the gap.
    ASSERT_TRUE(SupprimeSelection(*f, a));
    const ObjetFigure& b = Entree("B");
    EXPECT_EQ(Objet("B"), 9);
    EXPECT_EQ(b.IndiceValeur, avant.IndiceValeur - 3);
    // B is the last object, so its name ends at the last used name character.
    EXPECT_EQ(b.PositionNom + b.LongueurNom - 1, f->NomsUtilises);
    EXPECT_EQ(f->ValeursUtilisees, valeurs - 3);
    EXPECT_EQ(f->NomsUtilises, noms - 4);
    // The predefined names stay in characters 1 to 16, untouched by both the rename and the
    // deletion.
    EXPECT_EQ(std::string(&f->PoolNoms[1], 16), "UoxyoyijRoxytime");
    const std::pair<const char*, int> predefinis[] = {{"o", 1},    {"ox", 2},     {"oy", 3},
                                                      {"Roxy", 4}, {"vec(i)", 5}, {"vec(j)", 6},
                                                      {"Uoxy", 7}, {"time", 8}};
    // Lookup finds i and j under the names vec(i) and vec(j).
    for (auto [nom, numero] : predefinis)
        EXPECT_EQ(Objet(nom), numero) << nom;
}

} // namespace
} // namespace kormila::test
