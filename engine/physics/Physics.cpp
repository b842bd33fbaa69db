#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

constexpr float kMetresPerUnit = 1.0f / Physics::kUnitsPerMetre;
constexpr float kRadPerDeg = kPi / 180.0f;
constexpr int kLayerCount = 32;

// Box2D 2.4.1 keeps the bounce threshold per fixture (default 1 m/s, i.e. 20 units/s). The hands
// fly at 50 units/s per axis, so a grazing hit could fall under the default and stick to the wall;
// with no gravity there are no resting contacts to jitter, so a low threshold costs nothing.
constexpr float kRestitutionThreshold = 0.05f; // m/s = 1 unit/s

// A zero scale (a shrink animation) must not build a degenerate polygon Box2D cannot take.
constexpr float kMinExtent = 0.5f * b2_linearSlop;

// Edges count as inside. Positions reach Box2D divided by 20, which is inexact, so the tolerance
// grows with the size of the coordinates involved.
constexpr float kTouchTolerance = 1e-5f; // metres

float tolerance(b2Vec2 a, b2Vec2 b) {
    float m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    return kTouchTolerance + 4.0f * FLT_EPSILON * m;
}

bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

std::uint32_t layerBit(int layer) { return validLayer(layer) ? (1u << layer) : 0u; }

// Relative comparison: a rotating object's scale wobbles in the last bits, and rebuilding its
// fixture every step would end and restart its contacts.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max({1.0f, std::fabs(a), std::fabs(b)}); }
bool near(Vec2 a, Vec2 b) { return near(a.x, b.x) && near(a.y, b.y); }

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    case BodyType::Static:
        break;
    }
    return b2_staticBody;
}

// Box2D gives each collider its own body; only the Rigidbody's primary collider is simulated,
// the others on a dynamic object follow the object.
b2BodyType bodyTypeOf(const Collider& c, const Rigidbody* rb, const Collider* primary) {
    if (!rb) return b2_staticBody;
    if (rb->type == BodyType::Dynamic && primary != &c) return b2_kinematicBody;
    return toB2(rb->type);
}

bool bodyEnabled(const Collider& c) {
    return c.isEnabled() && !c.isDestroyed() && c.object().activeInHierarchy();
}

struct Pose {
    b2Vec2 pos;
    float angle;
};

Pose poseOf(const Object& o) {
    const Affine& m = o.worldMatrix();
    return {{m.tx * kMetresPerUnit, m.ty * kMetresPerUnit}, o.worldRotation() * kRadPerDeg};
}

bool finite(const Pose& p) { return std::isfinite(p.pos.x) && std::isfinite(p.pos.y) && std::isfinite(p.angle); }

float materialFriction(const Rigidbody* rb) {
    // Box2D mixes friction as the geometric mean; plain colliders use 1 so the Rigidbody decides.
    return rb ? rb->friction : 1.0f;
}

float materialRestitution(const Rigidbody* rb) {
    // Box2D mixes restitution as the maximum; plain colliders use 0 so the Rigidbody decides.
    return rb ? rb->restitution : 0.0f;
}

const Object& rootOf(const Object& o) {
    const Object* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

// Quarter turns of an angle in radians, or -1 if it is not a whole number of them.
int quarterTurns(float angle) {
    float q = angle / (kPi / 2);
    float n = std::round(q);
    if (std::fabs(q - n) > 1e-4f) return -1;
    int k = static_cast<int>(n) % 4;
    return k < 0 ? k + 4 : k;
}

} // namespace

struct Physics::Geometry {
    Collider::Shape shape;
    Vec2 centre; // metres, body frame
    Vec2 extent; // box half size, or x = radius
};

// Collects contact-begin pairs during Step (nothing reaches the game from inside Step) and decides
// which pairs may touch: 32 layers do not fit Box2D's 16-bit filter, so the layer matrix is read here.
struct Physics::ContactListener : b2ContactListener, b2ContactFilter {
    explicit ContactListener(Physics& p) : physics(p) {}
    Physics& physics;

