// Creating, loading, replacing, drawing and destroying figures.
#include "figure_lifetime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "change_fixture.h"
#include "core/codepage.h"
#include "error_report.h"
#include "figure_fixture.h"
#include "figure_text_writer.h"
#include "host_messages.h"
#include "interpreter.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "language_text.h"
#include "output_folder.h"
#include "prototypes.h"
#include "registry.h"
#include "undo_store.h"

namespace kormila {
namespace {

// What the stubbed host calls saw during one test; SetUp clears it before each test.
struct Evenements {
    std::vector<std::string> boites;
    std::vector<UINT> minuteriesArretees;
    // The answer the MessageBox stub gives, so a test chooses yes or no to the replacement
    // question.
    int reponse = kIDYES;
    std::vector<Real6> facteurs;
    std::vector<bool> logiciels;
    // Hourglass and boxes in their order: "+" on, "-" off, "?" a box.
    std::string sablier;
};
// The stubs below are lambdas with no captures; they reach the recording through this
// function-local static.
Evenements& Vu() {
    static Evenements e;
    return e;
}

// A made-up handle that is only compared, never used as a window; hourglass calls for any other
// handle are recorded as "!".
const HWND kFenetre = reinterpret_cast<HWND>(std::uintptr_t{0x40});

class VieFigure : public ::testing::Test {
protected:
    // The stubs are put in before the figure list, registry and snapshot store are emptied, and
    // before any figure exists.
    void SetUp() override {
        Vu() = {};
        Vue() = {};
        Vue().CalculeCadrage = &test::CadrageDeTest;
        Fenetres() = {};
        // Recording "!" for another window means a check for "+-" also proves the hourglass went
        // to the figure's own window.
        Vue().Sablier = [](HWND w) { Vu().sablier += w == kFenetre ? "+" : "!"; };
        Vue().FinSablier = [](HWND w) { Vu().sablier += w == kFenetre ? "-" : "!"; };
        Fenetres().MessageBox = [](HWND, const char* t, const char*, UINT) {
            Vu().sablier += "?";
            Vu().boites.push_back(t);
            return Vu().reponse;
        };
        // Timer ids are kept in the order they are stopped, for the destroy test.
        Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
            Vu().minuteriesArretees.push_back(id);
            return TRUE;
        };
        VideListeFigures();
        InitUniteRegistre();
        InitFrigo();
        dossier = test::DossierVide("vie_figure");
    }
    void TearDown() override {
        // A kept faulty text is the host's: it frees it itself.
        for (Figure*& f : figures) {
            if (f) {
                delete[] f->TexteErrone;
                f->TexteErrone = nullptr;
            }
            // Every figure Ouvre recorded is destroyed here; a test that destroys one itself
            // removes it from figures first.
            DetruitFigure(f);
        }
        VideListeFigures();
        InitUniteRegistre();
        InitFrigo();
        Vue() = {};
        Fenetres() = {};
        std::filesystem::remove_all(dossier);
    }

    // A figure file holding A, B and [AB], as the writer saves it.
    static std::string TexteAB() {
        // The file is written from a separate test figure, so loading it should give the reset
        // figure's 8 objects plus A, B and [AB]: 11.
        test::FigureDeTest f;
        Cree(*f, "Roxy;0;0;A", 9);
        Cree(*f, "Roxy;1;0;B", 9);
        Cree(*f, "AB", 47);
        return Texte(*f);
    }
    std::string FichierAB(const std::string& nom) { return Ecrit(nom, TexteAB()); }
    // Written in binary so the "\r\n" line ends reach the loader unchanged.
    std::string Ecrit(const std::string& nom, const std::string& texte) {
        const auto p = (dossier / nom).string();
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }
    // CreeFigure may rewrite the path it is given, and the tests check what comes back, so the
    // counted string is copied back into chemin. Only figures actually made are recorded for
    // TearDown.
    Figure* Ouvre(std::string& chemin, HWND fenetre = nullptr) {
        auto c = core::CountedString<255>::from(chemin, core::Overflow::Cut);
        Figure* f = CreeFigure(fenetre, c);
        chemin = c.str();
        if (f)
            figures.push_back(f);
        return f;
    }
    // Unlike the command tests, no snapshot is taken before creating.
    static void Cree(Figure& f, std::string_view donnees, std::uint16_t code) {
        ASSERT_TRUE(test::CreeParPhrase(f, donnees, code));
    }
    // The text with a line no template takes, before its end.
    static std::string Fausse(std::string t) {
        // The unknown phrase goes before the blank line and "Commentaire" that end a written
        // figure; a text without them gets it at its very end.
        const auto fin = t.find("\r\n\r\nCommentaire");
        return t.insert(fin == std::string::npos ? t.size() : fin, "\r\nPhrase inconnue");
    }
    static std::string Texte(Figure& f) { return test::TexteEntier(f); }

