#include "slot_kinds.h"

#include <algorithm>
#include <array>

#include "accessors.h"
#include "catalogue.h"
#include "core/codepage.h"
#include "error_report.h"
#include "expression_compiler.h"
#include "kormila/dialog_description.h"
#include "name_rules.h"
#include "names_resolution.h"
#include "resource_text.h"
#include "style.h"

namespace kormila {

namespace {

using DeuxPoints = void (*)(const Figure&, std::string_view, std::uint8_t, int&, int&,
                            std::uint16_t&);
using TroisPoints = void (*)(const Figure&, std::string_view, std::uint8_t, int&, int&, int&,
                             std::uint16_t&);
using Liste = void (*)(const Figure&, std::string_view, std::uint8_t, ListeObjets&, std::uint16_t&);

struct SlotDeuxPoints {
    char genre;
    DeuxPoints lit;
};
struct SlotTroisPoints {
    char genre;
    TroisPoints lit;
};
struct SlotListe {
    char genre;
    Liste lit;
};
struct SlotObjet {
    char genre;
    std::uint8_t genreObjet;
};

constexpr std::array<SlotDeuxPoints, 6> kDeuxPoints = {{
    {'4', &DeuxPointsDonnee},
    {'5', &DeuxPointsDistinctsDonnee},
    {'6', &DeuxPointsSeparesDonnee},
    {'H', &AxeOuDeuxPointsDonnee},
    {'Y', &DeuxPointsCrochetsDonnee},
    {'Z', &DeuxPointsSeparesCrochetsDonnee},
}};
constexpr std::array<SlotTroisPoints, 4> kTroisPoints = {{
    {'8', &TroisPointsDonnee},
    {'9', &TroisPointsDistinctsDonnee},
    {':', &AngleTroisPointsDonnee},
    {';', &TroisPointsNonAlignesDonnee},
}};
constexpr std::array<SlotListe, 6> kListes = {{
    {'Q', &ListeObjetsDonnee},
    {'R', &ListeObjetsTriesDonnee},
    {'W', &ListeObjetsLibresDonnee},
    {'[', &ListeObjetsTracablesDonnee},
    {'\\', &ListeObjetsDessinablesDonnee},
    {']', &ListeCommandesDonnee},
}};
constexpr std::array<SlotObjet, 9> kObjets = {{
    {'<', 5},
    {'=', 6},
    {'>', 7},
    {'@', 9},
    {'B', 11},
    {'D', 15},
    {'F', 19},
    {'G', 8},
    {'`', 22},
}};
constexpr std::string_view kExpressions = "?JLNPT^";

template <class Table> const auto* Cherche(const Table& table, std::uint8_t genre) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [genre](const auto& s) { return s.genre == char(genre); });
    return it == table.end() ? nullptr : &*it;
}

bool Bloque(const ContexteCreation& d) {
    return d.ErreurCreation > kSeuilErreur;
}

void Erreur(ContexteCreation& d, std::uint16_t code, std::string_view argument) {
    d.ErreurCreation = code;
    FixeArgument1(argument);
}

// Positions come from fixed tables but a stray one must not write outside.
void PoseAntecedent(ContexteCreation& d, std::uint8_t p, int numero) {
    if (p < 1 || p > kMaxAntecedentsCreation)
        return;
    d.AntecedentsCreation.Numeros[p] = static_cast<std::uint8_t>(numero);
    d.AntecedentsCreation.Nombre = std::max(d.AntecedentsCreation.Nombre, p);
}

void PoseValeur(ContexteCreation& d, int v, Real6 x) {
    if (v >= 1 && v <= kMaxValeursCreation)
        d.ValeursCreation[v] = x;
}

FormuleCompilee* Formule(ContexteCreation& d, int k) {
    return k >= 1 && k <= kMaxFormules ? &d.Formules[k] : nullptr;
}

void RemplitListe(ContexteCreation& d, const ListeObjets& liste, std::size_t debut,
                  std::string_view donnee) {
    if (debut + liste.size() > kMaxAntecedentsCreation) {
        Erreur(d, 517, donnee);
        return;
    }
    std::copy(liste.begin(), liste.end(), d.AntecedentsCreation.Numeros.begin() + 1 + debut);
    d.AntecedentsCreation.Nombre = static_cast<std::uint8_t>(debut + liste.size());
}

