// The picture editor: in the host window when there is a display, headless
// otherwise; -T converts a picture into TeX instead.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/program.h"
#include "editor/tex_plotter.h"
#include "mostrel/container.h"

int main(int argc, char** argv) {
    using namespace mostrel;
    ContainerInit(ProgramFilePath(), nullptr);
    if (int status = editor::EditorLoadResources("mostrel.rsr"); status != 0)
        return status;
    // The usage text comes before any conversion and before a window opens.
    if (editor::PrintUsage(argc, argv))
        return 0;
    editor::AngleMarkKindsLoad();
    // A conversion that fails on the picture's data ends as any fatal error
    // does, with the outermost handler's message and status.
    const int converted = editor::RunOutermost(
        [](int count, char** values) {
            std::string messages;
            const int status = editor::ConvertToTex(count, values, messages);
            std::fputs(messages.c_str(), stdout);
            return status;
        },
        argc, argv);
    if (converted >= 0)
        return converted;

    host::DisplayOptions options;
    options.title = "MOSTREL";
    bool example = false;
    std::vector<std::string> arguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            options.force_headless = true;
        else if (std::strcmp(argv[i], "--example") == 0)
            example = true;
        else
            arguments.emplace_back(argv[i]);
    }
    const std::string example_file = "example.mzl";
    if (example) {
        std::string error;
        if (!editor::WriteExamplePicture(example_file, &error)) {
            std::fprintf(stderr, "mostrel: %s\n", error.c_str());
            return 1;
        }
        arguments.push_back(example_file);
    }
    auto display = host::open_display(options);
    std::string snapshot;
    if (display->headless()) {
        auto& headless = static_cast<host::HeadlessDisplay&>(*display);
        if (example) {
            editor::ScriptExample(headless);
            snapshot = "mostrel.png";
        } else {
            headless.set_quit_when_done(true);
        }
    }
    const int status = editor::EditorRun(*display, arguments, "fonts.tbl", "mostrel.hl", snapshot);
    if (status == 0 && !snapshot.empty())
        std::printf("mostrel: no display; the example %s was shown, its screen saved to %s\n",
                    example_file.c_str(), snapshot.c_str());
    return status;
}
