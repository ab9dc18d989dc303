// The input dialog's description for every construction code, and what the
// engine does with its lines.
#include <regex>
#include <string>
#include <vector>

#include "builder_table.h"
#include "input_dialog.h"
#include "language_fixture.h"
#include "prototypes.h"
#include "view_fixture.h"

namespace kormila {
namespace {

using test::FigureVue;

struct LigneAttendue {
    int id = 0, longueur = 0, genre = 0;
    bool dessus = false, expression = false, vide = false;
};
struct Attendu {
    int aide = 0, courante = 1;
    std::vector<LigneAttendue> lignes;
};

std::string Ligne(int code) {
    for (const char* r : test::kTableConstructeurs)
        if (std::stoi(r) == code)
            return std::string(r).substr(std::string(r).find('|') + 1);
    return {};
}

// Reads a row of the builder table: "4474 (4, 7); 4434 (4, 0) above; hint 4405; ...".
Attendu Lit(int code) {
    Attendu a;
    std::string texte = Ligne(code);
    if (texte.rfind("as ", 0) == 0)
        texte = Ligne(std::stoi(texte.substr(3)));
    const std::regex ligne(R"((\d{4}) \((\d+), (\d+)\)(.*))");
    std::size_t p = 0;
    while (p <= texte.size()) {
        std::size_t q = texte.find("; ", p);
        if (q == std::string::npos)
            q = texte.size();
        const std::string item = texte.substr(p, q - p);
        p = q + 2;
        std::smatch m;
        if (item.rfind("hint ", 0) == 0) {
            a.aide = std::stoi(item.substr(5));
        } else if (item.rfind("current line ", 0) == 0) {
            a.courante = std::stoi(item.substr(13));
        } else if (item == "point pair lines") {
            a.lignes.push_back({4530, 80, 1, true});
            a.lignes.push_back({4531, 80, 0, true});
        } else if (item == "display lines") {
            a.lignes.push_back({4618, 10, 94});
            a.lignes.push_back({4617, 4, 0});
        } else if (item == "key line") {
            a.lignes.push_back({4622, 7, 97});
        } else if (item == "command name line") {
            a.lignes.push_back({4538, 4, 0});
        } else if (std::regex_match(item, m, ligne)) {
            LigneAttendue l{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
            const std::string reste = m[4];
            l.dessus = reste.find("above") != std::string::npos;
            l.expression = l.genre == 95 || reste.find("expression flag") != std::string::npos;
            l.vide = reste.find("may stay empty") != std::string::npos;
            // A model sentence is capped at what a line can hold.
            if (l.id == 4501)
                l.longueur = 80;
            a.lignes.push_back(l);
        }
    }
    return a;
}

TEST(DialogueSaisie, EveryCodeMatchesItsBuilderTable) {
    for (const char* r : test::kTableConstructeurs) {
        const int code = std::stoi(r);
        const Attendu a = Lit(code);
        FigureVue f;
        f->CommandeEnCours = static_cast<std::uint16_t>(code);
        InitDialogueBoiteSaisie(*f);
        ASSERT_NE(f->DialogueFigure, nullptr);
        const auto& d = *f->DialogueFigure;
        SCOPED_TRACE(code);
        EXPECT_EQ(d.TitreDialogue, 4000 + code);
        EXPECT_EQ(d.IdAide, a.aide);
        EXPECT_EQ(d.LigneCourante, a.courante);
        EXPECT_EQ(d.CommandeDialogue, code);
        EXPECT_FALSE(d.EstPrototype);
        ASSERT_EQ(d.DerniereLigne, a.lignes.size());
        for (std::size_t k = 0; k < a.lignes.size(); ++k) {
            const auto& l = d.LignesDialogue[k + 1];
            const auto& e = a.lignes[k];
            SCOPED_TRACE(e.id);
            EXPECT_EQ(l.IdLibelle, e.id);
            EXPECT_EQ(l.LongueurMaxi, e.longueur);
            EXPECT_EQ(l.GenreSelection, e.genre);
            EXPECT_EQ(l.LibelleACote, !e.dessus);
            EXPECT_EQ(l.EstExpression, e.expression);
            EXPECT_EQ(l.PeutEtreVide, e.vide);
        }
        // No user frame or unit: only the angle and open/closed choices stand in front.
        const bool angle =
            std::string(" 12 33 36 67 72 83 84 176 ")
                .find(std::string(1, ' ').append(std::to_string(code)).append(1, ' ')) !=
            std::string::npos;
        EXPECT_EQ(d.LignesDialogue[0].IdLibelle, code == 117 ? 4625 : angle ? 4609 : 0);
        EXPECT_FALSE(d.LigneUnite);
        LibereDialogueFigure(*f);
    }
    // A code no builder names, and a command above the menu codes, get no lines.
    FigureVue f;
    for (std::uint16_t c : {123, 300}) {
        f->CommandeEnCours = c;
        InitDialogueBoiteSaisie(*f);
        EXPECT_EQ(f->DialogueFigure->DerniereLigne, 0);
        EXPECT_EQ(f->DialogueFigure->TitreDialogue, c < 1000 ? 4000 + c : 0);
    }
    LibereDialogueFigure(*f);
    EXPECT_EQ(f->DialogueFigure, nullptr);
}

std::string Texte(const Figure& f, int k) {
    return std::string(
        f.DialogueFigure->LignesDialogue[static_cast<std::size_t>(k)].TexteLigne.view());
}

TEST(DialogueSaisie, FrontListsAndUnitLineFollowTheFigure) {
    FigureVue f;
    f->CommandeEnCours = 12; // an angle code
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].IdLibelle, 4609);
    EXPECT_EQ(Texte(*f, 0), "radian;degr\xe9");
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].LongueurMaxi, 6);

    const int r = f.Ajoute(7, 92, "R", {0, 0, 1, 0, 0, 1});
    f.Ajoute(10, 93, "u", {2});
    f->RepereParDefaut = static_cast<std::uint8_t>(r);
    f->ObjetsFigure[static_cast<std::size_t>(r)].Drapeaux = kDrapeauAccesInterdit;
    f->CommandeEnCours = 9;
    InitDialogueBoiteSaisie(*f);
    // The forbidden default frame gives way to Roxy, in the figure itself.
    EXPECT_EQ(f->RepereParDefaut, 4);
    EXPECT_EQ(Texte(*f, 0), "Roxy");
    f->ObjetsFigure[static_cast<std::size_t>(r)].Drapeaux = 0;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[0].IdLibelle, 4607);
    EXPECT_EQ(Texte(*f, 0), "Roxy;R");
    ASSERT_TRUE(f->DialogueFigure->LigneUnite);
    EXPECT_EQ(f->DialogueFigure->LignesDialogue[4].IdLibelle, 4608);
    EXPECT_EQ(Texte(*f, 4), "Uoxy;u");
    LibereDialogueFigure(*f);
}

