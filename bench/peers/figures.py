#!/usr/bin/env python3
"""Writes one construction twice: as a QUELVIX figure (figure.qvf) and as a Kig
document (figure.kig), in the folder given.

Around one free point P, fifty-nine units of four objects each: a fixed
point A, the segment [PA], its midpoint M and the circle of centre M through
A. Every object but the fixed points depends on P, so that dragging P
recomputes and redraws the whole figure; with P and the two marks below, 239
objects of the construction, which QUELVIX's own frame and unit objects take
to the 250 of a full figure.

Coordinates: the figure's frame shows x from -10 to 10 and y up to 10. Two
marks R1 and R2, alone in red far from the rest, let a script find where the
figure is on the screen, and so where P is, to drag it.
"""
import math
import os
import sys

UNITS = 59
P = (2.0, 3.0)
MARKS = ((-8.0, 8.0), (8.0, -3.0))


def fixed_points():
    pts = []
    for i in range(UNITS):
        a = 2 * math.pi * i / UNITS
        r = 4 + (i % 5)
        pts.append((round(P[0] + r * math.cos(a), 3), round(P[1] + 0.7 * r * math.sin(a), 3)))
    return pts


def quelvix(path):
    lines = ["Figure Quelvar", "Num\u00e9ro de version: 2", "",
             "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10",
             "P point libre", f"   Objet libre P, param\u00e8tres: {P[0]:g}, {P[1]:g}"]
    for i, (x, y) in enumerate(fixed_points()):
        lines.append(f"A{i} point de coordonn\u00e9es ({x:g},{y:g}) dans le rep\u00e8re Roxy")
        lines.append(f"Segment [PA{i}]")
        lines.append(f"M{i} milieu du segment [PA{i}]")
        lines.append(f"c{i} cercle de centre M{i} passant par A{i}")
    for k, (x, y) in enumerate(MARKS, 1):
        lines.append(f"R{k} point de coordonn\u00e9es ({x:g},{y:g}) dans le rep\u00e8re Roxy")
        lines.append(f"   Objet dessinable R{k}, particularit\u00e9s: rouge, marque \u00e9paisse, "
                     "nom non dessin\u00e9")
    lines.append("Fin de la figure")
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def kig(path):
    ids = iter(range(1, 100000))
    hierarchy, draws = [], []

    def data(v):
        i = next(ids)
        hierarchy.append(f'  <Data type="double" id="{i}" >{v}</Data>')
        return i

    def obj(kind, *parents, shown=True, colour="#0000ff"):
        i = next(ids)
        body = "".join(f'   <Parent id="{p}" />\n' for p in parents)
        hierarchy.append(f'  <Object type="{kind}" id="{i}" >\n{body}  </Object>')
        if shown:
            draws.append(f'  <Draw width="-1" point-style="Round" namecalcer="none" '
                         f'style="SolidLine" shown="true" color="{colour}" object="{i}" />')
        return i

    p = obj("FixedPoint", data(P[0]), data(P[1]))
    for x, y in fixed_points():
        a = obj("FixedPoint", data(x), data(y))
        obj("SegmentAB", p, a)
        m = obj("MidPoint", p, a)
        obj("CircleBCP", m, a)
    for x, y in MARKS:
        obj("FixedPoint", data(x), data(y), colour="#ff0000")
    text = ('<!DOCTYPE KigDocument>\n<KigDocument axes="1" grid="1" '
            'CompatibilityVersion="0.7.0" Version="0.9.1" >\n'
            ' <CoordinateSystem>Euclidean</CoordinateSystem>\n <Hierarchy>\n' +
            "\n".join(hierarchy) + "\n </Hierarchy>\n <View>\n" + "\n".join(draws) +
            "\n </View>\n</KigDocument>\n")
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    quelvix(os.path.join(out, "figure.qvf"))
    kig(os.path.join(out, "figure.kig"))
