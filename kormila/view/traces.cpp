#include "traces.h"

#include <algorithm>

#include "accessors.h"
#include "real_maths.h"
#include "redraw.h"
#include "style.h"

namespace kormila {

namespace {

template <class T> std::vector<T>& Entrees(TamponTrace& t) {
    return std::get<std::vector<T>>(t.Entrees);
}

bool EnTrace(const Figure& f) {
    return f.TraceActive || f.TraceDemandeActive;
}

// Copies the record into entry k; false when the record is not of the buffer's kind.
bool CopieEntree(TamponTrace& t, const DessinObjet& d, std::size_t k) {
    switch (t.Genre) {
    case 1:
        if (const auto* p = std::get_if<DessinPoint>(&d.Contenu)) {
            Entrees<Pixel16>(t)[k] = {p->X, p->Y};
            return true;
        }
        return false;
    case 6:
        if (const auto* a = std::get_if<DessinArc>(&d.Contenu)) {
            Entrees<DessinArc>(t)[k] = *a;
            return true;
        }
        return false;
    case 12:
    case 21:
        if (const auto* p = std::get_if<DessinPolygone>(&d.Contenu)) {
            auto& e = Entrees<DessinPolygone>(t)[k];
            e = *p;
            e.NombreSommets = static_cast<std::int16_t>(std::clamp<int>(p->NombreSommets, 0, 40));
            return true;
        }
        return false;
    case 16:
        if (const auto* c = std::get_if<DessinCourbe>(&d.Contenu)) {
            Entrees<std::unique_ptr<DessinCourbe>>(t)[k] = std::make_unique<DessinCourbe>(*c);
            return true;
        }
        return false;
    default:
        // Strokes, circles, rectangles and cadres keep their four words; a line of
        // code 111 is drawn as a graduated line whose first four words are its ends.
        if (const auto* q = std::get_if<DessinQuatre>(&d.Contenu)) {
            Entrees<DessinQuatre>(t)[k] = *q;
            return true;
        }
        if (const auto* a = std::get_if<DessinAxe>(&d.Contenu)) {
            Entrees<DessinQuatre>(t)[k] = {a->X1, a->Y1, a->X2, a->Y2};
            return true;
        }
        return false;
    }
}

struct Recalage {
    Real6 r, dx, dy;
    void operator()(std::int16_t& x, std::int16_t& y) const {
        x = ArrondiPixel(x * r + dx);
        y = ArrondiPixel(y * r + dy);
    }
};

} // namespace

int CapaciteTrace(std::uint8_t genre) {
    switch (genre) {
    case 1:
        return 15000;
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 19:
        return 200;
    case 6:
        return 100;
    case 12:
    case 21:
        return 400;
    case 16:
        return 100;
    default:
        return 0;
    }
}

std::unique_ptr<TamponTrace> AlloueTamponTrace(std::uint8_t genre) {
    const auto n = static_cast<std::size_t>(CapaciteTrace(genre));
    if (n == 0)
        return nullptr;
    auto t = std::make_unique<TamponTrace>();
    t->Genre = genre;
    switch (genre) {
    case 1:
        t->Entrees = std::vector<Pixel16>(n);
        break;
    case 6:
        t->Entrees = std::vector<DessinArc>(n);
        break;
    case 12:
    case 21:
        t->Entrees = std::vector<DessinPolygone>(n);
        break;
    case 16:
        t->Entrees = std::vector<std::unique_ptr<DessinCourbe>>(n);
        break;
    default:
        t->Entrees = std::vector<DessinQuatre>(n);
        break;
    }
    return t;
}

void LibereTableTraces(TableTracesFigure*& table) {
    delete table;
    table = nullptr;
}

void LibereTraces(Figure& f) {
    // Every ring goes, whatever the object count is now.
    LibereTableTraces(f.TableTraces);
}

void InitTraces(Figure& f) {
    LibereTraces(f);
    f.TableTraces = new TableTracesFigure;
}

void MarqueObjetsTraces(Figure& f) {
    for (int i = 1; i <= f.NombreObjets; ++i)
        if (f.SelectionTrace.test(static_cast<std::size_t>(i)))
            f.ObjetsFigure[static_cast<std::size_t>(i)].StyleObjet |= kStyleTrace;
}

void ModeTrace(Figure& f) {
    if (f.TraceActive || f.SelectionTrace.none())
        return;
    f.TraceActive = true;
    // Kept traces go on growing; with none kept yet a table is still needed to record.
    if (!f.TracesNonRafraichies || !f.TableTraces)
        InitTraces(f);
    MarqueObjetsTraces(f);
}

void ModeTraceALaDemande(Figure& f) {
    if (f.TraceDemandeActive || f.SelectionTrace.none())
        return;
    f.TraceDemandeActive = true;
    // "Ne pas rafraîchir les traces" keeps the traces of either mode.
    if (!f.TracesNonRafraichies || !f.TableTraces)
        InitTraces(f);
}

void SortModeTrace(Figure& f) {
    if (!EnTrace(f))
        return;
    f.TraceActive = false;
    f.TraceDemandeActive = false;
    // Objects 1 to 8 may have been marked too; none keeps the bit.
    for (int i = 1; i <= f.NombreObjets; ++i)
        f.ObjetsFigure[static_cast<std::size_t>(i)].StyleObjet &=
            static_cast<std::uint16_t>(~kStyleTrace);
    LibereTraces(f);
    Redessine(f);
}

void SelectionTraceCommande(Figure& f, int i) {
    const int n = f.ObjetsFigure[static_cast<std::size_t>(i)].NombreAntecedents;
    for (int k = 1; k <= n; ++k)
        f.SelectionTrace.set(Antecedent(f, i, k));
}

void EnregistreTrace(Figure& f, int i) {
    if (!f.TableTraces || !f.TableDessins || i < 9 || i > 255)
        return;
    const DessinObjet* d = f.TableDessins->Dessins[static_cast<std::size_t>(i)].get();
    auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
    if (!d || !LaisseTrace(o.StyleObjet))
        return;
    auto& table = *f.TableTraces;
    if (table.NombreEnregistrements < kMaxEnregistrements)
        ++table.NombreEnregistrements;
    auto& tampon = table.Tampons[static_cast<std::size_t>(i)];
    // A number reused by an object of another genre never inherits its ring.
    if (tampon && tampon->Genre != o.GenreObjet)
        tampon.reset();
    if (!tampon)
        tampon = AlloueTamponTrace(o.GenreObjet);
    if (tampon && CopieEntree(*tampon, *d, static_cast<std::size_t>(tampon->Suivant - 1))) {
        const int capacite = CapaciteTrace(tampon->Genre);
        if (tampon->Nombre < capacite)
            ++tampon->Nombre;
        tampon->Suivant =
            static_cast<std::int16_t>(tampon->Suivant >= capacite ? 1 : tampon->Suivant + 1);
    }
    // One drawing per marking on demand; continuous mode, when on too, goes on
    // recording every step.
    if (f.TraceDemandeActive && !f.TraceActive)
        o.StyleObjet &= static_cast<std::uint16_t>(~kStyleTrace);
}

void RecaleTraces(Figure& f) {
    if (!f.TableTraces || !(f.UniteReferencePrecedente > 0))
        return;
    const Real6 r = f.UniteReference / f.UniteReferencePrecedente;
    const Recalage p{r, f.LargeurFenetre / 2.0 - r * f.LargeurPrecedente / 2.0,
                     f.HauteurFenetre / 2.0 - r * f.HauteurPrecedente / 2.0};
    for (auto& tampon : f.TableTraces->Tampons) {
        if (!tampon)
            continue;
        const auto n = static_cast<std::size_t>(tampon->Nombre);
        std::visit(
            [&](auto& v) {
                for (std::size_t k = 0; k < n && k < v.size(); ++k) {
                    auto& e = v[k];
                    using T = std::decay_t<decltype(e)>;
                    if constexpr (std::is_same_v<T, Pixel16>) {
                        p(e.x, e.y);
                    } else if constexpr (std::is_same_v<T, DessinQuatre>) {
                        p(e.X1, e.Y1), p(e.X2, e.Y2);
                    } else if constexpr (std::is_same_v<T, DessinArc>) {
                        p(e.Boite.gauche, e.Boite.haut), p(e.Boite.droite, e.Boite.bas);
                        p(e.X3, e.Y3), p(e.X4, e.Y4);
                    } else if constexpr (std::is_same_v<T, DessinPolygone>) {
                        for (int s = 0; s < e.NombreSommets; ++s)
                            p(e.Sommets[static_cast<std::size_t>(s)].x,
                              e.Sommets[static_cast<std::size_t>(s)].y);
                    } else if (e) {
                        // The sub-pixel bits stay as they are.
                        const int m = std::clamp<int>(e->NombrePoints, 0, 1000);
                        for (int s = 0; s < m; ++s) {
                            auto& pt = e->Points[static_cast<std::size_t>(s)];
                            std::int16_t x = pt.x, y = pt.y; // packed: no reference to the fields
                            p(x, y);
                            pt.x = x, pt.y = y;
                        }
                    }
                }
            },
            tampon->Entrees);
    }
}

} // namespace kormila
