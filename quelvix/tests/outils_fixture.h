#pragma once
#include <filesystem>
#include <string>

#include "acces_figure.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "programme_fixture.h"

namespace quelvix::test {

// The program with one figure open, and the clicks that drive its tool windows.
class Outils : public Programme {
protected:
    FenetreFigure& Ouvre(const std::string& texte = test::kFigure) {
        Demarre({Ecrit("carre.qvf", texte)});
        FenetreFigure* f = Active();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    int Objet(const Figure& figure, const std::string& nom) {
        for (int i = 1; i <= figure.NombreObjets; ++i)
            if (ComposeNomObjet(i, figure) == nom)
                return i;
        return 0;
    }
    // Where a point of the figure shows on the screen.
    POINT Ecran(FenetreFigure& f, int i) {
        const Figure& figure = *f.FigureFenetre;
        POINT p{int(ValeurObjet(figure, i, 1) * figure.Echelle + figure.OrigineX + 0.5),
                int(figure.OrigineY - ValeurObjet(figure, i, 2) * figure.Echelle + 0.5)};
        ClientToScreen(f.hwnd, &p);
        return p;
    }
    // Clicks at a point of a window's client area.
    void Clique(HWND hwnd, POINT p) {
        ClientToScreen(hwnd, &p);
        display->click(p.x, p.y);
        win16::RunUntilIdle();
    }
    void CliqueBouton(HWND parent, int id) {
        HWND b = GetDlgItem(parent, id);
        ASSERT_NE(b, nullptr);
        RECT r{};
        GetWindowRect(b, &r);
        display->wait(1000); // not a double click
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
    }
    // Clicks the line of a list that carries the tag (Ctrl held: one more).
    void CliqueLigne(FenetreListe& l, std::uint16_t etiquette, bool ctrl = false) {
        for (std::size_t k = 0; k < l.Lignes.size(); ++k)
            if (l.Lignes[k]->Etiquette == etiquette) {
                SendMessage(l.BoiteListe, LB_SETTOPINDEX, k, 0);
                RECT r{};
                SendMessage(l.BoiteListe, LB_GETITEMRECT, k, reinterpret_cast<LPARAM>(&r));
                display->wait(1000); // not a double click
                if (ctrl)
                    display->key_press(host::scan::LeftCtrl);
                Clique(l.BoiteListe, POINT{r.left + 5, (r.top + r.bottom) / 2});
                if (ctrl)
                    display->key_release(host::scan::LeftCtrl);
                win16::RunUntilIdle();

                return;
            }
        ADD_FAILURE() << "no line tagged " << etiquette;
    }
    std::uint32_t Pixel(int x, int y) { return display->frame().row(y)[x] & 0xFFFFFFu; }
    // How many pixels of a colour lie around a screen point.
    int Autour(POINT p, std::uint32_t couleur, int rayon = 4) {
        int n = 0;
        for (int dx = -rayon; dx <= rayon; ++dx)
            for (int dy = -rayon; dy <= rayon; ++dy)
                n += Pixel(p.x + dx, p.y + dy) == couleur;
        return n;
    }
};

// The same, run from the test's folder, where the file dialogs open.
class OutilsDansDossier : public Outils {
protected:
    void SetUp() override {
        Outils::SetUp();
        std::filesystem::current_path(dossier);
    }
    void TearDown() override {
        std::filesystem::current_path(DossierExecution());
        Outils::TearDown();
    }
    // The command sent to the figure window as its menu does; its result.
    LRESULT CommandeFigure(FenetreFigure& f, UINT id) {
        const LRESULT r = SendMessage(f.hwnd, WM_COMMAND, id, 0);
        win16::RunUntilIdle();
        return r;
    }
};

} // namespace quelvix::test
