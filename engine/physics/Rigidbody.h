#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class BodyType { Static, Kinematic, Dynamic };

// Gives the colliders of its object a body type. Dynamic bodies are simulated with no gravity and,
// by default, bounce off what they hit with full restitution and no friction (the hands).
// Velocities are in world units per second.
class Rigidbody : public Component {
public:
    explicit Rigidbody(BodyType t = BodyType::Kinematic) : type(t) { receivesCalls_ = false; }
    BodyType type;
    float restitution = 1.0f;
    float friction = 0.0f;
    bool fixedRotation = true;

    Vec2 velocity() const;
    void setVelocity(Vec2 unitsPerSecond);

private:
    friend class Physics;
    friend class Collider;
    Vec2 pendingVelocity_{};
    Collider* collider_ = nullptr;
};

} // namespace eng
