// Every item of the frame's menus, of a figure's menus and of the system menus,
// chosen once through the program's own menus with the mouse or the keyboard,
// on a figure where it applies; each row says what the user must then see.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "a_propos.h"
#include "acces_figure.h"
#include "boite_saisie.h"
#include "compagnons.h"
#include "editeur_commentaire.h"
#include "editeur_texte.h"
#include "fenetre_style.h"
#include "fenetres_objets.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "utilitaires.h"
#include "win16/clipboard.h"
#include "win16/help.h"
#include "win16_testing/user_driver.h"

namespace quelvix::test {
namespace {

using win16::testing::By;
using win16::testing::UserDriver;

// Chooses how the program is started: a Mono row gets "MONO" put before the other arguments, and
// the coverage test checks the frame's items separately for each mode.
enum class Mode { Normal, Mono };

// Declared ahead so that Etape can take the running fixture. Every step of a row is called with
// the test object itself.
class Menus;
using Etape = std::function<void(Menus&)>;

// One row of the table. A row with a nonzero id is found in the bar by that id. A row with id 0 is
// found by position in a system menu. The test chooses it, runs its answers, waits until idle and
// then runs its checks.
struct Article {
    // Becomes the gtest name of the row's case, so it must be unique in the table and use only
    // letters, digits or underscores.
    std::string nom;
    // Is 0 for rows that are reached by position. The coverage test skips those rows when it
    // collects ids.
    UINT id = 0;
    Mode mode = Mode::Normal;
    // Before the choice: what makes the item apply.
    Etape avant;
    // After the choice, what the user types or answers (modal boxes read it).
    Etape reponses;
    // What the choice must have changed.
    Etape trace;
    // System menus: an item of the frame's own (true) or of the maximised
    // figure's, by position, instead of a command of the bar.
    bool systeme_cadre = false;
    // -1 means the item is looked up by id. 100 is a marker for the restore box at the end of the
    // bar. Any other value is an index into the first submenu of the bar, or into the frame's
    // system menu when systeme_cadre is set.
    int position_systeme = -1;
    // Whatever a row sets here is overwritten at the end of Table, which alternates mouse and
    // keyboard by row index.
    By par = By::Click;
    // An item the state greys: it must show greyed, and cannot be chosen.
    bool grise = false;
};

// gtest calls this to print a parameter. Printing only the name keeps failure reports readable
// instead of dumping the row's bytes, std::function members included.
void PrintTo(const Article& a, std::ostream* os) {
    *os << a.nom;
}

// Two fixed points, a free point, a segment and a midpoint: every command finds
// something to work on.
const char kFigureMenus[] =
    "A point de coordonn\xE9" "es (0,0) dans le rep\xE8re Roxy\r\n"
    "B point de coordonn\xE9" "es (4,0) dans le rep\xE8re Roxy\r\n"
    "P point libre\r\n   Objet libre P, param\xE8tres: 2, 3\r\n"
    "Segment [AB]\r\n"
    "M milieu du segment [AP]\r\n";

// The test fixture: the program fixture plus the row parameter. The using declarations make these
// members public, so the free helpers and the row lambdas, which only hold a Menus&, can call
// them.
class Menus : public Programme, public testing::WithParamInterface<Article> {
public:
    using Programme::Active;
    using Programme::app;
    using Programme::Cadre;
    using Programme::Commande;
    using Programme::display;
    using Programme::dossier;
    // Builds a new driver on the fixture's shared display at each call. The rows call it once per
    // action.
    UserDriver Utilisateur() { return UserDriver(*display); }
    // Dereferences the active figure window without a check. Only steps run while a figure is open
    // may call it.
    KormilaFigure& Fig() { return *Active()->FigureFenetre; }
    // Reads the whole file from the test folder. Binary mode keeps the \r\n line ends, and a file
    // that is missing or unreadable gives an empty string.
    std::string Lit(const std::string& nom) {
        std::ifstream f(dossier / nom, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // True only when the object exists, has a window handle and that window is visible. A null
    // pointer or a window not yet created both count as not shown.
    bool Montree(const cl::Window* w) { return w && w->hwnd && IsWindowVisible(w->hwnd); }
    // Can be null when no box has been recorded. The checks ASSERT it non-null before reading it.
    const win16::MessageBoxRecord* Boite() { return UserDriver::LastBox(); }
    // Gives screen coordinates, so rectangles of different windows can be compared with each
    // other. If the call fails, the zeroed RECT is returned.
    RECT Rect(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r;
    }
    // A second figure window, untitled, beside the first.
    void DeuxFenetres() {
        // The same command as the "NouvelleFigure" row. The figure loaded at start is the first
        // window, so the count must become exactly 2.
        Commande(24339);
        ASSERT_EQ(Cadre().NombreFigures, 2);
    }
    // Sends WM_MDIRESTORE to the MDI client for the active child, so the figures stop being
    // maximised. Cascade, tile and arrange need this to act on visible, separate frames. Running
    // until idle lets the layout finish before the menu is used.
    void Restaure() {
        SendMessage(Cadre().client->hwnd, WM_MDIRESTORE, WPARAM(Active()->hwnd), 0);
        win16::RunUntilIdle();
    }
    // The free point dragged by the user.
    void TirePoint() {
        // P is the free point of kFigureMenus. Dragging it changes its parameters and leaves the
        // figure modified, which the save rows then need to clear.
        const int p = ObjetNomme(Fig(), "P");
        // PixelPoint gives the point in the figure window's client coordinates. The display drags
        // in screen coordinates, hence the ClientToScreen conversion first.
        POINT e = PixelPoint(Fig(), p);
        ClientToScreen(Active()->hwnd, &e);
        display->drag(e.x, e.y, e.x + 30, e.y + 20);
        win16::RunUntilIdle();
    }
    // Full path of the figure written at the start of each case. The window-switching rows compare
    // the active file name against it.
    std::string carre;
    // The view value that the Annuler row stores during its set-up and compares after the undo.
    double memoire = 0;
};

// Checks four things: the active figure exists, its input box is visible, the figure's pending
// command is the chosen id, and the "&Fichier" title shows greyed, which means the bar is locked
// while the box waits. An ASSERT here returns only from this helper.
void BoiteSaisieOuverte(Menus& t, UINT id) {
    FenetreFigure* f = t.Active();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(f->BoiteSaisie))) << "no input box";
    EXPECT_EQ(f->FigureFenetre->CommandeEnCours, id);
    HMENU barre = GetMenu(t.Cadre().hwnd);
    const int fichier = PositionArticle(barre, "&Fichier");
    EXPECT_TRUE(GetMenuState(barre, UINT(fichier), MF_BYPOSITION) & MF_GRAYED) << "menus locked";
}

// Wraps the input-box check as a step, with the id captured by value.
Etape Saisie(UINT id) {
    return [id](Menus& t) { BoiteSaisieOuverte(t, id); };
}

// Checks that the active figure window's object choice list is visible.
Etape ListeChoix() {
    return [](Menus& t) {
        ASSERT_NE(t.Active(), nullptr);
        EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->ListeObjets)))
            << "no choice list";
    };
}

