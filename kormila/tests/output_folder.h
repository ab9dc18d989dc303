#pragma once
// A folder of a test's own under the test output folder, made empty, and the
// whole contents of a file.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace kormila::test {

inline std::filesystem::path DossierVide(std::string_view prefixe) {
    namespace fs = std::filesystem;
    const char* base = std::getenv("TEST_OUTPUT_DIR");
    const fs::path dossier = fs::path(base ? base : fs::temp_directory_path().string()) /
                             (std::string(prefixe) + std::to_string(::getpid()));
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    return dossier;
}

inline std::string LitFichier(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the call with files limited to the given size, so that a write stops
// part way as on a full disk.
template <class Appel> auto AvecFichiersLimites(rlim_t octets, Appel appel) {
    auto ancienSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit ancienneLimite{};
    ::getrlimit(RLIMIT_FSIZE, &ancienneLimite);
    rlimit limite = ancienneLimite;
    limite.rlim_cur = octets;
    ::setrlimit(RLIMIT_FSIZE, &limite);
    const auto resultat = appel();
    ::setrlimit(RLIMIT_FSIZE, &ancienneLimite);
    std::signal(SIGXFSZ, ancienSignal);
    return resultat;
}

} // namespace kormila::test