    void BeginContact(b2Contact* contact) override {
        Collider* a = colliderOf(contact->GetFixtureA());
        Collider* b = colliderOf(contact->GetFixtureB());
        if (b->creationOrder() < a->creationOrder()) std::swap(a, b);
        physics.contacts_.emplace_back(a, b);
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider* a = colliderOf(fa);
        const Collider* b = colliderOf(fb);
        if (&a->object() == &b->object()) return false;
        int la = a->object().layer, lb = b->object().layer;
        if (!validLayer(la) || !validLayer(lb)) return false;
        return (physics.collideMatrix_[la] >> lb) & 1u;
    }
};

Physics::Physics(World& world)
    : world_(world), b2world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      listener_(std::make_unique<ContactListener>(*this)), layers_{"Default"} {
    std::fill(std::begin(collideMatrix_), std::end(collideMatrix_), ~0u);
    b2world_->SetContactListener(listener_.get());
    b2world_->SetContactFilter(listener_.get());
}

Physics::~Physics() {
    // Colliders still registered outlive us (their world is torn down later): cut them loose so
    // they never reach a freed body or this object. Removed ones already left their slot.
    for (Collider* c : colliders_) {
        if (!c) continue;
        c->body_ = nullptr;
        c->fixture_ = nullptr;
        c->physics_ = nullptr;
        c->mover_ = false;
        c->queued_ = false;
        c->shared_ = false;
    }
    b2world_.reset();
    if (world_.physics() == this) world_.setPhysics(nullptr);
}

// ---- Layers ----

int Physics::layer(const std::string& name) {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    if (layers_.size() >= kLayerCount) {
        Log::warn("physics: all 32 layers are taken; layer \"" + name + "\" not added");
        return -1;
    }
    layers_.push_back(name);
    return static_cast<int>(layers_.size() - 1);
}

const std::string& Physics::layerName(int index) const {
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(layers_.size())) return none;
    return layers_[static_cast<std::size_t>(index)];
}

std::uint32_t Physics::mask(std::initializer_list<const char*> names) {
    std::uint32_t m = 0;
    for (const char* n : names) m |= layerBit(layer(n ? n : ""));
    return m;
}

void Physics::setLayersCollide(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        Log::warn("physics: setLayersCollide(" + std::to_string(a) + ", " + std::to_string(b) +
                  ") is outside layers 0 to 31; ignored");
        return;
    }
    auto set = [collide](std::uint32_t& row, int bit) {
        if (collide)
            row |= 1u << bit;
        else
            row &= ~(1u << bit);
    };
    set(collideMatrix_[a], b);
    set(collideMatrix_[b], a);
    // Pairs already touching or overlapping are filtered again; only bodies Box2D simulates can
    // take part in a contact, so those are the fixtures to refilter.
    for (Collider* c : colliders_)
        if (c && c->fixture_ && c->body_->GetType() == b2_dynamicBody) c->fixture_->Refilter();
}

// ---- Registration ----

void Physics::add(Collider& c) {
    c.physics_ = this;
    c.object().watchMoves();
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    watch_.push_back({&c.object(), c.syncedVersion_});
    c.shapeDirty_ = true;
    markDirty(c);
}

void Physics::markDirty(Collider& c) {
    if (c.physics_ != this) return;
    c.shapeDirty_ = true;
    if (c.queued_) return;
    c.queued_ = true;
    dirty_.push_back(c.index_);
}

void Physics::refreshEnabled(Collider& c) {
    if (c.physics_ != this || !c.body_) return; // a body not built yet reads the state when it is
    bool on = bodyEnabled(c);
    if (c.shared_) {
        // A whole level shown or hidden switches its shared body; one shape alone leaves it.
        if (on || !rootOf(c.object()).activeInHierarchy()) {
            count(c, on);
            return;
        }
        unshare(c);
    }
    if (c.body_->IsEnabled() != on) c.body_->SetEnabled(on);
}

