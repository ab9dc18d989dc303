#include "utilitaires.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/codepage.h"
#include "host/files.h"
#include "win16/kernel.h"

namespace quelvix {

namespace {
HINSTANCE module_ressources = nullptr;

constexpr std::size_t kLongueurTexte = 255;
constexpr std::size_t kLongueurLibelle = 45;

// The focus goes back where it was once the box is answered.
int Boite(std::string_view texte, std::string_view titre, UINT style, bool rend_focus) {
    HWND focus = GetFocus();
    const int r = MessageBox(nullptr, std::string(texte).c_str(), std::string(titre).c_str(),
                             style | MB_TASKMODAL);
    if (rend_focus && focus && IsWindow(focus))
        SetFocus(focus);
    return r;
}

std::string Libelle(HMENU menu, int position) {
    char tampon[kLongueurLibelle + 1];
    const int n = GetMenuString(menu, UINT(position), tampon, sizeof tampon, MF_BYPOSITION);
    return std::string(tampon, n > 0 ? std::size_t(n) : 0);
}

std::string Coupe(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n));
}

// The menu and position of the item captioned with string id, anywhere in the tree.
bool TrouveArticle(HMENU menu, UINT id, HMENU& contenant, int& position) {
    const std::string libelle = TexteRessource(id);
    contenant = MenuContenant(menu, libelle);
    if (!contenant)
        return false;
    position = PositionArticle(contenant, libelle);
    return position >= 0;
}

void ChangeEtat(HMENU menu, UINT id, UINT etat, bool coche) {
    HMENU contenant;
    int position;
    if (!TrouveArticle(menu, id, contenant, position))
        return;
    if (coche)
        CheckMenuItem(contenant, UINT(position), etat | MF_BYPOSITION);
    else
        EnableMenuItem(contenant, UINT(position), etat | MF_BYPOSITION);
}

void Ajoute(HMENU menu, UINT id, UINT genre) {
    if (id == 0)
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    else if (genre == MF_POPUP)
        AppendMenu(menu, MF_POPUP, UINT(reinterpret_cast<std::uintptr_t>(CreatePopupMenu())),
                   TexteRessource(id).c_str());
    else
        AppendMenu(menu, MF_STRING, id, TexteRessource(id).c_str());
}
} // namespace

void FixeModuleRessources(HINSTANCE module) {
    module_ressources = module;
}
HINSTANCE ModuleRessources() {
    return module_ressources;
}

int MessageTexte(std::string_view texte, std::string_view titre) {
    return Boite(texte, titre, 0, true);
}
int MessageTexteStyle(std::string_view texte, std::string_view titre, UINT style) {
    return Boite(texte, titre, style, true);
}
int MessageRessource(UINT texte, UINT titre, UINT style) {
    return Boite(TexteRessource(texte), TexteRessource(titre), style, true);
}

std::string TexteRessource(UINT id) {
    char tampon[kLongueurTexte + 1];
    const int n = LoadString(module_ressources, id, tampon, sizeof tampon);
    return std::string(tampon, n > 0 ? std::size_t(n) : 0);
}

std::string CoupePremierePartie(std::string& reste) {
    const auto p = reste.find(';');
    if (p == std::string::npos) {
        std::string tout = std::move(reste);
        reste.clear();
        return tout;
    }
    std::string partie = reste.substr(0, p);
    reste.erase(0, p + 1);
    return partie;
}

std::string RemplitParametres(std::string t, std::string_view valeurs_texte) {
    // The text in pieces: what it still says itself, and the values put in, which
    // are never scanned again (a file name holding "#2" is shown as it is).
    struct Morceau {
        std::string texte;
        bool valeur;
    };
    std::vector<Morceau> morceaux{{std::move(t), false}};
    std::string reste(valeurs_texte);
    for (int k = 1; !reste.empty(); ++k) {
        // With one "#" left the last placeholder takes all the values left.
        int dieses = 0;
        for (const Morceau& m : morceaux)
            if (!m.valeur)
                dieses += CompteOccurrences("#", m.texte);
        std::string v =
            dieses == 1 ? std::exchange(reste, std::string()) : CoupePremierePartie(reste);
        for (char& c : v)
            if (static_cast<unsigned char>(c) == 255)
                c = ';';
        const std::string marque = "#" + NombreEnTexte(double(k));
        std::vector<Morceau> suite;
        for (Morceau& m : morceaux) {
            if (m.valeur) {
                suite.push_back(std::move(m));
                continue;
            }
            std::size_t debut = 0;
            for (std::size_t p = m.texte.find(marque); p != std::string::npos;
                 p = m.texte.find(marque, p + 1)) {
                // "#1" is not the start of "#12".
                const std::size_t fin = p + marque.size();
                if (fin < m.texte.size() && m.texte[fin] >= '0' && m.texte[fin] <= '9')
                    continue;
                suite.push_back({m.texte.substr(debut, p - debut), false});
                suite.push_back({v, true});
                debut = fin;
                p = fin - 1;
            }
            suite.push_back({m.texte.substr(debut), false});
        }
        morceaux = std::move(suite);
    }
    std::string r;
    for (const Morceau& m : morceaux)
        r += m.texte;
    return Coupe(r, kLongueurTexte);
}

