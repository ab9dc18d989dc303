/*
 * Reads prototype blocks of figure text into slots of the figure's prototype table. A block has a
 * bracketed title line, a body run in a sub-figure of its own, an interface description, and a
 * closing line repeating the brackets. The same code applies a prototype to any line matching its
 * compiled model by creating one object. A block can also be generated from the construction
 * dialog and read back the same way. LitPrototype runs the body, LitObjets takes the givens and
 * the result, and LitInterface compiles the model sentence through LectureModele, Groupes and
 * ModeleEnGabarit. The services are bound to the shared hooks during static initialisation.
 */
#include "prototypes.h"

#include <algorithm>
#include <cstring>

#include "accessors.h"
#include "catalogue.h"
#include "core/codepage.h"
#include "creation_engine.h"
#include "data_services.h"
#include "error_report.h"
#include "figure_backup.h"
#include "figure_text_writer.h"
#include "host_messages.h"
#include "interpreter.h"
#include "kormila/dialog_description.h"
#include "line_support.h"
#include "names_resolution.h"
#include "pools.h"
#include "resource_text.h"
#include "sentence_writer.h"
#include "string_utils.h"

namespace kormila {

namespace {

constexpr std::uint16_t kManqueDonnee = 523;
constexpr std::uint16_t kTitreSansCrochets = 677;
constexpr std::uint16_t kFinManquante = 678;
constexpr std::uint16_t kDefinitionTropLongue = 679;
constexpr std::uint16_t kAucunObjetCree = 680;
constexpr std::uint16_t kDonneesEnTete = 681;
constexpr std::uint16_t kResultatInterdit = 682;
constexpr std::uint16_t kInterfaceManquante = 683;
constexpr std::uint16_t kModeleManquant = 684;
constexpr std::uint16_t kErreurVec = 685;
constexpr std::uint16_t kNomInconnu = 686;
constexpr std::uint16_t kResultatPasEnTete = 687;
constexpr std::uint16_t kCollageInterdit = 688;
constexpr std::uint16_t kDonneeAbsente = 689;
constexpr std::uint16_t kAntecedentInterdit = 690;
constexpr std::uint16_t kCaracteresInterdits = 691;
constexpr std::uint16_t kObjetInutile = 692;
constexpr std::uint16_t kResultatDonne = 693;
constexpr std::uint16_t kTropDeDonnees = 694;
constexpr std::uint16_t kModeleTropLong = 695;
// Error numbers above kSeuil stop the work and are shown; those at or below it are warnings that
// building from the dialog goes past.
constexpr std::uint16_t kSeuil = 516;

constexpr std::uint16_t kTexteDescriptionInterface = 2197;
constexpr std::uint16_t kModeleDebut = 2202;
constexpr std::uint16_t kModeleFin = 2203;
constexpr std::uint16_t kTexteAntecedent = 6024;
constexpr std::uint16_t kTexteAideNonEcrite = 6025;
constexpr std::uint16_t kTexteResultat = 6026;
constexpr std::uint8_t kModeDialogueDonnees = 4;

bool DansIntervalles(int c, std::initializer_list<std::pair<int, int>> intervalles) {
    for (auto [a, b] : intervalles)
        if (c >= a && c <= b)
            return true;
    return false;
}

bool CodeResultatAdmis(int c) {
    return DansIntervalles(c, {{1, 24},    {26, 37},   {39, 45},   {48, 89},   {91, 95},
                               {111, 112}, {115, 118}, {120, 122}, {152, 153}, {173, 173},
                               {177, 177}});
}

bool CodeDonneeAdmis(int c) {
    return DansIntervalles(c, {{1, 24},    {27, 37},   {39, 45},   {48, 57},   {64, 89},
                               {92, 95},   {111, 112}, {115, 116}, {152, 153}, {173, 173},
                               {177, 177}});
}

// Number of values the result carries, by genre, with a few codes differing: genre 1 with code 5
// gives 4, with code 9 gives 2, genre 12 with code 60 gives 0; any unlisted genre gives 0.
int NombreValeursDuResultat(std::uint8_t genre, std::uint8_t code) {
    switch (genre) {
    case 8:
    case 10:
        return 1;
    case 12:
        return code == 60 ? 0 : 1;
    case 1:
    case 14:
    case 16:
        return (code >= 4 && code <= 8) || code == 112 ? 4 : 2;
    case 5:
        return 3;
    case 3:
    case 11:
    case 19:
    case 21:
        return 4;
    case 6:
        return 9;
    case 15:
        return 6;
    case 7:
        return 12;
    default:
        return 0;
    }
}

std::string Chaine(std::uint16_t numero) {
    return ChaineRessource(numero).str();
}

std::string Remplit(std::uint16_t numero, std::string_view argument) {
    return RemplitArgumentsLong(Chaine(numero), argument);
}

// The sub-figure: a figure of its own, but without window, drawing records,
// prototypes or journal, seeing its host's prototypes.
Figure* NouvelleSousFigure(Figure& hote) {
    auto* s = new Figure{};
    s->LargeurFenetre = 491;
    s->HauteurFenetre = 263;
    s->JournalActions = false;
    s->HorlogeActive = false;
    s->TexteErroneGarde = false;
    InitialiseFigure(*s);
    // Set after InitialiseFigure; TableDe and DonneesPrototypeDe follow this link to reach the
    // host's prototype table.
    s->ProprietaireFigure = &hote;
    return s;
}

// Takes the pointer by reference and nulls it, so a second call, or a call on a prototype with no
// sub-figure, does nothing.
void DetruitSousFigure(Figure*& s) {
    if (!s)
        return;
    LiberePrototypes(*s);
    LibereTexteFigure(s->CommentaireFigure);
    LibereTexteFigure(s->ParagrapheDiffere);
    LibereBlocPoints(*s);
    delete s;
    s = nullptr;
}

// A sub-figure uses its owner's table; only one level of ownership is followed.
TablePrototypes* TableDe(const Figure& f) {
    const Figure& proprietaire = f.ProprietaireFigure ? *f.ProprietaireFigure : f;
    return proprietaire.Prototypes;
}

// Looks only in f's own table, not its owner's; slots run from 1 to kNombreSlotsPrototypes.
Prototype* PrototypeDe(const Figure& f, std::uint8_t k) {
    TablePrototypes* t = f.Prototypes;
    if (!t || k < 1 || k > kNombreSlotsPrototypes)
        return nullptr;
    return t->slots[k].get();
}

bool EstLettre(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0xC0 up count as letters, so accented 8-bit characters can begin and continue
    // names.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
}

// Index characters are the control bytes 1..n that stand in for object names in the processed
// model.
bool EstIndice(char c, int n) {
    return c >= 1 && c <= n;
}

// Names of the model sentence become index characters (givens 1..n, result n + 1).
class LectureModele {
public:
    LectureModele(const Figure& s, const Prototype& p) : s(s), p(p) {}

