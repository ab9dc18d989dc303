#pragma once
// Whole-figure backups taken before a risky operation and either dropped on
// success or copied back on failure. They stack, so an operation that runs inside
// another (a rename line inside a re-executed text) keeps the outer one's backup.
#include <cstddef>

#include "kormila/figure.h"

namespace kormila {

// Pushes a copy of the figure with its own point block and its own copies of the
// comment and deferred-paragraph texts; the other tables stay shared.
void SauveEtatFigure(Figure& figure);
// Copies the newest backup back over the figure and drops it; nothing without one
// or when it was taken from another figure. A shared block the operation
// replaced stays as it is now.
// What the failed operation acquired and the backup does not hold (a prototype
// table, a trace table) is freed, and the clock timer follows the restored flag.
void RestaureEtatFigure(Figure& figure);
// Drops the newest backup.
void OublieEtatFigure();
// The same around a reset: the backup also takes over the blocks the reset
// would free (prototypes, traces, an open input dialog), so that a failed text
// gets them back; dropping it frees them with it.
void SauveEtatFigureAvantRemise(Figure& figure);
void OublieEtatFigureEtTables();
// The newest backup; nil when there is none.
const Figure* EtatFigureSauve();
std::size_t ProfondeurSauvegardes();
void InitUniteSauvegarde();

// The figure texts kept outside the record (comment, deferred paragraph) are
// zero-terminated blocks allocated with new[].
char* DupliqueTexteFigure(const char* texte);
void LibereTexteFigure(char*& texte);

} // namespace kormila
