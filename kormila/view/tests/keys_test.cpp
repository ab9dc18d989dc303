// Keys, characters and figure commands through the host window, with the action
// journal they write.
#include <filesystem>
#include <fstream>
#include <functional>

#include "host_window.h"
#include "keys.h"
#include "style.h"
#include "undo_store.h"
#include "view_toggles.h"

namespace kormila {
namespace {

using test::FenetreFigure;
using test::MessageRecu;

// Arrow codes recorded by the PiloteClavier lambda of the arrows test. The list is a global
// because that lambda captures nothing. SetUp empties it before each test.
std::vector<std::uint8_t> pilotages;
// Counts calls to the SortModeTrace lambda installed in SetUp, so the Esc tests can tell how many
// times a trace mode was left. SetUp sets it back to 0.
int sortiesTrace = 0;

// Fixture over FenetreFigure that drives the window with keys, characters and WM_COMMAND messages.
// It saves the Construction and Vue services before each test and puts them back after. It also
// reads the action journal back from disk.
class Touches : public FenetreFigure {
protected:
    // The base SetUp runs first and the services are copied after it, so TearDown restores the
    // state the base built rather than an older one.
    void SetUp() override {
        FenetreFigure::SetUp();
        pilotages.clear();
        sortiesTrace = 0;
        // Tests overwrite single callbacks of Construction() and Vue(). These copies let TearDown,
        // and the case loop of EachKeyAndCommandCaseByCase, undo every overwrite at once.
        sauve = Construction();
        sauveVue = Vue();
        // Leaving a trace mode is replaced by a lambda that counts the call and clears both trace
        // flags, so Esc can be checked without the view's own work.
        Vue().SortModeTrace = [](Figure& f) {
            ++sortiesTrace;
            f.TraceActive = f.TraceDemandeActive = false;
        };
    }
    // The services are restored before the base TearDown, in the reverse order of SetUp.
    void TearDown() override {
        Construction() = sauve;
        Vue() = sauveVue;
        FenetreFigure::TearDown();
    }
    // Each input helper runs the queue until idle, so anything the key posted (deferred keys, host
    // messages) is handled before the test looks.
    void Touche(std::uint16_t scancode) {
        display->key(scancode);
        win16::RunUntilIdle();
    }
    // Typed text reaches the window as characters rather than key-downs, which the window maps to
    // other codes.
    void Caracteres(std::string_view texte) {
        display->text(texte);
        win16::RunUntilIdle();
    }
    // Sends a figure command with its object set packed into a 32-byte bit set, one bit per object
    // number 0 to 255. With avecEnsemble false the LPARAM is 0, which is the "no set" case.
    // Returns the window's answer.
    bool Commande(WPARAM numero, std::initializer_list<int> objets = {}, bool avecEnsemble = true) {
        std::uint8_t octets[32] = {};
        // Object i sets bit i % 8 of byte i / 8. For example, object 10 sets bit 2 of byte 1, so
        // byte 1 becomes 4.
        for (int i : objets)
            octets[i / 8] = static_cast<std::uint8_t>(octets[i / 8] | (1 << (i % 8)));
        // The set lives in this stack frame, so the pointer is valid only during the synchronous
        // Envoie.
        return Envoie(WM_COMMAND, numero, avecEnsemble ? reinterpret_cast<LPARAM>(octets) : 0);
    }
    // Points the journal at a fresh empty file and turns journaling on. Lines written before this
    // call never reach the file the test reads.
    void OuvreJournal() {
        // When TEST_OUTPUT_DIR is set the journals stay there for inspection. Otherwise gtest's
        // temporary directory is used.
        const char* dossier = std::getenv("TEST_OUTPUT_DIR");
        // One file per test: ctest runs the tests of this file side by side.
        const std::string nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        journal = std::filesystem::path(dossier ? dossier : ::testing::TempDir()) /
                  ("journal_" + nom + ".txt");
        // Removing and then recreating the file leaves it empty, so Journal() returns only lines
        // written since. The case loop calls this once per case.
        std::filesystem::remove(journal);
        std::ofstream(journal).close();
        // The path is stored in a CountedString<153> with Overflow::Cut rather than being refused
        // when it is long.
        f->FichierJournal = core::CountedString<153>::from(journal.string(), core::Overflow::Cut);
        f->JournalActions = true;
    }
    // The journal's lines (each one a NUL-terminated CR LF line).
    std::vector<std::string> Journal() {
        // The file is read in binary so the CR, LF and NUL bytes stay as written.
        std::ifstream in(journal, std::ios::binary);
        const std::string contenu((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> lignes;
        std::size_t debut = 0;
        // Splits at each NUL and drops the first two bytes of each chunk. For example, "\r\nAB\0"
        // gives the line "AB". Bytes after the last NUL are not returned.
        for (std::size_t k = 0; k < contenu.size(); ++k)
            if (contenu[k] == '\0') {
                // debut + 2 skips the two bytes before the text, and k - debut - 2 is the text's
                // length up to the NUL.
                lignes.push_back(contenu.substr(debut + 2, k - debut - 2));
                debut = k + 1;
            }
        return lignes;
    }

    // Service copies taken in SetUp. They are also the source of original callbacks, as in the F7
    // case and the nothing-piloted case.
    ServicesConstruction sauve;
    ServicesVue sauveVue;
    // Path of the current test's journal, set by OuvreJournal and read by Journal.
    std::filesystem::path journal;
};

using Lignes = std::vector<std::string>;

// F4 hides point names and F6 draws Roxy (object 4). Each tells the host with a WM_COMMAND
// carrying kMarqueSansBascule. F1 and F2 ask the host for 224 and 124 with lParam 0.
TEST_F(Touches, FunctionKeysToggleAndTellTheHost) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"), 0);
    Touche(host::scan::F4);
    EXPECT_FALSE(f->NomsPointsAffiches);
    Touche(host::scan::F6);
    EXPECT_TRUE(EstDessine(f->ObjetsFigure[4].StyleObjet));
    EXPECT_EQ(recus, (std::vector<MessageRecu>{{WM_COMMAND, 126, kMarqueSansBascule},
                                               {WM_COMMAND, 128, kMarqueSansBascule}}));
    // Roxy being drawn shows on screen: after F6 the pixel at (200, 10) differs from 0xFFFFFF.
    EXPECT_NE(Ecran(200, 10), 0xFFFFFFu) << "Roxy's axis is painted";
    // SepareNoms refuses while names are hidden, which F4 has just done.
    EXPECT_FALSE(SepareNoms(*f)) << "F5 with the names hidden";

    recus.clear();
    Touche(host::scan::F1);
    Touche(host::scan::F2);
    // recus was cleared just before, so only the two function keys' messages are compared.
    EXPECT_EQ(recus, (std::vector<MessageRecu>{{WM_COMMAND, 224, 0}, {WM_COMMAND, 124, 0}}));

    // Not allowed, or Roxy protected: nothing.
    f->OptionsAutorisees.reset(126);
    // With option 126 withdrawn from OptionsAutorisees, F4 does not toggle, so the names stay
    // hidden.
    Touche(host::scan::F4);
    EXPECT_FALSE(f->NomsPointsAffiches);
    // Protected Roxy makes BasculeRoxy refuse, leaving its style as it is.
    f->ObjetsFigure[4].Drapeaux |= kDrapeauProtege;
    EXPECT_FALSE(BasculeRoxy(*f));
}

// Two points 0.1 apart, each with names above and to the right, have overlapping names. F5 moves
// B's name to the other side and marks the figure modified.
TEST_F(Touches, F5SeparesOverlappingNames) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "Objet dessinable A, particularités: nom au-dessus, nom à droite\n"
                    "B point de coordonnées (0.1,0) dans le repère Roxy\n"
                    "Objet dessinable B, particularités: nom au-dessus, nom à droite\n"),
              0);
    // The name's y is copied into an int before F5, so the comparison uses the value from before
    // the key.
    const auto& b = Dessin(*f, Objet("B"))->as<DessinPoint>();
    const int y = b.YNom;
    Touche(host::scan::F5);
    EXPECT_NE(Dessin(*f, Objet("B"))->as<DessinPoint>().YNom, y) << "flipped to the other side";
    EXPECT_TRUE(f->Modifiee);
    // In the continuous trace mode SepareNoms answers false.
    f->TraceActive = true;
    EXPECT_FALSE(SepareNoms(*f));
    f->TraceActive = false;
}

