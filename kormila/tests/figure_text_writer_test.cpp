#include "figure_text_writer.h"

#include <gtest/gtest.h>

#include "output_folder.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "accessors.h"
#include "core/codepage.h"
#include "error_report.h"
#include "file_text.h"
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
    for (const char* nom : {"toutes_commandes.txt", "attributs_options.txt"}) {
        SCOPED_TRACE(nom);
        const std::string fixture = test::Fixture(nom);
        FigureLue lue(fixture);
        ASSERT_EQ(lue.ligneArret, 0);
        const std::string premier = lue.Texte();
        ASSERT_EQ(lue.erreur, 0);
        EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, premier),
                  core::to_utf8(core::CodePage::Cp1252, fixture));
        FigureLue relue(premier);
        ASSERT_EQ(relue.ligneArret, 0);
        EXPECT_EQ(relue.Texte(), premier);
    }
}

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

TEST(TexteFigure, AResetFigureIsExact) {
    test::FigureDeTest f;
    std::string texte;
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    EXPECT_EQ(texte, kFigureVide);
    char tampon[kTailleTexteFigure];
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
    EXPECT_EQ(core::to_utf8(core::CodePage::Cp1252, texte),
              core::to_utf8(core::CodePage::Cp1252, test::TexteFigureDe(kFigureComplete)));
    // Files written with every attribute line at the margin still read.
    std::string ancien = texte;
    for (std::size_t p; (p = ancien.find("   Objet dessinable")) != std::string::npos;)
        ancien.erase(p, 3);
    FigureLue relue(ancien);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), texte);
}

