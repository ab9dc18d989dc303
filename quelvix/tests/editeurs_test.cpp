// The figure-text and comment editors end to end, and the paging of long texts.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "acces_figure.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"

namespace quelvix {
namespace {

namespace scan = host::scan;

// n free points, one a line pair: a valid figure text of about 45 n characters.
std::string PointsLibres(int n) {
    std::string t;
    for (int k = 1; k <= n; ++k) {
        const std::string nom = "P" + std::to_string(k);
        t += nom + " point libre\r\n   Objet libre " + nom + ", param\xE8tres: 1, 2\r\n";
    }
    return t;
}

std::string Lit(const std::string& nom) {
    std::ifstream f(nom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class Editeurs : public test::Programme {
protected:
    FenetreFigure& Ouvre(const std::string& texte) {
        Demarre({Ecrit("figure.qvf", texte)});
        EXPECT_NE(Active(), nullptr);
        return *Active();
    }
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
    std::string Selection(const cl::Edit& e) {
        int s = 0, f = 0;
        e.GetSelection(s, f);
        return e.GetText().substr(std::size_t(s), std::size_t(f - s));
    }
    UINT Etat(HWND w, UINT id) { return GetMenuState(GetMenu(w), id, MF_BYCOMMAND) & MF_GRAYED; }
    // The name the user will type in the next file dialog, and Enter.
    void Choisit(const std::string& chemin) {
        display->wait(20);
        display->text(std::filesystem::path(chemin).filename().string());
        host::testing::PressKey(*display, scan::Enter);
    }
    void SetUp() override {
        test::Programme::SetUp();
        // The file dialogs open on the current folder.
        std::filesystem::current_path(dossier);
    }
    void TearDown() override {
        std::filesystem::current_path(test::DossierExecution());
        test::Programme::TearDown();
    }
};

TEST_F(Editeurs, TheFaultyLineIsSelectedAfterExecution) {
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    char titre[64] = {};
    GetWindowText(e.hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "figure");
    EXPECT_NE(e.editor->GetText().find("M milieu du segment [AP]"), std::string::npos);
    // A faulty second line: the figure stays, the line is selected.
    const int avant = f.FigureFenetre->NombreObjets;
    e.editor->SetSelection(0, 0);
    e.editor->Insert("A point de coordonn\xE9" "es (0,0) dans le rep\xE8re Roxy\r\nZ truc\r\n");
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    CommandeA(e, 251);
    EXPECT_EQ(f.EditeurTexte, &e);
    EXPECT_EQ(f.FigureFenetre->NombreObjets, avant);
    EXPECT_EQ(Selection(*e.editor), "Z truc");
    // The faulty line last, without a line end: selected to the end of the text.
    e.editor->SetText(std::string(test::kFigure) + "Z truc");
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    CommandeA(e, 251);
    EXPECT_EQ(Selection(*e.editor), "Z truc");
    // Corrected, the figure is replaced and the editor closes.
    e.editor->SetText(std::string(test::kFigure) + "N milieu du segment [AM]\r\n");
    win16::AnswerMessageBoxes({IDYES, IDOK});
    CommandeA(f.EditeurTexte ? *f.EditeurTexte : e, 251);
    EXPECT_EQ(f.EditeurTexte, nullptr);
    EXPECT_EQ(f.FigureFenetre->NombreObjets, avant + 1);
}

TEST_F(Editeurs, TheReplacementQuestionTakesAClickUnderTheHourglass) {
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    const int avant = f.FigureFenetre->NombreObjets;
    e.editor->SetText(std::string(test::kFigure) + "N milieu du segment [AM]\r\n");
    // The user waits for the question, then clicks its first button, "Oui".
    bool sablier = false;
    display->wait(5);
    display->call([&] {
        sablier = GetCursor() == LoadCursor(nullptr, IDC_WAIT);
        RECT r;
        GetWindowRect(GetActiveWindow(), &r);
        display->click((r.left + r.right) / 2 - 6 - 36, r.bottom - 4 - 16 - 12);
    });
    CommandeA(e, 251);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "ATTENTION");
    EXPECT_EQ(win16::MessageBoxHistory().back().answer, IDYES);
    EXPECT_TRUE(sablier) << "the question comes while the hourglass is up";
    EXPECT_EQ(f.FigureFenetre->NombreObjets, avant + 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Editeurs, ALongTextPagesAndAFaultOnAnotherPageIsFound) {
    // About 9,000 characters.
    FenetreFigure& f = Ouvre(PointsLibres(200));
    EditeurTexteFigure& e = Editeur(f);
    ASSERT_GT(e.Pages.TexteComplet.size(), kTaillePage);
    EXPECT_TRUE(e.EnPages);
    EXPECT_LE(e.editor->GetText().size(), kTaillePage);
    const std::string original = e.Pages.TexteComplet;
    // The page commands stand on the bar; backwards ones grey on the first page.
    HMENU barre = GetMenu(e.hwnd);
    char libelle[16] = {};
    GetMenuString(barre, 3, libelle, sizeof libelle, MF_BYPOSITION);
    EXPECT_EQ(std::string(libelle), "E&x\xE9" "cuter");
    GetMenuString(barre, 4, libelle, sizeof libelle, MF_BYPOSITION);
    EXPECT_EQ(std::string(libelle), "&<-");
    EXPECT_TRUE(Etat(e.hwnd, 249));
    EXPECT_TRUE(Etat(e.hwnd, 248));
    EXPECT_FALSE(Etat(e.hwnd, 250));
    // Edit the first page, go to the last, make a fault there, execute from page 1.
    e.editor->SetSelection(0, 0);
    e.editor->Insert("Q point libre\r\n   Objet libre Q, param\xE8tres: 0, 0\r\n");
    CommandeA(e, 253);
    EXPECT_TRUE(Etat(e.hwnd, 250));
    EXPECT_FALSE(Etat(e.hwnd, 249));
    // Before the last point's two lines.
    const int fin = int(e.editor->GetText().rfind("P200 point libre"));
    e.editor->SetSelection(fin, fin);
    e.editor->Insert("Z truc\r\n");
    CommandeA(e, 248);
    EXPECT_EQ(e.editor->GetText().rfind("Q point libre", 0), 0u);
    win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
    CommandeA(e, 251);
    ASSERT_EQ(f.EditeurTexte, &e);
    EXPECT_EQ(Selection(*e.editor), "Z truc");
    EXPECT_TRUE(Etat(e.hwnd, 250));
    // Nothing was lost or doubled at the seams.
    std::string attendu = "Q point libre\r\n   Objet libre Q, param\xE8tres: 0, 0\r\n" + original;
    attendu.insert(attendu.rfind("P200 point libre"), "Z truc\r\n");
    EXPECT_TRUE(e.CopieTexteComplet(kTexteMaxi + 1) == attendu);
}

TEST_F(Editeurs, ReplaceAllOnAPagedTextGoesThroughEveryPageWithoutAWordAtTheEnd) {
    FenetreFigure& f = Ouvre(PointsLibres(200));
    EditeurTexteFigure& e = Editeur(f);
    ASSERT_TRUE(e.EnPages);
    CommandeA(e, 253);
    // The dialog shows the criteria and OK keeps them.
    auto& c = e.CriteresRecherche;
    std::strcpy(c.find, "libre");
    std::strcpy(c.replace, "LIBRE");
    c.case_sensitive = 1;
    c.replace_all = 1;
    c.prompt = 0;
    const std::size_t boites = win16::MessageBoxHistory().size();
    host::testing::PressKey(*display, scan::Enter);
    CommandeA(e, cl::kCmEditReplace);
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
    const std::string t = e.CopieTexteComplet(kTexteMaxi + 1);
    EXPECT_EQ(t.find("libre"), std::string::npos);
    EXPECT_NE(t.find("P200 point LIBRE"), std::string::npos);
    EXPECT_NE(t.find("P1 point LIBRE"), std::string::npos);
}

TEST_F(Editeurs, AChangedTextAsksBeforeItGoesAndNewUnpagesIt) {
    FenetreFigure& f = Ouvre(PointsLibres(200));
    EditeurTexteFigure& e = Editeur(f);
    e.editor->Insert("Q point libre\r\n");
    // The close box asks; Cancel keeps the editor, No lets the figure window close it.
    win16::AnswerMessageBoxes({IDCANCEL});
    SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Texte modifi\xE9");
    EXPECT_EQ(win16::MessageBoxHistory().back().text.rfind("\"figure\" a chang\xE9.", 0), 0u);
    ASSERT_EQ(f.EditeurTexte, &e);
    // "&Nouveau" after No: empty, untitled, one page with the page commands greyed.
    win16::AnswerMessageBoxes({IDNO});
    CommandeA(e, cl::kCmFileNew);
    EXPECT_EQ(e.editor->GetText(), "");
    EXPECT_FALSE(e.EnPages);
    EXPECT_TRUE(e.EtaitEnPages);
    EXPECT_TRUE(e.NouveauFichier);
    EXPECT_FALSE(e.Modifie || e.editor->IsModified());
    EXPECT_EQ(e.Pages.TexteComplet, "");
    EXPECT_EQ(e.Pages.LignePage, 0);
    char titre[32] = {};
    GetWindowText(e.hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "(sans nom)");
    for (UINT id : {248u, 249u, 250u, 253u})
        EXPECT_TRUE(Etat(e.hwnd, id)) << id;
    e.editor->Insert("x");
    win16::AnswerMessageBoxes({IDNO});
    SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.EditeurTexte, nullptr);
}

TEST(PagesTexte, PagesCutAtLinesAndJoinBackWithoutLosingLineEnds) {
    struct Cas {
        std::size_t longueur;
        bool paginee;
    };
    for (Cas c : {Cas{8192, false}, Cas{8193, true}}) {
        PagesTexte p;
        std::string t;
        while (t.size() < c.longueur)
            t += "ligne " + std::to_string(t.size()) + "\r\n";
        t.resize(c.longueur);
        p.Commence(t);
        EXPECT_EQ(p.Suite >= 0, c.paginee) << c.longueur;
    }
    PagesTexte p;
    const std::string texte = PointsLibres(400);
    p.Commence(texte);
    std::string vu = p.Page;
    int pages = 1;
    while (p.Suite >= 0) {
        p.ChargePageSuivante();
        // Every page after the first begins with the line end of the one before.
        EXPECT_EQ(p.Page.compare(0, 2, "\r\n"), 0);
        EXPECT_EQ(p.LignePage, int(std::count(texte.begin(), texte.begin() + p.FinAvantPage + 1, '\n')));
        vu += p.Page;
        ++pages;
    }
    EXPECT_TRUE(vu == texte);
    EXPECT_GT(pages, 2);
    // The last page without its leading line end: carried back, it gets it again.
    p.Reporte(p.Page.substr(2));
    EXPECT_TRUE(p.TexteComplet == texte);
    // After deletions the whole text fits one page: the last page is all of it.
    p.Reporte("");
    p.TexteComplet.resize(100);
    p.FinAvantPage = long(p.TexteComplet.size()) - 1;
    p.ChargePagePrecedente();
    EXPECT_TRUE(p.Page == p.TexteComplet);
    EXPECT_EQ(p.Suite, -1);
    EXPECT_EQ(p.FinAvantPage, -1);
}

TEST_F(Editeurs, FragmentsAreSavedAndInsertedAndATooLongOneIsRefused) {
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    // The whole text saved first: a name typed without extension takes ".qvf".
    Choisit("texte");
    CommandeA(e, 24334);
    EXPECT_EQ(Lit((dossier / "texte.qvf").string()), e.editor->GetText());
    // No selection: a word.
    e.editor->SetSelection(0, 0);
    win16::AnswerMessageBoxes({IDOK});
    CommandeA(e, 254);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Il faut s\xE9lectionner une partie du texte.");
    // "P point libre" selected, saved as a fragment: the text and a line end. The
    // dialog lists fragments, not the figure text saved last: the name takes ".pr2".
    const std::string texte = e.editor->GetText();
    const int debut = int(texte.find("P point libre"));
    e.editor->SetSelection(debut, debut + 13);
    const std::string pr2 = (dossier / "frag.pr2").string();
    Choisit("frag");
    CommandeA(e, 254);
    EXPECT_EQ(Lit(pr2), "P point libre\r\n");
    EXPECT_FALSE(std::filesystem::exists(dossier / "frag.qvf"));
    // Inserted at the start, the selection left in place after No.
    e.editor->SetSelection(0, 1);
    win16::AnswerMessageBoxes({IDNO});
    Choisit("frag");
    CommandeA(e, 255);
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n" + texte);
    EXPECT_TRUE(e.Modifie);
    // A fragment that would pass 60,000 characters is refused; nothing changes.
    const std::string gros = (dossier / "gros.pr2").string();
    std::ofstream(gros, std::ios::binary) << std::string(kTexteMaxi - 10, 'x');
    win16::AnswerMessageBoxes({IDOK});
    Choisit(gros);
    CommandeA(e, 255);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Texte \xE0 ins\xE9rer trop long.");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Erreur d'insertion");
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n" + texte);
    // Refused too when it was to replace the selection: the selection stays.
    e.editor->SetSelection(0, 13);
    win16::AnswerMessageBoxes({IDYES, IDOK});
    Choisit(gros);
    CommandeA(e, 255);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Texte \xE0 ins\xE9rer trop long.");
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n" + texte);
    // A fragment that fits replaces the selection after Yes.
    e.editor->SetSelection(0, 13);
    win16::AnswerMessageBoxes({IDYES});
    Choisit(pr2);
    CommandeA(e, 255);
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n\r\n" + texte);
    e.editor->SetText("P point libre\r\n" + texte);
    // So is a paste past the limit.
    const std::string colle(kTexteMaxi, 'y');
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(colle.size() + 1));
    std::memcpy(GlobalLock(h), colle.c_str(), colle.size() + 1);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(e.hwnd));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    win16::AnswerMessageBoxes({IDOK});
    e.editor->Focus();
    CommandeA(e, cl::kCmEditPaste);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Texte \xE0 ins\xE9rer trop long.");
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n" + texte);
    // A file over 60,000 bytes is not read.
    std::ofstream(gros, std::ios::binary) << std::string(kTexteMaxi + 1, 'x');
    win16::AnswerMessageBoxes({IDNO, IDOK});
    Choisit(gros);
    CommandeA(e, cl::kCmFileOpen);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "Fichier trop grand.");
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n" + texte);
}

