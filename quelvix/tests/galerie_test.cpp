// Every window, box and dialog of the program, opened as a user opens them on the
// headless desktop: each screen is saved as a picture in the test output folder
// ("galerie") and checked for a title where there is a caption, a text on every
// control that shows one, and no resource asked for that the program does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "compagnons.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "fenetres_objets.h"
#include "host/png.h"
#include "host_testing/typing.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "win16/desktop.h"
#include "win16/module.h"

namespace quelvix::test {
namespace {

namespace scan = host::scan;

// A figure with something of each kind the commands ask for.
const char kGalerie[] = "A point de coordonn\xE9"
                        "es (0,0) dans le rep\xE8re Roxy\r\n"
                        "B point de coordonn\xE9"
                        "es (4,0) dans le rep\xE8re Roxy\r\n"
                        "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
                        "M milieu du segment [AP]\r\n"
                        "Segment [AB]\r\n"
                        "C cercle de centre A passant par M\r\n";

std::string Classe(HWND h) {
    char nom[64] = "";
    GetClassName(h, nom, sizeof nom);
    return nom;
}

std::string Texte(HWND h) {
    char t[256] = "";
    GetWindowText(h, t, sizeof t);
    return t;
}

std::set<HWND> Visibles() {
    std::set<HWND> r;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && Classe(h) != "#32768")
            r.insert(h);
    return r;
}

// Whether a control shows a text of its own that it must not leave empty.
bool MontreUnTexte(HWND h) {
    const std::string c = Classe(h);
    const DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
    if (c == "BUTTON")
        return (style & 0x0F) != BS_OWNERDRAW;
    if (c == "STATIC") {
        const DWORD genre = style & 0x1F;
        return genre == SS_LEFT || genre == SS_CENTER || genre == SS_RIGHT || genre == SS_SIMPLE ||
               genre == SS_LEFTNOWORDWRAP;
    }
    return c == "NotreStatic" || c == "NotreStaticGris";
}

class Galerie : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        const char* sortie = std::getenv("TEST_OUTPUT_DIR");
        images = std::filesystem::path(sortie ? sortie : dossier.string()) / "galerie";
        std::filesystem::create_directories(images);
        std::filesystem::current_path(dossier);
        win16::RecordResourceMisses(true);
        courante = this;
    }
    void TearDown() override {
        // Closing must not ask for anything missing either.
        app.reset();
        Manques("(fin)");
        win16::RecordResourceMisses(false);
        courante = nullptr;
        std::filesystem::current_path(DossierExecution());
        Programme::TearDown();
    }

    FenetreFigure& Ouvre() {
        Demarre({Ecrit("galerie.qvf", kGalerie)});
        Manques("demarrage");
        EXPECT_NE(Active(), nullptr);
        return *Active();
    }

    void Manques(const std::string& nom) {
        for (const auto& m : win16::TakeResourceMisses())
            ADD_FAILURE() << nom << ": nothing found for " << win16::DescribeResourceMiss(m);
    }

    // Checks a window and what it holds.
    void Verifie(const std::string& nom, HWND h) {
        const DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
        if ((style & WS_CAPTION) == WS_CAPTION) {
            EXPECT_NE(Texte(h), "") << nom << ": a caption without a title (" << Classe(h) << ")";
        }
        std::function<void(HWND)> controles = [&](HWND parent) {
            for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                if (!IsWindowVisible(c))
                    continue;
                if (MontreUnTexte(c)) {
                    EXPECT_NE(Texte(c), "") << nom << ": control " << GetWindowWord(c, GWW_ID)
                                            << " (" << Classe(c) << ") without its text";
                }
                controles(c);
            }
        };
        controles(h);
    }

    // The screen as it is now, saved and checked; windows: those it is about.
    void Photographie(const std::string& nom, const std::vector<HWND>& fenetres) {
        UpdateWindow(GetDesktopWindow());
        std::string erreur;
        EXPECT_TRUE(host::write_png((images / (nom + ".png")).string(), display->frame(), &erreur))
            << erreur;
        for (HWND h : fenetres)
            Verifie(nom, h);
        Manques(nom);
        ++photos;
    }

    // A modeless screen: what action opens, photographed; the windows it opened.
    std::vector<HWND> Ecran(const std::string& nom, const std::function<void()>& action) {
        const auto avant = Visibles();
        action();
        win16::RunUntilIdle();
        std::vector<HWND> nouvelles;
        for (HWND h : Visibles())
            if (!avant.count(h))
                nouvelles.push_back(h);
        EXPECT_FALSE(nouvelles.empty()) << nom << ": nothing opened";
        Photographie(nom, nouvelles);
        return nouvelles;
    }

    // A modal screen: it is photographed and closed from within its own loop, by
    // Cancel for a dialog and by its default button (or key) for a message box.
    void Modal(const std::string& nom, const std::function<void()>& action, WPARAM touche = 0) {
        attente = {nom, Visibles(), touche, false};
        const UINT minuterie = SetTimer(nullptr, 0, 40, &Galerie::Tic);
        action();
        KillTimer(nullptr, minuterie);
        win16::RunUntilIdle();
        EXPECT_TRUE(attente.faite) << nom << ": no window came up";
        attente = {};
    }

    static void Tic(HWND, UINT, UINT, DWORD) {
        Galerie* g = courante;
        if (!g || g->attente.faite || g->attente.nom.empty())
            return;
        std::vector<HWND> nouvelles;
        for (HWND h : Visibles())
            if (!g->attente.avant.count(h))
                nouvelles.push_back(h);
        if (nouvelles.empty())
            return;
        g->attente.faite = true;
        g->Photographie(g->attente.nom, nouvelles);
        HWND dessus = GetActiveWindow();
        if (!dessus || g->attente.avant.count(dessus))
            dessus = nouvelles.front();
        if (Classe(dessus) == "#MessageBox")
            PostMessage(dessus, WM_KEYDOWN, g->attente.touche ? g->attente.touche : VK_RETURN, 0);
        else
            PostMessage(dessus, WM_COMMAND, IDCANCEL, 0);
    }

    // Letters, digits and + typed on their keys, each with its character.
    void Saisit(const std::string& texte) {
        for (char c : texte) {
            if (c == '+') {
                display->wait(20);
                display->key_press(kPlusPave);
                display->text("+");
                display->key_release(kPlusPave);
            } else {
                const char un[2] = {c, 0};
                host::testing::TypeKeys(*display, un);
            }
        }
        win16::RunUntilIdle();
    }
    static constexpr std::uint16_t kPlusPave = 0x4E; // + of the numeric keypad
    void Commande(HWND h, UINT id) {
        SendMessage(h, WM_COMMAND, id, 0);
        win16::RunUntilIdle();
    }
    using Programme::Commande;

    std::filesystem::path images;
    int photos = 0;
    struct Attente {
        std::string nom;
        std::set<HWND> avant;
        WPARAM touche = 0;
        bool faite = false;
    } attente;
    static inline Galerie* courante = nullptr;
};

