#include "services.h"

namespace kormila {

ServicesVue& Vue() {
    static ServicesVue services;
    return services;
}

ServicesPrototypes& ServicePrototypes() {
    static ServicesPrototypes services;
    return services;
}

ServicesAnnulation& Annulation() {
    static ServicesAnnulation services;
    return services;
}

ServicesHistorique& Historique() {
    static ServicesHistorique services;
    return services;
}

ServicesImport& Import() {
    static ServicesImport services;
    return services;
}

ServicesFenetres& Fenetres() {
    static ServicesFenetres services;
    return services;
}

ServicesFormules& Formules() {
    static ServicesFormules services;
    return services;
}

} // namespace kormila
