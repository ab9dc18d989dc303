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

} // namespace vantrel
