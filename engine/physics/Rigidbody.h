#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class BodyType { Static, Kinematic, Dynamic };

// Gives the colliders of its object a body type. Dynamic bodies are simulated with no gravity and,
// by default, bounce off what they hit with full restitution and no friction (the hands).
// Velocities are in world units per second. type, restitution, friction and fixedRotation may be
// changed at any time; they are applied at the next sync. Box2D gives each collider its own body, so
// with several colliders on a dynamic object the first one is simulated and the others follow the
// object as kinematic shapes; colliders of one object never collide with each other.
class Rigidbody : public Component {
public:
    explicit Rigidbody(BodyType t = BodyType::Kinematic) : type(t) { receivesCalls_ = false; }
    BodyType type;
    float restitution = 1.0f;
    float friction = 0.0f;
    bool fixedRotation = true;

    // While there is no moving body yet (not built, or static) this is the velocity it will start with.
    Vec2 velocity() const;
    void setVelocity(Vec2 unitsPerSecond);

    // Links the colliders of the object to this body type, and back to static when it goes.
    void awake() override;
    void onDestroy() override;

private:
    friend class Physics;
    friend class Collider;
    Vec2 pendingVelocity_{};
    Collider* collider_ = nullptr;
};

} // namespace eng
