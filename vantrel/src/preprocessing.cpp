/*
 * Rewrites a typed formula, in place in a TexteCode, into the coded text the parser reads, and
 * fills its name tables along the way. prepare_texte runs the steps in a fixed order, and each
 * step relies on the ones before it. Keywords are coded and spaces dropped. Quoted literals are
 * recorded. Trailing declarations are read, or single letters are detected as variables. Function
 * names then become one-byte codes, then variable names do, and finally explicit '*' marks go
 * between implied products. Scans skip text between guillemet codes and the point names after dist
 * or vec codes. Any cut at 255 characters is kept in deborde and reported as too long at the end.
 */
#include "preprocessing.h"

#include <array>
#include <string>

#include "formula_tree.h"

namespace vantrel {

namespace {

using namespace std::string_view_literals;

// Keywords and what replaces them, tried in this order at each position.
constexpr std::array<std::string_view, 14> kMotsSource{
    ">="sv,  "<="sv, "<>"sv,      "et"sv,  "ou"sv,  "non"sv,  "infini"sv,
    "inf"sv, "pi"sv, "vecteur"sv, "vec"sv, "rac"sv, "\xB2"sv, "\xA7"sv};
// Entry k replaces word k of kMotsSource. A longer word comes before its own prefix ("infini"
// before "inf", "vecteur" before "vec"), so the first match takes the whole word.
constexpr std::array<std::string_view, 14> kMotsCodes{
    "\xF2"sv,  "\xF3"sv, "\xF7"sv, "\xF4"sv, "\xF5"sv, "\xF6"sv, "~\xA5"sv,
    "~\xA5"sv, "~p"sv,   "\xF8"sv, "\xF8"sv, "sqrt"sv, "^2"sv,   "\xFB"sv};
// Built-in functions; name j is coded as 0x80 + j.
constexpr std::array<std::string_view, fonction::NombreIntegrees> kNomsFonctions{
    "arccos"sv, "arcsin"sv, "arctan"sv,    "min"sv,   "max"sv,  "abs"sv,   "cos"sv,  "sin"sv,
    "tan"sv,    "exp"sv,    "integrale"sv, "int"sv,   "ln"sv,   "anp"sv,   "cnp"sv,  "sqrt"sv,
    "\xB5"sv,   "norm"sv,   "angle"sv,     "root"sv,  "dist"sv, "sigma"sv, "prod"sv, "lim"sv,
    "bar"sv,    "fleche"sv, "hat"sv,       "arcor"sv, "arc"sv};

// Whether some word of mots starts with c: most positions start none, and the
// scans below skip them without trying every word.
template <std::size_t N>
constexpr std::array<bool, 256> premieres_lettres(const std::array<std::string_view, N>& mots) {
    std::array<bool, 256> r{};
    for (std::string_view m : mots)
        r[static_cast<std::uint8_t>(m[0])] = true;
    return r;
}
// Looked up with the lowered byte, since the words are lower case while the text may not be.
constexpr auto kDebutsMots = premieres_lettres(kMotsSource);
constexpr auto kDebutsFonctions = premieres_lettres(kNomsFonctions);

// Reads the byte unsigned, so codes at 0x80 and above compare equal to the uint8_t code constants
// whatever the signedness of char.
std::uint8_t at(const String255& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// ASCII only: every byte outside 'A'..'Z', codes included, passes unchanged.
char minuscule(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether the piece of s at i, lowered, is mot.
bool trouve_minuscule(const String255& s, std::size_t i, std::string_view mot) {
    const std::string_view t = s.view();
    // Only the text side is lowered, so mot must already be lower case; a word that would run past
    // the end never matches.
    if (i + mot.size() > t.size())
        return false;
    for (std::size_t k = 0; k < mot.size(); ++k)
        if (minuscule(t[i + k]) != mot[k])
            return false;
    return true;
}

void remplace(TexteCode& p, std::size_t i, std::size_t n, std::string_view par) {
    if (par.size() <= n && i + n <= p.texte.size()) {
        // Never longer than what it replaces (a name by its one-byte code): written
        // in place, nothing can be cut.
        for (std::size_t k = 0; k < par.size(); ++k)
            p.texte.set(i + k, par[k]);
        p.texte.erase(i + par.size(), n - par.size());
        return;
    }
    // Otherwise the slot is erased and the longer text inserted, e.g. "rac" (3 bytes) by "sqrt"
    // (4). An insert that reports failure sets deborde, which prepare_texte later answers with
    // kErreurTexteTropLong.
    p.texte.erase(i, n);
    if (!p.texte.insert(i, par, core::Overflow::Cut))
        p.deborde = true;
}

// Guillemet depth as the scans keep it: opening adds one, closing takes one.
void suit_guillemets(std::uint8_t c, int& profondeur) {
    if (c == code::GuillemetOuvrant)
        ++profondeur;
    else if (c == code::GuillemetFermant)
        --profondeur;
}

// At dist or vec, moves i onto the ")" that ends their point names, which stay
// as typed: a point E or I is not a keyword nor a variable there.
bool saute_points(const String255& t, std::size_t& i) {
    // Callers continue their loop after a true return, so their own ++i steps past the ')'; with
    // no ')' at all, i ends at the text's size.
    const std::uint8_t c = at(t, i);
    if (c != code::PremiereFonction + fonction::Dist && c != code::Vecteur)
        return false;
    while (i < t.size() && t[i] != ')')
        ++i;
    return true;
}

bool est_lettre(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void detecte_variables(TexteCode& p) {
    // Functions are coded first; otherwise the letters of "cos" or of a declared function would
    // each be taken for a variable.
    code_fonctions(p);
    const String255& t = p.texte;
    int profondeur = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::uint8_t c = at(t, i);
        suit_guillemets(c, profondeur);
        if (profondeur != 0)
            continue;
        if (c == code::PremiereFonction + fonction::Dist || c == code::Vecteur) {
            while (i < t.size() && t[i] != ')')
                ++i;
        } else if (est_lettre(c)) {
            ajoute_variable(t.view().substr(i, 1), p.noms);
        } else if (c == '~') {
            // A '~' and the byte after it form one name, such as the "~p" written for pi; i then
            // skips the second byte.
            ajoute_variable(t.view().substr(i, 2), p.noms);
            ++i;
        }
    }
}

void ajoute_liste(std::string_view liste, void (*ajoute)(std::string_view, TablesNoms&),
                  TablesNoms& noms) {
    for (;;) {
        // Splits at each comma, and a piece may be empty: "a,,b" gives "a", "" and "b", and an
        // empty list gives one empty piece.
        const std::size_t v = liste.find(',');
        ajoute(liste.substr(0, v), noms);
        if (v == std::string_view::npos)
            return;
        liste.remove_prefix(v + 1);
    }
}

} // namespace

std::string_view nom_fonction(int j) {
    return j >= 0 && j < fonction::NombreIntegrees ? kNomsFonctions[j] : std::string_view{};
}

void minuscules_ascii(std::string& s) {
    for (char& c : s)
        c = minuscule(c);
}

int longueur_visible(std::string_view s) {
    // Every '~' is dropped first, then a '$' hides itself and the byte after it: "a$b~c" becomes
    // "a$bc", which counts a and c, so 2.
    std::string t;
    for (char c : s)
        if (c != '~')
            t += c;
    int n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '$')
            ++i;
        else
            ++n;
    }
    return n;
}

void remplace_mots_cles(TexteCode& p) {
    String255& t = p.texte;
    int profondeur = 0;
    bool points = false; // inside the point names of dist or vec: kept as typed
    std::size_t i = 0;
    while (i < t.size()) {
        const std::uint8_t c = at(t, i);
        // Spaces outside literals are removed without advancing i, so the byte that moves into
        // place is examined at the same position.
        if (c == ' ' && profondeur == 0) {
            t.erase(i, 1);
            continue;
        }
        std::size_t pas = 1;
        // Bytes 0xAB and 0xBB become the guillemet codes the later steps track; keywords are not
        // coded between them.
        if (c == 0xAB) {
            t.set(i, char(code::GuillemetOuvrant));
            ++profondeur;
        } else if (c == 0xBB) {
            t.set(i, char(code::GuillemetFermant));
            --profondeur;
        } else if (points) {
            points = c != ')';
        } else if (profondeur == 0 && trouve_minuscule(t, i, kNomsFonctions[fonction::Dist])) {
            points = true;
            pas = kNomsFonctions[fonction::Dist].size();
        } else if (profondeur == 0 && kDebutsMots[static_cast<std::uint8_t>(minuscule(char(c)))]) {
            for (std::size_t k = 0; k < kMotsSource.size(); ++k) {
                if (trouve_minuscule(t, i, kMotsSource[k])) {
                    remplace(p, i, kMotsSource[k].size(), kMotsCodes[k]);
                    // Not scanned again: "pii" is pi times i.
                    pas = kMotsCodes[k].size();
                    // A vec or vecteur replacement starts point names the same way dist does.
                    points = kMotsCodes[k][0] == char(code::Vecteur);
                    break;
                }
            }
        }
        i += pas;
    }
}

void releve_litteraux(TexteCode& p) {
    for (auto& f : p.noms.fonctions)
        f.clear();
    for (auto& v : p.noms.variables)
        v.clear();
    // Both tables were just emptied; slot 0 gets "~p", the code written for pi, so code_variables
    // turns that text into byte 0.
    p.noms.variables[0].assign("~p", core::Overflow::Cut);
    const String255& t = p.texte;
    int profondeur = 0;
    std::size_t debut = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::uint8_t c = at(t, i);
        if (c == code::GuillemetOuvrant) {
            if (profondeur == 0)
                debut = i;
            ++profondeur;
        } else if (c == code::GuillemetFermant) {
            // Only an outermost literal is recorded, from its opening code to its closing code
            // inclusive; a nested literal stays part of the outer one.
            if (profondeur == 1)
                ajoute_variable(t.view().substr(debut, i - debut + 1), p.noms);
            --profondeur;
        }
    }
}

