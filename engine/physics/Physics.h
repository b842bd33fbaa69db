#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

class b2World;
class b2Body;

namespace eng {

class World;
class Object;
class Collider;

// Box2D under a world-unit facade. Box2D works best for bodies of 0.1 to 10 metres, so one tile
// (20 units) is one metre at this boundary; game code only ever sees world units.
// Set it on its World with World::setPhysics; it must not outlive that World.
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
    // Shapes are tested at their drawn edges, and touching counts (a small tolerance for the
    // unit conversion). overlapPoint(c, p) always sees c's current transform.
    Collider* overlapCircle(Vec2 centre, float radius, std::uint32_t layerMask);
    void overlapCircleAll(Vec2 centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out);
    bool overlapPoint(const Collider& c, Vec2 point);
    Collider* overlapPointAny(Vec2 point, std::uint32_t layerMask);

    // Syncs moved transforms, advances the simulation by dt seconds, writes dynamic bodies back
    // into their objects and delivers contact-begin notices to the components of both objects.
    void step(float dt);
    // Full sync of every collider. Queries sync only colliders that have a Rigidbody or moved
    // lately, so a collider moved for the first time is seen by queries after the next step
    // or after this call.
    void syncTransforms();

    b2World& b2() { return *b2world_; }

    // Used by Collider and Rigidbody.
    void add(Collider& c);
    void remove(Collider& c);
    void markDirty(Collider& c);
    void refreshEnabled(Collider& c);

    // A moved collider is checked before every query until it has stood still for this many
    // full syncs (one per step); the full sync before each step still catches every collider.
    static constexpr std::uint32_t kQuietScansBeforeDemotion = 120;

private:
    struct ContactListener;
    struct Geometry;
    void rebuild(Collider& c);
    void rebuild(Collider& c, const Geometry& g);
    void syncOne(Collider& c);
    void createBody(Collider& c);
    bool needsSync(const Collider& c) const;
    void syncMovers();
    void syncMoved();
    void flushDirty();
    void compact();
    void addMover(Collider& c);
    void markSynced(Collider& c);
    void writeBack();
    void deliverContacts();
    void queryCircle(Vec2 centre, float radius, std::uint32_t layerMask);
    struct SharedBody {
        b2Body* body = nullptr;
        int live = 0;
    };
    bool canShare(const Collider& c) const;
    SharedBody& sharedFor(const Object& o);
    void count(Collider& c, bool live);
    void unshare(Collider& c);
    std::unordered_map<const Object*, SharedBody> shared_;
    std::vector<Object*> moved_;

    World& world_;
    std::unique_ptr<b2World> b2world_;
    std::unique_ptr<ContactListener> listener_;
    std::vector<std::string> layers_;
    std::uint32_t collideMatrix_[32];
    // Every registered collider by slot; removed ones leave nullptr until the next full sync.
    std::vector<Collider*> colliders_;
    // Parallel to colliders_: what the full sync compares, packed so it never touches a Collider.
    struct Watch {
        const Object* object;
        std::uint64_t version;
    };
    std::vector<Watch> watch_;
    bool collidersChanged_ = false;
    std::vector<Collider*> movers_;
    std::vector<std::size_t> dirty_; // slots of colliders waiting for a build or a shape change
    std::vector<Collider*> candidates_, hits_; // query scratch
    // Contact-begin pairs from the running step, then the batch being delivered.
    std::vector<std::pair<Collider*, Collider*>> contacts_;
    std::vector<std::pair<Collider*, Collider*>> delivering_;
    bool dispatching_ = false;
};

} // namespace eng
