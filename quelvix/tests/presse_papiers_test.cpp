// Editer > Copier image puts the figure on the desktop's clipboard as a picture
// other programs paste (PNG), the metafile staying on the program's own: read
// back headless, and on a real X display by another program (xclip).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "acces_figure.h"
#include "boite_saisie.h"
#include "controles_saisie.h"
#include "host/display.h"
#include "host/png.h"
#include "host_testing/x_input_lock.h"
#include "kormila/figure.h"
#include "programme_fixture.h"
#include "win16/clipboard.h"

extern char** environ;

namespace quelvix::test {
namespace {

// Ink near a pixel of the picture.
bool EncreVers(const host::FrameBuffer& p, int x, int y) {
    for (int j = y - 1; j <= y + 1; ++j)
        for (int i = x - 1; i <= x + 1; ++i)
            if (i >= 0 && j >= 0 && i < p.width() && j < p.height() &&
                (p.row(j)[i] & 0xFFFFFFu) != 0xFFFFFFu)
                return true;
    return false;
}

// The copied figure as the window shows it: its size, [AB] where the figure
// puts it, white away from the lines.
void FigureCopiee(const host::FrameBuffer& p, const Figure& f) {
    EXPECT_NEAR(p.width(), f.LargeurFenetre, 2);
    EXPECT_NEAR(p.height(), f.HauteurFenetre, 2);
    const POINT a = PixelPoint(f, ObjetNomme(f, "A")), b = PixelPoint(f, ObjetNomme(f, "B"));
    for (double t = 0.2; t < 0.9; t += 0.1)
        EXPECT_TRUE(EncreVers(p, int(a.x + t * (b.x - a.x)), a.y)) << t;
    EXPECT_FALSE(EncreVers(p, (a.x + b.x) / 2, a.y + 40));
}

class PressePapiers : public Programme {};

TEST_F(PressePapiers, TheCopiedFigureIsOfferedAsAPicture) {
    Demarre({"SANSTITRE", Ecrit("segment.qvf", kSegment)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    display->set_clipboard_text("avant");
    Commande(171);
    // The program's own clipboard keeps the metafile.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    std::string erreur;
    const auto picture = host::decode_png(display->clipboard_image(), &erreur);
    ASSERT_TRUE(picture) << erreur;
    FigureCopiee(*picture, *f->FigureFenetre);
    EXPECT_EQ(display->clipboard_text(), "");
    // Text copied afterwards takes the desktop's clipboard back.
    ASSERT_TRUE(OpenClipboard(f->hwnd));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::char_traits<char>::copy(static_cast<char*>(GlobalLock(h)), "abc", 4);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    EXPECT_EQ(display->clipboard_text(), "abc");
    EXPECT_TRUE(display->clipboard_image().empty());
}

// Editer > Copier image (copie ajustee): the dialog's OK copies at the chosen
// width, 100 mm whatever the window, and the desktop gets a picture of that
// physical size; a cancelled dialog copies nothing.
TEST_F(PressePapiers, TheAdjustedCopyTakesTheDialogsWidthOnlyWhenConfirmed) {
    Demarre({"SANSTITRE", Ecrit("segment.qvf", kSegment)});
    FenetreFigure* f = Active();
    ASSERT_NE(f, nullptr);
    for (const bool confirme : {false, true}) {
        SCOPED_TRACE(confirme ? "OK" : "cancelled");
        display->set_clipboard_text("avant");
        Commande(172);
        BoiteDeSaisie* b = f->BoiteSaisie;
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->ListeUnites, nullptr);
        b->ChampsLignes[1]->SetText("100");
        b->ListeUnites->SetSelIndex(0); // "largeur de l'image"
        if (confirme) {
            RECT r{};
            GetWindowRect(b->BoutonsSaisie[std::size_t(b->IndiceOk)]->hwnd, &r);
            display->click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else {
            display->key(host::scan::Escape);
        }
        win16::RunUntilIdle();
        EXPECT_EQ(f->BoiteSaisie, nullptr);
        if (!confirme) {
            EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
            EXPECT_EQ(display->clipboard_text(), "avant");
            continue;
        }
        EXPECT_EQ(std::string(f->FigureFenetre->ModeCopie.view()), "CF");
        ASSERT_TRUE(OpenClipboard(f->hwnd));
        HANDLE h = GetClipboardData(CF_METAFILEPICT);
        ASSERT_NE(h, nullptr);
        const METAFILEPICT m = *static_cast<METAFILEPICT*>(GlobalLock(h));
        GlobalUnlock(h);
        CloseClipboard();
        EXPECT_EQ(m.mm, MM_ANISOTROPIC);
        EXPECT_EQ(m.xExt, 10000);
        std::string erreur;
        const auto picture = host::decode_png(display->clipboard_image(), &erreur);
        ASSERT_TRUE(picture) << erreur;
        EXPECT_NEAR(picture->width(), 10000 * 96 / 2540.0, 1);
        EXPECT_NEAR(picture->height(), double(m.yExt) * 96 / 2540, 1);
    }
}

// Runs a command line to its end while the program's loop runs, so that the
// program answers what the command asks of it; its standard output, or nullopt
// when it failed or did not end.
std::optional<std::string> PendantLaBoucle(std::vector<std::string> arguments,
                                           const std::string& sortie) {
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return std::nullopt;
    int etat = 0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (waitpid(pid, &etat, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
            kill(pid, SIGKILL);
            waitpid(pid, &etat, 0);
            return std::nullopt;
        }
        win16::RunUntil([] { return false; }, 20);
    }
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
        return std::nullopt;
    std::ifstream in(sortie, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PressePapiersX, AnotherProgramPastesTheCopiedFigure) {
    host::testing::XInputLock verrou;
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    if (std::system("command -v xclip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xclip";
    const auto dossier = std::filesystem::path(DossierExecution()) / "presse_papiers_x";
    std::filesystem::create_directories(dossier);
    const std::string nom = (dossier / "segment.qvf").string();
    std::ofstream(nom, std::ios::binary) << kSegment;
    auto display = host::open_sdl_display(host::DisplayOptions{"QUELVIX", 800, 600});
    if (!display)
        GTEST_SKIP() << "no SDL2 window";
    InstalleProgramme(*display);
    {
        auto app = std::make_unique<ApplicationQuelvix>(std::vector<std::string>{"SANSTITRE", nom});
        app->InitInstance();
        ASSERT_EQ(app->status, 0);
        auto& cadre = static_cast<FenetrePrincipale&>(*app->main_window);
        win16::RunUntil([&] { return cadre.FenetreActive() != nullptr; }, 120000);
        FenetreFigure* f = cadre.FenetreActive();
        ASSERT_NE(f, nullptr);
        SendMessage(cadre.hwnd, WM_COMMAND, 171, 0);
        win16::RunUntilIdle();

        const std::string cibles = (dossier / "cibles.txt").string();
        const auto liste =
            PendantLaBoucle({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, cibles);
        ASSERT_TRUE(liste) << "xclip could not read the clipboard's targets";
        EXPECT_NE(liste->find("image/png"), std::string::npos) << *liste;
        const std::string image = (dossier / "image.png").string();
        const auto octets =
            PendantLaBoucle({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, image);
        ASSERT_TRUE(octets) << "xclip could not read the picture";
        std::string erreur;
        const auto picture = host::read_png(image, &erreur);
        ASSERT_TRUE(picture) << erreur;
        FigureCopiee(*picture, *f->FigureFenetre);
        // The program still reads no text from the desktop's clipboard.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
        app.reset();
    }
    win16::StopDesktop();
}

} // namespace
} // namespace quelvix::test
