// The figure-text editor case by case, as a user meets it: opened from its
// figure, its bar and pages, a faulty line found on whatever page it lies, files
// read and written, search and replace, and the phrase lists.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dans_modal.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "outils_fixture.h"
#include "utilitaires.h"
#include "win16/help.h"
#include "win16/module.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

// n free points, two lines each.
std::vector<std::string> LignesPoints(int n) {
    std::vector<std::string> l;
    for (int k = 1; k <= n; ++k) {
        const std::string nom = "P" + std::to_string(k);
        l.push_back(nom + " point libre");
        l.push_back("   Objet libre " + nom + ", param\xE8tres: 1, 2");
    }
    return l;
}

// A valid text of n lines that makes few objects: one point placed again and again.
std::vector<std::string> LignesPlacements(int n) {
    std::vector<std::string> l{"P point libre"};
    for (int k = 1; k < n; ++k)
        l.push_back("   Objet libre P, param\xE8tres: " + std::to_string(k % 7) + ", 2");
    return l;
}

std::string Joint(const std::vector<std::string>& lignes) {
    std::string t;
    for (const auto& l : lignes)
        t += l + "\r\n";
    return t;
}

std::string Lit(const std::string& nom) {
    std::ifstream f(nom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class EditeurCas : public test::OutilsDansDossier {
protected:
    EditeurTexteFigure& Editeur(FenetreFigure& f) {
        SendMessage(f.hwnd, WM_COMMAND, 166, 0);
        win16::RunUntilIdle();
        EXPECT_NE(f.EditeurTexte, nullptr);
        return *f.EditeurTexte;
    }
    void CommandeA(const cl::Window& w, UINT id) {
        SendMessage(w.hwnd, WM_COMMAND, id, 0);
        win16::RunUntilIdle();
    }
    // The name typed in the next file dialog, then Enter.
    void Choisit(const std::string& chemin) {
        display->wait(20);
        display->text(std::filesystem::path(chemin).filename().string());
        host::testing::PressKey(*display, scan::Enter);
    }
    std::string Selection(const cl::Edit& e) {
        int s = 0, f = 0;
        e.GetSelection(s, f);
        return e.GetText().substr(std::size_t(s), std::size_t(f - s));
    }
    static bool Grise(HWND w, UINT id) {
        return GetMenuState(GetMenu(w), id, MF_BYCOMMAND) & MF_GRAYED;
    }
    static std::string Libelle(HMENU m, int position) {
        char t[64] = {};
        GetMenuString(m, UINT(position), t, sizeof t, MF_BYPOSITION);
        return t;
    }
    // The bar's items, a popup shown by its caption, a command by its number.
    static std::vector<std::string> Barre(HWND w) {
        std::vector<std::string> r;
        HMENU m = GetMenu(w);
        for (int k = 0; k < GetMenuItemCount(m); ++k)
            r.push_back(GetSubMenu(m, k) ? Libelle(m, k) : std::to_string(GetMenuItemID(m, k)));
        return r;
    }
    static std::vector<UINT> Articles(HMENU m) {
        std::vector<UINT> r;
        for (int k = 0; k < GetMenuItemCount(m); ++k)
            r.push_back(GetMenuItemID(m, k));
        return r;
    }
    const win16::MessageBoxRecord& DerniereBoite() { return win16::MessageBoxHistory().back(); }
};

// ------------------------------------------------------------ opened from the figure

TEST_F(EditeurCas, OpenedItIsPlacedByItsTextAndCarriesItsMenus) {
    test::SansManques manques;
    struct Cas {
        int lignes, longueur; // of the text
        int largeur, hauteur; // of the figure window
        int attendu_l, attendu_h;
    };
    // The longest line counts as at least 70 characters of 7 pixels, the lines
    // at most 16 of 18 pixels, and the figure window bounds both.
    const Cas cas[] = {
        {3, 20, 640, 400, 7 * 70, 18 * 3 + 96},
        {40, 100, 640, 400, 640 - 48, 400 - 64},
        {10, 80, 700, 500, 7 * 80, 18 * 10 + 96},
    };
    FenetreFigure& f = Ouvre();
    for (const Cas& c : cas) {
        MoveWindow(f.hwnd, 20, 10, c.largeur, c.hauteur, TRUE);
        win16::RunUntilIdle();
        EditeurTexteFigure& e = Editeur(f);
        std::string texte;
        for (int k = 0; k < c.lignes; ++k)
            texte += std::string(std::size_t(k == 1 ? c.longueur : 10), 'x') + "\r\n";
        e.editor->SetText(texte.substr(0, texte.size() - 2));
        e.PlaceEditeurTexte();
        RECT fr{}, er{};
        GetWindowRect(f.hwnd, &fr);
        GetWindowRect(e.hwnd, &er);
        EXPECT_EQ(er.left, fr.left + 48) << c.lignes;
        EXPECT_EQ(er.top, fr.top + 64) << c.lignes;
        EXPECT_EQ(er.right - er.left, c.attendu_l) << c.lignes;
        EXPECT_EQ(er.bottom - er.top, c.attendu_h) << c.lignes;
        e.editor->ClearModify();
        CommandeA(f, 166);
        ASSERT_EQ(f.EditeurTexte, nullptr);
    }

    EditeurTexteFigure& e = Editeur(f);
    char titre[64] = {};
    GetWindowText(e.hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "carre");
    const DWORD style = DWORD(GetWindowLong(e.hwnd, GWL_STYLE));
    for (DWORD bit : {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME),
                      DWORD(WS_MAXIMIZEBOX)})
        EXPECT_EQ(style & bit, bit) << bit;
    EXPECT_EQ(GetDlgCtrlID(e.editor->hwnd), 200);
    EXPECT_FALSE(e.editor->IsModified());

    // The bar of an unpaged text, each popup with its items in order.
    EXPECT_EQ(Barre(e.hwnd),
              (std::vector<std::string>{"&Fichier", "&Editer", "&Chercher", "251", "&?"}));
    HMENU barre = GetMenu(e.hwnd);
    EXPECT_EQ(Articles(GetSubMenu(barre, 0)),
              (std::vector<UINT>{24329, 0, 24330, 24334, 0, 243, 0, 255, 254}));
    EXPECT_EQ(Articles(GetSubMenu(barre, 1)),
              (std::vector<UINT>{24325, 0, 24320, 24321, 24322, 24323}));
    EXPECT_EQ(Articles(GetSubMenu(barre, 2)), (std::vector<UINT>{24326, 24327, 24328}));
    EXPECT_EQ(Articles(GetSubMenu(barre, 4)), (std::vector<UINT>{240, 244, 245, 246}));
    EXPECT_EQ(Libelle(GetSubMenu(barre, 1), 2), "&Couper\tShift+Del");
    EXPECT_EQ(Libelle(GetSubMenu(barre, 0), 8), "Enregistrer la s\xE9lection");

    // The edit fills the client area with a pixel to spare on each side.
    MoveWindow(e.hwnd, 30, 40, 400, 300, TRUE);
    win16::RunUntilIdle();
    RECT c{}, ed{};
    GetClientRect(e.hwnd, &c);
    GetWindowRect(e.editor->hwnd, &ed);
    POINT o{-1, -1};
    ClientToScreen(e.hwnd, &o);
    EXPECT_EQ(ed.left, o.x);
    EXPECT_EQ(ed.top, o.y);
    EXPECT_EQ(ed.right - ed.left, c.right + 2);
    EXPECT_EQ(ed.bottom - ed.top, c.bottom + 2);

    // Help is the editor's topic.
    CommandeA(e, 240);
    EXPECT_NE(win16::HelpWindow(), nullptr);
    EXPECT_EQ(win16::HelpTopicShown(), 166u);
}

// ------------------------------------------------------------------ keys

// Alt held for Alt+Backspace (the edit's undo) and released leaves the bar
// alone: the keys typed next still edit the text.
TEST_F(EditeurCas, AltBackspaceUndoesAndTheNextKeysStayInTheText) {
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    e.editor->SetText("P point libre");
    SetFocus(e.editor->hwnd);
    e.editor->SetSelection(13, 13);
    Tape("xy");
    ASSERT_EQ(e.editor->GetText(), "P point librexy");
    // Queued at once, as typed: nothing waits for a menu to end.
    display->key_press(scan::LeftAlt);
    display->key(scan::Backspace);
    display->key_release(scan::LeftAlt);
    display->key(scan::End);
    host::testing::TypeKeys(*display, "zz", false);
    win16::RunUntilIdle();
    EXPECT_EQ(e.editor->GetText(), "P point librezz");
    EXPECT_EQ(GetFocus(), e.editor->hwnd);
}

// ------------------------------------------------------------------ pages

TEST_F(EditeurCas, PageCommandsStandOnceOnTheBarAndGreyAtTheEnds) {
    test::SansManques manques;
    const std::string grand = Ecrit("grand.qvf", Joint(LignesPoints(200)));
    const std::string petit = Ecrit("petit.qvf", Joint(LignesPoints(3)));
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    const std::vector<std::string> sans{"&Fichier", "&Editer", "&Chercher", "251", "&?"};
    const std::vector<std::string> avec{"&Fichier", "&Editer", "&Chercher", "251", "249",
                                        "250",      "248",     "253",       "&?"};
    ASSERT_EQ(Barre(e.hwnd), sans);
    // A long text read into an unpaged editor brings the page commands after
    // "E&xecuter"; reading a short one and a long one again keeps them once.
    struct Cas {
        const std::string* fichier;
        bool pages;
    };
    for (Cas c : {Cas{&grand, true}, Cas{&petit, false}, Cas{&grand, true}}) {
        Choisit(*c.fichier);
        CommandeA(e, cl::kCmFileOpen);
        EXPECT_EQ(e.EnPages, c.pages) << *c.fichier;
        EXPECT_EQ(Barre(e.hwnd), avec) << *c.fichier;
        // A short text read into a paged editor: one page, nothing to go to.
        for (UINT id : {248u, 249u, 250u, 253u})
            EXPECT_EQ(Grise(e.hwnd, id), !c.pages || id == 248 || id == 249) << id;
    }
    HMENU bar = GetMenu(e.hwnd);
    EXPECT_EQ(Libelle(bar, 4), "&<-");
    EXPECT_EQ(Libelle(bar, 5), "-&>");
    EXPECT_EQ(Libelle(bar, 6), "&a\xAB\xAB");
    EXPECT_EQ(Libelle(bar, 7), "\xBB\xBB&z");
    test::Photographie(*display, "editeur_pages");
    // "&Nouveau" then a long text: still once.
    CommandeA(e, cl::kCmFileNew);
    Choisit(grand);
    CommandeA(e, cl::kCmFileOpen);
    EXPECT_EQ(Barre(e.hwnd), avec);

    // First page: backwards greyed; last page: forwards greyed.
    for (UINT id : {249u, 248u})
        EXPECT_TRUE(Grise(e.hwnd, id)) << id;
    for (UINT id : {250u, 253u})
        EXPECT_FALSE(Grise(e.hwnd, id)) << id;
    CommandeA(e, 253);
    for (UINT id : {249u, 248u})
        EXPECT_FALSE(Grise(e.hwnd, id)) << id;
    for (UINT id : {250u, 253u})
        EXPECT_TRUE(Grise(e.hwnd, id)) << id;
    // After deletions the whole text fits a page: the last page shows it all,
    // and all four commands grey.
    e.editor->SetText("P point libre");
    CommandeA(e, 249);
    CommandeA(e, 253);
    EXPECT_EQ(e.Pages.TexteComplet, e.editor->GetText());
    for (UINT id : {248u, 249u, 250u, 253u})
        EXPECT_TRUE(Grise(e.hwnd, id)) << id;
    EXPECT_EQ(Barre(e.hwnd), avec);

    // A middle page can go either way.
    Choisit(Ecrit("trois.qvf", Joint(LignesPoints(400))));
    win16::AnswerMessageBoxes({IDNO});
    CommandeA(e, cl::kCmFileOpen);
    CommandeA(e, 250);
    ASSERT_GE(e.Pages.Suite, 0);
    for (UINT id : {248u, 249u, 250u, 253u})
        EXPECT_FALSE(Grise(e.hwnd, id)) << id;

    // Paged from its opening, emptied by "&Nouveau", then a long text: once.
    e.editor->ClearModify();
    e.Modifie = false;
    CommandeA(f, 166);
    ASSERT_EQ(f.EditeurTexte, nullptr);
    FenetreFigure& g = Ouvre(Joint(LignesPoints(200)));
    EditeurTexteFigure& p = Editeur(g);
    ASSERT_EQ(Barre(p.hwnd), avec);
    CommandeA(p, cl::kCmFileNew);
    Choisit(grand);
    CommandeA(p, cl::kCmFileOpen);
    EXPECT_TRUE(p.EnPages);
    EXPECT_EQ(Barre(p.hwnd), avec);
}

// A faulty line is selected on the page it lies on, whichever page the editor
// showed; lines at the seams of pages included.
TEST_F(EditeurCas, TheFaultyLineIsSelectedOnItsOwnPage) {
    const std::vector<std::string> lignes = LignesPlacements(600);
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    const std::string valide = Ecrit("valide.qvf", Joint(lignes));
    Choisit(valide);
    CommandeA(e, cl::kCmFileOpen);
    ASSERT_TRUE(e.EnPages);
    // Lines 1 to L1 are on page 1, L1 + 1 to L2 on page 2, the rest on page 3.
    const int l1 = e.editor->GetNumLines();
    CommandeA(e, 250);
    const int l2 = e.Pages.LignePage + e.Pages.LignesPage;
    ASSERT_TRUE(e.Pages.Suite >= 0);
    struct Cas {
        int page; // shown when executing
        int ligne;
        int page_attendue;
    };
    const Cas cas[] = {
        {1, 20, 1}, {1, l1, 1},     {1, l1 + 1, 2}, {2, l1, 1},     {2, l1 - 1, 1}, {2, l1 + 1, 2},
        {2, l2, 2}, {2, l2 + 1, 3}, {3, 20, 1},     {1, l2 + 5, 3}, {3, l1, 1},     {3, l2, 2},
    };
    for (const Cas& c : cas) {
        // The line made faulty, as long as it was: the pages fall where they did.
        std::vector<std::string> t = lignes;
        std::string& l = t[std::size_t(c.ligne - 1)];
        l = "Z truc" + std::string(l.size() - 6, 'z');
        const std::string fautif = Ecrit("fautif.qvf", Joint(t));
        Choisit(fautif);
        CommandeA(e, cl::kCmFileOpen);
        for (int p = 1; p < c.page; ++p)
            CommandeA(e, 250);
        win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
        CommandeA(e, 251);
        ASSERT_EQ(f.EditeurTexte, &e);
        const int page = e.Pages.FinAvantPage < 0 ? 1 : e.Pages.Suite < 0 ? 3 : 2;
        EXPECT_EQ(page, c.page_attendue) << "line " << c.ligne << " from page " << c.page;
        EXPECT_EQ(Selection(*e.editor), l) << "line " << c.ligne << " from page " << c.page;
        e.editor->ClearModify();
        e.Modifie = false;
    }
    // A number beyond the last line: the last page, its last line (empty after
    // the text's last line end), never the whole page.
    CommandeA(e, 248);
    e.SelectionneLigne(int(lignes.size()) + 40);
    EXPECT_LT(e.Pages.Suite, 0);
    int s = 0, fin = 0;
    e.editor->GetSelection(s, fin);
    EXPECT_EQ(s, e.editor->GetTextLen());
    EXPECT_EQ(fin, s);
}

// ------------------------------------------------------------------ files

TEST_F(EditeurCas, FilesAreReadWholeAndWrittenWholeOrNotAtAll) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    const std::string avant = e.editor->GetText();

    // A name that does not exist: its word, and the text stays.
    const std::string absent = (dossier / "absent.qvf").string();
    win16::AnswerMessageBoxes({IDOK});
    Choisit(absent);
    CommandeA(e, cl::kCmFileOpen);
    EXPECT_EQ(DerniereBoite().text, "Il n'existe pas de figure \nnomm\xE9"
                                    "e " +
                                        absent);
    EXPECT_EQ(DerniereBoite().caption, "Erreur !");
    EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(e.editor->GetText(), avant);

    // Exactly 60,000 bytes are read, and paged.
    std::string limite;
    while (limite.size() < kTexteMaxi)
        limite += "   Objet libre P, param\xE8tres: 1, 2\r\n";
    limite.resize(kTexteMaxi);
    Choisit(Ecrit("limite.qvf", limite));
    CommandeA(e, cl::kCmFileOpen);
    EXPECT_TRUE(e.EnPages);
    EXPECT_TRUE(e.CopieTexteComplet(kTexteMaxi + 1) == limite);

    // "&Enregistrer" on an unchanged text writes nothing and asks nothing.
    const std::size_t boites = win16::MessageBoxHistory().size();
    CommandeA(e, cl::kCmFileSave);
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 2);

    // A name that is no DOS name, then an existing file: each asks again.
    const std::string ancien = Ecrit("ancien.qvf", "P point libre\r\n");
    CommandeA(e, cl::kCmFileNew);
    e.editor->SetText("Q point libre\r\n");
    Choisit("1abc");
    Choisit(ancien);
    Choisit(ancien);
    win16::AnswerMessageBoxes({IDOK, IDNO, IDYES});
    EXPECT_TRUE(e.EnregistreTexteSous(false));
    const auto& h = win16::MessageBoxHistory();
    ASSERT_GE(h.size(), 3u);
    EXPECT_EQ(h[h.size() - 3].text, "Le nom  1abc  est incorrect.");
    EXPECT_EQ(h[h.size() - 3].caption, "Erreur d'enregistrement");
    for (std::size_t k : {h.size() - 2, h.size() - 1}) {
        EXPECT_EQ(h[k].text, "Le fichier " + ancien + "\nexiste d\xE9j\xE0, le remplacer ?");
        EXPECT_EQ(h[k].caption, ancien);
        EXPECT_EQ(h[k].style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
                  UINT(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
    }
    EXPECT_EQ(Lit(ancien), "Q point libre\r\n");

    // A write that fails (the file may not grow) leaves the old file whole, says
    // so, and the dialog comes back.
    e.editor->SetText(std::string(20000, 'r'));
    rlimit limite_avant{};
    getrlimit(RLIMIT_FSIZE, &limite_avant);
    rlimit petite = limite_avant;
    petite.rlim_cur = 4096;
    auto* signal_avant = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &petite), 0);
    win16::AnswerMessageBoxes({IDYES, IDOK});
    Choisit(ancien);
    host::testing::PressKey(*display, scan::Escape);
    const bool ecrit = e.EnregistreTexteSous(false);
    setrlimit(RLIMIT_FSIZE, &limite_avant);
    std::signal(SIGXFSZ, signal_avant);
    EXPECT_FALSE(ecrit);
    EXPECT_EQ(DerniereBoite().text, "Il n'y a pas assez de place sur le disque.");
    EXPECT_EQ(Lit(ancien), "Q point libre\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), 3);

    // A selection that ends with its line end is written as it is.
    e.editor->SetText("L1\r\nL2\r\nL3");
    e.editor->SetSelection(4, 8);
    Choisit("frag");
    CommandeA(e, 254);
    EXPECT_EQ(Lit((dossier / "frag.pr2").string()), "L2\r\n");
}

