// The figure commands the window answers itself: the toggles and their ticks,
// trace mode, help, repeat, the clock, import, the picture copy, the lock while
// repetitions run, and the close box in mono-window mode.
#include "a_propos.h"
#include "acces_figure.h"
#include "boite_saisie.h"
#include "editeur_commentaire.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "utilitaires.h"
#include "win16/help.h"

namespace quelvix {

namespace {
constexpr char kFichierAide[] = "QUELVIX.HLP";

void Journal(KormilaFigure* figure, UINT texte) {
    if (!figure || !figure->JournalActions)
        return;
    unsigned char ligne[256];
    EnChaineComptee("\r\n" + TexteRessource(texte), ligne);
    SAUVEACTION(figure, ligne);
}

// The figure menu's top-level captions sit in the frame's bar; its commands
// are found by number.
void EtatArticle(HMENU cadre, HMENU figure, UINT id, bool actif) {
    if (id >= 179 && id <= 183) {
        if (actif)
            ActiveCommande(cadre, id);
        else
            GriseCommande(cadre, id);
        return;
    }
    if (figure)
        EnableMenuItem(figure, id, MF_BYCOMMAND | (actif ? MF_ENABLED : MF_GRAYED));
}
} // namespace

void FenetreFigure::CocheFigure(UINT id, bool coche) {
    if (MenuFigure)
        CheckMenuItem(MenuFigure, id, MF_BYCOMMAND | (coche ? MF_CHECKED : MF_UNCHECKED));
}

void FenetreFigure::FermeCompagnons() {
    bool verrou = FenetreStyles || BoiteSaisie || ListeObjets || OptionsMenu;
    FermeFenetreStyle();
    FermeBoiteDeSaisie();
    delete ListeObjets;
    ListeObjets = nullptr;
    delete OptionsMenu;
    OptionsMenu = nullptr;
    // Comment edits not yet stored are not dropped without the editor's question.
    if (EditeurComment && EditeurComment->CanClose()) {
        cl::Message m{hwnd, WM_COMMAND, 168, 0, 0};
        EditeCommentaire(m);
        verrou = true;
    }
    // A comment editor kept open still holds its lock.
    if (!verrou || EditeurComment)
        return;
    // These tools locked the frame's menus; by now another figure may be
    // active, and only its own tools may keep them locked.
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
    if (FenetreFigure* active = Cadre()->FenetreActive())
        SendMessage(active->hwnd, 2055, 0, 0);
}

// Trace mode greys what would disturb it; the menu follows the mode the
// command leaves, and the engine only hears of a toggle it did not make itself.
void FenetreFigure::BasculeTrace(cl::Message& m) {
    if (!FigureFenetre)
        return;
    KormilaFigure& f = *FigureFenetre;
    const bool demande = m.wParam == 130;
    // The engine only tells of a mode it already set: nothing was refused.
    if (f.SelectionTrace.none() && !SansBascule(m)) {
        MessageRessource(6122, demande ? 6124 : 6123, MB_ICONEXCLAMATION);
        return;
    }
    if (MenuFigure) {
        const bool actif = demande ? f.TraceDemandeActive : f.TraceActive;
        const bool allume = SansBascule(m) ? actif : !actif;
        const UINT autre = demande ? 129 : 130;
        static constexpr UINT kGrises[] = {180, 183, 131, 133, 135, 154, 166, 168, 141, 170, 134};
        f.CommandesGrisees.reset();
        if (allume) {
            f.CommandesGrisees.set(autre);
            for (UINT id : kGrises)
                f.CommandesGrisees.set(id);
        }
        CocheFigure(UINT(m.wParam), allume);
        HMENU barre = GetMenu(Cadre()->hwnd);
        EtatArticle(barre, MenuFigure, autre, !allume);
        for (UINT id : kGrises)
            EtatArticle(barre, MenuFigure, id, !allume);
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1024,
                    reinterpret_cast<LPARAM>(&f.CommandesGrisees));
        DrawMenuBar(Cadre()->hwnd);
    }
    if (!SansBascule(m))
        Transmet(m);
}

