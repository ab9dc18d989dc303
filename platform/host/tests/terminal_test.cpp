#include "host/terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace host {
namespace {

// The locale of the environment, set for one case and put back after it.
class Locale {
public:
    explicit Locale(const char* value) {
        if (const char* old = std::getenv("LC_ALL"))
            old_ = old;
        ::setenv("LC_ALL", value, 1);
    }
    ~Locale() {
        if (old_.empty())
            ::unsetenv("LC_ALL");
        else
            ::setenv("LC_ALL", old_.c_str(), 1);
    }

private:
    std::string old_;
};

struct Case {
    const char* locale;
    core::CodePage page;
    const char* bytes;
    const char* shown;
};

// Code-page texts of the programs as the terminal of each locale shows them.
// "fr_FR.ISO-8859-1" is not installed here: its name alone tells the set.
TEST(Terminal, CodePageTextReachesTheTerminalInTheLocalesCharacterSet) {
    const Case cases[] = {
        {"C.UTF-8", core::CodePage::Cp866, "\x94\xa0\xa9\xab what?.mzl", "Файл what?.mzl"},
        {"C.UTF-8", core::CodePage::Cp1252,
         "SansNom n\xB0"
         "1",
         "SansNom n°1"},
        {"C", core::CodePage::Cp1252,
         "SansNom n\xB0"
         "1",
         "SansNom n?1"},
        {"POSIX", core::CodePage::Cp866, "\x94\xa0\xa9\xab OK", "???? OK"},
        {"fr_FR.ISO-8859-1", core::CodePage::Cp1252, "\xE9t\xE9 \x80", "\xE9t\xE9 ?"},
        {"ru_RU.KOI8-R", core::CodePage::Cp866, "\x94\xa0\xa9\xab", "\xe6\xc1\xca\xcc"},
    };
    for (const Case& c : cases) {
        Locale locale(c.locale);
        EXPECT_EQ(terminal_text(c.page, c.bytes), c.shown) << c.locale << " " << c.bytes;
    }
}

TEST(Terminal, HostNamesAreNotConvertedAgain) {
    {
        Locale locale("C.UTF-8");
        EXPECT_EQ(terminal_host_text("été Файл"), "été Файл");
        // A name that is no UTF-8 is shown as the system spells it.
        EXPECT_EQ(terminal_host_text("a\xE9z"), "a\xE9z");
    }
    {
        Locale locale("C");
        EXPECT_EQ(terminal_host_text("été.qvf"), "?t?.qvf");
        EXPECT_EQ(terminal_host_text("a\xE9z"), "a?z");
    }
    {
        Locale locale("fr_FR.ISO-8859-1");
        EXPECT_EQ(terminal_host_text("été Ж"), "\xE9t\xE9 ?");
    }
}

// A message of the program's text around a name: the text is converted from
// its code page, the name, already the system's spelling, is not.
TEST(Terminal, AMessageConvertsItsTextAndKeepsItsNames) {
    TerminalText message(core::CodePage::Cp866);
    message.text("\x94\xa0\xa9\xab ").name("\xc3\xa9t\xc3\xa9?.mzl").text(" \xad\xa5\n");
    EXPECT_EQ(message.held(), "\x94\xa0\xa9\xab \xc3\xa9t\xc3\xa9?.mzl \xad\xa5\n");
    {
        Locale locale("C.UTF-8");
        EXPECT_EQ(message.shown(), "Файл été?.mzl не\n");
    }
    {
        Locale locale("C");
        EXPECT_EQ(message.shown(), "???? ?t??.mzl ??\n");
    }
}

// A long name shown in part is cut between characters, never inside one.
TEST(Terminal, ANameShownInPartIsCutBetweenCharacters) {
    EXPECT_EQ(host_text_prefix("abc", 5), "abc");
    EXPECT_EQ(host_text_prefix("ab\xC3\xA9z", 3), "ab");
    EXPECT_EQ(host_text_prefix("ab\xC3\xA9z", 4), "ab\xC3\xA9");
    EXPECT_EQ(host_text_prefix("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
}

TEST(Terminal, TheLocaleIsReadFromTheEnvironmentAndTheProgramsOwnIsLeftAlone) {
    {
        Locale locale("C.UTF-8");
        EXPECT_EQ(terminal_charset(), "UTF-8");
    }
    {
        Locale locale("C");
        EXPECT_EQ(terminal_charset(), "ANSI_X3.4-1968");
    }
    EXPECT_STREQ(::setlocale(LC_CTYPE, nullptr), "C");
}

} // namespace
} // namespace host