TEST_F(Editeurs, PhraseTemplatesShowTheirPlaceholdersAsQuestionMarks) {
    const std::pair<const char*, const char*> modeles[] = {
        {"#12 milieu de #2 et #3", "? milieu de ? et ?"},
        {"# seul, #x", "# seul, #x"},
        {"##1", "#?"},
        {"fin #", "fin #"},
    };
    for (const auto& [modele, phrase] : modeles)
        EXPECT_EQ(ModeleEnPhrase(modele), phrase) << modele;
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    CommandeA(e, 244);
    ASSERT_NE(e.Phrases, nullptr);
    char titre[64] = {};
    GetWindowText(e.Phrases->hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "Phrases de cr\xE9" "ation");
    const int i = int(SendMessage(e.Phrases->Liste->hwnd, LB_FINDSTRINGEXACT, WPARAM(-1),
                                  reinterpret_cast<LPARAM>("Objet libre ?, param\xE8tre: ?")));
    ASSERT_GE(i, 0);
    e.Phrases->Liste->SetSelIndex(i);
    e.editor->SetSelection(0, 0);
    SendMessage(e.Phrases->hwnd, WM_COMMAND, 200,
                MAKELPARAM(LOWORD(reinterpret_cast<std::uintptr_t>(e.Phrases->Liste->hwnd)), LBN_DBLCLK));
    win16::RunUntilIdle();
    EXPECT_EQ(e.editor->GetText().rfind("Objet libre ?, param\xE8tre: ?", 0), 0u);
    // Any of the three commands closes the open list.
    CommandeA(e, 246);
    EXPECT_EQ(e.Phrases, nullptr);
}

