// A figure and a figure text printed to PDF and read back as pictures.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "dans_modal.h"
#include "editeur_texte.h"
#include "host_testing/command_output.h"
#include "host_testing/print_server.h"
#include "impression.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"

namespace quelvix {
namespace {

using host::testing::CommandOutput;

// One page of a PDF at 300 dots an inch (the printer's own resolution), grey.
struct Page {
    int largeur = 0, hauteur = 0;
    std::vector<unsigned char> gris;
    bool encre(int x, int y) const {
        return gris[std::size_t(y) * std::size_t(largeur) + std::size_t(x)] < 128;
    }
    // Runs of inked rows: each a printed line.
    std::vector<std::pair<int, int>> Bandes() const {
        std::vector<std::pair<int, int>> b;
        for (int y = 0; y < hauteur; ++y) {
            bool ligne = false;
            for (int x = 0; x < largeur && !ligne; ++x)
                ligne = encre(x, y);
            if (ligne && (b.empty() || b.back().second != y - 1))
                b.push_back({y, y});
            else if (ligne)
                b.back().second = y;
        }
        return b;
    }
    // The leftmost and rightmost ink between two rows (-1 when none).
    std::pair<int, int> Etendue(int y0, int y1) const {
        int g = -1, d = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < largeur; ++x)
                if (encre(x, y)) {
                    if (g < 0 || x < g)
                        g = x;
                    d = std::max(d, x);
                }
        return {g, d};
    }
};

Page LitPage(const std::string& pdf, int numero, const std::string& image) {
    Page p;
    CommandOutput("pdftoppm -r 300 -gray -f " + std::to_string(numero) + " -l " +
                  std::to_string(numero) + " -singlefile '" + pdf + "' '" + image + "'");
    std::ifstream f(image + ".pgm", std::ios::binary);
    std::string magie;
    int maxi = 0;
    f >> magie >> p.largeur >> p.hauteur >> maxi;
    f.get();
    p.gris.resize(std::size_t(p.largeur) * std::size_t(p.hauteur));
    f.read(reinterpret_cast<char*>(p.gris.data()), std::streamsize(p.gris.size()));
    if (!f)
        p.largeur = p.hauteur = 0;
    return p;
}

int NombrePagesPdf(const std::string& pdf) {
    const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>&1");
    const auto k = info.find("Pages:");
    return k == std::string::npos ? 0 : std::stoi(info.substr(k + 6));
}

class Impression : public test::Programme {
protected:
    std::string Pdf(const std::string& nom) { return (dossier / nom).string(); }

