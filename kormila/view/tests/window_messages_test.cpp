// The message entry and the redraw protocol, end to end through a host window.

#include <cstdlib>
#include <functional>
#include <string>

#include "command_objects.h"
#include "computation.h"
#include "creation_services.h"
#include "drawing_records.h"
#include "host/png.h"
#include "host_window.h"
#include "input_dialog.h"
#include "keyboard_piloting.h"
#include "kormila/dialog_description.h"
#include "painter.h"
#include "style.h"
#include "traces.h"
#include "vantrel.h"
#include "win16/gdi.h"

namespace kormila {
namespace {

using test::FenetreFigure;
using test::MessageRecu;

// Adds nothing to FenetreFigure; it only gives these tests their suite name.
class Messages : public FenetreFigure {};

// The window starts at 400 by 300, which is why LargeurPrecedente reads 400 afterwards. Growing to
// 600 by 500 rescales by the height ratio: a scale s becomes s·500/300, that is 5/3·s. A resize is
// no edit of the figure, so Modifiee stays false.
TEST_F(Messages, AResizeReframesAndRepaintsWithoutMarkingTheFigure) {
    ASSERT_EQ(Texte("A point de coordonnées (2,1) dans le repère Roxy\n"), 0);
    f->Modifiee = false;
    const Real6 echelle = f->Echelle;
    int x = 0, y = 0;
    Pixel("A", x, y);
    EXPECT_NE(Ecran(x, y), 0xFFFFFFu) << "the point is painted";

    // The resize is only seen once RunUntilIdle has drained the messages MoveWindow leaves behind.
    MoveWindow(fenetre, 0, 0, 600, 500, TRUE);
    win16::RunUntilIdle();
    EXPECT_EQ(f->LargeurFenetre, 600);
    EXPECT_EQ(f->HauteurFenetre, 500);
    EXPECT_EQ(f->LargeurPrecedente, 400);
    EXPECT_DOUBLE_EQ(f->Echelle, echelle * 500 / 300);
    EXPECT_GT(peintures, 0);
    EXPECT_FALSE(f->Modifiee);
    Pixel("A", x, y);
    EXPECT_NE(Ecran(x, y), 0xFFFFFFu) << "repainted where the new framing puts it";

    // Minimised: the size and the view stay, the figure is still redrawn.
    peintures = 0;
    // A 0 by 0 client area counts as minimised. The explicit WM_SIZE makes sure the size check
    // runs, and the stored 600 width and the scale must not be replaced by zeros.
    MoveWindow(fenetre, 0, 0, 0, 0, TRUE);
    Envoie(WM_SIZE);
    win16::RunUntilIdle();
    EXPECT_EQ(f->LargeurFenetre, 600);
    EXPECT_DOUBLE_EQ(f->Echelle, echelle * 500 / 300);
}

// Paints the window white behind the engine's back and then invalidates it. The segment can only
// come back through the WM_PAINT path, which must draw into the host's own context and leave
// ContexteDessin null afterwards.
TEST_F(Messages, WmPaintRepaintsTheFigureIntoTheHostsContext) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "B point de coordonnées (3,2) dans le repère Roxy\n"
                    "Segment [AB]\n"),
              0);
    int ax, ay, bx, by;
    Pixel("A", ax, ay);
    Pixel("B", bx, by);
    RECT tout{0, 0, 400, 300};
    HDC dc = GetDC(fenetre);
    FillRect(dc, &tout, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(fenetre, dc);
    // The midpoint of A and B lies on the segment, so this pixel tests the segment and not its end
    // points.
    EXPECT_EQ(Ecran((ax + bx) / 2, (ay + by) / 2), 0xFFFFFFu);
    InvalidateRect(fenetre, nullptr, TRUE);
    win16::RunUntilIdle();
    EXPECT_NE(Ecran((ax + bx) / 2, (ay + by) / 2), 0xFFFFFFu) << "the segment is back";
    EXPECT_EQ(f->ContexteDessin, nullptr) << "the host's context is not kept";
    EXPECT_TRUE(ILYAQUELQUECHOSEADESSINER(f.get()));
}

// Counter for the clock lambda set below. A lambda without captures can only reach it through a
// global.
int* compteur = nullptr;

// A fixed time of day. As seconds it is 10·3600 + 20·60 + 30 + 0.45 = 37230.45, the value the
// clock object 8 is expected to take.
HeureDuJour DixHeures() {
    return {10, 20, 30, 45};
}

TEST_F(Messages, AClockTickUpdatesTheClockOnceAndRedrawsInPlace) {
    ASSERT_EQ(Texte("A point de coordonnées (2,1) dans le repère Roxy\n"
                    "Hauteur de la zone des affichages: 40\n"
                    "af affichage du scalaire time (2 décimales)\n"
                    "   Position de l'affichage af: (10,10)\n"),
              0);
    const int af = Objet("af");
    Horloge() = &DixHeures;
    f->Modifiee = false;
    peintures = 0;
    // Three ticks pile up while the figure is busy: one is handled, the rest dropped.
    for (int k = 0; k < 3; ++k)
        PostMessage(fenetre, WM_TIMER, kMinuterieHorloge, 0);
    int ticks = 0;
    // The counting clock is set after the posts, so only the ticks handled while the queue runs
    // are counted. compteur is pointed at ticks before RunUntilIdle.
    Horloge() = [] {
        ++*compteur;
        return DixHeures();
    };
    compteur = &ticks;
    win16::RunUntilIdle();
    EXPECT_EQ(ticks, 1);
    // Object 8 is the clock; its first value is the time of day in seconds.
    EXPECT_DOUBLE_EQ(ValeurObjet1(*f, 8), 37230.45);
    // The display is redrawn in place, so no paint of the window is counted.
    EXPECT_EQ(peintures, 0) << "in place: the window is not invalidated";
    EXPECT_TRUE(f->Modifiee);
    const DessinObjet* d = Dessin(*f, af);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->as<DessinAffichage>().TexteValeur.view().find("37230"), std::string::npos);

    // Ignored: a timer above the clock's, and any tick while a modal tool is up.
    SlotValeur(*f, 8, 1) = 0;
    // 272 is one above the clock's timer id, 271.
    Envoie(WM_TIMER, 272);
    f->FenetreModale = true;
    Envoie(WM_TIMER, kMinuterieHorloge);
    f->FenetreModale = false;
    EXPECT_EQ(ValeurObjet1(*f, 8), 0);
    EXPECT_EQ(ticks, 1);
    // Restores the plain clock, so no later tick goes through the counting lambda, whose counter
    // points into this test's frame.
    Horloge() = &DixHeures;
}

// TopRepetition is asked first for each timer id. When it returns true, here only for id 12, the
// tick is a repetition step. Otherwise the message falls through to the clock, so id 40 sets the
// clock to 37230.45. Both ids are recorded, in the order they came.
TEST_F(Messages, RepetitionTimersRunTheirStepElseTheClockTicks) {
    // Static so the captureless lambda stored in TopRepetition can append to it.
    static std::vector<UINT> pas;
    pas.clear();
    // Construction() holds global hooks, so they are saved here and put back at the end for the
    // tests that follow.
    const auto sauve = Construction();
    Construction().TopRepetition = [](Figure&, std::uint16_t id) {
        pas.push_back(id);
        return id == 12;
    };
    Horloge() = &DixHeures;
    Envoie(WM_TIMER, 12);
    EXPECT_EQ(ValeurObjet1(*f, 8), 0) << "a repetition step is no clock tick";
    Envoie(WM_TIMER, 40);
    EXPECT_DOUBLE_EQ(ValeurObjet1(*f, 8), 37230.45) << "no repetition of that number";
    EXPECT_EQ(pas, (std::vector<UINT>{12, 40}));
    Construction() = sauve;
}

// kMsgExecuteTexte carries the text in lParam and returns a result in wParam: the number of the
// failing line, or 0 on success.
TEST_F(Messages, RebuildingFromATextReportsTheFailingLineAndKeepsTheFigure) {
    ASSERT_EQ(Texte("A point de coordonnées (2,1) dans le repère Roxy\n"), 0);
    // Snapshots of the figure text before and after the failed run. Comparing them byte for byte
    // shows the figure was given back as it was.
    std::vector<char> avant(kTailleTexteFigure), apres(kTailleTexteFigure);
    ASSERT_TRUE(REMPLITTEXTEFIGURE(f.get(), avant.data()));

    // Answers OK in advance to any message box the failing line brings up, so the run does not
    // wait on the user.
    win16::AnswerMessageBoxes({IDOK});
    std::string faux = test::Cp("B point de coordonnées (1,1) dans le repère Roxy\n"
                                "C point de coordonnées (2,1) dans le repère Roxy\n"
                                "D point de coordonnées (3,1) dans le repère Roxy\n"
                                "E point de coordonnées (4,1) dans le repère Roxy\n"
                                "F n'importe quoi\n");
    KormilaMessageFenetre msg{fenetre, kMsgExecuteTexte, 0, reinterpret_cast<LPARAM>(faux.c_str()),
                              0};
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    // 5 is the F line: the first four lines were accepted and the fifth was not.
    EXPECT_EQ(msg.wParam, 5u);
    ASSERT_TRUE(REMPLITTEXTEFIGURE(f.get(), apres.data()));
    EXPECT_STREQ(apres.data(), avant.data());
    // What the failed text drew goes with it, on screen too.
    InvalidateRect(fenetre, nullptr, TRUE);
    win16::RunUntilIdle();
    // XFenetre and YFenetre map Roxy's (4,1), where E would have been drawn, to window pixels.
    EXPECT_EQ(Ecran(XFenetre(*f, 4), YFenetre(*f, 1)), 0xFFFFFFu) << "no point E";
    int ax = 0, ay = 0;
    Pixel("A", ax, ay);
    EXPECT_NE(Ecran(ax, ay), 0xFFFFFFu);

    std::string bon = test::Cp("K point de coordonnées (1,1) dans le repère Roxy\n");
    msg.lParam = reinterpret_cast<LPARAM>(bon.c_str());
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    EXPECT_EQ(msg.wParam, 0u);
    // A successful text replaces the whole figure, so K exists and A is gone.
    EXPECT_NE(Objet("K"), 0);
    EXPECT_EQ(Objet("A"), 0) << "the figure was replaced";

    // No text at all is refused and changes nothing.
    msg.lParam = 0;
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    // A null text is answered with a non-zero wParam and leaves K in place.
    EXPECT_NE(msg.wParam, 0u);
    EXPECT_NE(Objet("K"), 0);
}

