#pragma once
// A reset figure for figure-text tests, with the message boxes recorded instead
// of shown and the interpreter's globals put back after each test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "accessors.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "history_actions.h"
#include "interpreter.h"
#include "language_text.h"
#include "services.h"

namespace kormila::test {

struct Boite {
    std::string texte;
    std::string legende;
    UINT style = 0;
};

inline std::vector<Boite>& BoitesMontrees() {
    static std::vector<Boite> boites;
    return boites;
}

inline int EnregistreBoite(HWND, const char* texte, const char* legende, UINT style) {
    BoitesMontrees().push_back({texte, legende, style});
    return 1;
}

class TexteFigure : public ::testing::Test {
protected:
    void SetUp() override {
        BoitesMontrees().clear();
        Fenetres() = {};
        Fenetres().MessageBox = &EnregistreBoite;
        // The interpreter alone: a test binds the history or the prototypes it needs.
        Historique() = {};
        ServicePrototypes() = {};
        InitUniteInterprete();
    }
    void TearDown() override {
        LibereTexteFigure(f->CommentaireFigure);
        LibereTexteFigure(f->ParagrapheDiffere);
        Fenetres() = FenetresDuSysteme();
        InitUniteInterprete();
    }

    // Runs a text written in UTF-8 (lines joined by CR LF when given as a list).
    std::uint16_t Execute(std::string_view texte, std::uint8_t mode = 1) {
        return ExecuteTexteFigure(*f, Cp(texte), mode);
    }
    std::uint16_t Execute(std::initializer_list<std::string_view> lignes) {
        std::string texte;
        for (auto l : lignes) {
            texte += l;
            texte += "\r\n";
        }
        return Execute(texte);
    }
    std::uint16_t Ligne(std::string_view ligne, bool redessiner = false) {
        return ExecuteLigneFigure(*f, Cp(ligne), 1, redessiner);
    }
    int Objet(std::string_view nom) { return ObjetDeNom(*f, Cp(nom)); }
    const ObjetFigure& Entree(std::string_view nom) {
        return f->ObjetsFigure[std::size_t(Objet(nom))];
    }
    std::vector<Boite>& Boites() { return BoitesMontrees(); }

    GardeServices<ServicesHistorique> historique{Historique()};
    GardeServices<ServicesPrototypes> prototypes{ServicePrototypes()};
    FigureDeTest f;
};

} // namespace kormila::test
