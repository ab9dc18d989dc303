// The view's exports to the host and to client programs.
#include "figure_copy.h"
#include "hit_test.h"
#include "input_dialog.h"
#include "keys.h"
#include "kormila.h"
#include "mouse.h"
#include "redraw.h"
#include "selection.h"
#include "window_messages.h"

using kormila::Figure;

namespace {

int X(const KormilaMessageFenetre& m) {
    return static_cast<std::int16_t>(LOWORD(m.lParam));
}
int Y(const KormilaMessageFenetre& m) {
    return static_cast<std::int16_t>(HIWORD(m.lParam));
}

} // namespace

KORMILA_API KormilaBool TRAITEMESSAGEQV(KormilaFigure* figure, KormilaMessageFenetre* m) {
    if (!figure || !m)
        return 0;
    return kormila::TraiteMessage(*figure, *m);
}

KORMILA_API void REPEINTFIGUREQV(KormilaFigure* figure, void* dc) {
    if (figure)
        kormila::RepeintFigure(*figure, static_cast<HDC>(dc));
}

KORMILA_API void PREPAREDESSIN(KormilaFigure* figure) {
    if (figure)
        kormila::PrepareDessin(*figure);
}

KORMILA_API void REDESSINEBRUTAL(KormilaFigure* figure) {
    if (figure)
        kormila::RedessineBrutal(*figure);
}

KORMILA_API KormilaBool ILYAQUELQUECHOSEADESSINER(KormilaFigure* figure) {
    return figure && kormila::IlYAQuelqueChoseADessiner(*figure);
}

KORMILA_API void CHANGETAILLE(KormilaFigure* figure, KormilaRectangle rect) {
    if (figure)
        kormila::ChangeTaille(*figure, RECT{rect.left, rect.top, rect.right, rect.bottom});
}

KORMILA_API void CALCULEAVECNOUVEAUCADRE(KormilaFigure* figure) {
    if (figure)
        kormila::CalculeAvecNouveauCadre(*figure);
}

KORMILA_API void SABLIER(void* fenetre) {
    kormila::Sablier(static_cast<HWND>(fenetre));
}

KORMILA_API void FINSABLIER(void* fenetre) {
    kormila::FinSablier(static_cast<HWND>(fenetre));
}

KORMILA_API KormilaBool OBJETCLIQUE(KormilaFigure* figure, KormilaMessageFenetre* m, uint8_t* i) {
    if (!figure || !m || !i)
        return 0;
    return kormila::ObjetClique(*figure, X(*m), Y(*m), *i);
}

KORMILA_API void CHANGESTYLECLIQUE(KormilaFigure* figure, KormilaMessageFenetre* m) {
    if (figure && m)
        kormila::ChangeStyleClique(*figure, X(*m), Y(*m));
}

KORMILA_API KormilaBool EXECUTETOUCHE(KormilaFigure* figure, uint8_t touche) {
    return figure && kormila::ExecuteTouche(*figure, touche);
}

KORMILA_API void INTERDITTOUCHES(KormilaFigure* figure, const char* touches) {
    if (figure && touches)
        kormila::InterditTouches(*figure, touches);
}

KORMILA_API void CONSTRUITSELECTION(KormilaFigure* figure, int16_t genre, uint8_t* ensemble) {
    if (!figure || !ensemble)
        return;
    const kormila::Ensemble e = kormila::ConstruitSelection(*figure, genre);
    for (std::size_t k = 0; k < 32; ++k) {
        std::uint8_t octet = 0;
        for (std::size_t b = 0; b < 8; ++b)
            if (e.test(k * 8 + b))
                octet = static_cast<std::uint8_t>(octet | (1u << b));
        ensemble[k] = octet;
    }
}

KORMILA_API int16_t SELECTIONSELONSTYLE(KormilaFigure* figure) {
    return figure ? static_cast<int16_t>(kormila::SelectionSelonStyle(*figure)) : 51;
}

KORMILA_API void INITDIALOGUEBOITESAISIE(KormilaFigure* figure) {
    if (figure)
        kormila::InitDialogueBoiteSaisie(*figure);
}

KORMILA_API void LIBEREDIALOGUEFIGURE(KormilaFigure* figure) {
    if (figure)
        kormila::LibereDialogueFigure(*figure);
}

KORMILA_API uint16_t AJOUTELIGNEDIALOGUEFIGURE(KormilaFigure* figure, const unsigned char* nom) {
    if (!figure || !nom)
        return 0;
    return kormila::AjouteLigneDialogueFigure(*figure, std::string_view(reinterpret_cast<const char*>(nom + 1), nom[0]));
}

KORMILA_API void PREPAREEXPRESSIONDIALOGUEFIGURE(KormilaFigure* figure, KormilaBool* ok) {
    bool b = false;
    if (figure)
        kormila::PrepareExpressionDialogueFigure(*figure, b);
    if (ok)
        *ok = b;
}

KORMILA_API void ACTUALISEAPRESSAISIE(KormilaFigure* figure) {
    if (figure)
        kormila::ActualiseApresSaisie(*figure);
}

KORMILA_API void MODIFIESTYLEOBJET(KormilaFigure* figure, uint8_t i) {
    if (figure)
        kormila::ModifieStyleObjet(*figure, i);
}

KORMILA_API void COPIEFIGURE(KormilaFigure* figure, KormilaBool ajustee) {
    if (figure)
        kormila::CopieFigure(*figure, ajustee != 0);
}

KORMILA_API uint8_t PBAVECAFFICHAGES(void* dc, KormilaFigure* figure) {
    return figure ? kormila::PbAvecAffichages(static_cast<HDC>(dc), *figure) : 0;
}
