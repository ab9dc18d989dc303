#include "line_equation.h"

#include "error_report.h"
#include "kormila/dialog_description.h"

namespace kormila {

namespace {

constexpr std::uint16_t kErreurBloquante = 516;

// False (with 547) for a text too long for the formula: a cut one would be
// another equation.
bool PrepareFormule(FormuleCompilee& f, std::string_view texte, std::uint8_t type,
                    std::uint8_t mode, std::uint16_t& erreur) {
    f = FormuleCompilee{};
    DeclareParametre(f, 'X', kTypeReel);
    DeclareParametre(f, 'Y', kTypeReel);
    f.TypeResultat = type;
    f.ModeAnalyse = mode;
    return PoseTexteSource(f, texte, erreur);
}

std::string SansParametres(const FormuleCompilee& f) {
    return std::string(f.TexteSource.view().substr(f.NombreParametres));
}

std::string Rogne(std::string_view s) {
    const auto debut = s.find_first_not_of(' ');
    if (debut == std::string_view::npos)
        return {};
    const auto fin = s.find_last_not_of(' ');
    return std::string(s.substr(debut, fin - debut + 1));
}

} // namespace

void SubstitueInconnues(const Figure& figure, FormuleCompilee& formule, std::string texte, char x,
                        char y, std::uint16_t& erreur) {
    std::string substitue;
    for (char c : texte) {
        if (c == 'A' || c == 'B') {
            substitue += '(';
            substitue += c == 'A' ? x : y;
            substitue += ')';
        } else {
            substitue += c;
        }
    }
    ConstruitProgramme(figure, formule, substitue, erreur);
    formule.TexteSource.clear();
}

void CompileEquationDroite(Figure& figure, EquationACompiler r) {
    const bool demiPlan = r.code == kCodeDemiPlan;
    Texte datum = PreleveElement(r.donnees);
    OteEspacesExtremes(datum);
    ArgumentErreur1 = core::CountedString<80>::from(datum.view(), core::Overflow::Cut);
    const std::uint16_t pasUneRelation = demiPlan ? 618 : 617;

    auto& relation = r.formules[0];
    if (!PrepareFormule(relation, datum.view(), kTypeRelation, r.origine, r.erreur))
        return;
    CompileExpression(figure, relation, false, r.erreur);
    if (r.erreur == 606)
        r.erreur = pasUneRelation;
    if (r.erreur > kErreurBloquante)
        return;
    const char op = static_cast<char>(relation.OperateurPrincipal);
    if (demiPlan) {
        const bool inferieur = op == '<' || op == kJetonInfEgal;
        const bool superieur = op == '>' || op == kJetonSupEgal;
        if (!inferieur && !superieur) {
            r.erreur = pasUneRelation;
            return;
        }
        const bool ferme = op == kJetonInfEgal || op == kJetonSupEgal;
        r.drapeaux = static_cast<std::uint16_t>(ferme ? r.drapeaux | kDemiPlanFerme
                                                      : r.drapeaux & ~kDemiPlanFerme);
        r.drapeaux = static_cast<std::uint16_t>(superieur ? r.drapeaux | kDemiPlanCoteSuperieur
                                                          : r.drapeaux & ~kDemiPlanCoteSuperieur);
    } else if (op != '=') {
        r.erreur = pasUneRelation;
        return;
    }

    // F(X, Y) = left side - (right side).
    std::string texte(datum.view());
    CodeMotsCles(texte);
    char separateur = 0;
    std::size_t position = 0;
    DecoupeExpression(relation, texte, separateur, position);
    const std::string gauche = Rogne(std::string_view(texte).substr(0, position));
    const std::string droite = Rogne(std::string_view(texte).substr(position + 1));
    const std::string expression = droite == "0" ? gauche : gauche + "-(" + droite + ")";

    auto& lineaire = r.formules[1];
    if (!PrepareFormule(lineaire, expression, kTypeReel, r.origine, r.erreur))
        return;
    ModeLineaire = true;
    CompileExpression(figure, lineaire, false, r.erreur);
    ModeLineaire = false;
    if (r.erreur == 555)
        r.erreur = 594;
    if (demiPlan && r.erreur == 594)
        r.erreur = 616;
    if (r.erreur > kErreurBloquante)
        return;

    std::string lettre = SansParametres(lineaire);
    CodeMotsCles(lettre);
    CarreEnPuissance(lettre);
    DeuxPointsEnDistance(lineaire, lettre);
    VerifieExpression(figure, lineaire, lettre, r.erreur);
    if (r.erreur <= kErreurBloquante) {
        r.formules[2] = lineaire;
        r.formules[3] = lineaire;
        SubstitueInconnues(figure, r.formules[1], lettre, '1', '0', r.erreur);
        SubstitueInconnues(figure, r.formules[2], lettre, '0', '1', r.erreur);
        SubstitueInconnues(figure, r.formules[3], lettre, '0', '0', r.erreur);
        for (int k = 0; k < 3; ++k)
            if (r.formules[k + 1].EstConstante)
                r.coefficients[k] = r.formules[k + 1].Constantes[0];
    }
    if (DescriptionDialogue* d = figure.DialogueFigure) {
        if (r.erreur > kErreurBloquante)
            d->LigneEnErreur = d->LigneAnalysee;
        else
            ++d->LigneAnalysee;
    }
}

} // namespace kormila
