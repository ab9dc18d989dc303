#pragma once
// The picture a program put on the clipboard, read as any other program would.
#include "win16/clipboard.h"
#include "win16/kernel.h"

namespace win16::testing {

// The clipboard's metafile picture, or one with mm 0 and no metafile when
// there is none.
inline METAFILEPICT ClipboardPicture() {
    METAFILEPICT m{};
    if (!OpenClipboard(nullptr))
        return m;
    if (HANDLE h = GetClipboardData(CF_METAFILEPICT))
        if (auto* p = static_cast<METAFILEPICT*>(GlobalLock(h))) {
            m = *p;
            GlobalUnlock(h);
        }
    CloseClipboard();
    return m;
}

} // namespace win16::testing
