/* The figure engine's C interface: the functions that a host program or an
 * outside client calls, with the types an old caller used (reals as double,
 * booleans as 0/1 bytes, counted strings with their length in byte 0, far
 * pointers as pointers). The exports and their ordinals are listed in
 * kormila_ordinals.h. */
#ifndef KORMILA_H
#define KORMILA_H

#include <stdint.h>

#ifdef __cplusplus
namespace kormila {
struct Figure;
}
typedef kormila::Figure KormilaFigure;
#define KORMILA_API extern "C" __attribute__((visibility("default")))
#else
/* Opaque to C callers: the engine hands it out and takes it back. */
typedef struct KormilaFigure KormilaFigure;
#define KORMILA_API extern __attribute__((visibility("default")))
#endif

typedef double KormilaReal;                  /* a real of the engine */
typedef uint8_t KormilaBool;                 /* 0 or 1 */
typedef unsigned char* KormilaCountedString; /* length in byte 0, then the bytes (code page 1252) */

/* The value of one datum written as an expression (texte is a counted string;
 * mode 0 interactive, 1 figure text, 2 prototype, 4 dialog). *erreur is 0, a
 * compile error, or 550 when the calculation is impossible. */
KORMILA_API void CALCULVALEURDONNEE(KormilaFigure* figure, const unsigned char* texte, uint8_t mode,
                                    KormilaReal* valeur, uint16_t* erreur);
/* Replaces the parts "val(expression,decimals)" of a counted string held in a
 * 256-byte buffer; *echec is set (never cleared) when a part fails. */
KORMILA_API void REMPLACEPARTIESVARIABLES(KormilaFigure* figure, KormilaCountedString texte,
                                          KormilaBool* echec);

/* Appends a counted text and a NUL byte to the figure's action journal, when
 * the host named one. */
KORMILA_API void SAUVEACTION(KormilaFigure* figure, const unsigned char* texte);
/* Sets the current and initial framing and Roxy's style. */
KORMILA_API void INITREPEREQV(KormilaFigure* figure, KormilaReal x0, KormilaReal y0,
                              KormilaReal echelle, uint16_t styleRoxy);
/* Creates objects from a construction code and its data (counted strings); the
 * style, flags and cadre (a cadre's name, or empty) apply to every object made,
 * p1 and p2 are a free object's initial parameters. A refused request leaves the
 * figure as it was. */
KORMILA_API void CREEOBJETQV(KormilaFigure* figure, uint8_t commande, const unsigned char* noms,
                             uint16_t style, uint16_t drapeaux, const unsigned char* cadre,
                             KormilaReal p1, KormilaReal p2);
/* Renames objects ("old names;new names"); 0, or the error already shown. */
KORMILA_API uint16_t RENOMMEQV(KormilaFigure* figure, uint8_t mode, const unsigned char* liste);
/* Limits the drawing of objects to a cadre ("cadre;objects"). */
KORMILA_API void LIMITEACADREQV(KormilaFigure* figure, const unsigned char* liste);
/* Validates the object-input dialog and acts by the pending command; 0 after
 * an error was shown (the dialog stays open on the line to correct). */
KORMILA_API KormilaBool TRAITEDIALOGUE(KormilaFigure* figure);

/* A new figure for the window (NULL: none) loaded from the path, a counted
 * string in a 256-byte buffer that the engine empties when the file cannot be
 * opened or is too long, and sets to "NonQVD" when an older figure file is
 * refused. NULL, with nothing made, when 64 figures are open. */
KORMILA_API KormilaFigure* CREEFIGUREQV(void* fenetre, unsigned char* chemin);
KORMILA_API KormilaFigure* CREEFIGUREQVSANSFENETRE(unsigned char* chemin);
/* Frees the figure and all it owns; *figure becomes NULL. */
KORMILA_API void DETRUITFIGUREQV(KormilaFigure** figure);
/* Replaces the figure by a zero-terminated text, all or nothing, after asking
 * the user when the figure has a window; *ligne gets the text's result. */
