/*
 * Executes one recognised line of a figure description by its model number. ExecuteLigneReconnue
 * looks the number up in a handler table built once: entries from kReglages override defaults
 * chosen by range, which send a model either to object definition or to history actions. Each
 * handler reads the line's captures, evaluates data in the line's mode, and then changes the
 * figure or reports an error through Signale, SignaleAvec or Arrete. Some handlers set l.Erreur
 * directly to mark the line as deferred, a comment, an interface description or a prototype start.
 * When the line does not execute at once, immediate-only history models are skipped.
 */
#include "line_handlers.h"

#include <array>
#include <cmath>
#include <string>

#include "accessors.h"
#include "catalogue.h"
#include "computation.h"
#include "creation_engine.h"
#include "creation_services.h"
#include "datum_values.h"
#include "error_report.h"
#include "host_messages.h"
#include "interpreter.h"
#include "line_support.h"
#include "names_resolution.h"
#include "option_numbers.h"
#include "pilot_marking.h"
#include "pools.h"
#include "real_maths.h"
#include "resource_text.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

// Error numbers reported by the handlers; kSeuil is the boundary above which the datum text is
// attached to an error before it is reported.
constexpr std::uint16_t kSeuil = 516;
constexpr std::uint16_t kDonneeIncorrecte = 517;
constexpr std::uint16_t kSaturee = 519;
constexpr std::uint16_t kNombreIncorrect = 531;
constexpr std::uint16_t kNonLibre = 588;
constexpr std::uint16_t kAffectation = 589;
constexpr std::uint16_t kNonModifiable = 590;
constexpr std::uint16_t kNonExecutable = 602;
constexpr std::uint16_t kNonDessinable = 603;
constexpr std::uint16_t kMotNonReconnu = 604;
constexpr std::uint16_t kLibreBloque = 605;
constexpr std::uint16_t kValeurIncorrecte = 608;

// Attribute words read by the keyboard-step line.
constexpr std::uint16_t kMotModifiable = 2295;
constexpr std::uint16_t kMotNonModifiable = 2296;
constexpr std::uint16_t kMotFenetre = 2297;
constexpr std::uint16_t kMotNonDessine = 2290;
constexpr std::uint16_t kMotDessine = 2307;
constexpr std::uint16_t kMotLargeurImage = 2316;
constexpr std::uint16_t kMotCouleur = 2319;
constexpr std::uint16_t kMotLaFenetre = 2320;

using Gestionnaire = void (*)(Figure&, LignePhrase&);

// Redraws the whole figure only when the line asks for it and the view provides the callback.
void Redessine(Figure& f, const LignePhrase& l) {
    if (l.Redessiner && Vue().RedessineBrutal)
        Vue().RedessineBrutal(f);
}

// The value of a datum; false after an error shown.
bool Valeur(Figure& f, LignePhrase& l, std::string_view texte, Real6& v) {
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, texte, l.Mode, v, erreur);
    if (erreur) {
        // Any nonzero error stops the line, with the datum text as the error's argument.
        Argument(texte);
        Signale(f, l, erreur);
        return false;
    }
    return true;
}

// The same where only errors above 516 stop: a lower one stays in the line
// as a warning, with the value found (0 after a warning of the datum).
bool ValeurAvertie(Figure& f, LignePhrase& l, std::string_view texte, Real6& v) {
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, texte, l.Mode, v, erreur);
    if (erreur > kSeuil)
        Argument(texte);
    return !Arrete(f, l, erreur);
}

// The raw line after its first ":" and the blank written after it, blanks and
// case as written; a text written right after the ":" keeps its first character.
std::string_view ApresDeuxPoints(const LignePhrase& l) {
    const auto ligne = l.Ligne.view();
    auto p = ligne.find(':');
    if (p == std::string_view::npos)
        return {};
    ++p;
    // Only one blank is skipped: "a:  b" keeps " b", and a line without ":" gives an empty view.
    if (p < ligne.size() && ligne[p] == ' ')
        ++p;
    return ligne.substr(p);
}

using Resolution = void (*)(const Figure&, std::string_view, std::uint8_t, int&, std::uint16_t&);

// The object capture 1 names, which becomes NomCree; 0 after an error shown.
int ObjetDeLaLigne(Figure& f, LignePhrase& l, Resolution resout) {
    // NomCree is set before resolution and cut to 10 characters; callers later pass it to
    // SignaleAvec when an object is refused.
    l.NomCree = core::CountedString<10>::from(Capture(l, 1), core::Overflow::Cut);
    int i = 0;
    std::uint16_t erreur = 0;
    resout(f, Capture(l, 1), l.Mode, i, erreur);
    if (Arrete(f, l, erreur) || !ObjetValide(f, i))
        return 0;
    return i;
}