// The source of expression k, compiled as a datum of that kind; its constant
// value goes to value v (none when 0).
void CompileTexte(const Figure& f, ContexteCreation& d, std::uint8_t genre, int k,
                  std::string_view texte, int v) {
    auto* formule = Formule(d, k);
    if (!formule) {
        Erreur(d, 619, texte);
        return;
    }
    std::uint16_t erreur = 0;
    if (!PoseTexteSource(*formule, texte, erreur)) {
        Erreur(d, erreur, texte);
        return;
    }
    CompileDonnee(f, d, genre, static_cast<std::uint8_t>(k));
    if (d.ErreurCreation <= kSeuilErreur && formule->EstConstante && v != 0)
        PoseValeur(d, v, formule->Constantes[0]);
}

void CodeChange(ContexteCreation& d, std::uint8_t code) {
    d.CodeDemande = code;
    d.NouvelObjet.CodeConstruction = code;
    d.NouvelObjet.GenreObjet = GenreCommande(code);
}

} // namespace

std::string PreleveDonneeCommande(ContexteCreation& d) {
    auto texte = d.DonneesCreation.view();
    const auto fin = texte.find(';');
    std::string donnee(texte.substr(0, fin));
    d.DonneesCreation = core::String255::from(fin == std::string_view::npos ? std::string_view{}
                                                                            : texte.substr(fin + 1),
                                              core::Overflow::Cut);
    std::replace(donnee.begin(), donnee.end(), kPointVirguleMasque, ';');
    return donnee;
}

void AvanceLigneDialogue(Figure& f, const ContexteCreation& d) {
    auto* dialogue = f.DialogueFigure;
    if (!dialogue)
        return;
    if (d.ErreurCreation <= kSeuilErreur)
        ++dialogue->LigneAnalysee;
    else
        dialogue->LigneEnErreur = dialogue->LigneAnalysee;
}

void CompileDonnee(const Figure& f, ContexteCreation& d, std::uint8_t genre, std::uint8_t k) {
    auto* formule = Formule(d, k);
    if (!formule)
        return;
    formule->ModeAnalyse = d.ModeCreation;
    if (Bloque(d))
        return;
    formule->TypeResultat = genre == 'L' ? 14 : genre == 'T' ? 18 : 8;
    if (d.NouvelObjet.CodeConstruction == 121 && k == 4)
        formule->LettresParametres[0] = 'X';
    if (genre == 'P') {
        formule->NombreParametres = 1;
        formule->TypesParametres[0] = 8;
    } else {
        formule->NombreParametres = 0;
    }
    std::uint16_t erreur = 0;
    CompileExpression(f, *formule, false, erreur);
    CumuleErreur(d.ErreurCreation, erreur);
    if (formule->MesureLongueur)
        d.UniteRequise = true;
}

