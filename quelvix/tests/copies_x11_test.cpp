// Copies of the real program in their windows on the X display: a later start
// hands its figure to the running copy without a window of its own and without
// taking the keyboard; of copies started together one alone runs; a peer that
// trickles never holds the window; TERM ends the running copy every time; the
// channel's folder is never one another user made. Each test has an X server
// of its own; skipped without Xvfb.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host_testing/x_pointer.h"
#include "host_testing/x_server.h"
#include "lancement.h"
#include "programme_fixture.h"
// Last: Xlib's macros clash with the other headers.
#include "host_testing/x_window.h"
#include <X11/Xatom.h>

namespace quelvix::test {
namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

// A private X server (Xvfb), so that no other program's window covers ours or
// takes the keyboard; seen as the user's window manager would see it.
class Ecran {
public:
    Ecran() {
        if (!serveur_.Up())
            return;
        nom_ = serveur_.Name();
        x_ = host::testing::ConnectToX(XOpenDisplay, nom_.c_str());
        // A window looked at may go in between: that is no fault of the test's.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~Ecran() {
        if (x_)
            XCloseDisplay(x_);
    }
    explicit operator bool() const { return x_ != nullptr; }
    const std::string& Nom() const { return nom_; }

    // The top-level windows that the process made, mapped or not.
    std::vector<Window> FenetresDe(pid_t pid) {
        std::vector<Window> trouvees;
        const Atom atome = XInternAtom(x_, "_NET_WM_PID", True);
        if (atome == 0)
            return trouvees;
        Window racine = 0, parent = 0, *enfants = nullptr;
        unsigned nombre = 0;
        if (!XQueryTree(x_, DefaultRootWindow(x_), &racine, &parent, &enfants, &nombre))
            return trouvees;
        for (unsigned k = 0; k < nombre; ++k) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, reste = 0;
            unsigned char* donnees = nullptr;
            if (XGetWindowProperty(x_, enfants[k], atome, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &n, &reste, &donnees) == Success &&
                donnees) {
                if (format == 32 && n == 1 && *reinterpret_cast<long*>(donnees) == long(pid))
                    trouvees.push_back(enfants[k]);
                XFree(donnees);
            }
        }
        if (enfants)
            XFree(enfants);
        return trouvees;
    }
    // The window of the process, once it shows.
    Window Fenetre(const Processus& p, int secondes = 60) {
        Window w = 0;
        Attends([&] { return (w = Montree(p.pid)) != 0 || !p.EnCours(); }, secondes);
        return w;
    }
    Window Montree(pid_t pid) {
        for (Window w : FenetresDe(pid)) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable)
                return w;
        }
        return 0;
    }
    // The top-level window that has the keyboard (0 for none).
    Window Clavier() {
        Window focus = 0;
        int retour = 0;
        XGetInputFocus(x_, &focus, &retour);
        if (focus == PointerRoot)
            return 0;
        // The top-level window above it.
        for (Window w = focus; w;) {
            Window racine = 0, parent = 0, *enfants = nullptr;
            unsigned nombre = 0;
            if (!XQueryTree(x_, w, &racine, &parent, &enfants, &nombre))
                return 0;
            if (enfants)
                XFree(enfants);
            if (parent == racine)
                return w;
            w = parent;
        }
        return 0;
    }
    // Where the window's top left corner is on the screen.
    bool Position(Window w, int& x, int& y) {
        Window enfant = 0;
        return XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &enfant);
    }
    void DonneClavier(Window w) {
        XSetInputFocus(x_, w ? w : None, RevertToNone, CurrentTime);
        XSync(x_, False);
    }
    // What the window shows.
    std::vector<std::uint32_t> Image(Window w) {
        std::vector<std::uint32_t> pixels;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x_, w, &a))
            return pixels;
        XImage* image =
            XGetImage(x_, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                pixels.push_back(host::testing::XImageRgb(image, x, y));
        XDestroyImage(image);
        return pixels;
    }

    // What the window shows once it has stopped changing (the logo gone, the
    // figure drawn); empty when it keeps changing for a minute.
    std::vector<std::uint32_t> ImageStable(Window w) {
        std::vector<std::uint32_t> avant = Image(w);
        const bool stable = Attends(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                auto apres = Image(w);
                return std::exchange(avant, std::move(apres)) == avant;
            },
            60);
        return stable ? avant : std::vector<std::uint32_t>{};
    }

    // Waits until fait() holds, for at most the delay; whether it does.
    static bool Attends(const std::function<bool()>& fait, int secondes) {
        const auto limite = Horloge::now() + std::chrono::seconds(secondes);
        while (!fait()) {
            if (Horloge::now() > limite)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    host::testing::OwnXServer serveur_;
    std::string nom_;
    ::Display* x_ = nullptr;
};

class Copies : public testing::Test {
protected:
    void SetUp() override {
        if (!ecran)
            GTEST_SKIP() << "no X server (Xvfb) to start";
        dossier = fs::path(DossierExecution()) /
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dossier);
        runtime = (dossier / "rt").string();
    }
    void TearDown() override { fs::remove_all(dossier); }
    std::string Figure(const std::string& nom, const char* texte = kFigure) {
        const fs::path p = dossier / nom;
        std::ofstream(p, std::ios::binary) << texte;
        return p.string();
    }
    // A copy in its window, started in a folder of its own (its output is
    // there); every copy of a test shares the runtime folder.
    std::unique_ptr<Processus> Copie(std::vector<std::string> arguments,
                                     const std::vector<std::string>& environnement = {}) {
        auto p = std::make_unique<Processus>();
        std::vector<std::string> env = {"DISPLAY=" + ecran.Nom(), "WAYLAND_DISPLAY"};
        env.insert(env.end(), environnement.begin(), environnement.end());
        const fs::path ici = dossier / ("copie" + std::to_string(++copies_));
        fs::create_directories(ici);
        Demarre(*p, ici, std::move(arguments), runtime, true, env);
        return p;
    }
    // The running copy's socket.
    std::string Canal() const {
        std::string nom = ecran.Nom();
        for (char& c : nom)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                c = '_';
        return runtime + "/kormila/instance-" + nom;
    }
    // Ended by itself with 0, nothing reported by the sanitizers.
    static void FinPropre(Fin f) {
        EXPECT_TRUE(f.finie) << "signal " << f.signal << "\n" << f.erreurs;
        EXPECT_EQ(f.code, 0) << f.erreurs;
        EXPECT_EQ(f.erreurs.find("Sanitizer"), std::string::npos) << f.erreurs;
    }
    // A later start, watched while it runs: the windows it made. One that runs
    // on in a window of its own is seen, not waited for.
    std::size_t FenetresPendant(Processus& p) {
        std::size_t vues = 0;
        const auto limite = Horloge::now() + std::chrono::seconds(60);
        while (p.EnCours() && Horloge::now() < limite)
            vues = std::max(vues, ecran.FenetresDe(p.pid).size());
        return vues;
    }

    Ecran ecran;
    fs::path dossier;
    std::string runtime;
    int copies_ = 0;
};

