/*
 * Parses a preprocessed formula text into a node tree and keeps a cache of parsed, measured and
 * placed formulas keyed by their text. Analyseur reads one byte at a time with one byte of
 * lookahead: variables are bytes below 0x20, and functions and some operators are single codes.
 * Each grammar level (primaire, facteur, terme, somme, relation) pushes its result onto a fixed
 * operand stack, and operators pop their operands and push the combined node. Only the first error
 * code is kept. Every node made is recorded so that unlinked nodes, or all of them on error, are
 * freed at the end. analyse_gardee finds a text through a hashed, open-addressed index or parses
 * it into a fresh or the oldest entry; remplit_contexte copies a result out with count-prefixed
 * names.
 */
#include "parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "layout.h"

namespace vantrel {

namespace {

// Operand stack depth: a push beyond it records kErreurPilePleine and drops the node, which is
// still freed through crees_.
constexpr std::size_t kTaillePile = 50;
// Longest number literal accepted; a longer one records error 3.
constexpr std::size_t kChiffresNombre = 15;
constexpr std::size_t kCaracteresPoints = 10;

class Analyseur {
public:
    explicit Analyseur(Analyse& a) : a_(a), t_(a.code.texte) {}

    // The top level is a sum followed by any relations, then one more byte must be the end marker.
    void analyse() {
        somme();
        relation();
        avance();
        // A 0xFF typed in the text is not the end: what follows it is text left over.
        if (courant() != code::Fin || position_ < t_.size())
            erreur(17);
        // A non read after a complete relation stays beside the tree: taking
        // the bottom node alone would drop it silently.
        if (nombre_ > 1)
            erreur(17);
        // On success exactly one node is left on the stack and it becomes the root. On error every
        // node made is deleted and the root stays null, as analyse_formule set it. crees_ is
        // emptied in both cases so it keeps no pointer to the tree.
        if (sansErreur_ && nombre_ > 0) {
            a_.racine = pile_[0];
            garde_seulement(a_.racine);
        } else {
            for (NoeudFormule* n : crees_)
                delete n;
        }
        crees_.clear();
    }

private:
    Analyse& a_;
    const String255& t_;
    // May reach one past the text's size, so that courant() then reads the end marker.
    std::size_t position_ = 0; // bytes read so far
    std::array<NoeudFormule*, kTaillePile> pile_{};
    std::size_t nombre_ = 0;
    bool sansErreur_ = true;
    std::vector<NoeudFormule*> crees_; // every node made, so that none leaks

    // Past the end of the text everything reads as the end marker.
    std::uint8_t octet(std::size_t i) const {
        return i < t_.size() ? static_cast<std::uint8_t>(t_[i]) : code::Fin;
    }
    std::uint8_t suivant() const { return octet(position_); }
    // The byte most recently consumed, or 0 before anything has been read.
    std::uint8_t courant() const { return position_ ? octet(position_ - 1) : 0; }
    // Stops one past the end, so repeated reads there keep returning the end marker.
    void avance() {
        if (position_ <= t_.size())
            ++position_;
    }

    // Parsing goes on after an error, but combining steps check sansErreur_ and pop nothing while
    // it is false.
    void erreur(std::int16_t c) {
        if (sansErreur_) {
            sansErreur_ = false;
            a_.erreur = c;
        }
    }

    NoeudFormule* garde(NoeudFormule* n) {
        crees_.push_back(n);
        return n;
    }
    NoeudFormule* noeud(std::uint8_t nature, std::uint8_t c = 0, NoeudFormule* x = nullptr,
                        NoeudFormule* y = nullptr, NoeudFormule* z = nullptr,
                        NoeudFormule* w = nullptr) {
        return garde(nouveau_noeud(nature, c, x, y, z, w));
    }

    // On overflow the node is not pushed but stays listed in crees_.
    void empile(NoeudFormule* n) {
        if (nombre_ == kTaillePile) {
            erreur(kErreurPilePleine);
            return;
        }
        pile_[nombre_++] = n;
    }
    // Gives nullptr on an empty stack; callers pop only while no error is recorded.
    NoeudFormule* depile() { return nombre_ ? pile_[--nombre_] : nullptr; }