// For command 178, capture 1 is replaced by the raw text after the colon, so its blanks and case
// survive. A failed creation sets the line's error; a successful one records both creation flags
// and may redraw.
void DefinitionObjet(Figure& f, LignePhrase& l) {
    l.CodeLigne = CommandeDeModele(l.NumeroModele);
    if (l.CodeLigne == 178)
        l.Captures[1] = TexteDe(ApresDeuxPoints(l));
    ListeDonnees(l);
    bool invalide = false, second = false;
    std::uint16_t erreur = 0;
    if (!CreeObjetDePhrase(f, l.DonneesJointes.view(), l.Mode, l.CodeLigne, l.NomCree, invalide,
                           second, &erreur)) {
        l.Erreur = ErreurDePhrase(erreur);
        return;
    }
    l.DrapeauxCreation = {invalide, second};
    Redessine(f, l);
}

// Indices 1–3 and protected objects above index 8 are refused. The style is reset to its default
// for the object's kind, then each word is applied in turn, so any attribute not written returns
// to the default. An unknown word stops the line there, with earlier words already applied. A hide
// or show word on object 4 also hides or shows objects 1–3, and a curve that goes from hidden to
// drawn is recomputed.
void AttributsObjet(Figure& f, LignePhrase& l) {
    const int i = ObjetDeLaLigne(f, l, NumeroDonnee);
    if (i == 0)
        return;
    ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    if (!EstDessinable(o))
        return SignaleAvec(f, l, kNonDessinable, l.NomCree.view());
    if (i <= 3 || (i > 8 && EstProtege(o)))
        return SignaleAvec(f, l, kNonModifiable, l.NomCree.view());
    Texte mots = TexteDe(Capture(l, 2));
    OteEspacesExtremes(mots);
    const bool etaitCache = !EstDessine(o.StyleObjet);
    o.StyleObjet = StyleInitialAttributs(o.GenreObjet, o.CodeConstruction);
    o.EstCourbe = o.GenreObjet == 16;
    while (!mots.empty()) {
        core::CountedString<80> mot;
        std::uint16_t code = 0;
        AttributSuivant(mots, mot, code);
        if (code == 0)
            return SignaleAvec(f, l, kMotNonReconnu, mot.view());
        AppliqueMotAttribut(code, o.StyleObjet, o.EstCourbe);
        if (i == 4 && (code == kMotNonDessine || code == kMotDessine))
            for (int axe = 1; axe <= 3; ++axe) {
                auto& style = f.ObjetsFigure[std::size_t(axe)].StyleObjet;
                style = code == kMotNonDessine ? (style | kStyleCache)
                                               : static_cast<std::uint16_t>(style & ~kStyleCache);
            }
    }
    if (o.EstCourbe && etaitCache && EstDessine(o.StyleObjet))
        CalculeObjet(f, i);
    Redessine(f, l);
}

// Evaluates one or two values from captures 2 and 3 (b stays 0 without capture 3) and checks them
// against the free object's code. Codes 3, 4 and 8 refuse a bound parameter, code 5 needs a ≥ 0,
// and codes 2, 112 and 116 need whole numbers, which are then rounded. Codes 74 and 75 convert the
// values through AffecteObjetLibre. Accepted values are assigned through a one-object set.
void ParametresObjetLibre(Figure& f, LignePhrase& l) {
    const int i = ObjetDeLaLigne(f, l, ObjetLibreDonnee);
    if (i == 0)
        return;
    Real6 a = 0, b = 0;
    for (int k = 2; k <= 3 && k <= l.NombreCaptures; ++k) {
        std::uint16_t erreur = 0;
        CalculValeurDonnee(f, Capture(l, k), l.Mode, k == 2 ? a : b, erreur);
        if (erreur > kSeuil)
            Argument(Capture(l, 1));
        if (Arrete(f, l, erreur))
            return;
    }
    bool ok = true;
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    switch (o.CodeConstruction) {
    case 4:
    case 8:
        ok = !BorneParametre(a);
        break;
    case 3:
        ok = !BorneParametre(a) && !BorneParametre(b);
        break;
    case 5:
        ok = a >= 0;
        break;
    case 2:
        ok = EstEntier(a) && EstEntier(b);
        a = Nint(a);
        b = Nint(b);
        break;
    case 112:
    case 116:
        ok = EstEntier(a);
        a = Nint(a);
        break;
    case 74:
    case 75: {
        std::uint16_t e = 0;
        Real6 p1 = 0, p2 = 0;
        AffecteObjetLibre(f, i, a, b, p1, p2, e);
        ok = e == 0;
        a = p1;
        b = p2;
        break;
    }
    default:
        break;
    }
    if (!ok)
        return SignaleAvec(f, l, kAffectation, Capture(l, 1));
    Ensemble seul;
    seul.set(std::size_t(i));
    const Real6 valeurs[2] = {a, b};
    AffecteObjetsLibres(f, seul, valeurs, 2, l.Redessiner);
}

