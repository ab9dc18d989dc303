// The picture editor: in the host window when there is a display, headless
// otherwise; -T converts a picture into TeX instead.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_start.h"
#include "editor/items.h"
#include "editor/outside_programs.h"
#include "editor/program.h"
#include "editor/tex_plotter.h"
#include "host/terminal.h"
#include "mostrel/container.h"

int main(int argc, char** argv) {
    using namespace mostrel;
    // Even a run that only prints the usage or converts clears them.
    editor::RemoveChiExchangeFiles();
    // "comp.par" names where the data files the program does not carry are.
    editor::ParamFileOpen(editor::ProgramDirectory(argv[0]));
    ContainerInit(ProgramFilePath(), editor::DataDirectory().c_str());
    if (int status = editor::EditorLoadResources("mostrel.rsr"); status != 0)
        return status;
    // The usage text comes before any conversion and before a window opens.
    if (editor::PrintUsage(argc, argv))
        return 0;
    // The flags named by the arguments and "comp.par" count for a conversion too.
    editor::SetStartFlags(argc, argv);
    editor::ParamFileClose();
    editor::AngleMarkKindsLoad();
    // A conversion that fails on the picture's data ends as any fatal error
    // does, with the outermost handler's message and status, and then says
    // which file is damaged; there is no picture to save. The messages reach
    // the terminal in its own character set.
    static host::TerminalText messages(core::CodePage::Cp866);
    const int converted = editor::RunOutermost(
        [](int count, char** values) { return editor::ConvertToTex(count, values, messages); },
        argc, argv, false);
    messages.write(stdout);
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
            host::write_terminal_host(stderr, "mostrel: " + error + "\n");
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
        host::write_terminal_host(stdout, "mostrel: no display; the example " + example_file +
                                              " was shown, its screen saved to " + snapshot + "\n");
    return status;
}
