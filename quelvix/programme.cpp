#include "programme.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "acces_figure.h"
#include "demarrage.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/files.h"
#include "host/png.h"
#include "host/user_folders.h"
#include "utilitaires.h"
#include "win16/desktop.h"
#include "win16/module.h"

extern const unsigned char quelvix_resources[];
extern const std::size_t quelvix_resources_size;
extern const char quelvix_exemple[];
extern const std::size_t quelvix_exemple_size;

namespace quelvix {

namespace {
constexpr char kNomExemple[] = "exemple.qvf";

// The window of the point to drag, in desktop pixels; false when none shows.
bool PositionPointLibre(FenetreFigure& fenetre, POINT& p) {
    const Figure* f = fenetre.FigureFenetre;
    if (!f)
        return false;
    for (int i = f->NombreObjets; i >= 1; --i) {
        const auto& o = f->ObjetsFigure[std::size_t(i)];
        if (!EstObjetLibre(o) || o.GenreObjet != 1)
            continue;
        p = PixelPoint(*f, i);
        ClientToScreen(fenetre.hwnd, &p);
        return true;
    }
    return false;
}
// Written by the signal handler, read by the message loop.
int TubeFin[2] = {-1, -1};

void SignalDeFin(int) {
    const int e = errno;
    const char octet = 0;
    [[maybe_unused]] const ssize_t n = ::write(TubeFin[1], &octet, 1);
    errno = e;
}

void FinDemandee(int fd) {
    char tampon[16];
    while (::read(fd, tampon, sizeof tampon) > 0) {
    }
    PostQuitMessage(0);
}
} // namespace

void PrendSignauxDeFin() {
    if (TubeFin[0] < 0 && ::pipe2(TubeFin, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = &SignalDeFin;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT})
        ::sigaction(s, &action, nullptr);
}

void SurveilleSignauxDeFin() {
    if (TubeFin[0] >= 0)
        win16::WatchDescriptor(TubeFin[0], &FinDemandee);
}

void InstalleProgramme(host::Display& display) {
    win16::StartDesktop(display);
    // The Windows directory (WIN.INI, profiles named without a folder) is
    // the user's settings folder, the same whatever folder the program starts in.
    const std::string reglages = host::config_folder("quelvix");
    win16::SetWindowsDirectory(reglages.empty() ? "." : reglages);
    // The program's folder holds its help file.
    std::error_code e;
    const auto programme = std::filesystem::read_symlink("/proc/self/exe", e);
    const std::string nom =
        e ? std::string("QUELVIX.EXE") : (programme.parent_path() / "QUELVIX.EXE").string();
    FixeModuleRessources(win16::RegisterModule(
        "QUELVIX", nom,
        std::vector<std::uint8_t>(quelvix_resources, quelvix_resources + quelvix_resources_size)));
}

std::string EcritExemple(std::string* erreur) {
    std::error_code e;
    const auto chemin = std::filesystem::absolute(kNomExemple, e);
    // Written whole beside the old file and renamed over it: a full disk leaves
    // the old one, and a name that is no plain file (a FIFO) is refused at once.
    if (e || !host::replace_file(chemin.string(), quelvix_exemple, quelvix_exemple_size)) {
        if (erreur)
            *erreur = "cannot write " + chemin.string() +
                      (e ? "" : ": " + std::string(std::strerror(errno)));
        return {};
    }
    return chemin.string();
}

void ScriptDemonstration(host::HeadlessDisplay& display, std::string* erreur) {
    *erreur = kExempleNonMontre;
    int etape = 0;
    ApplicationQuelvix::Scenario = [&display, erreur, etape](ApplicationQuelvix& app) mutable {
        auto* cadre = dynamic_cast<FenetrePrincipale*>(app.main_window.get());
        FenetreFigure* fenetre = cadre ? cadre->FenetreActive() : nullptr;
        // The figure shows once the logo has gone (a second on the clock).
        if (!fenetre || cadre->Logo || !IsWindowVisible(fenetre->hwnd) || !display.script_done())
            return;
        if (etape == 0) {
            POINT p;
            if (PositionPointLibre(*fenetre, p)) {
                display.drag(p.x, p.y, p.x + 60, p.y + 30);
                *erreur = "the example's point could not be saved";
            } else {
                *erreur = "the example shows no free point to drag";
            }
            etape = 1;
        } else if (etape == 1) {
            etape = 2;
            display.set_quit_when_done(true);
            if (SendMessage(cadre->hwnd, WM_COMMAND, 24333, 0) != 1) {
                // A file's name is the system's; an untitled figure's is the
                // program's own text, in its code page.
                const bool sans_fichier =
                    fenetre->FigureFenetre && fenetre->FigureFenetre->NomFigure.empty();
                *erreur = "the example could not be saved to " +
                          (sans_fichier ? NomHote(fenetre->NomFichier) : fenetre->NomFichier);
                return;
            }
            std::string png;
            if (!host::write_png("quelvix.png", display.frame(), &png)) {
                *erreur = "the picture quelvix.png could not be written: " + png;
                return;
            }
            if (erreur->find("no free point") == std::string::npos)
                erreur->clear();
        }
    };
}

} // namespace quelvix