void Physics::addMover(Collider& c) {
    if (c.mover_) return;
    c.mover_ = true;
    c.quietScans_ = 0;
    movers_.push_back(&c);
}

void Physics::remove(Collider& c) {
    if (c.physics_ != this) return;
    Rigidbody* rb = c.rigidbody_;
    if (c.shared_) {
        count(c, false);
        if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
        c.shared_ = false;
        c.body_ = nullptr;
    }
    if (c.body_) {
        // The next collider to carry the Rigidbody picks up where this body was going.
        if (rb && rb->collider_ == &c && c.body_->GetType() != b2_staticBody) {
            b2Vec2 v = c.body_->GetLinearVelocity();
            rb->pendingVelocity_ = {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
        }
        b2world_->DestroyBody(c.body_);
    }
    c.body_ = nullptr;
    c.fixture_ = nullptr;
    colliders_[c.index_] = nullptr;
    watch_[c.index_] = {nullptr, 0};
    collidersChanged_ = true;
    c.queued_ = false; // its dirty slot now reads nullptr
    if (c.mover_) {
        std::erase(movers_, &c);
        c.mover_ = false;
    }
    // A notice still waiting for delivery must not reach a freed collider.
    for (auto* list : {&contacts_, &delivering_})
        for (auto& [a, b] : *list)
            if (a == &c || b == &c) a = b = nullptr;
    if (rb && rb->collider_ == &c) {
        rb->collider_ = nullptr;
        for (auto& up : c.object().components()) {
            auto* other = dynamic_cast<Collider*>(up.get());
            if (!other || other == &c || other->isDestroyed()) continue;
            rb->collider_ = other;
            if (other->physics_) other->physics_->markDirty(*other);
            break;
        }
    }
    c.rigidbody_ = nullptr;
    c.physics_ = nullptr;
}

// ---- Building and syncing ----

bool Physics::canShare(const Collider& c) const {
    if (c.rigidbody_ || c.ownBody_) return false;
    const Pose p = poseOf(c.object());
    return finite(p) && quarterTurns(p.angle) >= 0;
}

Physics::SharedBody& Physics::sharedFor(const Object& o) {
    SharedBody& sb = shared_[&rootOf(o)];
    if (!sb.body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.enabled = false;
        sb.body = b2world_->CreateBody(&def);
    }
    return sb;
}

void Physics::count(Collider& c, bool live) {
    if (!c.shared_ || c.counted_ == live) return;
    SharedBody& sb = sharedFor(c.object());
    c.counted_ = live;
    sb.live += live ? 1 : -1;
    const bool on = sb.live > 0;
    if (sb.body->IsEnabled() != on) sb.body->SetEnabled(on);
}

void Physics::unshare(Collider& c) {
    if (!c.shared_) return;
    count(c, false);
    if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    c.body_ = nullptr;
    c.shared_ = false;
    c.ownBody_ = true;
    createBody(c);
}

void Physics::createBody(Collider& c) {
    Object& o = c.object();
    Rigidbody* rb = c.rigidbody_;
    if (canShare(c)) {
        const Pose pose = poseOf(o);
        if (!validLayer(o.layer))
            Log::warn("physics: object \"" + o.name + "\" is on layer " + std::to_string(o.layer) +
                      ", outside 0 to 31; it collides with nothing and no query finds it");
        c.shared_ = true;
        c.body_ = sharedFor(o).body;
        c.lastPos_ = {pose.pos.x, pose.pos.y};
        c.lastAngle_ = pose.angle;
        c.builtLayer_ = o.layer;
        c.shapeDirty_ = true;
        markSynced(c);
        rebuild(c);
        count(c, bodyEnabled(c));
        return;
    }
    Pose pose = poseOf(o);
    if (!finite(pose)) {
        Log::warn("physics: object \"" + o.name + "\" has a non-finite transform; its collider is placed at the origin");
        pose = {{0, 0}, 0};
    }
    if (!validLayer(o.layer))
        Log::warn("physics: object \"" + o.name + "\" is on layer " + std::to_string(o.layer) +
                  ", outside 0 to 31; it collides with nothing and no query finds it");
    b2BodyDef def;
    def.type = bodyTypeOf(c, rb, rb ? rb->collider_ : nullptr);
    def.position = pose.pos;
    def.angle = pose.angle;
    def.enabled = bodyEnabled(c);
    def.fixedRotation = rb ? rb->fixedRotation : true;
    def.bullet = def.type == b2_dynamicBody;
    // Kinematic shapes are teleported by their transforms, which does not wake a sleeping body.
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.body_ = b2world_->CreateBody(&def);
    c.lastPos_ = {pose.pos.x, pose.pos.y};
    c.lastAngle_ = pose.angle;
    c.builtLayer_ = o.layer;
    markSynced(c);
    rebuild(c);
    if (rb && rb->collider_ == &c && def.type != b2_staticBody)
        c.body_->SetLinearVelocity({rb->pendingVelocity_.x * kMetresPerUnit, rb->pendingVelocity_.y * kMetresPerUnit});
}

void Physics::rebuild(Collider& c) {
    const Object& o = c.object();
    Vec2 s = o.worldScale();
    auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    s = {fin(s.x), fin(s.y)};
    Geometry g;
    g.shape = c.shape;
    // Body frame = the object's position and rotation; the signed scale mirrors the offset.
    g.centre = {fin(c.offset.x) * s.x * kMetresPerUnit, fin(c.offset.y) * s.y * kMetresPerUnit};
    if (c.shape == Collider::Shape::Box) {
        g.extent = {std::max(std::fabs(fin(c.size.x) * s.x) * 0.5f * kMetresPerUnit, kMinExtent),
                    std::max(std::fabs(fin(c.size.y) * s.y) * 0.5f * kMetresPerUnit, kMinExtent)};
    } else {
        float r = std::fabs(fin(c.radius)) * std::max(std::fabs(s.x), std::fabs(s.y)) * kMetresPerUnit;
        g.extent = {std::max(r, kMinExtent), 0};
    }
    if (c.shared_) {
        // The shared body sits at the origin: the shape goes there in world coordinates, axis
        // aligned (only whole quarter turns share).
        const Pose p = poseOf(o);
        const int k = quarterTurns(p.angle);
        const float cs = k == 0 ? 1 : k == 2 ? -1 : 0, sn = k == 1 ? 1 : k == 3 ? -1 : 0;
        g.centre = {p.pos.x + cs * g.centre.x - sn * g.centre.y, p.pos.y + sn * g.centre.x + cs * g.centre.y};
        if (g.shape == Collider::Shape::Box && (k == 1 || k == 3)) g.extent = {g.extent.y, g.extent.x};
    }
    if (!c.shapeDirty_ && c.fixture_ && g.shape == c.builtShape_ && c.isTrigger == c.builtTrigger_ &&
        near(g.centre, c.builtCentre_) && near(g.extent, c.builtExtent_))
        return;
    rebuild(c, g);
}

void Physics::rebuild(Collider& c, const Geometry& g) {
    if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (g.shape == Collider::Shape::Box) {
        box.SetAsBox(g.extent.x, g.extent.y, {g.centre.x, g.centre.y}, 0.0f);
        fd.shape = &box;
    } else {
        circle.m_p = {g.centre.x, g.centre.y};
        circle.m_radius = g.extent.x;
        fd.shape = &circle;
    }
    fd.density = 1.0f;
    fd.friction = materialFriction(c.rigidbody_);
    fd.restitution = materialRestitution(c.rigidbody_);
    fd.restitutionThreshold = kRestitutionThreshold;
    fd.isSensor = c.isTrigger;
    fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture_ = c.body_->CreateFixture(&fd);
    c.builtShape_ = g.shape;
    c.builtTrigger_ = c.isTrigger;
    c.builtCentre_ = g.centre;
    c.builtExtent_ = g.extent;
    c.shapeDirty_ = false;
}

bool Physics::needsSync(const Collider& c) const {
    const Object& o = c.object();
    if (!c.body_ || c.shapeDirty_ || o.transformVersion() != c.syncedVersion_ || o.layer != c.builtLayer_ ||
        c.isTrigger != c.builtTrigger_)
        return true;
    // Linking or unlinking a Rigidbody marks its colliders dirty, so a plain collider needs no
    // look at its body here (that would cost a cache miss per tile in the full sync).
    const Rigidbody* rb = c.rigidbody_;
    if (!rb) return false;
    return c.body_->GetType() != bodyTypeOf(c, rb, rb->collider_) ||
           c.body_->IsFixedRotation() != rb->fixedRotation || c.fixture_->GetFriction() != rb->friction ||
           c.fixture_->GetRestitution() != rb->restitution;
}

void Physics::syncOne(Collider& c) {
    if (c.physics_ != this) return;
    if (c.shared_) {
        const Pose p = poseOf(c.object());
        const bool moved = p.pos.x != c.lastPos_.x || p.pos.y != c.lastPos_.y || p.angle != c.lastAngle_;
        if (moved || c.rigidbody_ || !canShare(c)) {
            unshare(c); // a shape that moves gets a body of its own
            if (c.rigidbody_) addMover(c);
        } else {
            if (c.object().layer != c.builtLayer_) {
                c.builtLayer_ = c.object().layer;
                c.fixture_->Refilter();
            }
            rebuild(c);
            markSynced(c);
        }
        c.quietScans_ = 0;
        return;
    }
    if (!c.body_) {
        createBody(c);
    } else {
        Object& o = c.object();
        Rigidbody* rb = c.rigidbody_;
        b2BodyType want = bodyTypeOf(c, rb, rb ? rb->collider_ : nullptr);
        b2BodyType had = c.body_->GetType();
        if (had != want) {
            c.body_->SetType(want);
            c.body_->SetBullet(want == b2_dynamicBody);
            // A body that starts moving takes the velocity asked for while it could not.
            if (had == b2_staticBody && rb && rb->collider_ == &c)
                c.body_->SetLinearVelocity(
                    {rb->pendingVelocity_.x * kMetresPerUnit, rb->pendingVelocity_.y * kMetresPerUnit});
        }
        if (want == b2_kinematicBody && rb && rb->collider_ != &c) {
            // A follower of a dynamic object only moves with its object.
            c.body_->SetLinearVelocity({0, 0});
            c.body_->SetAngularVelocity(0);
        }
        bool fixedRotation = rb ? rb->fixedRotation : true;
        if (c.body_->IsFixedRotation() != fixedRotation) c.body_->SetFixedRotation(fixedRotation);
        float friction = materialFriction(rb), restitution = materialRestitution(rb);
        if (c.fixture_->GetFriction() != friction || c.fixture_->GetRestitution() != restitution) {
            c.fixture_->SetFriction(friction);
            c.fixture_->SetRestitution(restitution);
            // Contacts keep the mix they were made with unless told.
            for (b2ContactEdge* e = c.body_->GetContactList(); e; e = e->next) {
                e->contact->ResetFriction();
                e->contact->ResetRestitution();
            }
        }
        rebuild(c);
        Pose p = poseOf(o);
        if (finite(p) && (p.pos.x != c.lastPos_.x || p.pos.y != c.lastPos_.y || p.angle != c.lastAngle_)) {
            c.body_->SetTransform(p.pos, p.angle);
            c.lastPos_ = {p.pos.x, p.pos.y};
            c.lastAngle_ = p.angle;
        }
        if (o.layer != c.builtLayer_) {
            if (!validLayer(o.layer))
                Log::warn("physics: object \"" + o.name + "\" moved to layer " + std::to_string(o.layer) +
                          ", outside 0 to 31; it collides with nothing and no query finds it");
            c.builtLayer_ = o.layer;
            c.fixture_->Refilter();
        }
        markSynced(c);
    }
    c.quietScans_ = 0;
    if (c.rigidbody_) addMover(c);
}

void Physics::flushDirty() {
    // Slots stay put until compact(), which only runs after this.
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        Collider* c = colliders_[dirty_[i]];
        if (!c || !c->queued_) continue;
        c->queued_ = false;
        syncOne(*c);
    }
    dirty_.clear();
}

