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

With a family after the size, the units are of that construction family
instead (see FAMILIES); "random" draws each unit's family from those Kig has
too. The fixed points are placed with jitter drawn from BENCH_SEED (none when
it is unset), so that each run of the goals drags another figure.
"""
import math
import os
import random
import sys

UNITS = 59
P = (2.0, 3.0)
MARKS = ((-8.0, 8.0), (8.0, -3.0))
HEADER = ["Figure Quelvar", "Num\u00e9ro de version: 2", "",
          "Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 10"]


SEED = os.environ.get("BENCH_SEED")


def fixed_points(units=UNITS, turn=0):
    jitter = random.Random(f"{SEED}/{units}/{turn}") if SEED else None
    pts = []
    for i in range(units):
        a = 2 * math.pi * i / units + turn
        r = 4 + (i % 5)
        if jitter:
            a += jitter.uniform(-0.05, 0.05)
            r += jitter.uniform(-0.4, 0.4)
        pts.append((round(P[0] + r * math.cos(a), 3), round(P[1] + 0.7 * r * math.sin(a), 3)))
    return pts


def point(name, x, y):
    return f"{name} point de coordonn\u00e9es ({x:g},{y:g}) dans le rep\u00e8re Roxy"


# Each family: its QUELVIX lines for unit i around the fixed point (x, y), and
# its Kig objects (None where Kig has no such construction). Every unit hangs
# on P.
def q_circles(i, x, y):
    return [point(f"A{i}", x, y), f"Segment [PA{i}]", f"M{i} milieu du segment [PA{i}]",
            f"c{i} cercle de centre M{i} passant par A{i}"]


def k_circles(k, x, y):
    a = k.obj("FixedPoint", k.data(x), k.data(y))
    k.obj("SegmentAB", k.p, a)
    m = k.obj("MidPoint", k.p, a)
    k.obj("CircleBCP", m, a)


def q_onobject(i, x, y):
    return [point(f"A{i}", x, y), f"c{i} cercle de centre P passant par A{i}",
            f"L{i} point libre sur le cercle c{i}", f"   Objet libre L{i}, param\u00e8tre: 1",
            f"Segment [L{i}A{i}]"]


def k_onobject(k, x, y):
    a = k.obj("FixedPoint", k.data(x), k.data(y))
    c = k.obj("CircleBCP", k.p, a)
    m = k.obj("ConstrainedPoint", k.data(1 / (2 * math.pi)), c)
    k.obj("SegmentAB", m, a)


def q_intersections(i, x, y):
    return [point(f"A{i}", x, y), f"c{i} cercle de centre A{i} passant par P",
            f"I{i} point d'intersection 1 de la droite (PA{i}) et du cercle c{i}",
            f"J{i} point d'intersection 2 de la droite (PA{i}) et du cercle c{i}"]


def k_intersections(k, x, y):
    a = k.obj("FixedPoint", k.data(x), k.data(y))
    c = k.obj("CircleBCP", a, k.p)
    line = k.obj("LineAB", k.p, a, shown=False)
    k.obj("ConicLineIntersection", c, line, k.data(1, "int"))
    k.obj("ConicLineIntersection", c, line, k.data(-1, "int"))


def q_transformations(i, x, y):
    return [point(f"A{i}", x, y), point(f"B{i}", round(x + 0.5, 3), round(y - 0.5, 3)),
            f"S{i} image de A{i} par la sym\u00e9trie de centre P",
            f"T{i} image de B{i} par la sym\u00e9trie d'axe (PA{i})"]


def k_transformations(k, x, y):
    a = k.obj("FixedPoint", k.data(x), k.data(y))
    b = k.obj("FixedPoint", k.data(round(x + 0.5, 3)), k.data(round(y - 0.5, 3)))
    k.obj("PointReflection", a, k.p)
    line = k.obj("LineAB", k.p, a, shown=False)
    k.obj("LineReflection", b, line)


def q_loci(i, x, y):
    return [point(f"A{i}", x, y), f"c{i} cercle de centre A{i} et de rayon 1 (unit\u00e9 Uoxy)",
            f"L{i} point libre sur le cercle c{i}", f"   Objet libre L{i}, param\u00e8tre: 1",
            f"M{i} milieu du segment [PL{i}]", f"l{i} lieu du point M{i}, pilote L{i} (20 points)"]


def q_curves(i, x, y):
    return [point(f"A{i}", x, y), f"Segment [PA{i}]", f"k{i} = t*{0.1 * (i % 5 + 1):g}",
            f"C{i} courbe d\u00e9finie par Y=k{i}*X^2-{i % 7}, X d\u00e9crivant [-1,1] "
            "(20 points, rep\u00e8re Roxy)"]


def q_displays(i, x, y):
    return [point(f"A{i}", x, y), f"Segment [PA{i}]",
            f"m{i} longueur du segment [PA{i}] (unit\u00e9 de longueur Uoxy)",
            f"af{i} affichage du scalaire m{i} (2 d\u00e9cimales)",
            f"   Position de l'affichage af{i}: ({10 + 90 * (i % 8)},{10 + 12 * (i // 8)})"]


FAMILIES = {
    "circles": (q_circles, k_circles),
    "onobject": (q_onobject, k_onobject),
    "intersections": (q_intersections, k_intersections),
    "transformations": (q_transformations, k_transformations),
    "loci": (q_loci, None),
    "curves": (q_curves, None),
    "displays": (q_displays, None),
}
SHARED = [f for f, (_, k) in FAMILIES.items() if k]


def objects_of(lines):
    return sum(1 for line in lines if not line.startswith("   "))


def plan(family, turn=0):
    """The family of each unit, as many units as fill the figure's objects."""
    if family != "random":
        per = objects_of(FAMILIES[family][0](0, 0, 0))
        return [family] * (UNITS * 4 // per)
    draw = random.Random(f"{SEED}/plan/{turn}")
    out, room = [], UNITS * 4
    while True:
        f = draw.choice(SHARED)
        room -= objects_of(FAMILIES[f][0](0, 0, 0))
        if room < 0:
            return out
        out.append(f)


def units_of(i, x, y, family="circles"):
    return FAMILIES[family][0](i, x, y)


def write_qvf(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines + ["Fin de la figure"]) + "\r\n").encode("cp1252"))


