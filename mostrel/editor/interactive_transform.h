#pragma once
// Moving, scaling, rotating, stretching, skewing and reflecting the
// selection with the mouse: a centre click for some kinds, then a drag from
// a reference point, the items following in exclusive-or from where they
// were, guide lines where they help, and the copy regime.
#include <cstdint>

#include "editor/view.h"

namespace mostrel::editor {

enum TransformKind : int { kMoveKind, kScaleKind, kRotateKind, kStretchKind, kSkewKind, kReflectKind };

// The kind "_LastS" repeats.
std::uint16_t& LastTransformKind();

// 1 when the transformation was completed, 0 when cancelled.
int MouseTransform(PictureView& view, int kind);
void TransformCommand(int kind);
// A line through the middle of a and b along them, reaching far beyond.
void GuideLine(GraphicObject& port, Point a, Point b);

void MoveCommand();
void ScaleCommand();
void RotateCommand();
void StretchCommand();
void SkewCommand();
void ReflectCommand();
void RepeatTransformCommand();
void PlainMoveCommand();

} // namespace mostrel::editor