    // While action runs: the print dialog's OK, then in the dialog that names
    // the PDF file the name given (empty: as proposed) and its OK. What that
    // dialog proposed.
    std::string RepondImpression(const std::function<void()>& action, const std::string& nom) {
        std::string propose;
        test::DansModal::Joue(
            *display, action,
            {[&] {
                 // The print dialog (the print options box bears its caption too).
                 char bouton[32] = {};
                 GetDlgItemText(GetActiveWindow(), 106, bouton, sizeof bouton);
                 if (std::string(bouton) != "&Configurer...")
                     return false;
                 display->key(host::scan::Enter);
                 return true;
             },
             [&] {
                 HWND d = GetActiveWindow();
                 char texte[1024] = {};
                 GetWindowText(d, texte, sizeof texte);
                 if (std::string(texte) != "Imprimer dans un fichier")
                     return false;
                 GetDlgItemText(d, 101, texte, sizeof texte);
                 propose = texte;
                 if (!nom.empty())
                     SetDlgItemText(d, 101, nom.c_str());
                 display->key(host::scan::Enter);
                 return true;
             }});
        return propose;
    }
};

TEST_F(Impression, AFigurePrintsOnOnePageWithinItsMargins) {
    Demarre({Ecrit("carre.qvf", test::kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Imprimante, nullptr);
    EXPECT_EQ(f->Impression->title, "carre");
    // The print options first, in the input box; its Ok prints.
    Commande(210);
    BoiteDeSaisie* b = f->BoiteSaisie;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f->FigureFenetre->CommandeEnCours, 210);
    EXPECT_FALSE(std::filesystem::exists(Pdf("carre.pdf")));
    b->ChampsLignes[1]->SetText("10"); // millimetres a unit
    RECT r{};
    GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    display->key(host::scan::Enter); // the print dialog
    display->key(host::scan::Enter); // the PDF file, beside the figure
    win16::RunUntilIdle();
    EXPECT_EQ(f->BoiteSaisie, nullptr);
    EXPECT_EQ(f->Imprimante->error, 0);
    EXPECT_EQ(f->Imprimante->output, Pdf("carre.pdf"));
    EXPECT_FALSE(f->FigureFenetre->ImpressionEnCours || f->FigureFenetre->FenetreModale);
    ASSERT_EQ(NombrePagesPdf(Pdf("carre.pdf")), 1);
    const Page page = LitPage(Pdf("carre.pdf"), 1, Pdf("carre"));
    ASSERT_GT(page.largeur, 0);
    const auto [gauche, droite] = page.Etendue(0, page.hauteur - 1);
    ASSERT_GE(gauche, 0) << "nothing printed";
    EXPECT_GE(gauche, page.largeur / 20 - 2);
    EXPECT_LE(droite, page.largeur - page.largeur / 20 + 2);
}

// Where the printed page puts a point of the figure window: the drawing area
// (the whole client area, one pixel more across) is printed the asked width
// wide, from the page's 5% margin.
struct MiseEnPage {
    double largeurMm;      // the asked width
    int largeurZone;       // drawing-area pixels across
    double pointsParMm;    // of the rendered page
    double margeX, margeY; // in millimetres
    std::pair<int, int> Place(double px, double py) const {
        const double k = largeurMm / largeurZone;
        return {int(std::lround((margeX + px * k) * pointsParMm)),
                int(std::lround((margeY + py * k) * pointsParMm))};
    }
};

// A rendered page at 150 dots an inch, A4.
constexpr int kPoints = 150;

class ImpressionFigureEntiere : public Impression {
protected:
    // Fichier > Imprimer with the width asked in the print options, the print
    // dialog accepted; false when the options did not go.
    bool LanceImpression(const std::string& largeur) {
        FenetreFigure* f = Active();
        EXPECT_NE(f, nullptr);
        if (!f)
            return false;
        Commande(210);
        BoiteDeSaisie* b = f->BoiteSaisie;
        EXPECT_NE(b, nullptr);
        if (!b)
            return false;
        b->ChampsLignes[1]->SetText(largeur.c_str());
        RECT r{};
        GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
        ok = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return true;
    }
    // The options' OK, which prints.
    void Valide() {
        display->click(ok.x, ok.y);
        win16::RunUntilIdle();
    }
    POINT ok{};
    // Prints the active figure into a PDF file beside it with the width asked;
    // the page as rendered, or none when nothing printed.
    Page Imprime(const std::string& largeur, const std::string& nom) {
        if (!LanceImpression(largeur))
            return {};
        RepondImpression([&] { Valide(); }, nom + ".pdf"); // beside the figure
        if (!std::filesystem::exists(Pdf(nom + ".pdf")))
            return {};
        EXPECT_EQ(NombrePagesPdf(Pdf(nom + ".pdf")), 1);
        return Rendu(Pdf(nom + ".pdf"), Pdf(nom));
    }
    // The first page of a PDF at 150 dots an inch.
    static Page Rendu(const std::string& pdf, const std::string& image) {
        Page p;
        CommandOutput("pdftoppm -r " + std::to_string(kPoints) + " -gray -singlefile '" + pdf +
                      "' '" + image + "'");
        std::ifstream in(image + ".pgm", std::ios::binary);
        std::string magie;
        int maxi = 0;
        in >> magie >> p.largeur >> p.hauteur >> maxi;
        in.get();
        p.gris.resize(std::size_t(p.largeur) * std::size_t(p.hauteur));
        in.read(reinterpret_cast<char*>(p.gris.data()), std::streamsize(p.gris.size()));
        if (!in)
            p.largeur = p.hauteur = 0;
        return p;
    }
    MiseEnPage Mise(double largeurMm) {
        return {largeurMm, Active()->FigureFenetre->LargeurFenetre + 1, kPoints / 25.4, 0.05 * 210,
                0.05 * 297};
    }
    // Ink within two rendered dots of a place.
    static bool EncreVers(const Page& p, std::pair<int, int> c) {
        for (int y = c.second - 2; y <= c.second + 2; ++y)
            for (int x = c.first - 2; x <= c.first + 2; ++x)
                if (x >= 0 && y >= 0 && x < p.largeur && y < p.hauteur && p.encre(x, y))
                    return true;
        return false;
    }
    // Ink all along the window pixels from a to b, away from the ends.
    void SegmentImprime(const Page& p, const MiseEnPage& m, POINT a, POINT b,
                        const std::string& nom) {
        for (double t = 0.15; t < 0.9; t += 0.1)
            EXPECT_TRUE(EncreVers(p, m.Place(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y))))
                << nom << " at " << t;
    }
    // The printed frame: its columns and rows of ink from end to end of it.
    struct Cadre {
        int gauche = -1, droite = -1, haut = -1, bas = -1;
    };
    static Cadre CadreImprime(const Page& p) {
        Cadre c;
        auto colonne = [&](int x) {
            int n = 0;
            for (int y = 0; y < p.hauteur; ++y)
                n += p.encre(x, y);
            return n;
        };
        auto ligne = [&](int y) {
            int n = 0;
            for (int x = 0; x < p.largeur; ++x)
                n += p.encre(x, y);
            return n;
        };
        // A side of the frame is a long run of ink; the figure's lines are shorter.
        const int longue = p.largeur / 4;
        for (int x = 0; x < p.largeur; ++x)
            if (colonne(x) > longue) {
                if (c.gauche < 0)
                    c.gauche = x;
                c.droite = x;
            }
        for (int y = 0; y < p.hauteur; ++y)
            if (ligne(y) > longue) {
                if (c.haut < 0)
                    c.haut = y;
                c.bas = y;
            }
        return c;
    }
    // The frame is the asked width within a millimetre, from the margin, and
    // on the page; nothing is inked outside it.
    void CadreAuLarge(const Page& p, const MiseEnPage& m) {
        const Cadre c = CadreImprime(p);
        ASSERT_GE(c.gauche, 0) << "no frame";
        EXPECT_NEAR((c.droite - c.gauche) / m.pointsParMm, m.largeurMm, 1.0);
        EXPECT_NEAR(c.gauche / m.pointsParMm, m.margeX, 0.5);
        EXPECT_NEAR(c.haut / m.pointsParMm, m.margeY, 0.5);
        EXPECT_LT(c.droite, p.largeur - 1);
        EXPECT_LT(c.bas, p.hauteur - 1);
        int dehors = 0;
        for (int y = 0; y < p.hauteur; ++y)
            for (int x = 0; x < p.largeur; ++x)
                if (p.encre(x, y) &&
                    (x < c.gauche - 1 || x > c.droite + 1 || y < c.haut - 1 || y > c.bas + 1))
                    ++dehors;
        EXPECT_EQ(dehors, 0);
    }
    // The triangle and its circumcircle of the example, where their values put them.
    void ExempleImprime(const Page& p, const MiseEnPage& m) {
        const Figure& f = *Active()->FigureFenetre;
        const POINT a = PixelPoint(f, ObjetNomme(f, "A")), b = PixelPoint(f, ObjetNomme(f, "B")),
                    q = PixelPoint(f, ObjetNomme(f, "P"));
        SegmentImprime(p, m, a, b, "[AB]");
        SegmentImprime(p, m, b, q, "[BP]");
        SegmentImprime(p, m, q, a, "[PA]");
        const int c = ObjetNomme(f, "c");
        ASSERT_NE(c, 0);
        const double cx = ValeurObjet(f, c, 1) * f.Echelle + f.OrigineX;
        const double cy = f.OrigineY - ValeurObjet(f, c, 2) * f.Echelle;
        const double r = ValeurObjet(f, c, 3) * f.Echelle;
        for (int k = 0; k < 12; ++k) {
            const double t = k * 3.14159265 / 6 + 0.2;
            EXPECT_TRUE(EncreVers(p, m.Place(cx + r * std::cos(t), cy - r * std::sin(t))))
                << "circle at " << k;
        }
        // The circle's centre, off every line, is blank.
        EXPECT_FALSE(EncreVers(p, m.Place(cx + r / 2, cy + r / 2)));
    }
    std::string Exemple() {
        std::ifstream in(std::string(QUELVIX_SOURCES) + "/quelvix/resources/exemple.qvf",
                         std::ios::binary);
        return Ecrit("exemple.qvf", {std::istreambuf_iterator<char>(in), {}});
    }
};

TEST_F(ImpressionFigureEntiere, TheFigurePrintsAtTheAskedWidthWhereItsValuesPutIt) {
    Demarre({Exemple()});
    const Page p = Imprime("150", "exemple");
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    const MiseEnPage m = Mise(150);
    CadreAuLarge(p, m);
    ExempleImprime(p, m);
    EXPECT_EQ(std::string(Active()->FigureFenetre->ModeImpression.view()), "CF");
}

// On a printer of the system (the tests' own print server, whose cups-pdf
// printer writes what it prints as PDF): the job goes under the figure's title
// and the page holds the figure at the asked width, as a file would.
TEST_F(ImpressionFigureEntiere, AFigurePrintsOnTheSystemsPrinterAtTheAskedWidth) {
    std::string pourquoi;
    const auto serveur = host::testing::TestPrintServer(pourquoi);
    if (!serveur)
        GTEST_SKIP() << pourquoi;
    const host::testing::UsePrintServer sur(*serveur);
    Demarre({Exemple()});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    // Configurer l'imprimante: the system's default printer comes first.
    display->key(host::scan::Enter);
    Commande(211);
    ASSERT_EQ(f->Imprimante->destination, serveur->printer);
    ASSERT_TRUE(LanceImpression("150"));
    display->click(ok.x, ok.y);
    display->key(host::scan::Enter); // the print dialog; no file to name
    win16::RunUntilIdle();
    ASSERT_EQ(f->Imprimante->error, 0) << f->Imprimante->refusal;
    ASSERT_GT(f->Imprimante->job, 0);
    EXPECT_TRUE(win16::MessageBoxHistory().empty());
    const auto travail = host::testing::WaitForJob(*serveur, f->Imprimante->job);
    EXPECT_EQ(travail.state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(travail.title, "exemple");
    const std::string pdf = host::testing::JobFile(*serveur, f->Imprimante->job);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(NombrePagesPdf(pdf), 1);
    const Page p = Rendu(pdf, Pdf("systeme"));
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    const MiseEnPage m = Mise(150);
    CadreAuLarge(p, m);
    ExempleImprime(p, m);
}

// A figure printed smaller than the screen shows it, under a band of displays
// (which keeps its height on paper): the vertex just under the band prints
// with its name whole, between the band and the vertex, as on the screen.
TEST_F(ImpressionFigureEntiere, ANameJustUnderTheDisplaysPrintsWhole) {
    Demarre({Ecrit("haut.qvf", "a = 2\r\nv1 affichage du scalaire a (2 d\xE9"
                               "cimales)\r\n"
                               "A point de coordonn\xE9"
                               "es (0,0) dans le rep\xE8re Roxy\r\n"
                               "B point de coordonn\xE9"
                               "es (1,3.6) dans le rep\xE8re Roxy\r\n"
                               "P point de coordonn\xE9"
                               "es (4,0) dans le rep\xE8re Roxy\r\n"
                               "Segment [AB]\r\nSegment [BP]\r\nSegment [PA]\r\n")});
    const Figure& f = *Active()->FigureFenetre;
    const int bande = f.HauteurZoneAffichages;
    const POINT b = PixelPoint(f, ObjetNomme(f, "B"));
    ASSERT_GT(bande, 4);
    ASSERT_GT(b.y, bande + 2 + 16); // its name shows whole on the screen
    ASSERT_LT(b.y, bande + 2 + 30);
    const Page p = Imprime("150", "haut");
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    const MiseEnPage m = Mise(150);
    // The band's lower line: the last long row of ink above the vertex.
    const auto [g, d] = p.Etendue(0, p.hauteur - 1);
    ASSERT_GE(g, 0);
    const int sommet = m.Place(b.x, b.y).second;
    int ligne = -1;
    for (int y = 0; y < sommet + 40 && y < p.hauteur; ++y) {
        int n = 0;
        for (int x = g; x <= d; ++x)
            n += p.encre(x, y);
        if (n > (d - g) / 2)
            ligne = y;
    }
    ASSERT_GT(ligne, 0);
    // Under it: the vertex, where the two sides meet, with the name above it.
    const int x0 = m.Place(b.x, b.y).first;
    int haut = -1;
    for (int y = ligne + 1; y < p.hauteur && haut < 0; ++y)
        for (int x = x0 - 3; x <= x0 + 3; ++x)
            if (p.encre(x, y) && haut < 0) {
                // The first ink below the line that continues downwards is a side.
                bool cote = true;
                for (int k = 1; k <= 8; ++k)
                    cote = cote && EncreVers(p, {x0 - k / 2, y + k});
                if (cote)
                    haut = y;
            }
    ASSERT_GT(haut, ligne) << "no vertex under the band";
    // Rows of ink in a box: the height of the name printed there.
    const auto hauteur = [&](int x1, int x2, int y1, int y2) {
        int premier = -1, dernier = -1;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (p.encre(x, y)) {
                    if (premier < 0)
                        premier = y;
                    dernier = y;
                }
        return premier < 0 ? 0 : dernier - premier + 1;
    };
    // A's name, left of A where no side passes, is the measure of a whole one.
    const POINT a = PixelPoint(f, ObjetNomme(f, "A"));
    const int ya = m.Place(a.x, a.y).second + (haut - sommet), xa = m.Place(a.x, a.y).first;
    const int entier = hauteur(xa - 30, xa - 3, ya - 30, ya + 3);
    ASSERT_GT(entier, 5);
    EXPECT_GE(hauteur(x0 - 30, x0 + 30, ligne + 1, haut - 2), entier - 1)
        << "the name of B is cut or missing";
}

TEST_F(ImpressionFigureEntiere, ABlackFigurePrintsBlackOnWhite) {
    Demarre({"NOIR", Exemple()});
    ASSERT_FALSE(Active()->FigureFenetre->FondBlanc);
    const Page p = Imprime("120", "noir");
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    const MiseEnPage m = Mise(120);
    CadreAuLarge(p, m); // nothing but lines: the paper stays white
    ExempleImprime(p, m);
    EXPECT_FALSE(Active()->FigureFenetre->FondBlanc);
}

TEST_F(ImpressionFigureEntiere, AFigureBeyondItsWindowPrintsInsideItsFrame) {
    // A line across the window and a circle far larger than the page.
    Demarre({Ecrit("grande.qvf", std::string(test::kSegment) +
                                     "C point de coordonn\xE9"
                                     "es (40,0) dans le rep\xE8re Roxy\r\n"
                                     "Droite (AP)\r\n"
                                     "c cercle de centre C passant par A\r\n")});
    const Page p = Imprime("180", "grande");
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    const MiseEnPage m = Mise(180);
    CadreAuLarge(p, m);
    const Figure& f = *Active()->FigureFenetre;
    const POINT a = PixelPoint(f, ObjetNomme(f, "A")), b = PixelPoint(f, ObjetNomme(f, "B")),
                q = PixelPoint(f, ObjetNomme(f, "P"));
    SegmentImprime(p, m, a, b, "[AB]");
    // The circle passes through A nearly upright there.
    for (int dy : {-60, -30, 30, 60})
        EXPECT_TRUE(EncreVers(p, m.Place(a.x, a.y + dy))) << dy;
    // The line beyond P, up to the window's edge.
    SegmentImprime(p, m, q, {q.x + 3 * (q.x - a.x) / 4, q.y + 3 * (q.y - a.y) / 4}, "(AP)");
}

// A minimised window has no client area to print: the figure is shown again
// and prints as its window shows it.
TEST_F(ImpressionFigureEntiere, AMinimisedFigurePrintsAsItsWindowShowsIt) {
    Demarre({Exemple()});
    ShowWindow(Active()->hwnd, SW_MINIMIZE);
    win16::RunUntilIdle();
    ASSERT_TRUE(IsIconic(Active()->hwnd));
    const Page p = Imprime("150", "icone");
    ASSERT_GT(p.largeur, 0) << "nothing printed";
    EXPECT_FALSE(IsIconic(Active()->hwnd));
    const MiseEnPage m = Mise(150);
    CadreAuLarge(p, m);
    ExempleImprime(p, m);
}

TEST_F(ImpressionFigureEntiere, AWidthBeyondThePageIsRefusedAndNothingPrints) {
    Demarre({Exemple()});
    win16::AnswerMessageBoxes({IDOK});
    ASSERT_TRUE(LanceImpression("400"));
    Valide();
    EXPECT_FALSE(std::filesystem::exists(Pdf("exemple.pdf")));
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_NE(win16::MessageBoxHistory().back().text.find("mm"), std::string::npos);
    EXPECT_NE(Active()->BoiteSaisie, nullptr); // the options stay open to be mended
}

// A figure printed into a file goes beside the figure, whatever folder a file
// dialog visited last: the name proposed is the figure's, whole, and a name
// typed with accents is written as the system spells it.
TEST_F(Impression, APdfFileGoesBesideTheFigureUnderItsWholeName) {
    const std::filesystem::path classe = dossier / "cours \xC3\xA9l\xC3\xA8ves"; // "cours élèves"
    std::filesystem::create_directories(classe);
    std::filesystem::create_directories(dossier / "ailleurs");
    const std::string figure = (classe / "carre.qvf").string();
    std::ofstream(figure, std::ios::binary) << test::kFigure;
    Demarre({figure});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(chdir((dossier / "ailleurs").c_str()), 0); // where a dialog last went
    for (const char* tape : {"", "fiche \xE9l\xE8ve.pdf"}) {
        SCOPED_TRACE(tape);
        Commande(210);
        BoiteDeSaisie* b = f->BoiteSaisie;
        ASSERT_NE(b, nullptr);
        b->ChampsLignes[1]->SetText("100");
        RECT r{};
        GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
        const std::string propose = RepondImpression(
            [&] {
                display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                win16::RunUntilIdle();
            },
            tape);
        EXPECT_EQ(f->Imprimante->error, 0);
        EXPECT_EQ(propose, NomVisible((classe / "carre.pdf").string()));
    }
    EXPECT_EQ(NombrePagesPdf((classe / "carre.pdf").string()), 1);
    EXPECT_EQ(NombrePagesPdf((classe / "fiche \xC3\xA9l\xC3\xA8ve.pdf").string()), 1);
    EXPECT_FALSE(std::filesystem::exists(classe / "fiche \xE9l\xE8ve.pdf"));
    EXPECT_TRUE(std::filesystem::is_empty(dossier / "ailleurs"));
}

TEST_F(Impression, AFigureWithNothingDrawnIsNotPrinted) {
    Demarre({Ecrit("vide.qvf", "")});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    win16::AnswerMessageBoxes({IDOK});
    Commande(210);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Impression abandonn\xE9"
                                                         "e");
    EXPECT_FALSE(std::filesystem::exists(Pdf("vide.pdf")));
    EXPECT_EQ(f->BoiteSaisie, nullptr);
}

// The job's title: at most 30 characters (bytes of code page 1252), a blank
// for none, a copy of the caller's text.
TEST(TitreImpression, TheFirstThirtyCharactersAndABlankForNone) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const struct {
        std::string donne, titre;
    } constructions[] = {
        {"TRIANGLE", "TRIANGLE"},
        {"", " "},
        {" ", " "},
        {alphabet + "4", alphabet},
        {alphabet, alphabet},
        {std::string(255, 'x'), std::string(30, 'x')},
        {"G\xE9om\xE9trie du cercle de centre O", "G\xE9om\xE9trie du cercle de centre "},
    };
    for (const auto& c : constructions) {
        SCOPED_TRACE(c.donne);
        ImpressionFigure impression(c.donne, nullptr);
        EXPECT_EQ(impression.title, c.titre);
        EXPECT_TRUE(impression.scale);
    }
    const struct {
        std::string avant, donne, titre;
    } renommages[] = {
        {"TRIANGLE", "CARRE", "CARRE"},
        {"TRIANGLE", "TRIANGLE", "TRIANGLE"},
        {"UNE FIGURE AU NOM TRES LONG POUR LE TEST", "UNE FIGURE AU NOM TRES LONG PO - copie",
         "UNE FIGURE AU NOM TRES LONG PO"},
        {alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0124xyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0124"},
        {"TRIANGLE", std::string(40, 'b'), std::string(30, 'b')},
        {"TRIANGLE", "", " "},
        {"carre", "CARRE", "CARRE"},
    };
    for (const auto& r : renommages) {
        SCOPED_TRACE(r.avant + " -> " + r.donne);
        ImpressionFigure impression(r.avant, nullptr);
        std::string donne = r.donne;
        impression.ChangeTitreImpression(donne);
        donne = "ZZZ";
        EXPECT_EQ(impression.title, r.titre);
    }
}

// A printer that asks nothing: the print dialog accepted, the PDF file given.
class ImprimanteSansDialogue : public cl::Printer {
public:
    explicit ImprimanteSansDialogue(std::string fichier) : fichier_(std::move(fichier)) {}

protected:
    bool ExecPrintDialog(cl::Window*, cl::Printout&, int, int, bool,
                         cl::PrintChoice& choix) override {
        choix = cl::PrintChoice{};
        return true;
    }
    bool AskOutput(cl::Window*, const cl::Printout&) override {
        output = fichier_;
        return true;
    }

private:
    std::string fichier_;
};

// A window that notes the printer context as its paint finds it.
class FenetreTemoin : public cl::Window {
public:
    using Window::Window;
    void Paint(HDC dc, PAINTSTRUCT& ps) override {
        ++peintures;
        recu = ps;
        mode = GetMapMode(dc);
        fenetre = GetWindowExt(dc);
        vue = GetViewportExt(dc);
        points[0] = {400, 200};
        points[1] = {100, 100};
        LPtoDP(dc, points, 2);
        decoupage = GetClipBox(dc, &boite);
    }
    int peintures = 0;
    PAINTSTRUCT recu{};
    int mode = 0;
    DWORD fenetre = 0, vue = 0;
    POINT points[2]{};
    int decoupage = 0;
    RECT boite{};
};

bool MemeRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A page or band of a figure printout: the client area mapped onto the whole
// page, each direction on its own, the band handed to the paint in the
// window's coordinates, and the caller's mapping back afterwards.
TEST_F(Impression, APageOrBandMapsTheClientAreaOntoThePage) {
    Demarre({});
    const struct {
        int largeur, hauteur;
        bool echelle;
        RECT bande, peinte;
        int mode;
        DWORD fenetre, vue;
        POINT coin, cent; // device points of logical (400, 200) and (100, 100)
    } cas[] = {
        {400,
         200,
         true,
         {0, 0, 2400, 3300},
         {0, 0, 400, 200},
         MM_ANISOTROPIC,
         MAKELONG(400, 200),
         MAKELONG(2400, 3300),
         {2400, 3300},
         {600, 1650}},
        {400,
         200,
         true,
         {0, 0, 2400, 1650},
         {0, 0, 400, 100},
         MM_ANISOTROPIC,
         MAKELONG(400, 200),
         MAKELONG(2400, 3300),
         {2400, 3300},
         {600, 1650}},
        {400,
         200,
         true,
         {0, 1650, 2400, 3300},
         {0, 100, 400, 200},
         MM_ANISOTROPIC,
         MAKELONG(400, 200),
         MAKELONG(2400, 3300),
         {2400, 3300},
         {600, 1650}},
        // Twice as wide as high on a portrait page: stretched upright at this level.
        {600,
         300,
         true,
         {0, 0, 2400, 3300},
         {0, 0, 600, 300},
         MM_ANISOTROPIC,
         MAKELONG(600, 300),
         MAKELONG(2400, 3300),
         {1600, 2200},
         {400, 1100}},
        // Unscaled: the band as it comes, in the context's own mapping.
        {400,
         200,
         false,
         {0, 0, 2400, 1650},
         {0, 0, 2400, 1650},
         MM_TEXT,
         MAKELONG(1, 1),
         MAKELONG(1, 1),
         {400, 200},
         {100, 100}},
    };
    ImprimanteSansDialogue imprimante("");
    HDC dc = imprimante.GetDC();
    ASSERT_NE(dc, nullptr);
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.largeur) + "x" + std::to_string(c.hauteur) + " band " +
                     std::to_string(c.bande.top) + ".." + std::to_string(c.bande.bottom) +
                     (c.echelle ? "" : " unscaled"));
        auto* w = new FenetreTemoin(nullptr, "Figure");
        w->attr.style = WS_POPUP | WS_VISIBLE;
        w->attr.x = 0, w->attr.y = 0, w->attr.w = c.largeur, w->attr.h = c.hauteur;
        ASSERT_TRUE(w->Create());
        ImpressionFigure impression("Figure", w);
        impression.SetPrintParams(dc, {2400, 3300});
        impression.scale = c.echelle;
        RECT bande = c.bande;
        impression.PrintPage(1, bande, 0);
        EXPECT_TRUE(MemeRect(bande, c.bande)) << "the caller's band is left alone";
        ASSERT_EQ(w->peintures, 1);
        EXPECT_EQ(w->recu.hdc, dc);
        EXPECT_FALSE(w->recu.fErase);
        EXPECT_FALSE(w->recu.fRestore);
        EXPECT_TRUE(MemeRect(w->recu.rcPaint, c.peinte))
            << w->recu.rcPaint.left << "," << w->recu.rcPaint.top << "," << w->recu.rcPaint.right
            << "," << w->recu.rcPaint.bottom;
        EXPECT_EQ(w->mode, c.mode);
        EXPECT_EQ(w->fenetre, c.fenetre);
        EXPECT_EQ(w->vue, c.vue);
        EXPECT_EQ(w->points[0].x, c.coin.x);
        EXPECT_EQ(w->points[0].y, c.coin.y);
        EXPECT_EQ(w->points[1].x, c.cent.x);
        EXPECT_EQ(w->points[1].y, c.cent.y);
        if (c.echelle) { // the client rectangle in logical units: the whole page
            EXPECT_TRUE(MemeRect(w->boite, {0, 0, c.largeur, c.hauteur}));
        }
        EXPECT_EQ(GetMapMode(dc), MM_TEXT);
        EXPECT_EQ(GetWindowExt(dc), MAKELONG(1, 1));
        EXPECT_EQ(GetViewportExt(dc), MAKELONG(1, 1));
        SelectClipRgn(dc, nullptr);
        delete w;
    }
    DeleteDC(dc);
}

