// Point names, hand-drawn dashes and erase-mode texts, drawn by the drawing layer.
#include <string>
#include <vector>

#include "gdi_fixture.h"
#include "view_fixture.h"
#include "win16/gdi_port.h"

namespace kormila {
namespace {

using test::FigureVue;

TEST(Names, SizeOfNamesWithIndexAndPrimes) {
    struct Cas {
        const char* nom;
        int cellules, demiHauteurs; // width in cells, height in half cells
    };
    for (const Cas& c : {Cas{"A", 1, 2}, Cas{"A1", 2, 3}, Cas{"A'", 2, 2}, Cas{"A'1", 2, 3},
                         Cas{"AB", 2, 3}, Cas{"A\"12", 3, 3}}) {
        std::int16_t w = 0, h = 0;
        TailleNom(c.nom, w, h);
        EXPECT_EQ(w, c.cellules * LARG()) << c.nom;
        EXPECT_EQ(h, HAUT() + (c.demiHauteurs == 3 ? HAUT() / 2 : 0)) << c.nom;
    }
}

TEST(Names, IndexIsDrawnLoweredOneCellRight) {
    Surface nom(60, 40), morceaux(60, 40);
    DessineNom(nom.dc, 5, 5, "A1", false, false, false);
    const auto a = core::CountedString<80>::from("A", core::Overflow::Cut);
    const auto un = core::CountedString<80>::from("1", core::Overflow::Cut);
    EMESSG(morceaux.dc, a.data(), 5, 5);
    // Half a line of 15 pixels is 7.5: the index's top is rounded to 13, not 12.
    ASSERT_EQ(HAUT(), 15);
    EMESSG(morceaux.dc, un.data(), 5 + LARG(), 13);
    EXPECT_EQ(difference(nom.fb, morceaux.fb), "");
    EXPECT_GT(nom.inked(), 0);
}

// In erase mode every style code goes, the first one too: a kept colour code
// would leave part of the old text on the screen.
TEST(Names, EraseModeStripsStyleCodesFromTheFirstPosition) {
    for (const char* texte : {"$Rab", "a$Rb", "$R$Cab"}) {
        Surface efface(80, 40), simple(80, 40);
        SETTEXTECOUL(efface.dc, 0);
        DessineNom(efface.dc, 5, 5, texte, false, false, true);
        std::string sans(texte);
        for (std::size_t k; (k = sans.find('$')) != std::string::npos;)
            sans.erase(k, 2);
        SETTEXTECOUL(simple.dc, 0);
        DessineNom(simple.dc, 5, 5, sans, false, false, false);
        EXPECT_EQ(difference(efface.fb, simple.fb), "") << texte;
    }
}

// The texts a painted name or display hands to the context, each as "text@x,y".
std::vector<std::string> Textes(HDC dc) {
    std::vector<std::string> t;
    for (const auto& appel : win16::RecordedCalls(dc)) {
        if (appel.rfind("TextOut ", 0) != 0)
            continue;
        const auto a = appel.find(' ', 8), b = appel.find(' ', a + 1);
        std::string texte = appel.substr(b + 2);
        texte.pop_back();
        t.push_back(texte + "@" + appel.substr(8, a - 8) + "," + appel.substr(a + 1, b - a - 1));
    }
    return t;
}

using Attendus = std::vector<std::string>;

TEST(Names, MoreSizesOfNames) {
    struct Cas {
        const char* nom;
        int w, h; // at size 0: cells of 8 by lines of 15
    };
    ASSERT_EQ(LARG(), 8);
    ASSERT_EQ(HAUT(), 15);
    for (const Cas& c :
         {Cas{"A\"", 16, 15}, Cas{"A\"1", 16, 22}, Cas{"AB12", 32, 22}, Cas{"A''", 16, 22},
          Cas{"", 0, 15}, Cas{"ABC", 24, 22}, Cas{"A'BC", 24, 22}}) {
        std::int16_t w = 0, h = 0;
        TailleNom(c.nom, w, h);
        EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{c.w, c.h})) << c.nom;
    }
    // The measure follows the size in force: cells of 7 by 10, of 14 by 18, then of 26 by 45.
    for (const auto& [taille, w, h] : {std::array<int, 3>{1, 14, 15}, std::array<int, 3>{3, 28, 27},
                                       std::array<int, 3>{4, 52, 67}}) {
        SETFONTTAILLEETTYPE(std::uint8_t(taille), 2);
        std::int16_t l = 0, t = 0;
        TailleNom("A1", l, t);
        EXPECT_EQ((std::array<int, 2>{l, t}), (std::array<int, 2>{w, h})) << taille;
    }
    SETFONTTAILLEETTYPE(0, 0);
}

