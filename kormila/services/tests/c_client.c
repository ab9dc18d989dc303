/* An outside client written in C: it loads the engine with dlopen, builds a
 * figure from a text, then searches, queries and tests it through kormila.h
 * alone. Exit 0 when every answer was the expected one, else the step number. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "kormila.h"

#define LIE(nom) __typeof__(nom)* p##nom = (__typeof__(nom)*)dlsym(bibliotheque, #nom)

static void compte(unsigned char* cible, const char* texte) {
    size_t n = strlen(texte);
    cible[0] = (unsigned char)n;
    memcpy(cible + 1, texte, n);
}

int main(int argc, char** argv) {
    void* bibliotheque;
    unsigned char chemin[256] = {0};
    unsigned char texte[256];
    char figureTexte[] = "A point libre\r\nB point libre\r\n"
                         "Objet libre A, param\xe8tres: 0, 0\r\n"
                         "Objet libre B, param\xe8tres: 4, 2\r\n"
                         "I milieu du segment [AB]\r\n";
    KormilaFigure* figure;
    KormilaCherche* cherche = NULL;
    KormilaATester* atester = NULL;
    KormilaParametres* parametres = NULL;
    KormilaResultat* resultat = NULL;
    KormilaReal x = 0, y = 0;
    uint8_t erreur = 0;
    if (argc < 2)
        return 100;
    bibliotheque = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!bibliotheque) {
        fprintf(stderr, "%s\n", dlerror());
        return 101;
    }
    {
        LIE(CREEFIGUREQVSANSFENETRE);
        LIE(DETRUITFIGUREQV);
        LIE(EXECUTETEXTEFIGURE);
        LIE(NEWCHERCHE);
        LIE(CHERCHEOBJ);
        LIE(DISPOSECHERCHE);
        LIE(COORDONNESPOINT);
        LIE(VALEUREXPRESSION);
        LIE(NEWTEST);
        LIE(TESTVAL);
        LIE(TESTVAR);
        LIE(DISPOSETEST);
        if (!pCREEFIGUREQVSANSFENETRE || !pDETRUITFIGUREQV || !pEXECUTETEXTEFIGURE ||
            !pNEWCHERCHE || !pCHERCHEOBJ || !pDISPOSECHERCHE || !pCOORDONNESPOINT ||
            !pVALEUREXPRESSION || !pNEWTEST || !pTESTVAL || !pTESTVAR || !pDISPOSETEST)
            return 1;
        figure = pCREEFIGUREQVSANSFENETRE(chemin);
        if (!figure)
            return 2;
        if (pEXECUTETEXTEFIGURE(figure, figureTexte, 1) != 0)
            return 3;

        /* The midpoint by its antecedents, in either order. */
        pNEWCHERCHE(figure, &cherche);
        if (!cherche)
            return 4;
        cherche->codes[18 / 8] = 1u << (18 % 8);
        compte(cherche->Ante, "B;A");
        pCHERCHEOBJ(&cherche);
        if (cherche->ErreurCherche != 0 || cherche->NombreTrouves != 1 ||
            cherche->Trouves[0].NomTrouve[0] != 1 || cherche->Trouves[0].NomTrouve[1] != 'I')
            return 5;
        pDISPOSECHERCHE(&cherche);
        if (cherche)
            return 6;

        compte(texte, "I");
        pCOORDONNESPOINT(figure, texte, (const unsigned char*)"\0", &x, &y, &erreur);
        if (erreur != 0 || x != 2 || y != 1)
            return 7;
        compte(texte, "2*3");
        if (pVALEUREXPRESSION(figure, texte, &erreur) != 6 || erreur != 0)
            return 8;

        /* I stays the midpoint of A and B wherever they go. */
        pNEWTEST(figure, &atester, &parametres, &resultat);
        if (!atester || !parametres || !resultat)
            return 9;
        atester->NatureTest = 9;
        compte(atester->NomsTest, "I;A;B");
        pTESTVAL(atester, &resultat);
        if (resultat->ResultatTest != 1 || resultat->ResultatValide != 1)
            return 10;
        pTESTVAR(atester, parametres, &resultat);
        if (resultat->ResultatTest != 1 || resultat->ResultatValide != 1)
            return 11;
        compte(atester->NomsTest, "A;I;B");
        pTESTVAR(atester, parametres, &resultat);
        if (resultat->ResultatTest != 0)
            return 12;
        pDISPOSETEST(&atester, &parametres, &resultat);
        pDETRUITFIGUREQV(&figure);
        if (figure)
            return 13;
    }
    dlclose(bibliotheque);
    return 0;
}
