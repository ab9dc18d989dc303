// Where the program keeps its settings: the Windows directory is the user's
// settings folder ($XDG_CONFIG_HOME/quelvix), whatever folder the program
// starts in; nothing lands in the starting folder. The real program in its
// window, set up through its menu by real keys.
#include <algorithm>
#include <cstdlib>

#include "au_clavier.h"
#include "host_testing/x_input_lock.h"
#include "programme_fixture.h"

namespace quelvix::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Contenu(const fs::path& dossier) {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(dossier))
        noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

// Two starts from two folders: the printer set-up of the first is written in
// the settings folder, the second finds it there and keeps it, and neither
// folder receives a file.
TEST(Reglages, ThePrinterSetUpIsKeptInTheSettingsFolderWhateverTheStartingFolder) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::testing::XPointer pointeur;
    host::testing::XWindowOf x;
    if (!pointeur.Load() || !x.Load())
        GTEST_SKIP() << "no X test extension";
    const fs::path racine = fs::path(DossierExecution()) / "reglages";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const fs::path win_ini = fs::path(config) / "quelvix" / "WIN.INI";
    fs::remove_all(fs::path(config) / "quelvix");

    // Fichier, Configurer l'imprimante, OK; once the file has changed,
    // Fichier, Quitter.
    auto configure = [&](const fs::path& depart, auto ecrit) {
        fs::create_directories(depart);
        const fs::path figure = depart / "carre.qvf";
        std::ofstream(figure, std::ios::binary) << kFigure;
        const fs::path runtime = racine / "rt";
        fs::remove_all(runtime);
        Processus p;
        Demarre(p, depart, {"SANSTITRE", figure.string()}, runtime.string(), true);
        ASSERT_NE(FenetreSousLePointeur(p, x, pointeur), 0u) << Lit(p.erreurs);
        EXPECT_TRUE(ChoisitDansFichier(pointeur, {'g', kEntree}, ecrit)) << Lit(p.erreurs);
        EXPECT_TRUE(ChoisitDansFichier(pointeur, {'q'}, [&] { return !p.EnCours(); }))
            << Lit(p.erreurs);
        const Fin f = p.Attends(120);
        EXPECT_TRUE(f.finie) << f.erreurs;
        EXPECT_EQ(f.code, 0) << f.erreurs;
        // The test's own record of the run's output, and nothing of the program.
        EXPECT_EQ(Contenu(depart),
                  (std::vector<std::string>{"carre.qvf", "erreurs.txt", "sortie.txt"}));
    };

    configure(racine / "premier", [&] { return fs::exists(win_ini); });
    // No queue of the system reaches the tests: the PDF file is the printer.
    EXPECT_NE(Lit(win_ini).find("Destination=(fichier PDF)"), std::string::npos) << Lit(win_ini);

    // The second start, elsewhere, offers what the first one kept: a paper
    // that is not the first offered.
    std::ofstream(win_ini, std::ios::binary)
        << "[Imprimante]\r\nDestination=(fichier PDF)\r\nPapier=na_letter_8.5x11in\r\n";
    const auto avant = fs::last_write_time(win_ini);
    configure(racine / "second", [&] { return fs::last_write_time(win_ini) != avant; });
    EXPECT_NE(Lit(win_ini).find("Papier=na_letter_8.5x11in"), std::string::npos) << Lit(win_ini);
}

} // namespace
} // namespace quelvix::test