// Points below index 9 are refused. The point's entry in the name pool becomes its name followed
// by a blank and up to 80 characters of the line's text, or just the name when the text equals it.
// Model 2005 sets kStyleRempli and the other models clear it.
void AfficheALaPlace(Figure& f, LignePhrase& l) {
    int i = 0;
    std::uint16_t erreur = 0;
    PointDonnee(f, Capture(l, 1), l.Mode, i, erreur);
    if (erreur == 0 && i < 9)
        erreur = kDonneeIncorrecte;
    if (erreur > kSeuil || !ObjetValide(f, i))
        return SignaleAvec(f, l, erreur ? erreur : kDonneeIncorrecte, Capture(l, 1));
    const std::string_view texte = ApresDeuxPoints(l);
    if (texte.size() + f.NomsUtilises + 1 > kLimiteNoms)
        return SignaleAvec(f, l, kSaturee, texte);
    const Nom80 nom = NomObjet(f, i);
    std::string entree(nom.view());
    if (texte != nom.view()) {
        entree += ' ';
        entree += texte.substr(0, 80);
    }
    ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    // The old entry leaves the pool; the names after it move down.
    const std::size_t debut = o.PositionNom, longueur = debut >= 1 ? o.LongueurNom : 0;
    // With 20 characters used and an old entry of 5 at position 6, characters 11..20 move to
    // 6..15, the count drops to 15 and the new entry starts at 16.
    for (std::size_t k = debut; longueur && k + longueur <= f.NomsUtilises; ++k)
        f.PoolNoms[k] = f.PoolNoms[k + longueur];
    f.NomsUtilises = static_cast<std::uint16_t>(f.NomsUtilises - longueur);
    for (int j = 9; j <= f.NombreObjets; ++j) {
        auto& autre = f.ObjetsFigure[std::size_t(j)];
        if (j != i && autre.PositionNom > debut)
            autre.PositionNom = static_cast<std::uint16_t>(autre.PositionNom - longueur);
    }
    o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
    o.LongueurNom = static_cast<std::uint8_t>(entree.size());
    for (char c : entree)
        f.PoolNoms[++f.NomsUtilises] = c;
    if (l.NumeroModele == 2005)
        o.StyleObjet |= kStyleRempli;
    else
        o.StyleObjet = static_cast<std::uint16_t>(o.StyleObjet & ~kStyleRempli);
    Redessine(f, l);
}

// Only whole periods from 50 to 60000 are accepted; the period is stored and the clock is marked
// to be started.
void PeriodeHorlogeLigne(Figure& f, LignePhrase& l) {
    Real6 v = 0;
    if (!Valeur(f, l, Capture(l, 1), v))
        return;
    if (!EstEntier(v) || Nint(v) < 50 || Nint(v) > 60000)
        return SignaleAvec(f, l, kValeurIncorrecte, Capture(l, 1));
    f.PeriodeHorloge = static_cast<std::uint16_t>(Nint(v));
    f.HorlogeADemarrer = true;
}

// Reads the left edge, right edge and top; the scale s maps the window width to 200 units. With
// xmin −10, xmax 10 and ymax 10, s is 10 and both offsets are 0. Both the frame and its initial
// copy receive it, then the view recomputes framing if it can and curves are recomputed.
void PositionRoxyLigne(Figure& f, LignePhrase& l) {
    Real6 xmin = 0, xmax = 0, ymax = 0;
    if (!ValeurAvertie(f, l, Capture(l, 1), xmin) || !ValeurAvertie(f, l, Capture(l, 2), xmax) ||
        !ValeurAvertie(f, l, Capture(l, 3), ymax))
        return;
    if (!(xmax > xmin)) {
        ArgumentErreur1.clear();
        return Signale(f, l, kNombreIncorrect);
    }
    // An empty window keeps its last unit, as the framing computation does.
    if (f.LargeurFenetre > 0 && f.HauteurFenetre > 0)
        f.UniteReference = std::min(f.LargeurFenetre, f.HauteurFenetre) / 200.0;
    const Real6 s = 200 / (xmax - xmin);
    f.Cadrage = {s, -s * (xmin + xmax) / 2, s * (ymax - (xmax - xmin) / 2)};
    f.CadrageInitial = f.Cadrage;
    if (Vue().CalculeCadrage)
        Vue().CalculeCadrage(f);
    RecalculeCourbes(f);
    Redessine(f, l);
}

