#pragma once
// A figure text of the file's full size (250 objects and a comment up to 60,000
// bytes), for the benchmarks that read, file or open whole figures.
#include <string>

#include "core/codepage.h"
#include "figure_fixture.h"

namespace kormila::bench {

// A figure of 242 objects, each with its attribute line and the free points
// with their parameters, then a comment up to the file's 60,000 bytes.
inline std::string TexteFigureComplet(std::size_t& phrases) {
    std::string t = "Figure Quelvar\r\nNuméro de version: 2\r\n";
    auto ligne = [&](const std::string& l) { t += l + "\r\n"; };
    auto attributs = [&](const std::string& nom) {
        ligne("   Objet dessinable " + nom +
              ", particularités: rouge, tireté, trait épais, nom au-dessus, marque fine");
    };
    for (int i = 0; i < 60; ++i) {
        const std::string p = test::NomNumerote('P', i);
        ligne(p + " point libre");
        attributs(p);
        ligne("   Objet libre " + p + ", paramètres: " + std::to_string(i % 13) + ".123456789, " +
              std::to_string(i / 13) + ".987654321");
    }
    for (int i = 0; i < 182; ++i) {
        const std::string a = test::NomNumerote('P', i % 60),
                          b = test::NomNumerote('P', (i + 1 + (i / 60) * 7) % 60);
        const std::string n = std::to_string(i);
        switch (i % 3) {
        case 0:
            ligne("Segment [" + a + b + "]");
            break;
        case 1:
            ligne("c" + n + " cercle de centre " + a + " passant par " + b);
            attributs("c" + n);
            break;
        default:
            ligne("M" + n + " milieu du segment [" + a + b + "]");
            attributs("M" + n);
            break;
        }
    }
    ligne("Position de Roxy: Xmin: -10, Xmax: 10, Ymax: 5");
    ligne("Objets protégés: P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, P12");
    ligne("Sélection pour trace: M2, M5, M8, M11, M14, M17, M20, M23, M26, M29");
    ligne("Options interdites: 2-1-1, 5-9, 6-8");
    phrases = t.size();
    ligne("Commentaire");
    while (t.size() < 60000 - 40)
        ligne("Une ligne de commentaire de la figure.");
    ligne("Fin de la figure");
    return core::from_utf8_lossy(core::CodePage::Cp1252, t);
}

} // namespace kormila::bench