// What the engine tells its host, and how: a sent message is there when the call
// returns, a posted one only once the host's queue has run.
TEST_F(Messages, EachSituationTellsTheHostSentOrPosted) {
    // The entry's answers are logged by the fixture in recus, in the order the host receives them.
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    // One bit per object number from 0 to 255, eight to a byte: the value 2 in byte 1 is bit 8 + 1
    // = 9.
    std::uint8_t ensemble[32] = {};
    ensemble[1] = 2; // object 9, piloted from now on
    // Command 123 sets the piloted set from lParam. Several cases below need a piloted object, so
    // this must succeed before the table runs.
    ASSERT_TRUE(Envoie(WM_COMMAND, 123, reinterpret_cast<LPARAM>(ensemble)));
    ASSERT_TRUE(Envoie(WM_COMMAND, 131, reinterpret_cast<LPARAM>(ensemble))); // and traced
    // poste is true when the engine posts its message, so nothing arrives until the queue runs.
    // When it is false the message is sent and is already in recus when the action returns.
    struct Cas {
        const char* quoi;
        std::function<void()> action;
        MessageRecu attendu;
        bool poste;
    };
    // Builds an action that runs one figure-text line. The converted text is moved into the inner
    // lambda, so its c_str stays valid whenever the case runs.
    const auto ligne = [this](std::string_view utf8) {
        return [this, t = test::Cp(utf8)] { ExecuteTexteFigure(*f, t.c_str(), 1); };
    };
    // Each entry gives a label, the action, the one message the host must receive and whether that
    // message is posted or sent.
    const Cas cas[] = {
        {"F4", [this] { Envoie(WM_KEYDOWN, VK_F4); }, {WM_COMMAND, 126, kMarqueSansBascule}, false},
        {"F6", [this] { Envoie(WM_KEYDOWN, VK_F6); }, {WM_COMMAND, 128, kMarqueSansBascule}, false},
        {"F1", [this] { Envoie(WM_KEYDOWN, VK_F1); }, {WM_COMMAND, 224, 0}, false},
        {"F2", [this] { Envoie(WM_KEYDOWN, VK_F2); }, {WM_COMMAND, 124, 0}, false},
        {"F3", [this] { Envoie(WM_KEYDOWN, VK_F3); }, {WM_COMMAND, 125, 0}, false},
        {"Ctrl+B", [this] { Envoie(WM_CHAR, 2); }, {WM_COMMAND, 127, 0}, false},
        {"Ctrl+M", [this] { Envoie(WM_CHAR, 13); }, {WM_COMMAND, 139, 0}, false},
        {"+", [this] { Envoie(WM_CHAR, '+'); }, {kMsgPilotageClavier, 0, 1014}, true},
        {"Mode trace", ligne("Mode trace\n"), {WM_COMMAND, 129, kMarqueSansBascule}, true},
        {"Sortir du mode Trace",
         ligne("Sortir du mode Trace\n"),
         {WM_COMMAND, 129, kMarqueSansBascule},
         true},
        {"Mode Trace à la demande",
         ligne("Mode Trace à la demande\n"),
         {WM_COMMAND, 130, kMarqueSansBascule},
         false},
        {"Esc",
         [this] { Envoie(WM_KEYDOWN, VK_ESCAPE); },
         {WM_COMMAND, 130, kMarqueSansBascule},
         false},
        {"Temps actif", ligne("Temps actif\n"), {WM_COMMAND, 147, kMarqueSansBascule}, true},
        {"Temps inactif", ligne("Temps inactif\n"), {WM_COMMAND, 147, kMarqueSansBascule}, true},
        {"Importation active",
         ligne("Importation active\n"),
         {WM_COMMAND, 160, kMarqueSansBascule},
         true},
        {"Importation inactive",
         ligne("Importation inactive\n"),
         {WM_COMMAND, 160, kMarqueSansBascule},
         true},
        {"Historique", ligne("Historique\n"), {WM_COMMAND, 142, 0}, false},
        {"Démarrer en affichant le commentaire",
         [this] {
             // The start line only schedules its effect. The deferred paragraph then runs it, and
             // that posts command 125.
             ExecuteTexteFigure(*f, test::Cp("Démarrer en affichant le commentaire\n").c_str(), 1);
             EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
         },
         {WM_COMMAND, 125, 0},
         true},
    };
    // Drains the queue before each case, so leftovers from the previous one are not counted. recus
    // is then checked right after the action and again after the queue has run.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        win16::RunUntilIdle();
        recus.clear();
        c.action();
        const std::vector<MessageRecu> attendu{c.attendu};
        // A posted message must not be there yet; a sent one must already be there.
        EXPECT_EQ(recus, c.poste ? std::vector<MessageRecu>{} : attendu);
        win16::RunUntilIdle();
        EXPECT_EQ(recus, attendu);
    }
    Envoie(WM_COMMAND, 129); // leave the trace mode the lines left on
    // Stops the clock timer, so no tick arrives during the host-less part.
    KillTimer(fenetre, kMinuterieHorloge);

    // Without a host window every message is still handled, and nothing travels.
    win16::RunUntilIdle();
    recus.clear();
    // Without FenetreHote the engine has nowhere to send or post. Every message must still be
    // reported as handled, and recus must stay empty.
    f->FenetreHote = nullptr;
    for (UINT m : {UINT(WM_SIZE), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP),
                   UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP), UINT(WM_TIMER), UINT(9999)})
        EXPECT_TRUE(Envoie(m, m == WM_TIMER ? kMinuterieHorloge : 0, MAKELPARAM(10, 10))) << m;
    for (WPARAM k : {WPARAM(VK_F4), WPARAM(VK_F1), WPARAM(VK_F6)})
        Envoie(WM_KEYDOWN, k);
    Envoie(WM_CHAR, '+');
    Envoie(WM_CHAR, 2);
    win16::RunUntilIdle();
    EXPECT_TRUE(recus.empty());
    // Restores the host window for the fixture.
    f->FenetreHote = fenetre;
}

// A period changed by the figure text restarts the clock's timer at the next tick,
// only while the clock runs.
TEST_F(Messages, AChangedPeriodRestartsTheClockAtTheNextTick) {
    // Static so the captureless SetTimer and KillTimer replacements can log into it. Each entry
    // holds the call's name and, for a set, its period.
    static std::vector<std::pair<std::string, UINT>> minuteries;
    minuteries.clear();
    // Fenetres() holds the window-service hooks; they are saved and restored like Construction().
    const auto sauve = Fenetres();
    Fenetres().SetTimer = [](HWND, UINT id, UINT periode) -> UINT {
        minuteries.push_back({"pose", periode});
        return id;
    };
    Fenetres().KillTimer = [](HWND, UINT) -> BOOL {
        minuteries.push_back({"arret", 0});
        return TRUE;
    };
    Horloge() = &DixHeures;
    // HorlogeADemarrer asks for a restart at the next tick. With the clock stopped, the tick only
    // clears the flag and touches no timer. With it running, the tick kills the old timer and then
    // sets a new one at 250 ms, in that order.
    f->PeriodeHorloge = 250;
    f->HorlogeADemarrer = true;
    f->HorlogeActive = false;
    Envoie(WM_TIMER, kMinuterieHorloge);
    EXPECT_FALSE(f->HorlogeADemarrer);
    EXPECT_TRUE(minuteries.empty());
    f->HorlogeADemarrer = true;
    f->HorlogeActive = true;
    Envoie(WM_TIMER, kMinuterieHorloge);
    EXPECT_FALSE(f->HorlogeADemarrer);
    EXPECT_EQ(minuteries, (std::vector<std::pair<std::string, UINT>>{{"arret", 0}, {"pose", 250}}));
    // The restarting tick still updates the clock object.
    EXPECT_DOUBLE_EQ(ValeurObjet1(*f, 8), 37230.45);
    // Queued characters are dropped once one is handled.
    for (int k = 0; k < 3; ++k)
        PostMessage(fenetre, WM_CHAR, '<', 0);
    // Handling one '<' removes the three queued ones, so PeekMessage finds no WM_CHAR left.
    Envoie(WM_CHAR, '<');
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, fenetre, WM_CHAR, WM_CHAR, PM_NOREMOVE));
    // Each '<' multiplies Cadrage[0] by 0.98. From 20 one step gives 19.6, and four handled
    // characters would have given less.
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 * 0.98);
    // Stops the clock again, so no later tick restarts it.
    f->HorlogeActive = false;
    Fenetres() = sauve;
}

// The figure text's clock period reaches a running clock at its next tick; the
// reset forgets a change not yet applied.
TEST_F(Messages, APeriodLineRestartsARunningClockWithItsPeriod) {
    static std::vector<std::pair<std::string, UINT>> minuteries;
    minuteries.clear();
    const auto sauve = Fenetres();
    Fenetres().SetTimer = [](HWND, UINT id, UINT periode) -> UINT {
        minuteries.push_back({"pose", periode});
        return id;
    };
    // This KillTimer also logs the id, so the clock's own 271 shows in the log.
    Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
        minuteries.push_back({"arret", id});
        return TRUE;
    };
    Horloge() = &DixHeures;
    f->HorlogeActive = true;
    // The period line only records the new period; no timer is touched while the text runs.
    ASSERT_EQ(Texte("Heure mise à jour toutes les 500 ms\n"), 0);
    EXPECT_TRUE(minuteries.empty()) << "nothing before the tick";
    Envoie(WM_TIMER, kMinuterieHorloge);
    // The running clock's timer 271 is killed and then set again at 500 ms.
    EXPECT_EQ(minuteries,
              (std::vector<std::pair<std::string, UINT>>{{"arret", 271}, {"pose", 500}}));
    // The first tick cleared the restart request, so a second tick sets no timer.
    Envoie(WM_TIMER, kMinuterieHorloge);
    EXPECT_EQ(minuteries.size(), 2u) << "once only";
    f->HorlogeActive = false;

    // With the clock stopped the line only raises HorlogeADemarrer. InitialiseFigure clears it and
    // puts the period back to 100 ms.
    ASSERT_EQ(Texte("Heure mise à jour toutes les 200 ms\n"), 0);
    EXPECT_TRUE(f->HorlogeADemarrer);
    InitialiseFigure(*f);
    EXPECT_FALSE(f->HorlogeADemarrer);
    EXPECT_EQ(f->PeriodeHorloge, 100);
    Fenetres() = sauve;
}

// Which changes repaint the whole window and which paint in place.
TEST_F(Messages, EachChangeRedrawsWholeOrInPlace) {
    // complete means the window gets a full paint. Otherwise the change is drawn in place, which
    // must leave the figure marked or tracing active.
    struct Cas {
        const char* quoi;
        const char* texte;
        std::function<void(Figure&)> change;
        bool complet;
        bool valeurs = false; // values changed: the figure must ask to be saved
    };
    // A set holding object i alone.
    const auto seul = [](int i) {
        Ensemble e;
        e.set(std::size_t(i));
        return e;
    };
    // A is object 9 and C comes after it, so A is not the only drawn object. Roxy, object 4, is
    // hidden after InitialiseFigure unless a case clears its hidden style.
    const char* deux = "A point libre\n   Objet libre A, paramètres: 1, 1\n"
                       "C point de coordonnées (-2,-1) dans le repère Roxy\n";
    // In the cadre text D is 9, C is 10 and K is 11, so seul(11) changes the cadre. Changing Roxy
    // or a cadre repaints the whole window.
    const Cas cas[] = {
        {"un point parmi d'autres", deux, [&](Figure& g) { ActualiseDependants(g, seul(9)); },
         false, true},
        {"le seul objet dessine", "A point libre\n   Objet libre A, paramètres: 1, 1\n",
         [&](Figure& g) { ActualiseDependants(g, seul(9)); }, true, true},
        {"le seul objet dessine, en mode trace",
         "A point libre\n   Objet libre A, paramètres: 1, 1\n",
         [&](Figure& g) {
             g.SelectionTrace.set(9);
             ModeTrace(g);
             ActualiseDependants(g, seul(9));
         },
         false, true},
        {"Roxy", deux, [&](Figure& g) { ActualiseDependants(g, seul(4)); }, true, true},
        {"un cadre",
         "D point de coordonnées (2,2) dans le repère Roxy\n"
         "C point de coordonnées (-2,-1) dans le repère Roxy\nK cadre de diagonale [CD]\n"
         "E point de coordonnées (3,3) dans le repère Roxy\n",
         [&](Figure& g) { ActualiseDependants(g, seul(11)); }, true, true},
        {"redessin d'un ensemble", deux, [&](Figure& g) { RedessineEnsemble(g, seul(9)); }, false},
        {"redessin d'un ensemble, Roxy seul autour",
         "A point libre\n   Objet libre A, paramètres: 1, 1\n",
         [&](Figure& g) {
             g.ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
             RedessineEnsemble(g, seul(9));
         },
         true},
        {"redessin", deux, [&](Figure& g) { Redessine(g); }, true},
        {"redessin en mode trace", deux,
         [&](Figure& g) {
             g.SelectionTrace.set(9);
             ModeTrace(g);
             Redessine(g);
         },
         false},
    };
    // Each case starts from a fresh figure. Modifiee is cleared after the text has run, so only
    // the change itself can set it.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(c.texte), 0);
        peintures = 0;
        f->Modifiee = false;
        c.change(*f);
        win16::RunUntilIdle();
        EXPECT_EQ(peintures > 0, c.complet);
        EXPECT_EQ(f->ContexteDessin, nullptr) << "the window's context is given back";
        if (!c.complet) {
            // An in-place change must still leave a sign of itself: either the save mark or active
            // tracing.
            EXPECT_TRUE(f->Modifiee || f->TraceActive);
        }
        if (c.valeurs) {
            EXPECT_TRUE(f->Modifiee);
        }
        // Ends any trace mode the case started before the next case reinitialises the figure.
        SortModeTrace(*f);
    }
}

