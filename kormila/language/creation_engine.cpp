/*
 * Creates and redefines objects from a ContexteCreation. CreationObjet fills NouvelObjet from the
 * catalogue line of its code, then turns a multiple request (free points, two intersections,
 * images of two lists) into repeated CreationGenerique runs, each started again from the prepared
 * entry. CreationGenerique analyses the data, stores the object once every pool is known to fit,
 * and runs the checks; for a redefinition the figure is saved first and restored on refusal.
 * Errors below kLimiteInvalide, and accepted invalid objects, count as warnings and are cleared.
 * The globals at the top carry interactive style and the intersection choice between calls, and
 * InitUniteCreation resets them.
 */
#include "creation_engine.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accessors.h"
#include "analysis_commands.h"
#include "catalogue.h"
#include "computation.h"
#include "error_report.h"
#include "figure_backup.h"
#include "figure_text_writer.h"
#include "kormila/dialog_description.h"
#include "name_rules.h"
#include "pilot_marking.h"
#include "pools.h"
#include "resource_text.h"
#include "services.h"
#include "string_utils.h"
#include "style.h"

namespace kormila {

// Style, flags and frame given to drawable objects made in interactive mode.
std::uint16_t StyleInteractif = 0;
std::uint16_t DrapeauxInteractifs = 0;
std::uint8_t CadreInteractif = 0;
// Set by CreationDeuxIntersections for each part; CreationGenerique sets kDrapeauBit4 on a code-14
// or code-16 object while it is true.
bool PremiereIntersection = false;

namespace {

constexpr std::uint16_t kMotifNonPrecise = 416;
constexpr std::uint16_t kLimiteInvalide = 516;
constexpr std::uint16_t kCreationNonValidesInterdite = 515;
constexpr std::uint16_t kExisteDeja = 522;
constexpr std::uint16_t kDonneeManquante = 523;
constexpr std::uint16_t kDroiteAvecRepere = 527;
constexpr std::uint16_t kDoitResterLibre = 530;
constexpr std::uint16_t kPiloteVariable = 538;
constexpr std::uint16_t kCreeDeuxFois = 543;
constexpr std::uint16_t kTropDeCreations = 553;
constexpr std::uint16_t kNomSansLettre = 622;
constexpr std::uint16_t kNomGenant = 560;
constexpr std::uint16_t kListesInegales = 586;
constexpr std::uint16_t kTitreNonValide = 595;
constexpr std::uint16_t kPasParametreModifiable = 612;
constexpr std::uint16_t kNomDeuxSens = 631;
constexpr std::uint16_t kRedefinitionIncompatible = 637;
constexpr std::uint16_t kConfirmeCreation = 4752;
// Value of the Windows stop-icon message-box flag.
constexpr UINT kMB_ICONSTOP = 0x0010;

// Errors from kLimiteInvalide on stop the creation; smaller ones are warnings.
bool Saine(const ContexteCreation& d) {
    return d.ErreurCreation < kLimiteInvalide;
}

// A request refused before anything is made.
void RefuseDemande(Figure& f, ContexteCreation& d, std::uint16_t erreur) {
    d.ErreurCreation = erreur;
    SignaleErreurCreation(f.FenetreHote, d.ErreurCreation, {}, f.CreationNonValides);
}

bool SurDeuxPoints(std::uint8_t code) {
    return code == 38 || code == 46 || code == 47;
}

bool CodeDessinable(std::uint8_t code) {
    const auto ligne = LigneCommande(code);
    return ligne && ligne->dessine;
}

std::string Chaine(const Nom80& n) {
    return std::string(n.view());
}

// The half-plane filling that no object of the figure uses yet.
void HachureParDefaut(const Figure& f, ObjetFigure& o) {
    // libre is indexed by command − 34. Bits 4–7 of each object's style give a filling number 1–6,
    // which the table turns into a command. The first free command from 34 to 39 is applied, or 34
    // when all are used. Example: fillings 1 and 5 in use take 37 and 34, so 35 is chosen.
    bool libre[6] = {true, true, true, true, true, true}; // commands 34..39
    constexpr int kCommandeDeRemplissage[7] = {0, 37, 38, 39, 36, 34, 35};
    for (int i = 1; i <= f.NombreObjets; ++i) {
        const int v = (f.ObjetsFigure[i].StyleObjet >> 4) & 0x0F;
        if (v >= 1 && v <= 6)
            libre[kCommandeDeRemplissage[v] - 34] = false;
    }
    int commande = 34;
    for (int k = 0; k < 6; ++k)
        if (libre[k]) {
            commande = 34 + k;
            break;
        }
    AppliqueStyle(commande, o.StyleObjet, o.EstCourbe);
}

// Counts come from the catalogue line of the code and stay as they were when there is none. Style
// bits are set only for drawable codes, on top of the given style cell.
void PrepareNouvelObjet(const Figure& f, ContexteCreation& d, std::uint16_t cellule) {
    ObjetFigure& o = d.NouvelObjet;
    o.CadreLimite = 0;
    o.UniteObjet = 0;
    o.StyleObjet = 0;
    o.Drapeaux = 0;
    o.NombrePoints = 0;
    o.PremierPoint = 0;
    o.MotifNonValidite = 0;
    o.PointColle = 0;
    const std::uint8_t code = o.CodeConstruction;
    const auto ligne = LigneCommande(code);
    if (ligne) {
        o.GenreObjet = ligne->genre;
        o.NombreAntecedents = ligne->antecedents;
        o.NombreValeurs = ligne->valeurs;
        o.NombreExpressions = ligne->expressions;
    }
    if (!ligne || !ligne->dessine)
        return;
    o.EstCourbe = o.GenreObjet == 16;
    o.StyleObjet = cellule;
    if (code == 122)
        o.StyleObjet |= 0x200;
    if (o.GenreObjet == 1)
        o.StyleObjet |= 0x400;
    if (o.GenreObjet == 16 && code != 58 && code != 122)
        o.StyleObjet |= 0x800;
    if (o.GenreObjet == 21)
        HachureParDefaut(f, o);
}

// The stored name text of the new object.
Nom80 TexteNomStocke(const ContexteCreation& d) {
    // The name, followed by a space and the label when there is one, cut to what Nom80 holds.
    std::string t(d.NomNouvelObjet.view());
    if (!d.LibelleNouvelObjet.empty()) {
        t += ' ';
        t += d.LibelleNouvelObjet.view();
    }
    return Nom80::from(t, core::Overflow::Cut);
}

// What the entry will take of each pool.
struct Besoins {
    std::size_t valeurs = 0, antecedents = 0, noms = 0, points = 0, expressions = 0, textes = 0,
                listes = 0, constantes = 0;
};

Besoins BesoinsDemande(const ContexteCreation& d, const Nom80& nom) {
    const ObjetFigure& o = d.NouvelObjet;
    Besoins b;
    b.valeurs = o.NombreValeurs;
    b.antecedents = o.NombreAntecedents;
    b.noms = nom.size();
    b.points = o.NombrePoints;
    b.expressions = o.NombreExpressions;
    // Only the first kMaxFormules formulas are counted; a constant formula needs no constant
    // slots, and any other needs those from kPremiereCaseConstante up to its last one.
    for (int k = 1; k <= std::min<int>(o.NombreExpressions, kMaxFormules); ++k) {
        const FormuleCompilee& f = d.Formules[std::size_t(k)];
        b.textes += f.TexteSource.size();
        b.listes += f.LongueurCode;
        if (!f.EstConstante)
            b.constantes += std::size_t(f.DerniereConstante - (kPremiereCaseConstante - 1));
    }
    return b;
}

// What an existing object gives back when its data are removed.
Besoins BesoinsObjet(const Figure& f, int i) {
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    Besoins b;
    b.valeurs = o.NombreValeurs;
    b.antecedents = o.NombreAntecedents;
    b.noms = o.LongueurNom;
    // Points are given back only when the figure uses BlocPoints; expressions only when their
    // whole range lies within the used part.
    b.points = f.BlocPoints ? o.NombrePoints : 0;
    const std::size_t e = o.PremiereExpression, c = o.NombreExpressions;
    if (c > 0 && e >= 1 && e + c - 1 <= f.ExpressionsUtilisees) {
        b.expressions = c;
        for (std::size_t k = e; k < e + c; ++k) {
            const ExpressionObjet& x = f.ExpressionsObjets[k];
            b.textes += x.LongueurTexte;
            b.listes += x.LongueurListe;
            b.constantes += x.NombreConstantesExpr;
        }
    }
    return b;
}

bool TientDans(const Figure& f, const Besoins& n, const Besoins& rendu) {
    auto ok = [](std::size_t utilises, std::size_t libere, std::size_t demande,
                 std::size_t limite) {
        // Use minus what is freed (never below zero) plus what is asked must stay within the
        // limit. Example: 100 used, 30 freed, 50 asked, limit 120 gives 120 and fits.
        return utilises - std::min(utilises, libere) + demande <= limite;
    };
    return ok(f.ValeursUtilisees, rendu.valeurs, n.valeurs, kLimiteValeurs) &&
           ok(f.AntecedentsUtilises, rendu.antecedents, n.antecedents, kLimiteAntecedents) &&
           ok(f.NomsUtilises, rendu.noms, n.noms, kLimiteNoms) &&
           ok(f.PointsUtilises, rendu.points, n.points, kLimitePoints) &&
           ok(f.ExpressionsUtilisees, rendu.expressions, n.expressions, kLimiteExpressions) &&
           ok(f.TexteUtilise, rendu.textes, n.textes, kLimiteTextes) &&
           ok(f.ListesUtilisees, rendu.listes, n.listes, kLimiteListes) &&
           ok(f.ConstantesUtilisees, rendu.constantes, n.constantes, kLimiteConstantes);
}

// Stores the entry's data in the pools; the caller has checked that they fit.
void RangeObjet(Figure& f, ContexteCreation& d) {
    ObjetFigure& o = d.NouvelObjet;
    o.IndiceValeur = static_cast<std::uint16_t>(f.ValeursUtilisees + 1);
    for (int k = 1; k <= o.NombreValeurs; ++k)
        f.PoolValeurs[++f.ValeursUtilisees] = d.ValeursCreation[std::size_t(k)];
    o.DebutAntecedents = static_cast<std::uint16_t>(f.AntecedentsUtilises + 1);
    for (int k = 1; k <= o.NombreAntecedents; ++k)
        f.PoolAntecedents[++f.AntecedentsUtilises] = d.AntecedentsCreation.Numeros[std::size_t(k)];
    // Code 178 stores TexteObjet as its label.
    if (o.CodeConstruction == 178)
        d.LibelleNouvelObjet = d.TexteObjet;
    const Nom80 nom = TexteNomStocke(d);
    o.LongueurNom = static_cast<std::uint8_t>(nom.size());
    if (!nom.empty()) {
        o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
        for (char c : nom.view())
            f.PoolNoms[++f.NomsUtilises] = c;
    }
    if (o.NombrePoints != 0) {
        o.PremierPoint = static_cast<std::uint16_t>(f.PointsUtilises + 1);
        f.PointsUtilises = static_cast<std::uint16_t>(f.PointsUtilises + o.NombrePoints);
    }
    o.PremiereExpression = static_cast<std::uint16_t>(f.ExpressionsUtilisees + 1);
    // Expressions beyond kMaxFormules stay empty, and errors from RangeExpressions are not checked
    // here.
    for (int k = 1; k <= o.NombreExpressions; ++k) {
        const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
        f.ExpressionsObjets[e] = ExpressionObjet{};
        if (k <= kMaxFormules) {
            std::uint16_t erreur = 0;
            RangeExpressions(f, e, d.Formules[std::size_t(k)], erreur);
        }
    }
}

// Makes one object per pair of antecedents, without a name. Each object first takes the antecedent
// range from RangeObjet, whose first two slots are then overwritten with pair k. Fitting is
// checked before every object, and the run stops on a name already noted for another object.
void StockeSurDeuxPoints(Figure& f, ContexteCreation& d) {
    d.NomNouvelObjet = {};
    const Nom80 nom = TexteNomStocke(d);
    for (int k = 1; k <= d.AntecedentsCreation.Nombre; ++k) {
        if (f.NombreObjets >= kMaxObjets || !TientDans(f, BesoinsDemande(d, nom), {})) {
            d.ErreurCreation = kStructureSaturee;
            return;
        }
        RangeObjet(f, d);
        const auto& a = d.AntecedentsCreation.Numeros;
        const std::size_t p = d.NouvelObjet.DebutAntecedents;
        f.PoolAntecedents[p] = a[std::size_t(2 * k - 1)];
        f.PoolAntecedents[p + 1] = a[std::size_t(2 * k)];
        const int i = ++f.NombreObjets;
        f.ObjetsFigure[std::size_t(i)] = d.NouvelObjet;
        CalculeObjet(f, i);
        const Nom80 note = NomObjetNote(f, i);
        if (ObjetDeNom(f, note.view()) != i) {
            FixeArgument1(note.view());
            d.ErreurCreation = kCreeDeuxFois;
            return;
        }
    }
}

void StockeObjet(Figure& f, ContexteCreation& d) {
    if (SurDeuxPoints(d.NouvelObjet.CodeConstruction)) {
        StockeSurDeuxPoints(f, d);
        return;
    }
    ObjetFigure& o = d.NouvelObjet;
    d.LibelleNouvelObjet = {};
    const int numero = d.NumeroObjet;
    // Numbers within the table but past NombreObjets append a new object and raise the count by
    // one.
    if (numero < 1 || numero > kMaxObjets) {
        d.ErreurCreation = kStructureSaturee;
        return;
    }
    const bool redefinition = numero <= f.NombreObjets;
    if (redefinition) {
        const ObjetFigure& ancien = f.ObjetsFigure[std::size_t(numero)];
        // A point being redefined keeps its displayed label.
        if (ancien.GenreObjet == 1)
            d.LibelleNouvelObjet = LibelleAffiche(f, numero);
    }
    if (o.IndicePrototype == 0) {
        const std::uint8_t c = o.CodeConstruction;
        // These codes take their antecedent count from the data, and code 60 also one point per
        // antecedent.
        if (c == 25 || c == 60 || (c >= 100 && c <= 106) || c == 113) {
            o.NombreAntecedents = d.AntecedentsCreation.Nombre;
            if (c == 60)
                o.NombrePoints = d.AntecedentsCreation.Nombre;
        }
    }
    // Every pool is checked before the old data go, so a refusal changes nothing.
    std::string libelle(d.LibelleNouvelObjet.view());
    if (o.CodeConstruction == 178)
        d.LibelleNouvelObjet = d.TexteObjet;
    const Nom80 nom = TexteNomStocke(d);
    d.LibelleNouvelObjet = Nom80::from(libelle, core::Overflow::Cut);
    if (!TientDans(f, BesoinsDemande(d, nom), redefinition ? BesoinsObjet(f, numero) : Besoins{})) {
        d.ErreurCreation = kStructureSaturee;
        return;
    }
    if (redefinition) {
        const ObjetFigure ancien = f.ObjetsFigure[std::size_t(numero)];
        // The kept flags are carried over only when the old object had the same code and was free.
        if (ancien.CodeConstruction == o.CodeConstruction && EstLibre(ancien))
            o.Drapeaux =
                static_cast<std::uint16_t>((o.Drapeaux & ~(kDrapeauBit4 | kDrapeauBloque)) |
                                           (ancien.Drapeaux & (kDrapeauBit4 | kDrapeauBloque)));
        RetireDonneesObjet(f, static_cast<std::uint8_t>(numero));
        if (ancien.Drapeaux & kDrapeauSaufRedefinition)
            o.Drapeaux |= kDrapeauProtege | kDrapeauSaufRedefinition;
        // A drawable old object passes its style, curve mark and frame to the new one.
        if (CodeDessinable(ancien.CodeConstruction)) {
            o.StyleObjet = ancien.StyleObjet;
            o.EstCourbe = ancien.EstCourbe;
            o.CadreLimite = ancien.CadreLimite;
        }
    }
    RangeObjet(f, d);
    if (!redefinition)
        ++f.NombreObjets;
    f.ObjetsFigure[std::size_t(numero)] = o;
}

// Whether a is in the set EnsembleAntecedents gives for e; out-of-range numbers are never found.
bool AntecedentDirect(const Figure& f, int e, int a) {
    Ensemble s;
    EnsembleAntecedents(f, e, s);
    return a >= 0 && a < 256 && s.test(std::size_t(a));
}

bool Libre(const Figure& f, int a) {
    return EstLibre(f.ObjetsFigure[std::size_t(a)]);
}

void Refuse(ContexteCreation& d, std::uint16_t erreur, std::string_view arg1,
            std::string_view arg2 = {}) {
    FixeArgument1(arg1);
    FixeArgument2(arg2);
    d.ErreurCreation = erreur;
}

// Scans every object from 9 for commands that name a and refuses the redefinition when it breaks
// their needs; the first conflict found sets the error.
void VerifieRedefinition(Figure& f, ContexteCreation& d) {
    if (!Saine(d))
        return;
    const int a = d.NumeroObjet;
    const std::string nomA = Chaine(NomObjet(f, a));
    for (int e = 9; e <= f.NombreObjets; ++e) {
        const ObjetFigure& oe = f.ObjetsFigure[std::size_t(e)];
        switch (oe.CodeConstruction) {
        case 58:
            if (Antecedent2(f, e) == a && !PiloteBorne(f.ObjetsFigure[std::size_t(a)]))
                return Refuse(d, kPiloteVariable, nomA);
            break;
        case 105:
        case 106:
            if (AntecedentDirect(f, e, a) && !Libre(f, a))
                return Refuse(d, kDoitResterLibre, nomA);
            break;
        case 104: {
            const int cibles = (oe.NombreExpressions + oe.NombreAntecedents) / 2;
            // Only the target positions, the first cibles antecedents, must stay free.
            for (int k = 1; k <= std::min<int>(cibles, oe.NombreAntecedents); ++k)
                if (Antecedent(f, e, k) == a && !Libre(f, a))
                    return Refuse(d, kDoitResterLibre, nomA);
            break;
        }
        case 114:
            if (Antecedent1(f, e) == a && !Libre(f, a))
                return Refuse(d, kDoitResterLibre, nomA);
            break;
        case 25:
            if (AntecedentDirect(f, e, a) && !Libre(f, a))
                return Refuse(d, kRedefinitionIncompatible, nomA, Chaine(NomObjet(f, e)));
            break;
        case 100: {
            const int n = oe.NombreAntecedents;
            // Every block member must depend on some block member or source, and every source must
            // be an antecedent of some block member; otherwise the command could no longer copy
            // its block.
            const int b = std::min<int>(oe.PremierPoint, n);
            const int p = (n - b) / 2;
            bool casse = false;
            for (int k = 1; k <= b && !casse; ++k) {
                bool trouve = false;
                for (int m = 1; m <= b + p && !trouve; ++m)
                    trouve = AntecedentDirect(f, Antecedent(f, e, k), Antecedent(f, e, m));
                casse = !trouve;
            }
            for (int m = b + 1; m <= b + p && !casse; ++m) {
                bool trouve = false;
                for (int k = 1; k <= b && !trouve; ++k)
                    trouve = AntecedentDirect(f, Antecedent(f, e, k), Antecedent(f, e, m));
                casse = !trouve;
            }
            if (casse)
                return Refuse(d, kRedefinitionIncompatible, Chaine(NomObjetVec(f, a)),
                              Chaine(NomObjet(f, e)));
            break;
        }
        default:
            break;
        }
    }
}

void VerifieDroiteAvecRepere(Figure& f, ContexteCreation& d) {
    const int a = d.NumeroObjet;
    // Only objects after a are checked.
    for (int i = a + 1; i <= f.NombreObjets; ++i) {
        const std::uint8_t c = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
        if (((c == 10 || c == 112) && Antecedent1(f, i) == a) ||
            (c == 82 && Antecedent2(f, i) == a))
            return Refuse(d, kDroiteAvecRepere, Chaine(NomObjet(f, a)), Chaine(NomObjet(f, i)));
    }
}

void CreationGenerique(Figure& f, ContexteCreation& d) {
    ObjetFigure& o = d.NouvelObjet;
    if (d.ModeCreation == kModeInteractif) {
        o.Drapeaux = DrapeauxInteractifs;
        if (CodeDessinable(o.CodeConstruction)) {
            o.StyleObjet = StyleInteractif;
            o.CadreLimite = CadreInteractif;
            o.EstCourbe = o.GenreObjet == 16;
        }
    }
    d.UniteRequise = d.UniteDeclaree = false;
    AnalyseDonneesCommande(f, d);
    // Known only after analysis, which sets NumeroObjet.
    const bool redefinition = Saine(d) && d.NumeroObjet <= f.NombreObjets;
    // A refused redefinition must not leave the figure half changed (or with a
    // cycle): the old object comes back whoever asked.
    if (redefinition)
        SauveEtatFigure(f);
    // The piloted object is dropped when its new definition is not free.
    if (f.ObjetPilote != 0 && f.ObjetPilote == d.NumeroObjet && !EstLibre(o))
        f.ObjetPilote = 0;
    if (Saine(d))
        StockeObjet(f, d);
    // A definition made by hand must be one a figure text can hold, or the
    // figure could no longer be saved. Sentences read from a text are not
    // checked, so that every stored figure reads as before.
    if (Saine(d) && (d.ModeCreation == kModeInteractif || d.ModeCreation == kModeDialogue) &&
        !SurDeuxPoints(o.CodeConstruction))
        d.ErreurCreation = VerifieLigneDefinition(f, d.NumeroObjet);
    if (Saine(d) && redefinition)
        VerifieRedefinition(f, d);
    if (Saine(d) && redefinition && f.ObjetsFigure[d.NumeroObjet].GenreObjet == 3 &&
        o.CodeConstruction != 111)
        VerifieDroiteAvecRepere(f, d);
    if (Saine(d) && redefinition) {
        std::uint16_t erreur = 0;
        // A true result means the figure could not be ordered; with no code given, the error is a
        // circular definition.
        if (OrdonneObjets(f, erreur))
            d.ErreurCreation = erreur ? erreur : kDefinitionCirculaire;
    }
    if (redefinition) {
        if (Saine(d))
            OublieEtatFigure();
        else
            RestaureEtatFigure(f);
    }
    if (Saine(d) && !d.NomNouvelObjet.empty()) {
        // The object may have moved while the figure was put in order.
        const int i = ObjetDeGenreEtNom(f, o.GenreObjet, d.NomNouvelObjet.view());
        if (i != 0)
            d.NumeroObjet = static_cast<std::uint8_t>(i);
    }
    const int n = d.NumeroObjet;
    const bool existe = n >= 1 && n <= f.NombreObjets;
    if (Saine(d) && existe) {
        const std::uint8_t c = f.ObjetsFigure[std::size_t(n)].CodeConstruction;
        if ((c == 14 || c == 16) && PremiereIntersection)
            f.ObjetsFigure[std::size_t(n)].Drapeaux |= kDrapeauBit4;
        // A redefinition recomputes every object from 9 on; a new object is computed alone.
        if (redefinition)
            for (int i = 9; i <= f.NombreObjets; ++i)
                CalculeObjet(f, i);
        else
            CalculeObjet(f, n);
    }
    // Every reason an object is invalid for is a warning, a curve's point
    // count (541) too: its variable may come back in range, and a figure
    // saved in that state must read back.
    bool invalide = false;
    // An object created invalid turns its stored reason, or kMotifNonPrecise, into the error, with
    // its name as argument.
    if (d.ErreurCreation == 0 && existe && f.ObjetsFigure[std::size_t(n)].NonValide) {
        const std::uint16_t motif = f.ObjetsFigure[std::size_t(n)].MotifNonValidite;
        d.ErreurCreation = motif ? motif : kMotifNonPrecise;
        FixeArgument1(NomObjetNote(f, n).view());
        invalide = true;
    }
    // Dialogue mode reports every error; other modes report only real errors that do not come from
    // invalidity.
    if (d.ErreurCreation > 0 &&
        (d.ModeCreation == kModeDialogue || (d.ErreurCreation > kLimiteInvalide && !invalide))) {
        const Nom80 nom = existe ? NomObjetNote(f, n) : Nom80{};
        SignaleErreurCreation(f.FenetreHote, d.ErreurCreation, nom.view(), f.CreationNonValides,
                              invalide);
    }
    // After SignaleErreurCreation, a user's refusal has turned the error into kErreurRefusee,
    // which stays. An accepted invalid object has an error of 0 and is not marked InvalideCree. An
    // unreported invalid object in a mode above 1 is marked and then cleared.
    const bool avertissement =
        d.ErreurCreation < kLimiteInvalide || (invalide && d.ErreurCreation != kErreurRefusee);
    if (d.ErreurCreation > 0 && avertissement && d.ModeCreation > 1)
        d.InvalideCree = true;
    if (avertissement)
        d.ErreurCreation = 0;
}

// Runs one generic creation from the prepared entry, as each part of a
// multiple request starts afresh.
void CreationDepuis(Figure& f, ContexteCreation& d, const ObjetFigure& prepare,
                    std::string_view donnees) {
    // Each part starts from a copy of the prepared entry, so nothing from the previous part is
    // carried over.
    d.NouvelObjet = prepare;
    d.DonneesCreation = TexteDe(donnees);
    CreationGenerique(f, d);
}

void CreationPointsLibres(Figure& f, ContexteCreation& d) {
    const ObjetFigure prepare = d.NouvelObjet;
    // Names beyond the 80 characters the list may hold would be lost, or one
    // cut in two would make another point: the list is refused whole.
    std::string_view liste = d.DonneesCreation.view();
    // Trailing spaces and commas are stripped before the length is measured: "A, B," is taken as
    // "A, B".
    while (!liste.empty() && (liste.back() == ' ' || liste.back() == ','))
        liste.remove_suffix(1);
    if (liste.size() > 80)
        return RefuseDemande(f, d, kTropDeCreations);
    Texte noms = TexteDe(liste);
    for (bool premier = true;; premier = false) {
        const auto nom = PreleveNom(noms);
        if (nom.empty()) {
            // What is left and is no name goes to the name check, which
            // refuses it (no name at all is a missing datum): a request
            // that makes nothing must not pass silently.
            if (premier || !noms.empty())
                CreationDepuis(f, d, prepare, noms.view());
            return;
        }
        CreationDepuis(f, d, prepare, nom.view());
        // The first part that fails, even with a warning that is not cleared, ends the list.
        if (d.ErreurCreation != 0)
            return;
    }
}

void CreationDeuxIntersections(Figure& f, ContexteCreation& d) {
    const std::string donnees(d.DonneesCreation.view());
    // A leading '1' or '2' chooses one intersection; the two characters (digit and separator) are
    // skipped.
    if (!donnees.empty() && (donnees[0] == '1' || donnees[0] == '2')) {
        PremiereIntersection = donnees[0] == '1';
        d.DonneesCreation =
            TexteDe(std::string_view(donnees).substr(std::min<std::size_t>(2, donnees.size())));
        CreationGenerique(f, d);
        return;
    }
    const std::size_t pv = donnees.rfind(';');
    // Everything up to the last ';' is shared by both parts. Example: "c1;c2;M,N" makes M with the
    // first intersection and N with the second, each from "c1;c2;" plus its name.
    const std::string commun = pv == std::string::npos ? std::string() : donnees.substr(0, pv + 1);
    Texte reste = TexteDe(pv == std::string::npos ? donnees : donnees.substr(pv + 1));
    const auto premier = PreleveNom(reste);
    const auto second = PreleveNom(reste);
    // Two curves meet in two points named here at most; a name left over or
    // what is no name would be dropped without a word.
    if (!premier.empty() && !reste.empty())
        return RefuseDemande(f, d, PreleveNom(reste).empty() ? kNomSansLettre : kTropDeCreations);
    const ObjetFigure prepare = d.NouvelObjet;
    PremiereIntersection = true;
    CreationDepuis(f, d, prepare, commun + std::string(premier.view()));
    if (d.ErreurCreation == 0 && !second.empty()) {
        PremiereIntersection = false;
        CreationDepuis(f, d, prepare, commun + std::string(second.view()));
    }
}

void CreationImagesListes(Figure& f, ContexteCreation& d) {
    std::string donnees(d.DonneesCreation.view());
    const auto items = std::count(donnees.begin(), donnees.end(), ';') + 1;
    const std::uint8_t code = d.CodeDemande & 0xFF;
    std::string fin;
    // For these code and item-count pairs the last item is split off, ';' included and cut to 10
    // characters, and appended to every part.
    if ((code == 27 && items == 4) || (code == 30 && items == 5) || (code == 33 && items == 6) ||
        (code == 36 && items == 7)) {
        const std::size_t pv = donnees.rfind(';');
        fin = donnees.substr(pv).substr(0, 10);
        donnees.erase(pv);
    }
    const std::size_t dernier = donnees.rfind(';');
    const std::size_t avant = dernier == std::string::npos || dernier == 0
                                  ? std::string::npos
                                  : donnees.rfind(';', dernier - 1);
    // The last two ';' items are the two lists, and what comes before them is shared. Example:
    // "t;A;B" gives the shared "t;" and one creation from "t;A;B".
    const std::string commun =
        avant == std::string::npos ? std::string() : donnees.substr(0, avant + 1);
    const std::size_t debut = avant == std::string::npos ? 0 : avant + 1;
    std::string liste1 = dernier == std::string::npos || dernier < debut
                             ? donnees.substr(debut)
                             : donnees.substr(debut, dernier - debut);
    std::string liste2 = dernier == std::string::npos ? std::string() : donnees.substr(dernier + 1);
    auto nettoie = [](std::string& s) {
        std::erase_if(s, [](char c) { return c == ' ' || c == ','; });
    };
    nettoie(liste1);
    nettoie(liste2);
    Texte l1 = TexteDe(liste1), l2 = TexteDe(liste2);
    std::vector<std::pair<std::string, std::string>> paires;
    for (;;) {
        const auto a = PreleveNom(l1);
        const auto b = PreleveNom(l2);
        if (a.empty() && b.empty())
            break;
        if (a.empty() || b.empty()) {
            d.ErreurCreation = kListesInegales;
            // The error line is DerniereLigne − 1 when the first list runs out and DerniereLigne
            // when the second does, never below 0.
            if (DescriptionDialogue* dd = f.DialogueFigure; dd && dd->DerniereLigne > 0)
                dd->LigneEnErreur = static_cast<std::uint8_t>(
                    std::max(0, int(dd->DerniereLigne) + (a.empty() ? 1 : 2) - 2));
            SignaleErreurCreation(f.FenetreHote, d.ErreurCreation, {}, f.CreationNonValides);
            return;
        }
        paires.emplace_back(std::string(a.view()), std::string(b.view()));
    }
    // What is left of a list is no name; no pair at all is a missing datum.
    if (!l1.empty() || !l2.empty())
        return RefuseDemande(f, d, kNomSansLettre);
    if (paires.empty())
        return RefuseDemande(f, d, kDonneeManquante);
    const ObjetFigure prepare = d.NouvelObjet;
    for (const auto& [a, b] : paires) {
        CreationDepuis(f, d, prepare, commun + a + ";" + b + fin);
        // Warnings go on to the next pair; only a real error stops the list.
        if (d.ErreurCreation > kLimiteInvalide)
            return;
    }
}

std::string NomCourt(const Figure& f, int i) {
    // The vector name cut to 10 characters, the length names are compared on.
    return std::string(NomObjetVec(f, i).view().substr(0, 10));
}

// First character of expression k's text, or 0 when the expression or its text is missing.
char PremiereLettreExpression(const Figure& f, int b, int k) {
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(b)];
    if (k > o.NombreExpressions)
        return 0;
    const std::uint16_t e = IndiceExpression(f, b, k);
    if (e < 1 || e > f.ExpressionsUtilisees)
        return 0;
    const ExpressionObjet& x = f.ExpressionsObjets[e];
    if (x.LongueurTexte == 0 || x.DebutTexte < 1 || x.DebutTexte > kLimiteTextes)
        return 0;
    return f.PoolTextes[x.DebutTexte];
}

// Checks the objects from 9 on in order and returns the first error, with its arguments set: a
// malformed name, a one-letter genre-22 name shared as first letter by another longer name, a name
// clashing with a variable letter, or a duplicate of an earlier name.
std::uint16_t PremiereErreurNoms(const Figure& f) {
    for (int b = 9; b <= f.NombreObjets; ++b) {
        const ObjetFigure& ob = f.ObjetsFigure[std::size_t(b)];
        if (SurDeuxPoints(ob.CodeConstruction))
            continue;
        const std::string n = NomCourt(f, b);
        std::string nom = n;
        std::uint16_t erreur = 0;
        if (ob.GenreObjet == 14) {
            NomDeVec(nom, erreur);
            if (erreur) {
                FixeArgument1(n);
                return erreur;
            }
        }
        VerifieNomObjet(ob.GenreObjet, nom, erreur);
        if (erreur)
            return erreur;
        if (ob.GenreObjet == 22 && !nom.empty()) {
            for (int j = 9; j <= f.NombreObjets; ++j) {
                if (j == b)
                    continue;
                const std::string autre(NomObjet(f, j).view());
                if (autre.size() > 1 && autre[0] == nom[0]) {
                    FixeArgument1(nom);
                    FixeArgument2(autre);
                    return kNomGenant;
                }
            }
        }
        std::string reservees;
        switch (ob.CodeConstruction) {
        case 45:
        case 118:
        case 121:
            reservees = "XY";
            break;
        case 26: {
            const char p = PremiereLettreExpression(f, b, 4);
            if (p == 'X' || p == 'Y') {
                FixeArgument1(std::string(1, p));
                FixeArgument2(n);
                return kNomDeuxSens;
            }
            reservees = std::string("XY") + (p ? std::string(1, p) : std::string());
            break;
        }
        case 90:
            if (char p = PremiereLettreExpression(f, b, 1))
                reservees = std::string(1, p);
            break;
        case 120:
            if (char p = PremiereLettreExpression(f, b, 4))
                reservees = std::string(1, p);
            break;
        default:
            break;
        }
        // reservees holds the letters that the formulas of these codes take as variables; no
        // single-letter name among b and its antecedents may be one of them.
        if (!reservees.empty()) {
            Ensemble s;
            EnsembleAntecedents(f, b, s);
            s.set(std::size_t(b));
            for (int j = 1; j <= f.NombreObjets; ++j) {
                if (!s.test(std::size_t(j)))
                    continue;
                const std::string nj(NomObjet(f, j).view());
                if (nj.size() == 1 && reservees.find(nj[0]) != std::string::npos) {
                    FixeArgument1(nj);
                    FixeArgument2(n);
                    return kNomDeuxSens;
                }
            }
        }
        // Objects built on two points are skipped both here and as b.
        for (int j = 1; j < b; ++j) {
            if (SurDeuxPoints(f.ObjetsFigure[std::size_t(j)].CodeConstruction))
                continue;
            if (NomCourt(f, j) == n) {
                FixeArgument1(n);
                return kExisteDeja;
            }
        }
    }
    return 0;
}

} // namespace

