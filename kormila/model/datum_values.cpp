#include "datum_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "accessors.h"
#include "error_report.h"
#include "evaluator.h"
#include "expression_compiler.h"
#include "kormila.h"
#include "number_text.h"
#include "real_maths.h"

namespace kormila {

namespace {

constexpr std::uint16_t kSyntaxe = 547;

// The part "val(" ... ")" that starts at p: its closing parenthesis q and its
// last top-level comma c (npos when missing).
struct PartieVariable {
    std::size_t p = 0;
    std::size_t q = std::string_view::npos;
    std::size_t c = std::string_view::npos;

    bool Fermee() const { return q != std::string_view::npos && q > p + 4; }
    bool AvecVirgule() const { return c != std::string_view::npos && c != p + 4 && c + 1 != q; }
};

PartieVariable AnalysePartie(std::string_view t, std::size_t p) {
    PartieVariable v;
    v.p = p;
    int profondeur = 0;
    for (std::size_t k = p + 4; k < t.size(); ++k) {
        const char ch = t[k];
        if (ch == '(') {
            ++profondeur;
        } else if (ch == ')') {
            if (profondeur == 0) {
                v.q = k;
                break;
            }
            --profondeur;
        } else if (ch == ',' && profondeur == 0) {
            v.c = k;
        }
    }
    return v;
}

// A part's expression or decimals is read from at most 80 characters (blanks
// not counting); a longer one would be cut into another formula, so it is refused.
constexpr std::size_t kLongueurMaxPartie = 80;

bool TropLongue(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(
               s.begin(), s.end(), [](char c) { return c != ' '; })) > kLongueurMaxPartie;
}

} // namespace

void CalculValeurDonnee(Figure& figure, std::string_view texte, std::uint8_t mode, Real6& valeur,
                        std::uint16_t& erreur) {
    valeur = 0;
    erreur = 0;
    const Texte sans = SansEspaces(texte);
    // Formal parameters have no value here.
    if (sans.view().find(';') != std::string_view::npos) {
        ArgumentErreur1 = core::CountedString<80>::from(sans.view(), core::Overflow::Cut);
        erreur = kSyntaxe;
        return;
    }
    const auto formule = CompileFormule(figure, sans.view(), mode, kTypeReel, erreur);
    if (erreur != 0 || !formule)
        return;
    if (formule->EstConstante) {
        valeur = formule->Constantes[0];
        return;
    }
    if (formule->LongueurCode == 4 && formule->NombreObjetsCites == 1) {
        valeur = ValeurObjet1(figure, formule->ObjetsCites[0]);
        return;
    }
    const auto programme = PrepareProgramme(figure, *formule);
    EvalueProgramme(figure, *programme);
    if (programme->EchecCalcul)
        erreur = kCalculImpossible;
    else
        valeur = programme->Cases[kCaseResultat];
}

void RemplacePartiesVariables(Figure& figure, Texte& texte, bool& echec) {
    for (;;) {
        const std::string_view t = texte.view();
        const std::size_t p = t.find("val(");
        if (p == std::string_view::npos)
            return;
        const PartieVariable v = AnalysePartie(t, p);
        if (!v.Fermee() || !v.AvecVirgule())
            return;
        const std::string_view texteDecimales = t.substr(v.c + 1, v.q - v.c - 1);
        const std::string_view texteExpression = t.substr(p + 4, v.c - p - 4);
        Real6 decimales = 0;
        std::uint16_t erreur = 0;
        if (TropLongue(texteDecimales))
            erreur = kSyntaxe;
        else
            CalculValeurDonnee(figure, texteDecimales, 1, decimales, erreur);
        if (erreur != 0 || decimales < 0 || decimales > 10) {
            echec = true;
            return;
        }
        Real6 valeur = 0;
        if (TropLongue(texteExpression))
            erreur = kSyntaxe;
        else
            CalculValeurDonnee(figure, texteExpression, 1, valeur, erreur);
        Texte remplacement;
        if (erreur == kCalculImpossible) {
            echec = true;
            remplacement = TexteDe(" *");
        } else if (erreur != 0) {
            echec = true;
            return;
        } else {
            remplacement = TexteReelDecimales(valeur, static_cast<int>(Nint(decimales)));
        }
        std::string nouveau(t.substr(0, p));
        nouveau += remplacement.view();
        nouveau += t.substr(v.q + 1);
        texte = TexteDe(nouveau);
    }
}

