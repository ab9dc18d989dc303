/*
 * Builds the readable source text of stored expression k. It gathers the expression's characters
 * from the figure's text pool and reads the object list from its program record. Each capital
 * letter that indexes that list is replaced by the listed object's name. In formula mode the text
 * is rewritten further. Two adjacent letters naming points become a dist call, and genre-22 names
 * get a trailing underscore. The text then goes through the optional parenthesising service, gets
 * comma lists of genre 8/22 and genre 9 names appended, and is wrapped in backslashes.
 */
#include <string>

#include "accessors.h"
#include "analysis_commands.h"
#include "data_services.h"

namespace kormila {

namespace {

bool Capitale(char c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

void TexteExpressionDonnee(Texte& texte, const Figure& f, int k, bool formule) {
    texte.clear();
    // An index outside 1..kLimiteExpressions leaves texte empty.
    if (k < 1 || k > static_cast<int>(kLimiteExpressions))
        return;
    const auto& e = f.ExpressionsObjets[k];
    std::string s;
    // A record that runs past the end of the text pool is cut at kLimiteTextes.
    for (int j = 0; j < e.LongueurTexte && e.DebutTexte + j <= int(kLimiteTextes); ++j)
        s += f.PoolTextes[e.DebutTexte + j];
    if (formule)
        for (auto p = s.find('\xB2'); p != std::string::npos; p = s.find('\xB2', p + 2))
            s.replace(p, 1, "^2");

    // The record's object list follows the program's header of three bytes.
    std::string objets;
    if (e.LongueurListe >= 3 && e.DebutListe + 2 <= int(kLimiteListes)) {
        // Byte 1 of the header holds the object count. It is capped by the room after the header.
        // For example, with LongueurListe 5 and a header count of 4, only 2 objects are read.
        const int n = std::min<int>(f.PoolListes[e.DebutListe + 1], e.LongueurListe - 3);
        for (int j = 0; j < n; ++j)
            objets += static_cast<char>(f.PoolListes[e.DebutListe + 3 + j]);
    }
    // Letter c stands for the (c - 'A')-th listed object. With listed objects 12 and 17, 'B' gives
    // 17. Other characters, and letters past the list, give 0, so they are copied unchanged.
    auto objet = [&](char c) -> int {
        const std::size_t i = static_cast<std::size_t>(c - 'A');
        return Capitale(c) && i < objets.size() ? static_cast<std::uint8_t>(objets[i]) : 0;
    };
    std::string reels, fonctions;
    if (!objets.empty()) {
        if (formule) {
            // After a replacement, j moves on inside the inserted text. Its commas separate the
            // two letters, so they never pair again. The letters are turned into names by the loop
            // below.
            for (std::size_t j = 0; j + 1 < s.size(); ++j) {
                const int a = objet(s[j]), b = objet(s[j + 1]);
                if (a && b && f.ObjetsFigure[a].GenreObjet == 1 &&
                    f.ObjetsFigure[b].GenreObjet == 1)
                    s.replace(j, 2, std::string("dist(") + s[j] + "," + s[j + 1] + ")");
            }
            for (char c : objets) {
                const int i = static_cast<std::uint8_t>(c);
                const auto genre = f.ObjetsFigure[i].GenreObjet;
                if (genre == 8 || genre == 22)
                    reels += NomObjet(f, i).str() + ",";
                else if (genre == 9)
                    fonctions += NomObjet(f, i).str() + ",";
            }
        }
        std::string ecrit;
        for (char c : s) {
            const int i = objet(c);
            if (!i) {
                ecrit += c;
                continue;
            }
            ecrit += NomObjet(f, i).view();
            if (formule && f.ObjetsFigure[i].GenreObjet == 22)
                ecrit += '_';
        }
        s = ecrit;
    }
    if (formule) {
        Texte t = TexteDe(s);
        if (const auto parenthese = ServiceDonnees().ParentheseTermesSuite)
            parenthese(t);
        s = t.str();
        if (!reels.empty()) {
            // Drops the trailing comma that each appended name carried.
            reels.pop_back();
            s += std::string("\xFF") + "s:" + reels;
        }
        if (!fonctions.empty()) {
            fonctions.pop_back();
            s += std::string("\xFF") + "f:" + fonctions;
        }
        s = "\\" + s + "\\";
    }
    texte = TexteDe(s);
}

} // namespace kormila
