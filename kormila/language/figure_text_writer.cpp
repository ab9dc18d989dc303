/*
 * Writes a figure out as the text its reader takes back: a header with the version, prototype
 * definitions, the framing line, each object's definition with its free parameters, driving step
 * and attributes, then sections for displays, commands, loops, blocked objects, selection, cadre
 * limits, double frame, print and copy, defaults, protections, glued points, labels, options,
 * deferred paragraph and comment. Redacteur builds everything in one string, each line a resource
 * template filled through RemplitArgumentsLong. TexteFigure then checks every line before the
 * comment against kLongueurMaxLigneTexte and the whole text against kLongueurMaxTexteFigure,
 * returning an error number with ArgumentErreur1 set. The exported functions copy the results into
 * the caller's buffers and records.
 */
#include "figure_text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "accessors.h"
#include "analysis_commands.h"
#include "catalogue.h"
#include "construction_menu.h"
#include "datum_values.h"
#include "error_report.h"
#include "file_text.h"
#include "interpreter.h"
#include "keyboard_piloting.h"
#include "kormila.h"
#include "number_text.h"
#include "option_numbers.h"
#include "resource_text.h"
#include "sentence_writer.h"
#include "services.h"
#include "string_table.h"
#include "style.h"

namespace kormila {

// When true, displays (genre 17) and commands (genre 20) are skipped in the object-order pass and
// have their definition lines written inside their own sections instead; InitUniteTexteFigure puts
// it back to true.
bool TexteEnSections = true;

void InitUniteTexteFigure() {
    TexteEnSections = true;
}

namespace {

constexpr std::uint16_t kFigureQuelvar = 2188;
constexpr std::uint16_t kFinFigure = 2205;
constexpr std::uint16_t kCommentaire = 2193;

// The resource text for the number, or an empty string when the resource has none, so a missing
// template yields an empty line rather than a failure.
std::string Chaine(std::uint16_t numero) {
    return std::string(TexteRessource(numero).value_or(""));
}

std::string Reel(Real6 x) {
    return TexteReel(x).str();
}

// Arguments are joined with ";" before being filled into a template, so names and values pass
// through here to keep a semicolon inside them from being read as a separator.
std::string Item(std::string_view s) {
    return PointsVirgulesMasques(s);
}

std::string Nom(const Figure& f, int i) {
    return Item(NomObjet(f, i).view());
}
std::string Notation(const Figure& f, int i) {
    return Item(NomObjetNote(f, i).view());
}

} // namespace

// Which values follow the name depends on the construction code: code 1 gives values 1 and 2,
// codes 2 and 3 give values 3 and 4, codes 74, 75, 115 and 116 give value 1, and every other code
// gives value 3. Codes up to 3 carry two values and use template 2002; the rest use 2001. The
// phrase starts on a new line indented by three spaces.
std::string PhraseParametresLibres(const Figure& f, int i) {
    const auto code = f.ObjetsFigure[std::size_t(i)].CodeConstruction;
    std::string liste = Nom(f, i) + ";";
    switch (code) {
    case 1:
        liste += Reel(ValeurObjet(f, i, 1)) + ";" + Reel(ValeurObjet(f, i, 2));
        break;
    case 2:
    case 3:
        liste += Reel(ValeurObjet(f, i, 3)) + ";" + Reel(ValeurObjet(f, i, 4));
        break;
    case 74:
    case 75:
    case 115:
    case 116:
        liste += Reel(ValeurObjet(f, i, 1));
        break;
    default:
        liste += Reel(ValeurObjet(f, i, 3));
        break;
    }
    return "\r\n   " + RemplitArgumentsLong(Chaine(code <= 3 ? 2002 : 2001), liste);
}

namespace {


// Holds the figure and the growing text. Every Ligne and Blanc starts with "\r\n", so the text
// opens directly on its header line and never ends with a stray line break.
class Redacteur {
public:
    explicit Redacteur(Figure& f) : f(f) {}

