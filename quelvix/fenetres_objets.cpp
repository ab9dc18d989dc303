#include "fenetres_objets.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "acces_figure.h"
#include "classlib/controls.h"
#include "fenetre_principale.h"
#include "utilitaires.h"
#include "vantrel.h"

namespace quelvix {

namespace {
constexpr int kIdOk = 1, kIdAnnuler = 2, kIdAide = 55, kIdMoins = 51, kIdPlus = 52, kIdCopier = 53;
constexpr UINT kCommandeAide = 224;
constexpr int kOptionsMenu = 162;

void EtatMenus(cl::Window* fenetre, WPARAM code) {
    if (fenetre && fenetre->hwnd)
        SendMessage(fenetre->hwnd, kMsgEtatMenus, code, 0);
}

std::string Legende(UINT id) {
    return TexteRessource(id).substr(0, 80);
}

// The set of object numbers of a list's chosen tags, as the engine reads it.
std::array<std::uint8_t, 32> EnsembleOctets(const std::bitset<256>& b) {
    std::array<std::uint8_t, 32> e{};
    for (std::size_t k = 0; k < 256; ++k)
        if (b.test(k))
            e[k / 8] = std::uint8_t(e[k / 8] | (1u << (k % 8)));
    return e;
}

std::string Titre(cl::Window* fenetre, std::size_t longueur) {
    char t[256] = {};
    if (fenetre && fenetre->hwnd)
        GetWindowText(fenetre->hwnd, t, sizeof t);
    return std::string(t).substr(0, longueur);
}

void Ferme(FenetreListeObjets*& liste) {
    delete liste;
    liste = nullptr;
}

} // namespace

FenetreListeObjets::FenetreListeObjets(cl::Window* parent, std::string titre, int boutons)
    : FenetreListe(parent, std::move(titre)), Boutons(boutons) {
    CreeBoutons();
}

FenetreListeObjets::FenetreListeObjets(cl::Window* parent, std::string titre, int x, int y,
                                       int boutons)
    : FenetreListe(parent, std::move(titre), x, y), Boutons(boutons) {
    CreeBoutons();
}

void FenetreListeObjets::CreeBoutons() {
    int x = 1;
    auto bouton = [&](int id, const std::string& texte, bool defaut) {
        auto* b = new cl::Button(this, id, texte.substr(0, 10), x, 1, 60, 22, defaut);
        x += 61;
        return b;
    };
    if (Boutons & kBoutonOk)
        bouton(kIdOk, TexteRessource(6112), true);
    if (Boutons & kBoutonAnnuler) {
        bouton(kIdAnnuler, TexteRessource(6114), false);
    } else {
        // Always there, so that Esc and the close box have a button 2.
        auto* b = new cl::Button(this, kIdAnnuler, TexteRessource(6114).substr(0, 10), x, 1, 60, 22,
                                 false);
        b->attr.style &= ~DWORD(WS_VISIBLE);
    }
    if (Boutons & kBoutonAide)
        bouton(kIdAide, TexteRessource(6113), false);
    if (Boutons & kBoutonsPlusMoins) {
        bouton(kIdMoins, "n -> n-1", false);
        bouton(kIdPlus, "n -> n+1", false);
    }
    if (Boutons & kBoutonCopier)
        bouton(kIdCopier, TexteRessource(6115), false);
}

void FenetreListeObjets::Rapporte(WORD code, bool par_commande) {
    cl::Window* parent = Parent();
    if (!parent || !parent->hwnd)
        return;
    const int retour = MessageRetour;
    if (par_commande || RetourParCommande)
        SendMessage(parent->hwnd, WM_COMMAND, WPARAM(retour), MAKELONG(0, code));
    else
        SendMessage(parent->hwnd, UINT(retour), 0, MAKELONG(0, code));
    // This list may be gone now.
}

const cl::Handlers& FenetreListeObjets::Table() const {
    static const cl::Handlers table = [] {
        using F = FenetreListeObjets;
        cl::Handlers t(&FenetreListe::TableListe());
        t.Add(cl::On::Child, kIdOk, [](cl::Window& w, cl::Message&) { static_cast<F&>(w).Rapporte(kRapportOk, false); })
            .Add(cl::On::Child, kIdAnnuler,
                 [](cl::Window& w, cl::Message&) { static_cast<F&>(w).Rapporte(kRapportAnnule, false); });
        for (int id : {kIdMoins, kIdPlus, kIdCopier})
            t.Add(cl::On::Child, UINT(id),
                  [id](cl::Window& w, cl::Message&) { static_cast<F&>(w).Rapporte(WORD(id), true); });
        t.Add(cl::On::Child, kIdAide,
              [](cl::Window& w, cl::Message&) {
                  auto& f = static_cast<F&>(w);
                  if (f.Parent())
                      SendMessage(f.Parent()->hwnd, WM_COMMAND, kCommandeAide,
                                  MAKELONG(0, f.MessageRetour));
              })
            .Add(cl::On::Child, kIdBoiteListe,
                 [](cl::Window& w, cl::Message& m) {
                     auto& f = static_cast<F&>(w);
                     if (short(m.LParamHi()) == LBN_DBLCLK && f.ModeListe == kModeUnique) {
                         // Reported while the line is still chosen; the parent may
                         // close the list meanwhile.
                         const HWND boite = f.BoiteListe;
                         f.Rapporte(kRapportDoubleClic, false);
                         if (IsWindow(boite))
                             SendMessage(boite, LB_SETCURSEL, WPARAM(-1), 0);
                     }
                 })
            .Add(cl::On::Message, WM_SYSCOMMAND,
                 [](cl::Window& w, cl::Message& m) {
                     if ((m.wParam & 0xFFF0) == SC_CLOSE)
                         static_cast<F&>(w).Rapporte(kRapportAnnule, false);
                     else
                         w.DefWndProc(m);
                 });
        return t;
    }();
    return table;
}

bool FenetreOptionsMenu::LigneSelectionnable(std::uint16_t code) const {
    return code != 0 && code != 161 && code != 167 && code < 179;
}

void FenetreOptionsMenu::AvantDessin(HDC) const {
    SETFONTTYPE(0);
}

void FenetreOptionsMenu::ApresDessin(HDC dc) const {
    // The formula library keeps its fonts for later drawings: they are not ours to delete.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void RemplitRappels(KormilaFigure* figure, int genre, FenetreListeObjets* liste, bool legendes) {
    if (!liste || !figure)
        return;
    std::uint8_t ensemble[32] = {};
    CONSTRUITSELECTION(figure, std::int16_t(genre), ensemble);
    auto dedans = [&](int i) { return (ensemble[i / 8] >> (i % 8)) & 1; };
    liste->HautBoutons = liste->Boutons ? 24 : 0;
    const Figure& f = *figure;
    bool groupes[4] = {}, invalide = false, bloque = false;
    auto groupe = [&](int i) {
        const std::uint8_t g = f.ObjetsFigure[std::size_t(i)].GenreObjet;
        return i <= 8 ? 0 : g == 17 ? 2 : g == 20 ? 3 : 1;
    };
    for (int i = 1; i <= f.NombreObjets; ++i) {
        if (!dedans(i))
            continue;
        const ObjetFigure& o = f.ObjetsFigure[std::size_t(i)];
        groupes[groupe(i)] = true;
        invalide = invalide || o.NonValide;
        bloque = bloque || (EstObjetLibre(o) && ObjetPilotageInterdit(o));
    }
    if (!groupes[0] && !groupes[1] && !groupes[2] && !groupes[3]) {
        auto l = std::make_unique<LigneListe>(TexteRessource(6178));
        l->Etiquette = 0;
        liste->AjouteLigneListe(std::move(l));
    }
    for (int g = 0; g < 4; ++g) {
        if (!groupes[g])
            continue;
        auto entete = std::make_unique<LigneListe>(TexteRessource(UINT(6179 + g)));
        entete->Etiquette = 0;
        liste->AjouteLigneListe(std::move(entete));
        for (int i = 1; i <= f.NombreObjets; ++i) {
            if (!dedans(i) || groupe(i) != g)
                continue;
            unsigned char phrase[256] = {};
            PHRASEOBJET(figure, std::uint8_t(i), phrase);
            auto l = std::make_unique<LigneListe>(
                " " + std::string(reinterpret_cast<const char*>(phrase + 1), phrase[0]));
            l->Etiquette = std::uint16_t(i);
            liste->AjouteLigneListe(std::move(l));
        }
    }
    if (!legendes || !liste->hwnd) {
        // The window may keep its size and get no WM_SIZE: the buttons stay uncovered.
        liste->PlaceBoiteListe();
        return;
    }
    const int y = liste->HautBoutons;
    if (bloque)
        liste->HautBoutons += 16;
    if (invalide)
        liste->HautBoutons += 16;
    liste->PlaceBoiteListe();
    if (bloque)
        (new cl::Static(liste, 119, Legende(2323), 0, y, 300, 16, 81))->Create();
    if (invalide)
        (new cl::Static(liste, 120, Legende(2324), 0, y + (bloque ? 16 : 0), 300, 16, 81))->Create();
}

void BasculeRappels(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* fenetre) {
    if (liste) {
        Ferme(liste);
        EtatMenus(fenetre, 1023);
        return;
    }
    const std::string titre = (Titre(fenetre, 40) + TexteRessource(2325)).substr(0, 80);
    liste = new FenetreListeObjets(fenetre, titre, 0);
    liste->MessageRetour = 124;
    liste->ModeListe = kModeAffichage;
    if (!liste->Create()) {
        Ferme(liste);
        return;
    }
    RemplitRappels(figure, 77, liste, true);
    SendMessage(liste->BoiteListe, LB_SETTOPINDEX, 9, 0);
    EtatMenus(fenetre, 1022);
}

void OuvreListeChoix(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* parent,
                     int genre, int mode, int message, HWND a_cote) {
    RECT r{};
    GetWindowRect(a_cote, &r);
    liste = new FenetreListeObjets(parent, TexteRessource(6183), r.right, r.top,
                                   kBoutonOk | kBoutonAnnuler);
    liste->MessageRetour = message;
    liste->RetourParCommande = false;
    liste->ModeListe = mode;
    if (!liste->Create()) {
        Ferme(liste);
        return;
    }
    RemplitRappels(figure, genre, liste, false);
    SetFocus(a_cote);
}

void RafraichitListeChoix(KormilaFigure* figure, FenetreListeObjets* liste, int genre) {
    if (!liste)
        return;
    liste->VideListe();
    RemplitRappels(figure, genre, liste, false);
}

bool ChoixDeCommande(int commande, ChoixCommande& choix) {
    static constexpr struct {
        int commande;
        ChoixCommande choix;
    } kTable[] = {{123, {71, 16384, 7}}, {131, {18, 8, 7}},  {140, {19, 8, 7}},
                  {144, {99, 8, 7}},     {145, {98, 8, 7}},  {146, {74, 8, 7}},
                  {154, {77, 2048, 22}}, {155, {76, 8, 7}},  {156, {75, 8, 7}},
                  {157, {78, 8, 7}},     {158, {77, 8, 7}},  {159, {73, 8, 7}},
                  {164, {93, 8, 7}}};
    for (const auto& e : kTable)
        if (e.commande == commande) {
            choix = e.choix;
            return true;
        }
    return false;
}

void ChoixObjets(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* parent,
                 cl::Message& m) {
    const int commande = int(m.wParam);
    ChoixCommande choix{};
    if (!figure || !ChoixDeCommande(commande, choix))
        return;
    if (!liste) {
        figure->ChoixObjetsOuvert = true;
        std::string titre = TexteRessource(UINT(commande)).substr(0, 80);
        if (const auto et = titre.find('&'); et != std::string::npos)
            titre.erase(et, 1);
        liste = new FenetreListeObjets(parent, titre, choix.boutons);
        liste->MessageRetour = commande;
        liste->ModeListe = choix.mode;
        if (!liste->Create()) {
            figure->ChoixObjetsOuvert = false;
            Ferme(liste);
            return;
        }
        RemplitRappels(figure, choix.genre, liste, false);
    } else {
        auto transmet = [&] {
            auto ensemble = EnsembleOctets(liste->EtiquettesChoisies);
            KormilaMessageFenetre msg{parent->hwnd, WM_COMMAND, m.wParam,
                                      reinterpret_cast<intptr_t>(ensemble.data()), 0};
            return TRAITEMESSAGEQV(figure, &msg) != 0;
        };
        switch (m.LParamHi()) {
        case kRapportOk:
            if (transmet())
                Ferme(liste);
            break;
        case kRapportCopie:
            if (commande == 154) {
                liste->CopieLignesListe();
                Ferme(liste);
            } else {
                transmet();
            }
            break;
        case kRapportAnnule:
            Ferme(liste);
            break;
        default:
            return;
        }
    }
    if (liste) {
        figure->ChoixObjetsOuvert = false;
        EtatMenus(parent, 1022);
        liste->MessageRetour = commande;
    } else {
        EtatMenus(parent, 1023);
    }
}

std::vector<std::string> LignesCommentaire(const char* commentaire) {
    std::vector<std::string> lignes;
    if (!commentaire)
        return lignes;
    const char* p = commentaire;
    bool premiere = true;
    while (true) {
        int retours = 0;
        while (*p == '\r' || *p == '\n') {
            retours += *p == '\r';
            ++p;
        }
        if (!*p)
            break;
        for (int k = premiere ? retours : retours - 1; k > 0; --k)
            lignes.emplace_back(" ");
        premiere = false;
        const char* fin = p;
        while (*fin && *fin != '\r' && *fin != '\n')
            ++fin;
        const std::string brute(p, std::size_t(std::min<std::ptrdiff_t>(fin - p, 255)));
        p = fin;
        std::string ligne;
        for (std::size_t k = 0; k < brute.size(); ++k)
            ligne += brute[k] != '\t' ? std::string(1, brute[k]) : std::string(k == 0 ? 8 : 2, ' ');
        lignes.push_back(ligne.substr(0, 255));
    }
    return lignes;
}

namespace {
// The text with its "val(" parts replaced by their values.
std::string Remplace(KormilaFigure* figure, const std::string& brute) {
    unsigned char s[256];
    EnChaineComptee(brute, s);
    KormilaBool echec = 0;
    REMPLACEPARTIESVARIABLES(figure, s, &echec);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
} // namespace

void OuvreVueCommentaire(KormilaFigure* figure, FenetreListeObjets*& liste, cl::Window* fenetre) {
    if (!figure || !figure->CommentaireFigure)
        return;
    if (liste) {
        Ferme(liste);
        EtatMenus(fenetre, 1023);
        return;
    }
    liste = new FenetreListeObjets(fenetre, Titre(fenetre, 40), 0);
    liste->MessageRetour = 124;
    liste->EstVueCommentaire = true;
    liste->ModeListe = kModeAffichage;
    if (!liste->Create()) {
        Ferme(liste);
        return;
    }
    for (const std::string& brute : LignesCommentaire(figure->CommentaireFigure)) {
        const std::string texte =
            brute.find("val(") != std::string::npos ? Remplace(figure, brute) : brute;
        auto l = std::make_unique<LigneListe>(texte);
        if (texte != brute) {
            l->Source = brute;
            liste->PartiesVariables = true;
        }
        liste->AjouteLigneListe(std::move(l));
    }
    EtatMenus(fenetre, 1022);
}

void ActualiseVueCommentaire(KormilaFigure* figure, FenetreListeObjets* vue) {
    if (!figure || !figure->CommentaireFigure || !vue || !vue->EstVueCommentaire ||
        !vue->PartiesVariables)
        return;
    bool change = false;
    for (auto& l : vue->Lignes) {
        if (l->Texte == " " || l->Source.empty())
            continue;
        std::string texte = Remplace(figure, l->Source);
        if (texte != l->Texte) {
            l->Texte = std::move(texte);
            change = true;
        }
    }
    if (change) {
        InvalidateRect(vue->hwnd, nullptr, TRUE);
        if (vue->BoiteListe)
            InvalidateRect(vue->BoiteListe, nullptr, TRUE);
    }
}

void OuvreOptionsMenu(FenetreListeObjets*& liste, cl::Window* fenetre, std::string titre,
                      const std::uint8_t* options) {
    if (liste)
        return;
    liste = new FenetreOptionsMenu(fenetre, std::move(titre), kBoutonOk | kBoutonAide | kBoutonAnnuler);
    liste->HautBoutons = 24;
    liste->MessageRetour = kOptionsMenu;
    liste->ModeListe = 8;
    std::int16_t nombre = 0;
    std::int16_t codes[256] = {};
    LISTEORDONNEEDESCM(&nombre, codes);
    for (int k = 0; k < std::clamp<int>(nombre, 0, 250); ++k) {
        unsigned char s[256] = {};
        CHAINEPOURMODIFIEMENU(s, options, codes[k]);
        auto l = std::make_unique<LigneListe>(std::string(reinterpret_cast<const char*>(s + 1), s[0]));
        l->Etiquette = codes[k] > 178 ? 0 : std::uint16_t(codes[k]);
        liste->AjouteLigneListe(std::move(l));
    }
    if (!liste->Create())
        Ferme(liste);
}

} // namespace quelvix
