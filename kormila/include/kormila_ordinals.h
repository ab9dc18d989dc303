/* The engine's exports by ordinal, as the host and clients bind them. */
#ifndef KORMILA_ORDINALS_H
#define KORMILA_ORDINALS_H

#include <stddef.h>

/* Maps each export ordinal of the engine to its export name, as a static table plus a lookup over
   it. Because the table is static in a header, each file that includes it gets its own copy, and
   the lookup is inline. A caller passes an ordinal and gets back the name bound to it, or NULL for
   an ordinal the table lacks. */
typedef struct KormilaOrdinal {
    unsigned short ordinal;
    /* Points at a string literal, so the name lives for the whole program and must not be freed or
       written. */
    const char* name;
} KormilaOrdinal;

/* Ordinals ascend but have gaps: 17, 21, 23, 24, 26, 27, 29, 35, 77, 78 and 99 are absent. The
   lookup scans the whole table, so it does not depend on this order, and each ordinal appears at
   most once. */
static const KormilaOrdinal kormila_ordinals[] = {
    {1, "CREEFIGUREQV"},
    {2, "CREEFIGUREQVSANSFENETRE"},
    {3, "DETRUITFIGUREQV"},
    {4, "REPEINTFIGUREQV"},
    {5, "CHANGETAILLE"},
    {6, "CALCULEAVECNOUVEAUCADRE"},
    {7, "TRAITEMESSAGEQV"},
    {8, "EXECUTECOMMANDESFIGURE"},
    {9, "EXECUTELIGNEFIGURE"},
    {10, "OBJETCLIQUE"},
    {11, "REMPLACEPARTIESVARIABLES"},
    {12, "EXECUTETOUCHE"},
    {13, "INTERDITTOUCHES"},
    {14, "CHANGESTYLECLIQUE"},
    {15, "RENOMMEQV"},
    {16, "LIMITEACADREQV"},
    {18, "CREEOBJETQV"},
    {19, "PREPAREDESSIN"},
    {20, "INITREPEREQV"},
    {22, "SAUVECONSTRUCTION"},
    {25, "TRAITEDIALOGUE"},
    {28, "ILYAQUELQUECHOSEADESSINER"},
    {30, "SELECTIONSELONSTYLE"},
    {31, "CONSTRUITSELECTION"},
    {32, "AJOUTELIGNECOMMENTAIRE"},
    {33, "PHRASEOBJET"},
    {34, "REMPLITTEXTEOPTIONSINTERDITES"},
    {36, "ANIMFIGJQFI"},
    {37, "ANIMFIG"},
    {38, "CHERCHEOBJ"},
    {39, "NEWCHERCHE"},
    {40, "TESTVAL"},
    {41, "TESTVALPLUS"},
    {42, "TESTVAR"},
    {43, "TESTVARPLUS"},
    {44, "STOCKE"},
    {45, "TEMPORISATION"},
    {46, "REMPLITLISTEOPTIONSINTERDITES"},
    {47, "DISPOSECHERCHE"},
    {48, "NOMBREDEFIGURES"},
    {49, "ANALYSEOBJET"},
    {50, "EXECUTETEXTEFIGURE"},
    {51, "CALCULVALEURDONNEE"},
    {52, "PHRASEOBJETSANSATTRIBUTS"},
    {53, "REDESSINEBRUTAL"},
    {54, "REMPLITTEXTEFIGURE"},
    {55, "EXPORTEMOUVEMENT"},
    {56, "DESSINEFIGUREENTEXTE"},
    {57, "RECREEFIGUREDAPRESTEXTE"},
    {58, "DESSINEFIGUREDANSRECTANGLE"},
    {59, "HAUTEURRAPPEL"},
    {60, "DESSINERAPPEL"},
    {61, "HMENUFIG"},
    {62, "LISTEORDONNEEDESCM"},
    {63, "CHAINEPOURMODIFIEMENU"},
    {64, "METAUFRIGO"},
    {65, "PREVIENTFONDNOIR"},
    {66, "INITHISTORIQUE"},
    {67, "AVANCEHISTORIQUE"},
    {68, "ABANDONNEHISTORIQUE"},
    {69, "SETFENETREQUELVIX"},
    {70, "GETFENETREQUELVIX"},
    {71, "SETPARAMETRESQUELVIX"},
    {72, "GETPARAMETRESQUELVIX"},
    {73, "EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE"},
    {74, "SABLIER"},
    {75, "FINSABLIER"},
    {76, "SAUVEACTION"},
    {79, "ESTVARIABLEPARAGITATION"},
    {80, "ESTVARIABLEPARANTECEDENTS"},
    {81, "NEWPARAMETRES"},
    {82, "DISPOSEPARAMETRES"},
    {83, "NEWRESULTAT"},
    {84, "DISPOSERESULTAT"},
    {85, "NEWATESTER"},
    {86, "DISPOSEATESTER"},
    {87, "NEWATESTERPLUS"},
    {88, "DISPOSEATESTERPLUS"},
    {89, "ATTEINTPOSITION"},
    {90, "NEWTEST"},
    {91, "NEWTESTPLUS"},
    {92, "DISPOSETEST"},
    {93, "DISPOSETESTPLUS"},
    {94, "FIGUREDEJACHARGEE"},
    {95, "VALEURSCALAIRE"},
    {96, "VALEUREXPRESSION"},
    {97, "COORDONNESPOINT"},
    {98, "EXECUTELIGNEFIGUREETREDESSINE"},
    {100, "NUMERODEVERSION"},
};

/* The export's name; NULL for an ordinal the engine does not use. */
static inline const char* kormila_export_name(unsigned ordinal) {
    size_t i;
    /* The sizeof division counts entries only because kormila_ordinals is a true array here, not a
       pointer. For example, ordinal 12 matches at index 11 and yields "EXECUTETOUCHE". */
    for (i = 0; i < sizeof kormila_ordinals / sizeof kormila_ordinals[0]; ++i)
        if (kormila_ordinals[i].ordinal == ordinal)
            return kormila_ordinals[i].name;
    /* Reached when no entry matches, for example ordinal 17, or 0 or anything above 100. */
    return NULL;
}

#endif /* KORMILA_ORDINALS_H */
