/*
 * Matches a sentence against sentence templates read from resource strings and pulls out the text
 * standing for each placeholder. AnalyseModele turns each template into literal segments separated
 * by a marker character and records the number of each placeholder. PreparePhrase normalises a
 * line into a prepared form and an uppercase form. ReconnaitPhrase then tries the templates in
 * table order, and the first one for which CompareAuModele's backtracking search succeeds wins;
 * ListeDonnees joins the captured texts with ';'. The template table and the attribute-word map
 * are built on first use and kept until LibereModeles, and PreparePhrase must run first because
 * matching reads both forms of the line.
 */
#include "templates.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>
#include <unordered_map>

#include "resource_text.h"
#include "string_table.h"

namespace kormila {

namespace {

// Runs of blanks become one blank, and blanks next to these characters go.
constexpr std::string_view kCaracteresSansBlancs = ":(),#=";

// Both stay null until InitUniteModeles builds them, and they are null again after LibereModeles;
// every reader calls InitUniteModeles first.
std::unique_ptr<std::array<ModelePhrase, kNombreModeles>> TableModeles;
std::unique_ptr<std::unordered_map<std::string, std::uint16_t>> MotsAttributs;

// In one pass: every sentence read and every template goes through here.
std::string NormaliseEnChaine(std::string_view texte) {
    // Leading and trailing blanks go first, so every inner run of blanks has a character on each
    // side. For example "  A  ( B )" becomes "A(B)".
    std::size_t debut = 0, fin = texte.size();
    while (debut < fin && texte[debut] == ' ')
        ++debut;
    while (fin > debut && texte[fin - 1] == ' ')
        --fin;
    const std::string_view s = texte.substr(debut, fin - debut);
    const auto colle = [](char c) {
        return kCaracteresSansBlancs.find(c) != std::string_view::npos;
    };
    std::string t;
    t.reserve(s.size());
    for (std::size_t k = 0; k < s.size();) {
        if (s[k] != ' ') {
            t.push_back(s[k++]);
            continue;
        }
        // Trimmed: a run of blanks has a character on each side.
        const std::size_t apres = s.find_first_not_of(' ', k);
        if (!colle(s[k - 1]) && !colle(s[apres]))
            t.push_back(' ');
        k = apres;
    }
    return t;
}

char MajusculeAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view Rogne(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The backtracking search of the segments of one template in one line.
class Recherche {
public:
    Recherche(const ModelePhrase& m, LignePhrase& l)
        : modele(m), ligne(l), maj(l.LigneMajuscules.view()), prep(l.LignePreparee.view()),
          n(maj.size()), debutMarque(m.TexteModele[0] == kMarqueModele),
          finMarque(m.TexteModele[m.TexteModele.size() - 1] == kMarqueModele) {}

    // A template that opens with a placeholder makes segment 1 be searched from column 2, so that
    // placeholder's text has at least one character.
    bool Lance() { return Cherche(1, 1, debutMarque ? 2 : 1); }

private:
    // DebutsSegments holds 1-based columns, hence the minus one.
    std::string_view Segment(int s) const {
        return modele.TexteModele.view().substr(modele.DebutsSegments[s] - 1,
                                                modele.LongueursSegments[s]);
    }
    // Text of the prepared line from column a to column b (1-based, inclusive).
    std::string_view Colonnes(std::size_t a, std::size_t b) const {
        if (b < a)
            return {};
        return prep.substr(a - 1, b - a + 1);
    }
    // The i-th placeholder in the template is stored under the number written after its '#'. A
    // number 0, which comes from a missing digit, or one outside Captures is dropped.
    void Capture(int i, std::string_view texte) {
        const int k = modele.NumerosMarques[i];
        if (k >= 1 && k < static_cast<int>(ligne.Captures.size()))
            ligne.Captures[k] = TexteDe(Rogne(texte));
    }

    // Segment s, its placeholder's text starting at column a, searched from column b.
    bool Cherche(int s, std::size_t a, std::size_t b) {
        // Whether the search from (s, a) fails does not depend on how it was
        // reached, so a failure is never explored twice: no line, however
        // hostile, makes the search exponential.
        if (echecs.test(static_cast<std::size_t>(s) * 257 + a))
            return false;
        const int dernier = modele.NombreSegments;
        const auto segment = Segment(s);
        for (;;) {
            if (b > n)
                break;
            // Positions are found in the uppercase line and cut from the prepared line, so the two
            // must agree column for column.
            const auto trouve = maj.find(segment, b - 1);
            if (trouve == std::string_view::npos)
                break;
            const std::size_t p = trouve + 1;
            // A leading literal must sit at column 1; any later occurrence cannot help.
            if (s == 1 && !debutMarque && p > 1)
                break;
            if (s > 1 || debutMarque) {
                const auto texte = Colonnes(a, p - 1);
                // A capture with unbalanced brackets is rejected, and the search moves to the next
                // occurrence of the same segment.
                if (!ParenthesageCorrect(texte)) {
                    b = p + 1;
                    continue;
                }
                Capture(debutMarque ? s : s - 1, texte);
            }
            const std::size_t e = p + segment.size();
            // The segment ends the line. That is a success only if nothing has to follow it; later
            // occurrences would also end the line, so the loop stops.
            if (e > n) {
                if (s == dernier && !finMarque)
                    return true;
                break;
            }
            // The text after the last segment is the last placeholder's. It must be balanced and
            // not blank.
            if (s == dernier && finMarque) {
                const auto reste = Colonnes(e, n);
                if (ParenthesageCorrect(reste) && !Rogne(reste).empty()) {
                    Capture(modele.NombreMarques, reste);
                    return true;
                }
            } else if (s < dernier) {
                // Searching from e + 1 gives the next placeholder at least one character.
                if (Cherche(s + 1, e, e + 1))
                    return true;
            }
            // A last segment without a trailing placeholder that stops before the end of the line
            // falls through to here, so the literal must end the line.
            b = p + 1;
        }
        // Every occurrence from this (s, a) has failed, so it is marked. The index s * 257 + a
        // assumes a column below 257 and at most ten segments.
        echecs.set(static_cast<std::size_t>(s) * 257 + a);
        return false;
    }

    const ModelePhrase& modele;
    LignePhrase& ligne;
    std::string_view maj;
    std::string_view prep;
    std::size_t n;
    bool debutMarque;
    bool finMarque;
    std::bitset<11 * 257> echecs; // (segment, capture start)
};

} // namespace

Texte NormalisePhrase(std::string_view texte) {
    return TexteDe(NormaliseEnChaine(texte));
}

// Example: "#1 de #2" normalises to "#1 de#2" and uppercases to "#1 DE#2". Its digits are removed
// and each '#' becomes the marker, giving marker, "DE", marker. That is one segment "DE" at column
// 2, with NumerosMarques 1 and 2.
void AnalyseModele(ModelePhrase& m) {
    m.NombreMarques = 0;
    m.NombreSegments = 0;
    m.SegmentLePlusLong = 1;
    m.Refuse = false;
    m.NumerosMarques.fill(0);
    m.DebutsSegments.fill(0);
    m.LongueursSegments.fill(0);
    std::string t = NormaliseEnChaine(m.TexteModele.view());
    for (char& c : t)
        c = MajusculeAscii(c);
    if (t.size() > 150)
        t.resize(150);
    // Stores the rewritten text and picks the longest segment; ties go to the later one.
    auto fin = [&] {
        m.TexteModele = core::CountedString<150>::from(t, core::Overflow::Cut);
        if (m.NombreSegments >= 2)
            for (int j = 2; j <= m.NombreSegments; ++j)
                if (m.LongueursSegments[j] >= m.LongueursSegments[m.SegmentLePlusLong])
                    m.SegmentLePlusLong = static_cast<std::uint8_t>(j);
    };
    // Columns below are 1-based: column p is t[p - 1].
    std::size_t p = t.find('#');
    if (p == std::string::npos) {
        m.NombreSegments = 1;
        m.DebutsSegments[1] = 1;
        m.LongueursSegments[1] = static_cast<std::uint8_t>(t.size());
        fin();
        return;
    }
    // p is now the 1-based column of the first '#'. Any text before it is segment 1, the leading
    // literal.
    ++p;
    if (p > 1) {
        m.NombreSegments = 1;
        m.DebutsSegments[1] = 1;
        if (t[p - 2] == ' ') {
            t.erase(p - 2, 1);
            --p;
        }
        m.LongueursSegments[1] = static_cast<std::uint8_t>(p - 1);
    }
    for (;;) {
        if (m.NombreMarques == 9) {
            // A tenth placeholder: more than the record holds.
            m.Refuse = true;
            break;
        }
        ++m.NombreMarques;
        // The digit after '#' is erased even if it is not a digit, and a non-digit gives number 0.
        std::uint8_t numero = 0;
        if (p < t.size()) {
            const char chiffre = t[p];
            if (chiffre >= '0' && chiffre <= '9')
                numero = static_cast<std::uint8_t>(chiffre - '0');
            t.erase(p, 1);
        }
        m.NumerosMarques[m.NombreMarques] = numero;
        if (p > 1 && t[p - 2] == ' ') {
            t.erase(p - 2, 1);
            --p;
        }
        // The '#' itself becomes the one-character marker, so segment columns are measured in the
        // rewritten text.
        t[p - 1] = kMarqueModele;
        if (p == t.size())
            break;
        ++m.NombreSegments;
        if (t[p] == ' ')
            t.erase(p, 1);
        m.DebutsSegments[m.NombreSegments] = static_cast<std::uint8_t>(p + 1);
        const std::size_t q = t.find('#', p);
        if (q == std::string::npos) {
            m.LongueursSegments[m.NombreSegments] = static_cast<std::uint8_t>(t.size() - p);
            break;
        }
        // The segment runs from column p + 1 up to the next '#' at index q, which gives q - p
        // characters.
        m.LongueursSegments[m.NombreSegments] = static_cast<std::uint8_t>(q + 1 - p - 1);
        p = q + 1;
    }
    fin();
}

void PreparePhrase(LignePhrase& ligne) {
    ligne.Erreur = 0;
    ligne.NombreCaptures = 0;
    ligne.LignePreparee = NormalisePhrase(ligne.Ligne.view());
    ligne.LigneMajuscules = Majuscules(ligne.LignePreparee.view());
    for (auto& c : ligne.Captures)
        c.clear();
}

// Failed attempts may already have written captures, which is why PreparePhrase clears them before
// recognition.
bool CompareAuModele(const ModelePhrase& modele, LignePhrase& ligne) {
    if (modele.Refuse || modele.NombreSegments == 0)
        return false;
    const auto texte = modele.TexteModele.view();
    const auto longest = texte.substr(modele.DebutsSegments[modele.SegmentLePlusLong] - 1,
                                      modele.LongueursSegments[modele.SegmentLePlusLong]);
    const auto maj = ligne.LigneMajuscules.view();
    // A line lacking the longest literal cannot match, and this check is cheaper than the search.
    if (longest.empty() || maj.find(longest) == std::string_view::npos)
        return false;
    // With no placeholder, the whole uppercase line must equal the template.
    if (modele.NombreMarques == 0) {
        ligne.NombreCaptures = 0;
        return maj == texte;
    }
    for (int j = 1; j <= modele.NombreSegments; ++j)
        ligne.SegmentsModele[j] =
            TexteDe(texte.substr(modele.DebutsSegments[j] - 1, modele.LongueursSegments[j]));
    ligne.NombreCaptures = modele.NombreMarques;
    Recherche recherche(modele, ligne);
    return recherche.Lance();
}

// No range check here; CompareAuModeleNumero checks the range before calling it.
const ModelePhrase& Modele(std::uint16_t numero) {
    InitUniteModeles();
    return (*TableModeles)[numero - kPremierModele];
}

bool CompareAuModeleNumero(std::uint16_t numero, LignePhrase& ligne) {
    if (numero < kPremierModele || numero > kDernierModele)
        return false;
    return CompareAuModele(Modele(numero), ligne);
}

namespace {

// The pairs of adjacent characters of a text, hashed into 1024 bits: a segment
// one of whose pairs the line lacks cannot occur in it.
class PairesPresentes {
public:
    explicit PairesPresentes(std::string_view texte) {
        for (std::size_t i = 1; i < texte.size(); ++i)
            bits.set(Cle(texte[i - 1], texte[i]));
    }
    bool PeutContenir(std::string_view segment) const {
        if (segment.size() < 2)
            return true;
        const std::size_t n = segment.size();
        // Testing the first, middle and last pairs can only err by letting a template through,
        // never by rejecting one that occurs. For example, for "AB" the key is (65 * 31 + 66) &
        // 1023 = 33.
        return bits.test(Cle(segment[0], segment[1])) &&
               bits.test(Cle(segment[n / 2 - 1], segment[n / 2])) &&
               bits.test(Cle(segment[n - 2], segment[n - 1]));
    }

private:
    static std::size_t Cle(char a, char b) {
        return (static_cast<unsigned char>(a) * 31u + static_cast<unsigned char>(b)) & 1023u;
    }
    std::bitset<1024> bits;
};

} // namespace

// Needs a line already prepared by PreparePhrase. NumeroModele is set only on success; otherwise
// Erreur is set.
void ReconnaitPhrase(LignePhrase& ligne) {
    InitUniteModeles();
    const auto maj = ligne.LigneMajuscules.view();
    const PairesPresentes paires(maj);
    for (int k = 0; k < kNombreModeles; ++k) {
        const ModelePhrase& m = (*TableModeles)[k];
        // Cheap tests that only reject templates that cannot match, so the
        // first template that matches is still the one found. A template that
        // begins with a literal matches only from column 1.
        if (m.TexteModele[0] != kMarqueModele && m.NombreSegments > 0) {
            const auto premier = m.TexteModele.view().substr(0, m.LongueursSegments[1]);
            if (maj.substr(0, premier.size()) != premier)
                continue;
        } else if (m.NombreSegments > 0 && !paires.PeutContenir(m.TexteModele.view().substr(
                                               m.DebutsSegments[m.SegmentLePlusLong] - 1,
                                               m.LongueursSegments[m.SegmentLePlusLong]))) {
            // Templates that start with a placeholder are filtered by their longest segment
            // instead.
            continue;
        }
        if (CompareAuModele(m, ligne)) {
            ligne.NumeroModele = static_cast<std::uint16_t>(kPremierModele + k);
            return;
        }
    }
    ligne.Erreur = kPhraseIncorrecte;
}

void ListeDonnees(LignePhrase& ligne) {
    if (ligne.NombreCaptures == 0)
        return;
    auto masque = [](const Texte& capture) {
        Texte t = capture;
        MasquePointsVirgules(t);
        return t;
    };
    // Capture 1 is always written first, even when empty. Later empty captures are skipped, so
    // "A", "", "C" gives "A;C".
    std::string donnees(masque(ligne.Captures[1]).view());
    for (int k = 2; k <= ligne.NombreCaptures && k < static_cast<int>(ligne.Captures.size()); ++k) {
        if (ligne.Captures[k].empty())
            continue;
        donnees += ';';
        donnees += masque(ligne.Captures[k]).view();
    }
    ligne.DonneesJointes = TexteDe(donnees);
}

// Round and square brackets share one counter. For example, "f(a)" passes and ")(" fails at the
// first close.
bool ParenthesageCorrect(std::string_view texte) {
    int compteur = 0;
    for (char c : texte) {
        if (c == '(' || c == '[') {
            ++compteur;
        } else if (c == ')' || c == ']') {
            if (compteur == 0)
                return false;
            --compteur;
        }
    }
    return compteur == 0;
}

void NormaliseMot(Texte& mot) {
    std::string t;
    for (char c : mot.view()) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks and bytes from 0x80 up are dropped, and ASCII letters are uppercased.
        if (c == ' ' || u >= 0x80)
            continue;
        t.push_back(MajusculeAscii(c));
    }
    mot = TexteDe(t);
}

std::uint16_t CodeMotAttribut(std::string_view cle) {
    InitUniteModeles();
    // Keys are compared on at most 80 characters, and an unknown word gives 0.
    const auto trouve = MotsAttributs->find(std::string(cle.substr(0, 80)));
    return trouve == MotsAttributs->end() ? 0 : trouve->second;
}

void AttributSuivant(Texte& liste, core::CountedString<80>& mot, std::uint16_t& code) {
    const auto vue = liste.view();
    const auto virgule = vue.find(',');
    // Takes the text before the first comma and removes it and the comma from liste; the last item
    // empties liste.
    std::string pris(vue.substr(0, virgule));
    if (virgule == std::string_view::npos)
        liste.clear();
    else
        liste = TexteDe(vue.substr(virgule + 1));
    mot = core::CountedString<80>::from(Rogne(pris), core::Overflow::Cut);
    Texte cle = TexteDe(mot.view());
    NormaliseMot(cle);
    code = CodeMotAttribut(cle.view());
}

void InitUniteModeles() {
    if (!MotsAttributs) {
        auto mots = std::make_unique<std::unordered_map<std::string, std::uint16_t>>();
        // A missing resource counts as an empty word. When two words normalise alike, emplace
        // keeps the first identifier.
        for (std::uint16_t id = kPremierMotAttribut; id <= kDernierMotAttribut; ++id) {
            Texte mot = TexteDe(TexteRessource(id).value_or(""));
            NormaliseMot(mot);
            mots->emplace(mot.str(), id);
        }
        MotsAttributs = std::move(mots);
    }
    if (!TableModeles) {
        auto table = std::make_unique<std::array<ModelePhrase, kNombreModeles>>();
        for (int k = 0; k < kNombreModeles; ++k) {
            ModelePhrase& m = (*table)[k];
            m.TexteModele = core::CountedString<150>::from(
                TexteRessource(static_cast<std::uint16_t>(kPremierModele + k)).value_or(""),
                core::Overflow::Cut);
            AnalyseModele(m);
        }
        TableModeles = std::move(table);
    }
}

// After this the next call that needs the tables rebuilds them from the resources.
void LibereModeles() {
    TableModeles.reset();
    MotsAttributs.reset();
}

} // namespace kormila
