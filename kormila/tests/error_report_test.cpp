/*
 * Tests the error and confirmation boxes through fake window hooks installed in Fenetres(). The
 * fake MessageBox records each text, caption and style and returns a chosen answer. GetFocus and
 * SetFocus track a simulated focus, so the tests can see it handed back to the window that held
 * it. SetUp fills the two error arguments with A and B, and TearDown empties the hooks.
 */
#include "error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services.h"

namespace kormila {
namespace {

struct Boite {
    std::string texte, legende;
    UINT style;
};
std::vector<Boite> g_boites;
int g_reponse = kIDOK;
HWND g_focus = nullptr;
std::vector<HWND> g_focusRendu;

HWND const kFenetre = reinterpret_cast<HWND>(0x10);

class ErrorBox : public testing::Test {
protected:
    void SetUp() override {
        g_boites.clear();
        g_focusRendu.clear();
        g_reponse = kIDOK;
        g_focus = kFenetre;
        auto& f = Fenetres();
        f.MessageBox = [](HWND proprietaire, const char* texte, const char* legende, UINT style) {
            EXPECT_EQ(proprietaire, nullptr);
            // Dropping the focus here lets the tests see that the caller restores it after the box
            // closes.
            g_focus = nullptr; // the box takes the focus
            g_boites.push_back({texte, legende, style});
            return g_reponse;
        };
        f.GetFocus = [] { return g_focus; };
        f.SetFocus = [](HWND w) {
            g_focusRendu.push_back(w);
            HWND avant = g_focus;
            g_focus = w;
            return avant;
        };
        AfficherErreurs = true;
        ArgumentErreur1 = core::CountedString<80>::from("A", core::Overflow::Cut);
        ArgumentErreur2 = core::CountedString<80>::from("B", core::Overflow::Cut);
    }
    void TearDown() override {
        // The last test relies on these hooks being empty, since it expects no MessageBox to be
        // installed.
        Fenetres() = {};
        AfficherErreurs = true;
        ArgumentErreur1.clear();
        ArgumentErreur2.clear();
    }
};

TEST_F(ErrorBox, FillsTheArgumentsUnderTheErrorCaption) {
    const std::pair<std::uint16_t, const char*> cas[] = {
        {517, "Donn\xE9"
              "e incorrecte: A"},
        {520, "Les objets A et B ne peuvent chacun\n\xEAtre d\xE9"
              "fini \xE0 partir de l'autre."},
        {546, "L'objet A ne peut \xEAtre\nd\xE9"
              "fini \xE0 partir de lui-m\xEAme."},
        // Any placeholder other than #2 takes the first argument.
        {2024, "A point d'intersection des droites A et B"},
        {519, "Structure satur\xE9"
              "e"},
    };
    // Each case clears the record, so exactly one box is counted per error number.
    for (auto [numero, texte] : cas) {
        g_boites.clear();
        AfficheErreur(nullptr, numero);
        ASSERT_EQ(g_boites.size(), 1u) << numero;
        EXPECT_EQ(g_boites[0].texte, texte);
        EXPECT_EQ(g_boites[0].legende, "ERREUR");
        EXPECT_EQ(g_boites[0].style, kMB_OK | kMB_TASKMODAL);
    }
    // After all the boxes, the focus is back on the window that held it before.
    EXPECT_EQ(g_focus, kFenetre);
}

TEST_F(ErrorBox, ArgumentsAreNotSearchedAgain) {
    // Argument text that contains a placeholder stays as it is and is not filled with the second
    // argument.
    ArgumentErreur1 = core::CountedString<80>::from("#2", core::Overflow::Cut);
    AfficheErreur(nullptr, 517);
    ASSERT_EQ(g_boites.size(), 1u);
    EXPECT_EQ(g_boites[0].texte, "Donn\xE9"
                                 "e incorrecte: #2");
}

TEST_F(ErrorBox, ExactlyOneBoxIsSkipped) {
    // Clearing the flag suppresses only the next box, and AfficheErreur sets it back to true.
    AfficherErreurs = false;
    AfficheErreur(nullptr, 519);
    EXPECT_TRUE(g_boites.empty());
    EXPECT_TRUE(AfficherErreurs);
    AfficheErreur(nullptr, 519);
    EXPECT_EQ(g_boites.size(), 1u);
}

TEST_F(ErrorBox, GroupingConfirmationAsksYesOrNo) {
    g_reponse = kIDYES;
    EXPECT_TRUE(ConfirmeGroupeTouche());
    g_reponse = kIDNO;
    EXPECT_FALSE(ConfirmeGroupeTouche());
    ASSERT_EQ(g_boites.size(), 2u);
    EXPECT_EQ(g_boites[0].legende, "");
    EXPECT_EQ(g_boites[0].style, kMB_YESNO | kMB_TASKMODAL);
    EXPECT_EQ(std::count(g_boites[0].texte.begin(), g_boites[0].texte.end(), '\n'), 2);
    // Both questions hand the focus back to the same window it was taken from.
    EXPECT_EQ(g_focusRendu, (std::vector<HWND>{kFenetre, kFenetre}));
}

TEST(MessageBoxWithoutWindows, AnswersWithTheDefaultButton) {
    EXPECT_FALSE(ConfirmeGroupeTouche());
    EXPECT_EQ(BoiteMessageStyle("x", "y", kMB_OK), kIDOK);
}

} // namespace
} // namespace kormila