    // Walks the tree iteratively from the root, with the set absorbing any node reached twice,
    // then deletes every node it made that was not reached.
    void garde_seulement(NoeudFormule* racine) {
        std::unordered_set<NoeudFormule*> atteints;
        std::vector<NoeudFormule*> a_voir{racine};
        while (!a_voir.empty()) {
            NoeudFormule* n = a_voir.back();
            a_voir.pop_back();
            if (!n || !atteints.insert(n).second)
                continue;
            for (int i = 0; i < nombre_enfants(n); ++i)
                a_voir.push_back(n->c[i]);
        }
        for (NoeudFormule* n : crees_)
            if (!atteints.count(n))
                delete n;
    }

    // Collects the raw characters up to the next ")", stopping at the end
    // marker. An empty list is refused: taking its ")" as a point name would run
    // on into the next call ("vec()+vec(A)" read as one vector).
    std::string collecte() {
        std::string s;
        if (suivant() == ')' || suivant() == code::Fin) {
            erreur(10);
            return s;
        }
        avance();
        s += char(courant());
        while (suivant() != ')' && suivant() != code::Fin) {
            avance();
            s += char(courant());
        }
        if (suivant() == code::Fin)
            erreur(10);
        return s;
    }

    // Always consumes one byte; anything other than "," records error 8.
    void virgule() {
        avance();
        if (courant() != ',')
            erreur(8);
    }

    // Each prime wraps the node again, so f'' becomes prime(prime(f)).
    void postfixe_primes(NoeudFormule*& n) {
        while (suivant() == '\'') {
            avance();
            n = noeud(NoeudUnaire, '\'', n);
        }
    }

    // Dispatches on the byte just read: a function code in range, a variable below 0x20, a digit,
    // "(" or the vector code; anything else records error 121.
    void primaire() {
        avance();
        const std::uint8_t c = courant();
        if (c >= code::PremiereFonction && c <= code::DerniereFonctionAppelable)
            fonction(c);
        else if (c < 0x20)
            variable(c);
        else if (c >= '0' && c <= '9')
            nombre();
        else if (c == '(')
            parenthese();
        else if (c == code::Vecteur)
            vecteur();
        else
            erreur(121);
    }

    // Takes primes or a single "!", not both; the "!" is read only when no prime follows.
    void variable(std::uint8_t index) {
        // A control byte typed in the text lands on an unused name: refuse it.
        if (a_.code.noms.variables[index].empty()) {
            erreur(121);
            return;
        }
        NoeudFormule* n = noeud(NoeudVariable, index);
        if (suivant() == '\'') {
            postfixe_primes(n);
        } else if (suivant() == '!') {
            avance();
            n = noeud(NoeudUnaire, '!', n);
        }
        empile(n);
    }

    // debut is the first digit, already read. Digits and dots are taken greedily, so "1.2.3" reads
    // as one literal and records error 4 for its second dot; a trailing dot, as in "12.", passes.
    void nombre() {
        const std::size_t debut = position_ - 1;
        while (suivant() == '.' || (suivant() >= '0' && suivant() <= '9'))
            avance();
        const std::string_view texte = t_.view().substr(debut, position_ - debut);
        if (texte.size() > kChiffresNombre)
            erreur(3);
        if (std::count(texte.begin() + 1, texte.end(), '.') > 1)
            erreur(4);
        NoeudFormule* n = garde(nouveau_texte(NoeudNombre, texte, kChiffresNombre));
        if (suivant() == '!') {
            avance();
            n = noeud(NoeudUnaire, '!', n);
        }
        empile(n);
    }

    // The "(" is already read; the inner relation is wrapped as a vector group when it is a
    // vector. A missing ")" records error 11. "!" and primes apply only to a non-vector group.
    void parenthese() {
        somme();
        relation();
        NoeudFormule* n = nullptr;
        if (sansErreur_) {
            NoeudFormule* dedans = depile();
            n = est_vecteur(dedans) ? noeud(NoeudParentheseVecteur, 0, dedans)
                                    : noeud(NoeudParenthese, 0, dedans);
        }
        avance();
        if (courant() != ')')
            erreur(11);
        if (!n)
            return;
        if (!est_vecteur(n)) {
            if (suivant() == '!') {
                avance();
                n = noeud(NoeudUnaire, '!', n);
            } else {
                postfixe_primes(n);
            }
        }
        empile(n);
    }

