// Any byte string of up to 255 bytes goes through the parser, the measures, the
// evaluator and the drawing into a small surface: each must end with an error
// code at worst.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/frame_buffer.h"
#include "vantrel.h"
#include "win16/gdi.h"
#include "win16/surface_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char s[256];
    const std::size_t n = std::min<std::size_t>(size, 255);
    s[0] = static_cast<unsigned char>(n);
    if (n)
        std::memcpy(s + 1, data, n);

    std::uint8_t ok = 0, sansVecteur = 0;
    CHECKSYNTAX(s, &ok, &sansVecteur);

    double valeur = 0;
    std::uint8_t syntaxeOk = 0, calculOk = 0;
    EVALUATE(s, &valeur, &syntaxeOk, &calculOk);
    if (syntaxeOk != ok)
        __builtin_trap();

    std::int16_t haut = 0, bas = 0, largeur = 0;
    ENCOMBREMENTG(s, &haut, &bas, &largeur, &ok);
    ENCOMBREMENTEXPG(s, &haut, &bas, &largeur, &ok);
    static host::FrameBuffer surface(160, 120, 0xFFFFFF);
    static const RECT tout{0, 0, 160, 120};
    static HDC dc = win16::CreateSurfaceDC(surface, {0, 0}, {&tout, 1});
    EXPFORMCADRE(dc, s, 1, 1, 4);
    EMESSSTYLEPAVE(dc, s, 0, 0, 100, 30, 0, 15, 0);
    return 0;
}