void lit_declarations(TexteCode& p) {
    std::string decl = p.texte.str();
    // Everything up to the last closing guillemet is dropped, so a ';' inside a literal is never
    // read as the start of the declarations.
    for (std::size_t g; (g = decl.find(char(code::GuillemetFermant))) != std::string::npos;)
        decl.erase(0, g + 1);
    const std::size_t pv = decl.find(';');
    if (pv == std::string::npos) {
        detecte_variables(p);
        return;
    }
    // decl now runs from the first ';' to the end; cutting that many bytes off the text leaves
    // only the formula.
    decl.erase(0, pv);
    p.texte.truncate(p.texte.size() - decl.size());

    std::string fonctions, variables;
    const std::size_t f = decl.find(";f:"), s = decl.find(";s:");
    const bool aF = f != std::string::npos, aS = s != std::string::npos;
    if (aS && !aF) {
        variables = decl.substr(3);
    } else if (aF && !aS) {
        fonctions = decl.substr(3);
    } else if (aF && aS) {
        // With both sections, the first marker is removed and the rest split at the other one:
        // ";f:g;s:a,b" becomes "g;s:a,b", split at 1 into functions "g" and variables "a,b".
        const std::size_t premier = std::min(f, s);
        decl.erase(premier, 3);
        const std::size_t autre = decl.find(f < s ? ";s:" : ";f:", premier);
        std::string liste1 = decl.substr(premier, autre - premier);
        std::string liste2 = autre == std::string::npos ? "" : decl.substr(autre + 3);
        (f < s ? fonctions : variables) = liste1;
        (f < s ? variables : fonctions) = liste2;
    }
    if (aF)
        ajoute_liste(fonctions, ajoute_fonction, p.noms);
    if (aS)
        ajoute_liste(variables, ajoute_variable, p.noms);
    // Declared functions are known only now, so coding waits for them; the detection path codes
    // through detecte_variables instead.
    code_fonctions(p);
}