    // The vector code must be followed by "(" (error 57). The point names become a text node, and
    // the last avance consumes the ")" without checking it.
    void vecteur() {
        avance();
        if (courant() != '(') {
            erreur(57);
            return;
        }
        const std::string points = collecte();
        empile(garde(nouveau_texte(NoeudVecteurPoints, points, kCaracteresPoints)));
        avance();
    }

    // Only one "^" or "_" is allowed: "a^2^3" records error 14 but is still built. The exponent is
    // popped before the base. A boolean on either side gives error 29. A vector exponent, or a
    // vector base with any exponent but the literal "2", gives error -2, so vec(AB)^2 is accepted.
    void facteur() {
        primaire();
        bool deja = false;
        while (suivant() == '^' || suivant() == '_') {
            if (deja)
                erreur(14);
            deja = true;
            avance();
            const std::uint8_t op = courant();
            primaire();
            if (!sansErreur_)
                continue;
            NoeudFormule* e = depile();
            NoeudFormule* b = depile();
            if (b->booleen || e->booleen)
                erreur(29);
            if (est_vecteur(e) ||
                (est_vecteur(b) && !(e->nature == NoeudNombre && texte_noeud(e) == "2")))
                erreur(-2);
            empile(noeud(NoeudOperation, op, b, e));
        }
    }

    // After a "/", another "*" or "/" records error 14, so "a/b*c" and "a/b/c" are refused while
    // "a*b/c" is not. The result depends on the operand kinds: scalar * or / scalar gives an
    // operation, vector & vector a scalar product, scalar * vector and vector / scalar their own
    // nodes, and vector × vector a vector operation. Any other mix, "&" between scalars included,
    // records error -3 but still pushes a node so the stack stays balanced.
    void terme() {
        facteur();
        bool apresDivision = false;
        for (;;) {
            const std::uint8_t op = suivant();
            if (op != '*' && op != '/' && op != '&' && op != code::ProduitVectoriel)
                return;
            avance();
            if ((op == '*' || op == '/') && apresDivision)
                erreur(14);
            if (op == '/')
                apresDivision = true;
            facteur();
            if (!sansErreur_)
                continue;
            NoeudFormule* r = depile();
            NoeudFormule* l = depile();
            const bool vl = est_vecteur(l), vr = est_vecteur(r);
            if (!vl && !vr && (op == '*' || op == '/'))
                empile(noeud(NoeudOperation, op, l, r));
            else if (vl && vr && op == '&')
                empile(noeud(NoeudOperation, code::ProduitScalaire, l, r));
            else if (!vl && vr && op == '*')
                empile(noeud(NoeudScalaireVecteur, 0, l, r));
            else if (vl && !vr && op == '/')
                empile(noeud(NoeudVecteurScalaire, 0, l, r));
            else if (vl && vr && op == code::ProduitVectoriel)
                empile(noeud(NoeudOperationVecteur, op, l, r));
            else {
                erreur(-3);
                empile(noeud(NoeudOperation, op, l, r));
            }
        }
    }

    // A leading sign wraps only the first term, with a vector-sign node for a vector. The loop
    // then makes + and - left-associative, so "a-b+c" is (a-b)+c. Mixing a vector with a scalar
    // records error -4 and still builds the node.
    void somme() {
        if (suivant() == '+' || suivant() == '-') {
            avance();
            const std::uint8_t signe = courant();
            terme();
            if (sansErreur_) {
                NoeudFormule* t = depile();
                empile(est_vecteur(t) ? noeud(NoeudSigneVecteur, signe, t)
                                      : noeud(NoeudUnaire, signe, t));
            }
        } else {
            terme();
        }
        while (suivant() == '+' || suivant() == '-') {
            avance();
            const std::uint8_t op = courant();
            terme();
            if (!sansErreur_)
                continue;
            NoeudFormule* r = depile();
            NoeudFormule* l = depile();
            if (est_vecteur(l) != est_vecteur(r))
                erreur(-4);
            empile(est_vecteur(l) && est_vecteur(r) ? noeud(NoeudOperationVecteur, op, l, r)
                                                    : noeud(NoeudOperation, op, l, r));
        }
    }

