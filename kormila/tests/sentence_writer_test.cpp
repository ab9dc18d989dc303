#include "sentence_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "accessors.h"
#include "catalogue.h"
#include "core/codepage.h"
#include "kormila.h"
#include "figure_text_writer.h"
#include "reminders.h"
#include "prototypes.h"
#include "services.h"
#include "style.h"
#include "writer_fixture.h"

namespace kormila {
namespace {

// Converts writer output from code page 1252 to UTF-8 so it can be compared with the UTF-8
// literals of this file; the formula library test below compares the raw bytes instead.
std::string Utf8(std::string_view s) {
    return core::to_utf8(core::CodePage::Cp1252, s);
}

// One row for each fixture object: code is its expected CodeConstruction, simple its definition
// line without the leading CR LF, rappel its marked reminder and analyse its analysis list, whose
// fields are separated by ';'.
struct Phrase {
    int code;
    const char* simple;
    const char* rappel;
    const char* analyse;
};

// Every object of the fixture, in object order: its definition line, its
// reminder (names and formulas marked, broken at 77 visible columns) and the
// fields of the input dialog.
const Phrase kPhrases[] = {
    {9, "A point de coordonnées (0,0) dans le repère Roxy",
     "\\A;s:A\\ point de coordonnées (\\0\\,\\0\\) dans le repère \\Roxy;s:Roxy\\", "Roxy;0;0;A"},
    {9, "B point de coordonnées (4,0) dans le repère Roxy",
     "\\B;s:B\\ point de coordonnées (\\4\\,\\0\\) dans le repère \\Roxy;s:Roxy\\", "Roxy;4;0;B"},
    {9, "C point de coordonnées (1,3) dans le repère Roxy",
     "\\C;s:C\\ point de coordonnées (\\1\\,\\3\\) dans le repère \\Roxy;s:Roxy\\", "Roxy;1;3;C"},
    {9, "D point de coordonnées (2,-1) dans le repère Roxy",
     "\\D;s:D\\ point de coordonnées (\\2\\,\\-1\\) dans le repère \\Roxy;s:Roxy\\", "Roxy;2;-1;D"},
    {49, "c cercle de centre A passant par B",
     "\\c;s:c\\ cercle de centre \\A;s:A\\ passant par \\B;s:B\\", "A;B;c"},
    {49, "c2 cercle de centre B passant par A",
     "\\c2;s:c2\\ cercle de centre \\B;s:B\\ passant par \\A;s:A\\", "B;A;c2"},
    {38, "Droite (AB)", "Droite (\\A;s:A\\\\B;s:B\\)", "(AB)"},
    {46, "Demi-droite [AC)", "Demi-droite [\\A;s:A\\\\C;s:C\\)", "[AC)"},
    {47, "Segment [BC]", "Segment [\\B;s:B\\\\C;s:C\\]", "[BC]"},
    {1, "E point libre", "\\E;s:E\\ point libre", "E"},
    {2, "F point libre à coordonnées entières (repère Roxy)",
     "\\F;s:F\\ point libre à coordonnées entières (repère \\Roxy;s:Roxy\\)", "Roxy;F"},
    {91, "K cadre de diagonale [CD]", "\\K;s:K\\ cadre de diagonale [\\C;s:C\\\\D;s:D\\]", "CD;K"},
    {3, "G point libre dans le cadre K", "\\G;s:G\\ point libre dans le cadre \\K;s:K\\", "K;G"},
    {4, "H point libre sur le segment [AB]",
     "\\H;s:H\\ point libre sur le segment [\\A;s:A\\\\B;s:B\\]", "AB;H"},
    {5, "I point libre sur la demi-droite [AC)",
     "\\I;s:I\\ point libre sur la demi-droite [\\A;s:A\\\\C;s:C\\)", "AC;I"},
    {6, "J point libre sur la droite (BC)",
     "\\J;s:J\\ point libre sur la droite (\\B;s:B\\\\C;s:C\\)", "BC;J"},
    {7, "L point libre sur le cercle c", "\\L;s:L\\ point libre sur le cercle \\c;s:c\\", "c;L"},
    {55, "ar demi-cercle d'origine A et d'extrémité B",
     "\\ar;s:ar\\ demi-cercle d'origine \\A;s:A\\ et d'extrémité \\B;s:B\\", "A;B;ar"},
    {8, "M point libre sur l'arc ar", "\\M;s:M\\ point libre sur l'arc \\ar;s:ar\\", "ar;M"},
    {10, "N point d'abscisse 2 dans le repère (AB)",
     "\\N;s:N\\ point d'abscisse \\2\\ dans le repère (\\A;s:A\\\\B;s:B\\)", "AB;2;N"},
    {11, "O1 sur demi-droite [AC), distance à l'origine 2 (unité Uoxy)",
     "\\O1;s:O1\\ sur demi-droite [\\A;s:A\\\\C;s:C\\), distance à l'origine \\2\\ (unité "
     "\\Uoxy;s:Uoxy\\)",
     "Uoxy;AC;2;O1"},
    {12, "P1 point sur le cercle c, angle /ox: 30 (degré)",
     "\\P1;s:P1\\ point sur le cercle \\c;s:c\\, angle /ox: \\30\\ (degré)", "degré;c;30;P1"},
    {13, "Q1 point d'intersection des droites (AB) et (CD)",
     "\\Q1;s:Q1\\ point d'intersection des droites (\\A;s:A\\\\B;s:B\\) et (\\C;s:C\\\\D;s:D\\)",
     "AB;CD;Q1"},
    {14, "R1 point d'intersection 1 de la droite (AC) et du cercle c",
     "\\R1;s:R1\\ point d'intersection \\1\\ de la droite (\\A;s:A\\\\C;s:C\\) et du cercle "
     "\\c;s:c\\",
     "AC;c;R1R2"},
    {14, "R2 point d'intersection 2 de la droite (AC) et du cercle c",
     "\\R2;s:R2\\ point d'intersection \\2\\ de la droite (\\A;s:A\\\\C;s:C\\) et du cercle "
     "\\c;s:c\\",
     "AC;c;R1R2"},
    {15, "S1 point d'intersection de la droite (AB) et du cercle c autre que B",
     "\\S1;s:S1\\ point d'intersection de la droite (\\A;s:A\\\\B;s:B\\) et du cercle \\c;s:c\\ "
     "autre que \\B;s:B\\",
     "AB;c;B;S1"},
    {16, "T1 point d'intersection 1 des cercles c et c2",
     "\\T1;s:T1\\ point d'intersection \\1\\ des cercles \\c;s:c\\ et \\c2;s:c2\\", "c;c2;T1T2"},
    {16, "T2 point d'intersection 2 des cercles c et c2",
     "\\T2;s:T2\\ point d'intersection \\2\\ des cercles \\c;s:c\\ et \\c2;s:c2\\", "c;c2;T1T2"},
    {17, "T3 point d'intersection des cercles c et c2 autre que T1",
     "\\T3;s:T3\\ point d'intersection des cercles \\c;s:c\\ et \\c2;s:c2\\ autre que \\T1;s:T1\\",
     "c;c2;T1;T3"},
    {18, "U1 milieu du segment [AB]", "\\U1;s:U1\\ milieu du segment [\\A;s:A\\\\B;s:B\\]",
     "AB;U1"},
    {19, "V1 centre de gravité du triangle ABC",
     "\\V1;s:V1\\ centre de gravité du triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;V1"},
    {20, "V2 centre du cercle inscrit dans le triangle ABC",
     "\\V2;s:V2\\ centre du cercle inscrit dans le triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;V2"},
    {21, "V3 centre du cercle circonscrit au triangle ABC",
     "\\V3;s:V3\\ centre du cercle circonscrit au triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;V3"},
    {22, "V4 orthocentre du triangle ABC",
     "\\V4;s:V4\\ orthocentre du triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;V4"},
    {23, "V5 centre du cercle c", "\\V5;s:V5\\ centre du cercle \\c;s:c\\", "c;V5"},
    {24, "W1 barycentre de (A,1) (B,2)",
     "\\W1;s:W1\\ barycentre de (\\A;s:A\\,\\1\\) (\\B;s:B\\,\\2\\)", "(A,1) (B,2);W1"},
    {26, "cp courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,3] (50 points, repère Roxy)",
     "\\cp;s:cp\\ courbe paramétrée par X=\\cos(t);s:t\\, Y=\\sin(t);s:t\\, \\t\\ décrivant "
     "[\\0\\,\\3\\]\r  (\\50\\ points, repère \\Roxy;s:Roxy\\)",
     "Roxy;t;cos(t);sin(t);0  3;50;cp"},
    {95, "vec(v) (1,2) (repère Roxy)", "\\vec(v)\\ (\\1\\,\\2\\) (repère \\Roxy;s:Roxy\\)",
     "Roxy;1;2;vec(v)"},
    {95, "vec(w) (1,0) (repère Roxy)", "\\vec(w)\\ (\\1\\,\\0\\) (repère \\Roxy;s:Roxy\\)",
     "Roxy;1;0;vec(w)"},
    {27, "A1 image de A par la translation de vecteur vec(v)",
     "\\A1;s:A1\\ image de \\A;s:A\\ par la translation de vecteur \\vec(v)\\", "vec(v);A;A1"},
    {28, "A2 image de C par la symétrie d'axe (AB)",
     "\\A2;s:A2\\ image de \\C;s:C\\ par la symétrie d'axe (\\A;s:A\\\\B;s:B\\)", "AB;C;A2"},
    {29, "A3 image de C par la symétrie de centre A",
     "\\A3;s:A3\\ image de \\C;s:C\\ par la symétrie de centre \\A;s:A\\", "A;C;A3"},
    {30, "A4 image de C par l'homothétie de centre A et de rapport 2",
     "\\A4;s:A4\\ image de \\C;s:C\\ par l'homothétie de centre \\A;s:A\\ et de rapport \\2\\",
     "A;2;C;A4"},
    {31, "A5 image de C par l'homothétie de centre A transformant B en D",
     "\\A5;s:A5\\ image de \\C;s:C\\ par l'homothétie de centre \\A;s:A\\ transformant \\B;s:B\\ "
     "en \\D;s:D\\",
     "A;B;D;C;A5"},
    {32, "A6 projeté orthogonal de C sur (AB)",
     "\\A6;s:A6\\ projeté orthogonal de \\C;s:C\\ sur (\\A;s:A\\\\B;s:B\\)", "AB;C;A6"},
    {33, "A7 image de C par la rotation de centre A et d'angle 90 (degré)",
     "\\A7;s:A7\\ image de \\C;s:C\\ par la rotation de centre \\A;s:A\\ et d'angle \\90\\ (degré)",
     "degré;A;90;C;A7"},
    {34, "A8 image de D par la rotation de centre A et d'angle BAC",
     "\\A8;s:A8\\ image de \\D;s:D\\ par la rotation de centre \\A;s:A\\ et d'angle "
     "\\B;s:B\\\\A;s:A\\\\C;s:C\\",
     "A;BAC;D;A8"},
    {65, "s1 symétrie d'axe (AB)", "\\s1;s:s1\\ symétrie d'axe (\\A;s:A\\\\B;s:B\\)", "AB;s1"},
    {35, "A9 image de C par la transformation s1",
     "\\A9;s:A9\\ image de \\C;s:C\\ par la transformation \\s1;s:s1\\", "s1;C;A9"},
    {36, "B1 image de C dans la similitude (centre A angle 45 (degré) rapport 2)",
     "\\B1;s:B1\\ image de \\C;s:C\\ dans la similitude (centre \\A;s:A\\ angle \\45\\ (degré) "
     "rapport \\2\\)",
     "degré;A;45;2;C;B1"},
    {37, "B2 image de D dans la similitude de centre A transformant B en C",
     "\\B2;s:B2\\ image de \\D;s:D\\ dans la similitude de centre \\A;s:A\\ transformant \\B;s:B\\ "
     "en \\C;s:C\\",
     "A;B;C;D;B2"},
    {39, "d1 droite parallèle à (AB) passant par C",
     "\\d1;s:d1\\ droite parallèle à (\\A;s:A\\\\B;s:B\\) passant par \\C;s:C\\", "C;AB;d1"},
    {40, "d2 droite perpendiculaire à (AB) passant par C",
     "\\d2;s:d2\\ droite perpendiculaire à (\\A;s:A\\\\B;s:B\\) passant par \\C;s:C\\", "C;AB;d2"},
    {41, "d3 médiatrice du segment [AB]", "\\d3;s:d3\\ médiatrice du segment [\\A;s:A\\\\B;s:B\\]",
     "AB;d3"},
    {42, "d4 bissectrice de l'angle BAC",
     "\\d4;s:d4\\ bissectrice de l'angle \\B;s:B\\\\A;s:A\\\\C;s:C\\", "BAC;d4"},
    {43, "d5 image de la droite (AC) par la transformation s1",
     "\\d5;s:d5\\ image de la droite (\\A;s:A\\\\C;s:C\\) par la transformation \\s1;s:s1\\",
     "AC;s1;d5"},
    {44, "d6 droite passant par C et de coefficient directeur 2 (repère Roxy)",
     "\\d6;s:d6\\ droite passant par \\C;s:C\\ et de coefficient directeur \\2\\ (repère "
     "\\Roxy;s:Roxy\\)",
     "Roxy;C;2;d6"},
    {45, "d7 droite d'équation X+2Y=3 (repère Roxy)",
     "\\d7;s:d7\\ droite d'équation \\X+2Y=3;s:X,Y\\ (repère \\Roxy;s:Roxy\\)", "Roxy;X+2Y=3;d7"},
    {48, "c3 cercle de centre C et de rayon 2 (unité Uoxy)",
     "\\c3;s:c3\\ cercle de centre \\C;s:C\\ et de rayon \\2\\ (unité \\Uoxy;s:Uoxy\\)",
     "Uoxy;C;2;c3"},
    {50, "c4 cercle circonscrit au triangle ABC",
     "\\c4;s:c4\\ cercle circonscrit au triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;c4"},
    {51, "c5 cercle inscrit dans le triangle ABC",
     "\\c5;s:c5\\ cercle inscrit dans le triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\", "ABC;c5"},
    {52, "c6 cercle de centre C tangent à (AB)",
     "\\c6;s:c6\\ cercle de centre \\C;s:C\\ tangent à (\\A;s:A\\\\B;s:B\\)", "C;AB;c6"},
    {53, "c7 cercle de diamètre [AB]", "\\c7;s:c7\\ cercle de diamètre [\\A;s:A\\\\B;s:B\\]",
     "AB;c7"},
    {54, "c8 image du cercle c par la transformation s1",
     "\\c8;s:c8\\ image du cercle \\c;s:c\\ par la transformation \\s1;s:s1\\", "c;s1;c8"},
    {56, "ar2 arc d'origine B et d'extrémité T1 sur le cercle c",
     "\\ar2;s:ar2\\ arc d'origine \\B;s:B\\ et d'extrémité \\T1;s:T1\\ sur le cercle \\c;s:c\\",
     "c;B;T1;ar2"},
    {57, "ar3 arc d'origine B et d'extrémité C sur un cercle de centre A",
     "\\ar3;s:ar3\\ arc d'origine \\B;s:B\\ et d'extrémité \\C;s:C\\ sur un cercle de centre "
     "\\A;s:A\\",
     "A;B;C;ar3"},
    {18, "U2 milieu du segment [HC]", "\\U2;s:U2\\ milieu du segment [\\H;s:H\\\\C;s:C\\]",
     "HC;U2"},
    {58, "l1 lieu du point U2, pilote H (20 points)",
     "\\l1;s:l1\\ lieu du point \\U2;s:U2\\, pilote \\H;s:H\\ (\\20\\ points)", "H;U2;20;l1"},
    {90, "f fonction: x|->x^2", "\\f;s:f\\ fonction: \\x\\|->\\x^2;s:x\\", "x;x^2;f"},
    {59, "g1 graphe de f sur [-2,2] (30 points, repère Roxy)",
     "\\g1;s:g1\\ graphe de \\f;s:f\\ sur [\\-2\\,\\2\\] (\\30\\ points, repère \\Roxy;s:Roxy\\)",
     "Roxy;f;-2  2;30;g1"},
    {60, "P2 polygone ABCD", "\\P2;s:P2\\ polygone \\A;s:A\\\\B;s:B\\\\C;s:C\\\\D;s:D\\",
     "ABCD;P2"},
    {61, "P3 polygone régulier à 5 sommets de centre A passant par B",
     "\\P3;s:P3\\ polygone régulier à \\5\\ sommets de centre \\A;s:A\\ passant par \\B;s:B\\",
     "5;A;B;P3"},
    {62, "R3 rectangle de diagonale [AD]",
     "\\R3;s:R3\\ rectangle de diagonale [\\A;s:A\\\\D;s:D\\]", "AD;R3"},
    {63, "R4 rectangle de 2 sur 1 en (0,1) (repère Roxy)",
     "\\R4;s:R4\\ rectangle de \\2\\ sur \\1\\ en (\\0\\,\\1\\) (repère \\Roxy;s:Roxy\\)",
     "Roxy;0;1;2;1;R4"},
    {64, "t1 translation de vecteur vec(v)", "\\t1;s:t1\\ translation de vecteur \\vec(v)\\",
     "vec(v);t1"},
    {66, "s2 symétrie de centre A", "\\s2;s:s2\\ symétrie de centre \\A;s:A\\", "A;s2"},
    {67, "r1 rotation de centre A et d'angle 60 (degré)",
     "\\r1;s:r1\\ rotation de centre \\A;s:A\\ et d'angle \\60\\ (degré)", "degré;A;60;r1"},
    {68, "r2 rotation de centre A et d'angle BAC",
     "\\r2;s:r2\\ rotation de centre \\A;s:A\\ et d'angle \\B;s:B\\\\A;s:A\\\\C;s:C\\", "A;BAC;r2"},
    {69, "h1 homothétie de centre A et de rapport 3",
     "\\h1;s:h1\\ homothétie de centre \\A;s:A\\ et de rapport \\3\\", "A;3;h1"},
    {70, "h2 homothétie de centre A transformant B en D",
     "\\h2;s:h2\\ homothétie de centre \\A;s:A\\ transformant \\B;s:B\\ en \\D;s:D\\", "A;B;D;h2"},
    {71, "k1 composée: s1 suivie de s2", "\\k1;s:k1\\ composée: \\s1;s:s1\\ suivie de \\s2;s:s2\\",
     "s1;s2;k1"},
    {72, "z1 similitude centre A angle 30 (degré) rapport 2",
     "\\z1;s:z1\\ similitude centre \\A;s:A\\ angle \\30\\ (degré) rapport \\2\\",
     "degré;A;30;2;z1"},
    {73, "z2 similitude de centre A transformant B en C",
     "\\z2;s:z2\\ similitude de centre \\A;s:A\\ transformant \\B;s:B\\ en \\C;s:C\\", "A;B;C;z2"},
    {74, "n1 entier libre de [0,10]", "\\n1;s:n1\\ entier libre de [\\0\\,\\10\\]", "0  10;n1"},
    {75, "x1 réel libre de [0,1]", "\\x1;s:x1\\ réel libre de [\\0\\,\\1\\]", "0  1;x1"},
    {76, "m1 longueur du segment [AB] (unité de longueur Uoxy)",
     "\\m1;s:m1\\ longueur du segment [\\A;s:A\\\\B;s:B\\] (unité de longueur \\Uoxy;s:Uoxy\\)",
     "Uoxy;AB;m1"},
    {77, "m2 rayon de c (unité de longueur Uoxy)",
     "\\m2;s:m2\\ rayon de \\c;s:c\\ (unité de longueur \\Uoxy;s:Uoxy\\)", "Uoxy;c;m2"},
    {78, "m3 aire du triangle ABC (unité de longueur Uoxy)",
     "\\m3;s:m3\\ aire du triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\ (unité de longueur \\Uoxy;s:Uoxy\\)",
     "Uoxy;ABC;m3"},
    {79, "m4 coefficient directeur de la droite (AC) (repère Roxy)",
     "\\m4;s:m4\\ coefficient directeur de la droite (\\A;s:A\\\\C;s:C\\) (repère \\Roxy;s:Roxy\\)",
     "Roxy;AC;m4"},
    {80, "m5 distance du point C à la droite (AB) (unité de longueur Uoxy)",
     "\\m5;s:m5\\ distance du point \\C;s:C\\ à la droite (\\A;s:A\\\\B;s:B\\) (unité de longueur "
     "\\Uoxy;s:Uoxy\\)",
     "Uoxy;C;AB;m5"},
    {81, "m6 produit scalaire vec(v).vec(w) (unité de longueur Uoxy)",
     "\\m6;s:m6\\ produit scalaire \\vec(v)\\.\\vec(w)\\ (unité de longueur \\Uoxy;s:Uoxy\\)",
     "Uoxy;vec(v);vec(w);m6"},
    {82, "m7 abscisse de H dans le repère (AB)",
     "\\m7;s:m7\\ abscisse de \\H;s:H\\ dans le repère (\\A;s:A\\\\B;s:B\\)", "H;AB;m7"},
    {83, "m8 mesure de l'angle géométrique BAC en degré",
     "\\m8;s:m8\\ mesure de l'angle géométrique \\B;s:B\\\\A;s:A\\\\C;s:C\\ en degré",
     "degré;BAC;m8"},
    {84, "m9 mesure de l'angle de vecteurs (vec(v),vec(w)) en radian",
     "\\m9;s:m9\\ mesure de l'angle de vecteurs (\\vec(v)\\,\\vec(w)\\) en radian",
     "radian;vec(v);vec(w);m9"},
    {85, "n2 abscisse de C (repère Roxy)",
     "\\n2;s:n2\\ abscisse de \\C;s:C\\ (repère \\Roxy;s:Roxy\\)", "Roxy;C;n2"},
    {86, "n3 ordonnée de C (repère Roxy)",
     "\\n3;s:n3\\ ordonnée de \\C;s:C\\ (repère \\Roxy;s:Roxy\\)", "Roxy;C;n3"},
    {87, "n4 abscisse de vec(v) (repère Roxy)",
     "\\n4;s:n4\\ abscisse de \\vec(v)\\ (repère \\Roxy;s:Roxy\\)", "Roxy;vec(v);n4"},
    {88, "n5 ordonnée de vec(v) (repère Roxy)",
     "\\n5;s:n5\\ ordonnée de \\vec(v)\\ (repère \\Roxy;s:Roxy\\)", "Roxy;vec(v);n5"},
    {89, "y1 = 2*m1+1", "\\y1;s:y1\\ = \\2*m1+1;s:m1\\", "2*m1+1;y1"},
    {92, "Rep repère (A,vec(v),vec(w)) (graduations: 1,1)",
     "\\Rep;s:Rep\\ repère (\\A;s:A\\,\\vec(v)\\,\\vec(w)\\) (graduations: \\1\\,\\1\\)",
     "A;vec(v);vec(w);1;1;Rep"},
    {93, "U3 unité de longueur (vecteur unitaire vec(w))",
     "\\U3;s:U3\\ unité de longueur (vecteur unitaire \\vec(w)\\)", "vec(w);U3"},
    {94, "vec(q) = 2vec(v)", "\\vec(q)\\ = \\2vec(v)\\", "2vec(v);vec(q)"},
    {111, "d9 droite munie du repère (A,vec(w)) graduation 1",
     "\\d9;s:d9\\ droite munie du repère (\\A;s:A\\,\\vec(w)\\) graduation \\1\\", "A;vec(w);1;d9"},
    {112, "Y1 point à abscisse entière sur (AB)",
     "\\Y1;s:Y1\\ point à abscisse entière sur (\\A;s:A\\\\B;s:B\\)", "AB;Y1"},
    {115, "x2 réel libre", "\\x2;s:x2\\ réel libre", "x2"},
    {116, "n6 entier libre", "\\n6;s:n6\\ entier libre", "n6"},
    {117, "hp1 demi-plan fermé limité par la droite (AB) et contenant C",
     "\\hp1;s:hp1\\ demi-plan fermé limité par la droite (\\A;s:A\\\\B;s:B\\) et contenant "
     "\\C;s:C\\",
     "fermé;AB;C;hp1"},
    {118, "hp2 demi-plan d'inéquation X+Y<1 dans le repère Roxy",
     "\\hp2;s:hp2\\ demi-plan d'inéquation \\X+Y<1;s:X,Y\\ dans le repère \\Roxy;s:Roxy\\",
     "Roxy;X+Y<1;hp2"},
    {120, "cp2 courbe en polaires: rho=1+cos(t), t décrivant [0,6] (40 points, repère Roxy)",
     "\\cp2;s:cp2\\ courbe en polaires: \\~r;s:~r\\=\\1+cos(~q);s:~q\\, \\~q;s:~q\\ décrivant "
     "[\\0\\,\\6\\]\r  (\\40\\ points, repère \\Roxy;s:Roxy\\)",
     "Roxy;t;1+cos(t);0  6;40;cp2"},
    {121, "cp3 courbe définie par Y=X^2-1, X décrivant [-1,1] (20 points, repère Roxy)",
     "\\cp3;s:cp3\\ courbe définie par Y=\\X^2-1;s:X\\, X décrivant [\\-1\\,\\1\\] (\\20\\ points, "
     "repère \\Roxy;s:Roxy\\)",
     "Roxy;X^2-1;-1  1;20;cp3"},
    {149, "u suite définie à partir de 0 par u(n)=n^2",
     "\\u;s:u\\ suite définie à partir de \\0\\ par \\u_(n)=n^2;s:n,u\\", "0;n^2;u"},
    {150, "s suite définie à partir de 0 par s(n)=2s(n-1)+1 et le premier terme 1",
     "\\s;s:s\\ suite définie à partir de \\0\\ par \\s_(n)=2s_(n-1)+1;s:n,s\\ et le premier terme "
     "\\1\\",
     "0;1;2s(n-1)+1;s"},
    {151, "p suite définie à partir de 0 par p(n)=p(n-1)+p(n-2) et les premiers termes 1 et 1",
     "\\p;s:p\\ suite définie à partir de \\0\\ par \\p_(n)=p_(n-1)+p_(n-2);s:n,p\\ et les "
     "premiers\r  termes \\1\\ et \\1\\",
     "0;1;1;p(n-1)+p(n-2);p"},
    {122, "gs graphe de la suite u sur [0,5] (repère Roxy)",
     "\\gs;s:gs\\ graphe de la suite \\u;s:u\\ sur [\\0\\,\\5\\] (repère \\Roxy;s:Roxy\\)",
     "Roxy;u;0  5;gs"},
    {152, "t2 translation transformant A en B",
     "\\t2;s:t2\\ translation transformant \\A;s:A\\ en \\B;s:B\\", "A;B;t2"},
    {153, "B3 image de C par la translation transformant A en B",
     "\\B3;s:B3\\ image de \\C;s:C\\ par la translation transformant \\A;s:A\\ en \\B;s:B\\",
     "A;B;C;B3"},
    {173, "d8 droite (CD)", "\\d8;s:d8\\ droite (\\C;s:C\\\\D;s:D\\)", "CD;d8"},
    {177, "B4 projeté de C sur (AB) parallèlement à (AD)",
     "\\B4;s:B4\\ projeté de \\C;s:C\\ sur (\\A;s:A\\\\B;s:B\\) parallèlement à "
     "(\\A;s:A\\\\D;s:D\\)",
     "AB;AD;C;B4"},
    {9, "Z1 point de coordonnées (AB,1) dans le repère Roxy (unité de longueur U3)",
     "\\Z1;s:Z1\\ point de coordonnées (\\dist(A,B)\\,\\1\\) dans le repère \\Roxy;s:Roxy\\\r  "
     "(unité de longueur \\U3;s:U3\\)",
     "Roxy;AB;1;Z1;U3"},
    {150,
     "r suite définie à partir de 0 par r(n)=r(n-1)+AB et le premier terme 1 (unité de longueur "
     "U3)",
     "\\r;s:r\\ suite définie à partir de \\0\\ par \\r_(n)=r_(n-1)+dist(A,B);s:n,r\\ et le "
     "premier terme\r  \\1\\ (unité de longueur \\U3;s:U3\\)",
     "0;1;r(n-1)+AB;r;U3"},
    {96, "af1 affichage du scalaire m1 (2 décimales)",
     "\\af1;s:af1\\ affichage du scalaire \\m1;s:m1\\ (\\2\\ décimales)", "m1;2;af1"},
    {97, "af2 affichage des coordonnées du point C (repère Roxy) (2 décimales)",
     "\\af2;s:af2\\ affichage des coordonnées du point \\C;s:C\\ (repère \\Roxy;s:Roxy\\) (\\2\\ "
     "décimales)",
     "Roxy;C;2;af2"},
    {98, "af3 affichage d'une équation de la droite (AB) (repère Roxy) (2 décimales)",
     "\\af3;s:af3\\ affichage d'une équation de la droite (\\A;s:A\\\\B;s:B\\) (repère "
     "\\Roxy;s:Roxy\\) (\\2\\ décimales)",
     "Roxy;AB;2;af3"},
    {99, "af4 affichage de l'équation réduite de la droite (AC) (repère Roxy) (2 décimales)",
     "\\af4;s:af4\\ affichage de l'équation réduite de la droite (\\A;s:A\\\\C;s:C\\) (repère "
     "\\Roxy;s:Roxy\\)\r  (\\2\\ décimales)",
     "Roxy;AC;2;af4"},
    {174, "af5 affichage de la longueur du segment [AB] (unité de longueur Uoxy) (2 décimales)",
     "\\af5;s:af5\\ affichage de la longueur du segment [\\A;s:A\\\\B;s:B\\] (unité de longueur "
     "\\Uoxy;s:Uoxy\\)\r  (\\2\\ décimales)",
     "Uoxy;AB;2;af5"},
    {175, "af6 affichage de l'aire du triangle ABC (unité de longueur Uoxy) (2 décimales)",
     "\\af6;s:af6\\ affichage de l'aire du triangle \\A;s:A\\\\B;s:B\\\\C;s:C\\ (unité de longueur "
     "\\Uoxy;s:Uoxy\\)\r  (\\2\\ décimales)",
     "Uoxy;ABC;2;af6"},
    {176, "af7 affichage d'une mesure (en degré) de l'angle BAC (2 décimales)",
     "\\af7;s:af7\\ affichage d'une mesure (en degré) de l'angle \\B;s:B\\\\A;s:A\\\\C;s:C\\ "
     "(\\2\\ décimales)",
     "degré;BAC;2;af7"},
    {178, "tx1 affichage du texte: Bonjour", "\\tx1;s:tx1\\ affichage du texte: Bonjour",
     "Bonjour;tx1"},
    {101, "db (touche B) dessin en bloc de c, [BC], (AB)",
     "\\db;s:db\\ (touche \\B\\) dessin en bloc de \\c;s:c\\, [\\B;s:B\\\\C;s:C\\], "
     "(\\A;s:A\\\\B;s:B\\)",
     "c, [BC], (AB);B;db"},
    {102, "de (touche E) dessin par étapes de A, B",
     "\\de;s:de\\ (touche \\E\\) dessin par étapes de \\A;s:A\\, \\B;s:B\\", "A, B;E;de"},
    {103, "tr (touche T) garder la trace de U1",
     "\\tr;s:tr\\ (touche \\T\\) garder la trace de \\U1;s:U1\\", "U1;T;tr"},
    {104, "aa (touche F) valeur(s) de 5 affectée(s) à n1",
     "\\aa;s:aa\\ (touche \\F\\) valeur(s) de \\5\\ affectée(s) à \\n1;s:n1\\", "n1;5;F;aa"},
    {105, "pm (touche M) position mémorisée de E, F",
     "\\pm;s:pm\\ (touche \\M\\) position mémorisée de \\E;s:E\\, \\F;s:F\\", "E, F;M;pm"},
    {106, "al (touche L) affectation aléatoire de E",
     "\\al;s:al\\ (touche \\L\\) affectation aléatoire de \\E;s:E\\", "E;L;al"},
    {107, "zo (touche Z) zoom sur le point A, rapport 2",
     "\\zo;s:zo\\ (touche \\Z\\) zoom sur le point \\A;s:A\\, rapport \\2\\", "A;2;Z;zo"},
    {113, "tx (touche X) garder à la demande la trace de U1",
     "\\tx;s:tx\\ (touche \\X\\) garder à la demande la trace de \\U1;s:U1\\", "U1;X;tx"},
    {114, "sp (touche P) sélection de E pour pilotage au clavier",
     "\\sp;s:sp\\ (touche \\P\\) sélection de \\E;s:E\\ pour pilotage au clavier", "E;P;sp"},
    {119, "qt (touche Q) quitter un mode trace", "\\qt;s:qt\\ (touche \\Q\\) quitter un mode trace",
     "Q;qt"},
    {25, "rp (touche R) répéter 10 fois: db (délai 100 ms)",
     "\\rp;s:rp\\ (touche \\R\\) répéter \\10\\ fois: \\db;s:db\\ (délai \\100\\ ms)",
     "db;10;100;R;rp"},
    {100, "it (touche I) itération: U1 en remplaçant A respectivement par U1",
     "\\it;s:it\\ (touche \\I\\) itération: \\U1;s:U1\\ en remplaçant \\A;s:A\\ respectivement par "
     "\\U1;s:U1\\",
     "U1;A;U1;I;it"},
};

class Phrases : public ::testing::Test {
protected:
    // Fails the test if the reading stopped at a line, because every row of kPhrases depends on
    // the whole fixture being read.
    void SetUp() override { ASSERT_EQ(lue.ligneArret, 0); }
    // Index of a named object in the fixture, or 0 when there is none.
    int Objet(std::string_view nom) { return ObjetDeNom(*lue.f, test::Cp(nom)); }

    test::FigureLue lue{test::Fixture("toutes_commandes.txt")};
};

TEST_F(Phrases, EveryConstructionCodeInTheThreeStyles) {
    const Figure& f = *lue.f;
    // Objects 1 to 8 are predefined, so object i pairs with kPhrases[i - 9]; requiring equal
    // counts keeps that index in range and the two lists in step.
    ASSERT_EQ(f.NombreObjets - 8, int(std::size(kPhrases)));
    std::set<int> codes;
    for (int i = 9; i <= f.NombreObjets; ++i) {
        const Phrase& p = kPhrases[i - 9];
        SCOPED_TRACE(p.simple);
        EXPECT_EQ(f.ObjetsFigure[i].CodeConstruction, p.code);
        codes.insert(p.code);
        // LigneDefinition puts CR LF at the start of every line, hence the prefix added to the
        // expected text.
        EXPECT_EQ(Utf8(LigneDefinition(f, i)), std::string("\r\n") + p.simple);
        // The reminder is compared whole, including the CR and two blanks where a long one was
        // broken, as in the rows for cp, p and af4.
        EXPECT_EQ(Utf8(PhraseObjetSansAttributs(f, i)), p.rappel);
        // marque starts true so the test can see DecritObjet write it: in the Analyse style it
        // must come back false. Interval bounds in this style are separated by two blanks, as in
        // "0  10".
        bool marque = true;
        EXPECT_EQ(Utf8(DecritObjet(f, i, StylePhrase::Analyse, marque)), p.analyse);
        EXPECT_FALSE(marque);
    }
    // Every code from 1 to 205 that LigneCommande accepts must be the code of some row, so a
    // construction the reader knows but this table lacks makes the test fail.
    for (int code = 1; code <= 205; ++code) {
        if (LigneCommande(std::uint8_t(code))) {
            EXPECT_TRUE(codes.count(code)) << "code " << code << " has no row";
        }
    }
}

TEST_F(Phrases, AnalysisExportGivesTheCountedList) {
    unsigned char texte[256] = {};
    // The object index is passed as one byte. ANALYSEOBJET writes a counted string: texte[0] is
    // the length and the bytes follow, here the same list as R2's row in kPhrases.
    ANALYSEOBJET(&*lue.f, std::uint8_t(Objet("R2")), texte);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(texte + 1), texte[0]), "AC;c;R1R2");
}

TEST_F(Phrases, PointOnALineGivenByOneObjectWritesItsNameAlone) {
    // d1 is a line given by a single object, so the written line names it alone, not as two point
    // names in parentheses as in J's row.
    EXPECT_EQ(ExecuteLigneFigure(*lue.f, "Z9 point libre sur la droite d1", 1, false), 0);
    EXPECT_EQ(LigneDefinition(*lue.f, Objet("Z9")), "\r\nZ9 point libre sur la droite d1");
}

TEST_F(Phrases, LoopedVariableIsMarkedInItsReminderOnly) {
    Figure& f = *lue.f;
    const int x = Objet("x1");
    // kDrapeauBit4 on a free real makes PilotageEnBoucle true. Only the reminder gains " (en
    // boucle)"; the definition line stays as it was read.
    ChangeDrapeau(kDrapeauBit4, true, f.ObjetsFigure[x]);
    ASSERT_TRUE(PilotageEnBoucle(f.ObjetsFigure[x]));
    EXPECT_EQ(Utf8(PhraseObjetSansAttributs(f, x)),
              "\\x1;s:x1\\ réel libre de [\\0\\,\\1\\] (en boucle)");
    EXPECT_EQ(Utf8(LigneDefinition(f, x)), "\r\nx1 réel libre de [0,1]");
    // marque starts false so the test can see the Rappel style set it for the looped variable.
    bool marque = false;
    DecritObjet(f, x, StylePhrase::Rappel, marque);
    EXPECT_TRUE(marque);
    // On a point the same flag says where its steps start, not a loop.
    const int h = Objet("H");
    ASSERT_EQ(f.ObjetsFigure[h].CodeConstruction, 4);
    // H is a point on a segment (code 4); the same flag there adds no loop mark and leaves marque
    // false.
    ChangeDrapeau(kDrapeauBit4, true, f.ObjetsFigure[h]);
    EXPECT_EQ(Utf8(PhraseObjetSansAttributs(f, h)).find("en boucle"), std::string::npos);
    DecritObjet(f, h, StylePhrase::Rappel, marque);
    EXPECT_FALSE(marque);
}

TEST_F(Phrases, MarksOfTheHostsRecallList) {
    Figure& f = *lue.f;
    const int e = Objet("E");
    // E is both blocked and not valid, and the expected reminder carries two marks: an "xx "
    // prefix and a trailing " (*)".
    ChangeDrapeau(kDrapeauBloque, true, f.ObjetsFigure[e]);
    f.ObjetsFigure[e].NonValide = true;
    EXPECT_EQ(PhraseObjet(f, e), "xx \\E;s:E\\ point libre (*)");
    unsigned char texte[256] = {};
    // PHRASEOBJET gives the same sentence as PhraseObjet, as a counted string with its length in
    // texte[0].
    PHRASEOBJET(&f, std::uint8_t(e), texte);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(texte + 1), texte[0]),
              "xx \\E;s:E\\ point libre (*)");
    const int b = Objet("B");
    // With kDrapeauRappelLimite the reminder shrinks to the marked name and one word: "point" for
    // B, and "vecteur" for vec(v), whose name carries no ";s:" part.
    ChangeDrapeau(kDrapeauRappelLimite, true, f.ObjetsFigure[b]);
    EXPECT_EQ(PhraseObjet(f, b), "\\B;s:B\\ point");
    const int v = Objet("vec(v)");
    ChangeDrapeau(kDrapeauRappelLimite, true, f.ObjetsFigure[v]);
    EXPECT_EQ(PhraseObjet(f, v), "\\vec(v)\\ vecteur");
}