void CreationObjet(Figure& f, ContexteCreation& d) {
    // In dialogue mode new drawable objects start from the figure's current style cell.
    PrepareNouvelObjet(f, d, d.ModeCreation == kModeDialogue ? f.StyleCourant : 0);
    // Prototype creations skip the multiple-request routes.
    if (d.NouvelObjet.IndicePrototype != 0) {
        CreationGenerique(f, d);
        return;
    }
    const std::uint16_t code = d.CodeDemande;
    if (code == 1)
        CreationPointsLibres(f, d);
    else if (code == 14 || code == 16)
        CreationDeuxIntersections(f, d);
    else if ((code >= 27 && code <= 37) || code == 153 || code == 177)
        CreationImagesListes(f, d);
    else if (code == 163)
        ModifiePasPilotage(f, d);
    else
        CreationGenerique(f, d);
}

std::uint16_t ErreurDePhrase(std::uint16_t erreurCreation) {
    // 519 is kept; every other error becomes 547.
    return erreurCreation == 519 ? 519 : 547;
}

bool CreeObjetDePhrase(Figure& f, std::string_view donnees, std::uint8_t mode, std::uint16_t code,
                       core::CountedString<10>& nom, bool& invalideCree, bool& secondDrapeau,
                       std::uint16_t* erreur) {
    auto d = std::make_unique<ContexteCreation>();
    d->ModeCreation = mode;
    d->DonneesCreation = TexteDe(donnees);
    d->DepuisPhrase = true;
    // The high byte of code is the prototype index and the low byte the construction code; 0x0305
    // gives prototype 3 and code 5.
    d->NouvelObjet.IndicePrototype = static_cast<std::uint8_t>(code >> 8);
    d->CodeDemande = code & 0xFF;
    d->NouvelObjet.CodeConstruction = static_cast<std::uint8_t>(code & 0xFF);
    CreationObjet(f, *d);
    if (d->ErreurCreation == 0) {
        // The display zone gets a height of 50 when the figure first gains a display.
        if (f.HauteurZoneAffichages == 0 && IlYAAffichage(f))
            f.HauteurZoneAffichages = 50;
        if (f.ObjetPilote != 0)
            MarqueDependantsPilote(f);
    }
    // The name is returned, cut to 10 characters, even when creation failed.
    nom = core::CountedString<10>::from(d->NomNouvelObjet.view(), core::Overflow::Cut);
    invalideCree = d->InvalideCree;
    secondDrapeau = d->SecondDrapeauRetour;
    if (erreur)
        *erreur = d->ErreurCreation;
    return d->ErreurCreation == 0;
}