    // A relation needs two operands of the same kind, and vectors only allow "=" (otherwise error
    // -4). After et or ou the right side parses a sum and then every relation after it, so "x<1 et
    // y>2" pairs x<1 with y>2, and "A et B ou C" reads as A et (B ou C). Both sides must be
    // boolean (error 28).
    void relation() {
        for (;;) {
            const std::uint8_t op = suivant();
            if (est_relation(op)) {
                avance();
                somme();
                if (!sansErreur_)
                    continue;
                NoeudFormule* r = depile();
                NoeudFormule* l = depile();
                if (est_vecteur(l) != est_vecteur(r) || (est_vecteur(l) && op != '='))
                    erreur(-4);
                empile(noeud(NoeudOperation, op, l, r));
            } else if (op == code::Et || op == code::Ou) {
                avance();
                somme();
                relation();
                if (!sansErreur_)
                    continue;
                NoeudFormule* r = depile();
                NoeudFormule* l = depile();
                if (!l->booleen || !r->booleen)
                    erreur(28);
                empile(noeud(NoeudOperation, op, l, r));
            } else if (op == code::Non) {
                // non reads the following sum and stays beside the tree (refused
                // at the end).
                avance();
                somme();
                if (!sansErreur_)
                    continue;
                // The operand of non must be boolean (error 29).
                NoeudFormule* n = depile();
                if (!n->booleen)
                    erreur(29);
                empile(noeud(NoeudUnaire, code::Non, n));
            } else {
                return;
            }
        }
    }

    // An argument that may stay empty when the next byte is `fin`.
    void argument_optionnel(std::uint8_t fin, bool avecRelation) {
        if (suivant() == fin) {
            empile(noeud(NoeudVariable, code::ArgumentVide));
            return;
        }
        somme();
        if (avecRelation)
            relation();
    }

