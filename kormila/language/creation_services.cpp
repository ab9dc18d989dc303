#include "creation_services.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "accessors.h"
#include "analysis_commands.h"
#include "catalogue.h"
#include "computation.h"
#include "creation_engine.h"
#include "datum_values.h"
#include "error_report.h"
#include "figure_backup.h"
#include "figure_text_writer.h"
#include "host/files.h"
#include "kormila.h"
#include "kormila/dialog_description.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "pilot_marking.h"
#include "pools.h"
#include "real_maths.h"
#include "resource_text.h"
#include "services.h"
#include "string_utils.h"
#include "style.h"

namespace kormila {

namespace {

constexpr std::uint16_t kSeuil = 516;
constexpr std::uint16_t kInconnu = 521;
constexpr std::uint16_t kAccesInterdit = 584;
constexpr std::uint16_t kListesInegales = 586;
constexpr std::uint16_t kNonLibre = 588;
constexpr std::uint16_t kNonModifiable = 590;
constexpr std::uint16_t kLibreBloque = 605;
constexpr std::uint16_t kValeurIncorrecte = 608;
constexpr std::uint16_t kImpressionImpossible = 632;
constexpr std::uint16_t kLargeurTropGrande = 633;
constexpr std::uint16_t kHauteurTropGrande = 634;
constexpr std::uint16_t kAffichagesNonCadres = 641;
constexpr std::uint16_t kCadreNonValide = 642;
constexpr std::uint16_t kCadreHorsFenetre = 643;
constexpr std::uint16_t kProtegeRappel = 645;
constexpr std::uint16_t kTexteOui = 4754;
constexpr std::uint16_t kTexteLargeurImage = 4756;
constexpr std::uint16_t kTexteNonBoucle = 4763;
constexpr std::uint16_t kTexteAucun = 4765;
constexpr UINT kMinuterieHorloge = 271;

std::string Ressource(std::uint16_t n) {
    return std::string(ChaineRessource(n).view());
}

DescriptionDialogue* Dialogue(Figure& f) {
    return f.DialogueFigure;
}

void Focalise(Figure& f, int ligne) {
    if (DescriptionDialogue* d = Dialogue(f))
        d->LigneEnErreur = static_cast<std::uint8_t>(ligne);
}

std::string Texte80(std::string_view s) {
    return std::string(s.substr(0, 80));
}

std::string Nom10(std::string_view s) {
    return std::string(s.substr(0, 10));
}

void RetireNom(Figure& f, int o) {
    ObjetFigure& e = f.ObjetsFigure[std::size_t(o)];
    const int l = e.LongueurNom, p = e.PositionNom;
    if (l <= 0 || p < 1 || p + l - 1 > f.NomsUtilises)
        return;
    for (int j = 9; j <= f.NombreObjets; ++j) {
        ObjetFigure& x = f.ObjetsFigure[std::size_t(j)];
        if (x.LongueurNom > 0 && x.PositionNom > p)
            x.PositionNom = static_cast<std::uint16_t>(x.PositionNom - l);
    }
    for (int k = p; k + l <= f.NomsUtilises; ++k)
        f.PoolNoms[std::size_t(k)] = f.PoolNoms[std::size_t(k + l)];
    f.NomsUtilises = static_cast<std::uint16_t>(f.NomsUtilises - l);
    e.LongueurNom = 0;
}

// The new names after the ";": blanks reduced to one, then split at the blanks.
std::vector<std::string> NouveauxNoms(std::string_view texte) {
    std::vector<std::string> noms;
    std::string courant;
    for (char c : texte) {
        if (c == ' ') {
            if (!courant.empty())
                noms.push_back(Nom10(courant));
            courant.clear();
        } else {
            courant += c;
        }
    }
    if (!courant.empty())
        noms.push_back(Nom10(courant));
    return noms;
}

void RafraichitPilote(Figure& f) {
    if (f.ObjetPilote != 0)
        MarqueDependantsPilote(f);
}

// The cadre of an image or a print: "aucun" or a valid cadre that meets the window.
bool ChoisitCadreImage(Figure& f, std::uint8_t& cadre) {
    const std::string texte(f.DialogueFigure->LignesDialogue[2].TexteLigne.view());
    FixeArgument1(texte);
    if (std::string(Majuscules(texte).view()) ==
        std::string(Majuscules(Ressource(kTexteAucun)).view())) {
        cadre = 0;
        return true;
    }
    int numero = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, 19, texte, 4, numero, erreur);
    // An invalid cadre comes back with a warning, not an error: it is told as
    // a cadre that cannot be used now.
    if (erreur <= kSeuil)
        erreur = 0;
    if (erreur == 0 && numero >= 1 && numero <= f.NombreObjets) {
        if (f.ObjetsFigure[std::size_t(numero)].NonValide) {
            erreur = kCadreNonValide;
        } else {
            const int x1 = XFenetre(f, ValeurObjet1(f, numero));
            const int y1 = YFenetre(f, ValeurObjet2(f, numero));
            const int x2 = XFenetre(f, ValeurObjet3(f, numero));
            const int y2 = YFenetre(f, ValeurObjet4(f, numero));
            if (!(x1 < f.LargeurFenetre && y1 > 0 && x2 > 0 && y2 < f.HauteurFenetre))
                erreur = kCadreHorsFenetre;
        }
    }
    if (erreur != 0) {
        FixeArgument1(texte);
        AfficheErreur(f.FenetreHote, erreur);
        Focalise(f, 2);
        return false;
    }
    cadre = static_cast<std::uint8_t>(numero);
    return true;
}

// The printed width and height must fit the paper.
bool VerifieTailleImpression(Figure& f, std::string_view texte, int largeur, int hauteur) {
    if (texte.size() < 3 || largeur <= 0)
        return false;
    const char m = texte.back();
    Texte reste = TexteDe(texte.substr(2));
    const Texte premier = PreleveElement(reste);
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, premier.view(), 4, v, erreur);
    if (erreur != 0)
        return false;
    const Real6 echelle = f.Echelle != 0 ? f.Echelle : 1;
    const Real6 largeurMm = m == '1' ? v : v * largeur / echelle;
    // Both sides of the ratio are the drawing area's own, whatever limits it.
    const Real6 hauteurMm = m == '1' ? v * hauteur / largeur : v * hauteur / echelle;
    auto refuse = [&](std::uint16_t texteMessage, int valeur) {
        std::string t = Ressource(texteMessage);
        if (const std::size_t p = t.find("#1"); p != std::string::npos)
            t.replace(p, 2, std::to_string(valeur));
        BoiteMessage(AvecSautsDeLigne(t).view(), Ressource(kImpressionImpossible));
        return false;
    };
    if (largeurMm > f.LargeurImpression)
        return refuse(kLargeurTropGrande, f.LargeurImpression);
    if (hauteurMm > f.HauteurImpression)
        return refuse(kHauteurTropGrande, f.HauteurImpression);
    return true;
}

