#pragma once
// Control objects: each stands for one control window, made by the object or
// taken from a dialog resource by its id, and moves its value to and from a
// transfer buffer.
#include <string>
#include <vector>

#include "classlib/collection.h"
#include "classlib/window.h"

namespace cl {

enum class TransferDirection { Get, Set, Size };

// What a list box or combo box moves through a transfer buffer (the buffer holds a
// pointer to one of these).
struct ListBoxData {
    std::vector<std::string> strings;
    std::vector<int> selected; // indexes; one at most for a single-selection list
};
struct ComboBoxData {
    std::vector<std::string> strings;
    std::string selection; // the edit field's text, or the chosen string
};
// A scroll bar's transfer record: 16-bit values, as the old record had.
struct ScrollBarData {
    std::int16_t low, high, position;
};

class Control : public Window {
public:
    // A control the object makes as a child of parent.
    Control(Window* parent, int id, std::string title, int x, int y, int w, int h);
    // A control of the parent's dialog resource, taken by its id when the dialog is set up.
    Control(Window* parent, int resource_id);

    bool from_resource() const { return from_resource_; }
    // Whether the control takes part in its dialog's transfer, in creation order.
    bool transfer = false;

    bool Create() override;
    // Takes the dialog's control with the object's id (dialog set-up).
    bool Attach(HWND dialog);
    // Moves the value at data (Get: from the control, Set: to it); the bytes used,
    // also for Size, which moves nothing.
    virtual std::size_t Transfer(void* data, TransferDirection direction);

protected:
    // A message to the control; 0 while it has no window.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return hwnd ? SendMessage(hwnd, message, wParam, lParam) : 0;
    }
    bool from_resource_ = false;
};

class Button : public Control {
public:
    Button(Window* parent, int id, std::string text, int x, int y, int w, int h, bool is_default);
    Button(Window* parent, int resource_id) : Control(parent, resource_id) {}
    const char* GetClassName() const override { return "Button"; }
};

// Check box state in a transfer buffer: a 16-bit BST_ value.
class CheckBox : public Control {
public:
    CheckBox(Window* parent, int id, std::string text, int x, int y, int w, int h,
             bool group_start);
    CheckBox(Window* parent, int resource_id);
    const char* GetClassName() const override { return "Button"; }
    UINT GetCheck() const;
    void SetCheck(UINT state);
    void Check() { SetCheck(1); }
    void Uncheck() { SetCheck(0); }
    void Toggle();
    std::size_t Transfer(void* data, TransferDirection direction) override;
};

class RadioButton : public CheckBox {
public:
    RadioButton(Window* parent, int id, std::string text, int x, int y, int w, int h,
                bool group_start);
    RadioButton(Window* parent, int resource_id) : CheckBox(parent, resource_id) {}
};

class GroupBox : public Control {
public:
    GroupBox(Window* parent, int id, std::string text, int x, int y, int w, int h);
    GroupBox(Window* parent, int resource_id) : Control(parent, resource_id) {}
    const char* GetClassName() const override { return "Button"; }
};

// Text of at most text_len - 1 bytes (0: no limit); text_len bytes in a transfer buffer.
class Static : public Control {
public:
    Static(Window* parent, int id, std::string text, int x, int y, int w, int h,
           std::size_t text_len);
    Static(Window* parent, int resource_id, std::size_t text_len);
    const char* GetClassName() const override { return "Static"; }
    std::string GetText() const;
    void SetText(const std::string& text);
    void Clear() { SetText(""); }
    std::size_t text_len;
    std::size_t Transfer(void* data, TransferDirection direction) override;
};

class Edit : public Static {
public:
    Edit(Window* parent, int id, std::string text, int x, int y, int w, int h,
         std::size_t text_len, bool multiline);
    Edit(Window* parent, int resource_id, std::size_t text_len);
    const char* GetClassName() const override { return "Edit"; }
    void SetupWindow() override;

    // The selection [start, end).
    void GetSelection(int& start, int& end) const;
    void SetSelection(int start, int end);
    // Replaces the selection.
    void Insert(const std::string& text);
    void DeleteSelection();
    bool IsModified() const;
    void ClearModify();
    bool CanUndo() const;
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    int GetNumLines() const;
    int GetLineIndex(int line) const;          // -1: the caret's line
    int GetLineLength(int line_index) const;
    std::string GetLine(int line) const;
    int GetTextLen() const;
    // Searches forward from start (-1: from the selection) for text; selects the
    // text found and gives where it starts, or -1.
    int Search(int start, const std::string& text, bool case_sensitive);

    // The standard edit commands, taken by the edit with the focus.
    const Handlers& Table() const override;
};

constexpr UINT kCmEditCut = 24320;
constexpr UINT kCmEditCopy = 24321;
constexpr UINT kCmEditPaste = 24322;
constexpr UINT kCmEditDelete = 24323;
constexpr UINT kCmEditClear = 24324;
constexpr UINT kCmEditUndo = 24325;

// Transfer: a ListBoxData* in the buffer.
class ListBox : public Control {
public:
    ListBox(Window* parent, int id, int x, int y, int w, int h);
    ListBox(Window* parent, int resource_id) : Control(parent, resource_id) {}
    const char* GetClassName() const override { return "ListBox"; }
    int AddString(const std::string& s);
    int InsertString(const std::string& s, int index);
    int DeleteString(int index);
    void ClearList();
    int GetCount() const;
    std::string GetString(int index) const;
    int GetSelIndex() const;
    int SetSelIndex(int index);
    std::size_t Transfer(void* data, TransferDirection direction) override;

protected:
    bool combo_ = false; // the combo box's messages in place of the list box's
};

// Transfer: a ComboBoxData* in the buffer.
class ComboBox : public ListBox {
public:
    ComboBox(Window* parent, int id, int x, int y, int w, int h, DWORD style,
             std::size_t text_len);
    ComboBox(Window* parent, int resource_id, std::size_t text_len);
    const char* GetClassName() const override { return "ComboBox"; }
    void SetupWindow() override;
    std::size_t text_len;
    std::size_t Transfer(void* data, TransferDirection direction) override;
};

// Transfer: a ScrollBarData in the buffer.
class ScrollBar : public Control {
public:
    ScrollBar(Window* parent, int id, int x, int y, int w, int h, bool horizontal);
    ScrollBar(Window* parent, int resource_id) : Control(parent, resource_id) {}
    const char* GetClassName() const override { return "ScrollBar"; }
    void SetRange(int low, int high);
    void GetRange(int& low, int& high) const;
    int GetPosition() const;
    void SetPosition(int position);
    std::size_t Transfer(void* data, TransferDirection direction) override;
};

} // namespace cl
