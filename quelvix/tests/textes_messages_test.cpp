// Every message the engine or the program can show has its text: the numbers
// named in their sources are looked up in the two string tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kSources = QUELVIX_SOURCES;

std::string Lit(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The code without its comments and string literals.
std::string Code(const fs::path& p) {
    std::string s = Lit(p);
    s = std::regex_replace(s, std::regex(R"(//[^\n]*)"), "");
    s = std::regex_replace(s, std::regex(R"(/\*[\s\S]*?\*/)"), "");
    s = std::regex_replace(s, std::regex(R"("(\\.|[^"\\\n])*")"), "\"\"");
    return s;
}

std::set<int> NumerosDeTable(const fs::path& p, const std::regex& ligne) {
    std::set<int> r;
    const std::string s = Lit(p);
    for (std::sregex_iterator i(s.begin(), s.end(), ligne), fin; i != fin; ++i)
        r.insert(std::stoi((*i)[1]));
    return r;
}

// Numbers in [bas, haut] written in the module's code (tests left out), with
// the file that names each.
std::map<int, std::string> Numeros(const fs::path& dossier, int bas, int haut) {
    std::map<int, std::string> r;
    const std::regex nombre(R"((^|[^\w.])([1-9]\d{2,4})(?![\w.]))");
    for (const auto& e : fs::recursive_directory_iterator(dossier)) {
        const fs::path& p = e.path();
        if (p.string().find("/tests/") != std::string::npos ||
            (p.extension() != ".cpp" && p.extension() != ".h"))
            continue;
        const std::string s = Code(p);
        for (std::sregex_iterator i(s.begin(), s.end(), nombre), fin; i != fin; ++i) {
            const int n = std::stoi((*i)[2]);
            if (n >= bas && n <= haut)
                r.emplace(n, p.filename().string());
        }
    }
    return r;
}

TEST(TextesMessages, EveryEngineErrorHasItsText) {
    const auto table =
        NumerosDeTable(kSources / "kormila/resources/strings.txt", std::regex(R"((?:^|\n)(\d+)\t)"));
    // Numbers in these ranges that are thresholds or markers, never shown.
    const std::set<int> pasMessages = {
        516, // errors above it stop an analysis
        518, // a creation refused and already reported
        644, // the line "Description de l'interface", handled as a comment
    };
    // Why an object is invalid, then definition and line errors.
    for (auto [bas, haut] : {std::pair{416, 459}, std::pair{515, 701}})
        for (const auto& [n, fichier] : Numeros(kSources / "kormila", bas, haut))
            if (!pasMessages.count(n)) {
                EXPECT_TRUE(table.count(n)) << "no text for message " << n << " of " << fichier;
            }
}

TEST(TextesMessages, EveryMessageOfTheProgramHasItsText) {
    const auto table = NumerosDeTable(kSources / "quelvix/resources/quelvix.rc",
                                      std::regex(R"(\n\s+(\d+) ")"));
    for (const auto& [n, fichier] : Numeros(kSources / "quelvix", 6000, 6399))
        EXPECT_TRUE(table.count(n)) << "no text for message " << n << " of " << fichier;
}

} // namespace
