#include "resource_text.h"

#include <algorithm>
#include <string>

#include "string_table.h"

namespace kormila {

Texte ChaineRessource(std::uint16_t numero) {
    return TexteDe(TexteRessource(numero).value_or(""));
}

Texte ChaineRessourceMultiligne(std::uint16_t numero) {
    return AvecSautsDeLigne(TexteRessource(numero).value_or(""));
}

Texte AvecSautsDeLigne(std::string_view texte) {
    texte = texte.substr(0, 249);
    std::string s;
    for (char c : texte) {
        if (c == '$')
            s += "\r\n";
        else
            s += c;
    }
    return TexteDe(s);
}

Texte RemplitArguments(std::string_view modele, std::string_view arguments) {
    std::string texte(modele);
    Texte reste = TexteDe(arguments);
    for (int k = 1; !reste.empty(); ++k) {
        Texte element;
        if (std::count(texte.begin(), texte.end(), '#') == 1) {
            element = reste;
            reste.clear();
        } else {
            element = PreleveElement(reste);
        }
        RetablitPointsVirgules(element);
        std::string marque = "#";
        marque += std::to_string(k);
        std::string resultat;
        std::size_t debut = 0;
        for (auto pos = texte.find(marque); pos != std::string::npos;
             pos = texte.find(marque, debut)) {
            resultat.append(texte, debut, pos - debut);
            resultat.append(element.view());
            debut = pos + marque.size();
        }
        resultat.append(texte, debut);
        texte = std::move(resultat);
    }
    return TexteDe(texte);
}

Texte ChaineRessourceArguments(std::uint16_t numero, std::string_view arguments) {
    return RemplitArguments(ChaineRessource(numero).view(), arguments);
}

Texte LigneRessourceArguments(std::uint16_t numero, std::string_view arguments, int retrait) {
    std::string ligne = "\r\n" + std::string(static_cast<std::size_t>(std::max(retrait, 0)), ' ');
    ligne += ChaineRessourceArguments(numero, arguments).view();
    return TexteDe(ligne);
}

void MasquePointsVirgules(Texte& texte) {
    std::string s;
    for (char c : texte.view()) {
        if (c == ';')
            s += kPointVirguleMasque;
        else if (c == kPointVirguleMasque)
            s += std::string{kPointVirguleMasque, '\0'};
        else
            s += c;
    }
    texte = TexteDe(s);
}

void RetablitPointsVirgules(Texte& texte) {
    std::string s;
    auto v = texte.view();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != kPointVirguleMasque) {
            s += v[i];
        } else if (i + 1 < v.size() && v[i + 1] == '\0') {
            s += kPointVirguleMasque;
            ++i;
        } else {
            s += ';';
        }
    }
    texte = TexteDe(s);
}

} // namespace kormila
