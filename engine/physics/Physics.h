#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class b2World;

namespace eng {

class World;
class Collider;

// Box2D under a world-unit facade. Box2D works best for bodies of 0.1 to 10 metres, so one tile
// (20 units) is one metre at this boundary; game code only ever sees world units.
class Physics {
public:
    static constexpr float kUnitsPerMetre = 20.0f;

    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Named layers, up to 32; "Default" is layer 0. layer() registers a new name on first use.
    int layer(const std::string& name);
    const std::string& layerName(int index) const;
    std::uint32_t mask(std::initializer_list<const char*> names);
    void setLayersCollide(int a, int b, bool collide);

    // The first live shape on the mask that overlaps the circle; ties go to the oldest collider.
    Collider* overlapCircle(Vec2 centre, float radius, std::uint32_t layerMask);
    void overlapCircleAll(Vec2 centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out);
    bool overlapPoint(const Collider& c, Vec2 point);
    Collider* overlapPointAny(Vec2 point, std::uint32_t layerMask);

    // Syncs moved transforms, advances the simulation by dt seconds and delivers contact-begin
    // notices to the components of both objects.
    void step(float dt);
    void syncTransforms();

    b2World& b2() { return *b2world_; }

    // Used by Collider.
    void add(Collider& c);
    void remove(Collider& c);
    void markDirty(Collider& c);

private:
    struct ContactListener;
    void rebuild(Collider& c);
    void syncOne(Collider& c);

    World& world_;
    std::unique_ptr<b2World> b2world_;
    std::unique_ptr<ContactListener> listener_;
    std::vector<std::string> layers_;
    std::uint32_t collideMatrix_[32];
    std::vector<Collider*> colliders_;
    bool collidersChanged_ = false;
};

} // namespace eng
