/*
 * Builds the reminder sentence of a figure object as mixed text for the formula library, and
 * exposes it, its height and its drawing through C entry points. PhraseObjetSansAttributs picks
 * one of four sources. The eight predefined objects use a fixed resource sentence, and protected
 * objects show their bare name with their kind. A prototype object uses its model sentence. Any
 * other object uses the command's model sentence, filled with the list from DecritObjet. The
 * result then gets its masked semicolons restored and long lines broken. PhraseObjet adds the
 * blocked and invalid marks, and every exported function hands out a counted string of at most 255
 * characters.
 */
#include "reminders.h"
#include <cmath>

#include <algorithm>
#include <cstring>

#include "accessors.h"
#include "catalogue.h"
#include "kormila.h"
#include "resource_text.h"
#include "sentence_writer.h"
#include "services.h"
#include "string_table.h"
#include "style.h"

namespace kormila {

namespace {

std::string Chaine(std::uint16_t numero) {
    return std::string(TexteRessource(numero).value_or(""));
}

// Replaces each occurrence of motif, or only the first when premier is set. The search resumes
// after the inserted text, so a replacement that itself contains motif is not replaced again.
void Remplace(std::string& s, std::string_view motif, std::string_view par, bool premier) {
    for (auto p = s.find(motif); p != std::string::npos; p = s.find(motif, p + par.size())) {
        s.replace(p, motif.size(), par);
        if (premier)
            return;
    }
}

// A predefined object's resource sentence and the texts for its #1 and #2 placeholders; a null
// deux leaves #2 untouched.
struct RappelPredefini {
    std::uint16_t chaine;
    const char* un;
    const char* deux;
};

constexpr const char* kRoxy = "\\Roxy;s:Roxy\\";
// Indexed by object number minus one, for objects 1 to 8.
constexpr RappelPredefini kPredefinis[] = {
    {2326, "\\o\\", kRoxy},           {2327, "\\ox\\", kRoxy},
    {2328, "\\oy\\", kRoxy},          {2329, kRoxy, nullptr},
    {2330, "\\vec(i)\\", kRoxy},      {2331, "\\vec(j)\\", kRoxy},
    {2163, "\\Uoxy;s:Uoxy\\", kRoxy}, {2332, "\\time;s:time\\", nullptr},
};

} // namespace

void CoupeLignesRappel(std::string& s) {
    if (s.size() <= 100)
        return;
    // c counts shown columns, d the parenthesis depth, b the position of the last blank at depth 0
    // and colonneB its column. Backslashes and the text from ';' to the closing backslash of a
    // field are not counted.
    int c = 0, d = 0, colonneB = 0;
    std::size_t b = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const char x = s[k];
        if (x == ';') {
            const auto fin = s.find('\\', k);
            // Without a closing backslash the rest of the text is left unbroken.
            if (fin == std::string::npos)
                break;
            k = fin; // the backslash itself is skipped with the list
            continue;
        }
        if (x == '\\')
            continue;
        if (x == ' ') {
            ++c;
            if (d == 0) {
                b = k;
                colonneB = c;
            }
            continue;
        }
        ++c;
        if (x == '(')
            ++d;
        else if (x == ')')
            --d;
        // b > 0 means a usable blank was seen since the last break, so a blank at position 0 is
        // never a break point.
        if (c > 77 && b > 0) {
            // CR and a blank go in before the remembered blank, which is kept:
            // the next line starts with two blanks.
            s.insert(b, "\r ");
            k += 2;
            // k skips the two inserted characters. The new line holds the two blanks plus what
            // followed the old blank: a blank at column 70 with c at 78 gives c = 78 - 70 + 2 =
            // 10.
            c -= colonneB - 2;
            b = 0;
        }
    }
}

