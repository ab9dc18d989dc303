// Two instances of the host for real: the later one hands a file name to the
// running one through the channel, and nothing else gets across.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

class CanalInstance : public ::testing::Test {
protected:
    void SetUp() override {
        char modele[] = "/tmp/kormila-canal-XXXXXX";
        ASSERT_NE(::mkdtemp(modele), nullptr);
        dossier = modele;
        // The later instance finds the channel in its runtime directory.
        CheminCanalInstance() = dossier + "/kormila/instance";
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

    // Runs the later instance with the name; its exit code.
    int SecondeInstance(const std::string& nom) {
        const std::string xdg = "XDG_RUNTIME_DIR=" + dossier;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(xdg.c_str()));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(KORMILA_SECOND_INSTANCE), const_cast<char*>(nom.c_str()),
                        nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env.data()) != 0)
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

TEST_F(CanalInstance, StaleSocketIsTakenOverAndALiveOneIsNot) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, CheminCanalInstance().c_str());
    const int vivant = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(vivant, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(vivant, 1), 0);
    EXPECT_TRUE(InstanceEnCours());
    EXPECT_FALSE(OuvreCanalInstance()) << "another instance is running";
    EXPECT_EQ(GETFENETREQUELVIX(), kFenetreAutreInstance);
    ::close(vivant); // it dies and leaves its socket behind
    EXPECT_FALSE(InstanceEnCours());
    EXPECT_EQ(GETFENETREQUELVIX(), nullptr);
    EXPECT_TRUE(OuvreCanalInstance());
    FermeCanalInstance();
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
    // A copy listens on ":0"; one on ":1" finds nobody, one on ":0" does.
    chemin(":0");
    ASSERT_TRUE(OuvreCanalInstance());
    const std::string zero = CheminCanalInstance();
    FermeEcoute();
    const int vivant = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, zero.c_str());
    ASSERT_EQ(::bind(vivant, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(vivant, 1), 0);
    chemin(":1");
    EXPECT_FALSE(InstanceEnCours());
    chemin(":0");
    EXPECT_TRUE(InstanceEnCours());
    ::close(vivant);
    ::unlink(zero.c_str());
}

} // namespace
} // namespace kormila