// The host's size, paint check and hourglass.
TEST_F(Messages, SizePaintCheckAndHourglass) {
    // Right after InitialiseFigure only the predefined objects exist and Roxy is hidden, so a
    // complete redraw records nothing to draw. Clearing kStyleCache on Roxy makes it count.
    InitialiseFigure(*f);
    RedessineBrutal(*f);
    EXPECT_FALSE(ILYAQUELQUECHOSEADESSINER(f.get())) << "Roxy hidden, nothing else";
    f->ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
    RedessineBrutal(*f);
    EXPECT_TRUE(ILYAQUELQUECHOSEADESSINER(f.get())) << "Roxy alone";

    f->Modifiee = false;
    // The rectangle {10,20,310,220} is 300 wide and 200 high. The window gets that size, but it
    // stays at the origin.
    CHANGETAILLE(f.get(), KormilaRectangle{10, 20, 310, 220});
    win16::RunUntilIdle();
    RECT r;
    GetWindowRect(fenetre, &r);
    EXPECT_EQ((std::array<LONG, 2>{r.left, r.top}), (std::array<LONG, 2>{0, 0}));
    EXPECT_EQ(f->LargeurFenetre, 300);
    EXPECT_EQ(f->HauteurFenetre, 200);
    EXPECT_FALSE(f->Modifiee) << "a new size is no change of the figure";

    // SABLIER without a window changes nothing. Two calls with the window show one wait cursor and
    // capture the mouse. The first FINSABLIER restores the I-beam shown before, and the second
    // finds nothing to end.
    const HCURSOR avant = SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    SABLIER(nullptr);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    SABLIER(fenetre);
    SABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(GetCapture(), fenetre);
    FINSABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(GetCapture(), nullptr);
    FINSABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    SetCursor(avant);
}

// Between 500 and 600 recordings a repaint leaves the traces out while a key or a
// tick waits for the window; past 600 the count goes back to 501 and they paint.
TEST_F(Messages, ManyTracesGiveWayToWaitingKeys) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "C point de coordonnées (-2,-1) dans le repère Roxy\n"),
              0);
    const int a = Objet("A");
    f->SelectionTrace.set(std::size_t(a));
    ModeTrace(*f);
    int x0, y0;
    Pixel("A", x0, y0);
    // Moves A two units along its first slot, so a trace painted at the old pixel (x0,y0) can only
    // come from a recording.
    SlotValeur(*f, a, 1) += 2;
    Ensemble e;
    e.set(std::size_t(a));
    ActualiseDependants(*f, e);
    struct Cas {
        std::uint16_t n;
        UINT attente; // message waiting for the window (0: none)
        bool peintes;
    };
    // 550 and 500 lie in the band and leave traces out while a key, a character or a tick waits. A
    // mouse move does not count as waiting. 499 is below the band. At 601 the count drops to 501
    // and the traces paint despite the waiting key.
    for (const Cas& c :
         {Cas{550, WM_KEYDOWN, false}, Cas{550, 0, true}, Cas{499, WM_KEYDOWN, true},
          Cas{500, WM_KEYDOWN, false}, Cas{600, WM_CHAR, false}, Cas{550, WM_TIMER, false},
          Cas{550, WM_MOUSEMOVE, true}, Cas{601, WM_KEYDOWN, true}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.attente);
        // The count is forced directly, without recording that many traces, to pick the branch.
        f->TableTraces->NombreEnregistrements = c.n;
        if (c.attente)
            PostMessage(fenetre, c.attente, 'Z', 0);
        HDC dc = GetDC(fenetre);
        RECT tout{0, 0, 400, 300};
        // Whitens the window so only what REPEINTFIGUREQV paints is seen.
        FillRect(dc, &tout, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        REPEINTFIGUREQV(f.get(), dc);
        ReleaseDC(fenetre, dc);
        EXPECT_EQ(Ecran(x0, y0) != 0xFFFFFFu, c.peintes);
        if (c.n == 601) {
            EXPECT_EQ(f->TableTraces->NombreEnregistrements, 501);
        }
        MSG m;
        // The repaint only looks at the waiting message; it must still be there to remove.
        if (c.attente) {
            EXPECT_TRUE(PeekMessage(&m, fenetre, c.attente, c.attente, PM_REMOVE))
                << "the waiting message stays queued";
        }
    }
    SortModeTrace(*f);
}

// During the wait a key and a click are posted, and so is the engine's own command 147. Ending the
// hourglass drops the input but keeps the command. NomsPointsAffiches staying the same shows the
// F4 key never ran.
TEST_F(Messages, TheHourglassDropsInputButKeepsWhatTheEnginePosted) {
    const HCURSOR avant = SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    (void)avant;
    // The cursor shown before the first SABLIER; every FINSABLIER must come back to it.
    const HCURSOR montre = GetCursor();
    SABLIER(fenetre);
    const HCURSOR sablier = GetCursor();
    SABLIER(fenetre); // no nesting
    EXPECT_EQ(GetCursor(), sablier);
    EXPECT_NE(sablier, montre);
    EXPECT_EQ(GetCapture(), fenetre);

    PostMessage(fenetre, WM_KEYDOWN, VK_F4, 0);
    PostMessage(fenetre, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    PostMessage(fenetre, WM_COMMAND, 147, kMarqueSansBascule);
    FINSABLIER(fenetre);
    EXPECT_EQ(GetCursor(), montre) << "the cursor shown before the first call";
    EXPECT_EQ(GetCapture(), nullptr);
    const bool noms = f->NomsPointsAffiches;
    win16::RunUntilIdle();
    EXPECT_EQ(f->NomsPointsAffiches, noms) << "the key typed during the wait is gone";
    EXPECT_EQ(Recus(WM_COMMAND),
              (std::vector<test::MessageRecu>{{WM_COMMAND, 147, kMarqueSansBascule}}));
    FINSABLIER(fenetre); // nothing to end
    EXPECT_EQ(GetCursor(), montre);
}

// With A the only drawn object, a move repaints the whole window. With tracing on, it is drawn in
// place so the traces on screen stay.
TEST_F(Messages, MovingAPointRepaintsItsDependantsInPlaceUnlessItIsAllThereIs) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    const int a = Objet("A");
    Ensemble s;
    s.set(std::size_t(a));
    peintures = 0;
    SlotValeur(*f, a, 1) = 2;
    ActualiseDependants(*f, s);
    win16::RunUntilIdle();
    EXPECT_GT(peintures, 0) << "the only drawn object: redrawn in full";
    f->TraceActive = true;
    peintures = 0;
    ActualiseDependants(*f, s);
    win16::RunUntilIdle();
    EXPECT_EQ(peintures, 0) << "tracing: in place, so the traces on the screen stay";
    f->TraceActive = false;

    ASSERT_EQ(Texte("B point de coordonnées (-3,-2) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"),
              0);
    f->Modifiee = false;
    peintures = 0;
    int x0, y0;
    Pixel("M", x0, y0);
    ASSERT_NE(Ecran(x0, y0), 0xFFFFFFu);
    // A's first coordinate goes to 3 while B's is -3, so M's first coordinate becomes (3 − 3)/2 =
    // 0.
    SlotValeur(*f, a, 1) = 3;
    ActualiseDependants(*f, s);
    win16::RunUntilIdle();
    EXPECT_EQ(peintures, 0);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_DOUBLE_EQ(Valeur("M", 1), 0);
    int x, y;
    Pixel("M", x, y);
    EXPECT_NE(Ecran(x, y), 0xFFFFFFu) << "the midpoint is painted at its new place";
    // Drawn in place, the midpoint is painted at its new pixel and its old pixel is cleared.
    EXPECT_EQ(Ecran(x0, y0), 0xFFFFFFu) << "and erased from its old one";
}

// Twenty points fill the forty places of a client's stored state, both
// coordinates of the last one included.
TEST_F(Messages, ReadingFreeParametersKeepsTwentyPointsWhole) {
    // Builds the lines for points P0 to P19, where Pk has the parameters (k, 1).
    std::string texte;
    for (int k = 0; k < 20; ++k) {
        const std::string n = std::to_string(k);
        texte.append(1, 'P').append(n).append(" point libre\n   Objet libre P").append(n);
        texte.append(", paramètres: ").append(n).append(", 1\n");
    }
    ASSERT_EQ(Texte(texte), 0);
    Ensemble s;
    // User objects start at 9; numbers 1 to 8 are the predefined objects.
    for (int i = 9; i <= f->NombreObjets; ++i)
        s.set(std::size_t(i));
    TableValeursLibres v{};
    // Each point fills two places, and 20·2 = 40. Places are one-based, so Pk's x is at 2k+1:
    // v[37] = 18 for P18, v[39] = 19 and v[40] = 1 for P19.
    EXPECT_EQ(LitObjetsLibres(*f, s, v), 40);
    EXPECT_EQ(v[37], 18);
    EXPECT_EQ(v[39], 19);
    EXPECT_EQ(v[40], 1);
    // A twenty-first point finds no place left and nothing is written past the end.
    ASSERT_EQ(Texte("Q point libre\n   Objet libre Q, paramètres: 7, 8\n"), 0);
    // Q is the last object, so adding it to the set asks for a twenty-first point. The count stays
    // 40, and v[40] still holds P19's 1.
    s.set(std::size_t(f->NombreObjets));
    EXPECT_EQ(LitObjetsLibres(*f, s, v), 40);
    EXPECT_EQ(v[40], 1);
}

