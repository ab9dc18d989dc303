#include "reminders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_text_cases.h"
#include "kormila.h"
#include "services.h"

namespace kormila::test {
namespace {

std::string Compte(void (*exporte)(KormilaFigure*, uint8_t, KormilaCountedString), Figure& f,
                   int i) {
    unsigned char texte[256] = {};
    exporte(&f, std::uint8_t(i), texte);
    return std::string(reinterpret_cast<char*>(texte + 1), texte[0]);
}

std::string& Mesure() {
    static std::string mesure;
    return mesure;
}

struct CasRappel {
    const char* quoi;
    std::vector<std::string> lignes; // UTF-8 figure text
    const char* objet;
    std::string rappel;       // UTF-8, CR where a line breaks
    std::string marques = ""; // the recall list's entry when it differs
};

class RappelsDesObjets : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        ancien_ = Formules();
        Formules().Encombrement = [](const unsigned char* t, double* dessus, double* dessous,
                                     double* largeur, std::uint8_t* ok) {
            Mesure().assign(reinterpret_cast<const char*>(t + 1), t[0]);
            *dessus = 1, *dessous = 0.5, *largeur = 10, *ok = 1;
        };
    }
    void TearDown() override {
        Formules() = ancien_;
        CasDeTexte::TearDown();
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
    std::string sommets, rappelPolygone = "\\p;s:p\\ polygone\r ";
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
         "décrivant [\\0\\,\\6\\]\r (\\40\\ points, repère \\Roxy;s:Roxy\\) (unité de longueur "
         "\\U;s:U\\)"},
        {"a polar curve named rho keeps its name",
         {"rho courbe en polaires: rho=1+cos(t), t décrivant [0,6] (40 points, repère Roxy)"},
         "rho",
         "\\rho;s:rho\\ courbe en polaires: \\~r;s:~r\\=\\1+cos(~q);s:~q\\, \\~q;s:~q\\ "
         "décrivant [\\0\\,\\6\\]\r (\\40\\ points, repère \\Roxy;s:Roxy\\)"},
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
    };
    for (const CasRappel& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        for (const std::string& l : c.lignes)
            Applique(l);
        const int i = Objet(c.objet);
        ASSERT_NE(i, 0);
        const std::string rappel = Cp(c.rappel);
        EXPECT_EQ(PhraseObjetSansAttributs(*f, i), rappel);
        EXPECT_EQ(Compte(PHRASEOBJETSANSATTRIBUTS, *f, i), rappel);
        EXPECT_EQ(Compte(PHRASEOBJET, *f, i), c.marques.empty() ? rappel : Cp(c.marques));
        EXPECT_EQ(rappel.find('\xFF'), std::string::npos);
        Mesure().clear();
        EXPECT_EQ(HAUTEURRAPPEL(&*f, std::uint8_t(i)), 1.5);
        EXPECT_EQ(Mesure(), rappel);
    }
    // Numbers that are no object give an empty sentence.
    for (int i : {0, f->NombreObjets + 1, 255}) {
        EXPECT_EQ(Compte(PHRASEOBJETSANSATTRIBUTS, *f, i), "") << i;
        EXPECT_EQ(Compte(PHRASEOBJET, *f, i), "") << i;
    }
}

} // namespace
} // namespace kormila::test
