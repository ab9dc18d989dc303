/*
 * Tests the host-facing creation services on a small figure: renaming through RENOMMEQV,
 * interactive creation through CREEOBJETQV, framing through INITREPEREQV, cadre limits through
 * LIMITEACADREQV, the action journal through SAUVEACTION, and the dialog path through
 * TRAITEDIALOGUE, which reads the lines that the fixture's Dialogue helper writes into a
 * DescriptionDialogue. The Services fixture replaces the host's message box and timer hooks and
 * the undo snapshot hook with captureless lambdas that record into static members, so a test can
 * check which boxes were shown, which timers were set or killed and how many snapshots were taken.
 * Most case tables copy a saved figure back before each row; ClockPeriodCaseByCase and
 * ChoosingTheObjectToModify do not, so their rows run on the state the previous row left. Besides
 * each result, the tests compare the name pool, the object and pool counters and the backup depth,
 * to show that a refusal leaves the figure as it was.
 */
#include "creation_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "accessors.h"
#include "creation_engine.h"
#include "error_report.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "interpreter.h"
#include "keyboard_piloting.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "random_source.h"
#include "sentence_writer.h"
#include "services.h"
#include "style.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

// Prefixes the text with its length as one byte, the counted form the exports read: "A;P" becomes
// the byte 3 followed by A;P. Texts given here must stay within 255 characters, the most one byte
// can count; the longest list built below is 224.
std::string Compte(std::string_view s) {
    return std::string(1, char(s.size())) + std::string(s);
}

// The pointer is valid only while the string lives; callers pass a temporary from Compte, which
// lives until the end of the full expression, so the export reads it while it is still there.
const unsigned char* U(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A figure with points A (0,0), B (1,0), C (0,1), the line (AB) and a free
// variable k, an input dialog, and stand-ins for the host's boxes and timers.
class Services : public ::testing::Test {
protected:
    // Runs before each test: the static recorders are emptied first, because static members keep
    // their contents from one test to the next.
    void SetUp() override {
        InitialiseHasard(5);
        boites.clear();
        legendes.clear();
        minuteries.clear();
        instantanes = 0;
        // Every message box answers OK unless a test changes this answer, for example to say no to
        // a redefinition question.
        reponse = kIDOK;
        // Records the text and caption of each box, a null caption as an empty one, and returns
        // the chosen answer, so tests can compare whole messages and simulate the user's reply.
        Fenetres().MessageBox = [](HWND, const char* texte, const char* legende, UINT) {
            boites.emplace_back(texte);
            legendes.emplace_back(legende ? legende : "");
            return reponse;
        };
        // Encodes a timer start as id * 100000 + period, so one int vector keeps both: timer 271
        // set to 250 ms is recorded as 27100250.
        Fenetres().SetTimer = [](HWND, UINT id, UINT periode) -> UINT {
            minuteries.push_back(int(id) * 100000 + int(periode));
            return id;
        };
        // A stopped timer is recorded as its negated id, so a restart reads {-271, 27100000 +
        // period} in order.
        Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
            minuteries.push_back(-int(id));
            return TRUE;
        };
        // Counts snapshots instead of taking them; the returned comparison is true once the
        // counter is incremented, so the service always sees the snapshot as taken.
        Annulation().MetAuFrigo = [](Figure&, const Figure&) { return ++instantanes > 0; };
        // A non-null host handle, the value 9, so code that needs a host window has one; the
        // handle is never dereferenced by the recording hooks.
        f->FenetreHote = reinterpret_cast<HWND>(std::uintptr_t(9));
        // The three points A, B and C in the frame Roxy; an ASSERT failing here stops SetUp and
        // the test body does not run.
        for (const char* p : {"Roxy;0;0;A", "Roxy;1;0;B", "Roxy;0;1;C"})
            ASSERT_EQ(Cree(9, p), 0);
        ASSERT_EQ(Cree(38, "AB"), 0);
        ASSERT_EQ(Cree(115, "k"), 0);
        // The dialog pointer is set last, after the creations above, so those go through
        // CreationObjet without the test dialog attached.
        f->DialogueFigure = &dialogue;
    }
    // Puts back the default window hooks and the backup unit after each test, so
    // ProfondeurSauvegardes, which many tests expect to be 0, starts from a fresh state.
    void TearDown() override {
        Fenetres() = {};
        InitUniteSauvegarde();
    }

    // Creates through CreationObjet in text mode as if from a sentence, unlike the figure
    // fixture's Cree, and returns only ErreurCreation: 0 means the object was made.
    std::uint16_t Cree(std::uint8_t code, std::string_view donnees) {
        ContexteCreation d;
        d.CodeDemande = code;
        d.ModeCreation = kModeTexte;
        d.DepuisPhrase = true;
        d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
        d.NouvelObjet.CodeConstruction = code;
        CreationObjet(*f, d);
        return d.ErreurCreation;
    }
    // Fills the dialog for a command: the first-line kind, then the edit lines.
    void Dialogue(std::uint16_t commande, char genre, std::vector<std::string> lignes,
                  std::string ligne0 = "") {
        // Starts from an empty description, so fields a previous call or test set, such as
        // LigneEnErreur or LigneUnite, do not carry over.
        dialogue = DescriptionDialogue{};
        dialogue.GenrePremiereLigne = genre;
        // The edit lines sit at indexes 1 to DerniereLigne; index 0 is the first-line slot whose
        // kind is given by genre.
        dialogue.DerniereLigne = static_cast<std::uint8_t>(lignes.size());
        dialogue.LignesDialogue[0].TexteLigne =
            core::CountedString<80>::from(ligne0, core::Overflow::Cut);
        dialogue.LignesDialogue[0].LongueurMaxi = genre == '-' ? 0 : 20;
        for (std::size_t k = 0; k < lignes.size(); ++k) {
            auto& l = dialogue.LignesDialogue[k + 1];
            l.TexteLigne = core::CountedString<80>::from(lignes[k], core::Overflow::Cut);
            l.LongueurMaxi = 40;
        }
        // TRAITEDIALOGUE reads CommandeEnCours to choose what the lines mean, so it must match the
        // lines written above.
        f->CommandeEnCours = commande;
    }
    // Returns 0 when no object has the name; the tests use 0 as "absent".
    int Objet(std::string_view nom) { return ObjetDeNom(*f, nom); }

    // Static because the hooks are captureless lambdas, which can only reach state that is not
    // part of an object.
    static inline std::vector<std::string> boites;
    static inline std::vector<std::string> legendes;
    static inline std::vector<int> minuteries;
    static inline int instantanes = 0;
    // The answer every message box returns; SetUp resets it to OK before each test.
    static inline int reponse = kIDOK;
    DescriptionDialogue dialogue{};
    test::GardeServices<ServicesAnnulation> annulation{Annulation()};
    test::FigureDeTest f;
};

// Refusals must leave the name text and the change mark untouched, and only a successful rename
// sets Modifiee.
TEST_F(Services, RenameKeepsEverythingWhenItFails) {
    const std::string noms(f->PoolNoms.slots.data(), f->NomsUtilises);
    // The lists hold two old names and one new name, and the call is refused with 586.
    EXPECT_EQ(RENOMMEQV(&*f, 1, U(Compte("A B;Z"))), 586);
    // B is already a name, so renaming A to B is refused with 522.
    EXPECT_EQ(RENOMMEQV(&*f, 1, U(Compte("A;B"))), 522);
    EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises), noms);
    EXPECT_FALSE(f->Modifiee);
    // Any number of blanks separates names in both lists.
    EXPECT_EQ(RENOMMEQV(&*f, 1, U(Compte("A  B;P   Q"))), 0);
    EXPECT_NE(Objet("P"), 0);
    EXPECT_NE(Objet("Q"), 0);
    EXPECT_EQ(Objet("A"), 0);
    EXPECT_TRUE(f->Modifiee);
    // The line through A and B was named by its points, so after the rename it is found as (PQ).
    const int d = Objet("(PQ)");
    ASSERT_NE(d, 0);
    // Giving the line a name of its own changes its construction code to 173, the named-line form.
    EXPECT_EQ(RENOMMEQV(&*f, 1, U(Compte("(PQ);d1"))), 0);
    EXPECT_EQ(f->ObjetsFigure[d].CodeConstruction, 173);
    EXPECT_EQ(Objet("d1"), d);
}

