#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace eng {
class World;
class Object;
} // namespace eng

namespace tw {

class ServicesListener;

// Messages from the services component to the game. Each names a listener object, one of its
// methods and a text argument. They are delivered on the main thread in a frame after the one that
// posted them, never inside the call that caused them, so a listener may call out again at once.
class ServicesInbox {
public:
    struct Message {
        std::string listener, method, argument;
        std::uint64_t postedFrame = 0;
    };

    void post(std::string listener, std::string method, std::string argument, std::uint64_t frame);
    // Delivers, in posting order, every message posted before `frame`. A message whose listener is
    // missing or refuses the method is logged and dropped. Returns how many were delivered.
    int deliver(eng::World& world, std::uint64_t frame);
    std::size_t pending() const { return queue_.size(); }

    // The first object named `name` active in the scene (roots first, then depth first) that holds a
    // ServicesListener.
    static ServicesListener* findListener(const eng::World& world, std::string_view name);

private:
    std::deque<Message> queue_;
};

} // namespace tw
