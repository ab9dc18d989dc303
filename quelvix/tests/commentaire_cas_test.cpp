// The comment editor case by case: opened on a figure, placed by its text,
// closed with and without storing, as a user does it from the menus.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dans_modal.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/help.h"

namespace quelvix::test {
namespace {

class CommentaireCas : public Programme {
protected:
    EditeurCommentaire* Ouvre(FenetreFigure& f) {
        SendMessage(f.hwnd, WM_COMMAND, 168, 0);
        win16::RunUntilIdle();
        return f.EditeurComment;
    }
    void CommandeA(HWND h, UINT id) {
        SendMessage(h, WM_COMMAND, id, 0);
        win16::RunUntilIdle();
    }
    std::string Commentaire(FenetreFigure& f) {
        const char* c = f.FigureFenetre->CommentaireFigure;
        return c ? c : "";
    }
    bool Grise(const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    }
};

TEST_F(CommentaireCas, TheEditorIsPlacedStoresOnlyOnActualiserAndAsksBeforeLosingEdits) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", std::string(kFigure) + "Commentaire\r\nBonjour\r\n\xE0 tous")});
    FenetreFigure& f = *Active();
    ASSERT_EQ(Commentaire(f), "Bonjour\r\n\xE0 tous");
    MoveWindow(f.hwnd, 20, 10, 640, 400, TRUE);
    win16::RunUntilIdle();

    EditeurCommentaire* c = Ouvre(f);
    ASSERT_NE(c, nullptr);
    char titre[128] = {};
    GetWindowText(c->hwnd, titre, sizeof titre);
    EXPECT_EQ(std::string(titre), "Edition du commentaire de carre");
    const DWORD style = DWORD(GetWindowLong(c->hwnd, GWL_STYLE));
    for (DWORD bit : {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME),
                      DWORD(WS_MAXIMIZEBOX)})
        EXPECT_EQ(style & bit, bit) << bit;
    EXPECT_TRUE(Grise("&Fichier"));
    // Two short lines: 60 characters of 7 pixels wide, two lines of 16 and 96 more
    // high, 64 pixels right of and below the figure window.
    RECT fr, cr;
    GetWindowRect(f.hwnd, &fr);
    GetWindowRect(c->hwnd, &cr);
    EXPECT_EQ(cr.left, fr.left + 64);
    EXPECT_EQ(cr.top, fr.top + 64);
    EXPECT_EQ(cr.right - cr.left, std::min(640 - 64, 7 * 60));
    EXPECT_EQ(cr.bottom - cr.top, std::min(16 * 2 + 96, 400 - 64));
    int debut = -1, fin = -1;
    c->editor->GetSelection(debut, fin);
    EXPECT_EQ(debut, 0);
    EXPECT_EQ(fin, 0);
    EXPECT_FALSE(c->editor->IsModified());
    // Its bar: the edit popups, then "A&ctualiser", "&Aide" and the guillemets.
    HMENU barre = GetMenu(c->hwnd);
    ASSERT_EQ(GetMenuItemCount(barre), 5);
    EXPECT_EQ(PositionArticle(barre, "&Editer"), 0);
    EXPECT_EQ(PositionArticle(barre, "&Chercher"), 1);
    EXPECT_EQ(GetMenuItemID(barre, 2), 252u);
    EXPECT_EQ(GetMenuItemID(barre, 3), 240u);
    EXPECT_EQ(GetMenuItemID(barre, 4), 256u);
    Photographie(*display, "editeur_commentaire");
    // Its help is the comment's.
    CommandeA(c->hwnd, 240);
    EXPECT_NE(win16::HelpWindow(), nullptr);

    // Unchanged and closed from its close box: no question, the comment as it was.
    const std::size_t boites = win16::MessageBoxHistory().size();
    SendMessage(c->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.EditeurComment, nullptr);
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
    EXPECT_FALSE(Grise("&Fichier"));
    EXPECT_FALSE(f.FigureFenetre->Modifiee);