// Each row starts from the fixture's figure.
TEST_F(Services, RenamingCaseByCase) {
    // A segment [BC] from code 47, used by the row that tries to rename it.
    ASSERT_EQ(Cree(47, "BC"), 0);
    // Each row restores this copy, so every row starts from the same figure, pools included.
    const Figure initial = *f;
    const int a = Objet("A"), b = Objet("B");
    const struct {
        const char* liste;
        std::uint8_t mode;
        std::uint16_t drapeauxA;
        std::uint16_t resultat;
        std::vector<std::pair<const char*, int>> noms; // name -> object after the call
        int ligne;                                     // line to focus after a refusal
    } cas[] = {
        {"A;P", 4, 0, 0, {{"P", a}, {"A", 0}, {"B", b}}, 0},
        {"A B;C", 4, 0, 586, {{"A", a}, {"B", b}}, 2},
        {"A B;P Q", 4, 0, 0, {{"P", a}, {"Q", b}}, 0},
        {"A B;  P    Q ", 4, 0, 0, {{"P", a}, {"Q", b}}, 0},
        // Cut to 10, then refused by the name rules (at most 4 characters).
        {"A;ABCDEFGHIJKL", 4, 0, 621, {{"A", a}, {"ABCD", 0}}, 0},
        {"A;B", 4, 0, 522, {{"A", a}, {"B", b}}, 0},
        {"A B;B A", 4, 0, 0, {{"A", b}, {"B", a}}, 0},
        {"Z;P", 4, 0, 521, {{"A", a}, {"P", 0}}, 1},
        {"A;P", 4, kDrapeauProtege, 590, {{"A", a}, {"P", 0}}, 1},
        {"A;P", 1, kDrapeauProtege, 0, {{"P", a}}, 0},
        {"A;P", 2, kDrapeauAccesInterdit, 584, {{"A", a}, {"P", 0}}, 1},
        // A segment has no name of its own: refused rather than silently ignored.
        {"[BC];s", 4, 0, 590, {{"s", 0}, {"[BC]", Objet("[BC]")}}, 1},
        {"A;A12", 4, 0, 0, {{"A12", a}, {"B", b}, {"C", Objet("C")}, {"k", Objet("k")}}, 0},
        // New names are split at blanks only; old names are a list.
        {"A B;P,Q", 4, 0, 586, {{"A", a}, {"B", b}, {"P,Q", 0}}, 2},
        {"A,B;P Q", 4, 0, 0, {{"P", a}, {"Q", b}}, 0},
        {"A", 4, 0, 586, {{"A", a}}, 2},
        {"A B;P P", 4, 0, 522, {{"A", a}, {"B", b}, {"P", 0}}, 0},
        // The predefined objects keep their names, whatever the mode.
        {"o;P", 0, 0, 590, {{"o", 1}, {"P", 0}}, 1},
        {"Roxy;R", 1, 0, 590, {{"Roxy", 4}, {"R", 0}}, 1},
    };
    // SCOPED_TRACE tags any failure inside the loop with the row's list.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.liste);
        *f = initial;
        // The flags under test go on A only, so other objects keep theirs.
        f->ObjetsFigure[a].Drapeaux = c.drapeauxA;
        // Reset so a refusal that does not set the line would show as 0, not as a value left from
        // a previous row.
        dialogue.LigneEnErreur = 0;
        boites.clear();
        EXPECT_EQ(RENOMMEQV(&*f, c.mode, U(Compte(c.liste))), c.resultat);
        // One box for a refusal and none for a success; the 590 message names the first old name,
        // cut at ';', such as "[BC]" for "[BC];s".
        EXPECT_EQ(boites.size(), c.resultat ? 1u : 0u);
        if (c.resultat == 590 && !boites.empty()) {
            EXPECT_EQ(boites[0],
                      std::string("L'objet ") +
                          std::string(c.liste).substr(0, std::string(c.liste).find(';')) +
                          " n'est pas modifiable.");
        }
        // Modifiee becomes true exactly when the rename is accepted.
        EXPECT_EQ(f->Modifiee, c.resultat == 0);
        for (const auto& [nom, objet] : c.noms)
            EXPECT_EQ(Objet(nom), objet) << nom;
        if (c.ligne) {
            EXPECT_EQ(dialogue.LigneEnErreur, c.ligne);
        }
        if (c.resultat) {
            // The name pool is filled from index 1, the first slot unused, so NomsUtilises + 1
            // characters from index 0 cover every used slot.
            EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises + 1),
                      std::string(initial.PoolNoms.slots.data(), initial.NomsUtilises + 1));
        }
        // The user objects' texts tile the pool after the predefined names:
        // none lost, none overlapping.
        std::vector<std::pair<int, int>> textes;
        // Objects from 9 on are those the figure made; the name texts of objects up to 8 are laid
        // down first and the tiling check starts after object 8's text.
        for (int i = 9; i <= f->NombreObjets; ++i)
            if (f->ObjetsFigure[i].LongueurNom)
                textes.emplace_back(f->ObjetsFigure[i].PositionNom, f->ObjetsFigure[i].LongueurNom);
        std::sort(textes.begin(), textes.end());
        // Sorted by position, each text must start where the previous one ended: a text at 120 of
        // length 3 must be followed by one at 123.
        int suivant = f->ObjetsFigure[8].PositionNom + f->ObjetsFigure[8].LongueurNom;
        for (const auto& [position, longueur] : textes) {
            EXPECT_EQ(position, suivant);
            suivant = position + longueur;
        }
        // The last text must end right at the pool's used end, so a rename neither leaves holes
        // nor overruns.
        EXPECT_EQ(suivant, f->NomsUtilises + 1);
    }
    // A line named by its points takes the name and is written as a named line.
    *f = initial;
    // The line (AB) is found by the name built from its points before the rename.
    const int d = Objet("(AB)");
    ASSERT_EQ(RENOMMEQV(&*f, 4, U(Compte("(AB);d"))), 0);
    EXPECT_EQ(f->ObjetsFigure[d].CodeConstruction, 173);
    EXPECT_EQ(LigneDefinition(*f, d), "\r\nd droite (AB)");
    // A new name that a formula would read as something else is refused.
    *f = initial;
    // A line whose equation reads X and k in the frame Roxy; renaming k to X would give X two
    // meanings in d's definition, so it is refused with 631 and the message names d.
    ASSERT_EQ(ExecuteLigneFigure(*f, "d droite d'\xE9quation X+k*Y=1 (rep\xE8re Roxy)", 1, false),
              0);
    boites.clear();
    EXPECT_EQ(RENOMMEQV(&*f, 4, U(Compte("k;X"))), 631);
    EXPECT_EQ(boites, std::vector<std::string>{
                          "Le nom X serait utilis\xE9 2 fois,\ndans des sens diff\xE9rents,\n"
                          "dans la d\xE9"
                          "finition de l'objet d."});
    EXPECT_NE(Objet("k"), 0);
    // The history line renames through the same export.
    *f = initial;
    // The history sentence "Renommer A: P" goes through the same rename export and yields the same
    // result.
    EXPECT_EQ(ExecuteLigneFigure(*f, "Renommer A: P", 1, false), 0);
    EXPECT_EQ(Objet("P"), a);
    // A label travels with the renamed object.
    *f = initial;
    // A label shown in place of A's name is kept when A is renamed.
    ASSERT_EQ(ExecuteLigneFigure(*f, "A la place de A, afficher: Centre", 1, false), 0);
    ASSERT_EQ(RENOMMEQV(&*f, 4, U(Compte("A;P"))), 0);
    EXPECT_EQ(std::string(NomObjet(*f, a).view()), "P");
    EXPECT_EQ(std::string(LibelleAffiche(*f, a).view()), "Centre");
    // A longer name makes the text longer than 80: its end is cut.
    *f = initial;
    ASSERT_EQ(
        ExecuteLigneFigure(*f, "A la place de A, afficher: " + std::string(78, 'x'), 1, false), 0);
    // The stored text is name plus label: 1 for A, 78 for the label, and one more character reach
    // 80.
    ASSERT_EQ(f->ObjetsFigure[a].LongueurNom, 80);
    ASSERT_EQ(RENOMMEQV(&*f, 4, U(Compte("A;A123"))), 0);
    // After the rename the text stays at 80, so the label keeps 80 - 4 - 1 = 75 characters and its
    // end is dropped.
    EXPECT_EQ(f->ObjetsFigure[a].LongueurNom, 80);
    EXPECT_EQ(std::string(NomObjet(*f, a).view()), "A123");
    EXPECT_EQ(std::string(LibelleAffiche(*f, a).view()), std::string(75, 'x'));
    // No names at all: nothing to rename, and nothing changed.
    *f = initial;
    boites.clear();
    // Empty lists on both sides are accepted as a rename of nothing, with no box and the pool
    // unchanged.
    EXPECT_EQ(RENOMMEQV(&*f, 4, U(Compte(";"))), 0);
    EXPECT_TRUE(boites.empty());
    EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises + 1),
              std::string(initial.PoolNoms.slots.data(), initial.NomsUtilises + 1));
}

// The name pool holds 5,000 characters: a rename that fills it exactly is
// taken, one character more is refused and changes nothing.
TEST_F(Services, RenamingUpToAFullNamePool) {
    // Each new point adds its name and a 60-character label, until at most 80 places are free.
    const int a = Objet("A");
    // The loop stops while the pool still has room for one more labelled point with a short label.
    for (int n = 0; 5000 - f->NomsUtilises > 80; ++n) {
        const std::string nom = test::NomNumerote('N', n);
        ASSERT_EQ(Cree(1, nom), 0);
        ASSERT_EQ(ExecuteLigneFigure(
                      *f, "A la place de " + nom + ", afficher: " + std::string(60, 'x'), 1, false),
                  0);
    }
    // One more labelled point leaves exactly 3 characters free.
    const int reste = 5000 - f->NomsUtilises;
    // Z with a label of reste - 5 characters uses reste - 3 places in all, which the next
    // assertion shows leaves 3 free, 4997 used.
    ASSERT_EQ(Cree(1, "Z"), 0);
    ASSERT_EQ(
        ExecuteLigneFigure(
            *f, "A la place de Z, afficher: " + std::string(std::size_t(reste - 5), 'y'), 1, false),
        0);
    ASSERT_EQ(f->NomsUtilises, 4997);
    // The whole figure is kept, so the refused rename can be compared with it character by
    // character.
    const Figure avant = *f;
    boites.clear();
    // Renaming A (1 character) to A1234 (5) would need 4997 - 1 + 5 = 5001 places, one more than
    // the pool holds, so it is refused with 519 and a saturation box.
    EXPECT_EQ(RENOMMEQV(&*f, 4, U(Compte("A;A1234"))), 519); // 4997 - 1 + 5
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0], "Structure satur\xE9"
                         "e");
    EXPECT_EQ(dialogue.LigneEnErreur, 2);
    EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises + 1),
              std::string(avant.PoolNoms.slots.data(), avant.NomsUtilises + 1));
    EXPECT_EQ(Objet("A"), a);
    // A123 needs 4997 - 1 + 4 = 5000, exactly the pool size, and is accepted.
    EXPECT_EQ(RENOMMEQV(&*f, 4, U(Compte("A;A123"))), 0); // 4997 - 1 + 4
    EXPECT_EQ(f->NomsUtilises, 5000);
    EXPECT_EQ(Objet("A123"), a);
}

