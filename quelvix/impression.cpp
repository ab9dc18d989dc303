/*
 * Prints a figure either as its window scaled onto the page or as its text laid out in lines. For
 * text, SetPrintParams sets the font, margin and line counts for the chosen printer.
 * PagesImpression then records each page as a metafile in a logical page 680 units wide, and
 * PrintPage replays those recordings under the same mapping. When the user prints a selection,
 * GetSelection copies the edit control's selected text and BeginDocument lays that out instead,
 * replacing the recorded pages. Pages fill slots 1 to kPagesMaxi, and text beyond them is not
 * printed.
 */
#include "impression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "utilitaires.h"
#include "win16/controls.h"

namespace quelvix {

namespace {
constexpr std::size_t kTitreImpression = 30;
// 680 logical units span the whole page width. kLargeurImprimable, 612, is 90% of it, which leaves
// a 5% right margin once the origin has shifted by 5%.
constexpr int kLargeurPage = 680;
// Indent of the title and of every continuation piece of a wrapped line.
constexpr int kRetrait = 30;
constexpr std::size_t kLigneMaxi = 255;
// The truncation notice uses this resource string and the next one.
constexpr UINT kMessageTronque = 6320;

// An empty title becomes one blank, and every title is cut to 30 characters.
std::string TitreImpression(const std::string& titre) {
    return (titre.empty() ? std::string(" ") : titre).substr(0, kTitreImpression);
}

} // namespace

ImpressionFigure::ImpressionFigure(const std::string& titre, cl::Window* fenetre)
    : WindowPrintout(TitreImpression(titre), fenetre) {
    scale = true;
}

void ImpressionFigure::ChangeTitreImpression(const std::string& titre) {
    const std::string t = TitreImpression(titre);
    if (t != title)
        title = t;
}

// The title is cut to 63 characters. A null edition makes GetSelection report no selection.
ImpressionTexte::ImpressionTexte(const std::string& titre, std::string texte, HWND edition)
    : Printout(titre.substr(0, 63)), texte_imprime_(std::move(texte)), edition_(edition) {}

ImpressionTexte::~ImpressionTexte() {
    VidePages();
    if (police_)
        DeleteObject(police_);
}

// Each slot is nulled after deletion, so a new layout or the destructor never deletes a page
// twice.
void ImpressionTexte::VidePages() {
    for (HMETAFILE& p : pages_)
        if (p) {
            DeleteMetaFile(p);
            p = nullptr;
        }
    NombrePages = 0;
}

// Keeps the page's proportions: a 4800 by 6600 device page gets a window extent of 680 by 935. The
// state is saved first so that RestaureContexte can undo mapping and font, so calls must be
// paired.
void ImpressionTexte::PrepareContexte() {
    etat_ = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    const int w = std::max(1, int(page_size.cx)), h = std::max(1, int(page_size.cy));
    SetViewportExt(dc, w, h);
    SetWindowExt(dc, kLargeurPage, int(std::lround(double(kLargeurPage) * h / w)));
    // The origin shifts by the margin in device units, so logical 0,0 sits 5% of the width in from
    // the left and top.
    SetViewportOrg(dc, Marge, Marge);
    SelectObject(dc, police_);
}

void ImpressionTexte::RestaureContexte() {
    RestoreDC(dc, etat_);
}

int ImpressionTexte::Largeur(const std::string& s) const {
    SIZE t{};
    GetTextExtentPoint(dc, s.data(), int(s.size()), &t);
    return t.cx;
}

void ImpressionTexte::SetPrintParams(HDC printer_dc, SIZE size) {
    Printout::SetPrintParams(printer_dc, size);
    // The font is made once and lives as long as the printout. Its 15-unit height is in the
    // logical units set by PrepareContexte.
    if (!police_) {
        LOGFONT lf{};
        lf.lfHeight = 15;
        lf.lfWeight = 400;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        lf.lfQuality = PROOF_QUALITY;
        lf.lfPitchAndFamily = VARIABLE_PITCH;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        police_ = CreateFontIndirect(&lf);
    }
    const double w = std::max(1, int(size.cx)), h = std::max(1, int(size.cy));
    Marge = int(std::lround(0.05 * w));
    PrepareContexte();
    // Page height scaled to 680 wide, less a 5% margin above and below measured on the width: 4800
    // by 6600 gives (1.375 - 0.1) x 680 = 867.
    const int hauteur_imprimable = int(std::lround((h / w - 0.1) * kLargeurPage));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    HauteurLigne = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    // Rough characters per line, used only for page breaks and hard cuts: averages of 7 and 14
    // give 612 x 3 / 28 = 65.
    CaracteresParLigne = std::max(5, kLargeurImprimable * 3 /
                                         std::max(1, 2 * tm.tmAveCharWidth + tm.tmMaxCharWidth));
    // With 17-unit lines, 867 / 17 gives 51 rows, title rows included.
    LignesParPage = std::max(1, hauteur_imprimable / HauteurLigne);
    RestaureContexte();
    // The whole text is laid out now, so the print dialog knows the page count.
    PagesImpression(texte_imprime_);
}

bool ImpressionTexte::GetDialogInfo(int& min_page, int& max_page, int& sel_from, int& sel_to) {
    Printout::GetDialogInfo(min_page, max_page, sel_from, sel_to);
    min_page = 1;
    max_page = NombrePages;
    return true;
}

bool ImpressionTexte::GetSelection(int& start, int& end) {
    if (!edition_)
        return false;
    DWORD debut = 0, fin = 0;
    SendMessage(edition_, EM_GETSEL, reinterpret_cast<WPARAM>(&debut),
                reinterpret_cast<LPARAM>(&fin));
    if (fin <= debut)
        return false;
    const int n = GetWindowTextLength(edition_);
    std::string tout(std::size_t(n) + 1, '\0');
    GetWindowText(edition_, tout.data(), n + 1);
    tout.resize(std::size_t(n));
    selection_ = tout.substr(std::min<std::size_t>(debut, tout.size()), fin - debut);
    start = 1;
    // The selection is not laid out yet, so every possible page is offered.
    end = kPagesMaxi;
    return true;
}

// Only a selection print replaces the pages laid out from the full text.
void ImpressionTexte::BeginDocument(int, int, WORD flags) {
    if (flags & cl::kPrintSelection)
        PagesImpression(selection_);
}

bool ImpressionTexte::HasNextPage(int page) {
    return page <= NombrePages;
}

// The recording is replayed under the mapping and font it was measured with.
void ImpressionTexte::PrintPage(int page, RECT&, WORD) {
    if (page < 1 || page > NombrePages || !pages_[std::size_t(page)])
        return;
    PrepareContexte();
    PlayMetaFile(dc, pages_[std::size_t(page)]);
    RestaureContexte();
}

// Row j is drawn at y = j x HauteurLigne. Widths are measured on the printer context while the
// drawing goes to the metafile.
void ImpressionTexte::PagesImpression(const std::string& texte) {
    VidePages();
    Tronque = false;
    PrepareContexte();
    std::size_t pos = 0;
    // A line the last page could not hold, and where its next piece goes.
    std::string attente;
    int x_attente = 0;
    auto reste = [&] { return !attente.empty() || pos < texte.size(); };
    // A line is read into a 255-character buffer: a longer one goes on as the
    // next line. A lone LF ends a line too, as the edit control shows it.
    auto ligne_suivante = [&] {
        // When a line is cut by length, its terminator is left for the next call. Otherwise a CR,
        // an LF or a CR LF pair is consumed, so LF followed by CR gives an empty line.
        const std::size_t cr = std::min(texte.find_first_of("\r\n", pos), texte.size());
        const std::size_t fin = std::min(cr, pos + kLigneMaxi);
        std::string l = texte.substr(pos, fin - pos);
        pos = fin;
        if (fin < cr)
            return l;
        if (pos < texte.size() && texte[pos++] == '\r' && pos < texte.size() && texte[pos] == '\n')
            ++pos;
        return l;
    };
    for (int i = 1; i <= kPagesMaxi && reste(); ++i) {
        HDC mf = CreateMetaFile(nullptr);
        int j = 1;
        // Page 1 has the title on row 1 and its text from row 3.
        if (i == 1) {
            TextOut(mf, kRetrait, HauteurLigne, title.data(), int(title.size()));
            j = 3;
        }
        const int premiere = j;
        // A page too short for even one line below its title still takes one,
        // or every page would stay blank.
        while (reste() && (j < LignesParPage || j == premiere)) {
            std::string ligne;
            int x = 0;
            if (!attente.empty()) {
                ligne = std::move(attente);
                attente.clear();
                x = x_attente;
            } else {
                ligne = ligne_suivante();
            }
            // A fresh line that fits prints whole at the left. A waiting piece (x nonzero) always
            // goes through the cutting below.
            if (x == 0 && Largeur(ligne) <= kLargeurImprimable) {
                TextOut(mf, 0, j * HauteurLigne, ligne.data(), int(ligne.size()));
                ++j;
                continue;
            }
            // A long line waits for the next page unless this one can hold it,
            // or it would wait for ever.
            if (x == 0 && j > premiere &&
                LignesParPage - j < int(ligne.size()) / CaracteresParLigne) {
                // A 200-character line at 65 per line needs about 3 rows, so with 2 rows left it
                // moves to the next page.
                attente = std::move(ligne);
                x_attente = 0;
                break;
            }
            // Pieces cut after a blank or a hyphen; the rest indented.
            while (!ligne.empty()) {
                // The first row of a page always takes a piece, so each page makes progress.
                if (j >= LignesParPage && j > premiere) {
                    attente = std::move(ligne);
                    x_attente = kRetrait;
                    break;
                }
                const int limite = kLargeurImprimable - x;
                std::size_t n = 0;
                if (Largeur(ligne) <= limite) {
                    n = ligne.size();
                } else {
                    // Looks for the longest prefix that ends after a blank or hyphen and still
                    // fits. k is the count of characters kept.
                    for (std::size_t k = ligne.size() - 1; k > 0 && n == 0; --k)
                        if ((ligne[k - 1] == ' ' || ligne[k - 1] == '-') &&
                            Largeur(ligne.substr(0, k)) <= limite)
                            n = k;
                    // A hard cut starts a little under the estimated line length and shrinks until
                    // it fits, but keeps at least one character so the loop ends.
                    if (n == 0) {
                        n = std::min<std::size_t>(ligne.size(),
                                                  std::size_t(std::max(1, CaracteresParLigne - 4)));
                        while (n > 1 && Largeur(ligne.substr(0, n)) > limite)
                            --n;
                    }
                }
                TextOut(mf, x, j * HauteurLigne, ligne.data(), int(n));
                ligne.erase(0, n);
                x = kRetrait;
                ++j;
            }
        }
        // The count follows each finished page, so it is right when layout stops at kPagesMaxi.
        pages_[std::size_t(i)] = CloseMetaFile(mf);
        NombrePages = i;
    }
    Tronque = reste();
    RestaureContexte();
    if (Tronque)
        MessageTexte(TexteRessource(kMessageTronque), TexteRessource(kMessageTronque + 1));
}

} // namespace quelvix
