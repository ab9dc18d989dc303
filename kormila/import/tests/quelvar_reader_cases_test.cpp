// The reader case by case: each row a file (built byte by byte or by the
// writer and then edited), the result the reader gives and what the image
// holds afterwards. The image is filled with a pattern first, so a field the
// reader ought to set is seen when it is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kormila.h"
#include "language_fixture.h"
#include "output_folder.h"
#include "quelvar_image.h"
#include "qvd_writer.h"

namespace kormila {
namespace {

using test::FichierQvd;
using test::ObjetQvd;
using Octets = std::vector<std::uint8_t>;

// The record of object 1 in a version-17 file: after the 32-byte header and
// the 23 bytes of record 0. Its name field starts 17 bytes in.
constexpr std::size_t kObjet1V17 = 32 + 23;
constexpr std::size_t kNomObjet = 17;

// Version 17 with one point "A" (style flag set, colours 7 and 4, letter L),
// three values 2, -2, 0 and the first comment "Hello", written field by field
// from the layout rather than by the project's writer.
Octets Q17() {
    // Version 17 in the first byte, object count 1, then the value count 3 over two bytes, low
    // byte first, which is why the 260-value case can be read.
    Octets o = {0x11, 0x01, 0x03, 0x00};
    // The four framing reals. The reader takes 160 off the third and 100 off the fourth, so 160
    // and 100 come back as 0 and this file's framing reads as 1, 0, 0, 0.
    for (double r : {1.0, 0.0, 160.0, 100.0})
        test::Reel(o, r);
    // Bytes 28 and 29 come back as NomsPointsQuelvar 1 and AffichageRoxyQuelvar 0. Byte 30 is the
    // spare byte the header case overwrites. This brings the header to the 32 bytes kObjet1V17
    // counts on.
    o.insert(o.end(), {0x01, 0x00, 0x00, 0x00});
    // Record 0 is left all zero because the reader writes the origin there whatever these bytes
    // hold, as the record-0 cases check.
    o.insert(o.end(), 23, 0x00); // record 0
    // Record offsets 0 to 8 are p0..p8. Offset 9 is the code, 10 and 11 the first value with the
    // low byte first, and 12 and 13 two bytes the reader skips.
    o.insert(o.end(), 9, 0x00);  // record 1: p0..p8
    // Code 1 and first value 1, then the style flag at offset 16. The name field follows from
    // offset 17: length 1 and 'A' with one spare name byte, then the colour bytes 7 and 4 and the
    // letter L. That makes the record 23 bytes.
    o.insert(o.end(),
             {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 'A', 0x00, 0x07, 0x04, 'L'});
    // The three values as reals, so NombreValeursQuelvar 3 and ValeursQuelvar[1..3] are 2, -2, 0.
    for (double r : {2.0, -2.0, 0.0})
        test::Reel(o, r);
    // Comment 1 is a length byte and its five characters. The bytes after it read as an empty
    // second comment and zero commands, loci, texts and short texts, as the first case checks.
    o.insert(o.end(),
             {0x05, 'H', 'e', 'l', 'l', 'o', 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    return o;
}

// Only the name, code, first value and p[0] are set. Every other field keeps ObjetQvd's own
// initial value, so a case sets style, letter, extra or text itself.
ObjetQvd Objet(std::string nom, std::uint8_t code, std::uint16_t premiere = 0,
               std::uint8_t p0 = 0) {
    ObjetQvd o;
    o.nom = std::move(nom);
    o.code = code;
    o.premiere = premiere;
    o.p[0] = p0;
    return o;
}

// Only the version is set. The writer then lays out the empty lists and default header fields in
// that version's layout, so a case changes just the members it tests.
FichierQvd Version(int v) {
    FichierQvd f;
    f.version = std::uint8_t(v);
    return f;
}

// A version-17 file with one object whose record bytes from the name field on
// are replaced.
Octets AvecChampNom(std::uint8_t style, Octets champ) {
    // The edit offsets below hold only for Q17's layout: a 32-byte header, a 23-byte record 0 and
    // one object.
    Octets o = Q17();
    // This is the style flag at record offset 16. It decides whether the reader sees the name
    // field as a name alone or as a short name followed by colours and a letter.
    o[kObjet1V17 + kNomObjet - 1] = style;
    // Removes the six bytes from offset 17 to the end of the record, bytes 72 to 77 of the file.
    // The replacement then stands in the same place. Each case passes six bytes, so the values and
    // comments after it stay where the reader expects them.
    o.erase(o.begin() + std::ptrdiff_t(kObjet1V17 + kNomObjet),
            o.begin() + std::ptrdiff_t(kObjet1V17 + 23));
    o.insert(o.begin() + std::ptrdiff_t(kObjet1V17 + kNomObjet), champ.begin(), champ.end());
    return o;
}

// Objects 1 to 5 of an old file: a circle, a locus, a point, a line with
// their letters, and a point in no order; one drawing order over some of them.
Octets StylesAnciens(int version, std::uint8_t premierPas, const std::vector<std::uint8_t>& ordre,
                     std::string lettres) {
    // Every object here has the style flag set, and the letter comes from the table. Only the
    // drawing order and the version differ between cases. Lettres then shows which letters the
    // reader rewrote; version 12 gives "TTTcT", the letters as written.
    auto f = Version(version);
    const std::pair<std::uint8_t, char> objets[] = {
        {161, 'T'}, {141, 'T'}, {50, 'T'}, {102, 'c'}, {50, 'T'}};
    for (const auto& [code, lettre] : objets) {
        // Only code 141 gets first value 1, which points at the single locus written below. The
        // other objects point at nothing.
        ObjetQvd o = Objet("o", code, code == 141 ? 1 : 0);
        o.style = 1;
        o.lettre = lettre;
        f.objets.push_back(o);
    }
    // One empty locus, so the object of code 141 has a record to refer to.
    f.lieux = {{}};
    // The order starts at premierPas, lists the objects by number and gives each a letter. With
    // step 255 and objects 1 and 3 lettered "TM", version 11 gives "NcNcT"; from step 254 it gives
    // "ccMcT".
    f.commandes = {test::OrdreQvd('a', premierPas, ordre, std::move(lettres))};
    return test::EcritQvd(f);
}

// Index 0, the origin record, is skipped, so the string has one letter per object from 1 to
// NombreObjetsQuelvar. For StylesAnciens that is always five characters.
std::string Lettres(const ImageQuelvar& i) {
    std::string s;
    for (std::size_t m = 1; m <= i.NombreObjetsQuelvar; ++m)
        s += char(i.ObjetsQuelvar[m].LettreStyle);
    return s;
}

// Only objects and values are set, so any change to the values or first values in the image comes
// from the reader's handling of interval codes for this version.
Octets Intervalle(int version, std::vector<ObjetQvd> objets, std::vector<double> valeurs) {
    auto f = Version(version);
    f.objets = std::move(objets);
    f.valeurs = std::move(valeurs);
    return test::EcritQvd(f);
}

// The values are numbered from 1, so this returns ValeursQuelvar[1..n] and leaves slot 0 out.
std::vector<double> Valeurs(const ImageQuelvar& i, std::size_t n) {
    std::vector<double> v;
    for (std::size_t k = 1; k <= n; ++k)
        v.push_back(i.ValeursQuelvar[k]);
    return v;
}

// The old codes with p1..p4 = 1, 2, 3, 4 before, and their new codes and
// parameters.
struct AncienCodeCas {
    // ancien is the code written to the file. nouveau and apres are the code and p1..p4 the reader
    // should give for a file before version 15, starting from p1..p4 = 1, 2, 3, 4.
    std::uint8_t ancien, nouveau;
    std::array<std::uint8_t, 4> apres;
};
// The last four rows map a code to itself with its parameters unchanged. They check that codes
// absent from the renumbering pass through.
constexpr AncienCodeCas kAnciensCodes[] = {
    {4, 3, {1, 255, 3, 4}},     {10, 10, {1, 2, 252, 4}},   {22, 21, {1, 2, 3, 255}},
    {23, 21, {1, 255, 2, 255}}, {28, 26, {1, 255, 2, 4}},   {29, 27, {1, 255, 2, 4}},
    {33, 32, {1, 255, 2, 3}},   {45, 44, {1, 2, 255, 4}},   {47, 46, {1, 2, 255, 4}},
    {55, 53, {1, 2, 3, 255}},   {64, 63, {1, 255, 3, 4}},   {104, 103, {1, 255, 2, 4}},
    {107, 106, {1, 255, 2, 4}}, {108, 108, {1, 2, 3, 255}}, {109, 109, {1, 2, 3, 254}},
    {122, 121, {1, 255, 2, 4}}, {166, 165, {1, 2, 255, 4}}, {181, 182, {1, 255, 3, 4}},
    {185, 184, {1, 2, 255, 4}}, {208, 207, {1, 255, 3, 4}}, {225, 221, {1, 2, 255, 4}},
    {3, 3, {1, 2, 3, 4}},       {21, 21, {1, 2, 3, 4}},     {182, 182, {1, 2, 3, 4}},
    {5, 5, {1, 2, 3, 4}},
};

// One object per table row, in order, so object k + 1 in the image answers row k. p0 stays 0 while
// p1..p4 are 1 to 4.
Octets AnciensCodes(int version) {
    auto f = Version(version);
    for (const auto& c : kAnciensCodes) {
        ObjetQvd o = Objet("o", c.ancien);
        // Five entries, so p5..p8 keep the value ObjetQvd gives them.
        o.p = {0, 1, 2, 3, 4};
        f.objets.push_back(o);
    }
    return test::EcritQvd(f);
}

// Checks what the reader puts in place whatever the file says. Values 1151 to 1160 are 0 except
// 1155 and 1160, which are 1. Records 0, 252 and 253 get fixed names, codes and first values that
// point into that block.
void Repere(const ImageQuelvar& i) {
    EXPECT_EQ(Valeurs(i, 1160).back(), 1);
    for (std::size_t k = 1151; k <= 1160; ++k)
        EXPECT_EQ(i.ValeursQuelvar[k], k == 1155 || k == 1160 ? 1 : 0) << k;
    // Object 0's values start at 1151, "ox" at 1153 and "oy" at 1157, all inside the ten reserved
    // values.
    const std::tuple<std::size_t, const char*, int, int> attendus[] = {
        {0, "o", 11, 1151}, {252, "ox", 108, 1153}, {253, "oy", 108, 1157}};
    for (const auto& [m, nom, code, premiere] : attendus) {
        EXPECT_EQ(i.ObjetsQuelvar[m].Nom.view(), nom);
        EXPECT_EQ(i.ObjetsQuelvar[m].Code, code);
        EXPECT_EQ(i.ObjetsQuelvar[m].PremiereValeur, premiere);
    }
}

// Each row is a complete file, the result the reader must return and a check on the image. Rows
// whose result is not Lue mostly check nothing more, because the image then holds partial data.
TEST(LectureQuelvar, ChaqueCasDuFormat) {
    using Verifie = std::function<void(const ImageQuelvar&)>;
    constexpr auto kLue = LectureQuelvar::Lue;
    // Used where only the result matters.
    const auto& aucune = [](const ImageQuelvar&) {};
    const struct Cas {
        const char* nom;
        Octets octets;
        LectureQuelvar attendu;
        Verifie verifie;
    } cas[] = {
        {"a later version, the last byte value", {0xFF}, LectureQuelvar::Refusee, aucune},
        {"the header and the one object of a version-17 file", Q17(), kLue,
         [](const ImageQuelvar& i) {
             // The first value at offsets 10 and 11, the name 'A', colour 4 and letter L come from
             // the hand-built record 1, not from the writer.
             EXPECT_EQ(i.VersionQuelvar, 17);
             EXPECT_EQ(i.CommandesAnciennes, 0);
             EXPECT_EQ(i.NombreObjetsQuelvar, 1);
             EXPECT_EQ(i.NombreValeursQuelvar, 3);
             EXPECT_EQ(i.NomsPointsQuelvar, 1);
             EXPECT_EQ(i.AffichageRoxyQuelvar, 0);
             // The 160 and 100 written in the header come back as 0 after the shift.
             EXPECT_EQ(i.CadrageQuelvar, (std::array<Real6, 4>{1, 0, 0, 0}));
             const auto& a = i.ObjetsQuelvar[1];
             EXPECT_EQ(a.Code, 1);
             EXPECT_EQ(a.PremiereValeur, 1);
             EXPECT_EQ(a.Nom.view(), "A");
             // The second of the two colour bytes, 4, not the 7 before it.
             EXPECT_EQ(a.Couleur, 4);
             EXPECT_EQ(a.LettreStyle, 'L');
             EXPECT_EQ(a.Affichage, 1);
             EXPECT_EQ(i.ValeursQuelvar[1], 2);
             EXPECT_EQ(i.ValeursQuelvar[2], -2);
             EXPECT_EQ(i.ValeursQuelvar[3], 0);
             EXPECT_EQ(i.Commentaire1.view(), "Hello");
             EXPECT_TRUE(i.Commentaire2.empty());
             EXPECT_EQ(i.NombreCommandes, 0);
             EXPECT_EQ(i.NombreLieux, 0);
             EXPECT_EQ(i.NombreTextes, 0);
             // Zero here means the reader set the count: the image was filled with 0xCC before
             // reading.
             EXPECT_EQ(i.NombreTextesCourts, 0);
         }},
        {"framing reals of 0 are stored shifted",
         [] {
             auto f = Version(17);
             // Written as given, so the reader's shift turns the zeros into 0 - 160 and 0 - 100.
             f.cadrage = {1, 0, 0, 0};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.CadrageQuelvar, (std::array<Real6, 4>{1, 0, -160, -100}));
         }},
        {"a value count above 255",
         [] {
             auto f = Version(17);
             // 260 does not fit in one byte, so the count needs both header bytes. The last value
             // is 7 so its slot can be told apart from the others.
             f.valeurs.assign(260, 0.5);
             f.valeurs.back() = 7;
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.NombreValeursQuelvar, 260);
             // Reading slot 260 right shows that every value before it took its full width.
             EXPECT_EQ(i.ValeursQuelvar[260], 7);
         }},
        {"version 9 has no old-style flag", test::EcritQvd(Version(9)), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(i.CommandesAnciennes, 0); }},
        {"version 10 with the old-style flag",
         [] {
             auto f = Version(10);
             // Version 10 is the first that carries the flag, while version 9 leaves
             // CommandesAnciennes at 0.
             f.anciennes = 1;
             f.objets = {Objet("A", 1)};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.CommandesAnciennes, 1);
             EXPECT_EQ(i.NombreObjetsQuelvar, 1);
         }},
        {"a name of five characters without a style", AvecChampNom(0, {5, 'A', 'B', 'C', 'D', 'E'}),
         kLue,
         [](const ImageQuelvar& i) {
             // Without a style, the six-byte field holds a length and up to five characters. The
             // -2 that follows shows the reader stayed aligned.
             EXPECT_EQ(i.ObjetsQuelvar[1].Nom.view(), "ABCDE");
             EXPECT_EQ(i.ValeursQuelvar[2], -2);
         }},
        {"a short name's field is read whole", AvecChampNom(0, {2, 'A', 'B', 0xFF, 0xFF, 0xFF}),
         kLue,
         [](const ImageQuelvar& i) {
             // A length of 2 still uses all six bytes. The 0xFF padding is skipped and "Hello" is
             // found where it belongs.
             EXPECT_EQ(i.ObjetsQuelvar[1].Nom.view(), "AB");
             EXPECT_EQ(i.Commentaire1.view(), "Hello");
         }},
        {"a style's name, colour and letter", AvecChampNom(1, {1, 'B', 0xFF, 0x0E, 0x03, 'T'}),
         kLue,
         [](const ImageQuelvar& i) {
             // With a style, the field is a length, two name bytes, two colour bytes and the
             // letter. Couleur takes the second colour byte, 3, not 0x0E.
             EXPECT_EQ(i.ObjetsQuelvar[1].Nom.view(), "B");
             EXPECT_EQ(i.ObjetsQuelvar[1].Couleur, 3);
             EXPECT_EQ(i.ObjetsQuelvar[1].LettreStyle, 'T');
         }},
        {"a name longer than its field without a style",
         AvecChampNom(0, {9, 'A', 'B', 'C', 'D', 'E'}), LectureQuelvar::Endommagee, aucune},
        {"a name longer than its field with a style",
         AvecChampNom(1, {4, 'A', 'B', 0x00, 0x04, 'L'}), LectureQuelvar::Endommagee, aucune},
        {"a first value above 255",
         [] {
             // Record offsets 10 and 11 hold the first value with the low byte first: 0x02 + 0x01
             // * 256 = 258.
             Octets o = Q17();
             o[kObjet1V17 + 10] = 0x02;
             o[kObjet1V17 + 11] = 0x01;
             return o;
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[1].PremiereValeur, 258); }},
        {"version 16 records have no flag byte",
         [] {
             // Without the flag byte each record is one byte shorter. Object 2's name coming back
             // as "B" shows the reader used the shorter stride.
             auto f = Version(16);
             f.objets = {Objet("A", 1, 1), Objet("B", 1, 2)};
             f.valeurs = {1, 2};
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[2].Nom.view(), "B"); }},
        {"version 4 records have no text index",
         [] {
             // The image was filled with 0xCC beforehand, so a 0 here shows the reader set
             // IndiceTexte itself.
             auto f = Version(4);
             f.objets = {Objet("A", 1)};
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[1].IndiceTexte, 0); }},
        {"version 5 records have one",
         [] {
             auto f = Version(5);
             f.objets = {Objet("A", 1)};
             // Version 5 is the first whose records carry the index, so 7 must come back
             // unchanged.
             f.objets[0].texte = 7;
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[1].IndiceTexte, 7); }},
        {"a polygon by its vertices",
         [] {
             auto f = Version(17);
             // For code 131 the first value is the polygon's record number, here 2. The extra
             // bytes start with the vertex count 3 and then the vertices 9, 10, 11.
             ObjetQvd p = Objet("p", 131, 2);
             p.extra = {3, 9, 10, 11};
             f.objets = {p, Objet("Q", 1)};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.PolygonesQuelvar[2][0], 3);
             EXPECT_EQ(i.PolygonesQuelvar[2][1], 9);
             EXPECT_EQ(i.PolygonesQuelvar[2][3], 11);
             // "Q" read right after the polygon shows that all four extra bytes were read.
             EXPECT_EQ(i.ObjetsQuelvar[2].Nom.view(), "Q");
         }},
        {"a regular polygon whose sides are given by no object",
         [] {
             auto f = Version(17);
             // Code 132 takes one extra byte, the side count 6, stored in record 1 as the first
             // value says.
             ObjetQvd p = Objet("p", 132, 1);
             p.extra = {6};
             f.objets = {p, Objet("Q", 1)};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.PolygonesQuelvar[1][0], 6);
             EXPECT_EQ(i.ObjetsQuelvar[2].Nom.view(), "Q");
         }},
        {"a regular polygon whose sides an object gives has no record",
         [] {
             auto f = Version(17);
             // With p[3] nonzero, no extra byte is written or read for code 133. With p[3] at 0,
             // as in the later case, a record is read.
             ObjetQvd p = Objet("p", 133, 0);
             p.p[3] = 5;
             f.objets = {p, Objet("Q", 1)};
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[2].Nom.view(), "Q"); }},
        {"a polygon record numbered 0",
         [] {
             auto f = Version(17);
             // Record number 0 refused: the first value names the record, and 0 makes the reader
             // return Endommagee.
             ObjetQvd p = Objet("p", 131, 0);
             p.extra = {1, 1};
             f.objets = {p};
             return test::EcritQvd(f);
         }(),
         LectureQuelvar::Endommagee, aucune},
        {"comments of 255 characters",
         [] {
             auto f = Version(17);
             // 255 is the largest length one byte can give, and all three comments must keep every
             // character.
             f.commentaire1 = std::string(255, 'a');
             f.commentaire2 = std::string(255, 'b');
             f.commentaire3 = std::string(255, 'c');
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.Commentaire1.view(), std::string(255, 'a'));
             EXPECT_EQ(i.Commentaire2.view(), std::string(255, 'b'));
             EXPECT_EQ(i.Commentaire3.view(), std::string(255, 'c'));
         }},
        {"commands are kept as the file holds them, their marks read past",
         [] {
             auto f = Version(16);
             // Two commands built by CommandeDe. The second gets byte 33 set to 0x77 so its last
             // byte can be found in the output.
             f.commandes = {test::CommandeDe('x', 5, {200, 1, 2, 3}),
                            test::CommandeDe('y', 9, {250, 0xAA})};
             f.commandes[1][33] = 0x77;
             f.commentaire3 = "trois";
             auto o = test::EcritQvd(f);
             // The two mark bytes stand between the last command and the third
             // comment, which the five counts and flags of an empty tail follow.
             const std::size_t marques = o.size() - 5 - 6 - 2;
             // The byte just before the marks is byte 33 of the second command. This confirms the
             // offset before the marks are edited.
             EXPECT_EQ(o[marques - 1], 0x77);
             // The marks get values the writer never wrote. The commands and the third comment
             // must read the same, which shows the reader skips these bytes.
             o[marques] = 0xAA;
             o[marques + 1] = 0xBB;
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             ASSERT_EQ(i.NombreCommandes, 2);
             // The first command is compared whole, so every byte is kept as the file holds it.
             EXPECT_EQ(i.CommandesQuelvar[1], test::CommandeDe('x', 5, {200, 1, 2, 3}));
             EXPECT_EQ(i.CommandesQuelvar[2][33], 0x77);
             EXPECT_EQ(i.Commentaire3.view(), "trois");
         }},
        {"version 2 has no loci", test::EcritQvd(Version(2)), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(i.NombreLieux, 0); }},
        {"a locus of version 14",
         [] {
             auto f = Version(14);
             // From version 14, a locus holds a, b, x and y.
             f.lieux = {{1, 2, 4, 10}};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.LieuxQuelvar[1].a, 1);
             EXPECT_EQ(i.LieuxQuelvar[1].b, 2);
             EXPECT_EQ(i.LieuxQuelvar[1].x, 4);
             EXPECT_EQ(i.LieuxQuelvar[1].y, 10);
         }},
        {"a locus of version 8 with another marker",
         [] {
             auto f = Version(8);
             f.lieux = {{1, 2, 4, 10}};
             auto o = test::EcritQvd(f);
             // The thirteen bytes before the last two hold the locus's x and y part, starting with
             // marker 0x8E.
             const std::size_t marque = o.size() - 2 - 13;
             EXPECT_EQ(o[marque], 0x8E);
             // The thirteen bytes are replaced by a single 0x00 marker. The reader must then read
             // no x or y and still come out right for the end of the file.
             o.erase(o.begin() + std::ptrdiff_t(marque), o.begin() + std::ptrdiff_t(marque + 13));
             o.insert(o.begin() + std::ptrdiff_t(marque), 0x00);
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.LieuxQuelvar[1].b, 2);
             // These would be 0xCC if the reader had left them, so 0 shows it cleared them.
             EXPECT_EQ(i.LieuxQuelvar[1].x, 0);
             EXPECT_EQ(i.LieuxQuelvar[1].y, 0);
         }},
        {"a locus of version 7",
         [] {
             auto f = Version(7);
             // A version-7 locus holds only a and b. x must come back as 0, not as the 0xCC fill.
             f.lieux = {{1, 2}};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.LieuxQuelvar[1].a, 1);
             EXPECT_EQ(i.LieuxQuelvar[1].b, 2);
             EXPECT_EQ(i.LieuxQuelvar[1].x, 0);
         }},
        {"display bytes of version 4",
         [] {
             auto f = Version(4);
             f.objets = {Objet("A", 1), Objet("B", 1)};
             auto o = test::EcritQvd(f);
             // Object 1's display byte becomes 0 while object 2's keeps the writer's 1.
             o[o.size() - 2] = 0; // the bytes of objects 1 and 2 end the file
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.ObjetsQuelvar[1].Affichage, 0);
             EXPECT_EQ(i.ObjetsQuelvar[2].Affichage, 1);
         }},
        {"version 3 shows every object",
         [] {
             // Version 3 files carry no display bytes, so the reader must set both objects to
             // shown itself.
             auto f = Version(3);
             f.objets = {Objet("A", 1), Objet("B", 1)};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.ObjetsQuelvar[1].Affichage, 1);
             EXPECT_EQ(i.ObjetsQuelvar[2].Affichage, 1);
         }},
        {"version 5 has no texts", test::EcritQvd(Version(5)), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(i.NombreTextes, 0); }},
        {"a formula kept to 33 characters",
         [] {
             auto f = Version(7);
             // Forty characters are written, but TextesQuelvar keeps only the first 33. The short
             // text after it reads right, so the last seven were skipped.
             f.formules = {std::string(33, 'x') + "yyyyyyy"};
             f.courts = {"court"};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.TextesQuelvar[1].view(), std::string(33, 'x'));
             EXPECT_EQ(i.TextesCourts[1].view(), "court");
         }},
        {"a text record whose first part is longer than 50",
         [] {
             auto f = Version(7);
             f.formules = {"x"};
             auto o = test::EcritQvd(f);
             // Seven bytes from the end is the text record's first length, 3 for this formula.
             const std::size_t longueur = o.size() - 1 - 6;
             EXPECT_EQ(o[longueur], 3);
             // The 57 bytes added make the record as long as the new length of 60 says, so the
             // refusal comes from the length being over 50 and not from the file running out.
             o[longueur] = 60;
             o.insert(o.begin() + std::ptrdiff_t(longueur + 2), 57, 'a');
             return o;
         }(),
         LectureQuelvar::TropGrande, aucune},
        {"version 6 has no short texts", test::EcritQvd(Version(6)), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(i.NombreTextesCourts, 0); }},
        {"old files: letters from a drawing order all at once",
         StylesAnciens(11, 255, {1, 3}, "TM"), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "NcNcT"); }},
        {"old files: an order in one block from step 254", StylesAnciens(11, 254, {1, 3}, "TM"),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "ccMcT"); }},
        {"old files: the objects after the first step hidden",
         StylesAnciens(11, 2, {1, 2, 3, 4}, "TTTc"), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "ccNNT"); }},
        {"version 12 keeps its letters", StylesAnciens(12, 255, {1, 3}, "TM"), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "TTTcT"); }},
        {"an interval gains the position of its value",
         Intervalle(12, {Objet("n", 227, 1, 1), Objet("B", 1, 4, 1)}, {4, 0, 10, 2, 3}), kLue,
         [](const ImageQuelvar& i) {
             // One value is added for the interval: (4 - 0) / (10 - 0) = 0.4, placed after its
             // three values. B's first value moves from 4 to 5 to follow its own values.
             EXPECT_EQ(i.NombreValeursQuelvar, 6);
             EXPECT_EQ(Valeurs(i, 6), (std::vector<double>{4, 0, 10, 0.4, 2, 3}));
             EXPECT_EQ(i.ObjetsQuelvar[1].PremiereValeur, 1);
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 5);
         }},
        {"so does the other interval code",
         Intervalle(12, {Objet("n", 253, 1, 1), Objet("B", 1, 4, 1)}, {4, 0, 10, 2, 3}), kLue,
         [](const ImageQuelvar& i) {
             // Code 253 gives the same result as 227: 0.4 after the interval's values and B moved
             // to 5.
             EXPECT_EQ(Valeurs(i, 6), (std::vector<double>{4, 0, 10, 0.4, 2, 3}));
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 5);
         }},
        {"version 13 holds the position already",
         Intervalle(13, {Objet("n", 227, 1, 1), Objet("B", 1, 4, 1)}, {4, 0, 10, 2, 3}), kLue,
         [](const ImageQuelvar& i) {
             // From version 13 the file already holds the position, so nothing is added and B
             // stays at 4.
             EXPECT_EQ(i.NombreValeursQuelvar, 5);
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 4);
         }},
        {"two intervals",
         Intervalle(12, {Objet("n", 227, 1, 1), Objet("m", 227, 4, 1)}, {4, 0, 10, 2, 1, 3}), kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.NombreValeursQuelvar, 8);
             // Each interval gains its own value: (2 - 1) / (3 - 1) = 0.5 for the second. The
             // count goes from 6 to 8 and m's first value moves from 4 to 5.
             EXPECT_EQ(Valeurs(i, 8), (std::vector<double>{4, 0, 10, 0.4, 2, 1, 3, 0.5}));
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 5);
         }},
        {"an interval after another follows its values whatever its p0",
         Intervalle(12, {Objet("n", 227, 1, 1), Objet("m", 253, 4, 0)}, {4, 0, 10, 5, 0, 20}), kLue,
         [](const ImageQuelvar& i) {
             // The second interval has p0 0 and still gets (5 - 0) / (20 - 0) = 0.25. Its first
             // value moves past the 0.4 added before it.
             EXPECT_EQ(Valeurs(i, 8), (std::vector<double>{4, 0, 10, 0.4, 5, 0, 20, 0.25}));
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 5);
         }},
        {"a locus and a polygon keep their record numbers",
         [] {
             // The interval takes values 1 to 3 and adds one. The locus and the polygon name
             // records by their first value, and both must keep 2.
             auto f = Version(12);
             ObjetQvd polygone = Objet("p", 131, 2, 1);
             polygone.extra = {1, 1};
             f.objets = {Objet("n", 227, 1, 1), Objet("l", 141, 2, 1), polygone};
             f.valeurs = {4, 0, 10};
             f.lieux = {{1, 1, 0, 0}, {2, 2, 0, 0}};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             // Not shifted, although a value was added before slot 2, because for these codes the
             // number is a record number.
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 2);
             EXPECT_EQ(i.ObjetsQuelvar[3].PremiereValeur, 2);
         }},
        {"old codes before version 15", AnciensCodes(14), kLue,
         [](const ImageQuelvar& i) {
             // Each row of the table is checked against the object in the same place.
             for (std::size_t k = 0; k < std::size(kAnciensCodes); ++k) {
                 const auto& c = kAnciensCodes[k];
                 const auto& o = i.ObjetsQuelvar[k + 1];
                 // With 25 rows, the trace names the old code that failed.
                 SCOPED_TRACE(int(c.ancien));
                 EXPECT_EQ(o.Code, c.nouveau);
                 EXPECT_EQ((std::array<std::uint8_t, 4>{o.p[1], o.p[2], o.p[3], o.p[4]}), c.apres);
             }
         }},
        {"codes of version 15 stay", AnciensCodes(15), kLue,
         [](const ImageQuelvar& i) {
             // From version 15 no row is renumbered: every code stays as written and p1..p4 stay 1
             // to 4.
             for (std::size_t k = 0; k < std::size(kAnciensCodes); ++k) {
                 const auto& o = i.ObjetsQuelvar[k + 1];
                 EXPECT_EQ(o.Code, kAnciensCodes[k].ancien);
                 EXPECT_EQ((std::array<std::uint8_t, 4>{o.p[1], o.p[2], o.p[3], o.p[4]}),
                           (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
             }
         }},
        {"the axes of a version-0 file", test::EcritQvd(Version(0)), kLue,
         [](const ImageQuelvar& i) { Repere(i); }},
        {"record 0 is the origin whatever the file holds",
         [] {
             Octets o = Q17();
             // Record 0 starts at byte 32, so this is its code byte. Byte 32 + kNomObjet is its
             // name length and the next byte its first character.
             o[32 + 9] = 50;
             o[32 + kNomObjet] = 1;
             o[32 + kNomObjet + 1] = 'Z';
             return o;
         }(),
         kLue, [](const ImageQuelvar& i) { Repere(i); }},
        {"an old code in record 0",
         [] {
             Octets o = test::EcritQvd(Version(14));
             // Byte 33 + 9 is taken as record 0's code in this version-14 file. 4 is a code the
             // old-code table renumbers, and record 0 must still come out as the origin.
             o[33 + 9] = 4;
             return o;
         }(),
         kLue, [](const ImageQuelvar& i) { Repere(i); }},
        {"a version-15 old-style flag kept as the file holds it",
         [] {
             auto f = Version(15);
             // Version 15 still carries the flag, and the reader keeps 7 as it is.
             f.anciennes = 7;
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.CommandesAnciennes, 7); }},
        {"version 16 has no old-style flag", test::EcritQvd(Version(16)), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(i.CommandesAnciennes, 0); }},
        {"the header's framing, names and display bytes; the spare byte read past",
         [] {
             auto f = Version(17);
             // The last two reals come back as 200 - 160 = 40 and 150 - 100 = 50.
             f.cadrage = {30, -5, 200, 150};
             f.nomsPoints = 1;
             f.affichageRoxy = 2;
             f.objets = {Objet("A", 1)};
             auto o = test::EcritQvd(f);
             o[30] = 0xAB; // the spare byte after the two display bytes
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.CadrageQuelvar, (std::array<Real6, 4>{30, -5, 40, 50}));
             EXPECT_EQ(i.NomsPointsQuelvar, 1);
             EXPECT_EQ(i.AffichageRoxyQuelvar, 2);
             EXPECT_EQ(i.ObjetsQuelvar[1].Nom.view(), "A");
         }},
        {"every parameter byte and the code, the two unused bytes read past",
         [] {
             // A version-17 file as before, with record 1's fields overwritten one by one so each
             // can be traced to its place.
             Octets o = Q17();
             for (std::size_t k = 0; k < 9; ++k)
                 o[kObjet1V17 + k] = std::uint8_t(k + 1);
             o[kObjet1V17 + 9] = 61;
             // Offsets 12 and 13 get 0xFF. PremiereValeur must stay 1 and IndiceTexte 0, which
             // shows these bytes feed neither field.
             o[kObjet1V17 + 12] = 0xFF;
             o[kObjet1V17 + 13] = 0xFF;
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             const auto& a = i.ObjetsQuelvar[1];
             EXPECT_EQ(a.p, (std::array<std::uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
             EXPECT_EQ(a.Code, 61);
             EXPECT_EQ(a.PremiereValeur, 1);
             EXPECT_EQ(a.IndiceTexte, 0);
             EXPECT_EQ(a.Nom.view(), "A");
             EXPECT_EQ(i.Commentaire1.view(), "Hello");
         }},
        {"a style's name of two characters", AvecChampNom(1, {2, 'A', 'B', 0x00, 0x04, 'L'}), kLue,
         [](const ImageQuelvar& i) {
             // Two characters fill a styled name exactly. With a length of 4 the same field is
             // refused.
             EXPECT_EQ(i.ObjetsQuelvar[1].Nom.view(), "AB");
             EXPECT_EQ(i.ObjetsQuelvar[1].LettreStyle, 'L');
         }},
        {"a regular polygon of the other code whose sides are given by no object",
         [] {
             auto f = Version(17);
             // Code 133 with p[3] left at 0 reads one extra byte into record 3, as its first value
             // names.
             ObjetQvd p = Objet("p", 133, 3);
             p.extra = {6};
             f.objets = {p, Objet("Q", 1)};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.PolygonesQuelvar[3][0], 6);
             EXPECT_EQ(i.ObjetsQuelvar[2].Nom.view(), "Q");
         }},
        {"the codes next to the polygons have no record",
         [] {
             auto f = Version(17);
             // Codes 130 and 134 read no extra bytes, so "Q" is found right after them.
             f.objets = {Objet("e", 130, 0), Objet("r", 134, 0), Objet("Q", 1)};
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.ObjetsQuelvar[3].Nom.view(), "Q"); }},
        {"a locus of version 13 skipping its thirteen bytes",
         [] {
             auto f = Version(13);
             f.lieux = {{1, 0, 4, 10}};
             auto o = test::EcritQvd(f);
             // The text and short-text counts and the options flag end the file.
             const std::size_t marque = o.size() - 3 - 13;
             EXPECT_EQ(o[marque], 0x8E);
             o.erase(o.begin() + std::ptrdiff_t(marque), o.begin() + std::ptrdiff_t(marque + 13));
             // Marker 0x8D and a zero, then thirteen bytes of 0x55. Counts of 0 for texts and
             // short texts show that exactly thirteen were skipped and none was read as a count.
             Octets saut = {0x8D, 0};
             saut.insert(saut.end(), 13, 0x55);
             o.insert(o.begin() + std::ptrdiff_t(marque), saut.begin(), saut.end());
             return o;
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.LieuxQuelvar[1].a, 1);
             EXPECT_EQ(i.LieuxQuelvar[1].x, 0);
             EXPECT_EQ(i.NombreTextes, 0);
             EXPECT_EQ(i.NombreTextesCourts, 0);
         }},
        {"a short text's characters past fifteen are read past",
         [] {
             auto f = Version(7);
             // Twenty characters are written and only fifteen kept. "z" reading right shows the
             // other five were skipped.
             f.courts = {"abcdefghijklmnopqrst", "z"};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.NombreTextesCourts, 2);
             EXPECT_EQ(i.TextesCourts[1].view(), "abcdefghijklmno");
             EXPECT_EQ(i.TextesCourts[2].view(), "z");
         }},
        {"old files: a command of another kind gives no letters and stays as it is",
         [] {
             auto f = Version(11);
             f.objets = {Objet("A", 1), Objet("B", 1)};
             for (auto& o : f.objets) {
                 o.style = 1;
                 o.lettre = 'L';
             }
             f.commandes = {test::OrdreQvd('a', 0, {1, 2}, "MT")};
             // Byte 1 of the order changes to 1. The reader then applies no letters and must keep
             // the command exactly as written.
             f.commandes[0][1] = 1;
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(Lettres(i), "LL");
             auto attendue = test::OrdreQvd('a', 0, {1, 2}, "MT");
             attendue[1] = 1;
             EXPECT_EQ(i.CommandesQuelvar[1], attendue);
         }},
        {"old files: the last of two orders gives an object its letter",
         [] {
             auto f = Version(11);
             f.objets = {Objet("A", 1), Objet("B", 1)};
             for (auto& o : f.objets) {
                 o.style = 1;
                 o.lettre = 'L';
             }
             // Both orders start at step 2 and name object 2. Object 2 ends with T, the letter of
             // the second order.
             f.commandes = {test::OrdreQvd('a', 2, {2}, "M"), test::OrdreQvd('b', 2, {2}, "T")};
             return test::EcritQvd(f);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(Lettres(i), "LT");
             // Giving letters leaves the first command as written.
             EXPECT_EQ(i.CommandesQuelvar[1], test::OrdreQvd('a', 2, {2}, "M"));
         }},
        {"old files: only loci and curves drawn in T are drawn in c",
         [] {
             auto f = Version(11);
             // With letter T, the first four codes come out as c. The next five keep T, and the
             // last object's lowercase t is left as written.
             const std::pair<std::uint8_t, char> objets[] = {
                 {141, 'T'}, {155, 'T'}, {161, 'T'}, {177, 'T'}, {140, 'T'},
                 {156, 'T'}, {160, 'T'}, {178, 'T'}, {1, 'T'},   {161, 't'}};
             for (const auto& [code, lettre] : objets) {
                 ObjetQvd o = Objet("o", code, code == 141 ? 1 : 0);
                 o.style = 1;
                 o.lettre = lettre;
                 f.objets.push_back(o);
             }
             f.lieux = {{}};
             // No command, so the change of T to c depends only on code and letter.
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "ccccTTTTTt"); }},
        {"old files: an order from step 0 hides all its objects",
         StylesAnciens(11, 0, {3, 4}, "MM"), kLue,
         [](const ImageQuelvar& i) { EXPECT_EQ(Lettres(i), "ccNNT"); }},
        {"version 12 keeps its old-style counts",
         [] {
             auto f = Version(12);
             f.anciennes = 1;
             return test::EcritQvd(f);
         }(),
         kLue, [](const ImageQuelvar& i) { EXPECT_EQ(i.CommandesAnciennes, 1); }},
        {"an interval's own first value and those before it stay",
         Intervalle(12, {Objet("A", 1, 0, 1), Objet("n", 227, 2, 1), Objet("B", 1, 2, 1)},
                    {9, 4, 0, 10}),
         kLue,
         [](const ImageQuelvar& i) {
             // One value is added, (4 - 0) / (10 - 0) = 0.4, after the interval's values 2 to 4.
             // Objects whose first value is at or before the interval's, A at 0 and B at 2, keep
             // it.
             EXPECT_EQ(Valeurs(i, 5), (std::vector<double>{9, 4, 0, 10, 0.4}));
             EXPECT_EQ(i.ObjetsQuelvar[1].PremiereValeur, 0);
             EXPECT_EQ(i.ObjetsQuelvar[2].PremiereValeur, 2);
             EXPECT_EQ(i.ObjetsQuelvar[3].PremiereValeur, 2);
         }},
        {"an interval that fills the last user value",
         [] {
             // The interval takes values 1 to 3 (1, 0, 2) and all 1150 user slots are full. The
             // added value would need slot 1151, which the reader keeps for the axes, so it
             // returns TropGrande.
             std::vector<double> valeurs(1150, 1);
             valeurs[1] = 0;
             valeurs[2] = 2;
             return Intervalle(12, {Objet("n", 227, 1, 1)}, valeurs);
         }(),
         LectureQuelvar::TropGrande, aucune},
        {"an interval of the last user values but one",
         [] {
             // The interval takes values 1147 to 1149: 1, 0, 4. Its added value (1 - 0) / (4 - 0)
             // = 0.25 goes into slot 1150, the last one left.
             std::vector<double> valeurs(1149, 1);
             valeurs[1146] = 1;
             valeurs[1147] = 0;
             valeurs[1148] = 4;
             return Intervalle(12, {Objet("n", 227, 1147, 1)}, valeurs);
         }(),
         kLue,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.NombreValeursQuelvar, 1150);
             EXPECT_EQ(i.ValeursQuelvar[1150], 0.25);
             // The axis block from 1151 still holds what Repere expects after the value is added.
             EXPECT_EQ(i.ValeursQuelvar[1151], 0);
             EXPECT_EQ(i.ValeursQuelvar[1155], 1);
         }},
        {"a later version is read no further than its version byte", test::EcritQvd(Version(18)),
         LectureQuelvar::Refusee,
         [](const ImageQuelvar& i) {
             EXPECT_EQ(i.VersionQuelvar, 18);
             // Still the 0xCC fill: only the version byte was read, so no count or record was
             // written.
             EXPECT_EQ(i.NombreObjetsQuelvar, 0xCC);
             EXPECT_EQ(i.ObjetsQuelvar[0].Code, 0xCC);
         }},
        {"255 objects leave no room for the axes",
         [] {
             auto f = Version(17);
             // 255 objects, whatever the list holds. Records 252 and 253 belong to the axes, so
             // the reader refuses the file as too large.
             f.nombreObjets = 255;
             return test::EcritQvd(f);
         }(),
         LectureQuelvar::TropGrande, aucune},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Heap-allocated, since the image holds every value and object array.
        auto image = std::make_unique<ImageQuelvar>();
        // Every byte starts as 0xCC. A field the reader should set but does not shows up as 0xCC
        // instead of a chance zero.
        std::memset(static_cast<void*>(image.get()), 0xCC, sizeof *image);
        EXPECT_EQ(LitImageQuelvar(c.octets, *image), c.attendu);
        // Called after the result check, so a file that should be refused still shows which fields
        // the reader touched.
        c.verifie(*image);
    }
}

