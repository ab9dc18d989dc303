// The message loop's own cost: posting and dispatching, and mouse moves from the
// host through hit testing to the window procedure, as during a drag; a modal
// dialog of 30 controls made, shown, painted and ended.
#include <benchmark/benchmark.h>

#include "../drag_walk.h"
#include "host/headless_display.h"
#include "win16/desktop.h"
#include "win16/module.h"
#include "win16/resource_image.h"
#include "win16/resource_script.h"
#include "win16/user.h"

namespace {

long handled = 0;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER || message == WM_MOUSEMOVE) {
        ++handled;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Desktop {
    Desktop() {
        win16::StartDesktop(display);
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "Banc";
        RegisterClass(&wc);
        // A few windows, so hit testing has something to walk.
        for (int i = 0; i < 8; ++i)
            CreateWindow("Banc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20 * i, 20 * i, 300, 200,
                         nullptr, CreateMenu(), nullptr, nullptr);
        hwnd = CreateWindow("Banc", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
        win16::RunUntilIdle();
    }
    ~Desktop() { win16::StopDesktop(); }
    host::HeadlessDisplay display;
    HWND hwnd;
};

void PostedRoundTrip(benchmark::State& state) {
    Desktop d;
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            PostMessage(d.hwnd, WM_USER, WPARAM(i), 0);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(PostedRoundTrip)->Unit(benchmark::kMillisecond);

void MouseMovesThroughDispatch(benchmark::State& state) {
    Desktop d;
    MSG m;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const walk::Pixel p = walk::Pointer(i, 150, 150, 3);
            d.display.move(p.x, p.y);
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(MouseMovesThroughDispatch)->Unit(benchmark::kMillisecond);

// Thirty controls of every kind a dialog of the program holds.
std::string ThirtyControls() {
    std::string rc = "DIALOG 1 10 10 300 200\n"
                     "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE\n"
                     "CAPTION \"Banc\"\nFONT 8 \"Helv\"\n";
    for (int i = 0; i < 6; ++i) {
        std::string y = std::to_string(8 + 16 * i);
        rc += "LTEXT \"&Etiquette\" -1 4 " + y + " 40 10\n";
        rc += "EDITTEXT " + std::to_string(100 + i) + " 48 " + y + " 60 12 ES_AUTOHSCROLL\n";
        rc += "AUTOCHECKBOX \"&Case\" " + std::to_string(200 + i) + " 112 " + y + " 50 10\n";
        rc += "AUTORADIOBUTTON \"&Choix\" " + std::to_string(300 + i) + " 166 " + y + " 50 10\n";
    }
    rc += "LISTBOX 400 220 8 70 60 LBS_SORT | WS_VSCROLL\n"
          "COMBOBOX 401 220 72 70 60 CBS_DROPDOWNLIST\n"
          "GROUPBOX \"Groupe\" -1 4 110 200 40\n"
          "DEFPUSHBUTTON \"OK\" IDOK 180 170 40 14\n"
          "PUSHBUTTON \"Annuler\" IDCANCEL 230 170 40 14\n"
          "PUSHBUTTON \"&Aide\" 402 130 170 40 14\n"
          "END\n";
    return rc;
}

// Until the system controls are there, plain windows of their class names stand in.
void StandInControls() {
    for (const char* name : {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar"}) {
        WNDCLASS wc{};
        if (GetClassInfo(nullptr, name, &wc))
            continue;
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

BOOL EndOncePainted(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        PostMessage(dialog, WM_USER + 5, 0, 0);
        return TRUE;
    }
    if (message == WM_USER + 5) {
        UpdateWindow(dialog);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            UpdateWindow(c);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void DialogOfThirtyControls(benchmark::State& state) {
    Desktop d;
    StandInControls();
    std::string error;
    auto entries = win16::CompileResourceScript(ThirtyControls(), nullptr, error);
    if (!entries) {
        state.SkipWithError(error.c_str());
        return;
    }
    HINSTANCE module = win16::RegisterModule("BANC", "banc", win16::WriteResourceImage(*entries));
    for (auto _ : state) {
        if (DialogBox(module, MAKEINTRESOURCE(1), d.hwnd, EndOncePainted) != IDOK) {
            state.SkipWithError("the dialog was not made");
            break;
        }
    }
    win16::UnregisterModules();
}
BENCHMARK(DialogOfThirtyControls)->Unit(benchmark::kMillisecond);

} // namespace
