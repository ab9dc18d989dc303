// A figure and a figure text printed to PDF and read back as pictures.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "boite_saisie.h"
#include "editeur_texte.h"
#include "host_testing/command_output.h"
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
    bool encre(int x, int y) const { return gris[std::size_t(y) * std::size_t(largeur) + std::size_t(x)] < 128; }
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
    CommandOutput("pdftoppm -r 300 -gray -f " + std::to_string(numero) + " -l " + std::to_string(numero) +
           " -singlefile '" + pdf + "' '" + image + "'");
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
};

TEST_F(Impression, AFigurePrintsOnOnePageWithinItsMargins) {
    Demarre({Ecrit("carre.qvf", test::kFigure)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Imprimante, nullptr);
    EXPECT_EQ(f->Impression->title, "carre");
    f->Imprimante->output = Pdf("figure.pdf");
    // The print options first, in the input box; its Ok prints.
    Commande(210);
    BoiteDeSaisie* b = f->BoiteSaisie;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f->FigureFenetre->CommandeEnCours, 210);
    EXPECT_FALSE(std::filesystem::exists(Pdf("figure.pdf")));
    b->ChampsLignes[1]->SetText("10"); // millimetres a unit
    RECT r{};
    GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
    display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    display->key(host::scan::Enter); // the print dialog
    win16::RunUntilIdle();
    EXPECT_EQ(f->BoiteSaisie, nullptr);
    EXPECT_EQ(f->Imprimante->error, 0);
    EXPECT_FALSE(f->FigureFenetre->ImpressionEnCours || f->FigureFenetre->FenetreModale);
    ASSERT_EQ(NombrePagesPdf(Pdf("figure.pdf")), 1);
    const Page page = LitPage(Pdf("figure.pdf"), 1, Pdf("figure"));
    ASSERT_GT(page.largeur, 0);
    const auto [gauche, droite] = page.Etendue(0, page.hauteur - 1);
    ASSERT_GE(gauche, 0) << "nothing printed";
    EXPECT_GE(gauche, page.largeur / 20 - 2);
    EXPECT_LE(droite, page.largeur - page.largeur / 20 + 2);
}

TEST_F(Impression, AFigureWithNothingDrawnIsNotPrinted) {
    Demarre({Ecrit("vide.qvf", "")});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    f->Imprimante->output = Pdf("vide.pdf");
    win16::AnswerMessageBoxes({IDOK});
    Commande(210);
    ASSERT_FALSE(win16::MessageBoxHistory().empty());
    EXPECT_EQ(win16::MessageBoxHistory().back().caption, "Impression abandonn\xE9" "e");
    EXPECT_FALSE(std::filesystem::exists(Pdf("vide.pdf")));
}

TEST(TitreImpression, EmptyAndLongCaptions) {
    ImpressionFigure vide("", nullptr);
    EXPECT_EQ(vide.title, " ");
    ImpressionFigure longue(std::string(40, 'a'), nullptr);
    EXPECT_EQ(longue.title, std::string(30, 'a'));
    longue.ChangeTitreImpression(std::string(30, 'a') + "bbb");
    EXPECT_EQ(longue.title, std::string(30, 'a'));
}

TEST_F(Impression, ATextPrintsWithFivePercentMarginsAndWrapsLongLines) {
    Demarre({});
    std::string mots;
    while (mots.size() < 400)
        mots += "mot ";
    const std::string texte = "Premiere ligne\r\n" + mots + "\r\n" + std::string(300, 'x') + "\r\nfin";
    ImpressionTexte impression("essai.qvf", texte, nullptr);
    cl::Printer imprimante;
    imprimante.output = Pdf("texte.pdf");
    display->key(host::scan::Enter);
    ASSERT_TRUE(imprimante.Print(Active(), impression));
    EXPECT_EQ(impression.NombrePages, 1);
    EXPECT_FALSE(impression.Tronque);
    ASSERT_EQ(NombrePagesPdf(Pdf("texte.pdf")), 1);
    const Page page = LitPage(Pdf("texte.pdf"), 1, Pdf("texte"));
    ASSERT_EQ(page.largeur, 2480);
    const int marge = 124;                          // 5% of the page
    const double unite = (2480.0 - 0) / 680;        // device pixels a logical unit
    const int retrait = marge + int(30 * unite);    // continuation lines
    const int bord = marge + int(612 * unite) + 2;  // right edge of the printable width
    const auto bandes = page.Bandes();
    // Title, first line, the words over several lines, the x's over several lines, "fin".
    ASSERT_GE(bandes.size(), 7u);
    EXPECT_GE(bandes.front().first, marge);
    auto gauche = [&](std::size_t k) { return page.Etendue(bandes[k].first, bandes[k].second).first; };
    EXPECT_NEAR(gauche(0), retrait, 6);  // the title
    EXPECT_NEAR(gauche(1), marge, 6);    // the first line
    EXPECT_NEAR(gauche(2), marge, 6);    // the first piece of the words
    EXPECT_NEAR(gauche(3), retrait, 6);  // their continuation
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
    e->Imprimante->output = Pdf("texte.pdf");
    display->key(host::scan::Enter); // the print dialog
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
    ASSERT_TRUE(imprimante.Print(Active(), attendue));
    const int pages = NombrePagesPdf(Pdf("texte.pdf"));
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pages, NombrePagesPdf(Pdf("attendu.pdf")));
    for (int p : {1, pages})
        EXPECT_TRUE(LitPage(Pdf("texte.pdf"), p, Pdf("t")).gris == LitPage(Pdf("attendu.pdf"), p, Pdf("a")).gris)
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

} // namespace
} // namespace quelvix