// Reading and writing the parameters back take every free object of the set in
// object order, the clock (a free real) included, and each kind in its slots.
TEST_F(Messages, FreeParametersOfEachKindInObjectOrder) {
    // t2 is built on time, the clock object 8, so it must follow when the clock is written.
    ASSERT_EQ(Texte("t2 = time\n"
                    "P point libre\n   Objet libre P, paramètres: 1, 2\n"
                    "E point libre à coordonnées entières (repère Roxy)\n"
                    "S point libre sur le segment [PE]\n"
                    "n entier libre de [0,10]\n"
                    "k réel libre\n"
                    "M milieu du segment [PE]\n"),
              0);
    Ensemble s;
    for (const char* nom : {"P", "E", "S", "n", "k"})
        s.set(std::size_t(Objet(nom)));
    // Object 8, the clock, is in the set too. Because objects are taken in number order, it fills
    // place 1.
    s.set(8);
    TableValeursLibres v{};
    ValeurObjet(*f, 8, 1);
    SlotValeur(*f, 8, 1) = 30;
    // Eight places: 1 for the clock, 2 for P, 2 for E, and 1 each for S, n and k.
    ASSERT_EQ(LitObjetsLibres(*f, s, v), 8);
    EXPECT_EQ(v[1], 30) << "the clock first";
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 2);
    // Laid out in the same order: 100 for the clock, (5,6) for P, (2,3) for E, 0.25 for S, 0.5 for
    // n and 7 for k.
    const Real6 nouvelles[] = {100, 5, 6, 2, 3, 0.25, 0.5, 7};
    AffecteObjetsLibres(*f, s, nouvelles, 8, true);
    EXPECT_EQ(ValeurObjet(*f, 8, 1), 100);
    EXPECT_EQ(Valeur("t2", 1), 100) << "what is built on the clock follows it";
    EXPECT_EQ(Valeur("P", 1), 5);
    EXPECT_EQ(Valeur("P", 2), 6);
    EXPECT_EQ(Valeur("E", 3), 2);
    EXPECT_EQ(Valeur("E", 4), 3);
    EXPECT_EQ(Valeur("E", 1), 2) << "at its integer coordinates";
    EXPECT_EQ(Valeur("S", 3), 0.25);
    EXPECT_EQ(Valeur("n", 4), 0.5);
    EXPECT_EQ(Valeur("k", 1), 7);
    // M is the midpoint of P at (5,6) and E at (2,3): ((5+2)/2, (6+3)/2) = (3.5, 4.5).
    EXPECT_EQ(Valeur("M", 1), 3.5);
    EXPECT_EQ(Valeur("M", 2), 4.5);
}

// A free point stuck to another follows it when that one moves.
TEST_F(Messages, AStuckPointFollowsItsPartner) {
    ASSERT_EQ(Texte("E point libre\n   Objet libre E, paramètres: 0, 0\n"
                    "F point libre\n   Objet libre F, paramètres: 3, 0\n"
                    "N milieu du segment [EF]\n"
                    "Le point E doit coller au point F\n"),
              0);
    Ensemble s;
    s.set(std::size_t(Objet("F")));
    const Real6 xy[] = {1, 1};
    // Only F is written, to (1,1). E, stuck to F, takes the same place, so N, the midpoint of E
    // and F, has first coordinate (1+1)/2 = 1.
    AffecteObjetsLibres(*f, s, xy, 2, true);
    EXPECT_EQ(Valeur("E", 1), 1);
    EXPECT_EQ(Valeur("E", 2), 1);
    EXPECT_EQ(Valeur("N", 1), 1) << "the stuck point's dependents follow";
}

// Going from 400 by 300 to 800 by 600 doubles the scale, 600/300 = 2. The recorded trace pixel is
// moved with the scale and stays within a pixel of A's new place.
TEST_F(Messages, AResizeKeepsTheTracesOnTheFigure) {
    ASSERT_EQ(Texte("A point de coordonnées (1,1) dans le repère Roxy\n"), 0);
    const int a = Objet("A");
    f->SelectionTrace.set(static_cast<std::size_t>(a));
    ModeTrace(*f);
    ASSERT_NE(f->TableTraces, nullptr);
    EnregistreTrace(*f, a); // where A is drawn now
    // Tampons holds one recording ring per object number. Its entries here are window pixels.
    const auto* ring = f->TableTraces->Tampons[static_cast<std::size_t>(a)].get();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->Nombre, 1);
    const Real6 echelle = f->Echelle;

    MoveWindow(fenetre, 0, 0, 800, 600, TRUE);
    win16::RunUntilIdle();
    ASSERT_DOUBLE_EQ(f->Echelle, 2 * echelle);
    int x = 0, y = 0;
    Pixel("A", x, y);
    const Pixel16 trace = std::get<std::vector<Pixel16>>(ring->Entrees)[0];
    EXPECT_NEAR(trace.x, x, 1);
    EXPECT_NEAR(trace.y, y, 1);

    // Shrunk to nothing and brought back, the traces stay where they were.
    MoveWindow(fenetre, 0, 0, 0, 0, TRUE);
    Envoie(WM_SIZE);
    win16::RunUntilIdle();
    MoveWindow(fenetre, 0, 0, 800, 600, TRUE);
    Envoie(WM_SIZE);
    win16::RunUntilIdle();
    // The 0 by 0 size was ignored, so coming back to 800 by 600 is no new size, and the trace
    // pixel is left exactly as it was.
    EXPECT_EQ(std::get<std::vector<Pixel16>>(ring->Entrees)[0], trace);
    SortModeTrace(*f);
}

// The figure owns TableTraces and DialogueFigure. A failing text gives them back untouched; a
// replacing text or InitialiseFigure frees them and nulls the pointers.
TEST_F(Messages, RebuildingFromATextLetsGoOfTracesAndTheInputDialog) {
    ASSERT_EQ(Texte("A point de coordonnées (1,1) dans le repère Roxy\n"), 0);
    f->SelectionTrace.set(static_cast<std::size_t>(Objet("A")));
    ModeTrace(*f);
    f->CommandeEnCours = 2;
    InitDialogueBoiteSaisie(*f);
    TableTracesFigure* table = f->TableTraces;
    DescriptionDialogue* dialogue = f->DialogueFigure;
    // Both must exist before the texts run, or the pointer checks below prove nothing.
    ASSERT_TRUE(table && dialogue);

    // A failing text gives the figure back with what it held.
    win16::AnswerMessageBoxes({IDOK});
    std::string faux = test::Cp("B n'importe quoi\n");
    KormilaMessageFenetre msg{fenetre, kMsgExecuteTexte, 0, reinterpret_cast<LPARAM>(faux.c_str()),
                              0};
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    EXPECT_NE(msg.wParam, 0u);
    EXPECT_EQ(f->TableTraces, table);
    EXPECT_EQ(f->DialogueFigure, dialogue);
    EXPECT_TRUE(f->TraceActive);

    // A text that replaces the figure lets them go (the leak check sees them otherwise).
    std::string bon = test::Cp("K point de coordonnées (1,1) dans le repère Roxy\n");
    msg.lParam = reinterpret_cast<LPARAM>(bon.c_str());
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(f->TableTraces, nullptr);
    EXPECT_EQ(f->DialogueFigure, nullptr);
    EXPECT_FALSE(f->TraceActive);

    // So does a plain reset.
    f->SelectionTrace.set(static_cast<std::size_t>(Objet("K")));
    ModeTrace(*f);
    InitDialogueBoiteSaisie(*f);
    ASSERT_TRUE(f->TableTraces && f->DialogueFigure);
    InitialiseFigure(*f);
    EXPECT_EQ(f->TableTraces, nullptr);
    EXPECT_EQ(f->DialogueFigure, nullptr);
}

// The T key runs the figure's command t. It replaces the trace selection, B before, by exactly A.
TEST_F(Messages, ATraceCommandTracesExactlyItsAntecedentsThroughTheView) {
    ASSERT_EQ(Texte("A point de coordonnées (1,1) dans le repère Roxy\n"
                    "B point de coordonnées (2,1) dans le repère Roxy\n"
                    "t (touche T) garder la trace de A\n"),
              0);
    f->SelectionTrace.set(static_cast<std::size_t>(Objet("B")));
    ASSERT_TRUE(ExecuteCommandesFigure(*f, 'T'));
    EXPECT_TRUE(f->TraceActive);
    EXPECT_EQ(f->SelectionTrace.count(), 1u);
    EXPECT_TRUE(f->SelectionTrace.test(static_cast<std::size_t>(Objet("A"))));
    SortModeTrace(*f);
}

// The construction replayed in the window: the first step shown by a paint of
// the window itself, the next ones painted in place at once, and the whole
// figure again at the last step or when the replay is abandoned.
TEST_F(Messages, TheReplayShowsTheFigureUpToEachStep) {
    // The replay below works on these three objects, A, B and segment [AB].
    ASSERT_EQ(Texte("A point de coordonnées (-2,1) dans le repère Roxy\n"
                    "B point de coordonnées (2,1) dans le repère Roxy\n"
                    "Segment [AB]\n"),
              0);
    int xa, ya, xb, yb;
    Pixel("A", xa, ya);
    Pixel("B", xb, yb);
    // A three-letter picture of the screen: A, B and the segment's midpoint, each shown as its
    // letter when painted and as '-' when white.
    const auto Visibles = [&] {
        std::string v;
        v += Ecran(xa, ya) != 0xFFFFFF ? "A" : "-";
        v += Ecran(xb, yb) != 0xFFFFFF ? "B" : "-";
        v += Ecran((xa + xb) / 2, (ya + yb) / 2) != 0xFFFFFF ? "s" : "-";
        return v;
    };
    ASSERT_EQ(Visibles(), "ABs");
    enum Appel { Init, Avance, Abandonne };
    struct Cas {
        const char* quoi;
        Appel appel;
        const char* visibles;
        int peinturesDeLaFenetre;
    };
    // INITHISTORIQUE returns 1 and shows step one, A alone, through one paint of the window. Each
    // AVANCEHISTORIQUE adds the next object in place. Abandoning shows all three again without a
    // paint of the window.
    const Cas cas[] = {
        {"start", Init, "A--", 1},          {"second step", Avance, "AB-", 0},
        {"last step", Avance, "ABs", 0},    {"started again", Init, "A--", 1},
        {"abandoned", Abandonne, "ABs", 0},
    };
    // When TEST_OUTPUT_DIR is set, each step's frame is also saved as a PNG named after the case.
    const char* dossier = std::getenv("TEST_OUTPUT_DIR");
    // Out-parameters of the replay calls, reused across all steps.
    unsigned char phrase[256] = {};
    KormilaBool fin = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        peintures = 0;
        if (c.appel == Init)
            ASSERT_EQ(INITHISTORIQUE(f.get(), phrase, &fin), 1);
        else if (c.appel == Avance)
            AVANCEHISTORIQUE(f.get(), phrase, &fin);
        else
            ABANDONNEHISTORIQUE(f.get());
        // What is shown is there when the call returns, before any message runs.
        EXPECT_EQ(peintures, c.peinturesDeLaFenetre);
        EXPECT_EQ(Visibles(), c.visibles);
        if (dossier)
            host::write_png(std::string(dossier) + "/replay_" + c.quoi + ".png", display->frame());
        win16::RunUntilIdle();
        EXPECT_EQ(Visibles(), c.visibles) << "after the pending paints";
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Adds nothing to FenetreFigure; it only gives these tests their suite name.
class Redessins : public test::FenetreFigure {};

// Whether each change repaints the whole window and whether the user is then
// asked to save it.
TEST_F(Redessins, WholeOrInPlaceAndTheSaveMark) {
    // complete means the window gets a full paint; modifiee is the save mark the change must
    // leave.
    struct Cas {
        const char* quoi;
        const char* texte;
        std::function<void(Figure&)> change;
        bool complet, modifiee;
    };
    const auto seul = [](int i) {
        Ensemble e;
        e.set(std::size_t(i));
        return e;
    };
    const char* a = "A point libre\n   Objet libre A, paramètres: 1, 1\n";
    const char* am = "A point libre\n   Objet libre A, paramètres: 1, 1\n"
                     "B point libre\n   Objet libre B, paramètres: -1, -1\n"
                     "M milieu du segment [AB]\n";
    const char* cadre = "D point de coordonnées (2,2) dans le repère Roxy\n"
                        "C point de coordonnées (-2,-1) dans le repère Roxy\n"
                        "K cadre de diagonale [CD]\n"
                        "E point de coordonnées (3,3) dans le repère Roxy\n";
    // An empty set changes and marks nothing. Parameters written without a redraw mark nothing
    // even though values changed; written with one, they mark the figure.
    const Cas cas[] = {
        {"an empty set", am, [&](Figure& g) { ActualiseDependants(g, Ensemble{}); }, false, false},
        {"an empty set redrawn", am, [&](Figure& g) { RedessineEnsemble(g, Ensemble{}); }, false,
         false},
        {"the only user object with Roxy drawn", a,
         [&](Figure& g) {
             g.ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
             ActualiseDependants(g, seul(9));
         },
         false, true},
        {"a cadre redrawn", cadre, [&](Figure& g) { RedessineEnsemble(g, seul(11)); }, true, false},
        {"parameters set without redraw", am,
         [&](Figure& g) {
             const Real6 xy[] = {3, 3};
             AffecteObjetsLibres(g, seul(9), xy, 2, false);
         },
         false, false},
        {"parameters set with redraw", am,
         [&](Figure& g) {
             const Real6 xy[] = {3, 3};
             AffecteObjetsLibres(g, seul(9), xy, 2, true);
         },
         false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(c.texte), 0);
        // Drains the paints that building the figure caused, so the counter sees only the change's
        // own.
        win16::RunUntilIdle();
        peintures = 0;
        f->Modifiee = false;
        c.change(*f);
        win16::RunUntilIdle();
        EXPECT_EQ(peintures > 0, c.complet);
        EXPECT_EQ(f->Modifiee, c.modifiee);
        EXPECT_EQ(f->ContexteDessin, nullptr);
    }
    // Set without a redraw, the dependents are still computed.
    EXPECT_EQ(Valeur("M", 1), 1);
}

// Dragging the only drawn point reframes the whole view; the figure still
// counts as changed.
TEST_F(Redessins, DraggingTheOnlyPointMarksTheFigure) {
    ASSERT_EQ(Texte("P point libre\n   Objet libre P, paramètres: 1, 1\n"), 0);
    f->Modifiee = false;
    int x, y;
    Pixel("P", x, y);
    // Press on P, move 30 pixels right and release. P's first coordinate must grow from 1, and the
    // figure must count as changed.
    Envoie(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
    Envoie(WM_MOUSEMOVE, 0, MAKELPARAM(x + 30, y));
    Envoie(WM_LBUTTONUP, 0, MAKELPARAM(x + 30, y));
    win16::RunUntilIdle();
    EXPECT_GT(Valeur("P", 1), 1);
    EXPECT_TRUE(f->Modifiee);
}

TEST_F(Redessins, PreparingBuildsRoxyAndTheUserObjectsOnly) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    // Roxy and objects 1 to 3 are unhidden, yet preparing keeps records only for Roxy (4) and A
    // (9).
    f->ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache);
    for (int i = 1; i <= 3; ++i)
        f->ObjetsFigure[std::size_t(i)].StyleObjet &= std::uint16_t(~kStyleCache);
    win16::RunUntilIdle();
    peintures = 0;
    PREPAREDESSIN(f.get());
    win16::RunUntilIdle();
    EXPECT_EQ(peintures, 0) << "preparing paints nothing";
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(Dessin(*f, i) != nullptr, i == 4 || i == 9) << i;

    // Painting ends the in-place state a context preparation began.
    PrepareContexte(*f);
    EXPECT_TRUE(f->TableDessins->DessinEnPlace);
    PeintFigure(*f);
    EXPECT_FALSE(f->TableDessins->DessinEnPlace);
    RendDC(*f);
    EXPECT_EQ(f->ContexteDessin, nullptr);

    // Nothing to draw once every object from Roxy on is hidden.
    f->ObjetsFigure[4].StyleObjet |= kStyleCache;
    f->ObjetsFigure[9].StyleObjet |= kStyleCache;
    RedessineBrutal(*f);
    EXPECT_FALSE(ILYAQUELQUECHOSEADESSINER(f.get()));
}

