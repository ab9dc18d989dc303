// The real program without a display: it always ends, says on standard error
// what its message boxes say, and fails when its script could not do its work.
#include <sys/resource.h>

#include <csignal>
#include <random>

#include "lancement.h"
#include "programme_fixture.h"

extern const char quelvix_exemple[];
extern const std::size_t quelvix_exemple_size;

namespace quelvix::test {
namespace {

namespace fs = std::filesystem;

// A copy of the program running here, without a display, as later starts find it.
struct CopieIci {
    host::HeadlessDisplay display{host::DisplayOptions{"", 800, 600}};
    std::unique_ptr<ApplicationQuelvix> app;
    CopieIci() {
        InstalleProgramme(display);
        app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{"SANSTITRE"});
        app->InitInstance();
        win16::RunUntilIdle();
    }
    ~CopieIci() {
        app.reset();
        win16::StopDesktop();
    }
    FenetrePrincipale& Cadre() { return static_cast<FenetrePrincipale&>(*app->main_window); }
};

class SansEcran : public testing::Test {
protected:
    void SetUp() override {
        dossier = fs::path(DossierExecution()) /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dossier);
    }
    void TearDown() override { fs::remove_all(dossier); }
    fs::path dossier;
};

TEST_F(SansEcran, TheExampleIsDraggedSavedAndPictured) {
    const Fin f = Lance(dossier, {"--exemple"});
    ASSERT_TRUE(f.finie) << f.erreurs;
    EXPECT_EQ(f.code, 0) << f.erreurs;
    const std::string texte = Lit(dossier / "exemple.qvf");
    EXPECT_NE(texte.find("Objet libre P"), std::string::npos);
    EXPECT_EQ(texte.find("param\xE8tres: 2, 3"), std::string::npos) << "P has moved";
    EXPECT_GT(fs::file_size(dossier / "quelvix.png"), 1000u);
}

TEST_F(SansEcran, AFigureThatFailsToLoadStillEnds) {
    const std::string faux = std::string(kFigure) + "Phrase inconnue\r\n";
    std::ofstream(dossier / "faux.qvf", std::ios::binary) << faux;
    Fin f = Lance(dossier, {"faux.qvf"});
    ASSERT_TRUE(f.finie) << "still running after a faulty text";
    EXPECT_EQ(f.code, 0);
    EXPECT_NE(f.erreurs.find("Phrase inconnue"), std::string::npos) << f.erreurs;
    // Over 60,000 bytes: refused with its message, and the run ends.
    std::ofstream(dossier / "long.qvf", std::ios::binary) << std::string(60001, 'x');
    f = Lance(dossier, {"long.qvf"});
    ASSERT_TRUE(f.finie) << "still running after a file too long";
    EXPECT_EQ(f.code, 0);
    EXPECT_FALSE(f.erreurs.empty());
}

// A FIFO named as the figure is refused at once with the unreadable file's
// message; the run does not wait for a writer and ends.
TEST_F(SansEcran, AFifoAsTheFigureIsRefusedAndTheRunEnds) {
    ASSERT_EQ(mkfifo((dossier / "tube.qvf").c_str(), 0600), 0);
    const Fin f = Lance(dossier, {"tube.qvf"});
    ASSERT_TRUE(f.finie) << "still waiting on the FIFO";
    EXPECT_EQ(f.code, 0);
    EXPECT_NE(f.erreurs.find("impossible de le lire"), std::string::npos) << f.erreurs;
}

// The example's file is written whole or not at all: a FIFO in its place is
// refused at once, and on a full disk the old file stays as it was.
TEST_F(SansEcran, TheExampleIsWrittenWholeOrNotAtAll) {
    ASSERT_EQ(mkfifo((dossier / "exemple.qvf").c_str(), 0600), 0);
    Fin f = Lance(dossier, {"--exemple"}, "", 20);
    ASSERT_TRUE(f.finie) << "still waiting on the FIFO";
    EXPECT_EQ(f.code, 1);
    EXPECT_NE(f.erreurs.find("cannot write"), std::string::npos) << f.erreurs;
    EXPECT_TRUE(fs::is_fifo(dossier / "exemple.qvf"));
    fs::remove(dossier / "exemple.qvf");

    const std::string ancien = "Ma figure\r\n";
    std::ofstream(dossier / "exemple.qvf", std::ios::binary) << ancien;
    // A file size limit fails the write as a full disk does.
    rlimit avant{};
    getrlimit(RLIMIT_FSIZE, &avant);
    rlimit petit = avant;
    petit.rlim_cur = 64;
    const auto signal_avant = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &petit);
    f = Lance(dossier, {"--exemple"});
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signal_avant);
    ASSERT_TRUE(f.finie);
    EXPECT_EQ(f.code, 1);
    EXPECT_NE(f.erreurs.find("cannot write"), std::string::npos) << f.erreurs;
    EXPECT_EQ(Lit(dossier / "exemple.qvf"), ancien);
    for (const auto& e : fs::directory_iterator(dossier))
        EXPECT_EQ(e.path().filename().string().find(".exemple.qvf.saving"), std::string::npos);
}

