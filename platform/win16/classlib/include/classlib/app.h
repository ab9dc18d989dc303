#pragma once
// The application object: the program's instance, its main window, the message
// loop (keyboard handling of modeless dialogs, MDI keys, accelerators) and idle work.
#include <memory>
#include <string>

#include "classlib/window.h"

namespace cl {

class App {
public:
    explicit App(std::string name, HINSTANCE instance = nullptr, int show = SW_SHOWNORMAL);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();
    static App* Current();

    std::string name;
    HINSTANCE instance;
    int show;
    int status = 0;
    std::unique_ptr<Window> main_window;
    HACCEL accelerators = nullptr;
    // The active window whose dialog keys the loop handles (EnableKBHandler), or a
    // modeless dialog.
    Window* kb_handler_window = nullptr;

    // Makes the main window (InitMainWindow) and shows it.
    virtual void InitInstance();
    virtual void InitMainWindow();
    // InitInstance, then the message loop until WM_QUIT; the quit code.
    int Run();
    int MessageLoop();
    // Work done while the queue is empty; true asks to be called again.
    virtual bool IdleAction();
    // Keys the loop handles itself before translation and dispatch; true when taken.
    virtual bool ProcessAppMsg(MSG& msg);
    // Runs a modal dialog object and deletes it; its result, or -1 when it could
    // not be made.
    int ExecDialog(class Dialog* dialog);
    // Creates the object's window; null (and the object deleted) when its status
    // is not 0 or the window cannot be made.
    static Window* MakeWindow(Window* window);
    // May the program end? Asks the main window.
    virtual bool CanClose();
};

} // namespace cl
