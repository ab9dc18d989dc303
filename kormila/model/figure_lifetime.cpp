#include "figure_lifetime.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "computation.h"
#include "core/codepage.h"
#include "error_report.h"
#include "figure_backup.h"
#include "file_text.h"
#include "host/files.h"
#include "host_messages.h"
#include "interpreter.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "registry.h"
#include "resource_text.h"
#include "services.h"
#include "undo_store.h"

namespace kormila {

namespace {

constexpr UINT kMB_DEFBUTTON2 = 0x0100;
constexpr std::uint16_t kFichierTropLong = 700;
constexpr std::uint16_t kRemplacerFigure = 701;
constexpr std::uint8_t kCodeRepetition = 25;

// An older figure file by its name's ending, in any case (the host's file
// dialog lists it so): a figure text in a folder, or under a name, that merely
// holds ".qvd" stays a figure text.
bool FichierQvd(std::string_view chemin) {
    return chemin.size() >= 4 && core::ascii_upper(chemin.substr(chemin.size() - 4)) == ".QVD";
}

// The file's text up to its first NUL; false when it cannot be read. A text
// longer than a figure file may hold is reported as such, never cut.
enum class Lecture { Faite, Impossible, TropLongue };
Lecture LitTexteFichier(std::string_view chemin, std::string& texte) {
    if (!host::read_regular(std::string(chemin), texte, kLongueurMaxTexteFichier + 1))
        return Lecture::Impossible;
    if (const auto nul = texte.find('\0'); nul != std::string::npos)
        texte.resize(nul);
    return texte.size() > kLongueurMaxTexteFichier ? Lecture::TropLongue : Lecture::Faite;
}

void RelanceHorloge(Figure& f) {
    if (!f.FenetreHote)
        return;
    if (Fenetres().KillTimer)
        Fenetres().KillTimer(f.FenetreHote, kMinuterieHorloge);
    if (Fenetres().SetTimer)
        Fenetres().SetTimer(f.FenetreHote, kMinuterieHorloge, f.PeriodeHorloge);
}

// The hourglass over the window while a text runs; nothing without a window.
class Sablier {
public:
    explicit Sablier(HWND fenetre) : fenetre_(fenetre) {
        if (fenetre_ && Vue().Sablier)
            Vue().Sablier(fenetre_);
    }
    ~Sablier() {
        if (fenetre_ && Vue().FinSablier)
            Vue().FinSablier(fenetre_);
    }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;

private:
    HWND fenetre_;
};

// The temporary figures of the drawings: never registered, no window, clock off.
struct FigureTemporaire {
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
    ~FigureTemporaire() {
        Figure* p = f.release();
        DetruitFigure(p);
    }
};

} // namespace

std::uint16_t ChargeFichierFigure(Figure& f, core::CountedString<255>& chemin) {
    InitFenetreFigure(f);
    const std::string nom = chemin.str();
    if (nom.empty() || core::ascii_upper(nom).find("DEFAUT.QVF") != std::string::npos) {
        f.NomFigure.clear();
        f.CheminFigure.clear();
    } else {
        f.NomFigure =
            core::CountedString<10>::from(NomCourtFichier(nom).view(), core::Overflow::Cut);
        f.CheminFigure = core::CountedString<255>::from(nom, core::Overflow::Cut);
    }
    if (FichierQvd(nom)) {
        const auto importe = Import().ImporteFigureQuelvar;
        if (!importe || !importe(f, nom)) {
            chemin = core::CountedString<255>::from("NonQVD", core::Overflow::Cut);
            f.CheminFigure.clear();
        }
        return 0;
    }
    if (nom.empty())
        return 0;
    std::string texte;
    switch (LitTexteFichier(nom, texte)) {
    case Lecture::Impossible:
        chemin.clear();
        f.NomFigure.clear();
        f.CheminFigure.clear();
        return 0;
    case Lecture::TropLongue:
        // A cut figure would pass for the whole one and be saved over it.
        ArgumentErreur1 =
            core::CountedString<80>::from(NomCourtFichier(nom).view(), core::Overflow::Cut);
        AfficheErreur(f.FenetreHote, kFichierTropLong);
        chemin.clear();
        f.NomFigure.clear();
        f.CheminFigure.clear();
        return 0;
    case Lecture::Faite:
        break;
    }
    AfficherErreurs = false;
    ExecutionImmediate = false;
    const std::uint16_t resultat = ExecuteTexteFigure(f, texte, 1);
    ExecutionImmediate = true;
    AfficherErreurs = true;
    if (resultat == 0) {
        f.CadrageInitial = f.Cadrage;
        if (f.ParagrapheDiffere)
            FigureEnAttente = &f;
        return 0;
    }
    // The reset keeps the blocks it can reuse (point block, drawing table) and
    // frees the rest, so nothing leaks on the way; the window survives it.
    if (f.TableTraces && Vue().LibereTableTraces)
        Vue().LibereTableTraces(f.TableTraces);
    InitFenetreFigure(f);
    f.NomFigure.clear();
    f.CheminFigure.clear();
    delete[] f.TexteErrone;
    f.TexteErrone = new char[texte.size() + 1];
    std::copy(texte.begin(), texte.end(), f.TexteErrone);
    f.TexteErrone[texte.size()] = '\0';
    f.TexteErroneGarde = true;
    return resultat;
}

Figure* CreeFigure(HWND fenetre, core::CountedString<255>& chemin) {
    if (ListeFigures.Nombre >= kMaxFigures)
        return nullptr;
    Sablier sablier(fenetre);
    auto f = std::make_unique<Figure>();
    f->FenetreHote = fenetre;
    ChargeFichierFigure(*f, chemin);
    f->FondBlanc = !FondNoir;
    if (!FichierQvd(chemin.view()))
        f->Modifiee = false;
    AjouteFigureAListe(*f);
    return f.release();
}

void DetruitFigure(Figure*& figure) {
    if (!figure)
        return;
    Figure& f = *figure;
    if (f.TableDessins && Vue().LibereDessins)
        Vue().LibereDessins(f.TableDessins);
    LibereBlocPoints(f);
    LibereTexteFigure(f.CommentaireFigure);
    LibereTexteFigure(f.ParagrapheDiffere);
    if (f.TableTraces && Vue().LibereTableTraces)
        Vue().LibereTableTraces(f.TableTraces);
    if (f.FenetreHote && Fenetres().KillTimer) {
        if (f.HorlogeActive)
            Fenetres().KillTimer(f.FenetreHote, kMinuterieHorloge);
        for (int i = 9; i <= f.NombreObjets; ++i) {
            const auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
            if (o.CodeConstruction == kCodeRepetition && o.PremierPoint != 0)
                Fenetres().KillTimer(f.FenetreHote, o.PremierPoint);
        }
    }
    if (f.Prototypes && ServicePrototypes().LibereTablePrototypes)
        ServicePrototypes().LibereTablePrototypes(f);
    delete f.DialogueFigure; // an input box still open when the window goes
    f.DialogueFigure = nullptr;
    // A kept faulty text that no host has taken goes with its figure: a client
    // written in C has no way to free what the engine allocated.
    if (f.TexteErroneGarde) {
        delete[] f.TexteErrone;
        f.TexteErrone = nullptr;
    }
    OublieClichesFigure(&f);
    RetireFigureDeListe(&f);
    OublieFigureEnAttente(f);
    delete figure;
    figure = nullptr;
}

std::uint16_t ReexecuteTexteFigure(Figure& f, const char* texte) {
    // The background and the image limit belong to the window, not to the text:
    // kept as the editor's replacement and undo keep them.
    const bool fondBlanc = f.FondBlanc;
    const bool imageLimitee = f.ImageLimitee;
    // The redo of an earlier undo is not a past state of the new text.
    const bool retablissement = f.RetablissementPossible;
    Sablier sablier(f.FenetreHote);
    SauveEtatFigureAvantRemise(f);
    InitialiseFigure(f);
    const std::uint16_t resultat = ExecuteTexteFigure(f, texte ? texte : "", 1);
    f.FondBlanc = fondBlanc;
    f.ImageLimitee = imageLimitee;
    if (resultat == 0) {
        if (retablissement)
            OublieRetablissement(f);
        if (Vue().AdapteFenetre)
            Vue().AdapteFenetre(f);
        OublieEtatFigureEtTables();
        f.Modifiee = true;
    } else {
        RestaureEtatFigure(f);
    }
    return resultat;
}

bool RecreeFigureDapresTexte(Figure& f, const char* texte, std::uint16_t& ligne) {
    const bool fondBlanc = f.FondBlanc;
    const bool imageLimitee = f.ImageLimitee;
    const bool retablissement = f.RetablissementPossible;
    Sablier sablier(f.FenetreHote);
    SauveEtatFigureAvantRemise(f);
    InitialiseFigure(f);
    f.FenetreModale = true;
    ExecutionImmediate = false;
    ligne = ExecuteTexteFigure(f, texte ? texte : "", 1);
    f.ImageLimitee = imageLimitee;
    ExecutionImmediate = true;
    bool remplacee = ligne == 0;
    if (remplacee && f.FenetreHote)
        remplacee = BoiteMessageStyle(ChaineRessource(kRemplacerFigure).view(), "ATTENTION",
                                      kMB_YESNO | kMB_ICONEXCLAMATION | kMB_DEFBUTTON2) != kIDNO;
    if (remplacee) {
        // The reset cleared the redo flag, so the change drops the redo here.
        if (retablissement)
            OublieRetablissement(f);
        MetAuFrigo(f, *EtatFigureSauve());
        OublieEtatFigureEtTables();
        f.FondBlanc = fondBlanc;
        if (f.HorlogeADemarrer) {
            f.HorlogeADemarrer = false;
            if (f.HorlogeActive)
                RelanceHorloge(f);
        }
        if (Vue().AdapteFenetre)
            Vue().AdapteFenetre(f);
        f.Modifiee = true;
        if (f.ParagrapheDiffere)
            FigureEnAttente = &f;
    } else {
        RestaureEtatFigure(f);
    }
    f.FenetreModale = false;
    return remplacee;
}

void DessineFigureEnTexte(HDC dc, int dx, int dy, int largeur, int hauteur, const char* texte,
                          bool decoupageLogiciel) {
    FigureTemporaire t;
    Figure& f = *t.f;
    InitFenetreFigure(f);
    f.LargeurFenetre = static_cast<std::int16_t>(largeur);
    f.HauteurFenetre = static_cast<std::int16_t>(hauteur);
    InitialiseFigure(f);
    if (ExecuteTexteFigure(f, texte ? texte : "", 1) != 0)
        return;
    if (Vue().PeintDansContexte)
        Vue().PeintDansContexte(f, dc, dx, dy, 1.0, true, decoupageLogiciel);
}

void DessineFigureDansRectangle(HDC dc, int dx, int dy, std::int16_t& largeur,
                                std::int16_t& hauteur, Figure& figure, bool decoupageLogiciel) {
    if (!Vue().PeintDansContexte)
        return;
    const bool trace = figure.TraceActive || figure.TraceDemandeActive;
    // An area without width or height holds nothing: a negative size would
    // give a negative scale, the figure drawn mirrored.
    if (largeur <= 0 || hauteur <= 0) {
        if (trace)
            largeur = hauteur = 0;
        return;
    }
    if (trace) {
        // The figure itself, so that its traces show, scaled to fit, always
        // clipped by computation.
        Real6 facteur = 1.0;
        if ((largeur != figure.LargeurFenetre || hauteur != figure.HauteurFenetre) &&
            figure.LargeurFenetre > 0 && figure.HauteurFenetre > 0) {
            facteur = std::min(static_cast<Real6>(largeur) / figure.LargeurFenetre,
                               static_cast<Real6>(hauteur) / figure.HauteurFenetre);
            largeur = static_cast<std::int16_t>(std::lround(figure.LargeurFenetre * facteur));
            hauteur = static_cast<std::int16_t>(std::lround(figure.HauteurFenetre * facteur));
        }
        Vue().PeintDansContexte(figure, dc, dx, dy, facteur, false, true);
        return;
    }
    // A copy at the asked size: its own point block and drawing table, the rest
    // (texts, pools) read from the figure and never freed here.
    auto copie = std::make_unique<Figure>(figure);
    Figure& c = *copie;
    c.BlocPoints = new PointTrace[kLimitePoints]();
    c.Prototypes = nullptr;
    c.LargeurFenetre = largeur;
    c.HauteurFenetre = hauteur;
    c.TableDessins = nullptr;
    c.TraceActive = false;
    c.TraceDemandeActive = false;
    c.TableTraces = nullptr;
    c.FenetreHote = nullptr;
    c.ContexteDessin = nullptr;
    c.FondBlanc = true;
    c.TraitsEpais = false;
    if (Vue().InitDessins)
        Vue().InitDessins(c.TableDessins);
    if (Vue().CalculeCadrage)
        Vue().CalculeCadrage(c);
    RecalculeCourbes(c);
    Vue().PeintDansContexte(c, dc, dx, dy, 1.0, true, decoupageLogiciel);
    if (c.TableDessins && Vue().LibereDessins)
        Vue().LibereDessins(c.TableDessins);
    LibereBlocPoints(c);
}

} // namespace kormila

