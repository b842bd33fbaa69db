#include "game/services/ServicesRoute.h"

namespace tw {

ServicesRoute& ServicesRoute::on(const std::string& method, Handler handler) {
    handlers_[method] = std::move(handler);
    return *this;
}

bool ServicesRoute::receiveServicesMessage(const std::string& method, const std::string& argument) {
    auto it = handlers_.find(method);
    if (it == handlers_.end() || !it->second) return false;
    // A copy: the handler may replace its own route (or end the scene) while it runs.
    Handler h = it->second;
    h(argument);
    return true;
}

} // namespace tw
