#pragma once
// Owner drawing: what USER asks of the owner of an owner-drawn menu item or
// control (its size with WM_MEASUREITEM, its picture with WM_DRAWITEM).
// Included by win16/user.h.
#include <cstdint>

#include "win16/windef.h"

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4

#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004

#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    LPARAM itemData; // pointer-sized, as the program gave it
} MEASUREITEMSTRUCT;

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem; // for a menu item: its menu
    HDC hDC;
    RECT rcItem;
    LPARAM itemData; // pointer-sized, as the program gave it
} DRAWITEMSTRUCT;