// Each size check keeps the size it replaced, even when it changes nothing.
TEST_F(Redessins, SizeChecksKeepThePreviousSize) {
    // The test starts from the fixture's 400 by 300.
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    const Real6 unite = f->UniteReference;
    MoveWindow(fenetre, 0, 0, 600, 450, TRUE);
    win16::RunUntilIdle();
    EXPECT_EQ((std::array<int, 4>{f->LargeurPrecedente, f->HauteurPrecedente, f->LargeurFenetre,
                                  f->HauteurFenetre}),
              (std::array<int, 4>{400, 300, 600, 450}));
    EXPECT_EQ(f->UniteReferencePrecedente, unite);
    EXPECT_EQ(f->RectangleClient.right - f->RectangleClient.left, 600);

    const Real6 echelle = f->Echelle;
    // With nothing changed, the size is still copied into the previous size, and the scale is left
    // as it was.
    CALCULEAVECNOUVEAUCADRE(f.get());
    EXPECT_EQ((std::array<int, 2>{f->LargeurPrecedente, f->HauteurPrecedente}),
              (std::array<int, 2>{600, 450}));
    EXPECT_EQ(f->Echelle, echelle);

    // A zero height is no size. The stored 600 by 450 and the scale stay, and the previous size
    // becomes 600 by 450 as well.
    MoveWindow(fenetre, 0, 0, 600, 0, TRUE);
    win16::RunUntilIdle();
    EXPECT_EQ((std::array<int, 4>{f->LargeurPrecedente, f->HauteurPrecedente, f->LargeurFenetre,
                                  f->HauteurFenetre}),
              (std::array<int, 4>{600, 450, 600, 450}));
    EXPECT_EQ(f->Echelle, echelle);
}

TEST_F(Redessins, TheHourglassGivesTheArrowBackWhenNoCursorWasShown) {
    // With no cursor shown before, ending the wait shows the standard arrow. A new SABLIER
    // afterwards shows the wait cursor again.
    const HCURSOR avant = SetCursor(nullptr);
    SABLIER(fenetre);
    FINSABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    SABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT)) << "a new hourglass after the last";
    FINSABLIER(fenetre);
    SetCursor(avant);
}

// Without a window the stored size is used as it is; a rectangle given upside
// down is no size.
TEST_F(Redessins, SizesWithoutAWindowAndUpsideDown) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    const auto sauve = f->FenetreHote;
    // Without a window the stored 200 by 150 is framed. 150/300 halves the scale, and the previous
    // size 7 by 8 is left as set.
    f->FenetreHote = nullptr;
    f->LargeurPrecedente = 7;
    f->HauteurPrecedente = 8;
    const Real6 echelle = f->Echelle;
    f->LargeurFenetre = 200;
    f->HauteurFenetre = 150;
    CALCULEAVECNOUVEAUCADRE(f.get());
    EXPECT_EQ((std::array<int, 2>{f->LargeurPrecedente, f->HauteurPrecedente}),
              (std::array<int, 2>{7, 8}));
    EXPECT_DOUBLE_EQ(f->Echelle, echelle / 2) << "framed for the stored size";
    peintures = 0;
    REDESSINEBRUTAL(f.get());
    win16::RunUntilIdle();
    EXPECT_EQ(peintures, 0);
    EXPECT_NE(Dessin(*f, 9), nullptr) << "records rebuilt, nothing painted";
    f->FenetreHote = sauve;
    // Reframes for the real window before the rectangle case.
    CALCULEAVECNOUVEAUCADRE(f.get());

    const Real6 avant = f->Echelle;
    // In {100,0,50,50} the right edge lies left of the left one. The size stays 400 by 300 and the
    // scale is unchanged.
    CHANGETAILLE(f.get(), KormilaRectangle{100, 0, 50, 50});
    win16::RunUntilIdle();
    EXPECT_EQ((std::array<int, 2>{f->LargeurFenetre, f->HauteurFenetre}),
              (std::array<int, 2>{400, 300}));
    EXPECT_EQ(f->Echelle, avant);
}

// A stuck point goes onto its moved partner only when the partner stays valid
// and then lies under it; otherwise it keeps its place.
TEST_F(Redessins, AStuckPointFollowsOnlyAPartnerItCanReach) {
    // X starts at (-2,0) and P at (-1,-1); xX and yX follow X, and xP follows P. Each case adds S,
    // sticks P to S and then moves X to (3,0).
    const char* debut = "X point libre\n   Objet libre X, paramètres: -2, 0\n"
                        "P point libre\n   Objet libre P, paramètres: -1, -1\n"
                        "xX abscisse de X (repère Roxy)\nyX ordonnée de X (repère Roxy)\n"
                        "xP abscisse de P (repère Roxy)\n";
    // In the first case S sits on X's new place, so P goes to (3,0). In the second, P at x 3 would
    // give rac(-3), and S would fail. In the third, S is at 3 − 1 + 1 = 3, but with P there it
    // would move to 3 + 3 + 1 = 7. In the last, S did not move. In the last three P keeps (-1,-1).
    const struct {
        const char* quoi;
        const char* partenaire;
        Real6 px, py;
    } cas[] = {
        {"the partner follows nothing", "S point de coordonnées (xX,yX) dans le repère Roxy\n", 3,
         0},
        {"the partner would fail",
         "r = rac(-xP)\nS point de coordonnées (xX+0*r,yX) dans le "
         "repère Roxy\n",
         -1, -1},
        {"the partner runs away", "S point de coordonnées (xX+xP+1,yX) dans le repère Roxy\n", -1,
         -1},
        {"the partner stays", "S point de coordonnées (5,4) dans le repère Roxy\n", -1, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(std::string(debut) + c.partenaire + "Le point P doit coller au point S\n"),
                  0);
        Ensemble s;
        s.set(std::size_t(Objet("X")));
        const Real6 xy[] = {3, 0};
        AffecteObjetsLibres(*f, s, xy, 2, true);
        EXPECT_EQ(Valeur("P", 1), c.px);
        EXPECT_EQ(Valeur("P", 2), c.py);
        // In every case S stays valid.
        EXPECT_FALSE(f->ObjetsFigure[std::size_t(Objet("S"))].NonValide);
    }
}

// A shown label or a display with a value follows every move, even of objects
// it does not depend on, both when dragged and when piloted.
TEST_F(Redessins, LabelsWithAValueFollowEveryMove) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "xA abscisse de A (repère Roxy)\n"
                    "B point de coordonnées (-3,-2) dans le repère Roxy\n"
                    "C point de coordonnées (3,-2) dans le repère Roxy\n"
                    "A la place de B, afficher: x=val(xA,1)\n"
                    "T affichage du texte: y=val(xA,1)\n"),
              0);
    const auto texteT = [&] {
        const auto& d = Dessin(*f, Objet("T"))->as<DessinAffichage>();
        return std::string(d.TexteFixe.view()) + "|" + std::string(d.TexteValeur.view());
    };
    const auto texteB = [&] {
        return std::string(Dessin(*f, Objet("B"))->as<DessinPoint>().Texte.view());
    };
    // xA is 1 at first, so both val(xA,1) texts read 1.
    ASSERT_EQ(texteB(), "x=1");
    ASSERT_EQ(texteT(), "y=|1");
    const int a = Objet("A");
    Ensemble s;
    s.set(std::size_t(a));
    SlotValeur(*f, a, 1) = 2;
    ActualiseDependants(*f, s);
    EXPECT_EQ(texteB(), "x=2") << "dragged";
    EXPECT_EQ(texteT(), "y=|2") << "a display that does not depend on A";

    SlotValeur(*f, a, 1) = 3;
    // On the piloted path only xA is recomputed. RedessineMouvement then refreshes both texts, and
    // its context is given back.
    CalculeObjet(*f, Objet("xA"));
    RedessineMouvement(*f);
    EXPECT_EQ(texteB(), "x=3") << "piloted";
    EXPECT_EQ(texteT(), "y=|3");
    EXPECT_EQ(f->ContexteDessin, nullptr);
}