// Shift+Right moves Cadrage[1] by +5 and Shift+Up moves Cadrage[2] by -5. '>' divides the scale
// Cadrage[0] by 0.98 and '<' multiplies it back, so 20 becomes about 20.408 and then 20 again.
TEST_F(Touches, ShiftArrowsPanAndAnglesZoom) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"), 0);
    // Each key-down drops the ones queued behind it: the keys come one by one.
    display->key_press(host::scan::LeftShift);
    // Shift goes in as its own key press, held while the two arrows arrive, and is released only
    // afterwards.
    win16::RunUntilIdle();
    Touche(host::scan::Right);
    Touche(host::scan::Up);
    display->key_release(host::scan::LeftShift);
    win16::RunUntilIdle();
    // Both offsets start at 0, so one Shift+Right gives 5 and one Shift+Up gives -5.
    EXPECT_EQ(f->Cadrage[1], 5);
    EXPECT_EQ(f->Cadrage[2], -5);
    Caracteres(">");
    // EXPECT_DOUBLE_EQ allows for the rounding of the division by 0.98.
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    Caracteres("<");
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20);
    // '<' is option 134. Once it is withdrawn, TraiteTouche refuses the key.
    f->OptionsAutorisees.reset(134);
    EXPECT_FALSE(TraiteTouche(*f, '<'));
}

// After 123 selects A for piloting, each arrow moves A through PiloteClavier and adds to a count.
// That count is written as a journal line when the next command arrives.
TEST_F(Touches, ArrowsPilotAndTheNextCommandWritesTheLastArrowsCount) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-2,-1) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"),
              0);
    // A is selected before OuvreJournal, which keeps the selection line out of the journal checked
    // at the end.
    EXPECT_TRUE(Commande(123, {Objet("A")}));
    OuvreJournal();
    // A's second value is read before the arrows, to compare after them.
    const Real6 y = Valeur("A", 2);
    for (int k = 0; k < 3; ++k)
        Touche(host::scan::Up);
    EXPECT_GT(Valeur("A", 2), y) << "the piloted point went up";
    // B sits at y = -1, so once A has moved the midpoint M has y = (yA - 1) / 2.
    EXPECT_DOUBLE_EQ(Valeur("M", 2), (Valeur("A", 2) - 1) / 2) << "and its dependant followed";
    // From here the arrows only record their code: up reaches the pilot as 2 and down as 3.
    Construction().PiloteClavier = [](Figure&, std::uint8_t fleche) {
        pilotages.push_back(fleche);
        return true;
    };
    // This 129 writes the line for the three real up arrows, then its own line.
    EXPECT_TRUE(Commande(129));
    Touche(host::scan::Up);
    Touche(host::scan::Up);
    Touche(host::scan::Down);
    // Up, up, down: down becomes the pending arrow while up keeps its count of 2.
    EXPECT_EQ(pilotages, (std::vector<std::uint8_t>{2, 2, 3}));
    Caracteres(">");
    // Only the last arrow's count is written, at the next command; the up arrow
    // keeps its two presses and adds the next one to them.
    EXPECT_TRUE(Commande(129));
    Touche(host::scan::Up);
    EXPECT_TRUE(Commande(129));
    // There are seven lines. Each 129 writes the pending arrow's line and then its own, while '>'
    // writes its line at once.
    EXPECT_EQ(Journal(), (Lignes{"D\xE9place A avec la fl\xE8"
                                 "che vers le haut 3 fois",
                                 "Trace/Non trace", "Agrandissement de la figure",
                                 "D\xE9place A avec la fl\xE8"
                                 "che vers le bas 1 fois",
                                 "Trace/Non trace",
                                 "D\xE9place A avec la fl\xE8"
                                 "che vers le haut 3 fois",
                                 "Trace/Non trace"}));
    // Once the last arrow line is written, every count and the pending arrow are back to 0.
    EXPECT_EQ(f->CompteursFleches, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(f->FlecheEnAttente, 0);
    // A key run for the host writes nothing.
    EXECUTETOUCHE(f.get(), '<');
    // The journal still has seven lines after the host-run '<'.
    EXPECT_EQ(Journal().size(), 7u);
}

