#pragma once
// Start-up: library versions, the hand-over to a running copy, the application.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "classlib/app.h"

namespace quelvix {

std::string NumeroVersionProgramme();

// The version a library reports, by its file name in the messages
// ("VANTREL.DLL", "KORMILA.DLL").
using LecteurVersion = std::function<std::string(const char* bibliotheque)>;
// The version texts of the libraries this program runs with.
std::string VersionBibliotheque(const char* bibliotheque);
// The fatal message when a library is of another version (VANTREL checked
// first), nothing when both agree.
std::optional<std::string> VerifieVersions(const LecteurVersion& lit);

// A copy already runs: hand it the first ".qvf" argument, or bring it forward
// when there is no argument. True when this copy must stop; false when none
// runs, or when the running copy did not take what was handed (said on standard
// error): this copy then runs itself. ouvreEcran opens the screen, for a message.
bool TransmetAInstanceEnCours(const std::vector<std::string>& arguments,
                              const std::function<void()>& ouvreEcran = {});

class ApplicationQuelvix : public cl::App {
public:
    explicit ApplicationQuelvix(std::vector<std::string> arguments);
    ~ApplicationQuelvix() override;
    void InitMainWindow() override;
    bool IdleAction() override;
    std::vector<std::string> arguments;
    // Run whenever the program waits for input (the scripted run without display).
    static inline std::function<void(ApplicationQuelvix&)> Scenario;
};

// The whole program: 0 in every ending the user can cause. ouvreEcran opens
// the screen: only once the program knows it shows something. lit answers the
// libraries' versions.
int Demarrage(const std::vector<std::string>& arguments, const std::function<void()>& ouvreEcran,
              const LecteurVersion& lit = &VersionBibliotheque);

} // namespace quelvix
