/*
 * Gives physics tests a ready world and a recorder for contacts. Scene ties a World to a Physics,
 * builds objects with their colliders and advances time in fixed steps of 1/60 second, while
 * ContactLog is added to an object to collect its notices by name. A test places shapes first,
 * calls steps, then reads bodies, logs or hitName.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

// A world with physics and no engine, plus shorthands for placing shapes.
struct Scene {
    eng::World world;
    // Declared after world because it is built from it; members are destroyed in reverse, so
    // physics goes first.
    eng::Physics physics{world};

    Scene() { world.setPhysics(&physics); }

    eng::Object* object(const std::string& name, eng::Vec2 pos, eng::Object* parent = nullptr) {
        eng::Object* o = world.createObject(name, parent);
        // The position is relative to the parent if there is one.
        o->setLocalPosition({pos.x, pos.y, 0});
        return o;
    }
    eng::Collider& box(const std::string& name, eng::Vec2 pos, eng::Vec2 size, eng::Object* parent = nullptr) {
        return eng::Collider::box(*object(name, pos, parent), size);
    }
    eng::Collider& circle(const std::string& name, eng::Vec2 pos, float radius, eng::Object* parent = nullptr) {
        return eng::Collider::circle(*object(name, pos, parent), radius);
    }
    // A dynamic circle moving at `velocity` units per second.
    eng::Rigidbody& ball(const std::string& name, eng::Vec2 pos, float radius, eng::Vec2 velocity,
                         eng::Object* parent = nullptr) {
        eng::Object* o = object(name, pos, parent);
        auto& rb = o->addComponent<eng::Rigidbody>(eng::BodyType::Dynamic);
        eng::Collider::circle(*o, radius);
        rb.setVelocity(velocity);
        return rb;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) physics.step(1.0f / 60.0f);
    }
    std::string hitName(eng::Vec2 c, float r, std::uint32_t mask = ~0u) {
        eng::Collider* hit = physics.overlapCircle(c, r, mask);
        // A miss gives "-", so a test can compare names without handling null.
        return hit ? hit->object().name : std::string("-");
    }
};

// Records every contact-begin notice its object receives as (mine, other) object names.
struct ContactLog : eng::Component {
    // Kept in order of arrival, repeats included, so its size is the number of notices.
    std::vector<std::pair<std::string, std::string>> seen;
    void onContactBegin(eng::Collider& mine, eng::Collider& other) override {
        seen.emplace_back(mine.object().name, other.object().name);
    }
};

} // namespace physics_test
