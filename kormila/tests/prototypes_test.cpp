/*
 * Tests prototypes: blocks in a figure text that run from "Début de [title]" to "Fin de [title]".
 * Each block holds a body of construction lines, an interface section with a model sentence,
 * labels, and optional help. Blocks are read through Execute, and the Prototype left in the
 * figure's slot table is checked: title, template with #n placeholders, groups, labels, help and
 * sub-figure. The tests also check host lines whose sentence fits a model, the boxes and stop
 * lines of refused blocks, and the text written back. The Dialogue fixture makes prototypes from
 * four dialog lines with CreePrototype and records the messages sent.
 */
#include "prototypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "accessors.h"
#include "computation.h"
#include "data_services.h"
#include "history_actions.h"
#include "kormila/dialog_description.h"
#include "language_fixture.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

using test::Cp;

std::string Bloc(std::string_view titre, std::string_view modele,
                 std::vector<std::string> corps = {"A point donné", "B point donné",
                                                   "I milieu du segment [AB]"},
                 std::vector<std::string> interface = {"Premier point", "Second point",
                                                       "Le milieu"}) {
    std::string t = "Début de [" + std::string(titre) + "]\r\n";
    for (const auto& l : corps)
        t += l + "\r\n";
    t += "Description de l'interface\r\n" + std::string(modele) + "\r\n";
    for (const auto& l : interface)
        t += l + "\r\n";
    t += "Fin de [" + std::string(titre) + "]\r\n";
    return t;
}

// Message numbers sent through Fenetres().SendMessage, in order; the list is static so the
// captureless lambda can reach it.
std::vector<UINT>& Envois() {
    static std::vector<UINT> envois;
    return envois;
}

class BlocsPrototypes : public test::TexteFigure {
protected:
    // The language's prototype services are installed and the prototype data bound before each
    // test. SendMessage is replaced by a recorder that returns 0, and the list is cleared so each
    // test sees only its own sends.
    void SetUp() override {
        TexteFigure::SetUp();
        ServicePrototypes() = PrototypesDuLangage();
        LieDonneesPrototypes();
        Envois().clear();
        Fenetres().SendMessage = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
            Envois().push_back(m);
            return 0;
        };
    }
    // The figure's prototypes are freed before the base teardown, then the services are put back
    // for the next test.
    void TearDown() override {
        LiberePrototypes(*f);
        TexteFigure::TearDown();
        ServicePrototypes() = PrototypesDuLangage();
    }
    std::uint16_t ExecuteUtf8(const std::string& texte) { return Execute(texte); }
    // Null when the figure has no table or slot k is empty; the tests use slots from 1.
    const Prototype* Slot(int k) { return f->Prototypes ? f->Prototypes->slots[k].get() : nullptr; }
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
    // Gives the first box's text, or an empty string when no box was shown, so failure messages
    // never index an empty list.
    std::string PremiereBoite() { return Boites().empty() ? "" : Boites()[0].texte; }
};

// The midpoint of P(1, 2) and Q(5, -2) is (3, 0). After Q's x is set to 9 and the figure
// recomputed, M's x is (1 + 9) / 2 = 5.
TEST_F(BlocsPrototypes, MilieuBlockMakesASentenceOfTheFigure) {
    const std::string texte = Bloc("Milieu", "I milieu de A et B") +
                              "P point libre\r\nQ point libre\r\n"
                              "Objet libre P, paramètres: 1, 2\r\n"
                              "Objet libre Q, paramètres: 5, -2\r\n"
                              "M milieu de P et Q\r\n";
    ASSERT_EQ(ExecuteUtf8(texte), 0) << PremiereBoite();
    const Prototype* p = Slot(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Titre, "Milieu");
    EXPECT_EQ(p->ModeleEcrit, "#1 milieu de #2 et #3");
    EXPECT_EQ(p->Groupes, std::string("\3;\1;\2"));
    // The two given points count as givens; the result does not.
    EXPECT_EQ(p->NombreDonnes, 2);
    EXPECT_EQ(p->CodeResultat, 18);
    // Labels are numbered from 1, so the third label, the result's, is at index 3.
    EXPECT_EQ(p->LignesInterface[3], "Le milieu");
    EXPECT_EQ(p->TexteAide, nullptr);
    EXPECT_FALSE(p->EnLecture);
    const ObjetFigure& m = Entree("M");
    EXPECT_EQ(m.IndicePrototype, 1);
    EXPECT_FALSE(m.NonValide);
    EXPECT_DOUBLE_EQ(V("M", 1), 3);
    EXPECT_DOUBLE_EQ(V("M", 2), 0);
    // It follows its givens like any object.
    SlotValeur(*f, Objet("Q"), 1) = 9;
    CalculeFigure(*f);
    EXPECT_DOUBLE_EQ(V("M", 1), 5);
}