// A new selection clears the trace set first, while the continuation model adds to it; invalid or
// undrawable objects in the list are skipped without a message.
void SelectionTraceDe(Figure& f, LignePhrase& l, bool nouvelle) {
    if (nouvelle)
        f.SelectionTrace.reset();
    ListeObjets liste;
    std::uint16_t erreur = 0;
    ListeObjetsDonnee(f, Capture(l, 1), l.Mode, liste, erreur);
    if (Arrete(f, l, erreur))
        return;
    for (auto i : liste)
        if (ObjetValide(f, i) && EstDessinable(f.ObjetsFigure[i]))
            f.SelectionTrace.set(i);
}

void SelectionPourTrace(Figure& f, LignePhrase& l) {
    SelectionTraceDe(f, l, true);
}

void SuiteSelectionPourTrace(Figure& f, LignePhrase& l) {
    SelectionTraceDe(f, l, false);
}

// A blocked free object is refused; otherwise it becomes the piloted object and its dependents are
// marked.
void ObjetLibreActif(Figure& f, LignePhrase& l) {
    const int i = ObjetDeLaLigne(f, l, ObjetLibreDonnee);
    if (i == 0)
        return;
    if (LibreBloque(f.ObjetsFigure[std::size_t(i)]))
        return SignaleAvec(f, l, kLibreBloque, l.NomCree.view());
    f.ObjetPilote = static_cast<std::uint8_t>(i);
    MarqueDependantsPilote(f);
}

// The value is limited to the window height minus 10, then raised to at least 4 and rounded to the
// nearest integer.
void HauteurZoneLigne(Figure& f, LignePhrase& l) {
    Real6 v = 50;
    if (!Valeur(f, l, Capture(l, 1), v))
        return;
    // A window too low for the limit still leaves the zone its 4 pixels.
    v = std::min<Real6>(v, f.HauteurFenetre - 10);
    v = std::max<Real6>(v, 4);
    f.HauteurZoneAffichages = static_cast<std::int16_t>(std::nearbyint(v));
    Redessine(f, l);
}

void BloqueObjetsLibres(Figure& f, LignePhrase& l) {
    // The check returns 0 for a free object and kNonLibre for any other.
    DrapeauxListe(f, l, {kDrapeauBloque}, true, true, [](const ObjetFigure& o) -> std::uint16_t {
        return EstLibre(o) ? 0 : kNonLibre;
    });
}

void InterditAccesLigne(Figure& f, LignePhrase& l) {
    DrapeauxListe(f, l, {kDrapeauAccesInterdit}, true, true, kToutObjet);
}

void ProtegeObjetsLigne(Figure& f, LignePhrase& l) {
    DrapeauxListe(f, l, {kDrapeauProtege}, true, false, kToutObjet);
}

void PilotageEnBoucleLigne(Figure& f, LignePhrase& l) {
    // kDrapeauBit4 is the flag PasEffectif reads; only free variables pass the check.
    DrapeauxListe(f, l, {kDrapeauBit4}, true, false, [](const ObjetFigure& o) -> std::uint16_t {
        return EstVariableLibre(o) ? 0 : kDonneeIncorrecte;
    });
}

void ProtegeRappelLimiteLigne(Figure& f, LignePhrase& l) {
    DrapeauxListe(f, l, {kDrapeauProtege, kDrapeauRappelLimite}, true, false, kToutObjet);
}

void ProtegeSaufRedefinitionLigne(Figure& f, LignePhrase& l) {
    Ensemble ensemble;
    std::uint16_t erreur = 0;
    EnsembleObjetsDonnee(f, Capture(l, 1), l.Mode, ensemble, erreur);
    if (Arrete(f, l, erreur))
        return;
    // Both the protection and the keep-on-redefinition flags are set on every object of the set,
    // from index 1 upward.
    for (int i = 1; i <= f.NombreObjets; ++i)
        if (ensemble.test(std::size_t(i))) {
            ChangeDrapeau(kDrapeauProtege, true, f.ObjetsFigure[std::size_t(i)]);
            ChangeDrapeau(kDrapeauSaufRedefinition, true, f.ObjetsFigure[std::size_t(i)]);
        }
}

// A default frame or unit: the previous one stays unless the name gives a sound object.
void ObjetParDefaut(Figure& f, LignePhrase& l, std::uint8_t genre, std::uint8_t& defaut) {
    int i = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, genre, Capture(l, 1), l.Mode, i, erreur);
    if (Arrete(f, l, erreur))
        return;
    if (ObjetValide(f, i))
        defaut = static_cast<std::uint8_t>(i);
}

void RepereParDefautLigne(Figure& f, LignePhrase& l) {
    ObjetParDefaut(f, l, 7, f.RepereParDefaut);
}

