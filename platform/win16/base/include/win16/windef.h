/* The basic types of the Windows 3.x interface as this port has them: plain C, so
   that the C headers of the libraries can use them. Coordinates are int; WPARAM and
   LPARAM are pointer-sized, with LOWORD and HIWORD reading the low 32 bits. */
#pragma once
#include <stdint.h>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;
typedef WORD ATOM;
typedef int HFILE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

typedef struct tagPOINT { int x, y; } POINT;
typedef struct tagRECT { int left, top, right, bottom; } RECT;
typedef struct tagSIZE { int cx, cy; } SIZE;

#define WIN16_DECLARE_HANDLE(name) \
    struct name##__;               \
    typedef struct name##__* name
WIN16_DECLARE_HANDLE(HWND);
WIN16_DECLARE_HANDLE(HDC);
WIN16_DECLARE_HANDLE(HGDIOBJ);
WIN16_DECLARE_HANDLE(HPEN);
WIN16_DECLARE_HANDLE(HBRUSH);
WIN16_DECLARE_HANDLE(HFONT);
WIN16_DECLARE_HANDLE(HRGN);
WIN16_DECLARE_HANDLE(HBITMAP);
WIN16_DECLARE_HANDLE(HPALETTE);
WIN16_DECLARE_HANDLE(HMETAFILE);
WIN16_DECLARE_HANDLE(HMENU);
WIN16_DECLARE_HANDLE(HINSTANCE);
WIN16_DECLARE_HANDLE(HICON);
WIN16_DECLARE_HANDLE(HCURSOR);
WIN16_DECLARE_HANDLE(HACCEL);
WIN16_DECLARE_HANDLE(HGLOBAL);
WIN16_DECLARE_HANDLE(HLOCAL);
WIN16_DECLARE_HANDLE(HRSRC);
typedef HINSTANCE HMODULE;
typedef HGLOBAL HANDLE;

#define LOWORD(l) ((WORD)((uint32_t)(uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((uint32_t)(uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((uint32_t)(WORD)(lo)) | (((uint32_t)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)(BYTE)(hi)) << 8)))

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
