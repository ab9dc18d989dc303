// Keys, characters and figure commands through the host window, with the action
// journal they write.
#include <filesystem>
#include <fstream>
#include <functional>

#include "host_window.h"
#include "keys.h"
#include "style.h"
#include "view_toggles.h"

namespace kormila {
namespace {

using test::FenetreFigure;
using test::MessageRecu;

std::vector<std::uint8_t> pilotages;
int sortiesTrace = 0;

class Touches : public FenetreFigure {
protected:
    void SetUp() override {
        FenetreFigure::SetUp();
        pilotages.clear();
        sortiesTrace = 0;
        sauve = Construction();
        sauveVue = Vue();
        Vue().SortModeTrace = [](Figure& f) {
            ++sortiesTrace;
            f.TraceActive = f.TraceDemandeActive = false;
        };
    }
    void TearDown() override {
        Construction() = sauve;
        Vue() = sauveVue;
        FenetreFigure::TearDown();
    }
    void Touche(std::uint16_t scancode) {
        display->key(scancode);
        win16::RunUntilIdle();
    }
    void Caracteres(std::string_view texte) {
        display->text(texte);
        win16::RunUntilIdle();
    }
    bool Commande(WPARAM numero, std::initializer_list<int> objets = {}, bool avecEnsemble = true) {
        std::uint8_t octets[32] = {};
        for (int i : objets)
            octets[i / 8] = static_cast<std::uint8_t>(octets[i / 8] | (1 << (i % 8)));
        return Envoie(WM_COMMAND, numero, avecEnsemble ? reinterpret_cast<LPARAM>(octets) : 0);
    }
    void OuvreJournal() {
        const char* dossier = std::getenv("TEST_OUTPUT_DIR");
        // One file per test: ctest runs the tests of this file side by side.
        const std::string nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        journal = std::filesystem::path(dossier ? dossier : ::testing::TempDir()) /
                  ("journal_" + nom + ".txt");
        std::filesystem::remove(journal);
        std::ofstream(journal).close();
        f->FichierJournal = core::CountedString<153>::from(journal.string(), core::Overflow::Cut);
        f->JournalActions = true;
    }
    // The journal's lines (each one a NUL-terminated CR LF line).
    std::vector<std::string> Journal() {
        std::ifstream in(journal, std::ios::binary);
        const std::string contenu((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> lignes;
        std::size_t debut = 0;
        for (std::size_t k = 0; k < contenu.size(); ++k)
            if (contenu[k] == '\0') {
                lignes.push_back(contenu.substr(debut + 2, k - debut - 2));
                debut = k + 1;
            }
        return lignes;
    }

    ServicesConstruction sauve;
    ServicesVue sauveVue;
    std::filesystem::path journal;
};

using Lignes = std::vector<std::string>;

TEST_F(Touches, FunctionKeysToggleAndTellTheHost) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"), 0);
    Touche(host::scan::F4);
    EXPECT_FALSE(f->NomsPointsAffiches);
    Touche(host::scan::F6);
    EXPECT_TRUE(EstDessine(f->ObjetsFigure[4].StyleObjet));
    EXPECT_EQ(recus, (std::vector<MessageRecu>{{WM_COMMAND, 126, kMarqueSansBascule},
                                               {WM_COMMAND, 128, kMarqueSansBascule}}));
    EXPECT_NE(Ecran(200, 10), 0xFFFFFFu) << "Roxy's axis is painted";
    EXPECT_FALSE(SepareNoms(*f)) << "F5 with the names hidden";

    recus.clear();
    Touche(host::scan::F1);
    Touche(host::scan::F2);
    EXPECT_EQ(recus, (std::vector<MessageRecu>{{WM_COMMAND, 224, 0}, {WM_COMMAND, 124, 0}}));

    // Not allowed, or Roxy protected: nothing.
    f->OptionsAutorisees.reset(126);
    Touche(host::scan::F4);
    EXPECT_FALSE(f->NomsPointsAffiches);
    f->ObjetsFigure[4].Drapeaux |= kDrapeauProtege;
    EXPECT_FALSE(BasculeRoxy(*f));
}

TEST_F(Touches, F5SeparesOverlappingNames) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "Objet dessinable A, particularités: nom au-dessus, nom à droite\n"
                    "B point de coordonnées (0.1,0) dans le repère Roxy\n"
                    "Objet dessinable B, particularités: nom au-dessus, nom à droite\n"),
              0);
    const auto& b = Dessin(*f, Objet("B"))->as<DessinPoint>();
    const int y = b.YNom;
    Touche(host::scan::F5);
    EXPECT_NE(Dessin(*f, Objet("B"))->as<DessinPoint>().YNom, y) << "flipped to the other side";
    EXPECT_TRUE(f->Modifiee);
    f->TraceActive = true;
    EXPECT_FALSE(SepareNoms(*f));
    f->TraceActive = false;
}

