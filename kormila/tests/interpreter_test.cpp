#include "interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "error_report.h"
#include "kormila.h"
#include "language_fixture.h"
#include "services.h"
#include "templates.h"

namespace kormila {
namespace {

using test::Cp;

class Interpreteur : public test::TexteFigure {};

TEST_F(Interpreteur, TextStopsAtItsFirstFaultyLineAfterOneBox) {
    // Blank lines count; the lines before the faulty one keep their effect.
    EXPECT_EQ(Execute("Angles en degrés par défaut\r\n\r\nbonjour\r\nChangement de cadrage "
                      "interdit\r\n"),
              3);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "bonjour");
    EXPECT_EQ(Boites()[0].legende, "Phrase incorrecte.");
    EXPECT_TRUE(f->DegresParDefaut);
    EXPECT_FALSE(f->CadrageBloque);

    // The line number is the line's own with any line ends and after comment lines.
    struct Cas {
        const char* texte;
        std::uint16_t ligne;
    };
    const Cas cas[] = {
        {"\n\nbonjour\n", 3},
        {"% un\r\n\r\n\t\r\nbonjour", 4},
        {"  \r \r\n  bonjour", 3},
        {"Angles en degrés par défaut\r\n\tbonjour", 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Execute(c.texte), c.ligne) << c.texte;

    // A handler's own error box comes first, then the line under the caption;
    // the lines after it are not run, in either mode of a text.
    for (std::uint8_t mode : {1, 2}) {
        SCOPED_TRACE(int(mode));
        test::FigureDeTest g;
        Boites().clear();
        EXPECT_EQ(
            ExecuteTexteFigure(
                *g,
                Cp("% n\r\nA point libre\r\nHeure mise à jour toutes les 49 ms\r\nB point libre"),
                mode),
            3);
        ASSERT_EQ(Boites().size(), 2u);
        EXPECT_EQ(Boites()[0].legende, "ERREUR");
        EXPECT_EQ(Boites()[0].texte, "Valeur incorrecte: 49");
        EXPECT_EQ(Boites()[1].legende, "Phrase incorrecte.");
        EXPECT_EQ(Boites()[1].texte, Cp("Heure mise à jour toutes les 49 ms"));
        EXPECT_NE(ObjetDeNom(*g, "A"), 0);
        EXPECT_EQ(ObjetDeNom(*g, "B"), 0);
        EXPECT_EQ(g->ParagrapheDiffere, nullptr);
    }
}

// A full figure's next object is no faulty sentence: its line shows under the
// full-figure caption, in a text being loaded (whose first box is kept back) as
// for one line, and the figure keeps its 250 objects.
TEST_F(Interpreteur, TheLineThatFindsTheFigureFullSaysSo) {
    std::string texte;
    for (int k = 1; k <= 242; ++k)
        texte += "A" + std::to_string(k) + " point de coordonnées (" + std::to_string(k) +
                 ",0) dans le repère Roxy\r\n";
    ASSERT_EQ(Execute(texte), 0);
    ASSERT_EQ(f->NombreObjets, 250);
    const std::string suivante = "B point de coordonnées (0,1) dans le repère Roxy";
    AfficherErreurs = false;
    EXPECT_EQ(Execute(suivante), 1);
    AfficherErreurs = true;
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, Cp(suivante));
    EXPECT_EQ(Boites()[0].legende, Cp("Structure saturée"));
    Boites().clear();
    EXPECT_EQ(Ligne(suivante), 519);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites().back().legende, Cp("Structure saturée"));
    EXPECT_EQ(f->NombreObjets, 250);
    // A faulty sentence is still one.
    Boites().clear();
    EXPECT_EQ(Ligne("bonjour"), 600);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].legende, "Phrase incorrecte.");
}

