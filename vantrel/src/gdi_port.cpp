#include "gdi_port.h"

#include <algorithm>

#include "core/real6.h"

namespace vantrel {

namespace {

PortGdi*& port_installe() {
    static PortGdi* p = &port_windows();
    return p;
}

} // namespace

PortGdi& port() {
    return *port_installe();
}

PortGdi* change_port(PortGdi* p) {
    PortGdi* ancien = port_installe();
    if (p)
        port_installe() = p;
    return ancien;
}

int rnd(double v) {
    return static_cast<int>(std::clamp(core::round_half_away(v), -1e9, 1e9));
}

} // namespace vantrel
