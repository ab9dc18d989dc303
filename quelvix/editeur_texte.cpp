#include "editeur_texte.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "classlib/app.h"
#include "classlib/dialog.h"
#include "dialogue_fichier.h"
#include "fenetre_figure.h"
#include "host/files.h"
#include "impression.h"
#include "utilitaires.h"

namespace quelvix {

namespace {
constexpr UINT kTitreFichier = 208;
constexpr UINT kTitreAide = 241;
constexpr UINT kPhraseAbsente = 2189;
constexpr const char* kTropLong = "Texte \xE0 ins\xE9rer trop long.";
constexpr const char* kErreurInsertion = "Erreur d'insertion";
constexpr const char* kErreurEnregistrement = "Erreur d'enregistrement";

int CompteFinsDeLigne(std::string_view s) {
    int n = 0;
    for (std::size_t p = s.find("\r\n"); p != std::string_view::npos; p = s.find("\r\n", p + 2))
        ++n;
    return n;
}

bool FinitParFinDeLigne(const std::string& s) {
    return s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0;
}

std::string Majuscules(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The find (100, 101) and replace (100 to 104) dialogs of the program's resources.
class Criteres : public cl::Dialog {
public:
    Criteres(cl::Window* parent, bool remplacement, cl::SearchRecord& r)
        : Dialog(parent, remplacement ? 32529 : 32528, ModuleRessources()) {
        new cl::Edit(this, 100, sizeof r.find);
        new cl::CheckBox(this, 101);
        if (remplacement) {
            new cl::Edit(this, 102, sizeof r.replace);
            new cl::CheckBox(this, 103);
            new cl::CheckBox(this, 104);
        }
        transfer_buffer = &r;
        transfer_size = remplacement ? offsetof(cl::SearchRecord, is_replace)
                                     : offsetof(cl::SearchRecord, replace);
    }
};

// The edit of an editor: a paste that would pass its limit is refused with a
// word, whether it comes from the menu or from Shift+Ins.
class EditionTexte : public cl::Edit {
public:
    explicit EditionTexte(FenetreEdition* fenetre)
        : Edit(fenetre, 200, "", 0, 0, 0, 0, 0, true), fenetre_(fenetre) {
        attr.style = (attr.style & ~DWORD(WS_BORDER)) | ES_NOHIDESEL;
        transfer = false;
    }
    const cl::Handlers& Table() const override {
        static const cl::Handlers table = [this] {
            cl::Handlers t(&cl::Edit::Table());
            t.Add(cl::On::Message, WM_PASTE, [](cl::Window& w, cl::Message&) {
                std::string colle;
                if (OpenClipboard(w.hwnd)) {
                    if (HANDLE h = GetClipboardData(CF_TEXT)) {
                        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                            colle.assign(p, strnlen(p, GlobalSize(h)));
                            GlobalUnlock(h);
                        }
                    }
                    CloseClipboard();
                }
                static_cast<EditionTexte&>(w).fenetre_->Insere(colle);
            });
            return t;
        }();
        return table;
    }

private:
    FenetreEdition* fenetre_;
};

} // namespace

// ---------------------------------------------------------------- FenetreEdition

FenetreEdition::FenetreEdition(cl::Window* fenetre, std::string titre)
    : EditWindow(fenetre, std::move(titre)) {
    attr.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
    delete editor;
    editor = new EditionTexte(this);
    search = {};
}

bool FenetreEdition::DialogueRecherche(bool remplacement) {
    auto* d = new Criteres(this, remplacement, CriteresRecherche);
    const int r = d->Execute();
    delete d;
    return r == IDOK;
}

void FenetreEdition::ChercheTexte() {
    if (!DialogueRecherche(false))
        return;
    CriteresRecherche.is_replace = 0;
    Recherche();
}

void FenetreEdition::RemplaceTexte() {
    if (!DialogueRecherche(true))
        return;
    CriteresRecherche.is_replace = 1;
    Recherche();
}

void FenetreEdition::Recherche() {
    auto& c = CriteresRecherche;
    const std::string cherche(c.find, strnlen(c.find, sizeof c.find));
    for (;;) {
        if (editor->Search(-1, cherche, c.case_sensitive != 0) < 0) {
            PasTrouve(cherche);
            return;
        }
        if (!Occurrence())
            return;
    }
}

void FenetreEdition::PasTrouve(const std::string& cherche) {
    const auto& c = CriteresRecherche;
    if (!(c.is_replace && c.replace_all))
        MessageBox(hwnd, ("\"" + cherche.substr(0, 60) + "\" pas trouv\xE9.").c_str(),
                   "Chercher/Remplacer", MB_OK | MB_ICONEXCLAMATION);
}

bool FenetreEdition::Occurrence() {
    const auto& c = CriteresRecherche;
    if (c.is_replace) {
        int r = IDYES;
        if (c.prompt)
            r = MessageBox(hwnd, "Remplacer cette occurrence ?", "Chercher/Remplacer",
                           MB_YESNOCANCEL | MB_ICONQUESTION);
        if (r == IDCANCEL)
            return false;
        if (r == IDYES && !Insere(std::string(c.replace, strnlen(c.replace, sizeof c.replace))))
            return false;
    }
    // A plain find, or a single replacement, stops at the first.
    return c.is_replace && c.replace_all;
}

void FenetreEdition::Place(int minimum, int decalage, int hauteurLigne) {
    int longueur = minimum;
    const int lignes = std::min(editor->GetNumLines(), 16);
    for (int k = 0; k < editor->GetNumLines(); ++k)
        longueur = std::max(longueur, editor->GetLineLength(editor->GetLineIndex(k)));
    RECT f{};
    GetWindowRect(FenetreFigure(), &f);
    const int w = std::min(int(f.right - f.left) - decalage, 7 * longueur);
    const int h = std::min(hauteurLigne * lignes + 96, int(f.bottom - f.top) - 64);
    MoveWindow(hwnd, f.left + decalage, f.top + 64, w, h, TRUE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
}

bool FenetreEdition::Insere(const std::string& texte) {
    int debut = 0, fin = 0;
    editor->GetSelection(debut, fin);
    if (Limite && std::size_t(editor->GetTextLen() - (fin - debut)) + texte.size() > Limite) {
        MessageBox(hwnd, kTropLong, kErreurInsertion, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    editor->Insert(texte);
    return true;
}

const cl::Handlers& FenetreEdition::TableEdition() {
    static const cl::Handlers table = [] {
        using F = FenetreEdition;
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Message, WM_SIZE,
              [](cl::Window& w, cl::Message& m) {
                  w.DefWndProc(m);
                  auto& f = static_cast<F&>(w);
                  if (f.editor->hwnd)
                      MoveWindow(f.editor->hwnd, -1, -1, m.LParamLo() + 2, m.LParamHi() + 2, TRUE);
              })
            .Add(cl::On::Message, WM_SETFOCUS,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).editor->Focus(); })
            .Add(cl::On::Command, cl::kCmEditFind,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).ChercheTexte(); })
            .Add(cl::On::Command, cl::kCmEditReplace,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).RemplaceTexte(); })
            .Add(cl::On::Command, cl::kCmEditFindNext,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).Recherche(); });
        return t;
    }();
    return table;
}