// Commands 172 (adjusted copy) and 210 (print).
bool CopieOuImpression(Figure& f, std::uint16_t commande, std::string_view definition) {
    DescriptionDialogue& d = *f.DialogueFigure;
    const std::string ligne1(d.LignesDialogue[1].TexteLigne.view());
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, ligne1, 4, v, erreur);
    if (erreur == 0 && (!EstEntier(v) || Nint(v) < 1 || Nint(v) > 500))
        erreur = kValeurIncorrecte;
    if (erreur != 0) {
        FixeArgument1(ligne1);
        AfficheErreur(f.FenetreHote, erreur);
        Focalise(f, 1);
        return false;
    }
    if (commande == 172) {
        if (!f.ImageLimitee && !ChoisitCadreImage(f, f.CadreCopie))
            return false;
    } else {
        // No backup is taken for printing: a refused size must not keep the
        // cadre chosen just before it.
        const std::uint8_t cadreAvant = f.CadreImpression;
        if (f.ImageLimitee)
            f.CadreImpression = 0;
        else if (!ChoisitCadreImage(f, f.CadreImpression))
            return false;
        int largeur = f.LargeurFenetre, hauteur = f.HauteurFenetre;
        f.ImpressionEnCours = true;
        if (Vue().CalculeZoneDessin)
            Vue().CalculeZoneDessin(f, largeur, hauteur);
        f.ImpressionEnCours = false;
        if (!VerifieTailleImpression(f, definition, largeur, hauteur)) {
            f.CadreImpression = cadreAvant;
            // The window goes on drawing in its own area, not the printed one.
            if (Vue().CalculeZoneDessin)
                Vue().CalculeZoneDessin(f, largeur, hauteur);
            Focalise(f, 1);
            return false;
        }
    }
    // The unit line follows the last numbered line, as in the definition text.
    const auto& unite =
        d.LignesDialogue[std::size_t(std::min<int>(d.DerniereLigne, kLignesDialogue - 2) + 1)];
    const bool largeurImage = d.LigneUnite && d.UnitesVisibles &&
                              unite.TexteLigne.view() == Ressource(kTexteLargeurImage);
    const char lettres[2] = {d.LignesDialogue[0].TexteLigne.view() == Ressource(kTexteOui) ? 'C'
                                                                                           : 'N',
                             largeurImage ? 'F' : 'U'};
    const auto mode = core::CountedString<2>::from({lettres, 2}, core::Overflow::Cut);
    const auto mm = static_cast<std::int16_t>(std::lround(v));
    if (f.ImageLimitee) {
        f.ModeDoubleCadre = mode;
        f.MillimetresDoubleCadre = mm;
    } else if (commande == 172) {
        f.ModeCopie = mode;
        f.MillimetresCopie = mm;
    } else {
        f.ModeImpression = mode;
        f.MillimetresImpression = mm;
    }
    f.Modifiee = true;
    if (commande == 210 && Vue().CalculeZoneDessin) {
        int largeur = 0, hauteur = 0;
        Vue().CalculeZoneDessin(f, largeur, hauteur);
    }
    return true;
}