TEST_F(Phrases, LongCommandListsAreRemindedWithPlainNames) {
    std::string liste = "A";
    for (const char* nom : {"B", "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "L",  "M",
                            "N", "O1", "P1", "Q1", "R1", "R2", "S1", "T1", "T2", "T3", "U1"})
        liste += std::string(", ") + nom;
    // 23 names joined by ", " make the reminder list plain: the test finds "dessin en bloc de A,
    // B, C" in it and no marked A.
    ASSERT_EQ(ExecuteLigneFigure(*lue.f, "bl (touche K) dessin en bloc de " + liste, 1, false), 0);
    const std::string rappel = PhraseObjetSansAttributs(*lue.f, Objet("bl"));
    EXPECT_NE(rappel.find("dessin en bloc de A, B, C"), std::string::npos) << rappel;
    EXPECT_EQ(rappel.find("\\A;s:A\\"), std::string::npos) << rappel;
    // The marked names are kept up to 150 characters joined.
    const struct {
        const char* nom;
        const char* liste;
        bool marque;
    } bornes[] = {
        {"b1", "A, B, C, D, E, F, G, H, I, J, L, M, O1, P1, Q1, R1", true},
        {"b2", "A, B, C, D, E, F, O1, P1, Q1, R1, R2, S1, T1, T2, T3", false},
    };
    for (const auto& b : bornes) {
        SCOPED_TRACE(b.liste);
        ASSERT_EQ(
            ExecuteLigneFigure(
                *lue.f, std::string(b.nom) + " (touche K) dessin en bloc de " + b.liste, 1, false),
            0);
        const std::string r = PhraseObjetSansAttributs(*lue.f, Objet(b.nom));
        EXPECT_EQ(r.find("\\A;s:A\\, \\B;s:B\\") != std::string::npos, b.marque) << r;
    }
}