    // Opens a new line, indents it by retrait spaces and fills template modele with the
    // ";"-separated arguments.
    void Ligne(std::uint16_t modele, std::string_view arguments = {}, int retrait = 0) {
        texte += "\r\n";
        texte.append(std::size_t(retrait), ' ');
        texte += RemplitArgumentsLong(Chaine(modele), arguments);
    }
    void Blanc() { texte += "\r\n"; }

    // Names joined by ", ", a line written after the name that passes 60 characters.
    void Liste(std::uint16_t modele, const std::vector<std::string>& noms,
               std::uint16_t modeleSuite = 0) {
        std::string accumule;
        bool premiere = true;
        auto ecrit = [&] {
            Ligne(premiere || !modeleSuite ? modele : modeleSuite, accumule);
            premiere = false;
            accumule.clear();
        };
        for (const auto& nom : noms) {
            if (!accumule.empty())
                accumule += ", ";
            accumule += nom;
            // A line is flushed only after the name that passes 60, so it can run past 60 by that
            // name. For example, with three 25-character names: after two the text is 52
            // characters, the third brings it to 79, and all three go on one line. The first line
            // uses modele; later lines use modeleSuite when one is given.
            if (accumule.size() > 60)
                ecrit();
        }
        if (!accumule.empty())
            ecrit();
    }

    void Attributs(int i, int retrait);
    void ParametresLibres(int i);
    void PasPilotage(int i);
    // Writes the definition line. For a free object it adds the free-parameter phrase and the
    // driving step, and for a drawable object an attribute line indented by three.
    void Objet(int i) {
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        texte += LigneDefinition(f, i);
        if (EstLibre(o)) {
            ParametresLibres(i);
            PasPilotage(i);
        }
        if (EstDessinable(o))
            Attributs(i, 3);
    }
    void Ecrit();

