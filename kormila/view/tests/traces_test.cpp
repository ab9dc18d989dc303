// Traces of moving objects: what the rings record, how they wrap, rescale and paint.
#include <cmath>
#include <functional>

#include "gdi_fixture.h"
#include "traces.h"
#include "view_fixture.h"
#include "win16/gdi.h"

namespace kormila {
namespace {

using test::FigureVue;

// Tests for recording traces of moving objects: continuous and on-demand trace modes, per-genre
// ring buffers of earlier drawings, and rescaling those rings when the window is resized. Prepare
// builds a figure of five traced objects and selects them. Deplace moves them one step and calls
// CalculeDessinObjet, which in an active mode stores each object's previous drawing in its ring.
// Rings live in TableTraces, indexed by object number, and hold a variant vector of entries whose
// type depends on the genre. Each test ends with LibereTraces (or SortModeTrace) so the table is
// released before the fixture goes.
constexpr std::uint16_t kNormale = 0x0400;

// Returns object i's ring from the trace table; the EXPECT only reports a missing ring, so callers
// must be sure it exists before the dereference.
const TamponTrace& Tampon(FigureVue& f, int i) {
    const auto* t = f->TableTraces->Tampons[static_cast<std::size_t>(i)].get();
    EXPECT_NE(t, nullptr);
    return *t;
}

// Reads entry k of a ring, counting from 1 as Suivant does; T must be the alternative the ring's
// genre holds, or std::get throws.
template <class T> const T& Entree(const TamponTrace& t, int k) {
    return std::get<std::vector<T>>(t.Entrees)[static_cast<std::size_t>(k - 1)];
}

// Object numbers returned by Prepare: a is the point A, c the circle, k the curve, s the rectangle
// and g the segment from A to B.
struct Mobiles {
    int a, c, k, s, g;
};

// A point, a circle, a curve and a rectangle, all traced.
Mobiles Prepare(FigureVue& f) {
    // B is created but left out of Mobiles and out of the trace selection, so it never records; it
    // only anchors the segment's second end.
    Mobiles m;
    m.a = f.Ajoute(1, 1, "A", {-2, 1}, {}, kNormale | kStyleBit11);
    m.c = f.Ajoute(5, 48, "c", {3, 0, 1}, {}, 0);
    m.k = f.Ajoute(16, 58, "k", {0, 3}, {}, 0);
    f.Echantillons(m.k, {{20, 20}, {40, 30}, {60, 20}});
    m.s = f.Ajoute(11, 62, "r", {-4, -2, -3, -3}, {}, 0);
    const int b = f.Ajoute(1, 1, "B", {2, -2}, {}, kNormale | kStyleBit11);
    // The segment's drawing depends on A's position, so each step moves its first end with A even
    // though the segment has no coordinates of its own.
    m.g = f.Ajoute(2, 47, "", {}, {m.a, b}, 0); // follows A
    // Prepare computes the initial drawings; selecting must come after it so that the first
    // recording has a drawing to copy.
    f.Prepare();
    for (int i : {m.a, m.c, m.k, m.s, m.g})
        f->SelectionTrace.set(static_cast<std::size_t>(i));
    return m;
}

// Moves every object one unit to the right and rebuilds its record.
void Deplace(FigureVue& f, const Mobiles& m) {
    for (int i : {m.a, m.c, m.s})
        SlotValeur(*f, i, 1) += 1;
    SlotValeur(*f, m.s, 3) += 1;
    // The curve's sample points are in pixels, so they shift by 30, which matches one unit at this
    // window size (the circle of radius 1 is 60 pixels wide).
    for (int p = 0; p < 3; ++p)
        f->BlocPoints[p].x = static_cast<std::int16_t>(f->BlocPoints[p].x + 30);
    // Rebuilding all five in turn gives one recording each per call, five per Deplace.
    for (int i : {m.a, m.c, m.k, m.s, m.g})
        CalculeDessinObjet(*f, i);
}

// Two steps give each of the five rings two entries, and Suivant = 3 is the 1-based slot the next
// recording will fill.
TEST(Traces, ContinuousModeRecordsEveryOldDrawing) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    ASSERT_TRUE(f->TraceActive);
    ASSERT_NE(f->TableTraces, nullptr);
    // Pixel of A's start at (-2, 1), taken before any move so it can be compared with the first
    // recorded entry.
    const Pixel16 depart{static_cast<std::int16_t>(XFenetre(*f, -2)),
                         static_cast<std::int16_t>(YFenetre(*f, 1))};
    Deplace(f, m);
    Deplace(f, m);
    // 5 objects × 2 steps = 10 recordings across the table.
    EXPECT_EQ(f->TableTraces->NombreEnregistrements, 10);
    for (int i : {m.a, m.c, m.k, m.s, m.g}) {
        EXPECT_EQ(Tampon(f, i).Nombre, 2) << i;
        EXPECT_EQ(Tampon(f, i).Suivant, 3) << i;
    }
    // The first entry is where the point was before it moved, the second one step on.
    EXPECT_EQ(Entree<Pixel16>(Tampon(f, m.a), 1), depart);
    EXPECT_EQ(Entree<Pixel16>(Tampon(f, m.a), 2).x, depart.x + 30);
    // Entry 2 was recorded before the second step, when A was already one step (30 px) on, so the
    // segment's first end sits there.
    const auto& segment = Entree<DessinQuatre>(Tampon(f, m.g), 2);
    EXPECT_EQ((Pixel16{segment.X1, segment.Y1}),
              (Pixel16{static_cast<std::int16_t>(depart.x + 30), depart.y}));
    const auto& cercle = Entree<DessinQuatre>(Tampon(f, m.c), 1);
    EXPECT_EQ(cercle.X2 - cercle.X1, 60); // the box of a radius of one unit
    // Rectangles record their corners like cadres: no entry is left unwritten.
    EXPECT_EQ(Entree<DessinQuatre>(Tampon(f, m.s), 2).X1, XFenetre(*f, -3));
    const auto& courbes =
        std::get<std::vector<std::unique_ptr<DessinCourbe>>>(Tampon(f, m.k).Entrees);
    ASSERT_TRUE(courbes[0] && courbes[1]);
    EXPECT_EQ(int{courbes[0]->NombrePoints}, 3);
    // The curve's samples start at x = 20; entry 2 was taken after one 30-pixel shift, so it
    // starts at 50.
    EXPECT_EQ(int{courbes[1]->Points[0].x}, 50);