KORMILA_API void RECREEFIGUREDAPRESTEXTE(KormilaFigure* figure, const char* texte,
                                         KormilaBool* remplacee, uint16_t* ligne);
/* Draws the figure a text describes, or an open figure, into a device context
 * at (dx, dy); the second scales a figure in trace mode to fit and returns the
 * size drawn. */
KORMILA_API void DESSINEFIGUREENTEXTE(void* dc, int16_t dx, int16_t dy, int16_t largeur,
                                      int16_t hauteur, const char* texte, uint8_t option);
KORMILA_API void DESSINEFIGUREDANSRECTANGLE(void* dc, int16_t dx, int16_t dy, int16_t* largeur,
                                            int16_t* hauteur, KormilaFigure* figure,
                                            uint8_t option);

/* Steps through the construction: the sentence of the object reached goes to
 * phrase (a counted string in a 256-byte buffer) and *fin tells it is the last
 * step. INITHISTORIQUE answers 0 when the figure has no step. */
KORMILA_API KormilaBool INITHISTORIQUE(KormilaFigure* figure, unsigned char* phrase,
                                       KormilaBool* fin);
KORMILA_API void AVANCEHISTORIQUE(KormilaFigure* figure, unsigned char* phrase, KormilaBool* fin);
KORMILA_API void ABANDONNEHISTORIQUE(KormilaFigure* figure);

/* The engine's version as a counted string (at least 11 bytes). */
KORMILA_API void NUMERODEVERSION(unsigned char* version);
/* The running host's main window. Setting it opens the channel on which a later
 * instance hands over a file name (message 1300 to the window then); NULL
 * closes it. In a process without a window of its own, GET answers NULL when
 * no other instance runs, and that process then holds the place of the running
 * instance (of instances started together, one alone gets NULL); it answers a
 * non-NULL value that is not a window of its own when the running instance
 * lives in another process, and SETPARAMETRESQUELVIX then sends the name there
 * and waits until it is taken; an empty text asks that instance to restore its
 * window if minimised and bring it to the top. After a hand-over that was not
 * taken (that instance ended, or did not answer in time), GET answers NULL. */
KORMILA_API void SETFENETREQUELVIX(void* fenetre);
KORMILA_API void* GETFENETREQUELVIX(void);
/* The hand-over text as a counted string (GET writes into a 256-byte buffer). */
KORMILA_API void SETPARAMETRESQUELVIX(const unsigned char* texte);
KORMILA_API void GETPARAMETRESQUELVIX(unsigned char* texte);
/* Figures created from now on are shown on a black background. */
KORMILA_API void PREVIENTFONDNOIR(KormilaBool noir);
/* 1 when an open figure's path equals the counted string, letters a-z taken as
 * upper case, without any other normalisation. */
KORMILA_API KormilaBool FIGUREDEJACHARGEE(const unsigned char* chemin);
/* The open figures in creation order into figures[0..count-1] (room for 64). */
KORMILA_API uint8_t NOMBREDEFIGURES(KormilaFigure** figures);

/* Files the text of source as an undo snapshot of figure and drops its redo;
 * false when nothing could be filed. */
KORMILA_API KormilaBool METAUFRIGO(KormilaFigure* figure, KormilaFigure* source);

/* Executes a figure text (zero-terminated, code page 1252; mode 1 figure text,
 * 2 prototype body): 0 when it ran to its end, else the number of the line it
 * stopped at, after a box showing that line. */
KORMILA_API uint16_t EXECUTETEXTEFIGURE(KormilaFigure* figure, char* texte, uint8_t mode);
/* Executes one line (a counted string); the result is 0, an error number
 * already shown, or 97 (prototype block), 98 (start-up line), 99 (comment),
 * 644 (interface description). The second form redraws after a change. */
KORMILA_API uint16_t EXECUTELIGNEFIGURE(KormilaFigure* figure, const unsigned char* ligne,
                                        uint8_t mode);
KORMILA_API uint16_t EXECUTELIGNEFIGUREETREDESSINE(KormilaFigure* figure,
                                                   const unsigned char* ligne, uint8_t mode);
