// The picture editor. For now it offers the conversion of a picture into TeX.
#include <cstdio>
#include <string>

#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/tex_plotter.h"
#include "mostrel/container.h"

int main(int argc, char** argv) {
    using namespace mostrel;
    ContainerInit(ProgramFilePath(), nullptr);
    if (int status = editor::EditorLoadResources("mostrel.rsr"); status != 0)
        return status;
    editor::AngleMarkKindsLoad();
    std::string messages;
    int status = editor::ConvertToTex(argc, argv, messages);
    std::fputs(messages.c_str(), stdout);
    if (status >= 0)
        return status;
    std::fputs("mostrel -T picture[.mzl] [output[.tex]]\n", stdout);
    return 0;
}