    std::filesystem::path dossier;
    std::vector<Figure*> figures;
};

TEST_F(VieFigure, FileIsLoadedAndNamed) {
    std::string chemin = FichierAB("Triangle.qvf");
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NombreObjets, 11);
    EXPECT_EQ(f->NomFigure.view(), "Triangle");
    EXPECT_EQ(f->CheminFigure.view(), chemin);
    EXPECT_FALSE(f->Modifiee);
    EXPECT_TRUE(FigureEnregistree(f));
    EXPECT_TRUE(Vu().boites.empty());
}

// A path longer than the older 153-character field is kept whole: cut, it would
// name another file.
TEST_F(VieFigure, ALongPathIsKeptWhole) {
    // Folder of 120 and name of 60 plus ".qvf", under the test folder, pass 190 characters and
    // must still fit the 255 of the counted string.
    const auto sous = dossier / std::string(120, 'd');
    std::filesystem::create_directories(sous);
    std::string chemin = (sous / (std::string(60, 'n') + ".qvf")).string();
    ASSERT_GT(chemin.size(), 190u);
    ASSERT_LE(chemin.size(), 255u);
    std::ofstream(chemin, std::ios::binary) << TexteAB();
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NombreObjets, 11);
    EXPECT_EQ(f->CheminFigure.view(), chemin);
}

// Nothing here frees the dialog description; destroying the figure in TearDown has to.
TEST_F(VieFigure, AnInputDialogStillOpenGoesWithTheFigure) {
    std::string chemin = FichierAB("Dialogue.qvf");
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    f->DialogueFigure = new DescriptionDialogue{}; // the leak check sees it if it stays
}

// Three names, each leaving the figure unnamed: a default figure file (named in mixed case), a
// file that is not there, and no name.
TEST_F(VieFigure, DefaultMissingAndEmptyNamesGiveAnUnnamedFigure) {
    std::string defaut = Ecrit("Defaut.QvF", TexteAB());
    std::string manquant = (dossier / "absent.qvf").string();
    std::string vide;
    for (std::string* chemin : {&defaut, &manquant, &vide}) {
        const std::string donne = *chemin;
        // Ouvre may rewrite the string, so the name as given is kept first for the failure
        // messages.
        Figure* f = Ouvre(*chemin);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->NomFigure.empty()) << donne;
        EXPECT_TRUE(f->CheminFigure.empty()) << donne;
    }
    EXPECT_EQ(figures[0]->NombreObjets, 11) << "a default figure file is still loaded";
    // The default file's path comes back as it was given.
    EXPECT_EQ(defaut, (dossier / "Defaut.QvF").string());
    // The missing file leaves the reset figure's 8 objects.
    EXPECT_EQ(figures[1]->NombreObjets, 8);
    EXPECT_EQ(manquant, "") << "the host learns the file was not opened";
}

// The faulty file falls back to the reset figure, yet the whole text, byte for byte, and the host
// window are kept; error display and immediate execution are on afterwards.
TEST_F(VieFigure, FaultyTextIsKeptWholeForTheHost) {
    const std::string texte = Fausse(TexteAB());
    std::string chemin = Ecrit("faux.qvf", texte);
    Figure* f = Ouvre(chemin, kFenetre);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_TRUE(f->TexteErroneGarde);
    ASSERT_NE(f->TexteErrone, nullptr);
    EXPECT_EQ(std::string(f->TexteErrone), texte);
    EXPECT_TRUE(f->NomFigure.empty());
    EXPECT_TRUE(f->CheminFigure.empty());
    EXPECT_EQ(f->FenetreHote, kFenetre);
    EXPECT_TRUE(AfficherErreurs);
    EXPECT_TRUE(ExecutionImmediate);
}

