// A client service that fails says so in a task-modal box with one OK button,
// answered by the user's key, and the window that had the keyboard has it back.
#include <string>

#include "host_testing/typing.h"
#include "kormila.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

namespace quelvix {
namespace {

class BoiteDesServices : public test::Programme {};

TEST_F(BoiteDesServices, AFailedServiceSaysSoAndGivesTheKeyboardBack) {
    Demarre({Ecrit("segment.qvf", test::kSegment)});
    ASSERT_NE(Active(), nullptr);
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    const std::size_t avant = win16::MessageBoxHistory().size();

    // The user reads the box and presses Enter.
    display->key(host::scan::Enter);
    const unsigned char nom[] = {2, 'Z', 'z'};
    EXPECT_EQ(ESTVARIABLEPARANTECEDENTS(Active()->FigureFenetre, nom), 0);

    ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1);
    const auto& boite = win16::MessageBoxHistory().back();
    EXPECT_EQ(boite.caption, "Test impossible");
    EXPECT_EQ(boite.text, "Il n'y a pas d'objet Zz.");
    EXPECT_EQ(boite.style & 0x000F, UINT(MB_OK));
    EXPECT_EQ(boite.style & MB_TASKMODAL, UINT(MB_TASKMODAL));
    EXPECT_EQ(boite.answer, IDOK);
    EXPECT_TRUE(display->script_done()); // the Enter went to the box, not to the figure
    EXPECT_EQ(GetFocus(), focus);
}

} // namespace
} // namespace quelvix