    // Painted under the figure: the old positions carry ink, the objects' own too.
    Surface s(400, 300);
    // PeintFigure draws into ContexteDessin; it is reset afterwards so the figure holds no handle
    // to the surface once s is gone.
    f->ContexteDessin = s.dc;
    PeintFigure(*f);
    f->ContexteDessin = nullptr;
    EXPECT_NE(s.fb.pixel(depart.x, depart.y), 0xFFFFFFu);
    EXPECT_NE(s.fb.pixel(depart.x + 30, depart.y), 0xFFFFFFu);
    EXPECT_NE(s.fb.pixel(50, 20), 0xFFFFFFu); // the curve's first recorded start
    // Halfway between two recorded positions nothing was recorded, so the pixel stays white:
    // traces are separate drawings, not a joined path.
    EXPECT_EQ(s.fb.pixel(depart.x + 15, depart.y), 0xFFFFFFu);

    // Leaving removes the table and clears the trace bit on every object, checked here for numbers
    // 1 to NombreObjets.
    SortModeTrace(*f);
    EXPECT_FALSE(f->TraceActive);
    EXPECT_EQ(f->TableTraces, nullptr);
    for (int i = 1; i <= f->NombreObjets; ++i)
        EXPECT_FALSE(LaisseTrace(f->ObjetsFigure[static_cast<std::size_t>(i)].StyleObjet));
}

// In on-demand mode a move records nothing until MarqueObjetsTraces sets the trace bit; each
// marking then allows a single recording.
TEST(Traces, OnDemandRecordsOneDrawingPerMarking) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTraceALaDemande(*f);
    Deplace(f, m);
    for (int i : {m.a, m.c})
        EXPECT_EQ(f->TableTraces->Tampons[static_cast<std::size_t>(i)],
                  nullptr); // nothing marked yet
    // Marking is the step the user asks for; the two moves after it still give only one entry
    // each.
    MarqueObjetsTraces(*f); // Enter
    Deplace(f, m);
    Deplace(f, m);
    for (int i : {m.a, m.c, m.k, m.s, m.g})
        EXPECT_EQ(Tampon(f, i).Nombre, 1) << i;
    // Entering continuous mode too, with kept traces, goes on recording into them.
    f->TracesNonRafraichies = true;
    ModeTrace(*f);
    Deplace(f, m);
    EXPECT_EQ(Tampon(f, m.a).Nombre, 2);
    LibereTraces(*f);
}

// TracesNonRafraichies does not need an existing table: ModeTrace still creates one and recording
// starts at once.
TEST(Traces, KeptTracesWithoutATableStillRecord) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    f->TracesNonRafraichies = true;
    ModeTrace(*f);
    ASSERT_NE(f->TableTraces, nullptr);
    Deplace(f, m);
    EXPECT_EQ(Tampon(f, m.a).Nombre, 1);
    LibereTraces(*f);
}

