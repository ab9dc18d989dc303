#include "names_resolution.h"

#include <algorithm>
#include <string>

#include "accessors.h"
#include "catalogue.h"
#include "datum_values.h"
#include "error_report.h"
#include "geometry.h"
#include "name_rules.h"
#include "resource_text.h"
#include "style.h"

namespace kormila {

namespace {

constexpr std::uint16_t kInconnu = 521;
constexpr std::uint16_t kIncorrect = 517;
constexpr std::uint16_t kManque = 523;
constexpr std::uint16_t kDistincts = 525;
constexpr std::uint16_t kAccesInterdit = 584;
constexpr std::uint16_t kDejaPris = 522;

bool SurDeuxPoints(std::uint8_t code) {
    return code == 38 || code == 46 || code == 47;
}

std::string Nettoye(std::string_view texte) {
    const auto debut = texte.find_first_not_of(' ');
    if (debut == std::string_view::npos)
        return {};
    const auto fin = texte.find_last_not_of(' ');
    return std::string(texte.substr(debut, fin - debut + 1));
}

std::string Sans(std::string_view texte, std::string_view otes) {
    std::string s;
    for (char c : texte)
        if (otes.find(c) == std::string_view::npos)
            s += c;
    return s;
}

bool Existe(const Figure& f, int i) {
    return i >= 1 && i <= f.NombreObjets;
}

// #1 names an existing object that stands in the way, then error 522.
void SignaleObjetExistant(const Figure& f, int i, std::uint16_t& erreur) {
    const auto& o = f.ObjetsFigure[i];
    std::string texte = NomObjet(f, i).str();
    if (!AccesInterdit(o)) {
        texte = NomAvecGenre(f, i);
        if (erreur != 580 && (EstProtege(o) || i < 9) && !ProtegeSaufRedefinition(o))
            texte += "\r\n" + ChaineRessource(6002).str();
    } else {
        texte += "\r\n" + ChaineRessource(6000).str();
    }
    FixeArgument1(texte);
    erreur = kDejaPris;
}

// Reads n point names run together from a text whose separators are gone.
void PointsDonnee(const Figure& f, std::string_view donnee, std::string_view otes,
                  std::uint8_t mode, int n, std::array<int*, 3> p, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string texte = Sans(donnee, otes);
    for (int k = 0; k < n && erreur <= kSeuilErreur; ++k) {
        std::string nom;
        std::uint16_t jeton = 0;
        PreleveDonnee(texte, nom, jeton);
        if (jeton) {
            erreur = kIncorrect;
            FixeArgument1(donnee);
            return;
        }
        PointDonnee(f, nom, mode, *p[k], erreur);
    }
    if (erreur <= kSeuilErreur && !texte.empty()) {
        erreur = kIncorrect;
        FixeArgument1(donnee);
    }
}

enum class Lecture { Brute, SansDoublon, Modifiable };

// The items of a list, each read as an object of any genre.
void LitListe(const Figure& f, std::string_view donnee, std::uint8_t mode, ListeObjets& liste,
              std::uint16_t& erreur, Lecture lecture) {
    liste.clear();
    if (erreur > kSeuilErreur)
        return;
    for (const auto& element : ElementsListe(donnee)) {
        int numero = 0;
        NumeroDonnee(f, element, mode, numero, erreur);
        if (erreur > kSeuilErreur)
            return;
        if (lecture == Lecture::SansDoublon &&
            std::find(liste.begin(), liste.end(), numero) != liste.end()) {
            erreur = 639;
            FixeArgument1(NomObjetNote(f, numero));
            return;
        }
        if (lecture == Lecture::Modifiable && mode >= 2 && EstProtege(f.ObjetsFigure[numero])) {
            erreur = 590;
            FixeArgument1(element);
            return;
        }
        liste.push_back(static_cast<std::uint8_t>(numero));
    }
}

// The first listed object that fails the test gets the error, #1 its note name.
template <class Test>
void RefusePremier(const Figure& f, const ListeObjets& liste, std::uint16_t code, Test refuse,
                   std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    for (auto i : liste)
        if (refuse(f.ObjetsFigure[i])) {
            erreur = code;
            FixeArgument1(NomObjetNote(f, i));
            return;
        }
}

} // namespace

std::vector<std::string> ElementsListe(std::string_view donnee) {
    std::vector<std::string> elements;
    std::string courant;
    for (char c : donnee) {
        if (c == ' ' || c == ',') {
            if (!courant.empty())
                elements.push_back(std::move(courant));
            courant.clear();
        } else {
            courant += c;
        }
    }
    if (!courant.empty())
        elements.push_back(std::move(courant));
    return elements;
}

std::vector<std::string> ElementsHorsParentheses(std::string_view donnee) {
    std::string texte;
    int profondeur = 0;
    for (char c : donnee) {
        if (c == '(')
            ++profondeur;
        else if (c == ')')
            --profondeur;
        texte += c == ',' && profondeur <= 0 ? ' ' : c;
    }
    std::vector<std::string> elements;
    for (std::size_t k = 0; k < texte.size();) {
        const auto debut = texte.find_first_not_of(' ', k);
        if (debut == std::string::npos)
            break;
        const auto fin = std::min(texte.find(' ', debut), texte.size());
        elements.push_back(texte.substr(debut, fin - debut));
        k = fin;
    }
    return elements;
}

std::uint16_t PreleveGroupePondere(std::string& texte, std::string& point,
                                   std::string& expression) {
    point.clear();
    expression.clear();
    const auto debut = texte.find_first_not_of(" ,");
    texte.erase(0, debut == std::string::npos ? texte.size() : debut);
    if (texte.empty())
        return 0;
    if (texte[0] != '(')
        return 547;
    std::size_t ferme = std::string::npos;
    int profondeur = 0;
    for (std::size_t k = 0; k < texte.size() && ferme == std::string::npos; ++k) {
        if (texte[k] == '(')
            ++profondeur;
        else if (texte[k] == ')' && --profondeur == 0)
            ferme = k;
    }
    if (ferme == std::string::npos)
        return 547;
    const std::string groupe = texte.substr(1, ferme - 1);
    texte.erase(0, ferme + 1);
    if (groupe.find_first_not_of(' ') == std::string::npos)
        return 523;
    profondeur = 0;
    for (std::size_t k = 0; k < groupe.size(); ++k) {
        if (groupe[k] == '(')
            ++profondeur;
        else if (groupe[k] == ')')
            --profondeur;
        else if (groupe[k] == ',' && profondeur == 0) {
            point = groupe.substr(0, k);
            expression = groupe.substr(k + 1);
            return 0;
        }
    }
    return 547;
}

void ObjetDeGenreDonnee(const Figure& f, std::uint8_t genre, std::string_view nomDonne,
                        std::uint8_t mode, int& numero, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    const std::string nom = Nettoye(nomDonne.substr(0, kLongueurNomDonnee));
    if (nom.empty()) {
        erreur = kManque;
        return;
    }
    numero = ObjetDeNom(f, nom);
    if (numero == 0)
        numero = ObjetDeGenreEtNom(f, 14, nom);
    if (numero == 0 || SurDeuxPoints(f.ObjetsFigure[numero].CodeConstruction))
        numero = f.NombreObjets + 1;
    if (Existe(f, numero)) {
        const auto& o = f.ObjetsFigure[numero];
        if (mode > 1 && AccesInterdit(o)) {
            erreur = kAccesInterdit;
            FixeArgument1(NomObjet(f, numero));
            return;
        }
        if (o.GenreObjet != genre) {
            erreur = 580;
            FixeArgument1(NomAvecGenre(f, numero));
        }
        return;
    }
    VerifieNomObjet(genre, nom, erreur);
}

void ObjetDonnee(const Figure& f, std::uint8_t genre, std::string_view nom, std::uint8_t mode,
                 int& numero, std::uint16_t& erreur) {
    nom = nom.substr(0, kLongueurNomDonnee);
    ObjetDeGenreDonnee(f, genre, nom, mode, numero, erreur);
    if (erreur < kSeuilErreur && numero > f.NombreObjets) {
        erreur = kInconnu;
        FixeArgument1(nom);
    }
    if (erreur == 0 && mode == 4 && f.ObjetsFigure[numero].NonValide) {
        erreur = 421;
        FixeArgument1(nom);
    }
}

void PointDonnee(const Figure& f, std::string_view nom, std::uint8_t mode, int& numero,
                 std::uint16_t& erreur) {
    ObjetDonnee(f, 1, nom, mode, numero, erreur);
}

void NumeroDonnee(const Figure& f, std::string_view nom, std::uint8_t mode, int& numero,
                  std::uint16_t& erreur) {
    nom = nom.substr(0, kLongueurNomDonnee);
    numero = ObjetDeNom(f, nom);
    FixeArgument1(nom);
    if (numero == 0)
        erreur = kInconnu;
    else if (mode > 1 && AccesInterdit(f.ObjetsFigure[numero]))
        erreur = kAccesInterdit;
}

void ObjetLibreDonnee(const Figure& f, std::string_view nom, std::uint8_t mode, int& numero,
                      std::uint16_t& erreur) {
    nom = nom.substr(0, kLongueurNomDonnee);
    NumeroDonnee(f, nom, mode, numero, erreur);
    if (erreur < kSeuilErreur && !EstLibre(f.ObjetsFigure[numero])) {
        erreur = 588;
        FixeArgument1(nom);
    }
}

void NomPrisParAutreGenre(const Figure& f, std::uint8_t genre, std::string_view nom,
                          std::uint16_t& erreur) {
    nom = nom.substr(0, kLongueurNomDonnee);
    for (int i = 1; i <= f.NombreObjets; ++i) {
        const auto g = f.ObjetsFigure[i].GenreObjet;
        if (g != genre && (g < 2 || g > 4) && NomObjet(f, i) == nom) {
            erreur = kDejaPris;
            return;
        }
    }
}

void NomObjetACreer(const Figure& f, std::uint8_t genre, std::string_view nom, std::uint8_t mode,
                    int& numero, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    ObjetDeGenreDonnee(f, genre, nom, mode, numero, erreur);
    if (erreur == 580 || erreur == kAccesInterdit) {
        SignaleObjetExistant(f, numero, erreur);
        return;
    }
    if (erreur > kSeuilErreur)
        return;
    if (numero < 9) {
        erreur = kDejaPris;
        SignaleObjetExistant(f, numero, erreur);
        return;
    }
    const bool nouveau = numero > f.NombreObjets;
    if (nouveau) {
        NomPrisParAutreGenre(f, genre, nom, erreur);
        if (erreur == kDejaPris)
            FixeArgument1(Nettoye(nom.substr(0, kLongueurNomDonnee)));
    }
    if (erreur > kSeuilErreur || mode < 2 || nouveau)
        return;
    const auto& o = f.ObjetsFigure[numero];
    if (EstProtege(o) && !ProtegeSaufRedefinition(o)) {
        SignaleObjetExistant(f, numero, erreur);
        return;
    }
    if (mode == 4) {
        std::string question = ChaineRessource(4753).str();
        const auto diese = question.find("#1");
        if (diese != std::string::npos)
            question.replace(diese, 2, NomObjetVec(f, numero).view());
        bool oui = false;
        QuestionOuiNon(question, oui);
        if (!oui)
            erreur = 518;
    }
}

void DeuxPointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1, int& p2,
                      std::uint16_t& erreur) {
    PointsDonnee(f, donnee, " ", mode, 2, {&p1, &p2, nullptr}, erreur);
}

void DeuxPointsCrochetsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                              int& p2, std::uint16_t& erreur) {
    PointsDonnee(f, donnee, " []", mode, 2, {&p1, &p2, nullptr}, erreur);
}

namespace {

void Distincts(std::string_view donnee, int p1, int p2, std::uint16_t& erreur) {
    if (erreur < kSeuilErreur && p1 == p2) {
        erreur = kDistincts;
        FixeArgument1(donnee);
    }
}

void Separes(const Figure& f, std::string_view donnee, std::uint8_t mode, int p1, int p2,
             std::uint16_t& erreur) {
    Distincts(donnee, p1, p2, erreur);
    if (erreur == 0 && mode > 1 && PointsConfondus(f, p1, p2)) {
        erreur = 418;
        FixeArgument1(donnee);
    }
}

} // namespace

void DeuxPointsDistinctsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                               int& p2, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    DeuxPointsDonnee(f, donnee, mode, p1, p2, erreur);
    Distincts(donnee, p1, p2, erreur);
}

void DeuxPointsSeparesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                             int& p2, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    DeuxPointsDonnee(f, donnee, mode, p1, p2, erreur);
    Separes(f, donnee, mode, p1, p2, erreur);
}

void DeuxPointsSeparesCrochetsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                     int& p1, int& p2, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    DeuxPointsCrochetsDonnee(f, donnee, mode, p1, p2, erreur);
    Separes(f, donnee, mode, p1, p2, erreur);
}

void AxeOuDeuxPointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                           int& p2, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    const std::string texte = Sans(donnee, " (),[]");
    if (texte == "ox" || texte == "oy") {
        p1 = texte == "ox" ? 2 : 3;
        p2 = 0;
        return;
    }
    DeuxPointsSeparesDonnee(f, texte, mode, p1, p2, erreur);
}

void DroiteOuDeuxPointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                              int& p2, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string texte(donnee.substr(0, 80));
    if (!texte.empty() && texte.front() == '(') {
        texte.erase(0, 1);
        if (!texte.empty() && texte.back() == ')')
            texte.pop_back();
    }
    for (int i = 1; i <= f.NombreObjets; ++i) {
        const auto& o = f.ObjetsFigure[i];
        if (o.GenreObjet == 3 && o.CodeConstruction != 38 && NomObjet(f, i) == texte) {
            p1 = i;
            p2 = 0;
            if (o.NonValide)
                erreur = 421;
            return;
        }
    }
    DeuxPointsSeparesDonnee(f, texte, mode, p1, p2, erreur);
}

void TroisPointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                       int& p2, int& p3, std::uint16_t& erreur) {
    PointsDonnee(f, donnee, " (),[]", mode, 3, {&p1, &p2, &p3}, erreur);
}

void AngleTroisPointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode, int& p1,
                            int& p2, int& p3, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    TroisPointsDonnee(f, donnee, mode, p1, p2, p3, erreur);
    if (erreur < kSeuilErreur && (p1 == p2 || p2 == p3))
        erreur = 535;
    if (erreur == 0 && (PointsConfondus(f, p1, p2) || PointsConfondus(f, p2, p3)))
        erreur = 427;
}

void TroisPointsDistinctsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                int& p1, int& p2, int& p3, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    TroisPointsDonnee(f, donnee, mode, p1, p2, p3, erreur);
    if (erreur < kSeuilErreur && (p1 == p2 || p2 == p3 || p1 == p3)) {
        erreur = kDistincts;
        FixeArgument1(donnee);
    }
}

void TroisPointsNonAlignesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                 int& p1, int& p2, int& p3, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    TroisPointsDistinctsDonnee(f, donnee, mode, p1, p2, p3, erreur);
    if (erreur == 0 && mode > 1 && TroisPointsAlignes(f, p1, p2, p3))
        erreur = 419;
}

void ListePointsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                       ListeObjets& points, std::uint16_t& erreur) {
    points.clear();
    if (erreur > kSeuilErreur)
        return;
    std::string texte = Sans(donnee, " (),[]");
    if (texte.empty()) {
        erreur = kManque;
        return;
    }
    while (!texte.empty() && erreur <= kSeuilErreur) {
        const std::string reste = texte;
        std::string nom;
        std::uint16_t jeton = 0;
        PreleveDonnee(texte, nom, jeton);
        if (jeton || static_cast<int>(points.size()) == kMaxPointsListe) {
            erreur = kIncorrect;
            FixeArgument1(reste);
            return;
        }
        int numero = 0;
        PointDonnee(f, nom, mode, numero, erreur);
        points.push_back(static_cast<std::uint8_t>(numero));
    }
}

void SommetsPolygoneDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                           ListeObjets& sommets, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    ListePointsDonnee(f, donnee, mode, sommets, erreur);
    if (erreur >= kSeuilErreur)
        return;
    if (sommets.size() < 3) {
        erreur = 539;
        return;
    }
    for (std::size_t k = 0; k < sommets.size(); ++k)
        if (sommets[k] == sommets[(k + 1) % sommets.size()]) {
            erreur = 540;
            return;
        }
}

