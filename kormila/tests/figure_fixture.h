#pragma once
// A reset figure with a stand-in for the view's framing, and a way to append
// user objects straight into the pools.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kormila/figure.h"
#include "services.h"
#include "style.h"

namespace kormila::test {

// Puts a service table back as the library bound it when it was loaded: a
// test's stand-ins end with the test, and the next test still finds the
// library's own entries.
template <class Table> class GardeServices {
public:
    explicit GardeServices(Table& table) : table_(table), avant_(table) {}
    ~GardeServices() { table_ = avant_; }
    GardeServices(const GardeServices&) = delete;
    GardeServices& operator=(const GardeServices&) = delete;

private:
    Table& table_;
    Table avant_;
};

// A counted string in a 256-byte buffer, as the exports take a name.
inline std::vector<unsigned char> CompteDe(std::string_view s) {
    std::vector<unsigned char> c(256);
    c[0] = static_cast<unsigned char>(s.size());
    std::memcpy(c.data() + 1, s.data(), s.size());
    return c;
}

// A name made of a letter and a number, built by appending: GCC 12 takes
// "P" + std::to_string(n) for an overlapping copy once it is optimised.
inline std::string NomNumerote(char lettre, long numero) {
    return std::string(1, lettre).append(std::to_string(numero));
}

// The view's framing, as the figure window computes it.
inline void CadrageDeTest(Figure& f) {
    f.UniteReference = std::min(f.LargeurFenetre, f.HauteurFenetre) / 200.0;
    f.Echelle = f.Cadrage[0] * f.UniteReference;
    f.OrigineX = f.Cadrage[1] * f.UniteReference + f.LargeurFenetre / 2.0;
    f.OrigineY = f.Cadrage[2] * f.UniteReference + f.HauteurFenetre / 2.0;
    const int roxy = f.ObjetsFigure[4].IndiceValeur;
    f.PoolValeurs[roxy + 6] = -f.OrigineX / f.Echelle;
    f.PoolValeurs[roxy + 7] = (f.LargeurFenetre - f.OrigineX) / f.Echelle;
    f.PoolValeurs[roxy + 8] = (f.OrigineY - f.HauteurFenetre) / f.Echelle;
    f.PoolValeurs[roxy + 9] = f.OrigineY / f.Echelle;
}

// Appends object NombreObjets + 1 straight into the pools and returns its number.
inline int AjouteObjet(Figure& f, std::uint8_t genre, std::uint8_t code, std::string_view texte,
                       std::initializer_list<Real6> valeurs,
                       std::initializer_list<int> antecedents = {}) {
    const int i = ++f.NombreObjets;
    auto& o = f.ObjetsFigure[static_cast<std::size_t>(i)];
    o = ObjetFigure{};
    o.GenreObjet = genre;
    o.CodeConstruction = code;
    o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
    o.LongueurNom = static_cast<std::uint8_t>(texte.size());
    for (char c : texte)
        f.PoolNoms[++f.NomsUtilises] = c;
    o.IndiceValeur = static_cast<std::uint16_t>(f.ValeursUtilisees + 1);
    o.NombreValeurs = static_cast<std::uint8_t>(valeurs.size());
    for (Real6 v : valeurs)
        f.PoolValeurs[++f.ValeursUtilisees] = v;
    o.DebutAntecedents = static_cast<std::uint16_t>(f.AntecedentsUtilises + 1);
    o.NombreAntecedents = static_cast<std::uint8_t>(antecedents.size());
    for (int a : antecedents)
        f.PoolAntecedents[++f.AntecedentsUtilises] = static_cast<std::uint8_t>(a);
    return i;
}

class FigureDeTest {
public:
    FigureDeTest() {
        Vue() = {}; // the model's tests run without the view
        Vue().CalculeCadrage = &CadrageDeTest;
        InitFenetreFigure(*f);
    }
    ~FigureDeTest() {
        if (f->Prototypes && ServicePrototypes().LibereTablePrototypes)
            ServicePrototypes().LibereTablePrototypes(*f);
        LibereBlocPoints(*f);
    }
    FigureDeTest(const FigureDeTest&) = delete;
    FigureDeTest& operator=(const FigureDeTest&) = delete;

    Figure& operator*() { return *f; }
    Figure* operator->() { return f.get(); }

    // Appends object NombreObjets + 1 and returns its number.
    int Ajoute(std::uint8_t genre, std::uint8_t code, std::string_view texte,
               std::initializer_list<Real6> valeurs, std::initializer_list<int> antecedents = {}) {
        return AjouteObjet(*f, genre, code, texte, valeurs, antecedents);
    }

    // Gives object i one more expression whose program names the objets.
    void AjouteExpression(int i, std::initializer_list<int> objets) {
        auto& o = f->ObjetsFigure[i];
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        if (o.NombreExpressions == 0)
            o.PremiereExpression = e;
        ++o.NombreExpressions;
        auto& expr = f->ExpressionsObjets[e];
        expr = ExpressionObjet{};
        expr.DebutListe = static_cast<std::uint16_t>(f->ListesUtilisees + 1);
        f->PoolListes[++f->ListesUtilisees] = 1;
        f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(objets.size());
        f->PoolListes[++f->ListesUtilisees] = 0;
        for (int objet : objets)
            f->PoolListes[++f->ListesUtilisees] = static_cast<std::uint8_t>(objet);
        expr.LongueurListe = static_cast<std::uint8_t>(3 + objets.size());
    }

private:
    // The library's own view entries come back when the figure goes.
    GardeServices<ServicesVue> vue_{Vue()};
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
};

// Points A (0,0), B (1,0), C (0,1), D (0,0) (9 to 12); circle c (13);
// variables k (115) and t (74, bounded); command K1 on key K (16); arc ar,
// function f, transformation T1, frame cd, sequence u (17 to 21); line d1 (22)
// and line dr made with a frame (23); point N1 built on A and B (24); vector v (25).
inline void AjouteObjetsDeChaqueGenre(FigureDeTest& f) {
    f.Ajoute(1, 1, "A", {0, 0});
    f.Ajoute(1, 1, "B", {1, 0});
    f.Ajoute(1, 1, "C", {0, 1});
    f.Ajoute(1, 1, "D", {0, 0});
    f.Ajoute(5, 16, "c", {0, 0, 1}, {9, 10});
    f.Ajoute(8, 115, "k", {2, 0.1});
    f.Ajoute(8, 74, "t", {0, 0, 10, 0.5, 1});
    const int cmd = f.Ajoute(20, 119, "K1", {});
    FixeToucheCommande('K', f->ObjetsFigure[cmd]);
    f.Ajoute(6, 17, "ar", {0, 0, 1});
    f.Ajoute(9, 90, "f", {});
    f.Ajoute(15, 29, "T1", {});
    f.Ajoute(19, 3, "cd", {});
    f.Ajoute(22, 149, "u", {});
    f.Ajoute(3, 39, "d1", {});
    f.Ajoute(3, 111, "dr", {});
    f.Ajoute(1, 49, "N1", {0.5, 0}, {9, 10});
    f.Ajoute(14, 94, "v", {1, 2});
}

} // namespace kormila::test
