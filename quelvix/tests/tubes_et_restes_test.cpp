// Names that are no plain file (a FIFO) wherever a figure or a text is opened,
// and what a killed save leaves beside a figure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editeur_texte.h"
#include "kormila.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"

namespace quelvix {
namespace {

namespace scan = host::scan;
namespace fs = std::filesystem;

class TubesEtRestes : public test::Programme {
protected:
    std::string Tube(const std::string& nom) {
        const std::string p = (dossier / nom).string();
        EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
        return p;
    }
    static std::string Illisible(const std::string& nom) {
        return "\r\nLe fichier " + nom +
               " existe bien,\nmais il est impossible de le lire.\n\nPeut-\xEAtre est-il ouvert "
               "dans une autre application.";
    }
    static const win16::MessageBoxRecord& Derniere() { return win16::MessageBoxHistory().back(); }
};

// On the command line, through the open command, handed over by a second copy
// and in the text editor: refused at once with the unreadable file's message.
TEST_F(TubesEtRestes, AFifoIsRefusedWithTheUnreadableFilesMessageWhereverItIsOpened) {
    // An open that waits for a writer ends the test here rather than never.
    alarm(120);
    const std::string tube = Tube("tube.qvf");
    win16::AnswerMessageBoxes({IDOK});
    Demarre({tube});
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(Derniere().text, Illisible(tube));
    EXPECT_EQ(Derniere().caption, "Erreur !");
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0" "0");

    // The open command: the name is taken in the folder of the start-up file.
    win16::AnswerMessageBoxes({IDOK});
    // Typed for the dialog that the command opens.
    display->wait(20);
    display->text("tube");
    host::testing::PressKey(*display, scan::Enter);
    Commande(24332);
    EXPECT_EQ(Derniere().text, Illisible(tube));
    EXPECT_EQ(Cadre().NombreFigures, 1);

    // Handed over by a later copy.
    unsigned char texte[256];
    EnChaineComptee(tube, texte);
    SETPARAMETRESQUELVIX(texte);
    win16::AnswerMessageBoxes({IDOK});
    const std::size_t avant = win16::MessageBoxHistory().size();
    SendMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    ASSERT_EQ(win16::MessageBoxHistory().size(), avant + 1);
    EXPECT_EQ(Derniere().text, Illisible(tube));
    EXPECT_EQ(Cadre().NombreFigures, 1);

    // The text editor's open: the text stays.
    SendMessage(Active()->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    EditeurTexteFigure* e = Active()->EditeurTexte;
    ASSERT_NE(e, nullptr);
    const std::string avantTexte = e->editor->GetText();
    e->DernierFichier = tube;
    win16::AnswerMessageBoxes({IDOK});
    host::testing::PressKey(*display, scan::Enter);
    SendMessage(e->hwnd, WM_COMMAND, cl::kCmFileOpen, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Derniere().text, Illisible(tube));
    EXPECT_EQ(e->editor->GetText(), avantTexte);
    EXPECT_TRUE(fs::is_fifo(tube));
    alarm(0);
}

// A save killed midway leaves its temporary beside the figure; the next save
// of that figure takes it away, and the figure is whole.
TEST_F(TubesEtRestes, TheNextSaveRemovesWhatAKilledSaveLeft) {
    const std::string nom = Ecrit("carre.qvf", test::kFigure);
    const std::string reste = (dossier / ".carre.qvf.saving-k1ll3d").string();
    std::ofstream(reste, std::ios::binary) << "Figure Quelvar\r\nA point li";
    const timespec vieux[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, reste.c_str(), vieux, 0), 0);
    Demarre({nom});
    ASSERT_NE(Active(), nullptr);
    Active()->FigureFenetre->Modifiee = true;
    Commande(24333);
    EXPECT_FALSE(fs::exists(reste));
    std::ifstream lu(nom, std::ios::binary);
    const std::string texte((std::istreambuf_iterator<char>(lu)), {});
    EXPECT_EQ(texte.rfind("Figure Quelvar", 0), 0u);
    EXPECT_NE(texte.find("Fin de la figure"), std::string::npos);
    std::size_t fichiers = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dossier))
        ++fichiers;
    EXPECT_EQ(fichiers, 1u);
}

} // namespace
} // namespace quelvix