TEST(Rappels, PredefinedObjects) {
    // Reads a figure made only of its predefined objects 1 to 8. In the expected reminders o, ox,
    // oy, vec(i) and vec(j) are bare, with no ";s:" part, while Roxy, Uoxy and time carry one.
    test::FigureLue lue("Figure Quelvar");
    const char* attendus[] = {
        "\\o\\ origine du repère \\Roxy;s:Roxy\\",
        "\\ox\\ droite portant l'axe des abscisses de \\Roxy;s:Roxy\\",
        "\\oy\\ droite portant l'axe des ordonnées de \\Roxy;s:Roxy\\",
        "\\Roxy;s:Roxy\\ repère orthonormal",
        "\\vec(i)\\ premier vecteur de base de \\Roxy;s:Roxy\\",
        "\\vec(j)\\ second vecteur de base de \\Roxy;s:Roxy\\",
        "\\Uoxy;s:Uoxy\\ unité de longueur liée au repère \\Roxy;s:Roxy\\",
        "\\time;s:time\\ représente l'heure (en secondes)",
    };
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(Utf8(PhraseObjetSansAttributs(*lue.f, i)), attendus[i - 1]);
}

TEST(Rappels, BrokenAtBlanksOutsideParenthesesPast77Columns) {
    struct Cas {
        std::string phrase;
        std::string attendue;
    };
    // a77 ends in a blank-separated word, so a break just after it leaves a first line of exactly
    // 77 visible columns.
    const std::string a77 = std::string(70, 'a') + " bbbbbb";  // 77 columns
    const std::string cent = a77 + " " + std::string(22, 'c'); // 100 characters
    // parentheses has one blank outside the parentheses, at column 51, and others inside them;
    // apres is the text from that blank on, so the expected result replaces that blank with CR
    // plus two blanks.
    const std::string parentheses = std::string(50, 'a') + " (" + std::string(30, 'b') + " x) yy";
    const std::string apres = " (" + std::string(30, 'b') + " x) yy";
    // cent has 100 characters and stays whole. One more character makes 101, and the blank after
    // column 77 becomes CR plus two blanks, leaving 23 c on the second line.
    const Cas cas[] = {
        {cent, cent},
        {cent + "c", a77 + "\r  " + std::string(23, 'c')},
        // The blank inside the parentheses is no break: the last one before them is.
        {parentheses + " " + std::string(30, 'z'),
         std::string(50, 'a') + "\r " + apres + " " + std::string(30, 'z')},
        // Markup and formula lists count for the 100 characters, not for the columns.
        {"\\" + std::string(60, 'a') + ";s:" + std::string(40, 'q') + "\\ " + std::string(10, 'b'),
         "\\" + std::string(60, 'a') + ";s:" + std::string(40, 'q') + "\\ " + std::string(10, 'b')},
    };
    for (const Cas& c : cas) {
        std::string s = c.phrase;
        // CoupeLignesRappel changes the string in place, so the copy s is what gets compared.
        CoupeLignesRappel(s);
        EXPECT_EQ(s, c.attendue);
    }
    // No blank outside parentheses within the first 78 columns: the first one after.
    std::string long_ = "(" + std::string(90, 'a') + ") b " + std::string(20, 'c');
    CoupeLignesRappel(long_);
    // With no usable blank within the first 78 columns, the blank right after the parenthesis is
    // the one replaced.
    EXPECT_EQ(long_, "(" + std::string(90, 'a') + ")\r  b " + std::string(20, 'c'));
}

