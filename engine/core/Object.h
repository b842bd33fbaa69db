#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class World;
class Engine;

// A node of the scene graph. Position, rotation (degrees about the view axis, counter-clockwise)
// and scale are local to the parent; negative x scale mirrors. z is the draw depth: smaller z is
// nearer the viewer. Objects are created through World; destroy() is deferred to the end of the frame.
class Object {
public:
    std::string name;
    std::string tag;
    int layer = 0; // physics layer index (Physics::layer("Name"))

    World& world() const { return *world_; }
    Engine& engine() const;

    // Transform (local).
    Vec3 localPosition() const { return localPos_; }
    float localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalPosition(float x, float y) { setLocalPosition({x, y, localPos_.z}); }
    void setLocalX(float x) { setLocalPosition({x, localPos_.y, localPos_.z}); }
    void setLocalY(float y) { setLocalPosition({localPos_.x, y, localPos_.z}); }
    void setLocalZ(float z) { setLocalPosition({localPos_.x, localPos_.y, z}); }
    void translate(Vec3 d) { setLocalPosition(localPos_ + d); }
    void setLocalRotation(float degrees);
    void setLocalScale(Vec3 s);

    // Transform (world).
    const Affine& worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    float worldRotation() const; // degrees
    Vec2 worldScale() const;     // signed: x is negative when the object is mirrored
    Vec2 transformPoint(Vec2 local) const { return worldMatrix().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldMatrix().inverse().apply(world); }
    // Bumped whenever this object's world transform may have changed.
    std::uint64_t transformVersion() const { return version_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    void setParent(Object* parent, bool keepWorldPosition = false);
    const std::vector<Object*>& children() const { return children_; }
    Object* findChild(std::string_view path) const; // "a" or "a/b"; direct children by name
    Object* findDescendant(std::string_view name) const;

    // Active flags: an inactive object, or one under an inactive parent, gets no calls,
    // is not drawn and has no collisions.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Components.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deferred: the object and its children leave at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyed_; }
    // Survive scene loads (singletons). Only meaningful on root objects.
    void keepAcrossLoads() { keep_ = true; }
    bool isKept() const { return keep_; }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

private:
    friend class World;
    explicit Object(World& w) : world_(&w) {}
    void attach(std::unique_ptr<Component> c);
    void markDirty();
    void refreshActive(bool parentActive);
    void collectSubtree(std::vector<Object*>& out);

    World* world_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine worldM_{};
    mutable float worldZ_ = 0;
    mutable bool dirty_ = true;
    std::uint64_t version_ = 1;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keep_ = false;
    std::uint64_t serial_ = 0;
    // Physics watches this object's moves (it has a collider); queued in World's moved list.
    bool watched_ = false;
    bool movedQueued_ = false;
    // Where World keeps this object's storage, and whether that storage has been let go (its
    // components are gone; the bare object lives on until the end of the flush that freed it).
    std::size_t storeIndex_ = 0;
    bool freed_ = false;

public:
    void watchMoves() { watched_ = true; }
};

} // namespace eng
