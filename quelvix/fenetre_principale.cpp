/*
 * Main MDI frame of the program. The constructor turns the command-line arguments and an optional
 * configuration file into options, and those options shape the menu bar, the toolbar and
 * single-window mode. SetupWindow then opens the start-up figure behind an optional logo. Figure
 * windows report when they open and close through kMsgEtatMenus, and MetAJourMenus counts those
 * reports to grey or enable commands and tools. FenetreLogo and FenetreCache are popups the frame
 * keeps in Logo and Cache; their destructors clear those pointers, and their close requests are
 * posted back so the frame deletes them outside their own handlers. When MonoFenetre is set,
 * FigureCourante is the only figure, and each open or new command asks before replacing it.
 */
#include "fenetre_principale.h"

#include <filesystem>

#include "a_propos.h"
#include "classlib/app.h"
#include "core/codepage.h"
#include "dialogue_fichier.h"
#include "editeur_texte.h"
#include "fenetre_figure.h"
#include "kormila.h"
#include "kormila/figure.h"
#include "preferences.h"
#include "utilitaires.h"
#include "win16/gdi.h"
#include "win16/help.h"
#include "win16/mdi.h"

namespace quelvix {

namespace {
// AfficheAide passes this help file to WinHelp for both context and index requests.
constexpr char kFichierAide[] = "QUELVIX.HLP";
// SC_ system command codes start at this value, so DefCommandProc keeps them with the frame
// instead of forwarding them to a figure.
constexpr WPARAM kPremierSysteme = 0xF000;

// Only the first argument naming a figure file counts (as typed).
std::string PremiereFigure(const std::vector<std::string>& arguments) {
    // The argument is uppercased only for the test, so "dessin.qvf" matches and is returned with
    // its own case; ".QVF" anywhere in it is enough.
    for (const std::string& a : arguments)
        if (EnMajuscules(a).find(".QVF") != std::string::npos)
            return a;
    // An empty result means no start-up figure, and FichierDepart passes it on as empty.
    return {};
}

// The start-up file as a full path with its folder made current; dropped when
// its folder cannot be entered or it does not exist.
// A name that is there but no readable file (a FIFO, a device, a protected file).
void SignaleIllisible(const std::string& nom) {
    // The leading CR/LF puts a blank line before the text of resource 6227, which is given the
    // shown name; resource 6216 is the title.
    MessageTexteStyle("\r\n" + TexteRessourceParam(6227, NomVisible(nom)), TexteRessource(6216),
                      MB_ICONEXCLAMATION);
}

// Once the folder change succeeds, the current directory stays moved even when the file is then
// found missing or unreadable.
std::string FichierDepart(const std::string& nom) {
    if (nom.empty())
        return {};
    std::error_code e;
    // absolute resolves against the current directory; the constructor has already made the name
    // absolute when it could.
    const auto chemin = std::filesystem::absolute(nom, e);
    if (e)
        return {};
    // The error_code overloads report a missing or inaccessible folder through e instead of
    // throwing.
    std::filesystem::current_path(chemin.parent_path(), e);
    if (e || !ExisteFichier(chemin.string()))
        return {};
    // A path the engine cannot take whole is refused, never cut to another file.
    if (!FichierLisible(chemin.string()) || chemin.string().size() > kLongueurMaxChemin) {
        SignaleIllisible(nom);
        return {};
    }
    return chemin.string();
}
} // namespace

// The window is the bitmap plus one pixel of border on each side, centred on the screen. For
// example, a 300×200 bitmap on a 640×480 screen gives 302×202 at (169, 139). If resource 1 does
// not load, bm stays zeroed and the window is 2×2.
FenetreLogo::FenetreLogo(cl::Window* cadre) : Window(cadre) {
    Image = LoadBitmap(ModuleRessources(), MAKEINTRESOURCE(1));
    BITMAP bm{};
    if (Image)
        GetObject(Image, sizeof bm, &bm);
    attr.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    attr.w = bm.bmWidth + 2;
    attr.h = bm.bmHeight + 2;
    attr.x = (GetSystemMetrics(SM_CXSCREEN) - attr.w) / 2;
    attr.y = (GetSystemMetrics(SM_CYSCREEN) - attr.h) / 2;
}

// The window is destroyed before the bitmap it paints is deleted.
FenetreLogo::~FenetreLogo() {
    if (hwnd)
        Destroy();
    if (Image)
        DeleteObject(Image);
    // The frame never keeps a logo that has gone, however it went.
    if (auto* cadre = dynamic_cast<FenetrePrincipale*>(Parent()); cadre && cadre->Logo == this)
        cadre->Logo = nullptr;
}

// The table is built once in a function-local static and shared by every logo; messages it does
// not list fall through to Window::BaseTable.
const cl::Handlers& FenetreLogo::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        // Closed while it shows: the frame ends it at once, as its second would,
        // so that the figure is shown; the frame alone deletes it.
        t.Add(cl::On::Message, WM_CLOSE, [](cl::Window& w, cl::Message&) {
            // kLogoFermeDemande makes TraiteMsgLogo skip the rest of the one-second wait and call
            // FinLogo.
            PostMessage(w.Parent()->hwnd, kMsgLogo, kLogoFermeDemande, 0);
        });
        return t;
    }();
    return table;
}

