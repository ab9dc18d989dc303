/*
 * Fills error texts from resources with the two argument strings and shows them in task-modal
 * message boxes that give the focus back afterwards.
 */
#include "error_report.h"

#include <string>

#include "resource_text.h"
#include "services.h"

namespace kormila {

core::CountedString<80> ArgumentErreur1;
core::CountedString<80> ArgumentErreur2;
bool AfficherErreurs = true;

void AfficheErreur(HWND, std::uint16_t codeErreur) {
    const Texte modele = ChaineRessourceMultiligne(codeErreur);
    std::string texte;
    auto v = modele.view();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '#') {
            texte += v[i];
            continue;
        }
        // Each '#' swallows the next character: "#2" inserts ArgumentErreur2, any other "#x"
        // inserts ArgumentErreur1.
        const bool second = i + 1 < v.size() && v[i + 1] == '2';
        texte += (second ? ArgumentErreur2 : ArgumentErreur1).view();
        ++i; // the placeholder's digit goes with it
    }
    // A cleared flag skips this one box and is set again at once.
    if (!AfficherErreurs) {
        AfficherErreurs = true;
        return;
    }
    BoiteMessage(Texte::from(texte, core::Overflow::Cut).view(),
                 ChaineRessource(kLegendeErreur).view());
}

int BoiteMessageStyle(std::string_view texte, std::string_view legende, UINT style) {
    auto& f = Fenetres();
    const bool ouiNon = (style & 0x000F) == kMB_YESNO;
    // Without a message box, a yes/no box answers no, any other ok.
    if (!f.MessageBox)
        return ouiNon ? kIDNO : kIDOK;
    // The focus is saved here and restored after the box closes.
    HWND focus = f.GetFocus ? f.GetFocus() : nullptr;
    const std::string t(texte), l(legende);
    const int reponse = f.MessageBox(nullptr, t.c_str(), l.c_str(), style | kMB_TASKMODAL);
    if (focus && f.SetFocus)
        f.SetFocus(focus);
    return reponse;
}

void BoiteMessage(std::string_view texte, std::string_view legende) {
    BoiteMessageStyle(texte, legende, kMB_OK);
}

bool ConfirmeGroupeTouche() {
    return BoiteMessageStyle(ChaineRessource(4764).view(), "", kMB_YESNO) == kIDYES;
}

} // namespace kormila