void UniteParDefautLigne(Figure& f, LignePhrase& l) {
    ObjetParDefaut(f, l, 10, f.UniteParDefaut);
}

void LimiteAuCadre(Figure& f, LignePhrase& l) {
    int cadre = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, 19, Capture(l, 1), l.Mode, cadre, erreur);
    // A frame that resolves to an invalid object ends the line without a message; each valid
    // drawable object in the list then gets the frame as its CadreLimite.
    if (Arrete(f, l, erreur) || !ObjetValide(f, cadre))
        return;
    ListeObjets liste;
    erreur = 0;
    ListeObjetsDessinablesDonnee(f, Capture(l, 2), l.Mode, liste, erreur);
    if (Arrete(f, l, erreur))
        return;
    for (auto i : liste)
        if (ObjetValide(f, i) && EstDessinable(f.ObjetsFigure[i]))
            f.ObjetsFigure[i].CadreLimite = static_cast<std::uint8_t>(cadre);
    Redessine(f, l);
}

void NomsPointsCaches(Figure& f, LignePhrase& l) {
    // Redraws only when the names were shown.
    if (!f.NomsPointsAffiches)
        return;
    f.NomsPointsAffiches = false;
    Redessine(f, l);
}

void PositionAffichage(Figure& f, LignePhrase& l) {
    int i = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, 17, Capture(l, 1), l.Mode, i, erreur);
    if (erreur) {
        Argument(Capture(l, 1));
        return Signale(f, l, erreur);
    }
    if (!ObjetValide(f, i))
        return;
    Real6 x = 0, y = 0;
    if (!Valeur(f, l, Capture(l, 2), x) || !Valeur(f, l, Capture(l, 3), y))
        return;
    // Coordinates must be whole numbers from 0 to 30000. y is then limited to the window height
    // minus 20, and x and y are raised to at least 2 and 1: in a 300-high window, 0 and 500 become
    // 2 and 280. They are stored only when the object has two value slots.
    for (int k : {2, 3}) {
        const Real6 v = k == 2 ? x : y;
        if (!EstEntier(v) || Nint(v) < 0 || Nint(v) > 30000)
            return SignaleAvec(f, l, kValeurIncorrecte, Capture(l, k));
    }
    x = Nint(x);
    y = Nint(y);
    y = std::min<Real6>(y, f.HauteurFenetre - 20);
    x = std::max<Real6>(x, 2);
    y = std::max<Real6>(y, 1);
    if (f.ObjetsFigure[std::size_t(i)].NombreValeurs >= 2) {
        SlotValeur(f, i, 1) = x;
        SlotValeur(f, i, 2) = y;
    }
    Redessine(f, l);
}

void ParametresCommande(Figure& f, LignePhrase& l) {
    int i = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, 20, Capture(l, 1), l.Mode, i, erreur);
    if (erreur)
        return Signale(f, l, erreur);
    if (!ObjetValide(f, i))
        return;
    ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    // Only objects of construction code 105 are accepted. The count of values must equal the
    // object's value count exactly, otherwise nothing is stored.
    if (o.CodeConstruction != 105)
        return SignaleAvec(f, l, kDonneeIncorrecte, Capture(l, 1));
    // A figure text writes the values separated by blanks.
    std::string liste;
    for (const auto& element : ElementsListe(Capture(l, 2)))
        liste += (liste.empty() ? "" : ";") + element;
    int n = 0;
    std::array<Real6, kMaxValeursListe + 1> valeurs{};
    ListeValeursDonnee(f, liste, l.Mode, n, valeurs, erreur);
    if (erreur)
        return Signale(f, l, erreur);
    if (n != o.NombreValeurs) {
        ArgumentErreur1.clear();
        return Signale(f, l, kNonExecutable);
    }
    for (int k = 1; k <= n; ++k)
        SlotValeur(f, i, k) = valeurs[std::size_t(k)];
}

// Each comma-separated item is trimmed, cut to 80 characters and removed from the allowed options;
// the first error stops the line, with earlier items already forbidden.
void OptionsInterditesLigne(Figure& f, LignePhrase& l) {
    std::string_view reste = Capture(l, 1);
    while (!reste.empty()) {
        const auto virgule = reste.find(',');
        Texte element = TexteDe(reste.substr(0, virgule));
        reste = virgule == std::string_view::npos ? std::string_view{} : reste.substr(virgule + 1);
        OteEspacesExtremes(element);
        const auto item = element.view().substr(0, 80);
        std::uint16_t erreur = 0;
        InterditOption(item, f.OptionsAutorisees, erreur);
        if (erreur)
            return SignaleAvec(f, l, erreur, item);
    }
}