TEST(DialogueSaisie, DefaultNamesAndCopyOptions) {
    FigureVue f;
    f->CommandeEnCours = 96;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 3), "Af0");
    f.Ajoute(8, 115, "Af0", {1});
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 3), "Af1");
    f->CommandeEnCours = 119;
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 2), "Cm0");

    f->CommandeEnCours = 172;
    f->ModeCopie = core::CountedString<2>::from("NU", core::Overflow::Cut);
    f->MillimetresCopie = 10;
    InitDialogueBoiteSaisie(*f);
    const auto& d = *f->DialogueFigure;
    EXPECT_EQ(d.GenrePremiereLigne, '1');
    EXPECT_EQ(d.LignesDialogue[0].IdLibelle, 4455);
    EXPECT_EQ(Texte(*f, 0), "Non;Oui");
    EXPECT_EQ(d.DerniereLigne, 2);
    EXPECT_EQ(Texte(*f, 1), "10");
    EXPECT_EQ(Texte(*f, 2), "aucun");
    EXPECT_EQ(d.LignesDialogue[3].IdLibelle, 4527);
    EXPECT_EQ(Texte(*f, 3), "unit\xe9 de longueur Uoxy;largeur de l'image");
    LibereDialogueFigure(*f);
}

TEST(DialogueSaisie, ANameReplacesTheSelectionOnlyWhenItFits) {
    FigureVue f;
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "A"), 0); // no description
    f->CommandeEnCours = 90;
    InitDialogueBoiteSaisie(*f);
    auto& d = *f->DialogueFigure;
    d.LignesDialogue[1].TexteLigne = core::CountedString<80>::from("X", core::Overflow::Cut);
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "AB"), 3);
    EXPECT_EQ(Texte(*f, 1), "X");

    d.LigneCourante = 2;
    d.LignesDialogue[2].TexteLigne = core::CountedString<80>::from("2*AB+C", core::Overflow::Cut);
    d.DebutSelection = 2, d.FinSelection = 4;
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "xyz"), 5);
    EXPECT_EQ(Texte(*f, 2), "2*xyz+C");
    EXPECT_EQ(d.FinSelection, 5);
    // A selection that fills the line leaves room for what replaces it.
    d.LigneCourante = 3;
    d.LignesDialogue[3].TexteLigne = core::CountedString<80>::from("ABCD", core::Overflow::Cut);
    d.DebutSelection = 0, d.FinSelection = 4;
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "EF"), 2);
    EXPECT_EQ(Texte(*f, 3), "EF");
    // Selection bounds past the text are brought back to it.
    d.DebutSelection = 40, d.FinSelection = 60;
    EXPECT_EQ(AjouteLigneDialogueFigure(*f, "G"), 3);
    EXPECT_EQ(Texte(*f, 3), "EFG");
    LibereDialogueFigure(*f);
}