/* Runs the start-up lines of the figure loaded last, once its window is shown. */
KORMILA_API uint16_t EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(void);
/* Appends a line (a counted string) to the figure's comment. */
KORMILA_API void AJOUTELIGNECOMMENTAIRE(KormilaFigure* figure, const unsigned char* ligne);

/* The fields of the input dialog for redefining object i: its data as a
 * ";"-separated list (a counted string in a 256-byte buffer). */
KORMILA_API void ANALYSEOBJET(KormilaFigure* figure, uint8_t i, KormilaCountedString texte);

/* Writes the figure's text into a buffer of 60,001 bytes (zero-terminated).
 * 0, with the buffer empty, when the figure cannot be written whole (a line
 * or the text too long for the reader). */
KORMILA_API KormilaBool REMPLITTEXTEFIGURE(KormilaFigure* figure, char* texte);
/* Saves the figure file (its text and one NUL) under the full path given as a
 * counted string: 0 done, 1 not written (the old file is kept, the reason was
 * shown), 2 not enough room on the disk. */
KORMILA_API uint16_t SAUVECONSTRUCTION(const unsigned char* nom, KormilaFigure* figure);

/* The "Options interdites" lines of a figure (counted strings of at most 80
 * characters, each starting with CR LF; at most 15 lines) and the work space
 * of their computation. */
#pragma pack(push, 1)
typedef struct KormilaOptionsInterdites {
    uint8_t nombre;
    unsigned char lignes[15][81];
    uint8_t nombreInterdites;
    uint16_t codes[250];
    unsigned char ligne[256];
} KormilaOptionsInterdites;
#pragma pack(pop)
KORMILA_API void REMPLITLISTEOPTIONSINTERDITES(KormilaFigure* figure,
                                               KormilaOptionsInterdites* liste);
/* 0 and the buffer untouched when every option is allowed; otherwise the
 * buffer gets CR LF and the lines (each with its own CR LF) and 1. */
KORMILA_API KormilaBool REMPLITTEXTEOPTIONSINTERDITES(KormilaFigure* figure, char* texte);

/* The figure's construction menu (a menu handle), NULL when nothing is allowed. */
KORMILA_API void* HMENUFIG(KormilaFigure* figure);
/* Every menu code with an option number, in menu order (room for 250). */
KORMILA_API void LISTEORDONNEEDESCM(int16_t* nombre, int16_t* commandes);
/* The menu editor's line for a code; options is a 32-byte set (bit k of byte k/8). */
KORMILA_API void CHAINEPOURMODIFIEMENU(unsigned char* s, const uint8_t* options, int16_t commande);

/* Reminders of object i as mixed texts of the formula library (counted strings
 * in 256-byte buffers); the second marks blocked (" (*)") and invalid ("xx ")
 * objects. */
KORMILA_API void PHRASEOBJETSANSATTRIBUTS(KormilaFigure* figure, uint8_t i,
                                          KormilaCountedString resultat);
KORMILA_API void PHRASEOBJET(KormilaFigure* figure, uint8_t i, KormilaCountedString resultat);
/* Height of the reminder in character cells, and its drawing into a device context. */
KORMILA_API KormilaReal HAUTEURRAPPEL(KormilaFigure* figure, uint8_t i);
KORMILA_API void DESSINERAPPEL(void* dc, KormilaFigure* figure, uint8_t i, KormilaReal x,
                               KormilaReal y, uint8_t couleurFormule, uint8_t couleurTexte,
                               uint8_t typeFormule, uint8_t typeTexte);

/* Runs the command objects bound to a key code; 0 when none is bound. */
KORMILA_API KormilaBool EXECUTECOMMANDESFIGURE(KormilaFigure* figure, uint8_t touche);
/* Announces a move of the figure (origin 0 mouse, 1 keyboard, 2 assignment,
 * 3 position memory, 4 random assignment, 6 clock, 7 activation) and passes it
 * on to the open figures that import movements. */