// Names: the base, then the index a cell right and half a line lower, under a
// prime when there is one.
TEST(Names, WhereEachPieceOfANameGoes) {
    struct Cas {
        const char* nom;
        Attendus textes;
    };
    for (const Cas& c :
         {Cas{"A", {"A@100,50"}}, Cas{"A1", {"A@100,50", "1@108,58"}},
          Cas{"A'1", {"A@100,50", "'@108,50", "1@108,58"}}, Cas{"A'", {"A@100,50", "'@108,50"}},
          Cas{"AB12", {"A@100,50", "B@108,58", "1@116,58", "2@124,58"}}, Cas{"'", {"'@100,50"}},
          Cas{"A\"2", {"A@100,50", "\"@108,50", "2@108,58"}},
          Cas{"'A", {"'@100,50", "A@108,58"}}}) {
        HDC dc = win16::CreateRecordingDC();
        DessineNom(dc, 100, 50, c.nom, false, false, false);
        EXPECT_EQ(Textes(dc), c.textes) << c.nom;
        DeleteDC(dc);
    }
    // Only 80 characters of a text are taken.
    HDC dc = win16::CreateRecordingDC();
    DessineNom(dc, 0, 0, std::string(100, 'x'), false, false, false);
    EXPECT_EQ(Textes(dc).size(), 80u);
    DeleteDC(dc);
}

// A new line ("$$") stays one even before a colour letter: its second line is
// painted over like the first.
TEST(Names, EraseModeKeepsCodesThatAreNotColours) {
    struct Cas {
        const char* efface;
        const char* tel;
    };
    for (const Cas& c :
         {Cas{"a$Rb$Bc$Nd$nE", "ab$Bc$NdE"}, Cas{"$$r", "$$r"}, Cas{"a$$rb", "a$$rb"},
          Cas{"a$$$rb", "a$$b"}, Cas{"a$r$k", "a"}, Cas{"x$ry", "xy"}, Cas{"ab$", "ab$"},
          Cas{"x$ay$Dz", "x$ay$Dz"}, Cas{"$C$K$P$Q$R$V$Y$b$c$k$n$p$q$r$v$yz", "z"}}) {
        Surface efface(200, 40), simple(200, 40);
        SETTEXTECOUL(efface.dc, 0);
        DessineNom(efface.dc, 5, 5, c.efface, true, false, true);
        SETTEXTECOUL(simple.dc, 0);
        DessineNom(simple.dc, 5, 5, c.tel, true, false, false);
        EXPECT_EQ(difference(efface.fb, simple.fb), "") << c.efface;
    }
    // Outside erase mode the codes stay: the label's "y" is red.
    Surface peint(200, 60), attendu(200, 60);
    SETTEXTECOUL(peint.dc, 0);
    DessineNom(peint.dc, 80, 30, "x$ry", true, false, false);
    const auto texte = core::CountedString<255>::from("x$ry", core::Overflow::Cut);
    SETTEXTECOUL(attendu.dc, 0);
    EXPFORM(attendu.dc, texte.data(), 10.0, 2.0);
    EXPECT_EQ(difference(peint.fb, attendu.fb), "");
    EXPECT_GT(peint.inked() - peint.count(0x000000), 0) << "coloured pixels";
}