// An object made by a prototype is written through the prototype's interface
// sentence, and the figure text starts with the prototype's block.
TEST(Prototypes, ObjectsAndBlocksAreWrittenThroughTheTable) {
    // Only table's address is used here, to make f->Prototypes non-null when the figure text is
    // written.
    static int table;
    // The lambda answers for prototype index 2 only and returns false for any other. Groupes and
    // ModeleEcrit fill the written sentence: in the expected line, #1 becomes M and #2 and #3
    // become A and B.
    ServicePrototypes().DecritPrototype = [](const Figure&, std::uint8_t k,
                                             DescriptionPrototype& p) {
        if (k != 2)
            return false;
        p.Titre = "Milieu";
        // The literal is split after the hex escape so the following 'b', itself a hex digit, is
        // not read as part of the escape.
        p.Definition = "D\xE9" "but de Milieu\r\n...\r\nFin de Milieu";
        p.NombreDonnes = 2;
        p.GenresObjets = {0, 1, 1};
        p.PositionsDonnes = {0, 1, 2};
        p.Groupes = "3;1;2";
        p.ModeleEcrit = "#1 milieu de #2 et #3";
        return true;
    };
    test::FigureDeTest f;
    const int a = f.Ajoute(1, 9, "A", {0, 0});
    const int b = f.Ajoute(1, 9, "B", {2, 0});
    // M is added with a and b as parents and then given IndicePrototype 2, which sends its
    // sentences through the DecritPrototype above.
    const int m = f.Ajoute(1, 0, "M", {1, 0}, {a, b});
    f->ObjetsFigure[std::size_t(m)].IndicePrototype = 2;
    EXPECT_EQ(LigneDefinition(*f, m), "\r\nM milieu de A et B");
    EXPECT_EQ(PhraseObjetSansAttributs(*f, m), "\\M;s:M\\ milieu de \\A;s:A\\ et \\B;s:B\\");
    bool marque = false;
    // The analysis list gives the givens in group order and then the object: "A;B;M".
    EXPECT_EQ(DecritObjet(*f, m, StylePhrase::Analyse, marque), "A;B;M");
    // With a non-null Prototypes, the figure text carries the prototype's Definition block right
    // after the "version: 2" line, followed by blank lines before "Position".
    f->Prototypes = reinterpret_cast<TablePrototypes*>(&table);
    std::string texte;
    ASSERT_EQ(TexteFigure(*f, texte), 0);
    EXPECT_NE(texte.find("version: 2\r\nD\xE9" "but de Milieu\r\n...\r\nFin de Milieu\r\n\r\n\r\nPosition"),
              std::string::npos)
        << texte;
    // Both are put back, so later tests see a figure without a table and the language's own
    // prototype service.
    f->Prototypes = nullptr;
    ServicePrototypes() = PrototypesDuLangage();
}

