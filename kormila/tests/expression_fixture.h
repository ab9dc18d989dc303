#pragma once
// A figure with a few named objects of every kind an expression can read, and
// a way to give an object an expression compiled from text.
#include <gtest/gtest.h>

#include <string_view>

#include "expression_compiler.h"
#include "figure_fixture.h"
#include "pools.h"

namespace kormila::test {

class FigureExpressions : public ::testing::Test {
protected:
    FigureDeTest f;
    int A = f.Ajoute(1, 1, "A", {0, 0});
    int B = f.Ajoute(1, 1, "B", {3, 4});
    int x = f.Ajoute(8, 115, "x", {2});
    int k = f.Ajoute(8, 115, "k", {3});
    int a = f.Ajoute(8, 115, "a", {1});
    int b = f.Ajoute(8, 115, "b", {2});
    int c = f.Ajoute(8, 115, "c", {3});
    int u = f.Ajoute(14, 95, "u", {3, 4});

    // Appends an expression record to object i, compiled from texte (with its
    // parameters before a ";"); returns the record.
    std::uint16_t DonneExpression(int i, std::string_view texte, std::uint8_t type = kTypeReel) {
        std::uint16_t erreur = 0;
        FormuleCompilee formule;
        const auto pv = texte.find(';');
        if (pv != std::string_view::npos) {
            for (char p : texte.substr(0, pv))
                DeclareParametre(formule, p, kTypeReel);
            texte.remove_prefix(pv + 1);
        }
        formule.TypeResultat = type;
        formule.TexteSource = core::CountedString<120>::from(texte, core::Overflow::Cut);
        CompileExpression(*f, formule, false, erreur);
        EXPECT_EQ(erreur, 0) << texte;
        auto& o = f->ObjetsFigure[i];
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        if (o.NombreExpressions++ == 0)
            o.PremiereExpression = e;
        RangeExpressions(*f, e, formule, erreur);
        EXPECT_EQ(erreur, 0);
        constante_ = formule.EstConstante ? formule.Constantes[0] : 0;
        return e;
    }

    int Fonction(std::string_view nom, std::string_view texte) {
        const int i = f.Ajoute(9, 90, nom, {0});
        DonneExpression(i, texte);
        // A constant function keeps its value as the object's value.
        f->PoolValeurs[f->ObjetsFigure[i].IndiceValeur] = constante_;
        return i;
    }

private:
    Real6 constante_ = 0;
};

} // namespace kormila::test