// The bitmap is copied through a memory DC, and the previous bitmap is selected back before that
// DC is deleted. Each paint posts kMsgLogo with wParam 0, so the first paint starts the frame's
// one-second countdown.
void FenetreLogo::Paint(HDC dc, PAINTSTRUCT&) {
    if (Image) {
        HDC memoire = CreateCompatibleDC(dc);
        HBITMAP ancien = SelectObject(memoire, Image);
        BITMAP bm{};
        GetObject(Image, sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memoire, 0, 0, SRCCOPY);
        SelectObject(memoire, ancien);
        DeleteDC(memoire);
    }
    PostMessage(Parent()->hwnd, kMsgLogo, 0, 0);
}

// A borderless strip as wide as the screen, starting one caption height above the top. With a
// 20-pixel caption and a 19-pixel menu, y is -20 and h is 59, so 39 pixels show. blanche_ chooses
// its background colour.
FenetreCache::FenetreCache(cl::Window* cadre, bool blanche)
    : Window(cadre, "cache"), blanche_(blanche) {
    attr.style = WS_POPUP | WS_VISIBLE;
    attr.x = 0;
    attr.y = -GetSystemMetrics(SM_CYCAPTION);
    attr.w = GetSystemMetrics(SM_CXSCREEN);
    attr.h = 2 * GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
}

// Stock brushes need no deletion, so the class can keep one for the window's whole life.
void FenetreCache::GetWindowClass(WNDCLASS& wc) const {
    Window::GetWindowClass(wc);
    wc.hbrBackground =
        reinterpret_cast<HBRUSH>(GetStockObject(blanche_ ? WHITE_BRUSH : BLACK_BRUSH));
}

void FenetreCache::SetupWindow() {
    Window::SetupWindow();
    // The button sits one caption height down from a window that starts one caption height above
    // the screen, so it lands at the screen's top-left corner. It has child id 104, which the
    // table maps to the end request.
    CreateWindow("BUTTON", "X", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
                 GetSystemMetrics(SM_CYCAPTION), 16, 16, hwnd,
                 reinterpret_cast<HMENU>(std::uintptr_t(104)), nullptr, nullptr);
}

// Ending the cover resets the frame's full-screen state. The toolbar comes back only if
// BarreVisible says the user wants it, and then the MDI client is laid out again.
FenetreCache::~FenetreCache() {
    if (hwnd)
        Destroy();
    if (auto* cadre = dynamic_cast<FenetrePrincipale*>(Parent())) {
        cadre->PleinEcranActif = false;
        cadre->Cache = nullptr;
        if (cadre->BarreVisible && cadre->Barre && cadre->Barre->hwnd) {
            ShowWindow(cadre->Barre->hwnd, SW_SHOW);
            cadre->PlaceClientMdi();
        }
    }
}

const cl::Handlers& FenetreCache::Table() const {
    static const cl::Handlers table = [] {
        cl::Handlers t(&Window::BaseTable());
        // The cover goes with its button; the object is deleted once out of the handler.
        t.Add(cl::On::Child, 104, [](cl::Window& w, cl::Message&) {
            // Command 221 with 1 in the high word of lParam selects PleinEcran's branch that
            // deletes Cache.
            PostMessage(w.Parent()->hwnd, WM_COMMAND, 221, MAKELPARAM(0, 1));
        });
        return t;
    }();
    return table;
}

// The bar gets two or three headers. The second is 214 when mono is set and 215 otherwise, and
// option 112 removes the 223 header together with its items. Each option adds one item, and
// separators are added only when something follows them. Item 24340 is always the last item of
// 208.
HMENU ConstruitMenuPrincipal(const JeuOptions& o, bool mono) {
    HMENU bar = CreateMenu();
    const bool aide = !Option(o, 112);
    AjouteEnTete(bar, 0, 208, 0);
    AjouteEnTete(bar, 0, mono ? 214 : 215, 0);
    if (aide)
        AjouteEnTete(bar, 0, 223, 0);

    // For options 101, 102, 103 and 108, the item and its separator come together or not at all.
    auto paire = [&](int option, UINT id) {
        if (Option(o, option)) {
            AjouteArticle(bar, 208, id, 0);
            AjouteSeparateur(bar, 208);
        }
    };
    paire(101, 24339);
    paire(102, 24332);
    paire(103, 209);
    if (Option(o, 104))
        AjouteArticle(bar, 208, 24333, 0);
    if (Option(o, 105))
        AjouteArticle(bar, 208, 24334, 0);
    // One separator closes the 104/105 group, and only if at least one of them was added, so
    // separators never double up.
    if (Option(o, 104) || Option(o, 105))
        AjouteSeparateur(bar, 208);
    if (Option(o, 106))
        AjouteArticle(bar, 208, 210, 0);
    if (Option(o, 107))
        AjouteArticle(bar, 208, 211, 0);
    if (Option(o, 106) || Option(o, 107))
        AjouteSeparateur(bar, 208);
    paire(108, 212);
    AjouteArticle(bar, 208, 24340, 0);

    const UINT aspect = mono ? 214 : 215;
    if (!mono) {
        for (UINT id : {24337u, 24336u, 24335u, 24338u})
            AjouteArticle(bar, aspect, id, 0);
        // This separator between the four fixed items and the optional ones appears only when at
        // least one optional item follows.
        if (Option(o, 109) || Option(o, 110) || Option(o, 111))
            AjouteSeparateur(bar, aspect);
    }
    // 216 is added as a popup before its contents are filled below: commands 217 to 220, which the
    // frame's table sends to CacheBarreOutils and OrienteBarre.
    if (Option(o, 109))
        AjouteArticle(bar, aspect, 216, MF_POPUP);
    if (Option(o, 110))
        AjouteArticle(bar, aspect, 221, 0);
    if (Option(o, 111))
        AjouteArticle(bar, aspect, 222, 0);
    if (Option(o, 109))
        for (UINT id : {217u, 218u, 219u, 220u})
            AjouteArticle(bar, 216, id, 0);
    if (aide) {
        AjouteArticle(bar, 223, 224, 0);
        AjouteSeparateur(bar, 223);
        AjouteArticle(bar, 223, 226, 0);
        AjouteSeparateur(bar, 223);
        AjouteArticle(bar, 223, 225, 0);
    }
    return bar;
}

