#pragma once
#include "engine/core/Component.h"
#include "platform/ServicesListener.h"

#include <functional>
#include <map>
#include <string>

namespace tw {

// Routes messages from the services component to handlers of the object it sits on, for classes
// that take a message or two without being services listeners themselves. The title screen takes
// the exit dialog's answer this way, on its object named "TitleScreen":
//     object().addComponent<ServicesRoute>().on("Quit", [this](const std::string& msg) { Quit(msg); });
// Only the methods given to on() can be reached.
class ServicesRoute : public eng::Component, public ServicesListener {
public:
    using Handler = std::function<void(const std::string& argument)>;

    // The object name the exit confirmation's answer goes to.
    static constexpr const char* TITLE_SCREEN = "TitleScreen";

    ServicesRoute& on(const std::string& method, Handler handler);
    bool receiveServicesMessage(const std::string& method, const std::string& argument) override;

private:
    std::map<std::string, Handler> handlers_;
};

} // namespace tw