bool PeriodeHorloge(Figure& f, std::string_view t) {
    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, t, 4, v, erreur);
    if (erreur == 0 && (!EstEntier(v) || Nint(v) < 50 || Nint(v) > 60000))
        erreur = kValeurIncorrecte;
    if (erreur != 0) {
        FixeArgument1(t);
        Focalise(f, 1);
        AfficheErreur(f.FenetreHote, erreur);
        return false;
    }
    const auto periode = static_cast<std::uint16_t>(std::lround(v));
    if (periode != f.PeriodeHorloge) {
        f.PeriodeHorloge = periode;
        if (f.HorlogeActive && f.FenetreHote) {
            const auto& w = Fenetres();
            if (w.KillTimer)
                w.KillTimer(f.FenetreHote, kMinuterieHorloge);
            if (w.SetTimer)
                w.SetTimer(f.FenetreHote, kMinuterieHorloge, periode);
        }
    }
    return true;
}

// Command 139: the object the dialog will modify.
bool ChoisitObjetAModifier(Figure& f) {
    const std::string nom(f.DialogueFigure->LignesDialogue[1].TexteLigne.view());
    FixeArgument1(nom);
    const int o = ObjetDeNom(f, nom);
    f.ObjetModifie = static_cast<std::uint8_t>(o);
    std::uint16_t erreur = 0;
    if (o >= 1 && o <= 8)
        erreur = kNonModifiable;
    else if (o == 0)
        erreur = kInconnu;
    else if (AccesInterdit(f.ObjetsFigure[std::size_t(o)]))
        erreur = kAccesInterdit;
    else if (ProtegeRappelLimite(f.ObjetsFigure[std::size_t(o)]))
        erreur = kProtegeRappel;
    if (erreur != 0)
        AfficheErreur(f.FenetreHote, erreur);
    return erreur == 0;
}

// The definition text from the dialog's lines.
std::string TexteDefinition(DescriptionDialogue& d) {
    std::string t;
    const char genre = d.GenrePremiereLigne;
    // An empty first line stands for its default, which then takes its place.
    bool premiereParDefaut = false;
    if (genre != '-' && d.LignesDialogue[0].TexteLigne.empty()) {
        premiereParDefaut = genre == '.' || genre == '/' || genre == '1';
        if (genre == '.')
            t = "Roxy;";
        else if (genre == '/')
            t = "Uoxy;";
        else if (genre == '1')
            t = "1;";
    }
    if (genre == '1') {
        t = d.LignesDialogue[0].TexteLigne.view() == Ressource(kTexteOui) ? "1;" : "0;";
        d.LignesDialogue[0].LongueurMaxi = 0;
    }
    const int n = std::min<int>(d.DerniereLigne, kLignesDialogue - 2);
    for (int k = 0; k <= n; ++k) {
        const LigneDialogue& l = d.LignesDialogue[std::size_t(k)];
        if (l.LongueurMaxi == 0 || (k == 0 && premiereParDefaut))
            continue;
        Texte ligne = TexteDe(l.TexteLigne.view());
        MasquePointsVirgules(ligne);
        t += ligne.view();
        t += ';';
    }
    if (d.LigneUnite && d.UnitesVisibles) {
        const LigneDialogue& l = d.LignesDialogue[std::size_t(n + 1)];
        if (genre == '1' && l.LongueurMaxi != 0) {
            const auto v = l.TexteLigne.view();
            t += (v == Ressource(kTexteLargeurImage) || v == Ressource(kTexteNonBoucle)) ? "1;"
                                                                                         : "0;";
        } else {
            t += l.TexteLigne.view();
            t += ';';
        }
    }
    if (!t.empty())
        t.pop_back();
    return t.substr(0, 255);
}