// The order matters. The start-up figure is taken first, then the configuration path, then the
// configuration read; the keyword arguments come last so that they override what the file set.
FenetrePrincipale::FenetrePrincipale(const std::vector<std::string>& arguments)
    : MdiFrame("QUELVIX", nullptr, 1), options(OptionsParDefaut()) {
    // A figure named on the command line is the one in the folder the program
    // started in, as a second copy would hand it over: taken whole before the
    // configuration's folder becomes current.
    fichier_depart_ = PremiereFigure(arguments);
    if (!fichier_depart_.empty()) {
        std::error_code e;
        // If absolute fails, the name stays as it was typed.
        const auto complet = std::filesystem::absolute(fichier_depart_, e);
        if (!e)
            fichier_depart_ = complet.string();
    }
    // Every matching argument overwrites the previous one, so the last ".CF2" argument wins.
    for (const std::string& a : arguments)
        if (EnMajuscules(a).find(".CF2") != std::string::npos)
            CheminConfiguration = a;
    if (!CheminConfiguration.empty()) {
        std::error_code e;
        const auto complet = std::filesystem::absolute(CheminConfiguration, e);
        if (e || !CheminExiste(complet.string()))
            CheminConfiguration.clear();
        else
            CheminConfiguration = complet.string();
    }
    // The path is kept when it exists, but the configuration is read only when it is a file;
    // otherwise the default options remain.
    if (!CheminConfiguration.empty() && ExisteFichier(CheminConfiguration))
        options = LitConfiguration(CheminConfiguration);
    // Each argument is compared whole after uppercasing, so "mono" and "Mono" both set option 117;
    // "E" only shows a message.
    for (const std::string& a : arguments) {
        const std::string mot = EnMajuscules(a);
        if (mot == "MONO")
            options.set(117);
        else if (mot == "NOIR")
            options.set(114);
        else if (mot == "E")
            MessageTexte("Cette version de Quelvix \"n'espionne\" pas.", "Attention");
        else if (mot == "NMS")
            options.set(118);
        else if (mot == "SANSTITRE")
            options.set(115);
    }
    OptionsPreferences = options;
    MonoFenetre = Option(options, 117);
    FondNoir = Option(options, 114);
    LogoAffiche = !Option(options, 115);
    SansBarreOutils = Option(options, 116);
    OuvrirTraitEpais = Option(options, 113);
    CreerNonValides = Option(options, 119);
    // No save prompt is wanted with option 118, or when neither option 104 nor 105 added its item
    // (24333, 24334) to the menu.
    SansMessageSauvegarde =
        Option(options, 118) || (!Option(options, 104) && !Option(options, 105));
    Menu = ConstruitMenuPrincipal(options, MonoFenetre);
    attr.menu = Menu;
    attr.x = 0;
    attr.y = 0;
    attr.w = GetSystemMetrics(SM_CXSCREEN);
    attr.h = GetSystemMetrics(SM_CYSCREEN);
    // In this mode the frame is a screen-sized popup with a caption and system menu but no sizing
    // border, and child_menu_pos is set to -1.
    if (MonoFenetre) {
        attr.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        child_menu_pos = -1;
    }
    if (FondNoir)
        CocheCommande(Menu, 222);
    // Without option 102 the menu has no 24332 item, and the toolbar excludes the matching load
    // tool.
    if (!Option(options, 102))
        OutilsExclus.set(kOutilCharger);
    Barre = new BarreOutils(this, "Toolbar_1", kHorizontale, OutilsExclus, {});
    // A nonzero status means the toolbar failed. Barre is then null, and every later use checks
    // for that.
    if (Barre->status != 0) {
        delete Barre;
        Barre = nullptr;
    }
    // BarreVisible records the wish even when Barre is null.
    BarreVisible = !SansBarreOutils;
}

void FenetrePrincipale::GetWindowClass(WNDCLASS& wc) const {
    MdiFrame::GetWindowClass(wc);
    wc.hIcon = LoadIcon(ModuleRessources(), MAKEINTRESOURCE(10));
}

// Logo and Cache would also clear themselves in their own destructors; setting them to null here
// keeps the frame consistent either way.
FenetrePrincipale::~FenetrePrincipale() {
    delete APropos;
    APropos = nullptr;
    delete Cache;
    Cache = nullptr;
    delete Logo;
    Logo = nullptr;
    // The figure windows report their end to this frame: they go while it is whole.
    for (cl::Window* w : std::vector<cl::Window*>(Children()))
        if (dynamic_cast<FenetreFigure*>(w))
            delete w;
}

