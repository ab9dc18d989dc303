/* The library's exports by ordinal, as other programs bind them. Ordinals 29 and
   30 are not used. */
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef struct VantrelExport {
    uint16_t ordinal;
    const char* nom;
} VantrelExport;

static const VantrelExport kVantrelExports[] = {
    {1, "LARG"},
    {2, "HAUT"},
    {3, "COULEURTEXTE"},
    {4, "GETTEXTECOUL"},
    {5, "SETTEXTECOUL"},
    {6, "SAUVEFONT"},
    {7, "RECUPEREFONT"},
    {8, "SELECTFONTTAILLEETTYPE"},
    {9, "SELECTFONTTYPE"},
    {10, "SELECTFONTTAILLE"},
    {11, "SETFONTTAILLEETTYPE"},
    {12, "SETFONTTYPE"},
    {13, "SETFONTTAILLE"},
    {14, "GETFONTTAILLE"},
    {15, "GETFONTTYPE"},
    {16, "EMESSG"},
    {17, "EMESSGSTYLE"},
    {18, "EMESS"},
    {19, "EMESSSTYLE"},
    {20, "DESSINEROUNDRECTANGLE"},
    {21, "DESSINERECTANGLE"},
    {22, "DESSINESEGMENT"},
    {23, "CHECKSYNTAX"},
    {24, "SYNTAX"},
    {25, "ENCOMBREMENTG"},
    {26, "ENCOMBREMENT"},
    {27, "ENCOMBREMENTEXPG"},
    {28, "ENCOMBREMENTEXP"},
    {31, "ARBREDECALCULEXT"},
    {32, "LIBEREEXT"},
    {33, "EXPFORM"},
    {34, "EXPFORMSTYLE"},
    {35, "EXPFORMTAILLETYPCOL"},
    {36, "EXPFORMTYPCOL"},
    {37, "EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT"},
    {38, "EXPFORMCADRE"},
    {39, "EXPFORMPAVE"},
    {40, "EXPFORMCADREPAVE"},
    {41, "EXPFORMROUNDCADRE"},
    {42, "EXPFORMROUNDPAVE"},
    {43, "EXPFORMROUNDCADREPAVE"},
    {44, "DESSINEPAVE"},
    {45, "DESSINEROUNDPAVE"},
    {46, "ENCADRECHAINE"},
    {47, "EMESSSTYLEPAVE"},
    {48, "EVALUATE"},
    {49, "ACCOLADE"},
    {50, "NUMERODEVERSION"},
};

/* The export's name for an ordinal, or NULL when the ordinal is not used. */
static inline const char* VantrelNomParOrdinal(uint16_t ordinal) {
    for (size_t i = 0; i < sizeof kVantrelExports / sizeof kVantrelExports[0]; ++i)
        if (kVantrelExports[i].ordinal == ordinal)
            return kVantrelExports[i].nom;
    return NULL;
}
