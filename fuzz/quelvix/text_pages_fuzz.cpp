// The text editor's pages over any text: pages stay within their size, walking
// forward and back ends, and a text whose line ends are all CR LF (and whose
// lines fit a page) comes back whole when every page is carried back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editeur_texte.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quelvix::PagesTexte;
    const std::string texte(reinterpret_cast<const char*>(data), size);
    PagesTexte p;
    p.Commence(texte);
    const std::string debut = p.TexteComplet;
    bool crlf = true;
    std::size_t ligne = 0;
    for (std::size_t k = 0; k < debut.size(); ++k) {
        if (debut[k] == '\r' && (k + 1 >= debut.size() || debut[k + 1] != '\n'))
            crlf = false;
        ligne = debut[k] == '\r' ? 0 : ligne + 1;
        if (ligne >= quelvix::kTaillePage - 2)
            crlf = false;
    }
    std::size_t pas = 0;
    for (;;) {
        if (p.Page.size() > quelvix::kTaillePage)
            std::abort();
        p.Reporte(p.Page);
        if (crlf && p.TexteComplet != debut)
            std::abort();
        if (p.Suite < 0)
            break;
        p.ChargePageSuivante();
        if (++pas > debut.size() + 2)
            std::abort();
    }
    while (p.FinAvantPage >= 0) {
        const long avant = p.FinAvantPage;
        p.ChargePagePrecedente();
        if (p.FinAvantPage >= avant || p.Page.size() > quelvix::kTaillePage)
            std::abort();
    }
    // An edited page never takes the whole text past its limit.
    p.Reporte(std::string(p.PlaceDansPage(), 'x'));
    if (p.TexteComplet.size() > quelvix::kTexteMaxi)
        std::abort();
    return 0;
}
