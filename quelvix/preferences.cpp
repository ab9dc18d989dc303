/*
 * Runs the Preferences dialog directly on the frame's live option set. SetupWindow ticks each box
 * in kCases from the option bit with the same number, and Bascule flips the box and the bit
 * together on every click. Cancel puts back the copy taken at set-up. Saving loops on the file
 * dialog until the user gives up or a name passes the checks, then records the path and writes the
 * options, the figure count and the active figure's text.
 */
#include "preferences.h"

#include <memory>
#include <vector>

#include "classlib/app.h"
#include "dialogue_fichier.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "utilitaires.h"
#include "win16/help.h"

namespace quelvix {

namespace {
constexpr int kBoutonEnregistrer = 122;
constexpr int kBoutonAide = 124;
// Control ids of the check boxes, and also the bit numbers of their options: box 105 reads and
// writes bit 105.
constexpr int kCases[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                          111, 112, 113, 114, 115, 116, 117, 118, 119, 121};

// The one open figure's text, for the file's new-figure section.
std::optional<std::string> TexteFigureOuverte(FenetrePrincipale& cadre) {
    FenetreFigure* f = cadre.FenetreActive();
    // No active figure window, or one without a figure, gives no section at all.
    if (!f || !f->FigureFenetre)
        return std::nullopt;
    // One byte more than the longest text for the terminator, and the buffer starts as an empty
    // string.
    auto texte = std::make_unique<char[]>(kLongueurTexteNouvelleFigure + 1);
    texte[0] = '\0';
    // A failed fill also gives no section rather than a partial text.
    if (!REMPLITTEXTEFIGURE(f->FigureFenetre, texte.get()))
        return std::nullopt;
    return std::string(texte.get());
}
} // namespace

DialoguePreferences::DialoguePreferences(FenetrePrincipale* cadre)
    : Dialog(cadre, kDialoguePreferences, ModuleRessources()), cadre_(cadre) {}

int DialoguePreferences::Ouvre(FenetrePrincipale* cadre) {
    cl::App* app = cl::App::Current();
    // -1 when no application is running, and then no dialog is made.
    return app ? app->ExecDialog(new DialoguePreferences(cadre)) : -1;
}

void DialoguePreferences::SetupWindow() {
    Dialog::SetupWindow();
    for (int k : kCases)
        CheckDlgButton(hwnd, k, Option(cadre_->OptionsPreferences, k) ? 1 : 0);
    // The copy comes from the same options the boxes were set from, so Cancel can undo every
    // click.
    copie_ = cadre_->OptionsPreferences;
}

// Plain check boxes: the dialog keeps them and the options in step.
void DialoguePreferences::Bascule(cl::Message& m) {
    // Only clicks toggle; any other notification from a box is ignored.
    if (m.LParamHi() != BN_CLICKED)
        return;
    const int k = int(m.wParam);
    const bool coche = IsDlgButtonChecked(hwnd, k) != 0;
    // The box is toggled by hand and the bit is set to its new state, so the two stay in step.
    CheckDlgButton(hwnd, k, coche ? 0 : 1);
    cadre_->OptionsPreferences.set(std::size_t(k), !coche);
}

void DialoguePreferences::EnregistrePreferencesSous(cl::Message&) {
    std::string chemin = cadre_->CheminConfiguration.empty() ? "*.cf2" : cadre_->CheminConfiguration;
    for (;;) {
        // Any result but 1 from the file dialog drops the save and leaves the Preferences dialog
        // open.
        if (DialogueFichier::Choisit(this, kDialogueEnregistrerSous, chemin, 213) != 1)
            return;
        const int etat = EtatFichier(chemin);
        // The name is shown in the program's code page, like every name.
        const std::string visible = NomVisible(chemin);
        // State 1 asks a yes/no question with No as the default; any answer but Yes goes back to
        // the file dialog.
        if (etat == 1 && MessageTexteStyle(TexteRessourceParam(6135, visible), visible,
                                           MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            continue;
        // State 2 is only reported, then the file dialog opens again on the same name.
        if (etat == 2) {
            MessageTexteStyle(TexteRessourceParam(6136, visible), TexteRessource(6144),
                              MB_ICONEXCLAMATION);
            continue;
        }
        break;
    }
    // The path is kept even when the write below fails, so the next save starts from it.
    cadre_->CheminConfiguration = chemin;
    if (!EcritConfiguration(chemin, cadre_->OptionsPreferences, cadre_->NombreFigures,
                            TexteFigureOuverte(*cadre_))) {
        MessageRessource(6137, 6144, MB_ICONEXCLAMATION);
        return;
    }
    // Only a successful write closes the dialog; after a failed one it stays open for another try.
    CloseWindow(IDOK);
}

void DialoguePreferences::Cancel(cl::Message& m) {
    Dialog::Cancel(m);
    // Restoring after the base cancel undoes the option bits that Bascule already changed on the
    // frame.
    cadre_->OptionsPreferences = copie_;
}

void DialoguePreferences::Aide(cl::Message&) {
    WinHelp(cadre_->hwnd, "QUELVIX.HLP", HELP_CONTEXT, 212);
}

const cl::Handlers& DialoguePreferences::Table() const {
    // Built on the first call and shared by every instance; messages it does not list fall back to
    // the dialog's own table.
    static const cl::Handlers table = [] {
        using D = DialoguePreferences;
        cl::Handlers t(&cl::Dialog::DialogTable());
        for (int k : kCases)
            t.Add(cl::On::Child, UINT(k), &D::Bascule);
        t.Add(cl::On::Child, kBoutonEnregistrer, &D::EnregistrePreferencesSous)
            .Add(cl::On::Child, kBoutonAide, &D::Aide);
        return t;
    }();
    return table;
}

} // namespace quelvix
