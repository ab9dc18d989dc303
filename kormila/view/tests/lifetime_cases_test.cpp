// The life of a figure case by case through the library's exports, on the
// headless desktop: created from a file, a DOS-product file or nothing, rebuilt
// from a text (message 2034, and the replacement the text editor asks for),
// drawn into a client's context, undone, and destroyed. Each case reads back
// what a host or a client can see and compares it with the expected reading.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accessors.h"
#include "change_fixture.h"
#include "error_report.h"
#include "figure_backup.h"
#include "gdi_fixture.h"
#include "host/headless_display.h"
#include "host/png.h"
#include "interpreter.h"
#include "kormila.h"
#include "language_text.h"
#include "number_text.h"
#include "output_folder.h"
#include "painter.h"
#include "qvd_writer.h"
#include "registry.h"
#include "services.h"
#include "undo_store.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace kormila {
namespace {

using test::Cp;

// The figure texts of the cases, in UTF-8.
const std::string kT1 = "A point libre\r\nB point libre\r\n";
const std::string kTBad = "A point libre\r\nzz phrase inconnue\r\n";
// kT1 followed by a start-up line; loading it leaves that line waiting in the figure's deferred
// paragraph instead of starting the clock.
const std::string kTStart = kT1 + "Démarrer avec le temps actif\r\n";
// A prototype, two objects made by it (X, Y) and a circle built on X.
const std::string kTProto =
    "Début de [Milieu]\r\nA point donné\r\nB point donné\r\nI milieu du segment [AB]\r\n"
    "Description de l'interface\r\nI milieu de A et B\r\nPremier point\r\nSecond point\r\n"
    "Le milieu\r\nFin de [Milieu]\r\n"
    "P point libre\r\n   Objet libre P, paramètres: 0, 0\r\n"
    "Q point libre\r\n   Objet libre Q, paramètres: 4, 2\r\n"
    "X milieu de P et Q\r\nY milieu de Q et P\r\nc cercle de centre X passant par P\r\n";

// Timer calls as "+271:500" (set) and "-271" (killed), in order.
std::vector<std::string>& Minuteries() {
    // A function-local static, so the captureless timer hooks installed in SetUp can reach it;
    // SetUp clears it, and several cases clear it again just before the call they observe.
    static std::vector<std::string> m;
    return m;
}
// Holds the services table as SetUp found it, before its timer entries were replaced; the hooks
// delegate to it, and TearDown copies it back.
ServicesFenetres& FenetresReelles() {
    static ServicesFenetres f;
    return f;
}

// One fixture serves every case of a test: a headless desktop, one visible 400x300 popup of the
// class HoteVie, a scratch folder, and the list of figures made, which the case loop frees after
// each case.
class VieCas : public testing::Test {
protected:
    void SetUp() override {
        // The display must exist before the desktop starts on it; StopDesktop in TearDown runs
        // only after the figures are gone.
        display = std::make_unique<host::HeadlessDisplay>();
        win16::StartDesktop(*display);
        // Set before the window is created, since CreateWindow already sends messages to
        // Procedure, which reaches the fixture only through this pointer.
        courant = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = &Procedure;
        // COLOR_WINDOW + 1 cast to a brush is the Windows convention for the system window colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "HoteVie";
        RegisterClass(&wc);
        fenetre = CreateWindow("HoteVie", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(fenetre, nullptr);
        // The focus starts on this window; case 54 checks that it is back here after the question
        // box.
        SetFocus(fenetre);
        // Lets the creation, show and focus messages run before any case starts.
        win16::RunUntilIdle();
        dossier = test::DossierVide("vie_cas");
        // Saved before the two assignments below, so the hooks can still reach the real timer
        // calls.
        FenetresReelles() = Fenetres();
        Minuteries().clear();
        // Records "+id:period", then asks the saved entry; with no saved entry it returns the id,
        // as if the timer were set.
        Fenetres().SetTimer = [](HWND w, UINT id, UINT periode) -> UINT {
            Minuteries().push_back("+" + std::to_string(id) + ":" + std::to_string(periode));
            return FenetresReelles().SetTimer ? FenetresReelles().SetTimer(w, id, periode) : id;
        };
        // Records "-id", then asks the saved entry; with no saved entry it reports success.
        Fenetres().KillTimer = [](HWND w, UINT id) -> BOOL {
            Minuteries().push_back("-" + std::to_string(id));
            return FenetresReelles().KillTimer ? FenetresReelles().KillTimer(w, id) : TRUE;
        };
        // 0 asks for the white background; cases that pass 1 put it back to 0 right after their
        // load, and TearDown resets it again.
        PREVIENTFONDNOIR(0);
    }
    void TearDown() override {
        // Figures are freed first, while the hooks and the desktop are still live, since
        // destroying a figure can kill its timers and touch its window.
        LibereFigures();
        Fenetres() = FenetresReelles();
        PREVIENTFONDNOIR(0);
        win16::StopDesktop();
        courant = nullptr;
        // The PNGs that one case writes go to the parent folder, so they outlive this removal.
        std::filesystem::remove_all(dossier);
    }

    // As the host lets its figures go: a faulty text it kept is its own to free.
    void LibereFigures() {
        // A reference into the vector, so the export receives the slot's own address; the check
        // skips slots that already hold null.
        for (KormilaFigure*& f : figures) {
            if (f) {
                // The kept faulty text is freed before destruction, because it belongs to the
                // host. Cases that already took it set the field to null, so this delete then does
                // nothing.
                delete[] f->TexteErrone;
                f->TexteErrone = nullptr;
            }
            DETRUITFIGUREQV(&f);
        }
    }

    // The host's window: paints the figure shown in it and forwards the rest.
    static LRESULT Procedure(HWND h, UINT m, WPARAM w, LPARAM l) {
        // The window procedure is static and finds the fixture through courant; until a figure is
        // shown, every message goes to the default procedure.
        VieCas* t = courant;
        if (!t || !t->montree)
            return DefWindowProc(h, m, w, l);
        switch (m) {
        case WM_PAINT: {
            // The figure paints between BeginPaint and EndPaint, which validates the region so
            // WM_PAINT is not sent again.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            REPEINTFIGUREQV(t->montree, dc);
            EndPaint(h, &ps);
            return 0;
        }
        // Every other command falls through and is forwarded like the size, key, char and timer
        // messages; mouse messages are not forwarded and take the default.
        case WM_COMMAND:
            if ((l >> 16) == 3522) // the engine's own check-mark refresh: the host's alone
                return 0;
            [[fallthrough]];
        case WM_SIZE:
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_TIMER: {
            // The message goes to the figure shown in the window, whatever figure the case is
            // working on.
            KormilaMessageFenetre msg{h, m, w, l, 0};
            TRAITEMESSAGEQV(t->montree, &msg);
            return 0;
        }
        default:
            return DefWindowProc(h, m, w, l);
        }
    }

    std::string Fichier(const std::string& nom, const std::string& octets) {
        // Files go in the scratch folder; a second call with the same name overwrites the first,
        // as cases reusing t1.qvf and long.qvf rely on.
        const auto p = (dossier / nom).string();
        // Binary mode, so the CRLF line ends and any NUL byte reach the file exactly as given.
        std::ofstream(p, std::ios::binary) << octets;
        return p;
    }
    std::string Qvd(const std::string& nom, std::uint8_t version) {
        // Written with the version the case asks for; the cases give 17 for a file the reader
        // takes and 18 for one it refuses.
        test::FichierQvd q;
        q.version = version;
        const auto p = (dossier / nom).string();
        test::EcritFichierQvd(p, test::EcritQvd(q));
        return p;
    }
    // CREEFIGUREQV as the host calls it; chemin receives the var argument.
    KormilaFigure* Cree(HWND w, std::string& chemin) {
        // A Pascal-style string: byte 0 holds the length and the path follows, so a path must stay
        // under 256 bytes; case 21 stops growing its path near 190.
        unsigned char c[256] = {std::uint8_t(chemin.size())};
        std::copy(chemin.begin(), chemin.end(), c + 1);
        KormilaFigure* f = CREEFIGUREQV(w, c);
        // Read back after the call, because the export may rewrite the name, for example to NonQVD
        // for a refused DOS-product file or to empty when no file opens.
        chemin.assign(reinterpret_cast<char*>(c + 1), c[0]);
        // Recorded so the case loop frees it even when the case never calls Detruit.
        figures.push_back(f);
        // Only a figure given the window becomes the shown one, which Procedure paints and
        // forwards messages to; a window-less figure never replaces it.
        if (w)
            montree = f;
        return f;
    }
    KormilaFigure* CreeTexte(HWND w, const std::string& utf8, const char* nom = "f.qvf") {
        // The text is converted with Cp before it is written, so the file holds the converted
        // bytes, not UTF-8.
        std::string chemin = Fichier(nom, Cp(utf8));
        return Cree(w, chemin);
    }
    void Detruit(KormilaFigure* f) {
        // Passes the vector's own slot, so a slot the export clears is skipped later by
        // LibereFigures; a figure that was shown stops receiving forwarded messages.
        for (KormilaFigure*& g : figures)
            if (g == f)
                DETRUITFIGUREQV(&g);
        if (montree == f)
            montree = nullptr;
    }
    static std::string Noms(KormilaFigure* f) {
        std::string s;
        // Objects 1 to 8 are the predefined ones that case 01 lists, so a figure's own objects
        // start at 9; kT1 gives NombreObjets 10 and the reading "A,B".
        for (int i = 9; i <= f->NombreObjets; ++i)
            s.append(s.empty() ? "" : ",").append(NomObjet(*f, i).view());
        return s;
    }
    static std::uint16_t Ligne(KormilaFigure* f, const std::string& utf8) {
        const std::string l = Cp(utf8);
        // The same Pascal-style string as in Cree; the result is 0 when the line runs, which the
        // prototype checks read as prototype=0.
        unsigned char c[256] = {std::uint8_t(l.size())};
        std::copy(l.begin(), l.end(), c + 1);
        return EXECUTELIGNEFIGURE(f, c, 1);
    }
    // Message 2034 as the host forwards it; the failing line comes back in wParam.
    WPARAM Message2034(KormilaFigure* f, const std::string& utf8) {
        const std::string t = Cp(utf8);
        // wParam starts at 99, so a reading of 0 or 2 is known to come from the export; lParam
        // points into t, which lives until the call returns.
        KormilaMessageFenetre msg{fenetre, 2034, 99, reinterpret_cast<intptr_t>(t.c_str()), 0};
        TRAITEMESSAGEQV(f, &msg);
        return msg.wParam;
    }
    // The replacement the text editor asks for; reponse 0 when nothing is asked.
    std::string Recree(KormilaFigure* f, const std::string& utf8, int reponse) {
        // The answer is queued before the call, because the question box is shown inside it.
        if (reponse)
            Repond({reponse});
        // 2 and 99 are values the export would not leave, so an output it never writes still shows
        // up in the reading.
        KormilaBool remplacee = 2;
        std::uint16_t ligne = 99;
        RECREEFIGUREDAPRESTEXTE(f, Cp(utf8).c_str(), &remplacee, &ligne);
        // Lets messages posted during the replacement run before the case reads the figure and the
        // focus.
        win16::RunUntilIdle();
        return "remplacee=" + std::to_string(remplacee) + " ligne=" + std::to_string(ligne);
    }
    // Answers for the next boxes; each case must show exactly as many boxes as
    // it answers, or a box would wait for a user or take another case's answer.
    void Repond(std::vector<int> reponses) {
        // Counted so that the case loop can check the boxes shown against the answers given.
        reponses_ += reponses.size();
        win16::AnswerMessageBoxes(std::move(reponses));
    }
    std::size_t Boites() const { return win16::MessageBoxHistory().size(); }
    std::string BoitesDepuis(std::size_t n) const {
        std::string s;
        const auto& h = win16::MessageBoxHistory();
        // Lists the boxes from index n on as "caption: text", joined by "; "; n is a count taken
        // with Boites before the call.
        for (std::size_t k = n; k < h.size(); ++k)
            s.append(s.empty() ? "" : "; ").append(h[k].caption + ": " + h[k].text);
        return s;
    }
    // A text of exactly taille bytes: A, blank lines, then "Z point libre" up to
    // byte 60,000 with no line end, and whatever is past it.
    static std::string Plein(std::size_t taille) {
        // Worked: this line is 15 bytes and each pass adds 2, so the loop stops at exactly 59,987
        // = 60,000 - 13; the 13 bytes of "Z point libre" then end on byte 60,000.
        std::string t = "A point libre\r\n";
        while (t.size() < 60000 - 13)
            t += "\r\n";
        t += "Z point libre";
        // With taille 60,000 nothing is added; 60,001 and 60,500 add 1 and 500 'x' past that byte.
        // The cases call it only with taille of at least 60,000.
        t.append(taille - t.size(), 'x');
        return t;
    }
    // Also takes pointers and handles through their conversion to bool, giving 1 for any non-null
    // value.
    static std::string Oui(bool b) { return b ? "1" : "0"; }

    // The fixture the static window procedure reads; it is null outside SetUp and TearDown.
    static inline VieCas* courant = nullptr;
    std::unique_ptr<host::HeadlessDisplay> display;
    HWND fenetre = nullptr;
    // The figure the window procedure paints and forwards to; while it is null, the window is left
    // to the default procedure.
    KormilaFigure* montree = nullptr;
    std::vector<KormilaFigure*> figures;
    std::filesystem::path dossier;
    // Answers queued during the current case; the case loop resets it before each case.
    std::size_t reponses_ = 0;
};

// One case: quoi names it in the trace, attendu is the expected reading written in UTF-8, and
// observe runs the case and returns what it read.
struct Cas {
    const char* quoi;
    std::string attendu;
    std::function<std::string()> observe;
};

// The cases run in order on the same fixture and window; none leaves a figure behind, since the
// loop frees them after each case.
TEST_F(VieCas, EveryCaseAsAHostOrAClientSeesIt) {
    const std::vector<Cas> cas = {
        {"01 03 13 14 89 an empty name: the reset figure, in its window, no name",
         "f=1 fenetre=1 objets=8 491x263 cadrage=1 initial=1 garde=0 proto=0 '' '' '' "
         "o,ox,oy,Roxy,i,j,Uoxy,time",
         [&] {
             // vide receives the var argument and is read back, to check that the export leaves it
             // empty.
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             // The reset framing a figure starts with; the reading checks both the framing and the
             // initial framing against it.
             const std::array<Real6, 3> reset{20, 0, 0};
             std::string noms;
             // Only the predefined objects 1 to 8 are listed, since this figure has no others.
             for (int i = 1; i <= 8; ++i)
                 noms.append(i > 1 ? "," : "").append(NomObjet(*f, i).view());
             return "f=" + Oui(f) + " fenetre=" + Oui(f->FenetreHote == fenetre) +
                    " objets=" + std::to_string(f->NombreObjets) + " " +
                    std::to_string(f->LargeurFenetre) + "x" + std::to_string(f->HauteurFenetre) +
                    " cadrage=" + Oui(f->Cadrage == reset) +
                    " initial=" + Oui(f->CadrageInitial == reset) +
                    " garde=" + Oui(f->TexteErroneGarde) + " proto=" + Oui(f->Prototypes) + " '" +
                    std::string(f->NomFigure.view()) + "' '" +
                    std::string(f->CheminFigure.view()) + "' '" + vide + "' " + noms;
         }},
        {"02 the hourglass goes: cursor back, no capture, typed input dropped",
         "curseur=1 capture=0 reste=0",
         [&] {
             HCURSOR avant = GetCursor();
             // Input is posted before the load; afterwards none may be left in the key-to-mouse
             // range, which the reading shows as reste=0.
             PostMessage(fenetre, WM_KEYDOWN, 'A', 0);
             PostMessage(fenetre, WM_LBUTTONDOWN, 0, 0);
             std::string c = Fichier("t1.qvf", Cp(kT1));
             Cree(fenetre, c);
             MSG m;
             int reste = 0;
             // PeekMessage with PM_REMOVE drains and counts whatever input survived the load.
             while (PeekMessage(&m, fenetre, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
                 ++reste;
             return "curseur=" + Oui(GetCursor() == avant) + " capture=" + Oui(GetCapture()) +
                    " reste=" + std::to_string(reste);
         }},
        {"04 without a window", "fenetre=0 objets=10 nombre=+1 curseur=1",
         [&] {
             // NOMBREDEFIGURES fills tous and returns the count; readings use the difference from
             // the count before, since earlier figures may still be listed.
             KormilaFigure* tous[64];
             const int avant = NOMBREDEFIGURES(tous);
             HCURSOR c = GetCursor();
             std::string p = Fichier("t1.qvf", Cp(kT1));
             unsigned char ch[256] = {std::uint8_t(p.size())};
             std::copy(p.begin(), p.end(), ch + 1);
             // The window-less export takes the path alone, with no var argument to read back, so
             // the figure is recorded by hand instead of through Cree.
             KormilaFigure* f = CREEFIGUREQVSANSFENETRE(ch);
             figures.push_back(f);
             return "fenetre=" + Oui(f->FenetreHote) +
                    " objets=" + std::to_string(f->NombreObjets) + " nombre=+" +
                    std::to_string(NOMBREDEFIGURES(tous) - avant) +
                    " curseur=" + Oui(GetCursor() == c);
         }},
        {"06 07 08 the background follows the host's setting, the loaded figure is unchanged",
         "fond=0 modif=0 | fond=1",
         [&] {
             // Black is asked only around the file load: that figure reads FondBlanc 0, while g,
             // made after the reset to 0, reads 1.
             PREVIENTFONDNOIR(1);
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             PREVIENTFONDNOIR(0);
             std::string vide;
             KormilaFigure* g = Cree(fenetre, vide);
             return "fond=" + Oui(f->FondBlanc) + " modif=" + Oui(f->Modifiee) +
                    " | fond=" + Oui(g->FondBlanc);
         }},
        {"12 86 the registry in creation order; a destroyed figure leaves its place", "3 1 | 2 1",
         [&] {
             KormilaFigure* tous[64];
             const int avant = NOMBREDEFIGURES(tous);
             // Three separate empty strings, because each call may write its var argument.
             std::string vides[3];
             KormilaFigure* f[3];
             for (int k = 0; k < 3; ++k)
                 f[k] = Cree(fenetre, vides[k]);
             const int n = NOMBREDEFIGURES(tous) - avant;
             // The three new figures must sit right after the earlier ones, in creation order.
             const bool ordre =
                 tous[avant] == f[0] && tous[avant + 1] == f[1] && tous[avant + 2] == f[2];
             // After the middle figure goes, the third moves up into its place; the reading shows
             // 2 figures with f[2] right after f[0].
             Detruit(f[1]);
             const int m = NOMBREDEFIGURES(tous) - avant;
             return std::to_string(n) + " " + Oui(ordre) + " | " + std::to_string(m) + " " +
                    Oui(tous[avant] == f[0] && tous[avant + 1] == f[2]);
         }},
        {"09 10 a DOS-product file stays modified, version 1, its name kept", "1 1 1 | 1 1 1",
         [&] {
             std::string r;
             for (const char* nom : {"G.qvd", "H.QVD"}) {
                 // 17 is the version the DOS reader takes; both spellings of the extension are
                 // tried, and each must leave the figure modified with its name unchanged.
                 std::string p = Qvd(nom, 17);
                 const std::string avant = p;
                 KormilaFigure* f = Cree(fenetre, p);
                 r += std::string(r.empty() ? "" : " | ") + Oui(f->Modifiee) + " " +
                      std::to_string(f->NumeroVersion) + " " + Oui(p == avant);
             }
             return r;
         }},
        {"11 a name ending in .qvd in any case goes to the DOS reader",
         "objets=8 garde=0 modif=1 version=1",
         [&] {
             // A mixed-case extension, .Qvd, must also reach the DOS reader; the reading shows no
             // objects beyond the predefined eight.
             std::string p = Qvd("G.Qvd", 17);
             KormilaFigure* f = Cree(fenetre, p);
             return "objets=" + std::to_string(f->NombreObjets) +
                    " garde=" + Oui(f->TexteErroneGarde) + " modif=" + Oui(f->Modifiee) +
                    " version=" + std::to_string(f->NumeroVersion);
         }},
        {"15 16 a name holding DEFAUT.QVF in any case is read but keeps no name",
         "10 '' '' 1 | 10 '' '' 1",
         [&] {
             std::string r;
             // One name is exactly DEFAUT.QVF and one only holds it. Both must read kT1's 10
             // objects, yet keep no name or path, and the var argument stays unchanged.
             for (const char* nom : {"defaut.qvf", "MonDefaut.qvf"}) {
                 std::string p = Fichier(nom, Cp(kT1));
                 const std::string avant = p;
                 KormilaFigure* f = Cree(fenetre, p);
                 r += std::string(r.empty() ? "" : " | ") + std::to_string(f->NombreObjets) + " '" +
                      std::string(f->NomFigure.view()) + "' '" +
                      std::string(f->CheminFigure.view()) + "' " + Oui(p == avant);
             }
             return r;
         }},
        {"17 18 19 20 the short name: no folders, no extension, ten characters",
         "TRIANGLE 1 | LONGFIGURE 1 | FIG 1 | tri 1",
         [&] {
             std::string r;
             // Worked: LONGFIGURENAME is cut to its first ten characters, LONGFIGURE; FIG.V2 keeps
             // what comes before its first dot; tri shows that lower case is kept.
             for (const char* nom :
                  {"TRIANGLE.QVF", "LONGFIGURENAME.QVF", "FIG.V2.QVF", "tri.qvf"}) {
                 std::string p = Fichier(nom, Cp(kT1));
                 KormilaFigure* f = Cree(fenetre, p);
                 r += std::string(r.empty() ? "" : " | ") + std::string(f->NomFigure.view()) + " " +
                      Oui(f->CheminFigure.view() == p);
             }
             return r;
         }},
        {"21 a long path is kept whole, and found open again", "1 1",
         [&] {
             std::filesystem::path d = dossier;
             // Adds folders until the path reaches 190 bytes, which stays below the 255 a Pascal
             // string can hold.
             while (d.string().size() < 190)
                 d /= "sous-dossier";
             std::filesystem::create_directories(d);
             std::string p = (d / "tri.qvf").string();
             std::ofstream(p, std::ios::binary) << Cp(kT1);
             KormilaFigure* f = Cree(fenetre, p);
             unsigned char c[256] = {std::uint8_t(p.size())};
             std::copy(p.begin(), p.end(), c + 1);
             // FIGUREDEJACHARGEE gets the same Pascal-style path and must find the figure just
             // opened under it.
             return Oui(f->CheminFigure.view() == p) + " " + Oui(FIGUREDEJACHARGEE(c));
         }},
        {"22 23 a refused DOS-product file: NonQVD, no path, the reset figure",
         "NonQVD '' 8 0 H boites=1",
         [&] {
             // Version 18 is refused: the name comes back as NonQVD, one box shows and is
             // answered, and the figure is the reset one with no path.
             std::string p = Qvd("H.qvd", 18);
             const std::size_t n = Boites();
             // Queued after the count is taken; the box itself shows inside Cree.
             Repond({IDOK});
             KormilaFigure* f = Cree(fenetre, p);
             return p + " '" + std::string(f->CheminFigure.view()) + "' " +
                    std::to_string(f->NombreObjets) + " " + Oui(f->Modifiee) + " " +
                    std::string(f->NomFigure.view()) + " boites=" + std::to_string(Boites() - n);
         }},
        {"24 26 a name that opens no file: the reset figure, the name emptied, no box",
         "8 '' '' '' boites=0 | 8 '' '' '' boites=0 | 8 '' '' '' boites=0",
         [&] {
             // A named pipe, a directory and an absent file are three names that open no regular
             // file. Each must give the reset figure, an emptied var argument and no box.
             const auto tube = dossier / "tube.qvf";
             ::mkfifo(tube.c_str(), 0600);
             std::filesystem::create_directory(dossier / "dir.qvf");
             std::string r;
             for (const std::filesystem::path& p :
                  {dossier / "absent.qvf", dossier / "dir.qvf", tube}) {
                 std::string c = p.string();
                 const std::size_t n = Boites();
                 KormilaFigure* f = Cree(fenetre, c);
                 r += std::string(r.empty() ? "" : " | ") + std::to_string(f->NombreObjets) +
                      " '" + std::string(f->NomFigure.view()) + "' '" +
                      std::string(f->CheminFigure.view()) + "' '" + c +
                      "' boites=" + std::to_string(Boites() - n);
             }
             return r;
         }},
        {"27 28 the load shows the faulty line only; after a clean load errors show again",
         "8 | Phrase incorrecte.: C cercle de centre Z passant par A | ERREUR,Phrase incorrecte.",
         [&] {
             // One box is expected, for the faulty line of the load; n is taken after the answer
             // is queued and is still the count before the load.
             Repond({IDOK});
             std::size_t n = Boites();
             KormilaFigure* f =
                 CreeTexte(fenetre, "A point libre\r\nC cercle de centre Z passant par A\r\n");
             std::string r = std::to_string(f->NombreObjets) + " | " + BoitesDepuis(n);
             // The kept faulty text belongs to the host, so the case frees it before the figure is
             // destroyed.
             delete[] f->TexteErrone;
             f->TexteErrone = nullptr;
             KormilaFigure* g = CreeTexte(fenetre, kT1, "t1.qvf");
             n = Boites();
             // A line run on a loaded figure shows two boxes, captioned ERREUR then Phrase
             // incorrecte, where the load showed only one.
             Repond({IDOK, IDOK});
             Ligne(g, "C cercle de centre Z passant par A");
             const auto& h = win16::MessageBoxHistory();
             std::string captions;
             for (std::size_t k = n; k < h.size(); ++k)
                 captions.append(captions.empty() ? "" : ",").append(h[k].caption);
             return r + " | " + captions;
         }},
        {"29 31 the text ends at its first NUL; the 60,000th byte is kept", "A | A,Z",
         [&] {
             // The explicit length keeps the bytes after the NUL in the file; the reading shows
             // only A, so reading stops at the NUL.
             std::string p = Fichier("nul.qvf", std::string("A point libre\r\n\0B point libre\r\n", 30));
             KormilaFigure* f = Cree(fenetre, p);
             // A text of exactly 60,000 bytes; Z ends on the last byte and must still be read.
             std::string q = Fichier("plein.qvf", Plein(60000));
             KormilaFigure* g = Cree(fenetre, q);
             return Noms(f) + " | " + Noms(g);
         }},
        {"30 32 a text longer than a figure file is refused whole, never cut",
         "8 '' boites=1 | 8 '' boites=1",
         [&] {
             std::string r;
             // 60,001 is the smallest size past the limit. Each size is refused with one box, the
             // reset figure and an emptied name.
             for (std::size_t taille : {std::size_t(60500), std::size_t(60001)}) {
                 std::string p = Fichier("long.qvf", Plein(taille));
                 const std::size_t n = Boites();
                 Repond({IDOK});
                 KormilaFigure* f = Cree(fenetre, p);
                 r += std::string(r.empty() ? "" : " | ") + std::to_string(f->NombreObjets) +
                      " '" + p + "' boites=" + std::to_string(Boites() - n);
             }
             return r;
         }},
        {"34 a history line of a loaded file is ignored", "A,B",
         [&] { return Noms(CreeTexte(fenetre, kT1 + "Supprimer A\r\n")); }},
        {"33 35 37 start-up lines wait for the host; the first pending figure stays",
         "horloge=0 paragraphe=1 | apres=0 | premiere=1 | temps actif=1",
         [&] {
             // s1 and s2 name separate files, since both figures in this case are loaded from
             // disk.
             KormilaFigure* f1 = CreeTexte(fenetre, kTStart, "s1.qvf");
             // The start-up line is not run at load: the clock stays off and the line waits in the
             // deferred paragraph.
             const std::string a =
                 "horloge=" + Oui(f1->HorlogeActive) + " paragraphe=" +
                 Oui(f1->ParagrapheDiffere &&
                     std::string(f1->ParagrapheDiffere).find(Cp("Démarrer avec le temps actif")) !=
                         std::string::npos);
             KormilaFigure* f2 = CreeTexte(fenetre, kT1, "s2.qvf");
             // Runs the pending paragraph; only f1's may run, since f2 holds none (apres=0).
             EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
             const bool premiere = f1->HorlogeActive;
             // The clock f1 started is stopped by hand, through the saved timer entry, so the
             // recorded calls are left as they are.
             f1->HorlogeActive = false;
             if (FenetresReelles().KillTimer)
                 FenetresReelles().KillTimer(fenetre, 271);
             // The same start-up line, run directly as a line, starts f2's clock at once.
             Ligne(f2, "Temps actif");
             return a + " | apres=" + Oui(f2->ParagrapheDiffere) + " | premiere=" + Oui(premiere) +
                    " | temps actif=" + Oui(f2->HorlogeActive);
         }},
        {"36 the initial framing is the loaded one", "1 0",
         [&] {
             KormilaFigure* f =
                 CreeTexte(fenetre, kT1 + "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 3\r\n");
             // The framing line sets a framing different from the reset one, and the initial
             // framing must equal it.
             return Oui(f->CadrageInitial == f->Cadrage) + " " +
                    Oui(f->Cadrage == std::array<Real6, 3>{20, 0, 0});
         }},
        {"38 39 40 41 87 a faulty file: the reset figure keeps its window and the whole text, "
         "which the host reads while the figure lives and which goes with it",
         "8 491 '' '' garde=1 fenetre=1 texte=1",
         [&] {
             // The whole text, including the lines after the faulty one; the figure must keep all
             // of it in TexteErrone.
             const std::string octets = Cp(kTBad + "Fin de la figure\r\nCommentaire\r\ntexte libre");
             std::string p = Fichier("bad.qvf", octets);
             Repond({IDOK});
             // One box for the faulty line; the figure keeps the window and its width but is reset
             // to 8 objects, with no name or path.
             KormilaFigure* f = Cree(fenetre, p);
             const std::string r =
                 std::to_string(f->NombreObjets) + " " + std::to_string(f->LargeurFenetre) +
                 " '" + std::string(f->NomFigure.view()) + "' '" +
                 std::string(f->CheminFigure.view()) + "' garde=" + Oui(f->TexteErroneGarde) +
                 " fenetre=" + Oui(f->FenetreHote == fenetre) +
                 " texte=" + Oui(f->TexteErrone && f->TexteErrone == octets);
             Detruit(f); // the text goes with it: the leak checker sees one left behind
             return r;
         }},
        {"42 43 one drawing table per figure; a failed load lets go of the prototypes it built",
         "tables=1/1 | prototypes=1 nil=1 | tables=2/2",
         [&] {
             // Static because the replacement hooks are captureless lambdas and can reach only
             // statics; the counters are reset to 0 on each run.
             static int poses = 0, liberes = 0, prototypes = 0;
             poses = liberes = prototypes = 0;
             static ServicesVue vue;
             static ServicesPrototypes proto;
             // Saved so the hooks can call the real entries, and so the end of the case can put
             // them back.
             vue = Vue();
             proto = ServicePrototypes();
             Vue().InitDessins = [](TableDessinsFigure*& t) {
                 ++poses;
                 vue.InitDessins(t);
             };
             Vue().LibereDessins = [](TableDessinsFigure*& t) {
                 ++liberes;
                 vue.LibereDessins(t);
             };
             ServicePrototypes().LibereTablePrototypes = [](Figure& g) {
                 ++prototypes;
                 proto.LibereTablePrototypes(g);
             };
             std::string vide;
             // A plain figure, made and destroyed, must set up one drawing table and free it.
             Detruit(Cree(fenetre, vide));
             std::string r = "tables=" + std::to_string(poses) + "/" + std::to_string(liberes);
             Repond({IDOK});
             // A faulty line after a prototype: the load must free the prototypes it built and
             // leave Prototypes null.
             KormilaFigure* f = CreeTexte(fenetre, kTProto + "zz phrase inconnue\r\n");
             r += " | prototypes=" + std::to_string(prototypes) +
                  " nil=" + Oui(f->Prototypes == nullptr);
             delete[] f->TexteErrone; // the host's, as it takes it
             f->TexteErrone = nullptr;
             Detruit(f);
             // Restored before returning, so later cases see the real services.
             Vue() = vue;
             ServicePrototypes() = proto;
             // Worked: the failed figure adds one table set up and one freed, giving 2/2.
             return r + " | tables=" + std::to_string(poses) + "/" + std::to_string(liberes);
         }},
        {"44 45 50 51 message 2034: the hourglass goes, the new figure, no snapshot, no question",
         "wparam=0 noms=C modif=1 curseur=1 capture=0 cliches=0 boites=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             HCURSOR avant = GetCursor();
             const std::size_t n = Boites();
             // wParam 0 is the reading for a text that runs; C replaces A and B, so Noms reads C
             // alone.
             const WPARAM w = Message2034(f, "C point libre\r\n");
             return "wparam=" + std::to_string(w) + " noms=" + Noms(f) +
                    " modif=" + Oui(f->Modifiee) + " curseur=" + Oui(GetCursor() == avant) +
                    " capture=" + Oui(GetCapture()) +
                    " cliches=" + std::to_string(NombreClichesFigure(f)) +
                    " boites=" + std::to_string(Boites() - n);
         }},
        {"46 message 2034: start-up lines act at once", "horloge=1 paragraphe=0 +271:100",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             // Cleared after the load, so only the timer calls made during the message are read.
             Minuteries().clear();
             Message2034(f, kTStart);
             // The last recorded call must set timer 271 at 100, which shows the start-up line
             // acting inside the message instead of waiting.
             return "horloge=" + Oui(f->HorlogeActive) +
                    " paragraphe=" + Oui(f->ParagrapheDiffere) + " " +
                    (Minuteries().empty() ? "" : Minuteries().back());
         }},
        {"47 message 2034: history lines act at once", "B",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             // Supprimer A runs here and leaves B, unlike the same line in a loaded file in case
             // 34.
             Message2034(f, kT1 + "Supprimer A\r\n");
             return Noms(f);
         }},
        {"48 message 2034 with a faulty text: the figure as it was, prototypes included",
         "wparam=2 meme=1 prototype=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTProto);
             // test::TexteEntier gives the figure's full text; it is compared after the message to
             // show that nothing changed.
             const std::string avant = test::TexteEntier(*f);
             Repond({IDOK});
             // wParam 2 is the failing line of kTBad; one box shows for it.
             const WPARAM w = Message2034(f, kTBad);
             const bool meme = test::TexteEntier(*f) == avant;
             return "wparam=" + std::to_string(w) + " meme=" + Oui(meme) +
                    " prototype=" + std::to_string(Ligne(f, "M milieu de P et Q"));
         }},
        {"49 message 2034 without the prototypes drops them", "wparam=0 prototype=1",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTProto);
             // kT1 holds no prototype, so afterwards the line using Milieu fails and shows the one
             // box answered here.
             const WPARAM w = Message2034(f, kT1);
             Repond({IDOK});
             return "wparam=" + std::to_string(w) +
                    " prototype=" + Oui(Ligne(f, "M milieu de A et B") != 0);
         }},
        {"52 53 message 2034 keeps the window's background; the short name goes",
         "fond=0 nom='' chemin=1",
         [&] {
             // The file is loaded under black, so FondBlanc is 0 before the message.
             PREVIENTFONDNOIR(1);
             KormilaFigure* f = CreeTexte(fenetre, kT1, "TRIANGLE.QVF");
             PREVIENTFONDNOIR(0);
             const std::string chemin(f->CheminFigure.view());
             // The same text again: the short name TRIANGLE goes, the path stays, and the
             // background read as 0 stays 0.
             Message2034(f, kT1);
             return "fond=" + Oui(f->FondBlanc) + " nom='" + std::string(f->NomFigure.view()) +
                    "' chemin=" + Oui(f->CheminFigure.view() == chemin);
         }},
        {"54 55 56 the question, answered Yes: replaced, modified, the modal flag down",
         "remplacee=1 ligne=0 | ATTENTION: Ce texte est exécutable.\nRemplacer la figure "
         "actuelle? | style=1 | A,B modif=1 modale=0 focus=1",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             // Raised by hand, so the reading shows the replacement bringing it down.
             f->FenetreModale = true;
             const std::size_t n = Boites();
             const std::string r = Recree(f, kT1, IDYES);
             const auto& b = win16::MessageBoxHistory().back();
             return r + " | " + BoitesDepuis(n) + " | style=" +
                    Oui(b.style == (MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_TASKMODAL)) +
                    " | " + Noms(f) + " modif=" + Oui(f->Modifiee) +
                    " modale=" + Oui(f->FenetreModale) + " focus=" + Oui(GetFocus() == fenetre);
         }},
        {"58 replaced, then undone: the old figure, every object its prototype made included",
         "remplacee=1 ligne=0 cliches=1 annul=1 | P,Q,X,Y,c meme=1 boites=0 prototype=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTProto);
             const std::string avant = test::TexteEntier(*f);
             // Answering Yes files one snapshot, so undo becomes possible.
             std::string r = Recree(f, kT1, IDYES);
             r += " cliches=" + std::to_string(NombreClichesFigure(f)) +
                  " annul=" + Oui(f->AnnulationPossible);
             const std::size_t n = Boites();
             // Sent through the window, so Procedure forwards the command to the shown figure. The
             // reading expects the old text back, with X, Y and c and the prototype that made
             // them, and no box.
             SendMessage(fenetre, WM_COMMAND, 141, 0);
             win16::RunUntilIdle();
             r += " | " + Noms(f) + " meme=" + Oui(test::TexteEntier(*f) == avant) +
                  " boites=" + std::to_string(Boites() - n);
             return r + " prototype=" + std::to_string(Ligne(f, "M milieu de P et Q"));
         }},
        {"61 62 the image limit and the background are kept", "limitee=1 fond=0",
         [&] {
             PREVIENTFONDNOIR(1);
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             PREVIENTFONDNOIR(0);
             // Set by hand after the load, to see whether the replacement keeps it.
             f->ImageLimitee = true;
             Recree(f, kT1, IDYES);
             return "limitee=" + Oui(f->ImageLimitee) + " fond=" + Oui(f->FondBlanc);
         }},
        {"63 start-up lines of a replacing text wait for the host",
         "horloge=0 paragraphe=1 | attente=1",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             // The start-up line of the replacing text waits like one in a loaded file; running
             // the pending paragraph then starts the clock.
             Recree(f, kTStart + "Supprimer A\r\n", IDYES);
             const std::string a = "horloge=" + Oui(f->HorlogeActive) +
                                   " paragraphe=" + Oui(f->ParagrapheDiffere != nullptr);
             EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE();
             return a + " | attente=" + Oui(f->HorlogeActive);
         }},
        {"64 65 66 a new clock period restarts a running clock, only when replaced",
         "a=0 -271 +271:500 500 | b=0  500 | c=0 +271:100 100",
         [&] {
             // A period line of 500 ms; the three rounds read the start flag, the timer calls and
             // the period.
             const std::string texte = kT1 + "Heure mise à jour toutes les 500 ms\r\n";
             std::string r;
             for (int k = 0; k < 3; ++k) {
                 std::string vide;
                 KormilaFigure* f = Cree(fenetre, vide);
                 // Rounds 0 and 2 start with a running clock and round 1 with a stopped one; only
                 // round 2 answers No.
                 f->HorlogeActive = k != 1;
                 Minuteries().clear();
                 Recree(f, texte, k == 2 ? IDNO : IDYES);
                 std::string m;
                 for (const auto& s : Minuteries())
                     m.append(m.empty() ? "" : " ").append(s);
                 // Worked readings: a running clock answered Yes is killed and set again at 500; a
                 // stopped one gets no call but the period 500; answered No, the timer is set at
                 // 100 and the period stays 100.
                 r += std::string(r.empty() ? "" : " | ") + char('a' + k) + "=" +
                      Oui(f->HorlogeADemarrer) + " " + m + " " + std::to_string(f->PeriodeHorloge);
                 // Lowered so that destroying the figure in the loop does not kill a timer.
                 f->HorlogeActive = false;
             }
             return r;
         }},
        {"67 69 71 a text drawn into a context: never registered, no timer, nothing for a "
         "faulty one",
         "nombre=0 timers=0 encre=1 | nombre=0 blanc=1 boites=1",
         [&] {
             KormilaFigure* tous[64];
             const int avant = NOMBREDEFIGURES(tous);
             // Surface gives a drawing context over a 300x200 frame buffer that the case can read.
             Surface s(300, 200);
             Minuteries().clear();
             // The area is the rectangle at 10,20 of size 200x100; the last argument is the
             // drawing option.
             DESSINEFIGUREENTEXTE(s.dc, 10, 20, 200, 100,
                                  Cp("A point de coordonnées (0,0) dans le repère Roxy\r\n"
                                     "Temps actif\r\n")
                                      .c_str(),
                                  0);
             const std::string a = "nombre=" + std::to_string(NOMBREDEFIGURES(tous) - avant) +
                                   " timers=" + std::to_string(Minuteries().size()) +
                                   " encre=" + Oui(s.inked() > 0);
             Surface b(300, 200);
             const std::size_t n = Boites();
             Repond({IDOK});
             // A faulty text must show its one box and leave the surface blank.
             DESSINEFIGUREENTEXTE(b.dc, 10, 20, 200, 100, Cp(kTBad).c_str(), 0);
             return a + " | nombre=" + std::to_string(NOMBREDEFIGURES(tous) - avant) +
                    " blanc=" + Oui(b.inked() == 0) + " boites=" + std::to_string(Boites() - n);
         }},
        {"68 70 the text's point lands at its pixel plus the offset; the context is put back",
         "110,70 encre=1 dehors=0 origine=0 peintre=0",
         [&] {
             Surface s(300, 200);
             DESSINEFIGUREENTEXTE(s.dc, 10, 20, 200, 100,
                                  Cp("A point de coordonnées (0,0) dans le repère Roxy\r\n"
                                     "Noms des points non affichés\r\n")
                                      .c_str(),
                                  1);
             // The mark's centre: the middle of the inked pixels.
             int sx = 0, sy = 0, n = 0, dehors = 0;
             // Every pixel that is not white counts as ink; dehors counts the inked pixels outside
             // x 10..209, y 20..119, the asked rectangle.
             for (int y = 0; y < 200; ++y)
                 for (int x = 0; x < 300; ++x)
                     if (s.fb.pixel(x, y) != 0xFFFFFF) {
                         sx += x, sy += y, ++n;
                         dehors += x < 10 || x >= 210 || y < 20 || y >= 120;
                     }
             const auto& p = Peinture();
             // Worked: the middle of a 200x100 area at 10,20 is 10 + 100 = 110 and 20 + 50 = 70,
             // where the point at 0,0 must land; with no ink, each coordinate prints -1.
             return std::to_string(n ? sx / n : -1) + "," + std::to_string(n ? sy / n : -1) +
                    " encre=" + Oui(n > 0) + " dehors=" + std::to_string(dehors) +
                    " origine=" + std::to_string(GetWindowOrg(s.dc)) + " peintre=" +
                    Oui(p.EchelleActive || p.DecoupageLogiciel || p.FacteurEchelle != 1.0);
         }},
        {"72 73 74 75 a figure in a trace mode is drawn scaled to fit",
         "200x150 | 300x225 | 100x54 | 400x300",
         [&] {
             std::string vide;
             // A window-less figure; each row below sets its window size by hand.
             KormilaFigure* f = Cree(nullptr, vide);
             // Each row gives the figure's window size, the asked size, and whether the trace mode
             // is only the asked one rather than the active one.
             struct {
                 int l, h, dl, dh;
                 bool demande;
             } t[] = {{400, 300, 200, 200, false},
                      {400, 300, 300, 300, true},
                      {491, 263, 100, 100, false},
                      {400, 300, 400, 300, false}};
             std::string r;
             // Worked: 400x300 asked 200x200 fits the width, 200 by 150; asked 300x300 it gives
             // 300x225; 491x263 into 100x100 gives 100 by 263*100/491 = 53.6, read as 54; 400x300
             // asked 400x300 is unchanged.
             for (const auto& c : t) {
                 f->LargeurFenetre = std::int16_t(c.l);
                 f->HauteurFenetre = std::int16_t(c.h);
                 f->TraceActive = !c.demande;
                 f->TraceDemandeActive = c.demande;
                 Surface s(500, 400);
                 std::int16_t l = std::int16_t(c.dl), h = std::int16_t(c.dh);
                 // l and h go in as the asked size and come back as the size drawn.
                 DESSINEFIGUREDANSRECTANGLE(s.dc, 0, 0, &l, &h, f, 0);
                 r += std::string(r.empty() ? "" : " | ") + std::to_string(l) + "x" +
                      std::to_string(h);
             }
             // Both trace flags are lowered, so destroying the figure meets no trace mode.
             f->TraceActive = f->TraceDemandeActive = false;
             return r;
         }},
        {"76 77 80 in a trace mode every option draws as option 1; the context and painter "
         "are put back",
         "trace=1 memes=1 peintre=0 contexte=0 plume=1 mode=1",
         [&] {
             KormilaFigure* f =
                 CreeTexte(fenetre, "A point de coordonnées (1,1) dans le repère Roxy\r\n"
                                    "Segment [oA]\r\nSélection pour trace: A\r\n");
             SendMessage(fenetre, WM_SIZE, 0, 0); // as the host's window when it is shown
             // Turns the trace mode on through a line; RunUntilIdle lets the messages it posts
             // run.
             Ligne(f, "Mode trace");
             win16::RunUntilIdle();
             Surface un(500, 400), zero(500, 400), deux(500, 400);
             HPEN rouge = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
             // A red pen is selected into one context before the draw; selecting the old pen back
             // returns it only if the export left it selected.
             HPEN avant = SelectObject(zero.dc, rouge);
             std::int16_t l = 400, h = 300;
             DESSINEFIGUREDANSRECTANGLE(un.dc, 0, 0, &l, &h, f, 1);
             DESSINEFIGUREDANSRECTANGLE(zero.dc, 0, 0, &l, &h, f, 0);
             // Options 1, 0 and 2 draw into three surfaces; in trace mode the three frame buffers
             // must match and hold ink, and the map mode must come back as MM_TEXT.
             DESSINEFIGUREDANSRECTANGLE(deux.dc, 0, 0, &l, &h, f, 2);
             const bool plume = SelectObject(zero.dc, avant) == rouge;
             DeleteObject(rouge);
             const bool trace = f->TraceActive;
             const auto& p = Peinture();
             return "trace=" + Oui(trace) + " memes=" +
                    Oui(difference(un.fb, zero.fb).empty() && difference(un.fb, deux.fb).empty() &&
                        un.inked() > 0) +
                    " peintre=" +
                    Oui(p.EchelleActive || p.DecoupageLogiciel || p.FacteurEchelle != 1.0) +
                    " contexte=" + Oui(f->ContexteDessin) + " plume=" + Oui(plume) +
                    " mode=" + Oui(GetMapMode(zero.dc) == MM_TEXT);
         }},
        {"78 79 otherwise a copy at the asked size, on white, thin; the figure untouched",
         "200x200 centre=1 coin=1 meme=1 fond=0 epais=1 cadrage=1",
         [&] {
             PREVIENTFONDNOIR(1);
             KormilaFigure* f =
                 CreeTexte(fenetre, "A point de coordonnées (0,0) dans le repère Roxy\r\n"
                                    "Noms des points non affichés\r\n"
                                    "C courbe paramétrée par X=cos(t), Y=sin(t), t décrivant [0,6] "
                                    "(50 points, repère Roxy)\r\n");
             PREVIENTFONDNOIR(0);
             // Thick lines are set after the load; the copy must draw thin and leave the flag set.
             f->TraitsEpais = true;
             const std::string avant = test::TexteEntier(*f);
             const auto cadrage = f->Cadrage;
             Surface s(300, 300);
             std::int16_t l = 200, h = 200;
             // Worked: offset 5,5 with 200x200 puts the area's middle at 105,105, where the point
             // at 0,0 must show ink; 7,7, in the area's corner, stays white.
             DESSINEFIGUREDANSRECTANGLE(s.dc, 5, 5, &l, &h, f, 0);
             return std::to_string(l) + "x" + std::to_string(h) +
                    " centre=" + Oui(s.fb.pixel(105, 105) != 0xFFFFFF) +
                    " coin=" + Oui(s.fb.pixel(7, 7) == 0xFFFFFF) +
                    " meme=" + Oui(test::TexteEntier(*f) == avant) + " fond=" + Oui(f->FondBlanc) +
                    " epais=" + Oui(f->TraitsEpais) + " cadrage=" + Oui(f->Cadrage == cadrage);
         }},
        {"82 83 84 destroyed: its clock and running repetitions stop, nothing without a window",
         "-271 -11 | ",
         [&] {
             KormilaFigure* f =
                 CreeTexte(fenetre, "A point libre\r\nT (touche T) garder la trace de A\r\n"
                                    "R1 (touche R) répéter 5 fois: T (délai 100 ms)\r\n"
                                    "R2 (touche S) répéter 5 fois: T (délai 100 ms)\r\n");
             // The clock is raised by hand, so destroying the figure must kill timer 271.
             f->HorlogeActive = true;
             // With A at 9 and T at 10, R1 and R2 are objects 11 and 12. Only object 11 gets a
             // nonzero PremierPoint, and the expected kills are 271 and 11, with none for 12.
             f->ObjetsFigure[11].PremierPoint = 11;
             f->ObjetsFigure[12].PremierPoint = 0;
             Minuteries().clear();
             Detruit(f);
             std::string r;
             for (const auto& s : Minuteries())
                 r.append(r.empty() ? "" : " ").append(s);
             std::string vide;
             // A window-less figure with a raised clock; destroying it must make no timer call.
             KormilaFigure* g = Cree(nullptr, vide);
             g->HorlogeActive = true;
             Minuteries().clear();
             Detruit(g);
             return r + " | " + (Minuteries().empty() ? "" : Minuteries().front());
         }},
        {"an empty file: a figure named after it with the predefined objects only",
         "8 'vide' chemin=1 garde=0 boites=0",
         [&] {
             // An empty file, not an absent one: the name and path are kept, no box shows, and no
             // faulty text is kept.
             std::string p = Fichier("vide.qvf", "");
             const std::string avant = p;
             const std::size_t n = Boites();
             KormilaFigure* f = Cree(fenetre, p);
             return std::to_string(f->NombreObjets) + " '" + std::string(f->NomFigure.view()) +
                    "' chemin=" + Oui(p == avant && f->CheminFigure.view() == p) +
                    " garde=" + Oui(f->TexteErroneGarde) +
                    " boites=" + std::to_string(Boites() - n);
         }},
        {"the question closed without a No replaces; a No leaves the figure unmodified",
         "remplacee=1 ligne=0 A,B | remplacee=0 ligne=0 modif=0 A,B",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             // IDCANCEL closes the question without a No, and that replaces the figure.
             std::string r = Recree(f, kT1, IDCANCEL);
             r += " " + Noms(f);
             KormilaFigure* g = CreeTexte(fenetre, kT1);
             // Answered No: the reading shows remplacee 0 and ligne 0, and g keeps A,B and stays
             // unmodified.
             r += " | " + Recree(g, "C point libre\r\n", IDNO);
             return r + " modif=" + Oui(g->Modifiee) + " " + Noms(g);
         }},
        {"a faulty replacing text in a window: its failing line, no question",
         "remplacee=0 ligne=2 | Phrase incorrecte.: zz phrase inconnue | A,B",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             const std::size_t n = Boites();
             Repond({IDOK});
             std::string r = Recree(f, kTBad, 0);
             r += " | " + BoitesDepuis(n);
             return r + " | " + Noms(f);
         }},
        {"a replacement drops what could be redone", "avant=1 apres=0 annul=1",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             // METAUFRIGO, then a line, then AnnuleAction, so the figure has something to redo
             // before the replacement.
             METAUFRIGO(f, f);
             Ligne(f, "C point libre");
             AnnuleAction(*f);
             const std::string r = "avant=" + Oui(f->RetablissementPossible);
             Recree(f, "D point libre\r\n", IDYES);
             return r + " apres=" + Oui(f->RetablissementPossible) +
                    " annul=" + Oui(f->AnnulationPossible);
         }},
        {"a destroyed figure takes its snapshots only: another figure still undoes", "annule=1 A,B",
         [&] {
             KormilaFigure* a = CreeTexte(fenetre, kT1, "a.qvf");
             // b has no window; both figures get the same steps, so each holds its own snapshot.
             KormilaFigure* b = CreeTexte(nullptr, kT1, "b.qvf");
             METAUFRIGO(b, b);
             Ligne(b, "C point libre");
             METAUFRIGO(a, a);
             Ligne(a, "C point libre");
             // Destroying a must leave b's snapshot in place, so b's undo succeeds and removes the
             // line it added, leaving A,B.
             Detruit(a);
             const bool annule = AnnuleAction(*b);
             return "annule=" + Oui(annule) + " " + Noms(b);
         }},
        {"a figure in a trace mode asked wider than tall fits the height", "667x500",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(nullptr, vide);
             f->LargeurFenetre = 400;
             f->HauteurFenetre = 300;
             f->TraceActive = true;
             Surface s(100, 100);
             std::int16_t l = 1000, h = 500;
             // Worked: 400x300 into 1000x500 is limited by the height: 500 tall and 500*400/300 =
             // 666.7 wide, read as 667.
             DESSINEFIGUREDANSRECTANGLE(s.dc, 0, 0, &l, &h, f, 0);
             f->TraceActive = false;
             return std::to_string(l) + "x" + std::to_string(h);
         }},
        {"an empty or negative area draws nothing and leaves the figure whole",
         "0x0 blanc=1 | 0x200 blanc=1 | -5x100 blanc=1 | texte 0x0 blanc=1 | texte -5x100 "
         "blanc=1 | trace 0x0 blanc=1 | trace 0x0 blanc=1 | trace 0x0 blanc=1 | meme=1",
         [&] {
             KormilaFigure* f = CreeTexte(nullptr, "A point de coordonnées (0,0) dans le repère "
                                                   "Roxy\r\nSegment [oA]\r\n");
             const std::string avant = test::TexteEntier(*f);
             std::string r;
             // Sizes 0x0, 0x200 and -5x100 must leave the surface blank, and l and h come back as
             // given.
             for (auto [l0, h0] : {std::pair{0, 0}, {0, 200}, {-5, 100}}) {
                 Surface s(300, 300);
                 std::int16_t l = std::int16_t(l0), h = std::int16_t(h0);
                 DESSINEFIGUREDANSRECTANGLE(s.dc, 0, 0, &l, &h, f, 0);
                 r += std::to_string(l) + "x" + std::to_string(h) +
                      " blanc=" + Oui(s.inked() == 0) + " | ";
             }
             // The text export takes the size by value and must likewise draw nothing for these
             // sizes.
             for (auto [l0, h0] : {std::pair{0, 0}, {-5, 100}}) {
                 Surface s(300, 300);
                 DESSINEFIGUREENTEXTE(s.dc, 0, 0, std::int16_t(l0), std::int16_t(h0),
                                      Cp("A point de coordonnées (0,0) dans le repère Roxy\r\n"
                                         "Segment [oA]\r\n"
                                         "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 3\r\n")
                                          .c_str(),
                                      0);
                 r += "texte " + std::to_string(l0) + "x" + std::to_string(h0) +
                      " blanc=" + Oui(s.inked() == 0) + " | ";
             }
             f->TraceActive = true;
             // The same sizes in trace mode at offset 50,50; the reading expects each to come back
             // as 0x0 and the surface to stay blank.
             for (auto [l0, h0] : {std::pair{0, 0}, {0, 200}, {-5, 100}}) {
                 Surface s(300, 300);
                 std::int16_t l = std::int16_t(l0), h = std::int16_t(h0);
                 DESSINEFIGUREDANSRECTANGLE(s.dc, 50, 50, &l, &h, f, 0);
                 r += "trace " + std::to_string(l) + "x" + std::to_string(h) +
                      " blanc=" + Oui(s.inked() == 0) + " | ";
             }
             f->TraceActive = false;
             // The figure's text is compared with the text before all the draws.
             return r + "meme=" + Oui(test::TexteEntier(*f) == avant);
         }},
        {"a faulty file with start-up lines before its faulty line leaves nothing pending",
         "garde=1 paragraphe=0 execute=0 horloge=0",
         [&] {
             Repond({IDOK});
             // The start-up line comes before the faulty line; after the failure nothing is
             // pending, and running the paragraph returns 0.
             KormilaFigure* f = CreeTexte(fenetre, kTStart + "zz phrase inconnue\r\n");
             std::string r = "garde=" + Oui(f->TexteErroneGarde) +
                             " paragraphe=" + Oui(f->ParagrapheDiffere != nullptr);
             r += " execute=" + std::to_string(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE());
             return r + " horloge=" + Oui(f->HorlogeActive);
         }},
        {"a new clock period replacing a figure without a window: no timer, the flag down",
         "remplacee=1 ligne=0 drapeau=0 timers=0 500",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(nullptr, vide);
             f->HorlogeActive = true;
             Minuteries().clear();
             // A window-less figure shows no question, so no answer is queued; the period becomes
             // 500 without any timer call, and the start flag stays down.
             std::string r = Recree(f, kT1 + "Heure mise à jour toutes les 500 ms\r\n", 0);
             f->HorlogeActive = false;
             return r + " drapeau=" + Oui(f->HorlogeADemarrer) +
                    " timers=" + std::to_string(Minuteries().size()) + " " +
                    std::to_string(f->PeriodeHorloge);
         }},
        {"destroying nothing", "p=0",
         [&] {
             KormilaFigure* p = nullptr;
             // A null pointer and a null address must both be accepted, and p stays null.
             DETRUITFIGUREQV(&p);
             DETRUITFIGUREQV(nullptr);
             return "p=" + Oui(p);
         }},
        {"88 a pending figure destroyed is no longer pending", "0 0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTStart);
             // f was the pending figure; once it is gone, running the paragraph finds nothing and
             // g's clock stays off.
             Detruit(f);
             std::string vide;
             KormilaFigure* g = Cree(fenetre, vide);
             return std::to_string(EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE()) + " " +
                    Oui(g->HorlogeActive);
         }},
    };
    // For each case, answers are counted from 0 and boxes from the count before. The reading is
    // compared with the converted expectation, then the boxes shown are checked against the
    // answers, so an unanswered or extra box fails the case that showed it.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        reponses_ = 0;
        const std::size_t boites = Boites();
        EXPECT_EQ(c.observe(), Cp(c.attendu));
        EXPECT_EQ(Boites() - boites, reponses_) << "every box of the case answered, once";
        // Every figure made is freed and the list emptied before the next case, so registry counts
        // and pending figures start fresh.
        LibereFigures();
        figures.clear();
        montree = nullptr;
        // Lets the messages posted by destruction run before the next case.
        win16::RunUntilIdle();
    }
}