// A FIFO or a folder named as a figure is refused at once, as a file that
// cannot be opened: the default figure, an emptied name.
TEST_F(VieFigure, AFigureNameThatIsNoFileGivesTheDefaultFigureWithoutWaiting) {
    // Opening a FIFO for reading blocks until a writer appears, so a loader that simply opened it
    // would hang this test.
    const auto tube = dossier / "tube.qvf";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    // The path is copied each time round, since Ouvre empties it.
    for (std::string chemin : {tube.string(), dossier.string()}) {
        const std::string donne = chemin;
        Figure* f = Ouvre(chemin);
        ASSERT_NE(f, nullptr) << donne;
        EXPECT_EQ(f->NombreObjets, 8) << donne;
        EXPECT_EQ(chemin, "") << donne;
        EXPECT_FALSE(f->TexteErroneGarde) << donne;
    }
}

// Comment lines are added until the text is strictly over the limit; the single box must quote
// 60000 and the path is emptied.
TEST_F(VieFigure, TextLongerThanAFileMayHoldIsReportedNotCut) {
    std::string texte = TexteAB();
    while (texte.size() <= kLongueurMaxTexteFichier)
        texte += "\r\n// commentaire de remplissage pour allonger le texte";
    std::string chemin = Ecrit("long.qvf", texte);
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(chemin, "");
    ASSERT_EQ(Vu().boites.size(), 1u);
    EXPECT_NE(Vu().boites[0].find("60000"), std::string::npos);

    // Exactly the limit is still a figure file.
    std::string plein = TexteAB();
    // Each step adds two bytes, so the text lands exactly on the limit only when TexteAB's length
    // has the limit's parity; the ASSERT checks that it did.
    while (plein.size() + 2 <= kLongueurMaxTexteFichier)
        plein += "\r\n";
    ASSERT_EQ(plein.size(), kLongueurMaxTexteFichier);
    std::string juste = Ecrit("juste.qvf", plein);
    Figure* g = Ouvre(juste);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NombreObjets, 11);
}

// A .qvd file with no import service is refused: the path comes back as "NonQVD" and the figure
// stays unnamed.
TEST_F(VieFigure, OlderFigureFilesGoToTheImport) {
    std::string chemin = (dossier / "ancien.qvd").string();
    Figure* refusee = Ouvre(chemin);
    ASSERT_NE(refusee, nullptr);
    EXPECT_EQ(chemin, "NonQVD");
    EXPECT_TRUE(refusee->CheminFigure.empty());

    // An import stub that marks the figure changed, so the test can see it was used for the
    // upper-case extension too.
    Import().ImporteFigureQuelvar = [](Figure& f, const std::string&) {
        f.Modifiee = true;
        return true;
    };
    std::string autre = (dossier / "ANCIEN.QVD").string();
    Figure* f = Ouvre(autre);
    // The import table is emptied before the checks, so a failing check cannot leave the stub
    // installed.
    Import() = {};
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(autre, (dossier / "ANCIEN.QVD").string());
    EXPECT_TRUE(f->Modifiee) << "a converted figure stays marked as changed";
}

// The black background request reaches only figures made after it; then the list is filled to
// kMaxFigures and one more is refused with nullptr.
TEST_F(VieFigure, BlackBackgroundAppliesToLaterFiguresAndA65thIsRefused) {
    std::string vide;
    Figure* avant = Ouvre(vide);
    PREVIENTFONDNOIR(1);
    Figure* apres = Ouvre(vide);
    EXPECT_TRUE(avant->FondBlanc);
    EXPECT_FALSE(apres->FondBlanc);
    while (ListeFigures.Nombre < kMaxFigures)
        ASSERT_NE(Ouvre(vide), nullptr);
    EXPECT_EQ(Ouvre(vide), nullptr);
    EXPECT_EQ(ListeFigures.Nombre, kMaxFigures);
}

