// Runs whole figure texts as a file being opened (or, after a first byte with
// its low bit set, as a text run at once): no crash and no hang; a text that
// stops names a line of the text after showing a box (none for a line too long
// to be read), keeps the figure's
// deferred paragraph, and leaves the figure as the lines up to that one made
// it — nothing after the failing line is executed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "figure_backup.h"
#include "figure_fixture.h"
#include "figure_state.h"
#include "interpreter.h"
#include "random_source.h"
#include "services.h"

using namespace kormila;

namespace {

int boites = 0;

int CompteBoite(HWND, const char*, const char*, UINT) {
    ++boites;
    return 1;
}

struct Execution {
    std::uint16_t ligne = 0;
    int boites = 0;
    std::string etat;
    bool paragraphe = false;
};

Execution Execute(std::string_view texte, bool immediat) {
    InitialiseHasard(5);
    InitUniteInterprete();
    ExecutionImmediate = immediat;
    Fenetres() = {};
    Fenetres().MessageBox = &CompteBoite;
    boites = 0;
    test::FigureDeTest f;
    Execution e;
    e.ligne = ExecuteTexteFigure(*f, texte, 1);
    e.boites = boites;
    e.etat = test::Etat(*f);
    e.paragraphe = f->ParagrapheDiffere != nullptr;
    for (int i = 1; i <= f->NombreObjets; ++i) {
        const ObjetFigure& o = f->ObjetsFigure[std::size_t(i)];
        auto dans = [](std::size_t debut, std::size_t n, std::size_t utilises) {
            return n == 0 || (debut >= 1 && debut + n - 1 <= utilises);
        };
        if (!dans(o.IndiceValeur, o.NombreValeurs, f->ValeursUtilisees) ||
            !dans(o.DebutAntecedents, o.NombreAntecedents, f->AntecedentsUtilises) ||
            !dans(o.PositionNom, o.LongueurNom, f->NomsUtilises))
            std::abort();
    }
    LibereTexteFigure(f->CommentaireFigure);
    LibereTexteFigure(f->ParagrapheDiffere);
    InitUniteSauvegarde();
    return e;
}

// The text up to the end of line n (CR LF, CR or LF end a line).
std::string_view JusquALaLigne(std::string_view texte, std::uint16_t n) {
    std::uint16_t ligne = 1;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == '\r' || (c == '\n' && (i == 0 || texte[i - 1] != '\r'))) {
            if (ligne == n)
                return texte.substr(0, i);
            ++ligne;
        }
    }
    return texte;
}

// Line n itself as the reader takes it: without the blanks and tabs before it
// and the blanks after it.
std::string_view LaLigne(std::string_view texte, std::uint16_t n) {
    const std::string_view avant = JusquALaLigne(texte, n);
    std::size_t debut = 0;
    if (n > 1) {
        const std::string_view precedentes = JusquALaLigne(texte, std::uint16_t(n - 1));
        debut = precedentes.size() + 1;
        if (debut < texte.size() && texte[debut - 1] == '\r' && texte[debut] == '\n')
            ++debut;
    }
    std::string_view l = debut < avant.size() ? avant.substr(debut) : std::string_view();
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t'))
        l.remove_prefix(1);
    while (!l.empty() && l.back() == ' ')
        l.remove_suffix(1);
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 60001)
        return 0;
    const bool immediat = data[0] & 1;
    std::string texte(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A figure text ends at its first NUL.
    texte.resize(std::string_view(texte.c_str()).size());
    const Execution e = Execute(texte, immediat);
    if (e.ligne != 0) {
        if ((e.boites == 0 && LaLigne(texte, e.ligne).size() <= 250) || e.paragraphe)
            std::abort();
        std::size_t lignes = 1;
        for (std::size_t i = 0; i < texte.size(); ++i)
            lignes += texte[i] == '\r' || (texte[i] == '\n' && (i == 0 || texte[i - 1] != '\r'));
        if (e.ligne > lignes)
            std::abort();
        // Cut inside a prototype block, the block loses its end line and fails at its first.
        // Lines are read whatever the letters' case.
        std::string minuscules = texte;
        for (char& c : minuscules) {
            const auto u = static_cast<unsigned char>(c);
            if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
                c = static_cast<char>(u + 0x20);
        }
        const bool prototype = minuscules.find("d\xE9"
                                               "but de") != std::string::npos;
        const Execution jusque = prototype ? e : Execute(JusquALaLigne(texte, e.ligne), immediat);
        if (jusque.ligne != e.ligne || jusque.etat != e.etat)
            std::abort();
    }
    Fenetres() = FenetresDuSysteme();
    return 0;
}
