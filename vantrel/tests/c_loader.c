/* Loads the library by itself, binding every symbol at once, checks the text
   state it starts in and measures a formula through it: everything it needs
   must come with it. */
#include <dlfcn.h>
#include <stdio.h>

#include "vantrel.h"

typedef void (*Encombrement)(const unsigned char*, int16_t*, int16_t*, int16_t*, uint8_t*);
typedef uint8_t (*Code)(void);
typedef void (*Action)(void);

/* A library just loaded is at size 0, plain, black, and its saved copy is the same. */
static int etat_initial(void* lib) {
    static const char* const noms[] = {"LARG", "HAUT", "GETFONTTAILLE", "GETFONTTYPE",
                                       "COULEURTEXTE"};
    static const uint8_t attendus[] = {8, 15, 0, 0, 0};
    Action recupere = (Action)dlsym(lib, "RECUPEREFONT");
    int passe, i;
    if (!recupere)
        return 0;
    for (passe = 0; passe < 2; ++passe) {
        for (i = 0; i < 5; ++i) {
            Code f = (Code)dlsym(lib, noms[i]);
            if (!f || f() != attendus[i]) {
                fprintf(stderr, "%s: %d, expected %d\n", noms[i], f ? f() : -1, attendus[i]);
                return 0;
            }
        }
        recupere();
    }
    return 1;
}

int main(int argc, char** argv) {
    static const unsigned char formule[] = "\3a/b";
    void* lib;
    Encombrement encombrement;
    int16_t haut = 0, bas = 0, largeur = 0;
    uint8_t ok = 0;
    if (argc < 2)
        return 2;
    lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    if (!etat_initial(lib))
        return 1;
    encombrement = (Encombrement)dlsym(lib, "ENCOMBREMENTEXPG");
    if (!encombrement) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    encombrement(formule, &haut, &bas, &largeur, &ok);
    if (!ok || largeur <= 0 || haut + bas <= 0) {
        fprintf(stderr, "a/b: ok %d, height %d + %d, width %d\n", ok, haut, bas, largeur);
        return 1;
    }
    return 0;
}