// Checks the tick of item id in the frame's menus against the expected state.
Etape Coche(UINT id, bool coche) {
    return [id, coche](Menus& t) {
        EXPECT_EQ(UserDriver::Checked(t.Cadre().hwnd, id), coche) << "tick of " << id;
    };
}

// Both arguments are resource string ids. The last recorded box must show exactly those texts as
// its body and its caption.
Etape Message(UINT texte, UINT titre) {
    return [texte, titre](Menus& t) {
        ASSERT_NE(t.Boite(), nullptr);
        EXPECT_EQ(t.Boite()->text, TexteRessource(texte));
        EXPECT_EQ(t.Boite()->caption, TexteRessource(titre));
    };
}

// The memory state's box; its lines are the frame's case test's.
Etape EtatMemoire() {
    // rfind with start position 0 can only match at index 0, so the test is a starts-with check on
    // the box text.
    return [](Menus& t) {
        ASSERT_NE(t.Boite(), nullptr);
        EXPECT_EQ(t.Boite()->caption, "M\xE9moires libres");
        EXPECT_EQ(t.Boite()->text.rfind("M\xE9moire totale libre:=", 0), 0u) << t.Boite()->text;
    };
}

// Runs a and then b. A failed ASSERT inside a returns only from a, so b still runs and reports its
// own results.
Etape Et(Etape a, Etape b) {
    return [a, b](Menus& t) {
        a(t);
        b(t);
    };
}

// The commands that ask their data in the input box, as the figure menus hold them.
bool OuvreLaBoite(UINT id) {
    // Decides which ids get an automatic "Saisie" row. For example, 18 falls in 1..122 and gets
    // one, 123 does not, and 143 does, besides its own PrototypeCree row.
    return (id >= 1 && id <= 122) || (id >= 137 && id <= 139) || id == 143 ||
           (id >= 148 && id <= 153) || (id >= 173 && id <= 178) || (id >= 1001 && id <= 1050);
}