TEST_F(Touches, ShiftArrowsPanAndAnglesZoom) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"), 0);
    // Each key-down drops the ones queued behind it: the keys come one by one.
    display->key_press(host::scan::LeftShift);
    win16::RunUntilIdle();
    Touche(host::scan::Right);
    Touche(host::scan::Up);
    display->key_release(host::scan::LeftShift);
    win16::RunUntilIdle();
    EXPECT_EQ(f->Cadrage[1], 5);
    EXPECT_EQ(f->Cadrage[2], -5);
    Caracteres(">");
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    Caracteres("<");
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20);
    f->OptionsAutorisees.reset(134);
    EXPECT_FALSE(TraiteTouche(*f, '<'));
}

TEST_F(Touches, ArrowsPilotAndTheNextCommandWritesTheLastArrowsCount) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point de coordonnées (-2,-1) dans le repère Roxy\n"
                    "M milieu du segment [AB]\n"),
              0);
    EXPECT_TRUE(Commande(123, {Objet("A")}));
    OuvreJournal();
    const Real6 y = Valeur("A", 2);
    for (int k = 0; k < 3; ++k)
        Touche(host::scan::Up);
    EXPECT_GT(Valeur("A", 2), y) << "the piloted point went up";
    EXPECT_DOUBLE_EQ(Valeur("M", 2), (Valeur("A", 2) - 1) / 2) << "and its dependant followed";
    Construction().PiloteClavier = [](Figure&, std::uint8_t fleche) {
        pilotages.push_back(fleche);
        return true;
    };
    EXPECT_TRUE(Commande(129));
    Touche(host::scan::Up);
    Touche(host::scan::Up);
    Touche(host::scan::Down);
    EXPECT_EQ(pilotages, (std::vector<std::uint8_t>{2, 2, 3}));
    Caracteres(">");
    // Only the last arrow's count is written, at the next command; the up arrow
    // keeps its two presses and adds the next one to them.
    EXPECT_TRUE(Commande(129));
    Touche(host::scan::Up);
    EXPECT_TRUE(Commande(129));
    EXPECT_EQ(Journal(), (Lignes{"D\xE9place A avec la fl\xE8"
                                 "che vers le haut 3 fois",
                                 "Trace/Non trace", "Agrandissement de la figure",
                                 "D\xE9place A avec la fl\xE8"
                                 "che vers le bas 1 fois",
                                 "Trace/Non trace",
                                 "D\xE9place A avec la fl\xE8"
                                 "che vers le haut 3 fois",
                                 "Trace/Non trace"}));
    EXPECT_EQ(f->CompteursFleches, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(f->FlecheEnAttente, 0);
    // A key run for the host writes nothing.
    EXECUTETOUCHE(f.get(), '<');
    EXPECT_EQ(Journal().size(), 7u);
}

