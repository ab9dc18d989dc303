#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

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

} // namespace
