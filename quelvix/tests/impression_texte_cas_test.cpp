// The figure-text printout case by case, read back from the PDF it prints: on
// which page and line each printed line falls, how far in, and what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "dans_modal.h"
#include "host_testing/command_output.h"
#include "impression.h"
#include "programme_fixture.h"
#include "win16/desktop.h"

namespace quelvix::test {
namespace {

using host::testing::CommandOutput;

// A printed line: page, line number (in line heights from the margin) and its
// left edge in logical units from the margin.
struct Ligne {
    int page, numero, x;
    bool operator==(const Ligne& o) const {
        return page == o.page && numero == o.numero && std::abs(x - o.x) <= 2;
    }
};
std::ostream& operator<<(std::ostream& os, const Ligne& l) {
    return os << "{p" << l.page << " l" << l.numero << " x" << l.x << "}";
}

class ImpressionTexteCas : public Programme {
protected:
    // Prints the printout into a PDF file through the print dialog; pages
    // "from-to" chosen in it when given. False when the print failed.
    bool Imprime(ImpressionTexte& impression, const std::string& nom, int de = 0, int a = 0) {
        cl::Printer imprimante;
        const std::string pdf = (dossier / nom).string();
        DansModal::Joue(*display, [&] { imprimante.Print(Active(), impression); },
                        {[&] {
                             HWND d = GetActiveWindow();
                             if (!GetDlgItem(d, 106))
                                 return false;
                             if (de) {
                                 CheckRadioButton(d, 101, 103, 103);
                                 SetDlgItemText(d, 104, std::to_string(de).c_str());
                                 SetDlgItemText(d, 105, std::to_string(a).c_str());
                             }
                             display->key(host::scan::Enter);
                             return true;
                         },
                         [&] {
                             HWND d = GetActiveWindow();
                             char t[64] = {};
                             GetWindowText(d, t, sizeof t);
                             if (std::string(t) != "Imprimer dans un fichier")
                                 return false;
                             SetDlgItemText(d, 101, pdf.c_str());
                             display->key(host::scan::Enter);
                             return true;
                         }});
        return imprimante.error == 0;
    }
    // The lines of a printed PDF, in the printout's logical units, from its
    // pages rendered at 300 dots an inch; droite gets the rightmost ink.
    std::vector<Ligne> Lignes(const std::string& nom, const ImpressionTexte& i, int& droite) {
        const std::string pdf = (dossier / nom).string();
        const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>&1");
        const auto k = info.find("Pages:");
        const int pages = k == std::string::npos ? 0 : std::stoi(info.substr(k + 6));
        std::vector<Ligne> lignes;
        droite = -1000;
        for (int p = 1; p <= pages; ++p) {
            const std::string image = (dossier / "page").string();
            CommandOutput("pdftoppm -r 300 -gray -f " + std::to_string(p) + " -l " +
                          std::to_string(p) + " -singlefile '" + pdf + "' '" + image + "'");
            std::ifstream f(image + ".pgm", std::ios::binary);
            std::string magie;
            int w = 0, h = 0, maxi = 0;
            f >> magie >> w >> h >> maxi;
            f.get();
            std::vector<unsigned char> gris(std::size_t(w) * std::size_t(h));
            f.read(reinterpret_cast<char*>(gris.data()), std::streamsize(gris.size()));
            const auto encre = [&](int x, int y) { return gris[std::size_t(y * w + x)] < 128; };
            const double unite = w / 680.0, marge = std::lround(0.05 * w);
            // Runs of inked rows, each a printed line.
            int debut = -1;
            for (int y = 0; y <= h; ++y) {
                bool ligne = false;
                int g = w, d = -1;
                for (int x = 0; y < h && x < w; ++x)
                    if (encre(x, y)) {
                        ligne = true;
                        g = std::min(g, x);
                        d = std::max(d, x);
                    }
                if (ligne && debut < 0) {
                    debut = y;
                    lignes.push_back({p, 0, w});
                }
                if (ligne) {
                    lignes.back().x = std::min(lignes.back().x, g);
                    droite = std::max(droite, int(std::lround((d - marge) / unite)));
                } else if (debut >= 0) {
                    const double milieu = (debut + y) / 2.0 - marge;
                    lignes.back().numero = int(std::floor(milieu / (i.HauteurLigne * unite)));
                    lignes.back().x = int(std::lround((lignes.back().x - marge) / unite));
                    debut = -1;
                }
            }
        }
        return lignes;
    }
};

// Lines first to last of a page, all at x.
std::vector<Ligne> Suite(int page, int premiere, int derniere, int x) {
    std::vector<Ligne> l;
    for (int n = premiere; n <= derniere; ++n)
        l.push_back({page, n, x});
    return l;
}
std::vector<Ligne> operator+(std::vector<Ligne> a, const std::vector<Ligne>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ImpressionTexteCas, EachLineFallsOnItsPageAndLine) {
    Demarre({"SANSTITRE"});
    // The page's lines and characters a line, as the printer gives them.
    int lp = 0, cpl = 0;
    {
        cl::Printer imprimante;
        HDC dc = imprimante.GetDC();
        ASSERT_NE(dc, nullptr);
        ImpressionTexte sonde("Titre", "a", nullptr);
        sonde.SetPrintParams(dc, {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)});
        lp = sonde.LignesParPage;
        cpl = sonde.CaracteresParLigne;
        DeleteDC(dc);
    }
    ASSERT_GT(lp, 10);
    ASSERT_GT(cpl, 20);
    const auto lignes = [](int n) {
        std::string t;
        for (int k = 0; k < n; ++k)
            t += "ligne " + std::to_string(k) + "\r\n";
        return t;
    };
    const auto fois = [](const std::string& s, int n) {
        std::string t;
        for (int k = 0; k < n; ++k)
            t += s;
        return t;
    };
    const std::vector<Ligne> titre = {{1, 1, 30}};
    struct Cas {
        const char* quoi;
        std::string texte;
        std::vector<Ligne> attendu;
        // Pieces of a cut line after those: each on the next line, 30 units in.
        bool suite = false;
        int de = 0, a = 0; // the pages chosen in the print dialog
        std::string titre = "Titre";
    };
    const std::vector<Cas> cas = {
        {"one line", "Soit A un point libre.", titre + Suite(1, 3, 3, 0)},
        {"empty lines kept", "A\r\n\r\nB", titre + Suite(1, 3, 3, 0) + Suite(1, 5, 5, 0)},
        {"a CR alone ends a line", "A\rB", titre + Suite(1, 3, 4, 0)},
        {"a LF alone ends a line", "A\nB", titre + Suite(1, 3, 4, 0)},
        {"no final line end", "A\r\nB", titre + Suite(1, 3, 4, 0)},
        {"a page's last line is the last but one", lignes(lp - 3), titre + Suite(1, 3, lp - 1, 0)},
        {"one line more starts a page, without title", lignes(lp - 2),
         titre + Suite(1, 3, lp - 1, 0) + Suite(2, 1, 1, 0)},
        {"words wrap at a blank", fois("mot ", 60), titre + Suite(1, 3, 3, 0), true},
        {"words wrap at a hyphen", fois("segment-", 30), titre + Suite(1, 3, 3, 0), true},
        {"no blank: cut", std::string(200, 'A'), titre + Suite(1, 3, 3, 0), true},
        {"no blank, wide letters: cut within the width", std::string(200, 'W'),
         titre + Suite(1, 3, 3, 0), true},
        {"a blank beyond the width only", std::string(150, 'A') + " B", titre + Suite(1, 3, 3, 0),
         true},
        {"a title of 70 characters is cut to 63, on one line", "A", titre + Suite(1, 3, 3, 0),
         false, 0, 0, std::string(70, 'T')},
        {"pages 2 to 3 of 5", lignes(5 * lp - 10), Suite(1, 1, lp - 1, 0) + Suite(2, 1, lp - 1, 0),
         false, 2, 3},
        {"pages 4 to 6 of 3: none", lignes(2 * lp + 2), {}, false, 4, 6},
        {"no text", "", {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ImpressionTexte i(c.titre, c.texte, nullptr);
        std::filesystem::remove(dossier / "t.pdf");
        ASSERT_TRUE(Imprime(i, "t.pdf", c.de, c.a));
        // Nothing to print writes no file (and sends no blank sheet).
        EXPECT_EQ(std::filesystem::exists(dossier / "t.pdf"), !c.attendu.empty());
        int droite = 0;
        std::vector<Ligne> l = Lignes("t.pdf", i, droite);
        EXPECT_LE(droite, ImpressionTexte::kLargeurImprimable);
        if (c.suite) {
            ASSERT_GT(l.size(), c.attendu.size());
            const std::vector<Ligne> pieces(l.begin() + long(c.attendu.size()), l.end());
            l.resize(c.attendu.size());
            EXPECT_EQ(pieces, Suite(1, c.attendu.back().numero + 1,
                                    c.attendu.back().numero + int(pieces.size()), 30));
        }
        EXPECT_EQ(l, c.attendu);
    }
}

// A line near the page's foot that breaks into more pieces than its length
// foretells goes on at the top of the next page: no piece below the last line.
TEST_F(ImpressionTexteCas, PiecesBeyondThePagesFootGoOnAtTheNextPage) {
    Demarre({"SANSTITRE"});
    int lp = 0;
    {
        cl::Printer imprimante;
        HDC dc = imprimante.GetDC();
        ASSERT_NE(dc, nullptr);
        ImpressionTexte sonde("Titre", "a", nullptr);
        sonde.SetPrintParams(dc, {GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)});
        lp = sonde.LignesParPage;
        DeleteDC(dc);
    }
    ASSERT_GT(lp, 10);
    std::string texte;
    for (int k = 0; k < lp - 8; ++k)
        texte += "ligne " + std::to_string(k) + "\r\n";
    // Wide letters: far fewer a line than the average width gives.
    std::string mots;
    while (mots.size() < 250)
        mots += "WWWWWWWWW ";
    ImpressionTexte i("Titre", texte + mots, nullptr);
    ASSERT_TRUE(Imprime(i, "pied.pdf"));
    int droite = 0;
    const std::vector<Ligne> l = Lignes("pied.pdf", i, droite);
    EXPECT_LE(droite, ImpressionTexte::kLargeurImprimable);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back().page, 2);
    for (const Ligne& x : l)
        EXPECT_LT(x.numero, lp) << x;
    const auto suite = std::find_if(l.begin(), l.end(), [](const Ligne& x) { return x.page == 2; });
    ASSERT_NE(suite, l.end());
    EXPECT_EQ(*suite, (Ligne{2, 1, 30}));
    EXPECT_FALSE(i.Tronque);
}

} // namespace
} // namespace quelvix::test
