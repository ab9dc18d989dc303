#pragma once
// Picture frames with their views on the emulated VGA screen.
#include <string>

#include "editor/commands.h"
#include "editor/items.h"
#include "editor/main_loop.h"
#include "editor/slots.h"
#include "editor/view.h"
#include "mostrel/backgrnd.h"
#include "mostrel/framed.h"
#include "widget_fixture.h"

namespace mostrel::editor::testing {

inline constexpr const char* kViewResources = R"(
*.BackGrnd      Fill     i   3
*.Border        Pixels   ms  "12221" "2***2" "2***2" "2***2" "12221"
*.Border        Attrs    mc  0 0x0F 0x07 0x08
*.Border        Xdelta   i   8
*.Border        Ydelta   i   8
*.Title         String   s   "Picture"
*.ClsButn       Region   r   0 0 8 8
*.ClsButn       Pixels   ms  "111" "1*1" "111"
*.KillButn      Region   r   0 0 8 8
*.KillButn      Pixels   ms  "111" "1*1" "111"
*.String        Attrs    mc  0 0x07
*.ScrollY       Length   c   10
*.ScrollX       Length   c   10
*.ScrollY       Fill     i   7
*.ScrollX       Fill     i   7
*.Mostrel       Anorm    c   15
*.Mostrel       Agrid    c   7
*.Mostrel       CoefX    i   100
*.Mostrel       CoefY    i   100
*.Mostrel       GridDX   i   1000
*.Mostrel       GridDY   i   1000
*.Mostrel       XSpace   i   500
*.Mostrel       YSpace   i   500
*.Mostrel       Disting  i   300
*.Mostrel       CAnorm   c   0
*.Mostrel       CAout    c   4
*.MostrCon      _NxtMask i   110
*.MostrCon      _PrvMask i   112
*.MostrCon      _SetGrid i   103
*.MostrCon      _EffLev  i   101
*.MostrCon      _NEmLev  i   120
*.MostrCon      _AllLev  i   97
*.Mostrel       CtrlDX   i   300
*.Mostrel       CtrlDY   i   300
*               Anorm    c   0x70
)";

class ViewTest : public mostrel::testing::WidgetTest {
protected:
    void SetUp() override {
        Start(kViewResources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
    }
    void TearDown() override {
        while (Display()->last)
            WindowDestroy(Display()->last);
        PictureSlotsDone();
        WidgetTest::TearDown();
    }
    // A picture frame at the place holding the items, in the first free slot.
    PictureView* Open(Rect place, PrimList items = {}) {
        auto* view = new PictureView();
        view->items = items;
        // The place is the frame's region, as the resources would give it.
        Control* frame = PictureFrameOpen(Display(), view, "");
        EXPECT_NE(frame, nullptr);
        frame->rect = place;
        frame->Layout(nullptr);
        frame->Update();
        return view;
    }
    void Redraw() { DisplayRedraw(0); }
};

// The desktop with the command keys bound, over the view resources and more.
class DesktopTest : public mostrel::testing::WidgetTest {
protected:
    void StartDesktop(const char* resources) {
        Start(std::string(kViewResources) + resources);
        PictureSlotsInit("/tmp/");
        WinOpen(new BackGrnd, Display());
        LoadCommandKeys(Display());
        Loop() = LoopState{};
    }
    void TearDown() override {
        Desktop() = nullptr;
        while (Display()->last)
            WindowDestroy(Display()->last);
        PictureSlotsDone();
        WidgetTest::TearDown();
    }
    // Loop turns until the queue and the updater are idle.
    static void Settle() {
        for (int i = 0; i < 20; ++i) {
            Event e;
            LoopTurn(*Display(), e);
        }
    }
};

} // namespace mostrel::editor::testing