TEST_F(Touches, ForbiddenKeysGrabsAndModalToolsStopKeys) {
    INTERDITTOUCHES(f.get(), ">");
    Caracteres(">");
    EXPECT_EQ(f->Cadrage[0], 20);
    EXPECT_TRUE(EXECUTETOUCHE(f.get(), '>'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);

    for (bool* etat : {&f->GlisseObjet, &f->GlisseFond, &f->FenetreModale}) {
        *etat = true;
        EXPECT_FALSE(TraiteTouche(*f, '<'));
        *etat = false;
    }
    f->RepetitionEnCours = true;
    EXPECT_FALSE(TraiteTouche(*f, 130)) << "Ctrl+B while a repetition runs";
    f->RepetitionEnCours = false;
    EXPECT_TRUE(TraiteTouche(*f, 130));
    EXPECT_EQ(Recus(WM_COMMAND), (std::vector<MessageRecu>{{WM_COMMAND, 127, 0}}));
}

// Keys handed back to the host: the window's key waits in the host's queue as
// message 2029, acts only when the host runs it, and the reset ends the deferral.
TEST_F(Touches, DeferredKeysGoBackToTheHostAndActWhenItRunsThem) {
    f->TouchesDiffereesHote = true;
    Caracteres(">");
    Touche(host::scan::Up);
    EXPECT_EQ(f->Cadrage[0], 20) << "not handled now";
    EXPECT_EQ(Recus(kMsgToucheDifferee), (std::vector<MessageRecu>{{kMsgToucheDifferee, '>', 0},
                                                                    {kMsgToucheDifferee, 2, 0}}));
    EXPECT_TRUE(EXECUTETOUCHE(f.get(), '>'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    EXPECT_EQ(Recus(kMsgToucheDifferee).size(), 2u) << "a key the host runs is not sent back";

    // Without a window there is no one to hand it to: it acts at once.
    f->FenetreHote = nullptr;
    EXPECT_TRUE(TraiteTouche(*f, '<'));
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20);
    f->FenetreHote = fenetre;

    InitialiseFigure(*f);
    EXPECT_FALSE(f->TouchesDiffereesHote);
    Caracteres(">");
    EXPECT_DOUBLE_EQ(f->Cadrage[0], 20 / 0.98);
    EXPECT_EQ(Recus(kMsgToucheDifferee).size(), 2u);
}

TEST_F(Touches, EscLeavesTheTraceModeAndTellsTheHost) {
    f->TraceDemandeActive = true;
    Touche(host::scan::Escape);
    EXPECT_EQ(sortiesTrace, 1);
    EXPECT_EQ(Recus(WM_COMMAND), (std::vector<MessageRecu>{{WM_COMMAND, 130, kMarqueSansBascule}}));
    EXPECT_FALSE(TraiteTouche(*f, 27)) << "nothing left to leave";

    // With a repetition running: the key-down stops it, its character leaves the trace.
    Construction().ArreteRepetitions = [](Figure& g) { g.RepetitionEnCours = false; };
    f->RepetitionEnCours = true;
    f->TraceActive = true;
    Touche(host::scan::Escape);
    EXPECT_FALSE(f->RepetitionEnCours);
    EXPECT_FALSE(f->TraceActive);
    EXPECT_EQ(sortiesTrace, 2);
}

int tracesMarquees = 0;
std::vector<std::uint8_t> commandesTouche;

TEST_F(Touches, EnterMarksATraceStepAndThePilotStepTellsTheHost) {
    tracesMarquees = 0;
    commandesTouche.clear();
    Construction().MarqueObjetsTraces = [](Figure&) { ++tracesMarquees; };
    Construction().ExecuteCommandesFigure = [](Figure&, std::uint8_t touche) {
        commandesTouche.push_back(touche);
        return true;
    };
    Caracteres("z");
    EXPECT_EQ(commandesTouche, (std::vector<std::uint8_t>{'Z'}));
    f->TraceDemandeActive = true;
    Touche(host::scan::Enter);
    EXPECT_EQ(tracesMarquees, 1);
    EXPECT_EQ(commandesTouche.size(), 1u) << "Enter never runs a command object";

    static bool pasChange = true;
    Construction().MultipliePasPilotage = [](Figure&, Real6) { return pasChange; };
    EXPECT_TRUE(Envoie(WM_CHAR, '+'));
    win16::RunUntilIdle();
    EXPECT_EQ(Recus(kMsgPilotageClavier),
              (std::vector<MessageRecu>{{kMsgPilotageClavier, 0, 1014}}));
    pasChange = false;
    EXPECT_FALSE(TraiteTouche(*f, '-'));
    win16::RunUntilIdle();
    EXPECT_EQ(Recus(kMsgPilotageClavier).size(), 1u) << "a step that cannot change posts nothing";
}

// The code each key or character reaches the command objects with.
TEST_F(Touches, KeysReachTheCommandObjectsWithTheirCodes) {
    commandesTouche.clear();
    Construction().ExecuteCommandesFigure = [](Figure&, std::uint8_t touche) {
        commandesTouche.push_back(touche);
        return true;
    };
    struct Cas {
        UINT message;
        WPARAM w;
        int code; // -1: none reaches them
        bool reponse;
    };
    const Cas cas[] = {
        {WM_KEYDOWN, VK_F7, 221, true}, {WM_KEYDOWN, VK_F12, 226, true},
        {WM_KEYDOWN, 'A', -1, false},   {WM_KEYDOWN, VK_CONTROL, -1, false},
        {WM_CHAR, 'a', 'A', true},      {WM_CHAR, 9, 137, true},
        {WM_CHAR, 8, 136, true},        {WM_CHAR, 10, 138, true},
        {WM_CHAR, 300, 255, true},      {WM_CHAR, 0xE9, 0xE9, true},
        {WM_CHAR, '7', '7', true},
    };
    for (const Cas& c : cas) {
        commandesTouche.clear();
        EXPECT_EQ(Envoie(c.message, c.w), c.reponse) << c.w;
        EXPECT_EQ(commandesTouche, c.code < 0 ? std::vector<std::uint8_t>{}
                                              : std::vector<std::uint8_t>{std::uint8_t(c.code)})
            << c.w;
    }
    // Enter outside a trace mode: handled, its character dropped, nothing run.
    commandesTouche.clear();
    EXPECT_TRUE(Envoie(WM_KEYDOWN, VK_RETURN));
    EXPECT_FALSE(Envoie(WM_CHAR, 13));
    EXPECT_TRUE(commandesTouche.empty());
    // A modal tool of the host stops keys and characters.
    f->ChoixObjetsOuvert = true;
    EXPECT_FALSE(Envoie(WM_KEYDOWN, VK_F7));
    EXPECT_FALSE(Envoie(WM_CHAR, 'a'));
    f->ChoixObjetsOuvert = false;
    EXPECT_TRUE(commandesTouche.empty());
}

// Each figure command's effect, answer and journal line.
TEST_F(Touches, EachFigureCommandWritesItsLine) {
    ASSERT_EQ(Texte("A point libre\n   Objet libre A, paramètres: 1, 1\n"
                    "B point libre\n   Objet libre B, paramètres: 2, 1\n"),
              0);
    const int a = Objet("A"), b = Objet("B");
    OuvreJournal();
    const std::string espion = "Phrase de l'espion non pr\xEAte dans QvPoste";
    struct Cas {
        WPARAM commande;
        std::vector<int> objets;
        bool reponse;
        std::string ligne; // empty: none
        std::function<bool(Figure&)> effet;
    };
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
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        std::uint8_t octets[32] = {};
        for (int i : c.objets)
            octets[i / 8] = static_cast<std::uint8_t>(octets[i / 8] | (1 << (i % 8)));
        const std::array<std::uint8_t, 32> avant = std::to_array(octets);
        const auto lignes = Journal().size();
        f->Modifiee = false;
        EXPECT_EQ(Envoie(WM_COMMAND, c.commande, reinterpret_cast<LPARAM>(octets)), c.reponse);
        EXPECT_EQ(std::to_array(octets), avant) << "the set is never written";
        EXPECT_TRUE(c.effet(*f));
        const auto j = Journal();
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
    Caracteres("+");
    Caracteres("-");
    f->ObjetPilote = 0;
    f->FlecheEnAttente = 2;
    f->CompteursFleches[0] = 4;
    EXPECT_TRUE(Commande(131, {b}));
    const auto j = Journal();
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ((Lignes{j[j.size() - 3], j[j.size() - 2], j.back()}),
              (Lignes{"Augmentation du pas de pilotage", "Diminution du pas de pilotage", espion}));
    EXPECT_EQ(f->FlecheEnAttente, 2);
}

TEST_F(Touches, FigureCommandsActOnTheirObjectSets) {
    ASSERT_EQ(Texte("A point de coordonnées (0,0) dans le repère Roxy\n"
                    "B point libre\n   Objet libre B, paramètres: 1, 1\n"
                    "C point libre\n   Objet libre C, paramètres: 2, 1\n"
                    "M milieu du segment [BC]\n"),
              0);
    OuvreJournal();
    const int b = Objet("B"), c = Objet("C");

    EXPECT_TRUE(Commande(123, {c, b}));
    EXPECT_EQ(f->ObjetPilote, b);
    EXPECT_TRUE(Commande(155, {b}));
    EXPECT_EQ(f->ObjetPilote, 0) << "piloting forbidden for the piloted object";
    EXPECT_TRUE(LibreBloque(f->ObjetsFigure[std::size_t(b)]));
    EXPECT_TRUE(Commande(144, {1, b}));
    EXPECT_FALSE(PilotageEnBoucle(f->ObjetsFigure[1])) << "144 leaves the predefined objects";
    EXPECT_TRUE(Commande(158, {1, c}));
    EXPECT_TRUE(AccesInterdit(f->ObjetsFigure[1])) << "158 reaches them";
    EXPECT_FALSE(Commande(164, {}));
    EXPECT_FALSE(Commande(140, {b}, false)) << "no set: refused";

    EXPECT_TRUE(Commande(140, {b, c}));
    EXPECT_EQ(Objet("M"), 0) << "the dependant went with them";
    EXPECT_EQ(Journal().back(), "Suppression de B, C");
    EXPECT_TRUE(Commande(141));
    EXPECT_NE(Objet("M"), 0);

    f->ImageLimitee = false;
    EXPECT_TRUE(Commande(169));
    EXPECT_TRUE(f->ImageLimitee);
    EXPECT_TRUE(Commande(165));
    EXPECT_TRUE(f->TraitsEpais);

    // The initial framing: refused in a trace mode and under a locked framing.
    f->Cadrage[1] = 7;
    f->CadrageBloque = true;
    EXPECT_FALSE(Commande(135));
    EXPECT_EQ(f->Cadrage[1], 7);
    f->CadrageBloque = false;
    f->TraceActive = true;
    EXPECT_FALSE(Commande(135));
    f->TraceActive = false;
    EXPECT_TRUE(Commande(135));
    EXPECT_EQ(f->Cadrage, f->CadrageInitial);
    const auto lignes = Journal().size();
    f->CadrageBloque = true;
    EXPECT_FALSE(Commande(135));
    EXPECT_EQ(Journal().size(), lignes) << "a refused command writes no line";
    f->CadrageBloque = false;

    win16::AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(Commande(147));
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Commande non encore impl\xE9ment\xE9"
                                                      "e dans QVposte");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "");
    EXPECT_EQ(Journal().front(), "S\xE9lection de B pour pilotage au clavier");
}

} // namespace
} // namespace kormila