void code_fonctions(TexteCode& p) {
    String255& t = p.texte;
    int profondeur = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        suit_guillemets(at(t, i), profondeur);
        if (profondeur != 0)
            continue;
        if (kDebutsFonctions[static_cast<std::uint8_t>(minuscule(t[i]))]) {
            // Names are tried in table order, which puts "integrale" before "int" and "arccos" and
            // "arcor" before "arc", so the longer name wins.
            for (int j = 0; j < fonction::NombreIntegrees; ++j) {
                if (trouve_minuscule(t, i, kNomsFonctions[j])) {
                    const char code = char(code::PremiereFonction + j);
                    remplace(p, i, kNomsFonctions[j].size(), {&code, 1});
                    break;
                }
            }
        }
        // Checked after coding, since the dist or vec code may have just been written at i.
        if (saute_points(t, i))
            continue;
        const auto& uf = p.noms.fonctions;
        // User functions match exactly, case included, in slot order; the first empty slot ends
        // the table.
        for (std::size_t k = 0; k < uf.size() && !uf[k].empty(); ++k) {
            if (i < t.size() && t[i] == uf[k][0] &&
                t.view().substr(i, uf[k].size()) == uf[k].view()) {
                const char code = char(code::PremiereFonctionUtilisateur + k);
                remplace(p, i, uf[k].size(), {&code, 1});
                break;
            }
        }
    }
}