// A prototype may build on an earlier one: its result and its steps may be
// made by it, and the objects written after such a block are kept.
TEST_F(BlocsPrototypes, APrototypeMayBuildItsResultWithAnotherPrototype) {
    // Quart builds on Milieu: M is the midpoint of A and B, and Q the midpoint of A and M. With
    // P(0, 0) and S(8, 4), M is (4, 2) and R is (2, 1). After S's x becomes 4, R's x is 1.
    const std::string texte =
        Bloc("Milieu", "I milieu de A et B") +
        Bloc("Quart", "Q quart de A vers B",
             {"A point donné", "B point donné", "M milieu de A et B", "Q milieu de A et M"},
             {"Origine", "Extrémité", "Le quart"}) +
        "P point libre\r\nS point libre\r\n"
        "Objet libre P, paramètres: 0, 0\r\n"
        "Objet libre S, paramètres: 8, 4\r\n"
        "R quart de P vers S\r\n"
        "T point libre\r\n";
    ASSERT_EQ(ExecuteUtf8(texte), 0) << PremiereBoite();
    ASSERT_NE(Slot(2), nullptr);
    EXPECT_EQ(Slot(2)->CodeResultat, 18);
    EXPECT_EQ(Entree("R").IndicePrototype, 2);
    // The free point written after the blocks must still be made.
    EXPECT_NE(Objet("T"), 0);
    EXPECT_FALSE(Entree("R").NonValide);
    EXPECT_DOUBLE_EQ(V("R", 1), 2);
    EXPECT_DOUBLE_EQ(V("R", 2), 1);
    SlotValeur(*f, Objet("S"), 1) = 4;
    CalculeFigure(*f);
    EXPECT_DOUBLE_EQ(V("R", 1), 1);
    // Written and read back, the two blocks and the object stay.
    test::FigureLue lue(Cp(texte));
    ASSERT_EQ(lue.ligneArret, 0);
    const std::string ecrit = lue.Texte();
    EXPECT_NE(ecrit.find("\r\nR quart de P vers S"), std::string::npos) << ecrit;
    test::FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
}

// The glued "[AB]" becomes one "[#2]" placeholder. The line "[PQ]" fills it with P(0, 0) and Q(4,
// 4), so M's x is 2.
TEST_F(BlocsPrototypes, GluedPointNamesShareOnePlaceholder) {
    ASSERT_EQ(ExecuteUtf8(Bloc("Milieu", "I milieu de [AB]") + "P point libre\r\nQ point libre\r\n"
                                                               "Objet libre P, paramètres: 0, 0\r\n"
                                                               "Objet libre Q, paramètres: 4, 4\r\n"
                                                               "M milieu de [PQ]\r\n"),
              0)
        << PremiereBoite();
    EXPECT_EQ(Slot(1)->ModeleEcrit, "#1 milieu de [#2]");
    EXPECT_DOUBLE_EQ(V("M", 1), 2);
}

// Each malformed block must make Execute return nonzero, show a box with text, and leave slot 1
// empty.
TEST_F(BlocsPrototypes, BadBlocksAreRefusedAndLeaveNoSlot) {
    struct Cas {
        std::string texte;
        std::uint16_t erreur;
    };
    // The block has a start line and a given but no end line.
    const std::string sansFin = "Début de [M]\r\nA point donné\r\n";
    std::string neufDonnees;
    std::vector<std::string> corps, interface;
    // Nine given points A to I, all named in the model, make the last row.
    for (char c = 'A'; c <= 'I'; ++c)
        corps.push_back(std::string(1, c) + " point donné");
    corps.push_back("J centre de gravité du triangle ABC");
    std::string modele = "J";
    for (char c = 'A'; c <= 'I'; ++c)
        modele += std::string(" et ") + c;
    const Cas cas[] = {
        {Bloc("Milieu", "milieu de A et B"), 687},
        {Bloc("Milieu", "I milieu de A"), 689},
        {Bloc("Milieu", "IA milieu de B"), 687}, // the result glued to a given
        {Bloc("M", "I milieu de A et B", {"A point donné", "B point donné"}), 680},
        {Bloc("M", "I milieu de A et B",
              {"A point donné", "I milieu du segment [AA]", "B point donné"}),
         681},
        {Bloc("M", ""), 684},
        {"Début de M\r\nFin de M\r\n", 677},
        {sansFin, 678},
        {"Début de [M]\r\nA point donné\r\nFin de [M]\r\n", 683},
        {Bloc("M", modele, corps), 694},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        Boites().clear();
        EXPECT_NE(ExecuteUtf8(c.texte), 0);
        ASSERT_FALSE(Boites().empty());
        EXPECT_NE(Boites()[0].texte, ""); // every refusal says why
        EXPECT_EQ(Slot(1), nullptr);
        // Both forms are checked: through Slot, and directly on the table when one exists.
        EXPECT_FALSE(f->Prototypes && f->Prototypes->slots[1]);
    }
}

// A block that fails names the failing line of the whole text, once shown.
TEST_F(BlocsPrototypes, AFailingBodyNamesItsOwnLine) {
    struct Cas {
        std::string texte;
        std::uint16_t ligne;
        std::size_t boites;
    };
    const Cas cas[] = {
        // Line 5 of the text is the body's third line.
        {"A point libre\r\n" +
             Bloc("M", "I milieu de A et B", {"A point donné", "B point donné", "bidule"}),
         5, 1},
        // A title that is found earlier, in a label of the body, ends the block there.
        {Bloc("M", "I milieu de A et B",
              {"A point donné", "B point donné", "I milieu du segment [AB]",
               "A la place de I, afficher: [M]"}),
         1, 1},
        // A given that is not a point cannot be glued.
        {Bloc("M", "r vaut kA", {"A point donné", "k réel donné", "r = k"}), 1, 1},
    };
    // Execute returns the failing line of the whole text, and exactly one box is shown for it.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        Boites().clear();
        EXPECT_EQ(ExecuteUtf8(c.texte), c.ligne);
        EXPECT_EQ(Boites().size(), c.boites);
        EXPECT_EQ(Slot(1), nullptr);
    }
}

