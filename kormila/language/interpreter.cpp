#include "interpreter.h"

#include <cstring>
#include <memory>
#include <string>

#include "error_report.h"
#include "figure_backup.h"
#include "kormila.h"
#include "line_handlers.h"
#include "resource_text.h"
#include "services.h"
#include "templates.h"

namespace kormila {

bool ExecutionImmediate = true;
Figure* FigureEnAttente = nullptr;

namespace {

constexpr std::uint16_t kTexteFinFigure = 2205;
constexpr std::uint16_t kTexteCommentaire = 2193;
constexpr std::uint16_t kTexteDescriptionInterface = 2197;
constexpr std::uint16_t kStructureSaturee = 519;

// The failing line under its caption: a line that found the figure full is no
// faulty sentence, and its box says so even when the load kept the first box back.
void MontreLigneIncorrecte(std::string_view ligne, std::uint16_t resultat = kPhraseIncorrecte) {
    const std::uint16_t legende =
        resultat == kStructureSaturee ? kStructureSaturee : kPhraseIncorrecte;
    BoiteMessage(ligne, ChaineRessource(legende).view());
}

bool EstBlancOuFinDeLigne(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// Reads a text line by line, counting its lines: a line ends at CR LF, CR or LF.
class LecteurTexte {
public:
    explicit LecteurTexte(std::string_view t) : texte(t) {}

    bool Fini() const { return position >= texte.size(); }
    char Courant() const { return texte[position]; }
    std::size_t position = 0;
    std::uint16_t numero = 1;

    // Skips the characters of the set, counting the line ends met.
    void Saute(bool tabulations) {
        while (!Fini()) {
            const char c = Courant();
            if (c == '\r' || (c == '\n' && (position == 0 || texte[position - 1] != '\r')))
                ++numero;
            else if (!(c == ' ' || c == '\n' || (tabulations && c == '\t')))
                return;
            ++position;
        }
    }
    // The line from here to its end (zero, CR or LF), the position left at that end.
    std::string_view LigneBrute() {
        const std::size_t debut = position;
        while (!Fini() && Courant() != '\r' && Courant() != '\n')
            ++position;
        return texte.substr(debut, position - debut);
    }
    // After a line: its own line end (CR LF, CR or LF).
    void PasseFinDeLigne() {
        if (!Fini() && Courant() == '\r') {
            ++position;
            ++numero;
            if (!Fini() && Courant() == '\n')
                ++position;
        } else if (!Fini() && Courant() == '\n') {
            ++position;
            ++numero;
        }
    }

    std::string_view texte;
};

std::string_view SansBlancsFinaux(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The deferred paragraph being built by one text execution.
struct ParagrapheEnCours {
    std::string texte;
    bool differe = false;

    bool Ajoute(std::string_view ligne) {
        if (texte.size() + 2 + ligne.size() > kLongueurMaxParagrapheDiffere)
            return false;
        texte += "\r\n";
        texte += ligne;
        differe = true;
        return true;
    }
};

void ParagraptheTropLong(Figure& figure) {
    ArgumentErreur1.clear();
    AfficheErreur(figure.FenetreHote, kStructureSaturee);
}

// Where a line begins, for the text found at p: only blanks and tabs before it.
bool EnDebutDeLigne(std::string_view texte, std::size_t p) {
    while (p > 0 && (texte[p - 1] == ' ' || texte[p - 1] == '\t'))
        --p;
    return p == 0 || texte[p - 1] == '\r' || texte[p - 1] == '\n';
}

// Where the first line of the text that is the string resource (blanks aside)
// starts, or the last such line when asked.
std::size_t LigneDuTexte(std::string_view texte, std::uint16_t chaine, bool derniere) {
    const Texte mot = ChaineRessource(chaine);
    std::size_t trouvee = std::string_view::npos;
    for (std::size_t p = texte.find(mot.view()); p != std::string_view::npos;
         p = texte.find(mot.view(), p + 1)) {
        std::size_t q = p + mot.size();
        while (q < texte.size() && (texte[q] == ' ' || texte[q] == '\t'))
            ++q;
        if (!EnDebutDeLigne(texte, p) || (q < texte.size() && texte[q] != '\r' && texte[q] != '\n'))
            continue;
        trouvee = p;
        if (!derniere)
            break;
    }
    return trouvee;
}

// The end line "Fin de la figure": the same words inside a label or a
// displayed text are no end, or the figure that holds them could not be read
// back; behind a comment section, whose lines are the user's, the last one.
std::size_t FinDeFigure(std::string_view texte) {
    const std::size_t premiere = LigneDuTexte(texte, kTexteFinFigure, false);
    if (premiere == std::string_view::npos)
        return premiere;
    const std::string_view avant = texte.substr(0, premiere);
    if (LigneDuTexte(avant, kTexteCommentaire, false) == std::string_view::npos &&
        LigneDuTexte(avant, kTexteDescriptionInterface, false) == std::string_view::npos)
        return premiere;
    return LigneDuTexte(texte, kTexteFinFigure, true);
}

// Where the executable part of a text ends: before "Fin de la figure" and the
// blanks and line ends before it, and before an empty comment section.
std::size_t PointDeCoupe(std::string_view texte) {
    std::size_t coupe = FinDeFigure(texte);
    if (coupe == std::string_view::npos)
        return texte.size();
    auto recule = [&](std::size_t p) {
        while (p > 0 && EstBlancOuFinDeLigne(texte[p - 1]))
            --p;
        return p;
    };
    coupe = recule(coupe);
    const Texte commentaire = ChaineRessource(kTexteCommentaire);
    const std::size_t c = texte.find(commentaire.view());
    if (c != std::string_view::npos && c + commentaire.size() == coupe)
        coupe = recule(c);
    return coupe;
}

char* CopieTexte(std::string_view s) {
    char* copie = new char[s.size() + 1];
    if (!s.empty())
        std::memcpy(copie, s.data(), s.size());
    copie[s.size()] = '\0';
    return copie;
}

} // namespace

std::uint16_t ExecutePhrase(Figure& figure, std::string_view texte, bool redessiner,
                            std::uint8_t mode) {
    if (!texte.empty() && texte.front() == '%')
        return 0;
    auto ligne = std::make_unique<LignePhrase>();
    ligne->Mode = mode;
    ligne->Redessiner = redessiner;
    auto guillemet = [](char c) { return c == '"' || c == '\''; };
    if (!texte.empty() && guillemet(texte.front())) {
        texte.remove_prefix(1);
        if (!texte.empty() && guillemet(texte.back()))
            texte.remove_suffix(1);
    }
    std::string brute;
    brute.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '\'' && i + 1 < texte.size() && texte[i + 1] == '\'') {
            brute += '"';
            ++i;
        } else {
            brute += texte[i];
        }
    }
    ligne->Ligne = TexteDe(brute);
    PreparePhrase(*ligne);

