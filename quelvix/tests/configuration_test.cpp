/*
 * Tests the reading and saving of the `.cf2` configuration files against the options they set and
 * the start-up figure text they hold. `LitConfiguration` turns a file into a `JeuOptions` bit set
 * and keeps any `[Nouvelle figure]` section for `TexteNouvelleFigure()`. `EcritConfiguration`
 * rewrites the file from a bit set, a third argument and an optional new section text, and returns
 * whether it succeeded. Files are made with the fixture's `Ecrit`, and message boxes are answered
 * in advance and checked afterwards through the `win16` desktop's queue and history.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "configuration.h"
#include "kormila/figure.h"
#include "utilitaires.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

// Reads the whole file in binary, so CR LF pairs reach the comparisons unchanged; a file that
// cannot be opened gives an empty string.
std::string Lit(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

using Configuration = Programme;

// Values are matched in any case: `Oui`, `OUI` and `oui` each set their option, and `=non` sets
// none.
TEST_F(Configuration, KeysSetTheirOptionsInAnyCase) {
    const std::string chemin = Ecrit("classe.cf2",
                                     "[Menu Fichier]\r\nImprimer=Oui\r\nNouvelle figure=OUI\r\n"
                                     "Fermer la figure=non\r\n[Autres Choix]\r\n"
                                     "Mono-Fen\xEAtre=oui\r\nSupprimer l'aide=oui\r\n");
    const JeuOptions o = LitConfiguration(chemin);
    // A default `JeuOptions` has no bit set, so equality below means exactly these four bits and
    // no others.
    JeuOptions attendu;
    for (int k : {101, 106, 112, 117})
        attendu.set(std::size_t(k));
    EXPECT_EQ(o, attendu);
    // No `[Nouvelle figure]` section in the file, so there is no start-up text.
    EXPECT_FALSE(TexteNouvelleFigure());
}

TEST_F(Configuration, AStartWithTheFileBuildsItsMenusAndRunsTheNewFigureText) {
    const std::string chemin =
        Ecrit("classe.cf2", "[Menu Fichier]\r\nNouvelle figure=oui\r\nCharger une figure=oui\r\n"
                            "[Autres Choix]\r\nSupprimer l'aide=oui\r\n\r\n[Nouvelle figure]\r\n" +
                                std::string(kFigure));
    // Starts the program with the configuration path and an untitled figure name, as a command
    // line would.
    Demarre({chemin, "SANSTITRE"});
    EXPECT_EQ(Cadre().CheminConfiguration, chemin);
    // The section's presence alone sets option 121.
    EXPECT_TRUE(Option(Cadre().options, 121));
    // No help menu, and only the two file commands with quit.
    HMENU bar = Cadre().Menu;
    // -1 here stands for the help menu not being on the bar.
    EXPECT_EQ(PositionArticle(bar, "A&ide"), -1);
    HMENU fichier = GetSubMenu(bar, PositionArticle(bar, "&Fichier"));
    ASSERT_NE(fichier, nullptr);
    // The file menu ends up with exactly five items.
    EXPECT_EQ(GetMenuItemCount(fichier), 5);
    // The untitled start-up figure ran the section.
    ASSERT_NE(Active(), nullptr);
    ASSERT_NE(Active()->FigureFenetre, nullptr);
    // The baseline is a figure built without a window from a zeroed buffer; the start-up figure
    // must have three more objects than it.
    unsigned char vide[256] = {0};
    KormilaFigure* nue = CREEFIGUREQVSANSFENETRE(vide);
    ASSERT_NE(nue, nullptr);
    EXPECT_EQ(Active()->FigureFenetre->NombreObjets, nue->NombreObjets + 3);
    // The figure made here is released through its address, as the library's create and destroy
    // pair requires.
    DETRUITFIGUREQV(&nue);
}

TEST_F(Configuration, AFileWithOnlyTheSectionSetsNoMenuOption) {
    const std::string chemin = Ecrit("seule.cf2", "[Nouvelle figure]\r\n" + std::string(kFigure));
    const JeuOptions o = LitConfiguration(chemin);
    JeuOptions attendu;
    // Only 121 is set, so no menu key is assumed from a missing section.
    attendu.set(121);
    EXPECT_EQ(o, attendu);
    ASSERT_TRUE(TexteNouvelleFigure());
    EXPECT_EQ(*TexteNouvelleFigure(), kFigure);
}

TEST_F(Configuration, AFaultyOrOverlongSectionIsDroppedWithAMessage) {
    const std::string trop_long =
        "[Nouvelle figure]\r\n" + std::string(kLongueurTexteNouvelleFigure + 1, 'x');
    for (const std::string& contenu :
         {std::string("[Nouvelle figure]\r\nZ n'importe quoi\r\n"), trop_long}) {
        // The file's name in the message is in the program's code page, like
        // all its text, and not the system's UTF-8 taken for it.
        const std::string chemin = Ecrit("faux-\xC3\xA9t\xC3\xA9.cf2", contenu);
        // Queues OK answers for the boxes the read may show, so the test never blocks on a modal
        // box.
        win16::AnswerMessageBoxes({IDOK, IDOK});
        const JeuOptions o = LitConfiguration(chemin);
        // Option 121 stays set even when the section's text is dropped.
        EXPECT_TRUE(Option(o, 121));
        EXPECT_FALSE(TexteNouvelleFigure());
        const auto& boites = win16::MessageBoxHistory();
        ASSERT_FALSE(boites.empty());
        EXPECT_EQ(boites.back().caption, "ERREUR");
        EXPECT_EQ(boites.back().text, "La section [Figure nouvelle] du fichier " +
                                          (dossier / "faux-\xE9t\xE9.cf2").string() +
                                          "\r\ncontient une erreur.\r\nCette section ne sera "
                                          "donc pas utilis\xE9" "e pour cette s\xE9" "ance.");
    }
}

TEST_F(Configuration, SavingTwiceKeepsOneSectionWithoutBlankLineOrNul) {
    const auto chemin = dossier / "prefs.cf2";
    // The default options write `Imprimer=oui` and `Supprimer l'aide=non`, which the next checks
    // rely on.
    JeuOptions o = OptionsParDefaut();
    o.set(121);
    ASSERT_TRUE(EcritConfiguration(chemin.string(), o, 1, std::string(kFigure)));
    const std::string premier = Lit(chemin);
    EXPECT_NE(premier.find("Imprimer=oui\r\n"), std::string::npos);
    EXPECT_NE(premier.find("Supprimer l'aide=non\r\n"), std::string::npos);
    // The first save puts one blank line before the section, which ends the file.
    EXPECT_TRUE(premier.ends_with("\r\n\r\n[Nouvelle figure]\r\n" + std::string(kFigure)));

    // Clearing 106 flips `Imprimer` to `non`; the later LF case maps the same key to 106.
    o.reset(106);
    ASSERT_TRUE(EcritConfiguration(chemin.string(), o, 1, std::string(kFigure)));
    const std::string second = Lit(chemin);
    EXPECT_EQ(CompteOccurrences("[Nouvelle figure]", second), 1);
    EXPECT_EQ(second.find('\0'), std::string::npos);
    // Re-saving must not add a blank line before the section, so the rewritten file has none
    // there.
    EXPECT_EQ(second.find("\r\n\r\n[Nouvelle figure]"), std::string::npos);
    EXPECT_EQ(second.find("\r\n\r\n\r\n"), std::string::npos);
    // Whatever the last key's value is, the section follows it directly.
    EXPECT_TRUE(second.ends_with("=oui\r\n[Nouvelle figure]\r\n" + std::string(kFigure)) ||
                second.ends_with("=non\r\n[Nouvelle figure]\r\n" + std::string(kFigure)));
    EXPECT_NE(second.find("Imprimer=non\r\n"), std::string::npos);
    // A third save changes nothing more.
    ASSERT_TRUE(EcritConfiguration(chemin.string(), o, 1, std::string(kFigure)));
    // Saving the same options again must leave the bytes unchanged.
    EXPECT_EQ(Lit(chemin), second);
    // Read back: the same options.
    EXPECT_EQ(LitConfiguration(chemin.string()), o);
}

TEST_F(Configuration, TheSectionStaysWhenItCannotBeReplaced) {
    const std::string chemin =
        Ecrit("garde.cf2", "[Menu Fichier]\r\nImprimer=oui\r\n\r\n[Nouvelle figure]\r\nancien");
    JeuOptions o;
    o.set(121);
    win16::AnswerMessageBoxes({IDOK});
    // With the third argument at 2 rather than 1, the save still succeeds but shows a warning and
    // keeps the old section.
    ASSERT_TRUE(EcritConfiguration(chemin, o, 2, std::string("nouveau")));
    EXPECT_EQ(win16::MessageBoxHistory().back().text,
              "Une seule figure doit \xEAtre ouverte pour pouvoir la m\xE9moriser");
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "ATTENTION");
    const std::string apres = Lit(chemin);
    EXPECT_TRUE(apres.ends_with("\r\n[Nouvelle figure]\r\nancien"));
    // The menu keys are rewritten all the same: `Imprimer=non`, since 106 is not set.
    EXPECT_NE(apres.find("Imprimer=non\r\n"), std::string::npos);
    // Without option 121 the section goes.
    o.reset(121);
    ASSERT_TRUE(EcritConfiguration(chemin, o, 1, std::string("nouveau")));
    EXPECT_EQ(Lit(chemin).find("[Nouvelle figure]"), std::string::npos);
}

TEST_F(Configuration, ATargetThatCannotBeReplacedIsRefusedAndLeavesNothingBehind) {
    const auto chemin = dossier / "dossier.cf2";
    // A subfolder makes the target a non-empty directory, so no file can take its place.
    std::filesystem::create_directories(chemin / "dedans");
    EXPECT_FALSE(EcritConfiguration(chemin.string(), OptionsParDefaut(), 1, std::nullopt));
    EXPECT_TRUE(std::filesystem::is_directory(chemin / "dedans"));
    // Counts regular files left in the fixture's folder; this holds only if that folder held none
    // before the save.
    int fichiers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dossier))
        fichiers += e.is_regular_file();
    EXPECT_EQ(fichiers, 0);
}

// Files as teachers make them: empty, edited on another system, large, or with
// keys of their own; each is read for what it holds and saved whole.
TEST_F(Configuration, FilesAsTeachersMakeThemAreReadAndSavedWhole) {
    // Builds a bit set from a list of option numbers.
    auto jeu = [](std::initializer_list<int> ks) {
        JeuOptions o;
        for (int k : ks)
            o.set(std::size_t(k));
        return o;
    };
    // Drops every CR, turning CR LF text into bare line feeds.
    auto sans_cr = [](const std::string& s) {
        std::string r;
        for (char c : s)
            if (c != '\r')
                r += c;
        return r;
    };
    const std::string kMarque = "[Nouvelle figure]\r\n";
    // Keys of the other sections that hold the profile well beyond 61,000 bytes.
    std::string classe = "[Classe]\r\n";
    // Grows the `[Classe]` section until it is at least 70,000 bytes.
    for (int i = 0; classe.size() < 70000; ++i)
        classe += "Eleve" + std::to_string(i) + "=une ligne pour remplir le fichier\r\n";
    // Each case runs under `SCOPED_TRACE` with its description, so a failure names the case.
    const struct {
        const char* cas;
        std::function<void()> joue;
    } lignes[] = {
        {"an empty file sets no option at all, not the default ones",
         [&] { EXPECT_EQ(LitConfiguration(Ecrit("vide.cf2", "")), JeuOptions()); }},
        {"keys under the old section names set nothing",
         [&] {
             // Only the current section names are recognised, so nothing is set.
             EXPECT_EQ(LitConfiguration(Ecrit("ancien.cf2", "[Fichier]\r\nImprimer=oui\r\n"
                                                            "[Fen\xEAtre]\r\nFond noir=oui\r\n")),
                       JeuOptions());
         }},
        {"a file with bare line feeds reads as the same configuration, and a save keeps one "
         "section that reads back the same",
         [&] {
             const std::string figure = sans_cr(kFigure);
             const std::string c = Ecrit(
                 "lf.cf2", sans_cr("[Menu Fichier]\r\nImprimer=oui\r\nPerso=1\r\n[Autres Choix]\r\n"
                                   "Mono-Fen\xEAtre=Oui\r\n\r\n") +
                               "[Nouvelle figure]\n" + figure);
             const JeuOptions o = LitConfiguration(c);
             EXPECT_EQ(o, jeu({106, 117, 121}));
             ASSERT_TRUE(TexteNouvelleFigure());
             EXPECT_EQ(*TexteNouvelleFigure(), figure);
             // Kept as it was when it cannot be replaced, then replaced.
             win16::AnswerMessageBoxes({IDOK});
             // With 2 the section cannot be replaced: it keeps the LF text, and the options read
             // back equal.
             ASSERT_TRUE(EcritConfiguration(c, o, 2, std::string(kFigure)));
             EXPECT_EQ(LitConfiguration(c), o);
             ASSERT_TRUE(TexteNouvelleFigure());
             EXPECT_EQ(*TexteNouvelleFigure(), figure);
             // With 1 it is replaced; the unknown key `Perso=1` survives, now ending in CR LF.
             ASSERT_TRUE(EcritConfiguration(c, o, 1, std::string(kFigure)));
             const std::string ecrit = Lit(c);
             EXPECT_EQ(CompteOccurrences("[Nouvelle figure]", ecrit), 1) << ecrit;
             EXPECT_NE(ecrit.find("Perso=1\r\n"), std::string::npos) << ecrit;
             EXPECT_EQ(LitConfiguration(c), o);
             ASSERT_TRUE(TexteNouvelleFigure());
             EXPECT_EQ(*TexteNouvelleFigure(), kFigure);
         }},
        {"a section of exactly 60,000 characters is kept without a message",
         [&] {
             std::string texte;
             // Each line is 15 characters; with a limit of 60,000 the loop stops at 4,000 lines
             // and the insert adds no space.
             while (texte.size() + 15 <= kLongueurTexteNouvelleFigure)
                 texte += "A point libre\r\n";
             texte.insert(0, kLongueurTexteNouvelleFigure - texte.size(), ' ');
             // The history size before the read shows whether any box appears during it.
             const std::size_t avant = win16::MessageBoxHistory().size();
             EXPECT_TRUE(Option(LitConfiguration(Ecrit("plein.cf2", kMarque + texte)), 121));
             ASSERT_TRUE(TexteNouvelleFigure());
             EXPECT_EQ(TexteNouvelleFigure()->size(), kLongueurTexteNouvelleFigure);
             EXPECT_EQ(win16::MessageBoxHistory().size(), avant);
         }},
        {"a file beyond 61,000 bytes is read and saved whole, its own keys kept",
         [&] {
             const std::string c =
                 Ecrit("grand.cf2", classe + "[Menu Fichier]\r\nImprimer=oui\r\n\r\n" + kMarque +
                                        "A point libre\r\n");
             const JeuOptions o = LitConfiguration(c);
             EXPECT_EQ(o, jeu({106, 121}));
             ASSERT_TRUE(TexteNouvelleFigure());
             EXPECT_EQ(*TexteNouvelleFigure(), "A point libre\r\n");
             ASSERT_TRUE(EcritConfiguration(c, o, 1, std::string("B point libre\r\n")));
             const std::string ecrit = Lit(c);
             // The other sections come back byte for byte, ahead of the menu sections.
             EXPECT_TRUE(ecrit.starts_with(classe));
             EXPECT_TRUE(ecrit.ends_with("=non\r\n" + kMarque + "B point libre\r\n"));
             EXPECT_EQ(LitConfiguration(c), o);
         }},
        {"a file too large to be a configuration is refused by a save and left as it was",
         [&] {
             std::string enorme = classe;
             // Appends the filler lines without their 10-character `[Classe]\r\n` header until the
             // file passes 1 MiB (1,048,576 bytes).
             while (enorme.size() <= (1u << 20))
                 enorme += classe.substr(10);
             enorme += "\r\n" + kMarque + "A point libre\r\n";
             const std::string c = Ecrit("enorme.cf2", enorme);
             // The read may show up to two boxes; both are answered so neither blocks.
             win16::AnswerMessageBoxes({IDOK, IDOK});
             const JeuOptions o = LitConfiguration(c);
             EXPECT_FALSE(EcritConfiguration(c, o, 1, std::string("B point libre\r\n")));
             // The refused save leaves the file exactly as written.
             EXPECT_EQ(Lit(c), enorme);
         }},
        {"a save keeps the menu sections' own keys and moves Autres Choix after the others",
         [&] {
             const std::string c =
                 Ecrit("ordre.cf2", "[Autres Choix]\r\nMono-Fen\xEAtre=oui\r\n\r\n"
                                    "[Menu Fen\xEAtre]\r\nZoom=2\r\n\r\n"
                                    "[Divers]\r\nA=1\r\n");
             // No new section text is passed, so only the option set is written.
             ASSERT_TRUE(EcritConfiguration(c, jeu({101}), 1, std::nullopt));
             const std::string ecrit = Lit(c);
             EXPECT_NE(ecrit.find("[Menu Fen\xEAtre]\r\nZoom=2\r\n"), std::string::npos) << ecrit;
             // `[Autres Choix]` is written after `[Divers]`, although it came first in the file.
             EXPECT_GT(ecrit.find("[Autres Choix]"), ecrit.find("[Divers]")) << ecrit;
             // `Zoom=2` sets nothing, so only 101 reads back.
             EXPECT_EQ(LitConfiguration(c), jeu({101}));
         }},
        {"a save does not change the text new figures of this session start with",
         [&] {
             const std::string c = Ecrit("session.cf2", kMarque + "A point libre\r\n");
             const JeuOptions o = LitConfiguration(c);
             ASSERT_TRUE(EcritConfiguration(c, o, 1, std::string("B point libre\r\n")));
             ASSERT_TRUE(TexteNouvelleFigure());
             // The session keeps the text read at start-up, not the one just saved.
             EXPECT_EQ(*TexteNouvelleFigure(), "A point libre\r\n");
         }},
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.cas);
        l.joue();
    }
}

} // namespace
} // namespace quelvix::test
