/*
 * Takes objects and their components from creation to release. New components are awoken and
 * enabled at once, or in rounds when a batch closes; start waits until just before the first fixed
 * update or update. Destroying only flags a subtree and queues its top object; a later flush runs
 * the callbacks, moves the objects out of storage, and lets the memory go once the lists naming
 * them are compacted. Callbacks may create, destroy or flush again at many points, so the loops
 * here work by index, swap queues out, or count nesting depth.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace eng {

// Runs while the member lists still exist, so the disable and destroy callbacks it triggers can
// still use the world.
World::~World() { clearAll(); }

Engine& World::engine() const {
    if (!engine_) throw std::logic_error("World has no engine");
    return *engine_;
}

Object* World::createObject(std::string name, Object* parent) {
    auto obj = std::unique_ptr<Object>(new Object(*this));
    Object* o = obj.get();
    o->name = std::move(name);
    // Serials only grow, so sorting by them later recovers creation order even after storage has
    // been shuffled. storeIndex_ must equal the object's slot in objects_, since freeObject
    // removes by that index.
    o->serial_ = nextSerial_++;
    o->storeIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

Object* World::instantiate(const std::string& templateName, Object* parent) {
    const Template* t = templates_.find(templateName);
    if (!t) {
        Log::warn("no object template named \"" + templateName + "\"");
        return nullptr;
    }
    return instantiate(*t, parent);
}

// The batch closes when this returns, so components are awoken only after the builder has made the
// whole tree, yet before the caller gets the root. Inside an outer batch they wait for that one
// instead.
Object* World::instantiate(const Template& t, Object* parent) {
    Batch batch(*this);
    Object* root = createObject(t.name, parent);
    if (t.build) t.build(*root);
    return root;
}

void World::registerComponent(Component* c) {
    c->order_ = nextOrder_++;
    // Only these components get updates and broadcasts; contact notices go through the owner's own
    // component list instead.
    if (c->receivesCalls_) behaviours_.push_back(c);
    if (batchDepth_ > 0) {
        pending_.push_back(c);
        return;
    }
    // Set before awake(), so a change of activity made inside awake() may already call onEnable.
    // The enabledCalled_ test below then prevents a second call.
    c->awoken_ = true;
    c->awake();
    if (!c->destroyed_ && c->owner_->activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->onEnable();
    }
}

void World::endBatch() {
    assert(batchDepth_ > 0);
    // Only the outermost batch does the work. The depth stays at 1 during the rounds, so a
    // component made inside awake() lands in pending_ rather than starting at once, and a batch
    // opened there goes 1 to 2 and back without running rounds of its own.
    if (batchDepth_ > 1) {
        --batchDepth_;
        return;
    }
    // Components created while awaking or enabling others join the same round.
    while (!pending_.empty()) {
        std::vector<Component*> round;
        round.swap(pending_);
        for (auto* c : round) {
            if (c->destroyed_ || c->awoken_) continue;
            c->awoken_ = true;
            c->awake();
        }
        // A second pass, so by the time one component's onEnable runs, the others of its round
        // have been awoken.
        for (auto* c : round) {
            if (c->destroyed_ || c->enabledCalled_ || !c->owner_->activeInHierarchy_) continue;
            c->enabledCalled_ = true;
            c->onEnable();
        }
    }
    batchDepth_ = 0;
}

void World::activeChanged(Object* o, bool nowActive) {
    for (auto& up : o->components_) {
        Component* c = up.get();
        // Components still waiting in a batch are skipped; endBatch looks at the activity itself
        // when it reaches them.
        if (!c->awoken_ || c->destroyed_) continue;
        if (nowActive && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->onEnable();
        } else if (!nowActive && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
}

void World::callStartIfNeeded(Component* c) {
    if (!c->started_) {
        // Marked first, so start() cannot run twice if it leads back here.
        c->started_ = true;
        c->start();
    }
}

void World::runFixedUpdate() {
    // Only those that exist at the start of the pass; newcomers begin next pass.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c->destroyed_ || c->owner_->destroyed_ || !c->awoken_ || !c->enabled || !c->owner_->activeInHierarchy_)
            continue;
        callStartIfNeeded(c);
        // start() may have destroyed or disabled the component, so both are checked again.
        if (!c->destroyed_ && c->enabled) c->fixedUpdate();
    }
}

void World::runUpdate() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c->destroyed_ || c->owner_->destroyed_ || !c->awoken_ || !c->enabled || !c->owner_->activeInHierarchy_)
            continue;
        callStartIfNeeded(c);
        if (!c->destroyed_ && c->enabled) c->update();
    }
}

// Tells both objects about the contact, each seeing its own collider first. It does not call
// start, so a component can get a contact before its start().
void World::dispatchContact(Collider& a, Collider& b) {
    auto deliver = [](Object& o, Collider& mine, Collider& other) {
        if (o.destroyed_ || !o.activeInHierarchy_) return;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->destroyed_ || !c->awoken_ || !c->enabled) continue;
            c->onContactBegin(mine, other);
        }
    };
    // While this is above zero flushDestroyed returns at once, so both colliders can still be
    // asked whether they are destroyed after the first side's handlers have run.
    ++dispatching_;
    Object& oa = static_cast<Component&>(a).object();
    Object& ob = static_cast<Component&>(b).object();
    deliver(oa, a, b);
    if (!a.isDestroyed() && !b.isDestroyed()) deliver(ob, b, a);
    --dispatching_;
}

void World::broadcastAppPause(bool paused) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        // enabled is not tested: a disabled component on an active object still hears of the
        // pause.
        if (c->destroyed_ || !c->awoken_ || !c->owner_->activeInHierarchy_) continue;
        c->onAppPause(paused);
    }
}

void World::broadcastResize(int w, int h) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        // Inactive objects are told too, so they do not come back with a layout for the old size.
        if (c->destroyed_ || !c->awoken_) continue;
        c->onScreenResize(w, h);
    }
}

void World::scheduleDestroy(Object* o) {
    std::vector<Object*> sub;
    o->collectSubtree(sub);
    // Only the objects are flagged here; their components are not until freeObject. That is why
    // the update loops test the owner's flag as well.
    for (auto* s : sub) s->destroyed_ = true;
    destroyQueue_.push_back(o);
}

void World::freeObject(Object* root) {
    std::vector<Object*> sub;
    root->collectSubtree(sub);
    // Notify before anything is freed so components can still look at their neighbours.
    for (auto* o : sub) {
        for (auto& up : o->components_) {
            Component* c = up.get();
            if (c->destroyed_) continue;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    // A separate pass after the disable calls: onDestroy runs only once the whole subtree has been
    // disabled, and only for components that were awoken.
    for (auto* o : sub) {
        for (auto& up : o->components_) {
            Component* c = up.get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->onDestroy();
        }
        o->destroyed_ = true;
    }
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
        root->parent_ = nullptr;
    } else {
        rootsFreed_ = true;
    }
    // Out of storage by swapping with the last; the memory itself goes in the order the objects
    // were made, at the end of the flush.
    std::sort(sub.begin(), sub.end(), [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
    for (Object* o : sub) {
        o->freed_ = true;
        // With five objects and i = 1, the one in slot 4 moves to slot 1 and its storeIndex_
        // becomes 1, then the empty last slot is dropped. Removal costs the same however many
        // objects there are, but objects_ does not keep creation order.
        const std::size_t i = o->storeIndex_;
        freedShells_.push_back(std::move(objects_[i]));
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->storeIndex_ = i;
        }
        objects_.pop_back();
    }
}

void World::compactAfterFlush() {
    if (freedShells_.empty()) return;
    // Each list keeps its order: the order things update in, and roots are walked in, is the
    // game's behaviour.
    if (rootsFreed_) std::erase_if(roots_, [](const Object* r) { return r->freed_; });
    rootsFreed_ = false;
    std::erase_if(moved_, [](const Object* m) { return m->destroyed_; });
    // Components must leave the behaviour lists before their memory goes.
    std::erase_if(behaviours_, [](const Component* c) { return c->destroyed_; });
    std::erase_if(pending_, [](const Component* c) { return c->destroyed_; });
    // Moved out first: a component's destructor that destroys or makes objects must find the
    // list whole.
    std::vector<std::unique_ptr<Object>> doomed;
    doomed.swap(freedShells_);
    doomed.clear();
}

void World::flushDestroyed() {
    // Never free objects while a contact notice is being handed out; the end of the frame flushes.
    if (dispatching_ > 0) return;
    // A callback may flush again. The inner call drains the queue, but compaction waits for the
    // outermost one, whose local list q still points at the freed objects.
    ++flushDepth_;
    // Callbacks can destroy more objects, so repeat until a round adds none.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> q;
        q.swap(destroyQueue_);
        const std::unordered_set<const Object*> queued(q.begin(), q.end());
        // A queued child of a queued parent goes with the parent; free top-most only once. Nothing
        // freed in this flush has lost its memory yet, so asking an object is safe.
        for (auto* o : q) {
            // Covers an object queued twice, or one that already went with its parent.
            if (o->freed_) continue;
            bool underQueued = false;
            // If A and its grandchild C are both queued, C is skipped here whichever comes first,
            // and freeing A takes C along.
            for (Object* p = o->parent_; p && !underQueued; p = p->parent_) underQueued = queued.count(p) > 0;
            if (!underQueued) freeObject(o);
        }
    }
    if (--flushDepth_ == 0) compactAfterFlush();
}

void World::clearScene() {
    // Clears out what was already destroyed, so those roots are not queued a second time below.
    flushDestroyed();
    std::vector<Object*> gone;
    for (auto* r : roots_)
        if (!r->keep_) gone.push_back(r);
    // Only the flag on the root counts; a kept child of an unkept root goes with it.
    for (auto* r : gone) {
        scheduleDestroy(r);
    }
    flushDestroyed();
}

// Like clearScene, but kept roots go too.
void World::clearAll() {
    flushDestroyed();
    std::vector<Object*> gone(roots_.begin(), roots_.end());
    for (auto* r : gone) scheduleDestroy(r);
    flushDestroyed();
}

Object* World::findRoot(std::string_view name) const {
    // The first match in list order wins. Destroyed roots stay listed until the flush, so skipping
    // them lets a replacement with the same name be found at once.
    for (auto* r : roots_)
        if (!r->destroyed_ && r->name == name) return r;
    return nullptr;
}

void World::rootAdded(Object* o) { roots_.push_back(o); }
void World::rootRemoved(Object* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }

} // namespace eng