void FenetreFigure::CommandeSystemeFille(cl::Message& m) {
    // One figure at a time: the frame destroys the window once it may close, so
    // that it never keeps a window that is gone.
    if (Cadre()->MonoFenetre && (m.wParam & 0xFFF0) == SC_CLOSE) {
        if (CanClose())
            PostMessage(Cadre()->hwnd, kMsgFermeFigureUnique, 0, 0);
        return;
    }
    DefWndProc(m);
}

void FenetreFigure::AjouteCommandes(cl::Handlers& t) {
    using F = FenetreFigure;
    // Names (F4) and the Roxy frame (F6): ticked from the figure.
    t.Add(cl::On::Command, 126, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        if (!SansBascule(m))
            f.Transmet(m);
        if (f.FigureFenetre)
            f.CocheFigure(126, f.FigureFenetre->NomsPointsAffiches);
    });
    t.Add(cl::On::Command, 128, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        if (!SansBascule(m))
            f.Transmet(m);
        if (f.FigureFenetre)
            f.CocheFigure(128, RoxyAffiche(f.FigureFenetre->ObjetsFigure[4].StyleObjet));
    });
    for (UINT id : {129u, 130u})
        t.Add(cl::On::Command, id, [](cl::Window& w, cl::Message& m) {
            auto& f = static_cast<F&>(w);
            f.OutilsBascule(m);
            f.BasculeTrace(m);
        });
    for (UINT id : {165u, 169u})
        t.Add(cl::On::Command, id, [id](cl::Window& w, cl::Message& m) {
            auto& f = static_cast<F&>(w);
            f.OutilsBascule(m);
            if (!SansBascule(m))
                f.Transmet(m);
            if (f.FigureFenetre)
                f.CocheFigure(id, id == 165 ? f.FigureFenetre->TraitsEpais
                                            : f.FigureFenetre->ImageLimitee);
        });
    // The clock is the window's timer; the engine reads its ticks.
    t.Add(cl::On::Command, 147, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        if (!figure)
            return;
        if (!SansBascule(m)) {
            if (figure->HorlogeActive)
                KillTimer(f.hwnd, kMinuterieHorloge);
            else
                SetTimer(f.hwnd, kMinuterieHorloge, figure->PeriodeHorloge, nullptr);
            figure->HorlogeActive = !figure->HorlogeActive;
        }
        f.CocheFigure(147, figure->HorlogeActive);
    });
    t.Add(cl::On::Command, 160, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        if (!figure)
            return;
        if (!SansBascule(m))
            figure->ImportActif = !figure->ImportActif;
        f.CocheFigure(160, figure->ImportActif);
    });
    t.Add(cl::On::Command, 127, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        if (f.FigureFenetre && f.FigureFenetre->CommandeEnCours != 0)
            SendMessage(f.hwnd, WM_COMMAND, f.FigureFenetre->CommandeEnCours, 0);
    });
    t.Add(cl::On::Command, 171, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        if (f.FigureFenetre)
            COPIEFIGURE(f.FigureFenetre, 0);
    });
    // Help on the topic of the tool that asks (its context in the high word).
    t.Add(cl::On::Command, 224, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        if (m.LParamHi() != 0)
            WinHelp(f.hwnd, kFichierAide, HELP_CONTEXT, m.LParamHi());
        else
            WinHelp(f.hwnd, kFichierAide, HELP_INDEX, 0);
        Journal(f.FigureFenetre, 6070);
    });
    t.Add(cl::On::Message, kMsgToucheDifferee, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        if (f.FigureFenetre)
            EXECUTETOUCHE(f.FigureFenetre, std::uint8_t(m.wParam));
    });
    // Menus and tools stay locked while the figure's repetitions run.
    t.Add(cl::On::Message, kMsgEtatRepetition, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        const WPARAM code = m.wParam == 1027 ? 1022 : m.wParam == 1028 ? 1023 : 0;
        if (code)
            SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, code, reinterpret_cast<LPARAM>(f.MenuFigure));
    });
    t.Add(cl::On::Message, kMsgFigureDesactivee,
          [](cl::Window& w, cl::Message&) { static_cast<F&>(w).FermeCompagnons(); });
    t.Add(cl::On::Message, WM_SYSCOMMAND, &F::CommandeSystemeFille);
}

} // namespace quelvix