// Builds every row. Order matters, because the final loop gives even-indexed rows the mouse and
// odd ones the keyboard, so inserting a row flips the way every later row is chosen.
std::vector<Article> Table() {
    std::vector<Article> t;
    auto ajoute = [&](Article a) { t.push_back(std::move(a)); };

    // The frame's "Fichier".
    ajoute({"NouvelleFigure", 24339, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 2);
                EXPECT_EQ(t.Active()->NomFichier, "SansNom n\xB0" "1");
                EXPECT_TRUE(IsZoomed(t.Active()->hwnd));
            }});
    // The answers type "b" and confirm the file box. This loads b.qvf, which the test writes into
    // the test folder.
    ajoute({"ChargerUneFigure", 24332, Mode::Normal, nullptr,
            [](Menus& t) {
                t.Utilisateur().Type("b");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 2);
                EXPECT_EQ(t.Active()->NomFichier, (t.dossier / "b.qvf").string());
            }});
    // Closing the only figure leaves none, and the save command 24333 must then be greyed.
    ajoute({"FermerLaFigure", 209, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 0);
                EXPECT_TRUE(UserDriver::Greyed(t.Cadre().hwnd, 24333));
            }});
    // The set-up drags P so there is something to save. Afterwards the file must differ from the
    // text first written, and P's starting parameters must be gone from it.
    ajoute({"Enregistrer", 24333, Mode::Normal, [](Menus& t) { t.TirePoint(); }, nullptr,
            [](Menus& t) {
                EXPECT_FALSE(t.Fig().Modifiee);
                EXPECT_NE(t.Lit("carre.qvf"), kFigureMenus);
                EXPECT_EQ(t.Lit("carre.qvf").find("param\xE8tres: 2, 3"), std::string::npos);
            }});
    // Saving under "copie" must write copie.qvf with the figure's segment in it and rename the
    // active window to that path.
    ajoute({"EnregistrerSous", 24334, Mode::Normal, nullptr,
            [](Menus& t) {
                t.Utilisateur().Type("copie");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                EXPECT_NE(t.Lit("copie.qvf").find("Segment [AB]"), std::string::npos);
                EXPECT_EQ(t.Active()->NomFichier, (t.dossier / "copie.qvf").string());
            }});
    ajoute({"Imprimer", 210, Mode::Normal, nullptr, nullptr, Saisie(210)});
    // Alt+P, End and Enter in the printer box pick a paper. The checks expect no destination and
    // the Legal paper.
    ajoute({"ConfigurerImprimante", 211, Mode::Normal, nullptr,
            [](Menus& t) {
                // The last paper of the PDF file, the one printer without a server.
                t.Utilisateur().Press(host::scan::P, host::scan::LeftAlt);
                t.Utilisateur().Press(host::scan::End);
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                ASSERT_NE(t.Active()->Imprimante, nullptr);
                EXPECT_EQ(t.Active()->Imprimante->destination, "");
                EXPECT_EQ(t.Active()->Imprimante->paper.label, "Legal");
            }});
    // Space toggles the first setting and Enter confirms. "classe" is then typed as the name of
    // the file the settings are saved to.
    ajoute({"Preferences", 212, Mode::Normal, nullptr,
            [](Menus& t) {
                // "Nouvelle figure" off, then saved under a new file.
                t.Utilisateur().Press(host::scan::Space);
                t.Utilisateur().Press(host::scan::Enter);
                t.Utilisateur().Type("classe");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                EXPECT_NE(t.Lit("classe.cf2").find("Nouvelle figure=non"), std::string::npos);
                // For the next start only.
                EXPECT_NE(UserDriver::PathOf(t.Cadre().hwnd, 24339).size(), 0u);
            }});
    // Quitting must destroy the frame window itself.
    ajoute({"Quitter", 24340, Mode::Normal, nullptr, nullptr,
            [](Menus& t) { EXPECT_FALSE(IsWindow(t.Cadre().hwnd)); }});

    // "Fenêtre".
    ajoute({"Cascade", 24337, Mode::Normal,
            [](Menus& t) {
                t.DeuxFenetres();
                t.Restaure();
            },
            nullptr, [](Menus& t) {
                const auto& l = ListeFenetresFigures();
                ASSERT_EQ(l.size(), 2u);
                const RECT a = t.Rect(l[0]->hwnd), b = t.Rect(l[1]->hwnd);
                EXPECT_NE(a.left, b.left);
                EXPECT_NE(a.top, b.top);
                EXPECT_EQ(a.right - a.left, b.right - b.left);
            }});
    // Needs two restored windows. IntersectRect returns false when the two tiled frames share no
    // area.
    ajoute({"Mosaique", 24336, Mode::Normal,
            [](Menus& t) {
                t.DeuxFenetres();
                t.Restaure();
            },
            nullptr, [](Menus& t) {
                const auto& l = ListeFenetresFigures();
                ASSERT_EQ(l.size(), 2u);
                RECT a = t.Rect(l[0]->hwnd), b = t.Rect(l[1]->hwnd), c;
                EXPECT_FALSE(IntersectRect(&c, &a, &b)) << "tiles overlap";
            }});
    // The set-up restores the figure, minimises it and moves its icon to (200,100) in the MDI
    // client's coordinates. Arranging must bring it back into the lower half and nearer the
    // client's left edge.
    ajoute({"ArrangeIcones", 24335, Mode::Normal,
            [](Menus& t) {
                t.Restaure();
                ShowWindow(t.Active()->hwnd, SW_MINIMIZE);
                SetWindowPos(t.Active()->hwnd, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                win16::RunUntilIdle();
            },
            nullptr, [](Menus& t) {
                FenetreFigure* f = ListeFenetresFigures().front();
                RECT r = t.Rect(f->hwnd), client = t.Rect(t.Cadre().client->hwnd);
                EXPECT_GT(r.top, (client.top + client.bottom) / 2) << "the icon goes back to the bottom row";
                EXPECT_LT(r.left, client.left + 200);
            }});
    // With two figures open, closing all must leave none.
    ajoute({"FermerTout", 24338, Mode::Normal, [](Menus& t) { t.DeuxFenetres(); }, nullptr,
            [](Menus& t) { EXPECT_EQ(t.Cadre().NombreFigures, 0); }});
    ajoute({"BarreCachee", 217, Mode::Normal, nullptr, nullptr,
            [](Menus& t) { EXPECT_FALSE(IsWindowVisible(t.Cadre().Barre->hwnd)); }});
    // The set-up first puts the bar on the left (219), so choosing horizontal is a real change. A
    // horizontal bar is wider than it is tall.
    ajoute({"BarreHorizontale", 218, Mode::Normal, [](Menus& t) { t.Commande(219); }, nullptr,
            [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd);
                EXPECT_GT(b.right - b.left, b.bottom - b.top);
            }});
    // A bar on the left is taller than it is wide, and its right edge lies at or left of the
    // client area's left edge.
    ajoute({"BarreAGauche", 219, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd), c = t.Rect(t.Cadre().client->hwnd);
                EXPECT_LT(b.right - b.left, b.bottom - b.top);
                EXPECT_LE(b.right, c.left);
            }});
    // The mirror of the left case: the bar's left edge lies at or right of the client area's right
    // edge.
    ajoute({"BarreADroite", 220, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd), c = t.Rect(t.Cadre().client->hwnd);
                EXPECT_LT(b.right - b.left, b.bottom - b.top);
                EXPECT_GE(b.left, c.right);
            }});
    // Full screen must create the Cache window and show it.
    ajoute({"PleinEcran", 221, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                ASSERT_NE(t.Cadre().Cache, nullptr);
                EXPECT_TRUE(t.Montree(t.Cadre().Cache));
            }});
    // Besides the tick, the pixel at client point (2,2) of the figure must be black. The mask
    // keeps only the low 24 colour bits of the frame pixel.
    ajoute({"FondNoir", 222, Mode::Normal, nullptr, nullptr,
            Et(Coche(222, true), [](Menus& t) {
                POINT coin{2, 2};
                ClientToScreen(t.Active()->hwnd, &coin);
                EXPECT_EQ(t.display->frame().row(coin.y)[coin.x] & 0xFFFFFFu, 0u);
            })});
    // With the untitled second window active, choosing this window-list item must make the loaded
    // figure active again.
    ajoute({"ListeDesFenetres", 0xFF00, Mode::Normal, [](Menus& t) { t.DeuxFenetres(); }, nullptr,
            [](Menus& t) { EXPECT_EQ(t.Active()->NomFichier, t.carre); }});

    // "Aide".
    ajoute({"Index", 224, Mode::Normal, nullptr, nullptr, [](Menus&) {
                EXPECT_TRUE(IsWindowVisible(win16::HelpWindow()));
            }});
    ajoute({"APropos", 226, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Cadre().APropos)));
            }});
    // OK dismisses the memory box. The box stays in the history, so the check can still read it.
    ajoute({"EtatMemoire", 225, Mode::Normal, nullptr, [](Menus& t) { t.Utilisateur().Answer(IDOK); },
            EtatMemoire()});

    // The figure menus: "Piloter".
    ajoute({"PiloterAuClavier", 123, Mode::Normal, nullptr, nullptr, ListeChoix()});
    // With nothing set up to drive, the command only shows a message. OK closes it.
    ajoute({"ParametresPilotageSansPilote", 163, Mode::Normal, nullptr,
            [](Menus& t) { t.Utilisateur().Answer(IDOK); }, Message(6125, 6126)});
    for (UINT id : {144u, 145u})
        ajoute({"Boucler" + std::to_string(id), id, Mode::Normal, nullptr, nullptr, ListeChoix()});
    // After the tick, the step reads object 8's value, lets the program run with a predicate that
    // is never true, so until RunUntil's 2500 limit, and then expects the value to have changed.
    ajoute({"TempsActif", 147, Mode::Normal, nullptr, nullptr, Et(Coche(147, true), [](Menus& t) {
                EXPECT_TRUE(t.Fig().HorlogeActive);
                const double avant = ValeurObjet(t.Fig(), 8, 1);
                win16::RunUntil([] { return false; }, 2500);
                EXPECT_NE(ValeurObjet(t.Fig(), 8, 1), avant) << "the clock ticks";
            })});
    ajoute({"Importer", 160, Mode::Normal, nullptr, nullptr,
            Et(Coche(160, true), [](Menus& t) { EXPECT_TRUE(t.Fig().ImportActif); })});

    // "Afficher".
    ajoute({"SelectionTrace", 131, Mode::Normal, nullptr, nullptr, ListeChoix()});
    // With no object selected for tracing, the command shows a message and the item stays
    // unticked.
    ajoute({"ModeTraceSansSelection", 129, Mode::Normal, nullptr,
            [](Menus& t) { t.Utilisateur().Answer(IDOK); },
            Et(Message(6122, 6123), Coche(129, false))});
    // The set-up marks M in the trace selection so the mode can start. Once started, the selection
    // command 131 and the other trace mode must both be greyed, so the two modes exclude each
    // other.
    for (UINT id : {129u, 130u})
        ajoute({"ModeTrace" + std::to_string(id), id, Mode::Normal,
                [](Menus& t) { t.Fig().SelectionTrace.set(std::size_t(ObjetNomme(t.Fig(), "M"))); },
                nullptr, Et(Coche(id, true), [id](Menus& t) {
                    EXPECT_TRUE(id == 129 ? t.Fig().TraceActive : t.Fig().TraceDemandeActive);
                    EXPECT_TRUE(UserDriver::Greyed(t.Cadre().hwnd, 131));
                    EXPECT_TRUE(UserDriver::Greyed(t.Cadre().hwnd, id == 129 ? 130 : 129));
                })});
    ajoute({"Rappels", 124, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->VueRappels)));
            }});
    // The set-up replaces the figure's comment with a heap copy and frees the old one with
    // delete[], so the stored comment must be null or allocated with new[]. A figure that has a
    // comment must show its recall view.
    ajoute({"Commentaire", 125, Mode::Normal,
            [](Menus& t) {
                char* texte = new char[16];
                std::strcpy(texte, "Un triangle.");
                delete[] t.Fig().CommentaireFigure;
                t.Fig().CommentaireFigure = texte;
            },
            nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->VueRappels)));
            }});
    // Point names start shown, so choosing the item turns them off and removes the tick.
    ajoute({"NomsDesPoints", 126, Mode::Normal, nullptr, nullptr,
            Et(Coche(126, false), [](Menus& t) { EXPECT_FALSE(t.Fig().NomsPointsAffiches); })});
    // Checks nothing of its own. Only the common checks at the end of the test apply to this row.
    ajoute({"SeparerLesNoms", 132, Mode::Normal, nullptr, nullptr, [](Menus&) {}});
    // The tick must match the Roxy style bit of object 4, and after the choice that bit must be
    // set.
    ajoute({"RepereRoxy", 128, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_EQ(UserDriver::Checked(t.Cadre().hwnd, 128),
                          RoxyAffiche(t.Fig().ObjetsFigure[4].StyleObjet));
                EXPECT_TRUE(RoxyAffiche(t.Fig().ObjetsFigure[4].StyleObjet));
            }});
    ajoute({"TraitsEpais", 165, Mode::Normal, nullptr, nullptr,
            Et(Coche(165, true), [](Menus& t) { EXPECT_TRUE(t.Fig().TraitsEpais); })});
    ajoute({"Agrandir", 133, Mode::Normal, nullptr, nullptr,
            [](Menus& t) { EXPECT_NE(t.Fig().Cadrage, t.Fig().CadrageInitial); }});
    ajoute({"Reduire", 134, Mode::Normal, nullptr, nullptr,
            [](Menus& t) { EXPECT_NE(t.Fig().Cadrage, t.Fig().CadrageInitial); }});
    // The set-up zooms in with 133 first, so going back to the initial framing has something to
    // undo.
    ajoute({"CadrageInitial", 135, Mode::Normal, [](Menus& t) { t.Commande(133); }, nullptr,
            [](Menus& t) { EXPECT_EQ(t.Fig().Cadrage, t.Fig().CadrageInitial); }});

    // "Divers".
    ajoute({"StyleCrayon", 136, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->FenetreStyles)));
            }});
    ajoute({"Decadrer", 164, Mode::Normal, nullptr, nullptr, ListeChoix()});
    // The set-up asks for command 18 and cancels its input box, so 18 is the last command.
    // Repeating it must reopen the box for 18.
    ajoute({"Repeter", 127, Mode::Normal,
            [](Menus& t) {
                // A construction command was asked, then its box cancelled.
                t.Commande(18);
                t.Active()->AbandonneSaisie();
                win16::RunUntilIdle();
            },
            nullptr, Saisie(18)});
    // Each of these seven commands must open the object choice list.
    for (UINT id : {140u, 146u, 159u, 155u, 156u, 157u, 158u})
        ajoute({"Choix" + std::to_string(id), id, Mode::Normal, nullptr, nullptr, ListeChoix()});
    ajoute({"Historique", 142, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->FenetreHisto)));
            }});
    ajoute({"ModifierLesMenus", 162, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->OptionsMenu)));
            }});

    // "Editer".
    ajoute({"CopierImage", 171, Mode::Normal, nullptr, nullptr, [](Menus&) {
                EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
            }});
    ajoute({"CopierImageAjustee", 172, Mode::Normal, nullptr, nullptr, Saisie(172)});
    ajoute({"CopierRappels", 154, Mode::Normal, nullptr, nullptr, ListeChoix()});
    ajoute({"EditerTexte", 166, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->EditeurTexte)));
            }});
    ajoute({"EditerCommentaire", 168, Mode::Normal, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Active()->EditeurComment)));
            }});
    // A view change is undone (a drag is not an action of the undo store).
    ajoute({"Annuler", 141, Mode::Normal,
            [](Menus& t) {
                t.Commande(134);
                t.memoire = t.Fig().Cadrage[0];
                t.Commande(135);
            },
            nullptr, [](Menus& t) { EXPECT_NEAR(t.Fig().Cadrage[0], t.memoire, 1e-9); }});
    // Shrink, return to initial and undo leaves the shrunk view. Redoing must restore the initial
    // framing.
    ajoute({"AnnulerAnnuler", 170, Mode::Normal,
            [](Menus& t) {
                t.Commande(134);
                t.Commande(135);
                t.Commande(141);
            },
            nullptr, [](Menus& t) { EXPECT_EQ(t.Fig().Cadrage, t.Fig().CadrageInitial); }});
    ajoute({"LimiterImage", 169, Mode::Normal, nullptr, nullptr,
            Et(Coche(169, true), [](Menus& t) { EXPECT_TRUE(t.Fig().ImageLimitee); })});

    // Every command that asks its data: the input box opens on it.
    for (UINT id = 1; id <= 178; ++id)
        if (OuvreLaBoite(id))
            ajoute({"Saisie" + std::to_string(id), id, Mode::Normal, nullptr, nullptr, Saisie(id)});
    // Its own named row for 143, beside the generic row made for it by the loop.
    ajoute({"PrototypeCree", 143, Mode::Normal, nullptr, nullptr, Saisie(143)});

    // The maximised figure's system menu and restore box, in the frame's bar.
    auto systeme = [&](std::string nom, int position, Etape avant, Etape trace) {
        Article a{std::move(nom), 0, Mode::Normal, std::move(avant), nullptr, std::move(trace)};
        a.position_systeme = position;
        ajoute(std::move(a));
    };
    systeme("FigureRestauration", 0, nullptr, [](Menus& t) { EXPECT_FALSE(IsZoomed(t.Active()->hwnd)); });
    systeme("FigureReduction", 3, nullptr, [](Menus&) {
        EXPECT_TRUE(IsIconic(ListeFenetresFigures().front()->hwnd));
    });
    systeme("FigureFermer", 6, nullptr, [](Menus& t) { EXPECT_EQ(t.Cadre().NombreFigures, 0); });
    // With two windows open, the item must make the loaded figure active again.
    systeme("FigureSuivante", 8, [](Menus& t) { t.DeuxFenetres(); },
            [](Menus& t) { EXPECT_EQ(t.Active()->NomFichier, t.carre); });
    // Position 100 is not an index. The test turns it into the bar's last item.
    systeme("BoutonRestauration", 100, nullptr,
            [](Menus& t) { EXPECT_FALSE(IsZoomed(t.Active()->hwnd)); });
    // Maximised, the figure cannot be moved, sized or maximised again.
    for (auto [nom, position] : {std::pair{"FigureDeplacement", 1}, std::pair{"FigureTaille", 2},
                                 std::pair{"FigureAgrandissement", 4}}) {
        // Adds a row with no check of its own. Marking it grey makes the test only verify the
        // greyed state and then return.
        systeme(nom, position, nullptr, nullptr);
        t.back().grise = true;
    }

    // The frame's own system menu.
    auto cadre = [&](std::string nom, int position, Etape avant, Etape trace, bool grise = false) {
        Article a{std::move(nom), 0, Mode::Normal, std::move(avant), nullptr, std::move(trace)};
        a.systeme_cadre = true;
        a.position_systeme = position;
        a.grise = grise;
        ajoute(std::move(a));
    };
    cadre("CadreRestauration", 0, nullptr, nullptr, true);
    // The arrow keys and Enter are set afterwards through t.back(), because this helper takes no
    // answers.
    cadre("CadreDeplacement", 1, nullptr, [](Menus& t) {
        EXPECT_EQ(t.Rect(t.Cadre().hwnd).left, 16);
    });
    t.back().reponses = [](Menus& t) {
        t.Utilisateur().Press(host::scan::Right);
        t.Utilisateur().Press(host::scan::Right);
        t.Utilisateur().Press(host::scan::Enter);
    };
    // Right then Left moves the right border in size mode, and Enter ends the sizing. The right
    // edge must end 8 short of the screen width.
    cadre("CadreTaille", 2, nullptr, [](Menus& t) {
        EXPECT_EQ(t.Rect(t.Cadre().hwnd).right, GetSystemMetrics(SM_CXSCREEN) - 8);
    });
    t.back().reponses = [](Menus& t) {
        t.Utilisateur().Press(host::scan::Right);
        t.Utilisateur().Press(host::scan::Left);
        t.Utilisateur().Press(host::scan::Enter);
    };
    cadre("CadreReduction", 3, nullptr, [](Menus& t) { EXPECT_TRUE(IsIconic(t.Cadre().hwnd)); });
    cadre("CadreAgrandissement", 4, nullptr, [](Menus& t) { EXPECT_TRUE(IsZoomed(t.Cadre().hwnd)); });
    cadre("CadreFermeture", 6, nullptr, [](Menus& t) { EXPECT_FALSE(IsWindow(t.Cadre().hwnd)); });
    cadre("CadreBasculerVers", 8, nullptr, nullptr, true);

    // Mono-window mode: "Fichier" replaces the one figure, "Aspect" holds the view.
    ajoute({"MonoNouvelleFigure", 24339, Mode::Mono, nullptr,
            [](Menus& t) { t.Utilisateur().Answer(IDYES); }, [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 1);
                EXPECT_EQ(t.Active()->NomFichier, "SansNom n\xB0" "1");
                EXPECT_EQ(t.Cadre().FigureCourante, t.Active());
                EXPECT_EQ(t.Boite()->caption, TexteRessource(6222));
            }});
    // Yes confirms replacing the current figure, then "b" is typed in the file box.
    ajoute({"MonoChargerUneFigure", 24332, Mode::Mono, nullptr,
            [](Menus& t) {
                t.Utilisateur().Answer(IDYES);
                t.Utilisateur().Type("b");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 1);
                EXPECT_EQ(t.Active()->NomFichier, (t.dossier / "b.qvf").string());
            }});
    // In Mono mode closing leaves no figure and clears the current-figure pointer.
    ajoute({"MonoFermerLaFigure", 209, Mode::Mono, nullptr, nullptr, [](Menus& t) {
                EXPECT_EQ(t.Cadre().NombreFigures, 0);
                EXPECT_EQ(t.Cadre().FigureCourante, nullptr);
            }});
    ajoute({"MonoEnregistrer", 24333, Mode::Mono, [](Menus& t) { t.TirePoint(); }, nullptr,
            [](Menus& t) { EXPECT_FALSE(t.Fig().Modifiee); }});
    // Only checks that copie.qvf was written with some content.
    ajoute({"MonoEnregistrerSous", 24334, Mode::Mono, nullptr,
            [](Menus& t) {
                t.Utilisateur().Type("copie");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) { EXPECT_NE(t.Lit("copie.qvf"), ""); }});
    ajoute({"MonoImprimer", 210, Mode::Mono, nullptr, nullptr, Saisie(210)});
    ajoute({"MonoQuitter", 24340, Mode::Mono, nullptr, nullptr,
            [](Menus& t) { EXPECT_FALSE(IsWindow(t.Cadre().hwnd)); }});
    ajoute({"MonoBarreCachee", 217, Mode::Mono, nullptr, nullptr,
            [](Menus& t) { EXPECT_FALSE(IsWindowVisible(t.Cadre().Barre->hwnd)); }});
    ajoute({"MonoBarreAGauche", 219, Mode::Mono, nullptr, nullptr, [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd);
                EXPECT_LT(b.right - b.left, b.bottom - b.top);
            }});
    ajoute({"MonoPleinEcran", 221, Mode::Mono, nullptr, nullptr,
            [](Menus& t) { EXPECT_NE(t.Cadre().Cache, nullptr); }});
    ajoute({"MonoFondNoir", 222, Mode::Mono, nullptr, nullptr, Coche(222, true)});
    ajoute({"MonoIndex", 224, Mode::Mono, nullptr, nullptr,
            [](Menus&) { EXPECT_TRUE(IsWindowVisible(win16::HelpWindow())); }});
    ajoute({"MonoAPropos", 226, Mode::Mono, nullptr, nullptr, [](Menus& t) {
                EXPECT_TRUE(t.Montree(reinterpret_cast<cl::Window*>(t.Cadre().APropos)));
            }});
    ajoute({"MonoEtatMemoire", 225, Mode::Mono, nullptr,
            [](Menus& t) { t.Utilisateur().Answer(IDOK); }, EtatMemoire()});
    // The set-up moves the bar to the right first, so choosing horizontal changes it.
    ajoute({"MonoBarreHorizontale", 218, Mode::Mono, [](Menus& t) { t.Commande(220); }, nullptr,
            [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd);
                EXPECT_GT(b.right - b.left, b.bottom - b.top);
            }});
    ajoute({"MonoBarreADroite", 220, Mode::Mono, nullptr, nullptr, [](Menus& t) {
                RECT b = t.Rect(t.Cadre().Barre->hwnd), c = t.Rect(t.Cadre().client->hwnd);
                EXPECT_GE(b.left, c.right);
            }});
    // Cancelling the printer box must leave the figure open.
    ajoute({"MonoConfigurerImprimante", 211, Mode::Mono, nullptr,
            [](Menus& t) { t.Utilisateur().Answer(IDCANCEL); },
            [](Menus& t) { EXPECT_NE(t.Active(), nullptr); }});
    // Enter confirms the settings unchanged, then "mono" names the saved file. The saved settings
    // must record Mono-window mode as on.
    ajoute({"MonoPreferences", 212, Mode::Mono, nullptr,
            [](Menus& t) {
                t.Utilisateur().Press(host::scan::Enter);
                t.Utilisateur().Type("mono");
                t.Utilisateur().Press(host::scan::Enter);
            },
            [](Menus& t) {
                EXPECT_NE(t.Lit("mono.cf2").find("Mono-Fen\xEAtre=oui"), std::string::npos);
            }});
    {
        // In Mono mode position 0 of the frame's system menu is chosen, and the frame must be gone
        // afterwards.
        Article a{"MonoCadreFermeture", 0, Mode::Mono, nullptr, nullptr,
                  [](Menus& t) { EXPECT_FALSE(IsWindow(t.Cadre().hwnd)); }};
        a.systeme_cadre = true;
        a.position_systeme = 0;
        ajoute(std::move(a));
    }

    // Half the rows by mouse, half by keyboard, so both ways meet every kind of item.
    for (std::size_t k = 0; k < t.size(); ++k)
        t[k].par = k % 2 ? By::Keyboard : By::Click;
    return t;
}

