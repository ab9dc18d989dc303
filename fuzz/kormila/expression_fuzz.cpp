// Feeds outside expression text (figure-file data, dialog entries) to the
// compiler and the evaluators over a small figure: nothing may crash, overrun
// or produce a program longer than its holders.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "accessors.h"
#include "datum_values.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "line_equation.h"
#include "pools.h"
#include "services.h"
#include "stored_expression.h"

using namespace kormila;

namespace {

int Ajoute(Figure& f, std::uint8_t genre, std::uint8_t code, std::string_view nom,
           std::initializer_list<Real6> valeurs) {
    const int i = ++f.NombreObjets;
    auto& o = f.ObjetsFigure[i];
    o = ObjetFigure{};
    o.GenreObjet = genre;
    o.CodeConstruction = code;
    o.PositionNom = static_cast<std::uint16_t>(f.NomsUtilises + 1);
    o.LongueurNom = static_cast<std::uint8_t>(nom.size());
    for (char c : nom)
        f.PoolNoms[++f.NomsUtilises] = c;
    o.IndiceValeur = static_cast<std::uint16_t>(f.ValeursUtilisees + 1);
    o.NombreValeurs = static_cast<std::uint8_t>(valeurs.size());
    for (Real6 v : valeurs)
        f.PoolValeurs[++f.ValeursUtilisees] = v;
    return i;
}

void Expression(Figure& f, int i, std::string_view texte) {
    std::uint16_t erreur = 0;
    auto fc = CompileFormule(f, texte, 0, kTypeReel, erreur);
    if (!fc)
        std::abort();
    auto& o = f.ObjetsFigure[i];
    const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
    if (o.NombreExpressions++ == 0)
        o.PremiereExpression = e;
    RangeExpressions(f, e, *fc, erreur);
}

struct Figure1 {
    std::unique_ptr<Figure> f = std::make_unique<Figure>();
    int fonction = 0;
    int suite = 0;
    Figure1() {
        InitFenetreFigure(*f);
        Ajoute(*f, 1, 1, "A", {0, 0});
        Ajoute(*f, 1, 1, "B", {3, 4});
        Ajoute(*f, 8, 115, "x", {2});
        Ajoute(*f, 8, 115, "k", {0});
        Ajoute(*f, 14, 95, "u", {3, 4});
        fonction = Ajoute(*f, 9, 90, "f", {0});
        Expression(*f, fonction, "t;t^2+k");
        suite = Ajoute(*f, 22, 150, "s", {0, 0, 0, 0, 1, 1, 0, 0});
        Expression(*f, suite, "1");
        FormuleCompilee terme;
        DeclareParametre(terme, 'n', kTypeReel);
        DeclareParametre(terme, kTermePrecedent, kTypeReel);
        terme.TexteSource = core::CountedString<120>::from("\xfb/2+1/(n-7)", core::Overflow::Cut);
        std::uint16_t erreur = 0;
        CompileExpression(*f, terme, false, erreur);
        const auto e = static_cast<std::uint16_t>(++f->ExpressionsUtilisees);
        f->ObjetsFigure[suite].NombreExpressions = 2;
        RangeExpressions(*f, e, terme, erreur);
    }
    ~Figure1() {
        if (Vue().LibereDessins)
            Vue().LibereDessins(f->TableDessins);
        LibereBlocPoints(*f);
    }
    Figure1(const Figure1&) = delete;
    Figure1& operator=(const Figure1&) = delete;
};

void Verifie(const FormuleCompilee& fc) {
    if (fc.EstConstante)
        return;
    if (fc.LongueurCode > kLongueurMaxProgramme)
        std::abort();
    const int debut = fc.NombreParametres + fc.NombreObjetsCites + 4;
    for (int k = debut; k + 1 <= fc.LongueurCode;) {
        const int op = fc.Code[k];
        if (fc.Code[k + 1] > kDerniereCase)
            std::abort();
        const int n = op > 200 ? fc.Code[k + 2] + 1 : AriteOperation(static_cast<std::uint8_t>(op));
        k += n + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Figure1 figure1;
    Figure& f = *figure1.f;
    const std::string_view entree(reinterpret_cast<const char*>(data), size);

    for (std::uint8_t type : {kTypeReel, kTypeVecteur, kTypeRelation}) {
        for (bool lineaire : {false, true}) {
            FormuleCompilee fc;
            if (lineaire) {
                DeclareParametre(fc, 'X', kTypeReel);
                DeclareParametre(fc, 'Y', kTypeReel);
            }
            fc.TypeResultat = type;
            fc.TexteSource = core::CountedString<120>::from(entree, core::Overflow::Cut);
            std::uint16_t erreur = 0;
            ModeLineaire = lineaire;
            CompileExpression(f, fc, type == kTypeVecteur, erreur);
            ModeLineaire = false;
            if (erreur > 516)
                continue;
            Verifie(fc);
            auto p = PrepareProgramme(f, fc);
            EvalueProgramme(f, *p);
            if (!lineaire && fc.LongueurCode > 4) {
                const int i = Ajoute(f, 8, 89, "z", {0});
                const auto e = static_cast<std::uint16_t>(++f.ExpressionsUtilisees);
                f.ObjetsFigure[i].PremiereExpression = e;
                f.ObjetsFigure[i].NombreExpressions = 1;
                RangeExpressions(f, e, fc, erreur);
                Real6 x = 0, y = 0;
                bool echec = false;
                EvaluateurVectoriel(f, static_cast<std::uint8_t>(i), e, 0, {}, x, y, echec);
                RetireDonneesObjet(f, static_cast<std::uint8_t>(i));
                --f.NombreObjets;
            }
        }
    }

    Real6 v = 0;
    std::uint16_t erreur = 0;
    CalculValeurDonnee(f, entree.substr(0, 255), 1, v, erreur);
    Texte texte = TexteDe(entree);
    bool echec = false;
    RemplacePartiesVariables(f, texte, echec);
    texte = TexteDe(entree);
    ExpressionEnFormule(f, texte, erreur);
    texte = TexteDe(entree);
    PrepareTexteAffichage(f, texte);

    std::array<FormuleCompilee, 4> formules;
    std::uint16_t drapeaux = 0;
    std::array<Real6, 3> coefficients{};
    for (std::uint8_t code : {kCodeDroiteEquation, kCodeDemiPlan}) {
        Texte donnees = TexteDe(entree);
        erreur = 0;
        CompileEquationDroite(f, {donnees, 1, code, formules, drapeaux, coefficients, erreur});
        if (ModeLineaire)
            std::abort();
    }
    return 0;
}
