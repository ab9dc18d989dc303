// The test exports: stored states compared between calls, properties tested
// in the current position or while the free objects move.
#include <cmath>
#include <cstring>
#include <memory>

#include "accessors.h"
#include "agitation.h"
#include "client_records.h"
#include "computation.h"
#include "creation_services.h"
#include "error_report.h"
#include "figure_backup.h"
#include "names_resolution.h"
#include "object_search.h"
#include "property_tests.h"
#include "redraw.h"

namespace kormila {
namespace {

// The number of value places in the result record; a store whose values would pass it is refused
// as a whole.
constexpr int kMaxValeursStockees = 40;
// Two readings of a value that differ by at least this much count as a move, both in STOCKE and in
// ESTVARIABLEPARAGITATION.
constexpr Real6 kEcartMouvement = 0.1;
// At most this many tests are read from a client request; any beyond are ignored.
constexpr int kMaxTests = 10;

// The search record is built on the heap and returned whole, so callers read NombreTrouves and
// Trouves from it after ChercheObjets has filled them.
std::unique_ptr<Cherche> ChercheNoms(Figure& f, std::string_view noms) {
    auto c = std::make_unique<Cherche>();
    c->FigureCible = &f;
    c->genre = 255;
    EcritTexteCompte(c->Noms, 255, noms);
    ChercheObjets(*c);
    return c;
}

// The values of the named objects into the result; nothing is kept when none
// is found or when they do not fit its 40 places.
void StockeValeursObjets(Figure& f, std::string_view noms, std::vector<int>& objets, Resultat& r) {
    // Both places are cleared first, so a refused store leaves no object of the previous one
    // marked.
    std::memset(r.ObjetsStockes, 0, sizeof r.ObjetsStockes);
    // The record is packed: its reals are written in place, never bound to a reference.
    std::memset(r.ValeursStockees, 0, sizeof r.ValeursStockees);
    // The caller's list is emptied too: on return it holds exactly the objects whose values were
    // stored.
    objets.clear();
    const auto c = ChercheNoms(f, noms);
    if (c->NombreTrouves == 0) {
        // The counts go with the places just cleared: none of the old values is left.
        r.NombreObjetsStockes = 0;
        r.NombreValeursStockees = 0;
        r.ResultatValide = 0;
        BoiteMessage(MessageServices("Les objets demandés n'existent pas."), "Stockage impossible");
        return;
    }
    Ensemble stockes;
    int k = 0;
    // Values go one after another in the order the objects were found; k counts places used.
    // Objects with 2 and 3 values take places 0 to 4, and a third with 36 values would need 41
    // places, so the whole store is dropped.
    for (int t = 0; t < c->NombreTrouves; ++t) {
        const int i = c->Trouves[t].NumeroTrouve;
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        // Values beyond the record's places would overwrite what follows them.
        if (k + o.NombreValeurs > kMaxValeursStockees) {
            // The counts go to zero and the object set is cleared, so the values already written
            // are no longer counted as stored.
            r.ResultatValide = 0;
            r.NombreObjetsStockes = 0;
            r.NombreValeursStockees = 0;
            std::memset(r.ObjetsStockes, 0, sizeof r.ObjetsStockes);
            objets.clear();
            return;
        }
        objets.push_back(i);
        stockes.set(std::size_t(i));
        // Object values are numbered from 1, so value m of the object lands in place k and k then
        // moves on by one.
        for (int m = 1; m <= o.NombreValeurs; ++m)
            r.ValeursStockees[k++] = ValeurObjet(f, i, m);
    }
    // StockageComplet is set only here, once every found object has fit; ResultatValide keeps
    // whatever the caller set.
    EcritEnsembleClient(r.ObjetsStockes, stockes);
    r.NombreObjetsStockes = static_cast<std::uint8_t>(objets.size());
    r.NombreValeursStockees = static_cast<std::uint8_t>(k);
    r.StockageComplet = 1;
}

// One test to run: its kind and the data PrepareTest made for it.
struct Test {
    std::uint8_t nature = 0;
    DonneesTest donnees;
};

// The settings of one run under agitation, taken by value from the client's.
struct Agitation {
    std::uint8_t redessiner = 0;
    // Nonzero picks continuous agitation with its state, levels and bounces; zero picks random
    // values drawn for the described free objects.
    std::uint8_t continue_ = 0;
    // The number of moved positions tested after the current one.
    std::uint8_t nombrePositions = 0;
    std::uint8_t delai = 0;
    NomsObjetsLibres noms;
    std::uint8_t nombre = 0;
    std::array<std::int32_t, kMaxObjetsAMouvoir> niveaux{};
    std::array<std::uint8_t, kMaxObjetsAMouvoir> directionAleatoire{};
    std::array<std::uint8_t, kMaxObjetsAMouvoir> rebond{};
};

// A single test decides alone. With several, toutesVraies stops at the first failure, and the
// tests after it do not run, so their errors are not seen; otherwise the set holds when any one
// test holds. Errors only ever turn erreurVue on.
void ResultatTests(Figure& f, const std::vector<Test>& tests, bool toutesVraies, bool& tient,
                   bool& erreurVue) {
    if (tests.size() == 1) {
        std::uint8_t r = 1, e = 0;
        ExecuteTest(f, tests[0].nature, tests[0].donnees, r, e);
        erreurVue |= e != 0;
        tient = r != 0;
        return;
    }
    bool une = false;
    tient = true;
    for (const auto& t : tests) {
        std::uint8_t r = 1, e = 0;
        ExecuteTest(f, t.nature, t.donnees, r, e);
        erreurVue |= e != 0;
        une |= r != 0;
        if (toutesVraies && !r) {
            tient = false;
            return;
        }
    }
    if (!toutesVraies)
        tient = une;
}

// The first pass tests the figure as it stands; each later pass moves it and tests again. With
// nombrePositions 3 the loop evaluates 4 positions: compteur is 0, 1, 2, then 3, where it stops.
// With nothing to move only the current position is tested.
void TesteEnAgitation(Figure& f, const std::vector<Test>& tests, bool toutesVraies,
                      const Agitation& a, std::uint8_t& resultat, std::uint8_t& erreur) {
    resultat = 1;
    erreur = 0;
    auto descriptions = std::make_unique<DescriptionsObjetsLibres>();
    std::uint8_t decrits = 0;
    Ensemble deplaces;
    auto etat = std::make_unique<EtatAgitationContinue>();
    // In continuous mode the objects to move are counted from the settings; otherwise they are
    // described once and marked as moved.
    if (a.continue_) {
        InitialiseAgitationContinue(*etat, a.rebond.data());
        decrits = a.nombre;
    } else {
        DecritObjetsLibres(f, a.noms, a.nombre, *descriptions, decrits);
        for (int k = 0; k < decrits; ++k)
            deplaces.set((*descriptions)[std::size_t(k)].objet);
    }
    bool erreurVue = false;
    for (int compteur = 0, premiere = 1;; premiere = 0) {
        if (!premiere) {
            ++compteur;
            if (a.continue_)
                PrepareUneAgitation(f, a.noms, a.nombre, a.niveaux.data(),
                                    a.directionAleatoire.data(), deplaces, *etat);
            else
                TireValeursAleatoires(f, *descriptions, decrits);
            // Without redrawing, the moved objects and their dependants are recomputed here in
            // increasing number, starting at 9 so that objects below it are left alone.
            if (a.redessiner) {
                ActualiseDependants(f, deplaces);
            } else {
                Ensemble s = deplaces;
                AjouteDependants(f, s);
                for (int i = 9; i <= f.NombreObjets; ++i)
                    if (s.test(std::size_t(i)))
                        CalculeObjet(f, i);
            }
            // The delay applies only between continuous moves.
            if (a.continue_ && a.delai)
                TEMPORISATION(a.delai);
        }
        bool tient = true;
        ResultatTests(f, tests, toutesVraies, tient, erreurVue);
        // A failing position ends the run with resultat 0 and erreur 0, even if some test could
        // not be decided at an earlier position.
        if (!tient) {
            resultat = 0;
            erreur = 0;
            return;
        }
        if (decrits == 0 || compteur >= a.nombrePositions)
            break;
    }
    // Every position held; erreur tells whether any test at any position could not be decided.
    erreur = erreurVue ? 1 : 0;
}

void TesteVariable(Figure& f, std::vector<Test>& tests, const std::vector<std::uint8_t>& natures,
                   const std::vector<std::string_view>& donnees, bool toutesVraies, bool plus,
                   Parametres& p, Resultat& r) {
    r.ResultatTest = 0;
    r.ResultatValide = 1;
    r.ErreurResultat = 0;
    // Without redrawing, the figure is saved and restored afterwards, so the moves leave no trace.
    // With redrawing it stays in the last position tested.
    const bool sauve = !p.Redessiner;
    if (sauve)
        SauveEtatFigure(f);
    // All tests are prepared before any runs; the first refusal marks the result invalid, and
    // nothing is tested.
    for (std::size_t k = 0; k < natures.size(); ++k) {
        std::uint8_t ok = 1;
        tests.push_back({natures[k], {}});
        PrepareTest(f, natures[k], donnees[k], tests.back().donnees, ok);
        if (!ok) {
            r.ResultatValide = 0;
            break;
        }
    }
    if (r.ResultatValide) {
        Agitation a;
        a.redessiner = p.Redessiner;
        a.continue_ = p.AgitationContinue;
        a.nombrePositions = p.NombrePositions;
        a.delai = p.Delai;
        // The true passed here is the only difference from the call in ESTVARIABLEPARAGITATION,
        // which passes false.
        ObjetsAMouvoir(f, p, a.noms, a.nombre, true);
        std::memcpy(a.niveaux.data(), p.Niveaux, sizeof p.Niveaux);
        std::memcpy(a.directionAleatoire.data(), p.DirectionAleatoire, sizeof p.DirectionAleatoire);
        std::memcpy(a.rebond.data(), p.RebondBords, sizeof p.RebondBords);
        // The plus variant always goes through TesteEnAgitation, so all its tests are combined
        // even with no free object. Otherwise, with no free object, only the first test is run in
        // the current position.
        if (a.nombre > 0 || plus) {
            TesteEnAgitation(f, tests, toutesVraies, a, r.ResultatTest, r.ErreurResultat);
        } else {
            std::uint8_t resultat = 1, erreur = 0;
            ExecuteTest(f, tests[0].nature, tests[0].donnees, resultat, erreur);
            r.ResultatTest = resultat;
            r.ErreurResultat = erreur;
        }
        // The free objects are stored while the figure is still in the failing position, which is
        // why this comes before the restore.
        if (!r.ResultatTest && a.nombre > 0)
            StockeObjetsLibres(f, a.noms, a.nombre, r);
    }
    if (sauve) {
        RestaureEtatFigure(f);
        PrepareDessin(f);
    }
}

} // namespace
} // namespace kormila

