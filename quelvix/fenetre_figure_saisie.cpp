// The figure window's side of the input box and of the two editors.
#include "acces_figure.h"
#include "boite_saisie.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "utilitaires.h"

namespace quelvix {

// Refused while the figure is modal, which covers the style window, printing and an open box. The
// command is stored first, because ResultatSaisie later reads it to decide what follows
// validation.
void FenetreFigure::OuvreBoiteDeSaisie(UINT commande) {
    if (!FigureFenetre || FigureFenetre->FenetreModale)
        return;
    delete VueRappels;
    VueRappels = nullptr;
    FermeBoiteDeSaisie();
    FigureFenetre->CommandeEnCours = std::uint16_t(commande);
    INITDIALOGUEBOITESAISIE(FigureFenetre);
    if (FigureFenetre->DialogueFigure) {
        // Placed 10 pixels from the left, below the menu and caption heights plus 30.
        BoiteSaisie = new BoiteDeSaisie(this, FigureFenetre->DialogueFigure, 10,
                                        GetSystemMetrics(SM_CYMENU) +
                                            GetSystemMetrics(SM_CYCAPTION) + 30);
        if (!BoiteSaisie->Create()) {
            delete BoiteSaisie;
            BoiteSaisie = nullptr;
        }
    }
    // On failure the engine's dialogue is released and the previous command is cleared. The figure
    // stays non-modal, so the menus are never locked.
    if (!BoiteSaisie) {
        LIBEREDIALOGUEFIGURE(FigureFenetre);
        FigureFenetre->CommandePrecedente = 0;
        FigureFenetre->FenetreModale = false;
        MessageTexte("Probl\xE8me d'ouverture", "Fen\xEAtre de Saisie");
        return;
    }
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(MenuFigure));
    FigureFenetre->FenetreModale = true;
}

// The member is cleared before the delete, so anything reached while the box is destroyed already
// sees it closed. The unlock is skipped when the frame has no window left.
void FenetreFigure::FermeBoiteDeSaisie() {
    if (!BoiteSaisie)
        return;
    // The list open with the box is the box's (a command's choice list has its own closing).
    delete ListeObjets;
    ListeObjets = nullptr;
    BoiteDeSaisie* boite = BoiteSaisie;
    BoiteSaisie = nullptr;
    delete boite;
    if (Cadre() && Cadre()->hwnd)
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
    if (FigureFenetre) {
        LIBEREDIALOGUEFIGURE(FigureFenetre);
        FigureFenetre->FenetreModale = false;
    }
}

// Clearing the previous command also stops the modify command (139) from asking again.
void FenetreFigure::AbandonneSaisie() {
    FermeBoiteDeSaisie();
    if (FigureFenetre)
        FigureFenetre->CommandePrecedente = 0;
}

// The low word of lParam carries the box's report.
void FenetreFigure::ResultatSaisie(cl::Message& m) {
    if (!FigureFenetre)
        return;
    switch (m.LParamLo()) {
    case kSaisieValidee:
        // A refused dialogue keeps the box open and returns focus to it.
        if (!TRAITEDIALOGUE(FigureFenetre)) {
            // The engine named the line to correct once its message was gone.
            if (BoiteSaisie) {
                BoiteSaisie->Focus();
                BoiteSaisie->ActualiseSaisie();
            }
            return;
        }
        // The box is closed before the command goes on. Command 210 goes on to printing instead of
        // the usual refresh.
        FermeBoiteDeSaisie();
        if (FigureFenetre->CommandeEnCours == 210) {
            SetFocus(hwnd);
            UpdateWindow(hwnd);
            ImprimeApresDialogue();
            return;
        }
        if (FigureFenetre->CommandeEnCours == 172)
            UpdateWindow(hwnd);
        ACTUALISEAPRESSAISIE(FigureFenetre);
        // The modify command asks again, for the object chosen first.
        if (FigureFenetre->CommandePrecedente == 139)
            SendMessage(hwnd, WM_COMMAND, FigureFenetre->CommandeEnCours, 0);
        else
            SetFocus(hwnd);
        return;
    case kSaisieAnnulee:
        AbandonneSaisie();
        SetFocus(hwnd);
        return;
    case kSaisieAide:
        // Asks for help with the dialogue's own help number as the context in the high word.
        if (FigureFenetre->DialogueFigure)
            SendMessage(hwnd, WM_COMMAND, 224, MAKELPARAM(0, FigureFenetre->DialogueFigure->IdAide));
        return;
    // The engine prepares the typed expression, and the box is told 1 or 0 for its preview.
    case kSaisieExpression: {
        KormilaBool ok = 0;
        PREPAREEXPRESSIONDIALOGUEFIGURE(FigureFenetre, &ok);
        if (BoiteSaisie)
            SendMessage(BoiteSaisie->hwnd, kMsgApercuExpression, ok ? 1 : 0, 0);
        return;
    }
    default: return;
    }
}

