/*
 * Tests the reminder sentences written for figure objects. Each case builds a figure, either line
 * by line or as a whole text when it opens a prototype block. It then finds an object by name or
 * number, may set flags on it, and compares the sentence given by PhraseObjetSansAttributs and by
 * its two exports. The measuring service is replaced by a stub that records the text handed to it
 * and returns fixed sizes, restored in TearDown. A second test checks where CoupeLignesRappel
 * breaks long sentences, and that removing each break gives the sentence back.
 */
#include "reminders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "figure_text_cases.h"
#include "kormila.h"
#include "services.h"

namespace kormila::test {
namespace {

// The export writes a counted string into 256 bytes: a length byte, then up to 255 characters. The
// function returns those characters.
std::string Compte(void (*exporte)(KormilaFigure*, uint8_t, KormilaCountedString), Figure& f,
                   int i) {
    unsigned char texte[256] = {};
    exporte(&f, std::uint8_t(i), texte);
    return std::string(reinterpret_cast<char*>(texte + 1), texte[0]);
}

// Holds the last text handed to the measuring stub, so a case can check which sentence was
// measured.
std::string& Mesure() {
    static std::string mesure;
    return mesure;
}

// objet is a name, or "#n" for object number n. Since marques and apres have defaults, most cases
// give only the first four fields.
struct CasRappel {
    const char* quoi;
    std::vector<std::string> lignes; // UTF-8 figure text
    const char* objet;
    std::string rappel;       // UTF-8, CR where a line breaks
    std::string marques = ""; // the recall list's entry when it differs
    // Flags set on the object after the lines, as the host or a dialog may.
    std::function<void(Figure&, int)> apres = nullptr;
};

// A free object whose piloting is forbidden, set on the entry itself.
void Bloque(Figure& f, int i) {
    f.ObjetsFigure[std::size_t(i)].Drapeaux |= 8;
}
void Invalide(Figure& f, int i) {
    // An invalid object gets "xx " at the head of its recall-list entry only; the plain sentence
    // is unchanged.
    f.ObjetsFigure[std::size_t(i)].NonValide = true;
}

// A prototype block whose result is made from two given points.
std::vector<std::string> Prototype(const std::string& corps, const std::string& modele,
                                   std::vector<std::string> suite) {
    // The block [Proto] defines a result from two given points A and B. After it, P and Q are free
    // points, and the lines in suite typically apply the prototype to them.
    std::vector<std::string> l = {"Début de [Proto]",
                                  "A point donné",
                                  "B point donné",
                                  corps,
                                  "Description de l'interface",
                                  modele,
                                  "Premier point",
                                  "Second point",
                                  "Le résultat",
                                  "Fin de [Proto]",
                                  "P point libre",
                                  "Q point libre"};
    l.insert(l.end(), suite.begin(), suite.end());
    return l;
}

class RappelsDesObjets : public CasAvecPrototypes {
protected:
    void SetUp() override {
        CasAvecPrototypes::SetUp();
        ancien_ = Formules();
        // The stub returns 1 above the line, 0.5 below it and 10 for the width, which is why
        // HAUTEURRAPPEL must return 1.5.
        Formules().Encombrement = [](const unsigned char* t, double* dessus, double* dessous,
                                     double* largeur, std::uint8_t* ok) {
            Mesure().assign(reinterpret_cast<const char*>(t + 1), t[0]);
            *dessus = 1, *dessous = 0.5, *largeur = 10, *ok = 1;
        };
    }
    void TearDown() override {
        Formules() = ancien_;
        CasAvecPrototypes::TearDown();
    }

