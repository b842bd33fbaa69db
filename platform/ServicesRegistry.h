#pragma once
#include "platform/ServicesComponent.h"

#include <string>

namespace tw {

// Where the game's calls into the platform services go. One component at a time; it installs itself
// when it starts and removes itself when it goes. Main thread only, like the game.
class ServicesRegistry {
public:
    static void install(ServicesComponent* component);
    // Only removes `component` if it is the installed one, so a leaving component never unplugs
    // its successor.
    static void remove(ServicesComponent* component);
    static ServicesComponent* installed();

    // With no component installed a call is dropped and a query answers false. The first drop after
    // start-up or after an install is logged; the rest are quiet (the game calls out every frame in
    // places, and a build without services is legitimate).
    static void call(const std::string& className, const std::string& method, const ServicesArgs& args);
    static bool callBool(const std::string& className, const std::string& method, const ServicesArgs& args);
};

} // namespace tw
