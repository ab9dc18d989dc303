#include "registry.h"

#include <algorithm>

#include "core/codepage.h"
#include "instance_channel.h"
#include "kormila.h"

namespace kormila {

RegistreFigures ListeFigures;
HWND FenetreQuelvix = nullptr;
core::CountedString<255> ParametresQuelvix;
bool FondNoir = false;

void VideListeFigures() {
    ListeFigures = {};
}

bool AjouteFigureAListe(Figure& figure) {
    if (ListeFigures.Nombre >= kMaxFigures)
        return false;
    ListeFigures.Figures[ListeFigures.Nombre++] = &figure;
    return true;
}

void RetireFigureDeListe(const Figure* figure) {
    auto& l = ListeFigures;
    const auto fin = l.Figures.begin() + l.Nombre;
    const auto it = std::find(l.Figures.begin(), fin, figure);
    if (it == fin)
        return;
    std::move(it + 1, fin, it);
    l.Figures[--l.Nombre] = nullptr;
}

bool FigureEnregistree(const Figure* figure) {
    const auto fin = ListeFigures.Figures.begin() + ListeFigures.Nombre;
    return figure && std::find(ListeFigures.Figures.begin(), fin, figure) != fin;
}

bool FigureDejaChargee(std::string_view chemin) {
    // An empty path names no file, though every default figure has one.
    if (chemin.empty())
        return false;
    for (std::size_t k = 0; k < ListeFigures.Nombre; ++k)
        if (core::ascii_iequals(ListeFigures.Figures[k]->CheminFigure.view(), chemin))
            return true;
    return false;
}

void InitUniteRegistre() {
    FondNoir = false;
    FenetreQuelvix = nullptr;
    ParametresQuelvix.clear();
    InitCanalInstance();
}

} // namespace kormila

using namespace kormila;

KORMILA_API void NUMERODEVERSION(unsigned char* version) {
    if (!version)
        return;
    const auto v = core::CountedString<10>::from(kNumeroVersion, core::Overflow::Cut);
    version[0] = static_cast<unsigned char>(v.size());
    std::copy(v.view().begin(), v.view().end(), version + 1);
}

KORMILA_API void SETFENETREQUELVIX(void* fenetre) {
    FenetreQuelvix = static_cast<HWND>(fenetre);
    // The running instance listens for the file names a later one hands over;
    // clearing the window closes the channel.
    if (FenetreQuelvix)
        OuvreCanalInstance();
    else
        FermeCanalInstance();
}

KORMILA_API void* GETFENETREQUELVIX(void) {
    if (FenetreQuelvix)
        return FenetreQuelvix;
    // Asking is taking the place when nobody holds it, so that of instances
    // started together one alone finds no other. After a hand-over that was not
    // taken there is none to post to: this instance opens the file itself.
    if (RemiseEchouee())
        return nullptr;
    return PrendPlace() == Place::Occupee ? kFenetreAutreInstance : nullptr;
}

KORMILA_API void SETPARAMETRESQUELVIX(const unsigned char* texte) {
    ParametresQuelvix = core::CountedString<255>::from_counted(texte, core::Overflow::Cut);
    // A later instance has no window of its own: the text goes to the running one;
    // an empty text asks that one to come forward.
    if (!FenetreQuelvix && texte) {
        if (ParametresQuelvix.empty())
            DemandePremierPlan();
        else
            TransmetParametres(ParametresQuelvix.view());
    }
}

KORMILA_API void GETPARAMETRESQUELVIX(unsigned char* texte) {
    if (!texte)
        return;
    // Each message 1300 reads the next name handed over: none is lost when
    // several later instances start together.
    if (std::string nom; PrendNomTransmis(nom))
        ParametresQuelvix = core::CountedString<255>::from(nom, core::Overflow::Cut);
    texte[0] = static_cast<unsigned char>(ParametresQuelvix.size());
    std::copy(ParametresQuelvix.view().begin(), ParametresQuelvix.view().end(), texte + 1);
}

KORMILA_API void PREVIENTFONDNOIR(KormilaBool noir) {
    FondNoir = noir != 0;
}

KORMILA_API KormilaBool FIGUREDEJACHARGEE(const unsigned char* chemin) {
    if (!chemin)
        return 0;
    const auto c = core::CountedString<255>::from_counted(chemin, core::Overflow::Cut);
    return FigureDejaChargee(c.view()) ? 1 : 0;
}

KORMILA_API uint8_t NOMBREDEFIGURES(KormilaFigure** figures) {
    if (figures)
        std::copy_n(ListeFigures.Figures.begin(), ListeFigures.Nombre, figures);
    return ListeFigures.Nombre;
}
