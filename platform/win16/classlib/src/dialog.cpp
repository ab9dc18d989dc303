// Dialog objects over the layer's dialog manager.
#include "classlib/dialog.h"

#include <cstring>
#include <vector>

#include "classlib/app.h"
#include "win16/module.h"

extern const unsigned char classlib_resources[];
extern const std::size_t classlib_resources_size;

namespace cl {
namespace {

// These are the item ids of the library's input template: the prompt text and the edit field.
constexpr int kPromptId = 100, kInputId = 101;

HINSTANCE ApplicationInstance() {
    return App::Current() ? App::Current()->instance : nullptr;
}

} // namespace

HINSTANCE LibraryModule() {
    // The cached handle is reused only while the module manager still reports it under the same
    // name. Otherwise the module is registered again from the library's built-in resources.
    static HINSTANCE module = nullptr;
    // Looked up each time: tests forget every module between runs.
    if (module && GetModuleHandle("W16OBJETS") == module)
        return module;
    module = win16::RegisterModule(
        "W16OBJETS", "W16OBJETS.DLL",
        std::vector<std::uint8_t>(classlib_resources, classlib_resources + classlib_resources_size));
    return module;
}

Dialog::Dialog(Window* parent, const char* name, HINSTANCE module)
    : Window(parent), module_(module) {
    // An integer resource id is kept as the pointer value. A name is instead copied into name_,
    // and resource_ points into that copy, which lives as long as the object.
    if (IS_INTRESOURCE(name)) {
        resource_ = name;
    } else {
        name_ = name ? name : "";
        resource_ = name_.c_str();
    }
    // auto_create is cleared so the dialog is not made together with its parent's window; it
    // appears only through Execute or Create.
    auto_create = false;
}

Dialog::Dialog(Window* parent, int id, HINSTANCE module)
    : Dialog(parent, MAKEINTRESOURCE(id), module) {}

int Dialog::Execute() {
    // A dialog already on screen cannot also run modally, so this returns -1.
    if (hwnd)
        return -1;
    modal_ = true;
    HWND owner = Parent() ? Parent()->hwnd : nullptr;
    // The object travels as the WM_INITDIALOG parameter, where DialogProc binds it. The
    // application's instance is used when no module was given.
    int result = DialogBoxParam(module_ ? module_ : ApplicationInstance(), resource_, owner,
                                &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
    modal_ = false;
    return result;
}

bool Dialog::Create() {
    if (hwnd)
        return true;
    modal_ = false;
    // The application's loop gives a modeless dialog its keys while it is active.
    EnableKBHandler();
    HWND owner = Parent() ? Parent()->hwnd : nullptr;
    HWND h = CreateDialogParam(module_ ? module_ : ApplicationInstance(), resource_, owner,
                               &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!h) {
        status = kInvalidWindow;
        return false;
    }
    // A dialog shown by its template was activated before it was bound.
    if (GetActiveWindow() == h && App::Current())
        App::Current()->kb_handler_window = this;
    return true;
}

BOOL Dialog::DialogProc(HWND h, UINT message, WPARAM, LPARAM lParam) {
    // Only WM_INITDIALOG is handled here. Once Subclass has run, the other messages pass through
    // the object's tables instead.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* d = reinterpret_cast<Dialog*>(lParam);
    // A dialog already bound to an object is not bound again.
    if (!d || FromHandle(h))
        return TRUE;
    // From here the object's tables see the dialog's messages first; what they
    // leave goes back to the dialog manager.
    d->Subclass(h);
    d->SetupWindow();
    return TRUE;
}

void Dialog::SetupWindow() {
    Window::SetupWindow();
    // Once the children exist, the transfer buffer fills them.
    TransferData(TransferDirection::Set);
}

bool Dialog::TransferData(TransferDirection direction) {
    // Without a buffer nothing moves, and the transfer counts as done.
    if (!transfer_buffer)
        return true;
    auto* at = static_cast<std::uint8_t*>(transfer_buffer);
    std::size_t used = 0;
    for (Window* w : Children()) {
        auto* c = dynamic_cast<Control*>(w);
        if (!c || !c->transfer || !c->hwnd)
            continue;
        // Each control's part follows the previous one in child order, and its size is asked
        // first. A part that would overflow the buffer ends the walk with false, and controls
        // before it have already moved. For example, a 256-byte buffer and one edit of length 256
        // fit exactly.
        std::size_t need = c->Transfer(nullptr, TransferDirection::Size);
        if (need > transfer_size - used)
            return false;
        c->Transfer(at + used, direction);
        used += need;
    }
    return true;
}

void Dialog::Ok(Message&) {
    // If CanClose refuses, the dialog stays open and the buffer is untouched.
    if (!CanClose())
        return;
    TransferData(TransferDirection::Get);
    CloseWindow(IDOK);
}

void Dialog::Cancel(Message&) {
    // Cancel moves nothing back, so the buffer keeps what it held before.
    CloseWindow(IDCANCEL);
}

void Dialog::CloseWindow(int result) {
    if (modal_) {
        EndDialog(hwnd, result);
        return;
    }
    // A modeless dialog goes with its object.
    delete this;
}

void Dialog::DefWndProc(Message& m) {
    // Without a subclassed procedure, the dialog manager's default handles what the tables leave.
    m.result = default_proc_ ? CallWindowProc(default_proc_, m.receiver, m.message, m.wParam,
                                              m.lParam)
                             : DefDlgProc(m.receiver, m.message, m.wParam, m.lParam);
}

const Handlers& Dialog::DialogTable() {
    static const Handlers table = [] {
        Handlers t(&Window::BaseTable());
        // OK and Cancel arrive both as commands and as button notifications, so each has two
        // entries.
        t.Add(On::Command, IDOK, &Dialog::Ok)
            .Add(On::Child, IDOK, &Dialog::Ok)
            .Add(On::Command, IDCANCEL, &Dialog::Cancel)
            .Add(On::Child, IDCANCEL, &Dialog::Cancel)
            // The dialog manager turns the close box into IDCANCEL itself.
            .Add(On::Message, WM_CLOSE, [](Window& w, Message& m) { w.DefWndProc(m); })
            // Painting and the children were made by the dialog manager.
            .Add(On::Message, WM_PAINT, [](Window& w, Message& m) { w.DefWndProc(m); });
        return t;
    }();
    return table;
}

const Handlers& Dialog::Table() const {
    return DialogTable();
}

InputDialog::InputDialog(Window* parent, std::string caption, std::string prompt, char* buffer,
                         std::size_t size)
    : Dialog(parent, "SAISIE", LibraryModule()), caption_(std::move(caption)),
      prompt_(std::move(prompt)) {
    // The edit becomes the dialog's child. Its transfer length is the whole buffer, so typing
    // stops one byte short of it.
    new Edit(this, kInputId, size);
    // The caller's buffer moves into the edit when the dialog sets up, and back out on OK.
    transfer_buffer = buffer;
    transfer_size = size;
}

void InputDialog::SetupWindow() {
    // The caption and prompt are set before Dialog::SetupWindow fills the edit from the buffer.
    SetWindowText(hwnd, caption_.c_str());
    SetDlgItemText(hwnd, kPromptId, prompt_.c_str());
    Dialog::SetupWindow();
}

} // namespace cl
