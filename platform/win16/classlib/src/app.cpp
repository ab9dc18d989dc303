// The application object and its message loop.
#include "classlib/app.h"

#include "classlib/dialog.h"
#include "classlib/mdi.h"

namespace cl {
namespace {

// The application whose constructor ran last. Current reads it, so code without an App pointer can
// still reach it, such as a dialog choosing its instance or a modeless dialog taking the keys.
App* current = nullptr;

} // namespace

App::App(std::string app_name, HINSTANCE inst, int show_command)
    : name(std::move(app_name)), instance(inst), show(show_command) {
    current = this;
}

App::~App() {
    // The main window goes first, while current still points here, so code that runs as its
    // windows are destroyed can still reach the application.
    main_window.reset();
    if (current == this)
        current = nullptr;
}

App* App::Current() {
    return current;
}

void App::InitMainWindow() {
    main_window = std::make_unique<Window>(nullptr, name);
    main_window->attr.style = WS_OVERLAPPEDWINDOW;
}

void App::InitInstance() {
    InitMainWindow();
    // InitMainWindow may leave main_window null or marked invalid. Any failure sets status, so Run
    // returns it without entering the loop.
    if (!main_window || main_window->status != 0 || !main_window->Create()) {
        status = kInvalidWindow;
        return;
    }
    main_window->Show(show);
    UpdateWindow(main_window->hwnd);
}

int App::Run() {
    InitInstance();
    if (status != 0)
        return status;
    return MessageLoop();
}

int App::MessageLoop() {
    MSG msg;
    for (;;) {
        // Idle work runs while nothing waits in the queue.
        while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!IdleAction())
                break;
        // GetMessage returns zero for WM_QUIT, whose wParam becomes the exit code.
        if (!GetMessage(&msg, nullptr, 0, 0))
            return int(msg.wParam);
        // A message taken by the application's own keyboard handling is neither translated nor
        // dispatched.
        if (!ProcessAppMsg(msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

bool App::IdleAction() {
    return false;
}

bool App::ProcessAppMsg(MSG& msg) {
    // Dialog keys of a modeless dialog or of a window that asked for them.
    if (kb_handler_window && kb_handler_window->hwnd &&
        IsDialogMessage(kb_handler_window->hwnd, &msg))
        return true;
    // Ctrl+F4, Ctrl+F6 and the documents' system menus.
    if (auto* frame = dynamic_cast<MdiFrame*>(main_window.get());
        frame && frame->client && frame->client->hwnd &&
        TranslateMDISysAccel(frame->client->hwnd, &msg))
        return true;
    return accelerators && main_window && main_window->hwnd &&
           TranslateAccelerator(main_window->hwnd, accelerators, &msg);
}

int App::ExecDialog(Dialog* dialog) {
    if (!dialog)
        return -1;
    // The dialog is deleted whether it ran or not. -1 stands for a dialog that could not run.
    int result = dialog->status == 0 ? dialog->Execute() : -1;
    delete dialog;
    return result;
}

Window* App::MakeWindow(Window* window) {
    if (!window)
        return nullptr;
    // On failure the object is deleted here, so the caller must use only the returned pointer,
    // which is then null.
    if (window->status != 0 || !window->Create()) {
        delete window;
        return nullptr;
    }
    return window;
}

bool App::CanClose() {
    return !main_window || main_window->CanClose();
}

} // namespace cl
