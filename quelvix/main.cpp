// QUELVIX on the host: a window when a display is there, else a short scripted
// run (open the example, drag a point, save a snapshot and the figure).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demarrage.h"
#include "host/display.h"
#include "host/headless_display.h"
#include "programme.h"
#include "win16/desktop.h"
#include "win16/gdi_port.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    host::DisplayOptions options;
    options.title = "QUELVIX";
    options.width = 800;
    options.height = 600;
    bool exemple = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            options.force_headless = true;
        else if (std::strcmp(argv[i], "--exemple") == 0)
            exemple = true;
        else
            arguments.emplace_back(argv[i]);
    }
    // The screen decides which running copy a start meets: known before any
    // window opens, the same way for every start.
    if (options.force_headless)
        setenv("HOST_DISPLAY", "headless", 1);
    if (exemple) {
        std::string erreur;
        const std::string nom = quelvix::EcritExemple(&erreur);
        if (nom.empty()) {
            std::fprintf(stderr, "quelvix: %s\n", erreur.c_str());
            return 1;
        }
        arguments.push_back(nom);
    }
    // The display opens only once the program knows it runs (or has a message to
    // show): a start that hands its figure over never makes a window.
    std::unique_ptr<host::Display> display;
    std::string echec;
    bool script = false;
    const auto ouvreEcran = [&] {
        if (display)
            return;
        quelvix::PrendSignauxDeFin();
        // The host's fonts are looked up while the window opens, once the window
        // system is reached.
        options.connected = win16::PrepareFonts;
        display = host::open_display(options);
        quelvix::InstalleProgramme(*display);
        quelvix::SurveilleSignauxDeFin();
        script = display->headless() && exemple;
        if (script)
            quelvix::ScriptDemonstration(static_cast<host::HeadlessDisplay&>(*display), &echec);
        else if (display->headless())
            static_cast<host::HeadlessDisplay&>(*display).set_quit_when_done(true);
    };
    int code = quelvix::Demarrage(arguments, ouvreEcran);
    // A scripted run that could not do its work says so and fails, so that no
    // caller takes it for done; so does one whose example went to a running copy.
    if (exemple && !display && host::display_name(options) == "headless")
        echec = quelvix::kExempleNonMontre;
    if (!echec.empty()) {
        std::fprintf(stderr, "quelvix: %s\n", echec.c_str());
        code = 1;
    } else if (script) {
        std::printf("quelvix: no display; the example was dragged and saved to %s, its picture "
                    "to quelvix.png\n",
                    arguments.back().c_str());
    }
    if (display)
        win16::StopDesktop();
    return code;
}
