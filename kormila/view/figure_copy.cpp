#include "figure_copy.h"

namespace kormila {

void CopieFigure(Figure&, bool) {}
std::uint8_t PbAvecAffichages(HDC, Figure&) {
    return 0;
}

} // namespace kormila