// The point or number to assign and its target, checked as the dialog and the
// history lines check them.
struct Affectation {
    int objet = 0;
    Real6 x = 0, y = 0;
};

bool ObjetAAffecter(Figure& f, std::uint8_t genre, std::string_view nom, std::uint8_t mode,
                    bool bloqueVerifie, Affectation& a, std::uint16_t& erreur) {
    ObjetDonnee(f, genre, nom, mode, a.objet, erreur);
    if (erreur > kSeuil)
        return false;
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(a.objet)];
    if (!EstLibre(o)) {
        FixeArgument1(NomObjet(f, a.objet).view());
        erreur = kNonLibre;
        return false;
    }
    if (bloqueVerifie && LibreBloque(o)) {
        erreur = kLibreBloque;
        return false;
    }
    erreur = 0;
    return true;
}

bool Affecte(Figure& f, const Affectation& a, bool redessiner, std::uint16_t& erreur) {
    Real6 p[2] = {0, 0};
    AffecteObjetLibre(f, a.objet, a.x, a.y, p[0], p[1], erreur);
    if (erreur > kSeuil)
        return false;
    Ensemble s;
    s.set(std::size_t(a.objet));
    AffecteObjetsLibres(f, s, p, 2, redessiner);
    f.Modifiee = true;
    return true;
}

Real6 Valeur(Figure& f, std::string_view texte, std::uint8_t mode, std::uint16_t& erreur) {
    Real6 v = 0;
    CalculValeurDonnee(f, texte, mode, v, erreur);
    return v;
}

} // namespace

void AjouteDependants(const Figure& f, Ensemble& s) {
    for (int i = 9; i <= f.NombreObjets; ++i) {
        if (s.test(std::size_t(i)))
            continue;
        Ensemble a;
        EnsembleAntecedents(f, i, a);
        if ((a & s).any())
            s.set(std::size_t(i));
    }
}

void ParametresLibres(std::uint8_t code, int& premier, int& compte) {
    premier = 0;
    compte = 0;
    switch (code) {
    case 1:
        premier = 1;
        compte = 2;
        break;
    case 2:
    case 3:
        premier = 3;
        compte = 2;
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 112:
        premier = 3;
        compte = 1;
        break;
    case 74:
    case 75:
        premier = 4;
        compte = 1;
        break;
    case 115:
    case 116:
        premier = 1;
        compte = 1;
        break;
    default:
        break;
    }
}

void AffecteObjetsLibres(Figure& f, const Ensemble& ensemble, const Real6* valeurs, int nombre,
                         bool redessiner) {
    if (ensemble.none())
        return;
    int k = 0;
    // Every free object of the set in object order, the clock (object 8, a free
    // real) included, as LitObjetsLibres reads them.
    for (int i = 1; i <= f.NombreObjets; ++i) {
        if (!ensemble.test(std::size_t(i)))
            continue;
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        int premier = 0, compte = 0;
        ParametresLibres(o.CodeConstruction, premier, compte);
        for (int m = 0; m < compte && k < nombre && premier + m <= o.NombreValeurs; ++m)
            SlotValeur(f, i, premier + m) = valeurs[k++];
    }
    if (redessiner)
        ActualiseEnsemble(f, ensemble);
    else
        CalculeEnsemble(f, ensemble);
}

void CalculeEnsemble(Figure& f, const Ensemble& ensemble) {
    Ensemble s = ensemble;
    AjouteDependants(f, s);
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (s.test(std::size_t(i)))
            CalculeObjet(f, i);
}

void ActualiseEnsemble(Figure& f, const Ensemble& ensemble) {
    if (ensemble.none())
        return;
    if (Vue().ActualiseDependants)
        Vue().ActualiseDependants(f, ensemble);
    else
        CalculeEnsemble(f, ensemble);
}

