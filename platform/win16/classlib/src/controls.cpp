// Control objects over the layer's predefined controls.
#include "classlib/controls.h"

#include <algorithm>
#include <cstring>

#include "core/codepage.h"

namespace cl {
namespace {

HMENU IdMenu(int id) {
    // The child's id travels in the menu argument of CreateWindowEx, cut to 16 bits.
    return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(WORD(id)));
}

std::string WindowTextOf(HWND h) {
    if (!h)
        return {};
    int n = GetWindowTextLength(h);
    // The buffer is one byte longer than the text for the terminating NUL, then cut to the count
    // actually copied. For example, a length of 5 gives a 6-byte buffer that is resized to 5.
    std::string text(std::size_t(std::max(n, 0)) + 1, '\0');
    int got = GetWindowText(h, text.data(), int(text.size()));
    text.resize(std::size_t(std::max(got, 0)));
    return text;
}

// Text into a transfer field of len bytes, always ended by a NUL.
void PutText(void* data, std::size_t len, const std::string& text) {
    if (len == 0)
        return;
    auto* out = static_cast<char*>(data);
    // At most len - 1 characters are copied and the rest of the field is zeroed. With len 4 and
    // "hello", "hel" is copied and one zero byte follows.
    std::size_t n = std::min(text.size(), len - 1);
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, len - n);
}

std::string TextIn(const void* data, std::size_t len) {
    const auto* in = static_cast<const char*>(data);
    // strnlen keeps the read inside the field when the field holds no NUL.
    return std::string(in, strnlen(in, len));
}

} // namespace

Control::Control(Window* parent, int id, std::string title, int x, int y, int w, int h)
    : Window(parent, std::move(title)) {
    attr.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    attr.id = id;
    attr.x = x, attr.y = y, attr.w = w, attr.h = h;
}

// A control of a dialog template is looked up by id in its parent's window instead of being
// created, and it moves data by default.
Control::Control(Window* parent, int resource_id) : Window(parent), from_resource_(true) {
    attr.id = resource_id;
    transfer = true;
}

bool Control::Create() {
    // Creating twice keeps the existing window.
    if (hwnd)
        return true;
    // A template's controls exist once the parent's window does, so only the lookup remains.
    if (from_resource_)
        return Parent() && Attach(Parent()->hwnd);
    HWND h = CreateWindowEx(attr.ex_style, GetClassName(), attr.title.c_str(), attr.style, attr.x,
                            attr.y, attr.w, attr.h, CreationParent(), IdMenu(attr.id), nullptr,
                            attr.param);
    if (!h) {
        status = kInvalidWindow;
        return false;
    }
    // The object is bound to the window before SetupWindow, which works on hwnd.
    Subclass(h);
    SetupWindow();
    return true;
}

bool Control::Attach(HWND dialog) {
    HWND h = dialog ? GetDlgItem(dialog, attr.id) : nullptr;
    if (!h) {
        status = kInvalidWindow;
        return false;
    }
    Subclass(h);
    SetupWindow();
    return true;
}

// A plain control adds nothing to a transfer buffer. The size returned is also how far
// Dialog::TransferData advances in the buffer.
std::size_t Control::Transfer(void*, TransferDirection) {
    return 0;
}