// A window with no client area (a minimised one, say) maps nothing by zero:
// the paint runs with nothing it can draw on, and the mapping comes back.
TEST_F(Impression, APageOfAWindowWithNoClientAreaDrawsNothing) {
    Demarre({});
    ImprimanteSansDialogue imprimante("");
    HDC dc = imprimante.GetDC();
    ASSERT_NE(dc, nullptr);
    for (const SIZE taille : {SIZE{0, 200}, SIZE{400, 0}, SIZE{0, 0}}) {
        SCOPED_TRACE(std::to_string(taille.cx) + "x" + std::to_string(taille.cy));
        auto* w = new FenetreTemoin(nullptr, "Figure");
        w->attr.style = WS_POPUP | WS_VISIBLE;
        w->attr.x = 0, w->attr.y = 0, w->attr.w = taille.cx, w->attr.h = taille.cy;
        ASSERT_TRUE(w->Create());
        ImpressionFigure impression("Figure", w);
        impression.SetPrintParams(dc, {2400, 3300});
        RECT bande{0, 0, 2400, 3300};
        impression.PrintPage(1, bande, 0);
        ASSERT_EQ(w->peintures, 1);
        EXPECT_EQ(w->decoupage, NULLREGION);
        EXPECT_EQ(GetMapMode(dc), MM_TEXT);
        EXPECT_EQ(GetWindowExt(dc), MAKELONG(1, 1));
        EXPECT_EQ(GetViewportExt(dc), MAKELONG(1, 1));
        SelectClipRgn(dc, nullptr);
        delete w;
    }
    DeleteDC(dc);
}

