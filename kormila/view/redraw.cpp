/*
 * Keeps a figure's screen drawing in step with its objects, choosing between a full repaint and an
 * in-place paint. A full repaint drops the cached drawings, rebuilds them and invalidates the host
 * window; an in-place paint takes the window's device context, rebuilds only the drawings of a
 * changed set, paints and gives the context back. Dependent updates widen a starting set through
 * its dependants, recompute the values, then pick one of the two paths. PrendDC and RendDC bracket
 * every in-place paint, and both tell the painter to forget its screen clip. A busy cursor with
 * mouse capture is kept in file-level state.
 */
#include "redraw.h"

#include <string_view>

#include "accessors.h"
#include "catalogue.h"
#include "computation.h"
#include "creation_services.h"
#include "drawing_records.h"
#include "framing.h"
#include "geometry.h"
#include "painter.h"
#include "style.h"
#include "traces.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace kormila {

namespace {

// Shared by all figures: only one busy cursor can be up at a time, and CurseurSauve is the cursor
// it replaced.
bool SablierActif = false;
HCURSOR CurseurSauve = nullptr;

const ObjetFigure& Objet(const Figure& f, int i) {
    return f.ObjetsFigure[static_cast<std::size_t>(i)];
}

// A trace that is only requested counts as running, so callers keep painting in place.
bool EnTrace(const Figure& f) {
    return f.TraceActive || f.TraceDemandeActive;
}

bool DessineEtVisible(const ObjetFigure& o) {
    return EstDessinable(o) && EstDessine(o.StyleObjet);
}

// A drawn object whose shown label has a variable part follows every change.
bool LibelleVariable(const Figure& f, int i) {
    const auto& o = Objet(f, i);
    if (!EstDessine(o.StyleObjet))
        return false;
    const auto libelle = LibelleAffiche(f, i);
    // Only labels containing "val(" count as variable, so any other label keeps its old drawing.
    return libelle.view().find("val(") != std::string_view::npos;
}

// Only objects 9 and up are checked for kind 19; finding one sends the callers to a full reframe.
bool ContientCadre(const Figure& f, const Ensemble& s) {
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)) && Objet(f, i).GenreObjet == 19)
            return true;
    return false;
}

// Nothing drawn lies outside the set from the first object looked at.
bool ToutEstDansEnsemble(const Figure& f, const Ensemble& s, int premier) {
    // Object 4 and objects from 9 up are the ones checked here; with premier 9, object 4 is
    // skipped.
    for (int i = premier; i <= f.NombreObjets; ++i)
        if ((i == 4 || i >= 9) && !s.test(std::size_t(i)) && DessineEtVisible(Objet(f, i)))
            return false;
    return true;
}

bool CadreDansEnsemble(const Figure& f, int i, const Ensemble& s) {
    // A limiting frame of 0 means none.
    const int c = Objet(f, i).CadreLimite;
    return c != 0 && s.test(std::size_t(c));
}

// The free point d moves onto the point it sticks to; its old place comes back
// when the partner then fails or does not follow.
void ColleAuPartenaire(Figure& f, int d, Ensemble& s) {
    // The old coordinates are kept so that a failed stick can be undone.
    const int c = Objet(f, d).PointColle;
    const Real6 x = ValeurObjet1(f, d), y = ValeurObjet2(f, d);
    Ensemble t;
    t.set(std::size_t(d));
    AjouteDependants(f, t);
    const auto recalcule = [&] {
        for (int i = 9; i <= f.NombreObjets; ++i)
            if (t.test(std::size_t(i)))
                CalculeObjet(f, i);
    };
    SlotValeur(f, d, 1) = ValeurObjet1(f, c);
    SlotValeur(f, d, 2) = ValeurObjet2(f, c);
    recalcule();
    // On failure both values are restored and d's dependants recomputed, so nothing is left half
    // moved and s stays as it was.
    if (Objet(f, c).NonValide || !PointsConfondus(f, d, c)) {
        SlotValeur(f, d, 1) = x;
        SlotValeur(f, d, 2) = y;
        recalcule();
        return;
    }
    s |= t;
}

void ActualiseEnPlace(Figure& f, const Ensemble& s, int premier) {
    // Zones are computed before the drawings are rebuilt and again after, so the paint uses zones
    // that match the new drawings.
    CalculeZones(f);
    PrepareContexte(f);
    for (int i = premier; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)) || CadreDansEnsemble(f, i, s))
            CalculeDessinObjet(f, i);
    CalculeZones(f);
    PeintFigure(f);
    RendDC(f);
    f.Modifiee = true;
}

} // namespace