// ------------------------------------------------------------------ search

TEST_F(EditeurCas, FindAndReplaceGoForwardAndEnd) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    auto& c = e.CriteresRecherche;
    auto cherche = [&](const std::string& quoi, bool casse) {
        std::memset(&c, 0, sizeof c);
        std::strncpy(c.find, quoi.c_str(), sizeof c.find - 1);
        c.case_sensitive = casse;
        host::testing::PressKey(*display, scan::Enter);
        CommandeA(e, cl::kCmEditFind);
    };
    // Not found: the sought text cut to 60 characters.
    const std::string long_texte(70, 'q');
    win16::AnswerMessageBoxes({IDOK});
    cherche(long_texte, false);
    EXPECT_EQ(DerniereBoite().text, "\"" + std::string(60, 'q') + "\" pas trouv\xE9.");
    EXPECT_EQ(DerniereBoite().caption, "Chercher/Remplacer");

    // Find then "&Suivant": forward from the selection, a word at the end, never
    // round again; with case, only the same letters.
    struct Trouve {
        const char* texte;
        const char* cherche;
        bool casse;
        int fois;                // the find, then "&Suivant"s
        std::vector<int> debuts; // where each one selects; -1: "pas trouve."
    };
    const Trouve trouves[] = {
        {"ab ab ab", "ab", false, 4, {0, 3, 6, -1}},
        {"ABC", "abc", false, 1, {0}},
        {"ABC", "abc", true, 1, {-1}},
    };
    for (const Trouve& t : trouves) {
        e.editor->SetText(t.texte);
        e.editor->SetSelection(0, 0);
        for (int n = 0; n < t.fois; ++n) {
            const std::size_t boites = win16::MessageBoxHistory().size();
            const int attendu = t.debuts[std::size_t(n)];
            if (attendu < 0)
                win16::AnswerMessageBoxes({IDOK});
            if (n == 0)
                cherche(t.cherche, t.casse);
            else
                CommandeA(e, cl::kCmEditFindNext);
            if (attendu < 0) {
                ASSERT_EQ(win16::MessageBoxHistory().size(), boites + 1) << t.texte << " " << n;
                EXPECT_EQ(DerniereBoite().text,
                          "\"" + std::string(t.cherche) + "\" pas trouv\xE9.");
                EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
                continue;
            }
            EXPECT_EQ(win16::MessageBoxHistory().size(), boites) << t.texte << " " << n;
            int s = 0, fin = 0;
            e.editor->GetSelection(s, fin);
            EXPECT_EQ(s, attendu) << t.texte << " " << n;
            EXPECT_EQ(fin - s, int(std::strlen(t.cherche))) << t.texte << " " << n;
        }
    }
    // The dialog cancelled: no search and the criteria as they were.
    std::strcpy(c.find, "zz");
    const std::size_t avant_annule = win16::MessageBoxHistory().size();
    host::testing::PressKey(*display, scan::Escape);
    CommandeA(e, cl::kCmEditFind);
    EXPECT_EQ(win16::MessageBoxHistory().size(), avant_annule);
    EXPECT_STREQ(c.find, "zz");
    // "&Suivant" with nothing sought yet finds nothing, and says so.
    std::memset(&c, 0, sizeof c);
    win16::AnswerMessageBoxes({IDOK});
    CommandeA(e, cl::kCmEditFindNext);
    EXPECT_EQ(DerniereBoite().text, "\"\" pas trouv\xE9.");
    EXPECT_EQ(e.editor->GetText(), "ABC");

    // Replace with a question for each: Yes, No, Cancel; then Yes, No, No, No to
    // the end, with no word after "replace all".
    struct Cas {
        std::vector<int> reponses;
        const char* apres;
    };
    for (const Cas& k : {Cas{{IDYES, IDNO, IDCANCEL}, "X abc abc abc"},
                         Cas{{IDYES, IDNO, IDNO, IDNO}, "X abc abc abc"},
                         Cas{{IDNO, IDYES, IDNO, IDYES}, "abc X abc X"}}) {
        e.editor->SetText("abc abc abc abc");
        e.editor->SetSelection(0, 0);
        std::memset(&c, 0, sizeof c);
        std::strcpy(c.find, "abc");
        std::strcpy(c.replace, "X");
        c.replace_all = 1;
        c.prompt = 1;
        const std::size_t avant = win16::MessageBoxHistory().size();
        win16::AnswerMessageBoxes(k.reponses);
        host::testing::PressKey(*display, scan::Enter);
        CommandeA(e, cl::kCmEditReplace);
        EXPECT_EQ(e.editor->GetText(), k.apres);
        EXPECT_EQ(win16::MessageBoxHistory().size() - avant, k.reponses.size());
        EXPECT_EQ(DerniereBoite().text, "Remplacer cette occurrence ?");
        EXPECT_EQ(DerniereBoite().style & (MB_TYPEMASK | MB_ICONMASK),
                  UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    }
    // A replacement that holds what is sought goes on after itself.
    e.editor->SetText("a a");
    e.editor->SetSelection(0, 0);
    std::memset(&c, 0, sizeof c);
    std::strcpy(c.find, "a");
    std::strcpy(c.replace, "aa");
    c.replace_all = 1;
    host::testing::PressKey(*display, scan::Enter);
    CommandeA(e, cl::kCmEditReplace);
    EXPECT_EQ(e.editor->GetText(), "aa aa");

    // Paged: forward from page to page; never backwards; across pages only
    // a to z fold.
    std::vector<std::string> lignes = LignesPlacements(600);
    lignes[20] = "Note z\xE9ta un";
    lignes[550] = "Note z\xE9ta trois";
    Choisit(Ecrit("pages.qvf", Joint(lignes)));
    win16::AnswerMessageBoxes({IDNO});
    CommandeA(e, cl::kCmFileOpen);
    ASSERT_TRUE(e.EnPages);
    cherche("NOTE Z\xE9TA TROIS", false);
    EXPECT_LT(e.Pages.Suite, 0);
    EXPECT_EQ(Selection(*e.editor), "Note z\xE9ta trois");
    CommandeA(e, 248);
    win16::AnswerMessageBoxes({IDOK});
    cherche("NOTE Z\xC9TA TROIS", false);
    EXPECT_EQ(DerniereBoite().text, "\"NOTE Z\xC9TA TROIS\" pas trouv\xE9.");
    CommandeA(e, 250);
    win16::AnswerMessageBoxes({IDOK});
    cherche("z\xE9ta un", true);
    EXPECT_EQ(DerniereBoite().text, "\"z\xE9ta un\" pas trouv\xE9.");
}

