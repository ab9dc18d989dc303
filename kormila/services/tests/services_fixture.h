#pragma once
// A small figure for the client services' tests, built through the creation
// export, with the message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "client_records.h"
#include "figure_fixture.h"
#include "language_fixture.h"

namespace kormila::test {

// A counted string in a 256-byte buffer.
struct Compte {
    unsigned char octets[256]{};
    explicit Compte(std::string_view utf8) {
        const std::string t = Cp(utf8);
        EcritTexteCompte(octets, 255, t);
    }
    operator const unsigned char*() const { return octets; }
};

inline void Ecrit(unsigned char* champ, std::string_view utf8) {
    EcritTexteCompte(champ, 255, Cp(utf8));
}

class FigureServices : public TexteFigure {
protected:
    // Creates objects from a code and its data; the new last object's number.
    int Cree(std::uint8_t code, std::string_view donnees, Real6 p1 = 0, Real6 p2 = 0) {
        const int avant = f->NombreObjets;
        CREEOBJETQV(&*f, code, Compte(donnees), 0, 0, nullptr, p1, p2);
        EXPECT_GT(f->NombreObjets, avant) << int(code) << " " << donnees;
        return f->NombreObjets;
    }
    Real6 Valeur(std::string_view nom, int k = 1) { return ValeurObjet(*f, Objet(nom), k); }
};

} // namespace kormila::test
