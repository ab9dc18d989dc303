#include "creation_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "accessors.h"
#include "catalogue.h"
#include "error_report.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "figure_state.h"
#include "figure_text_writer.h"
#include "interpreter.h"
#include "kormila/dialog_description.h"
#include "language_fixture.h"
#include "prototypes.h"
#include "random_source.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

class Creation : public ::testing::Test {
protected:
    void SetUp() override { InitialiseHasard(11); }
    void TearDown() override {
        Fenetres() = {};
        ServicePrototypes() = PrototypesDuLangage();
        InitUniteSauvegarde();
    }

    std::uint16_t Demande(std::uint8_t code, std::string_view donnees, std::uint8_t mode = 1) {
        ContexteCreation d;
        d.CodeDemande = code;
        d.ModeCreation = mode;
        d.DepuisPhrase = mode == kModeTexte || mode == kModePrototype;
        d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
        d.NouvelObjet.CodeConstruction = code;
        CreationObjet(*f, d);
        return d.ErreurCreation;
    }
    int Objet(std::string_view nom) { return ObjetDeNom(*f, nom); }
    const ObjetFigure& Entree(std::string_view nom) { return f->ObjetsFigure[Objet(nom)]; }
    // A, B, C, D on the corners of the unit square, read from left to right.
    void Carre() {
        ASSERT_EQ(Demande(9, "Roxy;0;0;A"), 0);
        ASSERT_EQ(Demande(9, "Roxy;1;0;B"), 0);
        ASSERT_EQ(Demande(9, "Roxy;0;1;C"), 0);
        ASSERT_EQ(Demande(9, "Roxy;1;1;D"), 0);
    }

    test::FigureDeTest f;
};

TEST_F(Creation, DataTextsMakeComputedObjectsOfEachGenre) {
    Carre();
    struct Ligne {
        std::uint8_t code;
        const char* donnees;
        const char* nom;
    };
    const Ligne lignes[] = {
        {47, "AB", "[AB]"},           {38, "AC", "(AC)"},
        {46, "BD", "[BD)"},           {48, "Uoxy;A;2;c1", "c1"},
        {49, "A;B;c2", "c2"},         {29, "A;B;M"},
        {60, "ABD;P", "P"},           {115, "k", "k"},
        {74, "0 10;t", "t"},          {117, "ferm\xE9;AB;C;h", "h"},
        {45, "Roxy;X+2Y=3;d3", "d3"}, {95, "Roxy;1;2;vec(m)", "vec(m)"},
    };
    for (const Ligne& l : lignes) {
        SCOPED_TRACE(l.donnees);
        const int avant = f->NombreObjets;
        ASSERT_EQ(Demande(l.code, l.donnees), 0) << ArgumentErreur1.view();
        EXPECT_EQ(f->NombreObjets, avant + 1);
        const ObjetFigure& o = f->ObjetsFigure[f->NombreObjets];
        EXPECT_EQ(o.CodeConstruction, l.code);
        EXPECT_EQ(o.GenreObjet, GenreCommande(l.code));
        EXPECT_FALSE(o.NonValide) << o.MotifNonValidite << " " << ArgumentErreur1.view();
        if (l.nom) {
            EXPECT_EQ(Objet(l.nom), f->NombreObjets);
        }
    }
    EXPECT_EQ(ValeurObjet1(*f, Objet("D")), 1);
    EXPECT_EQ(ValeurObjet2(*f, Objet("D")), 1);
}

TEST_F(Creation, RedefinitionKeepsLabelStyleAndCadreAndRecomputesDependents) {
    Carre();
    ASSERT_EQ(Demande(47, "AB"), 0);
    const int a = Objet("A");
    f->ObjetsFigure[a].StyleObjet = 0x0405;
    f->ObjetsFigure[a].CadreLimite = 3;
    ASSERT_EQ(Demande(9, "Roxy;5;0;A"), 0);
    EXPECT_EQ(Objet("A"), a);
    EXPECT_EQ(f->ObjetsFigure[a].StyleObjet, 0x0405);
    EXPECT_EQ(f->ObjetsFigure[a].CadreLimite, 3);
    EXPECT_EQ(ValeurObjet1(*f, a), 5);
    EXPECT_FALSE(Entree("[AB]").NonValide);
}

// Each pool exactly full refuses the request with 519 and changes nothing;
// one element of room more lets it through.
TEST_F(Creation, PoolLimitsRefuseWithoutTouchingTheFigure) {
    Carre();
    struct Pool {
        const char* nom;
        std::uint16_t Figure::*compteur;
        std::size_t limite;
        std::size_t besoin;
    };
    // A polygon of three vertices: 0 values, 3 antecedents, a 1-character name, 3 points.
    const Pool pools[] = {
        {"antecedents", &Figure::AntecedentsUtilises, kLimiteAntecedents, 3},
        {"noms", &Figure::NomsUtilises, kLimiteNoms, 1},
        {"points", &Figure::PointsUtilises, kLimitePoints, 3},
    };
    for (const Pool& p : pools) {
        SCOPED_TRACE(p.nom);
        const std::uint16_t vrai = (*f).*p.compteur;
        (*f).*p.compteur = static_cast<std::uint16_t>(p.limite - p.besoin + 1);
        const std::string avant = test::Etat(*f);
        EXPECT_EQ(Demande(60, "ABD;P"), 519);
        EXPECT_TRUE(test::Etat(*f) == avant);
        (*f).*p.compteur = static_cast<std::uint16_t>(p.limite - p.besoin);
        EXPECT_EQ(Demande(60, "ABD;P"), 0);
        f->NombreObjets = 12; // drop P again
        (*f).*p.compteur = vrai;
    }
    // A point by its coordinates takes 4 values and 2 expressions.
    f->ValeursUtilisees = static_cast<std::uint16_t>(kLimiteValeurs - 3);
    std::string avant = test::Etat(*f);
    EXPECT_EQ(Demande(9, "Roxy;2;2;E"), 519);
    EXPECT_TRUE(test::Etat(*f) == avant);
    f->ValeursUtilisees = static_cast<std::uint16_t>(kLimiteValeurs - 4);
    f->ExpressionsUtilisees = static_cast<std::uint16_t>(kLimiteExpressions - 1);
    avant = test::Etat(*f);
    EXPECT_EQ(Demande(9, "Roxy;2;2;E"), 519);
    EXPECT_TRUE(test::Etat(*f) == avant);
}

// A redefinition that needs more room than the old object gives back is refused
// before the old object's data go.
TEST_F(Creation, RedefinitionPastALimitKeepsTheOldObject) {
    Carre();
    ASSERT_EQ(Demande(47, "AB"), 0);
    f->ValeursUtilisees = static_cast<std::uint16_t>(kLimiteValeurs);
    const std::string avant = test::Etat(*f);
    EXPECT_EQ(Demande(2, "Roxy;A"), 519); // 5 values where A had 4
    EXPECT_TRUE(test::Etat(*f) == avant);
}