using namespace kormila;

// The first call, while RienStocke is set, only stores. Each later call stores again and compares
// with the previous store: ResultatTest becomes 1 when the same objects were stored and one of
// their values moved.
KORMILA_API void STOCKE(KormilaFigure* figure, const unsigned char* noms,
                        KormilaResultat** resultat) {
    if (!figure || !resultat || !*resultat)
        return;
    Resultat& r = **resultat;
    r.ResultatTest = 0;
    r.ResultatValide = 1;
    r.ErreurResultat = 0;
    std::vector<int> objets;
    const auto texte = TexteCompte(noms);
    if (r.RienStocke) {
        r.RienStocke = 0;
        StockeValeursObjets(*figure, texte, objets, r);
        return;
    }
    // The previous store is copied before StockeValeursObjets clears the record.
    const Resultat avant = r;
    std::vector<int> avantObjets;
    const Ensemble ensembleAvant = EnsembleClient(avant.ObjetsStockes);
    // The previous objects are rebuilt from the client set in increasing number.
    for (int i = 1; i < 256; ++i)
        if (ensembleAvant.test(std::size_t(i)))
            avantObjets.push_back(i);
    StockeValeursObjets(*figure, texte, objets, r);
    if (!r.ResultatValide)
        return;
    // The user's objects are compared on both sides: another number of them is a
    // fresh start, others at the same places no valid comparison. Predefined
    // objects named beside them only make the values comparable or not.
    auto utilisateur = [](const std::vector<int>& v) {
        std::vector<int> u;
        for (int i : v)
            if (i >= 9)
                u.push_back(i);
        return u;
    };
    const auto avant9 = utilisateur(avantObjets), maintenant9 = utilisateur(objets);
    // A different number of user objects starts afresh: the result stays valid with ResultatTest
    // 0, and the new store is kept.
    if (maintenant9.size() != avant9.size())
        return;
    if (maintenant9 != avant9) {
        r.ResultatValide = 0;
        return;
    }
    // The same user objects with different objects below 9 give a valid store with no comparison.
    if (objets != avantObjets)
        return;
    // Values are compared place by place, up to the shorter store. Stored 3.00 against 3.05
    // differs by 0.05 and is not a move; against 3.12 it is one.
    for (int k = 0; k < r.NombreValeursStockees && k < avant.NombreValeursStockees; ++k)
        if (std::fabs(r.ValeursStockees[k] - avant.ValeursStockees[k]) >= kEcartMouvement) {
            r.ResultatTest = 1;
            return;
        }
}