// Builds the table once, as a function-local static, and shares it. The instantiation and the
// coverage test therefore see the same rows.
const std::vector<Article>& LaTable() {
    static const std::vector<Article> t = Table();
    return t;
}

TEST_P(Menus, ChoosingTheItemShowsItsWork) {
    const Article& a = GetParam();
    // Writes both figure files into the test folder before start. The name typed by the load rows
    // refers to b.qvf.
    carre = Ecrit("carre.qvf", kFigureMenus);
    Ecrit("b.qvf", kFigure);
    // Makes the test folder the current one, where the rows expect the files they save and load
    // under the bare names typed in file boxes.
    std::filesystem::current_path(dossier);
    std::vector<std::string> arguments{"SANSTITRE", carre};
    if (a.mode == Mode::Mono)
        arguments.insert(arguments.begin(), "MONO");
    Demarre(arguments);
    // Every row assumes the program started with the loaded figure active.
    ASSERT_NE(Active(), nullptr);
    if (a.avant)
        a.avant(*this);
    // Lets the set-up's effects settle before anything is counted or chosen.
    win16::RunUntilIdle();
    // Counted after the set-up, so boxes the set-up raises do not count against the row.
    const std::size_t boites = win16::MessageBoxHistory().size();
    UserDriver u = Utilisateur();
    const HWND cadre = Cadre().hwnd;
    // Grey rows never choose the item. They check the greyed state in the frame's system menu, or
    // in the bar's first submenu, and end the case.
    if (a.grise) {
        HMENU menu = a.systeme_cadre ? GetSystemMenu(cadre, FALSE) : GetSubMenu(GetMenu(cadre), 0);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(GetMenuState(menu, UINT(a.position_systeme), MF_BYPOSITION) & MF_GRAYED)
            << UserDriver::Caption(menu, a.position_systeme);
        return;
    }
    if (a.systeme_cadre) {
        ASSERT_TRUE(u.ChooseSystem(cadre, a.position_systeme, a.par));
    } else if (a.position_systeme == 100) {
        // The restore box closes the bar.
        HMENU barre = GetMenu(cadre);
        // Chooses the bar's last item, found by counting the items at the moment of choosing.
        ASSERT_TRUE(u.Choose(cadre, std::vector<int>{GetMenuItemCount(barre) - 1}, a.par));
    } else if (a.position_systeme >= 0) {
        // Opens the bar's first submenu and picks the item at that position in it.
        ASSERT_TRUE(u.Choose(cadre, std::vector<int>{0, a.position_systeme}, a.par));
    } else {
        // An empty path means the id is in no menu of the bar, which fails the row.
        const std::vector<int> chemin = UserDriver::PathOf(cadre, a.id);
        ASSERT_FALSE(chemin.empty()) << "no item " << a.id;
        ASSERT_TRUE(u.Choose(cadre, chemin, a.par));
    }
    if (a.reponses)
        a.reponses(*this);
    win16::RunUntilIdle();
    if (a.trace)
        a.trace(*this);
    // The key that chose the item stays with the menu.
    if (app->main_window && IsWindow(cadre) && Active() && Active()->FigureFenetre &&
        a.id != 139 && a.id != 127) {
        EXPECT_NE(Active()->FigureFenetre->CommandeEnCours, 139) << "Enter reached the figure";
    }
    // No box but the ones the row expects.
    if (!a.reponses) {
        // gtest only evaluates the streamed message when the check fails. The history then differs
        // in size, and its last box shows what appeared.
        EXPECT_EQ(win16::MessageBoxHistory().size(), boites)
            << win16::MessageBoxHistory().back().text;
    }
}

