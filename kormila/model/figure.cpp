#include "kormila/figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kormila/dialog_description.h"
#include "real_maths.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

constexpr char kNomsPredefinis[] = "UoxyoyijRoxytime";

struct ObjetPredefini {
    std::uint8_t genre, code, valeurs;
    std::uint16_t indiceValeur;
    std::uint16_t positionNom;
    std::uint8_t longueurNom;
};
// o, ox, oy, Roxy, i, j, Uoxy, time: they share their value slots and names.
constexpr ObjetPredefini kPredefinis[8] = {
    {1, 9, 2, 1, 2, 1},   {3, 111, 4, 1, 2, 2}, {3, 111, 4, 13, 5, 2}, {7, 92, 12, 1, 9, 4},
    {14, 94, 2, 3, 7, 1}, {14, 94, 2, 5, 8, 1}, {10, 93, 1, 3, 1, 4},  {8, 115, 1, 17, 13, 4},
};

// Value slots 1-6 and 11-17 of a reset figure; 7-10 come from the framing.
constexpr std::pair<int, Real6> kValeursInitiales[] = {
    {1, 0},  {2, 0},  {3, 1},  {4, 0},  {5, 0},  {6, 1},  {11, 1},
    {12, 1}, {13, 0}, {14, 0}, {15, 0}, {16, 1}, {17, 0},
};

void AlloueBlocPoints(Figure& figure) {
    LibereBlocPoints(figure);
    figure.BlocPoints = new PointTrace[kLimitePoints]();
}

std::uint8_t Huitieme(Real6 v, std::int16_t pixel) {
    if (!(std::fabs(v) < 30000))
        return 0;
    const Real6 f = (v - pixel + 0.5) * 8;
    if (f < 1)
        return 0;
    if (f > 7)
        return 7;
    return static_cast<std::uint8_t>(f);
}

} // namespace

void LibereBlocPoints(Figure& figure) {
    delete[] figure.BlocPoints;
    figure.BlocPoints = nullptr;
}

void InitFenetreFigure(Figure& figure) {
    figure.LargeurFenetre = 491;
    figure.HauteurFenetre = 263;
    // Blocks already held are kept or replaced by the reset below, never dropped.
    figure.ProprietaireFigure = &figure;
    figure.JournalActions = false;
    figure.HorlogeActive = false;
    figure.TexteErroneGarde = false;
    figure.FlecheEnAttente = 0;
    figure.CompteursFleches = {};
    InitialiseFigure(figure);
    if (!figure.TableDessins && Vue().InitDessins)
        Vue().InitDessins(figure.TableDessins);
}