std::string TexteRessourceParam(UINT id, std::string_view valeurs) {
    return RemplitParametres(TexteRessource(id), valeurs);
}

std::string NombreEnTexte(double x) {
    char tampon[64];
    // trunc, not a cast: a number past the integer range is still whole.
    const bool fraction = x != std::trunc(x);
    std::snprintf(tampon, sizeof tampon, fraction ? "%30.11f" : "%15.0f", x);
    std::string s(tampon);
    s.erase(0, s.find_first_not_of(' '));
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0" || s.empty())
        s = "0";
    return s;
}

std::string EnMajuscules(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

int CompteOccurrences(std::string_view motif, std::string_view texte) {
    if (motif.empty())
        return 0;
    int n = 0;
    for (std::size_t p = texte.find(motif); p != std::string_view::npos;
         p = texte.find(motif, p + motif.size()))
        ++n;
    return n;
}

double PlusGrandReel(double x, double y) {
    return y > x ? y : x;
}
double PlusPetitReel(double x, double y) {
    return y < x ? y : x;
}
int PlusGrandEntier(int a, int b) {
    return std::max(a, b);
}

int PremierElement(const std::bitset<256>& ensemble) {
    for (std::size_t k = 0; k < ensemble.size(); ++k)
        if (ensemble.test(k))
            return int(k);
    return 0;
}

COLORREF CouleurPalette(int indice) {
    static constexpr COLORREF kPalette[16] = {
        RGB(0, 0, 0),     RGB(0, 0, 255),   RGB(0, 255, 0),     RGB(0, 255, 255),
        RGB(255, 0, 0),   RGB(255, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(128, 128, 0), RGB(0, 128, 0),   RGB(128, 0, 0),     RGB(0, 0, 128),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 255, 0),   RGB(255, 255, 255)};
    return indice >= 0 && indice < 16 ? kPalette[indice] : RGB(0, 0, 0);
}

void BipErreur() {
    MessageBeep(MB_ICONHAND);
}

void EnChaineComptee(std::string_view s, unsigned char (&tampon)[256]) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    tampon[0] = static_cast<unsigned char>(n);
    std::copy_n(s.begin(), n, tampon + 1);
}

std::string NomVisible(std::string_view hote) {
    return core::from_utf8_lossy(core::CodePage::Cp1252, hote);
}

std::string NomHote(std::string_view saisi) {
    return core::to_utf8(core::CodePage::Cp1252, saisi);
}

bool ExisteFichier(const std::string& nom) {
    struct stat s;
    return !nom.empty() && stat(nom.c_str(), &s) == 0;
}

