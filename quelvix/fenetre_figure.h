#pragma once
// The window that hosts one figure of the engine: it forwards input to the
// engine, paints it, keeps its figure menu in the frame's bar while active, and
// saves it.
#include <string>

#include "classlib/mdi.h"
#include "kormila.h"

namespace quelvix {

class FenetrePrincipale;
class BoiteDeSaisie;
class EditeurTexteFigure;
class EditeurCommentaire;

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
    std::string NomFichier;
    HMENU MenuFigure = nullptr;
    bool SansInvite = false;

    // The name shown in messages: the figure's name, else the file's, else the title.
    std::string TitreFigure() const;
    // Saves under NomFichier (1 done) or, for an untitled figure, fails (0).
    int EnregistreFigure();
    void InstalleMenuFigure();
    void RetireMenuFigure();

    // The input box and the editors of this figure (nil when closed).
    BoiteDeSaisie* BoiteSaisie = nullptr;
    EditeurTexteFigure* EditeurTexte = nullptr;
    EditeurCommentaire* EditeurComment = nullptr;
    void OuvreBoiteDeSaisie(UINT commande);
    void FermeBoiteDeSaisie();

private:
    FenetrePrincipale* Cadre() const;
    void Transmet(cl::Message& m);
    void Active(cl::Message& m);
    void AnnuleOuRetablit(cl::Message& m);
    void Enregistre(cl::Message& m);
    void RelaieEtatMenus(cl::Message& m);
    void Detruit(cl::Message& m);
    void ClicGauche(cl::Message& m);
    void ResultatSaisie(cl::Message& m);
    void EditeTexteFigure(cl::Message& m);
    void ExecuteTexteEdite(cl::Message& m);
    void EditeCommentaire(cl::Message& m);
    void EnregistreCommentaire(cl::Message& m);
    // The entries of the input box and the editors (fenetre_figure_outils.cpp).
    static void AjouteOutils(cl::Handlers& t);
    bool blanche_;
    int articles_inseres_ = 0;
};

} // namespace quelvix
