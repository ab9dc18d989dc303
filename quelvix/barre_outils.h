#pragma once
// The frame's toolbar: a row or column of tools read from a "ToolBarData"
// resource, raised or pressed buttons around bitmaps; a released press posts
// the tool's command to the frame.
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "classlib/window.h"

namespace quelvix {

using EnsembleOutils = std::bitset<256>;

inline constexpr UINT kMsgPlaceBarreOutils = 1144;
inline constexpr int kHorizontale = 1, kGauche = 2, kDroite = 4;
// Status of a toolbar whose resource is missing or faulty.
inline constexpr int kBarreSansRessource = -4;

class BarreOutils;

// A separator; buttons add the image, the mouse and the state.
class OutilBarre {
public:
    static constexpr int kSeparateur = 10, kBouton = 11;
    OutilBarre(BarreOutils* barre, int commande, int taille)
        : Barre(barre), Commande(commande), Taille(taille) {}
    virtual ~OutilBarre() = default;
    virtual int Largeur() const { return Taille; }
    virtual int Hauteur() const { return Taille; }
    virtual bool TestePoint(POINT) const { return false; }
    virtual void Peint(HDC, HDC) {}
    virtual void BoutonEnfonce(POINT) {}
    virtual void SourisDeplacee(POINT) {}
    virtual bool BoutonRelache(HWND, POINT) { return false; }
    virtual bool ACommande(int) const { return false; }
    virtual void Active(bool) {}
    virtual void Place(int, int) {}

    BarreOutils* Barre;
    int Commande;
    int Genre = kSeparateur;
    int Taille;
};

class BoutonOutil : public OutilBarre {
public:
    BoutonOutil(BarreOutils* barre, int commande, int id_image, HBITMAP image);
    ~BoutonOutil() override;
    int Largeur() const override { return Cadre.right - Cadre.left; }
    int Hauteur() const override { return HauteurImage + 4; }
    bool TestePoint(POINT p) const override;
    void Peint(HDC dc, HDC memoire) override;
    void BoutonEnfonce(POINT p) override;
    void SourisDeplacee(POINT p) override;
    bool BoutonRelache(HWND parent, POINT p) override;
    bool ACommande(int commande) const override { return commande == Commande; }
    void Active(bool actif) override;
    void Place(int x, int y) override;

    HBITMAP ImageBouton;
    int IdImage;
    bool Capture = false;
    bool Enfonce = false;
    bool Actif = true;
    RECT Cadre{};
    int LargeurImage = 0, HauteurImage = 0;
    HDC DcBarre = nullptr, DcMemoire = nullptr;

private:
    bool Contient(POINT p) const;
    void Redessine(bool enfonce);
    void Libere();
};

class BarreOutils : public cl::Window {
public:
    BarreOutils(cl::Window* parent, std::string ressource, int orientation,
                const EnsembleOutils& exclus, const EnsembleOutils& grises);

    const char* GetClassName() const override { return "OWLToolbar"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    const cl::Handlers& Table() const override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // Rebuilds the tools when either set changed.
    void ChangeEnsemblesOutils(const EnsembleOutils& exclus, const EnsembleOutils& grises);
    // Enables or disables the first tool of the command.
    void ActiveOutil(int commande, bool actif);
    void OrienteBarreOutils(int orientation);
    // Takes its place in the parent's client rectangle and leaves the rest in it.
    void PlaceBarre(RECT& client, bool placer);

    std::string NomRessource;
    std::vector<std::unique_ptr<OutilBarre>> Outils;
    OutilBarre* OutilActif = nullptr;
    int Orientation;
    EnsembleOutils OutilsExclus;
    EnsembleOutils OutilsGrises;

private:
    bool ChargeBarreOutils();
    std::unique_ptr<OutilBarre> CreeOutil(int id_image, int commande);
    void AvanceOutil(const OutilBarre& outil);
    void RecoleOutil(const OutilBarre& outil);
    void Presse(cl::Message& m);
    void Deplace(cl::Message& m);
    void Relache(cl::Message& m);
    void Place(cl::Message& m);
    POINT position_{2, 2};
};

} // namespace quelvix