void InitialiseFigure(Figure& f) {
    f.NumeroVersion = 2;
    AlloueBlocPoints(f);

    for (bool* b : {&f.FenetreModale, &f.ChoixObjetsOuvert, &f.Modifiee, &f.CadrageBloque,
                    &f.TraitsEpais, &f.RepetitionEnCours, &f.ImpressionEnCours, &f.CopieEnCours,
                    &f.NoirEtBlanc, &f.TraceActive, &f.TraceDemandeActive, &f.GlisseFond,
                    &f.GlisseObjet, &f.CrayonChoisi, &f.BrosseChoisie, &f.AnnulationPossible,
                    &f.RetablissementPossible, &f.HistoriqueActif, &f.HorlogeADemarrer,
                    &f.TouchesDiffereesHote})
        *b = false;
    f.FondBlanc = true;
    f.CreationNonValides = true;
    // A reset in a trace mode or with an input box open gives back what they hold.
    if (f.TableTraces && Vue().LibereTableTraces)
        Vue().LibereTableTraces(f.TableTraces);
    f.TableTraces = nullptr;
    delete f.DialogueFigure;
    f.DialogueFigure = nullptr;

    f.SelectionTrace.reset();
    f.TouchesInterdites.reset();
    f.ModeSelection = 0;
    f.StyleCourant = 0;
    f.PeriodeHorloge = 100;

    const auto cf = core::CountedString<2>::from("CF", core::Overflow::Cut);
    f.ModeImpression = cf;
    f.MillimetresImpression = 0;
    f.ModeCopie = cf;
    f.MillimetresCopie = 0;
    f.MillimetresDoubleCadre = 0;
    f.ModeDoubleCadre = cf;

    f.Cadrage = {20, 0, 0};
    f.UniteReference = std::min(f.LargeurFenetre, f.HauteurFenetre) / 200.0;

    f.ContexteDessin = nullptr;
    f.RegionTrace = nullptr;
    f.UniteParDefaut = 7;
    f.RepereParDefaut = 4;
    f.DegresParDefaut = false;
    f.CommandeEnCours = 0;
    f.CommandePrecedente = 0;
    f.ObjetModifie = 0;
    f.CadreImpression = 0;
    f.CadreCopie = 0;

    f.CadrageInitial = f.Cadrage;

    for (auto [slot, valeur] : kValeursInitiales)
        f.PoolValeurs[slot] = valeur;

    for (int i = 0; i <= 8; ++i) {
        f.ObjetsFigure[i] = ObjetFigure{};
        if (i != 4)
            f.ObjetsFigure[i].Drapeaux = kDrapeauProtege;
    }

    for (std::size_t k = 0; k < sizeof kNomsPredefinis - 1; ++k)
        f.PoolNoms[k + 1] = kNomsPredefinis[k];
    for (int i = 1; i <= 8; ++i) {
        const auto& p = kPredefinis[i - 1];
        auto& o = f.ObjetsFigure[i];
        o.GenreObjet = p.genre;
        o.CodeConstruction = p.code;
        o.NombreValeurs = p.valeurs;
        o.IndiceValeur = p.indiceValeur;
        o.PositionNom = p.positionNom;
        o.LongueurNom = p.longueurNom;
    }
    f.ObjetsFigure[4].StyleObjet = kStyleCache | 4;

    f.NomsPointsAffiches = true;
    f.NomFigure.clear();
    f.NombreObjets = 8;
    f.ValeursUtilisees = 17;
    f.NomsUtilises = 16;
    f.PointsUtilises = 0;
    f.AntecedentsUtilises = 0;
    f.ExpressionsUtilisees = 0;
    f.ConstantesUtilisees = 0;
    f.TexteUtilise = 0;
    f.ListesUtilisees = 0;
    f.NombreCommandesTouche = 0;

    f.OptionsAutorisees.set();

    f.ObjetPilote = 0;
    f.HauteurZoneAffichages = 0;
    f.CoinsDoubleCadre = {0.1, 0.1, 0.9, 0.9};
    f.ImageLimitee = false;

    if (Vue().CalculeCadrage)
        Vue().CalculeCadrage(f);

    // The comment and the deferred paragraph are blocks of new[] that the
    // figure owns; a reset lets them go.
    delete[] f.CommentaireFigure;
    f.CommentaireFigure = nullptr;
    delete[] f.ParagrapheDiffere;
    f.ParagrapheDiffere = nullptr;
    f.ImportActif = false;
    f.TracesNonRafraichies = false;

    if (f.Prototypes && ServicePrototypes().LibereTablePrototypes)
        ServicePrototypes().LibereTablePrototypes(f);

    f.ExportationAutorisee = true;
    f.DemarrageGrosCaracteres = false;
    f.NonValidesFixe = false;
}

void CodePointTrace(Real6 x, Real6 y, bool nouveauMorceau, PointTrace& point) {
    point.x = ArrondiPixel(x);
    point.y = ArrondiPixel(y);
    point.drapeaux = static_cast<std::uint8_t>(
        (nouveauMorceau ? 1 : 0) | (Huitieme(x, point.x) << 2) | (Huitieme(y, point.y) << 5));
}

Real6 XPointTrace(const PointTrace& point) {
    return point.x + ((point.drapeaux >> 2) & 7) / 8.0 - 0.4375;
}

Real6 YPointTrace(const PointTrace& point) {
    return point.y + ((point.drapeaux >> 5) & 7) / 8.0 - 0.4375;
}

bool DebutMorceauTrace(const PointTrace& point) {
    return (point.drapeaux & 1) != 0;
}

} // namespace kormila
