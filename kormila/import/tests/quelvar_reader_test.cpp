/*
 * Exercises the DOS figure reader on synthetic files. Each case describes a figure as a
 * FichierQvd, turns it into bytes with test::EcritQvd, reads them back through LitImageQuelvar,
 * and checks ImageQuelvar fields or the LectureQuelvar outcome. The FichierQuelvar fixture writes
 * those bytes to a fresh folder and goes through LitFigureQuelvar and the loader entry
 * Import().ImporteFigureQuelvar. There it checks the message boxes, the FigureQuelvarRefusee flag,
 * the beeps counted by a replaced MessageBeep, and the fixture figure's object count.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "language_fixture.h"
#include "output_folder.h"
#include "quelvar_image.h"
#include "qvd_writer.h"

namespace kormila {
namespace {

using test::FichierQvd;
using test::ObjetQvd;

// Reads the bytes into a newly made image and records a non-fatal failure when the outcome differs
// from attendu. The image is returned in every case, so a caller can inspect fields after a
// successful read or simply drop it after checking a refusal.
std::unique_ptr<ImageQuelvar> Lit(const std::vector<std::uint8_t>& octets,
                                  LectureQuelvar attendu = LectureQuelvar::Lue) {
    auto image = std::make_unique<ImageQuelvar>();
    EXPECT_EQ(LitImageQuelvar(octets, *image), attendu);
    return image;
}

// Every field not set here keeps its ObjetQvd default of zero or empty: no parameters, no style,
// no text index and no polygon record.
ObjetQvd Objet(std::string nom, std::uint8_t code, std::uint16_t premiere = 0) {
    ObjetQvd o;
    o.nom = std::move(nom);
    o.code = code;
    o.premiere = premiere;
    return o;
}

// Objects built here all carry code 1 and differ only in name and first value index.
ObjetQvd Point(std::string nom, std::uint16_t premiere) {
    return Objet(std::move(nom), 1, premiere);
}

// The smallest figure of the last accepted version, worked out by hand: no
// object, empty comments, scale 30 and the origin in the middle.
TEST(LectureQuelvar, PlusPetiteFigureVersion17) {
    std::vector<std::uint8_t> attendu = {0x11, 0x00, 0x00, 0x00, 0x85, 0x00, 0x00, 0x00,
                                         0x00, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0x88, 0x00, 0x00, 0x00, 0x00, 0x20, 0x87, 0x00,
                                         0x00, 0x00, 0x00, 0x48, 0x00, 0x01, 0x00, 0x00};
    // After the 32-byte header come 23 zero bytes for the blank record 0 (9 parameters, code, two
    // words, the version-17 byte, text and style bytes, and a 6-byte name field). The 8 zero bytes
    // that follow are the two comments, the command count, the third comment, and the locus,
    // formula, short-text and options bytes, for 63 in all.
    attendu.insert(attendu.end(), 23 + 8, 0x00);
    ASSERT_EQ(attendu.size(), 63u);
    // The writer must reproduce this hand-built image byte for byte, so both the writer and the
    // reader are checked against the same 63 bytes.
    EXPECT_EQ(test::EcritQvd(FichierQvd{}), attendu);

    const auto image = Lit(attendu);
    EXPECT_EQ(image->NombreObjetsQuelvar, 0);
    EXPECT_EQ(image->CadrageQuelvar, (std::array<Real6, 4>{30, 0, 0, 0}));
    EXPECT_EQ(image->AffichageRoxyQuelvar, 1);
    EXPECT_EQ(image->NombreCommandes, 0);
    EXPECT_TRUE(image->Commentaire3.empty());
}

// A figure holding every kind of field a version may have, read back whole;
// one byte less and the file is refused, so the reader takes exactly the
// fields of its version.
class BranchesDeVersion : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BranchesDeVersion, LitChaqueChampDeSaVersion) {
    const auto [version, anciennes] = GetParam();
    FichierQvd f;
    f.version = std::uint8_t(version);
    f.anciennes = std::uint8_t(anciennes);
    ObjetQvd a = Point("A", 1);
    a.style = 1;
    a.couleur = 2;
    a.lettre = 'M';
    ObjetQvd k = Objet("k", 250);
    // The object's text byte is written from version 5, but formula texts exist only from version
    // 6, so an index of 1 makes sense only there.
    k.texte = version >= 6 ? 1 : 0;
    f.objets = {a, Point("Bc", 3), k};
    // Below version 6 the third object is written with code 1, like the two points.
    if (version < 6)
        f.objets[2].code = 1;
    // Values are indexed from 1 in the image, so -3 lands at ValeursQuelvar[2] and 7 at [4].
    f.valeurs = {2, -3, 0.5, 7};
    f.commentaire1 = "un";
    f.commentaire3 = "trois";
    // One drawing order on key 'k' with first step 1, over objects 1 and 2, with the letters "LT".
    f.commandes = {test::OrdreQvd('k', 1, {1, 2}, "LT")};
    if (version >= 3)
        f.lieux = {{3, 4, 1.5, -2}};
    if (version >= 6)
        f.formules = {std::string("A+") + char(253)};
    if (version >= 7)
        f.courts = {"01234567890123456789"};
    // The options byte exists from version 10; when set, 32 more bytes follow it.
    f.options = version >= 10;
    const auto octets = test::EcritQvd(f);
    const auto image = Lit(octets);

    EXPECT_EQ(image->VersionQuelvar, version);
    EXPECT_EQ(image->CommandesAnciennes, anciennes);
    ASSERT_EQ(image->NombreObjetsQuelvar, 3);
    EXPECT_EQ(image->ObjetsQuelvar[1].Nom.view(), "A");
    EXPECT_EQ(image->ObjetsQuelvar[1].Couleur, 2);
    EXPECT_EQ(image->ObjetsQuelvar[2].Nom.view(), "Bc");
    EXPECT_EQ(image->ObjetsQuelvar[2].PremiereValeur, 3);
    EXPECT_EQ(image->ValeursQuelvar[2], -3);
    EXPECT_EQ(image->ValeursQuelvar[4], 7);
    EXPECT_EQ(image->Commentaire1.view(), "un");
    EXPECT_EQ(image->Commentaire3.view(), "trois");
    EXPECT_EQ(image->NombreCommandes, 1);
    EXPECT_EQ(image->NombreLieux, version >= 3 ? 1 : 0);
    // Before version 8 the writer puts 1094 zero bytes where the coordinates would be, so x and y
    // are only checked from version 8.
    if (version >= 8) {
        EXPECT_EQ(image->LieuxQuelvar[1].x, 1.5);
        EXPECT_EQ(image->LieuxQuelvar[1].y, -2);
    }
    if (version >= 6) {
        EXPECT_EQ(image->TextesQuelvar[1].view(), std::string("A+") + char(253));
    }
    if (version >= 7) {
        // The 20-character short text comes back cut to its first 15 characters.
        EXPECT_EQ(image->TextesCourts[1].view(), "012345678901234");
    }
    // Old files take their style letters from the drawing orders.
    EXPECT_EQ(image->ObjetsQuelvar[2].LettreStyle, version < 12 ? 'N' : 0);

    // One byte short.
    const decltype(octets) court(octets.begin(), octets.end() - 1);
    // Every version is refused as truncated when its last byte is missing, which shows the file
    // ends exactly on its last field.
    Lit(court, LectureQuelvar::Tronquee);
}

// Old-command bytes are written only for versions 10 to 15, and versions 11 and 15 are tried with
// them set to 1. A non-zero value also makes the writer append two bytes at the end.
INSTANTIATE_TEST_SUITE_P(Versions, BranchesDeVersion,
                         ::testing::Values(std::pair{2, 0}, std::pair{3, 0}, std::pair{4, 0},
                                           std::pair{5, 0}, std::pair{6, 0}, std::pair{7, 0},
                                           std::pair{8, 0}, std::pair{9, 0}, std::pair{11, 1},
                                           std::pair{12, 0}, std::pair{13, 0}, std::pair{14, 0},
                                           std::pair{15, 1}, std::pair{15, 0}, std::pair{16, 0},
                                           std::pair{17, 0}));

TEST(LectureQuelvar, LocusDesVersionsIntermediaires) {
    FichierQvd f;
    f.version = 13;
    f.lieux = {{1, 2}};
    auto octets = test::EcritQvd(f);
    // Replace the locus's two reals by the marker that skips y + 13b + 13 bytes.
    const std::size_t debut = octets.size() - 3 - 13;
    ASSERT_EQ(octets[debut], 0x8E);
    std::vector<std::uint8_t> saut = {0x8D, 5};
    // The bytes inserted here are the marker, y = 5, then 5 + 13·2 + 13 = 44 filler bytes, with b
    // = 2 taken from the locus written as {1, 2}.
    saut.insert(saut.end(), 5 + 13 * 2 + 13, 0xAA);
    octets.erase(octets.begin() + std::ptrdiff_t(debut),
                 octets.begin() + std::ptrdiff_t(debut + 13));
    octets.insert(octets.begin() + std::ptrdiff_t(debut), saut.begin(), saut.end());
    const auto image = Lit(octets);
    EXPECT_EQ(image->LieuxQuelvar[1].b, 2);
    // The skipped bytes give no coordinate, so x stays 0.
    EXPECT_EQ(image->LieuxQuelvar[1].x, 0);
}

TEST(LectureQuelvar, IntervallesRecoiventLaPositionDeLeurValeur) {
    FichierQvd f;
    f.version = 12;
    ObjetQvd n = Objet("n", 227, 1);
    ObjetQvd b = Point("B", 4);
    b.p[0] = 1;
    ObjetQvd c = Point("C", 4); // p0 = 0: its index is left alone
    ObjetQvd m = Objet("m", 253, 6);
    m.p[0] = 1;
    f.objets = {n, b, c, m};
    // Interval n starts at value 1 and reads 4 within the bounds 0 and 10, so its position is (4 -
    // 0) / (10 - 0) = 0.4. That position is inserted at index 4, which pushes B's value 1 to index
    // 5 and raises B's first index to 5. With one insertion for each of the two intervals, the
    // count grows from 8 to 10.
    f.valeurs = {4, 0, 10, 1, 2, 3, 3, 3};
    const auto image = Lit(test::EcritQvd(f));
    EXPECT_EQ(image->NombreValeursQuelvar, 10);
    EXPECT_DOUBLE_EQ(image->ValeursQuelvar[4], 0.4);
    EXPECT_EQ(image->ObjetsQuelvar[2].PremiereValeur, 5);
    EXPECT_EQ(image->ValeursQuelvar[5], 1);
    EXPECT_EQ(image->ObjetsQuelvar[3].PremiereValeur, 4);
    // Equal bounds leave nothing to divide by: the value sits at the start.
    EXPECT_EQ(image->ValeursQuelvar[10], 0);

    f.version = 13;
    // Version 13 inserts no positions, so the 8 values stay as written.
    EXPECT_EQ(Lit(test::EcritQvd(f))->NombreValeursQuelvar, 8);
}

TEST(LectureQuelvar, AnciensCodesRemplaces) {
    struct Cas {
        std::uint8_t ancien, nouveau;
        std::array<std::uint8_t, 5> avant, apres; // p0..p4
    };
    // Each row gives an old code, the code a version-14 file is read as, and p0..p4 before and
    // after the read. Code 5 in the last row stays as it was.
    const Cas cas[] = {
        {4, 3, {0, 1, 2, 0, 0}, {0, 1, 255, 0, 0}},
        {10, 10, {0, 1, 2, 5, 0}, {0, 1, 2, 250, 0}},
        {23, 21, {0, 1, 2, 3, 4}, {0, 1, 255, 2, 255}},
        {33, 32, {0, 1, 2, 3, 0}, {0, 1, 255, 2, 3}},
        {109, 109, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 254}},
        {225, 221, {0, 1, 2, 3, 0}, {0, 1, 2, 255, 0}},
        {5, 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    };
    for (int version : {14, 15}) {
        FichierQvd f;
        f.version = std::uint8_t(version);
        for (const auto& c : cas) {
            ObjetQvd o = Objet("P", c.ancien);
            std::copy(c.avant.begin(), c.avant.end(), o.p.begin());
            f.objets.push_back(o);
        }
        const auto image = Lit(test::EcritQvd(f));
        for (std::size_t k = 0; k < std::size(cas); ++k) {
            const auto& o = image->ObjetsQuelvar[k + 1];
            const auto& c = cas[k];
            SCOPED_TRACE(testing::Message() << "version " << version << ", code " << int(c.ancien));
            // Version-15 files keep the codes and parameters exactly as written.
            EXPECT_EQ(o.Code, version == 14 ? c.nouveau : c.ancien);
            for (std::size_t j = 0; j < 5; ++j)
                EXPECT_EQ(o.p[j], version == 14 ? c.apres[j] : c.avant[j]);
        }
    }
}

TEST(LectureQuelvar, StylesDesOrdresDeDessinDesAnciensFichiers) {
    FichierQvd f;
    f.version = 11;
    // Object 3 has code 161, while the other three are points.
    f.objets = {Point("A", 0), Point("B", 0), Objet("c", 161), Point("D", 0)};
    f.commandes = {test::OrdreQvd('a', 1, {1, 2, 3}, "MLT"), test::OrdreQvd('b', 255, {4}, "L")};
    const auto image = Lit(test::EcritQvd(f));
    EXPECT_EQ(image->ObjetsQuelvar[1].LettreStyle, 'M');
    EXPECT_EQ(image->ObjetsQuelvar[2].LettreStyle, 'N');
    EXPECT_EQ(image->ObjetsQuelvar[3].LettreStyle, 'N');
    EXPECT_EQ(image->ObjetsQuelvar[4].LettreStyle, 'N');

    // With a single order over object 3 starting at step 3, that object's letter becomes 'c'
    // instead of 'N'.
    f.commandes = {test::OrdreQvd('a', 3, {3}, "T")};
    EXPECT_EQ(Lit(test::EcritQvd(f))->ObjetsQuelvar[3].LettreStyle, 'c');
}

TEST(LectureQuelvar, RepereDuProduitPlace) {
    // A file with no object still gets these records and values placed by the reader at fixed
    // indices.
    const auto image = Lit(test::EcritQvd(FichierQvd{}));
    EXPECT_EQ(image->ObjetsQuelvar[0].Nom.view(), "o");
    EXPECT_EQ(image->ObjetsQuelvar[0].Code, 11);
    EXPECT_EQ(image->ObjetsQuelvar[252].Nom.view(), "ox");
    EXPECT_EQ(image->ObjetsQuelvar[252].PremiereValeur, 1153);
    EXPECT_EQ(image->ObjetsQuelvar[253].Nom.view(), "oy");
    EXPECT_EQ(image->ObjetsQuelvar[253].Code, 108);
    EXPECT_EQ(image->ValeursQuelvar[1155], 1);
    EXPECT_EQ(image->ValeursQuelvar[1160], 1);
    EXPECT_EQ(image->ValeursQuelvar[1158], 0);
}

// Counts, lengths and indices beyond what the image holds: the file is refused.
TEST(LectureQuelvar, FichiersForgesRefuses) {
    using Forge = std::function<void(FichierQvd&)>;
    constexpr auto kGrande = LectureQuelvar::TropGrande;
    constexpr auto kEndommagee = LectureQuelvar::Endommagee;
    ObjetQvd polygone = Objet("p", 131, 1);
    polygone.extra = {2, 1, 1};
    ObjetQvd formule = Objet("f", 250);
    formule.texte = 1;
    const ObjetQvd lieu = Objet("l", 141, 1);
    // Each case starts from a figure with one point A, changes one field, and names the outcome
    // the reader must give.
    const std::tuple<const char*, Forge, LectureQuelvar> cas[] = {
        {"objets", [](auto& f) { f.nombreObjets = 252; }, kGrande},
        {"valeurs",
         [](auto& f) {
             // Both the count and all 1151 values are written, so the read fails on size and not
             // on a missing byte.
             f.nombreValeurs = 1151;
             f.valeurs.assign(1151, 0);
         },
         kGrande},
        {"commandes", [](auto& f) { f.commandes.assign(11, test::OrdreQvd('a', 0, {})); }, kGrande},
        {"ordre",
         [](auto& f) {
             f.commandes = {test::OrdreQvd('a', 0, std::vector<std::uint8_t>(15, 1))};
             // Fifteen object bytes are written but the order's count byte is raised to 16.
             f.commandes[0][2] = 16;
         },
         kGrande},
        {"lieux", [](auto& f) { f.lieux.assign(5, {}); }, kGrande},
        {"textes", [](auto& f) { f.formules.assign(51, "x"); }, kGrande},
        {"textes courts", [](auto& f) { f.courts.assign(26, "x"); }, kGrande},
        {"nom", [](auto& f) { f.objets.push_back(Point("ABCDEF", 0)); }, kEndommagee},
        {"polygone",
         [=](auto& f) {
             auto p = polygone;
             // The polygon points at record 11, but the file holds only one.
             p.premiere = 11;
             f.objets.push_back(p);
         },
         kEndommagee},
        {"sommets",
         [=](auto& f) {
             auto p = polygone;
             p.extra = {101};
             // The vertex count byte is 101, followed by 101 bytes.
             p.extra.resize(102, 1);
             f.objets.push_back(p);
         },
         kGrande},
        {"formule",
         [=](auto& f) {
             auto p = formule;
             // A formula object with text index 0 is damaged even though a formula text exists.
             p.texte = 0;
             f.objets.push_back(p);
             f.formules = {"x"};
         },
         kEndommagee},
        {"lieu",
         [=](auto& f) {
             auto p = lieu;
             // The object points at locus 5, but no locus is written.
             p.premiere = 5;
             f.objets.push_back(p);
         },
         kEndommagee},
        {"intervalle",
         [](auto& f) {
             f.version = 12;
             // An interval starting at value 2 needs the bounds that follow it, but only two
             // values exist.
             f.objets.push_back(Objet("n", 227, 2));
             f.valeurs = {1, 2};
         },
         kEndommagee},
    };
    for (const auto& [nom, forge, motif] : cas) {
        SCOPED_TRACE(nom);
        FichierQvd f;
        f.objets = {Point("A", 0)};
        forge(f);
        Lit(test::EcritQvd(f), motif);
    }
    // The sound forms of the same fields are read. A regular polygon has a
    // record only when no object gives its number of sides, so its index is
    // then not looked at.
    ObjetQvd regulier = Objet("r", 132, 2);
    regulier.extra = {6};
    ObjetQvd regulierParObjet = Objet("q", 132, 0);
    regulierParObjet.p[3] = 1;
    FichierQvd f;
    f.objets = {Point("A", 0), polygone, formule, lieu, regulier, regulierParObjet, Point("B", 0)};
    f.formules = {"x"};
    f.lieux = {{}};
    const auto image = Lit(test::EcritQvd(f));
    EXPECT_EQ(image->PolygonesQuelvar[1][0], 2);
    EXPECT_EQ(image->PolygonesQuelvar[2][0], 6);
    // "B" is read as object 7, so each record before it, including both polygon forms, took
    // exactly its own bytes.
    EXPECT_EQ(image->ObjetsQuelvar[7].Nom.view(), "B");
}

TEST(LectureQuelvar, FichierTronqueRefuseAChaqueLongueur) {
    FichierQvd f;
    f.objets = {Point("A", 1)};
    f.valeurs = {1, 2};
    f.commentaire1 = "texte";
    f.commandes = {test::OrdreQvd('a', 0, {1})};
    const auto octets = test::EcritQvd(f);
    // Every prefix, including the empty one, stops at the first field it lacks and gives Tronquee.
    for (std::size_t n = 0; n < octets.size(); ++n) {
        const std::vector<std::uint8_t> court(octets.begin(), octets.begin() + std::ptrdiff_t(n));
        Lit(court, LectureQuelvar::Tronquee);
    }
}

class FichierQuelvar : public test::TexteFigure {
protected:
    // Each call overwrites the same figure.qvd in the fixture folder and returns its path.
    std::string Ecrit(const std::vector<std::uint8_t>& octets) {
        const auto chemin = dossier / "figure.qvd";
        test::EcritFichierQvd(chemin, octets);
        return chemin.string();
    }
    // Stands in for the window layer's beep so that tests can count beeps without a sound.
    static void Bip(UINT) { ++bips; }
    void SetUp() override {
        test::TexteFigure::SetUp();
        Fenetres().MessageBeep = &Bip;
        // The beep counter and the refusal flag outlive each test, so they are reset before every
        // test.
        bips = 0;
        FigureQuelvarRefusee = false;
    }

    std::filesystem::path dossier = test::DossierVide("quelvar");
    static inline int bips = 0;
};

TEST_F(FichierQuelvar, VersionPosterieureRefuseeAvecSonMessage) {
    FichierQvd fichier;
    fichier.version = 18;
    ImageQuelvar image{};
    // Version 18 is past the last accepted version 17, so the file is refused with the "not a
    // figure" box.
    EXPECT_EQ(LitFigureQuelvar(image, Ecrit(test::EcritQvd(fichier))), LectureQuelvar::Refusee);
    EXPECT_TRUE(FigureQuelvarRefusee);
    ASSERT_EQ(Boites().size(), 1u);
    EXPECT_EQ(Boites()[0].texte, "Ce n'est pas une figure Quelvar Dos !");
    EXPECT_EQ(Boites()[0].legende, " Erreur !");
    EXPECT_EQ(Boites()[0].style, kMB_ICONEXCLAMATION | kMB_TASKMODAL);
    // The library's start clears the refusal.
    InitLectureQuelvar();
    EXPECT_FALSE(FigureQuelvarRefusee);

    // The loader's entry refuses it too, and the figure stays empty.
    ASSERT_TRUE(Import().ImporteFigureQuelvar);
    // The loader answers false and leaves the fixture figure's object count unchanged.
    EXPECT_FALSE(Import().ImporteFigureQuelvar(*f, Ecrit(test::EcritQvd(fichier))));
    EXPECT_EQ(f->NombreObjets, 8);
}

// A file cut short, too big or damaged is no later version: its message says
// what is wrong with it.
TEST_F(FichierQuelvar, FichierTronqueOuTropGrandRefuseAvecSonMessage) {
    auto tronque = test::EcritQvd(FichierQvd{});
    tronque.pop_back();
    FichierQvd grand;
    grand.nombreObjets = 252;
    FichierQvd endommage;
    endommage.objets = {Point("ABCDEF", 0)};
    const std::pair<std::vector<std::uint8_t>, std::string> cas[] = {
        {tronque, "Figure Quelvar Dos incomplète : le fichier est tronqué !"},
        {test::EcritQvd(grand), "Figure Quelvar Dos trop grande pour être importée !"},
        {test::EcritQvd(endommage), "Figure Quelvar Dos endommagée : elle ne peut pas être "
                                    "importée !"},
    };
    for (const auto& [octets, message] : cas) {
        // The box list and the flag are cleared on each pass, so each case must produce exactly
        // one box of its own.
        Boites().clear();
        FigureQuelvarRefusee = false;
        ImageQuelvar image{};
        EXPECT_NE(LitFigureQuelvar(image, Ecrit(octets)), LectureQuelvar::Lue);
        EXPECT_TRUE(FigureQuelvarRefusee);
        ASSERT_EQ(Boites().size(), 1u);
        // The expected text goes through test::Cp before it is compared, because the box holds
        // converted text.
        EXPECT_EQ(Boites()[0].texte, test::Cp(message));
        EXPECT_EQ(Boites()[0].legende, " Erreur !");
        EXPECT_FALSE(Import().ImporteFigureQuelvar(*f, Ecrit(octets)));
        EXPECT_EQ(f->NombreObjets, 8);
    }
}

TEST_F(FichierQuelvar, FichierInaccessibleNiLuNiRefuse) {
    ImageQuelvar image{};
    // The image is filled with 0xCC and snapshotted, so any write by a failed open shows up in the
    // later memcmp.
    std::memset(static_cast<void*>(&image), 0xCC, sizeof image);
    std::vector<unsigned char> avant(sizeof image);
    std::memcpy(avant.data(), &image, sizeof image);
    const auto tube = dossier / "tube.qvd";
    // A named pipe gives a path that exists but is neither a regular file nor a folder.
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    for (const auto& chemin :
         {(dossier / "absent.qvd").string(), dossier.string(), tube.string()}) {
        EXPECT_EQ(LitFigureQuelvar(image, chemin), LectureQuelvar::NonOuverte);
        EXPECT_FALSE(Import().ImporteFigureQuelvar(*f, chemin));
    }
    EXPECT_FALSE(FigureQuelvarRefusee);
    EXPECT_EQ(std::memcmp(&image, avant.data(), sizeof image), 0);
    // Six beeps come from the three paths times the two entries called for each.
    EXPECT_EQ(bips, 6);
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(f->NombreObjets, 8);
}

TEST_F(FichierQuelvar, CheminLongLuEnEntier) {
    auto profond = dossier;
    for (int k = 0; k < 8; ++k)
        profond /= "un_dossier_au_nom_assez_long";
    std::filesystem::create_directories(profond);
    dossier = profond;
    const std::string chemin = Ecrit(test::EcritQvd(FichierQvd{}));
    // Eight folder levels of 28 letters plus separators push the path past 255 characters, and the
    // file is still found and read.
    ASSERT_GT(chemin.size(), 255u);
    ImageQuelvar image{};
    EXPECT_EQ(LitFigureQuelvar(image, chemin), LectureQuelvar::Lue);
}

} // namespace
} // namespace kormila
