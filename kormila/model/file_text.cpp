#include "file_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/codepage.h"
#include "host/files.h"

namespace kormila {

namespace {

// The host's own name: a name converted on its way would reach another file, or none.
std::string CheminHote(std::string_view chemin) {
    return std::string(chemin);
}

std::string Dossier(const std::string& chemin) {
    const auto barre = chemin.rfind('/');
    if (barre == std::string::npos)
        return ".";
    return barre == 0 ? "/" : chemin.substr(0, barre);
}

int ResultatErreur(int erreur) {
    return (erreur == ENOSPC || erreur == EDQUOT || erreur == EFBIG) ? kEcriturePlaceInsuffisante
                                                                     : kEcritureEchec;
}

} // namespace

bool FichierExiste(std::string_view nom) {
    struct stat st {};
    return !nom.empty() && ::stat(CheminHote(nom).c_str(), &st) == 0;
}

core::CountedString<80> NomCourtFichier(std::string_view chemin) {
    // The whole path is read: host paths are often longer than the name's cap.
    const auto separateur = chemin.find_last_of("\\/:");
    if (separateur != std::string_view::npos)
        chemin.remove_prefix(separateur + 1);
    chemin = chemin.substr(0, chemin.find('.'));
    return core::CountedString<80>::from(core::from_utf8_lossy(core::CodePage::Cp1252, chemin),
                                         core::Overflow::Cut);
}

int EcritTexteFichier(std::string_view chemin, const char* texte) {
    if (chemin.empty() || !texte)
        return kEcritureEchec;
    // Through a link, the file it names is replaced: its folder's room counts.
    // A link that may have been planted by another user is not followed.
    std::string cible;
    if (host::resolve_for_writing(CheminHote(chemin), cible) != 0)
        return kEcritureEchec;
    const std::size_t taille = std::strlen(texte) + 1;

    // Room on the target's file system, counting the file the text replaces.
    struct statvfs fs {};
    if (::statvfs(Dossier(cible).c_str(), &fs) != 0)
        return kEcritureEchec;
    unsigned long long place =
        static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize);
    struct stat ancien {};
    const bool existe = ::stat(cible.c_str(), &ancien) == 0;
    if (existe) {
        // A protected file is never replaced: writing it fails on the old system.
        if (!S_ISREG(ancien.st_mode) || !(ancien.st_mode & 0222) ||
            ::access(cible.c_str(), W_OK) != 0)
            return kEcritureEchec;
        place += static_cast<unsigned long long>(ancien.st_size);
    }
    if (place < taille)
        return kEcriturePlaceInsuffisante;

    host::ReplacingFile fichier(cible);
    if (fichier.write(texte, taille) && fichier.commit())
        return kEcritureFaite;
    return ResultatErreur(fichier.error());
}

} // namespace kormila