// The logo is created with a sent message, so Logo is already set when the start-up figure opens
// below and that figure can be kept hidden.
void FenetrePrincipale::SetupWindow() {
    if (LogoAffiche)
        SendMessage(hwnd, kMsgLogo, 1, 0);
    MdiFrame::SetupWindow();
    if (SansBarreOutils) {
        // CacheBarreOutils is called directly with a message built here, before the first layout.
        cl::Message m{hwnd, WM_COMMAND, 217, 0, 0};
        CacheBarreOutils(m);
    }
    PlaceClientMdi();
    if (MonoFenetre) {
        // One figure in a frame that cannot change its size: only Close is left.
        if (HMENU systeme = GetSystemMenu(hwnd, FALSE)) {
            // Each delete shifts the entries below it up. So six deletes at position 0 remove the
            // first six entries, and two deletes at position 1 remove the two entries after the
            // first one left.
            for (int k = 0; k < 6; ++k)
                DeleteMenu(systeme, 0, MF_BYPOSITION);
            for (int k = 0; k < 2; ++k)
                DeleteMenu(systeme, 1, MF_BYPOSITION);
        }
        // The toolbar is placed once the frame shows (after the logo otherwise);
        // a toolbar the options hide stays hidden.
        if (!Logo && BarreVisible)
            PostMessage(hwnd, WM_COMMAND, 218, 0);
    }
    SETFENETREQUELVIX(hwnd);
    // This may change the current directory to the figure's folder, or show the unreadable-file
    // message.
    const std::string nom = FichierDepart(fichier_depart_);
    // Raised first: the start-up figure's own menu-state message starts the timer.
    DemandeMinuterie = true;
    // An empty nom opens a new empty figure. The figure is white unless FondNoir is set.
    FigureCourante = OuvreFenetreFigure(nom, true, !FondNoir);
    // While the logo shows, the figure stays hidden; FinLogo shows it maximised and then runs the
    // load check.
    if (Logo && FigureCourante)
        ShowWindow(FigureCourante->hwnd, SW_HIDE);
    // A faulty text must not keep its file's name, or a save would write the
    // empty figure over it: checked as an opened file is, once it shows.
    if (!Logo)
        PostMessage(hwnd, kMsgVerifieFigureDepart, 0, 0);
}

// VerifieFigureChargee can delete the window and return null, so FigureCourante must take its
// result.
void FenetrePrincipale::VerifieFigureDepart(cl::Message&) {
    if (FigureCourante)
        FigureCourante = VerifieFigureChargee(FigureCourante);
}

// wParam 1 creates the logo and does nothing if one already exists; any other value runs the
// timing below or ends the logo.
void FenetrePrincipale::TraiteMsgLogo(cl::Message& m) {
    if (m.wParam == 1) {
        if (!Logo) {
            Logo = new FenetreLogo(this);
            Logo->auto_create = false;
            // If creation fails, Logo stays null and SetupWindow carries on as if no logo had been
            // asked for.
            if (!Logo->Create()) {
                delete Logo;
                Logo = nullptr;
                return;
            }
            DebutLogo = GetTickCount();
        }
        return;
    }
    if (!Logo)
        return;
    // The logo stays a second on the clock, without holding the program up.
    const std::uint32_t ecoule = GetTickCount() - DebutLogo;
    if (ecoule <= 1000 && m.wParam != kLogoFermeDemande)
        SetTimer(hwnd, kMinuterieLogo, 1001 - ecoule, nullptr);
    else
        FinLogo();
}

// The timer is killed first, even if the logo is already gone, so a late tick cannot run this
// twice.
void FenetrePrincipale::FinLogo() {
    KillTimer(hwnd, kMinuterieLogo);
    if (!Logo)
        return;
    delete Logo;
    Logo = nullptr;
    // In single-window mode the MDI client is laid out again now that the logo is gone.
    if (MonoFenetre)
        PlaceClientMdi();
    if (FigureCourante) {
        ShowWindow(FigureCourante->hwnd, SW_SHOWMAXIMIZED);
        // This is the same load check that SetupWindow posts when there is no logo; the deferred
        // paragraph runs after it.
        FigureCourante = VerifieFigureChargee(FigureCourante);
        EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
    }
}