std::uint16_t RenommeObjet(Figure& f, std::uint8_t mode, std::string_view liste) {
    const std::size_t pv = liste.find(';');
    const std::string_view anciens = liste.substr(0, pv);
    ListeObjets objets;
    std::uint16_t erreur = 0;
    ListeObjetsModifiablesDonnee(f, anciens, mode, objets, erreur);
    if (erreur > kSeuil) {
        AfficheErreur(f.FenetreHote, erreur);
        Focalise(f, 1);
        return erreur;
    }
    const std::vector<std::string> noms =
        NouveauxNoms(pv == std::string_view::npos ? std::string_view() : liste.substr(pv + 1));
    if (noms.size() != objets.size()) {
        AfficheErreur(f.FenetreHote, kListesInegales);
        Focalise(f, 2);
        return kListesInegales;
    }
    // A half-line or a segment is named by its two points and has no name of
    // its own to take: renaming it would report success and change nothing.
    // The predefined objects keep their names in every mode: the dialogs and
    // figure texts name them, and their texts sit below the user objects' in
    // the pool, which the renaming does not move.
    for (std::uint8_t o : objets) {
        const std::uint8_t code = f.ObjetsFigure[o].CodeConstruction;
        if (o <= 8 || code == 46 || code == 47) {
            FixeArgument1(NomObjetNote(f, o).view());
            AfficheErreur(f.FenetreHote, kNonModifiable);
            Focalise(f, 1);
            return kNonModifiable;
        }
    }
    // A renaming is kept whole or not at all: what it changes is put back when
    // the names overflow or when a definition that names a renamed object
    // grows past what a figure text can hold (the figure could no longer be
    // saved).
    const auto pool = f.PoolNoms;
    const std::uint16_t utilises = f.NomsUtilises;
    struct NomObjet {
        std::uint8_t longueur;
        std::uint16_t position;
        std::uint8_t code;
    };
    std::vector<NomObjet> avant;
    std::vector<bool> dejaTropLongue;
    const auto argument = ArgumentErreur1; // the look below may note a line
    for (int i = 0; i <= f.NombreObjets; ++i) {
        const ObjetFigure& e = f.ObjetsFigure[std::size_t(i)];
        avant.push_back({e.LongueurNom, e.PositionNom, e.CodeConstruction});
        dejaTropLongue.push_back(i >= 9 && VerifieLigneDefinition(f, i) != 0);
    }
    ArgumentErreur1 = argument;
    const auto remetNoms = [&] {
        f.PoolNoms = pool;
        f.NomsUtilises = utilises;
        for (int i = 0; i <= f.NombreObjets; ++i) {
            ObjetFigure& e = f.ObjetsFigure[std::size_t(i)];
            e.LongueurNom = avant[std::size_t(i)].longueur;
            e.PositionNom = avant[std::size_t(i)].position;
            e.CodeConstruction = avant[std::size_t(i)].code;
        }
    };
    for (std::size_t k = 0; k < objets.size(); ++k) {
        const int o = objets[k];
        const std::string libelle(LibelleAffiche(f, o).view());
        RetireNom(f, o);
        std::string texte = noms[k];
        if (!libelle.empty())
            texte += " " + libelle;
        texte = Texte80(texte);
        if (f.NomsUtilises + texte.size() > kLimiteNoms) {
            remetNoms();
            FixeArgument1("");
            Focalise(f, 2);
            AfficheErreur(f.FenetreHote, kStructureSaturee);
            return kStructureSaturee;
        }
        ObjetFigure& e = f.ObjetsFigure[std::size_t(o)];
        e.LongueurNom = static_cast<std::uint8_t>(texte.size());
        e.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
        if (e.CodeConstruction == 38)
            e.CodeConstruction = 173;
        for (char c : texte)
            f.PoolNoms[++f.NomsUtilises] = c;
    }
    if (const std::uint16_t erreurNoms = VerifieNomsFigure(f)) {
        remetNoms();
        return erreurNoms;
    }
    for (int i = 9; i <= f.NombreObjets; ++i)
        if (!dejaTropLongue[std::size_t(i)] && VerifieLigneDefinition(f, i) != 0) {
            remetNoms();
            Focalise(f, 2);
            AfficheErreur(f.FenetreHote, kLigneNonEcrite);
            return kLigneNonEcrite;
        }
    return 0;
}