class DialogueTexte : public test::TexteFigure {};

TEST_F(DialogueTexte, ExpressionsArePreparedOrRefusedWithTheirMessage) {
    f->CommandeEnCours = 150;
    InitDialogueBoiteSaisie(*f);
    auto& d = *f->DialogueFigure;
    d.LigneCourante = 3;
    d.LignesDialogue[3].TexteLigne =
        core::CountedString<80>::from("  u(n-1)+1 ", core::Overflow::Cut);
    d.LignesDialogue[4].TexteLigne = core::CountedString<80>::from("n", core::Overflow::Cut);
    bool ok = true;
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(test::BoitesMontrees().size(), 1u);
    EXPECT_EQ(test::BoitesMontrees()[0].texte,
              "Le nom d'une suite est limit\xe9 \xe0 1 caract\xe8re autre que n.");
    d.LignesDialogue[4].TexteLigne = core::CountedString<80>::from("u", core::Overflow::Cut);
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(test::BoitesMontrees().size(), 1u);
    EXPECT_NE(std::string(d.Expression.view()).find('\\'), std::string::npos);

    f->CommandeEnCours = 90;
    InitDialogueBoiteSaisie(*f);
    f->DialogueFigure->LigneCourante = 2;
    f->DialogueFigure->LignesDialogue[2].TexteLigne =
        core::CountedString<80>::from("x^2", core::Overflow::Cut);
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::BoitesMontrees().back().texte, "Il faut choisir le nom de la variable muette.");
    f->DialogueFigure->LignesDialogue[2].TexteLigne.clear();
    PrepareExpressionDialogueFigure(*f, ok);
    EXPECT_FALSE(ok); // empty: no message
    EXPECT_EQ(test::BoitesMontrees().size(), 2u);
    LibereDialogueFigure(*f);
}

