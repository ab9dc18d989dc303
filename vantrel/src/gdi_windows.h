#pragma once
// The Windows drawing layer's font record for a font of the text state.
#include "text_state.h"
#include "win16/gdi.h"

namespace vantrel {

LOGFONT logfont(const Fonte& f);

} // namespace vantrel