const cl::Handlers& FenetreEdition::Table() const {
    return TableEdition();
}

// ---------------------------------------------------------------- PagesTexte

void PagesTexte::Commence(std::string texte) {
    TexteComplet = std::move(texte);
    if (TexteComplet.size() > kTexteMaxi)
        TexteComplet.resize(kTexteMaxi);
    FinAvantPage = -1;
    Suite = 0;
    ChargePageSuivante();
}

void PagesTexte::ChargePageSuivante() {
    if (Suite < 0)
        return;
    if (Suite > 0)
        FinAvantPage = Suite - 1;
    const std::size_t debut = std::size_t(Suite);
    if (TexteComplet.size() - debut > kTaillePage) {
        Page = TexteComplet.substr(debut, kTaillePage);
        // A page that would be empty (its only CR leads it) keeps its full size.
        const std::size_t cr = Page.rfind('\r');
        if (cr != std::string::npos && cr > 0)
            Page.resize(cr);
        Suite += long(Page.size());
    } else {
        Page = TexteComplet.substr(debut);
        Suite = -1;
    }
    Compte();
}

void PagesTexte::ChargePagePrecedente() {
    if (FinAvantPage < 0)
        return;
    if (TexteComplet.size() <= kTaillePage) {
        Page = TexteComplet;
        FinAvantPage = Suite = -1;
    } else if (std::size_t(FinAvantPage) + 1 <= kTaillePage) {
        Page = TexteComplet.substr(0, std::size_t(FinAvantPage) + 1);
        FinAvantPage = -1;
        for (;;) {
            const std::size_t cr = TexteComplet.find('\r', Page.size() + 1);
            if (cr == std::string::npos || cr >= kTaillePage)
                break;
            Page = TexteComplet.substr(0, cr);
        }
        Suite = long(Page.size());
    } else {
        const std::size_t fin = std::size_t(FinAvantPage) + 1;
        Page = TexteComplet.substr(fin - kTaillePage, kTaillePage);
        const std::size_t cr = Page.find('\r');
        const std::size_t coupe =
            cr == std::string::npos ? 0 : cr + 1 + (cr + 1 < Page.size() && Page[cr + 1] == '\n');
        // A page emptied by the cut would never move back: it keeps its full size.
        if (coupe < Page.size())
            Page.erase(0, coupe);
        Suite = FinAvantPage + 1;
        FinAvantPage -= long(Page.size());
    }
    Compte();
}

