#pragma once
// The small windows beside a figure window: the construction history replayed
// step by step, the information on one object, and the value of the object
// piloted from the keyboard. They talk to the figure window only by messages.
#include <string>

#include "classlib/window.h"
#include "win16/gdi.h"

namespace quelvix {

constexpr UINT kMsgFinInfoObjet = 2033;
constexpr UINT kMsgPilotageClavier = 2036;
constexpr UINT kMsgHistorique = 2041;
constexpr WORD kCodeFerme = 1013;
constexpr WORD kCodeSuivant = 1014;
constexpr WORD kCodeRejoueCaractere = 1015;
constexpr WORD kCodeRejoueMessage = 1016;
constexpr WPARAM kAbandon = 1018;

class FenetreHistorique : public cl::Window {
public:
    FenetreHistorique(cl::Window* figure, std::string phrase, bool fin);
    ~FenetreHistorique() override;
    const cl::Handlers& Table() const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void MetAJourHistorique(std::string phrase, bool fin);

    HMETAFILE Image = nullptr;
    std::string Phrase;
    int HauteurFenetre = 0;
    int LargeurContenu = 0;
    int YBoutons = 0;
    int HauteurBouton = 23;
    bool Fin = false;

private:
    void RemplitHistorique();
    void Signale(bool poste, WPARAM w, WORD code);
    cl::Window* suivant_;
    cl::Window* abandon_;
};

class FenetreInfoObjet : public cl::Window {
public:
    // x: screen x of the figure window's right edge; y: screen y of its client top.
    FenetreInfoObjet(cl::Window* figure, int x, int y, const std::string& phrase, int etat);
    ~FenetreInfoObjet() override;
    const cl::Handlers& Table() const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    HMETAFILE Image = nullptr;
    int LargeurContenu = 216;
    bool Defile = false;
    int Hauteur = 0;
};

class FenetrePlusMoins : public cl::Window {
public:
    FenetrePlusMoins(cl::Window* figure, int x, int y, double valeur);
    const cl::Handlers& Table() const override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    void AfficheValeurPilotee(double valeur);

    std::string TexteValeur;
};

// Keeps Move, Size (when asked), a separator and Close in a window's system menu.
void ReduitMenuSysteme(HWND hwnd, bool taille);

} // namespace quelvix
