// The white and black figure windows and the full-screen cover case by case, as
// a user meets them: their classes, where a maximised one restores to, the
// two-tool toggles, the save question on closing and a file that fails to load.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "barre_outils.h"
#include "boite_saisie.h"
#include "configuration.h"
#include "dans_modal.h"
#include "dialogue_fichier.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "seconde_copie.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/kernel.h"
#include "win16_testing/user_driver.h"

namespace quelvix::test {
namespace {

using win16::testing::UserDriver;

class FenetresCas : public Programme {
protected:
    // Reads the class name into a zeroed 64-byte buffer. A longer name comes back cut short, so
    // any class name compared here must fit in 63 characters.
    static std::string Classe(HWND h) {
        char c[64] = {};
        GetClassName(h, c, sizeof c);
        return c;
    }
    // Works the same way for the window text, with a 128-byte buffer. Used for figure titles, the
    // cover's title and the X button's caption.
    static std::string Titre(HWND h) {
        char c[128] = {};
        GetWindowText(h, c, sizeof c);
        return c;
    }
    // The bitmaps the toolbar shows, tool by tool.
    std::vector<int> Images() {
        // Walks the toolbar's Outils in order and keeps only the entries that are BoutonOutil. Any
        // other entry adds nothing, so the result can be shorter than Outils.
        std::vector<int> v;
        for (auto& o : Cadre().Barre->Outils)
            if (auto* b = dynamic_cast<const BoutonOutil*>(o.get()))
                v.push_back(b->IdImage);
        return v;
    }
    // True when any tool currently shows the given bitmap id. The toggle cases use it in both
    // directions: a pair's normal and lit bitmaps must not show together.
    bool Montre(int image) {
        const auto v = Images();
        return std::find(v.begin(), v.end(), image) != v.end();
    }
    // Number of message boxes recorded so far. Cases read it before and after a step to learn how
    // many boxes that step raised, whatever earlier cases left in the history.
    std::size_t Boites() { return win16::MessageBoxHistory().size(); }
    // Ends a case. Dropping app tears the program down, and running until idle drains the messages
    // that teardown posts. The next case's Demarre then starts with no windows or queued work left
    // from this one.
    void Fin() {
        app.reset();
        win16::RunUntilIdle();
    }
};

// One row of a table-driven test: ligne labels failures through SCOPED_TRACE and joue runs the
// steps.
struct Cas {
    const char* ligne;
    std::function<void()> joue;
};

TEST_F(FenetresCas, TheFigureWindowsAndTheCoverBehaveAsTold) {
    // Held for the whole test, across all of its cases.
    SansManques manques;
    // The cases share one fixture and run in this order. Each ends with Fin, so none relies on
    // windows from another, though the message-box history keeps growing.
    const std::vector<Cas> cas = {
        {"white and black windows: class, brush and the program's icon",
         [this] {
             Demarre({"SANSTITRE"});
             // The icon is loaded from resource 10 of the resource module and must be non-null.
             // Otherwise the class-icon check below could pass by comparing two empty values.
             const LONG_PTR icone =
                 reinterpret_cast<LONG_PTR>(LoadIcon(ModuleRessources(), MAKEINTRESOURCE(10)));
             ASSERT_NE(icone, 0);
             // White comes first because the second pass issues the colour change before looking.
             // Reversing the order would test the same class twice.
             for (const auto& [blanche, classe, brosse] :
                  {std::tuple{true, "FilleBlanche", WHITE_BRUSH},
                   std::tuple{false, "FilleNoire", BLACK_BRUSH}}) {
                 // A figure made after the colour change is of the other class.
                 if (!blanche) {
                     Commande(222);
                     Commande(24339);
                 }
                 FenetreFigure* f = Active();
                 ASSERT_NE(f, nullptr);
                 EXPECT_EQ(Classe(f->hwnd), classe);
                 // GetClassLong reads values of the class, so every window of that class shares
                 // them. The brush is the stock object, compared by handle.
                 EXPECT_EQ(GetClassLong(f->hwnd, GCW_HBRBACKGROUND),
                           reinterpret_cast<LONG_PTR>(GetStockObject(brosse)));
                 EXPECT_EQ(GetClassLong(f->hwnd, GCW_HICON), icone);
                 EXPECT_EQ(f->FigureFenetre->FondBlanc, blanche);
             }
         }},
        {"a maximised window restores one cascade step per open figure, as large as the "
         "frame's client area",
         [this] {
             Demarre({"SANSTITRE"});
             // The untouched start-up figure gives way to the first new one.
             for (int k = 0; k < 3; ++k)
                 Commande(24339);
             // Three commands leave three figures, not four, because the first new figure replaces
             // the untouched start-up one.
             ASSERT_EQ(Cadre().NombreFigures, 3);
             // The fourth figure opens on top of three others and comes up maximised.
             Commande(24339);
             FenetreFigure* f = Active();
             ASSERT_TRUE(IsZoomed(f->hwnd));
             // The frame's client size is taken now. The restored window must be exactly that
             // width and height, since a client rectangle starts at 0,0 and its right and bottom
             // are its size.
             RECT client;
             GetClientRect(Cadre().hwnd, &client);
             // Restore goes through the MDI client with the child's handle as wParam. RunUntilIdle
             // lets the resize settle before anything is measured.
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(f->hwnd), 0);
             win16::RunUntilIdle();
             ASSERT_FALSE(IsZoomed(f->hwnd));
             RECT r, mdi;
             GetWindowRect(f->hwnd, &r);
             GetWindowRect(Cadre().client->hwnd, &mdi);
             // n counts the figures open before this one. With a caption-button width of 18 and a
             // caption height of 20, three steps put the window 57 pixels right of and 66 pixels
             // below the MDI client's corner.
             const int n = 3;
             EXPECT_EQ(r.left - mdi.left, (GetSystemMetrics(SM_CXSIZE) + 1) * n);
             EXPECT_EQ(r.top - mdi.top, (GetSystemMetrics(SM_CYCAPTION) + 2) * n);
             EXPECT_EQ(r.right - r.left, client.right);
             EXPECT_EQ(r.bottom - r.top, client.bottom);
         }},
        {"thick lines and the limited image swap their tools both ways; a refresh only "
         "shows the state",
         [this] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             ASSERT_NE(f, nullptr);
             // Each tuple holds the command, the bitmap its tool shows when off (the same number
             // as the command) and the bitmap shown when on.
             for (const auto& [commande, normal, allume] :
                  {std::tuple{165, 165, 3}, std::tuple{169, 169, 7}}) {
                 // Tags any failure with the command, since both passes run the same checks.
                 SCOPED_TRACE(commande);
                 EXPECT_TRUE(Montre(normal));
                 EXPECT_FALSE(Montre(allume));
                 Commande(UINT(commande));
                 EXPECT_TRUE(Montre(allume));
                 EXPECT_FALSE(Montre(normal));
                 // Turning the mode on also records the normal tool in OutilsExclus.
                 EXPECT_TRUE(Cadre().OutilsExclus.test(std::size_t(normal)));
                 // Told again without toggling: the mode and its tool stay.
                 SendMessage(f->hwnd, WM_COMMAND, WPARAM(commande), kMarqueSansBascule);
                 win16::RunUntilIdle();
                 EXPECT_TRUE(Montre(allume));
                 // The second real command switches the mode off and gives the normal bitmap back.
                 Commande(UINT(commande));
                 EXPECT_TRUE(Montre(normal));
                 EXPECT_FALSE(Montre(allume));
             }
             // Each mode was switched on and off once, so both flags end as a fresh figure starts,
             // off.
             EXPECT_FALSE(f->FigureFenetre->TraitsEpais);
             EXPECT_FALSE(f->FigureFenetre->ImageLimitee);
         }},
        {"trace on demand swaps its tool and disables the others but leaves the about item",
         [this] {
             // The figure file is kFigure plus one trace-selection line. Without that line
             // SelectionTrace is empty, and, as a later case shows, the command only raises a box
             // and leaves the tools alone.
             Demarre({"SANSTITRE",
                      Ecrit("t.qvf", std::string(kFigure) + "S\xE9lection pour trace: M\r\n")});
             ASSERT_TRUE(Active()->FigureFenetre->SelectionTrace.any());
             Commande(130);
             ASSERT_TRUE(Active()->FigureFenetre->TraceDemandeActive);
             EXPECT_TRUE(Montre(6));
             EXPECT_FALSE(Montre(130));
             // The six tool ids are checked one at a time, and the streamed id names the one that
             // failed.
             for (int c : {127, 129, 133, 134, 136, 139})
                 EXPECT_TRUE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
             // Menu item 226, which the case text calls the about item, stays enabled while these
             // tools are greyed.
             EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 226));
             // Saves a picture of the screen with the mode on, under the given name.
             Photographie(*display, "trace_demande");
             // Switching the mode off again ungreys the same six tools.
             Commande(130);
             EXPECT_TRUE(Montre(130));
             EXPECT_FALSE(Montre(6));
             for (int c : {127, 129, 133, 134, 136, 139})
                 EXPECT_FALSE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
         }},
        {"without the invalid-objects option a new figure makes none",
         [this] {
             // The configuration is a default JeuOptions with only bits 101 through 111 set, so
             // the option this case is about stays off.
             JeuOptions o;
             for (int k = 101; k <= 111; ++k)
                 o.set(std::size_t(k));
             const std::string c = (dossier / "n.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             // The configuration path goes first among Demarre's arguments.
             Demarre({c, "SANSTITRE"});
             EXPECT_FALSE(Active()->FigureFenetre->CreationNonValides);
         }},
        {"the colour change keeps the untitled figure's title and number; the black cover",
         [this] {
             Demarre({"SANSTITRE"});
             Commande(222);
             // After the change, item 222 carries a check mark; the second change at the end
             // clears it.
             EXPECT_TRUE(UserDriver::Checked(Cadre().hwnd, 222));
             ASSERT_NE(Active(), nullptr);
             // The literal is split after \xB0 because a hex escape takes in every hex digit that
             // follows. Written as one literal, the 0 would join the escape. The same holds
             // wherever \xE9 is followed by d or e in this file.
             EXPECT_EQ(Titre(Active()->hwnd), "SansNom n\xB0"
                                              "0");
             EXPECT_FALSE(Active()->FigureFenetre->FondBlanc);
             // With the black background chosen, the cover's class is Cache Noire.
             Commande(221);
             ASSERT_NE(Cadre().Cache, nullptr);
             EXPECT_EQ(Classe(Cadre().Cache->hwnd), "Cache Noire");
             DestroyWindow(Cadre().Cache->hwnd);
             win16::RunUntilIdle();
             // The untitled counter moves on from 0 to 1 across the colour change.
             Commande(24339);
             EXPECT_EQ(Titre(Active()->hwnd), "SansNom n\xB0"
                                              "1");
             // Two closes remove both figures, the start-up one and the new one, leaving none.
             Commande(209);
             Commande(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             // The colour change is accepted with no figure open, and it switches the check mark
             // back off.
             Commande(222);
             EXPECT_FALSE(UserDriver::Checked(Cadre().hwnd, 222));
         }},
        {"closing a changed figure: Cancel keeps it, an untitled one asks a name and a "
         "cancelled name keeps it",
         [this] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             // Modifiee is set directly instead of by editing; that alone is enough to bring up
             // the save question.
             f->FigureFenetre->Modifiee = true;
             // Queued answers are used by the message boxes the next command raises; here the
             // answer is Cancel.
             win16::AnswerMessageBoxes({IDCANCEL});
             Commande(209);
             ASSERT_FALSE(win16::MessageBoxHistory().empty());
             const auto& b = win16::MessageBoxHistory().back();
             EXPECT_EQ(b.text, "Voulez-vous enregistrer la figure ?");
             EXPECT_EQ(b.caption, "La figure SansNom n\xB0"
                                  "0 a chang\xE9.");
             // Only the type and icon bits are compared, so default-button or modality flags in
             // the style do not change the result.
             EXPECT_EQ(b.style & (MB_TYPEMASK | MB_ICONMASK),
                       UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
             // Cancel leaves the figure open.
             EXPECT_EQ(Cadre().NombreFigures, 1);
             // Yes: the name is asked; Escape in the dialog keeps the window.
             win16::AnswerMessageBoxes({IDYES});
             // The Escape key is queued before the close command because the name dialog opened by
             // Yes runs inside that command.
             display->key(host::scan::Escape);
             Commande(209);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             // Dismissing the name dialog leaves the figure marked changed, so nothing was saved.
             EXPECT_TRUE(f->FigureFenetre->Modifiee);
         }},
        {"without the save command, Yes saves under a name: a named figure asks one too",
         [this] {
             // Only bits 101, 102, 103 and 105 are set. This leaves out what the case text calls
             // the save command.
             JeuOptions o;
             for (int k : {101, 102, 103, 105})
                 o.set(std::size_t(k));
             const std::string c = (dossier / "s.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             // Ecrit writes the file into dossier and returns its path, which is what NomFichier
             // is compared with.
             const std::string a = Ecrit("a.qvf", kFigure);
             // The working directory is dossier, so the bare name typed below lands there.
             std::filesystem::current_path(dossier);
             Demarre({c, "SANSTITRE", a});
             FenetreFigure* f = Active();
             ASSERT_EQ(f->NomFichier, a);
             f->FigureFenetre->Modifiee = true;
             win16::AnswerMessageBoxes({IDYES});
             // The dialog's input is queued before the close: a pause, the name b, then Enter.
             display->wait(20);
             display->text("b");
             display->key(host::scan::Enter);
             // Yes takes even this named figure through the name dialog. It is saved as b.qvf
             // beside a.qvf and then closed.
             Commande(209);
             EXPECT_EQ(Cadre().NombreFigures, 0);
             // The saved file has the .qvf extension although only b was typed.
             EXPECT_TRUE(std::filesystem::exists(dossier / "b.qvf"));
         }},
        {"a figure losing the activation closes its comment editor, asking first when the "
         "comment was edited",
         [this] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             FenetreFigure* f = Active();
             // The new figure becomes active, giving two figures to switch between.
             Commande(24339);
             FenetreFigure* autre = Active();
             ASSERT_NE(autre, f);
             // Activation goes through WM_MDIACTIVATE on the MDI client. Running until idle lets
             // the deactivated figure react, including any box it raises.
             auto active = [this](FenetreFigure* w) {
                 SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(w->hwnd), 0);
                 win16::RunUntilIdle();
             };
             active(f);
             // Command 168 opens the comment editor of f.
             SendMessage(f->hwnd, WM_COMMAND, 168, 0);
             win16::RunUntilIdle();
             ASSERT_NE(f->EditeurComment, nullptr);
             // Focus goes to the editor's first child window, so the typed text reaches it and
             // marks the comment as edited.
             SetFocus(GetWindow(f->EditeurComment->hwnd, GW_CHILD));
             Tape("une remarque");
             const std::size_t avant = Boites();
             // No to the deactivation question keeps the editor open on f.
             win16::AnswerMessageBoxes({IDNO});
             active(autre);
             // Leaving f raised exactly one box.
             ASSERT_EQ(Boites(), avant + 1);
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Fermer l'\xE9"
                                                                  "diteur de commentaire");
             ASSERT_NE(f->EditeurComment, nullptr);
             // Coming back to f and leaving again asks again; this time Yes closes the editor.
             active(f);
             win16::AnswerMessageBoxes({IDYES});
             active(autre);
             EXPECT_EQ(f->EditeurComment, nullptr);
             // Unedited, it closes without a word.
             active(f);
             SendMessage(f->hwnd, WM_COMMAND, 168, 0);
             win16::RunUntilIdle();
             ASSERT_NE(f->EditeurComment, nullptr);
             const std::size_t puis = Boites();
             active(autre);
             EXPECT_EQ(f->EditeurComment, nullptr);
             EXPECT_EQ(Boites(), puis);
         }},
        {"a figure closed with its comment editor's edits unstored asks first; No keeps both",
         [this] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             FenetreFigure* f = Active();
             SendMessage(f->hwnd, WM_COMMAND, 168, 0);
             win16::RunUntilIdle();
             ASSERT_NE(f->EditeurComment, nullptr);
             SetFocus(GetWindow(f->EditeurComment->hwnd, GW_CHILD));
             Tape("une remarque");
             const std::size_t avant = Boites();
             win16::AnswerMessageBoxes({IDNO});
             // Command 24338 closes all figures. The editor's question comes first, and No stops
             // the whole close.
             Commande(24338);
             ASSERT_EQ(Boites(), avant + 1);
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Fermer l'\xE9"
                                                                  "diteur de commentaire");
             // After No, f is still open and active, with its editor.
             ASSERT_EQ(Cadre().NombreFigures, 1);
             ASSERT_EQ(Active(), f);
             ASSERT_NE(f->EditeurComment, nullptr);
             // Yes lets the close go on, and every figure goes.
             win16::AnswerMessageBoxes({IDYES});
             Commande(24338);
             EXPECT_EQ(Cadre().NombreFigures, 0);
         }},
        {"a figure closed with a tool open that locks the menus leaves them unlocked",
         [this] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             // Reports whether item 226 of the frame's menu is greyed, looked up by command id.
             auto grise = [this](UINT id) {
                 return (GetMenuState(GetMenu(Cadre().hwnd), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
             };
             // Each row names a tool, the command that opens it on the figure, and whether the
             // comment editor is edited and kept when the figure is left.
             struct Outil {
                 const char* quoi;
                 UINT commande;
                 bool gardee; // the comment editor kept on the deactivation's question
             };
             // Every row starts from a fresh new figure. Each tool opened by commands 168, 124 and
             // 162 greys item 226 while it is open.
             for (const Outil& o :
                  {Outil{"comment editor", 168, false},
                   Outil{"comment editor kept on leaving", 168, true},
                   Outil{"recall view", 124, false}, Outil{"menu options", 162, false}}) {
                 SCOPED_TRACE(o.quoi);
                 Commande(24339);
                 FenetreFigure* f = Active();
                 ASSERT_NE(f, nullptr);
                 SendMessage(f->hwnd, WM_COMMAND, o.commande, 0);
                 win16::RunUntilIdle();
                 ASSERT_TRUE(grise(226));
                 // The kept-editor row types into the editor and answers No when the next new
                 // figure takes the activation. That leaves f behind with its editor still open.
                 if (o.gardee) {
                     ASSERT_NE(f->EditeurComment, nullptr);
                     SetFocus(GetWindow(f->EditeurComment->hwnd, GW_CHILD));
                     Tape("une remarque");
                     win16::AnswerMessageBoxes({IDNO});
                     Commande(24339);
                     ASSERT_NE(f->EditeurComment, nullptr);
                     // Closing asks again before the edits go.
                     win16::AnswerMessageBoxes({IDYES});
                 }
                 // "Close all" for the one kept behind another figure.
                 Commande(o.gardee ? 24338 : 209);
                 // Whichever way the figure went, item 226 must be enabled again.
                 win16::RunUntilIdle();
                 EXPECT_FALSE(grise(226)) << "the about box can be opened again";
                 // Closes whatever figures remain, so the next row starts with none of this row's
                 // windows.
                 Commande(24338);
             }
         }},
        {"a figure file that cannot be imported opens no window",
         [this] {
             // The file holds one line of plain text, which cannot be read as a figure.
             Ecrit("rate.qvd", "ceci n'est pas une figure\r\n");
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             // The start-up figure is closed first, so any window seen afterwards could only come
             // from the failed load.
             Commande(209);
             ASSERT_EQ(Cadre().NombreFigures, 0);
             // Up to three boxes are answered OK; the exact number raised is not checked.
             win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
             display->wait(20);
             display->text("rate.qvd");
             display->key(host::scan::Enter);
             // The dialog input queued above is used by command 24332.
             Commande(24332);
             EXPECT_EQ(Cadre().NombreFigures, 0);
             EXPECT_EQ(Active(), nullptr);
         }},
        {"the white cover: its title, class and X button; the toolbar hidden before stays "
         "hidden",
         [this] {
             Demarre({"SANSTITRE"});
             // Command 217 is issued before the cover. The last check expects the toolbar to stay
             // hidden once the cover goes, as the case text says.
             Commande(217);
             Commande(221);
             ASSERT_NE(Cadre().Cache, nullptr);
             HWND h = Cadre().Cache->hwnd;
             EXPECT_EQ(Titre(h), "cache");
             EXPECT_EQ(Classe(h), "Cache Blanche");
             EXPECT_EQ(GetClassLong(h, GCW_HBRBACKGROUND),
                       reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
             // The cover is a top-level popup, not a child of the frame.
             EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_POPUP);
             EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_CHILD);
             // Dialog item 104 of the cover is its X button.
             HWND x = GetDlgItem(h, 104);
             ASSERT_NE(x, nullptr);
             EXPECT_EQ(Titre(x), "X");
             RECT r;
             GetWindowRect(x, &r);
             // This is the cover's client origin in screen coordinates. The button sits at its
             // left edge, one caption height down, and is 16 by 16 pixels.
             POINT o{0, 0};
             ClientToScreen(h, &o);
             EXPECT_EQ(r.left - o.x, 0);
             EXPECT_EQ(r.top - o.y, GetSystemMetrics(SM_CYCAPTION));
             EXPECT_EQ(r.right - r.left, 16);
             EXPECT_EQ(r.bottom - r.top, 16);
             Photographie(*display, "cache_blanche");
             // A click at the button's centre closes the cover and ends full-screen mode.
             display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().Cache, nullptr);
             EXPECT_FALSE(Cadre().PleinEcranActif);
             EXPECT_FALSE(IsWindowVisible(Cadre().Barre->hwnd));
         }},
    };
    // Cases run one after another inside this single test. After each one, Fin tears the program
    // down and the working directory is reset to dossier, so relative names resolve the same way
    // in every case.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// Titles of untitled, default and faulty figures and the window's own texts,
