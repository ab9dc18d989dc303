#pragma once
// Transformations of items: the percent-matrix builders and the base
// transformation of control points and elliptic shapes.
#include "prim.h"

namespace mostrel::editor {

// Each fills the record from the centre c, reference p1 and moving point p2;
// 0 (record unchanged) when the points give no valid transformation.
int BuildMove(Point c, Point p1, Point p2, Transformation& t);
int BuildScale(Point c, Point p1, Point p2, Transformation& t);
int BuildRotate(Point c, Point p1, Point p2, Transformation& t);
int BuildStretch(Point c, Point p1, Point p2, Transformation& t);
int BuildSkew(Point c, Point p1, Point p2, Transformation& t);
int BuildRotateScale(Point c, Point p1, Point p2, Transformation& t);
int BuildReflect(Point c, Point p1, Point p2, Transformation& t);

// The builder that moves group handle k (0-8).
int BuildForHandle(int k, Point c, Point p1, Point p2, Transformation& t);

// Every control point from its remembered position; the shape too for the
// kinds that have one.
void PrimTransform(Prim& item, const Transformation& t);
Point TransformPoint(const Transformation& t, Point p);

} // namespace mostrel::editor