void PagesTexte::Compte() {
    LignePage = FinAvantPage < 0
                    ? 0
                    : CompteFinsDeLigne(
                          std::string_view(TexteComplet).substr(0, std::size_t(FinAvantPage) + 1));
    LignesPage = CompteFinsDeLigne(Page) + (Suite >= 0 ? 1 : 0);
}

void PagesTexte::Reporte(const std::string& page) {
    // A seam that fell inside a line (a line longer than a page) had no line end
    // to put back: the parts join as they were, or paging alone would split it.
    const auto finDeLigneA = [this](long p) {
        const std::string_view t(TexteComplet);
        return (p >= 2 && t.substr(std::size_t(p) - 2, 2) == "\r\n") ||
               t.substr(std::size_t(p)).substr(0, 2) == "\r\n";
    };
    const bool ligneAvant = FinAvantPage >= 0 && finDeLigneA(FinAvantPage + 1);
    const bool ligneApres = Suite >= 0 && finDeLigneA(Suite);
    Page = page;
    std::string reste;
    const bool avecReste = Suite >= 0;
    if (avecReste)
        reste = TexteComplet.substr(std::size_t(Suite));
    bool finLigne = true;
    if (FinAvantPage >= 0) {
        TexteComplet.resize(std::size_t(FinAvantPage) + 1);
        finLigne = FinitParFinDeLigne(TexteComplet);
    } else {
        TexteComplet.clear();
    }
    if (Page.compare(0, 2, "\r\n") != 0 && !finLigne && ligneAvant)
        TexteComplet += "\r\n";
    TexteComplet += Page;
    if (avecReste) {
        if (reste.compare(0, 2, "\r\n") != 0 && !TexteComplet.empty() &&
            !FinitParFinDeLigne(TexteComplet) && ligneApres)
            TexteComplet += "\r\n";
        Suite = long(TexteComplet.size());
        TexteComplet += reste;
    }
}

std::size_t PagesTexte::PlaceDansPage() const {
    // Room for the two line ends a carry may add at the seams.
    const std::size_t autour = TexteComplet.size() - std::min(TexteComplet.size(), Page.size()) + 4;
    return std::min<std::size_t>(19999, kTexteMaxi > autour ? kTexteMaxi - autour : 0);
}

// ---------------------------------------------------------------- EditeurTexteFigure

EditeurTexteFigure::EditeurTexteFigure(cl::Window* fenetre, const std::string& texte)
    : FenetreEdition(fenetre, "") {
    Pages.Commence(texte.substr(0, kTexteMaxi));
    EnPages = Pages.TexteComplet.size() > kTaillePage;
    HMENU menu = LoadMenu(ModuleRessources(), "FICHIERS");
    DeleteMenu(menu, cl::kCmFileSave, MF_BYCOMMAND);
    AjouteArticle(menu, kTitreFichier, 243, 0);
    AjouteSeparateur(menu, kTitreFichier);
    AjouteArticle(menu, kTitreFichier, 255, 0);
    AjouteArticle(menu, kTitreFichier, 254, 0);
    AjouteEnTete(menu, 0, 251, 0);
    if (EnPages)
        for (UINT id : {249u, 250u, 248u, 253u})
            AjouteEnTete(menu, 0, id, 0);
    AjouteEnTete(menu, 0, kTitreAide, 16);
    for (UINT id : {240u, 244u, 245u, 246u})
        AjouteArticle(menu, kTitreAide, id, 0);
    attr.menu = menu;
}