TEST(TexteFigure, FreePointsWriteTheirParametersAndOnlyAStepThatIsNotTheDefault) {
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
    const std::string texte = core::to_utf8(core::CodePage::Cp1252, lue.Texte());
    const struct {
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
    for (const auto& c : cas) {
        const std::string debut =
            std::string("\r\n   Pas de pilotage au clavier de ") + c.nom + ": ";
        const auto p = texte.find(debut);
        if (!*c.ligne) {
            EXPECT_EQ(p, std::string::npos) << c.nom;
            continue;
        }
        ASSERT_NE(p, std::string::npos) << c.nom;
        EXPECT_EQ(texte.substr(p + debut.size(), std::strlen(c.ligne)), c.ligne) << c.nom;
    }
    EXPECT_NE(texte.find("\r\nPilotage en boucle pour: x"), std::string::npos);
    FigureLue relue(test::Cp(texte));
    EXPECT_EQ(relue.ligneArret, 0);
}

TEST(TexteFigure, WithoutSectionsDisplaysStayInObjectOrder) {
    FigureLue lue(test::Cp(
        "Figure Quelvar\r\nA point libre\r\n"
        "af affichage des coordonn\u00e9es du point A (rep\u00e8re Roxy) (2 d\u00e9cimales)\r\n"
        "B point libre"));
    ASSERT_EQ(lue.ligneArret, 0);
    TexteEnSections = false;
    const std::string texte = lue.Texte();
    TexteEnSections = true;
    const auto af = texte.find("af affichage");
    const auto b = texte.find("\r\nB point libre");
    const auto position = texte.find("Position de l'affichage af");
    ASSERT_NE(af, std::string::npos);
    EXPECT_LT(af, b);
    EXPECT_GT(position, b);
    EXPECT_EQ(texte.find("af affichage", af + 1), std::string::npos);
    FigureLue relue(texte);
    EXPECT_EQ(relue.ligneArret, 0);
}

// A position memory of 20 free points: its parameter line holds all of their
// 40 values and cannot be split.
void AjouteMemoireTropLongue(Figure& f) {
    std::string points;
    for (int k = 10; k < 30; ++k) {
        ASSERT_EQ(ExecuteLigneFigure(f, "S" + std::to_string(k) + " point libre", 1, false), 0);
        points += (k > 10 ? ", S" : "S") + std::to_string(k);
    }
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
    std::string texte =
        "Figure Quelvar\r\nA point libre\r\nB point libre\r\nK cadre de diagonale [AB]";
    for (int k = 0; k < 90; ++k)
        texte += "\r\nA" + std::to_string(k) + " point libre";
    FigureLue lue(texte);
    ASSERT_EQ(lue.ligneArret, 0);
    const int cadre = ObjetDeNom(*lue.f, "K");
    for (int i = cadre + 1; i <= lue.f->NombreObjets; ++i)
        lue.f->ObjetsFigure[std::size_t(i)].CadreLimite = std::uint8_t(cadre);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    std::size_t lignesCadre = 0;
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
    EXPECT_GT(fin - premiere + std::string_view(", A89").size(), kLongueurMaxLigneTexte);
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
    for (int i = cadre + 1; i <= relue.f->NombreObjets; ++i)
        EXPECT_EQ(relue.f->ObjetsFigure[std::size_t(i)].CadreLimite, cadre);

    // The values of a position memory cannot be split: the text is refused.
    AjouteMemoireTropLongue(*lue.f);
    std::string refuse = "x";
    EXPECT_EQ(TexteFigure(*lue.f, refuse), kLigneNonEcrite);
    EXPECT_TRUE(refuse.empty());
    EXPECT_EQ(ArgumentErreur1.view().substr(0, 23), "   Param\xE8tres pour pm: ");
    char tampon[kTailleTexteFigure] = "ancien";
    EXPECT_EQ(REMPLITTEXTEFIGURE(&*lue.f, tampon), 0);
    EXPECT_STREQ(tampon, "");
}

// A cadre's objects go on one line as long as the reader takes it whole.
TEST(TexteFigure, LimitingFramesAreWrittenOnOneLine) {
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
    for (int i = 9; i <= lue.f->NombreObjets; ++i)
        if (i != cadre)
            lue.f->ObjetsFigure[std::size_t(i)].CadreLimite = std::uint8_t(cadre);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    ASSERT_EQ(attendu.size() - 4, kLongueurMaxLigneTexte); // just the longest line taken
    EXPECT_NE(ecrit.find(attendu + "\r\n"), std::string::npos) << ecrit;
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
}

TEST(TexteFigure, LongCommentLinesAreKeptWhole) {
    test::FigureDeTest f;
    std::string commentaire = std::string(300, 'c') + "\r\nfin";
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
    FigureLue lue("A point libre\r\nA la place de A, afficher: Fin de la figure\r\n"
                  "T affichage du texte: Fin de la figure\r\nB point libre");
    ASSERT_EQ(lue.ligneArret, 0);
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
    EXPECT_EQ(LibelleAffiche(*relue.f, ObjetDeNom(*relue.f, "A")).view(), "Fin de la figure");
    EXPECT_EQ(LibelleAffiche(*relue.f, ObjetDeNom(*relue.f, "T")).view(), "Fin de la figure");
    EXPECT_NE(ObjetDeNom(*relue.f, "B"), 0);

    // A comment line that says so ends only the comment's line, not the comment.
    test::FigureDeTest f;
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
TEST(TexteFigure, FirstOrderSequenceKeepsItsUnit) {
    FigureLue lue(test::Fixture("toutes_commandes.txt"));
    ASSERT_EQ(lue.ligneArret, 0);
    const std::string ligne = LigneDefinition(*lue.f, ObjetDeNom(*lue.f, "r"));
    EXPECT_EQ(ligne, test::Cp("\r\nr suite d\u00e9finie \u00e0 partir de 0 par r(n)=r(n-1)+AB et "
                              "le premier terme 1 (unit\u00e9 de longueur U3)"));
    EXPECT_EQ(lue.f->ObjetsFigure[ObjetDeNom(*lue.f, "r")].UniteObjet, ObjetDeNom(*lue.f, "U3"));
}

TEST(OptionsInterdites, LinesInOptionNumberOrderWrappedAfter50Characters) {
    test::FigureDeTest f;
    char tampon[4000] = "intact";
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 0);
    EXPECT_STREQ(tampon, "intact");

    f->OptionsAutorisees.reset();
    EXPECT_EQ(LignesOptionsInterdites(*f),
              std::vector<std::string>{"Options interdites: 2,3,4,5,6"});
    EXPECT_EQ(REMPLITTEXTEOPTIONSINTERDITES(&*f, tampon), 1);
    EXPECT_STREQ(tampon, "\r\n\r\nOptions interdites: 2,3,4,5,6");

    // Only the first item of each popup allowed: more lines than the record holds,
    // each within 80 characters with its CR LF.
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
    const auto lignes = LignesOptionsInterdites(*f);
    ASSERT_GT(lignes.size(), 15u);
    for (const auto& l : lignes)
        EXPECT_LE(l.size() + 2, 80u) << l;
    KormilaOptionsInterdites record;
    std::memset(&record, 0xAB, sizeof record);
    REMPLITLISTEOPTIONSINTERDITES(&*f, &record);
    EXPECT_EQ(record.nombre, 15);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.lignes[0] + 1), record.lignes[0][0]),
              "\r\n" + lignes[0]);
    EXPECT_EQ(record.ligne[0], 0);
    // The whole list goes into the figure text, and reads back.
    std::string texte;
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    FigureLue relue(texte);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.f->OptionsAutorisees, f->OptionsAutorisees);
}