// INTERDITTOUCHES stops '>' typed at the window, but EXECUTETOUCHE still runs it. Dragging,
// panning or a modal window make TraiteTouche refuse keys, and Ctrl+B is refused while a
// repetition runs.
TEST_F(Touches, ForbiddenKeysGrabsAndModalToolsStopKeys) {
    INTERDITTOUCHES(f.get(), ">");
    Caracteres(">");
    EXPECT_EQ(f->Cadrage[0], 20);
    // EXECUTETOUCHE is not stopped by the forbidden set: the scale goes from 20 to 20/0.98.
    EXPECT_TRUE(EXECUTETOUCHE(f.get(), '>'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);

    // Each state flag is set alone and cleared after, so each refusal is tested by itself.
    for (bool* etat : {&f->GlisseObjet, &f->GlisseFond, &f->FenetreModale}) {
        *etat = true;
        EXPECT_FALSE(TraiteTouche(*f, '<'));
        *etat = false;
    }
    f->RepetitionEnCours = true;
    // 130 is what character 2 (Ctrl+B) becomes: the character plus 128.
    EXPECT_FALSE(TraiteTouche(*f, 130)) << "Ctrl+B while a repetition runs";
    f->RepetitionEnCours = false;
    EXPECT_TRUE(TraiteTouche(*f, 130));
    // Ctrl+B asks the host for command 127 with lParam 0. Recus keeps only the WM_COMMAND
    // messages.
    EXPECT_EQ(Recus(WM_COMMAND), (std::vector<MessageRecu>{{WM_COMMAND, 127, 0}}));
}

// Keys handed back to the host: the window's key waits in the host's queue as
// message 2029, acts only when the host runs it, and the reset ends the deferral.
TEST_F(Touches, DeferredKeysGoBackToTheHostAndActWhenItRunsThem) {
    // With TouchesDiffereesHote set, the window posts each key back as kMsgToucheDifferee with the
    // key's code as wParam: '>' and 2 for the up arrow.
    f->TouchesDiffereesHote = true;
    Caracteres(">");
    Touche(host::scan::Up);
    EXPECT_EQ(f->Cadrage[0], 20) << "not handled now";
    EXPECT_EQ(Recus(kMsgToucheDifferee), (std::vector<MessageRecu>{{kMsgToucheDifferee, '>', 0},
                                                                    {kMsgToucheDifferee, 2, 0}}));
    // When the host runs the key through EXECUTETOUCHE it acts, and it is not posted a second
    // time.
    EXPECT_TRUE(EXECUTETOUCHE(f.get(), '>'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    EXPECT_EQ(Recus(kMsgToucheDifferee).size(), 2u) << "a key the host runs is not sent back";

    // Without a window there is no one to hand it to: it acts at once.
    f->FenetreHote = nullptr;
    // With FenetreHote null, TraiteTouche acts at once although deferral is still on: the scale
    // returns to 20.
    EXPECT_TRUE(TraiteTouche(*f, '<'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20);
    f->FenetreHote = fenetre;

    // InitialiseFigure clears TouchesDiffereesHote, so '>' acts and nothing more is posted.
    InitialiseFigure(*f);
    EXPECT_FALSE(f->TouchesDiffereesHote);
    Caracteres(">");
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    EXPECT_EQ(Recus(kMsgToucheDifferee).size(), 2u);
}

// Esc in the on-demand trace mode calls SortModeTrace once and sends 130 with kMarqueSansBascule.
// A second Esc finds no mode to leave and answers false.
TEST_F(Touches, EscLeavesTheTraceModeAndTellsTheHost) {
    f->TraceDemandeActive = true;
    Touche(host::scan::Escape);
    EXPECT_EQ(sortiesTrace, 1);
    EXPECT_EQ(Recus(WM_COMMAND), (std::vector<MessageRecu>{{WM_COMMAND, 130, kMarqueSansBascule}}));
    EXPECT_FALSE(TraiteTouche(*f, 27)) << "nothing left to leave";

    // With a repetition running: the key-down stops it, its character leaves the trace.
    Construction().ArreteRepetitions = [](Figure& g) { g.RepetitionEnCours = false; };
    // The Esc key-down calls ArreteRepetitions, replaced here to clear RepetitionEnCours. The Esc
    // character 27 that follows then leaves the continuous mode, so sortiesTrace reaches 2.
    f->RepetitionEnCours = true;
    f->TraceActive = true;
    Touche(host::scan::Escape);
    EXPECT_FALSE(f->RepetitionEnCours);
    EXPECT_FALSE(f->TraceActive);
    EXPECT_EQ(sortiesTrace, 2);
}

// Globals for the captureless lambdas below: calls to MarqueObjetsTraces, and codes passed to
// ExecuteCommandesFigure. SetUp does not touch them, so each test clears them itself.
int tracesMarquees = 0;
std::vector<std::uint8_t> commandesTouche;

// 'z' reaches ExecuteCommandesFigure as 'Z'. Enter in the on-demand trace mode calls
// MarqueObjetsTraces and runs no command. '+' posts kMsgPilotageClavier when MultipliePasPilotage
// answers true.
TEST_F(Touches, EnterMarksATraceStepAndThePilotStepTellsTheHost) {
    tracesMarquees = 0;
    commandesTouche.clear();
    Construction().MarqueObjetsTraces = [](Figure&) { ++tracesMarquees; };
    Construction().ExecuteCommandesFigure = [](Figure&, std::uint8_t touche) {
        commandesTouche.push_back(touche);
        return true;
    };
    // The window raises the letter, so the command objects see 'Z'.
    Caracteres("z");
    EXPECT_EQ(commandesTouche, (std::vector<std::uint8_t>{'Z'}));
    f->TraceDemandeActive = true;
    // TraceDemandeActive set just before makes Enter mark a trace step.
    Touche(host::scan::Enter);
    EXPECT_EQ(tracesMarquees, 1);
    EXPECT_EQ(commandesTouche.size(), 1u) << "Enter never runs a command object";

    // The lambda captures nothing, so it reads this static, and the test can change its answer
    // later.
    static bool pasChange = true;
    Construction().MultipliePasPilotage = [](Figure&, Real6) { return pasChange; };
    // The answer is checked on the synchronous send; the post is counted only after the queue
    // runs.
    EXPECT_TRUE(Envoie(WM_CHAR, '+'));
    win16::RunUntilIdle();
    // The message is posted with wParam 0 and lParam 1014.
    EXPECT_EQ(Recus(kMsgPilotageClavier),
              (std::vector<MessageRecu>{{kMsgPilotageClavier, 0, 1014}}));
    pasChange = false;
    // When MultipliePasPilotage answers false, '-' answers false and posts nothing.
    EXPECT_FALSE(TraiteTouche(*f, '-'));
    win16::RunUntilIdle();
    EXPECT_EQ(Recus(kMsgPilotageClavier).size(), 1u) << "a step that cannot change posts nothing";
}

// The code each key or character reaches the command objects with.
TEST_F(Touches, KeysReachTheCommandObjectsWithTheirCodes) {
    // Each case sends one message and expects either no command or exactly one code.
    commandesTouche.clear();
    Construction().ExecuteCommandesFigure = [](Figure&, std::uint8_t touche) {
        commandesTouche.push_back(touche);
        return true;
    };
    // One message and its expected result: code is the byte ExecuteCommandesFigure should receive,
    // and reponse is the window's answer.
    struct Cas {
        UINT message;
        WPARAM w;
        int code; // -1: none reaches them
        bool reponse;
    };
    // F1 is 215 elsewhere, so Fn arrives as 214 + n: F7 is 221, F12 is 226. Letter and Ctrl
    // key-downs give nothing. 'a' is raised to 'A'. Characters 8, 9 and 10 become 136, 137 and
    // 138, the character plus 128. 300, 0xE9 and 255 run nothing.
    const Cas cas[] = {
        {WM_KEYDOWN, VK_F7, 221, true}, {WM_KEYDOWN, VK_F12, 226, true},
        {WM_KEYDOWN, 'A', -1, false},   {WM_KEYDOWN, VK_CONTROL, -1, false},
        {WM_CHAR, 'a', 'A', true},      {WM_CHAR, 9, 137, true},
        {WM_CHAR, 8, 136, true},        {WM_CHAR, 10, 138, true},
        {WM_CHAR, 300, -1, false},      {WM_CHAR, 0xE9, -1, false},
        {WM_CHAR, 255, -1, false}, // how a command without a key is stored
        {WM_CHAR, '7', '7', true},
    };
    for (const Cas& c : cas) {
        commandesTouche.clear();
        // c.w goes into the failure message to name the case that failed.
        EXPECT_EQ(Envoie(c.message, c.w), c.reponse) << c.w;
        EXPECT_EQ(commandesTouche, c.code < 0 ? std::vector<std::uint8_t>{}
                                              : std::vector<std::uint8_t>{std::uint8_t(c.code)})
            << c.w;
    }
    // Enter outside a trace mode: handled, its character dropped, nothing run.
    commandesTouche.clear();
    // The Enter key-down answers true with no trace mode active. The character 13 that follows is
    // then dropped and answers false.
    EXPECT_TRUE(Envoie(WM_KEYDOWN, VK_RETURN));
    EXPECT_FALSE(Envoie(WM_CHAR, 13));
    EXPECT_TRUE(commandesTouche.empty());
    // A modal tool of the host stops keys and characters.
    f->ChoixObjetsOuvert = true;
    // With ChoixObjetsOuvert set, both the F7 key-down and the 'a' character answer false.
    EXPECT_FALSE(Envoie(WM_KEYDOWN, VK_F7));
    EXPECT_FALSE(Envoie(WM_CHAR, 'a'));
    f->ChoixObjetsOuvert = false;
    EXPECT_TRUE(commandesTouche.empty());
}

// Each figure command's effect, answer and journal line.
TEST_F(Touches, EachFigureCommandWritesItsLine) {
    // Each case sends one command with its set, checks the set's bytes are unchanged, checks the
    // effect on the figure, and compares the journal line it adds.
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point libre\n   Objet libre B, paramètres: 2, 1\n"),
              0);
    const int a = Objet("A"), b = Objet("B");
    OuvreJournal();
    // The journal line expected from most of the commands below.
    const std::string espion = "Phrase de l'espion non pr\xEAte dans QvPoste";
    // One case: the command, its object set, the expected answer, the line (empty for none) and a
    // predicate over the figure after the command.
    struct Cas {
        WPARAM commande;
        std::vector<int> objets;
        bool reponse;
        std::string ligne; // empty: none
        std::function<bool(Figure&)> effet;
    };
    // 155 and 158 take object 1 along with a point, 145 and 132 answer false and write nothing,
    // and 141 and 170 both write the undo line.
    const Cas cas[] = {
        {126,
         {},
         true,
         "S\xE9lection lettres visibles/invisibles",
         [](Figure& g) { return !g.NomsPointsAffiches; }},
        {128, {}, true, espion, [](Figure& g) { return EstDessine(g.ObjetsFigure[4].StyleObjet); }},
        {131,
         {a},
         true,
         espion,
         [a](Figure& g) {
             return g.SelectionTrace.test(std::size_t(a)) && g.SelectionTrace.count() == 1;
         }},
        {146,
         {a},
         true,
         espion,
         [a](Figure& g) { return EstProtege(g.ObjetsFigure[std::size_t(a)]); }},
        {159,
         {a},
         true,
         espion,
         [a](Figure& g) { return !EstProtege(g.ObjetsFigure[std::size_t(a)]); }},
        {155,
         {1, a},
         true,
         espion,
         [a](Figure& g) { return LibreBloque(g.ObjetsFigure[std::size_t(a)]); }},
        {156,
         {a},
         true,
         espion,
         [a](Figure& g) { return !LibreBloque(g.ObjetsFigure[std::size_t(a)]); }},
        {158,
         {1, b},
         true,
         espion,
         [b](Figure& g) {
             return AccesInterdit(g.ObjetsFigure[1]) &&
                    AccesInterdit(g.ObjetsFigure[std::size_t(b)]);
         }},
        {157,
         {1, b},
         true,
         espion,
         [b](Figure& g) {
             return !AccesInterdit(g.ObjetsFigure[1]) &&
                    !AccesInterdit(g.ObjetsFigure[std::size_t(b)]);
         }},
        {145, {}, false, "", [](Figure&) { return true; }},
        {133, {}, true, "Agrandissement de la figure", [](Figure& g) { return g.Cadrage[0] > 20; }},
        {134,
         {},
         true,
         "Diminution de la figure",
         [](Figure& g) { return std::abs(g.Cadrage[0] - 20) < 1e-9; }},
        {135,
         {},
         true,
         "S\xE9lection cadrage initial",
         [](Figure& g) { return g.Cadrage == g.CadrageInitial; }},
        {141, {}, true, "Annuler", [](Figure&) { return true; }},
        {170, {}, true, "Annuler", [](Figure&) { return true; }},
        {132, {}, false, "", [](Figure&) { return true; }},
    };
    // All cases share one figure, so each starts from the one before: 134 expects the scale back
    // at 20 after 133.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        std::uint8_t octets[32] = {};
        for (int i : c.objets)
            octets[i / 8] = static_cast<std::uint8_t>(octets[i / 8] | (1 << (i % 8)));
        // A copy of the bytes taken before sending shows whether the window wrote into the set.
        const std::array<std::uint8_t, 32> avant = std::to_array(octets);
        const auto lignes = Journal().size();
        // Cleared so each case starts unmodified.
        f->Modifiee = false;
        EXPECT_EQ(Envoie(WM_COMMAND, c.commande, reinterpret_cast<LPARAM>(octets)), c.reponse);
        EXPECT_EQ(std::to_array(octets), avant) << "the set is never written";
        EXPECT_TRUE(c.effet(*f));
        const auto j = Journal();
        // An empty expected line means the journal must not grow. Otherwise exactly one line is
        // added and it must match.
        if (c.ligne.empty()) {
            EXPECT_EQ(j.size(), lignes);
        } else {
            ASSERT_EQ(j.size(), lignes + 1);
            EXPECT_EQ(j.back(), c.ligne);
        }
    }
    // The piloting step's keys write their lines; a pending arrow without a
    // piloted object writes none.
    Construction().MultipliePasPilotage = [](Figure&, Real6) { return true; };
    // With MultipliePasPilotage answering true, '+' and '-' each write their line at once.
    Caracteres("+");
    Caracteres("-");
    // A pending up arrow with a count of 4 but ObjetPilote 0 makes the next command write no arrow
    // line.
    f->ObjetPilote = 0;
    f->FlecheEnAttente = 2;
    f->CompteursFleches[0] = 4;
    EXPECT_TRUE(Commande(131, {b}));
    const auto j = Journal();
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ((Lignes{j[j.size() - 3], j[j.size() - 2], j.back()}),
              (Lignes{"Augmentation du pas de pilotage", "Diminution du pas de pilotage", espion}));
    // With no line written, the pending arrow stays at 2.
    EXPECT_EQ(f->FlecheEnAttente, 2);
}

// 123 pilots B from {C, B}; 155 on the piloted object drops it; 144 skips predefined object 1
// while 158 reaches it. 140 deletes with dependants and 141 undoes. 169 and 165 set flags, and 135
// is refused under a locked framing or in a trace mode.
TEST_F(Touches, FigureCommandsActOnTheirObjectSets) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "B point libre\n   Objet libre B, paramètres: 1, 1\n"
                    "C point libre\n   Objet libre C, paramètres: 2, 1\n"
                    "M milieu du segment [BC]\n"),
              0);
    OuvreJournal();
    const int b = Objet("B"), c = Objet("C");

    // B is defined before C and so has the lower number; it becomes the piloted object although C
    // is listed first.
    EXPECT_TRUE(Commande(123, {c, b}));
    EXPECT_EQ(f->ObjetPilote, b);
    EXPECT_TRUE(Commande(155, {b}));
    EXPECT_EQ(f->ObjetPilote, 0) << "piloting forbidden for the piloted object";
    EXPECT_TRUE(LibreBloque(f->ObjetsFigure[std::size_t(b)]));
    // Object 1 is predefined; 144 leaves its flag unset even though it is in the set.
    EXPECT_TRUE(Commande(144, {1, b}));
    EXPECT_FALSE(PilotageEnBoucle(f->ObjetsFigure[1])) << "144 leaves the predefined objects";
    EXPECT_TRUE(Commande(158, {1, c}));
    EXPECT_TRUE(AccesInterdit(f->ObjetsFigure[1])) << "158 reaches them";
    // 164 with an empty set answers false.
    EXPECT_FALSE(Commande(164, {}));
    // With LPARAM 0, 140 refuses even though the helper was given B.
    EXPECT_FALSE(Commande(140, {b}, false)) << "no set: refused";

    // M depends on B and C, so deleting them removes M too. The line names only B and C.
    EXPECT_TRUE(Commande(140, {b, c}));
    EXPECT_EQ(Objet("M"), 0) << "the dependant went with them";
    EXPECT_EQ(Journal().back(), "Suppression de B, C");
    // 141 brings M back.
    EXPECT_TRUE(Commande(141));
    EXPECT_NE(Objet("M"), 0);

    f->ImageLimitee = false;
    EXPECT_TRUE(Commande(169));
    EXPECT_TRUE(f->ImageLimitee);
    EXPECT_TRUE(Commande(165));
    EXPECT_TRUE(f->TraitsEpais);

    // The initial framing: refused in a trace mode and under a locked framing.
    f->Cadrage[1] = 7;
    // 135 resets Cadrage to CadrageInitial. While the framing is locked it is refused and
    // Cadrage[1] keeps 7.
    f->CadrageBloque = true;
    EXPECT_FALSE(Commande(135));
    EXPECT_EQ(f->Cadrage[1], 7);
    f->CadrageBloque = false;
    f->TraceActive = true;
    EXPECT_FALSE(Commande(135));
    f->TraceActive = false;
    EXPECT_TRUE(Commande(135));
    EXPECT_EQ(f->Cadrage, f->CadrageInitial);
    // The line count is taken after a successful 135 to show that the refused 135 below adds
    // nothing.
    const auto lignes = Journal().size();
    f->CadrageBloque = true;
    EXPECT_FALSE(Commande(135));
    EXPECT_EQ(Journal().size(), lignes) << "a refused command writes no line";
    f->CadrageBloque = false;

    // One IDOK answer is queued for the box 147 shows. 147 answers false and the box has an empty
    // caption.
    win16::AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(Commande(147));
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Commande non encore impl\xE9ment\xE9"
                                                      "e dans QVposte");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "");
    // The first journal line is the one 123 wrote for B.
    EXPECT_EQ(Journal().front(), "S\xE9lection de B pour pilotage au clavier");
}

