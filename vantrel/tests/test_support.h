#pragma once
// What the drawing tests share: counted strings for the exports and a fixture
// that starts from the plain state on a recording device.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "recording_port.h"
#include "text_state.h"
#include "vantrel.h"

namespace vantrel::test {

struct Compte {
    std::string octets;
    explicit Compte(std::string_view s) : octets(1, char(s.size())) { octets += s; }
    operator const unsigned char*() const {
        return reinterpret_cast<const unsigned char*>(octets.data());
    }
};

class SurEnregistreur : public ::testing::Test {
protected:
    PortEnregistreur port;
    HDC dc = port.dc();
    void SetUp() override {
        SETFONTTAILLEETTYPE(0, 0);
        etat().couleurTexte = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(port.fautes.empty()) << port.fautes.front();
        EXPECT_TRUE(port.sauves.empty());
    }
};

// A drawing fixture that also ends with every font let go, and finds drawn texts.
class SansFonteRestante : public SurEnregistreur {
protected:
    void TearDown() override {
        SurEnregistreur::TearDown();
        EXPECT_EQ(port.vivants(), 0u);
    }
    // The n-th text drawn with exactly the characters t.
    Trace texte(const std::string& t, int n = 0) const {
        for (const auto& x : port.de("texte"))
            if (x.texte == t && n-- == 0)
                return x;
        ADD_FAILURE() << "no text " << t;
        return {};
    }
};

// What the state holds after some calls: the font description, the cell and
// the decoded codes.
struct FonteAttendue {
    const char* face;
    int hauteur, largeur, graisse, italique, souligne, barre, pas;
    int larg, haut, taille, type;
};

inline void verifie_fonte(const FonteAttendue& a, const std::string& quoi) {
    SCOPED_TRACE(quoi);
    const Fonte& f = etat().fonteCourante;
    EXPECT_EQ(f.nom_police(), a.face);
    EXPECT_EQ(f.hauteur, a.hauteur);
    EXPECT_EQ(f.largeur, a.largeur);
    EXPECT_EQ(f.graisse, a.graisse);
    EXPECT_EQ(f.italique, a.italique);
    EXPECT_EQ(f.souligne, a.souligne);
    EXPECT_EQ(f.barre, a.barre);
    EXPECT_EQ(f.pasEtFamille, a.pas);
    EXPECT_EQ(LARG(), a.larg);
    EXPECT_EQ(HAUT(), a.haut);
    EXPECT_EQ(GETFONTTAILLE(), a.taille);
    EXPECT_EQ(GETFONTTYPE(), a.type);
}

// Height, then w and the width when set, then the flags: i italic, g bold,
// s underlined, b struck, A Arial, Y Symbol. Written short, without the width
// and the A.
inline std::string fonte(const Fonte& f, bool court = false) {
    std::string r = std::to_string(f.hauteur);
    if (f.largeur && !court)
        r += "w" + std::to_string(f.largeur);
    if (f.italique)
        r += 'i';
    if (f.graisse == 700)
        r += 'g';
    if (f.souligne)
        r += 's';
    if (f.barre)
        r += 'b';
    if (f.nom_police() == "Arial" && !court)
        r += 'A';
    if (f.nom_police() == "Symbol")
        r += 'Y';
    return r;
}

} // namespace vantrel::test
