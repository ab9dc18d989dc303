// What the host and the client services rely on of the model and the
// language, at the edges the detailed tests leave out: numbers written without
// the double's noise, helpers on empty or out-of-range input, a start-up line
// given alone, and the comment and journal a figure grows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "accessors.h"
#include "kormila.h"
#include "language_fixture.h"
#include "number_text.h"
#include "output_folder.h"
#include "real_maths.h"
#include "resource_text.h"
#include "style.h"

namespace kormila::test {
namespace {

class ContratsServices : public TexteFigure {
protected:
    static std::string Compte(std::string_view s) {
        return std::string(1, char(s.size())).append(s);
    }
    static const unsigned char* U(const std::string& s) {
        return reinterpret_cast<const unsigned char*>(s.data());
    }
};

TEST_F(ContratsServices, NumbersAndTextHelpers) {
    const std::pair<Real6, const char*> reels[] = {
        {0.1 + 0.2, "0.3"}, // eleven decimals: the double's last bits never show
        {123.456, "123.456"},
    };
    for (auto [x, texte] : reels)
        EXPECT_EQ(TexteReel(x), texte) << x;

    EXPECT_EQ(ValeurTexte("abc"), 0);
    EXPECT_EQ(ValeurTexte(""), 0);
    EXPECT_TRUE(Boites().empty()) << "a text that is no number is not reported";

    // Hide and show touch bit 14 alone; a tool past the last changes nothing.
    const std::pair<int, std::uint16_t> outils[] = {
        {40, 0x4123}, {41, 0x0123}, {42, 0x0123}, {-1, 0x0123}, {255, 0x0123}};
    for (auto [outil, attendu] : outils) {
        std::uint16_t style = 0x0123;
        AppliqueStyle(outil, style, false);
        EXPECT_EQ(style, attendu) << outil;
    }

    EXPECT_EQ(PlusPetitElement(Ensemble{}), 0);
    EXPECT_EQ(LigneRessourceArguments(557, "A", 3).str(),
              "\r\n   La suppression de A entra\xEEnerait\ncelle d'un objet prot\xE9g\xE9.");
}

TEST_F(ContratsServices, PixelsAndAnglesAtTheirBounds) {
    EXPECT_EQ(ArrondiPixel(std::numeric_limits<Real6>::quiet_NaN()), 0);
    EXPECT_EQ(DistancePixels(0, 0, 10000, 0), 10000);
    EXPECT_EQ(AngleDegres(1, -0.0), 0);
    EXPECT_EQ(AngleDegres(1.0000000001, 0), 0);
}

// Outside a text a start-up line acts at once: nothing waits, and it is no
// faulty line.
TEST_F(ContratsServices, AStartUpLineGivenAloneActsAtOnce) {
    // The clock starts only in a host window; nothing here sends it anything.
    f->FenetreHote = reinterpret_cast<HWND>(std::uintptr_t(42));
    const std::string l = Compte(Cp("Démarrer avec le temps actif"));
    EXPECT_EQ(EXECUTELIGNEFIGURE(&*f, U(l), 1), 0);
    EXPECT_TRUE(Boites().empty());
    EXPECT_TRUE(f->HorlogeActive);
    EXPECT_EQ(f->ParagrapheDiffere, nullptr);
    f->FenetreHote = nullptr;
}

TEST_F(ContratsServices, CommentAndJournalGrow) {
    const std::string vide = Compte("");
    AJOUTELIGNECOMMENTAIRE(&*f, U(vide));
    EXPECT_STREQ(f->CommentaireFigure, "Commentaire\r\n\r\n");
    // A comment far beyond one line's length keeps every line.
    const std::string ligne = Compte(std::string(200, 'x'));
    for (int k = 0; k < 400; ++k)
        AJOUTELIGNECOMMENTAIRE(&*f, U(ligne));
    EXPECT_EQ(std::strlen(f->CommentaireFigure), 15u + 400u * 202u);

    const auto dossier = DossierVide("contrats_journal");
    const auto journal = dossier / "actions.txt";
    const std::string un = Compte("un"), deux = Compte("deux");
    f->FichierJournal = core::CountedString<153>::from(journal.string(), core::Overflow::Cut);
    SAUVEACTION(&*f, U(un)); // named but missing: nothing is made
    EXPECT_FALSE(std::filesystem::exists(journal));
    std::ofstream(journal, std::ios::binary) << "avant";
    SAUVEACTION(&*f, U(un));
    SAUVEACTION(&*f, U(deux));
    EXPECT_EQ(LitFichier(journal), std::string("avantun\0deux\0", 13));
    std::filesystem::remove_all(dossier);
}

} // namespace
} // namespace kormila::test