void Physics::compact() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (Collider* c = colliders_[i]) {
            c->index_ = n;
            watch_[n] = watch_[i];
            colliders_[n++] = c;
        }
    colliders_.resize(n);
    watch_.resize(n);
    collidersChanged_ = false;
}

void Physics::markSynced(Collider& c) {
    c.syncedVersion_ = c.object().transformVersion();
    watch_[c.index_].version = c.syncedVersion_;
}

void Physics::syncMoved() {
    // Only objects that moved since the last sync: World keeps the list as transforms change.
    world_.takeMoved(moved_);
    for (Object* o : moved_) {
        if (o->isDestroyed()) continue;
        for (auto& up : o->components()) {
            auto* c = dynamic_cast<Collider*>(up.get());
            if (!c || c->physics_ != this || c->isDestroyed()) continue;
            if (o->transformVersion() != c->syncedVersion_) {
                syncOne(*c);
                addMover(*c);
            }
        }
    }
}

void Physics::syncMovers() {
    flushDirty();
    // Only where shapes are matters to a query; body types and materials wait for the step.
    syncMoved();
}

void Physics::syncTransforms() {
    flushDirty();
    if (collidersChanged_) compact();
    // The scan reads only the packed watch list and each object's version: one cache line per
    // tile. Layer and trigger edits of a resting shape wait for its next sync; queries read the
    // live layer anyway, and Box2D's filter (ShouldCollide) reads it for every new pair.
    syncMoved();
    bool demoted = false;
    for (Collider* c : movers_) {
        if (needsSync(*c)) syncOne(*c);
        if (!c->rigidbody_ && ++c->quietScans_ >= kQuietScansBeforeDemotion) {
            c->mover_ = false;
            demoted = true;
        }
    }
    if (demoted) std::erase_if(movers_, [](Collider* c) { return !c->mover_; });
}