TEST_F(Editeurs, AReadOnlyTextOpensAndSavingWritesTheWholeTextWithoutNul) {
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    const std::string protege = Ecrit("protege.qvf", std::string("P point libre\r\n") + '\0');
    chmod(protege.c_str(), 0444);
    Choisit(protege);
    CommandeA(e, cl::kCmFileOpen);
    EXPECT_EQ(e.editor->GetText(), "P point libre\r\n");
    char titre[256] = {};
    GetWindowText(e.hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), protege);
    // Saving over it is refused with its own word (root writes anyway); another
    // name is written.
    e.editor->Insert("Q point libre\r\n");
    if (geteuid() != 0) {
        win16::AnswerMessageBoxes({IDOK});
        Choisit(protege);
        host::testing::PressKey(*display, scan::Escape);
        EXPECT_FALSE(e.EnregistreTexteSous(false));
        EXPECT_EQ(win16::MessageBoxHistory().back().text,
                  "Le fichier " + protege + "\nexiste d\xE9j\xE0 et est prot\xE9g\xE9.");
    }
    const std::string copie = (dossier / "copie.qvf").string();
    Choisit(copie);
    EXPECT_TRUE(e.EnregistreTexteSous(false));
    EXPECT_EQ(Lit(copie), "Q point libre\r\nP point libre\r\n");
    EXPECT_FALSE(e.Modifie);
    chmod(protege.c_str(), 0644);
}

