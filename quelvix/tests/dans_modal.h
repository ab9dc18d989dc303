#pragma once
// What a user does inside a modal dialog or box: steps played one at a time from
// the headless display's own script, so that each runs inside whatever loop is
// up (a box opened by the one before, say), after the clicks and keys of the step
// before have been taken. A step returns false to be tried again a little later
// (a window still to come up).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless_display.h"
#include "host/png.h"
#include "win16/desktop.h"
#include "win16/module.h"

namespace quelvix::test {

class DansModal {
public:
    using Etape = std::function<bool()>;

    // Runs action (which opens the modal window and returns once it is closed)
    // while the steps play; all of them must have run by then.
    static void Joue(host::HeadlessDisplay& ecran, const std::function<void()>& action,
                     std::vector<Etape> etapes) {
        auto script = std::make_shared<Script>(Script{std::move(etapes), 0, &ecran, 0});
        Suite(script);
        action();
        win16::RunUntilIdle();
        EXPECT_EQ(script->suivante, script->etapes.size()) << "steps left unplayed";
        script->etapes.clear();
    }

private:
    struct Script {
        std::vector<Etape> etapes;
        std::size_t suivante;
        host::HeadlessDisplay* ecran;
        int essais;
    };
    static void Suite(const std::shared_ptr<Script>& s) {
        if (s->suivante >= s->etapes.size())
            return;
        s->ecran->wait(150);
        s->ecran->call([s] {
            if (s->suivante >= s->etapes.size())
                return;
            if (s->etapes[s->suivante]()) {
                ++s->suivante;
                s->essais = 0;
            } else if (++s->essais > 100) {
                ADD_FAILURE() << "step " << s->suivante << " never found its window";
                return;
            }
            Suite(s);
        });
    }
};

// The screen as it is, for a look, in the test output folder when one is named
// (TEST_OUTPUT_DIR).
inline void Photographie(const host::HeadlessDisplay& ecran, const std::string& nom) {
    const char* sortie = std::getenv("TEST_OUTPUT_DIR");
    if (!sortie)
        return;
    UpdateWindow(GetDesktopWindow());
    const auto dossier = std::filesystem::path(sortie) / "cas";
    std::filesystem::create_directories(dossier);
    host::write_png((dossier / (nom + ".png")).string(), ecran.frame(), nullptr);
}

// Fails on every resource the program asked for and did not find meanwhile.
class SansManques {
public:
    SansManques() {
        win16::RecordResourceMisses(true);
        win16::TakeResourceMisses();
    }
    ~SansManques() {
        for (const auto& m : win16::TakeResourceMisses())
            ADD_FAILURE() << "nothing found for " << win16::DescribeResourceMiss(m);
        win16::RecordResourceMisses(false);
    }
};

} // namespace quelvix::test
