#pragma once
#include <string>

namespace tw {

// A component that takes messages from the platform services component. The message names one of
// the listener's methods; a listener runs only the methods it knows and answers false to anything
// else, so the component can never reach more than that fixed list.
class ServicesListener {
public:
    virtual ~ServicesListener() = default;
    virtual bool receiveServicesMessage(const std::string& method, const std::string& argument) = 0;
};

} // namespace tw
