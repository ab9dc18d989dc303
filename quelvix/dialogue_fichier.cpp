#include "dialogue_fichier.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "classlib/app.h"
#include "core/codepage.h"
#include "utilitaires.h"
#include "win16/gdi.h"
#include "win16/module.h"

namespace quelvix {

namespace {

constexpr int kNom = 100, kChemin = 101, kFichiers = 102, kRepertoires = 103, kLecteurs = 104;
constexpr int kBoutonAide = 9;
constexpr std::size_t kLongueurNom = 79;
// The pattern's name part: a host name may be as long as the field takes.
constexpr std::size_t kLongueurMotif = kLongueurNom;
constexpr char kAucunLecteur[] = "Attention ! Aucun lecteur n'est pr\xEAt.";
constexpr char kLecteurNonPret[] = "Attention ! Lecteur non pr\xEAt.";
constexpr char kErreur[] = "Erreur !";

bool EstSeparateur(char c) {
    return c == '\\' || c == '/';
}

std::string Minuscules(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EstLecteur(std::string_view s) {
    return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

std::string RepertoireCourant() {
    std::error_code e;
    const std::string r = std::filesystem::current_path(e).string();
    return e ? std::string() : r;
}

bool EstRepertoire(const std::string& chemin) {
    struct stat s;
    return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The host folder of a drive letter, or empty when the drive leads nowhere.
std::string RacineLecteur(char lecteur) {
    if (!GetDriveType(std::toupper(static_cast<unsigned char>(lecteur)) - 'A'))
        return {};
    return win16::HostPath(std::string(1, lecteur) + ":/").value_or(std::string());
}

// The drive whose folder holds the current one most closely.
char LecteurCourant() {
    const std::string courant = RepertoireCourant() + "/";
    char meilleur = 0;
    std::size_t longueur = 0;
    for (char l = 'a'; l <= 'z'; ++l) {
        std::string racine = RacineLecteur(l);
        if (racine.empty())
            continue;
        if (racine.back() != '/')
            racine += '/';
        if (courant.starts_with(racine) && (meilleur == 0 || racine.size() > longueur)) {
            meilleur = l;
            longueur = racine.size();
        }
    }
    return meilleur;
}

// The typed text as a full host path: a drive leads to its folder, a relative
// name is taken in the current folder.
std::string Expanse(std::string t) {
    std::replace(t.begin(), t.end(), '\\', '/');
    if (EstLecteur(t)) {
        const std::string racine = RacineLecteur(t[0]);
        if (racine.empty())
            return {};
        t = racine + "/" + t.substr(2);
    } else if (t.empty() || t[0] != '/') {
        t = RepertoireCourant() + "/" + t;
    }
    std::string r = std::filesystem::path(t).lexically_normal().string();
    return r;
}

std::string PartieRepertoire(std::string_view chemin) {
    const auto p = chemin.find_last_of("\\/");
    if (p != std::string_view::npos)
        return std::string(chemin.substr(0, p + 1));
    if (EstLecteur(chemin))
        return std::string(chemin.substr(0, 2));
    return {};
}

// A name as the host spells it: a part that is not there as written is looked
// up without case, the last one possibly new and then kept as written.
std::string CheminHote(const std::string& nom) {
    if (auto p = win16::HostPath(nom))
        return *p;
    if (auto p = win16::HostPath(nom, true))
        return *p;
    return nom;
}

void SelectionneTout(HWND dialogue) {
    SendDlgItemMessage(dialogue, kNom, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(GetDlgItem(dialogue, kNom));
}

// The first n characters of a host name, never part of one.
std::string Debut(const std::string& hote, std::size_t n) {
    std::size_t fin = 0;
    for (std::size_t k = 0; k < n && fin < hote.size(); ++k)
        core::next_utf8(hote, fin);
    return hote.substr(0, fin);
}

std::string TexteElement(HWND liste, UINT message, LRESULT indice) {
    char tampon[256] = {};
    if (indice < 0 || SendMessage(liste, message, WPARAM(indice), reinterpret_cast<LPARAM>(tampon)) < 0)
        return {};
    return tampon;
}

// The host's name of a list's item: its own when the code page could only show it.
std::string NomHoteElement(HWND liste, LRESULT indice, std::string_view texte) {
    std::string hote = win16::ListBoxHostName(liste, int(indice));
    return hote.empty() ? NomHote(texte) : hote;
}

} // namespace

std::string NomDeFichier(std::string_view chemin) {
    auto p = chemin.find_last_of("\\/");
    if (p == std::string_view::npos)
        p = chemin.rfind(':');
    return std::string(p == std::string_view::npos ? chemin : chemin.substr(p + 1));
}

std::string ExtensionDe(std::string_view chemin) {
    const std::string nom = NomDeFichier(chemin);
    const auto p = nom.rfind('.');
    return p == std::string::npos ? std::string() : nom.substr(p);
}

bool AJokers(std::string_view texte) {
    return texte.find_first_of("*?") != std::string_view::npos;
}

bool ChangeRepertoire(std::string_view chemin) {
    if (chemin.empty())
        return true;
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Host names have case: a folder is taken as written, else found without it.
    std::string c(chemin);
    if (c.size() > 1 && EstSeparateur(c.back()) && !(c.size() == 3 && EstLecteur(c)))
        c.pop_back();
    if (c.size() == 2 && EstLecteur(c))
        c += '/';
    const auto hote = win16::HostPath(c);
    const bool ok = hote && chdir(hote->c_str()) == 0;
    SetErrorMode(mode);
    return ok;
}

DialogueFichier::DialogueFichier(cl::Window* parent, int ressource, std::string& chemin,
                                 int contexte_aide)
    : Dialog(parent, ressource, ModuleRessources()), CheminFichier(chemin),
      ContexteAide(contexte_aide) {}

int DialogueFichier::Choisit(cl::Window* parent, int ressource, std::string& chemin,
                             int contexte_aide) {
    cl::App* app = cl::App::Current();
    const int r = app ? app->ExecDialog(new DialogueFichier(parent, ressource, chemin, contexte_aide))
                      : -1;
    return r == IDOK ? 1 : 2;
}

void DialogueFichier::SetupWindow() {
    Dialog::SetupWindow();
    SendDlgItemMessage(hwnd, kNom, EM_LIMITTEXT, kLongueurNom, 0);
    // Host folders run longer than the field; only what is typed is limited.
    NomChemin = CheminFichier;
    // The default extension is the program's, in lower case; a host extension is
    // not cut to three letters.
    Extension = Minuscules(ExtensionDe(NomChemin));
    if (AJokers(Extension))
        Extension.clear();

    // The folder of the start name, else the current one, else the first drive
    // that can be entered.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const std::string depart = PartieRepertoire(NomChemin);
    RepertoireValide = ChangeRepertoire(depart.empty() ? RepertoireCourant() : depart);
    if (!RepertoireValide) {
        for (char l = 'a'; l <= 'z' && !RepertoireValide; ++l)
            if (GetDriveType(l - 'a') == DRIVE_FIXED)
                RepertoireValide = ChangeRepertoire(std::string(1, l) + ":");
        if (RepertoireValide)
            NomChemin = NomDeFichier(NomChemin);
    }
    SetErrorMode(mode);
    if (!RepertoireValide) {
        MessageTexteStyle(kAucunLecteur, kErreur, MB_ICONEXCLAMATION);
        SetDlgItemText(hwnd, kNom, NomVisible(NomChemin).c_str());
    } else if (!MiseAJourListes()) {
        NomChemin = "*" + Extension;
        MiseAJourListes();
    }
    SelectionneTout(hwnd);
}

// NomChemin is the host's name; the field shows it in code page 1252, with its
// case: on the host "Carre.qvf" and "carre.qvf" are two files. A pattern's name
// part, which matches without case, is shown lowered.
void DialogueFichier::MontreNom() {
    if (const std::string nom = NomDeFichier(NomChemin); AJokers(nom))
        NomChemin = PartieRepertoire(NomChemin) + Minuscules(nom);
    SetDlgItemText(hwnd, kNom, NomVisible(NomChemin).c_str());
    SendDlgItemMessage(hwnd, kNom, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

bool DialogueFichier::MiseAJourListes() {
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    // Only the folder and the extension of a typed pattern filter the files.
    const std::string repertoire = PartieRepertoire(NomChemin);
    std::string nom = NomDeFichier(NomChemin);
    const auto point = nom.rfind('.');
    std::string extension = point == std::string::npos ? std::string() : nom.substr(point);
    nom = point == std::string::npos ? nom : nom.substr(0, point);
    if (!nom.empty())
        nom = "*";
    const std::string avant = RepertoireCourant();
    if (!ChangeRepertoire(repertoire) || !EstRepertoire(RepertoireCourant())) {
        if (!avant.empty())
            static_cast<void>(chdir(avant.c_str()));
        SetErrorMode(mode);
        return false;
    }
    const std::string courant = RepertoireCourant();
    const std::string dossier = courant == "/" ? courant : courant + "/";
    SendDlgItemMessage(hwnd, kFichiers, LB_RESETCONTENT, 0, 0);
    const std::string motif_liste = dossier + nom + extension;
    // A file the user may not write is still one to open: shared figures often are.
    SendDlgItemMessage(hwnd, kFichiers, LB_DIR, DDL_READWRITE | DDL_READONLY,
                       reinterpret_cast<LPARAM>(motif_liste.c_str()));
    SetDlgItemText(hwnd, kChemin, NomVisible(courant).c_str());
    RepertoireHote = courant;

    SendDlgItemMessage(hwnd, kRepertoires, LB_RESETCONTENT, 0, 0);
    const std::string tous = dossier + "*.*";
    SendDlgItemMessage(hwnd, kRepertoires, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE,
                       reinterpret_cast<LPARAM>(tous.c_str()));
    SendDlgItemMessage(hwnd, kLecteurs, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(hwnd, kLecteurs, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE,
                       reinterpret_cast<LPARAM>("*.*"));
    SelectionneLecteurCourant();

    Motif = Debut(NomDeFichier(NomChemin), kLongueurMotif);
    NomChemin = Motif;
    MontreNom();

    // Below the root the way up is always offered first, and once: a folder
    // whose name sorts before it ("#notes", "-x") must not push it down.
    if (courant != "/") {
        HWND repertoires = GetDlgItem(hwnd, kRepertoires);
        const LRESULT haut = SendMessage(repertoires, LB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>("[..]"));
        if (haut > 0)
            SendMessage(repertoires, LB_DELETESTRING, WPARAM(haut), 0);
        if (haut != 0)
            SendMessage(repertoires, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    }
    SetErrorMode(mode);
    return true;
}

void DialogueFichier::SelectionneLecteurCourant() {
    const char l = LecteurCourant();
    if (l == 0)
        return;
    const std::string prefixe = std::string("[-") + l;
    SendDlgItemMessage(hwnd, kLecteurs, CB_SELECTSTRING, WPARAM(-1),
                       reinterpret_cast<LPARAM>(prefixe.c_str()));
}

void DialogueFichier::ChangeNom(cl::Message& m) {
    if (m.LParamHi() != EN_CHANGE)
        return;
    EnableWindow(GetDlgItem(hwnd, IDOK), GetWindowTextLength(GetDlgItem(hwnd, kNom)) > 0);
}

void DialogueFichier::ListeFichiers(cl::Message& m) {
    HWND liste = GetDlgItem(hwnd, kFichiers);
    switch (m.LParamHi()) {
    case LBN_SELCHANGE:
    case LBN_DBLCLK: {
        const LRESULT indice = SendMessage(liste, LB_GETCURSEL, 0, 0);
        const std::string nom = TexteElement(liste, LB_GETTEXT, indice);
        if (nom.empty())
            return;
        NomChemin = NomHoteElement(liste, indice, nom);
        MontreNom();
        if (m.LParamHi() == LBN_DBLCLK)
            SendMessage(hwnd, WM_COMMAND, IDOK, 0);
        break;
    }
    case LBN_KILLFOCUS:
        SendMessage(liste, LB_SETCURSEL, WPARAM(-1), 0);
        break;
    default:
        break;
    }
}

void DialogueFichier::ListeRepertoires(cl::Message& m) {
    HWND liste = GetDlgItem(hwnd, kRepertoires);
    switch (m.LParamHi()) {
    case LBN_SELCHANGE:
    case LBN_DBLCLK: {
        const LRESULT indice = SendMessage(liste, LB_GETCURSEL, 0, 0);
        std::string element = TexteElement(liste, LB_GETTEXT, indice);
        if (element.size() < 3 || element.front() != '[' || element.back() != ']')
            return;
        NomChemin =
            NomHoteElement(liste, indice, element.substr(1, element.size() - 2)) + "/" + Motif;
        if (m.LParamHi() == LBN_DBLCLK)
            MiseAJourListes();
        else
            MontreNom();
        break;
    }
    case LBN_KILLFOCUS:
        SendMessage(liste, LB_SETCURSEL, WPARAM(-1), 0);
        break;
    default:
        break;
    }
}

void DialogueFichier::ListeLecteurs(cl::Message& m) {
    if (m.LParamHi() != CBN_SELCHANGE && m.LParamHi() != CBN_DBLCLK)
        return;
    HWND liste = GetDlgItem(hwnd, kLecteurs);
    const std::string element =
        TexteElement(liste, CB_GETLBTEXT, SendMessage(liste, CB_GETCURSEL, 0, 0));
    if (element.size() < 3 || !element.starts_with("[-"))
        return;
    NomChemin = std::string(1, element[2]) + ":";
    if (ChangeRepertoire(NomChemin)) {
        NomChemin = RepertoireCourant();
        if (NomChemin.empty() || NomChemin.back() != '/')
            NomChemin += '/';
        NomChemin += Motif;
        MiseAJourListes();
        return;
    }
    static_cast<void>(chdir(RepertoireHote.c_str()));
    MessageTexteStyle(kLecteurNonPret, kErreur, MB_ICONEXCLAMATION);
    SelectionneLecteurCourant();
}

bool DialogueFichier::CanClose() {
    // Typing stops at the field's limit; a longer name chosen in the list is
    // taken whole, never cut to another file's name.
    HWND champ = GetDlgItem(hwnd, kNom);
    std::string tape(std::size_t(GetWindowTextLength(champ)) + 1, '\0');
    tape.resize(std::size_t(GetWindowText(champ, tape.data(), int(tape.size()))));
    // The field as it was shown stands for the host's name, whatever characters
    // code page 1252 lacks; anything typed is taken from code page 1252.
    const bool inchange = tape == NomVisible(NomChemin);
    const std::string saisi = inchange ? NomChemin : NomHote(tape);
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    NomChemin = Expanse(saisi);
    const bool entre = !NomChemin.empty() && ChangeRepertoire(PartieRepertoire(NomChemin));
    SetErrorMode(mode);
    if (!entre) {
        MessageTexteStyle(kLecteurNonPret, kErreur, MB_ICONEXCLAMATION);
        SelectionneTout(hwnd);
        return false;
    }
    HWND focus = GetFocus();
    const bool sur_liste =
        focus == GetDlgItem(hwnd, kRepertoires) || focus == GetDlgItem(hwnd, kLecteurs);
    if (!EstSeparateur(NomChemin.back()) && !AJokers(NomChemin) && !sur_liste) {
        // A folder's name enters it.
        if (EstRepertoire(CheminHote(NomChemin))) {
            const std::string choisi = NomChemin;
            NomChemin = CheminHote(choisi) + "/" + Motif;
            if (MiseAJourListes())
                return false;
            NomChemin = choisi;
        }
        if (ExtensionDe(NomChemin).empty())
            NomChemin += Extension;
        // Kept as typed or as the host spells the file chosen, never lowered.
        CheminFichier = CheminHote(NomChemin);
        return true;
    }
    if (EstSeparateur(NomChemin.back()))
        NomChemin += Motif;
    if (!MiseAJourListes()) {
        BipErreur();
        SelectionneTout(hwnd);
    }
    return false;
}

void DialogueFichier::Aide(cl::Message&) {
    if (cl::App* app = cl::App::Current(); app && app->main_window)
        SendMessage(app->main_window->hwnd, WM_COMMAND, 224, MAKELPARAM(0, ContexteAide));
}

// The save dialog shows the existing names faintly, as a reference.
void DialogueFichier::DessineFichier(cl::Message& m) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam);
    if (!d || d->CtlID != UINT(kFichiers)) {
        DefWndProc(m);
        return;
    }
    m.result = TRUE;
    if (d->itemAction & ODA_DRAWENTIRE) {
        const COLORREF avant = SetTextColor(d->hDC, CouleurPalette(6));
        const int mode = SetBkMode(d->hDC, TRANSPARENT);
        const LRESULT n = SendMessage(d->hwndItem, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < n; ++k) {
            RECT r;
            if (SendMessage(d->hwndItem, LB_GETITEMRECT, WPARAM(k), reinterpret_cast<LPARAM>(&r)) < 0)
                continue;
            const std::string texte = TexteElement(d->hwndItem, LB_GETTEXT, k);
            TextOut(d->hDC, r.left + 2, r.top, texte.c_str(), int(texte.size()));
        }
        SetBkMode(d->hDC, mode);
        SetTextColor(d->hDC, avant);
    } else if (d->itemAction & ODA_SELECT) {
        InvertRect(d->hDC, &d->rcItem);
    } else if (d->itemAction & ODA_FOCUS) {
        DrawFocusRect(d->hDC, &d->rcItem);
    }
}

const cl::Handlers& DialogueFichier::Table() const {
    static const cl::Handlers table = [] {
        using D = DialogueFichier;
        cl::Handlers t(&cl::Dialog::DialogTable());
        t.Add(cl::On::Child, kNom, &D::ChangeNom)
            .Add(cl::On::Child, kFichiers, &D::ListeFichiers)
            .Add(cl::On::Child, kRepertoires, &D::ListeRepertoires)
            .Add(cl::On::Child, kLecteurs, &D::ListeLecteurs)
            .Add(cl::On::Child, kBoutonAide, &D::Aide)
            .Add(cl::On::Message, WM_DRAWITEM, &D::DessineFichier);
        return t;
    }();
    return table;
}

} // namespace quelvix
