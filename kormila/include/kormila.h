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

typedef double KormilaReal;      /* a real of the engine */
typedef uint8_t KormilaBool;     /* 0 or 1 */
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

#endif /* KORMILA_H */