TEST_F(Creation, ObjectTableFull) {
    Carre();
    while (f->NombreObjets < kMaxObjets - 1)
        f.Ajoute(8, 115, "k" + std::to_string(f->NombreObjets), {1, 0.1});
    // Lines named by their points are counted before any is made.
    std::string avant = test::Etat(*f);
    EXPECT_EQ(Demande(38, "AB CD"), 553);
    EXPECT_TRUE(test::Etat(*f) == avant);
    ASSERT_EQ(Demande(38, "AB"), 0);
    EXPECT_EQ(f->NombreObjets, kMaxObjets);
    avant = test::Etat(*f);
    EXPECT_EQ(Demande(9, "Roxy;3;3;E"), 519);
    EXPECT_TRUE(test::Etat(*f) == avant);
}

TEST_F(Creation, BackupsStackSoAnInnerOperationKeepsTheOuterOne) {
    Carre();
    const std::string debut = test::Etat(*f);
    SauveEtatFigure(*f);
    ASSERT_EQ(Demande(47, "AB"), 0);
    SauveEtatFigure(*f); // a rename line inside the re-executed text
    ASSERT_EQ(Demande(47, "CD"), 0);
    OublieEtatFigure();
    ASSERT_EQ(Demande(48, "Uoxy;A;2;c1"), 0);
    f->BlocPoints[0].x = 77;
    RestaureEtatFigure(*f); // a later line failed
    EXPECT_TRUE(test::Etat(*f) == debut);
    EXPECT_EQ(ProfondeurSauvegardes(), 0u);
    RestaureEtatFigure(*f); // nothing left: nothing happens
    EXPECT_TRUE(test::Etat(*f) == debut);
    OublieEtatFigure();
    EXPECT_TRUE(test::Etat(*f) == debut);

    // A backup dropped leaves the figure as it is now.
    SauveEtatFigure(*f);
    ASSERT_EQ(Demande(47, "AB"), 0);
    const std::string apres = test::Etat(*f);
    OublieEtatFigure();
    EXPECT_EQ(ProfondeurSauvegardes(), 0u);
    EXPECT_TRUE(test::Etat(*f) == apres);

    // A figure saved without a comment gets none back.
    SauveEtatFigure(*f);
    f->CommentaireFigure = DupliqueTexteFigure("ajout");
    RestaureEtatFigure(*f);
    EXPECT_EQ(f->CommentaireFigure, nullptr);
}

TablePrototypes* TableFactice() {
    static char octet;
    return reinterpret_cast<TablePrototypes*>(&octet);
}

TEST_F(Creation, RestoreFreesWhatTheFailedOperationMadeAndStopsItsClock) {
    static int liberees;
    static std::vector<std::pair<UINT, bool>> minuteries; // id, set (true) or killed
    liberees = 0;
    minuteries.clear();
    ServicePrototypes().LibereTablePrototypes = [](Figure& g) {
        ++liberees;
        g.Prototypes = nullptr;
    };
    Fenetres().SetTimer = [](HWND, UINT id, UINT) -> UINT {
        minuteries.push_back({id, true});
        return id;
    };
    Fenetres().KillTimer = [](HWND, UINT id) -> BOOL {
        minuteries.push_back({id, false});
        return TRUE;
    };
    f->FenetreHote = reinterpret_cast<HWND>(std::uintptr_t(42));
    f->CommentaireFigure = DupliqueTexteFigure("avant");
    SauveEtatFigure(*f);
    f->Prototypes = TableFactice();
    f->HorlogeActive = true;
    LibereTexteFigure(f->CommentaireFigure);
    f->CommentaireFigure = DupliqueTexteFigure("pendant");
    RestaureEtatFigure(*f);
    EXPECT_EQ(liberees, 1);
    EXPECT_EQ(f->Prototypes, nullptr);
    EXPECT_FALSE(f->HorlogeActive);
    ASSERT_EQ(minuteries.size(), 1u);
    EXPECT_EQ(minuteries[0], (std::pair<UINT, bool>{271, false}));
    EXPECT_STREQ(f->CommentaireFigure, "avant");
    LibereTexteFigure(f->CommentaireFigure);
}

TEST_F(Creation, HalfPlanesTakeTheFirstFillingNoObjectUses) {
    Carre();
    auto remplissage = [&](const char* nom) { return (Entree(nom).StyleObjet >> 4) & 0x0F; };
    ASSERT_EQ(Demande(117, "ferm\xE9;AB;C;h1"), 0);
    ASSERT_EQ(Demande(117, "ferm\xE9;AB;C;h2"), 0);
    ASSERT_EQ(Demande(117, "ferm\xE9;AB;C;h3"), 0);
    EXPECT_EQ(remplissage("h1"), 5); // command 34
    EXPECT_EQ(remplissage("h2"), 6); // 35
    EXPECT_EQ(remplissage("h3"), 4); // 36
    for (int v : {1, 2, 3})
        f.Ajoute(1, 1, "Z" + std::to_string(v), {0, 0});
    f->ObjetsFigure[f->NombreObjets - 2].StyleObjet = 1 << 4;
    f->ObjetsFigure[f->NombreObjets - 1].StyleObjet = 2 << 4;
    f->ObjetsFigure[f->NombreObjets].StyleObjet = 3 << 4;
    ASSERT_EQ(Demande(117, "ferm\xE9;AB;C;h4"), 0);
    EXPECT_EQ(remplissage("h4"), 5); // all six in use: 34
}

TEST_F(Creation, InvalidObjectFromTheDialogIsConfirmedOrRefused) {
    Carre();
    static int boites;
    static int reponse;
    boites = 0;
    Fenetres().MessageBox = [](HWND, const char*, const char*, UINT) {
        ++boites;
        return reponse;
    };
    f->CreationNonValides = true;
    // Lines AB and CD are parallel: their intersection is invalid.
    reponse = kIDNO;
    const int avant = f->NombreObjets;
    EXPECT_EQ(Demande(13, "AB;(CD);I", kModeDialogue), kErreurRefusee);
    EXPECT_EQ(boites, 1);
    reponse = kIDYES;
    EXPECT_EQ(Demande(13, "AB;(CD);J", kModeDialogue), 0);
    EXPECT_TRUE(Entree("J").NonValide);
    EXPECT_EQ(boites, 2);
    // From a figure text the invalid object stays, silently.
    EXPECT_EQ(Demande(13, "AB;(CD);K", kModeTexte), 0);
    EXPECT_EQ(boites, 2);
    f->CreationNonValides = false;
    EXPECT_EQ(Demande(13, "AB;(CD);L", kModeDialogue), kErreurRefusee);
    EXPECT_EQ(boites, 3);
    EXPECT_GT(f->NombreObjets, avant);
}

