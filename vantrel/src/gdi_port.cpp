#include "gdi_port.h"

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
    // Called for every pixel position a formula draws: no library rounding call.
    if (!(v >= -1e9))
        return v != v ? 0 : -1000000000;
    if (v > 1e9)
        return 1000000000;
    const auto t = static_cast<long long>(v); // towards zero
    const double reste = v - double(t);
    return int(reste >= 0.5 ? t + 1 : reste <= -0.5 ? t - 1 : t);
}

} // namespace vantrel