// ------------------------------------------------------------------ page cuts

// Where pages fall: forwards cut before the last CR of 8,192 characters (or at
// 8,192 without one), backwards from the end of the text, and an edit at the
// end of a page joined back without a line end of its own.
TEST(PagesTexteCas, PagesFallAtTheLastLineEndAndJoinBackAsEdited) {
    std::string lignes; // 900 lines of 10 characters with their line ends
    for (int k = 0; k < 900; ++k)
        lignes += "AAAAAAAA\r\n";
    std::string long_lignes; // 2,000 of them
    for (int k = 0; k < 2000; ++k)
        long_lignes += "AAAAAAAA\r\n";
    const std::string sans_fin(20000, 'B');
    struct Cas {
        const char* quoi;
        const std::string* texte;
        std::vector<std::size_t> pages; // lengths, first to last
    };
    for (const Cas& c :
         {Cas{"9000", &lignes, {8188, 812}}, Cas{"no CR", &sans_fin, {8192, 8192, 3616}},
          Cas{"20000", &long_lignes, {8188, 8190, 3622}}}) {
        PagesTexte p;
        p.Commence(*c.texte);
        std::vector<std::size_t> vues{p.Page.size()};
        while (p.Suite >= 0) {
            p.ChargePageSuivante();
            vues.push_back(p.Page.size());
        }
        EXPECT_EQ(vues, c.pages) << c.quoi;
    }

    // The last page, built backwards: 8,192 characters up to the end, less what
    // comes up to and with the first line end; then the first page as at first.
    PagesTexte p;
    p.Commence(long_lignes);
    p.FinAvantPage = long(p.TexteComplet.size()) - 1;
    p.ChargePagePrecedente();
    p.Suite = -1;
    EXPECT_TRUE(p.Page == long_lignes.substr(20000 - 8190)) << p.Page.size();
    EXPECT_EQ(p.FinAvantPage, 20000 - 8190 - 1);
    EXPECT_EQ(p.LignePage, 1181);
    p.Reporte(p.Page);
    p.Suite = 0;
    p.FinAvantPage = -1;
    p.ChargePageSuivante();
    EXPECT_TRUE(p.Page == long_lignes.substr(0, 8188));
    EXPECT_TRUE(p.TexteComplet == long_lignes);

    // "X" typed at the end of the first page's last line: no line end added, as
    // the next page brings its own.
    PagesTexte q;
    q.Commence(lignes);
    q.Reporte(q.Page + "X");
    std::string attendu = lignes;
    attendu.insert(8188, "X");
    EXPECT_TRUE(q.TexteComplet == attendu);
    EXPECT_EQ(q.Suite, 8189);

    // Back from the second page of three: the first page grown by whole lines
    // is the first page as cut going forwards.
    PagesTexte r;
    r.Commence(long_lignes);
    r.ChargePageSuivante();
    r.ChargePagePrecedente();
    EXPECT_TRUE(r.Page == long_lignes.substr(0, 8188)) << r.Page.size();
    EXPECT_EQ(r.Suite, 8188);
    EXPECT_EQ(r.FinAvantPage, -1);

    // Emptied on its second page, the text fits one page: back is all of it,
    // the seam's line end put back.
    PagesTexte v;
    v.Commence(lignes);
    v.ChargePageSuivante();
    v.Reporte("");
    v.ChargePagePrecedente();
    EXPECT_TRUE(v.Page == v.TexteComplet);
    EXPECT_TRUE(v.Page == lignes.substr(0, 8190));
    EXPECT_EQ(v.Suite, -1);
    EXPECT_EQ(v.FinAvantPage, -1);
}

