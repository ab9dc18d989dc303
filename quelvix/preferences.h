#pragma once
// The Preferences dialog: the options of the configuration file, saved to a
// file of the user's choice; they take effect at the next start with it.
#include "classlib/dialog.h"
#include "configuration.h"

namespace quelvix {

class FenetrePrincipale;

inline constexpr int kDialoguePreferences = 32523;

class DialoguePreferences : public cl::Dialog {
public:
    explicit DialoguePreferences(FenetrePrincipale* cadre);
    // Runs it modally on the frame's options.
    static int Ouvre(FenetrePrincipale* cadre);

    void SetupWindow() override;
    void Cancel(cl::Message& m) override;
    const cl::Handlers& Table() const override;

private:
    void Bascule(cl::Message& m);
    void EnregistrePreferencesSous(cl::Message& m);
    void Aide(cl::Message& m);
    FenetrePrincipale* cadre_;
    JeuOptions copie_;
};

} // namespace quelvix
