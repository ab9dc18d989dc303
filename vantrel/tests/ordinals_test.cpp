#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "vantrel.h"
#include "vantrel_ordinals.h"

extern "C" int client_c_analyse(const char* formule);

namespace {

TEST(ClientC, ParsesThroughTheCHeader) {
    EXPECT_EQ(client_c_analyse("sin(x)+1"), 0);
    EXPECT_EQ(client_c_analyse("a/b/c"), 14);
}

// Every ordinal names a function the shared library really exports.
TEST(Ordinaux, EveryOrdinalResolvesInTheLibrary) {
    void* lib = dlopen("libvantrel.so", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    std::set<int> ordinaux;
    for (const auto& e : kVantrelExports) {
        EXPECT_NE(dlsym(lib, e.nom), nullptr) << e.nom;
        EXPECT_TRUE(ordinaux.insert(e.ordinal).second) << e.ordinal;
    }
    EXPECT_EQ(ordinaux.size(), 48u);
    EXPECT_EQ(VantrelNomParOrdinal(29), nullptr);
    EXPECT_EQ(VantrelNomParOrdinal(30), nullptr);
    EXPECT_STREQ(VantrelNomParOrdinal(48), "EVALUATE");
    dlclose(lib);
}

// Each ordinal's function has the C signature clients are built against, and
// the library's own lookup of its name gives that function.
TEST(Ordinaux, EveryExportHasItsSignature) {
    struct Export {
        unsigned ordinal;
        const char* nom;
        void* adresse;
    };
    std::vector<Export> liste;
#define EXPORT(ordinal, nom, resultat, arguments)                                                  \
    static_assert(std::is_same_v<decltype(&nom), resultat(*) arguments>, #nom);                    \
    liste.push_back({ordinal, #nom, reinterpret_cast<void*>(&nom)})
    EXPORT(1, LARG, uint8_t, ());
    EXPORT(2, HAUT, uint8_t, ());
    EXPORT(3, COULEURTEXTE, uint8_t, ());
    EXPORT(4, GETTEXTECOUL, uint8_t, (HDC));
    EXPORT(5, SETTEXTECOUL, void, (HDC, uint8_t));
    EXPORT(6, SAUVEFONT, void, ());
    EXPORT(7, RECUPEREFONT, void, ());
    EXPORT(8, SELECTFONTTAILLEETTYPE, void, (HDC, uint8_t, uint8_t));
    EXPORT(9, SELECTFONTTYPE, void, (HDC, uint8_t));
    EXPORT(10, SELECTFONTTAILLE, void, (HDC, uint8_t));
    EXPORT(11, SETFONTTAILLEETTYPE, void, (uint8_t, uint8_t));
    EXPORT(12, SETFONTTYPE, void, (uint8_t));
    EXPORT(13, SETFONTTAILLE, void, (uint8_t));
    EXPORT(14, GETFONTTAILLE, uint8_t, ());
    EXPORT(15, GETFONTTYPE, uint8_t, ());
    EXPORT(16, EMESSG, void, (HDC, const unsigned char*, double, double));
    EXPORT(17, EMESSGSTYLE, void, (HDC, const unsigned char*, double, double, uint8_t, uint8_t));
    EXPORT(18, EMESS, void, (HDC, const unsigned char*, double, double));
    EXPORT(19, EMESSSTYLE, void, (HDC, const unsigned char*, double, double, uint8_t, uint8_t));
    EXPORT(20, DESSINEROUNDRECTANGLE, void,
           (HDC, double, double, double, double, uint8_t, uint8_t));
    EXPORT(21, DESSINERECTANGLE, void, (HDC, double, double, double, double, uint8_t, uint8_t));
    EXPORT(22, DESSINESEGMENT, void, (HDC, double, double, double, double, uint8_t, uint8_t));
    EXPORT(23, CHECKSYNTAX, void, (const unsigned char*, uint8_t*, uint8_t*));
    EXPORT(24, SYNTAX, uint8_t, (const unsigned char*));
    EXPORT(25, ENCOMBREMENTG, void, (const unsigned char*, int16_t*, int16_t*, int16_t*, uint8_t*));
    EXPORT(26, ENCOMBREMENT, void, (const unsigned char*, double*, double*, double*, uint8_t*));
    EXPORT(27, ENCOMBREMENTEXPG, void,
           (const unsigned char*, int16_t*, int16_t*, int16_t*, uint8_t*));
    EXPORT(28, ENCOMBREMENTEXP, void, (const unsigned char*, double*, double*, double*, uint8_t*));
    EXPORT(31, ARBREDECALCULEXT, void, (ContexteFormule*));
    EXPORT(32, LIBEREEXT, void, (ContexteFormule*));
    EXPORT(33, EXPFORM, void, (HDC, const unsigned char*, double, double));
    EXPORT(34, EXPFORMSTYLE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(35, EXPFORMTAILLETYPCOL, void,
           (HDC, const unsigned char*, double, double, uint8_t, uint8_t, uint8_t));
    EXPORT(36, EXPFORMTYPCOL, void, (HDC, const unsigned char*, double, double, uint8_t, uint8_t));
    EXPORT(37, EXPFORMCOLEXPCOLTXTTYPEXPTYPTXT, void,
           (HDC, const unsigned char*, double, double, uint8_t, uint8_t, uint8_t, uint8_t));
    EXPORT(38, EXPFORMCADRE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(39, EXPFORMPAVE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(40, EXPFORMCADREPAVE, void,
           (HDC, const unsigned char*, double, double, uint8_t, uint8_t));
    EXPORT(41, EXPFORMROUNDCADRE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(42, EXPFORMROUNDPAVE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(43, EXPFORMROUNDCADREPAVE, void,
           (HDC, const unsigned char*, double, double, uint8_t, uint8_t));
    EXPORT(44, DESSINEPAVE, void, (HDC, double, double, double, double, uint8_t));
    EXPORT(45, DESSINEROUNDPAVE, void, (HDC, double, double, double, double, uint8_t));
    EXPORT(46, ENCADRECHAINE, void, (HDC, const unsigned char*, double, double, uint8_t));
    EXPORT(47, EMESSSTYLEPAVE, void,
           (HDC, const unsigned char*, double, double, double, double, uint8_t, uint8_t, uint8_t));
    EXPORT(48, EVALUATE, void, (const unsigned char*, double*, uint8_t*, uint8_t*));
    EXPORT(49, ACCOLADE, void, (HDC, double, double, double, uint8_t));
    EXPORT(50, NUMERODEVERSION, void, (unsigned char*));
#undef EXPORT
    void* lib = dlopen("libvantrel.so", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(liste.size(), std::size(kVantrelExports));
    for (const auto& e : liste) {
        EXPECT_STREQ(VantrelNomParOrdinal(e.ordinal), e.nom) << e.ordinal;
        // The engine exports its version under the same name: the program
        // binds one of the two, so only the library's own lookup is compared.
        if (std::string(e.nom) == "NUMERODEVERSION")
            EXPECT_NE(dlsym(lib, e.nom), nullptr);
        else
            EXPECT_EQ(dlsym(lib, e.nom), e.adresse) << e.nom;
    }
    dlclose(lib);
}

} // namespace