namespace {

bool EstLettreVariable(char c) {
    return c >= 'A' && c <= 'Z';
}

// The compiled text with names back in place of letters.
std::string ReecritNoms(const Figure& figure, const FormuleCompilee& f) {
    std::string t;
    for (char c : f.TexteSource.view().substr(f.NombreParametres)) {
        if (!EstLettreVariable(c)) {
            t += c;
            continue;
        }
        const int k = c - 'A';
        if (k < f.NombreParametres) {
            t += f.LettresParametres[k];
            if (f.TypesParametres[k] == kTypeSuite)
                t += '_';
        } else if (k - f.NombreParametres < f.NombreObjetsCites) {
            const int objet = f.ObjetsCites[k - f.NombreParametres];
            t += NomObjet(figure, objet).view();
            if (figure.ObjetsFigure[objet].GenreObjet == kTypeSuite)
                t += '_';
        } else {
            t += c;
        }
    }
    ParentheseTermesSuite(t);
    return t;
}

// Rewrites the val() parts outside formulas as formula markup; the markup's own
// ";" travels as the byte 255 so that it cannot split the surrounding text.
void RemplacePartiesFormule(const Figure& figure, Texte& texte) {
    std::size_t depart = 0;
    for (;;) {
        std::string t(texte.view());
        const std::size_t p = t.find("val(", depart);
        if (p == std::string::npos)
            return;
        const PartieVariable v = AnalysePartie(t, p);
        if (!v.Fermee())
            return;
        const auto barres = std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(p), '\\');
        if (barres % 2 == 1) {
            // Without room for the two marks the part stays as written: cutting
            // the text's end would lose it.
            if (t.size() + 2 > Texte::capacity()) {
                depart = p + 2;
                continue;
            }
            t.insert(v.q + 1, 1, '\xbb');
            t.insert(p, 1, '\xab');
            texte = TexteDe(t);
            depart = p + 3;
            continue;
        }
        if (!v.AvecVirgule())
            return;
        Texte decimales = TexteDe(t.substr(v.c + 1, v.q - v.c - 1));
        Texte expression = TexteDe(t.substr(p + 4, v.c - p - 4));
        std::uint16_t e1 = 0, e2 = 0;
        ExpressionEnFormule(figure, decimales, e1);
        ExpressionEnFormule(figure, expression, e2);
        if (e1 <= 515 && e2 <= 515 &&
            t.size() - (v.q + 1 - p) + expression.size() + decimales.size() + 6 <=
                Texte::capacity()) {
            std::string partie = "val(";
            partie += expression.view();
            partie += ',';
            partie += decimales.view();
            partie += ')';
            std::replace(partie.begin(), partie.end(), ';', '\xff');
            t.replace(p, v.q + 1 - p, partie);
            texte = TexteDe(t);
        }
        depart = p + 2;
    }
}

} // namespace

void ExpressionEnFormule(const Figure& figure, Texte& texte, std::uint16_t& erreur) {
    erreur = 0;
    FormuleCompilee f;
    std::string t(texte.view());
    bool suite = false;
    if (!t.empty() && t[0] == ';' && t.size() >= 2) {
        DeclareParametre(f, t[1], kTypeSuite);
        DeclareParametre(f, 'n', kTypeReel);
        t.erase(0, 2);
        suite = true;
    }
    if (!suite && t.find(';') != std::string::npos && t.size() >= 2) {
        DeclareParametre(f, t[0], kTypeReel);
        t.erase(0, 2);
    }
    texte = TexteDe(t);
    f.ModeAnalyse = 4;
    if (!PoseTexteSource(f, t, erreur))
        return;
    const auto commande = figure.CommandeEnCours;
    if (commande == 45 || commande == 118) {
        f.NombreParametres = 0;
        DeclareParametre(f, 'X', kTypeReel);
        DeclareParametre(f, 'Y', kTypeReel);
        f.TypeResultat = kTypeRelation;
    }
    VerifieTypeResultat = false;
    CompileExpression(figure, f, true, erreur);
    VerifieTypeResultat = true;
    if (erreur > 516)
        return;

    std::string markup = ReecritNoms(figure, f);
    bool liste = false;
    auto ajoute = [&](std::string_view entete, std::string_view nom) {
        markup += liste ? std::string_view(",") : entete;
        markup += nom;
        liste = true;
    };
    for (int k = 0; k < f.NombreParametres; ++k)
        ajoute(";s:", std::string_view(&f.LettresParametres[k], 1));
    for (int k = 0; k < f.NombreObjetsCites; ++k) {
        const auto genre = figure.ObjetsFigure[f.ObjetsCites[k]].GenreObjet;
        if (genre == kTypeReel || genre == kTypeSuite)
            ajoute(";s:", NomObjet(figure, f.ObjetsCites[k]).view());
    }
    liste = false;
    for (int k = 0; k < f.NombreObjetsCites; ++k)
        if (figure.ObjetsFigure[f.ObjetsCites[k]].GenreObjet == kTypeFonction)
            ajoute(";f:", NomObjet(figure, f.ObjetsCites[k]).view());
    // Markup that does not fit is refused: a cut one would lose its lists.
    if (markup.size() + 2 > Texte::capacity()) {
        ArgumentErreur1 = core::CountedString<80>::from(t, core::Overflow::Cut);
        erreur = kSyntaxe;
        return;
    }
    texte = TexteDe("\\" + markup + "\\");
}

void RemplacePartiesVariablesFormule(const Figure& figure, Texte& texte) {
    RemplacePartiesFormule(figure, texte);
}

void PrepareTexteAffichage(const Figure& figure, Texte& texte) {
    RemplacePartiesVariablesFormule(figure, texte);
    std::string t(texte.view());
    std::replace(t.begin(), t.end(), '\xff', ';');
    texte = TexteDe(t);
}

} // namespace kormila

using kormila::Real6;

KORMILA_API void CALCULVALEURDONNEE(KormilaFigure* figure, const unsigned char* texte, uint8_t mode,
                                    KormilaReal* valeur, uint16_t* erreur) {
    Real6 v = 0;
    std::uint16_t e = 0;
    const auto t = kormila::Texte::from_counted(texte, core::Overflow::Cut);
    if (figure)
        kormila::CalculValeurDonnee(*figure, t.view(), mode, v, e);
    if (valeur)
        *valeur = v;
    if (erreur)
        *erreur = e;
}

KORMILA_API void REMPLACEPARTIESVARIABLES(KormilaFigure* figure, KormilaCountedString texte,
                                          KormilaBool* echec) {
    if (!figure || !texte)
        return;
    auto t = kormila::Texte::from_counted(texte, core::Overflow::Cut);
    bool e = false;
    kormila::RemplacePartiesVariables(*figure, t, e);
    std::copy_n(t.data(), t.size() + 1, texte);
    if (e && echec)
        *echec = 1;
}