TEST_F(Creation, SeveralObjectsFromOneRequest) {
    Carre();
    // Free points: an error on the second stops before the third.
    ASSERT_EQ(Demande(38, "AB"), 0);
    ASSERT_EQ(Demande(1, "P Q R"), 0);
    EXPECT_NE(Objet("R"), 0);
    const int avant = f->NombreObjets;
    EXPECT_GT(Demande(1, "S Roxy T"), 516);
    EXPECT_EQ(Demande(1, ""), 523); // no name at all is a missing datum, not nothing done
    EXPECT_NE(Objet("S"), 0);
    EXPECT_EQ(Objet("T"), 0);
    EXPECT_EQ(f->NombreObjets, avant + 1);
    // Two intersection points, the first flagged.
    ASSERT_EQ(Demande(48, "Uoxy;A;1;c1"), 0);
    ASSERT_EQ(Demande(48, "Uoxy;B;1;c2"), 0);
    ASSERT_EQ(Demande(16, "c1;c2;M N"), 0);
    EXPECT_TRUE(Entree("M").Drapeaux & kDrapeauBit4);
    EXPECT_FALSE(Entree("N").Drapeaux & kDrapeauBit4);
    ASSERT_EQ(Demande(16, "2;c1;c2;N2"), 0);
    EXPECT_FALSE(Entree("N2").Drapeaux & kDrapeauBit4);
    // Images of two lists, which must have the same length.
    ASSERT_EQ(Demande(29, "A;B C;B1 C1"), 0);
    EXPECT_NE(Objet("B1"), 0);
    EXPECT_NE(Objet("C1"), 0);
    const std::string etat = test::Etat(*f);
    EXPECT_EQ(Demande(29, "A;B C D;B2 C2"), 586);
    EXPECT_TRUE(test::Etat(*f) == etat);
}

