// File names as the host has them: folders with accents, Cyrillic and CJK
// names reached by every way a figure or a text is opened and saved, the
// names shown in code page 1252; paths longer than the engine takes are
// refused, never cut to another file.
#include <cstdlib>

#include "acces_figure.h"
#include "au_clavier.h"
#include "editeur_texte.h"
#include "host_testing/x_input_lock.h"
#include "impression.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"

namespace quelvix::test {
namespace {

namespace fs = std::filesystem;
namespace scan = host::scan;

struct Dossier {
    const char* nom; // as the host names it (UTF-8)
    const char* vu;  // as the program shows it (code page 1252)
};

const Dossier kDossiers[] = {
    {"G\xC3\xA9om\xC3\xA9trie", "G\xE9om\xE9trie"},
    {"Mes documents/\xC3\x89l\xC3\xA8ves", "Mes documents/\xC9l\xE8ves"},
    {"\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B", "?????????"},
    {"\xE5\x9B\xB3\xE5\xBD\xA2", "??"},
};

std::string TexteDe(HWND fenetre) {
    char t[256] = {};
    GetWindowText(fenetre, t, sizeof t);
    return t;
}

class Noms : public Programme, public testing::WithParamInterface<Dossier> {
protected:
    std::string Dans(const fs::path& d, const char* nom, const std::string& texte) {
        const fs::path p = d / nom;
        std::ofstream(p, std::ios::binary) << texte;
        return p.string();
    }
    // Typed for the dialog that the next command opens.
    void Choisit(const char* nom) {
        display->wait(20);
        display->text(nom);
        host::testing::PressKey(*display, scan::Enter);
    }
    static std::size_t Fichiers(const fs::path& d) {
        std::size_t n = 0;
        for (auto it = fs::recursive_directory_iterator(d);
             it != fs::recursive_directory_iterator(); ++it)
            n += it->is_regular_file() ? 1 : 0;
        return n;
    }
};

// Every way in and out, in a folder of that name: the start-up figure and the
// configuration beside it, the save, the save under a new name and the open
// command through the file dialog, the text editor's open, the printout's
// title and the hand-over of a later copy. Each reaches the very file, and
// nothing is written anywhere else.
TEST_P(Noms, EveryPathReachesTheFileOfThatName) {
    const Dossier& c = GetParam();
    const fs::path d = dossier / c.nom;
    fs::create_directories(d);
    const std::string carre = Dans(d, "carre.qvf", kFigure);
    const std::string autre = Dans(d, "autre.qvf", kSegment);
    const std::string tiers = Dans(d, "tiers.qvf", kSegment);
    const std::string conf =
        Dans(d, "conf.cf2",
             "[Menu Fichier]\r\nNouvelle figure=oui\r\nCharger une figure=oui\r\n"
             "Enregistrer la figure=oui\r\nEnregistrer la figure sous=oui\r\n");
    Demarre({conf, carre});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->FigureFenetre, nullptr);
    EXPECT_EQ(f->NomFichier, carre);
    EXPECT_NE(ObjetNomme(*f->FigureFenetre, "P"), 0) << "the figure's own text ran";
    EXPECT_EQ(TexteDe(f->hwnd), NomVisible(dossier.string()) + "/" + c.vu + "/carre.qvf");
    EXPECT_EQ(f->FigureFenetre->NomFigure.view(), "carre");
    EXPECT_EQ(f->Impression->title, "carre");
    // The configuration was read: printing is not offered.
    EXPECT_EQ(PositionArticle(GetSubMenu(Cadre().Menu, PositionArticle(Cadre().Menu, "&Fichier")),
                              "&Imprimer"),
              -1);

    f->FigureFenetre->Modifiee = true;
    Commande(24333);
    EXPECT_FALSE(f->FigureFenetre->Modifiee);
    EXPECT_NE(Lit(carre).find("Fin de la figure"), std::string::npos);

    Choisit("copie");
    Commande(24334);
    const std::string copie = (d / "copie.qvf").string();
    EXPECT_EQ(f->NomFichier, copie);
    EXPECT_NE(Lit(copie).find("M milieu du segment [AP]"), std::string::npos);
    EXPECT_EQ(TexteDe(f->hwnd), NomVisible(copie));