TEST_F(SansEcran, AScriptThatCannotSaveFails) {
    // The example's file is protected: the save is refused.
    std::ofstream(dossier / "exemple.qvf") << "x";
    fs::permissions(dossier / "exemple.qvf", fs::perms::owner_read | fs::perms::group_read);
    const Fin f = Lance(dossier, {"--exemple"});
    fs::permissions(dossier / "exemple.qvf", fs::perms::owner_all);
    ASSERT_TRUE(f.finie) << "still running after a failed save";
    EXPECT_NE(f.code, 0);
    EXPECT_EQ(f.sortie.find("dragged and saved"), std::string::npos) << f.sortie;
    EXPECT_NE(f.erreurs.find("quelvix: "), std::string::npos) << f.erreurs;
}

// In a folder whose path is longer than the program takes, the example is
// written but cannot be opened: the run fails, its message box and its own
// last word on standard error in the terminal's UTF-8, the untitled figure's
// name included.
TEST_F(SansEcran, WhatTheScriptSaysOfAnUntitledFigureIsUtf8) {
    const fs::path loin = dossier / std::string(100, 'a') / std::string(100, 'b') /
                          std::string(60, 'c');
    fs::create_directories(loin);
    setenv("LC_ALL", "C.UTF-8", 1);
    const Fin f = Lance(loin, {"--exemple"}, (dossier / "rt").string());
    ASSERT_TRUE(f.finie) << f.erreurs;
    EXPECT_NE(f.code, 0);
    EXPECT_NE(f.erreurs.find("quelvix: the example could not be saved to SansNom n\xC2\xB0" "0\n"),
              std::string::npos)
        << f.erreurs;
    EXPECT_NE(f.erreurs.find("Erreur !:  Le fichier " + dossier.string()), std::string::npos)
        << f.erreurs;
}

// A copy already runs on this screen (the test's own, without a display): the
// example goes to it, and the scripted run says it did nothing.
TEST_F(SansEcran, AnExampleHandedOverIsNoSuccess) {
    CopieIci copie;
    // The copy here takes what the later one hands over while it runs.
    Processus p;
    Demarre(p, dossier, {"--exemple"}, DossierExecution());
    for (auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         p.EnCours() && std::chrono::steady_clock::now() < limite;)
        win16::RunUntil([] { return false; }, 20);
    const Fin f = p.Attends();
    EXPECT_TRUE(f.finie);
    EXPECT_NE(f.code, 0);
    EXPECT_NE(f.erreurs.find("already running"), std::string::npos) << f.erreurs;
}