// row by row with the values the window's steps give.
TEST_F(FenetresCas, TitlesAndTheWindowsOwnTextsFollowTheSteps) {
    SansManques manques;
    // Expected titles of untitled figures 0, 1 and 2.
    const std::string n0 = "SansNom n\xB0" "0", n1 = "SansNom n\xB0" "1",
                      n2 = "SansNom n\xB0" "2";
    // Titles in the order ListeFenetresFigures returns them, which a later case shows follows
    // activation.
    auto titres = [] {
        std::vector<std::string> v;
        for (FenetreFigure* f : ListeFenetresFigures())
            v.push_back(Titre(f->hwnd));
        return v;
    };
    // Fichier > Charger une figure, the name typed in the dialog.
    auto charge = [this](const std::string& nom) {
        // The name is queued before the command because the file dialog runs inside it.
        display->wait(20);
        display->text(nom.c_str());
        display->key(host::scan::Enter);
        Commande(24332);
    };
    const std::vector<Cas> cas = {
        {"figures named DEFAUT.QVF are numbered on their own counter, from 1",
         [&] {
             // The two folders hold the same name in different letter case. Both loads are
             // numbered, so the name is matched without regard to case.
             std::filesystem::create_directories(dossier / "x");
             std::filesystem::create_directories(dossier / "y");
             std::ofstream(dossier / "x" / "DEFAUT.QVF", std::ios::binary) << kFigure;
             std::ofstream(dossier / "y" / "defaut.qvf", std::ios::binary) << kFigure;
             Demarre({"SANSTITRE"});
             // Marked as changed so the start-up figure stays instead of giving way to the first
             // loaded one.
             Active()->FigureFenetre->Modifiee = true;
             charge((dossier / "x" / "DEFAUT.QVF").string());
             charge((dossier / "y" / "defaut.qvf").string());
             Commande(24339);
             // The two defaut figures take 1 and 2 from their own counter. The new untitled figure
             // takes 1 from the untitled counter, after 0.
             EXPECT_EQ(titres(), (std::vector<std::string>{n0, "defaut n\xB0" "1",
                                                           "defaut n\xB0" "2", n1}));
             // Only that file name is numbered: a longer one keeps its path.
             std::ofstream(dossier / "MONDEFAUT.QVF", std::ios::binary) << kFigure;
             std::filesystem::current_path(dossier);
             charge("MONDEFAUT.QVF");
             // A longer name ending in DEFAUT.QVF is not numbered: the figure keeps its file name
             // and CompteurDefaut stays at 2.
             EXPECT_EQ(NomDeFichier(Active()->NomFichier), "MONDEFAUT.QVF");
             EXPECT_EQ(Cadre().CompteurDefaut, 2);
             // Restoring the active window and tiling the rest puts every title bar on screen for
             // the picture.
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             SendMessage(Cadre().client->hwnd, WM_MDITILE, 0, 0);
             win16::RunUntilIdle();
             Photographie(*display, "titres");
         }},
        {"a kept faulty text takes the next untitled number, and so does the next new figure",
         [&] {
             // A figure file followed by a sentence the reader does not know.
             Ecrit("faux.qvf", std::string(kFigure) + "Phrase inconnue\r\n");
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             // The three OK answers cover the boxes the faulty text may raise while it loads.
             win16::AnswerMessageBoxes({IDOK, IDOK, IDOK});
             // The file is given as faux, without an extension.
             charge("faux");
             ASSERT_NE(Active(), nullptr);
             // The kept text takes the next untitled name, n1, instead of its file name. It is
             // marked changed and has the text editor open on it.
             EXPECT_EQ(Active()->NomFichier, n1);
             EXPECT_TRUE(Active()->FigureFenetre->Modifiee);
             ASSERT_NE(Active()->EditeurTexte, nullptr);
             // Command 166 closes the text editor here, as the null check after it shows.
             SendMessage(Active()->hwnd, WM_COMMAND, 166, 0);
             win16::RunUntilIdle();
             ASSERT_EQ(Active()->EditeurTexte, nullptr);
             Commande(24339);
             // The next new figure then takes n2.
             EXPECT_EQ(Active()->NomFichier, n2);
         }},
        {"the colour change moves no number",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             Commande(24339);
             // After the colour change the two figures keep numbers 0 and 1, and the next new one
             // gets 2.
             Commande(222);
             EXPECT_EQ(titres(), (std::vector<std::string>{n0, n1}));
             Commande(24339);
             EXPECT_EQ(Titre(Active()->hwnd), n2);
         }},
        {"the window's system menu: close and next figure with their keys",
         [this] {
             Demarre({"SANSTITRE"});
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             // With FALSE, GetSystemMenu returns the window's current system menu without
             // resetting it.
             HMENU systeme = GetSystemMenu(Active()->hwnd, FALSE);
             ASSERT_NE(systeme, nullptr);
             char texte[64] = {};
             // Items are read by position. Position 6 is the close item and position 8 the
             // next-figure item, each text padded with spaces before its key name.
             GetMenuString(systeme, 6, texte, sizeof texte, MF_BYPOSITION);
             EXPECT_EQ(std::string(texte), "Fermer           CTRL F4");
             EXPECT_EQ(GetMenuItemID(systeme, 6), UINT(SC_CLOSE));
             GetMenuString(systeme, 8, texte, sizeof texte, MF_BYPOSITION);
             EXPECT_EQ(std::string(texte), "Figure suivante  CTRL F6");
             EXPECT_EQ(GetMenuItemID(systeme, 8), UINT(SC_NEXTWINDOW));
         }},
        {"closing with the text editor open is refused with its stop box",
         [this] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             // Command 166 opens the text editor on f.
             SendMessage(f->hwnd, WM_COMMAND, 166, 0);
             win16::RunUntilIdle();
             ASSERT_NE(f->EditeurTexte, nullptr);
             const std::size_t avant = Boites();
             // One OK answers the stop box.
             win16::AnswerMessageBoxes({IDOK});
             Commande(209);
             ASSERT_EQ(Boites(), avant + 1);
             const auto& b = win16::MessageBoxHistory().back();
             EXPECT_EQ(b.text, "il faut fermer la fen\xEAtre \nde l'\xE9" "diteur de texte.");
             EXPECT_EQ(b.caption, "Avant de fermer cette figure,");
             // Only the type and icon bits are compared, as for the save question.
             EXPECT_EQ(b.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OK | MB_ICONSTOP));
             // The close is refused: f stays active and its editor stays open.
             EXPECT_EQ(Active(), f);
             EXPECT_NE(f->EditeurTexte, nullptr);
         }},
        {"a changed figure without a file name is asked about under its title",
         [this] {
             Demarre({"SANSTITRE"});
             FenetreFigure* f = Active();
             // With NomFichier emptied, the caption of the question is built from the window title
             // instead.
             f->NomFichier.clear();
             f->FigureFenetre->Modifiee = true;
             win16::AnswerMessageBoxes({IDCANCEL});
             Commande(209);
             ASSERT_FALSE(win16::MessageBoxHistory().empty());
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Figure SansNom n\xB0"
                                                                  "0");
             EXPECT_EQ(Cadre().NombreFigures, 1);
         }},
        {"an unchanged figure closes without a question",
         [this] {
             Demarre({"SANSTITRE"});
             const std::size_t avant = Boites();
             Commande(209);
             // No box was raised.
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().NombreFigures, 0);
         }},
    };
    // Pins the private message number: WM_USER is 0x400, so the expected value is 0x400 + 274 =
    // 0x512.
    EXPECT_EQ(kMsgFigureDesactivee, UINT(WM_USER + 274));
    // The same runner as in the first test: each case is followed by teardown and a reset of the
    // working directory.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

