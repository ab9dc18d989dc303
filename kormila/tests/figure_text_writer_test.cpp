/*
 * Checks the figure-text writer. Figures read through FigureLue, changed in memory where no text
 * line sets a case, are written with TexteFigure or REMPLITTEXTEFIGURE. The result is compared
 * with exact layouts or pieces, and read back to see that writing again gives the same bytes.
 * Other tests hold every line to the reader's length, by wrapping name lists or refusing the
 * figure, and check the forbidden-options text and its record. Some turn the global
 * TexteEnSections off to write in object order, then set it back. The FichierFigure tests save
 * files: the text plus one NUL, with the old file kept when a save fails.
 */
#include "figure_text_writer.h"

#include <gtest/gtest.h>

#include "output_folder.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "accessors.h"
#include "core/codepage.h"
#include "error_report.h"
#include "file_text.h"
#include "host_testing/as_user.h"
#include "keyboard_piloting.h"
#include "kormila.h"
#include "option_numbers.h"
#include "sentence_writer.h"
#include "services.h"
#include "style.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

using test::FigureLue;

// Each fixture is written as the writer writes it: read, written, read again
// and written again, it gives the same bytes.
TEST(TexteFigure, FixturesReadBackToTheSameText) {
    // Each fixture is read and written, and the result is compared with the fixture. Both sides go
    // through the same Cp1252-to-UTF-8 conversion, so the check is that the writer gives back the
    // fixture's own bytes.
    for (const char* nom : {"toutes_commandes.txt", "attributs_options.txt"}) {
        SCOPED_TRACE(nom);
        const std::string fixture = test::Fixture(nom);
        FigureLue lue(fixture);
        // A non-zero ligneArret means the reader stopped at a line, so the writing that follows
        // would not cover the whole fixture.
        ASSERT_EQ(lue.ligneArret, 0);
        const std::string premier = lue.Texte();
        // The writer's error is checked after the writing and before the comparison, so a refused
        // line fails the fixture here.
        ASSERT_EQ(lue.erreur, 0);
        EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, premier),
                  core::to_utf8(core::CodePage::Cp1252, fixture));
        // A second read and write must give the same bytes: the text the writer produced is itself
        // in the layout it writes.
        FigureLue relue(premier);
        ASSERT_EQ(relue.ligneArret, 0);
        EXPECT_EQ(relue.Texte(), premier);
    }
}

// The exact text of a reset figure: CR LF between lines, accented letters as single Cp1252 bytes,
// and no line end after the last line.
const char* const kFigureVide =
    "Figure Quelvar\r\n"
    "Num\xE9ro de version: 2\r\n"
    "\r\n"
    "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5\r\n"
    "Objet dessinable Roxy, particularit\xE9s: rouge, non dessin\xE9\r\n"
    "\r\n"
    "Commentaire\r\n"
    "\r\n"
    "Fin de la figure";

// Both entry points must give the reset text. TexteFigure returns 0 and fills a string;
// REMPLITTEXTEFIGURE returns 1 and fills a caller's buffer of kTailleTexteFigure bytes.
TEST(TexteFigure, AResetFigureIsExact) {
    test::FigureDeTest f;
    std::string texte;
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    EXPECT_EQ(texte, kFigureVide);
    char tampon[kTailleTexteFigure];
    // The buffer is filled with 'x' first, so for EXPECT_STREQ to pass, the call must have written
    // the terminating NUL itself.
    std::memset(tampon, 'x', sizeof tampon);
    EXPECT_EQ(REMPLITTEXTEFIGURE(&*f, tampon), 1);
    EXPECT_STREQ(tampon, kFigureVide);
}

// Written line by line from the text's layout, not taken from the writer: the
// lines that qualify the object just defined (free parameters, step,
// attributes, display position, stored positions) stand three blanks in; only
// Roxy's attribute line, a header line, stands at the margin.
const char* const kFigureComplete =
    "Figure Quelvar\n"
    "Numéro de version: 2\n"
    "\n"
    "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 5\n"
    "Objet dessinable Roxy, particularités: rouge, non dessiné\n"
    "\n"
    "A point libre\n"
    "   Objet libre A, paramètres: 1.5, -2\n"
    "   Pas de pilotage au clavier de A: 0.5 (/ fenêtre,modifiable)\n"
    "   Objet dessinable A, particularités: bleu, nom au-dessus\n"
    "B point libre\n"
    "   Objet libre B, paramètres: 3, 1\n"
    "c cercle de centre A passant par B\n"
    "   Objet dessinable c, particularités: rouge, trait épais\n"
    "x réel libre de [0,10]\n"
    "   Objet libre x, paramètre: 2\n"
    "\n"
    "Hauteur de la zone des affichages: 60\n"
    "af affichage des coordonnées du point A (repère Roxy) (2 décimales)\n"
    "   Objet dessinable af, particularités: vert\n"
    "   Position de l'affichage af: (10,20)\n"
    "\n"
    "dc (touche D) dessin en bloc de c\n"
    "pm (touche M) position mémorisée de A, B\n"
    "   Paramètres pour pm: 1.5 -2 3 1\n"
    "\n"
    "Sélection pour trace: A, c\n"
    "\n"
    "Objets protégés: B\n"
    "\n"
    "Commentaire\n"
    "Une figure d'essai.\n"
    "Fin de la figure";

// The input gives the same figure out of order, with CR LF, squeezed spacing and the step
// qualifiers reversed. The writer must still put every line where kFigureComplete has it, for
// example the step words as "/ fenêtre,modifiable".
TEST(TexteFigure, AFigureWithEveryKindOfLineIsWrittenInTheTextLayout) {
    // The same figure given in another order and with other spacing.
    FigureLue figure(
        test::Cp("Figure Quelvar\r\n"
                 "A point libre\r\nB point libre\r\n"
                 "Objet libre A, paramètres: 1.5, -2\r\n"
                 "Objet libre B,paramètres:3,1\r\n"
                 "Pas de pilotage au clavier de A: 0.5 (modifiable, / fenêtre)\r\n"
                 "Objet dessinable A, particularités: nom au-dessus, bleu\r\n"
                 "c cercle de centre A passant par B\r\n"
                 "Objet dessinable c, particularités: trait épais, rouge\r\n"
                 "af affichage des coordonnées du point A (repère Roxy) (2 décimales)\r\n"
                 "Objet dessinable af, particularités: vert\r\n"
                 "Hauteur de la zone des affichages: 60\r\n"
                 "Position de l'affichage af: (10,20)\r\n"
                 "x réel libre de [0,10]\r\n"
                 "Objet libre x, paramètre: 2\r\n"
                 "dc (touche D) dessin en bloc de c\r\n"
                 "pm (touche M) position mémorisée de A, B\r\n"
                 "Objets protégés: B\r\n"
                 "Sélection pour trace: A, c\r\n"
                 "Commentaire\r\n"
                 "Une figure d'essai.\r\n"
                 "Fin de la figure"));
    ASSERT_EQ(figure.ligneArret, 0);
    const std::string texte = figure.Texte();
    ASSERT_EQ(figure.erreur, 0);
    // test::TexteFigureDe turns the LF, UTF-8 layout into the written form. Both sides then go
    // through the same conversion, so the comparison is byte for byte.
    EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, texte),
              core::to_utf8(core::CodePage::Cp1252, test::TexteFigureDe(kFigureComplete)));
    // Files written with every attribute line at the margin still read.
    std::string ancien = texte;
    // Takes the three-blank indent off the attribute lines only. Read and written again, the copy
    // must give back the indented text.
    for (std::size_t p; (p = ancien.find("   Objet dessinable")) != std::string::npos;)
        ancien.erase(p, 3);
    FigureLue relue(ancien);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), texte);
}

// A free point's parameter line is written indented under its definition and is followed by a
// blank line. With the step left at its default there is no step line at all.
TEST(TexteFigure, FreePointsWriteTheirParametersAndOnlyAStepThatIsNotTheDefault) {
    // The input's last line has no line end, and the reader still takes it.
    FigureLue lue(
        test::Cp("Figure Quelvar\r\nA point libre\r\n   Objet libre A, param\u00e8tres: 1.5, -2"));
    const std::string texte = lue.Texte();
    EXPECT_NE(texte.find(test::Cp(
                  "\r\nA point libre\r\n   Objet libre A, param\u00e8tres: 1.5, -2\r\n\r\n")),
              std::string::npos);
    EXPECT_EQ(texte.find("Pas de pilotage"), std::string::npos);
}

// Displays and commands are written in object order when sections are off (undo snapshots).
// The keyboard-step line: written only away from the default, with the
// reference word of each kind and the step the object holds.
TEST(TexteFigure, KeyboardStepLinesByKindAndReference) {
    // Ten objects of several kinds, each given a step line as read except C, which keeps its
    // default.
    FigureLue lue(test::Cp("Figure Quelvar\r\n"
                           "A point libre\r\nB point libre\r\nC point libre\r\n"
                           "M point libre sur le segment [AB]\r\n"
                           "N point libre sur le segment [AB]\r\n"
                           "H point libre sur la demi-droite [AB)\r\n"
                           "c cercle de centre A passant par B\r\n"
                           "P point libre sur le cercle c\r\n"
                           "x réel libre de [0,1]\r\n"
                           "n entier libre\r\nk réel libre\r\n"
                           "Pas de pilotage au clavier de A: 0.5 (modifiable, / fenêtre)\r\n"
                           "Pas de pilotage au clavier de B: 0.01 (modifiable, / Roxy)\r\n"
                           "Pas de pilotage au clavier de M: 0.01 (modifiable, / fenêtre)\r\n"
                           "Pas de pilotage au clavier de N: 0.01 (modifiable, / segment)\r\n"
                           "Pas de pilotage au clavier de H: 0.01 (modifiable, / repère de la "
                           "demi-droite)\r\n"
                           "Pas de pilotage au clavier de P: 0.01 (modifiable, / fenêtre)\r\n"
                           "Pas de pilotage au clavier de x: 0.1 (modifiable, en boucle)\r\n"
                           "Pas de pilotage au clavier de n: 2 (modifiable)\r\n"
                           "Pas de pilotage au clavier de k: 0.1 (non modifiable)"));
    ASSERT_EQ(lue.ligneArret, 0);
    // "+" doubles A's step: the text then gives way to the value held.
    lue.f->ObjetPilote = static_cast<std::uint8_t>(ObjetDeNom(*lue.f, "A"));
    ASSERT_TRUE(MultipliePasPilotage(*lue.f, 2));
    // Converted to UTF-8 so that the expected tails below can be written as plain accented
    // literals.
    const std::string texte = core::to_utf8(core::CodePage::Cp1252, lue.Texte());
    const struct {
        // The object's name and the expected tail of its step line after the colon.
        const char* nom;
        const char* ligne; // "" when no step line is written
    } cas[] = {
        {"A", "1 (/ fenêtre,modifiable)"},
        {"B", "0.01 (/ Roxy,modifiable)"},
        {"C", ""},
        {"M", "0.01 (/ fenêtre,modifiable)"},
        {"N", ""},
        {"H", "0.01 (/ repère de la demi-droite,modifiable)"},
        {"P", "0.01 (/ fenêtre,modifiable)"},
        {"x", ""}, // the loop is written in its own list
        {"n", "2 (modifiable)"},
        {"k", "0.1 (non modifiable)"},
    };
    // For each object the search starts at CR LF and the three-blank indent, so a step line at the
    // margin would not count. Only as many characters as the expected tail holds are compared.
    for (const auto& c : cas) {
        const std::string debut =
            std::string("\r\n   Pas de pilotage au clavier de ") + c.nom + ": ";
        const auto p = texte.find(debut);
        // An empty expectation means no step line may be written. C and N are at their defaults,
        // and x's looping is written in its own list, checked after the loop.
        if (!*c.ligne) {
            EXPECT_EQ(p, std::string::npos) << c.nom;
            continue;
        }
        ASSERT_NE(p, std::string::npos) << c.nom;
        EXPECT_EQ(texte.substr(p + debut.size(), std::strlen(c.ligne)), c.ligne) << c.nom;
    }
    EXPECT_NE(texte.find("\r\nPilotage en boucle pour: x"), std::string::npos);
    // The written text, turned back from UTF-8 by test::Cp, must read to the end.
    FigureLue relue(test::Cp(texte));
    EXPECT_EQ(relue.ligneArret, 0);
}