// Lines of 50 characters with their line ends, numbered from 1: "L001AAA...".
std::string Lignes50(int n) {
    std::string t;
    for (int k = 1; k <= n; ++k) {
        char l[12];
        std::snprintf(l, sizeof l, "L%03d", k);
        t += l + std::string(44, 'A') + "\r\n";
    }
    return t;
}

// Each page as it is cut forwards, backwards and from either end, its place in
// the whole text and its line counts; and what carrying it back, edited or not,
// makes of the whole text.
TEST(PagesTexteCas, EachCutShowsItsPartAndCarryingBackChangesOnlyTheEdit) {
    const std::string t200 = Lignes50(200); // pages [0, 8148) and [8148, 10000)
    const std::string t400 = Lignes50(400); // [0, 8148), [8148, 16298), [16298, 20000)
    const std::string t8193 = Lignes50(163) + std::string(41, 'B') + "\r\n";
    const std::string sans_fin(9000, 'A');
    auto suivante = [](PagesTexte& p) {
        p.Reporte(p.Page);
        p.ChargePageSuivante();
    };
    auto precedente = [](PagesTexte& p) {
        p.Reporte(p.Page);
        p.ChargePagePrecedente();
    };
    auto derniere = [](PagesTexte& p) {
        p.Reporte(p.Page);
        p.FinAvantPage = long(p.TexteComplet.size()) - 1;
        p.ChargePagePrecedente();
        p.Suite = -1;
    };
    auto sans = [](std::string t, std::size_t debut, std::size_t n) { return t.erase(debut, n); };
    auto avec = [](std::string t, std::size_t debut, const char* x) { return t.insert(debut, x); };
    struct Cas {
        const char* quoi;
        const std::string* texte;
        std::function<void(PagesTexte&)> actions;
        std::string entier;     // the whole text afterwards
        std::size_t debut, fin; // the page shown, in it
        long fin_avant, suite;
        int ligne_page, lignes_page; // -1: not looked at
    };
    const Cas cas[] = {
        {"first page", &t200, [](PagesTexte&) {}, t200, 0, 8148, -1, 8148, 0, 163},
        {"second page", &t200, suivante, t200, 8148, 10000, 8147, -1, 162, 38},
        {"back to the first", &t200, [&](PagesTexte& p) { suivante(p), precedente(p); }, t200, 0,
         8148, -1, 8148, 0, 163},
        {"back grows by whole lines", &t200,
         [&](PagesTexte& p) {
             p.Reporte(p.Page.substr(100));
             p.ChargePageSuivante();
             precedente(p);
         },
         t200.substr(100), 0, 8148, -1, 8148, 0, 163},
        {"back from the third", &t400,
         [&](PagesTexte& p) { suivante(p), suivante(p), precedente(p); }, t400, 8150, 16298, 8149,
         16298, 163, 163},
        {"back twice from the third", &t400,
         [&](PagesTexte& p) { suivante(p), suivante(p), precedente(p), precedente(p); }, t400, 0,
         8150, -1, 8150, 0, 164},
        {"last page", &t400, derniere, t400, 11850, 20000, 11849, -1, 237, -1},
        {"back from the last", &t400, [&](PagesTexte& p) { derniere(p), precedente(p); }, t400,
         3700, 11850, 3699, 11850, 74, 164},
        {"back from the last to the first", &t400,
         [&](PagesTexte& p) { derniere(p), precedente(p), precedente(p); }, t400, 0, 8148, -1, 8148,
         0, 163},
        {"8,193 characters", &t8193, [](PagesTexte&) {}, t8193, 0, 8191, -1, 8191, 0, 164},
        {"shortened to one page, then back", &t8193,
         [](PagesTexte& p) {
             p.Reporte(p.Page.substr(10));
             p.ChargePageSuivante();
             p.Reporte(p.Page);
             p.ChargePagePrecedente();
         },
         t8193.substr(10), 0, 8183, -1, -1, 0, 164},
        {"its line end taken off the second page", &t200,
         [](PagesTexte& p) {
             p.ChargePageSuivante();
             p.Reporte(p.Page.substr(2));
             p.ChargePagePrecedente();
         },
         t200, 0, 8148, -1, 8148, 0, 163},
        {"a line end typed at the end of a middle page", &t400,
         [&](PagesTexte& p) {
             suivante(p);
             p.Reporte(p.Page + "\r\n");
             p.ChargePageSuivante();
         },
         avec(t400, 16298, "\r\n"), 16300, 20002, 16299, -1, 326, 75},
        {"the end of a middle page shortened", &t400,
         [&](PagesTexte& p) {
             suivante(p);
             p.Reporte(p.Page.substr(0, p.Page.size() - 2));
             p.ChargePageSuivante();
         },
         sans(t400, 16296, 2), 16296, 19998, 16295, -1, 325, 75},
        {"the first page emptied", &t200,
         [](PagesTexte& p) {
             p.Reporte("");
             p.ChargePageSuivante();
         },
         t200.substr(8148), 0, 1852, -1, -1, 0, 38},
        {"typed before the line end that opens a page", &t200,
         [&](PagesTexte& p) {
             p.ChargePageSuivante();
             p.Reporte("X" + p.Page);
             p.ChargePagePrecedente();
         },
         avec(t200, 8148, "\r\nX"), 0, 8151, -1, 8151, 0, 164},
        // A line longer than a page is cut where the page ends; walking over the
        // seam leaves the line whole.
        {"a line longer than a page, forwards", &sans_fin, suivante, sans_fin, 8192, 9000, 8191, -1,
         0, 0},
        {"a line longer than a page, there and back", &sans_fin,
         [&](PagesTexte& p) { suivante(p), precedente(p); }, sans_fin, 0, 8192, -1, 8192, 0, 1},
    };
    for (const Cas& c : cas) {
        PagesTexte p;
        p.Commence(*c.texte);
        c.actions(p);
        EXPECT_TRUE(p.TexteComplet == c.entier)
            << c.quoi << ": " << p.TexteComplet.size() << " characters";
        EXPECT_TRUE(p.Page == c.entier.substr(c.debut, c.fin - c.debut))
            << c.quoi << ": " << p.Page.size() << " characters, " << p.Page.substr(0, 6);
        EXPECT_EQ(p.FinAvantPage, c.fin_avant) << c.quoi;
        EXPECT_EQ(p.Suite, c.suite) << c.quoi;
        EXPECT_EQ(p.LignePage, c.ligne_page) << c.quoi;
        if (c.lignes_page >= 0) {
            EXPECT_EQ(p.LignesPage, c.lignes_page) << c.quoi;
        }
    }
}