// Mutated figure texts through the program: each run ends by itself with 0 or
// 1, never by a signal and never hanging. The corpus is made here from a seed,
// a few runs side by side.
TEST_F(SansEcran, MutatedFiguresEndWithZeroOrOneNeverASignal) {
    const std::string bases[] = {std::string(kFigure), std::string(kSegment),
                                 std::string(quelvix_exemple, quelvix_exemple_size)};
    std::mt19937 hasard(56);
    auto entier = [&](std::size_t n) { return n ? std::size_t(hasard() % n) : 0; };
    const std::string octets =
        std::string("\0\r\n;:()[]{}\"',.-+*/^%#$~\\9e") + "\xFF\xE9\x80" + "0123456789";
    // Whole lines moved, numbers changed, bytes broken: many texts still load
    // (their figure then opens), others stop at a line.
    auto mute = [&](std::string t) {
        for (int fois = 1 + int(entier(3)); fois > 0 && !t.empty(); --fois) {
            std::vector<std::string> lignes;
            for (std::size_t d = 0, f; d < t.size(); d = f + 2) {
                f = t.find("\r\n", d);
                if (f == std::string::npos)
                    f = t.size();
                lignes.push_back(t.substr(d, f - d));
            }
            const std::size_t l = entier(lignes.size()), m = entier(lignes.size());
            std::string& ligne = lignes[l];
            const std::size_t p = entier(ligne.size());
            switch (entier(8)) {
            case 0: // a line removed
                lignes.erase(lignes.begin() + std::ptrdiff_t(l));
                break;
            case 1: // a line repeated elsewhere
                lignes.insert(lignes.begin() + std::ptrdiff_t(m), ligne);
                break;
            case 2: // two lines swapped
                std::swap(ligne, lignes[m]);
                break;
            case 3: // the text cut after a line
                lignes.resize(l + 1);
                break;
            case 4: // a digit changed, or a number made huge or odd
            case 5:
                if (const auto c = ligne.find_first_of("0123456789", p); c != std::string::npos)
                    ligne[c] = entier(4) ? char('0' + entier(10)) : '-';
                else if (!ligne.empty())
                    ligne.insert(p, entier(2) ? "99999999999999999999" : "1e308");
                break;
            case 6: // a byte changed
                if (!ligne.empty())
                    ligne[p] = octets[entier(octets.size())];
                break;
            default: // a stretch of the line removed
                ligne.erase(p, 1 + entier(12));
                break;
            }
            t.clear();
            for (std::size_t k = 0; k < lignes.size(); ++k)
                t += lignes[k] + (k + 1 < lignes.size() ? "\r\n" : "");
        }
        return t;
    };
    constexpr int kRuns = 24, kEnsemble = 6;
    for (int debut = 0; debut < kRuns; debut += kEnsemble) {
        std::vector<std::unique_ptr<Processus>> runs;
        std::vector<std::string> textes;
        for (int k = debut; k < debut + kEnsemble; ++k) {
            const fs::path d = dossier / ("m" + std::to_string(k));
            fs::create_directories(d);
            textes.push_back(mute(bases[std::size_t(k) % std::size(bases)]));
            std::ofstream(d / "m.qvf", std::ios::binary) << textes.back();
            runs.push_back(std::make_unique<Processus>());
            Demarre(*runs.back(), d, {"m.qvf"});
        }
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const Fin f = runs[k]->Attends(60);
            // A sanitizer's report may end the run with 1 as well.
            const bool bon = f.finie && (f.code == 0 || f.code == 1) &&
                             f.erreurs.find("Sanitizer") == std::string::npos &&
                             f.erreurs.find("runtime error") == std::string::npos;
            EXPECT_TRUE(bon) << "signal " << f.signal << ", code " << f.code << "\n"
                             << f.erreurs << "\nfigure text:\n"
                             << textes[k];
        }
    }
}

// A file manager opening several figures at once starts as many copies: each
// hands its figure to the copy running here, ends with 0 once that copy has
// taken it, and every figure opens, also when the copy is busy (it does not
// look at its channel for a while) as they start: none is lost.
TEST_F(SansEcran, FiguresHandedOverTogetherAllOpen) {
    for (const bool occupee : {false, true}) {
        SCOPED_TRACE(occupee ? "busy copy" : "free copy");
        CopieIci copie;
        const int nombre = occupee ? 12 : 5;
        std::vector<std::string> noms;
        std::vector<std::unique_ptr<Processus>> copies;
        for (int k = 1; k <= nombre; ++k) {
            const fs::path d = dossier / ("copie" + std::to_string(k));
            fs::create_directories(d);
            noms.push_back((d / ("figure" + std::to_string(k) + ".qvf")).string());
            std::ofstream(noms.back(), std::ios::binary) << kFigure;
        }
        for (int k = 0; k < nombre; ++k) {
            copies.push_back(std::make_unique<Processus>());
            Demarre(*copies.back(), dossier / ("copie" + std::to_string(k + 1)),
                    {noms[std::size_t(k)]}, DossierExecution());
        }
        const auto finies = [&] {
            return std::none_of(copies.begin(), copies.end(), [](auto& p) { return p->EnCours(); });
        };
        // Busy: nothing runs here for a few seconds, unless every copy is done before.
        for (auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             occupee && !finies() && std::chrono::steady_clock::now() < limite;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto fini = [&] { return copie.Cadre().NombreFigures == nombre + 1 && finies(); };
        // The headless clock is virtual: the copies run in real time.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fini() && std::chrono::steady_clock::now() < limite) {
            win16::RunUntil(fini, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> ouvertes;
        for (FenetreFigure* f : ListeFenetresFigures())
            ouvertes.push_back(f->NomFichier);
        for (int k = 0; k < nombre; ++k) {
            const Fin f = copies[std::size_t(k)]->Attends(10);
            EXPECT_TRUE(f.finie);
            EXPECT_EQ(f.code, 0) << f.erreurs;
            EXPECT_NE(std::find(ouvertes.begin(), ouvertes.end(), noms[std::size_t(k)]),
                      ouvertes.end())
                << noms[std::size_t(k)] << " was lost: " << f.erreurs;
        }
    }
}

} // namespace
} // namespace quelvix::test
