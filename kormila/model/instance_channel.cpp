#include "instance_channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "registry.h"
#include "services.h"

namespace kormila {

namespace {

using Horloge = std::chrono::steady_clock;

// The whole of a message must have come this long after its peer was taken:
// a peer that trickles or says nothing is dropped, and never holds the window.
constexpr auto kDelaiMessage = std::chrono::milliseconds(2000);
// How long a later instance waits for the running one to take its message: a
// copy busy with a long computation answers once it is done.
constexpr auto kDelaiRemise = std::chrono::milliseconds(20000);
// Peers read side by side; a later one is hung up on and tries again.
constexpr std::size_t kPairsMax = 32;
constexpr int kConnexionsParReleve = 8;
constexpr std::size_t kLongueurMaxNom = 255;
constexpr std::size_t kLongueurMaxAffichage = 40;
// Names handed over and not yet opened; a flood beyond this is not taken.
constexpr std::size_t kNomsEnAttenteMax = 256;
// What a later instance started without a file sends: a byte no name holds.
constexpr char kPremierPlan[] = "\x01";
// The running instance's answer once it has taken a message.
constexpr char kRecu = '\x06';

struct Descripteur {
    int fd = -1;
    Descripteur() = default;
    explicit Descripteur(int f) : fd(f) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() { ferme(); }
    int lache() { return std::exchange(fd, -1); }
    void ferme() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// A peer whose message is being read.
struct Pair {
    int fd = -1;
    std::size_t lu = 0;
    char tampon[kLongueurMaxNom + 1] = {};
    Horloge::time_point limite{};
};

// Plain storage, so that closing at unload works after the statics are gone.
struct {
    int verrou = -1; // held while this process is the running instance
    int fd = -1;     // the socket that listens
    // Held back so that a knock can still be taken, and dropped, when the
    // process has no descriptor left: a knock left waiting wakes the loop forever.
    int reserve = -1;
    int minuterie = -1; // wakes the loop when a peer's time is up
    bool releve = false; // the window layer watches the socket
    bool echec = false;  // a hand-over of this process was not taken
    Pair pairs[kPairsMax];
    char chemin[sizeof(sockaddr_un::sun_path)] = {};
    char verrouChemin[sizeof(sockaddr_un::sun_path) + 8] = {};
} Ecoute;

// Takes the waiting knock with the held-back descriptor and hangs up on it.
bool RefuseFauteDeDescripteur() {
    if (Ecoute.reserve < 0)
        return false;
    ::close(Ecoute.reserve);
    const int pair = ::accept4(Ecoute.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (pair >= 0)
        ::close(pair);
    Ecoute.reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return pair >= 0;
}

// A folder of our own: made if missing, then accepted only when it is a real
// folder of this user that nobody else can enter. Another user may have made
// it first, to keep the channel from working or to listen in.
bool RepertoirePrive(const std::string& chemin) {
    if (::mkdir(chemin.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Letters, digits, '.' and '-' kept, the rest made '_', at most 40 characters:
// a name from outside never leads out of the folder.
std::string NomSur(std::string nom) {
    if (nom.size() > kLongueurMaxAffichage)
        nom.resize(kLongueurMaxAffichage);
    for (char& c : nom)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-'))
            c = '_';
    return nom;
}

// One running copy per user and screen: a copy on another display, or a run
// without one, never takes the file meant for this screen.
std::string NomCanal() {
    const std::string nom = Fenetres().NomAffichage ? Fenetres().NomAffichage() : std::string();
    return nom.empty() ? "instance" : "instance-" + NomSur(nom);
}

std::string DossierPersonnel() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* p = ::getpwuid(::geteuid()); p && p->pw_dir && p->pw_dir[0] == '/')
        return p->pw_dir;
    return {};
}

// Where the channel may live, best first: the user's runtime folder, a folder of
// theirs among the temporary files, else one in their home (named after the
// machine, as a home may be shared between machines).
std::vector<std::string> DossiersPossibles() {
    std::vector<std::string> dossiers;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/')
        dossiers.push_back(std::string(xdg) + "/kormila");
    const char* tmp = std::getenv("TMPDIR");
    dossiers.push_back(std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/kormila-" +
                       std::to_string(::geteuid()));
    if (const std::string home = DossierPersonnel(); !home.empty()) {
        char machine[256] = {};
        ::gethostname(machine, sizeof machine - 1);
        dossiers.push_back(home + "/.cache/kormila-" + NomSur(machine));
    }
    return dossiers;
}

std::string CheminParDefaut() {
    const std::string nom = NomCanal();
    std::string essayes;
    for (const std::string& dossier : DossiersPossibles()) {
        if (dossier.size() + 1 + nom.size() < sizeof(sockaddr_un::sun_path)) {
            if (const auto barre = dossier.rfind('/'); barre != 0 && barre != std::string::npos)
                ::mkdir(dossier.substr(0, barre).c_str(), 0700);
            if (RepertoirePrive(dossier))
                return dossier + "/" + nom;
        }
        essayes += (essayes.empty() ? "" : ", ") + dossier;
    }
    static bool dit = false;
    if (!dit) {
        dit = true;
        std::fprintf(stderr,
                     "%s: no private folder for the channel between copies (%s): this copy "
                     "runs on its own, and a later start will not find it\n",
                     program_invocation_short_name, essayes.c_str());
    }
    return {};
}

bool Adresse(sockaddr_un& a) {
    const std::string& chemin = CheminCanalInstance();
    a = {};
    a.sun_family = AF_UNIX;
    if (chemin.empty() || chemin.size() >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, chemin.c_str(), chemin.size() + 1);
    return true;
}

bool MemeUtilisateur(int fd) {
    ucred pair{};
    socklen_t taille = sizeof pair;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &pair, &taille) == 0 &&
           pair.uid == ::geteuid();
}

std::deque<std::string>& NomsEnAttente() {
    static std::deque<std::string> noms;
    return noms;
}

void Surveille(int fd, void (*pret)(int)) {
    if (Ecoute.releve && Fenetres().SurveilleDescripteur)
        Fenetres().SurveilleDescripteur(fd, pret);
}

void Oublie(int fd) {
    if (Ecoute.releve && Fenetres().OublieDescripteur)
        Fenetres().OublieDescripteur(fd);
}

void Lache(Pair& p) {
    if (p.fd < 0)
        return;
    Oublie(p.fd);
    ::close(p.fd);
    p.fd = -1;
}

// The timer goes off when the first peer's time is up; it sleeps while none waits.
void ArmeMinuterie() {
    if (Ecoute.minuterie < 0)
        return;
    Horloge::time_point premiere = Horloge::time_point::max();
    for (const Pair& p : Ecoute.pairs)
        if (p.fd >= 0)
            premiere = std::min(premiere, p.limite);
    itimerspec t{};
    if (premiere != Horloge::time_point::max()) {
        const auto reste = std::max<std::int64_t>(
            1, std::chrono::duration_cast<std::chrono::nanoseconds>(premiere - Horloge::now())
                   .count());
        t.it_value.tv_sec = time_t(reste / 1000000000);
        t.it_value.tv_nsec = long(reste % 1000000000);
    }
    ::timerfd_settime(Ecoute.minuterie, 0, &t, nullptr);
}

void Expire() {
    const auto maintenant = Horloge::now();
    for (Pair& p : Ecoute.pairs)
        if (p.fd >= 0 && maintenant >= p.limite)
            Lache(p);
}

// A whole message: taken when it is a name or the request to come forward, and
// answered before it is acted on, so that a later instance that has stopped
// waiting (it has hung up) is never acted on. 1 when a name was taken.
int Traite(Pair& p) {
    const std::string message(p.tampon, p.lu);
    const bool premierPlan = message == kPremierPlan;
    const bool pris =
        (premierPlan || (NomTransmissible(message) && NomsEnAttente().size() < kNomsEnAttenteMax)) &&
        ::send(p.fd, &kRecu, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
    Lache(p);
    if (!pris)
        return 0;
    if (premierPlan) {
        if (FenetreQuelvix && Fenetres().AuPremierPlan)
            Fenetres().AuPremierPlan(FenetreQuelvix);
        return 0;
    }
    NomsEnAttente().push_back(message);
    if (FenetreQuelvix && Fenetres().PostMessage)
        Fenetres().PostMessage(FenetreQuelvix, kMsgOuvreFigureTransmise, 0, 0);
    return 1;
}

// Reads what has come without waiting; the message is whole when the peer has
// stopped sending. At most one byte more than a name may hold.
int LitPair(Pair& p) {
    for (;;) {
        const ssize_t n = ::recv(p.fd, p.tampon + p.lu, sizeof p.tampon - p.lu, MSG_DONTWAIT);
        if (n > 0) {
            p.lu += std::size_t(n);
            if (p.lu == sizeof p.tampon) {
                Lache(p);
                return 0;
            }
            continue;
        }
        if (n == 0)
            return Traite(p);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || Horloge::now() >= p.limite)
            Lache(p);
        return 0;
    }
}

void PairPret(int fd) {
    for (Pair& p : Ecoute.pairs)
        if (p.fd == fd)
            LitPair(p);
    ArmeMinuterie();
}

void MinuteriePrete(int) {
    std::uint64_t fois = 0;
    [[maybe_unused]] const ssize_t n = ::read(Ecoute.minuterie, &fois, sizeof fois);
    Expire();
    ArmeMinuterie();
}

// The message loop wakes when a peer knocks: no polling while nothing comes.
void Releve(int) {
    ReleveCanalInstance();
}

// One try of a later instance: 1 when the running one took the message, 0 when
// it may be tried again (nobody listens, its queue is full, it hung up without
// taking it), -1 when time is up.
int Essai(std::string_view message, Horloge::time_point limite) {
    sockaddr_un a;
    if (!Adresse(a))
        return -1;
    Descripteur d(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (d.fd < 0)
        return -1;
    if (::connect(d.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return 0;
    const auto attente = [limite] {
        return int(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now())
                   .count()));
    };
    while (!message.empty()) {
        const ssize_t n = ::send(d.fd, message.data(), message.size(), MSG_NOSIGNAL);
        if (n > 0) {
            message.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{d.fd, POLLOUT, 0};
            if (::poll(&p, 1, attente()) > 0)
                continue;
            return -1;
        }
        return 0;
    }
    ::shutdown(d.fd, SHUT_WR);
    for (;;) {
        pollfd p{d.fd, POLLIN, 0};
        const int pret = ::poll(&p, 1, attente());
        if (pret < 0 && errno == EINTR)
            continue;
        if (pret <= 0)
            return -1;
        char reponse = 0;
        const ssize_t n = ::recv(d.fd, &reponse, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return n == 1 && reponse == kRecu ? 1 : 0;
    }
}

// Sends until the running instance takes the message. When it has gone, this
// process takes its place, and the caller learns that nothing was handed over.
bool Envoie(std::string_view message) {
    const auto limite = Horloge::now() + kDelaiRemise;
    for (;;) {
        const int r = Essai(message, limite);
        if (r > 0)
            return true;
        if (r < 0 || Horloge::now() >= limite || PrendPlace() != Place::Occupee)
            break;
        ::poll(nullptr, 0, 20);
    }
    Ecoute.echec = true;
    return false;
}

} // namespace

std::string& CheminCanalInstance() {
    static std::string chemin;
    if (chemin.empty())
        chemin = CheminParDefaut();
    return chemin;
}

bool NomTransmissible(std::string_view nom) {
    if (nom.empty() || nom.size() > kLongueurMaxNom)
        return false;
    for (unsigned char c : nom)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool CanalInstanceOuvert() {
    return Ecoute.fd >= 0;
}

Place PrendPlace() {
    if (CanalInstanceOuvert())
        return Place::Prise;
    sockaddr_un a;
    if (!Adresse(a))
        return Place::Impossible;
    const std::string verrou = CheminCanalInstance() + ".verrou";
    if (verrou.size() >= sizeof Ecoute.verrouChemin)
        return Place::Impossible;
    Descripteur v;
    // The instance that gives the place up removes the lock's file: the lock
    // holds only while its file is still the one of that name.
    for (bool tenu = false; !tenu;) {
        v.ferme();
        v.fd = ::open(verrou.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (v.fd < 0)
            return Place::Impossible;
        if (::flock(v.fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Place::Occupee : Place::Impossible;
        struct stat ouvert {}, nomme {};
        if (::fstat(v.fd, &ouvert) != 0)
            return Place::Impossible;
        tenu = ::stat(verrou.c_str(), &nomme) == 0 && nomme.st_dev == ouvert.st_dev &&
               nomme.st_ino == ouvert.st_ino;
    }
    // What an instance that ended without closing left behind.
    ::unlink(a.sun_path);
    Descripteur fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.fd < 0)
        return Place::Impossible;
    const mode_t masque = ::umask(077);
    const bool lie = ::bind(fd.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::umask(masque);
    if (!lie || ::listen(fd.fd, SOMAXCONN) != 0) {
        if (lie)
            ::unlink(a.sun_path);
        return Place::Impossible;
    }
    Ecoute.minuterie = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    Ecoute.verrou = v.lache();
    Ecoute.fd = fd.lache();
    Ecoute.reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::memcpy(Ecoute.chemin, a.sun_path, sizeof Ecoute.chemin);
    std::memcpy(Ecoute.verrouChemin, verrou.c_str(), verrou.size() + 1);
    return Place::Prise;
}

bool InstanceEnCours() {
    if (CanalInstanceOuvert() || CheminCanalInstance().empty())
        return false;
    const std::string verrou = CheminCanalInstance() + ".verrou";
    Descripteur v(::open(verrou.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return v.fd >= 0 && ::flock(v.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool OuvreCanalInstance() {
    if (PrendPlace() != Place::Prise)
        return false;
    if (!Ecoute.releve && FenetreQuelvix && Fenetres().SurveilleDescripteur) {
        Ecoute.releve = true;
        Surveille(Ecoute.fd, &Releve);
        if (Ecoute.minuterie >= 0)
            Surveille(Ecoute.minuterie, &MinuteriePrete);
        for (const Pair& p : Ecoute.pairs)
            if (p.fd >= 0)
                Surveille(p.fd, &PairPret);
    }
    return true;
}

void FermeCanalInstance() {
    if (!CanalInstanceOuvert())
        return;
    for (Pair& p : Ecoute.pairs)
        Lache(p);
    Oublie(Ecoute.fd);
    if (Ecoute.minuterie >= 0)
        Oublie(Ecoute.minuterie);
    Ecoute.releve = false;
    FermeEcoute();
}

void FermeEcoute() {
    if (Ecoute.fd < 0)
        return;
    // The socket and the lock's file go while the lock is held: whoever takes
    // the place next finds both names free.
    ::unlink(Ecoute.chemin);
    ::unlink(Ecoute.verrouChemin);
    ::close(Ecoute.fd);
    Ecoute.fd = -1;
    for (Pair& p : Ecoute.pairs)
        if (p.fd >= 0) {
            ::close(p.fd);
            p.fd = -1;
        }
    for (int* fd : {&Ecoute.reserve, &Ecoute.minuterie, &Ecoute.verrou})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    Ecoute.releve = false;
}

bool TransmetParametres(std::string_view nom) {
    if (CanalInstanceOuvert())
        return false;
    if (!NomTransmissible(nom)) {
        Ecoute.echec = true;
        return false;
    }
    return Envoie(nom);
}

bool DemandePremierPlan() {
    return !CanalInstanceOuvert() && Envoie(kPremierPlan);
}

bool RemiseEchouee() {
    return Ecoute.echec;
}

int ReleveCanalInstance() {
    if (!CanalInstanceOuvert())
        return 0;
    int pris = 0;
    for (Pair& p : Ecoute.pairs)
        if (p.fd >= 0)
            pris += LitPair(p);
    Expire();
    for (int k = 0; k < kConnexionsParReleve && CanalInstanceOuvert(); ++k) {
        Descripteur pair(::accept4(Ecoute.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (pair.fd < 0) {
            if ((errno == EMFILE || errno == ENFILE) && RefuseFauteDeDescripteur())
                continue;
            break;
        }
        if (!MemeUtilisateur(pair.fd))
            continue;
        const auto libre = std::find_if(std::begin(Ecoute.pairs), std::end(Ecoute.pairs),
                                        [](const Pair& p) { return p.fd < 0; });
        if (libre == std::end(Ecoute.pairs))
            continue;
        Pair& p = *libre;
        p.fd = pair.lache();
        p.lu = 0;
        p.limite = Horloge::now() + kDelaiMessage;
        pris += LitPair(p);
        if (p.fd >= 0)
            Surveille(p.fd, &PairPret);
    }
    ArmeMinuterie();
    return pris;
}

bool PrendNomTransmis(std::string& nom) {
    if (NomsEnAttente().empty())
        return false;
    nom = std::move(NomsEnAttente().front());
    NomsEnAttente().pop_front();
    return true;
}

void InitCanalInstance() {
    NomsEnAttente().clear();
    Ecoute.echec = false;
}

} // namespace kormila