TEST(TexteFigure, WithoutSectionsDisplaysStayInObjectOrder) {
    FigureLue lue(test::Cp(
        "Figure Quelvar\r\nA point libre\r\n"
        "af affichage des coordonn\u00e9es du point A (rep\u00e8re Roxy) (2 d\u00e9cimales)\r\n"
        "B point libre"));
    ASSERT_EQ(lue.ligneArret, 0);
    // TexteEnSections is a global the writer reads. It is set back to true straight after the
    // write, so the tests that follow write with sections.
    TexteEnSections = false;
    const std::string texte = lue.Texte();
    TexteEnSections = true;
    // Without sections, af's definition stays between A and B and is written once. Its position
    // line goes after B, under a display-zone height line with the height 50.
    const auto af = texte.find("af affichage");
    const auto b = texte.find("\r\nB point libre");
    const auto position = texte.find("Position de l'affichage af");
    ASSERT_NE(af, std::string::npos);
    EXPECT_LT(af, b);
    EXPECT_GT(position, b);
    EXPECT_EQ(texte.find("af affichage", af + 1), std::string::npos);
    EXPECT_NE(texte.find("\r\n\r\nHauteur de la zone des affichages: 50\r\n   Position de "
                         "l'affichage af: ("),
              std::string::npos)
        << texte;
    // The sectionless text must read back without stopping.
    FigureLue relue(texte);
    EXPECT_EQ(relue.ligneArret, 0);
}

// A position memory of 20 free points: its parameter line holds all of their
// 40 values and cannot be split.
void AjouteMemoireTropLongue(Figure& f) {
    // Twenty free points, S10 to S29, named in a list built as "S10, S11, …" with the comma only
    // before the later names.
    std::string points;
    for (int k = 10; k < 30; ++k) {
        // An ASSERT inside a void helper returns only from the helper, and the caller goes on with
        // the figure as far as it was built.
        ASSERT_EQ(ExecuteLigneFigure(f, "S" + std::to_string(k) + " point libre", 1, false), 0);
        points += (k > 10 ? ", S" : "S") + std::to_string(k);
    }
    // The definition line of pm fits. It is the parameter line written from it that cannot, as the
    // refusal in the tests that use this helper shows.
    ASSERT_EQ(ExecuteLigneFigure(f,
                                 "pm (touche M) position m\xE9moris\xE9"
                                 "e de " +
                                     points,
                                 1, false),
              0);
}

// Every line the writer writes is one the reader takes: lists are wrapped, and
// a line that cannot be split is refused with the figure, never cut.
TEST(TexteFigure, NoLineLongerThanTheReaderTakesIsWritten) {
    // K, then 90 points A0 to A89, so that the limiting list names 90 objects and must wrap.
    std::string texte =
        "Figure Quelvar\r\nA point libre\r\nB point libre\r\nK cadre de diagonale [AB]";
    for (int k = 0; k < 90; ++k)
        texte += "\r\nA" + std::to_string(k) + " point libre";
    FigureLue lue(texte);
    ASSERT_EQ(lue.ligneArret, 0);
    const int cadre = ObjetDeNom(*lue.f, "K");
    // Every object after K, A0 to A89, is limited to K. The text has no line for this, so the
    // figure is changed in memory.
    for (int i = cadre + 1; i <= lue.f->NombreObjets; ++i)
        lue.f->ObjetsFigure[std::size_t(i)].CadreLimite = std::uint8_t(cadre);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    std::size_t lignesCadre = 0;
    // Splits the written text at each CR LF; the last line has none, so its end is the text's end.
    // Each line must fit the reader, and the lines opening with the cadre sentence are counted,
    // each bool adding 0 or 1.
    for (std::size_t debut = 0, fin; debut < ecrit.size(); debut = fin + 2) {
        fin = ecrit.find("\r\n", debut);
        if (fin == std::string::npos)
            fin = ecrit.size();
        EXPECT_LE(fin - debut, kLongueurMaxLigneTexte);
        lignesCadre +=
            std::string_view(ecrit).substr(debut).starts_with("Dessins limit\xE9s au cadre K:");
    }
    // 90 names need two lines, the first as full as the reader takes.
    EXPECT_EQ(lignesCadre, 2u);
    const auto premiere = ecrit.find("Dessins limit\xE9s au cadre K:");
    const auto fin = ecrit.find("\r\n", premiere);
    // The first line is full: one more name as long as ", A89" would take it past the limit.
    EXPECT_GT(fin - premiere + std::string_view(", A89").size(), kLongueurMaxLigneTexte);
    // Read back, every object keeps K as its limiting cadre, so both wrapped lines were taken.
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
    for (int i = cadre + 1; i <= relue.f->NombreObjets; ++i)
        EXPECT_EQ(relue.f->ObjetsFigure[std::size_t(i)].CadreLimite, cadre);

    // The values of a position memory cannot be split: the text is refused.
    AjouteMemoireTropLongue(*lue.f);
    // The output starts non-empty, to show that a refused text leaves it empty. The result is
    // kLigneNonEcrite, and ArgumentErreur1 holds the refused line's first 23 characters, indent
    // included.
    std::string refuse = "x";
    EXPECT_EQ(TexteFigure(*lue.f, refuse), kLigneNonEcrite);
    EXPECT_TRUE(refuse.empty());
    EXPECT_EQ(ArgumentErreur1.view().substr(0, 23), "   Param\xE8tres pour pm: ");
    // The buffer entry point refuses the same figure the same way: it returns 0 and leaves an
    // empty string over the old content.
    char tampon[kTailleTexteFigure] = "ancien";
    EXPECT_EQ(REMPLITTEXTEFIGURE(&*lue.f, tampon), 0);
    EXPECT_STREQ(tampon, "");
}

// A cadre's objects go on one line as long as the reader takes it whole.
TEST(TexteFigure, LimitingFramesAreWrittenOnOneLine) {
    // A and B, then K, then 43 points whose names are chosen so that the line checked below is
    // exactly the longest the reader takes.
    std::string texte = "Figure Quelvar\r\nA point libre\r\nB point libre\r\n"
                        "K cadre de diagonale [AB]";
    std::string attendu = "\r\n\r\nDessins limit\xE9s au cadre K: A, B";
    for (int k : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                  30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                  100, 101, 102}) {
        texte += "\r\nP" + std::to_string(k) + " point libre";
        attendu += ", P" + std::to_string(k);
    }
    FigureLue lue(texte);
    ASSERT_EQ(lue.ligneArret, 0);
    const int cadre = ObjetDeNom(*lue.f, "K");
    // Objects from 9 on are the ones the text creates, A first, as the expected list shows. All of
    // them except K itself are limited to K.
    for (int i = 9; i <= lue.f->NombreObjets; ++i)
        if (i != cadre)
            lue.f->ObjetsFigure[std::size_t(i)].CadreLimite = std::uint8_t(cadre);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    // attendu starts with two CR LF, so its length less 4 is the line's own length. That length
    // must equal the longest line the reader takes.
    ASSERT_EQ(attendu.size() - 4, kLongueurMaxLigneTexte); // just the longest line taken
    // The list must be there whole and end at a CR LF, so a line that fits exactly is not wrapped.
    EXPECT_NE(ecrit.find(attendu + "\r\n"), std::string::npos) << ecrit;
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    // Read back and written again, the text is unchanged.
    EXPECT_EQ(relue.Texte(), ecrit);
}

// A 300-character comment line, far past the reader's line length, must be written whole and read
// back as the same comment.
TEST(TexteFigure, LongCommentLinesAreKeptWhole) {
    test::FigureDeTest f;
    std::string commentaire = std::string(300, 'c') + "\r\nfin";
    // CommentaireFigure points into the local string. It is set back to null after the write, so
    // the figure holds no pointer into that string once the test ends.
    f->CommentaireFigure = commentaire.data();
    std::string texte;
    EXPECT_EQ(TexteFigure(*f, texte), 0);
    f->CommentaireFigure = nullptr;
    FigureLue relue(texte);
    ASSERT_EQ(relue.ligneArret, 0);
    ASSERT_NE(relue.f->CommentaireFigure, nullptr);
    EXPECT_EQ(std::string(relue.f->CommentaireFigure), commentaire);
}

// Texts and labels that hold the words of the end line read back whole.
TEST(TexteFigure, TheEndLinesWordsInATextOrALabelReadBack) {
    // The figure's end sentence appears inside a label and inside a text display. B, after them,
    // must still be read, so neither was taken as the end of the figure.
    FigureLue lue("A point libre\r\nA la place de A, afficher: Fin de la figure\r\n"
                  "T affichage du texte: Fin de la figure\r\nB point libre");
    ASSERT_EQ(lue.ligneArret, 0);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
    // Both labels read back as the full sentence.
    EXPECT_EQ(LibelleAffiche(*relue.f, ObjetDeNom(*relue.f, "A")).view(), "Fin de la figure");
    EXPECT_EQ(LibelleAffiche(*relue.f, ObjetDeNom(*relue.f, "T")).view(), "Fin de la figure");
    EXPECT_NE(ObjetDeNom(*relue.f, "B"), 0);

    // A comment line that says so ends only the comment's line, not the comment.
    test::FigureDeTest f;
    // A comment line that is exactly the end sentence must come back as part of the comment,
    // together with the line after it.
    std::string commentaire = "un\r\nFin de la figure\r\ndeux";
    f->CommentaireFigure = commentaire.data();
    std::string texte;
    EXPECT_EQ(TexteFigure(*f, texte), 0);
    f->CommentaireFigure = nullptr;
    FigureLue commentee(texte);
    ASSERT_EQ(commentee.ligneArret, 0);
    ASSERT_NE(commentee.f->CommentaireFigure, nullptr);
    EXPECT_EQ(std::string(commentee.f->CommentaireFigure), commentaire);
}

// Lines of 72 characters are added until the comment alone reaches kLongueurMaxTexteFigure. The
// header and end lines push the text past that limit, so TexteFigure returns kTexteNonEcrit and
// leaves the output empty.
TEST(TexteFigure, ATextTooLongForTheFileIsRefused) {
    test::FigureDeTest f;
    std::string commentaire;
    while (commentaire.size() < kLongueurMaxTexteFigure)
        commentaire += std::string(70, 'c') + "\r\n";
    f->CommentaireFigure = commentaire.data();
    std::string texte;
    EXPECT_EQ(TexteFigure(*f, texte), kTexteNonEcrit);
    EXPECT_TRUE(texte.empty());
    f->CommentaireFigure = nullptr;
}

