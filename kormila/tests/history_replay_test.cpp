// Stepping through a figure's construction.
#include "history_replay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "figure_fixture.h"
#include "figure_text_cases.h"
#include "kormila.h"
#include "services.h"
#include "style.h"

namespace kormila {
namespace {

int& Repeints() {
    static int n = 0;
    return n;
}

class Historique : public ::testing::Test {
protected:
    void SetUp() override {
        Repeints() = 0;
        Vue().PeintEnPlace = [](Figure&) { ++Repeints(); };
    }
    test::FigureDeTest f;
};

TEST_F(Historique, FigureWithoutStepsHasNoHistory) {
    unsigned char phrase[256] = {};
    KormilaBool fin = 0;
    EXPECT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 0);
    f.Ajoute(20, 119, "K1", {});
    f.Ajoute(20, 119, "K2", {});
    EXPECT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 0) << "command objects are no steps";
    EXPECT_FALSE(f->HistoriqueActif);
}

TEST_F(Historique, SingleStepEndsAtOnce) {
    f.Ajoute(20, 119, "K1", {});
    f.Ajoute(1, 1, "A", {0, 0});
    std::string phrase;
    bool fin = false;
    ASSERT_TRUE(InitHistorique(*f, phrase, fin));
    EXPECT_TRUE(fin);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(f->ObjetHistorique, 10);
}

TEST_F(Historique, StepsSkipCommandsAndHideForbiddenObjects) {
    f.Ajoute(1, 1, "A", {0, 0});               // 9
    f.Ajoute(20, 119, "K1", {});               // 10, skipped
    const int b = f.Ajoute(1, 1, "B", {1, 0}); // 11, access forbidden
    f.Ajoute(3, 39, "d1", {}, {9, 11});        // 12
    f->ObjetsFigure[b].Drapeaux |= kDrapeauAccesInterdit;

    unsigned char phrase[256] = {};
    KormilaBool fin = 1;
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    EXPECT_EQ(fin, 0);
    EXPECT_TRUE(f->HistoriqueActif);
    EXPECT_EQ(f->ObjetHistorique, 9);
    EXPECT_NE(std::string(reinterpret_cast<char*>(phrase + 1), phrase[0]).find('A'),
              std::string::npos);

    AVANCEHISTORIQUE(&*f, phrase, &fin);
    EXPECT_EQ(f->ObjetHistorique, b);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(phrase + 1), phrase[0]),
              "Objet d'acc\xE8s interdit");
    EXPECT_EQ(fin, 0);

    AVANCEHISTORIQUE(&*f, phrase, &fin);
    EXPECT_EQ(f->ObjetHistorique, 12);
    EXPECT_EQ(fin, 1);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(Repeints(), 2);

    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    ABANDONNEHISTORIQUE(&*f);
    EXPECT_FALSE(f->HistoriqueActif);
    EXPECT_EQ(Repeints(), 3);
}

} // namespace
} // namespace kormila