KORMILA_API void EXPORTEMOUVEMENT(KormilaFigure* figure, uint8_t origine);
/* The host's record of a window message forwarded to a figure. For a figure
 * command lParam is the address of a 32-byte object set (object k in bit k mod 8
 * of byte k / 8), for message 2034 of a zero-terminated figure text; the engine
 * writes only wParam, and only for message 2034. */
typedef struct KormilaMessageFenetre {
    void* destinataire;
    unsigned int message;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t resultat;
} KormilaMessageFenetre;

/* The single entry for the messages of a figure window: size, keys, characters,
 * figure commands, timers, the mouse and 2034 (rebuild from a text). False when
 * a key, character or command was not recognised. */
KORMILA_API KormilaBool TRAITEMESSAGEQV(KormilaFigure* figure, KormilaMessageFenetre* msg);
/* Paints the figure into the host's context (the host owns and releases it). */
KORMILA_API void REPEINTFIGUREQV(KormilaFigure* figure, void* dc);
KORMILA_API void PREPAREDESSIN(KormilaFigure* figure);
KORMILA_API void REDESSINEBRUTAL(KormilaFigure* figure);
KORMILA_API KormilaBool ILYAQUELQUECHOSEADESSINER(KormilaFigure* figure);
/* A window rectangle in pixels, as the window layer gives it. */
typedef struct KormilaRectangle {
    int16_t left, top, right, bottom;
} KormilaRectangle;
/* Moves the figure window to (0, 0) with the rectangle's size and reframes. */
KORMILA_API void CHANGETAILLE(KormilaFigure* figure, KormilaRectangle rect);
KORMILA_API void CALCULEAVECNOUVEAUCADRE(KormilaFigure* figure);
/* The hourglass over a window during a long operation; the end drops the keys
 * and clicks of the wait. */
KORMILA_API void SABLIER(void* fenetre);
KORMILA_API void FINSABLIER(void* fenetre);
/* *i := the object under the mouse of msg (0 for none); true when one was found. */
KORMILA_API KormilaBool OBJETCLIQUE(KormilaFigure* figure, KormilaMessageFenetre* msg, uint8_t* i);
KORMILA_API void CHANGESTYLECLIQUE(KormilaFigure* figure, KormilaMessageFenetre* msg);
/* Runs a key on the host's request, past the forbidden keys and modal tools. */
KORMILA_API KormilaBool EXECUTETOUCHE(KormilaFigure* figure, uint8_t touche);
/* Forbids the keys of a zero-terminated text (its first 255 characters). */
KORMILA_API void INTERDITTOUCHES(KormilaFigure* figure, const char* touches);
/* The objects of a selection kind, as a 32-byte set. */
KORMILA_API void CONSTRUITSELECTION(KormilaFigure* figure, int16_t genre, uint8_t* ensemble);
KORMILA_API int16_t SELECTIONSELONSTYLE(KormilaFigure* figure);

/* Records of the client services, allocated by the NEW... exports and freed
 * by the DISPOSE... exports. Packed byte for byte; the figure pointer is a
 * native pointer and reals are doubles, so on a 64-bit build every field after
 * FigureCible sits sizeof(void*) - 4 bytes further on, and every field after
 * a real 2 bytes further per real. Strings are counted strings of 255 bytes
 * (string[10] for NomTrouve); sets are 32 bytes (number n in bit n % 8 of byte
 * n / 8); booleans are bytes 0 or 1. */
#pragma pack(push, 1)
typedef struct KormilaResultatCherche {
    uint8_t NumeroTrouve;
    uint8_t GenreTrouve;
    uint8_t CodeTrouve;
    unsigned char NomTrouve[11];
    uint8_t InvalideTrouve;
} KormilaResultatCherche;

typedef struct KormilaCherche {
    KormilaFigure* FigureCible;
    uint8_t Silencieux;
    uint8_t genre;
    uint8_t codes[32];
    unsigned char Noms[256];
    unsigned char Ante[256];
    unsigned char Exp[256];
    uint8_t ErreurCherche;
    uint8_t NombreTrouves;
    KormilaResultatCherche Trouves[20];
} KormilaCherche;

