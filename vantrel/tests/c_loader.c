/* Loads the library by itself, binding every symbol at once, and measures a
   formula through it: everything it needs must come with it. */
#include <dlfcn.h>
#include <stdio.h>

#include "vantrel.h"

typedef void (*Encombrement)(const unsigned char*, int16_t*, int16_t*, int16_t*, uint8_t*);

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
