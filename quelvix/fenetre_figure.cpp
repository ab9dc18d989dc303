#include "fenetre_figure.h"

#include <filesystem>
#include <vector>

#include "configuration.h"
#include "dialogue_fichier.h"
#include "editeur_commentaire.h"
#include "fenetre_principale.h"
#include "impression.h"
#include "kormila/figure.h"
#include "utilitaires.h"
#include "win16/gdi.h"
#include "win16/help.h"
#include "win16/mdi.h"

namespace quelvix {

namespace {

// A saved figure leaves its line in the journal of actions.
void JournaliseEnregistrement(KormilaFigure* figure, const std::string& nom) {
    if (!figure || !figure->JournalActions)
        return;
    unsigned char ligne[256];
    EnChaineComptee(TexteRessourceParam(6087, NomVisible(nom)), ligne);
    SAUVEACTION(figure, ligne);
}

// The kept faulty text belongs to the host, which hands it to the text editor.
void LibereFigure(KormilaFigure*& figure) {
    if (!figure)
        return;
    delete[] figure->TexteErrone;
    figure->TexteErrone = nullptr;
    DETRUITFIGUREQV(&figure);
}

// What the window shows of its name.
std::string TexteFenetre(HWND fenetre) {
    char texte[256] = {};
    if (fenetre)
        GetWindowText(fenetre, texte, sizeof texte);
    return texte;
}

// Construction commands and prototypes ask their data in the input box.
bool OuvreLaBoite(UINT id) {
    return (id >= 1 && id <= 122) || (id >= 137 && id <= 139) || id == 143 ||
           (id >= 148 && id <= 153) || (id >= 173 && id <= 178) || (id >= 1001 && id <= 1050);
}

} // namespace

std::vector<FenetreFigure*>& ListeFenetresFigures() {
    static std::vector<FenetreFigure*> liste;
    return liste;
}

FenetreFigure::FenetreFigure(FenetrePrincipale* cadre, std::string nom, bool blanche)
    : MdiChild(cadre, NomVisible(nom)), NomFichier(std::move(nom)), blanche_(blanche) {
    for (int k : {2, 6, 7, cadre->OuvrirTraitEpais ? 165 : 3})
        OutilsExclus.set(std::size_t(k));
    if (!Option(cadre->options, 102))
        OutilsExclus.set(kOutilCharger);
}

FenetreFigure::~FenetreFigure() {
    // The window goes first (its destruction frees the figure).
    if (hwnd)
        Destroy();
    LibereFigure(FigureFenetre);
}

const char* FenetreFigure::GetClassName() const {
    return blanche_ ? "FilleBlanche" : "FilleNoire";
}

void FenetreFigure::GetWindowClass(WNDCLASS& wc) const {
    MdiChild::GetWindowClass(wc);
    wc.hIcon = LoadIcon(ModuleRessources(), MAKEINTRESOURCE(10));
    wc.hbrBackground =
        reinterpret_cast<HBRUSH>(GetStockObject(blanche_ ? WHITE_BRUSH : BLACK_BRUSH));
}

FenetrePrincipale* FenetreFigure::Cadre() const {
    return static_cast<FenetrePrincipale*>(Frame());
}

void FenetreFigure::SetupWindow() {
    MdiChild::SetupWindow();
    FenetrePrincipale* cadre = Cadre();
    // The engine gives a new figure the background it is told of; every other
    // figure made meanwhile (a test figure) is white.
    PREVIENTFONDNOIR(blanche_ ? 0 : 1);
    if (NomFichier.empty()) {
        unsigned char vide[256] = {0};
        FigureFenetre = CREEFIGUREQV(hwnd, vide);
        if (FigureFenetre && TexteNouvelleFigure()) {
            std::vector<char> texte(TexteNouvelleFigure()->begin(), TexteNouvelleFigure()->end());
            texte.push_back('\0');
            EXECUTETEXTEFIGURE(FigureFenetre, texte.data(), 1);
        }
    } else {
        unsigned char chemin[256];
        EnChaineComptee(NomFichier, chemin);
        FigureFenetre = CREEFIGUREQV(hwnd, chemin);
        // The engine empties the name of a file it could not open and renames one
        // it refused ("NonQVD").
        NomFichier.assign(reinterpret_cast<const char*>(chemin + 1), chemin[0]);
    }
    PREVIENTFONDNOIR(0);
    ListeFenetresFigures().push_back(this);
    if (NomFichier.empty()) {
        // Only a new figure raises the counter (before its window is made): the
        // start-up figure is number 0, a handed-over missing file takes the last.
        NomFichier = TexteRessourceParam(6228, "n\xB0" + NombreEnTexte(cadre->CompteurSansNom));
        SetWindowText(hwnd, NomFichier.c_str());
    } else if (EnMajuscules(NomDeFichier(NomFichier)) == "DEFAUT.QVF") {
        // Default figures keep no name: each is numbered.
        NomFichier = "defaut n\xB0" + NombreEnTexte(++cadre->CompteurDefaut);
        SetWindowText(hwnd, NomFichier.c_str());
    }
    Imprimante = std::make_unique<cl::Printer>();
    // The window's text is what is shown of NomFichier.
    std::string court = NomSansChemin(TexteFenetre(hwnd));
    if (const auto point = court.rfind('.'); point != std::string::npos)
        court.erase(point);
    Impression = std::make_unique<ImpressionFigure>(court, this);
    if (FigureFenetre) {
        // Thick lines asked by the configuration are the engine's toggle, made
        // before the user has done anything: the figure is not changed by it.
        if (cadre->OuvrirTraitEpais && !FigureFenetre->TraitsEpais) {
            const bool modifiee = FigureFenetre->Modifiee;
            SendMessage(hwnd, WM_COMMAND, 165, 0);
            FigureFenetre->Modifiee = modifiee;
        }
        if (!cadre->CreerNonValides && !FigureFenetre->NonValidesFixe)
            FigureFenetre->CreationNonValides = false;
    }
    if (HMENU systeme = GetSystemMenu(hwnd, FALSE)) {
        ModifyMenu(systeme, 6, MF_BYPOSITION | MF_STRING, SC_CLOSE,
                   TexteRessourceParam(6229, " CTRL F4").c_str());
        ModifyMenu(systeme, 8, MF_BYPOSITION | MF_STRING, SC_NEXTWINDOW,
                   TexteRessourceParam(6230, " CTRL F6").c_str());
    }
    // In mono-window mode the frame strips the maximised window's boxes from
    // its bar once the layer has put them there.
    if (cadre->MonoFenetre)
        PostMessage(cadre->hwnd, kMsgEtatMenus, 1021, 0);
    else
        SendMessage(cadre->hwnd, kMsgEtatMenus, 1021, 0);
}

void FenetreFigure::ChangeFond(bool blanche) {
    blanche_ = blanche;
    if (FigureFenetre) {
        FigureFenetre->FondBlanc = blanche;
        REDESSINEBRUTAL(FigureFenetre);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void FenetreFigure::Paint(HDC dc, PAINTSTRUCT&) {
    if (!FigureFenetre)
        return;
    // While a print job runs the screen still repaints: only the printer's
    // page is painted as a print.
    const bool impression = FigureFenetre->ImpressionEnCours;
    if (impression && (!Impression || dc != Impression->dc)) {
        FigureFenetre->ImpressionEnCours = false;
        REPEINTFIGUREQV(FigureFenetre, dc);
        FigureFenetre->ImpressionEnCours = true;
        return;
    }
    REPEINTFIGUREQV(FigureFenetre, dc);
}

std::string FenetreFigure::TitreFigure() const {
    if (FigureFenetre && !FigureFenetre->NomFigure.empty())
        return std::string(FigureFenetre->NomFigure.view());
    if (!NomFichier.empty())
        return NomSansChemin(TexteFenetre(hwnd));
    char titre[121] = {};
    if (hwnd)
        GetWindowText(hwnd, titre, sizeof titre);
    return titre;
}

bool FenetreFigure::CanClose() {
    if (EditeurTexte) {
        MessageRessource(6120, 6121, MB_ICONSTOP);
        return false;
    }
    // Comment edits not yet stored go only after the editor's own question.
    if (EditeurComment && !SansInvite && !EditeurComment->CanClose())
        return false;
    if (SansInvite || !FigureFenetre || !FigureFenetre->Modifiee)
        return true;
    const std::string titre = NomFichier.empty() ? TexteRessourceParam(6117, TitreFigure())
                                                 : TexteRessourceParam(6118, TitreFigure());
    const int r = MessageBox(hwnd, TexteRessource(6119).c_str(), titre.c_str(),
                             MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDNO)
        return true;
    if (r != IDYES)
        return false;
    // A save that is cancelled or fails leaves the figure's name as it was.
    const std::string nom_figure(FigureFenetre->NomFigure.view());
    if (NomFichier.find("defaut") != std::string::npos ||
        NomFichier.find("SansNom") != std::string::npos)
        FigureFenetre->NomFigure.truncate(0);
    // Without the save command in the menus, a name is always asked.
    if ((Option(Cadre()->options, 104) ? EnregistreFigure() : EnregistreFigureSous()) == 1)
        return true;
    if (FigureFenetre)
        FigureFenetre->NomFigure.assign(nom_figure, core::Overflow::Cut);
    return false;
}

int FenetreFigure::EnregistreFigure() {
    if (!FigureFenetre)
        return 0;
    // A save that fails leaves the names as they were.
    const std::string nom_fichier = NomFichier;
    const std::string nom_figure(FigureFenetre->NomFigure.view());
    const int r = EnregistreSousSonNom();
    if (r != 1) {
        NomFichier = nom_fichier;
        FigureFenetre->NomFigure.assign(nom_figure, core::Overflow::Cut);
    }
    return r;
}

int FenetreFigure::EnregistreSousSonNom() {
    const std::string majuscules = EnMajuscules(NomFichier);
    if (!NomFichier.empty() && FigureFenetre->NomFigure.empty())
        FigureFenetre->NomFigure.assign(NomVisible(NomSansChemin(NomFichier)), core::Overflow::Cut);
    if (majuscules.find("DEFAUT") != std::string::npos ||
        majuscules.find("SANSNOM") != std::string::npos)
        FigureFenetre->NomFigure.truncate(0);
    // A figure named by its text only has no file to go to yet.
    if (NomFichier.empty() || FigureFenetre->NomFigure.empty() ||
        majuscules.find(".QVD") != std::string::npos)
        return EnregistreFigureSous();
    std::error_code e;
    if (const auto complet = std::filesystem::absolute(NomFichier, e); !e)
        NomFichier = complet.string();
    auto erreur = [&](UINT texte, const std::string& titre) {
        MessageTexteStyle(TexteRessourceParam(texte, NomVisible(NomFichier)), titre,
                          MB_ICONEXCLAMATION);
        return 0;
    };
    // A path the engine cannot take whole would be saved elsewhere.
    if (NomFichier.size() > kLongueurMaxChemin)
        return erreur(6133, TexteRessource(6144));
    if (!CheminExiste(NomFichier))
        return erreur(6138, TexteRessourceParam(6146, NomVisible(NomFichier)));
    if (EtatFichier(NomFichier) == 2)
        return erreur(6136, TexteRessource(6144));
    unsigned char nom[256];
    EnChaineComptee(NomFichier, nom);
    switch (SAUVECONSTRUCTION(nom, FigureFenetre)) {
    case 0:
        JournaliseEnregistrement(FigureFenetre, NomFichier);
        FigureFenetre->Modifiee = false;
        return 1;
    case 1:
        return erreur(6137, TexteRessource(6144));
    default:
        return erreur(6139, TexteRessource(6144));
    }
}

int FenetreFigure::EnregistreFigureSous() {
    if (!FigureFenetre)
        return 0;
    const std::string ancien = NomFichier;
    const std::string majuscules = EnMajuscules(NomFichier);
    std::string nom = !NomFichier.empty() && majuscules.find("SANSNOM") == std::string::npos &&
                              majuscules.find("DEFAUT") == std::string::npos
                          ? NomFichier
                          : "*.QVF";
    // An imported figure is offered under its own name as a figure text, even
    // one whose name holds a stand-in's word; only the extension changes,
    // whatever its case.
    if (EnMajuscules(ExtensionDe(NomFichier)) == ".QVD") {
        nom = NomFichier;
        nom.replace(nom.size() - 4, 4, ".qvf");
    }
    auto erreur = [](UINT texte, const std::string& valeur) {
        MessageTexteStyle(TexteRessourceParam(texte, valeur), TexteRessource(6144),
                          MB_ICONEXCLAMATION);
    };
    for (;;) {
        std::string choisi = nom;
        if (DialogueFichier::Choisit(this, kDialogueEnregistrerSous, choisi, 24334) != 1)
            return 0;
        if (choisi.ends_with('.'))
            choisi.pop_back();
        if (NomDeFichier(choisi).find('.') == std::string::npos)
            choisi += ".qvf";
        nom = choisi;
        unsigned char compte[256];
        EnChaineComptee(choisi, compte);
        // A path the engine cannot take whole would save elsewhere.
        if (!NomDosValide(choisi) || choisi.size() > kLongueurMaxChemin) {
            erreur(6133, NomVisible(NomSansChemin(choisi)));
            continue;
        }
        if (Cadre()->FigureDejaOuverte(choisi) && choisi != ancien) {
            erreur(6134, NomVisible(choisi));
            continue;
        }
        const int etat = EtatFichier(choisi);
        if (etat == 2) {
            erreur(6136, NomVisible(choisi));
            continue;
        }
        if (etat == 1 &&
            MessageTexteStyle(TexteRessourceParam(6135, NomVisible(choisi)), NomVisible(choisi),
                              MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            continue;
        const int r = SAUVECONSTRUCTION(compte, FigureFenetre);
        if (r != 0) {
            MessageRessource(r == 1 ? 6137 : 6139, 6144, MB_ICONEXCLAMATION);
            continue;
        }
        NomFichier = choisi;
        FigureFenetre->NomFigure.assign(NomVisible(NomSansChemin(choisi)), core::Overflow::Cut);
        FigureFenetre->CheminFigure.assign(choisi, core::Overflow::Cut);
        SetWindowText(hwnd, NomVisible(choisi).c_str());
        JournaliseEnregistrement(FigureFenetre, choisi);
        FigureFenetre->Modifiee = false;
        return 1;
    }
}

void TransmetAFigure(KormilaFigure* figure, cl::Message& m) {
    if (!figure)
        return;
    KormilaMessageFenetre msg{m.receiver, m.message, m.wParam, m.lParam, 0};
    TRAITEMESSAGEQV(figure, &msg);
    m.result = msg.resultat;
}

void FenetreFigure::Transmet(cl::Message& m) {
    m.receiver = hwnd;
    TransmetAFigure(FigureFenetre, m);
}

void FenetreFigure::InstalleMenuFigure() {
    if (!FigureFenetre || MenuFigure)
        return;
    MenuFigure = static_cast<HMENU>(HMENUFIG(FigureFenetre));
    HMENU bar = GetMenu(Cadre()->hwnd);
    if (!MenuFigure || !bar)
        return;
    // A maximised child's system menu leads the bar without a caption.
    char premier[46] = {};
    int position = Cadre()->PositionMenuFigure;
    if (GetMenuItemCount(bar) > 0 &&
        GetMenuString(bar, 0, premier, sizeof premier, MF_BYPOSITION) == 0 && GetSubMenu(bar, 0))
        ++position;
    const int n = GetMenuItemCount(MenuFigure);
    InsereMenu(bar, MenuFigure, position);
    articles_inseres_ = n;
    for (int k = 0; k < GetMenuItemCount(bar); ++k)
        EnableMenuItem(bar, UINT(k), MF_BYPOSITION | MF_ENABLED);
    OutilsFigure();
    DrawMenuBar(Cadre()->hwnd);
}

// The toolbar follows what the figure allows and its toggles' states.
void FenetreFigure::OutilsFigure() {
    const KormilaFigure& f = *FigureFenetre;
    const bool charger = OutilsExclus.test(kOutilCharger);
    OutilsExclus.reset();
    for (int k : {2, 3, 6, 7})
        OutilsExclus.set(std::size_t(k));
    OutilsExclus.set(kOutilCharger, charger);
    OutilsGrises.reset();
    for (int c : kOutilsFigure)
        if (!f.OptionsAutorisees.test(std::size_t(c)) || f.CommandesGrisees.test(std::size_t(c)))
            OutilsGrises.set(std::size_t(c));
    if (f.CommandesGrisees.test(183))
        for (int c : {127, 136, 139})
            OutilsGrises.set(std::size_t(c));
    const std::pair<bool, std::pair<int, int>> paires[] = {{f.TraceActive, {129, 2}},
                                                           {f.TraceDemandeActive, {130, 6}},
                                                           {f.TraitsEpais, {165, 3}},
                                                           {f.ImageLimitee, {169, 7}}};
    for (const auto& [actif, outils] : paires)
        if (actif) {
            OutilsExclus.set(std::size_t(outils.first));
            OutilsExclus.reset(std::size_t(outils.second));
        }
    Cadre()->EtatOutilsBarre(OutilsExclus, OutilsGrises);
    EnsembleOutils titres;
    for (UINT id : {208u, 180u, 181u, 182u, 183u, 179u, Cadre()->MonoFenetre ? 214u : 215u, 223u})
        if (f.CommandesGrisees.test(id))
            titres.set(id);
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1024, reinterpret_cast<LPARAM>(&titres));
    if (MenusVerrouilles())
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1022, reinterpret_cast<LPARAM>(MenuFigure));
}

bool FenetreFigure::MenusVerrouilles() const {
    return EditeurTexte || EditeurComment || VueRappels || ListeObjets || OptionsMenu ||
           BoiteSaisie || FenetreStyles || FenetreHisto ||
           (FigureFenetre && FigureFenetre->RepetitionEnCours);
}

// The toggles with two tools show the one of their new state; trace mode
// also disables the tools that would disturb it.
void FenetreFigure::OutilsBascule(const cl::Message& m) {
    if (FigureFenetre) {
        const KormilaFigure& f = *FigureFenetre;
        const bool rafraichit = SansBascule(m);
        const UINT id = UINT(m.wParam);
        const bool etat = id == 129   ? f.TraceActive
                          : id == 130 ? f.TraceDemandeActive
                          : id == 165 ? f.TraitsEpais
                                      : f.ImageLimitee;
        const bool actif = rafraichit ? etat : !etat;
        const int allume = id == 129 ? 2 : id == 130 ? 6 : id == 165 ? 3 : 7;
        const bool trace = id == 129 || id == 130;
        if (!trace || f.SelectionTrace.any() || rafraichit) {
            OutilsExclus.set(std::size_t(actif ? id : allume));
            OutilsExclus.reset(std::size_t(actif ? allume : id));
            if (trace && actif) {
                for (int c : {127, 133, 134, 136, 139, id == 129 ? 130 : 129})
                    OutilsGrises.set(std::size_t(c));
                if (id == 129)
                    GriseCommande(Cadre()->Menu, 226);
            } else if (trace) {
                HMENU bar = GetMenu(Cadre()->hwnd);
                for (int k = 0; k < GetMenuItemCount(bar); ++k)
                    EnableMenuItem(bar, UINT(k), MF_BYPOSITION | MF_ENABLED);
                if (id == 129)
                    ActiveCommande(Cadre()->Menu, 226);
                // A tool still open keeps the menus locked.
                if (MenusVerrouilles())
                    SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1022,
                                reinterpret_cast<LPARAM>(MenuFigure));
                OutilsGrises.reset();
                for (int c : kOutilsFigure)
                    if (!f.OptionsAutorisees.test(std::size_t(c)))
                        OutilsGrises.set(std::size_t(c));
            }
            Cadre()->EtatOutilsBarre(OutilsExclus, OutilsGrises);
        }
    }
}

void FenetreFigure::RetireMenuFigure() {
    if (!MenuFigure)
        return;
    // Found again by handle: the bar may have moved since (a maximised child's
    // system menu comes and goes at its front).
    if (HMENU bar = GetMenu(Cadre()->hwnd)) {
        for (int j = 0; j < GetMenuItemCount(MenuFigure); ++j) {
            HMENU sous = GetSubMenu(MenuFigure, j);
            for (int k = GetMenuItemCount(bar) - 1; sous && k >= 0; --k)
                if (GetSubMenu(bar, k) == sous)
                    RemoveMenu(bar, UINT(k), MF_BYPOSITION);
        }
        DrawMenuBar(Cadre()->hwnd);
    }
    articles_inseres_ = 0;
    DestroyMenu(MenuFigure);
    MenuFigure = nullptr;
}

void FenetreFigure::Active(cl::Message& m) {
    DefWndProc(m);
    if (m.wParam) {
        if (!FigureFenetre)
            return;
        auto& liste = ListeFenetresFigures();
        if (std::erase(liste, this))
            liste.push_back(this);
        InstalleMenuFigure();
        EXPORTEMOUVEMENT(FigureFenetre, 7);
    } else {
        RetireMenuFigure();
        // Its own tools go once the activation has moved on.
        PostMessage(hwnd, kMsgFigureDesactivee, 0, 0);
    }
}

void FenetreFigure::AnnuleOuRetablit(cl::Message& m) {
    // Undo and redo reset the figure, and with it the description an open box shows.
    if (BoiteSaisie)
        AbandonneSaisie();
    Transmet(m);
    // Undo and redo change what the figure menu offers.
    const bool affiche = articles_inseres_ > 0;
    RetireMenuFigure();
    if (affiche)
        InstalleMenuFigure();
}

void FenetreFigure::Enregistre(cl::Message& m) {
    m.result = EnregistreFigure();
}

void FenetreFigure::EnregistreSous(cl::Message& m) {
    m.result = EnregistreFigureSous();
}

void FenetreFigure::RelaieEtatMenus(cl::Message& m) {
    SendMessage(Cadre()->hwnd, kMsgEtatMenus, m.wParam, reinterpret_cast<LPARAM>(MenuFigure));
}

void FenetreFigure::Detruit(cl::Message& m) {
    std::erase(ListeFenetresFigures(), this);
    // However the window goes, the frame never keeps it.
    if (Cadre() && Cadre()->FigureCourante == this)
        Cadre()->FigureCourante = nullptr;
    // The tools that lock the frame's menus go with their figure, and so does the lock.
    const bool verrou = VueRappels || OptionsMenu || FenetreHisto || EditeurComment;
    FermeBoiteDeSaisie();
    FermeOutils();
    if (EditeurComment) {
        cl::Message c{hwnd, WM_COMMAND, 168, 0, 0};
        EditeCommentaire(c);
    }
    if (verrou && Cadre() && Cadre()->hwnd)
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1023, reinterpret_cast<LPARAM>(MenuFigure));
    RetireMenuFigure();
    LibereFigure(FigureFenetre);
    if (Cadre() && Cadre()->hwnd)
        SendMessage(Cadre()->hwnd, kMsgEtatMenus, 1020, 0);
    WMDestroy(m);
}

void FenetreFigure::DefCommandProc(cl::Message& m) {
    const UINT id = UINT(m.wParam);
    if (id >= 132 && id <= 135) {
        Transmet(m);
        return;
    }
    if (OuvreLaBoite(id)) {
        OuvreBoiteDeSaisie(id);
        return;
    }
    MdiChild::DefCommandProc(m);
}

const cl::Handlers& FenetreFigure::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreFigure;
        cl::Handlers t(&Window::BaseTable());
        for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP), UINT(WM_CHAR), UINT(WM_TIMER),
                             UINT(WM_LBUTTONUP), UINT(WM_RBUTTONUP), UINT(WM_MOUSEMOVE)})
            t.Add(cl::On::Message, message, &F::Transmet);
        t.Add(cl::On::Message, WM_RBUTTONDOWN,
              [](cl::Window& w, cl::Message& m) {
                  SetFocus(w.hwnd);
                  static_cast<F&>(w).Transmet(m);
              })
            .Add(cl::On::Message, WM_SIZE,
                 [](cl::Window& w, cl::Message& m) {
                     w.DefWndProc(m);
                     static_cast<F&>(w).Transmet(m);
                 })
            .Add(cl::On::Message, WM_MDIACTIVATE, &F::Active)
            .Add(cl::On::Message, WM_ERASEBKGND,
                 [](cl::Window& w, cl::Message& m) {
                     // The background follows the figure, not the class.
                     RECT r;
                     GetClientRect(w.hwnd, &r);
                     FillRect(reinterpret_cast<HDC>(m.wParam), &r,
                              reinterpret_cast<HBRUSH>(GetStockObject(
                                  static_cast<F&>(w).Blanche() ? WHITE_BRUSH : BLACK_BRUSH)));
                     m.result = 1;
                 })
            .Add(cl::On::Message, WM_DESTROY, &F::Detruit)
            .Add(cl::On::Message, kMsgEtatMenus, &F::RelaieEtatMenus)
            .Add(cl::On::Message, 2055,
                 [](cl::Window& w, cl::Message&) {
                     auto& f = static_cast<F&>(w);
                     f.RetireMenuFigure();
                     f.InstalleMenuFigure();
                 })
            .Add(cl::On::Command, 141, &F::AnnuleOuRetablit)
            .Add(cl::On::Command, 170, &F::AnnuleOuRetablit)
            .Add(cl::On::Command, 24333, &F::Enregistre)
            .Add(cl::On::Command, 24334, &F::EnregistreSous);
        AjouteSaisie(t);
        AjouteCommandes(t);
        AjouteOutils(t);
        return t;
    }();
    return table;
}

} // namespace quelvix
