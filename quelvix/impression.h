#pragma once
// Printouts: a figure window scaled onto the page, and the figure text laid out
// in lines of Times New Roman with 5% margins, recorded page by page.
#include <array>
#include <string>

#include "classlib/printing.h"
#include "win16/gdi.h"

namespace quelvix {

class ImpressionFigure : public cl::WindowPrintout {
public:
    ImpressionFigure(const std::string& titre, cl::Window* fenetre);
    void ChangeTitreImpression(const std::string& titre);
};

class ImpressionTexte : public cl::Printout {
public:
    static constexpr int kPagesMaxi = 30;
    static constexpr int kLargeurImprimable = 612;

    // edition: the editor's edit control, read for the selection (may be null).
    ImpressionTexte(const std::string& titre, std::string texte, HWND edition);
    ~ImpressionTexte() override;

    void SetPrintParams(HDC printer_dc, SIZE size) override;
    bool GetDialogInfo(int& min_page, int& max_page, int& sel_from, int& sel_to) override;
    bool GetSelection(int& start, int& end) override;
    void BeginDocument(int first, int last, WORD flags) override;
    bool HasNextPage(int page) override;
    void PrintPage(int page, RECT& rect, WORD flags) override;

    int Marge = 0;
    int NombrePages = 0;
    int CaracteresParLigne = 1;
    int LignesParPage = 1;
    int HauteurLigne = 1;
    // Text left over after the last page (then the user is told).
    bool Tronque = false;

private:
    void PrepareContexte();
    void RestaureContexte();
    void VidePages();
    void PagesImpression(const std::string& texte);
    int Largeur(const std::string& s) const;

    std::string texte_imprime_;
    std::string selection_;
    HWND edition_;
    std::array<HMETAFILE, kPagesMaxi + 1> pages_{};
    HFONT police_ = nullptr;
    int etat_ = 0;
};

} // namespace quelvix
