#pragma once
// The about box: the program's name and credits, and a small animated figure
// the engine builds without a window, shown in a window of the box.
#include <array>
#include <string>

#include "classlib/window.h"
#include "kormila.h"

namespace quelvix {

inline constexpr UINT kMsgEtatRepetition = 2050;

// A window that shows a figure it neither creates nor destroys.
class FenetreFigureDemo : public cl::Window {
public:
    FenetreFigureDemo(cl::Window* parent, KormilaFigure* figure, const RECT& cadre);
    ~FenetreFigureDemo() override;
    const char* GetClassName() const override { return "FigureDemo"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    const cl::Handlers& Table() const override;
    KormilaFigure* Figure;

private:
    void Transmet(cl::Message& m);
};

class BoiteAPropos : public cl::Window {
public:
    explicit BoiteAPropos(cl::Window* cadre);
    ~BoiteAPropos() override;
    const char* GetClassName() const override { return "A propos"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    const cl::Handlers& Table() const override;

    std::string TexteTouchesInterdites;
    bool AnimationEnCours = false;
    char DerniereTouche = 'P';
    HMETAFILE Image = nullptr;
    KormilaFigure* FigureDemo = nullptr;
    std::array<HBITMAP, 4> Images{};
    FenetreFigureDemo* FenetreDemo = nullptr;
    bool PremiereOuverture = true;

    // Runs one line in the demonstration figure (mode 1: a command).
    void ExecuteLigne(const std::string& ligne, int mode = 1);

private:
    void Demonstration(cl::Message& m);
    void Anime(cl::Message& m);
    void Arrete(cl::Message& m);
    void EtatRepetition(cl::Message& m);
    void DessineBouton(cl::Message& m);
    void CommandeSysteme(cl::Message& m);
};

} // namespace quelvix
