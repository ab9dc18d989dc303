/* A later instance of the host, as its start-up goes: find the running one and
 * hand it the file name given as argument. Exit 0 when handed over, 3 when no
 * instance runs, 4 when the running one did not take it. */
#include <string.h>

#include "kormila.h"

int main(int argc, char** argv) {
    unsigned char texte[256];
    size_t n;
    if (argc < 2)
        return 2;
    if (!GETFENETREQUELVIX())
        return 3;
    n = strlen(argv[1]);
    if (n > 255)
        n = 255;
    texte[0] = (unsigned char)n;
    memcpy(texte + 1, argv[1], n);
    SETPARAMETRESQUELVIX(texte);
    return GETFENETREQUELVIX() ? 0 : 4;
}