using namespace kormila;

namespace {

// The host's var path: a counted string in a 256-byte buffer.
void RendChemin(const core::CountedString<255>& c, unsigned char* chemin) {
    if (!chemin)
        return;
    chemin[0] = static_cast<unsigned char>(c.size());
    std::copy(c.view().begin(), c.view().end(), chemin + 1);
}

} // namespace

KORMILA_API KormilaFigure* CREEFIGUREQV(void* fenetre, unsigned char* chemin) {
    auto c = core::CountedString<255>::from_counted(chemin, core::Overflow::Cut);
    Figure* f = CreeFigure(static_cast<HWND>(fenetre), c);
    if (f)
        RendChemin(c, chemin);
    return f;
}

KORMILA_API KormilaFigure* CREEFIGUREQVSANSFENETRE(unsigned char* chemin) {
    return CREEFIGUREQV(nullptr, chemin);
}

KORMILA_API void DETRUITFIGUREQV(KormilaFigure** figure) {
    if (figure)
        DetruitFigure(*figure);
}

KORMILA_API void RECREEFIGUREDAPRESTEXTE(KormilaFigure* figure, const char* texte,
                                         KormilaBool* remplacee, uint16_t* ligne) {
    std::uint16_t l = 0;
    bool r = false;
    if (figure)
        r = RecreeFigureDapresTexte(*figure, texte, l);
    if (remplacee)
        *remplacee = r ? 1 : 0;
    if (ligne)
        *ligne = l;
}

KORMILA_API void DESSINEFIGUREENTEXTE(void* dc, int16_t dx, int16_t dy, int16_t largeur,
                                      int16_t hauteur, const char* texte, uint8_t option) {
    DessineFigureEnTexte(static_cast<HDC>(dc), dx, dy, largeur, hauteur, texte, option != 0);
}

KORMILA_API void DESSINEFIGUREDANSRECTANGLE(void* dc, int16_t dx, int16_t dy, int16_t* largeur,
                                            int16_t* hauteur, KormilaFigure* figure,
                                            uint8_t option) {
    if (!figure || !largeur || !hauteur)
        return;
    DessineFigureDansRectangle(static_cast<HDC>(dc), dx, dy, *largeur, *hauteur, *figure,
                               option != 0);
}
