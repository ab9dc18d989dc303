// The help file answers every context the program asks it for, and every topic
// can be reached from the index.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "kormila.h"
#include "kormila/dialog_description.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "win16/help.h"
#include "win16/help_file.h"

namespace quelvix::test {
namespace {

std::optional<win16::HelpFile> FichierAide() {
    const auto chemin = std::filesystem::path(QUELVIX_PROGRAMME).parent_path() / "QUELVIX.HLP";
    std::ifstream in(chemin, std::ios::binary);
    const std::vector<std::uint8_t> octets(std::istreambuf_iterator<char>(in), {});
    std::string erreur;
    auto aide = win16::ReadHelpFile(octets, erreur);
    EXPECT_TRUE(aide) << chemin << ": " << erreur;
    return aide;
}

TEST(Aide, EveryTopicIsReachedFromTheIndexAndEveryLinkLeadsSomewhere) {
    const auto aide = FichierAide();
    ASSERT_TRUE(aide);
    std::set<std::uint32_t> vus{aide->index}, attente{aide->index};
    while (!attente.empty()) {
        const std::uint32_t c = *attente.begin();
        attente.erase(attente.begin());
        const win16::HelpTopic* t = aide->Find(c);
        ASSERT_NE(t, nullptr) << "a link leads to the missing topic " << c;
        for (const auto& l : t->links)
            if (vus.insert(l.context).second)
                attente.insert(l.context);
    }
    for (const auto& t : aide->topics)
        EXPECT_TRUE(vus.count(t.context)) << t.context << " " << t.title << " is not reached";
}

TEST_F(Programme, EveryHelpContextTheProgramAsksForHasItsTopic) {
    Demarre({"SANSTITRE", Ecrit("carre.qvf", kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    // The commands' and the tools' own contexts: file dialogs, Preferences and
    // the configuration, the editors, the style window, the object lists.
    std::set<unsigned> contextes = {24332, 24334, 212, 213, 242, 247, 254, 255,  166, 168,
                                    136,   123,   124, 125, 131, 140, 144, 145,  146, 154,
                                    155,   156,   157, 158, 159, 162, 164, 2028, 2032};
    // The input box's: the hint of every command that opens it, in both
    // framings of the copy and print options.
    kormila::Figure& figure = *f->FigureFenetre;
    for (const bool limitee : {false, true}) {
        figure.ImageLimitee = limitee;
        for (int c = 1; c <= 255; ++c) {
            figure.CommandeEnCours = std::int16_t(c);
            INITDIALOGUEBOITESAISIE(&figure);
            if (figure.DialogueFigure && figure.DialogueFigure->IdAide != 0)
                contextes.insert(figure.DialogueFigure->IdAide);
            LIBEREDIALOGUEFIGURE(&figure);
        }
    }
    figure.ImageLimitee = false;
    figure.CommandeEnCours = 0;
    EXPECT_TRUE(contextes.count(4402)); // the commands' hint, read from the engine
    const std::size_t boites = win16::MessageBoxHistory().size();
    for (unsigned c : contextes) {
        SendMessage(f->hwnd, WM_COMMAND, 224, MAKELPARAM(0, c));
        win16::RunUntilIdle();
        EXPECT_EQ(win16::HelpTopicShown(), c);
    }
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites);
    // F1 in the figure: the index.
    SetFocus(f->hwnd);
    Touche(host::scan::F1);
    EXPECT_EQ(win16::HelpTopicShown(), 1u);
}

} // namespace
} // namespace quelvix::test
