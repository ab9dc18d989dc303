#include "figure_backup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kormila/dialog_description.h"
#include "services.h"

namespace kormila {

namespace {

inline constexpr UINT kMinuterieHorloge = 271;

struct Sauvegarde {
    std::unique_ptr<Figure> record;
    Figure* source = nullptr;
    // The backup holds the traces and dialog the reset would have freed.
    bool tables = false;
};

// One stack for all figures, as the engine's data is shared by its callers.
std::vector<Sauvegarde>& Pile() {
    static std::vector<Sauvegarde> pile;
    return pile;
}

void LibereCopie(Sauvegarde& s) {
    if (!s.record)
        return;
    delete[] s.record->BlocPoints;
    s.record->BlocPoints = nullptr;
    LibereTexteFigure(s.record->CommentaireFigure);
    LibereTexteFigure(s.record->ParagrapheDiffere);
    s.record.reset();
}

} // namespace

char* DupliqueTexteFigure(const char* texte) {
    if (!texte)
        return nullptr;
    const std::size_t n = std::strlen(texte);
    char* copie = new char[n + 1];
    std::memcpy(copie, texte, n + 1);
    return copie;
}

void LibereTexteFigure(char*& texte) {
    delete[] texte;
    texte = nullptr;
}

void SauveEtatFigure(Figure& figure) {
    Sauvegarde s;
    s.source = &figure;
    s.record = std::make_unique<Figure>(figure);
    // A figure that owns itself has its copy own itself too, so that the copy
    // finds its prototypes in its own table: a snapshot written from it names
    // the objects they made, whatever the figure holds meanwhile.
    if (figure.ProprietaireFigure == &figure)
        s.record->ProprietaireFigure = s.record.get();
    s.record->BlocPoints = nullptr;
    s.record->CommentaireFigure = nullptr;
    s.record->ParagrapheDiffere = nullptr;
    if (figure.BlocPoints) {
        s.record->BlocPoints = new PointTrace[kLimitePoints];
        std::copy_n(figure.BlocPoints, kLimitePoints, s.record->BlocPoints);
    }
    s.record->CommentaireFigure = DupliqueTexteFigure(figure.CommentaireFigure);
    s.record->ParagrapheDiffere = DupliqueTexteFigure(figure.ParagrapheDiffere);
    Pile().push_back(std::move(s));
}

void RestaureEtatFigure(Figure& figure) {
    auto& pile = Pile();
    // Another figure's backup is never copied over this one.
    if (pile.empty() || pile.back().source != &figure)
        return;
    Sauvegarde s = std::move(pile.back());
    pile.pop_back();
    const Figure& b = *s.record;

    // Tables the failed operation made and the backup does not know would be lost.
    if (figure.Prototypes && figure.Prototypes != b.Prototypes &&
        ServicePrototypes().LibereTablePrototypes)
        ServicePrototypes().LibereTablePrototypes(figure);
    // A shared block the operation replaced: the one the backup names may have
    // been freed with it, so the figure keeps the live one. One it made where
    // there was none goes.
    TableTracesFigure* traces = figure.TableTraces;
    if (traces && (s.tables ? traces != b.TableTraces : !b.TableTraces) && Vue().LibereTableTraces)
        Vue().LibereTableTraces(traces);
    DescriptionDialogue* dialogue = figure.DialogueFigure;
    if (dialogue && (s.tables ? dialogue != b.DialogueFigure : !b.DialogueFigure)) {
        delete dialogue;
        dialogue = nullptr;
    }
    TableDessinsFigure* dessins = figure.TableDessins;
    char* texteErrone = figure.TexteErrone;
    const bool texteErroneGarde = figure.TexteErroneGarde;
    const bool horlogeAvant = figure.HorlogeActive;
    const std::uint16_t periodeAvant = figure.PeriodeHorloge;

    PointTrace* bloc = figure.BlocPoints;
    char* commentaire = figure.CommentaireFigure;
    char* paragraphe = figure.ParagrapheDiffere;
    figure = b;
    if (b.ProprietaireFigure == &b)
        figure.ProprietaireFigure = &figure;
    if (b.TableTraces && !s.tables)
        figure.TableTraces = traces;
    if (b.DialogueFigure && !s.tables)
        figure.DialogueFigure = dialogue;
    if (dessins)
        figure.TableDessins = dessins;
    if (texteErrone != b.TexteErrone) {
        figure.TexteErrone = texteErrone;
        figure.TexteErroneGarde = texteErroneGarde;
    }
    figure.BlocPoints = bloc;
    if (bloc && b.BlocPoints)
        std::copy_n(b.BlocPoints, kLimitePoints, bloc);
    LibereTexteFigure(commentaire);
    LibereTexteFigure(paragraphe);
    figure.CommentaireFigure = DupliqueTexteFigure(b.CommentaireFigure);
    figure.ParagrapheDiffere = DupliqueTexteFigure(b.ParagrapheDiffere);
    LibereCopie(s);

    // The clock timer follows the restored flag, not what the failed text started.
    const auto& w = Fenetres();
    if (figure.FenetreHote && (horlogeAvant != figure.HorlogeActive ||
                               (figure.HorlogeActive && periodeAvant != figure.PeriodeHorloge))) {
        if (figure.HorlogeActive) {
            if (w.SetTimer)
                w.SetTimer(figure.FenetreHote, kMinuterieHorloge, figure.PeriodeHorloge);
        } else if (w.KillTimer) {
            w.KillTimer(figure.FenetreHote, kMinuterieHorloge);
        }
    }
}

void SauveEtatFigureAvantRemise(Figure& figure) {
    SauveEtatFigure(figure);
    Pile().back().tables = true;
    figure.Prototypes = nullptr;
    figure.TableTraces = nullptr;
    figure.DialogueFigure = nullptr;
}

void OublieEtatFigureEtTables() {
    if (Pile().empty())
        return;
    Figure& b = *Pile().back().record;
    if (b.Prototypes && ServicePrototypes().LibereTablePrototypes)
        ServicePrototypes().LibereTablePrototypes(b);
    if (b.TableTraces && Vue().LibereTableTraces)
        Vue().LibereTableTraces(b.TableTraces);
    delete b.DialogueFigure;
    b.DialogueFigure = nullptr;
    OublieEtatFigure();
}

void OublieEtatFigure() {
    auto& pile = Pile();
    if (pile.empty())
        return;
    LibereCopie(pile.back());
    pile.pop_back();
}

const Figure* EtatFigureSauve() {
    return Pile().empty() ? nullptr : Pile().back().record.get();
}

std::size_t ProfondeurSauvegardes() {
    return Pile().size();
}

void InitUniteSauvegarde() {
    while (!Pile().empty())
        OublieEtatFigure();
}

} // namespace kormila