// The recurrent sequence with a unit writes every placeholder of its template.
// A figure with every section: the sections come in their one order.
TEST(TexteFigure, EverySectionInItsPlace) {
    // One text line for each section the reader can set, so that every section is written.
    FigureLue lue(test::TexteFigureDe(
        "A point libre\nB point libre\nC point libre\nP point libre\n"
        "K cadre de diagonale [AB]\nn entier libre de [0,10]\n"
        "R repère (A,vec(i),vec(j)) (graduations: 1,1)\n"
        "u unité de longueur (vecteur unitaire vec(i))\n"
        "D affichage du scalaire time (2 décimales)\n"
        "pm (touche M) position mémorisée de A, B\n"
        "Pilotage en boucle pour: n\nObjets libres bloqués: B\n"
        "Objet libre actif au clavier: A\nSélection pour trace: A\n"
        "Repère par défaut: R\nUnité de longueur par défaut: u\n"
        "Angles en degrés par défaut\nObjets protégés: A\n"
        "Objets protégés à rappel limité: B\nProtéger C sauf d'une redéfinition\n"
        "Objets d'accès interdit: P\nImportation active\nNoms des points non affichés\n"
        "Heure mise à jour toutes les 500 ms\nExportation interdite\n"
        "Interdire la création des objets non valides\nChangement de cadrage interdit\n"
        "Ne pas rafraîchir les traces\nLe point P doit coller au point C\n"
        "A la place de B, afficher: texte\n"
        "Démarrer avec l'affichage en gros caractères\n"
        "Démarrer en mode trace\nCommentaire\nBonjour\n"));
    ASSERT_EQ(lue.ligneArret, 0);
    // Sections that no text line here sets are changed in memory: C limited to K, the double
    // frame's corners, the print and copy widths, and option 1 forbidden.
    lue.f->ObjetsFigure[std::size_t(ObjetDeNom(*lue.f, "C"))].CadreLimite =
        std::uint8_t(ObjetDeNom(*lue.f, "K"));
    lue.f->CoinsDoubleCadre = {0.2, 0.1, 0.9, 0.9};
    lue.f->MillimetresImpression = 100;
    lue.f->MillimetresCopie = 80;
    lue.f->OptionsAutorisees.reset(1);
    const std::string texte = core::to_utf8(core::CodePage::Cp1252, lue.Texte());
    ASSERT_EQ(lue.erreur, 0);
    // Each piece is searched for from one past the previous match, so the pieces must appear in
    // the order given. The failure message prints the whole text.
    std::size_t avant = 0;
    for (const char* piece :
         {"Figure Quelvar\r\nNuméro de version: 2\r\n\r\nPosition de Roxy",
          "\r\nObjet dessinable Roxy",
          "\r\n\r\nA point libre",
          "\r\nR repère",
          "\r\n\r\nHauteur de la zone des affichages: 50\r\nD affichage",
          "\r\n\r\npm (touche M)",
          "\r\n\r\nPilotage en boucle pour: n",
          "\r\n\r\nObjets libres bloqués: B",
          "\r\n\r\nObjet libre actif au clavier: A",
          "\r\n\r\nSélection pour trace: A",
          "\r\n\r\nDessins limités au cadre K: C",
          "\r\n\r\nDouble cadre",
          "\r\n\r\nParamètres d'impression",
          "\r\n\r\nParamètres de copie",
          "\r\n\r\nRepère par défaut: R",
          "\r\n\r\nUnité de longueur par défaut: u",
          "\r\n\r\nAngles en degrés par défaut",
          "\r\n\r\nObjets protégés: A",
          "\r\n\r\nObjets protégés à rappel limité: B",
          "\r\n\r\nProtéger C sauf d'une redéfinition",
          "\r\n\r\nObjets d'accès interdit: P\r\nImportation active\r\nNoms des points non "
          "affichés\r\n\r\nHeure mise à jour toutes les 500 ms\r\nExportation interdite\r\n"
          "Interdire la création des objets non valides\r\nChangement de cadrage interdit\r\n"
          "Ne pas rafraîchir les traces\r\n\r\nLe point P doit coller au point C\r\n\r\n"
          "A la place de B, afficher: texte\r\n\r\nOptions interdites: 2-1-1-1\r\n"
          "Démarrer avec l'affichage en gros caractères\r\n\r\nDémarrer en mode trace\r\n"
          "\r\nCommentaire\r\nBonjour\r\nFin de la figure"}) {
        const auto p = texte.find(piece, avant);
        ASSERT_NE(p, std::string::npos) << piece << "\n--- after " << avant << " in ---\n" << texte;
        avant = p + 1;
    }
    // Nothing follows the comment but the end line.
    EXPECT_TRUE(texte.ends_with("Bonjour\r\nFin de la figure"));
}

TEST(TexteFigure, FirstOrderSequenceKeepsItsUnit) {
    FigureLue lue(test::Fixture("toutes_commandes.txt"));
    ASSERT_EQ(lue.ligneArret, 0);
    // LigneDefinition rebuilds r's definition with its leading CR LF. It must name U3 as the unit,
    // and UniteObjet must hold U3's number.
    const std::string ligne = LigneDefinition(*lue.f, ObjetDeNom(*lue.f, "r"));
    EXPECT_EQ(ligne, test::Cp("\r\nr suite d\u00e9finie \u00e0 partir de 0 par r(n)=r(n-1)+AB et "
                              "le premier terme 1 (unit\u00e9 de longueur U3)"));
    EXPECT_EQ(lue.f->ObjetsFigure[ObjetDeNom(*lue.f, "r")].UniteObjet, ObjetDeNom(*lue.f, "U3"));
}

TEST(OptionsInterdites, LinesInOptionNumberOrderWrappedAfter50Characters) {
    test::FigureDeTest f;
    char tampon[4000] = "intact";
    // With nothing forbidden, the text entry point returns 0 and leaves the buffer as it was.
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 0);
    EXPECT_STREQ(tampon, "intact");

    // reset() forbids every code. Each top menu is then written as its own number, 2 to 6, instead
    // of as its entries.
    f->OptionsAutorisees.reset();
    EXPECT_EQ(LignesOptionsInterdites(*f),
              std::vector<std::string>{"Options interdites: 2,3,4,5,6"});
    // The text form puts a blank line before the list: two CR LF, then the line.
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 1);
    EXPECT_STREQ(tampon, "\r\n\r\nOptions interdites: 2,3,4,5,6");

    // Only the first item of each popup allowed: more lines than the record holds,
    // each within 80 characters with its CR LF.
    f->OptionsAutorisees.set();
    // Everything is allowed first. Then, in each popup from code 179 to 205, only the first real
    // entry stays allowed; separators and submenu entries are skipped and never reset.
    for (int code = 179; code <= 205; ++code) {
        bool premier = true;
        for (std::uint8_t entree : PopupDeCode(std::uint8_t(code))->entrees) {
            if (entree == kSeparateurMenu || EstSousMenu(entree))
                continue;
            if (!premier)
                f->OptionsAutorisees.reset(entree);
            premier = false;
        }
    }
    const auto lignes = LignesOptionsInterdites(*f);
    // More lines than the 15 the record holds.
    ASSERT_GT(lignes.size(), 15u);
    for (const auto& l : lignes)
        EXPECT_LE(l.size() + 2, 80u) << l;
    // After a fill with 0xAB, the record must hold 15 lines, the first being CR LF plus the first
    // list line.
    KormilaOptionsInterdites record;
    std::memset(&record, 0xAB, sizeof record);
    REMPLITLISTEOPTIONSINTERDITES(&*f, &record);
    EXPECT_EQ(record.nombre, 15);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.lignes[0] + 1), record.lignes[0][0]),
              "\r\n" + lignes[0]);
    EXPECT_EQ(record.ligne[0], 0);
    // The whole list goes into the figure text, and reads back.
    std::string texte;
    // The figure text takes the whole list, beyond the record's 15 lines. Reading it back restores
    // the same set of allowed options.
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    FigureLue relue(texte);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.f->OptionsAutorisees, f->OptionsAutorisees);
}