EditeurTexteFigure::~EditeurTexteFigure() = default;

void EditeurTexteFigure::SetupWindow() {
    FenetreEdition::SetupWindow();
    editor->SetText(Pages.Page);
    LimiteEdition();
    EtatMenusPages();
    Imprimante = std::make_unique<cl::Printer>();
}

void EditeurTexteFigure::LimiteEdition() {
    Limite = Pages.PlaceDansPage();
    if (editor->hwnd)
        SendMessage(editor->hwnd, EM_LIMITTEXT, Limite, 0);
}

void EditeurTexteFigure::AfficheNom(const char* nom) {
    NomAffiche = nom ? nom : "";
    if (hwnd)
        SetWindowText(hwnd, nom ? nom : "(sans nom)");
}

void EditeurTexteFigure::PlaceEditeurTexte() {
    Place(70, 48, 18);
}

void EditeurTexteFigure::ReportePage() {
    Modifie = Modifie || editor->IsModified();
    editor->ClearModify();
    Pages.Reporte(editor->GetText().substr(0, 19999));
}

void EditeurTexteFigure::AffichePage() {
    EtatMenusPages();
    editor->SetText(Pages.Page);
    LimiteEdition();
}

std::string EditeurTexteFigure::CopieTexteComplet(std::size_t maximum) {
    ReportePage();
    return Pages.TexteComplet.substr(0, maximum ? maximum - 1 : 0);
}

void EditeurTexteFigure::EtatMenusPages() {
    HMENU menu = hwnd ? GetMenu(hwnd) : attr.menu;
    for (UINT id : {250u, 253u})
        (Pages.Suite >= 0 ? ActiveCommande : GriseCommande)(menu, id);
    for (UINT id : {249u, 248u})
        (Pages.FinAvantPage >= 0 ? ActiveCommande : GriseCommande)(menu, id);
    if (hwnd)
        DrawMenuBar(hwnd);
}

void EditeurTexteFigure::MenusPages() {
    HMENU menu = GetMenu(hwnd);
    // Once on the bar they stay there, greyed while the text fits one page.
    for (int k = 0; k < GetMenuItemCount(menu); ++k)
        if (GetMenuItemID(menu, k) == 249)
            return;
    int position = 4;
    for (UINT id : {249u, 250u, 248u, 253u})
        InsertMenu(menu, UINT(position++), MF_BYPOSITION | MF_STRING, id,
                   TexteRessource(id).c_str());
    DrawMenuBar(hwnd);
}

void EditeurTexteFigure::SelectionneLigne(int n) {
    // A page after the first begins with the end of the line before it: line n
    // is on the page from LignePage + 2 on; a page followed by another ends with
    // its last whole line.
    auto premiere = [this] { return Pages.LignePage + (Pages.FinAvantPage >= 0 ? 2 : 1); };
    if (n < premiere() && Pages.FinAvantPage >= 0) {
        ReportePage();
        while (n < premiere() && Pages.FinAvantPage >= 0)
            Pages.ChargePagePrecedente();
        AffichePage();
    } else if (Pages.Suite >= 0 && n > Pages.LignePage + editor->GetNumLines()) {
        ReportePage();
        while (Pages.Suite >= 0 && n > Pages.LignePage + Pages.LignesPage)
            Pages.ChargePageSuivante();
        AffichePage();
    }
    // Beyond the last line: the last line.
    const int lignes = editor->GetNumLines();
    const int k = std::clamp(n - Pages.LignePage, 1, std::max(lignes, 1));
    const int debut = std::max(editor->GetLineIndex(k - 1), 0);
    // The page's last line has no line after it: the selection runs to the end.
    const int fin = k < lignes ? editor->GetLineIndex(k) - 2 : editor->GetTextLen();
    editor->SetSelection(debut, std::max(fin, debut));
}

