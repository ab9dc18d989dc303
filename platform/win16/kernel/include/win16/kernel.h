#pragma once
// KERNEL of the Windows 3.x layer: memory handles, atoms, files, private profile
// files, modules and their resources. Names and semantics are the old interface's;
// text is code page 1252 bytes.
#include <cstddef>
#include <cstdint>

#include "win16/windef.h"

// Memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem); // null on success, the handle on failure
DWORD GlobalSize(HGLOBAL mem);
HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags);
void* LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
UINT LocalSize(HLOCAL mem);
// Bytes free in the global heap of the machine the layer stands for, 16 MB
// (flags ignored).
DWORD GetFreeSpace(UINT flags);

// Atoms: strings of up to 255 bytes, compared without case; integer atoms below 0xC000.
#define MAKEINTATOM(i) ((const char*)(uintptr_t)(WORD)(i))
BOOL InitAtomTable(int size);
ATOM AddAtom(const char* name);
ATOM FindAtom(const char* name);
ATOM DeleteAtom(ATOM atom); // 0 on success, the atom on failure
UINT GetAtomName(ATOM atom, char* buffer, int size);
ATOM GlobalAddAtom(const char* name);
ATOM GlobalFindAtom(const char* name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomName(ATOM atom, char* buffer, int size);

// Files on host paths: "\" and "/" both separate, "X:" names a drive (see
// win16::SetDriveRoot), and a name that is absent as spelt is looked up without case.
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define READ 0
#define WRITE 1
#define READ_WRITE 2
#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT;

HFILE _lopen(const char* path, int mode);
HFILE _lcreat(const char* path, int attribute);
UINT _lread(HFILE file, void* buffer, UINT bytes); // HFILE_ERROR as UINT on failure
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _llseek(HFILE file, LONG offset, int origin); // origin 0 start, 1 current, 2 end
HFILE _lclose(HFILE file);                         // 0, or HFILE_ERROR
HFILE OpenFile(const char* path, OFSTRUCT* info, UINT style);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT SetErrorMode(UINT mode);

#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
UINT GetDriveType(int drive); // drive 0 is A:; 0 when the drive is absent
// Free bytes on the drive (0 = the current drive, 1 = A:, ...), or -1 when it is absent.
int64_t DiskFree(int drive);

// Private profile files; a name without a folder is in the Windows directory. The
// profile calls without "Private" use WIN.INI there.
UINT GetWindowsDirectory(char* buffer, UINT size);
int GetProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                     int size);
UINT GetProfileInt(const char* section, const char* key, int fallback);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
int GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                            char* buffer, int size, const char* file);
UINT GetPrivateProfileInt(const char* section, const char* key, int fallback, const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

// Modules and resources.
#define MAKEINTRESOURCE(i) ((const char*)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((uintptr_t)(p) < 0x10000)
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

int GetModuleFileName(HINSTANCE module, char* buffer, int size);
HINSTANCE GetModuleHandle(const char* name);
HRSRC FindResource(HINSTANCE module, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
void* LockResource(HGLOBAL resource);
BOOL UnlockResource(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
int LoadString(HINSTANCE module, UINT id, char* buffer, int size);

DWORD GetTickCount();