// Builds the data for a step-change request (code 163) on the named free object. The data is
// capture 2 and ";", then one digit per recognised attribute word, then a leading "1;" or "0;"
// flag; only the first modifiability word counts. For a modifiable object with step "0.5" and no
// words, this gives "1;0.5;1". The request's error becomes the line's.
void PasPilotageLigne(Figure& f, LignePhrase& l) {
    auto demande = std::make_unique<ContexteCreation>();
    demande->ModeCreation = l.Mode;
    const int i = ObjetDeLaLigne(f, l, ObjetLibreDonnee);
    if (i == 0)
        return;
    const std::uint8_t code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    std::string donnees(Capture(l, 2));
    donnees += ';';
    demande->CodeDemande = 163;
    demande->NumeroObjet = static_cast<std::uint8_t>(i);
    demande->NouvelObjet.CodeConstruction = code;
    Texte mots = TexteDe(Capture(l, 3));
    bool modifiabiliteDite = false;
    while (!mots.empty()) {
        core::CountedString<80> mot;
        std::uint16_t mc = 0;
        AttributSuivant(mots, mot, mc);
        if (mc == 0)
            return SignaleAvec(f, l, kMotNonReconnu, mot.view());
        switch (mc) {
        case kMotModifiable:
        case kMotNonModifiable:
            if (!modifiabiliteDite)
                donnees.insert(0, mc == kMotModifiable ? "1;" : "0;");
            modifiabiliteDite = true;
            break;
        case 2298: // / arc
        case 2299: // / cercle
        case 2300: // / segment
        case 2301: // / repère de la demi-droite
        case 2302: // / Roxy
        case 2303: // en boucle
        case 2304: // / repère de la droite
            donnees += '0';
            break;
        case kMotFenetre:
            // The window word adds "1" only for codes 1 and 3 to 8 and nothing for other codes.
            if (code == 1 || (code >= 3 && code <= 8))
                donnees += '1';
            break;
        default:
            break;
        }
    }
    if (!donnees.empty() && donnees.back() == ';')
        donnees += '1';
    // The step's first two characters are taken as that flag: a line that does
    // not say it keeps the object's own, rather than losing a digit.
    if (!modifiabiliteDite)
        donnees.insert(0, f.ObjetsFigure[std::size_t(i)].Drapeaux & kDrapeauNonModifiable ? "0;"
                                                                                          : "1;");
    l.DonneesJointes = TexteDe(donnees);
    demande->DonneesCreation = l.DonneesJointes;
    ModifiePasPilotage(f, *demande);
    l.Erreur = demande->ErreurCreation;
}

// Print (2198), adjusted copy (2199) and double-frame (2200) parameters.
void ParametresSortie(Figure& f, LignePhrase& l) {
    int cadre = 0;
    // The double-frame model, and any line naming the window, keep frame 0.
    if (l.NumeroModele != 2200 && Capture(l, 4) != ChaineRessource(kMotLaFenetre).view()) {
        std::uint16_t erreur = 0;
        ObjetDonnee(f, 19, Capture(l, 4), l.Mode, cadre, erreur);
        if (erreur)
            return Signale(f, l, erreur);
        if (!ObjetValide(f, cadre))
            return;
    }
    Real6 v = 0;
    if (!Valeur(f, l, Capture(l, 3), v))
        return;
    if (!EstEntier(v) || Nint(v) < 1 || Nint(v) > 500)
        return SignaleAvec(f, l, kValeurIncorrecte, Capture(l, 3));
    std::string mode;
    // The mode is two letters: "C" or "N" from capture 1, then "F" or "U" from capture 2.
    mode += Capture(l, 1) == ChaineRessource(kMotCouleur).view() ? 'C' : 'N';
    mode += Capture(l, 2) == ChaineRessource(kMotLargeurImage).view() ? 'F' : 'U';
    const auto mm = static_cast<std::int16_t>(std::nearbyint(v));
    const auto texteMode = core::CountedString<2>::from(mode, core::Overflow::Cut);
    switch (l.NumeroModele) {
    case 2198:
        f.CadreImpression = static_cast<std::uint8_t>(cadre);
        f.MillimetresImpression = mm;
        f.ModeImpression = texteMode;
        break;
    case 2199:
        f.CadreCopie = static_cast<std::uint8_t>(cadre);
        f.MillimetresCopie = mm;
        f.ModeCopie = texteMode;
        break;
    default:
        f.MillimetresDoubleCadre = mm;
        f.ModeDoubleCadre = texteMode;
        break;
    }
}

