/*
 * Builds formula nodes, each with a kind, a code, up to four children and a boolean flag taken
 * from its operator, or with a text that starts with its length byte, and frees a whole tree from
 * the leaves up.
 */
#include "formula_tree.h"

#include <algorithm>
#include <cstring>

namespace vantrel {

bool est_relation(std::uint8_t op) {
    return op == '<' || op == '=' || op == '>' || op == code::SupEgal || op == code::InfEgal ||
           op == code::Different;
}

bool est_operateur_booleen(std::uint8_t op) {
    return est_relation(op) || op == code::Et || op == code::Ou;
}

NoeudFormule* nouveau_noeud(std::uint8_t nature, std::uint8_t code, NoeudFormule* a,
                            NoeudFormule* b, NoeudFormule* c, NoeudFormule* d) {
    auto* n = new NoeudFormule{};
    n->nature = nature;
    n->code = code;
    n->c[0] = a;
    n->c[1] = b;
    n->c[2] = c;
    n->c[3] = d;
    // Only operations, unary Non and parentheses get a flag. A parenthesis copies its child's
    // flag, and every other kind keeps the zero it got from value-initialization.
    if (nature == NoeudOperation)
        n->booleen = est_operateur_booleen(code);
    else if (nature == NoeudUnaire)
        n->booleen = code == code::Non;
    else if (nature == NoeudParenthese)
        n->booleen = a ? a->booleen : 0;
    return n;
}

NoeudFormule* nouveau_texte(std::uint8_t nature, std::string_view texte, std::size_t garde) {
    auto* n = new NoeudFormule{};
    n->nature = nature;
    // The first byte holds the length, so at most sizeof(texte) - 1 characters fit, and garde can
    // cut the text shorter.
    const std::size_t len = std::min({texte.size(), garde, sizeof(n->texte) - 1});
    n->texte[0] = static_cast<unsigned char>(len);
    std::memcpy(n->texte + 1, texte.data(), len);
    return n;
}

void libere_arbre(NoeudFormule* n) {
    if (!n)
        return;
    // Only the first nombre_enfants(n) slots are freed, and the children go before the node that
    // holds their pointers.
    for (int i = 0; i < nombre_enfants(n); ++i)
        libere_arbre(n->c[i]);
    delete n;
}

} // namespace vantrel