// ---- Stepping ----

void Physics::step(float dt) {
    if (dispatching_) {
        Log::error("physics: step() called from a contact notice; ignored");
        return;
    }
    syncTransforms();
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    b2world_->Step(dt, 8, 3);
    writeBack();
    deliverContacts();
}

void Physics::writeBack() {
    for (Collider* c : movers_) {
        if (!c->body_ || c->body_->GetType() == b2_staticBody) continue;
        b2Vec2 p = c->body_->GetPosition();
        float a = c->body_->GetAngle();
        if (p.x == c->lastPos_.x && p.y == c->lastPos_.y && a == c->lastAngle_) continue;
        Object& o = c->object();
        o.setWorldPosition({p.x * kUnitsPerMetre, p.y * kUnitsPerMetre, o.worldPosition().z});
        if (a != c->lastAngle_) {
            // Turn the local rotation by the body's turn; under a mirrored parent angles run backwards.
            float turn = (a - c->lastAngle_) / kRadPerDeg;
            if (o.parent() && o.parent()->worldMatrix().determinant() < 0) turn = -turn;
            o.setLocalRotation(o.localRotation() + turn);
        }
        c->lastPos_ = {p.x, p.y};
        c->lastAngle_ = a;
        markSynced(*c);
    }
}

void Physics::deliverContacts() {
    if (contacts_.empty()) return;
    delivering_.swap(contacts_);
    contacts_.clear();
    dispatching_ = true;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    // Entries are cleared, never erased, while handlers run: remove() may scrub this list.
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        auto [a, b] = delivering_[i];
        if (!a || !b) continue;
        if (!seen.emplace(a->creationOrder(), b->creationOrder()).second) continue;
        if (!a->isLive() || !b->isLive()) continue;
        world_.dispatchContact(*a, *b);
    }
    delivering_.clear();
    dispatching_ = false;
}