TEST_F(Interpreteur, TheTextExportReadsAZeroTerminatedText) {
    std::string texte = Cp("Angles en degrés par défaut\r\nbonjour");
    EXPECT_EQ(EXECUTETEXTEFIGURE(&*f, texte.data(), 1), 2);
    EXPECT_EQ(texte, Cp("Angles en degrés par défaut\r\nbonjour")); // left as it was
    EXPECT_EQ(EXECUTETEXTEFIGURE(&*f, nullptr, 1), 0);
}

TEST_F(Interpreteur, EmptyTextsDoNothing) {
    EXPECT_EQ(Execute(""), 0);
    EXPECT_EQ(Execute(" \r\n\r\n  \n"), 0);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    EXPECT_EQ(f->CommentaireFigure, nullptr);
    EXPECT_TRUE(Boites().empty());
}

TEST_F(Interpreteur, CommentSectionEndsTheExecutableText) {
    EXPECT_EQ(Execute({"Angles en degrés par défaut", "Commentaire", "Une ligne", "bonjour",
                       "Fin de la figure"}),
              0);
    EXPECT_TRUE(f->DegresParDefaut);
    ASSERT_NE(f->CommentaireFigure, nullptr);
    EXPECT_STREQ(f->CommentaireFigure, "Une ligne\r\nbonjour");
    EXPECT_TRUE(Boites().empty());

    // An empty comment section is cut off before execution.
    LibereTexteFigure(f->CommentaireFigure);
    EXPECT_EQ(Execute({"Commentaire", "", "Fin de la figure"}), 0);
    EXPECT_EQ(f->CommentaireFigure, nullptr);

    // Whatever follows "Fin de la figure" is not read.
    EXPECT_EQ(Execute({"Changement de cadrage interdit", "Fin de la figure", "bonjour"}), 0);
    EXPECT_TRUE(f->CadrageBloque);

    // The interface description opens the comment too.
    EXPECT_EQ(Execute({"Description de l'interface", "Donner A"}), 0);
    EXPECT_STREQ(f->CommentaireFigure, "Donner A\r\n");
}

TEST_F(Interpreteur, StartUpLinesWaitInTheDeferredParagraph) {
    int traces = 0;
    static int* compteur;
    compteur = &traces;
    Vue().ModeTrace = [](Figure& fig) {
        ++*compteur;
        fig.TraceActive = true;
    };
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"% note", "Démarrer en mode trace", "Supprimer A", "% fin"}), 0);
    ASSERT_NE(f->ParagrapheDiffere, nullptr);
    EXPECT_EQ(std::string(f->ParagrapheDiffere),
              Cp("\r\n% note\r\nDémarrer en mode trace\r\n% fin"));
    EXPECT_EQ(traces, 0);
    EXPECT_TRUE(Boites().empty());

    // A text that fails keeps the paragraph the figure had.
    EXPECT_EQ(Execute({"Démarrer avec le temps actif", "bonjour"}), 2);
    EXPECT_EQ(std::string(f->ParagrapheDiffere),
              Cp("\r\n% note\r\nDémarrer en mode trace\r\n% fin"));

    ExecutionImmediate = true;
    FigureEnAttente = &*f;
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_EQ(traces, 1);
    EXPECT_EQ(FigureEnAttente, nullptr);
    EXPECT_NE(f->ParagrapheDiffere, nullptr); // kept for the next save
    // Nothing waits any more.
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_EQ(traces, 1);
    Vue() = {};
}

TEST_F(Interpreteur, DeferredParagraphCutsRemarksAndStopsAtAFault) {
    LibereTexteFigure(f->ParagrapheDiffere);
    f->ParagrapheDiffere =
        DupliqueTexteFigure(Cp("\r\n% note\r\nChangement de cadrage interdit \t %  remarque\r\n"
                               "bonjour\r\nAngles en degrés par défaut")
                                .c_str());
    FigureEnAttente = &*f;
    ExecuteParagrapheDiffere();
    EXPECT_TRUE(f->CadrageBloque);
    EXPECT_FALSE(f->DegresParDefaut);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "bonjour");
    EXPECT_EQ(FigureEnAttente, nullptr);
    // In a figure text the same remark is part of the line.
    EXPECT_EQ(Execute("Changement de cadrage interdit   %  remarque"), 1);
}

