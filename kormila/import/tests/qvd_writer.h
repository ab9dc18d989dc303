/*
 * EcritQvd lays out a FichierQvd in the reader's order. First come the header and a blank record
 * 0, then each object through EcritObjet, the values, the comments and commands, and the sections
 * gated by version. Small appenders do all the byte work: single bytes, little-endian words,
 * 6-byte reals, counted strings and fixed fields. Counts come from the vectors unless nombreObjets
 * or nombreValeurs force a forged value. EcritFichierQvd puts the bytes on disk, and CommandeDe
 * and OrdreQvd build the fixed 34-byte command records.
 */
#pragma once
// Writes synthetic DOS figure files from a small description, field by field
// as the reader expects them for the file's version, so that every version
// branch has a fixture.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/real6.h"

namespace kormila::test {

struct ObjetQvd {
    std::string nom;
    std::uint8_t code = 0;
    // The nine parameter bytes p0..p8, written first in the record.
    std::array<std::uint8_t, 9> p{};
    // The first value index, written as a little-endian word right after the code.
    std::uint16_t premiere = 0;
    std::uint8_t texte = 0;
    std::uint8_t style = 0; // non-zero: short name, colour and style letter follow
    std::uint8_t couleur = 0;
    char lettre = 0;
    std::vector<std::uint8_t> extra; // the polygon record after a code 131..133
};

struct LieuQvd {
    // The two bytes that open every locus; the two reals follow them only from version 8.
    std::uint8_t a = 0, b = 0;
    double x = 0, y = 0;
};

using CommandeQvd = std::array<std::uint8_t, 34>;

struct FichierQvd {
    // The default of version 17 with empty content yields the 63-byte smallest figure.
    std::uint8_t version = 17;
    // The old-commands byte is written only for versions 10 to 15, but any non-zero value also
    // adds two zero bytes at the end of the file.
    std::uint8_t anciennes = 0;
    std::array<double, 4> cadrage{30, 0, 160, 100};
    std::uint8_t nomsPoints = 0;
    std::uint8_t affichageRoxy = 1;
    std::vector<ObjetQvd> objets; // records 1..n; record 0 is written blank
    std::vector<double> valeurs;
    std::string commentaire1, commentaire2, commentaire3;
    std::vector<CommandeQvd> commandes;
    std::vector<LieuQvd> lieux;
    std::vector<std::string> formules; // text records, each with 3 bytes before
    std::vector<std::string> courts;
    // From version 10 this becomes one byte; when true, 32 bytes of 0xFF follow it.
    bool options = false;
    std::optional<std::uint8_t> nombreObjets; // forged counts
    std::optional<std::uint16_t> nombreValeurs;
};

inline void Octet(std::vector<std::uint8_t>& o, unsigned v) {
    // Only the low byte is kept, so counts above 255 wrap.
    o.push_back(static_cast<std::uint8_t>(v));
}
// Low byte first: 1153 (0x481) is written as 0x81 then 0x04.
inline void Mot(std::vector<std::uint8_t>& o, unsigned v) {
    Octet(o, v & 0xFF);
    Octet(o, v >> 8);
}
inline void Reel(std::vector<std::uint8_t>& o, double v) {
    // Each real takes the 6 bytes of its encoded form.
    const auto e = core::encode_real6(v);
    o.insert(o.end(), e.bytes.begin(), e.bytes.end());
}
inline void Compte(std::vector<std::uint8_t>& o, const std::string& s) {
    // The length byte comes first, then the bytes: "un" becomes 2, 'u', 'n'. A string over 255
    // bytes gets a wrapped length.
    Octet(o, unsigned(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}
// A counted text in a fixed field of cap + 1 bytes.
inline void Champ(std::vector<std::uint8_t>& o, const std::string& s, std::size_t cap) {
    // A string that fits is padded with zeros to cap + 1 bytes. A longer one is written whole and
    // makes the field longer, which the forged-name cases rely on.
    Compte(o, s);
    for (std::size_t k = s.size(); k < cap; ++k)
        Octet(o, 0);
}

// Layout: the parameters, code, first index, a zero word, a zero byte from version 17, the text
// byte from version 5, and the style byte. Then comes either a 3-byte short name with a zero,
// colour and letter, or a 6-byte name. Any polygon bytes follow. In version 17 with no style the
// record is 9 + 1 + 2 + 2 + 1 + 1 + 1 + 6 = 23 bytes.
inline void EcritObjet(std::vector<std::uint8_t>& o, const ObjetQvd& m, std::uint8_t v) {
    o.insert(o.end(), m.p.begin(), m.p.end());
    Octet(o, m.code);
    Mot(o, m.premiere);
    Mot(o, 0);
    if (v >= 17)
        Octet(o, 0);
    if (v >= 5)
        Octet(o, m.texte);
    Octet(o, m.style);
    if (m.style != 0) {
        Champ(o, m.nom, 2);
        Octet(o, 0);
        Octet(o, m.couleur);
        Octet(o, std::uint8_t(m.lettre));
    } else {
        Champ(o, m.nom, 5);
    }
    o.insert(o.end(), m.extra.begin(), m.extra.end());
}

inline std::vector<std::uint8_t> EcritQvd(const FichierQvd& f) {
    const std::uint8_t v = f.version;
    std::vector<std::uint8_t> o;
    Octet(o, v);
    if (v >= 10 && v <= 15)
        Octet(o, f.anciennes);
    Octet(o, f.nombreObjets.value_or(std::uint8_t(f.objets.size())));
    Mot(o, f.nombreValeurs.value_or(std::uint16_t(f.valeurs.size())));
    for (double c : f.cadrage)
        Reel(o, c);
    Octet(o, f.nomsPoints);
    Octet(o, f.affichageRoxy);
    Octet(o, 0);
    if (v >= 12)
        Octet(o, 0);
    // Record 0 is always written blank, before the objects.
    EcritObjet(o, ObjetQvd{}, v);
    for (const auto& m : f.objets)
        EcritObjet(o, m, v);
    for (double x : f.valeurs)
        Reel(o, x);
    Compte(o, f.commentaire1);
    Compte(o, f.commentaire2);
    Octet(o, unsigned(f.commandes.size()));
    for (const auto& c : f.commandes)
        o.insert(o.end(), c.begin(), c.end());
    // From version 16 every command is followed by one zero byte, after all the commands.
    if (v >= 16)
        for (std::size_t k = 0; k < f.commandes.size(); ++k)
            Octet(o, 0);
    Compte(o, f.commentaire3);
    if (v >= 3) {
        Octet(o, unsigned(f.lieux.size()));
        for (const auto& l : f.lieux) {
            Octet(o, l.a);
            Octet(o, l.b);
            // From version 14 the two reals follow a and b directly. Versions 8 to 13 put the 0x8E
            // marker before them, and older versions put 1094 zero bytes in their place.
            if (v >= 14) {
                Reel(o, l.x);
                Reel(o, l.y);
            } else if (v >= 8) {
                Octet(o, 0x8E);
                Reel(o, l.x);
                Reel(o, l.y);
            } else {
                o.insert(o.end(), 1094, 0);
            }
        }
    }
    // From version 4, one byte of 1 is written per object, not counting record 0.
    if (v >= 4)
        for (std::size_t k = 0; k < f.objets.size(); ++k)
            Octet(o, 1);
    if (v >= 6) {
        Octet(o, unsigned(f.formules.size()));
        for (const auto& t : f.formules) {
            // Each formula record holds a 3, the text length, the three letters "abc", then the
            // text.
            Octet(o, 3);
            Octet(o, unsigned(t.size()));
            o.insert(o.end(), {'a', 'b', 'c'});
            o.insert(o.end(), t.begin(), t.end());
        }
    }
    if (v >= 7) {
        Octet(o, unsigned(f.courts.size()));
        for (const auto& t : f.courts)
            Compte(o, t);
    }
    if (v >= 10) {
        Octet(o, f.options ? 1 : 0);
        if (f.options)
            o.insert(o.end(), 32, 0xFF);
    }
    if (f.anciennes != 0) {
        Octet(o, 0);
        Octet(o, 0);
    } else if (v == 16) {
        Octet(o, 0);
    }
    return o;
}

inline void EcritFichierQvd(const std::filesystem::path& chemin,
                            const std::vector<std::uint8_t>& octets) {
    // Binary mode, so the bytes reach the file unchanged.
    std::ofstream(chemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()), std::streamsize(octets.size()));
}

// A command of any kind: its key, its kind and its bytes from the third on.
inline CommandeQvd CommandeDe(std::uint8_t touche, std::uint8_t genre,
                              std::initializer_list<std::uint8_t> octets) {
    CommandeQvd c{};
    c[0] = touche;
    c[1] = genre;
    // The given bytes go from index 2 on, after the key and the kind.
    std::copy(octets.begin(), octets.end(), c.begin() + 2);
    return c;
}

// A kind-0 command (an order of drawing) over the objects, with their letters.
inline CommandeQvd OrdreQvd(std::uint8_t touche, std::uint8_t premierPas,
                            const std::vector<std::uint8_t>& objets, std::string lettres = "") {
    CommandeQvd c{};
    c[0] = touche;
    c[1] = 0;
    // The byte at 2 counts the objects and the byte at 3 holds the first step. Objects go from
    // index 4 and their letters from index 19, so at most 15 objects fit: 4..18 and 19..33. A
    // missing letter is written as 0.
    c[2] = std::uint8_t(objets.size());
    c[3] = premierPas;
    for (std::size_t k = 0; k < objets.size(); ++k) {
        c[4 + k] = objets[k];
        c[19 + k] = k < lettres.size() ? std::uint8_t(lettres[k]) : 0;
    }
    return c;
}

} // namespace kormila::test
