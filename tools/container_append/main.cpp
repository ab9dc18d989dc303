// fenolux_append PROGRAM FILE...: appends the files to the program as its
// container of files, each under its upper-cased file name (NAME=FILE to rename).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "mostrel/container.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fenolux_append PROGRAM [NAME=]FILE...\n");
        return 2;
    }
    std::vector<mostrel::ContainerMember> members;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        std::string path = arg;
        std::string name;
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            path = arg.substr(eq + 1);
        } else {
            std::size_t slash = arg.find_last_of('/');
            name = slash == std::string::npos ? arg : arg.substr(slash + 1);
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fenolux_append: cannot read %s\n", path.c_str());
            return 1;
        }
        mostrel::ContainerMember member;
        member.name = name;
        member.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(member));
    }
    std::string error;
    if (!mostrel::ContainerAppend(argv[1], members, error)) {
        std::fprintf(stderr, "fenolux_append: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