namespace kormila::test {
namespace {

class HistoriqueParTexte : public CasDeTexte {};

// A step whose object is protected with a limited reminder shows its name and
// kind only.
TEST_F(HistoriqueParTexte, ALimitedReminderShowsNameAndKind) {
    for (const char* l : {"A=(0,0)", "B=(1,0)", "C cercle de centre A passant par B",
                          "Objets protégés à rappel limité: C"})
        Applique(l);
    f->ObjetHistorique = std::uint8_t(Objet("C"));
    EXPECT_EQ(PhraseObjetHistorique(*f), "\\C;s:C\\ cercle");
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

int& Rafraichis() {
    static int n = 0;
    return n;
}
int& PeintsEnPlace() {
    static int n = 0;
    return n;
}

std::string Texte(const unsigned char* compte) {
    return std::string(reinterpret_cast<const char*>(compte + 1), compte[0]);
}

class ReplayCases : public CasDeTexte {
protected:
    GardeServices<ServicesVue> vue{Vue()};
};

// Each figure is stepped through from start to end through the exports: the
// steps reached, the sentence shown, the end flag, and the repaints asked of
// the window; then the host's misuse past the end and an abandon with nothing
// running change nothing but the repaint.
TEST_F(ReplayCases, EachFigureStepsThroughItsObjectsOnly) {
    struct Cas {
        const char* quoi;
        std::vector<std::string> lignes; // "K" appends a command object
        std::vector<const char*> interdits;
        std::vector<const char*> etapes; // names of the steps, in order
    };
    const std::vector<Cas> cas = {
        {"predefined objects only", {}, {}, {}},
        {"command objects only", {"K", "K"}, {}, {}},
        {"one object", {"A=(0,0)"}, {}, {"A"}},
        {"one object, then commands", {"A=(0,0)", "K", "K"}, {}, {"A"}},
        {"a command first", {"K", "A=(0,0)", "B=(1,0)"}, {}, {"A", "B"}},
        {"commands between and after", {"A=(0,0)", "K", "B=(1,0)", "K"}, {}, {"A", "B"}},
        {"a number that draws nothing is a step",
         {"A=(0,0)", "X réel libre de [0,5]", "B=(1,0)"},
         {},
         {"A", "X", "B"}},
        {"a forbidden object is still a step",
         {"A=(0,0)", "B=(1,0)", "c cercle de centre A passant par B"},
         {"B", "A"},
         {"A", "B", "c"}},
        {"an invalid object shows its plain sentence",
         {"A=(0,0)", "B=(1,0)", "I point d'intersection des droites (AB) et (AB)"},
         {},
         {"A", "B", "I"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        for (const std::string& l : c.lignes) {
            if (l == "K")
                AjouteObjet(*f, 20, 119, "K" + std::to_string(f->NombreObjets), {});
            else
                Applique(l);
        }
        for (const char* nom : c.interdits)
            f->ObjetsFigure[std::size_t(Objet(nom))].Drapeaux |= kDrapeauAccesInterdit;
        // A free point with piloting forbidden would get " (*)" in the full sentence.
        if (const int a = Objet("A"))
            f->ObjetsFigure[std::size_t(a)].Drapeaux |= 1u << 3;
        f->Modifiee = false;
        const int nombre = f->NombreObjets;

        Rafraichis() = PeintsEnPlace() = 0;
        Vue().RafraichitFenetre = [](Figure&) { ++Rafraichis(); };
        Vue().PeintEnPlace = [](Figure&) { ++PeintsEnPlace(); };
        unsigned char phrase[256] = {3, 'X', 'Y', 'Z'};
        KormilaBool fin = 7;
        auto attendue = [&](int i) {
            if (f->ObjetsFigure[std::size_t(i)].Drapeaux & kDrapeauAccesInterdit)
                return std::string("Objet d'acc\xE8s interdit");
            unsigned char p[256] = {};
            PHRASEOBJETSANSATTRIBUTS(&*f, std::uint8_t(i), p);
            return Texte(p);
        };

        if (c.etapes.empty()) {
            EXPECT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 0);
            EXPECT_FALSE(f->HistoriqueActif);
            EXPECT_LE(f->ObjetHistorique, f->NombreObjets);
            EXPECT_EQ(Texte(phrase), "XYZ");
            EXPECT_EQ(fin, 7);
            EXPECT_EQ(Rafraichis() + PeintsEnPlace(), 0);
            continue;
        }
        for (std::size_t k = 0; k < c.etapes.size(); ++k) {
            SCOPED_TRACE(c.etapes[k]);
            if (k == 0) {
                ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
                // The window shows the first step only when there are more.
                EXPECT_EQ(Rafraichis(), c.etapes.size() > 1 ? 1 : 0);
            } else {
                AVANCEHISTORIQUE(&*f, phrase, &fin);
                EXPECT_EQ(PeintsEnPlace(), int(k));
            }
            const bool dernier = k + 1 == c.etapes.size();
            EXPECT_EQ(f->ObjetHistorique, Objet(c.etapes[k]));
            EXPECT_EQ(fin, dernier ? 1 : 0);
            EXPECT_EQ(f->HistoriqueActif, !dernier);
            const std::string p = Texte(phrase);
            EXPECT_EQ(p, attendue(f->ObjetHistorique));
            EXPECT_EQ(p.find("(*)"), std::string::npos) << p;
            EXPECT_NE(p.rfind("xx ", 0), 0u) << p;
        }
        // Past the end the replay stays at the last step and off.
        const std::uint8_t dernier = f->ObjetHistorique;
        AVANCEHISTORIQUE(&*f, phrase, &fin);
        EXPECT_EQ(f->ObjetHistorique, dernier);
        EXPECT_EQ(fin, 1);
        EXPECT_FALSE(f->HistoriqueActif);
        const int peints = PeintsEnPlace();
        ABANDONNEHISTORIQUE(&*f);
        EXPECT_FALSE(f->HistoriqueActif);
        EXPECT_EQ(PeintsEnPlace(), peints + 1);
        // A new start goes back to the first step; the figure itself is untouched.
        ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
        EXPECT_EQ(f->ObjetHistorique, Objet(c.etapes[0]));
        ABANDONNEHISTORIQUE(&*f);
        EXPECT_EQ(f->NombreObjets, nombre);
        EXPECT_FALSE(f->Modifiee);
    }
}

// Without a window the library's own repaints have nowhere to paint: the
// replay still steps and ends.
TEST_F(ReplayCases, AFigureWithoutAWindowStepsAlike) {
    for (const char* l : {"A=(0,0)", "B=(1,0)", "c cercle de centre A passant par B"})
        Applique(l);
    f->FenetreHote = 0;
    unsigned char phrase[256] = {};
    KormilaBool fin = 1;
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    EXPECT_EQ(fin, 0);
    AVANCEHISTORIQUE(&*f, phrase, &fin);
    AVANCEHISTORIQUE(&*f, phrase, &fin);
    EXPECT_EQ(f->ObjetHistorique, Objet("c"));
    EXPECT_EQ(fin, 1);
    ABANDONNEHISTORIQUE(&*f);
    EXPECT_FALSE(f->HistoriqueActif);
    // A figure reset while the replay runs paints every object again.
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    ASSERT_TRUE(f->HistoriqueActif);
    InitialiseFigure(*f);
    EXPECT_FALSE(f->HistoriqueActif);
}

} // namespace
} // namespace kormila::test

namespace kormila::test {
namespace {

struct Vu {
    bool actif;
    int objet;
    friend bool operator==(const Vu&, const Vu&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Vu& v) {
        return o << (v.actif ? "up to " : "whole, at ") << v.objet;
    }
};
std::vector<Vu>& VusParLaFenetre() {
    static std::vector<Vu> v;
    return v;
}

class ReplayRepaints : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        Vue().RafraichitFenetre = [](Figure& g) {
            VusParLaFenetre().push_back({g.HistoriqueActif, g.ObjetHistorique});
        };
        Vue().PeintEnPlace = Vue().RafraichitFenetre;
        VusParLaFenetre().clear();
    }
    GardeServices<ServicesVue> vue{Vue()};
};

// What each repaint asked of the window is painted with: up to the step
// reached while the replay runs, the whole figure once it has ended or been
// abandoned (and at the last step, even when command objects follow it).
TEST_F(ReplayRepaints, EachRepaintShowsTheFigureUpToTheStepReached) {
    enum Appel { Init, Avance, Abandonne };
    struct Cas {
        const char* quoi;
        std::vector<Appel> appels;
        std::vector<Vu> vus;
        int objetApres;
    };
    // 9 A, 10 B, 11 segment, 12 command object.
    const std::vector<Cas> cas = {
        {"start", {Init}, {{true, 9}}, 9},
        {"one step on", {Init, Avance}, {{true, 9}, {true, 10}}, 10},
        {"to the end", {Init, Avance, Avance}, {{true, 9}, {true, 10}, {false, 11}}, 11},
        {"abandoned at the start", {Init, Abandonne}, {{true, 9}, {false, 9}}, 9},
        {"abandoned with nothing running", {Abandonne}, {{false, 0}}, 0},
        {"started again while running",
         {Init, Avance, Init},
         {{true, 9}, {true, 10}, {true, 9}},
         9},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        for (const char* l : {"A=(0,0)", "B=(1,0)", "Segment [AB]"})
            Applique(l);
        AjouteObjet(*f, 20, 119, "K", {});
        f->ObjetHistorique = 0;
        VusParLaFenetre().clear();
        unsigned char phrase[256] = {};
        KormilaBool fin = 0;
        for (Appel a : c.appels) {
            if (a == Init)
                ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
            else if (a == Avance)
                AVANCEHISTORIQUE(&*f, phrase, &fin);
            else
                ABANDONNEHISTORIQUE(&*f);
        }
        EXPECT_EQ(VusParLaFenetre(), c.vus);
        EXPECT_EQ(f->ObjetHistorique, c.objetApres);
    }
}

// The host advances only a running replay; advanced before any start the
// replay steps over the predefined objects to the first step, and a figure
// without steps answers its end with an empty sentence.
TEST_F(ReplayRepaints, AdvancingWithoutAStartNeverReachesAPredefinedObject) {
    struct Cas {
        const char* quoi;
        std::vector<std::string> lignes;
        int depart;
        const char* etape; // "" for none
        bool fin;
    };
    const std::vector<Cas> cas = {
        {"fresh record, two steps", {"A=(0,0)", "B=(1,0)"}, 0, "A", false},
        {"fresh record, one step", {"A=(0,0)"}, 0, "A", true},
        {"after a start that found no step", {}, 8, "", true},
        {"fresh record, no step", {}, 0, "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        for (const std::string& l : c.lignes)
            Applique(l);
        f->ObjetHistorique = std::uint8_t(c.depart);
        unsigned char phrase[256] = {3, 'X', 'Y', 'Z'};
        KormilaBool fin = 7;
        AVANCEHISTORIQUE(&*f, phrase, &fin);
        const std::string p(reinterpret_cast<const char*>(phrase + 1), phrase[0]);
        if (*c.etape) {
            EXPECT_EQ(f->ObjetHistorique, Objet(c.etape));
            unsigned char attendue[256] = {};
            PHRASEOBJETSANSATTRIBUTS(&*f, f->ObjetHistorique, attendue);
            EXPECT_EQ(p, std::string(reinterpret_cast<const char*>(attendue + 1), attendue[0]));
        } else {
            EXPECT_EQ(f->ObjetHistorique, c.depart);
            EXPECT_EQ(p, "");
        }
        EXPECT_EQ(fin, c.fin ? 1 : 0);
        EXPECT_EQ(f->HistoriqueActif, !c.fin);
    }
}

// The replay only chooses what is painted: every other byte of the figure,
// objects, values and flags alike, is as before.
TEST_F(ReplayRepaints, TheReplayChangesNothingElseInTheFigure) {
    static_assert(std::is_trivially_copyable_v<Figure>);
    for (const char* l : {"A=(0,0)", "B=(1,0)", "Segment [AB]", "X réel libre de [0,5]"})
        Applique(l);
    auto avant = std::make_unique<Figure>();
    std::memcpy(avant.get(), &*f, sizeof(Figure));
    unsigned char phrase[256] = {};
    KormilaBool fin = 0;
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    AVANCEHISTORIQUE(&*f, phrase, &fin);
    ABANDONNEHISTORIQUE(&*f);
    ASSERT_EQ(INITHISTORIQUE(&*f, phrase, &fin), 1);
    while (!fin)
        AVANCEHISTORIQUE(&*f, phrase, &fin);
    avant->ObjetHistorique = f->ObjetHistorique;
    avant->HistoriqueActif = f->HistoriqueActif;
    EXPECT_EQ(std::memcmp(avant.get(), &*f, sizeof(Figure)), 0);
}

} // namespace
} // namespace kormila::test