// One test, in the current position only: the figure is neither moved nor saved.
KORMILA_API void TESTVAL(KormilaATester* atester, KormilaResultat** resultat) {
    if (!atester || !atester->FigureCible || !resultat || !*resultat)
        return;
    Resultat& r = **resultat;
    Figure& f = *atester->FigureCible;
    r.ResultatValide = 1;
    r.ResultatTest = 0;
    r.ErreurResultat = 0;
    FixePrecision(atester->PrecisionTest);
    DonneesTest d;
    std::uint8_t ok = 1;
    PrepareTest(f, atester->NatureTest, TexteCompte(atester->NomsTest), d, ok);
    if (!ok) {
        r.ResultatValide = 0;
        return;
    }
    ExecuteTest(f, atester->NatureTest, d, r.ResultatTest, r.ErreurResultat);
}

// ResultatTest starts at 1, so a request with no test (a count of zero or less) reports that the
// property holds.
KORMILA_API void TESTVALPLUS(KormilaATesterPlus* atesterplus, KormilaResultat** resultat) {
    if (!atesterplus || !atesterplus->FigureCible || !resultat || !*resultat)
        return;
    Resultat& r = **resultat;
    Figure& f = *atesterplus->FigureCible;
    r.ResultatValide = 1;
    r.ResultatTest = 1;
    r.ErreurResultat = 0;
    FixePrecision(atesterplus->PrecisionTest);
    // The count is capped at 10, so extra entries in the client arrays are never read.
    const int n = std::min<int>(atesterplus->NombreTests, kMaxTests);
    std::vector<DonneesTest> donnees(std::size_t(n > 0 ? n : 0));
    for (int k = 0; k < n; ++k) {
        std::uint8_t ok = 1;
        PrepareTest(f, atesterplus->NaturesTests[k], TexteCompte(atesterplus->NomsTests[k]),
                    donnees[std::size_t(k)], ok);
        if (!ok) {
            r.ResultatValide = 0;
            return;
        }
    }
    bool une = false;
    // The same ErreurResultat is handed to every test in turn.
    for (int k = 0; k < n; ++k) {
        std::uint8_t tient = 1;
        ExecuteTest(f, atesterplus->NaturesTests[k], donnees[std::size_t(k)], tient,
                    r.ErreurResultat);
        une |= tient != 0;
        // In all-true mode, or with a single test, a failure ends the call with 0 only when no
        // error has been recorded. A failure that comes with an error lets the loop go on.
        if ((n == 1 || atesterplus->ToutesVraies) && !tient && !r.ErreurResultat) {
            r.ResultatTest = 0;
            return;
        }
    }
    // In any-true mode, one test that held is enough.
    if (n > 1 && !atesterplus->ToutesVraies)
        r.ResultatTest = une ? 1 : 0;
}

