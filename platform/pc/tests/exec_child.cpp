// A child program for the exec tests: writes its arguments, one a line, and its
// working directory to the file named by PC_CHILD_OUT, then exits with the code
// given in PC_CHILD_EXIT, or ends by the signal given in PC_CHILD_SIGNAL. With
// PC_CHILD_PARENT_SIGNAL it first sends that signal to its parent, as a key
// typed in the terminal reaches both.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("PC_CHILD_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, "%s\n", argv[i]);
            char cwd[4096];
            std::fprintf(f, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
            std::fclose(f);
        }
    }
    if (const char* sig = std::getenv("PC_CHILD_PARENT_SIGNAL"))
        ::kill(::getppid(), std::atoi(sig));
    if (const char* sig = std::getenv("PC_CHILD_SIGNAL"))
        std::raise(std::atoi(sig));
    const char* code = std::getenv("PC_CHILD_EXIT");
    return code ? std::atoi(code) : 0;
}