// The figure windows' toolbar pairs, menus and companions as the user switches
// between figures, the close request's remaining answers and the colour change.
TEST_F(FenetresCas, ToolsMenusAndCompanionsFollowTheActiveFigure) {
    SansManques manques;
    // Activates a figure through the MDI client and lets the switch settle.
    auto active = [this](FenetreFigure* w) {
        SendMessage(Cadre().client->hwnd, WM_MDIACTIVATE, WPARAM(w->hwnd), 0);
        win16::RunUntilIdle();
    };
    // Finds the menu holding the label with MenuContenant, then reads the greyed state at the
    // label's position in it. If no menu holds the label, it reports not greyed.
    auto grise = [this](const char* libelle) {
        HMENU m = MenuContenant(Cadre().Menu, libelle);
        return m && (GetMenuState(m, UINT(PositionArticle(m, libelle)), MF_BYPOSITION) & MF_GRAYED);
    };
    // The top-level captions of the frame's menu in order, including the empty ones a maximised
    // child adds.
    auto barre = [this] {
        std::vector<std::string> v;
        for (int k = 0; k < GetMenuItemCount(Cadre().Menu); ++k)
            v.push_back(UserDriver::Caption(Cadre().Menu, k));
        return v;
    };
    // Figure text with a trace selection, which the trace modes need in order to switch on.
    const std::string trace = std::string(kFigure) + "S\xE9lection pour trace: M\r\n";
    const std::vector<Cas> cas = {
        {"a new figure shows the normal tool of each pair; thick lines at start the lit one",
         [&] {
             Demarre({"SANSTITRE"});
             Commande(24339);
             for (int n : {129, 130, 165, 169})
                 EXPECT_TRUE(Montre(n)) << n;
             // The lit bitmaps 2, 6, 3 and 7 pair with 129, 130, 165 and 169 in that order, as the
             // toggle cases show.
             for (int n : {2, 6, 3, 7})
                 EXPECT_FALSE(Montre(n)) << n;
             Photographie(*display, "barre_normale");
             // The program is torn down partway through the case so it can restart with another
             // configuration. The loop's Fin runs again afterwards.
             Fin();
             // The defaults plus bit 113, which the case text says turns thick lines on at start.
             JeuOptions o = OptionsParDefaut();
             o.set(113);
             const std::string c = (dossier / "e.cf2").string();
             ASSERT_TRUE(EcritConfiguration(c, o, 0, std::nullopt));
             Demarre({c, "SANSTITRE"});
             Commande(24339);
             EXPECT_TRUE(Montre(3));
             EXPECT_FALSE(Montre(165));
             // The colour change only refreshes the mode: still on.
             Commande(222);
             EXPECT_TRUE(Montre(3));
             // The colour change leaves the thick-lines mode on.
             EXPECT_TRUE(Active()->FigureFenetre->TraitsEpais);
         }},
        {"the eleventh maximised window restores at the first cascade step",
         [&] {
             Demarre({"SANSTITRE"});
             // Keeps the start-up figure so the count grows by one per command.
             Active()->FigureFenetre->Modifiee = true;
             while (Cadre().NombreFigures < 10)
                 Commande(24339);
             // Ten figures are open before this one. One step per open figure would give ten
             // steps, yet the expected offset below is zero.
             Commande(24339);
             FenetreFigure* f = Active();
             ASSERT_TRUE(IsZoomed(f->hwnd));
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(f->hwnd), 0);
             win16::RunUntilIdle();
             RECT r, mdi;
             GetWindowRect(f->hwnd, &r);
             GetWindowRect(Cadre().client->hwnd, &mdi);
             EXPECT_EQ(r.left - mdi.left, 0);
             EXPECT_EQ(r.top - mdi.top, 0);
         }},
        {"a new figure beside a restored one is not maximised; in mono-window it is",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             // Restoring the start-up figure makes the next new figure open restored as well.
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
             win16::RunUntilIdle();
             Commande(24339);
             EXPECT_FALSE(IsZoomed(Active()->hwnd));
             Fin();
             Demarre({"MONO", "SANSTITRE"});
             // Yes is queued for a box the new-figure command may raise in mono-window mode.
             win16::AnswerMessageBoxes({IDYES});
             Commande(24339);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
         }},
        {"the new-figure text runs in untitled figures only",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             // The configuration's new-figure section adds one point to each untitled figure.
             const std::string c = Ecrit("n.cf2", "[Nouvelle figure]\r\nZ point libre\r\n");
             std::filesystem::current_path(dossier);
             Demarre({"SANSTITRE", a});
             // Object counts of the loaded file and of a blank new figure, both taken under the
             // plain start.
             const int fichier = Active()->FigureFenetre->NombreObjets;
             Commande(24339);
             const int vierge = Active()->FigureFenetre->NombreObjets;
             Fin();
             Demarre({c, "SANSTITRE"});
             // Under that configuration, the start-up figure has one more object than a blank one.
             EXPECT_EQ(Active()->FigureFenetre->NombreObjets, vierge + 1);
             Active()->FigureFenetre->Modifiee = true;
             Commande(24339);
             EXPECT_EQ(Active()->FigureFenetre->NombreObjets, vierge + 1);
             display->wait(20);
             display->text("a");
             display->key(host::scan::Enter);
             Commande(24332);
             ASSERT_EQ(Active()->NomFichier, a);
             // A loaded figure keeps its file's count; the new-figure text is not run on it.
             EXPECT_EQ(Active()->FigureFenetre->NombreObjets, fichier);
             // A missing file handed over by a second start is untitled too.
             EXPECT_EQ(SecondeCopie({(dossier / "parti.qvf").string()}), 0);
             // Attends polls until the figure count reaches four: the start-up figure, the new
             // one, the loaded one and the handed-over one.
             EXPECT_TRUE(Attends([this] { return Cadre().NombreFigures == 4; }));
             EXPECT_EQ(Active()->FigureFenetre->NombreObjets, vierge + 1);
         }},
        {"the file items stay while a figure is left and grey with the last",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             Commande(24339);
             // This close, of the new unchanged figure, leaves the changed start-up figure open
             // and the file items enabled.
             Commande(209);
             EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 24333));
             // No lets the last figure close without saving, which greys item 24333.
             win16::AnswerMessageBoxes({IDNO});
             Commande(209);
             EXPECT_TRUE(UserDriver::Greyed(Cadre().hwnd, 24333));
             // With no figure open, the menu bar is down to three menus.
             EXPECT_EQ(barre(), (std::vector<std::string>{"&Fichier", "Fe&n\xEAtre", "A&ide"}));
         }},
        {"one figure menu at a time, after File, with or without the child's system menu",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             FenetreFigure* a = Active();
             Commande(24339);
             FenetreFigure* b = Active();
             // The menu bar of a restored figure, with the figure menus between File and Window.
             const std::vector<std::string> restauree = {
                 "&Fichier", "&Cr\xE9" "er", "&Piloter", "&Afficher", "&Divers", "&Editer",
                 "Fe&n\xEAtre", "A&ide"};
             SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(b->hwnd), 0);
             win16::RunUntilIdle();
             auto v = barre();
             EXPECT_EQ(v, restauree);
             // Maximising puts an item with an empty caption at the front and may add empty ones
             // at the end. These are stripped before the same comparison is made.
             SendMessage(Cadre().client->hwnd, WM_MDIMAXIMIZE, WPARAM(b->hwnd), 0);
             win16::RunUntilIdle();
             v = barre();
             ASSERT_FALSE(v.empty());
             EXPECT_EQ(v.front(), "");
             v.erase(v.begin());
             while (!v.empty() && v.back().empty())
                 v.pop_back();
             EXPECT_EQ(v, restauree);
             Photographie(*display, "menus_agrandie");
             // Switching back and forth must not stack the figure menus, so Créer appears once.
             active(a);
             active(b);
             active(a);
             v = barre();
             EXPECT_EQ(std::count(v.begin(), v.end(), "&Cr\xE9" "er"), 1);
         }},
        {"leaving a figure closes its input box but keeps its text editor and recall view",
         [&] {
             Demarre({"SANSTITRE"});
             FenetreFigure* a = Active();
             a->FigureFenetre->Modifiee = true;
             Commande(24339);
             FenetreFigure* b = Active();
             active(a);
             // Command 9 opens the input box on a.
             SendMessage(a->hwnd, WM_COMMAND, 9, 0);
             win16::RunUntilIdle();
             ASSERT_NE(a->BoiteSaisie, nullptr);
             active(b);
             // Leaving a closes its input box.
             EXPECT_EQ(a->BoiteSaisie, nullptr);
             active(a);
             SendMessage(a->hwnd, WM_COMMAND, 166, 0);
             win16::RunUntilIdle();
             // Command 124 opens the recall view.
             SendMessage(a->hwnd, WM_COMMAND, 124, 0);
             win16::RunUntilIdle();
             ASSERT_NE(a->EditeurTexte, nullptr);
             ASSERT_NE(a->VueRappels, nullptr);
             active(b);
             // Both the text editor and the recall view survive leaving a.
             EXPECT_NE(a->EditeurTexte, nullptr);
             EXPECT_NE(a->VueRappels, nullptr);
             // With b active, the creation menu is enabled.
             EXPECT_FALSE(grise("&Cr\xE9" "er"));
             // Back on the figure whose editor is open, the menus stay locked.
             active(a);
             EXPECT_TRUE(grise("&Cr\xE9" "er"));
             EXPECT_TRUE(grise("&Fichier"));
             EXPECT_TRUE(grise("&A propos..."));
         }},
        {"mono-window close box: Cancel keeps the changed figure, No closes it alone",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             FenetreFigure* f = Active();
             f->FigureFenetre->Modifiee = true;
             win16::AnswerMessageBoxes({IDCANCEL});
             // The system close command is sent straight to the figure window.
             SendMessage(f->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().NombreFigures, 1);
             // Cancel leaves the frame's current figure and its figure list as they were.
             EXPECT_EQ(Cadre().FigureCourante, f);
             EXPECT_EQ(ListeFenetresFigures(), std::vector<FenetreFigure*>{f});
             EXPECT_TRUE(f->FigureFenetre->Modifiee);
             // No: the frame closes it and no other figure takes its place.
             win16::AnswerMessageBoxes({IDNO});
             SendMessage(f->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             win16::RunUntilIdle();
             EXPECT_EQ(Cadre().NombreFigures, 0);
             EXPECT_TRUE(ListeFenetresFigures().empty());
             EXPECT_EQ(Cadre().FigureCourante, nullptr);
         }},
        {"trace mode and its tools per figure; on and off with the about item",
         [&] {
             Demarre({"SANSTITRE", Ecrit("t.qvf", trace)});
             FenetreFigure* t = Active();
             Commande(24339);
             FenetreFigure* n = Active();
             // Trace is switched on in t only; n stays in the normal mode.
             active(t);
             Commande(129);
             ASSERT_TRUE(t->FigureFenetre->TraceActive);
             EXPECT_TRUE(Montre(2));
             EXPECT_FALSE(Montre(129));
             for (int c : {127, 130, 133, 134, 136, 139})
                 EXPECT_TRUE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
             // While trace is on, the about item is greyed as well, unlike with trace on demand.
             EXPECT_TRUE(grise("&A propos..."));
             Photographie(*display, "trace");
             // Activating n shows its own normal tool and makes the menus available again.
             active(n);
             EXPECT_TRUE(Montre(129));
             EXPECT_FALSE(grise("&Cr\xE9" "er"));
             EXPECT_FALSE(grise("&Divers"));
             // Back on t, its lit tool, greyed tools and greyed menus return.
             active(t);
             EXPECT_TRUE(Montre(2));
             for (int c : {127, 136, 139})
                 EXPECT_TRUE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
             EXPECT_TRUE(grise("&Cr\xE9" "er"));
             EXPECT_TRUE(grise("&Divers"));
             // Switching trace off frees the six tools and the menus.
             Commande(129);
             EXPECT_TRUE(Montre(129));
             EXPECT_FALSE(Montre(2));
             for (int c : {127, 130, 133, 134, 136, 139})
                 EXPECT_FALSE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
             EXPECT_FALSE(grise("&A propos..."));
             EXPECT_FALSE(grise("&Cr\xE9" "er"));
         }},
        {"Yes on a changed figure whose save fails keeps the window and its changes",
         [&] {
             // The file sits in its own folder so that the folder can be removed after loading.
             std::filesystem::create_directories(dossier / "parti");
             const std::string a = (dossier / "parti" / "a.qvf").string();
             std::ofstream(a, std::ios::binary) << kFigure;
             Demarre({"SANSTITRE", a});
             // Command 165 marks the figure as changed, as the assertion after it shows.
             Commande(165);
             ASSERT_TRUE(Active()->FigureFenetre->Modifiee);
             // Its folder went meanwhile: the save cannot be made.
             std::filesystem::remove_all(dossier / "parti");
             const std::size_t avant = Boites();
             // Yes answers the question, and OK answers the error box that follows.
             win16::AnswerMessageBoxes({IDYES, IDOK});
             Commande(209);
             // The question, then why the save failed.
             ASSERT_EQ(Boites(), avant + 2);
             EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Enregistrement de " + a);
             // The failed save keeps the window, its changed flag and its file name.
             ASSERT_EQ(Cadre().NombreFigures, 1);
             EXPECT_TRUE(Active()->FigureFenetre->Modifiee);
             EXPECT_EQ(Active()->NomFichier, a);
         }},
        {"the colour change with three figures, the second active and maximised",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             Commande(24339);
             Commande(24339);
             // Copies the current window list so the windows can be reached by index while
             // activation reorders the live list.
             std::vector<FenetreFigure*> avant(ListeFenetresFigures().begin(),
                                               ListeFenetresFigures().end());
             ASSERT_EQ(avant.size(), 3u);
             // All three windows are restored; then the second is activated and maximised.
             for (FenetreFigure* w : avant)
                 SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(w->hwnd), 0);
             active(avant[1]);
             SendMessage(Cadre().client->hwnd, WM_MDIMAXIMIZE, WPARAM(avant[1]->hwnd), 0);
             win16::RunUntilIdle();
             // Activation puts the second at the end of the list.
             std::vector<std::string> titres;
             std::vector<KormilaFigure*> figures;
             for (FenetreFigure* w : ListeFenetresFigures()) {
                 titres.push_back(Titre(w->hwnd));
                 figures.push_back(w->FigureFenetre);
             }
             Commande(222);
             std::vector<std::string> titres_apres;
             std::vector<KormilaFigure*> figures_apres;
             for (FenetreFigure* w : ListeFenetresFigures()) {
                 titres_apres.push_back(Titre(w->hwnd));
                 figures_apres.push_back(w->FigureFenetre);
                 EXPECT_FALSE(w->FigureFenetre->FondBlanc);
             }
             // Titles and KormilaFigure pointers are unchanged and in the same order, so the same
             // figure objects carry over. Each of them now has a black background.
             EXPECT_EQ(titres_apres, titres);
             EXPECT_EQ(figures_apres, figures);
             ASSERT_NE(Active(), nullptr);
             // The active window stays maximised.
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             // Each new figure opens maximised as the active one is.
             Commande(24339);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             // Four figures: the new one replaces nothing.
             EXPECT_EQ(Cadre().NombreFigures, 4);
         }},
        {"trace on demand greys the creation menus and gives them back when left",
         [&] {
             Demarre({"SANSTITRE", Ecrit("t.qvf", trace)});
             // On the trace file, command 130 switches trace on demand on.
             Commande(130);
             ASSERT_TRUE(Active()->FigureFenetre->TraceDemandeActive);
             EXPECT_TRUE(grise("&Cr\xE9"
                               "er"));
             // Unlike trace, it leaves the about item enabled.
             EXPECT_FALSE(grise("&A propos..."));
             Commande(130);
             ASSERT_FALSE(Active()->FigureFenetre->TraceDemandeActive);
             EXPECT_FALSE(grise("&Cr\xE9"
                                "er"));
             EXPECT_FALSE(grise("&Divers"));
             EXPECT_TRUE(Montre(130));
             EXPECT_FALSE(Montre(6));
         }},
        {"a figure's lit modes show their lit tools when it is active again",
         [&] {
             Demarre({"SANSTITRE", Ecrit("t.qvf", trace)});
             FenetreFigure* t = Active();
             // Thick lines, the limited image and trace are all switched on in t.
             Commande(165);
             Commande(169);
             Commande(129);
             ASSERT_TRUE(t->FigureFenetre->TraceActive);
             Commande(24339);
             FenetreFigure* n = Active();
             // The new figure n shows only normal tools.
             for (int k : {129, 165, 169})
                 EXPECT_TRUE(Montre(k)) << k;
             active(t);
             // Back on t, the three lit tools show, plus 130 as its normal tool, since trace on
             // demand is off.
             for (int k : {2, 3, 7, 130})
                 EXPECT_TRUE(Montre(k)) << k;
             for (int k : {129, 165, 169, 6})
                 EXPECT_FALSE(Montre(k)) << k;
             // The case ends with n active.
             active(n);
         }},
        {"Yes on a changed named figure saves it in place and closes",
         [&] {
             const std::string a = Ecrit("a.qvf", kFigure);
             Demarre({"SANSTITRE", a});
             // Command 165 marks the figure as changed.
             Commande(165);
             ASSERT_TRUE(Active()->FigureFenetre->Modifiee);
             win16::AnswerMessageBoxes({IDYES});
             Commande(209);
             EXPECT_EQ(Cadre().NombreFigures, 0);
             // The file on disk no longer matches what was written, so the figure was saved in
             // place under the same path.
             std::ifstream lu(a, std::ios::binary);
             const std::string texte((std::istreambuf_iterator<char>(lu)), {});
             EXPECT_NE(texte, kFigure);
         }},
        {"trace and trace on demand without a selection keep their tools and the about item",
         [&] {
             Demarre({"SANSTITRE"});
             // Each tuple holds a command, its lit bitmap and the other trace command. The
             // start-up figure has no trace selection.
             for (const auto& [commande, allume, autre] :
                  {std::tuple{129, 2, 130}, std::tuple{130, 6, 129}}) {
                 SCOPED_TRACE(commande);
                 const std::size_t avant = Boites();
                 win16::AnswerMessageBoxes({IDOK});
                 Commande(UINT(commande));
                 // Each command raises one box, captioned with resource text 6123 for command 129
                 // and 6124 for command 130.
                 ASSERT_EQ(Boites(), avant + 1);
                 EXPECT_EQ(win16::MessageBoxHistory().back().caption,
                           TexteRessource(commande == 129 ? 6123 : 6124));
                 // The mode stays off: the normal tool shows, nothing is greyed and the about item
                 // stays enabled.
                 EXPECT_TRUE(Montre(commande));
                 EXPECT_FALSE(Montre(allume));
                 for (int c : {127, autre, 133, 134, 136, 139})
                     EXPECT_FALSE(Cadre().OutilsGrises.test(std::size_t(c))) << c;
                 EXPECT_FALSE(grise("&A propos..."));
             }
         }},
        {"leaving trace or trace on demand gives every menu of the bar back",
         [&] {
             Demarre({"SANSTITRE", Ecrit("t.qvf", trace)});
             for (UINT commande : {129u, 130u}) {
                 SCOPED_TRACE(commande);
                 // With the selection present, the command switches a mode on.
                 Commande(commande);
                 ASSERT_TRUE(Active()->FigureFenetre->TraceActive ||
                             Active()->FigureFenetre->TraceDemandeActive);
                 // Four top-level menus are greyed by hand, by position. The check afterwards
                 // shows that leaving the mode enables them, whatever greyed them.
                 for (const char* menu : {"&Fichier", "&Piloter", "&Afficher", "&Editer"})
                     EnableMenuItem(Cadre().Menu, UINT(PositionArticle(Cadre().Menu, menu)),
                                    MF_BYPOSITION | MF_GRAYED);
                 // The same command switches the mode off.
                 Commande(commande);
                 for (const char* menu : {"&Fichier", "&Piloter", "&Afficher", "&Editer"})
                     EXPECT_FALSE(grise(menu)) << menu;
             }
         }},
        {"leaving trace with an object list still open keeps the menus locked",
         [&] {
             Demarre({"SANSTITRE", Ecrit("t.qvf", trace)});
             FenetreFigure* f = Active();
             Commande(129u);
             ASSERT_TRUE(f->FigureFenetre->TraceActive);
             // Command 140 opens an object list.
             SendMessage(f->hwnd, WM_COMMAND, 140, 0);
             win16::RunUntilIdle();
             ASSERT_TRUE(f->ListeObjets);
             ASSERT_TRUE(grise("&Fichier"));
             // Switching trace off while the list is open leaves File greyed.
             Commande(129u);
             ASSERT_FALSE(f->FigureFenetre->TraceActive);
             EXPECT_TRUE(grise("&Fichier"));
         }},
        {"a figure left with an object list or its menu options open closes them and gives "
         "the menus back",
         [&] {
             Demarre({"SANSTITRE"});
             FenetreFigure* a = Active();
             a->FigureFenetre->Modifiee = true;
             Commande(24339);
             FenetreFigure* b = Active();
             // The object list (140) and the menu options (162) are each opened on a and then
             // left.
             for (UINT commande : {140u, 162u}) {
                 SCOPED_TRACE(commande);
                 active(a);
                 SendMessage(a->hwnd, WM_COMMAND, commande, 0);
                 win16::RunUntilIdle();
                 ASSERT_TRUE(a->ListeObjets || a->OptionsMenu);
                 ASSERT_TRUE(grise("&A propos..."));
                 active(b);
                 // Leaving a closes whichever was open, and enables the about item, the close-all
                 // item 24338 and tool 124.
                 EXPECT_EQ(a->ListeObjets, nullptr);
                 EXPECT_EQ(a->OptionsMenu, nullptr);
                 EXPECT_FALSE(grise("&A propos..."));
                 EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 24338));
                 EXPECT_FALSE(Cadre().OutilsGrises.test(124));
                 // Back on a, nothing is greyed any more.
                 active(a);
                 EXPECT_FALSE(grise("&A propos..."));
                 EXPECT_FALSE(grise("&Cr\xE9"
                                    "er"));
             }
             // Left for a figure whose text editor is open, they stay locked.
             active(b);
             // b gets a text editor, which locks the menus while b is active.
             SendMessage(b->hwnd, WM_COMMAND, 166, 0);
             win16::RunUntilIdle();
             ASSERT_NE(b->EditeurTexte, nullptr);
             active(a);
             SendMessage(a->hwnd, WM_COMMAND, 140, 0);
             win16::RunUntilIdle();
             ASSERT_NE(a->ListeObjets, nullptr);
             // Leaving a for b still closes a's list. The about item and tool 124 stay greyed
             // because of b's editor.
             active(b);
             EXPECT_EQ(a->ListeObjets, nullptr);
             EXPECT_TRUE(grise("&A propos..."));
             EXPECT_TRUE(Cadre().OutilsGrises.test(124));
         }},
        {"the colour change keeps the one figure of mono-window mode and an unchanged "
         "start-up figure still gives way",
         [&] {
             Demarre({"MONO", "SANSTITRE"});
             FenetreFigure* f = Active();
             const std::size_t avant = Boites();
             // In mono-window mode the colour change raises no box and keeps the one figure
             // object. It stays current and maximised, and it is now black.
             Commande(222);
             EXPECT_EQ(Boites(), avant);
             ASSERT_NE(Active(), nullptr);
             EXPECT_EQ(Active()->FigureFenetre, f->FigureFenetre);
             EXPECT_EQ(Cadre().FigureCourante, Active());
             EXPECT_EQ(Cadre().NombreFigures, 1);
             EXPECT_TRUE(IsZoomed(Active()->hwnd));
             EXPECT_FALSE(Active()->FigureFenetre->FondBlanc);
             // Restarts without MONO for the second half of the case.
             Fin();
             Demarre({"SANSTITRE"});
             Commande(222);
             // After the colour change, the unchanged start-up figure still gives way to the new
             // one, leaving one figure.
             Commande(24339);
             EXPECT_EQ(Cadre().NombreFigures, 1);
             EXPECT_FALSE(Active()->FigureFenetre->FondBlanc);
         }},
        {"a changed figure is not asked about during the colour change but afterwards",
         [&] {
             Demarre({"SANSTITRE"});
             Active()->FigureFenetre->Modifiee = true;
             Commande(24339);
             const std::size_t avant = Boites();
             // No box appears during the colour change; both figures stay open and the file items
             // stay enabled.
             Commande(222);
             EXPECT_EQ(Boites(), avant);
             EXPECT_EQ(Cadre().NombreFigures, 2);
             EXPECT_FALSE(UserDriver::Greyed(Cadre().hwnd, 24333));
             // Cancel answers the question the close-all command raises. Exactly one box shows the
             // changed figure was still marked.
             win16::AnswerMessageBoxes({IDCANCEL});
             Commande(24338);
             EXPECT_EQ(Boites(), avant + 1);
         }},
    };
    // The same runner again: each case is followed by teardown and a reset of the working
    // directory.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        c.joue();
        Fin();
        std::filesystem::current_path(dossier);
    }
}

} // namespace
} // namespace quelvix::test