// A single test in all-true mode without the plus variant: with no free object it is tested in the
// current position only.
KORMILA_API void TESTVAR(KormilaATester* atester, KormilaParametres* parametres,
                         KormilaResultat** resultat) {
    if (!atester || !atester->FigureCible || !parametres || !resultat || !*resultat)
        return;
    FixePrecision(atester->PrecisionTest);
    std::vector<Test> tests;
    TesteVariable(*atester->FigureCible, tests, {atester->NatureTest},
                  {TexteCompte(atester->NomsTest)}, true, false, *parametres, **resultat);
}

// The plus variant always runs under agitation; the tests beyond the tenth are dropped.
KORMILA_API void TESTVARPLUS(KormilaATesterPlus* atesterplus, KormilaParametres* parametres,
                             KormilaResultat** resultat) {
    if (!atesterplus || !atesterplus->FigureCible || !parametres || !resultat || !*resultat)
        return;
    FixePrecision(atesterplus->PrecisionTest);
    std::vector<std::uint8_t> natures;
    std::vector<std::string_view> donnees;
    for (int k = 0; k < std::min<int>(atesterplus->NombreTests, kMaxTests); ++k) {
        natures.push_back(atesterplus->NaturesTests[k]);
        donnees.push_back(TexteCompte(atesterplus->NomsTests[k]));
    }
    std::vector<Test> tests;
    TesteVariable(*atesterplus->FigureCible, tests, natures, donnees,
                  atesterplus->ToutesVraies != 0, true, *parametres, **resultat);
}