// Each figure gets one snapshot; f is taken out of figures so TearDown does not destroy it a
// second time, and DETRUITFIGUREQV receives its address and leaves nullptr there.
TEST_F(VieFigure, DestroyFreesSnapshotsTimersAndTheRegistryEntry) {
    std::string chemin = FichierAB("a.qvf");
    Figure* f = Ouvre(chemin, kFenetre);
    std::string vide;
    Figure* autre = Ouvre(vide);
    ASSERT_TRUE(MetAuFrigo(*f, *f));
    ASSERT_TRUE(MetAuFrigo(*autre, *autre));
    f->HorlogeActive = true;
    // With the clock on and object 10 set up this way, destroying must stop the clock timer first
    // and then the timer numbered 12.
    f->ObjetsFigure[10].CodeConstruction = 25; // a repetition command with its timer
    f->ObjetsFigure[10].PremierPoint = 12;
    figures.erase(figures.begin());
    DETRUITFIGUREQV(&f);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(ListeFigures.Nombre, 1);
    EXPECT_EQ(ListeFigures.Figures[0], autre);
    // The other figure's snapshot has to remain in the store.
    EXPECT_EQ(NombreClichesFrigo(), 1u) << "only the other figure's snapshot is left";
    EXPECT_EQ(Vu().minuteriesArretees, (std::vector<UINT>{kMinuterieHorloge, 12}));
}

// Each case replaces the same figure: a declined question and a faulty text both keep the old
// text, an accepted one replaces it.
TEST_F(VieFigure, ReplacementIsAllOrNothing) {
    std::string vide;
    Figure* f = Ouvre(vide, kFenetre);
    Cree(*f, "Roxy;0;0;A", 9);
    Cree(*f, "Roxy;1;0;B", 9);
    const std::string ancien = Texte(*f);
    test::FigureDeTest g;
    Cree(*g, "Roxy;2;2;M", 9);
    const std::string nouveau = Texte(*g);

    struct Cas {
        const char* nom;
        std::string texte;
        int reponse;
        bool remplacee;
    } cas[] = {
        {"declined", nouveau, kIDNO, false},
        {"faulty", Fausse(nouveau), kIDYES, false},
        {"accepted", nouveau, kIDYES, true},
    };
    for (const auto& c : cas) {
        Vu().reponse = c.reponse;
        // Out-of-range starting values, so a call that never writes its outputs fails the checks.
        KormilaBool remplacee = 2;
        std::uint16_t ligne = 99;
        RECREEFIGUREDAPRESTEXTE(f, c.texte.c_str(), &remplacee, &ligne);
        EXPECT_EQ(remplacee, c.remplacee) << c.nom;
        EXPECT_EQ(Texte(*f), c.remplacee ? nouveau : ancien) << c.nom;
        // Only the faulty text reports a line; the others give 0.
        EXPECT_EQ(ligne == 0, c.nom != std::string("faulty")) << c.nom;
        EXPECT_FALSE(f->FenetreModale);
    }
    // After the replacement, one undo must restore the figure exactly as it was before.
    EXPECT_TRUE(f->Modifiee);
    ASSERT_TRUE(AnnuleAction(*f)) << "undo brings the old figure back";
    EXPECT_EQ(Texte(*f), ancien);
}