// Each row calls CREEOBJETQV with a code, names, style, flags and a cadre name, and expects either
// all named objects made with the given attributes or the figure unchanged.
TEST_F(Services, InteractiveCreationCaseByCase) {
    // K is a cadre built on B and C with code 91; it is the only cadre in the figure, so other
    // cadre names must find none.
    ASSERT_EQ(Cree(91, "BC;K"), 0);
    const Figure initial = *f;
    // Rows whose cadreAttendu is -1 expect this object as the cadre.
    const int cadre = Objet("K");
    const struct {
        std::uint8_t code;
        const char* noms;
        std::uint16_t style, drapeaux;
        const char* cadre;
        std::vector<const char*> crees; // empty: refused, the figure as before
        std::uint16_t styleAttendu, drapeauxAttendus;
        int cadreAttendu;
    } cas[] = {
        {1, "P", 0, 0, "", {"P"}, 0, 0, 0},
        {1, "P Q", 0, 0, "", {"P", "Q"}, 0, 0, 0},
        {1, "P", kStyleCache, 0, "", {"P"}, kStyleCache, 0, 0},
        {1, "P", 0, kDrapeauProtege, "", {"P"}, 0, kDrapeauProtege, 0},
        {1, "P", 0, 0, "K", {"P"}, 0, 0, -1},
        {1, "P", 0, 0, "Z", {"P"}, 0, 0, 0},
        {1, "P", 0, 0, "A", {"P"}, 0, 0, 0},
        {18, "AZ;M", 0, 0, "", {}, 0, 0, 0},
        {1, "P k", 0, 0, "", {}, 0, 0, 0}, // k is a number: P is taken back too
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.noms);
        *f = initial;
        boites.clear();
        // The last two arguments are the values 2 and 3; single-object rows read them back as the
        // created object's first and second values.
        CREEOBJETQV(&*f, c.code, U(Compte(c.noms)), c.style, c.drapeaux, U(Compte(c.cadre)), 2, 3);
        // The export must close any backup it opened, whether it accepted or refused.
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        // An empty creation list means refusal; object count and the value, antecedent and name
        // counters must all be as before.
        if (c.crees.empty()) {
            EXPECT_EQ(f->NombreObjets, initial.NombreObjets);
            EXPECT_EQ(f->NomsUtilises, initial.NomsUtilises);
            EXPECT_EQ(f->ValeursUtilisees, initial.ValeursUtilisees);
            EXPECT_EQ(f->AntecedentsUtilises, initial.AntecedentsUtilises);
            continue;
        }
        // Accepted rows show no box, even when the cadre name is unknown (Z) or names an object
        // that is not a cadre (A), where CadreLimite just stays 0.
        EXPECT_TRUE(boites.empty());
        for (const char* nom : c.crees) {
            const int o = Objet(nom);
            ASSERT_NE(o, 0) << nom;
            const ObjetFigure& e = f->ObjetsFigure[o];
            EXPECT_EQ(e.StyleObjet, c.styleAttendu);
            EXPECT_EQ(e.Drapeaux, c.drapeauxAttendus);
            EXPECT_EQ(e.CadreLimite, c.cadreAttendu < 0 ? cadre : c.cadreAttendu);
        }
        // Only single-object rows check the values, since the test reads them from the first name
        // only.
        if (c.crees.size() == 1) {
            EXPECT_EQ(ValeurObjet1(*f, Objet(c.crees[0])), 2);
            EXPECT_EQ(ValeurObjet2(*f, Objet(c.crees[0])), 3);
        }
    }
    // A number takes the flags but neither the style nor the cadre.
    *f = initial;
    // A free variable (code 115) given a hidden style, the degree flag and K: only the flag is
    // kept.
    CREEOBJETQV(&*f, 115, U(Compte("m")), kStyleCache, kDrapeauDegres, U(Compte("K")), 0, 0);
    const int m = Objet("m");
    ASSERT_NE(m, 0);
    EXPECT_EQ(f->ObjetsFigure[m].Drapeaux, kDrapeauDegres);
    EXPECT_EQ(f->ObjetsFigure[m].StyleObjet & kStyleCache, 0);
    EXPECT_EQ(f->ObjetsFigure[m].CadreLimite, 0);
    // Nothing is filed for undo by the export itself.
    EXPECT_EQ(instantanes, 0);
}

// A framing whose scale is not a positive number could not be drawn nor
// written back: it is refused and the framing kept.
TEST_F(Services, FramingRefusesAScaleThatIsNotPositive) {
    // The third argument becomes the first item of Cadrage: (1, -2, 30) gives {30, 1, -2}, and the
    // style goes to object 4, the frame Roxy.
    INITREPEREQV(&*f, 1, -2, 30, 0x4000);
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{30, 1, -2}));
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x4000);
    // A zero and a negative scale are each refused with one box, leaving Cadrage, CadrageInitial
    // and Roxy's style as the first call set them.
    for (Real6 echelle : {0.0, -5.0}) {
        boites.clear();
        INITREPEREQV(&*f, 0, 0, echelle, 0x1234);
        EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{30, 1, -2}));
        EXPECT_EQ(f->CadrageInitial, f->Cadrage);
        EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x4000);
        EXPECT_EQ(boites.size(), 1u);
    }
}

// Choosing the object to modify checks it and changes nothing else.
TEST_F(Services, ChoosingTheObjectToModify) {
    // The rows run without restoring the figure; only A's flags change between them.
    const int a = Objet("A");
    const struct {
        const char* nom;
        std::uint16_t drapeaux; // given to A
        bool accepte;
        const char* boite;
        int objet;
    } cas[] = {
        {"A", 0, true, nullptr, a},
        {"A", kDrapeauProtege, true, nullptr, a},
        {"o", 0, false, "L'objet o n'est pas modifiable.", 1},
        {"Z", 0, false, "Le nom Z est inconnu.", 0},
        {"A", kDrapeauAccesInterdit, false,
         "Il existe bien un objet A,\nmais il est interdit d'acc\xE8s.", a},
        {"A", kDrapeauProtege | kDrapeauRappelLimite, false,
         "Il existe bien un objet A,\nmais il ne peut \xEAtre modifi\xE9.", a},
    };
    const std::string noms(f->PoolNoms.slots.data(), f->NomsUtilises + 1);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        f->ObjetsFigure[a].Drapeaux = c.drapeaux;
        // A sentinel the choice must overwrite: accepted rows set A; refusals set the object the
        // check stopped on, 1 for o and 0 for an unknown name.
        f->ObjetModifie = 77;
        Dialogue(139, '-', {c.nom});
        boites.clear();
        // A protected object may be chosen; protection together with kDrapeauRappelLimite, or
        // kDrapeauAccesInterdit, refuses it with its own message.
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, c.accepte);
        EXPECT_EQ(f->ObjetModifie, c.objet);
        EXPECT_EQ(boites, c.boite ? std::vector<std::string>{c.boite} : std::vector<std::string>{});
        // Choosing takes no snapshot, opens no backup and does not mark the figure changed.
        EXPECT_EQ(instantanes, 0);
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        EXPECT_FALSE(f->Modifiee);
    }
    // The name text is compared once after all rows, since no row may touch it.
    EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises + 1), noms);
}

// Each row restores the figure, limits the listed objects to the named cadre and expects all of
// them limited or, on a refusal, none.
TEST_F(Services, LimitingToACadreCaseByCase) {
    ASSERT_EQ(Cree(91, "BC;K"), 0);
    // The display af, built from k with code 96, is there to check that displays cannot be limited
    // to a cadre.
    ASSERT_EQ(Cree(96, "k;2;af"), 0);
    const Figure initial = *f;
    const int cadre = Objet("K");
    const struct {
        const char* liste;
        std::vector<const char*> limites;
        const char* boite; // nullptr: accepted
        int ligne;
    } cas[] = {
        {"K;A (AB)", {"A", "(AB)"}, nullptr, 0},
        {"KKKKKKKKKKKK;A", {}, "Le nom d'un objet ne doit pas\nd\xE9passer 4 caract\xE8res.", 1},
        {"K;A af", {}, "Les affichages ne peuvent \xEAtre cadr\xE9s", 2},
        {"Z;A", {}, "Le nom Z est inconnu.", 1},
        {"K;k", {}, "L'objet k n'est pas dessinable.", 2},
        {"K;A,B", {"A", "B"}, nullptr, 0},
        {"K;A Z", {}, "Le nom Z est inconnu.", 2},
        {"A;B", {}, "L'objet A (point) ne convient pas ici", 1},
        {"K;", {}, nullptr, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.liste);
        *f = initial;
        dialogue.LigneEnErreur = 0;
        boites.clear();
        LIMITEACADREQV(&*f, U(Compte(c.liste)));
        // Only an accepted limit marks the figure changed.
        EXPECT_EQ(f->Modifiee, c.boite == nullptr);
        if (c.boite) {
            EXPECT_EQ(boites, std::vector<std::string>{c.boite});
            EXPECT_EQ(dialogue.LigneEnErreur, c.ligne);
            // A refusal leaves no object limited, even when the bad name comes after a good one,
            // as in "K;A Z".
            for (int i = 9; i <= f->NombreObjets; ++i)
                EXPECT_EQ(f->ObjetsFigure[i].CadreLimite, 0) << i;
        }
        // "K;A,B" shows that commas separate the objects to limit as blanks do; "K;" limits
        // nothing and is accepted.
        for (const char* nom : c.limites)
            EXPECT_EQ(f->ObjetsFigure[Objet(nom)].CadreLimite, cadre) << nom;
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
    }
}

