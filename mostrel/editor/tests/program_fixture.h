#pragma once
// The editor as a program on the headless twin, in a folder of its own with
// the shipped resources, its boxes answered as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "editor/editor_start.h"
#include "editor/program.h"
#include "host/headless_display.h"
#include "mostrel/cell_buffer.h"
#include "mostrel/display.h"
#include "mostrel/pc_machine.h"
#include "mostrel/prompt.h"
#include "mostrel/resource.h"
#include "mostrel/text_window.h"
#include "mostrel/window.h"
#include "pc/machine.h"
#include "test_files.h"

namespace mostrel::editor::testing {

// The headless twin's script behind a display that is not headless itself
// (the machine would take that for the headless twin), with a look at the
// program before each poll.
class ScriptedDisplay : public host::Display {
public:
    bool headless() const override { return false; }
    void set_title(std::string_view utf8) override { script.set_title(utf8); }
    const std::string& title() const override { return script.title(); }
    bool capture(host::FrameBuffer& out) override {
        out = frame();
        return true;
    }
    void tone(unsigned, unsigned) override {}
    host::Clock& clock() override { return script.clock(); }

    host::HeadlessDisplay script;

protected:
    virtual void BeforePoll() = 0;
    bool next_event(host::Event& event) override {
        BeforePoll();
        return script.poll_event(event);
    }
    bool wait_next_event(host::Event& event, std::uint32_t timeout_ms) override {
        BeforePoll();
        return script.wait_event(event, timeout_ms);
    }
    void show(const host::PixelRect&) override {}
};

// The headless twin with the program's boxes answered: while an error box is
// open its text is noted and the box answered with Enter; when the script has
// run out, a hook may add more input once (and the run then ends with it).
class AnsweringDisplay : public ScriptedDisplay {
public:
    bool input_exhausted() const override { return script.input_exhausted(); }

    std::vector<std::string> errors; // the texts of the error boxes shown
    std::string shot;                // a PNG of the first error box, when named
    std::function<void(host::HeadlessDisplay&)> when_done;

protected:
    void BeforePoll() override {
        Control* desktop = mostrel::Display();
        Window* box = desktop ? WinFindByName(desktop, "ErrCon") : nullptr;
        // A later box may take the place of one that has gone.
        if (!box)
            answered_ = nullptr;
        if (box && box != answered_) {
            answered_ = box;
            auto* menu = box->AsControl() ? WinFindByClass(box->AsControl(), "QuickMenu") : nullptr;
            auto* cells = menu ? dynamic_cast<Text*>(menu) : nullptr;
            std::string text(80, ' ');
            if (cells && cells->buffer)
                text.resize(
                    std::size_t(std::max(0, CellRead(*cells->buffer, 0, 1, text.data(), 80))));
            const auto first = text.find_first_not_of(' ');
            text = first == std::string::npos
                       ? ""
                       : text.substr(first, text.find_last_not_of(' ') + 1 - first);
            errors.push_back(core::to_utf8(core::CodePage::Cp866, text));
            if (!shot.empty() && errors.size() == 1)
                Pc().write_snapshot(shot);
            script.key(host::scan::Enter);
        }
        if (script.script_done() && when_done) {
            auto hook = std::move(when_done);
            when_done = nullptr;
            hook(script);
        }
        if (script.script_done())
            script.set_quit_when_done(true);
    }

private:
    Window* answered_ = nullptr;
};

class ProgramTest : public ::testing::Test {
protected:
    // Each run in a folder of its own, with its own settings and state folders
    // there, never the tester's.
    void SetUp() override {
        dir = mostrel::testing::ScratchDir("editor_program");
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        LoadResources();
        picture = (dir / "example.mzl").string();
        std::filesystem::copy_file(MOSTREL_EXAMPLE, picture);
    }
    void TearDown() override { std::filesystem::current_path(cwd); }
    // As the program does at its start: the resources, then the user's.
    static void LoadResources() {
        ASSERT_EQ(EditorLoadResources(MOSTREL_RSR), 0);
        RsrCacheReset();
    }
    // "TeX and view" (Alt-F2) in a run on the picture, from another current
    // folder when one is named: the texts of the error boxes it showed.
    std::vector<std::string> TexAndView(const std::string& on,
                                        const std::filesystem::path& from = {}) {
        LoadResources();
        AnsweringDisplay display;
        display.script.wait(100);
        if (!from.empty())
            display.script.call([&] { std::filesystem::current_path(from); });
        display.script.key_press(host::scan::LeftAlt);
        display.script.key(host::scan::F2);
        display.script.key_release(host::scan::LeftAlt);
        display.script.wait(300);
        if (!from.empty())
            display.script.call([&] { std::filesystem::current_path(dir); });
        EXPECT_EQ(EditorRun(display, {"mostrel", on}, FENOLUX_FONTS_TBL, MOSTREL_HLP, ""), 0);
        return display.errors;
    }
    std::filesystem::path dir, cwd;
    std::string picture;
};

// With the keys a user presses, in order, and checks made between them.
class ScriptedProgramTest : public ProgramTest {
protected:
    // A key with a modifier held, let go a little later.
    static void With(host::HeadlessDisplay& script, std::uint16_t held, std::uint16_t key) {
        script.wait(200);
        script.key_press(held);
        script.key(key);
        script.wait(100);
        script.key_release(held);
    }
    // Every item selected and deleted: the picture is changed.
    static void Change(host::HeadlessDisplay& script) {
        With(script, host::scan::LeftCtrl, host::scan::A);
        script.wait(100);
        script.key(host::scan::Delete);
        script.wait(200);
    }
    void Shot(host::HeadlessDisplay& script, const std::string& name) {
        script.call([this, name] { Pc().write_snapshot((dir / name).string()); });
    }
    // The program on the pictures named.
    int Run(AnsweringDisplay& display, std::vector<std::string> args) {
        args.insert(args.begin(), "mostrel");
        return EditorRun(display, args, FENOLUX_FONTS_TBL, MOSTREL_HLP, "");
    }
    // The title of the save question while it is open, else empty.
    static std::string QuestionTitle() {
        Window* q = WinFindByName(Display(), "FileSave");
        auto* t = q && q->AsControl() ? dynamic_cast<Text*>(WinFindByName(q->AsControl(), "Title"))
                                      : nullptr;
        if (!t || !t->buffer)
            return {};
        std::string cells(std::size_t(t->buffer->width()), ' ');
        CellRead(*t->buffer, 0, 0, cells.data(), t->buffer->width());
        return core::to_utf8(core::CodePage::Cp866, cells);
    }
    static std::string PromptText() {
        Prompt* p = PromptLine();
        if (!p || !p->buffer)
            return {};
        std::string line(std::size_t(p->buffer->width()), ' ');
        CellRead(*p->buffer, 0, 0, line.data(), p->buffer->width());
        // The prompt line centres its text.
        line.erase(line.find_last_not_of(' ') + 1);
        line.erase(0, line.find_first_not_of(' '));
        return core::to_utf8(core::CodePage::Cp866, line);
    }
};

} // namespace mostrel::editor::testing
