// Compiles a module's readable resource source into its resource image, written
// as C++ source that defines the image's bytes under a given name:
//   win16_rc SOURCE OUTPUT.cpp NAME
// Files named in the source are read beside it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "win16/resource_script.h"

namespace {

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) {
    // A folder or a device opens like a file but cannot be read as one.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    try {
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool ValidName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !ValidName(argv[3])) {
        std::fprintf(stderr, "usage: win16_rc SOURCE OUTPUT.cpp NAME\n");
        return 2;
    }
    std::string source_path = argv[1];
    auto source = ReadAll(source_path);
    if (!source) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string dir = source_path.substr(0, source_path.find_last_of('/') + 1);
    std::string error;
    auto entries = win16::CompileResourceScript(
        std::string(source->begin(), source->end()),
        [&](const std::string& name) { return ReadAll(dir + name); }, error);
    if (!entries) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> image = win16::WriteResourceImage(*entries);
    std::ostringstream out;
    out << "// Made by win16_rc from " << source_path << "; do not edit.\n#include <cstddef>\n\n"
        << "extern const unsigned char " << argv[3] << "[] = {";
    for (std::size_t i = 0; i < image.size(); ++i)
        out << (i % 16 ? " " : "\n    ") << unsigned(image[i]) << ",";
    out << "\n};\nextern const std::size_t " << argv[3] << "_size = sizeof " << argv[3] << ";\n";
    // Written whole under a temporary name, then renamed, so a failed run leaves no half file.
    std::string target = argv[2], temp = target + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write\n", target.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
