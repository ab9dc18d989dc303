// Builds the engine's string table from its readable source: reads lines
// "number<TAB>text" (UTF-8, "\n" a line feed, "\\" a backslash, "#" lines and
// blank lines ignored) and writes a C++ file holding the texts in code page 1252,
// sorted by number. Any fault in the source stops the build with its line number.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "core/codepage.h"

namespace {

int fail(const std::string& file, int line, const std::string& why) {
    std::cerr << file << ":" << line << ": " << why << "\n";
    return 1;
}

std::string cxx_literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_string_table SOURCE OUTPUT\n";
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return fail(source, 0, "cannot be read");
    std::map<unsigned long, std::string> table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            return fail(source, number, "expected a number, a tab and the text");
        unsigned long id = 0;
        for (std::size_t i = 0; i < tab; ++i) {
            if (line[i] < '0' || line[i] > '9')
                return fail(source, number, "the string number is not a number");
            id = id * 10 + static_cast<unsigned long>(line[i] - '0');
            if (id > 65535)
                return fail(source, number, "the string number is above 65535");
        }
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] != '\\') {
                text += line[i];
                continue;
            }
            if (++i == line.size())
                return fail(source, number, "a backslash ends the line");
            if (line[i] == 'n')
                text += '\n';
            else if (line[i] == '\\')
                text += '\\';
            else
                return fail(source, number, "unknown escape");
        }
        auto bytes = core::from_utf8(core::CodePage::Cp1252, text);
        if (!bytes)
            return fail(source, number,
                        "text is not UTF-8 or has a character outside code page 1252");
        if (bytes->size() > 255)
            return fail(source, number, "text is longer than 255 bytes");
        if (!table.emplace(id, *bytes).second)
            return fail(source, number, "string number given twice");
    }
    std::ostringstream out;
    out << "// Generated from strings.txt by make_string_table; do not edit.\n"
        << "#include \"string_table.h\"\n\nnamespace kormila {\n\n"
        << "const EntreeChaine kTableChaines[] = {\n";
    for (const auto& [id, bytes] : table)
        out << "    {" << id << ", " << cxx_literal(bytes) << ", " << bytes.size() << "},\n";
    out << "};\n\nconst std::size_t kNombreChaines = " << table.size()
        << ";\n\n} // namespace kormila\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : fail(argv[2], 0, "cannot be written");
}
