/*
 * Keeps one process-wide pointer to the current services component and forwards calls to it. With
 * none installed, call() does nothing and callBool() answers false. The pointer is not owned, so a
 * component must be removed before it is destroyed.
 */
#include "platform/ServicesRegistry.h"

#include "engine/core/Log.h"

namespace tw {

namespace {
ServicesComponent* gComponent = nullptr;
bool gDropLogged = false;

void logDrop(const std::string& method) {
    if (gDropLogged) return;
    // One line covers all dropped calls until install() or a matching remove() resets the flag.
    gDropLogged = true;
    eng::Log::info("services: no platform services component; '" + method + "' and later calls are dropped");
}
} // namespace

void ServicesRegistry::install(ServicesComponent* component) {
    gComponent = component;
    gDropLogged = false;
}

void ServicesRegistry::remove(ServicesComponent* component) {
    // A component removed after its replacement was installed leaves the new one in place.
    if (gComponent == component) {
        gComponent = nullptr;
        gDropLogged = false;
    }
}

ServicesComponent* ServicesRegistry::installed() {
    return gComponent;
}

void ServicesRegistry::call(const std::string& className, const std::string& method,
                            const ServicesArgs& args) {
    if (!gComponent) {
        logDrop(method);
        return;
    }
    gComponent->call(className, method, args);
}

bool ServicesRegistry::callBool(const std::string& className, const std::string& method,
                                const ServicesArgs& args) {
    if (!gComponent) {
        logDrop(method);
        return false;
    }
    return gComponent->callBool(className, method, args);
}

} // namespace tw
