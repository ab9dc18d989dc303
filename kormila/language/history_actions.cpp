// The actions a figure text can replay (delete, rename, protect, move free
// objects, switch modes, run commands), and the start-up lines that run
// commands once the figure is shown. The interpreter skips the at-once-only
// actions while a file or a snapshot is read; the others come here always.
#include "history_actions.h"

#include <cmath>

#include "catalogue.h"
#include "command_objects.h"
#include "computation.h"
#include "creation_services.h"
#include "datum_values.h"
#include "deletion.h"
#include "host_messages.h"
#include "interpreter.h"
#include "line_support.h"
#include "name_rules.h"
#include "option_numbers.h"
#include "real_maths.h"
#include "services.h"

namespace kormila {

namespace {

constexpr std::uint16_t kSeuil = 516;
constexpr std::uint16_t kDonneeIncorrecte = 517;
constexpr std::uint16_t kNonLibre = 588;
constexpr int kMaxRepetitions = 32000;
constexpr int kCacher = 40;
constexpr int kMontrer = 41;

void RedessineLigne(Figure& f, const LignePhrase& l) {
    if (l.Redessiner && Vue().RedessineBrutal)
        Vue().RedessineBrutal(f);
}

void Supprime(Figure& f, LignePhrase& l) {
    l.NomCree = core::CountedString<10>::from(Capture(l, 1), core::Overflow::Cut);
    Ensemble s;
    std::uint16_t erreur = 0;
    EnsembleObjetsDonnee(f, Capture(l, 1), l.Mode, s, erreur);
    if (erreur > kSeuil)
        return; // names that do not resolve are ignored without a word
    SupprimeEnsemble(f, s);
    RedessineLigne(f, l);
}

// Clears masks on every object of the set capture 1 names.
void EffaceDrapeaux(Figure& f, LignePhrase& l, std::uint16_t masques) {
    Ensemble s;
    std::uint16_t erreur = 0;
    EnsembleObjetsDonnee(f, Capture(l, 1), l.Mode, s, erreur);
    if (Arrete(f, l, erreur))
        return;
    for (int i = 1; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)))
            f.ObjetsFigure[std::size_t(i)].Drapeaux &= std::uint16_t(~masques);
}

void Renomme(Figure& f, LignePhrase& l) {
    const std::string liste = std::string(Capture(l, 1)) + ";" + std::string(Capture(l, 2));
    l.Erreur = RenommeObjet(f, l.Mode, liste);
    if (l.Erreur == 0)
        RedessineLigne(f, l);
}

void MontreErreur(Figure& f, LignePhrase& l, std::uint16_t erreur) {
    if (erreur)
        Signale(f, l, erreur);
}

void DessineOuGomme(Figure& f, LignePhrase& l, bool montrer) {
    ListeObjets liste;
    std::uint16_t erreur = 0;
    ListeObjetsDessinablesDonnee(f, Capture(l, 1), l.Mode, liste, erreur);
    if (erreur) {
        Signale(f, l, erreur);
        return;
    }
    Ensemble s;
    bool change = false;
    for (auto i : liste) {
        if (!ObjetValide(f, i))
            continue;
        s.set(i);
        ObjetFigure& o = f.ObjetsFigure[i];
        if (EstDessine(o.StyleObjet) == montrer)
            continue;
        AppliqueStyle(montrer ? kMontrer : kCacher, o.StyleObjet, o.EstCourbe);
        if (montrer && o.GenreObjet == 16)
            CalculeObjet(f, i);
        change = true;
    }
    if (l.Redessiner && change && Vue().RedessineEnsemble)
        Vue().RedessineEnsemble(f, s);
}

void AutoriseOptions(Figure& f, LignePhrase& l) {
    std::string_view reste = Capture(l, 1);
    while (!reste.empty()) {
        const auto virgule = reste.find(',');
        Texte item = TexteDe(reste.substr(0, virgule));
        reste = virgule == std::string_view::npos ? std::string_view() : reste.substr(virgule + 1);
        OteEspacesExtremes(item);
        const std::string_view numero = item.view().substr(0, 80);
        std::uint16_t erreur = 0;
        AutoriseOption(numero, f.OptionsAutorisees, erreur);
        if (erreur)
            return SignaleAvec(f, l, erreur, numero);
    }
}

void Horloge(Figure& f, bool active) {
    if (f.HorlogeActive == active || !f.FenetreHote)
        return;
    if (active && Fenetres().SetTimer)
        Fenetres().SetTimer(f.FenetreHote, kMinuterieHorloge, f.PeriodeHorloge);
    if (!active && Fenetres().KillTimer)
        Fenetres().KillTimer(f.FenetreHote, kMinuterieHorloge);
    f.HorlogeActive = active;
    PosteCommande(f, 147, kMarqueSansBascule);
}