// The figure text row by row: a figure read from a text (and changed where the
// text has no line for it) is written, and each row's lines must be there, in
// the layout the text is read back in, and the lines it must not hold absent.
TEST(TexteFigure, EachRowAsTheTextShowsIt) {
    // 22 free points, A to V, one per 14-character line.
    const std::string points22 = [] {
        std::string t;
        for (char c = 'A'; c <= 'V'; ++c)
            t += std::string(1, c) + " point libre\n";
        return t;
    }();
    // A name list from A to fin: fin = 'C' gives "A, B, C".
    auto liste = [](char fin) {
        std::string t;
        for (char c = 'A'; c <= fin; ++c)
            t += (c == 'A' ? "" : ", ") + std::string(1, c);
        return t;
    };
    // Sets the window size and framing, then calls test::CadrageDeTest, for the rows that check
    // Roxy's position line.
    auto fenetre = [](int largeur, int hauteur, Real6 e, Real6 x0, Real6 y0) {
        return [=](Figure& f) {
            f.LargeurFenetre = std::int16_t(largeur);
            f.HauteurFenetre = std::int16_t(hauteur);
            f.Cadrage = {e, x0, y0};
            test::CadrageDeTest(f);
        };
    };
    // Looks the object up by name and uses its number as the index. Only names the row's text
    // creates are passed.
    auto objet = [](Figure& f, const char* nom) -> ObjetFigure& {
        return f.ObjetsFigure[std::size_t(ObjetDeNom(f, nom))];
    };
    const std::string_view kA = "A point libre\nB point libre\nC point libre\n";
    // These rows have no autre and no relitPareil: every row is written and its pieces looked for,
    // with no read-back.
    const struct {
        const char* cas;
        std::string texte; // UTF-8, lines ended by LF
        std::function<void(Figure&)> change;
        std::vector<std::string> presents, absents;
    } lignes[] = {
        {"a square window",
         "",
         fenetre(400, 400, 20, 0, 0),
         {"\nPosition de Roxy: Xmin: -5, Xmax: 5, Ymax: 5\n"},
         {}},
        {"a framing off the centre",
         "",
         fenetre(400, 300, 20, -100, 100),
         {"\nPosition de Roxy: Xmin: 0, Xmax: 10, Ymax: 10\n"},
         {}},
        {"Roxy shown",
         "",
         [](Figure& f) { f.ObjetsFigure[4].StyleObjet &= std::uint16_t(~kStyleCache); },
         {"\nObjet dessinable Roxy, particularités: rouge, dessiné\n"},
         {}},
        {"parameters with eleven decimals, a tiny value as 0",
         "A point libre\nB point libre\n",
         [&](Figure& f) {
             // 1/3 must be written with eleven decimals, and 1e-12 as 0. Values 1 and 2 are the
             // free points' coordinates.
             SlotValeur(f, ObjetDeNom(f, "A"), 1) = 1.0 / 3;
             SlotValeur(f, ObjetDeNom(f, "A"), 2) = 100;
             SlotValeur(f, ObjetDeNom(f, "B"), 1) = 1e-12;
             SlotValeur(f, ObjetDeNom(f, "B"), 2) = -3;
         },
         {"\n   Objet libre A, paramètres: 0.33333333333, 100\n",
          "\n   Objet libre B, paramètres: 0, -3\n"},
         {}},
        {"the parameters of each free kind",
         std::string(kA) + "K cadre de diagonale [AB]\nM point libre dans le cadre K\n"
                           "Objet libre M, paramètres: 0.25, 0.75\n"
                           "N point libre sur le segment [BC]\nObjet libre N, paramètre: 0.25\n"
                           "k réel libre\nObjet libre k, paramètre: 2.5\n"
                           "r réel libre de [0,10]\nObjet libre r, paramètre: 4\n",
         nullptr,
         {"\n   Objet libre M, paramètres: 0.25, 0.75\n", "\n   Objet libre N, paramètre: 0.25\n",
          "\n   Objet libre k, paramètre: 2.5\n", "\n   Objet libre r, paramètre: 4\n"},
         {}},
        {"default steps write no line",
         "F point libre à coordonnées entières (repère Roxy)\nn entier libre de [0,10]\n"
         "t réel libre de [0,1]\nU point libre\nV point libre\n"
         "Y point à abscisse entière sur (UV)\nk réel libre\n"
         "e entier libre\nG point libre\nK cadre de diagonale [UV]\nH point libre dans le cadre K\n"
         "S point libre sur le segment [UV]\n",
         nullptr,
         {},
         {"Pas de pilotage"}},
        {"steps away from the defaults",
         "F point libre à coordonnées entières (repère Roxy)\nk réel libre\n"
         "n entier libre de [0,10]\n"
         "Pas de pilotage au clavier de F: 2 (modifiable)\n"
         "Pas de pilotage au clavier de k: 1 (modifiable)\n"
         "Pas de pilotage au clavier de n: 2 (modifiable)\n",
         nullptr,
         {"\n   Pas de pilotage au clavier de F: 2 (modifiable)\n",
          "\n   Pas de pilotage au clavier de k: 1 (modifiable)\n",
          "\n   Pas de pilotage au clavier de n: 2 (modifiable)\n"},
         {}},
        {"a default step not modifiable",
         "A point libre\n",
         [&](Figure& f) { objet(f, "A").Drapeaux |= kDrapeauNonModifiable; },
         {"\n   Pas de pilotage au clavier de A: 0.01 (/ fenêtre,non modifiable)\n"},
         {}},
        {"the reference word of each kind",
         std::string(kA) +
             "K cadre de diagonale [AB]\nc cercle de centre A passant par B\n"
             "ar demi-cercle d'origine A et d'extrémité B\n"
             "P3 point libre dans le cadre K\nP4 point libre sur le segment [AB]\n"
             "P5 point libre sur la demi-droite [AB)\n"
             "P6 point libre sur la droite (AB)\nP7 point libre sur le cercle c\n"
             "P8 point libre sur l'arc ar\n"
             "Q3 point libre dans le cadre K\nQ5 point libre sur la demi-droite [AB)\n"
             "Q6 point libre sur la droite (AB)\nQ8 point libre sur l'arc ar\n"
             "Q4 point libre sur le segment [AB]\nQ7 point libre sur le cercle c\n"
             "Pas de pilotage au clavier de P3: 0.5 (modifiable, / Roxy)\n"
             "Pas de pilotage au clavier de P4: 0.5 (modifiable, / segment)\n"
             "Pas de pilotage au clavier de P5: 0.5 (modifiable, / fenêtre)\n"
             "Pas de pilotage au clavier de P6: 0.5 (modifiable, / repère de la droite)\n"
             "Pas de pilotage au clavier de P7: 0.5 (modifiable, / cercle)\n"
             "Pas de pilotage au clavier de P8: 0.5 (modifiable, / fenêtre)\n"
             "Pas de pilotage au clavier de Q3: 0.5 (modifiable, / fenêtre)\n"
             "Pas de pilotage au clavier de Q5: 0.5 (modifiable, / repère de la demi-droite)\n"
             "Pas de pilotage au clavier de Q6: 0.5 (modifiable, / fenêtre)\n"
             "Pas de pilotage au clavier de Q8: 0.5 (modifiable, / arc)\n"
             "Pas de pilotage au clavier de Q4: 0.5 (modifiable, / fenêtre)\n"
             "Pas de pilotage au clavier de Q7: 0.5 (modifiable, / fenêtre)\n",
         nullptr,
         {"de P3: 0.5 (/ Roxy,modifiable)", "de P4: 0.5 (/ segment,modifiable)",
          "de P5: 0.5 (/ fenêtre,modifiable)", "de P6: 0.5 (/ repère de la droite,modifiable)",
          "de P7: 0.5 (/ cercle,modifiable)", "de P8: 0.5 (/ fenêtre,modifiable)",
          "de Q3: 0.5 (/ fenêtre,modifiable)", "de Q5: 0.5 (/ repère de la demi-droite,modifiable)",
          "de Q6: 0.5 (/ fenêtre,modifiable)", "de Q8: 0.5 (/ arc,modifiable)",
          "de Q4: 0.5 (/ fenêtre,modifiable)", "de Q7: 0.5 (/ fenêtre,modifiable)"},
         {}},
        {"a step text kept, or the step held when they differ by more than a tenth",
         "A point libre\nB point libre\nC point libre\n"
         "Pas de pilotage au clavier de A: 1/2 (modifiable, / fenêtre)\n"
         "Pas de pilotage au clavier de B: 0.5 (modifiable, / fenêtre)\n"
         "Pas de pilotage au clavier de C: 0.5 (modifiable, / fenêtre)\n",
         [&](Figure& f) {
             // dernier gives the object's last value slot, which holds its step.
             auto dernier = [&](const char* nom) -> Real6& {
                 const int i = ObjetDeNom(f, nom);
                 return SlotValeur(f, i, f.ObjetsFigure[std::size_t(i)].NombreValeurs);
             };
             // B's held 0.54 differs from its text 0.5 by 8% of it, so the text is kept. C's 0.56
             // differs by 12%, more than a tenth, so 0.56 is written.
             dernier("B") = 0.54;
             dernier("C") = 0.56;
         },
         {"de A: 1/2 (/ fenêtre,modifiable)", "de B: 0.5 (/ fenêtre,modifiable)",
          "de C: 0.56 (/ fenêtre,modifiable)"},
         {}},
        {"a point's words in their order",
         "A point libre\nB point libre\nC point libre\n"
         "Objet dessinable A, particularités: nom non dessiné, marque épaisse, nom à gauche, "
         "nom au-dessus, rouge\n"
         "Objet dessinable B, particularités: nom à droite, nom au-dessous, marque non dessinée\n"
         "Objet dessinable C, particularités: marque fine\n",
         nullptr,
         {"\n   Objet dessinable A, particularités: rouge, nom au-dessus, nom à gauche, marque "
          "épaisse, nom non dessiné\n",
          "\n   Objet dessinable B, particularités: nom au-dessous, nom à droite, marque non "
          "dessinée\n",
          "\n   Objet dessinable C, particularités: marque fine\n"},
         {}},
        {"the colour words",
         "P0 point libre\nP1 point libre\nP2 point libre\nP3 point libre\nP4 point libre\n"
         "P5 point libre\nP6 point libre\nP7 point libre\nP8 point libre\nP9 point libre\n"
         "P10 point libre\nP11 point libre\nP12 point libre\nP13 point libre\nP14 point libre\n"
         "P15 point libre\n",
         [&](Figure& f) {
             // The low four bits of StyleObjet are the colour. k from 0 to 15 gives each word
             // below in turn, and 0 gives no attribute line.
             for (int k = 0; k <= 15; ++k) {
                 auto& o = objet(f, test::NomNumerote('P', k).c_str());
                 o.StyleObjet = std::uint16_t((o.StyleObjet & ~0x000F) | k);
             }
         },
         {"\n   Objet dessinable P1, particularités: bleu\n",
          "\n   Objet dessinable P2, particularités: vert\n",
          "\n   Objet dessinable P3, particularités: ciel\n",
          "\n   Objet dessinable P4, particularités: rouge\n",
          "\n   Objet dessinable P5, particularités: rose\n",
          "\n   Objet dessinable P6, particularités: gris\n",
          "\n   Objet dessinable P7, particularités: gris foncé\n",
          "\n   Objet dessinable P8, particularités: jaune foncé\n",
          "\n   Objet dessinable P9, particularités: vert foncé\n",
          "\n   Objet dessinable P10, particularités: rouge foncé\n",
          "\n   Objet dessinable P11, particularités: bleu foncé\n",
          "\n   Objet dessinable P12, particularités: ciel foncé\n",
          "\n   Objet dessinable P13, particularités: rose foncé\n",
          "\n   Objet dessinable P14, particularités: jaune\n",
          "\n   Objet dessinable P15, particularités: couleur du fond\n"},
         {"Objet dessinable P0,"}},
        {"lines, curves, fillings, frames, a hidden segment",
         std::string(kA) +
             "Segment [AB]\nSegment [BC]\nSegment [AC]\n"
             "Objet dessinable [AB], particularités: tireté, trait épais\n"
             "Objet dessinable [BC], particularités: non dessiné\n"
             "cp courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,3] (50 "
             "points, repère Roxy)\n"
             "Objet dessinable cp, particularités: points non liés, trait épais\n"
             "u suite définie à partir de 0 par u(n)=n^2\n"
             "gs graphe de la suite u sur [0,5] (repère Roxy)\n"
             "Objet dessinable gs, particularités: points fins\n"
             "c1 cercle de centre A passant par B\nc2 cercle de centre A passant par C\n"
             "c3 cercle de centre B passant par C\nc4 cercle de centre C passant par A\n"
             "Objet dessinable c1, particularités: rempli avec la couleur du fond\n"
             "Objet dessinable c2, particularités: hachures croisées en diagonales\n"
             "Objet dessinable c3, particularités: rempli avec la couleur du bord\n"
             "Objet dessinable c4, particularités: hachures diagonales inverses\n"
             "vec(v) (1,0) (repère Roxy)\nvec(w) (0,1) (repère Roxy)\n"
             "R1 repère (A,vec(v),vec(w)) (graduations: 1,1)\n"
             "R2 repère (B,vec(v),vec(w)) (graduations: 1,1)\n"
             "R3 repère (C,vec(v),vec(w)) (graduations: 1,1)\n"
             "Objet dessinable R1, particularités: non gradué\n"
             "Objet dessinable R2, particularités: avec quadrillage\n"
             "Objet dessinable R3, particularités: avec marques numériques\n"
             "d droite munie du repère (A,vec(w)) graduation 1\n"
             "Objet dessinable d, particularités: non gradué, avec marques numériques\n",
         nullptr,
         {"\n   Objet dessinable [AB], particularités: trait épais, tireté\n",
          "\n   Objet dessinable [BC], particularités: non dessiné\n",
          "\n   Objet dessinable cp, particularités: trait épais, points non liés\n",
          "\n   Objet dessinable gs, particularités: points fins\n",
          "\n   Objet dessinable c1, particularités: rempli avec la couleur du fond\n",
          "\n   Objet dessinable c2, particularités: hachures croisées en diagonales\n",
          "\n   Objet dessinable c3, particularités: rempli avec la couleur du bord\n",
          "\n   Objet dessinable c4, particularités: hachures diagonales inverses\n",
          "\n   Objet dessinable R1, particularités: non gradué\n",
          "\n   Objet dessinable R2, particularités: avec quadrillage\n",
          "\n   Objet dessinable R3, particularités: avec marques numériques\n",
          "\n   Objet dessinable d, particularités: non gradué, avec marques numériques\n"},
         {"Objet dessinable [AC]", "points liés"}},
        {"a display in its section with its position",
         "A point libre\nD affichage du scalaire time (2 décimales)\n",
         [&](Figure& f) {
             SlotValeur(f, ObjetDeNom(f, "D"), 1) = 2;
             SlotValeur(f, ObjetDeNom(f, "D"), 2) = 1;
         },
         {"\n\nHauteur de la zone des affichages: 50\nD affichage du scalaire time (2 décimales)\n"
          "   Position de l'affichage D: (2,1)\n"},
         {}},
        {"lists of looped, blocked, piloted and traced objects",
         std::string(kA) + "n entier libre de [0,10]\nr réel libre de [0,1]\nSegment [BC]\n"
                           "Pilotage en boucle pour: n, r\nObjets libres bloqués: A, B\n"
                           "Objet libre actif au clavier: C\nSélection pour trace: A, [BC]\n",
         nullptr,
         {"\n\nPilotage en boucle pour: n, r\n", "\n\nObjets libres bloqués: A, B\n",
          "\n\nObjet libre actif au clavier: C\n", "\n\nSélection pour trace: A, [BC]\n"},
         {}},
        {"a name list of 61 characters on one line",
         points22.substr(0, 21 * 14),
         [](Figure& f) {
             // The first 21 lines are A to U. Blocking each object from 9 on, the first the text
             // creates, makes a list of 21 names and 20 ", ": 61 characters, written on one line.
             for (int i = 9; i <= f.NombreObjets; ++i)
                 f.ObjetsFigure[std::size_t(i)].Drapeaux |= kDrapeauBloque;
         },
         {"\nObjets libres bloqués: " + liste('U') + "\n"},
         {}},
        {"a 22nd name on a line of its own, the trace's with its own sentence",
         points22,
         [](Figure& f) {
             // With V, the 22nd, both lists wrap. The blocked list repeats its sentence, while the
             // trace list goes on with its second sentence.
             for (int i = 9; i <= f.NombreObjets; ++i) {
                 f.ObjetsFigure[std::size_t(i)].Drapeaux |= kDrapeauBloque;
                 f.SelectionTrace.set(std::size_t(i));
             }
         },
         {"\nObjets libres bloqués: " + liste('U') + "\nObjets libres bloqués: V\n",
          "\nSélection pour trace: " + liste('U') + "\nSuite de la sélection pour trace: V\n"},
         {}},
        {"the double frame and the print and copy settings",
         "A point libre\nB point libre\nK cadre de diagonale [AB]\n",
         [](Figure& f) {
             // Print mode "CF" writes colour and a width; copy mode "NU" writes black and white
             // and the unit of length. CadreCopie limits the copy to K, while print, with no
             // cadre, is limited to the window. No double-frame size is set, so no double-frame
             // settings line is written.
             f.CoinsDoubleCadre = {0.2, 0.1, 0.9, 0.9};
             f.MillimetresImpression = 150;
             f.ModeImpression = core::CountedString<2>::from("CF", core::Overflow::Cut);
             f.MillimetresCopie = 80;
             f.ModeCopie = core::CountedString<2>::from("NU", core::Overflow::Cut);
             f.CadreCopie = std::uint8_t(ObjetDeNom(f, "K"));
         },
         {"\n\nDouble cadre limitant l'image (impression ou copie) : (0.2 , 0.1) >> (0.9 , 0.9) "
          "par rapport à la fenêtre\n\n",
          "\n\nParamètres d'impression : couleur, largeur de l'image égale à 150 mm, limitée à "
          "la fenêtre\n",
          "\n\nParamètres de copie ajustée : noir et blanc, unité de longueur Uoxy égale à 80 "
          "mm, limitée à K\n"},
         {"Paramètres du double cadre"}},
        {"the double frame's size",
         "",
         [](Figure& f) {
             // A size with mode "CF" writes the frame line with the default corners, followed by
             // an indented settings line giving colour and a width.
             f.MillimetresDoubleCadre = 100;
             f.ModeDoubleCadre = core::CountedString<2>::from("CF", core::Overflow::Cut);
         },
         {"(0.1 , 0.1) >> (0.9 , 0.9) par rapport à la fenêtre\n  Paramètres du double cadre "
          "limitant l'image : couleur, largeur de l'image égale à 100 mm\n"},
         {}},
        {"a negative size writes the frame and no size",
         "",
         [](Figure& f) { f.MillimetresDoubleCadre = -5; },
         {"\n\nDouble cadre limitant l'image"},
         {"Paramètres du double cadre"}},
        {"defaults, degrees, protections, accesses, switches, the clock",
         std::string(kA) + "R repère (A,vec(i),vec(j)) (graduations: 1,1)\n"
                           "u unité de longueur (vecteur unitaire vec(i))\n"
                           "Repère par défaut: R\nUnité de longueur par défaut: u\n"
                           "Angles en degrés par défaut\nObjets protégés: Roxy, A\n"
                           "Protéger B sauf d'une redéfinition\nObjets d'accès interdit: ox, C\n"
                           "Importation active\nNoms des points non affichés\n"
                           "Heure mise à jour toutes les 500 ms\nExportation interdite\n"
                           "Interdire la création des objets non valides\n"
                           "Changement de cadrage interdit\nNe pas rafraîchir les traces\n"
                           "Démarrer avec l'affichage en gros caractères\n",
         [](Figure& f) {
             // R gets both protection flags, so it appears only in the limited-reminder list, not
             // in the plain one.
             f.ObjetsFigure[std::size_t(ObjetDeNom(f, "R"))].Drapeaux |=
                 kDrapeauProtege | kDrapeauRappelLimite;
         },
         {"\n\nRepère par défaut: R\n", "\n\nUnité de longueur par défaut: u\n",
          "\n\nAngles en degrés par défaut\n", "\n\nObjets protégés: Roxy, A\n",
          "\n\nObjets protégés à rappel limité: R\n", "\n\nProtéger B sauf d'une redéfinition\n",
          "\n\nObjets d'accès interdit: ox, C\nImportation active\nNoms des points non "
          "affichés\n\nHeure mise à jour toutes les 500 ms\nExportation interdite\nInterdire la "
          "création des objets non valides\nChangement de cadrage interdit\nNe pas rafraîchir "
          "les traces\n",
          "\nDémarrer avec l'affichage en gros caractères\n"},
         {"Objets protégés: Roxy, A, B", "Objets protégés: Roxy, A, R"}},
        {"sticking points and labels",
         "B point libre\nC point libre\nP point libre\nQ point libre\n"
         "Le point P doit coller au point B\nLe point Q doit coller au point C\n"
         "A la place de B, afficher: texte\nA la place de C, afficher en grand: grand\n",
         nullptr,
         {"\n\nLe point P doit coller au point B\nLe point Q doit coller au point C\n",
          "\n\nA la place de B, afficher: texte\nA la place de C, afficher en grand: grand\n"},
         {}},
        {"one forbidden option",
         "",
         [](Figure& f) { f.OptionsAutorisees.reset(1); },
         {"\n\nOptions interdites: 2-1-1-1\n"},
         {"2-1-1-1,"}},
        {"a deferred paragraph and a comment, copied",
         "Démarrer en mode trace\nCommentaire\nBonjour\n",
         nullptr,
         {"\n\nDémarrer en mode trace\n\nCommentaire\nBonjour\nFin de la figure"},
         {}},
        {"a tall window",
         "",
         fenetre(300, 400, 20, 0, 0),
         {"\nPosition de Roxy: Xmin: -5, Xmax: 5, Ymax: 5\n"},
         {}},
        {"a framing line read back",
         "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10\n",
         nullptr,
         {"\nPosition de Roxy: Xmin: -10, Xmax: 10, Ymax: 10\n"},
         {}},
        {"an imported figure's version",
         "",
         [](Figure& f) { f.NumeroVersion = 1; },
         {"Figure Quelvar\nNuméro de version: 1\n\n"},
         {}},
        {"default steps on lines, circles and arcs write no line",
         std::string(kA) + "c cercle de centre A passant par B\n"
                           "ar demi-cercle d'origine A et d'extrémité B\n"
                           "P5 point libre sur la demi-droite [AB)\n"
                           "P6 point libre sur la droite (AB)\nP7 point libre sur le cercle c\n"
                           "P8 point libre sur l'arc ar\n",
         nullptr,
         {},
         {"Pas de pilotage"}},
        {"curves: thick and joined, dashed thick is thin, and not joined",
         "c1 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,3] (50 points, repère Roxy)\n"
         "c2 courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,3] (50 points, repère Roxy)\n"
         "u suite définie à partir de 0 par u(n)=n^2\n"
         "gs graphe de la suite u sur [0,5] (repère Roxy)\n",
         [&](Figure& f) {
             // c1, thick with kStyleBit11, is written as thick and joined. c2, thick and dashed,
             // is written as not joined and without thickness. gs, thick alone, gets no line at
             // all.
             objet(f, "c1").StyleObjet = kStyleEpais | kStyleBit11;
             objet(f, "c2").StyleObjet = kStyleEpais | kStyleTirete;
             objet(f, "gs").StyleObjet = kStyleEpais;
         },
         {"\n   Objet dessinable c1, particularités: trait épais, points liés\n",
          "\n   Objet dessinable c2, particularités: points non liés\n"},
         {"Objet dessinable gs"}},
        {"the other fillings, and a filling kind without the filled bit",
         "A point libre\nB point libre\n"
         "c5 cercle de centre A passant par B\nc6 cercle de centre A passant par B\n"
         "c4 cercle de centre A passant par B\nc2 cercle de centre A passant par B\n"
         "cv cercle de centre A passant par B\n",
         [&](Figure& f) {
             // Fill kinds go in bits 4 and up, with the filled bit set. Kinds 5, 6, 4 and 2 give
             // horizontal, vertical, diagonal and crossed hatching.
             for (int k : {5, 6, 4, 2})
                 objet(f, test::NomNumerote('c', k).c_str()).StyleObjet =
                     std::uint16_t(kStyleRempli | (k << 4));
             // cv has kind 5 without kStyleRempli and gets no attribute line.
             objet(f, "cv").StyleObjet = std::uint16_t(5 << 4);
         },
         {"\n   Objet dessinable c5, particularités: hachures horizontales\n",
          "\n   Objet dessinable c6, particularités: hachures verticales\n",
          "\n   Objet dessinable c4, particularités: hachures diagonales\n",
          "\n   Objet dessinable c2, particularités: hachures croisées\n"},
         {"Objet dessinable cv"}},
        {"the double frame in black and white to the unit, print limited to a cadre",
         "A point libre\nB point libre\nK cadre de diagonale [AB]\n",
         [](Figure& f) {
             // Double-frame mode "NU" writes black and white with the unit of length. Print is
             // limited to cadre K through CadreImpression, and copy to the window.
             f.MillimetresDoubleCadre = 100;
             f.ModeDoubleCadre = core::CountedString<2>::from("NU", core::Overflow::Cut);
             f.MillimetresImpression = 150;
             f.ModeImpression = core::CountedString<2>::from("CF", core::Overflow::Cut);
             f.CadreImpression = std::uint8_t(ObjetDeNom(f, "K"));
             f.MillimetresCopie = 80;
             f.ModeCopie = core::CountedString<2>::from("NU", core::Overflow::Cut);
         },
         {"\n  Paramètres du double cadre limitant l'image : noir et blanc, unité de longueur "
          "Uoxy égale à 100 mm\n",
          "\n\nParamètres d'impression : couleur, largeur de l'image égale à 150 mm, limitée à "
          "K\n",
          "\n\nParamètres de copie ajustée : noir et blanc, unité de longueur Uoxy égale à 80 "
          "mm, limitée à la fenêtre\n"},
         {}},
        {"invalid objects allowed, big characters straight after",
         "",
         [](Figure& f) {
             // With the choice fixed and creation allowed, the writer writes "Autoriser". The
             // big-characters line follows the other switches with no blank line between them.
             f.NonValidesFixe = true;
             f.CreationNonValides = true;
             f.TracesNonRafraichies = true;
             f.DemarrageGrosCaracteres = true;
         },
         {"\nAutoriser la création des objets non valides\nNe pas rafraîchir les traces\n"
          "Démarrer avec l'affichage en gros caractères\n\nCommentaire"},
         {}},
        {"no creation line unless the choice is fixed",
         "",
         [](Figure& f) { f.CreationNonValides = true; },
         {},
         {"objets non valides"}},
        {"a step text computed while it can be",
         "x réel libre de [0,200]\n"
         "Objet libre x, paramètre: 102\nA point libre\n"
         "Pas de pilotage au clavier de A: 1/(x-2) (non modifiable, / Roxy)\n",
         nullptr,
         {"\n   Pas de pilotage au clavier de A: 1/(x-2) (/ Roxy,non modifiable)\n"},
         {}},
        {"a step text that cannot be computed gives way to the step held",
         "x réel libre de [0,200]\nObjet libre x, paramètre: 102\nA point libre\n"
         "Pas de pilotage au clavier de A: 1/(x-2) (non modifiable, / Roxy)\n",
         [](Figure& f) { SlotValeur(f, ObjetDeNom(f, "x"), 1) = 2; },
         {"\n   Pas de pilotage au clavier de A: 0.01 (/ Roxy,non modifiable)\n"},
         {}},
        {"a list that reaches exactly 60 characters takes the next name too",
         [] {
             // A to S are 19 names, 55 characters with their commas. ", T12" brings the list to
             // exactly 60, which still takes U (63), and V goes to the next line.
             std::string t;
             for (char c = 'A'; c <= 'S'; ++c)
                 t += std::string(1, c) + " point libre\n";
             return t + "T12 point libre\nU point libre\nV point libre\n";
         }(),
         [](Figure& f) {
             // Every object the text creates is blocked, so the blocked list holds all 22 names.
             for (int i = 9; i <= f.NombreObjets; ++i)
                 f.ObjetsFigure[std::size_t(i)].Drapeaux |= kDrapeauBloque;
         },
         {"\nObjets libres bloqués: " + liste('S') + ", T12, U\nObjets libres bloqués: V\n"},
         {}},
        {"every further line of a list repeats its sentence, the trace's its second one",
         [] {
             // P10 to P39: thirty names of three characters each.
             std::string t;
             for (int k = 10; k < 40; ++k)
                 t += "P" + std::to_string(k) + " point libre\n";
             return t;
         }(),
         [](Figure& f) {
             for (int i = 9; i <= f.NombreObjets; ++i) {
                 f.ObjetsFigure[std::size_t(i)].Drapeaux |= kDrapeauProtege;
                 f.SelectionTrace.set(std::size_t(i));
             }
         },
         [] {
             // Twelve names make 58 characters, so P22 is still taken (63) and the line ends
             // there. Each line thus holds 13 names, and the last holds P36 to P39.
             auto noms = [](int de, int a) {
                 std::string t;
                 for (int k = de; k <= a; ++k)
                     t += (k == de ? "P" : ", P") + std::to_string(k);
                 return t;
             };
             // The trace list's further lines use "Suite de la sélection pour trace"; the
             // protected list's further lines repeat "Objets protégés".
             return std::vector<std::string>{
                 "\n\nSélection pour trace: " + noms(10, 22) +
                     "\nSuite de la sélection pour trace: " + noms(23, 35) +
                     "\nSuite de la sélection pour trace: " + noms(36, 39) + "\n",
                 "\n\nObjets protégés: " + noms(10, 22) + "\nObjets protégés: " + noms(23, 35) +
                     "\nObjets protégés: " + noms(36, 39) + "\n"};
         }(),
         {}},
        {"Roxy's position in a wide window: the square centred across",
         "",
         test::Roxy(600, 300, -8, 12, -3, 7),
         {"\nPosition de Roxy: Xmin: -3, Xmax: 7, Ymax: 7\n"},
         {}},
        {"Roxy's position in a tall window: the square centred down",
         "",
         test::Roxy(300, 600, -8, 12, -3, 7),
         {"\nPosition de Roxy: Xmin: -8, Xmax: 12, Ymax: 12\n"},
         {}},
        {"Roxy's position in a square window",
         "",
         test::Roxy(400, 400, -8, 12, -3, 7),
         {"\nPosition de Roxy: Xmin: -8, Xmax: 12, Ymax: 12\n"},
         {}},
        {"Roxy shown with a grid, in blue",
         "",
         [](Figure& f) {
             // Blue, colour 1, with the grid bits and no kStyleCache, is written "dessiné".
             f.ObjetsFigure[4].StyleObjet = std::uint16_t(1 | kStyleNonGradue | kStyleBit11);
         },
         {"\nObjet dessinable Roxy, particularités: bleu, avec quadrillage, dessiné\n"},
         {}},
        {"an object that is not drawn has no attribute line, whatever its style",
         "k réel libre\n",
         [&](Figure& f) {
             // kStyleCache hides k, and neither its colour nor its thickness is written.
             objet(f, "k").StyleObjet = std::uint16_t(4 | kStyleCache | kStyleEpais);
         },
         {},
         {"Objet dessinable k"}},
        {"the parameter of each point on an object and of each free number",
         std::string(kA) + "c cercle de centre A passant par B\n"
                           "ar demi-cercle d'origine A et d'extrémité B\n"
                           "P5 point libre sur la demi-droite [AB)\n"
                           "P6 point libre sur la droite (AB)\nP7 point libre sur le cercle c\n"
                           "P8 point libre sur l'arc ar\nY point à abscisse entière sur (AB)\n"
                           "e entier libre\nn entier libre de [0,10]\n",
         [&](Figure& f) {
             // Value 3 is the parameter of each point on an object and of the integer-abscissa
             // point; a free number's parameter is value 1.
             for (const char* nom : {"P5", "P6", "P7", "P8", "Y"})
                 SlotValeur(f, ObjetDeNom(f, nom), 3) = 0.75;
             SlotValeur(f, ObjetDeNom(f, "e"), 1) = 4;
             SlotValeur(f, ObjetDeNom(f, "n"), 1) = 7;
         },
         {"\n   Objet libre P5, paramètre: 0.75\n", "\n   Objet libre P6, paramètre: 0.75\n",
          "\n   Objet libre P7, paramètre: 0.75\n", "\n   Objet libre P8, paramètre: 0.75\n",
          "\n   Objet libre Y, paramètre: 0.75\n", "\n   Objet libre e, paramètre: 4\n",
          "\n   Objet libre n, paramètre: 7\n"},
         {}},
        {"steps that are not the default of their kind, and a loop only for numbers in an interval",
         "F point libre à coordonnées entières (repère Roxy)\nk réel libre\n"
         "Pas de pilotage au clavier de F: 2 (modifiable)\n",
         [&](Figure& f) {
             // F's held step, its last value, becomes 0.01, and the written line follows it, not
             // the text 2. k gets kDrapeauBit4, and the expected text has a step line for k but no
             // loop list.
             const int i = ObjetDeNom(f, "F");
             SlotValeur(f, i, f.ObjetsFigure[std::size_t(i)].NombreValeurs) = 0.01;
             objet(f, "k").Drapeaux |= kDrapeauBit4;
         },
         {"\n   Pas de pilotage au clavier de F: 0.01 (modifiable)\n",
          "\n   Pas de pilotage au clavier de k: 0.1 (modifiable)\n"},
         {"Pilotage en boucle"}},
        {"a step held that gives the default text writes no step line",
         "A point libre\nB point libre\n"
         "Pas de pilotage au clavier de A: 0.02 (modifiable, / fenêtre)\n"
         "Pas de pilotage au clavier de B: 0.010 (modifiable, / fenêtre)\n",
         [&](Figure& f) {
             // A's held step is set to 0.01, and the expected text has no line for A, so the 0.02
             // that was read is dropped. B's 0.010 keeps its own spelling.
             const int i = ObjetDeNom(f, "A");
             SlotValeur(f, i, f.ObjetsFigure[std::size_t(i)].NombreValeurs) = 0.01;
         },
         {"\n   Pas de pilotage au clavier de B: 0.010 (/ fenêtre,modifiable)\n"},
         {"Pas de pilotage au clavier de A"}},
        {"a point's name both above and below, and both right and left",
         "A point libre\n",
         [&](Figure& f) {
             // With both vertical bits and both horizontal bits set, only "au-dessus" and "à
             // droite" are written.
             objet(f, "A").StyleObjet = std::uint16_t(0x400 | kStyleNomDessus | kStyleNomDessous |
                                                       kStyleNomGauche | kStyleNomDroite);
         },
         {"\n   Objet dessinable A, particularités: nom au-dessus, nom à droite\n"},
         {}},
        {"lines and surfaces of each kind, and the words a point does not take",
         std::string(kA) + "K cadre de diagonale [AB]\n"
                           "ar demi-cercle d'origine A et d'extrémité B\n"
                           "Droite (AB)\nDemi-droite [AB)\nc cercle de centre A passant par B\n",
         [&](Figure& f) {
             // K is thick and dashed. ar is dashed and filled with no fill kind, written as filled
             // with the border colour. A is a point, which takes no line words, so it gets no
             // attribute line.
             objet(f, "K").StyleObjet = kStyleEpais | kStyleTirete;
             objet(f, "ar").StyleObjet = kStyleTirete | kStyleRempli;
             objet(f, "(AB)").StyleObjet = kStyleTirete;
             objet(f, "[AB)").StyleObjet = kStyleEpais;
             objet(f, "c").StyleObjet = std::uint16_t(4 | kStyleEpais | kStyleRempli);
             objet(f, "A").StyleObjet = std::uint16_t(0x400 | kStyleTirete);
         },
         {"\n   Objet dessinable K, particularités: trait épais, tireté\n",
          "\n   Objet dessinable ar, particularités: tireté, rempli avec la couleur du bord\n",
          "\n   Objet dessinable (AB), particularités: tireté\n",
          "\n   Objet dessinable [AB), particularités: trait épais\n",
          "\n   Objet dessinable c, particularités: rouge, trait épais, rempli avec la couleur du "
          "bord\n"},
         {"Objet dessinable A"}},
        {"a frame's grid with marks, and a line with a frame takes no grid",
         std::string(kA) + "vec(v) (1,0) (repère Roxy)\nvec(w) (0,1) (repère Roxy)\n"
                           "R1 repère (A,vec(v),vec(w)) (graduations: 1,1)\n"
                           "R2 repère (B,vec(v),vec(w)) (graduations: 1,1)\n"
                           "d droite munie du repère (A,vec(w)) graduation 1\n",
         [&](Figure& f) {
             // R1, with the grid bits and kStyleRempli, is written with a grid and numeric marks.
             // R2, with kStyleBit11 alone, gets a grid. d, a line with a frame, gets no line from
             // kStyleBit11.
             objet(f, "R1").StyleObjet = kStyleNonGradue | kStyleBit11 | kStyleRempli;
             objet(f, "R2").StyleObjet = kStyleBit11;
             objet(f, "d").StyleObjet = kStyleBit11;
         },
         {"\n   Objet dessinable R1, particularités: avec quadrillage, avec marques numériques\n",
          "\n   Objet dessinable R2, particularités: avec quadrillage\n"},
         {"Objet dessinable d"}},
        {"two displays, each with its position",
         "D1 affichage du scalaire time (2 décimales)\n"
         "D2 affichage du scalaire time (2 décimales)\n",
         [](Figure& f) {
             // Values 1 and 2 of a display are its position, written as (x,y) with no spaces, e.g.
             // (12.5,-3).
             SlotValeur(f, ObjetDeNom(f, "D1"), 1) = 2;
             SlotValeur(f, ObjetDeNom(f, "D1"), 2) = 1;
             SlotValeur(f, ObjetDeNom(f, "D2"), 1) = 12.5;
             SlotValeur(f, ObjetDeNom(f, "D2"), 2) = -3;
         },
         {"\n\nHauteur de la zone des affichages: 50\nD1 affichage du scalaire time (2 décimales)\n"
          "   Position de l'affichage D1: (2,1)\nD2 affichage du scalaire time (2 décimales)\n"
          "   Position de l'affichage D2: (12.5,-3)\n\nCommentaire"},
         {}},
        {"a display zone without displays",
         "",
         [](Figure& f) { f.HauteurZoneAffichages = 30; },
         {"\n\nHauteur de la zone des affichages: 30\n\nCommentaire"},
         {}},
        {"only free objects are blocked, only points in the plane stick",
         std::string(kA) + "c cercle de centre A passant par B\n"
                           "N point libre sur le segment [AB]\n",
         [&](Figure& f) {
             // A blocked circle and a point on a segment that is set to stick appear in neither
             // list.
             objet(f, "c").Drapeaux |= kDrapeauBloque;
             objet(f, "N").PointColle = std::uint8_t(ObjetDeNom(f, "C"));
         },
         {},
         {"Objets libres bloqués", "doit coller"}},
        {"a trace selection of predefined objects only",
         "A point libre\n",
         [](Figure& f) { f.SelectionTrace.set(4); },
         {"\n\n\nCommentaire"},
         {"pour trace"}},
        {"each cadre's line names Roxy too, a cadre that limits nothing has none",
         "A point libre\nB point libre\nK1 cadre de diagonale [AB]\nK2 cadre de diagonale [AB]\n"
         "K3 cadre de diagonale [AB]\n",
         [&](Figure& f) {
             // Roxy, at index 4, is limited to K1 and so is named in K1's list. K3 limits nothing
             // and gets no line.
             f.ObjetsFigure[4].CadreLimite = std::uint8_t(ObjetDeNom(f, "K1"));
             objet(f, "A").CadreLimite = std::uint8_t(ObjetDeNom(f, "K1"));
             objet(f, "B").CadreLimite = std::uint8_t(ObjetDeNom(f, "K2"));
         },
         {"\n\nDessins limités au cadre K1: Roxy, A\nDessins limités au cadre K2: B\n"},
         {"cadre K3"}},
        {"a lower-case colour letter is black and white; a corner that reads 0.1 is the default",
         "",
         [](Figure& f) {
             // The corner 0.1000000000001 is written as 0.1. Lower-case c gives black and white,
             // and upper-case U the unit.
             f.MillimetresDoubleCadre = 50;
             f.ModeDoubleCadre = core::CountedString<2>::from("cU", core::Overflow::Cut);
             f.CoinsDoubleCadre = {0.1000000000001, 0.1, 0.9, 0.9};
         },
         {"\n\nDouble cadre limitant l'image (impression ou copie) : (0.1 , 0.1) >> (0.9 , 0.9) "
          "par rapport à la fenêtre\n  Paramètres du double cadre limitant l'image : noir et "
          "blanc, unité de longueur Uoxy égale à 50 mm\n"},
         {}},
        {"a corner off the default by less than the decimals written",
         "",
         [](Figure& f) {
             // With no size, and a corner that differs only below the written decimals, the frame
             // counts as the default and is not written.
             f.CoinsDoubleCadre = {0.1000000000001, 0.1, 0.9, 0.9};
         },
         {},
         {"Double cadre"}},
        {"Roxy alone protected, vectors by their notation, the exceptions on one line",
         std::string(kA) + "vec(v) (1,0) (repère Roxy)\n",
         [&](Figure& f) {
             // vec(v) is listed by its notation, and A and B share one except-redefinition line.
             f.ObjetsFigure[4].Drapeaux |= kDrapeauProtege;
             objet(f, "vec(v)").Drapeaux |= kDrapeauProtege;
             for (const char* nom : {"A", "B"})
                 objet(f, nom).Drapeaux |= kDrapeauProtege | kDrapeauSaufRedefinition;
         },
         {"\n\nObjets protégés: Roxy, vec(v)\n", "\n\nProtéger A, B sauf d'une redéfinition\n"},
         {}},
        {"an object that cannot be computed is written all the same",
         "A point libre\na réel libre\nc cercle de centre A et de rayon a (unité Uoxy)\n",
         [](Figure& f) { SlotValeur(f, ObjetDeNom(f, "a"), 1) = -1; },
         {"\nc cercle de centre A et de rayon a (unité Uoxy)\n"},
         {}},
    };
    // Each row is read, changed, written, and searched for its pieces. These rows are not read
    // back.
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        FigureLue lue(test::TexteFigureDe(l.texte));
        EXPECT_EQ(lue.ligneArret, 0);
        if (lue.ligneArret)
            continue;
        if (l.change)
            l.change(*lue.f);
        const std::string ecrit = lue.Texte();
        EXPECT_EQ(lue.erreur, 0);
        test::PiecesDuTexte(ecrit, l.presents, l.absents);
    }
}