    Choisit("autre");
    Commande(24332);
    ASSERT_NE(Active(), f);
    EXPECT_EQ(Active()->NomFichier, autre);
    EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "B"), 0);

    SendMessage(Active()->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    EditeurTexteFigure* e = Active()->EditeurTexte;
    ASSERT_NE(e, nullptr);
    Choisit("tiers");
    SendMessage(e->hwnd, WM_COMMAND, cl::kCmFileOpen, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(e->DernierFichier, tiers);
    EXPECT_NE(e->editor->GetText().find("Segment [AB]"), std::string::npos);

    unsigned char texte[256];
    EnChaineComptee(tiers, texte);
    SETPARAMETRESQUELVIX(texte);
    SendMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Active()->NomFichier, tiers);
    EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "B"), 0);

    EXPECT_EQ(Fichiers(dossier), 5u) << "the four files and the copy, nothing else";
}

INSTANTIATE_TEST_SUITE_P(Dossiers, Noms, testing::ValuesIn(kDossiers),
                         [](const testing::TestParamInfo<Dossier>& i) {
                             return std::to_string(i.index);
                         });

class Longs : public Programme {
protected:
    // A file whose name makes the path n bytes long, in the test's folder.
    std::string DeLongueur(std::size_t n, char lettre, const std::string& texte) {
        const std::string debut = (dossier / "").string();
        const std::string p = debut + std::string(n - debut.size() - 4, lettre) + ".qvf";
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }
};

// A path longer than the engine keeps in its record is taken whole up to the
// 255 bytes its names hold, and refused past them with the message of a file
// that cannot be read: never cut to the name of another file that is there.
TEST_F(Longs, LongPathsAreTakenWholeOrRefusedNeverCut) {
    const std::string moyen = DeLongueur(200, 'm', kFigure);
    std::ofstream(moyen.substr(0, 153), std::ios::binary) << kSegment;
    const std::string long_ = DeLongueur(270, 'l', kFigure);
    std::ofstream(long_.substr(0, 255), std::ios::binary) << kSegment;
    std::ofstream(long_.substr(0, 153), std::ios::binary) << kSegment;

    Demarre({moyen});
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, moyen);
    EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "P"), 0);
    EXPECT_EQ(ObjetNomme(*Active()->FigureFenetre, "B"), 0);
    // Known as open by its whole path.
    unsigned char texte[256];
    EnChaineComptee(moyen, texte);
    SETPARAMETRESQUELVIX(texte);
    SendMessage(Cadre().hwnd, kMsgOuvreFigureTransmise, 0, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().NombreFigures, 1);
    EXPECT_NE(win16::MessageBoxHistory().back().text.find("est d\xE9j\xE0 \"ouverte\""),
              std::string::npos);
    app.reset();
    win16::StopDesktop();

    display = std::make_unique<host::HeadlessDisplay>(host::DisplayOptions{"", 800, 600});
    InstalleProgramme(*display);
    Demarre({long_});
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, "SansNom n\xB0" "0");
    EXPECT_EQ(ObjetNomme(*Active()->FigureFenetre, "B"), 0) << "no other file was read";
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().text.rfind("\r\nLe fichier ", 0), 0u);
    // A later copy handing it over says so and hands nothing.
    const std::size_t boites = win16::MessageBoxHistory().size();
    EXPECT_TRUE(TransmetAInstanceEnCours({long_}));
    win16::RunUntilIdle();
    EXPECT_EQ(win16::MessageBoxHistory().size(), boites + 1);
    EXPECT_EQ(Cadre().NombreFigures, 1);
}