// What the host meets when it runs a text in place of a figure and when it
// loads figures whose texts hold start-up lines, case by case.
TEST_F(VieFigure, TheHostsReplacementsAndStartUpLines) {
    struct Cas {
        const char* quoi;
        HWND fenetre;
        std::string texte;
        bool remplacee;
        std::uint16_t ligne;
        std::vector<std::string> boites; // the faulty line, or the question
    };
    const std::string nouveau = TexteAB();
    // Each case names its window, text, expected outcome, failing line and the boxes the host
    // should see, in order.
    const Cas cas[] = {
        // The failing line counts one line for each carriage return before it.
        {"third line faulty",
         kFenetre,
         "Angles en degr\xe9s par d\xe9"
         "faut\r\n\r\nPhrase inconnue\r\n",
         false,
         3,
         {"Phrase inconnue"}},
        {"asked and accepted",
         kFenetre,
         nouveau,
         true,
         0,
         {test::Cp("Ce texte est exécutable.\nRemplacer la figure actuelle?")}}, // two lines
        // Without a window there is nobody to ask: the text that ran replaces the figure.
        {"no window", nullptr, nouveau, true, 0, {}},
    };
    // Each case starts from a fresh unnamed figure holding Z, whose text is what a refused
    // replacement must leave.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Vu().boites.clear();
        Vu().reponse = kIDYES;
        std::string vide;
        Figure* f = Ouvre(vide, c.fenetre);
        ASSERT_NE(f, nullptr);
        Cree(*f, "Roxy;5;5;Z", 9);
        const std::string ancien = Texte(*f);
        KormilaBool remplacee = 2;
        std::uint16_t ligne = 99;
        RECREEFIGUREDAPRESTEXTE(f, c.texte.c_str(), &remplacee, &ligne);
        EXPECT_EQ(remplacee != 0, c.remplacee);
        EXPECT_EQ(ligne, c.ligne);
        EXPECT_EQ(Vu().boites, c.boites);
        EXPECT_EQ(Texte(*f), c.remplacee ? nouveau : ancien);
    }

    // Two figures loaded one after the other, each with start-up lines: only
    // the last one's run, and a second call runs nothing.
    const std::string attente = test::Cp("Démarrer avec le temps actif\r\n") + TexteAB();
    std::string c1 = Ecrit("Un.qvf", attente), c2 = Ecrit("Deux.qvf", attente);
    Figure* un = Ouvre(c1, kFenetre);
    Figure* deux = Ouvre(c2, kFenetre);
    ASSERT_TRUE(un && deux);
    EXPECT_FALSE(un->HorlogeActive || deux->HorlogeActive) << "the line waits";
    // The deferred run reaches only deux, the figure loaded last.
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_FALSE(un->HorlogeActive);
    EXPECT_TRUE(deux->HorlogeActive);
    deux->HorlogeActive = false;
    // With the clock turned off by hand, a second deferred run shows nothing was left waiting.
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_FALSE(deux->HorlogeActive);
}

// The guard puts the prototype service table back when the test ends, after this test bound the
// language's own entries.
TEST_F(VieFigure, ReplacementKeepsOrBringsBackThePrototypes) {
    test::GardeServices<ServicesPrototypes> garde{ServicePrototypes()};
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    std::string vide;
    Figure* f = Ouvre(vide, kFenetre);
    // Two objects made by the prototype, one built on the first, and a later
    // free point: undo must bring every one of them back.
    const std::string bloc = core::from_utf8_lossy(
        core::CodePage::Cp1252,
        "D\u00e9but de [Milieu]\r\nA point donn\u00e9\r\nB point donn\u00e9\r\n"
        "I milieu du segment [AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\n"
        "Premier point\r\nSecond point\r\nLe milieu\r\nFin de [Milieu]\r\n"
        "A point libre\r\n   Objet libre A, param\u00e8tres: 0, 0\r\n"
        "B point libre\r\n   Objet libre B, param\u00e8tres: 4, 2\r\n"
        "I milieu de A et B\r\nJ milieu de B et A\r\n"
        "Z cercle de centre I passant par A\r\n"
        "W point libre\r\n   Objet libre W, param\u00e8tres: -1, 3\r\n");
    // The block makes a prototype and then A, B, I, J, Z and W: 8 + 6 = 14 objects.
    ASSERT_EQ(ExecuteTexteFigure(*f, bloc, 1), 0);
    ASSERT_NE(ServicePrototypes().CodePrototype(*f, 1), 0);
    ASSERT_EQ(f->NombreObjets, 14);
    const std::string ancien = Texte(*f);
    test::FigureDeTest g;
    const std::string nouveau = Texte(*g);

    std::uint16_t ligne = 0;
    Vu().reponse = kIDNO;
    // A declined replacement returns false and keeps the prototype entry.
    EXPECT_FALSE(RecreeFigureDapresTexte(*f, nouveau.c_str(), ligne));
    EXPECT_NE(ServicePrototypes().CodePrototype(*f, 1), 0) << "declined: the old ones stay";
    Vu().reponse = kIDYES;
    ASSERT_TRUE(RecreeFigureDapresTexte(*f, nouveau.c_str(), ligne));
    EXPECT_EQ(ServicePrototypes().CodePrototype(*f, 1), 0);
    // Boxes from the replacement are cleared, so the check after the undo sees only what the undo
    // itself showed.
    Vu().boites.clear();
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_NE(ServicePrototypes().CodePrototype(*f, 1), 0) << "undo brings them back";
    EXPECT_EQ(f->NombreObjets, 14) << "I, J, Z and W come back too";
    EXPECT_EQ(Texte(*f), ancien);
    EXPECT_TRUE(Vu().boites.empty()) << Vu().boites.front();
    // Redo goes forward to the replacing text again, and a second undo back.
    ASSERT_TRUE(AnnuleAnnulation(*f));
    EXPECT_EQ(Texte(*f), nouveau);
    ASSERT_TRUE(AnnuleAction(*f));
    EXPECT_EQ(Texte(*f), ancien); // Freed while the prototype entries are still bound.
    // f is the only figure Ouvre recorded here; popping it keeps TearDown from destroying it
    // again.
    figures.pop_back();
    DetruitFigure(f);
}

