#pragma once
// Figures read from figure texts, for the tests of the writers: the fixtures
// are kept in UTF-8 with LF line ends and turned into the engine's form here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "accessors.h"
#include "core/codepage.h"
#include "figure_backup.h"
#include "figure_fixture.h"
#include "figure_text_writer.h"
#include "interpreter.h"
#include "language_text.h"
#include "random_source.h"

namespace kormila::test {

// LF line ends become CR LF, the text code page 1252.
inline std::string TexteFigureDe(std::string_view utf8) {
    std::string s;
    for (char c : utf8) {
        if (c == '\n')
            s += "\r\n";
        else
            s += c;
    }
    while (s.size() >= 2 && s.ends_with("\r\n"))
        s.resize(s.size() - 2);
    return Cp(s);
}

// A written figure text in UTF-8 with LF line ends holds each of the
// present pieces and none of the absent ones.
inline void PiecesDuTexte(const std::string& ecrit, const std::vector<std::string>& presents,
                          const std::vector<std::string>& absents) {
    std::string t = core::to_utf8(core::CodePage::Cp1252, ecrit);
    for (std::size_t k; (k = t.find("\r\n")) != std::string::npos;)
        t.replace(k, 2, "\n");
    for (const auto& p : presents)
        EXPECT_NE(t.find(p), std::string::npos) << p << "\n--- in ---\n" << t;
    for (const auto& a : absents)
        EXPECT_EQ(t.find(a), std::string::npos) << a << "\n--- in ---\n" << t;
}

// Found from the source folder, so the tests read them from wherever they run.
#ifndef KORMILA_TESTS_DIR
#define KORMILA_TESTS_DIR "tests"
#endif
inline std::string Fixture(const char* nom) {
    std::ifstream f(std::string(KORMILA_TESTS_DIR "/fixtures/") + nom, std::ios::binary);
    if (!f)
        ADD_FAILURE() << "no fixture " << nom;
    std::stringstream s;
    s << f.rdbuf();
    return TexteFigureDe(s.str());
}

// A fresh figure that has run the text (the line it stopped at, 0 when none).
struct FigureLue {
    explicit FigureLue(std::string_view texte) {
        InitialiseHasard(3);
        if (std::getenv("MONTRE_BOITES"))
            Fenetres().MessageBox = [](HWND, const char* t, const char* l, UINT) {
                std::cerr << "BOITE " << l << ": " << t << "\n";
                return 1;
            };
        ExecutionImmediate = false;
        ligneArret = ExecuteTexteFigure(*f, texte, 1);
        ExecutionImmediate = true;
    }
    ~FigureLue() {
        LibereTexteFigure(f->CommentaireFigure);
        LibereTexteFigure(f->ParagrapheDiffere);
        OublieFigureEnAttente(*f);
    }
    FigureLue(const FigureLue&) = delete;
    FigureLue& operator=(const FigureLue&) = delete;

    std::string Texte() {
        std::string t;
        erreur = kormila::TexteFigure(*f, t);
        return t;
    }

    FigureDeTest f;
    std::uint16_t ligneArret = 0;
    std::uint16_t erreur = 0;
};

// Roxy's window edges (its values 7 to 10) in a window of the size given.
inline std::function<void(Figure&)> Roxy(int largeur, int hauteur, Real6 xmin, Real6 xmax,
                                         Real6 ymin, Real6 ymax) {
    return [=](Figure& f) {
        f.LargeurFenetre = std::int16_t(largeur);
        f.HauteurFenetre = std::int16_t(hauteur);
        SlotValeur(f, 4, 7) = xmin;
        SlotValeur(f, 4, 8) = xmax;
        SlotValeur(f, 4, 9) = ymin;
        SlotValeur(f, 4, 10) = ymax;
    };
}

} // namespace kormila::test