void DoubleCadreLigne(Figure& f, LignePhrase& l) {
    std::array<Real6, 4> c{};
    std::array<long, 4> centiemes{};
    // Each of the four fractions is clamped to [0.01, 0.99] and rounded to hundredths. In a
    // 100-pixel window, 0.20 to 0.40 gives 20 × 100 = 2000 and passes. The corners are stored
    // ordered as two minima, then two maxima.
    for (int k = 1; k <= 4; ++k) {
        Real6 v = 0;
        if (!Valeur(f, l, Capture(l, k), v))
            return;
        v = std::clamp<Real6>(v, 0.01, 0.99);
        centiemes[std::size_t(k - 1)] = std::lround(v * 100);
        c[std::size_t(k - 1)] = Real6(centiemes[std::size_t(k - 1)]) / 100;
    }
    // Measured in whole hundredths, so that a frame of exactly 20 pixels passes.
    if (std::labs(centiemes[2] - centiemes[0]) * f.LargeurFenetre < 2000 ||
        std::labs(centiemes[3] - centiemes[1]) * f.HauteurFenetre < 2000)
        return SignaleAvec(f, l, kValeurIncorrecte, l.Ligne.view());
    f.CoinsDoubleCadre = {std::min(c[0], c[2]), std::min(c[1], c[3]), std::max(c[0], c[2]),
                          std::max(c[1], c[3])};
    Redessine(f, l);
}

// The first datum must be a free object of code 1 and the second a point. Only the stuck target is
// recorded here; PiloteClavier and ColleLesPoints use it.
void CollePointLigne(Figure& f, LignePhrase& l) {
    int i = 0, j = 0;
    std::uint16_t erreur = 0;
    ObjetLibreDonnee(f, Capture(l, 1), l.Mode, i, erreur);
    if (erreur == 0 && ObjetValide(f, i) && f.ObjetsFigure[std::size_t(i)].CodeConstruction != 1)
        erreur = kNonLibre;
    if (erreur || !ObjetValide(f, i))
        return SignaleAvec(f, l, erreur ? erreur : kNonLibre, Capture(l, 1));
    PointDonnee(f, Capture(l, 2), l.Mode, j, erreur);
    if (erreur || !ObjetValide(f, j))
        return SignaleAvec(f, l, erreur ? erreur : kDonneeIncorrecte, Capture(l, 2));
    f.ObjetsFigure[std::size_t(i)].PointColle = static_cast<std::uint8_t>(j);
}

// Only the first activation posts the command.
void ImportationActive(Figure& f, LignePhrase&) {
    if (f.ImportActif)
        return;
    f.ImportActif = true;
    PosteCommande(f, 160, kMarqueSansBascule);
}

// Outside immediate execution the line is deferred. Models 2215 and 2216 do nothing while a trace
// is active or requested, and 2216 sends its command where the others post theirs. Model 2219
// needs a host window and an inactive clock, and starts the timer with PeriodeHorloge.
void Demarrage(Figure& f, LignePhrase& l) {
    if (!ExecutionImmediate) {
        l.Erreur = kLigneDifferee;
        return;
    }
    switch (l.NumeroModele) {
    case 2215:
        if (!f.TraceActive && !f.TraceDemandeActive) {
            if (Vue().ModeTrace)
                Vue().ModeTrace(f);
            PosteCommande(f, 129, kMarqueSansBascule);
        }
        break;
    case 2216:
        if (!f.TraceActive && !f.TraceDemandeActive) {
            if (Vue().ModeTraceALaDemande)
                Vue().ModeTraceALaDemande(f);
            EnvoieCommande(f, 130, kMarqueSansBascule);
        }
        break;
    case 2219:
        if (!f.HorlogeActive && f.FenetreHote) {
            if (Fenetres().SetTimer)
                Fenetres().SetTimer(f.FenetreHote, kMinuterieHorloge, f.PeriodeHorloge);
            f.HorlogeActive = true;
            PosteCommande(f, 147, kMarqueSansBascule);
        }
        break;
    default: // 2220
        PosteCommande(f, 125, 0);
        break;
    }
}

// Lines whose actions belong to the construction history.
void ActionHistorique(Figure& f, LignePhrase& l) {
    if (Historique().ExecuteAction) {
        Historique().ExecuteAction(f, l);
        return;
    }
    // Without the history's actions a start-up line waits as it is; any other
    // line cannot be executed.
    if (!ExecutionImmediate && (l.NumeroModele == 2217 || l.NumeroModele == 2218)) {
        l.Erreur = kLigneDifferee;
        return;
    }
    ArgumentErreur1.clear();
    Signale(f, l, kNonExecutable);
}

// Binds one model number to its handler; these entries override the range defaults.
struct Reglage {
    std::uint16_t modele;
    Gestionnaire gestionnaire;
};

// Handler for recognised lines that have nothing to do.
void Rien(Figure&, LignePhrase&) {}

