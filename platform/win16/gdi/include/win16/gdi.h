/*
 * Declares the Windows 3.x drawing calls, with their constants and structures, for programs built
 * against this port. A program gets pens, brushes, fonts, bitmaps and regions from the Create
 * calls or GetStockObject and puts them into a context with SelectObject. It then draws through
 * that context's state: mixing mode, colours, mapping and clip. Contexts come from
 * CreateCompatibleDC, CreateDC or CreateMetaFile. Where a result is packed into a DWORD, x (or the
 * width) is the low 16 bits and y the high 16 bits.
 */
#pragma once
// The drawing interface of Windows 3.x as this port has it: the old names at global
// scope, with the old semantics, over 32-bit surfaces. Coordinates are int; results
// that the old interface packed into a DWORD (MoveTo, SetWindowExt, GetTextExtent...)
// are packed the same way, each half a 16-bit value.
#include "win16/windef.h"

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
// HOLLOW_BRUSH and NULL_BRUSH are one index, so both name the same stock object.
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

// Pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Brushes.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Mixing of pen and brush with the surface.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Raster operations of BitBlt and PatBlt.
#define SRCCOPY 0x00CC0020UL
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL

// SetBkMode accepts only TRANSPARENT or OPAQUE. SetPolyFillMode accepts only ALTERNATE or WINDING.
// Any other value returns 0 and changes nothing.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2

// SetMapMode accepts only 1 to 8. MM_TEXT forces both extents to 1,1. The five metric modes fix
// the extents from the device's pixels per inch. Only MM_ISOTROPIC and MM_ANISOTROPIC let
// SetWindowExt and SetViewportExt change them.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Text.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_GRAYED 1
#define ETO_OPAQUE 2
#define ETO_CLIPPED 4

// DrawText format flags. DT_TOP and DT_LEFT are zero, so they are what a format without vertical
// or horizontal flags gets.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// Weights for lfWeight and CreateFont's weight argument.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
// The pitch occupies the low bits and the family the high nibble of lfPitchAndFamily. They are
// ORed together, e.g. VARIABLE_PITCH | FF_SWISS gives 0x22.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
// The size of lfFaceName, so a face name keeps at most 31 characters before its terminating null.
#define LF_FACESIZE 32

// GetDeviceCaps.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
// Answers to the TECHNOLOGY index. They share the DT_ prefix and value 1 with DrawText's DT_CENTER
// but have nothing to do with it.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_METAFILE 5

// Object types of GetObject.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch; // the hatch style, or an HBITMAP for BS_PATTERN
} LOGBRUSH;

// The fields follow CreateFont's parameters in the same order, so either call describes the same
// font.
typedef struct tagLOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
} LOGFONT;

typedef struct tagTEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
} TEXTMETRIC;

// What GetObject writes for a bitmap. bmBitsPixel is 1 or 32, the two depths CreateBitmap makes.
typedef struct tagBITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
} BITMAP;

typedef struct tagMETAFILEPICT {
    int mm;
    int xExt; // in MM_HIMETRIC units for MM_ANISOTROPIC pictures
    int yExt;
    HMETAFILE hMF;
} METAFILEPICT;

// Objects.
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
// bits (or NULL): for 1 bit a pixel, rows padded to 16 bits, set bits white; for any
// other depth, 32-bit pixels 0x00RRGGBB row after row (a colour bitmap).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Gives a 1-bit bitmap for a monochrome context and a 32-bit one otherwise, or null for an unknown
// context. A fresh memory context is monochrome, so its compatible bitmaps are monochrome too.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

// The handle types are distinct here, so the generic calls take each kind as well;
// selecting a region returns the region's kind, as the old interface did.
#define WIN16_GDI_HANDLE_OVERLOADS(H)                                                              \
    inline H SelectObject(HDC dc, H object) {                                                      \
        return reinterpret_cast<H>(SelectObject(dc, reinterpret_cast<HGDIOBJ>(object)));           \
    }                                                                                              \
    inline BOOL DeleteObject(H object) {                                                           \
        return DeleteObject(reinterpret_cast<HGDIOBJ>(object));                                    \
    }                                                                                              \
    inline int GetObject(H object, int size, void* buffer) {                                       \
        return GetObject(reinterpret_cast<HGDIOBJ>(object), size, buffer);                         \
    }
