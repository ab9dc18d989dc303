// Two instances of the host for real: the later one hands a file name to the
// running one through the channel, and nothing else gets across.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "instance_channel.h"
#include "kormila.h"
#include "registry.h"
#include "services.h"

extern char** environ;

namespace kormila {
namespace {

struct Message {
    HWND fenetre;
    UINT message;
};
std::vector<Message>& Postes() {
    static std::vector<Message> postes;
    return postes;
}

const HWND kFenetre = reinterpret_cast<HWND>(std::uintptr_t{0x40});

// The lock of an instance of another process (a lock of its own is the
// process's; another open of the file stands for another process).
struct Verrou {
    int fd = -1;
    bool pris = false;
    explicit Verrou(const std::string& canal) {
        fd = ::open((canal + ".verrou").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        pris = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~Verrou() {
        if (fd >= 0)
            ::close(fd);
    }
};

class CanalInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char modele[] = "/tmp/kormila-canal-XXXXXX";
        ASSERT_NE(::mkdtemp(modele), nullptr);
        dossier = modele;
        // The later instance finds the channel in its runtime directory, for a
        // run without a display.
        CheminCanalInstance() = dossier + "/kormila/instance-headless";
        ASSERT_EQ(::mkdir((dossier + "/kormila").c_str(), 0700), 0);
        Postes().clear();
        Fenetres() = {};
        Fenetres().PostMessage = [](HWND w, UINT m, WPARAM, LPARAM) -> BOOL {
            Postes().push_back({w, m});
            return TRUE;
        };
        InitUniteRegistre();
    }
    void TearDown() override {
        SETFENETREQUELVIX(nullptr);
        InitUniteRegistre();
        Fenetres() = {};
        CheminCanalInstance().clear();
        std::system(("rm -rf " + dossier).c_str());
    }

