/*
 * Helpers that edit or search the engine's counted texts. Each edit builds the result in a
 * std::string and stores it back through TexteDe, so any result longer than 255 bytes is cut
 * there, not rejected.
 */
#include "string_utils.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/codepage.h"

namespace kormila {

namespace {

bool EstLettre(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

Texte Majuscules(std::string_view texte) {
    return TexteDe(core::ascii_upper(texte));
}

Texte SansEspaces(std::string_view texte) {
    std::string s(texte);
    std::erase(s, ' ');
    return TexteDe(s);
}

// Only the space character counts as blank. A text of nothing but spaces, or an empty text, ends
// up empty.
void OteEspacesExtremes(Texte& texte) {
    auto v = texte.view();
    const auto debut = v.find_first_not_of(' ');
    if (debut == std::string_view::npos) {
        texte.clear();
        return;
    }
    const auto fin = v.find_last_not_of(' ');
    texte = TexteDe(std::string(v.substr(debut, fin - debut + 1)));
}

void OteCaracteres(Texte& texte, const EnsembleCaracteres& caracteres) {
    std::string s(texte.view());
    std::erase_if(s, [&](char c) { return caracteres.test(static_cast<unsigned char>(c)); });
    texte = TexteDe(s);
}

// Counts non-overlapping matches, because the next search starts past the whole motif: "aa" in
// "aaaa" gives 2, not 3.
std::uint8_t NombreOccurrences(std::string_view motif, std::string_view texte) {
    if (motif.empty())
        return 0;
    std::uint8_t n = 0;
    for (auto pos = texte.find(motif); pos != std::string_view::npos;
         pos = texte.find(motif, pos + motif.size()))
        ++n;
    return n;
}

std::int16_t NombreOccurrencesTexte(std::string_view motif, const char* texte, std::size_t fin) {
    if (motif.empty() || !texte)
        return 0;
    // The search stops at whichever comes first, the terminating zero or fin. For example, with
    // "ab" in "xabab" and fin 4 the view is "xaba", so only one match counts.
    std::string_view t(texte, std::min(std::strlen(texte), fin));
    std::int16_t n = 0;
    for (auto pos = t.find(motif); pos != std::string_view::npos;
         pos = t.find(motif, pos + motif.size())) {
        if (n == INT16_MAX)
            break;
        ++n;
    }
    return n;
}

void RemplaceSousChaine(Texte& texte, std::string_view motif, std::string_view remplacement) {
    // Only the motif's first 10 bytes are searched for. Each search resumes after the replaced
    // motif, so a replacement that contains the motif is not replaced again. For example, "a" to
    // "aa" in "aba" gives "aabaa".
    motif = motif.substr(0, 10);
    if (motif.empty())
        return;
    std::string resultat;
    auto v = texte.view();
    std::size_t debut = 0;
    for (auto pos = v.find(motif); pos != std::string_view::npos; pos = v.find(motif, debut)) {
        resultat.append(v.substr(debut, pos - debut));
        resultat.append(remplacement);
        debut = pos + motif.size();
    }
    resultat.append(v.substr(debut));
    texte = TexteDe(resultat);
}

// With no ";" the whole text is returned and the text is left empty. Otherwise "x;y;z" returns "x"
// and leaves "y;z".
Texte PreleveElement(Texte& texte) {
    auto v = texte.view();
    const auto pos = v.find(';');
    if (pos == std::string_view::npos) {
        Texte element = texte;
        texte.clear();
        return element;
    }
    Texte element = TexteDe(v.substr(0, pos));
    texte.erase(0, pos + 1);
    return element;
}

core::CountedString<4> PreleveNom(Texte& texte) {
    std::string s(texte.view());
    std::erase_if(s, [](char c) { return c == ' ' || c == ','; });
    std::size_t n = 0;
    // The name is a letter followed by at most three digits or quotes. For example, " A1, B"
    // becomes "A1B" and yields "A1", leaving "B". If the first byte is not a letter, the name is
    // empty and the text keeps everything except its spaces and commas.
    if (!s.empty() && EstLettre(s[0])) {
        n = 1;
        while (n < s.size() && n < 4 &&
               ((s[n] >= '0' && s[n] <= '9') || s[n] == '"' || s[n] == '\''))
            ++n;
    }
    auto nom = core::CountedString<4>::from(std::string_view(s).substr(0, n), core::Overflow::Cut);
    texte = TexteDe(std::string_view(s).substr(n));
    return nom;
}

} // namespace kormila