// Each kind forwards to the HGDIOBJ call by reinterpret_cast. For a region, SelectObject's result
// is the SelectClipRgn kind (ERROR to COMPLEXREGION) carried in the handle.
WIN16_GDI_HANDLE_OVERLOADS(HPEN)
WIN16_GDI_HANDLE_OVERLOADS(HBRUSH)
WIN16_GDI_HANDLE_OVERLOADS(HFONT)
WIN16_GDI_HANDLE_OVERLOADS(HBITMAP)
WIN16_GDI_HANDLE_OVERLOADS(HRGN)
#undef WIN16_GDI_HANDLE_OVERLOADS

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the new depth (1 after the first save), or 0 for an unknown context.
int SaveDC(HDC dc);
// With three saved states, -1 restores the third and -2 the second. A positive k restores the k-th
// and drops it and every later one. Any k outside 1..n returns FALSE.
BOOL RestoreDC(HDC dc, int saved); // -1: the last saved state
int GetDeviceCaps(HDC dc, int index);
DWORD GetDCOrg(HDC dc);

// State.
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
// Keeps only x & 7 and y & 7, so (10, -3) is stored as (2, 5). Returns the previous origin packed.
DWORD SetBrushOrg(HDC dc, int x, int y);

// Mapping.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Each Set or Offset call returns the previous value packed, or 0 when refused. An old origin of
// (0,0) also packs to 0. Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC, and never to a
// zero component.
DWORD SetWindowOrg(HDC dc, int x, int y);
DWORD GetWindowOrg(HDC dc);
DWORD OffsetWindowOrg(HDC dc, int dx, int dy);
DWORD SetWindowExt(HDC dc, int x, int y);
DWORD GetWindowExt(HDC dc);
DWORD SetViewportOrg(HDC dc, int x, int y);
DWORD GetViewportOrg(HDC dc);
DWORD OffsetViewportOrg(HDC dc, int dx, int dy);
DWORD SetViewportExt(HDC dc, int x, int y);
DWORD GetViewportExt(HDC dc);
// New extent = old * num / denom in 64-bit, truncated toward zero: an extent of 5 scaled by 7/2
// becomes 17. A zero denominator returns 0 and changes nothing.
DWORD ScaleViewportExt(HDC dc, int xNum, int xDenom, int yNum, int yDenom);
DWORD ScaleWindowExt(HDC dc, int xNum, int xDenom, int yNum, int yDenom);
// These write the current value to old before deciding, so even a refused call reports it.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
// Convert each point in place. A null array or a negative count returns FALSE; a count of 0
// returns TRUE.
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// Drawing.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
DWORD MoveTo(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
DWORD GetCurrentPosition(HDC dc);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
void DrawFocusRect(HDC dc, const RECT* rect);
// A raster operation that reads a source is refused with FALSE. DSTINVERT (table 0x55) works, but
// SRCCOPY does not.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Runs StretchBlt with equal source and destination sizes. When a destination extent and its
// source extent differ in sign, the picture is mirrored on that axis.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int widthSource, int heightSource, DWORD rop);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
void SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
int SelectClipRgn(HDC dc, HRGN region);
int OffsetClipRgn(HDC dc, int dx, int dy);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Text.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx);
DWORD GetTextExtent(HDC dc, const char* text, int count);
BOOL GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
int GetTextFace(HDC dc, int count, char* face);
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);

// Metafiles.
HDC CreateMetaFile(const char* file); // only NULL (a memory metafile) is supported
HMETAFILE CloseMetaFile(HDC dc);
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
BOOL DeleteMetaFile(HMETAFILE metafile);
HMETAFILE CopyMetaFile(HMETAFILE metafile, const char* file);

// Printing. A printer context draws pages at 300 dots an inch on the paper of its
// DEVMODE (A4 when none) and makes each document a PDF: written as the file that
// CreateDC's output names (a document's output overrides it; both are host paths),
// or, with no output, sent to the system's print queue that device names.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define BANDINFO 24
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)

typedef BOOL (*ABORTPROC)(HDC dc, int error);

typedef struct tagDOCINFO {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;
} DOCINFO;

#define CCHDEVICENAME 32
#define DM_ORIENTATION 0x0001L
#define DM_PAPERSIZE 0x0002L
#define DM_PAPERLENGTH 0x0004L
#define DM_PAPERWIDTH 0x0008L
#define DM_COPIES 0x0100L
#define DMORIENT_PORTRAIT 1
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11

// The device's set-up: the paper (a DMPAPER_ size, or its length and width in
// tenths of a millimetre) and the copies; dmFields says which are given.
typedef struct tagDEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    UINT dmSpecVersion;
    UINT dmDriverVersion;
    UINT dmSize;
    UINT dmDriverExtra;
    // Bits of the DM_ values saying which of the fields below are given.
    DWORD dmFields;
    int dmOrientation;
    int dmPaperSize;
    int dmPaperLength;
    int dmPaperWidth;
    int dmScale;
    int dmCopies;
    int dmDefaultSource;
    int dmPrintQuality;
    int dmColor;
    int dmDuplex;
} DEVMODE;

HDC CreateDC(const char* driver, const char* device, const char* output, const void* init);
int Escape(HDC dc, int escape, int count, const void* in, void* out);
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