TEST_F(BlocsPrototypes, TableAndBlockLimits) {
    std::string texte;
    for (int k = 1; k <= 51; ++k)
        texte += Bloc("P" + std::to_string(k), "I p" + std::to_string(k) + " de A et B");
    // Each default block has 10 lines, so the 51st block's first line is 501.
    EXPECT_EQ(ExecuteUtf8(texte), 50 * 10 + 1); // the 51st block's first line
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find("satur"), std::string::npos) << Boites()[0].texte;
    EXPECT_NE(Slot(50), nullptr);
    LiberePrototypes(*f);

    Boites().clear();
    std::vector<std::string> corps = {"A point donné", "B point donné", "I milieu du segment [AB]"};
    // A remark of 4990 characters pushes the block past its length limit, and the box says "trop
    // long".
    corps.push_back("% " + std::string(4990, 'x'));
    EXPECT_NE(ExecuteUtf8(Bloc("Long", "I milieu de A et B", corps)), 0);
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find("trop long"), std::string::npos);
}

// Blocks that are refused: the boxes the user sees, byte for byte, the line
// the text stops at, and no table left behind.
TEST_F(BlocsPrototypes, RefusedBlocksSayWhy) {
    // Every refused block must show exactly the listed boxes, stop at the listed line, and leave
    // the figure with no prototype table at all.
    const std::string err = "ERREUR|";
    const std::vector<std::string> deuxPoints = {"A point donné", "B point donné",
                                                 "I milieu du segment [AB]"};
    std::vector<std::string> long5000 = deuxPoints;
    {
        // Exactly 5,000 characters from "Début" to the "]" of the end line.
        std::size_t reste = 5000 - (Cp(Bloc("Long", "I milieu de A et B", deuxPoints)).size() - 2);
        // Each added remark line is 200 characters plus CRLF, so 202 are counted per line. The
        // final line ("%" plus reste - 3 'x' plus CRLF) takes the last reste exactly.
        for (; reste > 202; reste -= 202)
            long5000.push_back("% " + std::string(198, 'x'));
        long5000.push_back("%" + std::string(reste - 3, 'x'));
    }
    // A model whose template passes 150 characters would lose its last
    // placeholder: no line written as the model could use it.
    std::string mots;
    // " tres" is added 30 times, which gives 150 characters, enough to push the template past its
    // limit.
    while (mots.size() < 150)
        mots += " tres";
    struct Cas {
        std::string texte; // UTF-8
        std::uint16_t ligne;
        std::vector<std::string> boites; // "caption|text", UTF-8
    };
    const Cas cas[] = {
        {"Début de Milieu\r\nFin de Milieu\r\n",
         1,
         {err + "Le titre d'un prototype doit\nêtre écrit entre crochets."}},
        {"Début de [Milieu]\r\nA point donné\r\n",
         1,
         {err + "Il manque la ligne de fin\nde définition du prototype."}},
        {Bloc("Long", "I milieu de A et B", long5000),
         1,
         {err + "Le texte définissant le prototype est trop long."}},
        {"Début de [M]\r\nA point donné\r\nFin de [M]\r\n",
         1,
         {err + "Il manque la ligne 'Description de l'interface'\ndu prototype."}},
        {Bloc("M", "I milieu de A et B", {"A point donné", "B point donné"}),
         1,
         {err + "Le prototype ne crée aucun objet."}},
        {Bloc("M", "I milieu de A et B",
              {"A point donné", "I milieu du segment [AA]", "B point donné",
               "J milieu du segment [AB]"}),
         1,
         {err + "Tous les objets donnés doivent être\nen tête de la définition du prototype."}},
        {Bloc("M", "s segment de A et B", {"A point donné", "B point donné", "Segment [AB]"}),
         1,
         {err + "Un prototype ne peut créer [AB]."}},
        // With no model sentence, the end line is taken for it.
        {"Début de [M]\r\nA point donné\r\nB point donné\r\nI milieu du segment [AB]\r\n"
         "Description de l'interface\r\nFin de [M]\r\n",
         1,
         {err + "Le nom de l'objet créé par le prototype doit \nêtre écrit au début de la "
                "'phrase modèle'."}},
        {Bloc("M", "milieu de A et B"),
         1,
         {err + "Le nom de l'objet créé par le prototype doit \nêtre écrit au début de la "
                "'phrase modèle'."}},
        {Bloc("M", "I A milieu de B"),
         1,
         {err + "Le nom de l'objet créé par le prototype doit \nêtre écrit au début de la "
                "'phrase modèle'."}},
        {Bloc("M", "I milieu de A"),
         1,
         {err + "La 'phrase modèle' doit comporter\nles noms de tous les objets donnés."}},
        {Bloc("M", "I image de A d",
              {"A point donné", "d droite donnée", "I projeté orthogonal de A sur d"}),
         1,
         {err + "Impossible de coller les noms d'objets\nqui ne sont tous des points."}},
        {Bloc("S", "vec(w) somme de vec(u) et vec(z)",
              {"vec(u) vecteur donné", "vec(v) vecteur donné", "vec(w) = vec(u)+vec(v)"}),
         1,
         {err + "Nom inconnu : vec(z)."}},
        {Bloc("M", "I milieu de A" + mots + " et B"),
         1,
         {err + "La 'phrase modèle' du prototype est trop longue."}},
        // "Vec(" is found in any case, but names as written.
        {Bloc("S", "Vec(w) somme de vec(u) et vec(v)",
              {"vec(u) vecteur donné", "vec(v) vecteur donné", "vec(w) = vec(u)+vec(v)"}),
         1,
         {err + "Nom inconnu : Vec(w)."}},
        // A predefined vector is no given of the prototype.
        {Bloc("S", "vec(w) somme de vec(u) et vec(v) et vec(i)",
              {"vec(u) vecteur donné", "vec(v) vecteur donné", "vec(w) = vec(u)+vec(v)"}),
         1,
         {err + "Nom inconnu : vec(i)."}},
        {Bloc("S", "vec(w) somme de VEC(u",
              {"vec(u) vecteur donné", "vec(v) vecteur donné", "vec(w) = vec(u)+vec(v)"}),
         1,
         {err + "Erreur dans l'utilisation de 'Vec'."}},
    };
    // The text is cut to 200 characters in the trace, since the long cases run to 5,000.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.substr(0, 200));
        Boites().clear();
        EXPECT_EQ(ExecuteUtf8(c.texte), c.ligne);
        std::vector<std::string> boites;
        for (const auto& b : Boites())
            boites.push_back(b.legende + "|" + b.texte);
        std::vector<std::string> attendues;
        for (const auto& b : c.boites)
            attendues.push_back(Cp(b));
        EXPECT_EQ(boites, attendues);
        // A refused block leaves no table, not just an empty slot.
        EXPECT_EQ(f->Prototypes, nullptr);
    }
}

