#pragma once
// A small figure for the client services' tests, built through the creation
// export, with the message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client_records.h"
#include "figure_fixture.h"
#include "host/clock.h"
#include "language_fixture.h"
#include "win16/module.h"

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

// One test of a figure's property after another through TESTVAL, each run
// from no box shown, on one tester and one result.
class TesteurUnique {
public:
    explicit TesteurUnique(KormilaFigure* figure) {
        NEWRESULTAT(&r_);
        a_->FigureCible = figure;
    }
    ~TesteurUnique() { DISPOSERESULTAT(&r_); }
    TesteurUnique(const TesteurUnique&) = delete;
    TesteurUnique& operator=(const TesteurUnique&) = delete;
    const KormilaResultat& Lance(std::uint8_t nature, std::string_view donnees,
                                 std::uint8_t precision) {
        BoitesMontrees().clear();
        a_->NatureTest = nature;
        a_->PrecisionTest = precision;
        Ecrit(a_->NomsTest, donnees);
        TESTVAL(a_.get(), &r_);
        return *r_;
    }

private:
    std::unique_ptr<KormilaATester> a_ = std::make_unique<KormilaATester>();
    KormilaResultat* r_ = nullptr;
};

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

// The exports called row by row as a client calls them, with the records of
// parameters and result and the pauses read on a virtual clock.
class ServicesEnDetail : public FigureServices {
protected:
    void SetUp() override {
        FigureServices::SetUp();
        win16::SetClock(&horloge);
    }
    void TearDown() override {
        win16::SetClock(nullptr);
        FigureServices::TearDown();
    }
    std::vector<Real6> Stockees() const {
        std::vector<Real6> v;
        for (int k = 0; k < r->NombreValeursStockees; ++k) {
            Real6 x; // the record is packed
            std::memcpy(&x, reinterpret_cast<const char*>(r->ValeursStockees) + k * sizeof x,
                        sizeof x);
            v.push_back(x);
        }
        return v;
    }
    Ensemble Stockes() const { return EnsembleClient(r->ObjetsStockes); }
    Ensemble De(std::initializer_list<std::string_view> noms) {
        Ensemble e;
        for (auto n : noms)
            e.set(std::size_t(Objet(n)));
        return e;
    }

    host::VirtualClock horloge{0};
    KormilaParametres* p = nullptr;
    KormilaResultat* r = nullptr;
};

} // namespace kormila::test