bool EditeurTexteFigure::PeutFermerEditeur() {
    Modifie = Modifie || editor->IsModified();
    if (!Modifie)
        return true;
    const std::string texte = NomAffiche.empty() ? std::string("Enregistrer ?")
                                                 : "\"" + NomAffiche + "\" " + TexteRessource(6191);
    const int r = MessageTexteStyle(texte, "Texte modifi\xE9", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (r == IDYES)
        return EnregistreTexte();
    return r == IDNO;
}

void EditeurTexteFigure::NouveauTexte() {
    if (!PeutFermerEditeur())
        return;
    editor->SetText("");
    editor->ClearModify();
    NouveauFichier = true;
    AfficheNom(nullptr);
    Pages = PagesTexte{};
    Modifie = false;
    EtaitEnPages = EnPages;
    EnPages = false;
    LimiteEdition();
    EtatMenusPages();
}

bool EditeurTexteFigure::ChoisitFichier(int ressource, const char* filtre, int aide,
                                        std::string& nom) {
    // The dialog lists the kind of file asked for; a name refused is offered again.
    std::string chemin = nom.empty() ? filtre : nom;
    if (DialogueFichier::Choisit(this, ressource, chemin, aide) != 1)
        return false;
    nom = chemin;
    return true;
}

bool EditeurTexteFigure::LitFichier(const std::string& nom, std::string& texte) {
    // Read only, so that a protected file opens too; a FIFO or a device is no
    // text and must not hold the editor up.
    std::string lu;
    bool trop_long = false;
    if (!host::read_regular(nom, lu, kTexteMaxi, &trop_long)) {
        MessageTexteStyle("\r\n" + TexteRessourceParam(6227, NomVisible(nom)), TexteRessource(6216),
                          MB_ICONEXCLAMATION);
        return false;
    }
    if (trop_long) {
        MessageTexteStyle("Fichier trop grand.", "Chargement impossible", MB_ICONEXCLAMATION);
        return false;
    }
    // A figure file ends with a NUL: the text stops there.
    lu.resize(strnlen(lu.data(), lu.size()));
    texte = std::move(lu);
    return true;
}

void EditeurTexteFigure::OuvreTexte(bool inserer) {
    if (!inserer && !PeutFermerEditeur())
        return;
    std::string nom;
    if (!ChoisitFichier(32520, inserer ? "*.pr2" : "*.qvf", inserer ? 255 : 242, nom))
        return;
    if (!ExisteFichier(nom)) {
        MessageTexteStyle(RemplitParametres("Il n'existe pas de figure \nnomm\xE9"
                                            "e #1",
                                            NomVisible(nom)),
                          "Erreur !", MB_ICONEXCLAMATION);
        return;
    }
    DernierFichier = nom;
    std::string texte;
    // Read whole into its own buffer: the text is replaced only when it succeeds.
    if (!LitFichier(nom, texte))
        return;
    if (!inserer) {
        NouveauFichier = false;
        Modifie = false;
        editor->ClearModify();
        EtaitEnPages = EnPages;
        Pages.Commence(texte);
        EnPages = Pages.TexteComplet.size() > kTaillePage;
        if (!EtaitEnPages && EnPages)
            MenusPages();
        AffichePage();
        editor->SetSelection(0, 0);
        AfficheNom(NomVisible(nom).c_str());
        return;
    }
    int debut = 0, fin = 0;
    editor->GetSelection(debut, fin);
    const bool remplace =
        fin > debut && MessageTexteStyle("Remplacer le texte s\xE9lectionn\xE9 ?", "Insertion",
                                         MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Checked before the selection goes, so that a refusal loses nothing.
    ReportePage();
    const std::size_t total =
        Pages.TexteComplet.size() - (remplace ? std::size_t(fin - debut) : 0) + texte.size();
    if (total > kTexteMaxi) {
        MessageBox(hwnd, kTropLong, kErreurInsertion, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (remplace) {
        editor->DeleteSelection();
        ReportePage();
    }
    editor->SetSelection(debut, debut);
    const int avant = editor->GetTextLen();
    if (std::size_t(avant) + texte.size() <= Pages.PlaceDansPage()) {
        editor->Insert(texte);
    } else {
        // Too much for the page: into the whole text, and the page cut again there.
        long debutPage = Pages.FinAvantPage + 1;
        // A line end the carry put in front of the page comes before it.
        if (Pages.TexteComplet.compare(std::size_t(debutPage), Pages.Page.size(), Pages.Page) != 0)
            debutPage += 2;
        Pages.TexteComplet.insert(std::size_t(debutPage + debut), texte);
        Pages.Suite = debutPage;
        Pages.FinAvantPage = -1;
        Pages.ChargePageSuivante();
        AffichePage();
        editor->SetSelection(debut, debut);
    }
    Modifie = true;
}

bool EditeurTexteFigure::EnregistreTexte() {
    Modifie = Modifie || editor->IsModified();
    return !Modifie || EnregistreTexteSous(false);
}

void EditeurTexteFigure::EnregistreSelection() {
    int debut = 0, fin = 0;
    editor->GetSelection(debut, fin);
    if (fin <= debut) {
        MessageTexteStyle("Il faut s\xE9lectionner une partie du texte.", "Erreur",
                          MB_ICONEXCLAMATION);
        return;
    }
    EnregistreTexteSous(true);
}

bool EditeurTexteFigure::EnregistreTexteSous(bool selection) {
    std::string nom;
    for (;;) {
        if (!ChoisitFichier(32521, selection ? "*.pr2" : "*.qvf", selection ? 254 : 247, nom))
            return false;
        if (!NomDosValide(nom)) {
            MessageTexteStyle(
                RemplitParametres("Le nom  #1  est incorrect.", NomVisible(NomSansChemin(nom))),
                kErreurEnregistrement, MB_ICONEXCLAMATION);
            continue;
        }
        FichierExistant = false;
        const int etat = EtatFichier(nom);
        if (etat == 2) {
            MessageTexteStyle(
                RemplitParametres("Le fichier #1\nexiste d\xE9j\xE0 et est prot\xE9g\xE9.",
                                  NomVisible(nom)),
                kErreurEnregistrement, MB_ICONEXCLAMATION);
            continue;
        }
        if (etat == 1) {
            if (MessageTexteStyle(
                    RemplitParametres("Le fichier #1\nexiste d\xE9j\xE0, le remplacer ?",
                                      NomVisible(nom)),
                    NomVisible(nom), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                continue;
            FichierExistant = true;
        }
        DernierFichier = nom;
        switch (EcritTexte(nom, selection)) {
        case 0:
            if (!selection)
                AfficheNom(NomAffiche.empty() ? nullptr : NomAffiche.c_str());
            return true;
        case 1:
            MessageTexteStyle("V\xE9rifiez le lecteur.", kErreurEnregistrement, MB_ICONEXCLAMATION);
            break;
        case 2:
            MessageTexteStyle("Il n'y a pas assez de place sur le disque.", kErreurEnregistrement,
                              MB_ICONEXCLAMATION);
            break;
        default:
            MessageTexteStyle("Plus assez de m\xE9moire disponible.", kErreurEnregistrement,
                              MB_ICONEXCLAMATION);
        }
    }
}

int EditeurTexteFigure::EcritTexte(const std::string& nom, bool selection) {
    std::string texte;
    if (selection) {
        int debut = 0, fin = 0;
        editor->GetSelection(debut, fin);
        texte = editor->GetText().substr(std::size_t(debut), std::size_t(fin - debut));
        if (texte.size() < 2 || texte[texte.size() - 2] != '\r')
            texte += "\r\n";
    } else {
        ReportePage();
        texte = Pages.TexteComplet;
    }
    struct stat ancien {};
    const std::size_t taille =
        FichierExistant && stat(nom.c_str(), &ancien) == 0 ? std::size_t(ancien.st_size) : 0;
    std::string dossier = nom.substr(0, nom.find_last_of('/') + 1);
    struct statvfs v {};
    if (statvfs(dossier.empty() ? "." : dossier.c_str(), &v) == 0 &&
        std::uint64_t(v.f_bavail) * v.f_frsize + taille < texte.size())
        return 2;
    // Written whole beside the target, then put in its place: never half a file.
    host::ReplacingFile fichier(nom);
    if (!fichier.write(texte.data(), texte.size()) || !fichier.commit()) {
        const int e = fichier.error();
        return e == ENOSPC || e == EDQUOT || e == EFBIG ? 2 : 1;
    }
    NouveauFichier = false;
    if (!selection) {
        editor->ClearModify();
        Modifie = false;
    }
    return 0;
}

void EditeurTexteFigure::PagePrecedente() {
    ReportePage();
    Pages.ChargePagePrecedente();
    AffichePage();
}

void EditeurTexteFigure::PageSuivante() {
    ReportePage();
    Pages.ChargePageSuivante();
    AffichePage();
}

void EditeurTexteFigure::PremierePage() {
    ReportePage();
    Pages.Suite = 0;
    Pages.FinAvantPage = -1;
    Pages.ChargePageSuivante();
    AffichePage();
}

void EditeurTexteFigure::DernierePage() {
    ReportePage();
    Pages.FinAvantPage = long(Pages.TexteComplet.size()) - 1;
    Pages.ChargePagePrecedente();
    Pages.Suite = -1;
    AffichePage();
}

void EditeurTexteFigure::Recherche() {
    if (!EnPages) {
        FenetreEdition::Recherche();
        return;
    }
    auto& c = CriteresRecherche;
    const std::string cherche(c.find, strnlen(c.find, sizeof c.find));
    for (;;) {
        if (editor->Search(-1, cherche, c.case_sensitive != 0) < 0) {
            // Not in this page: the first following page that holds it.
            bool ailleurs = false;
            if (Pages.Suite >= 0 && !cherche.empty()) {
                ReportePage();
                const std::string reste = Pages.TexteComplet.substr(std::size_t(Pages.Suite));
                ailleurs = c.case_sensitive
                               ? reste.find(cherche) != std::string::npos
                               : Majuscules(reste).find(Majuscules(cherche)) != std::string::npos;
            }
            if (!ailleurs) {
                PasTrouve(cherche);
                return;
            }
            Pages.ChargePageSuivante();
            AffichePage();
            editor->SetSelection(0, 0);
            continue;
        }
        if (!Occurrence())
            return;
    }
}

void EditeurTexteFigure::RemplaceTexte() {
    if (!DialogueRecherche(true))
        return;
    CriteresRecherche.is_replace = 1;
    if (EnPages) {
        ReportePage();
        Pages.Suite = 0;
        Pages.FinAvantPage = -1;
        Pages.ChargePageSuivante();
        AffichePage();
    }
    Recherche();
}

std::string ModeleEnPhrase(std::string_view modele) {
    std::string r;
    for (std::size_t k = 0; k < modele.size(); ++k) {
        if (modele[k] == '#' && k + 1 < modele.size() && modele[k + 1] >= '0' &&
            modele[k + 1] <= '9') {
            r += '?';
            while (k + 1 < modele.size() && modele[k + 1] >= '0' && modele[k + 1] <= '9')
                ++k;
        } else {
            r += modele[k];
        }
    }
    return r;
}

void EditeurTexteFigure::ListePhrases(UINT titre, UINT premier, UINT dernier) {
    if (Phrases) {
        delete Phrases;
        Phrases = nullptr;
        return;
    }
    std::string caption = TexteRessource(titre).substr(0, 64);
    if (const auto p = caption.find('&'); p != std::string::npos)
        caption.erase(p, 1);
    Phrases = new FenetrePhrases(this, caption);
    RECT r{};
    GetWindowRect(hwnd, &r);
    int x = r.right;
    while (x > GetSystemMetrics(SM_CXSCREEN) - 45)
        x -= 45;
    Phrases->attr.x = x;
    Phrases->attr.y = r.top + 16;
    Phrases->Create();
    for (UINT id = premier; id <= dernier; ++id) {
        // The templates have no 2189.
        if (id == kPhraseAbsente)
            continue;
        const std::string modele = TexteRessource(id);
        if (!modele.empty())
            Phrases->Liste->AddString(ModeleEnPhrase(modele));
    }
}

void EditeurTexteFigure::ImprimeTexte() {
    char titre[64] = {};
    GetWindowText(hwnd, titre, sizeof titre);
    ReportePage();
    ImpressionTexte impression(titre, Pages.TexteComplet, editor->hwnd);
    if (const auto* figure = dynamic_cast<const quelvix::FenetreFigure*>(Parent()))
        impression.pdf_name = figure->PdfAcoteDeLaFigure();
    Imprimante->Print(this, impression);
}

void EditeurTexteFigure::InserePhrase() {
    if (!Phrases)
        return;
    const int i = Phrases->Liste->GetSelIndex();
    if (i >= 0)
        Insere(Phrases->Liste->GetString(i).substr(0, 255));
}

const cl::Handlers& EditeurTexteFigure::Table() const {
    static const cl::Handlers table = [] {
        using E = EditeurTexteFigure;
        auto ed = [](cl::Window& w) -> E& { return static_cast<E&>(w); };
        cl::Handlers t(&TableEdition());
        auto commande = [&t, ed](UINT id, void (*action)(E&)) {
            t.Add(cl::On::Command, id,
                  [ed, action](cl::Window& w, cl::Message&) { action(ed(w)); });
        };
        commande(cl::kCmFileNew, [](E& e) { e.NouveauTexte(); });
        commande(cl::kCmFileOpen, [](E& e) { e.OuvreTexte(false); });
        commande(cl::kCmFileSave, [](E& e) { e.EnregistreTexte(); });
        commande(cl::kCmFileSaveAs, [](E& e) { e.EnregistreTexteSous(false); });
        commande(255, [](E& e) { e.OuvreTexte(true); });
        commande(254, [](E& e) { e.EnregistreSelection(); });
        commande(251, [](E& e) { SendMessage(e.FenetreFigure(), kMsgExecuteTexte, 0, 0); });
        commande(249, [](E& e) { e.PagePrecedente(); });
        commande(250, [](E& e) { e.PageSuivante(); });
        commande(248, [](E& e) { e.PremierePage(); });
        commande(253, [](E& e) { e.DernierePage(); });
        commande(240,
                 [](E& e) { SendMessage(e.FenetreFigure(), WM_COMMAND, 224, MAKELPARAM(0, 166)); });
        commande(244, [](E& e) { e.ListePhrases(244, 2000, 2171); });
        commande(245, [](E& e) { e.ListePhrases(245, 2172, 2221); });
        commande(246, [](E& e) { e.ListePhrases(246, 2258, 2322); });
        commande(300, [](E& e) { e.InserePhrase(); });
        commande(243, [](E& e) { e.ImprimeTexte(); });
        t.Add(cl::On::Message, WM_SYSCOMMAND, [ed](cl::Window& w, cl::Message& m) {
            if ((m.wParam & 0xFFF0) != SC_CLOSE) {
                w.DefWndProc(m);
                return;
            }
            if (ed(w).PeutFermerEditeur())
                SendMessage(ed(w).FenetreFigure(), WM_COMMAND, 166, 0);
        });
        // The figure the editor belongs to comes forward with it: its handler of
        // WM_ACTIVATE, else its default, gets the focus message and activates it.
        t.Add(cl::On::Message, WM_SETFOCUS, [ed](cl::Window& w, cl::Message& m) {
            auto& e = ed(w);
            e.editor->Focus();
            if (cl::Window* figure = e.Parent(); figure && figure->hwnd) {
                cl::Message f = m;
                f.receiver = figure->hwnd;
                if (const cl::Handler* h = figure->Table().Find(cl::On::Message, WM_ACTIVATE))
                    (*h)(*figure, f);
                else
                    figure->DefWndProc(f);
            }
            if (GetActiveWindow() != e.hwnd)
                SetActiveWindow(e.hwnd);
        });
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------- FenetrePhrases

FenetrePhrases::FenetrePhrases(EditeurTexteFigure* editeur, std::string titre)
    : Window(editeur, std::move(titre)) {
    attr.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
    attr.w = 200;
    attr.h = 188;
    Liste = new cl::ListBox(this, 200, 0, 0, 200, 188);
    Liste->attr.style |= LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL;
}

void FenetrePhrases::SetupWindow() {
    Window::SetupWindow();
    SendMessage(Liste->hwnd, LB_SETHORIZONTALEXTENT, 600, 0);
}

const cl::Handlers& FenetrePhrases::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        t.Add(cl::On::Child, 200,
              [](cl::Window& w, cl::Message& m) {
                  auto& f = static_cast<FenetrePhrases&>(w);
                  if (m.LParamHi() == LBN_DBLCLK && f.Parent())
                      SendMessage(f.Parent()->hwnd, WM_COMMAND, 300,
                                  MAKELPARAM(0, f.Liste->GetSelIndex()));
              })
            .Add(cl::On::Message, WM_SYSCOMMAND,
                 [](cl::Window& w, cl::Message& m) {
                     if ((m.wParam & 0xFFF0) == SC_CLOSE && w.Parent())
                         PostMessage(w.Parent()->hwnd, WM_COMMAND,
                                     static_cast<FenetrePhrases&>(w).Commande, 0);
                     else
                         w.DefWndProc(m);
                 })
            .Add(cl::On::Message, WM_SIZE, [](cl::Window& w, cl::Message& m) {
                w.DefWndProc(m);
                auto& f = static_cast<FenetrePhrases&>(w);
                MoveWindow(f.Liste->hwnd, 0, 0, m.LParamLo(), m.LParamHi(), TRUE);
                SendMessage(f.Liste->hwnd, LB_SETHORIZONTALEXTENT, 600, 0);
            });
        return t;
    }();
    return table;
}

} // namespace quelvix