    const Figure* proprietaire = figure.ProprietaireFigure;
    auto& prototypes = ServicePrototypes();
    if (proprietaire && proprietaire->Prototypes && prototypes.AppliquePrototype &&
        prototypes.AppliquePrototype(figure, *ligne))
        return ligne->Erreur;

    ReconnaitPhrase(*ligne);
    if (ligne->Erreur == kPhraseIncorrecte)
        return kPhraseIncorrecte;
    ExecuteLigneReconnue(figure, *ligne);
    return ligne->Erreur;
}

std::uint16_t ExecuteTexteFigure(Figure& figure, std::string_view texteEntier, std::uint8_t mode) {
    ParagrapheEnCours differe;
    LecteurTexte lecteur(texteEntier.substr(0, PointDeCoupe(texteEntier)));
    std::uint16_t resultat = 0;
    bool tablePrototypesCreee = false;

    for (;;) {
        lecteur.Saute(false);
        if (lecteur.Fini())
            break;
        const std::size_t debutLigne = lecteur.position;
        const std::uint16_t numeroLigne = lecteur.numero;
        // Lines of "%" go to the deferred paragraph; tabs before a line are skipped.
        lecteur.Saute(true);
        if (lecteur.Fini())
            break;
        const std::string_view brute = SansBlancsFinaux(lecteur.LigneBrute());
        if (brute.empty())
            continue;
        if (brute.size() > kLongueurMaxLigneTexte) {
            // Not run, not cut: the caller is told the line by its number.
            resultat = kSyntaxeIncorrecte;
            break;
        }
        if (brute.front() == '%') {
            if (!differe.Ajoute(brute)) {
                ParagraptheTropLong(figure);
                MontreLigneIncorrecte(brute);
                resultat = kStructureSaturee;
                break;
            }
            continue;
        }
        resultat = ExecutePhrase(figure, brute, false, mode);
        if (resultat == kDebutPrototype) {
            auto& prototypes = ServicePrototypes();
            if (!figure.Prototypes && prototypes.InitPrototypes) {
                prototypes.InitPrototypes(figure);
                tablePrototypesCreee = figure.Prototypes != nullptr;
            }
            lecteur.position = debutLigne;
            lecteur.numero = numeroLigne;
            if (figure.Prototypes && prototypes.AjoutePrototype &&
                prototypes.AjoutePrototype(figure, lecteur.texte, lecteur.position,
                                           lecteur.numero)) {
                resultat = 0;
                tablePrototypesCreee = false;
                continue;
            }
            if (!prototypes.AjoutePrototype) {
                // No prototype reader to report the block: the line is shown here.
                MontreLigneIncorrecte(brute);
            }
            if (tablePrototypesCreee && prototypes.LibereTablePrototypes)
                prototypes.LibereTablePrototypes(figure);
            resultat = kSyntaxeIncorrecte;
            break;
        }
        if (resultat == kLigneCommentaire || resultat == kDescriptionInterface) {
            lecteur.PasseFinDeLigne();
            const std::string_view reste = lecteur.texte.substr(lecteur.position);
            LibereTexteFigure(figure.CommentaireFigure);
            if (!reste.empty())
                figure.CommentaireFigure = CopieTexte(reste);
            resultat = 0;
            break;
        }
        if (resultat == kLigneDifferee) {
            if (!differe.Ajoute(brute)) {
                ParagraptheTropLong(figure);
                MontreLigneIncorrecte(brute);
                resultat = kStructureSaturee;
                break;
            }
            resultat = 0;
            continue;
        }
        if (resultat != 0) {
            MontreLigneIncorrecte(brute, resultat);
            break;
        }
    }

    if (resultat != 0)
        return lecteur.numero;
    if (differe.differe) {
        LibereTexteFigure(figure.ParagrapheDiffere);
        figure.ParagrapheDiffere = CopieTexte(differe.texte);
    }
    return 0;
}

std::uint16_t ExecuteLigneFigure(Figure& figure, std::string_view ligne, std::uint8_t mode,
                                 bool redessiner) {
    const std::uint16_t resultat = ExecutePhrase(figure, ligne, redessiner, mode);
    const bool silencieux = resultat == 0 || resultat == kLigneCommentaire ||
                            (resultat == kDescriptionInterface && !redessiner);
    if (!silencieux)
        MontreLigneIncorrecte(ligne, resultat);
    return resultat;
}

void ExecuteParagrapheDiffere() {
    Figure* figure = FigureEnAttente;
    if (!figure || !figure->ParagrapheDiffere)
        return;
    // The paragraph stays in the figure (it is written back when saved); the
    // lines run from a copy, since a line may change the figure's texts.
    const std::string paragraphe(figure->ParagrapheDiffere);
    LecteurTexte lecteur(paragraphe);
    for (;;) {
        lecteur.Saute(true);
        if (lecteur.Fini())
            break;
        std::string_view ligne = lecteur.LigneBrute();
        if (ligne.front() == '%')
            continue;
        const std::size_t remarque = ligne.find('%');
        if (remarque != std::string_view::npos) {
            ligne = ligne.substr(0, remarque);
            while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\t'))
                ligne.remove_suffix(1);
        }
        ligne = SansBlancsFinaux(ligne).substr(0, 255);
        if (ligne.empty())
            continue;
        if (const std::uint16_t resultat = ExecutePhrase(*figure, ligne, false, 1); resultat != 0) {
            MontreLigneIncorrecte(ligne, resultat);
            break;
        }
    }
    FigureEnAttente = nullptr;
}

void AjouteLigneCommentaire(Figure& figure, std::string_view ligne) {
    std::string commentaire;
    if (figure.CommentaireFigure) {
        commentaire = figure.CommentaireFigure;
    } else {
        commentaire = ChaineRessource(kTexteCommentaire).str();
        commentaire += "\r\n";
    }
    // A comment read from a text has lost its last line end: the new line
    // starts a line of its own all the same.
    if (!commentaire.empty() && commentaire.back() != '\n')
        commentaire += "\r\n";
    // The line is kept whole (a counted string holds at most 255 characters)
    // and ends with its own line end like every other line of the comment.
    commentaire += ligne.substr(0, 255);
    commentaire += "\r\n";
    LibereTexteFigure(figure.CommentaireFigure);
    figure.CommentaireFigure = CopieTexte(commentaire);
}

void OublieFigureEnAttente(const Figure& figure) {
    if (FigureEnAttente == &figure)
        FigureEnAttente = nullptr;
}

void InitUniteInterprete() {
    ExecutionImmediate = true;
    FigureEnAttente = nullptr;
}

} // namespace kormila