    // Indexes at or beyond the built-ins name user functions, at j minus NombreIntegrees; an empty
    // name records error 121. Every call needs "(" (error 6) and a closing ")" (error 10).
    void fonction(std::uint8_t c) {
        const int j = c - code::PremiereFonction;
        if (j >= fonction::NombreIntegrees &&
            a_.code.noms.fonctions[j - fonction::NombreIntegrees].empty()) {
            erreur(121);
            return;
        }
        avance();
        if (courant() != '(') {
            erreur(6);
            return;
        }
        switch (j) {
        // The single argument must be boolean (error 7).
        case fonction::Mu: {
            somme();
            relation();
            if (sansErreur_) {
                NoeudFormule* a = depile();
                if (!a->booleen)
                    erreur(7);
                empile(noeud(NoeudFonction1, j, a));
            }
            break;
        }
        // The two arguments are popped in reverse order. Boolean arguments record error 31, except
        // for Angle.
        case fonction::Min:
        case fonction::Max:
        case fonction::Anp:
        case fonction::Cnp:
        case fonction::Root:
        case fonction::Angle: {
            somme();
            virgule();
            somme();
            if (sansErreur_) {
                NoeudFormule* b = depile();
                NoeudFormule* a = depile();
                if (j != fonction::Angle && (a->booleen || b->booleen))
                    erreur(31);
                empile(noeud(NoeudFonction2, j, a, b));
            }
            break;
        }
        // Sigma and Prod allow relations in the first argument (as in "i=1") and an empty second
        // one. Lim takes a sum only and refuses an empty second argument, since a "," straight
        // away records error 9. A boolean third argument records error 33.
        case fonction::Sigma:
        case fonction::Prod:
        case fonction::Lim: {
            somme();
            if (j != fonction::Lim)
                relation();
            virgule();
            if (j == fonction::Lim) {
                if (suivant() == ',')
                    erreur(9);
                somme();
            } else {
                argument_optionnel(',', true);
            }
            virgule();
            somme();
            if (sansErreur_) {
                NoeudFormule* z = depile();
                NoeudFormule* y = depile();
                NoeudFormule* x = depile();
                if (z->booleen)
                    erreur(33);
                empile(noeud(NoeudFonction3, j, x, y, z));
            }
            break;
        }
        // Four arguments, each of which may be empty; only the first allows relations. The first
        // three must not be boolean (error 34).
        case fonction::Integrale: {
            argument_optionnel(',', true);
            virgule();
            argument_optionnel(',', false);
            virgule();
            argument_optionnel(',', false);
            virgule();
            argument_optionnel(')', false);
            if (sansErreur_) {
                NoeudFormule* d = depile();
                NoeudFormule* z = depile();
                NoeudFormule* y = depile();
                NoeudFormule* x = depile();
                if (x->booleen || y->booleen || z->booleen)
                    erreur(34);
                empile(noeud(NoeudFonction4, j, x, y, z, d));
            }
            break;
        }
        // The point names are taken raw up to ")" and kept as one text node.
        case fonction::Dist: {
            const std::string points = collecte();
            NoeudFormule* p = garde(nouveau_texte(NoeudTextePoints, points, kCaracteresPoints));
            empile(noeud(NoeudFonction1, j, p));
            break;
        }
        // A single sum argument: a boolean records error 30. A vector is accepted only by Norm;
        // any other function records error -1 and returns before its ")".
        default: {
            somme();
            if (sansErreur_) {
                NoeudFormule* a = depile();
                if (a->booleen)
                    erreur(30);
                if (est_vecteur(a) && j != fonction::Norm) {
                    erreur(-1);
                    return;
                }
                empile(noeud(NoeudFonction1, j, a));
            }
            break;
        }
        }
        avance();
        if (courant() != ')')
            erreur(10);
    }
};

// Writes a count-prefixed copy, cut to 255 bytes: a 300-byte name keeps its first 255 with count
// 255.
void copie_compte(unsigned char (&dest)[256], std::string_view s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    dest[0] = static_cast<unsigned char>(n);
    std::memcpy(dest + 1, s.data(), n);
}

std::string_view vue(const unsigned char (&s)[256]) {
    return {reinterpret_cast<const char*>(s + 1), s[0]};
}

} // namespace

// The text is cut to the capacity of a String255. If preprocessing fails, its error is copied and
// parsing is skipped, so the root stays null.
void analyse_formule(std::string_view texte, Analyse& a) {
    // The name tables are cleared by the pre-processing itself.
    a.racine = nullptr;
    a.erreur = 0;
    a.code.texte.assign(texte, core::Overflow::Cut);
    if (!prepare_texte(a.code)) {
        a.erreur = a.code.erreur;
        return;
    }
    Analyseur(a).analyse();
}

namespace {

// Holds up to kAnalysesGardees parsed texts. Each entry sits behind a unique_ptr, so a returned
// Analyse does not move while the vector holds it. The index has four slots per entry, which keeps
// probe runs short and always leaves a free slot to stop a search. Each slot holds an entry's
// place, or -1 when it is free.
struct AnalysesGardees {
    struct Entree {
        std::string texte;
        Analyse a;
    };
    std::vector<std::unique_ptr<Entree>> entrees;
    std::vector<std::uint64_t> empreintes; // those of entrees, side by side
    // The entries by hash, open addressed: an entry sits at the first free slot
    // from the one its hash names.
    static constexpr std::size_t kCases = 4 * kAnalysesGardees;
    static constexpr std::int16_t kLibre = -1;
    std::array<std::int16_t, kCases> index = [] {
        std::array<std::int16_t, kCases> a;
        a.fill(kLibre);
        return a;
    }();
    // An entry's home slot is the high 32 bits of its hash modulo the slot count.
    static std::size_t case_de(std::uint64_t h) { return std::size_t(h >> 32) % kCases; }
    // Linear probing: the entry goes into the first free slot from its home slot. One always
    // exists because slots outnumber entries four to one.
    void indexe(std::size_t place) {
        std::size_t i = case_de(empreintes[place]);
        while (index[i] != kLibre)
            i = (i + 1) % kCases;
        index[i] = std::int16_t(place);
    }
    // Takes an entry out, moving back those after it that it pushed along.
    void desindexe(std::size_t place) {
        std::size_t i = case_de(empreintes[place]);
        while (index[i] != std::int16_t(place))
            i = (i + 1) % kCases;
        for (std::size_t j = (i + 1) % kCases; index[j] != kLibre; j = (j + 1) % kCases) {
            const std::size_t k = case_de(empreintes[std::size_t(index[j])]);
            // Stays if its own slot lies cyclically in (i, j].
            const bool reste = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!reste) {
                index[i] = index[j];
                i = j;
            }
        }
        index[i] = kLibre;
    }
    // Places are reused round-robin, so the entry evicted is the one filled longest ago.
    std::size_t prochaine = 0; // the oldest, replaced first once all are used
    ~AnalysesGardees() {
        for (auto& e : entrees)
            libere_arbre(e->a.racine);
    }
};

// Eight bytes a step: a text is hashed at every drawing of its formula.
std::uint64_t empreinte(std::string_view s) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = s.size() * k;
    auto melange = [&](std::uint64_t w) {
        h = (h ^ w) * k;
        h ^= h >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        melange(w);
    }
    if (i < s.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        melange(w);
    }
    h *= k;
    return h ^ (h >> 32);
}

} // namespace

