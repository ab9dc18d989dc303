// The edit window with its find and replace dialogs, and the file window.
#include "classlib/edit_window.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "classlib/app.h"
#include "classlib/dialog.h"
#include "host/files.h"
#include "win16/module.h"

namespace cl {
namespace {

constexpr int kEditorId = 200;
// Read refuses files above this size.
constexpr std::size_t kLargestFile = 1u << 20;

// The find and replace dialogs of the library: the find text (id 100), the case
// box (101) and, to replace, the new text (102) and the boxes "all" (103) and
// "ask each time" (104). Each moves its part of the search record.
class SearchDialog : public Dialog {
public:
    SearchDialog(Window* parent, bool replace, SearchRecord& record)
        : Dialog(parent, replace ? "REMPLACEMENT" : "RECHERCHE", LibraryModule()) {
        // Children are made in the order of the record's fields, because TransferData lays each
        // control's part right after the previous one. An Edit part takes its field's size, and a
        // check box takes two bytes.
        new Edit(this, 100, sizeof record.find);
        new CheckBox(this, 101);
        if (replace) {
            new Edit(this, 102, sizeof record.replace);
            new CheckBox(this, 103);
            new CheckBox(this, 104);
        }
        transfer_buffer = &record;
        // The find dialog moves the record up to replace, which is the find text and the case box.
        // The replace dialog moves everything up to is_replace.
        transfer_size = replace ? offsetof(SearchRecord, is_replace)
                                : offsetof(SearchRecord, replace);
    }
};

void Complain(HWND owner, const std::string& text, const char* caption) {
    MessageBox(owner, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

EditWindow::EditWindow(Window* parent, std::string title) : Window(parent, std::move(title)) {
    attr.style = WS_OVERLAPPEDWINDOW;
    // The editor is built with no size; SetupWindow and WM_SIZE stretch it over the client area.
    // It is kept out of transfers.
    editor = new Edit(this, kEditorId, "", 0, 0, 0, 0, 0, true);
    editor->attr.style &= ~DWORD(WS_BORDER);
    editor->transfer = false;
}

void EditWindow::SetupWindow() {
    Window::SetupWindow();
    RECT c;
    GetClientRect(hwnd, &c);
    if (editor->hwnd)
        MoveWindow(editor->hwnd, 0, 0, c.right, c.bottom, TRUE);
}

void EditWindow::WMSize(Message& m) {
    // Default processing runs first, then the editor takes the new client width and height from
    // lParam.
    DefWndProc(m);
    if (editor->hwnd)
        MoveWindow(editor->hwnd, 0, 0, m.LParamLo(), m.LParamHi(), TRUE);
}

void EditWindow::WMSetFocus(Message&) {
    // Focus given to the window passes straight to the editor.
    editor->Focus();
}

void EditWindow::Find() {
    // is_replace is cleared so DoSearch, and later Find next, only search.
    search.is_replace = 0;
    auto* d = new SearchDialog(this, false, search);
    int r = d->Execute();
    // Execute does not delete the dialog, so it is deleted here whatever the answer.
    delete d;
    if (r == IDOK)
        DoSearch();
}

void EditWindow::Replace() {
    auto* d = new SearchDialog(this, true, search);
    int r = d->Execute();
    delete d;
    if (r == IDOK) {
        // is_replace is set only after OK, so a cancelled replace leaves the earlier mode for Find
        // next.
        search.is_replace = 1;
        DoSearch();
    }
}

void EditWindow::DoSearch() {
    // The fields may be full with no NUL, so strnlen bounds each one.
    std::string find(search.find, strnlen(search.find, sizeof search.find));
    std::string replace(search.replace, strnlen(search.replace, sizeof search.replace));
    if (find.empty())
        return;
    // The loop repeats only for a replace with "all" checked; a plain find selects one match and
    // stops.
    bool all = search.is_replace && search.replace_all;
    bool found_any = false;
    for (;;) {
        // -1 starts at the end of the selection, which is the last match or the text just
        // inserted, so the loop moves forward.
        int at = editor->Search(-1, find, search.case_sensitive != 0);
        if (at < 0) {
            // The not-found message appears when nothing matched at all, or for a single search.
            // After a replace-all that found matches, reaching the end of the text passes
            // silently.
            if (!found_any || !all)
                Complain(hwnd, "\xAB " + find + " \xBB introuvable.", "Recherche");
            return;
        }
        found_any = true;
        if (search.is_replace) {
            int answer = IDYES;
            if (search.prompt)
                answer = MessageBox(hwnd, ("Remplacer \xAB " + find + " \xBB ?").c_str(),
                                    "Remplacement", MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel stops the whole run; No skips this match and goes on to the next.
            if (answer == IDCANCEL)
                return;
            if (answer == IDYES)
                editor->Insert(replace);
        }
        if (!all)
            return;
    }
}

const Handlers& EditWindow::EditWindowTable() {
    static const Handlers table = [] {
        Handlers t(&Window::BaseTable());
        t.Add(On::Message, WM_SIZE, &EditWindow::WMSize)
            .Add(On::Message, WM_SETFOCUS, &EditWindow::WMSetFocus)
            .Add(On::Command, kCmEditFind,
                 [](Window& w, Message&) { static_cast<EditWindow&>(w).Find(); })
            .Add(On::Command, kCmEditReplace,
                 [](Window& w, Message&) { static_cast<EditWindow&>(w).Replace(); })
            .Add(On::Command, kCmEditFindNext,
                 [](Window& w, Message&) { static_cast<EditWindow&>(w).DoSearch(); });
        return t;
    }();
    return table;
}

const Handlers& EditWindow::Table() const {
    return EditWindowTable();
}

FileWindow::FileWindow(Window* parent, std::string title, std::string name)
    : EditWindow(parent, std::move(title)), file_name(std::move(name)) {}

void FileWindow::SetupWindow() {
    EditWindow::SetupWindow();
    // A file that cannot be read leaves the window untitled.
    if (!file_name.empty() && !Read(file_name))
        file_name.clear();
    UpdateCaption();
}

void FileWindow::UpdateCaption() {
    if (hwnd)
        SetWindowText(hwnd, (file_name.empty() ? std::string("(Sans titre)") : file_name).c_str());
}

bool FileWindow::CanClose() {
    // Unchanged text closes without asking.
    if (!editor->IsModified())
        return true;
    std::string name = file_name.empty() ? "(Sans titre)" : file_name;
    int answer = MessageBox(hwnd, ("Enregistrer les modifications de " + name + " ?").c_str(),
                            attr.title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    // Yes allows the close only if the save succeeds; No discards the changes.
    return answer == IDNO || Save();
}

void FileWindow::NewFile() {
    if (!CanClose())
        return;
    editor->SetText("");
    // ClearModify keeps the emptied text from counting as a change.
    editor->ClearModify();
    file_name.clear();
    UpdateCaption();
}

void FileWindow::Open() {
    if (!CanClose())
        return;
    std::string name;
    // The name changes only when a file was both chosen and read.
    if (ChooseFile(false, name) && Read(name)) {
        file_name = name;
        UpdateCaption();
    }
}

bool FileWindow::Save() {
    if (file_name.empty())
        return SaveAs();
    return Write(file_name);
}

bool FileWindow::SaveAs() {
    // The dialog starts from the current name.
    std::string name = file_name;
    if (!ChooseFile(true, name) || !Write(name))
        return false;
    file_name = name;
    UpdateCaption();
    return true;
}

bool FileWindow::ChooseFile(bool saving, std::string& name) {
    char buffer[256] = {};
    // The name is cut to the 255 characters that fit in the buffer the input dialog edits.
    std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
    auto* d = new InputDialog(this, saving ? "Enregistrer sous" : "Ouvrir", "Nom du fichier :",
                              buffer, sizeof buffer);
    int r = d->Execute();
    delete d;
    // An empty name counts as a cancel.
    if (r != IDOK || !*buffer)
        return false;
    name = buffer;
    return true;
}

bool FileWindow::Read(const std::string& name) {
    auto path = win16::HostPath(name);
    std::string text;
    bool longer = false;
    // Only a regular file: a FIFO or a device would hold the window up.
    bool ok = path && host::read_regular(*path, text, kLargestFile, &longer) && !longer;
    if (!ok) {
        Complain(hwnd, "Impossible de lire le fichier " + name + ".", "Erreur");
        return false;
    }
    // Content with a NUL byte is refused as not text, and the editor keeps what it had.
    if (text.find('\0') != std::string::npos) {
        Complain(hwnd, "Le fichier " + name + " n'est pas un texte.", "Erreur");
        return false;
    }
    editor->SetText(text);
    editor->ClearModify();
    return true;
}

bool FileWindow::Write(const std::string& name) {
    auto path = win16::HostPath(name, true);
    bool ok = false;
    if (path) {
        const std::string text = editor->GetText();
        ok = host::replace_file(*path, text.data(), text.size());
    }
    if (!ok) {
        Complain(hwnd, "Impossible d'\xE9\x63rire le fichier " + name + ".", "Erreur");
        return false;
    }
    // The saved text no longer counts as modified, so CanClose stops asking.
    editor->ClearModify();
    return true;
}

const Handlers& FileWindow::Table() const {
    static const Handlers table = [] {
        // This table builds on the edit window's table, so the find and replace commands still
        // work here.
        Handlers t(&EditWindow::EditWindowTable());
        t.Add(On::Command, kCmFileNew,
              [](Window& w, Message&) { static_cast<FileWindow&>(w).NewFile(); })
            .Add(On::Command, kCmFileOpen,
                 [](Window& w, Message&) { static_cast<FileWindow&>(w).Open(); })
            .Add(On::Command, kCmFileSave,
                 [](Window& w, Message&) { static_cast<FileWindow&>(w).Save(); })
            .Add(On::Command, kCmFileSaveAs,
                 [](Window& w, Message&) { static_cast<FileWindow&>(w).SaveAs(); });
        return t;
    }();
    return table;
}

} // namespace cl
