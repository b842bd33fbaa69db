/*
 * Keeps a tree of objects whose world transforms are worked out only when asked for. Setters store
 * local values and call markDirty, which flags the subtree; worldMatrix later rebuilds from the
 * topmost dirty ancestor down and caches the result. Active state is instead pushed down the tree
 * at once by refreshActive. World is told about watched moves, root changes, activity changes, new
 * components and destroy requests.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace eng {

Engine& Object::engine() const { return world_->engine(); }
Engine& Component::engine() const { return owner_->engine(); }

Object::~Object() = default;

void Object::markDirty() {
    // Children depend on us; walk the subtree once per change.
    dirty_ = true;
    ++version_;
    // The queued flag keeps an object that moves repeatedly from being listed again while it is
    // still set.
    if (watched_ && !movedQueued_) {
        movedQueued_ = true;
        world_->noteMoved(this);
    }
    for (auto* c : children_) c->markDirty();
}

void Object::setLocalPosition(Vec3 p) {
    if (p == localPos_) return;
    localPos_ = p;
    markDirty();
}

void Object::setLocalRotation(float degrees) {
    if (degrees == localRot_) return;
    localRot_ = degrees;
    markDirty();
}

void Object::setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    markDirty();
}

const Affine& Object::worldMatrix() const {
    if (dirty_) {
        Affine local = Affine::trs(localPos_.xy(), localRot_, localScale_.xy());
        if (parent_) {
            worldM_ = parent_->worldMatrix() * local;
            // Must follow the parent's worldMatrix call, which refreshes its worldZ_. Depths add
            // without scaling: parent 5 and local -1 give 4.
            worldZ_ = parent_->worldZ_ + localPos_.z;
        } else {
            worldM_ = local;
            worldZ_ = localPos_.z;
        }
        dirty_ = false;
    }
    return worldM_;
}

Vec3 Object::worldPosition() const {
    const Affine& m = worldMatrix();
    return {m.tx, m.ty, worldZ_};
}

void Object::setWorldPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    Vec2 local = parent_->worldMatrix().inverse().apply(p.xy());
    // worldZ_ is current only once worldMatrix has run, so it must come before the read below.
    parent_->worldMatrix();
    setLocalPosition({local.x, local.y, p.z - parent_->worldZ_});
}

float Object::worldRotation() const {
    const Affine& m = worldMatrix();
    // With a mirrored chain the x axis points the other way; measure the rotation from the y axis
    // image in that case so mirroring does not read as a half turn.
    float deg;
    if (m.determinant() < 0)
        deg = std::atan2(-m.c, m.d) * 180.0f / kPi;
    else
        deg = std::atan2(m.b, m.a) * 180.0f / kPi;
    return deg;
}

Vec2 Object::worldScale() const {
    const Affine& m = worldMatrix();
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    // A mirror is always charged to x: scale (1, -1) at rotation 0 reads as (-1, 1), and
    // worldRotation reports the matching half turn.
    if (m.determinant() < 0) sx = -sx;
    return {sx, sy};
}

void Object::setParent(Object* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    // Read before the parent changes, since afterwards the old position could no longer be
    // derived. Only position can be kept; rotation and scale become relative to the new parent.
    Vec3 wp = worldPosition();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        world_->rootRemoved(this);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        world_->rootAdded(this);
    // Needed even when the position is restored below, because setLocalPosition returns early if
    // the local value comes out the same.
    markDirty();
    if (keepWorldPosition) setWorldPosition(wp);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        // Takes the first live match and never backtracks: for "a/b" with two children named a,
        // only the first is searched for b.
        for (auto* c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path leaves cur at this object and yields null.
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

Object* Object::findDescendant(std::string_view n) const {
    for (auto* c : children_) {
        if (!c->destroyed_ && c->name == n) return c;
        if (auto* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

void Object::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Stopping here is sound because descendants depend only on this combined value: a child
    // switched off itself stays off when its parent turns on, and nothing below it changes.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++version_; // physics re-reads enabled state on a version change
    if (watched_ && !movedQueued_) {
        movedQueued_ = true;
        world_->noteMoved(this);
    }
    world_->activeChanged(this, now);
    for (auto* c : children_) c->refreshActive(now);
}

void Object::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Registered last, so World receives a component that already has its owner and is held in the
    // list.
    world_->registerComponent(raw);
}

void Object::destroy() {
    if (destroyed_) return;
    world_->scheduleDestroy(this);
}

void Object::collectSubtree(std::vector<Object*>& out) {
    out.push_back(this);
    for (auto* c : children_) c->collectSubtree(out);
}

} // namespace eng