// A later start hands its figure over and shows no window, not even for an
// instant, so that the keyboard stays where it was; started without a figure,
// it makes the running copy come forward, and the keys go to it.
TEST_F(Copies, ALaterStartMakesNoWindowAndTheRunningCopyKeepsTheKeyboard) {
    auto premiere = Copie({Figure("a.qvf")});
    const Window fenetre = ecran.Fenetre(*premiere);
    ASSERT_NE(fenetre, 0u) << Lit(premiere->erreurs);
    // The user works in the running copy.
    ecran.DonneClavier(fenetre);
    auto seconde = Copie({Figure("b.qvf", kSegment)});
    EXPECT_EQ(FenetresPendant(*seconde), 0u);
    FinPropre(seconde->Attends());
    EXPECT_EQ(ecran.Clavier(), fenetre) << "the keyboard left the running copy";
    // Elsewhere now; the start without a figure brings the copy forward.
    ecran.DonneClavier(0);
    auto troisieme = Copie({});
    EXPECT_EQ(FenetresPendant(*troisieme), 0u);
    FinPropre(troisieme->Attends());
    EXPECT_TRUE(Ecran::Attends([&] { return ecran.Clavier() == fenetre; }, 30))
        << "the running copy did not take the keyboard";
    EXPECT_TRUE(premiere->EnCours());
}