// What stays behind a load, a replacement or a drawing: the pending start-up
// paragraph, the window's settings, the undo flags, the engine's switches and
// the painter's settings, and where each drawing export puts a figure.
TEST_F(VieCas, WhatALoadAReplacementOrADrawingLeavesBehind) {
    // A second prototype, Centre, followed by kT1; a case uses it to show that a text's prototypes
    // replace the old ones.
    const std::string kTAutre = "Début de [Centre]\r\nA point donné\r\nB point donné\r\n"
                                "I milieu du segment [AB]\r\nDescription de l'interface\r\n"
                                "I centre de A et B\r\nPremier point\r\nSecond point\r\n"
                                "Le centre\r\nFin de [Centre]\r\n" +
                                kT1;
    // The engine's switches and the backup after the call: all back to rest.
    const auto Repos = [] {
        // ExecutionImmediate and AfficherErreurs true, with no figure state saved, is the rest
        // every call must leave.
        return " repos=" + Oui(ExecutionImmediate && AfficherErreurs && !EtatFigureSauve());
    };
    const std::vector<Cas> cas = {
        {"a faulty file under a black background stays black", "fond=0 garde=1",
         [&] {
             // Black is asked before the faulty load; the figure must keep the black background
             // and the faulty text.
             PREVIENTFONDNOIR(1);
             Repond({IDOK});
             KormilaFigure* f = CreeTexte(fenetre, kTBad);
             PREVIENTFONDNOIR(0);
             return "fond=" + Oui(f->FondBlanc) + " garde=" + Oui(f->TexteErroneGarde);
         }},
        {"a faulty file after a framing line keeps the reset framing", "initial=1 cadrage=1",
         [&] {
             Repond({IDOK});
             KormilaFigure* f = CreeTexte(
                 fenetre, kT1 + "Position de Roxy: Xmin: -5, Xmax: 5, Ymax: 3\r\nzz phrase\r\n");
             const std::array<Real6, 3> reset{20, 0, 0};
             return "initial=" + Oui(f->CadrageInitial == reset) +
                    " cadrage=" + Oui(f->Cadrage == reset);
         }},
        {"a file of comments waits for the host; message 2034 and a drawn text leave it waiting",
         "attente=1 \r\n% note | 2034 attente=1 paragraphe=1 | texte attente=1",
         [&] {
             // A comment line at the end: the figure waits with "\r\n% note" as its paragraph,
             // which the reading prints raw.
             KormilaFigure* f = CreeTexte(fenetre, kT1 + "% note\r\n");
             std::string r = "attente=" + Oui(FigureEnAttente == f) + " " +
                             (f->ParagrapheDiffere ? f->ParagrapheDiffere : "nil");
             std::string vide;
             KormilaFigure* g = Cree(nullptr, vide);
             // g has no window; the message must leave f pending and give g no paragraph.
             Message2034(g, kT1 + "% autre\r\n");
             r += " | 2034 attente=" + Oui(FigureEnAttente == f) +
                  " paragraphe=" + Oui(g->ParagrapheDiffere);
             Surface s(100, 100);
             // A drawn text with start-up and comment lines must leave f as the pending figure.
             DESSINEFIGUREENTEXTE(s.dc, 0, 0, 100, 100, Cp(kTStart + "% trois\r\n").c_str(), 0);
             return r + " | texte attente=" + Oui(FigureEnAttente == f);
         }},
        {"a replacing text answered No leaves the pending figure; history lines of a replacing "
         "text are ignored",
         "attente=1 | remplacee=1 ligne=0 A,B",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTStart, "s.qvf");
             std::string vide;
             KormilaFigure* g = Cree(fenetre, vide);
             // Answered No: f must stay the pending figure.
             Recree(g, kTStart, IDNO);
             const std::string r = "attente=" + Oui(FigureEnAttente == f);
             // Answered Yes: Supprimer A in the replacing text is ignored, so A,B stay.
             const std::string remplace = Recree(g, kT1 + "Supprimer A\r\n", IDYES);
             return r + " | " + remplace + " " + Noms(g);
         }},
        {"message 2034 keeps the image limit, not thick lines; its text's prototypes replace "
         "the old ones",
         "wparam=0 limitee=1 epais=0 | ancien=1 nouveau=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kTProto);
             f->ImageLimitee = true;
             f->TraitsEpais = true;
             // Before the message, f has both the image limit and thick lines; after it, the
             // reading expects the limit kept and thick lines dropped.
             const WPARAM w = Message2034(f, kTAutre);
             std::string r = "wparam=" + std::to_string(w) + " limitee=" + Oui(f->ImageLimitee) +
                             " epais=" + Oui(f->TraitsEpais);
             Repond({IDOK});
             // The old prototype's line must fail, which shows one box; the new prototype's line
             // must run, returning 0.
             r += " | ancien=" + Oui(Ligne(f, "M milieu de A et B") != 0);
             return r + " nouveau=" + std::to_string(Ligne(f, "N centre de A et B"));
         }},
        {"message 2034 files no snapshot: the earlier ones stay, undo is off until the next "
         "change",
         "wparam=0 cliches=1 annul=0 retab=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             // One snapshot is filed before the message; afterwards the count is still 1, and
             // neither undo nor redo is possible.
             METAUFRIGO(f, f);
             const WPARAM w = Message2034(f, "C point libre\r\n");
             return "wparam=" + std::to_string(w) +
                    " cliches=" + std::to_string(NombreClichesFigure(f)) +
                    " annul=" + Oui(f->AnnulationPossible) +
                    " retab=" + Oui(f->RetablissementPossible);
         }},
        {"a replacement keeps the image limit when the text fails and drops thick lines when "
         "it runs",
         "remplacee=0 ligne=2 limitee=1 | remplacee=1 ligne=0 epais=0",
         [&] {
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             f->ImageLimitee = true;
             Repond({IDOK});
             std::string r = Recree(f, kTBad, 0);
             r += " limitee=" + Oui(f->ImageLimitee);
             f->TraitsEpais = true;
             const std::string remplace = Recree(f, kT1, IDYES);
             return r + " | " + remplace + " epais=" + Oui(f->TraitsEpais);
         }},
        {"a running clock keeps its timer when the replacing text names no period",
         "remplacee=1 ligne=0 timers=0 periode=100 active=1",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(fenetre, vide);
             f->HorlogeActive = true;
             // A running clock at 500; a replacing text with no period line makes no timer call,
             // leaves the clock active and reads period 100.
             f->PeriodeHorloge = 500;
             Minuteries().clear();
             const std::string r = Recree(f, kT1, IDYES);
             const std::string m = r + " timers=" + std::to_string(Minuteries().size()) +
                                   " periode=" + std::to_string(f->PeriodeHorloge) +
                                   " active=" + Oui(f->HorlogeActive);
             // Lowered so that destroying the figure kills no timer.
             f->HorlogeActive = false;
             return m;
         }},
        {"a failed load corrected through message 2034", "garde=1 | wparam=0 A,B",
         [&] {
             Repond({IDOK});
             KormilaFigure* f = CreeTexte(fenetre, kTBad);
             const std::string r = "garde=" + Oui(f->TexteErroneGarde);
             delete[] f->TexteErrone; // taken by the host
             f->TexteErrone = nullptr;
             // The flag is lowered along with the taken text; the message then rebuilds the figure
             // into A,B with wParam 0.
             f->TexteErroneGarde = false;
             const WPARAM w = Message2034(f, kT1);
             return r + " | wparam=" + std::to_string(w) + " " + Noms(f);
         }},
        {"every load, replacement and re-execution leaves the switches and the backup at rest",
         "charge repos=1 | faux repos=1 | oui repos=1 | non repos=1 | echec repos=1 | 2034 "
         "repos=1 | 2034 faux repos=1",
         [&] {
             // f is the target of every replacement below; the faulty load makes a second figure,
             // which the loop also frees.
             KormilaFigure* f = CreeTexte(fenetre, kT1);
             std::string r = "charge" + Repos();
             Repond({IDOK});
             // Named apart from f's own file, f.qvf, so f's file stays as it was.
             CreeTexte(fenetre, kTBad, "faux.qvf");
             r += " | faux" + Repos();
             Recree(f, kT1, IDYES);
             r += " | oui" + Repos();
             Recree(f, kT1, IDNO);
             r += " | non" + Repos();
             Repond({IDOK});
             Recree(f, kTBad, 0);
             r += " | echec" + Repos();
             Message2034(f, kT1);
             r += " | 2034" + Repos();
             Repond({IDOK});
             Message2034(f, kTBad);
             return r + " | 2034 faux" + Repos();
         }},
        {"an empty text draws nothing; under a black background a text is drawn as under a "
         "white one",
         "vide=1 | encre=1 meme=1",
         [&] {
             Surface s(200, 100);
             // An empty text must leave the surface blank.
             DESSINEFIGUREENTEXTE(s.dc, 0, 0, 200, 100, "", 0);
             const std::string r = "vide=" + Oui(s.inked() == 0);
             const std::string t = Cp("A point de coordonnées (1,1) dans le repère Roxy\r\n"
                                      "Segment [oA]\r\n");
             Surface blanc(200, 100), noir(200, 100);
             DESSINEFIGUREENTEXTE(blanc.dc, 0, 0, 200, 100, t.c_str(), 0);
             // Black is asked only around the second draw; the two frame buffers must match pixel
             // for pixel.
             PREVIENTFONDNOIR(1);
             DESSINEFIGUREENTEXTE(noir.dc, 0, 0, 200, 100, t.c_str(), 0);
             PREVIENTFONDNOIR(0);
             return r + " | encre=" + Oui(blanc.inked() > 0) +
                    " meme=" + Oui(difference(blanc.fb, noir.fb).empty());
         }},
        {"a figure in a trace mode keeps its proportions however wide or large the area",
         "400x300 | 600x450",
         [&] {
             std::string vide;
             KormilaFigure* f = Cree(nullptr, vide);
             f->LargeurFenetre = 400;
             f->HauteurFenetre = 300;
             f->TraceActive = true;
             std::string r;
             // Worked: 400x300 into 800x300 is limited by the height, 300 tall and 400 wide; into
             // 600x600 it is limited by the width, 600 wide and 450 tall.
             for (auto [l0, h0] : {std::pair{800, 300}, {600, 600}}) {
                 Surface s(100, 100);
                 std::int16_t l = std::int16_t(l0), h = std::int16_t(h0);
                 DESSINEFIGUREDANSRECTANGLE(s.dc, 0, 0, &l, &h, f, 0);
                 r += std::string(r.empty() ? "" : " | ") + std::to_string(l) + "x" +
                      std::to_string(h);
             }
             f->TraceActive = false;
             return r;
         }},
        {"a figure drawn as a copy keeps its prototypes, comment and pending lines",
         "meme=1 prototype=0",
         [&] {
             // A prototype and a comment line; drawing as a copy must leave the full text
             // unchanged and the prototype usable.
             KormilaFigure* f = CreeTexte(fenetre, kTProto + "% note\r\n");
             const std::string avant = test::TexteEntier(*f);
             Surface s(300, 300);
             std::int16_t l = 200, h = 200;
             DESSINEFIGUREDANSRECTANGLE(s.dc, 0, 0, &l, &h, f, 0);
             const std::string r = "meme=" + Oui(test::TexteEntier(*f) == avant);
             return r + " prototype=" + std::to_string(Ligne(f, "M milieu de P et Q"));
         }},
        {"a text and an open figure drawn at one offset land on the same pixels, and a later "
         "window paint is not shifted",
         "texte=1 copie=0 fenetre=0",
         [&] {
             const std::string t = Cp("A point de coordonnées (1,1) dans le repère Roxy\r\n"
                                      "B point de coordonnées (-2,1) dans le repère Roxy\r\n"
                                      "Segment [AB]\r\nc cercle de centre A passant par B\r\n");
             std::string p = Fichier("ab.qvf", t);
             // Loaded without a window, so it is not the shown figure while it is drawn as a copy.
             KormilaFigure* f = Cree(nullptr, p);
             Surface texte(500, 400), copie(500, 400);
             DESSINEFIGUREENTEXTE(texte.dc, 50, 20, 400, 300, t.c_str(), 0);
             std::int16_t l = 400, h = 300;
             DESSINEFIGUREDANSRECTANGLE(copie.dc, 50, 20, &l, &h, f, 0);
             // Written beside the scratch folder, so the images survive its removal in TearDown.
             host::write_png((dossier.parent_path() / "lifetime_text_50_20.png").string(),
                             texte.fb);
             host::write_png((dossier.parent_path() / "lifetime_copy_50_20.png").string(),
                             copie.fb);
             // The window's own paint, before and after the drawings.
             std::string w = Fichier("w.qvf", t);
             // The same text shown in the window; Cree already sets montree, so the assignment
             // repeats it.
             montree = Cree(fenetre, w);
             // The window size travels in lParam: 400 wide and 300 high.
             SendMessage(fenetre, WM_SIZE, 0, MAKELPARAM(400, 300));
             // Repaints the whole window, lets the paint run, and returns the display's frame.
             const auto Fenetre = [&] {
                 InvalidateRect(fenetre, nullptr, TRUE);
                 UpdateWindow(fenetre);
                 win16::RunUntilIdle();
                 return display->frame();
             };
             const host::FrameBuffer avant = Fenetre();
             Surface encore(500, 400);
             // A text drawn at another offset between the two paints; the second paint must match
             // the first, so the offset did not stay in the window's context.
             DESSINEFIGUREENTEXTE(encore.dc, 70, 90, 400, 300, t.c_str(), 0);
             const host::FrameBuffer apres = Fenetre();
             // copie reads the number of differing pixels between the text and the copy drawn at
             // 50,20, expected 0.
             return "texte=" + Oui(texte.inked() > 0) +
                    " copie=" + std::to_string(difference(texte.fb, copie.fb).size()) +
                    " fenetre=" + std::to_string(difference(avant, apres).size());
         }},
    };
    // The same per-case loop as in the first test, so a box or figure left by one case cannot
    // reach the next.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        reponses_ = 0;
        const std::size_t boites = Boites();
        EXPECT_EQ(c.observe(), Cp(c.attendu));
        EXPECT_EQ(Boites() - boites, reponses_) << "every box of the case answered, once";
        LibereFigures();
        figures.clear();
        montree = nullptr;
        win16::RunUntilIdle();
    }
}

} // namespace
} // namespace kormila