std::string PhraseObjetSansAttributs(const Figure& f, int i) {
    if (i < 1 || i > f.NombreObjets)
        return {};
    std::string phrase;
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    const auto code = o.CodeConstruction;
    if (i <= 8) {
        const auto& p = kPredefinis[i - 1];
        phrase = Chaine(p.chaine);
        Remplace(phrase, "#1", p.un, false);
        if (p.deux)
            Remplace(phrase, "#2", p.deux, false);
        return phrase;
    }
    // Objects under ProtegeRappelLimite show only their name and kind, except the pair notations
    // 38, 46 and 47.
    if (ProtegeRappelLimite(o) && code != 38 && code != 46 && code != 47) {
        const std::string nom(NomObjetVec(f, i).view());
        phrase = "\\" + nom + (o.GenreObjet == 14 ? "" : ";s:" + nom) + "\\ " +
                 Chaine(NomGenre(o.GenreObjet));
        return phrase.substr(0, 255);
    }
    if (o.IndicePrototype != 0) {
        PhrasePrototype(f, i, StylePhrase::Rappel, phrase);
    } else {
        bool marque = false;
        const std::string liste = DecritObjet(f, i, StylePhrase::Rappel, marque);
        const auto modele = ModelePhraseCommande(code, o.UniteObjet != 0);
        std::string texte = Chaine(modele);
        if (modele == 2084 || modele == 2085)
            Remplace(texte, "rho", "\\~r;s:~r\\", true);
        // The list is used whole, so that the own name (last) fills its
        // placeholder; the sentence is cut at the end.
        phrase = RemplitArgumentsLong(texte, liste);
        if (marque)
            phrase += " (" + Chaine(2303) + ")";
    }
    // Inside an item, separators were written as kPointVirguleMasque so the item stayed whole in
    // the ';'-separated list; they become real semicolons only after filling.
    std::replace(phrase.begin(), phrase.end(), kPointVirguleMasque, ';');
    CoupeLignesRappel(phrase);
    return phrase.substr(0, 255);
}

std::string PhraseObjet(const Figure& f, int i) {
    std::string phrase = PhraseObjetSansAttributs(f, i);
    // The marks need an existing object; an invalid index keeps the empty sentence.
    if (i < 1 || i > f.NombreObjets)
        return phrase;
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    if (EstLibre(o) && LibreBloque(o))
        phrase += " (*)";
    if (o.NonValide)
        phrase = "xx " + phrase;
    return phrase.substr(0, 255);
}

} // namespace kormila

using namespace kormila;

namespace {

// Writes a length-prefixed string: byte 0 holds the length, cut to 255, so resultat needs room for
// 256 bytes.
void Compte(const std::string& s, unsigned char* resultat) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    resultat[0] = static_cast<unsigned char>(n);
    std::memcpy(resultat + 1, s.data(), n);
}

} // namespace

extern "C" KORMILA_API void PHRASEOBJETSANSATTRIBUTS(KormilaFigure* figure, uint8_t i,
                                                     KormilaCountedString resultat) {
    if (figure && resultat)
        Compte(PhraseObjetSansAttributs(*figure, i), resultat);
}

extern "C" KORMILA_API void PHRASEOBJET(KormilaFigure* figure, uint8_t i,
                                        KormilaCountedString resultat) {
    if (figure && resultat)
        Compte(PhraseObjet(*figure, i), resultat);
}

extern "C" KORMILA_API KormilaReal HAUTEURRAPPEL(KormilaFigure* figure, uint8_t i) {
    // Gives 0 without a figure or without the formula library's measuring entry.
    if (!figure || !Formules().Encombrement)
        return 0;
    unsigned char texte[256];
    Compte(PhraseObjetSansAttributs(*figure, i), texte);
    double dessus = 0, dessous = 0, largeur = 0;
    std::uint8_t ok = 0;
    // The ok flag is not consulted.
    Formules().Encombrement(texte, &dessus, &dessous, &largeur, &ok);
    // The library gives what rises above the line as 0 or less: the height is
    // that extent's size plus the extent below.
    return std::fabs(dessus) + dessous;
}

extern "C" KORMILA_API void DESSINERAPPEL(void* dc, KormilaFigure* figure, uint8_t i, KormilaReal x,
                                          KormilaReal y, uint8_t couleurFormule,
                                          uint8_t couleurTexte, uint8_t typeFormule,
                                          uint8_t typeTexte) {
    // Nothing is drawn without a figure or a bound drawing entry.
    if (!figure || !Formules().Dessine)
        return;
    unsigned char texte[256];
    Compte(PhraseObjetSansAttributs(*figure, i), texte);
    Formules().Dessine(static_cast<HDC>(dc), texte, x, y, couleurFormule, couleurTexte, typeFormule,
                       typeTexte);
}