// A later copy started in another folder hands over the file it was named:
// its relative name is made whole there, not read in the running copy's folder.
TEST_F(Longs, ARelativeNameIsHandedOverAsTheFileItNames) {
    fs::create_directories(dossier / "ici");
    fs::create_directories(dossier / "la");
    std::ofstream(dossier / "ici" / "carre.qvf", std::ios::binary) << kFigure;
    std::ofstream(dossier / "la" / "carre.qvf", std::ios::binary) << kSegment;
    Demarre({"SANSTITRE"});
    fs::current_path(dossier / "ici");
    EXPECT_TRUE(TransmetAInstanceEnCours({"carre.qvf"}));
    fs::current_path(dossier / "la");
    win16::RunUntilIdle();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->NomFichier, (dossier / "ici" / "carre.qvf").string());
    EXPECT_NE(ObjetNomme(*Active()->FigureFenetre, "P"), 0);
}

class NomsProcessus : public testing::Test {
protected:
    void SetUp() override {
        dossier = fs::path(DossierExecution()) /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dossier);
    }
    void TearDown() override { fs::remove_all(dossier); }
    fs::path dossier;
};

// The real program, headless, on a figure in each folder: it reads that very
// file (its faulty last line is reported), and a path too long is refused with
// its message.
TEST_F(NomsProcessus, TheProgramReadsTheFileOfThatNameOrRefusesIt) {
    for (const Dossier& c : kDossiers) {
        SCOPED_TRACE(c.nom);
        const fs::path d = dossier / c.nom;
        fs::create_directories(d);
        std::ofstream(d / "faux.qvf", std::ios::binary) << std::string(kFigure) + "bonjour\r\n";
        fs::remove_all(dossier / "rt");
        const Fin f = Lance(dossier, {(d / "faux.qvf").string()});
        EXPECT_TRUE(f.finie);
        EXPECT_EQ(f.code, 0);
        EXPECT_NE(f.erreurs.find("Phrase incorrecte.: bonjour"), std::string::npos) << f.erreurs;
    }
    const std::string long_ = (dossier / std::string(240, 'l')).string() + ".qvf";
    std::ofstream(long_, std::ios::binary) << kFigure;
    const Fin f = Lance(dossier, {long_});
    EXPECT_TRUE(f.finie);
    // The message (cut to the 255 characters of a text) names the file.
    EXPECT_NE(f.erreurs.find("Le fichier " + long_.substr(0, 100)), std::string::npos) << f.erreurs;
}

// In its window on the X display, a figure in a folder of each kind is shown,
// saved by the menu's keys over its own file, and the program quits.
TEST_F(NomsProcessus, InItsWindowAFigureThereIsSavedOverItself) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    host::testing::XPointer pointeur;
    host::testing::XWindowOf x;
    if (!pointeur.Load() || !x.Load())
        GTEST_SKIP() << "no X test extension";
    for (const Dossier& c : {kDossiers[0], kDossiers[2]}) {
        SCOPED_TRACE(c.nom);
        const fs::path d = dossier / c.nom;
        fs::create_directories(d);
        std::ofstream(d / "carre.qvf", std::ios::binary) << kFigure;
        const auto avant = fs::last_write_time(d / "carre.qvf");
        fs::remove_all(dossier / "rt");
        Processus p;
        Demarre(p, dossier, {(d / "carre.qvf").string()}, "", true);
        ASSERT_NE(FenetreSousLePointeur(p, x, pointeur), 0u) << Lit(p.erreurs);
        // Fichier, Enregistrer; then Fichier, Quitter.
        EXPECT_TRUE(ChoisitDansFichier(pointeur, {'e'}, [&] {
            return fs::last_write_time(d / "carre.qvf") != avant;
        })) << Lit(p.erreurs);
        EXPECT_TRUE(ChoisitDansFichier(pointeur, {'q'}, [&] { return !p.EnCours(); }))
            << Lit(p.erreurs);
        const Fin f = p.Attends(120);
        EXPECT_TRUE(f.finie) << f.erreurs;
        EXPECT_EQ(f.code, 0) << f.erreurs;
        const std::string lu = Lit(d / "carre.qvf");
        EXPECT_NE(lu.find("Fin de la figure"), std::string::npos) << "saved over itself";
        EXPECT_NE(lu.find("M milieu du segment [AP]"), std::string::npos) << "whole";
    }
}

} // namespace
} // namespace quelvix::test