// A complete redraw paints before it returns, marks nothing and drops the
// records of what is hidden; a repaint ends drawing in place.
TEST_F(Redessins, ACompleteRedrawPaintsAtOnceAndMarksNothing) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-3,2) dans le repère Roxy\n"),
              0);
    const int b = Objet("B");
    ASSERT_NE(Dessin(*f, b), nullptr);
    // B is hidden before the complete redraw, so it must lose its record.
    f->ObjetsFigure[std::size_t(b)].StyleObjet |= kStyleCache;
    f->Modifiee = false;
    peintures = 0;
    REDESSINEBRUTAL(f.get());
    EXPECT_GT(peintures, 0) << "the window is painted before the call returns";
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(Dessin(*f, b), nullptr) << "a hidden object keeps no record";
    EXPECT_NE(Dessin(*f, Objet("A")), nullptr);

    // PrepareContexte followed by RendDC leaves DessinEnPlace set. A repaint into the host's
    // context must clear it.
    PrepareContexte(*f);
    RendDC(*f);
    ASSERT_TRUE(f->TableDessins->DessinEnPlace);
    HDC dc = GetDC(fenetre);
    REPEINTFIGUREQV(f.get(), dc);
    EXPECT_FALSE(f->TableDessins->DessinEnPlace);
    EXPECT_EQ(f->ContexteDessin, nullptr);
    ReleaseDC(fenetre, dc);
    // A repaint with no context must not leave one behind.
    REPEINTFIGUREQV(f.get(), nullptr);
    EXPECT_EQ(f->ContexteDessin, nullptr);

    // Without a window the figure goes into the context a caller set.
    const auto sauve = f->FenetreHote;
    f->FenetreHote = nullptr;
    HDC client = GetDC(fenetre);
    RECT tout{0, 0, 400, 300};
    FillRect(client, &tout, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    f->ContexteDessin = client;
    REDESSINEBRUTAL(f.get());
    f->ContexteDessin = nullptr;
    ReleaseDC(fenetre, client);
    f->FenetreHote = sauve;
    int x, y;
    Pixel("A", x, y);
    EXPECT_NE(Ecran(x, y), 0xFFFFFFu);
}

// Something to draw means a record from Roxy on, whatever is merely visible.
TEST_F(Redessins, SomethingToDrawIsARecordFromRoxyOn) {
    struct Cas {
        const char* quoi;
        const char* texte;
        bool roxy, cacheDernier, attendu;
    };
    // With the segment and Q hidden only P remains. At (100,100) it lies outside the window, so
    // there is nothing to draw.
    const Cas cas[] = {
        {"nothing but the predefined objects", "", false, false, false},
        {"Roxy alone", "", true, false, true},
        {"a point outside the window and a hidden segment",
         "P point de coordonnées (100,100) dans le repère Roxy\n"
         "Q point de coordonnées (1,1) dans le repère Roxy\nSegment [PQ]\n",
         false, true, false},
        {"one point in the window", "P point de coordonnées (1,1) dans le repère Roxy\n", false,
         false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        ASSERT_EQ(Texte(c.texte), 0);
        auto& roxy = f->ObjetsFigure[4].StyleObjet;
        roxy = c.roxy ? std::uint16_t(roxy & ~kStyleCache) : std::uint16_t(roxy | kStyleCache);
        if (c.cacheDernier) {
            f->ObjetsFigure[f->NombreObjets].StyleObjet |= kStyleCache;
            // The second point is the only thing left in the window.
            f->ObjetsFigure[std::size_t(Objet("Q"))].StyleObjet |= kStyleCache;
        }
        REDESSINEBRUTAL(f.get());
        EXPECT_EQ(ILYAQUELQUECHOSEADESSINER(f.get()), c.attendu);
    }
    // With no table at all there is nothing to draw. A fresh table is set up afterwards, so the
    // figure has one again.
    LibereDessins(f->TableDessins);
    EXPECT_FALSE(ILYAQUELQUECHOSEADESSINER(f.get())) << "no table at all";
    InitDessins(f->TableDessins);
}

// The window's context is taken only when none is held and given back once; the
// text state is set for erasing in the background's colour.
TEST_F(Redessins, TheWindowContextIsTakenOnlyWhenNoneIsHeld) {
    const auto sauve = f->FenetreHote;
    // With a window, PrendDC takes a context in transparent background mode. A second PrendDC
    // keeps the first context. RendDC gives it back, and a second RendDC does nothing.
    PrendDC(*f);
    ASSERT_NE(f->ContexteDessin, nullptr);
    EXPECT_EQ(GetBkMode(f->ContexteDessin), TRANSPARENT);
    const HDC pris = f->ContexteDessin;
    PrendDC(*f);
    EXPECT_EQ(f->ContexteDessin, pris) << "no second context";
    RendDC(*f);
    EXPECT_EQ(f->ContexteDessin, nullptr);
    RendDC(*f);
    EXPECT_EQ(f->ContexteDessin, nullptr);
    f->FenetreHote = nullptr;
    PrendDC(*f);
    EXPECT_EQ(f->ContexteDessin, nullptr) << "no window, no context";
    f->FenetreHote = sauve;

    // couleur is the text colour PrepareContexte must leave: 15 with a window on a white
    // background and 0 on the other background. Without a window it is 4, the colour set
    // beforehand.
    struct Cas {
        bool fenetre, fondBlanc;
        std::uint8_t couleur;
    };
    for (const Cas& c : {Cas{true, true, 15}, Cas{true, false, 0}, Cas{false, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.fenetre << c.fondBlanc);
        HDC dc = GetDC(fenetre);
        // Font and colour are first set to other values, so the reset of the font to 0 and of the
        // colour can be seen.
        SETFONTTAILLEETTYPE(3, 2);
        SETTEXTECOUL(dc, 4);
        ReleaseDC(fenetre, dc);
        f->FenetreHote = c.fenetre ? sauve : nullptr;
        f->FondBlanc = c.fondBlanc;
        PrepareContexte(*f);
        EXPECT_TRUE(f->TableDessins->DessinEnPlace);
        EXPECT_EQ(GETFONTTAILLE(), 0);
        EXPECT_EQ(GETFONTTYPE(), 0);
        EXPECT_EQ(COULEURTEXTE(), c.couleur);
        RendDC(*f);
        // Cleared by hand, since no paint ends the in-place state here.
        f->TableDessins->DessinEnPlace = false;
    }
    f->FenetreHote = sauve;
    f->FondBlanc = true;
}

// A new drawing table starts empty even when one was there, and a table goes
// away once however often it is let go.
TEST_F(Redessins, DrawingTablesStartEmpty) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    ASSERT_NE(Dessin(*f, 9), nullptr);
    f->TableDessins->DessinEnPlace = true;
    f->TableDessins->ClipCadres[9].Vide = false;
    // Reinitialising a table that already holds records and a non-empty clip must empty it.
    InitDessins(f->TableDessins);
    ASSERT_NE(f->TableDessins, nullptr);
    EXPECT_FALSE(f->TableDessins->DessinEnPlace);
    // Checks every object from 4 to 255: no record and an empty clip.
    for (int i = 4; i <= 255; ++i) {
        EXPECT_EQ(Dessin(*f, i), nullptr) << i;
        EXPECT_TRUE(f->TableDessins->ClipCadres[std::size_t(i)].Vide) << i;
    }
    LibereDessins(f->TableDessins);
    EXPECT_EQ(f->TableDessins, nullptr);
    LibereDessins(f->TableDessins);
    EXPECT_EQ(f->TableDessins, nullptr);
    // Leaves the figure with a table again.
    InitDessins(f->TableDessins);
}

// The dependants of a set: through antecedents, expressions and the frame, in
// one pass, never a predefined object.
TEST_F(Redessins, DependantsThroughEveryKindOfAntecedent) {
    ASSERT_EQ(Texte("t2 = time\n"
                    "A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point libre\n   Objet libre B, paramètres: -1, -1\n"
                    "M milieu du segment [AB]\n"
                    "Segment [MB]\n"
                    "xA abscisse de A (repère Roxy)\n"
                    "c = xA+1\n"
                    "K cercle de centre B et de rayon 1 (unité Uoxy)\n"),
              0);
    // The segment [MB] is the object created right after M.
    const int segment = Objet("M") + 1;
    const auto numeros = [](const Ensemble& e) {
        std::vector<int> v;
        for (int i = 0; i < 256; ++i)
            if (e.test(std::size_t(i)))
                v.push_back(i);
        return v;
    };
    const auto de = [&](std::initializer_list<int> l) {
        Ensemble e;
        for (int i : l)
            e.set(std::size_t(i));
        return e;
    };
    struct Cas {
        const char* quoi;
        std::vector<int> depart, attendu;
    };
    // A reaches M, the segment, xA and c through its expression. B reaches M, the segment and
    // circle K centred on B. The clock 8 reaches t2, and object 7 reaches K, whose radius is given
    // in Uoxy.
    const Cas cas[] = {
        {"a point", {Objet("A")}, {Objet("A"), Objet("M"), segment, Objet("xA"), Objet("c")}},
        {"the other point", {Objet("B")}, {Objet("B"), Objet("M"), segment, Objet("K")}},
        {"the clock", {8}, {8, Objet("t2")}},
        {"the length unit", {7}, {7, Objet("K")}},
        {"nothing", {}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Ensemble e;
        for (int i : c.depart)
            e.set(std::size_t(i));
        AjouteDependants(*f, e);
        EXPECT_EQ(numeros(e), c.attendu);
    }
    // Roxy, object 4, reaches xA, which is measured in it. No other predefined object from 1 to 8
    // is added.
    Ensemble e = de({4});
    AjouteDependants(*f, e);
    EXPECT_TRUE(e.test(std::size_t(Objet("xA")))) << "measured in Roxy";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(e.test(std::size_t(i)), i == 4) << i;
}

// Either side alone changing is a new size.
TEST_F(Redessins, OneSideChangingIsANewSize) {
    struct Cas {
        int l, h;
    };
    // Width alone (500 by 300) or height alone (400 by 350) changing counts. The origin moves to
    // the new centre, for example 500/2 = 250.
    for (const Cas& c : {Cas{500, 300}, Cas{400, 350}}) {
        SCOPED_TRACE(testing::Message() << c.l << "x" << c.h);
        MoveWindow(fenetre, 0, 0, 400, 300, TRUE);
        win16::RunUntilIdle();
        MoveWindow(fenetre, 0, 0, c.l, c.h, TRUE);
        win16::RunUntilIdle();
        EXPECT_EQ((std::array<int, 4>{f->LargeurFenetre, f->HauteurFenetre, f->LargeurPrecedente,
                                      f->HauteurPrecedente}),
                  (std::array<int, 4>{c.l, c.h, 400, 300}));
        EXPECT_EQ(f->OrigineX, c.l / 2);
        EXPECT_EQ(f->OrigineY, c.h / 2);
    }
}

// One hourglass for every window: a second window's call changes nothing, and
// ending it from there ends the one shown. Ending drops input but not a paint.
TEST_F(Redessins, OneHourglassForEveryWindow) {
    // A second window of the host's class, used to show the hourglass is shared between windows.
    HWND autre = CreateWindow("FigureHote", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(autre, nullptr);
    const HCURSOR avant = SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    PostMessage(fenetre, WM_KEYDOWN, VK_F4, 0);
    FINSABLIER(fenetre);
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, fenetre, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        << "no hourglass, nothing dropped";

    SABLIER(fenetre);
    // SABLIER from the other window is ignored, and the capture stays with the first.
    SABLIER(autre);
    EXPECT_EQ(GetCapture(), fenetre);
    EXPECT_TRUE(SablierVisible());
    InvalidateRect(fenetre, nullptr, TRUE);
    peintures = 0;
    // Ending the wait drops queued input but keeps the invalidated region for the next paint.
    FINSABLIER(fenetre);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(fenetre, &r, FALSE)) << "the paint request stays pending";
    win16::RunUntilIdle();
    EXPECT_GT(peintures, 0);

    SABLIER(fenetre);
    // Ending from the other window still ends the one shown.
    FINSABLIER(autre);
    EXPECT_FALSE(SablierVisible());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    // Reinitialising the unit leaves the hourglass hidden.
    InitUnitePreparationDessin();
    EXPECT_FALSE(SablierVisible());
    SetCursor(avant);
    DestroyWindow(autre);
}

// Redrawing a set rebuilds its own user objects' records only: nothing is
// recomputed, Roxy and the labels with a value stay as they were.
TEST_F(Redessins, RedrawingASetRebuildsItsUserObjectsOnly) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-3,2) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"
                    "C point de coordonnées (-5,-4) dans le repère Roxy\n"
                    "xA abscisse de A (repère Roxy)\n"
                    "A la place de C, afficher: x=val(xA,1)\n"),
              0);
    const int a = Objet("A"), m = Objet("M"), c = Objet("C");
    const auto point = [&](int i) { return Dessin(*f, i)->as<DessinPoint>(); };
    const std::int16_t mx = point(m).X;
    f->Modifiee = false;
    peintures = 0;
    // A's slot and xA's are changed by hand. Only A's record follows, to XFenetre(3). M is not
    // recomputed and stays at (1 − 3)/2 = −1, and C's label still shows 1.
    SlotValeur(*f, a, 1) = 3;
    SlotValeur(*f, Objet("xA"), 1) = 3;
    Ensemble s;
    s.set(std::size_t(a));
    RedessineEnsemble(*f, s);
    win16::RunUntilIdle();
    EXPECT_EQ(point(a).X, XFenetre(*f, 3));
    EXPECT_EQ(Valeur("M", 1), -1) << "not recomputed";
    EXPECT_EQ(point(m).X, mx);
    EXPECT_EQ(std::string(point(c).Texte.view()), "x=1") << "no refresh of labels here";
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(peintures, 0);

    // Roxy alone: nothing of the user's is rebuilt, the figure painted in place.
    f->Modifiee = false;
    Ensemble roxy;
    roxy.set(4);
    RedessineEnsemble(*f, roxy);
    win16::RunUntilIdle();
    EXPECT_EQ(point(m).X, mx);
    EXPECT_TRUE(f->Modifiee);
    EXPECT_EQ(peintures, 0);
}

