#include "undo_store.h"

#include <algorithm>
#include <string>
#include <vector>

#include "figure_backup.h"
#include "figure_text_writer.h"
#include "interpreter.h"
#include "kormila.h"
#include "registry.h"
#include "services.h"

namespace kormila {
namespace {

constexpr UINT kMinuterieHorloge = 271;
// Another figure with this many snapshots gives way first; the figure in need
// keeps at least this many plus one of its own.
constexpr std::uint8_t kSeuilAutreFigure = 7;
constexpr std::uint8_t kSeuilFigure = 9;

struct Cliche {
    std::string texte;
    Figure* figure;
    // Set on the snapshot an undo or redo is about to run, so that making room
    // for the current state never evicts it.
    bool reserve = false;
};

std::vector<Cliche>& Frigo() {
    static std::vector<Cliche> frigo;
    return frigo;
}

void RetireCliche(std::size_t k) {
    auto& frigo = Frigo();
    if (k >= 1 && k <= frigo.size())
        frigo.erase(frigo.begin() + static_cast<std::ptrdiff_t>(k - 1));
}

std::size_t PremierClicheFigure(const Figure* figure) {
    const auto& frigo = Frigo();
    for (std::size_t k = 0; k < frigo.size(); ++k)
        if (frigo[k].figure == figure && !frigo[k].reserve)
            return k + 1;
    return 0;
}

// Snapshots that eviction may take: the one an undo or redo is restoring is kept.
std::uint8_t NombreClichesLibres(const Figure* figure) {
    std::uint8_t n = 0;
    for (const auto& c : Frigo())
        n = static_cast<std::uint8_t>(n + (c.figure == figure && !c.reserve));
    return n;
}

// A figure left without snapshots has nothing to undo or redo any more.
void RetirePremierClicheFigure(const Figure* figure) {
    const std::size_t k = PremierClicheFigure(figure);
    if (k == 0)
        return;
    Figure* f = Frigo()[k - 1].figure;
    RetireCliche(k);
    if (NombreClichesFigure(f) == 0) {
        f->AnnulationPossible = false;
        f->RetablissementPossible = false;
    }
}

// The text is written before anything is evicted, so that a figure that cannot
// be written whole leaves the store as it was.
bool PrendCliche(Figure& figure, const Figure& source) {
    std::string texte;
    const bool sections = TexteEnSections;
    TexteEnSections = false;
    const std::uint16_t erreur = TexteFigure(const_cast<Figure&>(source), texte);
    TexteEnSections = sections;
    if (erreur != 0)
        return false;
    while (Frigo().size() >= kMaxClichesFrigo) {
        const std::size_t avant = Frigo().size();
        LibereUnCliche(figure);
        if (Frigo().size() == avant)
            return false;
    }
    Frigo().push_back({std::move(texte), &figure});
    return true;
}

std::size_t ClicheReserve() {
    const auto& frigo = Frigo();
    for (std::size_t k = 0; k < frigo.size(); ++k)
        if (frigo[k].reserve)
            return k + 1;
    return 0;
}

// Rebuilds the figure from snapshot k, keeping the fields the user set for the
// session rather than for the figure. All or nothing: a snapshot that does not
// read back whole (its failing line was shown) leaves the figure as it was and
// the snapshot in the store, and the answer is false.
bool Restaure(Figure& f, std::size_t k) {
    const bool imageLimitee = f.ImageLimitee;
    const bool traitsEpais = f.TraitsEpais;
    const bool horlogeActive = f.HorlogeActive;
    const std::uint16_t periode = f.PeriodeHorloge;
    const bool fondBlanc = f.FondBlanc;
    // The reset clears the name but not the path; the host saves under the name.
    const auto nom = f.NomFigure;
    const std::string texte = Frigo()[k - 1].texte;
    SauveEtatFigureAvantRemise(f);
    InitialiseFigure(f);
    ExecutionImmediate = false;
    const std::uint16_t ligne = ExecuteTexteFigure(f, texte, 1);
    f.ImageLimitee = imageLimitee;
    ExecutionImmediate = true;
    if (ligne != 0) {
        RestaureEtatFigure(f);
        return false;
    }
    OublieEtatFigureEtTables();
    RetireCliche(k);
    f.HorlogeActive = horlogeActive;
    if (horlogeActive && f.PeriodeHorloge != periode && f.FenetreHote) {
        if (Fenetres().KillTimer)
            Fenetres().KillTimer(f.FenetreHote, kMinuterieHorloge);
        if (Fenetres().SetTimer)
            Fenetres().SetTimer(f.FenetreHote, kMinuterieHorloge, f.PeriodeHorloge);
    }
    f.TraitsEpais = traitsEpais;
    f.FondBlanc = fondBlanc;
    f.NomFigure = nom;
    if (Vue().AdapteFenetre)
        Vue().AdapteFenetre(f);
    f.Modifiee = true;
    return true;
}

// The store and the figure's two flags as they were before an undo or redo
// that may have to be given up.
struct EtatFrigo {
    explicit EtatFrigo(const Figure& f)
        : cliches(Frigo()), annulation(f.AnnulationPossible),
          retablissement(f.RetablissementPossible) {}
    bool Rend(Figure& f) {
        Frigo() = std::move(cliches);
        f.AnnulationPossible = annulation;
        f.RetablissementPossible = retablissement;
        return false;
    }
    std::vector<Cliche> cliches;
    bool annulation, retablissement;
};

// Files the current state with snapshot k kept out of eviction (k is found
// again afterwards); false when it could not be filed.
bool PrendClicheEnGardant(Figure& f, std::size_t& k) {
    Frigo()[k - 1].reserve = true;
    const bool pris = PrendCliche(f, f);
    k = ClicheReserve();
    Frigo()[k - 1].reserve = false;
    return pris;
}

[[maybe_unused]] const bool lieAuChargement = (Annulation().MetAuFrigo = &MetAuFrigo, true);

} // namespace

void InitFrigo() {
    Frigo().clear();
}

std::uint8_t NombreClichesFigure(const Figure* figure) {
    if (!figure)
        return 0;
    std::uint8_t n = 0;
    for (const auto& c : Frigo())
        n = static_cast<std::uint8_t>(n + (c.figure == figure));
    return n;
}

std::size_t DernierClicheFigure(const Figure* figure) {
    const auto& frigo = Frigo();
    for (std::size_t k = frigo.size(); k >= 1; --k)
        if (frigo[k - 1].figure == figure)
            return k;
    return 0;
}

std::size_t NombreClichesFrigo() {
    return Frigo().size();
}

void OublieClichesFigure(const Figure* figure) {
    while (std::size_t k = DernierClicheFigure(figure))
        RetireCliche(k);
}

void OublieRetablissement(const Figure& figure) {
    RetireCliche(DernierClicheFigure(&figure));
}

// The open figures count in registry order; a figure outside the registry
// (a temporary or prototype figure) counts after them, in the order of its
// oldest snapshot, so that its snapshots can always be evicted too.
void LibereUnCliche(const Figure& figure) {
    std::vector<const Figure*> ordre(ListeFigures.Figures.begin(),
                                     ListeFigures.Figures.begin() + ListeFigures.Nombre);
    for (const auto& c : Frigo())
        if (std::find(ordre.begin(), ordre.end(), c.figure) == ordre.end())
            ordre.push_back(c.figure);
    const Figure* autre = nullptr;
    std::uint8_t m = 0;
    for (const Figure* candidat : ordre) {
        if (candidat == &figure)
            continue;
        const std::uint8_t n = NombreClichesLibres(candidat);
        if (n > m) {
            m = n;
            autre = candidat;
        }
    }
    if (m >= kSeuilAutreFigure)
        RetirePremierClicheFigure(autre);
    else if (NombreClichesFigure(&figure) >= kSeuilFigure)
        RetirePremierClicheFigure(&figure);
    else if (m > 0)
        RetirePremierClicheFigure(autre);
    else
        RetirePremierClicheFigure(&figure);
}

bool MetAuFrigo(Figure& figure, const Figure& source) {
    // The snapshot is written first: a change that cannot be filed keeps the redo.
    if (!PrendCliche(figure, source))
        return false;
    Cliche nouveau = std::move(Frigo().back());
    Frigo().pop_back();
    if (figure.RetablissementPossible) {
        RetireCliche(DernierClicheFigure(&figure));
        figure.RetablissementPossible = false;
    }
    Frigo().push_back(std::move(nouveau));
    figure.AnnulationPossible = true;
    return true;
}

bool AnnuleAction(Figure& f) {
    if (!f.AnnulationPossible)
        return false;
    EtatFrigo avant(f);
    std::size_t k = DernierClicheFigure(&f);
    if (k != 0 && f.RetablissementPossible) {
        RetireCliche(k);
        f.RetablissementPossible = false;
        k = DernierClicheFigure(&f);
    }
    if (k == 0) {
        f.AnnulationPossible = false;
        return false;
    }
    // When the current state cannot be filed the undo still runs, without a redo.
    const bool pris = PrendClicheEnGardant(f, k);
    const bool autres = NombreClichesFigure(&f) > 1;
    if (!Restaure(f, k))
        return avant.Rend(f);
    f.RetablissementPossible = pris;
    f.AnnulationPossible = autres;
    return true;
}

bool AnnuleAnnulation(Figure& f) {
    if (!f.RetablissementPossible)
        return false;
    std::size_t k = DernierClicheFigure(&f);
    if (k == 0) {
        f.RetablissementPossible = false;
        return false;
    }
    EtatFrigo avant(f);
    PrendClicheEnGardant(f, k);
    f.RetablissementPossible = false;
    if (!Restaure(f, k))
        return avant.Rend(f);
    f.AnnulationPossible = true;
    return true;
}

} // namespace kormila

KORMILA_API KormilaBool METAUFRIGO(KormilaFigure* figure, KormilaFigure* source) {
    if (!figure || !source)
        return false;
    return kormila::MetAuFrigo(*figure, *source) ? 1 : 0;
}