    // Runs the case's lines on an empty figure (a text with a prototype block
    // whole), gives its object ("#n" for object n) and checks its reminder as
    // every export gets it.
    void Verifie(const CasRappel& c) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        // rfind with position 0 only tests whether the first line starts with "Début".
        if (!c.lignes.empty() && c.lignes[0].rfind("Début", 0) == 0) {
            std::string texte;
            for (const std::string& l : c.lignes)
                texte += l + "\r\n";
            ASSERT_EQ(Execute(texte), 0);
        } else {
            for (const std::string& l : c.lignes)
                Applique(l);
        }
        // Objet returns 0 for an unknown name, so a misspelt case fails here instead of checking
        // object 0.
        const int i = c.objet[0] == '#' ? std::atoi(c.objet + 1) : Objet(c.objet);
        ASSERT_NE(i, 0);
        if (c.apres)
            c.apres(*f, i);
        const std::string rappel = Cp(c.rappel);
        EXPECT_EQ(PhraseObjetSansAttributs(*f, i), rappel);
        EXPECT_EQ(Compte(PHRASEOBJETSANSATTRIBUTS, *f, i), rappel);
        EXPECT_EQ(Compte(PHRASEOBJET, *f, i), c.marques.empty() ? rappel : Cp(c.marques));
        EXPECT_EQ(rappel.find('\xFF'), std::string::npos);
        // The height is that of the sentence without the recall list's marks.
        Mesure().clear();
        EXPECT_EQ(HAUTEURRAPPEL(&*f, std::uint8_t(i)), 1.5);
        EXPECT_EQ(Mesure(), rappel);
    }

private:
    ServicesFormules ancien_;
};

// Reminders of the objects a user makes, as the host's lists, its information
// window and its measure of them get them: names and formulas marked, long
// sentences broken at blanks outside parentheses past 77 visible columns.
TEST_F(RappelsDesObjets, SentencesOfObjectsAsTheHostGetsThem) {
    std::string mots;
    for (int k = 0; k < 9; ++k)
        mots += " word";
    // A polygon on 30 points: a reminder of more than 255 characters.
    std::vector<std::string> polygone;
    // The expected sentence for the 30-point polygon breaks after "polygone" and marks each
    // vertex. resize(255) then cuts it, because a counted string holds no more than 255
    // characters.
    std::string sommets, rappelPolygone = "\\p;s:p\\ polygone\r  ";
    for (int k = 1; k <= 30; ++k) {
        const std::string n = "P" + std::to_string(k);
        polygone.push_back(n + " point libre");
        sommets += (k > 1 ? "," : "") + n;
        rappelPolygone += "\\" + n + ";s:" + n + "\\";
    }
    polygone.push_back("p polygone " + sommets);
    rappelPolygone.resize(255);
    const std::string T = "T affichage du texte: ";
    const std::string rT = "\\T;s:T\\ affichage du texte: ";
    // A limited reminder shrinks to the name and a kind word. Segments, half-lines, lines on two
    // points and predefined objects still show in full, and limiting also drops the loop mark. A
    // blocked free object gets " (*)" in its recall entry only, while a blocked free point made by
    // a prototype does not. rho and t become Greek only inside a polar curve.
    const CasRappel cas[] = {
        {"limited: a number",
         {"k = 2", "Objets protégés à rappel limité: k"},
         "k",
         "\\k;s:k\\ nombre réel"},
        {"limited: a circle",
         {"A point libre", "B point libre", "c cercle de centre A passant par B",
          "Objets protégés à rappel limité: c"},
         "c",
         "\\c;s:c\\ cercle"},
        {"limited: a half-plane",
         {"P demi-plan d'inéquation X+Y>=1 dans le repère Roxy",
          "Objets protégés à rappel limité: P"},
         "P",
         "\\P;s:P\\ demi-plan"},
        {"limited does not hide a segment",
         {"A point libre", "B point libre", "Segment [AB]",
          "Objets protégés à rappel limité: [AB]"},
         "[AB]",
         "Segment [\\A;s:A\\\\B;s:B\\]"},
        {"limited does not hide a half-line",
         {"A point libre", "B point libre", "Demi-droite [AB)",
          "Objets protégés à rappel limité: [AB)"},
         "[AB)",
         "Demi-droite [\\A;s:A\\\\B;s:B\\)"},
        {"limited does not hide a line on two points",
         {"A point libre", "B point libre", "Droite (AB)", "Objets protégés à rappel limité: (AB)"},
         "(AB)",
         "Droite (\\A;s:A\\\\B;s:B\\)"},
        {"an object with a length unit",
         {"A point libre", "B point libre", "vec(u) = vec(i)",
          "U unité de longueur (vecteur unitaire vec(u))", "m = AB (unité de longueur U)"},
         "m",
         "\\m;s:m\\ = \\dist(A,B)\\ (unité de longueur \\U;s:U\\)"},
        {"an invalid intersection",
         {"d1 droite d'équation X=0 (repère Roxy)", "d2 droite d'équation X=1 (repère Roxy)",
          "I point d'intersection des droites d1 et d2"},
         "I",
         "\\I;s:I\\ point d'intersection des droites \\d1;s:d1\\ et \\d2;s:d2\\",
         "xx \\I;s:I\\ point d'intersection des droites \\d1;s:d1\\ et \\d2;s:d2\\"},
        {"a polar curve with a unit: Greek rho and theta",
         {"A point libre", "B point libre", "vec(u) = vec(i)",
          "U unité de longueur (vecteur unitaire vec(u))",
          "cq courbe en polaires: rho=AB+cos(t), t décrivant [0,6] (40 points, repère Roxy) "
          "(unité de longueur U)"},
         "cq",
         "\\cq;s:cq\\ courbe en polaires: \\~r;s:~r\\=\\dist(A,B)+cos(~q);s:~q\\, \\~q;s:~q\\ "
         "décrivant [\\0\\,\\6\\]\r  (\\40\\ points, repère \\Roxy;s:Roxy\\) (unité de longueur "
         "\\U;s:U\\)"},
        {"a polar curve named rho keeps its name",
         {"rho courbe en polaires: rho=1+cos(t), t décrivant [0,6] (40 points, repère Roxy)"},
         "rho",
         "\\rho;s:rho\\ courbe en polaires: \\~r;s:~r\\=\\1+cos(~q);s:~q\\, \\~q;s:~q\\ "
         "décrivant [\\0\\,\\6\\]\r  (\\40\\ points, repère \\Roxy;s:Roxy\\)"},
        {"a looped, blocked free real",
         {"r réel libre de [0,5]", "Pilotage en boucle pour: r", "Objets libres bloqués: r"},
         "r",
         "\\r;s:r\\ réel libre de [\\0\\,\\5\\] (en boucle)",
         "\\r;s:r\\ réel libre de [\\0\\,\\5\\] (en boucle) (*)"},
        {"a looped free integer",
         {"n entier libre de [0,10]", "Pilotage en boucle pour: n"},
         "n",
         "\\n;s:n\\ entier libre de [\\0\\,\\10\\] (en boucle)"},
        {"a closed half-plane is not a blocked free object",
         {"P demi-plan d'inéquation X+Y>=1 dans le repère Roxy"},
         "P",
         "\\P;s:P\\ demi-plan d'inéquation \\X+Y>=1;s:X,Y\\ dans le repère \\Roxy;s:Roxy\\"},
        {"a ; hides the rest from the count",
         {T + std::string(30, 'x') + ";" + mots},
         "T",
         rT + std::string(30, 'x') + ";" + mots},
        {"a long sentence is cut at 255", polygone, "p", rappelPolygone},
        {"cut at 255, the invalid mark comes first and the end is lost", polygone, "p",
         rappelPolygone, "xx " + rappelPolygone.substr(0, 252), Invalide},
        {"the invalid mark follows the current validity",
         {"t réel libre de [-1,1]", "Objet libre t, paramètre: 0", "k = 1/t",
          "Objet libre t, paramètre: 0.5"},
         "k",
         "\\k;s:k\\ = \\1/t;s:t\\"},
        {"a blocked free integer without bounds",
         {"n entier libre", "Objets libres bloqués: n"},
         "n",
         "\\n;s:n\\ entier libre",
         "\\n;s:n\\ entier libre (*)"},
        {"the clock, blocked",
         {"Objets libres bloqués: time"},
         "#8",
         "\\time;s:time\\ représente l'heure (en secondes)",
         "\\time;s:time\\ représente l'heure (en secondes) (*)"},
        {"a free point made by a prototype is not a blocked free object",
         Prototype("I point libre sur le segment [AB]", "I point de A et B", {"M point de P et Q"}),
         "M", "\\M;s:M\\ point de \\P;s:P\\ et \\Q;s:Q\\", "", Bloque},
        {"limited does not hide a predefined object",
         {"Objets protégés à rappel limité: Roxy"},
         "#4",
         "\\Roxy;s:Roxy\\ repère orthonormal"},
        {"limited: a line",
         {"A point libre", "B point libre", "m médiatrice du segment [AB]",
          "Objets protégés à rappel limité: m"},
         "m",
         "\\m;s:m\\ droite"},
        {"limited: an arc",
         {"A=(0,0)", "B=(1,0)", "C=(0,1)",
          "a arc d'origine B et d'extrémité C sur un cercle de centre A",
          "Objets protégés à rappel limité: a"},
         "a",
         "\\a;s:a\\ arc de cercle"},
        {"limited: a function",
         {"f fonction: X|->X^2", "Objets protégés à rappel limité: f"},
         "f",
         "\\f;s:f\\ fonction"},
        {"limited: a polygon",
         {"A point libre", "B point libre", "C point libre", "p polygone ABC",
          "Objets protégés à rappel limité: p"},
         "p",
         "\\p;s:p\\ polygone"},
        {"limited: a display",
         {"T affichage du texte: x", "Objets protégés à rappel limité: T"},
         "T",
         "\\T;s:T\\ affichage"},
        {"limited: a length unit",
         {"vec(u) = vec(i)", "U unité de longueur (vecteur unitaire vec(u))",
          "Objets protégés à rappel limité: U"},
         "U",
         "\\U;s:U\\ unité de longueur"},
        {"limited: a transformation",
         {"v translation de vecteur vec(i)", "Objets protégés à rappel limité: v"},
         "v",
         "\\v;s:v\\ transformation"},
        {"limited: a command",
         {"A point libre", "D (touche a) dessin en bloc de A",
          "Objets protégés à rappel limité: D"},
         "D",
         "\\D;s:D\\ commande"},
        {"limited hides the loop mark",
         {"t réel libre de [0,1]", "Pilotage en boucle pour: t",
          "Objets protégés à rappel limité: t"},
         "t",
         "\\t;s:t\\ nombre réel"},
        {"limited and blocked",
         {"A point libre", "Objets protégés à rappel limité: A", "Objets libres bloqués: A"},
         "A",
         "\\A;s:A\\ point",
         "\\A;s:A\\ point (*)"},
        {"limited on an object made by a prototype",
         Prototype("I milieu du segment [AB]", "I milieu de A et B",
                   {"M milieu de P et Q", "Objets protégés à rappel limité: M"}),
         "M", "\\M;s:M\\ point"},
        {"protected without limit",
         {"A point libre", "Objets protégés: A"},
         "A",
         "\\A;s:A\\ point libre"},
        {"a looped free real with a unit: the mark after the unit",
         {"A point libre", "B point libre", "vec(w) = vec(i)",
          "u unité de longueur (vecteur unitaire vec(w))",
          "t réel libre de [0,AB] (unité de longueur u)", "Pilotage en boucle pour: t"},
         "t",
         "\\t;s:t\\ réel libre de [\\0\\,\\dist(A,B)\\] (unité de longueur \\u;s:u\\) (en boucle)"},
        {"rho outside a polar curve stays",
         {"T affichage du texte: rho"},
         "T",
         "\\T;s:T\\ affichage du texte: rho"},
        {"a ; in a text", {"T affichage du texte: a;b"}, "T", "\\T;s:T\\ affichage du texte: a;b"},
    };
    for (const CasRappel& c : cas)
        Verifie(c);
    // Numbers that are no object give an empty sentence.
    for (int i : {0, f->NombreObjets + 1, 255}) {
        EXPECT_EQ(Compte(PHRASEOBJETSANSATTRIBUTS, *f, i), "") << i;
        EXPECT_EQ(Compte(PHRASEOBJET, *f, i), "") << i;
    }
}

// Long reminders break into lines: CR and a blank go in before the last blank
// outside parentheses once a line shows more than 77 characters (markup and
// formula lists not counted), only in sentences of more than 100 characters.
TEST_F(RappelsDesObjets, LongSentencesBreakIntoLines) {
    auto n = [](int k, char c) { return std::string(std::size_t(k), c); };
    // Joins k copies of terme with "+". For example, somme("1", 31) is 61 characters long.
    auto somme = [](const std::string& terme, int k) {
        std::string t = terme;
        for (int j = 1; j < k; ++j)
            t += "+" + terme;
        return t;
    };
    const std::string T = "T affichage du texte: ";
    const std::string rT = "\\T;s:T\\ affichage du texte: "; // 22 columns
    std::string parentheses = "(";
    for (int k = 0; k < 6; ++k)
        parentheses += n(9, 'a') + " ";
    parentheses += n(8, 'a') + ") zzzz";
    std::vector<std::string> douze = {"A point libre", "B point libre"};
    std::string polygone = "P polygone AB",
                rappelPolygone = "\\P;s:P\\ polygone \\A;s:A\\\\B;s:B\\";
    for (char c = 'C'; c <= 'L'; ++c) {
        douze.push_back(std::string(1, c) + " point libre");
        polygone += c;
        rappelPolygone += std::string("\\") + c + ";s:" + c + "\\";
    }
    douze.push_back(polygone);
    const std::string un31 = somme("1", 31), un41 = somme("1", 41), un21 = somme("1", 21);
    // rT is 28 characters long with markup, so rT + 47 + 1 + 24 makes 100 and stays whole, while
    // 101 breaks. The visible count is 22 + 47 + 1 + 25 = 95 columns, over 77, so the break goes
    // at the last blank. With 7 b's, the blank falls in column 78 and the break is there. With 8
    // b's, the line would show 78, so the break moves to the earlier blank.
    const CasRappel cas[] = {
        {"100 characters stay whole",
         {T + n(47, 'a') + " " + n(24, 'b')},
         "T",
         rT + n(47, 'a') + " " + n(24, 'b')},
        {"101 characters break before the last blank",
         {T + n(47, 'a') + " " + n(25, 'b')},
         "T",
         rT + n(47, 'a') + "\r  " + n(25, 'b')},
        {"a blank in column 78 breaks with the next character",
         {T + n(47, 'a') + " " + n(7, 'b') + " " + n(17, 'c')},
         "T",
         rT + n(47, 'a') + " " + n(7, 'b') + "\r  " + n(17, 'c')},
        {"the next line counts its two blanks",
         {T + n(47, 'a') + " " + n(8, 'b') + " " + n(16, 'c')},
         "T",
         rT + n(47, 'a') + "\r  " + n(8, 'b') + " " + n(16, 'c')},
        {"blanks inside parentheses are no breaks",
         {T + parentheses},
         "T",
         "\\T;s:T\\ affichage du texte:\r  " + parentheses},
        {"no blank in 78 columns: the first one after",
         {"A point libre", "B point libre", "vec(w) = vec(i)",
          "U unité de longueur (vecteur unitaire vec(w))",
          "m = " + somme("AB", 8) + " (unité de longueur U)"},
         "m",
         "\\m;s:m\\ =\r  \\" + somme("dist(A,B)", 8) + "\\\r  (unité de longueur \\U;s:U\\)"},
        {"markup is not counted", douze, "P", rappelPolygone},
        {"a half-line's bracket leaves the depth below zero",
         {"A point libre", "B point libre",
          "P sur demi-droite [AB), distance à l'origine " + un21 + " (unité Uoxy)"},
         "P",
         "\\P;s:P\\ sur demi-droite\r  [\\A;s:A\\\\B;s:B\\), distance à l'origine \\" + un21 +
             "\\ (unité\r  \\Uoxy;s:Uoxy\\)"},
        {"the loop mark counts",
         {"t réel libre de [0," + un31 + "]", "Pilotage en boucle pour: t"},
         "t",
         "\\t;s:t\\ réel libre de\r  [\\0\\,\\" + un31 + "\\]\r  (en boucle)"},
        {"the same without the mark stays whole",
         {"t réel libre de [0," + un31 + "]"},
         "t",
         "\\t;s:t\\ réel libre de [\\0\\,\\" + un31 + "\\]"},
        {"a polar curve",
         {"C courbe en polaires: rho=1+cos(t), t décrivant [0,6.28] (100 points, repère Roxy)"},
         "C",
         "\\C;s:C\\ courbe en polaires: \\~r;s:~r\\=\\1+cos(~q);s:~q\\, \\~q;s:~q\\ décrivant "
         "[\\0\\,\\6.28\\]\r  (\\100\\ points, repère \\Roxy;s:Roxy\\)"},
        {"the recall list's marks go around the broken sentence",
         {"t réel libre de [0," + un41 + "]", "Objets libres bloqués: t"},
         "t",
         "\\t;s:t\\ réel libre de\r  [\\0\\,\\" + un41 + "\\]",
         "xx \\t;s:t\\ réel libre de\r  [\\0\\,\\" + un41 + "\\] (*)",
         Invalide},
    };
    for (const CasRappel& c : cas)
        Verifie(c);

    // Many lines: each shows at most 77 characters, and taking out each CR
    // and the blank after it gives the sentence back.
    std::string mots = "\\T;s:T\\ affichage du texte:";
    for (int k = 0; k < 45; ++k)
        mots += " w" + std::to_string(k % 10) + "x";
    std::string coupee = mots;
    CoupeLignesRappel(coupee);
    std::string entiere;
    int lignes = 1, colonnes = 0;
    bool liste = false;
    // Each CR and the blank after it are dropped to rebuild the sentence. Backslashes and
    // everything from ';' up to the next backslash, the formula lists, are not counted. A new line
    // starts at 1 because of its leading blank.
    for (std::size_t k = 0; k < coupee.size(); ++k) {
        const char x = coupee[k];
        if (x == '\r') {
            ASSERT_EQ(coupee.substr(k, 2), "\r ");
            EXPECT_LE(colonnes, 77);
            ++k, ++lignes, colonnes = 1;
            continue;
        }
        entiere += x;
        liste = x == ';' || (liste && x != '\\');
        colonnes += !liste && x != '\\';
    }
    EXPECT_LE(colonnes, 77);
    EXPECT_EQ(lignes, 3);
    EXPECT_EQ(entiere, mots);
    // A list left open by a cut sentence runs to the end uncounted.
    std::string ouverte = "\\a;s:" + n(120, 'b');
    CoupeLignesRappel(ouverte);
    EXPECT_EQ(ouverte, "\\a;s:" + n(120, 'b'));
}

} // namespace
} // namespace kormila::test