// Each key, character and figure command as the window forwards it: the answer,
// what the host is sent or posted, the journal lines written and what changed.
TEST_F(Touches, EachKeyAndCommandCaseByCase) {
    // Each case starts from this text: A at (1,1), B at (3,0), C at (-2,2), and the segment [AB],
    // used below as ObjetsFigure[NombreObjets].
    const char* const kFigure = "A point libre\n   Objet libre A, paramètres: 1, 1\n"
                                "B point libre\n   Objet libre B, paramètres: 3, 0\n"
                                "C point libre\n   Objet libre C, paramètres: -2, 2\n"
                                "Segment [AB]\n";
    // static so the captureless recording lambdas installed in the loop can append to them.
    static std::vector<std::uint8_t> lances;
    static std::vector<std::uint8_t> pilotes;
    // Returns the 32-byte set through a shared_ptr, so the bytes outlive the lambda's frame and
    // can be compared after the call.
    const auto ensemble = [](std::initializer_list<int> objets) {
        auto octets = std::make_shared<std::array<std::uint8_t, 32>>();
        for (int i : objets)
            (*octets)[std::size_t(i / 8)] |= std::uint8_t(1u << (i % 8));
        return octets;
    };
    // Sends a command with a set and checks that the window left the bytes as they were.
    const auto commande = [&](WPARAM n, std::initializer_list<int> objets = {}) {
        const auto octets = ensemble(objets);
        const auto avant = *octets;
        const bool r = Envoie(WM_COMMAND, n, reinterpret_cast<LPARAM>(octets->data()));
        EXPECT_EQ(*octets, avant) << "the set is never written";
        return r;
    };
    const std::string espion = "Phrase de l'espion non pr\xEAte dans QvPoste";
    // Text of the box an unrecognised command shows.
    const std::string vide = "Commande non encore impl\xE9ment\xE9"
                             "e dans QVposte";
    // Builds an arrow line from a direction and a count: fleche("le bas", 2) ends with the count 2
    // and the word that follows it.
    auto fleche = [](const char* sens, int n) {
        return "D\xE9place A avec la fl\xE8"
               "che vers " +
               std::string(sens) + " " + std::to_string(n) + " fois";
    };
    // Check for cases with nothing further to verify.
    const auto sansRien = [] { return true; };
    // Roxy's style, saved by one case's prepare and compared in its verifie.
    std::uint16_t styleRoxy = 0;
    // quoi names the case; prepare runs after the reset and may be null; action returns the
    // answer. messages is everything the host got once the queue ran, journal every line written
    // in the case, and verifie also undoes what prepare changed.
    struct Cas {
        const char* quoi;
        std::function<void()> prepare;
        std::function<bool()> action;
        bool reponse;
        std::vector<MessageRecu> messages; // sent or posted to the host
        Lignes journal;                    // lines appended
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        {"Enter's own character lost: the next letter still acts",
         nullptr,
         [&] {
             // The Enter key-down marks its own character as handled. The 'a' that follows is not
             // that character, so it still runs as 'A'.
             Envoie(WM_KEYDOWN, VK_RETURN);
             return Envoie(WM_CHAR, 'a');
         },
         true,
         {},
         {},
         [] { EXPECT_EQ(lances, (std::vector<std::uint8_t>{'A'})); }},
        {"characters 28, 31 and 32 keep their codes, the Esc character leaves nothing",
         nullptr,
         [&] {
             // 28, 31 and 32 lie outside Ctrl+A to Ctrl+Z (1 to 26) and pass unchanged. 27 answers
             // false with no trace mode to leave.
             return Envoie(WM_CHAR, 28) && Envoie(WM_CHAR, 31) && Envoie(WM_CHAR, 32) &&
                    !Envoie(WM_CHAR, 27);
         },
         true,
         {},
         {},
         [] {
             EXPECT_EQ(lances, (std::vector<std::uint8_t>{28, 31, 32}));
         }},
        {"a character past 255 runs nothing, not the commands of its low byte",
         nullptr,
         [&] { return Envoie(WM_CHAR, 0x20AC) || Envoie(WM_CHAR, 256); },
         false,
         {},
         {},
         [] { EXPECT_TRUE(lances.empty()); }},
        {"a key run for the host passes a modal tool",
         [&] { f->FenetreModale = true; },
         [&] { return EXECUTETOUCHE(f.get(), 2) != 0; },
         true,
         {},
         {},
         [] { EXPECT_EQ(pilotes, (std::vector<std::uint8_t>{2})); }},
        {"a forbidden key is not handed back to the host either",
         [&] {
             // The forbidden check comes before deferral: 'a' becomes 'A', which is forbidden, so
             // nothing is posted and the answer is false.
             f->TouchesDiffereesHote = true;
             INTERDITTOUCHES(f.get(), "A");
         },
         [&] { return Envoie(WM_CHAR, 'a'); },
         false,
         {},
         {},
         [] { EXPECT_TRUE(lances.empty()); }},
        {"keys are forbidden by their raw codes, the first 255 only, and stay forbidden",
         [&] {
             // 'a' is stored as given, but typed 'a' is checked as 'A', so it still acts.
             INTERDITTOUCHES(f.get(), "a");
             // 254 'B' plus 'Z' makes 255 characters, so Z, the 255th, is forbidden.
             INTERDITTOUCHES(f.get(), (std::string(254, 'B') + "Z").c_str());
             // Here 'Y' is the 256th character, past the limit, so it stays allowed.
             INTERDITTOUCHES(f.get(), (std::string(255, 'C') + "Y").c_str());
             // An empty string leaves the keys forbidden by the earlier calls.
             INTERDITTOUCHES(f.get(), "");
         },
         [&] { return Envoie(WM_CHAR, 'a') && !Envoie(WM_CHAR, 'Z') && Envoie(WM_CHAR, 'Y'); },
         true,
         {},
         {},
         [&] {
             EXPECT_TRUE(f->TouchesInterdites.test('a'));
             EXPECT_EQ(lances, (std::vector<std::uint8_t>{'A', 'Y'}));
         }},
        {"Esc leaving both trace modes clears both check marks",
         [&] { f->TraceActive = f->TraceDemandeActive = true; },
         [&] { return Envoie(WM_KEYDOWN, VK_ESCAPE); },
         true,
         {{WM_COMMAND, 130, kMarqueSansBascule}, {WM_COMMAND, 129, kMarqueSansBascule}},
         {},
         [&] { EXPECT_FALSE(f->TraceActive || f->TraceDemandeActive); }},
        {"'+' in a figure without a window posts nothing",
         [&] {
             // MultipliePasPilotage answers true, but with FenetreHote null nothing is posted; the
             // line is still written.
             Construction().MultipliePasPilotage = [](Figure&, Real6) { return true; };
             f->FenetreHote = nullptr;
         },
         [&] { return TraiteTouche(*f, '+'); },
         true,
         {},
         {"Augmentation du pas de pilotage"},
         [&] { f->FenetreHote = fenetre; }},
        {"'>' scales the whole framing by 1/0.98",
         [&] {
             // All three framing values are divided by 0.98: 10 becomes about 10.204 and -4 about
             // -4.082.
             f->Cadrage = {20, 10, -4};
         },
         [&] { return Envoie(WM_CHAR, '>'); },
         true,
         {},
         {"Agrandissement de la figure"},
         [&] {
             EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
             EXPECT_DOUBLE_EQ(f->Cadrage[1], 10 / 0.98);
             EXPECT_DOUBLE_EQ(f->Cadrage[2], -4 / 0.98);
         }},
        {"'>' not allowed",
         [&] { f->OptionsAutorisees.reset(133); },
         [&] { return Envoie(WM_CHAR, '>'); },
         false,
         {},
         {},
         [&] { EXPECT_EQ(f->Cadrage[0], 20); }},
        {"'<' in a trace mode",
         [&] { f->TraceActive = true; },
         [&] { return Envoie(WM_CHAR, '<'); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(f->Cadrage[0], 20);
             f->TraceActive = false;
         }},
        {"Shift+up under a locked framing",
         [&] { f->CadrageBloque = true; },
         [&] { return TraiteTouche(*f, 211); },
         false,
         {},
         {},
         [&] { EXPECT_EQ(f->Cadrage[2], 0); }},
        {"Ctrl+B refused: no window, a trace mode, a modal tool, 127 not allowed",
         nullptr,
         [&] {
             // Each refusing state is set and cleared in turn. The answers are OR-ed, so any true
             // fails the case.
             bool r = false;
             f->FenetreHote = nullptr;
             r |= Envoie(WM_CHAR, 2);
             f->FenetreHote = fenetre;
             f->TraceDemandeActive = true;
             r |= Envoie(WM_CHAR, 2);
             f->TraceDemandeActive = false;
             f->FenetreModale = true;
             // The modal tool is tried through EXECUTETOUCHE with the code 130.
             r |= EXECUTETOUCHE(f.get(), 130) != 0;
             f->FenetreModale = false;
             f->OptionsAutorisees.reset(127);
             r |= Envoie(WM_CHAR, 2);
             return r;
         },
         false,
         {},
         {},
         [] { EXPECT_TRUE(lances.empty()) << "no command object bound to 130"; }},
        {"Ctrl+M (character 13 not after Enter) asks the host for 139",
         nullptr,
         [&] { return Envoie(WM_CHAR, 13); },
         true,
         {{WM_COMMAND, 139, 0}},
         {},
         [] { EXPECT_TRUE(lances.empty()); }},
        {"Ctrl+M with 139 not allowed",
         [&] { f->OptionsAutorisees.reset(139); },
         [&] { return Envoie(WM_CHAR, 13); },
         false,
         {},
         {},
         sansRien},
        {"F1 without a window",
         [&] { f->FenetreHote = nullptr; },
         [&] { return TraiteTouche(*f, 215); },
         false,
         {},
         {},
         [&] { f->FenetreHote = fenetre; }},
        {"F3, and F2 not allowed or under a modal tool",
         [&] { f->OptionsAutorisees.reset(124); },
         [&] {
             // F3 asks the host for 125. F2 is refused without option 124, and through
             // EXECUTETOUCHE while FenetreModale is set, so only 125 is sent.
             const bool f3 = Envoie(WM_KEYDOWN, VK_F3);
             const bool f2 = Envoie(WM_KEYDOWN, VK_F2);
             f->OptionsAutorisees.set(124);
             f->FenetreModale = true;
             const bool f2Modal = EXECUTETOUCHE(f.get(), 216) != 0;
             f->FenetreModale = false;
             return f3 && !f2 && !f2Modal;
         },
         true,
         {{WM_COMMAND, 125, 0}},
         {},
         sansRien},
        {"F4 without a window toggles and tells no one",
         [&] { f->FenetreHote = nullptr; },
         [&] { return TraiteTouche(*f, 218); },
         true,
         {},
         {},
         [&] {
             EXPECT_FALSE(f->NomsPointsAffiches);
             f->FenetreHote = fenetre;
         }},
        {"F5 with the names hidden still answers true",
         [&] { f->NomsPointsAffiches = false; },
         [&] { return Envoie(WM_KEYDOWN, VK_F5); },
         true,
         {},
         {},
         sansRien},
        {"F6 on a protected Roxy: unchanged, the check mark refreshed",
         [&] { f->ObjetsFigure[4].Drapeaux |= kDrapeauProtege; },
         [&] { return Envoie(WM_KEYDOWN, VK_F6); },
         true,
         {{WM_COMMAND, 128, kMarqueSansBascule}},
         {},
         [&] { EXPECT_FALSE(EstDessine(f->ObjetsFigure[4].StyleObjet)); }},
        {"F6 not allowed",
         [&] { f->OptionsAutorisees.reset(128); },
         [&] { return Envoie(WM_KEYDOWN, VK_F6); },
         false,
         {},
         {},
         sansRien},
        {"F7 with no command object bound to it",
         [&] { Construction().ExecuteCommandesFigure = sauve.ExecuteCommandesFigure; },
         [&] { return Envoie(WM_KEYDOWN, VK_F7); },
         false,
         {},
         {},
         sansRien},
        {"the down, right and left counts",
         nullptr,
         [&] {
             // Two downs, one right and four lefts, each group written by the 129 that follows,
             // give the counts 2, 1 and 4.
             for (UINT vk : {VK_DOWN, VK_DOWN})
                 Envoie(WM_KEYDOWN, vk);
             commande(129);
             Envoie(WM_KEYDOWN, VK_RIGHT);
             commande(129);
             for (int k = 0; k < 4; ++k)
                 Envoie(WM_KEYDOWN, VK_LEFT);
             return commande(129);
         },
         true,
         {},
         {fleche("le bas", 2), "Trace/Non trace", fleche("la droite", 1), "Trace/Non trace",
          fleche("la gauche", 4), "Trace/Non trace"},
         sansRien},
        {"F4, F6, Esc, Ctrl+B and Shift+arrows write no line",
         nullptr,
         [&] {
             // These keys send their host messages but write no line. Esc leaving the continuous
             // mode sends 129, and Ctrl+B sends 127.
             Envoie(WM_KEYDOWN, VK_F4);
             Envoie(WM_KEYDOWN, VK_F6);
             f->TraceActive = true;
             Envoie(WM_KEYDOWN, VK_ESCAPE);
             Envoie(WM_CHAR, 2);
             return TraiteTouche(*f, 214);
         },
         true,
         {{WM_COMMAND, 126, kMarqueSansBascule},
          {WM_COMMAND, 128, kMarqueSansBascule},
          {WM_COMMAND, 129, kMarqueSansBascule},
          {WM_COMMAND, 127, 0}},
         {},
         sansRien},
        {"an arrow run for the host is not counted",
         nullptr,
         [&] { return EXECUTETOUCHE(f.get(), 2) != 0; },
         true,
         {},
         {},
         [&] {
             EXPECT_EQ(f->CompteursFleches[0], 0);
             EXPECT_EQ(f->FlecheEnAttente, 0);
         }},
        {"the arrows' line waits for the next command, after a zoom key's own",
         nullptr,
         [&] {
             // '>' writes its line at once, ahead of the two ups. 134 then writes the pending up
             // line and its own.
             Envoie(WM_KEYDOWN, VK_UP);
             Envoie(WM_KEYDOWN, VK_UP);
             Envoie(WM_CHAR, '>');
             return commande(134);
         },
         true,
         {},
         {"Agrandissement de la figure", fleche("le haut", 2), "Diminution de la figure"},
         sansRien},
        {"an unknown command still writes the waiting arrows",
         [&] { win16::AnswerMessageBoxes({IDOK}); },
         [&] {
             // 147 is refused, yet the waiting up line is written first.
             Envoie(WM_KEYDOWN, VK_UP);
             return commande(147);
         },
         false,
         {},
         {fleche("le haut", 1)},
         [&] { EXPECT_EQ(win16::MessageBoxHistory().back().text, vide); }},
        {"commands 124, 127 and 999 are not the engine's",
         [&] {
             // One IDOK is queued per command tried. The OR stops at the first true.
             win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
         },
         [&] { return commande(124) || commande(127) || commande(999); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(win16::MessageBoxHistory().back().text, vide);
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "");
         }},
        {"123 with the empty set: nothing piloted",
         nullptr,
         [&] { return commande(123, {}); },
         true,
         {},
         {"S\xE9lection de  pour pilotage au clavier"},
         [&] {
             // 123 with the empty set writes a line with no name, clears the piloted object and
             // marks the figure modified.
             EXPECT_EQ(f->ObjetPilote, 0);
             EXPECT_TRUE(f->Modifiee);
         }},
        {"123 with a number past the objects pilots nothing",
         nullptr,
         [&] { return commande(123, {200}); },
         true,
         {},
         {"S\xE9lection de  pour pilotage au clavier"},
         [&] { EXPECT_EQ(f->ObjetPilote, 0); }},
        {"123 without a set",
         nullptr,
         [&] { return Envoie(WM_COMMAND, 123, 0); },
         false,
         {},
         {},
         [&] { EXPECT_EQ(f->ObjetPilote, Objet("A")); }},
        {"129 with no trace selection",
         [&] { f->SelectionTrace.reset(); },
         [&] { return commande(129); },
         true,
         {},
         {"Trace/Non trace"},
         [&] {
             EXPECT_FALSE(f->TraceActive);
             EXPECT_TRUE(f->Modifiee);
         }},
        {"129 in the on-demand mode adds the continuous one",
         [&] {
             // ModeTraceALaDemande turns on the on-demand mode with A selected, and 129 then adds
             // the continuous mode. verifie leaves both through SortModeTrace.
             f->SelectionTrace.set(std::size_t(Objet("A")));
             Vue().ModeTraceALaDemande(*f);
         },
         [&] { return commande(129); },
         true,
         {},
         {"Trace/Non trace"},
         [&] {
             EXPECT_TRUE(f->TraceActive);
             EXPECT_TRUE(f->TraceDemandeActive);
             Vue().SortModeTrace(*f);
         }},
        {"131 replaces the trace selection",
         [&] { f->SelectionTrace.set(std::size_t(Objet("B"))); },
         [&] {
             // 131 sets the selection to exactly A and C, dropping B.
             return commande(131, {Objet("A"), Objet("C")});
         },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->SelectionTrace.count(), 2u);
             EXPECT_FALSE(f->SelectionTrace.test(std::size_t(Objet("B"))));
         }},
        {"the zoom commands do not ask the options",
         [&] { f->OptionsAutorisees.reset(133), f->OptionsAutorisees.reset(134); },
         [&] { return commande(133) && Envoie(WM_COMMAND, 134, 0); },
         true,
         {},
         {"Agrandissement de la figure", "Diminution de la figure"},
         sansRien},
        {"133 in a trace mode",
         [&] { f->TraceActive = true; },
         [&] { return commande(133); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(f->Cadrage[0], 20);
             f->TraceActive = false;
         }},
        {"135 under a locked framing keeps no undo step",
         [&] {
             f->Cadrage[1] = 7;
             f->CadrageBloque = true;
         },
         [&] { return commande(135); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(f->Cadrage[1], 7);
             EXPECT_EQ(NombreClichesFigure(f.get()), 0);
         }},
        {"140 names the chosen objects from 9 on only",
         nullptr,
         [&] {
             // Object 4, Roxy, is in the set, but names start at 9, so only C is named; C is
             // removed.
             return commande(140, {4, Objet("C")});
         },
         true,
         {},
         {"Suppression de C"},
         [&] { EXPECT_EQ(Objet("C"), 0); }},
        {"140 that would take a protected object with it",
         [&] {
             // The segment [AB] is protected. Deleting B would take the segment along, so 140
             // shows one box and refuses, and B stays.
             f->ObjetsFigure[std::size_t(f->NombreObjets)].Drapeaux |= kDrapeauProtege;
             win16::AnswerMessageBoxes({IDOK});
         },
         [&] {
             // The box count taken before the call shows that exactly one box appears.
             const auto boites = win16::MessageBoxHistory().size();
             const bool r = commande(140, {Objet("B")});
             EXPECT_EQ(win16::MessageBoxHistory().size(), boites + 1);
             return r;
         },
         false,
         {},
         {},
         [&] { EXPECT_NE(Objet("B"), 0); }},
        {"140 on predefined objects only names none",
         nullptr,
         [&] { return commande(140, {3}); },
         true,
         {},
         {"Suppression de "},
         sansRien},
        {"141 with nothing to undo",
         nullptr,
         [&] {
             win16::AnswerMessageBoxes({IDOK});
             return commande(141);
         },
         false,
         {},
         {},
         sansRien},
        {"144 then 145 on B and the predefined object 3",
         nullptr,
         [&] {
             // 144 sets the flag on B but not on predefined object 3, and 145 clears it on B. Each
             // keeps one undo snapshot, two in all.
             const bool boucle = commande(144, {Objet("B"), 3}) &&
                                 PilotageEnBoucle(f->ObjetsFigure[std::size_t(Objet("B"))]) &&
                                 !PilotageEnBoucle(f->ObjetsFigure[3]);
             return boucle && commande(145, {Objet("B")}) &&
                    !PilotageEnBoucle(f->ObjetsFigure[std::size_t(Objet("B"))]);
         },
         true,
         {},
         {espion, espion},
         [&] { EXPECT_EQ(NombreClichesFigure(f.get()), 2); }},
        {"the commands on chosen objects with an empty set",
         nullptr,
         [&] {
             bool r = false;
             // Each command answers false for the empty set, marks nothing modified and keeps no
             // snapshot.
             for (WPARAM n : {144, 145, 155, 156, 157, 158, 164})
                 r |= commande(n, {});
             return r;
         },
         false,
         {},
         {},
         [&] {
             EXPECT_FALSE(f->Modifiee);
             EXPECT_EQ(NombreClichesFigure(f.get()), 0);
         }},
        {"144 on a predefined object only",
         nullptr,
         [&] { return commande(144, {2}); },
         true,
         {},
         {espion},
         [&] {
             EXPECT_TRUE(f->Modifiee);
             EXPECT_EQ(NombreClichesFigure(f.get()), 1);
         }},
        {"155 on the piloted object",
         nullptr,
         [&] {
             // A is piloted here; 155 on A clears ObjetPilote and blocks B as well.
             return commande(155, {Objet("A"), Objet("B")});
         },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->ObjetPilote, 0);
             EXPECT_TRUE(LibreBloque(f->ObjetsFigure[std::size_t(Objet("B"))]));
         }},
        {"158 on o and the piloted object",
         nullptr,
         [&] {
             // 158 on object 1 and A forbids access to both and stops piloting A.
             return commande(158, {1, Objet("A")});
         },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->ObjetPilote, 0);
             EXPECT_TRUE(AccesInterdit(f->ObjetsFigure[1]));
         }},
        {"164 frees Roxy and the segment of their frames",
         [&] {
             // CadreLimite is set to 4 on Roxy and on the segment; 164 with both in the set brings
             // both back to 0.
             f->ObjetsFigure[4].CadreLimite = 4;
             f->ObjetsFigure[std::size_t(f->NombreObjets)].CadreLimite = 4;
         },
         [&] {
             return commande(164, {4, f->NombreObjets});
         },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->ObjetsFigure[4].CadreLimite, 0);
             EXPECT_EQ(f->ObjetsFigure[std::size_t(f->NombreObjets)].CadreLimite, 0);
         }},
        {"169 twice",
         nullptr,
         [&] { return commande(169) && commande(169); },
         true,
         {},
         {espion, espion},
         [&] { EXPECT_FALSE(f->ImageLimitee); }},
        {"typed characters of 128 and above are no keys: no shift, host command or Ctrl code",
         nullptr,
         [&] {
             bool r = false;
             // Given to TraiteTouche, 211, 212 and 214 pan and 215 to 226 act as function keys,
             // and 130 to 154 are the Ctrl codes. Typed as WM_CHAR, none of these runs anything or
             // changes the framing.
             for (WPARAM c :
                  {211, 212, 214, 215, 216, 218, 219, 220, 224, 226, 227, 130, 138, 141, 154, 0xE9})
                 r |= Envoie(WM_CHAR, c);
             return r;
         },
         false,
         {},
         {},
         [&] {
             EXPECT_TRUE(lances.empty());
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, 0}));
             EXPECT_TRUE(f->NomsPointsAffiches);
         }},
        {"Shift+down and Shift+left move the framing by 5 units",
         [&] {
             // Shift is pressed through the display before the arrows and released in verifie.
             display->key_press(host::scan::LeftShift);
             win16::RunUntilIdle();
         },
         [&] { return Envoie(WM_KEYDOWN, VK_DOWN) && Envoie(WM_KEYDOWN, VK_LEFT); },
         true,
         {},
         {},
         [&] {
             display->key_release(host::scan::LeftShift);
             win16::RunUntilIdle();
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, -5, 5}));
             EXPECT_TRUE(pilotes.empty());
         }},
        {"Shift+arrows do not ask the figure's options",
         [&] { f->OptionsAutorisees.reset(); },
         [&] { return TraiteTouche(*f, 212) && TraiteTouche(*f, 214); },
         true,
         {},
         {},
         [&] {
             // With every option withdrawn, 212 and 214 together still add 5 to both Cadrage[1]
             // and Cadrage[2].
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 5, 5}));
         }},
        {"virtual keys beside F1 to F12 are no function keys",
         nullptr,
         [&] { return Envoie(WM_KEYDOWN, 111) || Envoie(WM_KEYDOWN, 124); },
         false,
         {},
         {},
         [] { EXPECT_TRUE(lances.empty()); }},
        {"Ctrl+A, Ctrl+Z, '{', '`' and the character 0 keep their codes",
         nullptr,
         [&] {
             // Ctrl+A (1) and Ctrl+Z (26) become 129 and 154. '{', '`' and 0 pass as they are.
             return Envoie(WM_CHAR, 1) && Envoie(WM_CHAR, 26) && Envoie(WM_CHAR, '{') &&
                    Envoie(WM_CHAR, '`') && Envoie(WM_CHAR, 0);
         },
         true,
         {},
         {},
         [] {
             EXPECT_EQ(lances, (std::vector<std::uint8_t>{129, 154, '{', '`', 0}));
         }},
        {"a key run for the host is still ignored while an object is dragged or the figure panned",
         nullptr,
         [&] {
             bool r = false;
             for (bool* etat : {&f->GlisseObjet, &f->GlisseFond}) {
                 *etat = true;
                 // While an object is dragged or the figure panned, even host-run keys answer 0.
                 r |= EXECUTETOUCHE(f.get(), '<') != 0 || EXECUTETOUCHE(f.get(), 2) != 0;
                 *etat = false;
             }
             return r;
         },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(f->Cadrage[0], 20);
             EXPECT_TRUE(pilotes.empty());
         }},
        {"forbidden arrows and Esc do nothing; Enter cannot be forbidden",
         [&] {
             tracesMarquees = 0;
             Construction().MarqueObjetsTraces = [](Figure&) { ++tracesMarquees; };
             // The string forbids the codes 2 to 5, 27 and 13. The up and left arrows and Esc are
             // then refused, while Enter still marks the trace step.
             INTERDITTOUCHES(f.get(), "\x02\x03\x04\x05\x1B\r");
             f->TraceDemandeActive = true;
         },
         [&] {
             const bool refuses = Envoie(WM_KEYDOWN, VK_UP) || Envoie(WM_KEYDOWN, VK_LEFT) ||
                                  Envoie(WM_KEYDOWN, VK_ESCAPE) || Envoie(WM_CHAR, 27);
             return !refuses && Envoie(WM_KEYDOWN, VK_RETURN);
         },
         true,
         {},
         {},
         [&] {
             EXPECT_TRUE(pilotes.empty());
             EXPECT_TRUE(f->TraceDemandeActive);
             EXPECT_EQ(tracesMarquees, 1);
         }},
        {"an open object-choice list stops Enter as well",
         [&] {
             tracesMarquees = 0;
             Construction().MarqueObjetsTraces = [](Figure&) { ++tracesMarquees; };
             f->TraceDemandeActive = true;
             // With ChoixObjetsOuvert set, Enter is refused before being marked handled, so
             // EntreeDejaTraitee stays false.
             f->ChoixObjetsOuvert = true;
         },
         [&] { return Envoie(WM_KEYDOWN, VK_RETURN); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(tracesMarquees, 0);
             EXPECT_FALSE(Messages().EntreeDejaTraitee);
             f->ChoixObjetsOuvert = false;
         }},
        {"Enter during a drag records the on-demand trace step",
         [&] {
             tracesMarquees = 0;
             Construction().MarqueObjetsTraces = [](Figure&) { ++tracesMarquees; };
             f->TraceDemandeActive = true;
             // Dragging stops other keys but not Enter in the on-demand mode.
             f->GlisseObjet = true;
         },
         [&] { return Envoie(WM_KEYDOWN, VK_RETURN); },
         true,
         {},
         {},
         [&] {
             EXPECT_EQ(tracesMarquees, 1);
             f->GlisseObjet = false;
         }},
        {"a key handed back to the host answers false",
         [&] { f->TouchesDiffereesHote = true; },
         [&] { return Envoie(WM_CHAR, '>'); },
         false,
         {{kMsgToucheDifferee, '>', 0}},
         {},
         [&] { EXPECT_EQ(f->Cadrage[0], 20); }},
        {"an arrow with nothing piloted moves nothing and is not counted",
         [&] {
             // The original PiloteClavier is back and ObjetPilote is 0. The up arrow answers
             // false, A keeps y = 1, and no count or pending arrow is kept.
             Construction().PiloteClavier = sauve.PiloteClavier;
             f->ObjetPilote = 0;
         },
         [&] { return Envoie(WM_KEYDOWN, VK_UP); },
         false,
         {},
         {},
         [&] {
             EXPECT_EQ(Valeur("A", 2), 1);
             EXPECT_EQ(f->CompteursFleches[0], 0);
             EXPECT_EQ(f->FlecheEnAttente, 0);
         }},
        {"Esc without a window leaves the trace mode and tells no one",
         [&] {
             f->TraceActive = true;
             f->FenetreHote = nullptr;
         },
         [&] { return TraiteTouche(*f, 27); },
         true,
         {},
         {},
         [&] {
             EXPECT_FALSE(f->TraceActive);
             f->FenetreHote = fenetre;
         }},
        {"F1 run for the host under a modal tool still asks for the help index",
         [&] { f->FenetreModale = true; },
         [&] { return EXECUTETOUCHE(f.get(), 215) != 0; },
         true,
         {{WM_COMMAND, 224, 0}},
         {},
         [&] { f->FenetreModale = false; }},
        {"the toggling commands send no check mark back",
         nullptr,
         [&] { return commande(126) && commande(128) && commande(129); },
         true,
         {},
         {"S\xE9lection lettres visibles/invisibles", espion, "Trace/Non trace"},
         sansRien},
        {"126 not allowed and 128 on a protected Roxy",
         [&] {
             f->OptionsAutorisees.reset(126);
             f->ObjetsFigure[4].Drapeaux |= kDrapeauProtege;
             // Roxy's style is kept to show that the refused 128 left it alone.
             styleRoxy = f->ObjetsFigure[4].StyleObjet;
         },
         [&] { return commande(126) || commande(128); },
         false,
         {},
         {},
         [&] {
             EXPECT_TRUE(f->NomsPointsAffiches);
             EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, styleRoxy);
         }},
        {"130 in the continuous mode adds the on-demand one",
         [&] {
             f->SelectionTrace.set(std::size_t(Objet("A")));
             // ModeTrace turns on the continuous mode; 130 then adds the on-demand one.
             Vue().ModeTrace(*f);
         },
         [&] { return commande(130); },
         true,
         {},
         {"Trace/Non trace"},
         [&] {
             EXPECT_TRUE(f->TraceActive);
             EXPECT_TRUE(f->TraceDemandeActive);
             Vue().SortModeTrace(*f);
         }},
        {"131 with the empty set empties the trace selection",
         [&] { f->SelectionTrace.set(std::size_t(Objet("B"))); },
         [&] { return commande(131, {}); },
         true,
         {},
         {espion},
         [&] {
             EXPECT_TRUE(f->SelectionTrace.none());
             EXPECT_TRUE(f->Modifiee);
         }},
        {"135 then undo gives the framing back",
         [&] { ASSERT_TRUE(TraiteTouche(*f, 211)); },
         [&] { return commande(135) && commande(141); },
         true,
         {},
         {"S\xE9lection cadrage initial", "Annuler"},
         [&] {
             // The Shift+up in prepare set Cadrage[2] to -5. 135 resets it and 141 gives back {20,
             // 0, -5}.
             EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{20, 0, -5}));
         }},
        {"140 names the chosen objects in number order, none past the figure's",
         nullptr,
         [&] {
             // The set holds A, C and 200. Names come in number order, A then C, and 200 is past
             // the figure's objects, so it is left out.
             return commande(140, {Objet("C"), 200, Objet("A")});
         },
         true,
         {},
         {"Suppression de A, C"},
         [&] { EXPECT_EQ(Objet("A"), 0); }},
        {"144 then undo gives the flags back",
         nullptr,
         [&] { return commande(144, {Objet("B")}) && commande(141); },
         true,
         {},
         {espion, "Annuler"},
         [&] { EXPECT_FALSE(PilotageEnBoucle(f->ObjetsFigure[std::size_t(Objet("B"))])); }},
        {"155 on other objects keeps the piloted one and leaves object 5",
         nullptr,
         [&] {
             // Object 5 is predefined and 155 skips it; B is blocked and A stays piloted.
             return commande(155, {5, Objet("B")});
         },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             EXPECT_FALSE(LibreBloque(f->ObjetsFigure[5]));
             EXPECT_TRUE(LibreBloque(f->ObjetsFigure[std::size_t(Objet("B"))]));
         }},
        {"157 on the piloted object keeps it piloted",
         [&] {
             // A's access is forbidden first, so 157 has a flag to clear, and A stays piloted.
             ChangeDrapeau(kDrapeauAccesInterdit, true, f->ObjetsFigure[std::size_t(Objet("A"))]);
         },
         [&] { return commande(157, {Objet("A")}); },
         true,
         {},
         {espion},
         [&] {
             EXPECT_EQ(f->ObjetPilote, Objet("A"));
             EXPECT_FALSE(AccesInterdit(f->ObjetsFigure[std::size_t(Objet("A"))]));
         }},
        {"164 on object 0 alone: a set that is not empty",
         nullptr,
         [&] { return commande(164, {0}); },
         true,
         {},
         {espion},
         [&] {
             // Object 0 alone makes the set non-empty, so 164 runs: the figure is marked modified
             // and one snapshot is kept.
             EXPECT_TRUE(f->Modifiee);
             EXPECT_EQ(NombreClichesFigure(f.get()), 1);
         }},
        {"the arrows' line names the object piloted before 123 chose another",
         nullptr,
         [&] {
             // The pending up line names A, piloted when the arrows came, and is written before
             // 123's own line for B.
             Envoie(WM_KEYDOWN, VK_UP);
             Envoie(WM_KEYDOWN, VK_UP);
             return commande(123, {Objet("B")});
         },
         true,
         {},
         {fleche("le haut", 2), "S\xE9lection de B pour pilotage au clavier"},
         [&] { EXPECT_EQ(f->ObjetPilote, Objet("B")); }},
        {"a command refused for its empty set still writes the waiting arrows",
         nullptr,
         [&] {
             // 144 refuses the empty set, but the waiting up line is written first.
             Envoie(WM_KEYDOWN, VK_UP);
             return commande(144, {});
         },
         false,
         {},
         {fleche("le haut", 1)},
         sansRien},
    };
    // Each case gets a fresh figure and journal, the saved services, recording callbacks and A
    // piloted. The flags are cleared after prepare, so calls made in prepare do not count in the
    // checks.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        // OublieClichesFigure drops earlier snapshots so NombreClichesFigure counts only the
        // case's own.
        OublieClichesFigure(f.get());
        ASSERT_EQ(Texte(kFigure), 0);
        OuvreJournal();
        // Restores the services the previous case may have overwritten, before the recording
        // lambdas are installed on top.
        Construction() = sauve;
        Vue() = sauveVue;
        lances.clear();
        pilotes.clear();
        Construction().ExecuteCommandesFigure = [](Figure&, std::uint8_t touche) {
            lances.push_back(touche);
            return true;
        };
        Construction().PiloteClavier = [](Figure&, std::uint8_t code) {
            pilotes.push_back(code);
            return true;
        };
        // Each case starts with A piloted, which the arrow lines name.
        f->ObjetPilote = std::uint8_t(Objet("A"));
        if (c.prepare)
            c.prepare();
        f->Modifiee = false;
        recus.clear();
        Messages().MajEnfoncee = false;
        Messages().EntreeDejaTraitee = false;
        EXPECT_EQ(c.action(), c.reponse);
        // The queue runs before the check so posted messages are in recus too.
        win16::RunUntilIdle();
        EXPECT_EQ(recus, c.messages);
        EXPECT_EQ(Journal(), c.journal);
        c.verifie();
    }
    // A deletion line longer than a line can be: the names are cut, nothing overruns.
    InitialiseFigure(*f);
    // Sixty points, Q100 to Q159, give a deletion line too long for all their names.
    std::string texte;
    for (int k = 0; k < 60; ++k)
        texte +=
            "Q" + std::to_string(100 + k) + " point de coordonnées (0,0) dans le repère Roxy\n";
    ASSERT_EQ(Texte(texte), 0);
    OuvreJournal();
    // Every object from 9 to NombreObjets goes in the set, since names start at 9.
    std::array<std::uint8_t, 32> tous{};
    for (int i = 9; i <= f->NombreObjets; ++i)
        tous[std::size_t(i / 8)] |= std::uint8_t(1u << (i % 8));
    EXPECT_TRUE(Envoie(WM_COMMAND, 140, reinterpret_cast<LPARAM>(tous.data())));
    const auto j = Journal();
    ASSERT_EQ(j.size(), 1u);
    // The line starts with the first names in number order. Its length plus the two leading bytes
    // stays within 255.
    EXPECT_EQ(j[0].rfind("Suppression de Q100, Q101, ", 0), 0u) << j[0];
    EXPECT_LE(j[0].size() + 2, 255u);

    // The reset forgets the forbidden keys.
    INTERDITTOUCHES(f.get(), "A");
    InitialiseFigure(*f);
    // InitialiseFigure empties TouchesInterdites.
    EXPECT_TRUE(f->TouchesInterdites.none());
}

} // namespace
} // namespace kormila
