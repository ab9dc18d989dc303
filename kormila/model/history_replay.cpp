#include "history_replay.h"

#include <algorithm>

#include "kormila.h"
#include "reminders.h"
#include "services.h"
#include "style.h"

namespace kormila {

namespace {

constexpr std::uint8_t kGenreCommande = 20;
constexpr std::uint8_t kPremierObjetUtilisateur = 9;

void Repeint(Figure& f) {
    if (Vue().PeintEnPlace)
        Vue().PeintEnPlace(f);
}

} // namespace

std::uint8_t ObjetSuivantHistorique(const Figure& f) {
    // The predefined objects are never steps, even when no replay was started.
    const int depuis = std::max<int>(f.ObjetHistorique, kPremierObjetUtilisateur - 1) + 1;
    for (int i = depuis; i <= f.NombreObjets; ++i)
        if (f.ObjetsFigure[static_cast<std::size_t>(i)].GenreObjet != kGenreCommande)
            return static_cast<std::uint8_t>(i);
    return 0;
}

std::string PhraseObjetHistorique(const Figure& f) {
    if (f.ObjetHistorique < kPremierObjetUtilisateur)
        return {};
    if (AccesInterdit(f.ObjetsFigure[f.ObjetHistorique]))
        return "Objet d'acc\xE8s interdit";
    return PhraseObjetSansAttributs(f, f.ObjetHistorique);
}

bool InitHistorique(Figure& f, std::string& phrase, bool& fin) {
    f.ObjetHistorique = kPremierObjetUtilisateur - 1;
    const std::uint8_t premier = ObjetSuivantHistorique(f);
    if (premier == 0)
        return false;
    f.HistoriqueActif = true;
    f.ObjetHistorique = premier;
    phrase = PhraseObjetHistorique(f);
    fin = ObjetSuivantHistorique(f) == 0;
    if (fin)
        f.HistoriqueActif = false;
    else if (Vue().RafraichitFenetre)
        Vue().RafraichitFenetre(f);
    return true;
}

void AvanceHistorique(Figure& f, std::string& phrase, bool& fin) {
    const std::uint8_t suivant = ObjetSuivantHistorique(f);
    // The host stops at the last step; past it, the replay just ends.
    if (suivant != 0)
        f.ObjetHistorique = suivant;
    phrase = PhraseObjetHistorique(f);
    fin = ObjetSuivantHistorique(f) == 0;
    f.HistoriqueActif = !fin;
    Repeint(f);
}

void AbandonneHistorique(Figure& f) {
    f.HistoriqueActif = false;
    Repeint(f);
}

} // namespace kormila

using namespace kormila;

namespace {

void RendPhrase(const std::string& phrase, unsigned char* resultat) {
    if (!resultat)
        return;
    const std::size_t n = std::min<std::size_t>(phrase.size(), 255);
    resultat[0] = static_cast<unsigned char>(n);
    std::copy_n(phrase.begin(), n, resultat + 1);
}

} // namespace

KORMILA_API KormilaBool INITHISTORIQUE(KormilaFigure* figure, unsigned char* phrase,
                                       KormilaBool* fin) {
    if (!figure)
        return 0;
    std::string p;
    bool f = false;
    if (!InitHistorique(*figure, p, f))
        return 0;
    RendPhrase(p, phrase);
    if (fin)
        *fin = f ? 1 : 0;
    return 1;
}

KORMILA_API void AVANCEHISTORIQUE(KormilaFigure* figure, unsigned char* phrase, KormilaBool* fin) {
    if (!figure)
        return;
    std::string p;
    bool f = false;
    AvanceHistorique(*figure, p, f);
    RendPhrase(p, phrase);
    if (fin)
        *fin = f ? 1 : 0;
}

KORMILA_API void ABANDONNEHISTORIQUE(KormilaFigure* figure) {
    if (figure)
        AbandonneHistorique(*figure);
}