    Figure& f;
    std::string texte;
    std::size_t debutCommentaire = std::string::npos;
};

// Gathers style words in a fixed order: colour; for points, name placement, mark size and a hidden
// name; thickness and dashes for line genres; filling for surface genres; grid, graduation and
// number marks for genre 7 and code 111; linking for genre 16 and fine points for code 122; and
// visibility. Object 4 always receives a visibility word, so its line is never skipped. For any
// other object with no word, no line is written.
void Redacteur::Attributs(int i, int retrait) {
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    const std::uint16_t s = o.StyleObjet;
    const auto g = o.GenreObjet;
    const auto code = o.CodeConstruction;
    std::vector<std::uint16_t> mots;
    if (CouleurStyle(s) != 0)
        mots.push_back(MotCouleur(static_cast<std::uint8_t>(CouleurStyle(s))));
    if (g == 1) {
        if (NomAuDessus(s))
            mots.push_back(2312);
        else if (NomAuDessous(s))
            mots.push_back(2313);
        if (NomADroite(s))
            mots.push_back(2314);
        else if (NomAGauche(s))
            mots.push_back(2315);
        if (TailleMarque(s) == 0)
            mots.push_back(2276);
        else if (MarqueFine(s))
            mots.push_back(2310);
        else if (MarqueEpaisse(s))
            mots.push_back(2311);
        if (!NomDessine(s))
            mots.push_back(2277);
    }
    const bool trait = (g >= 2 && g <= 6) || g == 11 || g == 12 || g == 19;
    if ((trait || (g == 16 && code != 122)) && EpaisseurTrait(s, o.EstCourbe) > 1)
        mots.push_back(2279);
    if (trait && StyleTrait(s, o.EstCourbe) == 2)
        mots.push_back(2278);
    const bool surface = g == 5 || g == 6 || g == 11 || g == 12 || g == 19 || g == 21;
    if (surface && EstRempli(s)) {
        // Filling kinds 1..6 and the words that set them.
        constexpr std::uint16_t kHachures[] = {0, 2287, 2288, 2289, 2286, 2284, 2285};
        // The filling kind is read from the style bits masked by kStyleRemplissage and shifted
        // down by 4. Kind 7 has its own word, kinds 1 to 6 use the table, and kind 0 falls back to
        // 2283. For example, kind 3 gives kHachures[3], which is 2289.
        const int genre = (s & kStyleRemplissage) >> 4;
        if (genre == 7)
            mots.push_back(2291);
        else if (genre >= 1 && genre <= 6)
            mots.push_back(kHachures[genre]);
        else
            mots.push_back(2283);
    }
    if (g == 7) {
        if (AvecQuadrillage(s))
            mots.push_back(2282);
        else if (!EstGradue(s))
            mots.push_back(2280);
        if (AvecMarquesNumeriques(s))
            mots.push_back(2281);
    }
    if (code == 111) {
        if (!EstGradue(s))
            mots.push_back(2280);
        if (AvecMarquesNumeriques(s))
            mots.push_back(2281);
    }
    if (g == 16 && code != 122)
        mots.push_back(PointsNonLies(s) ? 2292 : 2308);
    if (code == 122 && PointsFins(s))
        mots.push_back(2309);
    if (i == 4)
        mots.push_back(EstDessine(s) ? 2307 : 2290);
    else if (!EstDessine(s))
        mots.push_back(2290);
    if (mots.empty())
        return;
    std::string liste;
    for (auto m : mots)
        liste += (liste.empty() ? "" : ", ") + Chaine(m);
    Ligne(2000, Notation(f, i) + ";" + liste, retrait);
}

void Redacteur::ParametresLibres(int i) {
    texte += PhraseParametresLibres(f, i);
}

// The line is left out when the step text equals the default for the code ("0.01" for codes 1 and
// 3 to 8, "0.1" for 75 and 115, "1" otherwise), the object is a free variable or not relatively
// placed, and it can be modified. Otherwise the third argument starts, for those reference codes
// only, with a word picked by code and PositionRelative, for instance 2301 for a relative code 5.
// It ends with the modifiable or non-modifiable word.
void Redacteur::PasPilotage(int i) {
    const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
    const auto code = o.CodeConstruction;
    const std::string texte = TextePasPilotage(f, i);
    const bool reference = code == 1 || (code >= 3 && code <= 8);
    const char* defaut = reference ? "0.01" : (code == 75 || code == 115) ? "0.1" : "1";
    if (texte == defaut && (EstVariableLibre(o) || !PositionRelative(o)) && !NonModifiable(o))
        return;
    std::string troisieme;
    if (reference) {
        const bool r = PositionRelative(o);
        std::uint16_t mot = 2297;
        switch (code) {
        case 1:
        case 3:
            mot = r ? 2302 : 2297;
            break;
        case 4:
            mot = r ? 2297 : 2300;
            break;
        case 5:
            mot = r ? 2301 : 2297;
            break;
        case 6:
            mot = r ? 2304 : 2297;
            break;
        case 7:
            mot = r ? 2297 : 2299;
            break;
        case 8:
            mot = r ? 2297 : 2298;
            break;
        default:
            break;
        }
        troisieme = Chaine(mot) + ",";
    }
    troisieme += Chaine(NonModifiable(o) ? 2296 : 2295);
    Ligne(2196, Nom(f, i) + ";" + Item(texte) + ";" + troisieme, 3);
}

// The two words of a print, copy or double-frame mode ("CU": colour, Uoxy).
std::string Mode(std::string_view m) {
    // Each letter is tested on its own: an empty or one-letter mode gives the defaults for the
    // letters it lacks, 2318 and 2316 for an empty one.
    return Chaine(!m.empty() && m[0] == 'C' ? 2319 : 2318) + ";" +
           Chaine(m.size() > 1 && m[1] == 'U' ? 2317 : 2316);
}

void Redacteur::Ecrit() {
    const int n = f.NombreObjets;
    // Objects 1 to 8 are never listed by name here; notations takes its own starting index so that
    // object 4 or every object can be included where a section needs them.
    auto objets = [&](auto test) {
        std::vector<std::string> noms;
        for (int i = 9; i <= n; ++i)
            if (test(f.ObjetsFigure[std::size_t(i)]))
                noms.push_back(Nom(f, i));
        return noms;
    };
    auto notations = [&](int debut, auto test) {
        std::vector<std::string> noms;
        for (int i = debut; i <= n; ++i)
            if (test(i, f.ObjetsFigure[std::size_t(i)]))
                noms.push_back(Notation(f, i));
        return noms;
    };

    texte = Chaine(kFigureQuelvar);
    Ligne(2176, Reel(f.NumeroVersion));
    Blanc();
    if (f.Prototypes) {
        for (std::uint8_t k = 1; k <= 50; ++k) {
            DescriptionPrototype p;
            if (ServicePrototypes().DecritPrototype && ServicePrototypes().DecritPrototype(f, k, p))
                texte += p.Definition + "\r\n\r\n";
        }
    }
    {
        // Object 4's values 7 to 10 are taken as xmin, xmax, ymin and ymax, and the written frame
        // is rebuilt from the shorter side. For a wider window with x from -5 to 15 and y from 0
        // to 8: h=4 and m=5, giving a=1, b=9, c=8. Otherwise x is kept and c is the y centre plus
        // half the x width.
        const Real6 xmin = ValeurObjet(f, 4, 7), xmax = ValeurObjet(f, 4, 8);
        const Real6 ymin = ValeurObjet(f, 4, 9), ymax = ValeurObjet(f, 4, 10);
        Real6 a, b, c;
        if (f.LargeurFenetre > f.HauteurFenetre) {
            const Real6 h = (ymax - ymin) / 2, m = (xmin + xmax) / 2;
            a = m - h, b = m + h, c = ymax;
        } else {
            const Real6 w = (xmax - xmin) / 2, m = (ymin + ymax) / 2;
            a = xmin, b = xmax, c = m + w;
        }
        Ligne(2175, Reel(a) + ";" + Reel(b) + ";" + Reel(c));
    }
    // Object 4's attributes are written unindented, right after the framing line they belong to.
    Attributs(4, 0);
    if (n > 8)
        Blanc();
    auto enSection = [](const ObjetFigure& o) { return o.GenreObjet == 17 || o.GenreObjet == 20; };
    for (int i = 9; i <= n; ++i)
        if (!TexteEnSections || !enSection(f.ObjetsFigure[std::size_t(i)]))
            Objet(i);

    bool affichages = false, commandes = false;
    for (int i = 9; i <= n; ++i) {
        affichages |= f.ObjetsFigure[std::size_t(i)].GenreObjet == 17;
        commandes |= f.ObjetsFigure[std::size_t(i)].GenreObjet == 20;
    }
    // Displays are written even when the zone has no height, so none is lost.
    if (f.HauteurZoneAffichages > 0 || affichages) {
        Blanc();
        if (f.HauteurZoneAffichages > 0)
            Ligne(2180, Reel(f.HauteurZoneAffichages));
        for (int i = 9; i <= n; ++i) {
            if (f.ObjetsFigure[std::size_t(i)].GenreObjet != 17)
                continue;
            if (TexteEnSections) {
                texte += LigneDefinition(f, i);
                if (EstDessinable(f.ObjetsFigure[std::size_t(i)]))
                    Attributs(i, 3);
            }
            // The position line is written for every display, whether or not its definition was
            // already written in object order.
            Ligne(2191,
                  Nom(f, i) + ";" + Reel(ValeurObjet(f, i, 1)) + ";" + Reel(ValeurObjet(f, i, 2)),
                  3);
        }
    }
    if (commandes) {
        Blanc();
        for (int i = 9; i <= n; ++i) {
            const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
            if (o.GenreObjet != 20)
                continue;
            if (TexteEnSections)
                texte += LigneDefinition(f, i);
            // Among commands, only code 105 gets a values line, with its NombreValeurs values
            // separated by spaces.
            if (o.CodeConstruction == 105) {
                std::string valeurs;
                for (int k = 1; k <= o.NombreValeurs; ++k)
                    valeurs += (k > 1 ? " " : "") + Reel(ValeurObjet(f, i, k));
                Ligne(2192, Nom(f, i) + ";" + valeurs, 3);
            }
        }
    }
    auto section = [&](std::uint16_t modele, const std::vector<std::string>& noms,
                       std::uint16_t suite = 0) {
        if (noms.empty())
            return;
        Blanc();
        Liste(modele, noms, suite);
    };
    // Each section is written only when it lists at least one name, and a blank line comes before
    // it.
    section(2187, objets([](const ObjetFigure& o) {
                return EstVariableLibre(o) && PilotageEnBoucle(o);
            }));
    section(2181, objets([](const ObjetFigure& o) { return EstLibre(o) && LibreBloque(o); }));
    if (f.ObjetPilote > 0) {
        Blanc();
        Ligne(2178, Nom(f, f.ObjetPilote));
    }
    // The blank line stands for any selection, even one of predefined objects only.
    if (f.SelectionTrace.any()) {
        Blanc();
        Liste(2177,
              notations(
                  9, [&](int i, const ObjetFigure&) { return f.SelectionTrace[std::size_t(i)]; }),
              2204);
    }
    {
        bool limite = false;
        // The scan starts at object 4, so a predefined drawable tied to a cadre also causes the
        // section to be written, even though only cadres from 9 on get lines.
        for (int j = 4; j <= n; ++j) {
            const auto& o = f.ObjetsFigure[std::size_t(j)];
            limite |= EstDessinable(o) && o.CadreLimite != 0;
        }
        if (limite) {
            Blanc();
            for (int i = 9; i <= n; ++i) {
                if (f.ObjetsFigure[std::size_t(i)].GenreObjet != 19)
                    continue;
                // One line for the cadre; only a list the reader could not take
                // in one line goes on in another line of the same sentence.
                const std::string cadre = Nom(f, i) + ";";
                // Measures the filled template, not just the names. A notation moves to a new line
                // of the same sentence only when adding it would push the filled line past
                // kLongueurMaxLigneTexte. The first notation of a line is always kept, however
                // long it is.
                auto longueur = [&](const std::string& noms) {
                    return RemplitArgumentsLong(Chaine(2186), cadre + noms).size();
                };
                std::string accumule;
                for (int j = 4; j <= n; ++j) {
                    const auto& o = f.ObjetsFigure[std::size_t(j)];
                    if (!EstDessinable(o) || o.CadreLimite != i)
                        continue;
                    const std::string notation = Notation(f, j);
                    if (!accumule.empty() &&
                        longueur(accumule + ", " + notation) > kLongueurMaxLigneTexte) {
                        Ligne(2186, cadre + accumule);
                        accumule.clear();
                    }
                    accumule += (accumule.empty() ? "" : ", ") + notation;
                }
                if (!accumule.empty())
                    Ligne(2186, cadre + accumule);
            }
        }
    }
    {
        const auto& c = f.CoinsDoubleCadre;
        // The corners are compared by their written text, so a value that prints as 0.1 or 0.9
        // counts as the default. A positive millimetre size also adds the mode line indented by
        // two.
        if (Reel(c[0]) != "0.1" || Reel(c[1]) != "0.1" || Reel(c[2]) != "0.9" ||
            Reel(c[3]) != "0.9" || f.MillimetresDoubleCadre != 0) {
            Blanc();
            Ligne(2201, Reel(c[0]) + ";" + Reel(c[1]) + ";" + Reel(c[2]) + ";" + Reel(c[3]));
            if (f.MillimetresDoubleCadre > 0) {
                Ligne(2200, Mode(f.ModeDoubleCadre.view()) + ";" + Reel(f.MillimetresDoubleCadre),
                      2);
            }
        }
    }
    // Nothing is written when the size is zero or negative. Without a cadre, word 2320 takes the
    // place of a name.
    auto sortie = [&](std::uint16_t modele, std::string_view m, int mm, int cadre) {
        if (mm <= 0)
            return;
        Blanc();
        Ligne(modele, Mode(m) + ";" + Reel(mm) + ";" + (cadre ? Nom(f, cadre) : Chaine(2320)));
    };
    sortie(2198, f.ModeImpression.view(), f.MillimetresImpression, f.CadreImpression);
    sortie(2199, f.ModeCopie.view(), f.MillimetresCopie, f.CadreCopie);
    // Only objects after the eight predefined ones are named as defaults; an index of 8 or less
    // writes nothing.
    if (f.RepereParDefaut > 8) {
        Blanc();
        Ligne(2184, Nom(f, f.RepereParDefaut));
    }
    if (f.UniteParDefaut > 8) {
        Blanc();
        Ligne(2185, Nom(f, f.UniteParDefaut));
    }
    if (f.DegresParDefaut) {
        Blanc();
        Ligne(2173);
    }
    {
        // Object 4 comes first when it is protected. The two narrower protections are left out of
        // this list because they get their own sections, 2207 and 2206.
        std::vector<std::string> noms;
        if (EstProtege(f.ObjetsFigure[4]))
            noms.push_back(Notation(f, 4));
        for (auto& nom : notations(9, [](int, const ObjetFigure& o) {
                 return EstProtege(o) && !ProtegeSaufRedefinition(o) && !ProtegeRappelLimite(o);
             }))
            noms.push_back(nom);
        section(2183, noms);
    }
    section(2207, notations(9, [](int, const ObjetFigure& o) { return ProtegeRappelLimite(o); }));
    section(2206,
            notations(9, [](int, const ObjetFigure& o) { return ProtegeSaufRedefinition(o); }));
    // The scan starts at 1, so forbidden access on predefined objects is also written.
    section(2182, notations(1, [](int, const ObjetFigure& o) { return AccesInterdit(o); }));
    // These flag lines have no blank line before them, so they follow the previous section
    // directly.
    if (f.ImportActif)
        Ligne(2179);
    if (!f.NomsPointsAffiches)
        Ligne(2190);
    // A clock period of 100 is the one left unwritten.
    if (f.PeriodeHorloge != 100) {
        Blanc();
        Ligne(2172, Reel(f.PeriodeHorloge));
    }
    if (!f.ExportationAutorisee)
        Ligne(2208);
    if (f.NonValidesFixe)
        Ligne(f.CreationNonValides ? 2213 : 2212);
    if (f.CadrageBloque)
        Ligne(2174);
    if (f.TracesNonRafraichies)
        Ligne(2221);
    bool premier = true;
    // Only plain points (code 1) glued to another object and not made by a prototype get a glue
    // line. A single blank line comes before the first of them.
    for (int i = 9; i <= n; ++i) {
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        if (o.CodeConstruction != 1 || o.PointColle == 0 || o.IndicePrototype != 0)
            continue;
        if (premier)
            Blanc();
        premier = false;
        Ligne(2209, Nom(f, i) + ";" + Nom(f, o.PointColle));
    }
    premier = true;
    for (int i = 9; i <= n; ++i) {
        const auto& o = f.ObjetsFigure[std::size_t(i)];
        const auto libelle = LibelleAffiche(f, i);
        if (o.GenreObjet != 1 || libelle.empty())
            continue;
        if (premier)
            Blanc();
        premier = false;
        // The word depends on whether the point's style is filled: 2211 when it is, 2210 when it
        // is not.
        Ligne(EstRempli(o.StyleObjet) ? 2211 : 2210, Nom(f, i) + ";" + Item(libelle.view()));
    }
    const auto options = LignesOptionsInterdites(f);
    if (!options.empty()) {
        Blanc();
        for (const auto& ligne : options)
            texte += "\r\n" + ligne;
    }
    if (f.DemarrageGrosCaracteres)
        Ligne(2214);
    if (f.ParagrapheDiffere && f.ParagrapheDiffere[0]) {
        Blanc();
        texte += f.ParagrapheDiffere;
    }
    Blanc();
    Ligne(kCommentaire);
    // The reader takes the comment whole: only the lines up to here are checked.
    debutCommentaire = texte.size();
    // The comment starts on a line of its own after the comment header and is followed by the
    // closing line.
    texte += "\r\n";
    if (f.CommentaireFigure)
        texte += f.CommentaireFigure;
    Ligne(kFinFigure);
}

// The first line longer than the reader takes; npos when none.
std::size_t LigneTropLongue(std::string_view texte) {
    // Lines are split at '\r'. The '\n' that follows it is skipped, so a line's length does not
    // count it. For example, with a limit of 3, "ab\r\ncdef" returns 4, the offset of "cdef". The
    // loop bound also covers a text that ends with '\r'.
    std::size_t debut = 0;
    while (debut <= texte.size()) {
        std::size_t fin = texte.find('\r', debut);
        if (fin == std::string_view::npos)
            fin = texte.size();
        std::size_t longueur = fin - debut;
        if (longueur > 0 && texte[debut] == '\n')
            --longueur, ++debut;
        if (longueur > kLongueurMaxLigneTexte)
            return debut;
        if (fin == texte.size())
            break;
        debut = fin + 1;
    }
    return std::string_view::npos;
}

// Reports the line that starts at debut as the one that stops the writing.
std::uint16_t LigneNonEcrite(std::string_view texte, std::size_t debut) {
    // The argument holds at most 40 characters of that line, cut to fit its 80-character capacity.
    ArgumentErreur1 = core::CountedString<80>::from(texte.substr(debut, 40), core::Overflow::Cut);
    return kLigneNonEcrite;
}

} // namespace

// Checks a single object's definition line. It returns 0 when the line fits, or the same error
// TexteFigure would raise for it.
std::uint16_t VerifieLigneDefinition(const Figure& f, int i) {
    const std::string ligne = LigneDefinition(f, i);
    const std::size_t longue = LigneTropLongue(ligne);
    return longue == std::string::npos ? 0 : LigneNonEcrite(ligne, longue);
}

// Option numbers are appended each with a trailing comma, and the line is flushed before a number
// once it has passed 50 characters. The last comma is removed before the line goes into template
// 2195.
std::vector<std::string> LignesOptionsInterdites(const Figure& f) {
    std::vector<std::string> lignes;
    std::string accumule;
    auto ecrit = [&] {
        if (!accumule.empty() && accumule.back() == ',')
            accumule.pop_back();
        lignes.push_back(RemplitArgumentsLong(Chaine(2195), accumule));
        accumule.clear();
    };
    for (auto code : ListeOptionsInterdites(f.OptionsAutorisees)) {
        if (accumule.size() > 50)
            ecrit();
        accumule += NumeroOption(code).str() + ",";
    }
    if (!accumule.empty())
        ecrit();
    return lignes;
}

// The output is cleared before any check, so on failure the caller always gets an empty text. Line
// lengths are checked only before the comment, but the size limit applies to the whole text,
// comment included, and that error clears ArgumentErreur1.
std::uint16_t TexteFigure(Figure& f, std::string& texte) {
    Redacteur r(f);
    r.Ecrit();
    texte.clear();
    const std::size_t longue =
        LigneTropLongue(std::string_view(r.texte).substr(0, r.debutCommentaire));
    if (longue != std::string::npos)
        return LigneNonEcrite(r.texte, longue);
    if (r.texte.size() > kLongueurMaxTexteFigure) {
        ArgumentErreur1.clear();
        return kTexteNonEcrit;
    }
    texte = std::move(r.texte);
    return 0;
}

// A text that cannot be built is reported in the host window and yields kEcritureEchec; otherwise
// the result is whatever EcritTexteFichier returns.
int SauveConstruction(std::string_view chemin, Figure& figure) {
    std::string texte;
    if (const auto erreur = TexteFigure(figure, texte)) {
        AfficheErreur(figure.FenetreHote, erreur);
        return kEcritureEchec;
    }
    return EcritTexteFichier(chemin, texte.c_str());
}

} // namespace kormila