TEST_F(Editeurs, TheCommentIsEditedSearchedReplacedAndStoredAsAnUndoStep) {
    FenetreFigure& f = Ouvre(test::kFigure);
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
    EditeurCommentaire* c = f.EditeurComment;
    ASSERT_NE(c, nullptr);
    char titre[128] = {};
    GetWindowText(c->hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "Edition du commentaire de figure");
    c->editor->SetText("un triangle et un cercle");
    // Find "UN" without case: the first, then the next.
    host::testing::TypeKeys(*display, "UN");
    host::testing::PressKey(*display, scan::Enter);
    c->editor->SetSelection(0, 0);
    CommandeA(*c, cl::kCmEditFind);
    EXPECT_EQ(Selection(*c->editor), "un");
    CommandeA(*c, cl::kCmEditFindNext);
    int s = 0, e = 0;
    c->editor->GetSelection(s, e);
    EXPECT_EQ(s, 15);
    win16::AnswerMessageBoxes({IDOK});
    CommandeA(*c, cl::kCmEditFindNext);
    EXPECT_EQ(win16::MessageBoxHistory().back().text, "\"UN\" pas trouv\xE9.");
    // Replace every "un" by "le" (the replace dialog: text, new text, then "all").
    std::strcpy(c->CriteresRecherche.replace, "le");
    c->CriteresRecherche.replace_all = 1;
    c->CriteresRecherche.is_replace = 1;
    c->editor->SetSelection(0, 0);
    CommandeA(*c, cl::kCmEditFindNext);
    EXPECT_EQ(c->editor->GetText(), "le triangle et le cercle");
    // Guillemets over the selection.
    c->editor->SetSelection(3, 11);
    CommandeA(*c, 256);
    EXPECT_EQ(c->editor->GetText(), "le \xAB \xBB et le cercle");
    // Closing by the system menu asks first; No keeps the editor and its text.
    win16::AnswerMessageBoxes({IDNO});
    SendMessage(c->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Fermer l'\xE9" "diteur de commentaire");
    ASSERT_EQ(f.EditeurComment, c);
    // Stored: the comment changes, the figure is modified, undo brings the old one.
    const std::string ancien = f.FigureFenetre->CommentaireFigure ? f.FigureFenetre->CommentaireFigure : "";
    CommandeA(*c, 252);
    EXPECT_EQ(f.EditeurComment, nullptr);
    EXPECT_STREQ(f.FigureFenetre->CommentaireFigure, "le \xAB \xBB et le cercle");
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
    SendMessage(f.hwnd, WM_COMMAND, 141, 0);
    win16::RunUntilIdle();
    const char* apres = f.FigureFenetre->CommentaireFigure;
    EXPECT_EQ(std::string(apres ? apres : ""), ancien);
}

// Walking back into a line longer than a page leaves the line whole; a fragment
// too large for the page still goes where the caret is.
TEST_F(Editeurs, ALargeFragmentGoesAtTheCaretOfALineLongerThanAPage) {
    FenetreFigure& f = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(f);
    const std::string fragment(15000, 'f');
    const std::string texte = (dossier / "long.qvf").string();
    const std::string contenu =
        std::string(5000, 'b') + "\r\n" + std::string(20000, 'a') + "\r\n" + std::string(100, 'c');
    std::ofstream(texte, std::ios::binary) << contenu;
    const std::string pr2 = (dossier / "grand.pr2").string();
    std::ofstream(pr2, std::ios::binary) << fragment;
    Choisit(texte);
    CommandeA(e, cl::kCmFileOpen);
    ASSERT_TRUE(e.EnPages);
    CommandeA(e, 253);
    CommandeA(e, 249);
    ASSERT_EQ(e.editor->GetText(), std::string(kTaillePage - 2, 'a') + "\r\n");
    EXPECT_TRUE(e.CopieTexteComplet(kTexteMaxi + 1) == contenu);
    e.editor->SetSelection(1, 1);
    Choisit(pr2);
    CommandeA(e, 255);
    std::string attendu = contenu;
    attendu.insert(contenu.size() - 102 - (kTaillePage - 2) + 1, fragment);
    EXPECT_TRUE(e.CopieTexteComplet(kTexteMaxi + 1) == attendu);
    EXPECT_EQ(e.editor->GetText().substr(0, 4), "afff");
}

// A comment that takes the figure's text past its limit: the text cannot be
// written, so the editor does not open on an empty text as if it were the figure.
TEST_F(Editeurs, AFigureTextTooLongToWriteIsNotEditedAsEmpty) {
    FenetreFigure& f = Ouvre(test::kFigure);
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
    ASSERT_NE(f.EditeurComment, nullptr);
    f.EditeurComment->editor->SetText(std::string(kTexteMaxi, 'c'));
    CommandeA(*f.EditeurComment, 252);
    ASSERT_EQ(f.EditeurComment, nullptr);
    win16::AnswerMessageBoxes({IDOK});
    SendMessage(f.hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.EditeurTexte, nullptr);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Edition impossible");
    EXPECT_EQ(std::strlen(f.FigureFenetre->CommentaireFigure), kTexteMaxi);
}

} // namespace
} // namespace quelvix