// ---- Queries ----

namespace {

struct FixtureCollector : b2QueryCallback {
    std::vector<Collider*>& out;
    explicit FixtureCollector(std::vector<Collider*>& o) : out(o) {}
    bool ReportFixture(b2Fixture* f) override {
        out.push_back(colliderOf(f));
        return true;
    }
};

} // namespace

void Physics::queryCircle(Vec2 centre, float radius, std::uint32_t layerMask) {
    hits_.clear();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || layerMask == 0) return;
    if (!(radius >= 0.0f) || !std::isfinite(radius)) radius = 0.0f;
    syncMovers();
    b2Vec2 p{centre.x * kMetresPerUnit, centre.y * kMetresPerUnit};
    float r = radius * kMetresPerUnit;
    float pad = r + tolerance(p, p);
    b2AABB box;
    box.lowerBound = {p.x - pad, p.y - pad};
    box.upperBound = {p.x + pad, p.y + pad};
    candidates_.clear();
    FixtureCollector collect(candidates_);
    b2world_->QueryAABB(&collect, box);
    // The exact test runs on the shape as built, without Box2D's polygon skin (0.01 m, a fifth of
    // a unit), so a box answers at its drawn edge; edges count as touching.
    for (Collider* c : candidates_) {
        if (!c->isLive() || !(layerBit(c->object().layer) & layerMask)) continue;
        const b2Transform& xf = c->body_->GetTransform();
        b2Vec2 local = b2MulT(xf, p);
        b2Vec2 d{local.x - c->builtCentre_.x, local.y - c->builtCentre_.y};
        float reach = r + tolerance(p, xf.p);
        bool touch;
        if (c->builtShape_ == Collider::Shape::Circle) {
            float lim = reach + c->builtExtent_.x;
            touch = d.x * d.x + d.y * d.y <= lim * lim;
        } else {
            float dx = std::max(std::fabs(d.x) - c->builtExtent_.x, 0.0f);
            float dy = std::max(std::fabs(d.y) - c->builtExtent_.y, 0.0f);
            touch = dx * dx + dy * dy <= reach * reach;
        }
        if (touch) hits_.push_back(c);
    }
}

