#pragma once
// MDI objects: the frame, its client window and its children. Commands the frame
// does not handle go to the active child.
#include "classlib/window.h"

namespace cl {

class MdiChild;

class MdiClient : public Window {
public:
    explicit MdiClient(Window* frame);
    const char* GetClassName() const override { return "MDICLIENT"; }
    bool Create() override;
    // The child window the client has active, as an object (null when none or not one).
    MdiChild* ActiveChild() const;
};

class MdiFrame : public Window {
public:
    // child_menu_pos: the popup of the frame's menu that lists the children.
    MdiFrame(std::string title, HMENU menu, int child_menu_pos);
    int child_menu_pos;
    MdiClient* client;

    const char* GetClassName() const override { return "W16CadreMdi"; }
    void SetupWindow() override;
    // Makes a child (InitChild) and its window.
    virtual MdiChild* CreateChild();
    virtual MdiChild* InitChild();
    void CascadeChildren();
    void TileChildren();
    void ArrangeIcons();
    // Closes every child that agrees; false when one refused.
    bool CloseChildren();
    bool CanClose() override;

    void DefWndProc(Message& m) override;
    void DefCommandProc(Message& m) override;
    const Handlers& Table() const override;
    static const Handlers& FrameTable();
};

class MdiChild : public Window {
public:
    MdiChild(MdiFrame* frame, std::string title);
    const char* GetClassName() const override { return "W16FilleMdi"; }
    bool Create() override;
    void DefWndProc(Message& m) override;
    MdiFrame* Frame() const { return static_cast<MdiFrame*>(Parent()); }

protected:
    HWND CreationParent() const override;
};

// Standard commands of the frame.
constexpr UINT kCmArrangeIcons = 24335;
constexpr UINT kCmTileChildren = 24336;
constexpr UINT kCmCascadeChildren = 24337;
constexpr UINT kCmCloseChildren = 24338;
constexpr UINT kCmCreateChild = 24339;
constexpr UINT kCmExit = 24340;

} // namespace cl