// Between 500 and 600 recordings a repaint gives way to waiting keys and ticks;
// a figure without a window has nothing to give way to and paints its traces.
TEST(Traces, AFigureWithoutAWindowAlwaysPaintsItsTraces) {
    // With 550 recordings the repaint falls in the 500–600 band, and 10 is outside it; both must
    // still show A's old position.
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    const Pixel16 depart{static_cast<std::int16_t>(XFenetre(*f, -2)),
                         static_cast<std::int16_t>(YFenetre(*f, 1))};
    Deplace(f, m);
    for (std::uint16_t n : {std::uint16_t(10), std::uint16_t(550)}) {
        // The recording count is forced rather than produced by 550 moves, so only the paint path
        // is tested.
        f->TableTraces->NombreEnregistrements = n;
        Surface s(400, 300);
        f->ContexteDessin = s.dc;
        PeintFigure(*f);
        f->ContexteDessin = nullptr;
        EXPECT_NE(s.fb.pixel(depart.x, depart.y), 0xFFFFFFu) << n;
    }
    LibereTraces(*f);
}

// Neither mode starts with nothing selected, and no table is allocated.
TEST(Traces, AnEmptySelectionStartsNoMode) {
    FigureVue f;
    ModeTrace(*f);
    ModeTraceALaDemande(*f);
    EXPECT_FALSE(f->TraceActive || f->TraceDemandeActive);
    EXPECT_EQ(f->TableTraces, nullptr);
}

// The point ring holds 15,000 entries; after exactly that many recordings it is full and Suivant
// wraps back to 1.
TEST(Traces, ThePointRingWrapsAtItsCapacity) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    for (int k = 0; k < 15000; ++k) {
        // y alternates between 2 and 3, so consecutive drawings differ; the first entry recorded
        // was taken at y = 1.
        SlotValeur(*f, m.a, 2) = (k % 2) ? 3 : 2;
        CalculeDessinObjet(*f, m.a);
    }
    const auto& t = Tampon(f, m.a);
    EXPECT_EQ(t.Nombre, 15000);
    EXPECT_EQ(t.Suivant, 1);
    const Pixel16 premier = Entree<Pixel16>(t, 1);
    SlotValeur(*f, m.a, 1) = 4;
    // The recording before this one was at k = 14,999, odd, so y = 3, which differs from the first
    // entry's y = 1.
    CalculeDessinObjet(*f, m.a); // the 15,001st overwrites the first
    EXPECT_EQ(t.Nombre, 15000);
    EXPECT_EQ(t.Suivant, 2);
    EXPECT_NE(Entree<Pixel16>(t, 1), premier);
    // The table-wide count keeps growing past a ring's capacity; only the ring stops at its size.
    EXPECT_EQ(f->TableTraces->NombreEnregistrements, 15001);
    LibereTraces(*f);
}

// Each genre's ring: how many drawings it keeps before the oldest goes; genres
// that are not traced get none.
TEST(Traces, EachGenresRingCapacity) {
    // genre and code pick the object kind, valeurs are its defining slots, capacite the expected
    // ring size.
    struct Cas {
        std::uint8_t genre, code;
        std::initializer_list<Real6> valeurs;
        int capacite; // 0: no ring
    };
    const Cas cas[] = {
        {3, 39, {0, 0, 1, 0.3}, 200},
        {4, 41, {0, 0, 1, 0.3}, 200},
        {5, 48, {0, 0, 1}, 200},
        {19, 63, {-1, -1, 1, 1}, 200},
        {6, 55, {0, 0, 2, 0, 90, 2, 0, 0, 2}, 100},
        {21, 117, {0, 0, 1, 0.1}, 400},
        {7, 92, {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1}, 0},
        {17, 96, {10, 10, 2}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(int(c.genre));
        FigureVue f;
        // The genre 17 case hangs off k, created from the single value {2} with genre 8, code 115.
        f->HauteurZoneAffichages = 40;
        const int k = f.Ajoute(8, 115, "k", {2});
        const int i =
            f.Ajoute(c.genre, c.code, "o", c.valeurs,
                     c.genre == 17 ? std::initializer_list<int>{k} : std::initializer_list<int>{});
        f.Prepare();
        ASSERT_TRUE(Dessin(*f, i));
        f->SelectionTrace.set(std::size_t(i));
        ModeTrace(*f);
        // capacite + 1 recordings (at least 2) fill the ring and overwrite its first entry once,
        // so a ring shows Nombre = capacite and Suivant = 2.
        for (int n = 0; n <= std::max(c.capacite, 1); ++n) {
            // A tiny x change each time makes every recording a fresh drawing.
            SlotValeur(*f, i, 1) += 0.01;
            CalculeDessinObjet(*f, i);
        }
        const auto* t = f->TableTraces->Tampons[std::size_t(i)].get();
        // Genres with no ring, here 7 and 17, leave the slot null even after two recordings.
        if (c.capacite == 0) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Nombre, c.capacite);
            EXPECT_EQ(t->Suivant, 2);
        }
        LibereTraces(*f);
    }
}

