// Deleting and protecting objects case by case, as the host reaches them: the
// figure window's commands 140, 146 and 159 with their chosen set, the undo
// command 141, and the history line "Supprimer" of a figure text. Each case
// reads back what the user or the host can see: the objects left, the undo
// snapshots, the modified flag, the boxes shown, the figure's references.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "change_fixture.h"
#include "datum_values.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "host_window.h"
#include "kormila.h"
#include "number_text.h"
#include "style.h"
#include "undo_store.h"

namespace kormila {
namespace {

using test::Cp;

// A, B at (0, 0) and (4, 0), and the segment [AB] (objects 9, 10, 11).
constexpr const char* kAB = "A point libre\n   Objet libre A, paramètres: 0, 0\n"
                            "B point libre\n   Objet libre B, paramètres: 4, 0\n";
const std::string kFB = std::string(kAB) + "Segment [AB]\n";
// A, B and the circle c through B, protected.
const std::string kFC =
    std::string(kAB) + "c cercle de centre A passant par B\nObjets protégés: c\n";

// A comment too long for a snapshot: no undo snapshot can be filed.
void TropLong(Figure& f) {
    f.CommentaireFigure = DupliqueTexteFigure(std::string(60000, 'x').c_str());
}

struct Cas {
    const char* quoi;
    std::string texte; // the figure, in UTF-8
    // "140 A,B" a command with the set of those objects (names, or numbers
    // written "#n"); "ligne ..." a history line; "141" undo.
    std::vector<std::string> actions;
    // What is read back after the last action: "resultat | objects left |
    // snapshots | modified | boxes", then one "key=value" per probe.
    std::string attendu;
    std::vector<std::string> sondes = {};
    // Run before the actions, on the figure made from the text.
    void (*prepare)(Figure&) = nullptr;
};

class SuppressionCas : public test::FenetreFigure {
protected:
    void SetUp() override {
        FenetreFigure::SetUp();
        InitFrigo();
    }
    void TearDown() override {
        OublieClichesFigure(f.get());
        FenetreFigure::TearDown();
    }

    std::string Noms() {
        std::string s;
        for (int i = 9; i <= f->NombreObjets; ++i)
            s.append(s.empty() ? "" : ",").append(NomObjet(*f, i).view());
        return s;
    }
    int Numero(const std::string& nom) {
        return nom[0] == '#' ? std::stoi(nom.substr(1)) : Objet(nom);
    }
    bool Commande(UINT commande, const std::string& liste) {
        std::array<std::uint8_t, 32> octets{};
        std::stringstream s(liste);
        for (std::string nom; std::getline(s, nom, ',');) {
            const int i = Numero(nom);
            EXPECT_NE(i, 0) << nom;
            octets[std::size_t(i) / 8] |= std::uint8_t(1u << (i % 8));
        }
        return Envoie(WM_COMMAND, commande, reinterpret_cast<LPARAM>(octets.data()));
    }
    std::string Sonde(const std::string& sonde) {
        const auto deux = sonde.find(':');
        const std::string cle = sonde.substr(0, deux);
        const std::string arg = deux == std::string::npos ? "" : sonde.substr(deux + 1);
        const ObjetFigure* o =
            arg.empty() ? nullptr : &f->ObjetsFigure[std::size_t(Numero(Cp(arg)))];
        std::string v;
        if (cle == "unite")
            v = std::to_string(o->UniteObjet);
        else if (cle == "colle")
            v = std::to_string(o->PointColle);
        else if (cle == "cadre")
            v = std::to_string(o->CadreLimite);
        else if (cle == "defauts")
            v = std::to_string(f->UniteParDefaut) + "/" + std::to_string(f->RepereParDefaut);
        else if (cle == "impression")
            v = std::to_string(f->CadreImpression) + "/" + std::to_string(f->CadreCopie);
        else if (cle == "protege") // bits 1 and 6
            v = std::to_string((o->Drapeaux >> 1) & 1) + std::to_string((o->Drapeaux >> 6) & 1);
        else if (cle == "valeur") {
            Real6 r = 0;
            std::uint16_t e = 0;
            CalculValeurDonnee(*f, Cp(arg), 1, r, e);
            v = e ? "erreur " + std::to_string(e) : TexteReel(r).str();
        } else if (cle == "texte")
            v = test::TexteEntier(*f).find(Cp(arg)) != std::string::npos ? "oui" : "non";
        else if (cle == "annul")
            v = std::to_string(f->AnnulationPossible) + std::to_string(f->RetablissementPossible);
        else if (cle == "numero")
            v = std::to_string(Objet(Cp(arg)));
        else if (cle == "x") // the object's first value
            v = TexteReel(ValeurObjet1(*f, Numero(Cp(arg)))).str();
        else if (cle == "pilote")
            v = std::to_string(f->ObjetPilote);
        else if (cle == "zone")
            v = std::to_string(f->HauteurZoneAffichages);
        else if (cle == "trace") {
            for (int k = 0; k < 256; ++k)
                if (f->SelectionTrace.test(std::size_t(k)))
                    v.append(v.empty() ? "" : ",").append(std::to_string(k));
        } else if (cle == "peint")
            v = peintures > 0 ? "oui" : "non";
        return Cp(sonde) + "=" + v;
    }