// The C exports.

namespace {

std::string_view LigneComptee(const unsigned char* ligne) {
    if (!ligne)
        return {};
    return {reinterpret_cast<const char*>(ligne + 1), ligne[0]};
}

} // namespace

KORMILA_API uint16_t EXECUTETEXTEFIGURE(KormilaFigure* figure, char* texte, uint8_t mode) {
    if (!figure || !texte)
        return 0;
    return kormila::ExecuteTexteFigure(*figure, std::string_view(texte), mode);
}

KORMILA_API uint16_t EXECUTELIGNEFIGURE(KormilaFigure* figure, const unsigned char* ligne,
                                        uint8_t mode) {
    if (!figure)
        return 0;
    return kormila::ExecuteLigneFigure(*figure, LigneComptee(ligne), mode, false);
}

KORMILA_API uint16_t EXECUTELIGNEFIGUREETREDESSINE(KormilaFigure* figure,
                                                   const unsigned char* ligne, uint8_t mode) {
    if (!figure)
        return 0;
    return kormila::ExecuteLigneFigure(*figure, LigneComptee(ligne), mode, true);
}

KORMILA_API uint16_t EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE(void) {
    kormila::ExecuteParagrapheDiffere();
    return 0;
}

KORMILA_API void AJOUTELIGNECOMMENTAIRE(KormilaFigure* figure, const unsigned char* ligne) {
    if (figure)
        kormila::AjouteLigneCommentaire(*figure, LigneComptee(ligne));
}
