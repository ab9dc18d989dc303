#include "file_text.h"

#include <gtest/gtest.h>

#include "output_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kormila {
namespace {

namespace fs = std::filesystem;

class FileText : public testing::Test {
protected:
    void SetUp() override { dossier = test::DossierVide("file_text_"); }
    void TearDown() override { fs::remove_all(dossier); }

    static std::string Lit(const fs::path& p) { return test::LitFichier(p); }
    std::size_t NombreFichiers() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dossier), {}));
    }

    fs::path dossier;
};

TEST_F(FileText, WritesTheTextAndItsNulAndReplacesTheOldFileWhole) {
    const auto cible = dossier / "figure.qvf";
    { std::ofstream(cible) << std::string(1000, 'x'); }
    ::chmod(cible.c_str(), 0640);
    EXPECT_EQ(EcritTexteFichier(cible.string(), "Figure\r\nA point libre"), kEcritureFaite);
    EXPECT_EQ(Lit(cible), std::string("Figure\r\nA point libre") + '\0');
    EXPECT_EQ(fs::status(cible).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(NombreFichiers(), 1u); // no temporary file left behind
    EXPECT_TRUE(FichierExiste(cible.string()));
}

TEST_F(FileText, AFailureLeavesTheOldFileAndNothingElse) {
    const auto dansDossier = dossier / "sous";
    fs::create_directories(dansDossier);
    EXPECT_EQ(EcritTexteFichier(dansDossier.string(), "texte"), kEcritureEchec);
    EXPECT_TRUE(fs::is_directory(dansDossier));
    EXPECT_EQ(EcritTexteFichier((dossier / "absent" / "f.qvf").string(), "texte"), kEcritureEchec);
    EXPECT_EQ(EcritTexteFichier("", "texte"), kEcritureEchec);
    EXPECT_EQ(NombreFichiers(), 1u);
    EXPECT_FALSE(FichierExiste((dossier / "absent").string()));
    EXPECT_FALSE(FichierExiste(""));
}

TEST_F(FileText, AWriteCutShortKeepsTheOldFile) {
    const auto cible = dossier / "figure.qvf";
    { std::ofstream(cible) << "ancien"; }
    const std::string texte(4096, 'n');
    // The file-size limit makes the write stop part way, as a full disk would.
    const int resultat = test::AvecFichiersLimites(
        1024, [&] { return EcritTexteFichier(cible.string(), texte.c_str()); });
    EXPECT_EQ(resultat, kEcriturePlaceInsuffisante);
    EXPECT_EQ(Lit(cible), "ancien");
    EXPECT_EQ(NombreFichiers(), 1u);
}

TEST_F(FileText, ALinkedFileIsReplacedAndTheLinkKept) {
    const auto cible = dossier / "vraie.qvf";
    const auto lien = dossier / "lien.qvf";
    { std::ofstream(cible) << "ancien"; }
    fs::create_symlink(cible.filename(), lien);
    EXPECT_EQ(EcritTexteFichier(lien.string(), "neuf"), kEcritureFaite);
    EXPECT_TRUE(fs::is_symlink(lien));
    EXPECT_EQ(Lit(cible), std::string("neuf") + '\0');
    EXPECT_EQ(NombreFichiers(), 2u);
}

// In a folder everyone may write, with the sticky bit (as /tmp), a link that
// another user planted is never followed: the figure is not saved, and the
// file it points to stays as it was.
TEST_F(FileText, ALinkPlantedByAnotherUserIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to give the link to another user";
    const auto cible = dossier / "notes.txt";
    { std::ofstream(cible) << "mes notes"; }
    const auto partage = dossier / "partage";
    fs::create_directory(partage);
    ASSERT_EQ(::chmod(partage.c_str(), 01777), 0);
    const auto lien = partage / "exemple.qvf";
    fs::create_symlink(cible, lien);
    ASSERT_EQ(::lchown(lien.c_str(), 65534, 65534), 0);
    EXPECT_EQ(EcritTexteFichier(lien.string(), "Figure"), kEcritureEchec);
    EXPECT_EQ(Lit(cible), "mes notes");
    EXPECT_TRUE(fs::is_symlink(lien));
    EXPECT_TRUE(fs::is_empty(partage) || std::distance(fs::directory_iterator(partage), {}) == 1);
}

// A file marked read-only, a FIFO or a folder in the target's place is never
// replaced, whoever runs the program; a FIFO does not block the save either.
TEST_F(FileText, AProtectedOrSpecialTargetIsLeftAlone) {
    const auto protege = dossier / "protege.qvf";
    { std::ofstream(protege) << "ancien"; }
    ::chmod(protege.c_str(), 0444);
    EXPECT_EQ(EcritTexteFichier(protege.string(), "neuf"), kEcritureEchec);
    EXPECT_EQ(Lit(protege), "ancien");
    const auto fifo = dossier / "tube.qvf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(EcritTexteFichier(fifo.string(), "neuf"), kEcritureEchec);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(NombreFichiers(), 2u);
}

// Names are the host's own, as they come: accents, Cyrillic and CJK reach the
// very file, in folders of such names too; the short name shown is in the
// engine's code page.
TEST_F(FileText, NamesAreTheHostsOwnAndOnlyTheShortNameIsConverted) {
    for (const char* dossier_nom :
         {"G\xC3\xA9om\xC3\xA9trie", "\xD0\x94\xD0\xBE\xD0\xBA", "\xE5\x9B\xB3\xE5\xBD\xA2"}) {
        fs::create_directory(dossier / dossier_nom);
        const std::string nom = (dossier / dossier_nom / "caf\xC3\xA9.qvf").string();
        EXPECT_TRUE(!FichierExiste(nom));
        EXPECT_EQ(EcritTexteFichier(nom, "x"), kEcritureFaite) << nom;
        EXPECT_EQ(Lit(nom), std::string("x", 2)) << nom;
        EXPECT_TRUE(FichierExiste(nom)) << nom;
    }
    EXPECT_EQ(NomCourtFichier("/x/caf\xC3\xA9.qvf"), "caf\xE9");
    EXPECT_EQ(NomCourtFichier("/x/\xD0\x94\xD0\xBE.qvf"), "??");
}

TEST(ShortName, DriveDirectoriesAndExtensionGo) {
    const std::pair<const char*, const char*> cas[] = {
        {"C:\\FIGURES\\TRIANGLE.QVF", "TRIANGLE"},  {"a.b.c", "a"},
        {"/home/eleve/figures/carre.qvf", "carre"}, {"D:cercle.qvf", "cercle"},
        {"sans_extension", "sans_extension"},       {"dossier.v2/fichier", "fichier"},
    };
    for (auto [chemin, nom] : cas)
        EXPECT_EQ(NomCourtFichier(chemin), nom) << chemin;
    // A long host path still gives the file's own name.
    const std::string long_chemin = "/" + std::string(120, 'd') + "/triangle.qvf";
    EXPECT_EQ(NomCourtFichier(long_chemin), "triangle");
}

} // namespace
} // namespace kormila