Button::Button(Window* parent, int id, std::string text, int x, int y, int w, int h,
               bool is_default)
    : Control(parent, id, std::move(text), x, y, w, h) {
    attr.style |= is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

CheckBox::CheckBox(Window* parent, int id, std::string text, int x, int y, int w, int h,
                   bool group_start)
    : Control(parent, id, std::move(text), x, y, w, h) {
    attr.style |= BS_AUTOCHECKBOX | (group_start ? WS_GROUP : 0);
    transfer = true;
}

CheckBox::CheckBox(Window* parent, int resource_id) : Control(parent, resource_id) {}

UINT CheckBox::GetCheck() const {
    return hwnd ? UINT(SendMessage(hwnd, BM_GETCHECK, 0, 0)) : 0;
}

void CheckBox::SetCheck(UINT state) {
    Send(BM_SETCHECK, state, 0);
}

void CheckBox::Toggle() {
    // Any state other than checked, the indeterminate one included, becomes checked.
    SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

std::size_t CheckBox::Transfer(void* data, TransferDirection direction) {
    // The transfer part is a 16-bit state. A Size request returns 2 without touching data, which
    // may then be null.
    std::uint16_t state = 0;
    if (direction == TransferDirection::Get) {
        state = std::uint16_t(GetCheck());
        std::memcpy(data, &state, sizeof state);
    } else if (direction == TransferDirection::Set) {
        std::memcpy(&state, data, sizeof state);
        SetCheck(state);
    }
    return sizeof state;
}

RadioButton::RadioButton(Window* parent, int id, std::string text, int x, int y, int w, int h,
                         bool group_start)
    : CheckBox(parent, id, std::move(text), x, y, w, h, group_start) {
    // The check box type that CheckBox chose is replaced by BS_AUTORADIOBUTTON, while WS_GROUP and
    // the window bits stay.
    attr.style = (attr.style & ~DWORD(0xF)) | BS_AUTORADIOBUTTON;
}

GroupBox::GroupBox(Window* parent, int id, std::string text, int x, int y, int w, int h)
    : Control(parent, id, std::move(text), x, y, w, h) {
    // Group boxes, like statics, get no tab stop.
    attr.style = (attr.style & ~DWORD(WS_TABSTOP)) | BS_GROUPBOX;
}

Static::Static(Window* parent, int id, std::string text, int x, int y, int w, int h,
               std::size_t len)
    : Control(parent, id, std::move(text), x, y, w, h), text_len(len) {
    attr.style = (attr.style & ~DWORD(WS_TABSTOP)) | SS_LEFT;
}

Static::Static(Window* parent, int resource_id, std::size_t len)
    : Control(parent, resource_id), text_len(len) {
    // Statics from a template are left out of transfers, unlike the other template controls.
    transfer = false; // a static of a resource moves nothing unless asked
}

std::string Static::GetText() const {
    return WindowTextOf(hwnd);
}

void Static::SetText(const std::string& text) {
    // text_len counts the NUL of the transfer field, so at most text_len - 1 characters are shown.
    // With text_len 5, "abcdefg" becomes "abcd"; a text_len of 0 means no limit.
    if (hwnd)
        SetWindowText(hwnd, (text_len ? text.substr(0, text_len - 1) : text).c_str());
}

std::size_t Static::Transfer(void* data, TransferDirection direction) {
    if (direction == TransferDirection::Get)
        PutText(data, text_len, GetText());
    else if (direction == TransferDirection::Set)
        SetText(TextIn(data, text_len));
    // The transfer part is text_len bytes, which is zero when the static has no length.
    return text_len;
}

Edit::Edit(Window* parent, int id, std::string text, int x, int y, int w, int h,
           std::size_t len, bool multiline)
    : Static(parent, id, std::move(text), x, y, w, h, len) {
    // The style is rebuilt from scratch, which drops the SS_LEFT that Static set.
    attr.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
    if (multiline)
        attr.style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
    transfer = true;
}

// Static cleared transfer for template controls; an edit moves its text again.
Edit::Edit(Window* parent, int resource_id, std::size_t len) : Static(parent, resource_id, len) {
    transfer = true;
}

void Edit::SetupWindow() {
    Static::SetupWindow();
    // Typing is limited to what fits in the transfer field with its NUL. A length of 0 or 1 sets
    // no limit.
    if (hwnd && text_len > 1)
        SendMessage(hwnd, EM_LIMITTEXT, text_len - 1, 0);
}

void Edit::GetSelection(int& start, int& end) const {
    DWORD s = 0, e = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = int(s);
    end = int(e);
}

void Edit::SetSelection(int start, int end) {
    // Both positions go as 16-bit words in lParam, start in the low word and end in the high word.
    Send(EM_SETSEL, 0, MAKELPARAM(WORD(start), WORD(end)));
}

void Edit::Insert(const std::string& text) {
    Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Edit::DeleteSelection() {
    Send(WM_CLEAR, 0, 0);
}

bool Edit::IsModified() const {
    return hwnd && SendMessage(hwnd, EM_GETMODIFY, 0, 0) != 0;
}

void Edit::ClearModify() {
    Send(EM_SETMODIFY, FALSE, 0);
}

bool Edit::CanUndo() const {
    return hwnd && SendMessage(hwnd, EM_CANUNDO, 0, 0) != 0;
}

void Edit::Undo() {
    Send(EM_UNDO, 0, 0);
}

void Edit::Cut() {
    Send(WM_CUT, 0, 0);
}

void Edit::Copy() {
    Send(WM_COPY, 0, 0);
}

void Edit::Paste() {
    Send(WM_PASTE, 0, 0);
}

int Edit::GetNumLines() const {
    return int(Send(EM_GETLINECOUNT, 0, 0));
}

int Edit::GetLineIndex(int line) const {
    return hwnd ? int(SendMessage(hwnd, EM_LINEINDEX, WPARAM(line), 0)) : -1;
}

int Edit::GetLineLength(int line_index) const {
    return int(Send(EM_LINELENGTH, WPARAM(line_index), 0));
}

std::string Edit::GetLine(int line) const {
    int index = GetLineIndex(line);
    if (index < 0)
        return {};
    int length = GetLineLength(index);
    // The first 16-bit word of the buffer says how much it holds.
    std::string buffer(std::size_t(std::max(length, 0)) + sizeof(WORD) + 1, '\0');
    WORD size = WORD(buffer.size() - 1);
    std::memcpy(buffer.data(), &size, sizeof size);
    int got = int(SendMessage(hwnd, EM_GETLINE, WPARAM(line), reinterpret_cast<LPARAM>(buffer.data())));
    // The result is cut to the count the control copied, kept between 0 and the line length.
    buffer.resize(std::size_t(std::clamp(got, 0, length)));
    return buffer;
}

int Edit::GetTextLen() const {
    return hwnd ? GetWindowTextLength(hwnd) : 0;
}

int Edit::Search(int start, const std::string& text, bool case_sensitive) {
    if (text.empty() || !hwnd)
        return -1;
    // A negative start searches from the end of the current selection, so repeated calls step past
    // each match.
    if (start < 0) {
        int s, e;
        GetSelection(s, e);
        start = e;
    }
    std::string all = GetText();
    std::string needle = text;
    // Case is ignored by passing both the text and the sought string through core::ascii_lower.
    if (!case_sensitive) {
        all = core::ascii_lower(all);
        needle = core::ascii_lower(needle);
    }
    if (std::size_t(start) > all.size())
        return -1;
    std::size_t at = all.find(needle, std::size_t(start));
    if (at == std::string::npos)
        return -1;
    // The match is selected, so Insert replaces it and the next search with a negative start
    // begins just after it.
    SetSelection(int(at), int(at + needle.size()));
    return int(at);
}

const Handlers& Edit::Table() const {
    static const Handlers table = [] {
        // Edit commands reach the edit object; anything the table lacks goes to the base table.
        Handlers t(&Window::BaseTable());
        t.Add(On::Command, kCmEditCut, [](Window& w, Message&) { static_cast<Edit&>(w).Cut(); })
            .Add(On::Command, kCmEditCopy,
                 [](Window& w, Message&) { static_cast<Edit&>(w).Copy(); })
            .Add(On::Command, kCmEditPaste,
                 [](Window& w, Message&) { static_cast<Edit&>(w).Paste(); })
            .Add(On::Command, kCmEditDelete,
                 [](Window& w, Message&) { static_cast<Edit&>(w).DeleteSelection(); })
            .Add(On::Command, kCmEditClear,
                 [](Window& w, Message&) { static_cast<Edit&>(w).Clear(); })
            .Add(On::Command, kCmEditUndo,
                 [](Window& w, Message&) { static_cast<Edit&>(w).Undo(); });
        return t;
    }();
    return table;
}

ListBox::ListBox(Window* parent, int id, int x, int y, int w, int h)
    : Control(parent, id, "", x, y, w, h) {
    attr.style |= LBS_STANDARD;
    transfer = true;
}

int ListBox::AddString(const std::string& s) {
    // combo_ picks the CB_ or LB_ message, which lets ComboBox reuse these methods. Without a
    // window each call returns LB_ERR.
    UINT m = combo_ ? CB_ADDSTRING : LB_ADDSTRING;
    return hwnd ? int(SendMessage(hwnd, m, 0, reinterpret_cast<LPARAM>(s.c_str()))) : LB_ERR;
}

int ListBox::InsertString(const std::string& s, int index) {
    UINT m = combo_ ? CB_INSERTSTRING : LB_INSERTSTRING;
    return hwnd ? int(SendMessage(hwnd, m, WPARAM(index), reinterpret_cast<LPARAM>(s.c_str())))
                : LB_ERR;
}

int ListBox::DeleteString(int index) {
    UINT m = combo_ ? CB_DELETESTRING : LB_DELETESTRING;
    return hwnd ? int(SendMessage(hwnd, m, WPARAM(index), 0)) : LB_ERR;
}

void ListBox::ClearList() {
    Send(combo_ ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
}

int ListBox::GetCount() const {
    UINT m = combo_ ? CB_GETCOUNT : LB_GETCOUNT;
    return int(Send(m, 0, 0));
}

std::string ListBox::GetString(int index) const {
    bool combo = combo_;
    if (!hwnd)
        return {};
    int n = int(SendMessage(hwnd, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(index), 0));
    // A negative length is the control's error for an index outside the list.
    if (n < 0)
        return {};
    std::string s(std::size_t(n) + 1, '\0');
    int got = int(SendMessage(hwnd, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(index),
                              reinterpret_cast<LPARAM>(s.data())));
    s.resize(std::size_t(std::clamp(got, 0, n)));
    return s;
}

int ListBox::GetSelIndex() const {
    UINT m = combo_ ? CB_GETCURSEL : LB_GETCURSEL;
    return hwnd ? int(SendMessage(hwnd, m, 0, 0)) : LB_ERR;
}

int ListBox::SetSelIndex(int index) {
    UINT m = combo_ ? CB_SETCURSEL : LB_SETCURSEL;
    return hwnd ? int(SendMessage(hwnd, m, WPARAM(index), 0)) : LB_ERR;
}

std::size_t ListBox::Transfer(void* data, TransferDirection direction) {
    ListBoxData* d = nullptr;
    if (direction != TransferDirection::Size)
        std::memcpy(&d, data, sizeof d);
    if (d && direction == TransferDirection::Set) {
        ClearList();
        for (const std::string& s : d->strings)
            AddString(s);
        // With a multiple or extended selection style, each listed index is selected through
        // LB_SETSEL, whose lParam is the index. Otherwise each SetSelIndex call replaces the
        // previous one, so the last index wins.
        bool multiple = GetWindowLong(hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
        for (int i : d->selected) {
            if (multiple)
                SendMessage(hwnd, LB_SETSEL, TRUE, i);
            else
                SetSelIndex(i);
        }
    } else if (d && direction == TransferDirection::Get) {
        d->strings.clear();
        d->selected.clear();
        int count = GetCount();
        for (int i = 0; i < count; ++i) {
            d->strings.push_back(GetString(i));
            // LB_GETSEL is positive only for a selected item, so only those indexes are listed.
            if (SendMessage(hwnd, LB_GETSEL, WPARAM(i), 0) > 0)
                d->selected.push_back(i);
        }
    }
    // The part is always the size of the pointer, whatever the direction.
    return sizeof d;
}

ComboBox::ComboBox(Window* parent, int id, int x, int y, int w, int h, DWORD style,
                   std::size_t len)
    : ListBox(parent, id, x, y, w, h), text_len(len) {
    // combo_ is set after ListBox is built, so every inherited call sends CB_ messages.
    combo_ = true;
    // The caller's style chooses the kind of combo box, and the LBS_STANDARD that ListBox set is
    // dropped.
    attr.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style;
}

ComboBox::ComboBox(Window* parent, int resource_id, std::size_t len)
    : ListBox(parent, resource_id), text_len(len) {
    combo_ = true;
}

void ComboBox::SetupWindow() {
    ListBox::SetupWindow();
    if (hwnd && text_len > 1)
        SendMessage(hwnd, CB_LIMITTEXT, text_len - 1, 0);
}

std::size_t ComboBox::Transfer(void* data, TransferDirection direction) {
    ComboBoxData* d = nullptr;
    if (direction != TransferDirection::Size)
        std::memcpy(&d, data, sizeof d);
    if (d && direction == TransferDirection::Set) {
        ClearList();
        for (const std::string& s : d->strings)
            AddString(s);
        // A wParam of -1 searches the whole list from its start for the exact selection text.
        int index = int(SendMessage(hwnd, CB_FINDSTRINGEXACT, WPARAM(-1),
                                    reinterpret_cast<LPARAM>(d->selection.c_str())));
        if (index >= 0)
            SetSelIndex(index);
        else if ((GetWindowLong(hwnd, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
            SetWindowText(hwnd, (text_len ? d->selection.substr(0, text_len - 1) : d->selection)
                                    .c_str());
    } else if (d && direction == TransferDirection::Get) {
        d->strings.clear();
        int count = GetCount();
        for (int i = 0; i < count; ++i)
            d->strings.push_back(GetString(i));
        // The selection read back is the control's text, whether it was picked from the list or
        // typed.
        d->selection = WindowTextOf(hwnd);
    }
    return sizeof d;
}

ScrollBar::ScrollBar(Window* parent, int id, int x, int y, int w, int h, bool horizontal)
    : Control(parent, id, "", x, y, w, h) {
    attr.style |= horizontal ? SBS_HORZ : SBS_VERT;
    transfer = true;
}

void ScrollBar::SetRange(int low, int high) {
    if (hwnd)
        SetScrollRange(hwnd, SB_CTL, low, high, TRUE);
}

void ScrollBar::GetRange(int& low, int& high) const {
    low = high = 0;
    if (hwnd)
        GetScrollRange(hwnd, SB_CTL, &low, &high);
}

int ScrollBar::GetPosition() const {
    return hwnd ? GetScrollPos(hwnd, SB_CTL) : 0;
}

void ScrollBar::SetPosition(int position) {
    if (hwnd)
        SetScrollPos(hwnd, SB_CTL, position, TRUE);
}

std::size_t ScrollBar::Transfer(void* data, TransferDirection direction) {
    ScrollBarData d{};
    if (direction == TransferDirection::Get) {
        int low, high;
        GetRange(low, high);
        // The range and position are narrowed to 16 bits to fit ScrollBarData.
        d = {std::int16_t(low), std::int16_t(high), std::int16_t(GetPosition())};
        std::memcpy(data, &d, sizeof d);
    } else if (direction == TransferDirection::Set) {
        std::memcpy(&d, data, sizeof d);
        // The range is set before the position, so the position is placed within the new range.
        SetRange(d.low, d.high);
        SetPosition(d.position);
    }
    return sizeof d;
}

} // namespace cl
