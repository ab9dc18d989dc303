#include "data_services.h"

namespace kormila {

ServicesDonnees& ServiceDonnees() {
    static ServicesDonnees services;
    return services;
}

} // namespace kormila