// ------------------------------------------------------------------ commands

// Replacing without "Remplacer tout" replaces one and stops, "&Suivant" the
// next; "Remplacer tout" goes to the end from the caret with no word, even
// when nothing is found.
TEST_F(EditeurCas, ReplaceOneThenNextOrAllFromTheCaretWithoutAWord) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    auto& c = e.CriteresRecherche;
    struct Cas {
        const char* texte;
        int caret;
        const char* cherche;
        bool tout;
        int suivants; // "&Suivant" after the replacement
        const char* apres;
    };
    const Cas cas[] = {
        {"a a a", 0, "a", false, 0, "b a a"}, {"a a a", 0, "a", false, 1, "b b a"},
        {"a a a", 0, "a", true, 0, "b b b"},  {"a a a", 2, "a", true, 0, "a b b"},
        {"c c c", 0, "a", true, 0, "c c c"},
    };
    for (const Cas& k : cas) {
        e.editor->SetText(k.texte);
        e.editor->SetSelection(k.caret, k.caret);
        std::memset(&c, 0, sizeof c);
        std::strcpy(c.find, k.cherche);
        std::strcpy(c.replace, "b");
        c.replace_all = k.tout;
        const std::size_t boites = win16::MessageBoxHistory().size();
        host::testing::PressKey(*display, scan::Enter);
        CommandeA(e, cl::kCmEditReplace);
        for (int n = 0; n < k.suivants; ++n)
            CommandeA(e, cl::kCmEditFindNext);
        EXPECT_EQ(e.editor->GetText(), k.apres) << k.texte << " " << k.caret;
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites) << k.texte << " " << k.caret;
    }

    // Through the dialog itself: its boxes, at most 80 characters sought.
    e.editor->SetText("a a a");
    e.editor->SetSelection(0, 0);
    test::DansModal::Joue(*display, [&] { CommandeA(e, cl::kCmEditReplace); }, {[&] {
        HWND d = GetActiveWindow();
        char t[128] = {};
        GetWindowText(d, t, sizeof t);
        if (std::string(t) != "Remplacer")
            return false;
        const std::pair<int, const char*> cases[] = {{101, "Respect Majuscules et minuscules"},
                                                     {103, "Remplacer tout"},
                                                     {104, "Avec acquiescement"},
                                                     {IDOK, "&OK"},
                                                     {IDCANCEL, "&Annuler"}};
        for (const auto& [id, libelle] : cases) {
            GetDlgItemText(d, id, t, sizeof t);
            EXPECT_STREQ(t, libelle) << id;
        }
        SetDlgItemText(d, 100, "");
        for (int n = 0; n < 85; ++n)
            SendDlgItemMessage(d, 100, WM_CHAR, 'a', 0);
        GetDlgItemText(d, 100, t, sizeof t);
        EXPECT_EQ(std::string(t), std::string(80, 'a'));
        SetDlgItemText(d, 100, "a");
        SetDlgItemText(d, 102, "b");
        CheckDlgButton(d, 103, 1);
        test::Photographie(*display, "editeur_remplacer");
        host::testing::PressKey(*display, scan::Enter);
        return true;
    }});
    EXPECT_EQ(e.editor->GetText(), "b b b");
}