// One forbidden entry in the text and the record; longer lists cut after the
// entry that takes a line past 50 characters, with no comma left at the end.
TEST(OptionsInterdites, OneEntryAndTheCutOfLongerLists) {
    test::FigureDeTest f;
    // One forbidden code: the text puts two CR LF before the line, while the record holds one line
    // with one CR LF.
    f->OptionsAutorisees.reset(1);
    char tampon[256] = "XYZ";
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 1);
    EXPECT_STREQ(tampon, "\r\n\r\nOptions interdites: 2-1-1-1");
    KormilaOptionsInterdites record;
    std::memset(&record, 0xAB, sizeof record);
    REMPLITLISTEOPTIONSINTERDITES(&*f, &record);
    EXPECT_EQ(record.nombre, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.lignes[0] + 1), record.lignes[0][0]),
              "\r\nOptions interdites: 2-1-1-1");

    // Every entry but the first of each popup forbidden: many lines.
    f->OptionsAutorisees.set();
    for (int code = 179; code <= 205; ++code) {
        bool premier = true;
        for (std::uint8_t entree : PopupDeCode(std::uint8_t(code))->entrees) {
            if (entree == kSeparateurMenu || EstSousMenu(entree))
                continue;
            if (!premier)
                f->OptionsAutorisees.reset(entree);
            premier = false;
        }
    }
    // Each line must start with the sentence. With a comma appended to its numbers, the character
    // before that comma must not be a comma too.
    const auto lignes = LignesOptionsInterdites(*f);
    ASSERT_GT(lignes.size(), 1u);
    const std::string gabarit = "Options interdites: ";
    for (std::size_t k = 0; k < lignes.size(); ++k) {
        SCOPED_TRACE(lignes[k]);
        ASSERT_TRUE(lignes[k].starts_with(gabarit));
        // The appended comma makes every entry end in one, so the second-to-last character ends
        // the last entry and must not be a comma.
        const std::string numeros = lignes[k].substr(gabarit.size()) + ",";
        EXPECT_NE(numeros[numeros.size() - 2], ',');
        if (k + 1 == lignes.size())
            break;
        // Full once past 50, not before its last entry came in.
        EXPECT_GT(numeros.size(), 50u);
        // The comma before the last entry lies within 50 characters, so the line was at most 50
        // long before that entry came in. For "2-1-1-1,…,2-1-1-7," (56 characters), that comma is
        // at 47.
        const auto avantDernier = numeros.rfind(',', numeros.size() - 2);
        ASSERT_NE(avantDernier, std::string::npos);
        EXPECT_LE(avantDernier + 1, 50u);
    }
}