namespace fs = std::filesystem;

class FichierFigure : public testing::Test {
protected:
    void SetUp() override {
        dossier = test::DossierVide("figure_file_");
        Fenetres().MessageBox = [](HWND, const char* texte, const char*, UINT) {
            Boites().push_back(texte);
            return 1;
        };
        Boites().clear();
    }
    void TearDown() override {
        fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dossier);
        Fenetres() = {};
    }
    static std::vector<std::string>& Boites() {
        static std::vector<std::string> boites;
        return boites;
    }
    static std::string Lit(const fs::path& p) { return test::LitFichier(p); }
    static std::string Compte(const std::string& s) { return std::string(1, char(s.size())) + s; }

    fs::path dossier;
};

TEST_F(FichierFigure, TheFileIsTheTextAndOneNulUnderItsFullPath) {
    test::FigureDeTest f;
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
    fs::create_directories(dossierCible);
    EXPECT_EQ(SauveConstruction(dossierCible.string(), *f), kEcritureEchec);
    EXPECT_TRUE(fs::is_directory(dossierCible));

    // A figure that cannot be written whole: the old file stays, the reason is shown.
    const fs::path cible = dossier / "ancienne.qvf";
    { std::ofstream(cible, std::ios::binary) << "ancienne figure"; }
    AjouteMemoireTropLongue(*f);
    EXPECT_EQ(SauveConstruction(cible.string(), *f), kEcritureEchec);
    EXPECT_EQ(Lit(cible), "ancienne figure");
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_NE(Boites()[0].find("250"), std::string::npos) << Boites()[0];

    // A full disk (the file-size limit stops the write part way).
    FigureLue lue(test::Fixture("toutes_commandes.txt"));
    const int resultat =
        test::AvecFichiersLimites(1024, [&] { return SauveConstruction(cible.string(), *lue.f); });
    EXPECT_EQ(resultat, kEcriturePlaceInsuffisante);
    EXPECT_EQ(Lit(cible), "ancienne figure");
}

TEST_F(FichierFigure, NoPermissionKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    const fs::path ferme = dossier / "ferme";
    fs::create_directories(ferme);
    { std::ofstream(ferme / "f.qvf", std::ios::binary) << "ancienne"; }
    fs::permissions(ferme, fs::perms::owner_read | fs::perms::owner_exec);
    test::FigureDeTest vide;
    EXPECT_EQ(SauveConstruction((ferme / "f.qvf").string(), *vide), kEcritureEchec);
    fs::permissions(ferme, fs::perms::owner_all);
    EXPECT_EQ(Lit(ferme / "f.qvf"), "ancienne");
}

} // namespace
} // namespace kormila