void PairesDePointsDonnee(const Figure& f, std::uint8_t code, std::string_view donnee,
                          std::uint8_t mode, ListeObjets& points, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    ListePointsDonnee(f, donnee, mode, points, erreur);
    if (erreur >= kSeuilErreur)
        return;
    if (points.size() % 2) {
        erreur = 542;
        return;
    }
    const std::size_t paires = points.size() / 2;
    for (std::size_t k = 0; k < paires; ++k) {
        const int a = points[2 * k], b = points[2 * k + 1];
        for (int i = 1; i <= f.NombreObjets; ++i) {
            const auto& o = f.ObjetsFigure[i];
            if (o.CodeConstruction != code || o.NombreAntecedents < 2)
                continue;
            const int x = Antecedent1(f, i), y = Antecedent2(f, i);
            if ((x == a && y == b) || (code != 46 && x == b && y == a)) {
                erreur = 543;
                FixeArgument1(NomObjetNote(f, i));
                return;
            }
        }
    }
    if (f.NombreObjets + paires >= kMaxObjets + 1) {
        erreur = 553;
        return;
    }
    for (std::size_t k = 0; k < paires; ++k) {
        const int a = points[2 * k], b = points[2 * k + 1];
        if (a == b) {
            erreur = kDistincts;
            FixeArgument1(donnee);
            return;
        }
        if ((code == 38 || code == 46) && erreur == 0 && !f.ObjetsFigure[a].NonValide &&
            !f.ObjetsFigure[b].NonValide && PointsConfondus(f, a, b)) {
            erreur = 418;
            FixeArgument1(donnee);
        }
    }
}

void ListeObjetsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                       ListeObjets& liste, std::uint16_t& erreur) {
    LitListe(f, donnee, mode, liste, erreur, Lecture::SansDoublon);
}

void ListeObjetsTriesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                            ListeObjets& liste, std::uint16_t& erreur) {
    ListeObjetsDonnee(f, donnee, mode, liste, erreur);
    std::sort(liste.begin(), liste.end());
}

void ListeObjetsLibresDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                             ListeObjets& liste, std::uint16_t& erreur) {
    ListeObjetsDonnee(f, donnee, mode, liste, erreur);
    RefusePremier(
        f, liste, 588, [](const ObjetFigure& o) { return !EstLibre(o); }, erreur);
}

void ListeCommandesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                          ListeObjets& liste, std::uint16_t& erreur) {
    ListeObjetsDonnee(f, donnee, mode, liste, erreur);
    if (erreur > kSeuilErreur)
        return;
    for (auto i : liste)
        if (f.ObjetsFigure[i].GenreObjet != 20) {
            erreur = 580;
            FixeArgument1(NomAvecGenre(f, i));
            return;
        }
}

void ListeObjetsTracablesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                ListeObjets& liste, std::uint16_t& erreur) {
    ListeObjetsDonnee(f, donnee, mode, liste, erreur);
    RefusePremier(
        f, liste, 627, [](const ObjetFigure& o) { return !EstDessinable(o) || o.GenreObjet == 7; },
        erreur);
}

void ListeObjetsModifiablesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                  ListeObjets& liste, std::uint16_t& erreur) {
    LitListe(f, donnee, mode, liste, erreur, Lecture::Modifiable);
}

void ListeObjetsDessinablesDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                                  ListeObjets& liste, std::uint16_t& erreur) {
    ListeObjetsModifiablesDonnee(f, donnee, mode, liste, erreur);
    RefusePremier(
        f, liste, 603, [](const ObjetFigure& o) { return !EstDessinable(o); }, erreur);
}

void EnsembleObjetsDonnee(const Figure& f, std::string_view donnee, std::uint8_t mode,
                          Ensemble& ensemble, std::uint16_t& erreur) {
    ensemble.reset();
    ListeObjets liste;
    LitListe(f, donnee, mode, liste, erreur, Lecture::Brute);
    for (auto i : liste)
        ensemble.set(i);
}

void ListeValeursDonnee(Figure& f, std::string_view donnee, std::uint8_t mode, int& n,
                        std::array<Real6, kMaxValeursListe + 1>& valeurs, std::uint16_t& erreur) {
    n = 0;
    if (erreur > kSeuilErreur)
        return;
    // The items are whole expressions: blanks and commas belong to them.
    while (!donnee.empty()) {
        const std::size_t pv = donnee.find(';');
        const std::string_view element = donnee.substr(0, pv);
        donnee = pv == std::string_view::npos ? std::string_view() : donnee.substr(pv + 1);
        if (n == kMaxValeursListe) {
            n = kMaxValeursListe + 1;
            erreur = 619;
            return;
        }
        ++n;
        CalculValeurDonnee(f, element, mode, valeurs[n], erreur);
        if (erreur >= kIncorrect)
            return;
    }
}

} // namespace kormila