// The name is cut to the client's name length; an unknown name returns 0 without a message. The
// figure is always restored before returning.
KORMILA_API KormilaBool ESTVARIABLEPARAGITATION(KormilaFigure* figure, const unsigned char* nom,
                                                KormilaParametres* parametres) {
    if (!figure || !parametres)
        return 0;
    Figure& f = *figure;
    const int i = ObjetDeNom(f, TexteCompte(nom).substr(0, kLongueurNomClient));
    if (!i)
        return 0;
    SauveEtatFigure(f);
    // ObjetsAMouvoir is given a copy, so any change it makes never reaches the client's
    // parameters.
    Parametres copie = *parametres;
    Agitation a;
    ObjetsAMouvoir(f, copie, a.noms, a.nombre, false);
    auto descriptions = std::make_unique<DescriptionsObjetsLibres>();
    std::uint8_t decrits = 0;
    DecritObjetsLibres(f, a.noms, a.nombre, *descriptions, decrits);
    bool variable = false;
    if (decrits) {
        Ensemble deplaces;
        for (int k = 0; k < decrits; ++k)
            deplaces.set((*descriptions)[std::size_t(k)].objet);
        const int n = f.ObjetsFigure[std::size_t(i)].NombreValeurs;
        // The values are indexed from 1, like ValeurObjet's, so place 0 stays unused.
        std::vector<Real6> reference(std::size_t(n) + 1);
        for (int m = 1; m <= n; ++m)
            reference[std::size_t(m)] = ValeurObjet(f, i, m);
        // NombrePositions + 1 draws are made, stopping at the first change. Each draw is compared
        // with the one before, not with the start: 2.00, 2.05 and 2.10 differ by only 0.05 at each
        // step, so no change is seen.
        for (int position = 0; position <= parametres->NombrePositions && !variable; ++position) {
            TireValeursAleatoires(f, *descriptions, decrits);
            Ensemble s = deplaces;
            AjouteDependants(f, s);
            for (int j = 9; j <= f.NombreObjets; ++j)
                if (s.test(std::size_t(j)))
                    CalculeObjet(f, j);
            for (int m = 1; m <= n; ++m) {
                const Real6 v = ValeurObjet(f, i, m);
                variable |= std::fabs(v - reference[std::size_t(m)]) >= kEcartMouvement;
                reference[std::size_t(m)] = v;
            }
        }
    }
    RestaureEtatFigure(f);
    PrepareDessin(f);
    return variable ? 1 : 0;
}

// A breadth-first walk up the antecedents of the first object found answers 1 as soon as it
// reaches an object with a free construction code. The object itself is checked first.
KORMILA_API KormilaBool ESTVARIABLEPARANTECEDENTS(KormilaFigure* figure, const unsigned char* nom) {
    if (!figure)
        return 0;
    Figure& f = *figure;
    const auto texte = TexteCompte(nom);
    const auto c = ChercheNoms(f, texte);
    if (c->NombreTrouves == 0) {
        BoiteMessage(MessageServices("Il n'y a pas d'objet ") + std::string(texte) + ".",
                     "Test impossible");
        return 0;
    }
    // Each object is looked at once: the answer is the same, and the levels
    // cannot grow past what a figure holds.
    std::vector<int> niveau{c->Trouves[0].NumeroTrouve};
    Ensemble vus;
    vus.set(std::size_t(niveau[0]));
    while (!niveau.empty()) {
        std::vector<int> suivant;
        for (int i : niveau) {
            if (EstCodeLibre(f.ObjetsFigure[std::size_t(i)].CodeConstruction))
                return 1;
            std::uint8_t n = 0;
            std::array<std::uint8_t, 256> liste{};
            // The antecedent list is zeroed for each object; only its first n entries are read.
            ListeAntecedents(f, i, n, liste);
            for (int k = 0; k < n; ++k)
                if (!vus.test(liste[std::size_t(k)])) {
                    vus.set(liste[std::size_t(k)]);
                    suivant.push_back(liste[std::size_t(k)]);
                }
        }
        niveau = std::move(suivant);
    }
    return 0;
}