// The two modes are entered one by one and left together; a command object's
// trace takes its antecedents.
TEST(Traces, BothModesAndTheCommandsSelection) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    ModeTraceALaDemande(*f);
    // The two modes are independent flags and both can be on at once; a single SortModeTrace turns
    // both off.
    EXPECT_TRUE(f->TraceActive && f->TraceDemandeActive);
    SortModeTrace(*f);
    EXPECT_FALSE(f->TraceActive || f->TraceDemandeActive);
    f->SelectionTrace.reset();
    const int cmd = f.Ajoute(20, 103, "cm", {}, {m.a, m.c});
    // Only the command's direct antecedents are added to the selection, here A and the circle,
    // giving a count of 2.
    SelectionTraceCommande(*f, cmd);
    EXPECT_EQ(f->SelectionTrace.count(), 2u);
    EXPECT_TRUE(f->SelectionTrace.test(std::size_t(m.a)) &&
                f->SelectionTrace.test(std::size_t(m.c)));
}

// After the object at A's number is turned into a segment, a recording must not write a segment
// into A's old point ring.
TEST(Traces, AReusedNumberNeverInheritsARingOfAnotherGenre) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    Deplace(f, m);
    // The point's number now holds a segment.
    auto& o = f->ObjetsFigure[static_cast<std::size_t>(m.a)];
    o.GenreObjet = 2;
    auto& d = *f->TableDessins->Dessins[static_cast<std::size_t>(m.a)];
    d.GenreDessin = kDessinTrait;
    d.Contenu = DessinQuatre{1, 2, 3, 4};
    // A fresh genre-2 ring replaces the point ring, so Nombre restarts at 1 and entry 1 is the
    // segment just set, with X2 = 3.
    EnregistreTrace(*f, m.a);
    EXPECT_EQ(Tampon(f, m.a).Genre, 2);
    EXPECT_EQ(Tampon(f, m.a).Nombre, 1);
    EXPECT_EQ(Entree<DessinQuatre>(Tampon(f, m.a), 1).X2, 3);
    // Rings above a shrunken object count go with the table (the leak check sees them).
    f->NombreObjets = 8;
    LibereTraces(*f);
    EXPECT_EQ(f->TableTraces, nullptr);
}

TEST(Traces, AWindowTwiceAsLargeDoublesEveryDistanceFromTheCentre) {
    FigureVue f;
    const Mobiles m = Prepare(f);
    ModeTrace(*f);
    Deplace(f, m);
    const Pixel16 p = Entree<Pixel16>(Tampon(f, m.a), 1);
    const DessinQuatre c = Entree<DessinQuatre>(Tampon(f, m.c), 1);
    const PointTrace k =
        (*std::get<std::vector<std::unique_ptr<DessinCourbe>>>(Tampon(f, m.k).Entrees)[0])
            .Points[1];
    // The previous size and unit are set by hand so RecaleTraces sees 400×300 becoming 800×600.
    f->LargeurPrecedente = 400, f->HauteurPrecedente = 300;
    f->UniteReferencePrecedente = f->UniteReference;
    f->LargeurFenetre = 800, f->HauteurFenetre = 600;
    CalculeCadrage(*f);
    RecaleTraces(*f);
    const Pixel16 q = Entree<Pixel16>(Tampon(f, m.a), 1);
    // The centre moves from (200, 150) to (400, 300) and the scale is 2; e.g. x = 140 becomes (140
    // − 200)·2 + 400 = 120.
    EXPECT_EQ(q.x - 400, 2 * (p.x - 200));
    EXPECT_EQ(q.y - 300, 2 * (p.y - 150));
    const DessinQuatre c2 = Entree<DessinQuatre>(Tampon(f, m.c), 1);
    EXPECT_EQ(c2.X2 - c2.X1, 2 * (c.X2 - c.X1));
    const PointTrace k2 =
        (*std::get<std::vector<std::unique_ptr<DessinCourbe>>>(Tampon(f, m.k).Entrees)[0])
            .Points[1];
    // For x, doubling about the centre gives 2x: (x − 200)·2 + 400 = 2x.
    EXPECT_EQ(int{k2.x}, 2 * k.x);
    // Only the coordinates are scaled; the curve point's flag bits are copied unchanged.
    EXPECT_EQ(int{k2.drapeaux}, int{k.drapeaux}); // the sub-pixel bits stay
    LibereTraces(*f);
}