// Without a window the update still recomputes and rebuilds, and paints nothing.
TEST_F(Redessins, UpdatesWithoutAWindowPaintNothing) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-3,2) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"
                    "C point de coordonnées (-5,-4) dans le repère Roxy\n"),
              0);
    const int a = Objet("A");
    const auto sauve = f->FenetreHote;
    f->FenetreHote = nullptr;
    f->Modifiee = false;
    peintures = 0;
    SlotValeur(*f, a, 1) = 3;
    Ensemble s;
    s.set(std::size_t(a));
    ActualiseDependants(*f, s);
    RedessineEnsemble(*f, s);
    RedessineMouvement(*f);
    f->TraceActive = true;
    Redessine(*f);
    f->TraceActive = false;
    win16::RunUntilIdle();
    f->FenetreHote = sauve;
    EXPECT_EQ(peintures, 0);
    EXPECT_EQ(f->ContexteDessin, nullptr);
    EXPECT_EQ(Valeur("M", 1), 0);
    // M is recomputed from A at 3 and B at -3, giving (3 − 3)/2 = 0, and its record follows.
    EXPECT_EQ(Dessin(*f, Objet("M"))->as<DessinPoint>().X, XFenetre(*f, 0));
    EXPECT_TRUE(f->Modifiee);
}

// The parameters each kind of free object is moved by.
TEST(ParametresLibresTest, EachKindHasItsSlots) {
    struct Cas {
        std::uint8_t code;
        int premier, compte;
    };
    // Entries are {code, first slot, count}. A count of 0 means the code moves no parameter, and
    // its first slot is 0 too.
    const Cas cas[] = {{1, 1, 2},   {2, 3, 2}, {3, 3, 2},   {4, 3, 1},   {5, 3, 1},   {6, 3, 1},
                       {7, 3, 1},   {8, 3, 1}, {112, 3, 1}, {74, 4, 1},  {75, 4, 1},  {115, 1, 1},
                       {116, 1, 1}, {9, 0, 0}, {113, 0, 0}, {114, 0, 0}, {117, 0, 0}, {0, 0, 0}};
    for (const Cas& c : cas) {
        int premier = -1, compte = -1;
        // Both outputs are preset to -1, so a code that leaves them unwritten fails the check.
        ParametresLibres(c.code, premier, compte);
        EXPECT_EQ((std::array<int, 2>{premier, compte}), (std::array<int, 2>{c.premier, c.compte}))
            << int(c.code);
    }
}

// With Roxy in the set exactly the curve codes wait for the reframing.
TEST(ParametresLibresTest, CurveCodesAndTheirNeighbours) {
    // Checks all 256 codes, so the neighbours of the curve ranges (25, 27, 57, 62, 91, 93, 119 and
    // 123) must all be false.
    for (int code = 0; code < 256; ++code) {
        const bool courbe =
            code == 26 || (code >= 58 && code <= 61) || code == 92 || (code >= 120 && code <= 122);
        EXPECT_EQ(EstCodeCourbe(std::uint8_t(code)), courbe) << code;
    }
}

// Reading ignores what lies past the last object; writing more parameters than
// the places hold still recomputes what was assigned.
TEST_F(Redessins, FreeParametersPastTheEnd) {
    std::string texte;
    for (int k = 0; k < 21; ++k) {
        const std::string n = std::to_string(k);
        texte.append(1, 'P').append(n).append(" point libre\n   Objet libre P").append(n);
        texte.append(", paramètres: ").append(n).append(", 1\n");
    }
    texte += "M milieu du segment [P0P19]\n";
    ASSERT_EQ(Texte(texte), 0);
    Ensemble vide;
    TableValeursLibres v{};
    // An empty set reads no place.
    EXPECT_EQ(LitObjetsLibres(*f, vide, v), 0);
    Ensemble loin;
    loin.set(std::size_t(Objet("P0")));
    // An object number five past the last is skipped, leaving only P0's two places.
    loin.set(std::size_t(f->NombreObjets + 5));
    EXPECT_EQ(LitObjetsLibres(*f, loin, v), 2);

    struct Cas {
        int points, valeurs;
    };
    // Value k is 100 + k, and P19's x is at place 2·19 + 1 = 39, so it gets 138 in every case. Its
    // y gets 139 only when there are 40 values. P20 never gets a place, and M, the midpoint of P0
    // and P19, is (100 + 138)/2 = 119.
    for (const Cas& c : {Cas{21, 40}, Cas{20, 39}, Cas{20, 40}}) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.valeurs << " values");
        Ensemble s;
        for (int k = 0; k < c.points; ++k)
            s.set(std::size_t(Objet("P" + std::to_string(k))));
        std::vector<Real6> valeurs(std::size_t(c.valeurs), 0.0);
        for (int k = 0; k < c.valeurs; ++k)
            valeurs[std::size_t(k)] = 100 + k;
        const Real6 y19 = Valeur("P19", 2);
        const Real6 x20 = Valeur("P20", 1);
        AffecteObjetsLibres(*f, s, valeurs.data(), c.valeurs, true);
        EXPECT_EQ(Valeur("P19", 1), 138);
        EXPECT_EQ(Valeur("P19", 2), c.valeurs == 40 ? 139 : y19);
        EXPECT_EQ(Valeur("P20", 1), x20) << "no place left for it";
        EXPECT_EQ(Valeur("M", 1), (100 + 138) / 2.0) << "what was assigned is recomputed";
        EXPECT_EQ(f->ContexteDessin, nullptr);
    }
}

// A complete redraw starts the records afresh and records no trace; a redraw
// while tracing rebuilds over the old records and records one; either trace mode
// moves the traces with a new size and only then.
TEST_F(Redessins, RedrawsAndResizesWhileTracing) {
    ASSERT_EQ(Texte("A point de coordonnées (1,1) dans le repère Roxy\n"
                    "C point de coordonnées (-2,-1) dans le repère Roxy\n"),
              0);
    const int a = Objet("A");
    f->SelectionTrace.set(std::size_t(a));
    ModeTrace(*f);
    ASSERT_NE(f->TableTraces, nullptr);
    const auto enregistrements = [&] { return f->TableTraces->NombreEnregistrements; };
    const auto n = enregistrements();
    // REDESSINEBRUTAL starts from no records, so no trace is recorded. Redessine then records one
    // trace, giving n + 1.
    REDESSINEBRUTAL(f.get());
    EXPECT_EQ(enregistrements(), n) << "no record to take a trace from";
    peintures = 0;
    Redessine(*f);
    win16::RunUntilIdle();
    EXPECT_EQ(enregistrements(), n + 1);
    EXPECT_EQ(peintures, 0) << "painted over, not erased";
    SortModeTrace(*f);

    struct Cas {
        const char* quoi;
        bool aLaDemande;
        int largeur;
        std::int16_t decalage;
    };
    // Widening from 400 to 600 moves the origin by (600 − 400)/2 = 100 pixels, so the recorded x
    // shifts by 100 in both trace modes. At the same size nothing shifts.
    for (const Cas& c :
         {Cas{"continuous, wider", false, 600, 100}, Cas{"on demand, wider", true, 600, 100},
          Cas{"continuous, same size", false, 400, 0}}) {
        SCOPED_TRACE(c.quoi);
        MoveWindow(fenetre, 0, 0, 400, 300, TRUE);
        win16::RunUntilIdle();
        f->SelectionTrace.set(std::size_t(a));
        c.aLaDemande ? ModeTraceALaDemande(*f) : ModeTrace(*f);
        ASSERT_NE(f->TableTraces, nullptr);
        f->ObjetsFigure[std::size_t(a)].StyleObjet |= kStyleTrace; // asked for, on demand
        EnregistreTrace(*f, a);
        const auto* ring = f->TableTraces->Tampons[std::size_t(a)].get();
        ASSERT_NE(ring, nullptr);
        const Pixel16 avant = std::get<std::vector<Pixel16>>(ring->Entrees)[0];
        peintures = 0;
        MoveWindow(fenetre, 0, 0, c.largeur, 300, TRUE);
        // Sent explicitly so the same-size case, where MoveWindow changes nothing, still goes
        // through the size path.
        Envoie(WM_SIZE);
        win16::RunUntilIdle();
        EXPECT_GT(peintures, 0) << "redrawn in every case";
        const Pixel16 apres = std::get<std::vector<Pixel16>>(ring->Entrees)[0];
        EXPECT_EQ(apres.x, avant.x + c.decalage);
        EXPECT_EQ(apres.y, avant.y);
        SortModeTrace(*f);
    }
}