// A request for several objects that cannot be made whole makes none of them,
// and says why once; lists the engine can read make every object they name.
TEST_F(Creation, ARequestForSeveralObjectsIsMadeWholeOrRefused) {
    Carre();
    ASSERT_EQ(Demande(48, "Uoxy;A;1;c1"), 0);
    ASSERT_EQ(Demande(48, "Uoxy;B;1;c2"), 0);
    static std::vector<std::string> boites;
    Fenetres().MessageBox = [](HWND, const char* texte, const char* legende, UINT) {
        boites.push_back(std::string(legende) + "|" + texte);
        return kIDOK;
    };
    std::string quatreVingts; // 20 names in exactly 80 characters
    for (int i = 10; i < 30; ++i)
        quatreVingts += " Q" + std::to_string(i);
    ASSERT_EQ(quatreVingts.size(), 80u);
    struct Cas {
        const char* id;
        std::uint8_t code;
        std::string donnees;
        std::uint16_t erreur;
        const char* boite; // what the one box says; none when made
        int nouveaux;
    };
    const Cas cas[] = {
        {"a segment named twice", 47, "ABBA", 543,
         "ERREUR|[BA] ne peut pas \xEAtre cr\xE9\xE9 2 fois", 0},
        {"a line named twice", 38, "ABAB", 543, "ERREUR|(AB) ne peut pas \xEAtre cr\xE9\xE9 2 fois",
         0},
        {"half-lines both ways are two", 46, "ABBA", 0, nullptr, 2},
        {"image lists that hold no name", 29, "A;1B;1C", 622,
         "ERREUR|Le nom d'un objet doit commencer par une lettre.", 0},
        {"what is left of an image list is no name", 29, "A;B-C;B1", 622,
         "ERREUR|Le nom d'un objet doit commencer par une lettre.", 0},
        {"image lists without names", 29, "A;;", 523,
         "ERREUR|Il manque une donn\xE9"
         "e.",
         0},
        {"a third intersection point", 16, "c1;c2;M N P", 553,
         "ERREUR|Trop de cr\xE9"
         "ations",
         0},
        {"an intersection name followed by no name", 16, "c1;c2;M-N", 622,
         "ERREUR|Le nom d'un objet doit commencer par une lettre.", 0},
        {"free points filling the 80 characters", 1, quatreVingts, 0, nullptr, 20},
        {"free points past the 80 characters", 1, quatreVingts + "Z", 553,
         "ERREUR|Trop de cr\xE9"
         "ations",
         0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        SauveEtatFigure(*f); // each case on the same figure
        boites.clear();
        const std::string avant = test::Etat(*f);
        const int nombre = f->NombreObjets;
        EXPECT_EQ(Demande(c.code, c.donnees), c.erreur);
        EXPECT_EQ(f->NombreObjets, nombre + c.nouveaux);
        if (c.boite) {
            EXPECT_TRUE(test::Etat(*f) == avant);
            ASSERT_EQ(boites.size(), 1u);
            EXPECT_EQ(boites[0], c.boite);
        } else {
            EXPECT_TRUE(boites.empty());
        }
        RestaureEtatFigure(*f);
    }
}

TEST_F(Creation, InvalidObjectBoxesNameTheObjectAndItsReason) {
    struct Boite {
        std::string legende, texte;
        UINT style;
    };
    static std::vector<Boite> boites;
    static int reponse;
    Fenetres().MessageBox = [](HWND, const char* texte, const char* legende, UINT style) {
        boites.push_back({legende, texte, style});
        return reponse;
    };
    struct Cas {
        const char* id;
        std::uint16_t erreur;
        bool autorise;
        int reponse;
        std::uint16_t resultat;
        const char* legende;
        const char* texte;
        UINT style;
    };
    const Cas cas[] = {
        {"confirmed", 431, true, kIDYES, 0, "Objet actuellement non valide : M",
         "(les deux cercles ne sont pas s\xE9"
         "cants)\r\n\r\nConfirmez-vous la cr\xE9"
         "ation? (O/N):",
         kMB_YESNO | kMB_TASKMODAL},
        {"not confirmed", 431, true, kIDNO, kErreurRefusee, "Objet actuellement non valide : M",
         "(les deux cercles ne sont pas s\xE9"
         "cants)\r\n\r\nConfirmez-vous la cr\xE9"
         "ation? (O/N):",
         kMB_YESNO | kMB_TASKMODAL},
        {"not allowed", 431, false, kIDOK, kErreurRefusee,
         "Cr\xE9"
         "ation d'objets non valides interdite",
         "  Objet actuellement non valide : M\r\n\r\n(les deux cercles ne sont pas s\xE9"
         "cants)",
         kMB_OK | 0x0010 | kMB_TASKMODAL},
        {"not allowed, cut to 80", 438, false, kIDOK, kErreurRefusee,
         "Cr\xE9"
         "ation d'objets non valides interdite",
         "  Objet actuellement non valide : M\r\n\r\n(la droite est non valide: points confond",
         kMB_OK | 0x0010 | kMB_TASKMODAL},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        boites.clear();
        reponse = c.reponse;
        std::uint16_t e = c.erreur;
        SignaleErreurCreation(nullptr, e, "M", c.autorise);
        EXPECT_EQ(e, c.resultat);
        ASSERT_EQ(boites.size(), 1u);
        EXPECT_EQ(boites[0].legende, c.legende);
        EXPECT_EQ(boites[0].texte, c.texte);
        EXPECT_EQ(boites[0].style, c.style);
    }
}

// A backup goes back only onto the figure it was taken from, and never puts
// back a shared block that the failed operation replaced (and so freed).
TEST_F(Creation, ARestoreKeepsToItsFigureAndToLiveSharedBlocks) {
    test::FigureDeTest g; // binds the services afresh
    static int liberees;
    liberees = 0;
    const ServicesVue vue = Vue();
    Vue().LibereTableTraces = [](TableTracesFigure*& t) {
        ++liberees;
        t = nullptr;
    };
    static char octets[2];
    auto* ancienne = reinterpret_cast<TableTracesFigure*>(&octets[0]);
    auto* nouvelle = reinterpret_cast<TableTracesFigure*>(&octets[1]);

    Carre();
    const std::string gAvant = test::Etat(*g);
    SauveEtatFigure(*f);
    ASSERT_EQ(Demande(47, "AB"), 0);
    RestaureEtatFigure(*g);
    EXPECT_TRUE(test::Etat(*g) == gAvant);
    EXPECT_EQ(ProfondeurSauvegardes(), 1u);
    RestaureEtatFigure(*f);
    EXPECT_EQ(Objet("[AB]"), 0);

    f->TableTraces = ancienne;
    f->DialogueFigure = new DescriptionDialogue{};
    f->TexteErrone = DupliqueTexteFigure("avant");
    SauveEtatFigure(*f);
    ASSERT_EQ(Demande(47, "AB"), 0);
    f->TableTraces = nouvelle; // the old table freed on the way
    delete f->DialogueFigure;
    f->DialogueFigure = new DescriptionDialogue{};
    DescriptionDialogue* dialogue = f->DialogueFigure;
    LibereTexteFigure(f->TexteErrone);
    f->TexteErrone = DupliqueTexteFigure("pendant");
    RestaureEtatFigure(*f);
    EXPECT_EQ(Objet("[AB]"), 0);
    EXPECT_EQ(f->TableTraces, nouvelle);
    EXPECT_EQ(f->DialogueFigure, dialogue);
    EXPECT_STREQ(f->TexteErrone, "pendant");
    EXPECT_EQ(liberees, 0);

    // A table made where there was none goes with the failure.
    f->TableTraces = nullptr;
    SauveEtatFigure(*f);
    f->TableTraces = nouvelle;
    RestaureEtatFigure(*f);
    EXPECT_EQ(f->TableTraces, nullptr);
    EXPECT_EQ(liberees, 1);

    delete f->DialogueFigure;
    f->DialogueFigure = nullptr;
    LibereTexteFigure(f->TexteErrone);
    Vue() = vue;
}

TEST_F(Creation, RedefinitionChecks) {
    Carre();
    ASSERT_EQ(Demande(1, "F"), 0);
    ASSERT_EQ(Demande(105, "F;K;m"), 0); // an assignment command targets F
    EXPECT_EQ(Demande(29, "B;C;F"), 530);
}

// A refused redefinition leaves the figure as it was, also from a sentence,
// which takes no backup of its own: no cycle and no half-changed object stay.
TEST_F(Creation, ARefusedRedefinitionLeavesTheFigureAsItWas) {
    Carre();
    ASSERT_EQ(Demande(18, "[AB];M"), 0);
    ASSERT_EQ(Demande(18, "[MC];N"), 0);
    ASSERT_EQ(Demande(1, "F"), 0);
    ASSERT_EQ(Demande(105, "F;K;m"), 0); // an assignment command targets F
    struct Cas {
        std::uint8_t code;
        const char* donnees;
        std::uint16_t erreur;
    };
    const Cas cas[] = {
        {18, "[ND];A", 520}, // A from N, which is built on A
        {29, "B;C;F", 530},  // F must stay free
    };
    for (const auto& c : cas) {
        const std::string avant = test::Etat(*f);
        EXPECT_EQ(Demande(c.code, c.donnees), c.erreur) << c.donnees;
        EXPECT_TRUE(test::Etat(*f) == avant) << c.donnees;
        EXPECT_EQ(ProfondeurSauvegardes(), 0u);
    }
    // A redefinition that succeeds stays.
    EXPECT_EQ(Demande(18, "[CD];A"), 0);
    EXPECT_EQ(Entree("A").CodeConstruction, 18);
    EXPECT_EQ(ProfondeurSauvegardes(), 0u);
}

TEST_F(Creation, NamesOfTheFigure) {
    struct Cas {
        const char* id;
        std::function<void()> ajoute;
        std::uint16_t erreur;
        const char* argument1;
        const char* argument2;
    };
    const Cas cas[] = {
        {"sound", [] {}, 0, "", ""},
        {"lines named by their points are not compared",
         [&] {
             ASSERT_EQ(Demande(47, "AB"), 0);
             ASSERT_EQ(Demande(46, "CD"), 0);
         },
         0, "", ""},
        {"a name twice",
         [&] {
             f.Ajoute(1, 1, "A", {0, 0});
         },
         522, "A", ""},
        {"a name that starts like a sequence's",
         [&] {
             f.Ajoute(22, 149, "u", {0, 0});
             f.Ajoute(1, 1, "u1", {0, 0});
         },
         560, "u", "u1"},
        {"a letter of an equation used as a name",
         [&] {
             const int x = f.Ajoute(7, 92, "X", {0, 0, 1, 0, 0, 1});
             f.Ajoute(3, 45, "d", {0, 0, 0, 0}, {x});
         },
         631, "X", "d"},
        {"X as the parameter of a curve",
         [&] {
             ASSERT_EQ(ExecuteLigneFigure(*f,
                                          test::Cp("cp courbe paramétrée par X=cos(X), Y=sin(X), X "
                                                   "décrivant [0 1] (50 points, repère Roxy)"),
                                          1, false),
                       0);
         },
         631, "X", "cp"},
    };
    Carre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        SauveEtatFigure(*f); // each case on the square alone
        c.ajoute();
        ArgumentErreur1.clear();
        ArgumentErreur2.clear();
        EXPECT_EQ(VerifieNomsFigure(*f), c.erreur);
        EXPECT_EQ(ArgumentErreur1.view(), c.argument1);
        EXPECT_EQ(ArgumentErreur2.view(), c.argument2);
        RestaureEtatFigure(*f);
    }
}

