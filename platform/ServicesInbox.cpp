/*
 * Queues messages for named listeners and hands them over in a later frame. post() stamps each
 * message with its frame, and deliver() takes messages from the front until it meets one that is
 * not yet due, which relies on posted frame numbers not going down. Listeners are looked up by
 * name at delivery, so what counts is the scene as it is then.
 */
#include "platform/ServicesInbox.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/ServicesListener.h"

#include <vector>

namespace tw {

namespace {

ServicesListener* listenerOn(const eng::Object& o) {
    for (const auto& c : o.components())
        if (!c->isDestroyed())
            if (auto* l = dynamic_cast<ServicesListener*>(c.get())) return l;
    return nullptr;
}

// An inactive or destroyed object rules out its whole subtree. A matching name without a listener
// does not end the search, so a namesake further down can still answer.
ServicesListener* search(const eng::Object& o, std::string_view name) {
    if (o.isDestroyed() || !o.activeInHierarchy()) return nullptr;
    if (o.name == name)
        if (auto* l = listenerOn(o)) return l;
    for (const auto* child : o.children())
        if (auto* l = search(*child, name)) return l;
    return nullptr;
}

} // namespace

void ServicesInbox::post(std::string listener, std::string method, std::string argument,
                         std::uint64_t frame) {
    queue_.push_back({std::move(listener), std::move(method), std::move(argument), frame});
}

ServicesListener* ServicesInbox::findListener(const eng::World& world, std::string_view name) {
    // Roots first: the listeners are usually scene roots or kept singletons.
    for (const auto* root : world.roots())
        if (!root->isDestroyed() && root->activeInHierarchy() && root->name == name)
            if (auto* l = listenerOn(*root)) return l;
    for (const auto* root : world.roots())
        if (auto* l = search(*root, name)) return l;
    return nullptr;
}

int ServicesInbox::deliver(eng::World& world, std::uint64_t frame) {
    // Take the due messages out first: a listener may post again while we deliver.
    std::vector<Message> due;
    // The comparison is strict: at frame 7 a message stamped 6 goes out and one stamped 7 waits.
    while (!queue_.empty() && queue_.front().postedFrame < frame) {
        due.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    int delivered = 0;
    for (const auto& m : due) {
        ServicesListener* l = findListener(world, m.listener);
        if (!l) {
            eng::Log::warn("services: no listener '" + m.listener + "' for " + m.method +
                           "; message dropped");
            continue;
        }
        if (!l->receiveServicesMessage(m.method, m.argument)) {
            eng::Log::warn("services: listener '" + m.listener + "' has no method " + m.method +
                           "; message dropped");
            continue;
        }
        ++delivered;
    }
    return delivered;
}

} // namespace tw
