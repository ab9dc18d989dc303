#include "demarrage.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "configuration.h"
#include "fenetre_principale.h"
#include "kormila.h"
#include "utilitaires.h"

#ifndef QUELVIX_FICHIER_VANTREL
#define QUELVIX_FICHIER_VANTREL "libvantrel.so"
#endif
#ifndef QUELVIX_FICHIER_KORMILA
#define QUELVIX_FICHIER_KORMILA "libkormila.so"
#endif

namespace quelvix {

namespace {
constexpr char kFatale[] = "ERREUR FATALE";

// Both libraries export their version under one name: each is asked through its
// own handle so that neither answers for the other.
std::string VersionDe(const char* fichier) {
    void* bibliotheque = dlopen(fichier, RTLD_NOW | RTLD_NOLOAD);
    if (!bibliotheque)
        return {};
    using Fonction = void (*)(unsigned char*);
    auto numero = reinterpret_cast<Fonction>(dlsym(bibliotheque, "NUMERODEVERSION"));
    std::string v;
    if (numero) {
        unsigned char tampon[256] = {};
        numero(tampon);
        v.assign(reinterpret_cast<const char*>(tampon + 1), std::min<std::size_t>(tampon[0], 10));
    }
    dlclose(bibliotheque);
    return v;
}
} // namespace

std::string NumeroVersionProgramme() {
    return "2.04";
}

std::string VersionBibliotheque(const char* bibliotheque) {
    const std::string nom = bibliotheque;
    return VersionDe(nom == "VANTREL.DLL" ? QUELVIX_FICHIER_VANTREL : QUELVIX_FICHIER_KORMILA);
}

std::optional<std::string> VerifieVersions(const LecteurVersion& lit) {
    for (const char* bibliotheque : {"VANTREL.DLL", "KORMILA.DLL"}) {
        const std::string v = lit(bibliotheque);
        if (v != NumeroVersionProgramme())
            return "La version " + NumeroVersionProgramme() +
                   " de QUELVIX.EXE ne peut fonctionner avec la version " + v + " de " +
                   bibliotheque + ".";
    }
    return std::nullopt;
}

bool TransmetAInstanceEnCours(const std::vector<std::string>& arguments,
                              const std::function<void()>& ouvreEcran) {
    HWND autre = static_cast<HWND>(GETFENETREQUELVIX());
    if (!autre)
        return false;
    // The copy in another process says whether it took the request; when it did
    // not (it ended, or does not answer), this copy runs in its place.
    auto pasPris = [](const std::string& quoi) {
        std::fprintf(stderr,
                     "quelvix: the copy of QUELVIX already running did not take %s: this start "
                     "opens it itself\n",
                     quoi.c_str());
        return false;
    };
    if (arguments.empty()) {
        if (IsIconic(autre))
            ShowWindow(autre, SW_SHOWNORMAL);
        BringWindowToTop(autre);
        // The running copy in another process does the same with its window.
        if (!IsWindow(autre)) {
            const unsigned char vide[1] = {0};
            SETPARAMETRESQUELVIX(vide);
            if (!GETFENETREQUELVIX())
                return pasPris("the request to come forward");
        }
        return true;
    }
    for (const std::string& a : arguments) {
        if (EnMajuscules(a).find(".QVF") == std::string::npos)
            continue;
        // The running copy works in its own folder: a relative name would
        // name another file there.
        std::error_code e;
        const std::string nom = std::filesystem::absolute(a, e).string();
        // A name the channel cannot carry whole is refused, never cut to another file.
        if (e || nom.size() > kLongueurMaxChemin) {
            if (ouvreEcran)
                ouvreEcran();
            MessageTexteStyle("\r\n" + TexteRessourceParam(6227, NomVisible(a)),
                              TexteRessource(6216), MB_ICONEXCLAMATION);
            break;
        }
        unsigned char texte[256];
        EnChaineComptee(nom, texte);
        SETPARAMETRESQUELVIX(texte);
        HWND prise = static_cast<HWND>(GETFENETREQUELVIX());
        if (!prise)
            return pasPris(nom);
        PostMessage(prise, kMsgOuvreFigureTransmise, 0, 0);
        break;
    }
    return true;
}

ApplicationQuelvix::ApplicationQuelvix(std::vector<std::string> args)
    : cl::App("QUELVIX"), arguments(std::move(args)) {}

ApplicationQuelvix::~ApplicationQuelvix() {
    main_window.reset();
    SETFENETREQUELVIX(nullptr);
    OublieTexteNouvelleFigure();
}

void ApplicationQuelvix::InitMainWindow() {
    main_window = std::make_unique<FenetrePrincipale>(arguments);
}

bool ApplicationQuelvix::IdleAction() {
    if (Scenario)
        Scenario(*this);
    return false;
}

int Demarrage(const std::vector<std::string>& arguments, const std::function<void()>& ouvreEcran,
              const LecteurVersion& lit) {
    if (auto fatale = VerifieVersions(lit)) {
        ouvreEcran();
        MessageTexte(*fatale, kFatale);
        return 0;
    }
    // Before any window: a later copy never shows one, nor takes the keyboard
    // from the running copy.
    if (TransmetAInstanceEnCours(arguments, ouvreEcran))
        return 0;
    ouvreEcran();
    ApplicationQuelvix application(arguments);
    application.Run();
    return 0;
}

} // namespace quelvix