// Of three copies started at the same moment, one alone runs and shows a
// window: the other two hand their figures to it and end with 0. The one that
// runs ends with 0 on TERM.
TEST_F(Copies, OfThreeCopiesStartedTogetherOneAloneRuns) {
    std::vector<std::string> figures = {Figure("x1.qvf"), Figure("x2.qvf", kSegment),
                                        Figure("x3.qvf")};
    for (int tour = 0; tour < 20; ++tour) {
        SCOPED_TRACE("round " + std::to_string(tour));
        std::vector<std::unique_ptr<Processus>> copies;
        for (const std::string& f : figures)
            copies.push_back(Copie({f}));
        const auto fenetres = [&] {
            int n = 0;
            for (auto& c : copies)
                n += c->EnCours() && ecran.Montree(c->pid) != 0;
            return n;
        };
        const auto finies = [&] {
            int n = 0;
            for (auto& c : copies)
                n += !c->EnCours();
            return n;
        };
        ASSERT_TRUE(Ecran::Attends(
            [&] { return (finies() == 2 && fenetres() == 1) || fenetres() > 1 || finies() == 3; },
            120));
        EXPECT_EQ(fenetres(), 1);
        for (auto& c : copies) {
            if (c->EnCours()) {
                ::kill(c->pid, SIGTERM);
                FinPropre(c->Attends(60));
            } else {
                FinPropre(c->Attends());
            }
        }
        if (HasFailure())
            break;
    }
}

// Peers of the user's that trickle their bytes, or say nothing, into the
// channel: the window keeps answering, and a figure handed over meanwhile shows.
TEST_F(Copies, TricklingPeersNeverHoldTheWindow) {
    auto premiere = Copie({Figure("a.qvf")});
    const Window fenetre = ecran.Fenetre(*premiere);
    ASSERT_NE(fenetre, 0u) << Lit(premiere->erreurs);
    const std::vector<std::uint32_t> avant = ecran.ImageStable(fenetre);
    ASSERT_FALSE(avant.empty());
    std::atomic<bool> fin{false};
    std::vector<std::thread> gouttes;
    for (int k = 0; k < 6; ++k)
        gouttes.emplace_back([&, k] {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strcpy(a.sun_path, Canal().c_str());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // A byte 50 ms after the last one was read, as long as it is heard:
            // never a wait for the reader, and never done; the last one says nothing.
            for (bool ouvert = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                 ouvert && !fin;) {
                int nonLus = 0;
                if (::ioctl(fd, SIOCOUTQ, &nonLus) == 0 && nonLus > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ouvert = k == 5 || ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
            }
            ::close(fd);
        });
    auto seconde = Copie({Figure("b.qvf", kSegment)});
    const bool peint = Ecran::Attends([&] { return ecran.Image(fenetre) != avant; }, 45);
    fin = true;
    for (auto& g : gouttes)
        g.join();
    EXPECT_TRUE(peint) << "the window did not paint the figure handed over";
    FinPropre(seconde->Attends());
    EXPECT_TRUE(premiere->EnCours());
}

// TERM ends the running copy as closing it does, every time, and asks nothing:
// not while a box waits for an answer after a hand-over (the figure was open
// already), nor when a figure has changed. No socket is left behind.
TEST_F(Copies, TermEndsTheRunningCopyAndAsksNothing) {
    ::setenv("DISPLAY", ecran.Nom().c_str(), 1);
    host::testing::XPointer pointeur;
    ASSERT_TRUE(pointeur.Load());
    const std::string a = Figure("a.qvf");
    for (const bool boite : {true, false}) {
        SCOPED_TRACE(boite ? "a box waits" : "the figure has changed");
        auto premiere = Copie({a});
        const Window fenetre = ecran.Fenetre(*premiere);
        ASSERT_NE(fenetre, 0u) << Lit(premiere->erreurs);
        if (boite) {
            auto seconde = Copie({a});
            FinPropre(seconde->Attends());
        } else {
            // Once the figure shows, the toolbar's zoom changes its framing.
            const std::vector<std::uint32_t> avant = ecran.ImageStable(fenetre);
            ASSERT_FALSE(avant.empty());
            int x = 0, y = 0;
            ASSERT_TRUE(ecran.Position(fenetre, x, y));
            pointeur.Move(x + 113, y + 55);
            pointeur.Click();
            ASSERT_TRUE(Ecran::Attends([&] { return ecran.Image(fenetre) != avant; }, 30))
                << "the zoom did not change the figure";
        }
        ::kill(premiere->pid, SIGTERM);
        FinPropre(premiere->Attends(60));
        EXPECT_EQ(Restes(runtime), std::vector<std::string>{});
    }
}

// Whether the process holds a connected local socket: a later start, which
// opens no display, has knocked on the running copy's channel.
bool AFrappe(pid_t pid) {
    std::vector<std::string> inodes;
    std::error_code e;
    for (const auto& f : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", e)) {
        std::error_code e2;
        const std::string lien = fs::read_symlink(f.path(), e2).string();
        if (lien.rfind("socket:[", 0) == 0)
            inodes.push_back(lien.substr(8, lien.size() - 9));
    }
    std::ifstream table("/proc/net/unix");
    std::string ligne;
    std::getline(table, ligne);
    while (std::getline(table, ligne)) {
        std::istringstream l(ligne);
        std::string numero, references, protocole, drapeaux, type, etat, inode;
        l >> numero >> references >> protocole >> drapeaux >> type >> etat >> inode;
        if (etat == "03" && std::find(inodes.begin(), inodes.end(), inode) != inodes.end())
            return true;
    }
    return false;
}

// The running copy is busy (stopped here) when a later start hands its figure
// over, and ends without having taken it: the figure is not lost, the later
// start says so and opens it itself, in its own window.
TEST_F(Copies, AHandOverThatIsNotTakenOpensTheFigureItself) {
    auto premiere = Copie({Figure("a.qvf")});
    ASSERT_NE(ecran.Fenetre(*premiere), 0u) << Lit(premiere->erreurs);
    ASSERT_EQ(::kill(premiere->pid, SIGSTOP), 0);
    auto seconde = Copie({Figure("b.qvf", kSegment)});
    // Busy for a while, then gone.
    Ecran::Attends([&] { return !seconde->EnCours(); }, 3);
    const bool frappe = seconde->EnCours() && AFrappe(seconde->pid);
    ::kill(premiere->pid, SIGKILL);
    premiere->Attends(10);
    const Window fenetre = ecran.Fenetre(*seconde);
    EXPECT_NE(fenetre, 0u) << "the figure handed over was lost:\n" << Lit(seconde->erreurs);
    if (frappe) {
        EXPECT_NE(Lit(seconde->erreurs).find("did not take"), std::string::npos)
            << Lit(seconde->erreurs);
    }
    ::kill(seconde->pid, SIGTERM);
    FinPropre(seconde->Attends(60));
}

// A copy that crashed leaves its socket behind: the next start, with or without
// a figure, runs in its own window all the same, and a start after it hands its
// figure over to it.
TEST_F(Copies, ACopyThatCrashedStopsNoLaterStart) {
    auto tombee = Copie({Figure("a.qvf")});
    ASSERT_NE(ecran.Fenetre(*tombee), 0u) << Lit(tombee->erreurs);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{Figure("b.qvf", kSegment)}}) {
        SCOPED_TRACE(arguments.empty() ? "no argument" : arguments[0]);
        ::kill(tombee->pid, SIGKILL);
        tombee->Attends(10);
        ASSERT_TRUE(fs::exists(Canal())) << "the crash left no socket behind";
        auto suivante = Copie(arguments);
        EXPECT_NE(ecran.Fenetre(*suivante), 0u) << Lit(suivante->erreurs);
        auto apres = Copie({Figure("c.qvf")});
        EXPECT_EQ(FenetresPendant(*apres), 0u);
        FinPropre(apres->Attends());
        EXPECT_TRUE(suivante->EnCours());
        tombee = std::move(suivante);
    }
    ::kill(tombee->pid, SIGTERM);
    FinPropre(tombee->Attends(60));
}

