#!/usr/bin/env python3
"""Writes one construction twice: as a QUELVIX figure (figure.qvf) and as a Kig
document (figure.kig), in the folder given; with a number of objects after the
folder (250 by default, or a multiple of it), the Kig document holds that many
and QUELVIX, whose figures hold 250 at most, gets as many further figures
(follower1.qvf, ...) that follow the dragged one's P through its abscissa,
which they import.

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
HEADER = ["Figure Quelvar", "Num\u00e9ro de version: 2", "",
          "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10"]


def fixed_points(units=UNITS, turn=0):
    pts = []
    for i in range(units):
        a = 2 * math.pi * i / units + turn
        r = 4 + (i % 5)
        pts.append((round(P[0] + r * math.cos(a), 3), round(P[1] + 0.7 * r * math.sin(a), 3)))
    return pts


def units_of(i, x, y):
    return [f"A{i} point de coordonn\u00e9es ({x:g},{y:g}) dans le rep\u00e8re Roxy",
            f"Segment [PA{i}]", f"M{i} milieu du segment [PA{i}]",
            f"c{i} cercle de centre M{i} passant par A{i}"]


def write_qvf(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines + ["Fin de la figure"]) + "\r\n").encode("cp1252"))


def quelvix(path, followers=0):
    """The dragged figure exports the abscissa t of P when others follow it."""
    lines = HEADER + ["P point libre", f"   Objet libre P, param\u00e8tres: {P[0]:g}, {P[1]:g}"]
    if followers:
        lines.append("t abscisse de P (rep\u00e8re Roxy)")
    for i, (x, y) in enumerate(fixed_points()):
        lines += units_of(i, x, y)
    for k, (x, y) in enumerate(MARKS, 1):
        lines.append(f"R{k} point de coordonn\u00e9es ({x:g},{y:g}) dans le rep\u00e8re Roxy")
        lines.append(f"   Objet dessinable R{k}, particularit\u00e9s: rouge, marque \u00e9paisse, "
                     "nom non dessin\u00e9")
    write_qvf(path, lines)
    out = []
    for n in range(1, followers + 1):
        # No red marks here: the script finds the dragged figure by its own.
        lines = HEADER + ["t r\u00e9el libre", "   Objet libre t, valeur: 2",
                          "P point de coordonn\u00e9es (t,3) dans le rep\u00e8re Roxy"]
        for i, (x, y) in enumerate(fixed_points(UNITS, 0.1 * n)):
            lines += units_of(i, x, y)
        lines.append("Importation active")
        out.append(os.path.join(os.path.dirname(path), f"follower{n}.qvf"))
        write_qvf(out[-1], lines)
    return out


def kig(path, units=UNITS):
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
    for x, y in fixed_points(units):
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
    objects = int(sys.argv[2]) if len(sys.argv) > 2 else 250
    figures = max(1, round(objects / 250))
    quelvix(os.path.join(out, "figure.qvf"), figures - 1)
    # Kig: the same number of objects in one document (four a unit).
    kig(os.path.join(out, "figure.kig"), UNITS + (figures - 1) * 250 // 4)
