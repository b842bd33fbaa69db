#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tw {

// One argument of a call into the platform services: text or a 64-bit integer.
using ServicesArg = std::variant<std::string, std::int64_t>;
using ServicesArgs = std::vector<ServicesArg>;

// The platform services component: the game names a class and one of its static methods and passes
// the arguments in order, the way a phone's native plug-in is called. Every call returns at once;
// whatever the component has to say later comes back as a message to a listener object
// (ServicesInbox), never from inside the call.
class ServicesComponent {
public:
    virtual ~ServicesComponent() = default;
    virtual void call(const std::string& className, const std::string& method, const ServicesArgs& args) = 0;
    // The queries; false when the component has no answer.
    virtual bool callBool(const std::string& className, const std::string& method,
                          const ServicesArgs& args) = 0;
};

} // namespace tw