// The commands whose data the input box asks for, as the menus send them.
std::vector<UINT> CommandesDeSaisie() {
    std::vector<UINT> r;
    for (UINT c = 1; c <= 122; ++c)
        r.push_back(c);
    for (UINT c : {137u, 138u, 139u, 143u, 148u, 149u, 150u, 151u, 152u, 153u, 173u, 174u, 175u,
                   176u, 177u, 178u, 172u})
        r.push_back(c);
    return r;
}

TEST_F(Galerie, EveryInputBoxOfTheMenusHasItsTitleLabelsAndWidth) {
    FenetreFigure& f = Ouvre();
    for (UINT c : CommandesDeSaisie()) {
        const std::string nom = "saisie_" + std::to_string(c);
        Ecran(nom, [&] { Commande(c); });
        ASSERT_NE(f.BoiteSaisie, nullptr) << nom;
        const std::string titre = Texte(f.BoiteSaisie->hwnd);
        char attendu[128] = "";
        LoadString(nullptr, 4000 + c, attendu, sizeof attendu);
        EXPECT_EQ(titre, attendu) << nom;
        // The box's width follows its title: the title shows whole in it.
        RECT r;
        GetClientRect(f.BoiteSaisie->hwnd, &r);
        HDC dc = GetDC(f.BoiteSaisie->hwnd);
        HGDIOBJ ancienne = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        const int largeur = LOWORD(GetTextExtent(dc, titre.c_str(), int(titre.size())));
        SelectObject(dc, ancienne);
        ReleaseDC(f.BoiteSaisie->hwnd, dc);
        EXPECT_LE(largeur + 4, r.right) << nom << ": the title \"" << titre << "\" is cut";
        Touche(scan::Escape);
        ASSERT_EQ(f.BoiteSaisie, nullptr) << nom;
    }
}