bool LimiteObjetsACadre(Figure& f, std::string_view liste) {
    const std::size_t pv = liste.find(';');
    const std::string cadreNom = Nom10(liste.substr(0, pv));
    int cadre = 0;
    std::uint16_t erreur = 0;
    ObjetDonnee(f, 19, cadreNom, 1, cadre, erreur);
    int ligne = 1;
    ListeObjets objets;
    if (erreur <= kSeuil) {
        ligne = 2;
        ListeObjetsDessinablesDonnee(
            f, pv == std::string_view::npos ? std::string_view() : liste.substr(pv + 1), 1, objets,
            erreur);
    }
    if (erreur <= kSeuil)
        for (std::uint8_t o : objets)
            if (f.ObjetsFigure[o].GenreObjet == 17) {
                FixeArgument1(NomObjet(f, o).view());
                erreur = kAffichagesNonCadres;
                break;
            }
    if (erreur > kSeuil) {
        Focalise(f, ligne);
        AfficheErreur(f.FenetreHote, erreur);
        return false;
    }
    for (std::uint8_t o : objets)
        f.ObjetsFigure[o].CadreLimite = static_cast<std::uint8_t>(cadre);
    return true;
}

bool CreeObjetDeDialogue(Figure& f, std::string_view definition) {
    auto d = std::make_unique<ContexteCreation>();
    d->DonneesCreation = TexteDe(definition);
    d->ModeCreation = kModeDialogue;
    DescriptionDialogue* dd = f.DialogueFigure;
    std::uint8_t code = static_cast<std::uint8_t>(f.CommandeEnCours);
    if (dd && dd->EstPrototype) {
        d->NouvelObjet.IndicePrototype = dd->NumeroPrototype;
        const Figure* proprietaire = f.ProprietaireFigure ? f.ProprietaireFigure : &f;
        code = ServicePrototypes().CodePrototype
                   ? ServicePrototypes().CodePrototype(*proprietaire, dd->NumeroPrototype)
                   : 0;
    }
    d->CodeDemande = code;
    d->NouvelObjet.CodeConstruction = code;
    if (code == 163) {
        d->NouvelObjet.CodeConstruction = f.ObjetsFigure[f.ObjetPilote].CodeConstruction;
        d->NumeroObjet = f.ObjetPilote;
    }
    CreationObjet(f, *d);
    const bool accepte = d->ErreurCreation == 0 && VerifieNomsFigure(f) == 0;
    if (!accepte) {
        if (dd) {
            // A check that named the line of its value keeps it; otherwise the
            // caret goes where the analysis stopped.
            if (dd->LigneEnErreur == 0)
                dd->LigneEnErreur = dd->LigneAnalysee;
            if (d->ErreurCreation == 596)
                dd->UnitesVisibles = true;
        }
        return false;
    }
    if (f.HauteurZoneAffichages == 0 && IlYAAffichage(f))
        f.HauteurZoneAffichages = 50;
    if (f.ObjetPilote == 0) {
        const std::uint8_t c = f.ObjetsFigure[d->NumeroObjet].CodeConstruction;
        if (c == 74 || c == 75 || c == 115 || c == 116)
            f.ObjetPilote = d->NumeroObjet;
    }
    RafraichitPilote(f);
    return true;
}

bool AffectationDialogue(Figure& f, std::string_view texte, std::uint8_t mode) {
    Texte reste = TexteDe(texte);
    int ligne = 1;
    Texte item = PreleveElement(reste);
    auto suivant = [&] {
        item = PreleveElement(reste);
        ++ligne;
    };
    std::uint16_t erreur = 0;
    Affectation a;
    const std::uint16_t commande = f.CommandeEnCours;
    const std::uint8_t genre = commande == 108 ? 8 : 1;
    auto echec = [&] {
        FixeArgument1(item.view());
        AfficheErreur(f.FenetreHote, erreur);
        Focalise(f, ligne);
        return false;
    };
    if (commande == 110) {
        int repere = 0;
        ObjetDonnee(f, 7, item.view(), mode, repere, erreur);
        if (erreur > kSeuil)
            return echec();
        suivant();
        if (!ObjetAAffecter(f, genre, item.view(), mode, true, a, erreur))
            return echec();
        suivant();
        const Real6 u = Valeur(f, item.view(), mode, erreur);
        if (erreur > kSeuil)
            return echec();
        suivant();
        const Real6 v = Valeur(f, item.view(), mode, erreur);
        if (erreur > kSeuil)
            return echec();
        a.x = ValeurObjet1(f, repere) + u * ValeurObjet3(f, repere) + v * ValeurObjet5(f, repere);
        a.y = ValeurObjet2(f, repere) + u * ValeurObjet4(f, repere) + v * ValeurObjet6(f, repere);
    } else {
        if (!ObjetAAffecter(f, genre, item.view(), mode, true, a, erreur))
            return echec();
        suivant();
        if (commande == 108) {
            a.x = Valeur(f, item.view(), mode, erreur);
            if (erreur > kSeuil)
                return echec();
        } else {
            int cible = 0;
            PointDonnee(f, item.view(), mode, cible, erreur);
            if (erreur > kSeuil)
                return echec();
            a.x = ValeurObjet1(f, cible);
            a.y = ValeurObjet2(f, cible);
        }
    }
    if (!Affecte(f, a, true, erreur))
        return echec();
    return true;
}

