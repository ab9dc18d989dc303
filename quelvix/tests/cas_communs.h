#pragma once
// What the case-by-case runs share: no resource asked for and missing, and a
// look at the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/headless_display.h"
#include "host/png.h"
#include "win16/desktop.h"
#include "win16/module.h"

namespace quelvix::test {

// Fails on every resource asked for and not found while it lives.
class SansRessourceManquante {
public:
    SansRessourceManquante() {
        win16::RecordResourceMisses(true);
        win16::TakeResourceMisses();
    }
    ~SansRessourceManquante() {
        for (const auto& m : win16::TakeResourceMisses())
            ADD_FAILURE() << "nothing found for " << win16::DescribeResourceMiss(m);
        win16::RecordResourceMisses(false);
    }
};

// The screen as it is, into TEST_OUTPUT_DIR/cas when that names a folder.
inline void Instantane(const host::HeadlessDisplay& ecran, const std::string& nom) {
    const char* sortie = std::getenv("TEST_OUTPUT_DIR");
    if (!sortie)
        return;
    win16::RunUntilIdle();
    const auto dossier = std::filesystem::path(sortie) / "cas";
    std::filesystem::create_directories(dossier);
    host::write_png((dossier / (nom + ".png")).string(), ecran.frame(), nullptr);
}

} // namespace quelvix::test