namespace quelvix {
namespace {

// The editor belongs to its figure: taking the keyboard into it brings that
// figure forward with its menus, and the keyboard stays in the editor.
TEST_F(Editeurs, ClickingIntoAnEditorActivatesItsFigure) {
    FenetreFigure& a = Ouvre(test::kFigure);
    EditeurTexteFigure& e = Editeur(a);
    // A second figure comes forward; the first one's editor stays.
    SendMessage(Cadre().hwnd, WM_COMMAND, 24339, 0);
    win16::RunUntilIdle();
    FenetreFigure* b = Active();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, &a);
    ASSERT_EQ(a.EditeurTexte, &e);
    ASSERT_EQ(a.MenuFigure, nullptr);
    // Worked in: a click in the second figure, away from the editor.
    RECT r{};
    GetWindowRect(b->hwnd, &r);
    display->click(r.right - 20, r.bottom - 20);
    win16::RunUntilIdle();
    ASSERT_EQ(Active(), b);
    ASSERT_NE(GetActiveWindow(), e.hwnd);
    GetWindowRect(e.editor->hwnd, &r);
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win16::RunUntilIdle();
    EXPECT_EQ(Active(), &a);
    EXPECT_EQ(b->MenuFigure, nullptr);
    ASSERT_NE(a.MenuFigure, nullptr);
    // The bar shows this figure's own menus.
    HMENU bar = GetMenu(Cadre().hwnd);
    bool present = false;
    for (int k = 0; k < GetMenuItemCount(bar); ++k)
        present = present || GetSubMenu(bar, k) == GetSubMenu(a.MenuFigure, 0);
    EXPECT_TRUE(present);
    EXPECT_EQ(ListeFenetresFigures().back(), &a);
    EXPECT_EQ(GetActiveWindow(), e.hwnd);
    EXPECT_EQ(GetFocus(), e.editor->hwnd);
    // Typing goes to the editor.
    const std::size_t avant = e.editor->GetText().size();
    host::testing::TypeKeys(*display, "xy");
    win16::RunUntilIdle();
    EXPECT_EQ(e.editor->GetText().size(), avant + 2);
}

} // namespace
} // namespace quelvix
