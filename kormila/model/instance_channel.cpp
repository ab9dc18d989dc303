#include "instance_channel.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "registry.h"
#include "services.h"

namespace kormila {

namespace {

// A peer that neither sends nor closes is dropped after this long.
constexpr int kAttenteLecture = 100;
constexpr int kConnexionsParReleve = 8;
constexpr int kEssaisConnexion = 8;
constexpr std::size_t kLongueurMaxNom = 255;
constexpr std::size_t kLongueurMaxAffichage = 40;
// Names handed over and not yet opened; a flood beyond this is dropped.
constexpr std::size_t kNomsEnAttenteMax = 256;
// What a later instance started without a file sends: a byte no name holds.
constexpr char kPremierPlan[] = "\x01";

struct Descripteur {
    int fd = -1;
    Descripteur() = default;
    explicit Descripteur(int f) : fd(f) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() { ferme(); }
    void ferme() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Plain storage, so that closing at unload works after the statics are gone.
struct {
    int fd = -1;
    // Held back so that a knock can still be taken, and dropped, when the
    // process has no descriptor left: a knock left waiting wakes the loop forever.
    int reserve = -1;
    char chemin[sizeof(sockaddr_un::sun_path)];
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

// A directory of our own: made if missing, then accepted only when it is a real
// directory of this user that nobody else can enter.
bool RepertoirePrive(const std::string& chemin) {
    if (::mkdir(chemin.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// One running copy per user and screen: a copy on another display, or a run
// without one, never takes the file meant for this screen.
std::string NomCanal() {
    std::string nom = Fenetres().NomAffichage ? Fenetres().NomAffichage() : std::string();
    if (nom.empty())
        return "instance";
    if (nom.size() > kLongueurMaxAffichage)
        nom.resize(kLongueurMaxAffichage);
    for (char& c : nom)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-'))
            c = '_';
    return "instance-" + nom;
}

std::string CheminParDefaut() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    std::string dossier = (xdg && xdg[0] == '/') ? std::string(xdg) + "/kormila"
                                                 : "/tmp/kormila-" + std::to_string(::geteuid());
    if (!RepertoirePrive(dossier))
        return {};
    return dossier + "/" + NomCanal();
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

// Never blocks: a running instance whose queue is full makes us retry a few
// times, then give up, so a hung instance cannot hang the later one.
int Connecte(bool* occupe = nullptr) {
    sockaddr_un a;
    if (!Adresse(a))
        return -1;
    for (int essai = 0; essai < kEssaisConnexion; ++essai) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        const int erreur = errno;
        ::close(fd);
        if (erreur != EAGAIN)
            return -1;
        ::poll(nullptr, 0, kAttenteLecture / 4);
    }
    if (occupe)
        *occupe = true;
    return -1;
}

bool MemeUtilisateur(int fd) {
    ucred pair{};
    socklen_t taille = sizeof pair;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &pair, &taille) == 0 &&
           pair.uid == ::geteuid();
}

// Reads the whole message, at most one byte more than a name may hold, within
// the wait allowed; false when the peer is too slow or says too much.
bool LitMessage(int fd, std::string& message) {
    std::array<char, kLongueurMaxNom + 1> tampon{};
    std::size_t lu = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int pret = ::poll(&p, 1, kAttenteLecture);
        if (pret < 0 && errno == EINTR)
            continue;
        if (pret <= 0)
            return false;
        const ssize_t n = ::read(fd, tampon.data() + lu, tampon.size() - lu);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        lu += static_cast<std::size_t>(n);
        if (lu == tampon.size())
            return false;
    }
    message.assign(tampon.data(), lu);
    return true;
}

std::deque<std::string>& NomsEnAttente() {
    static std::deque<std::string> noms;
    return noms;
}

// The message loop wakes when a peer knocks: no polling while nothing comes.
void Releve(int) {
    ReleveCanalInstance();
}

void ArreteReleve() {
    if (Ecoute.fd >= 0 && Fenetres().OublieDescripteur)
        Fenetres().OublieDescripteur(Ecoute.fd);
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

bool InstanceEnCours() {
    if (CanalInstanceOuvert())
        return false;
    bool occupe = false;
    Descripteur d(Connecte(&occupe));
    return d.fd >= 0 || occupe;
}

bool OuvreCanalInstance() {
    if (CanalInstanceOuvert())
        return true;
    sockaddr_un a;
    if (!Adresse(a))
        return false;
    struct stat st {};
    if (::lstat(a.sun_path, &st) == 0) {
        // Only a socket of ours with nobody behind it is taken over.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || InstanceEnCours())
            return false;
        ::unlink(a.sun_path);
    }
    Descripteur fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.fd < 0)
        return false;
    const mode_t masque = ::umask(077);
    const bool lie = ::bind(fd.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::umask(masque);
    if (!lie || ::listen(fd.fd, 8) != 0)
        return false;
    std::swap(Ecoute.fd, fd.fd);
    Ecoute.reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::memcpy(Ecoute.chemin, a.sun_path, sizeof Ecoute.chemin);
    if (FenetreQuelvix && Fenetres().SurveilleDescripteur)
        Fenetres().SurveilleDescripteur(Ecoute.fd, &Releve);
    return true;
}

void FermeCanalInstance() {
    if (!CanalInstanceOuvert())
        return;
    ArreteReleve();
    FermeEcoute();
}

void FermeEcoute() {
    if (Ecoute.fd < 0)
        return;
    ::close(Ecoute.fd);
    Ecoute.fd = -1;
    if (Ecoute.reserve >= 0)
        ::close(Ecoute.reserve);
    Ecoute.reserve = -1;
    ::unlink(Ecoute.chemin);
}

namespace {

bool Envoie(std::string_view nom) {
    Descripteur d(Connecte());
    if (d.fd < 0)
        return false;
    while (!nom.empty()) {
        const ssize_t n = ::send(d.fd, nom.data(), nom.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{d.fd, POLLOUT, 0};
            if (::poll(&p, 1, kAttenteLecture) > 0)
                continue;
        }
        if (n <= 0)
            return false;
        nom.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool TransmetParametres(std::string_view nom) {
    return NomTransmissible(nom) && !CanalInstanceOuvert() && Envoie(nom);
}

bool DemandePremierPlan() {
    return !CanalInstanceOuvert() && Envoie(kPremierPlan);
}

int ReleveCanalInstance() {
    int acceptes = 0;
    for (int k = 0; k < kConnexionsParReleve && CanalInstanceOuvert(); ++k) {
        Descripteur pair(::accept4(Ecoute.fd, nullptr, nullptr, SOCK_CLOEXEC));
        if (pair.fd < 0) {
            if ((errno == EMFILE || errno == ENFILE) && RefuseFauteDeDescripteur())
                continue;
            break;
        }
        std::string nom;
        if (!MemeUtilisateur(pair.fd) || !LitMessage(pair.fd, nom))
            continue;
        if (nom == kPremierPlan) {
            if (FenetreQuelvix && Fenetres().AuPremierPlan)
                Fenetres().AuPremierPlan(FenetreQuelvix);
            continue;
        }
        if (!NomTransmissible(nom))
            continue;
        if (NomsEnAttente().size() >= kNomsEnAttenteMax)
            continue;
        NomsEnAttente().push_back(std::move(nom));
        ++acceptes;
        if (FenetreQuelvix && Fenetres().PostMessage)
            Fenetres().PostMessage(FenetreQuelvix, kMsgOuvreFigureTransmise, 0, 0);
    }
    return acceptes;
}

bool PrendNomTransmis(std::string& nom) {
    if (NomsEnAttente().empty())
        return false;
    nom = std::move(NomsEnAttente().front());
    NomsEnAttente().pop_front();
    return true;
}

void VideNomsTransmis() {
    NomsEnAttente().clear();
}

} // namespace kormila