void AnalyseDonnee(Figure& f, ContexteCreation& d, std::uint8_t genre, std::string_view brute,
                   std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
    if (Bloque(d))
        return;
    std::string donnee(brute);
    const auto debut = donnee.find_first_not_of(' ');
    donnee.erase(0, debut == std::string::npos ? donnee.size() : debut);
    while (!donnee.empty() && donnee.back() == ' ')
        donnee.pop_back();
    const std::uint8_t mode = d.ModeCreation;
    auto& erreur = d.ErreurCreation;
    int a = 0, b = 0, c = 0;

    if (genre >= 1 && genre <= 50) {
        std::string nom = donnee;
        if (genre == 14)
            NomDeVec(nom, erreur);
        d.NomNouvelObjet = core::CountedString<80>::from(nom, core::Overflow::Cut);
        NomObjetACreer(f, genre, nom, mode, a, erreur);
        d.NumeroObjet = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
        return;
    }
    if (const auto* s = Cherche(kDeuxPoints, genre)) {
        s->lit(f, donnee, mode, a, b, erreur);
        PoseAntecedent(d, p1, a);
        PoseAntecedent(d, p2, b);
        return;
    }
    if (const auto* s = Cherche(kTroisPoints, genre)) {
        s->lit(f, donnee, mode, a, b, c, erreur);
        PoseAntecedent(d, p1, a);
        PoseAntecedent(d, p2, b);
        PoseAntecedent(d, p3, c);
        return;
    }
    if (const auto* s = Cherche(kListes, genre)) {
        ListeObjets liste;
        s->lit(f, donnee, mode, liste, erreur);
        RemplitListe(d, liste, 0, donnee);
        return;
    }
    if (const auto* s = Cherche(kObjets, genre)) {
        ObjetDonnee(f, s->genreObjet, donnee, mode, a, erreur);
        PoseAntecedent(d, p1, a);
        if (genre == '>' && erreur < kSeuilErreur && f.DialogueFigure)
            f.RepereParDefaut = static_cast<std::uint8_t>(a);
        return;
    }
    if (kExpressions.find(char(genre)) != std::string_view::npos) {
        if (d.CodeDemande == 89 && d.DepuisPhrase &&
            core::ascii_upper(d.DonneesCreation.view()).starts_with("VEC")) {
            CodeChange(d, 94);
            d.NouvelObjet.NombreValeurs = 2;
            genre = 'L';
        }
        CompileTexte(f, d, genre, p1, donnee, p2);
        auto* formule = Formule(d, p1);
        if (erreur > kSeuilErreur || !formule)
            return;
        if (genre == 'J' && !formule->EstConstante)
            Erreur(d, 551, donnee);
        else if (genre == 'N' && formule->EstConstante && formule->Constantes[0] < 0)
            Erreur(d, 533, donnee);
        return;
    }
    switch (genre) {
    case '3':
        if (d.DepuisPhrase && donnee.size() > 4 && (d.CodeDemande == 85 || d.CodeDemande == 86)) {
            CodeChange(d, d.CodeDemande == 85 ? 87 : 88);
            d.NouvelObjet.NombreValeurs = 3;
            d.NouvelObjet.NombreAntecedents = 1;
            d.NouvelObjet.NombreExpressions = 1;
            CompileTexte(f, d, 'L', 1, donnee, 0);
            return;
        }
        PointDonnee(f, donnee, mode, a, erreur);
        PoseAntecedent(d, p1, a);
        return;
    case '7':
    case 'K':
        DroiteOuDeuxPointsDonnee(f, donnee, mode, a, b, erreur);
        PoseAntecedent(d, p1, a);
        PoseAntecedent(d, p2, b);
        if (genre == 'K' && erreur < kSeuilErreur && b == 0 && a > 8 &&
            f.ObjetsFigure[a].CodeConstruction != 111)
            Erreur(d, 607, donnee);
        return;
    case 'A':
        ObjetDonnee(f, 10, donnee, mode, a, erreur);
        d.NouvelObjet.UniteObjet = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
        // A prototype's given unit is read back from its antecedent place.
        PoseAntecedent(d, p1, a);
        if (erreur < kSeuilErreur && f.DialogueFigure)
            f.UniteParDefaut = static_cast<std::uint8_t>(a);
        return;
    case 'I':
    case 'V':
        NumeroDonnee(f, donnee, mode, a, erreur);
        PoseAntecedent(d, p1, a);
        if (erreur >= kSeuilErreur)
            return;
        if (genre == 'I' && !PiloteBorne(f.ObjetsFigure[a]))
            Erreur(d, 585, donnee);
        if (genre == 'V' && !EstLibre(f.ObjetsFigure[a]))
            Erreur(d, 588, donnee);
        return;
    case 'M': {
        const bool lettre = donnee.size() == 1 && ((donnee[0] >= 'A' && donnee[0] <= 'Z') ||
                                                   (donnee[0] >= 'a' && donnee[0] <= 'z'));
        if (!lettre) {
            Erreur(d, 517, donnee);
            return;
        }
        for (int k : {int(p1), int(p2)})
            if (auto* formule = k ? Formule(d, k) : nullptr)
                formule->LettresParametres[0] = donnee[0];
        return;
    }
    case 'O':
        if (donnee == ChaineRessource(2293).view()) {
            f.DegresParDefaut = true;
            ChangeDrapeau(kDrapeauDegres, true, d.NouvelObjet);
        } else if (donnee == ChaineRessource(2294).view()) {
            f.DegresParDefaut = false;
            ChangeDrapeau(kDrapeauDegres, false, d.NouvelObjet);
        } else {
            Erreur(d, 609, donnee);
        }
        return;
    case 'S': {
        ListeObjets liste;
        ListeObjetsDonnee(f, donnee, mode, liste, erreur);
        RemplitListe(d, liste, d.AntecedentsCreation.Nombre, donnee);
        return;
    }
    case 'U': {
        std::uint8_t touche = 0;
        ToucheDonnee(donnee, touche, erreur);
        if (touche)
            FixeToucheCommande(touche, d.NouvelObjet);
        return;
    }
    case 'X':
        if (donnee == ChaineRessource(2305).view())
            ChangeDrapeau(kDrapeauBloque, false, d.NouvelObjet);
        else if (donnee == ChaineRessource(2306).view())
            ChangeDrapeau(kDrapeauBloque, true, d.NouvelObjet);
        else
            Erreur(d, 620, donnee);
        return;
    case '_':
        BornesDonnees(f, d, donnee, p1, p2);
        return;
    case 'a':
        d.TexteObjet = core::CountedString<80>::from(donnee, core::Overflow::Cut);
        return;
    default:
        return;
    }
}