TEST_F(Creation, SentenceEntranceReturnsTheNameAndMarksThePilotedObjectsDependents) {
    Carre();
    f->ObjetPilote = static_cast<std::uint8_t>(Objet("A"));
    core::CountedString<10> nom;
    bool invalide = true, second = true;
    EXPECT_TRUE(CreeObjetDePhrase(*f, "AB", 1, 47, nom, invalide, second));
    EXPECT_TRUE(nom.empty()); // named by its points
    EXPECT_FALSE(invalide);
    EXPECT_FALSE(second);
    EXPECT_TRUE(CreeObjetDePhrase(*f, "Roxy;1;2;E", 1, 9, nom, invalide, second));
    EXPECT_EQ(nom.view(), "E");
    EXPECT_TRUE(Entree("[AB]").Drapeaux & kDrapeauDependDuPilote);
    EXPECT_FALSE(Entree("E").Drapeaux & kDrapeauDependDuPilote);
    EXPECT_FALSE(CreeObjetDePhrase(*f, "Roxy;1;E", 1, 9, nom, invalide, second));
}

// Requests as a figure text makes them, one line after another: what each
// line leaves in the figure and the message it shows.
class CreationParPhrases : public test::TexteFigure {};

TEST_F(CreationParPhrases, EachLineMakesWhatItNamesOrSaysWhyNot) {
    struct Cas {
        std::vector<std::string_view> avant;
        std::string_view ligne;
        std::uint16_t resultat;
        const char* boite; // the first box, "" for none
        std::vector<const char*> faits, absents;
    };
    const Cas cas[] = {
        // Several free points: each name in turn; what is left that is no
        // name is refused as a name, not dropped.
        {{}, "A B C point libre", 0, "", {"A", "B", "C"}, {}},
        {{}, "1A point libre", 547, "Le nom d'un objet doit commencer par une lettre.", {}, {"A"}},
        {{},
         "D x E point libre",
         547,
         "Un point ou une droite ne\npeuvent être nommés x ou y.",
         {"D"},
         {"E"}},
        {{},
         "P Q- point libre",
         547,
         "Le nom d'un objet doit commencer par une lettre.",
         {"P", "Q"},
         {}},
        // A point count that is a variable out of range leaves the curve
        // invalid, as when the variable moves later; a constant one is refused.
        {{"n = 1001"},
         "c courbe définie par Y=X^2, X décrivant [-1,1] (n points, repère Roxy)",
         0,
         "",
         {"c"},
         {}},
        {{"n réel libre"},
         "c courbe définie par Y=X^2, X décrivant [-1,1] (n points, repère Roxy)",
         0,
         "",
         {"c"},
         {}},
        {{},
         "c courbe définie par Y=X^2, X décrivant [-1,1] (1001 points, repère Roxy)",
         547,
         "Découpage incorrect",
         {},
         {"c"}},
        // A redefinition that would make a cycle leaves the figure as it was.
        {{"A point libre", "B point libre", "M milieu du segment [AB]"},
         "A milieu du segment [MB]",
         547,
         "Les objets M et A ne peuvent chacun\nêtre défini à partir de l'autre.",
         {"A", "M"},
         {}},
        // What a redefinition may not break in the objects built on it.
        {{"A point libre", "B point libre", "c cercle de centre A passant par B",
          "M point libre sur le cercle c", "I milieu du segment [AM]",
          "L lieu du point I, pilote M (20 points)", "al (touche L) affectation aléatoire de M"},
         "M milieu du segment [AB]",
         547,
         "M est utilisé comme pilote et doit\ndonc rester variable sur un intervalle.",
         {},
         {}},
        {{"A point libre", "B point libre", "c cercle de centre A passant par B",
          "M point libre sur le cercle c", "al (touche L) affectation aléatoire de M",
          "I milieu du segment [AM]", "L lieu du point I, pilote M (20 points)"},
         "M milieu du segment [AB]",
         547,
         "M doit rester libre, car il est\nutilisé comme tel dans une commande.",
         {},
         {}},
        {{"A point libre", "B point libre", "C point libre",
          "sp (touche S) sélection de A pour pilotage au clavier"},
         "A milieu du segment [BC]",
         547,
         "A doit rester libre, car il est\nutilisé comme tel dans une commande.",
         {},
         {}},
        {{"A point libre", "B point libre", "C point libre",
          "al (touche L) affectation aléatoire de A"},
         "A point libre sur le segment [BC]",
         0,
         "",
         {"A"},
         {}},
        {{"A point libre", "B point libre", "al (touche L) affectation aléatoire de A",
          "rp (touche R) répéter 3 fois: al (délai 100 ms)"},
         "al (touche L) affectation aléatoire de B",
         547,
         "La redéfinition de al est incompatible avec la commande rp.",
         {},
         {}},
        {{"A point libre", "B point libre", "C point libre", "I milieu du segment [AB]",
          "it (touche T) itération: I en remplaçant A respectivement par I"},
         "I milieu du segment [BC]",
         547,
         "La redéfinition de I est incompatible avec la commande it.",
         {},
         {}},
        {{"A point libre", "B point libre", "C point libre",
          "d droite munie du repère (A,vec(A,B)) graduation 1",
          "P point d'abscisse 2 dans le repère d"},
         "d droite perpendiculaire à (AB) passant par C",
         547,
         "La droite d doit rester une droite\navec repère, à cause de l'objet P.",
         {},
         {}},
        {{"A point libre", "B point libre", "C point libre",
          "d droite munie du repère (A,vec(A,B)) graduation 1",
          "P point d'abscisse 2 dans le repère d"},
         "d droite munie du repère (B,vec(B,A)) graduation 2",
         0,
         "",
         {"P"},
         {}},
        {{"A point libre", "B point libre", "C point libre",
          "d droite munie du repère (A,vec(A,B)) graduation 1", "x abscisse de C dans le repère d"},
         "d droite perpendiculaire à (AB) passant par C",
         547,
         "La droite d doit rester une droite\navec repère, à cause de l'objet x.",
         {},
         {}},
        {{"A point libre", "B point libre"},
         "Segment [AB] [AB]",
         547,
         "[AB] ne peut pas être créé 2 fois",
         {},
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.ligne));
        test::FigureDeTest g;
        for (auto l : c.avant)
            ASSERT_EQ(ExecuteLigneFigure(*g, test::Cp(l), 1, false), 0) << l;
        const std::string avant = test::Etat(*g);
        Boites().clear();
        EXPECT_EQ(ExecuteLigneFigure(*g, test::Cp(c.ligne), 1, false), c.resultat);
        EXPECT_EQ(Boites().empty() ? std::string() : Boites()[0].texte, test::Cp(c.boite));
        for (auto nom : c.faits)
            EXPECT_NE(ObjetDeNom(*g, test::Cp(nom)), 0) << nom;
        for (auto nom : c.absents)
            EXPECT_EQ(ObjetDeNom(*g, test::Cp(nom)), 0) << nom;
        if (c.ligne.starts_with("A milieu")) {
            EXPECT_TRUE(test::Etat(*g) == avant);
        }
    }
}

