#pragma once
// Tables of cases run as a user writes them: a figure text, then the values and
// the validity of one of its objects as the figure record holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "accessors.h"
#include "kormila/figure.h"
#include "language_fixture.h"
#include "prototypes.h"

namespace kormila::test {

inline constexpr std::uint16_t kValide = 0;

struct CasTexte {
    const char* quoi;
    // UTF-8, executed one by one in figure-text mode; "A=(x,y)" stands for a free
    // point A placed at (x, y), made by the first such line.
    std::vector<std::string> lignes;
    const char* objet;             // the object whose state is checked
    std::map<int, Real6> valeurs;  // value number -> value
    std::uint16_t motif = kValide; // 0: valid, else the reason it is invalid
};

class CasDeTexte : public TexteFigure {
protected:
    // Runs one case on an empty figure; the lines must all be accepted (an
    // object that is created invalid is accepted in figure-text mode).
    void Verifie(const CasTexte& c, Real6 tolerance = 1e-9) {
        SCOPED_TRACE(c.quoi);
        InitialiseFigure(*f);
        int i = 0;
        ExecuteEtJuge(c.lignes, c.objet, c.motif, i);
        if (i == 0)
            return;
        for (const auto& [k, v] : c.valeurs)
            EXPECT_NEAR(ValeurObjet(*f, i, k), v, tolerance) << "value " << k;
    }
    // Runs the lines on the figure as it stands, then checks that the object
    // exists (i is its number, left 0 when it does not) and its validity.
    void ExecuteEtJuge(const std::vector<std::string>& lignes, const char* objet,
                       std::uint16_t motif, int& i) {
        for (const std::string& l : lignes)
            Applique(l);
        i = Objet(objet);
        ASSERT_NE(i, 0) << objet;
        const ObjetFigure& o = f->ObjetsFigure[std::size_t(i)];
        if (motif == kValide) {
            EXPECT_FALSE(o.NonValide) << "reason " << o.MotifNonValidite;
        } else {
            EXPECT_TRUE(o.NonValide);
            EXPECT_EQ(o.MotifNonValidite, motif);
        }
    }
    // One line, or a free point's placement written "A=(x,y)".
    void Applique(const std::string& l) {
        const auto egal = l.find("=(");
        if (egal != std::string::npos && l.back() == ')' && l.find(' ') == std::string::npos) {
            const std::string nom = l.substr(0, egal);
            if (Objet(nom) == 0) {
                ASSERT_EQ(Ligne(nom + " point libre"), 0) << l;
            }
            std::string xy = l.substr(egal + 2, l.size() - egal - 3);
            xy.insert(xy.find(',') + 1, " ");
            ASSERT_EQ(Ligne("Objet libre " + nom + ", paramètres: " + xy), 0) << l;
            return;
        }
        const std::uint16_t r = Ligne(l);
        ASSERT_LT(r, 516) << l;
    }
    void Verifie(const std::vector<CasTexte>& cas) {
        for (const CasTexte& c : cas)
            Verifie(c);
    }
};

// The same, with the language's prototypes in service and let go after.
class CasAvecPrototypes : public CasDeTexte {
protected:
    void SetUp() override {
        CasDeTexte::SetUp();
        ServicePrototypes() = PrototypesDuLangage();
        LieDonneesPrototypes();
    }
    void TearDown() override {
        LiberePrototypes(*f);
        CasDeTexte::TearDown();
    }
};

} // namespace kormila::test