    // Starts the later instance with the name; its process.
    pid_t LanceSecondeInstance(const std::string& nom) {
        const std::string xdg = "XDG_RUNTIME_DIR=" + dossier;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 &&
                std::strncmp(*e, "HOST_DISPLAY=", 13) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(xdg.c_str()));
        env.push_back(const_cast<char*>("HOST_DISPLAY=headless"));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(KORMILA_SECOND_INSTANCE), const_cast<char*>(nom.c_str()),
                        nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data()) != 0)
            return -1;
        return pid;
    }

    // Runs the later instance with the name; its exit code.
    int SecondeInstance(const std::string& nom) {
        const pid_t pid = LanceSecondeInstance(nom);
        if (pid < 0)
            return -1;
        // The running instance keeps taking messages while the later one runs.
        int etat = 0;
        while (::waitpid(pid, &etat, WNOHANG) == 0) {
            ReleveCanalInstance();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ReleveCanalInstance();
        return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    }

    // Connects as a raw peer and sends the bytes; the number of names accepted.
    int EnvoieBrut(const std::string& octets) {
        const int fd = Connecte();
        if (fd < 0)
            return -1;
        EXPECT_EQ(::send(fd, octets.data(), octets.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(octets.size()));
        ::shutdown(fd, SHUT_WR);
        const int n = ReleveCanalInstance();
        ::close(fd);
        return n;
    }

    // A socket listening where the running instance's would, with nobody behind.
    int Ecoute() {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, CheminCanalInstance().c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    int Connecte() {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, CheminCanalInstance().c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    std::string Parametres() {
        unsigned char t[256] = {};
        GETPARAMETRESQUELVIX(t);
        return std::string(reinterpret_cast<char*>(t + 1), t[0]);
    }

    std::string dossier;
};

TEST_F(CanalInstance, SecondInstanceHandsTheFileNameToTheFirst) {
    EXPECT_EQ(SecondeInstance("/home/eleve/triangle.qvf"), 3) << "no instance runs yet";
    SETFENETREQUELVIX(kFenetre);
    ASSERT_TRUE(CanalInstanceOuvert());
    struct stat st {};
    ASSERT_EQ(::stat(CheminCanalInstance().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's alone";

    ASSERT_EQ(SecondeInstance("/home/eleve/triangle.qvf"), 0);
    EXPECT_EQ(Parametres(), "/home/eleve/triangle.qvf");
    ASSERT_EQ(Postes().size(), 1u);
    EXPECT_EQ(Postes()[0].fenetre, kFenetre);
    EXPECT_EQ(Postes()[0].message, kMsgOuvreFigureTransmise);

    SETFENETREQUELVIX(nullptr);
    EXPECT_FALSE(CanalInstanceOuvert());
    EXPECT_NE(::access(CheminCanalInstance().c_str(), F_OK), 0) << "the socket is removed";
}

// A later instance started without a file asks the running one to come
// forward: its window, and no name, nor message 1300.
TEST_F(CanalInstance, AnEmptyHandOverBringsTheRunningWindowForward) {
    static std::vector<HWND> devant;
    devant.clear();
    Fenetres().AuPremierPlan = [](HWND w) { devant.push_back(w); };
    SETFENETREQUELVIX(kFenetre);
    ParametresQuelvix = core::CountedString<255>::from("avant.qvf", core::Overflow::Cut);
    ASSERT_EQ(SecondeInstance(""), 0);
    EXPECT_EQ(devant, std::vector<HWND>{kFenetre});
    EXPECT_TRUE(Postes().empty());
    EXPECT_EQ(Parametres(), "avant.qvf");
    // The request's byte alone; the same byte inside a name is garbage.
    EXPECT_EQ(EnvoieBrut("\x01a.qvf"), 0);
    EXPECT_EQ(devant.size(), 1u);
}

// Later instances started together: every name is kept and each message 1300
// reads the next one, in the order they came.
TEST_F(CanalInstance, NamesHandedOverTogetherAreAllKeptInOrder) {
    SETFENETREQUELVIX(kFenetre);
    const std::vector<std::string> noms = {"un.qvf", "deux.qvf", "trois.qvf", "quatre.qvf",
                                           "cinq.qvf"};
    std::vector<int> pairs;
    for (const auto& n : noms) {
        const int fd = Connecte();
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, n.data(), n.size(), MSG_NOSIGNAL), static_cast<ssize_t>(n.size()));
        ::shutdown(fd, SHUT_WR);
        pairs.push_back(fd);
    }
    EXPECT_EQ(ReleveCanalInstance(), 5);
    for (int fd : pairs)
        ::close(fd);
    EXPECT_EQ(Postes().size(), noms.size());
    for (const auto& n : noms)
        EXPECT_EQ(Parametres(), n);
    EXPECT_EQ(Parametres(), "cinq.qvf") << "the last name stays once the queue is empty";
}

TEST_F(CanalInstance, GarbageAndOverlongNamesAreDropped) {
    SETFENETREQUELVIX(kFenetre);
    ParametresQuelvix = core::CountedString<255>::from("avant.qvf", core::Overflow::Cut);
    const std::string cas[] = {
        std::string("a.qvf\0; rm -rf ~", 16), // a NUL and what follows
        "fichier.qvf\nsecond.qvf",
        "",
        std::string(256, 'a'),
        std::string(4000, 'x'),
    };
    for (const auto& octets : cas)
        EXPECT_EQ(EnvoieBrut(octets), 0) << octets.size() << " bytes";
    EXPECT_EQ(Parametres(), "avant.qvf");
    EXPECT_TRUE(Postes().empty());
    EXPECT_EQ(EnvoieBrut(std::string(255, 'a')), 1) << "the longest name still crosses";
}

TEST_F(CanalInstance, PeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to act as another user";
    SETFENETREQUELVIX(kFenetre);
    // Even with the socket opened to everyone, the peer's user decides.
    ASSERT_EQ(::chmod(dossier.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dossier + "/kormila").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(CheminCanalInstance().c_str(), 0777), 0);
    const std::string chemin = CheminCanalInstance();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, chemin.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(3);
        const char nom[] = "/tmp/autre.qvf";
        ::_exit(::send(fd, nom, sizeof nom - 1, 0) == sizeof nom - 1 ? 0 : 4);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
    ASSERT_TRUE(WIFEXITED(etat));
    ASSERT_EQ(WEXITSTATUS(etat), 0) << "the peer reached the socket";
    EXPECT_EQ(ReleveCanalInstance(), 0);
    EXPECT_EQ(Parametres(), "");
    EXPECT_TRUE(Postes().empty());
}

// The lock beside the socket decides which instance runs, not the socket: one
// that an instance left as it ended is taken over, and a listening socket
// without the lock is no instance.
TEST_F(CanalInstance, TheLockDecidesWhichInstanceRuns) {
    const int reste = Ecoute();
    ASSERT_GE(reste, 0);
    EXPECT_FALSE(InstanceEnCours());
    {
        Verrou autre(CheminCanalInstance());
        ASSERT_TRUE(autre.pris);
        EXPECT_TRUE(InstanceEnCours());
        EXPECT_EQ(PrendPlace(), Place::Occupee);
        EXPECT_EQ(GETFENETREQUELVIX(), kFenetreAutreInstance);
        EXPECT_FALSE(CanalInstanceOuvert());
    } // the other instance ends
    EXPECT_FALSE(InstanceEnCours());
    EXPECT_EQ(GETFENETREQUELVIX(), nullptr) << "asking takes the place";
    EXPECT_TRUE(CanalInstanceOuvert());
    ::close(reste);
    SETFENETREQUELVIX(kFenetre);
    ASSERT_EQ(SecondeInstance("a.qvf"), 0) << "the socket left was replaced by a live one";
    EXPECT_EQ(Parametres(), "a.qvf");
    SETFENETREQUELVIX(nullptr);
    EXPECT_FALSE(CanalInstanceOuvert());
    EXPECT_FALSE(InstanceEnCours());
    EXPECT_EQ(PrendPlace(), Place::Prise) << "closing gave the place up";
    FermeCanalInstance();
}

// The running instance hangs up without taking the name (it ends): the later
// one is told so and takes the place itself, never reports a hand-over.
TEST_F(CanalInstance, AHandOverThatIsNotTakenIsNoSuccess) {
    auto autre = std::make_unique<Verrou>(CheminCanalInstance());
    ASSERT_TRUE(autre->pris);
    const int ecoute = Ecoute();
    ASSERT_GE(ecoute, 0);
    const pid_t pid = LanceSecondeInstance("/tmp/perdu.qvf");
    ASSERT_GT(pid, 0);
    // Its name comes whole, and is never answered.
    pollfd p{ecoute, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60000), 1);
    const int pair = ::accept(ecoute, nullptr, nullptr);
    std::string recu;
    char tampon[64];
    for (ssize_t n; (n = ::read(pair, tampon, sizeof tampon)) > 0;)
        recu.append(tampon, std::size_t(n));
    EXPECT_EQ(recu, "/tmp/perdu.qvf");
    ::close(pair);
    ::close(ecoute);
    ::unlink(CheminCanalInstance().c_str());
    autre.reset();
    int etat = 0;
    ASSERT_EQ(::waitpid(pid, &etat, 0), pid);
    ASSERT_TRUE(WIFEXITED(etat));
    EXPECT_EQ(WEXITSTATUS(etat), 4);
}

// A peer that trickles its message, or says nothing, holds nobody up: what
// others send is taken at once, and the trickler is dropped once its time is
// up, whole message or not.
TEST_F(CanalInstance, ATricklingPeerHoldsNobodyUp) {
    SETFENETREQUELVIX(kFenetre);
    const int lent = Connecte();
    ASSERT_GE(lent, 0);
    const int muet = Connecte();
    ASSERT_GE(muet, 0);
    std::atomic<bool> coupe{false}, fini{false};
    std::thread goutte([&] {
        // A byte each 20 ms: never long without one, and 240 bytes in all.
        for (int k = 0; k < 240 && !coupe; ++k) {
            if (::send(lent, "a", 1, MSG_NOSIGNAL) != 1)
                coupe = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fini = true;
    });
    EXPECT_EQ(EnvoieBrut("b.qvf"), 1);
    EXPECT_FALSE(fini) << "the name was taken only after the trickle";
    EXPECT_EQ(Parametres(), "b.qvf");
    // The trickler and the silent one are hung up on, whatever they still send.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char octet = 0;
    while (!coupe && !fini && std::chrono::steady_clock::now() < limite) {
        ReleveCanalInstance();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    goutte.join();
    EXPECT_TRUE(coupe) << "the trickler was heard to its end";
    ReleveCanalInstance();
    EXPECT_EQ(::recv(muet, &octet, 1, MSG_DONTWAIT), 0) << "the silent peer is hung up on";
    ::close(lent);
    ::close(muet);
    EXPECT_EQ(Postes().size(), 1u);
}

// With no descriptor left, a knock cannot be taken: it is hung up on rather than
// left waiting, where it would wake the message loop again and again.
TEST_F(CanalInstance, AKnockWithNoDescriptorLeftIsDroppedNotLeftWaiting) {
    SETFENETREQUELVIX(kFenetre);
    ASSERT_TRUE(CanalInstanceOuvert());
    const int pair = Connecte();
    ASSERT_GE(pair, 0);
    ASSERT_EQ(::send(pair, "a.qvf", 5, MSG_NOSIGNAL), 5);
    ::shutdown(pair, SHUT_WR);

    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    std::vector<int> pris;
    // The limit just above the highest descriptor open: the held-back one stays usable.
    int haut = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        haut = std::max(haut, std::stoi(e.path().filename().string()));
    rlimit serre = avant;
    serre.rlim_cur = static_cast<rlim_t>(haut + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &serre), 0);
    for (int fd; (fd = ::dup(0)) >= 0;)
        pris.push_back(fd);
    const int taken = ReleveCanalInstance();
    for (int fd : pris)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &avant), 0);

    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(Postes().empty());
    char octet = 0;
    const ssize_t lu = ::recv(pair, &octet, 1, MSG_DONTWAIT);
    EXPECT_TRUE(lu == 0 || (lu < 0 && errno == ECONNRESET)) << "the peer is hung up on";
    ::close(pair);
    EXPECT_EQ(EnvoieBrut("b.qvf"), 1) << "the next knock is served once descriptors are back";
    EXPECT_EQ(Parametres(), "b.qvf");
}

// One copy per screen: a copy on another display, or one without a display,
// listens on a channel of its own and never sees the others' files.
TEST_F(CanalInstance, EachScreenHasItsOwnChannel) {
    ::setenv("XDG_RUNTIME_DIR", dossier.c_str(), 1);
    static std::string ecran;
    Fenetres().NomAffichage = [] { return ecran; };
    auto chemin = [](const std::string& nom) {
        ecran = nom;
        CheminCanalInstance().clear();
        return CheminCanalInstance();
    };
    EXPECT_EQ(chemin("headless"), dossier + "/kormila/instance-headless");
    EXPECT_EQ(chemin(":0"), dossier + "/kormila/instance-_0");
    EXPECT_EQ(chemin("localhost:10.0"), dossier + "/kormila/instance-localhost_10.0");
    EXPECT_EQ(chemin("wayland-1"), dossier + "/kormila/instance-wayland-1");
    EXPECT_EQ(chemin("../../x"), dossier + "/kormila/instance-.._.._x") << "no way out of the folder";
    EXPECT_EQ(chemin(std::string(300, 'a')), dossier + "/kormila/instance-" + std::string(40, 'a'));
    // A copy runs on ":0"; one on ":1" finds nobody, one on ":0" does.
    Verrou zero(chemin(":0"));
    ASSERT_TRUE(zero.pris);
    chemin(":1");
    EXPECT_FALSE(InstanceEnCours());
    chemin(":0");
    EXPECT_TRUE(InstanceEnCours());
}

// The channel's folder must be the user's own and closed to others: another
// user who made it first, or left it open, never hears a name nor switches the
// channel off. The next place is taken, and when none is left the program says
// so once and runs on its own.
TEST_F(CanalInstance, OnlyAPrivateFolderOfTheUserHoldsTheChannel) {
    struct Environnement {
        std::string nom;
        std::optional<std::string> avant;
        Environnement(std::string n, const char* valeur) : nom(std::move(n)) {
            if (const char* v = std::getenv(nom.c_str()))
                avant = v;
            if (valeur)
                ::setenv(nom.c_str(), valeur, 1);
            else
                ::unsetenv(nom.c_str());
        }
        ~Environnement() {
            if (avant)
                ::setenv(nom.c_str(), avant->c_str(), 1);
            else
                ::unsetenv(nom.c_str());
        }
    };
    const std::string maison = dossier + "/maison";
    ASSERT_EQ(::mkdir(maison.c_str(), 0700), 0);
    Environnement xdg("XDG_RUNTIME_DIR", nullptr), tmp("TMPDIR", dossier.c_str()),
        home("HOME", maison.c_str());
    char machine[256] = {};
    ::gethostname(machine, sizeof machine - 1);
    const std::string temporaire = dossier + "/kormila-" + std::to_string(::geteuid());
    const std::string repli = maison + "/.cache/kormila-" + machine;
    auto chemin = [] {
        CheminCanalInstance().clear();
        return CheminCanalInstance();
    };
    auto efface = [&] { std::system(("rm -rf " + temporaire + " " + maison + "/.cache").c_str()); };
    struct Cas {
        const char* quoi;
        bool root;
        std::function<void()> prepare;
        std::string attendu;
    };
    const std::vector<Cas> cas = {
        {"made where none was", false, [] {}, temporaire + "/instance"},
        {"open to others", false,
         [&] {
             ::mkdir(temporaire.c_str(), 0700);
             ::chmod(temporaire.c_str(), 0777);
         },
         repli + "/instance"},
        {"another user's", true,
         [&] {
             ::mkdir(temporaire.c_str(), 0700);
             ASSERT_EQ(::chown(temporaire.c_str(), 65534, 65534), 0);
         },
         repli + "/instance"},
        {"a link to a private folder of the user's", false,
         [&] {
             ::mkdir((dossier + "/ailleurs").c_str(), 0700);
             ::symlink((dossier + "/ailleurs").c_str(), temporaire.c_str());
         },
         repli + "/instance"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.root && ::geteuid() != 0)
            continue;
        efface();
        c.prepare();
        EXPECT_EQ(chemin(), c.attendu);
        struct stat st {};
        ASSERT_EQ(::lstat(c.attendu.substr(0, c.attendu.rfind('/')).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(PrendPlace(), Place::Prise);
        FermeCanalInstance();
    }
    // No place left: the home cannot hold the folder either.
    efface();
    ::mkdir(temporaire.c_str(), 0700);
    ::chmod(temporaire.c_str(), 0777);
    ASSERT_EQ(::symlink("/nonexistent", (maison + "/.cache").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chemin(), "");
    EXPECT_EQ(chemin(), "");
    const std::string dit = testing::internal::GetCapturedStderr();
    EXPECT_NE(dit.find("no private folder"), std::string::npos) << dit;
    EXPECT_EQ(dit.find("no private folder"), dit.rfind("no private folder")) << "said once: " << dit;
    EXPECT_EQ(PrendPlace(), Place::Impossible);
    EXPECT_EQ(GETFENETREQUELVIX(), nullptr) << "the copy runs on its own";
}

} // namespace
} // namespace kormila