typedef struct KormilaATester {
    KormilaFigure* FigureCible;
    uint8_t NatureTest;
    uint8_t PrecisionTest;
    unsigned char NomsTest[256];
} KormilaATester;

typedef struct KormilaATesterPlus {
    KormilaFigure* FigureCible;
    uint8_t NombreTests;
    uint8_t NaturesTests[10];
    unsigned char NomsTests[10][256];
    uint8_t ToutesVraies;
    uint8_t PrecisionTest;
} KormilaATesterPlus;

typedef struct KormilaParametres {
    unsigned char ObjetsAMouvoir[256];
    unsigned char PositionsFinales[256];
    unsigned char ObjetsFixes[256];
    uint8_t Redessiner;
    uint8_t AgitationContinue;
    uint8_t DirectionAleatoire[20];
    uint8_t RebondBords[20];
    uint8_t SensDirect[20];
    int32_t Niveaux[20];
    uint8_t NombrePositions;
    uint8_t Delai;
    KormilaReal Vitesse;
} KormilaParametres;

typedef struct KormilaResultat {
    uint8_t ResultatTest;
    uint8_t ResultatValide;
    uint8_t ErreurResultat;
    uint8_t NombreObjetsStockes;
    uint8_t NombreValeursStockees;
    uint8_t ObjetsStockes[32];
    KormilaReal ValeursStockees[40];
    uint8_t RienStocke;
    uint8_t StockageComplet;
} KormilaResultat;
#pragma pack(pop)

/* NEW... allocates a record with its defaults (the pointer is NULL when memory
 * ran out); DISPOSE... frees it unless NULL and sets the pointer to NULL. */
KORMILA_API void NEWCHERCHE(KormilaFigure* figure, KormilaCherche** cherche);
KORMILA_API void DISPOSECHERCHE(KormilaCherche** cherche);
KORMILA_API void NEWATESTER(KormilaFigure* figure, KormilaATester** atester);
KORMILA_API void DISPOSEATESTER(KormilaATester** atester);
KORMILA_API void NEWATESTERPLUS(KormilaFigure* figure, KormilaATesterPlus** atesterplus);
KORMILA_API void DISPOSEATESTERPLUS(KormilaATesterPlus** atesterplus);
KORMILA_API void NEWPARAMETRES(KormilaParametres** parametres);
KORMILA_API void DISPOSEPARAMETRES(KormilaParametres** parametres);
KORMILA_API void NEWRESULTAT(KormilaResultat** resultat);
KORMILA_API void DISPOSERESULTAT(KormilaResultat** resultat);
KORMILA_API void NEWTEST(KormilaFigure* figure, KormilaATester** atester,
                         KormilaParametres** parametres, KormilaResultat** resultat);
KORMILA_API void NEWTESTPLUS(KormilaFigure* figure, KormilaATesterPlus** atesterplus,
                             KormilaParametres** parametres, KormilaResultat** resultat);
KORMILA_API void DISPOSETEST(KormilaATester** atester, KormilaParametres** parametres,
                             KormilaResultat** resultat);
KORMILA_API void DISPOSETESTPLUS(KormilaATesterPlus** atesterplus, KormilaParametres** parametres,
                                 KormilaResultat** resultat);

/* Value queries; *erreur is 0, 20 (no such object, or the expression was
 * refused), 21 (invalid), 22 (incorrect name), 100 + those for the frame of
 * COORDONNESPOINT, or a search error 1 to 11. VALEUREXPRESSION writes *erreur
 * only on failure. The result is 0 on failure. */
KORMILA_API KormilaReal VALEURSCALAIRE(KormilaFigure* figure, const unsigned char* nom,
                                       uint8_t* erreur);
KORMILA_API KormilaReal VALEUREXPRESSION(KormilaFigure* figure, const unsigned char* expression,
                                         uint8_t* erreur);
KORMILA_API void COORDONNESPOINT(KormilaFigure* figure, const unsigned char* point,
                                 const unsigned char* repere, KormilaReal* x, KormilaReal* y,
                                 uint8_t* erreur);