TEST_F(Services, AdjustedCopyAndPrintCaseByCase) {
    // Window and paper sizes are set before the cadres so the print checks can compute heights
    // from them.
    f->LargeurFenetre = 491;
    f->HauteurFenetre = 263;
    f->Cadrage = {20, 0, 0};
    test::CadrageDeTest(*f);
    ASSERT_EQ(Cree(91, "BC;K"), 0);
    ASSERT_EQ(Cree(9, "Roxy;100;100;F"), 0);
    ASSERT_EQ(Cree(9, "Roxy;101;101;G"), 0);
    ASSERT_EQ(Cree(91, "FG;L"), 0);
    ASSERT_EQ(Cree(91, "BC;N"), 0);
    // N is built like K but marked invalid, to check the refusal of an invalid cadre.
    f->ObjetsFigure[Objet("N")].NonValide = true;
    // How the drawing area was last computed: for printing or for the window.
    static std::vector<bool> zones;
    // Records, each time the drawing area is computed, whether it was for printing; the area is
    // always the whole window here.
    Vue().CalculeZoneDessin = [](Figure& g, int& l, int& h) {
        zones.push_back(g.ImpressionEnCours);
        l = g.LargeurFenetre;
        h = g.HauteurFenetre;
    };
    // Kept after the hook and the cadres so each row restores them.
    const Figure initial = *f;
    const struct {
        std::uint16_t commande;
        bool limitee;
        const char *oui, *mm, *cadre, *unite;
        int largeur, hauteur; // of the paper, in mm
        const char* boite;    // nullptr: accepted
        const char* legende;
        int ligne;
        const char* mode;
        int cadreAttendu; // -1: K
    } cas[] = {
        {172, false, "Oui", "0", "aucun", "", 200, 200, "Valeur incorrecte: 0", "ERREUR", 1},
        {172, false, "Oui", "501", "aucun", "", 200, 200, "Valeur incorrecte: 501", "ERREUR", 1},
        {172, false, "Oui", "12.5", "aucun", "", 200, 200, "Valeur incorrecte: 12.5", "ERREUR", 1},
        {172, false, "Oui", "500", "AUCUN", "", 200, 200, nullptr, nullptr, 0, "CU", 0},
        {172, false, "Non", "120", "K", "largeur de l'image", 200, 200, nullptr, nullptr, 0, "NF",
         -1},
        {172, false, "Non", "120", "N", "", 200, 200, "Le cadre N est actuellement non valide",
         "ERREUR", 2},
        {172, false, "Non", "120", "L", "", 200, 200,
         "Le cadre L n'a aucune partie commune avec la fen\xEAtre", "ERREUR", 2},
        {172, false, "Non", "120", "A", "", 200, 200, nullptr, "ERREUR", 2},
        {172, true, "Oui", "120", "n'importe", "", 200, 200, nullptr, nullptr, 0, "CU", 0},
        {210, true, "Non", "100", "K", "largeur de l'image", 200, 200, nullptr, nullptr, 0, "NF",
         0},
        {210, false, "Non", "300", "aucun", "largeur de l'image", 200, 500,
         "  La largeur totale est plus grande\nque la largeur disponible (200 mm).",
         "Impression impossible", 1},
        {210, false, "Non", "200", "aucun", "largeur de l'image", 200, 500, nullptr, nullptr, 0,
         "NF", 0},
        // 10 mm per unit: 10 x 263 / 26.3 = 100 mm high.
        {210, false, "Non", "10", "aucun", "", 200, 40,
         "  La hauteur totale est plus grande\nque la hauteur disponible (40 mm).",
         "Impression impossible", 1},
        {210, false, "Non", "10", "aucun", "", 200, 101, nullptr, nullptr, 0, "NU", 0},
        // The unit line's yes/no choice: "non boucl\xE9" reads as a width in mm.
        {210, false, "Non", "200", "aucun", "non boucl\xE9", 200, 500, nullptr, nullptr, 0, "NU",
         0},
        {210, false, "Non", "200", "aucun", "boucl\xE9", 200, 500,
         "  La largeur totale est plus grande\nque la largeur disponible (200 mm).",
         "Impression impossible", 1},
        // 100 mm wide: 100 x 263 / 491 = 53.6 mm high.
        {210, false, "Non", "100", "aucun", "largeur de l'image", 200, 53,
         "  La hauteur totale est plus grande\nque la hauteur disponible (53 mm).",
         "Impression impossible", 1},
        {210, false, "Non", "100", "aucun", "largeur de l'image", 200, 54, nullptr, nullptr, 0,
         "NF", 0},
        {210, false, "Non", "300", "K", "largeur de l'image", 200, 500,
         "  La largeur totale est plus grande\nque la largeur disponible (200 mm).",
         "Impression impossible", 1},
        {210, true, "Non", "300", "K", "largeur de l'image", 200, 500,
         "  La largeur totale est plus grande\nque la largeur disponible (200 mm).",
         "Impression impossible", 1},
    };
    // The cadres chosen before: a refusal keeps them.
    const auto cadresAvant = static_cast<std::uint8_t>(Objet("L"));
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.commande) + " " + c.mm + " " + c.cadre);
        *f = initial;
        // Both copy and print cadres start at L, so a refusal can be shown to keep them.
        f->CadreCopie = f->CadreImpression = cadresAvant;
        // With ImageLimitee on, the dialog sets the double-cadre mode instead; the "n'importe" row
        // shows that its cadre line is not read then.
        f->ImageLimitee = c.limitee;
        f->LargeurImpression = static_cast<std::int16_t>(c.largeur);
        f->HauteurImpression = static_cast<std::int16_t>(c.hauteur);
        Dialogue(c.commande, '1', {c.mm, c.cadre}, c.oui);
        // The unit line is present and shown only when the row gives a text for it.
        dialogue.LigneUnite = dialogue.UnitesVisibles = *c.unite != 0;
        dialogue.LignesDialogue[3].LongueurMaxi = 22;
        dialogue.LignesDialogue[3].TexteLigne =
            core::CountedString<80>::from(c.unite, core::Overflow::Cut);
        boites.clear();
        legendes.clear();
        zones.clear();
        // A refusal is recognised by its caption; a row with caption ERREUR and no text, such as
        // cadre A, is refused with a message the test does not check.
        const bool accepte = TRAITEDIALOGUE(&*f);
        EXPECT_EQ(accepte, c.legende == nullptr);
        // The printing flag must be cleared after the print checks, whether they pass or not.
        EXPECT_FALSE(f->ImpressionEnCours);
        // An unlimited print that got past the field checks computes the area for printing first
        // and for the window last, so the window is left with its own area.
        if (c.commande == 210 && !c.limitee && !(c.legende && std::string(c.legende) == "ERREUR")) {
            ASSERT_FALSE(zones.empty());
            EXPECT_TRUE(zones.front());
            EXPECT_FALSE(zones.back()) << "the window's drawing area computed again";
        }
        EXPECT_EQ(instantanes, 0);
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        // On a refusal: one box, the caret on the faulty line, and modes and cadres as before.
        if (c.legende) {
            ASSERT_EQ(legendes.size(), 1u);
            EXPECT_EQ(legendes[0], c.legende);
            if (c.boite) {
                EXPECT_EQ(boites[0], c.boite);
            }
            EXPECT_EQ(dialogue.LigneCourante, c.ligne);
            EXPECT_EQ(f->ModeCopie, initial.ModeCopie);
            EXPECT_EQ(f->ModeImpression, initial.ModeImpression);
            EXPECT_EQ(f->CadreCopie, cadresAvant);
            EXPECT_EQ(f->CadreImpression, cadresAvant);
            continue;
        }
        EXPECT_TRUE(f->Modifiee);
        // The accepted sizes are whole numbers, so atoi gives the expected millimetres.
        const int mm = std::atoi(c.mm);
        const int cadre = c.cadreAttendu < 0 ? Objet("K") : c.cadreAttendu;
        // In limited mode only the double-cadre settings change; the print command also clears the
        // print cadre, while the copy cadre keeps L.
        if (c.limitee) {
            EXPECT_EQ(std::string(f->ModeDoubleCadre.view()), c.mode);
            EXPECT_EQ(f->MillimetresDoubleCadre, mm);
            EXPECT_EQ(f->ModeCopie, initial.ModeCopie);
            EXPECT_EQ(f->ModeImpression, initial.ModeImpression);
            EXPECT_EQ(f->CadreCopie, cadresAvant);
            if (c.commande == 210) {
                EXPECT_EQ(f->CadreImpression, 0);
            }
        } else if (c.commande == 172) {
            EXPECT_EQ(std::string(f->ModeCopie.view()), c.mode);
            EXPECT_EQ(f->MillimetresCopie, mm);
            EXPECT_EQ(f->CadreCopie, cadre);
        } else {
            EXPECT_EQ(std::string(f->ModeImpression.view()), c.mode);
            EXPECT_EQ(f->MillimetresImpression, mm);
            EXPECT_EQ(f->CadreImpression, cadre);
        }
    }
    // The hook is cleared so later tests compute the drawing area the default way.
    Vue().CalculeZoneDessin = nullptr;
}

