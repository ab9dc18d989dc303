// The controls at the sizes the programs reach: a list box filled with 10,000
// items, a 10,000-line edit scrolled by a page and typed into, each with its paint;
// a folder of many files listed by LB_DIR as the file dialogs list it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/user.h"

namespace {

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        m->itemHeight = UINT(14 + m->itemData % 3 * 4);
        return TRUE;
    }
    if (message == WM_DRAWITEM)
        return TRUE;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Desktop {
    Desktop() {
        win16::StartDesktop(display);
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Banc";
        RegisterClass(&wc);
        main = CreateWindow("Banc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                            nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
    }
    ~Desktop() { win16::StopDesktop(); }
    HWND Child(const char* cls, DWORD style) {
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 400, 400, main,
                            reinterpret_cast<HMENU>(std::uintptr_t(200)), nullptr, nullptr);
    }
    host::HeadlessDisplay display;
    HWND main;
};

std::vector<std::string> Words(bool shuffled) {
    std::vector<std::string> words;
    for (int i = 0; i < 10000; ++i)
        words.push_back("ligne " + std::to_string(100000 + i));
    if (shuffled)
        std::shuffle(words.begin(), words.end(), std::mt19937(7));
    return words;
}

// range(0): 0 plain, 1 sorted from shuffled strings, 2 owner-drawn variable.
void FillListBox10000(benchmark::State& state) {
    Desktop d;
    int kind = int(state.range(0));
    DWORD style = WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (kind == 1)
        style |= LBS_SORT;
    if (kind == 2)
        style |= LBS_OWNERDRAWVARIABLE;
    HWND lb = d.Child("LISTBOX", style);
    std::vector<std::string> words = Words(kind == 1);
    for (auto _ : state) {
        SendMessage(lb, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < 10000; ++i)
            SendMessage(lb, LB_ADDSTRING, 0,
                        kind == 2 ? LPARAM(i)
                                  : reinterpret_cast<LPARAM>(words[std::size_t(i)].c_str()));
        UpdateWindow(lb);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FillListBox10000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// range(0) files: the sorted list of a file dialog filled from the folder,
// then the last page shown as Ctrl+End shows it.
void ListFolder(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int n = int(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("bench_lb_dir_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < n; ++i)
        std::ofstream(dir / ("f" + std::to_string(100000 + i) + ".qvf")) << "x";
    Desktop d;
    HWND lb = d.Child("LISTBOX", WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY);
    const std::string pattern = (dir / "*.qvf").string();
    for (auto _ : state) {
        SendMessage(lb, LB_RESETCONTENT, 0, 0);
        SendMessage(lb, LB_DIR, DDL_READWRITE | DDL_READONLY,
                    reinterpret_cast<LPARAM>(pattern.c_str()));
        UpdateWindow(lb);
        SendMessage(lb, WM_KEYDOWN, VK_END, 0);
        UpdateWindow(lb);
    }
    if (SendMessage(lb, LB_GETCOUNT, 0, 0) != n)
        state.SkipWithError("not every file listed");
    fs::remove_all(dir);
}
BENCHMARK(ListFolder)->Arg(5000)->Arg(30000)->Unit(benchmark::kMillisecond);

HWND TenThousandLines(Desktop& d) {
    HWND e = d.Child("EDIT", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL);
    SendMessage(e, EM_LIMITTEXT, 1000000, 0); // room to type
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "Ligne " + std::to_string(i) + " du texte de la figure\r\n";
    SetWindowText(e, text.c_str());
    UpdateWindow(e);
    return e;
}

void ScrollEdit10000ByAPage(benchmark::State& state) {
    Desktop d;
    HWND e = TenThousandLines(d);
    int step = 0;
    for (auto _ : state) {
        // Down the text and back up, a page at a time, each page painted.
        SendMessage(e, WM_VSCROLL, (step++ / 200) % 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        UpdateWindow(e);
    }
}
BENCHMARK(ScrollEdit10000ByAPage)->Unit(benchmark::kMicrosecond);

void TypeInEdit10000(benchmark::State& state) {
    Desktop d;
    HWND e = TenThousandLines(d);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(30000, 30000));
    int n = 0;
    for (auto _ : state) {
        // A letter, then a line break now and then, each shown.
        SendMessage(e, WM_CHAR, ++n % 40 ? 'a' : '\r', 1);
        UpdateWindow(e);
    }
}
BENCHMARK(TypeInEdit10000)->Unit(benchmark::kMicrosecond);

// Thirty controls of every kind made, painted and destroyed, as a dialog's are.
void ThirtyControlsMadePaintedAndDestroyed(benchmark::State& state) {
    Desktop d;
    static const struct {
        const char* cls;
        DWORD style;
    } kinds[] = {{"BUTTON", BS_PUSHBUTTON},
                 {"BUTTON", BS_AUTOCHECKBOX},
                 {"BUTTON", BS_AUTORADIOBUTTON},
                 {"STATIC", SS_LEFT},
                 {"EDIT", WS_BORDER | ES_AUTOHSCROLL},
                 {"LISTBOX", WS_BORDER | WS_VSCROLL},
                 {"COMBOBOX", CBS_DROPDOWNLIST},
                 {"SCROLLBAR", SBS_HORZ},
                 {"EDIT", WS_BORDER | ES_MULTILINE | WS_VSCROLL},
                 {"BUTTON", BS_GROUPBOX}};
    for (auto _ : state) {
        HWND made[30];
        for (int i = 0; i < 30; ++i)
            made[i] = CreateWindow(
                kinds[i % 10].cls, "Texte", WS_CHILD | WS_VISIBLE | kinds[i % 10].style,
                10 + (i % 5) * 120, 10 + (i / 5) * 70, 110, 60, d.main,
                reinterpret_cast<HMENU>(std::uintptr_t(100 + i)), nullptr, nullptr);
        UpdateWindow(d.main);
        for (HWND h : made)
            DestroyWindow(h);
    }
}
BENCHMARK(ThirtyControlsMadePaintedAndDestroyed)->Unit(benchmark::kMicrosecond);

} // namespace
