#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Templates.h"

namespace eng {

class Engine;
class Collider;
class Physics;

// Owns every object of the running app. Scenes are not separate worlds: loading a scene clears the
// objects that are not kept and builds the new ones here.
class World {
public:
    explicit World(Engine* engine = nullptr) : engine_(engine) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const;
    bool hasEngine() const { return engine_ != nullptr; }
    // The physics world colliders join; set by the engine (or by a test that has no engine).
    Physics* physics() const { return physics_; }
    void setPhysics(Physics* p) { physics_ = p; }

    Object* createObject(std::string name, Object* parent = nullptr);
    // Builds a fresh copy of a template under `parent`; nullptr (and a log line) if the name is unknown.
    Object* instantiate(const std::string& templateName, Object* parent = nullptr);
    Object* instantiate(const Template& t, Object* parent = nullptr);
    Templates& templates() { return templates_; }

    // Components created between begin and end are awoken together, then enabled together.
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    struct Batch {
        explicit Batch(World& w) : w_(w) { w_.beginBatch(); }
        ~Batch() { w_.endBatch(); }
        World& w_;
    };

    void runFixedUpdate();
    void runUpdate();
    void dispatchContact(Collider& a, Collider& b);
    void broadcastAppPause(bool paused);
    void broadcastResize(int w, int h);
    // Frees every object destroyed this frame.
    void flushDestroyed();
    // Destroys every root object not marked to be kept, at once (scene change).
    void clearScene();
    void clearAll();

    const std::vector<Object*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    Object* findRoot(std::string_view name) const;

    // Called by Object.
    void registerComponent(Component* c);
    void scheduleDestroy(Object* o);
    void rootAdded(Object* o);
    void rootRemoved(Object* o);
    void activeChanged(Object* o, bool nowActive);
    void noteMoved(Object* o) { moved_.push_back(o); }
    // Objects with colliders moved (or shown, hidden) since the last call.
    void takeMoved(std::vector<Object*>& out) {
        out.swap(moved_);
        moved_.clear();
        for (Object* o : out) o->movedQueued_ = false;
    }

private:
    void freeObject(Object* o);
    void compactAfterFlush();
    void callStartIfNeeded(Component* c);

    Engine* engine_;
    Physics* physics_ = nullptr;
    Templates templates_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> behaviours_;
    std::vector<Component*> pending_;
    std::vector<Object*> destroyQueue_;
    std::vector<Object*> moved_;
    // Objects freed during the current flush: their components are destroyed at once (in the
    // order they were made, as ever), the bare objects when the outermost flush ends, after the
    // lists that still name them have been compacted in one pass each.
    std::vector<std::unique_ptr<Object>> freedShells_;
    int flushDepth_ = 0;
    bool rootsFreed_ = false;
    int batchDepth_ = 0;
    int dispatching_ = 0;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextSerial_ = 1;
};

} // namespace eng