// Another user made the channel's folder among the temporary files first (or
// left it open to all), and there is no runtime folder: a later start still
// finds the running copy, through a folder in the user's home.
TEST_F(Copies, AChannelFolderOfAnotherUserIsNeverUsed) {
    const fs::path tmp = dossier / "tmp", maison = dossier / "maison";
    fs::create_directories(tmp);
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(maison);
    fs::permissions(maison, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path piege = tmp / ("kormila-" + std::to_string(::geteuid()));
    fs::create_directory(piege);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(piege.c_str(), 65534, 65534), 0);
    else
        fs::permissions(piege, fs::perms::all);
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR", "TMPDIR=" + tmp.string(),
                                          "HOME=" + maison.string()};
    auto premiere = Copie({Figure("a.qvf")}, env);
    const Window fenetre = ecran.Fenetre(*premiere);
    ASSERT_NE(fenetre, 0u) << Lit(premiere->erreurs);
    auto seconde = Copie({Figure("b.qvf", kSegment)}, env);
    EXPECT_EQ(FenetresPendant(*seconde), 0u) << "the later start ran as a first copy";
    FinPropre(seconde->Attends());
    EXPECT_TRUE(fs::is_empty(piege)) << "the other user's folder was used";
    ::kill(premiere->pid, SIGTERM);
    FinPropre(premiere->Attends(60));
}

} // namespace
} // namespace quelvix::test