// Each kind of display laid out from its corner at (10, 5), with the size the
// painter leaves in its record.
TEST(Names, DisplaysLaidOutByKind) {
    struct Cas {
        std::uint8_t code;
        const char *nom1, *nom2, *nom3, *repere, *valeur;
        Attendus textes;
        int largeur, hauteur;
    };
    const Cas cas[] = {
        {96, "a", "", "", "", "3.5", {"a@10,5", ":@18,5", "3@26,5", ".@34,5", "5@42,5"}, 40, 15},
        {96, "a", "", "", "", " *", {"a@10,5", ":@18,5", " @26,5", "*@34,5"}, 32, 15},
        {96, "a1", "", "", "", "3", {"a@10,5", "1@18,13", ":@26,5", "3@34,5"}, 32, 22},
        {97,
         "M",
         "",
         "",
         "",
         "(1,2)",
         {"M@10,5", "(@18,5", "1@26,5", ",@34,5", "2@42,5", ")@50,5"},
         48,
         15},
        {97, "M", "", "", "R", "1", {"M@10,5", "/@18,5", "R@26,5", ":@34,5", "1@42,5"}, 40, 15},
        {98,
         "A",
         "B",
         "",
         "",
         "5",
         {"(@10,5", "A@18,5", "B@26,5", ")@34,5", ":@42,5", "5@50,5"},
         48,
         15},
        {98, "d", "", "", "R", "5", {"d@10,5", "/@18,5", "R@26,5", ":@34,5", "5@42,5"}, 40, 15},
        {99,
         "A",
         "B",
         "",
         "",
         "5",
         {"(@10,5", "A@18,5", "B@26,5", ")@34,5", ":@42,5", "5@50,5"},
         48,
         15},
        {174,
         "A",
         "B",
         "",
         "u",
         "3",
         {"A@10,5", "B@18,5", "/@26,5", "u@34,5", ":@42,5", "3@50,5"},
         48,
         15},
        {175,
         "A",
         "B",
         "C",
         "",
         "3",
         {"A@10,5", "i@18,5", "r@26,5", "e@34,5", " @42,5", "d@50,5", "e@58,5", " @66,5", "A@74,5",
          "B@82,5", "C@90,5", ":@98,5", "3@106,5"},
         104,
         22},
        {176,
         "A",
         "B",
         "C",
         "",
         "4",
         {"A@10,5", "n@18,5", "g@26,5", "l@34,5", "e@42,5", " @50,5", "A@58,5", "B@66,5", "C@74,5",
          ":@82,5", "4@90,5"},
         88,
         15},
        {176,
         "A1",
         "B",
         "C",
         "",
         "4",
         {"A@10,5", "n@18,5", "g@26,5", "l@34,5", "e@42,5", " @50,5", "A@58,5", "1@66,13", "B@74,5",
          "C@82,5", ":@90,5", "4@98,5"},
         96,
         22},
        {98,
         "A",
         "B",
         "",
         "R",
         "V",
         {"(@10,5", "A@18,5", "B@26,5", ")@34,5", "/@42,5", "R@50,5", ":@58,5", "V@66,5"},
         64,
         15},
        {98, "d", "", "", "", "5", {"d@10,5", ":@18,5", "5@26,5"}, 24, 15},
        {175,
         "A",
         "B",
         "C",
         "u",
         "3",
         {"A@10,5", "i@18,5", "r@26,5", "e@34,5", " @42,5", "d@50,5", "e@58,5", " @66,5", "A@74,5",
          "B@82,5", "C@90,5", "/@98,5", "u@106,5", ":@114,5", "3@122,5"},
         120,
         22},
        // An angle has no frame: its frame name is not shown.
        {176,
         "A",
         "B",
         "C",
         "R",
         "4",
         {"A@10,5", "n@18,5", "g@26,5", "l@34,5", "e@42,5", " @50,5", "A@58,5", "B@66,5", "C@74,5",
          ":@82,5", "4@90,5"},
         88,
         15},
        // A prime takes a cell and lowers nothing.
        {96, "a'", "", "", "", "3", {"a@10,5", "'@18,5", ":@26,5", "3@34,5"}, 32, 15},
        // Values other than texts' are plain text, never a formula nor a styled text.
        {96, "a", "", "", "", "x^2", {"a@10,5", ":@18,5", "x@26,5", "^@34,5", "2@42,5"}, 40, 15},
        {96, "a", "", "", "", "b$r", {"a@10,5", ":@18,5", "b@26,5", "$@34,5", "r@42,5"}, 40, 15},
    };
    for (const Cas& c : cas) {
        FigureVue f;
        f->HauteurZoneAffichages = 60;
        const int k = f.Ajoute(8, 115, "k", {2.5});
        const int i = f.Ajoute(17, c.code, "", {10, 5, 1}, {k});
        f.Prepare();
        auto& a = f->TableDessins->Dessins[std::size_t(i)]->as<DessinAffichage>();
        const auto nom = [](const char* n) {
            return core::CountedString<4>::from(n, core::Overflow::Cut);
        };
        a.X = 10, a.Y = 5;
        a.Nom1 = nom(c.nom1), a.Nom2 = nom(c.nom2), a.Nom3 = nom(c.nom3),
        a.NomRepere = nom(c.repere);
        a.TexteValeur = core::CountedString<80>::from(c.valeur, core::Overflow::Cut);
        a.HauteurTotale = 99; // the painter sets it afresh
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        PeintObjet(*f, i);
        f->ContexteDessin = nullptr;
        EXPECT_EQ(Textes(dc), c.textes) << int(c.code) << " " << c.nom1;
        EXPECT_EQ((std::array<int, 2>{a.LargeurTotale, a.HauteurTotale}),
                  (std::array<int, 2>{c.largeur, c.hauteur}))
            << int(c.code) << " " << c.nom1;
        DeleteDC(dc);
    }
    // A text display keeps the size it was built with: the painter leaves it.
    FigureVue f;
    f->HauteurZoneAffichages = 60;
    const int i = f.Ajoute(17, 178, "t1 Aire = ", {10, 5});
    f.Prepare();
    auto& a = f->TableDessins->Dessins[std::size_t(i)]->as<DessinAffichage>();
    a.LargeurTotale = 77, a.HauteurTotale = 33;
    HDC dc = win16::CreateRecordingDC();
    f->ContexteDessin = dc;
    PeintObjet(*f, i);
    f->ContexteDessin = nullptr;
    EXPECT_FALSE(Textes(dc).empty());
    DeleteDC(dc);
    EXPECT_EQ((std::array<int, 2>{a.LargeurTotale, a.HauteurTotale}), (std::array<int, 2>{77, 33}));
}