// Re-executing a faulty text reports nonzero and leaves the figure and its unchanged flag as they
// were; an empty text succeeds, resets to 8 objects and marks the figure changed.
TEST_F(VieFigure, ReexecutionKeepsTheFigureOnFailure) {
    std::string chemin = FichierAB("a.qvf");
    Figure* f = Ouvre(chemin);
    const std::string ancien = Texte(*f);
    test::FigureDeTest g;
    Cree(*g, "Roxy;2;2;M", 9);
    EXPECT_NE(ReexecuteTexteFigure(*f, Fausse(Texte(*g)).c_str()), 0);
    EXPECT_EQ(Texte(*f), ancien);
    EXPECT_FALSE(f->Modifiee);
    EXPECT_EQ(ReexecuteTexteFigure(*f, ""), 0);
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_TRUE(f->Modifiee);
}

// The stub records the scale factor and the clipping flag of every paint call.
TEST_F(VieFigure, TraceModeFigureIsDrawnScaledToFit) {
    Vue().PeintDansContexte = [](Figure&, HDC, int, int, Real6 facteur, bool, bool logiciel) {
        Vu().facteurs.push_back(facteur);
        Vu().logiciels.push_back(logiciel);
    };
    std::string vide;
    Figure* f = Ouvre(vide);
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 300;
    f->TraceActive = true;
    std::int16_t largeur = 200, hauteur = 200;
    // In trace mode a 400×300 figure is fitted into 200×200: the factor is min(200/400, 200/300) =
    // 0.5, and the height comes back as 300 × 0.5 = 150.
    DESSINEFIGUREDANSRECTANGLE(nullptr, 0, 0, &largeur, &hauteur, f, 0);
    EXPECT_EQ(largeur, 200);
    EXPECT_EQ(hauteur, 150);
    f->TraceActive = false;
    largeur = 200;
    hauteur = 200;
    DESSINEFIGUREDANSRECTANGLE(nullptr, 0, 0, &largeur, &hauteur, f, 0);
    EXPECT_EQ(hauteur, 200) << "a copy is drawn at the size asked";
    DESSINEFIGUREDANSRECTANGLE(nullptr, 0, 0, &largeur, &hauteur, f, 1);
    EXPECT_EQ(Vu().facteurs, (std::vector<Real6>{0.5, 1.0, 1.0}));
    // Fitting changes only the drawn size, not the figure's own window size.
    EXPECT_EQ(f->LargeurFenetre, 400);
    // The option clips by computation; a figure in a trace mode always is.
    EXPECT_EQ(Vu().logiciels, (std::vector<bool>{true, false, true}));
    const std::string texte = TexteAB();
    // For a text drawn directly, the last argument alone picks computed clipping: 0 gives false, 1
    // true.
    DESSINEFIGUREENTEXTE(nullptr, 0, 0, 300, 200, texte.c_str(), 0);
    DESSINEFIGUREENTEXTE(nullptr, 0, 0, 300, 200, texte.c_str(), 1);
    EXPECT_EQ(Vu().logiciels, (std::vector<bool>{true, false, true, false, true}));
}

