#pragma once
// The comment editor: the figure's comment in an edit window; "A&ctualiser"
// has the figure window store it, which then closes the editor.
#include "editeur_texte.h"

namespace quelvix {

class EditeurCommentaire : public FenetreEdition {
public:
    EditeurCommentaire(cl::Window* fenetre, std::string titre);
    bool CanClose() override;
    const cl::Handlers& Table() const override;
    void PlaceEditeurCommentaire();
};

} // namespace quelvix
