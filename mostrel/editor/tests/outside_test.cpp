// Outside programs and the word processor's exchange document, with small
// stand-in scripts as the programs: "comp.par" lookups, the settings, the
// child's environment and exit status, and text round trips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "device_fixture.h"
#include "editor/file_selector.h"
#include "editor/outside_programs.h"
#include "editor/word_exchange.h"
#include "mostrel/attr_text.h"
#include "mostrel/resource.h"
#include "test_files.h"

namespace mostrel::editor {
namespace {

namespace fs = std::filesystem;
using mostrel::testing::ReadBytes;
using mostrel::testing::ScratchDir;

// The DOS name of a host path with the machine's drive C: at the root.
std::string Dos(const fs::path& host) {
    std::string s = "C:" + host.string();
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

fs::path Script(const fs::path& dir, const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    WriteText(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::FILE* ParamFile(const fs::path& dir, const std::string& text) {
    WriteText(dir / "comp.par", text);
    return std::fopen((dir / "comp.par").c_str(), "r");
}

TEST(ParamFileTest, KeysAndValues) {
    std::FILE* f =
        ParamFile(ScratchDir("outside"),
                  "PICTURES x\npict lower\nPICT   C:\\DRAW   \nEMPTY\nKEY1\tMONO\nPICT other\n"
                  "LONG " +
                      std::string(60, 'a') + "\nbbb y\n");
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* key;
        std::optional<std::string> value;
    } cases[] = {{"PICT", "C:\\DRAW"},
                 {"pict", "lower"}, // keys are told apart by case
                 {"PICTURE", std::nullopt},
                 {"EMPTY", ""},
                 {"KEY1", "MONO"},
                 {"MISSING", std::nullopt},
                 // A long line is one line: its value whole, its end no key.
                 {"LONG", std::string(60, 'a')},
                 {"aaaaaaaaaaa", std::nullopt},
                 {"bbb", "y"}};
    for (const auto& c : cases)
        EXPECT_EQ(ParamFileLookup(f, c.key), c.value) << c.key;
    std::fclose(f);
    ParamFileClose();
    std::string kept = "kept";
    EXPECT_EQ(ParamGet(kept, "PICT"), 0); // no file open: nothing changes
    EXPECT_EQ(kept, "kept");
}

class OutsideTest : public mostrel::testing::DeviceTest {
protected:
    void SetUp() override {
        dir = ScratchDir("outside");
        saved_cwd = fs::current_path();
        fs::current_path(dir); // "000.chi" and the children's directory
        fs::create_directory(dir / "bin");
        pc::MachineOptions options;
        options.dos.environment = std::vector<std::string>{
            "PATH=" + Dos(dir / "bin") + ";.", "Prompt=$p$g", "COMSPEC=" + Dos(dir / "shell.sh")};
        StartMachine("flag CHI_DIR 0\nflag TRF_DIR 0\nflag GRI_DIR 0\n"
                     "TRANSFER String s \"Transfer  \"\nUser ToDos s \"Type exit\"\n",
                     options);
    }
    void TearDown() override {
        ParamFileClose();
        ChiTablesFree();
        Outside() = OutsideSettings{};
        fs::current_path(saved_cwd);
        DeviceTest::TearDown();
    }
    static bool Flag(const char* name) { return CondTest(CondFind(name)) != 0; }

    fs::path dir, saved_cwd;
};

TEST_F(OutsideTest, SettingsFromTheParameterFile) {
    Script(dir / "bin", "nc", "exit 0");
    Script(dir, "nc", "exit 0"); // in the current directory only: never taken
    Script(dir, "chi.sh", "exit 0");
    fs::create_directory(dir / "graph");
    // Names relative to the current directory.
    WriteText(dir / "comp.par",
              "CHI chi.sh\nTRANSFER \"Norton\" nc\nGRAPH graph\\\nCHIFILES C:\\CHI\n");
    ASSERT_TRUE(ParamFileOpen(""));
    ChiSetup();
    const OutsideSettings& s = Outside();
    EXPECT_EQ(s.comspec, Dos(dir / "shell.sh"));
    EXPECT_EQ(s.dos_message, "Type exit");
    EXPECT_EQ(s.chi, "chi.sh");
    EXPECT_EQ(s.transfer, Dos(dir / "bin") + "\\nc");
    EXPECT_EQ(s.transfer_label, "Norton    ");
    EXPECT_EQ(s.graph, ""); // no menu program there
    EXPECT_TRUE(Flag("CHI_DIR"));
    EXPECT_TRUE(Flag("TRF_DIR"));
    EXPECT_FALSE(Flag("GRI_DIR"));
    EXPECT_EQ(s.environment, std::vector<std::string>{"CHIFILES=C:\\CHI"});

    // A graphics directory with its menu program; a transfer value without quotes.
    WriteText(dir / "graph" / "newmenu.exe", "");
    WriteText(dir / "comp.par", "CHI C:\\none\\cw.exe\nTRANSFER nc\nGRAPH graph\n");
    ASSERT_TRUE(ParamFileOpen(""));
    ChiSetup();
    EXPECT_EQ(Outside().chi, "");
    EXPECT_EQ(Outside().transfer, "");
    EXPECT_EQ(Outside().transfer_label, "          ");
    EXPECT_EQ(Outside().graph, "graph");
    EXPECT_FALSE(Flag("CHI_DIR"));
    EXPECT_TRUE(Flag("GRI_DIR"));
}

TEST_F(OutsideTest, ChildEnvironmentAndExitStatus) {
    Outside().environment = {"CHIFILES=C:\\CHI"};
    EXPECT_EQ(PromptEntry(), "PROMPT=(mostrel)$p$g");
    const auto env = ChildEnvironment(PromptEntry());
    EXPECT_EQ(env,
              (std::vector<std::string>{"PATH=" + Dos(dir / "bin") + ";.", "PROMPT=(mostrel)$p$g",
                                        "COMSPEC=" + Dos(dir / "shell.sh"), "CHIFILES=C:\\CHI"}));

    // The shell: its prompt names the editor, it runs in the given directory,
    // and the editor's directory is current again afterwards.
    Script(dir, "shell.sh",
           "echo \"$PROMPT|$CHIFILES|$(pwd)|$*\" > \"" + (dir / "seen").string() + "\"; exit 3");
    fs::create_directory(dir / "sub");
    const auto before = DosDriveDirectory(0);
    EXPECT_EQ(RunProgram(Dos(dir / "shell.sh"), Dos(dir / "sub"), "a \"b c\"", "r"), 3);
    std::ifstream seen(dir / "seen");
    std::string line;
    std::getline(seen, line);
    EXPECT_EQ(line, "(mostrel)$p$g|C:\\CHI|" + (dir / "sub").string() + "|a b c");
    EXPECT_EQ(DosDriveDirectory(0), before);
    EXPECT_EQ(RunProgram(Dos(dir / "missing.sh"), "", "", ""), -1);

    struct Case {
        std::int32_t status;
        int result;
        const char* message;
    } cases[] = {{0x0005, 5, nullptr},     {0x0100, 0, nullptr},   {0x0200, -1, "BadExit"},
                 {0x0300, -1, "Rezident"}, {1024, -1, "UnknExit"}, {-1, -1, nullptr},
                 {0x00FF, 255, nullptr},   {0x0105, 0, nullptr},   {0x03FF, -1, "Rezident"},
                 {0xFFFE, -1, "UnknExit"}};
    for (const auto& c : cases) {
        const char* message = "?";
        EXPECT_EQ(ProgramResult(c.status, &message), c.result) << c.status;
        EXPECT_STREQ(message, c.message) << c.status;
    }
}

// Lines of "comp.par" that do or do not give a key its value.
TEST(ParamFileTest, LinesAsWritten) {
    const auto dir = ScratchDir("outside_lines");
    const struct {
        const char* what;
        std::string file;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"a blank before the key", " PICT x\n", "PICT", std::nullopt},
        {"a longer key is another key", "PICT1 a.mzl\n", "PICT", std::nullopt},
        {"the longer key itself", "PICT1 a.mzl\n", "PICT1", "a.mzl"},
        {"blanks inside the value stay", "PICT My Pictures  \n", "PICT", "My Pictures"},
        {"a carriage return ends the value", "PICT C:\\DRAW\r\n", "PICT", "C:\\DRAW"},
        {"the key and blanks only", "PICT   \nPICT y\n", "PICT", ""},
        {"the key alone at the end of the file", "X 1\nPICT", "PICT", std::nullopt},
        {"the next line is never the value", "PICT\nKEY1 CGA\n", "PICT", ""},
    };
    for (const auto& c : cases) {
        std::FILE* f = ParamFile(dir, c.file);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ParamFileLookup(f, c.key), c.value) << c.what;
        std::fclose(f);
    }
}

// The outside-program settings from "comp.par" and what the children get,
// each case from a fresh start of the settings.
TEST_F(OutsideTest, SettingsAndChildrenAsWritten) {
    Script(dir / "bin", "nc", "exit 0");
    Script(dir / "bin", "cw.exe", "exit 0");
    Script(dir, "mc", "exit 0");
    fs::create_directory(dir / "graph");
    Script(dir / "graph", "newmenu.exe",
           "echo \"$(pwd)|$#\" > \"" + (dir / "menu_seen").string() + "\"");
    Script(dir, "probe.sh",
           "echo \"$(pwd)|$#|$1|$CHIFILES|${PROMPT-none}\" > \"" + (dir / "seen").string() + "\"");
    auto setup = [&](const std::string& par) {
        WriteText(dir / "comp.par", par);
        EXPECT_TRUE(ParamFileOpen(""));
        ChiSetup();
        const OutsideSettings& s = Outside();
        return "chi=" + s.chi + " transfer=" + s.transfer + " label=[" + s.transfer_label +
               "] graph=" + s.graph + " flags=" + std::to_string(Flag("CHI_DIR")) +
               std::to_string(Flag("TRF_DIR")) + std::to_string(Flag("GRI_DIR"));
    };
    const std::string cw = Dos(dir / "bin") + "\\cw.exe";
    const std::string nc = Dos(dir / "bin") + "\\nc";
    const struct {
        const char* what;
        std::string par;
        std::string expected;
    } cases[] = {
        {"nothing configured: the word processor from the PATH", "",
         "chi=" + cw + " transfer= label=[          ] graph= flags=100"},
        {"a label longer than the menu's", "TRANSFER \"Norton Commander 5\" nc\n",
         "chi=" + cw + " transfer=" + nc + " label=[Norton Com] graph= flags=110"},
        {"a program named with its folder is taken as named",
         "TRANSFER \"X\"    " + Dos(dir / "mc") + "\n",
         "chi=" + cw + " transfer=" + Dos(dir / "mc") + " label=[X         ] graph= flags=110"},
        {"a named program that is not there", "TRANSFER \"X\" " + Dos(dir / "none") + "\n",
         "chi=" + cw + " transfer= label=[          ] graph= flags=100"},
        {"the rest of the value is one program name", "TRANSFER \"X\" nc -a\n",
         "chi=" + cw + " transfer= label=[          ] graph= flags=100"},
        {"no closing quote", "TRANSFER \"Norton nc\n",
         "chi=" + cw + " transfer= label=[          ] graph= flags=100"},
        {"a label and no program", "TRANSFER \"Norton\"\n",
         "chi=" + cw + " transfer= label=[          ] graph= flags=100"},
        {"a program named with its drive is taken as named", "TRANSFER \"X\" C:mc\n",
         "chi=" + cw + " transfer=C:mc label=[X         ] graph= flags=110"},
        {"a word-processor value that is no file name",
         "CHI " + Dos(dir / "bin") + "\\cw.exe; rm x\n",
         "chi= transfer= label=[          ] graph= flags=000"},
        {"a graphics folder with its menu program, trailing backslash",
         "GRAPH " + Dos(dir / "graph") + "\\\n",
         "chi=" + cw + " transfer= label=[          ] graph=" + Dos(dir / "graph") + " flags=101"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setup(c.par), c.expected) << c.what;

    // The graphics package's menu program runs in its own folder, without arguments.
    setup("GRAPH " + Dos(dir / "graph") + "\n");
    const auto before = DosDriveDirectory(0);
    RunNewMenu();
    std::ifstream menu(dir / "graph" / ".." / "menu_seen");
    std::string line;
    std::getline(menu, line);
    EXPECT_EQ(line, (dir / "graph").string() + "|0");
    EXPECT_EQ(DosDriveDirectory(0), before);

    // The word processor: the current folder, no argument, and its key "r"
    // waiting in the keyboard while it runs, none after.
    setup("CHI " + Dos(dir / "probe.sh") + "\nCHIFILES $HOME/$(id)\n");
    std::string waiting;
    Pc().dos().before_child = [&] {
        if (const auto key = Pc().keyboard().peek())
            waiting = std::string(1, char(*key & 0xFF));
    };
    CmdToChi();
    Pc().dos().before_child = nullptr;
    EXPECT_EQ(waiting, "r");
    EXPECT_FALSE(Pc().keyboard().peek().has_value());
    std::ifstream seen(dir / "seen");
    std::getline(seen, line);
    EXPECT_EQ(line, dir.string() + "|0||$HOME/$(id)|(mostrel)$p$g");

    // The transfer program: no arguments, no keys, the current folder, and
    // no text before it; the shell gets its text and a line end first.
    setup("TRANSFER \"Probe\" " + Dos(dir / "probe.sh") + "\n");
    Outside().comspec = Dos(dir / "mc");
    ::testing::internal::CaptureStdout();
    CmdToNc();
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::CaptureStdout();
    CmdToDos();
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Type exit\n");
    std::ifstream transfer_seen(dir / "seen");
    std::getline(transfer_seen, line);
    EXPECT_EQ(line, dir.string() + "|0|||(mostrel)$p$g");

    // Without a word processor anywhere its command is not offered.
    fs::remove(dir / "bin" / "cw.exe");
    EXPECT_EQ(setup(""), "chi= transfer= label=[          ] graph= flags=000");
}

// A graphics package at the root of another drive runs there, and the
// editor's drive and folder are current again afterwards.
TEST_F(OutsideTest, ProgramsOnAnotherDrive) {
    fs::create_directories(dir / "d" / "sub");
    for (const char* at : {"", "sub"})
        Script(dir / "d" / at, "newmenu.exe",
               std::string("echo \"") + at + "|$(pwd)\" > \"" + (dir / "menu_seen").string() +
                   "\"");
    pc::MachineOptions options;
    options.dos.drives[3] = (dir / "d").string();
    options.dos.environment = std::vector<std::string>{"PATH=" + Dos(dir / "bin")};
    StartMachine("flag GRI_DIR 0\n", options);
    const int drive = DosCurrentDrive();
    const auto folder = DosDriveDirectory(0);
    const struct {
        const char* graph;
        const char* kept;
        std::string ran;
    } cases[] = {
        {"D:\\sub\\", "D:\\sub", "sub|" + (dir / "d" / "sub").string()},
        // The root stays the root: "D:" alone is the drive's current folder.
        {"D:\\", "D:\\", "|" + (dir / "d").string()},
        {"D:", "D:\\", "|" + (dir / "d").string()},
    };
    for (const auto& c : cases) {
        WriteText(dir / "comp.par", std::string("GRAPH ") + c.graph + "\n");
        ASSERT_TRUE(ParamFileOpen(""));
        ChiSetup();
        EXPECT_EQ(Outside().graph, c.kept);
        EXPECT_TRUE(Flag("GRI_DIR")) << c.graph;
        fs::remove(dir / "menu_seen");
        RunNewMenu();
        std::ifstream seen(dir / "menu_seen");
        std::string line;
        std::getline(seen, line);
        EXPECT_EQ(line, c.ran) << c.graph;
        EXPECT_EQ(DosCurrentDrive(), drive);
        EXPECT_EQ(DosDriveDirectory(0), folder);
    }
}

// The swap file is made in TMP for the child and removed after it; where
// none can be made, nothing runs.
TEST_F(OutsideTest, SwapFileAroundTheChild) {
    fs::create_directory(dir / "tmp");
    Script(dir, "child.sh", "echo ran > \"" + (dir / "ran").string() + "\"");
    const struct {
        std::string tmp;
        int result;
        bool ran;
    } cases[] = {
        {Dos(dir / "tmp"), 0, true},
        {Dos(dir / "no" / "such"), -1, false},
    };
    for (const auto& c : cases) {
        pc::MachineOptions options;
        options.dos.environment = std::vector<std::string>{"TMP=" + c.tmp};
        StartMachine("", options);
        fs::remove(dir / "ran");
        std::size_t swap_files = 0;
        Pc().dos().before_child = [&] {
            swap_files = std::size_t(std::distance(fs::directory_iterator(dir / "tmp"), {}));
        };
        EXPECT_EQ(RunProgram(Dos(dir / "child.sh"), "", "", ""), c.result) << c.tmp;
        Pc().dos().before_child = nullptr;
        EXPECT_EQ(fs::exists(dir / "ran"), c.ran) << c.tmp;
        EXPECT_EQ(swap_files, c.ran ? 1u : 0u) << c.tmp;
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << c.tmp;
    }
}

// Without COMSPEC the command interpreter is the user's own shell, else a
// standard one; the shell command then runs it.
TEST_F(OutsideTest, TheShellWithoutComspec) {
    const fs::path shell =
        Script(dir, "my shell", "echo ran > \"" + (dir / "shell_ran").string() + "\"");
    const struct {
        std::vector<std::string> environment;
        std::string comspec;
    } cases[] = {
        {{"COMSPEC=C:\\x.com", "SHELL=" + shell.string()}, "C:\\x.com"},
        {{"SHELL=" + shell.string()}, Dos(shell)},
        {{"A=1"}, Dos(fs::weakly_canonical("/bin/sh"))},
    };
    for (const auto& c : cases) {
        pc::MachineOptions options;
        options.dos.environment = c.environment;
        StartMachine("", options);
        ChiSetup();
        EXPECT_EQ(Outside().comspec, c.comspec) << c.environment.front();
    }
    StartMachine("", [&] {
        pc::MachineOptions options;
        options.dos.environment = std::vector<std::string>{"SHELL=" + shell.string()};
        return options;
    }());
    ChiSetup();
    CmdToDos();
    EXPECT_TRUE(fs::exists(dir / "shell_ran"));
}

// The prompt entry of a child's environment: every one replaced, none added.
TEST_F(OutsideTest, ChildPromptEntries) {
    const std::string prompt = PromptEntry();
    const struct {
        std::vector<std::string> environment;
        std::vector<std::string> child;
    } cases[] = {
        {{"A=1", "B=2"}, {"A=1", "B=2"}},
        {{"PROMPT=$p$g", "A=1", "prompt=x"}, {prompt, "A=1", prompt}},
        {{"PROMPTX=1"}, {"PROMPTX=1"}},
    };
    for (const auto& c : cases) {
        pc::MachineOptions options;
        options.dos.environment = c.environment;
        StartMachine("", options);
        EXPECT_EQ(ChildEnvironment(prompt), c.child) << c.environment.front();
    }
    // The editor's own name, without its folder and extension, in lower case.
    const struct {
        const char* program;
        const char* prompt;
    } names[] = {
        {"C:\\MOST\\MOSTREL.EXE", "PROMPT=(mostrel)$p$g"},
        {"A:\\X\\Mostrel2.EXE", "PROMPT=(mostrel2)$p$g"},
    };
    for (const auto& n : names) {
        pc::MachineOptions options;
        options.dos.program_path = n.program;
        StartMachine("", options);
        EXPECT_EQ(PromptEntry(), n.prompt) << n.program;
    }
}

// What the status of a real child becomes.
TEST_F(OutsideTest, ChildStatusAsWritten) {
    const struct {
        const char* body;
        int result;
    } cases[] = {
        {"exit 0", 0}, {"exit 255", 255}, {"kill -INT $$", 0}, // as Ctrl-Break
    };
    for (const auto& c : cases) {
        Script(dir, "child.sh", c.body);
        EXPECT_EQ(RunProgram(Dos(dir / "child.sh"), "", "", ""), c.result) << c.body;
    }
}

std::string Switch(int attr) {
    return std::string(1, char(kAttrSwitch[std::size_t(attr)]));
}

class ChiTest : public OutsideTest {
protected:
    void SetUp() override {
        OutsideTest::SetUp();
        mostrel::testing::WriteBytes(dir / "chi.tbl", ChiTableFile());
        ASSERT_EQ(ChiTablesLoad((dir / "chi.tbl").c_str()), 0);
        const auto file = ChiTableFile();
        preamble.assign(file.begin() + 28 + 6 + 14 * 188 + 20 * 188, file.end());
    }
    std::string preamble;
};

TEST_F(ChiTest, DocumentBytes) {
    const std::string tail = "\r\n\\+\r\n\\,\r\n\\-\r\n\\=";
    EXPECT_EQ(preamble.substr(preamble.size() - 4), "\\=\r\n");
    struct Case {
        std::string text, body;
    } cases[] = {
        {"ab", "\\+\r\n\\1ab"},
        {Switch(8) + "ab", "\\+\r\nab"},       // Greek is font 14: no key
        {"a\\b", "\\+\r\n\\1a\\\\b"},          // a backslash doubled
        {Switch(4) + "A#", "\\+\r\n\\2F\\1#"}, // Russian, # in the plain font
        {"a\nb", "\\+\r\n\\1a\r\n\\1b"},       // each line starts in font 14
        {"\xDA"
         "a",
         "\\+\\1a\r\n"}, // a top mark: no "\+" line
        {"\xC0"
         "a",
         "\\+\r\n\r\n\\-\\1a"},
        {"\xB0\xFB\xF6", "\\+\r\n\\ \\,\\^"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChiDocumentText(c.text.c_str()), preamble + c.body + tail) << c.text;

    // Without tables only the end of the header is written.
    ChiTablesFree();
    EXPECT_EQ(ChiTablesLoad((dir / "none.tbl").c_str()), -1);
    auto cut = ChiTableFile();
    cut.resize(28 + 6 + 100);
    mostrel::testing::WriteBytes(dir / "cut.tbl", cut);
    EXPECT_EQ(ChiTablesLoad((dir / "cut.tbl").c_str()), -4);
    EXPECT_FALSE(ChiTablesLoaded());
}

TEST_F(ChiTest, TextsReadBack) {
    struct Case {
        std::string text, back;
    } cases[] = {
        {"ab", "\xCD"
               "ab"},
        {"a\\b", "\xCD"
                 "a\\b"},
        {Switch(4) + "Ab" + Switch(6) + "c", "\xCD" + Switch(4) + "Ab" + Switch(6) + "c"},
        {Switch(8) + "xy\n" + Switch(3) + "z", "\xCD" + Switch(8) + "xy\n\xCD" + Switch(3) + "z"},
        {"\xB0", "\xCD\xB0"}, // a special character shows: it is text
        {"\xC0", "\xCDNo text!"}, // a mark alone is none
        {"1" + Switch(5) + "2", "\xCD"
                                "12"}, // digits of Russian fonts read as plain
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChiReadDocument(ChiDocumentText(c.text.c_str())), c.back) << c.text;
    // A document without the header's end is read from its start; lines
    // before the first printable one and blanks after the last one go.
    EXPECT_EQ(ChiReadDocument("\\+\r\n\r\n\\1Hi  \r\n\r\n"), "\xCD"
                                                             "Hi");
}

// Reading back stops once the text passes 19,700 bytes: a text of 15,000
// letters comes back whole, a longer one cut just past that size.
TEST_F(ChiTest, LongTextsReadBackToTheirSizeLimit) {
    // Lines of 99 letters; read back, each begins with the line mark.
    auto lines = [](int n, const char* mark) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += mark + std::string(99, char('a' + i % 26)) + (i + 1 < n ? "\n" : "");
        return text;
    };
    const std::string whole = lines(150, "");
    EXPECT_EQ(ChiReadDocument(ChiDocumentText(whole.c_str())), lines(150, "\xCD"));
    const std::string longer = lines(300, "");
    const std::string back = ChiReadDocument(ChiDocumentText(longer.c_str()));
    EXPECT_GT(back.size(), 19700u);
    EXPECT_LT(back.size(), 19700u + 200);
    EXPECT_EQ(lines(300, "\xCD").substr(0, back.size()), back);
}

TEST_F(ChiTest, RoundTripThroughTheStandIn) {
    Script(dir, "chi.sh", "/usr/bin/sed -i 's/ab/xy/' \"$1\"");
    Outside().chi = Dos(dir / "chi.sh");
    std::string text = "ab" + Switch(2) + "c";
    const std::string written = ChiDocumentText(text.c_str());
    ASSERT_EQ(ChiExchange(text), 1);
    EXPECT_EQ(text, "\xCD"
                    "xy" +
                        Switch(2) + "c");
    EXPECT_FALSE(fs::exists(dir / "000.chi"));

    // Closed without saving: the text stays and the document is left.
    Script(dir, "chi.sh", "exit 0");
    text = "ab";
    EXPECT_EQ(ChiExchange(text), 0);
    EXPECT_EQ(text, "ab");
    const auto bytes = ReadBytes(dir / "000.chi");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ChiDocumentText("ab"));
    // A link planted under the document's name is not written through.
    fs::remove(dir / "000.chi");
    fs::create_symlink(dir / "target", dir / "000.chi");
    ChiExchange(text);
    EXPECT_FALSE(fs::exists(dir / "target"));
    (void)written;
}

} // namespace
} // namespace mostrel::editor
