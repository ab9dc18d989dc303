// The object search of the client services.
#include "object_search.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "accessors.h"
#include "agitation.h"
#include "catalogue.h"
#include "computation.h"
#include "creation_services.h"
#include "error_report.h"
#include "interpreter.h"
#include "name_rules.h"
#include "random_source.h"
#include "services.h"

namespace kormila {
namespace {

// The search's silence flag, a copy of the record's for one search.
std::uint8_t SilenceRecherche = 0;

// SilenceRecherche is file-wide state that ChercheObjets sets at the start of each search. Every
// helper reads it here instead of receiving the record.
bool Silencieuse() {
    return SilenceRecherche != 0;
}

using Liste = std::vector<std::string>;

// Names count by their first ten characters only, so "ABCDEFGHIJK" looks for "ABCDEFGHIJ".
std::string Coupe(std::string_view nom) {
    return std::string(nom.substr(0, kLongueurNomClient));
}

// Genre 255 is accepted and stands for any genre in the rest of the search.
bool GenreAccepte(std::uint8_t genre) {
    return (genre >= 1 && genre <= 17) || genre == 19 || genre == 21 || genre == 22 || genre == 255;
}

bool CodeAccepte(int code) {
    return (code >= 1 && code <= 24) || (code >= 26 && code <= 99) || code == 111 || code == 112 ||
           (code >= 115 && code <= 118) || (code >= 120 && code <= 122) ||
           (code >= 149 && code <= 153);
}

bool NomPointCorrect(std::string_view nom) {
    return NomCorrect(1, nom);
}

// "(AB)", "[AB]", "[AB)": two correct point names.
bool NotationDeuxPoints(std::string_view nom) {
    if (nom.size() < 2)
        return false;
    const char ouvre = nom.front(), ferme = nom.back();
    if (!((ouvre == '(' && ferme == ')') || (ouvre == '[' && (ferme == ')' || ferme == ']'))))
        return false;
    Texte reste = TexteDe(nom.substr(1, nom.size() - 2));
    const auto premier = PreleveNom(reste);
    return NomPointCorrect(premier.view()) &&
           NomPointCorrect(reste.view().substr(0, kLongueurNomClient));
}

// Genre 3 also takes a plain name, while genres 2 and 4 take only the two-point notation. For
// genre 14, "vec(u)" checks "u" as a name of genre 14.
bool NomValidePourGenre(std::uint8_t genre, std::string_view nom) {
    nom = nom.substr(0, kLongueurNomClient);
    switch (genre) {
    case 3:
        return NomCorrect(3, nom) || NotationDeuxPoints(nom);
    case 2:
    case 4:
        return NotationDeuxPoints(nom);
    case 14:
        // A vector is asked for in its notation only, as the figure writes it
        // ("vec(u)", which is also how an antecedent is compared) or capitalised.
        return nom.size() >= 5 && (nom.substr(0, 4) == "Vec(" || nom.substr(0, 4) == "vec(") &&
               nom.back() == ')' && NomCorrect(14, nom.substr(4, nom.size() - 5));
    default:
        return NomCorrect(genre, nom);
    }
}

// For any genre, the name is valid when it suits one of genres 5, 1, 2, 9 or 14, tried in that
// order.
bool NomValide(std::uint8_t genre, std::string_view nom) {
    if (genre != 255)
        return NomValidePourGenre(genre, nom);
    for (std::uint8_t g : {5, 1, 2, 9, 14})
        if (NomValidePourGenre(g, nom))
            return true;
    return false;
}

// The first non-zero erreur stops every loop of the search. Its value indexes kMessagesRecherche.
struct Recherche {
    Figure& f;
    // The known-genre flag: unknown names are checked against the genre.
    bool genreConnu = true;
    std::uint8_t erreur = 0;
};

// An empty name selects every object of the code, or, for code 255, of the genre, or every object
// when the genre is 255 too. A name in the figure is added only when its code or genre fits. A
// name of the wrong kind is simply not found and is no error. Only a name unknown to the figure,
// and only outside silence, is checked, and an invalid one sets error 3.
void ObjetsDUnNom(Recherche& r, std::uint8_t code, std::uint8_t genre, std::string_view nom,
                  Ensemble& trouves) {
    const Figure& f = r.f;
    if (nom.empty()) {
        for (int i = 1; i <= f.NombreObjets; ++i) {
            const auto& o = f.ObjetsFigure[std::size_t(i)];
            if (code == 255 ? (genre == 255 || o.GenreObjet == genre) : o.CodeConstruction == code)
                trouves.set(std::size_t(i));
        }
        return;
    }
    if (const int i = ObjetDeNom(f, nom)) {
        const auto c = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
        if (code == 255 ? (genre == 255 || GenreCommande(c) == genre) : c == code)
            trouves.set(std::size_t(i));
        return;
    }
    if (Silencieuse())
        return;
    // The check uses any genre when the genre is not known, the asked genre when no code is given,
    // and otherwise the genre of the code's command.
    const std::uint8_t verifie = !r.genreConnu ? 255 : code == 255 ? genre : GenreCommande(code);
    if (!NomValide(verifie, nom))
        r.erreur = 3;
}

// An empty list, or just ";", scans the whole figure. The loop stops at the first invalid name.
void ObjetsDesNoms(Recherche& r, std::uint8_t code, std::uint8_t genre, std::string_view noms,
                   Ensemble& trouves) {
    // A final ";" ends the list: it adds no empty name standing for every object.
    const Liste elements = ElementsPreleves(noms);
    if (elements.empty()) {
        ObjetsDUnNom(r, code, genre, "", trouves);
        return;
    }
    for (const auto& e : elements) {
        ObjetsDUnNom(r, code, genre, Coupe(e), trouves);
        if (r.erreur)
            return;
    }
}

// The errors: 1 for a genre not accepted, 8 for a code not accepted, 9 for a code whose command
// genre differs from the asked one. genreConnu ends false in three cases: a silent search, no
// codes with any genre, or codes of more than one genre.
void VerifieGenreEtCodes(Recherche& r, std::uint8_t genre, const Ensemble& codes) {
    if (!GenreAccepte(genre)) {
        r.erreur = 1;
        return;
    }
    r.genreConnu = !Silencieuse();
    if (codes.none() && genre == 255) {
        r.genreConnu = false;
        return;
    }
    int premierGenre = -1;
    // 0 and 255 are no codes: the search by names never looks at them.
    for (int c = 1; c <= 254; ++c) {
        if (!codes.test(std::size_t(c)))
            continue;
        if (!CodeAccepte(c)) {
            r.erreur = 8;
            return;
        }
        const auto g = GenreCommande(static_cast<std::uint8_t>(c));
        if (genre != 255 && g != genre) {
            r.erreur = 9;
            return;
        }
        if (!Silencieuse()) {
            if (premierGenre < 0)
                premierGenre = g;
            else if (g != premierGenre)
                r.genreConnu = false;
        }
    }
}

// With codes, the name list runs once per code, so a named object is found under its own code
// only.
void ChercheParNoms(Recherche& r, const Cherche& c, Ensemble& trouves) {
    const Ensemble codes = EnsembleClient(c.codes);
    VerifieGenreEtCodes(r, c.genre, codes);
    if (r.erreur)
        return;
    const auto noms = TexteCompte(c.Noms);
    if (codes.none()) {
        ObjetsDesNoms(r, 255, c.genre, noms, trouves);
        return;
    }
    for (int code = 1; code <= 254 && !r.erreur; ++code)
        if (codes.test(std::size_t(code)))
            ObjetsDesNoms(r, static_cast<std::uint8_t>(code), c.genre, noms, trouves);
}

// Item k is compared with antecedent k. Items missing from a short list are empty and go through
// the name check. "0" matches only a missing antecedent, and "?" matches anything. Names are
// compared in the figure's vector notation. Example: "A;?;0" fits antecedents A, any object, then
// none.
bool CompareAntecedents(Recherche& r, int objet, const Liste& liste) {
    const Figure& f = r.f;
    const int n = f.ObjetsFigure[std::size_t(objet)].NombreAntecedents;
    for (int k = 1; k <= n; ++k) {
        const std::string item = k <= int(liste.size()) ? Coupe(liste[std::size_t(k - 1)]) : "";
        const bool joker = item == "?";
        if (item != "0" && !joker && !Silencieuse() && !NomValide(255, item)) {
            r.erreur = 4;
            return false;
        }
        const int a = Antecedent(f, objet, k);
        if (a == 0) {
            if (item != "0" && !joker)
                return false;
        } else if (!joker && NomObjetVec(f, a).view() != item) {
            return false;
        }
    }
    return true;
}

// Items k and k + 1 (from 1) exchanged, unless item k + 1 is "0".
Liste EchangeElements(Liste liste, std::size_t k) {
    if (liste.size() > k && liste[k] != "0")
        std::swap(liste[k - 1], liste[k]);
    return liste;
}

// The listed codes also accept the antecedents in a swapped order, and code 13 in four orders. The
// first order that matches wins, and an error stops the trials.
bool CorrespondAntecedents(Recherche& r, int objet, const Liste& liste) {
    const auto code = r.f.ObjetsFigure[std::size_t(objet)].CodeConstruction;
    std::vector<Liste> ordres{liste};
    switch (code) {
    case 6:
    case 14:
    case 15:
    case 39:
    case 40:
    case 43:
    case 52:
    case 65:
        ordres.push_back(EchangeElements(liste, 1));
        break;
    case 28:
    case 32:
    case 79:
    case 80:
    case 82:
        ordres.push_back(EchangeElements(liste, 2));
        break;
    case 13:
        ordres.push_back(EchangeElements(liste, 1));
        ordres.push_back(EchangeElements(liste, 3));
        ordres.push_back(EchangeElements(EchangeElements(liste, 1), 3));
        break;
    default:
        break;
    }
    for (const auto& l : ordres) {
        const bool ok = CompareAntecedents(r, objet, l);
        if (r.erreur)
            return false;
        if (ok)
            return true;
    }
    return false;
}

bool DansCodes(std::uint8_t code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Positions count from 1. A list too short for either position is returned unchanged.
Liste Echange(Liste liste, std::size_t a, std::size_t b) {
    if (liste.size() >= std::max(a, b))
        std::swap(liste[a - 1], liste[b - 1]);
    return liste;
}

// Each order made here is tried again with CorrespondAntecedents's own swaps, so the two tables
// combine. The second group tries all six orders of the first three items: unchanged, three swaps,
// and the two rotations ([C,A,B] and [B,C,A]).
bool ObjetCorrespondAntecedents(Recherche& r, int objet, const Liste& liste) {
    const auto code = r.f.ObjetsFigure[std::size_t(objet)].CodeConstruction;
    std::vector<Liste> ordres{liste};
    if (DansCodes(code, {4, 16, 17, 18, 19, 20, 21, 22, 38, 41, 47, 50, 51, 53, 55, 62, 76, 78}))
        ordres.push_back(Echange(liste, 1, 2));
    if (DansCodes(code, {19, 20, 21, 22, 50, 51, 78})) {
        ordres.push_back(Echange(liste, 1, 3));
        ordres.push_back(Echange(liste, 2, 3));
        ordres.push_back(Echange(Echange(liste, 2, 3), 1, 2));
        ordres.push_back(Echange(Echange(liste, 1, 2), 2, 3));
    }
    if (code == 42 || code == 83)
        ordres.push_back(Echange(liste, 1, 3));
    // Code 13 also swaps the two pairs: A;B;C;D becomes C;D;A;B.
    if (code == 13)
        ordres.push_back(Echange(Echange(liste, 1, 3), 2, 4));
    for (const auto& l : ordres) {
        const bool ok = CorrespondAntecedents(r, objet, l);
        if (r.erreur)
            return false;
        if (ok)
            return true;
    }
    return false;
}

// This count matches the size of ElementsPointVirgule's result: "A;B;" counts 3 and an empty text
// counts 0.
std::size_t NombreElements(std::string_view liste) {
    return liste.empty() ? 0 : std::size_t(std::count(liste.begin(), liste.end(), ';')) + 1;
}

// A list whose length differs from the command's antecedent count sets error 5 before any object
// is read. Candidates come from the names with genreConnu on. Objects below 9 are never
// candidates.
void ChercheParAntecedents(Recherche& r, const Cherche& c, std::uint8_t code, Ensemble& trouves) {
    const auto ante = TexteCompte(c.Ante);
    if (NombreElements(ante) != NombreAntecedentsCommande(code)) {
        r.erreur = 5;
        return;
    }
    Ensemble candidats;
    r.genreConnu = true;
    ObjetsDesNoms(r, code, 255, TexteCompte(c.Noms), candidats);
    if (r.erreur)
        return;
    const Liste liste = ElementsPointVirgule(ante);
    for (int i = 9; i <= r.f.NombreObjets; ++i) {
        if (!candidats.test(std::size_t(i)))
            continue;
        if (ObjetCorrespondAntecedents(r, i, liste))
            trouves.set(std::size_t(i));
        if (r.erreur)
            return;
    }
}

// kSlotLibre marks an expression with no object to compare: a "?" or one beyond the list.
constexpr std::uint8_t kSlotLibre = 255;
using Slots = std::array<std::uint8_t, 4>;

// Which values of a candidate each expression compares with: a value number,
// or a pair of them for a vector; 0 ends the row.
struct ComparaisonExpressions {
    std::initializer_list<int> codes;
    std::array<std::array<std::uint8_t, 2>, 4> valeurs;
};
// Only the first row that contains the candidate's code is used. Example: a code-63 candidate
// compares its values 1 to 4 with the four expressions. A code-94 candidate compares values 1 and
// 2 with the two values of one vector expression.
const ComparaisonExpressions kComparaisons[] = {
    {{58, 61, 69, 89}, {{{1, 0}}}},
    {{115, 116}, {{{2, 0}}}},
    {{1, 10, 11, 12, 30, 33, 48, 96, 97, 98, 99}, {{{3, 0}}}},
    {{4, 5, 6, 7, 8}, {{{4, 0}}}},
    {{2, 3, 44}, {{{5, 0}}}},
    {{67}, {{{7, 0}}}},
    {{149}, {{{1, 0}, {2, 0}}}},
    {{150}, {{{1, 0}, {2, 0}, {6, 0}}}},
    {{151}, {{{1, 0}, {2, 0}, {6, 0}, {7, 0}}}},
    {{74, 75}, {{{2, 0}, {3, 0}, {5, 0}}}},
    {{9, 36, 95}, {{{3, 0}, {4, 0}}}},
    {{72}, {{{7, 0}, {8, 0}}}},
    {{59}, {{{3, 0}, {4, 0}, {1, 0}}}},
    {{63}, {{{1, 0}, {2, 0}, {3, 0}, {4, 0}}}},
    {{94}, {{{1, 2}}}},
    {{87, 88, 93}, {{{2, 3}}}},
    {{27}, {{{3, 4}}}},
    {{64}, {{{3, 6}}}},
    {{81, 84}, {{{2, 3}, {4, 5}}}},
    {{92}, {{{3, 4}, {5, 6}, {11, 0}, {12, 0}}}},
};

// Two values match when they differ by less than 0.1 in absolute value.
constexpr Real6 kEcartExpressions = 0.1;

bool ValeurLisible(const Figure& f, int i, int k) {
    return k >= 1 && k <= f.ObjetsFigure[std::size_t(i)].NombreValeurs;
}

// A candidate whose code is in no row matches whatever the expressions are. The check for a pair
// is skipped when both the expression's object and the candidate are invalid. Asking for a value
// beyond the candidate's count fails. Example: a candidate value of 2.03 against an expression
// value of 2.10 differs by 0.07 and passes.
bool ObjetCorrespondExpressions(const Figure& f, int i, const Slots& slots) {
    const auto code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    for (const auto& ligne : kComparaisons) {
        if (!DansCodes(code, ligne.codes))
            continue;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto [v, w] = ligne.valeurs[k];
            if (v == 0 || slots[k] == kSlotLibre)
                continue;
            const int s = slots[k];
            if (f.ObjetsFigure[std::size_t(s)].NonValide &&
                f.ObjetsFigure[std::size_t(i)].NonValide)
                continue;
            if (!ValeurLisible(f, i, v) || (w && !ValeurLisible(f, i, w)))
                return false;
            if (std::fabs(ValeurObjet(f, i, v) - ValeurObjet1(f, s)) >= kEcartExpressions)
                return false;
            if (w && std::fabs(ValeurObjet(f, i, w) - ValeurObjet2(f, s)) >= kEcartExpressions)
                return false;
        }
        return true;
    }
    return true;
}

// Whether a candidate of the code compares expression k (from 0) with a vector.
bool SlotVecteur(std::uint8_t code, std::size_t k) {
    for (const auto& ligne : kComparaisons)
        if (DansCodes(code, ligne.codes))
            return ligne.valeurs[k][1] != 0;
    return false;
}

// Each expression other than "?" becomes a figure line, name = expression. The object it creates,
// looked up as genre 14 then genre 8, fills the slot. A line break, a refused line or a missing
// object sets error 7 and stops.
void CreeObjetsExpressions(Recherche& r, std::uint8_t code, const Liste& expressions,
                           Slots& slots) {
    slots.fill(kSlotLibre);
    for (std::size_t k = 0; k < expressions.size() && k < 4; ++k) {
        if (expressions[k] == "?")
            continue;
        std::string nom = "w\"w";
        nom += char('1' + k);
        // A vector's name is a letter and digits or quotes: the first such name
        // of the slot that the figure does not use.
        if (SlotVecteur(code, k))
            for (char d = '0'; d <= '9'; ++d) {
                nom = std::string("w\"") + char('1' + k) + d;
                if (ObjetDeNom(r.f, nom) == 0)
                    break;
            }
        // A line break would smuggle a second line into the figure's text.
        if (expressions[k].find_first_of("\r\n") != std::string::npos) {
            r.erreur = 7;
            return;
        }
        // A vector is defined under its notation: the plain name makes a number,
        // which a vector expression cannot give.
        const std::string ligne =
            (SlotVecteur(code, k) ? "vec(" + nom + ")" : nom) + " = " + expressions[k];
        // A silent search shows no box, not even the refused line's.
        auto& boite = Fenetres().MessageBox;
        // The box is restored before the result is checked, so a failing line cannot leave the
        // boxes off after the search.
        const auto garde = boite;
        if (Silencieuse())
            boite = nullptr;
        const std::uint16_t resultat = ExecuteLigneFigure(r.f, ligne, 1, false);
        boite = garde;
        if (resultat != 0) {
            r.erreur = 7;
            return;
        }
        int objet = ObjetDeGenreEtNom(r.f, 14, nom);
        if (!objet)
            objet = ObjetDeGenreEtNom(r.f, 8, nom);
        if (!objet) {
            r.erreur = 7;
            return;
        }
        slots[k] = static_cast<std::uint8_t>(objet);
    }
}

// Every free object moves at random kPositionsRechercheExpressions times, and each time the
// objects from 9 on that depend on them are recomputed. The candidate must match at every
// position, so a value that agrees at only one position is rejected.
bool TesteExpressionsEnAgitation(Figure& f, int candidat, const Slots& slots) {
    auto descriptions = std::make_unique<DescriptionsObjetsLibres>();
    std::uint8_t nombre = 0;
    DecritObjetsLibres(f, {}, kTousLesObjetsLibres, *descriptions, nombre);
    InitialiseHasardHeure();
    Ensemble deplaces;
    for (int k = 0; k < nombre; ++k)
        deplaces.set((*descriptions)[std::size_t(k)].objet);
    for (int position = 0; position < kPositionsRechercheExpressions; ++position) {
        TireValeursAleatoires(f, *descriptions, nombre);
        Ensemble s = deplaces;
        AjouteDependants(f, s);
        for (int i = 9; i <= f.NombreObjets; ++i)
            if (s.test(std::size_t(i)))
                CalculeObjet(f, i);
        if (!ObjetCorrespondExpressions(f, candidat, slots))
            return false;
    }
    return true;
}

// A list whose length differs from the command's expression count sets error 6. The candidates
// come from the antecedent search when Ante is given, otherwise from the names.
void ChercheParExpressions(Recherche& r, const Cherche& c, std::uint8_t code, Ensemble& trouves) {
    const auto exp = TexteCompte(c.Exp);
    if (NombreElements(exp) != NombreExpressionsCommande(code)) {
        r.erreur = 6;
        return;
    }
    Ensemble candidats;
    if (c.Ante[0] != 0) {
        ChercheParAntecedents(r, c, code, candidats);
    } else {
        r.genreConnu = true;
        ObjetsDesNoms(r, code, 255, TexteCompte(c.Noms), candidats);
    }
    if (r.erreur)
        return;
    const Liste expressions = ElementsPointVirgule(exp);
    const int dernier = r.f.NombreObjets;
    for (int i = 9; i <= dernier; ++i) {
        if (!candidats.test(std::size_t(i)))
            continue;
        // The figure is saved before the expression objects are made and restored after the test,
        // so each candidate starts from the same figure and the search leaves it unchanged, error
        // or not.
        SauveCopieFigure(r.f);
        Slots slots;
        CreeObjetsExpressions(r, r.f.ObjetsFigure[std::size_t(i)].CodeConstruction, expressions,
                              slots);
        const bool correspond = !r.erreur && TesteExpressionsEnAgitation(r.f, i, slots);
        RestaureCopieFigure(r.f);
        if (r.erreur)
            return;
        if (correspond)
            trouves.set(std::size_t(i));
    }
}

// The index is the error number, and entry 0 is for no error.
constexpr std::string_view kMessagesRecherche[] = {
    "",
    "Cherche^.genre proposé n'existant pas",
    "Pour une recherche à l'aide des antécédents ou des expressions, Cherche^.codesdoit comporter "
    "UN code exactement.",
    "Liste Cherche^.Noms mal construite :\n\rCertains noms ne conviennent pas(/Genre cherché), OU "
    "la liste comporte des blancs ou un mauvais séparateur.",
    "Liste Cherche^.Ante mal construite :\n\rCertains noms ne conviennent pas, OU la liste "
    "comporte des blancs ou un mauvais séparateur.",
    "La liste Cherche^.Ante n'a pas le bon nombre d'éléments.",
    "La liste Cherche^.Exp n'a pas le bon nombre d'éléments.",
    "Une donnée \"anormale\" dans La liste Cherche^.Exp.",
    "Certains éléments de Cherche^.Codes ne conviennent pas.",
    "Cherche^.genre et Cherche^.code incompatibles.",
    "CherchObj ne fait pas la recherche d'objets du code \n\rindiqué en\x13 fonction des "
    "expressions antécédentes.",
    "CherchObj ne fait pas la recherche des barycentres \n\rni des polygones définis par sommets "
    "en fonction des antécédents.",
};

// A silent search, or an error with no message, shows nothing. ErreurCherche still holds the
// number.
void SignaleEchecCherche(std::uint8_t erreur) {
    if (Silencieuse() || erreur >= std::size(kMessagesRecherche))
        return;
    BoiteMessage(MessageServices(kMessagesRecherche[erreur]),
                 "Echec de la recherche par ChercheObj");
}

} // namespace

// The results are reset first, so a failed search reports none. Without Ante and Exp, only names
// are searched. Otherwise exactly one code is required (error 2). Codes 26, 60, 90, 120 and 121
// refuse expressions (error 10), and codes 24 and 60 refuse antecedents (error 11).
void ChercheObjets(Cherche& c) {
    c.NombreTrouves = 0;
    c.ErreurCherche = 0;
    for (auto& t : c.Trouves)
        t = {255, 255, 255, {0}, 0};
    SilenceRecherche = c.Silencieux;
    if (!c.FigureCible)
        return;
    Recherche r{*c.FigureCible};
    Ensemble trouves;
    const Ensemble codes = EnsembleClient(c.codes);
    if (c.Exp[0] == 0 && c.Ante[0] == 0) {
        ChercheParNoms(r, c, trouves);
    } else if (codes.count() != 1) {
        r.erreur = 2;
    } else {
        // Only the name search checks the codes; here a code of no command
        // has no antecedents and no expressions, and the counts refuse it.
        const auto code = PlusPetitElement(codes);
        if (DansCodes(code, {26, 60, 90, 120, 121}) && c.Exp[0] != 0)
            r.erreur = 10;
        else if ((code == 24 || code == 60) && c.Ante[0] != 0)
            r.erreur = 11;
        else if (c.Exp[0] == 0)
            ChercheParAntecedents(r, c, code, trouves);
        else
            ChercheParExpressions(r, c, code, trouves);
    }
    if (r.erreur) {
        c.ErreurCherche = r.erreur;
        SignaleEchecCherche(r.erreur);
        return;
    }
    // Found objects are written in object order. Those past kMaxTrouves are left out, and names
    // are cut to ten characters.
    for (int i = 1; i <= r.f.NombreObjets && c.NombreTrouves < kMaxTrouves; ++i) {
        if (!trouves.test(std::size_t(i)))
            continue;
        const auto& o = r.f.ObjetsFigure[std::size_t(i)];
        auto& t = c.Trouves[c.NombreTrouves++];
        t.NumeroTrouve = static_cast<std::uint8_t>(i);
        t.GenreTrouve = o.GenreObjet;
        t.CodeTrouve = o.CodeConstruction;
        EcritTexteCompte(t.NomTrouve, kLongueurNomClient, NomObjetNote(r.f, i).view());
        t.InvalideTrouve = o.NonValide ? 1 : 0;
    }
}

} // namespace kormila

// A nil handle or nil record is ignored.
KORMILA_API void CHERCHEOBJ(KormilaCherche** cherche) {
    if (cherche && *cherche)
        kormila::ChercheObjets(**cherche);
}