void BarycentreDonnees(Figure& f, ContexteCreation& d) {
    d.NombreFormules = 0;
    d.AntecedentsCreation.Nombre = 0;
    if (Bloque(d))
        return;
    std::string texte = PreleveDonneeCommande(d);
    FixeArgument1(texte);
    if (texte.find_first_not_of(' ') == std::string::npos)
        d.ErreurCreation = 523;
    bool constants = true;
    while (d.ErreurCreation < kSeuilErreur) {
        std::string point, expression;
        if (const auto e = PreleveGroupePondere(texte, point, expression)) {
            d.ErreurCreation = e;
            break;
        }
        if (point.empty() && expression.empty())
            break;
        int numero = 0;
        PointDonnee(f, point, d.ModeCreation, numero, d.ErreurCreation);
        if (d.AntecedentsCreation.Nombre < kMaxAntecedentsCreation)
            PoseAntecedent(d, d.AntecedentsCreation.Nombre + 1, numero);
        if (d.NombreFormules == kMaxFormules) {
            d.ErreurCreation = 619;
            break;
        }
        const int k = ++d.NombreFormules;
        CompileTexte(f, d, '?', k, expression, k + 2);
        constants = constants && d.Formules[k].EstConstante;
    }
    if (d.ErreurCreation < kSeuilErreur && d.AntecedentsCreation.Nombre == 0)
        d.ErreurCreation = 523;
    d.NouvelObjet.NombreExpressions = d.NombreFormules;
    d.NouvelObjet.NombreValeurs = static_cast<std::uint8_t>(d.NombreFormules + 2);
    d.NouvelObjet.NombreAntecedents = d.AntecedentsCreation.Nombre;
    if (constants && d.ErreurCreation < kSeuilErreur) {
        Real6 somme = 0;
        for (int k = 3; k <= d.NombreFormules + 2; ++k)
            somme += d.ValeursCreation[k];
        if (somme == 0)
            d.ErreurCreation = 528;
    }
    AvanceLigneDialogue(f, d);
}

void BornesDonnees(const Figure& f, ContexteCreation& d, std::string_view donnee, std::uint8_t k,
                   std::uint8_t v) {
    const auto elements = ElementsHorsParentheses(donnee);
    if (elements.empty()) {
        d.ErreurCreation = 523;
        return;
    }
    for (std::size_t i = 0; i < 2 && d.ErreurCreation < kSeuilErreur; ++i) {
        if (i == elements.size()) {
            Erreur(d, 556, donnee);
            return;
        }
        CompileTexte(f, d, '?', k + int(i), elements[i], v + int(i));
    }
    auto* a = Formule(d, k);
    auto* b = Formule(d, k + 1);
    if (d.ErreurCreation < kSeuilErreur && a && b && a->EstConstante && b->EstConstante &&
        a->Constantes[0] > b->Constantes[0]) {
        std::swap(*a, *b);
        if (v >= 1 && v + 1 <= kMaxValeursCreation)
            std::swap(d.ValeursCreation[v], d.ValeursCreation[v + 1]);
    }
}

