#pragma once
// The main frame: options and switches, the menu bar built from the string
// table, the start-up figure, the figure commands and the menu-state protocol.
#include <bitset>
#include <string>
#include <vector>

#include "barre_outils.h"
#include "classlib/mdi.h"
#include "configuration.h"

namespace quelvix {

class FenetreFigure;
class BoiteAPropos;

// The picture shown at start, centred, without caption.
class FenetreLogo : public cl::Window {
public:
    explicit FenetreLogo(cl::Window* cadre);
    ~FenetreLogo() override;
    const char* GetClassName() const override { return "QuelvixLogo"; }
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    const cl::Handlers& Table() const override;
    HBITMAP Image = nullptr;
};

// Covers the frame's caption and menu bar in full screen; its "X" ends it.
class FenetreCache : public cl::Window {
public:
    FenetreCache(cl::Window* cadre, bool blanche);
    ~FenetreCache() override;
    const char* GetClassName() const override { return blanche_ ? "Cache Blanche" : "Cache Noire"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    void SetupWindow() override;
    const cl::Handlers& Table() const override;

private:
    bool blanche_;
};

inline constexpr UINT kMsgOuvreFigureTransmise = 1300;
inline constexpr UINT kMsgFermeFigureUnique = 1301;
inline constexpr UINT kMsgLogo = 1302;
// Posted by the frame to itself: check the start-up figure once the frame shows.
inline constexpr UINT kMsgVerifieFigureDepart = 1303;
// wParam of kMsgLogo: the logo was asked to close (Alt+F4 while it shows).
inline constexpr WPARAM kLogoFermeDemande = 2;
inline constexpr UINT kMsgEtatMenus = 2043;
// Ends the logo once it has shown for a second.
inline constexpr UINT kMinuterieLogo = 3334;
inline constexpr UINT kMinuterieDemarrage = 3333;
// The toolbar's figure commands, in its order.
inline constexpr int kOutilsFigure[] = {124, 136, 133, 134, 165, 128, 127, 169, 139, 129, 130};
// The open-figure tool in the tool sets.
inline constexpr int kOutilCharger = 4;
// At most this many figure windows are open at once.
inline constexpr int kMaxFenetresFigures = 50;

// The menu bar for an option set; help is shown unless option 112.
HMENU ConstruitMenuPrincipal(const JeuOptions& options, bool mono_fenetre);

class FenetrePrincipale : public cl::MdiFrame {
public:
    explicit FenetrePrincipale(const std::vector<std::string>& arguments);
    ~FenetrePrincipale() override;

    const char* GetClassName() const override { return "Quelvix"; }
    void GetWindowClass(WNDCLASS& wc) const override;
    const cl::Handlers& Table() const override;
    void SetupWindow() override;
    cl::MdiChild* InitChild() override;
    // Every command the frame leaves goes to the active figure window.
    void DefCommandProc(cl::Message& m) override;

    // Creates and shows a figure window on a file (empty: untitled), white or
    // black; null when the engine could not make the figure.
    FenetreFigure* OuvreFenetreFigure(const std::string& nom, bool agrandie, bool blanche);
    FenetreFigure* FenetreActive() const;
    // After a figure file was opened: a refused import closes the window (null
    // then), a faulty text leaves an untitled, changed figure and says so.
    FenetreFigure* VerifieFigureChargee(FenetreFigure* f);
    // Mono-window mode: may the current figure give way to another one?
    bool DemandeRemplacementFigure();
    // New windows open maximised when none is open, in full screen, or when
    // the active one is maximised.
    bool FilleActiveAgrandie() const;
    // The untouched untitled start-up figure gives way to the first one opened.
    void RetireFigureInitiale();
    // The active figure's tools: rebuilt when the left-out set changed, else
    // only enabled or disabled.
    void EtatOutilsBarre(const EnsembleOutils& exclus, const EnsembleOutils& grises);
    // Gives the MDI client what the toolbar leaves of the client area.
    void PlaceClientMdi();

    // The options this run was started with; Preferences edit OptionsPreferences,
    // which take effect at the next start.
    JeuOptions options;
    JeuOptions OptionsPreferences;
    // The configuration file named on the command line (empty: none).
    std::string CheminConfiguration;
    bool MonoFenetre = false;
    bool FondNoir = false;
    bool PleinEcranActif = false;
    bool SansMessageSauvegarde = false;
    bool LogoAffiche = true;
    bool SansBarreOutils = false;
    bool OuvrirTraitEpais = false;
    bool CreerNonValides = true;
    int PositionMenuFigure = 1;
    HMENU Menu = nullptr;
    int CompteurSansNom = 0;
    int CompteurDefaut = 0;
    bool FigureInitialePresente = true;
    int NombreFigures = 0;
    FenetreFigure* FigureCourante = nullptr;
    int TopsMinuterie = 0;
    BarreOutils* Barre = nullptr;
    FenetreLogo* Logo = nullptr;
    FenetreCache* Cache = nullptr;
    BoiteAPropos* APropos = nullptr;
    std::uint32_t DebutLogo = 0;
    bool BarreVisible = true;
    EnsembleOutils OutilsExclus, OutilsGrises, OutilsGrisesSauves, TitresGrises;
    bool DemandeMinuterie = false;

    // The file is open in a figure window already (the same path, whatever its
    // case).
    bool FigureDejaOuverte(const std::string& nom) const;

private:
    void NouvelleFigure(cl::Message& m);
    void OuvreFigure(cl::Message& m);
    void Preferences(cl::Message& m);
    void CacheBarreOutils(cl::Message& m);
    void OrienteBarre(cl::Message& m);
    void Taille(cl::Message& m);
    void TraiteMsgLogo(cl::Message& m);
    void FinLogo();
    void VerifieFigureDepart(cl::Message& m);
    void PleinEcran(cl::Message& m);
    void BasculeFondNoir(cl::Message& m);
    void BasculeAPropos(cl::Message& m);
    void OuvreFigureAutreInstance(cl::Message& m);
    void FermeFigure(cl::Message& m);
    void FermeFigureUnique(cl::Message& m);
    void MetAJourMenus(cl::Message& m);
    void MinuterieDemarrage(cl::Message& m);
    void AfficheAide(cl::Message& m);
    void EtatMemoire(cl::Message& m);
    void Quitte(cl::Message& m);
    std::string fichier_depart_;
};

} // namespace quelvix