void ModifiePasPilotage(Figure& f, ContexteCreation& d) {
    const int i = d.NumeroObjet;
    if (i < 1 || i > f.NombreObjets) {
        d.ErreurCreation = 517;
        return;
    }
    d.NouvelObjet.IndicePrototype = 0;
    std::string t(d.DonneesCreation.view());
    // A first character '0' marks the step non-modifiable, and the first two characters are
    // dropped. When a ';' follows, a last character '0' turns the loop on (inverted for codes 4, 7
    // and 8) and everything from ';' on is removed. Example: "1 0.5;0" on a code-5 object leaves
    // step "0.5" with the loop on.
    const bool nonModif = !t.empty() && t[0] == '0';
    t.erase(0, std::min<std::size_t>(2, t.size()));
    bool boucle = false;
    const std::uint8_t code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    if (const std::size_t pv = t.find(';'); pv != std::string::npos) {
        boucle = t.back() == '0';
        if (code == 4 || code == 7 || code == 8)
            boucle = !boucle;
        t.erase(pv);
    }
    d.DonneesCreation = TexteDe(t);
    // The step is expression 3 of codes 74 and 75 and expression 1 otherwise.
    const int n = (code == 74 || code == 75) ? 3 : 1;
    AnalyseDonneesCommande(f, d);
    // The analysis of 163 compiles the step as formula 1 without counting it
    // among the formulas of a new object.
    if (Saine(d) && !nonModif && !d.Formules[1].EstConstante)
        d.ErreurCreation = kPasParametreModifiable;
    if (Saine(d)) {
        const std::uint16_t e = IndiceExpression(f, i, n);
        if (e >= 1 && e <= f.ExpressionsUtilisees) {
            std::uint16_t erreur = 0;
            RangeExpressions(f, e, d.Formules[1], erreur);
            if (erreur)
                d.ErreurCreation = erreur;
        }
    }
    if (Saine(d)) {
        ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        // The step value goes into the object's last value slot.
        if (o.NombreValeurs > 0)
            SlotValeur(f, i, o.NombreValeurs) = d.ValeursCreation[1];
        ChangeDrapeau(kDrapeauBit4, boucle, o);
        ChangeDrapeau(kDrapeauNonModifiable, nonModif, o);
    }
    // The name is taken before reordering so that the object can be found again after renumbering.
    d.NomNouvelObjet = NomObjet(f, i);
    if (Saine(d)) {
        std::uint16_t erreur = 0;
        if (OrdonneObjets(f, erreur))
            d.ErreurCreation = erreur ? erreur : kDefinitionCirculaire;
        else if (const int j = ObjetDeNom(f, d.NomNouvelObjet.view()); j != 0)
            CalculeObjet(f, j);
    }
    if (!Saine(d)) {
        FixeArgument1(d.DonneesCreation.view());
        AfficheErreur(f.FenetreHote, d.ErreurCreation);
    }
}

