#pragma once
// The description of the object-input dialog that the host's input box shows
// for a construction command, the insertion of clicked names into it, the check
// of its current line as an expression, and what follows a validation.
#include <cstdint>
#include <string_view>

#include "kormila/dialog_description.h"
#include "kormila/figure.h"

namespace kormila {

void InitDialogueBoiteSaisie(Figure& figure);
void LibereDialogueFigure(Figure& figure);
// The new caret position; the would-be length when the name does not fit (the
// line unchanged); 0 without a description.
std::uint16_t AjouteLigneDialogueFigure(Figure& figure, std::string_view nom);
void PrepareExpressionDialogueFigure(Figure& figure, bool& ok);
void ActualiseApresSaisie(Figure& figure);
void ModifieStyleObjet(Figure& figure, int i);

} // namespace kormila