const Reglage kReglages[] = {
    {2000, AttributsObjet},
    {2001, ParametresObjetLibre},
    {2002, ParametresObjetLibre},
    {2004, AfficheALaPlace},
    {2005, AfficheALaPlace},
    {2172, PeriodeHorlogeLigne},
    {2173, [](Figure& f, LignePhrase&) { f.DegresParDefaut = true; }},
    {2174, [](Figure& f, LignePhrase&) { f.CadrageBloque = true; }},
    {2175, PositionRoxyLigne},
    {2176, Rien},
    {2177, SelectionPourTrace},
    {2178, ObjetLibreActif},
    {2179, ImportationActive},
    {2180, HauteurZoneLigne},
    {2181, BloqueObjetsLibres},
    {2182, InterditAccesLigne},
    {2183, ProtegeObjetsLigne},
    {2184, RepereParDefautLigne},
    {2185, UniteParDefautLigne},
    {2186, LimiteAuCadre},
    {2187, PilotageEnBoucleLigne},
    {2188, Rien},
    {2190, NomsPointsCaches},
    {2191, PositionAffichage},
    {2192, ParametresCommande},
    {2193, [](Figure&, LignePhrase& l) { l.Erreur = kLigneCommentaire; }},
    {2194, Rien},
    {2195, OptionsInterditesLigne},
    {2196, PasPilotageLigne},
    {2197, [](Figure&, LignePhrase& l) { l.Erreur = kDescriptionInterface; }},
    {2198, ParametresSortie},
    {2199, ParametresSortie},
    {2200, ParametresSortie},
    {2201, DoubleCadreLigne},
    {2202, [](Figure&, LignePhrase& l) { l.Erreur = kDebutPrototype; }},
    {2203, Rien},
    {2204, SuiteSelectionPourTrace},
    {2205, Rien},
    {2206, ProtegeSaufRedefinitionLigne},
    {2207, ProtegeRappelLimiteLigne},
    {2208, [](Figure& f, LignePhrase&) { f.ExportationAutorisee = false; }},
    {2209, CollePointLigne},
    {2210, AfficheALaPlace},
    {2211, AfficheALaPlace},
    {2212,
     [](Figure& f, LignePhrase&) {
         f.CreationNonValides = false;
         f.NonValidesFixe = true;
     }},
    {2213,
     [](Figure& f, LignePhrase&) {
         f.CreationNonValides = true;
         f.NonValidesFixe = true;
     }},
    {2214,
     [](Figure& f, LignePhrase&) {
         f.TraitsEpais = true;
         f.DemarrageGrosCaracteres = true;
     }},
    {2215, Demarrage},
    {2216, Demarrage},
    {2217, ActionHistorique},
    {2218, ActionHistorique},
    {2219, Demarrage},
    {2220, Demarrage},
    {2221, [](Figure& f, LignePhrase&) { f.TracesNonRafraichies = true; }},
    {2242, Rien},
    {2243, Rien},
};

// Built once: object definition for 2003, 2006–2171 and from 2248 up, and history actions for
// 2222–2247, before the kReglages entries are written over them. Any other model keeps a null
// handler and is ignored.
struct TableGestionnaires {
    std::array<Gestionnaire, kNombreModeles> parModele{};

    TableGestionnaires() {
        for (int k = 0; k < kNombreModeles; ++k) {
            const int modele = kPremierModele + k;
            if (modele == 2003 || (modele >= 2006 && modele <= 2171) || modele >= 2248)
                parModele[std::size_t(k)] = DefinitionObjet;
            else if (modele >= 2222)
                parModele[std::size_t(k)] = ActionHistorique;
        }
        for (const auto& r : kReglages)
            parModele[std::size_t(r.modele - kPremierModele)] = r.gestionnaire;
    }
};

// History actions that run only while a line executes at once (not in a file).
bool ActionImmediateSeulement(std::uint16_t modele) {
    return (modele >= 2222 && modele <= 2229) || (modele >= 2231 && modele <= 2239) ||
           modele == 2241 || (modele >= 2244 && modele <= 2247);
}

} // namespace

// Models outside the table's range are ignored, as are immediate-only history actions when the
// line is not executing at once; a null handler means the line does nothing.
void ExecuteLigneReconnue(Figure& f, LignePhrase& l) {
    static const TableGestionnaires table;
    const std::uint16_t modele = l.NumeroModele;
    if (modele < kPremierModele || modele > kDernierModele)
        return;
    if (!ExecutionImmediate && ActionImmediateSeulement(modele))
        return;
    if (Gestionnaire g = table.parModele[std::size_t(modele - kPremierModele)])
        g(f, l);
}

} // namespace kormila