Collider* Physics::overlapCircle(Vec2 centre, float radius, std::uint32_t layerMask) {
    queryCircle(centre, radius, layerMask);
    Collider* best = nullptr;
    for (Collider* c : hits_)
        if (!best || c->creationOrder() < best->creationOrder()) best = c;
    return best;
}

void Physics::overlapCircleAll(Vec2 centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out) {
    queryCircle(centre, radius, layerMask);
    out.assign(hits_.begin(), hits_.end());
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
}

Collider* Physics::overlapPointAny(Vec2 point, std::uint32_t layerMask) { return overlapCircle(point, 0.0f, layerMask); }

bool Physics::overlapPoint(const Collider& c, Vec2 point) {
    if (c.physics_ != this || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    // Colliders are always created non-const through addComponent; syncing is bookkeeping.
    Collider& m = const_cast<Collider&>(c);
    if (needsSync(m)) syncOne(m);
    if (!m.isLive()) return false;
    b2Vec2 p{point.x * kMetresPerUnit, point.y * kMetresPerUnit};
    const b2Transform& xf = m.body_->GetTransform();
    b2Vec2 local = b2MulT(xf, p);
    b2Vec2 d{local.x - m.builtCentre_.x, local.y - m.builtCentre_.y};
    float tol = tolerance(p, xf.p);
    if (m.builtShape_ == Collider::Shape::Circle) {
        float lim = m.builtExtent_.x + tol;
        return d.x * d.x + d.y * d.y <= lim * lim;
    }
    return std::fabs(d.x) <= m.builtExtent_.x + tol && std::fabs(d.y) <= m.builtExtent_.y + tol;
}

} // namespace eng
