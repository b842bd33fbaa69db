/*
 * Game-facing side of a physics shape. Waking links it to a Rigidbody on the same object and
 * registers it with Physics, which sets physics_. From then on geometry setters only mark the
 * shape dirty for the next sync, while enabling and disabling reach a built body at once. In a
 * world without physics physics_ stays null, so every use of it is guarded.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Collider& Collider::box(Object& o, Vec2 size, Vec2 offset) {
    // The body is built at the next sync, so setting the fields after creation is enough.
    Collider& c = o.addComponent<Collider>();
    c.shape = Shape::Box;
    c.size = size;
    c.offset = offset;
    return c;
}

Collider& Collider::circle(Object& o, float radius, Vec2 offset) {
    Collider& c = o.addComponent<Collider>();
    c.shape = Shape::Circle;
    c.radius = radius;
    c.offset = offset;
    return c;
}

void Collider::setEnabled(bool on) {
    if (shapeEnabled_ == on) return;
    shapeEnabled_ = on;
    if (physics_) physics_->refreshEnabled(*this);
}

void Collider::setSize(Vec2 s) {
    size = s;
    if (physics_) physics_->markDirty(*this);
}

void Collider::setRadius(float r) {
    radius = r;
    if (physics_) physics_->markDirty(*this);
}

void Collider::setOffset(Vec2 o) {
    offset = o;
    if (physics_) physics_->markDirty(*this);
}

const std::string& Collider::tag() const { return object().tag; }

int Collider::layer() const { return object().layer; }

Rigidbody* Collider::attachedRigidbody() const { return object().getComponent<Rigidbody>(); }

bool Collider::overlapPoint(Vec2 worldPoint) const { return physics_ && physics_->overlapPoint(*this, worldPoint); }

bool Collider::isLive() const {
    return physics_ && shapeEnabled_ && !isDestroyed() && !object().isDestroyed() && object().activeInHierarchy();
}

void Collider::awake() {
    // Whichever of Rigidbody and Collider wakes second completes the link.
    if (Rigidbody* rb = object().getComponent<Rigidbody>()) {
        rigidbody_ = rb;
        // Taken only when empty, so with several colliders the first one linked stays primary, the
        // one simulated on a dynamic body.
        if (!rb->collider_) rb->collider_ = this;
    }
    if (Physics* p = object().world().physics()) p->add(*this);
}

void Collider::onEnable() {
    if (physics_) physics_->refreshEnabled(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->refreshEnabled(*this);
}

void Collider::onDestroy() {
    if (physics_) {
        // Runs before rigidbody_ is cleared below, because remove() reads that link to save the
        // body's velocity and pass the primary role to another collider.
        physics_->remove(*this);
    } else if (rigidbody_ && rigidbody_->collider_ == this) {
        rigidbody_->collider_ = nullptr;
    }
    rigidbody_ = nullptr;
}

} // namespace eng
