#pragma once
// Rectangles, boxes, segments, frames and braces in a colour index, each with
// the pen or brush it creates and deletes.
#include <cstdint>

#include "win16/windef.h"

namespace vantrel {

// A filled box in progress: the background and brush of the device context are
// kept while the box and what goes on it are drawn, and given back by termine().
class Pave {
public:
    Pave(HDC dc, double x1, double y1, double x2, double y2, std::uint8_t couleur, bool arrondi);
    void termine();

private:
    HDC dc_;
    int mode_;
    COLORREF fond_;
    HBRUSH brosse_;
    HGDIOBJ brosseAvant_;
};

void dessine_contour(HDC dc, double x1, double y1, double x2, double y2, std::uint8_t epaisseur,
                     std::uint8_t couleur, bool arrondi);

} // namespace vantrel
