// The import's entry of the engine's service table, in force from the moment
// the library is loaded: the figure loader hands every ".qvd" file here.
#include <memory>

#include "quelvar_conversion.h"
#include "quelvar_image.h"
#include "services.h"

namespace kormila {

namespace {

// A file that cannot be opened is not converted either: the loader treats it
// like a refused one, after the reader's beep.
bool ImporteFigure(Figure& figure, const std::string& chemin) {
    auto image = std::make_unique<ImageQuelvar>();
    FigureQuelvarRefusee = false;
    if (LitFigureQuelvar(*image, chemin) != LectureQuelvar::Lue)
        return false;
    ConvertitFigureQuelvar(*image, figure);
    return true;
}

[[maybe_unused]] const bool lieAuChargement =
    (InitLectureQuelvar(), Import().ImporteFigureQuelvar = &ImporteFigure, true);

} // namespace

} // namespace kormila