// The record and the text for a few forbidden codes, a whole menu, none, and
// more lines than one.
TEST(OptionsInterdites, TheRecordAndTheTextOfEachLine) {
    // Reads the record, after a 0xAB fill, into one string per line, each with its leading CR LF.
    auto record = [](Figure& f) {
        KormilaOptionsInterdites r;
        std::memset(&r, 0xAB, sizeof r);
        REMPLITLISTEOPTIONSINTERDITES(&f, &r);
        std::vector<std::string> lignes;
        for (int k = 0; k < r.nombre; ++k)
            lignes.emplace_back(reinterpret_cast<char*>(r.lignes[k] + 1), r.lignes[k][0]);
        return lignes;
    };
    test::FigureDeTest f;
    // A reset figure forbids nothing, and the record is empty.
    EXPECT_TRUE(record(*f).empty());

    // Four codes from different menus give one line, in option-number order.
    for (int code : {1, 91, 158, 169})
        f->OptionsAutorisees.reset(std::size_t(code));
    EXPECT_EQ(record(*f),
              std::vector<std::string>{"\r\nOptions interdites: 2-1-1-1,2-9,5-9-3,6-8"});

    // No creation command allowed: the menu's own number.
    f->OptionsAutorisees.set();
    // Forbidding every code whose option number starts with "2-" collapses the list to the menu's
    // own number.
    for (int code = 0; code < 256; ++code)
        if (NumeroOption(std::uint8_t(code)).view().starts_with("2-"))
            f->OptionsAutorisees.reset(std::size_t(code));
    EXPECT_EQ(record(*f), std::vector<std::string>{"\r\nOptions interdites: 2"});

    // Every other code forbidden: several lines, each after its own CR LF.
    f->OptionsAutorisees.set();
    // Forbidding every odd code gives several lines. The text form is one CR LF, then a CR LF
    // before each line, with no line end after the last.
    for (int code = 1; code < 256; code += 2)
        f->OptionsAutorisees.reset(std::size_t(code));
    const auto lignes = LignesOptionsInterdites(*f);
    ASSERT_GT(lignes.size(), 1u);
    std::string attendu = "\r\n";
    for (const auto& l : lignes)
        attendu += "\r\n" + l;
    // The buffer is sized exactly for the text and its NUL, and pre-filled with 'x', so the NUL
    // found must be the call's.
    std::vector<char> tampon(attendu.size() + 1, 'x');
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon.data()), 1);
    EXPECT_EQ(std::string(tampon.data()), attendu);
}