// The engine's requests case by case, on the square's figure: the new entry,
// the dispatch of several objects, what a redefinition carries over, and what
// a refused one leaves.
TEST_F(Creation, CaseTableOfTheEngine) {
    Carre();
    ASSERT_EQ(Demande(48, "Uoxy;A;1;c1"), 0);
    ASSERT_EQ(Demande(48, "Uoxy;B;1;c2"), 0);
    auto remplissage = [&](const char* nom) { return (Entree(nom).StyleObjet >> 4) & 0x0F; };
    auto pas = [&](const char* nom, const char* donnees) {
        ContexteCreation d;
        d.CodeDemande = 163;
        d.ModeCreation = kModeTexte;
        d.NumeroObjet = static_cast<std::uint8_t>(Objet(nom));
        d.NouvelObjet.CodeConstruction = Entree(nom).CodeConstruction;
        d.DonneesCreation = core::String255::from(donnees, core::Overflow::Cut);
        ModifiePasPilotage(*f, d);
        return d.ErreurCreation;
    };
    // The boxes shown (caption, text); a Yes/No box is answered No.
    static std::vector<std::pair<std::string, std::string>> boites;
    static std::vector<HWND> focus;
    boites.clear();
    focus.clear();
    Fenetres().MessageBox = [](HWND, const char* texte, const char* legende, UINT) {
        boites.emplace_back(legende, texte);
        return kIDNO;
    };
    Fenetres().GetFocus = []() { return reinterpret_cast<HWND>(std::uintptr_t(0x33)); };
    Fenetres().SetFocus = [](HWND h) {
        focus.push_back(h);
        return h;
    };
    auto phrase = [&](const char* ligne) {
        return ExecuteLigneFigure(*f, test::Cp(ligne), kModeTexte, false);
    };
    auto nomStocke = [&](const char* nom) {
        const auto& o = Entree(nom);
        return std::string(&f->PoolNoms[o.PositionNom], o.LongueurNom);
    };
    // A request from the host, with its style and a flag in force for it alone.
    auto depuisHote = [&](std::uint8_t code, std::string_view donnees) {
        StyleInteractif = 0x0103;
        DrapeauxInteractifs = kDrapeauProtege;
        const auto e = Demande(code, donnees, kModeInteractif);
        StyleInteractif = 0;
        DrapeauxInteractifs = 0;
        return e;
    };
    std::unique_ptr<DescriptionDialogue> dialogue;
    struct Cas {
        const char* id;
        std::function<std::uint16_t()> demande;
        std::uint16_t erreur;
        std::function<void()> verifie;
    };
    const Cas cas[] = {
        {"a new point has its mark and nothing else", [&] { return Demande(1, "P"); }, 0,
         [&] {
             EXPECT_EQ(Entree("P").StyleObjet, 0x0400);
             EXPECT_EQ(Entree("P").Drapeaux, 0);
             EXPECT_EQ(Entree("P").CadreLimite, 0);
         }},
        {"a number is not styled", [&] { return Demande(115, "k"); }, 0,
         [&] { EXPECT_EQ(Entree("k").StyleObjet, 0); }},
        {"the fillings of every genre count for a new half-plane",
         [&] {
             f->ObjetsFigure[Objet("P")].StyleObjet = 0x0400 | (5 << 4); // a point's name place
             f->ObjetsFigure[Objet("A")].StyleObjet = 0x0400 | (7 << 4);
             f->ObjetsFigure[Objet("B")].StyleObjet = 0x0400 | (8 << 4);
             return Demande(117, "ferm\xE9;AB;C;h1");
         },
         0, [&] { EXPECT_EQ(remplissage("h1"), 6); }},
        {"from the host, its style, flags and frame",
         [&] { return depuisHote(117, "ferm\xE9;AB;C;h2"); }, 0,
         [&] {
             EXPECT_EQ(Entree("h2").StyleObjet, 0x0103);
             // Beside the host's flags, the half-plane's own (bit 3: closed).
             EXPECT_EQ(Entree("h2").Drapeaux, kDrapeauProtege | kDrapeauBloque);
         }},
        {"from the host, a number takes the flags only", [&] { return depuisHote(115, "k2"); }, 0,
         [&] {
             EXPECT_EQ(Entree("k2").StyleObjet, 0);
             EXPECT_EQ(Entree("k2").Drapeaux, kDrapeauProtege);
         }},
        {"a refused first intersection point stops the second",
         [&] { return Demande(16, "c1;c2;Roxy N"); }, 0xFFFF, [&] { EXPECT_EQ(Objet("N"), 0); }},
        {"lists of images with blanks and commas", [&] { return Demande(29, "A;B, C;B1 ,C1"); }, 0,
         [&] {
             EXPECT_NE(Objet("B1"), 0);
             EXPECT_NE(Objet("C1"), 0);
         }},
        {"a polygon counts its vertices", [&] { return Demande(60, "ABD;Q"); }, 0,
         [&] {
             EXPECT_EQ(Entree("Q").NombreAntecedents, 3);
             EXPECT_EQ(Entree("Q").NombrePoints, 3);
         }},
        {"a variable remade with its code keeps its looped and blocked piloting",
         [&] {
             EXPECT_EQ(Demande(74, "0 10;t"), 0);
             f->ObjetsFigure[Objet("t")].Drapeaux |= kDrapeauBit4 | kDrapeauBloque;
             return Demande(74, "0 20;t");
         },
         0,
         [&] {
             EXPECT_EQ(Entree("t").Drapeaux & (kDrapeauBit4 | kDrapeauBloque),
                       kDrapeauBit4 | kDrapeauBloque);
         }},
        {"a point remade with another code is no longer blocked",
         [&] {
             f->ObjetsFigure[Objet("P")].Drapeaux |= kDrapeauBloque;
             return Demande(18, "[CD];P");
         },
         0, [&] { EXPECT_EQ(Entree("P").Drapeaux & kDrapeauBloque, 0); }},
        {"protected except from a redefinition stays so",
         [&] {
             f->ObjetsFigure[Objet("D")].Drapeaux |= kDrapeauProtege | kDrapeauSaufRedefinition;
             return Demande(9, "Roxy;3;3;D");
         },
         0,
         [&] {
             EXPECT_EQ(Entree("D").Drapeaux & (kDrapeauProtege | kDrapeauSaufRedefinition),
                       kDrapeauProtege | kDrapeauSaufRedefinition);
         }},
        {"a piloted point remade as not free is piloted no more",
         [&] {
             EXPECT_EQ(Demande(1, "F"), 0);
             f->ObjetPilote = static_cast<std::uint8_t>(Objet("F"));
             return Demande(18, "[AB];F");
         },
         0, [&] { EXPECT_EQ(f->ObjetPilote, 0); }},
        {"a refused redefinition keeps the piloted object",
         [&] {
             EXPECT_EQ(Demande(1, "G"), 0);
             EXPECT_EQ(Demande(18, "[GA];H"), 0);
             f->ObjetPilote = static_cast<std::uint8_t>(Objet("G"));
             return Demande(18, "[HB];G");
         },
         520,
         [&] {
             EXPECT_EQ(f->ObjetPilote, Objet("G"));
             EXPECT_EQ(Entree("G").CodeConstruction, 1);
         }},
        {"a step without its reference word is not looped, whatever the code",
         [&] {
             EXPECT_EQ(Demande(4, "[AB];S"), 0);
             return pas("S", "1;0.1");
         },
         0, [&] { EXPECT_EQ(Entree("S").Drapeaux & (kDrapeauBit4 | kDrapeauNonModifiable), 0); }},
        {"an invalid object from the host stays without a word",
         [&] {
             // A line parallel to (AB), whatever the rows before did to C and D.
             EXPECT_EQ(Demande(9, "Roxy;0;5;W"), 0);
             EXPECT_EQ(Demande(9, "Roxy;1;5;Z"), 0);
             return Demande(13, "AB;(WZ);K0", kModeInteractif);
         },
         0,
         [&] {
             EXPECT_TRUE(Entree("K0").NonValide);
             EXPECT_TRUE(boites.empty());
         }},
        {"from the dialog, the current style and the point's mark",
         [&] {
             f->StyleCourant = 4;
             const auto e = Demande(9, "Roxy;2;2;P4", kModeDialogue);
             f->StyleCourant = 0;
             return e;
         },
         0, [&] { EXPECT_EQ(Entree("P4").StyleObjet, 0x0404); }},
        {"a curve has joined points",
         [&] {
             return phrase(
                 "g courbe définie par Y=2*X, X décrivant [-1,1] (50 points, repère Roxy)");
         },
         0,
         [&] {
             EXPECT_EQ(Entree("g").StyleObjet, 0x0800);
             EXPECT_TRUE(Entree("g").EstCourbe);
         }},
        {"a locus has no joined points",
         [&] {
             EXPECT_EQ(Demande(7, "c1;M7"), 0);
             EXPECT_EQ(Demande(18, "[M7B];I7"), 0);
             return phrase("L lieu du point I7, pilote M7 (20 points)");
         },
         0,
         [&] {
             EXPECT_EQ(Entree("L").StyleObjet, 0);
             EXPECT_TRUE(Entree("L").EstCourbe);
         }},
        {"a sequence graph has its own bit",
         [&] {
             EXPECT_EQ(phrase("u suite définie à partir de 0 par u(n)=2*n+1"), 0);
             return phrase("gs graphe de la suite u sur [0 5] (repère Roxy)");
         },
         0, [&] { EXPECT_EQ(Entree("gs").StyleObjet, 0x0200); }},
        {"images of three points by a translation",
         [&] { return phrase("A1, B1, C1 image de A, B, C par la translation de vecteur vec(i)"); },
         0,
         [&] {
             EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("A1")), 1);
             EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("B1")), 2);
             EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("C1")), 1);
         }},
        {"the unit that ends the data goes to each image",
         [&] {
             return phrase("A2, B2 image de A, B par la translation de vecteur vec(i) (unité "
                           "de longueur Uoxy)");
         },
         0,
         [&] {
             EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("A2")), 1);
             EXPECT_DOUBLE_EQ(ValeurObjet1(*f, Objet("B2")), 2);
         }},
        {"images stop at the first refused name",
         [&] { return phrase("A3, o, C3 image de A, B, C par la translation de vecteur vec(i)"); },
         547,
         [&] {
             EXPECT_NE(Objet("A3"), 0);
             EXPECT_EQ(Objet("C3"), 0);
         }},
        {"lists of unequal length point the dialog at the list that ran out",
         [&] {
             dialogue = std::make_unique<DescriptionDialogue>();
             dialogue->DerniereLigne = 5;
             f->DialogueFigure = dialogue.get();
             return Demande(29, "A;B C D;B5 C5", kModeDialogue);
         },
         586,
         [&] {
             EXPECT_EQ(dialogue->LigneEnErreur, 5);
             EXPECT_EQ(Demande(29, "A;B C;B5 C5 D5", kModeDialogue), 586);
             EXPECT_EQ(dialogue->LigneEnErreur, 4);
             f->DialogueFigure = nullptr;
         }},
        {"several points give the last name",
         [&] {
             core::CountedString<10> nom;
             bool invalide = false, second = false;
             EXPECT_TRUE(CreeObjetDePhrase(*f, "P6 Q6 R6", kModeTexte, 1, nom, invalide, second));
             EXPECT_EQ(nom.view(), "R6");
             return std::uint16_t(0);
         },
         0, [] {}},
        {"data beyond 255 characters are cut",
         [&] {
             core::CountedString<10> nom;
             bool invalide = false, second = false;
             const bool fait = CreeObjetDePhrase(*f, "Roxy;1;" + std::string(260, ' ') + "2;E6",
                                                 kModeTexte, 9, nom, invalide, second);
             EXPECT_TRUE(CreeObjetDePhrase(*f, "Roxy;1;" + std::string(240, ' ') + "2;E7",
                                           kModeTexte, 9, nom, invalide, second));
             return std::uint16_t(fait ? 0 : 1);
         },
         1,
         [&] {
             EXPECT_EQ(Objet("E6"), 0);
             EXPECT_DOUBLE_EQ(ValeurObjet(*f, Objet("E7"), 2), 2);
         }},
        {"a labelled point remade keeps its label",
         [&] {
             EXPECT_EQ(Demande(1, "V"), 0);
             EXPECT_EQ(phrase("A la place de V, afficher: le point"), 0);
             return Demande(9, "Roxy;3;3;V");
         },
         0, [&] { EXPECT_EQ(nomStocke("V"), "V le point"); }},
        {"a segment named by its points takes no name room",
         [&] {
             const auto noms = f->NomsUtilises;
             const auto e = Demande(46, "CB");
             EXPECT_EQ(f->NomsUtilises, noms);
             return e;
         },
         0, [&] { EXPECT_EQ(f->ObjetsFigure[f->NombreObjets].LongueurNom, 0); }},
        {"a point remade from the host keeps its style",
         [&] {
             StyleInteractif = 0x0103;
             const auto e = Demande(9, "Roxy;4;4;V", kModeInteractif);
             StyleInteractif = 0;
             return e;
         },
         0, [&] { EXPECT_EQ(Entree("V").StyleObjet, 0x0400); }},
        {"a fixed step that names a variable puts the point after it",
         [&] { return pas("C", "0;k;1"); }, 0,
         [&] {
             EXPECT_EQ(Entree("C").Drapeaux & kDrapeauNonModifiable, kDrapeauNonModifiable);
             EXPECT_GT(Objet("C"), Objet("k"));
         }},
        {"a point remade from later points moves after them",
         [&] {
             EXPECT_EQ(Objet("B"), 10);
             return Demande(18, "[CD];B");
         },
         0,
         [&] {
             EXPECT_GT(Objet("B"), Objet("D"));
             EXPECT_EQ(Entree("B").CodeConstruction, 18);
             EXPECT_FALSE(Entree("B").NonValide);
             EXPECT_NE(f->ObjetsFigure[10].CodeConstruction, 18);
         }},
        {"an invalid object from the dialog: its box, then the focus back",
         [&] {
             EXPECT_EQ(Demande(9, "Roxy;0;6;F8"), 0);
             EXPECT_EQ(Demande(9, "Roxy;1;6;G8"), 0);
             boites.clear();
             f->CreationNonValides = true;
             const auto e = Demande(13, "WZ;(F8G8);K8", kModeDialogue);
             f->CreationNonValides = false;
             return e;
         },
         kErreurRefusee,
         [&] {
             ASSERT_EQ(boites.size(), 1u);
             EXPECT_EQ(boites[0].first, "Objet actuellement non valide : K8");
             ASSERT_EQ(focus.size(), 1u);
             EXPECT_EQ(focus[0], reinterpret_cast<HWND>(std::uintptr_t(0x33)));
         }},
        {"a long name is cut with the title",
         [&] {
             boites.clear();
             std::uint16_t e = 421;
             SignaleErreurCreation(nullptr, e, std::string(100, 'n'), true);
             return e;
         },
         kErreurRefusee,
         [&] {
             ASSERT_EQ(boites.size(), 1u);
             EXPECT_EQ(boites[0].first,
                       ("Objet actuellement non valide : " + std::string(100, 'n')).substr(0, 80));
         }},
        {"nothing to say for no error or one already said",
         [&] {
             boites.clear();
             std::uint16_t rien = 0, refus = kErreurRefusee;
             SignaleErreurCreation(nullptr, rien, "P", true);
             SignaleErreurCreation(nullptr, refus, "P", false);
             EXPECT_EQ(rien, 0);
             return refus;
         },
         kErreurRefusee, [&] { EXPECT_TRUE(boites.empty()); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        ArgumentErreur1.clear();
        boites.clear();
        focus.clear();
        const std::uint16_t e = c.demande();
        if (c.erreur == 0xFFFF)
            EXPECT_GT(e, 516);
        else
            EXPECT_EQ(e, c.erreur) << ArgumentErreur1.view();
        c.verifie();
    }
    f->ObjetPilote = 0;
}