TEST_F(Galerie, TheFrameItsDialogsAndBoxes) {
    // The logo first, as the program starts.
    app = std::make_unique<ApplicationQuelvix>(
        std::vector<std::string>{Ecrit("galerie.qvf", kGalerie)});
    app->InitInstance();
    ASSERT_EQ(app->status, 0);
    win16::RunUntilIdle();
    ASSERT_NE(Cadre().Logo, nullptr);
    Photographie("logo", {Cadre().hwnd});
    win16::RunUntil([this] { return Cadre().Logo == nullptr; }, 2000);
    win16::RunUntilIdle();
    ASSERT_NE(Active(), nullptr);
    Photographie("cadre", {Cadre().hwnd});

    Modal("preferences", [&] { Commande(212); });
    Modal("charger", [&] { Commande(24332); });
    Modal("enregistrer_sous", [&] { Commande(24334); });
    Modal("configurer_imprimante", [&] { Commande(211); });
    Modal("etat_memoire", [&] { Commande(225); });
    // Printing asks its options in the input box, then shows the print dialog.
    Ecran("saisie_210", [&] { Commande(210); });
    ASSERT_NE(Active()->BoiteSaisie, nullptr);
    Saisit("100");
    Modal("imprimer", [&] { Touche(scan::Enter); });
    EXPECT_EQ(Active()->BoiteSaisie, nullptr);

    for (HWND h : Ecran("a_propos", [&] { Commande(226); })) {
        // Its first button shows the demonstration.
        RECT r;
        GetWindowRect(GetDlgItem(h, 1903), &r);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        win16::RunUntilIdle();
        Photographie("a_propos_demonstration", {h});
    }
    SendMessage(Cadre().hwnd, WM_COMMAND, 226, MAKELPARAM(0, 1));
    win16::RunUntilIdle();
    EXPECT_EQ(Cadre().APropos, nullptr);
    for (HWND h : Ecran("aide", [&] { Commande(224); }))
        PostMessage(h, WM_CLOSE, 0, 0);
    win16::RunUntilIdle();

    Commande(222);
    Photographie("fond_noir", {Cadre().hwnd});
    Commande(222);
    Commande(219);
    Photographie("barre_a_gauche", {Cadre().hwnd});
    Commande(220);
    Photographie("barre_a_droite", {Cadre().hwnd});
    Commande(218);
}

TEST_F(Galerie, TheFiguresListsToolsAndCompanions) {
    FenetreFigure& f = Ouvre();
    auto ferme = [&](HWND h) {
        SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        win16::RunUntilIdle();
    };
    for (HWND h : Ecran("style", [&] { Commande(136); }))
        ferme(h);
    EXPECT_EQ(f.FenetreStyles, nullptr);
    for (UINT c : {123u, 131u, 140u, 144u, 145u, 146u, 154u, 155u, 156u, 157u, 158u, 159u, 164u}) {
        const std::string nom = "liste_" + std::to_string(c);
        for (HWND h : Ecran(nom, [&] { Commande(c); }))
            ferme(h);
        EXPECT_EQ(f.ListeObjets, nullptr) << nom;
    }
    Ecran("rappels", [&] { Commande(124); });
    Commande(124);
    EXPECT_EQ(f.VueRappels, nullptr);
    // The comment view shows the figure's comment, written first.
    Commande(168);
    ASSERT_NE(f.EditeurComment, nullptr);
    f.EditeurComment->editor->SetText("Un cercle de centre A\r\npassant par M.");
    Commande(f.EditeurComment->hwnd, 252);
    ASSERT_EQ(f.EditeurComment, nullptr);
    Ecran("vue_commentaire", [&] { Commande(125); });
    Commande(125);
    EXPECT_EQ(f.VueRappels, nullptr);
    for (HWND h : Ecran("options_menu", [&] { Commande(162); }))
        ferme(h);
    EXPECT_EQ(f.OptionsMenu, nullptr);
    for (HWND h : Ecran("historique", [&] { Commande(142); }))
        ferme(h);
    EXPECT_EQ(f.FenetreHisto, nullptr);

    // Control and a click on a point: what it is.
    const int p = ObjetNomme(*f.FigureFenetre, "P");
    ASSERT_NE(p, 0);
    POINT ecran = PixelPoint(*f.FigureFenetre, p);
    ClientToScreen(f.hwnd, &ecran);
    for (HWND h : Ecran("info_objet", [&] {
             display->key_press(scan::LeftCtrl);
             display->click(ecran.x, ecran.y);
             display->key_release(scan::LeftCtrl);
         }))
        ferme(h);
    EXPECT_EQ(f.FenetreInfo, nullptr);

    // P piloted by the keyboard (chosen in the list of command 123): its step box,
    // and the window of its value that + opens.
    Commande(123);
    ASSERT_NE(f.ListeObjets, nullptr);
    f.ListeObjets->SelectionneEtiquette(std::uint16_t(p));
    f.ListeObjets->Rapporte(kRapportOk, false);
    win16::RunUntilIdle();
    ASSERT_EQ(f.FigureFenetre->ObjetPilote, p);
    Ecran("saisie_163", [&] { Commande(163); });
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Touche(scan::Escape);
    ASSERT_EQ(f.BoiteSaisie, nullptr);
    SetFocus(f.hwnd);
    // The value shows in a small window inside the figure's.
    Saisit("+");
    ASSERT_NE(f.FenetreValeur, nullptr);
    Photographie("plus_moins", {f.FenetreValeur->hwnd});
}