// Thick lines paint names at size 3 and displays at size 4, and put size 0
// back after each object; a scaled paint moves a display's x only, and drops a
// name by where its scaled anchor falls.
TEST(Names, ThickScaledAndClippedTexts) {
    FigureVue f;
    f->HauteurZoneAffichages = 60;
    const int k = f.Ajoute(8, 115, "k", {2.5});
    const int af = f.Ajoute(17, 96, "", {10, 5, 1}, {k});
    const int p = f.Ajoute(1, 1, "A1", {0, 0}, {}, kStyleEpais);
    f.Prepare();
    auto& a = f->TableDessins->Dessins[std::size_t(af)]->as<DessinAffichage>();
    auto& pt = f->TableDessins->Dessins[std::size_t(p)]->as<DessinPoint>();
    const auto peint = [&](int i) {
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        PeintObjet(*f, i);
        f->ContexteDessin = nullptr;
        auto t = Textes(dc);
        DeleteDC(dc);
        return t;
    };
    const auto place = [&](int x, int y, int xNom, int yNom) {
        pt.X = std::int16_t(x), pt.Y = std::int16_t(y), pt.XNom = std::int16_t(xNom),
        pt.YNom = std::int16_t(yNom);
    };
    a.X = 10, a.Y = 5;
    a.Nom1 = core::CountedString<4>::from("a", core::Overflow::Cut);
    a.TexteValeur = core::CountedString<80>::from("3.5", core::Overflow::Cut);
    place(100, 100, 100, 50);

    f->TraitsEpais = true;
    EXPECT_EQ(peint(af), (Attendus{"a@10,5", ":@36,5", "3@62,5", ".@88,5", "5@114,5"}));
    EXPECT_EQ((std::array<int, 2>{a.LargeurTotale, a.HauteurTotale}),
              (std::array<int, 2>{130, 45}));
    EXPECT_EQ((std::array<int, 2>{LARG(), HAUT()}), (std::array<int, 2>{8, 15})) << "size 0 again";
    EXPECT_EQ(peint(p), (Attendus{"A@100,50", "1@114,59"}));
    EXPECT_EQ((std::array<int, 2>{LARG(), HAUT()}), (std::array<int, 2>{8, 15}));
    // The big bit makes only a label big: a name stays at size 3.
    f->ObjetsFigure[std::size_t(p)].StyleObjet |= kStyleRempli;
    f->TableDessins->Dessins[std::size_t(p)]->Style |= kStyleRempli;
    EXPECT_EQ(peint(p), (Attendus{"A@100,50", "1@114,59"}));
    f->TraitsEpais = false;

    auto& m = Peinture();
    m.EchelleActive = true;
    m.FacteurEchelle = 2;
    EXPECT_EQ(peint(af), (Attendus{"a@20,5", ":@28,5", "3@36,5", ".@44,5", "5@52,5"}));
    EXPECT_EQ(a.LargeurTotale, 40);
    EXPECT_TRUE(m.EchelleActive) << "put back after the display";
    {
        // A text display's corner is scaled like the others'.
        FigureVue g; // sets the painter afresh
        m.EchelleActive = true;
        m.FacteurEchelle = 2;
        g->HauteurZoneAffichages = 60;
        const int t = g.Ajoute(17, 178, "t1 Aire = ", {10, 5});
        g.Prepare();
        auto& r = g->TableDessins->Dessins[std::size_t(t)]->as<DessinAffichage>();
        r.X = 10, r.Y = 5, r.HautMin = 0;
        HDC dc = win16::CreateRecordingDC();
        g->ContexteDessin = dc;
        PeintObjet(*g, t);
        g->ContexteDessin = nullptr;
        const auto textes = Textes(dc);
        DeleteDC(dc);
        ASSERT_FALSE(textes.empty());
        EXPECT_EQ(textes.front(), "A@20,5");
    }

    m.DecoupageLogiciel = true;
    f->TableDessins->ZoneFigure = {0, 0, 100, 100}; // a point's clip
    struct Cas {
        bool imprime;
        int x, y, xNom, yNom;
        Attendus textes;
    };
    // On screen the name's own corner is scaled and tested; printed, the point is,
    // and the name keeps its offset from it unscaled.
    // Only the anchor is tested: the offset may carry the name out of the clip.
    for (const Cas& c :
         {Cas{false, 0, 0, 60, 10, {}}, Cas{false, 0, 0, 40, 10, {"A@80,20", "1@88,28"}},
          Cas{true, 40, 10, 70, 5, {"A@110,15", "1@118,23"}}, Cas{true, 60, 10, 30, 10, {}},
          Cas{true, 40, 10, 80, 10, {"A@120,20", "1@128,28"}}}) {
        f->ImpressionEnCours = c.imprime;
        place(c.x, c.y, c.xNom, c.yNom);
        EXPECT_EQ(peint(p), c.textes) << c.imprime << " " << c.xNom;
    }
    f->ImpressionEnCours = false;
    // Unscaled, the name's corner is tested as it is.
    m.EchelleActive = false;
    place(0, 0, 60, 10);
    EXPECT_EQ(peint(p), (Attendus{"A@60,10", "1@68,18"}));
    // Computed clipping leaves out a display lower than the band can hold.
    f->HauteurZoneAffichages = 40;
    m.EchelleActive = false;
    a.Y = 25;
    EXPECT_EQ(peint(af).size(), 5u) << "40 - 15 is not below 25";
    a.Y = 26;
    a.LargeurTotale = 123, a.HauteurTotale = 45;
    EXPECT_TRUE(peint(af).empty());
    EXPECT_EQ((std::array<int, 2>{a.LargeurTotale, a.HauteurTotale}), (std::array<int, 2>{123, 45}))
        << "a display left out keeps its size";
    // With thick lines the band must hold a line of the larger size.
    f->TraitsEpais = true;
    a.Y = 1;
    EXPECT_TRUE(peint(af).empty()) << "40 - 45 is below 1";
    f->TraitsEpais = false;
    m = ModesPeinture{};
}