// Each row fills a creation dialog and expects either the named object with one snapshot and no
// box, or one box and the figure's object count unchanged.
TEST_F(Services, DialogCreationCaseByCase) {
    const Figure initial = *f;
    const struct {
        std::uint16_t commande;
        char genre;
        std::vector<std::string> lignes;
        const char* unite;  // the extra line after the last one
        bool uniteDemandee; // both extra-line flags set, else only the first
        const char* cree;   // nullptr: refused
        const char* boite;
        int ligne; // line to focus and current line after a refusal
    } cas[] = {
        {18, '-', {"AB", "M"}, "", false, "M", nullptr, 0},
        {18, '-', {"AZ", "M"}, "", false, nullptr, "Le nom Z est inconnu.", 1},
        // A name taken: the dialog asks before redefining, and the answer is no.
        {18,
         '-',
         {"AB", "B"},
         "",
         false,
         nullptr,
         "Voulez-vous red\xE9"
         "finir B? (O/N):",
         0},
        // A length needs its unit, given on the extra line only when asked for.
        {9, '.', {"AB", "1", "Z"}, "Uoxy", true, "Z", nullptr, 0},
        {9, '.', {"AB", "1", "Z"}, "Uoxy", false, "Z", nullptr, 0},
        {178, '-', {"a;b", "tx"}, "", false, "tx", nullptr, 0},
        {96, '-', {"k", "2", "af"}, "", false, "af", nullptr, 0},
    };
    for (const auto& c : cas) {
        // Rows are named by their first line, which the trace shows on failure.
        SCOPED_TRACE(c.lignes.front());
        *f = initial;
        // The display area starts closed, so the rows can show that a display opens it.
        f->HauteurZoneAffichages = 0;
        instantanes = 0;
        Dialogue(c.commande, c.genre, c.lignes);
        // An extra unit line is present in every row, but visible only where the row asks for it.
        dialogue.LigneUnite = true;
        dialogue.UnitesVisibles = c.uniteDemandee;
        // The extra line follows the last edit line: three edit lines put it at index 4.
        auto& extra = dialogue.LignesDialogue[c.lignes.size() + 1];
        extra.LongueurMaxi = 20;
        extra.TexteLigne = core::CountedString<80>::from(c.unite, core::Overflow::Cut);
        boites.clear();
        // Accepted rows return non-zero, refused ones 0.
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, c.cree != nullptr);
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        if (!c.cree) {
            EXPECT_EQ(boites, std::vector<std::string>{c.boite});
            EXPECT_EQ(f->NombreObjets, initial.NombreObjets);
            EXPECT_EQ(instantanes, 0);
            if (c.ligne) {
                EXPECT_EQ(dialogue.LigneEnErreur, c.ligne);
                EXPECT_EQ(dialogue.LigneCourante, c.ligne);
            }
            continue;
        }
        EXPECT_TRUE(boites.empty()) << boites.front();
        const int o = Objet(c.cree);
        ASSERT_NE(o, 0);
        // An accepted creation takes exactly one undo snapshot.
        EXPECT_EQ(instantanes, 1);
        if (c.commande == 9) {
            // The length 1 is read in the unit Uoxy whether or not the unit line was visible.
            EXPECT_EQ(f->ObjetsFigure[o].UniteObjet, Objet("Uoxy"));
        }
        if (c.commande == 178) {
            EXPECT_EQ(std::string(LibelleAffiche(*f, o).view()), "a;b");
        }
        // The first display opens the display area; a point does not.
        EXPECT_EQ(f->HauteurZoneAffichages, c.commande == 96 || c.commande == 178 ? 50 : 0);
        // Creating here does not change the piloted object when one is already set.
        EXPECT_EQ(f->ObjetPilote, initial.ObjetPilote);
    }
    // With a unit of the user's there is no default: a missing unit is asked
    // for and the unit line opens.
    *f = initial;
    // A vector w and a unit U3 built on it give the figure a unit of the user's, after which the
    // length is refused and the unit line is made visible.
    ASSERT_EQ(Cree(95, "Roxy;1;0;vec(w)"), 0);
    ASSERT_EQ(Cree(93, "vec(w);U3"), 0);
    Dialogue(9, '.', {"AB", "1", "Z"});
    dialogue.LigneUnite = true;
    boites.clear();
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(boites, std::vector<std::string>{"Ce que vous avez \xE9"
                                               "crit n\xE9"
                                               "cessite\nde pr\xE9"
                                               "ciser l'unit\xE9 de longueur."});
    EXPECT_TRUE(dialogue.UnitesVisibles);
    EXPECT_EQ(Objet("Z"), 0);
    // An open display area keeps its height.
    *f = initial;
    // An area already open at 80 keeps that height when another display is made.
    f->HauteurZoneAffichages = 80;
    Dialogue(96, '-', {"k", "2", "af"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(f->HauteurZoneAffichages, 80);
}

// The rows run in order on the same figure with a running clock: "2*100" is read as an expression
// giving 200, the next row asks for 200 again and so starts no timer.
TEST_F(Services, ClockPeriodCaseByCase) {
    f->HorlogeActive = true;
    f->PeriodeHorloge = 100;
    const struct {
        const char* valeur;
        const char* boite; // nullptr: accepted
        int periode;
        std::vector<int> minuteries;
    } cas[] = {
        {"49", "Valeur incorrecte: 49", 100, {}},
        {"60001", "Valeur incorrecte: 60001", 100, {}},
        {"100.5", "Valeur incorrecte: 100.5", 100, {}},
        {"2*100", nullptr, 200, {-271, 271 * 100000 + 200}},
        {"200", nullptr, 200, {}},
        {"50", nullptr, 50, {-271, 271 * 100000 + 50}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.valeur);
        Dialogue(148, '-', {c.valeur});
        boites.clear();
        minuteries.clear();
        instantanes = 0;
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, c.boite == nullptr);
        // A refused value keeps the period from the row before; the first rows keep 100.
        EXPECT_EQ(f->PeriodeHorloge, c.periode);
        // A changed period stops timer 271 and starts it again: 50 gives {-271, 27100050}.
        EXPECT_EQ(minuteries, c.minuteries);
        // Every accepted row takes a snapshot, even the one whose period is unchanged.
        EXPECT_EQ(instantanes, c.boite ? 0 : 1);
        if (c.boite) {
            EXPECT_EQ(boites, std::vector<std::string>{c.boite});
            EXPECT_EQ(dialogue.LigneCourante, 1);
        }
    }
}

// Rows cover setting a number (108), moving a free point onto a point (109) and placing a point by
// coordinates in a frame (110), with the refusals each can meet.
TEST_F(Services, AssignmentsCaseByCase) {
    // F is a free point; m is 2*k, not free; v is a number between 0 and 10 whose piloting can
    // loop.
    ASSERT_EQ(Cree(1, "F"), 0);
    ASSERT_EQ(Cree(89, "2*k;m"), 0);
    ASSERT_EQ(Cree(75, "0  10;v"), 0);
    // S is a free point on [BC], so it may go to C but not to A.
    ASSERT_EQ(ExecuteLigneFigure(*f, "S point libre sur le segment [BC]", 1, false), 0);
    ASSERT_EQ(Cree(9, "Roxy;1;1;O1"), 0);
    ASSERT_EQ(Cree(95, "Roxy;2;0;vec(u)"), 0);
    ASSERT_EQ(Cree(95, "Roxy;0;1;vec(w)"), 0);
    // Frame R has origin O1 at (1,1) and axes u = (2,0), w = (0,1): the point (2,3) in R is 1 +
    // 2*2 = 5 and 1 + 3*1 = 4 in Roxy, as the last row expects.
    ASSERT_EQ(ExecuteLigneFigure(*f, "R rep\xE8re (O1,vec(u),vec(w)) (graduations: 1,1)", 1, false),
              0);
    const Figure initial = *f;
    const struct {
        std::uint16_t commande;
        std::vector<std::string> lignes;
        bool bloque;       // k blocked
        const char* boite; // nullptr: accepted
        int ligne;
        const char* objet;
        Real6 x, y;
        bool boucle = false; // v's piloting loops
    } cas[] = {
        {108, {"k", "2*3"}, false, nullptr, 0, "k", 6, 0},
        {108, {"k", "5"}, true, "L'objet libre k est bloqu\xE9.", 1, nullptr, 0, 0},
        {108, {"m", "5"}, false, "L'objet m n'est pas libre.", 1, nullptr, 0, 0},
        {108, {"v", "11"}, false, "Affectation impossible", 2, nullptr, 0, 0},
        {108, {"v", "4"}, false, nullptr, 0, "v", 4, 0},
        {110, {"Roxy", "F", "2", "3"}, false, nullptr, 0, "F", 2, 3},
        {110, {"F", "F", "2", "3"}, false, nullptr, 1, nullptr, 0, 0},
        {110, {"Roxy", "F", "2", "3+"}, false, nullptr, 4, nullptr, 0, 0},
        {108, {"v", "23"}, false, nullptr, 0, "v", 3, 0, true},
        {108, {"k", "2+"}, false, nullptr, 2, nullptr, 0, 0},
        {109, {"S", "C"}, false, nullptr, 0, "S", 0, 1},
        {109, {"S", "A"}, false, "Affectation impossible", 2, nullptr, 0, 0},
        {110, {"R", "F", "2", "3"}, false, nullptr, 0, "F", 5, 4},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lignes.front() + ";" + c.lignes.back());
        *f = initial;
        // The blocked flag on k and the loop flag on v are set or cleared per row, so every row
        // starts with both as it says.
        ChangeDrapeau(kDrapeauBloque, c.bloque, f->ObjetsFigure[Objet("k")]);
        ChangeDrapeau(kDrapeauBit4, c.boucle, f->ObjetsFigure[Objet("v")]);
        Dialogue(c.commande, '-', c.lignes);
        boites.clear();
        const bool accepte = TRAITEDIALOGUE(&*f);
        EXPECT_EQ(accepte, c.objet != nullptr);
        if (!c.objet) {
            // Every refusal shows one box; rows with a null text still check the caret line, such
            // as 4 for the unreadable "3+".
            ASSERT_EQ(boites.size(), 1u);
            if (c.boite) {
                EXPECT_EQ(boites[0], c.boite);
            }
            EXPECT_EQ(dialogue.LigneCourante, c.ligne);
            // A refused assignment leaves every stored value as it was.
            EXPECT_TRUE(f->PoolValeurs.slots == initial.PoolValeurs.slots);
            continue;
        }
        EXPECT_TRUE(f->Modifiee);
        // With v's loop on, 23 is brought back into 0 to 10 as 23 - 2*10 = 3; without it, 11 is
        // refused.
        EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet(c.objet)), c.x);
        // Command 108 sets one value, so only the point rows check the second.
        if (c.commande != 108) {
            EXPECT_DOUBLE_EQ(ValeurObjet2(*f, Objet(c.objet)), c.y);
        }
    }
    // A value that cannot be read is reported with the text typed.
    *f = initial;
    // ArgumentErreur1 holds the typed text "2+" after the refusal, for the message.
    Dialogue(108, '-', {"k", "2+"});
    boites.clear();
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(std::string(ArgumentErreur1.view()), "2+") << boites[0];
    // The history line's form does not check the blocked flag, and names the
    // object that is not free.
    *f = initial;
    // The sentence form sets a blocked k to 5 without error, then refuses m with 588 and puts m
    // into ArgumentErreur1.
    ChangeDrapeau(kDrapeauBloque, true, f->ObjetsFigure[Objet("k")]);
    std::uint16_t erreur = 0;
    AffecteVariableTexte(*f, "k", "5", 1, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(ValeurObjet1(*f, Objet("k")), 5);
    AffecteVariableTexte(*f, "m", "5", 1, false, erreur);
    EXPECT_EQ(erreur, 588);
    EXPECT_EQ(std::string(ArgumentErreur1.view()), "m");
    // A value is read up to 79 characters.
    AffecteVariableTexte(*f, "k", std::string(78, '0') + "12", 1, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(ValeurObjet1(*f, Objet("k")), 1);
}

TEST_F(Services, InteractiveCreationWithStyleCadreAndRefusal) {
    // No object is named zz, so a cadre name that finds nothing is ignored rather than refused.
    const std::string cadre = Compte("zz");
    CREEOBJETQV(&*f, 9, U(Compte("Roxy;2;2;E")), 0x0003, kDrapeauProtege, U(cadre), 0, 0);
    const int e = Objet("E");
    ASSERT_NE(e, 0);
    // Style 3 lands in the low four bits of the point's style.
    EXPECT_EQ(f->ObjetsFigure[e].StyleObjet & 0x000F, 3);
    EXPECT_EQ(f->ObjetsFigure[e].CadreLimite, 0); // no cadre of that name
    EXPECT_TRUE(f->ObjetsFigure[e].Drapeaux & kDrapeauProtege);
    const std::string avant(f->PoolNoms.slots.data(), f->NomsUtilises);
    const int n = f->NombreObjets;
    // Roxy already exists, so the second of three new points is refused, F made just before is
    // removed and G is never made.
    CREEOBJETQV(&*f, 1, U(Compte("F Roxy G")), 0, 0, U(cadre), 0, 0);
    EXPECT_EQ(f->NombreObjets, n); // F is taken back with the refusal of "Roxy"
    // The name text compared up to NomsUtilises shows that F's name was removed too.
    EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises), avant);
    EXPECT_EQ(ProfondeurSauvegardes(), 0u);
}

