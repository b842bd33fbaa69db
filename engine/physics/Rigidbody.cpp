#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace eng {

Vec2 Rigidbody::velocity() const {
    // Until a moving body exists (not built yet, or static for now) report what it will start with.
    if (collider_ && collider_->body_ && collider_->body_->GetType() != b2_staticBody) {
        b2Vec2 v = collider_->body_->GetLinearVelocity();
        return {v.x * Physics::kUnitsPerMetre, v.y * Physics::kUnitsPerMetre};
    }
    return pendingVelocity_;
}

void Rigidbody::setVelocity(Vec2 unitsPerSecond) {
    // Kept for a body not built yet, or one that only becomes non-static later.
    pendingVelocity_ = unitsPerSecond;
    if (collider_ && collider_->body_)
        collider_->body_->SetLinearVelocity(
            {unitsPerSecond.x / Physics::kUnitsPerMetre, unitsPerSecond.y / Physics::kUnitsPerMetre});
}

void Rigidbody::awake() {
    for (auto& up : object().components()) {
        auto* c = dynamic_cast<Collider*>(up.get());
        if (!c || c->isDestroyed()) continue;
        c->rigidbody_ = this;
        if (!collider_) collider_ = c;
        if (c->physics_) c->physics_->markDirty(*c);
    }
}

void Rigidbody::onDestroy() {
    for (auto& up : object().components()) {
        auto* c = dynamic_cast<Collider*>(up.get());
        if (!c || c->isDestroyed() || c->rigidbody_ != this) continue;
        c->rigidbody_ = nullptr;
        if (c->physics_) c->physics_->markDirty(*c);
    }
    collider_ = nullptr;
}

} // namespace eng
