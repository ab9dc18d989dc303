// The configuration reader and writer over any file: reading never fails hard,
// and writing the options back keeps them (read again, the same options) and
// leaves exactly one new-figure section when one is asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "configuration.h"
#include "host/headless_display.h"
#include "programme.h"
#include "utilitaires.h"
#include "win16/desktop.h"

namespace {

std::string Lit(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::HeadlessDisplay display{host::DisplayOptions{"", 640, 480, true}};
    static const std::string chemin = [] {
        quelvix::InstalleProgramme(display);
        char modele[] = "/tmp/quelvix_fuzz_XXXXXX";
        const char* d = mkdtemp(modele);
        return std::string(d ? d : "/tmp") + "/essai.cf2";
    }();
    // A faulty section or figure text shows a box; each is answered.
    win16::AnswerMessageBoxes(std::vector<int>(16, IDOK));
    std::ofstream(chemin, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    quelvix::JeuOptions lues = quelvix::LitConfiguration(chemin);
    quelvix::OublieTexteNouvelleFigure();

    lues.set(121);
    const std::string texte = "P point libre\r\n";
    if (!quelvix::EcritConfiguration(chemin, lues, 1, texte))
        return 0;
    const std::string ecrit = Lit(chemin);
    if (quelvix::CompteOccurrences(quelvix::kMarqueNouvelleFigure, ecrit) != 1 ||
        !ecrit.ends_with(std::string(quelvix::kMarqueNouvelleFigure) + "\r\n" + texte))
        std::abort();
    // The profile keys read back as written (the section is ours, so no box).
    win16::AnswerMessageBoxes(std::vector<int>(16, IDOK));
    const quelvix::JeuOptions relues = quelvix::LitConfiguration(chemin);
    quelvix::OublieTexteNouvelleFigure();
    for (int k = 101; k <= 119; ++k)
        if (relues.test(std::size_t(k)) != lues.test(std::size_t(k)))
            std::abort();
    return 0;
}