TEST_F(Interpreteur, SingleLines) {
    EXPECT_EQ(Ligne("% rien"), 0);
    EXPECT_EQ(Ligne("\"Angles en degrés par défaut'"), 0);
    EXPECT_TRUE(f->DegresParDefaut);
    EXPECT_EQ(Ligne("bonjour"), kPhraseIncorrecte);
    EXPECT_EQ(Ligne("Commentaire"), kLigneCommentaire);
    EXPECT_EQ(Ligne("Description de l'interface"), kDescriptionInterface);
    EXPECT_EQ(Ligne("Début de [Milieu]"), kDebutPrototype);
    ASSERT_EQ(Boites().size(), 2u); // bonjour, and the prototype block given as one line
    EXPECT_EQ(Boites()[0].texte, "bonjour");
    // The redrawing export shows the box for the interface description.
    EXPECT_EQ(Ligne("Description de l'interface", true), kDescriptionInterface);
    EXPECT_EQ(Boites().size(), 3u);

    // Two apostrophes become one double quote; the outer quotes go.
    ASSERT_EQ(Ligne("A point libre"), 0);
    ASSERT_EQ(Ligne("'A la place de A, afficher: ''x'''"), 0);
    EXPECT_EQ(LibelleAffiche(*f, Objet("A")).view(), "\"x\"");

    // The C export reads a counted string.
    const std::string degres = Cp("Changement de cadrage interdit");
    std::string compte(1, char(degres.size()));
    compte += degres;
    EXPECT_EQ(EXECUTELIGNEFIGURE(&*f, reinterpret_cast<const unsigned char*>(compte.data()), 1), 0);
    EXPECT_TRUE(f->CadrageBloque);
}