// The loader's side, as a caller of the engine sees it: the path it gets back,
// the figure it gets, what the user was shown or heard.
class ChargeurQuelvar : public test::TexteFigure {
protected:
    void SetUp() override {
        test::TexteFigure::SetUp();
        // The lambda captures nothing, so it counts through the static bips.
        Fenetres().MessageBeep = [](UINT) { ++bips; };
        bips = 0;
    }
    // Counts the process's open descriptors by listing /proc/self/fd. Both calls count the same
    // way, so a rise between them means the loader left descriptors open.
    static std::size_t Descripteurs() {
        return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                         std::filesystem::directory_iterator()));
    }
    // Inline static, so the capture-free beep hook can reach it.
    static inline int bips = 0;
};

TEST_F(ChargeurQuelvar, ChaqueFichierOuvert) {
    namespace fs = std::filesystem;
    const auto dossier = test::DossierVide("quelvar_chargeur_cas");
    // Writes the bytes and returns the path as a string, the form the cases store.
    auto ecrit = [&](const char* nom, const Octets& octets) {
        test::EcritFichierQvd(dossier / nom, octets);
        return (dossier / nom).string();
    };
    // A figure in text form with a .qvf name. The loader must not mistake it for a .qvd file
    // because ".qvd" appears earlier in the name.
    const std::string texte = "Figure Quelvar\r\nA point libre\r\nFin de la figure";
    const std::string lecture = ecrit("lecture.qvd", Q17());
    const Octets entier = Q17();
    // The 32-byte header and the first 8 bytes of record 0, so the file ends partway through the
    // first record.
    const Octets coupe(entier.begin(), entier.begin() + 40);
    // The file keeps read permission and loses write permission. After fifty opens its bytes are
    // compared with Q17 to show the loader never writes to it.
    fs::permissions(lecture,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct {
        const char* nom;
        std::string chemin;
        // When the loader refuses the file, it writes "NonQVD" into the path buffer the caller
        // passed.
        bool garde; // the caller keeps its path, else "NonQVD"
        int objets; // in the figure it gets
        // bips counts MessageBeep calls and boites the message boxes, each per open.
        int bips, boites;
        const char* message = nullptr; // the box's text, when one is checked
    } cas[] = {
        {"a sound file", ecrit("fig.qvd", Q17()), true, 9, 0, 0},
        {"a file only its owner may read", lecture, true, 9, 0, 0},
        {"a figure text whose name holds .qvd",
         ecrit("a.qvd.qvf", Octets(texte.begin(), texte.end())), true, 9, 0, 0},
        {"version 0, the first", ecrit("zero.qvd", test::EcritQvd(Version(0))), true, 8, 0, 0},
        {"version 18, the first refused", ecrit("dix-huit.qvd", test::EcritQvd(Version(18))), false,
         8, 0, 1, "Ce n'est pas une figure Quelvar Dos !"},
        {"a later version, the last byte value", ecrit("tard.qvd", {0xFF}), false, 8, 0, 1,
         "Ce n'est pas une figure Quelvar Dos !"},
        {"no such file", (dossier / "absent.qvd").string(), false, 8, 1, 0},
        {"an empty file", ecrit("vide.qvd", {}), false, 8, 0, 1},
        {"a version-17 file cut after its header", ecrit("coupe.qvd", coupe), false, 8, 0, 1,
         "Figure Quelvar Dos incompl\xE8te : le fichier est tronqu\xE9 !"},
    };
    // Taken before the first open, so the count at the end covers all 450 opens.
    const std::size_t avant = Descripteurs();
    // Fifty rounds, so a descriptor or figure kept per open builds up enough to change the count
    // at the end.
    for (int tour = 0; tour < 50; ++tour)
        for (const auto& c : cas) {
            SCOPED_TRACE(c.nom);
            // Boxes and beeps are cleared before each open, so the counts belong to this file
            // alone.
            Boites().clear();
            bips = 0;
            // The loader writes back into this buffer. Overflow::Refuse makes a path longer than
            // 255 fail here rather than be cut.
            auto chemin = core::CountedString<255>::from(c.chemin, core::Overflow::Refuse);
            KormilaFigure* f = CREEFIGUREQVSANSFENETRE(chemin.data());
            ASSERT_NE(f, nullptr);
            // The path buffer must hold either the path as given or "NonQVD", with no partial
            // write.
            EXPECT_EQ(chemin.view(), c.garde ? c.chemin : "NonQVD");
            EXPECT_EQ(f->CheminFigure.empty(), !c.garde);
            // The file with one point gives 9 objects. The empty version-0 file and every refused
            // file give 8.
            EXPECT_EQ(f->NombreObjets, c.objets);
            EXPECT_EQ(bips, c.bips);
            // A missing file only beeps. The other refused files show one box and make no beep.
            EXPECT_EQ(Boites().size(), std::size_t(c.boites));
            // The text is checked only where a row gives one. The empty file's box is counted but
            // its text is not checked.
            if (c.message && !Boites().empty()) {
                EXPECT_EQ(Boites()[0].texte, c.message);
                EXPECT_EQ(Boites()[0].legende, " Erreur !");
            }
            // Destroying each figure before the next open is what lets the descriptor count at the
            // end come back to its starting value.
            DETRUITFIGUREQV(&f);
        }
    EXPECT_EQ(Descripteurs(), avant);
    const Octets q17 = Q17();
    // After fifty opens the read-only file still holds exactly Q17's bytes.
    EXPECT_EQ(test::LitFichier(lecture), std::string(q17.begin(), q17.end()));
}

} // namespace
} // namespace kormila