// From a sentence: the flags returned beside the name, and the display zone
// the first display opens.
TEST_F(CreationParPhrases, SentencesReturnTheInvalidFlagAndOpenTheDisplayZone) {
    ASSERT_EQ(Execute({"A point libre", "B point libre", "C point libre", "D point libre",
                       "Objet libre A, paramètres: 0, 0", "Objet libre B, paramètres: 1, 0",
                       "Objet libre C, paramètres: 0, 1", "Objet libre D, paramètres: 1, 1",
                       "k réel libre"}),
              0);
    core::CountedString<10> nom;
    bool invalide = false, second = true;
    // Lines AB and CD are parallel: the intersection is invalid.
    EXPECT_TRUE(CreeObjetDePhrase(*f, "AB;(CD);I", kModePrototype, 13, nom, invalide, second));
    EXPECT_TRUE(invalide);
    EXPECT_FALSE(second);
    EXPECT_TRUE(CreeObjetDePhrase(*f, "AB;(CD);J", kModeTexte, 13, nom, invalide, second));
    EXPECT_FALSE(invalide);
    EXPECT_TRUE(Boites().empty());

    f->HauteurZoneAffichages = 0;
    EXPECT_EQ(Execute("w affichage du scalaire k (2 décimales)"), 0);
    EXPECT_EQ(f->HauteurZoneAffichages, 50);
    f->HauteurZoneAffichages = 80;
    EXPECT_EQ(Execute("w2 affichage du scalaire k (2 décimales)"), 0);
    EXPECT_EQ(f->HauteurZoneAffichages, 80);
    // A display refused opens no zone.
    f->HauteurZoneAffichages = 0;
    EXPECT_EQ(Ligne("w3 affichage du scalaire zz (2 décimales)"), 547);
    EXPECT_EQ(f->HauteurZoneAffichages, 0);
}

