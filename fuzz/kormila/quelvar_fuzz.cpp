// Reads outside bytes as a DOS figure file and converts what the reader
// accepts into a figure: a damaged file must be refused, never read past its
// end or past the image, and an accepted one must convert without a fault.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "figure_backup.h"
#include "figure_fixture.h"
#include "quelvar_conversion.h"
#include "quelvar_image.h"
#include "services.h"

using namespace kormila;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fenetres() = {}; // boxes answer at once
    auto image = std::make_unique<ImageQuelvar>();
    if (LitImageQuelvar(std::span(data, size), *image) != LectureQuelvar::Lue)
        return 0;
    if (image->NombreObjetsQuelvar > kDernierObjetQuelvar ||
        image->NombreValeursQuelvar > kValeursUtilisateurQuelvar)
        std::abort();
    test::FigureDeTest f;
    ConvertitFigureQuelvar(*image, *f);
    if (f->NombreObjets > kMaxObjets || !f->Modifiee)
        std::abort();
    LibereTexteFigure(f->CommentaireFigure);
    LibereTexteFigure(f->ParagrapheDiffere);
    return 0;
}
