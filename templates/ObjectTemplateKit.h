#pragma once
// Small tools for completing the level-object templates: the level's own builders lay out each
// tile's picture, tag and shape; these add the behaviour and the parts a behaviour relies on.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

#include <functional>
#include <string>
#include <vector>

namespace tw::kit {

// Runs `more` after the template's existing builder (or on its own when there is none). Extending
// the same template twice adds nothing the second time: `more` checks for its component first.
inline void extend(eng::Templates& templates, const std::string& name,
                   std::function<void(eng::Object&)> more) {
    const eng::Template* base = templates.find(name);
    if (!base) {
        templates.add(name, std::move(more));
        return;
    }
    std::function<void(eng::Object&)> before = base->build;
    // Templates::add hands a replacement for an existing name an emptied builder (the new one is
    // moved into a temporary before the name is looked up), so the entry, which the registry owns
    // as a mutable value, is completed in place.
    const_cast<eng::Template*>(base)->build = [before, more](eng::Object& root) {
        if (before) before(root);
        more(root);
    };
}

// Frames prefix00, prefix01, ... (missing ones are logged by the resources and left out).
inline std::vector<const eng::Sprite*> frames(eng::Object& root, const std::string& prefix, int count) {
    return root.engine().resources().sequence(prefix, 0, count, 2);
}

// The root's picture, added if the builder gave it none.
inline eng::SpriteRenderer& picture(eng::Object& root, const eng::Sprite* sprite) {
    auto* sr = root.getComponent<eng::SpriteRenderer>();
    if (!sr) sr = &root.addComponent<eng::SpriteRenderer>();
    if (sprite) sr->sprite = sprite;
    return *sr;
}

// The root's shape made what the object needs, whatever the builder gave it (its body is built
// only after the template is complete, so these fields still count).
inline eng::Collider& boxShape(eng::Object& root, eng::Vec2 size, eng::Vec2 offset) {
    auto* c = root.getComponent<eng::Collider>();
    if (!c) return eng::Collider::box(root, size, offset);
    c->shape = eng::Collider::Shape::Box;
    c->size = size;
    c->offset = offset;
    return *c;
}

inline eng::Collider& circleShape(eng::Object& root, float radius, eng::Vec2 offset) {
    auto* c = root.getComponent<eng::Collider>();
    if (!c) return eng::Collider::circle(root, radius, offset);
    c->shape = eng::Collider::Shape::Circle;
    c->radius = radius;
    c->offset = offset;
    return *c;
}

inline void onLayer(eng::Object& root, const char* layer, const char* tag) {
    root.layer = root.engine().physics().layer(layer);
    root.tag = tag;
}

// A child point or display object at a local position.
inline eng::Object* child(eng::Object& root, const std::string& name, eng::Vec3 at) {
    eng::Object* o = root.world().createObject(name, &root);
    o->setLocalPosition(at);
    return o;
}

inline constexpr eng::Vec2 kCellSize{20, 20};
inline constexpr eng::Vec2 kCellCentre{10, -10};

} // namespace tw::kit