    // Guillemets at the caret; changed then closed, Yes: the edits go.
    c = Ouvre(f);
    ASSERT_NE(c, nullptr);
    c->editor->SetSelection(7, 7);
    CommandeA(c->hwnd, 256);
    EXPECT_EQ(c->editor->GetText().substr(0, 10), "Bonjour\xAB \xBB");
    win16::AnswerMessageBoxes({IDYES});
    SendMessage(c->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    const auto& question = win16::MessageBoxHistory().back();
    EXPECT_EQ(question.text, "Si vous fermez sans 'Actualiser',\nles modifications seront "
                             "perdues.\n\n     Fermer quand m\xEAme ?");
    EXPECT_EQ(question.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(f.EditeurComment, nullptr);
    EXPECT_EQ(Commentaire(f), "Bonjour\r\n\xE0 tous");
    // The figure window's own command closes it without a question, edits or not.
    c = Ouvre(f);
    ASSERT_NE(c, nullptr);
    c->editor->SetText("autre chose");
    const std::size_t avant = win16::MessageBoxHistory().size();
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(f.EditeurComment, nullptr);
    EXPECT_EQ(win16::MessageBoxHistory().size(), avant);
    EXPECT_EQ(Commentaire(f), "Bonjour\r\n\xE0 tous");

    // Stored unchanged: still a change of the figure, closed.
    c = Ouvre(f);
    ASSERT_NE(c, nullptr);
    CommandeA(c->hwnd, 252);
    EXPECT_EQ(f.EditeurComment, nullptr);
    EXPECT_TRUE(f.FigureFenetre->Modifiee);
    EXPECT_EQ(Commentaire(f), "Bonjour\r\n\xE0 tous");

    // A long comment: the width and height the figure window leaves.
    std::string long_commentaire;
    for (int k = 0; k < 30; ++k)
        long_commentaire += std::string(120, 'x') + "\r\n";
    c = Ouvre(f);
    ASSERT_NE(c, nullptr);
    c->editor->SetText(long_commentaire);
    c->PlaceEditeurCommentaire();
    GetWindowRect(c->hwnd, &cr);
    EXPECT_EQ(cr.right - cr.left, 640 - 64);
    EXPECT_EQ(cr.bottom - cr.top, 400 - 64);
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

// Whatever the comment holds comes back as it was stored: in the figure's
// text, and after that text is run again, never cut and never read as objects.
TEST_F(CommentaireCas, AStoredCommentComesBackWholeFromTheFigureText) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", std::string(kFigure) + "Commentaire\r\nBonjour")});
    FenetreFigure& f = *Active();
    const int objets = f.FigureFenetre->NombreObjets;
    std::string long_commentaire;
    while (long_commentaire.size() < 40000)
        long_commentaire += std::string(58, 'c') + "\r\n";
    struct Cas {
        const char* quoi;
        std::string saisi;
        int caret; // guillemets put there when not negative
        std::string attendu;
    };
    const Cas cas[] = {
        {"guillemets", "abc", 1,
         "a\xAB \xBB"
         "bc"},
        {"long", long_commentaire, -1, long_commentaire},
        {"sentences", "Q point libre\r\nM milieu du segment [AP]", -1,
         "Q point libre\r\nM milieu du segment [AP]"},
        {"empty", "", -1, ""},
        {"placeholders", "#1 et #2 ; fin", -1, "#1 et #2 ; fin"},
    };
    for (const Cas& c : cas) {
        EditeurCommentaire* e = Ouvre(f);
        ASSERT_NE(e, nullptr) << c.quoi;
        e->editor->SetText(c.saisi);
        if (c.caret >= 0) {
            e->editor->SetSelection(c.caret, c.caret);
            CommandeA(e->hwnd, 256);
            Photographie(*display, "commentaire_guillemets");
        }
        CommandeA(e->hwnd, 252);
        ASSERT_EQ(f.EditeurComment, nullptr) << c.quoi;
        EXPECT_TRUE(Commentaire(f) == c.attendu) << c.quoi << " " << Commentaire(f).size();
        // The figure's text ends with it, and running that text keeps it a comment.
        SendMessage(f.hwnd, WM_COMMAND, 166, 0);
        win16::RunUntilIdle();
        ASSERT_NE(f.EditeurTexte, nullptr) << c.quoi;
        const std::string texte = f.EditeurTexte->CopieTexteComplet(kTexteMaxi + 1);
        EXPECT_NE(texte.find("Commentaire\r\n" + c.attendu), std::string::npos) << c.quoi;
        CommandeA(f.EditeurTexte->hwnd, 251);
        if (f.EditeurTexte) {
            f.EditeurTexte->editor->ClearModify();
            f.EditeurTexte->Modifie = false;
            SendMessage(f.hwnd, WM_COMMAND, 166, 0);
            win16::RunUntilIdle();
        }
        EXPECT_TRUE(Commentaire(f) == c.attendu) << c.quoi;
        EXPECT_EQ(f.FigureFenetre->NombreObjets, objets) << c.quoi;
    }

    // Typed then undone: the edit still counts as changed, so closing asks.
    EditeurCommentaire* e = Ouvre(f);
    ASSERT_NE(e, nullptr);
    e->editor->SetSelection(0, 0);
    e->editor->Insert("x");
    CommandeA(e->hwnd, cl::kCmEditUndo);
    ASSERT_EQ(e->editor->GetText(), "#1 et #2 ; fin");
    const std::size_t boites = win16::MessageBoxHistory().size();
    win16::AnswerMessageBoxes({IDNO});
    SendMessage(e->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_EQ(f.EditeurComment, e);
    // Its help is on the comment's topic.
    CommandeA(e->hwnd, 240);
    EXPECT_EQ(win16::HelpTopicShown(), 168u);
    // Other system commands are the window's own.
    SendMessage(e->hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    win16::RunUntilIdle();
    EXPECT_TRUE(IsZoomed(e->hwnd));
    EXPECT_EQ(f.EditeurComment, e);
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

// The editor's size comes from its longest line (60 characters at least, 7
// pixels each) and its line count (16 at most, 16 pixels each and 96 more),
// never past the figure window less 64; it sits 64 pixels right of and below it.
TEST_F(CommentaireCas, TheEditorsSizeFollowsItsLongestLineAndLineCount) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", kFigure)});
    FenetreFigure& f = *Active();
    auto lignes = [](int n, int longueur) {
        std::string t;
        for (int k = 0; k < n; ++k)
            t += (k ? "\r\n" : "") + std::string(std::size_t(longueur), 'm');
        return t;
    };
    struct Cas {
        const char* quoi;
        int largeur_figure, hauteur_figure;
        std::string texte;
        int largeur, hauteur;
    };
    const Cas cas[] = {
        {"a line of exactly 60", 800, 600, lignes(1, 60), 420, 112},
        {"a line of 61", 800, 600, lignes(1, 61), 427, 112},
        {"a line of 100", 800, 600, lignes(1, 100), 700, 112},
        {"a line wider than the figure leaves", 800, 600, lignes(1, 120), 736, 112},
        {"sixteen lines", 800, 600, lignes(16, 5), 420, 352},
        {"seventeen lines count as sixteen", 800, 600, lignes(17, 5), 420, 352},
        {"forty lines count as sixteen", 800, 600, lignes(40, 5), 420, 352},
        {"sixteen lines in a low figure", 800, 300, lignes(16, 5), 420, 236},
        {"an empty comment is one line", 800, 600, "", 420, 112},
        {"a narrow figure", 300, 600, lignes(3, 20), 236, 144},
    };
    for (const Cas& c : cas) {
        MoveWindow(f.hwnd, 30, 12, c.largeur_figure, c.hauteur_figure, TRUE);
        win16::RunUntilIdle();
        EditeurCommentaire* e = Ouvre(f);
        ASSERT_NE(e, nullptr) << c.quoi;
        e->editor->SetText(c.texte);
        e->PlaceEditeurCommentaire();
        win16::RunUntilIdle();
        RECT fr, er;
        GetWindowRect(f.hwnd, &fr);
        GetWindowRect(e->hwnd, &er);
        EXPECT_EQ(er.left, fr.left + 64) << c.quoi;
        EXPECT_EQ(er.top, fr.top + 64) << c.quoi;
        EXPECT_EQ(er.right - er.left, c.largeur) << c.quoi;
        EXPECT_EQ(er.bottom - er.top, c.hauteur) << c.quoi;
        EXPECT_TRUE(IsWindowVisible(e->hwnd)) << c.quoi;
        EXPECT_FALSE(IsZoomed(e->hwnd) || IsIconic(e->hwnd)) << c.quoi;
        SendMessage(f.hwnd, WM_COMMAND, 168, 0);
        win16::RunUntilIdle();
    }
    // Over a maximised figure window it still opens at its normal size.
    ShowWindow(f.hwnd, SW_MAXIMIZE);
    win16::RunUntilIdle();
    EditeurCommentaire* e = Ouvre(f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(IsWindowVisible(e->hwnd));
    EXPECT_FALSE(IsZoomed(e->hwnd));
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

// The "&Editer" commands and the guillemets act on the edit control's text.
TEST_F(CommentaireCas, TheEditCommandsChangeTheCommentText) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", kFigure)});
    FenetreFigure& f = *Active();
    auto metPressePapiers = [&](const char* texte) {
        OpenClipboard(f.hwnd);
        EmptyClipboard();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(texte) + 1);
        std::memcpy(GlobalLock(h), texte, std::strlen(texte) + 1);
        GlobalUnlock(h);
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();
    };
    auto pressePapiers = [&] {
        std::string r;
        OpenClipboard(f.hwnd);
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            r = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return r;
    };
    struct Cas {
        const char* quoi;
        std::string texte;
        int debut, fin;
        const char* avant; // put on the clipboard first
        UINT commande;
        std::string attendu;
        std::string presse; // the clipboard after
    };
    const Cas cas[] = {
        {"cut", "abc def", 4, 7, "XYZ", 24320, "abc ", "def"},
        {"copy", "abc def", 4, 7, "XYZ", 24321, "abc def", "def"},
        {"paste", "abc def", 0, 0, "XYZ", 24322, "XYZabc def", "XYZ"},
        {"delete", "abc def", 4, 7, "XYZ", 24323, "abc ", "XYZ"},
        {"clear all without a selection", "abc\r\ndef", 2, 2, "XYZ", 24324, "", "XYZ"},
        {"guillemets into an empty text", "", 0, 0, "XYZ", 256, "\xAB \xBB", "XYZ"},
    };
    for (const Cas& c : cas) {
        EditeurCommentaire* e = Ouvre(f);
        ASSERT_NE(e, nullptr) << c.quoi;
        e->editor->SetText(c.texte);
        e->editor->SetSelection(c.debut, c.fin);
        metPressePapiers(c.avant);
        CommandeA(e->hwnd, c.commande);
        EXPECT_EQ(e->editor->GetText(), c.attendu) << c.quoi;
        EXPECT_EQ(pressePapiers(), c.presse) << c.quoi;
        e->editor->ClearModify();
        SendMessage(f.hwnd, WM_COMMAND, 168, 0);
        win16::RunUntilIdle();
    }
    // Undo takes back what was typed.
    EditeurCommentaire* e = Ouvre(f);
    ASSERT_NE(e, nullptr);
    e->editor->SetText("abc");
    e->editor->SetSelection(3, 3);
    host::testing::TypeKeys(*display, "x");
    win16::RunUntilIdle();
    ASSERT_EQ(e->editor->GetText(), "abcx");
    CommandeA(e->hwnd, 24325);
    EXPECT_EQ(e->editor->GetText(), "abc");
    // The guillemets count as a change: closing asks.
    e->editor->ClearModify();
    CommandeA(e->hwnd, 256);
    EXPECT_TRUE(e->editor->IsModified());
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

// Find, replace and find-next as the user fills the dialogs, each in a fresh
// editor (so with empty criteria).
TEST_F(CommentaireCas, FindAndReplaceFollowWhatTheDialogsSay) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", kFigure)});
    FenetreFigure& f = *Active();
    namespace scan = host::scan;
    struct Cas {
        const char* quoi;
        std::string texte;
        int caret;
        UINT commande; // 24326 find, 24327 replace, 24328 find-next
        const char* cherche;
        const char* remplace;
        bool casse, tout, acquiescement;
        std::vector<int> reponses; // to the boxes, in order
        int suivants;              // find-next chosen after that
        std::string attendu;
        int debut, fin;
        std::vector<std::string> boites; // texts of the boxes shown
    };
    const std::string point = "Le point A et le point B";
    const std::string pasPoint = "\"point\" pas trouv\xE9.";
    const std::string question = "Remplacer cette occurrence ?";
    const std::string pasA = "\"a\" pas trouv\xE9.";
    const std::string chiffres =
        "0123456789012345678901234567890123456789012345678901234567890123456789";
    // clang-format off
    const Cas cas[] = {
        {"find selects the first", point, 0, 24326, "point", "", false, false, false,
         {}, 0, point, 3, 8, {}},
        {"find without case", point, 0, 24326, "Point", "", false, false, false,
         {}, 0, point, 3, 8, {}},
        {"find with case fails", point, 0, 24326, "Point", "", true, false, false,
         {IDOK}, 0, point, 0, 0, {"\"Point\" pas trouv\xE9."}},
        {"find-next goes to the next", point, 0, 24326, "point", "", false, false, false,
         {}, 1, point, 17, 22, {}},
        {"find-next past the last says so and keeps the selection", point, 0, 24326, "point", "", false, false, false,
         {IDOK}, 2, point, 17, 22, {pasPoint}},
        {"an absent long text is named by its first 60 characters", point, 0, 24326, chiffres.c_str(), "", false, false, false,
         {IDOK}, 0, point, 0, 0, {"\"" + chiffres.substr(0, 60) + "\" pas trouv\xE9."}},
        {"replace once", "a b a b", 0, 24327, "a", "X", false, false, false,
         {}, 0, "X b a b", 1, 1, {}},
        {"replace all, no box at the end", "a b a b", 0, 24327, "a", "X", false, true, false,
         {}, 0, "X b X b", 5, 5, {}},
        {"replace all from the caret on", "a b a b", 1, 24327, "a", "X", false, true, false,
         {}, 0, "a b X b", 5, 5, {}},
        {"replace all, nothing found, no box", "b b", 0, 24327, "a", "X", false, true, false,
         {}, 0, "b b", 0, 0, {}},
        {"replace once, nothing found", "b b", 0, 24327, "a", "X", false, false, false,
         {IDOK}, 0, "b b", 0, 0, {pasA}},
        {"replace all asking, yes then no", "a b a b", 0, 24327, "a", "X", false, true, true,
         {IDYES, IDNO}, 0, "X b a b", 4, 5, {question, question}},
        {"replace all asking, cancel at once", "a b a b", 0, 24327, "a", "X", false, true, true,
         {IDCANCEL}, 0, "a b a b", 0, 1, {question}},
        {"find-next after a replace replaces again", "a b a b", 0, 24327, "a", "X", false, false, false,
         {}, 1, "X b X b", 5, 5, {}},
        {"find-next with nothing sought only says so", "a b", 0, 24328, "", "", false, false, false,
         {IDOK}, 0, "a b", 0, 0, {"\"\" pas trouv\xE9."}},
    };
    // clang-format on
    for (const Cas& c : cas) {
        EditeurCommentaire* e = Ouvre(f);
        ASSERT_NE(e, nullptr) << c.quoi;
        e->editor->SetText(c.texte);
        e->editor->SetSelection(c.caret, c.caret);
        if (c.commande != 24328) {
            // The find dialog: text, case; the replace dialog: text, new text, case, all, asking.
            host::testing::TypeKeys(*display, c.cherche);
            if (c.commande == 24327) {
                host::testing::PressKey(*display, scan::Tab);
                host::testing::TypeKeys(*display, c.remplace);
            }
            for (bool coche : c.commande == 24327
                                  ? std::vector<bool>{c.casse, c.tout, c.acquiescement}
                                  : std::vector<bool>{c.casse}) {
                host::testing::PressKey(*display, scan::Tab);
                if (coche)
                    host::testing::PressKey(*display, scan::Space);
            }
            host::testing::PressKey(*display, scan::Enter);
        }
        const std::size_t boites = win16::MessageBoxHistory().size();
        win16::AnswerMessageBoxes(c.reponses);
        CommandeA(e->hwnd, c.commande);
        for (int k = 0; k < c.suivants; ++k)
            CommandeA(e->hwnd, 24328);
        EXPECT_EQ(e->editor->GetText(), c.attendu) << c.quoi;
        int debut = -1, fin = -1;
        e->editor->GetSelection(debut, fin);
        EXPECT_EQ(debut, c.debut) << c.quoi;
        EXPECT_EQ(fin, c.fin) << c.quoi;
        const auto& historique = win16::MessageBoxHistory();
        ASSERT_EQ(historique.size() - boites, c.boites.size()) << c.quoi;
        for (std::size_t k = 0; k < c.boites.size(); ++k) {
            EXPECT_EQ(historique[boites + k].text, c.boites[k]) << c.quoi;
            EXPECT_EQ(historique[boites + k].caption, "Chercher/Remplacer") << c.quoi;
        }
        e->editor->ClearModify();
        SendMessage(f.hwnd, WM_COMMAND, 168, 0);
        win16::RunUntilIdle();
    }
    // A find after a replace only finds again; a cancelled find does nothing.
    EditeurCommentaire* e = Ouvre(f);
    ASSERT_NE(e, nullptr);
    e->editor->SetText("a b a b a b");
    e->editor->SetSelection(0, 0);
    host::testing::TypeKeys(*display, "a");
    host::testing::PressKey(*display, scan::Tab);
    host::testing::TypeKeys(*display, "X");
    host::testing::PressKey(*display, scan::Enter);
    CommandeA(e->hwnd, 24327);
    ASSERT_EQ(e->editor->GetText(), "X b a b a b");
    host::testing::PressKey(*display, scan::Enter);
    CommandeA(e->hwnd, 24326);
    CommandeA(e->hwnd, 24328);
    EXPECT_EQ(e->editor->GetText(), "X b a b a b");
    int debut = -1, fin = -1;
    e->editor->GetSelection(debut, fin);
    EXPECT_EQ(debut, 8);
    EXPECT_EQ(fin, 9);
    const std::size_t boites = win16::MessageBoxHistory().size();
    e->editor->SetSelection(1, 1);
    host::testing::PressKey(*display, scan::Escape);
    CommandeA(e->hwnd, 24326);
    e->editor->GetSelection(debut, fin);
    EXPECT_EQ(debut, 1);
    EXPECT_EQ(fin, 1);
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
    e->editor->ClearModify();
    SendMessage(f.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

// However the editor goes, the frame gets back the menu bar it had before.
TEST_F(CommentaireCas, ClosingTheEditorGivesTheFrameItsWholeMenuBarBack) {
    SansManques manques;
    Demarre({Ecrit("carre.qvf", std::string(kFigure) + "Commentaire\r\nabc")});
    FenetreFigure& f = *Active();
    auto etats = [&] {
        std::vector<UINT> r;
        HMENU barre = GetMenu(Cadre().hwnd);
        for (int k = 0; k < GetMenuItemCount(barre); ++k)
            r.push_back(GetMenuState(barre, UINT(k), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
        return r;
    };
    auto grises = [](const std::vector<UINT>& v) {
        return std::count_if(v.begin(), v.end(), [](UINT s) { return s != 0; });
    };
    struct Cas {
        const char* quoi;
        bool change;
        std::vector<int> reponses;
        std::function<void(EditeurCommentaire&)> ferme;
        std::string commentaire;
    };
    const Cas cas[] = {
        {"close box, unchanged",
         false,
         {},
         [](EditeurCommentaire& e) { SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); },
         "abc"},
        {"close with the low bits of the code set",
         false,
         {},
         [](EditeurCommentaire& e) { SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE | 3, 0); },
         "abc"},
        {"close box, changed, yes",
         true,
         {IDYES},
         [](EditeurCommentaire& e) { SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); },
         "abc"},
        {"Actualiser",
         true,
         {},
         [](EditeurCommentaire& e) { SendMessage(e.hwnd, WM_COMMAND, 252, 0); },
         "abcd"},
        {"the figure window's command",
         false,
         {},
         [&f](EditeurCommentaire&) { SendMessage(f.hwnd, WM_COMMAND, 168, 0); },
         "abcd"},
    };
    for (const Cas& c : cas) {
        const std::vector<UINT> avant = etats();
        EditeurCommentaire* e = Ouvre(f);
        ASSERT_NE(e, nullptr) << c.quoi;
        // The six figure menus are greyed while it is open.
        EXPECT_EQ(grises(etats()), grises(avant) + 6) << c.quoi;
        if (c.change) {
            e->editor->SetSelection(3, 3);
            e->editor->Insert("d");
        }
        win16::AnswerMessageBoxes(c.reponses);
        c.ferme(*e);
        win16::RunUntilIdle();
        EXPECT_EQ(f.EditeurComment, nullptr) << c.quoi;
        EXPECT_EQ(etats(), avant) << c.quoi;
        EXPECT_EQ(Commentaire(f), c.commentaire) << c.quoi;
    }
}

// Each figure window has its own editor, titled with its own figure's title
// taken whole, semicolons and all.
TEST_F(CommentaireCas, EachFigureWindowHasItsOwnEditorTitledWithItsFigure) {
    SansManques manques;
    Demarre({Ecrit("a;b.qvf", std::string(kFigure) + "Commentaire\r\nun")});
    FenetreFigure& premiere = *Active();
    SendMessage(Cadre().hwnd, WM_COMMAND, 24339, 0);
    win16::RunUntilIdle();
    FenetreFigure& seconde = *Active();
    ASSERT_NE(&premiere, &seconde);
    char nom[128] = {};
    GetWindowText(seconde.hwnd, nom, sizeof nom);
    struct Cas {
        FenetreFigure* figure;
        std::string titre;
        std::string texte;
    };
    const Cas cas[] = {
        {&premiere, "Edition du commentaire de a;b", "un"},
        {&seconde, std::string("Edition du commentaire de ") + nom, ""},
    };
    for (const Cas& c : cas) {
        EditeurCommentaire* e = Ouvre(*c.figure);
        ASSERT_NE(e, nullptr) << c.titre;
        char titre[160] = {};
        GetWindowText(e->hwnd, titre, sizeof titre);
        EXPECT_EQ(std::string(titre), c.titre);
        EXPECT_EQ(e->editor->GetText(), c.texte) << c.titre;
    }
    ASSERT_NE(premiere.EditeurComment, nullptr);
    ASSERT_NE(seconde.EditeurComment, nullptr);
    EXPECT_NE(premiere.EditeurComment, seconde.EditeurComment);
    // The edit control covers the client area with one pixel more on each side.
    RECT client, edition;
    GetClientRect(premiere.EditeurComment->hwnd, &client);
    GetWindowRect(premiere.EditeurComment->editor->hwnd, &edition);
    POINT origine{0, 0};
    ClientToScreen(premiere.EditeurComment->hwnd, &origine);
    EXPECT_EQ(edition.left - origine.x, -1);
    EXPECT_EQ(edition.top - origine.y, -1);
    EXPECT_EQ(edition.right - origine.x, client.right + 1);
    EXPECT_EQ(edition.bottom - origine.y, client.bottom + 1);
    // The same command closes each again; a third opens a fresh one.
    for (FenetreFigure* f : {&premiere, &seconde}) {
        SendMessage(f->hwnd, WM_COMMAND, 168, 0);
        win16::RunUntilIdle();
        EXPECT_EQ(f->EditeurComment, nullptr);
    }
    EditeurCommentaire* e = Ouvre(premiere);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->CriteresRecherche.find[0], '\0');
    EXPECT_FALSE(e->editor->IsModified());
    SendMessage(premiere.hwnd, WM_COMMAND, 168, 0);
    win16::RunUntilIdle();
}

} // namespace
} // namespace quelvix::test