// Blocks that are read, with what the reading keeps of them.
TEST_F(BlocsPrototypes, HowABlockIsRead) {
    // One character under the limit that the 5,000-character case passes, so this block is
    // accepted.
    const std::vector<std::string> deuxPoints = {"A point donné", "B point donné",
                                                 "I milieu du segment [AB]"};
    std::vector<std::string> long4999 = deuxPoints;
    // The size is taken without the final CRLF, measured on the Cp form of the text.
    std::size_t reste = 4999 - (Cp(Bloc("Long", "I milieu de A et B", deuxPoints)).size() - 2);
    for (; reste > 202; reste -= 202)
        long4999.push_back("% " + std::string(198, 'x'));
    long4999.push_back("%" + std::string(reste - 3, 'x'));
    struct Cas {
        std::string texte; // UTF-8
        const char* titre;
        const char* gabarit;
        std::string groupes;
        std::vector<std::string> libelles;
        const char* aide; // nullptr: none
    };
    const std::string milieu = "\3;\1;\2";
    // Other forms of the start and end lines, such as "la macro [Milieu] v2" and "Fin du prototype
    // [Milieu]", are accepted. The title is the text between the brackets.
    const Cas cas[] = {
        {"Début de la macro [Milieu] v2\r\nA point donné\r\nB point donné\r\n"
         "I milieu du segment [AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\n"
         "a\r\nb\r\ni\r\nFin du prototype [Milieu]\r\n",
         "Milieu",
         "#1 milieu de #2 et #3",
         milieu,
         {"a", "b", "i"},
         nullptr},
        {Bloc("Long", "I milieu de A et B", long4999),
         "Long",
         "#1 milieu de #2 et #3",
         milieu,
         {"Premier point", "Second point", "Le milieu"},
         nullptr},
        // Remarks of the interface section are left out.
        {Bloc("M", "% la phrase\r\nI milieu de A et B \t % remarque"),
         "M",
         "#1 milieu de #2 et #3",
         milieu,
         {"Premier point", "Second point", "Le milieu"},
         nullptr},
        {Bloc("M", "I milieu de [AB]"),
         "M",
         "#1 milieu de [#2]",
         "\3;\1\2",
         {"Premier point", "Second point", "Le milieu"},
         nullptr},
        // Too few labels: the end line is the last one.
        {Bloc("M", "I milieu de A et B", deuxPoints, {"a", "b"}),
         "M",
         "#1 milieu de #2 et #3",
         milieu,
         {"a", "b", "Fin de [M]"},
         nullptr},
        {Bloc("M", "I milieu de A et B", deuxPoints, {"a", "b", "i", "Calcule le milieu."}),
         "M",
         "#1 milieu de #2 et #3",
         milieu,
         {"a", "b", "i"},
         "Calcule le milieu."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.substr(0, 200));
        // The table is freed before each case, so every block lands in slot 1.
        LiberePrototypes(*f);
        Boites().clear();
        ASSERT_EQ(ExecuteUtf8(c.texte), 0) << PremiereBoite();
        const Prototype* p = Slot(1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Titre, c.titre);
        EXPECT_EQ(p->ModeleEcrit, c.gabarit);
        EXPECT_EQ(p->Groupes, c.groupes);
        for (std::size_t k = 0; k < c.libelles.size(); ++k)
            EXPECT_EQ(p->LignesInterface[k + 1], Cp(c.libelles[k]));
        // An absent help text is compared as "(none)", so an unexpected null and an unexpected
        // text both fail with a readable value.
        EXPECT_EQ(p->TexteAide ? std::string(p->TexteAide) : "(none)", c.aide ? c.aide : "(none)");
        // The block's sub-figure points back to the figure as its owner and has no prototype table
        // of its own.
        ASSERT_NE(p->SousFigure, nullptr);
        EXPECT_EQ(p->SousFigure->ProprietaireFigure, &*f);
        EXPECT_EQ(p->SousFigure->Prototypes, nullptr);
        EXPECT_EQ(p->SousFigure->LargeurFenetre, 491);
        EXPECT_EQ(p->SousFigure->HauteurFenetre, 263);
    }
}