// Works as a toggle: a second call closes the editor. The close unlocks the menus by a posted
// message and asks the frame for its timer. When opening, a kept erroneous text is used once
// (freed, with its flag cleared); otherwise the engine writes the figure's text.
void FenetreFigure::EditeTexteFigure(cl::Message&) {
    if (EditeurTexte) {
        EditeurTexteFigure* e = EditeurTexte;
        EditeurTexte = nullptr;
        delete e;
        Cadre()->DemandeMinuterie = true;
        PostMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
        return;
    }
    if (!FigureFenetre)
        return;
    std::string texte;
    if (FigureFenetre->TexteErroneGarde) {
        texte = FigureFenetre->TexteErrone ? FigureFenetre->TexteErrone : "";
        delete[] FigureFenetre->TexteErrone;
        FigureFenetre->TexteErrone = nullptr;
        FigureFenetre->TexteErroneGarde = false;
    } else {
        std::string bloc(kTexteMaxi + 1, '\0');
        // A figure whose text cannot be written is not shown as an empty text.
        if (!REMPLITTEXTEFIGURE(FigureFenetre, bloc.data())) {
            MessageRessource(6141, 6140, MB_ICONEXCLAMATION);
            return;
        }
        // c_str stops at the first null, so only what the engine wrote is kept.
        texte.assign(bloc.c_str());
    }
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(MenuFigure));
    EditeurTexte = new EditeurTexteFigure(this, texte);
    if (!EditeurTexte->Create()) {
        delete EditeurTexte;
        EditeurTexte = nullptr;
        MessageRessource(6141, 6140, MB_ICONEXCLAMATION);
        return;
    }
    EditeurTexte->AfficheNom(TitreFigure().c_str());
    EditeurTexte->PlaceEditeurTexte();
    // The freshly loaded text counts as unmodified.
    EditeurTexte->editor->ClearModify();
}

// If the engine keeps the old figure and names a line, that line is selected in the editor. If it
// replaced the figure, the editor is closed and the figure menu rebuilt.
void FenetreFigure::ExecuteTexteEdite(cl::Message&) {
    if (!EditeurTexte || !FigureFenetre)
        return;
    // Rebuilding the figure frees the description an open box is showing.
    if (BoiteSaisie)
        AbandonneSaisie();
    const std::string texte = EditeurTexte->CopieTexteComplet(kTexteMaxi + 1);
    KormilaBool remplacee = 0;
    std::uint16_t ligne = 0;
    RECREEFIGUREDAPRESTEXTE(FigureFenetre, texte.c_str(), &remplacee, &ligne);
    if (!remplacee && ligne)
        EditeurTexte->SelectionneLigne(ligne);
    if (remplacee) {
        // EditeurTexte is still set here, so the toggle closes the editor.
        cl::Message m{hwnd, WM_COMMAND, 166, 0, 0};
        EditeTexteFigure(m);
        RetireMenuFigure();
        InstalleMenuFigure();
    }
}

// Works as a toggle, like the text editor, but unlocks the menus by a sent message. A null comment
// opens as empty text.
void FenetreFigure::EditeCommentaire(cl::Message&) {
    if (EditeurComment) {
        EditeurCommentaire* e = EditeurComment;
        EditeurComment = nullptr;
        delete e;
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
        return;
    }
    if (!FigureFenetre)
        return;
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(MenuFigure));
    EditeurComment = new EditeurCommentaire(this, TexteRessourceParam(6143, TitreFigure()));
    if (!EditeurComment->Create()) {
        delete EditeurComment;
        EditeurComment = nullptr;
        return;
    }
    EditeurComment->editor->SetText(FigureFenetre->CommentaireFigure ? FigureFenetre->CommentaireFigure
                                                                      : "");
    EditeurComment->PlaceEditeurCommentaire();
    EditeurComment->editor->SetSelection(0, 0);
    EditeurComment->editor->ClearModify();
}

// An undo copy is taken first. The text is copied into a new null-terminated buffer owned by the
// figure, and the old one is freed. The toggle then closes the editor.
void FenetreFigure::EnregistreCommentaire(cl::Message& m) {
    if (!EditeurComment || !FigureFenetre)
        return;
    METAUFRIGO(FigureFenetre, FigureFenetre);
    FigureFenetre->Modifiee = true;
    const std::string texte = EditeurComment->editor->GetText();
    char* copie = new char[texte.size() + 1];
    std::copy(texte.begin(), texte.end(), copie);
    copie[texte.size()] = '\0';
    delete[] FigureFenetre->CommentaireFigure;
    FigureFenetre->CommentaireFigure = copie;
    EditeCommentaire(m);
}

void FenetreFigure::AjouteSaisie(cl::Handlers& t) {
    using F = FenetreFigure;
    t.Add(cl::On::Message, kMsgResultatSaisie, &F::ResultatSaisie)
        .Add(cl::On::Command, 166, &F::EditeTexteFigure)
        .Add(cl::On::Message, kMsgExecuteTexte, &F::ExecuteTexteEdite)
        .Add(cl::On::Command, 168, &F::EditeCommentaire)
        .Add(cl::On::Message, kMsgActualiseCommentaire, &F::EnregistreCommentaire)
        .Add(cl::On::Command, 172,
             [](cl::Window& w, cl::Message&) { static_cast<F&>(w).OuvreBoiteDeSaisie(172); })
        // The piloting parameters need an object piloted first.
        .Add(cl::On::Command, 163, [](cl::Window& w, cl::Message&) {
            auto& f = static_cast<F&>(w);
            if (!f.FigureFenetre)
                return;
            // Shows a message instead of the box when no object is piloted (index 0).
            if (f.FigureFenetre->ObjetPilote == 0)
                MessageRessource(6125, 6126, MB_ICONEXCLAMATION);
            else
                f.OuvreBoiteDeSaisie(163);
        });
}

} // namespace quelvix
