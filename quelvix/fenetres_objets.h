#pragma once
// The lists through which a figure window shows its objects: the recall window,
// the comment view, the "Rappels utiles" list, the choice lists of the commands
// that act on chosen objects, and the editor of the figure's menu options. Every
// button, a double click and the close box are reported to the parent, which
// closes the list by deleting it.
#include "kormila.h"
#include "listes.h"

namespace quelvix {

// Report codes (high word of lParam).
constexpr WORD kRapportOk = 1;
constexpr WORD kRapportAnnule = 2;
constexpr WORD kRapportDoubleClic = 6;
constexpr WORD kRapportCopie = 53;

// Bits of the button row.
constexpr int kBoutonOk = 1, kBoutonAide = 2, kBoutonAnnuler = 4, kBoutonsPlusMoins = 8,
              kBoutonCopier = 16;

class FenetreListeObjets : public FenetreListe {
public:
    FenetreListeObjets(cl::Window* parent, std::string titre, int boutons);
    FenetreListeObjets(cl::Window* parent, std::string titre, int x, int y, int boutons);

    const cl::Handlers& Table() const override;
    bool LigneSelectionnable(std::uint16_t etiquette) const override { return etiquette > 0; }

    int MessageRetour = 0;
    bool RetourParCommande = true;
    bool EstVueCommentaire = false;
    bool PartiesVariables = false;
    int Boutons = 0;

    // Sends a report to the parent; the parent may delete this list meanwhile.
    void Rapporte(WORD code, bool par_commande);

private:
    void CreeBoutons();
};

class FenetreOptionsMenu : public FenetreListeObjets {
public:
    using FenetreListeObjets::FenetreListeObjets;
    bool LigneSelectionnable(std::uint16_t code) const override;

protected:
    std::uint8_t CouleurLigne(bool modifiable) const override { return modifiable ? 9 : 0; }
    void AvantDessin(HDC dc) const override;
    void ApresDessin(HDC dc) const override;
};

// Fills a list with the objects of a selection kind, grouped under headings.
void RemplitRappels(KormilaFigure* figure, int genre, FenetreListeObjets* liste, bool legendes);
// Command 124: the recall window, or its closing when open.
void BasculeRappels(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* fenetre);
// The "Rappels utiles" list beside a tool window.
void OuvreListeChoix(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* parent,
                     int genre, int mode, int message, HWND a_cote);
void RafraichitListeChoix(KormilaFigure* figure, FenetreListeObjets* liste, int genre);
// A command's choice list: opened when closed, else the list's report m handled.
void ChoixObjets(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* parent,
                 cl::Message& m);
// Command 125: the comment view, or the closing of the shared list when open.
void OuvreVueCommentaire(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* fenetre);
// The comment view's "val(" parts computed again after a move.
void ActualiseVueCommentaire(KormilaFigure* figure, FenetreListeObjets* vue);
void OuvreOptionsMenu(FenetreListeObjets*& liste, cl::Window* fenetre, std::string titre,
                      const std::uint8_t* options);
// The selection kind, mode and buttons of the choice list of a command; false
// for a command without one.
struct ChoixCommande {
    int genre, mode, boutons;
};
bool ChoixDeCommande(int commande, ChoixCommande& choix);

// The comment cut into the lines the view shows (blank lines as " ", tabs spread).
std::vector<std::string> LignesCommentaire(const char* commentaire);

} // namespace quelvix