// Host lines matched against the model sentences of several prototypes: the
// prototype taken, the names it takes from the line, and what it makes.
TEST_F(BlocsPrototypes, HostLinesTakeTheirNamesFromTheModel) {
    // Seven prototypes are read; the checks that follow show which one a host line takes and with
    // what names.
    const std::vector<std::string> deuxPoints = {"A point donné", "B point donné",
                                                 "I milieu du segment [AB]"};
    const std::string texte =
        Bloc("Milieu", "I milieu de A et B") + Bloc("Colle", "I centre de [AB]") +
        Bloc("Blanc", "I point entre A B") + Bloc("Deux", "I moyen de A et B (I)") +
        // Its own body line is no use of it while it is read.
        Bloc("Sym", "I image de A par la symétrie de centre B",
             {"A point donné", "B point donné", "I image de A par la symétrie de centre B"}) +
        Bloc("Cercle", "c cercle passant par A de centre B",
             {"A point donné", "B point donné", "c cercle de centre B passant par A"}) +
        Bloc("Autre", "I autre milieu de A et B") +
        "P point libre\r\nQ point libre\r\nP1 point libre\r\nQ2 point libre\r\n"
        "Objet libre P, paramètres: 1, 2\r\nObjet libre Q, paramètres: 5, -2\r\n"
        "Objet libre P1, paramètres: 0, 0\r\nObjet libre Q2, paramètres: 2, 4\r\n"
        "d droite (PQ)\r\n";
    ASSERT_EQ(ExecuteUtf8(texte), 0) << PremiereBoite();
    // Slot 7 holds "Autre", the last block, so all seven were read.
    ASSERT_NE(Slot(7), nullptr);
    struct Cas {
        const char* ligne; // UTF-8
        std::uint16_t resultat;
        std::size_t boites;
        int prototype; // of the object made, 0: none made
        double x, y;
    };
    // The case of the words does not matter (M1). Glued names are split into points P1 and Q2,
    // giving the midpoint (1, 2). A blank separator fits (M4). The result name in parentheses must
    // repeat the line's own (M7). The symmetric of P(1, 2) about Q(5, -2) is 2Q - P = (9, -6).
    const Cas cas[] = {
        {"M1 MILIEU DE P ET Q", 0, 0, 1, 3, 0},
        {"M2 centre de [P1Q2]", 0, 0, 2, 1, 2},
        {"M3 centre de [PQ2R]", 547, 2, 0, 0, 0},
        {"M4 point entre P Q", 0, 0, 3, 3, 0},
        {"M5 milieu de  et Q", 547, 1, 0, 0, 0},
        {"M6 moyen de P et Q (N)", 547, 1, 0, 0, 0},
        {"M7 moyen de P et Q (M7)", 0, 0, 4, 3, 0},
        {"M8 image de P par la symétrie de centre Q", 0, 0, 5, 9, -6},
        // The prototype's sentence hides the line's own: d is no point.
        {"M9 image de d par la symétrie de centre Q", 547, 2, 0, 0, 0},
        // The first prototype whose sentence fits is taken, here with the
        // name "M10 autre".
        {"M10 autre milieu de P et Q", 547, 2, 0, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        Boites().clear();
        // A refused line must not add an object. A made object is the last, so its index is the
        // new object count.
        const int avant = f->NombreObjets;
        EXPECT_EQ(Ligne(c.ligne), c.resultat) << PremiereBoite();
        EXPECT_EQ(Boites().size(), c.boites) << PremiereBoite();
        if (c.prototype == 0) {
            EXPECT_EQ(f->NombreObjets, avant);
            continue;
        }
        ASSERT_EQ(f->NombreObjets, avant + 1);
        const ObjetFigure& o = f->ObjetsFigure[std::size_t(f->NombreObjets)];
        EXPECT_EQ(o.IndicePrototype, c.prototype);
        EXPECT_NEAR(ValeurObjet(*f, f->NombreObjets, 1), c.x, 1e-9);
        EXPECT_NEAR(ValeurObjet(*f, f->NombreObjets, 2), c.y, 1e-9);
    }
    // Made through the redrawing export, the object is drawn.
    static int dessins;
    // Only the call with the second argument true goes through the redrawing export and draws
    // once.
    dessins = 0;
    Vue().RedessineBrutal = [](Figure&) { ++dessins; };
    ASSERT_EQ(Ligne("N1 milieu de P et Q"), 0);
    EXPECT_EQ(dessins, 0);
    ASSERT_EQ(Ligne("N2 milieu de P et Q", true), 0);
    EXPECT_EQ(dessins, 1);
    Vue() = {};
    // A circle made by a prototype has its centre and its radius.
    ASSERT_EQ(Ligne("k cercle passant par P de centre Q"), 0) << PremiereBoite();
    // The circle has three values: the two coordinates of its centre Q(5, -2) and its radius, the
    // distance to P(1, 2), sqrt(16 + 16) = sqrt(32).
    EXPECT_EQ(Slot(6)->NombreValeursResultat, 3);
    EXPECT_DOUBLE_EQ(V("k", 1), 5);
    EXPECT_DOUBLE_EQ(V("k", 2), -2);
    EXPECT_NEAR(V("k", 3), std::sqrt(32.0), 1e-9);
}

// Blocks among the lines of a text: the line numbers after them, a failing
// block after good ones, and the lines waiting for the window around them.
TEST_F(BlocsPrototypes, BlocksAmongTheLinesOfAText) {
    const std::string bloc = Bloc("Milieu", "I milieu de A et B"); // 10 lines
    EXPECT_EQ(ExecuteUtf8("A point libre\r\nB point libre\r\nC point libre\r\n" + bloc +
                          "\r\nbonjour\r\n"),
              15);
    LiberePrototypes(*f);

    EXPECT_EQ(ExecuteUtf8(Bloc("P1", "I p1 de A et B") + Bloc("P2", "I p2 de A et B") +
                          Bloc("P3", "p3 de A et B")),
              21);
    EXPECT_NE(Slot(1), nullptr);
    EXPECT_NE(Slot(2), nullptr);
    EXPECT_EQ(Slot(3), nullptr);
    LiberePrototypes(*f);

    // The block ends at the "]" of its title: the rest of that line is a line of the text.
    std::string suite = bloc;
    suite.insert(suite.size() - 2, " (fin)");
    Boites().clear();
    EXPECT_EQ(ExecuteUtf8(suite), 10);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "(fin)");
    EXPECT_NE(Slot(1), nullptr);
    LiberePrototypes(*f);

    // With immediate execution off, the lines that wait for the window are kept in
    // ParagrapheDiffere without the block; the flag is set back right after.
    ExecutionImmediate = false;
    EXPECT_EQ(ExecuteUtf8("% avant\r\n" + bloc + "Démarrer en mode trace\r\nFin de la figure"), 0);
    ExecutionImmediate = true;
    EXPECT_STREQ(f->ParagrapheDiffere, Cp("\r\n% avant\r\nDémarrer en mode trace").c_str());
}

