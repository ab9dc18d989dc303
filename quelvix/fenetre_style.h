#pragma once
// The style palette of a figure window: 42 cells, one a style tool (colours,
// point marks, lines, axes and frames, fillings, hide, show), the current-colour
// swatch and three buttons. It only tells its figure window what was chosen.
#include <array>

#include "classlib/window.h"
#include "utilitaires.h"
#include "win16/gdi.h"

namespace quelvix {

// Codes of WM_COMMAND 136 (high word of lParam) besides tool + 1.
constexpr WORD kStyleFerme = 100;
constexpr WORD kStyleAide = 101;
constexpr WORD kStyleCouleurCourante = 102;
constexpr UINT kMsgListeObjetsStyle = 2032;

class FenetreStyle : public cl::Window {
public:
    static constexpr int kCellules = 42;
    static constexpr int kPastille = 42; // the swatch
    enum class Fleche { Bas, Haut, Gauche, Droite };

    FenetreStyle(cl::Window* figure, std::uint8_t couleur);

    const char* GetClassName() const override { return "Fen\xEAtreStyle"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    const cl::Handlers& Table() const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    void ChoisitCellule(int c);
    static int CelluleSuivante(int cellule, Fleche f);
    static int OutilCellule(int cellule);

    bool ListeObjetsOuverte = false;
    int CelluleCourante = 23;
    std::uint8_t CouleurCourante;
    int EtatFocus = 1;
    std::array<RECT, kCellules> Cellules{};
    RECT RectApercu{};
    RECT RectCouleur{};

private:
    void Signale(WORD code) const;
    void ObjetsStyle();
    void AideStyle();
    void ClicGauche(cl::Message& m);
    void Touche(cl::Message& m);
    void DeplaceFocus();
    void DessineCellule(HDC dc, int element, bool apercu) const;
    int hauteur_ = 0;
};

} // namespace quelvix