// The hourglass goes on and off around a load, a re-execution and a replacement; for a replacement
// the question box comes while it is on.
TEST_F(VieFigure, HourglassCoversTheLoadTheReplacementsAndTheQuestion) {
    std::string chemin = FichierAB("a.qvf");
    Figure* f = Ouvre(chemin, kFenetre);
    EXPECT_EQ(Vu().sablier, "+-");
    const std::string texte = TexteAB();
    Vu().sablier.clear();
    EXPECT_EQ(ReexecuteTexteFigure(*f, texte.c_str()), 0);
    EXPECT_EQ(Vu().sablier, "+-");
    Vu().sablier.clear();
    std::uint16_t ligne = 0;
    EXPECT_TRUE(RecreeFigureDapresTexte(*f, texte.c_str(), ligne));
    EXPECT_EQ(Vu().sablier, "+?-");
    Vu().sablier.clear();
    std::string vide;
    Ouvre(vide);
    EXPECT_EQ(Vu().sablier, "") << "no window, no hourglass";
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// A load that fails after the text made a prototype and sampled a curve lets
// them go (the leak check sees them otherwise); a NUL ends the text.
TEST_F(VieFigure, AFailedLoadLetsGoOfWhatItBuiltAndANulEndsTheText) {
    // Here the table is set with no guard around it.
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    const std::string prototype = "Début de [M]\r\nA point donné\r\nB point donné\r\n"
                                  "I milieu du segment [AB]\r\nDescription de l'interface\r\n"
                                  "I milieu de A et B\r\nPremier point\r\nSecond point\r\n"
                                  "Le milieu\r\nFin de [M]\r\n";
    // The file makes a prototype, samples a 50-point curve, then fails on the unknown phrase.
    std::string chemin =
        Ecrit("echoue.qvf", test::Cp(prototype + "c courbe définie par Y=X, X décrivant [-1,1] "
                                                 "(50 points, repère Roxy)\r\n"
                                                 "Phrase inconnue\r\n"));
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->TexteErroneGarde);
    EXPECT_EQ(f->NombreObjets, 8);
    EXPECT_EQ(f->Prototypes, nullptr);
    // Only the failing line's box is shown, nothing from what was built before it.
    EXPECT_EQ(Vu().boites, std::vector<std::string>{"Phrase inconnue"}) << "only the faulty line";
    // Without the faulty line the same text holds its prototype.
    std::string bon = Ecrit("bon.qvf", test::Cp(prototype));
    Figure* h = Ouvre(bon);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->Prototypes, nullptr);

    // The literal's leading NUL is kept, and sizeof − 1 drops only its final terminator; the
    // string built with an explicit length holds the embedded NUL, which goes in before
    // "Commentaire".
    std::string texte = TexteAB();
    static constexpr char kApresNul[] = "\0Phrase inconnue\r\n";
    texte.insert(texte.find("Commentaire"), std::string(kApresNul, sizeof kApresNul - 1));
    std::string nul = Ecrit("nul.qvf", texte);
    Figure* g = Ouvre(nul);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->TexteErroneGarde);
    // Text after the NUL never runs: the figure has its 11 objects and no kept faulty text.
    EXPECT_EQ(g->NombreObjets, 11);
}

