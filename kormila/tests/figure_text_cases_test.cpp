// The figure text case by case, from figures read from a text and changed
// where the text has no line for the case: the lines the written text must
// hold, in the layout it is read back in, and the lines it must not hold.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "accessors.h"
#include "core/codepage.h"
#include "figure_backup.h"
#include "interpreter.h"
#include "kormila.h"
#include "style.h"
#include "undo_store.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

using test::FigureLue;

// Uses the number that ObjetDeNom returns directly as the index into ObjetsFigure. Rows call it
// only with names their own text creates; a result of 0 means the name was not found.
ObjetFigure& Objet(Figure& f, const char* nom) {
    return f.ObjetsFigure[std::size_t(ObjetDeNom(f, nom))];
}

// Line k of the options record is a counted string: its byte 0 holds the length and the characters
// follow. A line stored as length 3 then "abc" gives "abc".
std::string Ligne(const KormilaOptionsInterdites& r, int k) {
    return std::string(reinterpret_cast<const char*>(r.lignes[k] + 1), r.lignes[k][0]);
}

// The option lines of the record, joined, after the line count.
std::string OptionsDuRecord(Figure& f) {
    // The record is filled with the byte 0xAB before the call. Every count and line read
    // afterwards is then one REMPLITLISTEOPTIONSINTERDITES wrote, not a zero left from
    // construction.
    KormilaOptionsInterdites record;
    std::memset(&record, 0xAB, sizeof record);
    REMPLITLISTEOPTIONSINTERDITES(&f, &record);
    std::string s = std::to_string(record.nombre);
    // Joins the lines after the count with nothing between them, since each stored line brings its
    // own line break. The bound 15 keeps the loop within the record's 15 lines whatever the count
    // holds.
    for (int k = 0; k < record.nombre && k < 15; ++k)
        s += Ligne(record, k);
    return s;
}