TEST_F(Services, DialogDefinitionsCreateAndRefusalsRestore) {
    // A frame line left empty defines the point in Roxy.
    Dialogue(9, '.', {"3", "4", "E"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f)) << (boites.empty() ? "" : boites.back());
    const int e = Objet("E");
    ASSERT_NE(e, 0);
    EXPECT_EQ(ValeurObjet1(*f, e), 3);
    EXPECT_EQ(instantanes, 1);
    // A refused definition leaves the figure and puts the caret on the faulty line.
    const int n = f->NombreObjets;
    Dialogue(9, '.', {"3", "2+", "G"});
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(f->NombreObjets, n);
    EXPECT_EQ(dialogue.LigneCourante, 2);
    EXPECT_EQ(instantanes, 1);
    // A free variable made when nothing is piloted becomes the piloted object.
    f->ObjetPilote = 0;
    Dialogue(115, '-', {"m"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(f->ObjetPilote, Objet("m"));
    EXPECT_EQ(ProfondeurSauvegardes(), 0u);
}

// Rows share one figure: the last accepted period is 60000 and the last accepted copy size is 500,
// which the checks after the loop read.
TEST_F(Services, ClockPeriodAndImageSizes) {
    const struct {
        std::uint16_t commande;
        const char* valeur;
        bool accepte;
    } lignes[] = {
        {148, "49", false}, {148, "60001", false}, {148, "100.5", false}, {148, "60000", true},
        {172, "0", false},  {172, "501", false},   {172, "500", true},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.valeur);
        if (l.commande == 148)
            Dialogue(148, '-', {l.valeur});
        else
            Dialogue(172, '1', {l.valeur, "aucun"}, "Oui");
        boites.clear();
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, l.accepte);
        EXPECT_EQ(boites.empty(), l.accepte);
    }
    EXPECT_EQ(f->PeriodeHorloge, 60000);
    // No timer call while the clock is off, even for an accepted period.
    EXPECT_TRUE(minuteries.empty()); // the clock was not running
    EXPECT_EQ(f->MillimetresCopie, 500);
    EXPECT_EQ(std::string(f->ModeCopie.view()), "CU");
    // Once the clock runs, a new period of 250 restarts timer 271 with it.
    f->HorlogeActive = true;
    Dialogue(148, '-', {"250"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(minuteries, (std::vector<int>{-271, 271 * 100000 + 250}));
}

// Values within 1e-6 of a whole number are that number, and kept so.
TEST_F(Services, DialogWholeNumbersWithinTheTolerance) {
    // A value within 1e-6 of a whole number counts as that number: 49.9999995 is 50 and accepted,
    // while 100.00001 is 1e-5 away and refused as not whole.
    const struct {
        std::uint16_t commande;
        const char* valeur;
        bool accepte;
    } lignes[] = {
        {148, "49.9999995", true}, {148, "60000.0000005", true}, {148, "100.00001", false},
        {172, "0.9999995", true},  {172, "500.0000004", true},   {172, "499.99999", false},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.valeur);
        if (l.commande == 148)
            Dialogue(148, '-', {l.valeur});
        else
            Dialogue(172, '1', {l.valeur, "aucun"}, "Oui");
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, l.accepte);
    }
    EXPECT_EQ(f->PeriodeHorloge, 60000);
    EXPECT_EQ(f->MillimetresCopie, 500);
}

// The printed height of a picture as wide as the paper follows the drawing area's
// own proportions, even when that area is not the whole window.
TEST_F(Services, PrintHeightUsesTheDrawingAreasProportions) {
    // The drawing area is 400 wide and 100 high, a quarter of the window's 400 by 600.
    Vue().CalculeZoneDessin = [](Figure&, int& l, int& h) {
        l = 400;
        h = 100;
    };
    // Paper 180 by 60 mm; a picture 180 mm wide in a 400 by 100 area is 180 * 100 / 400 = 45 mm
    // high, which fits.
    f->LargeurImpression = 180;
    f->HauteurImpression = 60;
    f->LargeurFenetre = 400;
    f->HauteurFenetre = 600; // the window's height would make it 450 mm high
    Dialogue(210, '1', {"180", "aucun"}, "Non");
    dialogue.LignesDialogue[2].TexteLigne =
        core::CountedString<80>::from("aucun", core::Overflow::Cut);
    dialogue.LigneUnite = dialogue.UnitesVisibles = true;
    dialogue.LignesDialogue[3].LongueurMaxi = 22;
    dialogue.LignesDialogue[3].TexteLigne =
        core::CountedString<80>::from("largeur de l'image", core::Overflow::Cut);
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(f->MillimetresImpression, 180);
    // The unit line after the numbered lines says what the size measures.
    EXPECT_EQ(std::string(f->ModeImpression.view()), "NF");
    // A size of 2 with the unit line naming Uoxy sets mode NU instead of NF.
    dialogue.LignesDialogue[1].TexteLigne = core::CountedString<80>::from("2", core::Overflow::Cut);
    dialogue.LignesDialogue[3].TexteLigne =
        core::CountedString<80>::from("unit\xE9 de longueur Uoxy", core::Overflow::Cut);
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(std::string(f->ModeImpression.view()), "NU");
    dialogue.LignesDialogue[1].TexteLigne =
        core::CountedString<80>::from("180", core::Overflow::Cut);
    dialogue.LignesDialogue[3].TexteLigne =
        core::CountedString<80>::from("largeur de l'image", core::Overflow::Cut);
    f->HauteurImpression = 40; // 45 mm do not fit
    boites.clear();
    // With 40 mm of paper height the same 45 mm picture is refused, and the box names the 40 mm
    // available.
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_NE(boites[0].find("40 mm"), std::string::npos);
    Vue().CalculeZoneDessin = nullptr;
}