// A request of a prototype is one object, even with the code of several
// free points.
TEST_F(CreationParPhrases, APrototypeRequestMakesOneObjectWhateverItsCode) {
    ServicePrototypes() = PrototypesDuLangage();
    LieDonneesPrototypes();
    ASSERT_EQ(Execute("Début de [Seul]\r\nA point libre\r\nDescription de l'interface\r\nA "
                      "seul\r\nLe point\r\nFin de [Seul]\r\n"),
              0)
        << (Boites().empty() ? "" : Boites()[0].texte);
    ASSERT_NE(f->Prototypes, nullptr);
    core::CountedString<10> nom;
    bool invalide = false, second = false;
    EXPECT_TRUE(CreeObjetDePhrase(*f, "P", kModeTexte, 0x0101, nom, invalide, second));
    EXPECT_EQ(nom.view(), "P");
    EXPECT_EQ(Entree("P").IndicePrototype, 1);
    EXPECT_EQ(Entree("P").CodeConstruction, 1);
    const int avant = f->NombreObjets;
    EXPECT_FALSE(CreeObjetDePhrase(*f, "R S", kModeTexte, 0x0101, nom, invalide, second));
    EXPECT_EQ(f->NombreObjets, avant);
    EXPECT_TRUE(CreeObjetDePhrase(*f, "R S", kModeTexte, 1, nom, invalide, second));
    EXPECT_EQ(f->NombreObjets, avant + 2);
    LiberePrototypes(*f);
}

// A figure saved while its curve's point count is out of range reads back.
TEST_F(CreationParPhrases, ACurveInvalidForItsPointCountIsSavedAndReadBack) {
    ASSERT_EQ(Execute({"n = 500", "c courbe définie par Y=X^2, X décrivant [-1,1] (n points, "
                                  "repère Roxy)"}),
              0);
    ASSERT_EQ(Ligne("n = 10.5"), 0);
    const ObjetFigure& courbe = f->ObjetsFigure[std::size_t(Objet("c"))];
    EXPECT_TRUE(courbe.NonValide);
    EXPECT_EQ(courbe.MotifNonValidite, 541);
    std::string texte;
    ASSERT_EQ(kormila::TexteFigure(*f, texte), 0);
    test::FigureDeTest relue;
    Boites().clear();
    EXPECT_EQ(ExecuteTexteFigure(*relue, texte, 1), 0);
    EXPECT_TRUE(Boites().empty());
    const int c = ObjetDeNom(*relue, "c");
    ASSERT_NE(c, 0);
    EXPECT_EQ(relue->ObjetsFigure[std::size_t(c)].MotifNonValidite, 541);
}

} // namespace
} // namespace kormila
