#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace eng {

class Physics;
class Rigidbody;

// A box or circle shape on its object's physics layer, carrying the object's tag.
// Sizes and offsets are in the object's local units; the object's world scale (mirroring
// included) and rotation apply. Without a Rigidbody on the same object the shape is static;
// moving its object moves the shape (synced before each query and step).
// The Box2D body is built at the first sync after awake, so fields set right after
// addComponent still count; later changes go through the setters below.
// A world without physics leaves colliders inert (never live, never found).
class Collider : public Component {
public:
    enum class Shape { Box, Circle };

    Collider() { receivesCalls_ = false; }
    static Collider& box(Object& o, Vec2 size, Vec2 offset = {});
    static Collider& circle(Object& o, float radius, Vec2 offset = {});

    Shape shape = Shape::Box;
    Vec2 size{20, 20};
    float radius = 10;
    Vec2 offset{};
    // Sensors report overlaps and contacts but never push bodies apart. Read when the shape is
    // built; a later change applies at the shape's next sync (a move, a setter, every step for
    // shapes with a Rigidbody).
    bool isTrigger = false;

    void setEnabled(bool on);
    bool isEnabled() const { return shapeEnabled_; }
    // Change size/offset/radius after creation through these so the shape is rebuilt.
    void setSize(Vec2 s);
    void setRadius(float r);
    void setOffset(Vec2 o);

    const std::string& tag() const;
    int layer() const;
    Rigidbody* attachedRigidbody() const;
    // Is the world point inside this shape (edges count as inside)?
    bool overlapPoint(Vec2 worldPoint) const;
    // Is this shape live in the physics world right now (enabled, object active, not destroyed)?
    bool isLive() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class Physics;
    friend class Rigidbody;
    Physics* physics_ = nullptr;
    b2Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    bool shapeEnabled_ = true;
    bool shapeDirty_ = true;
    std::uint64_t syncedVersion_ = 0;

    // Bookkeeping of Physics: slot in its collider list, the cached Rigidbody of the object,
    // and whether it is checked before every query (moved recently or has a Rigidbody).
    std::size_t index_ = 0;
    Rigidbody* rigidbody_ = nullptr;
    bool queued_ = false;
    bool mover_ = false;
    std::uint32_t quietScans_ = 0;
    int builtLayer_ = 0;
    // The fixture as built, in metres in the body frame (extent: box half size, or x = radius),
    // and the body pose last set or read back, to skip needless rebuilds and teleports.
    Shape builtShape_ = Shape::Box;
    bool builtTrigger_ = false;
    Vec2 builtCentre_{};
    Vec2 builtExtent_{};
    Vec2 lastPos_{};
    float lastAngle_ = 0;
    // On its root's shared static body (a plain shape that never moved), and counted there as live.
    bool shared_ = false;
    bool counted_ = false;
    bool ownBody_ = false; // moved once, or shown or hidden alone: never shares again
};

} // namespace eng