void code_variables(TexteCode& p) {
    String255& t = p.texte;
    const auto& v = p.noms.variables;
    // No guillemet tracking here: each literal was recorded whole as a variable, so it is replaced
    // by one byte like any other name.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (saute_points(t, i))
            continue;
        for (std::size_t k = 0; k < v.size() && !v[k].empty(); ++k) {
            if (t[i] == v[k][0] && t.view().substr(i, v[k].size()) == v[k].view()) {
                // A name becomes the byte of its slot, which insere_produits reads as a variable
                // whenever it is below 0x20.
                const char code = char(k);
                remplace(p, i, v[k].size(), {&code, 1});
                break;
            }
        }
    }
}

void insere_produits(TexteCode& p) {
    String255& t = p.texte;
    auto variable = [](std::uint8_t c) { return c < 0x20; };
    auto chiffre = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
    auto fonction = [](std::uint8_t c) {
        return c >= code::PremiereFonction && c <= code::DerniereFonctionAppelable;
    };
    std::size_t i = 0;
    while (i + 1 < t.size()) {
        std::uint8_t ch = at(t, i);
        // Point names are skipped up to their ')', which is then paired normally, so a product
        // right after dist(...) still gets its '*'.
        if (ch == code::PremiereFonction + fonction::Dist || ch == code::Vecteur)
            while (i < t.size() && t[i] != ')')
                ++i;
        if (i + 1 < t.size()) {
            ch = at(t, i);
            const std::uint8_t c = at(t, i + 1);
            // Rule 1 applies after ')' or a digit, before a variable, '(', a function or a vector
            // code: "2x" gives "2*x" and ")(" gives ")*(".
            const bool regle1 = (ch == ')' || chiffre(ch)) &&
                                (variable(c) || c == '(' || fonction(c) || c == code::Vecteur);
            // Rule 2 adds digits on the right, and variables or '!' on the left: "x2" gives "x*2"
            // and "a(b)" gives "a*(b)". A function code before '(' is never split.
            const bool regle2 =
                (variable(ch) || ch == '!' || ch == ')') &&
                (variable(c) || c == '(' || chiffre(c) || fonction(c) || c == code::Vecteur);
            if (regle1 || regle2) {
                if (!t.insert(i + 1, "*", core::Overflow::Cut))
                    p.deborde = true;
                // Steps over the inserted '*' so it is not paired with the next byte.
                ++i;
            }
        }
        ++i;
    }
}

bool prepare_texte(TexteCode& p) {
    // Resets the flags so a TexteCode can be prepared again; its name tables are cleared by
    // releve_litteraux.
    p.erreur = 0;
    p.deborde = false;
    remplace_mots_cles(p);
    releve_litteraux(p);
    lit_declarations(p);
    code_variables(p);
    insere_produits(p);

    int equilibre = 0;
    // Only the totals are compared, so ")(" passes this check.
    for (char c : p.texte.view())
        equilibre += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (equilibre != 0) {
        p.erreur = kErreurParentheses;
        return false;
    }
    // The end marker is refused rather than cut, so a text already at 255 fails here as too long.
    if (p.deborde || !p.texte.push_back(char(code::Fin), core::Overflow::Refuse)) {
        p.erreur = kErreurTexteTropLong;
        return false;
    }
    // Only the end marker is left when nothing but spaces or declarations was typed.
    if (p.texte.size() == 1) {
        p.erreur = kErreurFormuleVide;
        return false;
    }
    return true;
}

} // namespace vantrel
