#pragma once
// Selection kinds: small numbers naming which objects may be chosen for a dialog
// line, a style tool, a host list or a click, turned into sets of objects.
#include "kormila/figure.h"

namespace kormila {

// The set of objects of the kind; access-forbidden objects are left out except
// for kinds 17 and 78.
Ensemble ConstruitSelection(const Figure& figure, int genre);
// The kind that fits the figure's style tool.
int SelectionSelonStyle(const Figure& figure);

} // namespace kormila