    // Givens are objects 9..8+n and get indices 1..n, the last object is the result and gets n+1,
    // and anything else gets 0; with n = 2, object 10 gives 2 and the last object gives 3.
    int Indice(int objet) const {
        const int n = p.NombreDonnes;
        if (objet >= 9 && objet < 9 + n)
            return objet - 8;
        if (objet == s.NombreObjets)
            return n + 1;
        return 0;
    }

    std::uint16_t Remplace(std::string& modele) const {
        // Vectors first: "vec(" in any case, up to its ")".
        for (std::size_t k = 0; k + 4 <= modele.size();) {
            if (!core::ascii_upper(modele.substr(k, 4)).starts_with("VEC(")) {
                ++k;
                continue;
            }
            // The name runs to the first ')' after "vec(" and must resolve to a given or the
            // result; it collapses to one index character, and scanning resumes just after it.
            const auto fin = modele.find(')', k);
            if (fin == std::string::npos)
                return kErreurVec;
            const std::string nom = modele.substr(k, fin - k + 1);
            const int indice = Indice(ObjetDeNom(s, nom));
            if (indice == 0) {
                Argument(nom);
                return kNomInconnu;
            }
            modele.replace(k, fin - k + 1, 1, char(indice));
            ++k;
        }
        std::string resultat;
        // Second pass: each word (a letter followed by letters, digits, ' or ") goes through
        // Indices; every other character is kept, including the index bytes from the first pass,
        // since they are not letters.
        for (std::size_t k = 0; k < modele.size();) {
            if (!EstLettre(modele[k])) {
                resultat += modele[k++];
                continue;
            }
            std::size_t fin = k + 1;
            while (fin < modele.size() &&
                   (EstLettre(modele[fin]) || (modele[fin] >= '0' && modele[fin] <= '9') ||
                    modele[fin] == '\'' || modele[fin] == '"'))
                ++fin;
            const std::string mot = modele.substr(k, fin - k);
            resultat += Indices(mot);
            k = fin;
        }
        modele = resultat;
        return 0;
    }

private:
    // The word's index, the indices of the points it glues, or the word itself.
    std::string Indices(const std::string& mot) const {
        // A single object name wins; otherwise the word is read as glued point names, accepted
        // only when every point is a given or the result, so "AB" with givens A and B as 1 and 2
        // becomes bytes 1, 2.
        if (const int i = Indice(ObjetDeNom(s, mot)))
            return std::string(1, char(i));
        ListeObjets points;
        std::uint16_t erreur = 0;
        ListePointsDonnee(s, mot, kModeDialogueDonnees, points, erreur);
        if (erreur || points.empty())
            return mot;
        std::string indices;
        for (auto point : points) {
            const int i = Indice(point);
            if (i == 0)
                return mot;
            indices += char(i);
        }
        return indices;
    }

