/*
 * Swaps the installed port and returns the old one; a null argument changes nothing.
 */
#include "gdi_port.h"

namespace vantrel {

PortGdi* change_port(PortGdi* p) {
    PortGdi* ancien = portInstalle;
    if (p)
        portInstalle = p;
    return ancien;
}

} // namespace vantrel