// Each row reads its text into a figure and applies its change. It then either writes the figure
// text, checks that it reads back, and looks for its pieces in it, or looks for them in the text
// its autre function returns.
TEST(TexteFigure, EachCaseOfTheLayout) {
    // Two free points that rows put in front of texts needing a segment or a line through A and B.
    const std::string_view kAB = "A point libre\nB point libre\n";
    const struct {
        const char* cas;
        std::string texte; // UTF-8, lines ended by LF
        std::function<void(Figure&)> change;
        std::vector<std::string> presents, absents;
        // When set, the text to look at in place of the figure text.
        std::function<std::string(Figure&)> autre = nullptr;
        // When false, the read-back text may differ, and only the object counts of the two figures
        // are compared.
        bool relitPareil = true; // read back, the figure writes the same text
    } lignes[] = {
        {"a wide window: the square centred in it",
         "",
         test::Roxy(400, 300, -3, 10, -2, 4),
         {"\nPosition de Roxy: Xmin: 0.5, Xmax: 6.5, Ymax: 4\n"},
         {}},
        {"a tall window",
         "",
         test::Roxy(300, 400, -2, 4, -3, 10),
         {"\nPosition de Roxy: Xmin: -2, Xmax: 4, Ymax: 6.5\n"},
         {}},
        {"a square window is not wider than tall",
         "",
         test::Roxy(400, 400, -3, 10, -2, 4),
         {"\nPosition de Roxy: Xmin: -3, Xmax: 10, Ymax: 7.5\n"},
         {}},
        {"Roxy drawn without colour, graduated",
         "",
         [](Figure& f) { f.ObjetsFigure[4].StyleObjet = 0; },
         {"\nObjet dessinable Roxy, particularités: dessiné\n"},
         {}},
        {"Roxy gridded",
         "",
         [](Figure& f) {
             // Colour 4 with kStyleNonGradue and kStyleBit11 together is written as a grid on
             // Roxy, not as "non gradué". kStyleCache gives "non dessiné".
             f.ObjetsFigure[4].StyleObjet = 4 | kStyleNonGradue | kStyleBit11 | kStyleCache;
         },
         {"\nObjet dessinable Roxy, particularités: rouge, avec quadrillage, non dessiné\n"},
         {"non gradué"}},
        {"a hidden free number has no attribute line",
         "k réel libre\n",
         [](Figure& f) { Objet(f, "k").StyleObjet |= kStyleCache; },
         {},
         {"Objet dessinable k"}},
        {"integer coordinates are the third and fourth values",
         "F point libre à coordonnées entières (repère Roxy)\n",
         [](Figure& f) {
             // Values 1 and 2 are set to numbers that must not appear. The parameters written are
             // values 3 and 4, so the line reads 2, -1.
             const int i = ObjetDeNom(f, "F");
             SlotValeur(f, i, 1) = 7;
             SlotValeur(f, i, 2) = 8;
             SlotValeur(f, i, 3) = 2;
             SlotValeur(f, i, 4) = -1;
         },
         {"\n   Objet libre F, paramètres: 2, -1\n"},
         {}},
        {"an integer abscissa is the third value",
         std::string(kAB) + "Y point à abscisse entière sur (AB)\n",
         [](Figure& f) { SlotValeur(f, ObjetDeNom(f, "Y"), 3) = 5; },
         {"\n   Objet libre Y, paramètre: 5\n"},
         {}},
        {"a display when the zone has no height",
         "A point libre\naf affichage des coordonnées du point A (repère Roxy) (2 décimales)\n",
         [](Figure& f) { f.HauteurZoneAffichages = 0; },
         {"\n\naf affichage des coordonnées du point A (repère Roxy) (2 décimales)\n"
          "   Position de l'affichage af: ("},
         {"Hauteur de la zone"},
         // Read back, the display is made in a zone of the height a new one gets.
         nullptr,
         false},
        {"a closed half-plane is not a blocked free object",
         std::string(kAB) + "C point libre\nhp demi-plan fermé limité par la droite (AB) et "
                            "contenant C\n",
         [](Figure& f) { Objet(f, "A").Drapeaux |= kDrapeauBloque; },
         {"\n\nObjets libres bloqués: A\n"},
         {"bloqués: A, hp"}},
        {"the trace selection holds neither Roxy nor a predefined object",
         std::string(kAB) + "s cercle de centre A passant par B\n",
         [](Figure& f) {
             // Index 4 is Roxy, as the rows that restyle ObjetsFigure[4] show. Both it and index 2
             // are left out of the written selection, which names only s.
             f.SelectionTrace.set(4);
             f.SelectionTrace.set(2);
             f.SelectionTrace.set(std::size_t(ObjetDeNom(f, "s")));
         },
         {"\n\nSélection pour trace: s\n"},
         {"trace: Roxy", "trace: ox"}},
        {"a corner off by less than its text shows",
         "",
         [](Figure& f) { f.CoinsDoubleCadre[0] = 0.1 + 1e-12; },
         {},
         {"Double cadre"}},
        {"only capitals choose colour and unit",
         "",
         [](Figure& f) {
             // Lower-case letters choose neither colour nor unit: "cu" writes "noir et blanc" and
             // a width. In other rows, upper-case "C" gives colour and "U" a unit of length.
             f.MillimetresDoubleCadre = 30;
             f.ModeDoubleCadre = core::CountedString<2>::from("cu", core::Overflow::Cut);
         },
         {"\n\nDouble cadre limitant l'image (impression ou copie) : (0.1 , 0.1) >> (0.9 , 0.9) "
          "par rapport à la fenêtre\n  Paramètres du double cadre limitant l'image : noir et "
          "blanc, largeur de l'image égale à 30 mm\n"},
         {}},
        {"protected, with limited reminder, except from a redefinition",
         "A point libre\nB point libre\nC point libre\n",
         [](Figure& f) {
             // Roxy, at index 4, and A are plainly protected. B's except-redefinition flag and C's
             // limited-reminder flag move them out of the plain list into lines of their own.
             f.ObjetsFigure[4].Drapeaux |= kDrapeauProtege;
             Objet(f, "A").Drapeaux |= kDrapeauProtege;
             Objet(f, "B").Drapeaux |= kDrapeauProtege | kDrapeauSaufRedefinition;
             Objet(f, "C").Drapeaux |= kDrapeauProtege | kDrapeauRappelLimite;
         },
         {"\n\nObjets protégés: Roxy, A\n\nObjets protégés à rappel limité: C\n\n"
          "Protéger B sauf d'une redéfinition\n"},
         {"Objets protégés: Roxy, A, "}},
        {"a line added to a comment read from a text starts a line of its own",
         "Commentaire\nun",
         [](Figure& f) { AjouteLigneCommentaire(f, "deux"); },
         {"\nCommentaire\nun\ndeux\n\nFin de la figure"},
         {},
         [](Figure& f) {
             // The text comes straight from TexteFigure, not through the read-back loop. The
             // comment read as "un", with no line end, must gain "deux" on a new line.
             std::string t;
             EXPECT_EQ(TexteFigure(f, t), 0);
             return t;
         }},
        {"a snapshot of the longest text undoes to it",
         "",
         [](Figure& f) {
             // The reset figure's text, 178 characters, leaves this to the comment.
             const std::size_t place = kLongueurMaxTexteFigure - 178;
             // Lines of 70 'c' plus CR LF are 72 characters each. They are added while another
             // whole one still fits, then the gap is padded with 'c'. With place 200, two lines
             // make 144, a third would pass 200, and 56 'c' bring it to exactly 200.
             std::string commentaire;
             while (commentaire.size() + 72 < place)
                 commentaire += std::string(70, 'c') + "\r\n";
             commentaire.append(place - commentaire.size(), 'c');
             f.CommentaireFigure = new char[commentaire.size() + 1];
             std::memcpy(f.CommentaireFigure, commentaire.c_str(), commentaire.size() + 1);
         },
         {"\nFin de la figure"},
         {},
         [](Figure& f) {
             std::string avant, apres;
             EXPECT_EQ(TexteFigure(f, avant), 0);
             EXPECT_EQ(avant.size(), kLongueurMaxTexteFigure);
             // MetAuFrigo stores a snapshot. Adding Z and undoing must give back the text of the
             // figure at its longest size, so the snapshot holds that whole text.
             EXPECT_TRUE(MetAuFrigo(f, f));
             ExecuteLigneFigure(f, "Z point libre", 1, false);
             EXPECT_TRUE(AnnuleAction(f));
             EXPECT_EQ(TexteFigure(f, apres), 0);
             EXPECT_EQ(apres, avant);
             return apres;
         }},
        {"a creation submenu cut after the entry that passes 50 characters",
         "",
         [](Figure& f) {
             // Codes 1 to 8 are the forbidden options 2-1-1-1 to 2-1-1-8. After six entries the
             // numbers take 47 characters; the seventh makes 55, past 50, so the line ends after
             // it and the eighth starts the second line.
             for (int code = 1; code <= 8; ++code)
                 f.OptionsAutorisees.reset(std::size_t(code));
         },
         {"2\nOptions interdites: 2-1-1-1,2-1-1-2,2-1-1-3,2-1-1-4,2-1-1-5,2-1-1-6,2-1-1-7"
          "\nOptions interdites: 2-1-1-8"},
         {},
         [](Figure& f) { return OptionsDuRecord(f); }},
        {"a whole submenu forbidden is one entry",
         "",
         [](Figure& f) {
             // With 112 added to codes 1 to 8, the expected list collapses to the single entry
             // 2-1-1.
             for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 112})
                 f.OptionsAutorisees.reset(std::size_t(code));
         },
         {"1\nOptions interdites: 2-1-1"},
         {},
         [](Figure& f) { return OptionsDuRecord(f); }},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        FigureLue lue(test::TexteFigureDe(l.texte));
        EXPECT_EQ(lue.ligneArret, 0);
        // A row whose text stops at a line has been reported already and is skipped, since its
        // figure was not read whole.
        if (lue.ligneArret)
            continue;
        if (l.change)
            l.change(*lue.f);
        std::string ecrit;
        // For rows with autre, the check is on the text that function returns. The writer's own
        // text, its error and its read-back are not checked for them.
        if (l.autre) {
            ecrit = l.autre(*lue.f);
        } else {
            ecrit = lue.Texte();
            EXPECT_EQ(lue.erreur, 0);
            // What is written reads back into the same text.
            FigureLue relue(ecrit);
            EXPECT_EQ(relue.ligneArret, 0);
            if (l.relitPareil)
                EXPECT_EQ(relue.Texte(), ecrit);
            else
                EXPECT_EQ(relue.f->NombreObjets, lue.f->NombreObjets);
        }
        // Each present piece must be found in the text, and no absent one.
        test::PiecesDuTexte(ecrit, l.presents, l.absents);
    }
}

} // namespace
} // namespace kormila