// The formula library measures and draws the reminder it is given.
TEST(Rappels, HeightAndDrawingGoThroughTheFormulaLibrary) {
    // The replacement lambdas capture nothing, so what they receive is kept in these statics for
    // the checks below.
    static std::string mesure, dessine;
    static double xy[2];
    static std::uint8_t octets[4];
    // The formula services are saved here and assigned back at the end, so later tests run with
    // the services they had before.
    const ServicesFormules ancien = Formules();
    // Encombrement receives the reminder as a counted string and answers 1.5 above, 2.25 below and
    // a width of 30; HAUTEURRAPPEL returns 3.75 = 1.5 + 2.25, so the width plays no part in the
    // height.
    Formules().Encombrement = [](const unsigned char* t, double* dessus, double* dessous,
                                 double* largeur, std::uint8_t* ok) {
        mesure.assign(reinterpret_cast<const char*>(t + 1), t[0]);
        *dessus = 1.5, *dessous = 2.25, *largeur = 30, *ok = 1;
    };
    Formules().Dessine = [](HDC, const unsigned char* t, double x, double y, std::uint8_t a,
                            std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        dessine.assign(reinterpret_cast<const char*>(t + 1), t[0]);
        xy[0] = x, xy[1] = y;
        octets[0] = a, octets[1] = b, octets[2] = c, octets[3] = d;
    };
    test::FigureLue lue("Figure Quelvar");
    EXPECT_DOUBLE_EQ(HAUTEURRAPPEL(&*lue.f, 4), 3.75);
    // Object 4 is Roxy, and the library is given its reminder in code page 1252, which is why no
    // Utf8 conversion is applied here.
    EXPECT_EQ(mesure, "\\Roxy;s:Roxy\\ rep\xE8re orthonormal");
    // DESSINERAPPEL hands Dessine the same reminder, the position (10, 20) and the four bytes
    // unchanged; a null HDC is enough because the stub draws nothing.
    DESSINERAPPEL(nullptr, &*lue.f, 4, 10, 20, 1, 2, 3, 4);
    EXPECT_EQ(dessine, mesure);
    EXPECT_EQ(xy[0], 10);
    EXPECT_EQ(xy[1], 20);
    EXPECT_EQ(std::vector<int>(octets, octets + 4), (std::vector<int>{1, 2, 3, 4}));
    Formules() = ancien;
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// Four free points, objects 9 to 12, that every case builds on.
const char kPoints[] = "A point libre\nB point libre\nC point libre\nD point libre\n";

// Small figures, one object looked at in each: its definition line, its
// analysis list and a piece of its reminder; every figure text reads back
// to the same text.
TEST(PhrasesCas, SentencesOfSmallFiguresCaseByCase) {
    const struct {
        const char* figure; // after the four free points A, B, C, D
        const char* objet;
        const char* simple;             // nullptr: not checked
        const char* analyse;            // nullptr: not checked
        const char* rappel;             // a piece of the reminder; nullptr: not checked
        const char* interdit = nullptr; // an object made access-forbidden first
    } cas[] = {
        {"c cercle de centre A passant par B\n"
         "J point d'intersection 2 de la droite (AB) et du cercle c\n",
         "J", "J point d'intersection 2 de la droite (AB) et du cercle c", "AB;c;J", "\\2\\"},
        {"c cercle de centre A passant par B\n"
         "I point d'intersection 1 de la droite (AB) et du cercle c\n"
         "J point d'intersection 2 de la droite (AB) et du cercle c\n",
         "J", nullptr, "AB;c;J", nullptr, "I"},
        {"c cercle de centre A passant par B\n"
         "I1 point d'intersection 1 de la droite (AB) et du cercle c\n"
         "I2 point d'intersection 2 de la droite (AB) et du cercle c\n",
         "I2", nullptr, "AB;c;I1I2", nullptr},
        // The variant with a unit has no blank after "fonction:".
        {"f fonction: x|->x*AB (unité de longueur Uoxy)\n", "f",
         "f fonction:x|->x*AB (unité de longueur Uoxy)", "x;x*AB;f;Uoxy", nullptr},
        {"b (touche ESPACE) dessin en bloc de A\n", "b", "b (touche ESPACE) dessin en bloc de A",
         "A;ESPACE;b", "(touche \\ESPACE\\)"},
        {"b (touche CTRL-A) dessin en bloc de A\n", "b", "b (touche CTRL-A) dessin en bloc de A",
         nullptr, "(touche \\CTRL-A\\)"},
        {"b (touche AUCUNE) dessin en bloc de A\n", "b", "b (touche AUCUNE) dessin en bloc de A",
         nullptr, nullptr},
        {"Demi-droite [AB)\nSegment [CD]\nb (touche B) dessin en bloc de [AB), [CD], A\n", "b",
         "b (touche B) dessin en bloc de [AB), [CD], A", "[AB), [CD], A;B;b", nullptr},
        {"k réel libre de [0,10]\n"
         "a (touche A) valeur(s) de 2, C affectée(s) à k, D\n",
         "a", "a (touche A) valeur(s) de 2, C affectée(s) à k, D", nullptr, nullptr},
        {"t affichage du texte: Bonjour; x\n", "t", "t affichage du texte: Bonjour; x", nullptr,
         nullptr},
        {"g fonction: x|->2*x\n"
         "f courbe définie par Y=g(X), X décrivant [-2,2] (50 points, repère Roxy)\n",
         "f", "f courbe définie par Y=g(X), X décrivant [-2,2] (50 points, repère Roxy)", nullptr,
         "\\g(X);s:X;f:g\\"},
        {"k réel libre de [0,10]\n"
         "f courbe définie par Y=k*X, X décrivant [-2,2] (50 points, repère Roxy)\n",
         "f", "f courbe définie par Y=k*X, X décrivant [-2,2] (50 points, repère Roxy)", nullptr,
         "\\k*X;s:X,k\\"},
        {"u suite définie à partir de 0 par u(n)=u(n-1)^2 et le premier terme 2\n", "u",
         "u suite définie à partir de 0 par u(n)=u(n-1)^2 et le premier terme 2", "0;2;u(n-1)^2;u",
         "\\u_(n)=(u_(n-1))^2;s:n,u\\"},
        {"w suite définie à partir de 0 par w(n)=2*n+1\n", "w",
         "w suite définie à partir de 0 par w(n)=2*n+1", "0;2*n+1;w", nullptr},
        {"P' image de A par la rotation de centre D et d'angle BAC\n", "P'",
         "P' image de A par la rotation de centre D et d'angle BAC", "D;BAC;A;P'", nullptr},
        {"d droite parallèle à (AB) passant par C\nP point libre sur la droite d\n", "P",
         "P point libre sur la droite d", "d;P", nullptr},
        // Two point letters side by side are their distance.
        {"f courbe définie par Y=AB*X, X décrivant [-2,2] (50 points, repère Roxy) (unité de "
         "longueur Uoxy)\n",
         "f",
         "f courbe définie par Y=AB*X, X décrivant [-2,2] (50 points, repère Roxy) (unité de "
         "longueur Uoxy)",
         nullptr, "\\dist(A,B)*X;s:X\\"},
        // A sequence in another's formula is marked as a sequence.
        {"u suite définie à partir de 0 par u(n)=u(n-1)+2 et le premier terme 1\n"
         "v suite définie à partir de 0 par v(n)=u(n)+1\n",
         "v", "v suite définie à partir de 0 par v(n)=u(n)+1", "0;u(n)+1;v",
         "\\v_(n)=u_(n)+1;s:n,v,u\\"},
        // A displayed text that looks like a placeholder is written as it is.
        {"T affichage du texte: #2\n", "T", "T affichage du texte: #2", "#2;T", nullptr},
        {"a réel libre\nT affichage du texte: a vaut val(a,2)\n", "T",
         "T affichage du texte: a vaut val(a,2)", "a vaut val(a,2);T",
         "affichage du texte: a vaut val(\\a;s:a\\,\\2\\)"},
        // The partner of an intersection point has the same line and circle,
        // and is the other one of the two.
        {"c cercle de centre A passant par B\nc2 cercle de centre B passant par C\n"
         "I point d'intersection 1 de la droite (AB) et du cercle c2\n"
         "J point d'intersection 2 de la droite (AB) et du cercle c\n",
         "J", nullptr, "AB;c;J", nullptr},
        {"c cercle de centre A passant par B\n"
         "I point d'intersection 1 de la droite (CD) et du cercle c\n"
         "J point d'intersection 2 de la droite (AB) et du cercle c\n",
         "J", nullptr, "AB;c;J", nullptr},
        {"c cercle de centre A passant par B\n"
         "I point d'intersection 2 de la droite (AB) et du cercle c\n"
         "J point d'intersection 2 de la droite (AB) et du cercle c\n",
         "J", nullptr, "AB;c;J", nullptr},
        {"c cercle de centre A passant par B\nc2 cercle de centre B passant par C\n"
         "I point d'intersection 1 des cercles c2 et c\n"
         "K point d'intersection 1 des cercles c et c2\n"
         "J point d'intersection 2 des cercles c et c2\n",
         "J", nullptr, "c;c2;KJ", nullptr},
        // ox and oy are bare formulas, o is a scalar like any point.
        {"M point libre sur la droite ox\n", "M", "M point libre sur la droite ox", "ox;M",
         "\\M;s:M\\ point libre sur la droite \\ox\\"},
        {"k cercle de centre o passant par A\n", "k", "k cercle de centre o passant par A", "o;A;k",
         "cercle de centre \\o;s:o\\ passant"},
        {"h demi-plan ouvert limité par la droite (AB) et contenant C\n", "h",
         "h demi-plan ouvert limité par la droite (AB) et contenant C", "ouvert;AB;C;h", nullptr},
        {"G barycentre de (A,1)\n", "G", "G barycentre de (A,1)", "(A,1);G", nullptr},
        // The other sentence of a homothety is written with the first one.
        {"P image de C par l'homothétie de centre D telle que A donne B\n", "P",
         "P image de C par l'homothétie de centre D transformant A en B", "D;A;B;C;P", nullptr},
        {"I milieu du segment [AB]\nJ milieu du segment [BC]\n"
         "it (touche a) itération: I, J en remplaçant A, B respectivement par I, J\n",
         "it", "it (touche A) itération: I, J en remplaçant A, B respectivement par I, J",
         "I, J;A, B;I, J;A;it", nullptr},
        {"c3 (touche k) valeur(s) de C, D affectée(s) à A, B\n", "c3",
         "c3 (touche K) valeur(s) de C, D affectée(s) à A, B", "A, B;C, D;K;c3", nullptr},
        // The unit closes the variants after every other parenthesis.
        {"G barycentre de (A,1) (B,AB) (unité de longueur Uoxy)\n", "G",
         "G barycentre de (A,1) (B,AB) (unité de longueur Uoxy)", "(A,1) (B,AB);G;Uoxy", nullptr},
        {"P image de A dans la similitude (centre D angle 90 (degré) rapport AB (unité de "
         "longueur Uoxy))\n",
         "P",
         "P image de A dans la similitude (centre D angle 90 (degré) rapport AB (unité de longueur "
         "Uoxy))",
         "degré;D;90;AB;A;P;Uoxy", nullptr},
        // Formulas: squares, distances, the order of the scalars.
        {"a réel libre\nf fonction: x|->x²+a\n", "f", "f fonction: x|->x²+a", "x;x²+a;f",
         "\\x^2+a;s:x,a\\"},
        {"f fonction: x|->x+ABCD\n", "f", nullptr, nullptr, "\\x+dist(A,B)dist(C,D);s:x\\"},
        {"f fonction: x|->xAB\n", "f", nullptr, nullptr, "\\xdist(A,B);s:x\\"},
        {"a réel libre\nb réel libre\nf fonction: x|->b*x+a\n", "f", nullptr, nullptr,
         "\\b*x+a;s:x,b,a\\"},
        {"u suite définie à partir de 0 par u(n)=n+1\nf fonction: x|->x+u(2)^2\n", "f",
         "f fonction: x|->x+u(2)^2", nullptr, "\\x+(u_(2))^2;s:x,u\\"},
        {"a réel libre\nd droite d'équation aX+Y=1 (repère Roxy)\n", "d",
         "d droite d'équation aX+Y=1 (repère Roxy)", "Roxy;aX+Y=1;d", "\\aX+Y=1;s:X,Y,a\\"},
        {"a réel libre\nu suite définie à partir de 0 par u(n)=a*u(n-1) et le premier terme 1\n",
         "u", nullptr, "0;1;a*u(n-1);u", "\\u_(n)=a*u_(n-1);s:n,u,a\\"},
        {"a réel libre\n"
         "P courbe en polaires: rho=1+a*t, t décrivant [0,6] (100 points, repère Roxy)\n",
         "P", "P courbe en polaires: rho=1+a*t, t décrivant [0,6] (100 points, repère Roxy)",
         "Roxy;t;1+a*t;0  6;100;P", "\\1+a*~q;s:~q,a\\"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.figure);
        // The figure text is built with TexteFigureDe and read; ligneArret 0 means no line stopped
        // the reading.
        test::FigureLue lue(test::TexteFigureDe(std::string(kPoints) + c.figure));
        ASSERT_EQ(lue.ligneArret, 0);
        // The written text must read back without error and write out identically, so every
        // sentence form checked here is one the reader accepts again.
        const std::string ecrit = lue.Texte();
        {
            test::FigureLue relue(ecrit);
            ASSERT_EQ(relue.ligneArret, 0);
            EXPECT_EQ(relue.Texte(), ecrit);
        }
        Figure& f = *lue.f;
        // The access-forbidden flag is set after the text has been written, so it changes only the
        // sentences checked next.
        if (c.interdit)
            ChangeDrapeau(kDrapeauAccesInterdit, true,
                          f.ObjetsFigure[ObjetDeNom(f, test::Cp(c.interdit))]);
        const int i = ObjetDeNom(f, test::Cp(c.objet));
        ASSERT_NE(i, 0);
        // The definition line is in the writer's own form, not the form read: "touche a" comes
        // back as "touche A", "telle que A donne B" as "transformant A en B", and "fonction:"
        // followed by a unit loses its blank.
        if (c.simple) {
            EXPECT_EQ(Utf8(LigneDefinition(f, i)), std::string("\r\n") + c.simple);
        }
        bool marque = true;
        // For intersection points, the analysis names the pair, as in I1I2 or KJ, when the partner
        // has the same line and circle and the other index. Otherwise, or when the partner is
        // access-forbidden, only the point's own name appears, as in "AB;c;J".
        const std::string analyse = Utf8(DecritObjet(f, i, StylePhrase::Analyse, marque));
        if (c.analyse) {
            EXPECT_EQ(analyse, c.analyse);
        }
        EXPECT_FALSE(marque);
        // rappel is only a piece of the reminder. The rows show formulas rewritten: x² as x^2, AB
        // as dist(A,B), u(2)^2 as (u_(2))^2, and the scalars listed after the variable in order of
        // appearance, as in "s:x,b,a".
        if (c.rappel) {
            const std::string rappel = Utf8(PhraseObjetSansAttributs(f, i));
            EXPECT_NE(rappel.find(c.rappel), std::string::npos) << rappel;
        }
    }
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// One prototype case: groupes and modele go into the description, and donnes is the given count;
// simple is the expected definition line, and analyse the expected analysis list, or nullptr when
// it is not checked.
struct CasPrototype {
    const char* groupes;
    const char* modele;
    std::uint8_t genre1; // genre of the first given
    int donnes;
    const char* simple;
    const char* analyse;
};
// The DecritPrototype lambda captures nothing, so it reads the current row through this pointer;
// the loop sets the pointer before each figure is built.
const CasPrototype* casPrototype = nullptr;

TEST(PrototypesCas, InterfaceSentencesFilledFromTheGroupMap) {
    ServicePrototypes().DecritPrototype = [](const Figure&, std::uint8_t k,
                                             DescriptionPrototype& p) {
        if (k != 1)
            return false;
        p.Titre = "Essai";
        p.NombreDonnes = std::uint8_t(casPrototype->donnes);
        p.GenresObjets = {0, casPrototype->genre1, 1};
        p.PositionsDonnes = {0, 1, 2};
        p.Groupes = casPrototype->groupes;
        p.ModeleEcrit = casPrototype->modele;
        return true;
    };
    const CasPrototype cas[] = {
        {"3;1;2", "#1 milieu2 de #2 et #3", 1, 2, "M milieu2 de A et B", "A;B;M"},
        {"3;1;2", "#1 de #2 et encore #2", 1, 2, "M de A et encore A", nullptr},
        {"3", "#1 de #2 et #3", 1, 2, "M de #2 et #3", nullptr},
        {"2;1", "#1 sur #2", 3, 1, "M sur (AB)", "AB;M"},
        {"1;3;2", "#1", 1, 2, "A;M;B", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.modele);
        // The pointer must name this row before LigneDefinition runs, since the lambda reads
        // groupes, modele, genre1 and donnes through it.
        casPrototype = &c;
        test::FigureDeTest f;
        const int a = f.Ajoute(1, 9, "A", {0, 0});
        const int b = f.Ajoute(1, 9, "B", {2, 0});
        const int m = f.Ajoute(1, 0, "M", {1, 0}, {a, b});
        // IndicePrototype 1 is the only index the lambda answers for.
        f->ObjetsFigure[std::size_t(m)].IndicePrototype = 1;
        // The rows show how the template is filled: with the group map "3" alone, #2 and #3 stay
        // as they are written; #2 used twice repeats A; with genre 3 and a single given, A and B
        // appear together as "(AB)", and as "AB" in the analysis.
        EXPECT_EQ(LigneDefinition(*f, m), std::string("\r\n") + c.simple);
        if (c.analyse) {
            bool marque = false;
            EXPECT_EQ(DecritObjet(*f, m, StylePhrase::Analyse, marque), c.analyse);
        }
    }
    // The language's own prototype service is put back for the tests that follow.
    ServicePrototypes() = PrototypesDuLangage();
}

} // namespace
} // namespace kormila