// The longest model a prototype takes: its template of 150 characters is
// used by a line written as the model.
TEST_F(BlocsPrototypes, TheLongestModelIsUsedAsWritten) {
    // The template "#1 milieu de #2 et #3" is 21 characters, so 129 'x' bring it to exactly 150.
    std::string mots(150 - std::string("#1 milieu de #2 et #3").size(), 'x');
    const std::string modele = "I milieu de A " + mots + "et B";
    ASSERT_EQ(ExecuteUtf8(Bloc("L", modele) + "P point libre\r\nQ point libre\r\n"), 0)
        << PremiereBoite();
    ASSERT_EQ(Slot(1)->ModeleEcrit.size(), 150u);
    // The host line repeats the same filler, so it matches the longest template there is.
    EXPECT_EQ(Ligne("M milieu de P " + mots + "et Q"), 0) << PremiereBoite();
    EXPECT_EQ(Entree("M").IndicePrototype, 1);
}

// "vec(w)" takes placeholder #1 like a point name. The two labels after the three interface labels
// become the help, joined by CRLF.
TEST_F(BlocsPrototypes, HelpTextAndNamesOfVectors) {
    ASSERT_EQ(
        ExecuteUtf8(Bloc("Somme", "vec(w) somme de vec(u) et vec(v)",
                         {"vec(u) vecteur donné", "vec(v) vecteur donné", "vec(w) = vec(u)+vec(v)"},
                         {"u", "v", "w", "Une aide", "sur deux lignes"})),
        0)
        << PremiereBoite();
    const Prototype* p = Slot(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ModeleEcrit, "#1 somme de #2 et #3");
    ASSERT_NE(p->TexteAide, nullptr);
    EXPECT_STREQ(p->TexteAide, "Une aide\r\nsur deux lignes");
}

TEST_F(BlocsPrototypes, FigureWithPrototypesAndCommandsRoundTrips) {
    // The language's history is installed, since the fixture text holds commands.
    Historique() = HistoriqueDuLangage();
    const std::string texte = test::Fixture("prototypes_commandes.txt");
    test::FigureLue lue(texte);
    ASSERT_EQ(lue.ligneArret, 0) << PremiereBoite();
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    // Reading and writing the fixture file gives it back byte for byte, and a second reading
    // changes nothing more.
    EXPECT_EQ(ecrit, texte);
    test::FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
}

// The figure text holds each prototype's block in the order of its slot, with
// no empty line before the first and two after each.
TEST_F(BlocsPrototypes, TheFigureTextHoldsTheBlocksInSlotOrder) {
    const std::string un = Bloc("Un", "I un de A et B"), deux = Bloc("Deux", "I deux de A et B");
    ASSERT_EQ(ExecuteUtf8(un + deux), 0);
    // Moving "Un" from slot 1 to the empty slot 3 makes it come after "Deux" in the written text.
    std::swap(f->Prototypes->slots[1], f->Prototypes->slots[3]);
    // Drops the block's final CRLF, so the expected text can list the empty lines itself.
    auto sans = [](std::string b) { return b.substr(0, b.size() - 2); };
    std::string texte;
    ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
    EXPECT_NE(texte.find(Cp("Num\u00e9ro de version: 2\r\n" + sans(deux) + "\r\n\r\n" + sans(un) +
                            "\r\n\r\n\r\nPosition de Roxy")),
              std::string::npos)
        << texte;
}

class Dialogue : public BlocsPrototypes {
protected:
    void SetUp() override {
        BlocsPrototypes::SetUp();
        ASSERT_EQ(Execute({"A point libre", "B point libre", "C point libre",
                           "Objet libre A, paramètres: 0, 0", "Objet libre B, paramètres: 4, 0",
                           "I milieu du segment [AB]", "J milieu du segment [IC]", "k réel libre"}),
                  0);
        f->DialogueFigure = &d;
        f->FenetreHote = reinterpret_cast<HWND>(0x54);
    }
    // The dialog is detached first, since d goes away with the fixture.
    void TearDown() override {
        f->DialogueFigure = nullptr;
        BlocsPrototypes::TearDown();
    }
    bool Cree(std::string_view titre, std::string_view donnees, std::string_view resultat,
              std::string_view modele) {
        const std::string_view textes[] = {titre, donnees, resultat, modele};
        for (int k = 0; k < 4; ++k)
            d.LignesDialogue[std::size_t(k + 1)].TexteLigne =
                core::CountedString<80>::from(Cp(textes[k]), core::Overflow::Cut);
        return CreePrototype(*f);
    }
    // The dialog whose lines Cree fills; LigneEnErreur is read back from it after a refusal.
    DescriptionDialogue d{};
};