TEST_F(Galerie, TheInputBoxsPanelsListsAndMessages) {
    FenetreFigure& f = Ouvre();
    auto clique = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(f.BoiteSaisie->hwnd, id), &r);
        display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // An expression's preview, then the objects a line may take.
    Commande(9);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Saisit("2+3");
    Ecran("apercu", [&] { clique(11); });
    EXPECT_NE(f.BoiteSaisie->Apercu, nullptr);
    Ecran("rappels_utiles", [&] { clique(12); });
    EXPECT_NE(f.ListeObjets, nullptr);
    Touche(scan::Escape);
    f.AbandonneSaisie();
    win16::RunUntilIdle();

    // Validated empty, then with a segment that does not exist.
    Commande(18);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Modal("saisie_incomplete", [&] { Touche(scan::Enter); });
    Tape("XY");
    Touche(scan::Down);
    Tape("I");
    Modal("erreur_construction", [&] { Touche(scan::Enter); });
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Touche(scan::Escape);

    // Modifying M asks for its own data next, in the box of its own command.
    Commande(139);
    ASSERT_NE(f.BoiteSaisie, nullptr);
    Tape("M");
    Ecran("saisie_139_M", [&] { Touche(scan::Enter); });
    ASSERT_NE(f.BoiteSaisie, nullptr);
    EXPECT_EQ(Texte(f.BoiteSaisie->hwnd), "Milieu d'un segment");
    Touche(scan::Escape);
}

TEST_F(Galerie, TheEditorsTheirDialogsAndQuestions) {
    FenetreFigure& f = Ouvre();
    Ecran("editeur_texte", [&] { Commande(166); });
    ASSERT_NE(f.EditeurTexte, nullptr);
    EditeurTexteFigure& e = *f.EditeurTexte;
    Modal("chercher", [&] { Commande(e.hwnd, 24326); });
    Modal("remplacer", [&] { Commande(e.hwnd, 24327); });
    Modal("editeur_ouvrir", [&] { Commande(e.hwnd, 24330); });
    Modal("editeur_enregistrer_sous", [&] { Commande(e.hwnd, 24334); });
    Modal("editeur_inserer", [&] { Commande(e.hwnd, 255); });
    e.editor->SetSelection(0, 0);
    Modal("selection_vide", [&] { Commande(e.hwnd, 254); });
    e.editor->SetSelection(0, 5);
    Modal("enregistrer_selection", [&] { Commande(e.hwnd, 254); });
    for (UINT c : {244u, 245u, 246u}) {
        Ecran("phrases_" + std::to_string(c), [&] { Commande(e.hwnd, c); });
        Commande(e.hwnd, c);
        EXPECT_EQ(e.Phrases, nullptr);
    }
    Modal("editeur_imprimer", [&] { Commande(e.hwnd, 243); });
    // Closing a changed text asks first; Cancel keeps it.
    e.editor->SetSelection(0, 0);
    e.editor->Insert("A");
    Modal(
        "texte_modifie", [&] { SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }, VK_ESCAPE);
    ASSERT_EQ(f.EditeurTexte, &e);
    Commande(166);
    EXPECT_EQ(f.EditeurTexte, nullptr);

    Ecran("editeur_commentaire", [&] { Commande(168); });
    ASSERT_NE(f.EditeurComment, nullptr);
    Modal("commentaire_chercher", [&] { Commande(f.EditeurComment->hwnd, 24326); });
    Commande(168);
    EXPECT_EQ(f.EditeurComment, nullptr);
}

} // namespace
} // namespace quelvix::test
