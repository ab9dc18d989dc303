/*
 * A disabled, passive window that covers the area it is given, or else its parent's inner area. It
 * paints that area with the value of the optional Fill resource.
 */
#include "mostrel/backgrnd.h"

namespace mostrel {

BackGrnd::BackGrnd() : Window("BackGrnd", kWinDisabled | kWinPassive) {
    context.class_name = "BackGrnd";
}

void BackGrnd::LoadResources() {
    Window::LoadResources();
    if (RsrFind(&context, nullptr, "Fill", kRsrInt))
        fill = std::uint16_t(RsrInt(&context, nullptr, "Fill"));
}

void BackGrnd::Layout(Rect* inner) {
    if (inner)
        rect = *inner;
    else if (parent)
        rect = parent->inner;
}

void BackGrnd::Paint(const Rect&, int, Window*) {
    port.Begin();
    port.FillClip(fill);
    port.End();
}

} // namespace mostrel
