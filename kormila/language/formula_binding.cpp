// The formula library's measuring and drawing, bound when the engine is loaded;
// a test puts stand-ins over them.
#include "services.h"
#include "vantrel.h"

namespace kormila {

namespace {

[[maybe_unused]] const bool lieAuChargement = [] {
    Formules().Encombrement = &::ENCOMBREMENTEXP;
    Formules().Dessine = &::EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT;
    return true;
}();

} // namespace

} // namespace kormila
