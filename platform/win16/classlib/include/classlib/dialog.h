#pragma once
// Dialog objects: a dialog resource run modally (Execute) or modelessly (Create),
// whose control objects move their values between the controls and a transfer
// buffer, a packed record that holds each transferring control's value in the
// order the controls were made: when the dialog is set up and again on OK.
#include <string>

#include "classlib/controls.h"

namespace cl {

class Dialog : public Window {
public:
    // The dialog resource `name` (MAKEINTRESOURCE for a number) of module (null:
    // the application's instance).
    Dialog(Window* parent, const char* name, HINSTANCE module = nullptr);
    Dialog(Window* parent, int id, HINSTANCE module = nullptr);

    void* transfer_buffer = nullptr;
    std::size_t transfer_size = 0;
    bool is_modal() const { return modal_; }

    // Runs the dialog modally; EndDialog's result, or -1 when it could not be made.
    int Execute();
    // Makes the dialog modeless.
    bool Create() override;
    void SetupWindow() override;
    // OK: when CanClose allows, the controls' values go to the transfer buffer and
    // the dialog ends with IDOK. Cancel ends it with IDCANCEL and moves nothing.
    virtual void Ok(Message& m);
    virtual void Cancel(Message& m);
    // Ends the dialog: EndDialog for a modal one, deleting the object for a modeless one.
    void CloseWindow(int result);
    void CloseWindow() override { CloseWindow(IDCANCEL); }
    // Moves every transferring control's value; false (and nothing moved past it)
    // when the buffer is smaller than the controls need.
    bool TransferData(TransferDirection direction);

    const Handlers& Table() const override;
    static const Handlers& DialogTable();
    void DefWndProc(Message& m) override;

    static BOOL DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    std::string name_;
    const char* resource_; // name_ or a number
    HINSTANCE module_;
    bool modal_ = false;
};

// Asks for one line of text: a caption, a prompt and an edit holding at most
// size - 1 bytes; the buffer is filled on OK only.
class InputDialog : public Dialog {
public:
    InputDialog(Window* parent, std::string caption, std::string prompt, char* buffer,
                std::size_t size);
    void SetupWindow() override;

private:
    std::string caption_, prompt_;
};

// The library's own resources (its dialogs), registered as a module on first use.
HINSTANCE LibraryModule();

} // namespace cl
