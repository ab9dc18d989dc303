// The comment editor case by case: opened on a figure, placed by its text,
// closed with and without storing, as a user does it from the menus.
#include <algorithm>
#include <string>

#include "dans_modal.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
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

} // namespace
} // namespace quelvix::test