TEST_F(DialogueTexte, ModifyingAnObjectShowsItsDefinitionInTheSecondStep) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "I milieu du segment [AB]"}), 0);
    f->CommandeEnCours = 139;
    f->ObjetModifie = static_cast<std::uint8_t>(ObjetDeNom(*f, "I"));
    InitDialogueBoiteSaisie(*f);
    EXPECT_EQ(Texte(*f, 1), "I");
    ActualiseApresSaisie(*f);
    EXPECT_EQ(f->CommandePrecedente, 139);
    EXPECT_EQ(f->CommandeEnCours, 18);
    InitDialogueBoiteSaisie(*f); // the host resends the command
    const auto& d = *f->DialogueFigure;
    EXPECT_EQ(d.LignesDialogue[1].IdLibelle, 4435);
    EXPECT_EQ(d.LignesDialogue[2].IdLibelle, 4436);
    EXPECT_EQ(Texte(*f, 2), "I");
    EXPECT_FALSE(Texte(*f, 1).empty());
    // Cancelled, then another command: a fresh description.
    LibereDialogueFigure(*f);
    f->CommandePrecedente = 18;
    f->CommandeEnCours = 2;
    InitDialogueBoiteSaisie(*f);
    EXPECT_TRUE(Texte(*f, 1).empty());
    LibereDialogueFigure(*f);
}

TEST_F(DialogueTexte, PilotingShowsTheStepExpressionUnlessTheStepDrifted) {
    ASSERT_EQ(Execute({"A point libre"}), 0); // step expression "0.01"
    const int a = ObjetDeNom(*f, "A");
    const auto& o = f->ObjetsFigure[static_cast<std::size_t>(a)];
    Real6& pas = SlotValeur(*f, a, o.NombreValeurs);
    f->ObjetPilote = static_cast<std::uint8_t>(a);
    f->CommandeEnCours = 163;
    struct Cas {
        Real6 tenu;
        const char* ligne;
    };
    // Within a tenth of the expression's value the expression shows, else the step held.
    for (const Cas c : {Cas{0.01, "0.01"}, Cas{0.0109, "0.01"}, Cas{0.0091, "0.01"},
                        Cas{0.0115, "0.0115"}, Cas{-0.01, "-0.01"}}) {
        pas = c.tenu;
        InitDialogueBoiteSaisie(*f);
        EXPECT_EQ(Texte(*f, 1), c.ligne) << c.tenu;
    }
    LibereDialogueFigure(*f);
}

TEST_F(DialogueTexte, APrototypeCommandNamesItsGivensAndKeepsItsTexts) {
    ServicePrototypes() = PrototypesDuLangage();
    ASSERT_EQ(
        Execute({"Début de [Milieu]", "A point donné", "B point donné", "I milieu du segment [AB]",
                 "Description de l'interface", "I milieu de A et B", "Premier point",
                 "Second point", "Le milieu", "Une aide", "sur deux lignes", "Fin de [Milieu]"}),
        0);
    f->CommandeEnCours = 1001;
    InitDialogueBoiteSaisie(*f);
    auto* d = f->DialogueFigure;
    ASSERT_TRUE(d->EstPrototype);
    EXPECT_EQ(d->CommandeDialogue, 167);
    ASSERT_EQ(d->DerniereLigne, 3);
    const char* libelles[] = {"Premier point", "Second point", "Le milieu"};
    for (int k = 1; k <= 3; ++k) {
        const auto& l = d->LignesDialogue[static_cast<std::size_t>(k)];
        EXPECT_EQ(l.TexteLibelle.view(), libelles[k - 1]);
        EXPECT_EQ(l.IdLibelle, 1);
    }
    ASSERT_NE(d->TitrePrototype, nullptr);
    EXPECT_STREQ(d->TitrePrototype, "Milieu");
    ASSERT_NE(d->TexteAidePrototype, nullptr);
    EXPECT_STREQ(d->TexteAidePrototype, "Une aide\r\nsur deux lignes");
    // The texts belong to the description: they outlive the table they came from.
    LiberePrototypes(*f);
    EXPECT_STREQ(d->TitrePrototype, "Milieu");
    EXPECT_STREQ(d->TexteAidePrototype, "Une aide\r\nsur deux lignes");
    LibereDialogueFigure(*f);
}

} // namespace
} // namespace kormila