// The questions of a changed text by their whole words, and each answer: Yes
// saves before it goes (Cancel in the dialog keeps the editor), "&Enregistrer"
// opens the dialog; a save keeps the caption; a selection saved gets a line end
// unless its last but one character is a CR.
TEST_F(EditeurCas, AChangedTextAsksInFullAndSavesOnYes) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    const std::string question =
        "\"carre\" a chang\xE9.\n\n   Pour ne pas perdre les modifications,\nfaites ex\xE9"
        "cuter le texte (bouton Annuler)\nou enregistrer le (bouton Oui).\n\n       Enregistrer ?";
    struct Cas {
        const char* quoi;
        int reponse;
        const char* fichier; // typed in the save dialog; nullptr: Escape
        bool ouvert;         // the editor after the close box
    };
    const Cas cas[] = {
        {"cancel", IDCANCEL, nullptr, true},
        {"yes, dialog cancelled", IDYES, nullptr, true},
        {"yes, saved", IDYES, "garde", false},
    };
    for (const Cas& c : cas) {
        e.editor->SetSelection(0, 0);
        e.editor->Insert("Q point libre\r\n");
        win16::AnswerMessageBoxes({c.reponse});
        if (c.fichier)
            Choisit(c.fichier);
        else if (c.reponse == IDYES)
            host::testing::PressKey(*display, scan::Escape);
        // The low four bits of the code do not count.
        SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE | 3, 0);
        win16::RunUntilIdle();
        EXPECT_EQ(DerniereBoite().text, question) << c.quoi;
        EXPECT_EQ(DerniereBoite().caption, "Texte modifi\xE9") << c.quoi;
        EXPECT_EQ(DerniereBoite().style & (MB_TYPEMASK | MB_ICONMASK),
                  UINT(MB_YESNOCANCEL | MB_ICONQUESTION))
            << c.quoi;
        EXPECT_EQ(f.EditeurTexte != nullptr, c.ouvert) << c.quoi;
        // The frame's menus stay locked while the editor is open.
        win16::RunUntilIdle();
        HMENU m = MenuContenant(Cadre().Menu, "&Fichier");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(
            (GetMenuState(m, UINT(PositionArticle(m, "&Fichier")), MF_BYPOSITION) & MF_GRAYED) != 0,
            c.ouvert)
            << c.quoi;
        if (!c.ouvert) {
            const std::string q = "Q point libre\r\n";
            EXPECT_EQ(Lit((dossier / "garde.qvf").string()).rfind(q + q + q, 0), 0u);
        }
    }

    // Untitled: the question is only "Enregistrer ?"; "&Enregistrer" on the
    // changed text is the save dialog, and the caption stays.
    EditeurTexteFigure& n = Editeur(f);
    CommandeA(n, cl::kCmFileNew);
    n.editor->Insert("L1\r\nL2");
    win16::AnswerMessageBoxes({IDCANCEL});
    CommandeA(n, cl::kCmFileNew);
    EXPECT_EQ(DerniereBoite().text, "Enregistrer ?");
    Choisit("nouveau");
    CommandeA(n, cl::kCmFileSave);
    EXPECT_EQ(Lit((dossier / "nouveau.qvf").string()), "L1\r\nL2");
    EXPECT_FALSE(n.Modifie || n.editor->IsModified());
    char titre[64] = {};
    GetWindowText(n.hwnd, titre, sizeof titre);
    EXPECT_STREQ(titre, "(sans nom)");

    // A read-only target is refused whoever runs the program, and stays whole;
    // the dialog comes back.
    const std::string protege = Ecrit("protege.qvf", "P point libre\r\n");
    std::filesystem::permissions(protege, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
    n.editor->Insert("x");
    win16::AnswerMessageBoxes({IDOK});
    Choisit(protege);
    host::testing::PressKey(*display, scan::Escape);
    EXPECT_FALSE(n.EnregistreTexteSous(false));
    EXPECT_EQ(DerniereBoite().text,
              "Le fichier " + protege + "\nexiste d\xE9j\xE0 et est prot\xE9g\xE9.");
    EXPECT_EQ(DerniereBoite().caption, "Erreur d'enregistrement");
    EXPECT_EQ(DerniereBoite().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Lit(protege), "P point libre\r\n");
    std::filesystem::permissions(protege, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    // Selections written as fragments.
    struct Fragment {
        const char* texte;
        int debut, fin;
        const char* ecrit;
    };
    for (const Fragment& fr :
         {Fragment{"P1\r\nP2", 0, 6, "P1\r\nP2\r\n"}, Fragment{"P1\r\nP2", 0, 4, "P1\r\n"},
          Fragment{"X", 0, 1, "X\r\n"}}) {
        n.editor->SetText(fr.texte);
        n.editor->SetSelection(fr.debut, fr.fin);
        std::filesystem::remove(dossier / "frag.pr2");
        Choisit("frag");
        CommandeA(n, 254);
        EXPECT_EQ(Lit((dossier / "frag.pr2").string()), fr.ecrit) << fr.debut << "-" << fr.fin;
    }

    // A fragment goes in at the caret of a changed text without a question.
    n.editor->SetText("L1\r\nL2");
    n.editor->SetSelection(4, 4);
    n.editor->Insert("Z");
    const std::size_t boites = win16::MessageBoxHistory().size();
    Choisit("frag");
    CommandeA(n, 255);
    EXPECT_EQ(n.editor->GetText(), "L1\r\nZX\r\nL2");
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);

    // The last line of an unpaged text, without a line end after it.
    n.editor->SetText("L1\r\nBAD");
    n.SelectionneLigne(2);
    EXPECT_EQ(Selection(*n.editor), "BAD");
    n.SelectionneLigne(1);
    EXPECT_EQ(Selection(*n.editor), "L1");

    // A paged text edited on its second page is written whole, in blocks.
    std::string lignes;
    for (int k = 0; k < 900; ++k)
        lignes += "P point libre\r\n";
    Choisit(Ecrit("pages.qvf", lignes));
    win16::AnswerMessageBoxes({IDNO});
    CommandeA(n, cl::kCmFileOpen);
    ASSERT_TRUE(n.EnPages);
    CommandeA(n, 250);
    n.editor->SetSelection(n.editor->GetTextLen(), n.editor->GetTextLen());
    n.editor->Insert("Z truc\r\n");
    Choisit("entier");
    CommandeA(n, cl::kCmFileSaveAs);
    EXPECT_TRUE(Lit((dossier / "entier.qvf").string()) == lignes + "Z truc\r\n");
}