// A second request while Cache exists is ignored, and the button's request (high word 1) always
// deletes the cover.
void FenetrePrincipale::PleinEcran(cl::Message& m) {
    // The cover's button asks for its end through here.
    if (m.LParamHi() == 1) {
        delete Cache;
        Cache = nullptr;
        return;
    }
    // Full screen is a figure's: without one, or already on, nothing changes.
    FenetreFigure* f = FenetreActive();
    if (!f || Cache)
        return;
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    if (Barre && Barre->hwnd)
        ShowWindow(Barre->hwnd, SW_HIDE);
    PlaceClientMdi();
    // The MDI client maximises the active figure, so it fills the area the cover leaves.
    SendMessage(client->hwnd, WM_MDIMAXIMIZE, WPARAM(f->hwnd), 0);
    // The cover's colour follows the figure's background through Blanche().
    auto* cache = new FenetreCache(this, f->Blanche());
    cache->auto_create = false;
    if (!cache->Create()) {
        delete cache;
        return;
    }
    Cache = cache;
    // Focus goes to the figure before the cover is raised, so the cover ends up above the frame.
    SetFocus(f->hwnd);
    // Above the frame that the focus brought forward.
    SetWindowPos(cache->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PleinEcranActif = true;
}

// A high word of 0 opens the box and 1 closes it; an open request with a box already there, or a
// close request with none, does nothing. kMsgEtatMenus 1022 locks the menus; 1023 with lParam 1
// unlocks every title not saved as greyed.
void FenetrePrincipale::BasculeAPropos(cl::Message& m) {
    if (m.LParamHi() == 0 && !APropos) {
        SendMessage(hwnd, kMsgEtatMenus, 1022, 0);
        if (BarreVisible && Barre && Barre->hwnd)
            ShowWindow(Barre->hwnd, SW_HIDE);
        auto* boite = new BoiteAPropos(this);
        boite->auto_create = false;
        if (!boite->Create()) {
            delete boite;
            return;
        }
        APropos = boite;
    } else if (m.LParamHi() == 1 && APropos) {
        delete APropos;
        APropos = nullptr;
        SendMessage(hwnd, kMsgEtatMenus, 1023, 1);
        if (BarreVisible && Barre && Barre->hwnd)
            ShowWindow(Barre->hwnd, SW_SHOW);
    }
}

// The check mark and the flag change together. Each figure gets the inverse of the new FondNoir as
// its "white" argument.
void FenetrePrincipale::BasculeFondNoir(cl::Message&) {
    if (FondNoir)
        DecocheCommande(Menu, 222);
    else
        CocheCommande(Menu, 222);
    FondNoir = !FondNoir;
    for (FenetreFigure* f : ListeFenetresFigures())
        f->ChangeFond(!FondNoir);
}

// The figure count changes only through 1020/1021 state messages from the figures, not here.
FenetreFigure* FenetrePrincipale::OuvreFenetreFigure(const std::string& nom, bool agrandie,
                                                     bool blanche) {
    if (NombreFigures >= kMaxFenetresFigures) {
        MessageRessource(6300, 6216, MB_ICONEXCLAMATION);
        return nullptr;
    }
    auto* f = new FenetreFigure(this, nom, blanche);
    f->SansInvite = SansMessageSauvegarde;
    if (agrandie) {
        // Restored, each maximised window takes its own step of a cascade, as
        // large as the frame's client area.
        const int n = NombreFigures % 10;
        RECT r{};
        GetClientRect(hwnd, &r);
        f->attr.style |= WS_MAXIMIZE;
        f->attr.x = (GetSystemMetrics(SM_CXSIZE) + 1) * n;
        f->attr.y = (GetSystemMetrics(SM_CYCAPTION) + 2) * n;
        f->attr.w = r.right - r.left;
        f->attr.h = r.bottom - r.top;
    }
    return static_cast<FenetreFigure*>(cl::App::MakeWindow(f));
}

// A window whose NomFichier is one of the marker strings, or that has no figure, is deleted and
// null is returned, so every caller must keep the result instead of its own pointer.
FenetreFigure* FenetrePrincipale::VerifieFigureChargee(FenetreFigure* f) {
    if (!f)
        return nullptr;
    if (f->NomFichier == "NonQVD" || f->NomFichier == "NonQVF" || !f->FigureFenetre) {
        delete f;
        return nullptr;
    }
    if (f->FigureFenetre->TexteErroneGarde) {
        f->FigureFenetre->Modifiee = true;
        // CompteurSansNom is the same counter NouvelleFigure raises, so renamed and new figures
        // share one numbering.
        f->NomFichier = TexteRessourceParam(6228, "n\xB0" + NombreEnTexte(++CompteurSansNom));
        SetWindowText(f->hwnd, f->NomFichier.c_str());
        MessageTexteStyle(TexteRessource(6226), TexteRessource(6216), MB_ICONEXCLAMATION);
        // The kept text goes to the editor and runs once there, which selects
        // its faulty line.
        SendMessage(f->hwnd, WM_COMMAND, 166, 0);
        SendMessage(f->hwnd, kMsgExecuteTexte, 0, 0);
    }
    return f;
}

// Figures created through the MDI base class go through the same limit check as
// OuvreFenetreFigure.
cl::MdiChild* FenetrePrincipale::InitChild() {
    if (NombreFigures >= kMaxFenetresFigures) {
        MessageRessource(6300, 6216, MB_ICONEXCLAMATION);
        return nullptr;
    }
    return new FenetreFigure(this, "", !FondNoir);
}

void FenetrePrincipale::DefCommandProc(cl::Message& m) {
    // The window list's own items stay with the frame, and so do the system
    // commands of a maximised figure's menu and restore box in the bar.
    if (FenetreFigure* f = FenetreActive(); f && m.wParam < kPremierSysteme) {
        m.result = f->Dispatch(WM_COMMAND, m.wParam, m.lParam);
        return;
    }
    MdiFrame::DefCommandProc(m);
}

FenetreFigure* FenetrePrincipale::FenetreActive() const {
    // With no client, or with an active child that is not a figure, the result is null.
    return dynamic_cast<FenetreFigure*>(client ? client->ActiveChild() : nullptr);
}

// A modified figure is never replaced: the user only gets a warning and false. An unmodified
// figure is replaced only on Yes. With no figure, the answer is true.
bool FenetrePrincipale::DemandeRemplacementFigure() {
    if (!FigureCourante)
        return true;
    const KormilaFigure* figure = FigureCourante->FigureFenetre;
    if (figure && figure->Modifiee) {
        MessageBox(hwnd, TexteRessource(6218).c_str(), TexteRessource(6219).c_str(),
                   MB_TASKMODAL | MB_ICONHAND);
        return false;
    }
    return MessageBox(hwnd, TexteRessource(6221).c_str(), TexteRessource(6222).c_str(),
                      MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void FenetrePrincipale::NouvelleFigure(cl::Message&) {
    // The user has agreed by this point, so the current figure is deleted without further
    // questions.
    if (MonoFenetre && !DemandeRemplacementFigure())
        return;
    if (MonoFenetre && FigureCourante) {
        delete FigureCourante;
        FigureCourante = nullptr;
    }
    ++CompteurSansNom;
    const bool agrandie = MonoFenetre || FilleActiveAgrandie();
    // Outside single-window mode, the blank start-up figure goes away when a new one opens,
    // provided it is untouched and has no name.
    if (!MonoFenetre && FigureInitialePresente)
        RetireFigureInitiale();
    auto* f = OuvreFenetreFigure("", agrandie, !FondNoir);
    if (MonoFenetre)
        FigureCourante = f;
}

// This is also true when there is no active figure, so the first figure opens maximised.
bool FenetrePrincipale::FilleActiveAgrandie() const {
    FenetreFigure* active = FenetreActive();
    return !active || PleinEcranActif || IsZoomed(active->hwnd);
}

// The flag is cleared in every case, so a start-up figure the user has changed is never removed
// later.
void FenetrePrincipale::RetireFigureInitiale() {
    if (FigureInitialePresente && FigureCourante && FigureCourante->FigureFenetre &&
        !FigureCourante->FigureFenetre->Modifiee &&
        FigureCourante->FigureFenetre->NomFigure.empty()) {
        delete FigureCourante;
        FigureCourante = nullptr;
    }
    FigureInitialePresente = false;
}

void FenetrePrincipale::OuvreFigure(cl::Message&) {
    if (MonoFenetre && !DemandeRemplacementFigure())
        return;
    std::string nom = "*.qvf";
    // The dialog returns 1 only when a file was chosen, and nom comes back as the chosen path.
    if (DialogueFichier::Choisit(this, kDialogueCharger, nom, 24332) != 1)
        return;
    UINT refus = 0;
    // The checks run in this order: missing file (6217), unreadable file or over-long path (6227),
    // then already open (6223); only the first failure is reported.
    if (!ExisteFichier(nom))
        refus = 6217;
    else if (!FichierLisible(nom) || nom.size() > kLongueurMaxChemin)
        refus = 6227;
    else if (FigureDejaOuverte(nom))
        refus = 6223;
    if (refus) {
        MessageTexteStyle("\r\n" + TexteRessourceParam(refus, NomVisible(nom)),
                          TexteRessource(6216), MB_ICONEXCLAMATION);
        return;
    }
    FenetreFigure* f;
    if (MonoFenetre) {
        // In single-window mode the old figure is deleted before the new one opens;
        // DemandeRemplacementFigure has already agreed to this.
        delete FigureCourante;
        FigureCourante = nullptr;
        f = OuvreFenetreFigure(nom, true, !FondNoir);
        FigureCourante = f;
    } else {
        RetireFigureInitiale();
        f = OuvreFenetreFigure(nom, FilleActiveAgrandie(), !FondNoir);
    }
    f = VerifieFigureChargee(f);
    if (MonoFenetre)
        FigureCourante = f;
    EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
}

// Nothing happens before the frame and the MDI client both have windows, because this is also
// reached from destructors and early setup.
void FenetrePrincipale::PlaceClientMdi() {
    if (!hwnd || !client || !client->hwnd)
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    // The toolbar's own style: the frame itself may not show yet.
    if (Barre && Barre->hwnd && (GetWindowLong(Barre->hwnd, GWL_STYLE) & WS_VISIBLE))
        SendMessage(Barre->hwnd, kMsgPlaceBarreOutils, 1, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(client->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER);
}

void FenetrePrincipale::Taille(cl::Message& m) {
    // Default processing comes first, then the toolbar and client are fitted to the new size.
    DefWndProc(m);
    PlaceClientMdi();
}

void FenetrePrincipale::CacheBarreOutils(cl::Message&) {
    if (Barre && Barre->hwnd)
        ShowWindow(Barre->hwnd, SW_HIDE);
    PlaceClientMdi();
    BarreVisible = false;
}

void FenetrePrincipale::OrienteBarre(cl::Message& m) {
    if (!Barre || !Barre->hwnd)
        return;
    // 218 gives horizontal, 219 left, and any other id (220) right. Only 220 skips repainting the
    // client.
    const int orientation = m.wParam == 218 ? kHorizontale : m.wParam == 219 ? kGauche : kDroite;
    ShowWindow(Barre->hwnd, SW_HIDE);
    Barre->OrienteBarreOutils(orientation);
    ShowWindow(Barre->hwnd, SW_SHOW);
    if (m.wParam != 220)
        InvalidateRect(client->hwnd, nullptr, TRUE);
    PlaceClientMdi();
    BarreVisible = true;
}

// A change in the excluded set rebuilds the toolbar with both sets. Otherwise only the enabled
// state of each figure tool and of the load button (24332, bit kOutilCharger) changes.
void FenetrePrincipale::EtatOutilsBarre(const EnsembleOutils& exclus,
                                        const EnsembleOutils& grises) {
    if (exclus != OutilsExclus) {
        OutilsExclus = exclus;
        OutilsGrises = grises;
        if (Barre)
            Barre->ChangeEnsemblesOutils(OutilsExclus, OutilsGrises);
        return;
    }
    if (Barre) {
        for (int c : kOutilsFigure)
            Barre->ActiveOutil(c, !grises.test(std::size_t(c)));
        Barre->ActiveOutil(24332, !grises.test(kOutilCharger));
    }
    OutilsGrises = grises;
}

void FenetrePrincipale::Preferences(cl::Message&) {
    DialoguePreferences::Ouvre(this);
}

void FenetrePrincipale::OuvreFigureAutreInstance(cl::Message&) {
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    // The buffer is filled as a counted string: a length byte, then at most 255 characters.
    unsigned char texte[256] = {};
    GETPARAMETRESQUELVIX(texte);
    std::string nom(reinterpret_cast<const char*>(texte + 1), texte[0]);
    // A missing file is not an error here: the name is dropped and an empty figure opens instead.
    if (!ExisteFichier(nom)) {
        nom.clear();
    } else if (!FichierLisible(nom)) {
        SignaleIllisible(nom);
        return;
    }
    if (MonoFenetre && !DemandeRemplacementFigure())
        return;
    // A handed-over figure opens white, whatever new figures are.
    if (MonoFenetre) {
        delete FigureCourante;
        // VerifieFigureChargee may return null, which leaves the frame with no current figure.
        FigureCourante = VerifieFigureChargee(OuvreFenetreFigure(nom, true, true));
    } else {
        if (!nom.empty() && FigureDejaOuverte(nom)) {
            MessageTexteStyle("\r\n" + TexteRessourceParam(6223, NomVisible(nom)),
                              TexteRessource(6216), MB_ICONEXCLAMATION);
            return;
        }
        // The same checks as an opened file: a faulty text must not keep the
        // file's name, or a save would overwrite it with the empty figure.
        VerifieFigureChargee(OuvreFenetreFigure(nom, PleinEcranActif, true));
    }
    EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
}

// The engine is asked first, but only with a path short enough for it. Then the open windows'
// names are compared ignoring ASCII case.
bool FenetrePrincipale::FigureDejaOuverte(const std::string& nom) const {
    unsigned char compte[256];
    EnChaineComptee(nom, compte);
    if (nom.size() <= kLongueurMaxChemin && FIGUREDEJACHARGEE(compte))
        return true;
    // The engine keeps 153 bytes of a path: a longer one is known by its window.
    for (FenetreFigure* f : ListeFenetresFigures())
        if (core::ascii_iequals(f->NomFichier, nom))
            return true;
    return false;
}

void FenetrePrincipale::FermeFigure(cl::Message&) {
    // SC_CLOSE makes the figure go through its own closing path, including any save question.
    if (FenetreFigure* f = FenetreActive())
        SendMessage(f->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void FenetrePrincipale::FermeFigureUnique(cl::Message&) {
    delete FigureCourante;
    FigureCourante = nullptr;
}

// Codes: 1020 a figure closed, 1021 a figure opened, 1022 lock, 1023 unlock, 1024 record greyed
// titles. Every code ends with a menu bar redraw and, once, the start-up timer.
void FenetrePrincipale::MetAJourMenus(cl::Message& m) {
    static constexpr UINT kFichiers[] = {209, 24334, 24333, 210, 211, 179};
    static constexpr UINT kTitresVerrouilles[] = {208, 180, 181, 182, 183, 179};
    const UINT aspect = MonoFenetre ? 214 : 215;
    switch (m.wParam) {
    case 1020:
        // While the start-up flag is set, any figure's closing clears it and forgets
        // FigureCourante.
        if (FigureInitialePresente) {
            FigureInitialePresente = false;
            FigureCourante = nullptr;
        }
        // When the last figure goes, the file commands and the aspect header are greyed, and a
        // fixed list of tools is excluded from the toolbar.
        if (--NombreFigures == 0) {
            if (Option(options, 102))
                ActiveCommande(Menu, 208);
            for (UINT id : kFichiers)
                GriseCommande(Menu, id);
            GriseCommande(Menu, aspect);
            EnsembleOutils exclus;
            for (int k : {2, 3, 6, 7, 124, 127, 128, 129, 130, 133, 134, 136, 139, 165, 169})
                exclus.set(std::size_t(k));
            if (!Option(options, 102))
                exclus.set(kOutilCharger);
            EtatOutilsBarre(exclus, {});
        }
        break;
    case 1021:
        // The commands come back only on the change from zero to one figure.
        if (++NombreFigures == 1) {
            for (UINT id : kFichiers)
                ActiveCommande(Menu, id);
            ActiveCommande(Menu, aspect);
        }
        if (MonoFenetre) {
            // The one figure has no system menu nor buttons of its own in the bar.
            auto sansLibelle = [&](int k) {
                char texte[8] = {};
                return k >= 0 &&
                       GetMenuString(Menu, UINT(k), texte, sizeof texte, MF_BYPOSITION) == 0;
            };
            if (GetMenuItemCount(Menu) > 0 && sansLibelle(0))
                RemoveMenu(Menu, 0, MF_BYPOSITION);
            for (int k = 0; k < 3 && sansLibelle(GetMenuItemCount(Menu) - 1); ++k)
                RemoveMenu(Menu, UINT(GetMenuItemCount(Menu) - 1), MF_BYPOSITION);
        }
        break;
    case 1022:
        for (UINT id : kTitresVerrouilles)
            GriseCommande(Menu, id);
        GriseCommande(Menu, 226);
        if (!MonoFenetre)
            GriseCommande(Menu, 24338);
        // The grey set is rebuilt here so that it holds only the load tool and the figure tools
        // while the bar is locked.
        OutilsGrises.reset();
        OutilsGrises.set(kOutilCharger);
        if (Barre)
            Barre->ActiveOutil(24332, false);
        for (int c : kOutilsFigure) {
            OutilsGrises.set(std::size_t(c));
            if (Barre)
                Barre->ActiveOutil(c, false);
        }
        break;
    case 1023:
        if (!MonoFenetre)
            ActiveCommande(Menu, 24338);
        ActiveCommande(Menu, 226);
        // A figure without a menu of its own unlocks with none: its captions
        // are not in the bar, but File is and must come back.
        for (UINT id : kTitresVerrouilles)
            if (!TitresGrises.test(id) && (m.lParam != 0 || id == 208))
                ActiveCommande(Menu, id);
        if (Barre) {
            for (int c : kOutilsFigure)
                Barre->ActiveOutil(c, !OutilsGrisesSauves.test(std::size_t(c)));
            Barre->ActiveOutil(24332, !OutilsGrisesSauves.test(kOutilCharger));
        }
        OutilsGrises = OutilsGrisesSauves;
        break;
    case 1024:
        // The current grey set is saved for 1023 to restore. lParam is read as a pointer to a set
        // indexed by menu id, and null means no title is greyed.
        OutilsGrisesSauves = OutilsGrises;
        TitresGrises.reset();
        if (const auto* grisees = reinterpret_cast<const EnsembleOutils*>(m.lParam))
            for (UINT id : {208u, 180u, 181u, 182u, 183u, 179u, aspect, 223u})
                if (grisees->test(id)) {
                    TitresGrises.set(id);
                    GriseCommande(Menu, id);
                }
        break;
    default:
        break;
    }
    DrawMenuBar(hwnd);
    // This is a one-shot: the flag is lowered at once, and the tick count starts from zero.
    if (DemandeMinuterie) {
        SetTimer(hwnd, kMinuterieDemarrage, 1, nullptr);
        TopsMinuterie = 0;
        DemandeMinuterie = false;
    }
}

// Both timers arrive here. The logo id ends the logo, and any other id counts ticks; on the
// eleventh, the start-up timer is killed and the deferred paragraph runs.
void FenetrePrincipale::MinuterieDemarrage(cl::Message& m) {
    if (m.wParam == kMinuterieLogo) {
        FinLogo();
        return;
    }
    if (++TopsMinuterie < 11)
        return;
    KillTimer(hwnd, kMinuterieDemarrage);
    TopsMinuterie = 0;
    EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
}

void FenetrePrincipale::AfficheAide(cl::Message& m) {
    // A nonzero high word of lParam is a help context id; zero opens the index instead.
    if (m.LParamHi() != 0)
        WinHelp(hwnd, kFichierAide, HELP_CONTEXT, m.LParamHi());
    else
        WinHelp(hwnd, kFichierAide, HELP_INDEX, 0);
}

void FenetrePrincipale::EtatMemoire(cl::Message&) {
    // Free memory comes from GetFreeSpace; the User and GDI lines are the percentages
    // GetFreeSystemResources returns.
    const std::string texte = "M\xE9moire totale libre:=" + NombreEnTexte(double(GetFreeSpace(0))) +
                              "\r\n" + "M\xE9moire User (handles de menu,fen\xEAtres..) : " +
                              NombreEnTexte(GetFreeSystemResources(GFSR_USERRESOURCES)) +
                              "%   \r\n" + "M\xE9moire GDI (DC, brosses,crayons,r\xE9gions..) : " +
                              NombreEnTexte(GetFreeSystemResources(GFSR_GDIRESOURCES)) + "%  \r\n";
    MessageTexte(texte, "M\xE9moires libres");
}

void FenetrePrincipale::Quitte(cl::Message&) {
    CloseWindow();
}

const cl::Handlers& FenetrePrincipale::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetrePrincipale;
        // Messages not listed here fall through to MdiFrame::FrameTable. Command 221 reaches
        // PleinEcran both from the menu and from the cover's button.
        cl::Handlers t(&MdiFrame::FrameTable());
        t.Add(cl::On::Command, 24339, &F::NouvelleFigure)
            .Add(cl::On::Command, 24332, &F::OuvreFigure)
            .Add(cl::On::Command, 212, &F::Preferences)
            .Add(cl::On::Command, 217, &F::CacheBarreOutils)
            .Add(cl::On::Command, 218, &F::OrienteBarre)
            .Add(cl::On::Command, 219, &F::OrienteBarre)
            .Add(cl::On::Command, 220, &F::OrienteBarre)
            .Add(cl::On::Message, WM_SIZE, &F::Taille)
            .Add(cl::On::Message, kMsgLogo, &F::TraiteMsgLogo)
            .Add(cl::On::Message, kMsgVerifieFigureDepart, &F::VerifieFigureDepart)
            .Add(cl::On::Command, 221, &F::PleinEcran)
            .Add(cl::On::Command, 222, &F::BasculeFondNoir)
            .Add(cl::On::Command, 226, &F::BasculeAPropos)
            .Add(cl::On::Command, 209, &F::FermeFigure)
            .Add(cl::On::Command, 224, &F::AfficheAide)
            .Add(cl::On::Command, 225, &F::EtatMemoire)
            .Add(cl::On::Command, 24340, &F::Quitte)
            .Add(cl::On::Message, kMsgOuvreFigureTransmise, &F::OuvreFigureAutreInstance)
            .Add(cl::On::Message, kMsgFermeFigureUnique, &F::FermeFigureUnique)
            .Add(cl::On::Message, kMsgEtatMenus, &F::MetAJourMenus)
            .Add(cl::On::Message, WM_TIMER, &F::MinuterieDemarrage);
        return t;
    }();
    return table;
}

} // namespace quelvix
