// The parser's exports.
#include <cstdlib>
#include <cstring>

#include "parser.h"

using namespace vantrel;

extern "C" {

void ARBREDECALCULEXT(ContexteFormule* ctx) {
    if (!ctx)
        return;
    // Parses the text the context already holds; remplit_contexte then stores the names, root and
    // error back into it.
    Analyse a = analyse_formule(texte_contexte(*ctx));
    remplit_contexte(*ctx, a);
}

void LIBEREEXT(ContexteFormule* ctx) {
    if (!ctx)
        return;
    libere_arbre(ctx->racine);
    // The context is released with std::free, so it must come from malloc or a related allocator.
    std::free(ctx);
}

void CHECKSYNTAX(const unsigned char* s, uint8_t* ok, uint8_t* sansFonctionDeVecteur) {
    const auto texte = core::String255::from_counted(s, core::Overflow::Cut);
    Analyse a = analyse_formule(texte.view());
    libere_arbre(a.racine);
    if (ok)
        *ok = a.erreur == 0;
    // The second flag is cleared only by error word -1; any other result, success included, sets
    // it.
    if (sansFonctionDeVecteur)
        *sansFonctionDeVecteur = a.erreur != -1;
}

uint8_t SYNTAX(const unsigned char* s) {
    uint8_t ok = 0;
    CHECKSYNTAX(s, &ok, nullptr);
    return ok;
}

} // extern "C"
