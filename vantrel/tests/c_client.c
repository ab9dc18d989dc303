/* A client written in C: the public headers must compile as C and the exports
   must be callable from it. */
#include <stdlib.h>
#include <string.h>

#include "vantrel.h"
#include "vantrel_ordinals.h"

int client_c_analyse(const char* formule) {
    ContexteFormule* ctx = (ContexteFormule*)calloc(1, sizeof(ContexteFormule));
    size_t n = strlen(formule);
    int erreur;
    if (!ctx)
        return -1000;
    ctx->texte[0] = (unsigned char)n;
    memcpy(ctx->texte + 1, formule, n);
    ARBREDECALCULEXT(ctx);
    erreur = ctx->erreur;
    LIBEREEXT(ctx);
    return erreur + (VantrelNomParOrdinal(31) ? 0 : 1000);
}