// A piloting step rebuilds what depends on the piloted object, what a marked
// cadre limits and the labels with a value, and nothing else.
TEST_F(Redessins, APilotingStepRebuildsWhatFollowsThePilot) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-3,2) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"
                    "Q point de coordonnées (-5,-4) dans le repère Roxy\n"
                    "R point de coordonnées (2,-3) dans le repère Roxy\n"
                    "D point de coordonnées (3,3) dans le repère Roxy\n"
                    "E point de coordonnées (-4,-4) dans le repère Roxy\n"
                    "K cadre de diagonale [DE]\n"),
              0);
    const int m = Objet("M"), q = Objet("Q"), r = Objet("R"), k = Objet("K");
    // M and K carry the pilot-dependence flag, and R is limited by K. Q has neither.
    f->ObjetsFigure[std::size_t(m)].Drapeaux |= kDrapeauDependDuPilote;
    f->ObjetsFigure[std::size_t(k)].Drapeaux |= kDrapeauDependDuPilote;
    f->ObjetsFigure[std::size_t(r)].CadreLimite = std::uint8_t(k);
    RedessineBrutal(*f);
    win16::RunUntilIdle();
    const auto x = [&](int i) { return Dessin(*f, i)->as<DessinPoint>().X; };
    // Each of M, Q and R gets the first value 1 by hand. Only the rebuilt records show
    // XFenetre(1); Q keeps -5.
    for (int i : {m, q, r})
        SlotValeur(*f, i, 1) = 1;
    f->Modifiee = false;
    peintures = 0;
    RedessineMouvement(*f);
    win16::RunUntilIdle();
    const std::int16_t nouveau = XFenetre(*f, 1);
    EXPECT_EQ(x(m), nouveau) << "depends on the pilot";
    EXPECT_EQ(x(r), nouveau) << "limited by a cadre that does";
    EXPECT_EQ(x(q), XFenetre(*f, -5)) << "unrelated";
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(peintures, 0);
    EXPECT_EQ(f->ContexteDessin, nullptr);
}

// Dependants are recomputed in number order, each from the new values of those
// before it.
TEST_F(Redessins, DependantsAreRecomputedInNumberOrder) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-3,2) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"
                    "C point de coordonnées (-5,-4) dans le repère Roxy\n"
                    "N milieu du segment [MC]\n"),
              0);
    const Real6 xy[] = {3, 1};
    Ensemble s;
    s.set(std::size_t(Objet("A")));
    AffecteObjetsLibres(*f, s, xy, 2, true);
    // A goes to (3,1) and B is at (-3,2), so M is (0, 1.5). N, the midpoint of M and C(-5,-4), is
    // ((0 − 5)/2, (1.5 − 4)/2) = (-2.5, -1.25), which holds only if M was recomputed first.
    EXPECT_EQ(
        (std::array<Real6, 4>{Valeur("M", 1), Valeur("M", 2), Valeur("N", 1), Valeur("N", 2)}),
        (std::array<Real6, 4>{0, 1.5, -2.5, -1.25}));
}

// The time the clock lambda returns; each case sets it before its message.
HeureDuJour heureFixe;

// How many key-downs, characters and ticks still wait in the queue.
struct Attente {
    int touches, caracteres, minuteries;
    // The defaulted comparison checks all three counts at once, so EXPECT_EQ can compare an
    // Attente.
    friend bool operator==(const Attente&, const Attente&) = default;
};

// Each message through the entry, with key-downs, characters and ticks of two
// timers waiting in the window's queue: what it answers, what it leaves of the
// host's record, which waiting messages it drops, and what the clock shows.
TEST_F(Messages, EachMessageAnswersAndDropsOnlyWhatItShould) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"), 0);
    std::uint8_t ensemble[32] = {};
    ensemble[1] = 2; // object 9 piloted by the arrows
    ASSERT_TRUE(Envoie(WM_COMMAND, 123, reinterpret_cast<LPARAM>(ensemble)));
    const auto sauve = Construction();
    // Only id 12 is a repetition.
    Construction().TopRepetition = [](Figure&, std::uint16_t id) { return id == 12; };
    Horloge() = [] { return heureFixe; };
    // Allows exports, so a clock tick can tell the host of its movement.
    f->ExportationAutorisee = true;
    struct Cas {
        const char* quoi;
        UINT message;
        WPARAM w;
        bool modal, hote, reponse;
        HeureDuJour heure;
        Attente reste;
        Real6 horloge; // -1: the clock keeps its value
    };
    const HeureDuJour midi{12, 0, 0, 0};
    // Two of each are queued per case. tout means nothing was dropped; sansMinuterie means both
    // timer ticks were dropped.
    const Attente tout{2, 2, 2}, sansMinuterie{2, 2, 0};
    // Clock values in seconds: 14:03:25.47 gives 14·3600 + 3·60 + 25.47 = 50605.47, 23:59:59.99
    // gives 86399.99 and noon gives 43200. A key-down drops the queued key-downs even when it
    // answers false, as for 'Q'.
    const Cas cas[] = {
        {"key-down", WM_KEYDOWN, VK_F4, false, true, true, midi, {0, 2, 2}, -1},
        {"unknown key-down", WM_KEYDOWN, 'Q', false, true, false, midi, {0, 2, 2}, -1},
        {"key-up of a letter", WM_KEYUP, 'A', false, true, true, midi, tout, -1},
        {"key-up of Shift", WM_KEYUP, VK_SHIFT, false, true, true, midi, tout, -1},
        {"double click", WM_LBUTTONDBLCLK, 0, false, true, true, midi, tout, -1},
        {"middle button", WM_MBUTTONDOWN, 0, false, true, true, midi, tout, -1},
        {"message of the host", 1300, 0, false, true, true, midi, tout, -1},
        {"deferred key passed back", kMsgToucheDifferee, 'A', false, true, true, midi, tout, -1},
        {"timer above the clock", WM_TIMER, 272, false, true, true, midi, tout, -1},
        {"the frame's timer", WM_TIMER, 3333, false, true, true, midi, tout, -1},
        {"highest timer", WM_TIMER, 65535, false, true, true, midi, tout, -1},
        {"clock under a modal tool", WM_TIMER, 271, true, true, true, midi, tout, -1},
        {"repetition under a modal tool", WM_TIMER, 12, true, true, true, midi, tout, -1},
        {"repetition step", WM_TIMER, 12, false, true, true, midi, sansMinuterie, -1},
        {"clock at midnight", WM_TIMER, 271, false, true, true, {0, 0, 0, 0}, sansMinuterie, 0},
        {"clock at the day's end",
         WM_TIMER,
         271,
         false,
         true,
         true,
         {23, 59, 59, 99},
         sansMinuterie,
         86399.99},
        {"clock", WM_TIMER, 271, false, true, true, {14, 3, 25, 47}, sansMinuterie, 50605.47},
        {"timer 0 names no repetition", WM_TIMER, 0, false, true, true, midi, sansMinuterie, 43200},
        {"timer 270 names no repetition", WM_TIMER, 270, false, true, true, midi, sansMinuterie,
         43200},
        {"clock without a host window", WM_TIMER, 271, false, false, true, midi, tout, 43200},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        win16::RunUntilIdle();
        recus.clear();
        // -5 shows the clock was not touched; cases with horloge -1 expect it still there.
        SlotValeur(*f, 8, 1) = -5;
        heureFixe = c.heure;
        f->FenetreModale = c.modal;
        // Each round posts a right arrow, a 'Z' and a tick: first of timer 999, then of the
        // clock's 271.
        for (int k = 0; k < 2; ++k) {
            PostMessage(fenetre, WM_KEYDOWN, VK_RIGHT, 0);
            PostMessage(fenetre, WM_CHAR, 'Z', 0);
            PostMessage(fenetre, WM_TIMER, k ? kMinuterieHorloge : 999, 0);
        }
        if (!c.hote)
            f->FenetreHote = nullptr;
        // Set before every message; the entry must clear it because Shift is up.
        kormila::Messages().MajEnfoncee = true;
        // The record's lParam and resultat are checked below to be unchanged after the call.
        KormilaMessageFenetre msg{fenetre, c.message, c.w, 0x00280078, 0x12345678};
        EXPECT_EQ(TRAITEMESSAGEQV(f.get(), &msg) != 0, c.reponse);
        EXPECT_FALSE(kormila::Messages().MajEnfoncee) << "Shift is up, whatever the message";
        f->FenetreHote = fenetre;
        f->FenetreModale = false;
        // The engine writes nothing back into the record but for a text to run.
        EXPECT_EQ(msg.destinataire, fenetre);
        EXPECT_EQ(msg.message, c.message);
        EXPECT_EQ(msg.wParam, c.w);
        EXPECT_EQ(msg.lParam, 0x00280078);
        EXPECT_EQ(msg.resultat, 0x12345678);
        Attente reste{};
        MSG m;
        // Removes and counts what is left of each kind in the queue.
        while (PeekMessage(&m, fenetre, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            ++reste.touches;
        while (PeekMessage(&m, fenetre, WM_CHAR, WM_CHAR, PM_REMOVE))
            ++reste.caracteres;
        while (PeekMessage(&m, fenetre, WM_TIMER, WM_TIMER, PM_REMOVE))
            ++reste.minuteries;
        EXPECT_EQ(reste, c.reste);
        if (c.horloge < 0) {
            EXPECT_EQ(ValeurObjet1(*f, 8), -5);
        } else {
            EXPECT_NEAR(ValeurObjet1(*f, 8), c.horloge, 1e-6);
        }
        // A clock tick tells the host of the movement it exported.
        const std::vector<MessageRecu> exporte{{kMsgMouvementExporte, kMouvementHorloge, 0}};
        EXPECT_EQ(Recus(kMsgMouvementExporte),
                  c.horloge >= 0 && c.hote ? exporte : std::vector<MessageRecu>{});
    }

    // Shift held down is seen on any message, even one the engine ignores.
    display->key_press(host::scan::LeftShift);
    win16::RunUntilIdle();
    EXPECT_TRUE(Envoie(1300));
    EXPECT_TRUE(kormila::Messages().MajEnfoncee);
    display->key_release(host::scan::LeftShift);
    win16::RunUntilIdle();

    // A key-down handled while more wait moves the piloted point one step only.
    const Real6 x0 = Valeur("A", 1);
    for (int k = 0; k < 3; ++k)
        PostMessage(fenetre, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_TRUE(Envoie(WM_KEYDOWN, VK_RIGHT));
    win16::RunUntilIdle();
    const Real6 x1 = Valeur("A", 1);
    ASSERT_TRUE(Envoie(WM_KEYDOWN, VK_RIGHT));
    EXPECT_NE(x1, x0);
    // Equal steps: the first handled key-down moved A one step and dropped the three queued ones,
    // and the second moved it one more.
    EXPECT_DOUBLE_EQ(Valeur("A", 1) - x1, x1 - x0);

    f->ExportationAutorisee = false;
    Construction() = sauve;
    Horloge() = &DixHeures;

    // A text to run: a failure leaves the figure unmarked; without a host window
    // an empty text still runs and leaves only the predefined objects.
    f->Modifiee = false;
    win16::AnswerMessageBoxes({IDOK});
    const std::string faux = test::Cp("F n'importe quoi\n");
    KormilaMessageFenetre msg{fenetre, kMsgExecuteTexte, 0, reinterpret_cast<LPARAM>(faux.c_str()),
                              0x12345678};
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    // 1 is the failing line; it is the only one.
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.resultat, 0x12345678);
    EXPECT_FALSE(f->Modifiee);
    EXPECT_NE(Objet("A"), 0);
    f->FenetreHote = nullptr;
    // An empty text replaces the figure with no user object.
    msg.lParam = reinterpret_cast<LPARAM>("");
    EXPECT_TRUE(TRAITEMESSAGEQV(f.get(), &msg));
    f->FenetreHote = fenetre;
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(Objet("A"), 0);
    // 8 objects, the predefined ones only.
    EXPECT_EQ(f->NombreObjets, 8);
}

} // namespace
} // namespace kormila