    const Figure& s;
    const Prototype& p;
};

// Checks the indexed model and records its name groups in p.Groupes. The result index must come
// first and every given must appear. Indices separated only by blanks are glued; only genre-1
// objects may be glued, and never the result. With n = 2, the bytes 3, " = ", 1, 2 (both givens of
// genre 1) give the groups 3, ';', 1, 2.
std::uint16_t Groupes(const Figure& s, Prototype& p, const std::string& modele) {
    const int n = p.NombreDonnes;
    const char resultat = char(n + 1);
    if (modele.empty() || modele.front() != resultat)
        return kResultatPasEnTete;
    std::string groupes(1, resultat);
    Ensemble vus;
    bool apresIndice = true; // only blanks since the last index
    char precedent = resultat;
    for (std::size_t k = 1; k < modele.size(); ++k) {
        const char c = modele[k];
        if (c == ' ')
            continue;
        if (!EstIndice(c, n + 1)) {
            apresIndice = false;
            continue;
        }
        if (apresIndice) {
            // This also refuses an index right after the result with only blanks between them,
            // since precedent is still the result there.
            if (precedent == resultat || c == resultat)
                return kResultatPasEnTete;
            if (p.GenresObjets[std::size_t(precedent)] != 1 || p.GenresObjets[std::size_t(c)] != 1)
                return kCollageInterdit;
        } else {
            groupes += ';';
        }
        groupes += c;
        vus.set(std::size_t(c));
        precedent = c;
        apresIndice = true;
    }
    for (int i = 1; i <= n; ++i)
        if (!vus.test(std::size_t(i)))
            return kDonneeAbsente;
    (void)s;
    p.Groupes = groupes;
    return 0;
}

// Each run of adjacent index characters becomes one placeholder #1, #2...
// A template longer than a compiled one holds is refused: cut, it would lose
// its last placeholders and no line written as the model would match it.
std::uint16_t ModeleEnGabarit(Prototype& p, const std::string& modele) {
    std::string gabarit;
    int numero = 0;
    for (std::size_t k = 0; k < modele.size();) {
        if (!EstIndice(modele[k], p.NombreDonnes + 1)) {
            gabarit += modele[k++];
            continue;
        }
        while (k < modele.size() && EstIndice(modele[k], p.NombreDonnes + 1))
            ++k;
        // Glued indices share one placeholder: bytes 3, " = ", 1, 2 give "#1 = #2".
        gabarit.append(1, '#').append(std::to_string(++numero));
    }
    if (gabarit.size() > decltype(p.ModeleCompile.TexteModele)::capacity())
        return kModeleTropLong;
    p.ModeleEcrit = gabarit;
    // Reset before the new text is set, so nothing from an earlier compile remains for
    // AnalyseModele to see.
    p.ModeleCompile = ModelePhrase{};
    p.ModeleCompile.TexteModele = core::CountedString<150>::from(gabarit, core::Overflow::Cut);
    AnalyseModele(p.ModeleCompile);
    return 0;
}

std::size_t FinDeLigne(std::string_view t, std::size_t p) {
    while (p < t.size() && t[p] != '\r' && t[p] != '\n' && t[p] != '\0')
        ++p;
    return p;
}

// Reads the sub-figure's comment text. Its first useful line is the model sentence, then comes one
// label line per given and one for the result, each cut to 80 characters. Any remaining text is
// the help.
std::uint16_t LitInterface(Prototype& p, Figure& s) {
    if (!s.CommentaireFigure)
        return kInterfaceManquante;
    std::string_view commentaire(s.CommentaireFigure);
    std::size_t position = 0;
    std::uint16_t erreur = 0;
    std::string modele;
    LigneSuivante(modele, commentaire, position, erreur);
    if (erreur)
        return erreur;
    if (modele.empty())
        return kModeleManquant;
    if (const auto e = LectureModele(s, p).Remplace(modele))
        return e;
    if (const auto e = Groupes(s, p, modele))
        return e;
    if (const auto e = ModeleEnGabarit(p, modele))
        return e;
    for (int k = 1; k <= p.NombreDonnes + 1; ++k) {
        std::string ligne;
        LigneSuivante(ligne, commentaire, position, erreur);
        if (erreur)
            return erreur;
        p.LignesInterface[std::size_t(k)] = ligne.substr(0, 80);
    }
    std::string suite;
    const std::size_t apres = position;
    LigneSuivante(suite, commentaire, position, erreur);
    if (erreur)
        return erreur;
    p.TexteAide = nullptr;
    if (!suite.empty()) {
        // The help text runs to the last line break, leaving out the "Fin de" line.
        std::size_t debut = apres;
        while (debut < commentaire.size() &&
               (commentaire[debut] == '\r' || commentaire[debut] == '\n'))
            ++debut;
        // The last CR of the whole comment ends the help, which leaves out the final line.
        const std::size_t cr = commentaire.rfind('\r');
        if (cr != std::string_view::npos && cr >= debut) {
            // Writes a terminator into the sub-figure's own comment buffer, so TexteAide points
            // into that buffer and lives only as long as the sub-figure.
            s.CommentaireFigure[cr] = '\0';
            p.TexteAide = s.CommentaireFigure + debut;
        }
    }
    return 0;
}

// Givens and result of the executed body.
std::uint16_t LitObjets(Prototype& p, const Figure& s) {
    // Givens are the leading run of objects from 9 with construction codes 208..216. None may
    // appear later, and at least one object must follow them; the last object is the result.
    int n = 0;
    while (9 + n <= s.NombreObjets && s.ObjetsFigure[std::size_t(9 + n)].CodeConstruction >= 208 &&
           s.ObjetsFigure[std::size_t(9 + n)].CodeConstruction <= 216)
        ++n;
    if (n > kMaxDonneesPrototype)
        return kTropDeDonnees;
    p.NombreDonnes = std::uint8_t(n);
    for (int k = 1; k <= n; ++k) {
        const ObjetFigure& o = s.ObjetsFigure[std::size_t(8 + k)];
        p.GenresObjets[std::size_t(k)] = o.GenreObjet;
        p.IndicesValeurs[std::size_t(k)] = o.IndiceValeur;
    }
    if (s.NombreObjets < 9 + n)
        return kAucunObjetCree;
    for (int i = 9 + n; i <= s.NombreObjets; ++i) {
        const auto code = s.ObjetsFigure[std::size_t(i)].CodeConstruction;
        if (code >= 208 && code <= 216)
            return kDonneesEnTete;
    }
    p.PremierObjetCree = std::uint8_t(n + 9);
    const ObjetFigure& r = s.ObjetsFigure[s.NombreObjets];
    if (!CodeResultatAdmis(r.CodeConstruction)) {
        Argument(NomObjetNote(s, s.NombreObjets).view());
        return kResultatInterdit;
    }
    p.CodeResultat = r.CodeConstruction;
    p.GenreResultat = r.GenreObjet;
    // The result's genre takes slot n+1, after the givens; DecritPrototype and DonneesPrototypeDe
    // read it there.
    p.GenresObjets[std::size_t(n + 1)] = r.GenreObjet;
    p.IndiceValeurResultat = r.IndiceValeur;
    p.NombreValeursResultat = std::uint8_t(NombreValeursDuResultat(r.GenreObjet, r.CodeConstruction));
    p.ResultatLibre = EstLibre(r);
    return 0;
}

// Counts line breaks before fin, counting a CR LF pair once: "a\r\nb\nc" gives 2.
std::uint16_t LignesJusqua(std::string_view t, std::size_t fin) {
    std::uint16_t n = 0;
    for (std::size_t k = 0; k < fin && k < t.size(); ++k)
        if (t[k] == '\r' || (t[k] == '\n' && (k == 0 || t[k - 1] != '\r')))
            ++n;
    return n;
}

} // namespace

Prototype::~Prototype() {
    DetruitSousFigure(SousFigure);
}

// Returns the next line that is neither blank nor wholly a comment. Leading blanks and breaks are
// skipped, trailing blanks are trimmed, and the text from the first '%' is dropped. At the end of
// the text or at a NUL, ligne stays empty with no error. The length limit is checked before the
// comment is cut, and position ends at the line's break.
void LigneSuivante(std::string& ligne, std::string_view t, std::size_t& position,
                   std::uint16_t& erreur) {
    ligne.clear();
    for (;;) {
        while (position < t.size() &&
               (t[position] == '\t' || t[position] == '\n' || t[position] == '\r' ||
                t[position] == ' '))
            ++position;
        if (position >= t.size() || t[position] == '\0')
            return;
        const std::size_t fin = FinDeLigne(t, position);
        std::string_view l = t.substr(position, fin - position);
        position = fin;
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
            l.remove_suffix(1);
        if (l.size() > kLongueurMaxLigneTexte) {
            erreur = kSyntaxeIncorrecte;
            return;
        }
        // l is never empty here, because its first character is not a blank.
        if (l.front() == '%')
            continue;
        if (const auto pc = l.find('%'); pc != std::string_view::npos) {
            l = l.substr(0, pc);
            while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
                l.remove_suffix(1);
        }
        ligne = std::string(l);
        return;
    }
}

// Reads one block starting at position: the bracketed text of its first line must appear again
// later, and the block ends right after that repeat. On success, position moves past the block and
// ligne advances. On failure both are left unchanged, ligneErreur gives the line to report, and
// signaleIci is false only when the body's run returned the error.
void LitPrototype(std::string_view t, std::size_t& position, std::uint16_t& erreur,
                  std::uint16_t& ligneErreur, std::uint16_t& ligne, bool& signaleIci,
                  Prototype& p) {
    erreur = 0;
    // EnLecture stays true until the very end, so a half-read prototype is ignored by
    // AppliquePrototype and the queries.
    DetruitSousFigure(p.SousFigure);
    p.EnLecture = true;
    ligneErreur = ligne;
    signaleIci = true;

    std::size_t debut = position;
    while (debut < t.size() && (t[debut] == ' ' || t[debut] == '\t'))
        ++debut;
    const std::size_t finPremiere = FinDeLigne(t, debut);
    const std::string_view premiere = t.substr(debut, finPremiere - debut);
    // Provisional title, the whole first line cut to 80 characters; it is what remains when the
    // brackets are missing.
    p.Titre = std::string(premiere.substr(0, 80));
    const auto ouvrant = premiere.find('['), fermant = premiere.find(']');
    if (ouvrant == std::string_view::npos || fermant == std::string_view::npos ||
        fermant < ouvrant) {
        erreur = kTitreSansCrochets;
        return;
    }
    const std::string_view crochets = premiere.substr(ouvrant, fermant - ouvrant + 1);
    // The search starts after the first line, so the block closes at the next occurrence of the
    // same bracketed text, e.g. "[T]".
    const std::size_t autre = t.find(crochets, finPremiere);
    if (autre == std::string_view::npos) {
        erreur = kFinManquante;
        return;
    }
    const std::size_t finBloc = autre + crochets.size();
    if (finBloc - debut > kLongueurMaxDefinition) {
        erreur = kDefinitionTropLongue;
        return;
    }
    p.Definition = std::string(t.substr(debut, finBloc - debut));
    p.Titre = std::string(crochets.substr(1, crochets.size() - 2)).substr(0, 80);

    const std::string interface = Chaine(kTexteDescriptionInterface);
    const auto d = p.Definition.find(interface);
    if (d == std::string::npos) {
        erreur = kInterfaceManquante;
        return;
    }
    {
        std::size_t apres = d + interface.size();
        std::string suite;
        std::uint16_t e = 0;
        LigneSuivante(suite, p.Definition, apres, e);
        if (suite.empty() && e == 0) {
            erreur = kInterfaceManquante;
            return;
        }
    }

    p.SousFigure = NouvelleSousFigure(*p.FigureHote);
    // The body is the definition without its title line.
    const std::string corps = p.Definition.substr(finPremiere - debut);
    if (const std::uint16_t n = ExecuteTexteFigure(*p.SousFigure, corps, kModePrototype)) {
        erreur = n;
        ligneErreur = std::uint16_t(n + ligne - 1);
        signaleIci = false;
        return;
    }
    if ((erreur = LitObjets(p, *p.SousFigure)) != 0)
        return;
    if ((erreur = LitInterface(p, *p.SousFigure)) != 0)
        return;
    position = finBloc;
    // ligne advances by the breaks inside the definition, which ends at the closing brackets.
    ligne = std::uint16_t(ligne + LignesJusqua(p.Definition, p.Definition.size()));
    p.EnLecture = false;
}

// Slots outside 1..kNombreSlotsPrototypes are ignored.
void LibereUnPrototype(int slot, TablePrototypes& table) {
    if (slot >= 1 && slot <= kNombreSlotsPrototypes)
        table.slots[std::size_t(slot)].reset();
}

void LiberePrototypes(Figure& f) {
    // Deleting the table destroys each prototype in it, and each destructor frees its sub-figure.
    delete f.Prototypes;
    f.Prototypes = nullptr;
}

void InitPrototypes(Figure& f) {
    LiberePrototypes(f);
    f.Prototypes = new TablePrototypes;
}

// Reads a block into the first free slot and returns that slot. It returns 0 when there is no
// table, when no slot is free (error shown), or when the block fails; in that last case the slot
// is freed and ligne is set to the error line.
int AjoutePrototype(Figure& f, std::string_view texte, std::size_t& position, std::uint16_t& ligne) {
    TablePrototypes* table = f.Prototypes;
    if (!table)
        return 0;
    int slot = 1;
    while (slot <= kNombreSlotsPrototypes && table->slots[std::size_t(slot)])
        ++slot;
    if (slot > kNombreSlotsPrototypes) {
        ArgumentErreur1.clear();
        AfficheErreur(f.FenetreHote, kStructureSaturee);
        return 0;
    }
    auto& p = table->slots[std::size_t(slot)];
    p = std::make_unique<Prototype>();
    p->FigureHote = &f;
    std::uint16_t erreur = 0, ligneErreur = ligne;
    bool signaleIci = true;
    LitPrototype(texte, position, erreur, ligneErreur, ligne, signaleIci, *p);
    if (erreur) {
        if (signaleIci)
            AfficheErreur(f.FenetreHote, erreur);
        LibereUnPrototype(slot, *table);
        ligne = ligneErreur;
        return 0;
    }
    return slot;
}

// Returns false only when no fully read prototype's compiled model matches the line; the first
// matching slot wins. Once a prototype matches, it returns true, and any failure is left in
// l.Erreur.
bool AppliquePrototype(Figure& f, LignePhrase& l) {
    TablePrototypes* table = TableDe(f);
    if (!table)
        return false;
    int slot = 1;
    for (; slot <= kNombreSlotsPrototypes; ++slot) {
        const Prototype* p = table->slots[std::size_t(slot)].get();
        if (p && !p->EnLecture && CompareAuModele(p->ModeleCompile, l))
            break;
    }
    if (slot > kNombreSlotsPrototypes)
        return false;
    const Prototype& p = *table->slots[std::size_t(slot)];
    // The joined givens text is taken, and the captures are rebuilt from it by walking Groupes.
    ListeDonnees(l);
    Texte donnees = l.DonneesJointes;
    l.NombreCaptures = std::uint8_t(p.NombreDonnes + 1);
    for (int k = 1; k <= 9; ++k)
        l.Captures[std::size_t(k)].clear();
    l.Erreur = 0;
    for (std::size_t k = 0; k < p.Groupes.size(); ++k) {
        const char d = p.Groupes[k];
        if (d == ';')
            continue;
        // An index followed by another index is glued and takes one name with PreleveNom; an index
        // standing alone takes a whole element, with a trailing ';' and edge blanks removed.
        const bool colle = k + 1 < p.Groupes.size() && p.Groupes[k + 1] != ';';
        Texte nom;
        if (colle) {
            nom = TexteDe(PreleveNom(donnees).view());
        } else {
            nom = PreleveElement(donnees);
            if (!nom.empty() && nom.view().back() == ';')
                nom = TexteDe(nom.view().substr(0, nom.size() - 1));
            OteEspacesExtremes(nom);
        }
        auto& capture = l.Captures[std::size_t(d)];
        // A missing name, or an index met twice with two different names, makes the line a syntax
        // error.
        if (nom.empty() || (!capture.empty() && capture.view() != nom.view())) {
            l.Erreur = kSyntaxeIncorrecte;
            return true;
        }
        capture = nom;
    }
    ListeDonnees(l);
    // The slot goes in the high byte and the result's construction code in the low byte: slot 2
    // with code 48 gives 560.
    l.CodeLigne = std::uint16_t(slot * 256 + p.CodeResultat);
    bool invalide = false, second = false;
    std::uint16_t erreur = 0;
    if (!CreeObjetDePhrase(f, l.DonneesJointes.view(), l.Mode, l.CodeLigne, l.NomCree, invalide,
                           second, &erreur)) {
        l.Erreur = ErreurDePhrase(erreur);
        return true;
    }
    l.DrapeauxCreation = {invalide, second};
    if (l.Redessiner && Vue().RedessineBrutal)
        Vue().RedessineBrutal(f);
    return true;
}

void AjouteDefinitionPrototype(std::string& texte, const Prototype& p) {
    texte += p.Definition;
    // Blocks are separated by an empty line in the written text.
    texte += "\r\n\r\n";
}

namespace {

// Resource text of the line declaring a given of each genre; a genre that gets 0 has no
// declaration line.
std::uint16_t ModeleDonnee(std::uint8_t genre) {
    switch (genre) {
    case 1: return 2249;
    case 3: return 2250;
    case 5: return 2251;
    case 6: return 2257;
    case 7: return 2254;
    case 8: return 2252;
    case 10: return 2255;
    case 14: return 2253;
    case 15: return 2256;
    default: return 0;
    }
}

// Carries an error number out of BlocDuDialogue to the catch in CreePrototype.
struct Echec {
    std::uint16_t erreur;
};

// The block text of a prototype made from the dialog (errors thrown as Echec).
std::string BlocDuDialogue(Figure& f, DescriptionDialogue& d) {
    auto ligneDialogue = [&](int k) {
        d.LigneEnErreur = std::uint8_t(k);
        return std::string(d.LignesDialogue[std::size_t(k)].TexteLigne.view());
    };
    Texte titre = TexteDe(ligneDialogue(1));
    OteCaracteres(titre, EnsembleCaracteres().set('\t'));
    OteEspacesExtremes(titre);
    if (titre.empty())
        throw Echec{kManqueDonnee};
    // The title is written between the brackets that delimit the block, and '%' starts a comment,
    // so these characters are refused.
    if (titre.view().find_first_of("][%") != std::string_view::npos)
        throw Echec{kCaracteresInterdits};

    ListeObjets donnees;
    std::uint16_t erreur = 0;
    const std::string listeDonnees = ligneDialogue(2);
    if (!listeDonnees.empty())
        ListeObjetsDonnee(f, listeDonnees, kModeDialogueDonnees, donnees, erreur);
    // Warnings at or below kSeuil from reading the list are ignored.
    if (erreur > kSeuil)
        throw Echec{erreur};
    if (donnees.size() > std::size_t(kMaxDonneesPrototype))
        throw Echec{kTropDeDonnees};
    Ensemble donnes;
    for (auto i : donnees) {
        // Each given must be object 9 or later with a code CodeDonneeAdmis accepts.
        if (i < 9 || !CodeDonneeAdmis(f.ObjetsFigure[i].CodeConstruction)) {
            Argument(NomObjet(f, i).view());
            throw Echec{kAntecedentInterdit};
        }
        donnes.set(i);
    }
    int resultat = 0;
    NumeroDonnee(f, ligneDialogue(3), kModeDialogueDonnees, resultat, erreur);
    if (erreur > kSeuil)
        throw Echec{erreur};
    if (donnes.test(std::size_t(resultat)))
        throw Echec{kResultatDonne};
    const ObjetFigure& r = f.ObjetsFigure[std::size_t(resultat)];
    if (resultat < 9 || !CodeResultatAdmis(r.CodeConstruction)) {
        Argument(NomObjetNote(f, resultat).view());
        throw Echec{kResultatInterdit};
    }

    // The objects the result needs, down to the givens.
    Ensemble besoin;
    besoin.set(std::size_t(resultat));
    // The walk runs down from the result and adds the antecedents of each needed object; givens
    // stop the walk, so their own antecedents are not added.
    for (int i = resultat; i >= 9; --i) {
        if (!besoin.test(std::size_t(i)) || donnes.test(std::size_t(i)))
            continue;
        Ensemble a;
        EnsembleAntecedents(f, i, a);
        besoin |= a;
    }
    // A given at or before the result that the result does not need is refused, with both names
    // set as error arguments.
    for (auto i : donnees)
        if (i <= resultat && !besoin.test(i)) {
            Argument(NomObjet(f, i).view());
            ArgumentErreur2 = core::CountedString<80>::from(NomObjet(f, resultat).view(),
                                                          core::Overflow::Cut);
            throw Echec{kObjetInutile};
        }
    // Givens and objects 0..8 are removed, leaving only the objects the body must rebuild.
    besoin &= ~donnes;
    for (int i = 0; i <= 8; ++i)
        besoin.reset(std::size_t(i));

    const std::string titreCrochets = "[" + titre.str() + "]";
    // Opening line with the bracketed title, a declaration per given, the definition of each
    // needed object (with its free parameters when free), the interface marker, the model, one
    // label per given and one for the result, the help placeholder, then the closing line.
    std::string bloc = "\r\n" + Remplit(kModeleDebut, titreCrochets);
    for (auto i : donnees)
        if (const auto m = ModeleDonnee(f.ObjetsFigure[i].GenreObjet))
            bloc += "\r\n" + Remplit(m, NomObjetVec(f, i).view());
    for (int i = 9; i <= f.NombreObjets; ++i) {
        if (!besoin.test(std::size_t(i)))
            continue;
        bloc += LigneDefinition(f, i);
        if (EstLibre(f.ObjetsFigure[std::size_t(i)]))
            bloc += PhraseParametresLibres(f, i);
    }
    bloc += "\r\n" + Chaine(kTexteDescriptionInterface);
    bloc += "\r\n" + ligneDialogue(4);
    int k = 0;
    for (auto i : donnees)
        bloc += "\r\n" + Chaine(kTexteAntecedent) + " " + std::to_string(++k) + " (" +
                Chaine(NomGenre(f.ObjetsFigure[i].GenreObjet)) + "):";
    bloc += "\r\n" + Chaine(kTexteResultat) + " (" + Chaine(NomGenre(r.GenreObjet)) + "):";
    bloc += "\r\n" + Chaine(kTexteAideNonEcrite);
    bloc += "\r\n" + Remplit(kModeleFin, titreCrochets);
    return bloc;
}

} // namespace

// Makes a prototype from the figure's dialog in the first free slot and reads the generated block
// back with LitPrototype. A table created here is released again on failure. Errors at or below
// kSeuil, and errors the body's own run returned, are not shown here.
bool CreePrototype(Figure& f) {
    DescriptionDialogue* d = f.DialogueFigure;
    if (!d)
        return false;
    const bool tableCreee = !f.Prototypes;
    if (tableCreee)
        InitPrototypes(f);
    TablePrototypes& table = *f.Prototypes;
    int slot = 1;
    while (slot <= kNombreSlotsPrototypes && table.slots[std::size_t(slot)])
        ++slot;
    std::uint16_t erreur = 0;
    bool signaleIci = true;
    if (slot > kNombreSlotsPrototypes) {
        ArgumentErreur1.clear();
        erreur = kStructureSaturee;
    } else {
        auto& p = table.slots[std::size_t(slot)];
        p = std::make_unique<Prototype>();
        p->FigureHote = &f;
        try {
            const std::string bloc = BlocDuDialogue(f, *d);
            std::size_t position = 2; // after the CR LF that starts the block
            std::uint16_t ligne = 1, ligneErreur = 1;
            d->LigneEnErreur = 4;
            LitPrototype(bloc, position, erreur, ligneErreur, ligne, signaleIci, *p);
        } catch (const Echec& e) {
            erreur = e.erreur;
        }
        // A failed read frees its slot, so the table never keeps a half-built prototype.
        if (erreur)
            LibereUnPrototype(slot, table);
    }
    if (erreur) {
        if (signaleIci && erreur > kSeuil)
            AfficheErreur(f.FenetreHote, erreur);
        if (tableCreee)
            LiberePrototypes(f);
        return false;
    }
    d->LigneEnErreur = 0;
    EnvoieHote(f, kMsgMenuFigureModifie, 0, 0);
    return true;
}

namespace {

void LibereTable(Figure& f) {
    LiberePrototypes(f);
}

std::uint8_t CodePrototype(const Figure& proprietaire, std::uint8_t k) {
    const Prototype* p = PrototypeDe(proprietaire, k);
    return p ? p->CodeResultat : 0;
}

// Copies into c what computing a prototype object needs; c gets the same sub-figure pointer, and
// the prototype keeps owning it.
bool PrototypeDeCalcul(const Figure& proprietaire, std::uint8_t k, PrototypeCalcul& c) {
    const Prototype* p = PrototypeDe(proprietaire, k);
    if (!p || p->EnLecture || !p->SousFigure)
        return false;
    c.SousFigure = p->SousFigure;
    c.NombreDonnes = p->NombreDonnes;
    for (int i = 1; i <= p->NombreDonnes; ++i) {
        c.GenresObjets[std::size_t(i)] = p->GenresObjets[std::size_t(i)];
        c.IndicesValeurs[std::size_t(i)] = p->IndicesValeurs[std::size_t(i)];
    }
    c.PremierObjetCree = p->PremierObjetCree;
    c.CodeResultat = p->CodeResultat;
    c.NombreValeursResultat = p->NombreValeursResultat;
    c.IndiceValeurResultat = p->IndiceValeurResultat;
    return true;
}

bool DecritPrototype(const Figure& f, std::uint8_t k, DescriptionPrototype& d) {
    const Prototype* p = PrototypeDe(f, k);
    if (!p || p->EnLecture)
        return false;
    d.Titre = p->Titre;
    d.Definition = p->Definition;
    d.NombreDonnes = p->NombreDonnes;
    for (int i = 1; i <= p->NombreDonnes + 1 && i < int(d.GenresObjets.size()); ++i)
        d.GenresObjets[std::size_t(i)] = p->GenresObjets[std::size_t(i)];
    for (int i = 1; i <= p->NombreDonnes; ++i)
        d.PositionsDonnes[std::size_t(i)] = p->PositionsDonnes[std::size_t(i)];
    d.Groupes.clear();
    for (char c : p->Groupes)
        d.Groupes += c == ';' ? ';' : char('0' + c);
    d.ModeleEcrit = p->ModeleEcrit;
    for (int i = 1; i <= p->NombreDonnes + 1 && i < int(d.Libelles.size()); ++i)
        d.Libelles[std::size_t(i)] = p->LignesInterface[std::size_t(i)];
    d.AvecAide = p->TexteAide != nullptr;
    d.TexteAide = p->TexteAide ? p->TexteAide : "";
    return true;
}

bool AjouteBloc(Figure& f, std::string_view texte, std::size_t& position, std::uint16_t& ligne) {
    return AjoutePrototype(f, texte, position, ligne) != 0;
}

bool DonneesPrototypeDe(const Figure& f, std::uint8_t k, DonneesPrototype& d) {
    // Unlike DecritPrototype, this follows the owner link, so a sub-figure reaches its host's
    // prototypes.
    const Figure& proprietaire = f.ProprietaireFigure ? *f.ProprietaireFigure : f;
    const Prototype* p = PrototypeDe(proprietaire, k);
    if (!p || p->EnLecture || !p->SousFigure)
        return false;
    d.NombreDonnes = p->NombreDonnes;
    for (int i = 1; i <= p->NombreDonnes + 1; ++i)
        d.GenresObjets[std::size_t(i)] = p->GenresObjets[std::size_t(i)];
    d.NombreValeursResultat = p->NombreValeursResultat;
    // The point count of the sub-figure's last object, the result.
    d.NombrePoints = p->SousFigure->ObjetsFigure[p->SousFigure->NombreObjets].NombrePoints;
    return true;
}

void FixePositionDonnee(Figure& f, std::uint8_t k, std::uint8_t donnee, std::uint8_t position) {
    const Figure& proprietaire = f.ProprietaireFigure ? *f.ProprietaireFigure : f;
    Prototype* p = PrototypeDe(proprietaire, k);
    // Givens outside 1..NombreDonnes are ignored.
    if (p && donnee >= 1 && donnee <= p->NombreDonnes)
        p->PositionsDonnes[donnee] = position;
}

// Runs with this file's static initialisation, installing the services and the data hooks; the
// language leaves its order against other files' statics unspecified.
[[maybe_unused]] const bool lieAuChargement =
    (ServicePrototypes() = PrototypesDuLangage(), LieDonneesPrototypes(), true);

} // namespace

ServicesPrototypes PrototypesDuLangage() {
    ServicesPrototypes s;
    s.LibereTablePrototypes = &LibereTable;
    s.CreePrototype = &CreePrototype;
    s.CodePrototype = &CodePrototype;
    s.PrototypeDeCalcul = &PrototypeDeCalcul;
    s.DecritPrototype = &DecritPrototype;
    s.AppliquePrototype = &AppliquePrototype;
    s.InitPrototypes = &InitPrototypes;
    s.AjoutePrototype = &AjouteBloc;
    return s;
}

void LieDonneesPrototypes() {
    ServiceDonnees().Prototype = &DonneesPrototypeDe;
    ServiceDonnees().FixePositionDonnee = &FixePositionDonnee;
}

} // namespace kormila
