#include "configuration.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "host/files.h"
#include "kormila.h"
#include "utilitaires.h"
#include "win16/kernel.h"

namespace quelvix {

namespace {

// Option, section and key: the same table reads and writes the file.
struct OptionFichier {
    int option;
    const char* section;
    const char* cle;
};
constexpr OptionFichier kOptions[] = {
    {101, "Menu Fichier", "Nouvelle figure"},
    {102, "Menu Fichier", "Charger une figure"},
    {103, "Menu Fichier", "Fermer la figure"},
    {104, "Menu Fichier", "Enregistrer la figure"},
    {105, "Menu Fichier", "Enregistrer la figure sous"},
    {106, "Menu Fichier", "Imprimer"},
    {107, "Menu Fichier", "Configurer l'imprimante"},
    {108, "Menu Fichier", "Pr\xE9" "f\xE9" "rences"},
    {109, "Menu Fen\xEAtre", "barre d'outils"},
    {110, "Menu Fen\xEAtre", "Plein \xE9" "cran"},
    {111, "Menu Fen\xEAtre", "Fond noir"},
    {112, "Autres Choix", "Supprimer l'aide"},
    {113, "Autres Choix", "Ouvrir en trait \xE9" "pais"},
    {114, "Autres Choix", "Ouvrir sur fond noir"},
    {115, "Autres Choix", "Ouvrir sans Logo"},
    {116, "Autres Choix", "Ouvrir sans Barre d'outils"},
    {117, "Autres Choix", "Mono-Fen\xEAtre"},
    {118, "Autres Choix", "Sans message de sauvegarde"},
    {119, "Autres Choix", "Cr\xE9" "er les objets non valides"},
};

constexpr std::size_t kLongueurValeur = 79;
// Larger files are no configuration a teacher wrote; what lies beyond is not read.
constexpr std::size_t kTailleMaxFichier = 1 << 20;

std::optional<std::string>& texte_nouvelle_figure() {
    static std::optional<std::string> texte;
    return texte;
}

// Up to one byte more than the largest file, so that a larger one shows.
std::optional<std::string> LitFichier(const std::string& chemin) {
    std::string s;
    if (!host::read_regular(chemin, s, kTailleMaxFichier + 1))
        return std::nullopt;
    return s;
}

// The new file is written beside the old one and renamed over it, so a failure
// leaves the old file whole.
bool RemplaceFichier(const std::string& chemin, const std::string& contenu) {
    return host::replace_file(chemin, contenu.data(), contenu.size());
}

std::string CheminComplet(const std::string& chemin) {
    std::error_code e;
    const auto p = std::filesystem::absolute(chemin, e);
    return e ? chemin : p.string();
}

} // namespace

JeuOptions OptionsParDefaut() {
    JeuOptions o;
    for (int k = 101; k <= 111; ++k)
        o.set(std::size_t(k));
    o.set(119);
    return o;
}

const std::optional<std::string>& TexteNouvelleFigure() {
    return texte_nouvelle_figure();
}

void OublieTexteNouvelleFigure() {
    texte_nouvelle_figure().reset();
}

JeuOptions LitConfiguration(const std::string& chemin) {
    const std::string complet = CheminComplet(chemin);
    JeuOptions options;
    for (const OptionFichier& o : kOptions) {
        char valeur[kLongueurValeur] = {};
        GetPrivateProfileString(o.section, o.cle, "rien", valeur, sizeof valeur, complet.c_str());
        if (EnMajuscules(valeur).find("OUI") != std::string::npos)
            options.set(std::size_t(o.option));
    }
    LitSectionNouvelleFigure(complet, options);
    return options;
}

void LitSectionNouvelleFigure(const std::string& chemin, JeuOptions& options) {
    OublieTexteNouvelleFigure();
    const std::optional<std::string> contenu = LitFichier(chemin);
    if (!contenu)
        return;
    const std::size_t marque = contenu->find(kMarqueNouvelleFigure);
    if (marque == std::string::npos)
        return;
    options.set(121);
    std::size_t debut = marque + sizeof kMarqueNouvelleFigure - 1;
    if (contenu->compare(debut, 2, "\r\n") == 0)
        debut += 2;
    else if (contenu->compare(debut, 1, "\n") == 0)
        debut += 1;
    std::string texte = contenu->substr(debut);

    // A section longer than the engine's text is refused like a faulty one.
    bool correct = texte.size() <= kLongueurTexteNouvelleFigure;
    if (correct) {
        unsigned char vide[256] = {0};
        KormilaFigure* essai = CREEFIGUREQVSANSFENETRE(vide);
        std::vector<char> tampon(texte.begin(), texte.end());
        tampon.push_back('\0');
        correct = essai && EXECUTETEXTEFIGURE(essai, tampon.data(), 1) == 0;
        if (essai)
            DETRUITFIGUREQV(&essai);
    }
    if (!correct) {
        MessageTexte("La section [Figure nouvelle] du fichier " + NomVisible(chemin) +
                         "\r\ncontient une erreur.\r\n"
                         "Cette section ne sera donc pas utilis\xE9" "e pour cette s\xE9" "ance.",
                     "ERREUR");
        return;
    }
    texte_nouvelle_figure() = std::move(texte);
}

bool EcritConfiguration(const std::string& chemin_donne, const JeuOptions& options,
                        int nombre_figures, const std::optional<std::string>& texte_figure) {
    const std::string chemin = CheminComplet(chemin_donne);
    const std::string contenu = LitFichier(chemin).value_or(std::string());
    if (contenu.size() > kTailleMaxFichier)
        return false;

    // The profile part ends at the line break before the marker; the old section
    // is kept unless a new one replaces it, so a refusal loses nothing.
    const std::size_t marque = contenu.find(kMarqueNouvelleFigure);
    const bool marque_presente = marque != std::string::npos;
    std::string profil = contenu.substr(0, marque_presente ? marque : contenu.size());
    std::string section = marque_presente ? contenu.substr(marque) : std::string();
    if (marque_presente && profil.ends_with("\r\n"))
        profil.resize(profil.size() - 2);
    if (!profil.empty() && !profil.ends_with("\r\n"))
        profil += "\r\n";

    const bool memorise = Option(options, 121);
    bool section_ecrite = false;
    if (memorise && nombre_figures != 1) {
        MessageTexte("Une seule figure doit \xEAtre ouverte pour pouvoir la m\xE9moriser",
                     "ATTENTION");
    } else if (memorise && texte_figure) {
        section = std::string(kMarqueNouvelleFigure) + "\r\n" + *texte_figure;
        section_ecrite = true;
    } else if (!memorise) {
        section.clear();
    }

    // The profile keys are written into a copy beside the file, which then takes
    // the section and replaces the file in one rename.
    const std::string temporaire = chemin + ".cf" + std::to_string(getpid());
    if (!RemplaceFichier(temporaire, profil))
        return false;
    for (const char* s : {"Fichier", "Fen\xEAtre", "Autres Choix"})
        WritePrivateProfileString(s, nullptr, nullptr, temporaire.c_str());
    bool ok = true;
    for (const OptionFichier& o : kOptions)
        ok = WritePrivateProfileString(o.section, o.cle, Option(options, o.option) ? "oui" : "non",
                                       temporaire.c_str()) &&
             ok;
    std::optional<std::string> nouveau = LitFichier(temporaire);
    std::remove(temporaire.c_str());
    if (!ok || !nouveau)
        return false;
    // Sections deleted and written again leave their blank line behind.
    for (std::size_t p; (p = nouveau->find("\r\n\r\n\r\n")) != std::string::npos;)
        nouveau->erase(p, 2);
    if (!section.empty()) {
        if (section_ecrite && !marque_presente)
            *nouveau += "\r\n";
        *nouveau += section;
    }
    return RemplaceFichier(chemin, *nouveau);
}

} // namespace quelvix
