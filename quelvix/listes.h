#pragma once
// List windows: a sizeable pop-up with an owner-drawn list box whose lines are
// mixed texts of the formula library, with the chosen lines and their tags kept
// as byte sets, and the chosen lines copied to the clipboard as a picture.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/window.h"
#include "win16/controls.h"
#include "win16/gdi.h"

namespace quelvix {

constexpr int kIdBoiteListe = 118;
constexpr UINT kCommandeCopieLignes = 280;
constexpr int kModeUnique = 0;
constexpr int kModeAffichage = 8192;
constexpr int kModeUniqueMultiple = 16384;

struct LigneListe {
    explicit LigneListe(std::string texte);
    virtual ~LigneListe() = default;
    int Hauteur() const { return BasLigne - HautLigne; }
    std::int16_t LargeurLigne = 0;
    std::int16_t HautLigne = 0;
    std::int16_t BasLigne = 0;
    std::string Source;
    std::string Texte;
    std::uint16_t Etiquette = 1;
};

// Draws a line's text with its reference line at y (pixels), in one colour.
void DessineLigneListe(const LigneListe& l, HDC dc, double x, double y, std::uint8_t couleur);

class FenetreListe : public cl::Window {
public:
    static constexpr std::size_t kLignesMaxi = 256;

    // 16 pixels inside the parent window.
    FenetreListe(cl::Window* parent, std::string titre);
    // At a screen position.
    FenetreListe(cl::Window* parent, std::string titre, int x, int y);
    ~FenetreListe() override;

    const cl::Handlers& Table() const override;
    static const cl::Handlers& TableListe();
    void SetupWindow() override;

    virtual bool LigneSelectionnable(std::uint16_t etiquette) const;

    // False (the line dropped) when the list already holds 256 lines.
    bool AjouteLigneListe(std::unique_ptr<LigneListe> ligne);
    bool AjouteTexteListe(std::string texte);
    void VideListe();
    void SelectionneEtiquette(std::uint16_t etiquette);
    void CopieLignesListe();
    void PlaceBoiteListe();

    std::bitset<256> LignesChoisies;
    std::bitset<256> EtiquettesChoisies;
    HWND BoiteListe = nullptr;
    std::vector<std::unique_ptr<LigneListe>> Lignes;
    int ModeListe = kModeUnique;
    int LargeurListe = 30;
    int HautBoutons = 0;
    int LargeurMaxi = 0;

protected:
    // The colour of a line that can be chosen and of one that cannot.
    virtual std::uint8_t CouleurLigne(bool selectionnable) const { return selectionnable ? 1 : 4; }
    // Runs before each item is drawn (the options editor sets its font type).
    virtual void AvantDessin(HDC) const {}
    virtual void ApresDessin(HDC) const {}
    // The block for the clipboard picture's header.
    virtual HGLOBAL AlloueEnTeteImage() const;

private:
    void DessineItem(cl::Message& m);
    void MesureItem(cl::Message& m);
    void Taille(cl::Message& m);
    void PlaceFenetre(int largeur, int hauteur);
};

} // namespace quelvix