namespace kormila {
namespace {

// A command over more objects than a 255-character sentence holds is written
// whole: cut, its figure text would lose objects. A line too long for the
// reader then stops the writing with its message rather than a cut text. A
// list read without blanks is written with them, and so can outgrow its line.
TEST(PhrasesLongues, ADefinitionLongerThanASentenceIsNotCut) {
    std::string points, liste;
    // NomNumerote builds 48 point names for n = 10 to 57, and they are joined by commas with no
    // blanks.
    for (int n = 10; n < 58; ++n) {
        const std::string nom = test::NomNumerote('P', n);
        points += nom + " point libre\n";
        liste += (liste.empty() ? "" : ",") + nom;
    }
    const std::string lue = "bl (touche K) dessin en bloc de " + liste;
    // The line as read fits the reader's limit, so the figure loads.
    ASSERT_LE(lue.size(), kLongueurMaxLigneTexte);
    test::FigureLue figure(test::TexteFigureDe(points + lue));
    ASSERT_EQ(figure.ligneArret, 0);
    const int bl = ObjetDeNom(*figure.f, "bl");
    ASSERT_NE(bl, 0);
    const std::string ligne = LigneDefinition(*figure.f, bl);
    std::string ecrite = liste;
    // Inserts a blank after each comma; k += 2 steps past the comma and the new blank, so the next
    // search starts after them.
    for (std::size_t k = 0; (k = ecrite.find(',', k)) != std::string::npos; k += 2)
        ecrite.insert(k + 1, " ");
    EXPECT_EQ(ligne, "\r\nbl (touche K) dessin en bloc de " + ecrite);
    // More than 257 characters means the line is longer than CR LF plus 255, so it was not cut to
    // one sentence.
    EXPECT_GT(ligne.size(), 257u);
    // Writing the whole figure then stops: the text is empty and the error is kLigneNonEcrite,
    // because the written line is too long for the reader.
    EXPECT_EQ(figure.Texte(), "");
    EXPECT_EQ(figure.erreur, kLigneNonEcrite);
}

// The export fills a counted string: a longer list is cut to its 255 bytes,
// an object it cannot describe gives an empty one.
TEST(PhrasesLongues, TheAnalysisExportStaysWithinItsCountedString) {
    std::string points, liste;
    // 54 names, for n = 10 to 63, make an analysis list longer than 255 bytes.
    for (int n = 10; n < 64; ++n) {
        const std::string nom = test::NomNumerote('P', n);
        points += nom + " point libre\n";
        liste += (liste.empty() ? "" : ",") + nom;
    }
    test::FigureLue figure(
        test::TexteFigureDe(points + "bl (touche K) dessin en bloc de " + liste));
    ASSERT_EQ(figure.ligneArret, 0);
    const int bl = ObjetDeNom(*figure.f, "bl");
    ASSERT_NE(bl, 0);
    bool marque = false;
    const std::string entiere = DecritObjet(*figure.f, bl, StylePhrase::Analyse, marque);
    ASSERT_GT(entiere.size(), 255u);
    // 300 bytes leave room past the 256 the export may write. The objects tried are bl, 0, the
    // predefined 1, 3 and 8, and one past the last, NombreObjets + 1 = 64.
    unsigned char texte[300];
    for (const int objet : {bl, 0, 1, 3, 8, figure.f->NombreObjets + 1}) {
        SCOPED_TRACE(objet);
        // The 0xAA fill makes any byte written past texte[255] visible.
        std::fill(std::begin(texte), std::end(texte), 0xAA);
        ANALYSEOBJET(&*figure.f, std::uint8_t(objet), texte);
        // Only bl has a description, cut to its first 255 bytes, the most a one-byte count can
        // give; every other index gives length 0.
        const std::string attendu = objet == bl ? entiere.substr(0, 255) : "";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(texte + 1), texte[0]), attendu);
        EXPECT_EQ(texte[256], 0xAA);
    }
}

} // namespace
} // namespace kormila