// The options record and text when the only code forbidden has no menu entry.
TEST(OptionsInterdites, ACodeWithoutAnEntryWritesNoLine) {
    // Code 0 has no entry. REMPLITTEXTEOPTIONSINTERDITES still returns 1 but writes an empty
    // string, and the figure text is the reset one.
    test::FigureDeTest f;
    f->OptionsAutorisees.reset(0);
    char tampon[64] = "XYZ";
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 1);
    EXPECT_STREQ(tampon, "");
    std::string texte;
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    EXPECT_EQ(texte, kFigureVide);
}

// Without sections a stored-position command stands in object order, and its
// section keeps only its values.
TEST(TexteFigure, WithoutSectionsACommandKeepsOnlyItsValuesInItsSection) {
    FigureLue lue(test::Cp("A point libre\r\nObjet libre A, paramètres: 1, 2.5\r\n"
                           "pm (touche M) position mémorisée de A\r\nB point libre"));
    ASSERT_EQ(lue.ligneArret, 0);
    // Without sections, pm stays between A and B, and its section keeps only the parameter line,
    // after a blank line.
    TexteEnSections = false;
    const std::string t = lue.Texte();
    TexteEnSections = true;
    EXPECT_LT(t.find("pm (touche M)"), t.find("\r\nB point libre"));
    EXPECT_NE(t.find(test::Cp("\r\n\r\n   Paramètres pour pm: 1 2.5\r\n")), std::string::npos)
        << t;

    // Any other command leaves its section an empty line.
    FigureLue autre(test::Cp("A point libre\r\nc cercle de centre A et de rayon 1 (unité Uoxy)\r\n"
                             "dc (touche D) dessin en bloc de c\r\nB point libre"));
    ASSERT_EQ(autre.ligneArret, 0);
    TexteEnSections = false;
    const std::string sans = autre.Texte();
    // InitUniteTexteFigure sets TexteEnSections back to true, as the next line checks.
    InitUniteTexteFigure();
    EXPECT_TRUE(TexteEnSections);
    EXPECT_NE(sans.find("\r\ndc (touche D) dessin en bloc de c\r\nB point libre"),
              std::string::npos);
    EXPECT_NE(sans.find("\r\n\r\n\r\nCommentaire"), std::string::npos) << sans;
}