bool TraiteDialogue(Figure& f) {
    DescriptionDialogue* d = f.DialogueFigure;
    if (!d)
        return false;
    const std::uint16_t c = f.CommandeEnCours;
    if (c == 139)
        return ChoisitObjetAModifier(f);
    const bool avecSauvegarde = c != 172 && c != 210;
    if (avecSauvegarde)
        SauveEtatFigure(f);
    d->LignePremiere = d->GenrePremiereLigne == '-';
    d->LigneAnalysee = d->LignePremiere ? 1 : 0;
    d->LigneEnErreur = 0;
    const std::string t = TexteDefinition(*d);
    bool accepte = false;
    switch (c) {
    case 108:
    case 109:
    case 110:
        accepte = AffectationDialogue(f, t, kModeDialogue);
        break;
    case 137:
        accepte = LimiteObjetsACadre(f, t);
        if (accepte && Vue().RedessineBrutal)
            Vue().RedessineBrutal(f);
        f.Modifiee = true;
        break;
    case 138:
        accepte = RenommeObjet(f, kModeDialogue, t) == 0;
        if (accepte && Vue().Redessine)
            Vue().Redessine(f);
        f.Modifiee = true;
        break;
    case 143:
        accepte = ServicePrototypes().CreePrototype && ServicePrototypes().CreePrototype(f);
        break;
    case 148:
        accepte = PeriodeHorloge(f, t);
        break;
    case 172:
    case 210:
        accepte = CopieOuImpression(f, c, t);
        break;
    default:
        accepte = CreeObjetDeDialogue(f, t);
        break;
    }
    if (avecSauvegarde) {
        if (accepte && Annulation().MetAuFrigo && EtatFigureSauve())
            Annulation().MetAuFrigo(f, *EtatFigureSauve());
        if (accepte)
            OublieEtatFigure();
        else
            RestaureEtatFigure(f);
    }
    // The restored record keeps the dialog description, which is shared.
    if (!accepte && d->LigneEnErreur >= 1 && d->LigneEnErreur <= d->DerniereLigne)
        d->LigneCourante = d->LigneEnErreur;
    return accepte;
}

void AffecteVariableTexte(Figure& f, std::string_view variable, std::string_view valeur,
                          std::uint8_t mode, bool redessiner, std::uint16_t& erreur) {
    Affectation a;
    erreur = 0;
    if (!ObjetAAffecter(f, 8, Nom10(variable), mode, false, a, erreur))
        return;
    a.x = Valeur(f, valeur.substr(0, 79), mode, erreur);
    if (erreur > kSeuil)
        return;
    Affecte(f, a, redessiner, erreur);
}

void PlacePointSurPointTexte(Figure& f, std::string_view point, std::string_view cible,
                             std::uint8_t mode, bool redessiner, std::uint16_t& erreur) {
    Affectation a;
    erreur = 0;
    if (!ObjetAAffecter(f, 1, Nom10(point), mode, false, a, erreur))
        return;
    int c = 0;
    PointDonnee(f, Nom10(cible), mode, c, erreur);
    if (erreur > kSeuil)
        return;
    a.x = ValeurObjet1(f, c);
    a.y = ValeurObjet2(f, c);
    Affecte(f, a, redessiner, erreur);
}

void PlacePointParCoordonneesTexte(Figure& f, std::string_view point, std::string_view repere,
                                   std::string_view x, std::string_view y, std::uint8_t mode,
                                   bool redessiner, std::uint16_t& erreur) {
    Affectation a;
    erreur = 0;
    int r = 0;
    ObjetDonnee(f, 7, Nom10(repere), mode, r, erreur);
    if (erreur > kSeuil)
        return;
    if (!ObjetAAffecter(f, 1, Nom10(point), mode, false, a, erreur))
        return;
    const Real6 u = Valeur(f, x.substr(0, 79), mode, erreur);
    if (erreur > kSeuil)
        return;
    const Real6 v = Valeur(f, y.substr(0, 79), mode, erreur);
    if (erreur > kSeuil)
        return;
    a.x = ValeurObjet1(f, r) + u * ValeurObjet3(f, r) + v * ValeurObjet5(f, r);
    a.y = ValeurObjet2(f, r) + u * ValeurObjet4(f, r) + v * ValeurObjet6(f, r);
    Affecte(f, a, redessiner, erreur);
}

} // namespace kormila