def quelvix(path, followers=0, family="circles"):
    """The dragged figure exports the abscissa t of P when others follow it
    (and its curves read it)."""
    lines = HEADER + ["P point libre", f"   Objet libre P, param\u00e8tres: {P[0]:g}, {P[1]:g}"]
    if followers or family in ("curves", "random"):
        lines.append("t abscisse de P (rep\u00e8re Roxy)")
    families = plan(family)
    for i, (x, y) in enumerate(fixed_points(len(families))):
        lines += units_of(i, x, y, families[i])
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
        families = plan(family, n)
        for i, (x, y) in enumerate(fixed_points(len(families), 0.1 * n)):
            lines += units_of(i, x, y, families[i])
        lines.append("Importation active")
        out.append(os.path.join(os.path.dirname(path), f"follower{n}.qvf"))
        write_qvf(out[-1], lines)
    return out


class KigWriter:
    def __init__(self):
        self.ids = iter(range(1, 100000))
        self.hierarchy, self.draws = [], []
        self.p = None

    def data(self, v, kind="double"):
        i = next(self.ids)
        self.hierarchy.append(f'  <Data type="{kind}" id="{i}" >{v}</Data>')
        return i

    def obj(self, kind, *parents, shown=True, colour="#0000ff"):
        i = next(self.ids)
        body = "".join(f'   <Parent id="{p}" />\n' for p in parents)
        self.hierarchy.append(f'  <Object type="{kind}" id="{i}" >\n{body}  </Object>')
        if shown:
            self.draws.append(f'  <Draw width="-1" point-style="Round" namecalcer="none" '
                              f'style="SolidLine" shown="true" color="{colour}" object="{i}" />')
        return i


def kig(path, figures=1, family="circles"):
    """The QUELVIX figures' units in one document: the dragged figure's, then
    those of each follower."""
    k = KigWriter()
    k.p = k.obj("FixedPoint", k.data(P[0]), k.data(P[1]))
    for n in range(figures):
        families = plan(family, n)
        for (x, y), f in zip(fixed_points(len(families), 0.1 * n), families):
            FAMILIES[f][1](k, x, y)
    for x, y in MARKS:
        k.obj("FixedPoint", k.data(x), k.data(y), colour="#ff0000")
    text = ('<!DOCTYPE KigDocument>\n<KigDocument axes="1" grid="1" '
            'CompatibilityVersion="0.7.0" Version="0.9.1" >\n'
            ' <CoordinateSystem>Euclidean</CoordinateSystem>\n <Hierarchy>\n' +
            "\n".join(k.hierarchy) + "\n </Hierarchy>\n <View>\n" + "\n".join(k.draws) +
            "\n </View>\n</KigDocument>\n")
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    objects = int(sys.argv[2]) if len(sys.argv) > 2 else 250
    family = sys.argv[3] if len(sys.argv) > 3 else "circles"
    figures = max(1, round(objects / 250))
    quelvix(os.path.join(out, "figure.qvf"), figures - 1, family)
    # Kig: the same units in one document, where Kig has the family.
    if FAMILIES.get(family, (None, True))[1]:
        kig(os.path.join(out, "figure.kig"), figures, family)
