#include "editeur_commentaire.h"

#include "utilitaires.h"

namespace quelvix {

EditeurCommentaire::EditeurCommentaire(cl::Window* fenetre, std::string titre)
    : FenetreEdition(fenetre, std::move(titre)) {
    HMENU menu = LoadMenu(ModuleRessources(), "EDITION");
    for (UINT id : {252u, 240u, 256u})
        AjouteEnTete(menu, 0, id, 0);
    attr.menu = menu;
}

bool EditeurCommentaire::CanClose() {
    if (!editor->IsModified())
        return true;
    return MessageTexteStyle("Si vous fermez sans 'Actualiser',\nles modifications seront "
                             "perdues.\n\n     Fermer quand m\xEAme ?",
                             "Fermer l'\xE9" "diteur de commentaire",
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void EditeurCommentaire::PlaceEditeurCommentaire() {
    Place(60, 64, 16);
}

const cl::Handlers& EditeurCommentaire::Table() const {
    static const cl::Handlers table = [] {
        using E = EditeurCommentaire;
        cl::Handlers t(&TableEdition());
        t.Add(cl::On::Command, 252,
              [](cl::Window& w, cl::Message&) {
                  SendMessage(static_cast<E&>(w).FenetreFigure(), kMsgActualiseCommentaire, 0, 0);
              })
            .Add(cl::On::Command, 240,
                 [](cl::Window& w, cl::Message&) {
                     SendMessage(static_cast<E&>(w).FenetreFigure(), WM_COMMAND, 224,
                                 MAKELPARAM(0, 168));
                 })
            .Add(cl::On::Command, 256,
                 [](cl::Window& w, cl::Message&) { static_cast<E&>(w).Insere("\xAB \xBB"); })
            .Add(cl::On::Message, WM_SYSCOMMAND, [](cl::Window& w, cl::Message& m) {
                auto& e = static_cast<E&>(w);
                if ((m.wParam & 0xFFF0) != SC_CLOSE)
                    e.DefWndProc(m);
                else if (e.CanClose())
                    SendMessage(e.FenetreFigure(), WM_COMMAND, 168, 0);
            });
        return t;
    }();
    return table;
}

} // namespace quelvix
