/* Compiled as C: the engine's C headers must stay usable from a C client. */
#include <string.h>

#include "kormila.h"
#include "kormila_ordinals.h"

int kormila_c_header_check(void) {
    KormilaFigure* figure = 0;
    KormilaReal reel = 0.5;
    KormilaBool vrai = 1;
    unsigned char texte[3] = {2, 'o', 'k'};
    KormilaCountedString compte = texte;
    KormilaParametres* parametres = 0;
    (void)figure;
    /* The client records keep their layout when compiled as C. */
    if (sizeof(KormilaCherche) != 1104 + sizeof(void*) ||
        sizeof(KormilaParametres) != 912 + sizeof(KormilaReal) ||
        sizeof(KormilaResultat) != 39 + 40 * sizeof(KormilaReal))
        return 4;
    NEWPARAMETRES(&parametres);
    if (!parametres || parametres->NombrePositions != 50)
        return 5;
    DISPOSEPARAMETRES(&parametres);
    if (strcmp(kormila_export_name(100), "NUMERODEVERSION") != 0)
        return 1;
    if (kormila_export_name(99) != NULL)
        return 2;
    return (reel == 0.5 && vrai == 1 && compte[0] == 2) ? 0 : 3;
}