// The figure window's printout, noting the job as its page routine sees it.
class ImpressionTemoin : public ImpressionFigure {
public:
    ImpressionTemoin(const std::string& titre, FenetreFigure* f)
        : ImpressionFigure(titre, f), figure_(f) {}
    void PrintPage(int page, RECT& rect, WORD flags) override {
        ++pages;
        titre = title;
        bande = rect;
        en_cours = figure_->FigureFenetre->ImpressionEnCours;
        modale = figure_->FigureFenetre->FenetreModale;
        ImpressionFigure::PrintPage(page, rect, flags);
        en_cours_apres = figure_->FigureFenetre->ImpressionEnCours;
        contexte_apres = figure_->FigureFenetre->ContexteDessin;
    }
    int pages = 0;
    std::string titre;
    RECT bande{};
    bool en_cours = false, modale = false, en_cours_apres = true;
    HDC contexte_apres = nullptr;

private:
    FenetreFigure* figure_;
};

// A print job of a figure window: one page, under the caption's short name
// (at most 30 characters, a blank for none), painted once as a print while the
// figure is modal; both flags are down once the job is over.
TEST_F(Impression, AFigureJobPrintsOnePageUnderTheCaptionsShortName) {
    Demarre({Ecrit("carre.qvf", test::kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Impression->window, f);
    const struct {
        std::string legende, titre;
    } cas[] = {
        {"C:\\FIG\\CARRE.QVF", "CARRE"},
        {"", " "},
        {"UNE FIGURE AU NOM TRES LONG POUR LE TEST.QVF", "UNE FIGURE AU NOM TRES LONG PO"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.legende);
        f->Imprimante = std::make_unique<ImprimanteSansDialogue>(Pdf("job.pdf"));
        auto temoin = std::make_unique<ImpressionTemoin>("TRIANGLE", f);
        ImpressionTemoin& t = *temoin;
        f->Impression = std::move(temoin);
        SetWindowText(f->hwnd, c.legende.c_str());
        ASSERT_TRUE(f->ImprimeApresDialogue());
        EXPECT_EQ(f->Imprimante->error, 0);
        EXPECT_EQ(t.pages, 1);
        EXPECT_EQ(t.titre, c.titre);
        EXPECT_EQ(f->Impression->title, c.titre);
        EXPECT_TRUE(MemeRect(t.bande, {0, 0, t.page_size.cx, t.page_size.cy}));
        EXPECT_TRUE(t.en_cours);
        EXPECT_TRUE(t.modale);
        EXPECT_FALSE(t.en_cours_apres) << "one printed paint takes the flag down";
        EXPECT_EQ(t.contexte_apres, nullptr);
        EXPECT_FALSE(f->FigureFenetre->ImpressionEnCours);
        EXPECT_FALSE(f->FigureFenetre->FenetreModale);
        EXPECT_EQ(NombrePagesPdf(Pdf("job.pdf")), 1);
        std::filesystem::remove(Pdf("job.pdf"));
    }
}

TEST_F(Impression, ATextPrintsWithFivePercentMarginsAndWrapsLongLines) {
    Demarre({});
    std::string mots;
    while (mots.size() < 400)
        mots += "mot ";
    const std::string texte =
        "Premiere ligne\r\n" + mots + "\r\n" + std::string(300, 'x') + "\r\nfin";
    ImpressionTexte impression("essai.qvf", texte, nullptr);
    cl::Printer imprimante;
    imprimante.output = Pdf("texte.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), impression));
    EXPECT_EQ(impression.NombrePages, 1);
    EXPECT_FALSE(impression.Tronque);
    ASSERT_EQ(NombrePagesPdf(Pdf("texte.pdf")), 1);
    const Page page = LitPage(Pdf("texte.pdf"), 1, Pdf("texte"));
    ASSERT_EQ(page.largeur, 2480);
    const int marge = 124;                         // 5% of the page
    const double unite = (2480.0 - 0) / 680;       // device pixels a logical unit
    const int retrait = marge + int(30 * unite);   // continuation lines
    const int bord = marge + int(612 * unite) + 2; // right edge of the printable width
    const auto bandes = page.Bandes();
    // Title, first line, the words over several lines, the x's over several lines, "fin".
    ASSERT_GE(bandes.size(), 7u);
    EXPECT_GE(bandes.front().first, marge);
    auto gauche = [&](std::size_t k) {
        return page.Etendue(bandes[k].first, bandes[k].second).first;
    };
    EXPECT_NEAR(gauche(0), retrait, 6);               // the title
    EXPECT_NEAR(gauche(1), marge, 6);                 // the first line
    EXPECT_NEAR(gauche(2), marge, 6);                 // the first piece of the words
    EXPECT_NEAR(gauche(3), retrait, 6);               // their continuation
    EXPECT_NEAR(gauche(bandes.size() - 1), marge, 6); // "fin"
    for (std::size_t k = 0; k < bandes.size(); ++k)
        EXPECT_LE(page.Etendue(bandes[k].first, bandes[k].second).second, bord) << k;
}

TEST_F(Impression, TheTextEditorPrintsTheWholeTextWithItsEdits) {
    std::string texte = test::kFigure;
    for (int k = 0; k < 200; ++k) {
        const std::string nom = "P" + std::to_string(k);
        texte += nom + " point libre\r\n   Objet libre " + nom + ", param\xE8tres: 1, 2\r\n";
    }
    Demarre({Ecrit("long.qvf", texte)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    SendMessage(f->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    EditeurTexteFigure* e = f->EditeurTexte;
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->EnPages); // more than the page in the edit is printed
    e->editor->SetSelection(0, 0);
    e->editor->Insert("Z ajout\r\n");
    display->key(host::scan::Enter); // the print dialog
    display->key(host::scan::Enter); // the PDF file, beside the figure
    SendMessage(e->hwnd, WM_COMMAND, 243, 0);
    win16::RunUntilIdle();
    EXPECT_EQ(e->Imprimante->error, 0);
    // The same as the whole edited text printed on its own, last page included.
    char titre[64] = {};
    GetWindowText(e->hwnd, titre, sizeof titre);
    ImpressionTexte attendue(titre, e->CopieTexteComplet(kTexteMaxi + 1), nullptr);
    cl::Printer imprimante;
    imprimante.output = Pdf("attendu.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), attendue));
    EXPECT_EQ(e->Imprimante->output, Pdf("long.pdf"));
    const int pages = NombrePagesPdf(Pdf("long.pdf"));
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pages, NombrePagesPdf(Pdf("attendu.pdf")));
    for (int p : {1, pages})
        EXPECT_TRUE(LitPage(Pdf("long.pdf"), p, Pdf("t")).gris ==
                    LitPage(Pdf("attendu.pdf"), p, Pdf("a")).gris)
            << "page " << p;
}

TEST_F(Impression, ATextBeyondThirtyPagesPrintsThirtyAndSaysSo) {
    Demarre({});
    std::string texte;
    for (int k = 0; k < 3000; ++k)
        texte += "ligne " + std::to_string(k) + "\r\n";
    ImpressionTexte impression("long", texte, nullptr);
    cl::Printer imprimante;
    imprimante.output = Pdf("long.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    win16::AnswerMessageBoxes({IDOK});
    ASSERT_TRUE(imprimante.Print(Active(), impression));
    EXPECT_EQ(impression.NombrePages, 30);
    EXPECT_TRUE(impression.Tronque);
    EXPECT_EQ(NombrePagesPdf(Pdf("long.pdf")), 30);
    bool dit = false;
    for (const auto& b : win16::MessageBoxHistory())
        dit = dit || b.text.find("30 pages") != std::string::npos;
    EXPECT_TRUE(dit);
}

// Whatever the page size, even one that leaves room for only a few characters
// a line, the layout ends and every line of a short text is on a page.
TEST_F(Impression, ATextLaysOutOnAnyPageSizeWithoutLosingALine) {
    Demarre({});
    cl::Printer imprimante;
    HDC dc = imprimante.GetDC();
    ASSERT_NE(dc, nullptr);
    const std::string sans_blanc(255, 'x');
    std::string mots;
    while (mots.size() < 250)
        mots += "abcdefghi ";
    struct Cas {
        SIZE page;
        std::string texte;
    };
    const std::vector<Cas> cas = {
        {{0, 0}, "abc"},    {{1, 1}, "abc"},        {{10, 15}, sans_blanc},
        {{10, 15}, mots},   {{40, 60}, sans_blanc}, {{60, 10}, sans_blanc},
        {{200, 100}, mots}, {{3508, 2480}, mots},   {{2480, 3508}, sans_blanc + "\r\nfin"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.page.cx) + " x " + std::to_string(c.page.cy) + ", " +
                     std::to_string(c.texte.size()) + " characters");
        ImpressionTexte i("Titre", c.texte, nullptr);
        i.SetPrintParams(dc, c.page);
        EXPECT_GE(i.HauteurLigne, 1);
        EXPECT_GE(i.LignesParPage, 1);
        EXPECT_GE(i.CaracteresParLigne, 5);
        EXPECT_GE(i.NombrePages, 1);
        EXPECT_FALSE(i.Tronque);
        int de = 0, a = 0, s1 = 0, s2 = 0;
        EXPECT_TRUE(i.GetDialogInfo(de, a, s1, s2));
        EXPECT_EQ(a, i.NombrePages);
    }
    DeleteDC(dc);
}

// The text printout case by case: where its lines fall on the pages, how many
// pages a text takes, and the selection printed from the editor's print dialog.
TEST_F(Impression, ATextsLinesFallOnTheirPagesAndASelectionPrintsAlone) {
    test::SansManques manques;
    Demarre({Ecrit("figure.qvf", test::kFigure)});
    cl::Printer imprimante;
    const double unite = 2480.0 / 680; // device pixels a logical unit at 300 dots an inch
    const int marge = 124;

    // One line: the title on line 1, 30 units in; the text on line 3, at the margin.
    ImpressionTexte un("Titre", "Bonjour", nullptr);
    imprimante.output = Pdf("un.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), un));
    EXPECT_EQ(un.Marge, int(std::lround(0.05 * 2480)));
    const int hauteur = un.HauteurLigne;
    const int lignes = un.LignesParPage;
    ASSERT_GT(lignes, 10);
    const Page page = LitPage(Pdf("un.pdf"), 1, Pdf("un"));
    const auto bandes = page.Bandes();
    ASSERT_EQ(bandes.size(), 2u);
    EXPECT_NEAR(bandes[1].first - bandes[0].first, 2 * hauteur * unite, 3);
    EXPECT_NEAR(page.Etendue(bandes[0].first, bandes[0].second).first, marge + 30 * unite, 6);
    EXPECT_NEAR(page.Etendue(bandes[1].first, bandes[1].second).first, marge, 6);
    // The printable height: the page less a tenth of its width, in lines.
    const double h = page.hauteur, w = page.largeur;
    EXPECT_EQ(lignes, int(std::lround((h / w - 0.1) * 680)) / hauteur);

    // Short lines: the first page holds lines 3 to the last but one, the others
    // lines 1 to the last but one.
    const int premiere = lignes - 3, suivantes = lignes - 1;
    std::string texte;
    for (int k = 0; k < premiere + suivantes + 5; ++k)
        texte += "ligne " + std::to_string(k) + "\r\n";
    ImpressionTexte trois("Trois", texte, nullptr);
    imprimante.output = Pdf("trois.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), trois));
    ASSERT_EQ(NombrePagesPdf(Pdf("trois.pdf")), 3);
    EXPECT_EQ(LitPage(Pdf("trois.pdf"), 1, Pdf("p1")).Bandes().size(), std::size_t(premiere + 1));
    EXPECT_EQ(LitPage(Pdf("trois.pdf"), 2, Pdf("p2")).Bandes().size(), std::size_t(suivantes));
    EXPECT_EQ(LitPage(Pdf("trois.pdf"), 3, Pdf("p3")).Bandes().size(), 5u);

    // A long line the page has too few lines left for starts the next page.
    texte.clear();
    for (int k = 0; k < premiere - 1; ++k)
        texte += "ligne " + std::to_string(k) + "\r\n";
    texte += std::string(std::size_t(3 * un.CaracteresParLigne), 'x') + "\r\n";
    ImpressionTexte longue("Longue", texte, nullptr);
    imprimante.output = Pdf("longue.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), longue));
    ASSERT_EQ(NombrePagesPdf(Pdf("longue.pdf")), 2);
    EXPECT_EQ(LitPage(Pdf("longue.pdf"), 1, Pdf("l1")).Bandes().size(), std::size_t(premiere));
    const Page suite = LitPage(Pdf("longue.pdf"), 2, Pdf("l2"));
    const auto morceaux = suite.Bandes();
    ASSERT_GE(morceaux.size(), 3u);
    EXPECT_NEAR(suite.Etendue(morceaux[0].first, morceaux[0].second).first, marge, 6);
    EXPECT_NEAR(suite.Etendue(morceaux[1].first, morceaux[1].second).first, marge + 30 * unite, 6);

    // A line is read 255 characters at most: its 256th begins a line of its own,
    // at the margin, after the indented pieces of the first 255.
    ImpressionTexte trop("Trop", std::string(300, 'x'), nullptr);
    imprimante.output = Pdf("trop.pdf");
    display->key(host::scan::Enter);
    display->key(host::scan::Enter); // the file, as proposed
    ASSERT_TRUE(imprimante.Print(Active(), trop));
    const Page p_trop = LitPage(Pdf("trop.pdf"), 1, Pdf("trop"));
    const auto b_trop = p_trop.Bandes();
    ASSERT_GE(b_trop.size(), 4u);
    const std::size_t der = b_trop.size() - 1;
    EXPECT_NEAR(p_trop.Etendue(b_trop[der - 1].first, b_trop[der - 1].second).first,
                marge + 30 * unite, 6);
    EXPECT_NEAR(p_trop.Etendue(b_trop[der].first, b_trop[der].second).first, marge, 6);

    // A landscape page is 680 units wide too: the same line height, fewer lines.
    HDC contexte = imprimante.GetDC();
    ASSERT_NE(contexte, nullptr);
    ImpressionTexte paysage("Paysage", "a", nullptr);
    const SIZE large{3508, 2480};
    paysage.SetPrintParams(contexte, large);
    EXPECT_EQ(paysage.Marge, int(std::lround(0.05 * 3508)));
    EXPECT_EQ(paysage.HauteurLigne, hauteur);
    EXPECT_EQ(paysage.LignesParPage,
              int(std::lround((2480.0 / 3508 - 0.1) * 680)) / paysage.HauteurLigne);
    EXPECT_EQ(paysage.NombrePages, 1);
    DeleteDC(contexte);

    // From the editor: three lines chosen and "Sélection" in the print dialog
    // print them alone under the editor's title; with nothing chosen the dialog
    // does not offer it.
    FenetreFigure* f = Active();
    SendMessage(f->hwnd, WM_COMMAND, 166, 0);
    win16::RunUntilIdle();
    EditeurTexteFigure* e = f->EditeurTexte;
    ASSERT_NE(e, nullptr);

    const std::string tout = e->editor->GetText();
    const std::size_t debut = tout.find("P point libre");
    ASSERT_NE(debut, std::string::npos);
    const std::size_t fin = tout.find("M milieu");
    ASSERT_NE(fin, std::string::npos);
    e->editor->SetSelection(int(debut), int(fin));
    bool offerte = false;
    test::DansModal::Joue(*display, [&] { SendMessage(e->hwnd, WM_COMMAND, 243, 0); },
                          {[&] {
                               HWND choix = GetDlgItem(GetActiveWindow(), 102);
                               if (!choix)
                                   return false;
                               offerte = IsWindowEnabled(choix);
                               RECT r;
                               GetWindowRect(choix, &r);
                               display->click(r.left + 5, (r.top + r.bottom) / 2);
                               return true;
                           },
                           [&] {
                               HWND d = GetActiveWindow();
                               EXPECT_TRUE(IsDlgButtonChecked(d, 102));
                               display->key(host::scan::Enter);
                               return true;
                           },
                           [&] {
                               // The file's name: typed, beside the figure.
                               HWND d = GetActiveWindow();
                               char titre[64] = {};
                               GetWindowText(d, titre, sizeof titre);
                               if (std::string(titre) != "Imprimer dans un fichier")
                                   return false;
                               SetDlgItemText(d, 101, "selection.pdf");
                               display->key(host::scan::Enter);
                               return true;
                           }});
    EXPECT_TRUE(offerte);
    ASSERT_EQ(e->Imprimante->error, 0);
    ASSERT_EQ(NombrePagesPdf(Pdf("selection.pdf")), 1);
    // The title, then the point's line and its parameters' line.
    EXPECT_EQ(LitPage(Pdf("selection.pdf"), 1, Pdf("s1")).Bandes().size(), 3u);
    e->editor->SetSelection(0, 0);
    test::DansModal::Joue(*display, [&] { SendMessage(e->hwnd, WM_COMMAND, 243, 0); }, {[&] {
        HWND d = GetActiveWindow();
        HWND choix = GetDlgItem(d, 102);
        if (!choix)
            return false;
        offerte = IsWindowEnabled(choix);
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    EXPECT_FALSE(offerte);
}

} // namespace
} // namespace quelvix
