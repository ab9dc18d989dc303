/* The formula library: one text state, styled and mixed texts, formula parsing,
   layout, drawing and evaluation. Plain C so that outside clients can bind it.
   Counted strings are unsigned char* with the length in byte 0 (at most 255). */
#pragma once
#include <stdint.h>

#include "win16/windef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One node of a parsed formula. The five extents are written by the layout.
   c[0] to c[3] are the children c1 to c4; the nodes holding one or two nodes
   (kinds 5, 250 to 252) keep them in c[0] and c[1]. texte is a counted string
   (numbers keep up to 15 characters, point names up to 10). */
typedef struct NoeudFormule NoeudFormule;
struct NoeudFormule {
    double w, top, bot, y, x;
    uint8_t parentheses, facteur, booleen, nature;
    uint8_t code;
    NoeudFormule* c[4];
    unsigned char texte[16];
};

/* One parse. A client allocates it with malloc (or calloc), fills texte and calls
   ARBREDECALCULEXT; LIBEREEXT frees the tree and the record. */
typedef struct ContexteFormule {
    unsigned char texte[256];
    NoeudFormule* racine;
    unsigned char nomsVariables[32][256];
    double valeurs[32];
    unsigned char fonctions[25][256];
    int16_t erreur;
} ContexteFormule;

/* Text state, fonts and colours */
uint8_t LARG(void);
uint8_t HAUT(void);
uint8_t COULEURTEXTE(void);
uint8_t GETTEXTECOUL(HDC dc);
void SETTEXTECOUL(HDC dc, uint8_t couleur);
void SAUVEFONT(void);
void RECUPEREFONT(void);
void SELECTFONTTAILLEETTYPE(HDC dc, uint8_t taille, uint8_t type);
void SELECTFONTTYPE(HDC dc, uint8_t type);
void SELECTFONTTAILLE(HDC dc, uint8_t taille);
void SETFONTTAILLEETTYPE(uint8_t taille, uint8_t type);
void SETFONTTYPE(uint8_t type);
void SETFONTTAILLE(uint8_t taille);
uint8_t GETFONTTAILLE(void);
uint8_t GETFONTTYPE(void);
/* Writes the version as a counted string into version (at least 11 bytes). */
void NUMERODEVERSION(unsigned char* version);

/* Styled text */
void EMESSG(HDC dc, const unsigned char* s, double x, double y);
void EMESSGSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur, uint8_t type);
void EMESS(HDC dc, const unsigned char* s, double x, double y);
void EMESSSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur, uint8_t type);
void EMESSSTYLEPAVE(HDC dc, const unsigned char* s, double x1, double y1, double x2, double y2,
                    uint8_t couleurTexte, uint8_t couleurFond, uint8_t type);

/* Rectangles, boxes, frames and braces */
void DESSINEROUNDRECTANGLE(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                           uint8_t couleur);
void DESSINERECTANGLE(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                      uint8_t couleur);
void DESSINESEGMENT(HDC dc, double x1, double y1, double x2, double y2, uint8_t epaisseur,
                    uint8_t couleur);
void DESSINEPAVE(HDC dc, double x1, double y1, double x2, double y2, uint8_t couleur);
void DESSINEROUNDPAVE(HDC dc, double x1, double y1, double x2, double y2, uint8_t couleur);
void ENCADRECHAINE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur);
void ACCOLADE(HDC dc, double x, double y, double hauteur, uint8_t couleur);

/* Parser */
void CHECKSYNTAX(const unsigned char* s, uint8_t* ok, uint8_t* sansFonctionDeVecteur);
uint8_t SYNTAX(const unsigned char* s);
void ARBREDECALCULEXT(ContexteFormule* ctx);
void LIBEREEXT(ContexteFormule* ctx);

/* Layout measures: text, top, bottom, width, ok */
void ENCOMBREMENTG(const unsigned char* s, int16_t* haut, int16_t* bas, int16_t* largeur,
                   uint8_t* ok);
void ENCOMBREMENT(const unsigned char* s, double* haut, double* bas, double* largeur, uint8_t* ok);
void ENCOMBREMENTEXPG(const unsigned char* s, int16_t* haut, int16_t* bas, int16_t* largeur,
                      uint8_t* ok);
void ENCOMBREMENTEXP(const unsigned char* s, double* haut, double* bas, double* largeur,
                     uint8_t* ok);

/* Formula and mixed-text exports */
void EXPFORM(HDC dc, const unsigned char* s, double x, double y);
void EXPFORMSTYLE(HDC dc, const unsigned char* s, double x, double y, uint8_t type);
void EXPFORMTAILLETYPCOL(HDC dc, const unsigned char* s, double x, double y, uint8_t taille,
                         uint8_t type, uint8_t couleur);
void EXPFORMTYPCOL(HDC dc, const unsigned char* s, double x, double y, uint8_t type,
                   uint8_t couleur);
void EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT(HDC dc, const unsigned char* s, double x, double y,
                                     uint8_t couleurFormule, uint8_t couleurTexte,
                                     uint8_t typeFormule, uint8_t typeTexte);
void EXPFORMCADRE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur);
void EXPFORMPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur);
void EXPFORMCADREPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleurCadre,
                      uint8_t couleurFond);
void EXPFORMROUNDCADRE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur);
void EXPFORMROUNDPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleur);
void EXPFORMROUNDCADREPAVE(HDC dc, const unsigned char* s, double x, double y, uint8_t couleurCadre,
                           uint8_t couleurFond);

/* Evaluation */
void EVALUATE(const unsigned char* s, double* valeur, uint8_t* syntaxeOk, uint8_t* calculOk);

#ifdef __cplusplus
}
#endif