// Names each case after its row's nom. A duplicate name would make gtest reject the suite.
INSTANTIATE_TEST_SUITE_P(Table, Menus, testing::ValuesIn(LaTable()),
                         [](const testing::TestParamInfo<Article>& i) { return i.param.nom; });

// The table holds every item the menus offer: a new item without its row fails here.
TEST_F(Programme, EveryMenuItemHasItsRowInTheTable) {
    // For each mode, the set of ids the table covers. System-menu rows have id 0 and are left out.
    std::map<Mode, std::set<UINT>> lignes;
    for (const Article& a : LaTable())
        if (a.id)
            lignes[a.mode].insert(a.id);
    // Starts the program once per mode, with the same arguments as the row test, and walks the
    // whole bar.
    for (Mode mode : {Mode::Normal, Mode::Mono}) {
        const std::string carre = Ecrit("carre.qvf", kFigureMenus);
        std::vector<std::string> arguments{"SANSTITRE", carre};
        if (mode == Mode::Mono)
            arguments.insert(arguments.begin(), "MONO");
        Demarre(arguments);
        // Declared as a std::function so the lambda can call itself for submenus.
        std::function<void(HMENU, int)> parcourt = [&](HMENU m, int niveau) {
            for (int k = 0; k < GetMenuItemCount(m); ++k) {
                if (HMENU sous = GetSubMenu(m, k)) {
                    // The maximised figure's system menu has rows by position.
                    if (!(niveau == 0 && UserDriver::Caption(m, k).empty()))
                        parcourt(sous, niveau + 1);
                    continue;
                }
                // GetMenuItemID gives 0 for a separator. Ids from 0xF000 up, the system commands
                // and the window-list entries, need no row.
                const UINT id = GetMenuItemID(m, k);
                if (id == 0 || id >= 0xF000 || id > 0xFF00)
                    continue;
                // The figure's own menus are the same in both modes.
                const bool figure = id < 200 || (id >= 1001 && id <= 1050);
                EXPECT_TRUE(lignes[figure ? Mode::Normal : mode].count(id))
                    << "no row for " << id << " " << UserDriver::Caption(m, k);
            }
        };
        parcourt(GetMenu(Cadre().hwnd), 0);
        // The program is torn down, the desktop stopped and the program installed again before the
        // next mode starts, which gives each mode a fresh start.
        app.reset();
        win16::StopDesktop();
        InstalleProgramme(*display);
    }
}

} // namespace
} // namespace quelvix::test
