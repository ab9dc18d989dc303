#include "prototypes.h"

#include <gtest/gtest.h>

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

std::vector<UINT>& Envois() {
    static std::vector<UINT> envois;
    return envois;
}

class BlocsPrototypes : public test::TexteFigure {
protected:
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
    void TearDown() override {
        LiberePrototypes(*f);
        TexteFigure::TearDown();
        ServicePrototypes() = PrototypesDuLangage();
    }
    std::uint16_t ExecuteUtf8(const std::string& texte) { return Execute(texte); }
    const Prototype* Slot(int k) { return f->Prototypes ? f->Prototypes->slots[k].get() : nullptr; }
    Real6 V(std::string_view nom, int k) { return ValeurObjet(*f, Objet(nom), k); }
    std::string PremiereBoite() { return Boites().empty() ? "" : Boites()[0].texte; }
};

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
    EXPECT_EQ(p->NombreDonnes, 2);
    EXPECT_EQ(p->CodeResultat, 18);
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

TEST_F(BlocsPrototypes, BadBlocksAreRefusedAndLeaveNoSlot) {
    struct Cas {
        std::string texte;
        std::uint16_t erreur;
    };
    const std::string sansFin = "Début de [M]\r\nA point donné\r\n";
    std::string neufDonnees;
    std::vector<std::string> corps, interface;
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
    EXPECT_EQ(ExecuteUtf8(texte), 50 * 10 + 1); // the 51st block's first line
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find("satur"), std::string::npos) << Boites()[0].texte;
    EXPECT_NE(Slot(50), nullptr);
    LiberePrototypes(*f);

    Boites().clear();
    std::vector<std::string> corps = {"A point donné", "B point donné", "I milieu du segment [AB]"};
    corps.push_back("% " + std::string(4990, 'x'));
    EXPECT_NE(ExecuteUtf8(Bloc("Long", "I milieu de A et B", corps)), 0);
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find("trop long"), std::string::npos);
}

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
    Historique() = HistoriqueDuLangage();
    const std::string texte = test::Fixture("prototypes_commandes.txt");
    test::FigureLue lue(texte);
    ASSERT_EQ(lue.ligneArret, 0) << PremiereBoite();
    const std::string ecrit = lue.Texte();
    ASSERT_EQ(lue.erreur, 0);
    EXPECT_EQ(ecrit, texte);
    test::FigureLue relue(ecrit);
    ASSERT_EQ(relue.ligneArret, 0);
    EXPECT_EQ(relue.Texte(), ecrit);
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
    EXPECT_DOUBLE_EQ(V("K", 2), 3);
}

// Objects made by a prototype may be the givens and the result of a new one.
TEST_F(Dialogue, ObjectsMadeByAPrototypeMayBeGivenOrResult) {
    ASSERT_TRUE(Cree("Centre", "A, B", "I", "I centre de A et B")) << PremiereBoite();
    ASSERT_EQ(Ligne("N centre de A et C"), 0) << PremiereBoite();
    ASSERT_EQ(Entree("N").IndicePrototype, 1);
    ASSERT_EQ(Ligne("H centre de N et B"), 0) << PremiereBoite();
    Boites().clear();
    ASSERT_TRUE(Cree("Suite", "N, B", "H", "H suite de N et B")) << PremiereBoite();
    ASSERT_TRUE(Cree("Double", "A, C", "H", "H double de A et C")) << PremiereBoite();
    ASSERT_EQ(Ligne("P point libre"), 0);
    ASSERT_EQ(Ligne("Objet libre P, paramètres: 2, 6"), 0);
    ASSERT_EQ(Ligne("K double de B et P"), 0) << PremiereBoite();
    // H = ((A + C) / 2 + B) / 2 with A := B = (4, 0) and C := P = (2, 6).
    EXPECT_DOUBLE_EQ(V("K", 1), 3.5);
    EXPECT_DOUBLE_EQ(V("K", 2), 1.5);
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
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.titre);
        Boites().clear();
        EXPECT_FALSE(Cree(c.titre, c.donnees, c.resultat, c.modele));
        EXPECT_EQ(f->Prototypes, nullptr);
        EXPECT_FALSE(Boites().empty());
    }
    EXPECT_TRUE(Envois().empty());
}

TEST_F(Dialogue, MoreThanEightGivensAreRefused) {
    std::string lignes;
    for (int k = 1; k <= 9; ++k)
        lignes += "x" + std::to_string(k) + " réel libre\r\n";
    ASSERT_EQ(Execute(lignes), 0);
    EXPECT_FALSE(Cree("Neuf", "x1, x2, x3, x4, x5, x6, x7, x8, x9", "k", "k de x1"));
    ASSERT_FALSE(Boites().empty());
    EXPECT_NE(Boites()[0].texte.find('8'), std::string::npos);
}

} // namespace
} // namespace kormila
