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

#endif /* KORMILA_H */