// Object 4, then 9 to NombreObjets; slots 5 to 8 are never rebuilt here.
void PrepareDessin(Figure& f) {
    if (!f.TableDessins)
        return;
    CalculeZones(f);
    CalculeDessinObjet(f, 4);
    for (int i = 9; i <= f.NombreObjets; ++i)
        CalculeDessinObjet(f, i);
}

void RedessineBrutal(Figure& f) {
    if (!f.TableDessins)
        return;
    if (!f.FenetreHote) {
        RedessineTout(f);
        return;
    }
    // Slots below 4 keep their drawings; from 4 on each is dropped and rebuilt by PrepareDessin.
    for (std::size_t i = 4; i < f.TableDessins->Dessins.size(); ++i)
        f.TableDessins->Dessins[i].reset();
    f.TableDessins->DessinEnPlace = false;
    PrepareDessin(f);
    // UpdateWindow makes the repaint happen now instead of waiting for the next queued paint.
    InvalidateRect(f.FenetreHote, nullptr, TRUE);
    UpdateWindow(f.FenetreHote);
}

void RepeintFigure(Figure& f, HDC dc) {
    f.ContexteDessin = dc;
    PeintFigure(f);
    f.ContexteDessin = nullptr;
}

bool IlYAQuelqueChoseADessiner(const Figure& f) {
    for (int i = 4; i <= f.NombreObjets; ++i)
        if (Dessin(f, i))
            return true;
    return false;
}

void CalculeAvecNouveauCadre(Figure& f) {
    if (f.FenetreHote) {
        GetClientRect(f.FenetreHote, &f.RectangleClient);
        const int w = f.RectangleClient.right - f.RectangleClient.left;
        const int h = f.RectangleClient.bottom - f.RectangleClient.top;
        // The previous size and unit are saved even when nothing changes, so AdapteFenetre sees
        // equal sizes and does not re-anchor the traces.
        f.LargeurPrecedente = f.LargeurFenetre;
        f.HauteurPrecedente = f.HauteurFenetre;
        f.UniteReferencePrecedente = f.UniteReference;
        // A minimised (zero) or unchanged client area stops here; a figure with no host window
        // always reframes.
        if (w == 0 || h == 0 || (w == f.LargeurFenetre && h == f.HauteurFenetre))
            return;
        f.LargeurFenetre = static_cast<std::int16_t>(w);
        f.HauteurFenetre = static_cast<std::int16_t>(h);
    }
    CalculeCadrage(f);
    RecalculeCourbes(f);
}

void AdapteFenetre(Figure& f) {
    CalculeAvecNouveauCadre(f);
    if (EnTrace(f) && f.TableTraces &&
        (f.LargeurFenetre != f.LargeurPrecedente || f.HauteurFenetre != f.HauteurPrecedente))
        RecaleTraces(f);
    RedessineBrutal(f);
}

void ChangeTaille(Figure& f, const RECT& r) {
    if (f.FenetreHote)
        MoveWindow(f.FenetreHote, 0, 0, r.right - r.left, r.bottom - r.top, FALSE);
    AdapteFenetre(f);
}

// A context already held is kept, so nested takes do not leak a second DC.
void PrendDC(Figure& f) {
    if (f.ContexteDessin || !f.FenetreHote)
        return;
    // A fresh context starts with no clip the painter chose, so its remembered clip must go.
    OublieDecoupageEcran();
    f.ContexteDessin = GetDC(f.FenetreHote);
    if (f.ContexteDessin)
        SetBkMode(f.ContexteDessin, TRANSPARENT);
}

void RendDC(Figure& f) {
    if (f.ContexteDessin && f.FenetreHote)
        ReleaseDC(f.FenetreHote, f.ContexteDessin);
    // The handle is cleared even without a host window, so the next PrendDC takes a new one.
    f.ContexteDessin = nullptr;
    OublieDecoupageEcran();
}

void PrepareContexte(Figure& f) {
    PrendDC(f);
    if (f.TableDessins)
        f.TableDessins->DessinEnPlace = true;
    SETFONTTAILLEETTYPE(0, 0);
    // The text colour index depends on FondBlanc, one value for a white background and another
    // otherwise.
    if (f.ContexteDessin)
        SETTEXTECOUL(f.ContexteDessin, f.FondBlanc ? 15 : 0);
}

// Outside tracing the window is invalidated and repainted whole; while tracing the figure is
// painted into the held context instead.
void Redessine(Figure& f) {
    if (!EnTrace(f)) {
        RedessineBrutal(f);
        return;
    }
    PrepareContexte(f);
    PrepareDessin(f);
    PeintFigure(f);
    RendDC(f);
}

