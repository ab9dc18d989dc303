#include "resource_text.h"

#include <algorithm>
#include <string>
#include <vector>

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

std::string RemplitArgumentsLong(std::string_view modele, std::string_view arguments) {
    std::string texte(modele);
    // Which characters come from the model: an item put in is never taken for a
    // later placeholder (a displayed text "#2" must stay "#2").
    std::vector<bool> dumodele(texte.size(), true);
    std::string_view reste = arguments;
    for (int k = 1; !reste.empty(); ++k) {
        std::string element;
        if (std::count(texte.begin(), texte.end(), '#') == 1) {
            element = reste;
            reste = {};
        } else {
            const auto fin = reste.find(';');
            element = reste.substr(0, fin);
            reste = fin == std::string_view::npos ? std::string_view{} : reste.substr(fin + 1);
        }
        RetablitPointsVirgules(element);
        std::string marque = "#";
        marque += std::to_string(k);
        std::string resultat;
        std::vector<bool> origine;
        std::size_t debut = 0;
        for (auto pos = texte.find(marque); pos != std::string::npos;
             pos = texte.find(marque, pos + 1)) {
            if (!std::all_of(dumodele.begin() + std::ptrdiff_t(pos),
                             dumodele.begin() + std::ptrdiff_t(pos + marque.size()),
                             [](bool b) { return b; }))
                continue;
            resultat.append(texte, debut, pos - debut);
            origine.insert(origine.end(), dumodele.begin() + std::ptrdiff_t(debut),
                           dumodele.begin() + std::ptrdiff_t(pos));
            resultat.append(element);
            origine.insert(origine.end(), element.size(), false);
            debut = pos + marque.size();
            pos = debut - 1;
        }
        resultat.append(texte, debut);
        origine.insert(origine.end(), dumodele.begin() + std::ptrdiff_t(debut), dumodele.end());
        texte = std::move(resultat);
        dumodele = std::move(origine);
    }
    return texte;
}

Texte RemplitArguments(std::string_view modele, std::string_view arguments) {
    return TexteDe(RemplitArgumentsLong(modele, arguments.substr(0, 255)));
}

Texte ChaineRessourceArguments(std::uint16_t numero, std::string_view arguments) {
    return RemplitArguments(ChaineRessource(numero).view(), arguments);
}

Texte LigneRessourceArguments(std::uint16_t numero, std::string_view arguments, int retrait) {
    std::string ligne = "\r\n" + std::string(static_cast<std::size_t>(std::max(retrait, 0)), ' ');
    ligne += ChaineRessourceArguments(numero, arguments).view();
    return TexteDe(ligne);
}

std::string PointsVirgulesMasques(std::string_view texte) {
    std::string s;
    for (char c : texte) {
        if (c == ';')
            s += kPointVirguleMasque;
        else if (c == kPointVirguleMasque)
            s += std::string{kPointVirguleMasque, '\0'};
        else
            s += c;
    }
    return s;
}

void MasquePointsVirgules(Texte& texte) {
    texte = TexteDe(PointsVirgulesMasques(texte.view()));
}

void RetablitPointsVirgules(std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != kPointVirguleMasque) {
            r += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '\0') {
            r += kPointVirguleMasque;
            ++i;
        } else {
            r += ';';
        }
    }
    s = std::move(r);
}

void RetablitPointsVirgules(Texte& texte) {
    std::string s(texte.view());
    RetablitPointsVirgules(s);
    texte = TexteDe(s);
}

} // namespace kormila