using kormila::Figure;

KORMILA_API void SAUVEACTION(KormilaFigure* figure, const unsigned char* texte) {
    if (!figure || !texte || figure->FichierJournal.empty())
        return;
    const std::string chemin(figure->FichierJournal.view());
    // A FIFO in the journal's place must not hold the figure up.
    const int fd = host::open_regular(chemin, O_WRONLY | O_APPEND | O_NOFOLLOW);
    if (fd < 0)
        return;
    const auto t = kormila::Texte::from_counted(texte, core::Overflow::Cut);
    std::string ligne(t.view());
    ligne.push_back('\0');
    const char* p = ligne.data();
    std::size_t reste = ligne.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, reste);
        if (n <= 0)
            break;
        p += n;
        reste -= std::size_t(n);
    }
    ::close(fd);
}

KORMILA_API void INITREPEREQV(KormilaFigure* figure, KormilaReal x0, KormilaReal y0,
                              KormilaReal echelle, uint16_t styleRoxy) {
    if (!figure)
        return;
    // A scale that is not positive draws no figure and could not be written
    // back as a framing line: the call is refused and nothing changes.
    if (!(echelle > 0) || !std::isfinite(echelle) || !std::isfinite(x0) || !std::isfinite(y0)) {
        kormila::AfficheErreur(figure->FenetreHote, 531);
        return;
    }
    figure->Cadrage = {echelle, x0, y0};
    figure->CadrageInitial = figure->Cadrage;
    if (kormila::Vue().CalculeCadrage)
        kormila::Vue().CalculeCadrage(*figure);
    figure->ObjetsFigure[4].StyleObjet = styleRoxy;
}

KORMILA_API void CREEOBJETQV(KormilaFigure* figure, uint8_t commande, const unsigned char* noms,
                             uint16_t style, uint16_t drapeaux, const unsigned char* cadre,
                             KormilaReal p1, KormilaReal p2) {
    if (!figure || !noms)
        return;
    using namespace kormila;
    auto d = std::make_unique<ContexteCreation>();
    SauveEtatFigure(*figure);
    d->DonneesCreation = Texte::from_counted(noms, core::Overflow::Cut);
    d->ModeCreation = kModeInteractif;
    d->CodeDemande = commande;
    StyleInteractif = style;
    DrapeauxInteractifs = drapeaux;
    const auto nomCadre = cadre ? core::CountedString<10>::from_counted(cadre, core::Overflow::Cut)
                                : core::CountedString<10>{};
    CadreInteractif =
        nomCadre.empty()
            ? std::uint8_t(0)
            : static_cast<std::uint8_t>(ObjetDeGenreEtNom(*figure, 19, nomCadre.view()));
    d->NouvelObjet.CodeConstruction = commande;
    d->NouvelObjet.IndicePrototype = 0;
    ParametresInteractifs = {p1, p2};
    CreationObjet(*figure, *d);
    if (d->ErreurCreation == 0)
        OublieEtatFigure();
    else
        RestaureEtatFigure(*figure);
}

KORMILA_API uint16_t RENOMMEQV(KormilaFigure* figure, uint8_t mode, const unsigned char* liste) {
    if (!figure || !liste)
        return 0;
    kormila::SauveEtatFigure(*figure);
    const auto t = kormila::Texte::from_counted(liste, core::Overflow::Cut);
    const std::uint16_t r = kormila::RenommeObjet(*figure, mode, t.view());
    if (r == 0) {
        kormila::OublieEtatFigure();
        figure->Modifiee = true;
    } else {
        kormila::RestaureEtatFigure(*figure);
    }
    return r;
}

KORMILA_API void LIMITEACADREQV(KormilaFigure* figure, const unsigned char* liste) {
    if (!figure || !liste)
        return;
    kormila::SauveEtatFigure(*figure);
    const auto t = kormila::Texte::from_counted(liste, core::Overflow::Cut);
    if (kormila::LimiteObjetsACadre(*figure, t.view())) {
        kormila::OublieEtatFigure();
        figure->Modifiee = true;
    } else {
        kormila::RestaureEtatFigure(*figure);
    }
}

KORMILA_API KormilaBool TRAITEDIALOGUE(KormilaFigure* figure) {
    return figure && kormila::TraiteDialogue(*figure) ? 1 : 0;
}
