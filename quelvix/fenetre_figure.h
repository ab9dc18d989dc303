#pragma once
// The window that hosts one figure of the engine: it forwards input to the
// engine, paints it, keeps its figure menu in the frame's bar while active, and
// saves it.
#include <memory>
#include <string>
#include <vector>

#include "barre_outils.h"
#include "classlib/mdi.h"
#include "classlib/printing.h"
#include "kormila.h"

namespace quelvix {

class FenetrePrincipale;
class FenetreFigure;

// Hands a window message to the figure's engine; its answer goes in m.result.
void TransmetAFigure(KormilaFigure* figure, cl::Message& m);

// lParam of a command the engine sends after changing a toggled state itself:
// only the tick follows, the engine is not called back.
inline constexpr LPARAM kMarqueSansBascule = 0x0DC20000;
inline bool SansBascule(const cl::Message& m) {
    return m.lParam == kMarqueSansBascule;
}
// Posted by a figure window to itself when it loses the activation.
inline constexpr UINT kMsgFigureDesactivee = 1298;
inline constexpr UINT kMsgToucheDifferee = 2029;
// The figure's clock.
inline constexpr UINT kMinuterieHorloge = 271;

// The open figure windows, the active one last.
std::vector<FenetreFigure*>& ListeFenetresFigures();
class BoiteDeSaisie;
class EditeurTexteFigure;
class EditeurCommentaire;
class FenetreStyle;
class FenetreListeObjets;
class FenetreInfoObjet;
class FenetrePlusMoins;
class FenetreHistorique;
class ImpressionFigure;

class FenetreFigure : public cl::MdiChild {
public:
    // blanche: white background; the black windows only change their brush.
    FenetreFigure(FenetrePrincipale* cadre, std::string nom, bool blanche);
    ~FenetreFigure() override;

    const char* GetClassName() const override;
    void GetWindowClass(WNDCLASS& wc) const override;
    const cl::Handlers& Table() const override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;
    bool CanClose() override;
    void DefCommandProc(cl::Message& m) override;

    KormilaFigure* FigureFenetre = nullptr;
    // The host's path of the figure's file, as it names it; for an untitled or
    // default figure, its numbered title. The window's text shows it.
    std::string NomFichier;
    HMENU MenuFigure = nullptr;
    bool SansInvite = false;
    // The toolbar as this figure wants it: tools left out, tools disabled.
    EnsembleOutils OutilsExclus, OutilsGrises;

    // The name shown in messages: the figure's name, else the file's, else the title.
    std::string TitreFigure() const;
    // Saves under NomFichier, or asks a name for an untitled figure: 1 saved.
    int EnregistreFigure();
    // Asks a name and saves under it: 1 saved, 0 not.
    int EnregistreFigureSous();
    void InstalleMenuFigure();
    void RetireMenuFigure();
    bool Blanche() const { return blanche_; }
    // The figure goes over to the other background in this same window, so its
    // timers, place and order stay as they are.
    void ChangeFond(bool blanche);

    // The input box and the editors of this figure (nil when closed).
    BoiteDeSaisie* BoiteSaisie = nullptr;
    EditeurTexteFigure* EditeurTexte = nullptr;
    EditeurCommentaire* EditeurComment = nullptr;
    void OuvreBoiteDeSaisie(UINT commande);
    void FermeBoiteDeSaisie();
    // Closes the box as a cancel does.
    void AbandonneSaisie();
    // The tool windows around the figure (null while closed), and printing.
    FenetreStyle* FenetreStyles = nullptr;
    FenetreListeObjets* VueRappels = nullptr;
    FenetreListeObjets* ListeObjets = nullptr;
    FenetreListeObjets* OptionsMenu = nullptr;
    FenetreInfoObjet* FenetreInfo = nullptr;
    FenetrePlusMoins* FenetreValeur = nullptr;
    FenetreHistorique* FenetreHisto = nullptr;
    std::unique_ptr<cl::Printer> Imprimante;
    std::unique_ptr<ImpressionFigure> Impression;
    void InfoObjet(int i);
    void FermeFenetreStyle();
    // Ticks an item of the figure menu (which the frame's bar shows).
    void CocheFigure(UINT id, bool coche);
    // Closes the tools that belong to the active figure only.
    void FermeCompagnons();
    // Prints after the print options were given; false when nothing was printed.
    bool ImprimeApresDialogue();
    // The PDF file proposed for a print into a file: beside the figure's file,
    // with its name; empty for a figure that has no file yet.
    std::string PdfAcoteDeLaFigure() const;

private:
    // The style window, lists, companions and printing (fenetre_figure_outils.cpp).
    static void AjouteOutils(cl::Handlers& t);
    void ClicGauche(cl::Message& m);
    void FermeOutils();
    // The "Rappels utiles" list of the input box (saisie) or of the style window.
    void ListeObjetsOutil(cl::Message& m, bool saisie);
    FenetrePrincipale* Cadre() const;
    void Transmet(cl::Message& m);
    void Active(cl::Message& m);
    void AnnuleOuRetablit(cl::Message& m);
    // A tool that locks the frame's menus is open, or repetitions run.
    bool MenusVerrouilles() const;
    // The save itself, which may change the names before it fails.
    int EnregistreSousSonNom();
    void Enregistre(cl::Message& m);
    void EnregistreSous(cl::Message& m);
    void RelaieEtatMenus(cl::Message& m);
    void Detruit(cl::Message& m);
    // The toolbar step of a toggle with two tools, before the toggle is made.
    void OutilsBascule(const cl::Message& m);
    void OutilsFigure();
    void ResultatSaisie(cl::Message& m);
    void EditeTexteFigure(cl::Message& m);
    void ExecuteTexteEdite(cl::Message& m);
    void EditeCommentaire(cl::Message& m);
    void EnregistreCommentaire(cl::Message& m);
    // The entries of the input box and the editors (fenetre_figure_saisie.cpp).
    static void AjouteSaisie(cl::Handlers& t);
    // The commands the window answers itself: toggles, trace mode, help, repeat,
    // clock, import, picture copy, the repetitions' lock and the close box
    // (fenetre_figure_commandes.cpp).
    static void AjouteCommandes(cl::Handlers& t);
    void BasculeTrace(cl::Message& m);
    void CommandeSystemeFille(cl::Message& m);
    bool blanche_;
    int articles_inseres_ = 0;
};

} // namespace quelvix