TEST_F(Services, AssignmentsPlaceFreeObjects) {
    // F is a free point; the calls below set k, move F onto C, then place F by coordinates in
    // Roxy.
    ASSERT_EQ(Cree(1, "F"), 0);
    Dialogue(108, '-', {"k", "7"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(ValeurObjet1(*f, Objet("k")), 7);
    Dialogue(109, '-', {"F", "C"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(ValeurObjet1(*f, Objet("F")), 0);
    EXPECT_EQ(ValeurObjet2(*f, Objet("F")), 1);
    Dialogue(109, '-', {"A", "C"}); // A is not free
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(dialogue.LigneCourante, 1);
    std::uint16_t erreur = 0;
    // The sentence form places F at (0.5, 0.25) in Roxy, returning 0 in erreur.
    PlacePointParCoordonneesTexte(*f, "F", "Roxy", "0.5", "0.25", 1, false, erreur);
    EXPECT_EQ(erreur, 0);
    EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("F")), 0.5);
    EXPECT_DOUBLE_EQ(ValeurObjet2(*f, Objet("F")), 0.25);
    AffecteVariableTexte(*f, "A", "1", 1, false, erreur);
    EXPECT_EQ(erreur, 580); // A is no number
    // A point on a circle goes onto a point of the circle, and is refused,
    // staying where it was, onto a point off it.
    ASSERT_EQ(Cree(48, "Uoxy;A;1;c"), 0);
    ASSERT_EQ(Cree(7, "c;M"), 0);
    ASSERT_EQ(Cree(9, "Roxy;2;0;D"), 0);
    const int m = Objet("M");
    Dialogue(109, '-', {"M", "C"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_NEAR(ValeurObjet1(*f, m), 0, 1e-12);
    EXPECT_NEAR(ValeurObjet2(*f, m), 1, 1e-12);
    // The stored values after the accepted move, to show the refused one changes none of them.
    const auto valeurs = f->PoolValeurs;
    boites.clear();
    legendes.clear();
    Dialogue(109, '-', {"M", "D"});
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(boites, std::vector<std::string>{"Affectation impossible"});
    EXPECT_EQ(legendes, std::vector<std::string>{"ERREUR"});
    EXPECT_TRUE(valeurs.slots == f->PoolValeurs.slots);
}

TEST_F(Services, FramingAndCadres) {
    INITREPEREQV(&*f, 1, 2, 30, 0x0123);
    EXPECT_EQ(f->Cadrage, (std::array<Real6, 3>{30, 1, 2}));
    EXPECT_EQ(f->CadrageInitial, f->Cadrage);
    EXPECT_EQ(f->ObjetsFigure[4].StyleObjet, 0x0123);
    ASSERT_EQ(Cree(91, "BC;cad"), 0);
    const int cadre = Objet("cad");
    LIMITEACADREQV(&*f, U(Compte("cad;A (AB)")));
    EXPECT_EQ(f->ObjetsFigure[Objet("A")].CadreLimite, cadre);
    EXPECT_EQ(f->ObjetsFigure[Objet("(AB)")].CadreLimite, cadre);
}

TEST_F(Services, ActionJournal) {
    const std::string texte = Compte("A point libre");
    // With no journal file named the call writes nothing and shows no box.
    SAUVEACTION(&*f, U(texte)); // no journal named: nothing happens
    const char* dossier = std::getenv("TEST_OUTPUT_DIR");
    // The journal goes under TEST_OUTPUT_DIR when set, else under the test framework's temporary
    // folder.
    const auto chemin =
        std::filesystem::path(dossier ? dossier : ::testing::TempDir()) / "journal.txt";
    std::filesystem::remove(chemin);
    // The file is created empty first, since the journal is only appended to a file that already
    // exists.
    std::ofstream(chemin).close();
    f->FichierJournal = core::CountedString<153>::from(chemin.string(), core::Overflow::Cut);
    SAUVEACTION(&*f, U(texte));
    SAUVEACTION(&*f, U(texte));
    std::ifstream in(chemin, std::ios::binary);
    const std::string contenu((std::istreambuf_iterator<char>(in)), {});
    // Each call appends the text and a zero byte: two 14-byte entries make 28.
    EXPECT_EQ(contenu, std::string("A point libre\0A point libre\0", 28));
    // A FIFO as the journal is passed by at once, not waited on.
    const auto tube = chemin.parent_path() / "journal.fifo";
    std::filesystem::remove(tube);
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    f->FichierJournal = core::CountedString<153>::from(tube.string(), core::Overflow::Cut);
    // If opening the FIFO blocked, SIGALRM's default action would end the process after 60 seconds
    // instead of hanging the run.
    alarm(60);
    SAUVEACTION(&*f, U(texte));
    alarm(0);
    std::filesystem::remove(tube);
}

// The journal grows only in a file that is there and can be written; the text
// goes byte for byte, whatever the journal flag says.
TEST_F(Services, ActionJournalCaseByCase) {
    const char* dossier = std::getenv("TEST_OUTPUT_DIR");
    const auto base =
        std::filesystem::path(dossier ? dossier : ::testing::TempDir()) / "journal_cas";
    // A fresh folder per run, so files from an earlier run do not count as existing.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    // "D\xE9place A " is 10 characters, and 245 more make 255, the most the one-byte count of
    // Compte can give.
    const std::string accents = "D\xE9place A " + std::string(245, '\xE9');
    ASSERT_EQ(accents.size(), 255u);
    const std::string x(1, 'x');
    const struct {
        const char* cas;
        const char* fichier;
        std::optional<std::string> avant, apres; // nullopt: no file
        std::string texte;
    } cas[] = {
        {"no file yet", "absent.txt", std::nullopt, std::nullopt, "abc"},
        {"no such folder", "nulle/part.txt", std::nullopt, std::nullopt, "abc"},
        {"journal flag off", "a.txt", x + '\0', x + '\0' + "abc" + '\0', "abc"},
        {"empty text", "b.txt", x + '\0', x + '\0' + '\0', ""},
        {"accents kept", "c.txt", std::string(), accents + '\0', accents},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const auto chemin = base / c.fichier;
        // Rows with no "avant" create no file; the "nulle/part" row names a folder that does not
        // exist.
        if (c.avant)
            std::ofstream(chemin, std::ios::binary) << *c.avant;
        // JournalActions is off in every row, and appending still happens.
        f->JournalActions = false;
        f->FichierJournal = core::CountedString<153>::from(chemin.string(), core::Overflow::Cut);
        boites.clear();
        SAUVEACTION(&*f, U(Compte(c.texte)));
        EXPECT_TRUE(boites.empty());
        // A missing file is never created, and an existing one gets the text and one zero byte,
        // even when the text is empty.
        ASSERT_EQ(std::filesystem::exists(chemin), c.apres.has_value());
        if (c.apres) {
            std::ifstream in(chemin, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), *c.apres);
        }
    }
}

// How the dialog's lines make the definition, seen in the text a text object
// shows (its first datum) and in what the dialog keeps of the analysis.
TEST_F(Services, DialogDefinitionsCaseByCase) {
    // Each row makes a text object tx with command 178 and reads back what it shows, which depends
    // on the first-line kind and answer.
    const Figure initial = *f;
    const struct {
        char genre;
        const char* ligne0;
        std::vector<std::string> lignes;
        int horsDefinition; // a line whose maximum length is 0, or -1
        const char* texte;  // shown by the text object tx
    } cas[] = {
        {'/', "", {"tx"}, -1, "Uoxy"},        {'1', "Oui", {"tx"}, -1, "1"},
        {'1', "Non", {"tx"}, -1, "0"},        {'1', "", {"tx"}, -1, "0"},
        {'-', "", {"zz", "a", "tx"}, 1, "a"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(1, c.genre) + c.ligne0 + c.lignes.front());
        *f = initial;
        Dialogue(178, c.genre, c.lignes, c.ligne0);
        // A zero maximum length takes that line out of the definition, so in the last row zz is
        // skipped and "a" becomes the shown text.
        if (c.horsDefinition >= 0)
            dialogue.LignesDialogue[std::size_t(c.horsDefinition)].LongueurMaxi = 0;
        // An old error line of 5 must be cleared to 0 by the accepted dialog.
        dialogue.LigneEnErreur = 5;
        boites.clear();
        ASSERT_TRUE(TRAITEDIALOGUE(&*f)) << (boites.empty() ? "" : boites[0]);
        EXPECT_EQ(std::string(LibelleAffiche(*f, Objet("tx")).view()), c.texte);
        EXPECT_EQ(dialogue.LigneEnErreur, 0);
        // LignePremiere is set only when there is no first line ('-').
        EXPECT_EQ(dialogue.LignePremiere, c.genre == '-');
    }
    // The analysis starts at the first line of the definition: the line
    // after the frame line when there is one.
    *f = initial;
    Dialogue(148, '-', {"250"});
    EXPECT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(dialogue.LigneAnalysee, 1);
    // A refusal that points past the dialog's lines leaves the caret where it is.
    *f = initial;
    Dialogue(108, '-', {"k"});
    dialogue.LigneCourante = 1;
    boites.clear();
    EXPECT_FALSE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(boites.size(), 1u);
    EXPECT_EQ(dialogue.LigneEnErreur, 2);
    EXPECT_EQ(dialogue.LigneCourante, 1);
}

// A piloted object stays piloted and what follows it is marked; an object that
// would be invalid is made only when the user says yes.
TEST_F(Services, DialogCreationKeepsThePilotAndAsksForInvalidObjects) {
    ASSERT_EQ(Cree(89, "2*k;m"), 0);
    ASSERT_EQ(ExecuteLigneFigure(*f, "d droite parall\xE8le \xE0 (AB) passant par C", 1, false), 0);
    const Figure initial = *f;
    const int k = Objet("k");
    // With k piloted, creating v2 keeps k piloted and marks objects that depend on it, such as m,
    // but not A.
    f->ObjetPilote = static_cast<std::uint16_t>(k);
    Dialogue(115, '-', {"v2"});
    ASSERT_TRUE(TRAITEDIALOGUE(&*f));
    EXPECT_EQ(f->ObjetPilote, k);
    EXPECT_TRUE(f->ObjetsFigure[Objet("m")].Drapeaux & kDrapeauDependDuPilote);
    EXPECT_FALSE(f->ObjetsFigure[Objet("A")].Drapeaux & kDrapeauDependDuPilote);
    // Each answer restores the figure; the question box appears either way, and only yes makes I,
    // invalid, with one snapshot.
    for (int answer : {kIDNO, kIDYES}) {
        SCOPED_TRACE(answer);
        *f = initial;
        instantanes = 0;
        reponse = answer;
        Dialogue(13, '-', {"(AB)", "d", "I"});
        boites.clear();
        EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, answer == kIDYES);
        EXPECT_EQ(boites.size(), 1u);
        const int i = Objet("I");
        EXPECT_EQ(i != 0, answer == kIDYES);
        EXPECT_EQ(instantanes, answer == kIDYES ? 1 : 0);
        if (i) {
            EXPECT_TRUE(f->ObjetsFigure[i].NonValide);
        } else {
            EXPECT_EQ(f->NombreObjets, initial.NombreObjets);
        }
    }
    // The host's interactive path makes it without asking.
    *f = initial;
    reponse = kIDNO;
    boites.clear();
    CREEOBJETQV(&*f, 13, U(Compte("(AB);d;I")), 0, 0, U(Compte("")), 0, 0);
    EXPECT_TRUE(boites.empty());
    ASSERT_NE(Objet("I"), 0);
    EXPECT_TRUE(f->ObjetsFigure[Objet("I")].NonValide);
}

// Cadre, rename and prototype commands of the dialog, with their redraws.
TEST_F(Services, DialogCommandsOnExistingObjectsCaseByCase) {
    ASSERT_EQ(Cree(91, "BC;K"), 0);
    ASSERT_EQ(Cree(96, "k;2;af"), 0);
    const Figure initial = *f;
    // Static so the captureless hook lambdas can count redraws and prototype calls.
    static int redessins, prototypes;
    static bool prototypeAccepte;
    test::GardeServices<ServicesPrototypes> garde{ServicePrototypes()};
    Vue().RedessineBrutal = [](Figure&) { ++redessins; };
    Vue().Redessine = [](Figure&) { ++redessins; };
    // The prototype hook returns the row's choice, so command 143 is accepted or refused by it
    // alone.
    ServicePrototypes().CreePrototype = [](Figure&) {
        ++prototypes;
        return prototypeAccepte;
    };
    const int a = Objet("A"), b = Objet("B");
    // An empty box text marks a refusal whose message is not checked, as for the refused
    // prototype.
    const struct {
        std::uint16_t commande;
        std::vector<std::string> lignes;
        bool prototype;
        const char* boite; // nullptr: accepted
        int ligne;
        std::vector<std::pair<const char*, int>> noms;
        std::vector<const char*> cadres; // objects limited to K afterwards
    } cas[] = {
        {137, {"K", "A B"}, false, nullptr, 0, {}, {"A", "B"}},
        {137, {"K", "A af"}, false, "Les affichages ne peuvent \xEAtre cadr\xE9s", 2, {}, {}},
        {138, {"A", "P"}, false, nullptr, 0, {{"P", a}, {"A", 0}}, {}},
        {138,
         {"A B", "P"},
         false,
         "Les 2 listes doivent avoir le m\xEAme nombre d'\xE9l\xE9ments.",
         2,
         {{"A", a}, {"B", b}},
         {}},
        {143, {"x"}, true, nullptr, 0, {}, {}},
        {143, {"x"}, false, "", 0, {}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.commande) + " " + c.lignes.back());
        *f = initial;
        Dialogue(c.commande, '-', c.lignes);
        // Counters and the snapshot count are reset per row so each row's own calls are counted.
        redessins = prototypes = 0;
        prototypeAccepte = c.prototype;
        instantanes = 0;
        boites.clear();
        const bool accepte = TRAITEDIALOGUE(&*f);
        EXPECT_EQ(accepte, c.boite == nullptr);
        // Every accepted command takes one snapshot, and a refused one none.
        EXPECT_EQ(instantanes, accepte ? 1 : 0);
        EXPECT_EQ(prototypes, c.commande == 143 ? 1 : 0);
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        if (c.commande != 143) {
            // Cadre and rename commands redraw once when accepted and not at all when refused.
            EXPECT_EQ(redessins, accepte ? 1 : 0);
        }
        if (accepte && c.commande != 143) {
            EXPECT_TRUE(f->Modifiee);
        }
        if (c.boite && *c.boite) {
            EXPECT_FALSE(f->Modifiee); // the backup is copied back over the change mark
            EXPECT_EQ(boites, std::vector<std::string>{c.boite});
            EXPECT_EQ(dialogue.LigneCourante, c.ligne);
        }
        for (const auto& [nom, objet] : c.noms)
            EXPECT_EQ(Objet(nom), objet) << nom;
        // After each row, exactly the listed objects from 9 on are limited to K and all others
        // have no cadre.
        for (int i = 9; i <= f->NombreObjets; ++i) {
            const bool limite = std::any_of(c.cadres.begin(), c.cadres.end(),
                                            [&](const char* n) { return Objet(n) == i; });
            EXPECT_EQ(f->ObjetsFigure[i].CadreLimite, limite ? Objet("K") : 0) << i;
        }
    }
    // Hooks cleared so later tests do not count into these statics.
    Vue().RedessineBrutal = nullptr;
    Vue().Redessine = nullptr;
}

// The piloting dialog redefines the step and the loop of the piloted object.
TEST_F(Services, PilotingStepFromTheDialogCaseByCase) {
    // v is a number between 0 and 10, piloted in each row.
    ASSERT_EQ(Cree(75, "0  10;v"), 0);
    const int v = Objet("v");
    const Figure initial = *f;
    const struct {
        const char* pas;
        const char* boucle; // the extra line
        bool enBoucle;
    } cas[] = {
        {"0.5", "boucl\xE9", true},
        {"2", "non boucl\xE9", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.boucle);
        *f = initial;
        f->ObjetPilote = static_cast<std::uint16_t>(v);
        instantanes = 0;
        Dialogue(163, '1', {c.pas}, "Non");
        dialogue.LigneUnite = dialogue.UnitesVisibles = true;
        dialogue.LignesDialogue[2].LongueurMaxi = 10;
        dialogue.LignesDialogue[2].TexteLigne =
            core::CountedString<80>::from(c.boucle, core::Overflow::Cut);
        boites.clear();
        ASSERT_TRUE(TRAITEDIALOGUE(&*f)) << (boites.empty() ? "" : boites[0]);
        // Only v's step and loop change: no object is added and v keeps code 75 and stays piloted.
        EXPECT_EQ(f->NombreObjets, initial.NombreObjets);
        EXPECT_EQ(f->ObjetPilote, v);
        EXPECT_EQ(f->ObjetsFigure[v].CodeConstruction, 75);
        EXPECT_EQ(TextePasPilotage(*f, v), c.pas);
        EXPECT_EQ(PilotageEnBoucle(f->ObjetsFigure[v]), c.enBoucle);
        EXPECT_EQ(instantanes, 1);
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// A definition made by hand that is longer than the reader takes would leave a
// figure that can no longer be saved: it is refused when it is made, with the
// writer's own message, and the figure stays as it was.
TEST_F(Services, DefinitionsLongerThanAFigureTextLineAreRefused) {
    std::string x = "cos(t)", y = "sin(t)";
    // Terms for k = 2 to 7 make the curve's definition line exactly 250 characters with the
    // one-letter name c.
    for (int k = 2; k <= 7; ++k) {
        x += "+cos(" + std::to_string(k) + "*t)/" + std::to_string(k);
        y += "+sin(" + std::to_string(k) + "*t)/" + std::to_string(k);
    }
    const std::string intervalle = "-3.14159265358979,3.14159265358979";
    std::string liste;
    for (int n = 10; n < 54; ++n) {
        const std::string nom = test::NomNumerote('P', n);
        ASSERT_EQ(Cree(1, nom), 0);
        liste += (liste.empty() ? "" : ", ") + nom;
    }
    // cr is an existing curve, so the row reusing its name is asked about redefinition first.
    ASSERT_EQ(Cree(26, "Roxy;t;cos(t);sin(t);0,6;100;cr"), 0);
    ASSERT_NE(Objet("cr"), 0);
    const Figure initial = *f;
    std::string texteInitial;
    // The figure's text before any row, which a refused row must leave as it was.
    ASSERT_EQ(TexteFigure(*f, texteInitial), 0);

    const struct {
        bool dialogue; // else the host's interactive call
        const char* nom;
        std::size_t longueur;
        bool redefinition; // the dialog asks first and is answered yes
    } cas[] = {
        {true, "c", 250, false},   {true, "cc", 251, false},   {true, "cr", 251, true},
        {false, "bl", 250, false}, {false, "blo", 251, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        *f = initial;
        boites.clear();
        // Yes to every question, so the redefinition row reaches the length check.
        reponse = kIDYES;
        const std::string ligne =
            c.dialogue ? std::string(c.nom) +
                             " courbe param\xE9tr\xE9"
                             "e par X=" +
                             x + ", Y=" + y +
                             ", t d\xE9"
                             "crivant [" +
                             intervalle + "] (100 points, rep\xE8re Roxy)"
                       : std::string(c.nom) + " (touche K) dessin en bloc de " + liste;
        // The lines are built to 250 or 251 characters; this checks the row's length before
        // relying on it.
        ASSERT_EQ(ligne.size(), c.longueur);
        if (c.dialogue) {
            Dialogue(26, '.', {"t", x, y, intervalle, "100", c.nom});
            // The dialog accepts only the 250-character line.
            EXPECT_EQ(TRAITEDIALOGUE(&*f) != 0, c.longueur == 250);
        } else {
            // The host path takes the point list, the key K and the name, separated by ';'.
            CREEOBJETQV(&*f, 101, U(Compte(liste + ";K;" + c.nom)), 0, 0, U(Compte("")), 0, 0);
        }
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
        std::string texte;
        EXPECT_EQ(TexteFigure(*f, texte), 0);
        // A 251-character line is refused: the redefinition question if any, then one box quoting
        // the line's first 40 characters, and the figure's text unchanged.
        if (c.longueur > 250) {
            std::vector<std::string> attendues;
            if (c.redefinition)
                attendues.push_back("Voulez-vous red\xE9"
                                    "finir cr? (O/N):");
            attendues.push_back("La figure ne peut pas \xEAtre \xE9"
                                "crite :\r\nla ligne \xAB " +
                                ligne.substr(0, 40) +
                                "... \xBB d\xE9"
                                "passe 250 caract\xE8res.");
            EXPECT_EQ(boites, attendues);
            EXPECT_EQ(texte, texteInitial);
            continue;
        }
        EXPECT_TRUE(boites.empty()) << boites.front();
        const int o = Objet(c.nom);
        ASSERT_NE(o, 0);
        // The stored definition line is the built line after a CR LF.
        EXPECT_EQ(LigneDefinition(*f, o), "\r\n" + ligne);
        // Reading the written text back stops on no line and gives the same text, so a
        // 250-character line can be saved and read.
        test::FigureLue lue(texte);
        EXPECT_EQ(lue.ligneArret, 0);
        EXPECT_EQ(lue.Texte(), texte);
    }
}

// A renaming that would make a definition longer than a figure text line (and
// so the figure unsavable) is refused with the same message, and nothing of it
// is kept; one that keeps every line within bounds goes through.
TEST_F(Services, RenamingThatWouldMakeADefinitionTooLongIsRefusedWhole) {
    std::string liste;
    for (int n = 10; n < 54; ++n) {
        const std::string nom = test::NomNumerote('P', n);
        ASSERT_EQ(Cree(1, nom), 0);
        liste += (liste.empty() ? "" : ", ") + nom;
    }
    // The block bl over P10 to P53 has a definition line of exactly 250 characters plus the CR LF.
    CREEOBJETQV(&*f, 101, U(Compte(liste + ";K;bl")), 0, 0, U(Compte("")), 0, 0);
    const int bloc = Objet("bl");
    ASSERT_NE(bloc, 0);
    ASSERT_EQ(LigneDefinition(*f, bloc).size(), 2u + 250u);
    const Figure initial = *f;
    const int p10 = Objet("P10");
    const std::string ligneInitiale = LigneDefinition(*f, bloc);
    const struct {
        const char* liste;
        std::uint16_t resultat;
    } cas[] = {
        {"P10;Q10", 0},      // as long: the line stays at 250
        {"P10;P100", 698},   // one more character in the block's line
        {"bl;blo", 698},     // the block's own name
        {"P10 P11;Q Q1", 0}, // shorter
        {"P11 P10;P110 P100", 698},
        {"P10;P10Z", 626}, // a wrong name is said first
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.liste);
        *f = initial;
        // Cleared so a refused rename can be shown to leave the figure unmarked.
        f->Modifiee = false;
        boites.clear();
        dialogue.LigneEnErreur = 0;
        // P10 to Q10 keeps the line at 250; P10 to P100 or bl to blo adds one character and is
        // refused with 698; P10 to Q, P11 to Q1 shortens it by 3.
        EXPECT_EQ(RENOMMEQV(&*f, 4, U(Compte(c.liste))), c.resultat);
        std::string texte;
        // Whatever the result, the figure must still be writable.
        EXPECT_EQ(TexteFigure(*f, texte), 0) << "the figure can still be written";
        if (c.resultat == 0) {
            EXPECT_TRUE(boites.empty());
            EXPECT_LE(LigneDefinition(*f, bloc).size(), 2u + 250u);
            continue;
        }
        ASSERT_EQ(boites.size(), 1u);
        // Rows refused for another reason, such as 626 for P10Z, are checked only for their single
        // box.
        if (c.resultat != 698)
            continue;
        // The message must begin with the writer's text and the block's line, which starts with
        // bl.
        EXPECT_EQ(boites[0].rfind("La figure ne peut pas \xEAtre \xE9"
                                  "crite :\r\nla ligne \xAB bl",
                                  0),
                  0u)
            << boites[0];
        EXPECT_EQ(dialogue.LigneEnErreur, 2);
        EXPECT_FALSE(f->Modifiee);
        EXPECT_EQ(std::string(f->PoolNoms.slots.data(), f->NomsUtilises + 1),
                  std::string(initial.PoolNoms.slots.data(), initial.NomsUtilises + 1));
        EXPECT_EQ(Objet("P10"), p10);
        EXPECT_EQ(Objet("P100"), 0);
        EXPECT_EQ(LigneDefinition(*f, bloc), ligneInitiale);
    }
}

} // namespace
} // namespace kormila