// One line given by the host: what it returns, the boxes it shows and the
// object it leaves.
TEST_F(Interpreteur, OneLineFromTheHost) {
    ASSERT_EQ(Ligne("A point libre"), 0);
    struct Cas {
        std::string ligne; // code page 1252
        bool redessiner;
        std::uint16_t resultat;
        std::vector<std::string> boites; // "caption|text", code page 1252
        const char* cree;                // the name of the object made, or nullptr
    };
    const std::string pi = "Phrase incorrecte.|";
    const Cas cas[] = {
        // The first quote goes, then the last one, of either kind.
        {"'B point libre\"", false, 0, {}, "B"},
        {"C point libre\"", false, 600, {pi + "C point libre\""}, nullptr},
        {"'D'' point libre'", false, 0, {}, "D\""},
        // Pairs from the left: the name E"' is then refused by the name rules.
        {"E''' point libre",
         false,
         547,
         {"ERREUR|" + Cp("Le troisième caractère de E\"' est incorrect."), pi + "E''' point libre"},
         nullptr},
        // A comment is known by its first character as given.
        {"\"% note\"", false, 600, {pi + "\"% note\""}, nullptr},
        {"\"", false, 600, {pi + "\""}, nullptr},
        {"''", false, 600, {pi + "''"}, nullptr},
        {"", false, 600, {pi}, nullptr},
        // A handler's own error, then the line under the caption.
        {"F milieu du segment [AZ]",
         false,
         547,
         {"ERREUR|" + Cp("Le nom Z est inconnu."), pi + "F milieu du segment [AZ]"},
         nullptr},
        // The lines that do nothing.
        {Cp("Numéro de version: 7"), false, 0, {}, nullptr},
        {"Figure Quelvar", false, 0, {}, nullptr},
        {"Objet libre A, valeur: 3", false, 0, {}, nullptr},
        {"Fin de [X]", false, 0, {}, nullptr},
        {"Fin de la figure", false, 0, {}, nullptr},
        {"Annuler", false, 0, {}, nullptr},
        {"Annuler Annuler", false, 0, {}, nullptr},
        {Cp("Début de [Milieu]"), false, 97, {pi + Cp("Début de [Milieu]")}, nullptr},
        // Only a "%" as the very first character makes a comment.
        {"% Supprimer A", false, 0, {}, nullptr},
        {" % x", false, 600, {pi + " % x"}, nullptr},
        // An opening quote alone goes; quotes go before pairs of apostrophes are read.
        {"\"G point libre", false, 0, {}, "G"},
        {"''H point libre''", false, 600, {pi + "''H point libre''"}, nullptr},
        {Cp("Heure mise à jour toutes les 49 ms"),
         false,
         608,
         {"ERREUR|Valeur incorrecte: 49", pi + Cp("Heure mise à jour toutes les 49 ms")},
         nullptr},
        // A single line has no length limit of its own.
        {std::string(255, 'z'), false, 600, {pi + std::string(255, 'z')}, nullptr},
        {"Commentaire", false, 99, {}, nullptr},
        // The words are those of code page 1252.
        {"Angles en degrés par défaut", false, 600, {pi + "Angles en degrés par défaut"}, nullptr},
        // The redrawing export is silent for a comment line too.
        {"Commentaire", true, 99, {}, nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        const int avant = f->NombreObjets;
        Boites().clear();
        EXPECT_EQ(ExecuteLigneFigure(*f, c.ligne, 1, c.redessiner), c.resultat);
        std::vector<std::string> boites;
        for (const auto& b : Boites())
            boites.push_back(b.legende + "|" + b.texte);
        EXPECT_EQ(boites, c.boites);
        if (c.cree) {
            EXPECT_NE(ObjetDeNom(*f, c.cree), 0);
            EXPECT_EQ(f->NombreObjets, avant + 1);
        } else {
            EXPECT_EQ(f->NombreObjets, avant);
        }
    }
    EXPECT_EQ(f->Prototypes, nullptr); // "Début de" given as one line made no table
    EXPECT_FALSE(f->DegresParDefaut);
    EXPECT_NE(Objet("A"), 0);
    EXPECT_EQ(f->CommentaireFigure, nullptr); // only a text takes a comment section
}

// A figure text run while a file is read: what runs, what waits for the
// window, what is only the history's, and what the text leaves.
TEST_F(Interpreteur, TextsReadFromAFile) {
    Historique() = HistoriqueDuLangage();
    ASSERT_EQ(Execute({"A point libre"}), 0);
    f->ObjetsFigure[std::size_t(Objet("A"))].Drapeaux |= kDrapeauBloque;
    ExecutionImmediate = false;
    // Definitions and settings run as the file is read.
    EXPECT_EQ(Execute({"B point libre", "I milieu du segment [AB]", "Angles en degrés par défaut",
                       "Changement de cadrage interdit", "Ne pas rafraîchir les traces"}),
              0);
    EXPECT_NE(Objet("I"), 0);
    EXPECT_TRUE(f->DegresParDefaut);
    EXPECT_TRUE(f->CadrageBloque);
    EXPECT_TRUE(f->TracesNonRafraichies);
    // The history's actions are left out; unblocking is not one of them.
    EXPECT_EQ(Execute({"Supprimer A", "Débloquer A"}), 0);
    ASSERT_NE(Objet("A"), 0);
    EXPECT_EQ(Entree("A").Drapeaux & kDrapeauBloque, 0);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    // A start-up line with a faulty command list is refused as it is read.
    Boites().clear();
    EXPECT_EQ(Execute({"A point libre", "Démarrer en exécutant  2 fois les commandes K"}), 2);
    ASSERT_EQ(Boites().size(), 2u);
    EXPECT_EQ(Boites()[1].texte, Cp("Démarrer en exécutant  2 fois les commandes K"));
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    // The start-up lines wait in the order of the text.
    EXPECT_EQ(Execute({"Démarrer en mode trace à la demande", "Démarrer avec le temps actif",
                       "Démarrer en affichant le commentaire"}),
              0);
    EXPECT_STREQ(f->ParagrapheDiffere,
                 Cp("\r\nDémarrer en mode trace à la demande\r\nDémarrer avec le temps actif"
                    "\r\nDémarrer en affichant le commentaire")
                     .c_str());
    ExecutionImmediate = true;
}

// What a text leaves in the figure's comment and deferred paragraph, and the
// caller's text left as it was.
TEST_F(Interpreteur, WhatATextLeavesInTheFigure) {
    struct Cas {
        const char* texte;
        std::uint16_t ligne;
        const char* commentaire; // nullptr: none
        const char* paragraphe;  // nullptr: none
        bool a;                  // A was made
    };
    const Cas cas[] = {
        // "Fin de la figure" inside a comment line is no end.
        {"% Fin de la figure provisoire\r\nA point libre\r\nFin de la figure", 0, nullptr,
         "\r\n% Fin de la figure provisoire", true},
        // Written in small letters it is a line that does nothing.
        {"A point libre\r\nfin de la figure", 0, nullptr, nullptr, true},
        // A comment section that ends the text without a line end is empty.
        {"A point libre\r\nCommentaire", 0, nullptr, nullptr, true},
        // A tab at the end of a line is part of it.
        {"A point libre\t", 1, nullptr, nullptr, false},
        // Comment lines wait whatever precedes them on their line.
        {"  % c1\r\n\t% c2\r\nA point libre", 0, nullptr, "\r\n% c1\r\n% c2", true},
        {"A point libre\r\n\t", 0, nullptr, nullptr, true},
        // The comment ends before the blanks and line ends that precede the
        // end line; a tab is part of it.
        {"Commentaire\r\nl1   \r\n\r\nFin de la figure", 0, "l1", nullptr, false},
        {"Commentaire\r\n\t\r\nFin de la figure", 0, "\t", nullptr, false},
        // The comment starts after the line end of its line, a CR alone too.
        {"Commentaire\rtexte", 0, "texte", nullptr, false},
        {"% n\r\nCommentaire\r\nc", 0, "c", "\r\n% n", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        test::FigureDeTest g;
        std::string texte = Cp(c.texte);
        const std::string copie = texte;
        EXPECT_EQ(EXECUTETEXTEFIGURE(&*g, texte.data(), 1), c.ligne);
        EXPECT_EQ(texte, copie);
        EXPECT_EQ(g->CommentaireFigure ? std::string(g->CommentaireFigure) : "(none)",
                  c.commentaire ? c.commentaire : "(none)");
        EXPECT_EQ(g->ParagrapheDiffere ? std::string(g->ParagrapheDiffere) : "(none)",
                  c.paragraphe ? Cp(c.paragraphe) : "(none)");
        EXPECT_EQ(ObjetDeNom(*g, "A") != 0, c.a);
        LibereTexteFigure(g->CommentaireFigure);
        LibereTexteFigure(g->ParagrapheDiffere);
    }

    // A text without a comment section or waiting lines keeps the figure's;
    // waiting lines replace the paragraph; the text does not make it pending.
    f->CommentaireFigure = DupliqueTexteFigure("old");
    f->ParagrapheDiffere = DupliqueTexteFigure("\r\n% old");
    EXPECT_EQ(Execute({"A point libre"}), 0);
    EXPECT_STREQ(f->CommentaireFigure, "old");
    EXPECT_STREQ(f->ParagrapheDiffere, "\r\n% old");
    EXPECT_EQ(Execute({"% new"}), 0);
    EXPECT_STREQ(f->ParagrapheDiffere, "\r\n% new");
    EXPECT_EQ(FigureEnAttente, nullptr);
}

// The start-up lines act when the paragraph runs, each telling the host's
// window; any result but 0 stops the paragraph, a comment line's too.
TEST_F(Interpreteur, StartUpLinesActWhenTheWaitingParagraphRuns) {
    struct Envoi {
        bool poste;
        UINT message;
        WPARAM commande;
        LPARAM marque;
        bool operator==(const Envoi&) const = default;
    };
    static std::vector<Envoi> envois;
    static std::vector<UINT> minuteries;
    Fenetres().PostMessage = [](HWND, UINT m, WPARAM w, LPARAM l) -> BOOL {
        envois.push_back({true, m, w, l});
        return TRUE;
    };
    Fenetres().SendMessage = [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        envois.push_back({false, m, w, l});
        return 0;
    };
    Fenetres().SetTimer = [](HWND, UINT id, UINT periode) -> UINT {
        minuteries.push_back(id);
        minuteries.push_back(periode);
        return id;
    };
    f->FenetreHote = reinterpret_cast<HWND>(0x71);
    f->PeriodeHorloge = 250;
    constexpr UINT wm = 0x0111;
    constexpr LPARAM marque = 0x0DC20000;
    struct Cas {
        const char* paragraphe;
        std::vector<Envoi> envois;
        std::vector<UINT> minuteries;
        const char* boite; // the line shown, "" for none
    };
    const Cas cas[] = {
        {"\r\nDémarrer avec le temps actif", {{true, wm, 147, marque}}, {271, 250}, ""},
        {"\r\nDémarrer en affichant le commentaire", {{true, wm, 125, 0}}, {}, ""},
        {"\r\nDémarrer en mode trace à la demande", {{false, wm, 130, marque}}, {}, ""},
        {"\r\nCommentaire\r\nDémarrer en mode trace à la demande", {}, {}, "Commentaire"},
        {"\r\nbonjour\r\nDémarrer avec le temps actif", {}, {}, "bonjour"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.paragraphe);
        envois.clear();
        minuteries.clear();
        Boites().clear();
        f->HorlogeActive = f->TraceActive = f->TraceDemandeActive = false;
        LibereTexteFigure(f->ParagrapheDiffere);
        f->ParagrapheDiffere = DupliqueTexteFigure(Cp(c.paragraphe).c_str());
        FigureEnAttente = &*f;
        EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
        EXPECT_EQ(envois, c.envois);
        EXPECT_EQ(minuteries, c.minuteries);
        EXPECT_EQ(Boites().empty() ? std::string() : Boites()[0].texte, c.boite);
        EXPECT_EQ(FigureEnAttente, nullptr);
    }
    f->FenetreHote = nullptr;
}

// The paragraph that waits for the window: nothing before a figure is
// pending, a pending figure without a paragraph stays pending, and a long
// line is run cut to the line length.
TEST_F(Interpreteur, TheWaitingParagraphRunsOnce) {
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_TRUE(Boites().empty());
    FigureEnAttente = &*f;
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_EQ(FigureEnAttente, &*f);

    std::string longue = "t affichage du texte: ";
    longue.resize(300, 'x');
    f->ParagrapheDiffere = DupliqueTexteFigure(("\r\n" + longue).c_str());
    EXPECT_EQ(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(), 0);
    EXPECT_TRUE(Boites().empty());
    ASSERT_NE(Objet("t"), 0);
    EXPECT_EQ(FigureEnAttente, nullptr);
}

// The redrawing export redraws after a change, the other does not; the mode
// reaches the reading of the names unchanged.
TEST_F(Interpreteur, RedrawAndModeReachTheHandlers) {
    static int dessins;
    dessins = 0;
    Vue().RedessineBrutal = [](Figure&) { ++dessins; };
    EXPECT_EQ(EXECUTELIGNEFIGURE(&*f,
                                 reinterpret_cast<const unsigned char*>("\x0D"
                                                                        "A point libre"),
                                 1),
              0);
    EXPECT_EQ(dessins, 0);
    EXPECT_EQ(EXECUTELIGNEFIGUREETREDESSINE(&*f,
                                            reinterpret_cast<const unsigned char*>("\x0D"
                                                                                   "B point libre"),
                                            1),
              0);
    EXPECT_EQ(dessins, 1);
    Vue() = {};

    f->ObjetsFigure[std::size_t(Objet("A"))].Drapeaux |= kDrapeauAccesInterdit;
    EXPECT_EQ(ExecuteLigneFigure(*f, "I milieu du segment [AB]", 2, false), 547);
    ASSERT_FALSE(Boites().empty());
    EXPECT_EQ(Boites()[0].texte, Cp("Il existe bien un objet A,\nmais il est interdit d'accès."));
    EXPECT_EQ(Objet("I"), 0);
    EXPECT_EQ(ExecuteLigneFigure(*f, "I milieu du segment [AB]", 1, false), 0);
}

TEST_F(Interpreteur, CommentLinesAppend) {
    const unsigned char un[] = {2, 'u', 'n'};
    AJOUTELIGNECOMMENTAIRE(&*f, un);
    AjouteLigneCommentaire(*f, "deux");
    EXPECT_STREQ(f->CommentaireFigure, "Commentaire\r\nun\r\ndeux\r\n");
    // The longest line a counted string holds is kept whole, with its line end.
    const std::string longue(255, 'y');
    AJOUTELIGNECOMMENTAIRE(&*f, test::CompteDe(longue).data());
    AjouteLigneCommentaire(*f, "trois");
    EXPECT_EQ(std::string(f->CommentaireFigure),
              "Commentaire\r\nun\r\ndeux\r\n" + longue + "\r\ntrois\r\n");
}

TEST_F(Interpreteur, ALineLongerThanTheReaderTakesStopsTheText) {
    // A line of 250 characters is read; one of 251 stops the text at that line
    // without a box (the caller shows the text at the line returned), and
    // nothing of it is run.
    auto ligne = [](const char* nom, std::size_t longueur) {
        std::string l = std::string(nom) + " affichage du texte: ";
        l.resize(longueur, 'x');
        return l;
    };
    ASSERT_EQ(ExecuteTexteFigure(*f, ligne("t1", 250), 1), 0);
    EXPECT_NE(Objet("t1"), 0);

    Boites().clear();
    EXPECT_EQ(ExecuteTexteFigure(*f, "Changement de cadrage interdit\r\n" + ligne("t2", 251), 1),
              2);
    EXPECT_EQ(Objet("t2"), 0);
    EXPECT_TRUE(f->CadrageBloque);
    EXPECT_TRUE(Boites().empty());
}

// How the reader cuts a text into lines: what each text runs, where it stops,
// the box it shows and the comment it leaves.
TEST_F(Interpreteur, TextsAreReadLineByLine) {
    auto ligne = [](std::size_t longueur) {
        std::string l = "A la place de A, afficher: ";
        l.resize(longueur, 'x');
        return l;
    };
    struct Cas {
        std::string texte;
        std::uint16_t ligne;
        const char* boite;       // the line shown under the caption, "" for none
        const char* commentaire; // nullptr for none
        bool b;                  // B was made
    };
    const Cas cas[] = {
        // Blanks at the end of a line do not count towards its length; tabs do.
        {"A point libre\r\n" + ligne(250) + std::string(10, ' ') + "\r\nB point libre", 0, "",
         nullptr, true},
        {"A point libre\r\n" + ligne(249) + "\t\t\r\nB point libre", 2, "", nullptr, false},
        {"A point libre\r\n     \t\t" + ligne(248) + "\r\nB point libre", 0, "", nullptr, true},
        // A comment line is measured like any other.
        {"A point libre\r\n%" + std::string(299, 'c') + "\r\nB point libre", 2, "", nullptr, false},
        // Nothing after the first line that is "Fin de la figure" is read; the
        // words inside a line are only words.
        {"A point libre\r\nFin de la figure\r\n" + std::string(300, 'y'), 0, "", nullptr, false},
        {"A point libre\r\n  \tFin de la figure\r\nB point libre", 0, "", nullptr, false},
        {"A point libre\r\nA la place de A, afficher: Fin de la figure\r\nB point libre", 0, "",
         nullptr, true},
        {"T affichage du texte: Fin de la figure\r\nB point libre\r\nFin de la figure", 0, "",
         nullptr, true},
        // The comment starts after the line end as written, LF alone too.
        {"Commentaire\ntexte", 0, "", "texte", false},
        {"A point libre\r\nCommentaire\r\nB point libre", 0, "", "B point libre", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte.substr(0, 60));
        test::FigureDeTest g;
        Boites().clear();
        EXPECT_EQ(ExecuteTexteFigure(*g, Cp(c.texte), 1), c.ligne);
        EXPECT_EQ(Boites().empty() ? std::string() : Boites()[0].texte, c.boite);
        EXPECT_EQ(g->CommentaireFigure ? std::string(g->CommentaireFigure) : "(none)",
                  c.commentaire ? c.commentaire : "(none)");
        EXPECT_EQ(ObjetDeNom(*g, "B") != 0, c.b);
        LibereTexteFigure(g->CommentaireFigure);
        LibereTexteFigure(g->ParagrapheDiffere);
    }
}

TEST_F(Interpreteur, DeferredParagraphThatWouldOverflowStopsTheText) {
    // 99 comment lines of 200 characters fit in the paragraph (each takes
    // 202 with its line end); the 100th does not.
    std::string texte;
    const std::string ligne = "%" + std::string(199, 'x');
    for (int i = 0; i < 100; ++i)
        texte += ligne + "\r\n";
    EXPECT_EQ(ExecuteTexteFigure(*f, texte, 1), 100);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    ASSERT_FALSE(Boites().empty());

    texte.erase(texte.size() - ligne.size() - 2);
    Boites().clear();
    EXPECT_EQ(ExecuteTexteFigure(*f, texte, 1), 0);
    ASSERT_NE(f->ParagrapheDiffere, nullptr);
    EXPECT_EQ(std::strlen(f->ParagrapheDiffere), 99u * 202u);
    EXPECT_TRUE(Boites().empty());

    // 19,999 characters fit exactly; one more does not.
    texte.erase(texte.size() - ligne.size() - 2);
    texte += ligne + "x";
    EXPECT_EQ(ExecuteTexteFigure(*f, texte, 1), 0);
    EXPECT_EQ(std::strlen(f->ParagrapheDiffere), 19999u);
    EXPECT_EQ(ExecuteTexteFigure(*f, texte + "x", 1), 99);
    EXPECT_EQ(std::strlen(f->ParagrapheDiffere), 19999u);
}

TEST_F(Interpreteur, HistoryLinesAndPrototypeBlocksWithoutTheirParts) {
    // In a file the history's actions are ignored; at once, without the
    // history part bound, the line cannot be executed.
    ExecutionImmediate = false;
    EXPECT_EQ(Execute({"Supprimer A", "Annuler", "Démarrer en exécutant 2 fois les commandes K"}),
              0);
    EXPECT_STREQ(f->ParagrapheDiffere,
                 Cp("\r\nDémarrer en exécutant 2 fois les commandes K").c_str());
    ExecutionImmediate = true;
    EXPECT_EQ(Ligne("Supprimer A"), 602);

    // History lines reach the bound action with their captures.
    static std::string recu;
    Historique().ExecuteAction = [](Figure&, LignePhrase& l) { recu = l.Captures[1].str(); };
    EXPECT_EQ(Ligne("Supprimer  A B"), 0);
    EXPECT_EQ(recu, "A B");

    // A prototype block fails at its first line while no prototype reader is bound.
    Boites().clear();
    EXPECT_EQ(Execute({"Angles en degrés par défaut", "Début de [Milieu]", "Fin de [Milieu]"}), 2);
    EXPECT_EQ(Boites().size(), 1u);
    EXPECT_EQ(f->Prototypes, nullptr);
}

} // namespace
} // namespace kormila