// The undo store writes its snapshot without sections and puts them back.
TEST(TexteFigure, SectionsComeBackAfterASnapshot) {
    FigureLue lue(test::Cp("A point libre\r\nD affichage du scalaire time (2 décimales)\r\n"
                           "B point libre"));
    ASSERT_EQ(lue.ligneArret, 0);
    // METAUFRIGO writes a snapshot without sections. Afterwards Texte() writes with sections
    // again, the display comes after B, and the global is true.
    ASSERT_TRUE(METAUFRIGO(&*lue.f, &*lue.f));
    const std::string t = lue.Texte();
    EXPECT_LT(t.find("B point libre"), t.find("D affichage"));
    EXPECT_TRUE(TexteEnSections);
}

namespace fs = std::filesystem;

class FichierFigure : public testing::Test {
protected:
    // Each test gets an empty folder, and message boxes are caught: the replacement MessageBox
    // stores the text and returns 1 without showing anything.
    void SetUp() override {
        dossier = test::DossierVide("figure_file_");
        Fenetres().MessageBox = [](HWND, const char* texte, const char*, UINT) {
            Boites().push_back(texte);
            return 1;
        };
        Boites().clear();
    }
    void TearDown() override {
        // Gives the owner all rights back first, so that remove_all can enter a folder a test left
        // read-only.
        fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dossier);
        // Fenetres() goes back to its default, dropping the replacement MessageBox.
        Fenetres() = {};
    }
    // Texts of the message boxes shown, in order. The list is static so the capture-less lambda
    // can reach it, and it is cleared in each SetUp.
    static std::vector<std::string>& Boites() {
        static std::vector<std::string> boites;
        return boites;
    }
    static std::string Lit(const fs::path& p) { return test::LitFichier(p); }
    // A counted name: one byte with the length, then the characters, the form SAUVECONSTRUCTION
    // takes. The length must fit in one byte.
    static std::string Compte(const std::string& s) { return std::string(1, char(s.size())) + s; }

    fs::path dossier;
};

TEST_F(FichierFigure, TheFileIsTheTextAndOneNulUnderItsFullPath) {
    test::FigureDeTest f;
    // Nested folders make the path longer than 80 characters, and the save must still take it. The
    // file must be the reset text with one NUL after it.
    fs::path profond = dossier;
    while (profond.string().size() < 120)
        profond /= "un_dossier_au_nom_assez_long";
    fs::create_directories(profond);
    const fs::path cible = profond / "figure.qvf";
    ASSERT_GT(cible.string().size(), 80u);
    const std::string nom = Compte(cible.string());
    EXPECT_EQ(SAUVECONSTRUCTION(reinterpret_cast<const unsigned char*>(nom.data()), &*f), 0);
    EXPECT_EQ(Lit(cible), std::string(kFigureVide) + '\0');
}

TEST_F(FichierFigure, AFailedSaveKeepsTheOldFileAndSaysSo) {
    test::FigureDeTest f;
    // A directory in the way.
    const fs::path dossierCible = dossier / "figure.qvf";
    // A folder named as the target makes SauveConstruction fail with kEcritureEchec, and the
    // folder is left in place.
    fs::create_directories(dossierCible);
    EXPECT_EQ(SauveConstruction(dossierCible.string(), *f), kEcritureEchec);
    EXPECT_TRUE(fs::is_directory(dossierCible));

    // A figure that cannot be written whole: the old file stays, the reason is shown.
    const fs::path cible = dossier / "ancienne.qvf";
    { std::ofstream(cible, std::ios::binary) << "ancienne figure"; }
    // The too-long pm line makes the text be refused. The old file keeps its bytes, and exactly
    // one message box is shown, its text holding "250".
    AjouteMemoireTropLongue(*f);
    EXPECT_EQ(SauveConstruction(cible.string(), *f), kEcritureEchec);
    EXPECT_EQ(Lit(cible), "ancienne figure");
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_NE(Boites()[0].find("250"), std::string::npos) << Boites()[0];

    // A full disk (the file-size limit stops the write part way).
    FigureLue lue(test::Fixture("toutes_commandes.txt"));
    // test::AvecFichiersLimites runs the save under a limit of 1024, so the write stops part way.
    // The result must be kEcriturePlaceInsuffisante, with the old file unchanged.
    const int resultat =
        test::AvecFichiersLimites(1024, [&] { return SauveConstruction(cible.string(), *lue.f); });
    EXPECT_EQ(resultat, kEcriturePlaceInsuffisante);
    EXPECT_EQ(Lit(cible), "ancienne figure");
}

// A longer old file is replaced whole, and saving again writes the same bytes.
TEST_F(FichierFigure, ALongerOldFileIsReplacedWhole) {
    // A 5000-byte old file must leave no tail: after each of two saves, the file is exactly the
    // new text and its NUL.
    const fs::path cible = dossier / "figure.qvf";
    { std::ofstream(cible, std::ios::binary) << std::string(5000, 'z'); }
    test::FigureDeTest f;
    const std::string nom = Compte(cible.string());
    for (int fois = 0; fois < 2; ++fois) {
        EXPECT_EQ(SAUVECONSTRUCTION(reinterpret_cast<const unsigned char*>(nom.data()), &*f), 0);
        EXPECT_EQ(Lit(cible), std::string(kFigureVide) + '\0');
    }
}

// A text of the longest size is saved whole with its NUL; a folder that is not
// there is a write error and leaves nothing.
TEST_F(FichierFigure, TheLongestTextIsSavedAndAMissingFolderIsAnError) {
    test::FigureDeTest f;
    std::string commentaire;
    // Comment lines of 72 characters are added while another fits, then padded with 'c'. The text
    // is then the reset text's length plus the comment: exactly kLongueurMaxTexteFigure.
    while (commentaire.size() + 72 < kLongueurMaxTexteFigure - std::strlen(kFigureVide))
        commentaire += std::string(70, 'c') + "\r\n";
    commentaire.append(kLongueurMaxTexteFigure - std::strlen(kFigureVide) - commentaire.size(), 'c');
    f->CommentaireFigure = commentaire.data();
    const fs::path cible = dossier / "longue.qvf";
    const std::string nom = Compte(cible.string());
    EXPECT_EQ(SAUVECONSTRUCTION(reinterpret_cast<const unsigned char*>(nom.data()), &*f), 0);
    // The longest text is saved with its NUL, one byte more than kLongueurMaxTexteFigure.
    EXPECT_EQ(fs::file_size(cible), kLongueurMaxTexteFigure + 1);
    f->CommentaireFigure = nullptr;

    // One character more cannot be saved: refused, the saved file kept.
    commentaire += 'c';
    f->CommentaireFigure = commentaire.data();
    EXPECT_NE(SAUVECONSTRUCTION(reinterpret_cast<const unsigned char*>(nom.data()), &*f), 0);
    EXPECT_EQ(fs::file_size(cible), kLongueurMaxTexteFigure + 1);
    f->CommentaireFigure = nullptr;

    // A path through a folder that does not exist fails with kEcritureEchec, and the save does not
    // create that folder.
    const fs::path absente = dossier / "absent" / "f.qvf";
    const std::string autre = Compte(absente.string());
    EXPECT_EQ(SAUVECONSTRUCTION(reinterpret_cast<const unsigned char*>(autre.data()), &*f),
              kEcritureEchec);
    EXPECT_FALSE(fs::exists(dossier / "absent"));
}

// A folder the user may not write: the save is refused and the old file
// stays. The superuser passes the permission, so as root the save is made by
// an ordinary user, in a folder of that user's own.
TEST_F(FichierFigure, NoPermissionKeepsTheOldFile) {
    const fs::path ferme = dossier / "ferme";
    fs::create_directories(ferme);
    { std::ofstream(ferme / "f.qvf", std::ios::binary) << "ancienne"; }
    // The test folder is handed to the step user, and ferme is made read and search only for its
    // owner. The save then runs as that user, whom the permissions stop.
    host::testing::GiveToStepUser(dossier);
    fs::permissions(ferme, fs::perms::owner_read | fs::perms::owner_exec);
    test::FigureDeTest vide;
    const auto fin = host::testing::RunAsUser(
        [&] { return SauveConstruction((ferme / "f.qvf").string(), *vide) == kEcritureEchec; },
        ferme);
    // When no such user can be found, the test is skipped rather than failed.
    if (fin == host::testing::StepEnd::NoUser)
        GTEST_SKIP() << "no ordinary user who can reach the test's folder and whom its "
                        "permissions stop";
    EXPECT_EQ(fin, host::testing::StepEnd::Passed);
    // Rights are given back before reading. The old file must be unchanged and must be the
    // folder's only entry, so nothing was left beside it.
    fs::permissions(ferme, fs::perms::owner_all);
    EXPECT_EQ(Lit(ferme / "f.qvf"), "ancienne");
    EXPECT_EQ(std::distance(fs::directory_iterator(ferme), fs::directory_iterator()), 1);
}

} // namespace
} // namespace kormila
