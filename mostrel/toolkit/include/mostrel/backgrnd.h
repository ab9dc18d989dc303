#pragma once
// The window that fills the area its parent lays out with one fill value;
// controls paint no background of their own.
#include "mostrel/window.h"

namespace mostrel {

class BackGrnd : public Window {
public:
    BackGrnd();
    void LoadResources() override;
    void Layout(Rect* inner) override;
    void Paint(const Rect& rect, int mode, Window* child) override;

    std::uint16_t fill = 0; // resource "Fill"
};

} // namespace mostrel