// Only drawings tied to the pilot, through the object itself or its limiting frame, or carrying a
// variable label are rebuilt during a move.
void RecalculeDessinsPilotage(Figure& f) {
    for (int i = 4; i <= f.NombreObjets; ++i) {
        const int c = Objet(f, i).CadreLimite;
        if (DependDuPilote(Objet(f, i)) || (c != 0 && DependDuPilote(Objet(f, c))) ||
            LibelleVariable(f, i))
            CalculeDessinObjet(f, i);
    }
    CalculeZones(f);
}

void RedessineMouvement(Figure& f) {
    PrepareContexte(f);
    RecalculeDessinsPilotage(f);
    PeintFigure(f);
    RendDC(f);
}

void ActualiseDependants(Figure& f, const Ensemble& depart) {
    if (depart.none())
        return;
    Ensemble s = depart;
    AjouteDependants(f, s);
    // When object 4 is in the set, objects with a curve code are taken out of the recompute, and
    // the figure is reframed below.
    const bool roxy = s.test(4);
    if (roxy)
        for (int i = 9; i <= f.NombreObjets; ++i)
            if (EstCodeCourbe(Objet(f, i).CodeConstruction))
                s.reset(std::size_t(i));
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)))
            CalculeObjet(f, i);
    // A free point (code 1) whose stick partner was recomputed and no longer coincides with it is
    // moved back onto it.
    for (int d = 9; d <= f.NombreObjets; ++d) {
        const auto& o = Objet(f, d);
        const int c = o.PointColle;
        if (o.CodeConstruction == 1 && c != 0 && s.test(std::size_t(c)) && !Objet(f, c).NonValide &&
            !PointsConfondus(f, d, c))
            ColleAuPartenaire(f, d, s);
    }
    // Reframing covers a frame change, a change in object 4, or a set that already holds every
    // drawn object when no trace runs.
    if (roxy || ContientCadre(f, s) || (ToutEstDansEnsemble(f, s, 4) && !EnTrace(f))) {
        // Values changed all the same: a figure whose only shown object moved
        // must still ask to be saved.
        f.Modifiee = true;
        Recadre(f);
        return;
    }
    // Points and kind-17 objects outside the set are added only if their label is variable, since
    // their text may show changed values.
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const auto g = Objet(f, i).GenreObjet;
        if (!s.test(std::size_t(i)) && (g == 1 || g == 17) && LibelleVariable(f, i))
            s.set(std::size_t(i));
    }
    ActualiseEnPlace(f, s, 4);
}

// Unlike ActualiseDependants, the set is taken as given, object 4 is ignored and the figure is not
// marked as modified before a reframe.
void RedessineEnsemble(Figure& f, const Ensemble& s) {
    if (s.none())
        return;
    if (ContientCadre(f, s) || (ToutEstDansEnsemble(f, s, 9) && !EnTrace(f))) {
        Recadre(f);
        return;
    }
    ActualiseEnPlace(f, s, 9);
}

void PeintEnPlace(Figure& f) {
    PrendDC(f);
    PeintFigure(f);
    RendDC(f);
}

// Values go into slots 1 upward in object order; two set objects with two free parameters each
// fill slots 1 to 4 and return 4.
int LitObjetsLibres(const Figure& f, const Ensemble& s, TableValeursLibres& valeurs) {
    int k = 1;
    for (int i = 1; i <= f.NombreObjets; ++i) {
        if (!s.test(std::size_t(i)))
            continue;
        int premier = 0, nombre = 0;
        ParametresLibres(Objet(f, i).CodeConstruction, premier, nombre);
        for (int m = 0; m < nombre && k <= kValeursLibresMax; ++m)
            valeurs[std::size_t(k++)] = ValeurObjet(f, i, premier + m);
        // Once the table is full the remaining objects are skipped and the cap is returned.
        if (k > kValeursLibresMax)
            return kValeursLibresMax;
    }
    return k - 1;
}

void Sablier(HWND fenetre) {
    if (SablierActif || !fenetre)
        return;
    CurseurSauve = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetCapture(fenetre);
    SablierActif = true;
}

// Restores the saved cursor, or the arrow if none was saved.
void FinSablier(HWND fenetre) {
    if (!SablierActif)
        return;
    SetCursor(CurseurSauve ? CurseurSauve : LoadCursor(nullptr, IDC_ARROW));
    CurseurSauve = nullptr;
    // Only what the user typed or clicked meanwhile goes: messages the engine
    // posted to itself during the wait (check marks, commands) must still arrive.
    MSG msg;
    while (PeekMessage(&msg, fenetre, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           PeekMessage(&msg, fenetre, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    // Capture is released only after the input queue is drained, so no click taken during the wait
    // reaches another window.
    ReleaseCapture();
    SablierActif = false;
}

bool SablierVisible() {
    return SablierActif;
}

void InitUnitePreparationDessin() {
    SablierActif = false;
    CurseurSauve = nullptr;
}

} // namespace kormila
