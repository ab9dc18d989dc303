#include "evaluation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "parser.h"

namespace vantrel {

namespace {

// Beyond these a derivative of high order would take exponential time.
constexpr std::size_t kNoeudsDerivesMax = 200000;
constexpr long kPasMax = 5000000;

bool relation_en_chaine(std::uint8_t o) {
    return o == '<' || o == '=' || o == '>' || o == code::SupEgal || o == code::InfEgal;
}

bool compare(double a, double b, std::uint8_t o) {
    switch (o) {
    case '<':
        return a < b;
    case '>':
        return a > b;
    case code::InfEgal:
        return a <= b;
    case code::SupEgal:
        return a >= b;
    case '=':
        return std::fabs(a - b) < 1e-10;
    case code::Different:
        return std::fabs(a - b) > 1e-10;
    default:
        return false;
    }
}

// The checked operation of a binary operator, or none.
double (*operation_controlee(std::uint8_t op))(double, double) {
    switch (op) {
    case '+':
        return addition_controlee;
    case '-':
        return soustraction_controlee;
    case '*':
    case code::Croix:
        return multiplication_controlee;
    case '/':
        return division_controlee;
    case '^':
        return puissance;
    default:
        return nullptr;
    }
}

double echec(std::int16_t c) {
    if (!ErreurCalcul())
        ErreurCalcul() = c;
    return 0;
}

} // namespace

std::array<double, 256>& TableValeurs() {
    static std::array<double, 256> t{};
    return t;
}

std::uint8_t& IndiceDerivation() {
    static std::uint8_t i = 0;
    return i;
}

double valeur_texte(std::string_view s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string texte_reel(double x) {
    char buf[64];
    if (std::floor(x) == x) {
        std::snprintf(buf, sizeof buf, "%.0f", x);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.11f", x);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s.empty() || s == "-0" ? "0" : s;
}

NoeudFormule* Evaluateur::fait(std::uint8_t nature, std::uint8_t code, const NoeudFormule* a,
                               const NoeudFormule* b) {
    // The derivative refers to parts of the tree it derives; it never frees them.
    derives_.push_back(std::unique_ptr<NoeudFormule>(
        nouveau_noeud(nature, code, const_cast<NoeudFormule*>(a), const_cast<NoeudFormule*>(b))));
    return derives_.back().get();
}

NoeudFormule* Evaluateur::nombre(std::string_view texte) {
    derives_.push_back(std::unique_ptr<NoeudFormule>(nouveau_texte(NoeudNombre, texte, 15)));
    return derives_.back().get();
}

Evaluateur::Resultat Evaluateur::evalue_arbre(const NoeudFormule* racine) {
    Resultat r;
    ErreurCalcul() = 0;
    pas_ = 0;
    r.piTrouve = false;
    for (std::size_t i = 0; i < kNombreVariables; ++i) {
        if (noms_.variables[i].view().substr(0, 10) == "~p") {
            valeurs_[i] = pi();
            r.piTrouve = true;
            break;
        }
    }
    if (racine && racine->nature == NoeudOperation && est_relation(racine->code))
        r.valeur = evalue_booleen(racine) ? 1 : 0;
    else
        r.valeur = evalue_nombre(racine);
    r.calculOk = ErreurCalcul() == 0;
    if (!r.calculOk)
        r.valeur = 0;
    return r;
}

bool Evaluateur::verite(const NoeudFormule* n) {
    if (n->nature == NoeudOperation && est_operateur_booleen(n->code))
        return evalue_booleen(n);
    if (n->nature == NoeudParenthese)
        return verite(n->c[0]);
    if (n->nature == NoeudUnaire && n->code == code::Non)
        return !verite(n->c[0]);
    return evalue_nombre(n) != 0;
}

bool Evaluateur::evalue_booleen(const NoeudFormule* n) {
    if (ErreurCalcul())
        return false;
    const NoeudFormule* a = n->c[0];
    const NoeudFormule* b = n->c[1];
    if (n->code == code::Et)
        return verite(a) && verite(b);
    if (n->code == code::Ou)
        return verite(a) || verite(b);
    if (!est_relation(n->code)) {
        echec(erreur_calcul::SansRegle);
        return false;
    }
    if (n->code != code::Different && a->nature == NoeudOperation && relation_en_chaine(a->code)) {
        const double droite = evalue_nombre(b);
        const double milieu = evalue_nombre(a->c[1]);
        return compare(milieu, droite, n->code) && evalue_booleen(a);
    }
    const double droite = evalue_nombre(b);
    const double gauche = evalue_nombre(a);
    return compare(gauche, droite, n->code);
}

double Evaluateur::evalue_nombre(const NoeudFormule* n) {
    if (ErreurCalcul() || !n)
        return 0;
    if (++pas_ > kPasMax)
        return echec(erreur_calcul::TropLong);
    const NoeudFormule* a = n->c[0];
    const NoeudFormule* b = n->c[1];
    switch (n->nature) {
    case NoeudOperation:
        if (const auto f = operation_controlee(n->code)) {
            const double x = evalue_nombre(a);
            return f(x, evalue_nombre(b));
        }
        switch (n->code) {
        case '_':
        case code::ProduitScalaire:
            return echec(erreur_calcul::SansRegle);
        default:
            return evalue_booleen(n) ? 1 : 0;
        }
    case NoeudFonction1: {
        switch (n->code) {
        case fonction::Abs:
            return std::fabs(evalue_nombre(a));
        case fonction::Cos:
            return std::cos(evalue_nombre(a));
        case fonction::Sin:
            return std::sin(evalue_nombre(a));
        case fonction::Tan:
            return tan_controle(evalue_nombre(a));
        case fonction::Exp:
            return exp_controle(evalue_nombre(a));
        case fonction::Int:
            return partie_entiere(evalue_nombre(a));
        case fonction::Ln:
            return ln_controle(evalue_nombre(a));
        case fonction::Sqrt:
            return racine_controlee(evalue_nombre(a));
        case fonction::Arctan:
            return std::atan(evalue_nombre(a));
        case fonction::Arcsin:
            return arc_sin_controle(evalue_nombre(a));
        case fonction::Arccos:
            return arc_cos_controle(evalue_nombre(a));
        case fonction::Mu:
            return verite(a) ? 1 : 0;
        default:
            return echec(erreur_calcul::SansRegle);
        }
    }
    case NoeudVariable:
        return n->code < kNombreVariables ? valeurs_[n->code] : echec(erreur_calcul::SansRegle);
    case NoeudNombre:
        return valeur_texte(texte_noeud(n));
    case NoeudUnaire:
        switch (n->code) {
        case '+':
            return evalue_nombre(a);
        case '-':
            return -evalue_nombre(a) + 0.0;
        case '!':
            return factorielle(std::trunc(evalue_nombre(a)));
        case '\'':
            return evalue_nombre(derive_arbre(a));
        case code::Non:
            return verite(a) ? 0 : 1;
        default:
            return echec(erreur_calcul::SansRegle);
        }
    case NoeudParenthese:
        if (a->nature == NoeudOperation && est_operateur_booleen(a->code))
            return evalue_booleen(a) ? 1 : 0;
        return evalue_nombre(a);
    case NoeudFonction2: {
        if (n->code != fonction::Root && n->code != fonction::Min && n->code != fonction::Max)
            return echec(erreur_calcul::SansRegle);
        const double x = evalue_nombre(a);
        const double y = evalue_nombre(b);
        if (n->code == fonction::Root)
            return racine_nieme(x, y);
        return n->code == fonction::Max ? std::max(x, y) : std::min(x, y);
    }
    default:
        return echec(erreur_calcul::SansRegle);
    }
}

const NoeudFormule* Evaluateur::derive_arbre(const NoeudFormule* n) {
    if (ErreurCalcul())
        return nombre("0");
    if (derives_.size() > kNoeudsDerivesMax) {
        echec(erreur_calcul::TropLong);
        return nombre("0");
    }
    const NoeudFormule* u = n->c[0];
    const NoeudFormule* v = n->c[1];
    auto d = [&](const NoeudFormule* x) { return derive_arbre(x); };
    auto un_moins_u2 = [&] { return op('-', nombre("1"), op('*', u, u)); };
    switch (n->nature) {
    case NoeudOperation:
        switch (n->code) {
        case '+':
        case '-':
            return op(n->code, d(u), d(v));
        case '*':
        case code::Croix:
            return op('+', op('*', d(u), v), op('*', u, d(v)));
        case '/':
            return op('/', op('-', op('*', d(u), v), op('*', u, d(v))), op('*', v, v));
        case '^':
            if (v->nature == NoeudNombre) {
                const double k = valeur_texte(texte_noeud(v));
                return op('*', v, op('*', op('^', u, nombre(texte_reel(k - 1))), d(u)));
            }
            return d(f1(fonction::Exp, op('*', v, f1(fonction::Ln, u))));
        default:
            return nombre("0");
        }
    case NoeudFonction1:
        switch (n->code) {
        case fonction::Arccos:
            return fait(NoeudUnaire, '-', op('/', d(u), f1(fonction::Sqrt, un_moins_u2())));
        case fonction::Arcsin:
            return op('/', d(u), f1(fonction::Sqrt, un_moins_u2()));
        case fonction::Arctan:
            return op('/', d(u), op('+', nombre("1"), op('*', u, u)));
        case fonction::Abs:
            return op('*', d(u), op('/', n, u));
        case fonction::Cos:
            return op('*', fait(NoeudUnaire, '-', f1(fonction::Sin, u)), d(u));
        case fonction::Sin:
            return op('*', f1(fonction::Cos, u), d(u));
        case fonction::Tan:
            return op('*', op('+', nombre("1"), op('^', n, nombre("2"))), d(u));
        case fonction::Exp:
            return op('*', n, d(u));
        case fonction::Int:
        case fonction::Mu:
            return op('*', n, nombre("0"));
        case fonction::Ln:
            return op('/', d(u), op('*', fait(NoeudParenthese, 0, op('>', u, nombre("0"))), u));
        case fonction::Sqrt:
            return op('/', d(u), op('*', nombre("2"), n));
        default:
            break;
        }
        break;
    case NoeudVariable:
        return nombre(n->code == IndiceDerivation() ? "1" : "0");
    case NoeudNombre:
        return nombre("0");
    case NoeudUnaire:
        return fait(NoeudUnaire, n->code, d(u));
    case NoeudParenthese:
        return fait(NoeudParenthese, 0, d(u));
    case NoeudFonction2:
        switch (n->code) {
        case fonction::Root:
            return op('*', op('/', nombre("1"), u), op('/', op('*', d(v), n), v));
        case fonction::Max:
            return op('+', op('*', d(u), f1(fonction::Mu, op(code::SupEgal, u, v))),
                      op('*', d(v), f1(fonction::Mu, op('>', v, u))));
        case fonction::Min:
            return op('+', op('*', d(u), f1(fonction::Mu, op(code::InfEgal, u, v))),
                      op('*', d(v), f1(fonction::Mu, op('<', v, u))));
        default:
            break;
        }
        break;
    default:
        break;
    }
    echec(erreur_calcul::SansRegle);
    return nombre("0");
}

} // namespace vantrel

using namespace vantrel;

extern "C" void EVALUATE(const unsigned char* s, double* valeur, uint8_t* syntaxeOk,
                         uint8_t* calculOk) {
    const auto texte = core::String255::from_counted(s, core::Overflow::Cut);
    Analyse a = analyse_formule(texte.view());
    if (syntaxeOk)
        *syntaxeOk = a.erreur == 0;
    if (a.erreur != 0) {
        libere_arbre(a.racine);
        return;
    }
    std::array<double, kNombreVariables> valeurs{};
    for (std::size_t i = 0; i < kNombreVariables && !a.code.noms.variables[i].empty(); ++i)
        valeurs[i] = TableValeurs()[static_cast<std::uint8_t>(a.code.noms.variables[i][0])];
    Evaluateur e(a.code.noms, valeurs);
    const Evaluateur::Resultat r = e.evalue_arbre(a.racine);
    libere_arbre(a.racine);
    if (valeur)
        *valeur = r.valeur;
    if (calculOk)
        *calculOk = r.calculOk;
}
