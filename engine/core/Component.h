#pragma once
#include <cstdint>

namespace eng {

class Object;
class Engine;
class Collider;

// Base of everything attached to an Object. The engine calls the virtuals below; every call
// reaches a component only while its object is active in the hierarchy and `enabled` is set.
// Within one pass components run in creation order, so a run repeats exactly.
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *owner_; }
    // Creation order across the whole world: ties are broken by it so runs repeat exactly.
    std::uint64_t creationOrder() const { return order_; }
    bool isDestroyed() const { return destroyed_; }
    Engine& engine() const;

    // Set to false to stop update/fixedUpdate calls on this component alone.
    bool enabled = true;

    // Once, when the component is created. Objects created together (a scene, a template)
    // all get awake before any of them gets onEnable, so awake may look up siblings and children.
    virtual void awake() {}
    // Each time the object becomes active in the hierarchy (the first time right after awake).
    virtual void onEnable() {}
    // Each time the object stops being active in the hierarchy, and before destruction.
    virtual void onDisable() {}
    // Once, before the first update or fixed step the component receives.
    virtual void start() {}
    // Every rendered frame.
    virtual void update() {}
    // Every fixed step (time-scaled; none while the time scale is 0).
    virtual void fixedUpdate() {}
    // A physics contact involving one of this object's colliders began during the last step.
    virtual void onContactBegin(Collider& mine, Collider& other) {}
    // The app lost focus, was minimised or backgrounded (true), or came back (false).
    virtual void onAppPause(bool paused) {}
    // The drawable size changed (pixels).
    virtual void onScreenResize(int width, int height) {}
    // Right before the component is freed (object destroyed, or its scene unloaded).
    virtual void onDestroy() {}

protected:
    // Engine-side components (sprites, colliders, cameras) skip the per-frame and per-step lists.
    bool receivesCalls_ = true;

private:
    friend class Object;
    friend class World;
    Object* owner_ = nullptr;
    std::uint64_t order_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and not yet matched by onDisable
    bool destroyed_ = false;
};

} // namespace eng
