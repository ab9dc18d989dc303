/*
 * Runs the C-compiled header check, then looks up three exports by ordinal, checks that no ordinal
 * appears twice in the table, and checks that ordinal 0 names no export.
 */
#include "kormila_ordinals.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

extern "C" int kormila_c_header_check(void);

TEST(CHeader, CompilesAsCAndFindsExportsByOrdinal) {
    EXPECT_EQ(kormila_c_header_check(), 0);
    const std::pair<unsigned, const char*> cas[] = {
        {1, "CREEFIGUREQV"}, {55, "EXPORTEMOUVEMENT"}, {73, "EXECUTEPARAGRAPHEAEXECUTIONDIFFEREE"}};
    for (auto [ordinal, nom] : cas)
        EXPECT_EQ(std::string_view(kormila_export_name(ordinal)), nom);
    std::set<unsigned> vus;
    // insert's second is false for an ordinal already seen, so each repeated ordinal fails and is
    // printed.
    for (const auto& o : kormila_ordinals)
        EXPECT_TRUE(vus.insert(o.ordinal).second) << o.ordinal;
    EXPECT_EQ(kormila_export_name(0), nullptr);
}
