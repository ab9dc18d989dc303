// A figure text or comment of any bytes: cut into the comment view's lines and
// laid out as printed pages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fenetres_objets.h"
#include "impression.h"
#include "win16/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept under the 30 pages, past which the printout tells the user in a box.
    if (size > 1200)
        return 0;
    const std::string texte(reinterpret_cast<const char*>(data), size);
    for (const std::string& ligne : quelvix::LignesCommentaire(texte.c_str()))
        if (ligne.empty() || ligne.size() > 255)
            __builtin_trap();
    static HDC imprimante = CreateDC("PDF", "PDF", "/dev/null", nullptr);
    if (!imprimante)
        return 0;
    quelvix::ImpressionTexte impression("essai", texte, nullptr);
    impression.SetPrintParams(imprimante, {GetDeviceCaps(imprimante, HORZRES),
                                           GetDeviceCaps(imprimante, VERTRES)});
    if (impression.NombrePages > quelvix::ImpressionTexte::kPagesMaxi || impression.Tronque)
        __builtin_trap();
    return 0;
}
