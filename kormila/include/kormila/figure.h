#pragma once
// The record that holds one figure, shared with the host application: the host
// is built from this declaration and reads and writes some fields directly, so
// the field order is binding. Numbers are doubles; texts are code page 1252 bytes.
#include <array>
#include <bitset>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/counted_string.h"
#include "win16/windef.h"

namespace kormila {

using Real6 = double;
// A set of the numbers 0..255 (objects, construction codes, key codes).
using Ensemble = std::bitset<256>;

inline constexpr int kMaxObjets = 250;
inline constexpr std::size_t kLimiteValeurs = 2000;
inline constexpr std::size_t kLimitePoints = 12000;
inline constexpr std::size_t kLimiteAntecedents = 2000;
inline constexpr std::size_t kLimiteExpressions = 500;
inline constexpr std::size_t kLimiteConstantes = 1000;
inline constexpr std::size_t kLimiteTextes = 7500;
inline constexpr std::size_t kLimiteListes = 4000;
inline constexpr std::size_t kLimiteNoms = 5000;
// Size of the zero-terminated figure texts the record points to.
inline constexpr std::size_t kTailleTexteFigure = 60001;

// A pool numbered from 1, as the object entries address it.
template <class T, std::size_t N> struct Pool {
    std::array<T, N> slots{};

    static constexpr std::size_t capacite() { return N; }
    T& operator[](std::size_t k) {
        assert(k >= 1 && k <= N);
        return slots[k - 1];
    }
    const T& operator[](std::size_t k) const {
        assert(k >= 1 && k <= N);
        return slots[k - 1];
    }
};

// One sampled point of a curve, packed as the drawing code reads it: pixel
// position to 1/8 pixel within +-30000 pixels.
#pragma pack(push, 1)
struct PointTrace {
    std::uint8_t drapeaux; // bit 0 new piece, bits 2-4 x eighth, bits 5-7 y eighth
    std::int16_t x;
    std::int16_t y;
};
#pragma pack(pop)
static_assert(sizeof(PointTrace) == 5);

struct ObjetFigure {
    std::uint8_t GenreObjet;
    std::uint8_t LongueurNom;
    std::uint16_t PositionNom;
    std::uint8_t NombreValeurs;
    std::uint16_t IndiceValeur;
    std::uint8_t NombreAntecedents;
    std::uint16_t DebutAntecedents;
    std::uint8_t NombreExpressions;
    std::uint16_t PremiereExpression;
    std::uint16_t NombrePoints;
    std::uint16_t PremierPoint; // a repetition command keeps its timer id here
    std::uint8_t CodeConstruction;
    std::uint8_t CadreLimite;
    std::uint8_t UniteObjet;
    std::uint8_t PointColle;
    std::uint16_t Drapeaux;
    std::uint16_t StyleObjet; // a command object keeps its key code here
    bool EstCourbe;
    bool NonValide;
    std::uint16_t MotifNonValidite;
    std::uint8_t IndicePrototype;
};

struct ExpressionObjet {
    std::uint8_t NombreConstantesExpr;
    std::uint16_t PremiereConstante;
    std::uint8_t LongueurTexte;
    std::uint16_t DebutTexte;
    std::uint8_t LongueurListe;
    std::uint16_t DebutListe;
    bool ExpressionConstante;
};

// Blocks owned by other parts of the engine; the record only holds them.
struct TableDessinsFigure;
struct TableTracesFigure;
struct TablePrototypes;
struct DescriptionDialogue;

// Allocate records value-initialised (Figure{} or std::make_unique<Figure>()).
struct Figure {
    std::uint8_t NombreObjets;
    std::uint16_t ValeursUtilisees;
    std::uint16_t PointsUtilises;
    std::uint16_t AntecedentsUtilises;
    std::uint16_t ExpressionsUtilisees;
    std::uint16_t ConstantesUtilisees;
    std::uint16_t TexteUtilise;
    std::uint16_t ListesUtilisees;
    std::uint16_t NomsUtilises;
    std::array<Real6, 3> Cadrage; // scale, x0, y0 in reference units
    std::array<Real6, 3> CadrageInitial;
    Real6 OrigineX;
    Real6 OrigineY;
    Real6 Echelle;
    Real6 UniteReference;
    std::uint8_t NumeroVersion;
    bool NomsPointsAffiches;
    core::CountedString<10> NomFigure;
    // The whole path, as long as the host takes one: a path cut here would name
    // another file, found neither open nor saved where it came from.
    core::CountedString<255> CheminFigure;
    bool JournalActions;
    core::CountedString<153> FichierJournal;
    std::uint8_t FlecheEnAttente;
    std::array<std::uint16_t, 4> CompteursFleches;
    bool TexteErroneGarde;
    char* TexteErrone = nullptr;
    std::uint8_t NombreCommandesTouche; // character 0 of the name pool
    Pool<char, kLimiteNoms> PoolNoms;
    Pool<Real6, kLimiteValeurs> PoolValeurs;
    Pool<Real6, kLimiteConstantes> PoolConstantes;
    Pool<std::uint8_t, kLimiteAntecedents> PoolAntecedents;
    PointTrace* BlocPoints = nullptr; // kLimitePoints records, numbered from 1
    Pool<std::uint8_t, kLimiteListes> PoolListes;
    Pool<char, kLimiteTextes> PoolTextes;
    Pool<ExpressionObjet, kLimiteExpressions> ExpressionsObjets;
    std::array<ObjetFigure, 256> ObjetsFigure;
    Ensemble OptionsAutorisees;
    Ensemble CommandesGrisees;
    Ensemble SelectionTrace;
    bool TraceActive;
    bool TraceDemandeActive;
    bool RepetitionEnCours;
    bool Modifiee;
    TableDessinsFigure* TableDessins = nullptr;
    RECT RectangleClient;
    std::int16_t LargeurFenetre;
    std::int16_t HauteurFenetre;
    std::int16_t LargeurPrecedente;
    std::int16_t HauteurPrecedente;
    Real6 UniteReferencePrecedente;
    HRGN RegionTrace = nullptr;
    HDC ContexteDessin = nullptr;
    bool CrayonChoisi;
    bool BrosseChoisie;
    HWND FenetreHote = nullptr;
    TableTracesFigure* TableTraces = nullptr;
    bool NoirEtBlanc;
    POINT PositionDepartGlisse;
    bool GlisseFond;
    bool GlisseObjet;
    std::uint8_t ObjetPilote;
    std::array<std::uint8_t, 4> SensTouchesPilotage;
    POINT PositionSouris;
    std::uint16_t CommandeEnCours;
    std::uint16_t CommandePrecedente;
    std::uint8_t ObjetModifie;
    std::uint8_t StyleCourant;
    std::uint8_t OutilStyle;
    DescriptionDialogue* DialogueFigure = nullptr;
    bool FenetreModale;
    bool ChoixObjetsOuvert;
    std::uint8_t ModeSelection;
    bool FondBlanc;
    std::uint8_t UniteParDefaut;
    std::uint8_t RepereParDefaut;
    bool DegresParDefaut;
    std::array<Real6, 4> CoinsDoubleCadre; // x1, y1, x2, y2 as fractions of the window
    bool ImageLimitee;
    std::int16_t MillimetresDoubleCadre;
    core::CountedString<2> ModeDoubleCadre;
    bool ImpressionEnCours;
    core::CountedString<2> ModeImpression;
    std::int16_t MillimetresImpression;
    std::uint8_t CadreImpression;
    std::uint16_t LargeurImpression;
    std::uint16_t HauteurImpression;
    bool CopieEnCours;
    core::CountedString<2> ModeCopie;
    std::int16_t MillimetresCopie;
    std::uint8_t CadreCopie;
    std::int16_t HauteurZoneAffichages;
    bool TraitsEpais;
    bool CreationNonValides;
    char* CommentaireFigure = nullptr;
    char* ParagrapheDiffere = nullptr;
    bool ImportActif;
    bool AnnulationPossible;
    bool RetablissementPossible;
    bool HistoriqueActif;
    std::uint8_t ObjetHistorique;
    std::uint16_t PeriodeHorloge;
    // A figure text changed PeriodeHorloge: a running clock restarts with the new
    // period once the text has replaced the figure, or at its next tick.
    bool HorlogeADemarrer;
    bool HorlogeActive;
    Ensemble TouchesInterdites;
    // Keys from the window go back to the host, which runs them later through
    // EXECUTETOUCHE; only a host sets it.
    bool TouchesDiffereesHote;
    bool CadrageBloque;
    bool TracesNonRafraichies;
    TablePrototypes* Prototypes = nullptr;
    bool ExportationAutorisee;
    bool DemarrageGrosCaracteres;
    bool NonValidesFixe;
    Figure* ProprietaireFigure = nullptr;
};

// First initialisation of a freshly allocated record; call it once per record.
void InitFenetreFigure(Figure& figure);
// Resets the record to the empty figure with its eight predefined objects; the
// point block it replaces is freed.
void InitialiseFigure(Figure& figure);
// Frees the point block (nil afterwards); the figure's destruction calls it.
void LibereBlocPoints(Figure& figure);

void CodePointTrace(Real6 x, Real6 y, bool nouveauMorceau, PointTrace& point);
Real6 XPointTrace(const PointTrace& point);
Real6 YPointTrace(const PointTrace& point);
bool DebutMorceauTrace(const PointTrace& point);

} // namespace kormila