// The load swallows the first error box of its text, and only that one.
// One figure at a time waits for its start-up lines: a later load with such
// lines takes its place, one without leaves it, and a destroyed figure no
// longer waits.
TEST_F(VieFigure, OneLoadedFigureWaitsForItsStartUpLines) {
    // c1 and c2 each hold a start-up line; c3 has none.
    const std::string demarrage = test::Cp("A point libre\r\nDémarrer en mode trace\r\n");
    std::string c1 = Ecrit("Un.qvf", demarrage), c2 = Ecrit("Deux.qvf", demarrage),
                c3 = FichierAB("Trois.qvf");
    Figure* f1 = Ouvre(c1);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(FigureEnAttente, f1);
    Figure* f2 = Ouvre(c2);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(FigureEnAttente, f2);
    ASSERT_NE(Ouvre(c3), nullptr);
    EXPECT_EQ(FigureEnAttente, f2);
    // figures[1] is f2, the waiting figure.
    DetruitFigure(figures[1]);
    EXPECT_EQ(FigureEnAttente, nullptr);
    // Nothing waits now, so this runs nothing, and f1 still holds its line, starting with "\r\n".
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_STREQ(f1->ParagrapheDiffere, test::Cp("\r\nDémarrer en mode trace").c_str());
}

// The "49 ms" line fails during the load: its handler's own box is swallowed and only the failing
// line is shown.
TEST_F(VieFigure, TheLoadSkipsExactlyOneErrorBox) {
    std::string chemin = Ecrit("horloge.qvf", test::Cp("A point libre\r\n"
                                                       "Heure mise à jour toutes les 49 ms\r\n"
                                                       "B point libre\r\n"));
    Figure* f = Ouvre(chemin);
    ASSERT_NE(f, nullptr);
    // The handler's "Valeur incorrecte" is skipped; the failing line is shown.
    ASSERT_EQ(Vu().boites.size(), 1u);
    EXPECT_EQ(Vu().boites[0], test::Cp("Heure mise à jour toutes les 49 ms"));
    EXPECT_TRUE(AfficherErreurs);
    // Run again outside a load, the same line shows both boxes, the handler's one coming first.
    ExecuteLigneFigure(*f, test::Cp("Heure mise à jour toutes les 49 ms"), 1, false);
    ASSERT_EQ(Vu().boites.size(), 3u);
    EXPECT_EQ(Vu().boites[1], "Valeur incorrecte: 49") << "shown once the load is over";
}

// The load's result is the text's failing line, 0 for anything else; mouse and
// keys stay ignored while the replacement question is open.
TEST_F(VieFigure, TheLoadGivesTheFailingLineAndTheQuestionKeepsTheWindowModal) {
    // ChargeFichierFigure returns 3 for the file failing at its third line and 0 for every other
    // case, refused or missing ones included.
    struct Cas {
        const char* quoi;
        std::string chemin;
        std::uint16_t resultat;
    };
    const std::string faux =
        Ecrit("faux.qvf", test::Cp("A point libre\r\nB point libre\r\nPhrase inconnue\r\n"));
    const Cas cas[] = {
        {"a good file", FichierAB("bon.qvf"), 0},
        {"faulty at line 3", faux, 3},
        {"a missing file", (dossier / "absent.qvf").string(), 0},
        {"a refused older figure", (dossier / "ancien.qvd").string(), 0},
        {"no name", "", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        test::FigureDeTest f;
        auto chemin = core::CountedString<255>::from(c.chemin, core::Overflow::Cut);
        EXPECT_EQ(ChargeFichierFigure(*f, chemin), c.resultat);
        // FigureDeTest's destructor does not release TexteErrone, so each case frees it here.
        delete[] f->TexteErrone;
        f->TexteErrone = nullptr;
    }

    // Statics, because the MessageBox stub has no captures; it records whether the asked figure's
    // window was modal while the box was open, then answers no.
    static Figure* interrogee = nullptr;
    static bool modale = false;
    Fenetres().MessageBox = [](HWND, const char*, const char*, UINT) {
        modale = interrogee && interrogee->FenetreModale;
        return kIDNO;
    };
    std::string vide;
    interrogee = Ouvre(vide, kFenetre);
    std::uint16_t ligne = 9;
    EXPECT_FALSE(RecreeFigureDapresTexte(*interrogee, TexteAB().c_str(), ligne));
    EXPECT_TRUE(modale);
    EXPECT_FALSE(interrogee->FenetreModale);
    // Cleared because the static outlives this test while the figure does not.
    interrogee = nullptr;
}

} // namespace
} // namespace kormila