bool FichierLisible(const std::string& nom) {
    const int fd = host::open_regular(nom, O_RDONLY);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int EtatFichier(const std::string& nom) {
    if (!ExisteFichier(nom))
        return 0;
    // A file marked read-only is protected even from a user who could write it.
    struct stat st {};
    if (stat(nom.c_str(), &st) == 0 && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return 2;
    return access(nom.c_str(), W_OK) == 0 ? 1 : 2;
}

bool CheminExiste(std::string_view nom) {
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Host folders run longer than the old paths: the whole path counts.
    std::string chemin(nom);
    const auto separateur = chemin.find_last_of("/\\");
    bool ok = true;
    if (separateur != std::string::npos) {
        chemin.resize(separateur == 0 ? 1 : separateur);
        ok = chdir(chemin.c_str()) == 0;
    }
    SetErrorMode(mode);
    return ok;
}

std::string NomSansChemin(std::string_view nom) {
    std::string s(nom);
    for (char sep : {'\\', '/', ':'}) {
        const auto p = s.rfind(sep);
        if (p != std::string::npos)
            s.erase(0, p + 1);
    }
    s = Coupe(s, 80);
    const auto point = s.find('.');
    if (point != std::string::npos)
        s.erase(point);
    return s;
}

namespace {
// The letters of code page 1252: A to Z, a to z and the accented and other
// letters it adds (ƒ, Š, Œ, Ž, š, œ, ž, Ÿ, ª, µ, º, À to ÿ but × and ÷).
bool Lettre1252(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}
} // namespace

bool NomDosValide(std::string_view nom_complet) {
    // The host spells names in UTF-8; the rule is on the letters the program
    // shows, so a character code page 1252 lacks counts as no letter.
    std::string nom = core::from_utf8_lossy(core::CodePage::Cp1252, nom_complet);
    for (char sep : {'\\', '/', ':'}) {
        const auto p = nom.rfind(sep);
        if (p != std::string::npos)
            nom.erase(0, p + 1);
    }
    auto lettre = [](char c) { return Lettre1252(static_cast<unsigned char>(c)); };
    if (nom.empty() || !lettre(nom[0]))
        return false;
    const auto point = nom.find('.');
    if (point == std::string::npos)
        return true;
    if (nom.find('.', point + 1) != std::string::npos)
        return false;
    for (std::size_t k = 0; k < point; ++k) {
        const char c = nom[k];
        if (!lettre(c) && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

int PositionArticle(HMENU menu, std::string_view libelle) {
    if (!menu)
        return 0;
    const std::string cle = Coupe(libelle, kLongueurLibelle);
    const int n = GetMenuItemCount(menu);
    for (int k = 0; k < n; ++k)
        if (Libelle(menu, k) == cle)
            return k;
    return -1;
}

HMENU MenuContenant(HMENU menu, std::string_view libelle) {
    if (!menu)
        return nullptr;
    const int n = GetMenuItemCount(menu);
    const std::string cle = Coupe(libelle, kLongueurLibelle);
    for (int k = 0; k < n; ++k) {
        if (Libelle(menu, k) == cle)
            return menu;
        HMENU sous = GetSubMenu(menu, k);
        if (sous && GetMenuItemCount(sous) > 0)
            if (HMENU trouve = MenuContenant(sous, libelle))
                return trouve;
    }
    return nullptr;
}

void GriseCommande(HMENU menu, UINT id) {
    ChangeEtat(menu, id, MF_GRAYED, false);
}
void ActiveCommande(HMENU menu, UINT id) {
    ChangeEtat(menu, id, MF_ENABLED, false);
}
void CocheCommande(HMENU menu, UINT id) {
    ChangeEtat(menu, id, MF_CHECKED, true);
}
void DecocheCommande(HMENU menu, UINT id) {
    ChangeEtat(menu, id, MF_UNCHECKED, true);
}

void AjouteArticle(HMENU menu, UINT parent, UINT id, UINT genre) {
    HMENU contenant;
    int position;
    if (!menu || !TrouveArticle(menu, parent, contenant, position))
        return;
    HMENU sous = GetSubMenu(contenant, position);
    if (!sous) {
        sous = CreatePopupMenu();
        ModifyMenu(contenant, UINT(position), MF_BYPOSITION | MF_POPUP,
                   UINT(reinterpret_cast<std::uintptr_t>(sous)), TexteRessource(parent).c_str());
    }
    Ajoute(sous, id, genre);
}

void AjouteSeparateur(HMENU menu, UINT parent) {
    AjouteArticle(menu, parent, 0, 0);
}

void AjouteEnTete(HMENU menu, UINT parent, UINT id, UINT genre) {
    if (!menu)
        return;
    if (parent == 0) {
        Ajoute(menu, id, genre);
        return;
    }
    if (HMENU contenant = MenuContenant(menu, TexteRessource(parent)))
        Ajoute(contenant, id, genre);
}

} // namespace quelvix

namespace quelvix {

void InsereMenu(HMENU cible, HMENU source, int position) {
    const int n = GetMenuItemCount(source);
    for (int k = 0; k < n; ++k) {
        const std::string libelle = Libelle(source, k);
        if (HMENU sous = GetSubMenu(source, k))
            InsertMenu(cible, UINT(position + k), MF_BYPOSITION | MF_POPUP,
                       UINT(reinterpret_cast<std::uintptr_t>(sous)), libelle.c_str());
        else
            InsertMenu(cible, UINT(position + k), MF_BYPOSITION | MF_STRING,
                       GetMenuItemID(source, k), libelle.c_str());
    }
}

} // namespace quelvix