// Shows the first name error found, if any, and returns it (0 when none).
std::uint16_t VerifieNomsFigure(Figure& f) {
    const std::uint16_t erreur = PremiereErreurNoms(f);
    if (erreur)
        AfficheErreur(f.FenetreHote, erreur);
    return erreur;
}

void SignaleErreurCreation(HWND fenetre, std::uint16_t& erreur, std::string_view nom,
                           bool invalideAutorise, bool motifNonValidite) {
    // erreur is updated in place; 0 and kErreurRefusee are left as they are.
    if (erreur == 0 || erreur == kErreurRefusee)
        return;
    if (erreur > kLimiteInvalide && !motifNonValidite) {
        AfficheErreur(fenetre, erreur);
        return;
    }
    // "#1" in the title becomes the object name, cut to 80 characters, and the title is also cut
    // to 80.
    std::string titre(ChaineRessource(kTitreNonValide).view());
    if (const std::size_t p = titre.find("#1"); p != std::string::npos)
        titre.replace(p, 2, nom.substr(0, 80));
    titre = titre.substr(0, 80);
    const std::string motif(ChaineRessource(erreur).view());
    // When invalid objects are allowed, the user chooses: yes clears the error, and no makes it
    // kErreurRefusee. Otherwise a stop box is shown and the creation is refused.
    if (invalideAutorise) {
        const std::string texte =
            "(" + motif + ")\r\n\r\n" + std::string(ChaineRessource(kConfirmeCreation).view());
        erreur = BoiteMessageStyle(texte, titre, kMB_YESNO | kMB_TASKMODAL) == kIDYES
                     ? 0
                     : kErreurRefusee;
        return;
    }
    const std::string texte = ("  " + titre + "\r\n\r\n(" + motif + ")").substr(0, 80);
    BoiteMessageStyle(texte, ChaineRessource(kCreationNonValidesInterdite).view(),
                      kMB_OK | kMB_ICONSTOP | kMB_TASKMODAL);
    erreur = kErreurRefusee;
}

// Restores the defaults of the globals kept between creations.
void InitUniteCreation() {
    StyleInteractif = 0;
    DrapeauxInteractifs = 0;
    CadreInteractif = 0;
    PremiereIntersection = false;
}

} // namespace kormila