using namespace kormila;

extern "C" KORMILA_API KormilaBool REMPLITTEXTEFIGURE(KormilaFigure* figure, char* texte) {
    if (!figure || !texte)
        return 0;
    // The buffer is emptied first, so a failure leaves an empty string. On success the whole text
    // is copied with its terminator.
    texte[0] = '\0';
    std::string t;
    if (TexteFigure(*figure, t))
        return 0;
    std::memcpy(texte, t.c_str(), t.size() + 1);
    return 1;
}

extern "C" KORMILA_API uint16_t SAUVECONSTRUCTION(const unsigned char* nom, KormilaFigure* figure) {
    if (!nom || !figure)
        return kEcritureEchec;
    // The name is a length-prefixed string: the first byte holds the length and the characters
    // follow it.
    const std::string_view chemin(reinterpret_cast<const char*>(nom + 1), nom[0]);
    return static_cast<uint16_t>(SauveConstruction(chemin, *figure));
}

extern "C" KORMILA_API void REMPLITLISTEOPTIONSINTERDITES(KormilaFigure* figure,
                                                          KormilaOptionsInterdites* liste) {
    if (!figure || !liste)
        return;
    const auto codes = ListeOptionsInterdites(figure->OptionsAutorisees);
    // At most 250 codes are copied. Each line is prefixed with "\r\n", cut to 80 bytes, and stored
    // with its length in the first byte.
    liste->nombreInterdites = static_cast<uint8_t>(std::min<std::size_t>(codes.size(), 250));
    for (std::size_t k = 0; k < liste->nombreInterdites; ++k)
        liste->codes[k] = codes[k];
    const auto lignes = LignesOptionsInterdites(*figure);
    // The record has room for 15 lines; a longer list keeps its first 15.
    liste->nombre = static_cast<uint8_t>(std::min<std::size_t>(lignes.size(), 15));
    for (std::size_t k = 0; k < liste->nombre; ++k) {
        const std::string ligne = "\r\n" + lignes[k];
        const std::size_t n = std::min<std::size_t>(ligne.size(), 80);
        liste->lignes[k][0] = static_cast<unsigned char>(n);
        std::memcpy(&liste->lignes[k][1], ligne.data(), n);
    }
    // The length byte is set to zero, so this string reads as empty.
    liste->ligne[0] = 0;
}

extern "C" KORMILA_API KormilaBool REMPLITTEXTEOPTIONSINTERDITES(KormilaFigure* figure,
                                                                 char* texte) {
    // Returns 0 when every option is allowed, and then nothing is copied. Otherwise the text
    // starts with an extra "\r\n" and puts each line after its own "\r\n"; when there are no lines
    // it is an empty string.
    if (!figure || !texte || figure->OptionsAutorisees.all())
        return 0;
    std::string t;
    const auto lignes = LignesOptionsInterdites(*figure);
    if (!lignes.empty()) {
        t = "\r\n";
        for (const auto& ligne : lignes)
            t += "\r\n" + ligne;
    }
    std::memcpy(texte, t.c_str(), t.size() + 1);
    return 1;
}