void AffectationDonnees(Figure& f, ContexteCreation& d) {
    d.NombreFormules = 0;
    if (Bloque(d))
        return;
    const std::string donnee = PreleveDonneeCommande(d);
    FixeArgument1(donnee);
    const auto elements = ElementsHorsParentheses(donnee);
    if (elements.empty())
        d.ErreurCreation = 523;
    const int n = d.AntecedentsCreation.Nombre;
    for (int i = 1; i <= n && d.ErreurCreation < kSeuilErreur; ++i) {
        if (i > static_cast<int>(elements.size())) {
            d.ErreurCreation = 523;
            break;
        }
        const std::string& element = elements[i - 1];
        if (f.ObjetsFigure[d.AntecedentsCreation.Numeros[i]].GenreObjet == 1) {
            int point = 0;
            PointDonnee(f, element, d.ModeCreation, point, d.ErreurCreation);
            if (d.AntecedentsCreation.Nombre < kMaxAntecedentsCreation)
                PoseAntecedent(d, d.AntecedentsCreation.Nombre + 1, point);
            continue;
        }
        if (d.NombreFormules == kMaxFormules) {
            d.ErreurCreation = 619;
            break;
        }
        const int k = ++d.NombreFormules;
        CompileTexte(f, d, '?', k, element, k);
    }
    AvanceLigneDialogue(f, d);
}

void SuiteDonnees(Figure& f, ContexteCreation& d) {
    if (Bloque(d))
        return;
    // The name is the datum after the formula; a length unit may follow it.
    const auto reste = d.DonneesCreation.view();
    const auto pv = reste.find(';');
    std::string_view nom =
        pv == std::string_view::npos ? std::string_view{} : reste.substr(pv + 1);
    nom = nom.substr(0, nom.find(';'));
    const bool lettre =
        nom.size() == 1 && ((nom[0] >= 'A' && nom[0] <= 'Z') || (nom[0] >= 'a' && nom[0] <= 'z'));
    if (!lettre || nom[0] == 'n') {
        d.ErreurCreation = 579;
        return;
    }
    const char suite = nom[0];
    std::string texte = PreleveDonneeCommande(d);
    std::erase(texte, ' ');
    if (d.DepuisPhrase) {
        if (texte.size() < 5 || texte[0] != suite || texte.compare(1, 4, "(n)=") != 0) {
            d.ErreurCreation = 559;
            FixeArgument1(std::string(1, suite));
            AvanceLigneDialogue(f, d);
            return;
        }
        texte.erase(0, 5);
    }
    const std::uint8_t code = static_cast<std::uint8_t>(d.CodeDemande);
    auto& formule = d.Formules[2];
    formule.NombreParametres = 1;
    formule.TypesParametres[0] = 8;
    formule.LettresParametres[0] = 'n';
    formule.TypeResultat = 8;
    auto remplace = [&texte](std::string motif, char par) {
        for (auto k = texte.find(motif); k != std::string::npos; k = texte.find(motif, k + 1))
            texte.replace(k, motif.size(), 1, par);
    };
    if (code == 150 || code == 151) {
        formule.NombreParametres = 2;
        formule.TypesParametres[1] = 8;
        formule.LettresParametres[1] = kTermePrecedent;
        remplace(std::string(1, suite) + "(n-1)", kTermePrecedent);
    }
    if (code == 151) {
        formule.NombreParametres = 3;
        formule.TypesParametres[2] = 8;
        formule.LettresParametres[2] = kTermeAvantPrecedent;
        remplace(std::string(1, suite) + "(n-2)", kTermeAvantPrecedent);
    }
    formule.ModeAnalyse = d.ModeCreation;
    if (std::uint16_t refus = 0; !PoseTexteSource(formule, texte, refus)) {
        d.ErreurCreation = refus;
        AvanceLigneDialogue(f, d);
        return;
    }
    const bool recurrence = code == 150 || code == 151;
    DefinitionEnCours = recurrence ? code : 0;
    NomSuiteEnCours = recurrence ? suite : 0;
    std::uint16_t erreur = 0;
    CompileExpression(f, formule, false, erreur);
    CumuleErreur(d.ErreurCreation, erreur);
    if (formule.MesureLongueur)
        d.UniteRequise = true;
    DefinitionEnCours = 0;
    if (d.ErreurCreation <= kSeuilErreur) {
        const auto source = formule.TexteSource.view();
        const std::size_t n = std::min<std::size_t>(formule.NombreParametres, source.size());
        formule.TexteSource = core::CountedString<120>::from(source.substr(n), core::Overflow::Cut);
        if (formule.EstConstante)
            PoseValeur(d, 2, formule.Constantes[0]);
    }
    AvanceLigneDialogue(f, d);
}

} // namespace kormila
