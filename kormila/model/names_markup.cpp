#include "names_markup.h"

#include "datum_values.h"
#include "name_rules.h"
#include "names_resolution.h"

namespace kormila {

namespace {

std::string BalisePoint(std::string_view nom) {
    std::string s = "\\";
    s += nom;
    s += ";s:";
    s += nom;
    s += '\\';
    return s;
}

std::string EnFormule(const Figure& f, std::string_view texte, std::uint16_t& erreur) {
    Texte formule = TexteDe(texte);
    ExpressionEnFormule(f, formule, erreur);
    return formule.str();
}

} // namespace

void BaliseNomVecteur(std::string& ligne, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string nom = ligne;
    NomDeVec(nom, erreur);
    VerifieNomObjet(14, nom, erreur);
    if (erreur > kSeuilErreur)
        return;
    ligne = "\\vec(" + nom + ");s:" + nom + "\\";
}

void BaliseListePointsPonderes(const Figure& f, std::string& ligne, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string texte = ligne;
    if (texte.find_first_not_of(" ,") == std::string::npos) {
        erreur = 523;
        return;
    }
    std::string balise;
    while (erreur <= kSeuilErreur) {
        std::string point, expression;
        if (const auto e = PreleveGroupePondere(texte, point, expression)) {
            erreur = e;
            return;
        }
        if (point.empty() && expression.empty())
            break;
        int numero = 0;
        PointDonnee(f, point, 4, numero, erreur);
        if (erreur > kSeuilErreur)
            return;
        const std::string formule = EnFormule(f, expression, erreur);
        balise += " (" + BalisePoint(point) + "," + formule + ")";
    }
    if (erreur <= kSeuilErreur)
        ligne = balise;
}

void BaliseListeAffectation(const Figure& f, std::string& ligne, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string balise;
    for (const auto& element : ElementsHorsParentheses(ligne)) {
        std::uint16_t essai = 0;
        int numero = 0;
        PointDonnee(f, element, 4, numero, essai);
        if (essai == 0) {
            balise.append(1, ' ').append(BalisePoint(element));
            continue;
        }
        std::uint16_t formule = 0;
        balise.append(1, ' ').append(EnFormule(f, element, formule));
        if (formule > kSeuilErreur) {
            erreur = formule;
            return;
        }
    }
    ligne = balise;
}

void VerifieListeExpressions(const Figure& f, std::string& ligne, std::uint16_t& erreur) {
    if (erreur > kSeuilErreur)
        return;
    std::string balise;
    for (const auto& element : ElementsHorsParentheses(ligne)) {
        balise.append(1, ' ').append(EnFormule(f, element, erreur));
        if (erreur > kSeuilErreur)
            return;
    }
    ligne = balise;
}

} // namespace kormila