// A text display: its fixed text, then its value at the fixed text's width,
// both formulas raised by HautMin; thick lines draw both at size 4 type 2. In
// erase mode only a changed value is painted over, without its colour codes.
TEST(Names, TextDisplaysAreFormulasAtTheirCorner) {
    FigureVue f;
    f->HauteurZoneAffichages = 40;
    const int i = f.Ajoute(17, 178, "t1 L= ", {10, 5});
    f.Prepare();
    auto& a = f->TableDessins->Dessins[std::size_t(i)]->as<DessinAffichage>();
    const auto texte = [](const char* t) {
        return core::CountedString<80>::from(t, core::Overflow::Cut);
    };
    const auto textOut = [](HDC dc) {
        std::string t;
        for (const auto& appel : win16::RecordedCalls(dc))
            if (appel.rfind("TextOut ", 0) == 0)
                t += appel + "\n";
        DeleteDC(dc);
        return t;
    };
    struct Formule {
        const char* texte;
        int x;
    };
    // What the formulas alone draw at row (Y - HautMin) / HAUT.
    const auto formules = [&](std::initializer_list<Formule> fs, bool epais) {
        HDC dc = win16::CreateRecordingDC();
        if (epais)
            SETFONTTAILLEETTYPE(4, 2);
        for (const auto& x : fs) {
            const auto t = core::CountedString<255>::from(x.texte, core::Overflow::Cut);
            if (epais)
                EXPFORMTAILLETYPCOL(dc, t.data(), Real6(x.x) / LARG(), 15.0 / HAUT(), 4, 2,
                                    COULEURTEXTE());
            else
                EXPFORM(dc, t.data(), Real6(x.x) / LARG(), 15.0 / HAUT());
        }
        if (epais)
            SETFONTTAILLEETTYPE(0, 0);
        return textOut(dc);
    };
    const auto peint = [&](bool efface, DessinObjet* attente) {
        HDC dc = win16::CreateRecordingDC();
        f->ContexteDessin = dc;
        f->TableDessins->DessinEnPlace = efface;
        DessinEnAttente = attente;
        PeintObjet(*f, i);
        DessinEnAttente = nullptr;
        f->TableDessins->DessinEnPlace = false;
        f->ContexteDessin = nullptr;
        return textOut(dc);
    };
    struct Cas {
        const char *fixe, *valeur;
        bool epais;
        std::initializer_list<Formule> attendu;
    };
    for (const Cas& c : {Cas{"L= ", "\\x\\", false, {{"L= ", 10}, {"\\x\\", 50}}},
                         Cas{"", "\\x\\", false, {{"\\x\\", 50}}},
                         Cas{"L= ", "\\x\\", true, {{"L= ", 10}, {"\\x\\", 50}}}}) {
        a.X = 10, a.Y = 5, a.HautMin = -10, a.LargeurTexte = 40;
        a.TexteFixe = texte(c.fixe), a.TexteValeur = texte(c.valeur);
        f->TraitsEpais = c.epais;
        const auto attendu = formules(c.attendu, c.epais);
        EXPECT_NE(attendu, "");
        EXPECT_EQ(peint(false, nullptr), attendu) << c.fixe << " " << c.epais;
        f->TraitsEpais = false;
    }
    a.TexteFixe = texte("L= "), a.TexteValeur = texte("a$rb");
    DessinObjet nouveau = *f->TableDessins->Dessins[std::size_t(i)];
    nouveau.as<DessinAffichage>().TexteValeur = texte("c");
    EXPECT_EQ(peint(true, &nouveau), formules({{"ab", 50}}, false)) << "the old value only";
    nouveau.as<DessinAffichage>().TexteValeur = a.TexteValeur;
    EXPECT_EQ(peint(true, &nouveau), "") << "an unchanged value";
}

