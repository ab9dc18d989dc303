#pragma once
// The edit window (a window filled by a multi-line edit, with the edit commands
// and find, replace and find-next) and the file window (an edit window on a file).
#include <cstdint>
#include <string>

#include "classlib/controls.h"

namespace cl {

#pragma pack(push, 1)
// What the find and replace dialogs fill (their transfer buffer, in the order of
// their controls).
struct SearchRecord {
    char find[81];
    std::uint16_t case_sensitive;
    char replace[81];
    std::uint16_t replace_all;
    std::uint16_t prompt;
    std::uint8_t is_replace;
};
#pragma pack(pop)

constexpr UINT kCmEditFind = 24326;
constexpr UINT kCmEditReplace = 24327;
constexpr UINT kCmEditFindNext = 24328;
constexpr UINT kCmFileNew = 24329;
constexpr UINT kCmFileOpen = 24330;
constexpr UINT kCmFileSave = 24333;
constexpr UINT kCmFileSaveAs = 24334;

class EditWindow : public Window {
public:
    EditWindow(Window* parent, std::string title);
    Edit* editor;
    SearchRecord search{};

    void SetupWindow() override;
    // The find or replace dialog fills `search`; then the search runs.
    void Find();
    void Replace();
    // Searches again with `search`, replacing when it says so.
    void DoSearch();
    const Handlers& Table() const override;
    static const Handlers& EditWindowTable();

protected:
    void WMSize(Message& m);
    void WMSetFocus(Message& m);
};

class FileWindow : public EditWindow {
public:
    FileWindow(Window* parent, std::string title, std::string file_name);
    std::string file_name;

    void SetupWindow() override;
    // Asks to save a modified text; false when the user cancels.
    bool CanClose() override;
    void NewFile();
    void Open();
    bool Save();
    bool SaveAs();
    // Reads or writes the file; false with a message box when it fails, and the
    // text or the file stays as it was.
    bool Read(const std::string& name);
    bool Write(const std::string& name);
    const Handlers& Table() const override;

protected:
    // Asks for a file name (an input dialog); false when cancelled.
    virtual bool ChooseFile(bool saving, std::string& name);
    void UpdateCaption();
};

} // namespace cl
