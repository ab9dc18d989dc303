#pragma once
// The program on the headless desktop, in the test's process, with its own
// folder for figure files and for the single-instance channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demarrage.h"
#include "fenetre_figure.h"
#include "fenetre_principale.h"
#include "host/headless_display.h"
#include "host_testing/typing.h"
#include "kormila.h"
#include "programme.h"
#include "win16/desktop.h"

namespace quelvix::test {

// One private runtime folder per test process, before the engine first asks;
// the settings of the program, and of the copies the test starts, are there
// too, never the tester's own.
inline const std::string& DossierExecution() {
    static const std::string dossier = [] {
        char modele[] = "/tmp/quelvix_test_XXXXXX";
        const char* d = mkdtemp(modele);
        std::string r = d ? d : "/tmp";
        setenv("XDG_RUNTIME_DIR", r.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (r + "/state").c_str(), 1);
        return r;
    }();
    return dossier;
}

class Programme : public testing::Test {
protected:
    void SetUp() override {
        dossier = std::filesystem::path(DossierExecution()) /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dossier);
        host::DisplayOptions o;
        o.width = 800;
        o.height = 600;
        display = std::make_unique<host::HeadlessDisplay>(o);
        InstalleProgramme(*display);
    }
    void TearDown() override {
        app.reset();
        win16::StopDesktop();
        std::filesystem::remove_all(dossier);
    }
    void Demarre(std::vector<std::string> arguments) {
        app = std::make_unique<ApplicationQuelvix>(std::move(arguments));
        // The program's own loop takes its keys first (Ctrl+F4, Ctrl+F6...).
        win16::SetMainLoopFilter([this](MSG& m) { return app && app->ProcessAppMsg(m); });
        app->InitInstance();
        ASSERT_EQ(app->status, 0);
        win16::RunUntilIdle();
        // The logo shows a second on the clock before the figure.
        win16::RunUntil([this] { return Cadre().Logo == nullptr; }, 2000);
        win16::RunUntilIdle();
    }
    FenetrePrincipale& Cadre() { return static_cast<FenetrePrincipale&>(*app->main_window); }
    FenetreFigure* Active() { return Cadre().FenetreActive(); }
    std::string Ecrit(const std::string& nom, const std::string& texte) {
        const auto p = (dossier / nom).string();
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }
    void Touche(std::uint16_t t, std::uint16_t tenue = 0) {
        host::testing::PressKey(*display, t, tenue);
        win16::RunUntilIdle();
    }
    void Tape(const char* texte) {
        host::testing::TypeKeys(*display, texte);
        win16::RunUntilIdle();
    }
    void Commande(UINT id) {
        SendMessage(Cadre().hwnd, WM_COMMAND, id, 0);
        win16::RunUntilIdle();
    }
    // Pixels of a colour on the screen in a rectangle of a window's client area.
    int EncreDans(HWND fenetre, const RECT& r, std::uint32_t couleur) {
        POINT o{0, 0};
        ClientToScreen(fenetre, &o);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += (display->frame().pixel(o.x + x, o.y + y) & 0xFFFFFFu) == couleur;
        return n;
    }

    std::filesystem::path dossier;
    std::unique_ptr<host::HeadlessDisplay> display;
    std::unique_ptr<ApplicationQuelvix> app;
};

// A small figure: two fixed points, a free point P and the midpoint M of [AP].
inline const char kFigure[] =
    "A point de coordonn\xE9" "es (0,0) dans le rep\xE8re Roxy\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
    "M milieu du segment [AP]\r\n";

// Two fixed points, a free point and the segment [AB].
inline const char kSegment[] =
    "A point de coordonn\xE9" "es (0,0) dans le rep\xE8re Roxy\r\n"
    "B point de coordonn\xE9" "es (4,0) dans le rep\xE8re Roxy\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
    "Segment [AB]\r\n";

} // namespace quelvix::test
