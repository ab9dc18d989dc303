/*
 * Exercises the local atom table: string atoms are reference counted and matched without case,
 * integer atoms written as "#n" or MAKEINTATOM(n) come back as n itself, and empty, over-long or
 * out-of-range requests get 0.
 */
#include <gtest/gtest.h>
#include <string>

#include "win16/kernel.h"

TEST(AtomTable, StringAtomsAreCountedAndCompareWithoutCase) {
    ATOM a = AddAtom("cercle");
    // String atoms start at 0xC000, above every integer atom.
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(AddAtom("CERCLE"), a);
    EXPECT_EQ(FindAtom("Cercle"), a);
    EXPECT_EQ(AddAtom("\xE9tiquette"), AddAtom("\xC9TIQUETTE")); // accented letters too
    char name[16];
    EXPECT_EQ(GetAtomName(a, name, sizeof name), 6u);
    EXPECT_STREQ(name, "cercle");
    EXPECT_EQ(GetAtomName(a, name, 4), 3u); // cut, still terminated
    EXPECT_STREQ(name, "cer");
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtom("cercle"), a); // one reference left
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtom("cercle"), 0);
    // Once no reference remains, DeleteAtom returns the atom itself instead of 0.
    EXPECT_EQ(DeleteAtom(a), a);
}

TEST(AtomTable, IntegerAtomsAndLimits) {
    EXPECT_EQ(AddAtom("#1234"), 1234);
    EXPECT_EQ(AddAtom(MAKEINTATOM(77)), 77);
    EXPECT_EQ(FindAtom("#77"), 77);
    char name[8];
    GetAtomName(77, name, sizeof name);
    EXPECT_STREQ(name, "#77");
    EXPECT_EQ(AddAtom(""), 0);
    // 256 characters is one too many; 255 is still accepted.
    EXPECT_EQ(AddAtom(std::string(256, 'x').c_str()), 0);
    EXPECT_NE(AddAtom(std::string(255, 'x').c_str()), 0);
    EXPECT_EQ(AddAtom(MAKEINTATOM(0xC000)), 0);
    EXPECT_EQ(GlobalFindAtom("cercle"), 0); // the global table is another table
}