TEST_F(Dialogue, APrototypeIsMadeFromTheDialog) {
    ASSERT_TRUE(Cree("Point J", "A, B, C", "J", "J point de A, B et C")) << PremiereBoite();
    ASSERT_NE(Slot(1), nullptr);
    EXPECT_EQ(Slot(1)->NombreDonnes, 3);
    EXPECT_NE(Slot(1)->Definition.find(Cp("Début de [Point J]\r\nA point donné\r\nB point donné"
                                          "\r\nC point donné\r\nI milieu du segment [AB]")),
              std::string::npos)
        << Slot(1)->Definition;
    EXPECT_NE(Slot(1)->Definition.find(Cp("Antécédent 1 (point):")), std::string::npos);
    EXPECT_EQ(Envois(), std::vector<UINT>{2055});
    ASSERT_EQ(Ligne("P point libre"), 0);
    ASSERT_EQ(Ligne("Objet libre P, paramètres: 2, 6"), 0);
    ASSERT_EQ(Ligne("K point de B, A et P"), 0) << PremiereBoite();
    // J = ((A + B) / 2 + C) / 2, with A and B swapped and C := P.
    EXPECT_DOUBLE_EQ(V("K", 1), 2);
    // With A := B(4, 0), B := A(0, 0) and C := P(2, 6), the midpoint is (2, 0) and K is ((2 + 2) /
    // 2, (0 + 6) / 2) = (2, 3).
    EXPECT_DOUBLE_EQ(V("K", 2), 3);
}

// Objects made by a prototype may be the givens and the result of a new one.
TEST_F(Dialogue, ObjectsMadeByAPrototypeMayBeGivenOrResult) {
    // "Centre" makes N and then H, so the later prototypes take objects made by a prototype as
    // givens and as a result.
    ASSERT_TRUE(Cree("Centre", "A, B", "I", "I centre de A et B")) << PremiereBoite();
    ASSERT_EQ(Ligne("N centre de A et C"), 0) << PremiereBoite();
    ASSERT_EQ(Entree("N").IndicePrototype, 1);
    ASSERT_EQ(Ligne("H centre de N et B"), 0) << PremiereBoite();
    Boites().clear();
    ASSERT_TRUE(Cree("Suite", "N, B", "H", "H suite de N et B")) << PremiereBoite();
    ASSERT_TRUE(Cree("Double", "A, C", "H", "H double de A et C")) << PremiereBoite();
    ASSERT_EQ(Ligne("P point libre"), 0);
    ASSERT_EQ(Ligne("Objet libre P, paramètres: 2, 6"), 0);
    // The midpoint of B(4, 0) and P(2, 6) is (3, 3); with B it gives K = (3.5, 1.5).
    ASSERT_EQ(Ligne("K double de B et P"), 0) << PremiereBoite();
    // H = ((A + C) / 2 + B) / 2 with A := B = (4, 0) and C := P = (2, 6).
    EXPECT_DOUBLE_EQ(V("K", 1), 3.5);
    EXPECT_DOUBLE_EQ(V("K", 2), 1.5);
    // "Suite" takes the midpoint of its two givens: K(3.5, 1.5) and P(2, 6) give (2.75, 3.75).
    ASSERT_EQ(Ligne("L suite de K et P"), 0) << PremiereBoite();
    EXPECT_DOUBLE_EQ(V("L", 1), 2.75);
    EXPECT_DOUBLE_EQ(V("L", 2), 3.75);
}

TEST_F(Dialogue, DialogErrorsLeaveNoTable) {
    struct Cas {
        const char *titre, *donnees, *resultat, *modele;
        std::uint16_t erreur;
    };
    const Cas cas[] = {
        {"", "A, B", "I", "I m de A et B", 523},  {"50 %", "A, B", "I", "I m de A et B", 691},
        {"M", "A, B", "A", "I m de A et B", 693}, {"M", "A, B, C", "I", "I m de A, B et C", 692},
        {"M", "A, B", "I", "m de A et B", 687},
    };
    // Each refusal shows a box and leaves no table.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        Boites().clear();
        EXPECT_FALSE(Cree(c.titre, c.donnees, c.resultat, c.modele));
        EXPECT_EQ(f->Prototypes, nullptr);
        EXPECT_FALSE(Boites().empty());
    }
    // No refused dialog sends a message.
    EXPECT_TRUE(Envois().empty());
}

