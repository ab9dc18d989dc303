#pragma once
// The editors of a figure window: FenetreEdition, a window filled by one
// multi-line edit with find and replace, and the figure-text editor built on it,
// which pages long texts, reads and writes texts and fragments, inserts phrase
// templates and has its figure window execute the text.
#include <cstdint>
#include <string>

#include "classlib/edit_window.h"

namespace quelvix {

inline constexpr UINT kMsgExecuteTexte = 2034;
inline constexpr UINT kMsgActualiseCommentaire = 2035;
inline constexpr std::size_t kTexteMaxi = 60000;
inline constexpr std::size_t kTaillePage = 8192;

class FenetreEdition : public cl::EditWindow {
public:
    // fenetre: the figure window the editor reports to.
    FenetreEdition(cl::Window* fenetre, std::string titre);
    // The find and replace dialogs fill it.
    cl::SearchRecord& CriteresRecherche = search;

    // Searches from the selection and replaces as the criteria say.
    virtual void Recherche();
    void ChercheTexte();
    virtual void RemplaceTexte();
    // The selection replaced by texte when the edit can hold it; else a word.
    bool Insere(const std::string& texte);
    const cl::Handlers& Table() const override;
    static const cl::Handlers& TableEdition();

protected:
    HWND FenetreFigure() const { return Parent() ? Parent()->hwnd : nullptr; }
    // Runs the find (32528) or replace (32529) dialog; true on OK.
    bool DialogueRecherche(bool remplacement);
    // What the edit may hold (0: no limit of ours).
    std::size_t Limite = 0;
    // The search's word when nothing more is found (not after "replace all").
    void PasTrouve(const std::string& cherche);
    // Replaces the text found as the criteria say; false ends the search.
    bool Occurrence();
    // Beside the figure window: as wide as the longest line (at least minimum
    // characters), up to 16 lines high.
    void Place(int minimum, int decalage, int hauteurLigne);
};

// The whole text and the page of it the edit shows. Positions are offsets into
// TexteComplet; -1 stands for none.
struct PagesTexte {
    std::string TexteComplet;
    std::string Page;
    long FinAvantPage = -1;
    long Suite = -1;
    int LignePage = 0;
    int LignesPage = 0;

    // From the start of the text, the page cut at creation and after a read.
    void Commence(std::string texte);
    void ChargePageSuivante();
    void ChargePagePrecedente();
    // Puts the edited page back into the whole text.
    void Reporte(const std::string& page);
    // What the edit may hold while the rest of the text stays as it is.
    std::size_t PlaceDansPage() const;

private:
    void Compte();
};

class FenetrePhrases;

class EditeurTexteFigure : public FenetreEdition {
public:
    EditeurTexteFigure(cl::Window* fenetre, const std::string& texte);
    ~EditeurTexteFigure() override;
    void SetupWindow() override;
    bool CanClose() override { return PeutFermerEditeur(); }
    const cl::Handlers& Table() const override;

    void AfficheNom(const char* nom);
    void PlaceEditeurTexte();
    // The whole text, at most maximum - 1 characters.
    std::string CopieTexteComplet(std::size_t maximum);
    // Shows the page of line n (from 1, in the whole text) and selects the line.
    void SelectionneLigne(int n);
    bool PeutFermerEditeur();

    void Recherche() override;
    void RemplaceTexte() override;

    std::string NomAffiche;
    std::string DernierFichier;
    bool NouveauFichier = true;
    bool FichierExistant = false;
    bool Modifie = false;
    bool EnPages = false;
    bool EtaitEnPages = false;
    FenetrePhrases* Phrases = nullptr;
    PagesTexte Pages;

    void ReportePage();
    void AffichePage();
    void EtatMenusPages();
    void NouveauTexte();
    void OuvreTexte(bool inserer);
    bool EnregistreTexte();
    bool EnregistreTexteSous(bool selection);
    void EnregistreSelection();
    void PagePrecedente();
    void PageSuivante();
    void PremierePage();
    void DernierePage();
    void ListePhrases(UINT titre, UINT premier, UINT dernier);
    void InserePhrase();

protected:
    // Asks a file name (dialog resource 32520 to read, 32521 to save); false when
    // cancelled. A virtual so that the program's file dialog can take its place.
    virtual bool ChoisitFichier(int ressource, const char* filtre, int aide, std::string& nom);

private:
    // Reads a file whole; false with the text kept when it cannot.
    bool LitFichier(const std::string& nom, std::string& texte);
    int EcritTexte(const std::string& nom, bool selection);
    void MenusPages();
    void LimiteEdition();
};

// The phrase templates, a sorted list that a double click inserts.
class FenetrePhrases : public cl::Window {
public:
    FenetrePhrases(EditeurTexteFigure* editeur, std::string titre);
    void SetupWindow() override;
    const cl::Handlers& Table() const override;
    cl::ListBox* Liste;
    UINT Commande = 244;
};

// "#n" placeholders of a template become "?".
std::string ModeleEnPhrase(std::string_view modele);

} // namespace quelvix
