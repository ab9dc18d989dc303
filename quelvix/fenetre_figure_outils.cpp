// The figure window's tools: the style window, the object lists, the companion
// windows and printing.
#include <cmath>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "compagnons.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
#include "impression.h"
#include "utilitaires.h"
#include "win16/gdi.h"

namespace quelvix {

namespace {
// Command number of the style window. It is also stored as the figure's current command, and it is
// sent as the help context when the style window asks for help.
constexpr UINT kCommandeStyle = 136;
// Help command. A nonzero high word of its lParam is taken as the help topic, and zero opens the
// index.
constexpr UINT kCommandeAide = 224;

// Takes the pointer by reference so that it clears the member itself. Every later "is it open"
// test on that member then sees the window closed. Deleting a null pointer does nothing, so
// closing twice is harmless.
template <class T>
void Ferme(T*& fenetre) {
    delete fenetre;
    fenetre = nullptr;
}

// Reads a counted string: byte 0 is the length and the characters follow. For example,
// {3,'a','b','c'} gives "abc", and a zeroed buffer gives "".
std::string Compte(const unsigned char* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Writes the resource text to the figure's action journal, after a line break, only when the
// figure keeps a journal. The text first becomes a counted string in a 256-byte buffer.
void Journal(KormilaFigure* figure, UINT texte) {
    if (!figure || !figure->JournalActions)
        return;
    unsigned char ligne[256];
    EnChaineComptee("\r\n" + TexteRessource(texte), ligne);
    SAUVEACTION(figure, ligne);
}

// Builds the window title without its path (NomSansChemin) and without everything from its last
// dot. If that gives "carre.fig", the result is "carre", and "a.b.c" becomes "a.b". A name with no
// dot is kept whole. The zeroed buffer makes an empty title give "".
std::string NomCourt(HWND hwnd) {
    char t[256] = {};
    GetWindowText(hwnd, t, sizeof t);
    std::string nom = NomSansChemin(t);
    if (const auto point = nom.rfind('.'); point != std::string::npos)
        nom.erase(point);
    return nom;
}

} // namespace

// Closes the style window first, because that also releases the menu lock and the modal flag. The
// other tools are closed without touching the menus. The input box and the editors stay open.
void FenetreFigure::FermeOutils() {
    FermeFenetreStyle();
    Ferme(VueRappels);
    Ferme(ListeObjets);
    Ferme(OptionsMenu);
    Ferme(FenetreInfo);
    Ferme(FenetreValeur);
    Ferme(FenetreHisto);
}

// The object list is closed even when no style window is open. The menus are unlocked only when a
// style window existed: 1023 undoes the 1022 sent when it opened.
void FenetreFigure::FermeFenetreStyle() {
    Ferme(ListeObjets);
    if (!FenetreStyles)
        return;
    Ferme(FenetreStyles);
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
    if (FigureFenetre)
        FigureFenetre->FenetreModale = false;
}

// Focus comes first so that keys reach the figure. Then the click is routed by priority:
// Ctrl-click shows information, an open style window restyles, no input box passes the click to
// the engine, and an open box takes the clicked name.
void FenetreFigure::ClicGauche(cl::Message& m) {
    SetFocus(hwnd);
    if (!FigureFenetre)
        return;
    KormilaMessageFenetre msg{hwnd, m.message, m.wParam, m.lParam, 0};
    // This is an exact comparison. A Ctrl+Shift click, or any click with other keys held, does not
    // match and falls through to the branches below.
    if (m.wParam == (MK_CONTROL | MK_LBUTTON)) {
        if (FenetreInfo)
            return;
        FigureFenetre->ModeSelection = 3;
        std::uint8_t i = 0;
        // The index stays 0 when nothing was hit, so 0 means "no object".
        if (OBJETCLIQUE(FigureFenetre, &msg, &i) && i)
            InfoObjet(i);
        return;
    }
    if (FenetreStyles) {
        // The click restyles the object under it. Focus then goes back to the style window so that
        // its keys keep working.
        CHANGESTYLECLIQUE(FigureFenetre, &msg);
        SetFocus(FenetreStyles->hwnd);
        return;
    }
    if (!BoiteSaisie) {
        Transmet(m);
        return;
    }
    // With the box open a click names an object into its current line.
    FigureFenetre->ModeSelection = 1;
    std::uint8_t i = 0;
    if (OBJETCLIQUE(FigureFenetre, &msg, &i) && i) {
        unsigned char nom[256];
        EnChaineComptee(ComposeNomObjet(i, *FigureFenetre), nom);
        AJOUTELIGNEDIALOGUEFIGURE(FigureFenetre, nom);
    }
    BoiteSaisie->Focus();
}

// Only one information window exists at a time, and only for an index from 1 to NombreObjets.
// Later tests override earlier ones. A free, blocked object gives 2, or 4 if it is also protected.
// Forbidden access turns it into 1, a limited recall into 5, and "protected except redefinition"
// into 6, whatever came before.
void FenetreFigure::InfoObjet(int i) {
    if (FenetreInfo || !FigureFenetre || i < 1 || i > FigureFenetre->NombreObjets)
        return;
    unsigned char phrase[256] = {};
    PHRASEOBJETSANSATTRIBUTS(FigureFenetre, std::uint8_t(i), phrase);
    const ObjetFigure& o = FigureFenetre->ObjetsFigure[std::size_t(i)];
    int etat = 0;
    const bool libre_bloque = EstObjetLibre(o) && ObjetPilotageInterdit(o);
    if (libre_bloque)
        etat = 2;
    if (ObjetProtege(o))
        etat = libre_bloque ? 4 : 3;
    if (ObjetAccesInterdit(o))
        etat = 1;
    if (ObjetRappelLimite(o))
        etat = 5;
    if (ObjetProtegeSaufRedefinition(o))
        etat = 6;
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The window opens against the figure window's right edge, one caption height below its top.
    FenetreInfo = new FenetreInfoObjet(this, r.right, r.top + GetSystemMetrics(SM_CYCAPTION),
                                       Compte(phrase), etat);
    // On failure the member is cleared, so a later Ctrl-click can try again.
    if (!FenetreInfo->Create()) {
        Ferme(FenetreInfo);
        MessageTexte("Pb ouverture de la fen\xEAtre infoObjet", "de Quelvix");
    }
}

// Serves both the input box (saisie) and the style window. The first message opens the list, and
// later messages are the list's reports, with the code in the high word of lParam.
void FenetreFigure::ListeObjetsOutil(cl::Message& m, bool saisie) {
    cl::Window* outil = saisie ? static_cast<cl::Window*>(BoiteSaisie) : FenetreStyles;
    if (!FigureFenetre || !outil)
        return;
    // For the box, the kind of object comes from wParam. For the style window, the engine picks it
    // from its style selection.
    const int genre = saisie ? int(m.wParam) : SELECTIONSELONSTYLE(FigureFenetre);
    if (!ListeObjets) {
        // The list replies with the message tied to its tool, so its reports come back here with
        // the same saisie flag.
        OuvreListeChoix(FigureFenetre, ListeObjets, this, genre, saisie ? 0 : 8,
                        int(saisie ? kMsgListeObjetsSaisie : kMsgListeObjetsStyle), outil->hwnd);
        if (ListeObjets)
            SetFocus(ListeObjets->hwnd);
        return;
    }
    const WORD code = m.LParamHi();
    // OK and double click both apply the ticked labels. The box gets each name as a line of its
    // dialogue, and the style window restyles each object.
    if (code == kRapportOk || code == kRapportDoubleClic) {
        // Labels are tested from 1 to NombreObjets; index 0 is never an object.
        for (int i = 1; i <= FigureFenetre->NombreObjets; ++i) {
            if (!ListeObjets->EtiquettesChoisies.test(std::size_t(i)))
                continue;
            if (saisie) {
                unsigned char nom[256];
                EnChaineComptee(NomObjetAffiche(i, *FigureFenetre), nom);
                AJOUTELIGNEDIALOGUEFIGURE(FigureFenetre, nom);
            } else {
                MODIFIESTYLEOBJET(FigureFenetre, std::uint8_t(i));
            }
        }
    }
    // OK and Cancel close the list and tell the tool with kMsgFinListeObjets. A double click keeps
    // the list open, and any other code refreshes the list for the same kind.
    if (code == kRapportOk || code == kRapportAnnule) {
        Ferme(ListeObjets);
        SendMessage(outil->hwnd, kMsgFinListeObjets, 1, 0);
        SetFocus(outil->hwnd);
    } else if (code == kRapportDoubleClic) {
        SetFocus(outil->hwnd);
    } else {
        RafraichitListeChoix(FigureFenetre, ListeObjets, genre);
    }
}

// Runs once the print options have been validated in the input box. If the printer context cannot
// be had, the check is skipped and printing goes ahead. A result of 1 or 2 asks a Yes/No question
// with No as the default, and any answer but Yes cancels.
bool FenetreFigure::ImprimeApresDialogue() {
    if (!FigureFenetre || !Imprimante || !Impression)
        return false;
    const std::string nom = NomCourt(hwnd);
    if (HDC dc = Imprimante->GetDC()) {
        const int r = PBAVECAFFICHAGES(dc, FigureFenetre);
        DeleteDC(dc);
        if ((r == 1 || r == 2) &&
            MessageTexteStyle(TexteRessource(r == 1 ? 6130 : 6131), TexteRessourceParam(6129, nom),
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return false;
    }
    Impression->ChangeTitreImpression(nom);
    // Gets an empty name when the figure has no absolute path.
    Impression->pdf_name = PdfAcoteDeLaFigure();
    FigureFenetre->ImpressionEnCours = true;
    // While this flag is set, OuvreBoiteDeSaisie refuses to open a box during printing. Both flags
    // are cleared whatever Print returns.
    FigureFenetre->FenetreModale = true;
    const bool fait = Imprimante->Print(this, *Impression);
    FigureFenetre->ImpressionEnCours = false;
    FigureFenetre->FenetreModale = false;
    return fait;
}

// Example: "/home/x/carre.fig" gives "/home/x/carre.pdf".
std::string FenetreFigure::PdfAcoteDeLaFigure() const {
    // Untitled and default figures are known by a title, not a path.
    if (NomFichier.empty() || NomFichier.front() != '/')
        return {};
    std::string pdf = NomFichier;
    const auto slash = pdf.rfind('/');
    const auto point = pdf.rfind('.');
    // The dot must sit after the last slash and must not start the file name. So "/a.b/fig" (dot
    // at 2, slash at 4) gives "/a.b/fig.pdf", and "/x/.profil" keeps its name and gives
    // "/x/.profil.pdf".
    if (point != std::string::npos && point > slash + 1)
        pdf.erase(point);
    return pdf + ".pdf";
}

void FenetreFigure::AjouteOutils(cl::Handlers& t) {
    using F = FenetreFigure;
    t.Add(cl::On::Message, WM_LBUTTONDOWN, &F::ClicGauche);

    // The style window and its object list.
    t.Add(cl::On::Command, kCommandeStyle, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        if (!f.FigureFenetre)
            return;
        // Set on every style message. This lets the repeat command, which resends the current
        // command, open the style window again.
        f.FigureFenetre->CommandeEnCours = kCommandeStyle;
        const WORD code = m.LParamHi();
        // A plain menu command (high word 0) or a message carrying the style number opens the
        // window. Other high words are reports from the window.
        if (code == 0 || code == kCommandeStyle) {
            if (f.FenetreStyles)
                return;
            // Only one style window exists; a second request is ignored.
            f.FenetreStyles = new FenetreStyle(&f, f.FigureFenetre->StyleCourant);
            if (!f.FenetreStyles->Create()) {
                Ferme(f.FenetreStyles);
                MessageTexte("Pb ouverture de la fen\xEAtre Style", "");
                return;
            }
            // The modal flag blocks the input box, and 1022 locks the frame's menus until
            // FermeFenetreStyle sends 1023.
            f.FigureFenetre->FenetreModale = true;
            f.FigureFenetre->OutilStyle = 23;
            SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(f.MenuFigure));
        } else if (code < kStyleFerme) {
            // Tool codes are shifted down by one: code 5 stores tool 4.
            f.FigureFenetre->OutilStyle = std::uint8_t(code - 1);
        } else if (code == kStyleFerme) {
            f.FermeFenetreStyle();
            SetFocus(f.hwnd);
        } else if (code == kStyleAide) {
            // Sends the style number as the help context in the high word. The help handler passes
            // it to WinHelp as the topic.
            SendMessage(f.hwnd, WM_COMMAND, kCommandeAide, MAKELONG(0, kCommandeStyle));
            if (f.FenetreStyles)
                SetFocus(f.FenetreStyles->hwnd);
        } else if (code == kStyleCouleurCourante) {
            f.FigureFenetre->StyleCourant = f.FigureFenetre->OutilStyle;
        }
    });
    // Both list messages go to the same function, and the flag tells which tool owns the list.
    t.Add(cl::On::Message, kMsgListeObjetsStyle,
          [](cl::Window& w, cl::Message& m) { static_cast<F&>(w).ListeObjetsOutil(m, false); });
    t.Add(cl::On::Message, kMsgListeObjetsSaisie,
          [](cl::Window& w, cl::Message& m) { static_cast<F&>(w).ListeObjetsOutil(m, true); });

    // The recall window, the comment view and the choice lists.
    t.Add(cl::On::Command, 124, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        BasculeRappels(f.FigureFenetre, f.VueRappels, &f);
        Journal(f.FigureFenetre, 6071);
    });
    t.Add(cl::On::Command, 125, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        OuvreVueCommentaire(f.FigureFenetre, f.VueRappels, &f);
        Journal(f.FigureFenetre, 6069);
    });
    t.Add(cl::On::Message, 2054, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        ActualiseVueCommentaire(f.FigureFenetre, f.VueRappels);
    });
    // These commands share the choice-list handler. ChoixObjets gets every message, both the
    // opening and the list's later reports.
    for (UINT commande : {123u, 131u, 140u, 144u, 145u, 146u, 154u, 155u, 156u, 157u, 158u, 159u, 164u})
        t.Add(cl::On::Command, commande, [commande](cl::Window& w, cl::Message& m) {
            auto& f = static_cast<F&>(w);
            KormilaFigure* figure = f.FigureFenetre;
            if (!figure)
                return;
            // The trace selection list is refused while either trace mode is on.
            if (commande == 131 && (figure->TraceActive || figure->TraceDemandeActive))
                return;
            // Pre-selection is done only when this message opened the list, so later reports keep
            // the user's choices.
            const bool ouverture = !f.ListeObjets;
            ChoixObjets(figure, f.ListeObjets, &f, m);
            if (ouverture && f.ListeObjets) {
                if (commande == 123)
                    f.ListeObjets->SelectionneEtiquette(figure->ObjetPilote);
                // Pre-ticks the objects in the trace selection, from index 9 up.
                if (commande == 131)
                    for (int i = 9; i <= figure->NombreObjets; ++i)
                        if (figure->SelectionTrace.test(std::size_t(i)))
                            f.ListeObjets->SelectionneEtiquette(std::uint16_t(i));
            }
            // Command 164 forces a full redraw after each of its messages.
            if (commande == 164)
                REDESSINEBRUTAL(figure);
        });
    t.Add(cl::On::Command, 162, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        if (!figure)
            return;
        // First call: the menus are locked, and the options list opens with the allowed options
        // packed into 32 bytes. Bit k goes in byte k/8 at position k%8, so option 10 is byte 1,
        // bit 2.
        if (!f.OptionsMenu) {
            SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(f.MenuFigure));
            std::uint8_t options[32] = {};
            for (std::size_t k = 0; k < 256; ++k)
                if (figure->OptionsAutorisees.test(k))
                    options[k / 8] = std::uint8_t(options[k / 8] | (1u << (k % 8)));
            OuvreOptionsMenu(f.OptionsMenu, &f, TexteRessourceParam(6142, f.TitreFigure()), options);
            return;
        }
        // Ticked labels are toggles, not new values: each ticked option from 1 to 255 flips its
        // allowed state. Option 0 never changes.
        if (m.LParamHi() == kRapportOk) {
            // A figure too long for an undo copy still takes the change asked.
            METAUFRIGO(figure, figure);
            figure->Modifiee = true;
            for (std::size_t k = 1; k < 256; ++k)
                if (f.OptionsMenu->EtiquettesChoisies.test(k))
                    figure->OptionsAutorisees.flip(k);
        }
        // Every reply closes the list and unlocks the menus, even a cancel.
        Ferme(f.OptionsMenu);
        SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(f.MenuFigure));
        // Read before RetireMenuFigure, so the figure menu is put back only if it was installed.
        const bool affiche = f.articles_inseres_ > 0;
        f.RetireMenuFigure();
        if (affiche)
            f.InstalleMenuFigure();
    });

    // The companion windows.
    t.Add(cl::On::Message, kMsgFinInfoObjet, [](cl::Window& w, cl::Message&) {
        // The information window reports its own closing, and the member is cleared here.
        Ferme(static_cast<F&>(w).FenetreInfo);
    });
    // The low word of lParam picks the action.
    t.Add(cl::On::Message, kMsgPilotageClavier, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        switch (m.LParamLo()) {
        case kCodeFerme:
            Ferme(f.FenetreValeur);
            return;
        // Needs a piloted object. Its value is read at index NombreValeurs. An open window is only
        // updated, and otherwise one is created and focused.
        case kCodeSuivant: {
            if (!figure || !figure->ObjetPilote)
                return;
            const ObjetFigure& o = figure->ObjetsFigure[figure->ObjetPilote];
            const double valeur = ValeurObjet(*figure, figure->ObjetPilote, o.NombreValeurs);
            if (f.FenetreValeur) {
                f.FenetreValeur->AfficheValeurPilotee(valeur);
                return;
            }
            f.FenetreValeur = new FenetrePlusMoins(&f, 10, 0, valeur);
            if (!f.FenetreValeur->Create()) {
                Ferme(f.FenetreValeur);
                MessageTexte("Pb ouverture de la fen\xEAtre PlusMoins", "");
                return;
            }
            SetFocus(f.FenetreValeur->hwnd);
            return;
        }
        case kCodeRejoueCaractere:
        // Rebuilds the keystroke or message with lParam 0, hands it to the engine, and returns the
        // engine's result to the sender.
        case kCodeRejoueMessage: {
            cl::Message relaye{f.hwnd, m.LParamLo() == kCodeRejoueCaractere ? UINT(WM_CHAR) : UINT(m.LParamHi()),
                               m.wParam, 0, 0};
            f.Transmet(relaye);
            m.result = relaye.result;
            return;
        }
        default:
            return;
        }
    });
    // Starts the history by asking for its next step. The same handler both opens the window and
    // advances it.
    t.Add(cl::On::Command, 142, [](cl::Window& w, cl::Message&) {
        SendMessage(w.hwnd, kMsgHistorique, 0, MAKELONG(kCodeSuivant, 0));
    });
    // The first "next" asks the engine to start the history, opens the window and locks the menus.
    // Later ones advance one step. A close with kAbandon tells the engine to abandon before the
    // window goes and the menus unlock.
    t.Add(cl::On::Message, kMsgHistorique, [](cl::Window& w, cl::Message& m) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        if (!figure)
            return;
        unsigned char phrase[256] = {};
        KormilaBool fin = 0;
        if (m.LParamLo() == kCodeSuivant) {
            if (f.FenetreHisto) {
                AVANCEHISTORIQUE(figure, phrase, &fin);
                f.FenetreHisto->MetAJourHistorique(Compte(phrase), fin != 0);
                return;
            }
            // If the engine cannot start a history, no window opens and the menus stay as they
            // were.
            if (!INITHISTORIQUE(figure, phrase, &fin))
                return;
            f.FenetreHisto = new FenetreHistorique(&f, Compte(phrase), fin != 0);
            if (!f.FenetreHisto->Create()) {
                Ferme(f.FenetreHisto);
                MessageTexte("Pb ouverture de la fen\xEAtre Historique", "");
                return;
            }
            SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(f.MenuFigure));
        } else if (m.LParamLo() == kCodeFerme && f.FenetreHisto) {
            if (m.wParam == kAbandon)
                ABANDONNEHISTORIQUE(figure);
            Ferme(f.FenetreHisto);
            SendMessage(f.Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(f.MenuFigure));
        }
    });

    // Printing.
    t.Add(cl::On::Command, 210, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        KormilaFigure* figure = f.FigureFenetre;
        if (!figure || !f.Imprimante)
            return;
        // An icon has no client area: the figure, framed for none, would print
        // as nothing. It is shown again at its size first.
        if (IsIconic(f.hwnd)) {
            // The restore is asked of the MDI parent, and the repaint is forced now.
            SendMessage(GetParent(f.hwnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(f.hwnd), 0);
            UpdateWindow(f.hwnd);
        }
        // An empty figure is not printed; a message names it instead.
        if (!ILYAQUELQUECHOSEADESSINER(figure)) {
            MessageTexteStyle(TexteRessourceParam(6128, NomCourt(f.hwnd)), TexteRessource(6127),
                              MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        HDC dc = f.Imprimante->GetDC();
        if (!dc) {
            MessageTexte("Probl\xE8me de Printer", "Erreur d'impression");
            return;
        }
        // HORZSIZE and VERTSIZE are in millimetres, so the figure gets 90% of the page: a 210 mm
        // width gives 189.
        figure->LargeurImpression = std::uint16_t(std::lround(0.9 * GetDeviceCaps(dc, HORZSIZE)));
        figure->HauteurImpression = std::uint16_t(std::lround(0.9 * GetDeviceCaps(dc, VERTSIZE)));
        DeleteDC(dc);
        // The print options are asked in the input box; its validation prints.
        f.OuvreBoiteDeSaisie(210);
    });
    // Opens the printer's setup dialog, owned by this window.
    t.Add(cl::On::Command, 211, [](cl::Window& w, cl::Message&) {
        auto& f = static_cast<F&>(w);
        if (f.Imprimante)
            f.Imprimante->Setup(&f);
    });
}

} // namespace quelvix
