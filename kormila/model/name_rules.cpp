#include "name_rules.h"

#include <array>

#include "accessors.h"
#include "catalogue.h"
#include "core/codepage.h"
#include "error_report.h"
#include "resource_text.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

constexpr std::array<std::string_view, 20> kMotsReserves = {
    "MIN", "MAX", "NORM", "DIST", "ANP",  "CNP", "ABS", "COS", "SIN", "TAN",
    "EXP", "INT", "LN",   "PI",   "SQRT", "VEC", "ET",  "OU",  "NON", "RAC"};

bool EstLettre(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool EstChiffre(char c) {
    return c >= '0' && c <= '9';
}
bool EstPrime(char c) {
    return c == '"' || c == '\'';
}
// Points, lines, half-lines and vectors are named like points: A, A1, A'.
bool NomCommePoint(std::uint8_t genre) {
    return genre == 1 || genre == 3 || genre == 4 || genre == 14;
}

} // namespace

void FixeArgument1(std::string_view texte) {
    ArgumentErreur1 = core::CountedString<80>::from(texte, core::Overflow::Cut);
}

void FixeArgument2(std::string_view texte) {
    ArgumentErreur2 = core::CountedString<80>::from(texte, core::Overflow::Cut);
}

bool ContientMotReserve(std::string_view nom) {
    const std::string haut = core::ascii_upper(nom);
    for (auto mot : kMotsReserves)
        if (haut.find(mot) != std::string::npos) {
            FixeArgument2(mot);
            return true;
        }
    return false;
}

void VerifieNomObjet(std::uint8_t genre, std::string_view nom, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    nom = nom.substr(0, kLongueurNomDonnee);
    if (nom.empty() || nom.size() > 4) {
        erreur = 621;
        return;
    }
    if (!EstLettre(nom[0])) {
        erreur = 622;
        return;
    }
    if ((genre == 1 || genre == 3) && (nom == "x" || nom == "y")) {
        erreur = 623;
        return;
    }
    if (genre == 22 && (nom.size() > 1 || nom == "n")) {
        erreur = 579;
        return;
    }
    if (nom.size() == 1)
        return;
    const char c2 = nom[1];
    bool bon;
    if (NomCommePoint(genre))
        bon = EstChiffre(c2) || EstPrime(c2);
    else if (genre == 9)
        bon = EstLettre(c2) || EstChiffre(c2);
    else
        bon = EstLettre(c2) || EstChiffre(c2) || EstPrime(c2);
    if (!bon) {
        erreur = 624;
        FixeArgument1(nom);
        return;
    }
    for (std::size_t k = 2; k < nom.size(); ++k) {
        const char c = nom[k];
        if (!(EstChiffre(c) || (!NomCommePoint(genre) && EstLettre(c)))) {
            erreur = k == 2 ? 625 : 626;
            FixeArgument1(nom);
            return;
        }
    }
    if (ContientMotReserve(nom)) {
        erreur = 628;
        FixeArgument1(nom);
    }
}

bool NomCorrect(std::uint8_t genre, std::string_view nom) {
    std::uint16_t erreur = 0;
    VerifieNomObjet(genre, nom, erreur);
    return erreur == 0;
}

void NomDeVec(std::string& nom, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    const std::string haut = core::ascii_upper(nom);
    if (haut.size() > 5 && haut.starts_with("VEC(") && haut.back() == ')') {
        nom = nom.substr(4, nom.size() - 5).substr(0, kLongueurNomDonnee);
        return;
    }
    erreur = 568;
    FixeArgument1(nom);
}

std::uint8_t CodeTouche(std::string_view nom) {
    const std::string haut = core::ascii_upper(nom);
    if (haut == "ESPACE")
        return 32;
    if (haut == "AUCUNE")
        return 255;
    if (haut.size() == 1 && (EstChiffre(haut[0]) || (haut[0] >= 'A' && haut[0] <= 'Z')))
        return static_cast<std::uint8_t>(haut[0]);
    // Ctrl-B and Ctrl-M are not offered as command keys.
    if (haut.size() == 6 && haut.starts_with("CTRL-")) {
        const char c = haut[5];
        if (c >= 'A' && c <= 'Z' && c != 'B' && c != 'M')
            return static_cast<std::uint8_t>(128 + (c - 'A' + 1));
    }
    return 0;
}

void ToucheDonnee(std::string_view donnee, std::uint8_t& code, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    code = CodeTouche(donnee);
    if (code == 0) {
        erreur = 581;
        FixeArgument1(donnee);
    }
}

int CommandesDeTouche(const Figure& figure, std::uint8_t code, int objet) {
    int n = 0;
    for (int i = 1; i <= figure.NombreObjets; ++i) {
        const auto& o = figure.ObjetsFigure[i];
        if (i != objet && o.GenreObjet == 20 && ToucheCommande(o) == code)
            ++n;
    }
    return n;
}

bool ToucheDejaUtilisee(const Figure& figure, std::uint8_t code, int objet) {
    // Commands without a key share none.
    if (code == kAucuneTouche)
        return false;
    return CommandesDeTouche(figure, code, objet) > 0;
}

void PreleveDonnee(std::string& texte, std::string& nom, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    nom.clear();
    const auto debut = texte.find_first_not_of(" ,");
    texte.erase(0, debut == std::string::npos ? texte.size() : debut);
    if (texte.empty())
        return;
    if (!EstLettre(texte[0])) {
        erreur = 622;
        return;
    }
    std::size_t n = 1;
    while (n < 4 && n < texte.size() && (EstChiffre(texte[n]) || EstPrime(texte[n])))
        ++n;
    nom = texte.substr(0, n);
    texte.erase(0, n);
}

void AjouteNomGenre(core::CountedString<80>& texte, std::uint8_t genre) {
    texte.append(" (", core::Overflow::Cut);
    texte.append(ChaineRessource(NomGenre(genre)).view(), core::Overflow::Cut);
    texte.append(")", core::Overflow::Cut);
}

std::string NomAvecGenre(const Figure& figure, int objet) {
    auto nom = NomObjet(figure, objet);
    AjouteNomGenre(nom, figure.ObjetsFigure[objet].GenreObjet);
    return nom.str();
}

void QuestionOuiNon(std::string_view texte, bool& oui) {
    oui = BoiteMessageStyle(texte.substr(0, 80), "", kMB_YESNO) == kIDYES;
}

} // namespace kormila