// Sets a new client size after an old one and rescales the traces to it.
void Redimensionne(FigureVue& f, int wp, int hp, int w, int h) {
    f->LargeurFenetre = std::int16_t(wp), f->HauteurFenetre = std::int16_t(hp);
    CalculeCadrage(*f);
    f->LargeurPrecedente = f->LargeurFenetre, f->HauteurPrecedente = f->HauteurFenetre;
    f->UniteReferencePrecedente = f->UniteReference;
    f->LargeurFenetre = std::int16_t(w), f->HauteurFenetre = std::int16_t(h);
    CalculeCadrage(*f);
    RecaleTraces(*f);
}

// Replaces object i's ring with a new, empty one of the given genre and returns it, so a test can
// fill its entries by hand.
TamponTrace& Anneau(FigureVue& f, int i, std::uint8_t genre) {
    auto& t = f->TableTraces->Tampons[std::size_t(i)];
    t = AlloueTamponTrace(genre);
    return *t;
}

// Mode changes, recording limits and rescaling, case by case.
TEST(Traces, ModesRecordingAndRescalingCases) {
    // quoi names the case for SCOPED_TRACE; verifie gets a fresh prepared figure and its five
    // objects.
    struct Cas {
        const char* quoi;
        std::function<void(FigureVue&, const Mobiles&)> verifie;
    };
    // Gives write access to an object's style word, where the trace bit and other style bits live
    // together.
    const auto style = [](FigureVue& f, int i) -> std::uint16_t& {
        return f->ObjetsFigure[std::size_t(i)].StyleObjet;
    };
    const Cas cas[] = {
        {"a traced genre with no ring still counts as a recording",
         [&](FigureVue& f, const Mobiles&) {
             // Genre 7 has no ring; InitTraces builds a table without a mode, so only the hand-set
             // trace bit causes the recording.
             const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1, -3, 3, -2, 2, 1, 1});
             f.Prepare();
             InitTraces(*f);
             style(f, r) |= kStyleTrace;
             CalculeDessinObjet(*f, r);
             EXPECT_EQ(f->TableTraces->Tampons[std::size_t(r)], nullptr);
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 1);
         }},
        {"the recording count stops at 60,000",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTrace(*f);
             // At 59,999 the first recording reaches 60,000 and the next two leave the count
             // there, while A's ring still takes all three.
             f->TableTraces->NombreEnregistrements = 59999;
             for (int k = 0; k < 3; ++k)
                 CalculeDessinObjet(*f, m.a);
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 60000);
             EXPECT_EQ(Tampon(f, m.a).Nombre, 3);
         }},
        {"continuous mode entered again keeps its traces",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTrace(*f);
             Deplace(f, m);
             // Entering continuous mode a second time keeps the same table, so A's single entry
             // survives.
             const auto* table = f->TableTraces;
             ModeTrace(*f);
             EXPECT_EQ(f->TableTraces, table);
             EXPECT_EQ(Tampon(f, m.a).Nombre, 1);
         }},
        {"on-demand mode marks nothing until a step is asked",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTraceALaDemande(*f);
             EXPECT_TRUE(f->TraceDemandeActive);
             ASSERT_NE(f->TableTraces, nullptr);
             // Entering on-demand mode allocates the table but neither records nor marks anything.
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 0);
             for (int i : {m.a, m.c, m.k, m.s, m.g})
                 EXPECT_FALSE(LaisseTrace(style(f, i))) << i;
         }},
        {"on-demand mode entered in continuous mode drops its traces",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTrace(*f);
             Deplace(f, m);
             // Switching to on-demand mode while continuous is on drops the rings and resets the
             // count, but both modes stay active.
             ModeTraceALaDemande(*f);
             EXPECT_TRUE(f->TraceActive && f->TraceDemandeActive);
             EXPECT_EQ(f->TableTraces->Tampons[std::size_t(m.a)], nullptr);
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 0);
         }},
        {"on-demand mode entered in continuous mode keeps kept traces",
         [&](FigureVue& f, const Mobiles& m) {
             f->TracesNonRafraichies = true;
             ModeTrace(*f);
             Deplace(f, m);
             const auto* table = f->TableTraces;
             ModeTraceALaDemande(*f);
             EXPECT_EQ(f->TableTraces, table);
             EXPECT_EQ(Tampon(f, m.a).Nombre, 1);
             // With kept traces the table, A's ring and the count of 5 (one step of five objects)
             // all survive the switch.
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 5);
         }},
        {"continuous mode entered in on-demand mode drops its traces",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTraceALaDemande(*f);
             MarqueObjetsTraces(*f);
             Deplace(f, m);
             ModeTrace(*f);
             EXPECT_TRUE(f->TraceActive && f->TraceDemandeActive);
             EXPECT_EQ(f->TableTraces->Tampons[std::size_t(m.a)], nullptr);
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 0);
             // Entering continuous mode drops the on-demand rings but leaves A's trace bit set.
             EXPECT_TRUE(LaisseTrace(style(f, m.a)));
         }},
        {"on-demand mode entered again keeps its traces",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTraceALaDemande(*f);
             MarqueObjetsTraces(*f);
             Deplace(f, m);
             const auto* table = f->TableTraces;
             ModeTraceALaDemande(*f);
             EXPECT_EQ(f->TableTraces, table);
             EXPECT_EQ(Tampon(f, m.a).Nombre, 1);
         }},
        {"with both modes on every step is recorded",
         [&](FigureVue& f, const Mobiles& m) {
             // With both modes active the trace bit stays set after each recording, so every step
             // records: 3 steps give 3 entries.
             ModeTrace(*f);
             ModeTraceALaDemande(*f);
             for (int k = 0; k < 3; ++k)
                 Deplace(f, m);
             EXPECT_EQ(Tampon(f, m.a).Nombre, 3);
             EXPECT_TRUE(LaisseTrace(style(f, m.a)));
         }},
        {"leaving clears the trace bit and keeps the rest of the style",
         [&](FigureVue& f, const Mobiles& m) {
             // The style bits 0x4005 are chosen without the trace bit, so after leaving the style
             // must return exactly to them.
             style(f, m.c) = 0x4005;
             ModeTrace(*f);
             ASSERT_EQ(style(f, m.c), 0x4005 | kStyleTrace);
             SortModeTrace(*f);
             EXPECT_EQ(style(f, m.c), 0x4005);
         }},
        {"marking sets the bit only on selected objects up to the object count",
         [&](FigureVue& f, const Mobiles& m) {
             f->SelectionTrace.reset();
             // Index 0 and index 200 lie outside 1..NombreObjets; marking must leave them
             // unchanged even though they are selected.
             for (std::size_t i : {std::size_t(0), std::size_t(m.a), std::size_t(200)})
                 f->SelectionTrace.set(i);
             const std::uint16_t avant0 = style(f, 0), avant200 = style(f, 200);
             MarqueObjetsTraces(*f);
             EXPECT_TRUE(LaisseTrace(style(f, m.a)));
             EXPECT_EQ(style(f, 0), avant0);
             EXPECT_EQ(style(f, 200), avant200);
             for (int i : {m.c, m.k, m.s, m.g})
                 EXPECT_FALSE(LaisseTrace(style(f, i))) << i;
         }},
        {"a command's antecedents join the selection already made",
         [&](FigureVue& f, const Mobiles& m) {
             f->SelectionTrace.reset();
             f->SelectionTrace.set(std::size_t(m.k));
             // The selection is not reset, so the command's antecedent g joins k; A, g's own
             // antecedent, is not added.
             const int cmd = f.Ajoute(20, 103, "cm", {}, {m.g});
             SelectionTraceCommande(*f, cmd);
             EXPECT_EQ(f->SelectionTrace.count(), 2u);
             EXPECT_TRUE(f->SelectionTrace.test(std::size_t(m.k)));
             EXPECT_TRUE(f->SelectionTrace.test(std::size_t(m.g)));
             EXPECT_FALSE(f->SelectionTrace.test(std::size_t(m.a))) << "not the antecedents' own";
         }},
        {"leaving trace mode repaints without the traces",
         [&](FigureVue& f, const Mobiles& m) {
             const Pixel16 depart{static_cast<std::int16_t>(XFenetre(*f, -2)),
                                  static_cast<std::int16_t>(YFenetre(*f, 1))};
             ModeTrace(*f);
             Deplace(f, m);
             Deplace(f, m);
             SortModeTrace(*f);
             Surface s(400, 300);
             f->ContexteDessin = s.dc;
             PeintFigure(*f);
             f->ContexteDessin = nullptr;
             // After leaving, a repaint shows neither old position, only A at its current place
             // two steps on.
             EXPECT_EQ(s.fb.pixel(depart.x, depart.y), 0xFFFFFFu);
             EXPECT_EQ(s.fb.pixel(depart.x + 30, depart.y), 0xFFFFFFu);
             EXPECT_NE(s.fb.pixel(depart.x + 60, depart.y), 0xFFFFFFu) << "where A is now";
         }},
        {"leaving when no mode is on changes nothing",
         [&](FigureVue& f, const Mobiles& m) {
             // A table and a trace bit with neither mode flag set: SortModeTrace returns early,
             // keeping both.
             InitTraces(*f);
             style(f, m.a) |= kStyleTrace;
             const auto* table = f->TableTraces;
             SortModeTrace(*f);
             EXPECT_EQ(f->TableTraces, table);
             EXPECT_TRUE(LaisseTrace(style(f, m.a)));
         }},
        {"predefined objects are never recorded and never keep the mark",
         [&](FigureVue& f, const Mobiles&) {
             // Object 2 is among numbers 1 to 8, which this case treats as predefined; selecting
             // it gives it no ring, and after leaving none of 1 to 8 keeps the bit.
             f->SelectionTrace.set(2);
             ModeTrace(*f);
             CalculeDessinObjet(*f, 2);
             EXPECT_EQ(f->TableTraces->Tampons[2], nullptr);
             SortModeTrace(*f);
             for (int i = 1; i <= 8; ++i)
                 EXPECT_FALSE(LaisseTrace(style(f, i))) << i;
         }},
        {"an object without a record yet records nothing",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTrace(*f);
             // With no drawing there is nothing to copy, so no ring is made and the count stays at
             // 0.
             f->TableDessins->Dessins[std::size_t(m.a)].reset();
             CalculeDessinObjet(*f, m.a);
             EXPECT_EQ(f->TableTraces->Tampons[std::size_t(m.a)], nullptr);
             EXPECT_EQ(f->TableTraces->NombreEnregistrements, 0);
         }},
        {"a marked object records nothing without a table",
         [&](FigureVue& f, const Mobiles& m) {
             // The trace bit alone, without a table from InitTraces or a mode, neither records nor
             // allocates.
             style(f, m.a) |= kStyleTrace;
             Deplace(f, m);
             EXPECT_EQ(f->TableTraces, nullptr);
         }},
        {"segment and curve rings wrap, a curve's reused entry holds the new drawing",
         [&](FigureVue& f, const Mobiles& m) {
             ModeTrace(*f);
             // 201 steps fill the segment ring (200) plus one, and the curve ring (100) twice plus
             // one, so both show Suivant = 2.
             for (int k = 0; k < 201; ++k)
                 Deplace(f, m);
             EXPECT_EQ(Tampon(f, m.g).Nombre, 200);
             EXPECT_EQ(Tampon(f, m.g).Suivant, 2);
             EXPECT_EQ(Tampon(f, m.k).Nombre, 100);
             EXPECT_EQ(Tampon(f, m.k).Suivant, 2);
             const auto& courbes =
                 std::get<std::vector<std::unique_ptr<DessinCourbe>>>(Tampon(f, m.k).Entrees);
             // The 201st drawing started at 20 + 200·30 pixels: past the clamp, as drawn.
             EXPECT_EQ(int{courbes[0]->Points[0].x}, std::min(20 + 200 * 30, 30000));
         }},
        {"a polygon entry keeps its vertex count and its vertices",
         [&](FigureVue& f, const Mobiles&) {
             // Genre 12 gets its vertices from pixel samples, like the curve; all three become the
             // polygon entry's vertices.
             const int p = f.Ajoute(12, 60, "p", {}, {}, 0);
             f.Echantillons(p, {{260, 200}, {310, 180}, {330, 240}});
             f.Prepare();
             f->SelectionTrace.reset();
             f->SelectionTrace.set(std::size_t(p));
             ModeTrace(*f);
             CalculeDessinObjet(*f, p);
             const auto& e = Entree<DessinPolygone>(Tampon(f, p), 1);
             EXPECT_EQ(e.NombreSommets, 3);
             EXPECT_EQ(e.Sommets[2], (Pixel16{330, 240}));
             EXPECT_EQ(Tampon(f, p).Nombre, 1);
         }},
        {"a wider window shifts the traces sideways",
         [&](FigureVue& f, const Mobiles&) {
             InitTraces(*f);
             // Genre 1 gives a point ring; object number 20 holds no object, and the rescale
             // reaches it anyway.
             auto& t = Anneau(f, 20, 1);
             t.Nombre = 1;
             std::get<std::vector<Pixel16>>(t.Entrees)[0] = {210, 150};
             // The smaller side stays 300, so the scale is 1 and only the centre moves: 210 − 200
             // + 300 = 310.
             Redimensionne(f, 400, 300, 600, 300);
             EXPECT_EQ(Entree<Pixel16>(t, 1), (Pixel16{310, 150}));
         }},
        {"a taller window keeps the centre and scales by the smaller side",
         [&](FigureVue& f, const Mobiles&) {
             InitTraces(*f);
             auto& t = Anneau(f, 20, 1);
             t.Nombre = 2;
             std::get<std::vector<Pixel16>>(t.Entrees)[0] = {200, 150};
             std::get<std::vector<Pixel16>>(t.Entrees)[1] = {230, 150};
             // The smaller side goes from 300 to 400, so the scale is 4/3 and the centre moves to
             // (200, 300): 230 becomes 30·4/3 + 200 = 240.
             Redimensionne(f, 400, 300, 400, 600);
             EXPECT_EQ(Entree<Pixel16>(t, 1), (Pixel16{200, 300}));
             EXPECT_EQ(Entree<Pixel16>(t, 2), (Pixel16{240, 300}));
         }},
        {"rings above the object count are rescaled too",
         [&](FigureVue& f, const Mobiles&) {
             InitTraces(*f);
             auto& t = Anneau(f, 40, 1);
             t.Nombre = 1;
             std::get<std::vector<Pixel16>>(t.Entrees)[0] = {250, 100};
             ASSERT_LT(f->NombreObjets, 40);
             // Scale 2, centre (200, 150) to (400, 300): (250, 100) becomes (500, 200).
             Redimensionne(f, 400, 300, 800, 600);
             EXPECT_EQ(Entree<Pixel16>(t, 1), (Pixel16{500, 200}));
         }},
        {"halves round away from zero and huge pixels stay in range",
         [&](FigureVue& f, const Mobiles&) {
             InitTraces(*f);
             auto& t = Anneau(f, 20, 1);
             t.Nombre = 2;
             std::get<std::vector<Pixel16>>(t.Entrees)[0] = {3, -3};
             std::get<std::vector<Pixel16>>(t.Entrees)[1] = {25000, -25000};
             // Scale 1.5 and new centre (300, 225): x = 3 gives (3 − 200)·1.5 + 300 = 4.5, rounded
             // to 5; y = −3 gives −4.5, rounded to −5; 25,000 gives 37,500, held at 30,000.
             Redimensionne(f, 400, 300, 600, 450);
             EXPECT_EQ(Entree<Pixel16>(t, 1), (Pixel16{5, -5}));
             EXPECT_EQ(Entree<Pixel16>(t, 2), (Pixel16{30000, -30000}));
         }},
        {"every pair of strokes and arcs, only the used vertices and entries",
         [&](FigureVue& f, const Mobiles&) {
             InitTraces(*f);
             // The ring has a second entry, but Nombre = 1, so it must stay as written.
             auto& q = Anneau(f, 20, 2);
             q.Nombre = 1;
             std::get<std::vector<DessinQuatre>>(q.Entrees)[0] = {10, 20, 30, 40};
             std::get<std::vector<DessinQuatre>>(q.Entrees)[1] = {10, 20, 30, 40};
             auto& a = Anneau(f, 21, 6);
             a.Nombre = 1;
             std::get<std::vector<DessinArc>>(a.Entrees)[0] = {{10, 20, 30, 40}, 50, 60, 70, 80};
             auto& p = Anneau(f, 22, 12);
             p.Nombre = 1;
             auto& e = std::get<std::vector<DessinPolygone>>(p.Entrees)[0];
             e.NombreSommets = 2;
             // Only two vertices count; the third is set to check that it is left alone.
             e.Sommets[0] = {10, 20}, e.Sommets[1] = {30, 40}, e.Sommets[2] = {50, 60};
             Redimensionne(f, 400, 300, 800, 600);
             // Each (x, y) pair goes through the same centre-and-scale map: 10 → (10 − 200)·2 +
             // 400 = 20.
             const auto& q1 = Entree<DessinQuatre>(q, 1);
             EXPECT_EQ((std::array<int, 4>{q1.X1, q1.Y1, q1.X2, q1.Y2}),
                       (std::array<int, 4>{20, 40, 60, 80}));
             const auto& q2 = Entree<DessinQuatre>(q, 2);
             EXPECT_EQ(q2.X1, 10) << "entries past the count stay";
             // An arc's box and both end points X3..Y4 are all mapped as point pairs.
             const auto& a1 = Entree<DessinArc>(a, 1);
             EXPECT_EQ((std::array<int, 8>{a1.Boite.gauche, a1.Boite.haut, a1.Boite.droite,
                                           a1.Boite.bas, a1.X3, a1.Y3, a1.X4, a1.Y4}),
                       (std::array<int, 8>{20, 40, 60, 80, 100, 120, 140, 160}));
             const auto& p1 = Entree<DessinPolygone>(p, 1);
             EXPECT_EQ(p1.Sommets[1], (Pixel16{60, 80}));
             EXPECT_EQ(p1.Sommets[2], (Pixel16{50, 60})) << "past the vertex count";
         }},
    };
    // Each case gets its own figure, and LibereTraces runs after every case whatever mode it ended
    // in.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        FigureVue f;
        const Mobiles m = Prepare(f);
        c.verifie(f, m);
        LibereTraces(*f);
    }
}

} // namespace
} // namespace kormila