// ------------------------------------------------------------------ phrases

TEST_F(EditeurCas, PhraseListsOpenBesideTheEditorAndCloseFromTheirBox) {
    test::SansManques manques;
    FenetreFigure& f = Ouvre();
    EditeurTexteFigure& e = Editeur(f);
    struct Cas {
        UINT commande;
        const char* titre;
        int lignes;
    };
    const int ecran = GetSystemMetrics(SM_CXSCREEN);
    for (const Cas& c : {Cas{244,
                             "Phrases de cr\xE9"
                             "ation",
                             172},
                         Cas{245, "Autres phrases", 49}, Cas{246, "El\xE9ments de phrases", 65}}) {
        for (int gauche : {20, ecran - 260}) {
            MoveWindow(e.hwnd, gauche, 50, 250, 200, TRUE);
            CommandeA(e, c.commande);
            ASSERT_NE(e.Phrases, nullptr);
            char titre[64] = {};
            GetWindowText(e.Phrases->hwnd, titre, sizeof titre);
            EXPECT_STREQ(titre, c.titre);
            EXPECT_EQ(int(SendMessage(e.Phrases->Liste->hwnd, LB_GETCOUNT, 0, 0)), c.lignes);
            RECT r{}, er{};
            GetWindowRect(e.Phrases->hwnd, &r);
            GetWindowRect(e.hwnd, &er);
            EXPECT_EQ(r.right - r.left, 200);
            EXPECT_EQ(r.bottom - r.top, 188);
            EXPECT_EQ(r.top, er.top + 16);
            // At the editor's right edge, brought back 45 pixels at a time.
            int x = er.right;
            while (x > ecran - 45)
                x -= 45;
            EXPECT_EQ(r.left, x);
            if (gauche > 20)
                test::Photographie(*display, "editeur_phrases_" + std::to_string(c.commande));
            // Its close box closes it through the editor.
            SendMessage(e.Phrases->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            win16::RunUntilIdle();
            EXPECT_EQ(e.Phrases, nullptr);
        }
    }
    // The list goes with the editor.
    CommandeA(e, 245);
    ASSERT_NE(e.Phrases, nullptr);
    const HWND liste = e.Phrases->hwnd;
    CommandeA(f, 166);
    EXPECT_FALSE(IsWindow(liste));
}

} // namespace
} // namespace quelvix