// The dialog's refusals: the box, byte for byte, and the line of the dialog
// it points at; nothing is left behind.
TEST_F(Dialogue, EachRefusalNamesItsLine) {
    // The segment is made first, so "[AB]" names an existing object in the result case.
    ASSERT_EQ(Ligne("Segment [AB]"), 0);
    struct Cas {
        const char *titre, *donnees, *resultat, *modele;
        const char* boite; // UTF-8
        int ligne;
    };
    const Cas cas[] = {
        {" \t ", "A, B", "I", "I m de A et B", "Il manque une donnée.", 1},
        {"Mi[lieu", "A, B", "I", "I m de A et B",
         "Les caractères ] [ % sont interdits dans le titre.", 1},
        {"Mi]lieu", "A, B", "I", "I m de A et B",
         "Les caractères ] [ % sont interdits dans le titre.", 1},
        {"M", "A, Z", "I", "I m de A et B", "Le nom Z est inconnu.", 2},
        {"M", "Roxy, A", "I", "I m de A et B",
         "L'objet Roxy ne peut être utilisé\ncomme antécédent dans un prototype.", 2},
        {"M", "A, B", "A", "I m de A et B", "Le résultat ne doit pas être un objet donné.", 3},
        {"M", "A, B", "[AB]", "I m de A et B", "Un prototype ne peut créer [AB].", 3},
        {"M", "A, B, C", "I", "I m de A, B et C",
         "L'objet C n'est pas utilisé\n dans la construction de I.", 3},
        {"M", "A, B", "I", "m de A et B",
         "Le nom de l'objet créé par le prototype doit \nêtre écrit au début de la 'phrase "
         "modèle'.",
         4},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.boite);
        Boites().clear();
        // Reset before each case, so the line checked is the one this refusal set: 1 title, 2
        // givens, 3 result, 4 model.
        d.LigneEnErreur = 0;
        EXPECT_FALSE(Cree(c.titre, c.donnees, c.resultat, c.modele));
        ASSERT_EQ(Boites().size(), 1u);
        EXPECT_EQ(Boites()[0].legende, "ERREUR");
        EXPECT_EQ(Boites()[0].texte, Cp(c.boite));
        EXPECT_EQ(d.LigneEnErreur, c.ligne);
        EXPECT_EQ(f->Prototypes, nullptr);
    }
    EXPECT_TRUE(Envois().empty());
}

// The block written for a prototype made from the dialog.
TEST_F(Dialogue, TheBlockWrittenForTheDialog) {
    ASSERT_EQ(Ligne("vec(u) = vec(A,B)"), 0) << PremiereBoite();
    ASSERT_EQ(Ligne("D image de C par la translation de vecteur vec(u)"), 0) << PremiereBoite();
    // Spaces at the ends and the tab inside are dropped from the title, which gives "Milieu".
    ASSERT_TRUE(Cree("  Mi\tlieu  ", "A, B", "I", "I milieu de A et B")) << PremiereBoite();
    EXPECT_EQ(d.LigneEnErreur, 0);
    EXPECT_EQ(Slot(1)->Titre, "Milieu");
    EXPECT_EQ(Slot(1)->Definition,
              Cp("Début de [Milieu]\r\nA point donné\r\nB point donné\r\nI milieu du segment "
                 "[AB]\r\nDescription de l'interface\r\nI milieu de A et B\r\nAntécédent 1 "
                 "(point):\r\nAntécédent 2 (point):\r\nRésultat (point):\r\nAide particulière "
                 "non écrite.\r\nFin de [Milieu]"));
    // A free object the result needs comes with its place; a vector by its name.
    ASSERT_TRUE(Cree("Quart", "A, C", "J", "J quart de A et C")) << PremiereBoite();
    EXPECT_NE(
        Slot(2)->Definition.find(Cp("\r\nB point libre\r\n   Objet libre B, paramètres: 4, 0\r\n")),
        std::string::npos)
        << Slot(2)->Definition;
    // A vector given is written by its name with "vecteur donné", and its label line says
    // "vecteur".
    ASSERT_TRUE(Cree("T", "vec(u), C", "D", "D image de C par vec(u)")) << PremiereBoite();
    EXPECT_NE(Slot(3)->Definition.find(Cp("\r\nvec(u) vecteur donné\r\nC point donné\r\n")),
              std::string::npos)
        << Slot(3)->Definition;
    EXPECT_NE(Slot(3)->Definition.find(Cp("Antécédent 1 (vecteur):")), std::string::npos);
    // Without givens the whole construction of the result is the body.
    ASSERT_TRUE(Cree("Seul", "", "I", "I seul")) << PremiereBoite();
    // With no givens, the body starts with the first object of the result's construction, the free
    // point A.
    EXPECT_EQ(Slot(4)->NombreDonnes, 0);
    EXPECT_NE(Slot(4)->Definition.find(Cp("Début de [Seul]\r\nA point libre\r\n")),
              std::string::npos)
        << Slot(4)->Definition;
}

TEST_F(Dialogue, NoRoomForAFiftyFirstPrototype) {
    std::string texte;
    // Fifty 10-line blocks fill the table, so the dialog's prototype has no slot.
    for (int k = 1; k <= 50; ++k)
        texte += Bloc("P" + std::to_string(k), "I p" + std::to_string(k) + " de A et B");
    ASSERT_EQ(ExecuteUtf8(texte), 0) << PremiereBoite();
    Boites().clear();
    // The refusal shows one box, sends no message, and leaves slot 50 filled.
    EXPECT_FALSE(Cree("M", "A, B", "I", "I m de A et B"));
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, Cp("Structure saturée"));
    EXPECT_NE(Slot(50), nullptr);
    EXPECT_TRUE(Envois().empty());
}

TEST_F(Dialogue, MoreThanEightGivensAreRefused) {
    std::string lignes;
    for (int k = 1; k <= 9; ++k)
        lignes += "x" + std::to_string(k) + " réel libre\r\n";
    // Nine real numbers, one more than the dialog takes as givens.
    ASSERT_EQ(Execute(lignes), 0);
    EXPECT_FALSE(Cree("Neuf", "x1, x2, x3, x4, x5, x6, x7, x8, x9", "k", "k de x1"));
    ASSERT_FALSE(Boites().empty());
    // The box names the limit: it contains the digit 8.
    EXPECT_NE(Boites()[0].texte.find('8'), std::string::npos);
}

} // namespace
} // namespace kormila