// A shown label is a formula: at size 4 type 2 when thick and big (style bit
// 13), size 3 type 2 when thick only, and the plain formula at size 0 otherwise.
TEST(Names, LabelsAreFormulasSizedByThickLinesAndTheBigBit) {
    struct Cas {
        bool epais, grand;
        int taille; // 0: the plain formula
    };
    for (const Cas& c : {Cas{true, true, 4}, Cas{true, false, 3}, Cas{false, true, 0}}) {
        FigureVue f;
        const int p = f.Ajoute(1, 1, "A", {0, 0}, {}, c.grand ? kStyleRempli : 0);
        f.Prepare();
        auto& pt = f->TableDessins->Dessins[std::size_t(p)]->as<DessinPoint>();
        pt.X = 20, pt.Y = 20, pt.XNom = 60, pt.YNom = 40;
        pt.AvecLibelle = true;
        pt.Texte = core::CountedString<80>::from("AB^2", core::Overflow::Cut);
        f->TraitsEpais = c.epais;
        Surface peint(300, 200), attendu(300, 200);
        f->ContexteDessin = peint.dc;
        PeintObjet(*f, p);
        f->ContexteDessin = nullptr;
        const auto texte = core::CountedString<255>::from("AB^2", core::Overflow::Cut);
        SETTEXTECOUL(attendu.dc, 0);
        if (c.taille) {
            SETFONTTAILLEETTYPE(std::uint8_t(c.taille), 2);
            EXPFORMTAILLETYPCOL(attendu.dc, texte.data(), 60.0 / LARG(), 40.0 / HAUT(),
                                std::uint8_t(c.taille), 2, COULEURTEXTE());
            SETFONTTAILLEETTYPE(0, 0);
        } else {
            EXPFORM(attendu.dc, texte.data(), 60.0 / LARG(), 40.0 / HAUT());
        }
        EXPECT_EQ(difference(peint.fb, attendu.fb), "") << c.taille;
        EXPECT_GT(peint.inked(), 0);
    }
}

TEST(Names, HandDrawnDashes) {
    struct Cas {
        int x2;
        const char* rang;
    };
    for (const Cas& c : {Cas{30, "###......###......###......###"}, Cas{2, "##............................"},
                         Cas{14, "###......###.................."}}) {
        Surface s(30, 3);
        TraitTirete(s.dc, 0, 1, c.x2, 1);
        EXPECT_EQ(s.picture(0, 1, 30, 2)[0], c.rang) << c.x2;
    }
}

} // namespace
} // namespace kormila