/* Finds the objects the record describes (names, or one code with antecedents
 * or expressions) into its Trouves; ErreurCherche 0 to 11. */
KORMILA_API void CHERCHEOBJ(KormilaCherche** cherche);

/* Property tests. STOCKE stores the named objects' values at its first call,
 * then tells whether they moved by 0.1 or more since the previous call.
 * TESTVAL and TESTVALPLUS test in the current position; TESTVAR and
 * TESTVARPLUS also in NombrePositions random positions of the free objects. */
KORMILA_API void STOCKE(KormilaFigure* figure, const unsigned char* noms,
                        KormilaResultat** resultat);
KORMILA_API void TESTVAL(KormilaATester* atester, KormilaResultat** resultat);
KORMILA_API void TESTVALPLUS(KormilaATesterPlus* atesterplus, KormilaResultat** resultat);
KORMILA_API void TESTVAR(KormilaATester* atester, KormilaParametres* parametres,
                         KormilaResultat** resultat);
KORMILA_API void TESTVARPLUS(KormilaATesterPlus* atesterplus, KormilaParametres* parametres,
                             KormilaResultat** resultat);
/* Whether the object's values change when the free objects move, and whether
 * it depends on a free object at all. */
KORMILA_API KormilaBool ESTVARIABLEPARAGITATION(KormilaFigure* figure, const unsigned char* nom,
                                                KormilaParametres* parametres);
KORMILA_API KormilaBool ESTVARIABLEPARANTECEDENTS(KormilaFigure* figure,
                                                  const unsigned char* nom);

/* Animation of the free objects: ANIMFIG moves them through NombrePositions
 * random (or continuous) positions and stores where they started in the
 * result; ATTEINTPOSITION takes them to the stored position and stores the
 * one it left; TEMPORISATION waits (centiemes mod 256) hundredths of a second. */
KORMILA_API void ANIMFIG(KormilaFigure* figure, KormilaParametres* parametres,
                         KormilaResultat** resultat);
/* Moves the named free objects to the final positions in NombrePositions
 * (at most 50) steps; ResultatTest 0 when refused, after a message. */
KORMILA_API void ANIMFIGJQFI(KormilaFigure* figure, KormilaParametres* parametres,
                             KormilaResultat** resultat);
KORMILA_API void ATTEINTPOSITION(KormilaFigure* figure, KormilaParametres* parametres,
                                 KormilaResultat** resultat);
KORMILA_API void TEMPORISATION(uint16_t centiemes);
/* The object-input dialog's description for the figure's pending command
 * (CommandeEnCours), freed when the host closes its box. */
KORMILA_API void INITDIALOGUEBOITESAISIE(KormilaFigure* figure);
KORMILA_API void LIBEREDIALOGUEFIGURE(KormilaFigure* figure);
/* Inserts a counted name at the current line's caret, replacing the selection;
 * the new caret, or the would-be length (line unchanged) when it does not fit. */
KORMILA_API uint16_t AJOUTELIGNEDIALOGUEFIGURE(KormilaFigure* figure, const unsigned char* nom);
/* Checks the current line as an expression into the description's Expression;
 * *ok is 0 after an error was shown, or for an empty line. */
KORMILA_API void PREPAREEXPRESSIONDIALOGUEFIGURE(KormilaFigure* figure, KormilaBool* ok);
/* Finishes the command after the box validated it (the copy for 172, the second
 * step's description for 139). */
KORMILA_API void ACTUALISEAPRESSAISIE(KormilaFigure* figure);
/* Applies the figure's style tool to object i. */
KORMILA_API void MODIFIESTYLEOBJET(KormilaFigure* figure, uint8_t i);
/* The figure to the clipboard as a metafile picture, at screen size or adjusted
 * to the copy options. */
KORMILA_API void COPIEFIGURE(KormilaFigure* figure, KormilaBool ajustee);
/* 0 when the displays print well on the device, 1 when two overlap, 2 when one
 * does not fit in the display band. */
KORMILA_API uint8_t PBAVECAFFICHAGES(void* dc, KormilaFigure* figure);

#endif /* KORMILA_H */
