#pragma once
// The dialog that chooses a file to open or a name to save under: a name field,
// the current folder, its files matching a pattern, its subfolders and the drives.
#include <string>
#include <string_view>

#include "classlib/dialog.h"

namespace quelvix {

inline constexpr int kDialogueCharger = 32520;
inline constexpr int kDialogueEnregistrerSous = 32521;

// The name part of a path (after the last separator or ":").
std::string NomDeFichier(std::string_view chemin);
// The last "." of the name part with what follows, or empty.
std::string ExtensionDe(std::string_view chemin);
bool AJokers(std::string_view texte);
// Makes the folder current ("x:" alone: that drive's root); an empty one succeeds.
bool ChangeRepertoire(std::string_view chemin);

class DialogueFichier : public cl::Dialog {
public:
    // chemin: the start pattern or name in, the chosen path out (on OK only).
    DialogueFichier(cl::Window* parent, int ressource, std::string& chemin, int contexte_aide);

    void SetupWindow() override;
    bool CanClose() override;
    const cl::Handlers& Table() const override;

    // Runs the dialog modally: 1 OK, 2 cancel.
    static int Choisit(cl::Window* parent, int ressource, std::string& chemin, int contexte_aide);

private:
    bool MiseAJourListes();
    void MontreNom();
    void ChangeNom(cl::Message& m);
    void ListeFichiers(cl::Message& m);
    void ListeRepertoires(cl::Message& m);
    void ListeLecteurs(cl::Message& m);
    void Aide(cl::Message& m);
    void DessineFichier(cl::Message& m);
    void SelectionneLecteurCourant();

    std::string& CheminFichier;
    int ContexteAide;
    // The host's names: the name or pattern in work, the folder listed.
    std::string NomChemin;
    std::string RepertoireHote;
    std::string Extension;
    std::string Motif;
    bool RepertoireValide = false;
};

} // namespace quelvix