// "Exécuter n fois ..." and the start-up lines of the same kind.
void ExecuteNFois(Figure& f, LignePhrase& l) {
    const std::uint16_t modele = l.NumeroModele;
    const bool parTouche = modele == 2247 || modele == 2217;
    Real6 n = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, Capture(l, 1), l.Mode, n, erreur);
    // A count within 1e-6 of a whole number is that number.
    if (erreur || !EstEntier(n) || Nint(n) < 1 || Nint(n) > kMaxRepetitions)
        return SignaleAvec(f, l, erreur ? erreur : kDonneeIncorrecte, Capture(l, 1));
    n = Nint(n);
    ListeObjets commandes;
    std::uint8_t touche = 0;
    if (parTouche)
        ToucheDonnee(Capture(l, 2), touche, erreur);
    else
        ListeCommandesDonnee(f, Capture(l, 2), l.Mode, commandes, erreur);
    if (erreur)
        return Signale(f, l, erreur);
    if ((modele == 2217 || modele == 2218) && !ExecutionImmediate) {
        l.Erreur = kLigneDifferee;
        return;
    }
    for (int k = 0; k < int(n); ++k) {
        if (parTouche) {
            ExecuteCommandesFigure(f, touche);
            continue;
        }
        for (auto c : commandes)
            ExecuteCommande(f, c);
    }
}

} // namespace

void ExecuteActionHistorique(Figure& f, LignePhrase& l) {
    switch (l.NumeroModele) {
    case 2217:
    case 2218:
    case 2246:
    case 2247:
        ExecuteNFois(f, l);
        break;
    case 2222:
        Supprime(f, l);
        break;
    case 2223:
        EffaceDrapeaux(f, l, kDrapeauAccesInterdit);
        break;
    case 2224:
        EffaceDrapeaux(f, l, kDrapeauProtege | kDrapeauSaufRedefinition);
        break;
    case 2225:
        Renomme(f, l);
        break;
    case 2226: {
        std::uint16_t erreur = 0;
        AffecteVariableTexte(f, Capture(l, 1), Capture(l, 2), l.Mode, l.Redessiner, erreur);
        MontreErreur(f, l, erreur);
        break;
    }
    case 2227: {
        std::uint16_t erreur = 0;
        PlacePointSurPointTexte(f, Capture(l, 1), Capture(l, 2), l.Mode, l.Redessiner, erreur);
        MontreErreur(f, l, erreur);
        break;
    }
    case 2228: {
        std::uint16_t erreur = 0;
        PlacePointParCoordonneesTexte(f, Capture(l, 1), Capture(l, 4), Capture(l, 2), Capture(l, 3),
                                      l.Mode, l.Redessiner, erreur);
        MontreErreur(f, l, erreur);
        break;
    }
    case 2229:
        EnvoieCommande(f, 142, 0);
        break;
    case 2230:
    case 2240:
        DrapeauxListe(f, l, {kDrapeauBloque}, false, true, [](const ObjetFigure& o) {
            return EstLibre(o) ? std::uint16_t(0) : kNonLibre;
        });
        break;
    case 2231:
        if (f.TraceActive || f.TraceDemandeActive) {
            if (Vue().SortModeTrace)
                Vue().SortModeTrace(f);
            PosteCommande(f, 129, kMarqueSansBascule);
        }
        break;
    case 2232:
        if (Vue().ModeTrace)
            Vue().ModeTrace(f);
        PosteCommande(f, 129, kMarqueSansBascule);
        break;
    case 2233:
        if (Vue().ModeTraceALaDemande)
            Vue().ModeTraceALaDemande(f);
        EnvoieCommande(f, 130, kMarqueSansBascule);
        break;
    case 2234:
        Horloge(f, true);
        break;
    case 2235:
        Horloge(f, false);
        break;
    case 2236:
        f.CadrageBloque = false;
        break;
    case 2237:
        if (!f.NomsPointsAffiches) {
            f.NomsPointsAffiches = true;
            RedessineLigne(f, l);
        }
        break;
    case 2238:
    case 2239:
        DessineOuGomme(f, l, l.NumeroModele == 2238);
        break;
    case 2241:
        AutoriseOptions(f, l);
        break;
    case 2244:
        if (f.ImportActif) {
            f.ImportActif = false;
            PosteCommande(f, 160, kMarqueSansBascule);
        }
        break;
    case 2245:
        f.ExportationAutorisee = true;
        break;
    default: // 2242, 2243: nothing to do
        break;
    }
}

ServicesHistorique HistoriqueDuLangage() {
    ServicesHistorique h;
    h.ExecuteAction = &ExecuteActionHistorique;
    return h;
}

namespace {
[[maybe_unused]] const bool lieAuChargement = (Historique() = HistoriqueDuLangage(), true);
}

} // namespace kormila