    void Verifie(const Cas& c) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        OublieClichesFigure(f.get());
        ASSERT_EQ(Texte(c.texte), 0) << c.texte;
        if (c.prepare)
            c.prepare(*f);
        f->Modifiee = false;
        f->AnnulationPossible = false;
        const std::size_t boitesAvant = win16::MessageBoxHistory().size();
        win16::RunUntilIdle();
        peintures = 0;
        bool r = false;
        for (const std::string& a : c.actions) {
            if (a.starts_with("ligne ")) {
                const std::string l = Cp(a.substr(6));
                unsigned char compte[256] = {std::uint8_t(l.size())};
                std::copy(l.begin(), l.end(), compte + 1);
                r = EXECUTELIGNEFIGURE(f.get(), compte, 1) == 0;
            } else {
                const auto blanc = a.find(' ');
                r = Commande(UINT(std::stoi(a.substr(0, blanc))),
                             blanc == std::string::npos ? "" : Cp(a.substr(blanc + 1)));
            }
            win16::RunUntilIdle();
        }
        std::string boites;
        const auto& h = win16::MessageBoxHistory();
        for (std::size_t k = boitesAvant; k < h.size(); ++k)
            boites.append(boites.empty() ? "" : "; ").append(h[k].caption + ": " + h[k].text);
        std::string vu = std::string(r ? "vrai" : "faux") + " | " + Noms() + " | " +
                         std::to_string(NombreClichesFigure(f.get())) + " | " +
                         (f->Modifiee ? "modif" : "intacte") + " | " + boites;
        for (const std::string& s : c.sondes)
            vu += " | " + Sonde(s);
        EXPECT_EQ(vu, Cp(c.attendu));
    }
};

TEST_F(SuppressionCas, EveryCaseAsTheHostSeesIt) {
    const std::vector<Cas> cas = {
        {"01 an empty set: nothing, not even a snapshot or a redraw",
         kFB,
         {"140 "},
         "faux | A,B,AB | 0 | intacte |  | peint=non",
         {"peint"}},
        {"02 the segment goes with its point; B becomes object 9 with its own values",
         kFB,
         {"140 #9"},
         "vrai | B | 1 | modif |  | numero:B=9 | x:B=4 | numero:AB=0",
         {"numero:B", "x:B", "numero:AB"}},
        {"03 one snapshot, undo on, redo off",
         kFB,
         {"140 A"},
         "vrai | B | 1 | modif |  | annul=10",
         {"annul"}},
        {"04 44 one snapshot only, and one undo brings A and the segment back",
         kFB,
         {"140 A", "141"},
         "vrai | A,B,AB | 1 | modif |  | numero:AB=11",
         {"numero:AB"}},
        {"05 a point a protected circle is built on: refused, named, nothing changes",
         kFC,
         {"140 B"},
         "faux | A,B,c | 0 | intacte | ERREUR: La suppression de B entraînerait\n"
         "celle d'un objet protégé."},
        {"06 the refusal names the first deleted object the protected one is built on",
         std::string(kAB) + "C point libre\nc1 cercle de centre A passant par B\n"
                            "D point libre sur le cercle c1\nc2 cercle de centre D passant par C\n"
                            "Objets protégés: c2\n",
         {"140 B"},
         "faux | A,B,C,c1,D,c2 | 0 | intacte | ERREUR: La suppression de D entraînerait\n"
         "celle d'un objet protégé."},
        {"07 a vector is named vec(u)",
         "vec(u) (2,3) (repère Roxy)\nA point libre\n"
         "B image de A par la translation de vecteur vec(u)\n"
         "Objets protégés: B\n",
         {"140 #9"},
         "faux | u,A,B | 0 | intacte | ERREUR: La suppression de vec(u) entraînerait\n"
         "celle d'un objet protégé."},
        {"08 protected except from a redefinition guards it too",
         std::string(kAB) + "c cercle de centre A passant par B\n"
                            "Protéger c sauf d'une redéfinition\n",
         {"140 B"},
         "faux | A,B,c | 0 | intacte | ERREUR: La suppression de B entraînerait\n"
         "celle d'un objet protégé."},
        {"09 the limited-reminder bit alone does not guard",
         std::string(kAB) + "c cercle de centre A passant par B\n",
         {"140 B"},
         "vrai | A | 1 | modif | ",
         {},
         [](Figure& f) { f.ObjetsFigure[11].Drapeaux = 0x80; }},
        {"10 a protected object chosen itself is deleted",
         kFC,
         {"140 c"},
         "vrai | A,B | 1 | modif | "},
        {"11 what is built on a dependent goes too",
         std::string(kAB) + "M milieu du segment [AB]\nd droite parallèle à (AB) passant par M\n"
                            "C point libre\n",
         {"140 A"},
         "vrai | B,C | 1 | modif | "},
        {"12 a predefined object stays, what is built on it goes",
         "P point libre sur la droite ox\nQ point libre\n",
         {"140 #2"},
         "vrai | Q | 1 | modif |  | numero:ox=2 | numero:Q=9",
         {"numero:ox", "numero:Q"}},
        {"13 predefined objects only: nothing goes, yet it is done",
         "",
         {"140 Roxy"},
         "vrai |  | 1 | modif |  | peint=oui",
         {"peint"}},
        {"14 a deleted cadre leaves its objects unlimited",
         std::string(kAB) + "K cadre de diagonale [AB]\nC point libre\nD point libre\n"
                            "E point libre\nDessins limités au cadre K: C, D, E\n",
         {"140 K"},
         "vrai | A,B,C,D,E | 1 | modif |  | cadre:C=0 | cadre:E=0 | "
         "texte:Dessins limités=non",
         {"cadre:C", "cadre:E", "texte:Dessins limités"}},
        {"15 a unit reference above the deleted object moves down",
         "Z point libre\nU unité de longueur (vecteur unitaire vec(i))\nA point libre\n"
         "c cercle de centre A et de rayon 2 (unité U)\n",
         {"140 Z"},
         "vrai | U,A,c | 1 | modif |  | unite:c=9",
         {"unite:c"}},
        {"16 a sticking point follows its target",
         "Z point libre\nP point libre\nQ point libre\nLe point P doit coller au point Q\n",
         {"140 Z"},
         "vrai | P,Q | 1 | modif |  | colle:P=10",
         {"colle:P"}},
        {"17 a deleted sticking target leaves the point unstuck",
         "Z point libre\nP point libre\nQ point libre\nLe point P doit coller au point Q\n",
         {"140 Q"},
         "vrai | Z,P | 1 | modif |  | colle:P=0",
         {"colle:P"}},
        {"18 an expression follows its renumbered objects",
         "Z point libre\n" + std::string(kAB) + "d = AB\n",
         {"140 Z"},
         "vrai | A,B,d | 1 | modif |  | valeur:d=4 | texte:d = AB=oui",
         {"valeur:d", "texte:d = AB"}},
        {"19 the piloted object deleted: none piloted",
         std::string(kAB) + "Objet libre actif au clavier: B\n",
         {"140 B"},
         "vrai | A | 1 | modif |  | pilote=0",
         {"pilote"}},
        {"20 an object before the piloted one deleted: it moves down",
         std::string(kAB) + "Objet libre actif au clavier: B\n",
         {"140 A"},
         "vrai | B | 1 | modif |  | pilote=9",
         {"pilote"}},
        {"21 a deleted default unit or frame leaves 0",
         std::string(kAB) + "U unité de longueur (vecteur unitaire vec(A,B))\n"
                            "Unité de longueur par défaut: U\n"
                            "R repère (A,vec(i),vec(j)) (graduations: 1,1)\nRepère par défaut: R\n",
         {"140 U,R"},
         "vrai | A,B | 1 | modif |  | defauts=0/0 | valeur:AB=erreur 550",
         {"defauts", "valeur:AB"}},
        {"22 print and copy cadres follow their object",
         "Z point libre\n" + std::string(kAB) +
             "K cadre de diagonale [AB]\n"
             "Paramètres d'impression : couleur, largeur de l'image égale à 100 mm, limitée à K\n"
             "Paramètres de copie ajustée : couleur, largeur de l'image égale à 100 mm, "
             "limitée à K\n",
         {"140 Z"},
         "vrai | A,B,K | 1 | modif |  | impression=11/11",
         {"impression"}},
        {"23 a deleted print and copy cadre leaves the window",
         "Z point libre\n" + std::string(kAB) +
             "K cadre de diagonale [AB]\n"
             "Paramètres d'impression : couleur, largeur de l'image égale à 100 mm, limitée à K\n"
             "Paramètres de copie ajustée : couleur, largeur de l'image égale à 100 mm, "
             "limitée à K\n",
         {"140 K"},
         "vrai | Z,A,B | 1 | modif |  | impression=0/0",
         {"impression"}},
        {"24 25 the trace selection follows, and keeps no predefined object",
         std::string(kAB) + "C point libre\nSélection pour trace: A, C\n",
         {"140 B"},
         "vrai | A,C | 1 | modif |  | trace=9,10",
         {"trace"},
         [](Figure& f) { f.SelectionTrace.set(1); }},
        {"26 the later objects move down",
         kFB + "C point libre\n",
         {"140 B"},
         "vrai | A,C | 1 | modif |  | numero:C=10",
         {"numero:C"}},
        {"28 the last display deleted: no display zone",
         "x réel libre\na affichage du scalaire x (2 décimales)\n",
         {"140 a"},
         "vrai | x | 1 | modif |  | zone=0",
         {"zone"}},
        {"29 a display left: the zone stays",
         "x réel libre\na affichage du scalaire x (2 décimales)\n"
         "b affichage du scalaire x (3 décimales)\n",
         {"140 a"},
         "vrai | x,b | 1 | modif |  | zone=50",
         {"zone"}},
        {"30 the figure is redrawn from scratch",
         kFB,
         {"140 A"},
         "vrai | B | 1 | modif |  | peint=oui",
         {"peint"}},
        {"31 no snapshot can be filed: nothing deleted, nothing said",
         kFB,
         {"140 A"},
         "faux | A,B,AB | 0 | intacte | ",
         {},
         &TropLong},
        {"32 the history line ignores protection, files nothing, draws nothing",
         kFC,
         {"ligne Supprimer B"},
         "vrai | A | 0 | intacte |  | peint=non",
         {"peint"}},
        {"33 the history line leaves the modified flag",
         kFB,
         {"ligne Supprimer A"},
         "vrai | B | 0 | intacte | "},
        {"34 the history line deleting a cadre leaves its objects unlimited",
         std::string(kAB) + "K cadre de diagonale [AB]\nC point libre\nD point libre\n"
                            "E point libre\nDessins limités au cadre K: C, D, E\n",
         {"ligne Supprimer K"},
         "vrai | A,B,C,D,E | 0 | intacte |  | cadre:C=0 | cadre:E=0",
         {"cadre:C", "cadre:E"}},
        {"35 the history line naming nothing known deletes nothing",
         kFB,
         {"ligne Supprimer Q"},
         "vrai | A,B,AB | 0 | intacte | "},
        {"38 protecting nothing: false, no snapshot",
         kFB,
         {"146 "},
         "faux | A,B,AB | 0 | intacte | "},
        {"39 protecting: a snapshot, modified, both flagged, written in the text",
         kFB,
         {"146 A,B"},
         "vrai | A,B,AB | 1 | modif |  | protege:A=10 | protege:B=10 | "
         "texte:Objets protégés: A, B=oui",
         {"protege:A", "protege:B", "texte:Objets protégés: A, B"}},
        {"40 protecting clears protected except from a redefinition",
         std::string(kAB) + "Protéger A sauf d'une redéfinition\n",
         {"146 A"},
         "vrai | A,B | 1 | modif |  | protege:A=10",
         {"protege:A"}},
        {"41 unprotecting clears both bits",
         kAB,
         {"159 A"},
         "vrai | A,B | 1 | modif |  | protege:A=00",
         {"protege:A"},
         [](Figure& f) { f.ObjetsFigure[9].Drapeaux |= 0x42; }},
        {"42 protection goes on without a snapshot",
         kAB,
         {"146 A"},
         "vrai | A,B | 0 | modif |  | protege:A=10",
         {"protege:A"},
         &TropLong},
        {"43 a predefined object is unprotected too",
         "",
         {"159 o"},
         "vrai |  | 1 | modif |  | protege:o=00",
         {"protege:o"}},
        {"45 a command object built on A goes with it",
         std::string(kAB) + "T (touche T) garder la trace de A\n",
         {"140 A"},
         "vrai | B | 1 | modif | "},
    };
    for (const Cas& c : cas)
        Verifie(c);
}

// The pools lose exactly what the deleted objects held: the figure is then as if
// built from what is left, and the predefined names stay.
TEST_F(SuppressionCas, ThePoolsLoseTheDeletedObjectsShares) {
    const std::string b = "B point libre\n   Objet libre B, paramètres: 4, 0\n";
    ASSERT_EQ(Texte(b), 0);
    const auto valeurs = f->ValeursUtilisees, noms = f->NomsUtilises;
    InitialiseFigure(*f);
    OublieClichesFigure(f.get());
    ASSERT_EQ(Texte(kFB), 0);
    ASSERT_TRUE(Commande(140, "A"));
    EXPECT_EQ(f->ValeursUtilisees, valeurs);
    EXPECT_EQ(f->NomsUtilises, noms);
    std::string predefinis;
    for (int i = 1; i <= 8; ++i)
        predefinis.append(i > 1 ? "," : "").append(NomObjet(*f, i).view());
    EXPECT_EQ(predefinis, "o,ox,oy,Roxy,i,j,Uoxy,time");
    EXPECT_EQ(Noms(), "B");
}

} // namespace
} // namespace kormila