// Probes from the hash's home slot until a free slot, checking the hash and then the full text.
// The reference returned stays good until that entry is reused, after kAnalysesGardees further
// misses. A text that fails to parse is cached too, with its error, so later lookups return that
// error without parsing again. A replaced entry is unindexed, gets the new hash, moves prochaine
// on and frees its old tree before it is parsed again.
const Analyse& analyse_gardee(std::string_view texte) {
    static AnalysesGardees g;
    const std::uint64_t h = empreinte(texte);
    for (std::size_t i = AnalysesGardees::case_de(h); g.index[i] != AnalysesGardees::kLibre;
         i = (i + 1) % AnalysesGardees::kCases) {
        const auto k = std::size_t(g.index[i]);
        if (g.empreintes[k] == h && g.entrees[k]->texte == texte)
            return g.entrees[k]->a;
    }
    AnalysesGardees::Entree* e = nullptr;
    std::size_t place = 0;
    if (g.entrees.size() < kAnalysesGardees) {
        auto nouvelle = std::make_unique<AnalysesGardees::Entree>();
        // Made room for once: the two lists grow together or not at all.
        g.entrees.reserve(kAnalysesGardees);
        g.empreintes.reserve(kAnalysesGardees);
        place = g.entrees.size();
        e = g.entrees.emplace_back(std::move(nouvelle)).get();
        g.empreintes.push_back(h);
    } else {
        place = g.prochaine;
        e = g.entrees[place].get();
        g.desindexe(place);
        g.empreintes[place] = h;
        g.prochaine = (g.prochaine + 1) % kAnalysesGardees;
        libere_arbre(e->a.racine);
        e->a.racine = nullptr;
    }
    // Indexed before parsing; indexing needs only the hash already stored at this place.
    g.indexe(place);
    e->texte.assign(texte);
    analyse_formule(texte, e->a);
    // Marking the tree changes it: it is done once, not at every use. Placed at
    // column 0 it is ready for a drawing there (see place_formule_gardee).
    if (e->a.erreur == 0) {
        mesure_formule(e->a.code.noms, e->a.racine);
        place_formule(e->a.code.noms, e->a.racine, 0);
    }
    return e->a;
}

// Skips the work when the root already sits at x; otherwise it redoes the horizontal positions
// only. It needs a tree that parsed, since the root is read at once.
void place_formule_gardee(const Analyse& a, double x) {
    if (a.racine->x == x)
        return;
    // The lines were placed with the tree and do not depend on the column.
    a.racine->x = x;
    place_horizontalement(a.code.noms, a.racine);
}

// An uncached parse returned by value; it is neither measured nor placed.
Analyse analyse_formule(std::string_view texte) {
    Analyse a;
    analyse_formule(texte, a);
    return a;
}

// Copies the root pointer, not the tree, along with the error and every name, each cut to 255
// bytes in count-prefixed form.
void remplit_contexte(ContexteFormule& ctx, const Analyse& a) {
    ctx.racine = a.racine;
    ctx.erreur = a.erreur;
    for (std::size_t i = 0; i < kNombreVariables; ++i)
        copie_compte(ctx.nomsVariables[i], a.code.noms.variables[i].view());
    for (std::size_t i = 0; i < kNombreFonctions; ++i)
        copie_compte(ctx.fonctions[i], a.code.noms.fonctions[i].view());
}

// An index out of range gives an empty name.
std::string_view nom_variable(const ContexteFormule& ctx, int index) {
    return index >= 0 && index < int(kNombreVariables) ? vue(ctx.nomsVariables[index])
                                                       : std::string_view{};
}

std::string_view nom_fonction_utilisateur(const ContexteFormule& ctx, int k) {
    return k >= 0 && k < int(kNombreFonctions) ? vue(ctx.fonctions[k]) : std::string_view{};
}

std::string_view texte_contexte(const ContexteFormule& ctx) {
    return vue(ctx.texte);
}

} // namespace vantrel
