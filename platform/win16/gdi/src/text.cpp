// Text output (in progress).
#include "win16/gdi.h"

BOOL TextOut(HDC, int, int, const char*, int) {
    return FALSE;
}
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, const char*, UINT, const int*) {
    return FALSE;
}
